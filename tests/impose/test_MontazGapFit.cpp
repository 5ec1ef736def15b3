#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

// "value/fixed/automatic/o" for a margin, ".../g" for a gap, in list order.
std::string Describe(const FitMezeraArray& list)
{
    std::ostringstream text;
    for (const FitMezera& r : list)
        text << (text.tellp() > 0 ? " " : "") << r.value << '/' << r.fixedwidth << '/'
             << r.autowidth << '/' << (r.outer ? 'o' : 'g');
    return text.str();
}

// One axis seen from the test: how to lay out a grid of lines along the
// axis, which bleeds face its start and end, and which build reads it.
struct AxisUnderTest
{
    const char* name;
    bool byRows;
    double Pozice::*start;
    double Pozice::*end;
    MezeryArray Montaz::*gaps;
    double Montaz::*marginStart;
    double Montaz::*marginEnd;
    double (Montaz::*build)(double, double, double, double, double, double, double,
                            FitMezeraArray&) const;
};

const AxisUnderTest rowAxis{"Rows",
                            true,
                            &Pozice::posbleedtop,
                            &Pozice::posbleedbottom,
                            &Montaz::rowgaps,
                            &Montaz::impomargintop,
                            &Montaz::impomarginbottom,
                            &Montaz::BuildRowGapFit};
const AxisUnderTest columnAxis{"Columns",
                               false,
                               &Pozice::posbleedleft,
                               &Pozice::posbleedright,
                               &Montaz::columngaps,
                               &Montaz::impomarginleft,
                               &Montaz::impomarginright,
                               &Montaz::BuildColumnGapFit};

void PrintTo(const AxisUnderTest& axis, std::ostream* out)
{
    *out << axis.name;
}

// What the marks need at both ends of the axis.
struct Marks
{
    double aStart, aEnd, cStart, cEnd, bStart, bEnd;
};

class GapFitTest : public ::testing::TestWithParam<AxisUnderTest>
{
protected:
    // lines along the axis under test, each across positions long; every
    // position starts with no bleed and automatic bleed off.
    void Grid(unsigned lines, unsigned across)
    {
        const AxisUnderTest& axis = GetParam();
        ASSERT_TRUE(axis.byRows ? m.SetGridSize(lines, across, false, nullptr)
                                : m.SetGridSize(across, lines, false, nullptr));
        for (Pozice& p : m.positions)
        {
            p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = 0;
            p.posautobleed = false;
        }
    }

    Pozice& At(unsigned line, unsigned across)
    {
        return GetParam().byRows ? m.GetPositionAt(line + 1, across + 1)
                                 : m.GetPositionAt(across + 1, line + 1);
    }

    void Bleed(unsigned line, unsigned across, double Pozice::*side, double value, bool automatic)
    {
        Pozice& p = At(line, across);
        p.*side = value;
        p.posautobleed = automatic;
    }

    MezeryArray& Gaps() { return m.*(GetParam().gaps); }

    // Builds into a list that holds a stale record, which must go.
    double Build(double s, const Marks& k)
    {
        list.Clear();
        list.Add(FitMezera(99, 99, 99, false));
        return (m.*(GetParam().build))(s, k.aStart, k.aEnd, k.cStart, k.cEnd, k.bStart, k.bEnd,
                                       list);
    }

    DataProstredi document{UnitMillimetre, UnitMillimetre, nullptr};
    Montaz m{&document, 1, 0, nullptr};
    FitMezeraArray list;
};

struct MarginCase
{
    const char* what;
    bool automargin;
    bool autobleed;
    double s;
    Marks marks;
    // The bleed of the single position toward the start of the axis.
    double startBleed;
    bool startBleedAutomatic;
    const char* records;
    double extent;
};

TEST_P(GapFitTest, MarginsFollowTheMarksTheBleedsAndTheHandSetValues)
{
    const MarginCase cases[] = {
        // Start: max(10, 3 + 2) = 10 is fixed. End: max(4, 3 + 2) needs the
        // outer 2 fixed and max(4 - 2, 3 s) solved.
        {"marks beyond their bleed",
         true,
         true,
         1,
         {10, 4, 2, 2, 3, 3},
         0,
         false,
         "10/10/0/o 2/0/0/o -1/2/3/o",
         10 + 2 + 2},
        {"margins set by hand ignore the marks",
         false,
         true,
         1,
         {10, 4, 2, 2, 3, 3},
         0,
         false,
         "12/0/0/o 8/0/0/o",
         12 + 8},
        // 4 beats 1 + 0 and the 3 of the automatic bleed: fixed, but the
        // automatic bleed still grows with the scale.
        {"automatic bleed under fixed marks",
         true,
         true,
         1,
         {4, 0, 0, 0, 1, 0},
         3,
         true,
         "4/4/3/o -1/0/0/o",
         4},
        // At scale 2 the bleed (6) beats the marks: solved, no outer piece.
        {"automatic bleed beyond the marks",
         true,
         true,
         2,
         {4, 0, 0, 0, 1, 0},
         3,
         true,
         "-1/4/3/o -1/0/0/o",
         4},
        // With automatic bleed off the bleed no longer scales.
        {"automatic bleed switched off",
         true,
         false,
         2,
         {4, 0, 0, 0, 1, 0},
         3,
         true,
         "4/4/0/o -1/0/0/o",
         4},
        {"bleed set by hand beyond the marks",
         true,
         true,
         1,
         {4, 0, 0, 0, 1, 0},
         5,
         false,
         "5/5/0/o -1/0/0/o",
         5},
    };
    for (const MarginCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Grid(1, 1);
        m.automargin = c.automargin;
        m.autobleed = c.autobleed;
        m.*(GetParam().marginStart) = 12;
        m.*(GetParam().marginEnd) = 8;
        Bleed(0, 0, GetParam().start, c.startBleed, c.startBleedAutomatic);
        EXPECT_EQ(Build(c.s, c.marks), c.extent);
        EXPECT_EQ(Describe(list), c.records);
    }
}

