/*
 * Shows and edits a working copy of the hot folder settings and list, and writes it to the store
 * only on OK. Handlers change m_copy or hand a request to m_commands; UpdateControls then sets the
 * controls from the copy, and RefreshList sets the rows from the records. The folder list is
 * shared with other threads, so direct access to its records takes the recursive folderListLock.
 * Scanning is suspended from construction until the destructor has reloaded the list. The info
 * text sizes itself to its width, with a flag that keeps its own layout from starting another
 * round.
 */
#include "wxHot.h"

#include "CommandData.h"
#include "HotFolderLayout.h"
#include "HotFolderReload.h"
#include "KitHost.h"
#include "LabelBaseline.h"
#include "MarkupLabels.h"
#include "MessageText.h"
#include "NamedMutex.h"
#include "ProgramChoice.h"
#include "ShortcutDispatcher.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxInfo.h"
#include "wxTPanel.h"
#include "wxRBitmap.h"
#include "wxWarnBitmap.h"

#include <atomic>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/textwrapper.h>
#include <wx/utils.h>

namespace
{

// The keys are plain char literals, read as UTF-8, so that callers need no wide strings.
wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// The tooltip, and the same text as the control's help text.
void SetTip(wxWindow* window, const wxString& text)
{
    window->SetToolTip(text);
    window->SetHelpText(text);
}
// A check box made by the box helper in BuildControls sits in m_boxes at its id less this one, so
// ErrorNotify has slot 0.
constexpr int FirstBox = HotSettingId::ErrorNotify;

} // namespace

wxIMPLEMENT_CLASS(wxHot, wxResPanel);

wxHot::wxHot(wxWindow* parent, CProstredi* controller, std::recursive_mutex& folderListLock,
             const HotFolderOptions& hotSettings, HotPaletteServices services,
             std::unique_ptr<NamedMutex> settingsMutex)
    : wxResPanel(parent, PaletteId, Text("HOT/TITLE"), "hotset", wxString(), nullptr, 3, controller,
                 0, false, 0, true),
      m_settingsMutex(std::move(settingsMutex)), m_copy(hotSettings, folderListLock),
      m_services(std::move(services))
{
    // Suspended before the list is loaded, so that no scan starts on records the palette is about
    // to replace. The destructor lifts this as its last step.
    if (m_services.setSuspended)
        m_services.setSuspended(true);
    // This value stands when there is no store to read the remembered choice from.
    bool createFolder = true;
    if (m_services.openStore)
    {
        std::shared_ptr<UConfig> store = m_services.openStore();
        std::lock_guard<std::recursive_mutex> guard(folderListLock);
        // Only the folders and the create-folder choice are taken from the store here. The
        // settings read along with them are dropped, since m_copy was already made from the
        // hotSettings argument.
        HotFolderOptions stored;
        LoadHotFolderList(*store, stored, m_copy.folders);
        store->ReadBool("/Main/HotCreateFolder", &createFolder);
    }
    m_readiness = std::make_unique<VerHotFolderThr>(
        m_copy.folders, folderListLock,
        m_services.makeReadinessPause ? m_services.makeReadinessPause() : nullptr);
    // The commands get a copy of the services in which two callbacks lead back to this palette:
    // update resets the selection and refreshes the content, while refreshList leaves the
    // selection alone. m_services.commands itself keeps what the caller supplied.
    HotFolderCommandServices commandServices = m_services.commands;
    commandServices.update = [this] { UpdatePalette(); };
    commandServices.refreshList = [this] { RefreshList(false); };
    m_commands =
        std::make_unique<HotFolderCommands>(this, m_copy.folders, folderListLock, commandServices);
    m_commands->createFolder = createFolder;
    // The controls have to exist before the bindings below, which reach through m_infoArea,
    // m_parameters and m_trustedFolders.
    BuildControls();
    BuildStatusIcon();
    RefreshList(true);

    Bind(wxEVT_BUTTON, &wxHot::OnOk, this, OkId);
    Bind(wxEVT_BUTTON, &wxHot::OnCancel, this, CancelId);
    Bind(wxEVT_BUTTON, &wxHot::OnAddFolder, this, AddFromJobId, AddFromTemplateId);
    Bind(wxEVT_BUTTON, &wxHot::OnChooseErrorProgram, this, HotSettingId::ChooseErrorProgram);
    Bind(wxEVT_CHECKBOX, &wxHot::OnSettingCheck, this, HotSettingId::ErrorNotify,
         HotSettingId::AddLog);
    Bind(wxEVT_CHECKBOX, &wxHot::OnSettingCheck, this, HotSettingId::AllowTicketActions);
    Bind(wxEVT_RADIOBUTTON, &wxHot::OnLogNameRadio, this, HotSettingId::LogNameXml,
         HotSettingId::LogNameLog);
    // A row's control has the base id plus the row number, and the handlers subtract the base to
    // get the row back: DeleteBase + 7 is row 7. The range takes in rows 0 to 499.
    Bind(wxEVT_BUTTON, &wxHot::OnRowDelete, this, wxHotScrl::DeleteBase,
         wxHotScrl::DeleteBase + 499);
    Bind(wxEVT_CHECKBOX, &wxHot::OnRowActive, this, wxHotScrl::ActiveBase,
         wxHotScrl::ActiveBase + 499);
    Bind(EVT_HOTFOLDER_DATA, &wxHot::OnFolderData, this);
    Bind(EVT_HOTFOLDER_COMMAND, &wxHot::OnFolderCommand, this);
    Bind(EVT_EDIT_TEMPLATE, &wxHot::OnEditTemplate, this);
    Bind(wxEVT_MENU, &wxHot::OnMenuCommand, this);
    Bind(wxEVT_CHAR_HOOK, &wxHot::OnCharHook, this);
    Bind(wxEVT_BUTTON, &wxHot::OnHelp, this, HelpId);
    Bind(wxEVT_MOUSEWHEEL, &wxHot::OnMouseWheel, this);
    // Size, focus and character events do not travel up to parent windows as command events do, so
    // these are bound on the controls themselves.
    m_infoArea->Bind(wxEVT_SIZE, &wxHot::OnInfoSize, this);
    m_parameters->Bind(wxEVT_KILL_FOCUS, &wxHot::OnParametersKillFocus, this);
    m_parameters->Bind(wxEVT_CHAR, &MoveFocusOnEnter);
    m_trustedFolders->Bind(wxEVT_KILL_FOCUS, &wxHot::OnTrustedFoldersKillFocus, this);
    m_trustedFolders->Bind(wxEVT_CHAR, &MoveFocusOnEnter);
    RefreshContent();
    RestorePlacement(true);
    UpdateControls();
}

