// What each control of the export options dialog does to the edited
// setting, keeping the sheet rotation and the correction consistent: a
// correction is measured under one rotation per side, and turning a side by
// a half turn reverses the direction of its shift.

#include "wxExpOptionsDial.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "PaletteData.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxComboSave.h"
#include "wxInfo.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace
{

// The kind passed to BeginBusy both by Ask and by OnMeasure.
constexpr uint8_t DialogBusyKind = 0;

// Split by itself is not enough: with neither the sheets nor the front/back way chosen, the
// setting counts as not split. SplitEnding relies on this to choose between a full and a small
// refresh.
bool SplitActive(const ExportSetting& s)
{
    return s.Split && (s.SplitSheets || s.SplitFrontBack);
}

} // namespace

// Shows one question inside its own busy bracket and returns the button's answer. It returns -1
// without showing anything when the busy state refuses.
int wxExpOptionsDial::Ask(int messageId, bool remember, int buttons, const wxString& text, const wxString& title)
{
    BusyState& busy = GetBusyState();
    if (!busy.BeginBusy(DialogBusyKind))
        return -1;
    wxInfo info(this, messageId, remember, buttons, text, title, wxString());
    const int answer = info.ShowModal();
    busy.EndBusy();
    return answer;
}

// Works on the caller's copy, so OnRadio can still drop the change. Returns false for an id it
// doesn't handle, and reports an orientation change only when a rotation's parity differs from
// before. The on argument matters only to 7660 and 7661; the other radios take their meaning from
// the id.
bool wxExpOptionsDial::ApplyRadio(int id, bool on, ExportSetting& c, bool& orientationChanged)
{
    orientationChanged = false;
    // Leaves the field alone when it already has the wanted state. It reads SplitNumber from c
    // when called, so the number has to be set before the call, as the 7660 branch does.
    auto setPerFileEnabled = [this, &c](bool enabled) {
        wxWindow* field = LookupWindow(7662);
        if (!field || field->IsEnabled() == enabled)
            return;
        field->Enable(enabled);
        if (auto* spin = dynamic_cast<SpinText*>(field))
            spin->SetValue(c.SplitNumber, enabled);
    };
    if (id >= 7553 && id <= 7556)
    {
        const int old = c.RotateFront;
        // The offset from the group's first id is the rotation in quarter turns, 0 to 3: id 7555
        // gives 2.
        c.RotateFront = id - 7553;
        orientationChanged = RotationParity(old) != RotationParity(c.RotateFront);
    }
    else if (id >= 7557 && id <= 7560)
    {
        const int old = c.RotateBack;
        c.RotateBack = id - 7557;
        orientationChanged = RotationParity(old) != RotationParity(c.RotateBack);
    }
    else if (id == 7682 || id == 7683)
    {
        c.AutoRotPortrait = id == 7682;
        // Without automatic rotation the choice is only stored; the rotations stay put and no
        // orientation change is reported.
        if (c.AutoRot)
        {
            const int old = c.RotateFront;
            c.ApplyAutoRotation();
            orientationChanged = RotationParity(old) != RotationParity(c.RotateFront);
        }
    }
    else if (id == 7660)
    {
        // 7660 and 7661 both write SplitSheets. This one also sets the number to 1 and closes the
        // number field, while 7661 keeps the number and opens the field. Switching either off
        // clears Split only if the front/back way doesn't need it.
        c.SplitSheets = on;
        if (on)
        {
            c.SplitNumber = 1;
            c.Split = true;
        }
        else if (!c.SplitFrontBack)
            c.Split = false;
        setPerFileEnabled(!on);
    }
    else if (id == 7661)
    {
        c.SplitSheets = on;
        if (on)
            c.Split = true;
        else if (!c.SplitFrontBack)
            c.Split = false;
        setPerFileEnabled(on);
    }
    else
        return false;
    return true;
}

