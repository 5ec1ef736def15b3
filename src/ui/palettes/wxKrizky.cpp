/*
 * Builds the marks-details palette and passes interface mode changes on to its group boxes. The
 * constructor only places the frame at its saved rectangle, BuildContent fills it from the
 * GroupPlaces table, and ShowBuilt brings it onto the screen after the marks have been refreshed.
 * Boxes reach the content through AddGroup, which also records them in groups; SetContentMode
 * walks that list later, so a box added by another way would not get its SetMode call there.
 */
#include "wxKrizky.h"

#include "CProstredi.h"
#include "DisplayScale.h"
#include "PanelPlacement.h"
#include "PanelPlacements.h"
#include "TextTable.h"
#include "ControlWrappers.h"
#include "wxGPanel.h"
#include "wxKrizkySave.h"
#include "wxTPanel.h"

#include <algorithm>

#include <wx/sizer.h>

namespace
{

// Masks of interface modes, one bit for each mode: 6 is 2 | 4, so a box marked StandardAndExpert
// also shows wherever an ExpertOnly box does.
constexpr int EveryMode = 0xFFFF;
constexpr int StandardAndExpert = 6;
constexpr int ExpertOnly = 4;
constexpr int SizeGroup = 7050;
// InfoGroup and InsideGroup must stay equal to their ids in GroupPlaces, because BuildContent
// recognises the two special boxes by comparing with them. SizeGroup is absent from the table
// since that box is built by hand.
constexpr int InfoGroup = 7046;
constexpr int InsideGroup = 7041;
constexpr int DetailFlags = ContentFlag::Minimise | ContentFlag::Close | ContentFlag::Expand;

// Where one box goes and when it shows. The order of the table is the order in which boxes are
// stacked within each column.
struct GroupPlace
{
    int groupId;
    int column;
    bool expandedOnly;
    int modes;
};

// The boxes after the size box, in order.
constexpr GroupPlace GroupPlaces[] = {
    {7038, 0, false, EveryMode},        {7039, 0, true, StandardAndExpert},
    {7042, 0, false, StandardAndExpert}, {7040, 0, false, EveryMode},
    {7041, 0, true, ExpertOnly},        {7044, 1, false, StandardAndExpert},
    {7045, 1, false, StandardAndExpert}, {7043, 1, true, ExpertOnly},
    {7049, 1, true, ExpertOnly},        {7046, 1, false, EveryMode},
    {7047, 1, false, StandardAndExpert}, {7048, 1, true, ExpertOnly},
};

} // namespace

wxRect FitRectIntoArea(const wxRect& rect, const wxRect& area)
{
    wxRect fitted = rect;
    if (fitted.x + fitted.width - 1 > area.x + area.width - 1)
        fitted.x = area.x + area.width - 1 - fitted.width;
    if (fitted.y + fitted.height - 1 > area.y + area.height - 1)
        fitted.y = area.y + area.height - 1 - fitted.height;
    // The near edges come last so that they win when the rectangle is larger than the area. With x
    // 100 and width 2000 in an area from 0 of width 1920, the step above gives x = -81 and this
    // one brings it back to 0; the size is never changed, so the far side then sticks out.
    fitted.x = std::max(fitted.x, area.x);
    fitted.y = std::max(fitted.y, area.y);
    return fitted;
}

wxIMPLEMENT_CLASS(wxKrizky, wxFrPanel);

wxKrizky::wxKrizky(wxWindow* parent, const wxString& title, const wxString& name, CProstredi* controller,
                   int dockState)
    : wxFrPanel(parent, WindowId, title, name, wxString(), 0, dockState, controller, DetailFlags, false, nullptr,
                false, 2, GetHiDpiScaled(3), true),
      controller(controller)
{
    if (!controller)
        return;
    const PanelPlacements& placements = controller->panelplacements;
    const int index = placements.FindPanelPlacement(name);
    // A palette without a stored placement keeps the rectangle the base class gave it.
    if (index < 0)
        return;
    const wxRect saved = placements.At(size_t(index)).rect;
    SetPanelRect(FitRectIntoArea(saved, GetDisplayAreaForRect(saved)));
    EnsureOnScreen();
    // Shown only once built (ShowBuilt): every control made inside a palette
    // already on the screen is mapped and styled one by one, which nearly
    // doubled the opening with every kind on.
}

