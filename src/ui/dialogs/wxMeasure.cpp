/*
 * Runs a two-stage dialog that works out export corrections from distances measured on a printed
 * sheet. In the first stage the user enters sheet size and distance and has the sheet generated;
 * this locks those inputs and opens the fields for the measured values. Calculate then turns the
 * values into shifts, rotations, scales and skews for front and back. The dialog works on its own
 * copy of the export options and writes it to the caller's only after a successful calculation.
 * Controls are mostly reached by their window ids, which BuildControls must have created first.
 */
#include "wxMeasure.h"

#include "CProstredi.h"
#include "CommandSink.h"
#include "LengthUnit.h"
#include "DisplayScale.h"
#include "MessageText.h"
#include "PanelPlacement.h"
#include "PdfOutputFonts.h"
#include "PredvolbyData.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxInfo.h"
#include "wxWrapText.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace
{
constexpr int DialogId = 7726;
constexpr int InfoId = 7729;
constexpr int GenerateId = 7730;
constexpr int CalculateId = 7731;
constexpr int WidthId = 7732;
constexpr int HeightId = 7733;
constexpr int DistanceId = 7734;
constexpr int StandardId = 7727;
constexpr int AdvancedId = 7728;
// Each of these four bases is followed by seven more ids, one for each letter A to H, so field F1
// is 7735 + 5 = 7740 and its label 7750. The ranges must not overlap, as the loops below find the
// controls by base plus index.
constexpr int FrontFirstId = 7735;
constexpr int BackFirstId = 7755;
constexpr int FrontLabelFirstId = 7745;
constexpr int BackLabelFirstId = 7765;
constexpr const char* PlacementName = "measure";

wxString T(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// 50 and 5 millimetres in the unit.
double Millimetres(double value, int unit)
{
    // Unit 0 is treated as unit 1, the unit in which value is given.
    return ConvertUnit(value, 1, unit == 0 ? 1 : unit);
}
} // namespace

// The button entry takes every id, so Cancel also ends in OnButton instead of the default
// handling, and so does the close box, for which wxDialog sends a Cancel click.
wxBEGIN_EVENT_TABLE(wxMeasure, wxDialog)
    EVT_BUTTON(wxID_ANY, wxMeasure::OnButton)
    EVT_UPDATE_UI(GenerateId, wxMeasure::OnUpdateButtons)
    EVT_UPDATE_UI(CalculateId, wxMeasure::OnUpdateButtons)
    EVT_RADIOBUTTON(wxID_ANY, wxMeasure::OnModeChanged)
wxEND_EVENT_TABLE()

wxMeasure::wxMeasure(wxWindow* parent, const wxString& title, CProstredi* controller, ExportSetting* callerSetting,
                     int unit, int widthUnit, const double size[2])
    : wxDialog(parent, DialogId, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxS("dialog")),
      callerSetting(callerSetting), setting(*callerSetting), unit(unit), widthUnit(widthUnit),
      sheetSize{size ? size[0] : 0.0, size ? size[1] : 0.0}, oneCm(OneCentimetre(unit)),
      halfMm(HalfMillimetre(unit)), prostredi(controller)
{
    // Set before the controls are built, because they take their font from the dialog.
    wxFont font = GetFont();
    font.SetPointSize(FontSize.load());
    SetFont(font);

    BuildControls();

    // The text stored by the last successful calculation. Only the starting distance is taken from
    // it; width and height come from the caller, or are 0 when no size was given.
    const wxString remembered = prostredi ? prostredi->GetSettings()->GetMExport() : wxString();
    auto* width = static_cast<SpinText*>(FindWindow(WidthId));
    auto* height = static_cast<SpinText*>(FindWindow(HeightId));
    auto* distance = static_cast<SpinText*>(FindWindow(DistanceId));
    width->SetMin(Millimetres(50, unit), true);
    height->SetMin(Millimetres(50, unit), true);
    distance->SetMin(Millimetres(5, unit), true);
    width->SetValue(sheetSize[0], true);
    height->SetValue(sheetSize[1], true);
    distance->SetValue(StartingDistance(remembered, unit), true);

    // SetValue on a radio button sends no event, so UpdateMode is called by hand below.
    standardButton->SetValue(!setting.CorAdvanced);
    advancedButton->SetValue(setting.CorAdvanced);
    SetGenerateStage();
    UpdateMode();
    // Comes last because placing uses the window's size, which UpdateMode has only just fitted to
    // the visible fields.
    PlaceOnOpening();
}

// The child windows still exist here, since the base class destroys them later, so they can be
// found by id. The two loops cover exactly the controls that BuildControls registers; a newly
// registered control has to be added here too.
wxMeasure::~wxMeasure()
{
    for (int i = 0; i < 8; ++i)
        for (int first : {FrontLabelFirstId, BackLabelFirstId})
            if (wxWindow* label = FindWindow(first + i))
                UnregisterWindow(label);
    for (int id : {GenerateId, CalculateId, StandardId, AdvancedId})
        if (wxWindow* window = FindWindow(id))
            UnregisterWindow(window);
}

void wxMeasure::BuildControls()
{
    const int fieldWidth = GetHiDpiScaled(60);
    // Four decimals of a centimetre are a thousandth of a millimetre, the same step that three
    // decimals give in millimetres. The measured values below use three decimals in every unit.
    const int sizeDecimals = unit == UnitCentimetre || unit == 3 ? 4 : 3;
    // Controls are created in reading order because the creation order is also the order in which
    // Tab visits them.
    auto number = [&](int id, int decimals) {
        auto* field = new SpinText(this, id, unit, decimals, fieldWidth, true, true);
        field->SetFont(GetFont());
        return field;
    };
    auto label = [&](const wxString& text, int id = wxID_ANY) { return new wxStaticText(this, id, text); };
    const int centred = wxALIGN_CENTER_VERTICAL;

    auto* grid = new wxGridBagSizer(8, 8);

    infoPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    // Gives the panel a width that does not depend on the text; UpdateMode later wraps the text to
    // the width the panel really gets.
    infoPanel->SetMinSize(wxSize(GetHiDpiScaled(200), -1));
    auto* infoSizer = new wxBoxSizer(wxVERTICAL);
    info = new wxWrapText(infoPanel, InfoId, wxString(), true);
    infoSizer->Add(info, 0, wxEXPAND);
    infoPanel->SetSizer(infoSizer);
    grid->Add(infoPanel, wxGBPosition(0, 0), wxGBSpan(1, 5), wxEXPAND | centred);

    grid->Add(label(T("MEASURE/WIDTH")), wxGBPosition(1, 0), wxDefaultSpan, centred);
    grid->Add(number(WidthId, sizeDecimals), wxGBPosition(1, 1), wxDefaultSpan, centred);
    grid->Add(label(T("MEASURE/HEIGHT")), wxGBPosition(1, 2), wxDefaultSpan, centred);
    grid->Add(number(HeightId, sizeDecimals), wxGBPosition(1, 3), wxDefaultSpan, centred);
    auto* generate = new wxButton(this, GenerateId, T("MEASURE/GENERATE"));
    RegisterWindow(generate);
    grid->Add(generate, wxGBPosition(1, 4), wxDefaultSpan, wxEXPAND | wxTOP | wxBOTTOM | wxLEFT, 8);

    grid->Add(label(T("MEASURE/DISTANCE")), wxGBPosition(2, 0), wxGBSpan(1, 3), centred);
    grid->Add(number(DistanceId, sizeDecimals), wxGBPosition(2, 3), wxDefaultSpan, centred);

    auto* typeRow = new wxGridBagSizer(8, 8);
    typeRow->Add(label(T("MEASURE/TYPE")), wxGBPosition(0, 0), wxDefaultSpan, centred);
    // wxRB_GROUP starts a new group and the next radio button joins it, so no other radio button
    // may be created between the two.
    standardButton = new wxRadioButton(this, StandardId, T("MEASURE/STANDARD"), wxDefaultPosition, wxDefaultSize,
                                       wxRB_GROUP);
    advancedButton = new wxRadioButton(this, AdvancedId, T("MEASURE/ADVANCED"));
    RegisterWindow(standardButton);
    RegisterWindow(advancedButton);
    typeRow->Add(standardButton, wxGBPosition(0, 1), wxDefaultSpan, centred);
    typeRow->Add(advancedButton, wxGBPosition(0, 2), wxDefaultSpan, centred);
    grid->Add(typeRow, wxGBPosition(3, 0), wxGBSpan(1, 6));

    grid->Add(new wxStaticLine(this), wxGBPosition(4, 0), wxGBSpan(1, 6), wxEXPAND | wxRIGHT, 8);
    grid->Add(label(T("EXPORTOPTIONS/FRONT")), wxGBPosition(5, 0), wxGBSpan(1, 4), centred);

    // Rows 0 and 1 hold the front values, row 2 the heading of the back and rows 3 and 4 the back
    // values. The heading of the front stands in the outer grid instead.
    auto* values = new wxGridBagSizer(5, 2);
    const char* const letters = "ABCDEFGH";
    for (int side = 0; side < 2; ++side)
    {
        const int firstRow = side == 0 ? 0 : 3;
        for (int i = 0; i < 8; ++i)
        {
            const wxString name = wxString(letters[i]) + (side == 0 ? wxS("1") : wxS("2"));
            auto* text = label(name, (side == 0 ? FrontLabelFirstId : BackLabelFirstId) + i);
            RegisterWindow(text);
            // Four letters to a row, each taking a label column and a field column. F2, for
            // example, has side 1 and i = 5: row 3 + 1 = 4, label in column 2, field in column 3.
            const int row = firstRow + i / 4;
            const int column = (i % 4) * 2;
            values->Add(text, wxGBPosition(row, column), wxDefaultSpan, centred | (column > 0 ? wxLEFT : 0), 3);
            values->Add(number((side == 0 ? FrontFirstId : BackFirstId) + i, 3), wxGBPosition(row, column + 1),
                        wxDefaultSpan, centred);
        }
    }
    values->Add(label(T("EXPORTOPTIONS/BACK")), wxGBPosition(2, 0), wxGBSpan(1, 6), centred);
    grid->Add(values, wxGBPosition(6, 0), wxGBSpan(1, 4));

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* calculate = new wxButton(this, CalculateId, T("MEASURE/CALCULATE"));
    RegisterWindow(calculate);
    buttons->Add(calculate, 0, wxEXPAND | wxBOTTOM | wxLEFT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, T("CANCEL")), 0, wxEXPAND | wxTOP | wxBOTTOM | wxLEFT, 8);
    grid->Add(buttons, wxGBPosition(6, 4));

    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(grid, 1, wxALL, 8);
    SetSizer(outer);
}

