/*
 * Turns the layout's measurements into the rectangles, ruler handles and guide lines of the
 * editor, and groups positions into column and row spans. Lengths stay in layout units until the
 * pixel helpers apply the view's scale and origin; window results then have the canvas scroll
 * subtracted. The grid queries rely on positions being stored row by row, so a row starts at its
 * number times the column count. The span queries go by coordinates instead and work with a list
 * of used indexes that the caller owns. Only the gap lock toggle changes the layout.
 */
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazEditServices.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>

namespace
{
// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2. A plain cast would cut
// towards zero and shift edges left of or above the origin.
int Pixel(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

int PixelX(const Montaz& m, double x)
{
    // The origin is added before rounding, so equal layout coordinates land on the same pixel
    // wherever they are used. The scroll is not included.
    return Pixel(x * m.view.scale + m.view.originX);
}

int PixelY(const Montaz& m, double y)
{
    return Pixel(y * m.view.scale + m.view.originY);
}

double Right(const FRect& r)
{
    return r.x + r.width;
}

double Bottom(const FRect& r)
{
    return r.y + r.height;
}

// Edges rounded on their own; the size covers the first to the last pixel.
wxRect WindowRect(const Montaz& m, const FRect& r)
{
    const wxPoint scroll = GetCanvasScrollPixels(m.viewwindow);
    const int left = PixelX(m, r.x);
    const int top = PixelY(m, r.y);
    // The extra 1 counts the last pixel: edges at 10 and 20 give a width of 11.
    return wxRect(left - scroll.x, top - scroll.y, PixelX(m, Right(r)) - left + 1,
                  PixelY(m, Bottom(r)) - top + 1);
}

// An index outside the list, a negative value and a value that is not finite all read as no gap,
// so callers can scale the result without checks.
double GapValue(const MezeryArray& gaps, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= gaps.GetCount())
        return 0.0;
    const double value = gaps[static_cast<std::size_t>(index)].value;
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

bool IsGapLocked(const MezeryArray& gaps, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < gaps.GetCount() &&
           gaps[static_cast<std::size_t>(index)].IsUserLocked();
}

bool IsUsed(const std::vector<int>& used, int index)
{
    return std::find(used.begin(), used.end(), index) != used.end();
}

// The first position of the span along an axis; -1 when none qualifies.
int FirstOfSpan(const Montaz& m, double from, bool all, bool columns)
{
    const double tolerance = GetOverlapTolerance(m.unit);
    int found = -1;
    double foundStart = 0.0;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        const Pozice& p = m.GetPosition(i);
        const double start = columns ? p.posleft : p.postop;
        // Without the flag for all, positions starting before the given coordinate are passed
        // over. The tolerance lets one that starts a rounding error earlier still count.
        if (!all && !(start > from - tolerance))
            continue;
        // A later position must start clearly earlier to replace the one found, so among nearly
        // equal starts the lowest index wins.
        if (found < 0 || start < foundStart - tolerance)
        {
            found = static_cast<int>(i);
            foundStart = start;
        }
    }
    return found;
}

// Looks for an unused position that starts inside the span and ends beyond it. For a span from 0
// to 100, a position from 90 to 190 qualifies, while one starting at 100 only touches the span and
// does not. The index found is added to the used list, so the next call with the same list passes
// it over.
int FindOverlapping(const Montaz& m, std::vector<int>& used, double start, double length,
                    bool columns)
{
    const double tolerance = GetOverlapTolerance(m.unit);
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        if (IsUsed(used, static_cast<int>(i)))
            continue;
        const Pozice& p = m.GetPosition(i);
        const double low = columns ? p.posleft : p.postop;
        const double high = low + (columns ? p.poswidth : p.posheight);
        if (low > start - tolerance && low < start + length - tolerance &&
            high > start + length + tolerance)
        {
            used.push_back(static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Starts with the first position along the axis and stretches its end for as long as another
// position overlaps it. With positions at 0 to 100, 90 to 190 and 200 to 300, the span is 0 to
// 190. The starting position itself is not put on the used list.
bool NextSpan(const Montaz& m, double& low, double& high, std::vector<int>& used, double from,
              bool all, bool columns)
{
    // Set before the early returns, so the caller gets zeros when there is no span.
    low = high = 0.0;
    if (m.GetPositionCount() == 0)
        return false;
    const int first = FirstOfSpan(m, from, all, columns);
    if (first < 0)
        return false;
    const Pozice& p = m.GetPosition(static_cast<unsigned>(first));
    low = columns ? p.posleft : p.postop;
    high = low + (columns ? p.poswidth : p.posheight);
    // The loop ends because each hit uses up one more index. The start stays fixed and the end
    // only grows, since a hit must reach past the current end.
    for (;;)
    {
        const int next = FindOverlapping(m, used, low, high - low, columns);
        if (next < 0)
            break;
        const Pozice& q = m.GetPosition(static_cast<unsigned>(next));
        high = columns ? q.posleft + q.poswidth : q.postop + q.posheight;
    }
    return true;
}
} // namespace

FRect Montaz::GetImpositionAreaRect() const
{
    return arearect;
}

FRect Montaz::GetDrawingExtent() const
{
    return arearect.United(sheetrect);
}

double Montaz::GetExtentRight() const
{
    // The right edge of whichever reaches further, sheet or area. The export mirrors the area for
    // the back side within this value, so changing it moves the back.
    return std::max(Right(sheetrect), Right(arearect));
}

FPoint Montaz::GetDrawingExtentSize() const
{
    const FRect extent = GetDrawingExtent();
    return FPoint(extent.width, extent.height);
}

FSides Montaz::GetImpositionMargins() const
{
    return FSides(impomarginleft, impomarginright, impomargintop, impomarginbottom);
}

FRect Montaz::GetPlateOrSheetRect(bool back) const
{
    return plate ? GetPlateRectSide(back) : sheetrect;
}

FRect Montaz::GetPlateExtent() const
{
    // A two-sided layout needs room for both sides, as the plate rectangle may differ between
    // front and back.
    FRect extent = GetPlateOrSheetRect(false);
    if (!onesided)
        extent.Union(GetPlateOrSheetRect(true));
    return extent;
}

// Index -1 means the sheet and -2 the trim box; from 0 up it is a position. Any other index gives
// a default rectangle instead of failing.
FRect Montaz::GetReferenceRect(int index) const
{
    if (index == -1)
        return sheetrect;
    if (index == -2)
        return trimbox;
    if (index >= 0 && static_cast<unsigned>(index) < GetPositionCount())
        return GetPosition(static_cast<unsigned>(index)).GetRect();
    return FRect();
}

double Montaz::GetRightOverflow() const
{
    // How far the right bleed of the outermost pages passes the sheet edge. With area and sheet
    // both ending at 700, a margin of 2 and a bleed of 3, the result is 1.
    const double overflow =
        (Right(arearect) - impomarginright + bleedright) - Right(sheetrect);
    // Capped at the part of the bleed that exceeds the margin, and never negative. If the area
    // ended at 710 above, the raw 11 would still be cut to 1.
    return std::max(0.0, std::min(overflow, bleedright - impomarginright));
}

wxRect Montaz::GetSheetScreenRect() const
{
    return WindowRect(*this, sheetrect);
}

wxRect Montaz::GetImpositionAreaScreenRect() const
{
    return WindowRect(*this, arearect);
}

unsigned Montaz::GetRowCount() const
{
    // Clamped before the cast, because a negative count would turn into a huge unsigned number.
    return static_cast<unsigned>(std::max(rowscount, 0));
}

unsigned Montaz::GetColumnCount() const
{
    return static_cast<unsigned>(std::max(columnscount, 0));
}

bool Montaz::GetColumnRulerRect(int column, wxRect& out, double& width) const
{
    // The first row holds the columns in order, so the column number is also the position index. A
    // negative column is taken as the first.
    const Pozice& p = GetPosition(static_cast<unsigned>(std::max(column, 0)));
    out = WindowRect(*this, p.GetRect());
    width = p.poswidth;
    return true;
}

bool Montaz::GetRowRulerRect(int row, wxRect& out, double& height) const
{
    // Each row is represented by its first position: row 2 of a layout with 4 columns uses index
    // 8. At least one column is assumed, so that different rows do not all map to index 0.
    const long first = static_cast<long>(row) * std::max(columnscount, 1);
    if (row < 0 || first >= static_cast<long>(GetPositionCount()))
        return false;
    const Pozice& p = GetPosition(static_cast<unsigned>(first));
    out = WindowRect(*this, p.GetRect());
    height = p.posheight;
    return true;
}

void Montaz::GetColumnGapPixels(int index, int& pixels, double& value) const
{
    // The value is returned in layout units, and the pixel size is derived from it by scale alone,
    // since a length has no origin.
    value = GapValue(columngaps, index);
    pixels = Pixel(value * view.scale);
}

void Montaz::GetRowGapPixels(int index, int& pixels, double& value) const
{
    value = GapValue(rowgaps, index);
    pixels = Pixel(value * view.scale);
}

bool Montaz::GetColumnGapMarker(int& x, bool& locked, int index) const
{
    // A gap needs a column on both sides, so the last column has none. The position count is
    // checked too, as the grid may be larger than the list.
    if (index < 0 || index + 1 >= columnscount ||
        static_cast<std::size_t>(index) >= columngaps.GetCount() ||
        static_cast<unsigned>(index + 1) >= GetPositionCount())
        return false;
    const Pozice& a = GetPosition(static_cast<unsigned>(index));
    const Pozice& b = GetPosition(static_cast<unsigned>(index + 1));
    // Halfway between the facing edges: a column ending at 100 and the next starting at 106 put
    // the marker at 103.
    const double middle = (a.posleft + a.poswidth + b.posleft) / 2;
    x = PixelX(*this, middle) - GetCanvasScrollPixels(viewwindow).x;
    locked = IsGapLocked(columngaps, index);
    return true;
}

bool Montaz::GetRowGapMarker(int& y, bool& locked, int row) const
{
    const long columns = std::max(columnscount, 1);
    const long next = (static_cast<long>(row) + 1) * columns;
    if (row < 0 || row + 1 >= rowscount || static_cast<std::size_t>(row) >= rowgaps.GetCount() ||
        next >= static_cast<long>(GetPositionCount()))
        return false;
    // Both rows are measured at their first column, and the check above on the later index covers
    // this one as well.
    const Pozice& a = GetPosition(static_cast<unsigned>(row * columns));
    const Pozice& b = GetPosition(static_cast<unsigned>(next));
    const double middle = (a.postop + a.posheight + b.postop) / 2;
    y = PixelY(*this, middle) - GetCanvasScrollPixels(viewwindow).y;
    locked = IsGapLocked(rowgaps, row);
    return true;
}

int Montaz::GetBackRulerOrigin() const
{
    const FRect extent = GetDrawingExtent();
    // The last pixel of the drawing extent, hence the minus 1, in window coordinates, plus half of
    // the view's gap.
    return PixelX(*this, extent.x) + Pixel(extent.width * view.scale) - 1 -
           GetCanvasScrollPixels(viewwindow).x + view.gap / 2;
}

void Montaz::ToggleGapLock(int index, bool column)
{
    MezeryArray& gaps = column ? columngaps : rowgaps;
    if (index >= 0 && static_cast<std::size_t>(index) < gaps.GetCount())
    {
        Mezery& gap = gaps[static_cast<std::size_t>(index)];
        // The state is read before the flags are overwritten. Clearing the automatic lock turns
        // the result into an explicit choice by the user.
        const bool wasLocked = gap.IsUserLocked();
        gap.autoLocked = false;
        gap.locked = !wasLocked;
    }
    // The layout is marked invalid before the views are refreshed, and the undo step is recorded
    // once the change is complete.
    SetLayoutValid(false);
    if (document)
    {
        document->RefreshViews(true, false);
        document->PushUndo(GetText(TXT_UNDO_LOCKSPACE));
    }
}

// Every pixel allowance of the ruler handles is a 96-dpi size scaled for the
// display, so that the handles keep their reach on a high-density screen.
bool Montaz::HitTestRulerX(int& x, int& kind, int& index, double& value) const
{
    // The incoming x is a window coordinate while the edges are computed without scroll, so the
    // scroll is added for the comparison and taken off again from the result.
    const int scroll = GetCanvasScrollPixels(viewwindow).x;
    const int at = x + scroll;
    const int before = GetHiDpiScaled(4);
    const int after = GetHiDpiScaled(2);
    int handle = 0;
    bool found = false;
    const unsigned count = GetPositionCount();
    // Gaps are tested first because their reach extends into the neighbouring columns, which would
    // otherwise claim the hit. At 96 dpi, edges at 100 and 106 catch 97 to 107, and a closed gap
    // at 100 still catches 97 to 101.
    if (!freemode && columnscount > 1)
        for (int i = 0; i + 1 < columnscount && static_cast<unsigned>(i + 1) < count && !found;
             ++i)
        {
            const Pozice& a = GetPosition(static_cast<unsigned>(i));
            const Pozice& b = GetPosition(static_cast<unsigned>(i + 1));
            const int r = PixelX(*this, a.posleft + a.poswidth);
            const int l = PixelX(*this, b.posleft);
            if (r - before < at && at < l + after)
            {
                kind = 4;
                index = i;
                handle = (r + l) / 2;
                value = GapValue(columngaps, i);
                found = true;
            }
        }
    if (!found)
    {
        // The left margin runs from the area's edge to the trim box. It is tested in free mode
        // too, unlike gaps and columns.
        const int a = PixelX(*this, arearect.x);
        const int t = PixelX(*this, trimbox.x);
        if (a - before < at && at < t + after)
        {
            kind = 5;
            index = 0;
            handle = (t + a) / 2;
            value = impomarginleft;
            found = true;
        }
    }
    if (!found)
    {
        const int t = PixelX(*this, Right(trimbox));
        const int a = PixelX(*this, Right(arearect));
        if (t - before < at && at < a + after)
        {
            kind = 6;
            index = 0;
            handle = (t + a) / 2;
            value = impomarginright;
            found = true;
        }
    }
    // Columns come last and have no allowance, so they only get what the gaps and margins left
    // over.
    if (!found && !freemode)
        for (int i = 0; i < columnscount && static_cast<unsigned>(i) < count && !found; ++i)
        {
            const Pozice& p = GetPosition(static_cast<unsigned>(i));
            const int l = PixelX(*this, p.posleft);
            const int r = PixelX(*this, p.posleft + p.poswidth);
            if (l < at && at < r)
            {
                kind = 2;
                index = i;
                handle = (l + r) / 2;
                value = p.poswidth;
                found = true;
            }
        }
    // On a hit, x is moved to the middle of the part found; on a miss, none of the arguments is
    // changed.
    if (found)
        x = handle - scroll;
    return found;
}

// The vertical counterpart of the horizontal test, with the same order of gaps, margins and then
// rows. Kinds are 3 for a row gap, 7 and 8 for the top and bottom margins and 1 for a row.
bool Montaz::HitTestRulerY(int& y, int& kind, int& index, double& value) const
{
    const int scroll = GetCanvasScrollPixels(viewwindow).y;
    const int at = y + scroll;
    const int before = GetHiDpiScaled(4);
    const int after = GetHiDpiScaled(2);
    const long columns = std::max(columnscount, 1);
    const long count = static_cast<long>(GetPositionCount());
    int handle = 0;
    bool found = false;
    if (!freemode && rowscount > 1)
        for (int i = 0; i + 1 < rowscount && (i + 1) * columns < count && !found; ++i)
        {
            const Pozice& a = GetPosition(static_cast<unsigned>(i * columns));
            const Pozice& b = GetPosition(static_cast<unsigned>((i + 1) * columns));
            const int bottom = PixelY(*this, a.postop + a.posheight);
            const int top = PixelY(*this, b.postop);
            if (bottom - before < at && at < top + after)
            {
                kind = 3;
                index = i;
                handle = (bottom + top) / 2;
                value = GapValue(rowgaps, i);
                found = true;
            }
        }
    if (!found)
    {
        const int a = PixelY(*this, arearect.y);
        const int t = PixelY(*this, trimbox.y);
        // The top margin reaches further than the others: at 96 dpi it takes in 6 pixels before
        // and 4 after, so edges at 50 and 60 catch 45 to 63.
        if (a - after - before < at && at < t + after + after)
        {
            kind = 7;
            index = 0;
            handle = (a + t) / 2;
            value = impomargintop;
            found = true;
        }
    }
    if (!found)
    {
        const int t = PixelY(*this, Bottom(trimbox));
        const int a = PixelY(*this, Bottom(arearect));
        if (t - before < at && at < a + after)
        {
            kind = 8;
            index = 0;
            handle = (t + a) / 2;
            value = impomarginbottom;
            found = true;
        }
    }
    if (!found && !freemode)
        for (int i = 0; i < rowscount && i * columns < count && !found; ++i)
        {
            const Pozice& p = GetPosition(static_cast<unsigned>(i * columns));
            const int top = PixelY(*this, p.postop);
            const int bottom = PixelY(*this, p.postop + p.posheight);
            if (top < at && at < bottom)
            {
                kind = 1;
                index = i;
                handle = (top + bottom) / 2;
                value = p.posheight;
                found = true;
            }
        }
    if (found)
        y = handle - scroll;
    return found;
}

void Montaz::DrawRulerGuideLines(wxDC& dc) const
{
    // Lines run from pixel 0 up to the edge they mark, linking the ruler with the drawing. No
    // scroll is subtracted here.
    const auto hLine = [&](double y, double toX, int entry) {
        DrawHLine(dc, 0, PixelY(*this, y), PixelX(*this, toX), entry);
    };
    const auto vLine = [&](double x, double toY, int entry) {
        DrawVLine(dc, PixelX(*this, x), 0, PixelY(*this, toY), entry);
    };
    const FRect& area = arearect;
    hLine(area.y, area.x, 26);
    hLine(Bottom(area), area.x, 26);
    vLine(area.x, area.y, 26);
    vLine(Right(area), area.y, 26);

    const FRect& sheet = sheetrect;
    // Pixels are compared, not lengths, so a sheet line that would fall on an area line is left
    // out at the current zoom. Entry 27 is used when the sheet edge lies inside the area and 28
    // when it lies outside.
    if (PixelY(*this, sheet.y) != PixelY(*this, area.y))
        hLine(sheet.y, sheet.x, area.y < sheet.y ? 27 : 28);
    if (PixelY(*this, Bottom(sheet)) != PixelY(*this, Bottom(area)))
        hLine(Bottom(sheet), sheet.x, Bottom(sheet) < Bottom(area) ? 27 : 28);
    if (PixelX(*this, sheet.x) != PixelX(*this, area.x))
        vLine(sheet.x, sheet.y, area.x < sheet.x ? 27 : 28);
    if (PixelX(*this, Right(sheet)) != PixelX(*this, Right(area)))
        vLine(Right(sheet), sheet.y, Right(sheet) < Right(area) ? 27 : 28);

    // In free mode positions need not form rows and columns, so the trim box is marked in place of
    // the grid.
    if (freemode)
    {
        hLine(trimbox.y, trimbox.x, 26);
        hLine(Bottom(trimbox), trimbox.x, 26);
        vLine(trimbox.x, trimbox.y, 26);
        vLine(Right(trimbox), trimbox.y, 26);
        return;
    }
    const long columns = std::max(columnscount, 1);
    const long count = static_cast<long>(GetPositionCount());
    // The first position of each row gives the horizontal lines, and the first row gives the
    // vertical ones below. Both loops also stop at the end of the list.
    for (long row = 0; row < rowscount && row * columns < count; ++row)
    {
        const Pozice& p = GetPosition(static_cast<unsigned>(row * columns));
        hLine(p.postop, p.posleft, 26);
        hLine(p.postop + p.posheight, p.posleft, 26);
    }
    for (long column = 0; column < columnscount && column < count; ++column)
    {
        const Pozice& p = GetPosition(static_cast<unsigned>(column));
        vLine(p.posleft, p.postop, 26);
        vLine(p.posleft + p.poswidth, p.postop, 26);
    }
}

bool Montaz::GetNextColumnSpan(double& left, double& right, std::vector<int>& used, double x,
                               bool all) const
{
    // The last argument selects the horizontal axis. The used list carries over between calls, so
    // a position that stretched one span does not stretch a later one.
    return NextSpan(*this, left, right, used, x, all, true);
}

bool Montaz::GetNextRowSpan(double& top, double& bottom, std::vector<int>& used, double y,
                            bool all) const
{
    return NextSpan(*this, top, bottom, used, y, all, false);
}

int Montaz::FindOverlappingColumn(std::vector<int>& used, double left, double width) const
{
    // Returns the index of the position that would widen the given span, or -1, and records a hit
    // in the caller's list.
    return FindOverlapping(*this, used, left, width, true);
}

int Montaz::FindOverlappingRow(std::vector<int>& used, double top, double height) const
{
    return FindOverlapping(*this, used, top, height, false);
}
