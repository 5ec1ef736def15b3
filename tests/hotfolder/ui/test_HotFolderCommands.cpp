// The hot-folder palette's commands that make and change folders with the
// user's help, on temporary folders: every dialog and message is answered
// by a script through the modal runner and the folder-chooser service.

#include "KitTestApp.h"

#include "CommandData.h"
#include "HotFolderCommands.h"
#include "HotFolderEdits.h"
#include "HotFolderLayout.h"
#include "KitState.h"
#include "MessageText.h"
#include "ModalRunner.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "wxCreateFolder.h"
#include "wxHotScrl.h"
#include "wxInfo.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WildcardCheck.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string, just as an empty file does, so the tests
// compare against text that is known and not empty.
std::string Read(const wxString& path)
{
    std::ifstream in(path.utf8_string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The parent folders come first because an output stream does not create them. An existing file is
// emptied before the text goes in.
void Write(const wxString& path, const std::string& text)
{
    fs::create_directories(fs::path(path.utf8_string()).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text can be read back at once.
    std::ofstream(path.utf8_string()) << text;
}

// A hot folder on disk with a template holding the text.
wxString MakeHotFolder(const wxString& parent, const wxString& name, const std::string& text)
{
    // The path comes back with its closing separator, so callers append to it directly, as in path
    // + "template/Cards.vlx".
    const wxString path = HotFolderLayout::FolderPath(parent + "/" + name);
    Write(HotFolderLayout::TemplateFile(path, name), text);
    // The multi-input folder is left out on purpose of the layout here: the test of a folder
    // without its template checks that a move adds it.
    fs::create_directories(HotFolderLayout::OutputFolder(path, name).utf8_string());
    return path;
}

// Whether the folder has the output and multi-input folders of a hot folder
// named `name` (the service takes jobs of several files from the latter).
bool HasWorkFolders(const wxString& path, const wxString& name)
{
    return fs::is_directory(HotFolderLayout::OutputFolder(path, name).utf8_string()) &&
           fs::is_directory(HotFolderLayout::MultiInputFolder(path, name).utf8_string());
}

// What one message box displayed, copied while the box still exists so that a test can check it
// after the command has returned.
struct Shown
{
    wxString title;
    wxString message;
};

// A test fills the script members, runs a command and then checks the records. The modal runner
// and the services take the next scripted answer from the front of a queue and write down what
// they were asked. An exhausted path queue counts as a cancelled chooser, so a test that expects a
// choice must script it.
class HotFolderCommandsTest : public ::testing::Test
{
protected:
    // The texts are loaded once for the suite. Expected messages are looked up by key in this same
    // table, so the tests do not depend on the wording of the language file.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(0, 0), wxSize(400, 300));
        m_frame->Show();
        // The message boxes are asked on the GUI thread: this one.
        SetGuiThreadId(std::this_thread::get_id());
        ModalRunner runner;
        // The runner holds a pointer to this fixture, which is why TearDown has to replace it
        // before the fixture goes away.
        runner.runDialog = [this](wxDialog& dialog) { return Answer(dialog); };
        runner.runFileDialog = [this](FileDialogRun& run)
        {
            fileTitles.push_back(run.message);
            fileWildcards.push_back(run.wildcard);
            // With nothing left in the script the path is empty and the run returns 5101; with a
            // path it returns 5100. The title and wildcard are recorded in both cases.
            const wxString path = Pop(files);
            run.path = path;
            run.paths = wxArrayString(1, &path);
            return path.empty() ? 5101 : 5100;
        };
        SetModalRunner(runner);
    }
    // The runner is replaced first, as its lambdas point into the fixture. The commands go before
    // the frame because they were built with a pointer to it.
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        SetGuiThreadId(std::thread::id());
        m_commands.reset();
        m_frame->Destroy();
    }

    // The commands are built on first use and then kept for the whole test, so what they remember,
    // such as createFolder, carries over from one call to the next.
    HotFolderCommands& Commands()
    {
        if (!m_commands)
        {
            HotFolderCommandServices services;
            // The flag is read when the service is called, not when it is built, so a test can
            // turn busy on between two commands.
            services.beginBusy = [this] { return busyFree; };
            services.endBusy = [] {};
            services.chooseFolder = [this](const wxString& title, const wxString& start)
            {
                folderTitles.push_back(title);
                folderStarts.push_back(start);
                return Pop(chosenFolders);
            };
            services.saveCurrentJob = [this](const wxString& path)
            {
                // The path is recorded before the outcome is decided, so a failed save still shows
                // where the command tried to write.
                saved.push_back(path);
                // A successful save leaves a real file with a known text, which tells a template
                // from the current job apart from "old", "new" or "saved template".
                if (saveWorks)
                    Write(path, "current job");
                return saveWorks;
            };
            services.updateVariableData = [this](HotFolderList&) { ++variableDataRuns; };
            services.update = [this] { ++updates; };
            services.refreshList = [this] { ++refreshes; };
            services.documentsFolder = [this] { return m_temp.Path() + "/Documents"; };
            m_commands = std::make_unique<HotFolderCommands>(m_frame, folders, lock, services);
        }
        return *m_commands;
    }

    // Stands in for the user at every dialog of the runner. The kind of dialog decides the answer:
    // a name dialog follows typedName, a message box is recorded and takes the next scripted
    // answer, and anything else fails the test.
    int Answer(wxDialog& dialog)
    {
        if (auto* create = dynamic_cast<wxCreateFolder*>(&dialog))
        {
            if (typedName.empty())
                return PressDialogButton(dialog, wxCreateFolder::CancelId);
            // The box is settled before the name is typed, because switching it rewrites the name
            // field. SetValue sends no event, so the dialog's own reaction is called directly.
            if (wxCheckBox* box = create->GetUseSelectedBox(); box && box->GetValue())
            {
                box->SetValue(false);
                create->ApplyUseSelected(false);
            }
            // ChangeValue sends no text event either, so the location line is brought up to date
            // by hand before OK is pressed.
            create->GetNameField()->ChangeValue(typedName);
            create->UpdateLocationLabel(false);
            return PressDialogButton(dialog, wxCreateFolder::OkId);
        }
        if (auto* box = dynamic_cast<wxIDialog*>(&dialog))
        {
            // The message is recorded before the answer is chosen, so a box that is cancelled
            // counts as shown too. A box without a text control is recorded with an empty message.
            shown.push_back(
                {box->GetTitle(), box->messageText ? box->messageText->GetLabel() : ""});
            // A message without a scripted answer is confirmed with InfoOk, so tests need to
            // script only the answers that matter to them.
            return answers.empty() ? InfoOk : PopAnswer();
        }
        // The failure is recorded without stopping the test, and the cancel below lets the command
        // return instead of waiting for a user.
        ADD_FAILURE() << "an unexpected dialog: " << dialog.GetTitle();
        return wxID_CANCEL;
    }

    // Must be called with at least one answer queued, since front() on an empty deque is
    // undefined; Answer checks this first.
    int PopAnswer()
    {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // An empty queue gives an empty string, which both choosers pass on as a cancel.
    static wxString Pop(std::deque<wxString>& queue)
    {
        if (queue.empty())
            return wxString();
        wxString front = queue.front();
        queue.pop_front();
        return front;
    }

    static wxString Text(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }
    // The messages shown, by their title and whether the text holds the key's.
    bool WasShown(const char* titleKey, const char* textKey) const
    {
        // Messages may be wrapped, so their line breaks become spaces before the search. The
        // wanted text loses its %1 and is cut at its first line break: "Listed: %1\nMore" is
        // searched for as "Listed:". The title has to match exactly.
        for (const Shown& s : shown)
        {
            wxString message = s.message;
            message.Replace("\n", " ");
            wxString wanted = Text(textKey);
            wanted.Replace("%1", "");
            if (s.title == Text(titleKey) && message.Contains(wanted.BeforeFirst('\n').Trim()))
                return true;
        }
        return false;
    }

    // Gives the paths in list order, so a comparison checks the order of the folders as well as
    // which ones are listed.
    std::vector<wxString> Paths() const
    {
        std::vector<wxString> paths;
        for (const HotFolderData& folder : folders)
            paths.push_back(folder.path);
        return paths;
    }

    TempFolder m_temp{"vlxhotcmd"};
    wxFrame* m_frame = nullptr;
    HotFolderList folders;
    // Handed to the commands together with the list, and to SyncRowChecks. It is declared before
    // m_commands, which therefore never outlives it.
    std::recursive_mutex lock;
    std::unique_ptr<HotFolderCommands> m_commands;

    // The script.
    std::deque<wxString> files;
    std::deque<wxString> chosenFolders;
    // Used by message boxes alone; the name dialog is steered by typedName.
    std::deque<int> answers;
    // Unlike the queues this is not used up: it answers each name dialog until a test changes it.
    // Empty means the name dialog is cancelled.
    wxString typedName;
    bool busyFree = true;
    bool saveWorks = true;
    // What happened.
    std::vector<wxString> fileTitles;
    std::vector<wxString> fileWildcards;
    std::vector<wxString> folderTitles;
    std::vector<wxString> folderStarts;
    std::vector<Shown> shown;
    std::vector<wxString> saved;
    int variableDataRuns = 0;
    int updates = 0;
    int refreshes = 0;
};

} // namespace

// Follows one new folder through the file chooser, the folder chooser and the name dialog, then
// repeats the same answers to reach the refusal.
TEST_F(HotFolderCommandsTest, AFolderIsMadeFromASavedTemplateAndNotTwice)
{
    const wxString chosenTemplate = m_temp.Path() + "/saved/Cards.vlx";
    Write(chosenTemplate, "saved template");
    const wxString jobs = m_temp.Path() + "/jobs";
    fs::create_directories(jobs.utf8_string());
    files = {chosenTemplate};
    chosenFolders = {jobs};
    typedName = "Cards";

    Commands().AddFromSavedTemplate();

    const wxString path = jobs + "/Cards/";
    ASSERT_EQ(Paths(), std::vector<wxString>{path});
    EXPECT_EQ(folders[0].name, "Cards");
    EXPECT_EQ(Read(path + "template/Cards.vlx"), "saved template");
    EXPECT_TRUE(fs::is_directory((path + "out-Cards").utf8_string()));
    EXPECT_TRUE(fs::is_directory((path + "m-in-Cards").utf8_string()));
    EXPECT_EQ(fileTitles, std::vector<wxString>{Text("HOT/SELECTTEMPLATE")});
    // The chooser offers jobs, in either spelling.
    ASSERT_EQ(fileWildcards.size(), 1u);
    ExpectFilters(fileWildcards[0], {JobNames});
    // With an empty list the chooser starts in the documents' folder.
    EXPECT_EQ(folderStarts, std::vector<wxString>{m_temp.Path() + "/Documents/Vorlex/"});
    EXPECT_EQ(variableDataRuns, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(shown.empty());
    // A new folder was named inside the picked one, and that is remembered.
    EXPECT_TRUE(Commands().createFolder);
    EXPECT_TRUE(Commands().createFolderAsked);

    // The same folder again: listed and ready, so refused with a message.
    files = {chosenTemplate};
    // Both queues were used up by the first run and are filled again, while typedName still holds
    // "Cards", so the second run leads to the same path.
    chosenFolders = {jobs};
    Commands().AddFromSavedTemplate();
    EXPECT_EQ(folders.GetCount(), 1u);
    EXPECT_TRUE(WasShown("MSG/ERROR", "HOT/ISWATCHED"));
    // The chooser now starts beside the listed folder.
    EXPECT_EQ(folderStarts.back(), jobs + "/");
}

// A template already where a folder is set up: the user keeps it, takes the
// new one, or leaves everything as it was.
TEST_F(HotFolderCommandsTest, ATemplateFoundAtTheNewPlaceIsKeptReplacedOrLeftAlone)
{
    // One answer to the question and its effects: whether the current job was saved, whether the
    // folder was listed, and the text the template ends up with.
    struct Case
    {
        int answer;
        bool saved;
        bool added;
        std::string templateText;
    };
    const std::vector<Case> cases = {
        {UseNewTemplate, true, true, "current job"},
        {UseExistingTemplate, false, true, "old"},
        {KeepFolderUnchanged, false, false, "old"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        folders.Clear();
        saved.clear();
        shown.clear();
        // The answer's number goes into the folder name, so each case works in a place of its own
        // and finds no files from the case before.
        const wxString jobs = m_temp.Path() + wxString::Format("/jobs%d", c.answer);
        const wxString path = jobs + "/Flyers/";
        // Just the template exists beforehand. The work folders checked at the end can therefore
        // come from nowhere but the command.
        Write(path + "template/Flyers.vlx", "old");
        chosenFolders = {jobs};
        typedName = "Flyers";
        answers = {c.answer};

        Commands().AddFromCurrentJob();

        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(WasShown("MSG/ERROR", "HOT/TEMPLATEFOUND"));
        EXPECT_EQ(saved.size(), c.saved ? 1u : 0u);
        EXPECT_EQ(folders.GetCount(), c.added ? 1u : 0u);
        EXPECT_EQ(Read(path + "template/Flyers.vlx"), c.templateText);
        // Cancel makes nothing at all.
        EXPECT_EQ(fs::is_directory((path + "out-Flyers").utf8_string()), c.added);
        EXPECT_EQ(fs::is_directory((path + "m-in-Flyers").utf8_string()), c.added);
    }
}

// The one recorded path proves that the save was tried at the template's place. After it fails,
// the folder stays unlisted and the command shows no message of its own.
TEST_F(HotFolderCommandsTest, AFailedSaveOfTheCurrentJobAddsNothing)
{
    const wxString jobs = m_temp.Path() + "/jobs";
    chosenFolders = {jobs};
    typedName = "Posters";
    saveWorks = false;
    Commands().AddFromCurrentJob();
    EXPECT_EQ(saved, std::vector<wxString>{jobs + "/Posters/template/Posters.vlx"});
    EXPECT_EQ(folders.GetCount(), 0u);
    EXPECT_TRUE(shown.empty());
}

// The three calls stop at successive points: no folder is scripted for the first, the second gets
// a folder but no typed name, and the third has both but is busy.
TEST_F(HotFolderCommandsTest, CancelledOrBusyDialogsMakeNothing)
{
    const wxString jobs = m_temp.Path() + "/jobs";
    // Cancel of the location, then of the name.
    Commands().AddFromCurrentJob();
    chosenFolders = {jobs};
    Commands().AddFromCurrentJob();
    // Busy: no chooser is shown at all.
    busyFree = false;
    typedName = "Late";
    chosenFolders = {jobs};
    Commands().AddFromCurrentJob();
    // Two titles for three calls: the busy one never reached the chooser.
    EXPECT_EQ(folderTitles.size(), 2u);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(folders.GetCount(), 0u);
    EXPECT_FALSE(fs::exists(jobs.utf8_string()));
}

// A typed name that is no plain folder name would put the folder somewhere
// else than the dialog showed: refused before anything is made.
TEST_F(HotFolderCommandsTest, ANameThatLeavesThePickedFolderIsRefused)
{
    // The extra level "box" keeps a wrong result inside the temporary folder, where the test can
    // look for it: "../escape" would land in box/escape.
    const wxString jobs = m_temp.Path() + "/box/jobs";
    fs::create_directories(jobs.utf8_string());
    for (const char* name : {"..", "../escape", "a/b", "."})
    {
        SCOPED_TRACE(name);
        shown.clear();
        chosenFolders = {jobs};
        typedName = name;
        Commands().AddFromCurrentJob();
        EXPECT_TRUE(WasShown("MSG/ERROR", "HOT/FOLDERNOTCREATED"));
        EXPECT_TRUE(saved.empty());
        EXPECT_EQ(folders.GetCount(), 0u);
    }
    EXPECT_TRUE(fs::is_empty(jobs.utf8_string()));
    EXPECT_FALSE(fs::exists((m_temp.Path() + "/box/escape").utf8_string()));
    // This is where the template would go for the name "..", since jobs/.. is box itself.
    EXPECT_FALSE(fs::exists((m_temp.Path() + "/box/template").utf8_string()));
}

// The records are entered directly, without folders on disk, until the list holds MaxHotFolders
// entries; the next one goes through AddFolder and meets the limit.
TEST_F(HotFolderCommandsTest, TheFiveHundredAndFirstFolderIsRefusedAListedOneIgnored)
{
    for (int i = 0; i < static_cast<int>(MaxHotFolders); ++i)
        AddFolderRecord(folders, wxString::Format("/jobs/f%d", i), wxString::Format("f%d", i));
    Commands().AddFolder("/jobs/extra", "extra", true);
    EXPECT_EQ(folders.GetCount(), MaxHotFolders);
    EXPECT_TRUE(WasShown("MSG/ERROR", "HOT/TOOMANYFOLDERS"));
    shown.clear();
    // The same folder spelled otherwise is listed already.
    Commands().AddFolder("/jobs/x/../f3/", "f3", true);
    // The list is still full here, so the silence also shows that a folder already listed is not
    // reported as one too many.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(variableDataRuns, 0);
}

TEST_F(HotFolderCommandsTest, ImportTakesAHotFolderAtOnceAndAsksForTheOnesBelow)
{
    const wxString parent = m_temp.Path() + "/import";
    const wxString a = MakeHotFolder(parent, "a", "A");
    const wxString b = MakeHotFolder(parent, "b", "B");
    // This one has both a template and an output folder, so nothing but the leading dot of its
    // name keeps it out of the count.
    MakeHotFolder(parent, ".hidden", "H");
    fs::create_directories((parent + "/plain").utf8_string());
    // Only a template, no output folder: no hot folder.
    Write(parent + "/half/template/half.vlx", "x");

    // The folder itself is a hot folder: added without a question.
    chosenFolders = {a};
    Commands().ImportFolders();
    EXPECT_EQ(Paths(), std::vector<wxString>{a});
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(folderTitles, std::vector<wxString>{Text("HOT/SELECTFOLDERTOIMPORT")});

    // The parent: the question counts a and b; Cancel adds nothing.
    folders.Clear();
    chosenFolders = {parent};
    answers = {InfoCancel};
    Commands().ImportFolders();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, Text("MSG/INFO"));
    EXPECT_TRUE(shown[0].message.Contains("2"));
    EXPECT_EQ(folders.GetCount(), 0u);

    chosenFolders = {parent};
    answers = {InfoYes};
    // The earlier import already raised the counter, so the difference is checked: two folders
    // added together cause a single update.
    const int updatesBefore = updates;
    Commands().ImportFolders();
    EXPECT_EQ(Paths(), (std::vector<wxString>{a, b}));
    EXPECT_EQ(updates, updatesBefore + 1);

    // A folder without hot folders, and one that is not there.
    for (const wxString& none : {parent + "/plain", parent + "/missing"})
    {
        SCOPED_TRACE(none.utf8_string());
        shown.clear();
        chosenFolders = {none};
        Commands().ImportFolders();
        EXPECT_TRUE(WasShown("MSG/INFO", "HOT/FOLDERNOTFOUND"));
    }
    EXPECT_EQ(folders.GetCount(), 2u);
}

// The old path ends in "Cards" and so does the chosen folder. Appending the name again would give
// new/Cards/Cards, which the test rules out.
TEST_F(HotFolderCommandsTest, AMovedFolderTakesItsTemplateAlongAndIsNotNestedInItsOwnName)
{
    const wxString old = MakeHotFolder(m_temp.Path() + "/old", "Cards", "own");
    AddFolderRecord(folders, old, "Cards");
    // The chosen folder already bears the name: it becomes the place.
    const wxString target = m_temp.Path() + "/new/Cards";
    fs::create_directories(target.utf8_string());
    chosenFolders = {target};
    DataString request;
    // No list of rows is set in pointer, so the command works on the one row given in number.
    request.number = 0;
    Commands().RunFolderCommand(HotMenu::MoveFolder, request);

    EXPECT_EQ(Paths(), std::vector<wxString>{target + "/"});
    EXPECT_EQ(Read(target + "/template/Cards.vlx"), "own");
    EXPECT_TRUE(fs::is_directory((target + "/out-Cards").utf8_string()));
    EXPECT_TRUE(fs::is_directory((target + "/m-in-Cards").utf8_string()));
    EXPECT_FALSE(fs::exists((target + "/Cards").utf8_string()));
    // The old folder stays, and the message says so.
    EXPECT_EQ(Read(old + "template/Cards.vlx"), "own");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].message.Contains(Text("HOT/HOTFOLDERMOVED")));
    EXPECT_TRUE(shown[0].message.Contains(Text("HOT/DATANOTDELETED").BeforeFirst('\n')));
    EXPECT_EQ(refreshes, 1);
}

