/*
 * Drives MontazView, which maps between sheet units and pixels for a front side and a mirrored
 * back side to its right across a gap, and checks its layout, zoom and ruler step. FakeCanvas
 * plays the scrolled window, so the zoom tests can read the stored size, scroll position and
 * freeze count afterwards. The screen resolution comes from FakeDpi and ruler refreshes are
 * counted in RulerRefreshes; both are globals, which MontazViewTest resets. The scaled sizes
 * depend on the resolution, so UseDpi has to rebuild them before a view is laid out.
 */
#include "DisplayScale.h"
#include "LengthUnit.h"
#include "MontazView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Change this through UseDpi, which also empties the caches and rebuilds the scaled sizes; writing
// it alone could leave sizes of the old resolution in use.
int FakeDpi = 96;

int ReadFakeDpi()
{
    return FakeDpi;
}

// Tests compare exact counts, so a zoom that refreshed the ruler twice would fail.
int RulerRefreshes = 0;

void CountRulerRefresh()
{
    ++RulerRefreshes;
}

// The canvas as the view sees it: a scrolled window stepping one pixel,
// whose virtual size is never smaller than its client area.
class FakeCanvas : public ViewCanvas
{
public:
    explicit FakeCanvas(wxSize client) : client(client) {}

    wxSize GetCanvasClientSize() const override { return client; }
    // The result is at least the client size in both directions, so the range in ScrollCanvas
    // cannot be negative and std::clamp gets valid bounds.
    wxSize GetCanvasVirtualSize() const override
    {
        return wxSize(std::max(stored.x, client.x), std::max(stored.y, client.y));
    }
    // The one reading that can show an area smaller than the window, since the virtual size hides
    // such a shortfall.
    wxSize GetStoredCanvasSize() const override { return stored; }
    void SetCanvasSize(const wxSize& size) override
    {
        stored = size;
        // Logged as well as stored, so a test can tell a call that repeats the current size from
        // no call at all.
        sizesSet.push_back(size);
    }
    wxPoint GetCanvasViewStart() const override { return viewStart; }
    wxPoint GetCanvasPixelsPerStep() const override { return wxPoint(1, 1); }
    // The toolkit keeps the view start inside the scrollable range.
    void ScrollCanvas(int x, int y) override
    {
        // An area of 1870 by 640 in a window of 800 by 600 can scroll to (1070, 40) at most.
        const wxSize range = GetCanvasVirtualSize() - client;
        viewStart = wxPoint(std::clamp(x, 0, range.x), std::clamp(y, 0, range.y));
        ++scrolls;
    }
    bool IsCanvasFrozen() const override { return frozen > 0; }
    void FreezeCanvas() override { ++frozen; }
    void ThawCanvas() override { --frozen; }

    wxSize client;
    wxSize stored;
    wxPoint viewStart;
    std::vector<wxSize> sizesSet;
    int scrolls = 0;
    // A count and not a flag, so a freeze without its thaw, or a thaw too many, leaves a value
    // other than zero.
    int frozen = 0;
};

class MontazViewTest : public ::testing::Test
{
protected:
    // The fake source goes in before UseDpi, so that the sizes are built for 96 dpi and not for
    // the machine's screen. The counter is cleared last, so refreshes during set-up would not
    // count.
    void SetUp() override
    {
        SetScreenDpiSource(&ReadFakeDpi);
        UseDpi(96);
        SetRulerRefreshHandler(&CountRulerRefresh);
        RulerRefreshes = 0;
    }

    // The sizes are rebuilt at 96 dpi while the fake source is still installed. The caches are
    // emptied after it is removed, so later code does not go on with a resolution cached here.
    void TearDown() override
    {
        UseDpi(96);
        SetScreenDpiSource(nullptr);
        SetRulerRefreshHandler(nullptr);
        ClearScreenDpiY();
        DisplayScaleCache = 0;
    }

    // Scaled sizes at 96 dpi are their bases: border 20, gap 30, margin 100.
    static void UseDpi(int dpi)
    {
        FakeDpi = dpi;
        ClearScreenDpiY();
        DisplayScaleCache = 0;
        BuildScaledSizes();
    }

