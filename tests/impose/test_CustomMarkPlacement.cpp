/*
 * Checks where a custom mark appears and how its place, size and rotation are worked out. The
 * first tests compare the show-on flags of a mark with a mask that describes one sheet side; the
 * next place marks in plain frames and follow anchors, offsets and turns to the resulting
 * coordinates; the last ones use a Montaz with a 300 x 200 sheet, where masks, extents and colours
 * come together. Anchors are 0 for left or top, 1 for centre and 2 for right or bottom, y grows
 * downwards, and rotation counts counter-clockwise quarters.
 */
#include "CustomMark.h"

#include "CArchy.h"
#include "CustomMarks.h"
#include "Barvy.h"
#include "JobDocumentFixture.h"
#include "Krizky.h"
#include "Montaz.h"
#include "Pozice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr uint32_t FrontSide = CustomMark::ShowFront;
constexpr uint32_t BackSide = CustomMark::ShowBack;
constexpr uint32_t EverySheet = CustomMark::ShowEverySheet;
constexpr uint32_t First = CustomMark::ShowFirstSheet;
constexpr uint32_t FirstOfGroup = CustomMark::ShowFirstOfGroup;
constexpr uint32_t Nth = CustomMark::ShowEveryNth;
constexpr uint32_t Pages = CustomMark::ShowOnPages;
// All bits of -1 are set already, so the extra bit changes nothing and the value is -1, the same
// reference the sheet cases pass.
constexpr int NoPage = -1 | (1 << 30);

// Starts from the top left anchor with no offset and no rotation, so that a test sets only the
// fields it examines. The choice between sheet and positions is left to the caller.
CustomMark Rectangle(double width, double height)
{
    CustomMark mark(CustomMark::KindRectangle);
    mark.width = width;
    mark.height = height;
    mark.rotation = 0;
    mark.anchorH = 0;
    mark.anchorV = 0;
    mark.offsetX = 0;
    mark.offsetY = 0;
    return mark;
}

// The show-on rules for one sheet side: which marks appear where, worked
// out by hand from the flags.
struct ShowCase
{
    const char* what;
    uint32_t showOn;
    int from;
    int step;
    bool variable;
    bool oneSided;
    bool onPositions;
    // What holds for the sheet side being asked about: the side itself, plus the first-sheet or
    // first-of-group bit where it applies. The every-nth rule works from the sheet number instead.
    uint32_t mask;
    int sheet;
    bool groups;
    // Counted from 0, so reference 4 is page 5.
    int pageRef;
    bool shown;
};

