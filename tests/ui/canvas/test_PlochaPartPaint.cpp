#include "../../editing/SheetFixture.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "Guidelines.h"
#include "Krizky.h"
#include "PredvolbyData.h"
#include "ScreenCapture.h"
#include "YieldUntil.h"
#include "wxPlocha.h"

#include "CanvasTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <wx/filename.h>
#include <wx/frame.h>

// A step of a mark's resize repaints only the parts of the sheet it
// changed. The canvas shows a free layout of twelve positions with two
// guides at 1 pixel per point, the front's sheet corner at the virtual
// pixel (10, 10) and the back beyond a gap of 20 pixels; a front point
// (x, y) is the pixel (10 + x, 10 + y).
namespace
{
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("canvaspart", false));

int coordinatesOption = 0;
int dimensionsOption = 0;
int ViewOptions(const DataProstredi*, ViewOption option)
{
    if (option == ViewOption::Guidelines)
        return 1;
    if (option == ViewOption::ShowCoords)
        return coordinatesOption;
    if (option == ViewOption::Dimensions)
        return dimensionsOption;
    return 0;
}

class StubMainWindow : public ControllerMainWindow
{
public:
    StubMainWindow()
        : frame(new wxFrame(nullptr, wxID_ANY, wxS("parts"), wxPoint(0, 0), wxSize(720, 340),
                            wxFRAME_NO_TASKBAR | wxBORDER_NONE))
    {
    }
    ~StubMainWindow() override { delete frame; }
    wxWindow* GetWindow() const override { return frame; }
    void RefreshViews(bool, bool, bool, bool, bool) override {}
    void UpdateImpositionTabs() override {}
    void UpdateUnitControls() override {}
    int GetToolState() const override { return 0; }
    void SetToolState(int) override {}

    wxFrame* frame;
};

// Keeps every rectangle the canvas asked to have repainted (an empty one
// for the whole window).
class RecordingPlocha : public wxPlocha
{
public:
    using wxPlocha::wxPlocha;
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override
    {
        refreshed.push_back(rect ? *rect : wxRect());
        wxPlocha::Refresh(erase, rect);
    }
    std::vector<wxRect> refreshed;
};

// The selection frame's handles and the gap between them and the mark.
int HandleSize()
{
    return ScaleForFont(4, 0.8f);
}
int HandleGap()
{
    return ScaleForFont(2, 0.8f);
}