// A folder whose template is gone: a hot folder at the new place is adopted
// without asking; otherwise the user picks a template, and a Cancel stops
// the move with the rows refreshed and no message.
TEST_F(HotFolderCommandsTest, AFolderWithoutItsTemplateAdoptsOneOrAsksForIt)
{
    // Neither path exists on disk. Row 0 finds a hot folder named Cards at the target and keeps
    // its template, "there"; row 1 finds nothing for Books and uses the scripted file.
    AddFolderRecord(folders, m_temp.Path() + "/gone/Cards", "Cards");
    AddFolderRecord(folders, m_temp.Path() + "/gone/Books", "Books");
    const wxString target = m_temp.Path() + "/new";
    MakeHotFolder(target, "Cards", "there");
    const wxString picked = m_temp.Path() + "/picked.vlx";
    Write(picked, "picked");

    chosenFolders = {target};
    files = {picked};
    DataString request;
    request.number = 0;
    std::vector<int> rows = {0, 1};
    request.pointer = &rows;
    Commands().RunFolderCommand(HotMenu::MoveFolder, request);
    EXPECT_EQ(Paths(), (std::vector<wxString>{target + "/Cards/", target + "/Books/"}));
    EXPECT_EQ(Read(target + "/Cards/template/Cards.vlx"), "there");
    EXPECT_EQ(Read(target + "/Books/template/Books.vlx"), "picked");
    // The adopted folder had no multi-input folder: the move adds it.
    EXPECT_TRUE(HasWorkFolders(target + "/Cards/", "Cards"));
    EXPECT_TRUE(HasWorkFolders(target + "/Books/", "Books"));
    // Only Books needed a template.
    EXPECT_EQ(fileTitles, std::vector<wxString>{Text("HOT/SELECTNEWTEMPLATE") + " Books"});
    ASSERT_EQ(fileWildcards.size(), 1u);
    ExpectFilters(fileWildcards[0], {JobNames});
    ASSERT_EQ(shown.size(), 1u);
    // Neither old folder was on disk, so unlike the move of an existing folder the message says
    // nothing about data left behind.
    EXPECT_FALSE(shown[0].message.Contains(Text("HOT/DATANOTDELETED").BeforeFirst('\n')));

    // Moving on to a place without templates; the pick is cancelled.
    shown.clear();
    const wxString elsewhere = m_temp.Path() + "/elsewhere";
    // Removing both folders leaves the two rows without a template again, and the empty file
    // script then cancels the pick.
    fs::remove_all((target + "/Books").utf8_string());
    fs::remove_all((target + "/Cards").utf8_string());
    chosenFolders = {elsewhere};
    files = {};
    const int refreshesBefore = refreshes;
    Commands().RunFolderCommand(HotMenu::MoveFolder, request);
    // The rows keep the paths of the first move, so a cancelled move does not leave the list
    // pointing at the new place.
    EXPECT_EQ(Paths(), (std::vector<wxString>{target + "/Cards/", target + "/Books/"}));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(refreshes, refreshesBefore + 1);
}

