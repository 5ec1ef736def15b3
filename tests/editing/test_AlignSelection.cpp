// The align palette's operations on the selected positions of a free
// layout and on the selected custom marks.

#include "CommandFixture.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "EditingServices.h"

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
    // The current undo step was refreshed before the change was pushed.
    EXPECT_EQ((std::vector<std::size_t>{0}), f.controller.undoTitlesAtSnapshot);
    // The views are refreshed with a layout pass: the canvas draws only a
    // laid-out imposition, and would keep the positions where they were.
    EXPECT_EQ(1, f.controller.refreshes);
    EXPECT_TRUE(f.controller.lastRefreshRecompute);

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

// The custom-marks editing mode for one test.
struct MarksModeScope
{
    MarksModeScope()
    {
        EditingServices editing;
        editing.getEditMode = [](const DataProstredi*) { return 4; };
        SetEditingServices(editing);
    }
    ~MarksModeScope() { SetEditingServices(EditingServices()); }
};

// Rectangles on the sheet anchored at its top left corner, so that a mark's
// rectangle is (offsetX, offsetY, width, height); the positions are a grid,
// not free: the marks are aligned all the same.
struct MarksFixture : Fixture
{
    // A rectangle, selected alone (and current) when added.
    CustomMark& Add(double x, double y, double width, double height)
    {
        CustomMarks& list = montaz.marks.GetCustomMarks();
        CustomMark& mark = list.AddNewMark(CustomMark::KindRectangle);
        mark.positions.SetOnSheet();
        mark.selectedAt = CustomMark::SelectedOnSheet;
        mark.anchorH = mark.anchorV = CustomMark::AnchorNear;
        mark.offsetX = x;
        mark.offsetY = y;
        mark.width = width;
        mark.height = height;
        mark.showOn = 7;
        montaz.marks.markson = montaz.marks.custmarkson = true;
        return mark;
    }

    CustomMark& Mark(int index) { return *montaz.marks.GetCustomMarks().GetMark(index); }
    double X(int index) { return Mark(index).offsetX; }
    double Y(int index) { return Mark(index).offsetY; }

    // Selects the marks; current is the mark last picked (-1 none).
    void Select(std::initializer_list<int> indexes, int current = -1)
    {
        CustomMarks& list = montaz.marks.GetCustomMarks();
        list.Deselect(-1);
        for (int i : indexes)
            list.SelectMark(i, true, false);
        montaz.marks.editmark = current;
    }

    MarksModeScope mode;
};

TEST(AlignMarks, ReferenceOfTheCurrentMarkOrTheSelection)
{
    // The current mark is the reference.
    MarksFixture f;
    f.Add(10, 0, 30, 10);
    f.Add(50, 20, 20, 10);
    f.Select({0, 1}, 1);
    f.montaz.AlignSelection(1, false, 0, 0, false, 1);
    EXPECT_EQ(50.0, f.X(0));
    EXPECT_EQ(50.0, f.X(1));
    ASSERT_EQ(1u, f.controller.undoTitles.size());
    EXPECT_EQ(wxString("UNDO/ALIGN"), f.controller.undoTitles[0]);
    // The current undo step was refreshed before the change was pushed.
    EXPECT_EQ((std::vector<std::size_t>{0}), f.controller.undoTitlesAtSnapshot);
    EXPECT_FALSE(f.montaz.layoutvalid);
    EXPECT_EQ(1, f.controller.refreshes);
    EXPECT_TRUE(f.controller.lastRefreshRecompute) << "laid out again for the canvas";

    // No current mark: the union of the selection, right edge 70.
    MarksFixture g;
    g.Add(10, 0, 30, 10);
    g.Add(50, 20, 20, 10);
    g.Select({0, 1});
    g.montaz.AlignSelection(3, false, 0, 0, false, 1);
    EXPECT_EQ(40.0, g.X(0));
    EXPECT_EQ(50.0, g.X(1));

    // Bottom edges: the union ends at 30.
    MarksFixture v;
    v.Add(10, 0, 30, 10);
    v.Add(50, 20, 20, 10);
    v.Select({0, 1});
    v.montaz.AlignSelection(6, false, 0, 0, false, 1);
    EXPECT_EQ(20.0, v.Y(0));
    EXPECT_EQ(20.0, v.Y(1));

    // A current mark that is not selected gives no reference: nothing
    // moves and no undo step is recorded.
    MarksFixture h;
    h.Add(10, 0, 30, 10);
    h.Add(50, 20, 20, 10);
    h.Add(90, 40, 10, 10);
    h.Select({0, 1}, 2);
    h.montaz.AlignSelection(1, false, 0, 0, false, 1);
    EXPECT_EQ(10.0, h.X(0));
    EXPECT_EQ(90.0, h.X(2));
    EXPECT_TRUE(h.controller.undoTitles.empty());
}