// The every-nth rule shows a sheet that is not below the start and whose distance from it is a
// multiple of the step: from 3 by 2, sheet 7 is 4 away and shown, sheet 4 is 1 away and not. The
// pages rule does the same with page numbers. From 0 by 1 the no-page reference would count as
// page 0 and fit, so it has to be ruled out separately.
TEST(CustomMarkShowOnTest, SheetsSidesAndPages)
{
    // In one-sided work a back mark moves to the front, but its sheet rule stays: limited to the
    // first sheet it is missing on sheet 3, unless its content varies.
    const std::vector<ShowCase> cases = {
        // Every sheet, both sides; one-sided shows the front only.
        {"7 front", 7, 1, 0, false, false, false, FrontSide, 2, false, -1, true},
        {"7 back", 7, 1, 0, false, false, false, BackSide, 2, false, -1, true},
        {"7 one-sided back", 7, 1, 0, false, true, false, BackSide, 2, false, -1, false},
        {"7 one-sided front", 7, 1, 0, false, true, false, FrontSide, 2, false, -1, true},
        {"back only one-sided moves to the front", BackSide | EverySheet, 1, 0, false, true, false, FrontSide, 1,
         false, -1, true},
        // First sheet only; varying content shows on every sheet.
        {"first sheet", FrontSide | First, 1, 0, false, false, false, FrontSide | First, 1, false, -1,
         true},
        {"first sheet, sheet 2", FrontSide | First, 1, 0, false, false, false, FrontSide, 2, false, -1,
         false},
        {"first sheet, back", FrontSide | First, 1, 0, false, false, false, BackSide | First, 1, false, -1,
         false},
        {"first sheet varying", FrontSide | First, 1, 0, true, false, false, FrontSide, 2, false, -1, true},
        {"back, first sheet, varying, one-sided", BackSide | First, 1, 0, true, true, false, FrontSide, 3,
         false, -1, true},
        {"back, first sheet, one-sided", BackSide | First, 1, 0, false, true, false, FrontSide, 3, false,
         -1, false},
        // Group rules without sheet groups count as every sheet.
        {"first of group, no groups", FrontSide | FirstOfGroup, 1, 0, false, false, false, FrontSide, 3,
         false, -1, true},
        {"first of group, groups, middle", FrontSide | FirstOfGroup, 1, 0, false, false, false, FrontSide,
         3, true, -1, false},
        {"first of group, groups, first", FrontSide | FirstOfGroup, 1, 0, false, false, false,
         FrontSide | FirstOfGroup, 3, true, -1, true},
        // Every second sheet from sheet 3.
        {"nth below first", FrontSide | Nth, 3, 2, false, false, false, FrontSide, 1, false, -1, false},
        {"nth 3", FrontSide | Nth, 3, 2, false, false, false, FrontSide, 3, false, -1, true},
        {"nth 4", FrontSide | Nth, 3, 2, false, false, false, FrontSide, 4, false, -1, false},
        {"nth 7", FrontSide | Nth, 3, 2, false, false, false, FrontSide, 7, false, -1, true},
        {"nth 5 back", FrontSide | Nth, 3, 2, false, false, false, BackSide, 5, false, -1, false},
        // Step 0 on content that does not vary: the first sheet only.
        {"nth step 0, 3", FrontSide | Nth, 3, 0, false, false, false, FrontSide, 3, false, -1, true},
        {"nth step 0, 5", FrontSide | Nth, 3, 0, false, false, false, FrontSide, 5, false, -1, false},
        // Step 0 on varying content is a step of 1.
        {"nth step 0 varying, 5", FrontSide | Nth, 3, 0, true, false, false, FrontSide, 5, false, -1, true},
        // From 0, step 2: the even sheets.
        {"nth from 0, 1", FrontSide | Nth, 0, 2, false, false, false, FrontSide, 1, false, -1, false},
        {"nth from 0, 2", FrontSide | Nth, 0, 2, false, false, false, FrontSide, 2, false, -1, true},
        {"nth from 0, 6", FrontSide | Nth, 0, 2, false, false, false, FrontSide, 6, false, -1, true},
        // Pages 1, 5, 9 ... (references from 0).
        {"pages ref 0", FrontSide | Pages, 1, 4, false, false, true, FrontSide, 1, false, 0, true},
        {"pages ref 4", FrontSide | Pages, 1, 4, false, false, true, FrontSide, 1, false, 4, true},
        {"pages ref 1", FrontSide | Pages, 1, 4, false, false, true, FrontSide, 1, false, 1, false},
        {"pages ref 3", FrontSide | Pages, 1, 4, false, false, true, FrontSide, 1, false, 3, false},
        {"pages no page", FrontSide | Pages, 1, 4, false, false, true, FrontSide, 1, false, NoPage, false},
        {"pages no page from 0", FrontSide | Pages, 0, 1, false, false, true, FrontSide, 1, false, NoPage,
         false},
        {"pages back side", FrontSide | Pages, 1, 4, false, false, true, BackSide, 1, false, 0, false},
        // A mark on the sheet with the pages rule shows on every sheet.
        {"pages on the sheet", FrontSide | Pages, 1, 4, false, false, false, FrontSide, 5, false, -1,
         true},
    };
    for (const ShowCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CustomMark mark(CustomMark::KindText);
        mark.showOn = c.showOn;
        mark.showFrom = c.from;
        mark.showStep = c.step;
        mark.hasVariables = c.variable;
        mark.oneSided = c.oneSided;
        if (c.onPositions)
            mark.positions.SetOnPositions(true);
        else
            mark.positions.SetOnSheet();
        const int position = c.onPositions ? 0 : -1;
        EXPECT_EQ(mark.IsShownOn(c.mask, position, c.sheet, c.groups, c.pageRef), c.shown);
    }
}

