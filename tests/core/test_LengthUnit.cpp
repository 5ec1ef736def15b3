#include "LengthUnit.h"

#include "WxStringPrint.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

namespace
{

struct ConversionCase
{
    double value;
    int from;
    int to;
    double expected;
};

TEST(LengthUnit, ConvertsThroughMillimetres)
{
    const ConversionCase cases[] = {
        {1, UnitCentimetre, UnitMillimetre, 10},
        // 25.4 divided by the point literal, which is not quite 25.4 / 72.
        {1, UnitInchShort, UnitPoint, 71.99999999999999},
        {1, UnitInch, UnitCentimetre, 2.54},
        {1, UnitPoint, UnitMillimetre, PointInMillimetres},
        {1, UnitPointB, UnitPoint, 1},
        // To "none" nothing changes, even from centimetres.
        {3, UnitCentimetre, UnitNone, 3},
        {3, UnitInch, UnitInch, 3},
        // Non-length codes and unknown codes count as millimetres.
        {5, UnitNone, UnitCentimetre, 0.5},
        {5, UnitMillimetre, UnitCentimetre, 0.5},
        {5, UnitFactor, UnitCentimetre, 0.5},
        {5, UnitPercent, UnitCentimetre, 0.5},
        {5, UnitDegrees, UnitCentimetre, 0.5},
        {5, -1, UnitCentimetre, 0.5},
        {5, UnitCentimetre, UnitDegrees, 50},
        {5, UnitCentimetre, 42, 50},
    };
    for (const ConversionCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " from " << c.from << " to " << c.to);
        EXPECT_DOUBLE_EQ(c.expected, ConvertUnit(c.value, c.from, c.to));
        double inPlace = c.value;
        ConvertUnitInPlace(&inPlace, c.from, c.to);
        EXPECT_EQ(ConvertUnit(c.value, c.from, c.to), inPlace);
    }
    // The point conversion must be bit-exact: stored jobs depend on it.
    EXPECT_EQ(71.99999999999999, ConvertUnit(1, UnitInchShort, UnitPoint));
    EXPECT_NE(72.0, ConvertUnit(1, UnitInchShort, UnitPoint));
}

struct CompareCase
{
    double a;
    double b;
    int unit;
    bool expected;
};

TEST(LengthUnit, EqualityToleranceIsStrictAndPerUnit)
{
    const CompareCase cases[] = {
        {0, 0.0001, UnitMillimetre, false},
        {0, 0.00009, UnitMillimetre, true},
        {0.00009, 0, UnitMillimetre, true},
        {0, 0.000009, UnitCentimetre, true},
        {0, 0.00002, UnitCentimetre, false},
        {0, 3.937007874015748e-6, UnitInchShort, false},
        {0, 3.9e-6, UnitInch, true},
        {0, 0.00028, UnitPoint, true},
        {0, 0.0003, UnitPointB, false},
        // Codes outside 2 to 6 use the millimetre tolerance.
        {0, 0.00009, -1, true},
        {0, 0.00009, 42, true},
        {0, 0.00002, UnitPercent, true},
    };
    for (const CompareCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b << " unit " << c.unit);
        EXPECT_EQ(c.expected, IsEqualInUnit(c.a, c.b, c.unit));
    }
}

TEST(LengthUnit, OrderingUsesOverlapTolerance)
{
    const CompareCase greaterOrEqual[] = {
        {10, 10.0004, UnitMillimetre, true},   {10, 10.0006, UnitMillimetre, false},
        {10.5, 10, UnitMillimetre, true},      {10, 10.00004, UnitCentimetre, true},
        {10, 10.00006, UnitCentimetre, false}, {10, 10.0014, UnitPoint, true},
        {10, 10.0015, UnitPoint, false},
    };
    for (const CompareCase& c : greaterOrEqual)
    {
        SCOPED_TRACE(testing::Message() << c.a << " >= " << c.b << " unit " << c.unit);
        EXPECT_EQ(c.expected, IsGreaterOrEqualInUnit(c.a, c.b, c.unit));
        // The mirrored question must give the same answer.
        EXPECT_EQ(c.expected, IsLessOrEqualInUnit(c.b, c.a, c.unit));
    }
}

