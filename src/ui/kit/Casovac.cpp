/*
 * Picks each animation's step count from the last run's timing, which StartAnimation reads before
 * it clears the sum, and holds the shared timer pointer and the replaceable clock.
 */
#include "Casovac.h"

#include <wx/time.h>

#include <algorithm>

int animationTime = 0;

namespace
{
Casovac* g_timer = nullptr;
AnimationClock g_clock = nullptr;
}

Casovac* GetAnimationTimer()
{
    return g_timer;
}

void SetAnimationTimer(Casovac* timer)
{
    g_timer = timer;
}

bool Casovac::StartAnimation(bool animate)
{
    if (!animate)
        stepsLeft = 0;
    else
    {
        // An average of 81 ms or more per step counts as slow.
        const int average = animationTime / std::max(totalSteps, 1);
        // After 6 steps, 485 ms averages 80 and gives 6 steps again; 486 ms averages 81 and gives
        // 3.
        stepsLeft = average > 80 ? 3 : 6;
    }
    animationTime = 0;
    totalSteps = currentStep = stepsLeft;
    return wxTimer::Start(AnimationPeriodMs, wxTIMER_CONTINUOUS);
}

int Casovac::Progress(int d) const
{
    // StartAnimation(false) leaves totalSteps at 0, which would divide by zero below.
    if (totalSteps == 0)
        return 0;
    const int step = IsRunning() ? currentStep : 0;
    return step * d / totalSteps;
}

bool zpozdeni::Start()
{
    return wxTimer::Start(50, wxTIMER_CONTINUOUS);
}

void SetAnimationClock(AnimationClock clock)
{
    g_clock = clock;
}

long long AnimationNow()
{
    return g_clock ? g_clock() : wxGetLocalTimeMillis().GetValue();
}
