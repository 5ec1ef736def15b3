/*
 * Answers questions about a face's coverage, outlines and glyph sizes from the font MatchFont
 * picks for it, and lists the installed families. Each query takes one mutex, gets the cached
 * entry of its face and style from Find, and reads either the matched coverage or, through Face, a
 * FreeType face opened on first need. Entries stay in the map once made, so later queries reuse
 * the match and the opened face. GetFontQuery hands out the installed query, or else one shared
 * system instance.
 */
#include "FontQuery.h"

#include "FontCache.h"
#include "FontConfig.h"

#include <map>
#include <mutex>
#include <tuple>

const unsigned OutlineProbeChars[9] = {'A', '0', ' ', '!', 'a', '#', 'Z', 'z', '9'};

namespace
{

// The highest character the map and the sample keep.
constexpr unsigned LastKeptChar = 0xFFFF;

class SystemFontQuery : public FontQuery
{
public:
    bool GetRanges(const FontFaceKey& key, std::vector<CharRange>& ranges) override
    {
        std::lock_guard<std::mutex> guard(lock);
        Entry& entry = Find(key);
        // Cleared before the coverage is looked at, so a false result leaves an empty list.
        ranges.clear();
        const FcCharSet* set = entry.match.coverage.Get();
        if (!entry.match.found || !set)
            return false;
        FcChar32 map[FC_CHARSET_MAP_SIZE];
        FcChar32 next = 0;
        // Fontconfig hands out pages in ascending order, so the walk can stop at the first page
        // above LastKeptChar.
        for (FcChar32 page = FcCharSetFirstPage(set, map, &next); page != FC_CHARSET_DONE && page <= LastKeptChar;
             page = FcCharSetNextPage(set, map, &next))
        {
            for (unsigned word = 0; word < FC_CHARSET_MAP_SIZE; ++word)
                for (unsigned bit = 0; bit < 32; ++bit)
                {
                    if (!(map[word] & (1u << bit)))
                        continue;
                    // Each page is a bitmap of 32-bit words: word 2, bit 1 of page 0 is 0 + 64 + 1
                    // = 65, the letter A.
                    const unsigned ch = page + word * 32 + bit;
                    if (ch > LastKeptChar)
                        continue;
                    // Characters arrive in ascending order, so comparing with the last run is
                    // enough: after {65, 2}, character 67 makes it {65, 3}, while 70 would open
                    // {70, 1}.
                    if (!ranges.empty() && ranges.back().start + ranges.back().count == ch)
                        ++ranges.back().count;
                    else
                        ranges.push_back(CharRange{ch, 1});
                }
        }
        return true;
    }

    bool HasGlyph(const FontFaceKey& key, unsigned ch) override
    {
        std::lock_guard<std::mutex> guard(lock);
        return Find(key).match.coverage.HasChar(ch);
    }

    bool HasOutlines(const FontFaceKey& key) override
    {
        std::lock_guard<std::mutex> guard(lock);
        Entry& entry = Find(key);
        FT_Face face = Face(entry);
        if (!face || !FT_IS_SCALABLE(face))
            return false;
        // Index 0 means the face has no glyph for the character. One hit is enough; a scalable
        // face with none of the probe characters counts as having no outlines.
        for (unsigned ch : OutlineProbeChars)
            if (FT_Get_Char_Index(face, ch) != 0)
                return true;
        return false;
    }

    bool GetGlyphBox(const FontFaceKey& key, int pixelSize, unsigned ch, GlyphBox& box) override
    {
        std::lock_guard<std::mutex> guard(lock);
        Entry& entry = Find(key);
        FT_Face face = Face(entry);
        if (!face || pixelSize <= 0)
            return false;
        const FT_UInt index = FT_Get_Char_Index(face, ch);
        if (index == 0)
            return false;
        // The face keeps its size between calls. The size is recorded only after FreeType accepts
        // it, so a refused size is tried again next time.
        if (entry.pixelSize != pixelSize)
        {
            if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
                return false;
            entry.pixelSize = pixelSize;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
            return false;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        // Metrics are in 1/64 pixel. The left bearing rounds down and the others to the nearest
        // pixel: 100 units give 1 here, but (100 + 32) >> 6 = 2 below.
        box.originX = static_cast<int>(m.horiBearingX >> 6);
        box.originY = static_cast<int>((m.horiBearingY + 32) >> 6);
        box.width = static_cast<int>((m.width + 32) >> 6);
        box.height = static_cast<int>((m.height + 32) >> 6);
        return true;
    }

    unsigned GetFallbackGlyph(const FontFaceKey& key) override
    {
        std::lock_guard<std::mutex> guard(lock);
        return FindFallbackGlyph(Find(key).match.coverage).GetValue();
    }

private:
    struct Entry
    {
        MatchedFont match;
        FtFacePtr face;
        bool opened = false;
        int pixelSize = 0;
    };

    // The caller must hold the lock. The reference stays valid when other faces are added, because
    // map nodes do not move.
    Entry& Find(const FontFaceKey& key)
    {
        const auto id = std::make_tuple(key.face, key.bold, key.italic);
        auto it = entries.find(id);
        if (it == entries.end())
        {
            Entry entry;
            // Italic is 1 and bold is 8, so a bold italic face asks for 9.
            entry.match = MatchFont(key.face, (key.italic ? 1 : 0) | (key.bold ? 8 : 0));
            it = entries.emplace(id, std::move(entry)).first;
        }
        return it->second;
    }

    FT_Face Face(Entry& entry)
    {
        if (!entry.opened)
        {
            // Set before the attempt, so a face that fails to open is not tried again by every
            // query.
            entry.opened = true;
            if (!library)
            {
                FT_Library raw = nullptr;
                if (FT_Init_FreeType(&raw) == 0)
                    library.reset(raw);
            }
            if (library && entry.match.found)
                entry.face = OpenFace(library.get(), entry.match.file, entry.match.index);
        }
        return entry.face.get();
    }

    // Not recursive: Find and Face rely on their caller's guard and must not lock it themselves.
    std::mutex lock;
    // Declared before entries and so destroyed after them: the faces must be released while their
    // library still exists.
    FtLibraryPtr library;
    std::map<std::tuple<wxString, bool, bool>, Entry> entries;
};

FontQuery* installed = nullptr;

} // namespace

FontQuery& GetFontQuery()
{
    if (installed)
        return *installed;
    static SystemFontQuery system;
    return system;
}

void SetFontQuery(FontQuery* query)
{
    installed = query;
}

std::vector<unsigned> CharsOfRanges(const std::vector<CharRange>& ranges)
{
    std::vector<unsigned> chars;
    for (const CharRange& range : ranges)
        for (unsigned i = 0; i < range.count; ++i)
            chars.push_back(range.start + i);
    return chars;
}

wxArrayString ListFontFamilies()
{
    wxArrayString families;
    if (!EnsureFontConfig())
        return families;
    // An empty pattern matches every font; the object set limits the answer to family names.
    FcPatternPtr pattern(FcPatternCreate());
    FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
    if (!pattern || !objects)
        return families;
    FcFontSetPtr fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return families;
    for (int i = 0; i < fonts->nfont; ++i)
    {
        FcChar8* family = nullptr;
        // A font may name itself in several languages; the first name is
        // the one the toolkit shows.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
        {
            const wxString name = wxString::FromUTF8(reinterpret_cast<const char*>(family));
            // The styles of one family are separate fonts with the same name, which is listed
            // once.
            if (families.Index(name) == wxNOT_FOUND)
                families.Add(name);
        }
    }
    families.Sort();
    return families;
}
