/*
 * Exercises the Guidelines list first as data (adding, sorting, removing, index queries, moving,
 * hit testing, unit changes) and then as pixels. The data tests share one theme: the list holds a
 * selected index that must go on naming the same guide when sorting reorders it, and -1 stands for
 * no selection. The drawing tests go through a fixture that renders one pass onto a small canvas,
 * keeps the image and returns the box of the ink, so that both place and colour can be checked.
 */
#include "DrawTestSupport.h"

#include "DrawPrimitives.h"
#include "Guidelines.h"
#include "LengthUnit.h"
#include "MontazView.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace drawtest;

namespace
{

// Copies the positions in list order, so one vector comparison checks values and order together.
// It cannot be used that way on lists holding NaN, which never equals itself.
std::vector<double> Positions(const Guidelines& list)
{
    std::vector<double> out;
    for (const Guideline& guide : list.guides)
        out.push_back(guide.position);
    return out;
}

} // namespace

TEST(Guides, AddSelectsAndSortKeepsTheSelection)
{
    Guidelines list;
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_FALSE(list.sorted);
    list.Add(50, false);
    list.Add(10, true);
    list.Add(30, false);
    // Add selects the guide it has just appended, here index 2, and gives it both side bits, 1 and
    // 2, which makes 3.
    EXPECT_EQ(list.GetSelected(), 2);
    EXPECT_EQ(list.guides[2].sides, 3);
    list.Sort();
    EXPECT_TRUE(list.sorted);
    EXPECT_EQ(Positions(list), (std::vector<double>{10, 30, 50}));
    // The guide at 30 was selected at index 2 and lands at index 1, so the index has to be
    // rewritten by the sort.
    EXPECT_EQ(list.GetSelected(), 1);
    EXPECT_DOUBLE_EQ(list.GetSelectedPosition(), 30);
    EXPECT_FALSE(list.IsSelectedHorizontal());
    for (const Guideline& guide : list.guides)
        EXPECT_EQ(guide.sides & Guideline::SortMark, 0) << "the sorting mark is cleared";

    // Adding unsorts; removing clears the selection even past the end.
    list.Add(5, true);
    EXPECT_FALSE(list.sorted);
    list.RemoveAt(7);
    EXPECT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_DOUBLE_EQ(list.GetSelectedPosition(), 0.0);
    EXPECT_FALSE(list.IsSelectedHorizontal());
    list.RemoveAt(0);
    // The list was {10, 30, 50, 5} before this removal: the 5 added after the sort stays at the
    // end until Sort is called again.
    EXPECT_EQ(Positions(list), (std::vector<double>{30, 50, 5}));
}

TEST(Guides, SortFollowsTheSelectedGuideWhateverItsSides)
{
    // A guide whose sides were set with the sorting bit must not pull the
    // selection to itself.
    Guidelines list;
    list.Add(40, false);
    list.Add(20, false);
    // The unselected guide at 40 carries the sorting bit into the sort, while the selected one is
    // the guide at 20. After sorting, 20 is at index 0 and still selected, and the other guide is
    // left with plain sides 2.
    list.SetSides(0, 2 | Guideline::SortMark);
    list.Sort();
    EXPECT_EQ(list.GetSelected(), 0);
    EXPECT_DOUBLE_EQ(list.GetSelectedPosition(), 20);
    EXPECT_EQ(list.guides[1].sides, 2);

    // Sorting without a selection selects nothing.
    list.RemoveAt(-1);
    list.Sort();
    EXPECT_EQ(list.GetSelected(), -1);
}

TEST(Guides, PositionsThatAreNotNumbersSortLast)
{
    // Every ordering comparison with NaN is false, so a bare less-than is not a valid ordering for
    // a sort. The expected result puts the numbers in ascending order and both NaN entries behind
    // them.
    Guidelines list;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double p : {3.0, nan, 1.0, nan, 2.0})
        list.Add(p, true);
    list.Sort();
    // Checked element by element because comparing whole vectors would fail on the NaN entries.
    const std::vector<double> sorted = Positions(list);
    EXPECT_EQ(sorted[0], 1.0);
    EXPECT_EQ(sorted[1], 2.0);
    EXPECT_EQ(sorted[2], 3.0);
    EXPECT_TRUE(std::isnan(sorted[3]));
    EXPECT_TRUE(std::isnan(sorted[4]));
    // The last guide added, 2.0, moves from index 4 to index 1 and takes the selection with it.
    EXPECT_DOUBLE_EQ(list.GetSelectedPosition(), 2.0);
}

