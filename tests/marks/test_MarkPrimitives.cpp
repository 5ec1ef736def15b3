/*
 * Checks the drawing of print marks along two routes, and the list helper that cuts overlapping
 * rectangles apart. With a context made for PDF, a primitive sends command records through the
 * scoped queue into a recording sink, and the test reads position, size, angle, shape and colours
 * back from the record. With a context that has a canvas and a view instead, the primitive paints
 * pixels, and the test looks for ink at chosen places. Both routes share the back-side rule that x
 * is mirrored within the sheet width. The rectangle tests need no context: they compare a list
 * before and after one call.
 */
#include "MarkPrimitives.h"

#include "../core/DrawTestSupport.h"
#include "MontazView.h"
#include "RecordingCommandSink.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace
{
// GoogleTest takes ownership of the environment, so nothing here deletes it. Registering it in the
// initialiser of a namespace-scope constant gets it in place before the tests are run.
const ::testing::Environment* const MarkPrimitivesEnvironment =
    ::testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);

// The scale is in pixels per millimetre: with a scale of 10 and origin 0, a point at 10 mm is
// drawn at pixel 100. The gap is the space between the front and the back, which matters to
// back-side drawing on screen.
MontazView View(double scale, double originX, double originY, int gap)
{
    MontazView view(1);
    view.scale = scale;
    view.originX = originX;
    view.originY = originY;
    view.gap = gap;
    return view;
}

// The origin is deliberately not zero, so that a record shows whether it was subtracted. Tests
// that want plain sheet coordinates set it back to FPoint() after this call. There is no canvas or
// view in this context; the output goes to the command queue.
MarkDrawContext PdfContext(bool back, double mirrorWidth)
{
    MarkDrawContext context;
    context.pdf = true;
    context.back = back;
    context.mirrorWidth = mirrorWidth;
    context.origin = FPoint(10, 20);
    context.layer = wxS("Marks");
    return context;
}

// Made on first use: colours need the colour tables, which are built at run time.
const Barva& BlackInk()
{
    static const Barva black(ColourKindBlack);
    return black;
}

// A line is given by its start but recorded by its centre: half the length is added along its
// direction, x is mirrored on the back, then the origin is taken off. The vertical case on the
// back starts at (40, 60) with length 8, so the centre is (40, 64), mirrored (260, 64), and less
// the origin (250, 44).
TEST(MarkLineOutput, LinesAreSentAsCentredStripsMirroredOnTheBack)
{
    struct Case
    {
        bool vertical;
        bool back;
        // x, y and length are what the caller passes; shape, cx, cy and angle are what the record
        // must hold. A vertical line is shape 1 turned by -90 degrees, with its length still in
        // the first value.
        double x, y, length;
        int shape;
        double cx, cy, angle;
    };
    // Mirror width 300, origin (10, 20). A back-side horizontal line whose
    // caller moved its start from 10 to 15 covers 285..290: centre 287.5.
    const Case cases[] = {
        {false, false, 10, 50, 5, 0, 12.5 - 10, 50 - 20, 0.0},
        {false, true, 15, 50, 5, 0, 287.5 - 10, 50 - 20, 0.0},
        {true, false, 40, 60, 8, 1, 40 - 10, 64 - 20, -90.0},
        {true, true, 40, 60, 8, 1, 260 - 10, 64 - 20, -90.0},
    };
    for (const Case& c : cases)
    {
        // A new sink for each case keeps entry 0 the record of the current line. The queue is
        // declared after the sink it points to, so it is destroyed first and does not outlive it.
        RecordingCommandSink sink;
        ScopedCommandQueue queue(&sink);
        const MarkDrawContext context = PdfContext(c.back, 300);
        // The last argument asks for the white margin: true for the vertical lines and false for
        // the horizontal ones. That is why c.vertical also decides which second colour is expected
        // below.
        if (c.vertical)
            DrawVerticalMarkLine(context, FPoint(c.x, c.y), c.length, 0.25, BlackInk(), true);
        else
            DrawHorizontalMarkLine(context, FPoint(c.x, c.y), c.length, 0.25, BlackInk(), false);
        // This has to be a fatal check, because the next line takes entry 0 without looking.
        ASSERT_EQ(1u, sink.Entries().size());
        const CommandData& d = *sink.Entries()[0].record;
        EXPECT_EQ(CmdDrawMark, sink.Entries()[0].code);
        EXPECT_EQ(c.shape, d.kind);
        EXPECT_DOUBLE_EQ(c.cx, d.point.x);
        EXPECT_DOUBLE_EQ(c.cy, d.point.y);
        EXPECT_DOUBLE_EQ(c.length, d.values[0]);
        EXPECT_DOUBLE_EQ(0.25, d.values[1]);
        EXPECT_DOUBLE_EQ(c.angle, d.angle);
        EXPECT_EQ(c.back ? 1 : 0, d.byteA);
        EXPECT_TRUE(d.flagA);
        EXPECT_EQ(wxS("Marks"), d.text3);
        ASSERT_TRUE(d.colour1 && d.colour2);
        EXPECT_TRUE(d.colour1->IsBlack());
        // The white margin travels as white paper, its absence as none.
        EXPECT_EQ(c.vertical, d.colour2->IsWhite());
        EXPECT_EQ(!c.vertical, d.colour2->IsNone());
    }
}

