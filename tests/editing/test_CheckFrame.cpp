/*
 * Tests the window that shows a check result: its status line, the tab it selects and the wrapped
 * texts of its pages. No check thread runs here; each test fills the result by hand, marks it
 * valid or reports a change through the control, and then has the window refresh itself. Errors
 * (kind 1) appear on tab 2 and warnings (kind 2) on tab 1. The window is destroyed before the
 * control and the result it reads.
 */
#include "../core/DrawTestSupport.h"
#include "CheckFrame.h"
#include "CheckResult.h"
#include "CheckThr.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <vector>

#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

// The check results window under a display (Xvfb): status line, tab
// titles and selection, page texts and wrapping.
namespace
{

const ::testing::Environment* const CheckFrameEnvironment =
    ::testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);

class CheckFrameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The tests compare with English texts, so the language file has to be loaded before a
        // window is built.
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    CheckFrameTest() : control(result) {}

    // The frame was given the control, so it has to go before the members are destroyed. After a
    // test that closed it already, the null pointer makes this call do nothing.
    ~CheckFrameTest() override { Close(); }

    // Top-level windows go through wx's pending deletion, which the idle
    // processing carries out.
    void Close()
    {
        if (frame == nullptr)
            return;
        frame->Destroy();
        frame = nullptr;
        for (int i = 0; i < 3; ++i)
            wxTheApp->ProcessIdle();
    }

    void Open()
    {
        frame = new wxCheckFrame(nullptr, wxS("Check"), wxS("check"), control);
        frame->SetSize(400, 300);
        frame->Show();
        // Lets the pending show and size events run, so that tests read a window that is already
        // laid out.
        wxYield();
    }

    wxString Status() const { return frame->GetStatusBar()->GetStatusText(0); }

    CheckResult result;
    CheckControl control;
    wxCheckFrame* frame = nullptr;
};

