#include "../../editing/SheetFixture.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DisplayScale.h"
#include "DocumentData.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "MontazEditServices.h"
#include "PagePlacement.h"
#include "PointerSource.h"
#include "SheetPaintArea.h"
#include "TextTable.h"
#include "ToolkitStart.h"
#include "WindowRegistry.h"
#include "YieldUntil.h"
#include "ZobrBarvy.h"
#include "wxPlocha.h"

#include "CanvasTestEnvironment.h"
#include "StubMainWindow.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

// The sheet canvas in a real window under the test display. The view is set
// by hand to one pixel per point with its origin at (30, 40) and a gap of
// 40, so a front x is x + 30 in window pixels and a back x (mirrored about
// the sheet's right edge at 300) is 670 - x.
namespace
{
using namespace sheet_test;

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("canvas", false));

const wxColour SheetFill(230, 230, 230);
const wxColour AreaFill(200, 230, 255);
const wxColour FrameRed(255, 0, 0);
const wxColour TrimMagenta(255, 0, 255);
const wxColour FlashGreen(0, 255, 0);

// The painted canvas, for a look, only into the folder that asks for the
// pictures of the tests (VLX_PICTURE_SHOTS); otherwise nothing is written.
void KeepShot(const wxImage& image, const char* name)
{
    const char* folder = std::getenv("VLX_PICTURE_SHOTS");
    if (!folder || !*folder)
        return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile(wxString::FromUTF8(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

void SetEntry(int index, const wxColour& line, int lineMode, const wxColour& fill, int fillMode)
{
    ApplyDisplayColour(index, ZBarva(line, ZBarva::PenSolid, lineMode, fill, fillMode));
}

// Distinct solid colours for what the tests look at; labels, strips and
// page content boxes drawn in nothing.
void SetTestColours()
{
    ResetDisplayColours();
    SetEntry(0, *wxBLACK, 1, SheetFill, 255);
    SetEntry(1, *wxBLACK, 0, AreaFill, 255);
    SetEntry(29, TrimMagenta, 1, *wxWHITE, 0);
    SetEntry(5, FrameRed, 1, *wxWHITE, 0);
    SetEntry(20, FrameRed, 1, *wxWHITE, 0);
    SetEntry(10, wxColour(0, 0, 128), 1, wxColour(0, 0, 128), 0);
    for (const int quiet : {4, 6, 8, 21, 22, 31})
        SetEntry(quiet, *wxBLACK, 0, *wxWHITE, 0);
}

// The stand-in for the thumbnail cache's drawer: each page in a colour of
// its own, with a black band along the page's own left edge, which a
// mirrored page shows on its right.
const std::map<int, wxColour> PageColours = {{0, wxColour(0, 160, 0)},
                                             {1, wxColour(0, 0, 200)},
                                             {2, wxColour(200, 160, 0)},
                                             {3, wxColour(0, 160, 160)}};
std::map<const SourcePage*, int> pageNumbers;

void PaintPreview(wxDC& dc, const PagePreviewRequest& request)
{
    const auto number = pageNumbers.find(request.page);
    if (number == pageNumbers.end())
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(PageColours.at(number->second)));
    dc.DrawRectangle(request.pageRect);
    dc.SetBrush(*wxBLACK_BRUSH);
    const wxRect& r = request.pageRect;
    dc.DrawRectangle(request.mirror ? r.GetRight() - 9 : r.x, r.y, 10, r.height);
}

int previewsOption = 1;
int ViewOptions(const DataProstredi*, ViewOption option)
{
    return option == ViewOption::ShowPreviews ? previewsOption : 0;
}

wxPoint pointer;
PointerState PointerAt()
{
    return PointerState{pointer, false};
}

class FakeTimer : public CanvasTimer
{
public:
    void StartOnce(int milliseconds) override
    {
        running = true;
        ++starts;
        lastMs = milliseconds;
    }
    void Stop() override { running = false; }
    bool IsRunning() const override { return running; }

    bool running = false;
    int starts = 0;
    int lastMs = 0;
};

class TestHost : public PlochaHost
{
public:
    bool IsWindowReady() const override { return ready; }
    bool IsVariableDataWaiting() const override { return variableDataWait; }
    bool IsPaletteDragged() const override { return paletteDragged; }
    bool IsBusyOrWaiting() const override { return busy; }

    bool ready = false;
    bool variableDataWait = false;
    bool paletteDragged = false;
    bool busy = false;
};

// The canvas, keeping the rectangles it was asked to refresh.
class RecordingPlocha : public wxPlocha
{
public:
    using wxPlocha::wxPlocha;
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override
    {
        if (rect)
            rects.push_back(*rect);
        wxPlocha::Refresh(erase, rect);
    }
    std::vector<wxRect> rects;
};

struct ScreenShot
{
    wxImage image;
    wxPoint origin;
    // A window pixel of the canvas.
    wxColour At(int x, int y) const
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
};

ScreenShot Capture(wxWindow* window)
{
    gdk_display_sync(gdk_display_get_default());
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), origin.x,
                                                   origin.y, size.x, size.y);
    wxImage image(size.x, size.y);
    if (pixbuf)
    {
        const int channels = gdk_pixbuf_get_n_channels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
            {
                const guchar* p = pixels + y * stride + x * channels;
                image.SetRGB(x, y, p[0], p[1], p[2]);
            }
        g_object_unref(pixbuf);
    }
    return ScreenShot{image, origin};
}

