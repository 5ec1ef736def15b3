#pragma once

// What the character map and the font dialog ask about a face: which
// characters it covers, whether it has outlines, and how large a glyph is
// at a pixel size. The answers come from the font fontconfig matches for
// the face, read through FreeType; tests install faces of their own (a
// symbol face, a face without outlines) in its place.

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// A face in one style.
struct FontFaceKey
{
    wxString face;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontFaceKey& other) const
    {
        return face == other.face && bold == other.bold && italic == other.italic;
    }
};

// A run of covered characters: count characters from start on.
struct CharRange
{
    unsigned start = 0;
    unsigned count = 0;
};

// A glyph's black box in pixels, y measured up from the baseline.
struct GlyphBox
{
    int originX = 0;
    // Height of the black box above the baseline.
    int originY = 0;
    int width = 0;
    int height = 0;
};

class FontQuery
{
public:
    virtual ~FontQuery() = default;

    // The face's covered characters below U+10000 in ascending runs; false
    // when the face's coverage cannot be read.
    virtual bool GetRanges(const FontFaceKey& key, std::vector<CharRange>& ranges) = 0;
    virtual bool HasGlyph(const FontFaceKey& key, unsigned ch) = 0;
    // Whether the face is drawn from outlines (and not from bitmaps only).
    virtual bool HasOutlines(const FontFaceKey& key) = 0;
    // The glyph's box at an em size of pixelSize pixels; false when the
    // face has no such glyph or it cannot be loaded.
    virtual bool GetGlyphBox(const FontFaceKey& key, int pixelSize, unsigned ch, GlyphBox& box) = 0;
    // A character the face draws visibly, for texts it lacks glyphs of.
    virtual unsigned GetFallbackGlyph(const FontFaceKey& key) = 0;
};

// The query in use: fontconfig and FreeType unless a test installed its
// own. GUI thread only.
FontQuery& GetFontQuery();
// Installs a query (null restores the system's); the caller keeps it alive
// while installed.
void SetFontQuery(FontQuery* query);

// The characters the outline test looks for, in order.
extern const unsigned OutlineProbeChars[9];

// The characters of the ranges, in range order.
std::vector<unsigned> CharsOfRanges(const std::vector<CharRange>& ranges);

// The family names of the installed fonts, sorted; fontconfig lists the
// same families the toolkit's own font enumeration shows, and may be asked
// from any thread.
wxArrayString ListFontFamilies();
