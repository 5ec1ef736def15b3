// The variable-data palette: its controls, their handlers and its refresh
// from the current imposition's import settings.

#include "wxImport.h"

#include "wxTextCustom.h"
#include "BarcodeOptions.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "GtkScreen.h"
#include "ImportEncodings.h"
#include "ImportFile.h"
#include "ImportTable.h"
#include "MessageText.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "PanelPlacement.h"
#include "SourceCheckEngine.h"
#include "TextTable.h"
#include "TrimFormula.h"
#include "WindowRegistry.h"
#include "wxTPanel.h"
#include "wxWrapText.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/gbsizer.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tglbtn.h>

namespace
{

ImportPaletteServices& Services()
{
    static ImportPaletteServices services;
    return services;
}

wxString Text(const char* key) { return GetTextForKey(wxString::FromAscii(key)); }

const char* const FieldPresets[] = {",", ";", "[TAB]", "[NEWLINE]"};
const char* const RecordPresets[] = {"[NEWLINE]", "[NEWLINE][NEWLINE]", "[2NEWLINE+]"};

int FieldItemFor(const wxString& delimiter)
{
    for (int i = 0; i < 4; ++i)
        if (delimiter == wxString::FromAscii(FieldPresets[i]))
            return i;
    return 4;
}

int RecordItemFor(const wxString& delimiter)
{
    for (int i = 0; i < 3; ++i)
        if (delimiter == wxString::FromAscii(RecordPresets[i]))
            return i;
    return 3;
}

bool IsRegularFile(const wxString& path) { return !path.empty() && wxFileName::FileExists(path); }

bool DefaultChooseFolder(wxWindow* parent, const wxString& message, const wxString& start, wxString& chosen)
{
    wxDirDialog dialog(parent, message, start, wxDD_DEFAULT_STYLE);
    if (RunModalDialog(dialog) != wxID_OK)
        return false;
    chosen = dialog.GetPath();
    return true;
}

void AddChoiceItems(wxChoice* choice, std::initializer_list<const char*> keys)
{
    int value = 0;
    for (const char* key : keys)
        choice->Append(Text(key), new DataComboIndex(value++));
}

} // namespace

void SetImportPaletteServices(ImportPaletteServices services) { Services() = std::move(services); }

wxTablePanel::wxTablePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, wxS("panel"))
{
}

