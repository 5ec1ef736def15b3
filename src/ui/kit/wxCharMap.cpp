/*
 * Shows a font's characters in a scrollable grid of 16 columns, with an enlarged view of one cell
 * and insertion into the parent dialog. Setting a font or changing the width leads to a relayout,
 * which derives the cell and font size and measures some glyphs; a wider measurement follows on UI
 * updates. Measuring lowers two shared scale factors that painting uses to fit the glyphs into
 * their cells. Mouse and keyboard both work through the hovered cell, which the magnifier displays
 * and Enter inserts.
 */
#include "wxCharMap.h"

#include "DisplayScale.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/utils.h>

namespace
{

constexpr int Columns = 16;
// Glyphs measured at least by a relayout and by an update.
constexpr int RelayoutMeasure = 300;
// An update that has measured nearly this many glyphs, or all there are, counts as complete.
constexpr int UpdateMeasure = 2000;
// Below this many glyphs every glyph counts for the height.
constexpr int FewGlyphs = 21;

const wxColour GridColour(148, 148, 148);
const wxColour GreyedBackground(204, 204, 204);

// Converts through the display's vertical resolution, with 96 as the fallback when none is
// reported: at 96 dpi, 16 pixels are 12 points.
double PointsOfPixels(double pixels)
{
    const wxSize ppi = wxGetDisplayPPI();
    const int dpi = ppi.y > 0 ? ppi.y : 96;
    return pixels * 72.0 / dpi;
}

// Largest value seen, the one it replaced when it grew by more than the
// tolerance, and how many values lie near it.
struct Extreme
{
    int largest = 0;
    int runnerUp = 0;
    int near = 0;

    // With tolerance 2, the values 20, 21 and 30 give first 20, then 21 with two values near it,
    // then 30 with 21 as runner-up and the count back at 1. Values below the band are ignored.
    void Add(int value, int tolerance)
    {
        if (value > largest + tolerance)
        {
            runnerUp = largest;
            largest = value;
            near = 1;
        }
        else if (value >= largest - tolerance)
        {
            largest = std::max(largest, value);
            ++near;
        }
    }
    // The extreme for sizing: a rare outlier gives way to the runner-up or
    // to 90 % of itself.
    double Kept(int rareBelow, bool& reduced) const
    {
        // In that example a limit of 5 makes 30 an outlier, and the larger of 21 and 27 is
        // returned. The flag is only ever set here, so one flag can collect the result of several
        // calls; the caller clears it beforehand.
        if (near < rareBelow)
        {
            reduced = true;
            return std::max(static_cast<double>(runnerUp), 0.9 * largest);
        }
        return largest;
    }
};

} // namespace

wxCharMap::wxCharMap(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxVSCROLL | wxALWAYS_SHOW_SB | wxSUNKEN_BORDER | wxWANTS_CHARS, wxS("panel"))
{
    // The buffered paint DC needs this style. Together with the empty erase handler it keeps the
    // background from being drawn separately, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // One scroll unit is one pixel vertically. ScrollY relies on this when it returns the view
    // start as a pixel offset.
    SetScrollRate(0, 1);
    EnableScrolling(false, true);
    Bind(wxEVT_PAINT, &wxCharMap::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &wxCharMap::OnMouse, this);
    Bind(wxEVT_MOTION, &wxCharMap::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &wxCharMap::OnMouse, this);
    Bind(wxEVT_CHAR, &wxCharMap::OnChar, this);
    // With one-pixel units the default line scroll would move by a single pixel, so both line
    // events get their own handler.
    Bind(wxEVT_SCROLLWIN_LINEUP, &wxCharMap::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &wxCharMap::OnScroll, this);
    Bind(wxEVT_UPDATE_UI, &wxCharMap::OnUpdateUI, this);
    Bind(wxEVT_SIZE, &wxCharMap::OnSize, this);
}

wxCharMap::~wxCharMap() = default;

bool wxCharMap::KeepsKey(const wxKeyEvent&) const
{
    return true;
}

