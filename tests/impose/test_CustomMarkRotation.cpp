/*
 * Checks how a single CustomMark turns, moves and resizes by setting its fields directly, running
 * one operation and comparing the fields afterwards. Most cases pass null pointers and small round
 * figures, so the geometry can be followed by hand; the strip case builds a JobDocument and a
 * Montaz because its result depends on the sheet. Drags run in two stages: BeginDrag or
 * BeginResize comes first, then DragTo, ResizeByDrag or RotateByDrag receives the movement.
 * Offsets are measured from the anchored edge, so the expected signs follow from anchorH and
 * anchorV.
 */
#include "CustomMark.h"

#include "JobDocumentFixture.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// SetRotation ignores a mark that is not selected, so cases that go through it start here. No list
// is involved, so setting the flag is enough.
CustomMark Selected(int kind)
{
    CustomMark mark(kind);
    mark.selected = true;
    return mark;
}

TEST(CustomMarkRotationTest, TheRotationCommandKeepsWhatTheKindAllows)
{
    // current and angle describe the mark before the call, value is the argument of SetRotation,
    // and stored and storedAngle are what must be left afterwards.
    struct Case
    {
        const char* what;
        int kind;
        bool sized;
        int current;
        double angle;
        int value;
        int stored;
        double storedAngle;
    };
    // Rotations count quarters; RotationFree says that freeAngle, in degrees, applies instead. An
    // unsized rectangle looks the same after a half turn, so 3 is stored as 1 and 2 as 0, while a
    // sized rectangle and a cross stay at 0. Value 129 rounds to the nearest quarter around the
    // circle: -100 is 260, nearest to 270, so 3; 320 is nearest to 360, so 0. Snapping leaves
    // freeAngle as it was.
    const std::vector<Case> cases = {
        {"rectangle 3", CustomMark::KindRectangle, false, 0, 0, 3, 1, 0},
        {"rectangle 2", CustomMark::KindRectangle, false, 1, 0, 2, 0, 0},
        {"sized rectangle", CustomMark::KindRectangle, true, 0, 0, 1, 0, 0},
        {"cross", CustomMark::KindCross, false, 0, 0, 1, 0, 0},
        {"text 2", CustomMark::KindText, false, 0, 0, 2, 2, 0},
        // Snapping a free angle to the nearest quarter.
        {"snap -100", CustomMark::KindText, false, CustomMark::RotationFree, -100, 129, 3, -100},
        {"snap 44", CustomMark::KindText, false, CustomMark::RotationFree, 44, 129, 0, 44},
        {"snap 320", CustomMark::KindText, false, CustomMark::RotationFree, 320, 129, 0, 320},
        {"snap 100", CustomMark::KindText, false, CustomMark::RotationFree, 100, 129, 1, 100},
        {"snap a quarter step", CustomMark::KindText, false, 2, 0, 129, 0, 0},
        // Switching to a free angle starts at the current quarter.
        {"to free", CustomMark::KindText, false, 3, 0, CustomMark::RotationFree,
         CustomMark::RotationFree, 270},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CustomMark mark = Selected(c.kind);
        mark.sizedToFrame = c.sized;
        mark.rotation = c.current;
        mark.freeAngle = c.angle;
        // These kinds turn without a Montaz; the strip test passes one, as its distances come from
        // the sheet.
        mark.SetRotation(c.value, nullptr, 1, -1);
        EXPECT_EQ(mark.rotation, c.stored);
        EXPECT_DOUBLE_EQ(mark.freeAngle, c.storedAngle);
    }

    CustomMark unselected(CustomMark::KindText);
    unselected.SetRotation(1, nullptr, 1, -1);
    EXPECT_EQ(unselected.rotation, 0) << "only selected marks change";
}

