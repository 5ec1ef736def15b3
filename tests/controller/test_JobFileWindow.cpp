// The file commands with a main window: the save question, the file dialogs,
// the histories, the title and the messages of refused files.

#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "FileStamp.h"
#include "JobFileFormat.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "RecordingMainWindow.h"
#include "VDataFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/thread.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Reads the whole file in binary mode, so no line end is translated and two reads can be compared
// byte for byte. A file that cannot be opened gives an empty string, not an error, so the caller
// has to know that the file exists.
std::string ReadJobBytes(const wxString& path)
{
    std::ifstream in(path.fn_str().data(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Message boxes answered from a script and file dialogs that give the
// scripted paths; both record what they were shown.
class ScriptedDialogs
{
public:
    // One call of the message box handler. The handler's third argument is dropped, so a test
    // cannot check it here.
    struct Message
    {
        int id;
        wxString text;
        long buttons;
        // Asked from the GUI thread (not from a worker).
        bool gui;
    };
    // One call of the file dialog handler. It is recorded even when the script then cancels the
    // dialog, so the size of shown counts openings, not chosen paths.
    struct Dialog
    {
        bool save;
        wxString folder;
        wxString defaultName;
    };

    // Installs both handlers for the file commands. They capture this, so the object has to stay
    // at its address for as long as they are installed; the destructor ends that.
    ScriptedDialogs()
    {
        JobFileDialogs dialogs;
        dialogs.showMessage = [this](int id, const wxString& text, const wxString&, long buttons)
        {
            // Recorded before an answer is looked up, so a box the script did not expect still
            // shows in messages. The thread test has to run here, inside the call, to tell which
            // thread asked.
            messages.push_back({id, text, buttons, wxIsMainThread()});
            // A box without a scripted answer returns wxID_OK, so tests of plain messages need no
            // script. Scripted answers are used up from the front, one per box.
            if (answers.empty())
                return static_cast<int>(wxID_OK);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        dialogs.chooseFiles = [this](bool save, bool, const wxString&, const wxString&,
                                     const wxString& folder, const wxString& defaultName,
                                     wxArrayString& paths)
        {
            shown.push_back({save, folder, defaultName});
            // An empty script acts as a cancelled dialog: the result is false and paths is left
            // untouched.
            if (chosen.empty())
                return false;
            paths.Add(chosen.front());
            chosen.pop_front();
            return true;
        };
        SetJobFileDialogs(dialogs);
    }
    // Puts default-built dialogs in place, so no handler keeps a pointer to this destroyed object.
    ~ScriptedDialogs() { SetJobFileDialogs(JobFileDialogs()); }

    // Tests assign a whole new list, which also drops answers left over from an earlier step.
    std::deque<int> answers;
    std::deque<wxString> chosen;
    // Grows over the whole test; a later step has to look at back(), compare sizes or clear it
    // first.
    std::vector<Message> messages;
    std::vector<Dialog> shown;
};

// Runs a controller against a recording window and scripted dialogs, with files in a folder of the
// test's own. A test sets the script and the controller's fields, calls a file command, and then
// reads three places: the controller's state, what the dialogs were shown, and what the window was
// told.
class JobFileWindowTest : public ::testing::Test
{
protected:
    JobFileWindowTest() : controller(&window, UnitMillimetre, UnitPoint) {}

    // The cast is unchecked and holds only because the controller's document is a DocumentData.
    CSkupMont& Job()
    {
        return static_cast<DocumentData&>(controller.GetDocument()).GetOwnSkupMont();
    }

    // The order of these members matters. They are destroyed from the bottom up, so the controller
    // goes first, while its window, the dialog handlers and the folder still exist.
    TempFolder folder;
    RecordingMainWindow window;
    ScriptedDialogs dialogs;
    CProstredi controller;
};

TEST_F(JobFileWindowTest, SaveQuestionFollowsTheSettingAndTheAnswer)
{
    controller.saved = false;
    // With the setting off, even an unsaved job passes: the result is true and no box appears.
    controller.asksave = false;
    EXPECT_TRUE(controller.AskSaveChanges(true));
    EXPECT_TRUE(dialogs.messages.empty());

    controller.asksave = true;
    dialogs.answers = {wxID_CANCEL};
    // False tells the caller to stop. The argument decides whether the box has a Cancel button:
    // true offers it here, false leaves it out below.
    EXPECT_FALSE(controller.AskSaveChanges(true));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].id, 3);
    EXPECT_NE(dialogs.messages[0].buttons & wxCANCEL, 0);

    // No lets the caller go on, yet it neither opens a save dialog nor marks the job as saved.
    dialogs.answers = {wxID_NO};
    EXPECT_TRUE(controller.AskSaveChanges(false));
    EXPECT_EQ(dialogs.messages.back().buttons & wxCANCEL, 0);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(controller.saved);

    // Yes without a file: the save dialog; a save into a folder that does
    // not exist fails and the dialog comes again.
    dialogs.answers = {wxID_YES};
    const wxString target = folder.File(wxS("chosen.vlx"));
    dialogs.chosen = {folder.File(wxS("missing/job.vlx")), target};
    EXPECT_TRUE(controller.AskSaveChanges(true));
    // shown was still empty after the No answer, so the 2 counts this call alone: the failed
    // attempt and the repeated one.
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(wxFileName::FileExists(target));
    EXPECT_TRUE(controller.saved);
    EXPECT_EQ(controller.jobname, "chosen.vlx");
    EXPECT_EQ(controller.jobpath, target);
    // The remembered place is the folder, not the saved file.
    EXPECT_EQ(controller.lastimpopath, folder.Path());
    ASSERT_FALSE(controller.jobhistory.empty());
    EXPECT_EQ(controller.jobhistory[0], target);

    // Saved: no question at all.
    const std::size_t before = dialogs.messages.size();
    // The setting is still on, so it is the saved flag, set by the save above, that keeps the
    // question away.
    EXPECT_TRUE(controller.AskSaveChanges(true));
    EXPECT_EQ(dialogs.messages.size(), before);
}

// The three saves share one controller and build on each other: the XML copy has to leave the name
// empty, the job save sets it, and the template save must not overwrite it.
TEST_F(JobFileWindowTest, XmlCopyKeepsTheJobFileAndVlxBecomesIt)
{
    const wxString xml = folder.File(wxS("a.xml"));
    ASSERT_TRUE(controller.SaveToFile(true, xml, wxS("a.xml"), true, false, false, false));
    EXPECT_TRUE(wxFileName::FileExists(xml));
    EXPECT_EQ(controller.jobname, "");
    EXPECT_EQ(controller.jobpath, "");
    EXPECT_TRUE(controller.jobhistory.empty());

    const wxString vlx = folder.File(wxS("a.vlx"));
    ASSERT_TRUE(controller.SaveToFile(true, vlx, wxS("a.vlx"), true, false, false, false));
    EXPECT_EQ(controller.jobname, "a.vlx");
    EXPECT_EQ(controller.jobpath, vlx);
    ASSERT_EQ(controller.jobhistory.GetCount(), 1u);
    EXPECT_EQ(controller.jobhistory[0], vlx);

    // A template keeps the job's name and goes into its own history.
    const wxString templ = folder.File(wxS("t.vlx"));
    // Only the fourth argument differs in kind from the job save above: true writes the job
    // itself, false a template.
    ASSERT_TRUE(controller.SaveToFile(true, templ, wxS("t.vlx"), false, false, false, false));
    EXPECT_EQ(controller.jobname, "a.vlx");
    ASSERT_EQ(controller.templatehistory.GetCount(), 1u);
    EXPECT_EQ(controller.templatehistory[0], templ);
}

TEST_F(JobFileWindowTest, FailedSaveKeepsTheOldFileAndTheJobsName)
{
    const wxString path = folder.File(wxS("job.vlx"));
    ASSERT_TRUE(controller.SaveToFile(true, path, wxS("job.vlx"), true, false, false, false));
    const std::string old = ReadJobBytes(path);
    // The first save succeeded, so the flag is cleared by hand; the check after the failure then
    // shows that a failed save does not set it.
    controller.saved = false;

    // The new contents cannot be prepared beside the file: the temporary
    // file's name is taken by a folder that cannot be removed.
    const std::filesystem::path blocker = std::string(path.utf8_str()) + "~";
    std::filesystem::create_directory(blocker);
    // The file inside makes the folder non-empty, so a plain remove of job.vlx~ fails. The unnamed
    // stream closes at the end of the statement, so the file is there before the save starts.
    std::ofstream(blocker / "inside") << "x";

    // Makes the new contents differ from the old, otherwise equal bytes would not prove that the
    // file was left alone.
    Job().GetCurrentMontaz()->SetName(wxS("Changed"));
    EXPECT_FALSE(controller.SaveToFile(true, path, wxS("job.vlx"), true, false, false, false));
    // Compared inside EXPECT_TRUE, so a failure does not print the binary contents of both files.
    EXPECT_TRUE(ReadJobBytes(path) == old);
    EXPECT_EQ(controller.jobname, "job.vlx");
    EXPECT_FALSE(controller.saved);

    // Into a folder that does not exist: nothing is written anywhere.
    const wxString lost = folder.File(wxS("gone/other.vlx"));
    EXPECT_FALSE(controller.SaveToFile(true, lost, wxS("other.vlx"), true, false, false, false));
    EXPECT_FALSE(wxFileName::FileExists(lost));
    EXPECT_EQ(controller.jobname, "job.vlx");
    // The one entry comes from the first save; neither failed save added another.
    EXPECT_EQ(controller.jobhistory.GetCount(), 1u);
}

TEST_F(JobFileWindowTest, TitleOfANewChangedJob)
{
    controller.saved = false;
    // An empty jobname shows as NONAME and an unsaved job gets the asterisk. The first flag leaves
    // the asterisk out; the second drops the extension, so brochure.vlx becomes brochure.
    EXPECT_EQ(controller.GetJobTitle(false, false, false), "NONAME*");
    EXPECT_EQ(controller.GetJobTitle(true, false, false), "NONAME");
    controller.jobname = wxS("brochure.vlx");
    controller.saved = true;
    EXPECT_EQ(controller.GetJobTitle(false, true, false), "brochure");
    EXPECT_EQ(controller.GetJobTitle(false, false, false), "brochure.vlx");
}

TEST_F(JobFileWindowTest, HistoryEntryOfAMissingFileKeepsDocumentAndHistory)
{
    const wxString path = folder.File(wxS("old.vlx"));
    ASSERT_TRUE(controller.SaveToFile(true, path, wxS("old.vlx"), true, false, false, false));
    // Removed only after the save has put it into the history, so entry 0 names a file that is
    // gone.
    ASSERT_TRUE(wxRemoveFile(path));
    Job().GetCurrentMontaz()->SetName(wxS("Kept"));
    // Keeps the save question away, so the single message counted below is the one about the file.
    controller.saved = true;

    controller.OpenFromHistory(0, true);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "MSG/FILENOTFOUND");
    EXPECT_EQ(Job().GetCurrentMontaz()->GetName(), "Kept");
    ASSERT_EQ(controller.jobhistory.GetCount(), 1u);
    EXPECT_EQ(controller.jobhistory[0], path);
    // The refused open has to leave nothing half done: no snapshot, no running file operation and
    // no link check asked of the window.
    EXPECT_FALSE(controller.HasSnapshot());
    EXPECT_FALSE(controller.fileoperation);
    EXPECT_TRUE(window.linkchecks.empty());
}

TEST_F(JobFileWindowTest, HistoryOpensTheJobAndRemembersItsFolder)
{
    // A second controller without a window writes the file, so the name From file can reach the
    // tested job only by being read.
    CProstredi other(nullptr, UnitMillimetre, UnitPoint);
    static_cast<DocumentData&>(other.GetDocument())
        .GetOwnSkupMont()
        .GetCurrentMontaz()
        ->SetName(wxS("From file"));
    const wxString path = folder.File(wxS("other.vlx"));
    ASSERT_TRUE(other.SaveToFile(false, path, wxS("other.vlx"), true, false, false, false));
    // The other controller's save does not touch this history, so the entry is added by hand.
    controller.jobhistory.Add(path);
    controller.saved = true;
    window.toolState = 4;

    controller.OpenFromHistory(0, true);
    // Mark editing ends before the read.
    EXPECT_EQ(window.toolState, 3);
    EXPECT_EQ(Job().GetCurrentMontaz()->GetName(), "From file");
    EXPECT_EQ(controller.jobpath, path);
    EXPECT_EQ(controller.lastimpopath, folder.Path());
    EXPECT_TRUE(controller.saved);
    EXPECT_EQ(controller.GetUndoCount(), 1);
    // The opened job's sources are checked on disk.
    EXPECT_EQ(window.linkchecks, std::vector<bool>{true});
}

TEST_F(JobFileWindowTest, NewerFileIsRefusedWithItsMessage)
{
    const wxString path = folder.File(wxS("newer.vlx"));
    {
        // The file object lives in this inner block, so it is gone before OpenJobFile reads the
        // same path.
        VDataFile file(path, true);
        // One above the last known version is the smallest number that counts as newer. It is set
        // before WriteJob writes the contents.
        file.SetFileVersion(JobFile::LastKnownVersion + 1);
        ASSERT_TRUE(controller.WriteJob(file, false, path, wxS("newer.vlx"), true, false, true));
    }
    // Set after the writing, so the file does not hold this name; finding it at the end shows that
    // nothing was taken from the refused file.
    Job().GetCurrentMontaz()->SetName(wxS("Kept"));
    EXPECT_FALSE(controller.OpenJobFile(path));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].id, 15);
    EXPECT_EQ(dialogs.messages[0].text, "MSG/NEWERFILE");
    // The file was read on a worker while the window waited.
    EXPECT_FALSE(dialogs.messages[0].gui);
    EXPECT_EQ(Job().GetCurrentMontaz()->GetName(), "Kept");
}