void wxExpOptionsDial::OnRadio(wxCommandEvent& event)
{
    event.Skip();
    const int id = event.GetId();
    // All changes go to a copy, which replaces the edited setting only after the question below
    // has been passed.
    ExportSetting c = *edited;
    bool orientationChanged = false;
    if (!ApplyRadio(id, event.GetInt() != 0 || event.IsChecked(), c, orientationChanged))
        return;
    // While the sides are linked, a new front rotation is carried to the back. The link ends as
    // soon as the two differ and is not restored here: with both at 1, id 7559 sets the back to 2
    // and unlinks them.
    if (id >= 7553 && id <= 7556 && backFollowsFront)
        c.RotateBack = c.RotateFront;
    if (backFollowsFront)
        backFollowsFront = c.RotateBack == c.RotateFront;
    if (editMode)
    {
        // Only a correction being edited that holds real values is worth a question, and only when
        // the parity changed. On Cancel the copy is dropped and the controls are refreshed,
        // because the clicked radio has already moved on the screen.
        if (orientationChanged && !c.IsCorrectionNeutral())
        {
            const int answer = Ask(41, true, InfoOk | InfoCancel,
                                   GetTextForKey(wxS("EXPORTOPTIONS/CHANGEORIENTATION")),
                                   GetTextForKey(wxS("MSG/WARNING")));
            if (answer == InfoCancel)
            {
                ShowRotations();
                RefreshAll();
                return;
            }
        }
        c.UpdateAutoRotation();
    }
    *edited = c;
    ShowRotations();
    // The split radios have already updated their one dependent field in ApplyRadio, so the preset
    // mark is all that is left to refresh.
    if (id == 7660 || id == 7661)
        UpdatePresetMark();
    else
        RefreshAll();
}

// Common ending of check boxes 7658 and 7659. When the last way of splitting has gone, box 7657 is
// cleared too; SetValue sends no event, so this doesn't come back into OnCheckBox.
void wxExpOptionsDial::SplitEnding()
{
    if (SplitActive(*edited))
    {
        RefreshAll();
        return;
    }
    RefreshControl(LookupWindow(7668));
    RefreshControl(LookupWindow(7667));
    if (auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(7657)))
        box->SetValue(false);
    UpdatePresetMark();
}

