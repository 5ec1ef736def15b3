/*
 * Pins down how one imposition position behaves: its page references, rectangle, bleeds,
 * quarter-turn rotation, unit conversion and hit testing, plus the array that holds such
 * positions. Each test builds its own record, mostly through the small helpers at the top, changes
 * fields directly or through a method, and compares the result with numbers worked out by hand.
 * Many cases run as table rows with a fresh record per row, so one row cannot influence the next.
 * Two values are shared beyond the records: the current length unit, which is set before layouts
 * are compared, and the pick tolerance, which a unit change on a record overwrites.
 */
#include "FRect.h"
#include "LengthUnit.h"
#include "Pozice.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Fills in the rectangle and nothing else, so page references, bleeds, alignment, shift and
// rotation keep their defaults. Tests that need other values must set them afterwards.
Pozice MakePosition(double left, double top, double width, double height)
{
    Pozice p;
    p.posleft = left;
    p.postop = top;
    p.poswidth = width;
    p.posheight = height;
    return p;
}

// Writes the four current bleeds and leaves the set and automatic bleeds alone. A positive bleed
// reaches outwards, a negative one cuts into the position. The order is left, right, top, bottom,
// unlike the side numbers of SetBleedSide, which start at the top and run clockwise; as all are
// doubles, the compiler will not notice a mix-up.
void SetBleeds(Pozice& p, double left, double right, double top, double bottom)
{
    p.posbleedleft = left;
    p.posbleedright = right;
    p.posbleedtop = top;
    p.posbleedbottom = bottom;
}

// Uses EXPECT rather than ASSERT so that one wrong rectangle reports all its wrong numbers at
// once. The second pair is width and height, not the right and bottom edges.
void ExpectRect(const FRect& r, double x, double y, double width, double height)
{
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.width, width);
    EXPECT_DOUBLE_EQ(r.height, height);
}

// Page numbers count from 0, so the default front already refers to a real page, while -1 on the
// back means no page. Code that creates records must therefore clear the front itself if it wants
// it empty.
TEST(Pozice, FreshRecordHasFrontPageZeroAndNoBack)
{
    const Pozice p;
    EXPECT_EQ(p.GetPage(false), 0);
    EXPECT_EQ(p.GetPageGroup(false), 0);
    EXPECT_EQ(p.GetPage(true), -1);
    EXPECT_EQ(p.GetPageGroup(true), -1);
    EXPECT_TRUE(p.posautobleed);
    EXPECT_EQ(p.posalignhoriz, 1);
    EXPECT_EQ(p.posalignvert, 1);
}

// All four stored values differ from -1, so the answer can come from the blank flag alone. The
// flag outranks the stored reference on both sides.
TEST(Pozice, BlankRecordAnswersNoPageWhateverItHolds)
{
    Pozice p;
    p.pospagefront = 7;
    p.pospagefrontgrouppages = 2;
    p.pospageback = 8;
    p.pospagebackgrouppages = 3;
    p.blank = true;
    for (bool back : {false, true})
    {
        EXPECT_EQ(p.GetPage(back), -1);
        EXPECT_EQ(p.GetPageGroup(back), -1);
    }
}

TEST(Pozice, SetPageChangesOnlyTheReferenceOfThatSide)
{
    Pozice p;
    p.SetPage(11, true);
    EXPECT_EQ(p.pospageback, 11);
    // The page group stays at its default of -1, so a caller that assigns a page to an unused side
    // has to set the group separately.
    EXPECT_EQ(p.pospagebackgrouppages, -1);
    EXPECT_EQ(p.pospagefront, 0);
}

TEST(Pozice, CopyPageSideMovesReferenceGroupFromEndAndSelection)
{
    Pozice source;
    source.pospageback = 5;
    source.pospagebackgrouppages = 2;
    source.posbackfromend = true;
    source.selectedback = true;
    Pozice destination;
    // The third argument picks the side read from the source and the fourth the side written in
    // the destination. With true and false, the source's back (page 5, group 2, counted from the
    // end, selected) lands on the destination's front, and the destination's back stays at -1.
    Pozice::CopyPageSide(destination, source, true, false);
    EXPECT_EQ(destination.pospagefront, 5);
    EXPECT_EQ(destination.pospagefrontgrouppages, 2);
    EXPECT_TRUE(destination.posfrontfromend);
    EXPECT_TRUE(destination.selectedfront);
    EXPECT_EQ(destination.pospageback, -1);

    // Front to back of the same record.
    Pozice::CopyPageSide(source, source, true, false);
    // Source and destination may be the same record: the front, which held 0, now has the 5 of the
    // back.
    EXPECT_EQ(source.pospagefront, 5);
    EXPECT_TRUE(source.posfrontfromend);
}

