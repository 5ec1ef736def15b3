// The small records of a custom mark (where it is placed, its record table)
// and the side-mark and corner outlines.

#include "CustomMark.h"
#include "LengthUnit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using Ints = std::vector<int32_t>;

// The positions are held in one of two forms: a single position with an empty list, or -1 with a
// list. The fields are written after SetOnPositions, so nothing that call sets can replace the
// given values.
CMPozice OnPositions(int single, const Ints& list)
{
    CMPozice p;
    p.SetOnPositions(false);
    p.singlePosition = single;
    p.positionList = list;
    return p;
}

TEST(CMPozice, ANewAssignmentIsOnTheSheetWithAllPositionsPreset)
{
    CMPozice p;
    EXPECT_TRUE(p.IsOnSheet());
    EXPECT_FALSE(p.IsOnTrim());
    EXPECT_TRUE(p.allPositions);
    // Leaving "all positions" fills the list with every position of the count, here 0 to 2, so the
    // mark stays where it was until the user chooses.
    p.SetAllPositions(false, 3);
    EXPECT_EQ(p.positionList, (Ints{0, 1, 2}));
    EXPECT_EQ(p.singlePosition, -1);
    EXPECT_TRUE(p.IsOnSheet()) << "the caller clears the sheet flag";
    EXPECT_FALSE(p.allPositions);

    CMPozice none;
    // With a count of 0 there is nothing to list, and the single position 0 is taken instead.
    none.SetAllPositions(false, 0);
    EXPECT_EQ(none.singlePosition, 0);
    EXPECT_TRUE(none.positionList.empty());

    // Leaving "all positions" twice keeps the first choice.
    p.positionList = {4};
    p.SetAllPositions(false, 3);
    EXPECT_EQ(p.positionList, (Ints{4}));
    // Going back to all positions drops the chosen list. Position 17 then counts as well, although
    // the count given was 3.
    p.SetAllPositions(true, 3);
    EXPECT_TRUE(p.positionList.empty());
    EXPECT_TRUE(p.IsOnPosition(17));
}

TEST(CMPozice, AddingPositionsGrowsAListFromTheSinglePosition)
{
    CMPozice p = OnPositions(2, {});
    // Adding the position the mark already has changes nothing, and the single form stays.
    p.AddPosition(2);
    EXPECT_EQ(p.singlePosition, 2);
    EXPECT_TRUE(p.positionList.empty());
    // The second position turns the single form into a list. The old position goes first, giving
    // {2, 0}, and singlePosition becomes -1.
    p.AddPosition(0);
    EXPECT_EQ(p.positionList, (Ints{2, 0}));
    EXPECT_EQ(p.singlePosition, -1);
    // A position already listed is not added again.
    p.AddPosition(2);
    EXPECT_EQ(p.positionList, (Ints{2, 0}));

    CMPozice five = OnPositions(5, {});
    five.AddPosition(2);
    EXPECT_EQ(five.positionList, (Ints{5, 2}));
    EXPECT_TRUE(five.IsOnPosition(5));
    EXPECT_TRUE(five.IsOnPosition(2));
    EXPECT_FALSE(five.IsOnPosition(3));
}

TEST(CMPozice, SetPositionsChoosesAPositionForAnEmptyList)
{
    CMPozice p = OnPositions(-1, {});
    Ints list;
    // The argument is read and written: an empty list comes back holding the position that was
    // chosen. That is 0 if nothing was set, and the present single position, such as 4, if there
    // was one.
    p.SetPositions(list);
    EXPECT_EQ(p.singlePosition, 0);
    EXPECT_EQ(list, (Ints{0}));

    CMPozice kept = OnPositions(4, {});
    Ints empty;
    kept.SetPositions(empty);
    EXPECT_EQ(empty, (Ints{4}));

    CMPozice listed = OnPositions(-1, {1, 2});
    Ints one{6};
    // One entry is stored in the single form and clears the old list. Two or more are stored as a
    // list in the order given, with singlePosition at -1.
    listed.SetPositions(one);
    EXPECT_EQ(listed.singlePosition, 6);
    EXPECT_TRUE(listed.positionList.empty());
    Ints two{3, 1};
    listed.SetPositions(two);
    EXPECT_EQ(listed.positionList, (Ints{3, 1}));
    EXPECT_EQ(listed.singlePosition, -1);
}

