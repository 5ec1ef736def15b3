/*
 * Maps sheet coordinates to canvas pixels and back, for a front side and a mirrored back side
 * drawn to its right, and builds zooming on that. Layout turns the current scale into margins, gap
 * and origin, which the conversions read, so a new scale needs a Layout before points are
 * converted again. Zooming at a point or to a rectangle first converts the points under the old
 * scale, then lays out, resizes and scrolls the canvas, lets FitVirtualSize centre a small layout
 * and updates the ruler step.
 */
#include "MontazView.h"

#include "DisplayScale.h"
#include "LengthUnit.h"
#include "LocaleLock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{

std::atomic<RulerRefreshHandler> RulerRefresh{nullptr};

// The largest zoom: one pixel is 0.01 mm.
constexpr double SmallestPixelMm = 0.01;
constexpr double ZoomStep = 1.3;

// The larger drag that still counts as a click.
int ClickThreshold()
{
    return IsHighDensityDisplay() ? 4 : 2;
}

// Freezes the canvas for the length of an operation unless it is frozen
// already; thaws only what it froze.
class CanvasFreeze
{
public:
    // Construction only notes the state; Freeze is a separate call so that a caller can freeze
    // only when the size changes. The destructor ends any freeze made during its lifetime, also
    // one that FitVirtualSize left behind.
    explicit CanvasFreeze(ViewCanvas& canvas) : m_canvas(canvas), m_wasFrozen(canvas.IsCanvasFrozen()) {}
    ~CanvasFreeze()
    {
        if (!m_wasFrozen && m_canvas.IsCanvasFrozen())
            m_canvas.ThawCanvas();
    }
    void Freeze()
    {
        if (!m_canvas.IsCanvasFrozen())
            m_canvas.FreezeCanvas();
    }
    CanvasFreeze(const CanvasFreeze&) = delete;
    CanvasFreeze& operator=(const CanvasFreeze&) = delete;

private:
    ViewCanvas& m_canvas;
    bool m_wasFrozen;
};

// x and y are window pixels; the scroll offset makes them virtual ones. The sheet point under them
// must be taken before scale changes, because RelayoutAt then scrolls that same point back to x
// and y.
void ZoomAt(MontazView& view, int x, int y, ViewCanvas& canvas, const FRect& drawingExtent,
            const FRect& marksExtent, bool frontOnly, double extraGap, const FRect& plate, bool zoomIn)
{
    const wxPoint start = canvas.GetCanvasViewStart();
    const wxPoint step = canvas.GetCanvasPixelsPerStep();
    const wxPoint virtualPoint(x + start.x * step.x, y + start.y * step.y);
    FPoint p;
    bool onBack = false;
    view.ToSheetPoint(p, virtualPoint, &onBack, drawingExtent.width, frontOnly);
    if (zoomIn)
    {
        view.scale *= ZoomStep;
        view.ClampZoom();
    }
    else
    {
        view.scale /= ZoomStep;
    }
    view.RelayoutAt(drawingExtent, marksExtent, wxPoint(x, y), p, frontOnly, onBack, canvas, extraGap, plate);
    view.UpdateRulerStep();
}

} // namespace

void SetRulerRefreshHandler(RulerRefreshHandler handler)
{
    RulerRefresh = handler;
}

void RefreshRulers()
{
    // One load, so the pointer tested is the pointer called even when another thread sets a new
    // handler in between.
    const RulerRefreshHandler handler = RulerRefresh;
    if (handler)
        handler();
}

MontazView::MontazView(int unit) : gap(ScaledSize(ViewBaseGap)), unit(unit) {}

double MontazView::ScreenX(double x, bool back, double sheetWidth) const
{
    // The back is mirrored, so its edge at x = sheetWidth faces the gap. With a width of 100,
    // scale 2, gap 20 and originX 10, x = 100 lands at 230, 20 pixels right of the front's edge at
    // 210, and x = 0 at 430.
    if (back)
        return (2 * sheetWidth - x) * scale + gap + originX;
    return x * scale + originX;
}

