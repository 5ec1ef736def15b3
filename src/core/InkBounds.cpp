#include "InkBounds.h"

#include <algorithm>
#include <climits>

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include "ThreadStock.h"

bool IsInkPixel(unsigned char red, unsigned char green, unsigned char blue)
{
    return (35 * red + 100 * green + 10 * blue) / 145 < 240;
}

bool InkBoundsOfImage(wxRect& out, const wxImage& image)
{
    const int width = image.IsOk() ? image.GetWidth() : 0;
    const int height = image.IsOk() ? image.GetHeight() : 0;
    int left = INT_MAX;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            if (!IsInkPixel(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)))
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    const bool found = right >= 0;
    if (!found)
    {
        // The missing minimum counts as 0 and the missing maximum as the
        // far edge, which callers rely on to fall back to the whole bitmap.
        left = top = 0;
        right = width;
        bottom = height;
    }
    out = wxRect(left, top, right - left + 1, bottom - top + 1);
    return found;
}

bool GetInkBounds(wxRect& out, const wxString& text, wxMemoryDC& dc, wxGraphicsContext* gc,
                  bool horizontal)
{
    const wxSize size = dc.IsOk() ? dc.GetSize() : wxSize();
    out = wxRect(0, 0, size.x + 1, size.y + 1);
    if (size.x <= 0 || size.y <= 0)
        return false;

    // A white rectangle of the bitmap's size leaves its last column and
    // row half covered under a smoothing renderer (cairo), grey enough to
    // count as ink: the background clear covers every pixel.
    dc.SetBrush(ThreadStock::WhiteBrush());
    dc.SetPen(ThreadStock::WhitePen());
    dc.SetBackground(ThreadStock::WhiteBrush());
    dc.Clear();
    if (gc)
    {
        gc->DrawText(text, 0.0, 0.0);
        gc->Flush();
    }
    else
    {
        dc.SetTextForeground(ThreadStock::Black());
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        if (horizontal)
            dc.DrawText(text, 0, 0);
        else
            dc.DrawRotatedText(text, 0, size.y, 90.0);
    }

    // A copy read through a second device context leaves the caller's
    // bitmap selected and untouched by the reading.
    wxBitmap copy(size.x, size.y, 24);
    wxMemoryDC reader(copy);
    const bool copied = reader.IsOk() && reader.Blit(0, 0, size.x, size.y, &dc, 0, 0);
    // Only an explicit release hands the drawn pixels back to the bitmap.
    reader.SelectObject(wxNullBitmap);
    if (!copied)
        return false;
    return InkBoundsOfImage(out, copy.ConvertToImage());
}