::testing::AssertionResult Near(const wxColour& a, const wxColour& b)
{
    if (std::abs(a.Red() - b.Red()) <= 8 && std::abs(a.Green() - b.Green()) <= 8 &&
        std::abs(a.Blue() - b.Blue()) <= 8)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << int(a.Red()) << "," << int(a.Green()) << "," << int(a.Blue()) << ") vs ("
           << int(b.Red()) << "," << int(b.Green()) << "," << int(b.Blue()) << ")";
}

class PlochaTest : public ::testing::Test
{
protected:
    PlochaTest() : controller(&window, UnitPoint, UnitPoint)
    {
        SetTestColours();
        previewsOption = 1;
        pageNumbers.clear();
        EditingServices services;
        services.getViewOption = &ViewOptions;
        SetEditingServices(services);
        InstallEditingServices();
        InstallPlochaServices();
        SetPagePreviewDrawer(&PaintPreview);
        SetPointerSource(&PointerAt);

        canvas = new RecordingPlocha(window.frame, wxPoint(5, 5), wxSize(720, 300), &controller,
                                     &editMode, &host);
        auto redraw = std::make_unique<FakeTimer>();
        auto flash = std::make_unique<FakeTimer>();
        redrawTimer = redraw.get();
        flashTimer = flash.get();
        canvas->UseTimers(std::move(redraw), std::move(flash));
        window.frame->Show();
        YieldUntil([this] { return canvas->IsShownOnScreen() && canvas->GetFullPaintCount() > 0; });
    }
    ~PlochaTest() override
    {
        // The canvas goes before the controller it points at.
        delete window.frame;
        window.frame = nullptr;
        SetPointerSource(nullptr);
        SetPagePreviewDrawer(nullptr);
        SetEditingServices(EditingServices());
    }

    // The imposition becomes the job's current one, shown on the canvas
    // with the hand-set view.
    Montaz& Show(std::unique_ptr<Montaz> imposition, int pages, double width, double height)
    {
        PageGroups& groups = *controller.GetDocument().GetPageGroups();
        if (groups.GetGroupCount() == 0)
            groups.AddGroup(0);
        PageGroup& group = groups.FindGroup(0);
        for (int i = 0; i < pages; ++i)
            group.InsertPage(-1, MakePage(width, height), group.GetPageCount());
        for (int i = 0; i < pages; ++i)
            pageNumbers[&groups.GetPage(0, i)] = i;

        CSkupMont& job = *controller.GetJob();
        job.RemoveAllMontaz();
        imposition->SetName(wxS("M1"));
        imposition->layoutvalid = true;
        Montaz& added = *imposition;
        job.AppendMontaz(std::move(imposition));
        job.RebuildOrder();
        job.currentid = added.GetId();
        job.currenttab = 0;
        canvas->AttachToJob();
        host.ready = true;
        return added;
    }

    void PaintNow()
    {
        const int before = canvas->GetFullPaintCount() + canvas->GetSkippedPaintCount();
        canvas->Refresh(false);
        canvas->Update();
        ASSERT_TRUE(YieldUntil(
            [&] { return canvas->GetFullPaintCount() + canvas->GetSkippedPaintCount() > before; }))
            << "the canvas was never painted";
    }