// The left edge is 10 - max(3, 2) = 7 and the right edge 10 + 100 + max(1, 2) = 112. With the
// bleeds changed to 1 and 4, the minimum decides on the left (10 - 2 = 8) and the bleed on the
// right (110 + 4 = 114).
TEST(Pozice, EdgesWithBleedTakeTheLargerOfBleedAndMinimum)
{
    Pozice p;
    p.posleft = 10;
    p.poswidth = 100;
    p.posbleedleft = 3;
    p.posbleedright = 1;
    EXPECT_DOUBLE_EQ(p.GetLeftEdgeWithBleed(2), 7);
    EXPECT_DOUBLE_EQ(p.GetRightEdgeWithBleed(2), 112);
    p.posbleedleft = 1;
    p.posbleedright = 4;
    EXPECT_DOUBLE_EQ(p.GetLeftEdgeWithBleed(2), 8);
    EXPECT_DOUBLE_EQ(p.GetRightEdgeWithBleed(2), 114);
}

// Inward bleeds eat into the position from both sides, so the size may not fall below their sum.
// With -3 and -4 a request for 5 is raised to 3 + 4 = 7, while a request for 10 is kept.
TEST(Pozice, SizeNeverSmallerThanInwardBleeds)
{
    struct Case
    {
        double bleedLeft, bleedRight, requested, expected;
    };
    const Case cases[] = {
        {-3, -4, 10, 10}, {-3, -4, 5, 7}, {2, 2, 5, 5}, // outward bleeds do not count
        {0, 0, -2, 0},                                  // never below zero
        {-3, 4, 1, 3},                                  // only the inward one counts
    };
    for (const Case& c : cases)
    {
        Pozice p;
        p.posbleedleft = c.bleedLeft;
        p.posbleedright = c.bleedRight;
        p.SetWidth(c.requested);
        EXPECT_DOUBLE_EQ(p.poswidth, c.expected)
            << c.bleedLeft << " " << c.bleedRight << " " << c.requested;

        // The same numbers are run through the vertical pair, which shows that SetSize applies the
        // limit to the height as SetWidth does to the width.
        Pozice q;
        q.posbleedtop = c.bleedLeft;
        q.posbleedbottom = c.bleedRight;
        q.SetSize(FPoint(1, c.requested));
        EXPECT_DOUBLE_EQ(q.posheight, c.expected);
    }
}

// The width loses the 2 of the left bleed, but the outward 3 on the right adds nothing: 100 - 2 =
// 98. The height loses both bleeds: 50 - 1 - 4 = 45.
TEST(Pozice, InnerSizeLeavesOutInwardBleeds)
{
    Pozice p = MakePosition(0, 0, 100, 50);
    SetBleeds(p, -2, 3, -1, -4);
    const FPoint inner = p.GetInnerSize();
    EXPECT_DOUBLE_EQ(inner.x, 98);
    EXPECT_DOUBLE_EQ(inner.y, 45);
}

// The return value tells whether the stored number changed, compared without a tolerance: a step
// of 0.0000001 counts. SetBleedSide differs here, as it ignores very small steps.
TEST(Pozice, SetLeftAndTopReportExactChange)
{
    Pozice p = MakePosition(10, 20, 5, 5);
    EXPECT_FALSE(p.SetLeft(10));
    EXPECT_TRUE(p.SetLeft(10.0000001));
    EXPECT_FALSE(p.SetTop(20));
    EXPECT_TRUE(p.SetTop(21));
}