// Takes only the position from the stored rectangle. The size stays as laid out, because it
// depends on the chosen mode, the font and the texts. Without a controller or a stored placement
// the dialog is centred.
void wxMeasure::PlaceOnOpening()
{
    wxRect stored;
    int more = 0;
    if (prostredi &&
        prostredi->panelplacements.GetPanelPlacement(wxString::FromUTF8(PlacementName), &stored, &more, nullptr))
    {
        wxRect rect(stored.GetPosition(), GetSize());
        MoveWindowOntoScreen(this, rect);
    }
    else
        CentreOnScreen();
}

void wxMeasure::StorePlacement()
{
    if (prostredi)
        prostredi->panelplacements.SetPanelPlacement(wxString::FromUTF8(PlacementName), GetRect(), 3, 0, 0, false, 0,
                                                      -1, wxSize(0, 0));
}

// False when the field is absent, is no SpinText or holds no valid number; value is then left as
// it was, so callers must test the result or preset the variable.
bool wxMeasure::FieldValue(int id, double* value) const
{
    auto* field = dynamic_cast<SpinText*>(FindWindow(id));
    if (!field || !field->IsValid())
        return false;
    *value = field->GetValue();
    return true;
}

bool wxMeasure::SizesValid() const
{
    double value = 0;
    return FieldValue(DistanceId, &value) && FieldValue(WidthId, &value) && FieldValue(HeightId, &value);
}