TEST(CMPozice, ClampAndPruneKeepAPositionThatExists)
{
    // Four positions; the mark stands on position 6 only.
    CMPozice p = OnPositions(6, {});
    // None of the mark's positions is below 4, so the last valid one, 3, is added. Position 6 is
    // kept here and goes only with Prune, which leaves one entry and returns to the single form.
    p.ClampToCount(4);
    EXPECT_EQ(p.positionList, (Ints{6, 3}));
    p.Prune(4);
    EXPECT_EQ(p.singlePosition, 3);
    EXPECT_TRUE(p.positionList.empty());

    CMPozice fine = OnPositions(-1, {1, 7});
    // Position 1 exists, so nothing has to be added. Prune then drops 7 and stores the remaining 1
    // as the single position.
    fine.ClampToCount(4);
    EXPECT_EQ(fine.positionList, (Ints{1, 7}));
    fine.Prune(4);
    EXPECT_EQ(fine.singlePosition, 1);

    CMPozice unset = OnPositions(-1, {});
    // With neither a single position nor a list, the first position is chosen.
    unset.ClampToCount(4);
    EXPECT_EQ(unset.singlePosition, 0);

    // Not on chosen positions: nothing to clamp.
    CMPozice sheet;
    sheet.positionList = {9};
    sheet.allPositions = false;
    sheet.Prune(4);
    EXPECT_EQ(sheet.positionList, (Ints{9}));
    CMPozice zero = OnPositions(6, {});
    // With no positions at all there is no last one to add, so the old position is left alone.
    zero.ClampToCount(0);
    EXPECT_EQ(zero.singlePosition, 6);
}

TEST(CMPozice, EqualityComparesAssignmentsAndSetsOfPositions)
{
    CMPozice sheet;
    CMPozice trim;
    trim.SetOnTrim();
    CMPozice all;
    all.SetOnPositions(true);
    struct Case
    {
        const char* name;
        CMPozice a;
        CMPozice b;
        bool equal;
    };
    CMPozice sheetWithList;
    // A list left over on a sheet mark must not count, so this one equals a sheet mark without a
    // list.
    sheetWithList.positionList = {3};
    // Lists are compared as sets: order and repeats do not matter, so {1, 2} equals {2, 1, 2}, but
    // {1, 2} and {1, 2, 3} differ.
    const Case cases[] = {
        {"sheet, sheet", sheet, sheetWithList, true},
        {"sheet, trim", sheet, trim, false},
        {"trim, trim", trim, trim, true},
        {"all, all", all, all, true},
        {"all, one", all, OnPositions(1, {}), false},
        {"one, same", OnPositions(1, {}), OnPositions(1, {}), true},
        {"one, other", OnPositions(1, {}), OnPositions(2, {}), false},
        {"lists, order", OnPositions(-1, {1, 2}), OnPositions(-1, {2, 1, 2}), true},
        {"lists, subset", OnPositions(-1, {1, 2}), OnPositions(-1, {1, 2, 3}), false},
        {"list, none", OnPositions(-1, {1, 2}), OnPositions(-1, {}), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.IsEqual(c.b), c.equal);
        // Asked the other way round as well, because a test that only looked for the entries of
        // one list in the other would accept a subset from one side.
        EXPECT_EQ(c.b.IsEqual(c.a), c.equal);
    }
}

