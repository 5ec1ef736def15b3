/*
 * Puts a colour into words in stages: an exact match in the toolkit's database, then a shade of
 * grey from the sum of the channels, then the nearest entry of a named list, or fixed channel
 * rules when that list is empty. Both sides of the nearness test go through ColourToLab, the list
 * entries once when the list is built and the asked colour at each search.
 */
#include "ColourNames.h"

#include <wx/gdicmn.h>

#include <cmath>
#include <cstdlib>

namespace
{

// Undoes the sRGB gamma of one channel and scales it to 0..100, the scale of the white point
// divisors in ColourToLab.
double Linear(int component)
{
    const double c = component / 255.0;
    return (c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92) * 100.0;
}

double LabF(double t)
{
    // Near black a straight line replaces the cube root, which would grow ever steeper towards
    // zero; the two pieces meet at about 0.2069.
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

// sum is the three channels added, 0 to 765, and darkFrom the lowest sum still called dark grey.
// The tests run from light to dark, so each needs only its lower bound: (128, 128, 128) adds up to
// 384 and is "grey".
wxString GreyName(int sum, int darkFrom)
{
    if (sum >= 691)
        return wxS("very light grey");
    if (sum >= 541)
        return wxS("light grey");
    if (sum >= 361)
        return wxS("grey");
    if (sum >= darkFrom)
        return wxS("dark grey");
    return wxS("very dark grey");
}

int Luma(int r, int g, int b)
{
    // The weights add up to 1024, so the shift brings the result back to 0..255.
    return (306 * r + 601 * g + 117 * b) >> 10;
}

// The name by fixed rules, for when no named colour is at hand.
wxString RuleName(int r, int g, int b)
{
    const int luma = Luma(r, g, b);
    // The full-strength hues serve as yardsticks for light and dark: cyan has luma 178, blue 29,
    // magenta 105, green 149 and red 76.
    const bool lighterThanCyan = luma > Luma(0, 255, 255);
    const bool lighterThanBlue = luma > Luma(0, 0, 255);
    const bool lighterThanMagenta = luma > Luma(255, 0, 255);
    const bool lighterThanGreen = luma > Luma(0, 255, 0);
    const bool lighterThanRed = luma > Luma(255, 0, 0);

    // The first rule that fits wins, so their order matters: (230, 40, 230) has luma 118 and
    // becomes light magenta here, though it also meets the purple rule after it.
    if (g > 230 && b > 230 && r < 200 && lighterThanCyan)
        return wxS("light cyan");
    if (g > 180 && b > 220 && r < g - 50 && lighterThanCyan)
        return wxS("light cyan");
    if (g >= 200 && b >= 200 && r <= g - 100 && !lighterThanCyan)
        return wxS("dark cyan");
    if (g < 180 && b > 200 && r < g - 50 && lighterThanBlue)
        return wxS("light blue");
    if (r > 220 && b > 220 && g < 150 && lighterThanMagenta)
        return wxS("light magenta");
    if (r > 200 && b > 200 && g < 50)
        return wxS("purple");
    if (g > 220 && b < 150 && r < 180 && lighterThanGreen)
        return wxS("light green");
    if (r > 220 && b < 100 && g < 100 && lighterThanRed)
        return wxS("light red");
    if (b > 150 && r < 60 && g < 60 && !lighterThanBlue)
        return wxS("dark blue");
    if (r > 150 && b < 20 && g < 20 && !lighterThanRed)
        return wxS("dark red");
    if (g > 150 && b < 60 && r < 60 && !lighterThanGreen)
        return wxS("dark green");
    if (std::abs(g - b) <= 9 && std::abs(g - r) <= 9 && std::abs(r - b) <= 9)
        return GreyName(r + g + b, 181);
    // A colour that fits no rule is given by its numbers, in the CSS form rgb(r, g, b).
    return wxColour(r, g, b).GetAsString(wxC2S_CSS_SYNTAX);
}

} // namespace

void ColourToLab(const wxColour& colour, double& L, double& a, double& b)
{
    const double r = Linear(colour.Red());
    const double g = Linear(colour.Green());
    const double bl = Linear(colour.Blue());
    // Each sum is divided by that of the reference white, so white comes to about 1 in x, y and z,
    // which makes L about 100 and a and b about 0.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 95.047;
    const double y = (0.2126 * r + 0.7152 * g + 0.0722 * bl) / 100.0;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 108.883;
    const double fx = LabF(x);
    const double fy = LabF(y);
    const double fz = LabF(z);
    L = 116.0 * fy - 16.0;
    a = 500.0 * (fx - fy);
    b = 200.0 * (fy - fz);
}

std::vector<ColorCont> MakeNamedColourList()
{
    static const char* const names[] = {
        "ORANGE", "GOLDENROD", "WHEAT", "SPRING GREEN", "SKY BLUE", "SLATE BLUE",
        "MEDIUM VIOLET RED", "PURPLE", "RED", "YELLOW", "MEDIUM SPRING GREEN", "PALE GREEN",
        "CYAN", "LIGHT STEEL BLUE", "ORCHID", "LIGHT MAGENTA", "BROWN", "YELLOW", "GREEN",
        "CADET BLUE", "MEDIUM BLUE", "MAGENTA", "MAROON", "ORANGE RED", "FIREBRICK", "CORAL",
        "FOREST GREEN", "AQUAMARINE", "BLUE", "NAVY", "THISTLE", "MEDIUM VIOLET RED",
        "INDIAN RED", "GOLD", "MEDIUM SEA GREEN", "MEDIUM BLUE", "MIDNIGHT BLUE", "PURPLE",
        "KHAKI", "MEDIUM FOREST GREEN", "KHAKI", "SEA GREEN", "MEDIUM SLATE BLUE",
    };
    std::vector<ColorCont> list;
    for (const char* name : names)
    {
        const wxColour colour = wxTheColourDatabase->Find(name);
        if (!colour.IsOk())
            continue;
        ColorCont record;
        record.name = wxString(name).Lower();
        record.colour = colour;
        ColourToLab(colour, record.L, record.a, record.b);
        list.push_back(record);
    }
    return list;
}

const std::vector<ColorCont>& GetNamedColours()
{
    // Built once, so a name added to the database after the first call does not reach this list.
    static const std::vector<ColorCont> list = MakeNamedColourList();
    return list;
}

wxString GetColourName(const wxColour& colour, const std::vector<ColorCont>& named)
{
    const int r = colour.Red();
    const int g = colour.Green();
    const int b = colour.Blue();
    // The database holds opaque colours: a see-through copy would match none.
    const wxString known = wxTheColourDatabase->FindName(wxColour(r, g, b));
    if (!known.empty())
        return known.Lower();

    // Channels this close count as grey even when not equal: (100, 105, 112) adds up to 317 and is
    // "dark grey".
    if (std::abs(b - g) < 15 && std::abs(g - r) < 10 && std::abs(r - b) < 15)
        return GreyName(r + g + b, 181);

    if (named.empty())
        return RuleName(r, g, b);

    // Capital A and B are the colour's L*a*b* axes, as b already holds the blue channel.
    double L = 0, A = 0, B = 0;
    ColourToLab(colour, L, A, B);
    const ColorCont* best = nullptr;
    double bestDistance = 100000000.0;
    for (const ColorCont& candidate : named)
    {
        const double dL = L - candidate.L;
        const double da = A - candidate.a;
        const double db = B - candidate.b;
        const double dC = std::sqrt(A * A + B * B) - std::sqrt(candidate.a * candidate.a + candidate.b * candidate.b);
        // What is left of the a/b difference once the change in chroma is taken out is the change
        // in hue. dE2 already contains it, so adding it again makes hue weigh double: (30, 0)
        // against (0, 30) at equal L gives sqrt(1800 + 1800) = 60 instead of 42.4.
        double hue = da * da + db * db - dC * dC;
        // The hue difference squared is never negative; rounding may make it so.
        if (std::fabs(hue) <= 1e-5 || hue < 0)
            hue = 0;
        const double dE2 = dL * dL + da * da + db * db;
        const double distance = std::sqrt(dE2 + hue);
        // Strictly nearer, so the first of equally near entries wins and duplicates in the list
        // change nothing.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = &candidate;
        }
    }
    wxString name = best->name;
    // Beyond a distance of 5 the lightness picks the prefix, an equal L counting as darker. A name
    // that already starts with the word is left alone, so "light steel blue" does not get a second
    // "light".
    if (bestDistance > 5)
    {
        if (L > best->L)
        {
            if (!name.StartsWith(wxS("light")))
                name = wxS("light ") + name;
        }
        else if (!name.StartsWith(wxS("dark")))
        {
            name = wxS("dark ") + name;
        }
    }
    return name;
}

wxString GetColourName(const wxColour& colour)
{
    return GetColourName(colour, GetNamedColours());
}
