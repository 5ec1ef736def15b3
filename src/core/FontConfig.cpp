/*
 * Asks fontconfig which font file stands for a face and style, and reads such files through
 * FreeType for their characters and outlines. MatchFont yields a MatchedFont, OpenFace opens its
 * file, and BuildTextOutline lays out the glyphs, using the match to add a made-up bold or slant.
 * FreeType reports the contours to the Walk functions, which append steps to the caller's
 * TextOutline through an OutlineWalk. The caller supplies the FreeType library and must keep it
 * alive longer than the faces opened from it.
 */
#include "FontConfig.h"

#include "FaceStandIn.h"

#include FT_OUTLINE_H
#include <fontconfig/fcfreetype.h>

#include <algorithm>
#include <mutex>

namespace
{

std::once_flag g_fcInit;
// Written only inside the call_once of EnsureFontConfig, so whoever returns from that call sees
// the final value without a lock.
bool g_fcReady = false;

// The result points into the buffer, so the buffer must be a named variable that outlives its use.
const FcChar8* Utf8(const wxScopedCharBuffer& buffer)
{
    return reinterpret_cast<const FcChar8*>(buffer.data());
}

wxString FromFc(const FcChar8* text)
{
    return wxString::FromUTF8(reinterpret_cast<const char*>(text));
}

// State of one outline walk: the pen position and the scale from font units.
struct OutlineWalk
{
    std::vector<OutlineStep>* steps;
    const MatchedFont* match;
    double scale;
    double originX;
    double baseline;
    // True once a contour has begun and so needs a Close step.
    bool open = false;

    // The matrix is applied in font units with y growing up; only then is the point scaled and
    // flipped about the baseline. With scale 0.01, originX 5 and baseline 8, the point (100, 200)
    // maps to (6, 6).
    void Map(const FT_Vector* v, double& x, double& y) const
    {
        double fx = static_cast<double>(v->x);
        double fy = static_cast<double>(v->y);
        if (match->hasMatrix)
        {
            const double tx = match->matrix[0] * fx + match->matrix[1] * fy;
            const double ty = match->matrix[2] * fx + match->matrix[3] * fy;
            fx = tx;
            fy = ty;
        }
        x = originX + fx * scale;
        y = baseline - fy * scale;
    }

    // Takes at most three points, the size of the step's arrays, in FreeType's order with the end
    // point last.
    void Add(OutlineStep::Kind kind, std::initializer_list<const FT_Vector*> points)
    {
        OutlineStep step;
        step.kind = kind;
        int i = 0;
        for (const FT_Vector* p : points)
        {
            Map(p, step.x[i], step.y[i]);
            ++i;
        }
        steps->push_back(step);
    }
};

// FreeType does not report the end of a contour, so the next move closes the one before it;
// BuildTextOutline closes the last. Returning 0 tells FreeType to go on.
int WalkMove(const FT_Vector* to, void* user)
{
    auto* walk = static_cast<OutlineWalk*>(user);
    if (walk->open)
        walk->steps->push_back(OutlineStep{OutlineStep::Close, {}, {}});
    walk->Add(OutlineStep::Move, {to});
    walk->open = true;
    return 0;
}

int WalkLine(const FT_Vector* to, void* user)
{
    static_cast<OutlineWalk*>(user)->Add(OutlineStep::Line, {to});
    return 0;
}

int WalkConic(const FT_Vector* control, const FT_Vector* to, void* user)
{
    static_cast<OutlineWalk*>(user)->Add(OutlineStep::Quad, {control, to});
    return 0;
}

int WalkCubic(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    static_cast<OutlineWalk*>(user)->Add(OutlineStep::Cubic, {control1, control2, to});
    return 0;
}

} // namespace

bool EnsureFontConfig()
{
    std::call_once(g_fcInit, [] { g_fcReady = FcInit() == FcTrue; });
    return g_fcReady;
}

GlyphCoverage::GlyphCoverage() : m_set(FcCharSetCreate()) {}

// FcCharSetCopy adds a reference rather than duplicating the set, and the deleter gives it back.
// The cast is needed because fontconfig takes a non-const pointer.
GlyphCoverage::GlyphCoverage(const FcCharSet* set)
    : m_set(set != nullptr ? FcCharSetCopy(const_cast<FcCharSet*>(set)) : FcCharSetCreate())
{
}

bool GlyphCoverage::HasChar(unsigned ch) const
{
    return m_set && FcCharSetHasChar(m_set.get(), ch) == FcTrue;
}

void GlyphCoverage::AddChar(unsigned ch)
{
    if (m_set)
        FcCharSetAddChar(m_set.get(), ch);
}