TEST(CustomMarkRotationTest, QuarterTurnsCarryAnchorsDistancesAndSteps)
{
    CustomMark mark(CustomMark::KindText);
    mark.rotation = 0;
    mark.anchorH = 0;
    mark.anchorV = 1;
    mark.offsetX = 3;
    mark.offsetY = 4;
    mark.stepX = 1;
    mark.stepY = 2;
    // A right turn lowers the rotation by one modulo 4, so 0 becomes 3, and maps each pair (x, y)
    // to (-y, x). The mark is not selected: unlike SetRotation, this call does not ask for it.
    mark.RotateQuarter(1, CustomMark::SeenLandscape);
    // Worked by hand from the table of a right turn.
    EXPECT_EQ(mark.rotation, 3);
    // Left-middle becomes top-middle, as a right turn carries the left edge to the top.
    EXPECT_EQ(mark.anchorH, 1);
    EXPECT_EQ(mark.anchorV, 0);
    EXPECT_DOUBLE_EQ(mark.offsetX, -4);
    EXPECT_DOUBLE_EQ(mark.offsetY, 3);
    EXPECT_DOUBLE_EQ(mark.stepX, -2);
    EXPECT_DOUBLE_EQ(mark.stepY, 1);
    // The mask singles out the Seen bits, because rotateFlags holds the turning direction in other
    // bits.
    EXPECT_EQ(mark.rotateFlags & 0x30000u, CustomMark::SeenLandscape);

    // Three more quarters complete the circle, so all the values must return: the offsets run (-4,
    // 3), (-3, -4), (4, -3), (3, 4).
    mark.RotateQuarter(3, CustomMark::SeenPortrait);
    EXPECT_EQ(mark.rotation, 0);
    EXPECT_EQ(mark.anchorH, 0);
    EXPECT_EQ(mark.anchorV, 1);
    EXPECT_DOUBLE_EQ(mark.offsetX, 3);
    EXPECT_DOUBLE_EQ(mark.offsetY, 4);
    EXPECT_DOUBLE_EQ(mark.stepX, 1);
    EXPECT_DOUBLE_EQ(mark.stepY, 2);
    EXPECT_EQ(mark.rotateFlags & 0x30000u, CustomMark::SeenPortrait);

    // Rectangles keep only the steps 0 and 1; a third quarter is a free
    // angle of 270, and the next turn back to 0 is a step again.
    CustomMark rect(CustomMark::KindRectangle);
    // SetRotation folds a 3 into 1 for a rectangle, but this path keeps the exact angle, 3 * 90.
    rect.rotation = 0;
    rect.RotateQuarter(1, 0);
    EXPECT_EQ(rect.rotation, CustomMark::RotationFree);
    EXPECT_DOUBLE_EQ(rect.freeAngle, 270);
    // A cross stores no rotation, so an odd number of quarters swaps its width and height instead.
    CustomMark cross(CustomMark::KindCross);
    cross.width = 4;
    cross.height = 9;
    cross.RotateQuarter(3, 0);
    EXPECT_DOUBLE_EQ(cross.width, 9);
    EXPECT_DOUBLE_EQ(cross.height, 4);
}

