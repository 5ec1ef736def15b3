/*
 * Draws text on a white bitmap and judges the result by its pixels: the rectangle around the ink,
 * or the number of pixels of one colour. A test fills in a TextRequest, Draw turns it into lines
 * and hands it to DrawMarkText, and the bitmap comes back as an image. Such drawings are made once
 * on a plain device context and once through a graphics context. Expected values mostly come from
 * a second, simpler drawing or from a measured width, so they do not depend on the exact shape of
 * the glyphs.
 */
#include "test_TextGui.h"

#include "Barva.h"
#include "DisplayScale.h"
#include "FRect.h"
#include "TextDraw.h"
#include "TextLayout.h"

#include <wx/graphics.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{

// The face has to be installed: the test of missing glyphs below counts on its having no
// ideographs.
const wxString Face = wxS("DejaVu Sans");
constexpr double Size = 40.0;

Barva ScreenColour(const char* name, const wxColour& colour)
{
    return Barva(wxString::FromAscii(name), colour, 1.0);
}

enum class Target
{
    Dc,
    Context
};

const char* TargetName(Target target)
{
    return target == Target::Dc ? "device context" : "graphics context";
}

// The arguments of one drawing, with defaults that give plain black text, so that a test sets just
// the fields it is about.
struct TextRequest
{
    wxString text = wxS("Hello");
    // The middle of Draw's default 400 by 400 canvas, so text turned to either side of this point
    // still lands on the bitmap.
    FRect box{200.0, 200.0, 0.0, 0.0};
    double angle = 0.0;
    bool clockwise = true;
    bool flip = false;
    int alignment = 0;
    double boxWidth = 0.0;
    Barva textColour = ScreenColour("Text", wxColour(0, 0, 0));
    int outlineWidth = 0;
    // This kind stands for no colour; given as the text colour further down, it leaves the letters
    // hollow.
    Barva outlineColour = Barva(ColourKindNone);
    bool outlineFirst = false;
    TextAttrArray runs;
    // Left empty, Draw makes one line from the text field. Once filled in, the lines are drawn as
    // they are and the text field is ignored.
    RadekArray lines;
};

// The width the text takes in the font it is drawn in, as the measuring of
// marks would have put it into the line.
double LineWidth(Canvas& canvas, Target target, const wxString& text)
{
    LastFont font;
    // The measuring has to use the same target as the drawing: a context gives fractions of a
    // pixel, a device context whole pixels, and the expected shifts of aligned text are worked out
    // from this width.
    if (target == Target::Context)
    {
        std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(canvas.Dc()));
        SetTextFont(context.get(), &canvas.Dc(), font, Face, Size, FontWeightNormal,
                    FontStyleNormal, 0, nullptr, nullptr, false);
        wxDouble width = 0.0;
        wxDouble height = 0.0;
        context->GetTextExtent(text, &width, &height);
        return width;
    }
    // The last argument, false, asks for the font at Size itself. With true, as in the layout
    // tests, different sizes share one font of fixed height, and its extent would first have to be
    // scaled.
    SetTextFont(nullptr, &canvas.Dc(), font, Face, Size, FontWeightNormal, FontStyleNormal, 0,
                nullptr, nullptr, false);
    return canvas.Dc().GetTextExtent(text).x;
}

// The request is taken by value because a line may be added to it. The alignment test draws a
// request and then copies it for further drawings, which must start without that line.
wxImage Draw(Target target, TextRequest request, int width = 400, int height = 400)
{
    Canvas canvas(width, height);
    if (request.lines.IsEmpty())
    {
        Radek line(request.text);
        // Aligned text is placed by the width stored in its line, so a line made here has to carry
        // one, as a wrapped line would.
        line.width = LineWidth(canvas, target, request.text);
        request.lines.Add(line);
    }
    LastFont lastFont;
    if (target == Target::Context)
    {
        // The context must be gone before the image is read: it may hold drawing back until it is
        // destroyed, and Image takes the bitmap out of the device context. Ending its life with
        // this block ensures that order.
        std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(canvas.Dc()));
        DrawMarkText(nullptr, 0, context.get(), &canvas.Dc(), lastFont, request.lines, request.runs,
                     request.angle, request.flip, request.box, request.clockwise, request.alignment,
                     request.boxWidth, 0, Size, Face, request.textColour, request.outlineWidth,
                     request.outlineColour, request.outlineFirst);
    }
    else
    {
        DrawMarkText(nullptr, 0, nullptr, &canvas.Dc(), lastFont, request.lines, request.runs,
                     request.angle, request.flip, request.box, request.clockwise, request.alignment,
                     request.boxWidth, 0, Size, Face, request.textColour, request.outlineWidth,
                     request.outlineColour, request.outlineFirst);
    }
    return canvas.Image();
}