// The result stays fractional so that the 16 columns fill the width exactly: 330 pixels give
// 20.625. It is 0 when the client area has no width, which callers have to check before dividing
// by it.
double wxCharMap::GetCellSize() const
{
    return GetClientSize().x / static_cast<double>(Columns);
}

// Glyph queries know only bold and italic as yes or no; a weight other than exactly bold, or a
// slanted style, counts as no.
FontFaceKey wxCharMap::Key() const
{
    return FontFaceKey{faceName, weight == wxFONTWEIGHT_BOLD, style == wxFONTSTYLE_ITALIC};
}

// Takes face and style from the window's current font and changes only the size, with at least one
// pixel so that the size stays positive.
wxFont wxCharMap::FontAtPixels(int pixels) const
{
    wxFont font = GetFont();
    font.SetFractionalPointSize(PointsOfPixels(std::max(1, pixels)));
    // The owner's sample may be struck through; the map never is.
    font.SetStrikethrough(false);
    return font;
}

int wxCharMap::ScrollY() const
{
    return GetViewStart().y;
}

// Returns true only if the face, weight or style changed. A different size alone is ignored,
// because the map derives the size from its cells.
bool wxCharMap::SetFont(const wxFont& font)
{
    if (!font.IsOk())
        return false;
    const int newWeight = font.GetWeight();
    const int newStyle = font.GetStyle();
    if (font.GetFaceName() == faceName && newWeight == weight && newStyle == style)
        return false;
    // Another style of the same face keeps the present scales until the next update measures it
    // afresh. Another face starts from 1 at once, since the old scales say nothing about it.
    if (font.GetFaceName() == faceName)
        remeasure = true;
    else
    {
        remeasure = false;
        scaleX = scaleY = 1.0;
    }
    // The range must be forgotten and the new names stored before the relayout, which measures
    // with them.
    measuredFirst = measuredLast = -1;
    wxScrolledWindow::SetFont(font);
    faceName = font.GetFaceName();
    weight = newWeight;
    style = newStyle;
    Relayout();
    Refresh();
    return true;
}

void wxCharMap::SetState(bool isGreyed, bool allowed)
{
    const bool changed = isGreyed != greyed;
    greyed = isGreyed;
    magnifierAllowed = allowed;
    // ShowMagnifier also refuses while the map is greyed, so the magnifier stays away until the
    // state changes back.
    if (greyed)
        magnifierShown = false;
    if (changed)
        Refresh();
}

// Derives everything that depends on the width: rows, scroll height, font size and a first
// measurement. The hovered cell is dropped as well.
void wxCharMap::Relayout()
{
    hovered = wxPoint(-1, -1);
    magnifierShown = false;
    const double c = GetCellSize();
    const int count = static_cast<int>(glyphs.size());
    // A partly filled last row counts as a whole one: 300 glyphs make 18 full rows and one with
    // 12, so 19.
    const int rows = count / Columns + (count % Columns ? 1 : 0);
    SetVirtualSize(GetClientSize().x, static_cast<int>(rows * c));
    lastWidth = GetClientSize().x;
    fontPixels = static_cast<int>(c * 0.85 + 0.5);
    // Calls the base class directly, as the map's own SetFont would start another relayout.
    if (GetFont().IsOk())
        wxScrolledWindow::SetFont(FontAtPixels(fontPixels));
    int first = 0;
    int last = -1;
    VisibleRange(first, last);
    if (!glyphs.empty())
        Measure(first, std::max(first, last), 1);
}

// Both indices are inclusive, and an empty map gives 0 and -1. With cells of 20, an offset of 50,
// a height of 100 and 300 glyphs, rows 2 to 7 are touched, which is 32 to 127. Partly visible rows
// are included.
void wxCharMap::VisibleRange(int& first, int& last) const
{
    const double c = GetCellSize();
    const int count = static_cast<int>(glyphs.size());
    if (c <= 0 || count == 0)
    {
        first = 0;
        last = -1;
        return;
    }
    const int top = ScrollY();
    const int height = std::max(1, GetClientSize().y);
    const int firstRow = static_cast<int>(top / c);
    const int lastRow = static_cast<int>((top + height - 1) / c);
    first = std::min(count - 1, firstRow * Columns);
    last = std::min(count, (lastRow + 1) * Columns) - 1;
}

