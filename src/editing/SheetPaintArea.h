#pragma once

#include <wx/gdicmn.h>

// What the sheet canvas tells the sheet drawing about one paint, in pixels
// of the canvas's virtual area: the top-left of the visible part (the
// scroll offset), the client size, the virtual height, and the bounding
// box of the update region in window pixels (empty when there is none).
struct SheetPaintArea
{
    wxPoint viewStart;
    wxSize clientSize;
    int virtualHeight = 0;
    wxRect updateBox;
    // The left mouse button is held on the canvas.
    bool leftButtonDown = false;
    // The thread id the marks are drawn for; 0 for the interactive canvas.
    int threadId = 0;
    // Only the update box is drawn anew, over a picture of the rest that
    // stays as it is.
    bool partial = false;
};