// OK, Cancel and Escape all end here through Destroy(). They differ only in whether OnOk wrote the
// copy to the store first, so the reload below either brings the edits in or drops them.
wxHot::~wxHot()
{
    // The readiness thread works on the list that goes with the palette.
    m_readiness->Stop();
    // The settings are closed first, so that a service in another process,
    // which waits while they are open, scans the reloaded list at once.
    m_settingsMutex.reset();
    // The list is reloaded from the store, whatever OK wrote or not, and
    // the scan goes on only after that.
    if (m_services.reloadHotFolders)
        m_services.reloadHotFolders();
    if (m_services.setSuspended)
        m_services.setSuspended(false);
}

void wxHot::BuildControls()
{
    // The offset of check box labels, when it can be measured yet.
    CalibrateLabelBaseline();
    wxWindow* content = GetTPanel();
    const HotFolderOptions& s = m_copy.settings;
    auto* main = new wxFlexGridSizer(2);
    main->AddGrowableCol(0);
    main->AddGrowableRow(0);
    auto* column = new wxFlexGridSizer(1);
    column->AddGrowableCol(0);
    // Row 4 is the folder list: the info area, the settings box, the add box and the "watched"
    // caption take rows 0 to 3. A row added above the list has to raise this number, or the wrong
    // row takes the spare height.
    column->AddGrowableRow(4);

    m_infoArea = new wxPanel(content);
    m_info = new wxTextCtrl(m_infoArea, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxTE_NO_VSCROLL |
                                wxBORDER_NONE);
    m_info->SetBackgroundColour(m_infoArea->GetBackgroundColour());
    RenderMarkup(m_info, Text("HOT/INFO"), GetForegroundColour());
    auto* infoSizer = new wxBoxSizer(wxVERTICAL);
    infoSizer->Add(m_info, 1, wxEXPAND);
    m_infoArea->SetSizer(infoSizer);
    column->Add(m_infoArea, 0, wxEXPAND | wxALL, 2);

    // A blank caption keeps the box's top line clear of the first row on
    // very fine screens.
    const bool fineScreen = GetDPI().y >= 200;
    auto* settingsBox =
        new wxStaticBoxSizer(wxVERTICAL, content, fineScreen ? wxString(" ") : wxString());
    wxWindow* group = settingsBox->GetStaticBox();
    // Makes a check box with its first value and files it in m_boxes, where UpdateControls and the
    // tooltip code find it by id. An id below FirstBox would index before the array.
    auto box = [&](int id, const wxString& label, bool value)
    {
        auto* check = new wxCheckBox(group, id, label);
        check->SetValue(value);
        m_boxes[id - FirstBox] = check;
        return check;
    };
    auto* notifyRow = new wxBoxSizer(wxHORIZONTAL);
    notifyRow->Add(box(HotSettingId::ErrorNotify, Text("HOT/ERRORNOTIFY"), s.errorNotify), 1,
                   wxALIGN_CENTER_VERTICAL);
    auto* chooseProgram = new wxButton(group, HotSettingId::ChooseErrorProgram, Text("HOT/SELECTERRFILE"));
    notifyRow->Add(chooseProgram, 0);
    settingsBox->Add(notifyRow, 0, wxEXPAND | wxALL, 2);
    // The text is shortened at its start, so the end of a long command stays readable.
    m_preview = new wxStaticText(group, HotSettingId::CommandPreview, m_copy.MakeErrorCommandText(),
                                 wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_START);
    settingsBox->Add(m_preview, 0, wxEXPAND | wxALL, 2);
    auto* paramRow = new wxBoxSizer(wxHORIZONTAL);
    auto* addParamLabel = new wxStaticText(group, wxID_ANY, Text("HOT/ADDPARAM"));
    wxCheckBox* addParams = box(HotSettingId::AddParams, wxString(), s.addParams);
    // The label stands before its check box, whose own label is empty: it
    // takes the baseline the toolkit gives check box labels.
    paramRow->Add(addParamLabel, LabelBesideCheckBoxFlags(addParamLabel->GetBestSize().GetHeight(),
                                                          addParams->GetBestSize().GetHeight()));
    paramRow->Add(addParams, 0, wxALIGN_CENTER_VERTICAL);
    // With this style Enter reaches the field as a key instead of pressing a default button, so
    // the wxEVT_CHAR handler bound in the constructor gets to see it.
    m_parameters = new wxTextCtrl(group, HotSettingId::Parameters, s.parameters, wxDefaultPosition,
                                  wxDefaultSize, wxTE_PROCESS_ENTER);
    paramRow->Add(m_parameters, 1, wxALIGN_CENTER_VERTICAL);
    paramRow->Add(box(HotSettingId::AddInput, Text("HOT/ADDINPUT"), s.addInput), 0,
                  wxALIGN_CENTER_VERTICAL);
    paramRow->Add(box(HotSettingId::AddLog, Text("HOT/ADDLOG"), s.addLog), 0,
                  wxALIGN_CENTER_VERTICAL);
    settingsBox->Add(paramRow, 0, wxEXPAND | wxALL, 2);
    // Everything of the error notification explains it the same way.
    for (wxWindow* notify :
         {static_cast<wxWindow*>(m_boxes[HotSettingId::ErrorNotify - FirstBox]),
          static_cast<wxWindow*>(m_boxes[HotSettingId::AddParams - FirstBox]),
          static_cast<wxWindow*>(m_boxes[HotSettingId::AddInput - FirstBox]),
          static_cast<wxWindow*>(m_boxes[HotSettingId::AddLog - FirstBox]),
          static_cast<wxWindow*>(chooseProgram), static_cast<wxWindow*>(m_preview),
          static_cast<wxWindow*>(addParamLabel), static_cast<wxWindow*>(m_parameters)})
        SetTip(notify, Text("HOT/ERRORNOTIFYTIP"));
    settingsBox->Add(new wxStaticLine(group), 0, wxEXPAND | wxALL, 2);
    wxString rename = Text("HOT/CHANGEOUTPUTFILENAME");
    rename.Replace("%1", Text("FILENAME/SUFFIX"));
    settingsBox->Add(box(HotSettingId::RenameOutput, rename, s.renameOutput), 0, wxALL, 2);
    wxString renameTip = Text("HOT/CHANGEOUTPUTFILENAMETIP");
    renameTip.Replace("%1", Text("FILENAME/SUFFIX"));
    SetTip(m_boxes[HotSettingId::RenameOutput - FirstBox], renameTip);
    auto* logRow = new wxBoxSizer(wxHORIZONTAL);
    logRow->Add(box(HotSettingId::XmlLog, Text("HOT/XMLLOG"), s.xmlLog), 0,
                wxALIGN_CENTER_VERTICAL);
    m_extensionLabel = new wxStaticText(group, wxID_ANY, Text("HOT/EXTENSION"));
    logRow->Add(m_extensionLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    // wxRB_GROUP opens a new group, and the next radio button made without the style joins it. The
    // two have to be created in this order, one right after the other.
    m_logNameLog = new wxRadioButton(group, HotSettingId::LogNameLog, Text("HOT/LOGNAMELOG"),
                                     wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_logNameXml = new wxRadioButton(group, HotSettingId::LogNameXml, Text("HOT/LOGNAMEXML"));
    SetTip(m_boxes[HotSettingId::XmlLog - FirstBox], Text("HOT/XMLLOGTIP"));
    for (wxWindow* logName : {static_cast<wxWindow*>(m_extensionLabel),
                              static_cast<wxWindow*>(m_logNameLog), static_cast<wxWindow*>(m_logNameXml)})
        SetTip(logName, Text("HOT/LOGNAMETIP"));
    logRow->Add(m_logNameLog, 0, wxALIGN_CENTER_VERTICAL);
    logRow->Add(m_logNameXml, 0, wxALIGN_CENTER_VERTICAL);
    settingsBox->Add(logRow, 0, wxEXPAND | wxALL, 2);
    BuildGuardControls(group, *settingsBox);
    column->Add(settingsBox, 0, wxEXPAND | wxALL, 2);

    auto* addBox = new wxStaticBoxSizer(wxVERTICAL, content, Text("HOT/ADDFOLDER"));
    addBox->Add(new wxStaticText(addBox->GetStaticBox(), wxID_ANY, Text("HOT/USEASTEMPLATE")), 0,
                wxALL, 2);
    auto* addRow = new wxGridSizer(2);
    addRow->Add(new wxButton(addBox->GetStaticBox(), AddFromJobId, Text("HOT/ACTUAL")), 0,
                wxEXPAND);
    addRow->Add(new wxButton(addBox->GetStaticBox(), AddFromTemplateId, Text("HOT/SAVEDTEMPLATE")),
                0, wxEXPAND);
    addBox->Add(addRow, 0, wxEXPAND | wxALL, 2);
    // Bold caption only: set after the box's children took the plain font.
    addBox->GetStaticBox()->SetFont(addBox->GetStaticBox()->GetFont().Bold());
    column->Add(addBox, 0, wxEXPAND | wxALL, 2);
    column->Add(new wxStaticText(content, wxID_ANY, Text("HOT/WATCHED")), 0, wxALL, 2);
    m_list = new wxHotScrl(content, *this);
    column->Add(m_list, 1, wxEXPAND | wxALL, 2);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(content, OkId, Text("OK")), 0, wxEXPAND | wxBOTTOM, 2);
    buttons->Add(new wxButton(content, CancelId, Text("CANCEL")), 0, wxEXPAND | wxBOTTOM, 2);
    buttons->Add(new wxButton(content, HelpId, Text("TOOL/HELP")), 0, wxEXPAND);
    main->Add(column, 1, wxEXPAND);
    main->Add(buttons, 0, wxALL, 2);
    AddSizer(main, 0, wxEXPAND, false, false, -1, -1, true);
}

void wxHot::BuildGuardControls(wxWindow* group, wxSizer& settingsBox)
{
    settingsBox.Add(new wxStaticLine(group), 0, wxEXPAND | wxALL, 2);
    // This box is kept in its own member and not in m_boxes, so it has its own binding in the
    // constructor, although OnSettingCheck serves it too.
    m_allowTicketActions = new wxCheckBox(group, HotSettingId::AllowTicketActions,
                                          Text("HOT/ALLOWTICKETACTIONS"));
    m_allowTicketActions->SetValue(m_copy.settings.allowTicketActions);
    SetTip(m_allowTicketActions, Text("HOT/ALLOWTICKETACTIONSTIP"));
    settingsBox.Add(m_allowTicketActions, 0, wxALL, 2);
    auto* trustedRow = new wxBoxSizer(wxHORIZONTAL);
    auto* trustedLabel = new wxStaticText(group, wxID_ANY, Text("HOT/TRUSTEDFOLDERS"));
    trustedRow->Add(trustedLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // Typing changes only the field. The text goes into the copy through CommitTrustedFolders,
    // when the field loses the focus and once more on OK.
    m_trustedFolders =
        new wxTextCtrl(group, HotSettingId::TrustedFolders, m_copy.TrustedFoldersText(),
                       wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    trustedRow->Add(m_trustedFolders, 1, wxALIGN_CENTER_VERTICAL);
    for (wxWindow* trusted : {static_cast<wxWindow*>(trustedLabel), static_cast<wxWindow*>(m_trustedFolders)})
        SetTip(trusted, Text("HOT/TRUSTEDFOLDERSTIP"));
    settingsBox.Add(trustedRow, 0, wxEXPAND | wxALL, 2);
}

void wxHot::BuildStatusIcon()
{
    // Without a status bar, or with nothing in its sizer, there is no icon. The test also protects
    // the insert position below: the count is unsigned, and 0 - 1 would wrap to a huge index.
    wxSizer* barSizer = bottomBar ? bottomBar->GetSizer() : nullptr;
    if (!barSizer || barSizer->GetItemCount() == 0)
        return;
    m_dragIcon = new wxWarnBitmap(bottomBar, wxID_ANY, wxRBitmap("IDI_DRAG"));
    m_dragIcon->SetTip(Text("STATBAR/DRAGINFO"));
    // Before the grip, which stays last.
    barSizer->Insert(barSizer->GetItemCount() - 1, m_dragIcon, 0, wxALIGN_BOTTOM | wxBOTTOM, 1);
    BindChildEvents(m_dragIcon);
    m_dragIcon->Bind(wxEVT_RIGHT_DOWN, &wxHot::OnDragIconRightDown, this);
    const int grip = gripPanel ? gripPanel->GetMinSize().x : 0;
    // Field 0 stretches and takes the status text; field 1 has the fixed width of the icon and the
    // grip. An icon of 16 and a grip of 14 give 32.
    const int widths[2] = {-1, m_dragIcon->GetBestSize().x + grip + 2};
    bottomBar->SetFieldsCount(2, widths);
    bottomBar->Layout();
}

void wxHot::OnDragIconRightDown(wxMouseEvent& event)
{
    // The click comes in the icon's coordinates and goes through the screen into the list's, where
    // the menu opens. The row is -1, since the click was on no row.
    const wxPoint point = m_list->ScreenToClient(m_dragIcon->ClientToScreen(event.GetPosition()));
    if (m_list->showContextMenu)
        m_list->showContextMenu(-1, point);
    else
        m_list->ShowContextMenu(-1, point);
}

void wxHot::UpdatePalette()
{
    RefreshList(true);
    RefreshContent();
}

void wxHot::RefreshList(bool resetSelection)
{
    // The rows are kept and set from the records; only the rows by which
    // the count changed are made or removed. Building hundreds of rows of
    // controls anew would hold the palette up for seconds after each click.
    const int anchor = m_list->GetAnchor();
    const int rows = m_list->GetRowCount();
    const wxPoint view = m_list->GetViewStart();
    // Not frozen: the toolkit draws the changes together at its next frame
    // anyway, and freezing the list freezes and thaws each of its hundreds
    // of cells one by one.
    if (resetSelection)
        m_list->DeselectAll();
    // Counts the rows set so far, not the records, because a record without a path is passed over.
    // With five records, one of them without a path, and six rows on show, rows 0 to 3 are updated
    // and TrimRows(4) takes the other two away.
    int row = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(m_copy.folderListLock);
        for (const HotFolderData& folder : m_copy.folders)
        {
            // The list shows no row for a record without a path.
            if (folder.path.empty())
                continue;
            // The readiness is worked out anew here from path and name, not read from the record's
            // ready flag, which UpdateControls uses.
            const bool ready = IsHotFolderReady(folder.path, folder.name);
            const bool hasAction = folder.outputAction != HotFolderData::ActionNone;
            const bool needsDataFile = folder.variableData == HotFolderData::VariableDataYes;
            if (row < m_list->GetRowCount())
                m_list->UpdateRow(row, folder.path, folder.active, ready, hasAction, needsDataFile,
                                  folder.xmlControl);
            else
                m_list->AddRow(folder.path, folder.active, ready, hasAction, needsDataFile,
                               folder.xmlControl);
            ++row;
        }
    }
    if (row < m_list->GetRowCount())
        m_list->TrimRows(row);
    m_list->FinishRows();
    // The anchor is a row number, so it is put back only while the number of rows is the same;
    // after an addition or a removal it could point at another folder.
    if (m_list->GetRowCount() == rows)
        m_list->SetAnchor(anchor);
    m_list->Scroll(view);
    m_list->Refresh();
}

void wxHot::OnUpdateUI(wxUpdateUIEvent& event)
{
    // Update events of child controls travel up to this handler as well. Only the palette's own
    // one refreshes, so the work is done once a round and not once for each control.
    if (event.GetId() == PaletteId)
    {
        UpdateControls();
        // A new font or a width the size event did not report.
        if (FitInfoHeight())
            LayOutAroundInfo();
    }
    wxResPanel::OnUpdateUI(event);
}

int wxHot::InfoContentHeight() const
{
    // The text as the control breaks it at blanks for its width.
    class LineCounter : public wxTextWrapper
    {
    public:
        int lines = 0;

    protected:
        void OnOutputLine(const wxString&) override {}
        void OnNewLine() override { ++lines; }
    };
    LineCounter counter;
    // The text fills the area: the area's width is the text's, also while
    // the area's size event has not laid the text out yet.
    const int width = m_infoArea->GetClientSize().x;
    // A width of -1 turns wrapping off, so an area that has no size yet counts only the line
    // breaks in the text.
    counter.Wrap(m_info, m_info->GetValue(), width > 0 ? width : -1);
    // OnNewLine is called between lines, so it comes once less than there are lines. Three lines
    // give two calls, and with a character height of 16 the result is (2 + 1) * 16 = 48.
    return (counter.lines + 1) * m_info->GetCharHeight();
}

bool wxHot::FitInfoHeight()
{
    const int content = InfoContentHeight();
    // The comparison with the height set last time is what brings the sizing to rest: an unchanged
    // height reports false, and the callers then lay out nothing.
    if (content == m_info->GetMinSize().y)
        return false;
    m_info->SetMinSize(wxSize(-1, content));
    m_infoArea->Layout();
    return true;
}

void wxHot::OnInfoSize(wxSizeEvent& event)
{
    // Skipped first, so that the toolkit's own handling still lays out the area by its sizer, also
    // when the method returns early.
    event.Skip();
    // False only while LayOutAroundInfo runs, whose layout sends a size event back to this
    // handler.
    if (!m_infoSizing)
        return;
    m_info->Freeze();
    if (FitInfoHeight())
        LayOutAroundInfo();
    m_info->Thaw();
}

void wxHot::LayOutAroundInfo()
{
    // The content's layout sizes the area again: that size is this one's
    // own consequence, not a new width.
    m_infoSizing = false;
    GetTPanel()->Layout();
    m_list->Refresh();
    m_infoSizing = true;
}

void wxHot::RunVariableDataCheck()
{
    // The nested loop goes on delivering update events; with this flag set, UpdateControls returns
    // at once and leaves the list and the controls alone while the thread works.
    m_updating = true;
    std::atomic<int> found{0};
    wxGUIEventLoop loop;
    HotUpdateThr::Hooks hooks;
    // Runs on the worker thread, hence the atomic. The value is read only after Join, and stays 0
    // when no result was reported.
    hooks.result = [&found](bool uses) { found = uses ? 1 : 0; };
    // Called last on the thread, also when the evaluation failed; the loop
    // ends on the GUI thread, even when the call arrives before it runs.
    hooks.ended = [&loop] { wxTheApp->CallAfter([&loop] { loop.Exit(0); }); };
    {
        wxWindowDisabler disabler;
        wxBusyCursor busy;
        HotUpdateThr thread(m_copy.folders, m_copy.folderListLock, m_services.commands.programPath,
                            hooks, m_services.variableData);
        loop.Run();
        // The hooks refer to found and loop on this stack frame, so the thread has to be over
        // before the method goes on to leave them.
        thread.Join();
    }
    m_updating = false;
    if (found != 0)
        UpdatePalette();
}

void wxHot::UpdateControls()
{
    // Runs on each update event of the palette, so everything below has to be cheap and must not
    // set off further events. SetValue on check boxes and radio buttons sends none, so the setting
    // handlers are not entered again.
    if (m_updating)
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(m_copy.folderListLock);
        for (std::size_t i = 0; i < m_copy.folders.GetCount(); ++i)
            m_list->SetRowReady(static_cast<int>(i), m_copy.folders[i].ready);
    }
    const HotSettingControls controls = m_copy.Controls();
    // The box shows what the copy holds and not what was clicked, so a check that SetSetting did
    // not take over goes away again here.
    m_boxes[0]->SetValue(controls.errorNotifyChecked);
    for (int id : {HotSettingId::AddParams, HotSettingId::AddInput, HotSettingId::AddLog})
        m_boxes[id - FirstBox]->Enable(controls.notifyDetailsEnabled);
    m_parameters->Enable(controls.notifyDetailsEnabled);
    m_preview->Enable(controls.notifyDetailsEnabled);
    const wxString preview = m_copy.MakeErrorCommandText();
    // The label is set only when it differs; setting it on every update event would lay out and
    // redraw it for nothing.
    if (m_preview->GetLabel() != preview)
        m_preview->SetLabel(preview);
    m_logNameXml->Enable(controls.logNameEnabled);
    m_logNameLog->Enable(controls.logNameEnabled);
    m_extensionLabel->Enable(controls.logNameEnabled);
    if (m_logNameXml->GetValue() != controls.logNameXml)
        (controls.logNameXml ? m_logNameXml : m_logNameLog)->SetValue(true);
    const wxString status = m_copy.ActiveCountText();
    if (status != m_statusText)
    {
        m_statusText = status;
        if (bottomBar)
            bottomBar->SetStatusText(status, 0);
    }
}

wxString wxHot::GetStatusText() const
{
    return m_statusText;
}

int wxHot::FolderCount() const
{
    // Counts the records, so one without a path is included although RefreshList gives it no row.
    std::lock_guard<std::recursive_mutex> guard(m_copy.folderListLock);
    return static_cast<int>(m_copy.folders.GetCount());
}

int wxHot::VariableDataOf(int row) const
{
    std::lock_guard<std::recursive_mutex> guard(m_copy.folderListLock);
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. A row
    // outside the list answers "unknown".
    if (row < 0 || row >= static_cast<int>(m_copy.folders.GetCount()))
        return HotFolderData::VariableDataUnknown;
    return m_copy.folders[static_cast<std::size_t>(row)].variableData;
}

int wxHot::MoveFolder(int from, int slot)
{
    if (from == slot)
        return from;
    const int index = m_copy.MoveFolder(from, slot);
    // The records have changed places, so a selection kept by row number would mark other folders;
    // UpdatePalette clears it.
    UpdatePalette();
    return index;
}

bool wxHot::ChooseErrorProgram()
{
    HotFolderCommandServices& busy = m_services.commands;
    // An unset beginBusy counts as permission. When it refuses, no dialog opens and endBusy is not
    // called; UpdateControls still runs, so that a box just clicked shows the copy's state again.
    if (busy.beginBusy && !busy.beginBusy())
    {
        UpdateControls();
        return false;
    }
    const wxString program =
        AskForProgramFile(this, Text("HOT/SELECTFILETOOPENTITLE"), m_copy.settings.errorPath);
    if (busy.endBusy)
        busy.endBusy();
    // A file that cannot be started would only fail at every job's error.
    const bool chosen = !program.empty() && AcceptProgramFile(this, program);
    if (chosen)
        m_copy.settings.errorPath = program;
    UpdateControls();
    return chosen;
}

void wxHot::OnOk(wxCommandEvent&)
{
    // The field may not have lost the focus yet; a refused text keeps the
    // palette open with what was typed.
    if (!CommitTrustedFolders())
        return;
    // A missing store counts as a failed write, so the user gets the same message and the palette
    // stays open.
    std::shared_ptr<UConfig> store = m_services.openStore ? m_services.openStore() : nullptr;
    m_written =
        store && m_copy.Write(*store, m_commands->createFolderAsked, m_commands->createFolder);
    if (!m_written)
    {
        // The palette stays open: closing it would lose the edits unsaid.
        wxInfo box(this, NeverRememberedMessageId, false, InfoOk, Text("MSG/SAVEERROR"),
                   Text("MSG/ERROR"));
        box.ShowModal();
        return;
    }
    Destroy();
}

void wxHot::OnCancel(wxCommandEvent&)
{
    Destroy();
}

void wxHot::OnAddFolder(wxCommandEvent& event)
{
    if (event.GetId() == AddFromJobId)
        m_commands->AddFromCurrentJob();
    else
        m_commands->AddFromSavedTemplate();
    // The command may have changed the records, so the rows' check boxes are matched to them
    // again.
    SyncRowChecks(*m_list, m_copy.folders, m_copy.folderListLock);
}

void wxHot::OnChooseErrorProgram(wxCommandEvent&)
{
    ChooseErrorProgram();
}

void wxHot::OnSettingCheck(wxCommandEvent& event)
{
    // The callback lets SetSetting ask for an error program in the middle of the change; its
    // result tells whether one was chosen and accepted.
    m_copy.SetSetting(event.GetId(), event.IsChecked(), [this] { return ChooseErrorProgram(); });
    UpdateControls();
    event.Skip();
}

void wxHot::OnLogNameRadio(wxCommandEvent& event)
{
    m_copy.SelectLogName(event.GetId());
    UpdateControls();
}

void wxHot::OnParametersKillFocus(wxFocusEvent& event)
{
    m_copy.settings.parameters = m_parameters->GetValue();
    UpdateControls();
    event.Skip();
}

void wxHot::OnTrustedFoldersKillFocus(wxFocusEvent& event)
{
    CommitTrustedFolders();
    event.Skip();
}

bool wxHot::CommitTrustedFolders()
{
    wxString refused;
    // On refusal the offending entry comes back in refused and is named in the message. The false
    // result is what keeps OnOk from writing.
    if (m_copy.SetTrustedFolders(m_trustedFolders->GetValue(), refused))
        return true;
    wxInfo box(this, NeverRememberedMessageId, false, InfoOk,
               FormatMsgStr(Text("HOT/TRUSTEDNOTFULLPATH"), refused), Text("MSG/ERROR"));
    box.ShowModal();
    return false;
}

void wxHot::OnRowActive(wxCommandEvent& event)
{
    m_copy.SetActive(event.GetId() - wxHotScrl::ActiveBase, event.IsChecked());
    UpdateControls();
}

void wxHot::OnRowDelete(wxCommandEvent& event)
{
    // The row's button goes through the same command as a DeleteFolders request from elsewhere,
    // with the row as the request's number.
    DataString request;
    request.number = event.GetId() - wxHotScrl::DeleteBase;
    m_commands->RunFolderCommand(HotMenu::DeleteFolders, request);
    UpdateControls();
}

void wxHot::OnFolderData(wxCommandEvent& event)
{
    auto* record = static_cast<HotFolderData*>(event.GetClientObject());
    // The second argument tells whether any row is selected at this moment; listIndex names the
    // record the data came from.
    if (record)
        m_copy.CopyFolderData(record->listIndex, !m_list->GetSelection().empty(), *record);
}

void wxHot::OnFolderCommand(wxCommandEvent& event)
{
    const auto* request = static_cast<const DataString*>(event.GetClientObject());
    if (request)
        m_commands->RunFolderCommand(event.GetId(), *request);
    SyncRowChecks(*m_list, m_copy.folders, m_copy.folderListLock);
    UpdateControls();
}

void wxHot::OnEditTemplate(wxCommandEvent& event)
{
    auto* request = static_cast<DataString*>(event.GetClientObject());
    if (!request)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_copy.folderListLock);
    const wxString file = m_copy.TemplateOf(request->number);
    if (file.empty())
        return;
    // The request is filled in place, and the same event then goes to the parent, which reads the
    // template file and folder name from it. An empty template file has already ended the method,
    // so the parent is not asked for nothing.
    request->name = file;
    request->value = m_copy.folders[static_cast<std::size_t>(request->number)].name;
    request->flag = true;
    if (GetParent())
        GetParent()->ProcessWindowEvent(event);
}

