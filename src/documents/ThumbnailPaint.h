#pragma once

// The bracket every window that draws page previews puts around that part
// of its paint: BeginThumbnailPaint before the first preview, then any
// number of previews, then EndThumbnailPaint. The cache learns which
// windows still show previews and may trim itself once the paint is over.

#include <cstdint>

// What the preview drawing above this library keeps per window (the lists
// of windows that failed to show a preview, or whose older renders the next
// paint replaces) joins the bracket through these; each may be left empty.
struct ThumbnailPaintHooks
{
    void (*begin)(int32_t windowId) = nullptr;
    void (*end)(int32_t windowId) = nullptr;
};

// Replaces both hooks at once; a default-constructed record removes them.
void SetThumbnailPaintHooks(const ThumbnailPaintHooks& hooks);
// The hooks installed now (the assembled plug-in's test reads them).
ThumbnailPaintHooks GetThumbnailPaintHooks();

// GUI thread only.
void BeginThumbnailPaint(int32_t windowId);
void EndThumbnailPaint(int32_t windowId);
