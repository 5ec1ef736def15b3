#pragma once

#include "PageStripList.h"

#include <cstdint>
#include <functional>

#include <wx/string.h>

class wxDC;

// Drawing of the page strip's list rows. The fonts, texts and sizes are one
// set for the whole process, filled by the first InitPageListDrawing; GUI
// thread only.

// The width in pixels of a text as it would be drawn.
using PageListTextWidth = std::function<int(const wxString&)>;

// Where a header's path text has to fit: the row width, the room kept for
// the count text and the check box at the right, the left edge of the text,
// the margin and the spacing kept after the text.
struct PagePathRoom
{
    int width = 0;
    int reserved = 0;
    int textLeft = 0;
    int margin = 0;
    int spacing = 0;
};

// The path shortened to its room: directories after the volume give way to
// "..." one by one from the front, then the folder goes, then the extension,
// then a name of more than 10 characters is cut and ends in "...".
wxString ShortenPagePath(const wxString& path, const PagePathRoom& room, const PageListTextWidth& measure);

// A page row's size text: its turned trim size, the scaled size when the
// page has a factor of its own, and rotatedText when it is turned. Lengths
// take one decimal in millimetres and points (unit 1 or 5), two in other
// units, without trailing zeros. widthHeight is the "%1 x %2" text.
wxString FormatPageSizeText(const PageList& row, int unit, const wxString& widthHeight,
                            const wxString& rotatedText);

// Cuts a text that is wider than available, ending it in "...".
wxString FitPageListText(wxString text, int available, const PageListTextWidth& measure);

// Fills the drawing resources from the context's font on the first call;
// later calls do nothing.
void InitPageListDrawing(wxDC& dc, int32_t rowHeight);

// Draws the row with its top at y, records its check box and advances y by
// the row height.
void DrawPageListRow(PageList& row, wxDC& dc, int32_t& y, int32_t width);

// Where the fold triangle of a file row ends, from the row's left edge.
int GetPageListFoldEnd();