// Three lines are drawn and one record is expected. A line whose colour is none sends nothing,
// even when a white margin is asked for, as in the second and third calls.
TEST(MarkLineOutput, ClipIsMirroredAndMadeRelativeAndNoneColourSendsNothing)
{
    RecordingCommandSink sink;
    ScopedCommandQueue queue(&sink);
    const MarkDrawContext context = PdfContext(true, 300);
    DrawHorizontalMarkLine(context, FPoint(0, 0), 5, 0.2, BlackInk(), false,
                           FRect(100, 30, 20, 10));
    DrawHorizontalMarkLine(context, FPoint(0, 0), 5, 0.2, Barva(ColourKindNone), true);
    DrawVerticalMarkLine(context, FPoint(0, 0), 5, 0.2, Barva(ColourKindNone), true);
    ASSERT_EQ(1u, sink.Entries().size());
    const CommandRect& clip = sink.Entries()[0].record->rect2;
    // 300 - (100 + 20) = 180, less the origin (10, 20).
    EXPECT_DOUBLE_EQ(170.0, clip.x);
    // Only x is mirrored: y is just moved by the origin, 30 - 20 = 10, and the size stays 20 by
    // 10.
    EXPECT_DOUBLE_EQ(10.0, clip.y);
    EXPECT_DOUBLE_EQ(20.0, clip.width);
    EXPECT_DOUBLE_EQ(10.0, clip.height);
}

// The areas to leave out travel with the mark as a chain of rectangles, compared here by index, so
// their order counts. A covers x 20 to 25 and y 0 to 5, B covers x 23 to 28 and y 3 to 8. They
// share a 2 by 2 square at (23, 3), which mirrors to x = 100 - 23 - 2 = 75.
TEST(RegistrationOutput, MaskedTargetSendsClipBoxAreasAndTheirOverlap)
{
    RecordingCommandSink sink;
    ScopedCommandQueue queue(&sink);
    MarkDrawContext context = PdfContext(true, 100);
    // With the origin at zero the expected numbers need the mirroring alone.
    context.origin = FPoint();
    const FRect clip(20, 0, 10, 10);
    const std::vector<FRect> masked = {FRect(20, 0, 5, 5), FRect(23, 3, 5, 5)};
    // Orientation 2: the point is the bottom-right corner of the box.
    DrawRegistrationMark(context, 2, FPoint(30, 10), 10, 10, 2, 0.2, BlackInk(), true, true, &clip,
                         &masked);
    ASSERT_EQ(1u, sink.Entries().size());
    const CommandData& d = *sink.Entries()[0].record;
    EXPECT_EQ(13, d.kind);
    // The corner (30, 10) of a 10 by 10 box puts its centre at (25, 5), and the centre is what the
    // record holds, mirrored to 75.
    EXPECT_DOUBLE_EQ(100 - 25.0, d.point.x);
    EXPECT_DOUBLE_EQ(5.0, d.point.y);
    // The cast gives null when the record carries another kind of data, or none, so the check
    // after it must stop the test before the nodes are read.
    const auto* chain = dynamic_cast<const MarkClipChain*>(d.drawData.get());
    ASSERT_NE(nullptr, chain);
    // Clip box, A, A and B together, B; each mirrored as 100 - x - w.
    const double expected[][4] = {{70, 0, 10, 10}, {75, 0, 5, 5}, {75, 3, 2, 2}, {72, 3, 5, 5}};
    ASSERT_EQ(4u, chain->nodes.size());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(9, chain->nodes[i].kind);
        EXPECT_EQ(1, chain->nodes[i].flag);
        EXPECT_NEAR(expected[i][0], chain->nodes[i].rect.x, 1e-9) << i;
        EXPECT_NEAR(expected[i][1], chain->nodes[i].rect.y, 1e-9) << i;
        // Sizes get a wider tolerance than positions, 1e-4 against 1e-9, so a size may differ
        // slightly from the nominal one.
        EXPECT_NEAR(expected[i][2], chain->nodes[i].rect.width, 1e-4) << i;
        EXPECT_NEAR(expected[i][3], chain->nodes[i].rect.height, 1e-4) << i;
    }
}