// Mode 0 measures just the given range and leaves the recorded range alone; modes 1 and 2 widen it
// to at least 300 or 2000 glyphs, as far as there are that many, and record it. Glyph boxes are
// stored along the way for painting.
void wxCharMap::Measure(int first, int last, int mode)
{
    const int count = static_cast<int>(glyphs.size());
    if (count == 0 || fontPixels <= 0)
        return;
    first = std::max(0, first);
    last = std::min(count - 1, last);
    if (mode > 0)
    {
        const int least = mode == 1 ? RelayoutMeasure : UpdateMeasure;
        const int missing = least - (last - first + 1);
        if (missing > 0)
        {
            // The missing glyphs are split between both sides, and what falls off one end is added
            // to the other. From 0 to 95 in mode 1, 204 are missing, giving -102 to 197 and after
            // the shift 0 to 299.
            first -= missing / 2;
            last += missing - missing / 2;
            if (first < 0)
            {
                last -= first;
                first = 0;
            }
            if (last > count - 1)
            {
                first = std::max(0, first - (last - (count - 1)));
                last = count - 1;
            }
        }
        measuredFirst = first;
        measuredLast = last;
    }
    FontQuery& query = GetFontQuery();
    const FontFaceKey key = Key();
    const wxFont font = GetFont();
    const int tolerance = fontPixels / 10;
    Extreme ascent;
    Extreme descent;
    int widest = 0;
    int tallest = 0;
    int measured = 0;
    for (int i = first; i <= last; ++i)
    {
        Znaky& glyph = glyphs[static_cast<size_t>(i)];
        // Characters the face lacks affect neither the scales nor the count.
        if (!query.HasGlyph(key, glyph.character))
            continue;
        ++measured;
        GlyphBox box;
        if (query.GetGlyphBox(key, fontPixels, glyph.character, box))
        {
            glyph.originX = box.originX;
            glyph.originY = box.originY;
            glyph.blackBoxHeight = box.height;
            widest = std::max(widest, box.width);
            tallest = std::max(tallest, box.height);
            ascent.Add(box.originY, tolerance);
            descent.Add(box.height - box.originY, tolerance);
        }
        else
        {
            int w = 0;
            int h = 0;
            // Without a box the text extent stands in. It gives no split at the baseline, so it
            // feeds only the width and the total height.
            GetTextExtent(wxString(wxUniChar(glyph.character)), &w, &h, nullptr, nullptr, &font);
            widest = std::max(widest, w);
            tallest = std::max(tallest, h);
        }
    }
    if (measured == 0)
        return;
    double a = ascent.largest;
    double d = descent.largest;
    bool reduced = false;
    if (last - first + 1 >= FewGlyphs)
    {
        // Fewer than 5 % of the range near the extreme make it an outlier: for 300 glyphs, fewer
        // than 15.
        const int rare = ((last - first + 1) * 5) / 100;
        a = ascent.Kept(rare, reduced);
        d = descent.Kept(rare, reduced);
    }
    // A rare outlier set aside must not come back through the height of
    // its own black box.
    const double height = reduced ? a + d : std::max(a + d, static_cast<double>(tallest));
    const double c = GetCellSize();
    // The scales can only fall here, so glyphs do not grow again as more are measured; a fresh
    // start needs them set to 1 first. With a cell of 20 and a height of 24 the scale becomes at
    // most 18 / 24 = 0.75.
    if (height > 0)
        scaleY = std::min(scaleY, c * 0.9 / height);
    // A glyph may be up to 15 % wider than its cell; Draw clips what sticks out.
    if (widest > 0)
        scaleX = std::min(scaleX, c * 1.15 / widest);
}