    // W = 100, scale 1, gap 20, origin (0, 0).
    static MontazView PlainView()
    {
        MontazView view(UnitMillimetre);
        // Replaces the 30 a new view starts with; the middle of the gap then falls on pixel 110
        // for a sheet 100 wide.
        view.gap = 20;
        return view;
    }
};

TEST_F(MontazViewTest, StartsAtTheDesignGapAndUnitScale)
{
    const MontazView view(UnitCentimetre);
    EXPECT_EQ(view.gap, 30);
    EXPECT_EQ(view.unit, UnitCentimetre);
    EXPECT_EQ(view.scale, 1.0);
    // The step is the mantissa times ten to the exponent, so a new view starts with 1 x 10 = 10.
    EXPECT_EQ(view.rulerMantissa, 1);
    EXPECT_EQ(view.rulerExponent, 1);
}

TEST_F(MontazViewTest, SheetPointsMapToBothSides)
{
    MontazView view = PlainView();
    // A back point is mirrored: its pixel is 2 x 100 - x + 20, so x 0 lands on 220 and x 10 on
    // 210. On the front 99.5 rounds up to 100.
    struct Case
    {
        double x;
        bool back;
        int pixel;
    } points[] = {{0, true, 220}, {100, true, 120}, {0, false, 0}, {99.5, false, 100}, {10, true, 210}};
    for (const Case& c : points)
    {
        SCOPED_TRACE(testing::Message() << c.x << (c.back ? " back" : " front"));
        wxPoint out;
        view.ToScreenPoint(out, FPoint(c.x, 7), c.back, 100);
        EXPECT_EQ(out.x, c.pixel);
        EXPECT_EQ(out.y, 7);
    }

    // Back pixels invert the same formula: 220 - 121 = 99. The side changes at the middle of the
    // gap, so pixel 111 already counts as back and gives 109, a place beyond the sheet's edge.
    struct Back
    {
        int pixel;
        bool frontOnly;
        double x;
        bool onBack;
    } pixels[] = {
        {121, false, 99, true},
        {109, false, 109, false},  // not beyond 100 + 20 / 2
        {111, false, 109, true},
        {220, false, 0, true},
        {121, true, 121, false},  // a one-sided imposition has no back
    };
    for (const Back& c : pixels)
    {
        SCOPED_TRACE(c.pixel);
        FPoint out;
        // Starts as the opposite of the expected answer, so a call that did not write it would
        // fail.
        bool onBack = !c.onBack;
        view.ToSheetPoint(out, wxPoint(c.pixel, 3), &onBack, 100, c.frontOnly);
        EXPECT_DOUBLE_EQ(out.x, c.x);
        EXPECT_DOUBLE_EQ(out.y, 3);
        EXPECT_EQ(onBack, c.onBack);
        view.ToSheetPointAny(out, wxPoint(c.pixel, 3), 100, c.frontOnly);
        EXPECT_DOUBLE_EQ(out.x, c.x);
    }

    FPoint side;
    // Here the caller fixes the side, so the same pixel 121 reads as 99 on the back and as 121 on
    // the front.
    view.ToSheetPointSide(side, wxPoint(121, 0), true, 100);
    EXPECT_DOUBLE_EQ(side.x, 99);
    view.ToSheetPointSide(side, wxPoint(121, 0), false, 100);
    EXPECT_DOUBLE_EQ(side.x, 121);

    // The Side forms fall back to the front for a one-sided imposition.
    wxPoint sided;
    // The third argument asks for the back, the fourth says there is none, so x 0 stays at pixel 0
    // and does not go to 220.
    view.ToScreenPointSide(sided, FPoint(0, 0), true, true, 100);
    EXPECT_EQ(sided.x, 0);
    view.ToScreenPointSide(sided, FPoint(0, 0), true, false, 100);
    EXPECT_EQ(sided.x, 220);
    FPoint exact;
    view.ToScreenPointExactSide(exact, FPoint(0.25, 0), true, false, 100);
    // The exact form does not round: 200 - 0.25 + 20 = 219.75.
    EXPECT_DOUBLE_EQ(exact.x, 219.75);

    // Away from the plain values the two directions still agree.
    view.scale = 2.5;
    view.originX = 13;
    view.originY = 7;
    for (bool back : {false, true})
    {
        // Sheet point (42, 18) falls on whole pixels, (118, 52) on the front and (428, 52) on the
        // back, so the casts to int below lose nothing and the way back can be exact.
        view.ToScreenPointExact(exact, FPoint(42, 18), back, 100);
        FPoint again;
        bool onBack = !back;
        view.ToSheetPoint(again, wxPoint(static_cast<int>(exact.x), static_cast<int>(exact.y)), &onBack, 100,
                          false);
        EXPECT_DOUBLE_EQ(again.x, 42);
        EXPECT_DOUBLE_EQ(again.y, 18);
        EXPECT_EQ(onBack, back);
    }
}

