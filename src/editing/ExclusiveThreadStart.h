#pragma once

#include <mutex>

#include <wx/thread.h>

// Starts a detached worker thread as the one current thread of its control:
// false, with the thread deleted, when another is still running or the
// thread cannot be started. The running flag is set before the thread runs,
// so a thread that ends at once finds itself current and clears the flag.
template <class Thread>
bool StartExclusiveThread(std::recursive_mutex& mutex, bool& running, Thread*& current, Thread* thread)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mutex);
        if (running)
        {
            delete thread;
            return false;
        }
        running = true;
        current = thread;
    }
    if (thread->Run() != wxTHREAD_NO_ERROR)
    {
        std::lock_guard<std::recursive_mutex> guard(mutex);
        running = false;
        current = nullptr;
        delete thread;
        return false;
    }
    return true;
}
