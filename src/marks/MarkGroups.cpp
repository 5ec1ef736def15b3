/*
 * Lays out and draws the grey bar, the colour bar, the colour strip and the information text
 * beside the trim. DrawMarkGroup works out side, start, distance and rectangle of one group,
 * raises the margins for it, and only then draws, so measuring and drawing share one calculation.
 * The strip and the colour names in the information text both take their inks from
 * GetStripColours. The information text also needs a font, which is kept in infofontcache, and the
 * drawguard flag stops that group from being entered again while it is at work.
 */
#include "MarkGroups.h"

#include "Barvy.h"
#include "DateTexts.h"
#include "FontConfig.h"
#include "LengthUnit.h"
#include "MarkFonts.h"
#include "MarkSide.h"
#include "MarkTextEval.h"
#include "MessageText.h"
#include "Montaz.h"
#include "MontazView.h"
#include "TextTable.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <wx/datetime.h>
#include <wx/dc.h>
#include <wx/thread.h>

namespace
{
// Atomic because the source may be set on one thread while a worker builds its text; as long as it
// is null the date is formatted with an empty format.
std::atomic<InfoDateFormatSource> dateFormatSource{nullptr};

int ProcessOrder(const Barva& colour)
{
    static const wxString names[] = {wxS("Cyan"), wxS("Magenta"), wxS("Yellow"), wxS("Black")};
    const wxString plate = colour.GetSeparationName();
    for (int i = 0; i < 4; ++i)
        if (plate.IsSameAs(names[i], false))
            return i;
    return 4;
}

void DefaultProcessList(std::vector<Barva>& out)
{
    out.emplace_back(1.0, 0.0, 0.0, 0.0);
    out.emplace_back(0.0, 1.0, 0.0, 0.0);
    out.emplace_back(0.0, 0.0, 1.0, 0.0);
    out.emplace_back(ColourKindBlack);
}

// The patch size, the bars' and strip's base distance and the minimum
// distance, in millimetres.
constexpr double PatchMm = 5.0;
constexpr double BarDistanceMm = 10.0;
constexpr double InfoDistanceMm = 5.0;
constexpr double MinimumDistanceMm = 2.0;
constexpr double StripShorteningMm = 10.0;
constexpr double InfoOffsetMm = 10.0;

// Clears the information text's re-entry guard whichever way the group
// call is left once it was set.
class DrawGuard
{
public:
    explicit DrawGuard(bool& guard) : guard(guard) { guard = true; }
    // A copy would clear the flag when it goes, while the first guard is still in force.
    DrawGuard(const DrawGuard&) = delete;
    DrawGuard& operator=(const DrawGuard&) = delete;
    ~DrawGuard() { guard = false; }

private:
    bool& guard;
};
} // namespace

void SetInfoDateFormatSource(InfoDateFormatSource source)
{
    dateFormatSource.store(source);
}

InfoDateFormatSource GetInfoDateFormatSource()
{
    return dateFormatSource.load();
}

// Process colours pass unless one of the spot modes is on; spotAndBlack lets black through as
// well. Spot colours pass if any of the three switches is set. From Black, Cyan and one spot
// colour, spotAndBlack gives Black and the spot, spotOnly the spot alone, and no switch Cyan and
// Black.
void GetStripColours(const Montaz& imposition, int sheet, bool back, bool includeSpot,
                     bool spotOnly, bool spotAndBlack, std::vector<Barva>& out, bool pdf,
                     bool collect)
{
    out.clear();
    std::vector<Barva> listed;
    if (collect)
    {
        Barvy used;
        imposition.CollectSheetColours(used, sheet, back, pdf);
        for (std::size_t i = 0; i < used.GetCount(); ++i)
            listed.push_back(used.Item(static_cast<int>(i)));
    }
    if (listed.empty())
        DefaultProcessList(listed);
    std::vector<Barva> process;
    std::vector<Barva> spots;
    for (const Barva& colour : listed)
    {
        if (colour.IsNone() || colour.IsRegistration())
            continue;
        if (colour.IsProcessColour())
        {
            if ((spotOnly || spotAndBlack) && !(spotAndBlack && colour.IsBlack()))
                continue;
            process.push_back(colour);
        }
        else if (spotOnly || spotAndBlack || includeSpot)
            spots.push_back(colour);
    }
    std::stable_sort(process.begin(), process.end(),
                     [](const Barva& a, const Barva& b)
                     { return ProcessOrder(a) < ProcessOrder(b); });
    out = process;
    out.insert(out.end(), spots.begin(), spots.end());
}

