/*
 * Hands out toolkit fonts, glyph tests and text outlines from one process-wide map keyed by face
 * name and style flags. LookUp matches a face once, settles its coverage and fallback glyph and
 * stamps the entry; the toolkit font and the FreeType face are added later, when first asked for.
 * The public functions that use the map take its lock themselves, and the lock is not recursive,
 * so none of them may be called while it is held. TrimFontCache picks what to drop by the stamps.
 */
#include "FontCache.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include <wx/dc.h>
#include <wx/graphics.h>

namespace
{

// TrimCount is used as an index into a list of more than TrimAbove stamps, so it must not exceed
// TrimAbove.
constexpr std::size_t TrimAbove = 100;
constexpr std::size_t TrimCount = 80;
constexpr double CachedFontPoints = 10.0;

// Tried in this order; the first one the face has stands in for the glyphs
// it lacks.
constexpr unsigned FallbackCandidates[] = {0x22A0, 0x25A1, 0x25A0, 0x2B1A, 0x25FB, 0x25FC, 0xFFFD,
                                           0xFFA4, 0x2022, 0xFFB7, '?',    '_',    '-',    '#'};

struct Cache
{
    std::mutex lock;
    FtLibraryPtr library;
    // Set before the first attempt to start FreeType, so a failure is not tried again for every
    // face.
    bool libraryTried = false;
    std::map<FontKey, FontRec> entries;
    uint64_t counter = 0;
};

// Never destroyed: it may hold toolkit fonts, which must not outlive the
// toolkit; the application empties it with ClearFontCache while the toolkit
// is still up.
Cache& TheCache()
{
    static Cache* cache = new Cache;
    return *cache;
}

// Finds or makes the entry and stamps it. Called with the lock held.
FontRec& LookUp(Cache& cache, const FontKey& key)
{
    // The key's fallback glyph plays no part in the comparison, so a key that has not been filled
    // in still finds its entry.
    auto it = cache.entries.find(key);
    if (it == cache.entries.end())
    {
        FontRec rec;
        rec.match = std::make_shared<MatchedFont>(MatchFont(key.faceName, key.flags));
        const FcCharSet* set = rec.match->coverage.Get();
        // A match whose record has no character set, or an empty one, would make every glyph count
        // as missing, so the characters are read from the font file instead.
        if (rec.match->found &&
            (set == nullptr || FcCharSetCount(const_cast<FcCharSet*>(set)) == 0))
        {
            if (!cache.libraryTried)
            {
                cache.libraryTried = true;
                FT_Library library = nullptr;
                if (FT_Init_FreeType(&library) == 0)
                    cache.library.reset(library);
            }
            rec.match->coverage =
                ReadFileCoverage(cache.library.get(), rec.match->file, rec.match->index);
        }
        rec.fallbackGlyph =
            static_cast<wxUint16>(FindFallbackGlyph(rec.match->coverage).GetValue());
        // Keys inside a map cannot be changed, so the fallback glyph is put into the key before it
        // is stored.
        FontKey stored(key.faceName, key.flags);
        stored.fallbackGlyph = rec.fallbackGlyph;
        it = cache.entries.emplace(stored, rec).first;
    }
    // Counting up before stamping gives each look-up its own value, starting at 1. No two entries
    // share a stamp, which TrimFontCache relies on.
    it->second.lastUse = ++cache.counter;
    return it->second;
}

// Opens the face on first use and keeps it in the entry, which goes on owning it; the caller must
// hold the lock while using the pointer. The result is null when no font was matched or the file
// cannot be opened, and a failed opening is tried again on the next call.
FT_Face FaceOf(Cache& cache, FontRec& rec)
{
    if (!rec.face && rec.match->found)
    {
        if (!cache.libraryTried)
        {
            cache.libraryTried = true;
            FT_Library library = nullptr;
            if (FT_Init_FreeType(&library) == 0)
                cache.library.reset(library);
        }
        FtFacePtr face = OpenFace(cache.library.get(), rec.match->file, rec.match->index);
        // The deleter is handed over with the face, so that FT_Done_Face runs when the last
        // FontRec sharing it goes.
        if (face)
            rec.face = std::shared_ptr<FT_FaceRec_>(face.release(), FtFaceDeleter());
    }
    return rec.face.get();
}

} // namespace

// Any code other than 91 and 92, not just 90, gives the normal weight.
wxFontWeight ToWxFontWeight(int weightCode)
{
    switch (weightCode)
    {
    case 92:
        return wxFONTWEIGHT_BOLD;
    case 91:
        return wxFONTWEIGHT_LIGHT;
    default:
        return wxFONTWEIGHT_NORMAL;
    }
}

