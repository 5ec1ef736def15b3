/*
 * Keeps one colour list behind one mutex and passes it in and out by copy.
 */
#include "SharedColourList.h"

#include <mutex>

namespace
{
std::mutex& SharedColourLock()
{
    static std::mutex lock;
    return lock;
}

Barvy& SharedColours()
{
    static Barvy colours;
    return colours;
}
} // namespace

Barvy GetSharedColourList()
{
    // Held until the returned copy has been made.
    const std::lock_guard<std::mutex> guard(SharedColourLock());
    return SharedColours();
}

void SetSharedColourList(const Barvy& colours)
{
    const std::lock_guard<std::mutex> guard(SharedColourLock());
    SharedColours() = colours;
}
