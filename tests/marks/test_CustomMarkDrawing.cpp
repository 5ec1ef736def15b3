/*
 * Checks where custom marks are placed, how they look on a canvas and which commands they send to
 * the output. A mark passes through Krizky::DrawCustomMarks, which stores its rectangle in the
 * mark and then either paints it or queues commands. The fixture's Output() takes the queued way
 * and reads the commands back from a recording sink; Paint() takes the canvas way, and the tests
 * look at pixels. Commands must be read before the sink is cleared, since they belong to its
 * entries. Some tests call the geometry functions directly.
 */
#include "Krizky.h"
#include "RunCommand.h"

#include "../core/DrawTestSupport.h"
#include "BarcodeCommand.h"
#include "CustomMark.h"
#include "CustomMarkPdf.h"
#include "CustomMarkRects.h"
#include "CustomMarkText.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "MarkCommands.h"
#include "Montaz.h"
#include "MontazView.h"
#include "RecordingCommandSink.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <wx/ffile.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>

// Custom marks of a sheet side on a sheet of 300 x 200 mm with two
// positions of 100 x 50 mm at (20, 30) and (150, 30). Lengths are
// millimetres, line widths points; every expected value is worked out
// from the frames and offsets by hand.
namespace
{

const ::testing::Environment* const CustomMarkDrawingEnvironment =
    ::testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);

// The four leading numbers are cyan, magenta, yellow and black, so this is full black ink alone.
Barva Black()
{
    return Barva(0.0, 0.0, 0.0, 1.0);
}

// Sets up one sheet and the queue that records the commands. Output() and Paint() differ in two
// arguments: the view, which only Paint() passes, and the output switch, which only Output() sets.
class CustomMarkDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        montaz = std::make_unique<Montaz>(&document, 1, 0, nullptr);
        Montaz& m = *montaz;
        // Whatever positions a new Montaz holds are removed, so that indexes 0 and 1 are the two
        // added here.
        m.positions.Clear();
        AddPosition(FRect(20, 30, 100, 50));
        AddPosition(FRect(150, 30, 100, 50));
        m.sheetrect = FRect(0, 0, 300, 200);
        m.sheets.SetSheetCount(1);
        // Both switches must be on; with either one off nothing is drawn or sent.
        Marks().markson = true;
        Marks().custmarkson = true;
    }

    // Sets the four rectangle fields of a position and leaves its turns at their defaults; tests
    // that need a turn set it afterwards.
    void AddPosition(const FRect& rect)
    {
        Pozice p;
        p.posleft = rect.x;
        p.postop = rect.y;
        p.poswidth = rect.width;
        p.posheight = rect.height;
        montaz->positions.Add(p);
    }

    Krizky& Marks() { return montaz->GetKrizky(); }

    // A mark anchored at the near edges of its frame by the offsets.
    CustomMark& Add(int kind, double offsetX, double offsetY, bool onSheet = true)
    {
        CustomMark mark(kind, UnitMillimetre, UnitPoint);
        mark.anchorH = CustomMark::AnchorNear;
        mark.anchorV = CustomMark::AnchorNear;
        mark.offsetX = offsetX;
        mark.offsetY = offsetY;
        // Black fill and no outline by default, so that a rectangle sends one filled shape and no
        // stroke widens its bounds.
        mark.fillColour = Black();
        mark.outlineColour = Barva(ColourKindNone);
        if (onSheet)
            mark.positions.SetOnSheet();
        else
            mark.positions.SetOnPositions(true);
        // The reference is to the mark in the list and not to the local one. It holds until the
        // next Add, because a growing list moves its marks, so tests finish with one mark before
        // adding another.
        CustomMark& added = Marks().GetCustomMarks().AddMark(mark);
        // Written straight into the mark, so the list's summary of the selection has to be
        // recomputed afterwards. An unselected mark leaves no selection frame.
        added.selected = false;
        Marks().GetCustomMarks().UpdateSelectionSummary();
        return added;
    }

    // The small bitmap just provides a device context, for instance for measuring text; its pixels
    // are not looked at. With all set to false, background chooses the one layer that is sent.
    void Output(bool back, bool background = false, bool all = true)
    {
        wxBitmap bitmap(4, 4);
        wxMemoryDC dc(bitmap);
        Marks().DrawCustomMarks(InteractiveRequestor, &dc, nullptr, 1, back, false, 300.0, true,
                                true, 1, montaz.get(), background, nullptr, all);
    }

    // Draws for the screen: a view is given, output is off and marks of both layers are drawn.
    void Paint(drawtest::Canvas& canvas, const MontazView& view, bool back = false)
    {
        Marks().DrawCustomMarks(InteractiveRequestor, &canvas.dc(), &view, 1, back, false, 300.0,
                                true, false, 1, montaz.get(), false, nullptr, true);
    }

    // Filters the recorded commands in the order they were sent; a negative shape takes any. The
    // pointers lead into the sink's entries, so they must not be used after the entries are
    // cleared.
    std::vector<const CommandData*> Commands(int code, int shape = -1)
    {
        std::vector<const CommandData*> out;
        for (const auto& e : sink.Entries())
            if (e.code == code && (shape < 0 || e.record->kind == shape))
                out.push_back(e.record.get());
        return out;
    }

    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
    std::unique_ptr<Montaz> montaz;
    RecordingCommandSink sink;
    // Declared after the sink it refers to, so it is destroyed first and the commands never go to
    // a sink that is gone.
    ScopedCommandQueue queue{&sink};
};

// A quarter turn plus the half turn of the back gives 1 + 2 = 3. Index -1, used for the sheet, and
// index 2, past the two positions, give 0.
TEST_F(CustomMarkDrawingTest, PositionRotationCountsTheBackHalfTurn)
{
    Pozice& p = montaz->GetPosition(1);
    p.posrotation = 1;
    p.posrotback180 = true;
    EXPECT_EQ(montaz->GetPositionRotation(1, false), 1);
    EXPECT_EQ(montaz->GetPositionRotation(1, true), 3);
    EXPECT_EQ(montaz->GetPositionRotation(-1, false), 0);
    EXPECT_EQ(montaz->GetPositionRotation(2, true), 0);
}

// A line sized to its frame takes the frame's width and adds its own length: 100 + 4 = 104. With
// offsets of 0 it starts at the corner of position 0, at (20, 30).
TEST_F(CustomMarkDrawingTest, SheetSizedLineOnAPositionGrowsByItsLength)
{
    CustomMark& line = Add(CustomMark::KindLine, 0, 0, false);
    line.subkind = CustomMark::SubkindHorizontal;
    line.sizedToFrame = true;
    line.width = 4.0;
    line.selectedAt = 0;
    line.selectedBack = false;
    // Sheets count from 1, so 0 is no valid sheet; the function is expected to correct it.
    montaz->currentsheet = 0;
    FRect rect;
    GetMarkRectForCurrentSheet(rect, &line, *montaz, 0);
    EXPECT_DOUBLE_EQ(rect.width, 104.0);
    EXPECT_DOUBLE_EQ(rect.height, 0.0);
    EXPECT_DOUBLE_EQ(rect.x, 20.0);
    EXPECT_DOUBLE_EQ(rect.y, 30.0);
    // The current sheet was brought to the first.
    EXPECT_EQ(montaz->currentsheet, 1);
}