TEST(CustomMarkRotationTest, DraggingMovesTheDistanceFromTheAnchorEdge)
{
    // Anchors 0 and 1 add the movement, 20 + 10 = 30, while anchor 2 measures from the far edge
    // and subtracts it, 20 - 10 = 10. Moving by (-4, -6) from the far corner therefore gives 20 +
    // 4 and 30 + 6.
    struct Case
    {
        int anchorH;
        int anchorV;
        double dx;
        double dy;
        double offsetX;
        double offsetY;
    };
    // From offsets (20, 30).
    const std::vector<Case> cases = {
        {0, 0, 10, 5, 30, 35},
        {2, 0, 10, 5, 10, 35},
        {1, 2, 10, 5, 30, 25},
        {2, 2, -4, -6, 24, 36},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.anchorH << "," << c.anchorV);
        CustomMark mark(CustomMark::KindRectangle);
        mark.anchorH = c.anchorH;
        mark.anchorV = c.anchorV;
        mark.offsetX = 20;
        mark.offsetY = 30;
        // The offsets held at this call are the base for the DragTo calls that follow. If a step
        // built on the previous one, the first row would end at 20 + 5 + 10 = 35 instead of 30.
        mark.BeginDrag(nullptr);
        mark.DragTo(c.dx / 2, c.dy / 2, 0, false);
        // Each step counts from the start of the drag.
        mark.DragTo(c.dx, c.dy, 0, false);
        EXPECT_DOUBLE_EQ(mark.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(mark.offsetY, c.offsetY);
    }

    // A centred mark on a mirrored booklet page moves the other way.
    CustomMark mirrored(CustomMark::KindRectangle);
    // The reversal is tested with a centred anchor, alignOnBooklet and a last DragTo argument of
    // true together: 0 - 10 = -10.
    mirrored.anchorH = 1;
    mirrored.alignOnBooklet = true;
    mirrored.offsetX = 0;
    mirrored.BeginDrag(nullptr);
    mirrored.DragTo(10, 0, 0, true);
    EXPECT_DOUBLE_EQ(mirrored.offsetX, -10);

    // A mark turning with a quarter-turned page: the pointer's x moves the
    // page's y distance.
    CustomMark turning(CustomMark::KindRectangle);
    // The third DragTo argument is the page's quarter turn, 0 in the cases above and 1 here. The
    // pointer's (10, 3) becomes (3, -10) on the page.
    turning.positions.SetOnPositions(true);
    turning.rotateFlags = CustomMark::RotateRight;
    turning.anchorH = 0;
    turning.anchorV = 0;
    turning.offsetX = 0;
    turning.offsetY = 0;
    turning.BeginDrag(nullptr);
    turning.DragTo(10, 3, 1, false);
    EXPECT_DOUBLE_EQ(turning.offsetX, 3);
    EXPECT_DOUBLE_EQ(turning.offsetY, -10);
}

TEST(CustomMarkRotationTest, AnchorCodesAndHandles)
{
    // The code numbers the nine anchors row by row from 1, as 3 * anchorV + anchorH + 1: here 3 +
    // 2 + 1 = 6. Mirroring swaps left and right, so bottom-left 7 turns into bottom-right 9.
    CustomMark mark(CustomMark::KindRectangle);
    mark.anchorH = 2;
    mark.anchorV = 1;
    EXPECT_EQ(mark.GetAnchorCode(0, false), 6);
    mark.anchorH = 0;
    mark.anchorV = 2;
    EXPECT_EQ(mark.GetAnchorCode(0, true), 7) << "booklet pages count only with the flag";
    mark.alignOnBooklet = true;
    EXPECT_EQ(mark.GetAnchorCode(0, true), 9);

    struct HandleCase
    {
        int kind;
        int subkind;
        bool sized;
        int mask;
    };
    // The low eight bits are resize handles and the same eight shifted up by nine are rotation
    // handles, so 0x1FEFF is 0xFF | 0xFF << 9. 0x55 picks the four corners. A line has its two
    // ends: 0x22 top and bottom when vertical, 0x88 left and right otherwise, each repeated nine
    // bits higher.
    const std::vector<HandleCase> handles = {
        {CustomMark::KindRectangle, 0, true, 0},
        {CustomMark::KindRectangle, 0, false, 0x1FEFF},
        {CustomMark::KindLine, 1, false, 0x4422},
        {CustomMark::KindLine, 0, false, 0x11088},
        {CustomMark::KindCross, 0, false, 0xFF},
        {CustomMark::KindSide, 2, false, 0x55},
        {CustomMark::KindText, 0, false, 0x1FE55},
        {CustomMark::KindStrip, 0, false, 0},
    };
    for (const HandleCase& c : handles)
    {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.subkind);
        CustomMark m(c.kind);
        m.subkind = c.subkind;
        m.sizedToFrame = c.sized;
        EXPECT_EQ(m.GetHandleMask(1, 0), c.mask);
    }
    CustomMark barcode(CustomMark::KindBarcode);
    ASSERT_NE(barcode.GetBarcode(), nullptr);
    barcode.GetBarcode()->symbolWidth = 0;
    EXPECT_EQ(barcode.GetHandleMask(1, 0), 0) << "a symbol not yet measured";
    // Once measured, a barcode offers the same handles as text: resizing at the corners, rotation
    // at all eight.
    barcode.GetBarcode()->symbolWidth = 72;
    barcode.GetBarcode()->symbolHeight = 36;
    EXPECT_EQ(barcode.GetHandleMask(1, 0), 0x1FE55);
    // 72 points in millimetres.
    EXPECT_NEAR(barcode.GetBarcodeWidth(1, 0), 25.4, 1e-9);
}

