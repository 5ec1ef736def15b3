#include "../../editing/SheetFixture.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DisplayScale.h"
#include "EditMode.h"
#include "Krizky.h"
#include "Barcode.h"
#include "Guidelines.h"
#include "MarkSide.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "wxPlocha.h"

#include "CanvasTestEnvironment.h"
#include "StubMainWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <wx/frame.h>

// The mark tool's handles on a canvas showing a grid imposition with one
// custom mark on the sheet. The view is set by hand: 2 pixels per point,
// the front at the window's origin, the back beyond a gap of 20 pixels, so
// a front point (x, y) is the virtual pixel (2x, 2y) and a back point the
// pixel (2 * 300 + 20 + 2 * (300 - x), 2y) for a sheet 300 wide.
namespace
{
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("canvasmarks", false));

constexpr double Scale = 2.0;
constexpr double Pi = 3.14159265358979323846;

class MarkWindow : public StubMainWindow
{
public:
    MarkWindow()
        : StubMainWindow(wxS("marks"), wxPoint(0, 0), wxSize(400, 300),
                         wxFRAME_NO_TASKBAR | wxBORDER_NONE)
    {
    }
    void UpdateMarkControls(bool force) override { markControlUpdates.push_back(force); }

    // Per update of the selected mark's value controls: whether forced.
    std::vector<bool> markControlUpdates;
};

class RecordingController : public CProstredi
{
public:
    using CProstredi::CProstredi;
    int PushUndo(const wxString& actionText, bool) override
    {
        steps.push_back(actionText);
        return 0;
    }
    std::vector<wxString> steps;
};

class DetailsHost : public PlochaHost
{
public:
    void ShowTextDetails(bool barcode) override { opened.push_back(barcode ? 1 : 0); }
    std::vector<int> opened;
};

class PlochaMarksTest : public ::testing::Test
{
protected:
    PlochaMarksTest() : controller(&window, UnitPoint, UnitPoint)
    {
        mode.m_tool = mode.m_baseTool = mode.m_lastEditTool = 4;
        canvas = new wxPlocha(window.frame, wxDefaultPosition, wxSize(300, 200), &controller,
                              &mode, &host);
        CSkupMont& job = *controller.GetJob();
        job.RemoveAllMontaz();
        auto grid = sheet_test::MakeGrid(&controller.GetDocument(), {20}, {20}, 100, 100);
        imposition = grid.get();
        imposition->layoutvalid = true;
        job.AppendMontaz(std::move(grid));
        job.RebuildOrder();
        job.currentid = imposition->GetId();
        job.currenttab = 0;
        canvas->AttachToJob();
        // The grab of a handle captures the mouse, which needs a window on
        // the screen.
        window.frame->Show();
        MontazView& view = imposition->GetView();
        view.scale = Scale;
        view.gap = 20;
        view.originX = 0;
        view.originY = 0;
        Krizky& marks = imposition->GetKrizky();
        marks.markson = marks.custmarkson = true;
        // No snapping unless a test asks for it.
        controller.GetSettings()->SnapTo = 0;
    }
    ~PlochaMarksTest() override
    {
        delete window.frame;
        window.frame = nullptr;
    }

    // A mark on the sheet that the last drawing placed at r on both sides,
    // selected, without an outline.
    CustomMark& AddMark(int kind, const FRect& r)
    {
        CustomMark mark(kind, UnitPoint, UnitPoint);
        mark.positions.SetOnSheet();
        mark.width = r.width;
        mark.height = r.height;
        mark.lineWidth = 0;
        CustomMark& added = imposition->GetKrizky().GetCustomMarks().AddMark(mark);
        added.positions.SetRect(-1, false, r);
        added.positions.SetRect(-1, true, r);
        CustomMarks& list = imposition->GetKrizky().GetCustomMarks();
        list.SelectMark(list.GetCount() - 1, false, false);
        return added;
    }

    static wxPoint Pixel(const FPoint& p, bool back = false)
    {
        const double x = back ? 2 * 300 * Scale + 20 - p.x * Scale : p.x * Scale;
        return wxPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(p.y * Scale)));
    }

    void Press(const FPoint& p, bool back = false, bool shift = false)
    {
        canvas->PressMarkTool(Pixel(p, back), p, back, shift, false);
    }

    // The handles' reach beyond the mark, in points.
    static double FrameReach() { return (ScaleForFont(4, 0.8f) / 2 + ScaleForFont(2, 0.8f)) / Scale; }
    // How far a rotation handle's centre lies beyond the frame (outwards
    // from its resize handle), in points: half the resize square (H + E)
    // and half the rotation square (R).
    static double RotationBeyond()
    {
        return (ScaleForFont(4, 0.8f) + GetHiDpiScaled(2) + ScaleForFont(6, 0.8f)) / 2.0 / Scale;
    }

    CustomMark& Mark() { return *imposition->GetKrizky().GetCustomMarks().GetMark(0); }

    MarkWindow window;
    RecordingController controller;
    EditMode mode;
    DetailsHost host;
    wxPlocha* canvas = nullptr;
    Montaz* imposition = nullptr;
};

