/*
 * Paints the rows of a page strip. Paint picks the rows an area touches and hands them one after
 * another to DrawPageListRow, which draws each row and moves y on to the next. InitPageListDrawing
 * has to run before the first paint, because row height, fonts, texts and marker shapes come from
 * the shared set it fills. Drawing also writes to the rows: it stores the check box rectangle that
 * PalPagesList::HitCheckBox later tests clicks against. The text fitting functions get their
 * measuring as a parameter and touch no device context themselves.
 */
#include "PageStripDrawing.h"

#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "MessageText.h"
#include "NumberText.h"
#include "TextTable.h"
#include "ZobrBarvy.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/filename.h>
#include <wx/font.h>
#include "ThreadStock.h"

namespace
{
// The drawing resources of every page list of the process.
struct PageListDrawing
{
    bool initialised = false;
    int32_t rowHeight = 0;
    wxFont normalFont;
    wxFont boldFont;
    int textHeight = 0;
    wxString widthHeightText;
    wxString countText;
    wxString countOfText;
    wxString blankText;
    wxString pageText;
    wxString orderText;
    int pageColumnWidth = 0;
    int markerSize = 0;
    wxPoint expandedMarker[3];
    wxPoint collapsedMarker[3];
};

PageListDrawing& Resources()
{
    static PageListDrawing resources;
    return resources;
}

int S(int n)
{
    return GetHiDpiScaled(n);
}

int TextWidth(wxDC& dc, const wxString& text)
{
    wxCoord w = 0;
    wxCoord h = 0;
    dc.GetTextExtent(text, &w, &h);
    return w;
}

// The first condition that holds decides, so the order is a ranking: a current page takes entry 17
// even when it is selected too, and a row without a file name takes entry 34 even when
// usedElsewhere is set.
wxColour PageRowBackground(const PageList& row)
{
    int entry = 13;
    if (row.current)
        entry = 17;
    else if (row.selected)
        entry = 16;
    else if (row.individual)
        entry = 33;
    else if (row.fileName.empty())
        entry = 34;
    else if (row.usedElsewhere)
        entry = 14;
    return GetScreenColourEntry(entry).fillColour;
}

wxColour HeaderBackground(const PageList& row)
{
    if (row.selected && GetDisplayColours().GetUserEntry(16).fillMode > 0)
        return GetScreenColourEntry(16).fillColour;
    return ThreadStock::White();
}

wxString FormatSize(const FPoint& size, int decimals, const wxString& widthHeight)
{
    return FormatMsgStr2(widthHeight, FormatDoubleTrim(size.x, decimals), FormatDoubleTrim(size.y, decimals));
}
} // namespace

wxString ShortenPagePath(const wxString& path, const PagePathRoom& room, const PageListTextWidth& measure)
{
    wxString text = path;
    wxFileName parts(path);
    bool firstPass = true;
    // With directories a, b and c, successive passes leave .../b/c, then .../c, then only the
    // dots; the pass after that finds a single directory and stops. A path without directories
    // leaves at once.
    while (measure(text) + room.spacing + room.reserved + room.textLeft + room.margin > room.width)
    {
        const size_t dirs = parts.GetDirCount();
        if (dirs == 0)
            break;
        if (firstPass)
        {
            parts.RemoveDir(0);
            parts.InsertDir(0, "...");
            firstPass = false;
        }
        else
        {
            if (dirs == 1)
                break;
            parts.RemoveDir(1);
        }
        text = parts.GetFullPath();
    }

    const int available = room.width - room.reserved - room.margin;
    const auto tooWide = [&](const wxString& candidate)
    { return measure(candidate) + room.spacing + room.textLeft > available; };
    if (!tooWide(text))
        return text;
    text = parts.GetFullName();
    if (!tooWide(text))
        return text;
    const wxString name = parts.GetName();
    text = name;
    if (!tooWide(text) || name.length() <= 10)
        return text;
    // The first candidate is the whole name plus dots, and each pass drops one more character
    // while at least 11 remain. If no candidate fits, the uncut name is returned although it is
    // wider than its room.
    for (size_t n = name.length(); n >= 11; --n)
    {
        const wxString candidate = name.Left(n) + "...";
        if (measure(candidate) + room.spacing + room.textLeft < available)
            return candidate;
    }
    return name;
}