TEST(CustomMarkRotationTest, TurningByDragTurnsAboutTheOppositeCorner)
{
    CustomMark rect = Selected(CustomMark::KindRectangle);
    rect.width = 20;
    rect.height = 10;
    rect.rotation = 0;
    rect.anchorH = 0;
    rect.anchorV = 0;
    rect.offsetX = 0;
    rect.offsetY = 0;
    const FRect frame(0, 0, 100, 100);
    // The drag needs this start first; for an unturned mark the result is 0.
    EXPECT_DOUBLE_EQ(rect.BeginResize(nullptr, 1, -1, false, frame, 0), 0);
    // The bottom-right rotation handle dragged a quarter: the pointer's
    // angle is -90 degrees on the sheet.
    const int handle = 16 << 9;
    // The pointer's angle and freeAngle run in opposite directions, so -pi/2 radians becomes +90
    // degrees. A drag stores a free angle even when it lands exactly on a quarter.
    rect.RotateByDrag(-3.14159265358979323846 / 2, handle, false, 0, -1, nullptr);
    EXPECT_EQ(rect.rotation, CustomMark::RotationFree);
    EXPECT_NEAR(rect.freeAngle, 90, 1e-9);
    // Turned about its top-left corner the 20 x 10 box covers 10 x 20
    // above the corner: its top edge, the anchored one, moves up by 20.
    EXPECT_NEAR(rect.offsetX, 0, 1e-9);
    EXPECT_NEAR(rect.offsetY, -20, 1e-9);
    // The offset follows the covering box, but the placed origin is the corner turned about and
    // must not move.
    const FPoint origin = rect.GetPlacedOrigin(-1, false, frame, 0, nullptr);
    EXPECT_NEAR(origin.x, 0, 1e-9);
    EXPECT_NEAR(origin.y, 0, 1e-9);
}

class StripRotationTest : public ::testing::Test
{
protected:
    StripRotationTest() : m(&document, 1, 0, nullptr) { m.sheetrect = FRect(0, 0, 500, 300); }
    // Declared before m, so the document exists when m receives its address and outlives m.
    JobDocument document;
    Montaz m;
};

TEST_F(StripRotationTest, AStripStoodUpTakesTheDistancesItShowed)
{
    CustomMark strip = Selected(CustomMark::KindStrip);
    strip.subkind = 0;
    strip.positions.SetOnSheet();
    strip.rotation = 0;
    strip.offsetX = 300;
    strip.offsetY = 12;
    strip.anchorH = 0;
    strip.anchorV = 2;
    // Standing the strip up exchanges its two distances. The stored 300 is not what a lying strip
    // shows, so offsetY takes 500 / 2 = 250, and offsetX takes the old offsetY of 12.
    strip.SetRotation(1, &m, 1, -1);
    EXPECT_EQ(strip.rotation, 1);
    EXPECT_DOUBLE_EQ(strip.offsetY, 250) << "the effective distance, half the sheet";
    EXPECT_DOUBLE_EQ(strip.offsetX, 12);
    EXPECT_EQ(strip.anchorH, 0);
    // A standing strip can be moved across the sheet but not along its own length.
    EXPECT_FALSE(strip.CanMoveY());
    EXPECT_TRUE(strip.CanMoveX());
}