// Each early return leaves found false and the coverage empty, so callers see a font without
// glyphs.
MatchedFont MatchFont(const wxString& face, int flags)
{
    MatchedFont result;
    if (!EnsureFontConfig())
        return result;
    FcPatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return result;
    if (!face.empty())
    {
        // A common Windows face that is not installed is set in its
        // stand-in, whatever other clone of it is installed.
        const wxString family = FamilyToMatch(face);
        const wxScopedCharBuffer name = family.utf8_str();
        FcPatternAddString(pattern.get(), FC_FAMILY, Utf8(name));
    }
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        (flags & 8) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT,
                        (flags & 1) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // FcFontMatch expects a pattern that has been through both substitutions, first the
    // configuration's rules and then the defaults for what is still unset.
    if (FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern) != FcTrue)
        return result;
    FcDefaultSubstitute(pattern.get());
    FcResult matchResult = FcResultNoMatch;
    FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &matchResult));
    if (!match || matchResult != FcResultMatch)
        return result;

    // The strings, matrix and character set read below belong to the match pattern, so they are
    // copied or referenced before it is destroyed on return.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
        result.file = FromFc(file);
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch)
        result.index = index;
    FcBool embolden = FcFalse;
    if (FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
        result.embolden = embolden == FcTrue;
    FcMatrix* matrix = nullptr;
    if (FcPatternGetMatrix(match.get(), FC_MATRIX, 0, &matrix) == FcResultMatch &&
        matrix != nullptr)
    {
        result.hasMatrix = true;
        result.matrix[0] = matrix->xx;
        result.matrix[1] = matrix->xy;
        result.matrix[2] = matrix->yx;
        result.matrix[3] = matrix->yy;
    }
    FcChar8* family = nullptr;
    // A font may carry several family names; the loop ends at the first index that has none.
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i)
        result.families.push_back(FromFc(family));
    int weight = FC_WEIGHT_REGULAR;
    // fontconfig has its own weight scale: its bold, 200, becomes 700 here.
    if (FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight) == FcResultMatch)
        result.weight = FcWeightToOpenType(weight);
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant) == FcResultMatch)
        result.slanted = slant != FC_SLANT_ROMAN;
    // fontconfig reports a made-up style as the one asked for; the family
    // itself lacks it.
    if (result.embolden)
        result.weight = std::min(result.weight, 400);
    if (result.hasMatrix)
        result.slanted = false;
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &charset) == FcResultMatch &&
        charset != nullptr)
        result.coverage = GlyphCoverage(charset);
    // The file alone decides; a missing index has already been left at 0.
    result.found = !result.file.empty();
    return result;
}

bool IsFaceInstalled(const wxString& face)
{
    if (face.empty() || !EnsureFontConfig())
        return false;
    FcPatternPtr pattern(FcPatternCreate());
    // The list of arguments ends with a null that must be passed as a pointer, hence the cast.
    FcObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
    if (!pattern || !objects)
        return false;
    const wxScopedCharBuffer name = face.utf8_str();
    FcPatternAddString(pattern.get(), FC_FAMILY, Utf8(name));
    // Listing applies no substitution, so an unknown family gives an empty set, where FcFontMatch
    // would offer another font.
    FcFontSetPtr fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    // fontconfig compares family names without regard to case or blanks.
    return fonts && fonts->nfont > 0;
}

// The index picks the face within a file that holds several, such as a font collection.
FtFacePtr OpenFace(FT_Library library, const wxString& file, int index)
{
    if (library == nullptr || file.empty())
        return FtFacePtr();
    FT_Face face = nullptr;
    const wxScopedCharBuffer path = file.fn_str();
    if (FT_New_Face(library, path.data(), index, &face) != 0)
        return FtFacePtr();
    return FtFacePtr(face);
}

GlyphCoverage ReadFileCoverage(FT_Library library, const wxString& file, int index)
{
    FtFacePtr face = OpenFace(library, file, index);
    if (!face)
        return GlyphCoverage();
    // The coverage takes its own reference, so this one can be dropped on return; a null set gives
    // an empty coverage.
    FcCharSetPtr set(FcFreeTypeCharSet(face.get(), nullptr));
    return GlyphCoverage(set.get());
}

bool BuildTextOutline(FT_Face face, const MatchedFont& match, double emSize, const wxString& text,
                      TextOutline& out)
{
    // The units per em are divided by below, so a face that gives 0 is refused here.
    if (face == nullptr || !FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return false;
    // An em size of 20 in a face of 2000 units gives 0.01, so an advance of 1000 units moves the
    // pen by 10.
    const double scale = emSize / face->units_per_EM;
    const double ascent = face->ascender * scale;
    out.ascent = ascent;
    // FreeType gives the descender as negative below the baseline; the sign is turned so that
    // descent is positive.
    out.descent = -face->descender * scale;

    FT_Outline_Funcs funcs = {};
    funcs.move_to = WalkMove;
    funcs.line_to = WalkLine;
    funcs.conic_to = WalkConic;
    funcs.cubic_to = WalkCubic;

    const bool kerning = FT_HAS_KERNING(face);
    FT_UInt previous = 0;
    // Starts where out ends, so a second call with the same out continues to the right of the
    // first text.
    double pen = out.advance;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const FT_UInt glyph =
            FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<wxUniChar>(*it).GetValue()));
        if (glyph == 0)
        {
            // Forgetting the previous glyph keeps kerning from being applied across a missing
            // character.
            previous = 0;
            continue;
        }
        if (kerning && previous != 0)
        {
            FT_Vector delta = {0, 0};
            // Unscaled kerning is in font units like the outlines, so the same scale applies; a
            // negative value moves the glyphs closer.
            if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &delta) == 0)
                pen += delta.x * scale;
        }
        previous = glyph;
        // Without scaling, the points and the advance stay in font units, as Map and the pen
        // expect. A glyph that fails to load leaves the pen where it is.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) !=
            0)
            continue;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
            continue;
        if (match.embolden)
        {
            // The made-up bold is a 24th of the em, 85 units for an em of 2048. The advance below
            // grows by the same amount to make room for the wider glyph.
            const FT_Pos strength = face->units_per_EM / 24;
            FT_Outline_EmboldenXY(&slot->outline, strength, strength);
        }
        OutlineWalk walk{&out.steps, &match, scale, pen, ascent};
        // A blank glyph has no contour and so adds no step, but its advance still counts.
        if (FT_Outline_Decompose(&slot->outline, &funcs, &walk) == 0 && walk.open)
            out.steps.push_back(OutlineStep{OutlineStep::Close, {}, {}});
        double advance = static_cast<double>(slot->advance.x);
        if (match.embolden)
            advance += face->units_per_EM / 24;
        pen += advance * scale;
    }
    out.advance = pen;
    return true;
}