TEST_P(GapFitTest, AMarginTakesTheLargestBleedsOfItsOuterLineOnly)
{
    Grid(2, 3);
    // The outer line: automatic 1 and 3, by hand 5.
    Bleed(0, 0, GetParam().start, 1, true);
    Bleed(0, 1, GetParam().start, 3, true);
    Bleed(0, 2, GetParam().start, 5, false);
    // The inner line faces the gap, not the margin.
    Bleed(1, 0, GetParam().start, 9, true);
    Bleed(1, 1, GetParam().end, 2, false);
    Gaps()[0] = Mezery(1, true);
    // Start: 4 > 2 * 1 but not > 2 * 3: solved, fixed max(5, 4), growing by
    // max(1, 3). End: the inner line's 2 by hand against marks of 1.
    EXPECT_EQ(Build(2, {4, 1, 0, 0, 1, 0}), 5 + 2 + 1);
    EXPECT_EQ(Describe(list), "-1/5/3/o 2/2/0/o 1/0/0/g");
}

struct GapCase
{
    const char* what;
    bool autobleed;
    Mezery gap;
    // Bleeds of the two positions facing the gap, and whether each is
    // automatic.
    double before;
    bool beforeAutomatic;
    double after;
    bool afterAutomatic;
    const char* gapRecord;
    // With margins of 1 and 2.
    double extent;
};

TEST_P(GapFitTest, GapsAreLockedOrHoldTwiceTheFacingBleeds)
{
    const GapCase cases[] = {
        {"locked below zero", true, Mezery(-1, true), 3, true, 3, true, "0/0/0/g", 3},
        {"locked", true, Mezery(7, true), 3, true, 3, true, "7/0/0/g", 10},
        {"automatic bleeds", true, Mezery(4), 3, true, 3, true, "-1/0/6/g", 3},
        {"automatic bleed off", false, Mezery(4), 3, true, 3, true, "-1/6/0/g", 9},
        {"one by hand, one automatic", true, Mezery(), 4, false, 2, true, "-1/8/4/g", 11},
        {"inward bleeds", true, Mezery(), -2, true, -1, false, "-1/0/0/g", 3},
    };
    for (const GapCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Grid(2, 1);
        m.automargin = false;
        m.autobleed = c.autobleed;
        m.*(GetParam().marginStart) = 1;
        m.*(GetParam().marginEnd) = 2;
        Gaps()[0] = c.gap;
        Bleed(0, 0, GetParam().end, c.before, c.beforeAutomatic);
        Bleed(1, 0, GetParam().start, c.after, c.afterAutomatic);
        EXPECT_EQ(Build(1, {}), c.extent);
        EXPECT_EQ(Describe(list), std::string("1/0/0/o 2/0/0/o ") + c.gapRecord);
    }
}

TEST_P(GapFitTest, EachGapLooksAcrossTheWholeGridAtTheSidesFacingIt)
{
    Grid(3, 2);
    m.automargin = false;
    // Gap 0 faces the automatic 1 above it in the first column, the
    // automatic 3 below it in the second and the 2 set by hand below it in
    // the first; the 9s face the margins or the locked gap 1.
    Bleed(0, 0, GetParam().end, 1, true);
    Bleed(0, 1, GetParam().start, 9, true);
    Bleed(1, 1, GetParam().start, 3, true);
    Bleed(1, 0, GetParam().start, 2, false);
    Bleed(1, 1, GetParam().end, 9, true);
    Gaps()[1] = Mezery(5, true);
    Bleed(2, 1, GetParam().end, 9, false);
    EXPECT_EQ(Build(1, {}), 4 + 5);
    EXPECT_EQ(Describe(list), "0/0/0/o 0/0/0/o -1/4/6/g 5/0/0/g");
}

TEST_P(GapFitTest, ASingleLineHasOnlyItsMargins)
{
    Grid(1, 3);
    m.automargin = false;
    m.*(GetParam().marginStart) = 12;
    m.*(GetParam().marginEnd) = 8;
    EXPECT_EQ(Build(1, {}), 20);
    EXPECT_EQ(Describe(list), "12/0/0/o 8/0/0/o");
}

TEST_P(GapFitTest, AFreeLayoutAnswersZeroAndLeavesTheListAlone)
{
    Grid(2, 2);
    m.freemode = true;
    m.*(GetParam().marginStart) = 12;
    EXPECT_EQ(Build(1, {10, 10, 2, 2, 3, 3}), 0);
    EXPECT_EQ(Describe(list), "99/99/99/g");
}

INSTANTIATE_TEST_SUITE_P(BothAxes, GapFitTest, ::testing::Values(rowAxis, columnAxis),
                         [](const ::testing::TestParamInfo<AxisUnderTest>& info)
                         { return std::string(info.param.name); });

} // namespace
