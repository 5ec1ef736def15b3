/*
 * Shows picture toggles for quarter turns, with an optional free-angle toggle and degree field,
 * and turns their events into two notifications under the panel's own id. A click runs through
 * OnToggle, which only reports a code; the pressed pictures, the visible controls and the stored
 * value change in SetValue, which the owner calls with the outcome. OnToggle reads that stored
 * value to tell entering the free angle from leaving it, so a skipped SetValue leaves the next
 * click judged by the old state.
 */
#include "wxRotation.h"

#include "DataInt.h"
#include "DisplayScale.h"
#include "KitEvents.h"
#include "LayoutButtonPictures.h"
#include "LengthUnit.h"
#include "SpinText.h"
#include "TextTable.h"
#include "wxRBitmap.h"
#include "wxSmallText.h"

#include <wx/sizer.h>

namespace
{

constexpr int Turn0 = 7449;
constexpr int Turn90 = 7450;
constexpr int Turn180 = 7451;
constexpr int Turn270 = 7452;
constexpr int FreeTurn = 7453;
constexpr int FreeAngleCode = 128;
// Only sent to the owner as a request; passed to SetValue it would press no toggle.
constexpr int LeaveFreeAngleCode = 129;

// Takes null, because the toggles that depend on the constructor's options may not exist.
void SetChecked(wxVBitmapToggleButton* toggle, bool checked)
{
    if (toggle && toggle->GetValue() != checked)
        toggle->SetValue(checked);
}

} // namespace