TEST_F(HotFolderCommandsTest, ReplacingATemplateCopiesOnlyAnotherFile)
{
    const wxString path = MakeHotFolder(m_temp.Path(), "Cards", "old");
    AddFolderRecord(folders, path, "Cards");
    // Set to a known value first, so that the reset to VariableDataUnknown after a replaced
    // template can be seen.
    folders[0].variableData = HotFolderData::VariableDataNo;
    DataString request;
    request.number = 0;

    // The template itself: nothing copied, nothing said.
    files = {path + "template/Cards.vlx"};
    Commands().RunFolderCommand(HotMenu::ReplaceWithSaved, request);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(variableDataRuns, 0);
    EXPECT_EQ(Read(path + "template/Cards.vlx"), "old");

    const wxString other = m_temp.Path() + "/other.vlx";
    Write(other, "new");
    files = {other};
    Commands().RunFolderCommand(HotMenu::ReplaceWithSaved, request);
    EXPECT_EQ(Read(path + "template/Cards.vlx"), "new");
    EXPECT_EQ(folders[0].variableData, HotFolderData::VariableDataUnknown);
    EXPECT_EQ(variableDataRuns, 1);
    EXPECT_TRUE(WasShown("MSG/INFO", "HOT/TEMPLATECHANGED"));

    // From the current job: saved over the template without a question.
    shown.clear();
    folders[0].variableData = HotFolderData::VariableDataNo;
    Commands().RunFolderCommand(HotMenu::ReplaceWithActual, request);
    EXPECT_EQ(saved, std::vector<wxString>{path + "template/Cards.vlx"});
    EXPECT_EQ(Read(path + "template/Cards.vlx"), "current job");
    EXPECT_EQ(folders[0].variableData, HotFolderData::VariableDataUnknown);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(WasShown("MSG/INFO", "HOT/TEMPLATECHANGED"));
}

