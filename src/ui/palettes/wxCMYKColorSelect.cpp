/*
 * Lets the operator pick a process or spot colour on a private copy, which reaches the caller's
 * colour only through OnOk. The constructor normalises that copy, builds the controls and loads
 * them; afterwards the change handlers carry values between the fields and the copy. Enabled
 * states and the swatch follow from the radio buttons, the check boxes and the list selection,
 * recomputed in OnUpdateUI. SaveSpotDefinition writes straight into the shared colour list and
 * then refills the choice, which selects the edited colour again by name. The free functions at
 * the end run the dialog on a document's job colours and register it for the mark commands.
 */
#include "wxCMYKColorSelect.h"

#include "BarcodeOptions.h"
#include "Barvy.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "CustomMarkCommands.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "KitEvents.h"
#include "KitHost.h"
#include "LengthUnit.h"
#include "ModalRunner.h"
#include "PaletteFontSize.h"
#include "PanelPlacement.h"
#include "PointerSource.h"
#include "SpinText.h"
#include "TextTable.h"
#include "wxInfo.h"
#include "wxVHelpController.h"
#include "wxYRadioButton.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
// The numbers carry meaning by their order. The four percentage fields are created as IdC + i, so
// 7596 to 7599 must stay contiguous, and the update range in the event table runs from IdNewSpot
// (7587) to IdSwatch (7603), so a control outside it would get no state from OnUpdateUI.
enum : int
{
    IdChoice = 7589,
    IdName = 7590,
    IdDensity = 7591,
    IdSpotLabel = 7592,
    IdDensityLabel = 7593,
    IdUseCmyk = 7594,
    IdUseSpot = 7595,
    IdC = 7596,
    IdK = 7599,
    IdNameLabel = 7600,
    IdNote = 7601,
    IdSave = 7602,
    IdSwatch = 7603,
    IdNewSpot = 7587,
    IdModifySpot = 7588,
};
// The help page of the dialog.
constexpr int HelpTopic = 23;

wxString Text(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

// Case is ignored here, so "cyan" is refused as well as "Cyan"; FindExact below does distinguish
// case.
bool IsReservedName(const wxString& name)
{
    for (const char* reserved : {"Cyan", "Magenta", "Yellow", "Black", "All"})
        if (name.IsSameAs(wxString::FromUTF8(reserved), false))
            return true;
    return false;
}

// The first entry of exactly that name, -1 when none.
int FindExact(const Barvy& colours, const wxString& name)
{
    for (size_t i = 0; i < colours.GetCount(); ++i)
        if (colours.Item(static_cast<int>(i)).name == name)
            return static_cast<int>(i);
    return -1;
}
} // namespace

// The percentage and density fields are missing from this table because their change event is
// bound in the constructor.
wxBEGIN_EVENT_TABLE(wxCMYKColorSelect, wxDialog)
    EVT_BUTTON(wxID_CANCEL, wxCMYKColorSelect::OnCancel)
    EVT_BUTTON(wxID_OK, wxCMYKColorSelect::OnOk)
    EVT_BUTTON(IdSave, wxCMYKColorSelect::OnSave)
    EVT_CHECKBOX(IdNewSpot, wxCMYKColorSelect::OnNewSpot)
    EVT_CHECKBOX(IdModifySpot, wxCMYKColorSelect::OnModifySpot)
    EVT_UPDATE_UI_RANGE(IdNewSpot, IdSwatch, wxCMYKColorSelect::OnUpdateUI)
    EVT_CHOICE(IdChoice, wxCMYKColorSelect::OnSpotChosen)
    EVT_RADIOBUTTON(IdUseCmyk, wxCMYKColorSelect::OnModeChange)
    EVT_RADIOBUTTON(IdUseSpot, wxCMYKColorSelect::OnModeChange)
    EVT_CHAR_HOOK(wxCMYKColorSelect::OnCharHook)
    EVT_HELP(wxID_ANY, wxCMYKColorSelect::OnHelp)
wxEND_EVENT_TABLE()