TEST(CMPozice, MeasuredRectanglesPerPositionAndSide)
{
    CMPozice p = OnPositions(-1, {0, 2});
    // On chosen positions an unmeasured position answers an empty rectangle.
    EXPECT_DOUBLE_EQ(p.GetRect(7, true).width, 0);
    // Position -1 addresses the rectangle of the mark itself and adds no entry to the sizes.
    p.SetRect(-1, true, FRect(1, 1, 5, 6));
    EXPECT_DOUBLE_EQ(p.GetRect(-1, true).width, 5) << "no sizes yet: the own rectangle";
    // Writing position 2 grows the sizes to three entries, 0 to 2. The two sides of a position are
    // kept apart, so the other side of position 2 stays empty.
    p.SetRect(2, false, FRect(0, 0, 8, 9));
    ASSERT_EQ(p.sizes.GetCount(), 3u);
    EXPECT_DOUBLE_EQ(p.GetRect(2, false).height, 9);
    EXPECT_DOUBLE_EQ(p.GetRect(2, true).height, 0);
    // Once there are sizes, -1 reads entry 0 and no longer the mark's own rectangle. Entry 0 was
    // never measured, so the width is 0.
    EXPECT_DOUBLE_EQ(p.GetRect(-1, false).width, 0) << "the first entry stands for the mark";
    // A value no measured size has, so a GetSize that wrote nothing would show.
    double w = -1;
    double h = -1;
    p.GetSize(2, false, w, h);
    EXPECT_DOUBLE_EQ(w, 8);
    EXPECT_DOUBLE_EQ(h, 9);
    EXPECT_DOUBLE_EQ(p.GetWidth(7, false), 0);

    // Going back to the sheet drops the sizes per position but keeps the own rectangle of 5 by 6,
    // which is then the answer for whatever position is asked.
    p.SetOnSheet();
    EXPECT_TRUE(p.sizes.IsEmpty());
    EXPECT_DOUBLE_EQ(p.GetRect(7, true).width, 5) << "a sheet mark answers its own";
    EXPECT_DOUBLE_EQ(p.GetHeight(7, true), 6);

    p.SetRect(-1, false, FRect(10, 20, 30, 40));
    // Position and size are both converted: 10, 20, 30, 40 mm become 1, 2, 3, 4 cm.
    p.ConvertUnits(UnitMillimetre, UnitCentimetre);
    const FRect r = p.GetRect(-1, false);
    EXPECT_DOUBLE_EQ(r.x, 1);
    EXPECT_DOUBLE_EQ(r.y, 2);
    EXPECT_DOUBLE_EQ(r.width, 3);
    EXPECT_DOUBLE_EQ(r.height, 4);
}

TEST(CMPozice, AssigningCopiesTokensButNotSizes)
{
    CMPozice source = OnPositions(-1, {1, 4});
    // Gives the source a measured size, so that the empty sizes of the target show that Assign
    // leaves them out.
    source.SetRect(1, false, FRect(0, 0, 2, 2));
    source.GetTokens()->Add(TextItem(wxS("a"), 0, 0, wxString()));
    CMPozice target;
    target.Assign(source);
    EXPECT_TRUE(target.IsEqual(source));
    EXPECT_TRUE(target.sizes.IsEmpty());
    ASSERT_NE(target.FindTokens(), nullptr);
    // The target has its own token list. If the two shared one, a change to either mark would
    // reach the other.
    EXPECT_NE(target.FindTokens(), source.FindTokens());

    CMPozice flags = OnPositions(3, {});
    // Takes over the tokens but leaves the positions alone: the single position stays 3 and the
    // source's list {1, 4} is not copied.
    flags.AssignFlags(source);
    EXPECT_EQ(flags.singlePosition, 3);
    EXPECT_TRUE(flags.positionList.empty());
    EXPECT_FALSE(flags.allPositions);
    EXPECT_NE(flags.FindTokens(), nullptr);

    CMPozice none;
    // A source without tokens also removes those the target had.
    flags.Assign(none);
    EXPECT_EQ(flags.FindTokens(), nullptr);
}

TEST(CMArchy, RecordsPerSheetAndPosition)
{
    CMArchy table;
    EXPECT_EQ(table.GetValue(1, -1, false), -1);
    // The arguments are the value, the sheet, the position and the side. GetValue takes the last
    // three in the same order, with -1 for the sheet as a whole.
    table.SetValue(5, 0, -1, false);
    EXPECT_EQ(table.GetValue(1, -1, false), 5) << "sheet 0 counts as sheet 1";
    EXPECT_EQ(table.GetValue(0, -1, false), -1) << "entry 0 is never written";

    table.SetValue(3, 1, -1, false);
    EXPECT_EQ(table.GetValue(1, -1, false), 5) << "a sheet value only grows";
    // Since a sheet value only grows, a negative value is the way to reset a single sheet. A
    // smaller record can be stored after that.
    table.SetValue(-1, 1, -1, false);
    EXPECT_EQ(table.GetValue(1, -1, false), -1) << "a negative value always replaces";

    // Writing sheet 3 and position 2 fills just that place. The other side, the neighbouring
    // positions and sheets, and places beyond the table all answer -1.
    table.SetValue(7, 3, 2, true);
    EXPECT_EQ(table.GetValue(3, 2, true), 7);
    EXPECT_EQ(table.GetValue(3, 2, false), -1);
    EXPECT_EQ(table.GetValue(3, 1, true), -1);
    EXPECT_EQ(table.GetValue(3, 5, true), -1);
    EXPECT_EQ(table.GetValue(2, -1, true), -1);
    EXPECT_EQ(table.GetValue(4, 0, false), -1);
    // The stored value falls from 7 to 2, but maxRecord remembers the highest record ever written
    // and stays at 7 until Clear.
    table.SetValue(2, 3, 2, true);
    EXPECT_EQ(table.GetValue(3, 2, true), 2) << "a position value is replaced";
    EXPECT_EQ(table.maxRecord, 7);

    // The copy is made before Clear and keeps its values, so the two tables share no storage.
    CMArchy copy(table);
    table.Clear();
    EXPECT_EQ(table.maxRecord, 0);
    EXPECT_EQ(table.GetValue(3, 2, true), -1);
    EXPECT_EQ(copy.GetValue(3, 2, true), 2);
}

