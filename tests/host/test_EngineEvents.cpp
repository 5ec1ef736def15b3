// The GUI thread's side of the engine's replies: a reply wakes the sender
// that waits for it, an automatic export ends with its job report, errors
// of automatic jobs go to their report, and an aborted job answers only
// the replies that release waiters.

#include "CommandQueue.h"
#include "ControllerQuestions.h"
#include "EngineEvents.h"
#include "EngineReply.h"
#include "InGener.h"
#include "SourceCheckDialogs.h"
#include "ThreadEvents.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace host;

namespace
{
void WaitUntil(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::yield();
}

struct Entry
{
    int32_t code;
    int32_t requestor;
    wxString text;
};

class EngineEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallEngineQueue(queue);
        SetJobReportEntryHandler([this](int32_t code, int32_t requestor, const wxString& text, const wxString&)
                                 { report.push_back(Entry{code, requestor, text}); });
        services.isRunningJobReport = [](int32_t requestor) { return requestor == Job; };
        services.forwardedMessageReportKind = [] { return 21; };
        services.finishHotFolderJob = [this](int32_t requestor, bool failed)
        { finished.push_back({requestor, failed}); };
        services.breakJobReport = [this] { ++broken; };
        services.anyOutputFileExists = [this](int32_t) { return outputExists; };
        SetEngineEventServices(services);
    }
    void TearDown() override
    {
        SetEngineEventServices(EngineEventServices());
        SetJobReportEntryHandler(nullptr);
        Generations().RemoveGeneration(Job);
    }

    static constexpr int32_t Job = 4711;
    CommandQueue queue;
    EngineEventServices services;
    std::vector<Entry> report;
    std::vector<std::pair<int32_t, bool>> finished;
    int broken = 0;
    bool outputExists = false;
};
} // namespace

TEST_F(EngineEventsTest, ACommandDoneReplyWakesTheWaitingSenderOfItsRequestorOnly)
{
    std::thread sender([&] { queue.QueueCommand(Job, CmdCountPages, std::make_unique<CommandData>(), true, false,
                                                wxString()); });
    WaitUntil([&] { return queue.WaitingSenderCount() == 1; });
    // Someone else's reply leaves the sender waiting.
    HandleEngineEvent(ReplyCommandDone, Job + 1, 0, wxString(), nullptr);
    EXPECT_EQ(queue.WaitingSenderCount(), 1u);
    HandleEngineEvent(ReplyCommandDone, Job, 0, wxString(), nullptr);
    sender.join();
    EXPECT_EQ(queue.WaitingSenderCount(), 0u);
}

TEST_F(EngineEventsTest, TheInteractiveUsersWaitEndsInTheBusyLoop)
{
    int exits = 0;
    CommandQueue::Hooks hooks;
    hooks.exitBusyLoop = [&exits] { ++exits; };
    queue.SetHooks(hooks);
    queue.SetMainWindowReady(true);
    // A finished command and one that ended without an answer both end it;
    // an automatic job's reply does not touch the window.
    HandleEngineEvent(ReplyCommandDone, InteractiveRequestor, 0, wxString(), nullptr);
    HandleEngineEvent(ReplyCommandFailed, InteractiveRequestor, 0, wxString(), nullptr);
    HandleEngineEvent(ReplyCommandDone, Job, 0, wxString(), nullptr);
    EXPECT_EQ(exits, 2);
    queue.SetMainWindowReady(false);
    queue.SetHooks(CommandQueue::Hooks());
}

TEST_F(EngineEventsTest, AnAbortedJobStillReleasesItsSenderButReportsNothingElse)
{
    std::thread sender([&] { queue.QueueCommand(Job, CmdCountPages, std::make_unique<CommandData>(), true, false,
                                                wxString()); });
    WaitUntil([&] { return queue.WaitingSenderCount() == 1; });
    queue.SetJobAborted(true, true);
    HandleEngineEvent(ReplyEngineMessage, Job, 1, wxS("damaged page"), nullptr);
    EXPECT_TRUE(report.empty());
    EXPECT_GE(broken, 1);
    HandleEngineEvent(ReplyCommandDone, Job, 0, wxString(), nullptr);
    sender.join();
    queue.SetJobAborted(false, false);
}

TEST_F(EngineEventsTest, MessagesOfAnAutomaticJobGoToItsReportAndErrorsAreCounted)
{
    Generations().RegisterGeneration(Job);
    HandleEngineEvent(ReplyEngineMessage, Job, 1, wxS("font missing"), nullptr);
    HandleEngineEvent(ReplyEngineMessage, Job, 0, wxS("not counted"), nullptr);
    HandleEngineEvent(ReplyEngineMessageHidden, Job, 0, wxS("a warning"), nullptr);
    // Another automatic job's messages have no running report here.
    HandleEngineEvent(ReplyEngineMessage, Job + 1, 1, wxS("elsewhere"), nullptr);
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0].code, 21);
    EXPECT_EQ(report[0].text, wxS("font missing"));
    EXPECT_EQ(report[2].code, 49);
    EXPECT_EQ(Generations().GetGenerationErrors(Job), 1);
}