TEST_F(CheckFrameTest, StatusLineAndTabFollowTheResult)
{
    Open();
    EXPECT_TRUE(control.windowOpen);
    // A fresh result is not valid yet, which the window shows as a running check.
    EXPECT_EQ(Status(), wxS("Checking..."));

    struct Case
    {
        int errors;
        int warnings;
        const char* status;
        int tab;
    };
    // The tab follows the worst kind present: errors give 2, otherwise warnings give 1, otherwise
    // 0. With 3 errors and 2 warnings that is tab 2. A kind without messages is left out of the
    // status line.
    const Case cases[] = {
        {0, 0, "No problems found", 0},
        {3, 2, "3 errors, 2 warnings", 2},
        {0, 2, "2 warnings", 1},
        {1, 0, "1 errors", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        // Without this the messages of the case before would be counted too: the third case would
        // still hold 3 errors.
        result.Reset();
        // The texts are numbered because the result refuses a second copy of a text within one
        // kind.
        for (int i = 0; i < c.errors; ++i)
            result.AddMessage(1, wxString::Format(wxS("error %d"), i));
        for (int i = 0; i < c.warnings; ++i)
            result.AddMessage(2, wxString::Format(wxS("warning %d"), i));
        // Present in every case but not counted as a problem: the first case still reports none.
        result.AddMessage(4, wxS("Pages: 4"));
        result.SetValid(true);
        // Starts from tab 0, so that a selection of 1 or 2 can only come from the refresh.
        frame->GetNotebook()->SetSelection(0);
        frame->RefreshCheck(true);
        EXPECT_EQ(Status(), wxString::FromUTF8(c.status));
        EXPECT_EQ(frame->GetNotebook()->GetSelection(), c.tab);
    }

    // The periodic refresh keeps the tab the user chose.
    frame->GetNotebook()->SetSelection(1);
    frame->RefreshCheck(false);
    EXPECT_EQ(frame->GetNotebook()->GetSelection(), 1);

    // A change of the document: the window shows the check as running and
    // empties its pages.
    control.NotifyDataChanged();
    frame->RefreshCheck(true);
    EXPECT_EQ(Status(), wxS("Checking..."));
    // Without a valid result there is no worst kind to show, so even a refresh that may select a
    // tab leaves it at 1.
    EXPECT_EQ(frame->GetNotebook()->GetSelection(), 1);
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_TRUE(frame->GetCheckPage(tab)->GetPageText().empty());
}

// The periodic refresh shows a result that the window does not show yet,
// once; meanwhile the tab the user chose stays.
TEST_F(CheckFrameTest, ThePeriodicRefreshShowsEachNewResultOnce)
{
    Open();
    EXPECT_FALSE(frame->RefreshWhenChanged()) << "still checking, as shown";

    result.AddMessage(2, wxS("warning"));
    result.SetValid(true);
    // A newly shown result selects its tab again; the choice of the user holds only until then.
    EXPECT_TRUE(frame->RefreshWhenChanged());
    EXPECT_EQ(Status(), wxS("1 warnings"));
    EXPECT_EQ(frame->GetNotebook()->GetSelection(), 1);

    frame->GetNotebook()->SetSelection(0);
    // This result is on display already, so the call reports no refresh and leaves tab 0 alone.
    EXPECT_FALSE(frame->RefreshWhenChanged());
    EXPECT_EQ(frame->GetNotebook()->GetSelection(), 0);

    // The next check finds an error instead.
    control.NotifyDataChanged();
    // The change to a running check counts as something new to show, just like the result that
    // follows it.
    EXPECT_TRUE(frame->RefreshWhenChanged());
    EXPECT_EQ(Status(), wxS("Checking..."));
    result.Reset();
    result.AddMessage(1, wxS("error"));
    result.SetValid(true);
    EXPECT_TRUE(frame->RefreshWhenChanged());
    EXPECT_EQ(Status(), wxS("1 errors"));
    EXPECT_EQ(frame->GetNotebook()->GetSelection(), 2);
    EXPECT_NE(frame->GetCheckPage(2)->GetPageText().Find(wxS("error")), wxNOT_FOUND);
}

TEST_F(CheckFrameTest, PagesListTheirMessagesWithBullets)
{
    result.AddMessage(1, wxS("Only one"));
    result.AddMessage(2, wxS("First"));
    result.AddMessage(2, wxS("Second"));
    result.SetValid(true);
    // Opened after the result became valid: the window has to show a finished check at once,
    // without a refresh.
    Open();
    const wxString bullet = GetTextForKey(wxS("CHECK/BULLET"));
    EXPECT_EQ(frame->GetCheckPage(2)->GetPageText(), bullet + wxS("Only one"));
    // The line break stands between the messages only, with none after the last.
    EXPECT_EQ(frame->GetCheckPage(1)->GetPageText(),
              bullet + wxS("First\n") + bullet + wxS("Second"));
    EXPECT_TRUE(frame->GetCheckPage(0)->GetPageText().empty());
    EXPECT_EQ(frame->GetNotebook()->GetSelection(), 2);
}

TEST_F(CheckFrameTest, LongTextWrapsAndScrollsVertically)
{
    // Forty different texts, each too long for one line, so the page has to wrap them and still
    // grows higher than the window.
    for (int i = 0; i < 40; ++i)
        result.AddMessage(1, wxString::Format(wxS("Message %d says a good deal more than fits on "
                                                  "one line of a narrow window"),
                                              i));
    result.SetValid(true);
    Open();
    wxCheckPanel* page = frame->GetCheckPage(2);
    const int wide = page->GetTextLabel()->GetSize().x;
    EXPECT_LE(wide, page->GetClientSize().x);
    EXPECT_GT(page->GetVirtualSize().y, page->GetClientSize().y);

    // The notebook hands its pages their size; narrower by 160 pixels:
    page->SetSize(wxSize(page->GetSize().x - 160, page->GetSize().y));
    // Resizing the page alone must wrap the text anew, with no refresh of the check in between.
    const int narrow = page->GetTextLabel()->GetSize().x;
    EXPECT_LT(narrow, wide);
    EXPECT_LE(narrow, page->GetClientSize().x);
    EXPECT_LE(page->GetVirtualSize().x, page->GetClientSize().x) << "no horizontal scrolling";
}

TEST_F(CheckFrameTest, ClosingTheWindowClearsItsFlag)
{
    Open();
    ASSERT_TRUE(control.windowOpen);
    // Carries out the pending deletion too, so the flag is read after the frame is really gone.
    Close();
    EXPECT_FALSE(control.windowOpen);
}

} // namespace
