#include "FRotRect.h"
#include "wxMatrix.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

constexpr double Near = 1e-9;

void ExpectPoint(const FPoint& actual, double x, double y)
{
    EXPECT_NEAR(actual.x, x, Near);
    EXPECT_NEAR(actual.y, y, Near);
}

void ExpectNearRect(const FRect& actual, double x, double y, double width, double height)
{
    EXPECT_NEAR(actual.x, x, Near);
    EXPECT_NEAR(actual.y, y, Near);
    EXPECT_NEAR(actual.width, width, Near);
    EXPECT_NEAR(actual.height, height, Near);
}

// A square turned by 45 degrees about the origin: top, right, bottom, left.
FRotRect Diamond()
{
    return FRotRect(FPoint(0, -10), FPoint(10, 0), FPoint(0, 10), FPoint(-10, 0));
}

TEST(wxMatrix, TurnsAboutACentreClockwiseOnTheScreen)
{
    struct Case
    {
        const char* what;
        wxMatrix m;
        FPoint in;
        FPoint out;
    } cases[] = {
        // y grows downwards, so clockwise takes the x axis onto the y axis.
        {"90 clockwise", wxMatrix(FPoint(0, 0), 90, true), {1, 0}, {0, 1}},
        {"90 counter-clockwise", wxMatrix(FPoint(0, 0), 90, false), {1, 0}, {0, -1}},
        {"two-argument form turns counter-clockwise", wxMatrix(FPoint(0, 0), 90), {1, 0}, {0, -1}},
        {"about a real centre", wxMatrix(FPoint(10, 10), 90, true), {11, 10}, {10, 11}},
        {"about an integer centre", wxMatrix(wxPoint(10, 10), 90, false), {11, 10}, {10, 9}},
        {"half turn", wxMatrix(FPoint(5, 5), 180, true), {0, 0}, {10, 10}},
        {"30 degrees", wxMatrix(FPoint(0, 0), 30, true), {2, 0}, {std::sqrt(3.0), 1}},
        // origin + R(v - origin - (offset, 0)) when clockwise...
        {"offset, clockwise", wxMatrix(FPoint(10, 0), 90, true, 2), {13, 0}, {10, 1}},
        // ...and the offset is ignored otherwise.
        {"offset ignored", wxMatrix(FPoint(10, 0), 90, false, 5), {11, 0}, {10, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectPoint(c.m.TransformPoint(c.in), c.out.x, c.out.y);
    }

    // The toolkit's point form and ours agree.
    const wxMatrix m(FPoint(3, 4), 37, true);
    const wxPoint2DDouble p = m.TransformPoint(wxPoint2DDouble(7, -2));
    ExpectPoint(m.TransformPoint(FPoint(7, -2)), p.m_x, p.m_y);
}

TEST(wxMatrix, PageRotationPutsTheBoxOnTheOrigin)
{
    const FRect a4(0, 0, 595, 842);
    const FRect offsetBox(10, 20, 100, 100);
    struct Case
    {
        int degrees;
        FRect box;
        FPoint in;
        FPoint out;
    } cases[] = {
        {0, offsetBox, {10, 20}, {0, 0}},
        {0, offsetBox, {110, 120}, {100, 100}},
        {90, a4, {0, 0}, {0, 595}},
        {90, a4, {595, 842}, {842, 0}},
        {180, a4, {0, 0}, {595, 842}},
        {270, a4, {0, 0}, {842, 0}},
        {270, a4, {595, 842}, {0, 595}},
        // A page may carry a full turn more or a negative turn.
        {360, offsetBox, {10, 20}, {0, 0}},
        {450, a4, {0, 0}, {0, 595}},
        {-90, a4, {0, 0}, {842, 0}},
        // Not a quarter turn: the identity.
        {45, offsetBox, {10, 20}, {10, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        ExpectPoint(wxMatrix(c.degrees, c.box).TransformPoint(c.in), c.out.x, c.out.y);
    }

    for (int q : {4, -1})
    {
        SCOPED_TRACE(q);
        wxMatrix m(FPoint(0, 0), 30, true);
        m.SetPageRotation(q, offsetBox);
        EXPECT_TRUE(m.IsIdentity());
    }
}

TEST(wxMatrix, RectanglesKeepTheirCornerOrder)
{
    const FRect r(1, 2, 4, 3);
    FRotRect rot;
    wxMatrix().TransformRect(rot, r);
    ExpectPoint(rot.GetCorner(1), 1, 2);
    ExpectPoint(rot.GetCorner(2), 5, 2);
    ExpectPoint(rot.GetCorner(3), 5, 5);
    ExpectPoint(rot.GetCorner(4), 1, 5);
    ExpectPoint(rot.GetCorner(0), 0, 0);
    ExpectPoint(rot.GetCorner(5), 0, 0);

    // A quarter turn about the origin: (x, y) -> (-y, x).
    const wxMatrix quarter(FPoint(0, 0), 90, true);
    quarter.TransformRect(rot, r);
    ExpectPoint(rot.GetCorner(1), -2, 1);
    ExpectPoint(rot.GetCorner(3), -5, 5);
    ExpectNearRect(FRect(rot), -5, 1, 3, 4);

    FRect box;
    quarter.TransformBoundingBox(box, r);
    ExpectNearRect(box, -5, 1, 3, 4);
    wxMatrix(180, FRect(0, 0, 10, 10)).TransformBoundingBox(box, r);
    ExpectNearRect(box, 5, 5, 4, 3);

    // Copies are independent.
    FRotRect copy = rot;
    copy.SetCorner(1, FPoint(100, 100));
    ExpectPoint(rot.GetCorner(1), -2, 1);
}

TEST(FRotRect, ExtremeCornersAndTheirTies)
{
    FRotRect axis;
    wxMatrix().TransformRect(axis, FRect(0, 0, 10, 5));
    EXPECT_EQ(axis.GetLeftmostCorner(), 1);
    EXPECT_EQ(axis.GetRightmostCorner(), 2);
    EXPECT_EQ(axis.GetTopmostCorner(true), 1);
    EXPECT_EQ(axis.GetTopmostCorner(false), 2);
    EXPECT_EQ(axis.GetBottommostCorner(true), 4);
    EXPECT_EQ(axis.GetBottommostCorner(false), 3);
    EXPECT_DOUBLE_EQ(axis.GetMaxX(), 10);
    EXPECT_DOUBLE_EQ(axis.GetMinY(), 0);
    EXPECT_DOUBLE_EQ(axis.GetMaxY(), 5);

    const FRotRect diamond = Diamond();
    EXPECT_EQ(diamond.GetLeftmostCorner(), 4);
    EXPECT_EQ(diamond.GetRightmostCorner(), 2);
    EXPECT_EQ(diamond.GetTopmostCorner(false), 1);
    EXPECT_EQ(diamond.GetBottommostCorner(true), 3);

    // Differences below 0.000001 tie; an equal x keeps the earlier corner
    // when preferring the left and takes the later one otherwise.
    const FRotRect nearTie(FPoint(5, 1e-7), FPoint(5, 0), FPoint(7, 9), FPoint(5, 9));
    EXPECT_EQ(nearTie.GetTopmostCorner(true), 1);
    EXPECT_EQ(nearTie.GetTopmostCorner(false), 2);
    EXPECT_EQ(nearTie.GetLeftmostCorner(), 2);  // smaller y among the tied x
    EXPECT_EQ(nearTie.GetBottommostCorner(true), 4);
    EXPECT_EQ(nearTie.GetBottommostCorner(false), 3);
}

TEST(FRotRect, MostCornersInsideNeedsThree)
{
    // Corner 3 sticks out to (20, 20).
    const FRotRect square(FPoint(0, 0), FPoint(10, 0), FPoint(20, 20), FPoint(0, 10));
    struct Case
    {
        const char* what;
        wxRect pixels;
        FRect sheet;
        bool inside;
    } cases[] = {
        {"all four", {0, 0, 21, 21}, {0, 0, 20, 20}, true},
        {"three", {0, 0, 11, 11}, {0, 0, 10, 10}, true},
        {"two on the left edge are out", {1, 0, 20, 21}, {1, 0, 20, 20}, false},
        {"two at the top", {0, 0, 11, 5}, {0, 0, 10, 5}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(square.MostCornersInside(c.pixels), c.inside);
        EXPECT_EQ(square.MostCornersInside(c.sheet), c.inside);
    }

    // Pixel corners are rounded before they are counted: 10.4 is pixel 10.
    const FRotRect nearly(FPoint(0.4, 0), FPoint(10.4, 0), FPoint(10.4, 10.4), FPoint(0, 10.6));
    EXPECT_TRUE(nearly.MostCornersInside(wxRect(0, 0, 11, 11)));
    EXPECT_FALSE(nearly.MostCornersInside(wxRect(1, 0, 10, 11)));
}

TEST(FRotRect, EdgeCrossingsCountOnlyStrictlyInsideTheEdge)
{
    const FRect r(0, 0, 10, 10);
    const FPoint topStart(0, 0), topEnd(10, 0);
    double at = -1;

    // The edge through (0, 10)-(10, -10) meets the top edge at x = 5.
    const FRotRect through(FPoint(0, 10), FPoint(10, -10), FPoint(20, 0), FPoint(10, 20));
    EXPECT_TRUE(through.EdgeCrossing(r, true, topStart, topEnd, 1, 2, &at));
    EXPECT_DOUBLE_EQ(at, 5);
    // Indices wrap: 5 is corner 1.
    at = -1;
    EXPECT_TRUE(through.EdgeCrossing(r, true, topStart, topEnd, 2, 5, &at));
    EXPECT_DOUBLE_EQ(at, 5);

    // Exactly through the corner of r does not count.
    const FRotRect atCorner(FPoint(-5, 5), FPoint(5, -5), FPoint(15, 5), FPoint(5, 15));
    EXPECT_FALSE(atCorner.EdgeCrossing(r, true, topStart, topEnd, 1, 2, &at));

    // A parallel edge never crosses, nor one that stops short of the line.
    const FRotRect flat(FPoint(-5, 0), FPoint(15, 0), FPoint(15, 5), FPoint(-5, 5));
    EXPECT_FALSE(flat.EdgeCrossing(r, true, topStart, topEnd, 1, 2, &at));
    const FRotRect shortEdge(FPoint(2, 5), FPoint(4, 1), FPoint(6, 5), FPoint(4, 9));
    EXPECT_FALSE(shortEdge.EdgeCrossing(r, true, topStart, topEnd, 1, 2, &at));

    // Vertical edge of r: the left edge from (0, 0) down to (0, 10).
    at = -1;
    const FRotRect slanted(FPoint(-4, 2), FPoint(4, 6), FPoint(0, 14), FPoint(-8, 10));
    EXPECT_TRUE(slanted.EdgeCrossing(r, false, FPoint(0, 0), FPoint(0, 10), 1, 2, &at));
    EXPECT_DOUBLE_EQ(at, 4);
}

TEST(FRotRect, ClipRectKeepsThePartTheRotatedRectangleCovers)
{
    struct Case
    {
        const char* what;
        FRotRect rotated;
        FRect r;
        bool result;
        FRect expected;
    } cases[] = {
        {"a band across the diamond", Diamond(), {-20, -5, 40, 10}, true, {-10, -5, 20, 10}},
        {"the right part of an upright square",
         FRotRect(FPoint(0, 0), FPoint(10, 0), FPoint(10, 10), FPoint(0, 10)),
         {5, 2, 10, 4},
         true,
         {5, 2, 5, 4}},
        {"all corners inside: their bounding box",
         FRotRect(FPoint(5, 2), FPoint(8, 5), FPoint(5, 8), FPoint(2, 5)),
         {0, 0, 10, 10},
         true,
         {2, 2, 6, 6}},
        // Callers treat this case first: no side is found.
        {"wholly inside the rotated one", Diamond(), {-2, -2, 4, 4}, false, {-2, -2, 4, 4}},
        {"wholly right", Diamond(), {20, -5, 5, 10}, false, {20, -5, 5, 10}},
        {"wholly left", Diamond(), {-30, -5, 5, 10}, false, {-30, -5, 5, 10}},
        {"wholly above", Diamond(), {-5, -30, 10, 5}, false, {-5, -30, 10, 5}},
        {"wholly below", Diamond(), {-5, 20, 10, 5}, false, {-5, 20, 10, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FRect r = c.r;
        EXPECT_EQ(c.rotated.ClipRect(r), c.result);
        ExpectNearRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }

    // A page turned by 30 degrees clips a band through its middle to the
    // span between its two long edges.
    FRotRect page;
    wxMatrix(FPoint(50, 50), 30, true).TransformRect(page, FRect(0, 40, 100, 20));
    FRect band(0, 48, 100, 4);
    ASSERT_TRUE(page.ClipRect(band));
    EXPECT_GT(band.x, 0);
    EXPECT_LT(band.x + band.width, 100);
    EXPECT_NEAR(band.x + band.width / 2, 50, 1e-9);
    EXPECT_NEAR(band.y, 48, 1e-9);
    EXPECT_NEAR(band.height, 4, 1e-9);
}

} // namespace