// GetShowOn gives the rule in force, which can differ from the one assigned: varying content turns
// first-sheet into every-sheet, because a single sheet could show only one of its values.
TEST(CustomMarkShowOnTest, EffectiveFlagsAndStep)
{
    CustomMark text(CustomMark::KindText);
    text.showOn = FrontSide | First;
    EXPECT_EQ(text.GetShowOn(), FrontSide | First);
    EXPECT_EQ(text.GetSheetStep(), 0);
    text.hasVariables = true;
    EXPECT_EQ(text.GetShowOn(), FrontSide | EverySheet);
    EXPECT_EQ(text.GetSheetStep(), 1);
    text.showStep = 3;
    // A step that is set wins over the 1 implied by varying content.
    EXPECT_EQ(text.GetSheetStep(), 3);

    CustomMark number(CustomMark::KindNumber);
    number.showOn = FrontSide | Nth;
    number.numberPerSheet = true;
    number.numberStep = 2;
    // The step between sheets is not the step between numbers: with a numberStep of 2 the number
    // still changes on each sheet, hence 1.
    EXPECT_EQ(number.GetSheetStep(), 1);
    number.numberStep = 0;
    EXPECT_EQ(number.GetSheetStep(), 0) << "a number that does not change";
}

TEST(CustomMarkShowOnTest, OnlyChosenPositionsShow)
{
    CustomMark mark(CustomMark::KindText);
    mark.showOn = 7;
    // With false no position is chosen until one is added; passing true takes them all.
    mark.positions.SetOnPositions(false);
    mark.positions.AddPosition(1);
    EXPECT_FALSE(mark.IsShownOn(FrontSide, 0, 1, false, -1));
    EXPECT_TRUE(mark.IsShownOn(FrontSide, 1, 1, false, -1));
    EXPECT_TRUE(mark.IsShownOn(FrontSide, -1, 1, false, -1)) << "the mark as a whole";
    EXPECT_FALSE(mark.IsShownOnSideAt(FrontSide, 0));
    EXPECT_TRUE(mark.IsShownOnSideAt(FrontSide, 1));
    mark.showOn = BackSide | EverySheet;
    EXPECT_FALSE(mark.IsShownOnSideAt(FrontSide, 1)) << "not on that side";
}

TEST(CustomMarkShowOnTest, ASheetShowsAPagesMarkWhenOneOfItsPagesIsCounted)
{
    // Two positions; sheet 1 holds pages 1 and 2, sheet 2 pages 3 and 4 on
    // the front and nothing on the back.
    CArchy sheets;
    sheets.ResetAll(2);
    sheets.SetSheetCount(2);
    // The last two arguments are the page number and its reference, which counts from 0 and so is
    // one less.
    sheets.SetPage(1, 0, false, 1, 0);
    sheets.SetPage(1, 1, false, 2, 1);
    sheets.SetPage(2, 0, false, 3, 2);
    sheets.SetPage(2, 1, false, 4, 3);

    CustomMark mark(CustomMark::KindText);
    mark.positions.SetOnPositions(true);
    mark.showOn = FrontSide | BackSide | Pages;
    // From 4 with step 0 counts page 4 alone, which sits on position 1 of sheet 2.
    mark.showFrom = 4;
    mark.showStep = 0;
    EXPECT_FALSE(mark.IsShownOnSheet(FrontSide, 1, false, sheets));
    EXPECT_TRUE(mark.IsShownOnSheet(FrontSide, 2, false, sheets)) << "page 4 is on sheet 2";
    EXPECT_FALSE(mark.IsShownOnSheet(BackSide, 2, false, sheets)) << "the back holds no page";

    mark.showOn = FrontSide | EverySheet;
    EXPECT_TRUE(mark.IsShownOnSheet(FrontSide, 1, false, sheets));
}

