/*
 * Tests the store of check messages and the control that runs one check at a time on its own
 * thread. The fixture installs callbacks that find the imposition, supply the message table and
 * count the done notices; some tests also swap in a check function that blocks or spins, so that
 * the test and not the timing fixes the order of events. The check thread and the test meet
 * through file-level pointers and futures, which have to be set before Start and stay alive until
 * the run has ended. A check object that notes the thread of its destruction shows who joined and
 * deleted it.
 */
#include "CheckMessageTable.h"
#include "CheckResult.h"
#include "CheckThr.h"
#include "Messages.h"
#include "SheetFixture.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/init.h>

using namespace sheet_test;

namespace
{

class WxBaseEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    // Every check thread is joined by its control before the test ends.
    void TearDown() override { wxUninitialize(); }
};

// Registered during static initialization, before the tests run. The test framework takes
// ownership of the environment, so nothing here deletes it.
const ::testing::Environment* const BackgroundCheckEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

TEST(CheckResultTest, ListsKeepOneCopyOfEachText)
{
    CheckResult result;
    EXPECT_TRUE(result.AddMessage(1, wxS("A")));
    EXPECT_FALSE(result.AddMessage(1, wxS("A")));
    EXPECT_TRUE(result.AddMessage(1, wxS("B")));
    // Duplicates are judged within one kind: the text already stored under 1 is new under 2.
    EXPECT_TRUE(result.AddMessage(2, wxS("A")));
    // The text is new, yet the add fails: kinds 8 and 16 keep no list, and the count for 8 stays 0
    // below.
    EXPECT_FALSE(result.AddMessage(8, wxS("C")));
    EXPECT_FALSE(result.AddMessage(16, wxS("C")));

    // Not valid yet: readers see nothing.
    EXPECT_EQ(result.GetCount(1), 0u);
    EXPECT_TRUE(result.GetMessage(1, 0).empty());
    result.SetValid(true);
    EXPECT_EQ(result.GetCount(1), 2u);
    EXPECT_EQ(result.GetCount(2), 1u);
    EXPECT_EQ(result.GetCount(4), 0u);
    EXPECT_EQ(result.GetCount(8), 0u);
    EXPECT_EQ(result.GetMessage(1, 1), wxS("B"));
    // Index 2 is one past the two texts of kind 1 and gives an empty text.
    EXPECT_TRUE(result.GetMessage(1, 2).empty());
    // Each text is preceded by its line break, so the whole starts with one.
    EXPECT_EQ(result.GetAllText(1), wxS("\n- A\n- B"));
    EXPECT_TRUE(result.GetAllText(4).empty());
    // 3 is 1 and 2 together and names no list, although both of those hold texts.
    EXPECT_TRUE(result.GetAllText(3).empty());

    result.Reset();
    EXPECT_FALSE(result.IsValid());
    EXPECT_TRUE(result.GetList(1).empty());
}

TEST(CheckResultTest, LinksStatusReplacesItsText)
{
    BuildTextTable();
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    CheckResult result;
    EXPECT_FALSE(result.SetLinksStatus(4, false)) << "not valid yet";
    result.SetValid(true);
    // The return value tells whether the status changed. Kind 4 puts its text into list 4; the
    // next call, with kind 1, takes it out again and writes to list 1.
    EXPECT_TRUE(result.SetLinksStatus(4, false));
    EXPECT_EQ(result.GetList(4), (std::vector<wxString>{wxS("All linked files were found.")}));
    EXPECT_TRUE(result.SetLinksStatus(1, true));
    EXPECT_TRUE(result.GetList(4).empty());
    EXPECT_EQ(
        result.GetList(1),
        (std::vector<wxString>{wxS("Some linked files of other impositions were not found.")}));
    // Kind 1 with the flag set is kept as status 3. Setting the same pair again changes nothing
    // and returns false.
    EXPECT_EQ(result.GetLinksStatus(), 3);
    EXPECT_FALSE(result.SetLinksStatus(1, true));
    // This text belongs to list 1 as well, so it has to replace the earlier one there instead of
    // joining it.
    EXPECT_TRUE(result.SetLinksStatus(2, false));
    EXPECT_EQ(result.GetList(1),
              (std::vector<wxString>{wxS("Some variable data links are not valid.")}));
    // Any other kind clears the status and its text.
    EXPECT_TRUE(result.SetLinksStatus(0, false));
    EXPECT_TRUE(result.GetList(1).empty());
}

