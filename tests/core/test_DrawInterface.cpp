#include "DrawTestSupport.h"

#include "DrawPrimitives.h"

#include <wx/settings.h>

using namespace drawtest;

namespace
{

const wxColour DarkGrey(51, 51, 51);

class DrawInterface : public testing::Test
{
protected:
    void SetUp() override
    {
        UseDisplay(96);
        ResetDisplayColours();
    }
    void TearDown() override
    {
        ResetDisplayColours();
        UseDisplay(96);
    }
};

// A colour at alpha over white, as the graphics context blends it.
wxColour OverWhite(const wxColour& c, int alpha)
{
    const auto mix = [alpha](int v) { return (v * alpha + 255 * (255 - alpha)) / 255; };
    return wxColour(mix(c.Red()), mix(c.Green()), mix(c.Blue()));
}

} // namespace

TEST_F(DrawInterface, UiBoxTakesItsKindsColoursAndOpacity)
{
    struct Case
    {
        int kind;
        wxColour inside;
        const char* why;
    };
    const wxColour entry4 = GetScreenColourEntry(4).fillColour;
    const wxColour entry6 = GetScreenColourEntry(6).fillColour;
    const Case cases[] = {
        {0, GetScreenColourEntry(0).fillColour, "opaque"},
        {3, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), "the button face"},
        {4, OverWhite(entry4, 127), "half see-through"},
        {6, OverWhite(entry6, 178), "70 % see-through"},
        {30, entry6, "entry 6, opaque"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        SCOPED_TRACE(c.kind);
        Canvas canvas(60, 60);
        DrawUiBox(canvas.dc(), wxRect(10, 10, 40, 40), c.kind, false, false, false, false);
        EXPECT_TRUE(IsNear(Pixel(canvas.Image(), 30, 30), c.inside, 4));
    }
}

TEST_F(DrawInterface, UiBoxOutlines)
{
    // Kind 3 draws no outline even when its entry has one.
    ZBarva divider = GetScreenColourEntry(3);
    divider.lineMode = 255;
    divider.lineColour = *wxRED;
    ApplyDisplayColour(3, divider);
    Canvas noOutline(60, 60);
    DrawUiBox(noOutline.dc(), wxRect(10, 10, 40, 40), 3, false, false, false, false);
    EXPECT_EQ(CountNear(noOutline.Image(), wxRect(0, 0, 60, 60), *wxRED, 60), 0);

    // Kind 2 has a thick outline (2 pixels at 96 dpi) in red and no fill;
    // kind 0 a thin one.
    struct Case
    {
        int kind;
        int width;
    };
    for (const Case& c : {Case{2, 2}, Case{0, 1}})
    {
        SCOPED_TRACE(c.kind);
        Canvas canvas(60, 60);
        DrawUiBox(canvas.dc(), wxRect(10, 10, 40, 40), c.kind, false, false, false, false);
        const wxImage image = canvas.Image();
        const wxColour line = GetScreenColourEntry(c.kind).lineColour;
        EXPECT_EQ(CountNear(image, wxRect(0, 30, 30, 1), line, 30), c.width)
            << "left edge across row 30";
        if (c.kind == 2)
        {
            EXPECT_TRUE(IsWhite(Pixel(image, 30, 30)));
        }
    }
}

TEST_F(DrawInterface, UiBoxHonoursNoFillNoOutlineAndShift)
{
    // Both parts suppressed: nothing at all.
    Canvas none(60, 60);
    DrawUiBox(none.dc(), wxRect(10, 10, 40, 40), 0, false, true, true, false);
    EXPECT_EQ(InkBox(none.Image(), wxRect(0, 0, 60, 60)), wxRect());

    // Outline only, moved left by its width.
    Canvas shifted(100, 60);
    DrawUiBox(shifted.dc(), wxRect(60, 10, 40, 40), 4, true, true, false, false);
    const wxImage image = shifted.Image();
    EXPECT_TRUE(IsWhite(Pixel(image, 40, 30))) << "no fill";
    const wxRect box = InkBox(image, wxRect(0, 0, 100, 60));
    EXPECT_EQ(box.x, 20);
    EXPECT_NEAR(box.GetRight(), 59, 1);
}

