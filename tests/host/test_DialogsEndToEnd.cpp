// The program's file dialogs, the settings backup, the preferences' template
// and the about box, the small dialogs of the layout and the template
// shortcut, driven in the assembled window under a display (run under Xvfb;
// skipped without one): the viewer loads the plug-in through its real
// entry, its menu item opens the main window, and every dialog, file chooser
// and question is answered by script through the window's own seams. The
// only waits are bounded idle loops.

#include "MainWindowEndToEnd.h"

#include "Accel.h"
#include "BackupDialog.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataInt.h"
#include "Handshake.h"
#include "HelpContents.h"
#include "Krizky.h"
#include "MarkPdfSources.h"
#include "Predvolby.h"
#include "PredvolbyData.h"
#include "TemplCont.h"
#include "VDataTempFile.h"
#include "WildcardCheck.h"
#include "wxAbout.h"
#include "wxArch.h"
#include "wxComboSave.h"
#include "wxGPanel.h"
#include "wxPredvMont.h"
#include "wxSelectCMForLink.h"
#include "wxVHelpController.h"

#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>

#include <map>
#include <memory>
#include <regex>
#include <set>

using namespace main_window_e2e;

namespace
{

constexpr int FileOk = 5100;

class DialogsEndToEnd : public MainWindowEndToEnd
{
protected:
    void Start()
    {
        Load(Viewer());
        OpenWindow();
        ChooseExpertInterface();
        OpenExampleJob();
    }

    // Runs the call on the interface thread and waits for it.
    static bool Gui(std::function<void()> call)
    {
        std::function<bool()> run = [call]
        {
            call();
            return true;
        };
        bool done = false;
        return OnGui(run, done) && done;
    }

    // Waits until the window has settled after a command.
    static void Settle()
    {
        std::function<bool()> free = []
        {
            wxMainFrm* frame = MainFrame();
            return !frame || !frame->IsBusyOrWaiting();
        };
        Viewer().RunIdleUntil(
            [&]
            {
                bool done = false;
                return OnGui(free, done) && done;
            },
            Bound);
    }

    static CProstredi& Controller() { return *MainFrame()->GetController(); }

    // The one file dialog the command opens, cancelled: nothing is written.
    FileDialogRun CancelledSaveDialog(int command)
    {
        AnswerFiles([](FileDialogRun&) { return int(wxID_CANCEL); });
        TakeFileDialogRuns();
        SendCommand(command);
        Settle();
        std::vector<FileDialogRun> runs = TakeFileDialogRuns();
        EXPECT_EQ(runs.size(), 1u) << Diagnostics();
        return runs.empty() ? FileDialogRun() : runs.front();
    }

