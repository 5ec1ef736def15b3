/*
 * Runs the modal preferences dialog over the controller's settings. The constructor builds the
 * groups from the current settings and then binds the handlers. Units, start mode, check boxes and
 * date settings take effect as soon as the user changes them, while the language, font size, undo
 * count and default marks wait for OnOK. The OK button, the close box and Escape all end in OnOK,
 * so there is no way to leave that takes changes back. A replaceable clock and help shower, shared
 * by all instances, stand in front of the system clock and the help controller.
 */
#include "Predvolby.h"

#include "BarcodeOptions.h"
#include "CProstredi.h"
#include "ControlWrappers.h"
#include "DataInt.h"
#include "DialogIcons.h"
#include "DateTexts.h"
#include "DisplayScale.h"
#include "KitHost.h"
#include "LanguageList.h"
#include "MessageText.h"
#include "ModalRunner.h"
#include "PredvolbyData.h"
#include "RememberedAnswers.h"
#include "SettingsReloadHooks.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxLngComboBox.h"
#include "wxVHelpController.h"
#include "wxWrapText.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

namespace
{

// Both are empty until set, and then stay set for later dialogs too. An empty clock means the
// system time, an empty shower the help controller of the kit host.
std::function<wxDateTime()> g_clock;
std::function<void(int)> g_helpShower;

// The message whose remembered answer can stand for "close after export".
constexpr int ExportDoneMessage = 12;
constexpr int CloseProgramAnswer = 6401;
constexpr int PreflightErrorMessage = 23;
constexpr int PreflightWarningMessage = 24;

constexpr int PreferencesTopic = 13;
constexpr int DateFormatTopic = 26;

// Unit codes of the four radios of each units group.
constexpr int UnitCodes[4] = {1, 2, 3, 5};
// Pairs with UnitCodes by index: index 2 is "inch " with code 3. The loops over four radios and
// the id arithmetic in OnUnitRadio rely on the same order, so a new unit has to go into all of
// them.
const char* const UnitLabels[4] = {"mm ", "cm ", "inch ", "pt "};
// OnOK accepts sizes from 6 to 10 only, so a size added here outside that range could be picked
// but would not be stored.
const char* const FontSizes[] = {"6", "7", "8", "9", "10"};

wxDateTime Now()
{
    return g_clock ? g_clock() : wxDateTime::Now();
}

// Gives -1 when no answer is stored, which cannot be mistaken for CloseProgramAnswer.
int RememberedAnswer(int messageId)
{
    int answer = -1;
    if (!GetRememberedAnswers().Find(messageId, &answer))
        return -1;
    return answer;
}

// Works on a copy, so that the font of the window it came from keeps its weight.
wxFont BoldCopy(const wxFont& font)
{
    wxFont bold(font);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    return bold;
}

// The bold font goes to the static box, the window that draws the caption. The caller has to add
// the returned sizer to its layout, which then owns it.
wxStaticBoxSizer* Group(wxWindow* parent, const wxString& caption, int orientation)
{
    auto* sizer = new wxStaticBoxSizer(orientation, parent, caption);
    sizer->GetStaticBox()->SetFont(BoldCopy(parent->GetFont()));
    return sizer;
}

void SetTip(wxWindow* window, const wxString& tip)
{
    window->SetToolTip(tip);
    window->SetHelpText(tip);
}

} // namespace

void Predvolby::SetClock(std::function<wxDateTime()> clock)
{
    g_clock = std::move(clock);
}

void Predvolby::SetHelpShower(std::function<void(int topic)> shower)
{
    g_helpShower = std::move(shower);
}

