/*
 * Drives the engine's side of the command queue: commands go in through QueueCommand, a handler
 * runs on the engine thread, and the answer comes back either as a posted reply or by waking the
 * sender. The fixture installs its queue and collects replies under a lock, and a test registers
 * its handlers before it queues the commands that need them. A waiting send doubles as the
 * synchronisation point, since what the handler wrote is read after it returns. The later tests
 * leave the thread out: they call ExecuteCommand directly, or post replies and look at what
 * reaches a wxEvtHandler.
 */
#include "CommandExecutor.h"
#include "CommandQueue.h"
#include "EngineReply.h"
#include "EngineThread.h"
#include "PdfFunc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <wx/event.h>
#include <wx/app.h>
#include <wx/init.h>

namespace
{
// The engine object is built by a factory and is out of the tests' reach, so it counts into a
// variable the fixture owns.
class RecordingEngine : public PdfFunc
{
public:
    explicit RecordingEngine(std::atomic<int>& counter) : closings(counter) {}
    void CloseAllDocuments() override { ++closings; }

private:
    // A reference, so the counter must outlive the engine; the fixture declares closings before
    // engine for that reason.
    std::atomic<int>& closings;
};

// An engine thread over its own queue, installed as the engine's queue, with
// the replies it posts collected.
class EngineThreadFixture : public ::testing::Test
{
protected:
    EngineThreadFixture()
    {
        // QueueCommand takes no queue argument and uses the installed one, so this must come
        // before a test queues anything.
        InstallEngineQueue(queue);
        SetEngineReplyHandler(
            [this](const EngineReply& reply)
            {
                // Replies are posted from the engine thread while the test may be reading the
                // list.
                std::lock_guard<std::mutex> lock(repliesMutex);
                replies.push_back(reply);
            });
    }

    ~EngineThreadFixture() override
    {
        // The thread has to end first: repliesMutex and replies are declared after engine and so
        // are destroyed before it, and the reply handler below still uses them.
        engine.Stop();
        SetEngineReplyHandler(nullptr);
        // Handlers are registered outside the fixture and some capture locals of a test, so each
        // code that a fixture test registers is cleared here.
        for (int32_t code : {CmdCountPages, CmdCheckPageList, CmdReadPageBoxesOfFiles})
            SetCommandHandler(code, nullptr, false, false);
    }

    std::vector<EngineReply> Replies()
    {
        // Returns a copy made under the lock, so the test can examine it while the engine goes on
        // posting.
        std::lock_guard<std::mutex> lock(repliesMutex);
        return replies;
    }

    CommandQueue queue;
    std::atomic<int> closings{0};
    EngineThread engine{queue, [this] { return std::make_unique<RecordingEngine>(closings); }};
    std::mutex repliesMutex;
    std::vector<EngineReply> replies;
};

// Answers a page count: writes 10 + page into the int that data1 points to.
void CountPagesHandler(PdfFunc&, CommandData& command)
{
    *static_cast<int*>(command.data1) = 10 + command.page;
    // The value is written before the result is posted, because posting marks the command done and
    // a waiting sender may then read its variable.
    PostCommandResult(command, ReplyCommandDone, 10 + command.page, false, wxString(), nullptr);
}
} // namespace

