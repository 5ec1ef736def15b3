// What the palettes ask of the controller: the show-advanced option, its
// say on tracked controls, whether variable marks show, and the redraw a
// check window waits for after a dock animation.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"

#include "JobAccess.h"

#include <gtest/gtest.h>

#include <wx/window.h>

namespace
{

// The flag sets what the controller is told, and the list keeps the argument of each redraw. A
// test can then check how many redraws came and whether the palettes were asked for too.
class CheckingWindow : public RecordingMainWindow
{
public:
    bool CheckWindowWantsRedraw() const override { return wantsRedraw; }
    void RedrawCanvas(bool allPalettes) override { redraws.push_back(allPalettes); }
    bool wantsRedraw = false;
    std::vector<bool> redraws;
};

class PaletteQuestionsTest : public ::testing::Test
{
protected:
    PaletteQuestionsTest() : controller(&window, UnitMillimetre, UnitPoint) {}

    Krizky& Marks() { return controller.GetCurrentMontaz()->GetKrizky(); }

    void AddMark(int kind, bool variable, bool onBackground)
    {
        CustomMark mark(kind);
        mark.id = ++lastId;
        // The variable argument counts for text marks alone; for another kind it is ignored.
        if (kind == CustomMark::KindText)
        {
            mark.hasVariables = variable;
        }
        mark.onBackground = onBackground;
        Marks().GetCustomMarks().AddLoadedMark(mark);
    }

    // Must stay declared before controller, whose constructor takes its address. Members are
    // destroyed in reverse order, so the window outlives the controller.
    CheckingWindow window;
    CProstredi controller;
    int lastId = 0;
};

TEST_F(PaletteQuestionsTest, ShowAdvancedRecomputesEveryLayoutOnlyWhenItChanges)
{
    Montaz& first = *controller.GetCurrentMontaz();
    const int steps = controller.GetUndoCount();
    // Set by hand, so that a later false can only mean the option change cleared it.
    first.layoutvalid = true;
    controller.SetShowAdvancedLayout(false);
    EXPECT_TRUE(first.layoutvalid) << "no change, nothing to recompute";
    EXPECT_FALSE(controller.IsShowAdvancedLayout());

    controller.SetShowAdvancedLayout(true);
    EXPECT_TRUE(controller.IsShowAdvancedLayout());
    EXPECT_FALSE(first.layoutvalid);
    EXPECT_EQ(controller.GetUndoCount(), steps) << "the option alone is no undo step";
}

TEST_F(PaletteQuestionsTest, MarkKindBoxesFollowTheHiddenControlsAndOthersAreNotDecided)
{
    controller.GetSettings()->SetControlShown(3825, false);
    // The ids 3820 and 3833 are decided while their neighbours 3819 and 3834 are not, which pins
    // both ends of the range. 7410 lies apart and is decided as hidden.
    const struct
    {
        int id;
        bool decided;
        bool visible;
    } cases[] = {
        {3819, false, false}, {3820, true, true}, {3825, true, false},
        {3833, true, true},   {3834, false, false}, {7410, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        wxWindow control(window.frame, c.id);
        // Starts as false in each pass, so the true from 3820 cannot leak into a later case.
        bool visible = false;
        EXPECT_EQ(controller.DecidePanelItem(&control, 0, &visible), c.decided);
        EXPECT_EQ(visible, c.visible) << "undecided leaves the answer as it was";
    }
    // Undoes the hiding above. The loop uses only EXPECT checks, which do not return early, so
    // this line is reached even after a mismatch.
    controller.GetSettings()->SetControlShown(3825, true);
}

TEST_F(PaletteQuestionsTest, VariableMarksCountWhenShownAndOffTheBackground)
{
    // Both switches go on first, so each false below comes from the marks themselves. The marks
    // add up: at the true answer the list holds three, and one of them qualifies.
    Marks().markson = true;
    Marks().custmarkson = true;
    EXPECT_FALSE(controller.HasVariableMarks());
    AddMark(CustomMark::KindText, false, false);
    EXPECT_FALSE(controller.HasVariableMarks()) << "a fixed text";
    AddMark(CustomMark::KindText, true, true);
    EXPECT_FALSE(controller.HasVariableMarks()) << "only on the background";
    AddMark(CustomMark::KindText, true, false);
    EXPECT_TRUE(controller.HasVariableMarks());
    Marks().custmarkson = false;
    EXPECT_FALSE(controller.HasVariableMarks()) << "custom marks hidden";
}

TEST_F(PaletteQuestionsTest, ADockAnimationRedrawsTheCanvasOnlyForAWaitingCheckWindow)
{
    controller.RedrawAfterDockAnimation();
    EXPECT_TRUE(window.redraws.empty());
    window.wantsRedraw = true;
    controller.RedrawAfterDockAnimation();
    // Comparing the whole vector checks two things: exactly one redraw happened, and its argument
    // was false.
    EXPECT_EQ(window.redraws, std::vector<bool>{false}) << "the canvas alone, not the palettes";

    // Without a main window there is nobody to ask, so the call must get by with null. Such a
    // controller does not count as starting up, unlike the fixture's.
    CProstredi headless(nullptr, UnitMillimetre, UnitPoint);
    headless.RedrawAfterDockAnimation();
    EXPECT_FALSE(headless.IsStartingUp());
}

TEST_F(PaletteQuestionsTest, StartingUpLastsUntilTheMainWindowIsReady)
{
    EXPECT_TRUE(controller.IsStartingUp());
    controller.SetMainWindowReady(true);
    EXPECT_FALSE(controller.IsStartingUp());
}

} // namespace
