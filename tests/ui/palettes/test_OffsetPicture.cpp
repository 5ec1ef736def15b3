// The thickness correction's ruler picture, read back pixel by pixel: the
// band, the zero line, the arrows and the value in normal and saddle-scale
// mode; a marker held at either edge; a low picture; evenly spaced labels;
// a picture without room.

#include "KitTestApp.h"

#include "DisplayScale.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxObrazekPosunu.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <set>

namespace {

class OffsetPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        frame = new wxFrame(nullptr, wxID_ANY, "offset");
        picture = new wxObrazekPosunu(frame, 6860);
        wxObrazekPosunu::ForgetLabelMetrics();
    }
    void TearDown() override { frame->Destroy(); }

    // The picture painted into an image of the size.
    wxImage Paint(const wxSize& size)
    {
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC dc(bitmap);
        picture->PaintPicture(dc, size);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
    static wxColour At(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    static bool IsBlue(const wxColour& c) { return c.Blue() > 200 && c.Red() < 120 && c.Green() < 120; }
    static bool IsBlack(const wxColour& c) { return c.Red() < 60 && c.Green() < 60 && c.Blue() < 60; }
    // The columns of a row that are black.
    static std::set<int> BlackColumns(const wxImage& image, int y)
    {
        std::set<int> columns;
        for (int x = 0; x < image.GetWidth(); ++x)
            if (IsBlack(At(image, x, y)))
                columns.insert(x);
        return columns;
    }
    static bool AnyBlue(const wxImage& image, const wxRect& area)
    {
        for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
            for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
                if (IsBlue(At(image, x, y)))
                    return true;
        return false;
    }

    const wxColour white{255, 255, 255};
    const wxColour band{200, 255, 255};
    wxFrame* frame = nullptr;
    wxObrazekPosunu* picture = nullptr;
};

} // namespace

TEST_F(OffsetPictureTest, IsRegisteredWithItsNominalSizeAndScale)
{
    EXPECT_EQ(LookupWindow(6860), picture);
    EXPECT_EQ(picture->GetMinSize(), wxSize(ScaleForFont(60, 0.8f), GetHiDpiScaled(25)));
    EXPECT_DOUBLE_EQ(picture->pixelsPerMm, ScaleForFont(60, 0.8f) / 10.0);
    EXPECT_EQ(picture->value, 0);
    EXPECT_FALSE(picture->saddleScale);
    delete picture;
    EXPECT_EQ(LookupWindow(6860), nullptr);
}

// Value 0: the band starts at the zero line in the middle, the arrows meet
// tip to tip there with a line S(7) to each side, and the blue value stands
// to the right of the zero line.
TEST_F(OffsetPictureTest, ValueZeroPutsTheMarkerOnTheZeroLine)
{
    const wxSize size(121, 40);
    const wxImage image = Paint(size);
    const OffsetLabelMetrics& m = wxObrazekPosunu::GetLabelMetrics();
    ASSERT_TRUE(m.computed);
    const int c = 60;
    const int y = m.H - GetHiDpiScaled(4);
    EXPECT_TRUE(IsBlack(At(image, c, 1)));
    EXPECT_EQ(At(image, c + 2, 1), band);
    EXPECT_EQ(At(image, c - 2, 1), white);
    EXPECT_EQ(At(image, 2, 1), white);
    EXPECT_EQ(At(image, size.x - 2, 1), band);
    for (int x : {c - 6, c - 3, c + 3, c + 6})
        EXPECT_TRUE(IsBlue(At(image, x, y))) << x;
    EXPECT_FALSE(IsBlue(At(image, c - 9, y)));
    EXPECT_FALSE(IsBlue(At(image, c + 9, y)));
    // The "0" right of the zero line, none on its left.
    EXPECT_TRUE(AnyBlue(image, wxRect(c + 1, 0, 20, y - 3)));
    EXPECT_FALSE(AnyBlue(image, wxRect(0, 0, c - 1, y - 3)));
    // The baseline runs across the whole picture.
    EXPECT_TRUE(IsBlack(At(image, 0, m.H)));
    EXPECT_TRUE(IsBlack(At(image, size.x - 1, m.H)));
}