// The three bleed sets get different numbers, so each expected rectangle shows which set was read.
// The sets also contain negative values, which separates the signed rectangle from those that
// count a negative bleed as 0.
TEST(Pozice, BleedRectanglesPositiveSignedActiveAndCanvas)
{
    Pozice p = MakePosition(10, 20, 100, 50);
    SetBleeds(p, 3, -2, 1, 4);
    p.setbleedleft = 5;
    p.setbleedright = 6;
    p.setbleedtop = -7;
    p.setbleedbottom = 8;
    p.autobleedleft = 1;
    p.autobleedright = 1;
    p.autobleedtop = 2;
    p.autobleedbottom = -9;

    // The right bleed of -2 counts as 0 here, giving a width of 100 + 3 = 103. The signed variant
    // below subtracts it, giving 101, and that signed form is what UpdateBleedRect stores.
    ExpectRect(p.GetBleedRect(), 7, 19, 103, 55);
    ExpectRect(p.GetBleedRectSigned(), 7, 19, 101, 55);
    p.UpdateBleedRect();
    ExpectRect(p.bleedrect, 7, 19, 101, 55);

    // With automatic bleed the current bleeds are in force.
    ExpectRect(p.GetActiveBleedRect(), 7, 19, 103, 55);
    // Under automatic bleed the canvas uses the automatic bleeds 1, 1, 2 and -9: x = 10 - 1, y =
    // 20 - 2, width 102, and height 50 + 2 with the -9 counted as 0.
    ExpectRect(p.GetCanvasBleedRect(), 9, 18, 102, 52);

    // With automatic bleed off, both rectangles switch to the set bleeds 5, 6, -7 and 8: x = 10 -
    // 5, y stays 20, width 100 + 11 and height 50 + 8.
    p.posautobleed = false;
    ExpectRect(p.GetActiveBleedRect(), 5, 20, 111, 58);
    ExpectRect(p.GetCanvasBleedRect(), 5, 20, 111, 58);
    EXPECT_DOUBLE_EQ(p.GetBleedEdgeLeft(0), 5);
    // The argument is a minimum bleed: max(5, 9) gives 10 - 9 = 1. In the same way the bottom edge
    // below is 70 + max(8, 10) = 80.
    EXPECT_DOUBLE_EQ(p.GetBleedEdgeLeft(9), 1);
    EXPECT_DOUBLE_EQ(p.GetBleedEdgeRight(0), 116);
    EXPECT_DOUBLE_EQ(p.GetBleedEdgeBottom(10), 80);
}

TEST(Pozice, SetBleedSideSetsCurrentAndSetBleedOfTheSide)
{
    struct Case
    {
        int side;
        // Member pointers let each row name the two fields its side number must reach, so the
        // numbering 0 top, 1 right, 2 bottom, 3 left is stated in one table.
        double Pozice::*current;
        double Pozice::*set;
    };
    const Case cases[] = {
        {0, &Pozice::posbleedtop, &Pozice::setbleedtop},
        {1, &Pozice::posbleedright, &Pozice::setbleedright},
        {2, &Pozice::posbleedbottom, &Pozice::setbleedbottom},
        {3, &Pozice::posbleedleft, &Pozice::setbleedleft},
    };
    for (const Case& c : cases)
    {
        Pozice p;
        EXPECT_TRUE(p.SetBleedSide(c.side, 3.5, UnitMillimetre));
        EXPECT_DOUBLE_EQ(p.*c.current, 3.5);
        EXPECT_DOUBLE_EQ(p.*c.set, 3.5);
        EXPECT_TRUE(p.setbleedactive);
        // The sum of the four current bleeds shows that only one side moved.
        EXPECT_DOUBLE_EQ(p.posbleedleft + p.posbleedright + p.posbleedtop + p.posbleedbottom, 3.5);
    }
}

// The return value reports a change of the bleed, not whether the call had an effect:
// setbleedactive is switched on even when the value is equal or the side number is unknown. A
// caller that does its follow-up work on true alone will miss that switch.
TEST(Pozice, SetBleedSideUnchangedOrUnknownSideStillActivatesSetBleeds)
{
    Pozice p;
    p.posbleedleft = 2;
    EXPECT_FALSE(p.SetBleedSide(3, 2, UnitMillimetre));
    EXPECT_TRUE(p.setbleedactive);

    // Within the millimetre tolerance is no change; at it is.
    EXPECT_FALSE(p.SetBleedSide(3, 2.00005, UnitMillimetre));
    EXPECT_TRUE(p.SetBleedSide(3, 2.0002, UnitMillimetre));

    Pozice q;
    EXPECT_FALSE(q.SetBleedSide(4, 9, UnitMillimetre));
    EXPECT_TRUE(q.setbleedactive);
    EXPECT_DOUBLE_EQ(q.posbleedleft + q.posbleedright + q.posbleedtop + q.posbleedbottom, 0);
}