wxString FormatPageSizeText(const PageList& row, int unit, const wxString& widthHeight,
                            const wxString& rotatedText)
{
    const int decimals = unit == 1 || unit == 5 ? 1 : 2;
    wxString text = FormatSize(row.rotatedSize, decimals, widthHeight);
    if (row.scaledByFactor)
        text += " -> " + FormatSize(row.modeScaledSize, decimals, widthHeight);
    if (row.rotated)
        text += " " + rotatedText;
    return text;
}

wxString FitPageListText(wxString text, int available, const PageListTextWidth& measure)
{
    if (measure(text) <= available)
        return text;
    text.RemoveLast();
    // The dots' width is set aside before cutting. With 10 pixels per character, a text of 10
    // characters and 80 available, the limit is 50, so five characters and the dots remain. When
    // not even one character fits, the result is the dots alone.
    const int limit = available - measure("...");
    while (!text.empty() && measure(text) > limit)
        text.RemoveLast();
    return text + "...";
}

void InitPageListDrawing(wxDC& dc, int32_t rowHeight)
{
    PageListDrawing& res = Resources();
    if (res.initialised)
        return;
    // The context's font at this first call becomes the normal font of all page lists, and later
    // calls with another font or row height change nothing.
    res.initialised = true;
    res.normalFont = dc.GetFont();
    res.boldFont = res.normalFont;
    res.boldFont.SetWeight(wxFONTWEIGHT_BOLD);

    res.widthHeightText = GetTextForKey("WIDTHXHEIGHT");
    res.countText = GetTextForKey("PAGES/LISTPDFNUM");
    res.countOfText = GetTextForKey("PAGES/LISTPDFNUMOF");
    res.blankText = GetTextForKey("PAGES/LISTBLANK");
    res.pageText = GetTextForKey("PAGES/LISTPAGE");
    res.orderText = GetTextForKey("PAGES/LISTPAGEORDER");

    dc.SetFont(res.normalFont);
    // The column is sized for a six-digit page number, so the size texts of all page rows start at
    // the same x.
    res.pageColumnWidth = TextWidth(dc, FormatMsgInt(res.pageText, 100000));
    res.rowHeight = rowHeight;
    const int normalHeight = dc.GetCharHeight();
    dc.SetFont(res.boldFont);
    // The taller of the two fonts counts, so that bold header rows and normal page rows share one
    // vertical text position.
    res.textHeight = std::max(normalHeight, static_cast<int>(dc.GetCharHeight()));
    dc.SetFont(res.normalFont);

    const int h = IsHighDensityDisplay() ? 2 : 1;
    int k = S(9);
    // The marker must fit the row with a margin above and below. The size is then made even so
    // that k / 2 puts the triangle's tip exactly in the middle. If S left numbers unchanged at
    // normal density, a row height of 14 would give min(9, 7) = 7, rounded up to 8.
    k = std::min(k, rowHeight - 2 * S(3) - h);
    if (k % 2 != 0)
        ++k;
    res.markerSize = k;
    res.expandedMarker[0] = wxPoint(0, 0);
    res.expandedMarker[1] = wxPoint(k, 0);
    res.expandedMarker[2] = wxPoint(k / 2, k);
    res.collapsedMarker[0] = wxPoint(0, 0);
    res.collapsedMarker[1] = wxPoint(k, k / 2);
    res.collapsedMarker[2] = wxPoint(0, k);
}

int GetPageListFoldEnd()
{
    // Must match the x offset and marker size that DrawPageListRow uses for the triangle.
    return S(2) + Resources().markerSize;
}