Barva GetBarPatchColour(int group, int index)
{
    if (group == 0)
    {
        // Eleven patches run from index 0 to 10, that is tints from 0 to 1.0 in steps of 0.1.
        Barva all(ColourKindRegistration);
        return all.SetTint(index * 0.1);
    }
    if (group == 1)
    {
        static const double inks[11][4] = {{0, 0, 1, 0},   {0, 1, 0, 0},   {1, 0, 0, 0},
                                           {1, 1, 0, 0},   {1, 0, 1, 0},   {0, 1, 1, 0},
                                           {0, 0, 0, 1},   {0, 0, 0.5, 0}, {0, 0.5, 0, 0},
                                           {0.5, 0, 0, 0}, {0, 0, 0, 0.5}};
        // Index 6 is taken out before the table is read, so its patch is of the black kind and not
        // a mix of four inks; an index outside 0 to 10 falls through to full black.
        if (index == 6)
            return Barva(ColourKindBlack);
        if (index >= 0 && index <= 10)
            return Barva(inks[index][0], inks[index][1], inks[index][2], inks[index][3]);
    }
    return Barva(0.0, 0.0, 0.0, 1.0);
}

// 0 is left, 1 right, 2 top, and other values mean the bottom, as DrawMarkGroup reads them. A
// common information text is put at the top whatever its own side says.
int Krizky::GetGroupSide(int kind) const
{
    switch (kind)
    {
    case MarkGroupColourBar:
        return colorbarside;
    case MarkGroupStrip:
        return stripside;
    case MarkGroupInfo:
        return infocommon ? 2 : infoside;
    default:
        return graybarside;
    }
}

int Krizky::GetPatchCount(int kind, const FRect& area) const
{
    // The number of patches drawn, which is also the number the group is
    // measured and centred with.
    if (kind == MarkGroupGreyBar || kind == MarkGroupColourBar)
        return 11;
    if (kind == MarkGroupStrip)
    {
        const double patch = ConvertUnit(PatchMm, UnitMillimetre, units);
        const int side = stripside;
        const double length = ((side == 0 || side == 1) ? area.height : area.width) -
                              ConvertUnit(StripShorteningMm, UnitMillimetre, units);
        // The fraction is cut off: a height of 297 mm less 10 leaves 287, which holds 57 patches
        // of 5. A span well below 10 mm would give a negative count, so the result is kept at 0 or
        // more.
        return std::max(0, static_cast<int>(length / patch));
    }
    return 1;
}

double Krizky::GetGroupLength(int kind, const FRect& area) const
{
    const double patch = ConvertUnit(PatchMm, UnitMillimetre, units);
    if (kind == MarkGroupGreyBar || kind == MarkGroupColourBar)
        return GetPatchCount(kind, area) * patch;
    if (kind == MarkGroupStrip)
    {
        if (stripkind == 3)
        {
            return strippage.GetScaledRect().width;
        }
        const double span = (stripside == 0 || stripside == 1) ? area.height : area.width;
        return span - ConvertUnit(StripShorteningMm, UnitMillimetre, units);
    }
    return 0.0;
}

void Krizky::BuildInfoText(wxString& out, const wxString& baseText, int sheet, bool back,
                           bool oneSided, const Montaz* imposition) const
{
    const wxString separator = GetTextForKey(wxS("DRAW/INFOSEP"));
    wxString text;
    auto append = [&](const wxString& part)
    {
        if (part.empty())
            return;
        if (!text.empty())
            text += separator;
        text += part;
    };
    // A caller that passes one string as both input and output gets its text without the base
    // text.
    if (infoshowname && &out != &baseText)
        append(baseText);
    if (infoshowtext && !infotext.empty())
        append(infotext);
    if (infoshownumber)
    {
        // Sheet 3 of a two-sided job becomes 5 on the front and 6 on the back; with numbering from
        // 10 these turn into 14 and 15. When both sides share a number, the text added below tells
        // them apart.
        int n = sheet;
        if (!infosidesequal && !oneSided)
            n = back ? 2 * n : 2 * n - 1;
        if (infonumberfrom)
            n = n + infofirstnumber - 1;
        wxString number = FormatMsgInt(GetTextForKey(wxS("DRAW/INFOSHEET")), n);
        if (infosidesequal && !oneSided)
            number += GetTextForKey(back ? wxS("DRAW/INFOREVERS") : wxS("DRAW/INFOAVERS"));
        append(number);
    }
    if (infoshowdate)
    {
        const InfoDateFormatSource source = dateFormatSource.load();
        const wxString format = source != nullptr ? source(imposition) : wxString();
        append(FormatDateTime(wxDateTime::Now(), format));
    }
    out = text;
}