// Each bleed becomes the larger of itself and its minimum, so 1 and -1 rise to 2 while 5 and 3
// stay. Under automatic bleed the set bleeds take over the results, including the 5 that did not
// grow; otherwise they keep their own values.
TEST(Pozice, GrowBleedsRaisesToMinimumAndSetBleedsFollowOnlyWhenAutomatic)
{
    Pozice p;
    SetBleeds(p, 1, 5, -1, 3);
    p.GrowBleeds(2, 2, 2, 2);
    EXPECT_DOUBLE_EQ(p.posbleedleft, 2);
    EXPECT_DOUBLE_EQ(p.posbleedright, 5);
    EXPECT_DOUBLE_EQ(p.posbleedtop, 2);
    EXPECT_DOUBLE_EQ(p.posbleedbottom, 3);
    EXPECT_DOUBLE_EQ(p.setbleedright, 5);

    Pozice manual;
    manual.posautobleed = false;
    manual.GrowBleeds(2, 2, 2, 2);
    EXPECT_DOUBLE_EQ(manual.posbleedleft, 2);
    EXPECT_DOUBLE_EQ(manual.setbleedleft, 0);
}

TEST(Pozice, MoveSelectedMovesOnlySelectedPositions)
{
    Pozice p = MakePosition(10, 10, 20, 20);
    p.MoveSelected(FPoint(5, 5));
    EXPECT_DOUBLE_EQ(p.posleft, 10);

    // One selected side is enough to move the record, because front and back share one rectangle.
    p.selectedback = true;
    p.posbleedleft = 1;
    p.MoveSelected(FPoint(5, -3));
    EXPECT_DOUBLE_EQ(p.posleft, 15);
    EXPECT_DOUBLE_EQ(p.postop, 7);
    // The move also refreshes the stored bleed rectangle: x = 15 - 1 = 14 and width = 20 + 1 = 21.
    // Without that it would still describe the old place.
    ExpectRect(p.bleedrect, 14, 7, 21, 20);
}

// Clockwise, the left side becomes the top, the top the right, the right the bottom and the bottom
// the left. So the left bleed is the old bottom one, 4, and the set bleeds follow the same route.
// The new vertical alignment is the old horizontal one, and the new horizontal alignment is 2
// minus the old vertical one: 2 - 2 = 0.
TEST(Pozice, QuarterTurnClockwiseTurnsBleedsAlignmentAndShift)
{
    Pozice p = MakePosition(0, 0, 100, 50);
    SetBleeds(p, 1, 2, 3, 4);
    p.setbleedleft = 5;
    p.setbleedright = 6;
    p.setbleedtop = 7;
    p.setbleedbottom = 8;
    p.posalignhoriz = 0;
    p.posalignvert = 2;
    p.posshift = 1;

    p.RotateQuarter(true);
    EXPECT_EQ(p.posrotation, 1);
    EXPECT_DOUBLE_EQ(p.poswidth, 50);
    EXPECT_DOUBLE_EQ(p.posheight, 100);
    EXPECT_DOUBLE_EQ(p.posbleedleft, 4);
    EXPECT_DOUBLE_EQ(p.posbleedright, 3);
    EXPECT_DOUBLE_EQ(p.posbleedtop, 1);
    EXPECT_DOUBLE_EQ(p.posbleedbottom, 2);
    EXPECT_DOUBLE_EQ(p.setbleedleft, 8);
    EXPECT_DOUBLE_EQ(p.setbleedright, 7);
    EXPECT_DOUBLE_EQ(p.setbleedtop, 5);
    EXPECT_DOUBLE_EQ(p.setbleedbottom, 6);
    EXPECT_EQ(p.posalignhoriz, 0);
    EXPECT_EQ(p.posalignvert, 0);
    EXPECT_EQ(p.posshift, 3);
}

// Here the right side becomes the top, so the top bleed is the old right one, 2. The alignment is
// mirrored the other way: vertical is 2 - 0 = 2 and horizontal takes the old vertical 2. The
// rotation wraps from 0 to 3 instead of going negative.
TEST(Pozice, QuarterTurnAnticlockwiseTurnsBleedsTheOtherWay)
{
    Pozice p = MakePosition(0, 0, 100, 50);
    SetBleeds(p, 1, 2, 3, 4);
    p.posalignhoriz = 0;
    p.posalignvert = 2;
    p.posshift = 1;

    p.RotateQuarterBack(true);
    EXPECT_EQ(p.posrotation, 3);
    EXPECT_DOUBLE_EQ(p.posbleedtop, 2);
    EXPECT_DOUBLE_EQ(p.posbleedright, 4);
    EXPECT_DOUBLE_EQ(p.posbleedbottom, 1);
    EXPECT_DOUBLE_EQ(p.posbleedleft, 3);
    EXPECT_EQ(p.posalignvert, 2);
    EXPECT_EQ(p.posalignhoriz, 2);
    EXPECT_EQ(p.posshift, 4);
}

