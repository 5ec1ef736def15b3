#include "InterruptCleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr int SlotCount = 64;
constexpr size_t PathCapacity = 4096;

// A slot is filled only while Free was swapped for Filling by its owner, and
// read by a handler only after the handler swapped Armed for Removing: a
// path is never read while it is written. A slot taken by a handler is never
// given out again; the process is ending.
enum SlotState : int
{
    Free = 0,
    Filling,
    Armed,
    Removing,
};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");

struct Slot
{
    std::atomic<int> state{Free};
    int folderFd = AT_FDCWD;
    char path[PathCapacity];
};

Slot slots[SlotCount];

void OnInterrupt(int signal)
{
    const int savedErrno = errno;
    RemoveRegisteredTemporaries();
    // The run ends by the signal it got, as it would have without this
    // handler: the signal, blocked while the handler runs, is delivered with
    // its default action as soon as the handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

} // namespace

int RemoveRegisteredTemporaries()
{
    int removed = 0;
    for (Slot& slot : slots)
    {
        int expected = Armed;
        if (slot.state.compare_exchange_strong(expected, Removing, std::memory_order_acquire))
        {
            ::unlinkat(slot.folderFd, slot.path, 0);
            ++removed;
        }
    }
    return removed;
}

bool InstallInterruptCleanup()
{
    bool installed = true;
    for (const int signal : {SIGINT, SIGTERM})
    {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0)
        {
            installed = false;
            continue;
        }
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = &OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        action.sa_flags = SA_RESTART;
        if (::sigaction(signal, &action, nullptr) != 0)
            installed = false;
    }
    return installed;
}

int RegisterTemporaryFile(int folderFd, const char* path)
{
    const size_t length = path ? std::strlen(path) : 0;
    if (length == 0 || length >= PathCapacity)
        return -1;
    for (int i = 0; i < SlotCount; ++i)
    {
        int expected = Free;
        if (!slots[i].state.compare_exchange_strong(expected, Filling, std::memory_order_acquire))
            continue;
        slots[i].folderFd = folderFd;
        std::memcpy(slots[i].path, path, length + 1);
        slots[i].state.store(Armed, std::memory_order_release);
        return i;
    }
    return -1;
}

void UnregisterTemporaryFile(int token)
{
    if (token < 0 || token >= SlotCount)
        return;
    // Fails only when a handler took the slot: it removes the file and the
    // process ends.
    int expected = Armed;
    slots[token].state.compare_exchange_strong(expected, Free, std::memory_order_release);
}