// A document of one n-up imposition whose last layout lost pages.
class CheckDocument : public PagesDocument
{
public:
    // Four pages of 100 x 60 fill both sides of two positions: pages 0 and 1 in front, 2 and 3 on
    // the back. The number of lost pages is set directly, without a layout, so a test can
    // recognize by that number which document a check has read.
    explicit CheckDocument(int lostPages)
    {
        AddPages(4, 100, 60);
        montaz = MakeGrid(this, {10, 110}, {10}, 100, 60);
        for (unsigned i = 0; i < 2; ++i)
        {
            montaz->positions[i].pospagefront = static_cast<int>(i);
            montaz->positions[i].pospageback = static_cast<int>(2 + i);
        }
        montaz->arearect = FRect(0, 0, 220, 80);
        montaz->losspages = lostPages;
        PageGroup& group = groups.FindGroup(0);
        // Every page of the group is tagged with the key of this imposition. The filter is
        // invalidated only after that, so that it cannot keep a state from before the tags.
        for (int i = 0; i < group.GetPageCount(); ++i)
            group.GetPageAt(i)->SetTag(true, montaz->GetPageAssignKey());
        group.InvalidateFilter();
    }

    std::unique_ptr<Montaz> montaz;
};

Montaz* FindImposition(DataProstredi& document)
{
    // The cast holds because every document handed to a check in these tests is a CheckDocument.
    return static_cast<CheckDocument&>(document).montaz.get();
}

// Points to the suite's table from its set-up to its tear-down and is null outside of that.
Messages* checkTable = nullptr;

const Messages* CheckTable()
{
    return checkTable;
}

std::promise<void>* donePromise = nullptr;
// Atomic because the notice arrives on the check thread while the test reads the count on its own.
std::atomic<int> doneCount{0};

void CheckDone()
{
    // Counted before the promise is fulfilled, so a test woken by the future already finds the new
    // count. The promise can be fulfilled only once, so it serves a single notice.
    ++doneCount;
    if (donePromise != nullptr)
        donePromise->set_value();
}

class BackgroundCheck : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        InstallCheckMessageCatalogue();
        table = std::make_unique<Messages>();
        table->InitDefaults();
        checkTable = table.get();
    }
    static void TearDownTestSuite()
    {
        // Cleared before the table is deleted, so that CheckTable cannot hand out a dangling
        // pointer.
        checkTable = nullptr;
        table.reset();
        SetCheckMessageCatalogue(nullptr);
    }

    BackgroundCheck() : control(result)
    {
        doneCount = 0;
        CheckThrServices services;
        services.findImposition = &FindImposition;
        services.checkTable = &CheckTable;
        services.checkDone = &CheckDone;
        SetCheckThrServices(services);
    }
    ~BackgroundCheck() override
    {
        // The check is stopped and joined first: while it runs it may still call through the
        // services and use donePromise, both of which are reset next.
        control.WaitForCheck(true);
        SetCheckThrServices(CheckThrServices());
        donePromise = nullptr;
    }

    static std::unique_ptr<Messages> table;
    // Declared before the control that is built on it. Members are destroyed in reverse order, so
    // the control can end its check while the result still exists.
    CheckResult result;
    CheckControl control;
};

std::unique_ptr<Messages> BackgroundCheck::table;

