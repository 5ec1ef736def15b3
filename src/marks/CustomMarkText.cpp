/*
 * Measures, places and paints text and number marks, either on the canvas through DrawMarkText or
 * on output as a queued text command. DrawTextMarkAt and DrawNumberMarkAt are the entry points:
 * both measure through MeasureMarkTextLines, store the rectangle in mark.positions and pass lines
 * and runs to OutputTextMark. Measuring uses a graphics context when there is one and the plain
 * device context otherwise. The selected font is remembered in the shared lastfont, so it must be
 * forgotten between measuring and painting. Sizes and widths are in pixels on the canvas and in
 * points when output measures without a view.
 */
#include "CustomMarkText.h"

#include "CustomMark.h"
#include "CustomMarkRects.h"
#include "FontCache.h"
#include "FontConfig.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MarkCommands.h"
#include "MarkPrimitives.h"
#include "MarkTextEval.h"
#include "Montaz.h"
#include "Radek.h"
#include "RichText.h"
#include "TextDraw.h"
#include "TextLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

namespace
{

// Font size used for measuring on a plain device context, whose extents are whole numbers.
// Measuring large and scaling down by size / 1000 keeps fractions: an extent of 5230 at size 12
// gives 62.76.
constexpr double MeasureSize = 1000.0;
// Stands in for a zero or negative font size, so that a font can still be selected and measured.
constexpr double SmallestSize = 1e-6;
constexpr wxChar WrappedTextMark = 0x0001;
constexpr double Pi = 3.14159265358979323846;

// Brings a length to points by way of millimetres, with 0.35277... (25.4 / 72) millimetres to the
// point. A value of 1 gives 72 for codes 3 and 4, about 28.35 for code 2 and about 2.83 in the
// default case; codes 5 and 6 pass unchanged.
double LengthToPoints(double value, int unit)
{
    switch (unit)
    {
    case 5:
    case 6:
        return value;
    case 2:
        return value * 10.0 / 0.3527777777777778;
    case 3:
    case 4:
        return value * 25.4 / 0.3527777777777778;
    default:
        return value / 0.3527777777777778;
    }
}

// The font metrics of the current font: the height above the baseline and
// the depth below it, and for the device context at the measuring size.
struct PieceSize
{
    double width = 0.0;
    double height = 0.0;
    double descent = 0.0;
};

// Measures one stretch of text in the font selected at the moment, so the caller must have
// selected the right one first. A graphics context wins over the device context; with neither, all
// sizes are zero. An empty piece has no width but still a height, which gives empty lines their
// room.
PieceSize MeasurePiece(wxGraphicsContext* context, wxDC* dc, const wxString& piece, double size,
                       double lineHeight)
{
    PieceSize out;
    if (context != nullptr)
    {
        wxDouble w = 0, h = 0, d = 0, lead = 0;
        if (!piece.empty())
            context->GetTextExtent(piece, &w, &h, &d, &lead);
        // The font's own height and depth, whatever the piece holds.
        wxDouble fw = 0, fh = 0, fd = 0, fl = 0;
        context->GetTextExtent(wxS("x"), &fw, &fh, &fd, &fl);
        out.width = w;
        out.height = fh - fl;
        out.descent = fd;
        return out;
    }
    if (dc == nullptr)
        return out;
    wxCoord w = 0, h = 0;
    if (!piece.empty())
        dc->GetTextExtent(piece, &w, &h);
    else
        h = dc->GetCharHeight();
    // The device context holds the font at MeasureSize, so its extents are brought down to the
    // wanted size here.
    out.width = w * size / MeasureSize;
    out.height = h * size / MeasureSize;
    out.descent = lineHeight;
    return out;
}

// The font of the mark itself, resolved to variants the face has.
void MarkFont(int32_t requester, CustomMark& mark, wxString& face, int& weight, int& style)
{
    // Face, weight and style go in as the wanted font and come out as the one to use. A font that
    // does not resolve is replaced by the mark's own.
    if (ResolveFontStyle(static_cast<unsigned>(requester), style, weight, face))
        return;
    mark.GetFontName(face);
    weight = mark.fontWeight;
    style = mark.fontStyle;
    if (ResolveFontStyle(static_cast<unsigned>(requester), style, weight, face))
        return;
    // Last resort when the mark's own font does not resolve either: the mark's font is set up
    // again and read back, with no further check. This is why the mark is not const.
    mark.InitFont(requester);
    mark.GetFontName(face);
    weight = mark.fontWeight;
    style = mark.fontStyle;
}

// Creates a new graphics context that the caller owns and must delete. Device contexts other than
// memory and window ones, a printer's for example, give null.
wxGraphicsContext* ContextOn(wxDC* dc)
{
    if (auto* memory = dynamic_cast<wxMemoryDC*>(dc))
        return wxGraphicsContext::Create(*memory);
    if (auto* window = dynamic_cast<wxWindowDC*>(dc))
        return wxGraphicsContext::Create(*window);
    return nullptr;
}

bool FaceUsable(int32_t requester, wxString face, int style, int weight)
{
    // The face is a copy, so dropping the leading @ of a vertical font face affects this check
    // alone and not the caller's name.
    if (face.StartsWith(wxS("@")))
        face.Remove(0, 1);
    return ResolveFontStyle(static_cast<unsigned>(requester), style, weight, face) &&
           IsFaceInstalled(face);
}

// Paints something: a fill or an outline of the mark or of a run.
bool PaintsSomething(const CustomMark& mark, const Barva& fill, const Barva& outline,
                     const TextAttrArray& runs)
{
    if (!fill.IsNone() || !outline.IsNone())
        return true;
    // Runs count only for text marks; for the other kinds the mark's own fill and outline decide
    // alone.
    if (mark.kind != CustomMark::KindText)
        return false;
    for (const TextAttr& run : runs)
    {
        if (run.hasColour && !run.GetColour().IsNone())
            return true;
        if (run.hasOutline && !run.GetOutlineColour().IsNone() && run.GetOutlineWidth() > 0.0)
            return true;
    }
    return false;
}

// Uses the same outline test as PaintsSomething: an outline counts only with both a colour and a
// width above zero.
bool HasOutlinedRun(const TextAttrArray& runs)
{
    for (const TextAttr& run : runs)
        if (run.hasOutline && !run.GetOutlineColour().IsNone() && run.GetOutlineWidth() > 0.0)
            return true;
    return false;
}

// Gathers what a queued command needs to know about its surroundings. The units and the drawing
// origin come from the mark set, the layer name from the mark itself.
MarkDrawContext ContextFor(const Krizky& marks, int32_t requester, Montaz& montaz, wxDC* dc,
                           const MontazView* view, const CustomMark& mark, bool back,
                           double sheetWidth, bool output)
{
    MarkDrawContext context;
    context.requestor = requester;
    context.imposition = &montaz;
    context.dc = dc;
    context.view = view;
    context.back = back;
    context.mirrorWidth = sheetWidth;
    context.pdf = output;
    context.units = marks.units;
    context.lineUnits = marks.unitslinewidth;
    context.origin = FPoint(marks.draworiginx, marks.draworiginy);
    context.layer = mark.GetLayerName();
    return context;
}

} // namespace

