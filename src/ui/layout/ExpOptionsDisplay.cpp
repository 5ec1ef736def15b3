// How the export options dialog shows its edited setting, and how the
// number fields go back into it.

#include "wxExpOptionsDial.h"

#include "DisplayScale.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxComboSave.h"
#include "wxWrapText.h"

#include <wx/checkbox.h>
#include <wx/gbsizer.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace
{

// The Split flag alone is not enough: with neither SplitSheets nor SplitFrontBack set, the dialog
// treats the setting as unsplit.
bool SplitActive(const ExportSetting& s)
{
    return s.Split && (s.SplitSheets || s.SplitFrontBack);
}

// A null window or one of another class is passed over, since the cast gives null for both.
void SetNumber(wxWindow* window, double value, bool valid)
{
    if (auto* field = dynamic_cast<SpinText*>(window))
        field->SetValue(value, valid);
}

// Writes only when the value differs. Null is accepted, so callers can pass the result of
// LookupWindow unchecked.
void SetCheck(wxWindow* window, bool value)
{
    if (auto* box = dynamic_cast<wxCheckBox*>(window))
    {
        if (box->GetValue() != value)
            box->SetValue(value);
    }
    else if (auto* radio = dynamic_cast<wxRadioButton*>(window))
    {
        if (radio->GetValue() != value)
            radio->SetValue(value);
    }
    else if (auto* toggle = dynamic_cast<wxToggleButton*>(window))
    {
        if (toggle->GetValue() != value)
            toggle->SetValue(value);
    }
}

// A window that is missing or is no check box counts as off.
bool IsChecked(int id)
{
    auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(id));
    return box && box->IsChecked();
}

// The ids the full refresh walks after the number range.
constexpr int LaterIds[] = {7716, 7718, 7720, 7657, 7658, 7669, 7671, 7670, 7672, 7723, 7724, 7725};

} // namespace

void wxExpOptionsDial::ShowControl(wxWindow* window, bool shown)
{
    if (window->IsShown() != shown)
        window->Show(shown);
}

// With a scaled gap of 4 pixels the border is 4 when near and 2 * 4 + 2 = 10 otherwise. A window
// that is not directly in the grid is left alone.
void wxExpOptionsDial::SetSectionBorder(wxWindow* window, bool near)
{
    const int gap = GetHiDpiScaled(4);
    if (wxSizerItem* item = grid->FindItem(window))
        item->SetBorder(near ? gap : 2 * gap + 2);
}

// Clears all eight rotation buttons, then sets one for the front (from 7553) and one for the back
// (from 7557). With AutoRot on it also writes the derived rotations into the edited setting.
void wxExpOptionsDial::ShowRotations()
{
    ExportSetting& s = *edited;
    for (int id = 7553; id <= 7560; ++id)
        SetCheck(LookupWindow(id), false);
    if (s.AutoRot)
    {
        // A sheet of 700 x 500 is wider than high, so with AutoRotPortrait on the front gets 1 and
        // with it off 0. AutoRotRevBack adds 2 for the back, turning 1 into 3. A square sheet
        // counts as not wider.
        s.RotateFront = (s.CorSheetWidth > s.CorSheetHeight) == s.AutoRotPortrait ? 1 : 0;
        s.RotateBack = s.AutoRotRevBack ? s.RotateFront + 2 : s.RotateFront;
    }
    // The range check matters because the ids adjoin: a front value of 4 would set 7557, the first
    // button of the back.
    if (s.RotateFront >= 0 && s.RotateFront <= 3)
        SetCheck(LookupWindow(7553 + s.RotateFront), true);
    if (s.RotateBack >= 0 && s.RotateBack <= 3)
        SetCheck(LookupWindow(7557 + s.RotateBack), true);
    // This only switches 7721 on. A section opened while both rotations are 0 therefore stays open
    // through a refresh.
    if (s.RotateFront != 0 || s.RotateBack != 0)
        SetCheck(LookupWindow(7721), true);
}

// Unlike ShowRotations this can also switch 7721 off, and it counts AutoRot even when both
// rotations are 0.
void wxExpOptionsDial::SyncSheetRotationCheck()
{
    SetCheck(LookupWindow(7721), edited->AutoRot || edited->RotateFront != 0 || edited->RotateBack != 0);
}

void wxExpOptionsDial::RefreshControl(wxWindow* window)
{
    if (window)
        RefreshById(window->GetId(), window);
}