// Widens the relayout's quick measurement once the interface is updated. It returns early when the
// visible glyphs are covered and enough have been measured, so repeated updates cost little.
void wxCharMap::UpdateMeasurements()
{
    if (suspended || glyphs.empty())
        return;
    int first = 0;
    int last = -1;
    VisibleRange(first, last);
    const int count = static_cast<int>(glyphs.size());
    const int measuredCount = measuredLast - measuredFirst + 1;
    const bool covered = measuredFirst >= 0 && measuredFirst <= first && measuredLast >= last;
    // A new style of the face waits for this update to be measured afresh,
    // even when the relayout has measured every glyph already.
    if (!remeasure && covered && (measuredCount > UpdateMeasure - 2 || measuredCount == count))
        return;
    // The reset has to precede the measurement, which could otherwise not raise a scale left by
    // the former style.
    if (remeasure)
        scaleX = scaleY = 1.0;
    Measure(first, std::max(first, last), 2);
    if (remeasure)
        Refresh();
    remeasure = false;
}

void wxCharMap::OnUpdateUI(wxUpdateUIEvent& event)
{
    UpdateMeasurements();
    event.Skip();
}

void wxCharMap::OnSize(wxSizeEvent& event)
{
    // Only the width determines the cells; a new height just shows more or fewer rows. Before a
    // font has been set there is nothing to lay out.
    if (GetClientSize().x != lastWidth && GetFont().IsOk() && !faceName.empty())
    {
        Relayout();
        Refresh();
    }
    event.Skip();
}

void wxCharMap::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

