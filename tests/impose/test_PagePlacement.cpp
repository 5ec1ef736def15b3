/*
 * Checks where and how large a page lands in its position, and what is queued to draw it on the
 * sheet. The first tests build a page and a position by hand and read the PagePlacement that
 * ComputePlacement fills. The sheet tests go one step further: they take pages from a PageGroups
 * and read the command that PlaceOnSheet leaves in a recording sink. The last test covers the step
 * before both, turning the settings of a Montaz into a scale mode, a factor and a shift. Positions
 * measure y downwards, page boxes upwards.
 */
#include "CommandSink.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PagePlacement.h"
#include "Pozice.h"
#include "SourcePage.h"

#include "RecordingCommandSink.h"

#include <gtest/gtest.h>

#include <string>

// Every length below is in points, so that page boxes convert exactly and
// the fit tolerance is half of 0.7.
namespace
{

// 65536 units make one point, so the value has to stay below 32768 points to fit. The cast drops
// what is left below a unit: whole and half points are exact, while 100.3 loses far less than the
// tolerances tested here.
int32_t Fixed(double points)
{
    return static_cast<int32_t>(points * 65536);
}

// A page whose trim box of width x height lies inside its media box by the
// margins, with its own bleed widths.
SourcePage MakePage(double width, double height, const FSides& margins = FSides(),
                    const FSides& bleed = FSides(), const wxString& file = wxS("/jobs/a.pdf"),
                    int32_t number = 3)
{
    // With a 40 x 20 trim box and margins of 4, 5, 6 and 7, the media box is 49 x 33 and the trim
    // box runs from 4 to 44 across and from 7 to 27 counted from the bottom.
    const double mediaWidth = margins.left + width + margins.right;
    const double mediaHeight = margins.bottom + height + margins.top;
    const ARect media(0, Fixed(mediaHeight), Fixed(mediaWidth), 0);
    const ARect trim(Fixed(margins.left), Fixed(margins.bottom + height),
                     Fixed(margins.left + width), Fixed(margins.bottom));
    // The rectangle is anchored at its left top corner, and as page space counts upwards, its y is
    // the bottom margin plus the height.
    const FRect trimRect(margins.left, margins.bottom + height, width, height);
    return SourcePage(file, number, -1, trimRect, trim, ARect(), media, bleed, Barvy(),
                      FRect(0, mediaHeight, mediaWidth, mediaHeight), 0, UnitPoint);
}

// Alignment 0 means left or top, 1 centre and 2 right or bottom.
Pozice MakePosition(const FRect& rect, int alignHoriz = 0, int alignVert = 0)
{
    Pozice p;
    p.posleft = rect.x;
    p.postop = rect.y;
    p.poswidth = rect.width;
    p.posheight = rect.height;
    p.posalignhoriz = alignHoriz;
    p.posalignvert = alignVert;
    return p;
}

void SetBleeds(Pozice& p, const FSides& b)
{
    p.posbleedleft = b.left;
    p.posbleedright = b.right;
    p.posbleedtop = b.top;
    p.posbleedbottom = b.bottom;
    // The bleed rectangle is derived from the four widths just written, so it has to be refreshed
    // after them.
    p.UpdateBleedRect();
}

std::string Describe(const FRect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           ", " + std::to_string(r.height) + ")";
}

::testing::AssertionResult RectNear(const FRect& expected, const FRect& actual)
{
    const double e = 1e-9;
    if (std::abs(expected.x - actual.x) < e && std::abs(expected.y - actual.y) < e &&
        std::abs(expected.width - actual.width) < e &&
        std::abs(expected.height - actual.height) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << Describe(expected) << ", got " << Describe(actual);
}

::testing::AssertionResult RectNear(const CommandRect& expected, const CommandRect& actual)
{
    return RectNear(FRect(expected.x, expected.y, expected.width, expected.height),
                    FRect(actual.x, actual.y, actual.width, actual.height));
}

class PagePlacementTest : public ::testing::Test
{
protected:
    // The fit tolerance follows the unit the positions were last converted to.
    void SetUp() override { Pozice().SetUnits(UnitPoint, UnitPoint); }
    // The unit outlives the temporary Pozice it is set through, so it is put back to millimetres
    // for tests that run later in the same process.
    void TearDown() override { Pozice().SetUnits(UnitMillimetre, UnitMillimetre); }

    // The order differs from ComputePlacement: value stands before bleedAware here but after it
    // there, and shift and stretch come last here but right after the page there.
    static PagePlacement Place(const Pozice& p, const SourcePage& page, int mode = 0,
                               double value = 1.0, bool bleedAware = false, bool back = false,
                               bool cropToBleed = false, double shift = 0.0, bool stretch = false)
    {
        PagePlacement result(p.GetRect());
        p.ComputePlacement(page, shift, stretch, mode, bleedAware, value, back, cropToBleed,
                           result);
        return result;
    }
};

TEST_F(PagePlacementTest, ScalingModesSizeThePageForItsPosition)
{
    // A 100 x 100 page centred in a 200 x 100 position.
    struct Case
    {
        const char* name;
        int mode;
        double value;
        int rotation;
        double pageWidth, pageHeight;
        double sx, sy;
        FRect trim;
        int32_t oversize;
    };
    // Fit takes the smaller of 200/100 and 100/100, fill the larger. At factor 2 the page is 200 x
    // 200 and, centred, starts at y = (100 - 200) / 2 = -50; the 50 sticking out above and below
    // mark it oversize. The turned case divides crosswise: the page's width 40 runs down the side
    // of 100, giving 2.5, and its height 20 along the side of 200, giving 10.
    const Case cases[] = {
        {"imposition factor off", ScaleByImposition, 1.0, 0, 100, 100, 1, 1, FRect(50, 0, 100, 100),
         0},
        {"fit keeps proportions inside", ScaleFit, 1.0, 0, 100, 100, 1, 1, FRect(50, 0, 100, 100),
         0},
        {"fill keeps proportions over all", ScaleFill, 1.0, 0, 100, 100, 2, 2,
         FRect(0, -50, 200, 200), PageOversize},
        {"fixed factor", ScaleFixed, 0.5, 0, 100, 100, 0.5, 0.5, FRect(75, 25, 50, 50), 0},
        {"fill without proportions", ScaleStretch, 1.0, 0, 100, 100, 2, 1, FRect(0, 0, 200, 100),
         0},
        // A quarter turn fits the page to the position's exchanged sides.
        {"fill without proportions turned", ScaleStretch, 1.0, 1, 40, 20, 2.5, 10,
         FRect(0, 0, 200, 100), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pozice p = MakePosition(FRect(0, 0, 200, 100), 1, 1);
        p.SetRotation(c.rotation);
        const PagePlacement r = Place(p, MakePage(c.pageWidth, c.pageHeight), c.mode, c.value);
        EXPECT_DOUBLE_EQ(c.sx, r.scaleX);
        EXPECT_DOUBLE_EQ(c.sy, r.scaleY);
        EXPECT_TRUE(RectNear(c.trim, r.trimRect));
        // The placed size is measured on the sheet, after the turn, whereas the two factors belong
        // to the page's own axes.
        EXPECT_DOUBLE_EQ(c.trim.width, r.placedSize.x);
        EXPECT_DOUBLE_EQ(c.trim.height, r.placedSize.y);
        EXPECT_EQ(c.oversize, r.oversize);
    }
}

TEST_F(PagePlacementTest, AlignmentPlacesTheTrimBox)
{
    struct Case
    {
        const char* name;
        FRect position;
        double pageWidth, pageHeight;
        FSides margins; // the page's content beyond its trim box
        int horiz, vert;
        bool bleedAware;
        FSides bleeds;
        double x, y;
    };
    // A page 100 wide is 10 too wide for this position. Centred it starts at 10 - 5 = 5,
    // right-aligned at 10 + 90 - 100 = 0.
    const FRect small(10, 20, 90, 60);
    const FRect square(0, 0, 100, 100);
    // Edge alignment moves the page out by the part of the bleed its content does not cover: left
    // edge 10, bleed 3 and content 1 give 10 - 3 + 1 = 8, while 5 of content covers the bleed and
    // leaves the page at 10. Centred on 100, a page 101 wide starts at -0.5. Bringing its content,
    // 4 beyond the trim box, back to the bleed edge at 103 would start it at -2 and end the trim
    // box at 99, so it stops at -1.
    const Case cases[] = {
        {"centre overhangs evenly", small, 100, 50, FSides(), 1, 1, false, FSides(), 5, 25},
        {"left and top", small, 100, 50, FSides(), 0, 0, false, FSides(), 10, 20},
        {"right and bottom", small, 100, 50, FSides(), 2, 2, false, FSides(), 0, 30},
        {"bleeds ignored unless bleed-aware", small, 100, 50, FSides(1, 1, 1, 1), 0, 0, false,
         FSides(3, 3, 3, 3), 10, 20},
        {"left: content reaches the bleed edge", small, 100, 50, FSides(1, 1, 1, 1), 0, 0, true,
         FSides(3, 3, 3, 3), 8, 18},
        {"left: content wider than the bleed", small, 100, 50, FSides(5, 5, 5, 5), 0, 0, true,
         FSides(3, 3, 3, 3), 10, 20},
        {"left: inward bleed", small, 100, 50, FSides(), 0, 0, true, FSides(-2, 0, -2, 0), 12, 22},
        {"right: content reaches the bleed edge", small, 100, 50, FSides(1, 1, 1, 1), 2, 2, true,
         FSides(3, 3, 3, 3), 2, 32},
        {"right: inward bleed", small, 100, 50, FSides(), 2, 2, true, FSides(0, -2, 0, -2), -2, 28},
        {"centre in the inner rectangle", square, 90, 50, FSides(), 1, 1, true, FSides(-5, 0, 0, 0),
         7.5, 25},
        // Larger than the inner rectangle: the content is pushed towards the
        // bleed edge it falls short of, but the trim box keeps covering the
        // inner rectangle.
        {"content right edge on the bleed edge", square, 102, 50, FSides(0, 3, 0, 0), 1, 1, true,
         FSides(3, 3, 0, 0), -2, 25},
        {"pushed back to cover the inner rectangle", square, 101, 50, FSides(0, 4, 0, 0), 1, 1,
         true, FSides(3, 3, 0, 0), -1, 25},
        {"content too wide: left edge on the bleed edge", square, 104, 50, FSides(0, 10, 0, 0), 1,
         1, true, FSides(3, 3, 0, 0), -3, 25},
        {"content short on the right", square, 104, 50, FSides(5, 0, 0, 0), 1, 1, true,
         FSides(3, 3, 0, 0), -1, 25},
        {"content within both bleed edges stays centred", square, 104, 50, FSides(1, 1, 0, 0), 1, 1,
         true, FSides(3, 3, 0, 0), -2, 25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pozice p = MakePosition(c.position, c.horiz, c.vert);
        SetBleeds(p, c.bleeds);
        const PagePlacement r =
            Place(p, MakePage(c.pageWidth, c.pageHeight, c.margins), 0, 1.0, c.bleedAware);
        EXPECT_DOUBLE_EQ(c.x, r.trimRect.x);
        EXPECT_DOUBLE_EQ(c.y, r.trimRect.y);
        // For a front the origin is the left top corner of the trim box.
        EXPECT_DOUBLE_EQ(c.x, r.origin.x);
        EXPECT_DOUBLE_EQ(c.y, r.origin.y);
        EXPECT_TRUE(RectNear(FRect(c.x - c.margins.left, c.y - c.margins.top,
                                   c.pageWidth + c.margins.left + c.margins.right,
                                   c.pageHeight + c.margins.top + c.margins.bottom),
                             r.contentRect));
    }
}

TEST_F(PagePlacementTest, RotationTurnsSizeAndMargins)
{
    // A 40 x 20 page with content beyond its trim box of 1 left, 2 right,
    // 3 top and 4 bottom, at the left-top corner of a 60 x 50 position.
    struct Case
    {
        const char* name;
        int rotation;
        bool back;
        bool backHalfTurn;
        FRect trim;
        FSides margins;
        double originX;
    };
    // A quarter turn is clockwise: the left margin comes to the top, the top to the right, the
    // right to the bottom and the bottom to the left, so 1, 2, 3, 4 becomes 4, 3, 1, 2. A back
    // exchanges left and right first and turns after that, which gives 4, 3, 2, 1.
    const Case cases[] = {
        {"front, upright", 0, false, false, FRect(10, 20, 40, 20), FSides(1, 2, 3, 4), 10},
        {"front, quarter turn", 1, false, false, FRect(10, 20, 20, 40), FSides(4, 3, 1, 2), 10},
        {"front, half turn", 2, false, false, FRect(10, 20, 40, 20), FSides(2, 1, 4, 3), 10},
        {"front, three quarters", 3, false, false, FRect(10, 20, 20, 40), FSides(3, 4, 2, 1), 10},
        // The back is seen from behind: its margins are mirrored and its
        // origin is the trim box's right edge.
        {"back, upright", 0, true, false, FRect(10, 20, 40, 20), FSides(2, 1, 3, 4), 50},
        {"back, quarter turn", 1, true, false, FRect(10, 20, 20, 40), FSides(4, 3, 2, 1), 30},
        {"back turned a further half", 0, true, true, FRect(10, 20, 40, 20), FSides(1, 2, 4, 3),
         50},
        {"front ignores the back's half turn", 0, false, true, FRect(10, 20, 40, 20),
         FSides(1, 2, 3, 4), 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pozice p = MakePosition(FRect(10, 20, 60, 50));
        p.SetRotation(c.rotation);
        p.posalignhoriz = 0;
        p.posalignvert = 0;
        p.posrotback180 = c.backHalfTurn;
        const PagePlacement r =
            Place(p, MakePage(40, 20, FSides(1, 2, 3, 4)), 0, 1.0, false, c.back);
        EXPECT_TRUE(RectNear(c.trim, r.trimRect));
        EXPECT_DOUBLE_EQ(c.margins.left, r.margins.left);
        EXPECT_DOUBLE_EQ(c.margins.right, r.margins.right);
        EXPECT_DOUBLE_EQ(c.margins.top, r.margins.top);
        EXPECT_DOUBLE_EQ(c.margins.bottom, r.margins.bottom);
        EXPECT_TRUE(RectNear(FRect(c.trim.x - c.margins.left, c.trim.y - c.margins.top,
                                   c.trim.width + c.margins.left + c.margins.right,
                                   c.trim.height + c.margins.top + c.margins.bottom),
                             r.contentRect));
        // This origin stays on the upper edge whatever the rotation. The point that PlaceOnSheet
        // queues does move from corner to corner.
        EXPECT_DOUBLE_EQ(c.originX, r.origin.x);
        EXPECT_DOUBLE_EQ(20, r.origin.y);
    }
}

TEST_F(PagePlacementTest, BleedsAsRoomTurnWithThePosition)
{
    // A 100 x 50 page with 10 of bleed, stretched bleed-aware into a
    // quarter-turned 50 x 100 position with 20 of room above and below. In
    // the page's orientation that room lies left and right, where the page
    // may grow until its bleed fills it: (100 + 40) / (100 + 20).
    Pozice p = MakePosition(FRect(0, 0, 50, 100), 1, 1);
    p.SetRotation(1);
    SetBleeds(p, FSides(0, 0, 20, 20));
    const SourcePage page = MakePage(100, 50, FSides(10, 10, 10, 10), FSides(10, 10, 10, 10));
    const PagePlacement r = Place(p, page, ScaleStretch, 1.0, true, false, true);
    EXPECT_DOUBLE_EQ(140.0 / 120.0, r.scaleX);
    // The page's height runs across the position, where there is no room. Its factor stays at
    // 50/50 instead of shrinking the page to bring its bleed inside.
    EXPECT_DOUBLE_EQ(1.0, r.scaleY);
    EXPECT_DOUBLE_EQ(50.0, r.placedSize.x);
    EXPECT_DOUBLE_EQ(100.0 * 140.0 / 120.0, r.placedSize.y);

    // Without room the factor is 100/100 and not 100/120: the trim box fills the position and the
    // page's bleed hangs over.
    SetBleeds(p, FSides());
    EXPECT_DOUBLE_EQ(1.0, Place(p, page, ScaleStretch, 1.0, true, false, true).scaleX);
}

TEST_F(PagePlacementTest, OversizeUsesHalfThePickTolerance)
{
    struct Case
    {
        const char* name;
        double pageWidth;
        bool bleedAware;
        double rightBleed;
        int32_t oversize;
    };
    // The tolerance is 0.35, so 0.3 too far passes and 0.4 does not. Bleed-aware, the edge to
    // compare with is that of the position plus its bleed: 103 for a bleed of 3, and 99 for -1,
    // where a page of 99.6 is 0.6 too wide.
    const Case cases[] = {
        {"exactly the position", 100, false, 0, 0},
        {"0.3 beyond", 100.3, false, 0, 0},
        {"0.4 beyond", 100.4, false, 0, PageOversize},
        {"into the bleed, not bleed-aware", 103, false, 3, PageOversize},
        {"0.3 beyond the bleed", 103.3, true, 3, 0},
        {"0.4 beyond the bleed", 103.4, true, 3, PageOversize},
        {"an inward bleed narrows the room", 99.6, true, -1, PageOversize},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pozice p = MakePosition(FRect(0, 0, 100, 100));
        SetBleeds(p, FSides(0, c.rightBleed, 0, 0));
        // Left-aligned with the left bleed at 0, the trim box starts at the
        // position's left edge in both modes.
        EXPECT_EQ(c.oversize, Place(p, MakePage(c.pageWidth, 100), 0, 1.0, c.bleedAware).oversize);
    }

    // The flag is only ever set.
    Pozice p = MakePosition(FRect(0, 0, 100, 100));
    // A 50 x 50 page fits easily, yet the flag set before the call survives, so a result that is
    // used again has to be cleared first.
    PagePlacement earlier(p.GetRect());
    earlier.oversize = PageOversize;
    p.ComputePlacement(MakePage(50, 50), 0, false, 0, false, 1.0, false, false, earlier);
    EXPECT_EQ(PageOversize, earlier.oversize);
}

TEST_F(PagePlacementTest, ThicknessShiftMovesOrStretches)
{
    // A 100 x 50 page with 1 of content beyond each edge fills a 100 x 50
    // position (a 50 x 100 page when the position is turned).
    struct Case
    {
        const char* name;
        int direction;
        double shift;
        bool stretch;
        int rotation;
        FRect trim;
        FRect content;
        double originX, originY;
        double sx, sy;
    };
    // Stretching adds the shift to the size on its axis: 100 + 2 gives a factor of 1.02, which
    // also widens each content margin to 1.02 and the whole content to 104.04. The edge opposite
    // the direction stays put, so stretching to the left starts the trim box at -2 and the content
    // at -3.02.
    const Case cases[] = {
        {"no direction", 0, 2, false, 0, FRect(0, 0, 100, 50), FRect(-1, -1, 102, 52), 0, 0, 1, 1},
        {"moved right", 1, 2, false, 0, FRect(2, 0, 100, 50), FRect(1, -1, 102, 52), 2, 0, 1, 1},
        {"moved left", 2, 2, false, 0, FRect(-2, 0, 100, 50), FRect(-3, -1, 102, 52), -2, 0, 1, 1},
        {"moved down", 3, 2, false, 0, FRect(0, 2, 100, 50), FRect(-1, 1, 102, 52), 0, 2, 1, 1},
        {"moved up", 4, 2, false, 0, FRect(0, -2, 100, 50), FRect(-1, -3, 102, 52), 0, -2, 1, 1},
        {"stretched right about the left edge", 1, 2, true, 0, FRect(0, 0, 102, 50),
         FRect(-1.02, -1, 104.04, 52), 0, 0, 1.02, 1},
        {"stretched left about the right edge", 2, 2, true, 0, FRect(-2, 0, 102, 50),
         FRect(-3.02, -1, 104.04, 52), -2, 0, 1.02, 1},
        {"stretched down about the top edge", 3, 5, true, 0, FRect(0, 0, 100, 55),
         FRect(-1, -1.1, 102, 57.2), 0, 0, 1, 1.1},
        {"stretched up about the bottom edge", 4, 5, true, 0, FRect(0, -5, 100, 55),
         FRect(-1, -6.1, 102, 57.2), 0, -5, 1, 1.1},
        // Turned, the position's x runs along the page's y.
        {"stretched across a turned page", 1, 2, true, 1, FRect(0, 0, 102, 50),
         FRect(-1.02, -1, 104.04, 52), 0, 0, 1, 1.02},
        // A shift larger than the position leaves the sizes at 0 and the
        // page's factors alone.
        {"stretched below nothing", 1, -150, true, 0, FRect(0, 0, 0, 50), FRect(0.5, -1, 0, 52), 0,
         0, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pozice p = MakePosition(FRect(0, 0, 100, 50));
        p.SetRotation(c.rotation);
        p.posalignhoriz = 0;
        p.posalignvert = 0;
        p.posshift = c.direction;
        // An odd rotation exchanges the page's sides, so it takes a 50 x 100 page to fill the same
        // 100 x 50 position.
        const SourcePage page = c.rotation % 2 ? MakePage(50, 100, FSides(1, 1, 1, 1))
                                               : MakePage(100, 50, FSides(1, 1, 1, 1));
        const PagePlacement r = Place(p, page, 0, 1.0, false, false, false, c.shift, c.stretch);
        EXPECT_TRUE(RectNear(c.trim, r.trimRect));
        EXPECT_TRUE(RectNear(c.content, r.contentRect));
        EXPECT_NEAR(c.originX, r.origin.x, 1e-9);
        EXPECT_NEAR(c.originY, r.origin.y, 1e-9);
        EXPECT_NEAR(c.sx, r.scaleX, 1e-12);
        EXPECT_NEAR(c.sy, r.scaleY, 1e-12);
    }
}

// Provides page group 0 with two pages, index 0 upright and index 1 the same page with a quarter
// turn of its own, and catches the queued commands in a sink.
class PlaceOnSheetTest : public PagePlacementTest
{
protected:
    PlaceOnSheetTest()
    {
        groups.AddGroup(0);
        // A 40 x 20 trim box 4, 5, 6 and 7 inside its media box, with 3 of
        // bleed on every side.
        SourcePage page =
            MakePage(40, 20, FSides(4, 5, 6, 7), FSides(3, 3, 3, 3), wxS("/jobs/book.pdf"), 9);
        groups.FindGroup(0).InsertPage(-1, page, 0);
        page.rotation = 1;
        groups.FindGroup(0).InsertPage(-1, page, 1);
    }

    RecordingCommandSink sink;
    // PlaceOnSheet is never handed the sink; its commands get there through this queue. Declared
    // after the sink, the queue is destroyed first and cannot outlast what it points to.
    ScopedCommandQueue scope{&sink};
    PageGroups groups{nullptr, UnitPoint};
};

TEST_F(PlaceOnSheetTest, QueuesThePageWithItsOriginRotationAndClip)
{
    // The position 10, 20, 40 x 20 on a sheet at 5, 6; the back mirrors
    // across 200.
    struct Case
    {
        const char* name;
        int rotation;
        int pageIndex; // 1: the page turned by a quarter of its own
        bool back;
        int turns;
        CommandPoint point;
        CommandRect clip;
    };
    // Sheet coordinates are the position less the sheet's corner: 10 - 5 = 5 and 20 - 6 = 14. On
    // the back the position's right edge at 50 becomes the left one at 200 - 50 = 150, and less 5
    // that is 145. A turned page is 20 wide and keeps its 3 of bleed only on the side inside the
    // position, hence 23; its height of 40 is cut to 20.
    const CommandRect whole{5, 14, 40, 20};
    const CommandRect upright{5, 14, 23, 20};
    const CommandRect backWhole{145, 14, 40, 20};
    const CommandRect backUpright{162, 14, 23, 20};
    // The point is where the page's left top corner lands after the clockwise turns. A turned page
    // of 20 x 40 starting at 5, 14 has it at 25, 14 after one turn and at 5, 54 after three. On
    // the back the position's turns count the other way, 1 becoming 3, but the page's own turn
    // does not.
    const Case cases[] = {
        {"front 0", 0, 0, false, 0, {5, 14}, whole},
        {"front 1", 1, 0, false, 1, {25, 14}, upright},
        {"front 2", 2, 0, false, 2, {45, 34}, whole},
        {"front 3", 3, 0, false, 3, {5, 54}, upright},
        {"front, page turned", 0, 1, false, 1, {25, 14}, upright},
        {"back 0", 0, 0, true, 0, {145, 14}, backWhole},
        {"back 1", 1, 0, true, 3, {165, 54}, backUpright},
        {"back 2", 2, 0, true, 2, {185, 34}, backWhole},
        {"back 3", 3, 0, true, 1, {185, 14}, backUpright},
        {"back, page turned", 0, 1, true, 1, {185, 14}, backUpright},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case reads entry 0, so whatever the case before it queued has to go.
        sink.Entries().clear();
        Pozice p = MakePosition(FRect(10, 20, 40, 20));
        p.SetRotation(c.rotation);
        p.posalignhoriz = 0;
        p.posalignvert = 0;
        // A new position has no page group on its back, and without one the back cases would place
        // nothing.
        p.pospagebackgrouppages = 0;
        p.UpdateBleedRect();
        ASSERT_TRUE(p.PlaceOnSheet(7, UnitPoint, FPoint(5, 6), groups, c.pageIndex, c.back, 0,
                                   false, 0, false, 1.0, 200, true));
        ASSERT_EQ(1u, sink.Count());
        const RecordingCommandSink::Entry& e = sink.Entries()[0];
        EXPECT_EQ(CmdPlacePage, e.code);
        EXPECT_EQ(7, e.requestor);
        EXPECT_FALSE(e.wait);
        const CommandData& d = *e.record;
        EXPECT_EQ(wxS("/jobs/book.pdf"), d.path);
        // Page number 9 is sent as 8, counted from 0.
        EXPECT_EQ(8, d.page);
        EXPECT_EQ(c.turns, d.quarterTurns);
        EXPECT_DOUBLE_EQ(90.0 * c.turns, d.angle);
        EXPECT_EQ(c.pageIndex, d.pageBox);
        EXPECT_DOUBLE_EQ(c.point.x, d.point.x);
        EXPECT_DOUBLE_EQ(c.point.y, d.point.y);
        EXPECT_TRUE(RectNear(c.clip, d.rect4));
        EXPECT_TRUE(RectNear(c.clip, d.rect2));
        // The trim box's corner in page space lands on the origin.
        EXPECT_TRUE(RectNear(CommandRect{4, 27, 0, 0}, d.rect1));
        EXPECT_DOUBLE_EQ(1.0, d.values[0]);
        EXPECT_DOUBLE_EQ(1.0, d.values[1]);
        EXPECT_EQ(UnitPoint, d.unit);
    }
}

TEST_F(PlaceOnSheetTest, MediaRectFollowsCropToBleedAndScalesTravel)
{
    Pozice p = MakePosition(FRect(0, 0, 80, 40));
    p.UpdateBleedRect();
    ASSERT_TRUE(p.PlaceOnSheet(0, UnitPoint, FPoint(), groups, 0, false, 0, false, ScaleFit, false,
                               1.0, 0, true));
    ASSERT_TRUE(p.PlaceOnSheet(0, UnitPoint, FPoint(), groups, 0, false, 0, false, ScaleFixed,
                               false, 0.5, 0, false));
    ASSERT_EQ(2u, sink.Count());

    // The third rectangle stays in page space and ignores the factor of 2: the 40 x 20 trim box at
    // 4, 27 grown by 3 of bleed gives 1, 30 and 46 x 26.
    const CommandData& cropped = *sink.Entries()[0].record;
    EXPECT_TRUE(RectNear(CommandRect{1, 30, 46, 26}, cropped.rect3));
    EXPECT_TRUE(cropped.flagA);
    EXPECT_DOUBLE_EQ(2.0, cropped.values[0]);
    EXPECT_DOUBLE_EQ(2.0, cropped.values[1]);

    // Without cropping the whole media box is sent, 4 + 40 + 5 = 49 wide and 7 + 20 + 6 = 33 high.
    const CommandData& media = *sink.Entries()[1].record;
    EXPECT_TRUE(RectNear(CommandRect{0, 33, 49, 33}, media.rect3));
    EXPECT_FALSE(media.flagA);
    EXPECT_DOUBLE_EQ(0.5, media.values[0]);
}

TEST_F(PlaceOnSheetTest, MissingPagesAreNotPlaced)
{
    Pozice p = MakePosition(FRect(0, 0, 40, 20));
    EXPECT_FALSE(
        p.PlaceOnSheet(0, UnitPoint, FPoint(), groups, 5, false, 0, false, 0, false, 1.0, 0, true));
    EXPECT_FALSE(p.PlaceOnSheet(0, UnitPoint, FPoint(), groups, -1, false, 0, false, 0, false, 1.0,
                                0, true));
    // No page group on the back.
    EXPECT_FALSE(
        p.PlaceOnSheet(0, UnitPoint, FPoint(), groups, 0, true, 0, false, 0, false, 1.0, 0, true));
    // A group that does not exist answers the fallback group's placeholder.
    p.pospagefrontgrouppages = 4;
    EXPECT_FALSE(
        p.PlaceOnSheet(0, UnitPoint, FPoint(), groups, 0, false, 0, false, 0, false, 1.0, 0, true));
    // The valid group is restored so that the blank flag alone makes the next call fail.
    p.pospagefrontgrouppages = 0;
    p.blank = true;
    EXPECT_FALSE(
        p.PlaceOnSheet(0, UnitPoint, FPoint(), groups, 0, false, 0, false, 0, false, 1.0, 0, true));
    EXPECT_EQ(0u, sink.Count());

    // The position is still blank, and a position without a page answers an overhang of 0.
    EXPECT_EQ(0.0, p.GetPageOverhang(false, groups, 0, 0, 0, false, 1.0, true).left);
}

TEST_F(PlaceOnSheetTest, OverhangIsTheContentBeyondThePosition)
{
    struct Case
    {
        const char* name;
        int direction;
        double shift;
        FSides overhang;
    };
    // The trim box fills the position exactly and the content is cropped to its bleed, so 3 reach
    // over each edge. Moving right by 2 leaves 3 - 2 = 1 on the left and 3 + 2 = 5 on the right.
    // Moving up by 4 would leave 3 - 4 = -1 at the bottom, which is reported as 0.
    const Case cases[] = {
        {"centred", 0, 0, FSides(3, 3, 3, 3)},
        {"moved right", 1, 2, FSides(1, 5, 3, 3)},
        // Stretching is never asked for: the page only moves.
        {"moved up", 4, 4, FSides(3, 3, 7, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pozice p = MakePosition(FRect(100, 100, 40, 20), 1, 1);
        p.posshift = c.direction;
        const FSides o = p.GetPageOverhang(false, groups, 0, c.shift, 0, false, 1.0, true);
        EXPECT_DOUBLE_EQ(c.overhang.left, o.left);
        EXPECT_DOUBLE_EQ(c.overhang.right, o.right);
        EXPECT_DOUBLE_EQ(c.overhang.top, o.top);
        EXPECT_DOUBLE_EQ(c.overhang.bottom, o.bottom);
    }
}

TEST(PlacementOptionsTest, ImpositionSettingsGiveModeFactorAndShift)
{
    DataProstredi document{UnitPoint, UnitPoint, nullptr};
    Montaz m(&document, 1, 0, nullptr);
    struct Case
    {
        const char* name;
        bool scale, fit, fill, npfill;
        int mode;
        double value;
    };
    // Several flags may be set at once, so their order matters: scaling switched off beats them
    // all, then fit wins over fill, and fill over filling without proportions. The fixed factor is
    // what remains when none of the three is set.
    const Case cases[] = {
        {"scaling off", false, true, false, false, ScaleByImposition, 1.0},
        {"fit", true, true, true, true, ScaleFit, 1.0},
        {"fill", true, false, true, true, ScaleFill, 1.0},
        {"fill without proportions", true, false, false, true, ScaleStretch, 1.0},
        {"fixed factor", true, false, false, false, ScaleFixed, 1.25},
    };
    // Any value but 1 will do, so that it would show if the factor got into a mode other than the
    // fixed one.
    m.scaleval = 1.25;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m.scale = c.scale;
        m.scalefit = c.fit;
        m.scalefill = c.fill;
        m.scalenpfill = c.npfill;
        const PlacementOptions o = GetPlacementOptions(m);
        EXPECT_EQ(c.mode, o.scaleMode);
        EXPECT_DOUBLE_EQ(c.value, o.scaleValue);
    }

    m.forcebleed = true;
    m.croppages = false;
    m.thicknessscale = true;
    const PlacementOptions o = GetPlacementOptions(m);
    EXPECT_TRUE(o.bleedAware);
    EXPECT_FALSE(o.cropToBleed);
    EXPECT_TRUE(o.shiftByScaling);

    m.sheets.ResetAll(2);
    m.sheets.SetSheetCount(1);
    m.sheets.SetShift(1, 1, 0.75);
    // The stored shift of 0.75 counts only once thicknesscorr is on. This extra 2 stays out until
    // thicknessapart is set as well, and then 0.75 + 2 = 2.75.
    m.thicknessfirst = 2;
    m.thicknesscorr = false;
    EXPECT_EQ(0.0, GetPlacementShift(m, 1, 1));
    m.thicknesscorr = true;
    EXPECT_DOUBLE_EQ(0.75, GetPlacementShift(m, 1, 1));
    m.thicknessapart = true;
    EXPECT_DOUBLE_EQ(2.75, GetPlacementShift(m, 1, 1));
}

} // namespace