    static wxString UserData() { return Controller().GetUserDataPath(); }
};

// ---- file dialogs ----

// File > Open offers the jobs and, in a second filter, PDFs and images, each
// in both spellings; a PDF named in capitals is imported, its pages
// replacing those of the open job.
TEST_F(DialogsEndToEnd, FileOpenOffersJobsAndPdfsWithImagesAndImportsACapitalisedPdf)
{
    Start();
    const std::string scan = (work / "SCAN.PDF").string();
    fs::copy_file(pdf, scan);
    AnswerFiles(
        [scan](FileDialogRun& run)
        {
            run.path = wxString::FromUTF8(scan);
            run.filename = "SCAN.PDF";
            run.paths = wxArrayString(1, &run.path);
            return FileOk;
        });
    ASSERT_TRUE(SendCommand(3702));
    Settle();
    const std::vector<FileDialogRun> runs = TakeFileDialogRuns();
    ASSERT_EQ(runs.size(), 1u);
    ExpectFilters(runs[0].wildcard, {JobNames, PdfOrImageNames});
    // The chosen file would be offered by the second filter: the desktop's
    // chooser shows it.
    EXPECT_TRUE(ParseWildcard(runs[0].wildcard).filters.at(1).Takes("SCAN.PDF"));

    struct Imported
    {
        bool known = false;
        int32_t pages = 0;
        int groupPages = 0;
    };
    std::function<Imported()> read = [scan]
    {
        Imported imported;
        DataProstredi& document = Controller().GetDocument();
        if (PdfSoubory* files = document.GetPdfSoubory())
        {
            imported.known = files->FindFile(wxString::FromUTF8(scan)) >= 0;
            imported.pages = files->GetPageCount(wxString::FromUTF8(scan));
        }
        if (const PageGroups* groups = document.GetPageGroups(); groups && groups->GetGroupCount() > 0)
            imported.groupPages = groups->GetGroupAt(0).GetPageCount();
        return imported;
    };
    Imported imported;
    ASSERT_TRUE(OnGui(read, imported));
    EXPECT_TRUE(imported.known) << Diagnostics();
    EXPECT_EQ(imported.pages, 8);
    EXPECT_EQ(imported.groupPages, 8);
    CloseAndEnd();
}

// Save as starts in the folder of the job with the job's name filled in,
// whatever folder the program runs in.
TEST_F(DialogsEndToEnd, SaveAsStartsInTheJobsFolderWithItsName)
{
    Start();
    const FileDialogRun run = CancelledSaveDialog(3704);
    EXPECT_EQ(run.directory.utf8_string(), (work / "").string());
    EXPECT_EQ(run.file, "booklet.vlx");
    CloseAndEnd();
}

// A job never saved (the viewer's PDF read by the window's start, then
// imported again from the menu) is saved beside that PDF under the name the
// PDF gives it, by Save as and, once changed, by File > Save alike, and the
// window's title shows that name.
TEST_F(DialogsEndToEnd, SaveOfAJobNeverSavedStartsBesideTheImportedPdf)
{
    // The PDF in a folder of its own, away from the example's.
    const fs::path scans = work / "scans";
    fs::create_directories(scans);
    const std::string scan = (scans / "leaflet.pdf").string();
    fs::copy_file(pdf, scan);
    Load(Viewer());
    ASSERT_NO_FATAL_FAILURE(OpenWindowOver(scan));
    ASSERT_NO_FATAL_FAILURE(WaitForSheets(4));
    for (const bool imported : {false, true})
    {
        SCOPED_TRACE(imported ? "after File > Import the open PDF" : "as the window started");
        if (imported)
        {
            ASSERT_TRUE(SendCommand(3725));
            ASSERT_NO_FATAL_FAILURE(WaitForSheets(4));
        }
        std::function<wxString()> title = [] { return MainFrame()->GetTitle(); };
        wxString shown;
        ASSERT_TRUE(OnGui(title, shown));
        EXPECT_TRUE(shown.Contains("leaflet_imposed")) << shown;
        // File > Save stays off until the job is changed.
        for (const int command : imported ? std::vector<int>{3704, 3703} : std::vector<int>{3704})
        {
            SCOPED_TRACE(command == 3704 ? "File > Save as" : "File > Save");
            const FileDialogRun run = CancelledSaveDialog(command);
            EXPECT_EQ(run.directory.utf8_string(), (scans / "").string());
            EXPECT_EQ(run.file, "leaflet_imposed.vlx");
        }
    }
    EXPECT_FALSE(fs::exists(scans / "leaflet_imposed.vlx"));
    CloseAndEnd();
}

// Every file dialog of the main window, each reached from its own call site
// through the window's dialog seams: the wildcard it is given reads, with
// the toolkit's own parser and without an assertion, into one filter per
// kind of file, each taking its files in both spellings and no others.
// (The backup's, the hot folders', the templates palette's and the data
// import palette's are checked where they are driven.)
TEST_F(DialogsEndToEnd, EveryFileDialogOffersWellFormedFiltersInBothSpellings)
{
    Start();
    // Questions before a file dialog are answered so that it opens: OK, or
    // "find another" where another file was found.
    SetControllerQuestionHandler(
        [this](ControllerQuestion& question)
        {
            std::lock_guard<std::mutex> guard(lock);
            questions.push_back(question.title.utf8_string() + ": " + question.message.utf8_string());
            for (const auto& [answer, label] : question.buttons)
                if (answer == QuestionNo)
                    return int(QuestionNo);
            if (question.standardButtons & QuestionOk)
                return int(QuestionOk);
            return question.buttons.empty() ? int(QuestionYes) : question.buttons.front().first;
        });
    // A PDF mark of the current imposition, selected, whose file is gone.
    const wxString gone = wxString::FromUTF8((work / "gone.pdf").string());
    ASSERT_TRUE(Gui(
        [gone]
        {
            Krizky& marks = Controller().GetCurrentMontaz()->GetKrizky();
            marks.markson = true;
            marks.custmarkson = true;
            CustomMark& mark = marks.GetCustomMarks().AddNewMark(CustomMark::KindPdf);
            mark.positions.SetOnSheet();
            mark.GetPdfPage().SetFilePath(gone);
            marks.ClearMarkSelection();
            marks.GetCustomMarks().SelectMark(marks.GetCustomMarks().GetCount() - 1, false, false);
        }));
    ASSERT_TRUE(OpenFromWindowMenu(3119));
    ASSERT_TRUE(PaletteOpen(3619));

    struct Row
    {
        const char* what;
        std::function<void()> open;
        std::initializer_list<std::set<wxString>> filters;
    };
    const auto command = [](int id) { return [id] { SendCommand(id); }; };
    const auto onGui = [](std::function<void()> call) { return [call] { Gui(call); }; };
    const Row rows[] = {
        {"File > Open", command(3702), {JobNames, PdfOrImageNames}},
        {"File > Save As", command(3704), {JobNames}},
        {"import of pages", command(3769), {PdfOrImageNames}},
        {"the main window's mark file",
         onGui([] { MainFrame()->ChooseMarkFile(GetTextForKey("MARKSDET/PDFSELECT"), 17); }),
         {PdfNames, ImageNames}},
        {"a mark group's file",
         onGui(
             []
             {
                 std::function<wxGPanel*(wxWindow&)> find = [&find](wxWindow& window) -> wxGPanel*
                 {
                     for (wxWindow* child : window.GetChildren())
                     {
                         if (auto* box = dynamic_cast<wxGPanel*>(child))
                             return box;
                         if (wxGPanel* inner = find(*child))
                             return inner;
                     }
                     return nullptr;
                 };
                 if (wxWindow* palette = LookupWindow(3619))
                     if (wxGPanel* box = find(*palette))
                         ChooseMarkFile(box, GetTextForKey("MARKSDET/PDFSELECT"), wxString(), 17);
             }),
         {PdfNames, ImageNames}},
        {"the mark editor's PDF",
         onGui(
             []
             {
                 wxString undo;
                 Controller().GetCurrentMontaz()->LoadMarkPdf(6880, GetTextForKey("MARKSDET/PDFSELECT"), true,
                                                              undo);
             }),
         {PdfNames, ImageNames}},
        {"a missing mark file",
         onGui(
             [gone]
             {
                 wxString path = gone;
                 FindMissingFile(MainFrame(), path);
             }),
         {PdfNames, ImageNames}},
        {"the relink of mark files",
         onGui(
             []
             {
                 // The job's table of mark files as a check collects it.
                 const std::unique_ptr<PdfSoubory> files = Controller().GetJob()->CollectMarkFiles();
                 RelinkMarkFiles(0, true, true, nullptr, *files, &Controller().GetDocument());
             }),
         {PdfNames, ImageNames}},
        {"the variable-data file",
         onGui(
             []
             {
                 Krizky& marks = Controller().GetCurrentMontaz()->GetKrizky();
                 CustomMark& mark = marks.GetCustomMarks().AddNewMark(CustomMark::KindPdf);
                 mark.positions.SetOnSheet();
                 mark.pdfSource = 1;
                 mark.outputFlags = CustomMark::OutputPrintable;
                 marks.GetImportFile().SetFileName(wxString());
                 Controller().GetJob()->LinkVariableData(true, 0, true, true, false, false, false, wxString(), false,
                                                         wxString());
             }),
         {DataNames, EveryName}},
        {"the preferences' template", command(4016), {JobNames}},
    };
    Answer(
        [](wxDialog& dialog)
        {
            auto* prefs = dynamic_cast<Predvolby*>(&dialog);
            if (!prefs)
                return 0;
            prefs->OnLoadTemplate();
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            prefs->OnOK(ok);
            return prefs->GetReturnCode();
        });
    TakeFileDialogRuns();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        row.open();
        Settle();
        const std::vector<FileDialogRun> runs = TakeFileDialogRuns();
        ASSERT_EQ(runs.size(), 1u) << Diagnostics();
        ExpectFilters(runs[0].wildcard, row.filters);
    }
    Answer(nullptr);
    CloseAndEnd();
}

