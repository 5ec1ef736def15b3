#pragma once

#include <cstdint>

// What the page groups ask of a page-strip window of the pages panel. The
// window class lives with the views, above this library; it derives from
// this as well as from its toolkit class, so that a window found by id can be
// recognised as a page strip.
class PageStripWindow
{
public:
    virtual ~PageStripWindow() = default;

    // The id of the page group the strip's page list shows; -1 for none.
    virtual int32_t GetShownGroupId() const = 0;
};