// The controller is kept as a plain pointer and must outlive the dialog. The groups are created
// before the fit, so that the window gets the size of its full content, and the order of the Build
// calls is the order of the groups from top to bottom.
Predvolby::Predvolby(wxWindow* parent, CProstredi* controller, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_controller(controller)
{
    // The font is set before the controls are created because children take over their parent's
    // font at creation, and Group derives its bold captions from it.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(FontSize);
    SetFont(font);
    UseProgramIcons(*this);

    auto* top = new wxBoxSizer(wxVERTICAL);
    BuildLanguageGroup(*top);
    BuildUnitGroups(*top);
    BuildStartAndCloseGroups(*top);
    BuildNewImpositionGroup(*top);
    BuildOtherGroup(*top);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, GetText(TXT_OK)), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_HELP, GetText(TXT_TOOL_HELP)), 0, wxALL, 4);
    top->Add(buttons, 0, wxEXPAND | wxALL, 4);

    SetSizerAndFit(top);
    Centre();

    Bind(wxEVT_COMBOBOX, &Predvolby::OnDateLanguage, this, IdDateLanguage);
    // The two flags are set only by the user's own selection, as selecting an item from code sends
    // no such event. OnOK needs them to tell a real choice from an item shown as a fallback.
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { m_languageChosen = true; }, IdLanguage);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_fontSizeChosen = true; }, IdFontSize);
    Bind(wxEVT_TEXT, &Predvolby::OnDateFormatText, this, IdDateFormat);
    Bind(wxEVT_TOGGLEBUTTON, &Predvolby::OnDateCustom, this, IdDateCustom);
    // One range covers both unit groups, so any id between the first length radio and the last
    // width radio comes to OnUnitRadio.
    Bind(wxEVT_RADIOBUTTON, &Predvolby::OnUnitRadio, this, IdFirstLengthUnit, IdFirstWidthUnit + 3);
    Bind(wxEVT_RADIOBUTTON, &Predvolby::OnStartRadio, this, IdFirstStart, IdFirstStart + 3);
    // Bound without an id, so it gets every check box of the dialog; OnCheck sorts them by id.
    Bind(wxEVT_CHECKBOX, &Predvolby::OnCheck, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHiddenDialogsMenu(); }, IdRestoreHidden);
    Bind(wxEVT_BUTTON, &Predvolby::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(nullptr); }, wxID_HELP);
    Bind(wxEVT_HELP, &Predvolby::OnHelpEvent, this);
    Bind(wxEVT_MENU, &Predvolby::OnHiddenDialogsMenu, this);
    Bind(wxEVT_UPDATE_UI, &Predvolby::OnUpdateUI, this);
    // Without a Cancel button, the close box and Escape are OK: the choices
    // made are applied whichever way the user leaves. Bound here rather than
    // left to the toolkit's defaults, which differ between a modal run and
    // a dialog closed otherwise.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { ApplyAndEnd(); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            ApplyAndEnd();
        else
            event.Skip();
    });
}

// Calls the handler directly with an OK event made here, so that no button has to be pressed or
// even enabled.
void Predvolby::ApplyAndEnd()
{
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    OnOK(ok);
}

Predvolby::~Predvolby() = default;

