// The GUI thread's side of the engine's replies: a reply wakes the sender
// that waits for it, an automatic export ends with its job report, errors
// of automatic jobs go to their report, and an aborted job answers only
// the replies that release waiters.

#include "CommandQueue.h"
#include "ControllerQuestions.h"
#include "AcroFunc.h"
#include "CProstredi.h"
#include "CommandData.h"
#include "EngineEvents.h"
#include "EngineReply.h"
#include "GuiThread.h"
#include "LengthUnit.h"
#include "StringIntBarvy.h"
#include "InGener.h"
#include "SourceCheckDialogs.h"
#include "ThreadEvents.h"

#include "AssertionCounter.h"
#include "CommandExecutor.h"

#include <gtest/gtest.h>

#include <thread>

#include <wx/event.h>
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

// A lower library's error (an unreadable source during the job's source
// check) is in the job's report before the job looks at it, not later
// through the event queue.
TEST_F(EngineEventsTest, ALowerLibrarysErrorReachesTheRunningJobsReportAtOnce)
{
    ReportRequestorError(Job, wxS("The file /in/a.pdf could not be read."));
    ReportRequestorError(Job + 1, wxS("elsewhere"));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].code, 21);
    EXPECT_EQ(report[0].text, wxS("The file /in/a.pdf could not be read."));
}

// Report entries of interactive use (a damaged mark file, a missing font)
// were dropped: they stay with the main window's controller until taken.
TEST_F(EngineEventsTest, InteractiveReportEntriesAreKeptByTheMainWindowsController)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    bool window = true;
    services.interactiveController = [&]() -> CProstredi*
    { return window ? &controller : nullptr; };
    SetEngineEventServices(services);
    SetJobReportEntryHandler(&ReportToInteractiveController);
    AddJobReportEntry(24, InteractiveRequestor, wxS("The mark file is damaged."), wxS("marks.vlx"));
    AddJobReportEntry(24, Job, wxS("an automatic job's"), wxString());
    window = false;
    AddJobReportEntry(24, InteractiveRequestor, wxS("no window to keep it"), wxString());
    const std::vector<CProstredi::ReportEntry> kept = controller.TakeReportEntries();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].code, 24);
    EXPECT_EQ(kept[0].text, wxS("The mark file is damaged."));
    EXPECT_EQ(kept[0].detail, wxS("marks.vlx"));
    EXPECT_TRUE(controller.TakeReportEntries().empty());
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

// On the engine's thread: an automatic job's progress is counted at once,
// everything else goes out as an event, the aborted job's replies too.
TEST_F(EngineEventsTest, AnAutomaticJobsProgressIsCountedWhereItIsPosted)
{
    Generations().RegisterGeneration(Job);
    Generations().RegisterGeneration(InteractiveRequestor);
    const struct
    {
        int32_t id;
        int32_t requestor;
        bool aborted;
        bool taken;
    } cases[] = {
        {ReplyPagePlaced, Job, false, true},
        {ReplySheetAdded, Job, false, true},
        {ReplyPagePlaced, Job, false, true},
        // The window's progress bar follows the interactive user's.
        {ReplyPagePlaced, InteractiveRequestor, false, false},
        {ReplySheetAdded, InteractiveRequestor, false, false},
        {ReplyOutputSaved, Job, false, false},
        {ReplyExportFinished, Job, false, false},
        {ReplyCommandDone, Job, false, false},
        {ReplyPagePlaced, Job, true, false},
        {ReplySheetAdded, Job, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.id << " " << c.requestor << " " << c.aborted);
        if (c.aborted)
            queue.SetJobAborted(true, true);
        EXPECT_EQ(TakeProgressReplyAtOnce(c.id, c.requestor), c.taken);
        queue.SetJobAborted(false, false);
    }
    EXPECT_EQ(Generations().GetGenerationPlacementsDone(Job), 2);
    EXPECT_EQ(Generations().GetGenerationSheetsDone(Job), 1);
    EXPECT_EQ(Generations().GetGenerationPlacementsDone(InteractiveRequestor), 0);
    EXPECT_EQ(Generations().GetGenerationSheetsDone(InteractiveRequestor), 0);
    Generations().RemoveGeneration(InteractiveRequestor);
}

