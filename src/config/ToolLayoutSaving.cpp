/*
 * Keeps one process-wide atomic flag, so threads switch and query layout saving without a lock.
 */
#include "ToolLayoutSaving.h"

#include <atomic>

namespace
{
std::atomic<bool> toolLayoutSaving{true};
} // namespace

void DisableToolLayoutSaving()
{
    toolLayoutSaving = false;
}

bool IsToolLayoutSavingEnabled()
{
    return toolLayoutSaving.load();
}

void ReenableToolLayoutSavingForTests()
{
    toolLayoutSaving = true;
}
