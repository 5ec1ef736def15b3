// The highlight frame that shows which palette a command refers to: the
// request and the main window's one-shot timer (fired by the test), the
// overlap rectangles of palettes lying over the highlighted one, the
// drawing throttle, a window that is no palette, and the frame's colours
// read back from the screen (those tests run alone).

#include "KitTestApp.h"
#include "PaletteFixtures.h"
#include "ScreenPixels.h"

#include "DockLists.h"
#include "KitHost.h"
#include "KitState.h"
#include "PaletteGlobals.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"

#include "YieldUntil.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>

using dock_test::DockTestHost;
using palette_test::Capture;
using palette_test::HostPtr;
using palette_test::Settle;

namespace
{

class HighlightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.reset(new DockTestHost);
        interfaceActive = true;
    }
    void TearDown() override { host.reset(); }

    wxFrPanel* Shown(int id, int state, const wxRect& rect)
    {
        auto* palette = new wxFrPanel(host.get(), id, "Palette", wxString::Format("p%d", id), wxString(), 0, state,
                                      nullptr, 0, false, nullptr, false, 1, 0, false);
        palette->ShowPanel(false, false, rect.GetPosition());
        // Showing lays out the docks, which gives every palette its docked
        // size: the rectangle's size becomes that.
        palette->SetDockedSize(rect.GetSize());
        palette->sizingGuard = false;
        palette->SetSize(rect);
        return palette;
    }

    HostPtr host;
};

TEST_F(HighlightTest, ARequestStartsTheTimerOnceAndItsTickShowsTheFrame)
{
    wxFrPanel* a = Shown(3601, 3, wxRect(100, 100, 120, 80));
    wxFrPanel* b = Shown(3602, 3, wxRect(400, 100, 120, 80));
    wxFrPanel* hidden = Shown(3603, 3, wxRect(700, 100, 120, 80));
    hidden->Hide();

    EXPECT_TRUE(RequestHighlight(3601));
    EXPECT_EQ(host->highlightTimerStarts, 1);
    EXPECT_FALSE(RequestHighlight(3601)) << "the same palette again restarts nothing";
    EXPECT_EQ(host->highlightTimerStarts, 1);
    EXPECT_TRUE(IsHighlightPending());

    host->FireHighlightTimer();
    EXPECT_EQ(Palettes.highlightedId, 3601);
    EXPECT_FALSE(IsHighlightPending());
    EXPECT_EQ(a->HighlightLookWanted(), a->GetScreenRect());
    EXPECT_TRUE(b->HighlightLookWanted().IsEmpty());

    // Another palette: the frame waits for the timer, unless the main
    // window holds a highlight of its own.
    EXPECT_TRUE(RequestHighlight(3602));
    EXPECT_EQ(host->highlightTimerStarts, 2);
    EXPECT_TRUE(IsHighlightPending());
    EXPECT_TRUE(a->HighlightLookWanted().IsEmpty()) << "nothing shows while the next one is pending";
    mainHighlightId = 7358;
    EXPECT_FALSE(IsHighlightPending());
    mainHighlightId = -1;
    host->FireHighlightTimer();
    EXPECT_EQ(Palettes.highlightedId, 3602);
    EXPECT_EQ(Palettes.lastHighlightId, 3602);

    // A missing or hidden window clears the highlight and forgets it.
    const int stops = host->highlightTimerStops;
    EXPECT_FALSE(RequestHighlight(3603));
    EXPECT_EQ(Palettes.highlightedId, -1);
    EXPECT_EQ(Palettes.lastHighlightId, -1);
    EXPECT_EQ(host->highlightTimerStops, stops + 1);
    EXPECT_FALSE(RequestHighlight(9999));

    // Closing: nothing is highlighted any more.
    RequestHighlight(3601);
    Palettes.closing = true;
    host->FireHighlightTimer();
    EXPECT_EQ(Palettes.highlightedId, -1);
    Palettes.closing = false;
}