wxRotation::wxRotation(wxWindow* parent, int id, int, bool freeAngle, bool twoSteps)
    : wxNFPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel")
{
    // Runs before the first picture is looked up by name; the size of that one picture then serves
    // for each toggle.
    RegisterLayoutButtonPictures();
    const wxSize size = wxRBitmap("IDB_ROTD0").GetSize();
    const int gap = 2;

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (freeAngle)
    {
        freeButton = AddToggle(FreeTurn, "IDB_ROTA", size);
        row->Add(freeButton, 0, wxALIGN_CENTER_VERTICAL);
    }
    turn0 = AddToggle(Turn0, "IDB_ROTD0", size);
    row->Add(turn0, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
    // The row reads 0, 270, 180, 90, not in code order. With two steps the middle two stay null,
    // which SetValue and SetToolTips test for.
    if (!twoSteps)
    {
        turn270 = AddToggle(Turn270, "IDB_ROTD270", size);
        row->Add(turn270, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        turn180 = AddToggle(Turn180, "IDB_ROTD180", size);
        row->Add(turn180, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
    }
    turn90 = AddToggle(Turn90, "IDB_ROTD90", size);
    row->Add(turn90, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
    SetTipAndHelp(this, GetTextForKey("CUSTOM/ROTATETIP"));

    wxSizer* outer = row;
    if (freeAngle)
    {
        angleField = new SpinText(this, wxID_ANY, UnitDegrees, 3, GetHiDpiScaled(60), true, false);
        angleField->SetEmptyText(wxString());
        // The field stands where the quarter turns stood: as wide as their
        // pictures with the gaps between them.
        const int toggleWidth = freeButton->GetSize().x;
        // With toggles 20 wide and a gap of 2, two steps give 3 * 20 + 2 * 2 = 64 and four steps 4
        // * 20 + 3 * 2 = 86.
        const int width = twoSteps ? 3 * toggleWidth + 2 * gap : 4 * toggleWidth + 3 * gap;
        if (twoSteps)
        {
            auto* column = new wxBoxSizer(wxVERTICAL);
            column->Add(row, 0, wxBOTTOM, gap);
            column->Add(angleField, 0, wxLEFT, 0);
            outer = column;
        }
        else
            row->Add(angleField, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        const int height = angleField->GetBestSize().y;
        int maximumHeight = -1;
        // Pictures 22 high and a field of 26 cap the field at 25; a field of 23 is close enough
        // and keeps -1, no limit.
        if (!twoSteps && height > size.y + 1)
            maximumHeight = height - 1;
        angleField->SetMinSize(wxSize(width, -1));
        angleField->SetMaxSize(wxSize(width, maximumHeight));
        // Sizers skip hidden windows, so the field's height is reserved here; otherwise the row
        // could change height when the field replaces the toggles.
        if (!twoSteps)
            SetMinSize(wxSize(-1, maximumHeight > 0 ? maximumHeight : height));
        angleField->Hide();
    }
    SetSizer(outer);

    Bind(wxEVT_BUTTON, &wxRotation::OnToggle, this);
    Bind(wxEVT_TOGGLEBUTTON, &wxRotation::OnToggle, this);
    Bind(wxEVT_SPINTEXT_CHANGED, &wxRotation::OnAngle, this);
}

wxVBitmapToggleButton* wxRotation::AddToggle(int id, const char* picture, const wxSize& size)
{
    auto* toggle = new wxVBitmapToggleButton(this, id, wxRBitmap(picture), wxDefaultPosition, size, 0, false);
    toggle->SetBitmapPressed(wxRBitmap(wxString(picture) + "D"));
    SetTipAndHelp(toggle, GetTextForKey("CUSTOM/ROTATETIP"));
    // The toggles paint their whole face; erasing first only flickers.
    toggle->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    return toggle;
}

// Null for quarters outside 0 to 3, and for 2 and 3 in a two-step selector.
wxVBitmapToggleButton* wxRotation::GetQuarterToggle(int quarters) const
{
    switch (quarters)
    {
    case 0:
        return turn0;
    case 1:
        return turn90;
    case 2:
        return turn180;
    case 3:
        return turn270;
    default:
        return nullptr;
    }
}

void wxRotation::SetToolTips(const wxString& text)
{
    for (wxWindow* window : {static_cast<wxWindow*>(freeButton), static_cast<wxWindow*>(turn0),
                             static_cast<wxWindow*>(turn90), static_cast<wxWindow*>(turn180),
                             static_cast<wxWindow*>(turn270), static_cast<wxWindow*>(this)})
        if (window)
            SetTipAndHelp(window, text);
}

void wxRotation::SetValue(int code, double angle, bool enabled)
{
    // Disabling overrides the code before it is stored, so GetValue gives 0 as well and an open
    // angle field closes.
    if (!enabled)
        code = 0;
    value = code;
    const bool free = code == FreeAngleCode;
    SetChecked(freeButton, free);
    SetChecked(turn0, code == 0);
    SetChecked(turn90, code == 1);
    if (turn180)
    {
        SetChecked(turn180, code == 2);
        turn180->Show(!free);
        turn180->Enable(enabled);
    }
    if (turn270)
    {
        SetChecked(turn270, code == 3);
        turn270->Show(!free);
        turn270->Enable(enabled);
        // Only the four-step row gives its place to the field.
        turn0->Show(!free);
        turn90->Show(!free);
    }
    turn90->Enable(enabled);
    if (angleField)
    {
        freeButton->Enable(enabled);
        // Show returns true only when the visibility really changed, so the parent is laid out on
        // a switch and not on each refresh.
        if (angleField->Show(free) && GetParent())
            GetParent()->Layout();
        angleField->SetValue(angle, true, nullptr);
    }
}

void wxRotation::OnToggle(wxCommandEvent& event)
{
    int code = 0;
    switch (event.GetId())
    {
    case Turn90:
        code = 1;
        break;
    case Turn180:
        code = 2;
        break;
    case Turn270:
        code = 3;
        break;
    case FreeTurn:
        // With 128 stored a click asks for 129, with anything else stored for 128.
        code = value == FreeAngleCode ? LeaveFreeAngleCode : FreeAngleCode;
        break;
    default:
        break;
    }
    // The toggles keep whatever the click made of them until the owner's
    // SetValue shows the outcome.
    DataInt record(code);
    // ProcessEvent returns after the handlers have run, so the record can live on the stack; a
    // handler must not keep the pointer.
    wxCommandEvent chosen(wxEVT_RADIO_CHOSEN, GetId());
    chosen.SetEventObject(this);
    chosen.SetClientObject(&record);
    GetEventHandler()->ProcessEvent(chosen);
}

void wxRotation::OnAngle(wxCommandEvent& event)
{
    if (!event.GetClientObject())
        return;
    // The event sent below passes through this handler again, since it is processed by this same
    // panel. Its id tells it apart, and Skip lets it travel on to the parents instead of being
    // sent again without end.
    if (event.GetId() == GetId())
    {
        event.Skip();
        return;
    }
    // The field's own event goes on under the selector's id.
    wxCommandEvent changed(wxEVT_SPINTEXT_CHANGED, GetId());
    changed.SetEventObject(this);
    changed.SetClientObject(event.GetClientObject());
    GetEventHandler()->ProcessEvent(changed);
}
