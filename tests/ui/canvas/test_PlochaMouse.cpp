#include "../../editing/SheetFixture.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataVstup.h"
#include "DisplayScale.h"
#include "DocumentData.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "Guidelines.h"
#include "KitEvents.h"
#include "KitState.h"
#include "Krizky.h"
#include "ModalRunner.h"
#include "MontazEditServices.h"
#include "PageDrag.h"
#include "PointerSource.h"
#include "Pravitko.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "YieldUntil.h"
#include "wxInfo.h"
#include "wxPlocha.h"

#include "CanvasTestEnvironment.h"
#include "StubMainWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <thread>
#include <vector>

#include <wx/frame.h>
#include <wx/stattext.h>

// The mouse on the sheet canvas: made-up mouse events handed to the canvas's
// handler as the toolkit would, and the drag state, the selection, the view
// and the guides read back. The view is set by hand to one pixel per point
// with its origin at (30, 40) and a gap of 40, the view start at (0, 0): a
// front sheet point (x, y) is the window pixel (x + 30, y + 40), and a back
// point (mirrored about the sheet's right edge at 300) lies at 670 - x.
namespace
{
using namespace sheet_test;

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("plochamouse", false));

class FakeTimer : public CanvasTimer
{
public:
    void StartOnce(int) override { running = true; }
    void Stop() override { running = false; }
    bool IsRunning() const override { return running; }
    bool running = false;
};

class TestHost : public PlochaHost
{
public:
    void OnCanvasMiddleDown(wxMouseEvent&) override { ++middleDowns; }
    void EndInPlaceEdits() override { ++endedEdits; }
    void NoteLastClicked(wxWindow* window) override { lastClicked = window; }
    void RelayoutPanelsAfterMove() override { ++relayouts; }
    void RefreshInfoPalette() override { ++infoRefreshes; }
    void ShowTextDetails(bool barcode) override { details.push_back(barcode); }

    std::vector<bool> details;
    int middleDowns = 0;
    int endedEdits = 0;
    wxWindow* lastClicked = nullptr;
    int relayouts = 0;
    int infoRefreshes = 0;
};

struct PageDrag
{
    int group;
    int page;
};

struct PageEditor
{
    wxPoint centre;
    int group;
    int number;
    int position;
    bool back;
};

// The canvas with its page drag and page editor entries recorded; with
// passOn they go on to the canvas's own.
class MouseCanvas : public wxPlocha
{
public:
    using wxPlocha::wxPlocha;
    void StartPageDrag(int group, int page) override
    {
        drags.push_back(PageDrag{group, page});
        if (passOn)
            wxPlocha::StartPageDrag(group, page);
    }
    bool OpenPageEditor(const wxPoint& centre, int group, int number, int position,
                        bool back) override
    {
        editors.push_back(PageEditor{centre, group, number, position, back});
        return passOn ? wxPlocha::OpenPageEditor(centre, group, number, position, back) : true;
    }
    bool passOn = false;
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override
    {
        if (rect)
            rects.push_back(*rect);
        wxPlocha::Refresh(erase, rect);
    }
    std::vector<PageDrag> drags;
    std::vector<PageEditor> editors;
    std::vector<wxRect> rects;
};

class MouseWindow : public StubMainWindow
{
public:
    MouseWindow()
        : StubMainWindow(wxS("mouse"), wxPoint(0, 0), wxSize(800, 400),
                         wxFRAME_NO_TASKBAR | wxBORDER_NONE, EditMode::FrameWindowId)
    {
    }
    void ToggleTemporaryMode(bool on, wxWindow* window) override
    {
        if (mode)
            mode->ToggleTemporaryMode(on, window);
    }

    EditMode* mode = nullptr;
};

wxPoint screenPointer;
PointerState PointerAt()
{
    return PointerState{screenPointer, true};
}

struct Keys
{
    bool shift = false;
    bool ctrl = false;
};

class PlochaMouseTest : public ::testing::Test
{
protected:
    PlochaMouseTest() : controller(&window, UnitPoint, UnitPoint)
    {
        window.mode = &editMode;
        InstallEditingServices();
        InstallPlochaServices();
        PredvolbyData& settings = *controller.GetSettings();
        settings.GuidesShown = true;
        settings.GuidesLocked = false;
        settings.SnapTo = 0;
        controller.GetDocument().mode = DataProstredi::ModeExpert;
        // The first step of the list is the state to go back to; the
        // gestures' steps come after it.
        controller.PushUndo(wxS("start"), false);

        canvas = new MouseCanvas(window.frame, wxPoint(0, 0), wxSize(720, 300), &controller,
                                 &editMode, &host);
        auto redraw = std::make_unique<FakeTimer>();
        redrawTimer = redraw.get();
        canvas->UseTimers(std::move(redraw), std::make_unique<FakeTimer>());
        canvas->UseKeyState([](int) { return false; });
        canvas->UseLeftButtonState([this] { return leftDown; });
        canvas->UsePointerOutside([this] { return outside; });
        // Message boxes answer at once, keeping their title and text.
        SetGuiThreadId(std::this_thread::get_id());
        ModalRunner runner;
        runner.runDialog = [this](wxDialog& dialog)
        {
            auto& box = dynamic_cast<wxIDialog&>(dialog);
            refusals.push_back(box.GetTitle() + wxS(": ") +
                               (box.messageText ? box.messageText->GetLabel() : wxString()));
            return PressDialogButton(dialog, wxID_OK);
        };
        SetModalRunner(runner);
        window.frame->Show();
        YieldUntil([this] { return canvas->IsShownOnScreen(); });
    }
    ~PlochaMouseTest() override
    {
        SetPointerSource(nullptr);
        SetModalRunner(ModalRunner());
        delete window.frame;
        window.frame = nullptr;
        SetEditingServices(EditingServices());
    }

