/*
 * Chooses fonts for mark texts, measures them and breaks them into lines that fit a width.
 * WrapMarkText splits the text and, for marks that wrap, calls BreakMarkLines, which measures one
 * run's stretch at a time and asks FindLineBreak where to cut. Runs reach the drawing surface
 * through ApplyRunFont, ResolveMarkFont and SetTextFont, with LastFont remembering what is set so
 * that repeated requests can be skipped. Measuring depends on that state: the font must be set
 * before the text is measured, and BreakMarkLines changes run starts when it adds characters.
 */
#include "TextLayout.h"

#include "Barva.h"
#include "FontCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <wx/dc.h>
#include <wx/graphics.h>
#include "ThreadStock.h"

namespace
{

// A device context reports whole-number widths, so text is measured in a very tall font and scaled
// down, which keeps the rounding error small.
constexpr double MeasureHeight = 1000.0;
constexpr double SmallestSize = 0.000001;
constexpr wxChar WrappedTextMark = 0x0001;

// Null selects ResolveInstalledFontStyle.
std::atomic<FontStyleResolver> g_resolver{nullptr};

// The font in force while a text is broken into lines.
struct CurrentFont
{
    wxString face;
    double size = 10.0;
    int style = FontStyleNormal;
    int weight = FontWeightNormal;
    int flags = 0;
};

// Brings the face's weight and style to the variants it has; an unknown face
// gives way to the mark's own font.
void ResolveMarkFont(unsigned requestor, CustomMarkFont& mark, CurrentFont& font)
{
    // Three steps: the face as asked, then the mark's own font, and if that is not resolved
    // either, the mark's codes after InitFont has normalised them, taken without another check.
    if (!ResolveFontStyle(requestor, font.style, font.weight, font.face))
    {
        font.style = mark.fontStyle;
        font.weight = mark.fontWeight;
        mark.GetFontName(font.face);
        if (!ResolveFontStyle(requestor, font.style, font.weight, font.face))
        {
            mark.InitFont(static_cast<int>(requestor));
            font.style = mark.fontStyle;
            font.weight = mark.fontWeight;
            mark.GetFontName(font.face);
        }
    }
    // Worked out last, because resolving may have changed the weight and style.
    font.flags = FontFlagsFromCodes(font.weight, font.style);
}

void ApplyRun(unsigned requestor, wxDC* dc, wxGraphicsContext* context, LastFont& lastFont,
              CustomMarkFont& mark, const TextAttr* run, CurrentFont& font)
{
    ApplyRunFont(&mark, static_cast<int>(requestor), context, dc, lastFont, run, font.face,
                 font.size, font.weight, font.style, font.flags, nullptr, nullptr, nullptr, nullptr,
                 true);
}

// The width a break at index i leaves on the line: the text before a space,
// or up to and including an ideograph, which stays on the line.
double BreakWidth(wxDC* dc, wxGraphicsContext* context, double size, const wxString& segment, int i,
                  bool isSpace)
{
    // For "ab cd" and the space at 2 this measures "ab"; an ideograph at 2 would be measured
    // together with the two characters before it.
    return MeasureTextWidth(dc, context, size,
                            segment.Left(static_cast<size_t>(isSpace ? i : i + 1)));
}

} // namespace

void CustomMarkFont::GetFontName(wxString& out) const
{
    out = fontName;
    // On Windows a leading @ names the vertical variant of a face; the name without it is the
    // horizontal one.
    if (out.StartsWith(wxS("@")))
        out.Remove(0, 1);
}

void CustomMarkFont::InitFont(int requestor)
{
    if (fontWeight != FontWeightLight && fontWeight != FontWeightBold)
        fontWeight = FontWeightNormal;
    if (fontStyle != FontStyleItalic)
        fontStyle = FontStyleNormal;
}

void SetFontStyleResolver(FontStyleResolver resolver)
{
    g_resolver.store(resolver);
}

bool ResolveFontStyle(unsigned requestor, int& style, int& weight, const wxString& face)
{
    FontStyleResolver resolver = g_resolver.load();
    if (resolver == nullptr)
        resolver = ResolveInstalledFontStyle;
    return resolver(requestor, style, weight, face);
}