    StubMainWindow window{wxS("canvas"), wxPoint(0, 0), wxSize(800, 400),
                          wxFRAME_NO_TASKBAR | wxBORDER_NONE};
    CProstredi controller;
    EditMode editMode;
    TestHost host;
    RecordingPlocha* canvas = nullptr;
    FakeTimer* redrawTimer = nullptr;
    FakeTimer* flashTimer = nullptr;
};

struct Probe
{
    int x, y;
    wxColour colour;
    const char* what;
};

void ExpectProbes(const ScreenShot& shot, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(shot.At(p.x, p.y), p.colour)) << p.what << " at " << p.x << "," << p.y;
}

// A booklet spread: two pages 100 x 140 side by side at (50, 30); the front
// shows pages 0 and 1, the back pages 2 and 3.
std::unique_ptr<Montaz> Booklet(DataProstredi* document)
{
    auto m = MakeGrid(document, {50, 150}, {30}, 100, 140);
    m->impotype = 1;
    m->subtype = 0;
    return m;
}

TEST_F(PlochaTest, TwoSidedBookletShowsTheFrontAndTheMirroredBack)
{
    Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    PaintNow();
    const ScreenShot shot = Capture(canvas);
    KeepShot(shot.image, "canvas-booklet");
    const wxColour workspace = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);
    ExpectProbes(shot, {
                           // Front: page 0 at 80..180, page 1 at 180..280, y 70..210,
                           // each with its band on its own left.
                           {130, 140, PageColours.at(0), "front page 0"},
                           {230, 140, PageColours.at(1), "front page 1"},
                           {84, 140, *wxBLACK, "band at the left of front page 0"},
                           {184, 140, *wxBLACK, "band at the left of front page 1"},
                           {175, 140, PageColours.at(0), "no band at the right of page 0"},
                           // Back, mirrored: position 0 at 520..620 shows page 2,
                           // position 1 at 420..520 page 3; bands on the right.
                           {570, 140, PageColours.at(2), "back of position 0"},
                           {470, 140, PageColours.at(3), "back of position 1"},
                           {615, 140, *wxBLACK, "band at the right of mirrored page 2"},
                           {515, 140, *wxBLACK, "band at the right of mirrored page 3"},
                           {525, 140, PageColours.at(2), "no band at the left of page 2"},
                           // Sheet and workspace around.
                           {320, 220, SheetFill, "front sheet outside the area"},
                           {700, 280, workspace, "background beyond the back sheet"},
                       });

    // Scrolled by (25, 15): the same sheet, moved by the scroll.
    canvas->SetCanvasVirtualSize(wxSize(2000, 1000));
    canvas->ScrollCanvas(25, 15);
    PaintNow();
    const ScreenShot scrolled = Capture(canvas);
    ExpectProbes(scrolled, {
                               {105, 125, PageColours.at(0), "front page 0, scrolled"},
                               {59, 125, *wxBLACK, "band of front page 0, scrolled"},
                               {545, 125, PageColours.at(2), "back of position 0, scrolled"},
                               {590, 125, *wxBLACK, "band of mirrored page 2, scrolled"},
                           });
}

// A 2 x 2 n-up: cells 100 x 60 at x 40 and 160, y 20 and 110; the trim box
// from (40, 20) to (260, 170), with room for the crop marks above and left.
std::unique_ptr<Montaz> NUp(DataProstredi* document)
{
    auto m = MakeGrid(document, {40, 160}, {20, 110}, 100, 60);
    m->impomarginleft = m->impomargintop = 40;
    m->impomarginright = m->impomarginbottom = 40;
    m->ComputeTrimBox();
    return m;
}

TEST_F(PlochaTest, NUpShowsItsPositionsAndTheCropMarksOutsideTheTrimCorners)
{
    Montaz& m = Show(NUp(&controller.GetDocument()), 8, 100, 60);
    previewsOption = 0;
    // Dark pixels in the corner beyond the trim box's top-left (pixels
    // 70, 60 on the front; mirrored to 630 on the back), where the marks
    // extend the trim lines.
    const auto darkIn = [](const ScreenShot& shot, int x0, int x1)
    {
        int count = 0;
        for (int y = 41; y <= 60; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const wxColour c = shot.At(x, y);
                if (c.Red() < 64 && c.Green() < 64 && c.Blue() < 64)
                    ++count;
            }
        return count;
    };
    PaintNow();
    const ScreenShot without = Capture(canvas);
    EXPECT_EQ(darkIn(without, 31, 70), 0);
    EXPECT_EQ(darkIn(without, 630, 669), 0);

    m.marks.markson = true;
    m.marks.trimon = true;
    PaintNow();
    const ScreenShot shot = Capture(canvas);
    KeepShot(shot.image, "canvas-nup");
    EXPECT_GT(darkIn(shot, 31, 70), 10);
    EXPECT_GT(darkIn(shot, 630, 669), 10);
    ExpectProbes(shot, {
                           {170, 90, FrameRed, "front frame, right edge of position 0"},
                           {120, 100, *wxWHITE, "front page background"},
                           {530, 90, FrameRed, "back frame of position 0, at its left"},
                           {580, 100, *wxWHITE, "back page background"},
                       });
}

