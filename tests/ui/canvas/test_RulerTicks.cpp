#include "RulerTicks.h"

#include <gtest/gtest.h>

#include <string>

// Each case was worked by hand: a tick is written as its pixel, "*" when it
// is long, ":label" when labelled, with "b" before a tick of the mirrored
// back; ticks in the order the runs make them.
namespace
{
std::string Describe(const RulerScale& scale)
{
    std::string out;
    for (const RulerTick& tick : scale.ticks)
    {
        if (!out.empty())
            out += ' ';
        if (tick.back)
            out += 'b';
        out += std::to_string(tick.pixel);
        if (!tick.label.empty())
            out += ':' + tick.label.ToStdString();
        else if (tick.longTick)
            out += '*';
    }
    return out;
}

struct TickCase
{
    const char* name;
    RulerScaleInput input;
    double step;
    int decimals;
    const char* ticks;
};

RulerScaleInput Front(double origin, double scale, int length, int mantissa, int exponent)
{
    RulerScaleInput input;
    input.origin = origin;
    input.scale = scale;
    input.length = length;
    input.mantissa = mantissa;
    input.exponent = exponent;
    return input;
}

RulerScaleInput TwoSided(double origin, double scale, int length, int mantissa, int exponent,
                         int boundary, double axis)
{
    RulerScaleInput input = Front(origin, scale, length, mantissa, exponent);
    input.bothSides = true;
    input.boundary = boundary;
    input.axis = axis;
    input.labelMargin = 10;
    return input;
}

const TickCase Cases[] = {
    // 0.1 a step at 10 pixels: whole numbers every tenth tick, no decimals,
    // every fifth tick long.
    {"tenths", Front(0, 100, 250, 1, -1), 0.1, 0,
     "0:0 10 20 30 40 50* 60 70 80 90 100:1 110 120 130 140 150* 160 170 180 190 200:2 210 "
     "220 230 240"},
    // 0.02 a step: labels 0.2 apart with one decimal; the run to the left
    // stops before pixel 0.
    {"two hundredths", Front(0.1, 500, 200, 2, -2), 0.02, 1,
     "50:0.0 60 70 80 90 100* 110 120 130 140 150:0.2 160 170 180 190 40 30 20 10"},
    // Mantissa 5: every second tick long. The origin lies left of the ruler
    // and is still counted as the first label.
    {"fives, origin off the ruler", Front(-3, 2, 100, 5, 0), 5, 0,
     "-6:0 4 14* 24 34* 44 54* 64 74* 84 94:50"},
    // Millimetres at 96 dpi, 2 mm a step: the pixels are rounded one by one,
    // not accumulated.
    {"millimetres", Front(0, 96 / 25.4, 80, 2, 0), 2, 0,
     "0:0 8 15 23 30 38* 45 53 60 68 76:20"},
    // The run towards the negative values counts from one step off the
    // origin and labels its tenth tick.
    {"negative run", Front(12, 10, 150, 1, 0), 1, 0,
     "120:0 130 140 110 100 90 80 70* 60 50 40 30 20:-10 10"},
    // A step that is not positive falls back to one unit.
    {"no step", Front(0, 10, 25, 0, 0), 1, 0, "0:0 10 20"},
    // Two sides with the boundary at 110: the front stops at 106 and labels
    // below 100 (tick 102 is a labelled tick left blank); the back repeats
    // the front mirrored about 110 with the same cut, then its own negative
    // values up to the ruler's end.
    {"two sides", TwoSided(0.02, 100, 300, 1, -1, 110, 110.0), 0.1, 0,
     "b218:0 b208 b198 b188 b178 b168* b158 b148 b138 b128 b118* b228 b238 b248 b258 b268* b278 "
     "b288 b298 2:0 12 22 32 42 52* 62 72 82 92 102*"},
};

TEST(RulerTicksTest, TicksAndLabelsOfHandWorkedScales)
{
    for (const TickCase& c : Cases)
    {
        SCOPED_TRACE(c.name);
        const RulerScale scale = ComputeRulerScale(c.input);
        EXPECT_DOUBLE_EQ(c.step, scale.step);
        EXPECT_EQ(c.decimals, scale.decimals);
        EXPECT_EQ(c.ticks, Describe(scale));
    }
}

// Below one pixel a step would put a tick on every pixel or never finish;
// such a view (or an empty ruler) gets no ticks at all.
TEST(RulerTicksTest, NoTicksForAStepBelowOnePixelOrAnEmptyRuler)
{
    EXPECT_TRUE(ComputeRulerScale(Front(0, 0.5, 500, 1, 0)).ticks.empty());
    EXPECT_TRUE(ComputeRulerScale(Front(0, 0, 500, 1, 0)).ticks.empty());
    EXPECT_TRUE(ComputeRulerScale(Front(0, 10, 0, 1, 0)).ticks.empty());
}

// The front never draws within 4 pixels of the side boundary, and every
// back tick of a non-negative value is the mirror image of a front tick.
TEST(RulerTicksTest, BackMirrorsTheFrontAboutTheAxis)
{
    const RulerScaleInput input = TwoSided(0.37, 37.5, 640, 2, -1, 301, 301.25);
    const RulerScale scale = ComputeRulerScale(input);
    std::vector<int> front;
    std::vector<int> backMirrored;
    for (const RulerTick& tick : scale.ticks)
    {
        if (!tick.back)
        {
            EXPECT_LE(tick.pixel, 297);
            if (tick.pixel >= 14) // the non-negative values: origin at 0.37 x 37.5
                front.push_back(tick.pixel);
        }
    }
    // The first back run holds exactly the mirrored non-negative values.
    for (const RulerTick& tick : scale.ticks)
    {
        if (!tick.back || backMirrored.size() == front.size())
            break;
        backMirrored.push_back(tick.pixel);
    }
    ASSERT_EQ(front.size(), backMirrored.size());
    ASSERT_FALSE(front.empty());
    for (std::size_t i = 0; i < front.size(); ++i)
        EXPECT_NEAR(2 * 301.25 - front[i], backMirrored[i], 1.0) << i;
}
} // namespace
