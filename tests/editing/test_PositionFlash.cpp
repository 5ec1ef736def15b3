// The blinking highlight of the first-page tool, its phases driven by
// ticking the timer by hand.

#include "CanvasFlash.h"
#include "MontazView.h"
#include "PositionFlash.h"
#include "SharedToolkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>

namespace
{

class WxEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override { ASSERT_TRUE(vlx_test::DisplayToolkitStarted()); }
};

const ::testing::Environment* const PositionFlashEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// Writes down what the flash asks of the canvas, one line a call.
class RecordingTarget : public PositionFlash::Target
{
public:
    void Light(const wxRect& r) override { calls.push_back("light " + Text(r)); }
    void Restore(const wxRect& r) override { calls.push_back("restore " + Text(r)); }
    void StartTimer(int ms) override { calls.push_back("timer " + std::to_string(ms)); }
    void StopTimer() override { calls.push_back("stop"); }

    static std::string Text(const wxRect& r)
    {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
               "x" + std::to_string(r.height);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

MontazView View(double scale, double originX, double originY)
{
    MontazView view;
    view.scale = scale;
    view.originX = originX;
    view.originY = originY;
    return view;
}

TEST(PositionFlash, SheetRectanglesBecomeWindowPixels)
{
    struct Case
    {
        FRect sheet;
        double scale, originX, originY;
        wxPoint viewStart;
        wxRect expected;
    };
    const Case cases[] = {
        // 30 .. 60 x 20 .. 40 at 2 pixels a unit from (10, 5): 70 .. 130 x
        // 45 .. 85, less the view start (4, 3).
        {FRect(30, 20, 30, 20), 2, 10, 5, wxPoint(4, 3), wxRect(66, 42, 60, 40)},
        // Edges at half pixels round up: 10.5 -> 11, 20.5 -> 21.
        {FRect(10.2, 0, 10, 5), 1, 0.3, 0, wxPoint(0, 0), wxRect(11, 0, 10, 5)},
        // Scrolled past the rectangle: negative window coordinates.
        {FRect(0, 0, 10, 10), 1, 0, 0, wxPoint(50, 20), wxRect(-50, -20, 10, 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlashPixels(c.sheet, View(c.scale, c.originX, c.originY), c.viewStart),
                  c.expected);
}

TEST(PositionFlash, BlinksTwiceAndEndsRestored)
{
    RecordingTarget canvas;
    PositionFlash flash(canvas);
    flash.Start(FRect(30, 20, 30, 20), View(2, 10, 5), wxPoint(4, 3));
    EXPECT_TRUE(flash.IsRunning());
    EXPECT_TRUE(flash.IsLit());
    EXPECT_EQ(canvas.Take(), (Calls{"light 66,42 60x40", "timer 120"}));

    const Calls ticks[] = {
        {"restore 66,42 60x40", "timer 120"},
        {"light 66,42 60x40", "timer 120"},
        {"restore 66,42 60x40"},
    };
    for (const Calls& expected : ticks)
    {
        flash.Tick();
        EXPECT_EQ(canvas.Take(), expected);
    }
    EXPECT_FALSE(flash.IsRunning());
    EXPECT_FALSE(flash.IsLit());
    // A late tick of a timer that had already fired changes nothing.
    flash.Tick();
    EXPECT_TRUE(canvas.Take().empty());
}

TEST(PositionFlash, ANewFlashOrAStopEndsTheRunningOne)
{
    RecordingTarget canvas;
    PositionFlash flash(canvas);
    const MontazView view = View(1, 0, 0);
    flash.Start(FRect(0, 0, 10, 10), view, wxPoint(0, 0));
    canvas.Take();
    // Lit: the old rectangle is restored before the new one lights.
    flash.Start(FRect(20, 0, 10, 10), view, wxPoint(0, 0));
    EXPECT_EQ(canvas.Take(), (Calls{"stop", "restore 0,0 10x10", "light 20,0 10x10", "timer 120"}));
    // Dark: only the timer stops.
    flash.Tick();
    canvas.Take();
    flash.Stop();
    EXPECT_EQ(canvas.Take(), (Calls{"stop"}));
    EXPECT_FALSE(flash.IsRunning());
    flash.Stop();
    EXPECT_TRUE(canvas.Take().empty());

    // An empty rectangle (no position) shows nothing.
    flash.Start(FRect(), view, wxPoint(0, 0));
    EXPECT_FALSE(flash.IsRunning());
    EXPECT_TRUE(canvas.Take().empty());
}

TEST(PositionFlash, TheFlashIsPureGreenOverItsRectangle)
{
    wxBitmap bitmap(40, 30, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawFlash(dc, wxRect(10, 5, 20, 10));
    }
    const wxImage image = bitmap.ConvertToImage();
    const auto rgb = [&](int x, int y)
    { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    for (const wxPoint& inside : {wxPoint(10, 5), wxPoint(29, 14), wxPoint(20, 10)})
        EXPECT_EQ(rgb(inside.x, inside.y), wxColour(0, 255, 0)) << inside.x << "," << inside.y;
    for (const wxPoint& outside : {wxPoint(9, 5), wxPoint(30, 14), wxPoint(20, 15), wxPoint(20, 4)})
        EXPECT_EQ(rgb(outside.x, outside.y), *wxWHITE) << outside.x << "," << outside.y;
}

// The window form: its one-shot timer runs while a phase waits and its
// tick moves the flash on (ticked here by hand, never waited for).
TEST(PositionFlash, OnACanvasWindowTheTimerDrivesThePhases)
{
    wxFrame* frame =
        new wxFrame(nullptr, wxID_ANY, wxS("canvas"), wxDefaultPosition, wxSize(200, 150));
    wxWindow* canvas = new wxWindow(frame, wxID_ANY);
    frame->Show();
    {
        CanvasFlash window(*canvas);
        PositionFlash& flash = window.GetFlash();
        EXPECT_FALSE(window.IsRunning());
        flash.Start(FRect(5, 5, 20, 10), View(1, 0, 0), wxPoint(0, 0));
        EXPECT_TRUE(window.IsRunning());
        EXPECT_TRUE(window.IsOneShot());
        EXPECT_EQ(window.GetInterval(), PositionFlash::PhaseMilliseconds);
        window.Notify();
        EXPECT_TRUE(flash.IsRunning());
        EXPECT_FALSE(flash.IsLit());
        window.Notify();
        EXPECT_TRUE(flash.IsLit());
        flash.Stop();
        EXPECT_FALSE(window.IsRunning());
        EXPECT_FALSE(flash.IsRunning());
    }
    frame->Destroy();
}

} // namespace