const FRect Box(100, 50, 40, 20);

TEST_F(PlochaMarksTest, AHandleResizesTheMarkAndTheReleaseStoresTheScaleStep)
{
    struct Case
    {
        const char* what;
        FPoint handle; // the handle pressed, on the front
        FPoint moveBy; // points
        bool shift;
        int code;
        double width;
        double height;
    };
    const double t = FrameReach();
    const Case cases[] = {
        {"right edge out by 10", {140 + t, 60}, {10, 3}, false, 8, 50, 20},
        {"bottom edge down by 5", {120, 70 + t}, {4, 5}, false, 32, 40, 25},
        {"left edge in by 10", {100 - t, 60}, {10, 0}, false, 128, 30, 20},
        // A rectangle's corner scales each way on its own, and with Shift
        // both by the larger factor.
        {"corner", {140 + t, 70 + t}, {10, 10}, false, 16, 50, 30},
        {"corner with Shift", {140 + t, 70 + t}, {10, 2}, true, 16, 50, 25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        imposition->GetKrizky().GetCustomMarks().Clear();
        CustomMark& mark = AddMark(CustomMark::KindRectangle, Box);
        controller.steps.clear();

        Press(c.handle, false, c.shift);
        ASSERT_EQ(canvas->GetDragState(), 14);
        EXPECT_EQ(canvas->GetHandleCode(), c.code);
        window.toolState = 4;
        window.markControlUpdates.clear();
        canvas->StepMarkResize(Pixel(c.handle + c.moveBy), c.shift);
        EXPECT_TRUE(canvas->IsMarkChanged());
        // The mark's value controls follow each step at once.
        EXPECT_EQ(window.markControlUpdates, std::vector<bool>{true});
        window.toolState = 0;
        canvas->EndLeftDrag();

        EXPECT_EQ(canvas->GetDragState(), 0);
        EXPECT_NEAR(mark.width, c.width, 1e-9);
        EXPECT_NEAR(mark.height, c.height, 1e-9);
        ASSERT_EQ(controller.steps.size(), 1u);
        EXPECT_EQ(controller.steps[0], GetTextForKey(wxS("UNDO/CUSTOMMARKSCALE")));
    }
}
TEST_F(PlochaMarksTest, ASnappedResizeBringsTheHandleItselfOntoTheGuide)
{
    CustomMark& mark = AddMark(CustomMark::KindRectangle, Box);
    imposition->guidelines.Add(145, false);
    controller.GetSettings()->GuidesShown = true;
    controller.GetSettings()->SnapTo = 1;
    // Grabbed FrameReach() right of the edge: the pointer at 144 plus that
    // reach puts the edge at 144, within snapping distance of the guide.
    const double t = FrameReach();
    Press({140 + t, 60});
    ASSERT_EQ(canvas->GetDragState(), 14);
    canvas->StepMarkResize(Pixel({144 + t, 60}), false);
    EXPECT_TRUE(canvas->IsSnappedX());
    EXPECT_FALSE(canvas->IsSnappedY());
    EXPECT_EQ(canvas->GetSnapLineX(), 145);
    EXPECT_NEAR(mark.width, 45, 1e-9);

    // Without any snap option the handle follows the pointer exactly.
    controller.GetSettings()->SnapTo = 0;
    canvas->StepMarkResize(Pixel({144 + t, 60}), false);
    EXPECT_FALSE(canvas->IsSnappedX());
    EXPECT_NEAR(mark.width, 44, 1e-9);
    canvas->EndLeftDrag();
}

TEST_F(PlochaMarksTest, OnTheBackTheVisuallyRightHandleGrowsTheMarkToTheRight)
{
    CustomMark& mark = AddMark(CustomMark::KindRectangle, Box);
    // On the back the sheet's x = 100 edge shows on the right.
    const double t = FrameReach();
    Press({100 - t, 60}, true);
    ASSERT_EQ(canvas->GetDragState(), 14);
    // The handle found is the one the screen shows on the right.
    EXPECT_EQ(canvas->GetHandleCode(), 8);
    // 10 points to the right on the screen is 10 less on the back's sheet.
    canvas->StepMarkResize(Pixel({90 - t, 60}, true), false);
    canvas->EndLeftDrag();
    EXPECT_NEAR(mark.width, 50, 1e-9);
    EXPECT_EQ(controller.steps.size(), 1u);
}

TEST_F(PlochaMarksTest, APressWithoutMotionChangesNothingAndStoresNothing)
{
    CustomMark& mark = AddMark(CustomMark::KindText, Box);
    const double reach = FrameReach();
    // A text's edges turn it: the top-centre rotation handle.
    const FPoint rotate(120, 50 - reach - RotationBeyond());
    const FPoint corner(140 + reach, 70 + reach);
    for (const FPoint& p : {rotate, corner})
    {
        Press(p);
        const int state = canvas->GetDragState();
        EXPECT_TRUE(state == 13 || state == 14) << state;
        canvas->StepMarkRotation(Pixel(p));
        canvas->EndLeftDrag();
        EXPECT_EQ(canvas->GetDragState(), 0);
    }
    EXPECT_EQ(canvas->GetHandleCode(), 16);
    EXPECT_TRUE(controller.steps.empty());
    EXPECT_FALSE(canvas->IsMarkChanged());
    EXPECT_EQ(mark.rotation, 0);
    EXPECT_NEAR(mark.width, 40, 1e-9);
}

TEST_F(PlochaMarksTest, ARotationHandleTurnsTheMarkAQuarterEachWay)
{
    const double reach = FrameReach();
    struct Case
    {
        const char* what;
        bool back;
        FPoint to; // where the pointer goes, a quarter turn about the pivot
        double angle;
    };
    // The top-centre handle turns about the bottom's middle (120, 70); the
    // handle lies d above it.
    const double d = 20 + reach + RotationBeyond();
    const Case cases[] = {
        // Clockwise on the screen: the angle (counter-clockwise) goes down.
        {"front, clockwise", false, {120 + d, 70}, -90},
        {"front, counter-clockwise", false, {120 - d, 70}, 90},
        // The back is mirrored: the same screen motion turns the other way
        // on the back's sheet, whose angles are mirrored in turn.
        {"back, clockwise on the screen", true, {120 - d, 70}, 90},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        imposition->GetKrizky().GetCustomMarks().Clear();
        CustomMark& mark = AddMark(CustomMark::KindText, Box);
        controller.steps.clear();
        Press({120, 70 - d}, c.back);
        ASSERT_EQ(canvas->GetDragState(), 13);
        window.toolState = 4;
        window.markControlUpdates.clear();
        canvas->StepMarkRotation(Pixel(c.to, c.back));
        EXPECT_EQ(window.markControlUpdates, std::vector<bool>{true});
        window.toolState = 0;
        canvas->EndLeftDrag();
        EXPECT_EQ(mark.rotation, CustomMark::RotationFree);
        EXPECT_NEAR(mark.freeAngle, c.angle, 1e-6);
        ASSERT_EQ(controller.steps.size(), 1u);
        EXPECT_EQ(controller.steps[0], GetTextForKey(wxS("UNDO/CUSTOMMARKMOVE")));
    }
}

TEST_F(PlochaMarksTest, TheMarkToolsPressGrabsTheBodyOrStartsARubberBand)
{
    AddMark(CustomMark::KindRectangle, FRect(20, 150, 30, 10));
    AddMark(CustomMark::KindRectangle, Box);
    struct Case
    {
        FPoint at;
        int state;
        int selectedIndex;
    };
    const Case cases[] = {
        {{120, 60}, 8, 1},  // the selected mark's body
        {{30, 155}, 8, 0},  // another mark: selected and grabbed
        {{250, 20}, 15, -1}, // nothing: a rubber band, the selection cleared
    };
    for (const Case& c : cases)
    {
        canvas->SetDragState(0);
        Press(c.at);
        EXPECT_EQ(canvas->GetDragState(), c.state) << c.at.x;
        EXPECT_EQ(imposition->GetKrizky().GetSelectedMarkIndex(), c.selectedIndex) << c.at.x;
    }
}

TEST_F(PlochaMarksTest, HoverShowsTheCursorOfTheHandleOrTheMark)
{
    AddMark(CustomMark::KindRectangle, FRect(20, 150, 30, 10));
    AddMark(CustomMark::KindRectangle, Box);
    const double t = FrameReach();
    struct Case
    {
        FPoint at;
        bool back;
        bool ends;
        const char* cursor;
    };
    const Case cases[] = {
        {{140 + t, 60}, false, true, "WXCURSOR_CM_HORIZ"},
        {{140 + t, 70 + t}, false, true, "WXCURSOR_CM_LEFTUP"},
        {{100 - t, 70 + t}, false, true, "WXCURSOR_CM_RIGHTUP"},
        {{120, 60}, false, true, "WXCURSOR_CM_MOVE"},
        {{30, 155}, false, true, "WXCURSOR_CM_OVER"},
        {{250, 20}, false, false, "WXCURSOR_CM_EDIT"},
        // On the back the sheet's bottom-left corner shows bottom right.
        {{100 - t, 70 + t}, true, true, "WXCURSOR_CM_LEFTUP"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cursor);
        wxMouseEvent motion(wxEVT_MOTION);
        EXPECT_EQ(canvas->HoverMarkHandles(motion, c.at, c.back), c.ends);
        EXPECT_EQ(motion.GetSkipped(), c.ends);
        EXPECT_EQ(canvas->GetCursorName(), c.cursor);
        // A left press always goes on to the press of the tool.
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        EXPECT_FALSE(canvas->HoverMarkHandles(press, c.at, c.back));
    }
}

TEST_F(PlochaMarksTest, ADoubleClickOpensTheDetailsOfATextOrATypedBarcode)
{
    struct Case
    {
        int kind;
        int source;
        std::vector<int> opened;
    };
    const Case cases[] = {
        {CustomMark::KindText, 0, {0}},
        {CustomMark::KindBarcode, Barcode::SourceText, {1}},
        {CustomMark::KindBarcode, Barcode::SourceField, {}},
        {CustomMark::KindRectangle, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        imposition->GetKrizky().GetCustomMarks().Clear();
        CustomMark& mark = AddMark(c.kind, Box);
        if (Barcode* barcode = mark.GetBarcode())
            barcode->dataSource = c.source;
        // Not selected: the double-click finds and selects it first.
        imposition->GetKrizky().GetCustomMarks().Deselect(-1);
        host.opened.clear();
        canvas->OnMarkDoubleClick(FPoint(120, 60), false);
        EXPECT_EQ(host.opened, c.opened);
        EXPECT_EQ(imposition->GetKrizky().GetSelectedMarkIndex(), 0);
    }
}
TEST_F(PlochaMarksTest, ATurnedMarksHandleShowsTheCursorOfWhereItPointsNow)
{
    CustomMark& mark = AddMark(CustomMark::KindEllipse, Box);
    // A quarter turn counter-clockwise: the mark's own right handle points
    // up, its top handle left.
    mark.rotation = 1;
    Krizky& marks = imposition->GetKrizky();
    const int flags = GetSheetSideFlags(*imposition, 1, false);
    struct Case
    {
        int own;
        const char* cursor;
    };
    const Case cases[] = {{8, "WXCURSOR_CM_VERT"}, {2, "WXCURSOR_CM_HORIZ"},
                          {4, "WXCURSOR_CM_LEFTUP"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.own);
        // Where the marks library finds that handle of the turned mark.
        bool found = false;
        FPoint at;
        for (double y = 0; y < 150 && !found; y += 0.5)
            for (double x = 40; x < 220 && !found; x += 0.5)
                if (marks.HitTestHandles(imposition->GetView(), flags, 1, false, false,
                                         imposition->GetExtentRight(), FPoint(x, y), *imposition,
                                         nullptr) == c.own)
                {
                    found = true;
                    at = FPoint(x, y);
                }
        ASSERT_TRUE(found);
        wxMouseEvent motion(wxEVT_MOTION);
        EXPECT_TRUE(canvas->HoverMarkHandles(motion, at, false));
        EXPECT_EQ(canvas->GetCursorName(), c.cursor);
    }
}
TEST_F(PlochaMarksTest, ATurnedMarkGrowsAlongItsOwnAxis)
{
    CustomMark& mark = AddMark(CustomMark::KindEllipse, Box);
    mark.rotation = 1;
    Krizky& marks = imposition->GetKrizky();
    const int flags = GetSheetSideFlags(*imposition, 1, false);
    // The mark's own right handle, which a quarter turn put on top.
    FPoint at;
    bool found = false;
    for (double y = 0; y < 150 && !found; y += 0.5)
        for (double x = 40; x < 220 && !found; x += 0.5)
            if (marks.HitTestHandles(imposition->GetView(), flags, 1, false, false,
                                     imposition->GetExtentRight(), FPoint(x, y), *imposition,
                                     nullptr) == 8)
            {
                found = true;
                at = FPoint(x, y);
            }
    ASSERT_TRUE(found);
    Press(at);
    ASSERT_EQ(canvas->GetDragState(), 14);
    ASSERT_EQ(canvas->GetHandleCode(), 8);
    // Up on the screen is along the mark's own width.
    canvas->StepMarkResize(Pixel(at + FPoint(0, -10)), false);
    canvas->EndLeftDrag();
    EXPECT_NEAR(mark.width, 50, 1e-9);
    EXPECT_NEAR(mark.height, 20, 1e-9);
}
} // namespace