bool ResolveInstalledFontStyle(unsigned requestor, int& style, int& weight, const wxString& face)
{
    // The codes are written only on success; a false return leaves the request unchanged.
    if (!IsFaceInstalled(face))
        return false;
    const MatchedFont match = MatchFont(face, FontFlagsFromCodes(weight, style));
    if (!match.found)
        return false;
    // Weights up to 300 count as light, 301 to 599 as normal and 600 upwards as bold.
    weight = match.weight <= 300 ? FontWeightLight
                                 : (match.weight < 600 ? FontWeightNormal : FontWeightBold);
    style = match.slanted ? FontStyleItalic : FontStyleNormal;
    return true;
}

void SetTextFont(wxGraphicsContext* context, wxDC* dc, LastFont& lastFont, const wxString& face,
                 double size, int weight, int style, int flags, double* metric, const Barva* colour,
                 bool byScale)
{
    // The shortcut holds only when no colour is given: a colour has to reach the surface even if
    // the font is already there.
    if (colour == nullptr &&
        lastFont.Matches(face, style, weight, size, byScale, context, dc, nullptr))
        return;
    lastFont.faceName = face;
    lastFont.style = style;
    lastFont.weight = weight;
    lastFont.size = size;
    lastFont.scalable = byScale;
    lastFont.context = context;
    lastFont.dc = dc;
    if (context != nullptr)
    {
        // A graphics context font carries its own colour, and the true size is used whatever
        // byScale says, so context widths need no scaling afterwards.
        const wxColour textColour = colour != nullptr ? colour->GetScreenColour() : ThreadStock::Black();
        context->SetFont(
            CreateEmGraphicsFont(*context, std::max(size, SmallestSize), flags, face, textColour));
        return;
    }
    if (dc == nullptr)
        return;
    // Drawing sizes become whole pixels, rounded up only from a fraction of about 0.7: 12.6 gives
    // 12, 12.8 gives 13, and nothing falls below 1.
    const double height = byScale ? MeasureHeight : std::max(std::floor(size + 0.3), 1.0);
    const wxFont font = MakeCodedFont(height, true, weight, style, face);
    if (font.IsOk())
        dc->SetFont(font);
    if (colour != nullptr)
        dc->SetTextForeground(colour->GetScreenColour());
}

void ApplyRunFont(CustomMarkFont* mark, int requestor, wxGraphicsContext* context, wxDC* dc,
                  LastFont& lastFont, const TextAttr* run, wxString& face, double& size,
                  int& weight, int& style, int& flags, double* metric, Barva* textColour,
                  Barva* outlineColour, double* outlineWidth, bool byScale)
{
    if (run != nullptr)
    {
        if (run->hasSize)
            size = run->GetSize();
        if (run->hasFace)
            face = run->GetFaceName();
        if (run->hasWeight)
        {
            weight = run->GetWeight();
            // The bold bit follows the weight and leaves italic alone: flags 1 with weight 92 give
            // 9, and a light weight clears bold.
            flags = weight == FontWeightBold ? (flags | FontFlagBold) : (flags & ~FontFlagBold);
        }
        if (run->hasStyle)
        {
            style = run->GetStyle();
            flags = style == FontStyleItalic ? (flags | FontFlagItalic) : (flags & ~FontFlagItalic);
        }
        // A run that leaves a colour unspecified keeps the one in force.
        if (textColour != nullptr && run->hasColour)
            *textColour = run->GetColour();
        if (outlineColour != nullptr && outlineWidth != nullptr && run->hasOutline)
        {
            *outlineColour = run->GetOutlineColour();
            *outlineWidth = run->GetOutlineWidth();
        }
    }
    // While measuring, where no colour is passed, a run that changes no font needs no work. While
    // drawing, the call goes on, because the colour must be set.
    if ((run == nullptr || !run->HasFontSpecified()) && textColour == nullptr)
        return;
    if (mark != nullptr)
    {
        CurrentFont font{face, size, style, weight, flags};
        ResolveMarkFont(static_cast<unsigned>(requestor), *mark, font);
        face = font.face;
        style = font.style;
        weight = font.weight;
        flags = font.flags;
    }
    SetTextFont(context, dc, lastFont, face, size, weight, style, flags, metric, textColour,
                byScale);
}