// Clockwise the shift codes run 1, 3, 2, 4 and back to 1, anticlockwise the reverse, and 0 stays
// 0. The two cycles must remain inverses of each other, or turning there and back would change the
// shift.
TEST(Pozice, AlignmentAndShiftTablesOfOneQuarterTurn)
{
    struct Case
    {
        int horiz, vert, shift;
        int cwHoriz, cwVert, cwShift;
        int ccwHoriz, ccwVert, ccwShift;
    };
    const Case cases[] = {
        {1, 1, 0, 1, 1, 0, 1, 1, 0},
        {2, 0, 2, 2, 2, 4, 0, 0, 3},
        {0, 1, 3, 1, 0, 2, 1, 2, 1},
        {2, 1, 4, 1, 2, 1, 1, 0, 2},
        // Values outside 0..2 leave the horizontal alignment alone and
        // give 0 for the vertical one where the rules say so.
        {7, 1, 0, 1, 0, 0, 1, 0, 0},
        {1, 7, 0, 1, 1, 0, 1, 1, 0},
    };
    for (const Case& c : cases)
    {
        Pozice cw;
        cw.posalignhoriz = c.horiz;
        cw.posalignvert = c.vert;
        cw.posshift = c.shift;
        // The copy is taken before the first turn, so both directions start from the same
        // untouched record.
        Pozice ccw = cw;
        cw.RotateQuarter(false);
        EXPECT_EQ(cw.posalignhoriz, c.cwHoriz) << c.horiz << "," << c.vert;
        EXPECT_EQ(cw.posalignvert, c.cwVert) << c.horiz << "," << c.vert;
        EXPECT_EQ(cw.posshift, c.cwShift);
        ccw.RotateQuarterBack(false);
        EXPECT_EQ(ccw.posalignhoriz, c.ccwHoriz) << c.horiz << "," << c.vert;
        EXPECT_EQ(ccw.posalignvert, c.ccwVert) << c.horiz << "," << c.vert;
        EXPECT_EQ(ccw.posshift, c.ccwShift);
    }
}

// Four turns take the rotation from 1 through 2, 3 and 0 back to 1. Nearly all the values differ
// from one another, so a swapped or lost one would show.
TEST(Pozice, TurningRoundOrThereAndBackRestoresEveryField)
{
    Pozice start = MakePosition(3, 4, 100, 50);
    SetBleeds(start, 1, 2, 3, -4);
    start.setbleedleft = 5;
    start.setbleedtop = -6;
    start.posalignhoriz = 0;
    start.posalignvert = 2;
    start.posshift = 2;
    start.posrotation = 1;

    Pozice round = start;
    for (int i = 0; i < 4; ++i)
        round.RotateQuarter(true);
    Pozice thereAndBack = start;
    thereAndBack.RotateQuarter(true);
    thereAndBack.RotateQuarterBack(true);
    Pozice backAndThere = start;
    backAndThere.RotateQuarterBack(true);
    backAndThere.RotateQuarter(true);

    for (const Pozice* p : {&round, &thereAndBack, &backAndThere})
    {
        EXPECT_TRUE(p->IsSameAs(start));
        // IsSameAs does not compare the set bleeds, so they need checks of their own.
        EXPECT_DOUBLE_EQ(p->setbleedleft, 5);
        EXPECT_DOUBLE_EQ(p->setbleedtop, -6);
        EXPECT_DOUBLE_EQ(p->setbleedright, 0);
    }
}

// The request is reduced to 0..3, so -1 becomes 3 and -6 becomes 2. Unlike RotateQuarter(true),
// this call leaves width and height as they are; a caller that wants them exchanged has to do it
// itself.
TEST(Pozice, SetRotationNormalisesAndNeverSwapsTheSize)
{
    struct Case
    {
        int from, requested, expected;
    };
    const Case cases[] = {{0, 5, 1}, {0, -1, 3}, {2, 2, 2}, {3, 0, 0}, {1, -6, 2}, {0, 3, 3}};
    for (const Case& c : cases)
    {
        Pozice p = MakePosition(0, 0, 100, 50);
        p.posrotation = c.from;
        p.SetRotation(c.requested);
        EXPECT_EQ(p.posrotation, c.expected) << c.from << " -> " << c.requested;
        EXPECT_DOUBLE_EQ(p.poswidth, 100);
        EXPECT_DOUBLE_EQ(p.posheight, 50);
    }

    // The alignment turns with the page: half a turn reverses both.
    Pozice q;
    q.posalignhoriz = 0;
    q.posalignvert = 2;
    q.SetRotation(2);
    EXPECT_EQ(q.posalignhoriz, 2);
    EXPECT_EQ(q.posalignvert, 0);

    // A stored rotation out of range still arrives.
    Pozice damaged;
    damaged.posrotation = 9;
    damaged.SetRotation(2);
    EXPECT_EQ(damaged.posrotation, 2);
}

