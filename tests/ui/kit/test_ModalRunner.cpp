#include "AssertionCounter.h"
#include "KitTestApp.h"
#include "ModalRunner.h"

#include <wx/dialog.h>
#include <wx/frame.h>

// Running a dialog over a window leaves that window's handler table as it
// was: the toolkit asserts when an unbound handler's hole is swept by a
// nested dispatch on the same window, and its assertion dialog would stop
// the interface thread.

namespace
{

class ModalRunnerTest : public ::testing::Test
{
protected:
    void TearDown() override { SetModalRunner(ModalRunner()); }
};

TEST_F(ModalRunnerTest, DialogsRunOverAWindowLeaveNoHoleForANestedDispatchToSweep)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    // As the main window's idle work does: a handler that sends the window
    // another event while the outer dispatch still walks the table.
    int nested = 0;
    frame->Bind(wxEVT_IDLE,
                [frame, &nested](wxIdleEvent& event)
                {
                    ++nested;
                    wxCommandEvent inner(wxEVT_BUTTON, 5);
                    frame->ProcessWindowEvent(inner);
                    event.Skip();
                });
    int runs = 0;
    ModalRunner runner;
    runner.runDialog = [&runs](wxDialog& dialog)
    {
        ++runs;
        return dialog.GetAffirmativeId();
    };
    SetModalRunner(runner);
    for (int i = 0; i < 3; ++i)
    {
        wxDialog dialog(frame, wxID_ANY, "tool");
        bool brokenOff = true;
        EXPECT_EQ(RunModalDialog(dialog, &brokenOff), wxID_OK);
        EXPECT_FALSE(brokenOff);
    }
    EXPECT_EQ(runs, 3);

    AssertionCounter assertions;
    wxIdleEvent idle;
    frame->ProcessWindowEvent(idle);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(assertions.Seen(), 0);
    delete frame;
}

TEST_F(ModalRunnerTest, AParentDeletedDuringARunBreaksItOffEveryTimeAWindowIsWatchedAnew)
{
    // Each round a new parent, which may take the address of the last one:
    // a watch left over from a window that has gone must not hide the new
    // window's end.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
        // A dialog run before over the same window ended normally.
        {
            wxDialog earlier(frame, wxID_ANY, "earlier");
            ModalRunner plain;
            plain.runDialog = [](wxDialog& dialog) { return dialog.GetAffirmativeId(); };
            SetModalRunner(plain);
            EXPECT_EQ(RunModalDialog(earlier), wxID_OK);
        }
        auto* dialog = new wxDialog(frame, wxID_ANY, "tool");
        ModalRunner runner;
        runner.runDialog = [frame](wxDialog& run)
        {
            delete frame;
            return run.GetAffirmativeId();
        };
        SetModalRunner(runner);
        bool brokenOff = false;
        EXPECT_EQ(RunModalDialog(*dialog, &brokenOff), wxID_CANCEL);
        EXPECT_TRUE(brokenOff);
        // The parent let go of the dialog, which is still ours to delete.
        EXPECT_EQ(dialog->GetParent(), nullptr);
        delete dialog;
    }
}

} // namespace
