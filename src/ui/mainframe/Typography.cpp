/*
 * Picks the interface's special characters by testing a font through two probe functions, so the
 * choice itself needs no window. ChooseTypographicChars builds the probes over a real font and
 * keeps the result for the process. Until then GetTypographicChars answers a separate plain set,
 * so a reference taken early never shows the later choice.
 */
#include "Typography.h"

#include "FontCache.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

namespace {

constexpr int ThinSpace = 0x2009;
constexpr int NarrowNoBreakSpace = 0x202F;
constexpr int HairSpace = 0x200A;
constexpr int EnDash = 0x2013;
// The arrows in the order of preference.
constexpr int Arrows[] = {0x2794, 0x27A1, 0x21D2, 0x2192};

// Large enough that a space's width is measured to a few per cent.
constexpr int MeasuringPoints = 150;

TypographicChars chosen;
bool choiceMade = false;

wxString Char(int character)
{
    return wxString(wxUniChar(static_cast<wxUint32>(character)));
}

} // namespace

TypographicChars PickTypographicChars(const GlyphProbe& font)
{
    TypographicChars out;
    const int spaceWidth = font.width(wxS(" "));
    const int hyphenWidth = font.width(wxS("-"));

    int thin = 0;
    if (font.hasGlyph(ThinSpace))
        thin = ThinSpace;
    else if (font.hasGlyph(NarrowNoBreakSpace))
        thin = NarrowNoBreakSpace;
    // The width a hair space has to beat. It stays the plain space's when no thin space is
    // accepted: with a space of 40 and a thin space of 25, a hair space has to be under 25,
    // otherwise under 40.
    int thinWidth = spaceWidth;
    if (thin != 0)
    {
        const int width = font.width(Char(thin));
        // A thin space as wide as a space, or drawn as nothing, is no help.
        if (width >= 1 && width < spaceWidth)
        {
            out.thinSpace = Char(thin);
            thinWidth = width;
        }
    }

    out.hairSpace = out.thinSpace;
    if (font.hasGlyph(HairSpace))
    {
        const int width = font.width(Char(HairSpace));
        if (width > 0 && width < thinWidth)
            out.hairSpace = Char(HairSpace);
    }

    // Goes by width alone: a dash drawn no wider than the hyphen gains nothing, and the hyphen
    // stays.
    if (hyphenWidth < font.width(Char(EnDash)))
        out.dash = Char(EnDash);

    for (const int arrow : Arrows)
        if (font.hasGlyph(arrow))
        {
            out.arrow = Char(arrow);
            break;
        }

    // Composed last, once each part is settled.
    out.hairTimes = out.hairSpace + wxS("(x)");
    out.hairDashThin = out.hairSpace + out.dash + out.thinSpace;
    out.hairArrowHair = out.hairSpace + out.arrow + out.hairSpace;
    return out;
}

void ChooseTypographicChars(wxWindow& frame)
{
    if (choiceMade)
        return;
    wxFont font = frame.GetFont();
    font.SetPointSize(MeasuringPoints);
    wxBitmap canvas(8, 8);
    wxMemoryDC dc(canvas);
    dc.SetFont(font);
    GlyphProbe probe;
    // Both probes refer to locals of this function, so they must not be kept beyond the call.
    probe.hasGlyph = [&font](int character) { return FontHasGlyph(font, character); };
    probe.width = [&dc](const wxString& text) { return dc.GetTextExtent(text).x; };
    chosen = PickTypographicChars(probe);
    choiceMade = true;
}

const TypographicChars& GetTypographicChars()
{
    if (!choiceMade)
    {
        // Before the choice the plain characters stand in.
        static const TypographicChars plain = [] {
            // A fresh set has its single characters but empty composed strings, so these are built
            // here too.
            TypographicChars out;
            out.hairTimes = out.hairSpace + wxS("(x)");
            out.hairDashThin = out.hairSpace + out.dash + out.thinSpace;
            out.hairArrowHair = out.hairSpace + out.arrow + out.hairSpace;
            return out;
        }();
        return plain;
    }
    return chosen;
}