// ---- Side-mark outline

struct Box
{
    double left;
    // The smallest y, whichever way the axis points. On the upward axis of the output it is
    // therefore the lower edge.
    double top;
    double right;
    double bottom;
};

Box Bounds(const OutlinePoints& points)
{
    // The box starts inside out, so the first point replaces all four sides. An empty outline
    // returns it like this.
    Box box{1e300, 1e300, -1e300, -1e300};
    // Points lie flat in the list as x, y, x, y. The condition keeps a lone last number from being
    // read as a point.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
    {
        box.left = std::min(box.left, points[i]);
        box.right = std::max(box.right, points[i]);
        box.top = std::min(box.top, points[i + 1]);
        box.bottom = std::max(box.bottom, points[i + 1]);
    }
    return box;
}

// The outlines are one shared table in one unit. A test here rebuilds it in points and converts it
// to centimetres, so it is set to millimetres both before and after each test.
class SideOutlineTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildSideMarkOutlines(UnitMillimetre); }
    void TearDown() override { BuildSideMarkOutlines(UnitMillimetre); }
};

TEST_F(SideOutlineTest, TheCanvasShowsTheShortOutlineUpsideDown)
{
    OutlinePoints points;
    GetSideMarkOutline(points, 10, 10, 0, 4, 40, 0, false, false, false, false);
    // 18 numbers are nine points.
    ASSERT_EQ(points.size(), 18u);
    // (0, 0) and (0, 15) of the millimetre definition.
    EXPECT_NEAR(points[0], 10, 1e-12);
    // The y of the definition runs the other way: 0 lands at 10 + 40 = 50 and 15 at 50 - 15 = 35.
    EXPECT_NEAR(points[1], 50, 1e-12);
    EXPECT_NEAR(points[2], 10, 1e-12);
    EXPECT_NEAR(points[3], 35, 1e-12);
    const Box box = Bounds(points);
    EXPECT_NEAR(box.left, 10, 1e-12);
    EXPECT_NEAR(box.right, 14, 1e-12);
    EXPECT_NEAR(box.top, 10, 1e-12);
    EXPECT_NEAR(box.bottom, 50, 1e-12);

    OutlinePoints wide;
    // Twice the nominal width of 4 stretches the outline to the right, from 10 to 18, and the left
    // edge stays at the origin.
    GetSideMarkOutline(wide, 10, 10, 0, 8, 40, 0, false, false, false, false);
    EXPECT_NEAR(Bounds(wide).right, 18, 1e-12);
    EXPECT_NEAR(Bounds(wide).left, 10, 1e-12);
}

TEST_F(SideOutlineTest, AQuarterTurnLaysTheMarkDown)
{
    OutlinePoints points;
    GetSideMarkOutline(points, 10, 10, 0, 4, 40, 1, false, false, false, false);
    // (0, 0) mm: centred (-2, -20), flipped to (2, 20) and moved by
    // (2, 20): (0, 40); turned (x, y) -> (y, -x): (40, 0).
    EXPECT_NEAR(points[0], 50, 1e-12);
    EXPECT_NEAR(points[1], 10, 1e-12);
    // After a quarter turn the height of 40 runs across and the width of 4 runs down.
    const Box box = Bounds(points);
    EXPECT_NEAR(box.right - box.left, 40, 1e-12);
    EXPECT_NEAR(box.bottom - box.top, 4, 1e-12);
}