// Brings one control in line with the edited setting: whether it shows, whether it is enabled and
// what it holds. An unknown id returns false and leaves the window untouched. The window must not
// be null; RefreshControl checks that.
bool wxExpOptionsDial::RefreshById(int id, wxWindow* w)
{
    const ExportSetting& s = *edited;
    // Taken from the check box, not from the setting, so 7721 has to be up to date before the
    // rotation controls are refreshed.
    const bool rotationOn = IsChecked(7721);
    const bool split = SplitActive(s);
    const bool backValid = s.CorValidBack;
    auto field = [&](bool shown, double value, bool valid) {
        ShowControl(w, shown);
        w->Enable(editMode);
        SetNumber(w, value, valid);
    };
    switch (id)
    {
    case 7553: case 7554: case 7555: case 7556:
    case 7557: case 7558: case 7559: case 7560:
    case 7673: case 7674:
        ShowControl(w, rotationOn);
        w->Enable(!s.AutoRot);
        return true;
    case 7685:
        ShowControl(w, rotationOn);
        // This and 7681 show opposite values of AutoRot, so a refresh of both leaves just one of
        // them on.
        SetCheck(w, !s.AutoRot);
        return true;
    case 7681:
        ShowControl(w, rotationOn);
        SetCheck(w, s.AutoRot);
        return true;
    case 7682:
    case 7683:
        ShowControl(w, rotationOn);
        w->Enable(s.AutoRot);
        SetCheck(w, id == 7682 ? s.AutoRotPortrait : !s.AutoRotPortrait);
        return true;
    case 7684:
        ShowControl(w, rotationOn);
        w->Enable(s.AutoRot);
        SetCheck(w, s.AutoRotRevBack);
        return true;
    case 7656:
    {
        auto* box = dynamic_cast<wxCheckBox*>(w);
        if (!box)
            return true;
        // Three cases: unchecked when the job settings are not used, checked when they are used
        // and equal the edited setting, undetermined when they are used but the edited setting has
        // moved away from them. The last one also changes the label.
        wxCheckBoxState state = wxCHK_UNCHECKED;
        if (useJobSettings && *useJobSettings)
            state = callerSetting->IsEquivalent(s) ? wxCHK_CHECKED : wxCHK_UNDETERMINED;
        if (box->Get3StateValue() != state)
            box->Set3StateValue(state);
        const wxString text = GetTextForKey(state == wxCHK_UNDETERMINED ? wxS("EXPORTOPTIONS/SETTINGSCHANGED")
                                                                        : wxS("EXPORTOPTIONS/USETEMPLATESETTINGS"));
        if (box->GetLabel() != text)
            box->SetLabel(text);
        return true;
    }
    case 7654:
        SetCheck(w, s.Cor);
        SetSectionBorder(w, rotationOn || s.Cor);
        return true;
    case 7670:
        ShowControl(w, rotationOn || s.Cor);
        return true;
    case 7671: case 7677: case 7678: case 7680: case 7716: case 7718: case 7720:
    case 7700: case 7701: case 7702: case 7703: case 7704: case 7705: case 7706: case 7707:
        ShowControl(w, s.Cor);
        return true;
    case 7679:
        ShowControl(w, s.Cor);
        // Shows the dialog's own editMode, not a value of the setting; the same flag enables the
        // number fields.
        SetCheck(w, editMode);
        return true;
    case 7655:
        ShowControl(w, s.Cor);
        w->Enable(editMode);
        SetCheck(w, s.CorAdvanced);
        return true;
    case 7675: field(s.Cor, s.CorSheetWidth, true); return true;
    case 7676: field(s.Cor, s.CorSheetHeight, true); return true;
    case 7686: field(s.Cor, s.CorShiftXFront, true); return true;
    case 7688: field(s.Cor, s.CorShiftYFront, true); return true;
    case 7690: field(s.Cor, s.CorRotFront, true); return true;
    case 7687: field(s.Cor, s.CorShiftXBack, backValid); return true;
    case 7689: field(s.Cor, s.CorShiftYBack, backValid); return true;
    case 7691: field(s.Cor, s.CorRotBack, backValid); return true;
    // Scales are kept as factors and shown in percent, 1.02 as 102; ReadControl divides by 100
    // again.
    case 7692: field(s.Cor && s.CorAdvanced, s.CorScaleXFront * 100, true); return true;
    case 7693: field(s.Cor && s.CorAdvanced, s.CorScaleYFront * 100, true); return true;
    case 7694: field(s.Cor && s.CorAdvanced, s.CorScaleXBack * 100, backValid); return true;
    case 7695: field(s.Cor && s.CorAdvanced, s.CorScaleYBack * 100, backValid); return true;
    case 7696: field(s.Cor && s.CorAdvanced, s.CorSkewYFront, true); return true;
    case 7697: field(s.Cor && s.CorAdvanced, s.CorSkewXFront, true); return true;
    case 7698: field(s.Cor && s.CorAdvanced, s.CorSkewYBack, backValid); return true;
    case 7699: field(s.Cor && s.CorAdvanced, s.CorSkewXBack, backValid); return true;
    case 7708: case 7709: case 7710: case 7711: case 7712: case 7713: case 7714: case 7715:
        ShowControl(w, s.Cor && s.CorAdvanced);
        return true;
    case 7722:
        ShowControl(w, s.Cor);
        if (s.Cor)
            RefreshCorrectionLine();
        return true;
    case 7669:
        ShowControl(w, split || s.Cor);
        return true;
    case 7657:
        SetCheck(w, split);
        SetSectionBorder(w, s.Cor || split);
        return true;
    case 7658:
        ShowControl(w, split);
        SetCheck(w, s.Split && s.SplitFrontBack);
        return true;
    case 7659:
        ShowControl(w, split);
        SetCheck(w, s.Split && s.SplitSheets);
        return true;
    case 7660:
    case 7661:
        ShowControl(w, split);
        w->Enable(s.Split && s.SplitSheets);
        // A SplitNumber of 1 turns on 7660, 2 or more turns on 7661, and anything below 1 neither.
        SetCheck(w, s.Split && s.SplitSheets && (id == 7660 ? s.SplitNumber == 1 : s.SplitNumber >= 2));
        return true;
    case 7662:
        ShowControl(w, split);
        // Outside splitting the field keeps what it showed last.
        if (split)
        {
            const bool enabled = s.Split && s.SplitSheets && s.SplitNumber >= 2;
            w->Enable(enabled);
            SetNumber(w, s.SplitNumber, enabled);
        }
        return true;
    case 7663: case 7665: case 7672:
        ShowControl(w, split);
        return true;
    case 7664:
    case 7666:
    {
        ShowControl(w, split);
        const bool fb = s.Split && s.SplitFrontBack;
        w->Enable(fb);
        const wxString text = fb ? (id == 7664 ? s.SplitFrontText : s.SplitBackText) : wxString();
        // ChangeValue sends no text event, so a refresh is not taken for typing. Equal text is not
        // written again.
        if (auto* entry = dynamic_cast<wxTextCtrl*>(w); entry && entry->GetValue() != text)
            entry->ChangeValue(text);
        return true;
    }
    case 7667:
    case 7668:
    {
        wxWindow* bySheets = LookupWindow(7659);
        // Follows the present visibility of 7659, which must therefore be refreshed first; the
        // rising order of ids in RefreshAll sees to that.
        ShowControl(w, bySheets && bySheets->IsShown());
        w->Enable(s.IsSplitSheetsOrSameSuffix());
        if (id == 7668)
            SetNumber(w, s.SplitAdd, true);
        return true;
    }
    case 7723:
        SetCheck(w, s.ReverseSheet);
        SetSectionBorder(w, split);
        return true;
    case 7724:
        SetCheck(w, s.ReverseSide);
        return true;
    case 7725:
        SetCheck(w, s.ReverseGroup);
        return true;
    default:
        return false;
    }
}