    // The imposition becomes the job's current one, shown with the hand-set
    // view; the canvas's virtual area is larger than its window.
    Montaz& Show(std::unique_ptr<Montaz> imposition)
    {
        PageGroups& groups = *controller.GetDocument().GetPageGroups();
        if (groups.GetGroupCount() == 0)
            groups.AddGroup(0);
        PageGroup& group = groups.FindGroup(0);
        for (int i = 0; i < 8; ++i)
            group.InsertPage(-1, MakePage(100, 140), group.GetPageCount());
        CSkupMont& job = *controller.GetJob();
        job.RemoveAllMontaz();
        imposition->layoutvalid = true;
        imposition->fittowindow = false;
        Montaz& added = *imposition;
        job.AppendMontaz(std::move(imposition));
        job.RebuildOrder();
        job.currentid = added.GetId();
        job.currenttab = 0;
        canvas->AttachToJob();
        canvas->SetCanvasVirtualSize(wxSize(2000, 1000));
        canvas->Scroll(0, 0);
        return added;
    }
    // Two positions 100 x 140 side by side at (50, 30) and (150, 30).
    Montaz& ShowGrid()
    {
        auto m = MakeGrid(&controller.GetDocument(), {50, 150}, {30}, 100, 140);
        for (unsigned i = 0; i < 2; ++i)
        {
            m->positions[i].pospagefront = static_cast<int32_t>(i);
            m->positions[i].pospageback = static_cast<int32_t>(2 + i);
            m->positions[i].blank = false;
        }
        return Show(std::move(m));
    }
    Montaz& Current() { return *controller.FindCurrentMontaz(); }

    wxMouseEvent Mouse(wxEventType type, int x, int y, const Keys& keys = Keys()) const
    {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = leftDown;
        event.m_shiftDown = keys.shift;
        event.m_controlDown = keys.ctrl;
        event.SetEventObject(canvas);
        return event;
    }
    bool Send(wxEventType type, int x, int y, const Keys& keys = Keys())
    {
        wxMouseEvent event = Mouse(type, x, y, keys);
        canvas->OnMouseEvent(event);
        return event.GetSkipped();
    }
    void Press(int x, int y, const Keys& keys = Keys())
    {
        leftDown = true;
        Send(wxEVT_LEFT_DOWN, x, y, keys);
    }
    void Move(int x, int y, const Keys& keys = Keys()) { Send(wxEVT_MOTION, x, y, keys); }
    void Release(int x, int y, const Keys& keys = Keys())
    {
        leftDown = false;
        Send(wxEVT_LEFT_UP, x, y, keys);
    }
    void Click(int x, int y, const Keys& keys = Keys())
    {
        Press(x, y, keys);
        Release(x, y, keys);
    }
    void DoubleClick(int x, int y)
    {
        Click(x, y);
        leftDown = true;
        Send(wxEVT_LEFT_DCLICK, x, y);
        Release(x, y);
    }
    void Choose(int tool)
    {
        editMode = EditMode();
        editMode.SetMode(tool, nullptr);
    }
    std::set<int> SelectedFront()
    {
        std::set<int> out;
        for (unsigned i = 0; i < Current().GetPositionCount(); ++i)
            if (Current().GetPosition(i).selectedfront)
                out.insert(static_cast<int>(i));
        return out;
    }
    int UndoSteps() const { return controller.GetUndoCount(); }
    wxString LastUndo() const
    {
        wxString text;
        controller.GetUndoActionText(text);
        return text;
    }

    MouseWindow window;
    CProstredi controller;
    EditMode editMode;
    TestHost host;
    MouseCanvas* canvas = nullptr;
    FakeTimer* redrawTimer = nullptr;
    bool leftDown = false;
    bool outside = false;
    std::vector<wxString> refusals;
};