// Rows 0 and 2 are selected and row 1 is not, so each step also checks that the unselected row
// stays as it was.
TEST_F(HotFolderCommandsTest, OutputTargetsGoToTheSelectedRowsOnlyWhenChosen)
{
    for (const char* name : {"a", "b", "c"})
        AddFolderRecord(folders, m_temp.Path() + "/" + name, name);
    std::vector<int> rows = {0, 2};
    DataString request;
    request.number = 2;
    request.pointer = &rows;

    // A file that cannot be started is refused, naming it; then a program
    // is taken.
    const wxString viewer = m_temp.Path() + "/bin/viewer";
    const wxString notes = m_temp.Path() + "/bin/notes.txt";
    Write(viewer, "#!/bin/sh\n");
    Write(notes, "not a program");
    // The owner's execute permission is what sets this file apart from notes.txt, which keeps the
    // permissions it was written with.
    fs::permissions(viewer.utf8_string(), fs::perms::owner_all);
    files = {notes};
    // The command is given as an offset from NoAction. As the checks below show, offset 2 leads to
    // ActionOpenProgram and offset 3 to ActionMove.
    Commands().RunFolderCommand(HotMenu::NoAction + 2, request);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, Text("MSG/ERROR"));
    wxString refusal = shown[0].message;
    refusal.Replace("\n", " ");
    EXPECT_EQ(refusal, FormatMsgStr(Text("HOT/NOTAPROGRAM"), notes));
    for (int row : {0, 1, 2})
        EXPECT_EQ(folders[row].outputAction, HotFolderData::ActionNone) << row;
    files = {viewer};
    Commands().RunFolderCommand(HotMenu::NoAction + 2, request);
    // An empty choice is a cancelled chooser, so the rows must still open the viewer afterwards.
    chosenFolders = {""};
    Commands().RunFolderCommand(HotMenu::NoAction + 3, request);
    for (int row : {0, 2})
    {
        EXPECT_EQ(folders[row].outputAction, HotFolderData::ActionOpenProgram);
        EXPECT_EQ(folders[row].actionTarget, viewer);
    }
    EXPECT_EQ(folders[1].outputAction, HotFolderData::ActionNone);
    EXPECT_EQ(shown.size(), 1u);

    // The folder dialog starts at the row's target when it moves or copies.
    chosenFolders = {"/out/copies"};
    Commands().RunFolderCommand(HotMenu::CopyOutput, request);
    chosenFolders = {"/out/moved"};
    Commands().RunFolderCommand(HotMenu::NoAction + 3, request);
    // The first two choosers start empty because the rows still open a program at that point. The
    // third starts at /out/copies, the target the copy command had just set.
    EXPECT_EQ(folderStarts, (std::vector<wxString>{"", "", "/out/copies"}));
    EXPECT_EQ(folders[0].outputAction, HotFolderData::ActionMove);
    EXPECT_EQ(folders[2].actionTarget, "/out/moved");
    EXPECT_EQ(folders[1].actionTarget, "");
}