void Predvolby::BuildLanguageGroup(wxSizer& top)
{
    PredvolbyData& settings = *m_controller->GetSettings();
    wxStaticBoxSizer* group = Group(this, GetText(TXT_PREF_LANG), wxVERTICAL);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_language = new wxLngComboBox(this, IdLanguage);
    RegisterWindow(m_language);
    FillInterfaceLanguages(*m_language, m_controller->GetProgramPath(), m_controller->GetLanguage());
    SetTip(m_language, GetText(TXT_PREF_LANGTIP));
    row->Add(m_language, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* sizeLabel = new wxStaticText(this, wxID_ANY, GetText(TXT_PREF_FONTSIZE));
    SetTip(sizeLabel, GetText(TXT_PREF_FONTSIZETIP));
    row->Add(sizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    wxArrayString sizes;
    for (const char* size : FontSizes)
        sizes.Add(size);
    m_fontSize = new wxVChoice(this, IdFontSize, wxDefaultPosition, wxDefaultSize, sizes, 0, false);
    // The lookup is by text: size 9 finds index 3. A size that is not listed falls back to index
    // 2, and FontSize itself is not touched here.
    const int current = m_fontSize->FindString(wxString::Format("%i", FontSize.load()));
    m_fontSize->SetSelection(current == wxNOT_FOUND ? 2 : current);
    SetTip(m_fontSize, GetText(TXT_PREF_FONTSIZETIP));
    row->Add(m_fontSize, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* note = new wxStaticText(this, wxID_ANY, GetText(TXT_PREF_AFTERRESTARTPLG));
    SetTip(note, GetText(TXT_PREF_AFTERRESTARTPLGTIP));
    row->Add(note, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    group->Add(row, 0, wxEXPAND);
    group->Add(new wxStaticLine(this), 0, wxEXPAND | wxTOP | wxBOTTOM, 3);

    auto* dateRow = new wxBoxSizer(wxHORIZONTAL);
    auto* dateLabel = new wxStaticText(this, wxID_ANY, GetText(TXT_PREF_DATEFORMAT));
    SetTip(dateLabel, GetText(TXT_PREF_DATEFORMATTIP));
    dateRow->Add(dateLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_dateLanguage = new wxLngComboBox(this, IdDateLanguage);
    RegisterWindow(m_dateLanguage);
    FillDateLanguages(*m_dateLanguage);
    // Each item has to carry a DataInt, since the cast is not checked. When no item matches the
    // current date language, the first one is shown.
    int dateItem = 0;
    for (unsigned i = 0; i < m_dateLanguage->GetCount(); ++i)
        if (static_cast<DataInt*>(m_dateLanguage->GetClientObject(i))->value == DateLang.load())
        {
            dateItem = static_cast<int>(i);
            break;
        }
    m_dateLanguage->SetSelection(dateItem);
    SetTip(m_dateLanguage, GetText(TXT_PREF_DATEFORMATTIP));
    dateRow->Add(m_dateLanguage, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    dateRow->Add(new wxStaticText(this, wxID_ANY, GetText(TXT_PREF_DATEPREVIEW)), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // An empty format means that no custom format is in use: the toggle then starts released and
    // the text field disabled.
    const wxString format = settings.GetDateFormat();
    m_preview = new wxStaticText(this, wxID_ANY, FormatDateTime(Now(), format));
    SetTip(m_preview, GetText(TXT_PREF_DATEFORMATTIP));
    dateRow->Add(m_preview, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    dateRow->AddStretchSpacer();
    m_dateCustom = new wxVToggleButton(this, IdDateCustom, GetText(TXT_PREF_DATECUSTOM));
    m_dateCustom->SetValue(!format.empty());
    SetTip(m_dateCustom, GetText(TXT_PREF_DATECUSTOMTIP));
    dateRow->Add(m_dateCustom, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_dateFormat = new wxVTextCtrl(this, IdDateFormat, format, wxDefaultPosition, wxDefaultSize,
                                   0, false);
    m_dateFormat->Enable(!format.empty());
    SetTip(m_dateFormat, GetText(TXT_PREF_DATECUSTOMTIP));
    dateRow->Add(m_dateFormat, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    group->Add(dateRow, 0, wxEXPAND);
    top.Add(group, 0, wxEXPAND | wxALL, 4);
}

void Predvolby::BuildUnitGroups(wxSizer& top)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Index 0 is the length unit and index 1 the line width unit; the ids and captions below
    // follow the same order.
    const int shown[2] = {m_controller->GetUnits(), m_controller->GetLineUnit()};
    const int firstIds[2] = {IdFirstLengthUnit, IdFirstWidthUnit};
    const wxString captions[2] = {GetText(TXT_PREF_UNITSLENGTH), GetText(TXT_PREF_UNITSWIDTH)};
    for (int g = 0; g < 2; ++g)
    {
        wxStaticBoxSizer* group = Group(this, captions[g], wxHORIZONTAL);
        for (int i = 0; i < 4; ++i)
        {
            auto* radio = new wxVRadioButton(this, firstIds[g] + i, UnitLabels[i], wxDefaultPosition,
                                             wxDefaultSize, i == 0 ? wxRB_GROUP : 0, false);
            group->Add(radio, 0, wxALL, 3);
        }
        // Set after the group exists: a code without a radio leaves all off.
        for (int i = 0; i < 4; ++i)
            static_cast<wxRadioButton*>(FindWindow(firstIds[g] + i))
                ->SetValue(UnitCodes[i] == shown[g]);
        row->Add(group, 1, wxEXPAND | wxRIGHT, g == 0 ? 4 : 0);
    }
    top.Add(row, 0, wxEXPAND | wxALL, 4);
}

void Predvolby::BuildStartAndCloseGroups(wxSizer& top)
{
    const PredvolbyData& settings = *m_controller->GetSettings();
    wxStaticBoxSizer* start = Group(this, GetText(TXT_PREF_START), wxVERTICAL);
    const int startTexts[4] = {TXT_PREF_NEW, TXT_PREF_NEWACRO, TXT_PREF_LASTACRO, TXT_PREF_LASTPAGES};
    for (int i = 0; i < 4; ++i)
        start->Add(new wxVRadioButton(this, IdFirstStart + i, GetText(startTexts[i]),
                                      wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0,
                                      false),
                   0, wxALL, 3);
    // Start is the index of the chosen radio, 0 to 3, matching the order of startTexts.
    // OnStartRadio stores it back as the id less IdFirstStart, so reordering the texts would
    // change the meaning of saved settings.
    for (int i = 0; i < 4; ++i)
        static_cast<wxRadioButton*>(FindWindow(IdFirstStart + i))->SetValue(settings.Start == i);
    top.Add(start, 0, wxEXPAND | wxALL, 4);

    wxStaticBoxSizer* close = Group(this, GetText(TXT_PREF_CLOSE), wxVERTICAL);
    auto* quick = new wxVCheckBox(this, IdQuickSave, GetText(TXT_PREF_CLOSEIMPO), wxDefaultPosition,
                                  wxDefaultSize, 0, false);
    quick->SetValue(settings.Qsave);
    close->Add(quick, 0, wxALL, 3);
    auto* after = new wxVCheckBox(this, IdCloseAfterExport, GetText(TXT_PREF_AFTERGENER),
                                  wxDefaultPosition, wxDefaultSize, 0, false);
    // The box has two sources. With Close false but a remembered answer of 6401 it is still shown
    // checked, which is why ApplyCheck has to deal with both.
    after->SetValue(settings.Close || RememberedAnswer(ExportDoneMessage) == CloseProgramAnswer);
    close->Add(after, 0, wxALL, 3);
    top.Add(close, 0, wxEXPAND | wxALL, 4);
}

// Builds a row of a check box without text and a separate label. A click on the label does not
// reach the box by itself, so the label's handler passes its id to OnLabelClick, which needs a
// case for each label id used here.
wxVCheckBox* Predvolby::AddLabelledCheck(wxSizer& column, int boxId, int labelId,
                                         const wxString& text, bool value)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* box = new wxVCheckBox(this, boxId, wxString(), wxDefaultPosition, wxDefaultSize, 0, false);
    box->SetValue(value);
    row->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* label = new wxWrapText(this, labelId, text, true);
    // Asks for the full width of the text plus 5 scaled pixels; -1 leaves the height to the
    // control.
    label->SetMinSize(wxSize(label->GetTextExtent(text).x + GetHiDpiScaled(5), -1));
    // The handler finds the dialog by climbing the label's parents, so it holds only the label,
    // which lives as long as its own binding.
    label->Bind(wxEVT_LEFT_DOWN, [labelId, label](wxMouseEvent&) {
        for (wxWindow* w = label->GetParent(); w; w = w->GetParent())
            if (auto* dialog = dynamic_cast<Predvolby*>(w))
            {
                dialog->OnLabelClick(labelId);
                return;
            }
    });
    row->Add(label, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    column.Add(row, 0, wxEXPAND);
    return box;
}

void Predvolby::BuildOtherGroup(wxSizer& top)
{
    const PredvolbyData& settings = *m_controller->GetSettings();
    wxStaticBoxSizer* group = Group(this, GetText(TXT_PREF_OTHER), wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* restore = new wxButton(this, IdRestoreHidden, GetText(TXT_PREF_RESTOREHIDDEN));
    SetTip(restore, FormatMsgStr(GetText(TXT_PREF_RESETTIP), GetText(TXT_NEXTNOSHOW)));
    left->Add(restore, 0, wxALL, 3);
    left->AddStretchSpacer();
    auto* undoRow = new wxBoxSizer(wxHORIZONTAL);
    undoRow->Add(new wxWrapText(this, wxID_ANY, GetText(TXT_PREF_UNDOCOUNT), false), 1,
                 wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_undoCount = new SpinText(this, wxID_ANY, 0, 0, GetHiDpiScaled(60), true, false);
    // At least one undo level is kept. The minimum is set before the stored value goes in.
    m_undoCount->SetMin(1, true);
    m_undoCount->SetValue(settings.UndoLevels, true);
    undoRow->Add(m_undoCount, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    left->Add(undoRow, 0, wxEXPAND);
    group->Add(left, 1, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    AddLabelledCheck(*right, IdToolTips, IdToolTipsLabel, GetText(TXT_PREF_SHOWHELP), settings.ToolTip);
    AddLabelledCheck(*right, IdAnimation, IdAnimationLabel, GetText(TXT_PREF_ANIM), settings.Anim);
    AddLabelledCheck(*right, IdPreflight, IdPreflightLabel, GetText(TXT_PREF_PREFLIGHT),
                     settings.Preflight);
    AddLabelledCheck(*right, IdTemplateInName, IdTemplateInNameLabel,
                     GetText(TXT_PREF_TEMPLATEINNAME), settings.TemplInName);
    AddLabelledCheck(*right, IdAddSuffix, IdAddSuffixLabel,
                     FormatMsgStr2(GetText(TXT_PREF_ADDSUFFIX), GetText(TXT_FILENAME_SUFFIX),
                                   GetText(TXT_FILENAME_MORE)),
                     settings.AddSuffix);
    group->Add(right, 1, wxEXPAND);
    top.Add(group, 0, wxEXPAND | wxALL, 4);
}

wxString Predvolby::GetPreviewText() const
{
    return m_preview->GetLabel();
}

// The text's length changes with language and format, so the row is laid out again and the dialog
// resized to fit it.
void Predvolby::RefreshPreview()
{
    m_preview->SetLabel(FormatDateTime(Now(), m_controller->GetSettings()->GetDateFormat()));
    Layout();
    Fit();
}

// Writes the format and reloads the date settings only when SetDateFormat returns true, which
// spares both steps otherwise. The text handler calls this for each edit.
void Predvolby::StoreDateFormat(const wxString& format)
{
    PredvolbyData& settings = *m_controller->GetSettings();
    if (settings.SetDateFormat(format))
    {
        settings.WriteDateFormat();
        ReloadDateSettings();
    }
}

void Predvolby::OnDateLanguage(wxCommandEvent&)
{
    const int item = m_dateLanguage->GetSelection();
    if (item != wxNOT_FOUND)
    {
        const int id = static_cast<DataInt*>(m_dateLanguage->GetClientObject(
                                                 static_cast<unsigned>(item)))
                           ->value;
        // Same pattern as StoreDateFormat: writing and reloading depend on the setter's result.
        // The preview is refreshed in either case.
        if (SetDateLanguage(id))
        {
            WriteDateLanguage();
            ReloadDateSettings();
        }
    }
    RefreshPreview();
}

void Predvolby::OnDateFormatText(wxCommandEvent&)
{
    StoreDateFormat(m_dateFormat->GetValue());
    RefreshPreview();
}

// Releasing the toggle clears the custom format; the explicit store leaves the setting empty even
// if clearing the field brings no text event. Pressing it only opens the field, and the setting
// changes once text is entered.
void Predvolby::OnDateCustom(wxCommandEvent&)
{
    const bool pressed = m_dateCustom->GetValue();
    if (!pressed)
    {
        m_dateFormat->SetValue(wxString()); // runs the field's text event
        StoreDateFormat(wxString());
    }
    m_dateFormat->Enable(pressed);
    if (pressed)
        m_dateFormat->SetFocus();
    Layout();
}

// Relies on the width ids lying above the length ids. The distance from the group's first id is
// the index into UnitCodes: the third width radio gives index 2 and so code 3.
void Predvolby::OnUnitRadio(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id >= IdFirstWidthUnit)
        m_controller->SetLineUnit(UnitCodes[id - IdFirstWidthUnit]);
    else
        m_controller->SetUnit(UnitCodes[id - IdFirstLengthUnit]);
}

void Predvolby::OnStartRadio(wxCommandEvent& event)
{
    m_controller->GetSettings()->Start = event.GetId() - IdFirstStart;
}

void Predvolby::OnCheck(wxCommandEvent& event)
{
    if (event.GetId() == IdNewTemplate)
    {
        OnNewTemplateCheck(event);
        return;
    }
    ApplyCheck(event.GetId(), event.IsChecked());
}

// Shared by real check box events and by label clicks, so the effect of a box belongs here and not
// in OnCheck. Ids without a case are ignored.
void Predvolby::ApplyCheck(int id, bool state)
{
    PredvolbyData& settings = *m_controller->GetSettings();
    switch (id)
    {
    case IdQuickSave:
        settings.Qsave = state;
        break;
    // Example: Close is false and the box is checked through the remembered answer. Unchecking
    // gives a state equal to Close, so only the second half of the test gets the answer removed.
    case IdCloseAfterExport:
        // Unchecking also forgets the remembered answer that may have kept
        // the box checked: otherwise the box could never be turned off.
        if (state != settings.Close || !state)
            RemoveRememberedAnswer(ExportDoneMessage);
        settings.Close = state;
        break;
    case IdToolTips:
        settings.ToolTip = state;
        // Switches tooltips for the whole program, not just for this dialog.
        wxToolTip::Enable(state);
        break;
    case IdAnimation:
        settings.Anim = state;
        break;
    case IdPreflight:
        settings.Preflight = state;
        // Turning the check on also drops the stored answers to its error and warning messages, so
        // that they no longer stand in for the user's reply. Turning it off leaves them alone.
        if (state)
        {
            RemoveRememberedAnswer(PreflightErrorMessage);
            RemoveRememberedAnswer(PreflightWarningMessage);
        }
        break;
    case IdTemplateInName:
        settings.TemplInName = state;
        UpdateDefaultFileName();
        break;
    case IdAddSuffix:
        settings.AddSuffix = state;
        UpdateDefaultFileName();
        break;
    default:
        break;
    }
}

void Predvolby::UpdateDefaultFileName()
{
    m_controller->UpdateDefaultFileName(wxString(), wxString(), wxString());
}

// Maps the label to its box, flips the box and applies the new state. Setting a box from code
// sends no check box event, so without the direct ApplyCheck call the box would change but the
// setting would not.
void Predvolby::OnLabelClick(int labelId)
{
    int boxId = 0;
    switch (labelId)
    {
    case IdToolTipsLabel:
        boxId = IdToolTips;
        break;
    case IdAnimationLabel:
        boxId = IdAnimation;
        break;
    case IdPreflightLabel:
        boxId = IdPreflight;
        break;
    case IdTemplateInNameLabel:
        boxId = IdTemplateInName;
        break;
    case IdAddSuffixLabel:
        boxId = IdAddSuffix;
        break;
    default:
        return;
    }
    auto* box = static_cast<wxCheckBox*>(FindWindow(boxId));
    box->SetValue(!box->GetValue());
    ApplyCheck(boxId, box->GetValue());
}

void Predvolby::OnOK(wxCommandEvent&)
{
    PredvolbyData& settings = *m_controller->GetSettings();
    // Outside template mode the default marks follow the choice; a stored
    // name that has gone leaves nothing selected and the setting as it was.
    if (!m_templateMode && m_defaultMarksChoice && m_defaultMarksChoice->GetSelection() != wxNOT_FOUND)
        settings.SetDefMarks(static_cast<DataComboIndex*>(m_defaultMarksChoice->GetClientObject(
                                 static_cast<unsigned>(m_defaultMarksChoice->GetSelection())))
                                 ->text);
    // Only a choice the user made changes the language or the font size:
    // the combo shows the first language when none is the current one, and
    // the list shows "8" for a size outside it.
    bool languageChanged = false;
    const wxString code = m_language->GetSelectedCode();
    if (m_languageChosen && !code.empty() && code != m_controller->GetLanguage())
    {
        settings.SetLanguage(code);
        settings.WriteLanguage();
        languageChanged = true;
    }
    long size = 0;
    // The text must parse as a number from 6 to 10, otherwise FontSize keeps its value.
    if (m_fontSizeChosen && m_fontSize->GetStringSelection().ToLong(&size) && size >= 6 && size <= 10)
        FontSize = static_cast<int>(size);
    // An invalid entry in the undo field is dropped without a message, and the earlier count
    // stays.
    if (m_undoCount->IsValid())
        settings.UndoLevels = static_cast<int>(m_undoCount->GetValue());
    // Comes after the new language has been set and written, so the reload runs with it in place.
    if (languageChanged)
        ReloadHotFolders();
    m_controller->RefreshViews(false, false, false, false, true);
    // EndDialog passes the code on only for a modal run and otherwise just hides the window, so
    // the code is set separately first.
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

void Predvolby::OnHelpEvent(wxHelpEvent& event)
{
    // The event's source may be something other than a window; the cast then gives null, which
    // OnHelp takes as a request for the general topic.
    OnHelp(dynamic_cast<wxWindow*>(event.GetEventObject()));
}

// The date format field and its toggle lead to topic 26, everything else, including null from the
// Help button, to topic 13. A set help shower replaces the controller completely. Without a
// shower, a host or its help controller, no topic is shown.
void Predvolby::OnHelp(wxWindow* window)
{
    SetFocus();
    const int id = window ? window->GetId() : wxID_ANY;
    const int topic = (id == IdDateFormat || id == IdDateCustom) ? DateFormatTopic : PreferencesTopic;
    if (g_helpShower)
    {
        g_helpShower(topic);
        return;
    }
    if (KitHost* host = GetKitHost())
        if (wxVHelpController* help = host->GetHelpController())
            help->DisplaySection(topic);
}

// The restore button is enabled only while there is something to restore. The event carrying the
// dialog's own id serves as the regular moment to update the new imposition controls; other events
// are passed on.
void Predvolby::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (event.GetId() == IdRestoreHidden)
        event.Enable(GetHiddenCount() > 0);
    else if (event.GetId() == GetId())
        UpdateNewImpositionControls();
    else
        event.Skip();
}

// Counts stored answers plus one for each of two settings that are switched off. Three answers
// with ShowOpenDial off and Preflight on give 3 + 1 + 0 = 4.
int Predvolby::GetHiddenCount() const
{
    const PredvolbyData& settings = *m_controller->GetSettings();
    return GetRememberedAnswers().GetCount() + (settings.ShowOpenDial ? 0 : 1) +
           (settings.Preflight ? 0 : 1);
}

// The dialog lives on the stack, so the modal run must have finished before this returns.
void ShowPreferencesDialog(wxWindow* mainWindow, CProstredi& controller)
{
    Predvolby dialog(mainWindow, &controller, GetText(TXT_PREF_TITLE));
    RunModalDialog(dialog);
}