// Composes the correction message from the sheet size as it stands in the fields, so that it can
// follow typing that has not yet reached the setting.
void wxExpOptionsDial::RefreshCorrectionLine()
{
    auto* line = dynamic_cast<wxWrapText*>(LookupWindow(7722));
    if (!line)
        return;
    const ExportSetting& s = *edited;
    double made[2] = {s.CorSheetWidth, s.CorSheetHeight};
    for (int i = 0; i < 2; ++i)
    {
        double typed = 0;
        // Field 7675 gives the width and 7676 the height. Where no typed value can be had, the
        // setting's own number stays.
        if (auto* field = dynamic_cast<SpinText*>(LookupWindow(7675 + i)); field && field->GetTypedValue(&typed))
            made[i] = typed;
    }
    const wxString message = s.GetMismatchMessage(sheet, unit, made, oneSided, false);
    const wxString head = GetTextForKey(wxS("EXPORTOPTIONS/ACTUALCORRECTION"));
    line->SetMinSize(wxDefaultSize);
    // Set on one line first, because the label has to hold the text before its best width can be
    // compared with the dialog's.
    line->SetText(head + wxS(" ") + message);
    // Only a message that does not fit goes onto a line of its own.
    if (!message.empty() && line->GetBestSize().x > GetSize().x - GetHiDpiScaled(64))
        line->SetText(head + wxS("\n") + message);
    line->SetMinSize(wxSize(line->GetBestSize().x + 5, -1));
}

// Shares the width total out over two spacers. It needs the column widths of a finished layout in
// which the spacers were zero, or their old widths would be counted again.
void wxExpOptionsDial::BalanceColumns()
{
    const wxArrayInt& widths = grid->GetColWidths();
    if (widths.size() < 6 || !okButton)
        return;
    const int s = widths[5] - okButton->GetSize().x - GetHiDpiScaled(8);
    const int total = widths[1] + widths[4] + s;
    // Halves rounding down, for negative totals too: 101 gives 50 and 51, -3 gives -2 and -1.
    // Neither half of a negative total is above zero, so both spacers then end at 0.
    const int first = total >= 0 ? total / 2 : -((-total + 1) / 2);
    const int second = total - first;
    spacers[1]->AssignSpacer(wxSize(std::max(0, first), 0));
    spacers[3]->AssignSpacer(wxSize(std::max(0, second), 0));
}

