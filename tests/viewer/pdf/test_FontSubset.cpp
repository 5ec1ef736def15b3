// The embedded subsets of installed faces: what they keep and what they drop,
// read back with FreeType.

#include "PdfTestSupport.h"
#include "FontSubset.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

using namespace hostsdk;
using namespace pdftest;
using viewerpdf::SubsetFontFile;

namespace {

// Returns the whole font file of an installed face. The result is empty when the face is not found
// or its file cannot be opened, which is why callers assert on it before going on.
std::string FaceFile(const char* psName)
{
    PDSysFontAttrs ask;
    ask.name = psName;
    PDSysFont font = SysFont().FindSysFont(&ask, 0);
    if (font == nullptr)
        return {};
    int32_t index = 0;
    std::ifstream in(SysFont().SysFontGetFilePath(font, &index), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A face opened from bytes that outlive it.
class Face {
public:
    // FreeType reads from the given memory for as long as the face is open, so the object keeps
    // its own copy; this-> picks that member over the parameter of the same name. On failure face
    // stays null, which tests check before calling the other methods.
    explicit Face(const std::string& bytes) : bytes(bytes)
    {
        if (FT_Init_FreeType(&lib) == 0)
            FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(this->bytes.data()),
                               static_cast<FT_Long>(this->bytes.size()), 0, &face);
    }
    ~Face()
    {
        // The face goes before its library, because closing the library also destroys the faces
        // still open in it.
        if (face)
            FT_Done_Face(face);
        if (lib)
            FT_Done_FreeType(lib);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    FT_UInt Glyph(FT_ULong c) const { return FT_Get_Char_Index(face, c); }
    // Outline points of a glyph with its components resolved; -1 when it
    // cannot be loaded.
    int Points(FT_UInt glyph) const
    {
        // Unscaled loading needs no size to be set and gives font units, so counts from the whole
        // face and the subset compare directly. An empty glyph gives 0, which stays distinct from
        // the -1 of a failed load.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0)
            return -1;
        return face->glyph->outline.n_points;
    }
    // The components of a composite glyph (empty for a simple one).
    std::vector<FT_UInt> Components(FT_UInt glyph) const
    {
        std::vector<FT_UInt> out;
        // Without recursion FreeType leaves a composite as a list of references instead of merging
        // the parts into one outline. A failed load also gives an empty list.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_COMPOSITE)
            return out;
        for (FT_UInt i = 0; i < face->glyph->num_subglyphs; ++i) {
            FT_Int index = 0, args1 = 0, args2 = 0;
            FT_UInt flags = 0;
            FT_Matrix m;
            // Only the index is kept; the call requires places for the flags, arguments and matrix
            // too.
            FT_Get_SubGlyph_Info(face->glyph, i, &index, &flags, &args1, &args2, &m);
            out.push_back(static_cast<FT_UInt>(index));
        }
        return out;
    }
    long Advance(FT_UInt glyph) const
    {
        return FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0 ? face->glyph->metrics.horiAdvance : -1;
    }

    std::string bytes;
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

void KeepsTheGlyphsAskedFor(const std::string& file);

} // namespace

TEST(FontSubset, KeepsTheGlyphsAskedForWithTheirIdsAndEmptiesTheRest)
{
    // One face with TrueType outlines, one with CFF outlines.
    for (const char* name : {"DejaVuSans", "LinBiolinumO"}) {
        SCOPED_TRACE(name);
        const std::string file = FaceFile(name);
        ASSERT_FALSE(file.empty()) << "the DejaVu and Linux Libertine fonts are installed for the tests";
        KeepsTheGlyphsAskedFor(file);
    }
}

namespace {

// Returns void because the ASSERT macros leave the function with a plain return. A failure
// therefore ends the check of this face only, and the calling loop goes on to the next.
void KeepsTheGlyphsAskedFor(const std::string& file)
{
    const Face whole(file);
    ASSERT_NE(whole.face, nullptr);
    const FT_UInt a = whole.Glyph('A'), g = whole.Glyph('g'), z = whole.Glyph('Z');

    const std::string cut = SubsetFontFile(file, 0, {a, g});
    ASSERT_FALSE(cut.empty());
    EXPECT_LT(cut.size(), file.size() / 4) << "a few glyphs of a large face";
    const Face part(cut);
    ASSERT_NE(part.face, nullptr) << "FreeType reads the subset";
    // Ids start at 0, so if the highest kept id were 74, the subset would need at least 75 glyphs.
    // Renumbering the kept glyphs would make it fall short.
    EXPECT_GT(part.face->num_glyphs, static_cast<FT_Long>(std::max(a, g))) << "glyph ids are kept";
    EXPECT_EQ(part.Glyph('A'), a) << "the character map is kept";
    for (FT_UInt kept : {a, g}) {
        EXPECT_GT(whole.Points(kept), 0);
        EXPECT_EQ(part.Points(kept), whole.Points(kept));
        EXPECT_EQ(part.Advance(kept), whole.Advance(kept));
    }
    EXPECT_GT(whole.Points(z), 0);
    // Dropped glyphs below the highest kept id must still be there as empty entries, so 0 points
    // is expected. For a higher id the subset might end earlier, and loading would give -1
    // instead.
    ASSERT_LT(z, std::max(a, g)) << "a glyph between the kept ones";
    EXPECT_EQ(part.Points(z), 0) << "a glyph not asked for has no outline";
}

} // namespace

// Only the composite is asked for, so its parts can be in the subset only if the cutting follows
// the references, and they must keep the ids the composite names them by.
TEST(FontSubset, KeepsTheComponentsOfACompositeGlyph)
{
    const std::string file = FaceFile("DejaVuSans");
    ASSERT_FALSE(file.empty());
    const Face whole(file);
    // An accented capital drawn from its letter and its accent.
    FT_UInt composite = 0;
    std::vector<FT_UInt> parts;
    // Takes the first of these letters that the face builds from parts, since a face may draw some
    // of them as plain outlines. If none qualifies, composite stays 0 and the assertion below
    // stops the test.
    for (FT_ULong c : {0x00C5UL, 0x00C1UL, 0x00C9UL, 0x017DUL, 0x010CUL}) {
        parts = whole.Components(whole.Glyph(c));
        if (!parts.empty()) {
            composite = whole.Glyph(c);
            break;
        }
    }
    ASSERT_NE(composite, 0u) << "the face draws accented capitals from components";

    const Face part(SubsetFontFile(file, 0, {composite}));
    ASSERT_NE(part.face, nullptr);
    EXPECT_EQ(part.Points(composite), whole.Points(composite));
    for (FT_UInt component : parts)
        EXPECT_EQ(part.Points(component), whole.Points(component)) << "component " << component;
}

TEST(FontSubset, RefusesWhatItCannotCut)
{
    const std::string file = FaceFile("DejaVuSans");
    ASSERT_FALSE(file.empty());
    struct Case {
        const char* what;
        std::string bytes;
        int faceIndex;
    };
    // A font file starts with 12 bytes of header and 16 for each table entry, so 40 bytes end
    // inside the second entry. Face indexes count from 0, so 1 asks for a second face. The
    // collection header gives its length of 16 explicitly because it contains zero bytes, at which
    // a plain C string would end.
    const Case cases[] = {
        {"empty", "", 0},
        {"cut off in the table directory", file.substr(0, 40), 0},
        {"cut off in the outlines", file.substr(0, file.size() / 2), 0},
        {"not a font", std::string(4096, 'x'), 0},
        {"a table reaching past the end", file.substr(0, file.size() - 1), 0},
        {"a face a single font file lacks", file, 1},
        {"a collection with one face, asked for its second", std::string("ttcf\0\1\0\0\0\0\0\1\0\0\0\20", 16) + file, 1},
    };
    // Refusal is reported as an empty result, and an exception would fail the test as well.
    for (const Case& c : cases)
        EXPECT_TRUE(SubsetFontFile(c.bytes, c.faceIndex, {36}).empty()) << c.what;
}