TEST_F(DrawInterface, UiBoxHatchesAPartialFill)
{
    ZBarva entry = GetScreenColourEntry(0);
    entry.fillMode = 100;
    entry.fillColour = *wxBLUE;
    entry.lineMode = 0;
    ApplyDisplayColour(0, entry);
    Canvas canvas(60, 60);
    DrawUiBox(canvas.dc(), wxRect(10, 10, 40, 40), 0, false, false, false, false);
    const wxImage image = canvas.Image();
    const int blue = CountNear(image, wxRect(12, 12, 36, 36), *wxBLUE, 60);
    EXPECT_GT(blue, 36 * 36 / 10) << "hatch lines";
    EXPECT_LT(blue, 36 * 36 * 9 / 10) << "white between them";
}

TEST_F(DrawInterface, GuideLinesUseTheirEntriesAndWidenOnDenseDisplays)
{
    const wxColour normal = GetScreenColourEntry(24).lineColour;
    const wxColour selected = GetScreenColourEntry(25).lineColour;
    ASSERT_NE(normal, selected);
    struct Case
    {
        double displayScale;
        bool selected;
        int width;
    };
    for (const Case& c : {Case{1.0, false, 1}, Case{1.0, true, 1}, Case{2.0, false, 2}})
    {
        SCOPED_TRACE(c.displayScale);
        UseDisplay(96, c.displayScale);
        Canvas canvas(60, 60);
        DrawGuideLine(canvas.dc(), 20, 5, 45, false, c.selected);
        DrawGuideLine(canvas.dc(), 50, 10, 30, true, c.selected);
        const wxImage image = canvas.Image();
        const wxColour expected = c.selected ? selected : normal;
        const wxRect vertical = InkBox(image, wxRect(0, 0, 40, 48));
        EXPECT_EQ(vertical.width, c.width);
        EXPECT_EQ(vertical.y, 5);
        EXPECT_TRUE(IsNear(Pixel(image, vertical.x, 25), expected));
        const wxRect horizontal = InkBox(image, wxRect(0, 48, 60, 12));
        EXPECT_EQ(horizontal.height, c.width);
        EXPECT_EQ(horizontal.x, 10);
        EXPECT_TRUE(IsNear(Pixel(image, 20, horizontal.y), expected));
    }
}

TEST_F(DrawInterface, TranslucentRectangle)
{
    Canvas canvas(100, 40);
    DrawTranslucentRect(canvas.dc(), wxRect(10, 10, 20, 20), wxColour(0, 0, 255), false);
    DrawTranslucentRect(canvas.dc(), wxRect(90, 10, 20, 20), wxColour(0, 0, 255, 127), true);
    const wxImage image = canvas.Image();
    EXPECT_TRUE(IsNear(Pixel(image, 20, 20), *wxBLUE));
    EXPECT_TRUE(IsNear(Pixel(image, 80, 20), OverWhite(*wxBLUE, 127), 4));
    EXPECT_TRUE(IsWhite(Pixel(image, 95, 20))) << "moved left by its width";
}

TEST_F(DrawInterface, CheckBoxStates)
{
    const wxRect rect(10, 10, 16, 16);
    // Inner box (11, 11, 14, 14). The tick runs from (14, 17) through
    // (18, 21) to (22, 13); the partly square covers 13 to 22 both ways.
    const auto dark = [](const wxColour& c) { return c.Red() < 160; };
    struct Case
    {
        int state;
        bool onTick;
        bool offTick;
    };
    for (const Case& c : {Case{CheckBoxChecked, true, false}, Case{CheckBoxUnchecked, false, false},
                          Case{CheckBoxPartly, true, true}})
    {
        SCOPED_TRACE(c.state);
        Canvas canvas(40, 40);
        DrawCheckBox(canvas.dc(), rect, c.state);
        const wxImage image = canvas.Image();
        EXPECT_TRUE(IsNear(Pixel(image, 10, 18), DarkGrey)) << "frame";
        EXPECT_TRUE(IsNear(Pixel(image, 25, 18), DarkGrey)) << "frame";
        EXPECT_TRUE(IsWhite(Pixel(image, 12, 12))) << "inner box";
        EXPECT_EQ(dark(Pixel(image, 16, 19)), c.onTick) << "on the tick";
        EXPECT_EQ(dark(Pixel(image, 14, 21)), c.offTick) << "off the tick";
        EXPECT_TRUE(IsWhite(Pixel(image, 12, 23)));
    }
}

