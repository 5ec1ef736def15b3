#pragma once

#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

class wxGraphicsContext;

// Where a text's visible ink lies, which its line box does not tell: the
// fitted labels, the offset and template pictures and the canvas digits are
// placed by it.

// A pixel is ink when its weighted brightness (35 red + 100 green + 10 blue)
// / 145, in integer arithmetic, is below 240.
bool IsInkPixel(unsigned char red, unsigned char green, unsigned char blue);

// Clears the bitmap selected into the memory device context to white and
// draws the text on it: with a graphics context (made on that device
// context) at (0, 0) in the context's own font and colour; without one in
// black in the device context's font, horizontally at (0, 0) or turned a
// quarter anticlockwise, reading upwards from the bottom-left corner with
// the top of its line on the left edge.
// out is the rectangle of the ink pixels in bitmap coordinates. A bitmap
// without ink gives (0, 0, width + 1, height + 1), so that a caller that
// centres by the answer centres on the whole bitmap; the result then is
// false. The bitmap stays selected.
bool GetInkBounds(wxRect& out, const wxString& text, wxMemoryDC& dc, wxGraphicsContext* gc,
                  bool horizontal);

// The rectangle of the ink pixels of an image, or (0, 0, width + 1, height +
// 1) and false when it has none.
bool InkBoundsOfImage(wxRect& out, const wxImage& image);