// A marker that would come closer than S(5) to an edge stays S(5) from it;
// the ruler then keeps only its zero line's long tick and the value is
// written under a long tick at the marker.
TEST_F(OffsetPictureTest, AMarkerBeyondAnEdgeIsHeldFiveFromIt)
{
    const wxSize size(121, 40);
    struct Case
    {
        double value;
        int marker;
        int bandSide;  // a band pixel beside the marker
        int whiteSide; // a white pixel on the other side
    };
    const Case cases[] = {{100, 116, 118, 114}, {-100, 5, 7, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        picture->value = c.value;
        const wxImage image = Paint(size);
        const OffsetLabelMetrics& m = wxObrazekPosunu::GetLabelMetrics();
        EXPECT_TRUE(IsBlack(At(image, c.marker, m.H + 1)));
        EXPECT_EQ(At(image, c.bandSide, 1), band);
        EXPECT_EQ(At(image, c.whiteSide, 1), white);
        EXPECT_EQ(BlackColumns(image, m.H + m.tickLength - 1), (std::set<int>{std::min(60, c.marker),
                                                                               std::max(60, c.marker)}));
    }
    // A value that fits draws the ruler's long ticks as well.
    picture->value = 0.5;
    const wxImage image = Paint(size);
    const OffsetLabelMetrics& m = wxObrazekPosunu::GetLabelMetrics();
    EXPECT_GT(BlackColumns(image, m.H + m.tickLength - 1).size(), 3u);
}

// Saddle-scale mode: the band starts at the saddle line S(6) - 1 and its
// length is L + value × k at half the normal scale, at least L / 2.
TEST_F(OffsetPictureTest, SaddleScaleStartsTheBandAtTheSaddleLine)
{
    const wxSize size(121, 40);
    picture->saddleScale = true;
    const int s = GetHiDpiScaled(6) - 1;
    // L = nint(121 - 12.1 - 6) - 2 = 101; the zero line at s + L.
    const int c = s + 101;
    picture->value = 0;
    wxImage image = Paint(size);
    const OffsetLabelMetrics& m = wxObrazekPosunu::GetLabelMetrics();
    EXPECT_TRUE(IsBlack(At(image, s, 1)));
    EXPECT_EQ(At(image, s - 2, 1), white);
    EXPECT_EQ(At(image, s + 2, 1), band);
    EXPECT_TRUE(IsBlack(At(image, c, 1)));
    EXPECT_EQ(At(image, c + 3, m.H - 1), white);
    EXPECT_EQ(At(image, c - 3, m.H - 1), band);
    // A value shortening the band below L / 2 = 50 keeps it at 50.
    picture->value = -100;
    image = Paint(size);
    EXPECT_EQ(At(image, s + 49, 1), band);
    EXPECT_EQ(At(image, s + 53, 1), white);
    EXPECT_TRUE(IsBlack(At(image, s + 50, m.H + 1)));
    // No tick left of W / 2.5 but the saddle line's.
    const std::set<int> ticks = BlackColumns(image, m.H + 1);
    for (int x : ticks)
        EXPECT_TRUE(x == s || x == s + 50 || x >= 48) << x;
}

// A low picture keeps one margin: the labels' ink ends on the bottom edge,
// and the value's ink starts at the very top when it does not fit above the
// arrows otherwise.
TEST_F(OffsetPictureTest, ALowPictureKeepsOneMargin)
{
    const wxSize size(121, 16);
    const wxImage image = Paint(size);
    const OffsetLabelMetrics& m = wxObrazekPosunu::GetLabelMetrics();
    EXPECT_EQ(m.margin, 0);
    // The S(1) gap between the long ticks and the labels remains.
    EXPECT_EQ(m.H, size.y - m.tickLength - GetHiDpiScaled(1) - m.labelInkHeight);
    bool bottomInk = false;
    for (int x = 0; x < size.x; ++x)
        bottomInk = bottomInk || IsBlack(At(image, x, size.y - 1));
    EXPECT_TRUE(bottomInk);
    EXPECT_TRUE(AnyBlue(image, wxRect(61, 0, 30, 1)));
}

// A picture one pixel wide draws only its background.
TEST_F(OffsetPictureTest, APictureWithoutRoomDrawsOnlyItsBackground)
{
    picture->value = 3;
    const wxImage image = Paint(wxSize(1, 30));
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(At(image, 0, y), white) << y;
}

// Labels need room after the last one; once two are drawn, a later one
// comes only at the interval they set (a pixel of overlap allowed then).
TEST(RulerLabelChoice, KeepsLabelsEvenlySpaced)
{
    RulerLabelChoice choice(3);
    struct Step
    {
        double v;
        double r;
        int w;
        bool drawn;
    };
    const Step steps[] = {
        {0, 60, 6, true},     // the first label
        {0.5, 70, 14, false}, // starts before 63 + 3
        {1, 80, 6, true},     // room: the interval becomes 1
        {1.5, 90, 14, false}, // no room
        {2, 100, 6, true},    // room and the interval
        {2.5, 110, 4, false}, // room, but half the interval
        {3, 120, 30, true},   // one pixel short of room, at the interval
    };
    for (const Step& step : steps)
        EXPECT_EQ(choice.Accept(step.v, step.r, step.w), step.drawn) << step.v;

    // The "0" may reserve more room than its own width.
    RulerLabelChoice zero(3);
    EXPECT_TRUE(zero.Accept(0, 60, 6, 70));
    EXPECT_FALSE(zero.Accept(1, 72, 6));
}