// Compares the four edges, not position and size, so a failure shows which side is off. The right
// and bottom edges of a wxRect are inclusive, as InkBounds builds them. The tolerance takes up
// rounding and smoothed glyph edges.
void ExpectNear(const wxRect& actual, const wxRect& expected, int tolerance)
{
    EXPECT_NEAR(actual.GetLeft(), expected.GetLeft(), tolerance);
    EXPECT_NEAR(actual.GetTop(), expected.GetTop(), tolerance);
    EXPECT_NEAR(actual.GetRight(), expected.GetRight(), tolerance);
    EXPECT_NEAR(actual.GetBottom(), expected.GetBottom(), tolerance);
}

constexpr Target Targets[] = {Target::Dc, Target::Context};

} // namespace

TEST(TextDraw, RotationTurnsTheInkAboutTheBoxPosition)
{
    for (Target target : Targets)
    {
        SCOPED_TRACE(TargetName(target));
        // The unturned drawing is the reference from which the rectangles of the turned ones are
        // computed.
        const wxRect upright = InkBounds(Draw(target, TextRequest()));
        ASSERT_FALSE(upright.IsEmpty());
        EXPECT_GT(upright.width, upright.height);
        // Ink offsets from the box position (200, 200), edges inclusive.
        const int left = upright.GetLeft() - 200;
        const int top = upright.GetTop() - 200;
        const int right = upright.GetRight() - 200;
        const int bottom = upright.GetBottom() - 200;
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);

        // The expected rectangle is built from its top-left and bottom-right pixels, both
        // inclusive. A turn changes which edge of the upright ink becomes which. With left 3, top
        // 10, right 90 and bottom 40, the clockwise quarter turn gives x from 160 to 190 and y
        // from 203 to 290: the old bottom is now the left edge, and the old left is the top.
        struct Case
        {
            const char* name;
            double angle;
            bool clockwise;
            bool flip;
            wxRect expected;
        };
        // Sheet coordinates: y grows downwards, so a clockwise quarter turn
        // maps (dx, dy) to (-dy, dx).
        const Case cases[] = {
            {"90 clockwise", 90.0, true, false,
             wxRect(wxPoint(200 - bottom, 200 + left), wxPoint(200 - top, 200 + right))},
            {"90 counter-clockwise", 90.0, false, false,
             wxRect(wxPoint(200 + top, 200 - right), wxPoint(200 + bottom, 200 - left))},
            {"180", 180.0, true, false,
             wxRect(wxPoint(200 - right, 200 - bottom), wxPoint(200 - left, 200 - top))},
            // Turned over about the box's bottom-left corner (200, 300).
            {"flipped", 0.0, true, true,
             wxRect(wxPoint(200 - right, 300 - bottom), wxPoint(200 - left, 300 - top))},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            TextRequest request;
            request.angle = c.angle;
            request.clockwise = c.clockwise;
            request.flip = c.flip;
            // The reference had a box without size. The first three rectangles do not use the 120
            // by 100 given here, so a box size that moved unflipped text would show; the flipped
            // one needs the height, 200 + 100 = 300, for its turning point.
            request.box = FRect(200.0, 200.0, 120.0, 100.0);
            ExpectNear(InkBounds(Draw(target, request)), c.expected, 2);
        }
    }
}

