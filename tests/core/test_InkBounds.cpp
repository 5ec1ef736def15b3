#include "DrawTestSupport.h"

#include "InkBounds.h"

#include <memory>

#include <wx/graphics.h>

namespace
{

wxFont TestFont()
{
    return wxFont(wxFontInfo(20).FaceName(wxS("DejaVu Sans")));
}

// The bounds of the first ink pixel a predicate over the brightness formula
// meets, on images made pixel by pixel.
TEST(InkBounds, ThresholdWeighsTheChannels)
{
    struct Case
    {
        unsigned char r, g, b;
        bool ink;
    };
    // (35 r + 100 g + 10 b) / 145 against 240, worked by hand.
    const Case cases[] = {
        {240, 240, 240, false}, // exactly 240
        {239, 239, 239, true},  // 239
        {255, 255, 0, true},    // yellow: 34425 / 145 = 237
        {255, 240, 255, false}, // 35475 / 145 = 244
        {0, 0, 255, true},      // blue: 17
        {255, 255, 255, false},
    };
    for (const Case& c : cases)
    {
        wxImage image(5, 4);
        image.SetRGB(wxRect(0, 0, 5, 4), 255, 255, 255);
        image.SetRGB(3, 1, c.r, c.g, c.b);
        image.SetRGB(1, 2, c.r, c.g, c.b);
        wxRect out;
        const bool found = InkBoundsOfImage(out, image);
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        EXPECT_EQ(found, c.ink);
        EXPECT_EQ(out, c.ink ? wxRect(1, 1, 3, 2) : wxRect(0, 0, 6, 5));
    }
}

class InkBoundsOfText : public testing::Test
{
protected:
    void SetUp() override { drawtest::UseDisplay(96); }

    // The ink of the text on a fresh bitmap of the size, drawn as asked.
    wxRect Measure(const wxString& text, const wxSize& size, bool horizontal, bool* found = nullptr)
    {
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC dc(bitmap);
        dc.SetFont(TestFont());
        wxRect out(7, 7, 7, 7);
        const bool ink = GetInkBounds(out, text, dc, nullptr, horizontal);
        if (found)
            *found = ink;
        EXPECT_TRUE(dc.GetSelectedBitmap().IsOk()) << "the bitmap stays selected";
        return out;
    }
};

TEST_F(InkBoundsOfText, HorizontalInkLiesInsideTheLineBox)
{
    wxMemoryDC probe;
    probe.SetFont(TestFont());
    const wxSize extent = probe.GetTextExtent(wxS("HH"));
    bool found = false;
    const wxRect ink = Measure(wxS("HH"), wxSize(100, 60), true, &found);
    EXPECT_TRUE(found);
    // Capital letters: ink starts below the line top (the ascent's spare
    // room) and ends on the baseline, well inside the line box.
    EXPECT_GT(ink.y, 0);
    EXPECT_LT(ink.GetBottom(), extent.y);
    EXPECT_LT(ink.height, extent.y);
    EXPECT_GT(ink.height, extent.y / 2);
    EXPECT_LE(ink.GetRight(), extent.x);
    // The same text with one more letter is wider by that letter only.
    const wxRect longer = Measure(wxS("HHH"), wxSize(100, 60), true);
    EXPECT_EQ(longer.y, ink.y);
    EXPECT_EQ(longer.height, ink.height);
    EXPECT_NEAR(longer.width - ink.width, extent.x / 2, 2);
}

TEST_F(InkBoundsOfText, RotatedInkIsTheHorizontalInkTurned)
{
    const wxSize size(60, 100);
    const wxRect flat = Measure(wxS("Hq"), wxSize(size.y, size.x), true);
    const wxRect turned = Measure(wxS("Hq"), size, false);
    // Turned a quarter anticlockwise from the bottom-left corner: the
    // distance from the line top becomes x, and text column u becomes row
    // height - u.
    EXPECT_NEAR(turned.x, flat.y, 1);
    EXPECT_NEAR(turned.width, flat.height, 1);
    EXPECT_NEAR(turned.height, flat.width, 1);
    EXPECT_NEAR(turned.GetBottom(), size.y - flat.x, 1);
}

TEST_F(InkBoundsOfText, InklessTextGivesTheWholeBitmapPlusOne)
{
    struct Case
    {
        wxString text;
        bool horizontal;
    };
    const Case cases[] = {{wxString(), true}, {wxS("   "), true}, {wxS("   "), false}};
    for (const Case& c : cases)
    {
        bool found = true;
        EXPECT_EQ(Measure(c.text, wxSize(30, 20), c.horizontal, &found), wxRect(0, 0, 31, 21));
        EXPECT_FALSE(found);
    }
}

TEST_F(InkBoundsOfText, GraphicsContextDrawsInItsOwnFontAndColour)
{
    const wxRect plain = Measure(wxS("Hq"), wxSize(100, 60), true);

    wxBitmap bitmap(100, 60, 24);
    wxMemoryDC dc(bitmap);
    // The device context's font is not the one the context draws with.
    dc.SetFont(wxFont(wxFontInfo(8).FaceName(wxS("DejaVu Sans"))));
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    ASSERT_TRUE(gc);
    gc->SetFont(TestFont(), *wxBLACK);
    wxRect out;
    EXPECT_TRUE(GetInkBounds(out, wxS("Hq"), dc, gc.get(), true));
    EXPECT_NEAR(out.x, plain.x, 1);
    EXPECT_NEAR(out.y, plain.y, 1);
    EXPECT_NEAR(out.width, plain.width, 1);
    EXPECT_NEAR(out.height, plain.height, 1);

    // Text the context draws too light to count leaves no ink.
    gc->SetFont(TestFont(), wxColour(250, 250, 250));
    EXPECT_FALSE(GetInkBounds(out, wxS("Hq"), dc, gc.get(), true));
    EXPECT_EQ(out, wxRect(0, 0, 101, 61));
}

} // namespace