wxKrizky::~wxKrizky() = default;

void wxKrizky::AddGroup(wxGPanel* box, bool expandedOnly, int modes, int flags, int column)
{
    wxTPanel* content = GetTPanel();
    // The spacer takes the column, the expanded rule and the mode mask of the box it precedes, so
    // both show and hide together and no gap is left behind. The test looks at the whole list, not
    // at the column: box 7044, the first in column 1, gets a spacer too.
    if (!groups.empty())
        content->AddSpacerItem(wxSize(0, GetHiDpiScaled(5)), column, 0, expandedOnly, modes);
    groups.push_back(box);
    // Without a controller the box takes mode 4, the value of ExpertOnly.
    box->SetMode(controller ? controller->GetMode() : 4);
    content->AddItem(box, ScaleForFont(3, 0.8f), false, expandedOnly, modes, flags, column, SubModeRule::None, true,
                     true);
}

void wxKrizky::BuildContent()
{
    wxTPanel* content = GetTPanel();
    auto* size = new wxGPanel(content, SizeGroup, GetTextForKey(wxS("MARKSDET/SIZE")), wxString(), 0, 4);
    auto* sets = new wxKrizkySave(size, wxKrizkySave::DetailsPaletteRowId, controller);
    size->AddControl(sets, 4, wxEXPAND, false, false);
    AddGroup(size, false, EveryMode, wxEXPAND | wxLEFT | wxRIGHT, 0);

    for (const GroupPlace& place : GroupPlaces)
    {
        // The result is used at once, so each id in GroupPlaces must be one that FindMarkGroupKind
        // knows.
        const MarkGroupKind* kind = FindMarkGroupKind(place.groupId);
        auto* box = new wxGPanel(content, kind->groupId, wxString(), GetTextForKey(kind->labelKey), kind->checkId,
                                 kind->extraRows);
        box->SetGroupToolTip(GetTextForKey(kind->tipKey));
        // Compares addresses, which works only while the loop takes the places by reference. Only
        // the last box, 7048, gets a bottom border.
        const bool last = &place == &GroupPlaces[std::size(GroupPlaces) - 1];
        AddGroup(box, place.expandedOnly, place.modes, wxEXPAND | wxLEFT | wxRIGHT | (last ? wxBOTTOM : 0),
                 place.column);
        if (place.groupId == InfoGroup)
            infoGroup = box;
        if (place.groupId == InsideGroup)
        {
            // In a free layout the marks inside stand around the positions.
            AddLabelChange(box, wxString(), wxString(), GetTextForKey(wxS("MARKSDET/INTIP")),
                           GetTextForKey(wxS("MARKSDET/REGISAROUNDPOSITIONSTIP")));
            if (wxWindow* check = box->GetCheckBox())
                AddLabelChange(check, GetTextForKey(wxS("MARKSDET/IN")),
                               GetTextForKey(wxS("MARKSDET/REGISAROUNDPOSITIONS")),
                               GetTextForKey(wxS("MARKSDET/INTIP")),
                               GetTextForKey(wxS("MARKSDET/REGISAROUNDPOSITIONSTIP")));
        }
    }

}

void wxKrizky::ShowBuilt()
{
    wxTPanel* content = GetTPanel();
    ShowPanel(true, false, wxDefaultPosition);
    // Only a minimised palette changes its state here; otherwise it opens in the state it already
    // has.
    if (content->GetSizeState() == SizeState::Minimised)
        content->Restore(true);
    SetFocus();
}

void wxKrizky::SetContentMode(int mode, int flags)
{
    for (wxGPanel* box : groups)
        box->SetMode(mode);
    wxFrPanel::SetContentMode(mode, flags);
}