// Moves the frame without changing its size. Near edges add the offsets: 10 + 5 = 15 and 20 + 7 =
// 27. Far edges subtract them: 10 - 5 = 5 and 20 - 7 = 13.
TEST_F(CustomMarkDrawingTest, OutputAnchorShiftsTheFrameByTheOffsetsTowardsTheAnchor)
{
    CustomMark& text = Add(CustomMark::KindText, 5, 7);
    const FRect frame(10, 20, 100, 50);
    struct Case
    {
        int anchorH;
        int anchorV;
        int inheritedTurn;
        FRect expected;
    };
    const Case cases[] = {
        {CustomMark::AnchorNear, CustomMark::AnchorNear, 0, FRect(15, 27, 100, 50)},
        {CustomMark::AnchorFar, CustomMark::AnchorFar, 0, FRect(5, 13, 100, 50)},
        // Centred: right and down by the offsets; a quarter turn swaps
        // them and the centred column moves left.
        {CustomMark::AnchorCentre, CustomMark::AnchorCentre, 0, FRect(15, 27, 100, 50)},
        {CustomMark::AnchorCentre, CustomMark::AnchorCentre, 1, FRect(3, 25, 100, 50)},
        {CustomMark::AnchorCentre, CustomMark::AnchorCentre, 2, FRect(5, 13, 100, 50)},
    };
    for (const Case& c : cases)
    {
        // One mark serves all the cases, so both anchors are set again in each round.
        text.anchorH = c.anchorH;
        text.anchorV = c.anchorV;
        const FRect r = GetMarkOutputAnchor(frame, text, 1, *montaz, c.inheritedTurn, 0, false);
        EXPECT_DOUBLE_EQ(r.x, c.expected.x) << c.anchorH << c.inheritedTurn;
        EXPECT_DOUBLE_EQ(r.y, c.expected.y) << c.anchorV << c.inheritedTurn;
        EXPECT_DOUBLE_EQ(r.width, 100.0);
    }
}

// The margin is added after the turn, on both sides: with 2 the left edge goes from 10 to 8 and
// the width from 15 to 15 + 2 x 2 = 19.
TEST_F(CustomMarkDrawingTest, MarginGrowsTheTurnedBoundsOnEverySide)
{
    CustomMark& rect = Add(CustomMark::KindRectangle, 0, 0);
    rect.rotation = 1;
    FRect out;
    // A quarter turn about the top-left corner: 30 x 15 becomes 15 x 30
    // above the corner.
    GetMarkRectWithMargin(out, rect, FRect(10, 50, 30, 15), 0.0, 0, false, 0, false);
    EXPECT_NEAR(out.x, 10.0, 1e-9);
    EXPECT_NEAR(out.y, 20.0, 1e-9);
    EXPECT_NEAR(out.width, 15.0, 1e-9);
    EXPECT_NEAR(out.height, 30.0, 1e-9);
    GetMarkRectWithMargin(out, rect, FRect(10, 50, 30, 15), 2.0, 0, false, 0, false);
    EXPECT_NEAR(out.x, 8.0, 1e-9);
    EXPECT_NEAR(out.width, 19.0, 1e-9);
}

// Each of the two switches is turned off in turn, and one is enough to stop everything.
TEST_F(CustomMarkDrawingTest, NothingIsDrawnOrStoredWhileTheMarksAreOff)
{
    CustomMark& rect = Add(CustomMark::KindRectangle, 10, 20);
    rect.width = 30;
    rect.height = 15;
    Marks().custmarkson = false;
    Output(false);
    EXPECT_EQ(sink.Count(), 0u);
    // A width of 0 shows that the mark was not even placed, so a rectangle is not stored while the
    // marks are off.
    EXPECT_DOUBLE_EQ(rect.positions.GetRect(-1, false).width, 0.0);
    Marks().custmarkson = true;
    Marks().markson = false;
    Output(false);
    EXPECT_EQ(sink.Count(), 0u);
}

// Front and back of the same mark. The front goes out at its offsets; for the back the mark's
// corner is mirrored and the command is flagged.
TEST_F(CustomMarkDrawingTest, RectangleIsQueuedAtItsAnchorAndMirroredOnTheBack)
{
    CustomMark& rect = Add(CustomMark::KindRectangle, 10, 20);
    rect.width = 30;
    rect.height = 15;
    Output(false);
    auto shapes = Commands(CmdDrawMark, MarkShapeRectFilled);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_DOUBLE_EQ(shapes[0]->point.x, 10.0);
    EXPECT_DOUBLE_EQ(shapes[0]->point.y, 20.0);
    EXPECT_DOUBLE_EQ(shapes[0]->values[0], 30.0);
    EXPECT_DOUBLE_EQ(shapes[0]->values[1], 15.0);
    // The rectangle was stored for the sheet's front.
    const FRect stored = rect.positions.GetRect(-1, false);
    EXPECT_DOUBLE_EQ(stored.x, 10.0);
    EXPECT_DOUBLE_EQ(stored.width, 30.0);

    // Without this the front's command would be counted again. The pointers in shapes are void
    // from here until they are assigned anew.
    sink.Entries().clear();
    Output(true);
    shapes = Commands(CmdDrawMark, MarkShapeRectFilled);
    ASSERT_EQ(shapes.size(), 1u);
    // Mirrored across the sheet width of 300.
    EXPECT_DOUBLE_EQ(shapes[0]->point.x, 290.0);
    // byteA tells the receiver that the point is already on the back; the mirrored x is 300 - 10 =
    // 290.
    EXPECT_EQ(shapes[0]->byteA, 1);
}

// Two reasons to leave a mark out: it does not print, or it belongs to the layer that is not being
// sent. The first pass meets one of each and sends nothing.
TEST_F(CustomMarkDrawingTest, OutputSkipsNonPrintableMarksAndTheOtherLayer)
{
    CustomMark& hidden = Add(CustomMark::KindRectangle, 10, 20);
    // Set before the next Add, after which this reference may no longer point to the mark.
    hidden.outputFlags = CustomMark::OutputNonPrintable;
    CustomMark& background = Add(CustomMark::KindRectangle, 50, 20);
    background.onBackground = true;
    Output(false, false, false);
    EXPECT_EQ(sink.Count(), 0u);
    // Now the background layer is sent: its mark at 50 comes out, and the non-printable one still
    // does not.
    Output(false, true, false);
    auto shapes = Commands(CmdDrawMark, MarkShapeRectFilled);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_DOUBLE_EQ(shapes[0]->point.x, 50.0);
}

// The offsets count from each position's own corner: 20 + 5 = 25 and 150 + 5 = 155 across, 30 + 6
// = 36 down. The commands come in the order of the positions.
TEST_F(CustomMarkDrawingTest, PositionMarksAreDrawnAtEveryPosition)
{
    CustomMark& rect = Add(CustomMark::KindRectangle, 5, 6, false);
    rect.width = 10;
    rect.height = 10;
    Output(false);
    auto shapes = Commands(CmdDrawMark, MarkShapeRectFilled);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_DOUBLE_EQ(shapes[0]->point.x, 25.0);
    EXPECT_DOUBLE_EQ(shapes[1]->point.x, 155.0);
    EXPECT_DOUBLE_EQ(shapes[1]->point.y, 36.0);
}

// A text goes out as its string, its size and the moved frame, and is not reduced to a measured
// box. The size stays in points while the rectangle is in millimetres.
TEST_F(CustomMarkDrawingTest, TextMarkIsSentWithItsOutputAnchorAndSize)
{
    CustomMark& text = Add(CustomMark::KindText, 12, 8);
    text.text = wxS("ABC");
    text.height = 14.0;
    text.SetFontName(wxS("DejaVu Sans"));
    Output(false);
    auto shapes = Commands(CmdDrawMark, MarkShapeText);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->path, wxS("ABC"));
    EXPECT_DOUBLE_EQ(shapes[0]->values[0], 14.0);
    // The sheet frame moved right and down by the offsets.
    EXPECT_DOUBLE_EQ(shapes[0]->rect2.x, 12.0);
    EXPECT_DOUBLE_EQ(shapes[0]->rect2.y, 8.0);
    EXPECT_DOUBLE_EQ(shapes[0]->rect2.width, 300.0);
    // The anchor cell: 1 is the near column in the top row.
    EXPECT_EQ(shapes[0]->intB, 1);
    // Measured too: the placed rectangle is about three letters of 14 pt
    // (4.9 mm high with its line) and stands at the anchor.
    const FRect stored = text.positions.GetRect(-1, false);
    EXPECT_DOUBLE_EQ(stored.x, 12.0);
    EXPECT_DOUBLE_EQ(stored.y, 8.0);
    EXPECT_GT(stored.width, 5.0);
    EXPECT_LT(stored.width, 20.0);
    EXPECT_GT(stored.height, 4.0);
    EXPECT_LT(stored.height, 8.0);
}