wxPoint MontazView::WindowToVirtual(ViewCanvas& canvas, int x, int y) const
{
    const wxPoint start = canvas.GetCanvasViewStart();
    const wxPoint step = canvas.GetCanvasPixelsPerStep();
    return wxPoint(x + start.x * step.x, y + start.y * step.y);
}

void MontazView::ToScreenRect(wxRect& out, const FRect& r, bool back, double sheetWidth) const
{
    // On the back, out.x is the image of r.x and thus the right edge on screen, while the width
    // stays positive. Position and size are rounded separately, so the far edge can be a pixel off
    // its own rounded position.
    out.x = RoundToPixel(ScreenX(r.x, back, sheetWidth));
    out.y = RoundToPixel(r.y * scale + originY);
    out.width = RoundToPixel(r.width * scale);
    out.height = RoundToPixel(r.height * scale);
}

void MontazView::ToScreenRectExact(FRect& out, const FRect& r, bool back, double sheetWidth) const
{
    out.x = ScreenX(r.x, back, sheetWidth);
    out.y = r.y * scale + originY;
    out.width = std::max(0.0, r.width * scale);
    out.height = std::max(0.0, r.height * scale);
}

void MontazView::ToScreenRectSide(wxRect& out, const FRect& r, bool back, bool frontOnly, double sheetWidth) const
{
    ToScreenRect(out, r, back && !frontOnly, sheetWidth);
}

void MontazView::ToScreenRectEdges(wxRect& out, const FRect& r, bool back, bool frontOnly, double sheetWidth) const
{
    const bool onBack = back && !frontOnly;
    // Rounding both edges instead of the width lets rectangles that share an edge meet on the same
    // pixel. The 1 counts the edge pixel itself: edges at 10 and 30 give a width of 21. On the
    // back, left is the larger number, hence left - right.
    const int left = RoundToPixel(ScreenX(r.x, onBack, sheetWidth));
    const int right = RoundToPixel(ScreenX(r.x + r.width, onBack, sheetWidth));
    if (onBack)
    {
        out.x = left + 1;
        out.width = left - right + 1;
    }
    else
    {
        out.x = left;
        out.width = right - left + 1;
    }
    const int top = RoundToPixel(r.y * scale + originY);
    const int bottom = RoundToPixel((r.y + r.height) * scale + originY);
    out.y = top;
    out.height = bottom - top + 1;
}

void MontazView::ToScreenRectBeside(wxRect& out, const FRect& r, bool back, double sheetWidth) const
{
    // Unlike ScreenX, this shifts the back without mirroring it, so x = 0 falls on the edge at the
    // gap.
    const double x = back ? (sheetWidth + r.x) * scale + gap + originX : r.x * scale + originX;
    out.x = RoundToPixel(x);
    out.y = RoundToPixel(r.y * scale + originY);
    out.width = RoundToPixel(r.width * scale);
    out.height = RoundToPixel(r.height * scale);
}

void MontazView::ToScreenPoint(wxPoint& out, const FPoint& p, bool back, double sheetWidth) const
{
    FPoint exact;
    ToScreenPointExact(exact, p, back, sheetWidth);
    out = wxPoint(RoundToPixel(exact.x), RoundToPixel(exact.y));
}

void MontazView::ToScreenPointExact(FPoint& out, const FPoint& p, bool back, double sheetWidth) const
{
    out = FPoint(ScreenX(p.x, back, sheetWidth), p.y * scale + originY);
}

void MontazView::ToScreenPointSide(wxPoint& out, const FPoint& p, bool back, bool frontOnly, double sheetWidth) const
{
    ToScreenPoint(out, p, back && !frontOnly, sheetWidth);
}

void MontazView::ToScreenPointExactSide(FPoint& out, const FPoint& p, bool back, bool frontOnly,
                                        double sheetWidth) const
{
    ToScreenPointExact(out, p, back && !frontOnly, sheetWidth);
}

double MontazView::PointsToScreen(double value, int toUnit) const
{
    return ConvertUnit(value, UnitPoint, toUnit) * scale;
}

