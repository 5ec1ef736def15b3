/*
 * Checks the snapping of a canvas drag without any mouse input: a fixture builds one small layout,
 * and a table of drags goes through SnapMove on it. Each row gives a raw offset and the snap
 * sources switched on, then states the corrected offset and the line that was met. Guides,
 * positions and the snapped rectangle are set up again for each row, so rows share the layout
 * object but not its settings. A second test covers the helpers that supply the tolerance, the
 * slack and the decision whether snapping applies.
 */
#include "../../editing/SheetFixture.h"

#include "Guidelines.h"
#include "LengthUnit.h"
#include "PlochaMove.h"

#include "CanvasTestEnvironment.h"

#include <gtest/gtest.h>

// Which edge a drag on the canvas snaps to. A free layout in points on the
// sheet 300 x 200 at the origin: A (20, 30) 100 x 100 is being moved, B
// (180, 30) 100 x 100 stands to its right, C (20, 150) 100 x 40 below it;
// the trim box is set to (10, 10) 280 x 180. The snap distance is 6 points.
namespace
{
using namespace sheet_test;

// Registration has to happen before the tests run, so it is done by initialising this constant.
// GoogleTest owns the environment and deletes it; do not delete it here.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("plochamove", false));

class PlochaMoveTest : public ::testing::Test
{
protected:
    PlochaMoveTest()
    {
        // Gives positions[0] (A) and positions[1] (B); C is added below as positions[2], and the
        // test relies on these indexes.
        imposition = MakeGrid(&document, {20, 180}, {30}, 100, 100);
        imposition->freemode = true;
        Pozice c;
        Place(c, 20, 150, 100, 40);
        imposition->positions.Add(c);
        imposition->trimbox = FRect(10, 10, 280, 180);
        imposition->positions[0].selectedfront = true;
    }

