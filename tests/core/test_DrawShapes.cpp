/*
 * Draws rectangles, circles, ellipses, lines and polygons on small white canvases and judges them
 * by the pixels that come out. A test builds a style, draws through the canvas's dc, takes the
 * image and then probes single points or measures the box around the ink. Exact pixel figures hold
 * only at a known display scale, so the fixture sets 96 dpi before each test. Turned shapes are
 * measured with a pixel of slack, since their edges need not fall on whole pixels.
 */
#include "DrawTestSupport.h"

#include "DrawPrimitives.h"
#include "FRect.h"
#include "LineStyle.h"

using namespace drawtest;

namespace
{

const wxColour Red(255, 0, 0);
const wxColour Black(0, 0, 0);

class DrawShapes : public testing::Test
{
protected:
    // GoogleTest calls this before each test, so a scale left behind by an earlier one cannot
    // shift the expected pixels.
    void SetUp() override { UseDisplay(96); }
};

// The fill colour is set even when filled is false, so a fill drawn by mistake shows up red where
// the tests expect white.
ShapeStyle Outlined(int width, bool filled, bool lineBehind)
{
    ShapeStyle style;
    style.penColour = Black;
    style.penWidth = width;
    style.filled = filled;
    style.fillColour = Red;
    style.lineBehind = lineBehind;
    return style;
}

} // namespace

TEST_F(DrawShapes, LineBehindLetsTheFillCoverTheInnerHalfOfTheLine)
{
    // A 6-pixel outline centred on the rectangle's edge: 3 pixels outside,
    // 3 inside. With the line behind, the inner half shows the fill.
    const wxRect rect(20, 20, 40, 30);
    struct Case
    {
        bool lineBehind;
        wxColour justInside;
    };
    for (const Case& c : {Case{false, Black}, Case{true, Red}})
    {
        SCOPED_TRACE(c.lineBehind);
        Canvas canvas(80, 80);
        // The two flags are mirrored and rotated. Here, without rotation, the pixel rectangle
        // gives the geometry; the rotated tests leave it empty and pass a real-valued rectangle
        // with the angle instead.
        DrawStyledRect(canvas.dc(), Outlined(6, true, c.lineBehind), rect, false, false, 0.0,
                       FRect());
        const wxImage image = canvas.Image();
        // The top edge is at y 20, so the line covers rows 17 to 22: row 18 is in the outer half
        // and row 21 in the inner half.
        EXPECT_TRUE(IsNear(Pixel(image, 40, 18), Black)) << "outer half of the top edge";
        EXPECT_TRUE(IsNear(Pixel(image, 40, 21), c.justInside)) << "inner half of the top edge";
        EXPECT_TRUE(IsNear(Pixel(image, 40, 35), Red)) << "middle";
        EXPECT_TRUE(IsWhite(Pixel(image, 40, 10)));
    }
}

TEST_F(DrawShapes, WidthZeroWithFillAndLineBehindDrawsOnlyTheFill)
{
    Canvas canvas(80, 80);
    DrawStyledRect(canvas.dc(), Outlined(0, true, true), wxRect(20, 20, 40, 30), false, false, 0.0,
                   FRect());
    const wxImage image = canvas.Image();
    EXPECT_EQ(CountNear(image, wxRect(0, 0, 80, 80), Black, 60), 0);
    // The exact box also catches a faint outline outside the fill, which the count of dark pixels
    // would miss.
    EXPECT_EQ(InkBox(image, wxRect(0, 0, 80, 80)), wxRect(20, 20, 40, 30));
}

TEST_F(DrawShapes, OutlineOnlyLeavesTheInsideAlone)
{
    Canvas canvas(80, 80);
    DrawStyledRect(canvas.dc(), Outlined(2, false, false), wxRect(20, 20, 40, 30), false, false,
                   0.0, FRect());
    const wxImage image = canvas.Image();
    EXPECT_TRUE(IsWhite(Pixel(image, 40, 35)));
    // A 2-pixel line centred on x 20 covers columns 19 and 20, so column 20 must be dark.
    EXPECT_TRUE(IsNear(Pixel(image, 20, 35), Black, 60));
}

TEST_F(DrawShapes, MirroredRectangleEndsAtItsX)
{
    Canvas canvas(120, 60);
    DrawStyledRect(canvas.dc(), Outlined(0, true, false), wxRect(80, 10, 40, 20), true, false, 0.0,
                   FRect());
    // The given x is the right edge here: 80 - 40 = 40.
    EXPECT_EQ(InkBox(canvas.Image(), wxRect(0, 0, 120, 60)), wxRect(40, 10, 40, 20));
}