TEST_F(SideOutlineTest, TheLongOutlineAndTheOutputAxis)
{
    OutlinePoints points;
    GetSideMarkOutline(points, 0, 0, 1, 4, 60, 0, false, true, false, false);
    ASSERT_EQ(points.size(), 34u);
    // Upward axis: (1.5, 0) mm centred (-0.5, -30), moved by (2, -30).
    EXPECT_NEAR(points[0], 1.5, 1e-12);
    EXPECT_NEAR(points[1], -60, 1e-12);
    // With the upward axis nothing is flipped here, and the outline lies on the negative side of
    // its origin, from -60 to 0.
    const Box box = Bounds(points);
    EXPECT_NEAR(box.top, -60, 1e-12);
    EXPECT_NEAR(box.bottom, 0, 1e-12);
}

TEST_F(SideOutlineTest, TheBackSideMirrorsUnlessTheMarkIsMirrored)
{
    // Back on the canvas, not turned: the outline flips both ways; a
    // mirrored mark flips back across.
    OutlinePoints plain;
    GetSideMarkOutline(plain, 10, 10, 0, 4, 40, 0, false, false, true, false);
    // (0, 0) mm is centred to (-2, -20), flipped both ways to (2, 20) and moved by (2, 20) to (4,
    // 40), which gives (14, 50) from the origin (10, 10).
    EXPECT_NEAR(plain[0], 14, 1e-12);
    EXPECT_NEAR(plain[1], 50, 1e-12);
    EXPECT_NEAR(plain[2], 14, 1e-12);
    EXPECT_NEAR(plain[3], 35, 1e-12);
    OutlinePoints mirrored;
    GetSideMarkOutline(mirrored, 10, 10, 0, 4, 40, 0, true, false, true, false);
    // The second flip across undoes the first, so x is 10 again, as on the front, and y is not
    // touched.
    EXPECT_NEAR(mirrored[0], 10, 1e-12);
    EXPECT_NEAR(mirrored[3], 35, 1e-12);
    // Turned by a half turn on the back it stands on the other side of the
    // origin.
    OutlinePoints turned;
    GetSideMarkOutline(turned, 10, 10, 0, 4, 40, 0, false, false, true, true);
    // The origin (10, 10) is now the corner with the largest x and y, where it had the smallest
    // before: 10 - 4 = 6 and 10 - 40 = -30.
    const Box box = Bounds(turned);
    EXPECT_NEAR(box.left, 6, 1e-12);
    EXPECT_NEAR(box.right, 10, 1e-12);
    EXPECT_NEAR(box.top, -30, 1e-12);
    EXPECT_NEAR(box.bottom, 10, 1e-12);
}

TEST_F(SideOutlineTest, TheOutputBackSideTurnsWithTheMark)
{
    // Upward axis, back side, step 0 and not turned: the offset is
    // (-2, -20) and nothing flips: (0, 0) mm, centred (-2, -20), lands at
    // (-4, -40) from the origin.
    OutlinePoints plain;
    GetSideMarkOutline(plain, 10, 10, 0, 4, 40, 0, false, true, true, false);
    EXPECT_NEAR(plain[0], 6, 1e-12);
    EXPECT_NEAR(plain[1], -30, 1e-12);
    // Turned with an even step: (2, 20); mirrored, x flips.
    OutlinePoints turned;
    GetSideMarkOutline(turned, 10, 10, 0, 4, 40, 0, true, true, true, true);
    // (0, 0) mm is centred to (-2, -20), x flips to 2, and the offset (2, 20) gives (4, 0), so the
    // point lands at (14, 10).
    EXPECT_NEAR(turned[0], 14, 1e-12);
    EXPECT_NEAR(turned[1], 10, 1e-12);
    // Step 1 on the upward axis turns the other way than on the canvas,
    // (x, y) -> (-y, x). Not turned with an odd step: offset (2, 20); the
    // mirror flips y. (0, 0) mm: centred (-2, -20), flipped (-2, 20),
    // moved (0, 40), turned (-40, 0).
    OutlinePoints quarter;
    GetSideMarkOutline(quarter, 0, 0, 0, 4, 40, 1, true, true, true, false);
    EXPECT_NEAR(quarter[0], -40, 1e-12);
    EXPECT_NEAR(quarter[1], 0, 1e-12);
}