TEST_F(MontazViewTest, BackRectanglesAreAnchoredAtTheirRightEnd)
{
    MontazView view = PlainView();
    const FRect r(10, 0, 20, 5);
    wxRect out;

    // For the back, x is the right end: 10 mirrors to 220 - 10 = 210 and the 20 pixels lie to its
    // left. Code that took x for the left end would be off by the whole width.
    view.ToScreenRect(out, r, true, 100);
    EXPECT_EQ(out, wxRect(210, 0, 20, 5));  // covers 190 to 210
    view.ToScreenRectEdges(out, r, true, false, 100);
    // The Edges form counts both end pixels, so 190 to 210 is 21 across and 0 to 5 is 6 down, and
    // x lies one past the right end.
    EXPECT_EQ(out, wxRect(211, 0, 21, 6));
    // With one side only, the wish for the back is ignored and x is the left end again.
    view.ToScreenRectEdges(out, r, true, true, 100);
    EXPECT_EQ(out, wxRect(10, 0, 21, 6));
    view.ToScreenRectSide(out, r, true, true, 100);
    EXPECT_EQ(out, wxRect(10, 0, 20, 5));
    view.ToScreenRectBeside(out, r, true, 100);
    // Not mirrored: 130 equals the sheet width 100 plus the gap 20 plus the front x 10.
    EXPECT_EQ(out, wxRect(130, 0, 20, 5));

    // Edges are rounded on their own: 10.4 to 30.6 covers pixels 10 to 31.
    view.ToScreenRectEdges(out, FRect(10.4, 0.6, 20.2, 2), false, false, 100);
    // Down, 0.6 and 2.6 round to 1 and 3, which makes three rows.
    EXPECT_EQ(out, wxRect(10, 1, 22, 3));

    FRect exact;
    view.ToScreenRectExact(exact, FRect(10, 0, 20, 5), true, 100);
    EXPECT_DOUBLE_EQ(exact.x, 210);
    FRect negative;
    // A negative width is raised to zero, while the valid height beside it is kept.
    negative.width = -4;
    negative.height = 3;
    view.ToScreenRectExact(exact, negative, false, 100);
    EXPECT_EQ(exact.width, 0);
    EXPECT_EQ(exact.height, 3);

    // And back from pixels, corners in any order.
    FRect sheet;
    // Mirroring turns the larger pixel into the smaller x: 210 gives 10 and 190 gives 30, so the
    // corners have to be sorted for the width to come out positive.
    view.ToSheetRect(sheet, 210, 5, 190, 0, true, 100, false);
    EXPECT_DOUBLE_EQ(sheet.x, 10);
    EXPECT_DOUBLE_EQ(sheet.y, 0);
    EXPECT_DOUBLE_EQ(sheet.width, 20);
    EXPECT_DOUBLE_EQ(sheet.height, 5);
    view.ToSheetRect(sheet, 190, 0, 210, 5, true, 100, true);
    EXPECT_DOUBLE_EQ(sheet.x, 190);

    // The limit a drag may not cross: 100 + 20 / 2, plus 4.5 or minus 2.5.
    EXPECT_EQ(view.GetSideLimitX(true, 100), 114);
    EXPECT_EQ(view.GetSideLimitX(false, 100), 107);
    view.gap = 21;  // halved in integers
    // 21 / 2 gives 10, so the sum is again 114.5 and is cut to 114; a gap halved to 10.5 would
    // give 115.
    EXPECT_EQ(view.GetSideLimitX(true, 100), 114);

    view.scale = 2;
    // 72 points are one inch, which at scale 2 makes 2 pixels. Without a unit the points are
    // scaled as they are, 10 x 2 = 20.
    EXPECT_DOUBLE_EQ(view.PointsToScreen(72, UnitInch), 2);
    EXPECT_DOUBLE_EQ(view.PointsToScreen(10, UnitNone), 20);
    FPoint distance;
    view.ToSheetDistance(distance, FPoint(10, -4));
    EXPECT_DOUBLE_EQ(distance.x, 5);
    EXPECT_DOUBLE_EQ(distance.y, -2);
}

