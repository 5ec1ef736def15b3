#include "CommandExecutor.h"
#include "CommandQueue.h"
#include "EngineReply.h"
#include "EngineThread.h"
#include "InGener.h"
#include "PdfFunc.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// An engine that writes what it builds into a list and fails placements on
// demand, with the retry rules of the host-backed engine: one retry, given
// back by a save and by the clean-up after a failure.
class RecoveryEngine : public PdfFunc
{
public:
    RecoveryEngine()
    {
        retriesLeft = 1;
        journalRecording = true;
    }

    bool HasRetry() override { return retriesLeft > 0; }
    bool ConsumeRetry() override
    {
        if (retriesLeft > 0)
        {
            --retriesLeft;
            return true;
        }
        journalRecording = journal.HasData() && journal.lastWasSave;
        return false;
    }
    void StartOutputDocument(CommandData&) override { output = {"start"}; }
    void AddSheetPage(CommandData& command, bool*) override { output.push_back("sheet " + std::to_string(command.tag)); }
    void PlaceOnSheet(CommandData& command) override
    {
        if (failures[command.tag] > 0)
        {
            --failures[command.tag];
            throw std::runtime_error("host refused the page");
        }
        if (recordedErrors[command.tag] > 0)
        {
            --recordedErrors[command.tag];
            // A host error reported as a step's text rather than thrown.
            RecordEngineError("DRAW: bad content", false);
        }
        output.push_back("place " + std::to_string(command.tag));
    }
    bool SaveOutput(CommandData&, bool*) override
    {
        if (failSave)
            throw std::runtime_error("disk full");
        saved = output;
        retriesLeft = 1;
        return true;
    }
    void DiscardOutput() override
    {
        output.clear();
        ++discards;
    }
    void CleanupAfterFailure(CommandData*) override
    {
        output.clear();
        ++cleanups;
        retriesLeft = 1;
    }

    // What an engine left behind when it went, for engines that live on the
    // engine's thread.
    struct Outcome
    {
        std::vector<std::string> saved;
        int discards = 0;
        int retriesLeft = 0;
    };
    ~RecoveryEngine() override
    {
        if (outcome)
            *outcome = Outcome{saved, discards, retriesLeft};
    }
    Outcome* outcome = nullptr;

    std::vector<std::string> output;
    std::vector<std::string> saved;
    std::map<int32_t, int> failures;
    std::map<int32_t, int> recordedErrors;
    bool failSave = false;
    int discards = 0;
    int cleanups = 0;
};

constexpr int32_t Job = 7;

class ExportRecoveryTest : public ::testing::Test
{
protected:
    ExportRecoveryTest()
    {
        InstallEngineQueue(queue);
        SetEngineReplyHandler(
            [this](const EngineReply& reply)
            {
                std::lock_guard<std::mutex> lock(repliesMutex);
                replies.push_back(reply);
            });
        // Plenty of memory unless a test says otherwise.
        SetMemoryProbe(
            [](int64_t& workingSet, int64_t& available)
            {
                workingSet = 100;
                available = 1000000;
                return true;
            });
        Generations().RegisterGeneration(Job);
        ProgressRestart().store(false);
    }

    ~ExportRecoveryTest() override
    {
        SetEngineReplyHandler(nullptr);
        SetMemoryProbe(nullptr);
        SetInteractiveExportEndHandler(nullptr);
        Generations().RemoveGeneration(Job);
        Generations().RemoveGeneration(0);
    }

    bool Run(int32_t code, int32_t tag = 0, int32_t requestor = Job)
    {
        auto record = std::make_unique<CommandData>();
        record->requestor = requestor;
        record->tag = tag;
        int count = 0;
        return ExecuteCommand(engine, code, std::move(record), count);
    }