TEST_F(JobFileWindowTest, NewJobStartsFromOneEmptyImpositionAndGroup)
{
    DocumentData& doc = static_cast<DocumentData&>(controller.GetDocument());
    // The set-up gives every value checked below a different start: more impositions, a cleared
    // bleed flag, a second group with a page, a name, a path, autofill and another tool state.
    Job().AddMontaz(-1);
    Job().AddMontaz(-1);
    Job().limitbleed = false;
    // doc and groups are used again after NewJob, so the test relies on the command resetting
    // these objects in place and not replacing them.
    PageGroups& groups = doc.GetOwnPageGroups();
    groups.AddGroup(0);
    // Id 2 at index 1 keeps ids and indexes apart; afterwards only id 0 at index 0 may remain.
    groups.AddGroup(2);
    groups.FindGroup(2).InsertPage(0, SourcePage(wxS("a.pdf"), 1), 0);
    controller.jobname = wxS("old.vlx");
    controller.jobpath = folder.File(wxS("old.vlx"));
    doc.autofill = true;
    window.toolState = 4;
    // Taken after the set-up, as only the difference counts: a new job adds one undo step and does
    // not empty the list.
    const int undo = controller.GetUndoCount();

    controller.NewJob();
    EXPECT_EQ(Job().GetCount(), 1u);
    EXPECT_TRUE(Job().limitbleed);
    ASSERT_EQ(groups.GetGroupCount(), 1);
    EXPECT_EQ(groups.GetGroupId(0), 0);
    EXPECT_EQ(groups.GetGroupAt(0).GetPageCount(), 0);
    EXPECT_EQ(controller.jobname, "");
    EXPECT_EQ(controller.jobpath, "");
    EXPECT_FALSE(doc.autofill);
    EXPECT_EQ(window.toolState, 3);
    EXPECT_EQ(controller.GetUndoCount(), undo + 1);
    EXPECT_EQ(controller.GetJobTitle(false, false, false), "NONAME*");
}

