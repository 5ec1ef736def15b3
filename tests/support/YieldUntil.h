#pragma once
// Runs the toolkit's pending events until the condition holds, within a
// bound of wall time (a fault when it runs out, never a measure): an X
// server under load may take a while to map and expose a window, so a
// count of yields alone is no bound.

#include <wx/app.h>

#include <chrono>
#include <thread>

template <typename Condition> bool YieldUntil(Condition done, int boundSeconds = 10)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(boundSeconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