// The two functions take the same rectangle but treat the back differently. The patch stays at x =
// 40 and is turned by 180 degrees. The rectangle mark goes to 300 - 40 = 260, with no width taken
// off, and is not turned.
TEST(PatchOutput, PatchKeepsItsRectangleAndTurnsOnTheBackWhileRectMarkMirrors)
{
    RecordingCommandSink sink;
    ScopedCommandQueue queue(&sink);
    MarkDrawContext context = PdfContext(true, 300);
    context.origin = FPoint();
    DrawMarkPatch(context, FRect(40, 5, 5, 5), Barva(ColourKindNone), BlackInk(), 0.0, false);
    DrawMarkRect(context, FRect(40, 5, 5, 5), Barva(ColourKindNone), BlackInk(), 0.0, false, true);
    DrawMarkRect(context, FRect(40, 5, 5, 5), BlackInk(), BlackInk(), 0.3, true, true);
    DrawMarkRect(context, FRect(40, 5, 5, 5), Barva(ColourKindNone), Barva(ColourKindNone), 0.0,
                 true, true);
    // One record for the patch, one for the plain rectangle, two for the split one with outline
    // and fill, and none for the split one whose two colours are both none.
    ASSERT_EQ(4u, sink.Entries().size());
    const CommandData& patch = *sink.Entries()[0].record;
    EXPECT_EQ(9, patch.kind);
    EXPECT_DOUBLE_EQ(40.0, patch.point.x);
    EXPECT_DOUBLE_EQ(180.0, patch.angle);
    const CommandData& rect = *sink.Entries()[1].record;
    EXPECT_EQ(9, rect.kind);
    EXPECT_DOUBLE_EQ(260.0, rect.point.x);
    EXPECT_DOUBLE_EQ(0.0, rect.angle);
    // Split: the outline with no fill, then the fill with no outline.
    EXPECT_EQ(7, sink.Entries()[2].record->kind);
    EXPECT_TRUE(sink.Entries()[2].record->colour2->IsNone());
    EXPECT_TRUE(sink.Entries()[3].record->colour1->IsNone());
    EXPECT_FALSE(sink.Entries()[3].record->colour2->IsNone());
}

TEST(MarkScreen, WhiteMarginWidthFollowsHalfAPoint)
{
    // 10 pixels a millimetre: 0.5 pt is 1.76 pixels, rounded to 2.
    const MontazView view = View(10, 0, 0, 0);
    // A view is enough for these conversions; no canvas is set because nothing is drawn.
    MarkDrawContext context;
    context.view = &view;
    struct Case
    {
        double points;
        int markPixels;
        int whitePixels;
    };
    const Case cases[] = {
        {0.1, 1, 1 + 2 * 2}, // below half a point: two half-point widths added
        {1.0, 4, 12},        // 1 pt = 3.53 pixels, rounded to 4: three times
        {0.5, 2, 6},
    };
    for (const Case& c : cases)
    {
        // The margin is worked out from the line's width in pixels, not in points, so the first
        // result feeds the second call. The two rules meet at half a point, which is 2 pixels
        // here: 2 + 2 * 2 and 3 * 2 are both 6. A line of 0.1 pt would be 0.35 pixels wide and
        // still gets 1 pixel.
        const int mark = context.LinePixels(c.points);
        EXPECT_EQ(c.markPixels, mark) << c.points;
        EXPECT_EQ(c.whitePixels, context.WhiteMarginPixels(mark)) << c.points;
    }
}