// The lines of a text align to the column of its anchor, as on the canvas:
// the near edge left, the centre centred, the far edge right.
TEST_F(CustomMarkDrawingTest, TextLinesAlignToTheColumnOfTheAnchor)
{
    const struct
    {
        int anchor;
        int32_t lineAlignment;
    } cases[] = {{CustomMark::AnchorNear, 0}, {CustomMark::AnchorCentre, 1}, {CustomMark::AnchorFar, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.anchor);
        sink.Entries().clear();
        // The list is emptied in each round, so that one text command is sent and the marks do not
        // add up.
        Marks().GetCustomMarks().Clear();
        CustomMark& text = Add(CustomMark::KindText, 12, 8);
        text.anchorH = c.anchor;
        text.text = wxS("Long first line\nshort");
        text.height = 14.0;
        text.SetFontName(wxS("DejaVu Sans"));
        Output(false);
        auto shapes = Commands(CmdDrawMark, MarkShapeText);
        ASSERT_EQ(shapes.size(), 1u);
        // The anchors have the values 0, 1 and 2, so the top row of cells is numbered 1, 2 and 3.
        EXPECT_EQ(shapes[0]->intB, 1 + c.anchor) << "the anchor cell, top row";
        EXPECT_EQ(shapes[0]->intC, c.lineAlignment);
    }
}

// An empty string must not reach the output as a text command of no content.
TEST_F(CustomMarkDrawingTest, EmptyTextSendsNothing)
{
    CustomMark& text = Add(CustomMark::KindText, 12, 8);
    text.text = wxString();
    Output(false);
    EXPECT_TRUE(Commands(CmdDrawMark, MarkShapeText).empty());
}

// The number is looked up by sheet, placement and side, so the two sides can carry different ones.
TEST_F(CustomMarkDrawingTest, NumberMarkSendsItsNumberOnBothSides)
{
    CustomMark& number = Add(CustomMark::KindNumber, 3, 4);
    number.height = 10.0;
    number.SetFontName(wxS("DejaVu Sans"));
    // The arguments after the number are sheet 1, placement -1 for the sheet itself, and the side.
    number.recordTable.SetValue(42, 1, -1, false);
    number.recordTable.SetValue(43, 1, -1, true);
    Output(false);
    Output(true);
    auto shapes = Commands(CmdDrawMark, MarkShapeText);
    ASSERT_EQ(shapes.size(), 2u);
    // Looks for the digits within the text, so the check does not depend on what else the number's
    // format adds.
    EXPECT_TRUE(shapes[0]->path.Contains(wxS("42"))) << shapes[0]->path;
    EXPECT_TRUE(shapes[1]->path.Contains(wxS("43"))) << shapes[1]->path;
    EXPECT_DOUBLE_EQ(shapes[0]->rect2.x, 3.0);
    // On the back the anchor rectangle mirrors: 300 - (3 + 300).
    EXPECT_DOUBLE_EQ(shapes[1]->rect2.x, -3.0);
}

// A side mark is one command that names its subkind and carries its box in rect2; the outline
// itself is not sent.
TEST_F(CustomMarkDrawingTest, SideMarkIsQueuedOnceWithItsRectangle)
{
    CustomMark& side = Add(CustomMark::KindSide, 40, 0);
    side.subkind = CustomMark::SubkindShortOutline;
    side.width = 4.0;
    side.height = 20.0;
    Output(false);
    ASSERT_EQ(sink.Count(), 1u);
    const CommandData& command = *sink.Entries()[0].record;
    EXPECT_EQ(sink.Entries()[0].code, CmdDrawMark);
    EXPECT_EQ(command.kind, MarkShapeSideMark);
    EXPECT_EQ(command.intA, CustomMark::SubkindShortOutline);
    EXPECT_DOUBLE_EQ(command.point.x, 40.0);
    EXPECT_DOUBLE_EQ(command.rect2.width, 4.0);
    EXPECT_DOUBLE_EQ(command.rect2.height, 20.0);
}

// The switch is passed on in boolA and leaves the side alone: byteA is 1 in both rounds.
TEST_F(CustomMarkDrawingTest, SideMarkCarriesItsTurnOnBackSwitch)
{
    CustomMark& side = Add(CustomMark::KindSide, 40, 0);
    side.width = 4.0;
    side.height = 20.0;
    for (const bool turns : {false, true})
    {
        SCOPED_TRACE(turns);
        sink.Entries().clear();
        side.turnOnBack = turns;
        Output(true);
        ASSERT_EQ(sink.Count(), 1u);
        const CommandData& command = *sink.Entries()[0].record;
        EXPECT_EQ(command.kind, MarkShapeSideMark);
        EXPECT_EQ(command.byteA, 1) << "drawn on the back";
        EXPECT_EQ(command.boolA, turns);
    }
}

// Counts the patches and looks at the first, second, fourth and last. The last one starts at 10 +
// 55 x 5 = 285 and so ends at 290, 10 before the sheet's far edge.
TEST_F(CustomMarkDrawingTest, ColourStripRepeatsTheSheetColoursAlongItsFrame)
{
    // A sheet without pages uses the four process colours: 300 - 2 x 10 =
    // 280 mm of groups of four 5 mm patches give 14 groups, 56 patches from
    // x = 10 in cyan, magenta, yellow, black order.
    CustomMark& strip = Add(CustomMark::KindStrip, 10, 5);
    strip.subkind = 0;
    strip.width = 5.0;
    Output(false);
    auto patches = Commands(CmdDrawMark, MarkShapeRectFilled);
    ASSERT_EQ(patches.size(), 56u);
    EXPECT_DOUBLE_EQ(patches[0]->point.x, 10.0);
    EXPECT_DOUBLE_EQ(patches[0]->point.y, 5.0);
    EXPECT_DOUBLE_EQ(patches[55]->point.x, 285.0);
    // Each patch is checked by the one ink that must be full in it.
    EXPECT_DOUBLE_EQ(patches[0]->colour2->c, 1.0);
    EXPECT_DOUBLE_EQ(patches[1]->colour2->m, 1.0);
    EXPECT_DOUBLE_EQ(patches[3]->colour2->k, 1.0);
    // The stored rectangle covers the whole strip and not just one patch: 56 x 5 = 280 wide and
    // one patch high.
    const FRect stored = strip.positions.GetRect(-1, false);
    EXPECT_NEAR(stored.x, 10.0, 1e-9);
    EXPECT_NEAR(stored.width, 280.0, 1e-9);
    EXPECT_NEAR(stored.height, 5.0, 1e-9);
}

// With no spot colour on the sheet, the strip still takes up its room and shows on screen where it
// would be, but the output gets nothing.
TEST_F(CustomMarkDrawingTest, SpotStripWithoutSpotsIsDashedOnScreenAndAbsentFromOutput)
{
    CustomMark& strip = Add(CustomMark::KindStrip, 10, 5);
    strip.subkind = 3;
    strip.width = 10.0;
    Output(false);
    EXPECT_TRUE(Commands(CmdDrawMark).empty());
    // One none patch per repeat: 280 / 10 = 28 patches.
    EXPECT_NEAR(strip.positions.GetRect(-1, false).width, 280.0, 1e-9);

    // The view keeps its starting scale, at which one millimetre is one pixel, so millimetres can
    // be read as pixel numbers below.
    MontazView view(UnitMillimetre);
    drawtest::Canvas canvas(400, 300);
    Paint(canvas, view);
    const wxImage image = canvas.Image();
    // The first patch, 10 to 20 across and 5 to 15 down, is outlined
    // 0.25 mm inside its square and empty in the middle.
    const wxRect ink = drawtest::InkBox(image, wxRect(8, 3, 14, 14));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.x, 9);
    EXPECT_LE(ink.GetRight(), 21);
    EXPECT_TRUE(drawtest::IsWhite(drawtest::Pixel(image, 15, 10)));
}

