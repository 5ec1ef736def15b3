/*
 * Checks how pictures and cursors are found by name, which size comes back at a given display
 * scale, and how that scale follows from resolution and font size. The fixture puts its own
 * functions in place of both sources, so a test sets the values through Use, which also empties
 * the caches, and then loads pictures. Some pictures come from PNG files written to a temporary
 * folder, others are drawn by callbacks that a test registers. Sources, folder and caches are
 * shared by the whole process, so TearDown sets them back; the last test has no fixture and cleans
 * up itself.
 */
#include "KitTestApp.h"

#include "DisplayScale.h"
#include "GtkScreen.h"
#include "ResourcePictures.h"
#include "TempFolder.h"
#include "wxRBitmap.h"

#include <cstdlib>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>

// Pictures and cursors by name at the display's scale, and the screen
// resolution the scale comes from.

namespace
{

// The sources are installed as plain function pointers and can carry no state, so the faked values
// live in globals. Change them through Use, or a cached value from before stays in force.
int FakeDpi = 96;
int FakeFontSize = 8;
int ReadFakeDpi()
{
    return FakeDpi;
}
int ReadFakeFontSize()
{
    return FakeFontSize;
}

// Every message the toolkit logs while it is installed.
class RecordingLog : public wxLog
{
public:
    std::vector<wxString> messages;

protected:
    // The text is stored whatever its level, and nothing is passed on to another target, so a
    // recorded message does not appear on the screen.
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { messages.push_back(text); }
};

class BitmapsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenDpiSource(&ReadFakeDpi);
        SetFontSizeSource(&ReadFakeFontSize);
        // Comes after both sources are installed, so that nothing cached from the real ones
        // survives into the test.
        Use(96, 8);
        // wxImage keeps the handler and deletes it itself. The lookup prevents a second one from
        // being added for each further test in the same process.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        SetPictureFolder(folder.Path());
    }
    void TearDown() override
    {
        SetPictureFolder(wxString());
        // The sources are taken out before the caches are emptied, and the sizes are built last.
        // In another order the table could be built from a faked resolution and reach later tests.
        SetScreenDpiSource(nullptr);
        SetFontSizeSource(nullptr);
        Use(96, 8);
        BuildScaledSizes();
    }

    // Sets the two inputs of the display scale and drops what was computed from the old ones.
    // Without the last two lines, the second case of a loop would still see the scale of the
    // first.
    static void Use(int dpi, int fontSize)
    {
        FakeDpi = dpi;
        FakeFontSize = fontSize;
        ClearScreenDpiY();
        DisplayScaleCache = 0;
    }

    // A PNG file of the given pixels (row by row, 0xRRGGBB) in the picture
    // folder.
    void WritePng(const wxString& stem, int width, int height, const std::vector<unsigned>& pixels)
    {
        wxImage image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // The vector must hold width * height entries. In a picture 2 wide, the pixel at x
                // 1, y 1 is entry 1 * 2 + 1 = 3.
                const unsigned p = pixels[static_cast<std::size_t>(y * width + x)];
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        ASSERT_TRUE(image.SaveFile(folder.Path() + "/" + stem + ".png", wxBITMAP_TYPE_PNG));
    }

    // Packs the colour as 0xRRGGBB, the form WritePng takes, so what was written can be compared
    // directly with what was loaded. Alpha is left out.
    static unsigned Pixel(const wxBitmap& bitmap, int x, int y)
    {
        const wxImage image = bitmap.ConvertToImage();
        return (static_cast<unsigned>(image.GetRed(x, y)) << 16) | (image.GetGreen(x, y) << 8) |
               image.GetBlue(x, y);
    }

    TempFolder folder{"vlxbitmaps"};
};

