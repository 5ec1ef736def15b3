/*
 * Checks how a line style code turns into a wxPen and how the styled pen then looks on the screen.
 * The first tests set a style on a ready pen, or build one from a ShapeStyle, and read back its
 * style, cap and dashes. The last test draws onto a canvas and measures the dark pixels instead,
 * because the scaling of dash lengths by pen width does not show in the pen's own values.
 */
#include "DrawTestSupport.h"

#include "DrawPrimitives.h"
#include "LineStyle.h"

#include <vector>

using namespace drawtest;

namespace
{

std::vector<int> DashesOf(const wxPen& pen)
{
    // GetDashes hands out a pointer to the array the pen refers to, so the values are copied into
    // a vector that can be compared with ==.
    wxDash* dashes = nullptr;
    const int count = pen.GetDashes(&dashes);
    std::vector<int> out;
    for (int i = 0; i < count && dashes != nullptr; ++i)
        out.push_back(dashes[i]);
    return out;
}

// Runs of dark pixels along row y between x0 and x1, as (start, length).
std::vector<std::pair<int, int>> DarkRuns(const wxImage& image, int y, int x0, int x1)
{
    std::vector<std::pair<int, int>> runs;
    // A start of -1 means no run is open. Dark pixels at 10 to 21 open a run at 10, and the light
    // pixel at 22 closes it as (10, 12).
    int start = -1;
    for (int x = x0; x <= x1; ++x)
    {
        const bool dark = Pixel(image, x, y).Red() < 128;
        if (dark && start < 0)
            start = x;
        if (!dark && start >= 0)
        {
            runs.emplace_back(start, x - start);
            start = -1;
        }
    }
    // A run that reaches x1 meets no light pixel to close it. Since x1 itself is included, its
    // length is x1 + 1 - start.
    if (start >= 0)
        runs.emplace_back(start, x1 + 1 - start);
    return runs;
}

} // namespace

TEST(LineStyle, EachCodeMakesItsPen)
{
    struct Case
    {
        int code;
        wxPenStyle style;
        std::vector<int> dashes;
        wxPenCap cap;
    };
    const Case cases[] = {
        {1, wxPENSTYLE_SOLID, {}, wxCAP_BUTT},
        {2, wxPENSTYLE_USER_DASH, {3, 2}, wxCAP_BUTT},
        {3, wxPENSTYLE_USER_DASH, {6, 6}, wxCAP_BUTT},
        {4, wxPENSTYLE_USER_DASH, {3, 4}, wxCAP_BUTT},
        {5, wxPENSTYLE_USER_DASH, {0, 2}, wxCAP_ROUND},
        {6, wxPENSTYLE_USER_DASH, {0, 4}, wxCAP_ROUND},
        {7, wxPENSTYLE_USER_DASH, {3, 2, 1, 2}, wxCAP_BUTT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Start from a pen unlike every result.
        wxPen pen(*wxRED, 3, wxPENSTYLE_DOT);
        pen.SetCap(wxCAP_PROJECTING);
        SetLineStyle(pen, c.code);
        EXPECT_EQ(pen.GetStyle(), c.style);
        EXPECT_EQ(pen.GetCap(), c.cap);
        if (c.style == wxPENSTYLE_USER_DASH)
        {
            EXPECT_EQ(DashesOf(pen), c.dashes);
        }
        EXPECT_EQ(pen.GetWidth(), 3);
        EXPECT_EQ(pen.GetColour(), *wxRED);
    }
}

TEST(LineStyle, UnknownCodeKeepsStyleButSetsButtCaps)
{
    // The codes lie on both sides of the known range 1 to 7.
    for (int code : {0, 8, 9, -1})
    {
        SCOPED_TRACE(code);
        wxPen pen(*wxBLUE, 2, wxPENSTYLE_LONG_DASH);
        pen.SetCap(wxCAP_ROUND);
        SetLineStyle(pen, code);
        EXPECT_EQ(pen.GetStyle(), wxPENSTYLE_LONG_DASH);
        EXPECT_EQ(pen.GetCap(), wxCAP_BUTT);
    }
}

TEST(LineStyle, DashesOutliveThePenThatSetThem)
{
    // The toolkit keeps the pointer it is given: a pen copied out of a
    // scope must still see the style's lengths.
    wxPen kept;
    {
        wxPen pen(*wxBLACK, 1, wxPENSTYLE_SOLID);
        SetLineStyle(pen, LineStyleDashDot);
        // Assigning a wxPen shares its reference-counted data, so kept refers to the same dash
        // array after pen is destroyed.
        kept = pen;
    }
    EXPECT_EQ(DashesOf(kept), (std::vector<int>{3, 2, 1, 2}));
}

TEST(LineStyle, ShapePenWidthZeroDrawsNoOutline)
{
    ShapeStyle style;
    // Width 0 has to win over the dotted style set next to it.
    style.penWidth = 0;
    style.lineStyle = LineStyleDots;
    EXPECT_EQ(MakeShapePen(style).GetStyle(), wxPENSTYLE_TRANSPARENT);
    style.penWidth = 2;
    const wxPen pen = MakeShapePen(style);
    EXPECT_EQ(pen.GetStyle(), wxPENSTYLE_USER_DASH);
    EXPECT_EQ(pen.GetWidth(), 2);
}

TEST(LineStyle, DashLengthsCountInPenWidthsOnScreen)
{
    UseDisplay(96);
    Canvas canvas(200, 20);
    ShapeStyle style;
    style.penWidth = 2;
    style.lineStyle = LineStyleLongDash;
    DrawStyledHLine(canvas.dc(), style, wxPoint(10, 10), 150);
    ShapeStyle solid;
    solid.penWidth = 2;
    DrawStyledHLine(canvas.dc(), solid, wxPoint(10, 16), 150);
    const wxImage image = canvas.Image();

    // Dashes of 6 and gaps of 6 pen widths: runs of 12 pixels, 24 apart.
    const auto runs = DarkRuns(image, 10, 0, 199);
    ASSERT_GE(runs.size(), 5u);
    EXPECT_EQ(runs[0].first, 10);
    // The last run is left out because the end of the line may cut it: with starts 24 apart from x
    // = 10, a dash begins at 154 and has only 6 pixels before the line ends at 159.
    for (std::size_t i = 0; i + 1 < runs.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(runs[i].second, 12, 1);
        EXPECT_EQ(runs[i + 1].first - runs[i].first, 24);
    }
    // The solid line is one run over its whole length, with butt ends.
    const auto solidRuns = DarkRuns(image, 16, 0, 199);
    ASSERT_EQ(solidRuns.size(), 1u);
    EXPECT_EQ(solidRuns[0], std::make_pair(10, 150));
}
