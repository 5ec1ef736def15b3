/*
 * Renders small generated image files into wxImage targets and compares single pixels with the
 * colours the files were written with. A test loads a file, lays a window over it in points and
 * passes a scale in pixels per point, where 1 / Pts(1) maps one file pixel to one target pixel. In
 * the shared pattern file the colour depends on the position, so a shifted or flipped result
 * shows. The last test leaves rendering aside and resizes the loaded bitmap itself.
 */
#include "Image.h"
#include "ImageTestFiles.h"

#include "LengthUnit.h"

#include <gtest/gtest.h>

namespace
{

// Pixels per metre, about 300 per inch. The files are written with it and Pts divides by it, so
// both sides agree on the size of a pixel.
constexpr unsigned Dpm = 11811;

// A length of whole pixels of the test images in points.
double Pts(double pixels)
{
    // Pixels to millimetres, then to points: 100 pixels are about 8.47 mm, or 24 points.
    return pixels * 1000.0 / Dpm / PointInMillimetres;
}

// The window over the pixels [left, right) x [top, bottom), rows counted
// from the top of an image of that height.
FRect Window(int imageHeight, int left, int top, int right, int bottom)
{
    FRect w;
    w.x = Pts(left);
    // y is the top edge measured upwards from the bottom of the image: with a height of 50, top 5
    // gives Pts(45). A negative top lies above the image.
    w.y = Pts(imageHeight - top);
    w.width = Pts(right - left);
    w.height = Pts(bottom - top);
    return w;
}

// Within 100 x 50 pixels each position has its own red and green. The largest values, at (99, 49),
// are 198, 245, 7 and 248, so nothing wraps in uint8_t.
Rgba Pattern(int x, int y)
{
    return Rgba{uint8_t(2 * x), uint8_t(5 * y), 7, uint8_t(100 + x + y)};
}

wxImage Filled(int width, int height, unsigned char grey)
{
    wxImage target(width, height);
    target.SetRGB(wxRect(0, 0, width, height), grey, grey, grey);
    return target;
}

// Alpha is not compared here; AlphaIsKept asks the target for it directly.
void ExpectPixel(const wxImage& target, int x, int y, const Rgba& c)
{
    EXPECT_EQ(c.r, target.GetRed(x, y)) << x << "," << y;
    EXPECT_EQ(c.g, target.GetGreen(x, y)) << x << "," << y;
    EXPECT_EQ(c.b, target.GetBlue(x, y)) << x << "," << y;
}

} // namespace

class ImageRenderTest : public ImageFilesTest
{
protected:
    void SetUp() override
    {
        ImageFilesTest::SetUp();
        m_png = WriteRgb("pattern.png", FIF_PNG, 100, 50, Dpm, Dpm, Pattern);
    }

    wxString m_png;
};

TEST_F(ImageRenderTest, TheWholeImageAtItsOwnSize)
{
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(m_png, true, true, false));
    wxImage target = Filled(100, 50, 0);
    ASSERT_TRUE(image.RenderToBitmap(target, Window(50, 0, 0, 100, 50), 1 / Pts(1), 1 / Pts(1)));
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 100; x += 9)
            ExpectPixel(target, x, y, Pattern(x, y));
    ExpectPixel(target, 99, 49, Pattern(99, 49));
    EXPECT_FALSE(target.HasAlpha());
}

TEST_F(ImageRenderTest, APartIsCutOut)
{
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(m_png, true, true, false));
    wxImage target = Filled(30, 20, 0);
    // Target pixel (0, 0) is file pixel (10, 5), and the 30 x 20 pixels of the window fill the
    // target exactly.
    ASSERT_TRUE(image.RenderToBitmap(target, Window(50, 10, 5, 40, 25), 1 / Pts(1), 1 / Pts(1)));
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 30; x += 4)
            ExpectPixel(target, x, y, Pattern(x + 10, y + 5));
}

TEST_F(ImageRenderTest, AWindowLargerThanTheImageIsPaddedWithWhite)
{
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(m_png, true, true, false));
    wxImage target = Filled(200, 60, 0);
    // The window starts 50 pixels left of the image and 10 above it, so file pixel (0, 0) lands at
    // (50, 10) and (99, 49) at (149, 59). Columns 49 and 150 are the first ones outside.
    ASSERT_TRUE(image.RenderToBitmap(target, Window(50, -50, -10, 150, 50), 1 / Pts(1), 1 / Pts(1)));
    const Rgba white{255, 255, 255, 255};
    ExpectPixel(target, 0, 0, white);
    ExpectPixel(target, 49, 30, white);
    ExpectPixel(target, 150, 30, white);
    ExpectPixel(target, 199, 59, white);
    ExpectPixel(target, 80, 5, white);
    ExpectPixel(target, 50, 10, Pattern(0, 0));
    ExpectPixel(target, 149, 59, Pattern(99, 49));
    ExpectPixel(target, 100, 30, Pattern(50, 20));
}