// The placed rectangle in a frame at (100, 200), 300 x 400.
TEST(CustomMarkPlacementTest, AnchorsAndOffsetsInAFrame)
{
    // Offsets count inwards from the anchored edge: at the right and bottom the result is 100 +
    // 300 - 20 - 5 = 375 and 200 + 400 - 10 - 7 = 583. At the centre they are added, as at the
    // left and top.
    const FRect frame(100, 200, 300, 400);
    struct Case
    {
        int anchorH;
        int anchorV;
        FRect expected;
    };
    // A 20 x 10 rectangle with offsets (5, 7).
    const std::vector<Case> cases = {
        {0, 0, FRect(105, 207, 20, 10)},
        {2, 2, FRect(375, 583, 20, 10)},
        // Centre: (200 + 300 - 20) / 2 + 5 and (400 + 400 - 10) / 2 + 7.
        {1, 1, FRect(245, 402, 20, 10)},
        {0, 2, FRect(105, 583, 20, 10)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.anchorH << "," << c.anchorV);
        CustomMark mark = Rectangle(20, 10);
        mark.anchorH = c.anchorH;
        mark.anchorV = c.anchorV;
        mark.offsetX = 5;
        mark.offsetY = 7;
        FRect placed;
        // Starts as true so that the check below proves the call has set it to false.
        bool absolute = true;
        mark.PlaceInFrame(placed, -1, false, frame, 0, nullptr, absolute);
        EXPECT_FALSE(absolute);
        EXPECT_DOUBLE_EQ(placed.x, c.expected.x);
        EXPECT_DOUBLE_EQ(placed.y, c.expected.y);
        EXPECT_DOUBLE_EQ(placed.width, c.expected.width);
        EXPECT_DOUBLE_EQ(placed.height, c.expected.height);
    }
}

// GetPlacedOrigin returns the corner about which the mark is turned, not the top left of the area
// it covers; GetRotatedBounds goes the other way, from corner to area.
TEST(CustomMarkPlacementTest, AQuarterTurnedMarkKeepsItsCornerAtTheAnchor)
{
    // Turned a quarter counter-clockwise about its top-left corner, a
    // 20 x 10 rectangle covers 10 x 20 upwards from that corner; anchored
    // top-left at (105, 207) the corner must lie 20 lower, at (105, 227).
    CustomMark mark = Rectangle(20, 10);
    mark.rotation = 1;
    mark.offsetX = 5;
    mark.offsetY = 7;
    const FPoint origin = mark.GetPlacedOrigin(-1, false, FRect(100, 200, 300, 400), 0, nullptr);
    EXPECT_NEAR(origin.x, 105, 1e-9);
    EXPECT_NEAR(origin.y, 227, 1e-9);
    EXPECT_DOUBLE_EQ(mark.GetRotationAngle(0, 0, false), 90);
    // Feeding the corner back must give the anchored box again, with its top at 227 - 20 = 207, or
    // the two methods would disagree about where the mark lies.
    const FRect bounds = mark.GetRotatedBounds(FRect(origin.x, origin.y, 20, 10), 0, false, false,
                                               0, false);
    EXPECT_NEAR(bounds.x, 105, 1e-9);
    EXPECT_NEAR(bounds.y, 207, 1e-9);
    EXPECT_NEAR(bounds.width, 10, 1e-9);
    EXPECT_NEAR(bounds.height, 20, 1e-9);

    // Three quarters (a quarter clockwise): the box reaches 10 to the left
    // of the corner and 20 down, so the corner lies at the box's top right.
    CustomMark pdf(CustomMark::KindPdf);
    pdf.width = 20;
    pdf.height = 10;
    pdf.rotation = 3;
    pdf.anchorH = 0;
    pdf.anchorV = 0;
    pdf.offsetX = 5;
    pdf.offsetY = 7;
    // The turned box is 10 wide, so its top right corner is at 105 + 10 = 115.
    const FPoint turned = pdf.GetPlacedOrigin(-1, false, FRect(100, 200, 300, 400), 0, nullptr);
    EXPECT_NEAR(turned.x, 115, 1e-9);
    EXPECT_NEAR(turned.y, 207, 1e-9);
}