TEST(Guides, QueriesByIndex)
{
    Guidelines list;
    list.Add(12, true);
    list.Add(7, false);
    const FPoint origin(100, 200);
    EXPECT_EQ(list.GetKind(0), GuideKindHorizontal);
    EXPECT_EQ(list.GetKind(1), GuideKindVertical);
    // A horizontal guide is offset by the origin's y, 200 + 12 = 212, and a vertical one by its x,
    // 100 + 7 = 107.
    EXPECT_DOUBLE_EQ(list.GetAbsolutePosition(0, origin), 212);
    EXPECT_DOUBLE_EQ(list.GetAbsolutePosition(1, origin), 107);
    // Covers an index below the range, the first one past the end and one far beyond. Queries
    // answer 0 and SetSides must leave the list untouched, which the sides of guide 0, still 3,
    // confirm after the loop.
    for (int bad : {-1, 2, 100})
    {
        SCOPED_TRACE(bad);
        EXPECT_EQ(list.GetKind(bad), 0);
        EXPECT_DOUBLE_EQ(list.GetAbsolutePosition(bad, origin), 0.0);
        list.SetSides(bad, 1);
    }
    list.SetSides(1, 1);
    EXPECT_EQ(list.guides[0].sides, 3);
    EXPECT_EQ(list.guides[1].sides, 1);
}

TEST(Guides, MoveSelected)
{
    Guidelines list;
    list.Add(12, true);
    list.Add(7, false);
    list.Sort();
    // Selected: the vertical guide, now first.
    list.MoveSelected(FPoint(150, 260), FPoint(100, 200));
    // The new position is the point relative to the origin along the guide's own axis: 150 - 100 =
    // 50 here, and 260 - 200 = 60 for the horizontal guide below. Moving drops the sorted flag,
    // since 50 now stands before 12.
    EXPECT_DOUBLE_EQ(list.guides[0].position, 50);
    EXPECT_FALSE(list.sorted);
    list.selected = 1;
    list.MoveSelected(FPoint(150, 260), FPoint(100, 200));
    EXPECT_DOUBLE_EQ(list.guides[1].position, 60);

    // Index -1 matches no guide, so this only clears the selection. MoveSelected then has nothing
    // to move and both positions survive.
    list.RemoveAt(-1);
    list.MoveSelected(FPoint(0, 0), FPoint(0, 0));
    EXPECT_EQ(Positions(list), (std::vector<double>{50, 60}));
}

TEST(Guides, HitTestReachesLessThanTheHitDistance)
{
    // The hit distance is 2 pixels at 96 dpi; at scale 0.5 that is 4 units.
    UseDisplay(96);
    MontazView view;
    view.scale = 0.5;
    Guidelines list;
    list.Add(10, false);
    list.Add(12, false);
    list.Add(30, true);
    const FPoint origin(5, 0);
    struct Case
    {
        FPoint p;
        int expected;
    };
    // With the origin's x at 5 the vertical guides stand at 15 and 17, and the horizontal one at
    // 30. The point 18.999 is 3.999 from the first and 1.999 from the second, yet the first wins
    // by list order, not by nearness. At 19 the first is exactly 4 away and drops out.
    const Case cases[] = {
        {FPoint(15, 99), 0},    // on the first
        {FPoint(18.999, 0), 0}, // both within reach: the earlier wins
        {FPoint(19, 0), 1},     // exactly the distance from the first: no hit there
        {FPoint(21, 0), -1},    // exactly the distance from the second
        {FPoint(200, 33.5), 2}, // horizontal: y counts, the origin's y is 0
        {FPoint(200, 34), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.p.x);
        SCOPED_TRACE(c.p.y);
        EXPECT_EQ(list.HitTest(c.p, view, origin), c.expected);
    }
    // The point lies exactly on the first guide, 5 + 10 = 15, so only the zero scale can account
    // for the miss.
    view.scale = 0.0;
    EXPECT_EQ(list.HitTest(FPoint(15, 0), view, origin), -1) << "a view without a scale";
}

TEST(Guides, SetUnits)
{
    Guidelines list;
    list.Add(25, true);
    list.Add(-4, false);
    // A target unit of 0 and a target equal to the source both leave the positions alone.
    list.SetUnits(UnitMillimetre, 0);
    EXPECT_EQ(Positions(list), (std::vector<double>{25, -4}));
    list.SetUnits(UnitMillimetre, UnitMillimetre);
    EXPECT_EQ(Positions(list), (std::vector<double>{25, -4}));
    // This conversion divides by ten, and the negative position keeps its sign: -4 becomes -0.4.
    list.SetUnits(UnitMillimetre, 2);
    EXPECT_DOUBLE_EQ(list.guides[0].position, 2.5);
    EXPECT_DOUBLE_EQ(list.guides[1].position, -0.4);
}

namespace
{

// A view at scale 1 with its sheet at (10, 10): the front area is
// (10, 10, 100, 80), the back area (130, 10, 100, 80) beyond a gap of 20.
class GuideDrawing : public testing::Test
{
protected:
    void SetUp() override
    {
        UseDisplay(96);
        ResetDisplayColours();
        view.scale = 1.0;
        view.originX = 10;
        view.originY = 10;
        view.gap = 20;
    }