// Eight threads send five waiting commands each. The page makes every command distinct: thread 3
// in round 2 sends 302 and must read 312, so an answer delivered to the wrong sender, or a return
// before the command ran, shows up as a wrong number.
TEST_F(EngineThreadFixture, WaitingSendersOnManyThreadsReturnWithTheirOwnAnswer)
{
    SetCommandHandler(CmdCountPages, &CountPagesHandler, false, false);
    engine.Start();

    constexpr int Senders = 8;
    // Sized before the threads start, because the commands carry pointers to the elements. Each
    // thread has its own element and needs no lock; -1 cannot be an answer, as the smallest one is
    // 10.
    std::vector<int> answers(Senders, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < Senders; ++i)
        threads.emplace_back(
            [&answers, i]
            {
                for (int round = 0; round < 5; ++round)
                {
                    auto record = std::make_unique<CommandData>();
                    record->page = i * 100 + round;
                    record->data1 = &answers[i];
                    QueueCommand(200 + i, CmdCountPages, std::move(record), true, false);
                    // The command has run when the waiting call returns.
                    EXPECT_EQ(answers[i], 10 + i * 100 + round);
                }
            });
    for (std::thread& t : threads)
        t.join();
    // Synchronous senders are woken, not answered by events.
    EXPECT_TRUE(Replies().empty());
}

TEST_F(EngineThreadFixture, CommandsRunInOrderOnTheEngineThreadAndAnswerByEvent)
{
    // Written on the engine thread without a lock. The test reads order and ranOn after the
    // waiting command at the end has returned, when the handler has run for the last time.
    std::vector<int32_t> order;
    std::thread::id ranOn;
    SetCommandHandler(
        CmdCheckPageList,
        [&](PdfFunc&, CommandData& command)
        {
            order.push_back(command.tag);
            ranOn = std::this_thread::get_id();
            PostCommandResult(command, ReplyCommandDone, command.tag, false, "checked", nullptr);
        },
        false, false);
    // All thirty are queued before the engine starts, so the order seen is the order kept by the
    // queue and does not depend on how fast the thread takes them.
    for (int i = 0; i < 30; ++i)
    {
        auto record = std::make_unique<CommandData>();
        record->tag = i;
        QueueCommand(9, CmdCheckPageList, std::move(record), false, false);
    }
    engine.Start();
    // A waiting command of the same requestor runs after all of them.
    int answer = 0;
    auto last = std::make_unique<CommandData>();
    last->tag = 30;
    // Registered while the engine is already running, which is in time because the command that
    // needs it is queued afterwards.
    SetCommandHandler(CmdCountPages, &CountPagesHandler, false, false);
    last->data1 = &answer;
    last->page = 1;
    QueueCommand(9, CmdCountPages, std::move(last), true, false);
    // CountPagesHandler adds 10 to the page, here 1.
    EXPECT_EQ(answer, 11);

    std::vector<int32_t> expected;
    for (int i = 0; i < 30; ++i)
        expected.push_back(i);
    EXPECT_EQ(order, expected);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    const std::vector<EngineReply> got = Replies();
    // Thirty-one commands ran but thirty replies came: the waiting sender was woken instead of
    // being sent one.
    ASSERT_EQ(got.size(), 30u);
    EXPECT_EQ(got[4].id, ReplyCommandDone);
    // The fifth command carried tag 4, which its handler posts as the value; intValue is the
    // requestor, 9.
    EXPECT_EQ(got[4].longValue, 4);
    EXPECT_EQ(got[4].intValue, 9);
    EXPECT_EQ(got[4].text, "checked");
}