void MontazView::ToSheetDistance(FPoint& out, const FPoint& pixels) const
{
    if (scale == 0)
    {
        out = FPoint(0, 0);
        return;
    }
    out = FPoint(pixels.x / scale, pixels.y / scale);
}

void MontazView::ToSheetPoint(FPoint& out, const wxPoint& p, bool* onBack, double sheetWidth, bool frontOnly) const
{
    if (onBack)
        *onBack = false;
    if (scale == 0)
    {
        out = FPoint(0, 0);
        return;
    }
    double x = (p.x - originX) / scale;
    const double y = (p.y - originY) / scale;
    const double gapInUnit = gap / scale;
    // The middle of the gap divides the sides. With width 100, scale 2, gap 20 and originX 10,
    // pixel 430 is x = 210, beyond 105, and mirrors to 200 + 10 - 210 = 0 on the back.
    if (!frontOnly && x > sheetWidth + gapInUnit / 2)
    {
        x = 2 * sheetWidth + gapInUnit - x;
        if (onBack)
            *onBack = true;
    }
    out = FPoint(x, y);
}

void MontazView::ToSheetPointAny(FPoint& out, const wxPoint& p, double sheetWidth, bool frontOnly) const
{
    ToSheetPoint(out, p, nullptr, sheetWidth, frontOnly);
}

void MontazView::ToSheetPointSide(FPoint& out, const wxPoint& p, bool back, double sheetWidth) const
{
    if (scale == 0)
    {
        out = FPoint(0, 0);
        return;
    }
    // The caller names the side, so a point that has crossed the gap is still measured on that
    // side.
    double x = (p.x - originX) / scale;
    if (back)
        x = 2 * sheetWidth + gap / scale - x;
    out = FPoint(x, (p.y - originY) / scale);
}

void MontazView::ToSheetRect(FRect& out, int x1, int y1, int x2, int y2, bool back, double sheetWidth,
                             bool frontOnly) const
{
    if (scale == 0)
    {
        out = FRect();
        return;
    }
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    out.x = (left - originX) / scale;
    out.y = (top - originY) / scale;
    out.width = std::abs(x1 - x2) / scale;
    out.height = std::abs(y1 - y2) / scale;
    // Mirroring swaps left and right, so the width comes off too to reach the smaller x. With
    // width 100, scale 2, gap 20 and originX 10, pixels 410 to 430 give 10 + 200 - 200 - 10 = 0.
    if (back && !frontOnly)
        out.x = gap / scale + 2 * sheetWidth - out.x - out.width;
}

int MontazView::GetSideLimitX(bool back, double sheetWidth) const
{
    const double v = sheetWidth * scale + originX + gap / 2;
    return static_cast<int>(std::floor(back ? v + 4.5 : v - 2.5));
}