TEST_F(PlochaMouseTest, ZoomToolsZoomByClickDoubleClickAndRectangle)
{
    struct Case
    {
        const char* what;
        int tool;
        int gesture; // 0 click, 1 double-click
        double scale;
        // Zooming out at the view start cannot scroll further back.
        bool pointStays;
    };
    const Case cases[] = {
        {"zoom in by a click", 0, 0, 1.3, true},
        {"zoom in twice by a double-click", 0, 1, 1.69, true},
        {"zoom out by a click", 1, 0, 1 / 1.3, false},
        {"zoom out twice by a double-click", 1, 1, 1 / 1.69, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Montaz& m = ShowGrid();
        Choose(c.tool);
        // Window (130, 90) is the sheet point (100, 50): it stays put.
        if (c.gesture == 0)
            Click(130, 90);
        else
            DoubleClick(130, 90);
        const MontazView& view = m.GetView();
        EXPECT_NEAR(view.scale, c.scale, 1e-9);
        const wxPoint start = canvas->GetViewStartPixels();
        if (c.pointStays)
        {
            EXPECT_NEAR(100 * view.scale + view.originX - start.x, 130, 1.0);
            EXPECT_NEAR(50 * view.scale + view.originY - start.y, 90, 1.0);
        }
        EXPECT_EQ(canvas->GetDragState(), 0);
    }

    // A drag of one pixel is a rectangle already; a rectangle of 100 x 50
    // points fills the window's height.
    Montaz& m = ShowGrid();
    Choose(0);
    Press(130, 90);
    EXPECT_EQ(canvas->GetDragState(), 2);
    Move(131, 90);
    EXPECT_EQ(canvas->GetDragState(), 4);
    Move(230, 140);
    EXPECT_EQ(canvas->GetLastPoint(), wxPoint(230, 140));
    const wxSize client = canvas->GetClientSize();
    Release(230, 140);
    EXPECT_NEAR(m.GetView().scale, std::min(client.y / 50.0, client.x / 100.0), 1e-9);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_FALSE(canvas->HasCapture());
}

TEST_F(PlochaMouseTest, TheHandPansByThePointerAndRedrawsLater)
{
    Montaz& m = ShowGrid();
    m.SetCentredView(true);
    Choose(2);
    Press(300, 150);
    EXPECT_EQ(canvas->GetDragState(), 1);
    Move(250, 120);
    EXPECT_EQ(canvas->GetViewStartPixels(), wxPoint(50, 30));
    EXPECT_TRUE(redrawTimer->running) << "the repaint waits for the deferred redraw";
    EXPECT_FALSE(m.centreonfit) << "a pan ends keeping the view centred";
    Move(320, 160);
    EXPECT_EQ(canvas->GetViewStartPixels(), wxPoint(0, 0)) << "never before the start";
    Move(100, 100);
    EXPECT_EQ(canvas->GetViewStartPixels(), wxPoint(200, 50));
    Release(100, 100);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_FALSE(redrawTimer->running);
    EXPECT_FALSE(canvas->HasCapture());
}

TEST_F(PlochaMouseTest, ClicksSelectPositionsWithShiftAndCtrl)
{
    ShowGrid();
    Choose(3);
    struct Step
    {
        const char* what;
        int x, y;
        Keys keys;
        int stateAfterPress;
        std::set<int> selected;
    };
    const Step steps[] = {
        {"the first position", 130, 140, Keys(), 6, {0}},
        {"Shift adds the second", 230, 140, Keys{true, false}, 6, {0, 1}},
        {"Ctrl takes the first away", 130, 140, Keys{false, true}, 6, {1}},
        {"a plain click replaces", 130, 140, Keys(), 6, {0}},
        {"the empty sheet clears", 50, 60, Keys(), 3, {}},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        Press(s.x, s.y, s.keys);
        EXPECT_EQ(canvas->GetDragState(), s.stateAfterPress);
        Release(s.x, s.y, s.keys);
        EXPECT_EQ(canvas->GetDragState(), 0);
        EXPECT_EQ(SelectedFront(), s.selected);
    }
}

TEST_F(PlochaMouseTest, TheRubberBandSelectsInBothDirections)
{
    struct Case
    {
        const char* what;
        wxPoint from, to;
        std::set<int> selected;
    };
    const Case cases[] = {
        // Sheet (20, 20) to (110, 60): over the first position only.
        {"down and right", {50, 60}, {140, 100}, {0}},
        // Sheet (280, 190) to (140, 160): over both.
        {"up and left", {310, 230}, {170, 200}, {0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShowGrid();
        Choose(3);
        Press(c.from.x, c.from.y);
        EXPECT_EQ(canvas->GetDragState(), 3);
        // A first step on the way to the far corner.
        Move((3 * c.from.x + c.to.x) / 4, (3 * c.from.y + c.to.y) / 4);
        EXPECT_EQ(canvas->GetDragState(), 5);
        canvas->rects.clear();
        Move(c.to.x, c.to.y);
        // Only the band's box from the press to the farther of the last two
        // points is repainted, its far edges included.
        ASSERT_FALSE(canvas->rects.empty());
        const wxRect expected(wxPoint(std::min(c.from.x, c.to.x), std::min(c.from.y, c.to.y)),
                              wxPoint(std::max(c.from.x, c.to.x), std::max(c.from.y, c.to.y)));
        EXPECT_EQ(canvas->rects.back(), expected);
        Release(c.to.x, c.to.y);
        EXPECT_EQ(canvas->GetDragState(), 0);
        EXPECT_EQ(SelectedFront(), c.selected);
    }
}

TEST_F(PlochaMouseTest, APageIsDraggedOutOfAGridPosition)
{
    ShowGrid();
    Choose(3);
    // Front of the second position, then the back of the first (sheet x
    // 100 on the back is window 570).
    struct Case
    {
        wxPoint press;
        int page;
    };
    for (const Case c : {Case{{230, 140}, 1}, Case{{570, 140}, 2}})
    {
        SCOPED_TRACE(c.page);
        canvas->drags.clear();
        Press(c.press.x, c.press.y);
        EXPECT_EQ(canvas->GetDragState(), 6);
        Move(c.press.x + 1, c.press.y);
        ASSERT_EQ(canvas->drags.size(), 1u);
        EXPECT_EQ(canvas->drags[0].page, c.page);
        EXPECT_EQ(canvas->drags[0].group, 0);
        EXPECT_EQ(canvas->GetDragState(), 0);
        Release(c.press.x + 1, c.press.y);
    }
    // A press and release without motion only selects.
    canvas->drags.clear();
    Click(130, 140);
    EXPECT_TRUE(canvas->drags.empty());
    EXPECT_EQ(SelectedFront(), std::set<int>{0});
    EXPECT_EQ(canvas->GetDragState(), 0);
}

TEST_F(PlochaMouseTest, TheQuickModeNeitherSelectsNorOpensTheEditor)
{
    ShowGrid();
    controller.GetDocument().mode = DataProstredi::ModeQuick;
    Choose(3);
    Click(130, 140);
    EXPECT_TRUE(SelectedFront().empty());
    EXPECT_EQ(canvas->GetDragState(), 0);
    DoubleClick(130, 140);
    EXPECT_TRUE(canvas->editors.empty());
}

TEST_F(PlochaMouseTest, ADoubleClickOpensThePageEditorOnTheFirstSheetOnly)
{
    Montaz& m = ShowGrid();
    Choose(3);
    // The second position, (150, 30) 100 x 140: on the front its window
    // rectangle runs from 180 to 280, on the back from 420 to 520.
    DoubleClick(230, 140);
    DoubleClick(470, 140);
    ASSERT_EQ(canvas->editors.size(), 2u);
    const PageEditor& front = canvas->editors[0];
    EXPECT_EQ(front.centre, wxPoint(230, 140));
    EXPECT_EQ(front.number, 2);
    EXPECT_EQ(front.group, -1) << "one input file: no group letter";
    EXPECT_EQ(front.position, 1);
    EXPECT_FALSE(front.back);
    const PageEditor& back = canvas->editors[1];
    EXPECT_EQ(back.centre, wxPoint(470, 140));
    EXPECT_EQ(back.number, 4);
    EXPECT_TRUE(back.back);
    EXPECT_TRUE(refusals.empty());

    // On the second sheet: the refusal, no editor.
    m.sheets.SetSheetCount(2);
    m.sheetcount = 2;
    m.currentsheet = 2;
    canvas->editors.clear();
    DoubleClick(230, 140);
    EXPECT_TRUE(canvas->editors.empty());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], GetTextForKey(wxS("MSG/ERROR")) + wxS(": ") +
                               GetTextForKey(wxS("MSG/ASSIGNONLYFIRSTSHEET")));
}

TEST_F(PlochaMouseTest, TheFirstPageToolFollowsThePointerAndSetsThePage)
{
    Montaz& m = ShowGrid();
    m.firstpage = 4;
    Choose(5);
    struct Case
    {
        const char* what;
        wxPoint at;
        int state;
    };
    const Case cases[] = {
        {"the first page in force", {130, 140}, 21},
        {"another corner", {230, 140}, 19},
        {"empty sheet", {40, 50}, 20},
        {"the back", {570, 140}, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Move(c.at.x, c.at.y);
        EXPECT_EQ(canvas->GetDragState(), c.state);
    }
    const int steps = UndoSteps();
    Click(230, 140);
    EXPECT_EQ(m.firstpage, 8);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetTextForKey(wxS("UNDO/SETFIRSTPAGE")));
}

TEST_F(PlochaMouseTest, PressesAreRoutedByButton)
{
    ShowGrid();
    for (const int tool : {0, 2, 3, 4, 6})
    {
        SCOPED_TRACE(tool);
        Choose(tool);
        EXPECT_TRUE(Send(wxEVT_RIGHT_DOWN, 130, 140)) << "the context menu comes after";
        EXPECT_TRUE(Send(wxEVT_MOUSEWHEEL, 130, 140)) << "the wheel has its own handler";
    }
    const int edits = host.endedEdits;
    Choose(3);
    Send(wxEVT_MIDDLE_DOWN, 130, 140);
    EXPECT_EQ(host.middleDowns, 1);
    EXPECT_EQ(host.endedEdits, edits) << "a middle press does nothing else";
    EXPECT_TRUE(SelectedFront().empty());
    Click(130, 140);
    EXPECT_EQ(host.endedEdits, edits + 1);
    EXPECT_EQ(host.lastClicked, canvas);
}

// ---- guides ----

TEST_F(PlochaMouseTest, AGuideIsGrabbedMovedAndStoredAsOneUndoStep)
{
    Montaz& m = ShowGrid();
    m.guidelines.guides.Add(Guideline(100, true));
    Choose(3);
    // Hovering over it shows the guide's cursor.
    Move(200, 141);
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CM_VERT");
    const int steps = UndoSteps();
    Press(200, 141);
    EXPECT_EQ(canvas->GetDragState(), 18);
    EXPECT_EQ(m.guidelines.GetSelected(), 0);
    EXPECT_EQ(editMode.m_tool, EditMode::Guides) << "the guide tool for the moment";
    EXPECT_TRUE(SelectedFront().empty()) << "no position was selected under the guide";
    Move(200, 170);
    EXPECT_DOUBLE_EQ(m.guidelines.guides[0].position, 130);
    EXPECT_EQ(UndoSteps(), steps);
    // Coming back in with the button held keeps dragging.
    Send(wxEVT_ENTER_WINDOW, 200, 170);
    EXPECT_EQ(canvas->GetDragState(), 18);
    EXPECT_TRUE(canvas->IsPointerInside());
    Release(200, 170);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetTextForKey(wxS("UNDO/GUIDELINE")));

    // A press beside every guide drops the selection and the guide tool.
    Click(200, 200);
    EXPECT_EQ(m.guidelines.GetSelected(), -1);
    EXPECT_EQ(editMode.m_tool, EditMode::Select);
}

