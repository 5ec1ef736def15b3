/*
 * Chains the removal of temporary files in front of Xlib's fatal I/O error handler.
 */
#include "DisplayLoss.h"

#include "InterruptCleanup.h"

#include <X11/Xlib.h>

namespace vlxviewer {

namespace {

XIOErrorHandler handedOn = nullptr;

int OnDisplayLost(Display* display)
{
    RemoveRegisteredTemporaries();
    return handedOn ? handedOn(display) : 0;
}

} // namespace

void CleanUpOnDisplayLoss()
{
    if (handedOn)
        return;
    XIOErrorHandler current = XSetIOErrorHandler(&OnDisplayLost);
    // Keeping our own handler as handedOn would make OnDisplayLost call itself without end.
    if (current == &OnDisplayLost)
        return;
    handedOn = current;
}

} // namespace vlxviewer
