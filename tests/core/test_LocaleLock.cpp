#include "LocaleLock.h"

#include "WxStringPrint.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

TEST(LocaleLock, FormatsOneFloatingConversion)
{
    struct Case
    {
        const char* format;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"%.3f", 1.5, "1.500"},
        {"%f", 2.25, "2.250000"},
        {"%#f", 5, "5.000000"},
        {"%.10f", 100, "100.0000000000"},
        {"%8.2f", 3.14159, "    3.14"},
        {"%-6.1f|", 2, "2.0   |"},
        {"%+.1e", 1500, "+1.5e+03"},
        {"%lf", 0.5, "0.500000"},
        {"w=%.2f mm", 1.5, "w=1.50 mm"},
        {"100%% %.1f", 1.5, "100% 1.5"},
        // Formats that are not one floating conversion are never handed to
        // the C runtime with a double; the value is written plainly instead.
        {"%s", 1.5, "1.500000"},
        {"%d", 1.5, "1.500000"},
        {"%n", 1.5, "1.500000"},
        {"%f%f", 1.5, "1.500000"},
        {"%*f", 1.5, "1.500000"},
        {"%Lf", 1.5, "1.500000"},
        {"no conversion", 1.5, "1.500000"},
        {"%", 1.5, "1.500000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.expected, FormatDoubleLocked(c.format, c.value));
    }
}

TEST(LocaleLock, ParsesOnlyWholeFiniteNumbers)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5}, {"-2e3", true, -2000}, {"1.5x", false, 0},
        {"", false, 0},     {"x", false, 0},       {"1e400", false, 0},
        {"nan", false, 0},  {"-inf", false, 0},    {"1.5 ", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        double value = 0;
        EXPECT_EQ(c.ok, ParseDoubleLocked(c.text, &value));
        EXPECT_DOUBLE_EQ(c.value, value);
    }
    EXPECT_FALSE(ParseDoubleLocked("1.5", nullptr));
}

TEST(LocaleLock, ConversionsRunWhileTheLockIsHeld)
{
    // Code that holds the lock (a temporary locale switch) may still format
    // and parse numbers on the same thread.
    LocaleLock outer;
    LocaleLock nested;
    EXPECT_EQ("2.5", FormatDoubleLocked("%.1f", 2.5));
    double value = 0;
    EXPECT_TRUE(ParseDoubleLocked("2.5", &value));
    EXPECT_EQ(2.5, value);
}

} // namespace