TEST_F(EngineThreadFixture, GuiSenderWaitsInTheBusyLoopUntilTheReplyEndsIt)
{
    std::mutex loopMutex;
    std::condition_variable loopCondition;
    // Remembers an exit that arrives before the loop has begun to wait. With a bare notification
    // that exit would be lost and the sender would stay in the loop.
    bool exitRequested = false;
    int loopsRun = 0;
    CommandQueue::Hooks hooks;
    hooks.runBusyLoop = [&](const wxString&)
    {
        ++loopsRun;
        std::unique_lock<std::mutex> lock(loopMutex);
        loopCondition.wait(lock, [&] { return exitRequested; });
        // Cleared for the next command; otherwise the second wait would end at once on the first
        // one's exit.
        exitRequested = false;
    };
    hooks.exitBusyLoop = [&]
    {
        std::lock_guard<std::mutex> lock(loopMutex);
        exitRequested = true;
        loopCondition.notify_all();
    };
    queue.SetHooks(hooks);
    // Makes this thread the GUI thread. Together with the main window being ready, it sends the
    // waiting calls below into runBusyLoop.
    queue.SetGuiThread(std::this_thread::get_id());
    queue.SetMainWindowReady(true);
    // What the GUI's reply handling does for the interactive user: reply
    // 2205 or 2247 ends the busy loop.
    SetEngineReplyHandler(
        [this](const EngineReply& reply)
        {
            {
                // The reply is stored before ExitGuiWait, so it is already in the list when the
                // sender returns and the test counts replies.
                std::lock_guard<std::mutex> lock(repliesMutex);
                replies.push_back(reply);
            }
            // Requestor 0 is the interactive user. An engine message for that user does not end
            // the wait; the sender stays in the loop until the done or failed reply arrives.
            if (reply.intValue == 0 && (reply.id == ReplyCommandDone || reply.id == ReplyCommandFailed))
                queue.ExitGuiWait();
        });
    SetCommandHandler(CmdCountPages, &CountPagesHandler, false, false);
    engine.Start();

    int answer = 0;
    auto record = std::make_unique<CommandData>();
    record->page = 5;
    record->data1 = &answer;
    QueueCommand(0, CmdCountPages, std::move(record), true, false, "MSG/VERIFYPAGES");
    EXPECT_EQ(answer, 15);
    EXPECT_EQ(loopsRun, 1);

    // A command without a handler fails and still ends the wait, through
    // 2247.
    QueueCommand(0, CmdTestFontEmbedding, std::make_unique<CommandData>(), true, false);
    EXPECT_EQ(loopsRun, 2);
    const std::vector<EngineReply> got = Replies();
    // The first command gives one reply, the second gives two: the message for the user, then the
    // failure that ends the wait. Unlike the waiting senders of the other tests, the GUI sender
    // does get its completion as a reply.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].id, ReplyCommandDone);
    EXPECT_EQ(got[1].id, ReplyEngineMessage);
    EXPECT_EQ(got[2].id, ReplyCommandFailed);
}

// Covers both ways to fail, a handler that throws and a code with no handler. The sender must
// return in both cases, or the test would hang in QueueCommand.
TEST_F(EngineThreadFixture, FailedOrUnhandledCommandsReleaseTheirSenders)
{
    SetCommandHandler(
        CmdCountPages, [](PdfFunc&, CommandData&) { throw std::runtime_error("broken"); }, false, false);
    engine.Start();

    QueueCommand(55, CmdCountPages, std::make_unique<CommandData>(), true, false);
    QueueCommand(55, CmdTestFontEmbedding, std::make_unique<CommandData>(), true, false);

    const std::vector<EngineReply> got = Replies();
    // One message for each command and no ReplyCommandFailed, since requestor 55 waits to be woken
    // and not for a reply.
    ASSERT_EQ(got.size(), 2u);
    for (const EngineReply& reply : got)
    {
        EXPECT_EQ(reply.id, ReplyEngineMessage);
        EXPECT_EQ(reply.intValue, 55);
        // The exception's own text, "broken", does not reach the user; both failures give the same
        // general message.
        EXPECT_EQ(reply.text, "Unknown error");
    }
    EXPECT_EQ(queue.WaitingSenderCount(), 0u);
}

// A handler that finds nothing to answer with (a page of a file the engine
// cannot open) posts nothing; its waiting sender still returns.
TEST_F(EngineThreadFixture, ASenderWaitingForACommandLeftUnansweredReturns)
{
    // A plain int is enough: the engine thread raises it, and the test reads it after both waiting
    // calls have returned.
    int runs = 0;
    SetCommandHandler(
        CmdReadPageBoxesOfFiles, [&runs](PdfFunc&, CommandData&) { ++runs; }, false, false);
    engine.Start();
    // Once as the interactive user and once as an automatic requestor. The handler neither posts
    // nor marks the command done, so the release has to come from the code that called it.
    for (int32_t requestor : {0, 12})
        QueueCommand(requestor, CmdReadPageBoxesOfFiles, std::make_unique<CommandData>(), true, false);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(Replies().empty());
    EXPECT_EQ(queue.WaitingSenderCount(), 0u);
}