TEST(TextDraw, AlignmentPlacesTheLineInTheBoxWidth)
{
    for (Target target : Targets)
    {
        SCOPED_TRACE(TargetName(target));
        // Used for measuring alone; the extent of a text does not depend on the size of the
        // bitmap.
        Canvas measure(10, 10);
        const wxString text = wxS("Hello world!");
        const double width = LineWidth(measure, target, text);

        TextRequest left;
        left.text = text;
        left.box = FRect(20.0, 100.0, 0.0, 0.0);
        // Counter-clockwise text starts at the box position; clockwise text
        // would be placed from the box width's far end.
        left.clockwise = false;
        left.boxWidth = 360.0;
        const wxRect reference = InkBounds(Draw(target, left));
        ASSERT_FALSE(reference.IsEmpty());
        // 1 centres the line and 2 sets it to the right; the reference has alignment 0 and starts
        // at the left.
        for (int alignment : {1, 2})
        {
            SCOPED_TRACE(alignment);
            TextRequest request = left;
            request.alignment = alignment;
            // The free space is the box width less the text width, and centring takes half of it.
            // A text 200 wide moves by 160 when set right and by 80 when centred.
            const double shift = alignment == 2 ? 360.0 - width : (360.0 - width) / 2.0;
            wxRect expected = reference;
            expected.Offset(static_cast<int>(std::lround(shift)), 0);
            // Right-aligned text on a context is drawn a few characters at a
            // time; the pieces may lose the kerning between them.
            ExpectNear(InkBounds(Draw(target, request)), expected, 3);
        }
    }
}

TEST(TextDraw, OutlineAndFillOrder)
{
    const Barva red = ScreenColour("Red", wxColour(255, 0, 0));
    const Barva blue = ScreenColour("Blue", wxColour(0, 0, 255));
    for (Target target : Targets)
    {
        SCOPED_TRACE(TargetName(target));
        // Gives the number of red pixels, which belong to the outline, and of blue ones, which
        // belong to the fill. Pixels blended with white at the edge of a stroke mostly pass
        // neither test, so the counts are of nearly solid colour.
        auto draw = [&](const Barva& fill, int width, bool outlineFirst)
        {
            TextRequest request;
            request.text = wxS("HOH");
            request.box = FRect(40.0, 100.0, 0.0, 0.0);
            request.textColour = fill;
            request.outlineColour = red;
            request.outlineWidth = width;
            request.outlineFirst = outlineFirst;
            const wxImage image = Draw(target, request);
            return std::make_pair(CountPixels(image, IsReddish), CountPixels(image, IsBluish));
        };
        // Gives the place of the ink whatever its colour, so that a hollow drawing can be laid
        // over a filled one.
        auto inkOf = [&](const Barva& fill, int width)
        {
            TextRequest request;
            request.text = wxS("HOH");
            request.box = FRect(40.0, 100.0, 0.0, 0.0);
            request.textColour = fill;
            request.outlineColour = red;
            request.outlineWidth = width;
            return InkBounds(Draw(target, request));
        };
        // The outline is made in the same size and place as the text.
        const wxRect filled = inkOf(blue, 0);
        // An outline 2 wide straddles the edge of the letter and reaches about one pixel outside
        // it, which the tolerance of 2 below allows for.
        const wxRect outlined = inkOf(Barva(ColourKindNone), 2);
        ASSERT_FALSE(filled.IsEmpty());
        ExpectNear(outlined, filled, 2);
        const auto plain = draw(blue, 0, false);
        const auto outlineOver = draw(blue, 2, false);
        const auto fillOver = draw(blue, 2, true);
        const auto outlineOnly = draw(Barva(ColourKindNone), 2, false);

        // The outline colour is red here too, but a width of 0 must keep it off the image.
        EXPECT_EQ(plain.first, 0);
        EXPECT_GT(plain.second, 200);
        EXPECT_GT(outlineOver.first, 200);
        // The fill drawn last covers the inner half of the outline.
        EXPECT_LT(fillOver.first, outlineOver.first);
        EXPECT_GT(fillOver.second, outlineOver.second);
        EXPECT_GT(outlineOnly.first, 200);
        EXPECT_EQ(outlineOnly.second, 0);
        // Without a fill the letters stay hollow: fewer ink pixels.
        EXPECT_LT(outlineOnly.first, outlineOver.first + outlineOver.second);
    }
}