TEST_F(PlochaMouseTest, AVerticalGuideStaysOnItsSideOfTheGap)
{
    Montaz& m = ShowGrid();
    m.guidelines.guides.Add(Guideline(250, false));
    Choose(6);
    Press(280, 100);
    ASSERT_EQ(canvas->GetDragState(), 18);
    // The gap's middle is at 350; the front stops 3 pixels before it, at
    // 347, which is sheet x 317.
    Move(500, 100);
    EXPECT_DOUBLE_EQ(m.guidelines.guides[0].position, 317);
    canvas->rects.clear();
    Move(300, 100);
    EXPECT_DOUBLE_EQ(m.guidelines.guides[0].position, 270);
    // Only the bands between the old line and the new one are repainted,
    // a pixel wider each side: on the front from 300 to 347, and mirrored
    // on the back (670 - 317 = 353 to 670 - 270 = 400).
    const int height = canvas->GetClientSize().y;
    const std::vector<wxRect> bands = {wxRect(299, 0, 50, height), wxRect(352, 0, 50, height)};
    ASSERT_EQ(canvas->rects.size(), 4u) << "each band before and after the move";
    for (const wxRect& r : canvas->rects)
        EXPECT_TRUE(r == bands[0] || r == bands[1]) << r.x << "," << r.width;
    Release(300, 100);
}

