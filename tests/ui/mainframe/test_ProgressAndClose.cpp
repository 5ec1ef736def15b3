// The main window's side of an engine export's progress and of its close:
// the progress dialog over the window with the other windows disabled and
// the wait dialog out of the way, Cancel turned into the busy state's stop,
// the export's wait texts from another thread, and the offer to save a
// changed job when the window closes.

#include "MainFrameFixture.h"
#include "FakeTiming.h"

#include "BusyLoop.h"
#include "BusyState.h"
#include "CProstredi.h"
#include "ApplicationState.h"
#include "JobFileFormat.h"
#include "DockLists.h"
#include "ExportCommands.h"
#include "KitState.h"
#include "TextTable.h"
#include "wxFrPanel.h"
#include "wxMoment.h"
#include "wxProgrDial.h"
#include "MainTiming.h"
#include "PendingEvt.h"

#include <wx/button.h>
#include <wx/evtloop.h>

#include <string>
#include <thread>
#include <vector>

using namespace frame_test;

namespace
{

class ProgressAndCloseTest : public FrameTest
{
protected:
    void TearDown() override
    {
        SetJobFileDialogs(JobFileDialogs());
        GetBusyState().SetServices(BusyServices());
        FrameTest::TearDown();
    }

    // Presses the dialog's Cancel button as the user clicks it.
    static void PressCancel(wxProgrDial& dialog)
    {
        wxCommandEvent click(wxEVT_BUTTON, dialog.GetCancelButton()->GetId());
        click.SetEventObject(dialog.GetCancelButton());
        dialog.GetCancelButton()->ProcessWindowEvent(click);
    }

    // The save question of the close answered by script, each question
    // recorded with whether it offered Cancel.
    void AnswerSaveQuestion(int answer)
    {
        JobFileDialogs dialogs;
        dialogs.showMessage = [this, answer](int, const wxString& text, const wxString&, long buttons)
        {
            asked.push_back(text);
            offeredCancel.push_back((buttons & wxCANCEL) != 0);
            return answer;
        };
        dialogs.chooseFiles = [](bool, bool, const wxString&, const wxString&, const wxString&, const wxString&,
                                 wxArrayString&) { return false; };
        SetJobFileDialogs(dialogs);
    }

    // The job changed since it was opened.
    void ChangeJob() { frame->GetController()->PushUndo(wxS("changed"), false); }

    std::vector<wxString> asked;
    std::vector<bool> offeredCancel;
};

// The window's one-shot timers run on a clock the test moves.
class DeliveryTimerTest : public ProgressAndCloseTest
{
protected:
    void SetUp() override
    {
        SetMainTimersTiming(&timing);
        ProgressAndCloseTest::SetUp();
    }
    void TearDown() override
    {
        ProgressAndCloseTest::TearDown();
        SetMainTimersTiming(nullptr);
    }
    mainframe_test::FakeTiming timing;
};

TEST_F(ProgressAndCloseTest, TheProgressDialogIsTheOnlyWindowThatTakesInputWhileItIsUp)
{
    OpenFrame();
    // A wait dialog is up when the progress dialog comes.
    auto* wait = new wxMoment(frame, wxS("Preparing"), wxS("Wait"));
    wait->Show();
    wxFrame other(nullptr, wxID_ANY, wxS("another window"));
    other.Show();

    frame->OpenProgressDialog();
    wxProgrDial* dialog = currentProgressDialog.load();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(frame->HasProgressDialog());
    EXPECT_EQ(dialog->GetParent(), frame);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->IsEnabled());
    EXPECT_FALSE(frame->IsEnabled());
    EXPECT_FALSE(other.IsEnabled());
    EXPECT_FALSE(wait->IsShown()) << "the wait dialog steps aside";
    EXPECT_TRUE(frame->GetBusyLoop().IsWaitSuspended());

    // A second request while one is up opens nothing new.
    frame->OpenProgressDialog();
    EXPECT_EQ(currentProgressDialog.load(), dialog);

    // The gauge follows; the answer says carry on until Cancel.
    EXPECT_TRUE(frame->UpdateProgress(375));
    EXPECT_EQ(frame->GetProgressValue(), 375);
    PressCancel(*dialog);
    EXPECT_FALSE(frame->UpdateProgress(400));
    EXPECT_EQ(frame->GetProgressValue(), 400) << "the gauge still moves";

