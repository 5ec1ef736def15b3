#pragma once
// The settings palette's wait for a variable-data evaluation: every window
// of the program is disabled and the busy cursor shown while a nested event
// loop runs, until the evaluation's event arrives (End) or its thread has
// ended without one, so that a thread that stopped early cannot leave the
// program disabled for good.

#include <functional>

class VariableDataWait
{
public:
    // Runs the nested loop; returns at once when End was already called.
    // threadEnded is asked after every dispatched event; the thread wakes
    // the loop when it ends (WakeUp), so no timer is needed.
    void Run(const std::function<bool()>& threadEnded);
    // The evaluation's event arrived; the loop ends.
    void End();
    bool IsRunning() const { return m_running; }
    // Wakes the GUI thread's loop; safe from any thread.
    static void WakeUp();

private:
    bool m_ended = false;
    bool m_running = false;
};