TEST_F(PlochaTest, WheelZoomKeepsTheSheetPointUnderThePointer)
{
    Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    Montaz& m = *controller.FindCurrentMontaz();
    m.fittowindow = true;
    // The pointer over (200, 100) of the window: sheet point (170, 60). In,
    // in again, and out, each step about that point.
    const wxPoint at(200, 100);
    pointer = canvas->ClientToScreen(at);
    struct Case
    {
        int rotation;
        double scale;
    };
    for (const Case c : {Case{120, 1.3}, Case{120, 1.69}, Case{-120, 1.3}})
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = c.rotation;
        wheel.m_wheelDelta = 120;
        wheel.m_x = at.x;
        wheel.m_y = at.y;
        canvas->OnWheel(wheel);

        const MontazView& view = m.GetView();
        EXPECT_NEAR(view.scale, c.scale, 1e-9) << c.rotation;
        const wxPoint start = canvas->GetViewStartPixels();
        EXPECT_NEAR(170 * view.scale + view.originX - start.x, at.x, 1.0) << c.scale;
        EXPECT_NEAR(60 * view.scale + view.originY - start.y, at.y, 1.0) << c.scale;
        // Zooming by hand ends fitting to the window.
        EXPECT_FALSE(m.fittowindow) << c.rotation;
    }

    // Less than one notch, or the pointer off the canvas: nothing.
    struct Still
    {
        int rotation;
        wxPoint screen;
    };
    const wxPoint inside = canvas->ClientToScreen(wxPoint(200, 150));
    for (const Still s : {Still{60, inside}, Still{120, canvas->ClientToScreen(wxPoint(-20, 150))}})
    {
        m.view.scale = 1.3;
        pointer = s.screen;
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = s.rotation;
        wheel.m_wheelDelta = 120;
        wheel.m_x = 200;
        wheel.m_y = 150;
        canvas->OnWheel(wheel);
        EXPECT_EQ(m.view.scale, 1.3) << s.rotation;
    }
}

TEST_F(PlochaTest, CtrlAndShiftWheelAndTheHorizontalWheelScrollByTheirSteps)
{
    Montaz& m = Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    canvas->SetCanvasVirtualSize(wxSize(3000, 3000));
    const int step = wxPlocha::ScrollStep();
    EXPECT_EQ(step, 10); // at 96 dpi and font size 8
    struct Case
    {
        bool ctrl, shift, horizontal;
        int rotation;
        wxPoint moved;
    };
    const Case cases[] = {
        {true, false, false, 120, wxPoint(0, -30)},  {true, false, false, -120, wxPoint(0, 30)},
        {false, true, false, 120, wxPoint(-30, 0)},  {false, true, false, -120, wxPoint(30, 0)},
        {false, false, true, 0, wxPoint(10, 0)},     {false, false, true, 120, wxPoint(10, 0)},
        {false, false, true, -120, wxPoint(-10, 0)}, {true, true, false, 120, wxPoint(-30, 0)},
    };
    for (const Case& c : cases)
    {
        canvas->ScrollCanvas(200, 200);
        m.SetCentredView(true);
        redrawTimer->running = false;
        const int paints = canvas->GetFullPaintCount();
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = c.rotation;
        wheel.m_wheelDelta = 120;
        wheel.m_controlDown = c.ctrl;
        wheel.m_shiftDown = c.shift;
        wheel.m_wheelAxis = c.horizontal ? wxMOUSE_WHEEL_HORIZONTAL : wxMOUSE_WHEEL_VERTICAL;
        canvas->OnWheel(wheel);
        const wxPoint moved = canvas->GetViewStartPixels() - wxPoint(200, 200);
        EXPECT_EQ(moved, c.moved) << c.ctrl << c.shift << c.horizontal << " " << c.rotation;
        // No refit at the next resize, and the repaint deferred.
        EXPECT_FALSE(m.centreonfit);
        EXPECT_TRUE(redrawTimer->running);
        EXPECT_EQ(redrawTimer->lastMs, 10);
        EXPECT_EQ(canvas->GetFullPaintCount(), paints);
    }
}

