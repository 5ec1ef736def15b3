/*
 * Checks the arithmetic on four side values: turning, scaling, rounding, converting from fixed
 * point and comparing. FSides takes left, right, top, bottom, so (1, 2, 3, 4) gives each side its
 * own number and a mix-up shows. Results are compared without tolerance where the arithmetic is
 * exact, and nearly where rounding or a unit conversion comes in.
 */
#include "FSides.h"

#include "LengthUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

void ExpectSides(const FSides& expected, const FSides& actual)
{
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.bottom, actual.bottom);
}

} // namespace

TEST(FSidesTest, RotateTurnsEachSideToItsNeighbour)
{
    const FSides s(1, 2, 3, 4);
    struct Case
    {
        int code;
        bool mirror;
        FSides expected;
    };
    // Code 1 moves bottom to left, top to right, left to top and right to bottom. The mirror swaps
    // left and right before the turn: (2, 1, 3, 4) turned by 1 is (4, 3, 2, 1), while swapping
    // afterwards would give (3, 4, 1, 2). Codes 7 and -1 leave the sides as they are.
    const Case cases[] = {
        {0, false, FSides(1, 2, 3, 4)}, {1, false, FSides(4, 3, 1, 2)}, {2, false, FSides(2, 1, 4, 3)},
        {3, false, FSides(3, 4, 2, 1)}, {7, false, FSides(1, 2, 3, 4)}, {-1, false, FSides(1, 2, 3, 4)},
        {0, true, FSides(2, 1, 3, 4)},  {1, true, FSides(4, 3, 2, 1)},  {2, true, FSides(1, 2, 4, 3)},
        {3, true, FSides(3, 4, 1, 2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " mirror " << c.mirror);
        ExpectSides(c.expected, RotateSideValues(s, c.code, c.mirror));
    }
}

TEST(FSidesTest, UnrotateUndoesEveryTurn)
{
    // A fixed result comes first, since the round trips below would also pass if both functions
    // did nothing.
    ExpectSides(FSides(1, 2, 3, 4), UnrotateSideValues(FSides(4, 3, 1, 2), 1));
    const FSides s(1.5, -2, 30, 0.25);
    for (int code = -1; code <= 4; ++code)
    {
        SCOPED_TRACE(code);
        ExpectSides(s, UnrotateSideValues(RotateSideValues(s, code, false), code));
    }
    // Four single turns come back to the start.
    FSides t = s;
    for (int i = 0; i < 4; ++i)
        t = RotateSideValues(t, 1, false);
    ExpectSides(s, t);
}

TEST(FSidesTest, SmallOperations)
{
    const FSides s(1, -2, 3, -4);
    ExpectSides(FSides(-2, 1, 3, -4), SwapLeftRight(s));
    ExpectSides(FSides(1, 0, 3, 0), ClampSidesNonNegative(s));
    ExpectSides(FSides(2, -4, 6, -8), ScaleSides(s, 2));
    ExpectSides(FSides(2, -4, 30, -40), ScaleSidesXY(s, 2, 10));
    ExpectSides(FSides(2, -1, 4, -3), AddSides(s, FSides(1, 1, 1, 1)));
    EXPECT_EQ(-2, GetTrailingSide(s, true));
    EXPECT_EQ(-4, GetTrailingSide(s, false));
    // Each side is compared with the opposite side of the other argument, with zero as the floor:
    // right is max(-5, 3) = 3, while bottom has -2 and -1 and gives 0.
    ExpectSides(FSides(1, 3, 0, 0), MaxWithOpposite(FSides(1, -5, 0, -2), FSides(3, -4, -1, -3)));
}

TEST(FSidesTest, RoundsToThePrecisionOfTheUnit)
{
    struct Case
    {
        double value;
        int unit;
        double expected;
    };
    // Millimetres and points keep three decimals, the other units here four. A half goes up:
    // 0.0005 mm becomes 0.001.
    const Case cases[] = {
        {1.23456, UnitMillimetre, 1.235}, {1.23456, UnitCentimetre, 1.2346}, {-1.00049, UnitMillimetre, -1.0},
        {1.23456, UnitPoint, 1.235},      {1.23456, UnitPointB, 1.235},      {1.23456, UnitInch, 1.2346},
        {1.23456, UnitNone, 1.2346},      {1.23456, UnitPercent, 1.2346},    {0.0005, UnitMillimetre, 0.001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " in unit " << c.unit);
        EXPECT_DOUBLE_EQ(c.expected, RoundToUnitPrecision(c.value, c.unit));
        const FSides r = RoundToUnitPrecision(FSides(c.value, c.value, c.value, c.value), c.unit);
        EXPECT_DOUBLE_EQ(c.expected, r.left);
        EXPECT_DOUBLE_EQ(c.expected, r.bottom);
    }
}

TEST(FSidesTest, RoundingARectangleKeepsItsSignsAndOrder)
{
    FRect r;
    r.x = 1.23456;
    r.y = -2.00049;
    r.width = -3.1;
    r.height = 4.99999;
    const FRect out = RoundToUnitPrecision(r, UnitMillimetre);
    EXPECT_DOUBLE_EQ(1.235, out.x);
    EXPECT_DOUBLE_EQ(-2.0, out.y);
    EXPECT_DOUBLE_EQ(-3.1, out.width);
    EXPECT_DOUBLE_EQ(5.0, out.height);
}

TEST(FSidesTest, ConvertsAFixedBoxIntoTheUnit)
{
    const int32_t inch = 72 * 65536;
    // ARect takes left, top, right, bottom in 1/65536 point, unlike the order of FSides, so the
    // doubled value must arrive in top.
    const ARect box(inch, 2 * inch, -inch, 0);
    struct Case
    {
        int unit;
        double oneInch;
    };
    const Case cases[] = {
        {UnitNone, 72.0}, {UnitPoint, 72.0},       {UnitPointB, 72.0},   {UnitMillimetre, 25.4},
        {UnitInch, 1.0},  {UnitInchShort, 1.0},    {UnitCentimetre, 2.54}, {UnitPercent, 25.4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        const FSides s = SidesFromFixedRect(box, c.unit);
        EXPECT_NEAR(c.oneInch, s.left, 1e-12);
        EXPECT_NEAR(-c.oneInch, s.right, 1e-12);
        EXPECT_NEAR(2 * c.oneInch, s.top, 1e-12);
        EXPECT_EQ(0.0, s.bottom);
    }
    // The value passes through single precision: 1/3 point is not kept to
    // double precision.
    const FSides third = SidesFromFixedRect(ARect(65536 / 3, 0, 0, 0), UnitPoint);
    EXPECT_EQ(static_cast<double>(static_cast<float>(21845 / 65536.0)), third.left);
}

TEST(FSidesTest, ComparesExactlyAndWithinTheUnit)
{
    const FSides zero;
    EXPECT_TRUE(DiffersExactly(zero, FSides(0, 0, 0, 1e-12)));
    EXPECT_FALSE(DiffersExactly(FSides(1, 2, 3, 4), FSides(1, 2, 3, 4)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal even to itself, so sides holding one differ from an identical copy.
    EXPECT_TRUE(DiffersExactly(FSides(nan, 0, 0, 0), FSides(nan, 0, 0, 0)));

    // A difference as large as the tolerance already counts as different.
    EXPECT_FALSE(SidesEqualInUnit(zero, FSides(0.0001, 0, 0, 0), UnitMillimetre));
    EXPECT_TRUE(SidesEqualInUnit(zero, FSides(0, 0, 0, 0.00009), UnitMillimetre));
    // The tolerance is 0.0001 mm expressed in the unit.
    EXPECT_FALSE(SidesEqualInUnit(zero, FSides(0, 0.00002, 0, 0), UnitCentimetre));
    // 0.0001 mm is 0.0001 x 72 / 25.4 = 0.00028 point, so 0.0002 is still equal.
    EXPECT_TRUE(SidesEqualInUnit(zero, FSides(0, 0, 0.0002, 0), UnitPoint));

    FRect a;
    FRect b;
    b.height = 1e-12;
    EXPECT_TRUE(DiffersExactly(a, b));
    EXPECT_TRUE(SidesEqualInUnit(a, b, UnitMillimetre));
    b.x = 0.0001;
    EXPECT_FALSE(SidesEqualInUnit(a, b, UnitMillimetre));
}