TEST_F(HighlightTest, PalettesOverTheHighlightedOneGetItsRectangle)
{
    const wxRect rectA(100, 100, 120, 80);
    wxFrPanel* a = Shown(3601, 3, rectA);
    wxFrPanel* over = Shown(3602, 3, wxRect(180, 150, 120, 80));
    wxFrPanel* touching = Shown(3603, 3, wxRect(220, 100, 60, 40)); // starts where a ends
    wxFrPanel* away = Shown(3604, 3, wxRect(500, 500, 60, 40));
    Settle();
    ASSERT_EQ(GetDockList(3).front(), a);

    HighlightPanel(true, 3601, false);
    EXPECT_EQ(over->highlightOverlap, a->GetScreenRect());
    EXPECT_EQ(touching->highlightOverlap, a->GetScreenRect()) << "touching counts";
    EXPECT_TRUE(away->highlightOverlap.IsEmpty());
    EXPECT_TRUE(a->highlightOverlap.IsEmpty());
    EXPECT_EQ(over->HighlightLookWanted(), a->GetScreenRect()) << "it draws its part of the frame";

    // The topmost floating palette is covered by none.
    ClearPanelHighlight(true);
    EXPECT_TRUE(over->highlightOverlap.IsEmpty()) << "clearing empties the overlaps";
    DockList& floating = GetDockList(3);
    floating.erase(floating.begin());
    floating.push_back(a);
    HighlightPanel(true, 3601, false);
    EXPECT_TRUE(over->highlightOverlap.IsEmpty());
    EXPECT_TRUE(touching->highlightOverlap.IsEmpty());
    ClearPanelHighlight(true);
}

TEST_F(HighlightTest, APaletteAboveTheCanvasIsCoveredByItsNeighboursThere)
{
    wxFrPanel* docked = Shown(3601, 0, wxRect(100, 300, 120, 80));
    wxFrPanel* neighbour = Shown(3602, 0, wxRect(200, 300, 120, 80));
    wxFrPanel* column = Shown(3603, 1, wxRect(150, 320, 120, 80));
    wxFrPanel* floating = Shown(3604, 3, wxRect(150, 350, 60, 40));
    // Where the relayout put them does not matter here: the rectangles do.
    for (auto [palette, rect] : {std::pair{docked, wxRect(100, 300, 120, 80)}, {neighbour, wxRect(200, 300, 120, 80)},
                                 {column, wxRect(150, 320, 120, 80)}, {floating, wxRect(150, 350, 60, 40)}})
        palette->SetSize(rect);
    Settle();

    HighlightPanel(true, 3601, false);
    EXPECT_EQ(neighbour->highlightOverlap, docked->GetScreenRect());
    EXPECT_EQ(floating->highlightOverlap, docked->GetScreenRect());
    EXPECT_TRUE(column->highlightOverlap.IsEmpty()) << "only floating palettes and the strip above the canvas";
    ClearPanelHighlight(true);
}

TEST_F(HighlightTest, DrawingIsThrottledAfterAPaint)
{
    wxFrPanel* palette = Shown(3601, 3, wxRect(100, 100, 120, 80));
    // After a paint the next four requests draw, then one in sixteen.
    palette->highlightCountdown = 2051;
    std::vector<bool> turns;
    for (int i = 0; i < 21; ++i)
        turns.push_back(palette->TakeHighlightTurn());
    std::vector<bool> expected(21, false);
    for (int i : {0, 1, 2, 3, 19})
        expected[size_t(i)] = true;
    EXPECT_EQ(turns, expected);

    // From the start (0): the first request draws.
    palette->highlightCountdown = 0;
    EXPECT_TRUE(palette->TakeHighlightTurn());
    EXPECT_FALSE(palette->TakeHighlightTurn());
}

// A toolbar stands for windows that are no palettes: its paint handler
// draws the frame on itself.
class ToolbarStandIn : public wxFrame
{
public:
    explicit ToolbarStandIn(wxWindow* parent)
        : wxFrame(parent, 7700, "tools", wxPoint(100, 600), wxSize(160, 40), wxFRAME_TOOL_WINDOW | wxBORDER_NONE)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            DrawHighlightIfCurrent(this, dc);
        });
        RegisterWindow(this);
    }
    ~ToolbarStandIn() override { UnregisterWindow(this); }
};

