// Dialogs that worker threads have the GUI thread show while it waits in
// the busy loop, and the close's wait for threads that may wait for such a
// dialog. Real threads; every wait is on a condition, never on time.

#include "../kit/KitTestApp.h"
#include "../kit/WorkerRequestStandIn.h"
#include "FakeTiming.h"

#include "BusyLoop.h"
#include "DialogHandOver.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "TextTable.h"
#include "wxVFileDialog.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>

using mainframe_test::FakeTiming;

namespace
{
constexpr int Ok = 5100;
constexpr int Cancel = 5101;

TEST(WorkerDialogInBusyLoopTest, FileDialogRunsWithTheWaitDialogAside)
{
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    FakeTiming timing;
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("main"));
    frame->Show();
    auto busy = std::make_unique<BusyLoop>(frame, timing, BusyLoopHooks());
    kit_test::WorkerRequestStandIn standIn([&](wxThreadEvent& event) { busy->ShowWorkerRequest(event); });

    bool waitVisibleDuringDialog = true;
    bool onGuiThread = false;
    ModalRunner runner;
    runner.runFileDialog = [&](FileDialogRun& run)
    {
        onGuiThread = IsOnGuiThread();
        wxMoment* wait = busy->FindWaitDialog();
        waitVisibleDuringDialog = wait && wait->IsShown();
        run.path = wxS("chosen.pdf");
        run.filename = wxS("chosen.pdf");
        run.paths.Add(run.path);
        return Ok;
    };
    SetModalRunner(runner);

    int answer = 0;
    wxString path;
    bool hiddenBeforeTick = false;
    bool shownAfterTick = false;
    std::thread worker;
    wxTheApp->CallAfter(
        [&]
        {
            timing.Advance(250);
            ASSERT_NE(nullptr, busy->FindWaitDialog());
            worker = std::thread(
                [&]
                {
                    wxVFileDialog request(nullptr, wxS("Open"), wxString(), wxString(), wxS("*.pdf"), 0);
                    answer = request.ShowModal();
                    path = request.GetPath();
                    // The worker goes on a while, then ends; its end comes as
                    // an event after the dialog's handler has returned.
                    wxTheApp->CallAfter(
                        [&]
                        {
                            hiddenBeforeTick = !busy->FindWaitDialog()->IsShown();
                            timing.Advance(200);
                            shownAfterTick = busy->FindWaitDialog()->IsShown();
                            busy->ExitBusyLoop();
                        });
                });
        });
    busy->RunBusyLoop(wxString());
    worker.join();

    EXPECT_EQ(Ok, answer);
    EXPECT_EQ(wxS("chosen.pdf"), path);
    EXPECT_TRUE(onGuiThread);
    EXPECT_FALSE(waitVisibleDuringDialog);
    EXPECT_EQ(0, busy->GetSuspendCount());
    // Back at the next tick of the wait timer.
    EXPECT_TRUE(hiddenBeforeTick);
    EXPECT_TRUE(shownAfterTick);
    busy->EndBusy(true);
    busy.reset();
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

// A worker that asks the GUI thread for file dialogs, one after the other,
// while nobody on the GUI thread handles its events: as during a close.
class StuckWorker
{
public:
    explicit StuckWorker(int requests)
    {
        thread = std::thread(
            [this, requests]
            {
                for (int i = 0; i < requests; ++i)
                {
                    wxVFileDialog request(nullptr, wxS("Save"), wxString(), wxS("out.pdf"), wxS("*.pdf"), 0);
                    answers.push_back(request.ShowModal());
                }
                std::lock_guard<std::mutex> guard(lock);
                done = true;
                ended.notify_all();
            });
    }
    ~StuckWorker()
    {
        if (thread.joinable())
        {
            ReleaseWorkerRequests();
            thread.join();
        }
    }
    bool WaitFor(std::chrono::milliseconds time)
    {
        std::unique_lock<std::mutex> guard(lock);
        return ended.wait_for(guard, time, [this] { return done; });
    }
    void Join() { thread.join(); }

    std::vector<int> answers;

private:
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;
};

TEST(CloseWaitTest, PendingWorkerDialogsAreAnsweredWhileTheCloseWaits)
{
    SetGuiThreadId(std::this_thread::get_id());
    std::atomic<int> posted{0};
    // The events are taken but never handled: the GUI thread is busy closing.
    SetWorkerRequestPoster(
        [&posted](const wxThreadEvent&)
        {
            ++posted;
            return true;
        });
    {
        StuckWorker worker(3);
        EXPECT_TRUE(WaitAnsweringWorkerDialogs([&](std::chrono::milliseconds t) { return worker.WaitFor(t); },
                                               std::chrono::seconds(30)));
        worker.Join();
        EXPECT_EQ((std::vector<int>{Cancel, Cancel, Cancel}), worker.answers) << "each request keeps its preset answer";
        EXPECT_EQ(3, posted.load());
    }
    SetWorkerRequestPoster(nullptr);
}

TEST(CloseWaitTest, AThreadThatDoesNotEndIsReportedAfterTheBound)
{
    int slices = 0;
    EXPECT_FALSE(WaitAnsweringWorkerDialogs(
        [&slices](std::chrono::milliseconds)
        {
            ++slices;
            return false;
        },
        std::chrono::milliseconds(100), std::chrono::milliseconds(20)));
    EXPECT_EQ(6, slices) << "slices until the bound, then one report";
}

} // namespace
