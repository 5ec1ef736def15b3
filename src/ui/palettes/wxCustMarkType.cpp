/*
 * Builds a grid of toggle buttons from one table and turns clicks and right-click menu choices
 * into toggle commands that travel up the window tree. A press passes through OnToggle to the
 * parents, and a menu choice is rebuilt as the same kind of event, so both take one path. Which
 * button looks pressed is set from outside through SetKind, which remembers the last kind to know
 * what to release.
 */
#include "wxCustMarkType.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "Krizky.h"
#include "MarkPictures.h"
#include "MenuPopup.h"
#include "MessageText.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxRBitmap.h"
#include "wxVMenu.h"

#include <wx/cshelp.h>
#include <wx/sizer.h>

namespace
{
// The id names both the button and its command; the kind is the value SetKind compares. Kind 8
// stands in two rows, so a kind alone does not identify a button.
struct KindButton
{
    int id;
    int kind;
    const char* picture;
    const char* tip;
    const char* name;
};

// In the order of creation: two rows of six columns.
const KindButton Buttons[] = {
    {6727, 128, "IDB_CMNUMBER", "CUSTOM/NUMBERTIP", "CUSTOM/NAMENUMBER"},
    {6726, 256, "IDB_CMTEXT", "CUSTOM/TEXTVARTIP", "CUSTOM/NAMETEXT"},
    {6725, 64, "IDB_CMPDF", "CUSTOM/PDFTIP", "CUSTOM/NAMEPDF"},
    {6724, 32, "IDB_CMMARK", "CUSTOM/SIDEMARKTIP", "CUSTOM/NAMESIDE"},
    {6728, 512, "IDB_CMSTRIP", "CUSTOM/STRIPTIP", "CUSTOM/NAMESTRIP"},
    {6729, 1024, "IDB_CMBARCODE", "CUSTOM/BARCODETIP", "CUSTOM/NAMEBARCODE"},
    {6723, 16, "IDB_CMCROSS", "CUSTOM/CROSSTIP", "CUSTOM/NAMECROSS"},
    {6719, 2, "IDB_CMRECT", "CUSTOM/RECTANGLETIP", "CUSTOM/NAMERECT"},
    {6720, 8, "IDB_CMLINEH", "CUSTOM/HORLINETIP", "CUSTOM/NAMELINE"},
    {6721, 8, "IDB_CMLINEV", "CUSTOM/VERTLINETIP", "CUSTOM/NAMELINE"},
    {6722, 4, "IDB_CMCIRCLE", "CUSTOM/ELLIPSETIP", "CUSTOM/NAMEELLIPSE"},
};

constexpr int HorizontalLineId = 6720;
constexpr int VerticalLineId = 6721;

const KindButton* FindButton(int id)
{
    for (const KindButton& b : Buttons)
        if (b.id == id)
            return &b;
    return nullptr;
}

// Handling the event without Skip keeps the default background erase from running.
void NoErase(wxEraseEvent&) {}
} // namespace

wxCustMarkType::wxCustMarkType(wxWindow* parent, CProstredi* owner)
    : wxPanel(parent, PanelId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              wxS("panel")),
      controller(owner ? owner : Palettes.controller)
{
    RegisterWindow(this);
    RegisterKindPictures();
    const int gap = ScaleForFont(2, 0.8f);
    auto* grid = new wxGridSizer(6, gap, gap);
    for (const KindButton& b : Buttons)
    {
        const wxRBitmap normal(wxString::FromUTF8(b.picture));
        const wxSize size = normal.IsOk() ? normal.GetLogicalSize() : wxSize(0, 0);
        auto* button = new wxVBitmapToggleButton(this, b.id, normal, wxDefaultPosition, size,
                                                 wxBORDER_NONE, true);
        grid->Add(button, 0, wxALL, 0);
        // The pressed picture has the normal one's name plus D, as IDB_CMTEXTD for IDB_CMTEXT.
        const wxRBitmap pressed(wxString::FromUTF8(b.picture) + wxS("D"));
        if (pressed.IsOk())
            button->SetBitmapPressed(pressed);
        const wxString tip = GetTextForKey(wxString::FromUTF8(b.tip));
        button->SetToolTip(tip);
        button->SetHelpText(tip);
        button->Bind(wxEVT_ERASE_BACKGROUND, &NoErase);
        // Bound on the button itself, because mouse events do not propagate to the parent.
        button->Bind(wxEVT_RIGHT_DOWN, &wxCustMarkType::OnButtonRightDown, this);
    }
    SetSizer(grid);
    Bind(wxEVT_TOGGLEBUTTON, &wxCustMarkType::OnToggle, this);
    Bind(wxEVT_MENU, &wxCustMarkType::OnMenu, this);
}