TEST_F(EngineEventsTest, TheEndOfAnAutomaticExportIsReportedWithItsOutcome)
{
    const struct
    {
        bool sheetsQueued;
        int errors;
        bool saveFailed;
        bool finishFailed;
        bool fileExists;
        int32_t kind;
        wxString text;
        bool jobFailed;
    } cases[] = {
        {true, 0, false, false, false, 29, wxS("MSG/EXPORTOK"), false},
        {true, 2, false, false, true, 20, wxS("MSG/EXPORTERROR"), false},
        {true, 2, false, false, false, 31, wxS("HOT/NOPRODUCED"), true},
        {false, 0, false, false, true, 31, wxS("HOT/NOPRODUCED"), true},
        {true, 0, true, false, true, 31, wxS("HOT/NOPRODUCED"), true},
        {true, 0, false, true, true, 31, wxS("HOT/NOPRODUCED"), true},
    };
    for (const auto& c : cases)
    {
        report.clear();
        finished.clear();
        outputExists = c.fileExists;
        Generations().RegisterGeneration(Job);
        {
            std::lock_guard<std::recursive_mutex> guard(Generations().Lock());
            InGener& r = Generations().At(Generations().FindGeneration(Job));
            r.sheetsQueued = c.sheetsQueued;
            r.errorCount = c.errors;
            r.failed = false;
        }
        if (c.saveFailed)
            HandleEngineEvent(ReplyOutputSaved, Job, 1, wxString(), nullptr);
        HandleEngineEvent(ReplyExportFinished, Job, c.finishFailed ? 1 : 0, wxString(), nullptr);

        ASSERT_EQ(report.size(), 2u) << c.text;
        EXPECT_EQ(report[0].code, c.kind);
        EXPECT_TRUE(report[0].text.empty());
        EXPECT_EQ(report[1].code, c.kind);
        EXPECT_EQ(report[1].text, c.text);
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0].first, Job);
        EXPECT_EQ(finished[0].second, c.jobFailed) << c.text;
        // The run's record is gone with it.
        EXPECT_EQ(Generations().FindGeneration(Job), -1);
    }
}

TEST_F(EngineEventsTest, SheetAndPlacementRepliesCountForTheirRequestor)
{
    Generations().RegisterGeneration(Job);
    HandleEngineEvent(ReplySheetAdded, Job, 0, wxString(), nullptr);
    HandleEngineEvent(ReplySheetAdded, Job, 0, wxString(), nullptr);
    HandleEngineEvent(ReplyPagePlaced, Job, 0, wxString(), nullptr);
    EXPECT_EQ(Generations().GetGenerationSheetsDone(Job), 2);
    EXPECT_EQ(Generations().GetGenerationPlacementsDone(Job), 1);
}

TEST(ExportProgressBase, FollowsTheEnginesRepliesInPerMille)
{
    const struct
    {
        int32_t placed, queued, sheets, total, lastStep, expected;
    } cases[] = {
        {0, 0, 5, 9, 0, 450},  // no placements queued: 5 x 900 / 10
        {3, 5, 0, 2, 0, 450},  // short export: 3 x 900 / 6
        {1, 1, 2, 3, 1, 450},  // (2 x 800 / 4 + 1 x 200 / 2) x 0.9
        {2, 3, 3, 3, 3, 562},  // (3000 div 8 + 2000 div 8) x 0.9 = 562.5
        {0, 0, 20, 9, 0, 900}, // never beyond 900
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportProgressBase(c.placed, c.queued, c.sheets, c.total, c.lastStep), c.expected)
            << c.placed << " " << c.queued << " " << c.sheets << " " << c.total;
}

TEST_F(EngineEventsTest, TheInteractiveExportEndsWithItsResultBox)
{
    const struct
    {
        bool sheetsQueued;
        int errors;
        bool failed;
        int answer;
        bool tick;
        wxString message;
        int messageId;
        bool closes;
    } cases[] = {
        {true, 0, false, 6402, false, wxS("MSG/EXPORTOK"), 12, false},
        {true, 3, false, 6402, false, wxS("MSG/EXPORTERROR"), 12, false},
        {true, 0, true, 1, false, wxS("MSG/NOPDF"), 3, false},
        {false, 0, false, 1, false, wxS("MSG/NOPDF"), 3, false},
        {true, 0, false, 6401, true, wxS("MSG/EXPORTOK"), 12, true},
    };
    for (const auto& c : cases)
    {
        CloseAfterExportRequest().store(false);
        RememberedClose().store(false);
        int closed = 0;
        EngineEventServices s = services;
        s.closeMainWindowAfterExport = [&closed] { ++closed; };
        SetEngineEventServices(s);
        Generations().RegisterGeneration(InteractiveRequestor);
        {
            std::lock_guard<std::recursive_mutex> guard(Generations().Lock());
            InGener& r = Generations().At(Generations().FindGeneration(InteractiveRequestor));
            r.sheetsQueued = c.sheetsQueued;
            r.errorCount = c.errors;
            r.failed = false;
        }
        ControllerQuestion shown;
        SetControllerQuestionHandler([&](ControllerQuestion& q)
                                     {
                                         shown = q;
                                         q.dontShowAgain = c.tick;
                                         return c.answer;
                                     });
        ShowExportResult(c.failed);
        SetControllerQuestionHandler(nullptr);

        EXPECT_EQ(shown.message, c.message);
        EXPECT_EQ(shown.messageId, c.messageId);
        EXPECT_EQ(closed, c.closes ? 1 : 0);
        EXPECT_EQ(RememberedClose().load(), c.closes);
        // The record of the run goes with the box.
        EXPECT_EQ(Generations().FindGeneration(InteractiveRequestor), -1);
    }
    CloseAfterExportRequest().store(false);
    RememberedClose().store(false);
}
