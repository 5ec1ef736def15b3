// The controller's dispatcher of the main window's menu commands, over a
// small job with scripted dialogs and a fake engine that reads the pages.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CommandServices.h"
#include "DocumentData.h"
#include "EditingServices.h"
#include "JobFileFormat.h"
#include "LengthUnit.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "MarkPdfSources.h"
#include "Montaz.h"
#include "Pozice.h"
#include "PageGroups.h"
#include "RecomputeServices.h"
#include "SourceFileInfo.h"
#include "RecordingMainWindow.h"
#include "TextTable.h"
#include "VDataFile.h"

#include "FakeSourceEngine.h"
#include "JobAccess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/clntdata.h>
#include <wx/event.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// "file#page" of every page of the group, in order.
std::string Pages(CProstredi& c, int groupId)
{
    // Each entry ends with a space, so the expected strings end with one too and an empty group
    // gives "". The folder is dropped from the name, which keeps the expectations independent of
    // where the temporary folder lies.
    std::string out;
    const PageGroup& group = Groups(c).FindGroup(groupId);
    for (int i = 0; i < group.GetPageCount(); ++i)
        out += wxFileName(group.GetPage(i).GetFileName()).GetFullName().ToStdString() + "#" +
               std::to_string(group.GetPage(i).GetPageNumber()) + " ";
    return out;
}

// Reading and writing back go through Latin-1, which maps a byte to one character and back, so
// bytes that are not valid UTF-8 do not make the read fail. If the file does not open, the read is
// skipped, a failure is recorded and the result is an empty string.
std::string ReadAll(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    EXPECT_TRUE(file.IsOpened() && file.ReadAll(&text, wxConvISO8859_1));
    return std::string(text.mb_str(wxConvISO8859_1));
}

// Owns one controller with its recording window and scripts the dialogs it opens. A test queues
// file choices and answers, sends a command id through Run or RunAt, then compares the job, the
// undo count and the recorded messages. Both queues are consumed from the front, in the order the
// dialogs appear.
class MenuDispatcherTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The texts must be loaded by then, because
    // tests compare the recorded messages with GetTextForKey.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    // The dialog hooks capture this and are set process-wide, so they are installed here and
    // replaced again in the destructor. Reset comes last and builds the first controller, which
    // lets a test without a case table start directly from a prepared job.
    MenuDispatcherTest()
    {
        JobFileDialogs dialogs;
        dialogs.chooseFiles = [this](bool save, bool, const wxString&, const wxString&,
                                     const wxString&, const wxString& defaultName,
                                     wxArrayString& paths)
        {
            // Counted before the queue is looked at, so a cancelled dialog counts as shown as
            // well.
            ++dialogsShown;
            proposedNames.push_back(defaultName);
            // An empty queue plays the user's cancel: paths stays as it was and false is returned.
            // Tests that want a cancel simply queue nothing.
            if (chosen.empty())
                return false;
            // When opening, a relative name is placed in the temporary folder: "a.pdf" becomes
            // that folder's a.pdf. A save path is passed on exactly as queued, so a test has to
            // queue the full path for it.
            for (const wxString& p : chosen.front())
                paths.Add(save || wxFileName(p).IsAbsolute() ? p : folder.File(p));
            chosen.pop_front();
            return true;
        };
        dialogs.showMessage = [this](int, const wxString& text, const wxString&, long) -> int
        {
            messages.push_back(text);
            // Without a queued answer the question is answered with OK, so an unexpected question
            // does not stop the test but still leaves its text in messages.
            if (answers.empty())
                return wxID_OK;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        SetJobFileDialogs(dialogs);
        Reset();
    }
    // The installed hooks hold a pointer to this fixture, so they have to be replaced before its
    // members are destroyed; the body of the destructor runs before that.
    ~MenuDispatcherTest() override { SetJobFileDialogs(JobFileDialogs()); }

    // A fresh controller with a job of one imposition over a group of three
    // pages, page 2 current; the dialogs' records emptied.
    void Reset()
    {
        // The old controller is destroyed before the new one is built. Assigning the new one
        // directly would construct it while the old one is still alive, with both of them using
        // the same window.
        owned.reset();
        owned = std::make_unique<CProstredi>(&window, UnitMillimetre, UnitPoint);
        CProstredi& controller = *owned;
        // Case tables call Reset for each row, and a row may leave a queued file or answer unused.
        // Emptying the queues keeps it from being taken by a dialog of the next row.
        chosen.clear();
        answers.clear();
        messages.clear();
        proposedNames.clear();
        dialogsShown = 0;
        // The name serves as a marker: the test of New looks for "Mine" to tell the kept job from
        // a replaced one.
        Job(controller).GetCurrentMontaz()->SetName(wxS("Mine"));
        PageGroups& groups = Groups(controller);
        groups.AddGroup(0);
        groups.SetCurrentGroupId(0);
        // Page p goes to index p - 1, so the group reads old.pdf#1, old.pdf#2, old.pdf#3 and
        // matches the unchanged-group string in the expectations.
        for (int p = 1; p <= 3; ++p)
            groups.FindGroup(0).InsertPage(0, SourcePage(wxS("old.pdf"), p), p - 1);
        // The index counts from 0, so 1 is the second page. That is why an insert before the
        // current page is expected between old.pdf#1 and old.pdf#2.
        groups.FindGroup(0).SetCurrentPage(1);
        // Records the prepared job as an undo step, the state the commands start from. Tests
        // compare GetUndoCount with a value read just before the command instead of relying on an
        // absolute number.
        controller.PushUndo(wxS("UNDO/NEW"), true);
        // Cleared after the setup, so that the prepared job does not count as work to be saved.
        // The test of New sets the flag again to get its question.
        controller.asksave = false;
    }

    // A command from the canvas's context menu opened at the point.
    void RunAt(int id, const wxPoint& point)
    {
        // The true passed along marks the context menu as the origin, which is what makes the
        // point count; Run passes false and an empty point.
        wxCommandEvent event(wxEVT_MENU, id);
        owned->OnMenuCommand(event, true, point);
    }

    void Run(int id, int value = 0, const wxString* hostPath = nullptr)
    {
        // The value travels as the event's integer, where the mode and layout commands expect 1
        // for checked and 0 for unchecked. A null hostPath attaches nothing to the event, which
        // differs from a pointer to an empty string: that one reports a host without a document.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(value);
        if (hostPath)
            event.SetClientObject(new wxStringClientData(*hostPath));
        owned->OnMenuCommand(event, false, wxPoint());
        // A wxCommandEvent does not own its client object, so it is freed here once the command
        // has returned. Without a host path the pointer is null and the delete does nothing.
        delete event.GetClientObject();
    }

    // The job as written to a file, to compare before and after a command.
    std::string Written(const char* name)
    {
        // The job name handed to WriteJob is "x.vlx" whatever file is written, so the differing
        // file names before.vlx and after.vlx do not enter through it. The file is closed before
        // it is read back, so that its content is complete on disk.
        const wxString path = folder.File(name);
        VDataFile file(path, true);
        EXPECT_TRUE(owned->WriteJob(file, false, path, wxS("x.vlx"), true, false, true));
        EXPECT_TRUE(file.Close());
        return ReadAll(path);
    }

    // Members are destroyed in reverse order, so the controller in owned goes before the window,
    // the engine and the folder declared above it. Moving owned above window would leave the
    // controller with a pointer to a destroyed window.
    TempFolder folder;
    FakeEngine engine;
    RecordingMainWindow window;
    std::unique_ptr<CProstredi> owned;
    // One entry for each file dialog that is to succeed, holding the files picked in it together.
    std::deque<std::vector<wxString>> chosen;
    // Button ids returned by the message boxes, one for each question.
    std::deque<int> answers;
    std::vector<wxString> messages;
    std::vector<wxString> proposedNames;
    // Counts file dialogs only; questions are counted by the size of messages.
    int dialogsShown = 0;
};

