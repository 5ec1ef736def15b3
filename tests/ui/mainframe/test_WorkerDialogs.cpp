// A dialog that a worker thread has the GUI thread show while it waits in
// the busy loop: a real worker thread; every wait is on an event or a
// condition, never on time.

#include "KitTestApp.h"
#include "../kit/WorkerRequestStandIn.h"
#include "FakeTiming.h"

#include "BusyLoop.h"
#include "DialogHandOver.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "TextTable.h"
#include "wxVFileDialog.h"

#include <gtest/gtest.h>

#include <thread>

#include <wx/app.h>
#include <wx/frame.h>

using mainframe_test::FakeTiming;

namespace
{
constexpr int Ok = 5100;

TEST(WorkerDialogInBusyLoopTest, FileDialogRunsWithTheWaitDialogAside)
{
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    FakeTiming timing;
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("main"));
    frame->Show();
    auto busy = std::make_unique<BusyLoop>(frame, timing, BusyLoopHooks());
    kit_test::WorkerRequestStandIn standIn([&](wxThreadEvent& event)
                                           { busy->ShowWorkerRequest(event); });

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
                    wxVFileDialog request(nullptr, wxS("Open"), wxString(), wxString(),
                                          wxS("*.pdf"), 0);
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

} // namespace