// Unlike OnRadio, this writes straight into the edited setting. Cases that break end in the full
// refresh at the bottom; 7658 and 7659 return early because SplitEnding picks their refresh.
void wxExpOptionsDial::OnCheckBox(wxCommandEvent& event)
{
    ExportSetting& s = *edited;
    const int id = event.GetId();
    const bool on = event.GetInt() == wxCHK_CHECKED;
    switch (id)
    {
    // Switching off clears both rotations as well. Switching on starts the automatic rotation only
    // if both sides are at 0, so a rotation set by hand is kept.
    case 7721:
        if (!on)
        {
            s.AutoRot = false;
            s.RotateFront = s.RotateBack = 0;
        }
        else if (s.RotateFront == 0 && s.RotateBack == 0)
            s.AutoRot = true;
        break;
    case 7681:
        s.AutoRot = on;
        if (!on)
            break;
        s.ApplyAutoRotation();
        if (s.IsRotationMismatch(false))
            s.AutoRotPortrait = !s.AutoRotPortrait;
        // Takes a half turn off the front so that it ends as 0 or 1, and reverses the shift to
        // match: rotation 3 with shift (2, -1) becomes rotation 1 with shift (-2, 1). This must
        // come before the back, which may be derived from the front's new value.
        if (s.RotateFrontK > 1)
        {
            s.RotateFrontK -= 2;
            s.CorShiftXFront = -s.CorShiftXFront;
            s.CorShiftYFront = -s.CorShiftYFront;
        }
        if (RotationParity(s.RotateBackK) == RotationParity(s.RotateFrontK))
        {
            // A reversed back belongs in the upper half, 2 or 3, and any other back in the lower
            // half. With front 1, back 3 and no reversal, the back becomes 1 and its shift changes
            // sign.
            const bool turnBack = s.AutoRotRevBack ? s.RotateBackK < 2 : s.RotateBackK > 1;
            if (turnBack)
            {
                s.RotateBackK = s.AutoRotRevBack ? RotationPlusHalf(s.RotateFrontK) : s.RotateBackK - 2;
                s.CorShiftXBack = -s.CorShiftXBack;
                s.CorShiftYBack = -s.CorShiftYBack;
            }
        }
        if (editMode)
            s.SyncRotations();
        break;
    // This box works the other way round: ticking it turns the automatic rotation off and leaves
    // the present rotations as they are.
    case 7685:
        s.AutoRot = !on;
        if (s.AutoRot)
            s.ApplyAutoRotation();
        break;
    case 7684:
        s.AutoRotRevBack = on;
        if (s.AutoRot)
            s.ApplyAutoRotation();
        break;
    // The tick is also written through the pointer given to the dialog, if there is one. Ticking
    // replaces the whole edited setting with the controller's, so edits made until then are lost;
    // unticking leaves the setting as it is.
    case 7656:
        if (useJobSettings)
            *useJobSettings = on;
        if (on && controller)
        {
            s = controller->GetExportSetting();
            s.CorBackEqual = false;
            if (!s.CorName.empty())
            {
                const int n = combo->FindString(s.CorName);
                if (n >= 0)
                    combo->SetSelection(n);
            }
            SyncSheetRotationCheck();
        }
        break;
    case 7654:
        s.Cor = on;
        if (on)
        {
            if (s.CorSheetWidth == 0 && s.CorSheetHeight == 0)
            {
                s.CorSheetWidth = sheet[0];
                s.CorSheetHeight = sheet[1];
            }
            // With a zero correction there is nothing to apply yet, so editing opens at once.
            if (s.IsZeroCorrection())
            {
                s.CorValidBack = true;
                editMode = true;
            }
        }
        break;
    case 7655:
        s.CorAdvanced = on;
        break;
    case 7657:
        // Makes sure that ticking the box chooses at least one way of splitting; otherwise
        // SplitActive would stay false.
        if (on && !s.SplitFrontBack)
            s.SplitSheets = true;
        s.Split = on;
        break;
    case 7658:
        // Split follows the two ways together: switching this one off clears it only if splitting
        // by sheets is off too. Case 7659 mirrors this.
        if (on)
            s.Split = true;
        else if (!s.SplitSheets)
            s.Split = false;
        s.SplitFrontBack = on;
        for (int field : {7664, 7666})
            if (wxWindow* window = LookupWindow(field))
                window->Enable(on);
        SplitEnding();
        return;
    case 7659:
    {
        if (on)
            s.Split = true;
        else if (!s.SplitFrontBack)
            s.Split = false;
        s.SplitSheets = on;
        const bool enabled = s.Split && s.SplitSheets;
        for (int control : {7660, 7661, 7662})
            if (wxWindow* window = LookupWindow(control))
                window->Enable(enabled);
        SplitEnding();
        return;
    }
    case 7723:
        s.ReverseSheet = on;
        break;
    case 7724:
        s.ReverseSide = on;
        break;
    case 7725:
        s.ReverseGroup = on;
        break;
    default:
        break;
    }
    RefreshAll();
}

void wxExpOptionsDial::OnNumberChanged(wxCommandEvent& event)
{
    if (editMode)
        edited->UpdateAutoRotation();
    if (event.GetId() == 7662)
    {
        // Invalid input keeps the old number. The cast drops the fraction, so 2.9 is stored as 2.
        const auto* data = dynamic_cast<const DataFloat*>(event.GetClientObject());
        if (data && data->valid)
            edited->SplitNumber = static_cast<int>(data->value);
        UpdatePresetMark();
    }
    ReadAllControls();
    RefreshAll();
}

// Toggles editing. Leaving it only refreshes the dialog; entering it brings the sheet rotations
// back to the ones the correction belongs to, so that its numbers are edited under the right
// rotation.
void wxExpOptionsDial::OnEdit(wxCommandEvent&)
{
    ExportSetting& s = *edited;
    editMode = !editMode;
    if (editMode)
    {
        if (s.CorSheetWidth == 0 || s.CorSheetHeight == 0)
        {
            s.CorSheetWidth = sheet[0];
            s.CorSheetHeight = sheet[1];
        }
        s.CorValidBack = true;
        s.RotateFront = s.RotateFrontK;
        s.RotateBack = s.RotateBackK;
        if (s.AutoRot)
        {
            // Derives the automatic choices back from the correction's rotations. On a sheet 700
            // wide and 500 high, front rotation 1 gives portrait and 0 does not; on a sheet higher
            // than wide it is the reverse. A square sheet counts with the wide ones.
            s.AutoRotPortrait = s.CorSheetHeight <= s.CorSheetWidth ? s.RotateFrontK != 0 : s.RotateFrontK == 0;
            s.AutoRotRevBack = s.RotateFrontK != s.RotateBackK;
        }
    }
    RefreshAll();
}

