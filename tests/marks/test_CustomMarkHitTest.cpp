// Selecting custom marks on the canvas: clicks on stacked marks and the
// cycle through them, thin marks, the rubber band, handles of one and of
// several selected marks, the back side, and the frames drawn around the
// selection.

#include "Krizky.h"

#include "../core/DrawTestSupport.h"
#include "CustomMarkRects.h"
#include "DisplayScale.h"
#include "Montaz.h"
#include "MontazView.h"

#include <gtest/gtest.h>

namespace
{

const ::testing::Environment* const CustomMarkHitTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);

// A view of 2 pixels per document unit, the front at the window's origin,
// the back beside it after a gap of 20 pixels.
constexpr double Scale = 2.0;
constexpr double SheetWidth = 200.0;

// The canvas's handle sizes in pixels.
int HandleSize()
{
    return ScaleForFont(4, 0.8f);
}
int HandleGap()
{
    return ScaleForFont(2, 0.8f);
}
int RotationHandleSize()
{
    return ScaleForFont(6, 0.8f);
}
// The hit margin of a selected mark.
int HandleMargin()
{
    return HandleSize() / 2 + HandleGap() + 3;
}

class CustomMarkHitTestTest : public testing::Test
{
protected:
    void SetUp() override
    {
        drawtest::UseDisplay(96);
        view.scale = Scale;
        view.gap = 20;
        marks.markson = marks.custmarkson = true;
    }

    // A mark on the sheet whose last drawing placed it at r on both sides.
    CustomMark& AddAt(int kind, const FRect& r)
    {
        CustomMark mark(kind);
        mark.positions.SetOnSheet();
        // A copy leaves the measured rectangles behind: set them on the
        // mark in the list.
        CustomMark& added = marks.GetCustomMarks().AddMark(mark);
        added.positions.SetRect(-1, false, r);
        added.positions.SetRect(-1, true, r);
        marks.ClearMarkSelection();
        return added;
    }

    CustomMark* Click(double x, double y, bool keep = false, bool toggle = false,
                      bool back = false, int* handle = nullptr, FPoint* handlePoint = nullptr)
    {
        return marks.SelectMarkAt(handle, FPoint(x, y), keep, toggle, back, MinSize(), SheetWidth,
                                  view, 0, 1, false, montaz, handlePoint);
    }
    static double MinSize() { return 5.0 / Scale; }
    int Selected(int index) { return marks.GetCustomMark(index)->selected ? 1 : 0; }

    Montaz montaz{nullptr, 1, 0, nullptr};
    Krizky& marks = montaz.GetKrizky();
    MontazView view;
};

TEST_F(CustomMarkHitTestTest, StackedMarksSelectTheUpperOneAndCycleDownwards)
{
    AddAt(CustomMark::KindRectangle, FRect(10, 10, 40, 40));
    AddAt(CustomMark::KindRectangle, FRect(20, 20, 40, 40));
    AddAt(CustomMark::KindEllipse, FRect(25, 25, 10, 10));

    // The topmost mark under the point is the last in the list.
    CustomMark* hit = Click(30, 30);
    ASSERT_NE(nullptr, hit);
    EXPECT_EQ(2, marks.editmark);
    EXPECT_EQ(-1, marks.GetEditSheet());

    // With both modifiers: the next one beneath, and from the lowest back to
    // the top.
    ASSERT_NE(nullptr, Click(30, 30, true, true));
    EXPECT_EQ(1, marks.GetSelectedMarkIndex());
    ASSERT_NE(nullptr, Click(30, 30, true, true));
    EXPECT_EQ(0, marks.GetSelectedMarkIndex());
    ASSERT_NE(nullptr, Click(30, 30, true, true));
    EXPECT_EQ(2, marks.GetSelectedMarkIndex());
    EXPECT_EQ(1, marks.GetCustomMarks().CountSelected());
}

TEST_F(CustomMarkHitTestTest, EmptyCanvasClearsUnlessAModifierKeepsTheSelection)
{
    AddAt(CustomMark::KindRectangle, FRect(10, 10, 20, 20));
    ASSERT_NE(nullptr, Click(15, 15));
    EXPECT_EQ(nullptr, Click(150, 150, true, false));
    EXPECT_EQ(1, Selected(0));
    EXPECT_EQ(nullptr, Click(150, 150, false, true));
    EXPECT_EQ(1, Selected(0));
    EXPECT_EQ(nullptr, Click(150, 150));
    EXPECT_EQ(0, Selected(0));
    EXPECT_EQ(-1, marks.editmark);

    // Custom marks switched off: nothing is hit.
    marks.custmarkson = false;
    EXPECT_EQ(nullptr, Click(15, 15));
}