bool IsBreakChar(wxUniChar ch, bool* isSpace)
{
    const wxUniChar::value_type value = ch.GetValue();
    // The no-break space 0xA0 and the tab are not in these ranges, so lines are not wrapped at
    // them.
    if (value == 0x20 || (value >= 0x2000 && value <= 0x200A))
    {
        if (isSpace != nullptr)
            *isSpace = true;
        return true;
    }
    if (value >= 0x4E00 && value <= 0x9FFF)
    {
        if (isSpace != nullptr)
            *isSpace = false;
        return true;
    }
    return false;
}

bool FindBreakChar(const wxString& text, bool forward, int& position, bool& isSpace,
                   bool atLineStart)
{
    const int length = static_cast<int>(text.length());
    int i = position;
    // A start beyond the end the search comes from is pulled in; one beyond the other end finds
    // nothing. The outputs change only on success.
    if (forward && i < 0)
        i = 0;
    if (!forward && i >= length)
        i = length - 1;
    for (; i >= 0 && i < length; i += forward ? 1 : -1)
    {
        bool space = true;
        if (!IsBreakChar(text[static_cast<size_t>(i)], &space))
            continue;
        // Breaking at the very first character would leave a line empty or nearly so, so a
        // backward search at a line's start refuses it.
        if (i == 0 && !forward && atLineStart)
            return false;
        position = i;
        isSpace = space;
        return true;
    }
    return false;
}

double MeasureTextWidth(wxDC* dc, wxGraphicsContext* context, double size, const wxString& text)
{
    if (text.empty())
        return 0.0;
    if (context != nullptr)
    {
        wxDouble width = 0.0;
        wxDouble height = 0.0;
        context->GetTextExtent(text, &width, &height);
        return width;
    }
    if (dc == nullptr)
        return 0.0;
    wxCoord width = 0;
    wxCoord height = 0;
    dc->GetTextExtent(text, &width, &height);
    // The width was taken at height 1000: 5230 at size 12 gives 62.76.
    return width * size / MeasureHeight;
}

double MeasureMarkLine(wxDC* dc, wxGraphicsContext* context, const CustomMarkFont& mark,
                       const wxString& text)
{
    if (context != nullptr)
    {
        wxDouble width = 0.0;
        wxDouble height = 0.0;
        context->GetTextExtent(text, &width, &height);
        return width;
    }
    if (dc == nullptr)
        return 0.0;
    wxCoord width = 0;
    wxCoord height = 0;
    dc->GetTextExtent(text, &width, &height);
    return width * mark.height / MeasureHeight;
}

void SetMarkFont(wxDC* dc, wxGraphicsContext* context, const CustomMarkFont& mark)
{
    wxString face;
    mark.GetFontName(face);
    if (context != nullptr)
    {
        context->SetFont(CreateEmGraphicsFont(*context, std::max(mark.height, SmallestSize),
                                              FontFlagsFromCodes(mark.fontWeight, mark.fontStyle),
                                              face, ThreadStock::Black()));
        return;
    }
    if (dc == nullptr)
        return;
    // Measured at the same fixed height as the run fonts, so that both
    // measures scale alike.
    const wxFont font = MakeCodedFont(MeasureHeight, true, mark.fontWeight, mark.fontStyle, face);
    if (font.IsOk())
        dc->SetFont(font);
}

// Returns the segment's length when all of it fits, a break index otherwise, or -1 when no usable
// break exists. The index may still be too wide, so the caller has to compare the width with its
// limit.
int FindLineBreak(wxDC* dc, wxGraphicsContext* context, const wxString& segment, double size,
                  double available, double& width, bool& isSpace, bool atLineStart)
{
    const int n = static_cast<int>(segment.length());
    const double whole = MeasureTextWidth(dc, context, size, segment);
    width = whole;
    if (available > whole)
    {
        isSpace = false;
        return n;
    }
    // Starts near the likely place to save measuring: 20 characters, 100 wide, with 50 available
    // give index 10.
    int e = 0;
    if (whole > 0.0)
        e = static_cast<int>(std::floor(n * available / whole + 0.5));
    e = std::clamp(e, 0, std::max(n - 1, 0));
    int result = -1;

    // Forward from the estimate while the prefixes fit.
    while (e < n)
    {
        int i = e;
        bool space = true;
        if (!FindBreakChar(segment, true, i, space, false))
            break;
        isSpace = space;
        width = BreakWidth(dc, context, size, segment, i, space);
        result = i;
        if (width > available)
        {
            e = i - 1;
            break;
        }
        e = i + 1;
    }

    // Backward until a prefix fits.
    e = std::max(e, 0);
    while (e < n)
    {
        int i = e;
        bool space = true;
        if (!FindBreakChar(segment, false, i, space, atLineStart))
            break;
        isSpace = space;
        width = BreakWidth(dc, context, size, segment, i, space);
        result = i;
        // If no earlier break fits, the last one tried stays in result with its width.
        if (width <= available)
            break;
        e = i - 1;
        if (e < 0)
            break;
    }

    if (result == 0 && atLineStart)
    {
        int i = e;
        bool space = true;
        if (FindBreakChar(segment, true, i, space, atLineStart))
        {
            result = i;
            isSpace = space;
        }
    }
    return result;
}