// Paints background, grid, glyphs and magnifier in that order. Coordinates are those of the client
// area, so the scroll offset is subtracted by hand. The clipped cells are recorded anew on each
// call.
void wxCharMap::Draw(wxDC& dc)
{
    lastClips.clear();
    const wxSize client = GetClientSize();
    const double c = GetCellSize();
    const int top = ScrollY();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(magnifierAllowed ? *wxWHITE : GreyedBackground));
    dc.DrawRectangle(0, 0, client.x, client.y);
    if (c <= 0)
        return;

    dc.SetPen(wxPen(GridColour, 1));
    for (int i = 1; i < Columns; ++i)
    {
        const int x = static_cast<int>(i * c + 0.5);
        dc.DrawLine(x, 0, x, client.y);
    }
    const int firstRow = static_cast<int>(top / c);
    const int lastRow = static_cast<int>((top + client.y) / c);
    for (int row = firstRow; row <= lastRow + 1; ++row)
    {
        const int y = static_cast<int>(row * c) - top;
        if (y >= 0 && y < client.y)
            dc.DrawLine(0, y, client.x, y);
    }

    const int count = static_cast<int>(glyphs.size());
    if (magnifierAllowed && count > 0)
    {
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        int first = 0;
        int last = -1;
        VisibleRange(first, last);
        // After scrolling beyond the measured range, the visible glyphs are measured just before
        // use. This may lower the scales, so it has to come before they are read.
        if (first < measuredFirst || last > measuredLast)
            Measure(first, last, 0);
        // One scale for both directions and all glyphs keeps their sizes comparable across the
        // map.
        const double common = std::min(scaleX, scaleY);
        const int commonPixels =
            common < 1.0 ? std::max(1, static_cast<int>(fontPixels * common + 0.5)) : fontPixels;
        const wxFont commonFont = FontAtPixels(commonPixels);
        for (int i = first; i <= last; ++i)
        {
            const Znaky& glyph = glyphs[static_cast<size_t>(i)];
            const int column = i % Columns;
            const int row = i / Columns;
            double scale = common < 1.0 ? common : 1.0;
            wxFont font = commonFont;
            // When the common scale gets this small, a few large glyphs would make the rest hard
            // to read, so each gets its own size: up to 1.7 times the common scale, but no more
            // than 0.65 or what fits 90 % of the cell. A common scale of 0.3 allows 0.51; in a
            // cell of 20 an extent of 40 lowers that to 0.45.
            if (common < 0.65)
            {
                const int extent = std::max(glyph.originY, glyph.blackBoxHeight);
                double own = std::min(0.65, 1.7 * common);
                if (extent > 0)
                    own = std::min(own, c * 0.9 / extent);
                scale = own;
                font = FontAtPixels(std::max(1, static_cast<int>(fontPixels * own + 0.5)));
            }
            dc.SetFont(font);
            const wxString text(wxUniChar(glyph.character));
            wxCoord w = 0;
            wxCoord h = 0;
            wxCoord descentPx = 0;
            dc.GetTextExtent(text, &w, &h, &descentPx);
            const double cellLeft = column * c;
            const double cellTop = row * c - top;
            const bool clip = w > c;
            if (clip)
            {
                const wxRect cell(static_cast<int>(cellLeft), static_cast<int>(cellTop), static_cast<int>(c),
                                  static_cast<int>(c));
                dc.SetClippingRegion(cell);
                lastClips.emplace_back(i, cell);
            }
            // Centres the text and moves it right by any part of the glyph that reaches left of
            // its origin.
            const double x = cellLeft + (c - w) / 2.0 + std::max(0.0, -glyph.originX * scale);
            double y = cellTop + (c - h) / 2.0;
            if (glyph.blackBoxHeight > 0)
            {
                const double baseline = h - descentPx;
                const double boxTop = y + baseline - glyph.originY * scale;
                const double boxBottom = y + baseline + (glyph.blackBoxHeight - glyph.originY) * scale;
                // The glyph is first moved up if its box passes the bottom of the cell, then down
                // if its top lies too high. The top is corrected last, so it wins when the box is
                // too tall for both.
                if (boxBottom > cellTop + c + 1)
                    y -= boxBottom - (cellTop + c + 1);
                const double movedTop = boxTop - (boxBottom > cellTop + c + 1 ? boxBottom - (cellTop + c + 1) : 0.0);
                if (movedTop < cellTop + 1)
                    y += cellTop + 1 - movedTop;
            }
            dc.DrawText(text, static_cast<int>(x), static_cast<int>(y));
            if (clip)
                dc.DestroyClippingRegion();
        }
    }
    if (magnifierShown)
        DrawMagnifier(dc);
}

// Computes the magnifier's place together with the font and scale for its glyph. The cell must
// hold a glyph, as the index is not checked here.
wxRect wxCharMap::ComputeMagnifierRect(int column, int row, wxFont& glyphFont, double& glyphScale) const
{
    const double c = GetCellSize();
    const int side = static_cast<int>(c * 3.2);
    const int pixels = static_cast<int>(side * 0.85 + 0.5);
    const int index = column + Columns * row;
    const Znaky& glyph = glyphs[static_cast<size_t>(index)];
    GlyphBox box;
    int height = 0;
    if (GetFontQuery().GetGlyphBox(Key(), pixels, glyph.character, box))
        height = std::max(box.height, box.originY);
    // The magnified glyph starts from at least 0.7 and shrinks further only if its own box
    // requires it. With cells of 20 the side is 64, so a box 80 high limits the scale to 57.6 / 80
    // = 0.72.
    double t = std::max(scaleY, 0.7);
    if (height > 0)
        t = std::min(t, side * 0.9 / height);
    glyphScale = t < 1.0 ? t : 1.0;
    glyphFont = FontAtPixels(t < 1.0 ? std::max(1, static_cast<int>(pixels * t + 0.5)) : pixels);
    int w = 0;
    int h = 0;
    GetTextExtent(wxString(wxUniChar(glyph.character)), &w, &h, nullptr, nullptr, &glyphFont);
    // A wide glyph stretches the frame sideways, while the height remains the side.
    const int width = std::max(w + ScaleForFont(4, 0.8f), side);
    const wxSize client = GetClientSize();
    const double centreX = column * c + c / 2.0;
    const double centreY = row * c + c / 2.0 - ScrollY();
    int left = static_cast<int>(centreX - width / 2.0);
    int topEdge = static_cast<int>(centreY - side / 2.0);
    // Keeps the frame one pixel inside the client area. If it does not fit at all, the outer
    // maximum wins and it starts at 1.
    left = std::max(1, std::min(left, client.x - 1 - width));
    topEdge = std::max(1, std::min(topEdge, client.y - 1 - side));
    return wxRect(left, topEdge, width, side);
}