TEST_F(PlochaMouseTest, LockedOrHiddenGuidesAreNotGrabbed)
{
    for (const bool locked : {true, false})
    {
        SCOPED_TRACE(locked ? "locked" : "hidden");
        Montaz& m = ShowGrid();
        m.guidelines.guides.Add(Guideline(100, true));
        PredvolbyData& settings = *controller.GetSettings();
        settings.GuidesLocked = locked;
        settings.GuidesShown = locked;
        Choose(3);
        Click(130, 141);
        EXPECT_EQ(m.guidelines.GetSelected(), -1);
        EXPECT_EQ(SelectedFront(), std::set<int>{0}) << "the press selects under the guide";
        // The guide tool itself gives way to the tool it stood in for.
        editMode = EditMode();
        editMode.ToggleTemporaryMode(true, nullptr);
        Press(130, 141);
        EXPECT_EQ(editMode.m_tool, EditMode::Select);
        EXPECT_EQ(canvas->GetDragState(), 6);
        Release(130, 141);
    }
}

TEST_F(PlochaMouseTest, AGuidePulledFromTheRulerAndDraggedBackOutLeavesNoTrace)
{
    Montaz& m = ShowGrid();
    controller.GetSettings()->GuidesShown = false;
    Choose(3);
    auto* ruler = new Pravitko(window.frame, Pravitko::HorizontalId, true, &controller);
    const int steps = UndoSteps();

    // The pointer left the ruler away from the canvas: the guide waits for
    // the pointer to come in.
    screenPointer = canvas->ClientToScreen(wxPoint(200, -50));
    SetPointerSource(&PointerAt);
    canvas->SetGuideRuler(ruler);
    EXPECT_EQ(m.guidelines.GetCount(), 0u);
    leftDown = true;
    Send(wxEVT_ENTER_WINDOW, 200, 150);
    ASSERT_EQ(m.guidelines.GetCount(), 1u);
    EXPECT_TRUE(m.guidelines.guides[0].horizontal);
    EXPECT_DOUBLE_EQ(m.guidelines.guides[0].position, 110);
    EXPECT_EQ(m.guidelines.GetSelected(), 0);
    EXPECT_TRUE(controller.GetSettings()->GuidesShown.load()) << "hidden guides are shown";
    EXPECT_EQ(canvas->GetDragState(), 18);
    EXPECT_EQ(editMode.m_tool, EditMode::Guides);
    EXPECT_EQ(host.infoRefreshes, 1);
    EXPECT_EQ(canvas->GetGuideRuler(), nullptr);

    Move(200, 180);
    EXPECT_DOUBLE_EQ(m.guidelines.guides[0].position, 140);
    outside = true;
    Send(wxEVT_LEAVE_WINDOW, 200, 320);
    EXPECT_EQ(m.guidelines.GetCount(), 0u) << "dragged out of the canvas: deleted";
    EXPECT_EQ(canvas->GetDragState(), 17);
    EXPECT_EQ(UndoSteps(), steps) << "the guides are as they were";
    leftDown = false;
    outside = false;

    // An existing guide dragged out is a deletion worth an undo step.
    m.guidelines.guides.Add(Guideline(100, true));
    Press(200, 141);
    ASSERT_EQ(canvas->GetDragState(), 18);
    Move(200, 170);
    outside = true;
    Send(wxEVT_LEAVE_WINDOW, 200, 320);
    EXPECT_EQ(m.guidelines.GetCount(), 0u);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetTextForKey(wxS("UNDO/GUIDELINE")));
    ruler->Destroy();
}

TEST_F(PlochaMouseTest, ARulerHandingOverOverTheCanvasMakesTheGuideAtOnce)
{
    Montaz& m = ShowGrid();
    Choose(4);
    auto* ruler = new Pravitko(window.frame, Pravitko::VerticalId, false, &controller);
    const int steps = UndoSteps();
    // The pointer is over the canvas when it leaves the ruler, and no enter
    // comes while the ruler's press holds the mouse.
    screenPointer = canvas->ClientToScreen(wxPoint(60, 150));
    SetPointerSource(&PointerAt);
    leftDown = true;
    canvas->SetGuideRuler(ruler);
    ASSERT_EQ(m.guidelines.GetCount(), 1u);
    EXPECT_FALSE(m.guidelines.guides[0].horizontal);
    EXPECT_DOUBLE_EQ(m.guidelines.guides[0].position, 30);
    EXPECT_EQ(canvas->GetDragState(), 18);
    EXPECT_TRUE(canvas->HasCapture());
    Move(90, 150);
    EXPECT_DOUBLE_EQ(m.guidelines.guides[0].position, 60);
    Release(90, 150);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_FALSE(canvas->HasCapture());
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetTextForKey(wxS("UNDO/GUIDELINE")));
    ruler->Destroy();
}

// ---- leaving the canvas, and the mark tool's position picking ----