// In the right corner the distance is taken from the right edge: 500 - 100 - 50 = 350. The
// vertical distance of 10 counts from the top.
TEST_F(CustomMarkDrawingTest, CustomPageInTheRightCornerCountsFromTheRightEdge)
{
    TempFolder folder;
    // The block closes the file, so that it is written to disk before the page is placed.
    const wxString path = folder.Path() + wxS("/page.pdf");
    {
        wxFFile file(path, wxS("wb"));
        // A header is enough here: placing asks for the file to exist, and the size comes from the
        // content box set below.
        file.Write(wxS("%PDF-1.4\n"));
    }
    Krizky& marks = Marks();
    marks.custpdfon = true;
    marks.custpdfcorner = 1;
    marks.custpdfdistx = 50;
    marks.custpdfdisty = 10;
    marks.custompage.SetFilePath(path);
    marks.custompage.contentBox = FRect(0, 0, 100, 80);
    marks.DrawCustomPdf(InteractiveRequestor, nullptr, nullptr, nullptr, false, false, 500.0, false,
                        true, FRect(0, 0, 500, 300));
    auto placed = Commands(CmdPlacePage);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_DOUBLE_EQ(placed[0]->point.x, 350.0);
    EXPECT_DOUBLE_EQ(placed[0]->point.y, 10.0);
    EXPECT_EQ(placed[0]->path, path);

    // Its file gone, nothing is placed.
    sink.Entries().clear();
    // The page keeps its path and its box, so only the file's absence can stop the command.
    wxRemoveFile(path);
    marks.DrawCustomPdf(InteractiveRequestor, nullptr, nullptr, nullptr, false, false, 500.0, false,
                        true, FRect(0, 0, 500, 300));
    EXPECT_TRUE(Commands(CmdPlacePage).empty());
}

// Calls DrawPdfPage directly with a sheet of 300 and a gap of 20 between front and back. The back
// lies to the right of the front, hence twice the sheet width in the sum.
TEST_F(CustomMarkDrawingTest, QuarterTurnedPageOnTheBackMovesLeftByItsWidth)
{
    CPdfPage page;
    // No such file is needed for the first half: with previews on, the request is queued and the
    // call answers true all the same.
    page.SetFilePath(wxS("missing.pdf"));
    MontazView view(UnitMillimetre);
    view.scale = 1.0;
    view.gap = 20;
    drawtest::Canvas canvas(800, 300);
    PdfPageDraw draw;
    draw.dc = &canvas.dc();
    draw.view = &view;
    draw.page = &page;
    draw.rect = FRect(10, 10, 40, 60);
    draw.back = true;
    draw.sheetWidth = 300;
    draw.turn = 1;
    Marks().drawpreview = true;
    EXPECT_TRUE(Marks().DrawPdfPage(draw));
    auto previews = Commands(CmdRenderPreview);
    ASSERT_EQ(previews.size(), 1u);
    // 2 x 300 + 20 - 10 = 610 is the mirrored left edge; moved left by 40.
    EXPECT_DOUBLE_EQ(previews[0]->rect1.x, 570.0);
    EXPECT_DOUBLE_EQ(previews[0]->rect1.width, 40.0);

    // Previews off: a grey placeholder, and the missing file answers false.
    Marks().drawpreview = false;
    // The preview of the first call is removed and the page goes back to the front, where its
    // rectangle covers 10 to 50 across and 10 to 70 down.
    sink.Entries().clear();
    draw.back = false;
    EXPECT_FALSE(Marks().DrawPdfPage(draw));
    const wxImage image = canvas.Image();
    // (30, 40) is the centre of the page rectangle; (80, 40) lies 30 pixels to the right of it.
    EXPECT_FALSE(drawtest::IsWhite(drawtest::Pixel(image, 30, 40)));
    EXPECT_TRUE(drawtest::IsWhite(drawtest::Pixel(image, 80, 40)));
}

// At scale 2 each millimetre is two pixels, so the places worked out in millimetres are doubled
// for the pixel checks.
TEST_F(CustomMarkDrawingTest, CanvasShowsRectangleAndTextWhereTheirRectanglesSay)
{
    CustomMark& rect = Add(CustomMark::KindRectangle, 10, 20);
    // The rectangle is finished before the text is added, because adding may move it in the list.
    rect.width = 30;
    rect.height = 15;
    CustomMark& text = Add(CustomMark::KindText, 100, 100);
    text.text = wxS("HHHH");
    text.height = 40.0;
    text.SetFontName(wxS("DejaVu Sans"));
    MontazView view(UnitMillimetre);
    view.scale = 2.0;
    drawtest::Canvas canvas(700, 450);
    Paint(canvas, view);
    const wxImage image = canvas.Image();
    // The rectangle covers pixels 20 to 80 across and 40 to 70 down.
    EXPECT_FALSE(drawtest::IsWhite(drawtest::Pixel(image, 50, 55)));
    EXPECT_TRUE(drawtest::IsWhite(drawtest::Pixel(image, 15, 55)));
    EXPECT_TRUE(drawtest::IsWhite(drawtest::Pixel(image, 85, 55)));
    // The text's ink lies inside its stored rectangle, which starts at
    // (200, 200) pixels.
    const FRect stored = text.positions.GetRect(-1, false);
    EXPECT_DOUBLE_EQ(stored.x, 100.0);
    EXPECT_DOUBLE_EQ(stored.y, 100.0);
    // The search starts 50 pixels left of and above the text and below the rectangle, so stray ink
    // is found and the rectangle is not taken for text.
    const wxRect ink = drawtest::InkBox(image, wxRect(150, 150, 500, 290));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.x, 200);
    EXPECT_GE(ink.y, 200);
    // One pixel more is allowed for rounding and for smoothed glyph edges.
    EXPECT_LE(ink.GetRight(), static_cast<int>(200 + stored.width * 2) + 1);
    EXPECT_LE(ink.GetBottom(), static_cast<int>(200 + stored.height * 2) + 1);
    // Four capitals of 40 pt fill most of the measured width.
    EXPECT_GT(ink.width, stored.width * 2 * 0.8);
}

// Frames for the selected marks are collected while painting, and a pass for the output must leave
// the list empty.
TEST_F(CustomMarkDrawingTest, SelectedMarksLeaveTheirFramesOnTheCanvasOnly)
{
    CustomMark& rect = Add(CustomMark::KindRectangle, 10, 20);
    rect.width = 30;
    rect.height = 15;
    rect.selected = true;
    // The flag was set by hand, so the summary has to be brought up to date before drawing.
    Marks().GetCustomMarks().UpdateSelectionSummary();
    Output(false);
    EXPECT_TRUE(Marks().selectionframes.empty());
    MontazView view(UnitMillimetre);
    drawtest::Canvas canvas(400, 300);
    Paint(canvas, view);
    ASSERT_EQ(Marks().selectionframes.size(), 1u);
    const SelectionFrame& frame = Marks().selectionframes[0];
    // -1 stands for the sheet, as in the stored rectangles.
    EXPECT_EQ(frame.placement, -1);
    EXPECT_DOUBLE_EQ(frame.frame.x, 10.0);
    EXPECT_DOUBLE_EQ(frame.drawn.width, 30.0);
    EXPECT_TRUE(frame.showCoordinates);
}

// The trim box reaches over both positions, from 20 to 150 + 100 = 250, which makes it 230 wide
// and 50 high.
TEST_F(CustomMarkDrawingTest, MarksAreAnchoredInTheTrimBoxAndTurnedAboutTheirCorner)
{
    // Computed after the positions were added, since it follows from them.
    montaz->ComputeTrimBox();
    const FRect trim = montaz->GetTrimBoxRect(false);
    ASSERT_DOUBLE_EQ(trim.x, 20.0);
    ASSERT_DOUBLE_EQ(trim.width, 230.0);
    ASSERT_DOUBLE_EQ(trim.height, 50.0);

    // Far edges of the trim box, 5 mm in: 20 + 230 - 5 - 10 = 235 and
    // 30 + 50 - 5 - 10 = 65.
    CustomMark& onTrim = Add(CustomMark::KindRectangle, 5, 5);
    onTrim.positions.SetOnTrim();
    onTrim.anchorH = CustomMark::AnchorFar;
    onTrim.anchorV = CustomMark::AnchorFar;
    onTrim.width = 10;
    onTrim.height = 10;
    // A quarter turn on the sheet: the 10 x 4 mark stands as 4 x 10 with
    // its turned box at (2, 3), so its own corner is at (2, 13).
    CustomMark& turned = Add(CustomMark::KindRectangle, 2, 3);
    turned.width = 10;
    turned.height = 4;
    turned.rotation = 1;
    Output(false);
    auto shapes = Commands(CmdDrawMark, MarkShapeRectFilled);
    // The marks are sent in the order of the list: first the one on the trim box, then the turned
    // one.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_DOUBLE_EQ(shapes[0]->point.x, 235.0);
    EXPECT_DOUBLE_EQ(shapes[0]->point.y, 65.0);
    EXPECT_NEAR(shapes[1]->point.x, 2.0, 1e-9);
    EXPECT_NEAR(shapes[1]->point.y, 13.0, 1e-9);
    // The size is sent unturned, 10 wide, together with the angle of 90, so the receiver does the
    // turning about the given corner.
    EXPECT_DOUBLE_EQ(shapes[1]->values[0], 10.0);
    EXPECT_DOUBLE_EQ(shapes[1]->angle, 90.0);
}