// On the engine's thread: an automatic job's messages go into its report
// at once, before the engine wakes the job, with the kind the job asked for
// (a hidden one as a warning) and an export error counted; the interactive
// user's, other replies and an aborted job's go out as events.
TEST_F(EngineEventsTest, AnAutomaticJobsMessagesReachItsReportWhereTheyArePosted)
{
    Generations().RegisterGeneration(Job);
    const struct
    {
        int32_t id;
        int32_t requestor;
        long exportError;
        bool aborted;
        bool taken;
    } cases[] = {
        {ReplyEngineMessage, Job, 1, false, true},
        {ReplyEngineMessage, Job, 0, false, true},
        {ReplyEngineMessageHidden, Job, 0, false, true},
        {ReplyEngineMessage, InteractiveRequestor, 1, false, false},
        {ReplyEngineMessageHidden, InteractiveRequestor, 0, false, false},
        {ReplyCommandDone, Job, 0, false, false},
        {ReplyEngineMessage, Job, 1, true, false},
    };
    int number = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.id << " " << c.requestor << " " << c.aborted);
        if (c.aborted)
            queue.SetJobAborted(true, true);
        EXPECT_EQ(TakeJobMessageAtOnce(c.id, c.requestor, c.exportError, wxString::Format("message %d", number++)),
                  c.taken);
        queue.SetJobAborted(false, false);
    }
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0].code, 21);
    EXPECT_EQ(report[0].requestor, Job);
    EXPECT_EQ(report[0].text, "message 0");
    EXPECT_EQ(report[1].code, 21);
    EXPECT_EQ(report[1].text, "message 1");
    EXPECT_EQ(report[2].code, 49); // a warning of the report
    EXPECT_EQ(report[2].text, "message 2");
    // Only the message flagged as an export error counts as one.
    InGener record;
    {
        std::lock_guard<std::recursive_mutex> guard(Generations().Lock());
        record = Generations().At(Generations().FindGeneration(Job));
    }
    EXPECT_EQ(record.errorCount, 1);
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

// The measuring tool's sheet: its box names the saved file and offers it;
// the flag and the path are gone with the box. (Continue is answered: the
// offer itself would start the desktop's program here.)
TEST_F(EngineEventsTest, AToolsExportNamesItsFileInTheResultBox)
{
    CloseAfterExportRequest().store(false);
    Generations().RegisterGeneration(InteractiveRequestor);
    {
        std::lock_guard<std::recursive_mutex> guard(Generations().Lock());
        InGener& r = Generations().At(Generations().FindGeneration(InteractiveRequestor));
        r.sheetsQueued = true;
        r.errorCount = 0;
        r.failed = false;
    }
    ToolExportFlag().store(true);
    ToolExportPath() = wxS("/data/user/Measure.pdf");
    ControllerQuestion shown;
    SetControllerQuestionHandler([&](ControllerQuestion& q) {
        shown = q;
        return 6401;
    });
    ShowExportResult(false);
    SetControllerQuestionHandler(nullptr);
    EXPECT_EQ(shown.messageId, 39);
    EXPECT_EQ(shown.message, wxS("MSG/EXPORTOK\n/data/user/Measure.pdf"));
    EXPECT_FALSE(ToolExportFlag().load());
    EXPECT_TRUE(ToolExportPath().empty());
    EXPECT_FALSE(CloseAfterExportRequest().load());
    EXPECT_TRUE(queue.IsEmpty());

    // Where the viewer has a window, the offer shows the written file in
    // it (the file, not a window raised over something else).
    Generations().RegisterGeneration(InteractiveRequestor);
    {
        std::lock_guard<std::recursive_mutex> guard(Generations().Lock());
        InGener& r = Generations().At(Generations().FindGeneration(InteractiveRequestor));
        r.sheetsQueued = true;
        r.errorCount = 0;
        r.failed = false;
    }
    ToolExportFlag().store(true);
    ToolExportPath() = wxS("/data/user/Measure.pdf");
    hostWindowHandle.store(0x5150);
    SetControllerQuestionHandler([](ControllerQuestion&) { return 6400; });
    ShowExportResult(false);
    SetControllerQuestionHandler(nullptr);
    hostWindowHandle.store(0);
    std::vector<std::pair<int32_t, wxString>> queued;
    queue.ForEach([&](int32_t code, const CommandData& record) { queued.push_back({code, record.path}); });
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].first, CmdShowFileInHost);
    EXPECT_EQ(queued[0].second, wxS("/data/user/Measure.pdf"));
}