wxRect wxCharMap::GetMagnifierRect() const
{
    if (!magnifierShown)
        return wxRect();
    wxFont font;
    double scale = 1.0;
    return ComputeMagnifierRect(hovered.x, hovered.y, font, scale);
}

void wxCharMap::DrawMagnifier(wxDC& dc)
{
    wxFont font;
    double scale = 1.0;
    const wxRect rect = ComputeMagnifierRect(hovered.x, hovered.y, font, scale);
    dc.SetPen(wxPen(GridColour, 2));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    const Znaky& glyph = glyphs[static_cast<size_t>(hovered.x + Columns * hovered.y)];
    // Must match the size used in ComputeMagnifierRect, because the returned scale refers to a box
    // taken at that size.
    const int pixels = static_cast<int>(static_cast<int>(GetCellSize() * 3.2) * 0.85 + 0.5);
    GlyphBox box;
    const bool known = GetFontQuery().GetGlyphBox(Key(), pixels, glyph.character, box);
    const wxString text(wxUniChar(glyph.character));
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.SetTextBackground(*wxWHITE);
    wxCoord w = 0;
    wxCoord h = 0;
    wxCoord descentPx = 0;
    dc.GetTextExtent(text, &w, &h, &descentPx);
    const double x = rect.x + (rect.width - w) / 2.0 + (known ? std::max(0.0, -box.originX * scale) : 0.0);
    double y = rect.y + (rect.height - h) / 2.0;
    if (known && box.height > 0)
    {
        const double baseline = h - descentPx;
        // Leaves 5 % of the height free below the glyph. As in the cells, the top edge is
        // corrected last and takes precedence.
        const double allowance = rect.height * 0.05;
        const double boxBottom = y + baseline + (box.height - box.originY) * scale;
        if (boxBottom > rect.GetBottom() - allowance)
            y -= boxBottom - (rect.GetBottom() - allowance);
        const double boxTop = y + baseline - box.originY * scale;
        if (boxTop < rect.y + 1)
            y += rect.y + 1 - boxTop;
    }
    // Clipping one pixel inside keeps the glyph from painting over the frame.
    dc.SetClippingRegion(wxRect(rect).Deflate(1));
    dc.DrawText(text, static_cast<int>(x), static_cast<int>(y));
    dc.DestroyClippingRegion();
}

void wxCharMap::ShowMagnifier(int column, int row)
{
    if (greyed)
        return;
    const int index = column + Columns * row;
    if (column < 0 || row < 0 || index >= static_cast<int>(glyphs.size()))
        return;
    // Fetches the glyph's box even if its cell was outside the measured range, without changing
    // that range.
    Measure(index, index, 0);
    magnifierShown = true;
    hovered = wxPoint(column, row);
    Refresh();
}

// The hovered cell is kept, so Enter still inserts its character after the magnifier has gone.
void wxCharMap::HideMagnifier()
{
    magnifierShown = false;
    Refresh();
}

// A column of -1 means that no glyph was hit; the row is still given if the cells have a size.
// With 300 glyphs, column 12 of row 18 would be index 300 and is a miss.
wxPoint wxCharMap::HitTest(const wxPoint& client) const
{
    const double c = GetCellSize();
    if (c <= 0)
        return wxPoint(-1, -1);
    const int column = static_cast<int>((client.x + GetViewStart().x) / c);
    const int row = static_cast<int>((client.y + ScrollY()) / c);
    if (column >= Columns || column + Columns * row >= static_cast<int>(glyphs.size()))
        return wxPoint(-1, row);
    return wxPoint(column, row);
}