// In quick mode a job of two page groups does not fit: the user is asked.
TEST_F(JobFileWindowTest, QuickModeAsksBeforeShowingALargerJob)
{
    CProstredi source(nullptr, UnitMillimetre, UnitPoint);
    PageGroups& written = static_cast<DocumentData&>(source.GetDocument()).GetOwnPageGroups();
    const wxString pdf = folder.File(wxS("p.pdf"));
    // The stamp below is read from disk, so a real file is needed; its contents need not be a
    // complete PDF.
    std::ofstream(std::string(pdf.utf8_str())) << "%PDF-1.4 fixture";
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    ASSERT_TRUE(GetFileStamp(pdf, size, time, type));
    // The source entry carries the stamp of the file just written, so the job and the disk agree
    // when the job is opened.
    written.GetSourceFiles().SetFile(pdf, 1, size, time, type);
    for (int id : {0, 1})
    {
        written.AddGroup(id);
        written.FindGroup(id).InsertPage(0, SourcePage(pdf, 1), 0);
    }
    const wxString path = folder.File(wxS("two.vlx"));
    ASSERT_TRUE(source.SaveToFile(false, path, wxS("two.vlx"), true, false, false, false));

    struct Case
    {
        int answer;
        bool opened;
        int mode;
    };
    // No opens the job and stays in quick mode, Yes opens it and changes to expert mode, Cancel
    // opens nothing.
    const Case cases[] = {{wxID_NO, true, DataProstredi::ModeQuick},
                          {wxID_YES, true, DataProstredi::ModeExpert},
                          {wxID_CANCEL, false, DataProstredi::ModeQuick}};
    for (const Case& c : cases)
    {
        // A fresh window and controller for each answer, so neither the mode nor the groups of one
        // pass reach the next.
        RecordingMainWindow stub;
        CProstredi quick(&stub, UnitMillimetre, UnitPoint);
        quick.GetDocument().SetMode(DataProstredi::ModeQuick, false);
        // The dialogs belong to the fixture and outlive a pass; without clearing, the second pass
        // would count two messages.
        dialogs.messages.clear();
        dialogs.answers = {c.answer};
        EXPECT_EQ(quick.OpenJobFile(path), c.opened) << c.answer;
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.answer;
        EXPECT_EQ(dialogs.messages[0].id, 21);
        EXPECT_EQ(dialogs.messages[0].text, "MSG/ERRMODEEXT");
        EXPECT_EQ(quick.GetDocument().GetMode(), c.mode) << c.answer;
        const int groups =
            static_cast<DocumentData&>(quick.GetDocument()).GetOwnPageGroups().GetGroupCount();
        // Nothing was added to this document beforehand, so after Cancel it has no groups at all,
        // while an opened job brings its two.
        EXPECT_EQ(groups, c.opened ? 2 : 0) << c.answer;
    }
}