TEST(AlignMarks, BackSideAndSheet)
{
    // Seen from the back, align left means the right edges meet: 70.
    MarksFixture f;
    f.Add(10, 0, 30, 10);
    f.Add(50, 20, 20, 10);
    f.Select({0, 1});
    f.montaz.AlignSelection(1, false, 0, 0, false, 2);
    EXPECT_EQ(40.0, f.X(0));
    EXPECT_EQ(50.0, f.X(1));

    // One mark to the sheet's right edge (450); without to sheet it warns.
    MarksFixture g;
    g.Add(10, 5, 30, 10);
    g.montaz.AlignSelection(3, false, 0, 0, false, 1);
    EXPECT_EQ(10.0, g.X(0));
    EXPECT_TRUE(g.controller.undoTitles.empty());
    g.montaz.AlignSelection(3, false, 0, 0, true, 1);
    EXPECT_EQ(420.0, g.X(0));
    EXPECT_EQ(1u, g.controller.undoTitles.size());
    // Already there: no change, no undo step.
    g.montaz.AlignSelection(3, false, 0, 0, true, 1);
    EXPECT_EQ(1u, g.controller.undoTitles.size());

    // A selected mark that does not show on this side is deselected and
    // stays where it is; the visible ones align.
    MarksFixture h;
    h.Add(10, 0, 30, 10);
    h.Add(50, 20, 20, 10);
    h.Add(90, 40, 10, 10).showOn = 2 | 4;
    h.Select({0, 1, 2});
    h.montaz.AlignSelection(1, false, 0, 0, false, 1);
    EXPECT_EQ(10.0, h.X(1));
    EXPECT_EQ(90.0, h.X(2));
    EXPECT_FALSE(h.Mark(2).selected);
    EXPECT_TRUE(h.Mark(0).selected);
}

// With to sheet, a mark on the positions counts with every position it
// shows on: here the 2 x 2 grid of 30 x 20 from (0, 0), the mark 5 in from
// each position's left edge, so the block starts at 5.
TEST(AlignMarks, MarkOnPositionsToTheSheet)
{
    MarksFixture f;
    CustomMark& mark = f.Add(5, 2, 10, 5);
    mark.positions.SetOnPositions(true);
    mark.AssignToAllPositions(true, 4);
    mark.selectedAt = 0;
    f.Select({0});
    f.montaz.AlignSelection(1, false, 0, 0, true, 1);
    EXPECT_EQ(0.0, f.X(0));
    // Now at 0 and 30: the block's right edge (30 + 10) goes to the
    // sheet's (450).
    f.montaz.AlignSelection(3, false, 0, 0, true, 1);
    EXPECT_EQ(410.0, f.X(0));
    EXPECT_EQ(2u, f.controller.undoTitles.size());
}

TEST(AlignMarks, Distribute)
{
    // A given space: the second mark sits 5 after the first.
    MarksFixture f;
    f.Add(10, 0, 30, 10);
    f.Add(100, 20, 20, 10);
    f.Select({0, 1});
    f.montaz.AlignSelection(8, false, 5, 0, false, 1);
    EXPECT_EQ(10.0, f.X(0));
    EXPECT_EQ(45.0, f.X(1));

    // Equal gaps need three: union 10..110 holds 30 of marks, gaps of 35.
    MarksFixture g;
    g.Add(100, 0, 10, 10);
    g.Add(10, 0, 10, 10);
    g.Add(30, 0, 10, 10);
    g.Select({0, 1});
    g.montaz.AlignSelection(7, false, 0, 0, false, 1);
    EXPECT_EQ(30.0, g.X(2));
    EXPECT_TRUE(g.controller.undoTitles.empty());
    g.Select({0, 1, 2});
    g.montaz.AlignSelection(7, false, 0, 0, false, 1);
    EXPECT_EQ(10.0, g.X(1));
    EXPECT_EQ(55.0, g.X(2));
    EXPECT_EQ(100.0, g.X(0));

    // Vertically with a space, ordered by the top edge.
    MarksFixture v;
    v.Add(0, 60, 10, 10);
    v.Add(0, 0, 10, 20);
    v.Select({0, 1});
    v.montaz.AlignSelection(10, false, 2, 0, false, 1);
    EXPECT_EQ(22.0, v.Y(0));
}

TEST(AlignMarks, Duplicate)
{
    // Twice to the right with a space of 5: copies at 45 and 80; the
    // current mark moves to the last copy, which alone is selected.
    MarksFixture f;
    f.Add(10, 0, 30, 10);
    f.montaz.marks.editmark = 0;
    f.montaz.AlignSelection(11, false, 5, 2, false, 1);
    ASSERT_EQ(3, f.montaz.marks.GetCustomMarkCount());
    EXPECT_EQ(10.0, f.X(0));
    EXPECT_EQ(45.0, f.X(1));
    EXPECT_EQ(80.0, f.X(2));
    EXPECT_FALSE(f.Mark(0).selected);
    EXPECT_FALSE(f.Mark(1).selected);
    EXPECT_TRUE(f.Mark(2).selected);
    EXPECT_EQ(2, f.montaz.marks.editmark);
    EXPECT_EQ(1u, f.controller.undoTitles.size());

    // Nothing selected: every mark is copied downwards by the height of
    // the block (0..30) plus the space.
    MarksFixture g;
    g.Add(10, 0, 30, 10);
    g.Add(50, 20, 20, 10);
    g.montaz.marks.GetCustomMarks().Deselect(-1);
    g.montaz.AlignSelection(12, false, 2, 1, false, 1);
    ASSERT_EQ(4, g.montaz.marks.GetCustomMarkCount());
    EXPECT_EQ(32.0, g.Y(2));
    EXPECT_EQ(52.0, g.Y(3));
    EXPECT_TRUE(g.Mark(2).selected && g.Mark(3).selected);
    EXPECT_FALSE(g.Mark(0).selected || g.Mark(1).selected);

    // On the back the copies go to the left.
    MarksFixture b;
    b.Add(100, 0, 30, 10);
    b.montaz.AlignSelection(11, false, 5, 1, false, 2);
    ASSERT_EQ(2, b.montaz.marks.GetCustomMarkCount());
    EXPECT_EQ(65.0, b.X(1));
}

} // namespace