TEST(LengthUnit, FixedPointsRoundToNearestSymmetrically)
{
    struct Case
    {
        double value;
        int unit;
        int32_t expected;
    };
    const Case cases[] = {
        {1, UnitPoint, 65536},
        {10, UnitMillimetre, 1857713},
        // -1.7 pt is -111411.2 units: the nearest is -111411, the mirror of
        // +1.7 pt; adding 0.5 and truncating gave -111410.
        {-1.7, UnitPoint, -111411},
        {1.7, UnitPoint, 111411},
        // Exactly half a unit: away from zero on both sides.
        {2.5 / 65536, UnitPoint, 3},
        {-2.5 / 65536, UnitPoint, -3},
        {0.5 / 65536, UnitPoint, 1},
        {-0.5 / 65536, UnitPoint, -1},
        // The largest double below one half rounds to zero (adding 0.5
        // would give 1).
        {0.49999999999999994 / 65536, UnitPoint, 0},
        {-0.49999999999999994 / 65536, UnitPoint, 0},
        {-1.25 / 65536, UnitPoint, -1},
        // The last halves inside the 32-bit range.
        {2147483646.5 / 65536, UnitPoint, std::numeric_limits<int32_t>::max()},
        {-2147483647.5 / 65536, UnitPoint, std::numeric_limits<int32_t>::min()},
        {1, UnitPointB, 65536},
        {1, UnitInch, 4718592},
        {1, UnitCentimetre, 1857713},
        {10, UnitPercent, 1857713},
        {0, UnitMillimetre, 0},
        // Lengths beyond the 32-bit range saturate instead of wrapping.
        {1e12, UnitPoint, std::numeric_limits<int32_t>::max()},
        {-1e12, UnitMillimetre, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<double>::quiet_NaN(), UnitPoint, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " in unit " << c.unit);
        EXPECT_EQ(c.expected, ToFixedPoints(c.value, c.unit));
    }
}

TEST(LengthUnit, CheckedFixedPointsRefuseWhatSixteenDotSixteenCannotHold)
{
    struct Case
    {
        double value;
        int unit;
        bool fits;
        int32_t expected;
    };
    const Case cases[] = {
        // 32767 pt is 2147418112 units; 32768 pt would be 2^31.
        {32767, UnitPoint, true, 2147418112},
        {32768, UnitPoint, false, 0},
        {-32768, UnitPoint, true, std::numeric_limits<int32_t>::min()},
        {-32769, UnitPoint, false, 0},
        // Halves at both ends: away from zero, out of range.
        {2147483647.5 / 65536, UnitPoint, false, 0},
        {-2147483648.5 / 65536, UnitPoint, false, 0},
        {2147483647.25 / 65536, UnitPoint, true, std::numeric_limits<int32_t>::max()},
        {-2147483648.25 / 65536, UnitPoint, true, std::numeric_limits<int32_t>::min()},
        // 11.56 m of sheet: 32768.5 pt.
        {11560, UnitMillimetre, false, 0},
        {std::numeric_limits<double>::quiet_NaN(), UnitPoint, false, 0},
        {std::numeric_limits<double>::infinity(), UnitPoint, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " in unit " << c.unit);
        int32_t fixed = 12345;
        EXPECT_EQ(c.fits, ToFixedPointsChecked(c.value, c.unit, fixed));
        EXPECT_EQ(c.fits ? c.expected : 12345, fixed);
    }
}

TEST(LengthUnit, MatchesPlainSuffixIgnoringCaseAndBlanks)
{
    struct Case
    {
        const char* text;
        int position;
        const char* suffix;
        bool expected;
    };
    const Case cases[] = {
        {"12PT", 2, " pt", true},   {"12p", 2, " pt", false},    {"5mmx", 1, " mm", true},
        {"5 mm", 1, " mm", false},  {"5", 1, " mm", false},      {"5x", 1, "", false},
        {"5X", 1, "x", true},       {"90\xB0", 2, "\xB0", true}, {"2inch", 1, " inch", true},
        {"2in", 1, " inch", false}, {"5", 7, " mm", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.text << " at " << c.position << " for '" << c.suffix << "'");
        EXPECT_EQ(c.expected, MatchUnitSuffix(c.text, c.position, c.suffix));
    }
}

