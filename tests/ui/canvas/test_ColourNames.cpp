#include "ColourNames.h"

#include "CanvasTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

// Colours in words: the database's names, the greys, the nearest named
// colour with its light or dark prefix, and the fixed rules without a list.
namespace
{
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("colournames", false));

TEST(ColourToLab, GivesTheKnownValuesOfReferenceColours)
{
    struct Case
    {
        wxColour colour;
        double L, a, b;
    };
    // White is the D65 white point (a and b within rounding of the matrix);
    // middle grey as published for D65; red worked by hand with the
    // four-digit matrix (X 0.43389, Y 0.2126, Z 0.017725).
    const Case cases[] = {
        {wxColour(255, 255, 255), 100.0, 0.0, 0.0},
        {wxColour(0, 0, 0), 0.0, 0.0, 0.0},
        {wxColour(255, 0, 0), 53.24, 80.11, 67.22},
        {wxColour(128, 128, 128), 53.59, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colour.GetAsString(wxC2S_CSS_SYNTAX).ToStdString());
        double L = -1, a = -1, b = -1;
        ColourToLab(c.colour, L, a, b);
        EXPECT_NEAR(L, c.L, 0.03);
        EXPECT_NEAR(a, c.a, 0.03);
        EXPECT_NEAR(b, c.b, 0.03);
    }
}

TEST(ColourNames, DatabaseNamesAndGreysComeFirst)
{
    const std::vector<ColorCont> none;
    struct Case
    {
        wxColour colour;
        const char* name;
    };
    const Case cases[] = {
        {wxColour(255, 0, 0), "red"},
        {wxColour(0, 0, 0), "black"},
        // Not in the database; greys by the sum of their components.
        {wxColour(130, 128, 126), "grey"},        // 384
        {wxColour(200, 205, 210), "light grey"},  // 615
        {wxColour(236, 238, 240), "very light grey"}, // 714
        {wxColour(70, 72, 75), "dark grey"},      // 217
        {wxColour(20, 21, 25), "very dark grey"}, // 66
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetColourName(c.colour, none), c.name);
        EXPECT_EQ(GetColourName(c.colour, GetNamedColours()), c.name);
    }
    // A see-through copy is named as the opaque colour.
    EXPECT_EQ(GetColourName(wxColour(255, 0, 0, 100), none), "red");
}

TEST(ColourNames, FixedRulesWithoutNamedColours)
{
    const std::vector<ColorCont> none;
    struct Case
    {
        wxColour colour;
        const char* name;
    };
    // Lumas: cyan 178, blue 29, magenta 105.
    const Case cases[] = {
        {wxColour(100, 255, 255), "light cyan"},      // luma 208
        {wxColour(0, 201, 203), "dark cyan"},         // luma 141
        {wxColour(250, 90, 250), "light magenta"},    // luma 156
        {wxColour(10, 10, 170), "dark blue"},         // luma 28
        {wxColour(120, 60, 200), "rgb(120, 60, 200)"}, // no rule holds
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetColourName(c.colour, none), c.name);
    }
}

ColorCont Named(const char* name, double L, double a, double b)
{
    ColorCont record;
    record.name = name;
    record.L = L;
    record.a = a;
    record.b = b;
    return record;
}

TEST(ColourNames, NearestNamedColourAndItsPrefix)
{
    const wxColour colour(200, 60, 40); // not in the database, not a grey
    double L = 0, a = 0, b = 0;
    ColourToLab(colour, L, a, b);

    struct Case
    {
        const char* what;
        std::vector<ColorCont> list;
        const char* name;
    };
    const Case cases[] = {
        {"close enough: the name alone", {Named("far", L, a + 40, b), Named("near", L + 4.99, a, b)}, "near"},
        {"darker than the named colour", {Named("near", L + 5.01, a, b)}, "dark near"},
        {"lighter than the named colour", {Named("near", L - 5.01, a, b)}, "light near"},
        {"a light name gets no second light", {Named("light near", L - 8, a, b)}, "light near"},
        {"a dark name gets no second dark", {Named("dark near", L + 8, a, b)}, "dark near"},
        {"the first of equal candidates", {Named("first", L + 3, a, b), Named("second", L + 3, a, b)}, "first"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetColourName(colour, c.list), c.name);
    }

    // A change of hue counts twice: at chroma C, turning the hue by an angle
    // whose chord is 10 costs sqrt(10^2 + 10^2) = 14.1, while a change of
    // chroma alone by 12 costs 12, though it lies farther in L*a*b*.
    const double chroma = std::hypot(a, b);
    const double angle = 2 * std::asin(10 / (2 * chroma));
    const double turned = std::atan2(b, a) + angle;
    const std::vector<ColorCont> list = {
        Named("hue", L, chroma * std::cos(turned), chroma * std::sin(turned)),
        Named("chroma", L, a * (chroma + 12) / chroma, b * (chroma + 12) / chroma),
    };
    EXPECT_EQ(GetColourName(colour, list), "dark chroma");
}

TEST(ColourNames, TheNamedListHoldsEveryNameTheDatabaseKnows)
{
    const std::vector<ColorCont>& list = GetNamedColours();
    // All 43 names of the list are standard names of the toolkit's database,
    // duplicates included.
    ASSERT_EQ(list.size(), 43u);
    EXPECT_EQ(list.front().name, "orange");
    EXPECT_EQ(list.back().name, "medium slate blue");
    EXPECT_EQ(list[8].colour, wxColour(255, 0, 0));
    EXPECT_EQ(list[8].name, "red");
    EXPECT_NEAR(list[8].L, 53.24, 0.02);
}

} // namespace