void Krizky::GetInfoFontName(wxString& out, int32_t requestor) const
{
    out = infofont;
    if (out.StartsWith(wxS("@")))
        out.Remove(0, 1);
    if (out.empty())
        ::GetDefaultFontName(out, requestor);
}

void Krizky::SetInfoFontName(const wxString& name)
{
    infofont = name;
    if (infofont.StartsWith(wxS("@")))
        infofont.Remove(0, 1);
}

// Writes what the toolkit really made back into the settings, so face, size and style can change
// here. A font that fails is still put into the cache, where it is invalid, so a later drawing
// tries again.
bool Krizky::BuildInfoFont(int32_t requestor)
{
    wxString face;
    GetInfoFontName(face, requestor);
    wxFont font;
    MakePdfFont(font, requestor, infofontsize, infofontstyle, infofontweight, face);
    infofontcache = font;
    if (!font.IsOk())
        return false;
    SetInfoFontName(font.GetFaceName());
    infofontsize = font.GetPointSize();
    infofontstyle = font.GetStyle() == wxFONTSTYLE_ITALIC ? FontStyleItalic : FontStyleNormal;
    infofontweight = font.GetWeight() >= wxFONTWEIGHT_BOLD ? FontWeightBold : infofontweight;
    return true;
}

void Krizky::DrawMarkGroup(MarkSide& side, int kind, const wxString& baseText, int sheet)
{
    const MarkDrawContext& context = side.context;
    const FRect& T = side.trim;
    const FRect& A = side.area;
    const int s = GetGroupSide(kind);
    double V = 0.0;
    double b = 0.0;
    // V is the room between the trim and the edge of the area on the group's side, b the bleed
    // there; both go into the distance below.
    switch (s)
    {
    case 0:
        V = T.x - A.x;
        b = side.bleeds.left;
        break;
    case 1:
        V = A.x + A.width - T.x - T.width;
        b = side.bleeds.right;
        break;
    case 2:
        V = T.y - A.y;
        b = side.bleeds.top;
        break;
    default:
        V = A.y + A.height - T.y - T.height;
        b = side.bleeds.bottom;
        break;
    }
    const bool back = context.back;
    const double W = context.mirrorWidth;
    const double P = ConvertUnit(PatchMm, UnitMillimetre, units);
    const bool alongHeight = s == 0 || s == 1;

    double S0 = 0.0;
    const double L = GetGroupLength(kind, A);
    if (kind == MarkGroupInfo)
    {
        Param reg;
        GetMarkParam(reg, 3823, A);
        // DrawRegistrationMarks takes its size from the same code 3823, so the text clears the
        // marks near the corners: for a size of 6 such a mark spans 7 to 13 mm from the corner and
        // the text starts at 16.
        const double E = ConvertUnit(InfoOffsetMm, UnitMillimetre, units) + reg.length;
        if (s == 0)
            S0 = back ? T.y + E : T.y + T.height - E;
        else if (s == 1)
            S0 = back ? T.y + T.height - E : T.y + E;
        else
            S0 = back ? T.x + T.width - E : T.x + E;
    }
    else
    {
        const double span = alongHeight ? A.height : A.width;
        const double start = alongHeight ? A.y : A.x;
        // The grey bar is centred a quarter of the way along the span, the colour bar three
        // quarters. With a span of 1000 from 0 and a length of 55 they start at 222.5 and 722.5.
        if (kind == MarkGroupGreyBar)
            S0 = span * 0.25 + start - L / 2;
        else if (kind == MarkGroupColourBar)
            S0 = span * 0.75 + start - L / 2;
        else if (back && !alongHeight)
            S0 = W - A.x - L - (A.width - L) / 2;
        else
            S0 = (span - L) / 2 + start;
    }

    double along = P;
    double H = P;
    const bool pdfStrip = kind == MarkGroupStrip && stripkind == 3;
    if (pdfStrip)
    {
        const FRect page = strippage.GetScaledRect();
        along = page.width;
        H = page.height;
    }

    // The information text's font; from here every way out clears the
    // guard, the measuring one included.
    std::unique_ptr<DrawGuard> guard;
    wxString face;
    double textSize = 0.0;
    int pixelSize = 0;
    if (kind == MarkGroupInfo)
    {
        // Tested before the guard is made: a nested call leaves at once and does not clear the
        // flag of the outer one.
        if (drawguard)
            return;
        guard = std::make_unique<DrawGuard>(drawguard);
        GetInfoFontName(face, context.requestor);
        textSize = ConvertUnit(infofontsize, UnitPoint, units);
        H = GetFontMetrics(face, infofontstyle, infofontweight) * textSize;
        if (H < 0.0)
            H = P;
        const double scale = context.view != nullptr ? context.view->scale : 0.0;
        pixelSize = static_cast<int>(std::floor(textSize * scale + 0.5));
        if (!infofontcache.IsOk() && !wxThread::IsMain())
        {
            // A worker's output needs the face, not a toolkit font, and
            // toolkit fonts are made on the GUI thread only.
            if (!IsFaceInstalled(face))
            {
                infofontmissing = true;
                return;
            }
        }
        else if (!infofontcache.IsOk())
        {
            drawresult = true;
            if (!BuildInfoFont(context.requestor))
            {
                // Drawing leaves the settings alone: the text is left out of
                // this drawing and the missing font reported.
                infofontmissing = true;
                return;
            }
            GetInfoFontName(face, context.requestor);
            textSize = ConvertUnit(infofontsize, UnitPoint, units);
            pixelSize = static_cast<int>(std::floor(textSize * scale + 0.5));
        }
    }

    double D =
        ConvertUnit(kind == MarkGroupInfo ? InfoDistanceMm : BarDistanceMm, UnitMillimetre, units);
    bool followsBleed = false;
    // Take a patch 5 high, 10 wanted, a bleed of 12 and 15 of room. D becomes 12 and follows the
    // bleed; 12 + 5 does not fit, so D shrinks to 10. The 2 mm minimum and then commondist are
    // applied last and win over the room.
    if (b > D)
    {
        D = b;
        followsBleed = true;
    }
    if (side.applyRules && V < H + D)
        D = V - H;
    const double minimum = ConvertUnit(MinimumDistanceMm, UnitMillimetre, units);
    if (D < minimum)
    {
        D = minimum;
        followsBleed = false;
    }
    if (D < commondist)
    {
        D = commondist;
        followsBleed = false;
    }

    FRect rect;
    int code = 0;
    switch (s)
    {
    case 0:
        rect = FRect(T.x - D - H, S0, H, along);
        code = 1;
        break;
    case 1:
        rect = FRect(T.x + T.width + D, S0, H, along);
        code = 3;
        break;
    case 2:
        rect = FRect(S0, T.y - D - H, along, H);
        break;
    default:
        rect = FRect(S0, T.y + T.height + D, along, H);
        break;
    }
    const bool patches = kind != MarkGroupInfo && !pdfStrip;
    if (context.pdf && back && patches)
    {
        // Turned by half a turn on the back, the patches hang from the
        // other edge of their row.
        if (s == 2)
            rect.y = T.y - D;
        else if (s == 3)
            rect.y = T.y + T.height + D + H;
    }

    // Measured always, while drawing too.
    if (followsBleed)
    {
        // A group that stands at the edge of the bleed counts its distance as bleed and its own
        // height as outer margin; otherwise both go to the trim margin as one sum.
        RaiseMargin(side.bleedMargins, s, D);
        RaiseMargin(side.outerMargins, s, H);
    }
    else
        RaiseMargin(side.trimMargins, s, H + D);

    if (context.dc == nullptr || !side.applyRules)
        return;

    auto patchAt = [&](int i, const Barva& colour, bool noneAsOutline)
    {
        FRect square = rect;
        if (alongHeight)
            square.y = S0 + i * P;
        else
            square.x = S0 + i * P;
        const bool sideways = alongHeight;
        if (noneAsOutline)
        {
            const double shrink = ConvertUnit(0.5, UnitMillimetre, units);
            const FRect shrunk = square.Deflated(shrink);
            Barva outline(ColourKindBlack);
            outline.lineStyle = 5;
            const double width = ConvertUnit(0.5, UnitMillimetre, unitslinewidth);
            if (sideways)
                DrawRectMark(side, shrunk, outline, Barva(ColourKindNone), width, true);
            else
                DrawPatch(side, shrunk, outline, Barva(ColourKindNone), width, true);
            return;
        }
        if (sideways)
            DrawRectMark(side, square, Barva(ColourKindNone), colour, 0.0, false);
        else
            DrawPatch(side, square, Barva(ColourKindNone), colour, 0.0, false);
    };

    if (kind == MarkGroupGreyBar || kind == MarkGroupColourBar)
    {
        const int count = GetPatchCount(kind, A);
        for (int i = 0; i < count; ++i)
            patchAt(i, GetBarPatchColour(kind, i), false);
        return;
    }
    if (kind == MarkGroupStrip && !pdfStrip)
    {
        std::vector<Barva> colours;
        GetStripColours(*side.imposition, sheet, back, stripkind == 2, stripkind == 4,
                        stripkind == 5, colours, context.pdf, side.collectColours);
        // The filter can leave nothing, for example spots only on a sheet with just process
        // colours; one empty colour keeps the modulo below from dividing by zero.
        if (colours.empty())
            colours.emplace_back(ColourKindNone);
        const int count = GetPatchCount(kind, A);
        for (int i = 0; i < count; ++i)
        {
            // The colours repeat along the strip: with four of them patch 5 gets colours[1].
            const Barva& colour = colours[static_cast<size_t>(i) % colours.size()];
            patchAt(i, colour, colour.IsNone() && !context.pdf);
        }
        return;
    }
    if (pdfStrip)
    {
        DrawStripPage(*this, side, rect, s == 0 ? 3 : (s == 1 ? 1 : code));
        return;
    }

    // The information text.
    const Barva colour = *GetMarkColour(MarkKindInfo);
    if (context.pdf && back)
    {
        // Mirrors the start point. With W 1000, a trim from 100 to 800 and E 16, S0 is 784 on the
        // back and becomes 216, which is 16 in from the mirrored trim edge at 200.
        if (code == 0 || code == 2)
            rect.x = W - rect.x;
        else if (code == 1)
        {
            // The left text moves to the right of the mirrored trim, D beyond W - T.x, and takes
            // the opposite code.
            rect.x = W - T.x + D;
            code = 3;
        }
        else
        {
            rect.x = W - (T.x + T.width) - D - H;
            code = 1;
        }
    }
    wxString text;
    BuildInfoText(text, baseText, sheet, back, side.oneSided, side.imposition);
    TextAttrArray formats;
    formats.Add(TextAttr(colour, 0, colour));
    if (infoshowcolors)
    {
        if (!text.empty())
            text += GetTextForKey(wxS("DRAW/INFOSEP"));
        std::vector<Barva> inks;
        GetStripColours(*side.imposition, sheet, back, !infocmyk, infoonlyspot, false, inks,
                        context.pdf, side.collectColours);
        for (const Barva& ink : inks)
        {
            // Each run starts at the length reached so far: the names Cyan and Black appended at
            // 10 start runs at 10 and 14. The names follow each other with no separator, told
            // apart by their colour.
            formats.Add(TextAttr(ink, static_cast<int>(text.length()), ink));
            text += ink.GetSeparationName();
        }
        // Puts anything after the names back to the text's own colour; the run is empty here and
        // DrawInfoTextAt skips it on the canvas.
        if (!inks.empty())
            formats.Add(TextAttr(colour, static_cast<int>(text.length()), colour));
    }
    const double size = context.pdf ? static_cast<double>(infofontsize) : pixelSize;
    DrawInfoTextAt(side, infofontcache, text, colour, code, rect.GetPosition(), face, size,
                   infofontstyle, infofontweight, formats);
}