TEST_F(PlochaMouseTest, ThePointerOutsideEndsEachGestureInOrder)
{
    struct Case
    {
        const char* what;
        int tool;
        bool picking;
        wxPoint press;
        int stateInside;
        int stateAfter;
    };
    const Case cases[] = {
        {"zoom rectangle", 0, false, {50, 60}, 4, 0},
        {"rubber band", 3, false, {50, 60}, 5, 0},
        {"position-picking band", 4, true, {50, 60}, 12, 10},
        {"pan", 2, false, {50, 60}, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShowGrid();
        Choose(c.tool);
        if (c.picking)
            canvas->SetMarkPositionMode(true);
        Press(c.press.x, c.press.y);
        Move(c.press.x + 10, c.press.y + 10);
        EXPECT_EQ(canvas->GetDragState(), c.stateInside);
        outside = true;
        EXPECT_TRUE(Send(wxEVT_MOTION, -10, -10));
        EXPECT_EQ(canvas->GetDragState(), c.stateAfter);
        EXPECT_FALSE(canvas->HasCapture());
        outside = false;
        Release(-10, -10);
        EXPECT_EQ(canvas->GetDragState(), c.stateAfter);
        canvas->SetMarkPositionMode(false);
    }
}

TEST_F(PlochaMouseTest, PickingPositionsForMarksStaysInItsFamily)
{
    Montaz& m = ShowGrid();
    Choose(4);
    canvas->SetMarkPositionMode(true);
    Click(50, 60);
    EXPECT_EQ(canvas->GetDragState(), 10);
    const int steps = UndoSteps();
    Press(130, 140);
    EXPECT_EQ(canvas->GetDragState(), 10);
    EXPECT_TRUE(m.GetPosition(0).selectedfront);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetTextForKey(wxS("UNDO/CUSTOMMARK")));
    Release(130, 140);
    EXPECT_EQ(canvas->GetDragState(), 10);
}

// ---- moving the positions of a free layout ----

class PlochaFreeMoveTest : public PlochaMouseTest
{
protected:
    // A (20, 30) 100 x 100 and B (180, 30) 100 x 60 of a free layout.
    Montaz& ShowFree()
    {
        auto m = MakeGrid(&controller.GetDocument(), {20, 180}, {30}, 100, 100);
        m->positions[1].posheight = 60;
        m->freemode = true;
        m->trimbox = FRect(10, 10, 280, 180);
        return Show(std::move(m));
    }
};

TEST_F(PlochaFreeMoveTest, ADraggedPositionSnapsToAGuideAndIsOneUndoStep)
{
    Montaz& m = ShowFree();
    m.guidelines.guides.Add(Guideline(100, true));
    controller.GetSettings()->SnapTo = 1;
    Choose(3);
    const int steps = UndoSteps();
    // A's centre is the window point (100, 120). Down 65 points puts its
    // top 5 above the guide: it lands on it.
    Press(100, 120);
    EXPECT_EQ(canvas->GetDragState(), 7);
    Move(100, 185);
    EXPECT_DOUBLE_EQ(m.GetPosition(0).postop, 100);
    EXPECT_DOUBLE_EQ(m.GetPosition(0).posleft, 20);
    EXPECT_TRUE(canvas->IsSnappedY());
    EXPECT_DOUBLE_EQ(canvas->GetSnapLineY(), 100);
    EXPECT_EQ(UndoSteps(), steps);
    Release(100, 185);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetTextForKey(wxS("UNDO/POSITIONMOVE")));
}

TEST_F(PlochaFreeMoveTest, ThePressSetsTheDeletePositionControl)
{
    ShowFree();
    auto* control = new wxWindow(window.frame, 6745);
    RegisterWindow(control);
    Choose(3);
    // A press beside both positions leaves none selected; a press on one
    // selects one of the two, which may go.
    struct Case
    {
        wxPoint at;
        bool enabled;
    };
    for (const Case c : {Case{{40, 200}, false}, Case{{100, 120}, true}, Case{{40, 200}, false}})
    {
        Click(c.at.x, c.at.y);
        EXPECT_EQ(control->IsEnabled(), c.enabled) << c.at.x << "," << c.at.y;
    }
    UnregisterWindow(control);
    control->Destroy();
}

TEST_F(PlochaFreeMoveTest, MovesWithoutChangeAndWithTheAxisLocked)
{
    Montaz& m = ShowFree();
    m.guidelines.guides.Add(Guideline(35, true));
    controller.GetSettings()->SnapTo = 1;
    Choose(3);
    const int steps = UndoSteps();

    // Back at the press point: no displacement, no snapping, no undo step.
    Press(100, 120);
    Move(140, 150);
    Move(100, 120);
    EXPECT_DOUBLE_EQ(m.GetPosition(0).posleft, 20);
    EXPECT_DOUBLE_EQ(m.GetPosition(0).postop, 30);
    EXPECT_FALSE(canvas->IsSnappedX() || canvas->IsSnappedY());
    Release(100, 120);
    EXPECT_EQ(UndoSteps(), steps);

    // Shift with a mostly horizontal motion keeps y exactly, although the
    // guide 5 below the top would pull it.
    Press(100, 120, Keys{true, false});
    Move(140, 123, Keys{true, false});
    EXPECT_DOUBLE_EQ(m.GetPosition(0).posleft, 60);
    EXPECT_DOUBLE_EQ(m.GetPosition(0).postop, 30);
    EXPECT_FALSE(canvas->IsSnappedY());
    Release(140, 123, Keys{true, false});
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(host.relayouts, 0) << "palettes are laid out again only after leaving";
}

TEST_F(PlochaFreeMoveTest, AMoveStopsAtTheSideBoundaryAndEndsWhenThePointerLeaves)
{
    Montaz& m = ShowFree();
    Choose(3);
    const int steps = UndoSteps();
    Press(100, 120);
    // Far onto the back: the pointer stops at 347, 247 pixels from the press.
    Move(600, 120);
    EXPECT_DOUBLE_EQ(m.GetPosition(0).posleft, 267);
    outside = true;
    Send(wxEVT_MOTION, 800, 120);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetTextForKey(wxS("UNDO/POSITIONMOVE")));
    EXPECT_EQ(host.relayouts, 1);
    outside = false;
    Release(800, 120);
    EXPECT_EQ(UndoSteps(), steps + 1) << "one step for one move";
}

} // namespace

// ---- custom marks ----