TEST_F(MontazViewTest, AZeroScaleGivesZerosFromPixels)
{
    MontazView view = PlainView();
    // Dividing by this scale gives no usable number, so the conversions have to answer zero
    // themselves. The origin is set to show that it does not leak into the result.
    view.scale = 0;
    view.originX = 5;
    // Outputs start as ones and the flag as true, so the zeros and the false can come only from
    // the calls.
    FPoint p(1, 1);
    bool onBack = true;
    view.ToSheetPoint(p, wxPoint(300, 40), &onBack, 100, false);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_FALSE(onBack);
    p = FPoint(1, 1);
    view.ToSheetPointSide(p, wxPoint(300, 40), true, 100);
    EXPECT_EQ(p.x, 0);
    p = FPoint(1, 1);
    view.ToSheetDistance(p, FPoint(3, 3));
    EXPECT_EQ(p.x, 0);
    FRect r(1, 1, 1, 1);
    view.ToSheetRect(r, 0, 0, 50, 50, false, 100, false);
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.x, 0);
}

TEST_F(MontazViewTest, LayoutLeavesRoomForMarksPlateAndGap)
{
    const FRect sheet(0, 0, 100, 50);
    // With border 20, gap 30 and margin 100 the plain sheet starts at pixel 120 and needs 2 x 100
    // + 30 + 2 x 120 = 470 across. One side needs 100 + 2 x 120 = 340.
    struct Case
    {
        const char* what;
        double scale;
        // The plate from -10 to 120 sticks out by 10 on the left and 20 on the right. The left
        // part moves the origin to 130, the right part widens the gap to 30 + 2 x 20 = 70, and the
        // width becomes 200 + 70 + 2 x 130 = 530.
        FRect drawing, marks, plate;
        double extraGap;
        bool frontOnly;
        // Marks 150 past the right edge enter the gap from both sides: 30 + 2 x 150 = 330. With
        // one side there is no gap to take them, so both side margins grow to 150 and the width is
        // 100 + 2 x 170 = 440.
        int gap, left, right, top, bottom;
        // A drawing that begins at -10 moves the origin from 120 to 130, so its left end still
        // lies at pixel 120.
        double originX, originY;
        wxSize size;
    } cases[] = {
        {"plain sheet", 1, sheet, sheet, sheet, 0, false, 30, 100, 100, 100, 100, 120, 120, {470, 290}},
        {"plain, one side", 1, sheet, sheet, sheet, 0, true, 30, 100, 100, 100, 100, 120, 120, {340, 290}},
        {"marks 150 right", 1, sheet, {0, 0, 250, 50}, sheet, 0, false, 330, 100, 150, 100, 100, 120, 120,
         {770, 290}},
        {"marks 150 right, one side", 1, sheet, {0, 0, 250, 50}, sheet, 0, true, 330, 150, 150, 100, 100, 170,
         120, {440, 290}},
        {"marks 120 below", 1, sheet, {0, 0, 100, 170}, sheet, 0, false, 30, 100, 100, 120, 120, 120, 140,
         {470, 330}},
        {"wider gap asked", 2, sheet, sheet, sheet, 10, false, 70, 100, 100, 100, 100, 120, 120, {710, 340}},
        {"plate beyond the sheet", 1, sheet, sheet, {-10, -5, 130, 60}, 0, false, 70, 100, 100, 100, 100, 130,
         125, {530, 300}},
        {"plate beyond, one side", 1, sheet, sheet, {-10, -5, 130, 60}, 0, true, 70, 100, 100, 100, 100, 130, 125,
         {370, 300}},
        {"drawing left of zero", 1, {-10, -20, 100, 50}, {-10, -20, 100, 50}, {-10, -20, 100, 50}, 0, false, 30,
         100, 100, 100, 100, 130, 140, {470, 290}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MontazView view(UnitMillimetre);
        view.scale = c.scale;
        // Layout changes gap, margins and origin in the view but only returns the size; the caller
        // has to hand that on to the canvas.
        const wxSize size = view.Layout(c.drawing, c.marks, c.extraGap, c.plate, c.frontOnly);
        EXPECT_EQ(view.gap, c.gap);
        EXPECT_EQ(view.marginLeft, c.left);
        EXPECT_EQ(view.marginRight, c.right);
        EXPECT_EQ(view.marginTop, c.top);
        EXPECT_EQ(view.marginBottom, c.bottom);
        EXPECT_DOUBLE_EQ(view.originX, c.originX);
        EXPECT_DOUBLE_EQ(view.originY, c.originY);
        EXPECT_EQ(size, c.size);
        // Never below the least margin, nor below the gap asked for.
        EXPECT_GE(std::min({view.marginLeft, view.marginRight, view.marginTop, view.marginBottom}), 100);
        // The extra gap is in sheet units and counts for both sides: 10 at scale 2 is 20 pixels,
        // so the gap is at least 30 + 40.
        EXPECT_GE(view.gap, 30 + 2 * static_cast<int>(std::floor(c.extraGap * c.scale + 0.5)));
    }
}

TEST_F(MontazViewTest, ZoomToFitShowsEverything)
{
    const FRect sheet(0, 0, 200, 100);
    MontazView view(UnitMillimetre);
    // A stale origin, to show that the zoom lays the view out again and ends at 120.
    view.originX = 55;

    // (870 - 2 x 20 - 30) / 400 = 2 across, (600 - 40) / 100 = 5.6 down.
    wxSize size(870, 600);
    // The size goes in as the window and comes out as the area to scroll, which is why it is set
    // anew before the next call. The smaller of the two scales is taken, or the drawing would
    // overflow one way.
    view.ZoomToFit(size, sheet, sheet, false, 0, sheet);
    EXPECT_DOUBLE_EQ(view.scale, 2);
    EXPECT_EQ(size, wxSize(2 * 400 + 2 * 120 + 30, 100 + 200 + 40 + 100));
    EXPECT_DOUBLE_EQ(view.originX, 120);
    EXPECT_EQ(view.rulerMantissa, 5);  // 10 pixels are 5 mm
    EXPECT_EQ(view.rulerExponent, 0);
    EXPECT_EQ(RulerRefreshes, 1);

    // Marks reaching further than the sheet widen what must fit.
    size = wxSize(870, 600);
    // Marks 400 wide on both sides give 800 / (2 x 400) = 1.
    view.ZoomToFit(size, sheet, FRect(0, 0, 400, 100), false, 0, sheet);
    EXPECT_DOUBLE_EQ(view.scale, 1);

    // One side: no gap, the width of sheet and plate; here the height rules.
    size = wxSize(870, 140);
    // Across, (870 - 40) / 200 is 4.15; down, (140 - 40) / 100 is 1, and the smaller one wins.
    view.ZoomToFit(size, sheet, sheet, true, 0, sheet);
    EXPECT_DOUBLE_EQ(view.scale, 1);

    // Nothing changes while the drawing has no height.
    view.scale = 3;
    size = wxSize(870, 600);
    // The height is a divisor, so zero has to leave both scale and size alone.
    view.ZoomToFit(size, FRect(0, 0, 200, 0), sheet, false, 0, sheet);
    EXPECT_DOUBLE_EQ(view.scale, 3);
    EXPECT_EQ(size, wxSize(870, 600));

    // A window smaller than its borders keeps the old scale.
    size = wxSize(10, 10);
    // 10 - 40 is negative, and so would be the scale worked out from it.
    view.ZoomToFit(size, sheet, sheet, false, 0, sheet);
    EXPECT_DOUBLE_EQ(view.scale, 3);
}

TEST_F(MontazViewTest, ZoomIsCappedAtAHundredthOfAMillimetrePerPixel)
{
    // One pixel per hundredth of a millimetre is 100 pixels per millimetre, 1000 per centimetre,
    // 2540 per inch and 2540 / 72 = 35.28 per point. Views in no unit or in percent share the
    // limit of 100.
    struct Case
    {
        int unit;
        double scale;
        double expected;
    } cases[] = {
        {UnitMillimetre, 90, 90},
        {UnitMillimetre, 117, 100},
        {UnitNone, 101, 100},
        {UnitPercent, 101, 100},
        {UnitCentimetre, 999, 999},
        {UnitCentimetre, 1500, 1000},
        {UnitInch, 3000, 2539.9999999999995},
        {UnitInchShort, 2539, 2539},
        {UnitPoint, 40, 35.27777777777778},
        {UnitPointB, 35, 35},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " scale " << c.scale);
        MontazView view(c.unit);
        view.scale = c.scale;
        view.ClampZoom();
        // Compared exactly, so a formula for the limit that merely rounds differently in the last
        // digit can fail here.
        EXPECT_EQ(view.scale, c.expected);
    }
}