// Changes only the view; the caller has to give the returned virtual size to the canvas.
wxSize MontazView::Layout(const FRect& D, const FRect& M, double extraGap, const FRect& P, bool frontOnly)
{
    const int baseGap = ScaledSize(ViewBaseGap);
    const int border = ScaledSize(ViewBorder);
    const int minMargin = ScaledSize(ViewMinMargin);
    const double s = scale;

    const int f = RoundToPixel(extraGap * s);
    gap = baseGap + 2 * f;
    marginLeft = marginRight = marginTop = marginBottom = 0;

    const FRect U = D.United(P);

    // Room for the marks that stick out of the sheet and plate.
    if (M.x < U.x)
        marginLeft = RoundToPixel((U.x - M.x) * s);
    if (M.x + M.width > U.x + U.width)
        marginRight = RoundToPixel((M.x + M.width - U.x - U.width) * s);
    if (M.y < U.y)
        marginTop = RoundToPixel((U.y - M.y) * s);
    if (M.y + M.height > U.y + U.height)
        marginBottom = RoundToPixel((M.y + M.height - U.y - U.height) * s);

    // Both sides face the gap with their right edge, so marks there need their room twice: a base
    // gap of 20 and a marginRight of 8 give 36 when f is below 8.
    if (marginRight > f)
        gap = baseGap + 2 * marginRight;
    marginTop = marginBottom = std::max(marginTop, marginBottom);

    const int plateBeyond = RoundToPixel((P.x + P.width - D.x - D.width) * s);
    gap = std::max(gap, baseGap + 2 * (marginRight + plateBeyond));

    // The minimum margins come after the gap, so that they widen only the outer edges.
    marginLeft = std::max(marginLeft, minMargin);
    marginRight = std::max(marginRight, minMargin);
    marginTop = std::max(marginTop, minMargin);
    marginBottom = std::max(marginBottom, minMargin);
    if (frontOnly)
        marginLeft = marginRight = std::max(marginLeft, marginRight);

    originX = marginLeft + border;
    if (D.x > P.x)
        originX += RoundToPixel((D.x - P.x) * s);
    originY = marginTop + border;
    if (D.y > P.y)
        originY += RoundToPixel((D.y - P.y) * s);

    const int virtualHeight = marginTop + RoundToPixel(s * U.height) + 2 * border + marginBottom;
    double virtualWidth;
    if (frontOnly)
    {
        const int plateRight = P.x + P.width > D.x + D.width ? plateBeyond : 0;
        virtualWidth = RoundToPixel(D.width * s) + originX + plateRight + marginRight + border;
    }
    else
    {
        // The back's outer edge needs the same room as the front's left, so originX counts twice:
        // 400 for two sheets, 20 for both origins and 20 of gap make 440.
        virtualWidth = 2.0 * RoundToPixel(D.width * s) + 2 * originX + gap;
    }

    // A drawing that starts left of 0 is shifted so that its edge lands on the origin set above:
    // D.x = -5 at scale 2 moves originX from 10 to 20. This follows the width, which must not grow
    // by the shift.
    if (D.x < 0)
        originX += -RoundToPixel(D.x * s);
    if (D.y < 0)
        originY += -RoundToPixel(D.y * s);

    return wxSize(static_cast<int>(virtualWidth), virtualHeight);
}

void MontazView::ZoomToFit(wxSize& size, const FRect& D, const FRect& M, bool frontOnly, double extraGap,
                           const FRect& P)
{
    // size comes in as the room to fill and goes out as the laid-out size; with no drawing height
    // both it and scale stay as they are.
    if (D.height == 0)
        return;
    const int border = ScaledSize(ViewBorder);
    const FRect U = D.United(P);
    double fitWidth;
    int gapTerm;
    if (frontOnly)
    {
        fitWidth = U.width;
        gapTerm = 0;
    }
    else
    {
        fitWidth = 2 * std::max(U.width, M.x + M.width - U.x);
        gapTerm = ScaledSize(ViewBaseGap);
    }
    double fitted = (size.GetWidth() - 2 * border - gapTerm) / fitWidth;
    const double byHeight = (size.GetHeight() - 2.0 * border) / U.height;
    if (byHeight < fitted)
        fitted = byHeight;
    // A window smaller than its borders has no scale that shows anything; a
    // scale of 0 or below would break every conversion, so the old one stays.
    if (fitted > 0 && std::isfinite(fitted))
        scale = fitted;

    originX = 0;
    originY = 0;
    size = Layout(D, M, extraGap, P, frontOnly);
    UpdateRulerStep();
}

void ZoomInAt(MontazView& view, int x, int y, ViewCanvas& canvas, const FRect& drawingExtent,
              const FRect& marksExtent, bool frontOnly, double extraGap, const FRect& plate)
{
    ZoomAt(view, x, y, canvas, drawingExtent, marksExtent, frontOnly, extraGap, plate, true);
}

void ZoomOutAt(MontazView& view, int x, int y, ViewCanvas& canvas, const FRect& drawingExtent,
               const FRect& marksExtent, bool frontOnly, double extraGap, const FRect& plate)
{
    ZoomAt(view, x, y, canvas, drawingExtent, marksExtent, frontOnly, extraGap, plate, false);
}