TEST_F(JobFileWindowTest, NewJobTakesTheNewJobTemplate)
{
    // The template is looked up in this folder under the name NewTemplate.vlx, so the test
    // supplies its own.
    controller.userdatafolder = folder.Path();
    CProstredi source(nullptr, UnitMillimetre, UnitPoint);
    static_cast<DocumentData&>(source.GetDocument())
        .GetOwnSkupMont()
        .GetCurrentMontaz()
        ->SetName(wxS("From template"));
    ASSERT_TRUE(source.SaveToFile(false, folder.File(wxS("NewTemplate.vlx")), wxString(), false,
                                  false, false, false));

    controller.GetSettings()->NewTemplate = true;
    controller.NewJob();
    ASSERT_EQ(Job().GetCount(), 1u);
    EXPECT_EQ(Job().GetCurrentMontaz()->GetName(), "From template");

    // Without the file the new job stays empty.
    ASSERT_TRUE(wxRemoveFile(folder.File(wxS("NewTemplate.vlx"))));
    // The setting stays on and only the file is gone. The template's name must not survive from
    // the job before.
    controller.NewJob();
    ASSERT_EQ(Job().GetCount(), 1u);
    EXPECT_NE(Job().GetCurrentMontaz()->GetName(), "From template");
}

TEST_F(JobFileWindowTest, NewJobTakesTheDefaultMarksSetByItsExactName)
{
    controller.userdatafolder = folder.Path();
    {
        VDataFile file(folder.File(wxS("Marks.vlx")), true);
        // The file is built block by block: the header with both units comes first, then the sets
        // of marks.
        file.BeginBlock(JobFile::HeaderBlock);
        file.PutUInt(UnitMillimetre, JobFile::TagLengthUnit);
        file.PutUInt(UnitPoint, JobFile::TagLineUnit);
        file.EndBlock();
        // The names differ only in case and the wrong one comes first. Taking the first set, or
        // ignoring case, would give "set default" instead of "set Default".
        for (const char* name : {"default", "Default"})
        {
            Krizky set;
            CustomMark text(CustomMark::KindText);
            text.id = 1;
            text.text = wxString::Format(wxS("set %s"), name);
            // Stored as 0, so the 1 found at the end must have been set while the marks were taken
            // into the job.
            text.changed = 0;
            set.GetCustomMarks().AddLoadedMark(text);
            set.Save(file, wxString::FromUTF8(name), 1, false);
        }
        // Closed and checked before NewJob reads it, so a failed write shows here and not as
        // missing marks.
        ASSERT_TRUE(file.Close());
    }
    // Switched off so that the marks cannot come from a template.
    controller.GetSettings()->NewTemplate = false;
    controller.GetSettings()->SetDefMarks(wxS("Default"));
    controller.NewJob();
    const CustomMarks& marks = Job().GetCurrentMontaz()->GetKrizky().GetCustomMarks();
    ASSERT_EQ(marks.GetCount(), 1);
    EXPECT_EQ(marks.GetMark(0)->text, "set Default");
    EXPECT_EQ(marks.GetMark(0)->changed, 1);
}

