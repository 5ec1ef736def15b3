// The bleed limit dialog through command 3773 and the modal runner: Escape
// and the close box change nothing, OK writes the limit and the distance
// into the job with the undo step "UNDO/LIMITBLEED", switching the command
// off pushes it too, and the dialog opened at the pointer stays on the
// display.

#include "../mainframe/MainFrameFixture.h"

#include "CSkupMont.h"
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

TEST_F(BleedLimitTest, TheDialogAtThePointerStaysOnTheDisplay)
{
    wxPredvMont dialog(frame, &Controller(), true, 5.0);
    const wxRect area = GetNearestDisplayArea(wxPoint(0, 0));
    const wxPoint points[] = {area.GetTopLeft(), area.GetTopRight(), area.GetBottomLeft(), area.GetBottomRight(),
                              wxPoint(area.x + area.width / 2, area.y + area.height / 2)};
    for (const wxPoint& point : points)
    {
        dialog.PlaceAt(point);
        const wxRect placed(dialog.GetPosition(), dialog.GetSize());
        EXPECT_TRUE(area.Contains(placed)) << point.x << "," << point.y;
    }
}

} // namespace