TEST_F(DrawShapes, RotatedRectangleTurnsAboutItsCorner)
{
    // Not mirrored, a positive angle turns counter-clockwise on the screen:
    // the rectangle right of (50, 50) ends up above it.
    const FRect real(50, 50, 40, 10);
    Canvas canvas(120, 120);
    DrawStyledRect(canvas.dc(), Outlined(0, true, false), wxRect(), false, true, 90.0, real);
    const wxRect box = InkBox(canvas.Image(), wxRect(0, 0, 120, 120));
    // The 40 pixels of width now run upwards from y 50 to y 10 and the height of 10 runs to the
    // right, so width and height change places.
    EXPECT_NEAR(box.x, 50, 1);
    EXPECT_NEAR(box.y, 10, 1);
    EXPECT_NEAR(box.width, 10, 1);
    EXPECT_NEAR(box.height, 40, 1);

    // Mirrored, the rectangle hangs left of its origin and turns the other
    // way: to the left of (50, 50), then a quarter turn clockwise, above it.
    Canvas mirrored(120, 120);
    DrawStyledRect(mirrored.dc(), Outlined(0, true, false), wxRect(), true, true, 90.0, real);
    const wxRect turned = InkBox(mirrored.Image(), wxRect(0, 0, 120, 120));
    // The height of 10 now extends to the left of x 50, which gives 40 to 50; the vertical extent
    // is the same as above.
    EXPECT_NEAR(turned.x, 40, 1);
    EXPECT_NEAR(turned.y, 10, 1);
    EXPECT_NEAR(turned.width, 10, 1);
    EXPECT_NEAR(turned.height, 40, 1);
}

TEST_F(DrawShapes, CircleFillsTheSquareAboutItsCentre)
{
    Canvas canvas(80, 80);
    DrawStyledCircle(canvas.dc(), Outlined(0, true, false), wxPoint(40, 40), 15);
    const wxImage image = canvas.Image();
    const wxRect box = InkBox(image, wxRect(0, 0, 80, 80));
    EXPECT_NEAR(box.x, 25, 1);
    // The circle spans 40 - 15 = 25 to 40 + 15 = 55, and GetRight is the last column inside, 54.
    EXPECT_NEAR(box.GetRight(), 54, 1);
    EXPECT_TRUE(IsNear(Pixel(image, 40, 40), Red));
    // (27, 27) is about 18 pixels from the centre, beyond the radius of 15, so a filled square
    // would fail here.
    EXPECT_TRUE(IsWhite(Pixel(image, 27, 27))) << "a corner of the square lies outside the circle";
}

TEST_F(DrawShapes, RotatedEllipseAndLineFollowTheMark)
{
    // A mark at (50, 50) 40 wide, turned a quarter counter-clockwise: an
    // ellipse filling it and a line along its top edge both end up above
    // the origin.
    const FRect mark(50, 50, 40, 10);
    Canvas canvas(120, 120);
    DrawRotatedEllipse(canvas.dc(), Outlined(0, true, false), mark, FPoint(50, 50), 40, 10, false,
                       90.0);
    const wxRect ellipse = InkBox(canvas.Image(), wxRect(0, 0, 120, 120));
    EXPECT_NEAR(ellipse.x, 50, 1);
    EXPECT_NEAR(ellipse.y, 10, 1);
    EXPECT_NEAR(ellipse.height, 40, 1);

    Canvas lineCanvas(120, 120);
    DrawRotatedLine(lineCanvas.dc(), Outlined(2, false, false), FPoint(50, 50), 40, 90.0, false);
    const wxRect line = InkBox(lineCanvas.Image(), wxRect(0, 0, 120, 120));
    EXPECT_NEAR(line.y, 10, 1);
    EXPECT_NEAR(line.GetBottom(), 49, 1);
    // The pen is 2 pixels wide; the third column allows for a line that straddles pixel
    // boundaries.
    EXPECT_LE(line.width, 3);
}

TEST_F(DrawShapes, StyledLinesRunFromTheStartForTheLength)
{
    Canvas canvas(80, 80);
    DrawStyledVLine(canvas.dc(), Outlined(1, false, false), wxPoint(10, 5), 30);
    DrawStyledHLine(canvas.dc(), Outlined(1, false, false), wxPoint(30, 60), 40);
    // Both lines share one image, so each is measured in a region that the other does not reach.
    const wxImage image = canvas.Image();
    // The far end may show the half pixel that the toolkit's centring of thin
    // lines leaves there.
    const wxRect vertical = InkBox(image, wxRect(0, 0, 20, 80));
    EXPECT_EQ(vertical.GetTopLeft(), wxPoint(10, 5));
    EXPECT_EQ(vertical.width, 1);
    EXPECT_NEAR(vertical.height, 30, 1);
    const wxRect horizontal = InkBox(image, wxRect(20, 50, 60, 30));
    EXPECT_EQ(horizontal.GetTopLeft(), wxPoint(30, 60));
    EXPECT_EQ(horizontal.height, 1);
    EXPECT_NEAR(horizontal.width, 40, 1);
}

TEST_F(DrawShapes, PolylineIsOpenAndPolygonHasNoOutline)
{
    Canvas canvas(80, 80);
    const wxPoint corner[] = {wxPoint(10, 10), wxPoint(60, 10), wxPoint(60, 60)};
    DrawStyledPolyline(canvas.dc(), Black, 1, 3, corner);
    const wxImage open = canvas.Image();
    // The closing edge would run diagonally from (60, 60) back to (10, 10) and pass through this
    // point.
    EXPECT_TRUE(IsWhite(Pixel(open, 35, 35))) << "the closing edge is not drawn";
    EXPECT_TRUE(IsWhite(Pixel(open, 50, 20))) << "nothing is filled";

    Canvas filled(80, 80);
    FillPolygon(filled.dc(), Red, 3, corner);
    const wxImage polygon = filled.Image();
    // The same point stayed white under the polyline, so the two checks together tell a filled
    // shape from an open one.
    EXPECT_TRUE(IsNear(Pixel(polygon, 50, 20), Red));
    EXPECT_EQ(CountNear(polygon, wxRect(0, 0, 80, 80), Black, 60), 0);
}