TEST_F(HotFolderCommandsTest, DeletingAsksAndRemovesOnlyFromTheList)
{
    const wxString path = MakeHotFolder(m_temp.Path(), "Cards", "t");
    for (const wxString& p : {path, wxString("/jobs/b"), wxString("/jobs/c")})
        AddFolderRecord(folders, p, HotFolderLayout::FolderName(p));
    // The rows come in descending order with a gap. Whatever the order, removing one row must not
    // shift the index of another: folders 0 and 2 go and /jobs/b/ stays.
    std::vector<int> rows = {2, 0};
    DataString request;
    request.number = 0;
    request.pointer = &rows;
    answers = {InfoCancel};
    Commands().RunFolderCommand(HotMenu::DeleteFolders, request);
    EXPECT_EQ(folders.GetCount(), 3u);
    // The scripted cancel was used up by the first run, so this question gets the default InfoOk
    // and the rows are removed.
    Commands().RunFolderCommand(HotMenu::DeleteFolders, request);
    EXPECT_EQ(Paths(), std::vector<wxString>{"/jobs/b/"});
    EXPECT_TRUE(WasShown("MSG/WARNING", "HOT/DELETE"));
    // The template is still on disk, since deleting touches the list and not the folder.
    EXPECT_EQ(Read(path + "template/Cards.vlx"), "t");
    EXPECT_EQ(updates, 1);
}