TEST_F(DrawInterface, NarrowCheckBoxIsOnlyTheDarkBox)
{
    Canvas canvas(20, 20);
    DrawCheckBox(canvas.dc(), wxRect(5, 2, 1, 16), CheckBoxChecked);
    const wxImage image = canvas.Image();
    EXPECT_EQ(InkBox(image, wxRect(0, 0, 20, 20)), wxRect(5, 2, 1, 16));
    EXPECT_EQ(CountNear(image, wxRect(5, 2, 1, 16), DarkGrey), 16);
}

TEST_F(DrawInterface, SelectCheckSquareIsEvenAndCentred)
{
    // At 117 dpi the 14-pixel size scales to 17; the square drops to 16.
    UseDisplay(117);
    ASSERT_EQ(ScaledSize(Px14), 17);
    const int penWidth = std::min(ScaledSize(Fx2_70), 3);

    Canvas drawn(40, 40);
    DrawSelectCheck(drawn.dc(), wxRect(0, 0, 40, 40), false);
    Canvas expected(40, 40);
    expected.dc().SetPen(wxPen(DarkGrey, penWidth));
    expected.dc().SetBrush(*wxWHITE_BRUSH);
    expected.dc().DrawRectangle(12, 12, 16, 16);
    const wxImage a = drawn.Image();
    const wxImage b = expected.Image();
    EXPECT_EQ(InkBox(a, wxRect(0, 0, 40, 40)), InkBox(b, wxRect(0, 0, 40, 40)));
    EXPECT_EQ(CountNear(a, wxRect(0, 0, 40, 40), DarkGrey, 40),
              CountNear(b, wxRect(0, 0, 40, 40), DarkGrey, 40));

    // An odd rectangle width puts the square one pixel further right.
    Canvas odd(41, 40);
    DrawSelectCheck(odd.dc(), wxRect(0, 0, 41, 40), false);
    EXPECT_EQ(InkBox(odd.Image(), wxRect(0, 0, 41, 40)).x, InkBox(a, wxRect(0, 0, 40, 40)).x + 1);
}

TEST_F(DrawInterface, SelectCheckTick)
{
    Canvas canvas(40, 40);
    DrawSelectCheck(canvas.dc(), wxRect(0, 0, 40, 40), true);
    // c = 14 at 96 dpi, the square at (13, 13); the tick's corner is at
    // (x + 6 + k, y + 10) with k = 0 (14 - 2 - 1 is not below 10).
    const wxImage image = canvas.Image();
    EXPECT_TRUE(IsNear(Pixel(image, 19, 22), DarkGrey, 80));
    EXPECT_TRUE(IsWhite(Pixel(image, 16, 24)));

    Canvas empty(40, 40);
    DrawSelectCheck(empty.dc(), wxRect(0, 0, 40, 40), false);
    EXPECT_TRUE(IsWhite(Pixel(empty.Image(), 19, 22)));
}

TEST_F(DrawInterface, TriangleMarkersPointTheirWay)
{
    // a = 5 at 96 dpi. Each triangle's body lies a/2 away from its apex
    // on the side opposite to where it points.
    struct Case
    {
        int direction;
        wxPoint body;
        wxPoint beyond;
    };
    const wxPoint apex(20, 20);
    const Case cases[] = {
        {1, wxPoint(23, 20), wxPoint(17, 20)},
        {2, wxPoint(17, 20), wxPoint(23, 20)},
        {3, wxPoint(20, 23), wxPoint(20, 17)},
        {4, wxPoint(20, 17), wxPoint(20, 23)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.direction);
        Canvas canvas(40, 40);
        canvas.dc().SetPen(*wxBLACK_PEN);
        canvas.dc().SetBrush(*wxBLACK_BRUSH);
        DrawTriangleMarker(canvas.dc(), c.direction, apex);
        const wxImage image = canvas.Image();
        EXPECT_TRUE(IsNear(Pixel(image, c.body.x, c.body.y), *wxBLACK, 40));
        EXPECT_TRUE(IsWhite(Pixel(image, c.beyond.x, c.beyond.y)));
        const wxRect box = InkBox(image, wxRect(0, 0, 40, 40));
        EXPECT_NEAR(std::max(box.width, box.height), 11, 1);
    }
}