TEST_F(HighlightTest, AWindowThatIsNoPaletteEndsTheHighlightWhenHidden)
{
    auto* tools = new ToolbarStandIn(host.get());
    tools->Hide();
    HighlightPanel(true, 7700, false);
    EXPECT_EQ(Palettes.highlightedId, -1) << "a hidden window carries no highlight";
    delete tools;
}

// ---- on screen ----

class HighlightOnScreen : public HighlightTest
{
};

// Waits until the window has been painted after the action.
template <typename Action> void PaintedAfter(wxWindow* window, Action action)
{
    int paints = 0;
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, count);
    action();
    YieldUntil([&paints] { return paints > 0; });
    window->Unbind(wxEVT_PAINT, count);
    Settle();
    ASSERT_GT(paints, 0) << "the window was not repainted";
}

TEST_F(HighlightOnScreen, ThePaletteShowsTheFramesTwoColoursUntilCleared)
{
    const wxColour light(100, 255, 255);
    const wxColour dark(0, 220, 220);
    ASSERT_EQ(HighlightStroke(), 3) << "the colours below are placed for a stroke of 3 at 96 dpi";
    wxFrPanel* palette = Shown(3601, 3, wxRect(300, 200, 120, 80));
    Settle();
    palette_test::RepaintAndWait(palette);

    ASSERT_TRUE(RequestHighlight(3601));
    PaintedAfter(palette, [&] { host->FireHighlightTimer(); });
    palette_test::ScreenShot shot = Capture(palette->GetScreenRect());
    // The wide light stroke over the outer three pixels, the narrow dark
    // one in its middle, on every side.
    for (const wxPoint& p : {wxPoint(60, 0), wxPoint(60, 2), wxPoint(0, 40), wxPoint(119, 40), wxPoint(60, 79)})
        EXPECT_EQ(shot.At(p.x, p.y), light) << p.x << "," << p.y;
    for (const wxPoint& p : {wxPoint(60, 1), wxPoint(1, 40), wxPoint(118, 40), wxPoint(60, 78)})
        EXPECT_EQ(shot.At(p.x, p.y), dark) << p.x << "," << p.y;

    // Clearing repaints the ordinary frame.
    PaintedAfter(palette, [] { ClearPanelHighlight(true); });
    shot = Capture(palette->GetScreenRect());
    EXPECT_EQ(shot.At(60, 0), GetPaletteEdgePen().GetColour());
    EXPECT_EQ(shot.At(60, 1), wxColour(255, 255, 255));
    EXPECT_EQ(shot.At(60, 79), wxColour(105, 105, 105));
}

TEST_F(HighlightOnScreen, AToolbarDrawsTheFrameInItsOwnPaintHandler)
{
    auto* tools = new ToolbarStandIn(host.get());
    tools->Show();
    for (int i = 0; i < 200 && tools->GetScreenPosition() != wxPoint(100, 600); ++i)
        wxTheApp->Yield(true);
    palette_test::RepaintAndWait(tools);

    PaintedAfter(tools, [] { HighlightPanel(true, 7700, false); });
    EXPECT_EQ(Palettes.highlightedId, 7700);
    palette_test::ScreenShot shot = Capture(tools->GetScreenRect());
    EXPECT_EQ(shot.At(80, 0), wxColour(100, 255, 255));
    EXPECT_EQ(shot.At(80, 1), wxColour(0, 220, 220));
    EXPECT_EQ(shot.At(80, 20), wxColour(0, 0, 0)) << "inside the frame the toolbar's own look";

    PaintedAfter(tools, [] { ClearPanelHighlight(true); });
    shot = Capture(tools->GetScreenRect());
    EXPECT_EQ(shot.At(80, 0), wxColour(0, 0, 0));
    delete tools;
}

} // namespace