namespace
{
// A rectangle mark on the sheet, anchored at the sheet's top left 10 and
// 20 from it, whose last drawing placed it at (10, 20) 40 x 30 on both
// sides.
CustomMark& AddSheetMark(Montaz& m)
{
    Krizky& marks = m.GetKrizky();
    marks.markson = marks.custmarkson = true;
    CustomMark mark(CustomMark::KindRectangle);
    mark.positions.SetOnSheet();
    mark.anchorH = mark.anchorV = CustomMark::AnchorNear;
    mark.offsetX = 10;
    mark.offsetY = 20;
    CustomMark& added = marks.GetCustomMarks().AddMark(mark);
    added.positions.SetRect(-1, false, FRect(10, 20, 40, 30));
    added.positions.SetRect(-1, true, FRect(10, 20, 40, 30));
    marks.ClearMarkSelection();
    return added;
}
} // namespace

TEST_F(PlochaMouseTest, MarksAreSelectedByClickOrBandAndMovedAsOneUndoStep)
{
    Montaz& m = ShowGrid();
    AddSheetMark(m);
    CustomMarks& list = m.GetKrizky().GetCustomMarks();
    Choose(4);
    const int steps = UndoSteps();

    // The mark's middle, sheet (30, 35), is the window point (60, 75).
    Click(60, 75);
    EXPECT_TRUE(list.GetMark(0)->selected);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_EQ(UndoSteps(), steps) << "a press without motion moves nothing";

    Press(60, 75);
    EXPECT_EQ(canvas->GetDragState(), 8);
    Move(72, 82);
    EXPECT_EQ(canvas->GetDragState(), 9);
    EXPECT_DOUBLE_EQ(list.GetMark(0)->offsetX, 22);
    EXPECT_DOUBLE_EQ(list.GetMark(0)->offsetY, 27);
    Release(72, 82);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetTextForKey(wxS("UNDO/CUSTOMMARKMOVE")));

    // Off every mark: the band; from sheet (0, 0) over the whole mark. The
    // end of the move fitted the view again: it is set back by hand.
    m.view.scale = 1;
    m.view.originX = 30;
    m.view.originY = 40;
    canvas->Scroll(0, 0);
    m.GetKrizky().ClearMarkSelection();
    list.GetMark(0)->positions.SetRect(-1, false, FRect(22, 27, 40, 30));
    Press(30, 40);
    EXPECT_EQ(canvas->GetDragState(), 15);
    Move(40, 50);
    EXPECT_EQ(canvas->GetDragState(), 16);
    Move(110, 100);
    Release(110, 100);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_TRUE(list.GetMark(0)->selected);

    // The selected mark's top-left size handle sits 4 pixels out from its
    // corner, at window (48, 63): a press there starts a resize with the
    // handle's cursor, and a release without motion records nothing.
    const int before = UndoSteps();
    Press(48, 63);
    EXPECT_EQ(canvas->GetDragState(), 14);
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CM_LEFTUP");
    Release(48, 63);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_EQ(UndoSteps(), before);
}

namespace
{
// A text mark on the sheet, placed at r (sheet points) on both sides,
// without an outline, and selected.
CustomMark& AddSelectedText(Montaz& m, const FRect& r)
{
    Krizky& marks = m.GetKrizky();
    marks.markson = marks.custmarkson = true;
    CustomMark mark(CustomMark::KindText, UnitPoint, UnitPoint);
    mark.positions.SetOnSheet();
    mark.anchorH = mark.anchorV = CustomMark::AnchorNear;
    mark.offsetX = r.x;
    mark.offsetY = r.y;
    mark.width = r.width;
    mark.height = r.height;
    mark.lineWidth = 0;
    CustomMarks& list = marks.GetCustomMarks();
    CustomMark& added = list.AddMark(mark);
    added.positions.SetRect(-1, false, r);
    added.positions.SetRect(-1, true, r);
    list.SelectMark(list.GetCount() - 1, false, false);
    return added;
}

// How far the handles' frame reaches beyond a mark, in pixels.
int HandleReach()
{
    return ScaleForFont(4, 0.8f) / 2 + ScaleForFont(2, 0.8f);
}
} // namespace

TEST_F(PlochaMouseTest, TheMarkToolsHoverAndResizeRunThroughTheMouseHandler)
{
    Montaz& m = ShowGrid();
    CustomMark& mark = AddSheetMark(m);
    mark.width = 40;
    mark.height = 30;
    mark.lineWidth = 0;
    m.GetKrizky().GetCustomMarks().SelectMark(0, false, false);
    Choose(4);
    const int steps = UndoSteps();

    // The mark (10, 20) 40 x 30 lies at window (40, 60) to (80, 90); its
    // top-left size handle sits the frame's reach out from the corner.
    const int reach = HandleReach();
    const wxPoint handle(40 - reach, 60 - reach);
    EXPECT_TRUE(Send(wxEVT_MOTION, handle.x, handle.y)) << "over a handle the event ends there";
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CM_LEFTUP");
    EXPECT_EQ(canvas->GetDragState(), 0);
    // Off the sheet and off every mark the tool's own cursor comes back.
    EXPECT_FALSE(Send(wxEVT_MOTION, 10, 10));
    EXPECT_NE(canvas->GetCursorName(), "WXCURSOR_CM_LEFTUP");

    // Dragging the corner 10 points left and up grows the mark by 10 each
    // way; the release stores one scale step.
    Press(handle.x, handle.y);
    ASSERT_EQ(canvas->GetDragState(), 14);
    Move(handle.x - 5, handle.y - 5);
    Move(handle.x - 10, handle.y - 10);
    EXPECT_NEAR(mark.width, 50, 1e-9);
    EXPECT_NEAR(mark.height, 40, 1e-9);
    Release(handle.x - 10, handle.y - 10);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetTextForKey(wxS("UNDO/CUSTOMMARKSCALE")));
}