TEST(TextDraw, RunsChangeColourAtTheirPosition)
{
    const Barva black = ScreenColour("Black text", wxColour(0, 0, 0));
    const Barva red = ScreenColour("Red", wxColour(255, 0, 0));
    for (Target target : Targets)
    {
        SCOPED_TRACE(TargetName(target));
        Canvas measure(10, 10);
        // The boundary between the third and fourth letter, as an image column: the text starts at
        // 20 and three letters of the same width come before the change.
        const int split = 20 + static_cast<int>(LineWidth(measure, target, wxS("MMM")));

        TextRequest request;
        request.text = wxS("MMMMMM");
        request.box = FRect(20.0, 100.0, 0.0, 0.0);
        request.runs.Add(TextAttr(black, 0, black));
        // A run starts at a character index and holds until the next run, so index 3 is the fourth
        // M.
        request.runs.Add(TextAttr(red, 3, red));
        const wxImage image = Draw(target, request);
        // Two columns on either side of the boundary are left out, since rounding of the width and
        // smoothed edges may put a stray pixel there. CountPixels leaves out its end column.
        EXPECT_EQ(CountPixels(image, IsReddish, 0, split - 2), 0);
        EXPECT_GT(CountPixels(image, IsReddish, split + 2), 300);
        // Asks for all three channels to be low. Pure red, and red blended with white, keep a high
        // red channel and so do not count as dark.
        const auto dark = [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; };
        EXPECT_GT(CountPixels(image, dark, 0, split - 2), 300);
        EXPECT_EQ(CountPixels(image, dark, split + 2), 0);
    }
}

TEST(TextDraw, RunSizesShareTheLineBaseline)
{
    // The second run is twice as large; its ascent is recorded and the line
    // carries the larger one, so both runs end on one baseline.
    for (Target target : Targets)
    {
        SCOPED_TRACE(TargetName(target));
        TextRequest request;
        request.box = FRect(20.0, 100.0, 0.0, 0.0);
        TextOutline smallFont;
        TextOutline largeFont;
        // The outline is fetched just for its ascent, the distance from the top of the line to the
        // baseline at that size.
        ASSERT_TRUE(GetTextOutline(Face, 0, Size, wxS("H"), smallFont));
        ASSERT_TRUE(GetTextOutline(Face, 0, 2 * Size, wxS("H"), largeFont));
        TextAttr small(0, true);
        small.SetSize(Size, Size);
        // The smaller run has to move down by the difference between the line's ascent and its
        // own. If both runs began at the same top instead, the small letters would end well above
        // the large ones.
        small.ascent = smallFont.ascent;
        TextAttr large(2, true);
        large.SetSize(2 * Size, 2 * Size);
        large.ascent = largeFont.ascent;
        request.runs.Add(small);
        request.runs.Add(large);
        // H has no part below the baseline, so its lowest ink row marks the baseline. Two letters
        // fall to each run, as the second begins at index 2.
        Radek line(wxS("HHHH"));
        line.ascent = largeFont.ascent;
        request.lines.Add(line);
        const wxImage image = Draw(target, request);
        const wxRect all = InkBounds(image);
        ASSERT_FALSE(all.IsEmpty());
        // The bottom row of ink of the left (small) letters and of the whole
        // line are the same baseline.
        int smallBottom = -1;
        // The text starts at x 20, so the columns below 40 hold ink of the small letters alone.
        // Rows are walked downwards and the last hit stays; if there were none, -1 would fail the
        // comparison that follows.
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < 40; ++x)
                if (IsInk(image, x, y))
                    smallBottom = y;
        EXPECT_NEAR(smallBottom, all.GetBottom(), 2);
        // A capital at size 40 cannot be 50 pixels high, so this shows that the larger size was
        // really used.
        EXPECT_GT(all.height, 50);
    }
}

TEST(TextDraw, LinesFollowTheirAdvance)
{
    for (Target target : Targets)
    {
        SCOPED_TRACE(TargetName(target));
        TextRequest one;
        one.box = FRect(20.0, 20.0, 0.0, 0.0);
        one.lines.Add(Radek(wxS("Ab")));
        const wxRect single = InkBounds(Draw(target, one));

        TextRequest two = one;
        Radek second(wxS("Ab"));
        // The advance belongs to the line it moves, not to the one above. If the single line's ink
        // ended at row 60, that of the pair has to end at row 210, while the top stays where it
        // was.
        second.advance = 150.0;
        two.lines.Add(second);
        const wxRect both = InkBounds(Draw(target, two));
        EXPECT_EQ(both.GetTop(), single.GetTop());
        EXPECT_NEAR(both.GetBottom(), single.GetBottom() + 150, 1);
    }
}

TEST(TextDraw, NothingForOneEmptyLine)
{
    for (Target target : Targets)
    {
        TextRequest empty;
        // The empty line has to be given explicitly; with no lines at all Draw would make one from
        // the default text, and "Hello" would appear.
        empty.lines.Add(Radek(wxString()));
        EXPECT_TRUE(InkBounds(Draw(target, empty)).IsEmpty());
        // An empty first line still moves the second one down.
        TextRequest twoLines = empty;
        Radek second(wxS("x"));
        second.advance = 50.0;
        twoLines.lines.Add(second);
        // Fails if drawing gave up at the empty first line and lost the lines after it.
        EXPECT_FALSE(InkBounds(Draw(target, twoLines)).IsEmpty());
    }
}