TEST_F(BackgroundCheck, FillsTheResultFromTheCopyWhileTheLiveImpositionChanges)
{
    CheckDocument live(0);
    std::promise<void> done;
    donePromise = &done;
    std::future<void> finished = done.get_future();

    // The copy lost four pages; the live imposition keeps changing.
    ASSERT_TRUE(
        control.Start(std::make_unique<CheckThr>(std::make_unique<CheckDocument>(4), ExportSetting(), control)));
    int round = 0;
    while (finished.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    {
        live.montaz->losspages = ++round % 7;
        live.montaz->positions[0].poswidth = 100 + round % 3;
    }
    // The notice comes from the check thread itself, so a ready future does not mean that the
    // thread has ended. Only this wait makes the running flag below certain.
    control.WaitForCheck(false);
    EXPECT_FALSE(control.IsRunning());
    EXPECT_EQ(doneCount.load(), 1);

    ASSERT_TRUE(result.IsValid());
    // The list to search follows from the severity the table gives message 10, so no severity is
    // fixed here.
    const int severity = GetEffectiveSeverity(*table, 10);
    const std::vector<wxString> list = result.GetList(severity);
    EXPECT_NE(
        std::find(list.begin(), list.end(), wxString(wxS("4 pages did not fit on the sheets."))),
        list.end());
    // The page count of the copy's one group.
    const std::vector<wxString> count = result.GetList(GetEffectiveSeverity(*table, 21));
    EXPECT_NE(std::find(count.begin(), count.end(), wxString(wxS("Pages: 4 "))), count.end());
}

// A check run that waits at its start until the test lets it go, so that
// the test decides what happens while it runs.
std::promise<void>* started = nullptr;
std::shared_future<void> release;

// Looks at the cancel flag only after the release, so a change notified in between is sure to be
// seen. The message is added even then, to show that the text of a cancelled run does not reach
// the readers.
bool BlockingRun(DataProstredi&, Montaz&, const std::atomic<bool>& cancel, const ExportSetting&,
                 CheckResult& result)
{
    started->set_value();
    release.wait();
    result.AddMessage(1, wxS("half a result"));
    return !cancel.load();
}

TEST_F(BackgroundCheck, AChangeDuringTheCheckEndsItWithoutNotice)
{
    // Starts from the fixture's services and replaces only the check function; the done callback
    // stays, so a wrong notice would be counted.
    CheckThrServices services = GetCheckThrServices();
    services.runChecks = &BlockingRun;
    SetCheckThrServices(services);
    std::promise<void> startedPromise;
    started = &startedPromise;
    std::promise<void> go;
    release = go.get_future().share();

    ASSERT_TRUE(
        control.Start(std::make_unique<CheckThr>(std::make_unique<CheckDocument>(0), ExportSetting(), control)));
    // From here on the run is known to be inside BlockingRun, so the second start and the change
    // below both meet a running check.
    startedPromise.get_future().wait();
    // A second start while one runs is refused.
    EXPECT_FALSE(
        control.Start(std::make_unique<CheckThr>(std::make_unique<CheckDocument>(0), ExportSetting(), control)));
    // Has to come before the release; the other way round the run could finish as a valid check.
    control.NotifyDataChanged();
    go.set_value();
    control.WaitForCheck(false);

    EXPECT_FALSE(control.IsRunning());
    EXPECT_EQ(doneCount.load(), 0);
    EXPECT_FALSE(result.IsValid());
    EXPECT_EQ(result.GetCount(1), 0u);
    started = nullptr;
}

TEST_F(BackgroundCheck, CheckOfAGivenImpositionRunsOnTheLiveDocument)
{
    CheckDocument live(2);
    // The check gets plain pointers here and does not own the document, which therefore has to
    // outlive the run.
    ASSERT_TRUE(control.Start(std::make_unique<CheckThr>(&live, live.montaz.get(), ExportSetting(), control)));
    // False lets the check finish by itself; true would ask it to stop first.
    control.WaitForCheck(false);
    EXPECT_FALSE(control.IsRunning());
    EXPECT_EQ(doneCount.load(), 0) << "only background checks tell the window";
    ASSERT_TRUE(result.IsValid());
    const std::vector<wxString> list = result.GetList(GetEffectiveSeverity(*table, 10));
    EXPECT_NE(
        std::find(list.begin(), list.end(), wxString(wxS("2 pages did not fit on the sheets."))),
        list.end());
    EXPECT_FALSE(live.detached);
}

// Where and whether a check thread object was destroyed.
struct ThreadEnd
{
    std::mutex lock;
    bool destroyed = false;
    std::thread::id destroyedOn;

    // False as well while the object still exists. True means that the calling thread deleted the
    // check, not the check's own thread.
    bool DestroyedOnThisThread()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return destroyed && destroyedOn == std::this_thread::get_id();
    }
};