// The extra half turn applies to the back alone and wraps: 3 + 2 = 5 becomes 1.
TEST(Pozice, BackSideRotationTurnsAFurtherHalf)
{
    Pozice p;
    p.posrotation = 3;
    EXPECT_EQ(p.GetSideRotation(true), 3);
    p.posrotback180 = true;
    EXPECT_EQ(p.GetSideRotation(false), 3);
    EXPECT_EQ(p.GetSideRotation(true), 1);
}

TEST(Pozice, StoredRotationOutOfRangeTurnsIntoRange)
{
    // A damaged file may store any rotation; the turned values are still
    // quarter turns 0..3, congruent to the stored value.
    struct Case
    {
        int stored, back180, clockwise, anticlockwise;
    };
    // For example 9 is congruent to 1, so the back gives 3, clockwise 2 and anticlockwise 0. The
    // two int limits require the value to be reduced before a turn is added, since adding 1 to the
    // largest int overflows.
    const Case cases[] = {
        {-4, 2, 1, 3},
        {-2, 0, 3, 1},
        {9, 3, 2, 0},
        {std::numeric_limits<int>::max(), 1, 0, 2},
        {std::numeric_limits<int>::min(), 2, 1, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        Pozice p;
        p.posrotation = c.stored;
        p.posrotback180 = true;
        EXPECT_EQ(p.GetSideRotation(true), c.back180);

        Pozice turned = p;
        turned.RotateQuarter(false);
        EXPECT_EQ(turned.posrotation, c.clockwise);
        turned = p;
        turned.RotateQuarterBack(false);
        EXPECT_EQ(turned.posrotation, c.anticlockwise);
        turned = p;
        turned.SetRotation(1);
        EXPECT_EQ(turned.posrotation, 1);
    }
}

// Position, size, current bleeds and set bleeds are divided by 10, but the automatic bleed keeps
// its 6, so whoever changes units must renew it separately.
TEST(Pozice, SetUnitsConvertsGeometryAndSetsPickTolerance)
{
    Pozice p = MakePosition(10, 20, 30, 40);
    SetBleeds(p, 1, 2, 3, 4);
    p.setbleedleft = 5;
    p.autobleedleft = 6;
    p.SetUnits(UnitMillimetre, UnitCentimetre);
    EXPECT_DOUBLE_EQ(p.posleft, 1);
    EXPECT_DOUBLE_EQ(p.posheight, 4);
    EXPECT_DOUBLE_EQ(p.posbleedbottom, 0.4);
    EXPECT_DOUBLE_EQ(p.setbleedleft, 0.5);
    EXPECT_DOUBLE_EQ(p.autobleedleft, 6);
    // The tolerance is one value shared by all records, so the latest SetUnits call decides it. It
    // stands for 0.7 point: 0.7 * 25.4 / 72 = 0.2469 mm, or 0.02469 cm.
    EXPECT_DOUBLE_EQ(GetPickTolerance(), 0.024694444444444442);

    const struct
    {
        int unit;
        double tolerance;
    } tolerances[] = {{UnitNone, 0.7},
                      {UnitMillimetre, 0.24694444444444444},
                      {UnitCentimetre, 0.024694444444444442},
                      {UnitInchShort, 0.009722222222222222},
                      {UnitInch, 0.009722222222222222},
                      {UnitPoint, 0.7},
                      {UnitPointB, 0.7},
                      {UnitPercent, 0.24694444444444444}};
    for (const auto& t : tolerances)
    {
        Pozice q;
        q.SetUnits(UnitMillimetre, t.unit);
        EXPECT_DOUBLE_EQ(GetPickTolerance(), t.tolerance) << t.unit;
    }
    // 0.7 point in millimetres, whatever way it is reached.
    EXPECT_NEAR(PickToleranceForUnit(UnitMillimetre), ConvertUnit(0.7, UnitPoint, UnitMillimetre),
                1e-12);
}

// The area runs from 10 - 2 = 8 to 30 across and from 10 to 30 down, edges included. The pick
// tolerance does not widen it: 7.99 already misses.
TEST(Pozice, PointHitIncludesEdgesAndPositiveBleedsOnly)
{
    Pozice p = MakePosition(10, 10, 20, 20);
    SetBleeds(p, 2, 0, 0, -3);
    const struct
    {
        double x, y;
        bool hit;
    } cases[] = {
        {8, 15, true},                      // on the outer edge of the left bleed
        {7.99, 15, false},  {20, 30, true}, // on the bottom edge: a negative bleed counts as 0
        {20, 30.01, false}, {30, 10, true}, // corner
        {20, 20, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.HitTestPoint(FPoint(c.x, c.y), false, false, false, false, false, false), c.hit)
            << c.x << "," << c.y;
}

// One row of the selection tables for both the point and the rectangle test. Rows are filled by
// position, so changing the field order would silently change the meaning of every row.
struct SelectionCase
{
    const char* name;
    bool front, back;                                  // selection before
    bool keep, toggle, backSide, bothSides, keepOther; // arguments
    bool hit;
    bool frontAfter, backAfter;
};

// Keep outranks toggle. A toggle on both sides treats them as a pair: if either is selected both
// are cleared, otherwise both are set, unless the other side is to be kept. A miss clears the
// selection unless keep or toggle is given.
TEST(Pozice, PointHitSelectionRules)
{
    const SelectionCase cases[] = {
        {"hit selects the side and clears the other", false, true, false, false, false, false,
         false, true, true, false},
        {"hit with keep leaves the other side", false, true, true, false, false, false, false, true,
         true, true},
        {"hit on both sides selects both", false, false, false, false, false, true, false, true,
         true, true},
        {"toggle inverts the side", true, true, false, true, true, false, false, true, true, false},
        {"toggle on both sides clears when the front is selected", true, false, false, true, false,
         true, false, true, false, false},
        {"toggle on both sides clears when the back is selected", false, true, false, true, false,
         true, false, true, false, false},
        {"toggle on both sides with keep other side sets both", false, true, false, true, false,
         true, true, true, true, true},
        {"toggle on both sides sets both when none is selected", false, false, false, true, false,
         true, false, true, true, true},
        {"toggle with keep acts as a plain hit with keep", false, true, true, true, false, false,
         false, true, true, true},
        {"miss clears both", true, true, false, false, false, false, false, false, false, false},
        {"miss with keep leaves both", true, true, true, false, false, false, false, false, true,
         true},
        {"miss with toggle leaves both", true, false, false, true, false, false, false, false, true,
         false},
    };
    for (const SelectionCase& c : cases)
    {
        Pozice p = MakePosition(0, 0, 10, 10);
        p.selectedfront = c.front;
        p.selectedback = c.back;
        const FPoint point = c.hit ? FPoint(5, 5) : FPoint(50, 50);
        EXPECT_EQ(
            p.HitTestPoint(point, true, c.keep, c.toggle, c.backSide, c.bothSides, c.keepOther),
            c.hit)
            << c.name;
        EXPECT_EQ(p.selectedfront, c.frontAfter) << c.name;
        EXPECT_EQ(p.selectedback, c.backAfter) << c.name;
    }
}

TEST(Pozice, PointTestWithoutSelectLeavesSelection)
{
    Pozice p = MakePosition(0, 0, 10, 10);
    p.selectedfront = true;
    // The second argument is false, so the call merely answers the question; with true, this miss
    // would have cleared the front.
    EXPECT_FALSE(p.HitTestPoint(FPoint(50, 50), false, false, false, false, false, false));
    EXPECT_TRUE(p.selectedfront);
}

// In the first row the back stays selected without keep, where the same row of the point test
// clears it. There is no select argument, so a rectangle test always updates the selection.
TEST(Pozice, RectangleHitNeverClearsTheOtherSide)
{
    const SelectionCase cases[] = {
        {"hit sets the side, keeps the other", false, true, false, false, false, false, false, true,
         true, true},
        {"hit on both sides", false, false, false, false, false, true, false, true, true, true},
        {"toggle inverts", true, false, false, true, false, false, false, true, false, false},
        {"miss clears both", true, true, false, false, false, false, false, false, false, false},
        {"miss with keep leaves both", true, false, true, false, false, false, false, false, true,
         false},
    };
    for (const SelectionCase& c : cases)
    {
        Pozice p = MakePosition(0, 0, 10, 10);
        p.selectedfront = c.front;
        p.selectedback = c.back;
        // The hitting rectangle spans 8 to 13 and overlaps just a corner of the position, so
        // partial overlap is enough.
        const FRect rect = c.hit ? FRect(8, 8, 5, 5) : FRect(20, 20, 5, 5);
        EXPECT_EQ(p.HitTestRect(rect, c.keep, c.toggle, c.backSide, c.bothSides, c.keepOther),
                  c.hit)
            << c.name;
        EXPECT_EQ(p.selectedfront, c.frontAfter) << c.name;
        EXPECT_EQ(p.selectedback, c.backAfter) << c.name;
    }
}

TEST(Pozice, RectangleHitCountsTouchingAndBleeds)
{
    Pozice p = MakePosition(10, 10, 10, 10);
    p.posbleedright = 2;
    FRect touching;
    // The right bleed puts the outer edge at 10 + 10 + 2 = 22, exactly where this rectangle
    // begins; starting at 22.01 it misses.
    touching.x = 22;
    touching.y = 0;
    touching.width = 5;
    touching.height = 12;
    EXPECT_TRUE(p.HitTestRect(touching, false, false, false, false, false));
    // A rectangle dragged from right to left arrives with a negative width.
    FRect reversed;
    reversed.x = 30;
    reversed.y = 15;
    // The rectangle really covers 30 - 8.5 = 21.5 to 30 and so reaches past the edge at 22. Taken
    // as it stands, without sorting its ends, it would seem to begin at 30 and miss.
    reversed.width = -8.5;
    reversed.height = 1;
    EXPECT_TRUE(p.HitTestRect(reversed, false, false, false, false, false));
    touching.x = 22.01;
    EXPECT_FALSE(p.HitTestRect(touching, false, false, false, false, false));
}

TEST(Pozice, SameLayoutIgnoresSetBleedsAndSelection)
{
    // The unit is global and is set here so that the comparison does not depend on what ran
    // earlier.
    CurrentLengthUnit = UnitMillimetre;
    Pozice a = MakePosition(10, 10, 100, 50);
    SetBleeds(a, 1, 2, 3, 4);
    Pozice b = a;
    b.setbleedleft = 9;
    b.autobleedtop = 9;
    b.selectedfront = true;
    b.iscurrent = true;
    b.posleft += 0.00005; // within the equality tolerance
    EXPECT_TRUE(a.IsSameAs(b));

    // Each change is applied alone to a new copy, so every row proves that its own field is
    // compared. Bleeds are compared exactly, so 1e-9 matters, while the left edge above could move
    // by 0.00005.
    const struct
    {
        const char* name;
        void (*change)(Pozice&);
    } differences[] = {
        {"page", [](Pozice& p) { p.pospagefront = 3; }},
        {"back group", [](Pozice& p) { p.pospagebackgrouppages = 3; }},
        {"from end", [](Pozice& p) { p.posbackfromend = true; }},
        {"half turn", [](Pozice& p) { p.posrotback180 = true; }},
        {"automatic bleed", [](Pozice& p) { p.posautobleed = false; }},
        {"width", [](Pozice& p) { p.poswidth += 0.001; }},
        {"bleed exactly", [](Pozice& p) { p.posbleedleft += 1e-9; }},
        {"rotation", [](Pozice& p) { p.posrotation = 2; }},
        {"shift", [](Pozice& p) { p.posshift = 1; }},
        {"alignment", [](Pozice& p) { p.posalignvert = 0; }},
    };
    for (const auto& d : differences)
    {
        Pozice c = a;
        d.change(c);
        EXPECT_FALSE(a.IsSameAs(c)) << d.name;
    }
}

// The array holds copies: changing p to 9 after Add leaves the two stored records at 1. After
// Insert the order is 1, 9, 1, and removing two from index 0 leaves the last 1.
TEST(PoziceArray, AddInsertRemoveAndAppend)
{
    PoziceArray array;
    Pozice p;
    p.pospagefront = 1;
    array.Add(p, 2);
    p.pospagefront = 9;
    array.Insert(p, 1, 1);
    ASSERT_EQ(array.GetCount(), 3u);
    EXPECT_EQ(array[1].pospagefront, 9);

    array.RemoveAt(3, 1); // at the count: nothing
    EXPECT_EQ(array.GetCount(), 3u);
    array.RemoveAt(0, 2);
    ASSERT_EQ(array.GetCount(), 1u);
    EXPECT_EQ(array[0].pospagefront, 1);

    // Appending an array to itself must double it once, although the source grows during the call.
    // The write to element 1 then shows that the new record is independent of the first.
    array.Append(array);
    ASSERT_EQ(array.GetCount(), 2u);
    array[1].pospagefront = 4;
    EXPECT_EQ(array[0].pospagefront, 1);
}

} // namespace