// text is shown as it is, while titleKey is a key that is looked up here. The result is the button
// pressed, to be compared with the Info constants.
int wxMeasure::Ask(int buttons, const wxString& text, const wxString& titleKey)
{
    wxInfo box(this, NeverRememberedMessageId, false, buttons, text, GetTextForKey(titleKey), wxString());
    return box.ShowModal();
}

// Fits the dialog to the chosen mode: A to C stay visible in both, D to H only in the advanced
// one. The order matters. The info text is emptied so that its old lines do not affect the first
// layout, that layout gives the panel its width, and only then can the text be wrapped to it and
// the window be sized to the result.
void wxMeasure::UpdateMode()
{
    Freeze();
    info->SetText(wxString());
    const bool advanced = advancedButton->GetValue();
    // Index 3 is the letter D. Hidden fields take no room in the sizer but keep their values.
    for (int i = 3; i < 8; ++i)
        for (int first : {FrontFirstId, FrontLabelFirstId, BackFirstId, BackLabelFirstId})
            if (wxWindow* window = FindWindow(first + i))
                window->Show(advanced);
    Layout();
    info->SetText(FormatMsgStr2(T("MEASURE/INFO"), T("MEASURE/GENERATE"), T("MEASURE/CALCULATE")));
    info->WrapTo(infoPanel->GetClientSize().x);
    Layout();
    SetClientSize(GetSizer()->GetMinSize());
    Layout();
    Thaw();
    Refresh();
}