TEST(TextDraw, MissingGlyphsDrawAsTheFallbackGlyph)
{
    const Barva black = ScreenColour("Black text", wxColour(0, 0, 0));
    for (Target target : Targets)
    {
        SCOPED_TRACE(TargetName(target));
        // Calls the functions for a single piece of text directly, without lines or runs, so the
        // image shows their own handling of missing glyphs.
        auto draw = [&](const wxString& text)
        {
            Canvas canvas(200, 100);
            const double point[2] = {20.0, 20.0};
            if (target == Target::Context)
            {
                std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(canvas.Dc()));
                DrawTextPieceGc(*context, text, point, 0.0, 0.0, Barva(ColourKindNone), false,
                                black, 0, Face, Size);
            }
            else
            {
                LastFont font;
                // The device context variant takes no size and draws in the font already selected,
                // so the font has to be set first. The context variant gets face and size as
                // arguments.
                SetTextFont(nullptr, &canvas.Dc(), font, Face, Size, FontWeightNormal,
                            FontStyleNormal, 0, nullptr, nullptr, false);
                DrawTextPieceDc(canvas.Dc(), text, point, 0.0, 0, Barva(ColourKindNone), false,
                                black, Face, 0);
            }
            return canvas.Image();
        };
        // DejaVu Sans has no ideographs; its first fallback candidate is U+22A0.
        const wxImage missing = draw(wxString::FromUTF8("A\xE4\xB8\xAD"));
        // The same text with the fallback glyph written out is the reference; a replacement that
        // works gives the same image byte for byte.
        const wxImage fallback = draw(wxString::FromUTF8("A\xE2\x8A\xA0"));
        const wxImage other = draw(wxS("AB"));
        ASSERT_FALSE(InkBounds(missing).IsEmpty());
        // The length is width times height times the three colour bytes of a wxImage pixel, and
        // has to follow the canvas size above.
        EXPECT_EQ(0, memcmp(missing.GetData(), fallback.GetData(), 200 * 100 * 3));
        // Guards against a comparison that would succeed for just any second letter.
        EXPECT_NE(0, memcmp(missing.GetData(), other.GetData(), 200 * 100 * 3));
    }
}

TEST(TextDraw, DrawTextAtAndSmallAids)
{
    Canvas canvas(200, 100);
    const wxFont font = MakeCodedFont(20.0, true, FontWeightBold, FontStyleNormal, Face);
    DrawTextAt(canvas.Dc(), wxS("Label"), wxColour(255, 0, 0), wxPoint(10, 10), font);
    const wxImage image = canvas.Image();
    EXPECT_GT(CountPixels(image, IsReddish), 50);
    EXPECT_GE(InkBounds(image).GetLeft(), 10);

    Canvas untouched(50, 50);
    // An invalid font has to leave the canvas white, not draw in whatever font the context holds.
    DrawTextAt(untouched.Dc(), wxS("Label"), wxColour(255, 0, 0), wxPoint(10, 10), wxNullFont);
    EXPECT_TRUE(InkBounds(untouched.Image()).IsEmpty());

    EXPECT_EQ(GetArrowSeparator(), wxS(" -> "));
    struct Case
    {
        int dpi;
        int scale;
    };
    // The step from 1 to 2 lies between 150 and 160 dpi, that is, between about 1.56 and 1.67
    // times 96.
    for (const Case& c : {Case{96, 1}, Case{150, 1}, Case{160, 2}, Case{192, 2}})
    {
        SCOPED_TRACE(c.dpi);
        // Static because the lambda given as the source captures nothing and so cannot read an
        // ordinary local variable.
        static int dpi = 0;
        dpi = c.dpi;
        SetScreenDpiSource([] { return dpi; });
        // The resolution and the scale are both remembered between calls; without dropping them, a
        // case would get the answer of the one before.
        ClearScreenDpiY();
        DisplayScaleCache.store(0.0);
        EXPECT_EQ(GetBitmapScale(), c.scale);
    }
    SetScreenDpiSource(nullptr);
    DisplayScaleCache.store(0.0);
}