bool SameImage(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(),
                       static_cast<std::size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

// The box of the pixels that differ, for the failure's message.
wxRect Differing(const wxImage& a, const wxImage& b)
{
    wxRect box;
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return box;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
    return box;
}

// The failing pictures go beside the test for a look.
void Keep(const wxImage& image, const wxString& name)
{
    image.SaveFile(wxFileName::GetTempDir() + wxS("/vlx_partpaint_") + name + wxS(".png"),
                   wxBITMAP_TYPE_PNG);
}

class PlochaPartPaintTest : public ::testing::Test
{
public:
    PlochaPartPaintTest() : controller(&window, UnitPoint, UnitPoint)
    {
        coordinatesOption = 0;
        dimensionsOption = 0;
        EditingServices services;
        services.getViewOption = &ViewOptions;
        SetEditingServices(services);
        InstallEditingServices();
        InstallPlochaServices();
        mode.m_tool = mode.m_baseTool = mode.m_lastEditTool = 4;
        canvas = new RecordingPlocha(window.frame, wxPoint(0, 0), wxSize(700, 320), &controller,
                                     &mode, nullptr);
        canvas->UsePointerOutside([] { return false; });
        MakeImposition();
        window.frame->Show();
        EXPECT_TRUE(YieldUntil([this] { return canvas->IsShownOnScreen(); }));
        // Shown, the canvas fitted the view to its size.
        SetView();
    }

    // A new imposition, the job's current one.
    void MakeImposition()
    {
        CSkupMont& job = *controller.GetJob();
        job.RemoveAllMontaz();
        auto grid = sheet_test::MakeGrid(&controller.GetDocument(), {20, 80, 140, 200},
                                         {20, 80, 140}, 50, 50);
        imposition = grid.get();
        imposition->freemode = true;
        imposition->layoutvalid = true;
        imposition->fittowindow = false;
        imposition->guidelines.guides.Add(Guideline(170, false));
        imposition->guidelines.guides.Add(Guideline(120, true));
        job.AppendMontaz(std::move(grid));
        job.RebuildOrder();
        job.currentid = imposition->GetId();
        job.currenttab = 0;
        canvas->AttachToJob();
        canvas->SetCanvasVirtualSize(wxSize(650, 230));
        PredvolbyData& settings = *controller.GetSettings();
        settings.GuidesShown = true;
        settings.GuidesLocked = false;
        settings.SnapTo = 0;
        Krizky& marks = imposition->GetKrizky();
        marks.markson = marks.custmarkson = true;
        SetView();
    }
    ~PlochaPartPaintTest() override
    {
        // A grabbed handle holds the mouse.
        if (canvas->HasCapture())
            canvas->ReleaseMouse();
        // The canvas goes before the controller it points at.
        delete window.frame;
        window.frame = nullptr;
        SetEditingServices(EditingServices());
    }

    void SetView()
    {
        MontazView& view = imposition->GetView();
        view.scale = 1;
        view.gap = 20;
        view.originX = 10;
        view.originY = 10;
    }

    // A selected rectangle mark, 40 by 20 with its middle offset from the
    // middle of the sheet, or 20 by 10 in the middle of every position,
    // drawn with an outline of width line.
    CustomMark& AddMark(bool onPositions, double offsetX, double offsetY, double line)
    {
        CustomMark mark(CustomMark::KindRectangle, UnitPoint, UnitPoint);
        if (onPositions)
        {
            // In the middle of each position.
            mark.positions.SetOnPositions(true);
            mark.width = 20;
            mark.height = 10;
            offsetX = offsetY = 0;
        }
        else
        {
            mark.positions.SetOnSheet();
            mark.width = 40;
            mark.height = 20;
        }
        mark.offsetX = offsetX;
        mark.offsetY = offsetY;
        mark.lineWidth = line;
        CustomMarks& list = imposition->GetKrizky().GetCustomMarks();
        CustomMark& added = list.AddMark(mark);
        list.SelectMark(list.GetCount() - 1, false, false);
        if (onPositions)
            imposition->GetKrizky().editsheet = 0;
        return added;
    }

    int Paints() const { return canvas->GetFullPaintCount() + canvas->GetPartPaintCount(); }

    void PaintWhole()
    {
        const int before = canvas->GetFullPaintCount();
        canvas->Refresh(false);
        canvas->Update();
        ASSERT_TRUE(YieldUntil([&] { return canvas->GetFullPaintCount() > before; }))
            << "the canvas was never painted";
    }

    // The virtual pixel of the lower right handle of the mark where the
    // last paint placed it.
    wxPoint LowerRightHandle(const CustomMark& mark, bool back)
    {
        const Krizky& marks = imposition->GetKrizky();
        // The placed rectangle holds the outline, half of it beyond the
        // mark's edges.
        FRect box = mark.GetPlacedRect(marks.GetEditSheet(), back);
        const double half = mark.lineWidth / 2;
        box = FRect(box.x + half, box.y + half, box.width - 2 * half, box.height - 2 * half);
        const double reach = HandleSize() / 2.0 + HandleGap();
        const double right = box.x + box.width + reach;
        const double bottom = box.y + box.height + reach;
        // The back is the front mirrored beyond the gap: 10 + 300 + 20 +
        // (300 - x); its visually right handle is the mark's left one.
        const double x = back ? 10 + 300 + 20 + 300 - (box.x - reach) : 10 + right;
        return wxPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(10 + bottom)));
    }

    void Press(const wxPoint& at, bool back)
    {
        FPoint sheet;
        imposition->GetView().ToSheetPointSide(sheet, at, back, imposition->GetExtentRight());
        canvas->PressMarkTool(at, sheet, back, false, false);
    }

    // One mouse event through the canvas's handler, at a window pixel.
    void Mouse(wxEventType type, const wxPoint& at, bool leftDown)
    {
        wxMouseEvent event(type);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_leftDown = leftDown;
        event.SetEventObject(canvas);
        canvas->OnMouseEvent(event);
    }

    // Presses the position under the pointer with the select tool and
    // waits for the repaint of its selection.
    void PressPosition(const wxPoint& at)
    {
        // Positions are selected and moved in the expert mode.
        controller.GetDocument().mode = DataProstredi::ModeExpert;
        mode = EditMode();
        mode.SetMode(EditMode::Select, nullptr);
        Mouse(wxEVT_LEFT_DOWN, at, true);
        ASSERT_EQ(canvas->GetDragState(), 7);
        ASSERT_TRUE(YieldUntil([&] { return !canvas->IsRedrawPending(); }));
        canvas->refreshed.clear();
    }

    // The picture and the screen after the steps drawn in parts are those
    // of a paint of the whole.
    void ExpectSameAsWhole(const wxString& name)
    {
        const wxImage parts = canvas->GetPicture().ConvertToImage();
        const wxRect onScreen(canvas->ClientToScreen(wxPoint(0, 0)), canvas->GetClientSize());
        const wxImage partsShown = CaptureScreen(onScreen);
        PaintWhole();
        const wxImage whole = canvas->GetPicture().ConvertToImage();
        const wxImage wholeShown = CaptureScreen(onScreen);
        const wxRect differing = Differing(parts, whole);
        EXPECT_TRUE(SameImage(parts, whole))
            << "differing " << differing.x << "," << differing.y << " " << differing.width << "x"
            << differing.height << " first " << int(parts.GetRed(differing.x, differing.y)) << ","
            << int(parts.GetGreen(differing.x, differing.y)) << ","
            << int(parts.GetBlue(differing.x, differing.y)) << " vs "
            << int(whole.GetRed(differing.x, differing.y)) << ","
            << int(whole.GetGreen(differing.x, differing.y)) << ","
            << int(whole.GetBlue(differing.x, differing.y));
        const wxRect differingShown = Differing(partsShown, wholeShown);
        EXPECT_TRUE(SameImage(partsShown, wholeShown))
            << "differing " << differingShown.x << "," << differingShown.y << " "
            << differingShown.width << "x" << differingShown.height;
        if (!SameImage(parts, whole) || !SameImage(partsShown, wholeShown))
        {
            Keep(partsShown, name + wxS("_parts"));
            Keep(wholeShown, name + wxS("_whole"));
            Keep(parts, name + wxS("_partspicture"));
            Keep(whole, name + wxS("_wholepicture"));
        }
    }

    // Position 0 holds a page of 90 by 84 on both sides, with bleeds of 20,
    // and shows it whole beyond its 50 by 50.
    void PlaceLargePage()
    {
        PageGroups& groups = *controller.GetDocument().GetPageGroups();
        if (groups.GetGroupCount() == 0)
            groups.AddGroup(0);
        PageGroup& group = groups.FindGroup(0);
        if (group.GetPageCount() == 0)
            group.InsertPage(-1, sheet_test::MakePage(90, 84), 0);
        Pozice& p = imposition->positions[0];
        p.pospagefront = p.pospageback = 0;
        p.blank = false;
        p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = 20;
        p.UpdateBleedRect();
        imposition->croppages = false;
    }

    StubMainWindow window;
    CProstredi controller;
    EditMode mode;
    RecordingPlocha* canvas = nullptr;
    Montaz* imposition = nullptr;
};