bool MarkWrapsText(const CustomMarkFont& mark)
{
    return mark.kind == TextMarkKind && mark.limitWidth && !mark.shrinkToLimit;
}

void BreakMarkLines(unsigned requestor, wxDC* dc, wxGraphicsContext* context, RadekArray& lines,
                    LastFont& lastFont, CustomMarkFont& mark, double maxWidth, double* widest,
                    TextAttrArray& runs)
{
    if (!MarkWrapsText(mark))
        return;

    CurrentFont font;
    bool setFont = true;
    if (const TextAttr* first = runs.GetAt(0))
    {
        if (first->hasSize)
            font.size = first->GetSize();
        if (first->hasFace)
            font.face = first->GetFaceName();
        if (first->hasWeight)
            font.weight = first->GetWeight();
        if (first->hasStyle)
            font.style = first->GetStyle();
        // A first run without font attributes leaves the surface's current font in place for
        // measuring.
        setFont = first->HasFontSpecified();
    }
    if (setFont)
    {
        ResolveMarkFont(requestor, mark, font);
        SetTextFont(context, dc, lastFont, font.face, font.size, font.weight, font.style,
                    font.flags, nullptr, nullptr, true);
    }

    std::size_t nextRun = 1;
    int nextStart = runs.GetIdAt(nextRun);
    // Position over all lines with one added per break, the same count DrawMarkText uses to find a
    // run's start.
    int scan = 0;

    auto applyRunsAtScan = [&]
    {
        while (nextStart >= 0 && nextStart == scan)
        {
            const TextAttr* run = runs.GetAt(nextRun);
            // Runs that change only colour or outline do not affect widths, but they are still
            // counted off so that nextRun stays in step.
            if (run != nullptr && run->HasFontSpecified())
                ApplyRun(requestor, dc, context, lastFont, mark, run, font);
            ++nextRun;
            nextStart = runs.GetIdAt(nextRun);
        }
    };

    // The count is read anew each time, because cut inserts the rest of a line as the next one to
    // lay out.
    for (std::size_t li = 0; li < lines.GetCount(); ++li)
    {
        // Saved so that the line can be laid out again from its start when the break lies in an
        // earlier run.
        const CurrentFont lineFont = font;
        const int lineStart = scan;
        const std::size_t savedNextRun = nextRun;
        const int savedNextStart = nextStart;
        int t = 0;
        double w = 0.0;
        // The break chosen by going back, applied on the second pass; -1 while there is none.
        int forced = -1;
        bool backtrack = true;

        // Ends the line at index k: a space gives way to the line break, an
        // ideograph stays and the break is an added character.
        auto cut = [&](int k)
        {
            const wxString full = lines[li].text;
            bool space = true;
            IsBreakChar(full[static_cast<size_t>(k)], &space);
            const wxString rest = full.Mid(static_cast<size_t>(k) + 1);
            lines[li].text = full.Left(static_cast<size_t>(space ? k : k + 1));
            lines.Insert(Radek(rest), li + 1);
            // A space is replaced by the break, so later positions hold. After an ideograph the
            // break is an extra character, so the remaining runs must move with it and nextStart
            // has to be read again.
            if (!space)
            {
                runs.ShiftIdsFrom(nextRun);
                nextStart = runs.GetIdAt(nextRun);
            }
            // Leaves scan on the break itself: with lineStart 10 and k 4, a space gives 14 and an
            // ideograph 15.
            scan = lineStart + k + (space ? 0 : 1);
        };

        while (!lines[li].text.empty())
        {
            const wxString text = lines[li].text;
            const int length = static_cast<int>(text.length());
            applyRunsAtScan();

            int segmentEnd = length;
            // A segment does not cross the next run's start, so it has one font and scan meets
            // that start exactly.
            if (nextStart > scan)
                segmentEnd = std::min(length, t + (nextStart - scan));
            const int segmentLength = segmentEnd - t;
            const wxString segment =
                text.Mid(static_cast<size_t>(t), static_cast<size_t>(segmentLength));

            if (forced >= 0 && forced < t + segmentLength)
            {
                bool space = true;
                IsBreakChar(text[static_cast<size_t>(forced)], &space);
                w += BreakWidth(dc, context, font.size, segment, forced - t, space);
                cut(forced);
                break;
            }

            const double c = MeasureTextWidth(dc, context, font.size, segment);
            if (w + c <= maxWidth)
            {
                w += c;
                t += segmentLength;
                scan += segmentLength;
                if (t >= length)
                    break;
                continue;
            }

            double prefix = 0.0;
            bool isSpace = false;
            const int b = FindLineBreak(dc, context, segment, font.size, maxWidth - w, prefix,
                                        isSpace, t == 0);
            if (b >= 0 && w + prefix <= maxWidth)
            {
                cut(t + b);
                w += prefix;
                break;
            }

            if (backtrack)
            {
                // Break before this segment, at the last break character of
                // what the line already holds, and lay the line out again.
                int f = t;
                bool space = true;
                // Going back happens at most once per line, so the layout cannot circle between
                // the two passes.
                backtrack = false;
                forced = -1;
                if (FindBreakChar(text, false, f, space, t == 0))
                {
                    // The font is put back on the surface too, as the earlier segments are
                    // measured again.
                    font = lineFont;
                    SetTextFont(context, dc, lastFont, font.face, font.size, font.weight,
                                font.style, font.flags, nullptr, nullptr, true);
                    scan = lineStart;
                    nextRun = savedNextRun;
                    nextStart = savedNextStart;
                    t = 0;
                    w = 0.0;
                    forced = f;
                    continue;
                }
            }

            int g = 0;
            bool space = true;
            // Nothing earlier will do, so the line ends at the segment's first break, even if that
            // makes it wider than allowed.
            if (FindBreakChar(segment, true, g, space, t == 0))
            {
                w += BreakWidth(dc, context, font.size, segment, g, space);
                cut(t + g);
                break;
            }
            if (b < 0)
            {
                // No break character: the word stays whole, wider than the
                // limit.
                w += c;
                t += segmentLength;
                scan += segmentLength;
                if (t >= length)
                    break;
                continue;
            }
            cut(t + b);
            w += prefix;
            break;
        }

        // Runs that start on the break, or on an empty line, are applied before scan steps past
        // it.
        applyRunsAtScan();
        ++scan;
        // The value is only raised here, so the caller's starting value counts.
        if (widest != nullptr && w > *widest)
            *widest = w;
    }
}