// A single mark on a single turned position, to follow the change of anchor, the exchange of the
// offsets and the angle together.
TEST_F(CustomMarkDrawingTest, MarkTurningWithItsPositionTakesThePositionsTurn)
{
    // Position 0 (20, 30, 100, 50) is turned a quarter. The page's near
    // horizontal edge becomes the position's far one: the 10 x 4 mark
    // turned by 270 degrees is 4 x 10, its box at x = 20 + 100 - 3 - 4 =
    // 113 (the offsets swap) and y = 30 + 2 = 32; its corner lies 4 to
    // the right of the box.
    montaz->GetPosition(0).posrotation = 1;
    CustomMark& mark = Add(CustomMark::KindRectangle, 2, 3, false);
    mark.positions.SetOnPositions(false);
    // Naming position 0 alone keeps the unturned position 1 out of the result, so one shape is
    // expected.
    std::vector<int32_t> only{0};
    mark.positions.SetPositions(only);
    // This flag makes the mark follow the position's turn.
    mark.rotateFlags = CustomMark::RotateRight;
    mark.width = 10;
    mark.height = 4;
    Output(false);
    auto shapes = Commands(CmdDrawMark, MarkShapeRectFilled);
    ASSERT_EQ(shapes.size(), 1u);
    // The corner is 113 + 4 = 117, the right edge of the turned box.
    EXPECT_NEAR(shapes[0]->point.x, 117.0, 1e-9);
    EXPECT_NEAR(shapes[0]->point.y, 32.0, 1e-9);
    EXPECT_DOUBLE_EQ(shapes[0]->angle, 270.0);
}

// The stored rectangle stays in front coordinates while the ink appears on the back, to the right
// of the front sheet.
TEST_F(CustomMarkDrawingTest, TextOnTheBackIsShownInItsMirroredRectangle)
{
    CustomMark& text = Add(CustomMark::KindText, 100, 100);
    text.text = wxS("HHHH");
    text.height = 30.0;
    text.SetFontName(wxS("DejaVu Sans"));
    MontazView view(UnitMillimetre);
    view.scale = 1.0;
    // Without a gap the back begins exactly at 300, so mirroring is 2 x 300 minus the coordinate.
    view.gap = 0;
    drawtest::Canvas canvas(620, 300);
    Paint(canvas, view, true);
    const FRect stored = text.positions.GetRect(-1, true);
    ASSERT_GT(stored.width, 10.0);
    // Mirrored across 300: 600 - (100 + width) to 500.
    const wxImage image = canvas.Image();
    // The whole canvas is searched, so ink left on the front half would push ink.x below the
    // allowed limit.
    const wxRect ink = drawtest::InkBox(image, wxRect(0, 0, 620, 300));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.x, static_cast<int>(500 - stored.width) - 1);
    EXPECT_LE(ink.GetRight(), 501);
    EXPECT_GE(ink.y, 100);
    EXPECT_GT(ink.width, stored.width * 0.8);
}

// With drawing and output both off, the pass only works out where the marks are. A device context
// is still passed, since the text's size depends on its font.
TEST_F(CustomMarkDrawingTest, PlacementOnlyStoresTheTextRectangleAndDrawsNothing)
{
    CustomMark& text = Add(CustomMark::KindText, 40, 50);
    text.text = wxS("Sheet");
    text.height = 12.0;
    text.SetFontName(wxS("DejaVu Sans"));
    drawtest::Canvas canvas(400, 300);
    Marks().DrawCustomMarks(InteractiveRequestor, &canvas.dc(), nullptr, 1, false, false, 300.0,
                            false, false, 1, montaz.get(), false, nullptr, true);
    EXPECT_EQ(sink.Count(), 0u);
    EXPECT_TRUE(drawtest::InkBox(canvas.Image(), wxRect(0, 0, 400, 300)).IsEmpty());
    const FRect stored = text.positions.GetRect(-1, false);
    EXPECT_DOUBLE_EQ(stored.x, 40.0);
    EXPECT_DOUBLE_EQ(stored.y, 50.0);
    EXPECT_GT(stored.width, 5.0);

    // A number mark on the positions is placed at each of them.
    CustomMark& number = Add(CustomMark::KindNumber, 2, 3, false);
    number.height = 10.0;
    number.SetFontName(wxS("DejaVu Sans"));
    // One number for each placement: 5 for position 0 and 6 for position 1, both on the front of
    // sheet 1.
    number.recordTable.SetValue(5, 1, 0, false);
    number.recordTable.SetValue(6, 1, 1, false);
    Marks().DrawCustomMarks(InteractiveRequestor, &canvas.dc(), nullptr, 1, false, false, 300.0,
                            false, false, 1, montaz.get(), false, nullptr, true);
    EXPECT_EQ(sink.Count(), 0u);
    EXPECT_TRUE(drawtest::InkBox(canvas.Image(), wxRect(0, 0, 400, 300)).IsEmpty());
    // Read from the list again and not through the older references. Placed at 20 + 2 = 22 and 150
    // + 2 = 152 across and 30 + 3 = 33 down.
    const CustomMark& placed = *Marks().GetCustomMarks().GetMark(1);
    EXPECT_DOUBLE_EQ(placed.positions.GetRect(0, false).x, 22.0);
    EXPECT_DOUBLE_EQ(placed.positions.GetRect(1, false).x, 152.0);
    EXPECT_DOUBLE_EQ(placed.positions.GetRect(1, false).y, 33.0);
    EXPECT_GT(placed.positions.GetRect(1, false).width, 1.0);
}

// On the canvas the text is made smaller to fit its limit. The output gets the full size of 40 and
// the limit beside it, not a reduced size.
TEST_F(CustomMarkDrawingTest, ShrinkToFitHalvesTheShownSizeButNotTheSentOne)
{
    CustomMark& text = Add(CustomMark::KindText, 10, 10);
    text.text = wxS("WWWWWWWW");
    text.height = 40.0;
    text.SetFontName(wxS("DejaVu Sans"));
    MontazView view(UnitMillimetre);
    view.scale = 2.0;
    drawtest::Canvas canvas(900, 300);
    Paint(canvas, view);
    // Measured without a limit first, so that the limit of half the width suits whatever font is
    // installed.
    const double natural = text.positions.GetRect(-1, false).width;
    ASSERT_GT(natural, 20.0);

    text.limitWidth = true;
    text.shrinkToLimit = true;
    text.widthLimit = natural / 2;
    // A new canvas, so the second painting does not lie on top of the first.
    drawtest::Canvas shrunk(900, 300);
    Paint(shrunk, view);
    // Text widths do not shrink in exact proportion to the font size, so 3 percent of the natural
    // width is allowed.
    EXPECT_NEAR(text.positions.GetRect(-1, false).width, natural / 2, natural * 0.03);

    Output(false);
    auto shapes = Commands(CmdDrawMark, MarkShapeText);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_DOUBLE_EQ(shapes[0]->values[0], 40.0);
    EXPECT_DOUBLE_EQ(shapes[0]->values[2], natural / 2);
}