TEST(CustomMarkResizeTest, ATextMarkKeepsItsProportions)
{
    CustomMark text = Selected(CustomMark::KindText);
    text.height = 14;
    text.widthLimit = 100;
    TextAttr& format = text.formats.AddNew();
    format.hasSize = true;
    format.size = 10;
    format.size2 = 10;
    text.anchorH = 0;
    text.anchorV = 0;
    text.offsetX = 10;
    text.offsetY = 10;
    // Supplies the placed rectangle directly; its 50 x 20 matches the starting size passed to
    // ResizeByDrag.
    text.positions.SetRect(-1, false, FRect(10, 10, 50, 20));
    text.BeginResize(nullptr, 1, -1, false, FRect(0, 0, 300, 300), 0);
    // Dragging the bottom-right corner 25 to the right: 75 / 50.
    text.ResizeByDrag(25, 0, 50, 20, 16, FPoint(300, 300), false, nullptr, 1, -1, false, 0);
    // One factor, 1.5, scales everything: 100 to 150, 14 to 21 and the font from 10 to 15.
    EXPECT_DOUBLE_EQ(text.widthLimit, 150);
    EXPECT_DOUBLE_EQ(text.height, 21);
    EXPECT_DOUBLE_EQ(text.formats[0].size, 15);
    // The top-left corner stays where it was.
    EXPECT_DOUBLE_EQ(text.offsetX, 10);
    EXPECT_DOUBLE_EQ(text.offsetY, 10);
}

TEST(CustomMarkResizeTest, DraggingTheLeftEdgeKeepsTheRightEdge)
{
    CustomMark rect = Selected(CustomMark::KindRectangle);
    // Without an outline no stroke allowance enters the figures, so the dragged width is also the
    // stored one.
    rect.outlineColour = Barva(ColourKindNone);
    rect.width = 40;
    rect.height = 20;
    rect.rotation = 0;
    rect.anchorH = 0;
    rect.anchorV = 0;
    rect.offsetX = 10;
    rect.offsetY = 5;
    rect.BeginResize(nullptr, 1, -1, false, FRect(0, 0, 200, 100), 0);
    // The left handle dragged 10 to the left: 50 wide, the left edge at 0.
    rect.ResizeByDrag(-10, 0, 40, 20, 128, FPoint(200, 100), false, nullptr, 1, -1, false, 0);
    // The right edge stays at 50: 10 + 40 before, 0 + 50 after.
    EXPECT_DOUBLE_EQ(rect.width, 50);
    EXPECT_DOUBLE_EQ(rect.height, 20);
    EXPECT_DOUBLE_EQ(rect.offsetX, 0);
    EXPECT_DOUBLE_EQ(rect.offsetY, 5);
}

TEST(CustomMarkResizeTest, ABoxNoWiderThanItsStrokeLeavesTheMarkAsItIs)
{
    CustomMark rect = Selected(CustomMark::KindRectangle);
    rect.outlineColour = Barva(0, 0, 0, 1);
    // Puts the stroke width in the same unit as the box sizes it is compared with.
    rect.lineUnit = rect.lengthUnit;
    rect.lineWidth = 2;
    double sx = 0;
    double sy = 0;
    rect.GetStrokeAllowance(sx, sy);
    ASSERT_GT(sx, 0);
    // Taking the stroke off a box of exactly this width leaves nothing to scale, so the drag must
    // change neither the width nor the offset.
    rect.width = sx;
    rect.height = 20;
    rect.offsetX = 7;
    rect.BeginResize(nullptr, 1, -1, false, FRect(0, 0, 200, 100), 0);
    rect.ResizeByDrag(10, 0, sx, 20, 8, FPoint(200, 100), false, nullptr, 1, -1, false, 0);
    EXPECT_DOUBLE_EQ(rect.width, sx);
    EXPECT_DOUBLE_EQ(rect.offsetX, 7);
}

} // namespace