TEST_F(MontazViewTest, RulerStepIsOneTwoOrFiveTimesAPowerOfTen)
{
    // The step is the largest 1, 2 or 5 times a power of ten that does not exceed the length in
    // the remarks: 333 mm gives 200 mm and 1.43 mm gives 1 mm.
    struct Case
    {
        int dpi;
        double scale;
        int mantissa, exponent;
    } cases[] = {
        {96, 2.5, 2, 0},   // 4 mm
        {96, 0.5, 2, 1},   // 20 mm
        {96, 1, 1, 1},     // 10 mm
        {96, 0.03, 2, 2},  // 333 mm
        {96, 20, 5, -1},   // 0.5 mm
        {96, 7, 1, 0},     // 1.43 mm
        {192, 2.5, 5, 0},  // 14 pixels on a dense screen: 5.6 mm
        {96, 0, 1, 0},     // no scale yet: a length without end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, scale " << c.scale);
        UseDpi(c.dpi);
        MontazView view(UnitMillimetre);
        view.scale = c.scale;
        // Read after UseDpi, so that just the refresh made by UpdateRulerStep is counted.
        const int before = RulerRefreshes;
        view.UpdateRulerStep();
        EXPECT_EQ(view.rulerMantissa, c.mantissa);
        EXPECT_EQ(view.rulerExponent, c.exponent);
        EXPECT_EQ(RulerRefreshes, before + 1);
    }
}