TEST(CustomMarkPlacementTest, SizesInAFrame)
{
    const FRect position(0, 0, 80, 120);
    CustomMark rect = Rectangle(20, 10);
    rect.sizedToFrame = true;
    EXPECT_DOUBLE_EQ(rect.GetWidthInFrame(0, false, position), 80);
    EXPECT_DOUBLE_EQ(rect.GetHeightInFrame(0, false, position), 120);
    EXPECT_TRUE(rect.HasNoOwnSize(0, false));

    CustomMark line(CustomMark::KindLine);
    line.subkind = 0;
    line.sizedToFrame = true;
    // In a line sized to the frame the width is a correction to the frame's length: -10 gives 80 -
    // 10 = 70 across and, for subkind 1, 120 - 10 = 110 down.
    line.width = -10;
    EXPECT_DOUBLE_EQ(line.GetWidthInFrame(0, false, position), 70);
    EXPECT_DOUBLE_EQ(line.GetHeightInFrame(0, false, position), 0);
    line.subkind = 1;
    EXPECT_DOUBLE_EQ(line.GetWidthInFrame(0, false, position), 0);
    EXPECT_DOUBLE_EQ(line.GetHeightInFrame(0, false, position), 110);

    // A free line's width is its length; a vertical one stands on 0 width.
    line.sizedToFrame = false;
    line.width = 30;
    EXPECT_DOUBLE_EQ(line.GetWidth(0, false), 0);
    EXPECT_DOUBLE_EQ(line.GetHeight(0, false), 30);
    line.subkind = 0;
    EXPECT_DOUBLE_EQ(line.GetWidth(0, false), 30);
    EXPECT_DOUBLE_EQ(line.GetHeight(0, false), 0);
    // The nominal height of a horizontal line is its stroke: 0.2 pt.
    line.lineWidth = 0.2;
    // One point is 25.4 / 72 mm, so the expected height is about 0.07 mm.
    line.lineUnit = 5;
    EXPECT_NEAR(line.GetNominalHeight(false), 0.2 * 0.3527777777777778, 1e-12);

    // Below 0.1 mm a strip takes 0.1 mm (0.01 cm).
    CustomMark strip(CustomMark::KindStrip);
    strip.subkind = 0;
    strip.width = 0.001;
    strip.lengthUnit = 2;
    // The 0.001 cm set above is 0.01 mm, a tenth of the limit; the result comes back in the mark's
    // own unit, centimetres.
    EXPECT_DOUBLE_EQ(strip.GetWidth(-1, false), 0.01);
}

// The box of an ellipse is built around its turned centre, not from turned corners. At 90 degrees
// the axes change places, 40 x 20 becoming 20 x 40, so from the centre (10, -20) the box reaches
// 10 to each side and 20 up and down.
TEST(CustomMarkPlacementTest, AFreeEllipseIsBoundedByItsTurnedAxes)
{
    CustomMark ellipse(CustomMark::KindEllipse);
    ellipse.width = 40;
    ellipse.height = 20;
    ellipse.rotation = CustomMark::RotationFree;
    ellipse.freeAngle = 90;
    const FRect bounds = ellipse.GetBoundingRect(FRect(0, 0, 40, 20), -1, 90, false, false, 0, false);
    EXPECT_NEAR(bounds.width, 20, 1e-9);
    EXPECT_NEAR(bounds.height, 40, 1e-9);
    // Centred on the turned centre: (0, 0) + (20, 10) turned by 90 = (10, -20).
    EXPECT_NEAR(bounds.x, 0, 1e-9);
    EXPECT_NEAR(bounds.y, -40, 1e-9);

    // Anchored top-left at (0, 0) in a frame, the 20 x 40 box starts there
    // and the ellipse's centre is the box's centre (10, 20).
    ellipse.anchorH = 0;
    ellipse.anchorV = 0;
    const FPoint origin = ellipse.GetPlacedOrigin(-1, false, FRect(0, 0, 100, 100), 0, nullptr);
    // origin + (20, 10) turned = (origin.x + 10, origin.y - 20) = (10, 20).
    EXPECT_NEAR(origin.x, 0, 1e-9);
    EXPECT_NEAR(origin.y, 40, 1e-9);
}