// The state at opening: the measured values cannot be typed before a sheet was requested.
// OnUpdateButtons decides on the Calculate button from then on, by the field values.
void wxMeasure::SetGenerateStage()
{
    for (int i = 0; i < 8; ++i)
        for (int first : {FrontFirstId, BackFirstId})
            FindWindow(first + i)->Enable(false);
    FindWindow(CalculateId)->Enable(false);
}

// Locks sizes, distance and mode, because Calculate reads them again and they must match the sheet
// that was generated. Nothing in the dialog unlocks them; another size needs the dialog to be
// opened anew. All sixteen value fields are enabled, including those hidden in the standard mode.
void wxMeasure::SetMeasureStage()
{
    for (int i = 0; i < 8; ++i)
        for (int first : {FrontFirstId, BackFirstId})
            FindWindow(first + i)->Enable(true);
    for (int id : {WidthId, HeightId, DistanceId, StandardId, AdvancedId})
        FindWindow(id)->Enable(false);
}

void wxMeasure::OnModeChanged(wxCommandEvent& event)
{
    if (event.GetId() != StandardId && event.GetId() != AdvancedId)
        return;
    // Changes only the dialog's own copy; the caller's options get the mode together with the
    // results.
    setting.CorAdvanced = event.GetId() == AdvancedId;
    UpdateMode();
}

// Both buttons need valid sizes; Calculate also needs the front values of the mode, three or
// eight. Missing back values do not disable it, because Calculate then offers to go on with the
// front alone.
void wxMeasure::OnUpdateButtons(wxUpdateUIEvent& event)
{
    bool enable = SizesValid();
    if (enable && event.GetId() == CalculateId)
    {
        const int count = setting.CorAdvanced ? 8 : 3;
        double value = 0;
        for (int i = 0; i < count && enable; ++i)
            enable = FieldValue(FrontFirstId + i, &value);
    }
    event.Enable(enable);
}

void wxMeasure::OnButton(wxCommandEvent& event)
{
    // Cancel and success both leave through here, so the window position is remembered either way.
    auto finish = [this](int code) {
        StorePlacement();
        // A scripted run drives the buttons without a modal loop.
        SetReturnCode(code);
        if (IsModal())
            EndModal(code);
    };
    switch (event.GetId())
    {
    case wxID_CANCEL:
        finish(wxID_CANCEL);
        break;
    case GenerateId:
        GenerateSheet();
        break;
    case CalculateId:
        // When the calculation is refused or broken off, the dialog stays open with its values for
        // another try.
        if (Calculate())
        {
            double width = 0, height = 0, distance = 0;
            FieldValue(WidthId, &width);
            FieldValue(HeightId, &height);
            FieldValue(DistanceId, &distance);
            if (prostredi)
            {
                // The settings are changed under the preferences lock, which is released before
                // finish runs. The text written here gives the starting distance the next time the
                // dialog opens; Cancel leaves it alone.
                std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
                prostredi->GetSettings()->MExport = FormatRemembered(width, height, distance, unit);
            }
            finish(wxID_OK);
        }
        break;
    default:
        break;
    }
}

void wxMeasure::GenerateSheet()
{
    MeasureSheetRequest request;
    // Reads the fields anew and returns without a message when one is invalid, leaving the dialog
    // in its first stage.
    if (!FieldValue(DistanceId, &request.distance) || !FieldValue(WidthId, &request.width) ||
        !FieldValue(HeightId, &request.height))
        return;
    request.advanced = setting.CorAdvanced;
    request.unit = unit;
    request.widthUnit = widthUnit;
    request.setting = setting;
    // One file in the user's data folder, replaced at each generation.
    request.outputPath = (prostredi ? prostredi->GetUserDataPath() : wxString()) + wxS("Measure.pdf");
    request.fontName = GetDefaultFontName(InteractiveRequestor);
    QueueSheet(request);
    // The measuring stage begins as soon as the request has been handed over.
    SetMeasureStage();
}