// The mark stands on both positions, so the page is placed twice. The available flag follows the
// file at each drawing, so it must change once the file is removed.
TEST_F(CustomMarkDrawingTest, PdfMarkIsPlacedWhileItsFileExistsAndFlaggedWhenMissing)
{
    TempFolder folder;
    const wxString path = folder.Path() + wxS("/mark.pdf");
    {
        // Closed at the end of the block, so the file is complete when the mark looks for it.
        wxFFile file(path, wxS("wb"));
        file.Write(wxS("%PDF-1.4\n"));
    }
    CustomMark& pdf = Add(CustomMark::KindPdf, 5, 6, false);
    pdf.pdfPage.SetFilePath(path);
    pdf.pdfPage.pageNumber = 2;
    pdf.pdfPage.contentBox = FRect(0, 0, 30, 20);
    Output(false);
    auto placed = Commands(CmdPlacePage);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->path, path);
    // Page numbers count from 1 in the mark and from 0 in the command.
    EXPECT_EQ(placed[0]->page, 1);
    EXPECT_DOUBLE_EQ(placed[0]->point.x, 25.0);
    EXPECT_DOUBLE_EQ(placed[0]->point.y, 36.0);
    EXPECT_DOUBLE_EQ(placed[1]->point.x, 155.0);
    EXPECT_TRUE(pdf.pdfPage.available);

    sink.Entries().clear();
    wxRemoveFile(path);
    // Previews are off, so the canvas pass does not ask for one of the removed file.
    Marks().drawpreview = false;
    MontazView view(UnitMillimetre);
    drawtest::Canvas canvas(400, 300);
    Paint(canvas, view);
    EXPECT_TRUE(Commands(CmdPlacePage).empty());
    EXPECT_FALSE(pdf.pdfPage.available);
}

// A side mark is filled from outlines prepared in advance, so they are built before the mark is
// painted. Both marks are then checked against the box they were given or measured.
TEST_F(CustomMarkDrawingTest, SideMarkAndNumberAreFilledOnTheCanvas)
{
    ASSERT_TRUE(BuildSideMarkOutlines(UnitMillimetre));
    CustomMark& side = Add(CustomMark::KindSide, 40, 10);
    side.subkind = CustomMark::SubkindShortOutline;
    side.width = 10.0;
    side.height = 20.0;
    CustomMark& number = Add(CustomMark::KindNumber, 100, 60);
    number.height = 30.0;
    number.SetFontName(wxS("DejaVu Sans"));
    // Placement -1 is the sheet, where the number mark stands.
    number.recordTable.SetValue(7, 1, -1, false);
    MontazView view(UnitMillimetre);
    view.scale = 2.0;
    drawtest::Canvas canvas(700, 400);
    Paint(canvas, view);
    const wxImage image = canvas.Image();
    // The side mark fills part of its box, 80 to 100 across and 20 to 60
    // down, and nothing outside it.
    const wxRect sideInk = drawtest::InkBox(image, wxRect(60, 0, 60, 90));
    ASSERT_FALSE(sideInk.IsEmpty());
    EXPECT_GE(sideInk.x, 79);
    EXPECT_LE(sideInk.GetRight(), 101);
    EXPECT_GE(sideInk.y, 19);
    EXPECT_LE(sideInk.GetBottom(), 61);
    // The number stands in its measured rectangle from (200, 120).
    const FRect stored = number.positions.GetRect(-1, false);
    EXPECT_DOUBLE_EQ(stored.x, 100.0);
    const wxRect digits = drawtest::InkBox(image, wxRect(150, 100, 500, 280));
    ASSERT_FALSE(digits.IsEmpty());
    EXPECT_GE(digits.x, 200);
    EXPECT_GE(digits.y, 120);
    EXPECT_LE(digits.GetRight(), static_cast<int>(200 + 2 * stored.width) + 1);
    EXPECT_LE(digits.GetBottom(), static_cast<int>(120 + 2 * stored.height) + 1);
}

// Compares one mark wholly outside the visible area with one that crosses it, and then paints both
// without a limit.
TEST_F(CustomMarkDrawingTest, MarksOutsideTheVisibleAreaAreLeftOut)
{
    CustomMark& rect = Add(CustomMark::KindRectangle, 200, 150);
    rect.width = 20;
    rect.height = 20;
    CustomMark& sized = Add(CustomMark::KindRectangle, 0, 0);
    sized.sizedToFrame = true;
    // The sheet-sized frame has an outline and no fill. Filled, it would cover the pixel at (210,
    // 160), which has to stay white.
    sized.fillColour = Barva(ColourKindNone);
    sized.outlineColour = Black();
    sized.lineWidth = 1.0;
    MontazView view(UnitMillimetre);
    drawtest::Canvas canvas(400, 300);
    // Only the top-left 100 x 100 mm are visible: the small rectangle at
    // (200, 150) is skipped, the sheet-sized frame is drawn.
    const FRect visible(0, 0, 100, 100);
    Marks().DrawCustomMarks(InteractiveRequestor, &canvas.dc(), &view, 1, false, false, 300.0, true,
                            false, 1, montaz.get(), false, &visible, true);
    const wxImage image = canvas.Image();
    EXPECT_TRUE(drawtest::IsWhite(drawtest::Pixel(image, 210, 160)));
    // The frame's top edge runs along y = 0, inside the visible area.
    EXPECT_FALSE(drawtest::IsWhite(drawtest::Pixel(image, 50, 0)));

    // The counter-check: without a visible area the same pixel is inked, so it was the area that
    // kept the mark out.
    drawtest::Canvas all(400, 300);
    Paint(all, view);
    EXPECT_FALSE(drawtest::IsWhite(drawtest::Pixel(all.Image(), 210, 160)));
}

// The foreground is drawn with all off, so the background mark leaves no ink. Its rectangle is
// stored all the same, so code that reads the stored places still finds it.
TEST_F(CustomMarkDrawingTest, MarkOfTheOtherLayerIsPlacedButNotDrawn)
{
    CustomMark& background = Add(CustomMark::KindRectangle, 10, 20);
    background.width = 30;
    background.height = 15;
    background.onBackground = true;
    MontazView view(UnitMillimetre);
    drawtest::Canvas canvas(400, 300);
    Marks().DrawCustomMarks(InteractiveRequestor, &canvas.dc(), &view, 1, false, false, 300.0, true,
                            false, 1, montaz.get(), false, nullptr, false);
    EXPECT_TRUE(drawtest::InkBox(canvas.Image(), wxRect(0, 0, 400, 300)).IsEmpty());
    const FRect stored = background.positions.GetRect(-1, false);
    EXPECT_DOUBLE_EQ(stored.x, 10.0);
    EXPECT_DOUBLE_EQ(stored.width, 30.0);
}

// The stroke lies half outside the edge: a width of 1 mm adds 0.5 on each side, so x goes from 10
// to 9.5 and the width from 30 to 31.
TEST_F(CustomMarkDrawingTest, BoundsAtAPositionIncludeHalfTheStroke)
{
    CustomMark& rect = Add(CustomMark::KindRectangle, 10, 20);
    rect.width = 30;
    rect.height = 15;
    rect.outlineColour = Black();
    // 1 mm in points.
    rect.lineWidth = 1.0 / 0.3527777777777778;
    FRect out;
    GetMarkRectAtPosition(out, rect, *montaz, 1, -1, false, montaz->GetSheetRect(), 0);
    EXPECT_NEAR(out.x, 9.5, 1e-9);
    EXPECT_NEAR(out.y, 19.5, 1e-9);
    EXPECT_NEAR(out.width, 31.0, 1e-9);
    EXPECT_NEAR(out.height, 16.0, 1e-9);
    // The last argument decides whether the stroke counts; without it the width is the plain 30.
    GetMarkRectAtPositionEx(out, &rect, montaz.get(), 1, -1, false, montaz->GetSheetRect(), 0,
                            false);
    EXPECT_NEAR(out.width, 30.0, 1e-9);
    // A null mark is accepted and gives an empty rectangle. The width of 30 from the call before
    // shows that out is really reset.
    GetMarkRectAtPositionEx(out, nullptr, montaz.get(), 1, -1, false, montaz->GetSheetRect(), 0,
                            true);
    EXPECT_DOUBLE_EQ(out.width, 0.0);
}

// When no graphics context can be made for the face, the text must still be measured and drawn, by
// way of the plain device context.
TEST_F(CustomMarkDrawingTest, FaceThatCannotBeMadeIsMeasuredAndDrawnOnTheDeviceContext)
{
    CustomMark& text = Add(CustomMark::KindText, 20, 20);
    text.text = wxS("HHHH");
    text.height = 30.0;
    // Written to the field directly and not through SetFontName, as the other tests do it, so the
    // unknown name is certain to stay.
    text.fontName = wxS("No Such Face Anywhere");
    MontazView view(UnitMillimetre);
    view.scale = 2.0;
    drawtest::Canvas canvas(600, 300);
    EXPECT_EQ(CreateMarkGraphicsContext(0, &canvas.dc(), text, TextAttrArray()), nullptr);
    Paint(canvas, view);
    const FRect stored = text.positions.GetRect(-1, false);
    // Four capitals of 30 pt: wider than 20 mm, narrower than 60 mm.
    EXPECT_GT(stored.width, 20.0);
    EXPECT_LT(stored.width, 60.0);
    const wxRect ink = drawtest::InkBox(canvas.Image(), wxRect(0, 0, 600, 300));
    ASSERT_FALSE(ink.IsEmpty());
    // The anchor at 20 mm lies at pixel 40 for the scale of 2.
    EXPECT_GE(ink.x, 40);
    EXPECT_LE(ink.GetRight(), static_cast<int>(40 + 2 * stored.width) + 1);
}