// Returns a copy of the given view. Without one, the scale becomes the number of points in one
// document unit, so that "pixels" are points: with millimetres it is about 2.83, and a width of 72
// measured points divided by it gives 25.4 mm.
MontazView MeasuringView(const MontazView* view, int unit)
{
    if (view != nullptr)
        return *view;
    MontazView measuring(unit);
    measuring.scale = 1.0 / ConvertUnit(1.0, UnitPoint, unit);
    return measuring;
}

// Selects the font on whichever context is in use and reports the line height through lineHeight
// if that is given. With measure set and no graphics context, the font is selected for measuring
// and the height scaled back to size. Returns false only when there is no context at all.
bool SelectMarkFont(wxGraphicsContext* context, wxDC* dc, LastFont& lastFont, const wxString& face,
                    double size, int weight, int style, int styleBits, double* lineHeight,
                    const Barva* colour, bool measure)
{
    if (context == nullptr && dc == nullptr)
        return false;
    // Only the graphics context gets the smallest size here; on a device context the size is
    // passed on as it came.
    if (context != nullptr && size <= 0.0)
        size = SmallestSize;
    SetTextFont(context, dc, lastFont, face, size, weight, style, styleBits, nullptr, colour,
                context == nullptr && measure);
    if (lineHeight != nullptr)
    {
        if (context != nullptr)
        {
            wxDouble w = 0, h = 0, d = 0, lead = 0;
            context->GetTextExtent(wxS("x"), &w, &h, &d, &lead);
            *lineHeight = h;
        }
        else
        {
            *lineHeight = dc->GetCharHeight();
            // The character height was read at the measuring size: 1150 at size 12 becomes 13.8.
            if (measure)
                *lineHeight *= size / MeasureSize;
        }
    }
    return true;
}

