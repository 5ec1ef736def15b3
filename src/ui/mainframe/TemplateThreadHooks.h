#pragma once
// The main window's hold on the template checkers, which read the template
// files for the templates palette. Without installed hooks the calls reach
// the checkers' shared stop flag and lock (TemplateCheckers.h); tests may
// install hooks of their own.
//
// How the frame uses it: its destructor calls AskTemplateThreadToStop
// first of all, and StopTemplateThreadAndWait before it saves its layout,
// so that the thread is out of its critical step before the document goes.

#include <chrono>
#include <functional>

struct TemplateThreadHooks
{
    // Sets the thread's stop flag and wakes it.
    std::function<void()> requestStop;
    // Returns once the thread has left its critical step (takes and
    // releases the template lock).
    std::function<void()> waitOutOfCriticalStep;
    // Without waitOutOfCriticalStep: how long the close waits for a
    // checker's pass before it reports the checker and leaves it to end on
    // its own. As long as the host waits for the interface thread.
    std::chrono::milliseconds checkerWait{std::chrono::seconds(30)};
};

void SetTemplateThreadHooks(TemplateThreadHooks hooks);

void AskTemplateThreadToStop();
// Asks again, then waits until the thread is out of its critical step.
void StopTemplateThreadAndWait();
