/*
 * Lets the user enter a width and height or pick them from a preset list, in one panel class with
 * two forms: the sheet form adds orientation buttons, the plate form adds distances and check
 * boxes. A user's change goes from the field through preset matching and orientation to a panel
 * command event, which is handled before the call returns. The controller answers by pushing sizes
 * through SetSheetSize or SetPlateSize, and the imposition reads the rest through the getters.
 * While both sheet sides are being typed, pairEditPending and refreshTimer hold back values that
 * would overwrite the typing. CreateControls must run before the other methods, as the constructor
 * makes no controls.
 */
#include "wxArch.h"

#include "BackupArchive.h"
#include "CProstredi.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "KitEvents.h"
#include "KitHost.h"
#include "LayoutPictures.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PaletteData.h"
#include "SharedFileNames.h"
#include "SizePresets.h"
#include "SpinText.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxComboSave.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxZarovnani.h"

#include <cmath>
#include <memory>

#include <wx/cshelp.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/gbsizer.h>
#include <wx/stattext.h>

namespace
{
constexpr int SheetPanelId = 7352;
constexpr int PlatePanelId = 7383;
constexpr int PlateCommandId = 7378;
constexpr int SheetComboId = 7368;
constexpr int PortraitId = 7370;
constexpr int LandscapeId = 7371;
constexpr int AutoOrientationId = 7463;
constexpr int SheetEditId = 7413;
constexpr int PlateEditId = 7379;
constexpr int WidthId = 7374;
constexpr int HeightId = 7375;
constexpr int PlateWidthId = 7376;
constexpr int PlateHeightId = 7377;
constexpr int ManualSheetCommand = 6536;
constexpr int RefreshTimerId = 6000;

wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

void TipAndHelp(wxWindow* window, const wxString& text)
{
    window->SetToolTip(text);
    // No help provider may be installed, in which case the window gets just its tooltip.
    if (wxHelpProvider* provider = wxHelpProvider::Get())
        provider->AddHelp(window, text);
}

bool Equal(double a, double b, int unit) { return IsEqualInUnit(a, b, unit); }
} // namespace

// Where the panel asks for the focused window. It can be replaced, and IsFocused accepts an empty
// function as "nothing has the focus".
std::function<wxWindow*()> wxArch::focusSource = [] { return wxWindow::FindFocus(); };
// The editor behind the edit button, empty until someone assigns it. It gets the panel, whether
// plate presets are meant, and the selected index by reference, and answers whether the presets
// were saved.
std::function<bool(wxArch&, bool, int&)> wxArch::presetEditor;

// The numbers are the ids from the constants above. Sheet and plate sizes share widthField and
// heightField but not their ids, so the same edit reaches OnSizeChanged in one form and
// OnPlateValueChanged in the other.
wxBEGIN_EVENT_TABLE(wxArch, wxPanel)
    EVT_COMBOBOX(7368, wxArch::OnComboSelected)
    EVT_COMBOBOX(7378, wxArch::OnComboSelected)
    EVT_TOGGLEBUTTON(7370, wxArch::OnPortrait)
    EVT_TOGGLEBUTTON(7371, wxArch::OnLandscape)
    EVT_TOGGLEBUTTON(7463, wxArch::OnAutoOrientation)
    EVT_BUTTON(7372, wxArch::OnSavePreset)
    EVT_BUTTON(7380, wxArch::OnSavePreset)
    EVT_BUTTON(7373, wxArch::OnDeletePreset)
    EVT_BUTTON(7381, wxArch::OnDeletePreset)
    EVT_BUTTON(7413, wxArch::OnEditPresets)
    EVT_BUTTON(7379, wxArch::OnEditPresets)
    EVT_COMMAND(7374, wxEVT_SPINTEXT_CHANGED, wxArch::OnSizeChanged)
    EVT_COMMAND(7375, wxEVT_SPINTEXT_CHANGED, wxArch::OnSizeChanged)
    EVT_COMMAND(7374, wxEVT_SPINTEXT_LEFT, wxArch::OnSizeEditUnchanged)
    EVT_COMMAND(7375, wxEVT_SPINTEXT_LEFT, wxArch::OnSizeEditUnchanged)
    EVT_COMMAND(7376, wxEVT_SPINTEXT_CHANGED, wxArch::OnPlateValueChanged)
    EVT_COMMAND(7377, wxEVT_SPINTEXT_CHANGED, wxArch::OnPlateValueChanged)
    EVT_COMMAND(6780, wxEVT_SPINTEXT_CHANGED, wxArch::OnPlateValueChanged)
    EVT_COMMAND(6781, wxEVT_SPINTEXT_CHANGED, wxArch::OnPlateValueChanged)
    EVT_CHECKBOX(6561, wxArch::OnPlateValueChanged)
    EVT_COMMAND(wxID_ANY, wxEVT_SPINTEXT_SPIN, wxArch::OnSpinPressed)
    EVT_TIMER(6000, wxArch::OnTimer)
wxEND_EVENT_TABLE()

wxArch::wxArch(wxWindow* parent, int id, CProstredi* controller, bool sheetMode)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      sheetMode(sheetMode), controller(controller), refreshTimer(this, RefreshTimerId)
{
    // Registers the panel while it is still empty; the destructor takes it out again.
    RegisterWindow(this);
}

wxArch::~wxArch()
{
    // The timer reports to this object, so it is stopped before the members go.
    refreshTimer.Stop();
    UnregisterWindow(this);
}

// ---- building ----