// Despite the name this returns a new graphics context, not a yes or no; the caller must delete
// it. Null means that the face is unusable or the device context has no graphics counterpart.
wxGraphicsContext* CanUseGraphicsFont(wxDC* dc, const wxString& face, int style, int weight)
{
    if (dc == nullptr || !FaceUsable(0, face, style, weight))
        return nullptr;
    return ContextOn(dc);
}

// Gives a context, owned by the caller, only if the mark's font and the font of each run can be
// used. A single unusable font gives null, so the whole mark is then measured on the device
// context rather than part on one and part on the other.
wxGraphicsContext* CreateMarkGraphicsContext(int32_t requester, wxDC* dc, CustomMark& mark,
                                             const TextAttrArray& runs)
{
    if (dc == nullptr)
        return nullptr;
    wxString face;
    mark.GetFontName(face);
    if (!FaceUsable(requester, face, mark.fontStyle, mark.fontWeight))
        return nullptr;
    for (const TextAttr& run : runs)
    {
        // A run that changes only size or colour keeps the mark's font, which was checked above.
        if (!run.hasFace && !run.hasWeight && !run.hasStyle)
            continue;
        const wxString runFace = run.hasFace ? run.GetFaceName() : face;
        const int style = run.hasStyle ? run.GetStyle() : mark.fontStyle;
        const int weight = run.hasWeight ? run.GetWeight() : mark.fontWeight;
        if (!FaceUsable(requester, runFace, style, weight))
            return nullptr;
    }
    return ContextOn(dc);
}

