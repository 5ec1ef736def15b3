#pragma once

#include <memory>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <wx/string.h>

// Owners of the fontconfig and FreeType handles used for glyph coverage and
// text outlines. None of this touches the GUI toolkit, so it may run on any
// thread; FreeType objects are not thread-safe themselves, and the font cache
// serialises their use under its lock.

struct FcPatternDeleter
{
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

struct FcFontSetDeleter
{
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;

struct FcObjectSetDeleter
{
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using FcObjectSetPtr = std::unique_ptr<FcObjectSet, FcObjectSetDeleter>;

struct FcCharSetDeleter
{
    void operator()(FcCharSet* s) const { FcCharSetDestroy(s); }
};
using FcCharSetPtr = std::unique_ptr<FcCharSet, FcCharSetDeleter>;

struct FtLibraryDeleter
{
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
using FtLibraryPtr = std::unique_ptr<FT_LibraryRec_, FtLibraryDeleter>;

struct FtFaceDeleter
{
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using FtFacePtr = std::unique_ptr<FT_FaceRec_, FtFaceDeleter>;

// Initialises fontconfig once for the process; false when it cannot load its
// configuration (then no font is found and every glyph counts as missing).
bool EnsureFontConfig();

// The characters a font has glyphs for. An empty coverage has none.
class GlyphCoverage
{
public:
    GlyphCoverage();
    // Takes its own reference to the set; null gives an empty coverage.
    explicit GlyphCoverage(const FcCharSet* set);

    bool HasChar(unsigned ch) const;
    // Adds a character (for coverages built by hand).
    void AddChar(unsigned ch);
    const FcCharSet* Get() const { return m_set.get(); }

private:
    FcCharSetPtr m_set;
};

// What fontconfig chose for a face and a style: the font file, and whether
// the style has to be made up (bolder outlines, a slant) because the family
// lacks it.
struct MatchedFont
{
    bool found = false;
    wxString file;
    int index = 0;
    bool embolden = false;
    bool hasMatrix = false;
    double matrix[4] = {1.0, 0.0, 0.0, 1.0}; // xx, xy, yx, yy
    // Families named by the chosen font.
    std::vector<wxString> families;
    // OpenType weight (100 to 1000) and whether the font itself slants (a
    // slant made up through the matrix does not count).
    int weight = 400;
    bool slanted = false;
    GlyphCoverage coverage;
};

// The font that text in the face with the flags (1 italic, 8 bold) is set in.
// An unknown or empty face falls back to the system's default font, as the
// toolkit's own text does.
MatchedFont MatchFont(const wxString& face, int flags);

// Whether any installed font has the family name (ignoring case).
bool IsFaceInstalled(const wxString& face);

// The characters of a font file, read through FreeType; for fonts whose
// fontconfig record carries no character set.
GlyphCoverage ReadFileCoverage(FT_Library library, const wxString& file, int index);

// Opens a face of a font file; null on failure.
FtFacePtr OpenFace(FT_Library library, const wxString& file, int index);

// One step of a glyph outline path, in the caller's units, y growing down.
struct OutlineStep
{
    enum Kind
    {
        Move,
        Line,
        Quad,
        Cubic,
        Close
    };
    Kind kind = Move;
    // Up to three points: control points first, the end point last.
    double x[3] = {0.0, 0.0, 0.0};
    double y[3] = {0.0, 0.0, 0.0};
};

// The outlines of a text set in one face, with its top-left at the origin.
struct TextOutline
{
    std::vector<OutlineStep> steps;
    double advance = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
};

// Lays the text out glyph by glyph (with the face's kerning) at the em size
// and appends the outlines; characters without a glyph advance by nothing.
// False when the face has no scalable outlines.
bool BuildTextOutline(FT_Face face, const MatchedFont& match, double emSize, const wxString& text,
                      TextOutline& out);