wxFontStyle ToWxFontStyle(int styleCode)
{
    switch (styleCode)
    {
    case 93:
        return wxFONTSTYLE_ITALIC;
    case 94:
        return wxFONTSTYLE_SLANT;
    default:
        return wxFONTSTYLE_NORMAL;
    }
}

int ToWxGraphicsFontFlags(int flags)
{
    int result = wxFONTFLAG_DEFAULT;
    if ((flags & 1) != 0)
        result |= wxFONTFLAG_ITALIC;
    if ((flags & 8) != 0)
        result |= wxFONTFLAG_BOLD;
    return result;
}

// An unusable font counts as plain. Where numeric weights exist, semi-bold (600) and heavier count
// as bold; otherwise only the exact bold value does.
int FontFlagsOf(const wxFont& font)
{
    if (!font.IsOk())
        return 0;
    int flags = 0;
    if (font.GetStyle() == wxFONTSTYLE_ITALIC || font.GetStyle() == wxFONTSTYLE_SLANT)
        flags |= 1;
#if wxCHECK_VERSION(3, 1, 2)
    if (font.GetNumericWeight() >= 600)
        flags |= 8;
#else
    if (font.GetWeight() == wxFONTWEIGHT_BOLD)
        flags |= 8;
#endif
    return flags;
}

wxFont MakeCodedFont(double size, bool pixelHeight, int weightCode, int styleCode,
                     const wxString& face)
{
    const wxFontWeight weight = ToWxFontWeight(weightCode);
    const wxFontStyle style = ToWxFontStyle(styleCode);
    // The size is cut to a whole number and kept at 1 or more: 9.9 gives 9 and 0.4 gives 1.
    const int whole = std::max(1, static_cast<int>(size));
    auto make = [&](const wxString& name)
    {
        // Width 0 leaves the toolkit to choose the width that suits the height.
        if (pixelHeight)
            return wxFont(wxSize(0, whole), wxFONTFAMILY_DEFAULT, style, weight, false, name);
        return wxFont(whole, wxFONTFAMILY_DEFAULT, style, weight, false, name);
    };
    wxFont font = make(face);
    // A second try makes sense only if a face was named; with an empty name it would repeat the
    // first.
    if (!font.IsOk() && !face.empty())
        font = make(wxString());
    return font;
}

wxFont MakeEmFont(double emPixels, double dpi, int weightCode, int styleCode, const wxString& face)
{
    // 16 pixels at 96 dots per inch are 16 * 72 / 96 = 12 points. The lower bound keeps the size
    // above zero; dpi must not be zero.
    const double points = std::max(emPixels * 72.0 / dpi, 0.01);
    auto make = [&](const wxString& name)
    {
#if wxCHECK_VERSION(3, 1, 2)
        return wxFont(wxFontInfo(points)
                          .Family(wxFONTFAMILY_DEFAULT)
                          .Style(ToWxFontStyle(styleCode))
                          .Weight(ToWxFontWeight(weightCode))
                          .FaceName(name));
#else
        // This constructor takes whole points, so the size is rounded: 12.4 gives 12 and 12.5
        // gives 13.
        return wxFont(std::max(1, static_cast<int>(points + 0.5)), wxFONTFAMILY_DEFAULT,
                      ToWxFontStyle(styleCode), ToWxFontWeight(weightCode), false, name);
#endif
    };
    wxFont font = make(face);
    if (!font.IsOk() && !face.empty())
        font = make(wxString());
    return font;
}

double FontEmPixels(const wxFont& font, double dpi)
{
    if (!font.IsOk())
        return 0.0;
#if wxCHECK_VERSION(3, 1, 2)
    // The reverse of MakeEmFont: 12 points at 96 dots per inch give 16 pixels.
    return font.GetFractionalPointSize() * dpi / 72.0;
#else
    return font.GetPointSize() * dpi / 72.0;
#endif
}

wxGraphicsFont CreateEmGraphicsFont(wxGraphicsContext& context, double emSize, int flags,
                                    const wxString& face, const wxColour& colour)
{
    // The flag bits become weight and style codes: flags 9 (bold and italic) give 92 and 93.
    const wxFont font = MakeEmFont(emSize, GraphicsTextDpi, (flags & 8) != 0 ? 92 : 90,
                                   (flags & 1) != 0 ? 93 : 90, face);
    return context.CreateFont(font, colour);
}