// A sheet of 200 by 100 mm laid out at scale 1 in an 800 by 600 window.
class ZoomTest : public MontazViewTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because Layout needs the scaled sizes it builds. The area
        // then measures 670 by 340, less than the window.
        MontazViewTest::SetUp();
        canvas.SetCanvasSize(view.Layout(sheet, sheet, 0, sheet, false));
        // Drops the set-up call from the log, so it holds what a test itself caused.
        canvas.sizesSet.clear();
    }

    void ZoomIn(int x, int y) { ZoomInAt(view, x, y, canvas, sheet, sheet, false, 0, sheet); }
    void ZoomOut(int x, int y) { ZoomOutAt(view, x, y, canvas, sheet, sheet, false, 0, sheet); }
    void ZoomRect(int x1, int y1, int x2, int y2)
    {
        view.ZoomToRect(x1, y1, x2, y2, canvas, sheet, sheet, false, 0, sheet);
    }

    const FRect sheet{0, 0, 200, 100};
    MontazView view{UnitMillimetre};
    FakeCanvas canvas{wxSize(800, 600)};
};

TEST_F(ZoomTest, ZoomingInKeepsThePointUnderTheMouse)
{
    // At scale 4 the virtual area is larger than the window, so the canvas
    // can scroll wherever the zoom needs. Window point (300, 200) is sheet
    // point (45, 20) on the front.
    view.scale = 4;
    canvas.SetCanvasSize(view.Layout(sheet, sheet, 0, sheet, false));
    FPoint before;
    view.ToSheetPointAny(before, wxPoint(300, 200), 200, false);
    ASSERT_DOUBLE_EQ(before.x, 45);

    // One step multiplies the scale by 1.3. The point moves to pixel 45 x 5.2 + 120 = 354, so the
    // canvas has to scroll to 54 to keep it at 300.
    ZoomIn(300, 200);
    EXPECT_DOUBLE_EQ(view.scale, 5.2);
    wxPoint after;
    view.ToScreenPoint(after, before, false, 200);
    EXPECT_EQ(after.x - canvas.viewStart.x, 300);
    EXPECT_EQ(after.y - canvas.viewStart.y, 200);
    EXPECT_EQ(canvas.frozen, 0);
    // The remembered centre is the sheet point at the middle of the window.
    FPoint middle;
    view.ToSheetPointAny(middle, wxPoint(400 + canvas.viewStart.x, 300 + canvas.viewStart.y), 200, false);
    EXPECT_DOUBLE_EQ(view.GetRememberedCentre().x, middle.x);
    EXPECT_DOUBLE_EQ(view.GetRememberedCentre().y, middle.y);
    EXPECT_FALSE(view.centreOnBack);

    // A point on the back side stays under the mouse on the back side.
    wxPoint backPixel;
    view.ToScreenPoint(backPixel, FPoint(150, 40), true, 200);
    // Back pixel (1450, 328) should now show at window point (500, 300). The assertion below ends
    // the test if the canvas clamped this scroll, since the later checks rely on that position.
    canvas.ScrollCanvas(backPixel.x - 500, backPixel.y - 300);
    const wxPoint window(backPixel.x - canvas.viewStart.x, backPixel.y - canvas.viewStart.y);
    ASSERT_EQ(window, wxPoint(500, 300));
    ZoomIn(window.x, window.y);
    view.ToScreenPoint(after, FPoint(150, 40), true, 200);
    // One pixel of slack, because positions are rounded: 40 x 6.76 + 120 = 390.4.
    EXPECT_NEAR(after.x - canvas.viewStart.x, window.x, 1);
    EXPECT_NEAR(after.y - canvas.viewStart.y, window.y, 1);
}