void wxHot::OnMenuCommand(wxCommandEvent& event)
{
    // The palette framework's docking entry is the framework's own.
    constexpr int DockingEntry = 9106;
    const int id = event.GetId();
    // The two selection commands are settled here. Other ids go to the main window, apart from the
    // docking entry, and an id that could not be sent is skipped for further handlers.
    if (id == HotMenu::SelectAll)
        m_list->SelectAll();
    else if (id == HotMenu::Deselect)
        m_list->DeselectAll();
    else if (id == DockingEntry)
        event.Skip();
    else if (!SendMenuCommand(LookupWindow(KitWindowId::MainWindow), id))
        event.Skip();
}

void wxHot::OnMouseWheel(wxMouseEvent& event)
{
    const wxPoint position = event.GetPosition();
    // The list expects the position in its own coordinates. The original is put back afterwards,
    // so that a later handler of a wheel turn the list did not take sees the event as it came.
    event.SetPosition(m_list->ScreenToClient(ClientToScreen(position)));
    const bool taken = m_list->HandleWheel(event);
    event.SetPosition(position);
    if (!taken)
        event.Skip();
}

void wxHot::OnCharHook(wxKeyEvent& event)
{
    // Ctrl+A and Ctrl+D are the palette's own, whatever the shortcut table
    // binds to them: they come here before any other handler sees the key.
    const int key = event.GetKeyCode();
    if (event.GetModifiers() == wxMOD_CONTROL && (key == 'A' || key == 'D'))
    {
        if (key == 'A')
            m_list->SelectAll();
        else
            m_list->DeselectAll();
        return;
    }
    // Escape closes the palette as Cancel does, with nothing written.
    if (key == WXK_ESCAPE)
        Destroy();
    else
        event.Skip();
}

void wxHot::OnHelp(wxCommandEvent& event)
{
    if (m_services.showHelp)
        m_services.showHelp(HelpTopic);
    event.Skip();
}