TEST_F(DrawInterface, EdgeArrowShrinksToANarrowRectangle)
{
    // 21 pixels is below 6L = 42: every size halves, truncated: L = h = D = 3
    // and W = 1. The arrow then reaches 2L + 1 = 7 pixels in from the edge.
    const wxColour grey(128, 128, 128);
    Canvas canvas(60, 60, grey);
    DrawEdgeArrow(canvas.dc(), 1, wxRect(10, 10, 21, 40), false);
    const wxRect box = InkBox(canvas.Image(), wxRect(0, 0, 60, 60), grey);
    EXPECT_NEAR(box.x, 11, 1) << "tip at the left edge";
    EXPECT_NEAR(box.GetRight(), 17, 1);
    EXPECT_NEAR(box.GetTop(), 27, 1) << "head half width 3 about y = 30";
    EXPECT_NEAR(box.GetBottom(), 33, 1);

    // A roomy rectangle keeps the full size: 2 * 7 + 1 = 15 from the edge.
    Canvas roomy(80, 80, grey);
    DrawEdgeArrow(roomy.dc(), 1, wxRect(10, 10, 60, 60), false);
    const wxRect full = InkBox(roomy.Image(), wxRect(0, 0, 80, 80), grey);
    EXPECT_NEAR(full.GetRight(), 25, 1);
    EXPECT_NEAR(full.height, 15, 1);
}

TEST_F(DrawInterface, EdgeArrowsSitOnTheirEdges)
{
    const wxColour grey(128, 128, 128);
    const wxRect rect(20, 20, 60, 60);
    // The anchor is the middle of the edge the arrow points out of; its tip
    // lies one pixel inside.
    struct Case
    {
        int direction;
        bool mirror;
        wxPoint anchor;
        int pointsTo; // 1 left, 2 right, 3 up, 4 down
    };
    const Case cases[] = {
        {1, false, wxPoint(20, 50), 1},
        {2, false, wxPoint(79, 50), 2},
        {3, false, wxPoint(50, 20), 3},
        {4, false, wxPoint(50, 79), 4},
        // Mirrored, the rectangle moves left by its width (-40 to 19) and
        // left and right swap.
        {1, true, wxPoint(19, 50), 2},
        {2, true, wxPoint(-40, 50), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.direction);
        SCOPED_TRACE(c.mirror);
        Canvas canvas(160, 100, grey);
        // Keep a mirrored rectangle on the bitmap.
        const int shift = 60;
        canvas.dc().SetDeviceOrigin(shift, 0);
        DrawEdgeArrow(canvas.dc(), c.direction, rect, c.mirror);
        const wxRect box = InkBox(canvas.Image(), wxRect(0, 0, 160, 100), grey);
        ASSERT_FALSE(box.IsEmpty());
        const wxPoint anchor(c.anchor.x + shift, c.anchor.y);
        switch (c.pointsTo)
        {
        case 1:
            EXPECT_NEAR(box.GetLeft(), anchor.x + 1, 1);
            EXPECT_NEAR(box.GetRight(), anchor.x + 15, 1);
            break;
        case 2:
            EXPECT_NEAR(box.GetRight(), anchor.x - 1, 1);
            EXPECT_NEAR(box.GetLeft(), anchor.x - 15, 1);
            break;
        case 3:
            EXPECT_NEAR(box.GetTop(), anchor.y + 1, 1);
            break;
        default:
            EXPECT_NEAR(box.GetBottom(), anchor.y - 1, 1);
            break;
        }
        if (c.pointsTo <= 2)
        {
            EXPECT_NEAR((box.GetTop() + box.GetBottom()) / 2, anchor.y, 1);
        }
        else
        {
            EXPECT_NEAR((box.GetLeft() + box.GetRight()) / 2, anchor.x, 1);
        }
    }
}