TEST_F(BitmapsTest, TheDisplayScaleDecidesWhetherPicturesDouble)
{
    // The scale is dpi / 96 times font size / 8: 120 dpi with font size 11 gives 1.25 * 1.375 =
    // 1.71875. The last two rows close in on the point where doubling begins: 153 dpi (1.59375)
    // still gives the normal picture, 154 dpi (about 1.604) the double one. Between them there is
    // no scaling by fractions, so 1.5 shows the picture at its normal size.
    struct Case
    {
        int dpi, fontSize;
        double scale;
        bool doubles;
    } cases[] = {
        {96, 8, 1.0, false},
        {96, 12, 1.5, false},
        {96, 13, 1.625, true},
        {144, 8, 1.5, false},
        {192, 8, 2.0, true},
        {120, 11, 1.71875, true},
        {154, 8, 1.6041666666666667, true},
        {153, 8, 1.59375, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, font size " << c.fontSize);
        Use(c.dpi, c.fontSize);
        EXPECT_DOUBLE_EQ(CachedDisplayScale(), c.scale);
        // The bitmap is made anew for each case, after Use, because its size is settled when it is
        // loaded.
        const wxRBitmap check("CHECKED10");
        ASSERT_TRUE(check.IsOk());
        EXPECT_EQ(check.GetWidth(), c.doubles ? 20 : 10);
        EXPECT_EQ(check.GetHeight(), c.doubles ? 20 : 10);
    }
}

TEST_F(BitmapsTest, PicturesLoadByNameWithTheirOwnDoubleSizeArtworkOrDoubledByPixels)
{
    // A file with its own double-size file, one without, one that has only
    // the double-size file.
    WritePng("PLAIN", 2, 1, {0xFF0000, 0x00FF00});
    // 3 x 2 on purpose, and not twice 2 x 1. The size alone then tells the two ways apart: 3 x 2
    // means this file was used, 4 x 2 would mean PLAIN was doubled.
    WritePng("PLAIN20", 3, 2, {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF});
    // Four different colours, so that the pixel check further down notices blocks that are swapped
    // or smoothed.
    WritePng("SOLO", 2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    WritePng("ONLYBIG20", 4, 4, std::vector<unsigned>(16, 0x808080));

    struct Case
    {
        const char* name;
        int scale; // 1 or 2 (the display scale)
        bool loads;
        int width, height;
    } cases[] = {
        {"PLAIN", 1, true, 2, 1},
        {"PLAIN", 2, true, 3, 2}, // its own artwork, not doubled again
        {"SOLO", 1, true, 2, 2},
        {"SOLO", 2, true, 4, 4}, // doubled pixel by pixel
        {"ONLYBIG", 1, false, 0, 0},
        {"ONLYBIG", 2, true, 4, 4}, // at scale 1 never asks for "20"
        {"IDB_POSUN", 1, true, 16, 16},
        {"IDB_POSUN", 2, true, 32, 32},
        {"WARNING", 1, true, 16, 16},
        {"WARNING", 2, true, 32, 32},
        {"NOSUCHNAME", 1, false, 0, 0},
        {"NOSUCHNAME", 2, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " at scale " << c.scale);
        // With font size 8 the resolution alone decides: 96 gives scale 1, 192 gives scale 2.
        Use(96 * c.scale, 8);
        auto* log = new RecordingLog;
        // SetActiveTarget returns the target it replaces. It is kept here so that it can be put
        // back after the load.
        wxLog* previous = wxLog::SetActiveTarget(log);
        wxRBitmap bitmap;
        const bool loaded = bitmap.LoadResource(c.name, wxBITMAP_TYPE_BMP_RESOURCE);
        // Brings out anything the log still holds back, so that the copy taken next is complete.
        wxLog::FlushActive();
        const std::vector<wxString> messages = log->messages;
        // Puts the old target back and deletes the recorder, which this call returns. The messages
        // had to be copied before, as they go with it.
        delete wxLog::SetActiveTarget(previous);
        // A name that is not found must fail quietly too. The text after << is evaluated only when
        // the check fails, so front() is not called on an empty vector.
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(bitmap.IsOk(), c.loads);
        // The zeros in the rows that do not load are fillers and are not compared.
        if (c.loads)
        {
            EXPECT_EQ(bitmap.GetWidth(), c.width);
            EXPECT_EQ(bitmap.GetHeight(), c.height);
        }
    }

    Use(192, 8);
    const wxRBitmap own("PLAIN");
    // The last pixel of the 3 x 2 file. Its blue occurs in PLAIN20 and not in PLAIN, which is red
    // and green.
    EXPECT_EQ(Pixel(own, 2, 1), 0x0000FFu) << "the double-size file as it is";
    const wxRBitmap doubled("SOLO");
    // Each pixel of the 2 x 2 file fills a block of 2 x 2: the green one at x 1, y 0 covers x 2 to
    // 3 and y 0 to 1.
    const unsigned expected[4][4] = {{0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00},
                                     {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00},
                                     {0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF},
                                     {0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(doubled, x, y), expected[y][x]) << x << "," << y;
}

TEST_F(BitmapsTest, DrawnPicturesAreDrawnAgainAtTwiceTheSize)
{
    wxBitmap normal, twice;
    ASSERT_TRUE(LoadResourcePicture("WARNING", false, normal));
    ASSERT_TRUE(LoadResourcePicture("WARNING", true, twice));
    const wxImage small = normal.ConvertToImage();
    const wxImage big = twice.ConvertToImage();
    ASSERT_TRUE(small.HasAlpha());
    ASSERT_TRUE(big.HasAlpha());
    // Transparent corners around an opaque sign.
    EXPECT_EQ(small.GetAlpha(0, 0), 0);
    // The same places as in the small picture, measured in the large one: 31 is the last column of
    // 32, and 16, 16 is twice 8, 8.
    EXPECT_EQ(big.GetAlpha(31, 0), 0);
    EXPECT_EQ(small.GetAlpha(8, 8), 255);
    EXPECT_EQ(big.GetAlpha(16, 16), 255);
    // The double size is a drawing of its own, not the small one's pixels
    // doubled: the anti-aliased edges differ somewhere.
    const wxImage doubledSmall = small.Scale(32, 32, wxIMAGE_QUALITY_NEAREST);
    bool differs = false;
    for (int y = 0; y < 32 && !differs; ++y)
        for (int x = 0; x < 32 && !differs; ++x)
            differs = doubledSmall.GetAlpha(x, y) != big.GetAlpha(x, y) ||
                      doubledSmall.GetRed(x, y) != big.GetRed(x, y);
    EXPECT_TRUE(differs);
}

// A drawn picture is drawn once per size and kept: later loads give the kept
// pixels, drawing into a loaded copy leaves them alone, and registering the
// name again draws the new picture. Large pictures are drawn on every load.
TEST_F(BitmapsTest, DrawnPicturesAreKeptUntilTheNameIsRegisteredAgain)
{
    // Goes up once for each call of a drawing callback, so a load answered from the kept picture
    // leaves it unchanged.
    int drawings = 0;
    // Makes a callback that fills a square with one colour. Colour and side are copied into it,
    // since they are gone by the time it is called. The counter is held by reference and lives as
    // long as this test, so the names registered here belong to this test alone.
    const auto filled = [&drawings](const wxColour& colour, int side)
    {
        return [&drawings, colour, side](wxGraphicsContext& gc, double scale)
        {
            ++drawings;
            // Without an outline the fill reaches the edge evenly, so the pixels near the corner
            // that are checked below have the pure colour.
            gc.SetPen(*wxTRANSPARENT_PEN);
            gc.SetBrush(wxBrush(colour));
            gc.DrawRectangle(0, 0, side * scale, side * scale);
        };
    };
    RegisterDrawnPicture("TESTKEPT", wxSize(4, 4), filled(*wxRED, 4));

    wxBitmap first, second, twice, twiceAgain;
    ASSERT_TRUE(LoadResourcePicture("TESTKEPT", false, first));
    ASSERT_TRUE(LoadResourcePicture("TESTKEPT", false, second));
    EXPECT_EQ(drawings, 1);
    ASSERT_TRUE(LoadResourcePicture("TESTKEPT", true, twice));
    ASSERT_TRUE(LoadResourcePicture("TESTKEPT", true, twiceAgain));
    EXPECT_EQ(drawings, 2) << "the double size is a drawing of its own, kept as well";
    EXPECT_EQ(twiceAgain.GetSize(), wxSize(8, 8));
    EXPECT_EQ(Pixel(second, 3, 3), 0xFF0000u);

    {
        // The block ends the life of the DC and so releases the bitmap, which must not be selected
        // in a DC while its pixels are read.
        wxMemoryDC dc(first);
        dc.SetBackground(*wxBLUE_BRUSH);
        dc.Clear();
    }
    EXPECT_EQ(Pixel(first, 1, 1), 0x0000FFu);
    wxBitmap third;
    // Loaded after the drawing, while second was loaded before it. Together they show that neither
    // the kept picture nor an earlier copy shares the blue pixels.
    ASSERT_TRUE(LoadResourcePicture("TESTKEPT", false, third));
    EXPECT_EQ(Pixel(third, 1, 1), 0xFF0000u) << "drawing into a copy leaves the kept one";
    EXPECT_EQ(Pixel(second, 1, 1), 0xFF0000u);
    EXPECT_EQ(drawings, 2);

    RegisterDrawnPicture("TESTKEPT", wxSize(4, 4), filled(*wxGREEN, 4));
    wxBitmap replaced, replacedTwice;
    ASSERT_TRUE(LoadResourcePicture("TESTKEPT", false, replaced));
    ASSERT_TRUE(LoadResourcePicture("TESTKEPT", true, replacedTwice));
    // Two more than before: the new registration dropped the kept picture of both sizes, and each
    // is drawn once with the new colour.
    EXPECT_EQ(drawings, 4);
    EXPECT_EQ(Pixel(replaced, 2, 2), 0x00FF00u);
    EXPECT_EQ(Pixel(replacedTwice, 6, 6), 0x00FF00u);

    RegisterDrawnPicture("TESTLARGE", wxSize(100, 100), filled(*wxRED, 100));
    // Starts again from 0, so the count below belongs to TESTLARGE alone.
    drawings = 0;
    wxBitmap large;
    ASSERT_TRUE(LoadResourcePicture("TESTLARGE", false, large));
    ASSERT_TRUE(LoadResourcePicture("TESTLARGE", false, large));
    EXPECT_EQ(drawings, 2);
}

// The mixed mark of check entries: a dark bar 8 x 2 across the middle of a
// clear 16 x 16 picture, the same bar at twice the size in the large one.
TEST_F(BitmapsTest, TheDashIsABarAcrossTheMiddleAtBothSizes)
{
    for (int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        wxBitmap bitmap;
        ASSERT_TRUE(LoadResourcePicture("IDB_DASH", scale == 2, bitmap));
        const wxImage image = bitmap.ConvertToImage();
        ASSERT_EQ(image.GetSize(), wxSize(16 * scale, 16 * scale));
        ASSERT_TRUE(image.HasAlpha());
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                // At scale 1 the bar covers columns 4 to 11 and rows 7 to 8, at scale 2 columns 8
                // to 23 and rows 14 to 17. The edges lie on whole pixels, so alpha is 255 or 0 and
                // nothing between.
                const bool inBar = x >= 4 * scale && x < 12 * scale && y >= 7 * scale && y < 9 * scale;
                EXPECT_EQ(image.GetAlpha(x, y), inBar ? 255 : 0) << x << "," << y;
                if (inBar)
                {
                    // The channels cannot be negative, so a sum of 0 means that each is 0 and the
                    // bar is pure black.
                    EXPECT_EQ(image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y), 0);
                }
            }
    }
}

TEST_F(BitmapsTest, IconsLoadAtTheIconSize)
{
    for (const int scale : {1, 2})
    {
        Use(96 * scale, 8);
        // The tag argument selects the constructor that loads by icon name; the one without it
        // loads bitmaps.
        const wxRBitmap icon("IDI_POSUN", wxRBitmap::IconResource{});
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(icon.GetSize(), wxSize(16 * scale, 15 * scale));
        // The hand is drawn at the icon's size, not squeezed into it: it is
        // the hand of the move tool's bitmap, whose last row is empty.
        wxBitmap hand;
        ASSERT_TRUE(LoadResourcePicture("IDB_POSUN", scale == 2, hand));
        const wxImage handImage = hand.ConvertToImage();
        const wxImage iconImage = icon.ConvertToImage();
        // Counters instead of a check per pixel: a wrong drawing then gives one failure with the
        // number of pixels, not hundreds of lines.
        int differing = 0, inkInLastRows = 0;
        for (int y = 0; y < 15 * scale; ++y)
            for (int x = 0; x < 16 * scale; ++x)
                differing += handImage.GetAlpha(x, y) != iconImage.GetAlpha(x, y) ||
                             handImage.GetRed(x, y) != iconImage.GetRed(x, y);
        // The rows the icon does not have: row 15 at scale 1, rows 30 and 31 at scale 2. They must
        // be clear in the bitmap, or the icon would cut off part of the hand.
        for (int y = 15 * scale; y < 16 * scale; ++y)
            for (int x = 0; x < 16 * scale; ++x)
                inkInLastRows += handImage.GetAlpha(x, y) != 0;
        EXPECT_EQ(differing, 0) << "scale " << scale;
        EXPECT_EQ(inkInLastRows, 0) << "scale " << scale;
    }
    EXPECT_FALSE(wxRBitmap("NOSUCHICON", wxRBitmap::IconResource{}).IsOk());
}

TEST_F(BitmapsTest, InvalidBitmapsStayInvalidWhenScaled)
{
    Use(192, 8);
    EXPECT_FALSE(ScaledBitmapCopy(wxBitmap()).IsOk());
    wxBitmap none;
    // Works on the bitmap it is given, whereas ScaledBitmapCopy leaves its argument alone and
    // returns the result. Both must pass an invalid bitmap through.
    ScaleBitmapForDisplay(none);
    EXPECT_FALSE(none.IsOk());
    const wxBitmap some(3, 2);
    EXPECT_EQ(ScaledBitmapCopy(some).GetSize(), wxSize(6, 4));
    Use(96, 8);
    // At scale 1 the copy keeps the size. The source is const and still 3 x 2, so the earlier call
    // has no effect here.
    EXPECT_EQ(ScaledBitmapCopy(some).GetSize(), wxSize(3, 2));
}

TEST_F(BitmapsTest, CursorsByName)
{
    RegisterDrawnPicture("TESTCURSOR", wxSize(8, 8),
                         [](wxGraphicsContext& gc, double scale)
                         {
                             gc.SetBrush(*wxBLACK_BRUSH);
                             gc.DrawRectangle(0, 0, 8 * scale, 8 * scale);
                         });
    // The hot spot is given for the normal size and grows with the picture: 2, 3 becomes 4, 6 at
    // scale 2.
    RegisterPictureCursor("TESTCURSOR", wxPoint(2, 3));
    for (const int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        Use(96 * scale, 8);
        wxCursor stock;
        LoadScaledCursor(stock, "IDC_RESIZEVERT");
        EXPECT_TRUE(stock.IsOk());
        wxCursor drawn;
        LoadScaledCursor(drawn, "TESTCURSOR");
        ASSERT_TRUE(drawn.IsOk());
        wxImage picture;
        // The image carries the hot spot in its options, which is where wxCursor looks for it when
        // it is made from an image.
        ASSERT_TRUE(LoadCursorPicture("TESTCURSOR", scale == 2, picture));
        EXPECT_EQ(picture.GetSize(), wxSize(8 * scale, 8 * scale));
        EXPECT_EQ(picture.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 2 * scale);
        EXPECT_EQ(picture.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), 3 * scale);
        // Starts as a valid cursor, so the check below shows that an unknown name replaces it with
        // an invalid one instead of leaving the old one in place.
        wxCursor missing = wxCursor(wxCURSOR_HAND);
        LoadScaledCursor(missing, "IDC_NOSUCHCURSOR");
        EXPECT_FALSE(missing.IsOk());
    }
}