// ---- the settings backup ----

// Sets a box or a radio button of a dialog as the user clicks it.
void Choose(wxDialog& dialog, int id, bool value)
{
    wxWindow* control = dialog.FindWindow(id);
    if (auto* radio = dynamic_cast<wxRadioButton*>(control))
    {
        radio->SetValue(value);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetInt(value ? 1 : 0);
        event.SetEventObject(radio);
        dialog.GetEventHandler()->ProcessEvent(event);
    }
    else if (auto* box = dynamic_cast<wxCheckBox*>(control))
    {
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetInt(value ? 1 : 0);
        event.SetEventObject(box);
        dialog.GetEventHandler()->ProcessEvent(event);
    }
    else
        ADD_FAILURE() << "no box " << id;
}

void Press(wxWindow& window, int id)
{
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(window.FindWindow(id));
    window.GetEventHandler()->ProcessEvent(press);
}

// Only the named corrections and the size presets.
void ChooseCorrectionsAndPresets(wxBackup& backup)
{
    Choose(backup, ID_BACKUP_ALL, false);
    Choose(backup, ID_BACKUP_EXPORTSETTING, true);
    Choose(backup, ID_BACKUP_PAGESIZES, true);
}

using Entries = std::vector<std::pair<wxString, wxString>>;

void WriteStoreGroup(const wxString& group, const Entries& entries)
{
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    store.DeleteGroup(group);
    store.SetPath(group);
    for (const auto& [name, value] : entries)
        store.WriteString(name, value);
}

Entries ReadStoreGroup(const wxString& group)
{
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    Entries entries;
    if (!store.HasGroup(group))
        return entries;
    store.SetPath(group);
    std::vector<wxString> names;
    wxString name;
    long cookie = 0;
    for (bool more = store.GetFirstEntry(name, cookie); more; more = store.GetNextEntry(name, cookie))
        names.push_back(name);
    for (const wxString& key : names)
    {
        wxString value;
        store.ReadString(key, &value);
        entries.emplace_back(key, value);
    }
    return entries;
}