// Splits the text into lines, walks them together with the runs and measures each stretch that has
// one font. It fills the lines' width, advance and ascent, and sets only the width and height of
// rect, in document units; its position is the caller's business. widthOut stays in the measuring
// scale.
void MeasureMarkTextLines(int32_t requester, wxGraphicsContext* context, wxDC* dc, CustomMark& mark,
                          const MontazView& view, double size, const wxString& text, FRect& rect,
                          RadekArray& lines, double& widthOut, TextAttrArray& runs,
                          LastFont& lastFont)
{
    lines.Clear();
    lines.AddLines(text);

    wxString face;
    mark.GetFontName(face);
    int weight = mark.fontWeight;
    int style = mark.fontStyle;
    double current = size;
    // The first run gives the starting font even when it begins later than character 0; what it
    // leaves open comes from the mark and the size argument.
    const TextAttr* first = runs.GetAt(0);
    if (first != nullptr)
    {
        if (first->hasFace)
            face = first->GetFaceName();
        if (first->hasWeight)
            weight = first->GetWeight();
        if (first->hasStyle)
            style = first->GetStyle();
        if (first->hasSize)
            current = first->GetSize();
    }
    MarkFont(requester, mark, face, weight, style);
    int flags = FontFlagsFromCodes(weight, style);
    double lineHeight = 0.0;
    SelectMarkFont(context, dc, lastFont, face, current, weight, style, flags, &lineHeight, nullptr,
                   true);

    // On a device context the line height follows each font change, since MeasurePiece takes it as
    // an argument; a graphics context is asked directly.
    const bool measureOnDc = context == nullptr;
    auto refreshHeight = [&]()
    {
        if (measureOnDc && dc != nullptr)
            lineHeight = dc->GetCharHeight() * current / MeasureSize;
    };

    // The first run is already applied above, so the walk goes on with the second. A run's id is
    // the character position where it starts, and a negative id ends the walk.
    std::size_t nextRun = first != nullptr ? 1 : 0;
    int nextStart = runs.GetIdAt(nextRun);
    TextAttr* startRun = first != nullptr && first->id == 0 ? runs.GetAt(0) : nullptr;
    bool recordFirst = startRun != nullptr;
    int position = 0;
    // Applies the runs that start at or before the position. Afterwards nextStart is either
    // negative or beyond it, which guarantees that the next piece holds at least one character and
    // the line loop ends.
    auto applyRunsAt = [&](int at)
    {
        while (nextStart >= 0 && nextStart <= at)
        {
            TextAttr* run = runs.GetAt(nextRun);
            ApplyRunFont(&mark, requester, context, dc, lastFont, run, face, current, weight, style,
                         flags, nullptr, nullptr, nullptr, nullptr, measureOnDc);
            refreshHeight();
            startRun = run;
            recordFirst = true;
            ++nextRun;
            nextStart = runs.GetIdAt(nextRun);
        }
    };

    // Row pitch as a multiple of the largest font size in the line; 1.2 applies to other kinds of
    // mark and where no row height is set.
    const double spacing =
        mark.kind == CustomMark::KindText && mark.rowHeight > 0.0 ? mark.rowHeight : 1.2;
    double blockWidth = 0.0;
    double firstAscent = 0.0;
    double lastAscent = 0.0;
    double lastDescent = 0.0;
    double pitches = 0.0;
    for (std::size_t li = 0; li < lines.GetCount(); ++li)
    {
        Radek& line = lines[li];
        const int length = static_cast<int>(line.text.length());
        double width = 0.0;
        double A = 0.0;
        double D = 0.0;
        // Starts from the size carried over from the line before, so a smaller run at the start of
        // this line does not tighten its pitch.
        double largest = current;
        bool anyPiece = false;
        int i = 0;
        while (i < length)
        {
            applyRunsAt(position);
            largest = std::max(largest, current);
            int end = length;
            // Cuts the piece where the next run starts. With i 0, position 3 and nextStart 5, the
            // piece covers two characters.
            if (nextStart > position)
                end = std::min(length, i + (nextStart - position));
            const wxString piece =
                line.text.Mid(static_cast<size_t>(i), static_cast<size_t>(end - i));
            const PieceSize s = MeasurePiece(context, dc, piece, current, lineHeight);
            // Only the first piece after a run begins sets that run's ascent. If several runs
            // start at the same place, the last one gets it.
            if (recordFirst && startRun != nullptr)
            {
                startRun->ascent = s.height - s.descent;
                recordFirst = false;
            }
            width += s.width;
            A = anyPiece ? std::max(A, s.height - s.descent) : s.height - s.descent;
            D = anyPiece ? std::max(D, s.descent) : s.descent;
            anyPiece = true;
            position += end - i;
            i = end;
        }
        // Catches runs that start at the line's end, and on an empty line those that start there,
        // so that its height is taken from the right font.
        applyRunsAt(position);
        if (!anyPiece)
        {
            const PieceSize s = MeasurePiece(context, dc, wxString(), current, lineHeight);
            A = s.height - s.descent;
            D = std::max(D, s.descent);
            largest = std::max(largest, current);
        }
        // The line break counts as one character in run positions. In two lines "AB" and "CD", C
        // is at position 3.
        ++position;
        line.width = width;
        line.advance = spacing * largest;
        line.ascent = A;
        blockWidth = std::max(blockWidth, width);
        if (li == 0)
            firstAscent = A;
        else
            pitches += line.advance;
        lastAscent = A;
        lastDescent = D;
    }
    // Comes down to the first ascent, the pitches of the later lines and the last descent. Three
    // lines of size 10 with spacing 1.2, ascent 8 and descent 2 give 8 + 24 + 2 = 34.
    const double blockHeight = (lastAscent + lastDescent) + (firstAscent - lastAscent) + pitches;
    widthOut = blockWidth;
    const double scale = view.scale > 0.0 ? view.scale : 1.0;
    rect.width = blockWidth / scale;
    rect.height = blockHeight / scale;
}

