#pragma once
// Faces made up for a test: their coverage, whether they have outlines and
// their glyph boxes (fixed pixel values, whatever the size asked). Faces
// the test did not make are answered by the system's query.

#include "FontQuery.h"

#include <map>

namespace kit_test
{

struct FakeFace
{
    std::vector<CharRange> ranges;
    bool outlines = true;
    bool rangesReadable = true;
    // Boxes by character; others get defaultBox.
    std::map<unsigned, GlyphBox> boxes;
    GlyphBox defaultBox{0, 10, 8, 12};
    unsigned fallback = 0x25A1;

    bool Has(unsigned ch) const
    {
        for (const CharRange& r : ranges)
            if (ch >= r.start && ch < r.start + r.count)
                return true;
        return false;
    }
};

class FakeFontQuery : public FontQuery
{
public:
    FakeFontQuery() : system(GetFontQuery()) { SetFontQuery(this); }
    ~FakeFontQuery() override { SetFontQuery(nullptr); }
    FakeFontQuery(const FakeFontQuery&) = delete;
    FakeFontQuery& operator=(const FakeFontQuery&) = delete;

    std::map<wxString, FakeFace> faces;
    // Glyph boxes asked for, in order (characters).
    int boxQueries = 0;

    bool GetRanges(const FontFaceKey& key, std::vector<CharRange>& ranges) override
    {
        if (const FakeFace* face = Find(key))
        {
            ranges = face->ranges;
            return face->rangesReadable;
        }
        return system.GetRanges(key, ranges);
    }
    bool HasGlyph(const FontFaceKey& key, unsigned ch) override
    {
        if (const FakeFace* face = Find(key))
            return face->Has(ch);
        return system.HasGlyph(key, ch);
    }
    bool HasOutlines(const FontFaceKey& key) override
    {
        if (const FakeFace* face = Find(key))
            return face->outlines;
        return system.HasOutlines(key);
    }
    bool GetGlyphBox(const FontFaceKey& key, int pixelSize, unsigned ch, GlyphBox& box) override
    {
        if (const FakeFace* face = Find(key))
        {
            ++boxQueries;
            if (!face->Has(ch))
                return false;
            const auto it = face->boxes.find(ch);
            box = it != face->boxes.end() ? it->second : face->defaultBox;
            return true;
        }
        return system.GetGlyphBox(key, pixelSize, ch, box);
    }
    unsigned GetFallbackGlyph(const FontFaceKey& key) override
    {
        if (const FakeFace* face = Find(key))
            return face->fallback;
        return system.GetFallbackGlyph(key);
    }

private:
    const FakeFace* Find(const FontFaceKey& key) const
    {
        const auto it = faces.find(key.face);
        return it != faces.end() ? &it->second : nullptr;
    }

    FontQuery& system;
};

} // namespace kit_test