TEST_F(ZoomTest, ASmallAreaIsCentredInTheWindow)
{
    // At scale 1.3 the area (790 by 370) is smaller than the window: the
    // canvas cannot scroll, and the sheet is centred instead.
    ZoomIn(300, 200);
    EXPECT_EQ(canvas.stored, wxSize(800, 600));
    EXPECT_EQ(canvas.viewStart, wxPoint(0, 0));
    // Half of the spare room goes before the drawing: (800 - 790) / 2 = 5 and (600 - 370) / 2 =
    // 115.
    EXPECT_DOUBLE_EQ(view.originX, 120 + 5);
    EXPECT_DOUBLE_EQ(view.originY, 120 + 115);
}

TEST_F(ZoomTest, ZoomingInStopsAtTheCapAndOutHasNoLimit)
{
    view.scale = 90;
    canvas.SetCanvasSize(view.Layout(sheet, sheet, 0, sheet, false));
    ZoomIn(10, 10);
    EXPECT_EQ(view.scale, 100);
    // Read after the first zoom, which went from 90 to the cap. The second would reach 130 and is
    // cut to 100 again, so nothing is left to change.
    const int scrolls = canvas.scrolls;
    ZoomIn(10, 10);
    EXPECT_EQ(view.scale, 100);
    // The same size again: nothing to relayout, nothing scrolled.
    EXPECT_EQ(canvas.scrolls, scrolls);

    view.scale = 1;
    for (int i = 0; i < 40; ++i)
        ZoomOut(10, 10);
    // Forty steps out leave about 0.0000277; the tolerance allows for the rounding of the single
    // steps.
    EXPECT_NEAR(view.scale, std::pow(1.3, -40), 1e-18);
    EXPECT_GT(view.scale, 0);
    EXPECT_EQ(canvas.frozen, 0);
}