// Twelve named corrections (0 to 11, the sixth damaged) and the sheet sizes
// "SRA3", "A4", "b5" kept in the settings store are backed up from the Edit
// menu's backup dialog, then changed, then restored from the archive with
// the same dialog: every readable correction comes back in its order, the
// damaged one after them as it stood, and the sizes in their old order.
TEST_F(DialogsEndToEnd, TheSettingsBackupKeepsTheCorrectionsAndTheSizesInTheirOrder)
{
    Load(Viewer());
    OpenWindow();
    Entries corrections;
    for (int i = 0; i < 12; ++i)
    {
        ExportSetting setting;
        setting.CorName = wxString::Format("correction %d", i);
        corrections.emplace_back(wxString::Format("%d", i), i == 5 ? wxString("damaged") : setting.ToConfigString(1));
    }
    const Entries sheets = {{"SRA3", "320.,450.,1,0,0.,0.,0.,0.,2,0,0.,0.,0"},
                            {"A4", "210.,297.,1,0,0.,0.,0.,0.,2,0,0.,0.,0"},
                            {"b5", "176.,250.,1,0,0.,0.,0.,0.,2,0,0.,0.,0"}};
    ASSERT_TRUE(Gui(
        [&]
        {
            WriteStoreGroup("/Exportsetting", corrections);
            WriteStoreGroup("/Page Sizes", sheets);
        }));

    const wxString archive = wxString::FromUTF8((work / "settings.zip").string());
    AnswerFiles(
        [archive](FileDialogRun& run)
        {
            run.path = archive;
            run.filename = "settings.zip";
            run.paths = wxArrayString(1, &archive);
            return FileOk;
        });
    int backups = 0;
    Answer(
        [&backups](wxDialog& dialog)
        {
            auto* backup = dynamic_cast<wxBackup*>(&dialog);
            if (!backup)
                return 0;
            ++backups;
            Choose(*backup, ID_BACKUP_MODE_BACKUP, true);
            ChooseCorrectionsAndPresets(*backup);
            Press(*backup, wxID_OK);
            return backup->GetReturnCode();
        });
    ASSERT_TRUE(WaitForCommand(3780)) << Diagnostics();
    ASSERT_TRUE(SendCommand(3780));
    Settle();
    ASSERT_EQ(backups, 1);
    ASSERT_TRUE(fs::exists(archive.utf8_string())) << Diagnostics();
    for (const FileDialogRun& run : TakeFileDialogRuns())
        ExpectFilters(run.wildcard, {{"f.zip", "F.ZIP"}});

    // Meanwhile the user deleted the corrections and changed the sizes.
    ASSERT_TRUE(Gui(
        [&]
        {
            WriteStoreGroup("/Exportsetting", {});
            WriteStoreGroup("/Page Sizes", {{"Old", "1.,1.,1,0,0.,0.,0.,0.,2,0,0.,0.,0"}});
        }));
    Answer(
        [&backups](wxDialog& dialog)
        {
            auto* backup = dynamic_cast<wxBackup*>(&dialog);
            if (!backup)
                return 0;
            ++backups;
            Choose(*backup, ID_BACKUP_MODE_RESTORE, true);
            // Load asks for the archive, then shows its parts.
            Press(*backup, ID_BACKUP_LOAD);
            ChooseCorrectionsAndPresets(*backup);
            Press(*backup, wxID_OK);
            return backup->GetReturnCode();
        });
    ASSERT_TRUE(WaitForCommand(3780)) << Diagnostics();
    ASSERT_TRUE(SendCommand(3780));
    EXPECT_EQ(backups, 2);
    // A restore closes the window without its state being written.
    ASSERT_TRUE(Viewer().RunIdleUntil([] { return !host::MainWindowExists.load(); }, Bound)) << Diagnostics();

    Entries expected;
    int key = 0;
    for (int i = 0; i < 12; ++i)
        if (i != 5)
            expected.emplace_back(wxString::Format("%d", key++), corrections[static_cast<size_t>(i)].second);
    expected.emplace_back("11", "damaged");
    EXPECT_EQ(ReadStoreGroup("/Exportsetting"), expected);
    EXPECT_EQ(ReadStoreGroup("/Page Sizes"), sheets);
}

// ---- the about box and the web addresses ----

// Every text that looks like a web address.
std::vector<std::string> Addresses(const wxString& text)
{
    static const std::regex address(R"(([a-z][a-z0-9+.-]*://)?([A-Za-z0-9-]+\.)+[A-Za-z]{2,})");
    const std::string utf8 = text.utf8_string();
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(utf8.begin(), utf8.end(), address); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

void CollectTexts(wxWindow& window, wxString& texts)
{
    for (wxWindow* child : window.GetChildren())
    {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            texts << text->GetLabel() << "\n";
        if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(child))
            texts << link->GetLabel() << "\n";
        CollectTexts(*child, texts);
    }
}

// The about box of the Help menu: its link shows the placeholder address
// and opens the start page of the plug-in's own help, as the help command
// does; no address outside the domain reserved for examples appears in the
// box, in the viewer's description of the plug-in or in the help notes.
// GTK runs a menu item's activation inside the call that chose it: a click,
// or a screen reader's action over the accessibility bus. A dialog opened
// there kept that call waiting, and the program silent on the bus, until
// the dialog closed. The item of the menu bar now returns first and its
// dialog runs right after; a command sent as a key sends it runs at once.
TEST_F(DialogsEndToEnd, AMenuBarItemReturnsBeforeItsDialogRunsAndTheDialogThenRuns)
{
    Load(Viewer());
    OpenWindow();
    auto runs = std::make_shared<std::atomic<int>>(0);
    Answer(
        [runs](wxDialog& dialog)
        {
            if (!dynamic_cast<wxAbout*>(&dialog))
                return 0;
            ++*runs;
            return int(wxID_OK);
        });
    ASSERT_TRUE(WaitForCommand(5014)) << Diagnostics();
    std::function<int()> activate = [runs]
    {
        wxMainFrm* frame = MainFrame();
        wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
        wxMenuItem* item = bar ? bar->FindItem(5014) : nullptr;
        if (item == nullptr || item->GetMenuItem() == nullptr)
            return -1;
        gtk_menu_item_activate(GTK_MENU_ITEM(item->GetMenuItem()));
        return runs->load();
    };
    int runsDuringActivation = -1;
    ASSERT_TRUE(OnGui(activate, runsDuringActivation));
    EXPECT_EQ(runsDuringActivation, 0);
    EXPECT_TRUE(Viewer().RunIdleUntil([&] { return runs->load() == 1; }, Bound)) << Diagnostics();

    // The road of the keys (and of the program's own commands) is unchanged.
    ASSERT_TRUE(SendCommand(5014));
    EXPECT_EQ(runs->load(), 2);
    CloseAndEnd();
}