    frame->CloseProgressDialog();
    EXPECT_EQ(currentProgressDialog.load(), nullptr);
    EXPECT_FALSE(frame->HasProgressDialog());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(other.IsEnabled());
    EXPECT_EQ(frame->GetBusyLoop().GetSuspendCount(), 0);
    EXPECT_FALSE(frame->GetBusyLoop().IsWaitSuspended());
    // The wait dialog comes back at its next tick with the default text.
    EXPECT_TRUE(frame->GetBusyLoop().IsReshowPending());
    EXPECT_EQ(wait->GetMessage(), GetTextForKey("MSG/MOMENT"));
    wait->Dismiss();
}

TEST_F(ProgressAndCloseTest, CancelAndTheCloseBoxStopTheInteractiveExportAtTheNextStep)
{
    OpenFrame();
    for (const bool closeBox : {false, true})
    {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        int stops = 0;
        BusyServices services;
        services.isGuiThread = [] { return true; };
        services.stopExport = [&stops] { ++stops; };
        BusyState& busy = GetBusyState();
        busy.SetServices(services);
        ASSERT_TRUE(busy.RequestProgressDialog());
        wxProgrDial* dialog = currentProgressDialog.load();
        ASSERT_NE(dialog, nullptr);

        EXPECT_TRUE(busy.UpdateEngineProgress(500, 1, 0));
        EXPECT_EQ(frame->GetProgressValue(), BusyState::GaugeValue(500));
        EXPECT_EQ(stops, 0);
        if (closeBox)
            EXPECT_FALSE(dialog->Close()) << "the close box leaves the dialog up";
        else
            PressCancel(*dialog);
        EXPECT_EQ(currentProgressDialog.load(), dialog);
        EXPECT_FALSE(busy.UpdateEngineProgress(600, 2, 0));
        EXPECT_EQ(stops, 1);

        busy.CloseProgressDialog();
        EXPECT_FALSE(busy.IsProgressShown());
        EXPECT_EQ(currentProgressDialog.load(), nullptr);
        EXPECT_TRUE(frame->IsEnabled());
    }
}

TEST_F(ProgressAndCloseTest, TheEndOfABusyLoopDisablesTheWindowsAgainWhileTheDialogIsUp)
{
    OpenFrame();
    // The dialog opens inside the loop, as an export's does while the
    // window waits for its worker.
    wxTheApp->CallAfter(
        [this]
        {
            GetBusyState().RequestProgressDialog();
            frame->ExitBusyLoop();
        });
    frame->RunBusyLoop(wxString());
    ASSERT_NE(currentProgressDialog.load(), nullptr);
    EXPECT_FALSE(frame->IsEnabled()) << "the loop gave the windows back, the dialog took them again";
    EXPECT_TRUE(currentProgressDialog.load()->IsEnabled());
    GetBusyState().CloseProgressDialog();
    EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(ProgressAndCloseTest, AnExportsWaitTextsComeFromItsThreadAndGoWithTheWindow)
{
    OpenFrame();
    const ExportQueueServices installed = GetExportQueueServices();
    ASSERT_NE(installed.setWaitMessage, nullptr);
    bool posted = false;
    std::thread worker([&] { posted = installed.setWaitMessage(wxS("MSG/GENERINPROGRESS")); });
    worker.join();
    EXPECT_TRUE(posted);
    // Nothing is shown from the worker's thread: the text comes with the
    // window's events.
    EXPECT_TRUE(frame->GetBusyLoop().GetBusyMessage().empty());
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(frame->GetBusyLoop().GetBusyMessage(), GetTextForKey("MSG/GENERINPROGRESS"));

    // An open wait dialog shows the next text at once.
    auto* wait = new wxMoment(frame, frame->GetBusyLoop().GetBusyMessage(), wxS("Wait"));
    EXPECT_TRUE(installed.setWaitMessage(wxS("MSG/PREPAREFOREXPORT")));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(wait->GetMessage(), GetTextForKey("MSG/PREPAREFOREXPORT"));
    wait->Dismiss();

    CloseFrame();
    EXPECT_EQ(GetExportQueueServices().setWaitMessage, nullptr);
}

// The close of a changed job by the answer to the save question.
TEST_F(ProgressAndCloseTest, TheCloseOffersToSaveAChangedJobAndCancelKeepsTheWindow)
{
    const struct
    {
        const char* name;
        bool force;
        int answer;
        bool closes;
        bool cancelOffered;
    } cases[] = {
        {"Cancel keeps the window", false, wxID_CANCEL, false, true},
        {"No closes without saving", false, wxID_NO, true, true},
        // A close that cannot be refused offers no Cancel.
        {"a forced close", true, wxID_NO, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OpenFrame();
        frame->ShowPalette(3108, true, 7, true, wxPoint(-1, -1), false);
        auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(3608));
        ASSERT_NE(palette, nullptr);
        ASSERT_TRUE(palette->IsShown());
        ChangeJob();
        const int steps = frame->GetController()->GetUndoCount();
        asked.clear();
        offeredCancel.clear();
        AnswerSaveQuestion(c.answer);

        wxWeakRef<wxFrame> alive(frame);
        EXPECT_EQ(frame->wxFrame::Close(c.force), c.closes);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].StartsWith(GetTextForKey("MSG/SAVE").BeforeFirst('%')));
        EXPECT_EQ(offeredCancel[0], c.cancelOffered);
        if (!c.closes)
        {
            EXPECT_FALSE(host::MainWindowClosing.load());
            EXPECT_TRUE(palette->IsShown());
            EXPECT_EQ(frame->GetController()->GetUndoCount(), steps);
            // A later close asks again.
            AnswerSaveQuestion(wxID_NO);
            EXPECT_TRUE(frame->wxFrame::Close());
        }
        else
            EXPECT_FALSE(palette->IsShown()) << "the palettes go before the window";
        EXPECT_TRUE(host::MainWindowClosing.load());
        frame = nullptr;
        canvas = nullptr;
        navigator = FakeNavigator();
        ASSERT_TRUE(YieldUntil(
            [&]
            {
                wxTheApp->ProcessIdle();
                return !alive;
            }));
    }
}

