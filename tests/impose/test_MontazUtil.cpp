/*
 * Checks the imposition helpers on small hand-made layouts: file names with a number, the decision
 * to clip pages, resizing of rows and columns, comparison of two impositions and the automatic
 * cut-stack count. Apart from the file-name test, the tests share a fixture that fills an
 * imposition with a grid or a free pair; they then set public members directly and ask a method
 * for its answer. The clip answer is kept in the imposition, so a test that edits positions has to
 * invalidate the layout before asking again.
 */
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazUtil.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace
{

// The number is padded with zeros up to the width, and the suffix follows it: number 2, width 2
// and suffix _back turn job.pdf into job_02_back.pdf. Zero and negative numbers leave out the
// number and its underscore but keep the suffix.
TEST(MakeNumberedFileNameTest, NumbersAndSuffixGoBeforeTheExtension)
{
    struct Case
    {
        const char* path;
        const char* suffix;
        int number;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {"/out/job.pdf", "", 3, 0, "/out/job_3.pdf"},
        {"/out/job.pdf", "", 3, 3, "/out/job_003.pdf"},
        {"/out/job.pdf", "", 0, 3, "/out/job.pdf"},
        {"/out/job.pdf", "", 12, 1, "/out/job_12.pdf"},
        {"/out/job.pdf", "", 12, 4, "/out/job_0012.pdf"},
        {"/out/job.pdf", "", -5, 4, "/out/job.pdf"},
        {"/out/job.pdf", "_back", 2, 2, "/out/job_02_back.pdf"},
        {"/out/job.pdf", "_back", 0, 2, "/out/job_back.pdf"},
        // Width smaller than the number does not cut it.
        {"/out/job.pdf", "", 12345, 3, "/out/job_12345.pdf"},
        // Only the last dot of the name starts the extension; dots in the
        // folder do not count.
        {"/out/v1.2/job.final.pdf", "", 7, 0, "/out/v1.2/job.final_7.pdf"},
        {"/out/v1.2/job", "", 7, 0, "/out/v1.2/job_7"},
        {"job.pdf", "x", 1, 0, "job_1x.pdf"},
        {"/out/.hidden", "", 1, 0, "/out/.hidden_1"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MakeNumberedFileName(c.path, c.suffix, c.number, c.width), c.expected)
            << c.path << " " << c.suffix << " " << c.number << " " << c.width;
    }
}

class MontazUtilTest : public ::testing::Test
{
protected:
    // A grid of rows x columns positions, each 10 x 20 at its cell.
    static void SetGrid(Montaz& m, int rows, int columns)
    {
        m.rowscount = rows;
        m.columnscount = columns;
        // Positions already there are dropped first, since the cells must be stored row by row
        // from index 0: in a 2 x 3 grid, index 4 is the second cell of the second row, at left 10
        // and top 20.
        m.positions.Clear();
        for (int r = 0; r < rows; ++r)
        {
            for (int c = 0; c < columns; ++c)
            {
                Pozice p;
                p.posleft = c * 10.0;
                p.postop = r * 20.0;
                p.poswidth = 10.0;
                p.posheight = 20.0;
                m.positions.Add(p);
            }
        }
    }

    // Two free positions side by side, the second starting at the first's
    // right edge plus gap, with a right bleed on the first.
    static void SetFreePair(Montaz& m, double bleed, double gap)
    {
        SetGrid(m, 1, 2);
        m.freemode = true;
        m.positions[1].posleft = 10.0 + gap;
        // Zero bleeds on both positions leave the first's right bleed as the only one that can
        // reach into the neighbour.
        for (int i = 0; i < 2; ++i)
            m.positions[i].posbleedleft = m.positions[i].posbleedright =
                m.positions[i].posbleedtop = m.positions[i].posbleedbottom = 0.0;
        m.positions[0].posbleedright = bleed;
        // Drops a clip answer kept from an earlier pair; without this the 0.5 mm case would get
        // the answer of the 0.3 mm case.
        m.SetLayoutValid(false);
    }

    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
};

TEST_F(MontazUtilTest, GridNeverClipsWhileFreeLayoutClipsOnClearOverlap)
{
    Montaz m(&document, 1, 0, nullptr);
    m.unit = UnitMillimetre;

    // Bleeds reaching 3 mm into the neighbour: a grid still draws unclipped.
    SetGrid(m, 1, 2);
    m.positions[0].posbleedright = 3.0;
    EXPECT_FALSE(m.MustClipPages());
    // Switching page cropping off makes clipping necessary even in a grid.
    m.croppages = false;
    EXPECT_TRUE(m.MustClipPages());
    m.croppages = true;

    // Free layout: 0.3 mm of overlap is within the tolerance, 0.5 mm is not.
    SetFreePair(m, 0.3, 0.0);
    EXPECT_FALSE(m.MustClipPages());
    // clipstate holds the cached answer: 2 for no clipping, 1 for clipping, and 0 while it is
    // unknown.
    EXPECT_EQ(m.clipstate, 2);
    SetFreePair(m, 0.5, 0.0);
    EXPECT_TRUE(m.MustClipPages());
    EXPECT_EQ(m.clipstate, 1);

    // The answer is cached until the layout is invalidated.
    m.positions[0].posbleedright = 0.0;
    EXPECT_TRUE(m.MustClipPages());
    m.SetLayoutValid(false);
    EXPECT_FALSE(m.MustClipPages());
}

TEST_F(MontazUtilTest, RowHeightAndColumnWidthReachTheirWholeRowOrColumn)
{
    Montaz m(&document, 1, 0, nullptr);
    SetGrid(m, 2, 3);

    // The setters count rows and columns from 0, GetPositionAt from 1, so these calls change row 2
    // and column 3 in the loop below.
    m.SetRowHeight(1, 42.0);
    m.SetColumnWidth(2, 7.0);
    for (unsigned r = 1; r <= 2; ++r)
    {
        for (unsigned c = 1; c <= 3; ++c)
        {
            EXPECT_EQ(m.GetPositionAt(r, c).GetHeight(), r == 2 ? 42.0 : 20.0) << r << c;
            EXPECT_EQ(m.GetPositionAt(r, c).GetWidth(), c == 3 ? 7.0 : 10.0) << r << c;
        }
    }

    // Outside the grid nothing changes.
    const Montaz before = m;
    // Valid indexes are 0 to 1 for rows and 0 to 2 for columns; the calls try the first index past
    // each upper end and a negative row.
    m.SetRowHeight(2, 99.0);
    m.SetRowHeight(-1, 99.0);
    m.SetColumnWidth(3, 99.0);
    EXPECT_TRUE(m.IsEqual(before));
}

TEST_F(MontazUtilTest, IsEqualIgnoresOnlyTheUnlistedMembers)
{
    Montaz base(&document, 5, 0, nullptr);
    SetGrid(base, 2, 2);
    base.rowgaps.Add(Mezery(3.0));
    base.columngaps.Add(Mezery(4.0));

    using Change = std::function<void(Montaz&)>;
    struct Case
    {
        const char* what;
        Change change;
        bool equal;
    };
    // The NaN case matters because ordered comparisons with NaN are false, so a test of the form
    // difference > tolerance would take the two scales as equal.
    const Case cases[] = {
        {"sheet origin", [](Montaz& m) { m.sheetrect.x = 50.0; }, true},
        {"thicknesslast", [](Montaz& m) { m.thicknesslast = 1.5; }, true},
        {"lock flag", [](Montaz& m) { m.lockmargins = !m.lockmargins; }, true},
        {"guides and caches",
         [](Montaz& m)
         {
             m.clipstate = 1;
             m.sheetcount = 9;
         },
         true},
        {"name", [](Montaz& m) { m.SetName(wxS("Other")); }, false},
        {"sheet width", [](Montaz& m) { m.sheetrect.width += 1.0; }, false},
        {"plate margin", [](Montaz& m) { m.platemarginbottom = 2.0; }, false},
        {"bleed", [](Montaz& m) { m.bleedtop = 1.0; }, false},
        {"NaN scale", [](Montaz& m) { m.scaleval = std::nan(""); }, false},
        {"row gap value", [](Montaz& m) { m.rowgaps[0].value = 3.5; }, false},
        {"column gap lock", [](Montaz& m) { m.columngaps[0].locked = true; }, false},
        {"position page", [](Montaz& m) { m.positions[3].pospagefront = 7; }, false},
        {"marks switch", [](Montaz& m) { m.marks.cutmarkon = true; }, false},
        {"enablesheetalign", [](Montaz& m) { m.enablesheetalign = true; }, false},
        {"identbackavailable", [](Montaz& m) { m.identbackavailable = true; }, false},
    };
    for (const Case& c : cases)
    {
        Montaz other = base;
        c.change(other);
        EXPECT_EQ(base.IsEqual(other), c.equal) << c.what;
        // Asked the other way round too, as equality must be symmetric, also with NaN on the left.
        EXPECT_EQ(other.IsEqual(base), c.equal) << c.what;
    }

    // Gaps count only for a grid.
    Montaz freeBase = base;
    freeBase.freemode = true;
    Montaz freeOther = freeBase;
    freeOther.rowgaps[0].value = 8.0;
    EXPECT_TRUE(freeBase.IsEqual(freeOther));
}

TEST_F(MontazUtilTest, AutoCutStackCountFollowsTheFirstRowOrColumn)
{
    // Slots listed row by row; -1 is a cell with another page.
    struct Case
    {
        const char* what;
        int rows;
        int columns;
        std::vector<int> fronts;
        int kind;
        int expected;
    };
    // The slots must rise by one along the first row or column, starting from slot 0 at one of its
    // ends. With {0, 2, 1, 3} in a 2 x 2 grid the row reads 0, 2 and breaks, but the column reads
    // 0, 1 and gives 2. A single row gives 1 even without a slot 0.
    const Case cases[] = {
        {"first row 0..3", 3, 4, {0, 1, 2, 3, 9, 9, 9, 9, 9, 9, 9, 9}, 0, 4},
        {"first column 0..2", 3, 4, {0, 9, 9, 9, 1, 9, 9, 9, 2, 9, 9, 9}, 0, 3},
        {"from the right end", 2, 3, {2, 1, 0, 9, 9, 9}, 0, 3},
        {"from the bottom", 3, 2, {9, 2, 9, 1, 9, 0}, 0, 3},
        {"broken row, column in sequence", 2, 2, {0, 2, 1, 3}, 0, 2},
        {"single row", 1, 5, {9, 9, 9, 9, 9}, 0, 1},
        {"no first page", 2, 2, {5, 6, 7, 8}, 0, 7},
        {"booklet keeps its count", 3, 4, {0, 1, 2, 3, 9, 9, 9, 9, 9, 9, 9, 9}, 1, 7},
    };
    for (const Case& c : cases)
    {
        Montaz m(&document, 1, 0, nullptr);
        SetGrid(m, c.rows, c.columns);
        m.onesided = true;
        m.impotype = c.kind;
        // No row or column here gives 7, so a 7 afterwards shows that the count was left alone.
        m.cutstackcount = 7;
        for (std::size_t i = 0; i < c.fronts.size(); ++i)
            m.positions[i].pospagefront = c.fronts[i];
        m.UpdateAutoCutStackCount();
        EXPECT_EQ(m.cutstackcount, c.expected) << c.what;
    }
}

TEST_F(MontazUtilTest, AutoCutStackCountTwoSidedNeedsBacksInStep)
{
    Montaz m(&document, 1, 0, nullptr);
    SetGrid(m, 2, 3);
    m.onesided = false;
    m.cutstackcount = 7;
    // Two-sided cells take two slots each, so the fronts rise by 2 and each back is its front plus
    // 1: 0/1, 2/3 and 4/5 make a count of 3.
    const int fronts[] = {0, 2, 4, 9, 9, 9};
    const int backs[] = {1, 3, 5, 9, 9, 9};
    for (int i = 0; i < 6; ++i)
    {
        m.positions[i].pospagefront = fronts[i];
        m.positions[i].pospageback = backs[i];
    }
    m.UpdateAutoCutStackCount();
    EXPECT_EQ(m.cutstackcount, 3);

    m.cutstackcount = 7;
    // The third back would have to be 5; with 9 there the sequence is broken and the count keeps
    // its preset 7.
    m.positions[2].pospageback = 9;
    m.UpdateAutoCutStackCount();
    EXPECT_EQ(m.cutstackcount, 7);

    // A blank cell breaks the sequence.
    m.positions[2].pospageback = 5;
    m.positions[1].blank = true;
    m.UpdateAutoCutStackCount();
    EXPECT_EQ(m.cutstackcount, 7);
}

} // namespace
