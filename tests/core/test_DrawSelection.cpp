#include "DrawTestSupport.h"

#include "DrawPrimitives.h"

#include <vector>

using namespace drawtest;

namespace
{

const wxColour SelectionGrey(51, 51, 51);
const wxColour MainRed(255, 0, 0);
const wxColour OtherRed(185, 93, 93);

class DrawSelection : public testing::Test
{
protected:
    void SetUp() override { UseDisplay(96); }
    void TearDown() override { UseDisplay(96); }
};

} // namespace

TEST(HandleFlags, RotateHandleFlag)
{
    struct Case
    {
        int flag;
        double angle;
        int expected;
    };
    const Case cases[] = {
        {1, -90.0, 4},                         // a quarter turn clockwise moves two places on
        {1, 30.0, 128},                        // a = 330, n = 7
        {1, 0.0, 1},         {1, 22.4, 1},     // rounds to no step
        {1, -22.5, 2},                         // exactly half a step rounds up
        {128, -45.0, 1},                       // the first ring wraps
        {65536, -45.0, 512},                   // the second ring wraps within itself
        {512, -90.0, 2048},  {8, 720.0, 8},    // whole turns
        {1, -450.0, 4},      {256, 90.0, 256}, // not a handle
        {3, 90.0, 3},                          // not a single flag
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flag);
        SCOPED_TRACE(c.angle);
        int flag = c.flag;
        RotateHandleFlag(flag, c.angle);
        EXPECT_EQ(flag, c.expected);
    }
}

TEST(HandleFlags, MirrorSideFlags)
{
    const std::pair<int, int> swaps[] = {{1, 4},      {2, 32},       {8, 128},     {16, 64},
                                         {512, 2048}, {4096, 65536}, {8192, 32768}};
    for (const auto& [a, b] : swaps)
    {
        SCOPED_TRACE(a);
        EXPECT_EQ(MirrorSideFlags(a, true), b);
        EXPECT_EQ(MirrorSideFlags(b, true), a);
        EXPECT_EQ(MirrorSideFlags(a, false), a);
    }
    // The second ring's centres stay.
    EXPECT_EQ(MirrorSideFlags(1024, true), 1024);
    EXPECT_EQ(MirrorSideFlags(16384, true), 16384);
    EXPECT_EQ(MirrorSideFlags(256, true), 256);
}

TEST(HandleFlags, NextHandleWalksTheMask)
{
    // At 96 dpi the handle size is 4, so d = 2. A frame of 20 x 20 at (10, 10).
    const wxRect frame(10, 10, 20, 20);
    const int mask = HandleTopLeft | HandleBottomRight | 256 | 8192 | HandleMiddleLeft;
    struct Step
    {
        int flag;
        wxPoint pixel;
        FPoint point;
    };
    // Left x - 3, centre (w + 2x - 1)/2 - 3 (pixels) or (2x + w)/2 - 3,
    // right x + w - 4 (pixels) or x + w - 3.
    const Step expected[] = {
        {HandleTopLeft, wxPoint(7, 7), FPoint(7, 7)},
        {HandleBottomRight, wxPoint(26, 26), FPoint(27, 27)},
        {HandleMiddleLeft, wxPoint(7, 16), FPoint(7, 17)},
        {8192, wxPoint(26, 26), FPoint(27, 27)},
    };
    int cursor = 0;
    int pointCursor = 0;
    for (const Step& step : expected)
    {
        SCOPED_TRACE(step.flag);
        int flag = 0;
        wxPoint pixel;
        ASSERT_TRUE(NextHandlePixel(flag, pixel, frame, mask, cursor));
        EXPECT_EQ(flag, step.flag);
        EXPECT_EQ(pixel, step.pixel);
        FPoint point;
        ASSERT_TRUE(NextHandlePoint(flag, point, FRect(frame), mask, pointCursor));
        EXPECT_EQ(flag, step.flag);
        EXPECT_DOUBLE_EQ(point.x, step.point.x);
        EXPECT_DOUBLE_EQ(point.y, step.point.y);
    }
    int flag = 0;
    wxPoint pixel;
    EXPECT_FALSE(NextHandlePixel(flag, pixel, frame, mask, cursor));
    EXPECT_FALSE(NextHandlePixel(flag, pixel, frame, 0, cursor = 0));
}

TEST(SelectionStipple, CheckerboardsOfTheTwoSelections)
{
    UseDisplay(96);
    const wxImage main = GetSelectionStipple(true).ConvertToImage();
    ASSERT_EQ(main.GetWidth(), 4);
    EXPECT_EQ(Pixel(main, 0, 0), MainRed);
    EXPECT_EQ(Pixel(main, 1, 1), MainRed);
    EXPECT_EQ(Pixel(main, 2, 0), *wxWHITE);
    EXPECT_EQ(Pixel(main, 2, 2), MainRed);
    const wxImage other = GetSelectionStipple(false).ConvertToImage();
    EXPECT_EQ(Pixel(other, 0, 0), OtherRed);
    EXPECT_EQ(Pixel(other, 3, 0), wxColour(201, 201, 201));

    UseDisplay(96, 2.0);
    EXPECT_EQ(GetSelectionStipple(true).GetWidth(), 8) << "doubled artwork";
    UseDisplay(96);
}

