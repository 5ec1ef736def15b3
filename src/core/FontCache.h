#pragma once

#include "FontConfig.h"

#include <cstdint>
#include <memory>

#include <wx/font.h>
#include <wx/string.h>

class wxDC;
class wxGraphicsContext;
class wxGraphicsFont;

// Fonts are described inside the program by the weight codes 90 normal,
// 91 light, 92 bold and the style codes 90 normal, 93 italic. These turn
// them into the installed toolkit's own values where a wxFont is made.
wxFontWeight ToWxFontWeight(int weightCode);
wxFontStyle ToWxFontStyle(int styleCode);
// The toolkit's graphics-font flags for the italic (1) and bold (8) bits.
int ToWxGraphicsFontFlags(int flags);
// The italic and bold bits of a toolkit font.
int FontFlagsOf(const wxFont& font);

// A toolkit font of the face in points, or with the pixel height when
// pixelHeight is set. An unknown face gives the default face rather than an
// unusable font. GUI thread only: the toolkit checks face names against its
// font list.
wxFont MakeCodedFont(double size, bool pixelHeight, int weightCode, int styleCode,
                     const wxString& face);

// The toolkit sizes a font given in pixels by its line height, while the
// program's sizes are em sizes, as the glyph outlines are made. These make
// a font whose em is the pixel count at the resolution (dots per inch), and
// read the em of a font back.
wxFont MakeEmFont(double emPixels, double dpi, int weightCode, int styleCode, const wxString& face);
double FontEmPixels(const wxFont& font, double dpi);
// The resolution at which the graphics contexts lay text out.
constexpr double GraphicsTextDpi = 96.0;
// A font of the graphics context with the em size in the context's units.
wxGraphicsFont CreateEmGraphicsFont(wxGraphicsContext& context, double emSize, int flags,
                                    const wxString& face, const wxColour& colour);

// The identity of a font in the font cache.
struct FontKey
{
    FontKey() = default;
    FontKey(const wxString& face, int flags_) : faceName(face), flags(flags_) {}
    virtual ~FontKey() = default;

    // By face name (code unit by code unit, a proper prefix first), then by
    // flags.
    bool operator<(const FontKey& other) const;

    wxString faceName;
    // 1 italic, 8 bold.
    int flags = 0;
    // Stands in for the glyphs the face lacks; filled in by the cache.
    wxUint16 fallbackGlyph = 0;
};

// A cached font. Besides the toolkit font it keeps the face's coverage and,
// once outlines were asked for, its FreeType face.
struct FontRec
{
    FontRec() = default;
    FontRec(const FontRec& other) = default;
    // Shares the font (reference counted) and copies the stamp.
    FontRec& operator=(const FontRec& other) = default;
    virtual ~FontRec() = default;

    // Made on the GUI thread when GetCachedFont first asks for it.
    wxFont font;
    uint64_t lastUse = 0;

    std::shared_ptr<MatchedFont> match;
    std::shared_ptr<FT_FaceRec_> face;
    wxUint16 fallbackGlyph = 0;
};

// The font cache maps a FontKey to a FontRec; every look-up stamps the entry
// with the next value of a use counter. One lock guards the map, the counter
// and every FreeType call made for it. The lock is a leaf: nothing else of
// the program is locked while it is held, so it may be taken under any other
// lock.
//
// GetCachedFont makes toolkit fonts and belongs to the GUI thread; the glyph
// tests and outlines below use only fontconfig and FreeType and may run on
// any thread at once.

// The font of the key's face and flags at 10 points; fills the key's
// fallback glyph.
wxFont GetCachedFont(FontKey& key);
// Above 100 entries, drops the 80 least recently used.
void TrimFontCache();
// Number of cached fonts, and whether a face and flags are among them.
std::size_t GetFontCacheCount();
bool IsFontCached(const wxString& face, int flags);
// Empties the cache (at the end of the process, and between tests).
void ClearFontCache();

// Replaces every character that the face lacks by its fallback glyph.
void ReplaceMissingGlyphs(wxString& text, const wxString& face, int flags);
// The first of the fallback candidates that the coverage has, else a space.
wxUniChar FindFallbackGlyph(const GlyphCoverage& coverage);
// The fallback glyph of the device context's font.
wxUniChar FindFallbackGlyph(const wxDC& dc);
bool FontHasGlyph(const wxFont& font, int character);
bool FaceHasGlyph(const wxString& face, int flags, int character);

// The outlines of the text in the face at the em size, top-left at the
// origin. False when the face's outlines cannot be read.
bool GetTextOutline(const wxString& face, int flags, double emSize, const wxString& text,
                    TextOutline& out);
// The advance width of the text in the face at the em size, as the outlines
// lay it out; measuring that needs no toolkit.
double MeasureOutlineWidth(const wxString& face, int flags, double emSize, const wxString& text);