void WrapMarkText(unsigned requestor, wxDC* dc, wxGraphicsContext* context, LastFont& lastFont,
                  wxString& text, RadekArray& lines, CustomMarkFont& mark, double maxWidth,
                  double* widest, TextAttrArray& runs)
{
    lines.AddLines(text);
    if (MarkWrapsText(mark))
    {
        BreakMarkLines(requestor, dc, context, lines, lastFont, mark, maxWidth, widest, runs);
        // The caller's text is replaced by the wrapped lines joined with newlines, so its
        // character positions agree with the shifted runs.
        wxString joined;
        for (std::size_t i = 0; i < lines.GetCount(); ++i)
        {
            if (i > 0)
                joined += wxS('\n');
            joined += lines[i].text;
        }
        // The check on the last character keeps the mark from being added twice; an empty text
        // gets none.
        if (!joined.empty() && joined.Last() != WrappedTextMark)
            joined += WrappedTextMark;
        text = joined;
        return;
    }
    // Without wrapping the text stays as it is and is measured only on request.
    if (widest == nullptr)
        return;
    // The lines are measured in the mark's own font; the font remembered for
    // the runs no longer stands on the context.
    SetMarkFont(dc, context, mark);
    lastFont.Forget();
    *widest = 0.0;
    for (const Radek& line : lines)
        *widest = std::max(*widest, MeasureMarkLine(dc, context, mark, line.text));
}