wxCMYKColorSelect::wxCMYKColorSelect(wxWindow* parent, const wxString& title, Barva* colour, Barvy* colours,
                                     const wxPoint& position)
    : wxDialog(parent, wxID_ANY, title, position, wxDefaultSize, wxCAPTION, wxS("dialog")),
      edited(*colour), target(colour), colours(colours)
{
    // The font is set before Build so that the child controls are created with it and Fit measures
    // the final text sizes.
    wxFont font = GetFont();
    font.SetPointSize(GetPaletteFontSize());
    SetFont(font);

    // A colour with some definition keeps its components and only has its flags put in order. The
    // other branch is reached only by a colour marked none that has neither CMYK nor RGB values.
    if (edited.cmykDefined || edited.rgbDefined || !edited.none)
    {
        edited.defined = true;
        edited.none = false;
        edited.UpdateScreenColour();
    }
    else
    {
        // No colour is turned into an unnamed process colour of 0 % in all four inks at full tint,
        // so that the fields have something to show and edit.
        edited.defined = true;
        edited.none = false;
        edited.cmykDefined = true;
        edited.rgbDefined = false;
        edited.c = edited.m = edited.y = edited.k = 0.0;
        edited.name.clear();
        edited.tint = 1.0;
        edited.UpdateScreenColour();
    }
    Build();
    // One handler serves all five number fields and tells the density from the inks by the event's
    // id.
    Bind(wxEVT_SPINTEXT_CHANGED, &wxCMYKColorSelect::OnValueChanged, this);

    // The radio buttons are set from the copy before the list is filled. FillSpotList may replace
    // the copy by the list entry of the same name but keeps its tint, so the density shown last is
    // still the caller's: a tint of 0.35 shows as 35.
    ShowCmyk(edited);
    const bool process = edited.IsProcessColour();
    useCmyk->SetValue(process);
    useSpot->SetValue(!process);
    FillSpotList();
    density->SetValue(edited.tint * 100.0, true);

    // The screen check needs the real size, which is known only after Fit.
    Fit();
    wxRect rect(position, GetSize());
    MoveWindowOntoScreen(this, rect);
}

