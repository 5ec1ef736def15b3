/*
 * Checks how pixel sizes follow the screen resolution and the font size, relative to a design
 * state of 96 dpi and size 8. Fake sources supply both values, and the fixture's Use() changes
 * them and drops the kept resolution and scale. The table of scaled sizes is a separate shared
 * state: it changes only when BuildScaledSizes() runs, so a test calls Use() first, then builds,
 * then reads.
 */
#include "DisplayScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

int FakeDpi = 96;
// Counts the reads of the source, which tells a kept resolution from one read again.
int DpiReads = 0;
int FakeFontSize = 8;

int ReadFakeDpi()
{
    ++DpiReads;
    return FakeDpi;
}

int ReadFakeFontSize()
{
    return FakeFontSize;
}


// A screen and a font size of the test's choosing, with nothing kept from
// the test before.
class DisplayScaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenDpiSource(&ReadFakeDpi);
        SetFontSizeSource(&ReadFakeFontSize);
        Use(96, 8);
    }

    void TearDown() override
    {
        Use(96, 8);
        // The rebuild has to run while the fakes still report 96 dpi and size 8; it returns the
        // shared table to its base sizes for the next test.
        BuildScaledSizes();
        SetScreenDpiSource(nullptr);
        SetFontSizeSource(nullptr);
        // Cleared after the real sources are back, so no faked resolution or scale outlives the
        // test.
        ClearScreenDpiY();
        DisplayScaleCache = 0;
    }

    static void Use(int dpi, int fontSize)
    {
        FakeDpi = dpi;
        FakeFontSize = fontSize;
        // Without dropping both kept values, the functions under test could go on answering for
        // the previous screen.
        ClearScreenDpiY();
        DisplayScaleCache = 0;
    }
};

TEST_F(DisplayScaleTest, ResolutionScaledSizes)
{
    // The size is n x dpi / 96 x fontSize / 8, with halves rounded up: 7 at 120 dpi is 8.75 and
    // gives 9.
    struct Case
    {
        int dpi, fontSize, n, expected;
    } cases[] = {
        {96, 8, 30, 30},   {144, 8, 30, 45}, {96, 10, 30, 38},  // 37.5 rounds up
        {120, 8, 3, 4},    {120, 8, 7, 9},   {72, 8, 3, 2},      // 2.25
        {192, 8, 450, 900}, {96, 8, 0, 0},   {144, 8, -3, -4},   // -4.5 rounds up to -4
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, size " << c.fontSize << ", " << c.n);
        Use(c.dpi, c.fontSize);
        EXPECT_EQ(GetHiDpiScaled(c.n), c.expected);
    }
}

TEST_F(DisplayScaleTest, ResolutionOnlySizesIgnoreTheFontSize)
{
    struct Case
    {
        int dpi, fontSize, n, expected;
    } cases[] = {
        {96, 8, 7, 7},   {96, 12, 7, 7},  // the font size plays no part
        {144, 8, 3, 5},  // 4.5 rounds up
        {120, 14, 3, 4}, // 3.75
        {120, 8, 2, 3},  // 2.5 rounds up
        {72, 8, 3, 2},   // 2.25
        {192, 8, 0, 0},  {168, 8, 5, 9}, // 8.75
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, size " << c.fontSize << ", " << c.n);
        Use(c.dpi, c.fontSize);
        EXPECT_EQ(ScaleForDpi(c.n), c.expected);
    }
}

TEST_F(DisplayScaleTest, FontScaledSizesNeverFallBelowTheDesignSize)
{
    // Above 96 dpi the scaled size is multiplied by factor, but never drops below n x fontSize /
    // 8. For 10 at 144 dpi and size 10: 18.75 x 0.8 = 15, above the floor of 12.5. At 96 dpi or
    // less the factor is ignored and there is no floor, so 10 at 72 dpi becomes 8.
    struct Case
    {
        int dpi, fontSize, n;
        float factor;
        int expected;
    } cases[] = {
        {96, 8, 37, 0.5f, 37},
        {144, 8, 10, 0.8f, 12},
        {144, 8, 3, 0.5f, 3},    // 2.25 rounds to 2, below the base
        {144, 8, 100, 0.93f, 140},  // 139.5 rounds up
        {72, 8, 10, 0.8f, 8},    // below 96 dpi the factor plays no part: 7.5
        {96, 10, 3, 0.9f, 4},    // 3.75
        {144, 10, 10, 0.8f, 15},
        {120, 10, 3, 0.5f, 4},   // damped to 2, below 30 / 8: the 96-dpi size
        {72, 10, 10, 0.8f, 9},   // 9.375
        {144, 8, 0, 0.8f, 0},
        {96, 10, 0, 0.9f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, size " << c.fontSize << ", " << c.n << " x "
                                        << c.factor);
        Use(c.dpi, c.fontSize);
        EXPECT_EQ(ScaleForFont(c.n, c.factor), c.expected);
    }
}

