/*
 * Draws a small ruler picture from the public fields value and saddleScale. PaintPicture works in
 * a fixed order: it clears the area, measures the shared digit metrics if they are not there yet,
 * places zero line and marker, picks a tick step, then draws ruler, arrows and value over the
 * band. A marker that would leave the picture is held short of that, and the ruler then gives up
 * its own numbers, apart from the zero, for the value's.
 */
#include "wxObrazekPosunu.h"

#include "DisplayScale.h"
#include "InkBounds.h"
#include "NumberText.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "WindowRegistry.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Filled by the first picture painted, from that picture's height, and used by the others as it
// stands. Pictures of different heights need ForgetLabelMetrics in between, or H would belong to
// the wrong one.
OffsetLabelMetrics metrics;

const wxColour Band(200, 255, 255);
const wxColour Arrows(0, 0, 255);

int S(int n)
{
    return GetHiDpiScaled(n);
}

// The nearest integer, halves going up.
int Nint(double x)
{
    return int(std::floor(x + 0.5));
}

wxString Label(double v, int digitLimit)
{
    wxString text;
    FormatDouble(text, v, 3, true, digitLimit);
    return text;
}

// "Arial Narrow" as this system has it.
wxString NarrowFace()
{
    for (const char* face : {"Liberation Sans Narrow", "DejaVu Sans Condensed"})
        if (wxFontEnumerator::IsValidFacename(face))
            return face;
    return wxString();
}

wxFont NarrowFont(int points)
{
    wxFont font(wxFontInfo(std::max(points, 1)).Family(wxFONTFAMILY_SWISS).FaceName(NarrowFace()));
    return font;
}

wxRect InkOf(const wxString& text, const wxFont& font)
{
    wxBitmap bitmap(200, 100, 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    wxRect ink;
    GetInkBounds(ink, text, dc, nullptr, true);
    dc.SelectObject(wxNullBitmap);
    return ink;
}

} // namespace

// The label's left edge must clear the last right edge by gap. One pixel is forgiven when v
// continues the established interval, since rounding can cost that pixel: with prevRight 40 and
// gap 3, a left edge of 42 passes on the interval and fails off it.
bool RulerLabelChoice::Accept(double v, double r, int w, int zeroRight)
{
    const int e = Nint(r - w / 2.0);
    if (prevRight + gap > e &&
        !(interval > 0 && std::fabs((v - lastValue) - interval) <= 0.001 && prevRight + gap <= e + 1))
        return false;
    if (interval >= 0 && (v - lastValue) + 0.001 < interval)
        return false;
    // The start value -1 means nothing drawn yet, so the first label sets no interval. The second
    // one does, and a later, wider step replaces it.
    if (lastValue > -0.1)
        interval = v - lastValue;
    lastValue = v;
    prevRight = zeroRight >= 0 ? zeroRight : Nint(r + w / 2.0);
    return true;
}

wxObrazekPosunu::wxObrazekPosunu(wxWindow* parent, int id)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style; with the empty erase handler it keeps
    // the background from being painted separately, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, wxSize(NominalWidth(), S(25)), wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    SetMinSize(wxSize(NominalWidth(), S(25)));
    RegisterWindow(this);
    pixelsPerMm = NominalWidth() / 10.0;
    Bind(wxEVT_PAINT, &wxObrazekPosunu::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &wxObrazekPosunu::OnEraseBackground, this);
}

wxObrazekPosunu::~wxObrazekPosunu()
{
    UnregisterWindow(this);
}

int wxObrazekPosunu::NominalWidth()
{
    return ScaleForFont(60, 0.8f);
}

wxFont wxObrazekPosunu::MakeLabelFont()
{
    wxFont font = NarrowFont(FontSize.load());
    const int pixels = font.GetPixelSize().y;
    // The label font gets 0.6875 of the narrow font's pixel height: 16 pixels become 11.
    font.SetPixelSize(wxSize(0, Nint(pixels * 5.5 * 0.125)));
    return font;
}

wxFont wxObrazekPosunu::MakeValueFont()
{
    return NarrowFont(FontSize.load() - 1);
}

const OffsetLabelMetrics& wxObrazekPosunu::GetLabelMetrics()
{
    return metrics;
}

void wxObrazekPosunu::ForgetLabelMetrics()
{
    metrics = OffsetLabelMetrics();
}

