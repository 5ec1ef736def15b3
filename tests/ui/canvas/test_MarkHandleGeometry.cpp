// The geometry of the mark handle drags, worked out by hand: the pivot of a
// rotation, the angle the pointer sweeps, and where a resized handle snaps.
#include "CanvasTools.h"
#include "MarkHandleGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double Pi = 3.14159265358979323846;

// A mark of 40 x 20 at (10, 20) on the sheet.
const FRect MarkRect(10, 20, 40, 20);

TEST(MarkHandleGeometry, TheRotationTurnsAboutTheAnchorAcrossTheGrabbedHandle)
{
    struct Case
    {
        int handle;
        double angle;
        bool back;
        FPoint pivot;
        const char* what;
    };
    const Case cases[] = {
        {512, 0, false, {50, 40}, "top-left turns about the bottom-right"},
        {8192, 0, false, {10, 20}, "bottom-right about the top-left"},
        {1024, 0, false, {30, 40}, "top about the bottom's middle"},
        {4096, 0, false, {10, 30}, "right about the left's middle"},
        // A quarter turn counter-clockwise about (10, 20): the bottom-right
        // (+40, +20) goes to (+20, -40).
        {512, 90, false, {30, -20}, "the pivot turns with the mark"},
        // The imposition keeps the second ring unmirrored on the back; the
        // canvas turns about the same point it does.
        {512, 0, true, {50, 40}, "back"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const FPoint p = RotationPivot(MarkRect, c.angle, c.handle, c.back);
        EXPECT_NEAR(p.x, c.pivot.x, 1e-9);
        EXPECT_NEAR(p.y, c.pivot.y, 1e-9);
    }
}

TEST(MarkHandleGeometry, AQuarterTurnClockwiseOnTheScreenSweepsPlusHalfPi)
{
    const FPoint pivot(50, 40);
    // y grows downwards: from straight above the pivot to its right is a
    // clockwise quarter turn as the screen shows it.
    EXPECT_NEAR(SweptAngle(pivot, {50, 10}, {80, 40}), Pi / 2, 1e-12);
    EXPECT_NEAR(SweptAngle(pivot, {50, 10}, {20, 40}), -Pi / 2, 1e-12);
    EXPECT_NEAR(SweptAngle(pivot, {60, 40}, {50, 70}), Pi / 2, 1e-12);
    // Past the pivot's left side the way round stays the short one.
    EXPECT_NEAR(SweptAngle(pivot, {20, 41}, {20, 39}), 2 * std::atan2(1.0, 30.0), 1e-12);
    // Nothing moved, or a point on the pivot: no angle, and no NaN.
    EXPECT_EQ(SweptAngle(pivot, {50, 10}, {50, 10}), 0.0);
    EXPECT_EQ(SweptAngle(pivot, {50, 40}, {80, 40}), 0.0);
}

// Targets of the snapping tests: the snap distance 2, a horizontal guide at
// y 43 and a vertical one at x 53, and the sheet (0, 0, 300, 200).
HandleSnapTargets Guides()
{
    HandleSnapTargets t;
    t.tolerance = 2.0;
    t.guidesY = {43.0};
    t.guidesX = {53.0};
    return t;
}

HandleSnapMark Mark(int handle, bool keepsAspect = false)
{
    HandleSnapMark m;
    m.rect = MarkRect;
    m.handle = handle;
    m.keepsAspect = keepsAspect;
    return m;
}

struct SnapCase
{
    const char* what;
    HandleSnapMark mark;
    FPoint handle;
    FPoint expected;
    bool snappedX;
    bool snappedY;
    // The snap lines drawn (where the flags are set).
    FPoint line;
};

void Check(const SnapCase& c, const HandleSnapTargets& targets)
{
    SCOPED_TRACE(c.what);
    const HandleSnap s = SnapResizeHandle(c.mark, c.handle, targets);
    EXPECT_NEAR(s.point.x, c.expected.x, 1e-9);
    EXPECT_NEAR(s.point.y, c.expected.y, 1e-9);
    EXPECT_EQ(s.snappedX, c.snappedX);
    EXPECT_EQ(s.snappedY, c.snappedY);
    if (s.snappedX)
    {
        EXPECT_NEAR(s.lineX, c.line.x, 1e-9);
    }
    if (s.snappedY)
    {
        EXPECT_NEAR(s.lineY, c.line.y, 1e-9);
    }
}

TEST(MarkHandleGeometry, AResizedHandleSnapsToGuides)
{
    HandleSnapMark outlined = Mark(16);
    outlined.lineWidth = 2;
    HandleSnapMark turned = Mark(8);
    turned.angle = 90;
    const SnapCase cases[] = {
        // A free corner snaps on each axis on its own.
        {"free corner, both axes", Mark(16), {52, 41.5}, {53, 43}, true, true, {53, 43}},
        {"free corner, x only", Mark(16), {52, 30}, {53, 30}, true, false, {53, 0}},
        {"beyond the distance", Mark(16), {50, 40}, {50, 40}, false, false, {}},
        // Its outline's outer corner, 1 beyond the handle, meets the guide.
        {"outlined corner", outlined, {51.5, 41.5}, {52, 42}, true, true, {53, 43}},
        // The right edge's handle slides along y = 30: only x snaps, and
        // the pointer's y off the line does not count.
        {"right edge", Mark(8), {52, 42}, {53, 30}, true, false, {53, 0}},
        // The bottom edge's handle slides along x = 30.
        {"bottom edge", Mark(32), {31, 41.8}, {30, 43}, false, true, {0, 43}},
        // Kept aspect: along the diagonal through (10, 20) and (50, 40),
        // y = 20 + (x - 10) / 2. At (51.6, 40.8) the guide y 43 asks x 56,
        // 4.4 away; the guide x 53 asks y 41.5, 1.4 and 0.7 away: x wins.
        {"kept aspect along the diagonal", Mark(16, true), {51.6, 40.8}, {53, 41.5}, true, false,
         {53, 0}},
        // Turned a quarter counter-clockwise about (10, 20) the mark's
        // right edge faces up and its left edge down: the handle slides
        // along x = 20, so only y snaps, and the pointer's x off the line
        // does not count.
        {"turned mark's right edge", turned, {21, 41.5}, {20, 43}, false, true, {0, 43}},
    };
    for (const SnapCase& c : cases)
        Check(c, Guides());
}

TEST(MarkHandleGeometry, PositionsAttractOnlyNearTheHandleUnlessEveryOneCounts)
{
    HandleSnapTargets t;
    t.tolerance = 2.0;
    // Its left edge is at x 52, but it lies far below the handle.
    t.positions.push_back({FRect(52, 150, 30, 30), FRect(51, 149, 32, 32)});
    Check({"far position", Mark(16), {51, 40}, {51, 40}, false, false, {}}, t);
    t.everyPosition = true;
    // The bleed edge at 51 comes after the edge at 52 and is nearer.
    Check({"every position", Mark(16), {51, 40}, {51, 40}, true, false, {51, 0}}, t);
    // Here the bleed edge is no nearer than the edge taken first.
    Check({"every position, rect edge", Mark(16), {51.8, 40}, {52, 40}, true, false, {52, 0}},
          t);
}

TEST(MarkHandleGeometry, TheSheetAndTheTrimBoxAreTargets)
{
    HandleSnapTargets t;
    t.tolerance = 2.0;
    t.sheet = true;
    t.sheetRect = FRect(0, 0, 300, 200);
    t.trimRect = FRect(20, 25, 260, 150);
    // A top-left corner near the trim box's top-left.
    Check({"trim box", Mark(1), {21, 26.5}, {20, 25}, true, true, {20, 25}}, t);
    Check({"sheet", Mark(1), {1, 1}, {0, 0}, true, true, {0, 0}}, t);
}

TEST(TakePointSnap, ALevelLineRefusesAYSnapAndMovesAlongItForX)
{
    FPoint delta(0, 0);
    double best = -1;
    double line = -1;
    // Along y = 30 through (10, 30): y 31 cannot be reached.
    EXPECT_FALSE(TakePointSnap(true, 31, FPoint(40, 30), true, 0, 0, delta, FPoint(10, 30), 2,
                               best, line));
    EXPECT_EQ(best, -1);
    ASSERT_TRUE(TakePointSnap(false, 41, FPoint(40, 30), true, 0, 0, delta, FPoint(10, 30), 2,
                              best, line));
    EXPECT_NEAR(delta.x, 1, 1e-12);
    EXPECT_NEAR(delta.y, 0, 1e-12);
}
} // namespace
