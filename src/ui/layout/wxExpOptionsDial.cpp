/*
 * Builds the export options dialog and carries it from opening to closing. The constructor takes a
 * private copy of the caller's setting, creates the controls under fixed ids, loads the named
 * settings, and then places and fills the window. Work goes on in that copy: OK normalizes it and
 * writes it back in one assignment, Cancel just ends the dialog. The destructor stores the
 * window's place and the state of the More box, which the next opening reads again. The measuring
 * tool comes in through one runner shared by all dialogs; it has to be set before a dialog is
 * built, because the Measure button is enabled or disabled at that moment.
 */
#include "wxExpOptionsDial.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "KitEvents.h"
#include "KitHost.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PanelPlacement.h"
#include "PredvolbyData.h"
#include "SpinText.h"
#include "Splash.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxComboSave.h"
#include "wxVHelpController.h"
#include "wxWrapText.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>

namespace
{

// Empty until SetMeasureToolRunner is called. An empty std::function converts to false, which is
// what BuildControls tests for the Measure button.
MeasureToolRunner measureToolRunner;

// The key under which the destructor stores the placement and PlaceOnOpening looks it up; both
// must use the same text or the stored place is lost.
constexpr const char* PlacementName = "exportsetting";
constexpr int HelpTopicExportOptions = 24;

// The smallest measured sheet side: 50 mm in the unit.
double MinimumSheetSide(int unit)
{
    // Units 3 and 4 share one value, as do 5 and 6: 50 / 25.4 = 1.9685 for the first pair and 50 /
    // 25.4 * 72 = 141.732 for the second. An unlisted unit is taken as millimetres.
    switch (unit)
    {
    case 2: return 5.0;
    case 3:
    case 4: return 1.968503937007874;
    case 5:
    case 6: return 141.73228346456693;
    default: return 50.0;
    }
}

wxString T(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// A tooltip is also the window's help text.
void Tip(wxWindow* window, const char* key)
{
    const wxString text = T(key);
    window->SetToolTip(text);
    window->SetHelpText(text);
}

} // namespace

void SetMeasureToolRunner(MeasureToolRunner runner)
{
    // Replaces the earlier runner. A dialog already open keeps the button state it was built with;
    // passing an empty function disables the button in dialogs built afterwards.
    measureToolRunner = std::move(runner);
}

const MeasureToolRunner& GetMeasureToolRunner()
{
    return measureToolRunner;
}

// Radio buttons, check boxes and number fields are caught under any id, so a new one reaches its
// handler without a new row here, and the handler has to tell them apart by id. Buttons are listed
// one by one and need a row each.
wxBEGIN_EVENT_TABLE(wxExpOptionsDial, wxDialog)
    EVT_BUTTON(wxID_OK, wxExpOptionsDial::OnOK)
    EVT_BUTTON(wxID_CANCEL, wxExpOptionsDial::OnCancel)
    EVT_BUTTON(wxID_HELP, wxExpOptionsDial::OnHelp)
    EVT_BUTTON(7720, wxExpOptionsDial::OnMeasure)
    EVT_BUTTON(7680, wxExpOptionsDial::OnNew)
    EVT_TOGGLEBUTTON(7679, wxExpOptionsDial::OnEdit)
    EVT_RADIOBUTTON(wxID_ANY, wxExpOptionsDial::OnRadio)
    EVT_CHECKBOX(wxID_ANY, wxExpOptionsDial::OnCheckBox)
    EVT_COMMAND(wxID_ANY, wxEVT_SPINTEXT_CHANGED, wxExpOptionsDial::OnNumberChanged)
    EVT_COMBOBOX(7719, wxExpOptionsDial::OnCorrectionSelected)
    EVT_BUTTON(PresetSaveId, wxExpOptionsDial::OnSaveCorrection)
    EVT_BUTTON(PresetDeleteId, wxExpOptionsDial::OnDeleteCorrection)
wxEND_EVENT_TABLE()

wxExpOptionsDial::wxExpOptionsDial(wxWindow* parent, const wxString& title, ExportSetting* setting,
                                   CProstredi* controller, wxPoint position, int unit, int widthUnit,
                                   const double* sheetSize, bool* useJobSettings)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      edited(std::make_unique<ExportSetting>(*setting)), callerSetting(setting), controller(controller),
      unit(unit), widthUnit(widthUnit), useJobSettings(useJobSettings)
{
    // Cleared in the copy only. The caller's own value stays as it was unless OK writes the copy
    // back.
    edited->CorBackEqual = false;
    // The two numbers are copied, so the caller's array need not outlive the constructor. A null
    // pointer gives a 0 by 0 sheet.
    sheet[0] = sheetSize ? sheetSize[0] : 0.0;
    sheet[1] = sheetSize ? sheetSize[1] : 0.0;
    if (controller && controller->GetJob())
    {
        const Montaz* imposition = controller->GetJob()->GetCurrentMontaz();
        oneSided = imposition && imposition->IsOneSided();
    }
    // The point (0, 0) stands for "no position given". The flag decides in PlaceOnOpening where
    // the window goes and in the destructor whether its size is stored.
    noPosition = position == wxPoint(0, 0);

    SetIcons(MakeApplicationIcons());
    wxFont font = GetFont();
    // The font is set before any control exists, because children inherit it on creation and
    // BuildControls and LayoutButtons measure texts and best sizes with it.
    font.SetPointSize(FontSize.load());
    SetFont(font);

    Freeze();
    // The order matters: this creates the preset row, the next call loads the named settings, and
    // only then can the setting's name be looked up in the row.
    BuildControls();
    LoadNamedCorrections();
    if (!edited->CorName.empty())
    {
        // FindString returns a negative index when no preset has the name, for instance after it
        // was deleted; the selection is then left alone.
        const int n = combo->FindString(edited->CorName);
        if (n >= 0)
            combo->SetSelection(n);
    }
    combo->SetDeleteByName();
    combo->SetKeepTypedText();
    Thaw();
    // Comes last because it also does the first RefreshAll, which needs the finished controls and
    // the loaded presets.
    PlaceOnOpening(position);
    okButton->SetFocus();
}

wxExpOptionsDial::~wxExpOptionsDial()
{
    // The fields lose the focus while the dialog is torn down; nothing is
    // left to store it into.
    for (int id : {7664, 7666})
        if (wxWindow* field = FindWindow(id))
        {
            // The children still exist here, as the base class destroys them only after this body.
            // Each Unbind must name the same event, method and object as its Bind in
            // BuildControls, or it removes nothing.
            field->Unbind(wxEVT_KEY_DOWN, &wxExpOptionsDial::OnSuffixKeyDown, this);
            field->Unbind(wxEVT_KILL_FOCUS, &wxExpOptionsDial::OnSuffixKillFocus, this);
        }
    if (controller)
    {
        wxRect rect = GetRect();
        // A window opened at a given position stores an empty size, which marks the place as not
        // the user's own. PlaceOnOpening then centres the next window that gets no position
        // instead of putting it there.
        if (!noPosition)
            rect.width = rect.height = 0;
        auto* more = dynamic_cast<wxCheckBox*>(LookupWindow(7718));
        controller->panelplacements.SetPanelPlacement(wxString::FromUTF8(PlacementName), rect, 3, 0,
                                                      more && more->IsChecked() ? 1 : 0, false, 0, -1,
                                                      wxSize(0, 0));
    }
}

void wxExpOptionsDial::BuildControls()
{
    const int gap = GetHiDpiScaled(4);
    const int fieldWidth = GetHiDpiScaled(70);
    // Six columns: 0 and 1 hold the front's label and field, 2 the dividing line, 3 and 4 the
    // back's label and field, 5 the buttons. Rows run from 0 to 24, and a moved row must not
    // overlap another's cells.
    grid = new wxGridBagSizer(gap, gap);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(grid, 1, wxEXPAND | wxALL, GetHiDpiScaled(8));

    auto check = [this](int id, const char* key, long style = 0) {
        return new wxVCheckBox(this, id, T(key), wxDefaultPosition, wxDefaultSize, style, true);
    };
    auto radio = [this](int id, const char* key, bool group) {
        // wxRB_GROUP starts a new group, and the radio buttons created after it join it until the
        // next start. The order of creation therefore decides which buttons exclude each other.
        return new wxVRadioButton(this, id, T(key), wxDefaultPosition, wxDefaultSize, group ? wxRB_GROUP : 0,
                                  true);
    };
    auto label = [this](int id, const char* key) { return new wxVStaticText(this, id, T(key)); };
    auto hline = [this](int id) { return new wxVStaticLine(this, id); };
    auto number = [this, fieldWidth](int id, int fieldUnit, int decimals) {
        return new SpinText(this, id, fieldUnit, decimals, fieldWidth, true, true);
    };
    auto bold = [](wxWindow* window) {
        wxFont font = window->GetFont();
        font.MakeBold();
        window->SetFont(font);
    };

    // Row 0: the named settings, the job-settings box, the sheet rotation.
    auto* top = new wxBoxSizer(wxVERTICAL);
    combo = new wxComboSave(this, 7719, GetParent(), true, false, true);
    combo->AddControl(new wxVStaticText(combo, wxID_ANY, T("EXPORTOPTIONS/SAVED")), 0, gap);
    top->Add(combo, 0, wxEXPAND | wxBOTTOM, gap);
    wxCheckBox* jobBox = check(7656, "EXPORTOPTIONS/USETEMPLATESETTINGS", wxCHK_3STATE);
    Tip(jobBox, "EXPORTOPTIONS/USETEMPLATESETTINGSTIP");
    {
        wxClientDC dc(this);
        dc.SetFont(jobBox->GetFont());
        // Keeps room for the other text this box may show, so that a change of label needs no
        // wider box. With texts of 100 and 130 pixels the minimum width is the best width plus 30;
        // a shorter second text changes nothing.
        const int extra = dc.GetTextExtent(T("EXPORTOPTIONS/SETTINGSCHANGED")).x -
                          dc.GetTextExtent(T("EXPORTOPTIONS/USETEMPLATESETTINGS")).x;
        if (extra > 0)
            jobBox->SetMinSize(wxSize(jobBox->GetBestSize().x + extra, -1));
    }
    top->Add(jobBox, 0, wxBOTTOM, gap);
    top->Add(hline(wxID_ANY), 0, wxEXPAND | wxBOTTOM, gap);
    wxCheckBox* rotationBox = check(7721, "EXPORTOPTIONS/SHEETROTATION");
    Tip(rotationBox, "EXPORTOPTIONS/SHEETROTATIONTIP");
    // This box has no field of its own in the setting: it starts ticked when the automatic
    // rotation is on or either side has a fixed turn.
    rotationBox->SetValue(edited->AutoRot || edited->RotateFront != 0 || edited->RotateBack != 0);
    top->Add(rotationBox, 0, wxBOTTOM, gap);
    auto* autoGrid = new wxGridBagSizer(gap, gap);
    wxCheckBox* autoBox = check(7681, "EXPORTOPTIONS/AUTOROT");
    Tip(autoBox, "EXPORTOPTIONS/AUTOROTTIP");
    autoGrid->Add(autoBox, wxGBPosition(0, 0));
    autoGrid->Add(radio(7682, "EXPORTOPTIONS/AUTOROTPORTRAIT", true), wxGBPosition(0, 1));
    autoGrid->Add(radio(7683, "EXPORTOPTIONS/AUTOROTLANDSCAPE", false), wxGBPosition(0, 2));
    autoGrid->Add(check(7684, "EXPORTOPTIONS/AUTOROTREV"), wxGBPosition(1, 1), wxGBSpan(1, 2));
    top->Add(autoGrid, 0, wxEXPAND);
    grid->Add(top, wxGBPosition(0, 0), wxGBSpan(1, 5), wxEXPAND);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* ok = new wxVButton(this, wxID_OK, T("OK"), wxDefaultPosition, wxDefaultSize, 0, true);
    auto* cancel = new wxVButton(this, wxID_CANCEL, T("CANCEL"), wxDefaultPosition, wxDefaultSize, 0, true);
    auto* help = new wxVButton(this, wxID_HELP, T("TOOL/HELP"), wxDefaultPosition, wxDefaultSize, 0, true);
    okButton = ok;
    buttons->Add(ok, 0, wxEXPAND | wxBOTTOM, gap);
    buttons->Add(cancel, 0, wxEXPAND | wxBOTTOM, gap);
    buttons->Add(help, 0, wxEXPAND);
    grid->Add(buttons, wxGBPosition(0, 5), wxGBSpan(1, 1), wxALIGN_RIGHT | wxLEFT, GetHiDpiScaled(8));

    // Row 1: fixed rotations.
    auto* fixed = new wxFlexGridSizer(6, gap, gap);
    fixed->Add(check(7685, "EXPORTOPTIONS/ROTATETITLE"), 0, wxALIGN_CENTER_VERTICAL);
    fixed->Add(label(7673, "EXPORTOPTIONS/FRONT"), 0, wxALIGN_CENTER_VERTICAL);
    const char* const turns[] = {"EXPORTOPTIONS/ROTATE0", "EXPORTOPTIONS/ROTATE90", "EXPORTOPTIONS/ROTATE180",
                                 "EXPORTOPTIONS/ROTATE270"};
    // The ids follow the quarter turns: 7553 is 0 degrees and 7556 is 270 on the front, 7557 to
    // 7560 the same on the back. The first of each four starts its own group, so the sides are
    // chosen independently.
    for (int i = 0; i < 4; ++i)
        fixed->Add(radio(7553 + i, turns[i], i == 0), 0, wxALIGN_CENTER_VERTICAL);
    // Fills the cell under the title. Without it the second row would begin one column too early
    // and the back's buttons would not stand under the front's.
    fixed->AddSpacer(0);
    fixed->Add(label(7674, "EXPORTOPTIONS/BACK"), 0, wxALIGN_CENTER_VERTICAL);
    for (int i = 0; i < 4; ++i)
        fixed->Add(radio(7557 + i, turns[i], i == 0), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(fixed, wxGBPosition(1, 0), wxGBSpan(1, 6), wxEXPAND);

    grid->Add(hline(7670), wxGBPosition(2, 0), wxGBSpan(1, 6), wxEXPAND);

    // Rows 3 to 16: the correction.
    wxCheckBox* corBox = check(7654, "EXPORTOPTIONS/CORRECTION");
    Tip(corBox, "EXPORTOPTIONS/CORRECTIONTIP");
    grid->Add(corBox, wxGBPosition(3, 0), wxGBSpan(1, 5), wxTOP, gap);
    auto* info = new wxBoxSizer(wxHORIZONTAL);
    info->Add(label(7716, "EXPORTOPTIONS/INFO"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    wxCheckBox* more = check(7718, "EXPORTOPTIONS/MORE");
    // Starts closed; PlaceOnOpening ticks it again if the stored placement says so.
    more->SetValue(false);
    info->Add(more, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(info, wxGBPosition(4, 0), wxGBSpan(1, 6), wxEXPAND);
    auto* panel = new wxNFPanel(this, 7717, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("panel"));
    const int fontSize = std::max(8, FontSize.load());
    // The width grows with the font: 500 at size 8, 625 at size 10, 750 at size 12, each then
    // scaled for the display. Sizes below 8 count as 8, so the text column never gets narrower
    // than 500.
    panel->SetMinSize(wxSize(GetHiDpiScaled(fontSize * 500 / 8), -1));
    explanation = new wxWrapText(panel, wxID_ANY, wxString(), false);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(explanation, 0, wxEXPAND);
    panel->SetSizer(panelSizer);
    panel->Hide();
    grid->Add(panel, wxGBPosition(5, 0), wxGBSpan(1, 6), wxEXPAND);
    auto* actual = new wxWrapText(this, 7722, T("EXPORTOPTIONS/ACTUALCORRECTION"), true);
    bold(actual);
    grid->Add(actual, wxGBPosition(6, 0), wxGBSpan(1, 6), wxEXPAND);

    grid->Add(label(7677, "MEASURE/WIDTH"), wxGBPosition(7, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    SpinText* width = number(7675, unit, 3);
    grid->Add(width, wxGBPosition(7, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    grid->Add(label(7678, "MEASURE/HEIGHT"), wxGBPosition(7, 3), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    SpinText* height = number(7676, unit, 3);
    grid->Add(height, wxGBPosition(7, 4), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    for (SpinText* side : {width, height})
        side->SetMin(MinimumSheetSide(unit), true);

    auto* tools = new wxBoxSizer(wxVERTICAL);
    auto* measure = new wxVButton(this, 7720, T("EXPORTOPTIONS/MEASURE"), wxDefaultPosition, wxDefaultSize, 0,
                                  true);
    Tip(measure, "EXPORTOPTIONS/MEASURETIP");
    auto* fresh = new wxVButton(this, 7680, T("EXPORTOPTIONS/NEW"), wxDefaultPosition, wxDefaultSize, 0, true);
    Tip(fresh, "EXPORTOPTIONS/NEWTIP");
    auto* edit = new wxVToggleButton(this, 7679, T("EXPORTOPTIONS/EDIT"));
    Tip(edit, "EXPORTOPTIONS/EDITTIP");
    tools->Add(measure, 0, wxEXPAND | wxBOTTOM, gap);
    tools->Add(fresh, 0, wxEXPAND | wxBOTTOM, gap);
    tools->Add(edit, 0, wxEXPAND);
    grid->Add(tools, wxGBPosition(7, 5), wxGBSpan(5, 1), wxALIGN_RIGHT | wxLEFT, GetHiDpiScaled(8));

    auto* frontHead = new wxWrapText(this, 7706, T("EXPORTOPTIONS/FRONT"), true);
    auto* backHead = new wxWrapText(this, 7707, T("EXPORTOPTIONS/BACK"), true);
    bold(frontHead);
    bold(backHead);
    grid->Add(frontHead, wxGBPosition(8, 0), wxGBSpan(1, 2));
    // Spans rows 8 to 16, from the headings to the last skew row. Adding a correction row means
    // lengthening this span too.
    grid->Add(new wxVStaticLine(this, 7671, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), wxGBPosition(8, 2),
              wxGBSpan(9, 1), wxEXPAND);
    grid->Add(backHead, wxGBPosition(8, 3), wxGBSpan(1, 2));

    // One row of a front and a back field: labels, fields, unit, decimals.
    auto pair = [&](int row, const char* key, int frontLabel, int backLabel, int frontField, int backField,
                    int fieldUnit, int decimals, double minimum, double maximum) {
        grid->Add(label(frontLabel, key), wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        grid->Add(label(backLabel, key), wxGBPosition(row, 3), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        for (int side = 0; side < 2; ++side)
        {
            SpinText* field = number(side == 0 ? frontField : backField, fieldUnit, decimals);
            // Equal limits, such as the 0 and 0 of the shift and rotation rows, mean no limits are
            // set. The scale rows pass 10 and 1000 and the skew rows -89 and 89.
            if (minimum < maximum)
            {
                field->SetMin(minimum, true);
                field->SetMax(maximum);
            }
            grid->Add(field, wxGBPosition(row, side == 0 ? 1 : 4), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        }
    };
    constexpr int Degrees = 9;
    constexpr int Percent = 8;
    pair(9, "EXPORTOPTIONS/SHIFTX", 7700, 7701, 7686, 7687, unit, 3, 0, 0);
    pair(10, "EXPORTOPTIONS/SHIFTY", 7702, 7703, 7688, 7689, unit, 3, 0, 0);
    pair(11, "EXPORTOPTIONS/ROTATE", 7704, 7705, 7690, 7691, Degrees, 5, 0, 0);
    grid->Add(check(7655, "EXPORTOPTIONS/ADVANCED"), wxGBPosition(12, 0), wxGBSpan(1, 2));
    // From here on the ids run by side: 7692 and 7693 are the front's x and y, 7694 and 7695 the
    // back's. In the rows above, front and back are neighbours, as 7686 and 7687 are, so a back id
    // is not always the front id plus one.
    pair(13, "EXPORTOPTIONS/SCALEX", 7708, 7710, 7692, 7694, Percent, 5, 10, 1000);
    pair(14, "EXPORTOPTIONS/SCALEY", 7709, 7711, 7693, 7695, Percent, 5, 10, 1000);
    // The field under "skew X" holds the y skew and the one under "skew Y"
    // the x skew, as the stored settings have always had it.
    pair(15, "EXPORTOPTIONS/SKEWX", 7712, 7714, 7696, 7698, Degrees, 5, -89, 89);
    pair(16, "EXPORTOPTIONS/SKEWY", 7713, 7715, 7697, 7699, Degrees, 5, -89, 89);

    grid->Add(hline(7669), wxGBPosition(17, 0), wxGBSpan(1, 6), wxEXPAND);

    // Rows 18 and 19: splitting.
    auto* splitRow = new wxBoxSizer(wxHORIZONTAL);
    wxCheckBox* split = check(7657, "EXPORTOPTIONS/SPLITPDF");
    Tip(split, "EXPORTOPTIONS/SPLITPDFTIP");
    splitRow->Add(split, 0, wxALIGN_CENTER_VERTICAL);
    splitRow->AddSpacer(GetHiDpiScaled(15));
    wxStaticText* digitsLabel = label(7667, "EXPORTOPTIONS/SPLITPDFDIGITS");
    Tip(digitsLabel, "EXPORTOPTIONS/SPLITPDFDIGITSTIP");
    splitRow->Add(digitsLabel, 0, wxALIGN_CENTER_VERTICAL);
    splitRow->AddSpacer(GetHiDpiScaled(3));
    auto* digits = new SpinText(this, 7668, 0, 0, GetHiDpiScaled(25), true, true);
    digits->SetMin(1, true);
    digits->SetToolTip(T("EXPORTOPTIONS/SPLITPDFDIGITSTIP"));
    splitRow->Add(digits, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(splitRow, wxGBPosition(18, 0), wxGBSpan(1, 6), wxTOP, gap);

    auto* splitGrid = new wxGridBagSizer(gap, gap);
    // An empty first column that indents the choices below the split box.
    splitGrid->Add(GetHiDpiScaled(20), 1, wxGBPosition(0, 0));
    wxCheckBox* bySheets = check(7659, "EXPORTOPTIONS/SPLITPDFSHEETS");
    Tip(bySheets, "EXPORTOPTIONS/SPLITPDFSHEETSTIP");
    splitGrid->Add(bySheets, wxGBPosition(0, 1));
    wxRadioButton* one = radio(7660, "EXPORTOPTIONS/SPLITPDFONESHEET", true);
    Tip(one, "EXPORTOPTIONS/SPLITPDFSHEETSTIP");
    splitGrid->Add(one, wxGBPosition(0, 2), wxGBSpan(1, 2));
    wxRadioButton* several = radio(7661, "EXPORTOPTIONS/SPLITPDFSEVERALSHEETS", false);
    Tip(several, "EXPORTOPTIONS/SPLITPDFSHEETSTIP");
    splitGrid->Add(several, wxGBPosition(1, 2), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    auto* perFile = new SpinText(this, 7662, 0, 0, GetHiDpiScaled(40), true, true);
    perFile->SetMin(1, true);
    perFile->SetToolTip(T("EXPORTOPTIONS/SPLITPDFSHEETSTIP"));
    splitGrid->Add(perFile, wxGBPosition(1, 3), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    auto* sides = new wxBoxSizer(wxHORIZONTAL);
    wxCheckBox* frontBack = check(7658, "EXPORTOPTIONS/SPLITPDFFRONTBACK");
    Tip(frontBack, "EXPORTOPTIONS/SPLITPDFFRONTBACKTIP");
    sides->Add(frontBack, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    for (int i = 0; i < 2; ++i)
    {
        wxStaticText* suffixLabel =
            label(i == 0 ? 7663 : 7665, i == 0 ? "EXPORTOPTIONS/SPLITPDFFRONTTEXT" : "EXPORTOPTIONS/SPLITPDFBACKTEXT");
        Tip(suffixLabel, "EXPORTOPTIONS/SPLITPDFTEXTTIP");
        sides->Add(suffixLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
        // With wxTE_PROCESS_ENTER the Enter key is left to the field instead of pressing the
        // dialog's default button.
        auto* suffix = new wxVTextCtrl(this, i == 0 ? 7664 : 7666, wxString(), wxDefaultPosition, wxDefaultSize,
                                       wxTE_PROCESS_ENTER, true);
        Tip(suffix, "EXPORTOPTIONS/SPLITPDFTEXTTIP");
        // Key and focus events do not travel up to the parent window, so the dialog's event table
        // would not see them; they are bound on each field and taken off again in the destructor.
        suffix->Bind(wxEVT_KEY_DOWN, &wxExpOptionsDial::OnSuffixKeyDown, this);
        suffix->Bind(wxEVT_KILL_FOCUS, &wxExpOptionsDial::OnSuffixKillFocus, this);
        sides->Add(suffix, 1, wxALIGN_CENTER_VERTICAL | (i == 0 ? wxRIGHT : 0), gap);
    }
    splitGrid->Add(sides, wxGBPosition(2, 1), wxGBSpan(1, 3), wxEXPAND);
    // Spare width goes to the last column, and through it to the two suffix fields, which share
    // what the labels leave.
    splitGrid->AddGrowableCol(3);
    grid->Add(splitGrid, wxGBPosition(19, 0), wxGBSpan(1, 6), wxEXPAND);

    grid->Add(hline(7672), wxGBPosition(20, 0), wxGBSpan(1, 6), wxEXPAND);

    wxCheckBox* reverseSheet = check(7723, "EXPORTOPTIONS/REVERSESHEET");
    Tip(reverseSheet, "EXPORTOPTIONS/REVERSESHEETTIP");
    grid->Add(reverseSheet, wxGBPosition(21, 0), wxGBSpan(1, 6), wxTOP, gap);
    wxCheckBox* reverseSide = check(7724, "EXPORTOPTIONS/REVERSESIDE");
    Tip(reverseSide, "EXPORTOPTIONS/REVERSESIDETIP");
    grid->Add(reverseSide, wxGBPosition(22, 0), wxGBSpan(1, 6), wxTOP, 2 * gap + 2);
    wxCheckBox* reverseGroup = check(7725, "EXPORTOPTIONS/REVERSEGROUP");
    Tip(reverseGroup, "EXPORTOPTIONS/REVERSEGROUPTIP");
    grid->Add(reverseGroup, wxGBPosition(23, 0), wxGBSpan(1, 6), wxTOP, 2 * gap + 2);

    const int balanced[4] = {0, 1, 3, 4};
    // Empty cells in the last row, one for each label and field column of the two sides. The sizer
    // owns the items; the kept pointers allow a column to be widened through its minimum size
    // without touching a control.
    for (int i = 0; i < 4; ++i)
        spacers[i] = grid->Add(0, 0, wxGBPosition(24, balanced[i]));

    // Without a measuring tool there is nothing to measure with.
    measure->Enable(static_cast<bool>(measureToolRunner));

    // Needs all six buttons to exist, since it finds them by id and leaves out those it cannot
    // find.
    LayoutButtons();
    // The dialog now owns this sizer and, through it, the grid and the nested sizers, so none of
    // them may be deleted by hand.
    SetSizer(outer);
}

void wxExpOptionsDial::LayoutButtons()
{
    std::vector<wxWindow*> all;
    for (int id : {static_cast<int>(wxID_OK), static_cast<int>(wxID_CANCEL), static_cast<int>(wxID_HELP), 7720,
                   7680, 7679})
        if (wxWindow* window = FindWindow(id))
            all.push_back(window);
    int widest = 0;
    // The widest button sets the width for all six, so the column stays even whatever the language
    // of the texts.
    for (wxWindow* window : all)
        widest = std::max(widest, window->GetBestSize().x);
    // The dialog buttons may be a little lower than their best height: 30 pixels become 24 with a
    // font above size 8 and 28 otherwise. The three tool buttons get -1, which sets no minimum
    // height.
    const int lower = FontSize.load() > 8 ? 6 : 2;
    for (wxWindow* window : all)
    {
        // Equal minimum and maximum widths pin the button, so neither a sizer nor a later change
        // of text makes it differ from the others.
        window->SetMaxSize(wxSize(widest, -1));
        const int id = window->GetId();
        const bool dialogButton = id == wxID_OK || id == wxID_CANCEL || id == wxID_HELP;
        window->SetMinSize(wxSize(widest, dialogButton ? window->GetBestSize().y - lower : -1));
    }
}

void wxExpOptionsDial::PlaceOnOpening(const wxPoint& position)
{
    wxRect stored;
    int more = 0;
    // Without a controller nothing counts as found, and the rectangle stays empty.
    const bool found = controller && controller->panelplacements.GetPanelPlacement(
                                         wxString::FromUTF8(PlacementName), &stored, &more, nullptr);
    if (!found && noPosition)
    {
        RefreshAll();
        CentreOnScreen();
        return;
    }
    // Set before the refresh, so that the refresh already meets the box in its restored state. A
    // missing placement leaves it unticked.
    if (auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(7718)))
        box->SetValue(found && more != 0);
    RefreshAll();
    if (!noPosition)
    {
        // A position given by the caller wins over the stored one. The size is read after
        // RefreshAll, so the move onto the screen works with the window as the refresh left it.
        wxRect rect(position, GetSize());
        MoveWindowOntoScreen(this, rect);
    }
    else if (stored.width > 0 && stored.height > 0)
    {
        // Only the stored corner is used; the size comes from the present contents. The stored
        // size merely tells that the place is valid, since the destructor writes zeros for a
        // window opened at a given position.
        wxRect rect(stored.GetPosition(), GetSize());
        MoveWindowOntoScreen(this, rect);
    }
    else
        CentreOnScreen();
}

void wxExpOptionsDial::OnOK(wxCommandEvent&)
{
    // Normalized before the copy, so the caller receives the normalized values. The name is taken
    // from the preset row at this point, replacing whatever the copy held.
    edited->Normalize();
    edited->CorName = combo->GetPresetName();
    *callerSetting = *edited;
    // The caller's setting is already complete when the dialog ends, so code that runs after it
    // can read the result at once. The pointer given to the constructor must stay valid until
    // then.
    FinishDialog(*this, wxID_OK);
}

void wxExpOptionsDial::OnCancel(wxCommandEvent&)
{
    FinishDialog(*this, wxID_CANCEL);
}

void wxExpOptionsDial::OnHelp(wxCommandEvent&)
{
    SetFocus();
    KitHost* host = GetKitHost();
    // Without a host or a help controller the button does nothing more.
    if (wxVHelpController* help = host ? host->GetHelpController() : nullptr)
        help->DisplaySection(HelpTopicExportOptions);
}

std::vector<int> wxExpOptionsDial::GetColumnWidths() const
{
    std::vector<int> widths;
    // The sizer works these widths out during layout, so they describe the last layout and not
    // changes made since.
    const wxArrayInt& columns = grid->GetColWidths();
    for (size_t i = 0; i < columns.size(); ++i)
        widths.push_back(columns[i]);
    return widths;
}
