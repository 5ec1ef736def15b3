/*
 * Decides whether a font face is really installed and, only if it is, opens a Cairo context on a
 * device context for it. Each family lookup goes through one replaceable function object, and
 * while that is empty fontconfig answers instead. The presence test compares the family that comes
 * back with the one asked for, and the context creator runs this test before it asks for a
 * renderer.
 */
#include "FontGraphicsContext.h"

#include "FontCache.h"
#include "FontConfig.h"
#include "TextAttr.h"

#include <wx/dc.h>
#include <wx/graphics.h>

namespace
{

FontFamilyMatcher& Matcher()
{
    // Built on the first call and empty at first, so fontconfig answers until SetFontFamilyMatcher
    // stores something.
    static FontFamilyMatcher matcher;
    return matcher;
}

wxString FontconfigFamily(const wxString& family, int weight, int style)
{
    const MatchedFont match = MatchFont(family, FontFlagsFromCodes(weight, style));
    // The empty string means no match; IsFontFacePresent turns it into false.
    if (!match.found || match.families.empty())
        return wxString();
    return match.families.front();
}

// fontconfig compares family names without regard to case or blanks.
wxString Folded(const wxString& family)
{
    wxString folded = family.Lower();
    folded.Replace(" ", "");
    return folded;
}

// The metric-compatible families of fontconfig's alias rules that the
// program asks for by their commercial names.
struct MetricAlias
{
    const char* family;
    const char* dropIn;
};
const MetricAlias metricAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Arial", "Arimo"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times New Roman", "Tinos"},
    {"Courier New", "Liberation Mono"},
    {"Courier New", "Cousine"},
};

} // namespace

void SetFontFamilyMatcher(FontFamilyMatcher matcher)
{
    Matcher() = std::move(matcher);
}

wxString MatchFontFamily(const wxString& family, int weight, int style)
{
    if (Matcher())
        return Matcher()(family, weight, style);
    return FontconfigFamily(family, weight, style);
}

bool IsFontFacePresent(const wxString& face, int weight, int style)
{
    if (face.empty())
        return false;
    const wxString match = Folded(MatchFontFamily(face, weight, style));
    if (match.empty())
        return false;
    if (match == Folded(face))
        return true;
    // Aliases count in one direction only: Arial answered by Arimo is present, Arimo answered by
    // Arial is not.
    for (const MetricAlias& alias : metricAliases)
        if (Folded(alias.family) == Folded(face) && Folded(alias.dropIn) == match)
            return true;
    return false;
}

std::unique_ptr<wxGraphicsContext> CreateFontGraphicsContext(wxDC& dc, const wxString& faceName, int style,
                                                             int weight)
{
    if (!IsFontFacePresent(faceName, weight, style))
        return nullptr;
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
    if (!renderer || !dc.IsOk())
        return nullptr;
    std::unique_ptr<wxGraphicsContext> context(renderer->CreateContextFromUnknownDC(dc));
    if (!context)
        return nullptr;
    // The probe font goes with this scope; the context keeps no font.
    const wxGraphicsFont probe =
        renderer->CreateFont(10.0, faceName, ToWxGraphicsFontFlags(FontFlagsFromCodes(weight, style)));
    // A context is handed out only if the renderer can also make the font; otherwise the context
    // just made is destroyed on return.
    if (probe.IsNull())
        return nullptr;
    return context;
}