TEST_F(DialogsEndToEnd, TheAboutBoxLinkOpensTheHelpAndNoRealAddressIsNamed)
{
    Load(Viewer());
    OpenWindow();
    auto opened = std::make_shared<std::vector<wxString>>();
    SetHelpPageLauncher([opened](const wxString& page) { opened->push_back(page); });
    struct Seen
    {
        int runs = 0;
        wxString texts;
        wxString url;
    };
    auto seen = std::make_shared<Seen>();
    Answer(
        [seen](wxDialog& dialog)
        {
            auto* box = dynamic_cast<wxAbout*>(&dialog);
            if (!box)
                return 0;
            ++seen->runs;
            CollectTexts(*box, seen->texts);
            seen->texts << box->GetTitle() << "\n";
            wxHyperlinkCtrl* link = box->GetLink();
            seen->url = link->GetURL();
            // The user follows the link.
            wxHyperlinkEvent click(link, link->GetId(), link->GetURL());
            link->GetEventHandler()->ProcessEvent(click);
            return int(wxID_OK);
        });
    ASSERT_TRUE(WaitForCommand(5014)) << Diagnostics();
    ASSERT_TRUE(SendCommand(5014));
    ASSERT_EQ(seen->runs, 1);
    const wxString start = wxString::FromUTF8(
        (fs::path(fixture->FolderPath().utf8_string()) / "Vorlex" / "help" / "EN" / "index.html").string());
    EXPECT_EQ(*opened, std::vector<wxString>{start});
    EXPECT_EQ(seen->url, "file://" + start);

    wxString texts = seen->texts;
    std::function<wxString()> notes = []
    { return host::HelpAlertMessage() + "\n" + HelpNotInstalledMessage() + "\n" + HelpWithoutInterfaceMessage(); };
    wxString hostTexts;
    ASSERT_TRUE(OnGui(notes, hostTexts));
    texts << hostTexts;
    const std::vector<std::string> found = Addresses(texts);
    EXPECT_GE(found.size(), 4u) << texts;
    for (const std::string& address : found)
        EXPECT_TRUE(std::regex_match(address, std::regex(R"((https://)?([a-z0-9-]+\.)*example\.com)"))) << address;
    SetHelpPageLauncher(nullptr);
    CloseAndEnd();
}

