#include "VersionText.h"

#include <gtest/gtest.h>

namespace
{
TEST(VersionText, IsFourNumbersJoinedByPoints)
{
    const wxString version = GetVersionText();
    EXPECT_EQ(version, GetVersionString());
    EXPECT_EQ(version, "2.0.3.3330");
    // The thresholds that callers convert older settings against lie below it.
    for (const char* threshold : {"2.0.0.0", "2.0.0.9473"})
        EXPECT_FALSE(IsVersionOlder(version, threshold)) << threshold;
}

TEST(VersionText, ComparesDottedVersionsPartByPart)
{
    struct Case
    {
        const char* stored;
        const char* threshold;
        bool older;
    };
    const Case cases[] = {
        {"2.0.0.9472", "2.0.0.9473", true},
        {"2.0.0.9473", "2.0.0.9473", false},
        {"2.0.0.9474", "2.0.0.9473", false},
        {"2.1", "2.0.0.9473", false}, // decided at the second part
        {"1.9.9.9999", "2.0.0.0", true},
        {"10.0.0.0", "9.0.0.0", false}, // numbers, not texts
        {"2.0.0.10", "2.0.0.9", false},
        {"", "2.0.0.0", true},           // nothing stored: older than anything
        {"2.x.0.0", "2.0.0.0", true},    // a part that is no number counts lower
        {"2.0a.0.0", "2.0.0.0", true},   // so does one with a tail
        {"2..0.0", "2.0.0.0", true},     // and an empty one
        {"2.0", "2.0.0.0", true},        // missing parts are empty
        {"2.0.0.0", "2.0", false},       // a threshold's missing part counts as 0
        {"2.0.0.0.5", "2.0.0.0", false}, // a fifth part is never looked at
        {"2.0.0.0", "2.0.0.0.5", false},
        {" 2.0.0.1", "2.0.0.1", false}, // leading white space is allowed
        {"+2.0.0.1", "2.0.0.1", false}, // and a sign
        {"-1.0.0.0", "0.0.0.0", true},
        {"99999999999999999999.0.0.0", "2.0.0.0", true}, // out of range: no number
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsVersionOlder(c.stored, c.threshold), c.older)
            << "\"" << c.stored << "\" against \"" << c.threshold << "\"";
}

TEST(VersionText, ComparesOnePart)
{
    struct Case
    {
        const char* a;
        const char* b;
        int result;
    };
    const Case cases[] = {
        {"5", "5", 0},    {"4", "5", -1},  {"6", "5", 1},
        {"", "0", -1},    {"5x", "5", -1}, {"5", "5x", 0}, // b's tail is ignored
        {"abc", "0", -1}, {"0", "abc", 0},                 // b without a number counts as 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersionPart(c.a, c.b), c.result) << c.a << " vs " << c.b;
}
} // namespace
