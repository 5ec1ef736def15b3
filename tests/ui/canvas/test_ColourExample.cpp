#include "ColourExample.h"
#include "ZBarva.h"

#include "CanvasTestEnvironment.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <tuple>

// The example of a display colour entry, drawn into a bitmap and read back
// pixel by pixel.
namespace
{
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("colourexample", false));

using Rgb = std::tuple<int, int, int>;

// Pixels of an example drawn into a bitmap at 96 dpi: 40 x 20 with a margin
// of 4 on each side.
wxImage DrawExample(const ZBarva& entry, bool lineOnly, bool lineHidden)
{
    wxBitmap bitmap(40, 20, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawColourExample(dc, wxSize(40, 20), entry, lineOnly, lineHidden, *wxNORMAL_FONT);
    }
    return bitmap.ConvertToImage();
}

Rgb At(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

TEST(ColourExample, DrawsTheEntryAsTheViewsDo)
{
    const wxColour blue(0, 0, 255);
    const wxColour yellow(255, 255, 0);
    const Rgb white(255, 255, 255);

    // Solid fill inside a solid outline.
    {
        const wxImage image = DrawExample(ZBarva(blue, 100, 255, yellow, 255), false, false);
        EXPECT_EQ(At(image, 4, 10), Rgb(0, 0, 255)) << "outline";
        EXPECT_EQ(At(image, 20, 10), Rgb(255, 255, 0)) << "fill";
        EXPECT_EQ(At(image, 1, 1), white) << "margin";
    }
    // A see-through fill is hatched: fill colour and background inside.
    {
        const wxImage image = DrawExample(ZBarva(blue, 100, 0, yellow, 128), false, false);
        int filled = 0, clear = 0;
        for (int x = 6; x < 34; ++x)
            for (int y = 6; y < 14; ++y)
                (At(image, x, y) == white ? clear : filled) += 1;
        EXPECT_GT(filled, 20);
        EXPECT_GT(clear, 20);
    }
    // Nothing shown, or a hidden line of a line-only entry: the red diagonal.
    for (const auto& [entry, lineOnly, hidden] :
         {std::tuple<ZBarva, bool, bool>{ZBarva(blue, 100, 0, yellow, 0), false, false},
          std::tuple<ZBarva, bool, bool>{ZBarva(blue, 100, 255, yellow, 0), true, true}})
    {
        const wxImage image = DrawExample(entry, lineOnly, hidden);
        // The diagonal runs from (4, 4) to (36, 16): at x = 20 it passes
        // y = 10 (drawn smooth, so the reddest pixel of the column counts).
        int reddest = 255;
        for (int y = 9; y <= 11; ++y)
            if (image.GetRed(20, y) > 200)
                reddest = std::min(reddest, static_cast<int>(image.GetGreen(20, y)));
        EXPECT_LT(reddest, 150);
        EXPECT_EQ(At(image, 20, 5), white);
        EXPECT_EQ(At(image, 20, 15), white);
    }
    // A line-only entry: a line through the middle, (8 + 12 - 1) / 2 = 9.
    {
        const wxImage image = DrawExample(ZBarva(blue, 100, 255, yellow, 0), true, false);
        EXPECT_EQ(At(image, 20, 9), Rgb(0, 0, 255));
        EXPECT_EQ(At(image, 20, 5), white);
        EXPECT_EQ(At(image, 20, 13), white);
    }
    // A dashed line-only entry: 6 on, 6 off from the left inner edge.
    {
        const wxImage image = DrawExample(ZBarva(blue, 103, 255, yellow, 0), true, false);
        EXPECT_EQ(At(image, 6, 9), Rgb(0, 0, 255));
        EXPECT_EQ(At(image, 13, 9), white);
        EXPECT_EQ(At(image, 18, 9), Rgb(0, 0, 255));
    }
}

} // namespace