// Creates the controls on one panel and nests the sizers around them: inks with swatch and buttons
// on top, then the mode row, the spot list, the check boxes, the name row and the note. Creation
// order gives the tab order, apart from the two buttons moved at the end.
void wxCMYKColorSelect::Build()
{
    auto* panel = new wxPanel(this, wxID_ANY);
    const int s3 = GetHiDpiScaled(3);
    const int s6 = GetHiDpiScaled(6);
    // Number fields work in percent from 0 to 100 while a Barva holds fractions, so each transfer
    // between them multiplies or divides by 100.
    const auto field = [&](int id) {
        auto* spin = new SpinText(panel, id, UnitPercent, 0, GetHiDpiScaled(60), true, true);
        spin->SetMin(0.0, true);
        spin->SetMax(100.0);
        return spin;
    };

    auto* values = new wxFlexGridSizer(2, s3, s3);
    const char* labels[] = {"CUSTOM/COLORC", "CUSTOM/COLORM", "CUSTOM/COLORY", "CUSTOM/COLORK"};
    for (int i = 0; i < 4; ++i)
    {
        values->Add(new wxStaticText(panel, wxID_ANY, Text(labels[i])), 0, wxALIGN_CENTER_VERTICAL);
        cmyk[i] = field(IdC + i);
        values->Add(cmyk[i]);
    }
    swatch = new wxPanel(panel, IdSwatch, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    swatch->SetMinSize(wxSize(GetHiDpiScaled(80), -1));
    auto* ok = new wxButton(panel, wxID_OK, Text("OK"));
    auto* cancel = new wxButton(panel, wxID_CANCEL, Text("CANCEL"));
    // Two columns: swatch and OK fill the first row, and the spacer takes the cell below the
    // swatch so that Cancel lands under OK.
    auto* buttons = new wxFlexGridSizer(2, 0, 0);
    buttons->Add(swatch, 1, wxEXPAND | wxRIGHT, GetHiDpiScaled(10));
    buttons->Add(ok);
    buttons->AddSpacer(1);
    buttons->Add(cancel, 0, wxTOP, GetHiDpiScaled(4));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(values);
    top->AddStretchSpacer(1);
    top->Add(buttons, 0, wxBOTTOM, GetHiDpiScaled(4));

    // wxRB_GROUP opens the group that the next radio button joins, so choosing one clears the
    // other.
    useCmyk = new wxYRadioButton(panel, IdUseCmyk, Text("CUSTOM/COLORUSECMYK"), wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP);
    useSpot = new wxYRadioButton(panel, IdUseSpot, Text("CUSTOM/COLORUSESPOT"));
    auto* densityLabel = new wxVStaticText(panel, IdDensityLabel, Text("CUSTOM/COLORDENSITY"));
    density = field(IdDensity);
    auto* mode = new wxBoxSizer(wxHORIZONTAL);
    mode->Add(useCmyk, 0, wxALIGN_CENTER_VERTICAL);
    mode->Add(useSpot, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, s3);
    mode->AddStretchSpacer(1);
    mode->Add(densityLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, GetHiDpiScaled(7));
    mode->Add(density, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, s3);

    auto* spotLabel = new wxVStaticText(panel, IdSpotLabel, Text("CUSTOM/COLORSPOT"));
    spotLabel->SetToolTip(Text("CUSTOM/COLORSPOTTIP"));
    spots = new wxChoice(panel, IdChoice);
    spots->SetToolTip(Text("CUSTOM/COLORSPOTTIP"));
    spots->SetHelpText(Text("CUSTOM/COLORSPOTTIP"));

    newSpot = new wxVCheckBox(panel, IdNewSpot, Text("CUSTOM/COLORNEWSPOT"), wxDefaultPosition, wxDefaultSize, 0,
                              true);
    modifySpot = new wxVCheckBox(panel, IdModifySpot, Text("CUSTOM/COLORMODIFYSPOT"), wxDefaultPosition,
                                 wxDefaultSize, 0, true);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(newSpot);
    checks->Add(modifySpot, 0, wxLEFT, s3);

    auto* nameLabel = new wxVStaticText(panel, IdNameLabel, Text("CUSTOM/COLORNEWSPOTNAME"));
    name = new wxVTextCtrl(panel, IdName, wxString(), wxDefaultPosition, wxDefaultSize, 0, true);
    // Capping the height at the natural one keeps the field to a single line, while the sizer may
    // still widen it.
    name->SetMaxSize(wxSize(-1, name->GetSize().y));
    name->Disable();
    save = new wxButton(panel, IdSave, Text("CUSTOM/COLORSAVE"));
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(nameLabel, 0, wxALIGN_CENTER_VERTICAL);
    nameRow->Add(name, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, s3);
    nameRow->Add(save, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, s3);

    auto* note = new wxVStaticText(panel, IdNote, Text("CUSTOM/COLORNOTE"));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND);
    column->Add(mode, 0, wxEXPAND | wxTOP, s6);
    column->Add(spotLabel, 0, wxTOP, GetHiDpiScaled(2));
    column->Add(spots, 0, wxEXPAND | wxTOP, s3);
    column->Add(checks, 0, wxTOP, s6);
    column->Add(nameRow, 0, wxEXPAND | wxTOP, s3);
    column->Add(note, 0, wxTOP, s3);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, s6);
    panel->SetSizer(outer);
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    dialogSizer->Add(panel, 1, wxEXPAND);
    SetSizer(dialogSizer);

    // Tabbing goes from K to OK and Cancel, before the swatch and the controls further down.
    ok->MoveAfterInTabOrder(cmyk[3]);
    cancel->MoveAfterInTabOrder(ok);
}

int wxCMYKColorSelect::ShowModal()
{
    // The kit's runner shows the dialog by calling this again.
    if (running)
        return wxDialog::ShowModal();
    // The flag separates the outer call from the runner's inner one. It is cleared afterwards so
    // that a later call goes through the runner again.
    running = true;
    const int code = RunModalDialog(*this);
    running = false;
    return code;
}

// EndModal is allowed only while a modal loop runs, so the return code is also set on its own for
// a dialog that is not modal.
void wxCMYKColorSelect::End(int code)
{
    SetReturnCode(code);
    if (IsModal())
        EndModal(code);
}

void wxCMYKColorSelect::ShowCmyk(const Barva& colour)
{
    const CmykValues values = colour.GetCMYK();
    const double parts[] = {values.c, values.m, values.y, values.k};
    for (int i = 0; i < 4; ++i)
        cmyk[i]->SetValue(parts[i] * 100.0, true);
}

void wxCMYKColorSelect::ShowMessage(const char* key)
{
    wxInfo box(this, NeverRememberedMessageId, false, InfoOk, Text(key), Text("MSG/ERROR"));
    box.ShowModal();
}