class TracedCheck : public CheckThr
{
public:
    TracedCheck(CheckControl& control, ThreadEnd& end)
        : CheckThr(std::make_unique<CheckDocument>(0), ExportSetting(), control), end(end)
    {
    }
    ~TracedCheck() override
    {
        const std::lock_guard<std::mutex> guard(end.lock);
        end.destroyed = true;
        end.destroyedOn = std::this_thread::get_id();
    }

private:
    ThreadEnd& end;
};

// Returns only once cancelled, so a control that went away without cancelling would hang the test
// instead of passing it by luck.
bool RunUntilCancelled(DataProstredi&, Montaz&, const std::atomic<bool>& cancel, const ExportSetting&,
                       CheckResult&)
{
    started->set_value();
    while (!cancel.load())
        std::this_thread::yield();
    return false;
}

// A thread still ending after the last signal a waiter sees would meet the
// toolkit's shut-down: whoever waits for a check, starts the next one or
// lets the control go has joined and deleted the thread before going on.
TEST_F(BackgroundCheck, EveryWayPastACheckJoinsItsThread)
{
    struct Case
    {
        const char* name;
        // Gets past the first check (second: for a check started after it).
        void (*pass)(CheckControl& control, ThreadEnd& second);
    };
    const Case cases[] = {
        {"a wait", [](CheckControl& control, ThreadEnd&) { control.WaitForCheck(false); }},
        {"a stop", [](CheckControl& control, ThreadEnd&) { control.WaitForCheck(true); }},
        {"the next start after its end",
         [](CheckControl& control, ThreadEnd& second)
         {
             // Waits for the end of the run without joining, so that joining and deleting the
             // first thread is left to the next Start.
             while (control.IsRunning())
                 std::this_thread::yield();
             EXPECT_TRUE(control.Start(std::make_unique<TracedCheck>(control, second)));
             control.WaitForCheck(false);
             EXPECT_TRUE(second.DestroyedOnThisThread());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThreadEnd first;
        ThreadEnd second;
        ASSERT_TRUE(control.Start(std::make_unique<TracedCheck>(control, first)));
        c.pass(control, second);
        EXPECT_TRUE(first.DestroyedOnThisThread());
        EXPECT_FALSE(control.IsRunning());
    }
}

TEST_F(BackgroundCheck, TheControlStopsAndJoinsARunningCheckWhenItGoes)
{
    CheckThrServices services = GetCheckThrServices();
    services.runChecks = &RunUntilCancelled;
    SetCheckThrServices(services);
    std::promise<void> startedPromise;
    started = &startedPromise;

    // Both outlive the control, because they are read after its destructor has run.
    ThreadEnd end;
    CheckResult ownResult;
    {
        CheckControl own(ownResult);
        ASSERT_TRUE(own.Start(std::make_unique<TracedCheck>(own, end)));
        // Makes sure that the destructor meets a check in progress and not one that has yet to
        // begin.
        startedPromise.get_future().wait();
        // The check only ends when asked to.
    }
    EXPECT_TRUE(end.DestroyedOnThisThread());
    EXPECT_FALSE(ownResult.IsValid());
    EXPECT_EQ(doneCount.load(), 0);
    started = nullptr;
}

} // namespace