TEST_F(EngineThreadFixture, ShutDownCommandClosesTheEnginesDocuments)
{
    engine.Start();
    // Sent without waiting, so the test needs the second command to know when this one has run.
    // That the second one returns also shows that the thread goes on taking commands after the
    // shut-down command.
    QueueCommand(0, CmdEngineShutdown, std::make_unique<CommandData>(), false, false);
    // A waiting command queued behind it has run once the call returns.
    QueueCommand(3, CmdReadPageBoxesOfFiles, std::make_unique<CommandData>(), true, false);
    // A lower bound, so that further closings by the engine do not fail the test.
    EXPECT_GE(closings.load(), 1);
    EXPECT_TRUE(queue.IsEmpty());
}

// ExecuteCommand runs the command on the calling thread and adds to the counter passed in. Whether
// it adds depends on the code: checking source pages gives 1, while counting pages, the idle
// command and the unknown code 9999 give 0. The call returns true for each of these.
TEST(ExecuteCommandTest, CountsOnlyCountedCodes)
{
    PdfFunc engine;
    struct Case
    {
        int32_t code;
        int added;
    };
    const Case cases[] = {{CmdCountPages, 0}, {CmdIdle, 0}, {CmdCheckSourcePages, 1}, {9999, 0}, {CmdLoadSourceFiles, 1}};
    for (const Case& c : cases)
    {
        int count = 0;
        EXPECT_TRUE(ExecuteCommand(engine, c.code, std::make_unique<CommandData>(), count)) << c.code;
        EXPECT_EQ(count, c.added) << c.code;
    }
}

// A code that nothing runs is work not done: it fails as a command that
// threw, with the failure's message, and its waiting sender learns of it.
// Only the empty command succeeds by doing nothing.
TEST(ExecuteCommandTest, CodesWithoutAHandlerFail)
{
    // One reply that a case must produce, in the order of posting.
    struct Expected
    {
        int32_t id;
        long longValue;
        int32_t intValue;
        const char* text;
    };
    struct Case
    {
        const char* name;
        int32_t code;
        int32_t requestor;
        bool wait;
        // What ExecuteCommand returns. It is false for the export command alone; the other
        // failures are reported by replies and still return true.
        bool result;
        std::vector<Expected> replies;
    };
    // The wait flag adds a ReplyCommandFailed after whatever else is posted, even for the empty
    // command that succeeds, because that reply is what lets an interactive sender go. The failed
    // export instead gives a message with value 1 and a ReplyOutputSaved with the failure flag,
    // both for requestor 8.
    const Case cases[] = {
        {"empty command", CmdIdle, 0, false, true, {}},
        {"empty command with a waiting sender", CmdIdle, 0, true, true, {{ReplyCommandFailed, 0, 0, ""}}},
        {"command without a handler", CmdTestFontEmbedding, 6, false, true, {{ReplyEngineMessage, 0, 6, "Unknown error"}}},
        {"waited-for command without a handler",
         CmdFindDefaultFont,
         0,
         true,
         true,
         {{ReplyEngineMessage, 0, 0, "Unknown error"}, {ReplyCommandFailed, 0, 0, ""}}},
        {"export command the engine cannot carry out",
         CmdPlacePage,
         8,
         false,
         false,
         {{ReplyEngineMessage, 1, 8, "Error creating PDF: 2056"}, {ReplyOutputSaved, 1, 8, ""}}},
        {"code outside the family", 9999, 0, true, true,
         {{ReplyEngineMessage, 0, 0, "Unknown error"}, {ReplyCommandFailed, 0, 0, ""}}},
    };
    std::vector<EngineReply> replies;
    // No lock is needed here, as ExecuteCommand posts its replies on this same thread.
    SetEngineReplyHandler([&](const EngineReply& reply) { replies.push_back(reply); });
    PdfFunc engine;
    // A failed export stops its job; start with the job running.
    GetEngineQueue().RemoveStoppedExport(0, 8);
    GetEngineQueue().RemoveStoppedExport(1, 8);
    for (const Case& c : cases)
    {
        replies.clear();
        auto record = std::make_unique<CommandData>();
        record->requestor = c.requestor;
        record->wait = c.wait;
        int count = 0;
        EXPECT_EQ(ExecuteCommand(engine, c.code, std::move(record), count), c.result) << c.name;
        // Must stop the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(replies.size(), c.replies.size()) << c.name;
        for (size_t i = 0; i < replies.size(); ++i)
        {
            EXPECT_EQ(replies[i].id, c.replies[i].id) << c.name << " reply " << i;
            EXPECT_EQ(replies[i].longValue, c.replies[i].longValue) << c.name << " reply " << i;
            EXPECT_EQ(replies[i].intValue, c.replies[i].intValue) << c.name << " reply " << i;
            EXPECT_EQ(replies[i].text, c.replies[i].text) << c.name << " reply " << i;
        }
    }
    // The handler refers to the local list, so it is removed before that list goes out of scope.
    SetEngineReplyHandler(nullptr);
}

