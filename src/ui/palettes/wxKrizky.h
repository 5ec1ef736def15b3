#pragma once
// The marks-details palette (window 3619, "marksdet"): one group box per
// kind of printer's mark in two columns, the common sizes with the saved
// mark settings first. Which boxes show follows the interface mode and
// whether the palette is expanded; what a box shows follows the marks of
// the current imposition (the controller's refresh). GUI thread only.

#include "wxFrPanel.h"

#include <vector>

class wxGPanel;

// A saved palette rectangle fitted into a work area: moved left or up so
// that its far edges lie inside, then right or down to the area's start.
wxRect FitRectIntoArea(const wxRect& rect, const wxRect& area);

class wxKrizky : public wxFrPanel
{
public:
    static constexpr int WindowId = 3619;

    wxKrizky(wxWindow* parent, const wxString& title, const wxString& name, CProstredi* controller, int dockState);
    ~wxKrizky() override;

    // The boxes; the controller's refresh comes next (it builds the content
    // of the kinds that are on), then ShowBuilt.
    void BuildContent();
    // Shows the palette, restored when it was minimised, with the focus.
    void ShowBuilt();
    // Appends the box (with the spacer before it unless it is the first)
    // to a column of the content, shown in the modes of the mask and, with
    // expandedOnly, only while expanded.
    void AddGroup(wxGPanel* box, bool expandedOnly, int modes, int flags, int column);
    // Every box's lock follows the mode, then the content's items.
    void SetContentMode(int mode, int flags) override;

    const std::vector<wxGPanel*>& GetGroups() const { return groups; }
    wxGPanel* GetInfoGroup() const { return infoGroup; }

private:
    CProstredi* controller;
    // Child windows of the content panel; not owned.
    std::vector<wxGPanel*> groups;
    wxGPanel* infoGroup = nullptr;

    // The drag docking asks the class: this palette always floats.
    wxDECLARE_CLASS(wxKrizky);
};