// On screen the back lies beside the front. The mirrored line starting at 10 covers pixels from
// 120 - 10 = 110 up to about 120, while the patch at 0 is only moved, to 70.
TEST(MarkScreen, BackSideLineIsMirroredWhilePatchIsShiftedBeside)
{
    drawtest::Canvas canvas(200, 40);
    // Sheet 50 wide, gap 20, 1 pixel a millimetre: the back's x = 0 lies at
    // 2 * 50 + 20 = 120 mirrored, and at 50 + 20 = 70 shifted.
    const MontazView view = View(1, 0, 0, 20);
    MarkDrawContext context;
    context.dc = &canvas.dc();
    context.view = &view;
    context.back = true;
    context.mirrorWidth = 50;
    DrawMarkPatch(context, FRect(0, 20, 10, 10), Barva(ColourKindNone), BlackInk(), 0.0, false);
    // The caller moved the start from 0 to 10.
    DrawHorizontalMarkLine(context, FPoint(10, 5), 10, 0.2, BlackInk(), false);
    const wxImage image = canvas.Image();
    // The two marks are searched for in separate bands, rows 15 to 39 for the patch and rows 0 to
    // 14 for the line, so neither can widen the other's ink box.
    const wxRect patch = drawtest::InkBox(image, wxRect(0, 15, 200, 25));
    EXPECT_EQ(wxRect(70, 20, 10, 10), patch);
    const wxRect line = drawtest::InkBox(image, wxRect(0, 0, 200, 15));
    EXPECT_EQ(110, line.x);
    // The last pixel of the line may be 119 or 120, depending on whether the end point itself is
    // painted.
    EXPECT_GE(line.GetRight(), 119);
    EXPECT_LE(line.GetRight(), 120);
    EXPECT_EQ(5, line.y);
}

TEST(MarkScreen, RegistrationShapesDifferInRingDiscAndWhiteCross)
{
    // A 10 mm target at 10 pixels a millimetre, centred on pixel (150, 150).
    const MontazView view = View(10, 0, 0, 0);
    struct Case
    {
        int shape;
        int ring;       // the ring of 0.6 at 45 degrees: 1 drawn, 0 not, -1 under the disc
        bool disc;      // inside the disc, off the cross
        bool whiteArm;  // the cross inside the disc turns white
        bool outerRing; // the ring of 0.86
    };
    const Case cases[] = {
        {1, 1, false, false, false},
        {2, -1, true, true, true},
        {3, 0, false, false, false},
    };
    for (const Case& c : cases)
    {
        drawtest::Canvas canvas(300, 300);
        MarkDrawContext context;
        context.dc = &canvas.dc();
        context.view = &view;
        DrawRegistrationMark(context, c.shape, FPoint(10, 10), 10, 10, 0, 0.5, BlackInk(), false,
                             true);
        const wxImage image = canvas.Image();
        // Any pixel that is not white counts as dark, so softened edges of a thin line still pass.
        auto dark = [&](int x, int y) { return !drawtest::IsWhite(drawtest::Pixel(image, x, y)); };
        EXPECT_TRUE(dark(105, 150)) << c.shape; // the horizontal arm at its start
        EXPECT_TRUE(dark(150, 195)) << c.shape; // the vertical arm near its end
        if (c.ring >= 0)
        {
            EXPECT_EQ(c.ring == 1, dark(171, 129)) << c.shape;
        }
        EXPECT_EQ(c.disc, dark(160, 160)) << c.shape;
        // This pixel lies on the horizontal arm, 15 pixels right of the centre. In shape 2 the
        // disc surrounds it, and the arm has to be white to be seen there.
        EXPECT_EQ(!c.whiteArm, dark(165, 150)) << c.shape;
        EXPECT_EQ(c.outerRing, dark(180, 180)) << c.shape;
    }
}

