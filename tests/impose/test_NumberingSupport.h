#pragma once

// Small builders and a text form of a numbered grid, shared by the sheet
// order and numbering tests.

#include "DataProstredi.h"
#include "DocumentController.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "SheetOrder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace numbering_test
{

enum class Kind
{
    NUp,
    Booklet,
    Calendar
};

constexpr int Quick = 1;
constexpr int Standard = 2;
constexpr int Expert = 4;

// Slots written by nothing: a cell left alone shows this number.
constexpr int Untouched = 99;

// The controller's side of the document: it records the undo steps.
class FakeServices : public DocumentController
{
public:
    wxWindow* GetMainWindow() const override { return nullptr; }
    int PushUndo(const wxString& actionText, bool) override
    {
        undoSteps.push_back(actionText.ToStdString());
        return 0;
    }
    void RefreshViews(bool, bool, bool, bool, bool) override {}
    void NotifyDataChanged(bool) override {}
    void UpdateToolbars(int) override {}
    wxString GetUndoText(int) const override { return wxString(); }
    void GetDocumentTitle(wxString&, bool, int, bool) const override {}
    void GetPathOfKind(wxString&, int) const override {}
    void CancelPendingMarkEdit() override {}

    std::vector<std::string> undoSteps;
};

// A document whose page groups a test chooses.
class TestDocument : public DataProstredi
{
public:
    TestDocument(CProstredi* controller, DocumentController* services)
        : DataProstredi(UnitMillimetre, UnitPoint, controller, services)
    {
    }
    PageGroups* GetPageGroups() const override { return groups; }

    PageGroups* groups = nullptr;
};

// Any non-null pointer stands for the controller: it is only handed back to
// the lookups the test installs.
inline CProstredi* ControllerHandle()
{
    return reinterpret_cast<CProstredi*>(0x10);
}

// An imposition with its own document, on a grid of fresh positions with
// gap arrays to match. With services the document has a controller.
struct Impo
{
    Impo(Kind kind, int rows, int columns, bool oneSided, int mode,
         DocumentController* services = nullptr)
        : document(services ? ControllerHandle() : nullptr, services), m(&document, 1, 0, nullptr)
    {
        document.mode = mode;
        m.impotype = kind == Kind::NUp ? 0 : 1;
        m.subtype = kind == Kind::Calendar ? 1 : 0;
        m.onesided = oneSided;
        SetGrid(rows, columns);
    }

    void SetGrid(int rows, int columns)
    {
        m.rowscount = rows;
        m.columnscount = columns;
        m.positions.Clear();
        m.positions.Add(Pozice(), static_cast<std::size_t>(rows * columns));
        for (Pozice& p : m.positions)
        {
            p.pospagefront = p.pospageback = Untouched;
            p.pospagefrontgrouppages = p.pospagebackgrouppages = -5;
        }
        m.rowgaps.Clear();
        m.columngaps.Clear();
        if (rows > 1)
            m.rowgaps.Add(Mezery(3.0), static_cast<std::size_t>(rows - 1));
        if (columns > 1)
            m.columngaps.Add(Mezery(3.0), static_cast<std::size_t>(columns - 1));
    }

    Pozice& At(int row, int column)
    {
        return m.positions[static_cast<std::size_t>((row - 1) * m.columnscount + column - 1)];
    }

    TestDocument document;
    Montaz m;
};

inline std::string SideText(const Pozice& p, bool back)
{
    const int slot = back ? p.pospageback : p.pospagefront;
    const bool fromEnd = back ? p.posbackfromend : p.posfrontfromend;
    return std::to_string(slot) + (fromEnd ? "*" : "");
}

inline std::string CellText(const Pozice& p, bool twoSided)
{
    if (p.blank)
        return "x";
    return twoSided ? SideText(p, false) + "/" + SideText(p, true) : SideText(p, false);
}

// "front/back" per cell (front only for one-sided layouts), "*" for a slot
// counted from the end, "x" for a blank cell; cells separated by blanks,
// rows by " | ".
inline std::string GridText(const Montaz& m)
{
    std::ostringstream out;
    for (int r = 1; r <= m.rowscount; ++r)
    {
        if (r > 1)
            out << " | ";
        for (int c = 1; c <= m.columnscount; ++c)
        {
            if (c > 1)
                out << ' ';
            out << CellText(m.GetPositionAt(static_cast<unsigned>(r), static_cast<unsigned>(c)),
                            !m.onesided);
        }
    }
    return out.str();
}

// The same in position order, for free layouts.
inline std::string ListText(const Montaz& m)
{
    std::ostringstream out;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        out << (i ? " " : "") << CellText(m.GetPosition(i), !m.onesided);
    return out.str();
}

// Every side that got a slot names the group.
inline void ExpectGroupEverywhere(const Montaz& m, int group)
{
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        const Pozice& p = m.GetPosition(i);
        if (p.blank)
            continue;
        if (p.pospagefront != Untouched)
        {
            EXPECT_EQ(p.pospagefrontgrouppages, group) << "front of position " << i;
        }
        if (p.pospageback != Untouched)
        {
            EXPECT_EQ(p.pospagebackgrouppages, group) << "back of position " << i;
        }
    }
}

// Installs the controller's answers for one test and removes them
// afterwards; documents made with services reach them.
struct FakeController
{
    static inline bool showAdvanced = false;
    static inline int turnButtonState = 0;
    FakeServices services;

    FakeController()
    {
        showAdvanced = false;
        turnButtonState = 0;
        SheetOrderServices lookups;
        lookups.isShowAdvanced = [](const CProstredi*) { return showAdvanced; };
        lookups.getTurnButtonState = [](const CProstredi*) { return turnButtonState; };
        SetSheetOrderServices(lookups);
    }
    ~FakeController() { SetSheetOrderServices(SheetOrderServices()); }
    FakeController(const FakeController&) = delete;
    FakeController& operator=(const FakeController&) = delete;
};

} // namespace numbering_test