TEST(CustomMarkPlacementTest, AnchorsTurnWithThePage)
{
    CustomMark mark = Rectangle(20, 10);
    mark.anchorH = 0;
    mark.anchorV = 0;
    mark.positions.SetOnPositions(true);
    EXPECT_EQ(mark.GetEffectiveAnchorH(1), 0) << "does not turn with its page";
    mark.rotateFlags = CustomMark::RotateRight;
    // Turning needs both a rotate flag and a mark on positions; the last check below puts the mark
    // on the sheet and the anchor stays as set.
    ASSERT_TRUE(mark.RotatesWithPage());
    // Top (0) becomes right (2) a quarter on; left becomes top.
    EXPECT_EQ(mark.GetEffectiveAnchorH(1), 2);
    EXPECT_EQ(mark.GetEffectiveAnchorV(1), 0);
    mark.anchorH = 2;
    mark.anchorV = 1;
    // For two quarters each anchor is mirrored in its own direction: 2 becomes 0 and the centre 1
    // stays. For three, the horizontal anchor takes over the vertical 1, and the vertical one
    // becomes 2 - 2 = 0.
    EXPECT_EQ(mark.GetEffectiveAnchorH(2), 0);
    EXPECT_EQ(mark.GetEffectiveAnchorV(2), 1);
    EXPECT_EQ(mark.GetEffectiveAnchorH(3), 1);
    EXPECT_EQ(mark.GetEffectiveAnchorV(3), 0);
    // Mirrored booklet pages exchange near and far across the page.
    EXPECT_EQ(mark.GetBookletAnchorH(2, true), 2);
    // The exchange comes after the turn: three quarters give 0 as above, and 2 - 0 = 2.
    EXPECT_EQ(mark.GetBookletAnchorV(3, true), 2);
    // On the sheet the flags do not turn anything.
    mark.positions.SetOnSheet();
    EXPECT_EQ(mark.GetEffectiveAnchorH(1), 2);
}

// Mirroring reverses the sense of a rotation. For a mark that does not turn with its page, an odd
// second argument then adds half a turn: a step of 1 becomes -1, which is 3, when the argument is
// 0, and -1 + 2 = 1 when it is 1.
TEST(CustomMarkPlacementTest, RotationStepsAndAngles)
{
    CustomMark mark = Rectangle(20, 10);
    mark.rotation = 1;
    EXPECT_EQ(mark.GetRotationStep(0, 0, false), 1);
    // Mirrored at an even position turn: the parity differs, half a turn.
    EXPECT_EQ(mark.GetRotationStep(0, 0, true), 3);
    EXPECT_EQ(mark.GetRotationStep(0, 1, true), 1);
    mark.sizedToFrame = true;
    EXPECT_EQ(mark.GetRotationStep(0, 0, false), 0) << "sized rectangles stand upright";

    CustomMark text(CustomMark::KindText);
    text.positions.SetOnPositions(true);
    text.rotateFlags = CustomMark::RotateLeft;
    text.rotation = 0;
    // RotateLeft takes a quarter off for a turn of 1: 0 - 1 is -1, which wraps to 3.
    EXPECT_EQ(text.GetRotationStep(1, 1, false), 3);
    text.rotation = 1;
    EXPECT_EQ(text.GetRotationStep(0, 0, true), 3) << "turning marks exchange 1 and 3";

    text.rotation = CustomMark::RotationFree;
    text.freeAngle = 30;
    EXPECT_DOUBLE_EQ(text.GetRotationAngle(0, 0, false), 30);
    // The same quarter in degrees: 30 - 90 = -60. Mirrored, the 30 changes sign first, so the next
    // line expects -30 - 90 = -120. The angles are not brought into the range 0 to 360.
    EXPECT_DOUBLE_EQ(text.GetRotationAngle(1, 1, false), -60);
    EXPECT_DOUBLE_EQ(text.GetRotationAngle(1, 1, true), -120);
    text.rotateFlags = 0;
    // Without the flag the mirrored mark follows the rule for steps: -30 + 180 = 150 with an odd
    // second argument, and plain -30 with an even one.
    EXPECT_DOUBLE_EQ(text.GetRotationAngle(1, 1, true), 150);
    EXPECT_DOUBLE_EQ(text.GetRotationAngle(1, 2, true), -30);

    CustomMark strip(CustomMark::KindStrip);
    strip.rotation = 1;
    EXPECT_DOUBLE_EQ(strip.GetRotationAngle(0, 0, false), 0) << "drawn strips lie as drawn";
}