TEST_F(JobFileWindowTest, HistoryMenusFollowEachEntryAndAreRebuiltForAFirstOne)
{
    struct Step
    {
        wxString file;
        bool job;
        // The history refreshed (true: jobs), none when -1.
        int refreshed;
        // The running total after the step, not the rebuilds of the step itself.
        int rebuilds;
    };
    const Step steps[] = {
        {wxS("a.vlx"), true, 1, 1},  // the job history's first entry
        {wxS("b.vlx"), true, 1, 1},  // a further one: only redrawn
        {wxS("a.vlx"), true, 1, 1},  // moved to the top
        {wxS("t.vlx"), false, 0, 2}, // the template history's first entry
        {wxS("c.xml"), true, -1, 2}, // XML files stay out of the histories
        {controller.laststatename, true, -1, 2},
    };
    // Grows only in steps that change a history, so it ends at 4 after six steps.
    std::size_t refreshes = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.file);
        controller.AddToFileHistory(folder.File(step.file), step.job);
        if (step.refreshed >= 0)
        {
            // An assertion, because back() on an empty vector would be undefined.
            ASSERT_EQ(window.historyrefreshes.size(), ++refreshes);
            EXPECT_EQ(window.historyrefreshes.back(), step.refreshed == 1);
        }
        else
            EXPECT_EQ(window.historyrefreshes.size(), refreshes);
        EXPECT_EQ(window.menurebuilds, step.rebuilds);
    }
    // Three job additions leave two entries: the second a.vlx moved the existing entry and did not
    // repeat it.
    EXPECT_EQ(controller.jobhistory.GetCount(), 2u);
    EXPECT_EQ(controller.templatehistory.GetCount(), 1u);
}

} // namespace