// ---- the template of a new imposition ----

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With the user data folder closed to writing (its files' temporary place
// taken too, so that whoever runs the test cannot write there), "use the
// current job" of the preferences leaves the template choice as it was, and
// a chosen template whose copy fails leaves the saved template byte for
// byte; the user hears of each failure.
TEST_F(DialogsEndToEnd, AFailedTemplateSaveOrCopyLeavesTheTemplateAsItWas)
{
    Start();
    wxString data;
    std::function<wxString()> folderOf = [] { return UserData(); };
    ASSERT_TRUE(OnGui(folderOf, data));
    const fs::path saved = fs::path(data.utf8_string()) / "NewTemplate.vlx";
    fs::copy_file(job, saved, fs::copy_options::overwrite_existing);
    const std::string before = Bytes(saved);
    ASSERT_TRUE(Gui(
        []
        {
            PredvolbyData& settings = *Controller().GetSettings();
            settings.NewTemplate = false;
            settings.SetNewTemplateName(wxString());
        }));
    const fs::path chosen = work / "other.vlx";
    {
        std::ofstream(chosen, std::ios::binary) << "another job";
    }
    AnswerFiles(
        [chosen](FileDialogRun& run)
        {
            run.path = wxString::FromUTF8(chosen.string());
            run.filename = "other.vlx";
            run.paths = wxArrayString(1, &run.path);
            return FileOk;
        });
    struct Seen
    {
        int runs = 0;
        bool checkedAfterSave = true;
        bool modeAfterSave = true;
        bool modeAfterCopy = true;
        wxString nameAfterCopy = "untouched";
    };
    auto seen = std::make_shared<Seen>();
    const fs::path obstacle = fs::path(VDataTempFile::TempPathOf(wxString::FromUTF8(saved.string())).utf8_string());
    fs::create_directory(obstacle);
    std::ofstream(obstacle / "keep") << "x";
    const fs::perms permissions = fs::status(saved.parent_path()).permissions();
    fs::permissions(saved.parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    Answer(
        [seen](wxDialog& dialog)
        {
            auto* prefs = dynamic_cast<Predvolby*>(&dialog);
            if (!prefs)
                return 0;
            ++seen->runs;
            PredvolbyData& settings = *Controller().GetSettings();
            Press(*prefs, Predvolby::IdTemplateFromCurrent);
            prefs->UpdateWindowUI(wxUPDATE_UI_RECURSE);
            auto* check = dynamic_cast<wxCheckBox*>(prefs->FindWindow(Predvolby::IdNewTemplate));
            seen->checkedAfterSave = check && check->GetValue();
            seen->modeAfterSave = prefs->IsTemplateMode() || settings.NewTemplate;
            Press(*prefs, Predvolby::IdLoadTemplate);
            seen->modeAfterCopy = prefs->IsTemplateMode() || settings.NewTemplate;
            seen->nameAfterCopy = settings.GetNewTemplateName();
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            prefs->OnOK(ok);
            return prefs->GetReturnCode();
        });
    ASSERT_TRUE(SendCommand(4016));
    Settle();
    fs::permissions(saved.parent_path(), permissions);
    fs::remove_all(obstacle);
    ASSERT_EQ(seen->runs, 1);
    EXPECT_FALSE(seen->checkedAfterSave);
    EXPECT_FALSE(seen->modeAfterSave);
    EXPECT_FALSE(seen->modeAfterCopy);
    EXPECT_EQ(seen->nameAfterCopy, "");
    EXPECT_EQ(Bytes(saved), before);
    std::function<bool()> stored = [] { return Controller().GetSettings()->NewTemplate; };
    bool newTemplate = true;
    ASSERT_TRUE(OnGui(stored, newTemplate));
    EXPECT_FALSE(newTemplate);
    // Each failure was said: the save's and the copy's message box.
    int errors = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (const std::string& title : dialogs)
            if (wxString::FromUTF8(title) == GetTextForKey("MSG/ERROR"))
                ++errors;
    }
    EXPECT_EQ(errors, 2) << Diagnostics();
    CloseAndEnd();
}

// ---- the small dialogs of the layout ----

// How the user ends a dialog: one of its buttons, the Escape key, or the
// close box.
enum class Ending
{
    Ok,
    Cancel,
    Escape,
    CloseBox,
};

const char* NameOf(Ending ending)
{
    switch (ending)
    {
    case Ending::Ok:
        return "OK";
    case Ending::Cancel:
        return "Cancel";
    case Ending::Escape:
        return "Escape";
    default:
        return "close box";
    }
}

// The dialog's end code after the ending; 0 when it did not end. The
// dialog is on the screen, as the user sees it: the toolkit's close box
// clicks the Cancel button only of a shown dialog.
int End(wxDialog& dialog, Ending ending)
{
    dialog.SetReturnCode(0);
    dialog.Show();
    switch (ending)
    {
    case Ending::Ok:
        return PressDialogButton(dialog, wxID_OK);
    case Ending::Cancel:
        return PressDialogButton(dialog, wxID_CANCEL);
    case Ending::Escape:
    {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(escape);
        return dialog.GetReturnCode();
    }
    default:
        dialog.Close();
        return dialog.GetReturnCode();
    }
}

// The show-on rule (the marks details palette's button 6702), the linked
// move of a custom mark (the moving-mode command 6667) and the bleed limit
// (command 3773) each end with OK (5100) and change the job with one undo
// step, and end with Cancel, Escape and the close box (5101) changing
// nothing.
TEST_F(DialogsEndToEnd, TheShowOnLinkAndBleedLimitDialogsEndWithEachButtonEscapeAndTheCloseBox)
{
    Start();
    ASSERT_TRUE(OpenFromWindowMenu(3119));
    ASSERT_TRUE(PaletteOpen(3619));
    // A second imposition, a copy of the first, whose rectangle can follow
    // the moving rectangle added to the first; it follows nothing yet.
    std::function<int()> prepare = []
    {
        CProstredi& controller = Controller();
        CSkupMont* job = controller.GetJob();
        CustomMarks& first = controller.GetCurrentMontaz()->GetKrizky().GetCustomMarks();
        CustomMark& moving = first.AddNewMark(CustomMark::KindRectangle);
        moving.stepping = true;
        const int index = first.GetCount() - 1;
        job->SelectMontaz(job->AddMontaz(-1), true);
        Montaz* second = controller.GetCurrentMontaz();
        CustomMark* follower = second->GetKrizky().GetCustomMarks().GetMark(index);
        if (!follower)
            return -1;
        follower->linkImposition = -1;
        follower->linkMark = -1;
        second->GetKrizky().ClearMarkSelection();
        second->GetKrizky().GetCustomMarks().SelectMark(index, false, false);
        controller.PushUndo(wxString(), false);
        return index;
    };
    int followerIndex = -1;
    ASSERT_TRUE(OnGui(prepare, followerIndex));
    ASSERT_GE(followerIndex, 0);

    struct Kind
    {
        const char* name;
        bool hasCancel;
        // Opens the dialog as the user does.
        std::function<bool()> open;
        // What the dialog changes, as text; empty where the undo step
        // alone tells.
        std::function<wxString()> state;
        // Whether the dialog is this kind's; then the user's edits.
        std::function<bool(wxDialog&)> edit;
    };
    const Kind kinds[] = {
        {"linked move", true,
         [followerIndex]
         {
             // The follower alone is selected, as the user clicks it.
             CustomMarks& marks = Controller().GetCurrentMontaz()->GetKrizky().GetCustomMarks();
             Controller().GetCurrentMontaz()->GetKrizky().ClearMarkSelection();
             marks.SelectMark(followerIndex, false, false);
             DataInt linked(2);
             Controller().DoMarksValueCommand(6667, linked);
             return true;
         },
         [] { return wxString(); },
         [](wxDialog& dialog)
         {
             auto* link = dynamic_cast<wxSelectCMForLink*>(&dialog);
             if (!link)
                 return false;
             link->GetChoice()->SetSelection(static_cast<int>(link->GetChoice()->GetCount()) - 1);
             return true;
         }},
        {"show-on", true,
         []
         {
             wxWindow* button = LookupWindow(6702);
             if (!button)
                 return false;
             wxCommandEvent event(wxEVT_BUTTON, 6702);
             event.SetEventObject(button);
             button->ProcessWindowEvent(event);
             return true;
         },
         [] { return wxString(); },
         [](wxDialog& dialog)
         {
             auto* showOn = dynamic_cast<wxShowOn*>(&dialog);
             if (!showOn)
                 return false;
             if (auto* front = dynamic_cast<wxRadioButton*>(dialog.FindWindow(22512)))
                 front->SetValue(true);
             showOn->SelectKey(1);
             return true;
         }},
        {"bleed limit", false,
         []
         {
             wxCommandEvent event(wxEVT_MENU, 3773);
             event.SetInt(1);
             event.SetEventObject(MainFrame());
             MainFrame()->ProcessWindowEvent(event);
             return true;
         },
         []
         {
             const CSkupMont* job = Controller().GetJob();
             return wxString::Format("%d %g", job->limitbleed ? 1 : 0, job->bleedlimit);
         },
         [](wxDialog& dialog)
         {
             auto* limit = dynamic_cast<wxPredvMont*>(&dialog);
             if (!limit)
                 return false;
             limit->GetLimitBox()->SetValue(true);
             limit->GetDistanceField()->SetValue(limit->GetDistance() + 1, true);
             return true;
         }},
    };
    for (const Kind& kind : kinds)
        for (const Ending ending : {Ending::Cancel, Ending::Escape, Ending::CloseBox, Ending::Ok})
        {
            if (ending == Ending::Cancel && !kind.hasCancel)
                continue;
            SCOPED_TRACE(std::string(kind.name) + ", " + NameOf(ending));
            auto codes = std::make_shared<std::vector<int>>();
            Answer(
                [&kind, ending, codes](wxDialog& dialog)
                {
                    if (!kind.edit(dialog))
                        return 0;
                    const int code = End(dialog, ending);
                    codes->push_back(code);
                    return code ? code : int(wxID_ABORT);
                });
            struct Before
            {
                wxString state;
                int undo = 0;
            };
            std::function<Before()> read = [&kind] { return Before{kind.state(), Controller().GetUndoCount()}; };
            Before before;
            ASSERT_TRUE(OnGui(read, before));
            bool opened = false;
            ASSERT_TRUE(OnGui(kind.open, opened) && opened);
            Settle();
            Before after;
            ASSERT_TRUE(OnGui(read, after));
            ASSERT_EQ(codes->size(), 1u) << Diagnostics();
            if (ending == Ending::Ok)
            {
                EXPECT_EQ((*codes)[0], int(wxID_OK));
                EXPECT_EQ(after.undo, before.undo + 1);
                if (!before.state.empty())
                {
                    EXPECT_NE(after.state, before.state);
                }
            }
            else
            {
                EXPECT_EQ((*codes)[0], int(wxID_CANCEL));
                EXPECT_EQ(after.undo, before.undo);
                EXPECT_EQ(after.state, before.state);
            }
        }
    Answer(nullptr);
    CloseAndEnd();
}

// ---- where the size presets are read from ----

std::vector<wxString> SheetPresetNames()
{
    std::function<std::vector<wxString>()> read = []
    {
        std::vector<wxString> names;
        auto* panel = dynamic_cast<wxArch*>(LookupWindow(7352));
        if (!panel || !panel->GetCombo() || !panel->GetCombo()->GetCombo())
            return names;
        for (const wxString& name : panel->GetCombo()->GetCombo()->GetStrings())
            names.push_back(name);
        return names;
    };
    std::vector<wxString> names;
    OnGui(read, names);
    return names;
}

// The sheet palette lists the sizes of the preset file of the user data
// folder in its lines' order while the settings store has none, and those of
// the store, in their order, once it has them.
TEST_F(DialogsEndToEnd, TheSheetPaletteReadsItsSizesFromTheFileThenFromTheStore)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    wxString data;
    std::function<wxString()> folderOf = [] { return UserData(); };
    ASSERT_TRUE(OnGui(folderOf, data));
    ASSERT_FALSE(data.empty());
    const fs::path file = fs::path(data.utf8_string()) / "PageSize.ini";
    fs::create_directories(file.parent_path());
    {
        std::ofstream(file, std::ios::binary)
            << "[Page Sizes]\nZ file=100.,200.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n"
               "A file=200.,300.,1,0,0.,0.,0.,0.,2,0,0.,0.,0\n";
    }
    ASSERT_TRUE(Gui([] { UConfig(ConfigAppName, ConfigVendorName, wxString()).DeleteGroup("/Page Sizes"); }));
    ASSERT_TRUE(OpenFromWindowMenu(3101));
    EXPECT_EQ(SheetPresetNames(), (std::vector<wxString>{"Z file", "A file"}));

    // Closed, the store given sizes of its own, and opened again.
    ASSERT_TRUE(SendCommand(3101, 0));
    Settle();
    std::function<bool()> gone = [] { return LookupWindow(7352) == nullptr; };
    bool closed = false;
    ASSERT_TRUE(OnGui(gone, closed) && closed);
    ASSERT_TRUE(Gui(
        []
        {
            WriteStoreGroup("/Page Sizes", {{"SRA3", "320.,450.,1,0,0.,0.,0.,0.,2,0,0.,0.,0"},
                                            {"A4", "210.,297.,1,0,0.,0.,0.,0.,2,0,0.,0.,0"},
                                            {"b5", "176.,250.,1,0,0.,0.,0.,0.,2,0,0.,0.,0"}});
        }));
    ASSERT_TRUE(OpenFromWindowMenu(3101));
    EXPECT_EQ(SheetPresetNames(), (std::vector<wxString>{"SRA3", "A4", "b5"}));
    CloseAndEnd();
}

