/*
 * Draws measured mark-text lines on a graphics context or a device context. DrawMarkText walks the
 * lines and the run list side by side, cuts each line into pieces that share one run, and passes
 * them to DrawTextPieceGc or DrawTextPieceDc, which fill and outline them. Outlines are glyph
 * paths built by AddTextToPath and stroked by StrokeTextPath. Font, colour and outline carry over
 * from piece to piece and line to line, so positions must be counted as the run list counts them,
 * line breaks included.
 */
#include "TextDraw.h"

#include "DisplayScale.h"
#include "FPoint.h"
#include "FontCache.h"
#include "wxMatrix.h"
#include "ThreadStock.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#if wxUSE_PRINTING_ARCHITECTURE
#include <wx/dcprint.h>
#endif

namespace
{

// Right-aligned text on a graphics context is drawn a few characters at a
// time, each piece placed at the measured width of those before it, so that
// the line's right end stays where the measuring put it.
constexpr int RightAlignedPieceLength = 5;

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, so the rounding step has the
// same width everywhere.
double Round(double value)
{
    return std::floor(value + 0.5);
}

// A graphics context drawing on the device context's surface; null for
// device contexts that have none.
struct ContextOnDc
{
    wxGraphicsContext* context = nullptr;
    std::unique_ptr<wxGraphicsContext> owned;
};

ContextOnDc MakeContext(wxDC& dc)
{
    ContextOnDc result;
    // A wxGCDC already has a context, which is borrowed; the other kinds get a new one that lives
    // as long as the result.
    if (auto* gcdc = wxDynamicCast(&dc, wxGCDC))
    {
        result.context = gcdc->GetGraphicsContext();
        return result;
    }
    if (auto* memory = wxDynamicCast(&dc, wxMemoryDC))
        result.owned.reset(wxGraphicsContext::Create(*memory));
    else if (auto* window = wxDynamicCast(&dc, wxWindowDC))
        result.owned.reset(wxGraphicsContext::Create(*window));
#if wxUSE_PRINTING_ARCHITECTURE
    else if (auto* printer = wxDynamicCast(&dc, wxPrinterDC))
        result.owned.reset(wxGraphicsContext::Create(*printer));
#endif
    result.context = result.owned.get();
    return result;
}

} // namespace

bool AddTextToPath(wxGraphicsPath& path, const wxString& face, int flags, double emSize,
                   const wxString& text, double x, double y)
{
    TextOutline outline;
    if (!GetTextOutline(face, flags, emSize, text, outline))
        return false;
    for (const OutlineStep& step : outline.steps)
    {
        switch (step.kind)
        {
        case OutlineStep::Move:
            path.MoveToPoint(x + step.x[0], y + step.y[0]);
            break;
        case OutlineStep::Line:
            path.AddLineToPoint(x + step.x[0], y + step.y[0]);
            break;
        case OutlineStep::Quad:
            path.AddQuadCurveToPoint(x + step.x[0], y + step.y[0], x + step.x[1], y + step.y[1]);
            break;
        case OutlineStep::Cubic:
            path.AddCurveToPoint(x + step.x[0], y + step.y[0], x + step.x[1], y + step.y[1],
                                 x + step.x[2], y + step.y[2]);
            break;
        case OutlineStep::Close:
            path.CloseSubpath();
            break;
        }
    }
    return true;
}

void StrokeTextPath(wxGraphicsContext& context, const wxColour& colour, double width,
                    const wxGraphicsPath& path)
{
    // The stroke drops the colour's alpha, so a translucent colour still draws a solid outline.
    const wxColour opaque(colour.Red(), colour.Green(), colour.Blue(), wxALPHA_OPAQUE);
#if wxCHECK_VERSION(3, 1, 1)
    context.SetPen(
        context.CreatePen(wxGraphicsPenInfo(opaque, width).Join(wxJOIN_MITER).Cap(wxCAP_BUTT)));
#else
    // wxPen takes a whole width here, so 2.5 becomes 3 and anything that rounds below 1 is drawn
    // as 1.
    wxPen pen(opaque, std::max(1, static_cast<int>(Round(width))));
    pen.SetJoin(wxJOIN_MITER);
    pen.SetCap(wxCAP_BUTT);
    context.SetPen(pen);
#endif
    context.StrokePath(path);
    // The pen is cleared rather than restored, so a later fill on this context gets no border.
    context.SetPen(wxNullGraphicsPen);
}

