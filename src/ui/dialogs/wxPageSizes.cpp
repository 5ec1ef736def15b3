/*
 * Edits a named list of sheet, plate or position sizes in one dialog, whose mode decides which
 * fields exist and where the list is stored. Each row of the list box owns a DataComboSize record;
 * LoadList fills the rows and Update copies the selected record into the fields. OK runs Save,
 * which checks the entries and writes all rows back, and then hands the selected row to the
 * caller. Cancel ends the dialog without saving. Sheets and plates go through the size preset
 * lists, positions through the preferences, which are accessed under a lock.
 */
#include "wxPageSizes.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "KitEvents.h"
#include "KitHost.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "PanelPlacement.h"
#include "PosPreset.h"
#include "PredvolbyData.h"
#include "SizePresets.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxInfo.h"
#include "wxVHelpController.h"

#include <memory>
#include <mutex>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cshelp.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

wxDEFINE_EVENT(wxEVT_PRESET_NAME_COMMITTED, wxCommandEvent);

namespace
{
constexpr int DialogId = 7412;
constexpr const char* PlacementName = "pagesizedet";

wxString T(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// One source shared by all instances of the dialog, created empty on first use and replaced
// through SetPositionSource.
wxPageSizes::PositionSource& Source()
{
    static wxPageSizes::PositionSource source;
    return source;
}

// 0.1 mm in the unit.
double SmallestSide(int unit)
{
    // Serves as the lower limit of width and height, so neither can be entered as zero. Unknown
    // units get the millimetre value.
    switch (unit)
    {
    case 2:
        return 0.01;
    case 3:
    case 4:
        return 0.003937007874015749;
    case 5:
    case 6:
        return 0.28346456692913385;
    default:
        return 0.1;
    }
}
} // namespace

// The entries with wxID_ANY serve every control of their kind, so a new check box or number field
// reaches OnCheckBox or OnNumberChanged without a line of its own. Buttons are matched by id and
// need one each.
wxBEGIN_EVENT_TABLE(wxPageSizes, wxDialog)
    EVT_BUTTON(7415, wxPageSizes::OnDelete)
    EVT_BUTTON(7414, wxPageSizes::OnAdd)
    EVT_TOGGLEBUTTON(7532, wxPageSizes::OnEditToggle)
    EVT_LISTBOX(wxID_ANY, wxPageSizes::OnListSelect)
    EVT_LISTBOX_DCLICK(wxID_ANY, wxPageSizes::OnListDoubleClick)
    EVT_BUTTON(wxID_OK, wxPageSizes::OnOK)
    EVT_BUTTON(wxID_CANCEL, wxPageSizes::OnCancel)
    EVT_COMMAND(wxID_ANY, wxEVT_PRESET_NAME_COMMITTED, wxPageSizes::OnNameCommitted)
    EVT_COMMAND(wxID_ANY, wxEVT_SPINTEXT_CHANGED, wxPageSizes::OnNumberChanged)
    EVT_CHECKBOX(wxID_ANY, wxPageSizes::OnCheckBox)
    EVT_RADIOBUTTON(wxID_ANY, wxPageSizes::OnRadio)
    EVT_UPDATE_UI(wxID_ANY, wxPageSizes::OnUpdateUI)
    EVT_HELP(wxID_ANY, wxPageSizes::OnHelpRequest)
wxEND_EVENT_TABLE()

void wxPageSizes::SetPositionSource(PositionSource source)
{
    Source() = std::move(source);
}

const wxPageSizes::PositionSource& wxPageSizes::GetPositionSource()
{
    return Source();
}

// The selection pointer may be null; otherwise it gives the row to open with and receives the
// chosen row on OK. In position mode the group is set to the sheet group, but neither LoadList nor
// Save uses it there.
wxPageSizes::wxPageSizes(wxWindow* parent, const wxString& title, int unit, const wxString& userDataPath,
                         int* selection, int mode, CProstredi* controller, const wxPoint& at)
    : wxDialog(parent, DialogId, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      mode(mode), unit(unit), group(mode == PlateSizes ? PlatePresetsGroup : SheetPresetsGroup),
      userDataPath(userDataPath), selection(selection), controller(controller)
{
    // Set before the controls are created, because child windows take over the font of their
    // parent at creation.
    wxFont font = GetFont();
    font.SetPointSize(FontSize.load());
    SetFont(font);
    BuildControls(title);
    RegisterWindow(this);
    normalBackground = nameField->GetBackgroundColour();
    normalFieldBackground = widthField->GetTextBackground();

    LoadList();
    // Keeps a short list at least five text lines high. It has to happen before SetSizeHints,
    // which computes the window size from the minimum sizes.
    if (list->GetCount() < 5)
        list->SetMinSize(wxSize(-1, nameLabel->GetBestSize().y * 5));
    // Rows are counted in the sorted list. An index out of range, such as -1, leaves what LoadList
    // selected: the first row for sheets and plates, none for positions.
    if (selection && *selection >= 0 && *selection < static_cast<int>(list->GetCount()))
        SelectEntry(*selection);

    // Fits the window to its contents first, since the centring below needs the final size: a 300
    // by 200 window for the point (500, 400) starts at (350, 300).
    GetSizer()->SetSizeHints(this);
    wxRect rect(at - wxPoint(GetSize().x / 2, GetSize().y / 2), GetSize());
    MoveWindowOntoScreen(this, rect);
}

wxPageSizes::~wxPageSizes()
{
    // The child windows are destroyed later, by the base class. Without the unbinding, a focus
    // event during that time would call a handler of an object whose own part is already gone.
    if (nameField)
        nameField->Unbind(wxEVT_KILL_FOCUS, &wxPageSizes::OnNameKillFocus, this);
    if (refocusWindow)
        refocusWindow->Unbind(wxEVT_SET_FOCUS, &wxPageSizes::OnRefocusName, this);
    UnregisterWindow(this);
    // Stored here rather than in the button handlers, so it happens however the dialog was closed,
    // also after Cancel. Position mode stores no placement.
    if (mode != PositionSizes && controller)
        controller->panelplacements.SetPanelPlacement(wxString::FromUTF8(PlacementName), GetRect(), 3, 0, 0, false, 0,
                                                      -1, wxSize(0, 0));
}

// Creates the controls in tab order and leaves out those the mode has no use for. Code that
// touches such a control has to test the mode or the pointer first, as Update does.
void wxPageSizes::BuildControls(const wxString&)
{
    const char* const sumKeys[] = {"SHEETDET/SUM", "PLATEDET/SUM", "POSITIONSIZE/SUM"};
    const char* const nameKeys[] = {"SHEETDET/NAME", "PLATEDET/NAMEPLATE", "POSITIONSIZE/NAME"};
    const char* const widthTips[] = {"SHEET/WIDTHTIP", "PLATE/WIDTHTIP", "POSITIONSIZE/WIDTHTIP"};
    const char* const heightTips[] = {"SHEET/HEIGHTTIP", "PLATE/HEIGHTTIP", "POSITIONSIZE/HEIGHTTIP"};
    // Index into the key tables above, whose order is sheet, plate, position. A mode outside 0 to
    // 2 gets the sheet texts; the other tests in this method use the mode unchanged.
    const int m = mode < 0 || mode > 2 ? 0 : mode;
    const int fieldWidth = GetHiDpiScaled(60);
    auto number = [&](int id, double minimum, bool bounded) {
        auto* field = new SpinText(this, id, unit, 3, fieldWidth, true, true);
        if (bounded)
            field->SetMin(minimum, true);
        field->SetValue(0, false);
        return field;
    };
    const int centred = wxALIGN_CENTER_VERTICAL;

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, T(sumKeys[m])), 0, wxBOTTOM, 4);
    // The list sorts itself, so a new row may land anywhere. The record is attached as client
    // object and moves with its text, which keeps names and sizes together.
    list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_SORT);
    left->Add(list, 1, wxEXPAND);
    auto* okRow = new wxBoxSizer(wxHORIZONTAL);
    okRow->Add(new wxButton(this, wxID_OK, T("OK")), 0, wxRIGHT, 4);
    okRow->Add(new wxButton(this, wxID_CANCEL, T("CANCEL")));
    left->Add(okRow, 0, wxTOP, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    nameLabel = new wxStaticText(this, wxID_ANY, T(nameKeys[m]));
    right->Add(nameLabel);
    nameField = new wxVTextCtrl(this, 7521, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER, true);
    nameField->Bind(wxEVT_CHAR_HOOK, &wxPageSizes::OnNameChar, this);
    // The destructor unbinds with the same event, method and object; a change here needs the same
    // change there, or the handler stays connected.
    nameField->Bind(wxEVT_KILL_FOCUS, &wxPageSizes::OnNameKillFocus, this);
    right->Add(nameField, 0, wxEXPAND | wxBOTTOM, 8);

    auto* sizes = new wxFlexGridSizer(2, 4, 8);
    auto addRow = [&](const wxString& label, wxWindow* field) {
        sizes->Add(new wxStaticText(this, wxID_ANY, label), 0, centred);
        sizes->Add(field, 0, centred);
    };
    widthField = number(7522, SmallestSide(unit), true);
    widthField->SetToolTip(T(widthTips[m]));
    heightField = number(7523, SmallestSide(unit), true);
    heightField->SetToolTip(T(heightTips[m]));
    addRow(T("SHEETDET/WIDTH"), widthField);
    addRow(T("SHEETDET/HEIGHT"), heightField);
    if (mode == PlateSizes)
    {
        plateY = number(7525, 0, true);
        plateY->SetToolTip(T("PLATE/PLATEYDISTTIP"));
        // The only number field created without a lower limit here; the others start at 0 or at
        // the smallest side.
        plateX = number(7524, 0, false);
        plateX->SetToolTip(T("PLATE/PLATEXDISTTIP"));
        addRow(T("PLATE/PLATEYDIST"), plateY);
        addRow(T("PLATE/PLATEXDIST"), plateX);
        backBox = new wxCheckBox(this, 7382, T("PLATE/PLATEXBACK"));
        backBox->SetToolTip(T("PLATE/PLATEXBACKTIP"));
        sizes->AddSpacer(0);
        sizes->Add(backBox);
    }
    right->Add(sizes, 0, wxBOTTOM, 8);

    if (mode != PositionSizes)
    {
        // The sheet tip quotes the caption of the take box, using the same text key as the box
        // itself, so both stay alike in every language.
        const wxString tip = mode == SheetSizes
                                 ? FormatMsgStr(T("SHEETDET/NONPRINTTIP"), T("SHEETDET/NONPRINTTAKE"))
                                 : T("PLATEDET/NONPRINTTIP");
        auto* caption = new wxStaticText(this, wxID_ANY, T("SHEETDET/NONPRINT"));
        caption->SetToolTip(tip);
        right->Add(caption);
        // Four columns: the captions fill the first row and the fields the second, so field i
        // stands below caption i. The order left, right, top, bottom is also that of the record's
        // margins; index 2 is the top margin with id 7528.
        auto* marginGrid = new wxFlexGridSizer(4, 4, 4);
        const char* const labels[] = {"SHEETDET/LEFT", "SHEETDET/RIGHT", "SHEETDET/TOP", "SHEETDET/BOTTOM"};
        for (const char* key : labels)
        {
            auto* text = new wxStaticText(this, wxID_ANY, T(key));
            text->SetToolTip(tip);
            marginGrid->Add(text);
        }
        for (int i = 0; i < 4; ++i)
        {
            margins[i] = number(7526 + i, 0, true);
            margins[i]->SetToolTip(tip);
            marginGrid->Add(margins[i]);
        }
        right->Add(marginGrid, 0, wxBOTTOM, 8);
    }
    if (mode == SheetSizes)
    {
        rotationBox = new wxCheckBox(this, 7537, T("SHEETDET/NONPRINTROT"));
        rotationBox->SetToolTip(T("SHEETDET/NONPRINTROTTIP"));
        right->Add(rotationBox, 0, wxBOTTOM, 4);
        auto* radios = new wxBoxSizer(wxHORIZONTAL);
        // Carries wxRB_GROUP and so must be created before the left button, which joins the group
        // it opens. The sizer still shows the left button first.
        rightButton = new wxRadioButton(this, 7539, T("SHEETDET/NONPRINTROTRIGHT"), wxDefaultPosition,
                                        wxDefaultSize, wxRB_GROUP);
        leftButton = new wxRadioButton(this, 7538, T("SHEETDET/NONPRINTROTLEFT"));
        rightButton->SetToolTip(T("SHEETDET/NONPRINTROTTIP"));
        leftButton->SetToolTip(T("SHEETDET/NONPRINTROTTIP"));
        radios->Add(leftButton, 0, wxRIGHT, 8);
        radios->Add(rightButton);
        right->Add(radios, 0, wxBOTTOM, 4);
        takeBox = new wxCheckBox(this, 7540, T("SHEETDET/NONPRINTTAKE"));
        takeBox->SetToolTip(T("SHEETDET/NONPRINTTAKETIP"));
        right->Add(takeBox, 0, wxBOTTOM, 8);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    editButton = new wxToggleButton(this, 7532, T("SHEETDET/EDIT"));
    buttons->Add(editButton, 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, 7414, T("SHEETDET/ADD")), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, 7415, T("SHEETDET/DELETE")), 0, wxRIGHT, 8);
    if (mode != PositionSizes)
    {
        readOnlyBox = new wxCheckBox(this, 7541, T("SHEETDET/READONLY"));
        buttons->Add(readOnlyBox, 0, centred);
    }
    right->Add(buttons);

    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(left, 1, wxEXPAND | wxALL, 8);
    outer->Add(right, 0, wxALL, 8);
    SetSizer(outer);
}