    // What the user interface does with the replies: count placements and
    // sheets into the generation record.
    void CountRepliesIntoTheRecord()
    {
        std::lock_guard<std::mutex> lock(repliesMutex);
        int placements = 0;
        int sheets = 0;
        for (const EngineReply& reply : replies)
        {
            placements += reply.id == ReplyPagePlaced;
            sheets += reply.id == ReplySheetAdded;
        }
        Generations().SetGenerationProgress(Job, placements, sheets);
    }

    std::vector<int32_t> ReplyIds()
    {
        std::lock_guard<std::mutex> lock(repliesMutex);
        std::vector<int32_t> ids;
        for (const EngineReply& reply : replies)
            ids.push_back(reply.id);
        return ids;
    }

    CommandQueue queue;
    RecoveryEngine engine;
    std::mutex repliesMutex;
    std::vector<EngineReply> replies;
};
} // namespace

TEST_F(ExportRecoveryTest, AFailedPlacementIsReplayedFromTheJournalAndTheExportGoesOn)
{
    Generations().RestoreGenerationErrors(2, Job);
    {
        // Errors shown before the export began belong to the snapshot.
        std::lock_guard<std::recursive_mutex> lock(Generations().Lock());
        Generations().At(Generations().FindGeneration(Job)).restored = false;
    }
    ASSERT_TRUE(Run(CmdStartExport));
    ASSERT_TRUE(Run(CmdAddSheetPage, 1));
    ASSERT_TRUE(Run(CmdPlacePage, 1));
    CountRepliesIntoTheRecord();
    EXPECT_EQ(Generations().GetGenerationPlacementsDone(Job), 1);
    Generations().RestoreGenerationErrors(5, Job);

    engine.failures[2] = 1;
    EXPECT_FALSE(Run(CmdPlacePage, 2));
    // With a retry left nobody is told yet.
    EXPECT_EQ(ReplyIds(), (std::vector<int32_t>{ReplySheetAdded, ReplyPagePlaced}));
    EXPECT_EQ(engine.journal.GetWriteCount(), 4);

    ReplayAfterFailure(engine);
    EXPECT_EQ(engine.discards, 1);
    EXPECT_EQ(engine.retriesLeft, 0);
    EXPECT_EQ(engine.output, (std::vector<std::string>{"start", "sheet 1", "place 1", "place 2"}));
    // The progress went back to where the export started, marked as retried.
    EXPECT_EQ(Generations().GetGenerationPlacementsDone(Job), 0);
    EXPECT_EQ(Generations().GetGenerationSheetsDone(Job), 0);
    EXPECT_EQ(Generations().GetGenerationErrors(Job), 2);
    {
        std::lock_guard<std::recursive_mutex> lock(Generations().Lock());
        EXPECT_TRUE(Generations().At(Generations().FindGeneration(Job)).restored);
    }
    EXPECT_TRUE(ProgressRestart().load());
    EXPECT_TRUE(engine.journalRecording);
    EXPECT_EQ(ReplyIds(), (std::vector<int32_t>{ReplySheetAdded, ReplyPagePlaced, ReplySheetAdded, ReplyPagePlaced,
                                                ReplyPagePlaced}));

    // The export goes on and saves; the save gives the retry back and
    // empties the journal.
    ASSERT_TRUE(Run(CmdPlacePage, 3));
    ASSERT_TRUE(Run(CmdSaveOutput));
    EXPECT_EQ(engine.saved, (std::vector<std::string>{"start", "sheet 1", "place 1", "place 2", "place 3"}));
    EXPECT_EQ(engine.retriesLeft, 1);
    EXPECT_FALSE(engine.journal.HasData());
    EXPECT_TRUE(Run(CmdFinishExport));
    EXPECT_EQ(ReplyIds().back(), ReplyExportFinished);
    EXPECT_FALSE(queue.IsExportStopped(Job));
}