void wxObrazekPosunu::MeasureLabels(const wxFont& labelFont, int height)
{
    const wxString digits = "0123456789.";
    const wxRect label = InkOf(digits, labelFont);
    const wxRect small = InkOf(digits, MakeValueFont());
    metrics.labelInkTop = label.y;
    metrics.labelInkHeight = label.height;
    metrics.smallInkTop = small.y;
    metrics.smallInkHeight = small.height;
    metrics.margin = S(1);
    metrics.tickLength = ScaleForFont(5, 0.7f);
    // Two margins, label ink and tick are taken off the height, and the band gets the rest. At
    // scale 1, height 25, ink 7 and tick 4 leave 12; value digits 7 high then fail the test below
    // (6 < 8), so the band becomes 13.
    metrics.H = height - 2 * metrics.margin - metrics.labelInkHeight - metrics.tickLength;
    if (metrics.H - S(2) - S(4) < metrics.smallInkHeight + S(1))
    {
        // The value text would reach the arrows: one margin only, the
        // labels' ink ends at the bottom edge.
        metrics.H = height - metrics.tickLength - metrics.margin - metrics.labelInkHeight;
        metrics.margin = 0;
    }
    metrics.computed = true;
}

void wxObrazekPosunu::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintPicture(dc, GetClientSize());
}

void wxObrazekPosunu::PaintBackground(wxDC& dc, const wxSize& client)
{
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // A filled rectangle one pixel wide draws nothing on every device
    // context: the whole area is cleared instead.
    dc.SetBackground(*wxWHITE_BRUSH);
    // Clear would fill the whole device context, so the clip limits it to the given size. Clipping
    // set by the caller does not survive this call.
    dc.SetClippingRegion(0, 0, client.x, client.y);
    dc.Clear();
    dc.DestroyClippingRegion();
}

void wxObrazekPosunu::DrawArrow(wxDC& dc, const wxPoint& point, bool pointsLeft)
{
    const int base = pointsLeft ? point.x + S(4) : point.x - S(4);
    const wxPoint corners[] = {point, wxPoint(base, point.y - S(2)), wxPoint(base, point.y + S(2))};
    dc.SetBrush(wxBrush(Arrows));
    dc.DrawPolygon(3, corners);
}

