#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class UConfig;

// Where one palette, dialog or the main window was: its rectangle, dock
// place, size state and a few values of its own.
struct PozicePanelu
{
    wxString name;
    wxRect rect;
    // 0 strip above the canvas, 1 left column, 2 top strip, 3 floating,
    // 4 top toolbar dock, 5 right column, 6 left toolbar dock.
    int dockState = 3;
    int sizeState = 0;
    int windowValue = 0;
    int floatingOnly = 0;
    bool flag = false;
    wxSize ownerSize{0, 0};
    int dockIndex = -1;
};

// Whether a window floats unless told otherwise; decides the floating-only
// value of entries stored before that value existed.
using FloatingByDefault = bool (*)(const wxString& name);
bool IsImportPaletteName(const wxString& name);

// The placements the controller keeps while it lives: read from "/Windows"
// at construction, written back when the settings are saved.
class PanelPlacements
{
public:
    void SetPanelPlacement(const wxString& name, const wxRect& rect, int dockState, int sizeState,
                           int windowValue, bool flag, int floatingOnly, int dockIndex,
                           const wxSize& ownerSize);
    int FindPanelPlacement(const wxString& name) const;
    bool GetPanelPlacement(const wxString& name, wxRect* rect, int* windowValue, int* dockIndex) const;

    // Every record into "/Windows"; true when every write succeeded.
    bool SavePanelPlacements(UConfig& config) const;
    // Appends a record for every entry of "/Windows" that parses.
    void LoadPanelPlacements(UConfig& config, FloatingByDefault floatsByDefault = IsImportPaletteName);

    size_t Count() const { return m_list.size(); }
    const PozicePanelu& At(size_t index) const { return *m_list[index]; }

private:
    std::vector<std::unique_ptr<PozicePanelu>> m_list;
};

wxString FormatPanelPlacement(const PozicePanelu& placement);
// True when the first six numbers were read; the rest take their defaults.
bool ParsePanelPlacement(const wxString& name, const wxString& text, PozicePanelu& out,
                         FloatingByDefault floatsByDefault = IsImportPaletteName);
// Takes the next comma-separated token off text; true when it is a whole
// base-10 int (out then holds it; on a bad token out is 0).
bool ParseNextInt(wxString& text, int& out);