// Returns true only after the caller's options have been written; each earlier exit leaves both
// them and the dialog's copy as they were.
bool wxMeasure::Calculate()
{
    const int count = setting.CorAdvanced ? 8 : 3;
    // Zeroed at full length, so in the standard mode the entries D to H are 0.
    double front[8] = {};
    double back[8] = {};
    for (int i = 0; i < count; ++i)
        if (!FieldValue(FrontFirstId + i, &front[i]))
            return false;
    bool frontOnly = false;
    // The first missing back value brings up the question, which is therefore asked at most once.
    // With A2 and B2 filled in but C2 empty, Yes drops both typed values and uses the front values
    // for the whole back.
    for (int i = 0; i < count; ++i)
        if (!FieldValue(BackFirstId + i, &back[i]))
        {
            if (Ask(InfoYes | InfoCancel, T("MEASURE/ONLYFRONT"), wxS("MSG/QUERY")) != InfoYes)
                return false;
            frontOnly = true;
            break;
        }
    if (frontOnly)
        std::copy(front, front + 8, back);
    double D = 0, W = 0, H = 0;
    if (!FieldValue(DistanceId, &D) || !FieldValue(WidthId, &W) || !FieldValue(HeightId, &H))
        return false;

    const MeasureCorrection frontResult = setting.CorAdvanced
                                              ? ComputeAdvancedCorrection(front, W, H, D, unit)
                                              : ComputeStandardCorrection(front, W, H, D, unit);
    const MeasureCorrection backResult = setting.CorAdvanced ? ComputeAdvancedCorrection(back, W, H, D, unit)
                                                             : ComputeStandardCorrection(back, W, H, D, unit);

    // Equal measurements can leave a division by zero; an infinite or
    // undefined correction would spoil every later export with these
    // options, so it is refused and the values are to be checked.
    for (int side = 0; side < 2; ++side)
    {
        const MeasureCorrection& r = side == 0 ? frontResult : backResult;
        bool finite = true;
        for (double value : {r.shiftX, r.shiftY, r.rotation, r.scaleX, r.scaleY, r.skewX, r.skewY})
            finite = finite && std::isfinite(value);
        if (finite)
            continue;
        // Names the fields to check, such as "A1 - C1" in the standard mode or "A2 - H2" for the
        // back in the advanced one. Digit 2 appears only when the back has measurements of its
        // own.
        const bool backValues = side == 1 && !frontOnly;
        const wxString digit = backValues ? wxS("2") : wxS("1");
        const wxString range = wxS("A") + digit + wxS(" - ") + (count == 8 ? wxS("H") : wxS("C")) + digit;
        Ask(InfoOk, FormatMsgStr(T("MEASURE/NORESULT"), range), wxS("MSG/WARNING"));
        return false;
    }

    // Reached only when both sides gave finite results. The back corrections are filled in even
    // for a front-only measurement, where they equal those of the front, and CorValidBack records
    // the difference. The whole copy then replaces the caller's options, so that object must
    // outlive the dialog.
    ExportSetting& s = setting;
    s.CorValidBack = !frontOnly;
    s.CorSheetWidth = W;
    s.CorSheetHeight = H;
    s.SyncRotations();
    s.CorShiftXFront = frontResult.shiftX;
    s.CorShiftYFront = frontResult.shiftY;
    s.CorRotFront = frontResult.rotation;
    s.CorScaleXFront = frontResult.scaleX;
    s.CorScaleYFront = frontResult.scaleY;
    s.CorSkewXFront = frontResult.skewX;
    s.CorSkewYFront = frontResult.skewY;
    s.CorShiftXBack = backResult.shiftX;
    s.CorShiftYBack = backResult.shiftY;
    s.CorRotBack = backResult.rotation;
    s.CorScaleXBack = backResult.scaleX;
    s.CorScaleYBack = backResult.scaleY;
    s.CorSkewXBack = backResult.skewX;
    s.CorSkewYBack = backResult.skewY;
    *callerSetting = s;
    return true;
}
