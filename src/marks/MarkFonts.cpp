/*
 * Finds fonts through MatchFont and reads their line height with FreeType; the default face and
 * the heights are kept for the life of the program, and the heights are guarded by a lock so that
 * threads can share them.
 */
#include "MarkFonts.h"

#include "FontCache.h"
#include "FontConfig.h"
#include "TextAttr.h"

#include <map>
#include <mutex>
#include <tuple>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
std::mutex metricsLock;

double ReadLineHeight(const wxString& face, int flags)
{
    const MatchedFont match = MatchFont(face, flags);
    if (!match.found)
        return 1.0;
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0)
        return 1.0;
    FtLibraryPtr library(raw);
    FtFacePtr font = OpenFace(library.get(), match.file, match.index);
    if (!font || font->units_per_EM == 0)
        return 1.0;
    // FreeType gives the descender as a negative number, so subtracting adds it: 1900 and -500
    // over an em of 2048 make about 1.17.
    const double height =
        static_cast<double>(font->ascender - font->descender) / font->units_per_EM;
    return height > 0.0 ? height : 1.0;
}
} // namespace

void GetDefaultFontName(wxString& out, int32_t)
{
    static const wxString name = []
    {
        const MatchedFont match = MatchFont(wxString(), 0);
        return match.families.empty() ? wxString() : match.families.front();
    }();
    out = name;
}

double GetFontMetrics(const wxString& face, int style, int weight)
{
    const int flags = FontFlagsFromCodes(weight, style);
    const auto key = std::make_tuple(face, flags);
    std::lock_guard<std::mutex> lock(metricsLock);
    static std::map<std::tuple<wxString, int>, double> measured;
    auto found = measured.find(key);
    if (found != measured.end())
        return found->second;
    // The lock is held while the font file is read, so a font is measured once; a 1.0 from a
    // failed read is kept too.
    const double height = ReadLineHeight(face, flags);
    measured.emplace(key, height);
    return height;
}

void MakePdfFont(wxFont& out, int32_t, double pointSize, int style, int weight,
                 const wxString& face)
{
    wxString name = face;
    if (name.empty())
        GetDefaultFontName(name, 0);
    if (name.empty() || !IsFaceInstalled(name))
    {
        out = wxNullFont;
        return;
    }
    out = MakeCodedFont(pointSize, false, weight, style, name);
}