TEST_F(ExportRecoveryTest, AnErrorReportedByAStepFailsTheCommandWhileARetryIsLeft)
{
    ASSERT_TRUE(Run(CmdStartExport));
    engine.recordedErrors[1] = 1;
    EXPECT_FALSE(Run(CmdPlacePage, 1));
    EXPECT_EQ(engine.journal.GetWriteCount(), 2);
    EXPECT_FALSE(engine.commandFailed);
    ASSERT_EQ(engine.errorTexts.GetCount(), 1u);
    EXPECT_EQ(engine.errorTexts[0], "DRAW: bad content");
    ReplayAfterFailure(engine);
    EXPECT_EQ(engine.output, (std::vector<std::string>{"start", "place 1"}));
    // The replay starts the bookkeeping again.
    EXPECT_TRUE(engine.errorTexts.IsEmpty());
}

TEST_F(ExportRecoveryTest, ASecondFailureInTheReplayStopsTheExportAndKeepsTheNextExportsRetry)
{
    ASSERT_TRUE(Run(CmdStartExport));
    ASSERT_TRUE(Run(CmdAddSheetPage, 1));
    engine.failures[2] = 2;
    EXPECT_FALSE(Run(CmdPlacePage, 2));
    // A command of the job still queued behind the failure.
    auto queued = std::make_unique<CommandData>();
    queued->tag = 3;
    queue.QueueCommand(Job, CmdPlacePage, std::move(queued), false, false, wxString());

    ReplayAfterFailure(engine);

    std::vector<EngineReply> got;
    {
        std::lock_guard<std::mutex> lock(repliesMutex);
        got = replies;
    }
    ASSERT_GE(got.size(), 2u);
    const EngineReply& message = got[got.size() - 2];
    EXPECT_EQ(message.id, ReplyEngineMessage);
    EXPECT_EQ(message.text, "Error creating PDF: 2056");
    EXPECT_EQ(message.longValue, 1);
    EXPECT_EQ(message.intValue, Job);
    EXPECT_EQ(got.back().id, ReplyOutputSaved);
    EXPECT_EQ(got.back().longValue, 1);
    EXPECT_EQ(got.back().intValue, Job);

    EXPECT_EQ(engine.discards, 1);
    EXPECT_EQ(engine.cleanups, 1);
    EXPECT_TRUE(queue.IsExportStopped(Job));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(engine.journal.HasData());
    EXPECT_FALSE(engine.journal.active);
    // The clean-up gave the retry back; the failed replay did not use it up,
    // and the next export is journalled again.
    EXPECT_EQ(engine.retriesLeft, 1);
    EXPECT_TRUE(engine.journalRecording);
}

TEST_F(ExportRecoveryTest, WithoutARetryTheFailureIsShownAndTheJournalEnds)
{
    struct Case
    {
        const char* name;
        int32_t code;
        bool journalActiveAfter;
    };
    // A failed save leaves the journal in use so that the next save records
    // again; any other failure ends it. Both are decided on the state before
    // the clean-up, which gives the retry back.
    const Case cases[] = {
        {"placement", CmdPlacePage, false},
        {"save", CmdSaveOutput, true},
    };
    for (const Case& c : cases)
    {
        {
            std::lock_guard<std::mutex> lock(repliesMutex);
            replies.clear();
        }
        queue.RemoveStoppedExport(0, Job);
        queue.RemoveStoppedExport(1, Job);
        ASSERT_TRUE(Run(CmdStartExport)) << c.name;
        engine.retriesLeft = 0;
        engine.journalRecording = false;
        engine.failures[1] = 1;
        engine.failSave = true;
        EXPECT_FALSE(Run(c.code, 1)) << c.name;
        engine.failSave = false;
        EXPECT_EQ(ReplyIds(), (std::vector<int32_t>{ReplyEngineMessage, ReplyOutputSaved})) << c.name;
        EXPECT_FALSE(engine.journal.HasData()) << c.name;
        EXPECT_EQ(engine.journal.active, c.journalActiveAfter) << c.name;
        EXPECT_EQ(engine.journalRecording, c.code == CmdSaveOutput) << c.name;
        EXPECT_TRUE(queue.IsExportStopped(Job)) << c.name;
        EXPECT_FALSE(engine.commandFailed) << c.name;
    }
}

