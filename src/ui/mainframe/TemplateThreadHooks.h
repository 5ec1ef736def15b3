#pragma once
// The main window's hold on the template checkers, which read the template
// files for the templates palette. Without installed hooks the calls reach
// the checkers' shared stop flag and lock (TemplateCheckers.h); tests may
// install hooks of their own.
//
// How the frame uses it: its destructor calls AskTemplateThreadToStop
// first of all, and StopTemplateThreadAndWait before it saves its layout,
// so that the thread is out of its critical step before the document goes.

#include <functional>

struct TemplateThreadHooks
{
    // Sets the thread's stop flag and wakes it.
    std::function<void()> requestStop;
    // Returns once the thread has left its critical step (takes and
    // releases the template lock).
    std::function<void()> waitOutOfCriticalStep;
};

void SetTemplateThreadHooks(TemplateThreadHooks hooks);

void AskTemplateThreadToStop();
// Asks again, then waits until the thread is out of its critical step.
void StopTemplateThreadAndWait();