TEST_F(ImageRenderTest, NothingVisibleDrawsNothing)
{
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(m_png, true, true, false));
    wxImage target = Filled(20, 20, 33);
    const double scale = 1 / Pts(1);
    // Windows to the right of, left of and below the image, then a scale of zero: each counts as
    // success and must leave the grey 33 untouched.
    EXPECT_TRUE(image.RenderToBitmap(target, Window(50, 100, 0, 120, 20), scale, scale));
    EXPECT_TRUE(image.RenderToBitmap(target, Window(50, -30, 0, -10, 20), scale, scale));
    EXPECT_TRUE(image.RenderToBitmap(target, Window(50, 0, 60, 20, 80), scale, scale));
    EXPECT_TRUE(image.RenderToBitmap(target, Window(50, 0, 0, 20, 20), 0.0, scale));
    ExpectPixel(target, 0, 0, Rgba{33, 33, 33, 255});
    ExpectPixel(target, 19, 19, Rgba{33, 33, 33, 255});

    // An image without pixels is the one case here that is reported as a failure.
    wxImage none;
    EXPECT_FALSE(image.RenderToBitmap(none, Window(50, 0, 0, 20, 20), scale, scale));
}

TEST_F(ImageRenderTest, ScalesDown)
{
    // One flat colour, so that averaging neighbours while scaling cannot change the expected
    // value; the tolerance of 2 leaves room for rounding.
    const wxString flat = WriteRgb("flat.png", FIF_PNG, 100, 50, Dpm, Dpm, [](int, int) {
        return Rgba{40, 120, 200, 255};
    });
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(flat, true, true, false));
    wxImage target = Filled(50, 25, 0);
    const double scale = 0.5 / Pts(1);
    ASSERT_TRUE(image.RenderToBitmap(target, Window(50, 0, 0, 100, 50), scale, scale));
    for (int y = 0; y < 25; y += 6)
        for (int x = 0; x < 50; x += 7)
        {
            EXPECT_NEAR(40, target.GetRed(x, y), 2);
            EXPECT_NEAR(120, target.GetGreen(x, y), 2);
            EXPECT_NEAR(200, target.GetBlue(x, y), 2);
        }
}

TEST_F(ImageRenderTest, AlphaIsKept)
{
    // The final 32 makes the file carry alpha. Pattern gives 107 at (3, 4) and 109 at (9, 0), so
    // swapped coordinates would show.
    const wxString png = WriteRgb("alpha.png", FIF_PNG, 10, 10, Dpm, Dpm, Pattern, 32);
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(png, true, true, false));
    wxImage target = Filled(10, 10, 0);
    ASSERT_TRUE(image.RenderToBitmap(target, Window(10, 0, 0, 10, 10), 1 / Pts(1), 1 / Pts(1)));
    ASSERT_TRUE(target.HasAlpha());
    ExpectPixel(target, 3, 4, Pattern(3, 4));
    EXPECT_EQ(Pattern(3, 4).a, target.GetAlpha(3, 4));
    EXPECT_EQ(Pattern(9, 0).a, target.GetAlpha(9, 0));
}

TEST_F(ImageRenderTest, CmykPreviewsComeOutAsRgb)
{
    // Zero in all four inks is blank paper, which has to arrive as white RGB.
    const uint8_t noInk[4] = {0, 0, 0, 0};
    const wxString tif = WriteCmyk("cmyk.tif", FIF_TIFF, 8, 8, noInk);
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(tif, true, true, false));
    EXPECT_EQ(ImageRgb, image.GetColorType());
    wxImage target = Filled(8, 8, 0);
    ASSERT_TRUE(image.RenderToBitmap(target, Window(8, 0, 0, 8, 8), 1 / Pts(1), 1 / Pts(1)));
    EXPECT_FALSE(target.HasAlpha());
    ExpectPixel(target, 4, 4, Rgba{255, 255, 255, 255});
}

TEST_F(ImageRenderTest, RescaleAndPad)
{
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(m_png, true, true, false));
    EXPECT_TRUE(image.Rescale(100, 50));
    EXPECT_TRUE(image.Rescale(20, 10));
    EXPECT_EQ(20u, FreeImage_GetWidth(image.GetBitmap()));
    // The image is 20 x 10 by now: 6 + 20 exceeds the width of 25, and 1 + 10 exceeds the height
    // of 10. At (5, 1) in 25 x 12 it fits, touching the right edge.
    EXPECT_FALSE(image.PadToBitmap(wxImage(25, 10), 6, 0));
    EXPECT_FALSE(image.PadToBitmap(wxImage(25, 10), 0, 1));
    ASSERT_TRUE(image.PadToBitmap(wxImage(25, 12), 5, 1));
    EXPECT_EQ(25u, FreeImage_GetWidth(image.GetBitmap()));
    EXPECT_EQ(12u, FreeImage_GetHeight(image.GetBitmap()));
}