void MontazView::RelayoutAt(const FRect& D, const FRect& M, const wxPoint& windowPoint, const FPoint& p,
                            bool frontOnly, bool onBack, ViewCanvas& canvas, double extraGap, const FRect& P)
{
    const wxSize current = canvas.GetCanvasVirtualSize();
    const wxSize laidOut = Layout(D, M, extraGap, P, frontOnly);
    if (laidOut == current)
        return;

    CanvasFreeze freeze(canvas);
    freeze.Freeze();
    canvas.SetCanvasSize(laidOut);
    wxPoint q;
    // q is where p lies under the new layout. If q.x is 700 and the point was at 300 in the
    // window, scrolling to 400 keeps it there.
    ToScreenPointSide(q, p, onBack, frontOnly, D.width);
    canvas.ScrollCanvas(std::max(0, q.x - windowPoint.x), std::max(0, q.y - windowPoint.y));
    FitVirtualSize(canvas, true);
    RememberCentre(canvas, FPoint(D.width, D.height), frontOnly);
}

void MontazView::ZoomToRect(int x1, int y1, int x2, int y2, ViewCanvas& canvas, const FRect& D, const FRect& M,
                            bool frontOnly, double extraGap, const FRect& P)
{
    const int threshold = ClickThreshold();
    if (std::abs(x1 - x2) <= threshold && std::abs(y1 - y2) <= threshold)
    {
        // The corners are virtual pixels, while ZoomInAt takes window pixels, so a click has the
        // scroll offset taken off first.
        const wxPoint start = canvas.GetCanvasViewStart();
        const wxPoint step = canvas.GetCanvasPixelsPerStep();
        ZoomInAt(*this, x1 - start.x * step.x, y1 - start.y * step.y, canvas, D, M, frontOnly, extraGap, P);
        return;
    }
    if (scale == 0)
        return;

    FPoint p1, p2;
    bool back1 = false, back2 = false;
    ToSheetPoint(p1, wxPoint(x1, y1), &back1, D.width, frontOnly);
    ToSheetPoint(p2, wxPoint(x2, y2), &back2, D.width, frontOnly);

    const wxSize client = canvas.GetCanvasClientSize();
    double width;
    double pixels;
    if (back1 == back2)
    {
        width = std::fabs(p1.x - p2.x);
        pixels = client.GetWidth();
    }
    else
    {
        // Across the gap the width is what each side has between its point and the inner edge: 100
        // - 60 and 100 - 70 make 70. The gap shows no sheet, so its pixels come off the window
        // first.
        width = 2 * D.width - p1.x - p2.x;
        pixels = client.GetWidth() - gap;
    }
    // A drag without height gives infinity here, so the width then sets the scale.
    double fitted = client.GetHeight() / std::fabs(p1.y - p2.y);
    if (pixels / width < fitted)
        fitted = pixels / width;
    // A rectangle inside the gap has no sheet width to show.
    if (!(fitted > 0))
        return;
    scale = fitted;
    ClampZoom();

    // Declared outside the branch below so that it also ends the freeze which FitVirtualSize
    // leaves when told not to thaw.
    CanvasFreeze freeze(canvas);
    originX = 0;
    originY = 0;
    const wxSize laidOut = Layout(D, M, extraGap, P, frontOnly);
    if (laidOut != canvas.GetCanvasVirtualSize())
    {
        freeze.Freeze();
        canvas.SetCanvasSize(laidOut);
    }

    // The target puts the middle of the rectangle in the middle of the window: corners at 400 and
    // 1000 with a window of 800 give (1400 - 800) / 2 = 300.
    wxPoint q1, q2;
    ToScreenPointSide(q1, p1, back1, frontOnly, D.width);
    ToScreenPointSide(q2, p2, back2, frontOnly, D.width);
    // Scroll positions are never negative: the toolkit reads -1 as "keep".
    const wxPoint target(std::max(0, (q1.x + q2.x - client.GetWidth()) / 2),
                         std::max(0, (q1.y + q2.y - client.GetHeight()) / 2));
    if (target != canvas.GetCanvasViewStart())
        canvas.ScrollCanvas(target.x, target.y);

    FitVirtualSize(canvas, false);
    RememberCentre(canvas, FPoint(D.width, D.height), frontOnly);
    UpdateRulerStep();
}