// Rebuilds the choice from the spot colours of the list, then selects and loads the entry named
// like the edited colour. Process colours are skipped, so a position in the choice is not an index
// into the list: with process, spot, process, spot the items 0 and 1 carry the indices 1 and 3.
void wxCMYKColorSelect::FillSpotList()
{
    spots->Clear();
    bool registration = false;
    for (size_t i = 0; i < colours->GetCount(); ++i)
    {
        const Barva& entry = colours->Item(static_cast<int>(i));
        if (entry.IsProcessColour())
            continue;
        // Registration gets a translated label, entries with priority show their bare name, and
        // the others get the user prefix. Code that needs the colour must therefore go by the
        // attached index and not by the label.
        wxString label;
        if (entry.IsRegistration())
        {
            label = Text("CUSTOM/REGISTRATION");
            registration = true;
        }
        else if (entry.priority)
            label = entry.name;
        else
            label = Text("CUSTOM/COLORUSER") + wxS(" ") + entry.name;
        // The choice owns the attached object and deletes it when it is cleared.
        spots->Append(label, new DataComboIndex(static_cast<int>(i)));
    }
    if (!registration)
    {
        // A list without a registration colour gets one here, with all four inks at 100 %, so that
        // the choice can offer it. The index is then looked up by name, because the item must
        // carry it.
        Barva all(wxS("All"), 1.0, 1.0, 1.0, 1.0, 1.0);
        all.screen = *wxBLACK;
        colours->AddOrUpdate(all, false, false);
        const int index = FindExact(*colours, wxS("All"));
        if (index >= 0)
            spots->Append(Text("CUSTOM/REGISTRATION"), new DataComboIndex(index));
    }
    // A process colour has no entry to select, so the choice stays without a selection.
    if (edited.IsProcessColour())
        return;
    for (size_t i = 0; i < colours->GetCount(); ++i)
    {
        if (colours->Item(static_cast<int>(i)).name != edited.name)
            continue;
        for (unsigned item = 0; item < spots->GetCount(); ++item)
        {
            const auto* data = dynamic_cast<const DataComboIndex*>(spots->GetClientObject(item));
            if (data && data->index == static_cast<int>(i))
            {
                // SetSelection sends no choice event, so the entry has to be loaded by an explicit
                // call.
                spots->SetSelection(static_cast<int>(item));
                LoadSelectedSpot();
                return;
            }
        }
    }
}

// Replaces the edited copy by the selected list entry and shows its ink values. Without a
// selection or with an index outside the list the copy stays as it is.
void wxCMYKColorSelect::LoadSelectedSpot()
{
    const int item = spots->GetSelection();
    if (item == wxNOT_FOUND)
        return;
    const auto* data = dynamic_cast<const DataComboIndex*>(spots->GetClientObject(static_cast<unsigned>(item)));
    if (!data || data->index < 0 || static_cast<size_t>(data->index) >= colours->GetCount())
        return;
    // The density belongs to the use of the colour and not to the list entry, so it survives the
    // copy: with 0.4 set, an entry stored at 1.0 still gives 0.4.
    const double tint = edited.tint;
    edited = colours->Item(data->index);
    edited.tint = tint;
    swatch->SetBackgroundColour(edited.GetScreenColour());
    ShowCmyk(edited);
    Refresh();
}

void wxCMYKColorSelect::TakeCmykFields()
{
    // In spot mode with neither box ticked the fields merely display the selected spot colour, and
    // reading them back would turn it into a CMYK edit.
    if (!useCmyk->GetValue() && !newSpot->GetValue() && !modifySpot->GetValue())
        return;
    edited.cmykDefined = true;
    edited.rgbDefined = false;
    edited.defined = true;
    edited.none = false;
    edited.c = cmyk[0]->GetValue() / 100.0;
    edited.m = cmyk[1]->GetValue() / 100.0;
    edited.y = cmyk[2]->GetValue() / 100.0;
    edited.k = cmyk[3]->GetValue() / 100.0;
    edited.UpdateScreenColour();
    edited.tint = 1.0;
}

// Builds the definition from the name, ink and density fields, puts it into the list, unticks both
// boxes and refills the choice. A refusal leaves the boxes, the list and the edited copy
// untouched, so the operator can correct the name.
bool wxCMYKColorSelect::SaveSpotDefinition(bool mustBeNew)
{
    const wxString typed = name->GetValue();
    if (typed.empty())
    {
        ShowMessage("CUSTOM/COLORENTERCOLORNAME");
        return false;
    }
    const bool listed = FindExact(*colours, typed) >= 0;
    // Both tests hold for new colours only; when an existing colour is modified, its name is
    // expected to be in the list already.
    if (mustBeNew && (IsReservedName(typed) || listed))
    {
        ShowMessage("CUSTOM/COLOREXISTS");
        return false;
    }
    Barva colour(typed, cmyk[0]->GetValue() / 100.0, cmyk[1]->GetValue() / 100.0, cmyk[2]->GetValue() / 100.0,
                 cmyk[3]->GetValue() / 100.0, density->GetValue() / 100.0);
    // Must come before FillSpotList, which finds the entry to select by the name in the edited
    // copy.
    edited = colour;
    colours->AddOrUpdate(colour, false, true);
    listChanged = true;
    newSpot->SetValue(false);
    modifySpot->SetValue(false);
    FillSpotList();
    return true;
}