TEST_F(CustomMarkHitTestTest, AThinLineIsHitWithinTheMinimumSizeAndTheMargin)
{
    // A vertical line of no width at x = 50.
    CustomMark& line = AddAt(CustomMark::KindLine, FRect(50, 10, 0, 80));
    line.subkind = CustomMark::SubkindVertical;
    // 2.5 pixels either side, plus the 1-pixel margin of an unselected mark.
    const double reach = (2.5 + 1.0) / Scale;
    EXPECT_NE(nullptr, Click(50 + reach - 0.01, 50));
    marks.ClearMarkSelection();
    EXPECT_EQ(nullptr, Click(50 + reach + 0.05, 50));
    EXPECT_EQ(nullptr, Click(50 - reach - 0.05, 50));

    // Once selected the margin is that of the handles.
    ASSERT_NE(nullptr, Click(50, 50));
    const double selectedReach = (2.5 + HandleMargin()) / Scale;
    EXPECT_NE(nullptr, Click(50 + selectedReach - 0.05, 50));
    EXPECT_EQ(1, Selected(0));
}

TEST_F(CustomMarkHitTestTest, RubberBandSelectsEveryMarkItMeets)
{
    AddAt(CustomMark::KindRectangle, FRect(10, 10, 10, 10));
    AddAt(CustomMark::KindRectangle, FRect(60, 60, 10, 10));
    AddAt(CustomMark::KindRectangle, FRect(150, 150, 10, 10));
    EXPECT_TRUE(marks.SelectMarksInRect(FRect(0, 0, 65, 65), false, false, false, MinSize(), view,
                                        0, 1, false, montaz));
    EXPECT_EQ(1, Selected(0));
    EXPECT_EQ(1, Selected(1));
    EXPECT_EQ(0, Selected(2));
    EXPECT_EQ(-1, marks.editmark);
    EXPECT_EQ(-1, marks.GetCustomMark(0)->selectedAt);

    // Keeping the selection adds; a band over nothing selects nothing.
    EXPECT_TRUE(marks.SelectMarksInRect(FRect(140, 140, 12, 20), true, false, false, MinSize(),
                                        view, 0, 1, false, montaz));
    EXPECT_EQ(3, marks.GetCustomMarks().CountSelected());
    EXPECT_FALSE(marks.SelectMarksInRect(FRect(100, 10, 5, 5), false, false, false, MinSize(),
                                         view, 0, 1, false, montaz));
    EXPECT_EQ(0, marks.GetCustomMarks().CountSelected());
}

TEST_F(CustomMarkHitTestTest, HandlesOfOneMarkAndOfSeveral)
{
    AddAt(CustomMark::KindRectangle, FRect(20, 20, 40, 30));
    AddAt(CustomMark::KindRectangle, FRect(100, 20, 40, 30));
    ASSERT_NE(nullptr, Click(30, 30));

    // The frame's corner lies t pixels outside the rectangle.
    const double t = (HandleSize() / 2 + HandleGap()) / Scale;
    int position = -5;
    EXPECT_EQ(1, marks.HitTestHandles(view, 0, 1, false, false, SheetWidth,
                                      FPoint(20 - t, 20 - t), montaz, &position));
    EXPECT_EQ(-1, position);
    EXPECT_EQ(16, marks.HitTestHandles(view, 0, 1, false, false, SheetWidth,
                                       FPoint(60 + t, 50 + t), montaz, &position));
    EXPECT_EQ(256, marks.HitTestHandles(view, 0, 1, false, false, SheetWidth, FPoint(40, 35),
                                        montaz, &position));
    EXPECT_EQ(0, marks.HitTestHandles(view, 0, 1, false, false, SheetWidth, FPoint(90, 90),
                                      montaz, &position));

    // With several selected a corner only moves them together.
    marks.GetCustomMarks().SelectAll();
    EXPECT_EQ(256, marks.HitTestHandles(view, 0, 1, false, false, SheetWidth,
                                        FPoint(20 - t / 2, 20 - t / 2), montaz, &position));
}

