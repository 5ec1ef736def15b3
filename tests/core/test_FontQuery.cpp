// The system's font query on real faces from the setup script: the ranges
// agree with the face's own character map as FreeType reads it, and glyph
// boxes have the shapes of the letters.

#include "FontConfig.h"
#include "FontQuery.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

const FontFaceKey DejaVu{"DejaVu Sans", false, false};

TEST(FontQuery, RangesAreTheFacesCharactersBelowTheSupplementaryPlanes)
{
    FontQuery& query = GetFontQuery();
    std::vector<CharRange> ranges;
    ASSERT_TRUE(query.GetRanges(DejaVu, ranges));
    ASSERT_FALSE(ranges.empty());
    // Ascending runs, never touching (touching runs would be one), all
    // below U+10000.
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        EXPECT_GT(ranges[i].count, 0u);
        EXPECT_LE(ranges[i].start + ranges[i].count, 0x10000u);
        if (i > 0)
        {
            EXPECT_GT(ranges[i].start, ranges[i - 1].start + ranges[i - 1].count);
        }
    }

    // The same characters as the font file's own map, read apart through
    // FreeType.
    const MatchedFont match = MatchFont("DejaVu Sans", 0);
    ASSERT_TRUE(match.found);
    FT_Library raw = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&raw), 0);
    FtLibraryPtr library(raw);
    FtFacePtr face = OpenFace(library.get(), match.file, match.index);
    ASSERT_TRUE(face);
    std::set<unsigned> inFile;
    FT_UInt index = 0;
    for (FT_ULong ch = FT_Get_First_Char(face.get(), &index); index != 0; ch = FT_Get_Next_Char(face.get(), ch, &index))
        if (ch < 0x10000 && ch >= 0x20)
            inFile.insert(static_cast<unsigned>(ch));
    std::set<unsigned> inRanges;
    for (unsigned ch : CharsOfRanges(ranges))
        if (ch >= 0x20)
            inRanges.insert(ch);
    EXPECT_EQ(inRanges, inFile);
    for (unsigned ch = ' '; ch <= '~'; ++ch)
        EXPECT_TRUE(query.HasGlyph(DejaVu, ch)) << ch;
}

TEST(FontQuery, GlyphBoxesHaveTheLettersShapes)
{
    FontQuery& query = GetFontQuery();
    EXPECT_TRUE(query.HasOutlines(DejaVu));
    constexpr int Pixels = 1000;
    GlyphBox capital;
    ASSERT_TRUE(query.GetGlyphBox(DejaVu, Pixels, 'A', capital));
    // DejaVu Sans's capitals are 1493 of its 2048 units high and sit on
    // the baseline.
    EXPECT_NEAR(capital.originY, 1493.0 * Pixels / 2048, 3.0);
    EXPECT_NEAR(capital.height, capital.originY, 1.0);
    GlyphBox descender;
    ASSERT_TRUE(query.GetGlyphBox(DejaVu, Pixels, 'g', descender));
    EXPECT_GT(descender.height, descender.originY);
    EXPECT_LT(descender.originY, capital.originY);
    // The box follows the size asked for.
    GlyphBox small;
    ASSERT_TRUE(query.GetGlyphBox(DejaVu, Pixels / 10, 'A', small));
    EXPECT_NEAR(small.originY, capital.originY / 10.0, 1.0);
    GlyphBox none;
    EXPECT_FALSE(query.GetGlyphBox(DejaVu, Pixels, 0xFFFF, none));
    EXPECT_FALSE(query.HasGlyph(DejaVu, 0xFFFF));
}

TEST(FontQuery, FamiliesAreListedOnceAndSorted)
{
    const wxArrayString families = ListFontFamilies();
    EXPECT_NE(families.Index("DejaVu Sans"), wxNOT_FOUND);
    EXPECT_NE(families.Index("Liberation Serif"), wxNOT_FOUND);
    for (size_t i = 1; i < families.size(); ++i)
        EXPECT_LT(families[i - 1].Cmp(families[i]), 0) << families[i - 1] << " / " << families[i];
    std::set<wxString> unique(families.begin(), families.end());
    EXPECT_EQ(unique.size(), families.size());
}

} // namespace