TEST(ExecuteCommandTest, AFailedExportCommandReportsAnExportFailure)
{
    std::vector<EngineReply> replies;
    SetEngineReplyHandler([&](const EngineReply& reply) { replies.push_back(reply); });
    // Same outcome as an export command without a handler, but reached through an exception.
    SetCommandHandler(
        CmdPlacePage, [](PdfFunc&, CommandData&) { throw std::runtime_error("no page"); }, true, true);
    PdfFunc engine;
    int count = 0;
    auto record = std::make_unique<CommandData>();
    record->requestor = 8;
    EXPECT_FALSE(ExecuteCommand(engine, CmdPlacePage, std::move(record), count));
    // The command counts although its handler threw.
    EXPECT_EQ(count, 1);
    // Without a retry the user is told, and the save that will not come is
    // answered as failed.
    ASSERT_EQ(replies.size(), 2u);
    // The user sees the general export message; the exception's text, "no page", is left out.
    EXPECT_EQ(replies[0].text, "Error creating PDF: 2056");
    EXPECT_EQ(replies[0].longValue, 1);
    EXPECT_EQ(replies[1].id, ReplyOutputSaved);
    EXPECT_EQ(replies[1].longValue, 1);
    // A failed export command also marks its requestor as stopped, so the job's remaining export
    // commands are not carried on with.
    EXPECT_TRUE(GetEngineQueue().IsExportStopped(8));
    SetCommandHandler(CmdPlacePage, nullptr, true, true);
    SetEngineReplyHandler(nullptr);
}