TEST_F(PlochaTest, ThreeRedrawRequestsGiveOnePaint)
{
    Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    PaintNow();
    // Three deferred requests start the one-shot once; paints meanwhile
    // show the kept picture; the tick brings one paint.
    const int paints = canvas->GetFullPaintCount();
    redrawTimer->starts = 0;
    for (int i = 0; i < 3; ++i)
        canvas->StartDeferredRedraw();
    EXPECT_EQ(redrawTimer->starts, 1);
    PaintNow();
    EXPECT_EQ(canvas->GetFullPaintCount(), paints);
    redrawTimer->running = false;
    canvas->OnRedrawTimer();
    ASSERT_TRUE(YieldUntil([&] { return canvas->GetFullPaintCount() > paints; }));
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
    EXPECT_EQ(canvas->GetFullPaintCount(), paints + 1);
    EXPECT_FALSE(canvas->IsRedrawPending());

    // Three refreshes before the loop runs give one paint too.
    const int again = canvas->GetFullPaintCount();
    for (int i = 0; i < 3; ++i)
        canvas->Refresh();
    ASSERT_TRUE(YieldUntil([&] { return canvas->GetFullPaintCount() > again; }));
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
    gdk_display_sync(gdk_display_get_default());
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
    EXPECT_EQ(canvas->GetFullPaintCount(), again + 1);
}

TEST_F(PlochaTest, ASkippedPaintShowsThePreviousPicture)
{
    Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    PaintNow();
    const wxColour workspace = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);
    ASSERT_TRUE(Near(Capture(canvas).At(130, 140), PageColours.at(0)));
    // Previews off: a full paint would show the white page there.
    previewsOption = 0;

    struct Case
    {
        const char* what;
        bool timerRunning;
        bool variableDataWait;
    };
    for (const Case c :
         {Case{"deferred timer running", true, false}, Case{"variable-data wait", false, true}})
    {
        redrawTimer->running = c.timerRunning;
        host.variableDataWait = c.variableDataWait;
        const int skipped = canvas->GetSkippedPaintCount();
        PaintNow();
        EXPECT_EQ(canvas->GetSkippedPaintCount(), skipped + 1) << c.what;
        EXPECT_TRUE(Near(Capture(canvas).At(130, 140), PageColours.at(0))) << c.what;
        EXPECT_TRUE(canvas->IsRedrawPending()) << c.what;
    }
    host.variableDataWait = false;

    // After a size change nothing of the kept picture fits: the background.
    redrawTimer->running = true;
    canvas->SetSize(wxSize(700, 290));
    PaintNow();
    EXPECT_TRUE(Near(Capture(canvas).At(130, 140), workspace));

    // The tick paints anew.
    redrawTimer->running = false;
    canvas->OnRedrawTimer();
    canvas->Update();
    ASSERT_TRUE(YieldUntil([&] { return !canvas->IsRedrawPending(); }));
    EXPECT_TRUE(Near(Capture(canvas).At(130, 140), *wxWHITE));
}

