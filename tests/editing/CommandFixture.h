#pragma once

#include "CommandRunner.h"
#include "DataProstredi.h"
#include "DocumentController.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

namespace command_test
{

// A controller that only writes down the undo steps, change notices and
// refreshes it is asked for.
class RecordingController : public DocumentController
{
public:
    wxWindow* GetMainWindow() const override { return mainWindow; }
    int PushUndo(const wxString& actionText, bool) override
    {
        undoTitles.push_back(actionText);
        return static_cast<int>(undoTitles.size());
    }
    void RefreshViews(bool recompute, bool, bool, bool, bool) override
    {
        ++refreshes;
        lastRefreshRecompute = recompute;
    }
    void NotifyDataChanged(bool) override { ++notices; }
    void UpdateToolbars(int) override {}
    wxString GetUndoText(int command) const override
    {
        return wxString::Format(wxS("default %d"), command);
    }
    void GetDocumentTitle(wxString&, bool, int, bool) const override {}
    void GetPathOfKind(wxString&, int) const override {}
    void CancelPendingMarkEdit() override {}

    void RefreshUndoSnapshot() override { undoTitlesAtSnapshot.push_back(undoTitles.size()); }

    // Null: a controller without a main window.
    wxWindow* mainWindow = nullptr;
    std::vector<wxString> undoTitles;
    // The number of undo steps each time the current step's snapshot was
    // refreshed.
    std::vector<std::size_t> undoTitlesAtSnapshot;
    int refreshes = 0;
    bool lastRefreshRecompute = false;
    int notices = 0;
};

// A document in expert mode that reports to the recording controller.
class TestDocument : public DataProstredi
{
public:
    explicit TestDocument(DocumentController* controller)
        : DataProstredi(UnitMillimetre, UnitPoint, nullptr, controller)
    {
        mode = ModeExpert;
    }
};

// rows x columns positions of width x height, gap apart, from (0, 0);
// fronts numbered 0, 1, 2 ... of group 0, backs bound to them.
inline void MakeGrid(Montaz& m, int rows, int columns, double width = 30.0, double height = 20.0,
                     double gap = 0.0)
{
    m.rowscount = rows;
    m.columnscount = columns;
    m.positions.Clear();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            Pozice p;
            p.posleft = c * (width + gap);
            p.postop = r * (height + gap);
            p.poswidth = width;
            p.posheight = height;
            const int index = r * columns + c;
            p.pospagefront = 2 * index;
            p.pospageback = 2 * index + 1;
            p.pospagefrontgrouppages = 0;
            p.pospagebackgrouppages = 0;
            m.positions.Add(p);
        }
    m.rowgaps.Clear();
    m.columngaps.Clear();
    if (rows > 1)
        m.rowgaps.Add(Mezery(gap), static_cast<std::size_t>(rows - 1));
    if (columns > 1)
        m.columngaps.Add(Mezery(gap), static_cast<std::size_t>(columns - 1));
}

inline void Select(Montaz& m, std::initializer_list<unsigned> indexes, bool back = false)
{
    for (unsigned i : indexes)
        (back ? m.positions[i].selectedback : m.positions[i].selectedfront) = true;
}

// One imposition of a 2 x 2 grid in a document with a recording controller.
struct Fixture
{
    Fixture() : document(&controller), montaz(&document, 1, 0, nullptr)
    {
        MakeGrid(montaz, 2, 2);
        montaz.sheetrect = FRect(0, 0, 450, 320);
    }

    RecordingController controller;
    TestDocument document;
    Montaz montaz;
};

} // namespace command_test