TEST_F(PlochaMouseTest, AMarksRotationHandleTurnsItThroughTheMouseHandler)
{
    Montaz& m = ShowGrid();
    // A text (10, 20) 40 x 20: its top-centre rotation handle lies d above
    // the middle of its bottom, (30, 40), about which it turns.
    CustomMark& mark = AddSelectedText(m, FRect(10, 20, 40, 20));
    Choose(4);
    const int steps = UndoSteps();
    const int d = 20 + HandleReach() + ScaleForFont(6, 0.8f) / 2;
    const wxPoint pivot(30 + 30, 40 + 40);
    Press(pivot.x, pivot.y - d);
    ASSERT_EQ(canvas->GetDragState(), 13);
    // A quarter turn clockwise on the screen.
    Move(pivot.x + d, pivot.y);
    EXPECT_EQ(mark.rotation, CustomMark::RotationFree);
    EXPECT_NEAR(mark.freeAngle, -90, 1e-6);
    Release(pivot.x + d, pivot.y);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndo(), GetTextForKey(wxS("UNDO/CUSTOMMARKMOVE")));
}

TEST_F(PlochaMouseTest, ADoubleClickOnATextMarkOpensItsDetailsOnce)
{
    Montaz& m = ShowGrid();
    AddSelectedText(m, FRect(10, 20, 40, 20));
    Choose(4);
    struct Case
    {
        const char* what;
        wxPoint at;
        std::vector<bool> details;
    };
    const int reach = HandleReach();
    const Case cases[] = {
        {"the body", {60, 70}, {false}},
        {"a size handle", {80 + reach, 80 + reach}, {false}},
        {"nothing", {10, 10}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A miss clears the selection: each case begins with it.
        m.GetKrizky().GetCustomMarks().SelectMark(0, false, false);
        host.details.clear();
        DoubleClick(c.at.x, c.at.y);
        EXPECT_EQ(host.details, c.details);
        EXPECT_TRUE(canvas->editors.empty()) << "the mark tool opens no page editor";
    }
}

TEST_F(PlochaMouseTest, APageDraggedOutOfAPositionCarriesItsRecordAndItsSide)
{
    ShowGrid();
    Choose(3);
    canvas->passOn = true;
    struct Run
    {
        std::array<unsigned char, wxStranaObject::RecordSize> bytes;
        wxWindow* source;
        int index;
        bool back;
    };
    std::vector<Run> runs;
    canvas->UsePageDragRunner(
        [&runs](wxPlocha& dragged, wxStranaObject& page)
        {
            Run run{};
            page.GetDataHere(run.bytes.data());
            run.source = page.GetSourceWindow();
            run.index = dragged.GetPageDragSourceIndex();
            run.back = dragged.GetPageDragSourceBack();
            runs.push_back(run);
            return wxDragMove;
        });
    struct Case
    {
        wxPoint press;
        unsigned char page;
        int index;
        bool back;
    };
    // The front of the second position shows page index 1; the back of the
    // first (window 570 is sheet x 100 there) page index 2.
    for (const Case c : {Case{{230, 140}, 1, 1, false}, Case{{570, 140}, 2, 0, true}})
    {
        SCOPED_TRACE(c.index);
        runs.clear();
        Press(c.press.x, c.press.y);
        Move(c.press.x + 1, c.press.y);
        Release(c.press.x + 1, c.press.y);
        ASSERT_EQ(runs.size(), 1u);
        const Run& run = runs[0];
        const unsigned char expected[9] = {c.page, 0, 0, 0, 0, 0, 0, 0, 1};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(run.bytes[i], expected[i]) << "byte " << i;
        EXPECT_EQ(run.source, canvas);
        EXPECT_EQ(run.index, c.index);
        EXPECT_EQ(run.back, c.back);
        EXPECT_EQ(canvas->GetPageDragSourceIndex(), -1) << "no drag comes from here afterwards";
    }
}

TEST_F(PlochaMouseTest, ThePageEditorHandsTheTypedPageOverWhenTheNextPressEndsIt)
{
    ShowGrid();
    Choose(3);
    canvas->passOn = true;
    std::vector<DataVstup> handed;
    window.frame->Bind(wxEVT_INPLACE_EDIT_DONE,
                       [&handed](wxCommandEvent& event)
                       {
                           if (auto* record = dynamic_cast<DataVstup*>(event.GetClientObject()))
                               handed.push_back(*record);
                       });
    // The back of the first position shows page index 2: number 3.
    DoubleClick(570, 140);
    auto* editor = dynamic_cast<wxStranaVstup*>(canvas->GetPageEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetParent(), canvas);
    EXPECT_EQ(editor->GetValue(), wxS("3"));
    editor->ChangeValue(wxS("5"));

    Click(130, 140);
    EXPECT_EQ(canvas->GetPageEditor(), nullptr);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].GetText(), wxS("5"));
    EXPECT_EQ(handed[0].GetKind(), 0) << "a page typed for one position side";
    EXPECT_EQ(handed[0].GetValue(), 0) << "the position";
    EXPECT_TRUE(handed[0].GetFlag()) << "the back";

    // A second editor ends the first, which hands its text over as well.
    DoubleClick(230, 140);
    ASSERT_NE(canvas->GetPageEditor(), nullptr);
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(canvas->GetPageEditor())->GetValue(), wxS("2"));
    DoubleClick(570, 140);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1].GetText(), wxS("2"));
    EXPECT_EQ(handed[1].GetValue(), 1);
    EXPECT_NE(canvas->GetPageEditor(), nullptr);
}