// Each row runs one import command on a fresh job and checks where the pages land, which group
// becomes current and that a successful import costs one undo step. The expectations take a.pdf to
// have two pages and b.pdf three.
TEST_F(MenuDispatcherTest, ImportsPlaceThePagesAndHostCommandsFallBackToTheirDialogs)
{
    // An empty path is the host's answer that no document is open. It makes 3725 and 3724 open
    // their own dialogs, while 3722 then does nothing; a null pointer makes 3725 do nothing at
    // all.
    const wxString none;
    const wxString hostB = wxS("/docs/b.pdf");
    const struct
    {
        const char* what;
        int id;
        const wxString* host;
        int dialogs;
        const char* group0;
        int currentGroup;
        // Null when group 0 stays current, since group0 already covers its pages then.
        const char* currentPages;
    } cases[] = {
        {"insert before the current page", 3714, nullptr, 1,
         "old.pdf#1 a.pdf#1 a.pdf#2 old.pdf#2 old.pdf#3 ", 0, nullptr},
        {"append", 3769, nullptr, 1, "old.pdf#1 old.pdf#2 old.pdf#3 a.pdf#1 a.pdf#2 ", 0, nullptr},
        {"replace", 3715, nullptr, 1, "a.pdf#1 a.pdf#2 ", 0, nullptr},
        {"replace by the selected-file item", 3720, nullptr, 1, "a.pdf#1 a.pdf#2 ", 0, nullptr},
        {"new group, made current", 3716, nullptr, 1, "old.pdf#1 old.pdf#2 old.pdf#3 ", 1,
         "a.pdf#1 a.pdf#2 "},
        {"host document replaces", 3725, &hostB, 0, "b.pdf#1 b.pdf#2 b.pdf#3 ", 0, nullptr},
        {"host document appends", 3770, &hostB, 0,
         "old.pdf#1 old.pdf#2 old.pdf#3 b.pdf#1 b.pdf#2 b.pdf#3 ", 0, nullptr},
        {"no host document: the replace dialog", 3725, &none, 1, "a.pdf#1 a.pdf#2 ", 0, nullptr},
        {"no host document: the new-group dialog", 3724, &none, 1,
         "old.pdf#1 old.pdf#2 old.pdf#3 ", 1, "a.pdf#1 a.pdf#2 "},
        {"no host document and no fallback", 3722, &none, 0, "old.pdf#1 old.pdf#2 old.pdf#3 ", 0,
         nullptr},
        {"host command without its path", 3725, nullptr, 0, "old.pdf#1 old.pdf#2 old.pdf#3 ", 0,
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reset();
        CProstredi& controller = *owned;
        // Queued even for the rows that expect no dialog. Should one open there by mistake, a.pdf
        // would be imported and both the dialog count and the pages would differ.
        chosen.push_back({wxS("a.pdf")});
        const int undoSteps = controller.GetUndoCount();
        Run(c.id, 0, c.host);
        EXPECT_EQ(dialogsShown, c.dialogs);
        EXPECT_EQ(Pages(controller, 0), c.group0);
        EXPECT_EQ(Groups(controller).GetCurrentGroupId(), c.currentGroup);
        if (c.currentPages)
        {
            EXPECT_EQ(Pages(controller, c.currentGroup), c.currentPages);
        }
        // An import shows either in changed pages of group 0 or in a new current group. The
        // new-group rows leave group 0 untouched, so currentPages has to be looked at too;
        // otherwise they would wrongly expect no undo step.
        const bool imported = std::string(c.group0) != "old.pdf#1 old.pdf#2 old.pdf#3 " ||
                              c.currentPages != nullptr;
        EXPECT_EQ(controller.GetUndoCount(), undoSteps + (imported ? 1 : 0));
        // Whether it imported or not, the command must have given up its snapshot and its running
        // state.
        EXPECT_FALSE(controller.HasSnapshot());
        EXPECT_FALSE(controller.IsCommandRunning());
    }
}

// A job of the named impositions saved by another controller (a template
// when asked).
wxString WriteJobFile(const wxString& path, const std::vector<wxString>& names, bool asJob)
{
    // Built without a window and separate from the fixture's controller, so writing the file
    // leaves the job under test and its undo steps alone. The list needs at least one name, as the
    // first goes to the imposition a new job already has.
    CProstredi source(nullptr, UnitMillimetre, UnitPoint);
    CSkupMont& job = Job(source);
    job.GetCurrentMontaz()->SetName(names[0]);
    // AddMontaz returns an id, not an index, so the added imposition is looked up by it before it
    // is named.
    for (std::size_t i = 1; i < names.size(); ++i)
        job.FindMontaz(job.AddMontaz(-1))->SetName(names[i]);
    EXPECT_TRUE(source.SaveToFile(false, path, wxFileName(path).GetFullName(), asJob, false, false,
                                  false));
    // The path is handed back so that the call can stand directly inside a queued file choice.
    return path;
}

// Failure must be complete: the written form of the job is compared byte by byte, so a
// half-applied import is noticed even in fields no other check reads.
TEST_F(MenuDispatcherTest, AFailedOpenOrImportLeavesTheWrittenJobByteEqual)
{
    const struct
    {
        const char* what;
        int id;
        const char* file;
        // Null writes no file; those rows depend on the engine refusing broken.pdf, while the
        // others give the job readers real content they cannot parse.
        const char* content;
    } cases[] = {
        {"open of a PDF the engine cannot read", 3702, "broken.pdf", nullptr},
        {"replace by a PDF the engine cannot read", 3715, "broken.pdf", nullptr},
        {"new group of a PDF the engine cannot read", 3716, "broken.pdf", nullptr},
        {"open of a damaged job", 3702, "damaged.vlx", "not a job file"},
        {"open of a damaged XML job", 3702, "damaged.xml", "<nothing"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reset();
        CProstredi& controller = *owned;
        if (c.content)
            folder.Write(c.file, c.content);
        chosen.push_back({wxString::FromUTF8(c.file)});
        // Taken after the reset and right before the command, through the same writer as the later
        // copy, so a difference between the two can come only from what happened in between.
        const std::string before = Written("before.vlx");
        const int undoSteps = controller.GetUndoCount();
        Run(c.id);
        EXPECT_EQ(Written("after.vlx"), before);
        EXPECT_EQ(controller.GetUndoCount(), undoSteps);
        // Matters for the new-group row: a group made before the PDF failed must not stay behind
        // empty.
        EXPECT_EQ(Groups(controller).GetGroupCount(), 1);
        EXPECT_FALSE(controller.HasSnapshot());
    }
}

// The steps build on one another in a single controller: the PDF goes into the prepared job, the
// job file then replaces it, and the template is tried against the job that was opened.
TEST_F(MenuDispatcherTest, OpenTakesAPdfAJobOrATemplateAfterItsQuestion)
{
    CProstredi& controller = *owned;
    // A PDF replaces the pages of the current group.
    chosen.push_back({wxS("a.pdf")});
    Run(3702);
    EXPECT_EQ(Pages(controller, 0), "a.pdf#1 a.pdf#2 ");
    // PDF, job and template folders are remembered separately, in lastpdfpath, lastimpopath and
    // lasttemplpath, and each is checked after its own kind of file.
    EXPECT_EQ(controller.lastpdfpath, folder.Path());

    // A job replaces the job and counts as saved.
    chosen.push_back({WriteJobFile(folder.File(wxS("job.vlx")), {wxS("Cover"), wxS("Body")}, true)});
    Run(3702);
    EXPECT_EQ(Names(controller), (std::vector<wxString>{wxS("Cover"), wxS("Body")}));
    EXPECT_EQ(controller.lastimpopath, folder.Path());
    // Emptied so that the comparison below can demand the template question as the one and only
    // message.
    messages.clear();

    // A template asks first: Cancel keeps the job, Yes opens it.
    const wxString layout = WriteJobFile(folder.File(wxS("layout.vlx")), {wxS("Layout")}, false);
    chosen.push_back({layout});
    answers.push_back(wxID_CANCEL);
    Run(3702);
    // The whole list is compared, so a second question would fail the test as much as a missing
    // one.
    EXPECT_EQ(messages, std::vector<wxString>{GetTextForKey(wxS("MSG/OPENTEMPLATE"))});
    EXPECT_EQ(Names(controller), (std::vector<wxString>{wxS("Cover"), wxS("Body")}));
    // The folder is remembered for a template that was opened, not for one that was merely picked
    // and then declined.
    EXPECT_TRUE(controller.lasttemplpath.empty());

    // The cancelled attempt has already taken its file choice from the queue, so the same path is
    // queued again.
    chosen.push_back({layout});
    answers.push_back(wxID_YES);
    Run(3702);
    // One name is left, which shows that the template replaced both impositions instead of being
    // added to them.
    EXPECT_EQ(Names(controller), std::vector<wxString>{wxS("Layout")});
    EXPECT_EQ(controller.lasttemplpath, folder.Path());
}

// The dialog count is cumulative over the test: 1 after the cancelled save, 2 after the first real
// one, still 2 after the silent save, and 3 after Save As.
TEST_F(MenuDispatcherTest, SaveWritesToTheKnownPathAndAsksOnlyWithoutOne)
{
    CProstredi& controller = *owned;
    // No path yet: the dialog asks; a cancel writes nothing.
    Run(3703);
    // Nothing is queued, so the scripted dialog has cancelled; it was shown all the same.
    EXPECT_EQ(dialogsShown, 1);
    const wxString path = folder.File(wxS("saved.vlx"));
    EXPECT_FALSE(wxFileName::FileExists(path));

    chosen.push_back({path});
    Run(3703);
    ASSERT_TRUE(wxFileName::FileExists(path));
    // The remembered path is what allows the next Save to go without a dialog.
    EXPECT_EQ(controller.jobpath, path);

    // With the file there, Save writes without asking; Save As asks again.
    ASSERT_TRUE(wxRemoveFile(path) && folder.Write("saved.vlx", "old").size() > 0);
    Run(3703);
    EXPECT_EQ(dialogsShown, 2);
    // The file was replaced by the text "old" just before, so different content proves that Save
    // really wrote, not merely that it did not ask.
    EXPECT_NE(ReadAll(path), "old");
    // The queue is empty again, so this dialog is cancelled; the test needs only the fact that it
    // was shown.
    Run(3704);
    EXPECT_EQ(dialogsShown, 3);
}

TEST_F(MenuDispatcherTest, NewAsksToSaveAndACancelKeepsTheJob)
{
    CProstredi& controller = *owned;
    // Both flags are set by hand to make the job look changed and unsaved, because Reset leaves
    // asksave off.
    controller.asksave = true;
    controller.saved = false;
    answers.push_back(wxID_CANCEL);
    Run(3701);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Names(controller), std::vector<wxString>{wxS("Mine")});
    EXPECT_EQ(Pages(controller, 0), "old.pdf#1 old.pdf#2 old.pdf#3 ");

    answers.push_back(wxID_NO);
    Run(3701);
    // Only the loss of "Mine" is required, so the check does not depend on how a new job names its
    // imposition.
    EXPECT_NE(Names(controller), std::vector<wxString>{wxS("Mine")});
}

// A question is expected when the wanted mode cannot hold the job. OK switches anyway and Cancel
// stays in expert mode; unchecking the standard item neither asks nor switches.
TEST_F(MenuDispatcherTest, ModeCommandsAskWhenTheJobDoesNotFitAndACancelKeepsTheMode)
{
    const struct
    {
        const char* what;
        int id;
        int value;
        int answer;
        bool asked;
        int mode;
    } cases[] = {
        {"quick refused, Cancel", 3721, 1, wxID_CANCEL, true, DataProstredi::ModeExpert},
        {"quick refused, OK", 3721, 1, wxID_OK, true, DataProstredi::ModeQuick},
        {"standard refused, Cancel", 3753, 1, wxID_CANCEL, true, DataProstredi::ModeExpert},
        {"standard refused, OK", 3753, 1, wxID_OK, true, DataProstredi::ModeStandard},
        {"standard unchecked does nothing", 3753, 0, wxID_OK, false, DataProstredi::ModeExpert},
        {"expert needs no question", 3752, 1, wxID_OK, false, DataProstredi::ModeExpert},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reset();
        CProstredi& controller = *owned;
        // Two impositions fit neither quick nor standard mode.
        Job(controller).AddMontaz(-1);
        controller.SetMode(DataProstredi::ModeExpert, false, false, 0);
        // Queued for the rows without a question as well; the unused answer is thrown away by the
        // next Reset.
        answers.push_back(c.answer);
        Run(c.id, c.value);
        EXPECT_EQ(!messages.empty(), c.asked);
        if (c.asked)
        {
            // Quick mode has its own text while standard mode uses the basic-mode one, so the
            // expected key follows the command id.
            EXPECT_EQ(messages[0], GetTextForKey(c.id == 3721 ? wxS("MSG/SWITCHQUICK")
                                                              : wxS("MSG/SWITCHBASICMODE")));
        }
        EXPECT_EQ(controller.GetMode(), c.mode);
    }
}

// The steps run without a reset, each from the layout the previous one left: free, table, free,
// table. Unchecking one item therefore has to act like checking the other, and the undo text names
// the resulting style, not the item used.
TEST_F(MenuDispatcherTest, FreeAndTableSwitchTheLayoutStyleAsOneUndoStep)
{
    CProstredi& controller = *owned;
    const struct
    {
        int id;
        int value;
        bool free;
        const char* undo;
    } steps[] = {
        {3795, 1, true, "UNDO/FREE"},
        {3796, 1, false, "UNDO/TABLE"},
        {3796, 0, true, "UNDO/FREE"},
        {3795, 0, false, "UNDO/TABLE"},
    };
    for (const auto& s : steps)
    {
        // Packs both numbers into one trace value: command 3795 with value 1 is shown as 37951.
        SCOPED_TRACE(s.id * 10 + s.value);
        Run(s.id, s.value);
        EXPECT_EQ(controller.GetCurrentMontaz()->IsFreeLayout(), s.free);
        wxString text;
        ASSERT_TRUE(controller.GetUndoActionText(text));
        // The undo text is compared with the bare key, so no translation takes part here.
        EXPECT_EQ(text, wxString::FromUTF8(s.undo));
    }
}

// The live current imposition with free positions, none selected.
Montaz& FreePositions(CProstredi& c, int count, bool oneSided)
{
    // Changes the job's own object directly, without an undo step, so the undo count moves only
    // through the command under test. The reference returned points into the live job.
    Montaz& m = *Job(c).GetCurrentMontaz();
    m.positions.Clear();
    for (int i = 0; i < count; ++i)
        m.positions.Add(Pozice());
    m.freemode = true;
    m.onesided = oneSided;
    return m;
}

// One digit for each position in order, 1 where the back side is turned, so the expected states
// can be written as short strings.
std::string BackRotations(const Montaz& m)
{
    std::string out;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        out += m.positions[i].posrotback180 ? '1' : '0';
    return out;
}

// Either side's selection flag makes a position take part, and without a selection all of them do.
// If one of those is on, all of them go off, otherwise all go on. With "1010" and "ffb-" the first
// and third are on, so the three selected end off: "0000". With "0001" and "fb--" the two selected
// are off and go on, and the unselected fourth keeps its 1: "1101".
TEST_F(MenuDispatcherTest, RotateBackSideTurnsTheSelectionOffWhenAnyIsOnElseOn)
{
    const struct
    {
        const char* what;
        bool oneSided;
        const char* before;
        // 'f' front, 'b' back, '-' not selected.
        const char* selection;
        const char* after;
    } cases[] = {
        {"mixed selection turns all selected off", false, "1010", "ffb-", "0000"},
        {"all selected off turn on", false, "0001", "fb--", "1101"},
        {"all selected on turn off", false, "1101", "fb--", "0001"},
        {"no selection: all positions", false, "0000", "----", "1111"},
        {"no selection, mixed: all off", false, "0100", "----", "0000"},
        {"one-sided does nothing", true, "0000", "ff--", "0000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reset();
        CProstredi& controller = *owned;
        Montaz& m = FreePositions(controller, 4, c.oneSided);
        for (unsigned i = 0; i < 4; ++i)
        {
            m.positions[i].posrotback180 = c.before[i] == '1';
            m.positions[i].selectedfront = c.selection[i] == 'f';
            m.positions[i].selectedback = c.selection[i] == 'b';
        }
        const int undoSteps = controller.GetUndoCount();
        Run(9168);
        // Looked up again from the job, so the check reads what the job holds now, even if the
        // command put another object in place of the one prepared above.
        Montaz& after = *Job(controller).GetCurrentMontaz();
        EXPECT_EQ(BackRotations(after), c.after);
        // The comparison adds 1 or 0: a step is expected exactly when the row's string changes, so
        // the one-sided row expects none.
        EXPECT_EQ(controller.GetUndoCount(), undoSteps + (std::string(c.before) != c.after));
    }
}

// The same two commands serve two kinds of objects. The window's tool decides which: first the
// positions, then, with toolState 4, the custom marks.
TEST_F(MenuDispatcherTest, SelectAllAndDeselectActOnPositionsOrOnMarksByTool)
{
    CProstredi& controller = *owned;
    Montaz& m = FreePositions(controller, 3, false);
    Run(3726);
    for (unsigned i = 0; i < 3; ++i)
    {
        // The imposition is two-sided, so selecting everything has to set the front and the back
        // flag of a position.
        EXPECT_TRUE(m.positions[i].selectedfront && m.positions[i].selectedback) << i;
    }
    Run(3727);
    for (unsigned i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(m.positions[i].selectedfront || m.positions[i].selectedback) << i;
    }

    // In the mark tool only shown custom marks are selected.
    window.toolState = 4;
    CustomMarks& marks = m.GetKrizky().GetCustomMarks();
    marks.AddNewMark(1);
    marks.AddNewMark(1);
    // Starts from no selected mark, so that the zero after the hidden case means that nothing was
    // selected by the command.
    marks.Deselect(-1);
    // Both switches are off here and both on below; while they are off, Select All must leave the
    // marks unselected.
    m.GetKrizky().markson = m.GetKrizky().custmarkson = false;
    Run(3726);
    EXPECT_EQ(marks.CountSelected(), 0);
    m.GetKrizky().markson = m.GetKrizky().custmarkson = true;
    Run(3726);
    EXPECT_EQ(marks.CountSelected(), 2);
    // The positions were deselected earlier and must stay so, as the mark tool keeps the command
    // away from them.
    EXPECT_FALSE(m.positions[0].selectedfront);
    Run(3727);
    EXPECT_EQ(marks.CountSelected(), 0);
}

// Deleting acts on the object of the current tool. Two guides are added, of which one is selected:
// the first delete leaves one guide, and the second finds nothing to remove.
TEST_F(MenuDispatcherTest, DeleteInTheGuideToolRemovesTheSelectedGuideOnly)
{
    CProstredi& controller = *owned;
    Montaz& m = FreePositions(controller, 1, false);
    m.guidelines.Add(10.0, true);
    m.guidelines.Add(20.0, false);
    window.toolState = 6;
    Run(3728);
    EXPECT_EQ(m.guidelines.GetCount(), 1u);
    // With no guide selected, 0.0 is reported as the selected position.
    EXPECT_EQ(m.guidelines.GetSelectedPosition(), 0.0);
    wxString text;
    ASSERT_TRUE(controller.GetUndoActionText(text));
    EXPECT_EQ(text, wxS("UNDO/GUIDELINE"));
    // Nothing selected: nothing removed, no step.
    const int undoSteps = controller.GetUndoCount();
    Run(3728);
    EXPECT_EQ(m.guidelines.GetCount(), 1u);
    EXPECT_EQ(controller.GetUndoCount(), undoSteps);
    // 3781 deletes only in the mark tool.
    m.guidelines.Add(30.0, true);
    // The guide added just now would make the count 2, and it stays 2 because this command leaves
    // guides alone outside the mark tool.
    Run(3781);
    EXPECT_EQ(m.guidelines.GetCount(), 2u);
}

// Positions told apart by their widths 1, 2, 3, ...: the widths in order.
std::string Order(const Montaz& m)
{
    // A width becomes a single digit, so this works for whole widths from 1 to 9; the tests use up
    // to five positions.
    std::string out;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        out += static_cast<char>('0' + static_cast<int>(m.positions[i].GetSize().x));
    return out;
}

// 3758 moves the selected one place towards the end of the list and 3759 one place towards the
// start; 3760 and 3761 move them all the way. With "-f-b-", 3758 takes 4 past 5 and 2 past 3:
// "13254". With "fb--b", 3760 gives "34125", the selected keeping their own order. If a selected
// position already stands at the end it would move to, a single-place command moves none: "f-f--"
// stays "12345" though 3 could move.
TEST_F(MenuDispatcherTest, PositionZOrderCommandsMoveTheSelectionAndAlwaysRecordAStep)
{
    const struct
    {
        int id;
        // 'f' front, 'b' back, '-' not selected.
        const char* selection;
        const char* after;
    } cases[] = {
        {3758, "-f-b-", "13254"},
        {3758, "ff---", "31245"},
        {3758, "---bf", "12345"}, // the last selected: nothing moves
        {3759, "-f-b-", "21435"},
        {3759, "f-f--", "12345"}, // the first selected: nothing moves
        {3760, "fb--b", "34125"},
        {3761, "--f-b", "35124"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.selection);
        Reset();
        CProstredi& controller = *owned;
        Montaz& m = FreePositions(controller, 5, false);
        for (unsigned i = 0; i < 5; ++i)
        {
            // The widths 1 to 5 act as labels that travel with the positions when the list is
            // reordered.
            m.positions[i].SetSize(FPoint(i + 1.0, 1.0));
            m.positions[i].selectedfront = c.selection[i] == 'f';
            m.positions[i].selectedback = c.selection[i] == 'b';
        }
        Run(c.id);
        EXPECT_EQ(Order(*Job(controller).GetCurrentMontaz()), c.after);
        wxString text;
        ASSERT_TRUE(controller.GetUndoActionText(text));
        // Expected for each row, including those where the order stays the same. The mark commands
        // differ here and record a step only for a real change.
        EXPECT_EQ(text, wxS("UNDO/POSITIONORDER"));
    }

    // A back flag does not count on a one-sided imposition; a table layout
    // is not reordered.
    Reset();
    Montaz& m = FreePositions(*owned, 3, true);
    for (unsigned i = 0; i < 3; ++i)
        m.positions[i].SetSize(FPoint(i + 1.0, 1.0));
    m.positions[0].selectedback = true;
    Run(3760);
    // Only the back flag of the first position is set. If it counted, 3760 would have moved that
    // position last and given "231".
    EXPECT_EQ(Order(m), "123");
    m.positions[0].selectedfront = true;
    m.freemode = false;
    Run(3760);
    // Only the first digit is compared: a reordering would have carried the selected width 1 away
    // from the front.
    EXPECT_EQ(Order(*Job(*owned).GetCurrentMontaz()).substr(0, 1), "1");
}

// Marks told apart by their names, selected as the text says ('s').
void AddMarks(CustomMarks& marks, const char* names, const char* selection, const char* layers)
{
    // Expects an empty list, since the selection below is applied by index from 0. The string of
    // layers must be at least as long as the names, and the selection no longer than them. A 'b'
    // puts the mark on the background.
    for (int i = 0; names[i]; ++i)
    {
        CustomMark mark;
        mark.name = wxString(names[i]);
        mark.onBackground = layers[i] == 'b';
        marks.AddLoadedMark(mark);
    }
    // The flags are set after all marks have been added, so adding a further mark cannot disturb
    // the selection wanted here.
    for (int i = 0; selection[i]; ++i)
        marks.GetMark(i)->selected = selection[i] == 's';
    // Writing the selected flags directly goes past the selection methods, so the summary they
    // would keep has to be brought up to date by hand.
    marks.UpdateSelectionSummary();
}

std::string MarkOrder(CustomMarks& marks)
{
    std::string out;
    for (int i = 0; i < marks.GetCount(); ++i)
        out += marks.GetMark(i)->name.ToStdString();
    return out;
}

// A mark moves only among the marks of its own layer, here AB and CDE. With "--s-s", 3758 leaves E
// at the end of its layer while C still passes D: "ABDCE". So a blocked mark does not hold back
// the others, unlike with positions. 3761 brings D and E to the start of the front layer, after B,
// and gives "ABDEC".
TEST_F(MenuDispatcherTest, MarkZOrderCommandsKeepEachMarkInItsLayer)
{
    const struct
    {
        int id;
        const char* selection;
        const char* after;
        // False where the selected mark already stands at the edge of its layer: nothing moves and
        // no undo step may appear.
        bool step;
    } cases[] = {
        // A and B on the background, C D E in front.
        {3758, "s----", "BACDE", true},
        {3758, "-s---", "ABCDE", false}, // the last background mark stays below C
        {3758, "--s-s", "ABDCE", true},
        {3760, "--s--", "ABDEC", true},
        {3759, "----s", "ABCED", true},
        {3761, "---ss", "ABDEC", true},
        {3761, "--s--", "ABCDE", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.selection);
        Reset();
        CProstredi& controller = *owned;
        // The order commands are shared with the positions; this tool value directs them to the
        // marks.
        window.toolState = 4;
        CustomMarks& marks = Job(controller).GetCurrentMontaz()->GetKrizky().GetCustomMarks();
        AddMarks(marks, "ABCDE", c.selection, "bbfff");
        const int undoSteps = controller.GetUndoCount();
        Run(c.id);
        EXPECT_EQ(MarkOrder(Job(controller).GetCurrentMontaz()->GetKrizky().GetCustomMarks()),
                  c.after);
        EXPECT_EQ(controller.GetUndoCount(), undoSteps + (c.step ? 1 : 0));
    }
}

// Follows one job through copy, paste and the two copy submenus, so later parts depend on the
// marks and the clipboard left by earlier ones.
TEST_F(MenuDispatcherTest, CopyPasteAndCopyToAnotherImposition)
{
    CProstredi& controller = *owned;
    CSkupMont& job = Job(controller);
    Montaz& first = *job.GetCurrentMontaz();
    CustomMarks& marks = first.GetKrizky().GetCustomMarks();
    AddMarks(marks, "ABC", "s-s", "fff");

    // Copy fills the clipboard with the selected marks, deselected.
    Run(3756);
    // A and C are selected, B is not. The count is asserted first, then the names confirm which
    // two were taken and in what order.
    ASSERT_EQ(controller.markclipboard.GetCount(), 2);
    EXPECT_EQ(MarkOrder(controller.markclipboard), "AC");
    EXPECT_FALSE(controller.markclipboard.HasSelection());
    // Without a selection the clipboard stays as it was.
    marks.Deselect(-1);
    Run(3756);
    EXPECT_EQ(MarkOrder(controller.markclipboard), "AC");
    // Paste adds the clipboard's marks; the clipboard keeps them.
    Run(3757);
    EXPECT_EQ(MarkOrder(job.GetCurrentMontaz()->GetKrizky().GetCustomMarks()), "ABCAC");
    EXPECT_EQ(controller.markclipboard.GetCount(), 2);

    // 6700 + id copies to that imposition and links each copy to its
    // source; only from the copy submenu.
    const int targetId = job.AddMontaz(-1);
    // Emptied so that the counts below show only copied marks, whatever a new imposition starts
    // with.
    job.FindMontaz(targetId)->GetKrizky().GetCustomMarks().Clear();
    // Switched off on purpose: the later check that custom marks are on then proves that the
    // command turned them on, as copies would otherwise stay hidden.
    job.FindMontaz(targetId)->GetKrizky().custmarkson = false;
    // Makes the first imposition current again, whichever one AddMontaz left current, because the
    // commands copy from the current one.
    job.currentid = first.GetId();
    Montaz& source = *job.GetCurrentMontaz();
    source.GetKrizky().GetCustomMarks().Deselect(-1);
    // Only the mark at index 1, B, is selected, so exactly one copy is expected from each command.
    source.GetKrizky().GetCustomMarks().SelectMark(1, false, false);
    // The link stores the mark's id, not its index, so the id is read here for the comparison
    // below.
    const int sourceMarkId = source.GetKrizky().GetCustomMarks().GetMark(1)->id;
    wxCommandEvent shortcut(wxEVT_MENU, 6700 + targetId);
    // The same event is sent first as if from outside the context menu and must be ignored, then
    // again with the flag set to do the copying.
    controller.OnMenuCommand(shortcut, false, wxPoint());
    EXPECT_EQ(job.FindMontaz(targetId)->GetKrizky().GetCustomMarks().GetCount(), 0);
    controller.OnMenuCommand(shortcut, true, wxPoint());
    Montaz& target = *job.FindMontaz(targetId);
    CustomMarks& copies = target.GetKrizky().GetCustomMarks();
    ASSERT_EQ(copies.GetCount(), 1);
    EXPECT_EQ(copies.GetMark(0)->name, wxS("B"));
    EXPECT_EQ(copies.GetMark(0)->linkImposition, first.GetId());
    EXPECT_EQ(copies.GetMark(0)->linkMark, sourceMarkId);
    EXPECT_TRUE(target.GetKrizky().IsCustomMarksOn());
    // 6500 + id copies without a link.
    wxCommandEvent plain(wxEVT_MENU, 6500 + targetId);
    controller.OnMenuCommand(plain, true, wxPoint());
    ASSERT_EQ(copies.GetCount(), 2);
    // -1 in linkImposition means that the copy follows no source mark.
    EXPECT_EQ(copies.GetMark(1)->linkImposition, -1);
}

TEST_F(MenuDispatcherTest, ViewSwitchesAndTheHelpPage)
{
    CProstredi& controller = *owned;
    // The starting values are read first, so the toggles are checked against them and not against
    // assumed defaults.
    const bool coords = controller.GetSettings()->CoordsShown;
    const bool outline = controller.GetSettings()->CoordsOutline;
    Run(3776);
    EXPECT_NE(controller.GetSettings()->CoordsShown, coords);
    Run(3804);
    EXPECT_NE(controller.GetSettings()->CoordsOutline, outline);
    // This command takes the state from the event's value, unlike the two toggles above, so it is
    // tried with 0 and with 1.
    Run(3719, 0);
    EXPECT_FALSE(controller.navigatorpreviews);
    Run(3719, 1);
    EXPECT_TRUE(controller.navigatorpreviews);
    Run(5601);
    EXPECT_EQ(window.helpopenings, 1);
}

// The name is put together from the first file, "More" when there are several files, the template
// and the suffix. Two files a.pdf and b.pdf give a + More + _imposed, thus "aMore_imposed.vlx". An
// input already named aMore_imposed gets neither part twice, and with the suffix off both parts
// are dropped: "a.vlx".
TEST_F(MenuDispatcherTest, DefaultJobNameFromTheInputsAndTheTemplate)
{
    const struct
    {
        const char* what;
        std::vector<const char*> sources;
        bool addSuffix;
        bool templateInName;
        const char* templateName;
        bool templateOnly;
        bool bound;
        const char* expected;
    } cases[] = {
        {"no source files", {}, true, true, "", false, false, ""},
        {"one file", {"/in/a.pdf"}, true, false, "", false, false, "a_imposed.vlx"},
        {"two files", {"/in/a.pdf", "/in/b.pdf"}, true, false, "", false, false,
         "aMore_imposed.vlx"},
        {"already suffixed input", {"/in/aMore_imposed.pdf", "/in/b.pdf"}, true, false, "", false,
         false, "aMore_imposed.vlx"},
        {"no suffix wanted", {"/in/a.pdf", "/in/b.pdf"}, false, false, "", false, false, "a.vlx"},
        {"template in the name", {"/in/a.pdf"}, true, true, "/t/Layout.vlx", false, false,
         "a_Layout_imposed.vlx"},
        {"template only", {"/in/a.pdf"}, true, true, "/t/Layout.vlx", true, false, "Layout.vlx"},
        {"template only, not wanted in names", {"/in/a.pdf"}, true, false, "/t/Layout.vlx", true,
         false, ""},
        {"bound to a file", {"/in/a.pdf"}, true, true, "", false, true, "mine.vlx"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reset();
        CProstredi& controller = *owned;
        PageGroup& group = Groups(controller).FindGroup(0);
        // Takes out the old.pdf pages from Reset, so the group holds just the row's sources.
        group.RemoveAllPages();
        for (const char* source : c.sources)
        {
            // Each source is entered in the list of source files and also gets a page in the
            // group, so that both describe the same inputs.
            Groups(controller).GetSourceFiles().AddFile(
                SourceFileInfo(wxString::FromUTF8(source), 1, 0, 0, 0));
            group.InsertPage(0, SourcePage(wxString::FromUTF8(source), 1), -1);
        }
        controller.GetSettings()->AddSuffix = c.addSuffix;
        controller.GetSettings()->TemplInName = c.templateInName;
        // A job bound to a file keeps its own name: the last row expects "mine.vlx" and ignores
        // the inputs, while the other rows set the same jobname and must not return it.
        Job(controller).hasfilename = c.bound;
        controller.jobname = wxS("mine.vlx");
        // The name without folder and extension, so "/in/a.pdf" gives "a"; it stays empty when the
        // row has no sources.
        const wxString first = c.sources.empty() ? wxString()
                                                 : wxFileName(c.sources[0]).GetName();
        EXPECT_EQ(controller.MakeDefaultFileName(wxString::FromUTF8(c.templateName), first,
                                                 c.templateOnly, wxString()),
                  wxString::FromUTF8(c.expected));
    }
}

// A folder among the names is replaced by the files directly inside it. The text file, the hidden
// PDF and the PDF in the subfolder must be left out.
TEST_F(MenuDispatcherTest, AFolderEntryImportsTheAcceptedFilesInsideIt)
{
    CProstredi& controller = *owned;
    // Both name settings are fixed here because the expected job name depends on them.
    controller.GetSettings()->AddSuffix = true;
    controller.GetSettings()->TemplInName = false;
    std::filesystem::create_directories(folder.FsFile("in/sub"));
    // Created before a.pdf although a.pdf is expected first in the result, so the order of
    // creation is not what counts.
    folder.Write("in/c.jpg", "x");
    folder.Write("in/a.pdf", "x");
    folder.Write("in/note.txt", "x");
    folder.Write("in/.hidden.pdf", "x");
    folder.Write("in/sub/b.pdf", "x");
    wxArrayString names;
    names.Add(wxS("in"));
    names.Add(wxS("b.pdf"));
    ASSERT_TRUE(controller.ImportInputFiles(false, folder.Path(), names, true, false, true, nullptr,
                                            -1, -1, false, false));
    // The list passed in is also the result: its two entries have become three, with the folder's
    // files standing where the folder stood. Asserted because the entries are read by index next.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], folder.File(wxS("in/a.pdf")));
    EXPECT_EQ(names[1], folder.File(wxS("in/c.jpg")));
    EXPECT_EQ(names[2], folder.File(wxS("b.pdf")));
    // The old.pdf pages are gone, so the import replaced the group's pages, following the order of
    // the expanded list.
    EXPECT_EQ(Pages(controller, 0), "a.pdf#1 a.pdf#2 c.jpg#1 b.pdf#1 b.pdf#2 b.pdf#3 ");
    // The job is named after the first file.
    EXPECT_EQ(controller.jobname, wxS("aMore_imposed.vlx"));
    wxString text;
    ASSERT_TRUE(controller.GetUndoActionText(text));
    EXPECT_EQ(text, wxS("UNDO/LOADPAGES"));
}

TEST_F(MenuDispatcherTest, NewMarkCommandsAddASelectedMarkOfTheirKind)
{
    const struct
    {
        int id;
        int kind;
    } cases[] = {{6913, CustomMark::KindRectangle}, {6908, CustomMark::KindText},
                 {6911, CustomMark::KindStrip}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        Reset();
        CProstredi& controller = *owned;
        CustomMarks& marks = Job(controller).GetCurrentMontaz()->GetKrizky().GetCustomMarks();
        // One mark is selected beforehand. The new mark can be the single selected one only if the
        // command drops that older selection.
        AddMarks(marks, "A", "s", "f");
        const int undoSteps = controller.GetUndoCount();
        Run(c.id);
        CustomMarks& after = Job(controller).GetCurrentMontaz()->GetKrizky().GetCustomMarks();
        ASSERT_EQ(after.GetCount(), 2);
        const CustomMark* added = after.GetSingleSelected();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->kind, c.kind);
        EXPECT_EQ(controller.GetUndoCount(), undoSteps + 1);
    }
}

// Quit sends the window a close request that can be refused. After a refusal the controller must
// still be usable, with its snapshot and running state given up, but without the refresh other
// commands end with.
TEST_F(MenuDispatcherTest, QuitAsksTheWindowToCloseAndEndsWithoutTheRefresh)
{
    CProstredi& controller = *owned;
    // Whether each close request could be refused; the window refuses.
    std::vector<bool> closes;
    const auto refuse = [&closes](wxCloseEvent& event)
    {
        closes.push_back(event.CanVeto());
        // Refusing keeps the frame alive for the rest of the test and for the destruction of the
        // fixture.
        event.Veto();
    };
    window.frame->Bind(wxEVT_CLOSE_WINDOW, refuse);
    const int refreshes = window.refreshes;
    Run(3705);
    // Unbind finds a handler by the functor object itself, so the same named lambda is passed as
    // to Bind. It is removed before the locals it refers to go out of scope.
    window.frame->Unbind(wxEVT_CLOSE_WINDOW, refuse);
    // Comparing the whole list demands exactly one request, and the true in it says that it could
    // be vetoed.
    EXPECT_EQ(closes, std::vector<bool>{true});
    EXPECT_EQ(window.refreshes, refreshes);
    EXPECT_FALSE(controller.HasSnapshot());
    EXPECT_FALSE(controller.IsCommandRunning());
}

// While the navigator dimensions are on, the command turns them off and leaves the coordinates on,
// even if they were on already. Otherwise it is a plain toggle. Only the change of the dimensions
// asks for a recompute.
TEST_F(MenuDispatcherTest, ShowCoordinatesTakesTheNavigatorDimensionsOff)
{
    const struct
    {
        const char* what;
        bool dimensions;
        bool coordinates;
        bool dimensionsAfter;
        bool coordinatesAfter;
        bool recompute;
    } cases[] = {
        {"dimensions give way to the coordinates", true, false, false, true, true},
        {"dimensions and coordinates: the coordinates stay", true, true, false, true, true},
        {"coordinates turned on", false, false, false, true, false},
        {"coordinates turned off", false, true, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reset();
        CProstredi& controller = *owned;
        controller.GetSettings()->NavigatorDimensions = c.dimensions;
        controller.GetSettings()->CoordsShown = c.coordinates;
        // Emptied after the setup, so that the comparison below demands exactly one refresh and
        // checks its recompute flag.
        window.refreshrecomputes.clear();
        Run(3776);
        EXPECT_EQ(controller.GetSettings()->NavigatorDimensions, c.dimensionsAfter);
        EXPECT_EQ(controller.GetSettings()->CoordsShown, c.coordinatesAfter);
        EXPECT_EQ(window.refreshrecomputes, std::vector<bool>{c.recompute});
    }
    // The outline coordinates only toggle, with no recompute.
    CProstredi& controller = *owned;
    const bool outline = controller.GetSettings()->CoordsOutline;
    window.refreshrecomputes.clear();
    Run(3804);
    EXPECT_NE(controller.GetSettings()->CoordsOutline, outline);
    EXPECT_EQ(window.refreshrecomputes, std::vector<bool>{false});
}

// In the expected pairs the first number follows the full mode, 2 for standard and 4 for expert,
// and the second the layout, 1 for table and 2 for free. A free layout ends quick mode: the
// controller returns to the full mode used before and no pair is recorded. A table layout stays in
// quick mode, and its pair still carries the remembered full mode.
TEST_F(MenuDispatcherTest, LayoutStyleCommandsSetTheToolbarContentOrLeaveQuickMode)
{
    using Modes = std::vector<std::pair<int, int>>;
    constexpr int Quick = DataProstredi::ModeQuick;
    constexpr int Standard = DataProstredi::ModeStandard;
    constexpr int Expert = DataProstredi::ModeExpert;
    const struct
    {
        const char* what;
        // The full mode the user worked in, and whether quick mode is on.
        int fullMode;
        bool quick;
        int id;
        int value;
        Modes content;
        int modeAfter;
        bool free;
    } cases[] = {
        {"free on in standard mode", Standard, false, 3795, 1, {{2, 2}}, Standard, true},
        {"free off in expert mode", Expert, false, 3795, 0, {{4, 1}}, Expert, false},
        {"table on in standard mode", Standard, false, 3796, 1, {{2, 1}}, Standard, false},
        {"table off in expert mode", Expert, false, 3796, 0, {{4, 2}}, Expert, true},
        {"free on leaves quick mode for expert", Expert, true, 3795, 1, {}, Expert, true},
        {"table off leaves quick mode for standard", Standard, true, 3796, 0, {}, Standard, true},
        {"table on stays in quick mode", Expert, true, 3796, 1, {{4, 1}}, Quick, false},
        {"free off stays in quick mode", Standard, true, 3795, 0, {{2, 1}}, Quick, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reset();
        CProstredi& controller = *owned;
        // The full mode is set first and quick mode on top of it, so that the controller has a
        // full mode to go back to.
        controller.SetMode(c.fullMode, false, false, 0);
        if (c.quick)
            controller.SetMode(Quick, false, false, 0);
        // Emptied after the mode changes above, so only what the command itself reports is
        // compared.
        window.contentmodes.clear();
        Run(c.id, c.value);
        EXPECT_EQ(window.contentmodes, c.content);
        EXPECT_EQ(controller.GetMode(), c.modeAfter);
        EXPECT_EQ(controller.GetCurrentMontaz()->IsFreeLayout(), c.free);
    }
}

// The canvas state every imposition reports while a test runs.
int canvasState = 0;
// Stands in for two hooks at once, the canvas state and the tool code. It reads a variable outside
// the fixture, so a row can change the state without installing the hooks again.
int CanvasState(const Montaz&)
{
    return canvasState;
}

// "1" for each position selected on either side.
std::string SelectedPositions(const Montaz& m)
{
    std::string out;
    // Either side's flag is enough for a 1, so a result does not tell which side was selected.
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        out += m.positions[i].selectedfront || m.positions[i].selectedback ? '1' : '0';
    return out;
}

std::string MarkSelection(CustomMarks& marks)
{
    std::string out;
    for (int i = 0; i < marks.GetCount(); ++i)
        out += marks.GetMark(i)->selected ? 's' : '-';
    return out;
}

TEST_F(MenuDispatcherTest, SelectAllAndDeselectGiveTheMarkItsPositionsWhileTheCanvasChoosesThem)
{
    // The services are set process-wide, so the previous ones are kept here and put back at the
    // end; otherwise later tests would still see the fixed canvas state.
    const EditingServices editingBefore = GetEditingServices();
    const RecomputeServices recomputeBefore = GetRecomputeServices();
    EditingServices editing = editingBefore;
    editing.getCanvasState = &CanvasState;
    SetEditingServices(editing);
    RecomputeServices recompute = recomputeBefore;
    recompute.canvasToolCode = &CanvasState;
    SetRecomputeServices(recompute);

    const struct
    {
        const char* what;
        // The rows treat 10 and 12 as choosing positions and 9 and 13 as not choosing, which pins
        // both ends of the range.
        int state;
        bool marksShown;
        int id;
        const char* positionsBefore;
        const char* positionsAfter;
        const char* marksAfter;
        // The positions of mark A afterwards, "*" for all.
        std::vector<int32_t> markPositions;
    } cases[] = {
        {"choosing: all positions become the mark's", 10, true, 3726, "000", "111", "s-", {0, 1, 2}},
        {"not choosing: all marks selected", 0, true, 3726, "000", "000", "ss", {1}},
        {"a state past the choosing ones", 13, true, 3726, "000", "000", "ss", {1}},
        {"marks hidden: nothing", 11, false, 3726, "000", "000", "s-", {1}},
        {"choosing: deselect keeps the mark on its own position", 12, true, 3727, "111", "010", "s-",
         {1}},
        {"not choosing: deselect drops the mark selection", 9, true, 3727, "111", "000", "--", {1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reset();
        CProstredi& controller = *owned;
        window.toolState = 4;
        canvasState = c.state;
        Montaz& m = FreePositions(controller, 3, true);
        // Lent to the imposition for the command and taken back at the end of each pass, before
        // Reset destroys the imposition.
        m.viewwindow = window.frame;
        for (unsigned i = 0; i < 3; ++i)
            m.positions[i].selectedfront = c.positionsBefore[i] == '1';
        Krizky& krizky = m.GetKrizky();
        krizky.markson = krizky.custmarkson = c.marksShown;
        CustomMarks& marks = krizky.GetCustomMarks();
        // Ensures that A is at index 0 and B at index 1, as the expected strings assume.
        marks.Clear();
        CustomMark onPosition;
        onPosition.name = wxS("A");
        onPosition.positions.SetOnPositions(false);
        std::vector<int32_t> single{1};
        // Mark A sits on the position with index 1 alone. Hence the deselect row that keeps the
        // mark's position expects "010" from "111".
        onPosition.positions.SetPositions(single);
        marks.AddLoadedMark(onPosition);
        CustomMark onSheet;
        onSheet.name = wxS("B");
        marks.AddLoadedMark(onSheet);
        // A is the one selected mark, so it is the one that receives positions while the canvas is
        // choosing.
        marks.SelectMark(0, false, false);

        Run(c.id);
        Montaz& after = *Job(controller).GetCurrentMontaz();
        EXPECT_EQ(SelectedPositions(after), c.positionsAfter);
        CustomMarks& marksAfter = after.GetKrizky().GetCustomMarks();
        EXPECT_EQ(MarkSelection(marksAfter), c.marksAfter);
        const CMPozice& placed = marksAfter.GetMark(0)->positions;
        std::vector<int32_t> listed = placed.positionList;
        // With an empty list the one position is read from singlePosition, so both forms can be
        // compared with the same kind of expected vector.
        if (listed.empty())
            listed.push_back(placed.singlePosition);
        EXPECT_EQ(listed, c.markPositions);
        after.viewwindow = nullptr;
    }
    canvasState = 0;
    SetEditingServices(editingBefore);
    SetRecomputeServices(recomputeBefore);
}

// 3788 goes to the next mark and 3787 to the previous one. From "-s-" they select index 2 and
// index 0; with nothing selected, 3787 takes the first mark. When no further mark is found the
// selection stays, editmark still receives the single selected index or -1, and editsheet is left
// alone.
TEST_F(MenuDispatcherTest, PreviousAndNextMakeTheFoundMarkTheOneEdited)
{
    const struct
    {
        int id;
        const char* selection;
        const char* after;
        int editMark;
        // The edit place afterwards; 7: left as it was.
        int editPlace;
    } cases[] = {
        {3788, "-s-", "--s", 2, -1},
        {3787, "-s-", "s--", 0, -1},
        {3787, "---", "s--", 0, -1},
        // Nothing before the first: the index is still reported.
        {3787, "s--", "s--", 0, 7},
        // Several selected and nothing after the last: no single index.
        {3788, "s-s", "s-s", -1, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.selection);
        Reset();
        CProstredi& controller = *owned;
        Krizky& krizky = Job(controller).GetCurrentMontaz()->GetKrizky();
        AddMarks(krizky.GetCustomMarks(), "ABC", c.selection, "fff");
        krizky.GetCustomMarks().UpdateSelectionSummary();
        for (int i = 0; c.selection[i]; ++i)
            if (c.selection[i] == 's')
                krizky.GetCustomMarks().SelectMark(i, true, false);
        // Values that no row expects from a found mark: three marks have no index 5, and a found
        // mark sets editsheet to -1. A value left untouched is therefore recognised.
        krizky.editmark = 5;
        krizky.editsheet = 7;
        Run(c.id);
        Krizky& after = Job(controller).GetCurrentMontaz()->GetKrizky();
        EXPECT_EQ(MarkSelection(after.GetCustomMarks()), c.after);
        EXPECT_EQ(after.editmark, c.editMark);
        EXPECT_EQ(after.editsheet, c.editPlace);
    }
}

// The PDF dialog of the marks and the job's reader of a mark's page.
struct MarkFileRecord
{
    // The message of each dialog shown, so its size is also the number of dialogs.
    std::vector<wxString> titles;
    wxString chosen;
    int code = MarkFileDialogOk;
};
MarkFileRecord markFiles;

int ChooseMarkFile(const MissingFileDialog& dialog, wxString& path)
{
    // The path is filled in even when the code means cancel, so the caller has to go by the
    // returned code and not by the path.
    markFiles.titles.push_back(dialog.message);
    path = markFiles.chosen;
    return markFiles.code;
}

bool ReadMarkPage(DataProstredi*, CPdfPage& page, const wxString& path)
{
    // Accepts whatever path it gets and marks the page as available without opening the file, so
    // the short stub files written by the test are enough.
    page.SetFilePath(path);
    page.available = true;
    return true;
}

// Of the pasted marks, only a PDF mark or PDF strip without a file leads to a question. In "TPDR"
// that is P alone: D takes its page from the data and R has its file. Cancelling leaves out that
// one mark and pastes the rest, "TDR"; if nothing remains, no undo step is made.
TEST_F(MenuDispatcherTest, PasteAsksForThePdfOfAMarkThatHasNoneAndSkipsItOnCancel)
{
    MarkFileDialogServices dialogs;
    dialogs.chooseFile = &ChooseMarkFile;
    SetMarkFileDialogServices(dialogs);
    const CommandServices commandsBefore = GetCommandServices();
    CommandServices commands = commandsBefore;
    commands.loadPdfPage = &ReadMarkPage;
    SetCommandServices(commands);

    const wxString present = folder.Write("present.pdf", "%PDF-1.4\n");
    const struct
    {
        const char* what;
        // T text, P PDF without a file, D PDF fed by the data, R PDF whose
        // file is there, S strip made of a PDF page without a file.
        const char* clipboard;
        int code;
        const char* pasted;
        int dialogs;
        bool step;
    } cases[] = {
        {"a file chosen", "TPDR", MarkFileDialogOk, "TPDR", 1, true},
        {"cancelled: that mark is left out", "TPDR", wxID_CANCEL, "TDR", 1, true},
        {"a strip of a PDF page asks too", "SR", wxID_CANCEL, "R", 1, true},
        {"all left out: no step", "P", wxID_CANCEL, "", 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reset();
        CProstredi& controller = *owned;
        // The record is shared by all rows, so it starts afresh before the row's file and code are
        // set.
        markFiles = MarkFileRecord();
        markFiles.chosen = folder.Write("chosen.pdf", "%PDF-1.4\n");
        markFiles.code = c.code;
        controller.markclipboard.Clear();
        for (int i = 0; c.clipboard[i]; ++i)
        {
            const char kind = c.clipboard[i];
            CustomMark mark(kind == 'T' ? CustomMark::KindText
                            : kind == 'S' ? CustomMark::KindStrip
                                          : CustomMark::KindPdf);
            // The letter of the kind becomes the name, so MarkOrder shows which kinds were pasted.
            mark.name = wxString(kind);
            if (kind == 'S')
                mark.subkind = CustomMark::SubkindPdf;
            if (kind == 'D')
                mark.pdfSource = 1;
            if (kind == 'R')
            {
                mark.GetPdfPage().SetFilePath(present);
                mark.GetPdfPage().available = true;
            }
            controller.markclipboard.AddLoadedMark(mark);
        }
        CustomMarks& marks = Job(controller).GetCurrentMontaz()->GetKrizky().GetCustomMarks();
        // Emptied so that the order read afterwards consists of pasted marks only.
        marks.Clear();
        const int undoSteps = controller.GetUndoCount();
        Run(3757);
        CustomMarks& after = Job(controller).GetCurrentMontaz()->GetKrizky().GetCustomMarks();
        EXPECT_EQ(MarkOrder(after), c.pasted);
        // Asserted because the first title is read right after it.
        ASSERT_EQ(static_cast<int>(markFiles.titles.size()), c.dialogs);
        EXPECT_EQ(markFiles.titles[0], GetTextForKey(wxS("MARKSDET/PDFSELECT")));
        if (c.code == MarkFileDialogOk)
        {
            // Index 1 is P in "TPDR", the only row that confirms the dialog. The chosen file must
            // have reached the pasted mark.
            EXPECT_EQ(after.GetMark(1)->GetPdfPage().GetFilePath(), markFiles.chosen);
        }
        EXPECT_EQ(controller.GetUndoCount(), undoSteps + (c.step ? 1 : 0));
        // The clipboard keeps its marks, including one that was left out of the paste.
        EXPECT_EQ(controller.markclipboard.GetCount(), static_cast<int>(std::strlen(c.clipboard)));
    }
    SetMarkFileDialogServices(MarkFileDialogServices());
    SetCommandServices(commandsBefore);
}

// The point where the menu was opened is turned from window into sheet units and then into an
// offset from the edge or centre the mark hangs on. With scale 2 and origin (10, 20), (110 - 10) /
// 2 is 50 and (220 - 20) / 2 is 100. The sheet's centre is (74, 105), so a mark centred both ways
// gets the offsets -24 and -5.
TEST_F(MenuDispatcherTest, ANewMarkFromTheContextMenuIsAnchoredAtThePointOpened)
{
    // The job's sheet is 148 x 210; window point (110, 220) is sheet point
    // (50, 100). Each offset is measured from the mark's anchor edge.
    const struct
    {
        const char* what;
        int id;
        bool fromContextMenu;
        double offsetX;
        double offsetY;
    } cases[] = {
        {"a rectangle, centred both ways", 6913, true, 50 - 74, 100 - 105},
        {"a text, centred and hanging from the top", 6908, true, 50 - 74, 100},
        {"a strip keeps no horizontal offset", 6911, true, 0, 100},
        {"from the menu bar: the default place", 6913, false, 0, 0},
    };
    // The reference has to be stated as the return type, as a deduced one would drop it and try to
    // return a copy of the controller.
    const auto prepare = [this]() -> CProstredi&
    {
        Reset();
        CProstredi& controller = *owned;
        Montaz& m = *Job(controller).GetCurrentMontaz();
        m.onesided = true;
        m.view.scale = 2.0;
        m.view.originX = 10.0;
        m.view.originY = 20.0;
        // The sheet has been shown before its context menu opens.
        m.Recompute(false, false);
        // The expected offsets are worked out from this sheet size, so a changed default size
        // shows up here and not just as puzzling offsets.
        EXPECT_EQ(m.sheetrect.width, 148.0);
        EXPECT_EQ(m.sheetrect.height, 210.0);
        return controller;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CProstredi& controller = prepare();
        if (c.fromContextMenu)
            RunAt(c.id, wxPoint(110, 220));
        else
            Run(c.id);
        const CustomMark* mark =
            Job(controller).GetCurrentMontaz()->GetKrizky().GetCustomMarks().GetSingleSelected();
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->IsOnSheet());
        EXPECT_DOUBLE_EQ(mark->offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(mark->offsetY, c.offsetY);
    }

    // A number mark starts on the positions: it is taken off them onto the
    // imposed area, centred across it and measured up from its bottom.
    CProstredi& controller = prepare();
    // Handled apart from the table because its reference is the imposed area, whose rectangle is
    // known only after the command.
    RunAt(6907, wxPoint(110, 220));
    Montaz& m = *Job(controller).GetCurrentMontaz();
    const CustomMark* mark = m.GetKrizky().GetCustomMarks().GetSingleSelected();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsOnTrim());
    EXPECT_TRUE(mark->positions.positionList.empty());
    const FRect trim = m.GetTrimBoxRect(false);
    // An empty area would make the two offset checks below meaningless, so the test stops here in
    // that case.
    ASSERT_GT(trim.width, 0.0);
    EXPECT_DOUBLE_EQ(mark->offsetX, 50 - (trim.x + trim.width / 2));
    // The vertical coordinate grows downwards and the mark hangs on the bottom edge, so the offset
    // is the distance from that edge, y + height, up to the point at 100.
    EXPECT_DOUBLE_EQ(mark->offsetY, trim.y + trim.height - 100);
}

// Taking the flag also clears it, so each pair of calls expects true and then false. The two
// imports run in the same controller without a reset, which shows that an import sets the flag
// again, even one that fails.
TEST_F(MenuDispatcherTest, AnImportLetTheNextPreviewErrorShowOnce)
{
    CProstredi& controller = *owned;
    // A new controller shows the first error, then no more.
    EXPECT_TRUE(controller.TakePreviewErrorFlag());
    EXPECT_FALSE(controller.TakePreviewErrorFlag());
    const struct
    {
        const char* what;
        const char* file;
    } cases[] = {{"an import", "a.pdf"}, {"a failed import", "broken.pdf"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        chosen.push_back({wxString::FromUTF8(c.file)});
        Run(3715);
        EXPECT_TRUE(controller.TakePreviewErrorFlag());
        EXPECT_FALSE(controller.TakePreviewErrorFlag());
    }
}

} // namespace