namespace
{
// A page's colours whose end the test sees.
struct CountedColours : StringIntBarvy
{
    CountedColours(int& deleted) : StringIntBarvy(wxS("/in/a.pdf"), 3), deleted(deleted) {}
    ~CountedColours() override { ++deleted; }
    int& deleted;
};

struct RecordingFontDialog : FontStyleReceiver
{
    void ApplyFontStyleMask(const wxString& face, int mask) override { calls.push_back({face, mask}); }
    std::vector<std::pair<wxString, int>> calls;
};
} // namespace

TEST_F(EngineEventsTest, APagesColoursGoToTheJobOnlyWithAMainWindowAndAreDeletedOtherwise)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    const struct
    {
        bool window;
        bool jobTakes;
        bool cancelled;
        int deleted;
        int redraws;
    } cases[] = {
        {true, true, false, 0, 1},   // the job keeps them and the window redraws
        {true, false, false, 1, 0},  // the job refuses them: deleted, no redraw
        {false, true, false, 1, 0},  // no main window
        {true, true, true, 1, 0},    // the job was aborted
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.window << c.jobTakes << c.cancelled);
        int deleted = 0;
        int redraws = 0;
        std::unique_ptr<StringIntBarvy> kept;
        EngineEventServices s = services;
        s.interactiveController = [&]() -> CProstredi* { return c.window ? &controller : nullptr; };
        s.takePageColours = [&](std::unique_ptr<StringIntBarvy>& colours)
        {
            EXPECT_EQ(colours->path, wxS("/in/a.pdf"));
            EXPECT_EQ(colours->page, 3);
            if (c.jobTakes)
                kept = std::move(colours);
            return c.jobTakes;
        };
        s.requestRedraw = [&] { ++redraws; };
        SetEngineEventServices(s);
        if (c.cancelled)
            queue.SetJobAborted(true, true);
        HandleEngineEvent(ReplyPageBoxes, InteractiveRequestor, 0, wxString(), new CountedColours(deleted));
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(redraws, c.redraws);
        kept.reset();
        EXPECT_EQ(deleted, 1);
        queue.SetJobAborted(false, false);
    }
}

TEST_F(EngineEventsTest, ARenderedThumbnailRedrawsAnOpenMainWindowOnly)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    for (const bool window : {true, false})
    {
        int redraws = 0;
        EngineEventServices s = services;
        s.interactiveController = [&]() -> CProstredi* { return window ? &controller : nullptr; };
        s.requestRedraw = [&] { ++redraws; };
        SetEngineEventServices(s);
        HandleEngineEvent(2223, InteractiveRequestor, 0, wxString(), nullptr);
        EXPECT_EQ(redraws, window ? 1 : 0);
    }
}

TEST_F(EngineEventsTest, TheShownViewersWindowIsRaisedAndActivatedForTheRequestor)
{
    std::vector<uintptr_t> raised;
    EngineEventServices s = services;
    s.raiseHostWindow = [&](uintptr_t handle) { raised.push_back(handle); };
    SetEngineEventServices(s);
    int viewerWindow = 0;

    // No window of the viewer known yet: nothing to raise, nothing queued.
    SetParentWindow(nullptr);
    hostWindowHandle.store(0);
    HandleEngineEvent(2226, Job, 7, wxString(), nullptr);
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(queue.IsEmpty());

    // The window of the document shown last, for the event's requestor.
    hostWindowHandle.store(0x5150);
    HandleEngineEvent(2226, Job, 7, wxString(), nullptr);
    // The viewer's main window wins over it once known.
    SetParentWindow(&viewerWindow);
    BringHostToFront();
    SetParentWindow(nullptr);
    hostWindowHandle.store(0);

    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0], 0x5150u);
    EXPECT_EQ(raised[1], reinterpret_cast<uintptr_t>(&viewerWindow));
    std::vector<std::pair<int32_t, int32_t>> queued;
    queue.ForEach([&](int32_t code, const CommandData& record) { queued.push_back({code, record.requestor}); });
    // Both are queued for the interactive user, whoever's document was
    // shown.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{CmdRaiseHostWindow, InteractiveRequestor},
                                                               {CmdRaiseHostWindow, InteractiveRequestor}};
    EXPECT_EQ(queued, expected);
}