// Every handle a mark offers can be grabbed somewhere: the resize squares
// sit on the frame box, tried first; each rotation square stands just
// beyond its resize square, outwards (diagonally at a corner), so no resize
// square covers it. Walked pixel by pixel around the mark at two
// resolutions.
TEST_F(CustomMarkHitTestTest, EveryHandleOfEveryKindCanBeGrabbed)
{
    struct Kind
    {
        const char* what;
        int kind;
        int subkind;
        FRect rect;
        int mask;
    };
    // The masks the kinds offer: resize handles in bits 0-7, rotation
    // handles in bits 9-16.
    const Kind kinds[] = {
        {"rectangle", CustomMark::KindRectangle, 0, FRect(30, 30, 40, 30), 0x1FEFF},
        {"ellipse", CustomMark::KindEllipse, 0, FRect(30, 30, 40, 30), 0x1FEFF},
        {"text", CustomMark::KindText, 0, FRect(30, 30, 40, 30), 0x1FE55},
        {"number", CustomMark::KindNumber, 0, FRect(30, 30, 40, 30), 0x1FE55},
        {"PDF", CustomMark::KindPdf, 0, FRect(30, 30, 40, 30), 0x1FE55},
        {"horizontal line", CustomMark::KindLine, 0, FRect(30, 30, 40, 0.5), 0x11088},
        {"vertical line", CustomMark::KindLine, CustomMark::SubkindVertical, FRect(30, 30, 0.5, 40),
         0x4422},
        {"cross", CustomMark::KindCross, 0, FRect(30, 30, 10, 10), 0xFF},
        {"side mark", CustomMark::KindSide, 0, FRect(30, 30, 10, 20), 0xFF},
        {"PDF side mark", CustomMark::KindSide, CustomMark::SubkindPdf, FRect(30, 30, 10, 20), 0x55},
        {"PDF strip", CustomMark::KindStrip, CustomMark::SubkindPdf, FRect(30, 30, 40, 10), 0x55},
    };
    for (const int dpi : {96, 144})
    {
        drawtest::UseDisplay(dpi);
        // The squares' sizes in pixels: resize H + E, rotation R, and the
        // frame box t outside the mark.
        const int resize = ScaleForFont(4, 0.8f) + GetHiDpiScaled(2);
        const int rotation = RotationHandleSize();
        const int t = HandleSize() / 2 + HandleGap();
        const double beyond = (resize + rotation) / 2.0;
        for (const Kind& k : kinds)
        {
            SCOPED_TRACE(std::string(k.what) + " at " + std::to_string(dpi) + " dpi");
            marks.GetCustomMarks().Clear();
            CustomMark& mark = AddAt(k.kind, k.rect);
            mark.subkind = k.subkind;
            ASSERT_EQ(mark.GetHandleMask(1, -1), k.mask);
            ASSERT_NE(nullptr, Click(k.rect.x + k.rect.width / 2, k.rect.y + k.rect.height / 2));

            int found = 0;
            const int left = static_cast<int>(k.rect.x * Scale) - 30;
            const int top = static_cast<int>(k.rect.y * Scale) - 30;
            const int right = static_cast<int>((k.rect.x + k.rect.width) * Scale) + 30;
            const int bottom = static_cast<int>((k.rect.y + k.rect.height) * Scale) + 30;
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                {
                    const int code = marks.HitTestHandles(view, 0, 1, false, false, SheetWidth,
                                                          FPoint(x / Scale, y / Scale), montaz,
                                                          nullptr);
                    if (code != 256)
                        found |= code;
                }
            EXPECT_EQ(found, k.mask) << std::hex << "found 0x" << found;

            // A press just beyond a corner, outside the mark and its frame,
            // turns the mark where the kind turns at all.
            if ((k.mask & 0x200) != 0)
            {
                const double d = (t + beyond) / Scale;
                int handle = 0;
                EXPECT_NE(nullptr, Click(k.rect.x - d, k.rect.y - d, false, false, false, &handle));
                EXPECT_EQ(handle, 0x200);
                EXPECT_EQ(marks.HitTestHandles(view, 0, 1, false, false, SheetWidth,
                                               FPoint(k.rect.x + k.rect.width + d,
                                                      k.rect.y + k.rect.height + d),
                                               montaz, nullptr),
                          0x2000)
                    << "bottom-right";
                // The corner itself resizes.
                EXPECT_EQ(marks.HitTestHandles(view, 0, 1, false, false, SheetWidth,
                                               FPoint(k.rect.x - t / Scale, k.rect.y - t / Scale),
                                               montaz, nullptr),
                          1);
            }
        }
    }
    drawtest::UseDisplay(96);
}

