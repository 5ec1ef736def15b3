#include "DisplayLoss.h"

#include "InterruptCleanup.h"
#include "JobRun.h"

#include <unistd.h>

#include <X11/Xlib.h>

namespace host {

namespace {

// Xlib ends the process when the handler returns, and another thread may
// hold any lock or be inside the allocator: the handler only removes files,
// writes and leaves.
void WriteLine(const char* line, size_t length)
{
    while (length > 0)
    {
        const ssize_t written = ::write(STDERR_FILENO, line, length);
        if (written <= 0)
            return;
        line += written;
        length -= static_cast<size_t>(written);
    }
}

int OnDisplayLost(Display*)
{
    const bool savesBroken = RemoveRegisteredTemporaries() > 0;
    static const char exportLine[] =
        "Vorlex Radozur: the display closed during the export; nothing was written\n";
    static const char plainLine[] = "Vorlex Radozur: the display closed\n";
    if (savesBroken || IsJobRunUnderWay())
        WriteLine(exportLine, sizeof exportLine - 1);
    else
        WriteLine(plainLine, sizeof plainLine - 1);
    ::_exit(1);
}

} // namespace

void InstallDisplayLossHandler()
{
    XSetIOErrorHandler(&OnDisplayLost);
}

} // namespace host