void DrawOutlinedText(wxDC& dc, const wxString& text, const double point[2], const double& angle,
                      int width, const Barva& colour)
{
    const wxFont font = dc.GetFont();
    ContextOnDc target = MakeContext(dc);
    if (target.context == nullptr || !font.IsOk())
        return;
    wxGraphicsContext& context = *target.context;
    context.PushState();
    // Rounded the same way as the text position in DrawTextPieceDc; otherwise the outline could
    // sit a pixel off the filled text.
    context.Translate(Round(point[0]), Round(point[1]));
    // Angles here count counter-clockwise, while a positive turn on the context goes clockwise
    // with y pointing down, hence the minus: 90 degrees turns by about -1.571.
    if (angle != 0.0)
        context.Rotate(-DegreesToRadians(angle));
    wxGraphicsPath path = context.CreatePath();
    // The outline takes the em of the device context's font, so that it lies
    // on the text the context draws.
    const double em = FontEmPixels(font, dc.GetPPI().y > 0 ? dc.GetPPI().y : GraphicsTextDpi);
    if (AddTextToPath(path, font.GetFaceName(), FontFlagsOf(font), em, text, 0.0, 0.0))
        StrokeTextPath(context, colour.GetScreenColour(), width, path);
    context.PopState();
    // A context made by MakeContext has to finish before the device context draws again; for a
    // borrowed one this does nothing.
    target.owned.reset();
    dc.SetPen(ThreadStock::TransparentPen());
}

void DrawTextPieceDc(wxDC& dc, const wxString& text, const double point[2], const double& angle,
                     int outlineWidth, const Barva& outlineColour, bool outlineFirst,
                     const Barva& textColour, const wxString& face, int flags)
{
    wxString shown = text;
    ReplaceMissingGlyphs(shown, face, flags);
    const bool fill = !textColour.IsNone();
    dc.SetBackgroundMode(wxTRANSPARENT);
    if (fill)
        dc.SetTextForeground(textColour.GetScreenColour());
    const wxCoord x = static_cast<wxCoord>(Round(point[0]));
    const wxCoord y = static_cast<wxCoord>(Round(point[1]));
    // At most one of the two fills runs, before the outline here or after it below, so
    // outlineFirst decides which lies on top.
    if (!outlineFirst && fill)
        dc.DrawRotatedText(shown, x, y, angle);
    if (outlineWidth > 0 && !outlineColour.IsNone())
        DrawOutlinedText(dc, shown, point, angle, outlineWidth, outlineColour);
    if (outlineFirst && fill)
        dc.DrawRotatedText(shown, x, y, angle);
}