// Returns null for wxNOT_FOUND, for an index past the end and for a row without such a record. The
// list keeps the ownership, so the pointer is good only as long as the row exists.
DataComboSize* wxPageSizes::RecordAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(list->GetCount()))
        return nullptr;
    return dynamic_cast<DataComboSize*>(list->GetClientObject(static_cast<unsigned>(index)));
}

void wxPageSizes::LoadList()
{
    if (mode == PositionSizes)
    {
        if (controller)
        {
            PredvolbyData& settings = *controller->GetSettings();
            // Position presets are taken in the document's unit, while the sheet and plate presets
            // below are read with the unit given to the dialog.
            const int documentUnit = controller->GetUnits();
            // The count is checked anew under the lock on each pass, so a list that shrinks in
            // between just ends the loop. The preset is copied out and the lock released before
            // the list box is touched.
            for (int i = 0;; ++i)
            {
                PosPreset preset;
                {
                    std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
                    if (i >= settings.GetPosPresetCount())
                        break;
                    preset = settings.GetPosPreset(i);
                }
                list->Append(preset.name, new DataComboSize(preset.width, preset.height, documentUnit));
            }
        }
    }
    else
    {
        std::vector<std::pair<wxString, wxString>> entries;
        LoadSizePresetList(group, userDataPath, entries);
        for (const auto& entry : entries)
        {
            // The pointer frees a damaged preset at the end of the pass; release hands a good one
            // to the list. A preset left out here is also not among the entries that Save passes
            // on later.
            auto preset = std::make_unique<DataComboSize>(entry.second, unit);
            // A damaged preset is left out, as a damaged entry of any list is.
            if (!preset->damaged)
                list->Append(entry.first, preset.release());
        }
    }
    if (list->IsEmpty())
        return;
    // Sheets and plates open with their first row selected. Positions open without a selection, so
    // Update shows zeros and an empty name.
    if (mode != PositionSizes)
    {
        list->SetSelection(0);
        remembered = 0;
    }
    Update();
}