// Starts a neutral correction: shifts, rotations and skews 0, scales 1. The name is cleared so
// that the result isn't tied to a stored entry, and the sheet size is replaced even if one was
// set.
void wxExpOptionsDial::OnNew(wxCommandEvent&)
{
    ExportSetting& s = *edited;
    s.CorShiftXFront = s.CorShiftYFront = s.CorShiftXBack = s.CorShiftYBack = 0;
    s.CorRotFront = s.CorRotBack = 0;
    s.CorScaleXFront = s.CorScaleYFront = s.CorScaleXBack = s.CorScaleYBack = 1;
    s.CorSkewXFront = s.CorSkewYFront = s.CorSkewXBack = s.CorSkewYBack = 0;
    s.CorName.clear();
    s.CorSheetWidth = sheet[0];
    s.CorSheetHeight = sheet[1];
    s.CorValidBack = true;
    s.SyncRotations();
    editMode = true;
    RefreshAll();
}

void wxExpOptionsDial::OnMeasure(wxCommandEvent&)
{
    ExportSetting& s = *edited;
    // Sides set by hand must agree in parity before measuring. The message comes before BeginBusy
    // below because Ask makes its own busy bracket.
    if (!s.AutoRot && RotationParity(s.RotateFront) != RotationParity(s.RotateBack))
    {
        Ask(NeverRememberedMessageId, false, InfoOk, GetTextForKey(wxS("EXPORTOPTIONS/BADROTATION")),
            GetTextForKey(wxS("MSG/ERROR")));
        return;
    }
    // With no tool installed nothing happens. Both this check and the rotation check come before
    // the busy state is taken, so no early return leaves it held.
    const MeasureToolRunner& tool = GetMeasureToolRunner();
    if (!tool)
        return;
    BusyState& busy = GetBusyState();
    if (!busy.BeginBusy(DialogBusyKind))
        return;
    editMode = false;
    if (s.CorSheetWidth == 0 || s.CorSheetHeight == 0)
    {
        s.CorSheetWidth = sheet[0];
        s.CorSheetHeight = sheet[1];
    }
    tool(this, GetTextForKey(wxS("MEASURE/TITLE")), controller, s, unit, widthUnit, sheet);
    busy.EndBusy();
    RefreshAll();
}

// Id 7664 is the front suffix; the text of any other text control goes to the back suffix. A null
// or non-text window is ignored.
void wxExpOptionsDial::StoreSuffix(wxWindow* field)
{
    auto* entry = dynamic_cast<wxTextCtrl*>(field);
    if (!entry)
        return;
    (entry->GetId() == 7664 ? edited->SplitFrontText : edited->SplitBackText) = entry->GetValue();
}

// Enter moves the focus on, and losing the focus is what stores the text. Escape puts the last
// stored text back with ChangeValue, which sends no text event, and the key is still passed on.
void wxExpOptionsDial::OnSuffixKeyDown(wxKeyEvent& event)
{
    auto* entry = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    const int code = event.GetKeyCode();
    if (entry && (code == WXK_RETURN || code == WXK_NUMPAD_ENTER))
    {
        if (entry->GetParent() && entry->Navigate(wxNavigationKeyEvent::IsForward))
            return;
    }
    else if (entry && code == WXK_ESCAPE)
        entry->ChangeValue(entry->GetId() == 7664 ? edited->SplitFrontText : edited->SplitBackText);
    event.Skip();
}

void wxExpOptionsDial::OnSuffixKillFocus(wxFocusEvent& event)
{
    StoreSuffix(dynamic_cast<wxWindow*>(event.GetEventObject()));
    RefreshControl(LookupWindow(7668));
    RefreshControl(LookupWindow(7667));
    UpdatePresetMark();
    RefreshAll();
    // wxWidgets needs focus events skipped so that the native control can finish its own handling.
    event.Skip();
}
