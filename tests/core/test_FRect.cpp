/*
 * Checks the arithmetic of real-valued points and rectangles: derived rectangles, anchor points,
 * overlap, clipping, containment and conversion to fixed-point boxes and whole pixels. Most tests
 * run a table of cases through one method, with values placed just inside and just outside its
 * tolerance. Some comparisons take their unit as an argument, while others read the process-wide
 * current unit, which a test must set through a scope object first. Sheet rectangles grow
 * downwards from y, but those read from or written to fixed-point boxes have y at the top and
 * extend downwards to y - height.
 */
#include "FRect.h"
#include "LengthUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, which does not search the unnamed namespace
// below; moved in there, it would no longer be used to print a rectangle.
void PrintTo(const FRect& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

void PrintTo(const FPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace
{

// EXPECT rather than ASSERT lets all four fields report in one run. The comparison allows only a
// few units in the last place, so results with larger rounding errors need EXPECT_NEAR instead.
void ExpectRect(const FRect& actual, double x, double y, double width, double height)
{
    EXPECT_DOUBLE_EQ(actual.x, x);
    EXPECT_DOUBLE_EQ(actual.y, y);
    EXPECT_DOUBLE_EQ(actual.width, width);
    EXPECT_DOUBLE_EQ(actual.height, height);
}

// Sets the process-wide unit for one test and puts the old one back.
class CurrentUnitScope
{
public:
    // exchange stores the new unit and hands back the one it replaced, which is kept for the
    // destructor.
    explicit CurrentUnitScope(int unit) : m_old(CurrentLengthUnit.exchange(unit)) {}
    // Runs on every way out of the block, also when a failed ASSERT returns early, so the unit
    // does not leak into the next test.
    ~CurrentUnitScope() { CurrentLengthUnit = m_old; }

private:
    int m_old;
};

TEST(FPoint, QuarterTurnsSwapAndEqualityUsesHalfAThousandth)
{
    const FPoint p(3, 7);
    // Only 1 and 3 swap the coordinates. Other values leave the point as it is, and -1 is not read
    // as three quarters.
    struct Case
    {
        int rotation;
        FPoint expected;
    } cases[] = {{1, {7, 3}}, {3, {7, 3}}, {0, {3, 7}}, {2, {3, 7}}, {-1, {3, 7}}, {4, {3, 7}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        const FPoint r = p.Rotated(c.rotation);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
    }

    // Each coordinate is compared on its own: differences of 0.0004 pass together, while 0.0006 in
    // either one fails.
    EXPECT_TRUE(p.IsEqual(FPoint(3.0004, 6.9996)));
    EXPECT_FALSE(p.IsEqual(FPoint(3.0006, 7)));
    EXPECT_FALSE(p.IsEqual(FPoint(3, 7.0006)));
}

TEST(FRect, DerivedRectanglesNormaliseOnlyWhereTheySay)
{
    struct Case
    {
        const char* what;
        FRect actual;
        FRect expected;
    };
    const FRect r(1, 2, 3, 4);
    FRect raw;
    raw.x = 10;
    raw.y = 10;
    raw.width = 5;
    raw.height = 5;
    // Negative scaling turns edges round and then normalises: x 1 to 4 becomes -4 to -1, so x is
    // -4 with width 3. Deflating by 2 moves each side in by half of it, as for a line centred on
    // the edge. Margins add left 1 and right 2 to the width, 5 + 3 = 8, and top 3 and bottom 4 to
    // the height, 5 + 7 = 12. The last growth factor adds half of each size: 10 becomes 15 and 4
    // becomes 6.
    const Case cases[] = {
        {"constructor normalises", FRect(10, 10, -4, -6), {6, 4, 4, 6}},
        {"scaled by -1", r.Scaled(-1), {-4, -6, 3, 4}},
        {"scaled per axis", r.ScaledXY(2, -1), {2, -6, 6, 4}},
        {"offset", r.Offset(-1, 1), {0, 3, 3, 4}},
        {"quarter turn", r.Rotated(1), {1, 2, 4, 3}},
        {"three quarters", r.Rotated(3), {1, 2, 4, 3}},
        {"half turn copies", r.Rotated(2), {1, 2, 3, 4}},
        {"deflated by a line", FRect(0, 0, 10, 10).Deflated(2), {1, 1, 8, 8}},
        {"deflated per axis", FRect(0, 0, 10, 10).Deflated(2, 4), {1, 2, 8, 6}},
        // left 1, right 2, top 3, bottom 4
        {"margins", raw.InflatedByMargins(FRect(1, 2, 3, 4)), {9, 7, 8, 12}},
        {"united", FRect(0, 0, 2, 2).United(FRect(5, -1, 1, 1)), {0, -1, 6, 3}},
        {"minimum size keeps the centre", FRect(0, 0, 4, 4).EnsureMinSize(10, 2, 0), {-3, 0, 10, 4}},
        {"then grows about the centre", FRect(0, 0, 4, 4).EnsureMinSize(10, 2, 0.5), {-5.5, -1, 15, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectRect(c.actual, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }

    // A line wider than the rectangle leaves a negative size: no normalising.
    ExpectRect(FRect(0, 0, 10, 10).Deflated(20), 10, 10, -10, -10);

    // Bleeds apply only where they are above 0 (here right and bottom), with
    // margins read as left, right, top, bottom; negative bleeds are read as
    // raw values, not as a normalised rectangle.
    FRect bleeds;
    // Set field by field because the constructor would turn the width of -3 into 3 and move x to
    // -4, and a top bleed would then apply.
    bleeds.x = -1;
    bleeds.y = 2;
    bleeds.width = -3;
    bleeds.height = 4;
    ExpectRect(raw.ExpandedByBleeds(bleeds), 10, 10, 7, 9);

    FRect u(0, 0, 1, 1);
    // Union changes the rectangle itself, unlike United above, which returns a new one.
    u.Union(FRect(-2, 3, 1, 1));
    ExpectRect(u, -2, 0, 3, 4);

    FRect sized(0, 0, 5, 5);
    // A negative size is stored as 0, and the return value is the size actually stored, not the
    // one asked for.
    EXPECT_EQ(sized.SetWidth(-3), 0);
    EXPECT_EQ(sized.SetHeight(7), 7);
    ExpectRect(sized, 0, 0, 0, 7);
}

TEST(FRect, AnchorPointsAndTheirOpposites)
{
    const FRect r(10, 20, 30, 40);
    // Codes are single bits in two rings of eight, each clockwise from the top left: 1 to 128 and
    // 512 to 65536. The opposite lies four places on within the same ring, so 1 gives 16 and 16
    // wraps back to 1. Combined bits and 256 name no anchor and yield the point (0, 0) and the
    // code 0.
    struct Case
    {
        int code;
        FPoint point;
        int opposite;
    } cases[] = {
        {1, {10, 20}, 16},      {2, {25, 20}, 32},       {4, {40, 20}, 64},       {8, {40, 40}, 128},
        {16, {40, 60}, 1},      {32, {25, 60}, 2},       {64, {10, 60}, 4},       {128, {10, 40}, 8},
        {512, {10, 20}, 8192},  {1024, {25, 20}, 16384}, {2048, {40, 20}, 32768}, {4096, {40, 40}, 65536},
        {8192, {40, 60}, 512},  {16384, {25, 60}, 1024}, {32768, {10, 60}, 2048}, {65536, {10, 40}, 4096},
        {0, {0, 0}, 0},         {3, {0, 0}, 0},          {256, {0, 0}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        const FPoint p = r.GetAnchorPoint(c.code);
        EXPECT_EQ(p.x, c.point.x);
        EXPECT_EQ(p.y, c.point.y);
        EXPECT_EQ(FRect::OppositeAnchor(c.code), c.opposite);
    }

    // The named corners agree with the anchor table.
    EXPECT_EQ(r.GetRightTop().x, r.GetAnchorPoint(4).x);
    EXPECT_EQ(r.GetLeftCentre().y, r.GetAnchorPoint(128).y);
    // The flag picks the axis: true gives the left edge, x 10, and false the bottom edge, 20 + 40
    // = 60.
    EXPECT_EQ(r.GetStart(true), 10);
    EXPECT_EQ(r.GetEnd(false), 60);

    // Mirroring swaps left and right in the first set only, then takes the
    // opposite point.
    struct MirrorCase
    {
        int code;
        bool mirror;
        FPoint point;
    } mirrors[] = {
        {1, true, {10, 60}},    // top-left -> top-right -> bottom-left
        {1, false, {40, 60}},   // bottom-right
        {8, true, {40, 40}},    // right-centre -> left-centre -> right-centre
        {2, true, {25, 60}},    // centres stay
        {512, true, {40, 60}},  // the second set stays: bottom-right
        {0, true, {0, 0}},
    };
    for (const auto& c : mirrors)
    {
        SCOPED_TRACE(c.code);
        const FPoint p = r.GetOppositeAnchorPoint(c.code, c.mirror);
        EXPECT_EQ(p.x, c.point.x);
        EXPECT_EQ(p.y, c.point.y);
    }
}

TEST(FRect, OverlapTestsHonourTheToleranceOfTheUnit)
{
    // OverlapsHorizontally and OverlapsVertically take no unit argument, so the current unit has
    // to be fixed for their results to be predictable. This is why the centimetre case below
    // intersects yet does not overlap horizontally: its 0.0004 is judged there as millimetres.
    CurrentUnitScope mm(UnitMillimetre);
    const FRect a(0, 0, 10, 10);
    struct Case
    {
        const char* what;
        FRect other;
        int unit;
        bool intersects;
        bool touches;
        bool overlapsHorizontally;
    } cases[] = {
        {"shared edge", {10, 0, 5, 10}, UnitMillimetre, false, true, false},
        {"gap of 0.0004 mm still touches", {10.0004, 0, 5, 10}, UnitMillimetre, false, true, false},
        {"gap of 0.0006 mm", {10.0006, 0, 5, 10}, UnitMillimetre, false, false, false},
        {"overlap within tolerance", {9.9996, 0, 5, 10}, UnitMillimetre, false, true, false},
        {"overlap of 0.001 mm", {9.999, 0, 5, 10}, UnitMillimetre, true, true, true},
        // 0.0004 cm is 0.004 mm, far beyond the 0.0005 mm tolerance.
        {"overlap of 0.0004 cm", {9.9996, 0, 5, 10}, UnitCentimetre, true, true, false},
        {"apart vertically", {2, 10.01, 2, 2}, UnitMillimetre, false, false, true},
        {"inside", {2, 2, 2, 2}, UnitMillimetre, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(a.Intersects(c.other, c.unit), c.intersects);
        // Asked the other way round, the answer must be the same.
        EXPECT_EQ(c.other.Intersects(a, c.unit), c.intersects);
        EXPECT_EQ(a.IntersectsOrTouches(c.other, c.unit), c.touches);
        EXPECT_EQ(a.OverlapsHorizontally(c.other), c.overlapsHorizontally);
    }

    // Vertical overlap mirrors the horizontal one.
    EXPECT_FALSE(a.OverlapsVertically(FRect(0, 10, 5, 5)));
    EXPECT_TRUE(a.OverlapsVertically(FRect(0, 9.99, 5, 5)));

    // Clear overlap asks for 0.4 mm expressed in the unit.
    EXPECT_FALSE(a.OverlapsClearly(FRect(9.7, 0, 5, 10), UnitMillimetre));
    // The overlap is 10 - 9.5 = 0.5 mm, above the limit; the 0.3 mm of the case before falls short
    // of it.
    EXPECT_TRUE(a.OverlapsClearly(FRect(9.5, 0, 5, 10), UnitMillimetre));
    EXPECT_FALSE(a.OverlapsClearly(FRect(9, 0, 5, 10), UnitPoint));   // 1 pt < 1.134 pt
    EXPECT_TRUE(a.OverlapsClearly(FRect(8.8, 0, 5, 10), UnitPoint));  // 1.2 pt
    // 0.4 mm divided by 25.4 gives the inches, and times 72 the points, about 1.134.
    EXPECT_DOUBLE_EQ(GetClearOverlapTolerance(UnitInch), 0.015748031496062995);
    EXPECT_DOUBLE_EQ(GetClearOverlapTolerance(UnitPoint), 1.1338582677165354);
    EXPECT_DOUBLE_EQ(GetClearOverlapTolerance(UnitCentimetre), 0.04);
    // A percentage has no physical length to convert, so the plain 0.4 is used.
    EXPECT_DOUBLE_EQ(GetClearOverlapTolerance(UnitPercent), 0.4);
}

TEST(FRect, EqualityFollowsTheCurrentUnit)
{
    const FRect a(1, 1, 5, 5);
    {
        // The tolerance is 0.0001 mm, thus 0.00001 in centimetres: a difference of 0.000009 passes
        // and 0.00002 does not. In the millimetre block below, the same 0.00002 counts as equal.
        // Each block ends its scope before the next one starts.
        CurrentUnitScope cm(UnitCentimetre);
        EXPECT_TRUE(a.IsEqual(FRect(1.000009, 1, 5, 5)));
        EXPECT_TRUE(a.IsEqual(FRect(1, 1, 5.000009, 5)));
        EXPECT_FALSE(a.IsEqual(FRect(1.00002, 1, 5, 5)));
        EXPECT_FALSE(a.IsEqual(FRect(1, 1, 5, 5.00002)));
    }
    {
        CurrentUnitScope mm(UnitMillimetre);
        EXPECT_TRUE(a.IsEqual(FRect(1.00002, 1.00009, 5, 5)));
        EXPECT_FALSE(a.IsEqual(FRect(1, 1.00011, 5, 5)));
    }
}

TEST(FRect, ClipToReportsWhetherAnEdgeMoved)
{
    const FRect frame(0, 0, 10, 10);
    // Without a unit the tolerance is a bare 0.0001; in millimetres it is 0.0005. An edge within
    // it stays exactly where it was rather than snapping to the frame. A rectangle wholly outside
    // ends with size 0, never negative: the one at x 20 keeps its x, while the one above moves to
    // y 0.
    struct Case
    {
        const char* what;
        FRect r;
        int unit;
        bool changed;
        FRect expected;
    } cases[] = {
        {"unit 0 ignores 0.00005", {-0.00005, 0, 10.00005, 10}, UnitNone, false, {-0.00005, 0, 10.00005, 10}},
        {"unit 0 clips 0.0002", {-0.0002, 0, 10.0002, 10}, UnitNone, true, {0, 0, 10, 10}},
        {"unit 1 ignores 0.0004", {0, 0, 10.0004, 10}, UnitMillimetre, false, {0, 0, 10.0004, 10}},
        {"unit 1 clips 0.0006", {0, 0, 10.0006, 10}, UnitMillimetre, true, {0, 0, 10, 10}},
        {"all four sides", {-5, -5, 20, 20}, UnitMillimetre, true, {0, 0, 10, 10}},
        {"bottom-right only", {5, 5, 10, 10}, UnitMillimetre, true, {5, 5, 5, 5}},
        {"wholly right", {20, 2, 5, 5}, UnitMillimetre, true, {20, 2, 0, 5}},
        {"wholly above", {2, -20, 5, 5}, UnitMillimetre, true, {2, 0, 5, 0}},
        {"inside", {2, 2, 5, 5}, UnitMillimetre, false, {2, 2, 5, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // ClipTo changes its object, so each case clips a copy.
        FRect r = c.r;
        EXPECT_EQ(r.ClipTo(frame, c.unit), c.changed);
        // Moving an edge recomputes the size, for instance 10.0002 - 0.0002, which can leave a
        // rounding error in the last digits.
        EXPECT_NEAR(r.x, c.expected.x, 1e-12);
        EXPECT_NEAR(r.y, c.expected.y, 1e-12);
        EXPECT_NEAR(r.width, c.expected.width, 1e-12);
        EXPECT_NEAR(r.height, c.expected.height, 1e-12);
    }

    // The intersection clips a copy with the raw 0.0001.
    const FRect source(-0.0002, 5, 20, 0.5);
    // The left edge moves from -0.0002 to 0 and the right one from 19.9998 to 10; the source keeps
    // its values.
    const FRect cut = source.Intersection(frame);
    ExpectRect(cut, 0, 5, 10, 0.5);
    ExpectRect(source, -0.0002, 5, 20, 0.5);
    ExpectRect(FRect(-0.00005, 0, 1, 1).Intersection(frame), -0.00005, 0, 1, 1);
}

TEST(FRect, ContainmentAndBottomUpCoverage)
{
    const FRect a(0, 0, 10, 10);
    EXPECT_TRUE(a.Contains(FRect(0, 0, 10, 10)));
    // The slack of 0.0005 applies at each edge and includes the limit itself.
    EXPECT_TRUE(a.Contains(FRect(-0.0005, 0, 10.0005, 10)));
    EXPECT_FALSE(a.Contains(FRect(-0.0006, 0, 5, 5)));
    EXPECT_FALSE(a.Contains(FRect(5, 5, 5.0006, 5)));
    EXPECT_TRUE(a.Contains(FPoint(10.0005, -0.0005)));
    EXPECT_FALSE(a.Contains(FPoint(10.0006, 5)));

    // Read bottom-up: page (0, 10, 10, 10) spans y 0 to 10.
    const FRect page(0, 10, 10, 10);
    // The partial case spans x 5 to 15 and y 4 to 8, so it shares 5 x 4 = 20 with the page. A
    // margin of 5 makes it count as inside, since its right edge at 15 is then allowed, but the
    // area stays 20: the margin widens the test, not the measured overlap.
    struct Case
    {
        const char* what;
        FRect other;
        double margin;
        double area;
        bool inside;
    } cases[] = {
        {"partial overlap", {5, 8, 10, 4}, 0, 20, false},
        {"inside with a margin", {5, 8, 10, 4}, 5, 20, true},
        {"the same box", {0, 10, 10, 10}, 0, 100, true},
        {"above the page", {2, 14, 2, 2}, 0, 0, false},
        {"right of the page", {12, 8, 2, 2}, 0, 0, false},
        {"below, within the margin", {2, 0, 2, 1}, 1, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starting at -1 shows that an area of 0 was really written when the boxes do not meet.
        double area = -1;
        EXPECT_EQ(page.GetCoverage(c.other, &area, c.margin), c.inside);
        EXPECT_NEAR(area, c.area, 1e-9);
        EXPECT_EQ(page.ContainsWithMargin(c.other, c.margin), c.inside);
    }
}

TEST(FRect, FixedPointBoxesReadAndWriteBottomUp)
{
    FixedRect box;
    box.left = 0;
    box.bottom = 0;
    box.right = ToFixedPoints(595.3, UnitPoint);
    box.top = ToFixedPoints(841.9, UnitPoint);

    FRect r;
    FRect::FromFixedRect(r, box, UnitPoint);
    // Fixed steps cannot hold 841.9 exactly, so what comes back differs from the double by more
    // than ExpectRect allows; it matches the value rounded to float.
    ExpectRect(r, 0, static_cast<float>(841.9), static_cast<float>(595.3), static_cast<float>(841.9));
    FRect none;
    FRect::FromFixedRect(none, box, UnitNone);
    // Without a unit the box is read in points.
    ExpectRect(none, r.x, r.y, r.width, r.height);

    // Through the model's record, into millimetres.
    const ARect a(ToFixedPoints(72, UnitPoint), ToFixedPoints(144, UnitPoint), ToFixedPoints(144, UnitPoint),
                  ToFixedPoints(72, UnitPoint));
    FRect mm;
    FRect::FromFixedRect(mm, a, UnitMillimetre);
    // The edges lie at 72 and 144 pt, one and two inches. The top edge gives y, 50.8 mm, and the
    // size is 144 - 72 = 72 pt, or 25.4 mm.
    EXPECT_NEAR(mm.x, 25.4, 1e-9);
    EXPECT_NEAR(mm.y, 50.8, 1e-9);
    EXPECT_NEAR(mm.width, 25.4, 1e-9);
    EXPECT_NEAR(mm.height, 25.4, 1e-9);

    // A box drawn the wrong way up keeps its negative height.
    FixedRect flipped = box;
    std::swap(flipped.top, flipped.bottom);
    FRect::FromFixedRect(r, flipped, UnitPoint);
    // Height is top minus bottom, here 0 - 841.9. The sign tells a caller that the box was upside
    // down, which normalising would hide.
    EXPECT_LT(r.height, 0);

    // And back: right = left + width, bottom = top - height.
    FixedRect out;
    FRect(10, 100, 20, 30).ToFixedRect(out, UnitPoint);
    // One point is 65536 fixed steps.
    EXPECT_EQ(out.left, 10 * 65536);
    EXPECT_EQ(out.top, 100 * 65536);
    EXPECT_EQ(out.right, 30 * 65536);
    EXPECT_EQ(out.bottom, 70 * 65536);
    ARect outA;
    FRect(10, 100, 20, 30).ToFixedRect(outA, UnitPoint);
    EXPECT_EQ(outA.bottom, out.bottom);

    // Sheet coordinates (y down) onto a page 200 pt high.
    FRect(10, 20, 30, 40).ToFixedRectFlipped(out, 200, UnitPoint);
    EXPECT_EQ(out.left, 10 * 65536);
    // The top is 200 - 20 = 180 and the bottom 180 - 40 = 140, so the vertical order is kept while
    // the axis turns over.
    EXPECT_EQ(out.top, 180 * 65536);
    EXPECT_EQ(out.right, 40 * 65536);
    EXPECT_EQ(out.bottom, 140 * 65536);

    // A negative coordinate rounds to the nearest fixed step, the mirror
    // image of its positive one (-1.7 pt is -111411.2 steps).
    FRect(-1.7, 0, 1, 1).ToFixedRect(out, UnitPoint);
    // Adding a half and cutting off the fraction, which works for positive values, would give
    // -111410 here.
    EXPECT_EQ(out.left, -111411);

    // Huge sizes saturate instead of wrapping round.
    FRect(30000, 0, 30000, 1).ToFixedRect(out, UnitPoint);
    // The right edge at 60000 pt needs about 3.9 billion steps, but a signed 32-bit value ends
    // just below 32768 pt.
    EXPECT_EQ(out.right, INT32_MAX);
}

TEST(FRect, PointsAndWholePixels)
{
    // The sizes are converted as well as the position.
    const FRect inPoints = FRect(1, 2, 3, 4).InPoints(UnitInch);
    ExpectRect(inPoints, ConvertUnit(1, UnitInch, UnitPoint), ConvertUnit(2, UnitInch, UnitPoint),
               ConvertUnit(3, UnitInch, UnitPoint), ConvertUnit(4, UnitInch, UnitPoint));
    EXPECT_NEAR(inPoints.x, 72, 1e-9);

    // Each value on its own, halves upwards (also below zero).
    FRect r;
    r.x = 2.5;
    r.y = -2.5;
    r.width = 1.49;
    r.height = -0.51;
    // Rounding x and width separately means that the right edge can differ from the rounded real
    // one: x 0.5 with width 0.5 would end at 1 + 1 = 2, not 1.
    const wxRect w = r.ToWxRect();
    EXPECT_EQ(w.x, 3);
    EXPECT_EQ(w.y, -2);
    EXPECT_EQ(w.width, 1);
    EXPECT_EQ(w.height, -1);

    const FRect back(wxRect(-3, 4, 5, 6));
    ExpectRect(back, -3, 4, 5, 6);

    // Casting a double that does not fit into an int is undefined in C++, so the limit has to be
    // applied before the cast.
    EXPECT_EQ(RoundToPixel(1e300), INT_MAX);
    // NaN fails every ordered comparison, so range checks alone do not settle it; the expected
    // result is 0.
    EXPECT_EQ(RoundToPixel(std::nan("")), 0);
}

} // namespace