wxCustMarkType::~wxCustMarkType()
{
    UnregisterWindow(this);
}

wxVBitmapToggleButton* wxCustMarkType::GetButton(int id) const
{
    return dynamic_cast<wxVBitmapToggleButton*>(FindWindow(id));
}

// Releasing kind 8 touches both line buttons, pressing it only the one that matches. With value 8
// and orientation 1, 6720 is skipped and 6721 pressed.
void wxCustMarkType::PressKind(int value, int lineOrientation, bool press)
{
    for (const KindButton& b : Buttons)
    {
        if (b.kind != value)
            continue;
        if (value == 8 && press &&
            !((b.id == HorizontalLineId && lineOrientation == 0) ||
              (b.id == VerticalLineId && lineOrientation == 1)))
            continue;
        if (wxVBitmapToggleButton* button = GetButton(b.id))
            button->SetValue(press);
    }
}

void wxCustMarkType::SetKind(int value, int lineOrientation)
{
    // A line with an orientation goes on even when the kind stays 8, since it may have turned:
    // from (8, 0) to (8, 1) both line buttons are released, then 6721 is pressed.
    if (value == kind && lineOrientation < 0)
        return;
    PressKind(kind, -1, false);
    kind = value;
    PressKind(kind, lineOrientation, true);
}

void wxCustMarkType::OnToggle(wxCommandEvent& event)
{
    if (event.GetInt() == 0)
    {
        // A pressed button stays pressed: the kind changes only by the
        // marks themselves.
        if (auto* button = GetButton(event.GetId()))
            button->SetValue(true);
        // Without Skip the command ends here, so the parents do not see a release.
        return;
    }
    event.Skip();
}

// A true result also means that controller and its current imposition are not null, which OnMenu
// relies on.
bool wxCustMarkType::MarksReady() const
{
    const Montaz* montaz = controller ? controller->GetCurrentMontaz() : nullptr;
    if (!montaz)
        return false;
    const Krizky& marks = montaz->GetKrizky();
    return marks.markson && marks.custmarkson && marks.HasSelectedCustomMark();
}

bool wxCustMarkType::InPalette(const wxWindow* window, int levels)
{
    // levels 0: any ancestor.
    int level = 0;
    for (const wxWindow* w = window ? window->GetParent() : nullptr; w; w = w->GetParent())
    {
        // The direct parent is level 1.
        ++level;
        if (dynamic_cast<const wxFrPanel*>(w))
            return true;
        if (levels > 0 && level >= levels)
            return false;
    }
    return false;
}

void wxCustMarkType::OnButtonRightDown(wxMouseEvent& event)
{
    auto* button = dynamic_cast<wxVBitmapToggleButton*>(event.GetEventObject());
    if (!button)
        return;
    const KindButton* b = FindButton(button->GetId());
    if (!b)
        return;
    const wxString name = GetTextForKey(wxString::FromUTF8(b->name));
    wxVMenu menu;
    // The offset tells the two items apart in OnMenu: for the text button 16726 adds a mark, plain
    // 6726 changes the kind.
    menu.Append(b->id + AddItemOffset, FormatMsgStr(GetTextForKey(wxS("CUSTOM/MNU/ADDOBJECT")), name));
    // The page's own panels lie between the button and its palette.
    if (InPalette(button, 0) && MarksReady() && !button->GetValue())
        menu.Append(b->id, FormatMsgStr(GetTextForKey(wxS("CUSTOM/MNU/SETOBJECTTYPE")), name));
    RunMenuPopup(*button, menu, event.GetPosition());
}

void wxCustMarkType::OnMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    const int target = id > AddItemOffset ? id - AddItemOffset : id;
    auto* button = dynamic_cast<wxVBitmapToggleButton*>(LookupWindow(target));
    if (id > AddItemOffset && button && InPalette(button, 0) && MarksReady())
    {
        // Item 1 always adds a mark: with nothing selected the command adds
        // rather than changing the selected marks' kind.
        controller->GetCurrentMontaz()->GetKrizky().ClearMarkSelection();
    }
    // ProcessWindowEvent starts at this panel, so the event first meets OnToggle, passes its zero
    // test with 1 and goes on up.
    wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, target);
    toggle.SetInt(1);
    toggle.SetEventObject(button);
    ProcessWindowEvent(toggle);
}