// Selecting a row from code sends no list event, so the fields have to be refreshed here
// explicitly.
void wxPageSizes::SelectEntry(int index)
{
    list->SetSelection(index);
    remembered = index;
    Update();
}

// Copies in one direction only, from the selected record to the fields. Without a record it shows
// the zero record, passes false as the second argument of the number fields and empties the name.
void wxPageSizes::Update()
{
    const int index = list ? list->GetSelection() : wxNOT_FOUND;
    const DataComboSize* record = RecordAt(index);
    const DataComboSize none(0.0, 0.0, UnitMillimetre);
    const DataComboSize& r = record ? *record : none;
    const bool valid = record != nullptr;
    widthField->SetValue(r.width, valid);
    heightField->SetValue(r.height, valid);
    if (mode != PositionSizes)
        for (int i = 0; i < 4; ++i)
            margins[i]->SetValue(r.margins[i], valid);
    if (mode == PlateSizes)
    {
        plateX->SetValue(r.plateDistX, valid);
        plateY->SetValue(r.plateDistY, valid);
    }
    // ChangeValue sends no text event, unlike SetValue, so filling the field is not taken for
    // typing by the user.
    nameField->ChangeValue(valid ? list->GetString(static_cast<unsigned>(index)) : wxString());
    if (readOnlyBox)
        readOnlyBox->SetValue(r.readOnly);
    if (mode == SheetSizes)
    {
        // Bit 0 selects right over left, and bit 1 is inverted: set means the rotation box is off.
        // A rotation of 0 shows left with the box checked, 3 shows right with the box unchecked.
        leftButton->SetValue((r.rotation & 1) == 0);
        rightButton->SetValue((r.rotation & 1) != 0);
        rotationBox->SetValue((r.rotation & 2) == 0);
        takeBox->SetValue(r.option);
    }
    // The same record member backs the take box of a sheet and the back box of a plate; no mode
    // has both.
    if (backBox)
        backBox->SetValue(r.option);
}