TEST_F(DisplayScaleTest, TheTableHoldsItsBaseSizesAtTheDesignResolution)
{
    // The snapshot is taken before this test builds the table, so it relies on earlier tests
    // having restored the base sizes.
    std::vector<int> start;
    for (int id = 0; id < ScaledSizeCount; ++id)
        start.push_back(ScaledSize(static_cast<ScaledSizeId>(id)));
    // Before any computation each entry holds its base size.
    EXPECT_EQ(ScaledSize(ViewBorder), 20);
    EXPECT_EQ(ScaledSize(Fx200_85), 200);

    BuildScaledSizes();
    for (int id = 0; id < ScaledSizeCount; ++id)
        EXPECT_EQ(ScaledSize(static_cast<ScaledSizeId>(id)), start[id]) << "entry " << id;
    EXPECT_EQ(ScaledSize(Px1Plus1), 2);
    // An id one past the last entry yields 0 instead of reading outside the table.
    EXPECT_EQ(ScaledSize(static_cast<ScaledSizeId>(ScaledSizeCount)), 0);
}

TEST_F(DisplayScaleTest, TheTableFollowsTheScreen)
{
    Use(144, 8);
    BuildScaledSizes();
    EXPECT_EQ(ScaledSize(ViewBaseGap), 45);
    EXPECT_EQ(ScaledSize(ViewBorder), 30);
    EXPECT_EQ(ScaledSize(ViewMinMargin), 150);
    EXPECT_EQ(ScaledSize(GuideHitDistance), 3);
    EXPECT_EQ(ScaledSize(Fx10_80), 12);
    // 3 x 1.5 x 0.5 = 2.25 would round to 2; the floor lifts it back to 3.
    EXPECT_EQ(ScaledSize(Fx3_50), 3);
    EXPECT_EQ(ScaledSize(Px1Plus1), 3);  // 1.5 rounds to 2, plus 1
    // Copies carry the values of their sources.
    EXPECT_EQ(ScaledSize(Fx6_80Copy), ScaledSize(Fx6_80));
    EXPECT_EQ(ScaledSize(Px2Copy), ScaledSize(Px2));
    EXPECT_EQ(ScaledSize(Px30C), 45);

    // The odd entries: 3.75 rounds to 4 and is lowered to 3; 8.75 gives 9.
    Use(120, 8);
    BuildScaledSizes();
    EXPECT_EQ(ScaledSize(Px3), 4);
    EXPECT_EQ(ScaledSize(Px3Odd), 3);
    EXPECT_EQ(ScaledSize(Px7Odd), 9);
    EXPECT_EQ(ScaledSize(Px7OddCopy), 9);

    // The palette metrics derive from the (3, 0.7) size.
    Use(192, 8);
    // Nonzero values are planted so that the zeros expected below can only come from the build.
    PaletteFrame.inset = 4;
    PaletteFrame.measuredFirst = 17;
    PaletteFrame.measuredSecond = 9;
    BuildScaledSizes();
    EXPECT_EQ(ScaledSize(Fx3_70), 4);  // 6 x 0.7 = 4.2
    EXPECT_EQ(PaletteFrame.insetRest, 0);
    EXPECT_EQ(PaletteFrame.measuredFirst, 0);
    EXPECT_EQ(PaletteFrame.measuredSecond, 0);
    // PaletteFrame is shared and TearDown does not assign its inset, so the test puts it back
    // itself.
    PaletteFrame.inset = 3;
}

TEST_F(DisplayScaleTest, TheResolutionIsKeptButTheDisplayScaleReadsItAfresh)
{
    Use(144, 8);
    DpiReads = 0;
    EXPECT_EQ(GetScreenDpiY(), 144);
    // Changed directly and not through Use(), which would also drop the kept 144.
    FakeDpi = 96;
    EXPECT_EQ(GetScreenDpiY(), 144);  // kept
    EXPECT_EQ(DpiReads, 1);
    EXPECT_DOUBLE_EQ(GetDisplayScale(), 1.0);  // read now
    ClearScreenDpiY();
    EXPECT_EQ(GetScreenDpiY(), 96);

    struct Case
    {
        int dpi, fontSize;
        double scale;
        bool highDensity;
    } cases[] = {{96, 8, 1.0, false}, {144, 8, 1.5, false}, {120, 11, 1.71875, true}, {192, 8, 2.0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, size " << c.fontSize);
        Use(c.dpi, c.fontSize);
        EXPECT_DOUBLE_EQ(GetDisplayScale(), c.scale);
        EXPECT_EQ(IsHighDensityDisplay(), c.highDensity);
        // GetDisplayScale() also stores its result, replacing the 0 that Use() left there.
        EXPECT_DOUBLE_EQ(DisplayScaleCache.load(), c.scale);
    }

    // The kept scale is not recomputed by a change of the font size alone.
    Use(96, 8);
    EXPECT_DOUBLE_EQ(CachedDisplayScale(), 1.0);
    // The cached call stays at 1.0, whereas the fresh one below computes 16 / 8 = 2.0.
    FakeFontSize = 16;
    EXPECT_DOUBLE_EQ(CachedDisplayScale(), 1.0);
    EXPECT_DOUBLE_EQ(GetDisplayScale(), 2.0);
}

} // namespace
