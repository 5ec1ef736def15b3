/*
 * Holds the interface's process-wide values as separate atomics, without a lock that would tie
 * them together.
 */
#include "KitState.h"

namespace
{
std::atomic<std::thread::id> guiThreadId{std::thread::id()};
}

std::atomic<bool> interfaceActive{false};
std::atomic<wxProgrDial*> currentProgressDialog{nullptr};
std::atomic<wxWindow*> workerDialogParent{nullptr};

void SetGuiThreadId(std::thread::id id)
{
    guiThreadId.store(id);
}

std::thread::id GetGuiThreadId()
{
    return guiThreadId.load();
}

bool IsGuiThreadRunning()
{
    return guiThreadId.load() != std::thread::id();
}

bool IsOnGuiThread()
{
    // One load serves both tests, so a change by another thread cannot fall between them.
    const std::thread::id gui = guiThreadId.load();
    return gui != std::thread::id() && gui == std::this_thread::get_id();
}