TEST_F(PlochaTest, PaintsDuringAPaletteDragFollowTheBudget)
{
    Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    // A paint that took 180 ms.
    long long now = 0;
    bool slow = true;
    canvas->UseClock(
        [&]
        {
            const long long t = now;
            if (slow)
                now += 180;
            return t;
        });
    PaintNow();
    EXPECT_EQ(canvas->GetLastPaintMs(), 180);
    slow = false;

    EXPECT_TRUE(canvas->TakePaintedSinceCheck());
    host.paletteDragged = true;
    const int paints = canvas->GetFullPaintCount();
    for (const int budget : {130, 80, 30})
    {
        PaintNow();
        EXPECT_EQ(canvas->GetPaintBudgetMs(), budget);
        EXPECT_EQ(canvas->GetFullPaintCount(), paints);
        EXPECT_TRUE(redrawTimer->running);
    }
    PaintNow();
    EXPECT_EQ(canvas->GetFullPaintCount(), paints + 1);
    // A paint during a drag leaves the repaint due and draws without
    // counting as painted for the idle check.
    EXPECT_TRUE(canvas->IsRedrawPending());
    EXPECT_FALSE(canvas->TakePaintedSinceCheck());

    // A tick with a budget above 250 clears it, so the next paint draws.
    canvas->SetPaintBudgetMs(300);
    canvas->OnRedrawTimer();
    EXPECT_EQ(canvas->GetPaintBudgetMs(), 0);
    PaintNow();
    EXPECT_EQ(canvas->GetFullPaintCount(), paints + 2);

    // The drag is over: the repaint it left due is caught by the canvas's
    // next update-UI event.
    ASSERT_TRUE(canvas->IsRedrawPending());
    host.paletteDragged = false;
    redrawTimer->running = false;
    wxUpdateUIEvent idle(wxPlocha::CanvasId);
    idle.SetEventObject(canvas);
    canvas->ProcessWindowEvent(idle);
    ASSERT_TRUE(YieldUntil([&] { return canvas->GetFullPaintCount() == paints + 3; }));
    EXPECT_FALSE(canvas->IsRedrawPending());
    EXPECT_TRUE(canvas->TakePaintedSinceCheck());
}

TEST_F(PlochaTest, ABackgroundOnlyUntilTheWindowIsReady)
{
    Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    host.ready = false;
    PaintNow();
    const wxColour workspace = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);
    EXPECT_TRUE(Near(Capture(canvas).At(130, 140), workspace));
    EXPECT_FALSE(canvas->TakePaintedSinceCheck());
    host.ready = true;
    PaintNow();
    EXPECT_TRUE(Near(Capture(canvas).At(130, 140), PageColours.at(0)));
    EXPECT_TRUE(canvas->TakePaintedSinceCheck());
}

TEST_F(PlochaTest, TheFirstPageFlashShowsWhileItRuns)
{
    Montaz& m = Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    PaintNow();
    // The flash of position 0 through the editing library's entry.
    GetEditingServices().flashPositionRect(m, FRect(50, 30, 100, 140));
    EXPECT_TRUE(flashTimer->running);
    PaintNow();
    ScreenShot shot = Capture(canvas);
    KeepShot(shot.image, "canvas-flash");
    EXPECT_TRUE(Near(shot.At(130, 140), FlashGreen));
    EXPECT_TRUE(Near(shot.At(230, 140), PageColours.at(1))) << "the other page stays";

    // Dark, lit, dark: then the flash is over and the page shows.
    for (const bool lit : {false, true, false})
    {
        flashTimer->running = false;
        canvas->OnFlashTimer();
        PaintNow();
        EXPECT_TRUE(Near(Capture(canvas).At(130, 140), lit ? FlashGreen : PageColours.at(0)))
            << lit;
    }
    EXPECT_FALSE(canvas->GetPositionFlash().IsRunning());
    EXPECT_FALSE(flashTimer->running);
}

TEST_F(PlochaTest, TheCanvasServesTheImpositionItShows)
{
    Montaz& m = Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    const EditingServices& services = GetEditingServices();
    EXPECT_EQ(services.getViewCanvas(m), static_cast<ViewCanvas*>(canvas));
    EXPECT_TRUE(services.isCurrentImposition(m));
    services.setCanvasState(m, 12);
    EXPECT_EQ(services.getCanvasState(m), 12);
    EXPECT_EQ(canvas->GetDragState(), 12);
    canvas->SetCanvasVirtualSize(wxSize(3000, 3000));
    canvas->ScrollCanvas(40, 70);
    EXPECT_EQ(GetCanvasScrollPixels(canvas), wxPoint(40, 70));
    SheetPaintArea area;
    ASSERT_TRUE(services.getPaintArea(m, area));
    EXPECT_EQ(area.viewStart, wxPoint(40, 70));
    EXPECT_EQ(area.clientSize, canvas->GetClientSize());
    // A canvas registered under its id, with the initial virtual size.
    EXPECT_EQ(LookupWindow(wxPlocha::CanvasId), canvas);

    // The tool record: the working tool, stored as chosen.
    struct ToolCase
    {
        int chosen;
        int working;
    };
    for (const ToolCase t :
         {ToolCase{4, 4}, ToolCase{0, 4}, ToolCase{5, 5}, ToolCase{6, 6}, ToolCase{3, 3}})
    {
        services.setEditMode(&controller.GetDocument(), t.chosen, nullptr);
        EXPECT_EQ(editMode.m_baseTool, t.chosen);
        EXPECT_EQ(GetEditMode(m), t.working) << t.chosen;
    }

    // An imposition that is not on this canvas gets nothing from it.
    Montaz other(&controller.GetDocument(), 2, 1, nullptr);
    EXPECT_EQ(services.getViewCanvas(other), nullptr);
    EXPECT_FALSE(services.isCurrentImposition(other));
}

} // namespace