void wxArch::CreateControls()
{
    // Has to come first: the buttons below load their pictures by name.
    RegisterLayoutPictures();
    // The document's unit from the start: until SetUnit runs, code 0 would
    // cap the sizes as if they were millimetres.
    if (controller)
        unit = controller->GetUnits();
    // The two forms keep separate preset lists, and this group name tells LoadPresets and
    // SavePresets which one is theirs.
    configGroup = sheetMode ? SheetPresetsGroup : PlatePresetsGroup;
    mainSizer = new wxBoxSizer(wxVERTICAL);
    wxWindow* messageParent = controller && controller->GetMainWindow() ? controller->GetMainWindow() : this;
    // The fields need a real unit, so code 0 is shown as millimetres. AddPreset makes the same
    // choice when it reads a preset's text.
    const int fieldUnit = unit != 0 ? unit : UnitMillimetre;
    auto makeField = [&](int id, bool notify) {
        auto* field = new SpinText(this, id, fieldUnit, 3, GetHiDpiScaled(60), true, true);
        field->SetMin(0, true);
        // The width and height fields ask for activity notices; the two plate distance fields are
        // made with false.
        field->notifyActivity = notify;
        return field;
    };
    // The buttons sit in the combo's row, so the combo is their parent.
    auto bitmapButton = [&](int id) {
        const wxRBitmap picture("IDB_EDITPAGE");
        auto* button = new wxVBitmapButton(presetCombo, id, picture, wxDefaultPosition, picture.GetSize(), wxBORDER_NONE,
                                           false, true);
        button->SetBitmapPressed(wxRBitmap("IDB_EDITPAGED"));
        return button;
    };
    if (sheetMode)
    {
        presetCombo = new wxComboSave(this, SheetComboId, messageParent, false, false, true);
        presetCombo->commitOnTab = true;
        mainSizer->Add(presetCombo, 0, wxEXPAND);
        // All three toggles take their size from this one picture, so they line up in the combo's
        // row.
        const wxRBitmap sample("IDB_PORTRAIT");
        auto toggle = [&](int id, const char* name, const char* pressed) {
            auto* button = new wxVBitmapToggleButton(presetCombo, id, wxRBitmap(name), wxDefaultPosition, sample.GetSize(),
                                                     0, true);
            button->SetBitmapPressed(wxRBitmap(pressed));
            return button;
        };
        portraitToggle = toggle(PortraitId, "IDB_PORTRAIT", "IDB_PORTRAITD");
        landscapeToggle = toggle(LandscapeId, "IDB_LANDSCAPE", "IDB_LANDSCAPED");
        autoToggle = toggle(AutoOrientationId, "IDB_AUTOORIENT", "IDB_AUTOORIENTD");
        autoToggle->SetBitmapDisabled(wxRBitmap("IDB_AUTOORIENTDIS"));
        // Records which picture each toggle was created with. SetTogglePicture skips the work when
        // the name is unchanged, so these must match the pictures given above.
        portraitPicture = "IDB_PORTRAIT";
        landscapePicture = "IDB_LANDSCAPE";
        autoPicture = "IDB_AUTOORIENT";
        editButton = bitmapButton(SheetEditId);
        const int border = GetHiDpiScaled(2);
        presetCombo->AddControl(portraitToggle, 0, border);
        presetCombo->AddControl(landscapeToggle, 1, border);
        presetCombo->AddControl(autoToggle, 2, border);
        presetCombo->AddControl(editButton, 4, border);
        mainSizer->AddSpacer(GetHiDpiScaled(5));
        auto* grid = new wxFlexGridSizer(2, 2, GetHiDpiScaled(4), GetHiDpiScaled(2));
        grid->SetFlexibleDirection(wxBOTH);
        grid->AddGrowableCol(1);
        widthField = makeField(WidthId, true);
        heightField = makeField(HeightId, true);
        grid->Add(new wxStaticText(this, wxID_ANY, T("SHEET/WIDTH")), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(widthField, 0, wxEXPAND);
        grid->Add(new wxStaticText(this, wxID_ANY, T("SHEET/HEIGHT")), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(heightField, 0, wxEXPAND);
        mainSizer->Add(grid, 0, wxEXPAND);
        auto* info = new wxFlexGridSizer(2, 0, GetHiDpiScaled(2));
        minSizeCaption = new wxStaticText(this, wxID_ANY, T("SHEET/MINSIZE"));
        minSizeValue = new wxStaticText(this, wxID_ANY, wxString());
        trimCaption = new wxStaticText(this, wxID_ANY, T("SHEET/TRIMSIZE"));
        trimValue = new wxStaticText(this, wxID_ANY, wxString());
        // The four labels share one tip, so it appears wherever the pointer rests in the size
        // information.
        for (wxStaticText* label : {minSizeCaption, minSizeValue, trimCaption, trimValue})
        {
            label->SetForegroundColour(wxColour(50, 50, 50));
            TipAndHelp(label, T("SHEET/MINSIZETIP"));
            info->Add(label);
        }
        mainSizer->Add(info, 0, wxTOP, GetHiDpiScaled(1));
        mainSizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND);
        alignment = new wxZarovnani(this, 6657, T("SHEET/ALIGN"), GetHiDpiScaled(3), true);
        mainSizer->Add(alignment, 0, wxEXPAND);
        // Adds space below the alignment grid by changing its sizer item in place. If the grid is
        // not found among the direct items, the border is left out.
        if (wxSizerItem* item = alignment->GetSizer()->GetItem(alignment->GetGrid()))
        {
            item->SetFlag(item->GetFlag() | wxBOTTOM);
            item->SetBorder(ScaleForFont(4, 0.8f));
        }
        auto* enableAlign = new wxVCheckBox(alignment, 6563, T("SHEET/ENABLEALIGN"), wxDefaultPosition,
                                            wxDefaultSize, 0, true);
        TipAndHelp(enableAlign, T("SHEET/ENABLEALIGNTIP"));
        alignment->AddBelowTitle(enableAlign);
        enableAlign->Show();
        // The check box sits inside the alignment control and not directly in the content panel,
        // so it is reported there separately. A parent of another type is passed over.
        if (auto* content = dynamic_cast<wxTPanel*>(GetParent()))
            content->TrackItem(enableAlign, false, false, 6, 0x40000000);
        widthField->ApplyToolTip(T("SHEET/WIDTHTIP"));
        heightField->ApplyToolTip(T("SHEET/HEIGHTTIP"));
        TipAndHelp(editButton, T("SHEET/EDITTIP"));
        TipAndHelp(portraitToggle, T("SHEET/PORTRAITTIP"));
        TipAndHelp(landscapeToggle, T("SHEET/LANDSCAPETIP"));
        TipAndHelp(autoToggle, T("SHEET/AUTOTIP"));
        presetCombo->SetTipAndHelp(T("SHEET/SIZESTIP"));
    }
    else
    {
        plateSheetCheck = new wxVCheckBox(this, 6538, T("PLATE/SHEET"), wxDefaultPosition, wxDefaultSize, 0, true);
        TipAndHelp(plateSheetCheck, T("PLATE/SHEETTIP"));
        mainSizer->Add(plateSheetCheck);
        presetCombo = new wxComboSave(this, PlateCommandId, messageParent, false, true, true);
        presetCombo->commitOnTab = true;
        mainSizer->Add(presetCombo, 0, wxEXPAND | wxTOP, GetHiDpiScaled(4));
        editButton = bitmapButton(PlateEditId);
        presetCombo->AddControl(editButton, 1, GetHiDpiScaled(2));
        auto* grid = new wxGridBagSizer(GetHiDpiScaled(4), GetHiDpiScaled(2));
        widthField = makeField(PlateWidthId, true);
        heightField = makeField(PlateHeightId, true);
        plateDistYField = makeField(6781, false);
        plateDistXField = makeField(6780, false);
        // One table drives the four rows, with the Y distance above the X distance. A null tip
        // means that the row gets none in the loop; width and height receive theirs further down.
        const struct
        {
            const char* label;
            SpinText* field;
            const char* tip;
        } rows[] = {{"SHEET/WIDTH", widthField, nullptr},
                    {"SHEET/HEIGHT", heightField, nullptr},
                    {"PLATE/PLATEYDIST", plateDistYField, "PLATE/PLATEYDISTTIP"},
                    {"PLATE/PLATEXDIST", plateDistXField, "PLATE/PLATEXDISTTIP"}};
        int row = 0;
        for (const auto& entry : rows)
        {
            auto* label = new wxStaticText(this, wxID_ANY, T(entry.label));
            grid->Add(label, wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
            grid->Add(entry.field, wxGBPosition(row, 1), wxDefaultSpan, wxEXPAND);
            if (entry.tip)
            {
                entry.field->ApplyToolTip(T(entry.tip));
                TipAndHelp(label, T(entry.tip));
            }
            ++row;
        }
        grid->AddGrowableCol(1);
        mainSizer->Add(grid, 0, wxEXPAND | wxTOP, GetHiDpiScaled(4));
        xBackCheck = new wxVCheckBox(this, 6561, T("PLATE/PLATEXBACK"), wxDefaultPosition, wxDefaultSize, 0, true);
        TipAndHelp(xBackCheck, T("PLATE/PLATEXBACKTIP"));
        mainSizer->Add(xBackCheck, 0, wxTOP, GetHiDpiScaled(4));
        perfectorCheck = new wxVCheckBox(this, 6562, T("PLATE/PERFECTOR"), wxDefaultPosition, wxDefaultSize, 0, true);
        TipAndHelp(perfectorCheck, T("PLATE/PERFECTORTIP"));
        mainSizer->Add(perfectorCheck, 0, wxTOP, GetHiDpiScaled(4));
        widthField->ApplyToolTip(T("PLATE/WIDTHTIP"));
        heightField->ApplyToolTip(T("PLATE/HEIGHTTIP"));
        TipAndHelp(editButton, T("PLATE/EDITTIP"));
        presetCombo->SetTipAndHelp(T("PLATE/SIZESTIP"));
    }
    // The preset editor belongs to the tool windows; until it is there the
    // edit button cannot open it.
    editButton->Enable(static_cast<bool>(presetEditor));
    // Needs the fields and the combo to exist, and has to come before LoadPresets so that the
    // fields have their limits by the time values arrive.
    SetUnit(unit);
    SetSizer(mainSizer);
    // A new user starts with the sizes shipped beside the language files.
    if (controller && !controller->GetProgramPath().empty())
        InstallDefaultSizePresets(wxFileName(controller->GetProgramPath(), SharedFileNames::Get().pageSizes).GetFullPath(),
                                  controller->GetUserDataPath());
    // Comes after the default sizes have been installed, so a first start already finds a list to
    // load.
    LoadPresets();
    // Bound to the panel's own id, so the update events of its children do not each run the preset
    // comparison.
    Bind(wxEVT_UPDATE_UI, &wxArch::OnUpdateUI, this, GetId());
}

// ---- small helpers ----

double wxArch::SizeCap(int u)
{
    // The limits are one length in different units: 14400 points are 200 inches, and that is 508
    // centimetres or 5080 millimetres.
    switch (u)
    {
    case 0:
    case UnitPoint:
        return 14400;
    case UnitCentimetre:
        return 508;
    case UnitInchShort:
    case UnitInch:
        return 200;
    case UnitPointB:
        // This point code divides the millimetre limit by the program's own point length instead
        // of using the round 14400.
        return 5080 / PointInMillimetres;
    default:
        return 5080;
    }
}

double wxArch::CapSize(double value, int u)
{
    // Code 0 converts as millimetres.
    const double points = ConvertUnit(value, u == 0 ? UnitMillimetre : u, UnitPoint);
    // The comparison is made in points, but the result stays in the caller's unit: 250 inches are
    // 18000 points, over the limit, so 200 comes back. Values within the limit return unchanged,
    // without a trip through the conversion.
    return points > 14400 ? SizeCap(u) : value;
}

// Gives 0 while there is no combo yet, so loops over the presets simply do nothing.
unsigned wxArch::PresetCount() const
{
    return presetCombo && presetCombo->GetCombo() ? presetCombo->GetCombo()->EntryCount() : 0;
}

// Null for an index past the end and for an entry that carries no size data, so callers have to
// test the result. The object stays with the combo.
DataComboSize* wxArch::PresetAt(unsigned index) const
{
    return index < PresetCount() ? dynamic_cast<DataComboSize*>(presetCombo->GetClientObject(static_cast<int>(index)))
                                 : nullptr;
}

// For values set by the program, not by the user. Clearing editEnded keeps a later event from
// taking this write for a finished edit, and a null field is accepted because the sheet form has
// no distance fields.
void wxArch::ShowField(SpinText* field, double value, bool valid)
{
    if (!field)
        return;
    field->SetValue(value, valid);
    field->editEnded = false;
    field->ClearNoValueText();
}

// The focus lies on the text control inside the SpinText, so that is what gets compared, not the
// field itself.
bool wxArch::IsFocused(SpinText* field) const
{
    wxWindow* focused = focusSource ? focusSource() : nullptr;
    return field && focused && focused == static_cast<wxWindow*>(field->GetTextCtrl());
}

// Sends the command and waits for the answer, which the handler writes through event.result. That
// pointer leads to a local object, so the event must be processed here and cannot be queued.
void wxArch::SendPanelCommand(int id, bool* result)
{
    // The answer starts as true, so a command that nobody handles, or whose handler leaves the
    // result alone, counts as a change.
    DataBool answer(true);
    wxMarkCommandEvent event(id);
    event.SetEventType(wxEVT_PANEL_COMMAND);
    event.SetEventObject(this);
    event.result = &answer;
    GetEventHandler()->ProcessEvent(event);
    if (result)
        *result = answer.value;
}

// The plate form has no use for the answer, so it is dropped.
void wxArch::SendPlateCommand() { SendPanelCommand(PlateCommandId, nullptr); }

// Loads and sets a picture just when the name differs from the one shown, which spares repainting
// during frequent updates.
void wxArch::SetTogglePicture(wxVBitmapToggleButton* toggle, wxString& shown, const wxString& name)
{
    if (!toggle || shown == name)
        return;
    toggle->SetBitmapLabel(wxRBitmap(name));
    shown = name;
}

// ---- orientation ----

bool wxArch::ApplyOrientation(bool notify)
{
    if (!sheetMode)
        return false;
    const bool valid = widthField->IsValid() && heightField->IsValid();
    if (valid)
    {
        const double w = widthField->GetValue();
        const double h = heightField->GetValue();
        // Exchanges the sides when they contradict the wanted orientation: 297 x 210 with portrait
        // set becomes 210 x 297. Equal sides meet neither condition and stay.
        if ((portrait && w > h) || (!portrait && h > w))
        {
            widthField->SetValue(h, true);
            heightField->SetValue(w, true);
        }
    }
    UpdateOrientationButtons();
    // A false result means that no change was reported, be it that nobody was asked, a field was
    // invalid or the handler said no. OrientationChosen and OnAutoOrientation then refresh the
    // views themselves.
    if (!notify || !valid)
        return false;
    bool changed = true;
    SendPanelCommand(GetId(), &changed);
    return changed;
}

// Takes the orientation from the fields before applying it, so ApplyOrientation finds nothing to
// swap. A square says nothing about orientation and keeps the previous one.
bool wxArch::OrientationFromValues()
{
    if (widthField->IsValid() && heightField->IsValid() && widthField->GetValue() != heightField->GetValue())
        portrait = widthField->GetValue() <= heightField->GetValue();
    return ApplyOrientation(true);
}

void wxArch::UpdateOrientationButtons()
{
    if (!sheetMode)
        return;
    if (autoOrientation)
    {
        // In automatic mode neither orientation button is down. Instead the one that fits the
        // sides gets a hint picture: 210 x 297 marks portrait, while a square or an invalid field
        // marks neither.
        bool tall = false, wide = false;
        if (widthField->IsValid() && heightField->IsValid())
        {
            tall = widthField->GetValue() < heightField->GetValue();
            wide = heightField->GetValue() < widthField->GetValue();
        }
        SetPortraitHint(tall);
        SetLandscapeHint(wide);
        landscapeToggle->SetValue(false);
        portraitToggle->SetValue(false);
        autoToggle->SetValue(true);
    }
    else
    {
        // In manual mode the hints are cleared and exactly one of the two buttons is down.
        autoToggle->SetValue(false);
        SetPortraitHint(false);
        SetLandscapeHint(false);
        portraitToggle->SetValue(portrait);
        landscapeToggle->SetValue(!portrait);
    }
}

void wxArch::SetPortraitHint(bool on)
{
    if (portraitHint == on)
        return;
    portraitHint = on;
    SetTogglePicture(portraitToggle, portraitPicture, on ? "IDB_PORTRAITS" : "IDB_PORTRAIT");
}

void wxArch::SetLandscapeHint(bool on)
{
    if (landscapeHint == on)
        return;
    landscapeHint = on;
    SetTogglePicture(landscapeToggle, landscapePicture, on ? "IDB_LANDSCAPES" : "IDB_LANDSCAPE");
}

void wxArch::OrientationChosen(bool choosePortrait, int toggleId)
{
    // A click on the button that is already down has let it spring up, so it is pushed back and
    // nothing else happens. In automatic mode the same click is a real choice and goes on.
    if (portrait == choosePortrait && !autoOrientation)
    {
        (choosePortrait ? portraitToggle : landscapeToggle)->SetValue(true);
        if (choosePortrait)
            SetPortraitHint(false);
        else
            SetLandscapeHint(false);
        return;
    }
    autoOrientation = false;
    // A chosen orientation ends a pair edit. If it stayed pending, the next SetSheetSize could
    // keep the old text in the fields.
    pairEditPending = false;
    portrait = choosePortrait;
    Montaz* current = controller ? controller->GetCurrentMontaz() : nullptr;
    bool manual = false;
    if (current && current->GetCommandCheck(ManualSheetCommand, manual) && !manual)
    {
        // Choosing an orientation makes the sheet size manual. It runs
        // through the controller, so that the data-changed notice goes
        // out, but the choice stays one undo step.
        controller->DoImpositionCommand(ManualSheetCommand, 1, false, false);
    }
    // When the command reports no change, the new orientation still has to reach the layout, the
    // views and the undo list, so that is done here.
    if (!ApplyOrientation(true) && controller)
    {
        const wxString text = controller->GetUndoText(toggleId);
        controller->InvalidateLayout(false);
        controller->RefreshViews(true, true, false, false, true);
        controller->PushUndo(text, false);
    }
}

void wxArch::OnPortrait(wxCommandEvent&) { OrientationChosen(true, PortraitId); }

void wxArch::OnLandscape(wxCommandEvent&) { OrientationChosen(false, LandscapeId); }

void wxArch::OnAutoOrientation(wxCommandEvent&)
{
    // Automatic mode is left by choosing an orientation, not by a second click. The toggle has
    // already flipped itself, so it is pushed down again.
    if (autoOrientation)
    {
        autoToggle->SetValue(true);
        return;
    }
    // Set before ApplyOrientation, which redraws the three buttons from this flag.
    autoOrientation = true;
    pairEditPending = false;
    if (!ApplyOrientation(true) && controller)
    {
        const wxString text = controller->GetUndoText(AutoOrientationId);
        controller->InvalidateLayout(false);
        controller->RefreshViews(true, true, false, false, true);
        controller->PushUndo(text, false);
    }
}

// ---- edits ----

void wxArch::RematchAfterEdit()
{
    // byName works both ways: going in it permits a match by name alone, coming out it tells that
    // this was the one found. Such a preset has other values than the fields, so it is marked
    // modified, as is the case with no match.
    bool byName = true;
    const unsigned index = SelectMatchingPreset(false, presetName, byName);
    presetCombo->MarkModified(index < PresetCount() ? byName : true);
}

// Handles a changed sheet side. The preset match runs first, while the margins and rotation of the
// former preset still count. They are reset afterwards, because they do not belong to a size
// entered by hand.
void wxArch::OnSizeChanged(wxCommandEvent& event)
{
    refreshTimer.Stop();
    RematchAfterEdit();
    nonPrintRotation = 2;
    takeNonPrintable = false;
    for (double& margin : nonPrintMargins)
        margin = 0;
    SpinText* field = event.GetId() == WidthId || event.GetId() == PlateWidthId ? widthField : heightField;
    SpinText* other = field == widthField ? heightField : widthField;
    if (field->editEnded)
    {
        field->editEnded = false;
        // When the user finishes one side and goes straight to the other, a second value is to be
        // expected. SetSheetSize uses this to leave a half-entered pair alone.
        pairEditPending = IsFocused(other);
    }
    // Typing gets a wait of 5000 ms before the views catch up. After a spin the 2000 ms set by
    // OnSpinPressed stay in force.
    if (!lastChangeBySpin)
        refreshDelay = 5000;
    // The orientation follows the typed values, so the ApplyOrientation below does not swap them
    // under the user's hands.
    if (widthField->IsValid() && heightField->IsValid() && widthField->GetValue() != heightField->GetValue())
        portrait = widthField->GetValue() <= heightField->GetValue();
    ApplyOrientation(true);
}

// A field was left without a change. In manual mode this just ends the pair edit; in automatic
// mode it may also be the moment for a refresh that was held back.
void wxArch::OnSizeEditUnchanged(wxCommandEvent& event)
{
    refreshTimer.Stop();
    pairEditPending = false;
    lastChangeBySpin = false;
    if (!autoOrientation)
        return;
    refreshDelay = 5000;
    SpinText* field = event.GetId() == WidthId ? widthField : heightField;
    SpinText* other = field == widthField ? heightField : widthField;
    if (field->editEnded)
    {
        field->editEnded = false;
        pairEditPending = IsFocused(other);
    }
    // With the focus in the other size field the user is still at the pair, so the refresh waits.
    // Otherwise the views are brought up to date at once.
    if (!pairEditPending && controller)
        controller->RefreshViews(true, false, false, false, true);
}

// Spinning tends to come in bursts, so it counts as an edit in progress: the running timer stops
// and the next wait is the shorter one. lastChangeBySpin tells OnSizeChanged to keep that wait.
void wxArch::OnSpinPressed(wxCommandEvent&)
{
    pairEditPending = true;
    lastChangeBySpin = true;
    refreshDelay = 2000;
    refreshTimer.Stop();
}

// Fires once the wait started by SetSheetSize is over. If the text of the focused field differs
// from the remembered one, the user is still typing and the refresh is skipped; with the focus in
// neither field it goes ahead.
void wxArch::OnTimer(wxTimerEvent&)
{
    const bool widthFocused = IsFocused(widthField);
    const bool heightFocused = !widthFocused && IsFocused(heightField);
    const bool unchanged = (widthFocused && widthField->GetText() == rememberedText) ||
                           (heightFocused && heightField->GetText() == rememberedText) ||
                           (!widthFocused && !heightFocused);
    if (unchanged && controller)
        controller->RefreshViews(true, false, false, false, true);
}

void wxArch::OnPlateValueChanged(wxCommandEvent&)
{
    // The match comes before the command, so the preset name is already settled when the handler
    // reads the panel through GetPlateValues.
    RematchAfterEdit();
    takeNonPrintable = xBackCheck && xBackCheck->GetValue();
    SendPlateCommand();
}

// ---- pushed by the controller ----

void wxArch::SetUnit(int newUnit)
{
    // Stored first, since comparisons, caps and new presets all use this member.
    unit = newUnit;
    // The other inch and point codes show as their first codes.
    const int shown = newUnit == UnitInch ? UnitInchShort : newUnit == UnitPointB ? UnitPoint : newUnit;
    // Either field may be null when the panel has no controls yet, and is then skipped.
    for (SpinText* field : {widthField, heightField})
    {
        if (!field)
            continue;
        if (shown >= UnitMillimetre && shown <= UnitPoint && shown != UnitInch)
            field->SetLengthUnit(shown, false);
        field->SetMax(SizeCap(newUnit));
    }
    // The presets are converted along with the fields, because matching compares their numbers
    // directly in the current unit.
    for (unsigned i = 0; i < PresetCount(); ++i)
        if (DataComboSize* preset = PresetAt(i))
            preset->ConvertTo(newUnit);
}

// Stores the mode and changes the toggle's picture. Which of the three buttons is down is settled
// separately, by UpdateOrientationButtons.
void wxArch::SetAutoOrientation(bool on, bool enable)
{
    autoOrientation = on;
    if (!autoToggle)
        return;
    autoToggle->Enable(enable);
    SetTogglePicture(autoToggle, autoPicture, on ? "IDB_AUTOORIENTD" : "IDB_AUTOORIENT");
}

// Receives the size in force from the controller. It writes it to the fields unless they already
// show it or the user is busy typing it, then picks the matching preset and updates the
// orientation.
void wxArch::SetSheetSize(double width, double height, const wxString& name)
{
    refreshTimer.Stop();
    width = CapSize(width, unit);
    height = CapSize(height, unit);
    const bool valid = widthField->IsValid() && heightField->IsValid();
    const bool same = valid && Equal(widthField->GetValue(), width, unit) && Equal(heightField->GetValue(), height, unit);
    // The same two sides in exchanged order. This occurs in automatic mode: the user types 300 x
    // 200 and 200 x 300 comes back.
    const bool swapped = valid && Equal(widthField->GetValue(), height, unit) &&
                         Equal(heightField->GetValue(), width, unit);
    if (!same && swapped && pairEditPending && autoOrientation)
    {
        // The user is typing the pair: the fields keep what was typed and
        // the views catch up once the typing has stopped.
        if (IsFocused(widthField))
            rememberedText = widthField->GetText();
        else if (IsFocused(heightField))
            rememberedText = heightField->GetText();
        // Starts the wait after which OnTimer compares the text with what was just remembered.
        refreshTimer.StartOnce(refreshDelay);
    }
    else if (!same)
    {
        ShowField(widthField, width, true);
        ShowField(heightField, height, true);
    }
    // The pending state is good for one push from the controller; the next one writes the fields
    // again unless a new edit has begun.
    pairEditPending = false;
    presetName = name;
    bool manual = true;
    Montaz* current = controller ? controller->GetCurrentMontaz() : nullptr;
    // A match by name alone is allowed when there is no Montaz, when it has no state for the
    // command, or when the size is manual. With an automatic size, equal names would prove nothing
    // about the values.
    bool byName = !current || !current->GetCommandCheck(ManualSheetCommand, manual) || manual;
    const unsigned index = SelectMatchingPreset(false, name, byName);
    if (index >= PresetCount())
        presetCombo->ClearValue();
    else
        presetCombo->MarkModified(byName);
    // Equal sides are left out of this test, so a square does not turn a portrait choice into
    // landscape.
    if (widthField->IsValid() && heightField->IsValid() && widthField->GetValue() != heightField->GetValue())
        portrait = widthField->GetValue() < heightField->GetValue();
    UpdateOrientationButtons();
}

bool wxArch::SetSizeInfo(const wxString& minSizeText, const wxString& trimText)
{
    pairEditPending = false;
    // The labels are written just when their text differs, so repeated calls cause no needless
    // repainting.
    if (minSizeValue && minSizeValue->GetLabel() != minSizeText)
        minSizeValue->SetLabel(minSizeText);
    if (trimValue && trimValue->GetLabel() != trimText)
        trimValue->SetLabel(trimText);
    auto* content = dynamic_cast<wxTPanel*>(GetParent());
    // The answer is that of the content panel's layout, or false when the parent is not such a
    // panel.
    return content && content->UpdateLayout(false);
}

void wxArch::SetPlateSize(const double size[2], const double margins[4], bool xBack, const wxString& name)
{
    const double w = CapSize(size[0], unit);
    const double h = CapSize(size[1], unit);
    for (int i = 0; i < 4; ++i)
        nonPrintMargins[i] = margins[i];
    takeNonPrintable = xBack;
    if (xBackCheck && xBackCheck->GetValue() != xBack)
        xBackCheck->SetValue(xBack);
    // A size of zero or less is written as not valid, so the field does not offer it as a real
    // value.
    ShowField(widthField, w, w > 0);
    ShowField(heightField, h, h > 0);
    presetName = name;
    bool byName = true;
    const unsigned index = SelectMatchingPreset(false, name, byName);
    // If a preset was found by its name alone, the shown values differ from it and it is marked
    // modified. With no match at all the combo is emptied.
    if (index < PresetCount())
        presetCombo->MarkModified(byName);
    else
        presetCombo->ClearValue();
}

// ---- read by the imposition ----

double* wxArch::GetSheetPresetAttributes(double margins[4], int& rotation, int& landscape, bool& takeNonPrint) const
{
    // Fills the caller's array and returns the same pointer, so no new memory is handed out.
    for (int i = 0; i < 4; ++i)
        margins[i] = nonPrintMargins[i];
    rotation = nonPrintRotation;
    landscape = presetLandscape;
    takeNonPrint = takeNonPrintable;
    return margins;
}

wxString wxArch::GetPresetName() const { return presetCombo ? presetCombo->GetPresetName() : wxString(); }

// Overwrites the caller's values with those of the panel and reports whether at least one was
// different. The caller must therefore pass in the values now in force, not empty ones.
bool wxArch::GetPlateValues(double size[2], double margins[4], double& distX, double& distY, bool& xBack,
                            wxString& name, bool& plateSheet) const
{
    bool changed = false;
    auto take = [&changed](double& target, double value) {
        if (target != value)
            changed = true;
        target = value;
    };
    // A negative field value is not taken over; the caller's own value stays and does not count as
    // a change.
    if (widthField->GetValue() >= 0)
        take(size[0], widthField->GetValue());
    if (heightField->GetValue() >= 0)
        take(size[1], heightField->GetValue());
    for (int i = 0; i < 4; ++i)
        take(margins[i], nonPrintMargins[i]);
    // The distance fields exist in the plate form only, so without them a distance of 0 is taken.
    take(distX, plateDistXField ? plateDistXField->GetValue() : 0);
    take(distY, plateDistYField ? plateDistYField->GetValue() : 0);
    const bool back = xBackCheck && xBackCheck->GetValue();
    changed |= xBack != back;
    xBack = back;
    const wxString shownName = GetPresetName();
    changed |= name != shownName;
    name = shownName;
    const bool asSheet = plateSheetCheck && plateSheetCheck->GetValue();
    changed |= plateSheet != asSheet;
    plateSheet = asSheet;
    return changed;
}

int wxArch::FindPresetAbove(const double size[2]) const
{
    int best = -1;
    const DataComboSize* bestPreset = nullptr;
    for (unsigned i = 0; i < PresetCount(); ++i)
    {
        const DataComboSize* p = PresetAt(i);
        // Both sides must be truly larger: a preset that equals the wanted size in one side does
        // not qualify, nor does a turned one.
        if (!p || !(p->width > size[0] && p->height > size[1]))
            continue;
        // A later preset wins if it is no larger on either side and smaller on at least one. For
        // 500 x 700 the list 600 x 900, 700 x 800, 550 x 800 starts with the first, passes over
        // the second as wider, and ends with the third. The result is -1 if none is larger.
        const bool smaller = bestPreset && p->width <= bestPreset->width && p->height <= bestPreset->height &&
                             !(p->width == bestPreset->width && p->height == bestPreset->height);
        if (best == -1 || smaller)
        {
            best = static_cast<int>(i);
            bestPreset = p;
        }
    }
    return best;
}

void wxArch::GetPresetValues(int index, double size[2], double margins[4], double& distX, double& distY,
                             bool& xBack, wxString& name) const
{
    // With no such preset the caller's values all stay as they were, so they can hold defaults.
    if (index < 0)
        return;
    const DataComboSize* p = PresetAt(static_cast<unsigned>(index));
    if (!p)
        return;
    if (p->width >= 0)
        size[0] = p->width;
    if (p->height >= 0)
        size[1] = p->height;
    for (int i = 0; i < 4; ++i)
        margins[i] = p->margins[i];
    distX = p->plateDistX;
    distY = p->plateDistY;
    // The stored option counts as the back setting just when there is an X distance for it to act
    // on.
    xBack = p->plateDistX != 0 ? p->option : false;
    name = presetCombo->GetString(index);
}

// ---- presets ----

void wxArch::ClearCombo()
{
    presetCombo->GetCombo()->Clear();
    presetCombo->ClearValue();
}

void wxArch::AddPreset(const wxString& name, const wxString& text)
{
    // The unique_ptr frees the object if it turns out damaged; release hands it over once the
    // combo takes it.
    auto preset = std::make_unique<DataComboSize>(text, unit != 0 ? unit : UnitMillimetre);
    // A damaged preset is left out, as a damaged entry of any list is.
    if (!preset->damaged)
        presetCombo->Append(name, preset.release());
}

void wxArch::LoadPresets()
{
    refreshTimer.Stop();
    pairEditPending = false;
    std::vector<std::pair<wxString, wxString>> entries;
    const wxString folder = controller ? controller->GetUserDataPath() : wxString();
    // If the list cannot be loaded, the entries already in the combo stay.
    if (!LoadSizePresetList(configGroup, folder, entries))
        return;
    ClearCombo();
    for (const auto& entry : entries)
        AddPreset(entry.first, entry.second);
    // Brings the fields into the current orientation without sending a command, since loading a
    // list is no change by the user.
    ApplyOrientation(false);
}

void wxArch::SavePresets()
{
    pairEditPending = false;
    const wxString folder = controller ? controller->GetUserDataPath() : wxString();
    // Writes the complete list in the order of the combo, so saving, changing and deleting a
    // preset all use this one method.
    std::vector<std::pair<wxString, wxString>> entries;
    for (unsigned i = 0; i < PresetCount(); ++i)
        if (const DataComboSize* p = PresetAt(i))
            entries.emplace_back(presetCombo->GetString(static_cast<int>(i)), FormatSizePreset(*p));
    SaveSizePresetList(configGroup, folder, entries);
}

bool wxArch::MatchesPreset(unsigned index, bool withAttributes, bool sameOrientation, bool sameName) const
{
    const DataComboSize* p = PresetAt(index);
    if (!p || !widthField->IsValid() || !heightField->IsValid())
        return false;
    const double w = widthField->GetValue();
    const double h = heightField->GetValue();
    bool size = Equal(p->width, w, unit) && Equal(p->height, h, unit);
    // Accepts the preset when it is turned by a quarter as well: 210 x 297 then matches fields
    // that hold 297 x 210.
    if (!sameOrientation)
        size = size || (Equal(p->width, h, unit) && Equal(p->height, w, unit));
    if (!size)
        return false;
    if (withAttributes)
    {
        for (int i = 0; i < 4; ++i)
            if (!Equal(p->margins[i], nonPrintMargins[i], unit))
                return false;
        // The sheet form compares the rotation, the option and whether the preset itself lies
        // across, taken from its own sides. The plate form compares the two distances instead.
        const bool attributes =
            sheetMode ? p->rotation == nonPrintRotation && p->option == takeNonPrintable &&
                            presetLandscape == (p->width > p->height ? 1 : 0)
                      : Equal(p->plateDistX, plateDistXField->GetValue(), unit) &&
                            Equal(p->plateDistY, plateDistYField->GetValue(), unit);
        if (!attributes)
            return false;
    }
    // The toolkit's list reads an entry's text by walking to it: the name is
    // compared last, only for a preset whose values match.
    return !sameName || presetCombo->GetString(static_cast<int>(index)) == presetName;
}

// Tries the presets from the strictest to the loosest test, so an exact match wins even if a
// looser one stands earlier in the list. The first hit becomes the selection, and its values are
// applied to the fields as well if apply is set. The result is PresetCount() when nothing fits.
unsigned wxArch::SelectMatchingPreset(bool apply, const wxString& name, bool& byName)
{
    const bool nameAllowed = byName;
    byName = false;
    const unsigned count = PresetCount();
    auto found = [&](unsigned i) {
        SelectPreset(i);
        if (apply)
            ApplySelectedPreset();
        return i;
    };
    // First all values together with the remembered name. This decides between presets that have
    // the same values under different names.
    for (unsigned i = 0; i < count; ++i)
        if (MatchesPreset(i, true, true, true))
            return found(i);
    for (unsigned i = 0; i < count; ++i)
        if (MatchesPreset(i, true, true, false))
            return found(i);
    // A sheet may be turned and may lose its margins to an edit, so it gets two more rounds:
    // turned, then by size alone. A plate has to match in its original position.
    if (sheetMode)
    {
        for (unsigned i = 0; i < count; ++i)
            if (MatchesPreset(i, true, false, false))
                return found(i);
        for (unsigned i = 0; i < count; ++i)
            if (MatchesPreset(i, false, false, false))
                return found(i);
    }
    // The last resort, where the values no longer agree. byName is set so that the caller can show
    // the preset as modified.
    if (!name.empty() && nameAllowed)
    {
        const int index = presetCombo->FindString(name);
        if (index >= 0)
        {
            byName = true;
            return found(static_cast<unsigned>(index));
        }
    }
    return count;
}

void wxArch::SelectPreset(unsigned index)
{
    if (index < PresetCount())
        presetCombo->SetSelection(static_cast<int>(index));
    // Reads the name back from the combo, so presetName agrees with what is shown even if the
    // index was out of range.
    presetName = presetCombo->GetPresetName();
}

void wxArch::ApplySelectedPreset()
{
    const int selection = presetCombo->GetCombo()->GetSelection();
    const DataComboSize* p = selection >= 0 ? PresetAt(static_cast<unsigned>(selection)) : nullptr;
    if (!p)
        return;
    double w = p->width;
    double h = p->height;
    // Taken from the preset's own sides, before they are swapped below. MatchesPreset relies on
    // this to recognise the preset later in either orientation.
    presetLandscape = h < w ? 1 : 0;
    // A preset follows the orientation in use: 210 x 297 chosen in landscape fills the fields with
    // 297 x 210. The plate form takes the sides as they are stored.
    if (sheetMode && (w < h) != portrait)
        std::swap(w, h);
    w = CapSize(w, unit);
    h = CapSize(h, unit);
    ShowField(widthField, w, true);
    ShowField(heightField, h, true);
    for (int i = 0; i < 4; ++i)
        nonPrintMargins[i] = p->margins[i];
    nonPrintRotation = p->rotation;
    takeNonPrintable = p->option;
    presetName = presetCombo->GetString(selection);
    if (!sheetMode)
    {
        ShowField(plateDistXField, p->plateDistX, true);
        ShowField(plateDistYField, p->plateDistY, true);
        xBackCheck->SetValue(p->plateDistX != 0 ? p->option : false);
        // A plate has no orientation to settle, so its command is sent here and the method ends.
        SendPlateCommand();
        return;
    }
    // The fields now hold the final sides. This call updates the buttons and sends the sheet
    // command.
    OrientationFromValues();
}

void wxArch::OnComboSelected(wxCommandEvent& event)
{
    event.Skip();
    ApplySelectedPreset();
}

void wxArch::OnSavePreset(wxCommandEvent&)
{
    pairEditPending = false;
    if (!widthField->IsValid() || !heightField->IsValid())
        return;
    const wxString name = presetCombo->GetPresetName();
    int index = presetCombo->FindString(name);
    DataComboSize* p = index >= 0 ? PresetAt(static_cast<unsigned>(index)) : nullptr;
    // An unknown name adds a new entry, which then owns the object; a known one is overwritten in
    // place below.
    if (!p)
    {
        p = new DataComboSize(widthField->GetValue(), heightField->GetValue(), unit);
        presetCombo->Append(name, p);
        // The new entry is taken to be the last one, so the list has to keep the order in which
        // entries were appended.
        index = static_cast<int>(PresetCount()) - 1;
    }
    p->width = widthField->GetValue();
    p->height = heightField->GetValue();
    for (int i = 0; i < 4; ++i)
        p->margins[i] = nonPrintMargins[i];
    p->rotation = nonPrintRotation;
    p->option = takeNonPrintable;
    if (!sheetMode)
    {
        p->plateDistX = plateDistXField->GetValue();
        p->plateDistY = plateDistYField->GetValue();
        // The option has a meaning per form: the non-printable setting for a sheet, the back check
        // box for a plate. This line replaces the value set above.
        p->option = xBackCheck->GetValue();
    }
    SavePresets();
    SelectPreset(static_cast<unsigned>(index));
}

void wxArch::OnDeletePreset(wxCommandEvent&)
{
    pairEditPending = false;
    const int selection = presetCombo->GetCombo()->GetSelection();
    // With nothing selected no entry goes away, but the list is still written afterwards.
    if (selection != wxNOT_FOUND)
    {
        presetCombo->GetCombo()->Delete(static_cast<unsigned>(selection));
        presetCombo->ClearValue();
    }
    SavePresets();
}

void wxArch::OnEditPresets(wxCommandEvent& event)
{
    pairEditPending = false;
    if (!presetEditor)
        return;
    int index = presetCombo->GetCombo()->GetSelection();
    // With no selection, a preset that fits the values is looked for first and the name in the
    // combo is tried after that, so the editor can open at a useful entry. The index may still be
    // -1.
    if (index == wxNOT_FOUND)
    {
        bool byName = false;
        const unsigned found = SelectMatchingPreset(false, presetName, byName);
        index = found < PresetCount() ? static_cast<int>(found) : presetCombo->FindString(presetCombo->GetPresetName());
    }
    // The index goes by reference, so the editor can hand back the entry it ended with.
    const bool saved = presetEditor(*this, event.GetId() == PlateEditId, index);
    if (saved)
        TakeEditedPresets(index);
    // Whatever the editor ended with, every open palette shows the sizes
    // in force now.
    RefreshAllPanels();
}

void wxArch::TakeEditedPresets(int index)
{
    // Must be read before the combo is cleared, which also empties its name.
    const wxString oldName = presetCombo->GetPresetName();
    ClearCombo();
    LoadPresets();
    const int found = oldName.empty() ? -1 : presetCombo->FindString(oldName);
    // The former preset is gone or renamed, so one with the same values is looked for and applied.
    if (found == -1)
    {
        bool byName = false;
        SelectMatchingPreset(true, presetName, byName);
    }
    else
    {
        SelectPreset(static_cast<unsigned>(found));
        // The fields take the preset's values again just when it is the entry the editor ended
        // with. Another surviving preset is selected, but the fields stay untouched.
        if (found == index)
            ApplySelectedPreset();
    }
}

void wxArch::UpdateModifiedMark()
{
    const int selection = presetCombo->GetCombo()->GetSelection();
    const DataComboSize* p = selection >= 0 ? PresetAt(static_cast<unsigned>(selection)) : nullptr;
    if (!p)
        return;
    bool same = widthField->IsValid() && heightField->IsValid();
    if (same)
    {
        const double w = widthField->GetValue();
        const double h = heightField->GetValue();
        // A turned pair counts as unmodified, because picking a preset may itself have swapped the
        // sides.
        same = (Equal(p->width, w, unit) && Equal(p->height, h, unit)) ||
               (Equal(p->width, h, unit) && Equal(p->height, w, unit));
    }
    for (int i = 0; i < 4 && same; ++i)
        same = Equal(p->margins[i], nonPrintMargins[i], unit);
    same = same && p->rotation == nonPrintRotation;
    // Just the sheet form compares the option, since in the plate form it stands for the back
    // check box.
    if (sheetMode)
        same = same && p->option == takeNonPrintable;
    presetCombo->MarkModified(!same);
}

void wxArch::OnUpdateUI(wxUpdateUIEvent&)
{
    // While the plate is taken from the sheet, the mark is left as it is.
    if (!sheetMode && plateSheetCheck && plateSheetCheck->GetValue())
        return;
    UpdateModifiedMark();
}