TEST_F(SideOutlineTest, OutlinesFollowTheMarksUnit)
{
    double w = 0;
    double h = 0;
    GetSideMarkOutlineSize(0, w, h);
    EXPECT_DOUBLE_EQ(w, 4);
    EXPECT_DOUBLE_EQ(h, 40);
    BuildSideMarkOutlines(UnitPoint);
    GetSideMarkOutlineSize(0, w, h);
    // A point is 25.4 / 72 = 0.35277... mm, so 4 mm are 4 / 0.35277... = 11.3385... points.
    EXPECT_NEAR(w, 11.338582677165354, 1e-12);
    EXPECT_NEAR(h, 113.38582677165354, 1e-12);
    GetSideMarkOutlineSize(1, w, h);
    EXPECT_NEAR(h, 60 / 0.3527777777777778, 1e-12);

    CustomMark side(0, CustomMark::KindSide, UnitPoint, UnitPoint, false);
    // The subkind gives the mark its nominal size from the shared outlines. They have to be in the
    // mark's unit by now, or the size would be wrong.
    side.SetSubkind(0, CustomMark::KindSide);
    EXPECT_NEAR(side.width, 11.338582677165354, 1e-12);
    EXPECT_NEAR(side.height, 113.38582677165354, 1e-12);

    // A mark of its nominal size in points draws at the same place as in
    // millimetres.
    OutlinePoints points;
    // w holds the width of outline 1 from the last call. That does no harm, as only the y of the
    // first point is checked and it follows from the height.
    GetSideMarkOutline(points, 0, 0, 0, w, 113.38582677165354, 0, false, false, false, false);
    EXPECT_NEAR(points[1], 113.38582677165354, 1e-9);

    ConvertSideMarkOutlines(UnitPoint, UnitCentimetre);
    GetSideMarkOutlineSize(0, w, h);
    EXPECT_NEAR(w, 0.4, 1e-12);
    // Converting to the unit the outlines already have leaves them as they are: the height is
    // still 40 mm, or 4 cm.
    ConvertSideMarkOutlines(UnitCentimetre, UnitCentimetre);
    GetSideMarkOutlineSize(0, w, h);
    EXPECT_NEAR(h, 4, 1e-12);
}

TEST(CornerOutlines, TrianglesAndCornersAtTheirOrigin)
{
    OutlinePoints corner;
    // Two arms of length 10 and thickness 2 meet at (100, 50). One runs to x = 110 and is 2 deep
    // down to y = 52, the other runs to y = 60 and ends at x = 102. The first point is repeated to
    // close the outline.
    GetCornerOutline(corner, 100, 50, 1, 10, 2, true, false);
    EXPECT_EQ(corner, (OutlinePoints{100, 50, 110, 50, 110, 52, 102, 52, 102, 60, 100, 60, 100,
                                     50}));

    OutlinePoints three;
    GetCornerOutline(three, 0, 0, 3, 10, 2, false, false);
    EXPECT_EQ(three, (OutlinePoints{8, 0, 10, 0, 10, 10, 0, 10, 0, 8, 8, 8, 8, 0}));
    OutlinePoints flipped;
    GetCornerOutline(flipped, 0, 0, 1, 10, 2, false, true);
    // The whole lists are compared, so the starting point and the direction of the points have to
    // agree too, not just the shape.
    EXPECT_EQ(flipped, three) << "mirrored vertically, type 1 is type 3";

    OutlinePoints triangle;
    // Without the origin (1, 2) the points are (1, 0), (1, 9) and (10, 9). Unlike the corner, the
    // triangle does not repeat its first point.
    GetCornerTriangle(triangle, 1, 2, 2, 10, 2);
    EXPECT_EQ(triangle, (OutlinePoints{2, 2, 2, 11, 11, 11}));

    // An unknown type adds nothing but still moves what was there.
    OutlinePoints moved{1, 1};
    GetCornerTriangle(moved, 5, 6, 9, 10, 2);
    EXPECT_EQ(moved, (OutlinePoints{6, 7}));
    // The move applies to the whole list and not just to new points, so (6, 7) becomes (7, 8). A
    // caller that collects several outlines in one list would shift the earlier ones.
    GetCornerOutline(moved, 1, 1, 4, 10, 2, false, false);
    EXPECT_EQ(moved, (OutlinePoints{7, 8}));
}

} // namespace