// ---- the template shortcut ----

// A key bound to a template's tile opens that template, with the templates
// palette open and with it closed: closed, the stored list is read with the
// ids the palette's list gives its tiles (in the list's order from the
// first template id). The first stored template is not a job, so opening
// it instead would report the file and record nothing.
TEST_F(DialogsEndToEnd, TheKeyBoundToATemplateTileOpensThatTemplateWithThePaletteOpenOrClosed)
{
    Start();
    const std::string other = (work / "Other.vlx").string();
    std::ofstream(other, std::ios::binary) << "not a job";
    const std::string chosen = (work / "Chosen.vlx").string();
    fs::copy_file(job, chosen);
    const int secondTile = TemplFirstTileId + 1;
    ASSERT_TRUE(Gui(
        [&]
        {
            TemplContArray entries;
            int order = 0;
            for (const std::string& path : {other, chosen})
            {
                TemplCont entry(nullptr, wxFileName(wxString::FromUTF8(path)).GetName());
                entry.path = wxString::FromUTF8(path);
                entry.order = order++;
                entries.Add(entry);
            }
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            UConfig::WriteTemplates(store, entries);
            Controller().GetAccel()->Bind(true, false, AccelBinding(wxACCEL_CTRL | wxACCEL_SHIFT, WXK_F8, secondTile));
        }));
    // The job changed by the first opening is not saved.
    Answer([](wxDialog& dialog) { return dialog.FindWindow(wxID_NO) ? PressDialogButton(dialog, wxID_NO) : 0; });

    struct Step
    {
        int count = 0;
        wxString text;
    };
    std::function<Step()> read = []
    {
        Step step;
        step.count = Controller().GetUndoCount();
        Controller().GetUndoActionText(step.text);
        return step;
    };
    std::function<bool()> pressKey = []
    {
        wxMainFrm* frame = MainFrame();
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_F8;
        key.m_controlDown = true;
        key.m_shiftDown = true;
        key.SetEventObject(frame);
        frame->ProcessWindowEvent(key);
        return true;
    };
    const auto pressAndCheck = [&](const char* when)
    {
        SCOPED_TRACE(when);
        Step before;
        ASSERT_TRUE(OnGui(read, before));
        bool pressed = false;
        ASSERT_TRUE(OnGui(pressKey, pressed) && pressed);
        Settle();
        Step after;
        ASSERT_TRUE(OnGui(read, after));
        EXPECT_EQ(after.count, before.count + 1) << Diagnostics();
        EXPECT_EQ(after.text, wxS("UNDO/LOADTEMPLATE"));
    };
    pressAndCheck("palette closed");

    ASSERT_TRUE(OpenFromWindowMenu(TemplatesPalette::Command));
    std::function<std::vector<int>()> tiles = []
    {
        std::vector<int> ids;
        auto* palette = dynamic_cast<wxTemplates*>(LookupWindow(TemplatesPalette::WindowId));
        if (palette && palette->IsShown() && palette->GetList())
            for (size_t i = 0; i < palette->GetList()->GetEntryCount(); ++i)
                ids.push_back(palette->GetList()->GetEntries()[i].tileId);
        return ids;
    };
    std::vector<int> ids;
    ASSERT_TRUE(Viewer().RunIdleUntil([&] { return OnGui(tiles, ids) && ids.size() == 2; }, Bound))
        << Diagnostics();
    EXPECT_EQ(ids, (std::vector<int>{TemplFirstTileId, secondTile}));
    pressAndCheck("palette open");
    Answer(nullptr);
    CloseAndEnd();
}

} // namespace