TEST(EngineReplyTest, RepliesReachAnEventHandlerAsThreadEvents)
{
    // The event's fields are copied, since the event object does not outlive its handling.
    struct Received
    {
        int id;
        int intValue;
        long longValue;
        wxString text;
        void* payload;
    };
    // Queued events need an application object.
    wxInitializer toolkit;
    ASSERT_TRUE(toolkit.IsOk());
    std::vector<Received> received;
    wxEvtHandler handler;
    handler.Bind(wxEVT_THREAD,
                 [&received](wxThreadEvent& event)
                 {
                     received.push_back(
                         {event.GetId(), event.GetInt(), event.GetExtraLong(), event.GetString(), event.GetPayload<void*>()});
                 });
    // From here on each posted reply is queued as a wxThreadEvent for this handler.
    PostEngineRepliesTo(&handler);

    int payload = 0;
    CommandData saved;
    saved.requestor = 6;
    // The value 123 and the failure flag are both given; for this reply the flag wins and the
    // event carries 1.
    PostCommandResult(saved, ReplyOutputSaved, 123, true, wxString(), nullptr);
    CommandData boxes;
    boxes.requestor = 0;
    // An ordinary reply passes its value, text and payload pointer through unchanged.
    PostCommandResult(boxes, ReplyPageBoxes, 9, false, "file.pdf", &payload);
    // The last argument, false, turns the message into ReplyEngineMessageHidden.
    PostEngineMessage(6, "careful", false, false);
    // Joined at once, so this event is queued as the fourth before the pending events are handled,
    // which fixes the order checked below.
    std::thread([] { PostEngineMessage(7, "from another thread", true); }).join();
    // No event loop runs in the test, so the queued events are delivered by this call.
    wxTheApp->ProcessPendingEvents();
    // Detached before the local handler is destroyed, so that later replies are not sent to it.
    PostEngineRepliesTo(nullptr);

    // Posting the result is what marks a command as done, whichever reply it gives.
    EXPECT_TRUE(saved.done);
    EXPECT_TRUE(boxes.done);
    ASSERT_EQ(received.size(), 4u);
    // The save and finish replies carry the failure flag, not the value.
    EXPECT_EQ(received[0].id, ReplyOutputSaved);
    EXPECT_EQ(received[0].intValue, 6);
    EXPECT_EQ(received[0].longValue, 1);
    EXPECT_EQ(received[1].id, ReplyPageBoxes);
    EXPECT_EQ(received[1].longValue, 9);
    EXPECT_EQ(received[1].text, "file.pdf");
    EXPECT_EQ(received[1].payload, &payload);
    EXPECT_EQ(received[2].id, ReplyEngineMessageHidden);
    EXPECT_EQ(received[3].id, ReplyEngineMessage);
    EXPECT_EQ(received[3].intValue, 7);
    EXPECT_EQ(received[3].longValue, 1);
}

TEST(EngineReplyTest, RepliesTakenAtOnceOnThePostingThreadBecomeNoEvents)
{
    // The toolkit of the previous test was shut down with its wxInitializer, so each test that
    // queues events starts its own.
    wxInitializer toolkit;
    ASSERT_TRUE(toolkit.IsOk());
    std::vector<int> received;
    wxEvtHandler handler;
    handler.Bind(wxEVT_THREAD, [&received](wxThreadEvent& event) { received.push_back(event.GetId()); });
    std::vector<std::pair<int, std::thread::id>> offered;
    // The second argument is asked first, on the thread that posts. Returning true takes the reply
    // and no event is made; returning false lets it go on to the handler.
    PostEngineRepliesTo(&handler,
                        [&offered](const EngineReply& reply)
                        {
                            offered.push_back({reply.id, std::this_thread::get_id()});
                            return reply.id == ReplyPagePlaced;
                        });
    // Set by the thread and read after the join, as is the list of offered replies, so neither
    // needs a lock.
    std::thread::id poster;
    std::thread(
        [&poster]
        {
            poster = std::this_thread::get_id();
            CommandData placed;
            placed.requestor = 5;
            PostCommandResult(placed, ReplyPagePlaced, 1, false, wxString(), nullptr);
            CommandData sheet;
            sheet.requestor = 5;
            PostCommandResult(sheet, ReplySheetAdded, 1, false, wxString(), nullptr);
        })
        .join();
    wxTheApp->ProcessPendingEvents();
    PostEngineRepliesTo(nullptr);

    // Both were offered where they were posted; only the one not taken
    // became an event.
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], std::make_pair(int(ReplyPagePlaced), poster));
    EXPECT_EQ(offered[1], std::make_pair(int(ReplySheetAdded), poster));
    EXPECT_EQ(received, std::vector<int>{ReplySheetAdded});
}
