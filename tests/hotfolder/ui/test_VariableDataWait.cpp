// The palette's wait for the variable-data evaluation ends on the
// evaluation's event and also when its thread ends without one.

#include "FolderChecks.h"
#include "KitTestApp.h"
#include "VariableDataWait.h"

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/frame.h>

namespace
{

class VariableDataWaitTest : public ::testing::Test
{
protected:
    std::recursive_mutex m_lock;
    HotFolderList m_folders; // nothing to load: the thread ends at once
    VariableDataWait m_wait;
};

// The event from the thread ends the wait even while the wait does not
// look at the thread; every window is disabled until then.
TEST_F(VariableDataWaitTest, EndsOnTheEvent)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main");
    frame->Show(); // the disabler leaves hidden windows alone
    wxEvtHandler application;
    bool enabledDuringWait = true;
    int value = -1;
    application.Bind(wxEVT_THREAD, [&](wxThreadEvent& event) {
        enabledDuringWait = frame->IsEnabled();
        value = event.GetInt();
        m_wait.End();
    });
    HotUpdateThr::Hooks hooks;
    hooks.post = [&application](int id, int result) {
        wxThreadEvent* event = new wxThreadEvent(wxEVT_THREAD, id);
        event->SetInt(result);
        wxQueueEvent(&application, event);
    };
    HotUpdateThr thread(m_folders, m_lock, wxString(), hooks);
    m_wait.Run([] { return false; });
    thread.Join();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(enabledDuringWait);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(m_wait.IsRunning());
    frame->Destroy();
}

// A thread that ends without posting wakes the wait, which then ends.
TEST_F(VariableDataWaitTest, EndsWhenTheThreadEndsWithoutItsEvent)
{
    HotUpdateThr::Hooks hooks;
    hooks.ended = [] { VariableDataWait::WakeUp(); };
    HotUpdateThr thread(m_folders, m_lock, wxString(), hooks);
    m_wait.Run([&thread] { return thread.HasEnded(); });
    EXPECT_TRUE(thread.HasEnded());
    thread.Join();
}

} // namespace