TEST_F(ProgressAndCloseTest, AnUnchangedJobClosesWithoutAQuestionAndABusyWindowRefusesTheClose)
{
    OpenFrame();
    AnswerSaveQuestion(wxID_CANCEL);
    // The close box while the window waits in its busy loop: refused, and
    // nobody is asked.
    bool refused = false;
    wxTheApp->CallAfter(
        [&]
        {
            ChangeJob();
            refused = !frame->wxFrame::Close();
            frame->ExitBusyLoop();
        });
    frame->RunBusyLoop(wxString());
    EXPECT_TRUE(refused);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(host::MainWindowClosing.load());

    // Saved (as the open does): no question.
    frame->GetController()->PushUndo(wxS("saved"), true);
    wxWeakRef<wxFrame> alive(frame);
    EXPECT_TRUE(frame->wxFrame::Close());
    EXPECT_TRUE(asked.empty());
    frame = nullptr;
    canvas = nullptr;
    navigator = FakeNavigator();
    ASSERT_TRUE(YieldUntil(
        [&]
        {
            wxTheApp->ProcessIdle();
            return !alive;
        }));
}

} // namespace

// An event held for the window (the start message, a job handed over while
// it was busy) is delivered by the window's delivery timer, also while
// another program's window is the active one: the idle time delivers only
// while the application is active.
TEST_F(DeliveryTimerTest, TheDeliveryTimerDeliversAHeldEventWhileTheApplicationIsNotActive)
{
    struct Posted
    {
        int id;
        int heldId;
        int value;
    };
    std::vector<Posted> posted;
    BusyServices services;
    services.isApplicationActive = [] { return false; };
    services.postThreadEvent = [&posted](int id, int heldId, int value, const wxString&)
    { posted.push_back({id, heldId, value}); };
    GetBusyState().SetServices(services);
    OpenFrame();
    posted.clear();

    BusyState& busy = GetBusyState();
    busy.PostToMainWindow(Eventy(2272, wxString(), 7, false, false, false));
    busy.ScheduleEventDelivery();
    EXPECT_TRUE(timing.IsRunning(MainTimerId::EventDelivery));
    EXPECT_TRUE(posted.empty()) << "delivered before the timer fired";
    timing.Advance(50);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, BusyState::DeliverEventId);
    EXPECT_EQ(posted[0].heldId, 2272);
    EXPECT_EQ(posted[0].value, 7);
    // Delivered once: nothing is left for a later tick.
    timing.Advance(1000);
    EXPECT_EQ(posted.size(), 1u);
}