// A free angle within about a hundredth of a degree of a quarter turn counts as that quarter:
// 180.009 gives 2. Negative quarters wrap, so -90 gives 3 just as 270 does. Just under a full turn
// is different: 359.995 stays free, although -0.005 snaps to 0.
TEST(CustomMarkPlacementTest, SnappedStepsOfFreeAngles)
{
    struct Case
    {
        double angle;
        int step;
    };
    const std::vector<Case> cases = {
        {-0.005, 0}, {359.995, CustomMark::RotationFree}, {90.004, 1}, {-90, 3},
        {180.009, 2}, {270, 3},     {45, CustomMark::RotationFree},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        CustomMark mark(CustomMark::KindText);
        mark.rotation = CustomMark::RotationFree;
        mark.freeAngle = c.angle;
        EXPECT_EQ(mark.GetSnappedRotationStep(0, 0, false), c.step);
    }
}

// Gives the tests a Montaz on a fresh JobDocument with a sheet of 300 x 200, the size from which
// the strip limits are derived.
class CustomMarkImpositionTest : public ::testing::Test
{
protected:
    CustomMarkImpositionTest() : m(&document, 1, 0, nullptr)
    {
        m.sheetrect = FRect(0, 0, 300, 200);
    }
    // Must stay ahead of m, whose constructor receives its address; members are built in the order
    // they are declared.
    JobDocument document;
    Montaz m;
};

// The limit works in one direction, chosen by the rotation: at 0 the x offset of 200 is cut to 300
// / 2 = 150, at 1 the y offset of 300 is cut to 200 / 2 = 100, and the other offset passes
// unchanged.
TEST_F(CustomMarkImpositionTest, AStripStopsHalfWayAcrossTheSheet)
{
    CustomMark strip(CustomMark::KindStrip);
    strip.subkind = 0;
    strip.positions.SetOnSheet();
    strip.rotation = 0;
    strip.offsetX = 200;
    strip.offsetY = 30;
    EXPECT_DOUBLE_EQ(strip.GetOffsetX(&m), 150);
    EXPECT_DOUBLE_EQ(strip.GetOffsetY(&m), 30);
    strip.rotation = 1;
    strip.offsetY = 300;
    EXPECT_DOUBLE_EQ(strip.GetOffsetX(&m), 200);
    EXPECT_DOUBLE_EQ(strip.GetOffsetY(&m), 100);
    strip.subkind = 2;
    EXPECT_DOUBLE_EQ(strip.GetOffsetY(&m), 300) << "a PDF strip is placed like a page";
}