// A field the current mode does not have is null and counts as holding no value.
bool wxPageSizes::HasValue(const SpinText* field) const
{
    return field && field->IsValid();
}

int wxPageSizes::Ask(int buttons, const char* textKey, const char* titleKey)
{
    wxInfo box(this, NeverRememberedMessageId, false, buttons, T(textKey), T(titleKey), wxString());
    return box.ShowModal();
}

// Does all its checks before the first write, so a false result leaves the stored list as it was.
bool wxPageSizes::Save()
{
    if (!ValidateEntry())
        return false;
    // One unnamed row blocks the whole save. OnOK looks for the same row afterwards in order to
    // select it.
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i).empty())
            return false;
    if (mode == PositionSizes)
    {
        // Without a controller there is nowhere to store positions; true still lets OK close the
        // dialog.
        if (!controller)
            return true;
        PredvolbyData& settings = *controller->GetSettings();
        {
            // The stored list is replaced, not merged: it is emptied and refilled from the rows,
            // so deleted rows disappear and the sorted order becomes the stored one.
            std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
            settings.ClearPosPresets();
        }
        for (unsigned i = 0; i < list->GetCount(); ++i)
        {
            const DataComboSize* r = RecordAt(static_cast<int>(i));
            std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
            settings.AddPosPreset(PosPreset(r->width, r->height, list->GetString(i)));
        }
        return true;
    }
    std::vector<std::pair<wxString, wxString>> entries;
    // Pairs each name with its record as text, the form LoadList takes apart again. Every row must
    // carry a record, as the rows added by LoadList do.
    for (unsigned i = 0; i < list->GetCount(); ++i)
        entries.emplace_back(list->GetString(i), FormatSizePreset(*RecordAt(static_cast<int>(i))));
    SaveSizePresetList(group, userDataPath, entries);
    return true;
}