void DrawTextPieceGc(wxGraphicsContext& context, const wxString& text, const double point[2],
                     const double& angle, double outlineWidth, const Barva& outlineColour,
                     bool outlineFirst, const Barva& textColour, int flags, const wxString& face,
                     double size)
{
    const bool fill = !textColour.IsNone();
    const bool outline = outlineWidth > 0.0 && !outlineColour.IsNone();
    // Leaves before PushState, so no PopState is owed.
    if (!fill && !outline)
        return;
    wxString shown = text;
    ReplaceMissingGlyphs(shown, face, flags);

    context.PushState();
    double x = point[0];
    double y = point[1];
    if (angle != 0.0)
    {
        // Moving the origin to the point first makes it the pivot; the text is then drawn at (0,
        // 0) in the turned system.
        context.Translate(x, y);
        context.Rotate(-DegreesToRadians(angle));
        x = 0.0;
        y = 0.0;
    }
    if (!outline)
    {
        // The lower limit keeps a zero or negative size from reaching the font.
        context.SetFont(CreateEmGraphicsFont(context, std::max(size, 0.000001), flags, face,
                                             textColour.GetScreenColour()));
        context.DrawText(shown, x, y);
        context.PopState();
        return;
    }

    wxGraphicsPath path = context.CreatePath();
    // Fill and stroke share this one path, so they line up exactly; if the glyph outlines cannot
    // be read, neither is drawn.
    if (AddTextToPath(path, face, flags, size, shown, Round(x), Round(y)))
    {
        const wxColour stroke = outlineColour.GetScreenColour();
        if (!fill)
            StrokeTextPath(context, stroke, outlineWidth, path);
        else
        {
            context.SetBrush(context.CreateBrush(wxBrush(textColour.GetScreenColour())));
            // With the outline first, the fill covers the inner half of the stroke: a width of 4
            // shows about 2 outside the glyph. The other order keeps the full width visible.
            if (outlineFirst)
            {
                StrokeTextPath(context, stroke, outlineWidth, path);
                context.FillPath(path, wxWINDING_RULE);
            }
            else
            {
                context.FillPath(path, wxWINDING_RULE);
                StrokeTextPath(context, stroke, outlineWidth, path);
            }
            context.SetBrush(wxNullGraphicsBrush);
        }
    }
    context.PopState();
}