// The masked strip takes the top 4 mm of the target, pixel rows 100 to 139. Shape 3 is a plain
// cross whose vertical arm would run through that strip, so an empty ink box shows that the mask
// worked. Rows 139 and 140, at the edge of the mask, are left out of both searches.
TEST(MarkScreen, MaskedAreaOfARegistrationTargetStaysEmpty)
{
    const MontazView view = View(10, 0, 0, 0);
    drawtest::Canvas canvas(300, 300);
    MarkDrawContext context;
    context.dc = &canvas.dc();
    context.view = &view;
    const FRect clip(10, 10, 10, 10);
    const std::vector<FRect> masked = {FRect(10, 10, 10, 4)};
    DrawRegistrationMark(context, 3, FPoint(10, 10), 10, 10, 0, 0.5, BlackInk(), false, true, &clip,
                         &masked);
    const wxImage image = canvas.Image();
    EXPECT_EQ(wxRect(), drawtest::InkBox(image, wxRect(100, 100, 100, 39)));
    EXPECT_NE(wxRect(), drawtest::InkBox(image, wxRect(100, 141, 100, 59)));
}

// A list has no access by index, which the comparison with the expected nodes needs.
std::vector<FRect2> Listed(const std::list<FRect2>& list)
{
    return std::vector<FRect2>(list.begin(), list.end());
}

// FRect2 holds two corners, not a corner and a size as FRect does. The checks are not fatal, so
// one failure reports every coordinate that differs.
void ExpectRect(const FRect2& expected, const FRect2& actual)
{
    EXPECT_DOUBLE_EQ(expected.x1, actual.x1);
    EXPECT_DOUBLE_EQ(expected.y1, actual.y1);
    EXPECT_DOUBLE_EQ(expected.x2, actual.x2);
    EXPECT_DOUBLE_EQ(expected.y2, actual.y2);
}

// Of two equal rectangles the later one goes. The result true means that the current rectangle is
// still in the list, with the cursor on it.
TEST(SubtractRectFromList, EqualLaterRectangleIsRemoved)
{
    std::list<FRect2> list = {FRect2(0, 0, 10, 10), FRect2(0, 0, 10, 10)};
    auto current = list.begin();
    EXPECT_TRUE(SubtractRectFromList(list, current));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(list.begin(), current);
}

// The result false means that the current rectangle itself was erased. The cursor then already
// stands on the one that followed it, so it can still be dereferenced.
TEST(SubtractRectFromList, CurrentInsideALaterOneIsRemovedAndTheCursorMoves)
{
    std::list<FRect2> list = {FRect2(2, 2, 4, 4), FRect2(0, 0, 10, 10), FRect2(20, 20, 30, 30)};
    auto current = list.begin();
    EXPECT_FALSE(SubtractRectFromList(list, current));
    ASSERT_EQ(2u, list.size());
    ExpectRect(FRect2(0, 0, 10, 10), *current);
}

// What is left of the later rectangle is split into pieces that do not overlap, with new nodes
// placed before the trimmed original. In the corner case the pieces measure 7 * 3 = 21 and 10 * 7
// = 70, together 91, which is 100 less the covered 3 * 3.
TEST(SubtractRectFromList, CutsLaterRectanglesBackToWhatLiesOutside)
{
    struct Case
    {
        FRect2 current;
        FRect2 later;
        std::vector<FRect2> after; // the nodes that follow the current one
    };
    const Case cases[] = {
        // Crossing from top to bottom through the middle: the left part
        // stays, the right part comes in a new node before it.
        {FRect2(4, -1, 6, 11), FRect2(0, 0, 10, 10), {FRect2(6, 0, 10, 10), FRect2(0, 0, 4, 10)}},
        // Covering the later one's left edge entirely: it loses that part.
        {FRect2(-1, -1, 3, 11), FRect2(0, 0, 10, 10), {FRect2(3, 0, 10, 10)}},
        // Covering its top-left corner only: the strip right of the current
        // one above its bottom goes into a new node.
        {FRect2(-1, -1, 3, 3), FRect2(0, 0, 10, 10), {FRect2(3, 0, 10, 3), FRect2(0, 3, 10, 10)}},
        // Inside the later one from its top edge, not reaching its bottom.
        {FRect2(4, -1, 6, 5),
         FRect2(0, 0, 10, 10),
         {FRect2(0, 0, 4, 5), FRect2(6, 0, 10, 5), FRect2(0, 5, 10, 10)}},
        // Apart: nothing changes.
        {FRect2(20, 20, 30, 30), FRect2(0, 0, 10, 10), {FRect2(0, 0, 10, 10)}},
    };
    for (const Case& c : cases)
    {
        std::list<FRect2> list = {c.current, c.later};
        auto current = list.begin();
        EXPECT_TRUE(SubtractRectFromList(list, current));
        const std::vector<FRect2> all = Listed(list);
        // The extra one is the current rectangle, which stays first; the expected nodes are
        // therefore compared from index 1.
        ASSERT_EQ(c.after.size() + 1, all.size());
        for (size_t i = 0; i < c.after.size(); ++i)
            ExpectRect(c.after[i], all[i + 1]);
    }
}