// A page of 5000 x 4000 pixels in a window of 400 x 300: the request names the full page in rect1
// and the part to render in rect3.
TEST_F(CustomMarkDrawingTest, LargePreviewRendersOnlyTheVisiblePartAndTwentyPixelsAround)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("canvas"));
    auto* window = new wxScrolledWindow(frame, wxID_ANY);
    // The client size of the scrolled window is read again before the comparison, so the expected
    // numbers hold even if it is smaller than asked for.
    frame->SetClientSize(400, 300);
    window->SetSize(0, 0, 400, 300);
    CPdfPage page;
    page.SetFilePath(wxS("large.pdf"));
    MontazView view(UnitMillimetre);
    view.scale = 1.0;
    drawtest::Canvas canvas(10, 10);
    PdfPageDraw draw;
    draw.dc = &canvas.dc();
    draw.window = window;
    draw.view = &view;
    draw.page = &page;
    draw.rect = FRect(0, 0, 5000, 4000);
    draw.sheetWidth = 5000;
    draw.oneSided = true;
    Marks().drawpreview = true;
    EXPECT_TRUE(Marks().DrawPdfPage(draw));
    auto previews = Commands(CmdRenderPreview);
    ASSERT_EQ(previews.size(), 1u);
    const wxSize client = window->GetClientSize();
    // The visible part grown by 1 and then by 20 pixels, within the page.
    EXPECT_DOUBLE_EQ(previews[0]->rect3.x, 0.0);
    // Growing by 21 to the left and above would leave the page, so the part is cut off at 0 and
    // only the right and lower sides gain 21.
    EXPECT_DOUBLE_EQ(previews[0]->rect3.width, client.x + 21.0);
    EXPECT_DOUBLE_EQ(previews[0]->rect3.height, client.y + 21.0);
    EXPECT_DOUBLE_EQ(previews[0]->rect1.width, 5000.0);

    // A page off the visible area is not rendered.
    sink.Entries().clear();
    // At (1000, 1000) the page lies outside the window. The call still answers true, so true does
    // not mean that a preview was requested.
    draw.rect = FRect(1000, 1000, 50, 50);
    EXPECT_TRUE(Marks().DrawPdfPage(draw));
    EXPECT_TRUE(Commands(CmdRenderPreview).empty());
    frame->Destroy();
}

// One text mark on two positions of different turn, to see that the frame, the anchor cell and the
// angle are worked out for each position separately.
TEST_F(CustomMarkDrawingTest, TextOnPositionsIsSentWithEachPositionsAnchor)
{
    // Position 0 turns a quarter and the mark turns with it; position 1
    // stands upright. Anchored near-near with offsets (5, 7).
    montaz->GetPosition(0).posrotation = 1;
    CustomMark& text = Add(CustomMark::KindText, 5, 7, false);
    text.text = wxS("P");
    text.height = 12.0;
    text.SetFontName(wxS("DejaVu Sans"));
    // Position 0 alone has a turn, so the flag shows in the first command and leaves the second at
    // angle 0.
    text.rotateFlags = CustomMark::RotateRight;
    Output(false);
    auto shapes = Commands(CmdDrawMark, MarkShapeText);
    ASSERT_EQ(shapes.size(), 2u);
    // Turned: the near horizontal anchor of the page is the position's far
    // edge (code 3), the offsets swap: x = 20 - 7, y = 30 + 5; the text
    // turns by 270 degrees with the inherited quarter turn.
    EXPECT_DOUBLE_EQ(shapes[0]->rect2.x, 13.0);
    EXPECT_DOUBLE_EQ(shapes[0]->rect2.y, 35.0);
    // The frame keeps the position's own size of 100 x 50; the turn is sent apart from it.
    EXPECT_DOUBLE_EQ(shapes[0]->rect2.width, 100.0);
    EXPECT_EQ(shapes[0]->intB, 3);
    EXPECT_EQ(shapes[0]->intA, 3);
    EXPECT_DOUBLE_EQ(shapes[0]->angle, 270.0);
    // The inherited quarter turn is sent beside the final angle of 270, so the receiver can tell
    // the two apart.
    EXPECT_EQ(shapes[0]->quarterTurns, 1);
    // Upright: 150 + 5, 30 + 7.
    EXPECT_DOUBLE_EQ(shapes[1]->rect2.x, 155.0);
    EXPECT_DOUBLE_EQ(shapes[1]->rect2.y, 37.0);
    EXPECT_EQ(shapes[1]->intB, 1);
    EXPECT_DOUBLE_EQ(shapes[1]->angle, 0.0);
    EXPECT_EQ(shapes[1]->quarterTurns, 0);
}

// The offsets place the turned box and not the mark's own corner, so the corner has to be worked
// out from the angle.
TEST_F(CustomMarkDrawingTest, FreeAngleRectangleIsTurnedOnTheCanvasAndSentWithItsAngle)
{
    // 40 x 10 turned 45 degrees: its turned box starts at the offsets
    // (50, 22), so its corner lies 40 sin 45 = 28.28 lower, at (50, 50.28).
    CustomMark& rect = Add(CustomMark::KindRectangle, 50, 22);
    rect.width = 40;
    rect.height = 10;
    // Both fields are needed: the rotation selects the free angle, and the angle itself is given
    // in degrees.
    rect.rotation = CustomMark::RotationFree;
    rect.freeAngle = 45.0;
    MontazView view(UnitMillimetre);
    drawtest::Canvas canvas(200, 150);
    Paint(canvas, view);
    const wxImage image = canvas.Image();
    // Half-way along the long edge and half-way across: (50, 50.28) +
    // 20 (cos 45, -sin 45) + 5 (sin 45, cos 45) = (67.7, 39.7).
    EXPECT_FALSE(drawtest::IsWhite(drawtest::Pixel(image, 67, 40)));
    // Where the unturned rectangle would lie.
    EXPECT_TRUE(drawtest::IsWhite(drawtest::Pixel(image, 75, 56)));

    Output(false);
    auto shapes = Commands(CmdDrawMark, MarkShapeRectFilled);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NEAR(shapes[0]->point.x, 50.0, 1e-9);
    // The square root of 0.5 is the sine of 45 degrees, so this is 22 + 28.28 = 50.28.
    EXPECT_NEAR(shapes[0]->point.y, 22.0 + 40.0 * std::sqrt(0.5), 1e-9);
    EXPECT_DOUBLE_EQ(shapes[0]->angle, 45.0);
}

