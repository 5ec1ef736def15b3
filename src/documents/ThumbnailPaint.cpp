/*
 * Forwards the start and end of a window's preview painting to the shared thumbnail cache and to
 * one replaceable pair of optional hooks.
 */
#include "ThumbnailPaint.h"

#include "Nahledy.h"

namespace
{
// Set at start and read on the GUI thread only.
ThumbnailPaintHooks paintHooks;
} // namespace

void SetThumbnailPaintHooks(const ThumbnailPaintHooks& hooks)
{
    paintHooks = hooks;
}

ThumbnailPaintHooks GetThumbnailPaintHooks()
{
    return paintHooks;
}

void BeginThumbnailPaint(int32_t windowId)
{
    if (paintHooks.begin)
        paintHooks.begin(windowId);
    GetThumbnailCache().BeginPaint(windowId);
}

void EndThumbnailPaint(int32_t windowId)
{
    // The reverse of the begin order, so the hooks enclose the cache's own work.
    GetThumbnailCache().PurgeIfNeeded(windowId);
    if (paintHooks.end)
        paintHooks.end(windowId);
}