namespace
{

TEST_F(PlochaTest, ScrollBarArrowsMoveByOneScrollStep)
{
    Montaz& m = Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    canvas->SetCanvasVirtualSize(wxSize(3000, 3000));
    struct Case
    {
        wxEventType type;
        int orientation;
        wxPoint moved;
    };
    const Case cases[] = {
        {wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL, wxPoint(0, 10)},
        {wxEVT_SCROLLWIN_LINEUP, wxVERTICAL, wxPoint(0, -10)},
        {wxEVT_SCROLLWIN_LINEDOWN, wxHORIZONTAL, wxPoint(10, 0)},
        {wxEVT_SCROLLWIN_LINEUP, wxHORIZONTAL, wxPoint(-10, 0)},
    };
    for (const Case& c : cases)
    {
        canvas->ScrollCanvas(200, 200);
        m.SetCentredView(true);
        redrawTimer->running = false;
        wxScrollWinEvent event(c.type, 0, c.orientation);
        event.SetEventObject(canvas);
        canvas->ProcessWindowEvent(event);
        EXPECT_EQ(canvas->GetViewStartPixels() - wxPoint(200, 200), c.moved) << c.orientation;
        EXPECT_FALSE(m.centreonfit);
        EXPECT_TRUE(redrawTimer->running);
    }
    // While panning the arrows do nothing of their own.
    canvas->ScrollCanvas(200, 200);
    canvas->SetDragState(1);
    wxScrollWinEvent event(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    event.SetEventObject(canvas);
    canvas->ProcessWindowEvent(event);
    EXPECT_LT(canvas->GetViewStartPixels().y, 210);
}

TEST_F(PlochaTest, TheVirtualSizeReachesTheRulersAndASizeChangeRefitsWhileFitting)
{
    EXPECT_EQ(canvas->GetStoredCanvasSize(), wxSize(500, 500));
    auto* horizontal =
        new wxWindow(window.frame, wxPlocha::HorizontalRulerId, wxPoint(0, 0), wxSize(100, 10));
    auto* vertical =
        new wxWindow(window.frame, wxPlocha::VerticalRulerId, wxPoint(0, 0), wxSize(10, 100));
    RegisterWindow(horizontal);
    RegisterWindow(vertical);
    canvas->SetCanvasVirtualSize(wxSize(1234, 987));
    EXPECT_EQ(horizontal->GetVirtualSize().x, 1234);
    EXPECT_EQ(vertical->GetVirtualSize().y, 987);
    EXPECT_EQ(canvas->GetVirtualSize(), wxSize(1234, 987));
    UnregisterWindow(horizontal);
    UnregisterWindow(vertical);
    horizontal->Destroy();
    vertical->Destroy();

    Montaz& m = Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    const auto resize = [&]
    {
        wxSizeEvent event(canvas->GetSize(), canvas->GetId());
        event.SetEventObject(canvas);
        canvas->ProcessWindowEvent(event);
    };
    // Fitting on: the sheet and its mirror, 640 points wide with the gap,
    // grow to the window's width of about 800 pixels.
    resize();
    const double fitted = m.GetView().scale;
    EXPECT_GT(fitted, 1.0);
    // After a wheel zoom the view keeps its scale through a resize.
    pointer = canvas->ClientToScreen(wxPoint(200, 100));
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.m_x = 200;
    wheel.m_y = 100;
    canvas->OnWheel(wheel);
    const double zoomed = m.GetView().scale;
    EXPECT_NEAR(zoomed, fitted * 1.3, 1e-9);
    resize();
    EXPECT_EQ(m.GetView().scale, zoomed);
}

} // namespace

namespace
{

TEST_F(PlochaTest, TheWheelWaitsWhileTheMainWindowIsBusyOrADialogHasTheFocus)
{
    Montaz& m = Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    canvas->SetFocus();
    ASSERT_TRUE(YieldUntil([&] { return wxWindow::FindFocus() == canvas; }));
    pointer = canvas->ClientToScreen(wxPoint(200, 100));
    const auto turn = [&]
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = 120;
        wheel.m_wheelDelta = 120;
        wheel.m_x = 200;
        wheel.m_y = 100;
        canvas->OnWheel(wheel);
    };
    host.busy = true;
    turn();
    EXPECT_EQ(m.GetView().scale, 1.0);
    host.busy = false;
    turn();
    EXPECT_NEAR(m.GetView().scale, 1.3, 1e-9);