TEST_F(DrawInterface, RulerLabelBoxAndText)
{
    // Horizontal ruler: the tick at x = 50, 20 pixels tall; a label box 12
    // high fits, so the box sits at the top and the text at
    // y = 0 + 20 - 12 - 1 = 7.
    Canvas canvas(100, 30);
    wxMemoryDC& dc = canvas.dc();
    dc.SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
    const int tw = dc.GetTextExtent(wxS("10")).x;
    DrawRulerLabel(dc, wxS("10"), wxRect(50, 0, 1, 20), true, 12, 10, -1, -1, *wxBLUE, true);
    const wxImage image = canvas.Image();
    // The highlight box: from 50 - tw/2 - 2, tw + 4 long, in the colour
    // lightened to 197 with an outline lightened to 190.
    const wxColour boxColour = wxColour(*wxBLUE).ChangeLightness(197);
    const wxRect expectedBox(50 - tw / 2 - 2, 0, tw + 4, 12);
    EXPECT_TRUE(IsNear(Pixel(image, expectedBox.x + 2, 3), boxColour, 12));
    EXPECT_TRUE(IsNear(Pixel(image, expectedBox.x, 3), wxColour(*wxBLUE).ChangeLightness(190), 12));
    EXPECT_TRUE(IsWhite(Pixel(image, expectedBox.x - 2, 3)));
    EXPECT_TRUE(IsWhite(Pixel(image, expectedBox.GetRight() + 2, 3)));
    // The blue text starts at x = 50 - tw/2, below y = 7.
    const wxRect text = InkBox(image, wxRect(0, 0, 100, 30), boxColour);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_GE(text.y, 7);
    EXPECT_GE(text.x, 50 - tw / 2);
    EXPECT_LE(text.GetRight(), 50 - tw / 2 + tw);
    EXPECT_GT(CountNear(image, wxRect(0, 7, 100, 23), *wxBLUE, 100), 0);

    // Without highlight there is no box, only the text.
    Canvas plain(100, 30);
    plain.dc().SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
    plain.dc().SetBrush(*wxTRANSPARENT_BRUSH);
    DrawRulerLabel(plain.dc(), wxS("10"), wxRect(50, 0, 1, 20), true, 12, 10, -1, -1, *wxBLUE,
                   false);
    EXPECT_TRUE(IsWhite(Pixel(plain.Image(), expectedBox.x + 2, 3)));
}

TEST_F(DrawInterface, PlainRulerLabelOnAVerticalRuler)
{
    // Vertical ruler: the box is 14 wide at the tick's left and stands along
    // y about the tick; the text is turned by 90 degrees at x = 20 - 14 - 1.
    Canvas canvas(30, 100);
    wxMemoryDC& dc = canvas.dc();
    dc.SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
    dc.SetBrush(*wxGREEN_BRUSH);
    dc.SetTextForeground(*wxBLACK);
    const int tw = dc.GetTextExtent(wxS("250")).x;
    DrawRulerLabelPlain(dc, wxS("250"), wxRect(0, 50, 20, 1), false, 14, 10, -1, -1);
    const wxImage image = canvas.Image();
    const int top = 50 - tw / 2 - 2;
    // Left of the text, the box runs from top for tw + 4 pixels.
    EXPECT_EQ(CountNear(image, wxRect(2, 0, 1, 100), *wxGREEN, 20), tw + 4);
    EXPECT_TRUE(IsNear(Pixel(image, 2, top), *wxGREEN, 20));
    // Across a row above the text, it is 14 wide.
    EXPECT_EQ(CountNear(image, wxRect(0, top + 1, 30, 1), *wxGREEN, 20), 14);
    const wxRect text = InkBox(image, wxRect(0, top, 14, tw + 4), *wxGREEN);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_GT(text.height, text.width) << "turned text";
    EXPECT_GE(text.x, 5);
}