// The result tells whether the command was handled here: true for the two options, false for
// SelectAll. The first call names its row by number, the second through a list of rows.
TEST_F(HotFolderCommandsTest, OptionsAndUnknownCommandsGoThroughTheSameDoor)
{
    AddFolderRecord(folders, "/jobs/a", "a");
    DataString request;
    request.number = 0;
    request.flag = false;
    EXPECT_TRUE(Commands().RunFolderCommand(HotMenu::Active, request));
    EXPECT_FALSE(folders[0].active);
    std::vector<int> rows = {0};
    request.pointer = &rows;
    request.flag = true;
    EXPECT_TRUE(Commands().RunFolderCommand(HotMenu::InputXml, request));
    EXPECT_TRUE(folders[0].xmlControl);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(Commands().RunFolderCommand(HotMenu::SelectAll, request));
}

// A skipped event goes on to its normal handling. Enter in the text field is consumed, an ordinary
// letter passes through, and Enter on the OK button passes so that the button can react to it.
TEST_F(HotFolderCommandsTest, EnterMovesOnExceptOnOkAndCancel)
{
    auto* panel = new wxPanel(m_frame);
    auto* field = new wxTextCtrl(panel, wxID_ANY);
    auto* ok = new wxButton(panel, wxCreateFolder::OkId, "OK");
    struct Key
    {
        wxWindow* window;
        int code;
        bool skipped;
    };
    for (const Key& k : {Key{field, WXK_RETURN, false}, Key{field, WXK_NUMPAD_ENTER, false},
                         Key{field, 'a', true}, Key{ok, WXK_RETURN, true}})
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = k.code;
        key.SetEventObject(k.window);
        MoveFocusOnEnter(key);
        EXPECT_EQ(key.GetSkipped(), k.skipped) << k.code;
    }
}