// Evaluates the mark's text, wraps it, measures it and stores its place in mark.positions. The
// size is read and may come back smaller, so callers must paint with the returned value. The runs
// are rebuilt from scratch. Without a montaz the text is empty and the position in rect is left
// alone.
wxString Krizky::LayoutTextMark(int32_t requester, wxGraphicsContext* context, wxDC* dc,
                                CustomMark& mark, const MontazView* view, Montaz* montaz,
                                FRect& rect, int placement, double& size, int sheetNumber,
                                RadekArray& lines, bool output, bool back, TextAttrArray& runs,
                                double& widthOut, const FRect& frame, int inheritedTurn)
{
    const MontazView measuring = MeasuringView(view, units);
    runs.Clear();
    wxString text;
    if (montaz != nullptr)
    {
        if (mark.kind == CustomMark::KindBarcode && mark.GetBarcode() != nullptr)
        {
            // The barcode's data text, in the mark's own format.
            CustomMark shown(mark);
            // The change of kind and text is made on a copy, so the barcode mark itself stays as
            // it was.
            shown.kind = CustomMark::KindNumber;
            shown.text = mark.GetBarcode()->dataText;
            text = EvaluateCustomMarkText(shown, *montaz, placement, sheetNumber, &runs, output,
                                          back, nullptr, nullptr);
        }
        else
            text = EvaluateCustomMarkText(mark, *montaz, placement, sheetNumber, &runs, output,
                                          back, nullptr, nullptr);
    }
    // A text without runs gets one in the mark's base format, so that measuring and painting have
    // a format to start from.
    if (runs.IsEmpty())
        runs.Add(GetMarkBaseFormat(mark, montaz, false));

    // Wrapping comes before the size conversion below, while the run sizes are still in points
    // like the limit passed here. The wrapped lines are local and dropped; measuring splits the
    // text anew.
    if (MarkWrapsText(mark))
    {
        RadekArray wrapped;
        WrapMarkText(static_cast<unsigned>(requester), dc, context, lastfont, text, wrapped, mark,
                     LengthToPoints(mark.widthLimit, units), nullptr, runs);
    }
    // The canvas needs run sizes in screen pixels; output keeps them in points.
    if (!output)
        for (TextAttr& run : runs)
            run.ConvertSizes(measuring, units, unitslinewidth);

    if (size <= 0.0)
        size = SmallestSize;
    MeasureMarkTextLines(requester, context, dc, mark, measuring, size, text, rect, lines, widthOut,
                         runs, lastfont);

    // The limit is brought to the scale of widthOut before the two are compared. Shrinking is for
    // the canvas only; on output the limit travels with the command instead.
    const double limit = mark.widthLimit * measuring.scale;
    if (!output && mark.kind == CustomMark::KindText && mark.limitWidth && mark.shrinkToLimit &&
        widthOut > limit && widthOut > 0.0)
    {
        // A limit of 100 and a width of 125 give 0.8, so size 20 becomes 16. Run sizes shrink by
        // the same factor, and everything is measured again because lines, rect and width still
        // describe the old size.
        const double factor = limit / widthOut;
        size *= factor;
        runs.ScaleSizes(runs, factor);
        lastfont.Forget();
        MeasureMarkTextLines(requester, context, dc, mark, measuring, size, text, rect, lines,
                             widthOut, runs, lastfont);
    }

    // GetMarkPosition is not handed the rectangle, so the measured size is stored on the mark
    // first; the second call stores the size together with the position found.
    mark.positions.SetRect(placement, back, rect);
    if (montaz != nullptr)
    {
        const FPoint at =
            GetMarkPosition(mark, *montaz, sheetNumber, placement, back, frame, inheritedTurn);
        rect.x = at.x;
        rect.y = at.y;
    }
    mark.positions.SetRect(placement, back, rect);
    return text;
}