// Unlike the straight lines, an angled line is recorded by its start, 300 - 40 = 260, not by its
// centre. The angle of 30 degrees is passed on unchanged, even on the back. The second call
// differs in its last argument alone and sends nothing.
TEST(MarkLineOutput, AngledLineIsSentFromItsMirroredStartUnlessHidden)
{
    RecordingCommandSink sink;
    ScopedCommandQueue queue(&sink);
    MarkDrawContext context = PdfContext(true, 300);
    context.origin = FPoint();
    DrawAngledLineMark(context, FPoint(40, 50), 30.0, 12, 0.5, BlackInk(), false, true);
    DrawAngledLineMark(context, FPoint(40, 50), 30.0, 12, 0.5, BlackInk(), false, false);
    ASSERT_EQ(1u, sink.Entries().size());
    const CommandData& d = *sink.Entries()[0].record;
    EXPECT_EQ(26, d.kind);
    EXPECT_DOUBLE_EQ(260.0, d.point.x);
    EXPECT_DOUBLE_EQ(50.0, d.point.y);
    EXPECT_DOUBLE_EQ(12.0, d.values[0]);
    EXPECT_DOUBLE_EQ(30.0, d.angle);
}

// Shape 5 is an outline alone, 6 a fill alone and 4 both in one record. The first three calls send
// one record each, the split one sends an outline and then a fill, and the split one without
// colours sends none, which makes five.
TEST(EllipseOutput, ShapeFollowsFillAndOutlineAndSplitSendsThemApart)
{
    RecordingCommandSink sink;
    ScopedCommandQueue queue(&sink);
    MarkDrawContext context = PdfContext(true, 300);
    context.origin = FPoint();
    const Barva none(ColourKindNone);
    DrawEllipseMark(context, FPoint(40, 50), 10, 6, 0.5, false, BlackInk(), none, 0, false);
    DrawEllipseMark(context, FPoint(40, 50), 10, 6, 0.5, true, BlackInk(), BlackInk(), 0, false);
    DrawEllipseMark(context, FPoint(40, 50), 10, 6, 0.5, true, none, BlackInk(), 0, false);
    DrawEllipseMark(context, FPoint(40, 50), 10, 6, 0.5, true, BlackInk(), BlackInk(), 0, true);
    DrawEllipseMark(context, FPoint(40, 50), 10, 6, 0.5, true, none, none, 0, true);
    ASSERT_EQ(5u, sink.Entries().size());
    const int shapes[] = {5, 4, 6, 5, 6};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(shapes[i], sink.Entries()[i].record->kind) << i;
        EXPECT_DOUBLE_EQ(260.0, sink.Entries()[i].record->point.x) << i;
    }
    EXPECT_TRUE(sink.Entries()[3].record->colour2->IsNone());
    EXPECT_TRUE(sink.Entries()[4].record->colour1->IsNone());
}

TEST(MarkScreen, EllipseTurnsAboutItsCorner)
{
    const MontazView view = View(1, 0, 0, 0);
    drawtest::Canvas canvas(200, 200);
    MarkDrawContext context;
    context.dc = &canvas.dc();
    context.view = &view;
    // 40 wide, 20 high at (100, 50), turned once: 20 wide, 40 high, left
    // of the corner.
    DrawEllipseMark(context, FPoint(100, 50), 40, 20, 1.0, true, BlackInk(), BlackInk(), 1, false);
    // The expected box runs from (80, 50) to (100, 90). Edges may be off by 1 pixel and sizes by
    // 2, since the outline and the rounding add a little.
    const wxRect ink = drawtest::InkBox(canvas.Image(), wxRect(0, 0, 200, 200));
    EXPECT_NEAR(80, ink.x, 1);
    EXPECT_NEAR(50, ink.y, 1);
    EXPECT_NEAR(20, ink.width, 2);
    EXPECT_NEAR(40, ink.height, 2);
}

} // namespace