// Refreshes every control and then sizes the dialog in several passes, since the texts depend on
// its width and its width on the texts. The order of the steps matters.
void wxExpOptionsDial::RefreshAll()
{
    Freeze();
    // Comes first because it may switch on 7721, which RefreshById reads for the rotation
    // controls.
    ShowRotations();
    for (int id = 7654; id <= 7715; ++id)
        RefreshControl(LookupWindow(id));
    for (int id = 7553; id <= 7560; ++id)
        RefreshControl(LookupWindow(id));
    for (int id : LaterIds)
        RefreshControl(LookupWindow(id));

    wxWindow* panel = LookupWindow(7717);
    // The variable texts and the spacers are emptied before measuring, so that their previous
    // widths do not keep the dialog from shrinking.
    explanation->SetText(wxString());
    if (auto* line = dynamic_cast<wxWrapText*>(LookupWindow(7722)))
        line->SetText(wxString());
    for (wxSizerItem* spacer : spacers)
        spacer->AssignSpacer(wxSize(0, 0));

    const bool explain = IsChecked(7718) && edited->Cor;
    // The text is set anew before each wrap because WrapTo keeps the line breaks already in the
    // label; those made for a narrower panel would otherwise remain.
    auto showExplanation = [&] {
        explanation->SetText(GetTextForKey(wxS("EXPORTOPTIONS/INFODET")));
        explanation->WrapTo(panel->GetSize().x);
    };
    if (panel)
    {
        ShowControl(panel, explain);
        if (explain)
        {
            // The panel needs its laid-out width before the explanation can be wrapped to it.
            Layout();
            showExplanation();
        }
    }

    Layout();
    GetSizer()->SetSizeHints(this);
    // Waits until the dialog has been fitted, as the choice between one line and two compares
    // against its width. The second SetSizeHints then makes room for the text.
    RefreshControl(LookupWindow(7722));
    UpdatePresetMark();
    GetSizer()->SetSizeHints(this);

    BalanceColumns();
    Layout();
    // The passes since the first wrap may have changed the panel's width, so the explanation is
    // wrapped again and the dialog fitted to its new height.
    if (explain && panel)
    {
        showExplanation();
        GetSizer()->SetSizeHints(this);
    }
    Thaw();
    Refresh();
}

// The way back from RefreshById for the number fields and the two check boxes 7654 and 7655. Null,
// other kinds of window and unknown ids change nothing in the setting.
void wxExpOptionsDial::ReadControl(wxWindow* window)
{
    if (!window)
        return;
    ExportSetting& s = *edited;
    const int id = window->GetId();
    if (id == 7654 || id == 7655)
    {
        if (auto* box = dynamic_cast<wxCheckBox*>(window))
            (id == 7654 ? s.Cor : s.CorAdvanced) = box->IsChecked();
        return;
    }
    auto* field = dynamic_cast<SpinText*>(window);
    if (!field)
        return;
    const double v = field->GetValue();
    switch (id)
    {
    // Taken only while splitting by sheets, because otherwise the field may still show an older
    // number. The cast cuts off decimals, so 2.9 becomes 2.
    case 7662:
        if (s.Split && s.SplitSheets)
            s.SplitNumber = static_cast<int>(v);
        break;
    case 7668: s.SplitAdd = static_cast<int>(v); break;
    case 7675: s.CorSheetWidth = v; break;
    case 7676: s.CorSheetHeight = v; break;
    case 7686: s.CorShiftXFront = v; break;
    case 7687: s.CorShiftXBack = v; break;
    case 7688: s.CorShiftYFront = v; break;
    case 7689: s.CorShiftYBack = v; break;
    case 7690: s.CorRotFront = v; break;
    case 7691: s.CorRotBack = v; break;
    case 7692: s.CorScaleXFront = v / 100; break;
    case 7693: s.CorScaleYFront = v / 100; break;
    case 7694: s.CorScaleXBack = v / 100; break;
    case 7695: s.CorScaleYBack = v / 100; break;
    case 7696: s.CorSkewYFront = v; break;
    case 7697: s.CorSkewXFront = v; break;
    case 7698: s.CorSkewYBack = v; break;
    case 7699: s.CorSkewXBack = v; break;
    default: break;
    }
}

// The range covers all ids ReadControl handles, and ids without a window are skipped. Hidden
// fields are read as well.
void wxExpOptionsDial::ReadAllControls()
{
    for (int id = 7654; id <= 7715; ++id)
        ReadControl(LookupWindow(id));
}