void wxCMYKColorSelect::OnOk(wxCommandEvent&)
{
    // A definition still in progress is saved first. If its name is refused, the dialog stays open
    // and the caller's colour is untouched.
    if ((newSpot->GetValue() || modifySpot->GetValue()) && !SaveSpotDefinition(newSpot->GetValue()))
        return;
    // The fields are written to the caller's colour directly, and the name is emptied because a
    // process colour has none here.
    if (useCmyk->GetValue())
    {
        target->rgbDefined = false;
        target->cmykDefined = true;
        target->defined = true;
        target->none = false;
        target->c = cmyk[0]->GetValue() / 100.0;
        target->m = cmyk[1]->GetValue() / 100.0;
        target->y = cmyk[2]->GetValue() / 100.0;
        target->k = cmyk[3]->GetValue() / 100.0;
        target->name.clear();
        target->UpdateScreenColour();
        target->tint = 1.0;
    }
    else if (spots->GetSelection() != wxNOT_FOUND)
    {
        // The density is read at this moment, so 50 in the field gives a tint of 0.5 whatever the
        // entry was stored with. Without a selected entry this branch is not taken and the
        // caller's colour keeps its value.
        edited.tint = density->GetValue() / 100.0;
        *target = edited;
    }
    End(wxID_OK);
}

void wxCMYKColorSelect::OnCancel(wxCommandEvent&) { End(wxID_CANCEL); }

void wxCMYKColorSelect::OnSave(wxCommandEvent&)
{
    // The box is read before the call, since a successful save unticks it.
    if (SaveSpotDefinition(newSpot->GetValue()))
        newSpot->SetValue(false);
}

void wxCMYKColorSelect::OnNewSpot(wxCommandEvent&)
{
    if (newSpot->GetValue())
    {
        name->Enable();
        name->Clear();
        name->SetFocus();
        modifySpot->SetValue(false);
        // Needs newSpot to be ticked, as it is here; otherwise TakeCmykFields would return at once
        // in spot mode. The values on display become the starting point of the new colour.
        TakeCmykFields();
        spots->SetSelection(wxNOT_FOUND);
    }
    else
    {
        // Giving up the new colour selects the entry of the edited name again, if there is one,
        // and loading it replaces the ink values typed meanwhile.
        FillSpotList();
        name->Clear();
    }
}

void wxCMYKColorSelect::OnModifySpot(wxCommandEvent&)
{
    if (modifySpot->GetValue())
    {
        // The name is only shown: OnUpdateUI keeps the field disabled unless a new colour is being
        // defined.
        name->ChangeValue(edited.name);
        // A disabled control cannot take the focus, and OnUpdateUI would enable this one only
        // later.
        cmyk[0]->Enable();
        cmyk[0]->SetFocus();
    }
    else
    {
        // Unticking the box stores the changed values. It must run before the name is cleared,
        // because SaveSpotDefinition reads the name from the field.
        SaveSpotDefinition(false);
        name->Clear();
    }
}

void wxCMYKColorSelect::OnSpotChosen(wxCommandEvent&) { LoadSelectedSpot(); }

// Changing the mode drops a spot definition in progress without saving it. The process side then
// takes the fields as they stand, and the spot side loads the selected entry.
void wxCMYKColorSelect::OnModeChange(wxCommandEvent&)
{
    newSpot->SetValue(false);
    modifySpot->SetValue(false);
    name->Clear();
    if (useCmyk->GetValue())
    {
        cmyk[0]->Enable();
        cmyk[0]->SetFocus();
        TakeCmykFields();
    }
    else
    {
        // Set first because LoadSelectedSpot carries the present tint over to the entry it loads.
        edited.tint = density->GetValue() / 100.0;
        LoadSelectedSpot();
    }
}