TEST_F(DrawSelection, FrameSurroundsTheMarkWithHandles)
{
    // g = 2 and s = 4: the frame is the mark grown by 4 on every side, drawn
    // with a 4-pixel stipple pen centred on it.
    Canvas canvas(120, 100);
    const FRect mark(30, 30, 40, 20);
    const wxPoint topLeft = DrawSelectionFrame(canvas.dc(), FPoint(30, 30), mark,
                                               HandleTopLeft | HandleBottomRight | 512, false, true,
                                               false, 0.0, nullptr, nullptr, 0.0);
    EXPECT_EQ(topLeft, wxPoint(26, 26));
    const wxImage image = canvas.Image();

    // The stipple colours on the frame line; the mark itself untouched.
    EXPECT_GT(CountNear(image, wxRect(24, 24, 52, 4), MainRed, 10), 20);
    EXPECT_GT(CountNear(image, wxRect(24, 24, 52, 4), *wxWHITE, 10), 20);
    EXPECT_TRUE(IsWhite(Pixel(image, 50, 40)));
    EXPECT_TRUE(IsWhite(Pixel(image, 20, 40)));

    // Handles: 6 x 6 dark squares at (23, 23) and (70, 70) in pixels (frame
    // (26, 26, 48, 28): right x + w - d - 2, bottom y + h - d - 2); none at
    // the other corners. (The second-ring flag adds a rotation circle, an
    // antialiased outline outside the squares, not counted here.)
    EXPECT_EQ(CountNear(image, wxRect(23, 23, 6, 6), SelectionGrey), 36);
    EXPECT_EQ(CountNear(image, wxRect(70, 50, 6, 6), SelectionGrey), 36);
    EXPECT_EQ(CountNear(image, wxRect(70, 23, 6, 6), SelectionGrey), 0);
    EXPECT_EQ(CountNear(image, wxRect(23, 50, 6, 6), SelectionGrey), 0);
}

TEST_F(DrawSelection, OtherSelectionsUseTheDimmerArtwork)
{
    Canvas canvas(120, 100);
    DrawSelectionFrame(canvas.dc(), FPoint(30, 30), FRect(30, 30, 40, 20), 0, false, false, false,
                       0.0, nullptr, nullptr, 0.0);
    const wxImage image = canvas.Image();
    EXPECT_GT(CountNear(image, wxRect(0, 0, 120, 100), OtherRed, 10), 20);
    EXPECT_EQ(CountNear(image, wxRect(0, 0, 120, 100), MainRed, 10), 0);
    EXPECT_EQ(CountNear(image, wxRect(0, 0, 120, 100), SelectionGrey), 0) << "no handles";
}

TEST_F(DrawSelection, MirroredFrameAndOutRectangle)
{
    Canvas canvas(120, 100);
    const FRect in(5, 6, 40, 20);
    FRect out;
    const wxPoint topLeft = DrawSelectionFrame(canvas.dc(), FPoint(70, 30), FRect(70, 30, 40, 20),
                                               0, true, true, false, 0.0, &out, &in, 200.0);
    EXPECT_EQ(topLeft, wxPoint(26, 26)) << "moved left by the width";
    EXPECT_DOUBLE_EQ(out.x, 45.0) << "the right edge of the in rectangle";
    EXPECT_DOUBLE_EQ(out.y, 6.0);
    EXPECT_DOUBLE_EQ(out.width, 40.0);
    EXPECT_GT(CountNear(canvas.Image(), wxRect(24, 24, 52, 4), MainRed, 10), 20);
}

TEST_F(DrawSelection, TurnedFrameReportsItsLeftmostCorner)
{
    // A mark at (100, 100), 40 x 20, turned a quarter counter-clockwise about
    // its corner. The frame (96, 96, 48, 28) turns to x 96..124, y 56..104;
    // its top-right corner (96, 56) and top-left (96, 104) tie for leftmost,
    // and the smaller y wins: corner 2.
    Canvas canvas(200, 200);
    const FRect in(10, 20, 40, 20);
    FRect out;
    const wxPoint corner =
        DrawSelectionFrame(canvas.dc(), FPoint(100, 100), FRect(100, 100, 40, 20), HandleTopLeft,
                           false, true, false, 90.0, &out, &in, 0.0);
    EXPECT_EQ(corner, wxPoint(96, 56));
    // Corner 2 of the in rectangle turned the same way about its own corner.
    EXPECT_NEAR(out.x, 10.0, 1e-9);
    EXPECT_NEAR(out.y, -20.0, 1e-9);
    EXPECT_DOUBLE_EQ(out.width, 40.0);

    const wxImage image = canvas.Image();
    const wxRect drawn = InkBox(image, wxRect(0, 0, 200, 200));
    EXPECT_NEAR(drawn.x, 94 - 3, 2);
    EXPECT_NEAR(drawn.GetRight(), 126, 2);
    EXPECT_NEAR(drawn.y, 54, 2);
    EXPECT_NEAR(drawn.GetBottom(), 106 + 1, 2);
    // The one handle sits on the turned top-left corner at (96, 104).
    EXPECT_TRUE(IsNear(Pixel(image, 96, 104), SelectionGrey, 20));
}
