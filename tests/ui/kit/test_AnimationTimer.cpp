// The animation timer's step count and progress, the delay timer's start,
// and the drop indicator's visibility. Timers are started but never left to
// tick: the tests read their state, not their events.

#include "KitTestApp.h"

#include "Casovac.h"
#include "TFrame.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace
{

class AnimationTimerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        timer.Stop();
        animationTime = 0;
    }

    wxEvtHandler owner;
    Casovac timer{&owner, AnimationTimerId};
};

struct StepCase
{
    int previousSteps;
    int measuredTime;
    bool animate;
    int expectedSteps;
};

TEST_F(AnimationTimerTest, StepCountFollowsTheLastAnimationsAverage)
{
    const StepCase cases[] = {
        {5, 400, true, 6},  // 80 ms a step is not slow yet
        {5, 405, true, 3},  // 81 ms a step is
        {0, 81, true, 3},   // after 0 steps the time counts as one step's
        {0, 80, true, 6},
        {6, 0, true, 6},    // nothing measured
        {5, 405, false, 0}, // animation off: no steps whatever was measured
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "previous " << c.previousSteps << ", time " << c.measuredTime
                                        << ", animate " << c.animate);
        timer.Stop();
        timer.totalSteps = c.previousSteps;
        timer.currentStep = 1;
        timer.stepsLeft = 1;
        animationTime = c.measuredTime;

        ASSERT_TRUE(timer.StartAnimation(c.animate));
        EXPECT_EQ(timer.stepsLeft, c.expectedSteps);
        EXPECT_EQ(timer.totalSteps, c.expectedSteps);
        EXPECT_EQ(timer.currentStep, c.expectedSteps);
        EXPECT_EQ(animationTime, 0);
        // The timer runs also for an animation of no steps, so that its
        // first tick puts everything at its target.
        EXPECT_TRUE(timer.IsRunning());
        EXPECT_EQ(timer.GetInterval(), AnimationPeriodMs);
        EXPECT_FALSE(timer.IsOneShot());
    }
}

TEST_F(AnimationTimerTest, AnimationOffLeavesNothingToGo)
{
    animationTime = 300;
    ASSERT_TRUE(timer.StartAnimation(false));
    for (int d : {-100, -1, 1, 7, 100000})
        EXPECT_EQ(timer.Progress(d), 0) << d;
}

struct ProgressCase
{
    bool running;
    int totalSteps;
    int currentStep;
    int distance;
    int expected;
};

TEST_F(AnimationTimerTest, ProgressIsThePartStillToGo)
{
    const ProgressCase cases[] = {
        {true, 6, 3, 7, 3},     {true, 6, 3, -7, -3},  // truncated towards zero both ways
        {true, 6, 6, 40, 40},   {true, 6, 1, -40, -6}, // from the whole way down to the last step
        {true, 3, 2, 10, 6},    {true, 3, 2, -10, -6}, {true, 3, 0, 10, 0},
        {false, 6, 3, 7, 0},    {false, 6, 3, -7, 0},  // a stopped timer has arrived
        {false, 3, 2, 10, 0},   {false, 3, 2, -10, 0}, {true, 0, 3, 10, 0}, // no steps in total
    };
    for (const ProgressCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "running " << c.running << ", " << c.currentStep << "/" << c.totalSteps
                                        << ", distance " << c.distance);
        if (c.running)
            ASSERT_TRUE(timer.StartAnimation(true));
        else
            timer.Stop();
        timer.totalSteps = c.totalSteps;
        timer.currentStep = c.currentStep;
        EXPECT_EQ(timer.Progress(c.distance), c.expected);
    }
}

TEST(DelayTimerTest, StartsRepeatingEveryFiftyMilliseconds)
{
    wxEvtHandler owner;
    zpozdeni delay(&owner, 7);
    ASSERT_TRUE(delay.Start());
    EXPECT_TRUE(delay.IsRunning());
    EXPECT_EQ(delay.GetInterval(), 50);
    EXPECT_FALSE(delay.IsOneShot());
    // Its owners still start it with a period of their own.
    ASSERT_TRUE(delay.Start(200, wxTIMER_ONE_SHOT));
    EXPECT_EQ(delay.GetInterval(), 200);
    EXPECT_TRUE(delay.IsOneShot());
    delay.Stop();
}

class DropIndicatorTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (indicator)
            indicator->Destroy();
        if (parent)
            parent->Destroy();
        wxTheApp->ProcessIdle();
    }

    wxFrame* parent = nullptr;
    TFrame* indicator = nullptr;
};

TEST_F(DropIndicatorTest, IsCreatedInvisibleAndShowsOnlyAboveAlphaZero)
{
    parent = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(50, 50), wxSize(300, 200));
    parent->Show();
    indicator = new TFrame(parent);
    EXPECT_EQ(indicator->alpha, 0);
    EXPECT_FALSE(indicator->IsShown());
    EXPECT_FALSE(indicator->ownSlot);
    EXPECT_FALSE(indicator->offFlag);
    EXPECT_FALSE(indicator->fullRow);
    EXPECT_EQ(indicator->rowSize, wxSize(0, 0));
    EXPECT_EQ(indicator->columnSize, wxSize(0, 0));
    EXPECT_EQ(indicator->parentWindow, parent);
    EXPECT_EQ(indicator->GetBackgroundColour(), wxColour(200, 200, 255));
    const long style = indicator->GetWindowStyleFlag();
    EXPECT_TRUE(style & wxFRAME_TOOL_WINDOW);
    EXPECT_TRUE(style & wxFRAME_FLOAT_ON_PARENT);

    // Without a compositing manager (the test's X server has none) the
    // alpha cannot show on screen: the window shows opaque above 0.
    ASSERT_FALSE(indicator->CanSetTransparent());
    const struct
    {
        wxByte alpha;
        bool shown;
    } steps[] = {{1, true}, {128, true}, {255, true}, {0, false}, {0, false}, {40, true}, {0, false}};
    for (const auto& step : steps)
    {
        EXPECT_TRUE(indicator->SetTransparent(step.alpha));
        EXPECT_EQ(indicator->alpha, step.alpha);
        EXPECT_EQ(indicator->IsShown(), step.shown) << int(step.alpha);
    }
}

TEST_F(DropIndicatorTest, WithoutParentItDoesNotFloatOnOne)
{
    indicator = new TFrame(nullptr);
    const long style = indicator->GetWindowStyleFlag();
    EXPECT_TRUE(style & wxFRAME_TOOL_WINDOW);
    EXPECT_FALSE(style & wxFRAME_FLOAT_ON_PARENT);
    EXPECT_EQ(indicator->parentWindow, nullptr);
    EXPECT_FALSE(indicator->IsShown());
}

TEST_F(DropIndicatorTest, SetSizeGivesTheTargetAndTheWindowTheSize)
{
    parent = new wxFrame(nullptr, wxID_ANY, "main");
    indicator = new TFrame(parent);
    SetDropIndicator(indicator);
    const wxPoint before = indicator->GetPosition();
    SetDropIndicatorSize(wxSize(83, 27));
    SetDropIndicator(nullptr);
    EXPECT_EQ(indicator->targetSize, wxSize(83, 27));
    EXPECT_EQ(indicator->GetSize(), wxSize(83, 27));
    EXPECT_EQ(indicator->GetPosition(), before);
    // Without an indicator it does nothing.
    SetDropIndicatorSize(wxSize(5, 5));
    EXPECT_EQ(indicator->GetSize(), wxSize(83, 27));
}

} // namespace
