// The align palette's operations on the selected positions of a free
// layout.

#include "CommandFixture.h"

#include <gtest/gtest.h>

using namespace command_test;

namespace
{

// Three free positions of 30 x 20 at x 10, 50 and 120.
struct FreeFixture : Fixture
{
    FreeFixture()
    {
        MakeGrid(montaz, 1, 3);
        montaz.freemode = true;
        montaz.autosheetorientation = false;
        const double lefts[3] = {10, 50, 120};
        const double tops[3] = {0, 30, 60};
        for (unsigned i = 0; i < 3; ++i)
        {
            montaz.positions[i].posleft = lefts[i];
            montaz.positions[i].postop = tops[i];
        }
    }

    double Left(unsigned i) const { return montaz.positions[i].posleft; }
};

TEST(AlignSelection, AlignEdgesToTheSelection)
{
    FreeFixture f;
    Select(f.montaz, {1, 2});
    f.montaz.AlignSelection(1, true, 0, 0, false, 1);
    EXPECT_EQ(50.0, f.Left(1));
    EXPECT_EQ(50.0, f.Left(2));
    EXPECT_EQ(10.0, f.Left(0));
    ASSERT_EQ(1u, f.controller.undoTitles.size());
    EXPECT_EQ(wxString("UNDO/ALIGN"), f.controller.undoTitles[0]);

    // Seen from the back, align left means the right edges meet.
    FreeFixture b;
    Select(b.montaz, {1, 2});
    b.montaz.AlignSelection(1, true, 0, 0, false, 2);
    EXPECT_EQ(120.0, b.Left(1));
    EXPECT_EQ(120.0, b.Left(2));

    // Vertical centres: union 30..80, centre 55.
    FreeFixture c;
    Select(c.montaz, {1, 2});
    c.montaz.AlignSelection(5, true, 0, 0, false, 1);
    EXPECT_EQ(45.0, c.montaz.positions[1].postop);
    EXPECT_EQ(45.0, c.montaz.positions[2].postop);
}

TEST(AlignSelection, ReferenceOfTheCurrentPosition)
{
    // The current position is selected: it is the reference.
    FreeFixture f;
    Select(f.montaz, {1, 2});
    f.montaz.currentposition = 2;
    f.montaz.AlignSelection(1, true, 0, 0, false, 1);
    EXPECT_EQ(120.0, f.Left(1));

    // A current position that is not selected gives no reference: nothing
    // moves and no undo step is recorded.
    FreeFixture g;
    Select(g.montaz, {1, 2});
    g.montaz.currentposition = 0;
    g.montaz.AlignSelection(1, true, 0, 0, false, 1);
    EXPECT_EQ(50.0, g.Left(1));
    EXPECT_EQ(120.0, g.Left(2));
    EXPECT_TRUE(g.controller.undoTitles.empty());
}

TEST(AlignSelection, TooFewSelectedChangeNothing)
{
    FreeFixture f;
    Select(f.montaz, {1});
    f.montaz.AlignSelection(1, true, 0, 0, false, 1);
    f.montaz.AlignSelection(8, true, 5, 0, false, 1);
    EXPECT_EQ(50.0, f.Left(1));
    EXPECT_TRUE(f.controller.undoTitles.empty());
    Select(f.montaz, {2});
    f.montaz.AlignSelection(7, true, 0, 0, false, 1);
    EXPECT_EQ(120.0, f.Left(2));
    EXPECT_TRUE(f.controller.undoTitles.empty());

    // One position aligns to the sheet.
    FreeFixture g;
    Select(g.montaz, {1});
    g.montaz.AlignSelection(1, true, 0, 0, true, 1);
    EXPECT_EQ(0.0, g.Left(1));
    EXPECT_EQ(1u, g.controller.undoTitles.size());

    // A grid is left alone.
    Fixture grid;
    Select(grid.montaz, {0, 1});
    grid.montaz.positions[1].postop = 5;
    grid.montaz.AlignSelection(4, true, 0, 0, false, 1);
    EXPECT_EQ(5.0, grid.montaz.positions[1].postop);
}

TEST(AlignSelection, Distribute)
{
    // Equal gaps: union 10..150 holds 90 of positions, so gaps of 25.
    FreeFixture f;
    Select(f.montaz, {0, 1, 2});
    f.montaz.AlignSelection(7, true, 0, 0, false, 1);
    EXPECT_EQ(10.0, f.Left(0));
    EXPECT_EQ(65.0, f.Left(1));
    EXPECT_EQ(120.0, f.Left(2));

    // A given space.
    FreeFixture g;
    Select(g.montaz, {0, 1});
    g.montaz.AlignSelection(8, true, 5, 0, false, 1);
    EXPECT_EQ(45.0, g.Left(1));

    // Bleed choice: facing bleeds 6 and 2 with a space of 1 keep the trim
    // edges twice the larger bleed apart.
    FreeFixture h;
    Select(h.montaz, {0, 1});
    h.montaz.positions[0].posbleedright = 6;
    h.montaz.positions[1].posbleedleft = 2;
    h.montaz.AlignSelection(8, false, 1, 0, false, 1);
    EXPECT_EQ(52.0, h.Left(1));
}

TEST(AlignSelection, DuplicateEverythingWhenNothingIsSelected)
{
    FreeFixture f;
    f.montaz.AlignSelection(12, true, 2, 1, false, 1);
    EXPECT_EQ(6u, f.montaz.GetPositionCount());
    EXPECT_EQ(1u, f.controller.undoTitles.size());
}

} // namespace