    // A dialog with the focus keeps the wheel to itself.
    auto* dialog =
        new wxDialog(nullptr, wxID_ANY, wxS("dialog"), wxPoint(900, 600), wxSize(200, 100));
    auto* field = new wxTextCtrl(dialog, wxID_ANY);
    dialog->Show();
    field->SetFocus();
    ASSERT_TRUE(YieldUntil([&] { return wxWindow::FindFocus() == field; }));
    turn();
    EXPECT_NEAR(m.GetView().scale, 1.3, 1e-9);
    dialog->Destroy();
}

} // namespace

namespace
{

TEST_F(PlochaTest, AGuideRefreshesStripsOfThreePixelsOnBothSides)
{
    Montaz& m = Show(Booklet(&controller.GetDocument()), 4, 100, 140);
    const wxSize client = canvas->GetClientSize();
    // Horizontal at 50: y = 50 + 40 - 1 across the window.
    canvas->rects.clear();
    canvas->RefreshGuideStrip(50, true);
    ASSERT_EQ(canvas->rects.size(), 1u);
    EXPECT_EQ(canvas->rects[0], wxRect(0, 89, client.x, 3));
    // Vertical at 100: x = 100 + 30 - 1 on the front, and its mirror on
    // the back at 670 - 100 - 1.
    canvas->rects.clear();
    canvas->RefreshGuideStrip(100, false);
    ASSERT_EQ(canvas->rects.size(), 2u);
    EXPECT_EQ(canvas->rects[0], wxRect(129, 0, 3, client.y));
    EXPECT_EQ(canvas->rects[1], wxRect(569, 0, 3, client.y));
    // One-sided: the front strip alone; scrolled: less the view start.
    m.onesided = true;
    canvas->SetCanvasVirtualSize(wxSize(3000, 3000));
    canvas->ScrollCanvas(20, 0);
    canvas->rects.clear();
    canvas->RefreshGuideStrip(100, false);
    ASSERT_EQ(canvas->rects.size(), 1u);
    // (The scroll bars took their room from the client area.)
    EXPECT_EQ(canvas->rects[0], wxRect(109, 0, 3, canvas->GetClientSize().y));
    EXPECT_TRUE(canvas->IsRedrawPending());
}

} // namespace

namespace
{

// A main window that answers the canvas itself.
class HostFrame : public wxFrame, public TestHost
{
public:
    HostFrame() : wxFrame(nullptr, wxID_ANY, wxS("host"), wxPoint(0, 420), wxSize(300, 200)) {}
};

TEST_F(PlochaTest, TheWindowsFactoryMakesACanvasThatAsksTheWindow)
{
    auto* frame = new HostFrame;
    auto* panel = new wxWindow(frame, wxID_ANY);
    struct Case
    {
        wxWindow* parent;
        bool hostIsFrame;
    };
    for (const Case c : {Case{frame, true}, Case{panel, true}, Case{window.frame, false}})
    {
        auto* made = dynamic_cast<wxPlocha*>(CreatePlochaWindow(
            c.parent, wxID_ANY, wxPoint(0, 0), wxSize(200, 100), controller, editMode));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetId(), wxPlocha::CanvasId);
        EXPECT_EQ(made->GetEditMode(), &editMode);
        ASSERT_NE(made->GetHost(), nullptr);
        if (c.hostIsFrame)
            EXPECT_EQ(made->GetHost(), static_cast<PlochaHost*>(frame));
        else
            EXPECT_FALSE(made->GetHost()->IsBusyOrWaiting());
        EXPECT_EQ(controller.GetJob()->view, made);
        made->Destroy();
        // A canvas destroyed on its own leaves the job no pointer to it.
        EXPECT_EQ(controller.GetJob()->view, nullptr);
    }
    delete frame;
}

} // namespace