namespace
{
// The least a list needs from its owner: a folder count that matches the two rows added below, and
// fixed answers for the rest.
class NoOwner : public HotListOwner
{
public:
    int FolderCount() const override { return 2; }
    int VariableDataOf(int) const override { return 0; }
    int MoveFolder(int from, int) override { return from; }
    bool RenameOutput() const override { return true; }
};
} // namespace

TEST_F(HotFolderCommandsTest, RowBoxesFollowTheFolders)
{
    NoOwner owner;
    auto* list = new wxHotScrl(m_frame, owner);
    list->AddRow("/jobs/a/", true, true, false, false, false);
    list->AddRow("/jobs/b/", false, true, true, false, false);
    list->FinishRows();
    AddFolderRecord(folders, "/jobs/a", "a");
    AddFolderRecord(folders, "/jobs/b", "b");
    // The folders are changed after the rows were built, and SyncRowChecks has to carry that over.
    // The action box is expected ticked for ActionCopy and clear for folder 1, whose action was
    // never set.
    folders[0].active = false;
    folders[0].outputAction = HotFolderData::ActionCopy;
    folders[1].active = true;
    SyncRowChecks(*list, folders, lock);
    EXPECT_FALSE(list->GetRow(0).active->GetValue());
    EXPECT_TRUE(list->GetRow(0).action->GetValue());
    EXPECT_TRUE(list->GetRow(1).active->GetValue());
    EXPECT_FALSE(list->GetRow(1).action->GetValue());
}