// Paints measured text on the canvas or queues it for output. For the canvas, rect is the mark's
// place on the sheet, while size and width are pixels; for output, rect is the anchor and size is
// in points. The canvas draws from lines, output sends text, and both use the runs.
void Krizky::OutputTextMark(int32_t requester, Montaz* montaz, wxGraphicsContext* context, wxDC* dc,
                            CustomMark& mark, const MontazView* view, const FRect& rect,
                            double size, bool output, double sheetWidth, bool back,
                            const wxString& text, RadekArray& lines, TextAttrArray& runs,
                            double width, double maxWidth, bool facingFlip, int inheritedTurn,
                            int positionTurn)
{
    if (montaz == nullptr)
        return;
    const Barva fill = mark.GetOutputFillColour(montaz);
    const Barva outline = mark.GetOutputOutlineColour(montaz);
    if (!PaintsSomething(mark, fill, outline, runs))
        return;
    const int step = mark.GetRotationStep(inheritedTurn, positionTurn, facingFlip);
    double angle = mark.GetRotationAngle(inheritedTurn, positionTurn, facingFlip);
    const int code = mark.GetAnchorCode(positionTurn, facingFlip);
    wxString face;
    mark.GetFontName(face);
    const double stroke = mark.GetStrokeWidthInUnit();

    if (!output)
    {
        if (view == nullptr || dc == nullptr)
            return;
        if (size <= 0.0)
            size = SmallestSize;
        FPoint origin;
        view->ToScreenPointExact(origin, rect.GetPosition(), back, sheetWidth);
        int outlinePixels = 0;
        // Rounds to whole pixels but keeps a thin outline visible: a stroke of 0.1 at scale 2
        // would round to 0 and becomes 1.
        if (!outline.IsNone() && stroke > 0.0)
            outlinePixels = std::max(1, static_cast<int>(std::floor(stroke * view->scale + 0.5)));
        double drawAngle = angle;
        if (back)
        {
            // Seen turned over, the text still reads forwards: it starts at
            // the mirrored far end of its first line.
            const double radians = angle * Pi / 180.0;
            origin.x -= width * std::cos(radians);
            origin.y -= width * std::sin(radians);
            drawAngle = -angle;
        }
        // The width is already in pixels from measuring; only the height has to be scaled from
        // document units.
        const FRect box(origin.x, origin.y, width, rect.height * view->scale);
        // Anchor codes run in rows of three, so 1, 4 and 7 give column 0, codes 2, 5 and 8 column
        // 1, and 3, 6 and 9 column 2.
        const int column = (code - 1) % 3;
        // Makes painting select its fonts afresh, since measuring on a device context works at
        // MeasureSize and not at the real size.
        lastfont.Forget();
        DrawMarkText(&mark, requester, context, dc, lastfont, lines, runs, drawAngle, false, box,
                     false, column, width, FontFlagsFromCodes(mark.fontWeight, mark.fontStyle),
                     size, face, fill, outlinePixels, outline, mark.DrawsSeparateOutline());
        return;
    }

    // Neither an empty text nor one that holds just the wrap mark has anything to show, so no
    // command is queued.
    if (text.empty() || text == wxString(WrappedTextMark))
        return;
    FRect sent = rect;
    int quarter = step;
    if (back)
    {
        // Mirrors the rectangle across the sheet: with a sheet width of 1000, x 100 and width 200
        // become x 700.
        sent.x = sheetWidth - (rect.x + rect.width);
        if (mark.mirrorOnBack)
        {
            angle += 180.0;
            // Half a turn is two quarter steps, so 3 becomes 1. A free rotation keeps its code,
            // and the angle alone carries the half turn.
            if (quarter != CustomMark::RotationFree)
                quarter = (quarter + 2) % 4;
        }
    }
    MarkTextCommand command;
    command.text = text;
    command.face = face;
    command.size = size;
    command.italic = mark.fontStyle == FontStyleItalic;
    command.bold = mark.fontWeight == FontWeightBold;
    command.colour = Barva(ColourKindNone);
    command.rotation = quarter;
    command.angle = angle;
    command.rect = CommandRect{sent.x, sent.y, sent.width, sent.height};
    command.alignment = code;
    command.lineSpacing = mark.rowHeight;
    command.lineSpacingOn = mark.kind == CustomMark::KindText && mark.rowHeightMode != 0;
    // The lines align to the anchor's column, as on the canvas: left,
    // centred or right.
    command.furtherSetting = code >= 1 ? (code - 1) % 3 : 0;
    // A negative limit means that the width is not limited.
    command.widthLimit = maxWidth;
    command.inheritedTurn = inheritedTurn;
    command.outlineWidth = outline.IsNone() ? 0.0 : mark.GetStrokeWidth();
    command.outlineColour = outline;
    // Set only when there is both a fill and an outline, the latter on the mark or on at least one
    // run.
    command.outputFlag = !fill.IsNone() && (!outline.IsNone() || HasOutlinedRun(runs));
    const MarkDrawContext drawContext =
        ContextFor(*this, requester, *montaz, dc, view, mark, back, sheetWidth, true);
    QueueDrawMark(drawContext.CommandBase(), command, runs);
}