void wxPageSizes::FinishWith(int code)
{
    // A scripted run drives the buttons without a modal loop.
    SetReturnCode(code);
    // EndModal is valid only while a modal loop runs. The return code is set before the test, so
    // it can be read in both cases.
    if (IsModal())
        EndModal(code);
}

// Closes only after a successful Save. Otherwise the dialog stays open and moves to the first row
// without a name, if there is one.
void wxPageSizes::OnOK(wxCommandEvent&)
{
    if (Save())
    {
        // May be wxNOT_FOUND, that is -1, when no row is selected; the constructor accepts the
        // same value as no selection.
        if (selection)
            *selection = list->GetSelection();
        FinishWith(wxID_OK);
        return;
    }
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i).empty())
        {
            SelectEntry(static_cast<int>(i));
            break;
        }
    // Runs again because the selection may have moved to the unnamed row. The result is not
    // needed, since the dialog stays open either way.
    ValidateEntry();
}

// Leaves the caller's selection unchanged and writes no list; only the window placement is still
// stored by the destructor.
void wxPageSizes::OnCancel(wxCommandEvent&)
{
    FinishWith(wxID_CANCEL);
}

// Does nothing when there is no host or the host has no help controller.
void wxPageSizes::OnHelpRequest(wxHelpEvent&)
{
    KitHost* host = GetKitHost();
    if (wxVHelpController* help = host ? host->GetHelpController() : nullptr)
        help->DisplayContents();
}