void wxCharMap::InsertCharacter(int column, int row)
{
    const int index = column + Columns * row;
    if (column < 0 || row < 0 || index >= static_cast<int>(glyphs.size()))
        return;
    // Inserting needs a parent that is a dialog and also a CharMapOwner; elsewhere the call does
    // nothing.
    if (!dynamic_cast<wxDialog*>(GetParent()))
        return;
    if (auto* owner = dynamic_cast<CharMapOwner*>(GetParent()))
        owner->AppendText(wxString(wxUniChar(glyphs[static_cast<size_t>(index)].character)));
}

void wxCharMap::OnMouse(wxMouseEvent& event)
{
    const wxPoint hit = HitTest(event.GetPosition());
    if (event.LeftDClick())
    {
        if (hit.x >= 0)
            InsertCharacter(hit.x, hit.y);
    }
    else if (event.LeftDown() || (event.Dragging() && event.LeftIsDown()))
    {
        // Dragging within the cell already shown is ignored, which saves a repaint for each mouse
        // movement.
        if (!(hit == hovered && magnifierShown))
        {
            if (hit.x < 0)
                HideMagnifier();
            else if (magnifierAllowed)
                ShowMagnifier(hit.x, hit.y);
        }
    }
    // Passing the event on leaves the default handling in place, which gives the window the focus
    // on a click.
    event.Skip();
}

// Looks for the first glyph with this character, scrolls to it and magnifies it. An unknown
// character sounds the bell, is counted and takes the magnifier away.
void wxCharMap::TypeCharacter(wxChar ch)
{
    const auto it = std::find_if(glyphs.begin(), glyphs.end(),
                                 [ch](const Znaky& glyph) { return glyph.character == static_cast<wxUint16>(ch); });
    if (it == glyphs.end())
    {
        ++beeps;
        wxBell();
        HideMagnifier();
        return;
    }
    const int index = static_cast<int>(it - glyphs.begin());
    const int row = index / Columns;
    const double c = GetCellSize();
    const int rowTop = static_cast<int>(row * c);
    const int rowBottom = static_cast<int>((row + 1) * c);
    const int top = ScrollY();
    const int height = GetClientSize().y;
    // Scrolls no further than needed: a row above the view is aligned with the top, one below it
    // with the bottom.
    if (rowTop < top)
        Scroll(0, rowTop);
    else if (rowBottom > top + height)
        Scroll(0, rowBottom - height);
    // Set separately because ShowMagnifier is skipped when not allowed, and Enter should still
    // find the typed character.
    hovered = wxPoint(index % Columns, row);
    if (magnifierAllowed)
        ShowMagnifier(index % Columns, row);
}

void wxCharMap::OnChar(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // The window is created with wxWANTS_CHARS so that Enter arrives here and not at the dialog's
    // default button.
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER)
    {
        if (hovered.x >= 0)
            InsertCharacter(hovered.x, hovered.y);
        return;
    }
    const wxChar ch = event.GetUnicodeKey();
    if (!event.HasAnyModifiers() && ch != WXK_NONE && ch >= 32)
    {
        TypeCharacter(ch);
        return;
    }
    event.Skip();
}

// The target is kept from going below 0. The full repaint is needed because the magnifier is
// fitted to the client area and does not simply move with the content.
void wxCharMap::ScrollByLines(int lines)
{
    const int step = GetHiDpiScaled(10);
    const int target = std::max(0, ScrollY() + lines * step);
    Scroll(0, target);
    Refresh();
}

void wxCharMap::OnScroll(wxScrollWinEvent& event)
{
    // Bound to the two line events only, so whatever is not up is down. The event is not skipped,
    // or the default scroll would be added.
    ScrollByLines(event.GetEventType() == wxEVT_SCROLLWIN_LINEUP ? -1 : 1);
}
