// The bleed limit dialog through command 3773 and the modal runner: Escape
// and the close box change nothing, OK writes the limit and the distance
// into the job with the undo step "UNDO/LIMITBLEED", switching the command
// off pushes it too, and the dialog opened at the pointer stays on the
// display.

#include "../mainframe/MainFrameFixture.h"

#include "CSkupMont.h"
#include "DisplayCache.h"
#include "LayoutPanelCalls.h"
#include "ModalRunner.h"
#include "PanelPlacement.h"
#include "SheetPanelUpdates.h"
#include "ControlWrappers.h"
#include "SpinText.h"
#include "wxPredvMont.h"

#include <wx/checkbox.h>

namespace
{

class BleedLimitTest : public frame_test::FrameTest
{
protected:
    void SetUp() override
    {
        // The dialog lies above the window, which reaches it as the
        // plug-in's assembly hands it over.
        InstallLayoutPanelCalls();
        FrameTest::SetUp();
        OpenFrame();
        job = Controller().GetJob();
        job->limitbleed = true;
        job->SetBleedLimit(5.0);
    }
    void TearDown() override
    {
        SetDisplaySource(nullptr);
        SetModalRunner(ModalRunner());
        FrameTest::TearDown();
        SetLayoutPanelCalls(LayoutPanelCalls());
    }
    CProstredi& Controller() { return *frame->GetController(); }

    // The dialog is answered by what the test does to it; its end code is
    // whatever the dialog itself set.
    void Answer(std::function<void(wxPredvMont&)> act)
    {
        ModalRunner runner;
        runner.runDialog = [this, act](wxDialog& dialog) {
            auto* limit = dynamic_cast<wxPredvMont*>(&dialog);
            if (!limit)
                return int(wxID_CANCEL);
            ++shown;
            shownLimit = limit->IsLimitChecked();
            shownDistance = limit->GetDistance();
            dialog.SetReturnCode(0);
            act(*limit);
            lastCode = dialog.GetReturnCode();
            return lastCode;
        };
        SetModalRunner(runner);
    }

    void Command(int id, int checked)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(checked);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    wxString LastUndoText()
    {
        wxString text;
        Controller().GetUndoActionText(text);
        return text;
    }

    static void PressOk(wxPredvMont& dialog)
    {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.ProcessWindowEvent(ok);
    }

    CSkupMont* job = nullptr;
    int shown = 0;
    int lastCode = 0;
    bool shownLimit = false;
    double shownDistance = 0.0;
};

TEST_F(BleedLimitTest, EscapeAndTheCloseBoxChangeNothing)
{
    const std::pair<const char*, std::function<void(wxPredvMont&)>> ways[] = {
        {"escape",
         [](wxPredvMont& dialog) {
             dialog.GetDistanceField()->SetValue(2.0, true);
             wxKeyEvent escape(wxEVT_CHAR_HOOK);
             escape.m_keyCode = WXK_ESCAPE;
             dialog.ProcessWindowEvent(escape);
         }},
        {"close box",
         [](wxPredvMont& dialog) {
             dialog.GetLimitBox()->SetValue(false);
             wxCloseEvent close(wxEVT_CLOSE_WINDOW);
             dialog.ProcessWindowEvent(close);
         }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.first);
        const int undoBefore = Controller().GetUndoCount();
        Answer(way.second);
        Command(3773, 1);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(lastCode, wxID_CANCEL) << "the dialog ends itself with 5101";
        shown = 0;
        EXPECT_TRUE(job->limitbleed);
        EXPECT_DOUBLE_EQ(job->bleedlimit, 5.0);
        EXPECT_EQ(Controller().GetUndoCount(), undoBefore);
    }
}

TEST_F(BleedLimitTest, OkWritesTheJobWithOneUndoStep)
{
    const struct
    {
        bool check;
        double distance;
        bool limit;
        double stored;
    } cases[] = {
        // The distance is taken only with the limit on.
        {true, 3.0, true, 3.0},
        {false, 1.0, false, 3.0},
    };
    for (const auto& c : cases)
    {
        const int undoBefore = Controller().GetUndoCount();
        Answer([&c](wxPredvMont& dialog) {
            dialog.GetLimitBox()->SetValue(c.check);
            dialog.GetDistanceField()->SetValue(c.distance, true);
            PressOk(dialog);
        });
        Command(3773, 1);
        EXPECT_TRUE(shownLimit) << "the dialog opens with the limit on";
        EXPECT_EQ(job->limitbleed, c.limit);
        EXPECT_DOUBLE_EQ(job->bleedlimit, c.stored);
        EXPECT_EQ(Controller().GetUndoCount(), undoBefore + 1);
        EXPECT_EQ(LastUndoText(), GetTextForKey("UNDO/LIMITBLEED"));
    }
    EXPECT_DOUBLE_EQ(shownDistance, 3.0) << "the dialog shows the job's distance";
}

TEST_F(BleedLimitTest, ANegativeDistanceTypedIsNeverStored)
{
    // The field brings a typed value below its bound up to 0.
    Answer([](wxPredvMont& dialog) {
        SpinText* field = dialog.GetDistanceField();
        field->GetTextCtrl()->ChangeValue(wxS("-2"));
        field->Commit();
        PressOk(dialog);
    });
    Command(3773, 1);
    EXPECT_TRUE(job->limitbleed);
    EXPECT_DOUBLE_EQ(job->bleedlimit, 0.0);
}

TEST_F(BleedLimitTest, SwitchingTheCommandOffOpensNoDialog)
{
    Answer([](wxPredvMont& dialog) { PressOk(dialog); });
    const int undoBefore = Controller().GetUndoCount();
    Command(3773, 0);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(job->limitbleed);
    EXPECT_EQ(Controller().GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(LastUndoText(), GetTextForKey("UNDO/LIMITBLEED"));
}

// The dialog opened at the pointer is placed by the display cache's work
// areas, here a fake display whose work area does not start at the origin
// (panels on its left and top): centred on the pointer where it fits, else
// pushed into the work area, one pixel short of its right and bottom edges.
TEST_F(BleedLimitTest, TheDialogAtThePointerStaysInTheWorkArea)
{
    const wxRect work(200, 100, 1000, 700);
    SetDisplaySource([work] { return std::vector<DisplayArea>{{work, wxRect(0, 0, 1280, 900), true}}; });
    wxPredvMont dialog(frame, &Controller(), true, 5.0);
    const int w = dialog.GetSize().x;
    const int h = dialog.GetSize().y;
    ASSERT_LT(w, 600);
    ASSERT_LT(h, 400);
    struct Case
    {
        const char* what;
        wxPoint pointer;
        wxPoint placed;
    };
    const Case cases[] = {
        {"centred where it fits", {700, 450}, {700 - w / 2, 450 - h / 2}},
        {"the work area's top left corner", {200, 100}, {200, 100}},
        {"over the panel on the left", {50, 450}, {200, 450 - h / 2}},
        {"the work area's bottom right corner", {1200, 800}, {1200 - w - 1, 800 - h - 1}},
        {"off every display", {-500, -500}, {200, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dialog.PlaceAt(c.pointer);
        EXPECT_EQ(dialog.GetPosition(), c.placed);
    }
}

} // namespace