TEST_F(ExportRecoveryTest, TheCleanUpOfAStoppedExportEmptiesTheJournalAndRecordsAgain)
{
    ASSERT_TRUE(Run(CmdStartExport));
    ASSERT_TRUE(Run(CmdAddSheetPage, 1));
    engine.journalRecording = false;
    EXPECT_TRUE(Run(CmdCleanupStoppedExport));
    EXPECT_EQ(engine.cleanups, 1);
    EXPECT_FALSE(engine.journal.HasData());
    EXPECT_TRUE(engine.journalRecording);
    EXPECT_EQ(engine.retriesLeft, 1);
}

TEST_F(ExportRecoveryTest, AFailingFinishIsNeverJournalledNorRetried)
{
    ASSERT_TRUE(Run(CmdStartExport));
    SetCommandHandler(
        CmdFinishExport, [](PdfFunc&, CommandData&) { throw std::runtime_error("broken"); }, true, true);
    EXPECT_TRUE(Run(CmdFinishExport));
    SetCommandHandler(CmdFinishExport, nullptr, true, true);
    EXPECT_EQ(engine.journal.GetWriteCount(), 1);
    EXPECT_FALSE(engine.commandFailed);
    EXPECT_EQ(engine.retriesLeft, 1);
}

TEST_F(ExportRecoveryTest, RecordEngineErrorCountsTextsAndDecidesWhoShowsThem)
{
    struct Case
    {
        const char* name;
        int retries;
        bool fatal;
        bool show;
        bool fails;
    };
    const Case cases[] = {
        {"not fatal, no retry: shown, the export goes on", 0, false, true, false},
        {"not fatal, retry: left to the replay", 1, false, false, true},
        {"fatal, no retry: shown and failed", 0, true, true, true},
        {"fatal, retry: left to the replay", 1, true, false, true},
    };
    for (const Case& c : cases)
    {
        engine.retriesLeft = c.retries;
        engine.commandFailed = false;
        EXPECT_EQ(engine.RecordEngineError("SAVE: denied", c.fatal), c.show) << c.name;
        EXPECT_EQ(engine.commandFailed, c.fails) << c.name;
    }
    engine.RecordEngineError("", true);
    engine.RecordEngineError("NPDF: x", false);
    ASSERT_EQ(engine.errorTexts.GetCount(), 2u);
    EXPECT_EQ(engine.errorTexts[0], "SAVE: denied");
    EXPECT_EQ(engine.errorCounts[0], 4);
    EXPECT_EQ(engine.errorCounts[1], 1);
}

TEST_F(ExportRecoveryTest, LowMemoryChangesOnlyTheWording)
{
    struct Case
    {
        const char* name;
        int32_t code;
        int64_t workingSet;
        int64_t available;
        const char* text;
    };
    const Case cases[] = {
        {"export, free below twice the working set", CmdPlacePage, 600, 1000, "Error creating PDF: 2056 - low memory: 600"},
        {"export, free at twice the working set", CmdPlacePage, 600, 1200, "Error creating PDF: 2056"},
        {"other, free above the working set", CmdReadPageColours, 600, 1000, "Unknown error"},
        {"other, free below the working set", CmdReadPageColours, 600, 500, "Unknown error - low memory: 600"},
    };
    SetCommandHandler(
        CmdReadPageColours, [](PdfFunc&, CommandData&) { throw std::runtime_error("x"); }, true, false);
    for (const Case& c : cases)
    {
        SetMemoryProbe(
            [&c](int64_t& workingSet, int64_t& available)
            {
                workingSet = c.workingSet;
                available = c.available;
                return true;
            });
        {
            std::lock_guard<std::mutex> lock(repliesMutex);
            replies.clear();
        }
        // Each failed export stops the job and its clean-up gives the retry
        // back; the next case starts afresh without one.
        queue.RemoveStoppedExport(0, Job);
        queue.RemoveStoppedExport(1, Job);
        engine.retriesLeft = 0;
        engine.failures[1] = 1;
        Run(c.code, 1);
        std::lock_guard<std::mutex> lock(repliesMutex);
        ASSERT_FALSE(replies.empty()) << c.name;
        EXPECT_EQ(replies[0].id, ReplyEngineMessage) << c.name;
        EXPECT_EQ(replies[0].text, c.text) << c.name;
    }
    SetCommandHandler(CmdReadPageColours, nullptr, true, false);
}