TEST(LengthUnit, EdgesWithBleedTakeTheLargerBleed)
{
    PositionBleedEdges position;
    position.posleft = 10;
    position.poswidth = 100;
    position.posbleedleft = 3;
    position.posbleedright = 3;
    EXPECT_DOUBLE_EQ(7, GetLeftEdgeWithBleed(position, 2));
    EXPECT_DOUBLE_EQ(113, GetRightEdgeWithBleed(position, 2));

    position.posbleedleft = 1;
    position.posbleedright = 1;
    EXPECT_DOUBLE_EQ(8, GetLeftEdgeWithBleed(position, 2));
    EXPECT_DOUBLE_EQ(112, GetRightEdgeWithBleed(position, 2));

    // An unordered bleed gives way to the minimum.
    position.posbleedleft = std::numeric_limits<double>::quiet_NaN();
    position.posbleedright = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DOUBLE_EQ(8, GetLeftEdgeWithBleed(position, 2));
    EXPECT_DOUBLE_EQ(112, GetRightEdgeWithBleed(position, 2));
}

TEST(LengthUnit, PlainSuffixesAreFixed)
{
    const wxString expected[] = {"",    " mm", " cm", "\"", " inch",
                                 " pt", " b",  "x",   " %", wxString(wxUniChar(0xB0))};
    for (int unit = 0; unit < UnitCodeCount; ++unit)
        EXPECT_EQ(expected[unit], GetPlainUnitSuffix(unit)) << "unit " << unit;
    EXPECT_TRUE(GetPlainUnitSuffix(10).empty());
    EXPECT_TRUE(GetPlainUnitSuffix(-1).empty());
    EXPECT_STREQ("\xB0", GetPlainUnitSuffixBytes(UnitDegrees));
}

// The separators are process-wide and change once; this test walks their
// whole life in order.
TEST(LengthUnit, SeparatorReplacesBlanksOfDisplaySuffixesOnce)
{
    const wxString& inchBefore = GetUnitSuffix(UnitInch);
    EXPECT_EQ(" inch", inchBefore);
    EXPECT_EQ(wxString(wxUniChar(0xB0)), GetUnitSuffix(UnitDegrees));
    EXPECT_TRUE(GetUnitSuffix(10).empty());
    EXPECT_TRUE(GetUnitSuffix(-1).empty());
    EXPECT_EQ(" ", GetUnitSeparatorInForce());

    // A window whose font has no narrow space keeps the blank; the suffixes
    // still carry blanks that a later choice replaces.
    ApplyUnitSeparator();
    EXPECT_EQ(" ", GetUnitSeparatorInForce());
    EXPECT_EQ(" inch", GetUnitSuffix(UnitInch));

    const wxString thinSpace(wxUniChar(0x2009));
    SetSharedUnitSeparator(thinSpace);
    // Choosing the shared separator alone puts nothing in force.
    EXPECT_EQ(" ", GetUnitSeparatorInForce());
    ApplyUnitSeparator();
    EXPECT_EQ(thinSpace, GetUnitSeparatorInForce());
    EXPECT_EQ(thinSpace + "inch", GetUnitSuffix(UnitInch));
    EXPECT_EQ(thinSpace + "%", GetUnitSuffix(UnitPercent));
    EXPECT_EQ("x", GetUnitSuffix(UnitFactor));
    EXPECT_EQ("\"", GetUnitSuffix(UnitInchShort));
    // A reference taken earlier stays readable.
    EXPECT_EQ(" inch", inchBefore);
    EXPECT_EQ(" inch", GetPlainUnitSuffix(UnitInch));

    // A second choice only changes the separator in force.
    const wxString noBreak(wxUniChar(0xA0));
    SetSharedUnitSeparator(noBreak);
    ApplyUnitSeparator();
    EXPECT_EQ(noBreak, GetUnitSeparatorInForce());
    EXPECT_EQ(thinSpace + "inch", GetUnitSuffix(UnitInch));

    // A one-byte separator in force is skipped in a suffix like a blank.
    EXPECT_TRUE(MatchUnitSuffix("5mm", 1, "\xA0mm"));
    EXPECT_TRUE(MatchUnitSuffix("5mm", 1, " mm"));
}

} // namespace