void wxCMYKColorSelect::OnValueChanged(wxCommandEvent& event)
{
    if (event.GetId() == IdDensity)
        edited.tint = density->GetValue() / 100.0;
    else
        TakeCmykFields();
}

// Runs for each control of the id range whenever wxWidgets updates the interface, which is often.
// Actions beyond Enable are therefore done only when something really differs.
void wxCMYKColorSelect::OnUpdateUI(wxUpdateUIEvent& event)
{
    const bool spot = useSpot->GetValue();
    const bool cmykMode = useCmyk->GetValue();
    const bool fresh = newSpot->GetValue();
    const bool modify = modifySpot->GetValue();
    const bool selected = spots->GetSelection() != wxNOT_FOUND;
    const int id = event.GetId();
    switch (id)
    {
    case IdNewSpot:
    case IdSpotLabel:
        event.Enable(spot);
        break;
    case IdModifySpot:
        // Entries with priority and the registration colour cannot be redefined, nor can anything
        // while a new colour is being entered.
        event.Enable(spot && !fresh && !edited.priority && !edited.IsRegistration() && selected);
        break;
    case IdChoice:
        event.Enable(spot && !fresh && !modify);
        break;
    case IdName:
        event.Enable(fresh);
        // Removes a name left over after both boxes were unticked.
        if (!fresh && !modify && !name->IsEmpty())
            name->Clear();
        break;
    case IdDensity:
    case IdDensityLabel:
        event.Enable(spot && selected);
        break;
    case IdNameLabel:
        event.Enable(fresh || modify);
        break;
    case IdNote:
        event.Enable(spot && (fresh || modify));
        break;
    case IdSave:
        event.Enable((fresh || modify) && !name->IsEmpty());
        break;
    case IdSwatch:
        // Without the comparison every update pass would repaint the dialog.
        if (swatch->GetBackgroundColour() != edited.GetScreenColour())
        {
            swatch->SetBackgroundColour(edited.GetScreenColour());
            Refresh();
        }
        break;
    default:
        // The ink fields can be edited in process mode and, in spot mode, only while a definition
        // is being made.
        if (id >= IdC && id <= IdK)
            event.Enable(cmykMode || fresh || modify);
        break;
    }
}

void wxCMYKColorSelect::OnHelp(wxHelpEvent&)
{
    KitHost* host = GetKitHost();
    if (wxVHelpController* help = host ? host->GetHelpController() : nullptr)
        help->DisplaySection(HelpTopic);
}

// Enter moves to the next control instead of pressing the default button, so confirming a typed
// number does not close the dialog. Other keys are skipped and get their normal handling.
void wxCMYKColorSelect::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER)
    {
        event.Skip();
        return;
    }
    auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!from)
        from = FindFocus();
    if (from)
        from->Navigate(wxNavigationKeyEvent::IsForward);
}

bool ChooseMarkColour(wxWindow* parent, const wxString& title, Barva& colour, Barvy& colours, bool* listChanged)
{
    wxCMYKColorSelect dialog(parent, title, &colour, &colours, GetPointerPosition());
    const bool ok = dialog.ShowModal() == wxID_OK;
    // Reported for Cancel too, since definitions saved in the dialog stay in the list.
    if (listChanged)
        *listChanged = dialog.HasChangedColourList();
    return ok;
}

namespace
{
bool ChooseForDocument(DataProstredi* document, const wxString& title, Barva& colour, bool* listChanged)
{
    CSkupMont* job = document ? document->GetSkupMont() : nullptr;
    wxWindow* parent = document ? document->GetMainWindow() : nullptr;
    // Without a job or a main window no dialog appears, and listChanged is left as the caller set
    // it.
    if (!job || !parent)
        return false;
    return ChooseMarkColour(parent, title, colour, job->colours, listChanged);
}

void AddJobColour(DataProstredi* document, const Barva& colour)
{
    CSkupMont* job = document ? document->GetSkupMont() : nullptr;
    // Only spot colours are entered in the job's list; process colours and no colour are ignored.
    if (!job || colour.IsProcessColour() || colour.IsNone())
        return;
    job->colours.AddOrUpdate(colour, false, false);
}
} // namespace

void InstallMarkColourDialog()
{
    // Both functions get the document with each call, so nothing registered here holds on to a
    // document or a dialog.
    MarkColourServices services;
    services.chooseColour = &ChooseForDocument;
    services.addJobColour = &AddJobColour;
    SetMarkColourServices(services);
}