// The mask joins the side with what is true of the sheet. A sheet number that reaches or passes
// the count carries the last-sheet bit, so a count of 1 makes sheet 1 both first and last, and
// with a count of 0 sheets 1 and 2 both have it.
TEST_F(CustomMarkImpositionTest, SheetMasksOfTheSides)
{
    m.sheets.ResetAll(1);
    m.sheets.SetSheetCount(3);
    // The stored flag reaches the mask only while groupssheet is on: sheet 2 shows it in the last
    // case but not in the second.
    m.sheets.GetSheet(2)->flags = static_cast<int32_t>(FirstOfGroup);
    struct Case
    {
        int count;
        bool groups;
        int sheet;
        bool back;
        uint32_t mask;
    };
    const std::vector<Case> cases = {
        {3, false, 1, false, FrontSide | First},
        {3, false, 2, false, FrontSide},
        {3, false, 3, true, BackSide | CustomMark::ShowLastSheet},
        {1, false, 1, false, FrontSide | First | CustomMark::ShowLastSheet},
        {0, false, 1, true, BackSide | First | CustomMark::ShowLastSheet},
        {0, false, 2, false, FrontSide | CustomMark::ShowLastSheet},
        {3, true, 2, false, FrontSide | FirstOfGroup},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " sheets, sheet " << c.sheet);
        m.sheetcount = c.count;
        m.groupssheet = c.groups;
        EXPECT_EQ(m.GetCustomMarkSheetMask(c.sheet, c.back), c.mask);
    }
}

// The extent joins the marks of both positions with the origin: the second mark ends at 116 + 4 =
// 120 across, and both end at 56 + 4 = 60 down.
TEST_F(CustomMarkImpositionTest, PlacingASheetGrowsTheExtentOverEveryPosition)
{
    m.positions.Clear();
    m.positions.Add(Pozice(), 2);
    m.positions[0].posleft = 10;
    m.positions[0].postop = 10;
    m.positions[0].poswidth = 50;
    m.positions[0].posheight = 50;
    m.positions[1] = m.positions[0];
    m.positions[1].posleft = 70;
    m.onesided = true;
    m.sheetcount = 1;
    m.GetKrizky().GetCustomMarks().AddLoadedMark([] {
        CustomMark mark = Rectangle(4, 4);
        mark.positions.SetOnPositions(true);
        mark.anchorH = 2;
        mark.anchorV = 2;
        return mark;
    }());
    // The extent read below comes from this placing, so the call has to come first.
    m.PlaceCustomMarks(1);
    // The bottom-right corners of the two positions: (56, 56) and (116, 56)
    // for the 4 x 4 marks; the extent starts at the origin.
    const FRect extent = m.GetKrizky().GetCustomMarks().GetExtent();
    EXPECT_DOUBLE_EQ(extent.x, 0);
    EXPECT_DOUBLE_EQ(extent.y, 0);
    EXPECT_DOUBLE_EQ(extent.width, 120);
    EXPECT_DOUBLE_EQ(extent.height, 60);
    EXPECT_DOUBLE_EQ(m.GetKrizky().GetCustomMarksExtent().width, 0) << "custom marks are off";
    // Both switches are set before the extent is asked for again; the placed marks are kept, so
    // 120 appears without another placing.
    m.GetKrizky().markson = true;
    m.GetKrizky().custmarkson = true;
    EXPECT_DOUBLE_EQ(m.GetKrizky().GetCustomMarksExtent().width, 120);
}

// From 2 by 2 the mark shows on sheets 2 and 4, and its fill colour must be collected for those
// alone, or a sheet would list a colour it does not use.
TEST_F(CustomMarkImpositionTest, TheColoursOfASheetFollowTheShowOnRules)
{
    m.sheetcount = 4;
    Krizky& marks = m.GetKrizky();
    marks.markson = true;
    marks.custmarkson = true;
    CustomMark mark = Rectangle(5, 5);
    mark.showOn = FrontSide | Nth;
    mark.showFrom = 2;
    mark.showStep = 2;
    mark.fillColour = Barva(wxS("Gold"), 0, 0.2, 1, 0, 1.0);
    marks.GetCustomMarks().AddLoadedMark(mark);
    for (int sheet = 1; sheet <= 4; ++sheet)
    {
        SCOPED_TRACE(sheet);
        // A new collection per sheet, since the gold found on sheet 2 would otherwise still be
        // there on sheet 3.
        Barvy colours;
        marks.CollectSheetColours(colours, static_cast<int>(m.GetCustomMarkSheetMask(sheet, false)),
                                  sheet, false, false, &m, false);
        EXPECT_EQ(colours.FindByName(wxS("Gold")) >= 0, sheet % 2 == 0);
    }
}

} // namespace