TEST_F(CustomMarkHitTestTest, OnTheBackTheFirstHandleIsTheSheetRectanglesTopRight)
{
    AddAt(CustomMark::KindRectangle, FRect(20, 20, 40, 30));
    ASSERT_NE(nullptr, Click(30, 30, false, false, true));
    EXPECT_TRUE(marks.editback);

    // The screen's top-left of the mirrored mark is the sheet's top-right.
    const double t = (HandleSize() / 2 + HandleGap()) / Scale;
    int handle = 0;
    FPoint point;
    ASSERT_NE(nullptr, Click(60 + t, 20 - t, false, false, true, &handle, &point));
    EXPECT_EQ(1, handle) << "the screen's top-left handle";
    EXPECT_DOUBLE_EQ(60.0, point.x);
    EXPECT_DOUBLE_EQ(20.0, point.y);
}

TEST_F(CustomMarkHitTestTest, UnselectedMarksAndMoveQueries)
{
    AddAt(CustomMark::KindRectangle, FRect(10, 10, 10, 10));
    AddAt(CustomMark::KindRectangle, FRect(40, 10, 10, 10));
    EXPECT_TRUE(marks.IsUnselectedMarkAt(view, 0, 1, false, false, FPoint(45, 15), montaz));
    ASSERT_NE(nullptr, Click(45, 15));
    EXPECT_FALSE(marks.IsUnselectedMarkAt(view, 0, 1, false, false, FPoint(45, 15), montaz));
    EXPECT_TRUE(marks.IsUnselectedMarkAt(view, 0, 1, false, false, FPoint(15, 15), montaz));

    // The last mark selected can only go down; the first only up.
    EXPECT_TRUE(marks.CanMoveSelectionDown());
    EXPECT_FALSE(marks.CanMoveSelectionUp());
    ASSERT_NE(nullptr, Click(15, 15));
    EXPECT_TRUE(marks.CanMoveSelectionUp());
    EXPECT_FALSE(marks.CanMoveSelectionDown());
    EXPECT_TRUE(marks.HasSelectedCustomMark());
    EXPECT_TRUE(marks.ClearMarkSelection());
    EXPECT_FALSE(marks.ClearMarkSelection());
}

TEST_F(CustomMarkHitTestTest, ALineSizedToItsFrameKeepsItsVisibleLength)
{
    CustomMark& line = AddAt(CustomMark::KindLine, FRect(10, 10, 30, 0));
    line.width = 30.0;
    montaz.sheetrect = FRect(0, 0, 210, 297);
    ASSERT_NE(nullptr, Click(20, 10));
    marks.editsheet = -1;
    const double sheetWidth = montaz.GetSheetRect().width;
    ASSERT_GT(sheetWidth, 30.0);
    EXPECT_TRUE(marks.SetSelectedMarkSheetSized(true, montaz));
    EXPECT_TRUE(line.sizedToFrame);
    EXPECT_DOUBLE_EQ(30.0 - sheetWidth, line.width);
    EXPECT_FALSE(marks.SetSelectedMarkSheetSized(true, montaz));
    EXPECT_TRUE(marks.SetSelectedMarkSheetSized(false, montaz));
    EXPECT_FALSE(line.sizedToFrame);
    EXPECT_DOUBLE_EQ(30.0, line.width);
}