void DrawPageListRow(PageList& row, wxDC& dc, int32_t& y, int32_t width)
{
    const PageListDrawing& res = Resources();
    const int t = IsHighDensityDisplay() ? 2 : 1;
    const int inner = res.rowHeight - t;
    // The top t pixels of the row are left unpainted as a gap between rows; everything else is
    // placed inside the remaining inner height.
    const int top = y + t;
    const int m = S(2);
    const int box = inner - 2 * m;
    const int ty = top + (inner - res.textHeight) / 2;

    dc.SetPen(ThreadStock::TransparentPen());
    dc.SetBrush(wxBrush(row.isHeader ? HeaderBackground(row) : PageRowBackground(row)));
    dc.DrawRectangle(0, top, width, inner);
    dc.SetTextForeground(ThreadStock::Black());
    // The rectangle is in the same coordinates as y. With row height 20, t = 1, m = 2 and y = 40,
    // inner is 19 and box 15, so the check box starts at width - 17 and 43.
    row.checkBoxRect = wxRect(width - box - m, top + m, box, box);

    if (row.isHeader)
    {
        const int k = res.markerSize;
        dc.SetBrush(wxBrush(wxColour(0, 128, 255)));
        if (row.expanded)
            dc.DrawPolygon(3, res.expandedMarker, m, top + (inner - k) / 2 + 1);
        else
            dc.DrawPolygon(3, res.collapsedMarker, m, top + (inner - k) / 2);

        const int textLeft = S(3) + k + m;
        // On a header, pageNumber is the number of pages gathered in its run, not the number of a
        // page; the "of" text appears when the run does not hold as many pages as the file.
        const wxString count = row.pageNumber == row.filePageCount
                                   ? FormatMsgInt(res.countText, row.pageNumber)
                                   : FormatMsgInt2(res.countOfText, row.pageNumber, row.filePageCount);
        dc.SetFont(res.normalFont);
        const int countWidth = TextWidth(dc, count);
        const int reserved = box + countWidth + S(3);

        // The path is measured with whatever font the context holds, so the bold font has to be
        // set before ShortenPagePath and the count measured before that in the normal one.
        dc.SetFont(res.boldFont);
        const PagePathRoom room{width, reserved, textLeft, m, S(4)};
        const wxString path = ShortenPagePath(row.fileName, room, [&dc](const wxString& text)
                                              { return TextWidth(dc, text); });

        DrawCheckBox(dc, row.checkBoxRect, row.state);
        dc.DrawText(path, textLeft, ty);
        dc.SetFont(res.normalFont);
        dc.DrawText(count, width - reserved - m, ty);
    }
    else
    {
        DrawCheckBox(dc, row.checkBoxRect, row.state);
        dc.SetFont(res.normalFont);
        const wxString order = FormatMsgInt(res.orderText, row.index + 1);
        const int orderWidth = TextWidth(dc, order);
        if (row.fileName.empty())
        {
            dc.DrawText(res.blankText, m, ty);
        }
        else
        {
            dc.DrawText(FormatMsgInt(res.pageText, row.pageNumber), m, ty);
            // The size text may run from the end of the page column to S(2) before the order text,
            // which itself stands S(3) left of the check box.
            const int available = width - orderWidth - res.pageColumnWidth - S(3) - S(2) - box - m;
            const wxString size = FitPageListText(
                FormatPageSizeText(row, GetPageListUnit(), res.widthHeightText, GetTextForKey("PAGES/LISTROT")),
                available, [&dc](const wxString& text) { return TextWidth(dc, text); });
            if (row.boxesChanged)
                dc.SetTextForeground(wxColour(255, 0, 0));
            dc.DrawText(size, res.pageColumnWidth, ty);
            // The red applies to the size text alone; without this reset the order text below
            // would be red too.
            dc.SetTextForeground(ThreadStock::Black());
        }
        dc.DrawText(order, width - orderWidth - S(3) - box - m, ty);
    }
    y += res.rowHeight;
}

void PalPagesList::Paint(wxDC& dc, const wxRect& area)
{
    if (rowHeight <= 0)
        return;
    // Starts one row early and ends past the last touched row. With row height 20 and an area from
    // y 100 with height 50, first is 4 and end is 169 / 20 + 1 = 9, so rows 4 to 8 are drawn.
    const int first = std::max(0, (area.y - rowHeight) / rowHeight);
    const int end = std::min(GetRowCount(), (area.y + area.height + rowHeight - 1) / rowHeight + 1);
    int32_t y = rowHeight * first;
    auto at = rows.begin();
    if (first < GetRowCount())
        std::advance(at, first);
    for (int r = first; r < end && at != rows.end(); ++r, ++at)
        DrawPageListRow(**at, dc, y, area.width);
}