void DrawMarkText(CustomMarkFont* mark, int requestor, wxGraphicsContext* context, wxDC* dc,
                  LastFont& lastFont, const RadekArray& lines, TextAttrArray& runs, double angle,
                  bool flip, const FRect& box, bool clockwise, int alignment, double boxWidth,
                  int flags, double size, const wxString& face, const Barva& textColour,
                  int outlineWidth, const Barva& outlineColour, bool outlineFirst)
{
    if (lines.IsEmpty() || (lines.GetCount() == 1 && lines[0].text.empty()))
        return;
    if (context == nullptr && dc == nullptr)
        return;

    Barva colour = runs.IsEmpty() ? textColour : runs[0].GetColour();
    Barva outline = outlineColour;
    double outlineW = outlineWidth;
    wxString currentFace = face;
    double currentSize = size;
    int currentFlags = flags;
    // The flags stand for the weight and style until a run gives its own.
    int weight = (flags & FontFlagBold) != 0 ? FontWeightBold : FontWeightNormal;
    int style = (flags & FontFlagItalic) != 0 ? FontStyleItalic : FontStyleNormal;

    FPoint origin(box.x, box.y);
    double turn = angle;
    wxMatrix matrix(origin, turn, clockwise, boxWidth);
    // The flip moves the origin to where the box's bottom-left corner lands and adds a half turn,
    // so the matrix must be rebuilt around the new origin.
    if (clockwise && flip)
    {
        origin = matrix.TransformPoint(FPoint(box.x, box.y + box.height));
        turn += 180.0;
        matrix = wxMatrix(origin, turn, clockwise, boxWidth);
    }

    // The first run is applied here, so the loop starts at index 1. Passing a colour makes
    // ApplyRunFont set the font even when no run changes it.
    ApplyRunFont(mark, requestor, context, dc, lastFont, runs.GetAt(0), currentFace, currentSize,
                 weight, style, currentFlags, nullptr, &colour, &outline, &outlineW, false);
    if (context != nullptr)
    {
        // On a context the whole turn goes into its transform, so pieces are placed in unturned
        // coordinates with angle 0.
        wxMatrix2D m;
        wxPoint2DDouble shift;
        matrix.Get(&m, &shift);
        context->PushState();
        context->ConcatTransform(
            context->CreateMatrix(m.m_11, m.m_12, m.m_21, m.m_22, shift.m_x, shift.m_y));
    }
    // Rotated text counts counter-clockwise, so a clockwise turn of 30 is passed as -30.
    const double drawAngle = clockwise ? -turn : turn;

    std::size_t nextRun = 1;
    int nextStart = runs.GetIdAt(nextRun);
    const TextAttr* current = runs.GetAt(0);
    // Counts characters over all lines plus one per line break: after a first line "abc", the next
    // line starts at 4.
    int position = 0;
    double top = 0.0;

    auto applyRunsAt = [&](int at)
    {
        // Several runs may start at one position; each is applied in list order, so the last wins
        // where they overlap.
        while (nextStart >= 0 && nextStart == at)
        {
            if (const TextAttr* run = runs.GetAt(nextRun))
            {
                ApplyRunFont(mark, requestor, context, dc, lastFont, run, currentFace, currentSize,
                             weight, style, currentFlags, nullptr, &colour, &outline, &outlineW,
                             false);
                current = run;
            }
            else
                colour = textColour;
            ++nextRun;
            nextStart = runs.GetIdAt(nextRun);
        }
    };

    for (std::size_t li = 0; li < lines.GetCount(); ++li)
    {
        const Radek& line = lines[li];
        double offset = 0.0;
        // A line of 60 in a box of 100 starts at 40 when right-aligned and at 20 when centred.
        if (alignment == 2)
            offset = boxWidth - line.width;
        else if (alignment == 1)
            offset = (boxWidth - line.width) / 2.0;

        const int length = static_cast<int>(line.text.length());
        double advance = 0.0;
        int i = 0;
        while (i < length)
        {
            applyRunsAt(position);
            int end = length;
            // Ending the piece no later than the next run's start makes sure that position meets
            // it: at position 10 with a run at 13, the piece takes at most three characters.
            if (nextStart > position)
                end = std::min(length, i + (nextStart - position));
            if (context != nullptr && alignment == 2)
                end = std::min(end, i + RightAlignedPieceLength);
            const wxString piece =
                line.text.Mid(static_cast<size_t>(i), static_cast<size_t>(end - i));

            double point[2] = {origin.x + offset + advance, origin.y + top};
            // Lowers smaller text to the common baseline: a line ascent of 20 and a run ascent of
            // 12 move the piece down by 8.
            if (current != nullptr)
                point[1] += line.ascent - current->ascent;

            if (context != nullptr)
            {
                DrawTextPieceGc(*context, piece, point, 0.0, outlineW, outline, outlineFirst,
                                colour, currentFlags, currentFace, currentSize);
                wxDouble width = 0.0;
                wxDouble height = 0.0;
                context->GetTextExtent(piece, &width, &height);
                advance += width;
            }
            else
            {
                const FPoint turned = matrix.TransformPoint(FPoint(point[0], point[1]));
                const double at[2] = {turned.x, turned.y};
                DrawTextPieceDc(*dc, piece, at, drawAngle, static_cast<int>(Round(outlineW)),
                                outline, outlineFirst, colour, currentFace, currentFlags);
                wxCoord width = 0;
                wxCoord height = 0;
                dc->GetTextExtent(piece, &width, &height);
                advance += width;
            }
            position += end - i;
            i = end;
        }
        // Catches runs that start at the line's end, or on an empty line, before the step over the
        // line break would pass them by.
        applyRunsAt(position);
        ++position;
        // This makes the next line's advance the distance between baselines: with ascents 20 and
        // 10 and an advance of 30, top grows by 40 and the baselines lie at 20 and 50.
        if (li + 1 < lines.GetCount())
            top += lines[li + 1].advance + line.ascent - lines[li + 1].ascent;
    }

    if (context != nullptr)
        context->PopState();
}

void DrawTextAt(wxDC& dc, const wxString& text, const wxColour& colour, const wxPoint& point,
                const wxFont& font)
{
    // Colour, background mode and font stay set on the device context afterwards; an invalid font
    // draws nothing.
    dc.SetTextForeground(colour);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetFont(font);
    if (font.IsOk())
        dc.DrawRotatedText(text, point.x, point.y, 0.0);
}

int GetBitmapScale()
{
    return IsHighDensityDisplay() ? 2 : 1;
}

const wxString& GetArrowSeparator()
{
    static const wxString separator(wxS(" -> "));
    return separator;
}