TEST_F(BitmapsTest, ScaledSizesFollowTheInstalledResolution)
{
    Use(144, 8);
    // Has to follow Use, since the table is filled from the resolution in force at this moment: 10
    // * 144 / 96 = 15. ScaleForDpi must agree with it.
    BuildScaledSizes();
    EXPECT_EQ(ScaledSize(Px10), 15);
    EXPECT_EQ(ScaleForDpi(10), 15);
}

// The resolution comes from GDK's font resolution. The test program runs a
// second time with GDK_DPI_SCALE=1.5, telling the resolution it expects.
TEST(GdkScreenDpi, TheFontResolutionIsTheScreenResolution)
{
    const char* expectedText = std::getenv("VLX_EXPECTED_FONT_DPI");
    // Without the variable this is the ordinary run, which expects 96.
    const int expected = expectedText ? std::atoi(expectedText) : 96;
    EXPECT_EQ(ReadGdkFontDpi(), expected);
    // Takes the font size out of the reckoning, so that the scale checked below is the resolution
    // divided by 96 and nothing else.
    SetFontSizeSource(nullptr);
    InstallGdkScreenDpiSource();
    DisplayScaleCache = 0;
    BuildScaledSizes();
    EXPECT_EQ(GetScreenDpiY(), expected);
    // Adding 48, half of 96, rounds to the nearest whole number. For 144 this is (1440 + 48) / 96,
    // which integer division cuts to 15.
    EXPECT_EQ(ScaledSize(Px10), (10 * expected + 48) / 96);
    EXPECT_DOUBLE_EQ(CachedDisplayScale(), expected / 96.0);
    // The source goes first, then the values read from it, then the sizes are built again, so that
    // later tests start without the GDK resolution.
    SetScreenDpiSource(nullptr);
    ClearScreenDpiY();
    DisplayScaleCache = 0;
    BuildScaledSizes();
}

} // namespace