// The fallback glyph is left out because it is derived from the other two; comparing it would make
// an unfilled key miss its stored entry.
bool FontKey::operator<(const FontKey& other) const
{
    const int byName = faceName.compare(other.faceName);
    if (byName != 0)
        return byName < 0;
    return flags < other.flags;
}

wxFont GetCachedFont(FontKey& key)
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    FontRec& rec = LookUp(cache, key);
    key.fallbackGlyph = rec.fallbackGlyph;
    // The font is made here and not in LookUp, because LookUp also runs for glyph tests on other
    // threads, where no toolkit font may be made.
    if (!rec.font.IsOk())
        rec.font = MakeCodedFont(CachedFontPoints, false, (key.flags & 8) != 0 ? 92 : 90,
                                 (key.flags & 1) != 0 ? 93 : 90, key.faceName);
    return rec.font;
}

void TrimFontCache()
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.entries.size() <= TrimAbove)
        return;
    std::vector<uint64_t> stamps;
    stamps.reserve(cache.entries.size());
    for (const auto& entry : cache.entries)
        stamps.push_back(entry.second.lastUse);
    std::sort(stamps.begin(), stamps.end());
    // With 101 entries, the stamps at indices 0 to 79 lie below this one, so 80 entries go and 21
    // stay. As the stamps are distinct, ties cannot change that number.
    const uint64_t keepFrom = stamps[TrimCount];
    for (auto it = cache.entries.begin(); it != cache.entries.end();)
    {
        if (it->second.lastUse < keepFrom)
            it = cache.entries.erase(it);
        else
            ++it;
    }
}

std::size_t GetFontCacheCount()
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return cache.entries.size();
}

// Counts the key instead of calling LookUp, so asking neither creates an entry nor makes one look
// recently used.
bool IsFontCached(const wxString& face, int flags)
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return cache.entries.count(FontKey(face, flags)) != 0;
}

// The FreeType library and the use counter stay, so the cache can be filled again afterwards.
void ClearFontCache()
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.entries.clear();
}

void ReplaceMissingGlyphs(wxString& text, const wxString& face, int flags)
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    // This refers to an entry inside the map, so the lock must be held until the loop is done; a
    // trim on another thread could otherwise erase it.
    const FontRec& rec = LookUp(cache, FontKey(face, flags));
    const wxUniChar fallback(rec.fallbackGlyph);
    for (wxString::iterator it = text.begin(); it != text.end(); ++it)
    {
        if (!rec.match->coverage.HasChar(static_cast<wxUniChar>(*it).GetValue()))
            *it = fallback;
    }
}

// Takes no lock, since LookUp calls it with the lock already held. The final space is returned
// without asking whether the coverage has it.
wxUniChar FindFallbackGlyph(const GlyphCoverage& coverage)
{
    for (unsigned candidate : FallbackCandidates)
        if (coverage.HasChar(candidate))
            return wxUniChar(candidate);
    return wxUniChar(' ');
}

wxUniChar FindFallbackGlyph(const wxDC& dc)
{
    // The face and flags are taken from the toolkit before locking. An invalid font is looked up
    // as the empty face with flags 0.
    const wxFont font = dc.GetFont();
    const wxString face = font.IsOk() ? font.GetFaceName() : wxString();
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return wxUniChar(LookUp(cache, FontKey(face, FontFlagsOf(font))).fallbackGlyph);
}

bool FaceHasGlyph(const wxString& face, int flags, int character)
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return LookUp(cache, FontKey(face, flags))
        .match->coverage.HasChar(static_cast<unsigned>(character));
}

bool FontHasGlyph(const wxFont& font, int character)
{
    return FaceHasGlyph(font.IsOk() ? font.GetFaceName() : wxString(), FontFlagsOf(font),
                        character);
}

bool GetTextOutline(const wxString& face, int flags, double emSize, const wxString& text,
                    TextOutline& out)
{
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    FontRec& rec = LookUp(cache, FontKey(face, flags));
    // Outlines are built under the lock because the FreeType face is shared by all callers asking
    // for this entry. The steps are appended to what out already holds.
    return BuildTextOutline(FaceOf(cache, rec), *rec.match, emSize, text, out);
}

double MeasureOutlineWidth(const wxString& face, int flags, double emSize, const wxString& text)
{
    TextOutline outline;
    // A face whose outlines cannot be read measures 0, as an empty text does.
    if (!GetTextOutline(face, flags, emSize, text, outline))
        return 0.0;
    return outline.advance;
}