    // Declared before imposition, which was built with its address, and therefore destroyed after
    // it.
    PagesDocument document;
    std::unique_ptr<Montaz> imposition;
};

struct Guide
{
    // A y coordinate for a horizontal guide, an x coordinate for a vertical one.
    double position;
    bool horizontal;
    int sides;
};

struct SnapCase
{
    const char* what;
    bool marks;   // a custom mark (markRect) instead of the position A
    bool back;    // the drag started on the back
    double bleed; // A's bleed on every side
    // Snap sources, added together: 1 guides, 2 sheet edges, 4 other positions that overlap on the
    // other axis, 8 positions without that test.
    int flags;
    bool guidesShown;
    std::vector<Guide> guides;
    double dx, dy;
    bool snapX, snapY;
    // Expected:
    double outDx, outDy;
    bool snappedX, snappedY;
    // Compared only when the matching snapped flag is expected. It tells apart targets giving the
    // same offset: with dy 65, a guide at 100 and the sheet's bottom at 200 both lead to 70.
    double lineX, lineY;
    // Last and with a default, so that only the mark rows need to give it.
    FRect markRect = FRect();
};

// Distances are measured from the dragged edges: A's top at 30 + 65 = 95 is 5 from the guide at
// 100, so dy becomes 70. On a tie the guide stays; moved to 100.5 it is 5.5 away and loses to the
// sheet's bottom, 5 from A's bottom at 195.
TEST_F(PlochaMoveTest, TheNearestEdgeWithinTheSnapDistanceWins)
{
    // clang-format off
    const SnapCase cases[] = {
        {"top onto a horizontal guide", false, false, 0, 1, true, {{100, true, 3}},
         0, 65, true, true, 0, 70, false, true, 0, 100},
        {"guides hidden: no snapping at all", false, false, 0, 1, false, {{100, true, 3}},
         0, 65, true, true, 0, 65, false, false, 0, 0},
        {"the sheet's bottom as near as the guide does not take over", false, false, 0, 3,
         true, {{100, true, 3}}, 0, 65, true, true, 0, 70, false, true, 0, 100},
        {"the sheet's bottom nearer than the guide takes over", false, false, 0, 3, true,
         {{100.5, true, 3}}, 0, 65, true, true, 0, 70, false, true, 0, 200},
        {"bottom onto the top of the position below", false, false, 0, 4, true, {},
         0, 15, true, true, 0, 20, false, true, 0, 150},
        {"a position far away in x does not attract in y", false, false, 0, 4, true, {},
         0, -4, true, true, 0, -4, false, false, 0, 0},
        {"without the overlap test it does (and C below lines up in x)", false, false, 0, 8,
         true, {}, 0, -4, true, true, 0, 0, true, true, 20, 30},
        {"the bleed box's bottom meets the position below first", false, false, 3, 4, true,
         {}, 0, 16, true, true, 0, 17, false, true, 0, 150},
        {"left onto the sheet's left edge", false, false, 0, 2, true, {},
         -17, 0, true, true, -20, 0, true, false, 0, 0},
        {"the locked axis does not snap", false, false, 0, 2, true, {},
         -17, 0, false, true, -17, 0, false, false, 0, 0},
        {"a guide shown on the back only leaves the front alone", false, false, 0, 1, true,
         {{25, false, 2}}, 3, 0, true, true, 3, 0, false, false, 0, 0},
        {"and pulls a drag on the back", false, true, 0, 1, true, {{25, false, 2}},
         3, 0, true, true, 5, 0, true, false, 25, 0},
        {"a mark meets a selected position too", true, false, 0, 4, true, {},
         -2, 0, true, true, -4, 0, true, false, 20, 0, FRect(24, 60, 100, 40)},
        {"a mark meets the bleed around a position", true, false, 0, 4, true, {},
         0, 45, true, true, 0, 47, false, true, 0, 147, FRect(40, 60, 60, 40)},
    };
    // clang-format on
    for (const SnapCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        imposition->guidelines = Guidelines();
        for (const Guide& g : c.guides)
            imposition->guidelines.guides.Add(Guideline(g.position, g.horizontal, g.sides));
        Pozice& a = imposition->positions[0];
        Place(a, 20, 30, 100, 100);
        a.selectedfront = true;
        // For the mark cases, C carries a bleed of 3 on every side.
        Pozice& below = imposition->positions[2];
        Place(below, 20, 150, 100, 40);
        if (c.marks)
        {
            below.posbleedleft = below.posbleedright = below.posbleedtop = below.posbleedbottom = 3;
            below.UpdateBleedRect();
        }
        MoveSnapSubject subject;
        // When positions are moved, the selected A is no target for itself; otherwise rows with dx
        // 0 and flag 4 would snap to its own left edge at 20. For a mark, A is a target like the
        // others.
        subject.positions = !c.marks;
        subject.back = c.back;
        subject.rect = FRect(20, 30, 100, 100);
        // A bleed of 3 gives (17, 27) 106 x 106. Dragged by 16, its bottom is at 149, 1 short of
        // C, while A's own bottom is 4 short; the nearer one wins and dy is 17.
        subject.bleedRect = FRect(20 - c.bleed, 30 - c.bleed, 100 + 2 * c.bleed, 100 + 2 * c.bleed);
        if (c.marks)
            subject.rect = c.markRect;
        MoveSnapOptions options;
        options.guidesShown = c.guidesShown;
        options.flags = c.flags;
        options.tolerance = 6;
        options.slack = MoveOverlapSlack(UnitPoint);
        const MoveSnapResult r =
            SnapMove(*imposition, subject, options, c.dx, c.dy, c.snapX, c.snapY);
        EXPECT_DOUBLE_EQ(r.dx, c.outDx);
        EXPECT_DOUBLE_EQ(r.dy, c.outDy);
        EXPECT_EQ(r.snappedX, c.snappedX);
        EXPECT_EQ(r.snappedY, c.snappedY);
        if (c.snappedX)
        {
            EXPECT_DOUBLE_EQ(r.snapX, c.lineX);
        }
        if (c.snappedY)
        {
            EXPECT_DOUBLE_EQ(r.snapY, c.lineY);
        }
    }
}

TEST(MoveSnapSettings, ToleranceSlackAndWhenSnappingApplies)
{
    // 6 pixels at 96 dpi: at one pixel per unit 6 x (1 + 1/40); zoomed in
    // four times, a quarter of that widened by a tenth.
    EXPECT_DOUBLE_EQ(MoveSnapTolerance(1.0), 6.15);
    // Both values fit 6 / scale + 0.15.
    EXPECT_DOUBLE_EQ(MoveSnapTolerance(4.0), 1.65);
    // A scale of zero must give no tolerance instead of a division by zero.
    EXPECT_DOUBLE_EQ(MoveSnapTolerance(0.0), 0.0);

    // 0.0005 mm in each unit.
    EXPECT_DOUBLE_EQ(MoveOverlapSlack(UnitMillimetre), 0.0005);
    EXPECT_DOUBLE_EQ(MoveOverlapSlack(UnitCentimetre), 0.00005);
    EXPECT_NEAR(MoveOverlapSlack(UnitInch), 0.0005 / 25.4, 1e-15);
    EXPECT_NEAR(MoveOverlapSlack(UnitPoint), 0.0005 * 72 / 25.4, 1e-15);

    struct Case
    {
        bool shown;
        int flags;
        bool applies;
    };
    // Hidden guides cancel flag 1 only: 3 still applies through the sheet edges, and 8 does not
    // depend on guides.
    for (const Case c : {Case{true, 0, false}, Case{true, 1, true}, Case{false, 1, false},
                         Case{false, 3, true}, Case{false, 8, true}})
    {
        MoveSnapOptions options;
        options.guidesShown = c.shown;
        options.flags = c.flags;
        EXPECT_EQ(AnySnapOption(options), c.applies) << c.shown << " " << c.flags;
    }
}

} // namespace
