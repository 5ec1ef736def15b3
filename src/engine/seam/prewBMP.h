#pragma once

// The preview record that a requester (the thumbnail cache) hands to the
// engine with a preview command. While its busy mark is set only the engine
// writes it; the engine clears the mark last, after every other write.

#include "CommandData.h"

#include <atomic>
#include <cstdint>

#include <wx/image.h>

class prewBMP
{
public:
    // RGB pixels. The engine draws into it (its size is the requested pixel
    // size) or replaces it (fit mode). A transparent background comes as an
    // alpha channel: 0 where the page painted nothing, 255 elsewhere. An
    // image rather than a toolkit bitmap, because the engine fills it on its
    // own thread.
    wxImage bitmap;
    // Fit mode: the displayed trim box in whole points (or the image's
    // pixels), the content height in frame units and the visible rectangle
    // (frame units).
    int32_t contentWidth = 0;
    int32_t contentHeight = 0;
    double contentHeightInFrame = 0.0;
    CommandRect visibleRect;

    // Set by the requester before queuing; cleared by the engine last.
    std::atomic<uint8_t> busy{0};

    void MarkBusy() { busy.store(1, std::memory_order_release); }
    void ClearBusy() { busy.store(0, std::memory_order_release); }
    bool IsBusy() const { return busy.load(std::memory_order_acquire) != 0; }
};