wxImport::wxImport(wxWindow* parent, const wxString& title, const wxString& name, CProstredi* controller, int dock)
    : wxResPanel(parent, PaletteId, title, name, wxString(), nullptr, dock == 7 ? 3 : dock, controller, 10, false, -1,
                 true)
{
    this->controller = controller;
    wxWindow* content = GetTPanel();
    const int border = ScaleForFont(5, 0.8f);
    auto* main = new wxBoxSizer(wxVERTICAL);

    // The file row.
    auto* selectFile = new wxVButton(content, SelectFileId, Text("CUSTOM/IMPORTSELECTFILE"), wxDefaultPosition,
                                     wxDefaultSize, 0, true);
    selectFile->SetToolTip(Text("CUSTOM/IMPORTSELECTFILETIP"));
    selectFile->SetHelpText(Text("CUSTOM/IMPORTSELECTFILETIP"));
    auto* removeFile = new wxVButton(content, RemoveFileId, Text("CUSTOM/IMPORTREMOVEFILE"), wxDefaultPosition,
                                     wxDefaultSize, 0, true);
    auto* readAgain = new wxVButton(content, ReadAgainId, Text("CUSTOM/IMPORTREADAGAIN"), wxDefaultPosition,
                                    wxDefaultSize, 0, true);
    readAgain->SetToolTip(Text("CUSTOM/IMPORTREADAGAINTIP"));
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(selectFile, 0, wxALIGN_CENTER_VERTICAL);
    fileRow->AddStretchSpacer();
    fileRow->Add(removeFile, 0, wxALIGN_CENTER_VERTICAL);
    fileRow->AddStretchSpacer();
    fileRow->Add(readAgain, 0, wxALIGN_CENTER_VERTICAL);
    main->Add(fileRow, 0, wxEXPAND | wxALL, border);

    filePanel = new wxPanel(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    fileLabel = new wxStaticText(filePanel, FileLabelId, wxString());
    auto* filePanelSizer = new wxBoxSizer(wxVERTICAL);
    filePanelSizer->Add(fileLabel, 0, wxEXPAND);
    filePanel->SetSizer(filePanelSizer);
    auto* openWith = new wxVButton(content, OpenWithId, Text("CUSTOM/IMPORTOPEN"), wxDefaultPosition, wxDefaultSize,
                                   0, true);
    openWith->SetToolTip(Text("CUSTOM/IMPORTOPENTIP"));
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathRow->Add(filePanel, 1, wxALIGN_CENTER_VERTICAL);
    pathRow->Add(openWith, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    main->Add(pathRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    main->Add(new wxStaticLine(content), 0, wxEXPAND | wxLEFT | wxRIGHT, border);

    auto* defaultDir = new wxVButton(content, DefaultDirId, Text("CUSTOM/IMPORTDEFAULTDIR"), wxDefaultPosition,
                                     wxDefaultSize, 0, true);
    defaultDir->SetToolTip(Text("CUSTOM/IMPORTDEFAULTDIRTIP"));
    defaultDirLabel = new wxStaticText(content, DefaultDirLabelId, wxString());
    auto* dirRow = new wxBoxSizer(wxHORIZONTAL);
    dirRow->Add(defaultDir, 0, wxALIGN_CENTER_VERTICAL);
    dirRow->Add(defaultDirLabel, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    main->Add(dirRow, 0, wxEXPAND | wxALL, border);
    main->Add(new wxStaticLine(content), 0, wxEXPAND | wxLEFT | wxRIGHT, border);

    // The options.
    auto* options = new wxGridBagSizer(5, 5);
    fieldChoice = new wxVChoice(content, FieldChoiceId, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0, true);
    AddChoiceItems(fieldChoice, {"CUSTOM/IMPORTDELIMITERCOMMA", "CUSTOM/IMPORTDELIMITERSEMICOLON",
                                 "CUSTOM/IMPORTDELIMITERTAB", "CUSTOM/IMPORTDELIMITERENTER",
                                 "CUSTOM/IMPORTDELIMITERCUSTOM"});
    fieldText = new wxVITextCtrl(content, FieldTextId, wxString());
    recordChoice = new wxVChoice(content, RecordChoiceId, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0, true);
    AddChoiceItems(recordChoice, {"CUSTOM/IMPORTDELIMITERENTER", "CUSTOM/IMPORTDELIMITERTWOENTER",
                                  "CUSTOM/IMPORTDELIMITERMOREENTER", "CUSTOM/IMPORTDELIMITERCUSTOM"});
    recordText = new wxVITextCtrl(content, RecordTextId, wxString());
    encodingChoice = new wxVChoice(content, EncodingId, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0, true);
    FillEncodingChoice(encodingChoice);
    encodingChoice->SetToolTip(Text("CUSTOM/IMPORTFILEENCODINGTIP"));
    encodingChoice->SetHelpText(Text("CUSTOM/IMPORTFILEENCODINGTIP"));
    ignoreFirst = new wxVCheckBox(content, IgnoreFirstId, Text("CUSTOM/IMPORTIGNOREFIRSTROW"), wxDefaultPosition,
                                  wxDefaultSize, 0, true);
    ignoreEmpty = new wxVCheckBox(content, IgnoreEmptyId, Text("CUSTOM/IMPORTIGNOREEMPTYROW"), wxDefaultPosition,
                                  wxDefaultSize, 0, true);
    namesFirst = new wxVCheckBox(content, NamesFirstId, Text("CUSTOM/IMPORTNAMESINFIRSTROW"), wxDefaultPosition,
                                 wxDefaultSize, 0, true);
    namesFirst->SetToolTip(Text("CUSTOM/IMPORTNAMESINFIRSTROWTIP"));
    namesFirst->SetHelpText(Text("CUSTOM/IMPORTNAMESINFIRSTROWTIP"));

    options->Add(new wxStaticText(content, wxID_ANY, Text("CUSTOM/IMPORTFIELDDELIMITER")), wxGBPosition(0, 0),
                 wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    options->Add(fieldChoice, wxGBPosition(0, 1), wxDefaultSpan, wxEXPAND);
    options->Add(fieldText, wxGBPosition(0, 2), wxDefaultSpan, wxEXPAND);
    options->Add(new wxStaticText(content, wxID_ANY, Text("CUSTOM/IMPORTRECDELIMITER")), wxGBPosition(1, 0),
                 wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    options->Add(recordChoice, wxGBPosition(1, 1), wxDefaultSpan, wxEXPAND);
    options->Add(recordText, wxGBPosition(1, 2), wxDefaultSpan, wxEXPAND);
    auto* encodingLabel = new wxStaticText(content, wxID_ANY, Text("CUSTOM/IMPORTFILEENCODING"));
    encodingLabel->SetToolTip(Text("CUSTOM/IMPORTFILEENCODINGTIP"));
    options->Add(encodingLabel, wxGBPosition(2, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    options->Add(encodingChoice, wxGBPosition(2, 1), wxGBSpan(1, 2), wxEXPAND);
    auto* firstRows = new wxBoxSizer(wxHORIZONTAL);
    firstRows->Add(ignoreFirst, 0, wxRIGHT, border);
    firstRows->Add(ignoreEmpty);
    options->Add(firstRows, wxGBPosition(3, 0), wxGBSpan(1, 3));
    options->Add(namesFirst, wxGBPosition(4, 0), wxGBSpan(1, 3));
    options->Add(new wxStaticLine(content), wxGBPosition(5, 0), wxGBSpan(1, 3), wxEXPAND);
    options->AddGrowableCol(1, 1);
    options->AddGrowableCol(2, 2);
    main->Add(options, 0, wxEXPAND | wxALL, border);

    // The info row with the fit toggle.
    previewLabel = new wxStaticText(content, wxID_ANY, Text("CUSTOM/IMPORTPREVIEWFILE"));
    infoText = new wxWrapText(content, wxID_ANY, wxString(), false);
    infoText->SetFont(infoText->GetFont().Bold());
    fitToggle = new wxVToggleButton(content, wxID_ANY, wxS("|<->|"));
    const int labelWidth = fitToggle->GetTextExtent(wxS("|<->|")).x;
    fitToggle->SetMinSize(wxSize(labelWidth + ScaleForFont(10, 0.8f), recordChoice->GetBestSize().y));
    CProstredi* owner = controller;
    fitToggle->SetValue(owner && owner->GetSettings()->FitTable);
    fitToggle->Hide();
    previewReserve = previewLabel->GetBestSize().x + 15;
    toggleReserve = labelWidth + ScaleForFont(10, 0.8f) + 5;
    auto* infoRow = new wxBoxSizer(wxHORIZONTAL);
    infoRow->Add(previewLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    infoRow->Add(infoText, 0, wxALIGN_CENTER_VERTICAL);
    infoRow->AddStretchSpacer();
    infoRow->Add(0, encodingChoice->GetBestSize().y);
    infoRow->Add(fitToggle, 0, wxALIGN_CENTER_VERTICAL);
    main->Add(infoRow, 0, wxEXPAND | wxLEFT | wxRIGHT, border);

    BuildTableArea();
    main->Add(tablePanel, 1, wxEXPAND | wxALL, 5);
    messageLabel = new wxStaticText(content, wxID_ANY, wxString());
    main->Add(messageLabel, 1, wxEXPAND | wxALL, border);

    // Sizes that keep the rows even.
    const int buttonHeight = fieldChoice->GetBestSize().y + ScaleForFont(2, 0.8f);
    for (wxWindow* button : {static_cast<wxWindow*>(selectFile), static_cast<wxWindow*>(readAgain),
                             static_cast<wxWindow*>(removeFile), static_cast<wxWindow*>(defaultDir)})
        button->SetMinSize(wxSize(-1, buttonHeight));
    openWith->SetMinSize(wxSize(openWith->GetBestSize().x, buttonHeight));
    int widest = 0;
    for (unsigned i = 0; i < fieldChoice->GetCount(); ++i)
        widest = std::max(widest, recordChoice->GetTextExtent(fieldChoice->GetString(i)).x);
    for (unsigned i = 0; i < recordChoice->GetCount(); ++i)
        widest = std::max(widest, recordChoice->GetTextExtent(recordChoice->GetString(i)).x);
    recordChoice->SetMinSize(wxSize(widest, -1));
    const int textWidth = static_cast<int>(0.7 * fieldText->GetTextExtent(wxS("[NEWLINE][NEWLINE]")).x);
    fieldText->SetMinSize(wxSize(textWidth, -1));
    recordText->SetMinSize(wxSize(textWidth, -1));
    encodingChoice->SetMinSize(
        wxSize(encodingChoice->GetTextExtent(Text("CUSTOM/IMPORTENCODINGAUTO")).x + ScaleForFont(40, 0.8f), -1));

    AddSizer(main, 0, wxEXPAND, false, false, -1, -1, true);
    grid->SetMinSize(wxSize(ScaleForFont(100, 0.8f), 10000));

    Bind(wxEVT_BUTTON, &wxImport::OnButton, this);
    Bind(wxEVT_MOVE, &wxImport::OnPaletteMove, this);
    Bind(wxEVT_CHOICE, &wxImport::OnChoice, this);
    Bind(wxEVT_CHECKBOX, &wxImport::OnCheckBox, this);
    fitToggle->Bind(wxEVT_TOGGLEBUTTON, &wxImport::OnToggleFit, this);
    for (int id : {ReadAgainId, RemoveFileId, OpenWithId})
        if (wxWindow* button = FindWindow(id))
            button->Bind(wxEVT_UPDATE_UI, &wxImport::OnUpdateButtonUI, this);
    RestorePlacement(true);
    layoutPending = true;
}

void wxImport::RestorePlacement(bool recompute)
{
    // The grid's minimum height is far beyond any screen, so that the grid
    // takes every pixel the palette has; a desktop that bounds a window by
    // its screen keeps the palette on it. Ours does not: the palette would
    // grow as tall as the grid's minimum, its record buttons out of sight
    // and every row drawn at each repaint. So the palette is bounded by the
    // work area it is restored into and, floating, kept inside it.
    CProstredi* owner = Palettes.controller;
    const int found = owner ? owner->panelplacements.FindPanelPlacement(GetPanelName()) : -1;
    const wxRect area = found >= 0 ? GetDisplayAreaForRect(owner->panelplacements.At(size_t(found)).rect)
                                   : GetDisplayAreaOfWindow(this);
    maxHeight = area.height;
    wxResPanel::RestorePlacement(recompute);
    if (dockState != DockState::Floating)
        return;
    wxRect placed = GetRect();
    ClampRectToDisplay(placed);
    if (placed.GetPosition() != GetPosition())
    {
        Move(placed.GetPosition());
        targetPos = placed.GetPosition();
    }
}

void wxImport::OnPaletteMove(wxMoveEvent& event)
{
    // The framework's own handling of the move (docking, dragging) follows.
    event.Skip();
    // The bound set at restore belongs to the display the palette was
    // restored onto; on another display of another height it would let the
    // palette grow past that display's work area, or hold it shorter than
    // it may be. The display is the one the palette covers most: a tall
    // palette's middle may lie below a short display.
    const wxRect area = GetDisplayWithMostOverlap(GetRect());
    if (area.height > 0)
        maxHeight = area.height;
}

wxImport::~wxImport()
{
    if (grid)
        grid->SetTable(new wxGridStringTable(0, 0), true);
    delete table;
}

ImportFile* wxImport::CurrentFile() const
{
    CProstredi* owner = controller;
    Montaz* m = owner ? owner->GetCurrentMontaz() : nullptr;
    return m ? &m->GetImportFile() : nullptr;
}

wxCheckBox* wxImport::GetCheckBox(int id) const
{
    switch (id)
    {
    case IgnoreFirstId:
        return ignoreFirst;
    case IgnoreEmptyId:
        return ignoreEmpty;
    case NamesFirstId:
        return namesFirst;
    default:
        return nullptr;
    }
}

void wxImport::UpdateFromImportFile(ImportFile& file)
{
    const ImportFileSetting& now = file.GetSettings();
    if (cacheValid && now.filename == cached.filename && now.encoding == cached.encoding &&
        now.fielddelimiter == cached.fielddelimiter && now.recorddelimiter == cached.recorddelimiter &&
        now.ignorefirstrow == cached.ignorefirstrow && now.defaultdir == cached.defaultdir &&
        now.ignoreemptyrows == cached.ignoreemptyrows && now.namesinfirstrow == cached.namesinfirstrow)
        return;

    wxWindow* content = GetTPanel();
    const bool froze = !content->IsFrozen();
    if (froze)
        content->Freeze();

    const int records = file.GetRecordCount();
    const int fields = file.GetFieldCount();
    const bool paging = ImportPaging::NeedsNavigation(records);
    navigation->Show(paging);
    navigationLine->Show(paging);
    pageStart = 0;
    table->pageStart = 0;

    if (fields >= 1 && records >= 1 && (fields > 1 || records > 1 || now.ignorefirstrow))
    {
        if (!tablePanel->IsShown())
            tablePanel->Show();
        if (messageLabel->IsShown())
        {
            messageLabel->Hide();
            messageLabel->SetLabel(wxString());
            messageText.clear();
        }
        cachedTableSize = wxDefaultSize;
        RefreshTable();
        refreshPending = true;
    }
    else
    {
        if (tablePanel->IsShown())
        {
            grid->SetTable(new wxGridStringTable(0, 0), true);
            tablePanel->Hide();
        }
        if (!messageLabel->IsShown())
            messageLabel->Show();
        messageText = file.GetErrorText();
        messageLabel->SetLabel(messageText);
        messageLabel->Wrap(std::max(1, GetClientSize().x - 10));
    }

    cached = now;
    cacheValid = true;
    ignoreFirst->SetValue(now.ignorefirstrow);
    ignoreEmpty->SetValue(now.ignoreemptyrows);
    namesFirst->SetValue(now.namesinfirstrow);

    ShowInfo(file);

    defaultDirLabel->SetLabel(now.defaultdir);
    fileLabel->SetLabel(now.filename);
    fileLabel->Wrap(std::max(1, filePanel->GetClientSize().x));
    filePanel->Layout();

    recordChoice->SetSelection(RecordItemFor(now.recorddelimiter));
    recordText->ChangeValue(now.recorddelimiter);
    fieldChoice->SetSelection(FieldItemFor(now.fielddelimiter));
    fieldText->ChangeValue(now.fielddelimiter);
    const int encodingItem = FindEncodingItem(encodingChoice, now.encoding);
    if (encodingItem >= 0)
        encodingChoice->SetSelection(encodingItem);

    CProstredi* owner = controller;
    if (!owner || !owner->IsRestoring())
        content->Layout();
    Refresh();
    fitToggle->Show(tablePanel->IsShown());
    content->Layout();
    if (froze)
        content->Thaw();
}

void wxImport::ShowInfo(const ImportFile& file)
{
    const ImportFileSetting& now = file.GetSettings();
    wxString info;
    if (now.filename.empty())
        info = Text("CUSTOM/IMPORTFILENOTDEFINED");
    else if (!IsRegularFile(now.filename))
        info = Text("CUSTOM/IMPORTFILENOTFOUND");
    else if (file.GetErrorFlag())
        info = Text("CUSTOM/IMPORTFILEERROR");
    else if (file.GetRecordCount() == 0)
        info = Text("CUSTOM/IMPORTNORECORDS");
    else
        info = FormatMsgInt2(Text("CUSTOM/IMPORTRECCOUNT"), file.GetRecordCount(), file.GetFieldCount());
    infoText->SetText(info);
    int width = GetTPanel()->GetClientSize().x - previewReserve;
    if (fitToggle->IsShown())
        width -= toggleReserve;
    infoText->WrapTo(std::max(1, width));
    layoutPending = true;
    if (bottomBar)
        bottomBar->SetStatusText(info, 0);
}

void wxImport::ApplyImportSettingChange()
{
    CProstredi* owner = controller;
    if (!owner)
        return;
    owner->PushUndo(Text("UNDO/IMPORTSETTING"), false);
    if (CSkupMont* job = owner->GetJob())
        job->ClearPageColourCache();
    if (Montaz* m = owner->GetCurrentMontaz())
        m->SetLayoutValid(false);
    owner->RefreshViews(true, false, true, false, true);
    // The text marks' editors show the fields the new records give.
    if (Services().refreshTextEditors)
        Services().refreshTextEditors();
    else
        RefreshTextEditors();
}

void wxImport::OnButton(wxCommandEvent& event)
{
    ImportFile* file = CurrentFile();
    switch (event.GetId())
    {
    case SelectFileId:
        SelectFile();
        break;
    case RemoveFileId:
        if (file)
        {
            bool changed = file->SetFileName(wxString());
            if (!file->GetDefaultDir().empty())
                changed = file->SetDefaultDir(wxString()) || changed;
            if (changed)
                ApplyImportSettingChange();
        }
        break;
    case ReadAgainId:
        ReadAgain();
        break;
    case DefaultDirId:
        ChooseDefaultDir();
        break;
    case OpenWithId:
        if (IsRegularFile(cached.filename))
        {
            if (Services().openWith)
                Services().openWith(this, cached.filename);
            else
                OpenFileWithChosenApplication(this, cached.filename);
        }
        break;
    case FirstPageId:
    case PreviousPageId:
    case NextPageId:
    case LastPageId:
        MovePage(event.GetId());
        break;
    default:
        event.Skip();
        break;
    }
}

void wxImport::SelectFile()
{
    ImportPaletteServices& services = Services();
    if (!(services.beginBusy ? services.beginBusy() : BeginBusy(true)))
        return;
    ImportFile* file = CurrentFile();
    FileDialogRun run;
    run.parent = GetParent();
    run.message = Text("CUSTOM/IMPORTSELECTFILECAPTION");
    if (file && !file->GetFileName().empty())
        run.directory = wxFileName(file->GetFileName()).GetPathWithSep();
    run.wildcard = GetDataFileWildcard();
    run.style = wxFD_OPEN;
    if (RunModalFileDialog(run) == wxID_OK && file && file->SetFileName(run.path))
        ApplyImportSettingChange();
    if (services.endBusy)
        services.endBusy();
    else
        EndBusy();
}

void wxImport::ChooseDefaultDir()
{
    ImportPaletteServices& services = Services();
    if (!(services.beginBusy ? services.beginBusy() : BeginBusy(true)))
        return;
    ImportFile* file = CurrentFile();
    wxString chosen;
    CProstredi* owner = controller;
    wxWindow* mainWindow = owner && owner->GetMainWindow() ? owner->GetMainWindow() : GetParent();
    const wxString message = Text("CUSTOM/IMPORTDEFAULTDIRCAPTION");
    const wxString start = file ? file->GetDefaultDir() : wxString();
    const bool ok = services.chooseFolder ? services.chooseFolder(mainWindow, message, start, chosen)
                                          : DefaultChooseFolder(mainWindow, message, start, chosen);
    if (ok && file && file->SetDefaultDir(chosen))
        ApplyImportSettingChange();
    if (services.endBusy)
        services.endBusy();
    else
        EndBusy();
}

void wxImport::ReadAgain()
{
    CProstredi* owner = controller;
    ImportFile* file = CurrentFile();
    if (!owner || !file)
        return;
    file->Load();
    file->NoteFileStamp();
    if (CSkupMont* job = owner->GetJob())
        job->ClearPageColourCache();
    // The file was read now: checks held back for a reload would only
    // compare it with itself later. While page trim formulas are applied
    // the pages' boxes are about to change, and no forced check is asked
    // for.
    owner->HoldLinkChecks(false);
    if (!IsTrimFormulaBusy())
    {
        if (Services().requestLinksCheck)
            Services().requestLinksCheck(*owner);
        else if (ControllerMainWindow* frame = owner->GetMainFrame())
            frame->RequestLinksCheck(true);
    }
    ForgetShownFile();
    if (Montaz* m = owner->GetCurrentMontaz())
        m->SetLayoutValid(false);
    owner->RefreshViews(true, false, true, false, true);
}

void wxImport::OnChoice(wxCommandEvent& event)
{
    ImportFile* file = CurrentFile();
    const int item = event.GetSelection();
    switch (event.GetId())
    {
    case FieldChoiceId:
        if (item < 0 || !file)
            return;
        if (item < 4)
            fieldText->ChangeValue(wxString::FromAscii(FieldPresets[item]));
        else
        {
            fieldText->SetFocus();
            fieldText->SelectAll();
        }
        if (file->SetFieldDelimiter(fieldText->GetValue(), true, false))
            ApplyImportSettingChange();
        break;
    case RecordChoiceId:
        if (item < 0 || !file)
            return;
        if (item < 3)
            recordText->ChangeValue(wxString::FromAscii(RecordPresets[item]));
        else
        {
            recordText->SetFocus();
            recordText->SelectAll();
        }
        if (file->SetRecordDelimiter(recordText->GetValue(), true, false))
            ApplyImportSettingChange();
        break;
    case EncodingId:
        if (file && file->SetEncoding(GetEncodingItemCode(encodingChoice, encodingChoice->GetSelection())))
            ApplyImportSettingChange();
        break;
    default:
        event.Skip();
        break;
    }
}

void wxImport::OnCheckBox(wxCommandEvent& event)
{
    ImportFile* file = CurrentFile();
    if (!file)
        return;
    ImportFileSetting& settings = file->GetSettings();
    const bool state = event.IsChecked();
    switch (event.GetId())
    {
    case IgnoreFirstId:
        if (settings.ignorefirstrow != state)
        {
            settings.ignorefirstrow = state;
            ApplyImportSettingChange();
        }
        break;
    case IgnoreEmptyId:
        if (file->SetIgnoreEmptyRows(state))
            ApplyImportSettingChange();
        break;
    case NamesFirstId:
        if (settings.namesinfirstrow != state)
        {
            settings.namesinfirstrow = state;
            if (state)
                settings.ignorefirstrow = true;
            ApplyImportSettingChange();
        }
        break;
    default:
        event.Skip();
        break;
    }
}

void wxImport::OnUpdateButtonUI(wxUpdateUIEvent& event)
{
    const int count = table ? table->GetRecordCount() : 0;
    switch (event.GetId())
    {
    case ReadAgainId:
    case RemoveFileId:
    case OpenWithId:
        event.Enable(!cached.filename.empty());
        break;
    case FirstPageId:
    case PreviousPageId:
        event.Enable(ImportPaging::CanGoBack(pageStart));
        break;
    case NextPageId:
    case LastPageId:
        event.Enable(ImportPaging::CanGoForward(pageStart, count));
        break;
    default:
        break;
    }
}

void wxImport::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (event.GetId() == PaletteId)
    {
        if (layoutPending)
        {
            layoutPending = false;
            GetTPanel()->Layout();
        }
        if (fitToggle->IsEnabled() != tooWide)
        {
            fitToggle->Enable(tooWide);
            CProstredi* owner = controller;
            fitToggle->SetValue(tooWide && owner && owner->GetSettings()->FitTable);
        }
        if (!moved && tablePanel && tablePanel->IsShown() && refreshPending)
        {
            RefreshTable();
            RefreshContent();
            refreshPending = false;
        }
    }
    wxResPanel::OnUpdateUI(event);
}

// ---- palette openers ----

wxImport* BuildImportPalette(wxWindow* parent, CProstredi* controller, int dock)
{
    auto* open = dynamic_cast<wxImport*>(LookupWindow(wxImport::PaletteId));
    if (!open)
        open = new wxImport(parent, Text("CUSTOM/IMPORTTITLE"), wxS("import"), controller, dock);
    if (controller)
        controller->UpdateToolbars(0);
    return open;
}

void ToggleImportPalette(wxWindow* parent, CProstredi* controller)
{
    if (auto* open = dynamic_cast<wxImport*>(LookupWindow(wxImport::PaletteId)))
        open->Close(false);
    else
        BuildImportPalette(parent, controller, 7);
    if (controller)
        controller->UpdateToolbars(0);
}

void UpdateImportPalette(CProstredi& controller, bool force)
{
    auto* open = dynamic_cast<wxImport*>(LookupWindow(wxImport::PaletteId));
    Montaz* m = controller.GetCurrentMontaz();
    if (!open || !m)
        return;
    if (force)
        open->ForgetShownFile();
    open->UpdateFromImportFile(m->GetImportFile());
}