TEST_F(ExportRecoveryTest, TheInteractiveExportsEndHoldsTheEngineBack)
{
    int pauses = 0;
    SetInteractiveExportEndHandler([&pauses] { ++pauses; });
    ASSERT_TRUE(Run(CmdStartExport, 0, Job));
    EXPECT_TRUE(notificationsMuted.load());
    ASSERT_TRUE(Run(CmdFinishExport, 0, Job));
    EXPECT_FALSE(notificationsMuted.load());
    EXPECT_EQ(pauses, 0);
    ASSERT_TRUE(Run(CmdStartExport, 0, InteractiveRequestor));
    ASSERT_TRUE(Run(CmdFinishExport, 0, InteractiveRequestor));
    EXPECT_EQ(pauses, 1);
    std::lock_guard<std::mutex> lock(repliesMutex);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].id, ReplyExportFinished);
    EXPECT_EQ(replies[1].longValue, 0);
    EXPECT_EQ(replies[1].intValue, InteractiveRequestor);
}

// The whole road on the engine's thread: a failed placement is replayed
// inside the same idle call, and a waiting sender queued behind the export
// returns once all of it has run.
TEST_F(ExportRecoveryTest, TheEngineThreadReplaysAFailedExportBeforeItRunsWhatFollows)
{
    RecoveryEngine::Outcome outcome;
    EngineThread thread(queue,
                        [&outcome]
                        {
                            auto made = std::make_unique<RecoveryEngine>();
                            made->failures[2] = 1;
                            made->outcome = &outcome;
                            return made;
                        });
    auto queueExport = [this](int32_t code, int32_t tag)
    {
        auto record = std::make_unique<CommandData>();
        record->tag = tag;
        queue.QueueCommand(Job, code, std::move(record), false, false, wxString());
    };
    queueExport(CmdStartExport, 0);
    queueExport(CmdAddSheetPage, 1);
    for (int32_t tag = 1; tag <= 3; ++tag)
        queueExport(CmdPlacePage, tag);
    queueExport(CmdSaveOutput, 0);
    thread.Start();
    // Commands of one job run in order: this one returns once the export,
    // and its replay, have run.
    QueueCommand(Job, CmdIdle, std::make_unique<CommandData>(), true, false);
    const std::vector<int32_t> exportReplies = ReplyIds();

    // A failing command nobody answers still releases the interactive
    // sender that waits for it synchronously.
    SetCommandHandler(
        CmdReadPageColours, [](PdfFunc&, CommandData&) { throw std::runtime_error("x"); }, true, false);
    QueueCommand(InteractiveRequestor, CmdReadPageColours, std::make_unique<CommandData>(), true, false);
    SetCommandHandler(CmdReadPageColours, nullptr, true, false);
    // Joining the thread deletes the engine, which leaves its outcome.
    thread.Stop();

    EXPECT_EQ(outcome.discards, 1);
    EXPECT_EQ(outcome.saved, (std::vector<std::string>{"start", "sheet 1", "place 1", "place 2", "place 3"}));
    EXPECT_EQ(outcome.retriesLeft, 1);
    // One save reply, not failed: the first failure never reached the user.
    int saves = 0;
    for (int32_t id : exportReplies)
        saves += id == ReplyOutputSaved;
    EXPECT_EQ(exportReplies.back(), ReplyOutputSaved);
    EXPECT_EQ(saves, 1);
    const std::vector<int32_t> ids = ReplyIds();
    ASSERT_EQ(ids.size(), exportReplies.size() + 1);
    EXPECT_EQ(ids.back(), ReplyEngineMessage);
}