void wxObrazekPosunu::PaintPicture(wxDC& dc, const wxSize& client)
{
    const int W = client.x;
    const int h = client.y;
    PaintBackground(dc, client);
    // A picture without width has no room for a ruler.
    if (pixelsPerMm <= 0 || W <= 1)
        return;

    const wxFont labelFont = MakeLabelFont();
    dc.SetFont(labelFont);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (!metrics.computed)
        MeasureLabels(labelFont, h);
    const int H = metrics.H;
    const int tick = metrics.tickLength;
    const int bottomY = h - metrics.labelInkTop - metrics.labelInkHeight - metrics.margin;
    const double Wn = NominalWidth();

    // Geometry.
    double k = 0;
    int c = 0;
    int p = 0;
    int s = 0;
    bool fits = true;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Band));
    if (!saddleScale)
    {
        // Zero line in the middle, band from the marker to the right edge. With both widths 60 at
        // scale 1, k is 6 and c is 30: value 3 puts the marker at 48, while value 5 would need 60
        // and is held at 55.
        k = Wn / 10;
        c = W / 2;
        p = Nint(c + value * k);
        if (value * k > c - S(5))
        {
            p = W - S(5);
            fits = false;
        }
        if (c + value * k < S(5))
        {
            p = S(5);
            fits = false;
        }
        dc.DrawRectangle(p, 0, W - p + 1, H);
    }
    else
    {
        // Half scale, zero line near the right edge. With the same widths k is 3, s is 5, L is 46
        // and c is 51: value -4 gives b = 34 and the marker at 39, while value -10 would give b =
        // 16 and is held at 23.
        k = Wn / 20;
        s = S(6) - 1;
        const int L = Nint(W - W / 10.0 - S(6)) - 2;
        c = s + L;
        int b = Nint(L + value * k);
        if (b < L / 2)
        {
            b = L / 2;
            fits = false;
        }
        dc.DrawRectangle(s, 0, b + 1, H);
        p = s + b;
    }

    // Lines.
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.DrawLine(0, H, W, H);
    dc.DrawLine(c, 0, c, H + tick);
    if (saddleScale)
    {
        dc.DrawLine(s, 0, s, H + tick);
        const wxString saddle = GetTextForKey("THICKNESS/SADDLESHORT");
        const int width = dc.GetTextExtent(saddle).x;
        dc.DrawText(saddle, std::max(S(1), s - width / 2), bottomY);
    }

    // The tick step: one tick is 10 / t millimetres.
    const double m = 10 * k;
    // Refined until eleven ticks fit the width, along 1, 2, 5, 10, 20, 50 so that the steps stay
    // round. For m = 60 and W = 60 it stops at t = 20, since 11 * 60 / 20 = 33: ticks of 0.5 mm, 3
    // pixels apart. The bound on t prevents overflow.
    int t = 1;
    while (11 * m / t > W && t <= INT_MAX / 5)
    {
        int lead = t;
        while (lead >= 10)
            lead /= 10;
        t = lead == 2 ? (t / 2) * 5 : 2 * t;
    }
    const double d = m / t;

    // The ruler.
    RulerLabelChoice choice(ScaleForFont(3, 0.6f));
    const int shortTick = ScaleForFont(3, 0.7f);
    const int zeroWidth = dc.GetTextExtent("00").x;
    // Walks outwards from zero in mirrored pairs until the left tick leaves the picture; the
    // right-hand label decides for both sides.
    for (int i = 0; Nint(c - i * d) > 0; ++i)
    {
        const double r = c + i * d;
        const double l = c - i * d;
        if (saddleScale && Nint(l) < W / 2.5)
            continue;
        if (i >= 1)
        {
            dc.DrawLine(Nint(r), H, Nint(r), H + shortTick);
            dc.DrawLine(Nint(l), H, Nint(l), H + shortTick);
        }
        const double v = i * 10.0 / t;
        const wxString text = Label(v, -1);
        const int w = dc.GetTextExtent(text).x;
        const int e = Nint(r - w / 2.0);
        const bool reserveZero = i == 0 && (10 < value || (0 < value && value < 1));
        if (!choice.Accept(v, r, w, reserveZero ? Nint(c + zeroWidth / 2.0) : -1))
            continue;
        if (i == 0)
        {
            dc.DrawText(text, e, bottomY);
            continue;
        }
        if (!fits)
            continue;
        // The edge may cut a label as long as about two thirds of it show. The left side has a
        // similar limit, and in saddle mode its labels stay in the right half.
        if (Nint(r + w / 6.0) < W)
            dc.DrawText(text, e, bottomY);
        dc.DrawLine(Nint(r), H, Nint(r), H + tick);
        dc.DrawLine(Nint(l), H, Nint(l), H + tick);
        const wxString left = Label(-v, -1);
        const int w2 = dc.GetTextExtent(left).x;
        if (saddleScale ? Nint(2 * l) > W : l > 0.15 * w2)
            dc.DrawText(left, Nint(l - w2 / 2.0), bottomY);
    }

    // The value at the edge the marker was held at.
    const wxString valueText = Label(value, 1);
    if (!fits)
    {
        const int w = dc.GetTextExtent(valueText).x;
        dc.DrawLine(p, H, p, H + tick);
        dc.DrawText(valueText, p - w / 2, bottomY);
    }

    // The arrows, outside the two lines and pointing at them.
    const int y = H - S(4);
    dc.SetPen(wxPen(Arrows, 1));
    if (p < c || saddleScale)
    {
        dc.DrawLine(p - S(7), y, c + S(7), y);
        DrawArrow(dc, wxPoint(p, y), false);
        DrawArrow(dc, wxPoint(c, y), true);
    }
    else
    {
        dc.DrawLine(c - S(7), y, p + S(7), y);
        DrawArrow(dc, wxPoint(p, y), true);
        DrawArrow(dc, wxPoint(c, y), false);
    }

    // The value between the marker and the zero line.
    dc.SetFont(MakeValueFont());
    dc.SetTextForeground(Arrows);
    const int w = dc.GetTextExtent(valueText).x;
    // Centred between the two lines; when they are too close for the text and its padding, it
    // moves beside the zero line, on the marker's side.
    int x = (p - w + c) / 2;
    if (std::abs(p - c) < w + 2 * ScaleForFont(2, 0.5f))
        x = p < c ? c - w - ScaleForFont(2, 0.5f) : c + ScaleForFont(3, 0.6f);
    const int textY = H - S(2) - S(4) < S(1) + 1 + metrics.smallInkHeight ? -metrics.smallInkTop
                                                                          : S(1) - metrics.smallInkTop;
    dc.DrawText(valueText, x, textY);
}