// Three kinds whose point means different things: the start of a line, the centre of a cross and
// the top-left corner of an ellipse's box.
TEST_F(CustomMarkDrawingTest, LinesCrossesAndEllipsesAreSentAtTheirAnchors)
{
    // A sheet-sized horizontal line on the 300 wide sheet with a length of
    // 5 is 305 long; its stored rectangle is one stroke (0.2 pt) high.
    CustomMark& line = Add(CustomMark::KindLine, 0, 10);
    line.subkind = CustomMark::SubkindHorizontal;
    line.sizedToFrame = true;
    line.width = 5.0;
    line.outlineColour = Black();
    line.lineWidth = 0.2;
    CustomMark& cross = Add(CustomMark::KindCross, 20, 30);
    cross.subkind = 0;
    cross.width = 10;
    cross.height = 10;
    cross.outlineColour = Black();
    CustomMark& ellipse = Add(CustomMark::KindEllipse, 60, 70);
    ellipse.width = 20;
    ellipse.height = 8;
    Output(false);

    auto lines = Commands(CmdDrawMark, MarkShapeAngledLine);
    ASSERT_EQ(lines.size(), 1u);
    // The line starts at the near edge of the sheet, so its extra length of 5 reaches past the far
    // edge at 300.
    EXPECT_DOUBLE_EQ(lines[0]->point.x, 0.0);
    EXPECT_DOUBLE_EQ(lines[0]->point.y, 10.0);
    EXPECT_DOUBLE_EQ(lines[0]->values[0], 305.0);
    // Adding marks moves them: the line is read back from the list.
    const FRect stored = Marks().GetCustomMarks().GetMark(0)->positions.GetRect(-1, false);
    EXPECT_DOUBLE_EQ(stored.width, 305.0);
    // 0.2 points are about 0.07 mm. The stored height comes from the stroke, since a line has no
    // height of its own.
    EXPECT_NEAR(stored.height, 0.2 * 0.3527777777777778, 1e-12);

    auto targets = Commands(CmdDrawMark, MarkShapeRegistration1);
    ASSERT_EQ(targets.size(), 1u);
    // Centred in its 10 x 10 box at (20, 30).
    EXPECT_DOUBLE_EQ(targets[0]->point.x, 25.0);
    EXPECT_DOUBLE_EQ(targets[0]->point.y, 35.0);

    auto ellipses = Commands(CmdDrawMark, MarkShapeEllipseFilled);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_DOUBLE_EQ(ellipses[0]->point.x, 60.0);
    EXPECT_DOUBLE_EQ(ellipses[0]->point.y, 70.0);
    EXPECT_DOUBLE_EQ(ellipses[0]->values[0], 20.0);
    EXPECT_DOUBLE_EQ(ellipses[0]->values[1], 8.0);
}

// The same barcode is sent to the output, painted and read back by a decoder, and then painted
// with a visible area that does not contain it.
TEST_F(CustomMarkDrawingTest, BarcodeIsDrawnQueuedOrOnlyMeasuredOutsideTheVisibleArea)
{
    CustomMark& code = Add(CustomMark::KindBarcode, 10, 10);
    code.outlineColour = Black();
    // All four inks are 0, so the fill adds no ink of its own to the picture.
    code.fillColour = Barva(0.0, 0.0, 0.0, 0.0);
    ASSERT_NE(code.GetBarcode(), nullptr);
    // Code 128.
    code.GetBarcode()->SetSymbology(20);
    code.GetBarcode()->SetText(Barcode::IdText, wxS("HELLO"));

    Output(false);
    // Counts the symbol alone, as the barcode may send further commands beside it.
    std::size_t symbols = 0;
    for (const auto& e : sink.Entries())
        if (e.code == CmdDrawMark && e.record->kind == BarcodeShapeSymbol)
            ++symbols;
    EXPECT_EQ(symbols, 1u);

    MontazView view(UnitMillimetre);
    // An enlarged view gives the narrow bars enough pixels for the decoder.
    view.scale = 4.0;
    drawtest::Canvas canvas(1200, 800);
    Paint(canvas, view);
    const FRect stored = code.positions.GetRect(-1, false);
    ASSERT_GT(stored.width, 5.0);
    const wxImage image = canvas.Image();
    const wxRect ink = drawtest::InkBox(image, wxRect(0, 0, 1200, 800));
    ASSERT_FALSE(ink.IsEmpty());
    // Drawn from the anchor at (10, 10) mm, 40 pixels in.
    EXPECT_GE(ink.x, 39);
    EXPECT_GE(ink.y, 39);
    TempFolder folder;
    const wxString path = folder.Path() + wxS("/sheet.png");
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
    // Runs the program zbarimg, which must be installed: its messages are discarded, so without it
    // the decoded text is empty and the comparison fails.
    const std::string command =
        "zbarimg --raw -q '" + std::string(path.utf8_str()) + "' 2>/dev/null";
    std::string decoded = RunCommand(command).output;
    // The decoder ends its output with a line break, which is not part of the barcode.
    while (!decoded.empty() && (decoded.back() == '\n' || decoded.back() == '\r'))
        decoded.pop_back();
    EXPECT_EQ(decoded, "HELLO");

    // Far from the visible area: measured and placed, not drawn.
    code.positions.SetRect(-1, false, FRect());
    drawtest::Canvas hidden(1200, 800);
    // Covers 200 to 250 across and 150 to 190 down, far from the barcode at (10, 10).
    const FRect visible(200, 150, 50, 40);
    Marks().DrawCustomMarks(InteractiveRequestor, &hidden.dc(), &view, 1, false, false, 300.0, true,
                            false, 1, montaz.get(), false, &visible, true);
    EXPECT_TRUE(drawtest::InkBox(hidden.Image(), wxRect(0, 0, 1200, 800)).IsEmpty());
    EXPECT_NEAR(code.positions.GetRect(-1, false).width, stored.width, 1e-9);
}

// A part of 15 x 5 at (10, 20) of a frame 60 x 100, turned back by each
// quarter turn: x' and y' from the near or far edges (far x: 60 - 10 - 15
// = 35, far y: 100 - 20 - 5 = 75), the size exchanged for an odd turn.
TEST(PlaceRectInFrameTest, TurnsThePartBackIntoThePage)
{
    struct Case
    {
        int turns;
        bool back;
        bool mirror;
        FRect expected;
    };
    // One turn, for example, gives x = 20 and y = 60 - 10 - 15 = 35 with the size 5 x 15. On the
    // back with the mirror flag that x is reflected in the turned width of 100: 100 - 20 - 5 = 75.
    // On the back without the flag the turn runs the other way, so one turn there equals three on
    // the front.
    const Case cases[] = {
        {0, false, false, FRect(10, 20, 15, 5)}, {0, true, true, FRect(35, 20, 15, 5)},
        {0, true, false, FRect(10, 20, 15, 5)},  {1, false, false, FRect(20, 35, 5, 15)},
        {1, true, true, FRect(75, 35, 5, 15)},   {1, true, false, FRect(75, 10, 5, 15)},
        {2, false, false, FRect(35, 75, 15, 5)}, {2, true, true, FRect(10, 75, 15, 5)},
        {2, true, false, FRect(35, 75, 15, 5)},  {3, false, false, FRect(75, 10, 5, 15)},
        {3, true, true, FRect(20, 10, 5, 15)},   {3, true, false, FRect(20, 35, 5, 15)},
        // The mirror flag only counts on the back.
        {1, false, true, FRect(20, 35, 5, 15)},
    };
    for (const Case& c : cases)
    {
        // Made anew in each round, because PlaceRectInFrame changes the rectangle it is given.
        FRect r(10, 20, 15, 5);
        PlaceRectInFrame(r, 60, 100, c.back, c.turns, c.mirror);
        EXPECT_DOUBLE_EQ(r.x, c.expected.x) << c.turns << c.back << c.mirror;
        EXPECT_DOUBLE_EQ(r.y, c.expected.y) << c.turns << c.back << c.mirror;
        EXPECT_DOUBLE_EQ(r.width, c.expected.width) << c.turns << c.back << c.mirror;
        EXPECT_DOUBLE_EQ(r.height, c.expected.height) << c.turns << c.back << c.mirror;
    }
}

// Turns the visible area back into the page's own coordinates and cuts it to the page. The
// window's y from -40 to -20 becomes the page's x from 20 to 40, so a strip 20 high turns into a
// part 20 wide.
TEST(ClipRotatedPreviewTest, VisibleAreaIsSeenFromTheTurnedPage)
{
    // A 100 x 50 page turned 90 degrees about its origin covers x 0 to 50
    // and y -100 to 0 of the window. The visible strip y -40 to -20 holds
    // page x 20 to 40, the page's full height.
    FRect part;
    ASSERT_TRUE(ClipRotatedPreview(FRect(0, 0, 100, 50), 90.0, FRect(0, -40, 50, 20), part));
    EXPECT_NEAR(part.x, 20.0, 1e-9);
    EXPECT_NEAR(part.y, 0.0, 1e-9);
    EXPECT_NEAR(part.width, 20.0, 1e-9);
    EXPECT_NEAR(part.height, 50.0, 1e-9);
    // Below the turned page nothing of it shows.
    EXPECT_FALSE(ClipRotatedPreview(FRect(0, 0, 100, 50), 90.0, FRect(0, 10, 50, 20), part));
}

} // namespace
