#pragma once

// Starts the toolkit for a test program that needs a display.
//
// Under load the virtual display now and then accepts a connection and then
// refuses its setup, and the toolkit's start fails as if there were no
// display at all. That refusal of an outside resource is tried again a few
// times, after a short pause, before the test program gives up with a
// message that says so.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

constexpr int ToolkitStartTries = 5;

// A try that failed, when another follows.
inline void SayToolkitStartRetry(int attempt)
{
    if (attempt < ToolkitStartTries)
        std::fprintf(stderr, "the toolkit could not start (try %d of %d); trying again\n", attempt,
                     ToolkitStartTries);
}

// Every try failed.
inline testing::AssertionResult ToolkitNotStarted()
{
    const char* display = std::getenv("DISPLAY");
    return testing::AssertionFailure() << "the toolkit could not open the display \""
                                       << (display != nullptr ? display : "") << "\" in " << ToolkitStartTries
                                       << " tries (the GUI tests run under xvfb-run)";
}

// Starts the toolkit with a new application object of type App, trying
// ToolkitStartTries times. A failed start deletes the application object
// and leaves the toolkit's own start-up state behind, so each try cleans up
// after the last and brings an application of its own; the display is
// opened again on every try. beforeRetry, if given, runs before each retry
// with the number of that try (from 2).
template <typename App = wxApp>
testing::AssertionResult StartToolkitForTests(const char* programName,
                                              const std::function<void(int)>& beforeRetry = {})
{
    // The toolkit keeps the argument vector for the life of the program.
    static std::string name;
    static char* argv[2] = {nullptr, nullptr};
    name = programName;
    argv[0] = name.data();
    for (int attempt = 1; attempt <= ToolkitStartTries; ++attempt)
    {
        if (attempt > 1)
        {
            wxEntryCleanup();
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
            if (beforeRetry)
                beforeRetry(attempt);
        }
        wxApp::SetInstance(new App);
        // A failed start reports through the log; with the application
        // object in place, the log would be the toolkit's message box,
        // which cannot be shown without a display.
        wxLog* const previous = wxLog::SetActiveTarget(new wxLogStderr);
        int argc = 1;
        const bool started = wxEntryStart(argc, argv);
        // Without a log of the test's own, the usual one is made on demand.
        delete wxLog::SetActiveTarget(previous);
        if (started)
            return testing::AssertionSuccess();
        SayToolkitStartRetry(attempt);
    }
    return ToolkitNotStarted();
}

// Starts the toolkit as StartToolkitForTests does, but through wxInitialize,
// so that the start is counted: code that calls wxInitialize and
// wxUninitialize while it runs (a file's environment, a test's
// wxInitializer) uses this start and leaves it up. It ends with
// wxUninitialize.
template <typename App = wxApp>
testing::AssertionResult StartSharedToolkitForTests(const char* programName)
{
    static std::string name;
    static char* argv[2] = {nullptr, nullptr};
    name = programName;
    argv[0] = name.data();
    for (int attempt = 1; attempt <= ToolkitStartTries; ++attempt)
    {
        if (attempt > 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
        wxApp::SetInstance(new App);
        wxLog* const previous = wxLog::SetActiveTarget(new wxLogStderr);
        int argc = 1;
        const bool started = wxInitialize(argc, argv);
        delete wxLog::SetActiveTarget(previous);
        if (started)
            return testing::AssertionSuccess();
        // A failed start still counts; ending the count cleans up after it.
        wxUninitialize();
        SayToolkitStartRetry(attempt);
    }
    return ToolkitNotStarted();
}