// Grows a canvas smaller than the window and shifts the origin by half the difference: 600 in a
// window of 800 moves originX by 100. It has to follow Layout, which sets the origin anew. With
// thaw false, a freeze made here is left for the caller to end.
bool MontazView::FitVirtualSize(ViewCanvas& canvas, bool thaw)
{
    wxSize size = canvas.GetStoredCanvasSize();
    const wxSize client = canvas.GetCanvasClientSize();
    bool changed = false;
    if (size.GetHeight() < client.GetHeight())
    {
        originY += (client.GetHeight() - size.GetHeight()) / 2.0;
        size.SetHeight(client.GetHeight());
        changed = true;
    }
    if (size.GetWidth() < client.GetWidth())
    {
        originX += (client.GetWidth() - size.GetWidth()) / 2.0;
        size.SetWidth(client.GetWidth());
        changed = true;
    }
    if (changed)
    {
        const bool froze = !canvas.IsCanvasFrozen();
        if (froze)
            canvas.FreezeCanvas();
        canvas.SetCanvasSize(size);
        if (froze && thaw)
            canvas.ThawCanvas();
    }
    return changed;
}

void MontazView::RememberCentre(ViewCanvas& canvas, const FPoint& sheetSize, bool frontOnly)
{
    const wxSize client = canvas.GetCanvasClientSize();
    const wxPoint start = canvas.GetCanvasViewStart();
    const wxPoint step = canvas.GetCanvasPixelsPerStep();
    const wxPoint point(client.GetWidth() / 2 + start.x * step.x, client.GetHeight() / 2 + start.y * step.y);
    ToSheetPoint(centre, point, &centreOnBack, sheetSize.x, frontOnly);
}

void MontazView::ClampZoom()
{
    // 1 / scale is the length one pixel covers. In millimetres a scale of 200 gives 0.005, below
    // 0.01, and is cut to 100.
    const double pixelMm = ConvertUnit(1.0 / scale, unit, UnitMillimetre);
    if (pixelMm < SmallestPixelMm)
        scale = 1.0 / ConvertUnit(SmallestPixelMm, UnitMillimetre, unit);
}

void MontazView::UpdateRulerStep()
{
    // The step becomes 1, 2 or 5 with a power of ten, rounded down from the length of 10 or 14
    // pixels. On an ordinary display scale 40 gives 0.25, written 2.5e-01, hence mantissa 2 and
    // exponent -1.
    const double length = (IsHighDensityDisplay() ? 14.0 : 10.0) / scale;
    {
        // Formatting and reading back under one hold of the lock, so that no
        // locale switch of another thread changes the decimal separator in
        // between.
        LocaleLock lock;
        const wxString text = FormatDoubleLocked(wxS("%e"), length);
        // An infinite length is written without an exponent; the mantissa then falls back to 1 and
        // the exponent to 0.
        const int e = text.Find('e');
        const wxString mantissaText = e == wxNOT_FOUND ? text : text.Left(e);
        const wxString exponentText = e == wxNOT_FOUND ? wxString() : text.Mid(e + 1);

        const wxScopedCharBuffer mantissaBytes = mantissaText.utf8_str();
        char* end = nullptr;
        errno = 0;
        double mantissa = std::strtod(mantissaBytes.data(), &end);
        if (end == mantissaBytes.data() || errno == ERANGE || !std::isfinite(mantissa))
            mantissa = 1;
        rulerMantissa = mantissa < 2 ? 1 : mantissa < 5 ? 2 : 5;

        const wxScopedCharBuffer exponentBytes = exponentText.utf8_str();
        rulerExponent = static_cast<int>(std::strtol(exponentBytes.data(), nullptr, 10));
    }
    // Outside the block, so the handler runs after this function has released its locale lock.
    RefreshRulers();
}
