#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// What the template checkers of the templates lists share with the rest of
// the program. A checker holds the templates mutex while it works and lets
// it go only while it sleeps between passes, so whoever takes the mutex
// knows that no pass is running. The checkers sleep on the wake condition,
// which is bound to the short wake lock rather than to the templates mutex:
// a flag set and broadcast under the wake lock is always seen, and the
// broadcaster never waits for a running pass.

// Set to stop every checker; a new checker clears it.
extern std::atomic<bool> TemplatesStop;
extern std::timed_mutex TemplatesMutex;
extern std::mutex TemplatesWakeLock;
extern std::condition_variable TemplatesCondition;

// Wakes every sleeping checker at once; call after setting a flag it reads.
void WakeTemplateCheckers();

// A checker counts itself while its thread runs.
void TemplateCheckerStarted();
void TemplateCheckerEnded();
int RunningTemplateCheckers();

// Sets the stop flag and wakes the checkers. Then waits, at most the time
// given, until the templates mutex is free (no pass runs); with
// untilNoneRuns, until no checker thread runs at all. False when the wait
// ran out.
bool StopTemplateCheckers(std::chrono::milliseconds bound, bool untilNoneRuns);