TEST_F(EngineEventsTest, FontStylesReachTheOpenFontDialogOnly)
{
    RecordingFontDialog dialog;
    bool open = false;
    EngineEventServices s = services;
    s.findFontDialog = [&]() -> FontStyleReceiver* { return open ? &dialog : nullptr; };
    SetEngineEventServices(s);
    HandleEngineEvent(ReplyFontStyles, InteractiveRequestor, 5, wxS("Liberation Sans"), nullptr);
    EXPECT_TRUE(dialog.calls.empty());
    open = true;
    HandleEngineEvent(ReplyFontStyles, InteractiveRequestor, 5, wxS("Liberation Sans"), nullptr);
    ASSERT_EQ(dialog.calls.size(), 1u);
    EXPECT_EQ(dialog.calls[0].first, wxS("Liberation Sans"));
    EXPECT_EQ(dialog.calls[0].second, 5);
}

TEST_F(EngineEventsTest, EventsWithoutAPayloadGoByTheirIdAndThePageBoxesReplyKeepsItsPayload)
{
    // As the host thread posts its notices: id, text and integer, nothing
    // else. The viewer's active document reaches the window this way.
    AssertionCounter assertions;
    const auto post = [](int32_t id, const wxString& text)
    {
        wxThreadEvent event(wxEVT_THREAD, id);
        event.SetString(text);
        HandleEngineEvent(event);
    };
    post(ThreadEventId::HostActiveDocument, wxS("/in/active.pdf"));
    EXPECT_EQ(GetActiveHostDocument(), wxS("/in/active.pdf"));
    post(ThreadEventId::HostDocumentNotice, wxS("/in/active.pdf"));
    post(ThreadEventId::HostDocumentSaved, wxS("/in/active.pdf"));
    post(ThreadEventId::HostDocumentChanged, wxS("/in/active.pdf"));
    // No document active any more: the path is cleared.
    post(ThreadEventId::HostActiveDocument, wxString());
    EXPECT_TRUE(GetActiveHostDocument().empty());

    // The engine's replies carry a pointer, empty or not; the page boxes'
    // is the job's page colours.
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    int deleted = 0;
    int taken = 0;
    EngineEventServices s = services;
    s.interactiveController = [&]() -> CProstredi* { return &controller; };
    s.takePageColours = [&](std::unique_ptr<StringIntBarvy>& colours)
    {
        EXPECT_EQ(colours->page, 3);
        ++taken;
        return false;
    };
    SetEngineEventServices(s);
    wxThreadEvent boxes(wxEVT_THREAD, ReplyPageBoxes);
    boxes.SetInt(InteractiveRequestor);
    boxes.SetPayload(static_cast<void*>(new CountedColours(deleted)));
    HandleEngineEvent(boxes);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(deleted, 1);
    wxThreadEvent done(wxEVT_THREAD, ReplyCommandDone);
    done.SetInt(Job);
    done.SetPayload(static_cast<void*>(nullptr));
    HandleEngineEvent(done);

    EXPECT_EQ(assertions.Seen(), 0);
}

TEST_F(EngineEventsTest, TheEndOfTheInteractiveExportLiftsTheEnginesHoldAndAnAutomaticEndDoesNot)
{
    // The engine holds back every command from the end of an interactive
    // export until the interface has taken it: a hold never lifted leaves
    // the shut-down and the previews queued for ever.
    int lifted = 0;
    SetInteractiveExportTakenHandler([&lifted] { ++lifted; });
    Generations().RegisterGeneration(Job);
    HandleExportFinished(Job, false);
    EXPECT_EQ(lifted, 0);
    Generations().RegisterGeneration(InteractiveRequestor);
    HandleExportFinished(InteractiveRequestor, false);
    EXPECT_EQ(lifted, 1);
    SetInteractiveExportTakenHandler(nullptr);
    Generations().RemoveGeneration(InteractiveRequestor);
}