// Handles a number mark, whose text comes straight from GetNumberText and has a single run. Unlike
// DrawTextMarkAt it neither wraps nor shrinks nor checks a clip area. With paint off it still
// measures and stores the place.
void DrawNumberMarkAt(Krizky& marks, int32_t requester, wxGraphicsContext* context, wxDC* dc,
                      const MontazView* view, Montaz& montaz, CustomMark& mark,
                      const CustomMarkPlace& place, FRect& rect)
{
    const MontazView measuring = MeasuringView(view, marks.units);
    double screenSize = measuring.PointsToScreen(mark.height, marks.units);
    if (screenSize <= 0.0)
        screenSize = SmallestSize;
    const wxString text = mark.GetNumberText(place.sheet, place.placement, place.back, false);

    TextAttrArray runs;
    TextAttr attr = GetMarkBaseFormat(mark, &montaz, false);
    attr.id = 0;
    double outlineWidth = mark.GetStrokeWidthInUnit();
    // The canvas outline is in whole pixels, at least 1 if there is one; on output the width stays
    // in document units.
    if (!place.output)
        outlineWidth = outlineWidth > 0.0
                           ? std::max(1.0, std::floor(0.5 + outlineWidth * measuring.scale))
                           : 0.0;
    const Barva outline = outlineWidth > 0.0 ? attr.GetOutlineColour() : Barva(ColourKindNone);
    attr.SetOutline(outline, outlineWidth, outline, outlineWidth, true);
    runs.Add(attr);

    // Measured at the canvas size in every mode; output sends the size in
    // points.
    runs[0].SetSize(screenSize, screenSize);
    RadekArray lines;
    double width = 0.0;
    MeasureMarkTextLines(requester, context, dc, mark, measuring, screenSize, text, rect, lines,
                         width, runs, marks.lastfont);
    mark.positions.SetRect(place.placement, place.back, rect);
    const FPoint at = GetMarkPosition(mark, montaz, place.sheet, place.placement, place.back,
                                      place.frame, place.inheritedTurn);
    rect.x = at.x;
    rect.y = at.y;
    mark.positions.SetRect(place.placement, place.back, rect);

    if (!place.paint)
        return;
    if (place.output)
    {
        // The size must change only after measuring, which needed the canvas size; the queued run
        // carries points.
        runs[0].SetSize(mark.height, mark.height);
        const FRect anchor =
            GetMarkOutputAnchor(place.frame, mark, place.sheet, montaz, place.inheritedTurn,
                                place.positionTurn, place.facingFlip);
        marks.OutputTextMark(requester, &montaz, context, dc, mark, view, anchor, mark.height, true,
                             place.sheetWidth, place.back, text, lines, runs, width, -1.0,
                             place.facingFlip, place.inheritedTurn, place.positionTurn);
        return;
    }
    marks.OutputTextMark(requester, &montaz, context, dc, mark, view, rect, screenSize, false,
                         place.sheetWidth, place.back, text, lines, runs, width, -1.0,
                         place.facingFlip, place.inheritedTurn, place.positionTurn);
    rect = mark.positions.GetRect(place.placement, place.back);
}