    // Renders one pass on a fresh canvas wide enough for both areas, the back one ending at x =
    // 230. The image stays in the fixture for later pixel checks, and an empty rectangle comes
    // back when nothing was drawn.
    wxRect DrawPass(const Guidelines& list, bool back)
    {
        Canvas canvas(240, 100);
        list.Draw(canvas.dc(), view, back, SheetWidth, FPoint(0, 0), FrontArea, BackArea);
        image = canvas.Image();
        return InkBox(image, wxRect(0, 0, 240, 100));
    }

    static constexpr double SheetWidth = 100;
    const wxRect FrontArea{10, 10, 100, 80};
    const wxRect BackArea{130, 10, 100, 80};
    MontazView view;
    wxImage image;
};

} // namespace

TEST_F(GuideDrawing, EachGuideOnItsSides)
{
    struct Case
    {
        const char* what;
        double position;
        bool horizontal;
        int sides;
        bool back;
        wxRect drawn;
    };
    // A vertical guide at 30 is drawn at 10 + 30 = 40 on the front. On the back it is mirrored
    // within the sheet width: 100 - 30 = 70, and 130 + 70 = 200. A horizontal guide on both sides
    // runs from 10 to 230, hence the width of 220. Positions 120 and 85 exceed the sheet's 100 by
    // 80 and draw nothing.
    const Case cases[] = {
        {"vertical front", 30, false, 1, false, wxRect(40, 10, 1, 80)},
        {"vertical front-only in the back pass", 30, false, 1, true, wxRect()},
        {"vertical back, mirrored", 30, false, 2, true, wxRect(200, 10, 1, 80)},
        {"vertical back-only in the front pass", 30, false, 2, false, wxRect()},
        {"vertical both in the back pass", 30, false, 3, true, wxRect(200, 10, 1, 80)},
        {"vertical beyond the sheet", 120, false, 3, false, wxRect()},
        {"horizontal both: across front, gap and back", 20, true, 3, false, wxRect(10, 30, 220, 1)},
        {"horizontal both, back pass: the same line", 20, true, 3, true, wxRect(10, 30, 220, 1)},
        {"horizontal front", 20, true, 1, false, wxRect(10, 30, 100, 1)},
        {"horizontal back", 20, true, 2, true, wxRect(130, 30, 100, 1)},
        {"horizontal below the sheet", 85, true, 3, false, wxRect()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Guidelines list;
        list.Add(c.position, c.horizontal);
        list.SetSides(0, c.sides);
        // Add left the guide selected; clearing that makes it draw in the ordinary colour, entry
        // 24, which is checked below.
        list.RemoveAt(-1);
        const wxRect drawn = DrawPass(list, c.back);
        if (c.drawn.IsEmpty())
        {
            EXPECT_EQ(drawn, wxRect());
            continue;
        }
        // The far end may carry the half pixel of a centred thin line.
        EXPECT_EQ(drawn.GetTopLeft(), c.drawn.GetTopLeft());
        EXPECT_NEAR(drawn.width, c.drawn.width, 1);
        EXPECT_NEAR(drawn.height, c.drawn.height, 1);
        // Sampled in the middle of the box, away from ends that may be blended.
        EXPECT_TRUE(IsNear(Pixel(image, drawn.x + drawn.width / 2, drawn.y + drawn.height / 2),
                           GetScreenColourEntry(24).lineColour));
    }
}

TEST_F(GuideDrawing, SelectedGuideIsDrawnLastInItsOwnColour)
{
    // Two guides on the same pixel column: the selected one, first in the
    // list, still shows on top.
    Guidelines list;
    list.Add(30, false);
    list.Add(30.2, false);
    // Positions 30 and 30.2 both fall in pixel column 40. Drawn in plain list order, the second
    // guide would cover the selected one here, so this is the case that shows the selected guide
    // comes last.
    list.selected = 0;
    DrawPass(list, false);
    EXPECT_TRUE(IsNear(Pixel(image, 40, 50), GetScreenColourEntry(25).lineColour));

    list.selected = 1;
    DrawPass(list, false);
    EXPECT_TRUE(IsNear(Pixel(image, 40, 50), GetScreenColourEntry(25).lineColour));

    list.RemoveAt(-1);
    DrawPass(list, false);
    EXPECT_TRUE(IsNear(Pixel(image, 40, 50), GetScreenColourEntry(24).lineColour));

    // A view without a scale draws nothing, rather than every guide on the
    // sheet's left edge.
    list.Add(-10, false);
    view.scale = 0.0;
    EXPECT_EQ(DrawPass(list, false), wxRect());
}