TEST_F(PlochaPartPaintTest, AResizeStepRepaintsTheMarksOldAndNewFramesOnly)
{
    // At 96 dpi a handle is 4 pixels and stands 2 pixels off the mark.
    ASSERT_EQ(HandleSize(), 4);
    ASSERT_EQ(HandleGap(), 2);
    // The sheet's middle is (150, 100): the mark is (100, 50) to
    // (140, 70), the pixels 110 to 150 across and 60 to 80 down.
    CustomMark& mark = AddMark(false, -30, -40, 0);
    PaintWhole();
    const wxPoint handle = LowerRightHandle(mark, false);
    EXPECT_EQ(handle, wxPoint(10 + 140 + 4, 10 + 70 + 4));
    Press(handle, false);
    ASSERT_EQ(canvas->GetDragState(), 14);
    ASSERT_EQ(canvas->GetHandleCode(), 16);
    canvas->refreshed.clear();
    const int partsBefore = canvas->GetPartPaintCount();

    canvas->StepMarkResize(handle + wxPoint(12, 6), false);

    EXPECT_DOUBLE_EQ(mark.width, 52);
    EXPECT_DOUBLE_EQ(mark.height, 26);
    // The frame before: the mark's 40 by 20 pixels and 16 around them (the
    // gap of 2, half a handle, 2; the rotation circle of 6 pixels centred 6
    // beyond its resize handle, 6 + 3; a pixel of outline, one for rounding
    // and one for smoothing): (94, 44) to (166, 96), 73 by 53 pixels with the last one. The
    // right edge moved 12 and the bottom 6: 18 pixels, and one to spare,
    // around. The back shows the mark mirrored about 320: 490 to 530
    // across, its frame from 474.
    const std::vector<wxRect> expected{wxRect(94 - 19, 44 - 19, 73 + 38, 53 + 38),
                                       wxRect(474 - 19, 44 - 19, 73 + 38, 53 + 38)};
    EXPECT_EQ(canvas->refreshed, expected);
    EXPECT_TRUE(YieldUntil([&] { return canvas->GetPartPaintCount() > partsBefore; }));
    EXPECT_TRUE(canvas->GetStaleParts().empty());
}