TEST_F(CustomMarkHitTestTest, FramesAreDrawnAroundTheSelectionOnly)
{
    AddAt(CustomMark::KindRectangle, FRect(20, 20, 40, 30));
    ASSERT_NE(nullptr, Click(30, 30));
    SelectionFrame frame;
    frame.mark = 0;
    frame.placement = -1;
    frame.frame = FRect(20, 20, 40, 30);
    frame.drawn = frame.frame;
    frame.current = true;
    marks.selectionframes.push_back(frame);

    drawtest::Canvas canvas(300, 200);
    marks.DrawSelectionFrames(canvas.dc(), view, false, SheetWidth, false, false);
    const wxImage image = canvas.Image();
    // Ink around the window rectangle (40, 40, 80, 60), none inside it or far
    // away.
    const wxRect ink = drawtest::InkBox(image, wxRect(0, 0, 300, 200));
    EXPECT_LE(ink.x, 40);
    EXPECT_GE(ink.GetRight(), 120);
    EXPECT_LE(ink.y, 40);
    EXPECT_GE(ink.GetBottom(), 100);
    EXPECT_LT(ink.GetRight(), 140);
    EXPECT_TRUE(drawtest::IsWhite(drawtest::Pixel(image, 80, 70)));
    // The rotation handles are drawn where they are grabbed: beyond the
    // corners and the edges' middles, outside the frame.
    for (const wxPoint& at : {wxPoint(29, 29), wxPoint(130, 110), wxPoint(80, 29), wxPoint(130, 70)})
    {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        const int code = marks.HitTestHandles(view, 0, 1, false, false, SheetWidth,
                                              FPoint(at.x / Scale, at.y / Scale), montaz, nullptr);
        EXPECT_GE(code, 0x200);
        EXPECT_FALSE(drawtest::InkBox(image, wxRect(at.x - 2, at.y - 2, 5, 5)).IsEmpty());
    }

    // Nothing selected: nothing drawn.
    marks.ClearMarkSelection();
    drawtest::Canvas empty(300, 200);
    marks.DrawSelectionFrames(empty.dc(), view, false, SheetWidth, false, false);
    EXPECT_TRUE(drawtest::InkBox(empty.Image(), wxRect(0, 0, 300, 200)).IsEmpty());
}

TEST_F(CustomMarkHitTestTest, TheCoordinateBoxStandsLeftOfTheFrame)
{
    AddAt(CustomMark::KindRectangle, FRect(60, 40, 40, 30));
    ASSERT_NE(nullptr, Click(70, 50));
    SelectionFrame frame;
    frame.mark = 0;
    frame.placement = -1;
    frame.frame = FRect(60, 40, 40, 30);
    frame.drawn = frame.frame;
    frame.current = true;
    frame.showCoordinates = true;
    marks.selectionframes.push_back(frame);

    // Without the switch only the frame is drawn: the mark at window x 120,
    // the frame 4 pixels off it, the rotation handles' circles (6 pixels)
    // centred 6 pixels beyond the frame.
    drawtest::Canvas plain(400, 300);
    marks.DrawSelectionFrames(plain.dc(), view, false, SheetWidth, false, false);
    EXPECT_GE(drawtest::InkBox(plain.Image(), wxRect(0, 0, 400, 300)).x, 106);

    drawtest::Canvas boxed(400, 300);
    marks.DrawSelectionFrames(boxed.dc(), view, false, SheetWidth, true, false);
    const wxRect ink = drawtest::InkBox(boxed.Image(), wxRect(0, 0, 400, 300));
    EXPECT_LT(ink.x, 100) << "the coordinates are drawn left of the frame";
    // The texts are black.
    bool black = false;
    const wxImage image = boxed.Image();
    for (int y = 60; y < 140 && !black; ++y)
        for (int x = ink.x; x < 118 && !black; ++x)
            black = drawtest::Pixel(image, x, y).Red() < 60;
    EXPECT_TRUE(black);
}

TEST_F(CustomMarkHitTestTest, ATurnedMarkIsHitWhereItIsDrawn)
{
    montaz.sheetrect = FRect(0, 0, 210, 297);
    CustomMark& mark = AddAt(CustomMark::KindRectangle, FRect(0, 0, 0, 0));
    mark.width = 40;
    mark.height = 10;
    mark.rotation = 1;
    // The drawing stores the unturned rectangle at the mark's top-left
    // point, about which the mark turns a quarter counter-clockwise.
    const FPoint o = GetMarkPosition(mark, montaz, 1, -1, false, montaz.GetSheetRect(), 0);
    mark.positions.SetRect(-1, false, FRect(o.x, o.y, 40, 10));

    // Turned, the mark covers x in [o.x, o.x + 10] and y in [o.y - 40, o.y].
    EXPECT_NE(nullptr, Click(o.x + 5, o.y - 30));
    marks.ClearMarkSelection();
    EXPECT_EQ(nullptr, Click(o.x + 30, o.y + 5)) << "where it would lie unturned";
    EXPECT_TRUE(marks.IsUnselectedMarkAt(view, 0, 1, false, false, FPoint(o.x + 5, o.y - 30),
                                         montaz));
    EXPECT_FALSE(marks.IsUnselectedMarkAt(view, 0, 1, false, false, FPoint(o.x + 30, o.y + 5),
                                          montaz));
}

} // namespace