TEST_F(ZoomTest, SmallDragsAreClicks)
{
    // The limit follows the resolution, 2 pixels at 96 dpi and 4 at 192. A drag within it zooms by
    // 1.3, as a click does.
    struct Case
    {
        int dpi;
        int drag;
        bool click;
    } cases[] = {{96, 2, true}, {96, 3, false}, {192, 4, true}, {192, 5, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, drag " << c.drag);
        UseDpi(c.dpi);
        // View and canvas start afresh after UseDpi, so the scale is 1 again and the layout uses
        // the sizes of this resolution.
        view = MontazView(UnitMillimetre);
        canvas = FakeCanvas(wxSize(800, 600));
        canvas.SetCanvasSize(view.Layout(sheet, sheet, 0, sheet, false));
        ZoomRect(200, 200, 200 + c.drag, 200 + c.drag);
        // Three pixels are 3 mm at scale 1, and 800 / 3 is far above 10, so the two outcomes
        // cannot be confused.
        if (c.click)
            EXPECT_DOUBLE_EQ(view.scale, 1.3);
        else
            EXPECT_GT(view.scale, 10);
        EXPECT_EQ(canvas.frozen, 0);
    }
}

TEST_F(ZoomTest, ADraggedRectangleFillsTheWindow)
{
    // Origin (120, 120): pixels 130 to 210 across are sheet x 10 to 90, and
    // 130 to 170 down are y 10 to 50. 800 / 80 = 10 beats 600 / 40 = 15.
    ZoomRect(130, 130, 210, 170);
    EXPECT_DOUBLE_EQ(view.scale, 10);
    wxPoint a, b;
    view.ToScreenPoint(a, FPoint(10, 10), false, 200);
    view.ToScreenPoint(b, FPoint(90, 50), false, 200);
    // The middle of the rectangle, sheet point (50, 30), has to end up in the middle of the
    // window.
    EXPECT_EQ((a.x + b.x) / 2 - canvas.viewStart.x, 400);
    EXPECT_EQ((a.y + b.y) / 2 - canvas.viewStart.y, 300);
    EXPECT_EQ(canvas.frozen, 0);
    EXPECT_EQ(RulerRefreshes, 1);
}

TEST_F(ZoomTest, ARectangleAcrossTheGapCountsBothSides)
{
    // Front x 90 is pixel 210; back x 90 is (400 - 90) + 30 + 120 = 460.
    // Width 2 x 200 - 90 - 90 = 220 in 800 - 30 pixels: 3.5; 600 / 40 = 15.
    ZoomRect(210, 130, 460, 170);
    // The gap does not grow with the scale, so its 30 pixels are taken off the window before
    // dividing.
    EXPECT_DOUBLE_EQ(view.scale, 770.0 / 220.0);

    // A rectangle that lies in the gap alone has no width to show.
    MontazView gapView(UnitMillimetre);
    FakeCanvas gapCanvas(wxSize(800, 600));
    gapCanvas.SetCanvasSize(gapView.Layout(sheet, sheet, 0, sheet, false));
    // The front ends at pixel 120 + 200 = 320 and the back begins at 350, so this rectangle
    // touches neither.
    gapView.ZoomToRect(322, 130, 348, 170, gapCanvas, sheet, sheet, false, 0, sheet);
    EXPECT_DOUBLE_EQ(gapView.scale, 1);
    EXPECT_EQ(gapCanvas.frozen, 0);

    // Without a scale nothing can be measured.
    gapView.scale = 0;
    gapView.ZoomToRect(100, 100, 300, 300, gapCanvas, sheet, sheet, false, 0, sheet);
    EXPECT_EQ(gapView.scale, 0);
}

TEST_F(ZoomTest, TheVirtualAreaGrowsToTheWindowAndStaysCentred)
{
    // The area lacks 500 by 400 pixels. Half of that goes before the drawing, which moves the
    // origin from 10 to 260 and from 20 to 220.
    canvas.stored = wxSize(300, 200);
    view.originX = 10;
    view.originY = 20;
    EXPECT_TRUE(view.FitVirtualSize(canvas, true));
    EXPECT_EQ(canvas.stored, wxSize(800, 600));
    EXPECT_DOUBLE_EQ(view.originX, 260);
    EXPECT_DOUBLE_EQ(view.originY, 220);
    EXPECT_EQ(canvas.frozen, 0);

    // Already large enough: nothing to do.
    canvas.sizesSet.clear();
    EXPECT_FALSE(view.FitVirtualSize(canvas, true));
    EXPECT_TRUE(canvas.sizesSet.empty());

    // Without thaw the caller thaws later.
    canvas.stored = wxSize(801, 301);
    EXPECT_TRUE(view.FitVirtualSize(canvas, false));
    // Down, 299 pixels are missing, and the half pixel is kept: 220 + 149.5.
    EXPECT_DOUBLE_EQ(view.originY, 369.5);
    EXPECT_EQ(canvas.frozen, 1);
}

} // namespace