TEST_F(PlochaPartPaintTest, TheSheetAfterResizeStepsIsTheSheetPaintedWhole)
{
    struct Case
    {
        const char* what;
        bool onPositions;
        bool back;
        int coordinates;
        double line;
        std::vector<wxPoint> steps; // pixels from the handle
    };
    // The mark's lower right corner is at (140, 70) on the sheet; the
    // vertical guide at 170 and the horizontal one at 120 catch the handle
    // within 6 pixels.
    const Case cases[] = {
        {"grown and shrunk", false, false, 0, 0, {{12, 6}, {20, 15}, {-8, -4}, {3, 1}}},
        {"with an outline and the coordinates", false, false, 1, 2, {{5, 5}, {-10, 12}, {25, 3}}},
        {"onto a guide and off it again",
         false,
         false,
         0,
         1,
         {{10, 10}, {27, 12}, {28, 47}, {29, 48}, {10, 10}}},
        {"on the back", false, true, 1, 1, {{6, 4}, {-12, 9}, {20, 20}}},
        {"a copy on every position", true, false, 0, 1, {{4, 3}, {9, 6}, {-3, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeImposition();
        coordinatesOption = c.coordinates;
        controller.GetSettings()->SnapTo = 1 | 2;
        CustomMark& mark = AddMark(c.onPositions, -30, -40, c.line);
        PaintWhole();
        const wxPoint handle = LowerRightHandle(mark, c.back);
        Press(handle, c.back);
        ASSERT_EQ(canvas->GetDragState(), 14);
        const double widthBefore = mark.width;
        const int fullBefore = canvas->GetFullPaintCount();
        const int partsBefore = canvas->GetPartPaintCount();
        bool snapped = false;
        bool linesOnly = false;
        for (const wxPoint& step : c.steps)
        {
            const int paints = Paints();
            canvas->StepMarkResize(handle + step, false);
            ASSERT_TRUE(YieldUntil([&] { return Paints() > paints; }));
            snapped = snapped || canvas->IsSnappedX() || canvas->IsSnappedY();
            linesOnly = linesOnly || !canvas->GetLastPaintedLineParts().empty();
        }
        EXPECT_NE(mark.width, widthBefore);
        // Every step drew parts only, one over the other.
        EXPECT_EQ(canvas->GetFullPaintCount(), fullBefore);
        EXPECT_EQ(canvas->GetPartPaintCount(), partsBefore + static_cast<int>(c.steps.size()));
        if (std::string(c.what).find("guide") != std::string::npos)
        {
            EXPECT_TRUE(snapped);
            // The line's strip across the canvas was not drawn with the
            // sheet under it.
            EXPECT_TRUE(linesOnly);
        }

        ExpectSameAsWhole(wxString(c.what).BeforeFirst(' '));
        canvas->EndLeftDrag();
        PaintWhole();
    }
}

TEST_F(PlochaPartPaintTest, ARefreshOfTheWholeOrANewViewDrawsEverythingAnew)
{
    AddMark(false, -30, -40, 0);
    struct Case
    {
        const char* what;
        void (*between)(PlochaPartPaintTest&);
        bool parts;
    };
    const Case cases[] = {
        {"nothing else", [](PlochaPartPaintTest&) {}, true},
        {"a refresh of the whole", [](PlochaPartPaintTest& t) { t.canvas->Refresh(false); }, false},
        {"another scale", [](PlochaPartPaintTest& t) { t.imposition->GetView().scale = 1.1; },
         false},
        {"the sheet moved", [](PlochaPartPaintTest& t) { t.imposition->GetView().originX = 12; },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PaintWhole();
        const int full = canvas->GetFullPaintCount();
        const int parts = canvas->GetPartPaintCount();
        canvas->RefreshParts({wxRect(100, 50, 30, 30)});
        c.between(*this);
        canvas->Update();
        ASSERT_TRUE(YieldUntil([&] { return Paints() > full + parts; }));
        EXPECT_EQ(canvas->GetFullPaintCount(), full + (c.parts ? 0 : 1));
        EXPECT_EQ(canvas->GetPartPaintCount(), parts + (c.parts ? 1 : 0));
        SetView();
    }
}

// ---- a drag of positions ----

TEST_F(PlochaPartPaintTest, APositionStepRepaintsItsOldAndNewBoxesOnBothSides)
{
    // Position 0 is (20, 20) to (70, 70): the pixels 30 to 80 across and
    // down on the front, and on the back, mirrored about 320, 560 to 610.
    // Its frames and labels may reach 16 pixels beyond.
    ASSERT_EQ(ScaleForFont(16, 0.7f), 16);
    PaintWhole();
    PressPosition(wxPoint(55, 55));
    const int partsBefore = canvas->GetPartPaintCount();

    Mouse(wxEVT_MOTION, wxPoint(62, 58), true);

    EXPECT_DOUBLE_EQ(imposition->GetPosition(0).posleft, 27);
    EXPECT_DOUBLE_EQ(imposition->GetPosition(0).postop, 23);
    // Front: before (14, 14) to (96, 96), after 7 right and 3 down, to
    // (103, 99): 90 by 86 pixels. Back: after 553 to 603, grown to 537,
    // and before up to 626: the same size from (537, 14).
    const std::vector<wxRect> expected{wxRect(14, 14, 90, 86), wxRect(537, 14, 90, 86)};
    EXPECT_EQ(canvas->refreshed, expected);
    EXPECT_TRUE(YieldUntil([&] { return canvas->GetPartPaintCount() > partsBefore; }));
    Mouse(wxEVT_LEFT_UP, wxPoint(62, 58), false);
}

TEST_F(PlochaPartPaintTest, ASnapLineThatComesOrGoesIsRepaintedWithoutTheSheetUnderIt)
{
    // The line is a pixel wide with a pixel each side for its smoothing.
    ASSERT_EQ(ScaleForFont(1, 0.7f), 1);
    controller.GetSettings()->SnapTo = 1 | 2;
    PaintWhole();
    PressPosition(wxPoint(55, 55));
    const int height = canvas->GetClientSize().y;
    // Position 0's right edge 70 moved 97 is 3 short of the upright guide
    // at 170: it snaps there, and the line stands at the pixel 180.
    const wxRect strip(180 - 2, 0, 5, height);
    struct Step
    {
        wxPoint by;
        bool snapped;
    };
    for (const Step& step : {Step{{97, 10}, true}, Step{{10, 10}, false}})
    {
        SCOPED_TRACE(step.snapped ? "the line comes" : "the line goes");
        const int paints = Paints();
        Mouse(wxEVT_MOTION, wxPoint(55, 55) + step.by, true);
        ASSERT_TRUE(YieldUntil([&] { return Paints() > paints; }));
        EXPECT_EQ(canvas->IsSnappedX(), step.snapped);
        EXPECT_FALSE(canvas->WasLastPaintWhole());
        EXPECT_EQ(canvas->GetLastPaintedLineParts(), std::vector<wxRect>{strip});
        // The sheet was drawn anew only around the position.
        ASSERT_FALSE(canvas->GetLastPaintedParts().empty());
        for (const wxRect& part : canvas->GetLastPaintedParts())
            EXPECT_LT(part.height, height) << part.x << "," << part.y;
    }
    EXPECT_DOUBLE_EQ(imposition->GetPosition(0).posleft, 30);
    ExpectSameAsWhole(wxS("linegone"));
    Mouse(wxEVT_LEFT_UP, wxPoint(65, 65), false);
}

TEST_F(PlochaPartPaintTest, TheRubberBandIsDrawnOverTheSheetWithoutDrawingTheSheetAnew)
{
    controller.GetDocument().mode = DataProstredi::ModeExpert;
    mode = EditMode();
    mode.SetMode(EditMode::Select, nullptr);
    struct Case
    {
        const char* what;
        wxPoint press;
        std::vector<wxPoint> steps;
    };
    // Between the positions (20 to 70, 80 to 130, ...), so that the press
    // takes no position; the band grows, shrinks and turns past its press.
    const Case cases[] = {
        {"down and right", {85, 85}, {{120, 110}, {200, 180}, {150, 140}}},
        {"over its press", {145, 145}, {{200, 200}, {100, 90}, {40, 30}, {160, 150}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PaintWhole();
        Mouse(wxEVT_LEFT_DOWN, c.press, true);
        ASSERT_TRUE(YieldUntil([&] { return !canvas->IsRedrawPending(); }));
        const int full = canvas->GetFullPaintCount();
        for (const wxPoint& step : c.steps)
        {
            const int paints = Paints();
            Mouse(wxEVT_MOTION, step, true);
            ASSERT_TRUE(YieldUntil([&] { return Paints() > paints; }));
            EXPECT_TRUE(canvas->GetLastPaintedParts().empty());
            EXPECT_FALSE(canvas->GetLastPaintedLineParts().empty());
        }
        EXPECT_EQ(canvas->GetDragState(), 5);
        EXPECT_EQ(canvas->GetFullPaintCount(), full);
        ExpectSameAsWhole(wxS("band"));
        Mouse(wxEVT_LEFT_UP, c.steps.back(), false);
        EXPECT_EQ(canvas->GetDragState(), 0);
    }
}

TEST_F(PlochaPartPaintTest, TheSheetAfterPositionStepsIsTheSheetPaintedWhole)
{
    struct Case
    {
        const char* what;
        std::vector<int> selected; // besides the pressed one
        wxPoint press;
        int snapTo;
        std::vector<wxPoint> steps; // pixels from the press
        bool snaps;
        bool page = false; // a page larger than the position, not cropped
        wxPoint scroll;    // pixels the view is scrolled by
    };
    // The vertical guide at 170 and the horizontal one at 120 catch an edge
    // within 6 pixels: position 0's right edge 70 moved 97, its bottom 70
    // moved 47.
    const Case cases[] = {
        {"one", {}, {55, 55}, 0, {{7, 3}, {20, -5}, {-12, 14}, {3, 3}}, false, false, {}},
        {"several", {1, 5, 11}, {55, 55}, 0, {{4, 9}, {-15, 6}, {30, 30}}, false, false, {}},
        {"guide", {}, {55, 55}, 1 | 2, {{10, 10}, {97, 10}, {98, 47}, {10, 10}}, true, false, {}},
        {"every snap option", {4}, {55, 55}, 1 | 2 | 4 | 8, {{6, 2}, {28, 61}, {-5, 8}}, false, false, {}},
        // Onto the guide, then the left edge onto position 2's left edge
        // at 140: the upright line moves without the sheet under it.
        {"from one line to another", {}, {55, 55}, 1 | 2 | 4 | 8, {{97, 10}, {121, 11}, {10, 10}}, true, false, {}},
        {"back", {}, {585, 55}, 1 | 2, {{-6, 4}, {12, 9}, {-20, 20}}, false, false, {}},
        {"page beyond the position", {}, {55, 55}, 0, {{5, 7}, {-9, 16}, {22, -4}}, false, true, {}},
        // Position 5 is (80, 80) to (130, 130): its right edge 37 from the
        // guide, its bottom 10.
        {"scrolled", {}, {115, 115}, 1 | 2, {{6, 5}, {38, -9}, {-7, 3}}, true, false, {40, 25}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeImposition();
        controller.GetSettings()->SnapTo = c.snapTo;
        if (c.page)
            PlaceLargePage();
        canvas->SetCanvasVirtualSize(wxSize(900, 500));
        canvas->Scroll(c.scroll.x, c.scroll.y);
        ASSERT_EQ(canvas->GetViewStartPixels(), c.scroll);
        // The press and the steps at window pixels.
        const wxPoint press = c.press - c.scroll;
        // A press on a position of the selection keeps the selection.
        if (!c.selected.empty())
            imposition->positions[0].selectedfront = true;
        for (const int i : c.selected)
            imposition->positions[static_cast<unsigned>(i)].selectedfront = true;
        PaintWhole();
        PressPosition(press);
        std::vector<FPoint> before;
        for (const Pozice& p : imposition->positions)
            before.emplace_back(p.posleft, p.postop);
        const int fullBefore = canvas->GetFullPaintCount();
        const int partsBefore = canvas->GetPartPaintCount();
        bool snapped = false;
        for (const wxPoint& step : c.steps)
        {
            const int paints = Paints();
            Mouse(wxEVT_MOTION, press + step, true);
            ASSERT_TRUE(YieldUntil([&] { return Paints() > paints; }));
            snapped = snapped || canvas->IsSnappedX() || canvas->IsSnappedY();
        }
        // The pressed position and the others selected moved.
        unsigned moved = 0;
        for (unsigned i = 0; i < imposition->GetPositionCount(); ++i)
            if (imposition->positions[i].posleft != before[i].x ||
                imposition->positions[i].postop != before[i].y)
                ++moved;
        EXPECT_EQ(moved, c.selected.size() + 1);
        EXPECT_EQ(canvas->GetFullPaintCount(), fullBefore);
        EXPECT_EQ(canvas->GetPartPaintCount(), partsBefore + static_cast<int>(c.steps.size()));
        if (c.snaps)
        {
            EXPECT_TRUE(snapped);
        }
        ExpectSameAsWhole(wxString(c.what).BeforeFirst(' ') + wxS("_move"));
        Mouse(wxEVT_LEFT_UP, press + c.steps.back(), false);
        canvas->Scroll(0, 0);
        PaintWhole();
    }
}

// Custom marks placed on the sheet or on the trim box during a drag of a
// position drawn in parts: the steps show the mark as a paint of the whole
// does, at its hand-worked place, over the position dragged under it; a
// mark on the trim box takes the box's new place with the release, when
// the layout is worked out again.
TEST_F(PlochaPartPaintTest, AMarkOnTheSheetOrTheTrimBoxShowsAtItsPlaceDuringAndAfterAPositionDrag)
{
    struct Case
    {
        const char* what;
        bool onTrim;
        unsigned position;
        wxPoint press;
        std::vector<wxPoint> steps;
        FPoint moved;      // the position's corner after the steps
        FRect duringDrag;  // the mark's placed rectangle, in sheet points
        FRect afterRelease;
        wxPoint outline;   // the pixel of the outline checked, relative to
                           // the placed rectangle's corner
    };
    // The sheet is 300 by 200; the positions cover (20, 20) to (250, 190).
    // The mark is 40 by 20 with an outline of 2, half beyond its edges: 42
    // by 22 around its middle. On the sheet its middle is the sheet's
    // (150, 100): its right part lies under position 6, (140, 80) to (190,
    // 130), which goes 9 right and 6 down; its top edge at x 135 stands
    // between positions 5 and 6, in the part repainted for 6's old place.
    // On the trim box its middle is the box's, (135, 105); position 0 goes
    // 15 left and 12 up, and the box becomes (5, 8) to (250, 190), middle
    // (127.5, 99); its left edge is checked half way down.
    const Case cases[] = {
        {"on the sheet", false, 6, {175, 115}, {{178, 117}, {184, 121}}, {149, 86}, {129, 89, 42, 22},
         {129, 89, 42, 22}, {6, 1}},
        {"on the trim box", true, 0, {55, 55}, {{48, 49}, {40, 43}}, {5, 8}, {114, 94, 42, 22},
         {106.5, 88, 42, 22}, {1, 11}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeImposition();
        CustomMark& mark = AddMark(false, 0, 0, 2);
        if (c.onTrim)
            mark.positions.SetOnTrim();
        CustomMarks& list = imposition->GetKrizky().GetCustomMarks();
        list.SelectMark(list.GetCount() - 1, false, true);
        ASSERT_FALSE(list.HasSelection());
        imposition->ComputeTrimBox();
        PaintWhole();

        // A front point (x, y) is the pixel (10 + x, 10 + y).
        const auto expectOutlineAt = [&](const FRect& placed)
        {
            const FRect shownAt = mark.GetPlacedRect(imposition->GetKrizky().GetEditSheet(), false);
            EXPECT_DOUBLE_EQ(shownAt.x, placed.x);
            EXPECT_DOUBLE_EQ(shownAt.y, placed.y);
            EXPECT_DOUBLE_EQ(shownAt.width, placed.width);
            EXPECT_DOUBLE_EQ(shownAt.height, placed.height);
            const wxImage shown = canvas->GetPicture().ConvertToImage();
            const int x = 10 + static_cast<int>(placed.x + c.outline.x);
            const int y = 10 + static_cast<int>(placed.y + c.outline.y);
            EXPECT_LT(shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y), 3 * 110)
                << "the outline at " << x << "," << y;
        };

        PressPosition(c.press);
        const int full = canvas->GetFullPaintCount();
        for (const wxPoint& at : c.steps)
        {
            const int paints = Paints();
            Mouse(wxEVT_MOTION, at, true);
            ASSERT_TRUE(YieldUntil([&] { return Paints() > paints; }));
        }
        EXPECT_DOUBLE_EQ(imposition->GetPosition(c.position).posleft, c.moved.x);
        EXPECT_DOUBLE_EQ(imposition->GetPosition(c.position).postop, c.moved.y);
        EXPECT_EQ(canvas->GetFullPaintCount(), full) << "the steps drawn in parts";
        expectOutlineAt(c.duringDrag);
        ExpectSameAsWhole(c.onTrim ? wxS("trim_mark") : wxS("sheet_mark"));

        Mouse(wxEVT_LEFT_UP, c.steps.back(), false);
        ASSERT_TRUE(YieldUntil([&] { return !canvas->IsRedrawPending(); }));
        PaintWhole();
        expectOutlineAt(c.afterRelease);
    }
}

TEST_F(PlochaPartPaintTest, APositionStepRepaintsEverythingWhatFollowsThePositions)
{
    struct Case
    {
        const char* what;
        void (*set)(PlochaPartPaintTest&);
    };
    const Case cases[] = {
        {"a custom mark on every position",
         [](PlochaPartPaintTest& t) { t.AddMark(true, 0, 0, 1); }},
        {"cut marks", [](PlochaPartPaintTest& t) { t.imposition->GetKrizky().cutmarkon = true; }},
        {"the dimension overlay", [](PlochaPartPaintTest&) { dimensionsOption = 1; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeImposition();
        dimensionsOption = 0;
        c.set(*this);
        PaintWhole();
        // Off the middle, where a mark on the position stands.
        PressPosition(wxPoint(40, 40));
        const int full = canvas->GetFullPaintCount();
        const int parts = canvas->GetPartPaintCount();
        Mouse(wxEVT_MOTION, wxPoint(48, 45), true);
        EXPECT_DOUBLE_EQ(imposition->GetPosition(0).posleft, 28);
        EXPECT_EQ(canvas->refreshed, std::vector<wxRect>{wxRect()});
        ASSERT_TRUE(YieldUntil([&] { return Paints() > full + parts; }));
        EXPECT_EQ(canvas->GetFullPaintCount(), full + 1);
        EXPECT_EQ(canvas->GetPartPaintCount(), parts);
        Mouse(wxEVT_LEFT_UP, wxPoint(48, 45), false);
    }
    dimensionsOption = 0;
}
} // namespace
