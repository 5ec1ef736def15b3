#pragma once
// The animation timer that paces the dock animation, the palette fades and
// the arrangement of floating palettes, and the delay timer of scrolling
// lists.

#include <wx/timer.h>

class Casovac : public wxTimer
{
public:
    Casovac(wxEvtHandler* owner, int id) : wxTimer(owner, id) {}

    // Starts an animation of 3 or 6 steps (0 when animate is false), the
    // count chosen by how long the last animation's steps took; the timer
    // runs every 15 ms. False when no native timer could start.
    bool StartAnimation(bool animate);
    // The part of a distance still to go at the current step; 0 once the
    // timer has stopped, so that a stopped animation puts all at its target.
    int Progress(int d) const;

    int stepsLeft = 0;
    int totalSteps = 1;
    int currentStep = 0;
};

// Milliseconds the steps of the running animation took, summed.
extern int animationTime;

// The process's one animation timer (owned by the main window), or null.
Casovac* GetAnimationTimer();
void SetAnimationTimer(Casovac* timer);
constexpr int AnimationTimerId = 1000;
constexpr int AnimationPeriodMs = 15;

// A timer that starts repeating every 50 ms (scrolling lists).
class zpozdeni : public wxTimer
{
public:
    using wxTimer::wxTimer;
    using wxTimer::Start;
    virtual bool Start();
};

// Where the animation steps read the time, in milliseconds; tests put a
// clock of their own in, null restores the system's.
using AnimationClock = long long (*)();
void SetAnimationClock(AnimationClock clock);
long long AnimationNow();