// Lays out a text mark and then queues or paints it. With paint off, rect and mark.positions are
// still brought up to date, so this also serves to find a mark's place.
void DrawTextMarkAt(Krizky& marks, int32_t requester, wxGraphicsContext* context, wxDC* dc,
                    const MontazView* view, Montaz& montaz, CustomMark& mark,
                    const CustomMarkPlace& place, const FRect* clip, double cullMargin, FRect& rect)
{
    // Output measures in points, as its runs keep their sizes in points.
    const MontazView* measureView = place.output ? nullptr : view;
    const MontazView measuring = MeasuringView(measureView, marks.units);
    double size = measuring.PointsToScreen(mark.height, marks.units);
    RadekArray lines;
    TextAttrArray runs;
    double width = 0.0;
    const wxString text =
        marks.LayoutTextMark(requester, context, dc, mark, measureView, &montaz, rect,
                             place.placement, size, place.sheet, lines, place.output, place.back,
                             runs, width, place.frame, place.inheritedTurn);
    const double maxWidth = mark.limitWidth ? mark.widthLimit : -1.0;
    if (!place.paint)
        return;

    // Output sends the mark's own height and an anchor worked out afresh, not the measured size
    // and rect.
    if (place.output)
    {
        const FRect anchor =
            GetMarkOutputAnchor(place.frame, mark, place.sheet, montaz, place.inheritedTurn,
                                place.positionTurn, place.facingFlip);
        marks.OutputTextMark(requester, &montaz, context, dc, mark, view, anchor, mark.height, true,
                             place.sheetWidth, place.back, text, lines, runs, width, maxWidth,
                             place.facingFlip, place.inheritedTurn, place.positionTurn);
        return;
    }
    // Skips marks outside the clip area before the costly painting. The bounds include the margin
    // and the rotation. A rectangle with no width and no height is not tested and goes on to
    // painting, and a skipped mark keeps the place stored during layout.
    if (clip != nullptr && !(rect.width == 0.0 && rect.height == 0.0))
    {
        FRect bounds;
        GetMarkRectWithMargin(bounds, mark, rect, cullMargin, place.inheritedTurn, false,
                              place.positionTurn, place.facingFlip);
        if (!bounds.Intersects(*clip, marks.units))
            return;
    }
    marks.OutputTextMark(requester, &montaz, context, dc, mark, view, rect, size, false,
                         place.sheetWidth, place.back, text, lines, runs, width, maxWidth,
                         place.facingFlip, place.inheritedTurn, place.positionTurn);
    const FPoint at = GetMarkPosition(mark, montaz, place.sheet, place.placement, place.back,
                                      place.frame, place.inheritedTurn);
    rect.x = at.x;
    rect.y = at.y;
    mark.positions.SetRect(place.placement, place.back, rect);
    rect = mark.positions.GetRect(place.placement, place.back);
}
