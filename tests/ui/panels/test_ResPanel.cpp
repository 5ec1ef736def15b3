// The resizable palette: which edge a point resizes, hovering, dragging the
// edges and corners within the minimum and maximum sizes, the paced resize
// driven by explicit timer ticks, the minimised palette and its grip on
// screen, the sizes remembered per dock kind, restoring the placement and
// storing it at destruction.

#include "KitTestApp.h"
#include "ScreenPixels.h"

#include "CProstredi.h"
#include "DisplayCache.h"
#include "DockLists.h"
#include "KitHost.h"
#include "LengthUnit.h"
#include "PaletteGlobals.h"
#include "ResourcePictures.h"
#include "TempFolder.h"
#include "wxRBitmap.h"
#include "wxResPanel.h"
#include "wxTPanel.h"
#include "wxTitlePanel.h"

#include <gtest/gtest.h>

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <cstdlib>
#include <memory>
#include <ostream>

// The three printers stand in the global namespace, beside wxRect, wxSize and wxPoint, because
// GoogleTest finds PrintTo by argument-dependent lookup. Inside the unnamed namespace below they
// would not be found, and a failed comparison would print raw bytes.
void PrintTo(const wxRect& r, std::ostream* out)
{
    *out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
void PrintTo(const wxSize& s, std::ostream* out)
{
    *out << "(" << s.x << " x " << s.y << ")";
}
void PrintTo(const wxPoint& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}

using dock_test::DockTestHost;
using palette_test::HostPtr;

namespace
{

// Runs once around the whole program, not per test. GoogleTest takes ownership of the registered
// object and deletes it, so g_settings must never be deleted by hand.
class SettingsHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The environment object itself is built during static initialisation, before main, so the
        // folder is made only here, when the run starts. Both variables point to it before the
        // first test body, which keeps lookups under the home and configuration folders away from
        // the user's own.
        folder.reset(new TempFolder("vlxrespanel"));
        ::setenv("XDG_CONFIG_HOME", folder->Path().utf8_str().data(), 1);
        ::setenv("HOME", folder->Path().utf8_str().data(), 1);
    }
    void TearDown() override { folder.reset(); }

private:
    std::unique_ptr<TempFolder> folder;
};
::testing::Environment* const g_settings = ::testing::AddGlobalTestEnvironment(new SettingsHome);

// The only display the tests see. The first rectangle is 30 pixels shorter than the second, 994
// against 1024; an oversized record is expected to be cut to the second, 1280 x 1024.
std::vector<DisplayArea> ReadOneDisplay()
{
    return {{wxRect(0, 0, 1280, 994), wxRect(0, 0, 1280, 1024), true}};
}

// A resizable palette with a line of text as its content.
class TextPalette : public wxResPanel
{
public:
    TextPalette(wxWindow* parent, int id, int dockState, const wxString& name,
                CProstredi* controller, bool pageStrip = false)
        : wxResPanel(parent, id, "Resizable", name, wxString(), nullptr, dockState, controller,
                     ContentFlag::Minimise | ContentFlag::Close, pageStrip, 0, true)
    {
        // The text is a child of the inner panel from GetTPanel, not of the palette, since that
        // panel holds the content. Its size depends on the font, which is why the tests read the
        // minimum size from the palette and do not write it as a number.
        AddItem(new wxStaticText(GetTPanel(), wxID_ANY, "A line of resizable content"), 4, wxALL,
                false, false, 7, 0, int(0x80000000u), false, false);
    }
};

// A palette whose content asks for more height than any display has.
class TallPalette : public wxResPanel
{
public:
    TallPalette(wxWindow* parent, const wxString& name, CProstredi* controller, int bound)
        : wxResPanel(parent, 3607, "Tall", name, wxString(), nullptr, DockState::Floating, controller,
                     ContentFlag::Minimise | ContentFlag::Close, false, 0, true)
    {
        auto* tall = new wxPanel(GetTPanel());
        // 5000 pixels is well over the 1024 of the test display, so the content's wish exceeds
        // both the screen and the bound under test.
        tall->SetMinSize(wxSize(200, 5000));
        AddItem(tall, 1, wxALL | wxEXPAND, false, false, 7, 0, int(0x80000000u), false, false);
        // The bound is set after the base constructor and the content, but before the test calls
        // RestorePlacement, which is where it has to take effect. A value of -1 leaves the height
        // unbounded.
        maxHeight = bound;
    }
};

// Builds an event as the toolkit would deliver it. The position is in the source window's own
// coordinates, and the button state must be set separately, because the event type alone does not
// mark the button as held.
wxMouseEvent Mouse(wxEventType type, wxWindow* source, const wxPoint& position, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetEventObject(source);
    event.SetPosition(position);
    event.m_leftDown = leftDown;
    return event;
}

// Each test gets a new fixture, so its controller starts without the placements that an earlier
// test stored. Palettes are created with plain new as children of the host, and the tests delete
// them themselves because the destructor has effects they check or must suppress.
class ResPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The display source is replaced before the host is made, so nothing the host or a palette
        // reads about displays comes from the real screen through this source.
        SetDisplaySource(&ReadOneDisplay);
        host.reset(new DockTestHost);
    }
    void TearDown() override
    {
        // The host goes first, while the test display is still in place. The two global flags are
        // reset afterwards because they outlive the fixture, and a test that stopped early could
        // otherwise pass them on to the next one.
        host.reset();
        Palettes.closing = false;
        mainWindowStarting = false;
        SetDisplaySource(nullptr);
    }

    // A floating palette, restored without a record and shown.
    TextPalette* Restored(int id = 3605, int state = DockState::Floating,
                          const wxString& name = "resizable")
    {
        // The caller owns the result. Fades are ended at once, so the test reads the palette in
        // its final state and not partway through being shown.
        auto* palette = new TextPalette(host.get(), id, state, name, &controller);
        palette->RestorePlacement(true);
        EndPanelFades();
        return palette;
    }

    // A floating palette at a rectangle well above its minimum size.
    TextPalette* Placed(wxRect* rect)
    {
        TextPalette* palette = Restored();
        // The size is derived from the minimum so that every edge can be dragged both ways: 120
        // pixels of width and 90 of height can be lost before the minimum stops it. A minimum of
        // 180 x 110, for example, gives 300 x 200 at (200, 150).
        const wxSize minimum = palette->GetMinSize();
        *rect = wxRect(200, 150, minimum.x + 120, minimum.y + 90);
        palette->SetSize(*rect);
        // Checked here because the callers compute their expected rectangles from this one; if the
        // window did not take it exactly, every later comparison would be off.
        EXPECT_EQ(wxRect(palette->GetPosition(), palette->GetSize()), *rect);
        return palette;
    }

    static wxRect RectOf(wxFrPanel* palette)
    {
        return wxRect(palette->GetPosition(), palette->GetSize());
    }

    // The event is taken by value, since ProcessEvent needs an object it may modify. Handling is
    // synchronous: when Send returns, the palette has reacted and can be inspected.
    static void Send(wxWindow* window, wxMouseEvent event)
    {
        window->GetEventHandler()->ProcessEvent(event);
    }

    // A press in frame coordinates, then a move of the pointer by (dx, dy).
    static void Press(wxResPanel* palette, const wxPoint& inFrame)
    {
        // A floating palette's position is in screen coordinates, so adding the frame point gives
        // the pointer's screen position. The simulated pointer and the event are kept in agreement
        // because the palette's code uses both.
        DockTestHost::SetPointer(palette->GetPosition() + inFrame, true);
        Send(palette, Mouse(wxEVT_LEFT_DOWN, palette, inFrame, true));
    }
    // Offsets count from the press, not from the previous move: the pointer is set relative to
    // dragStartPoint. Calling this with 10 and then with 25 leaves the pointer 25 pixels from the
    // press, not 35.
    static void MoveBy(wxResPanel* palette, const wxPoint& start, int dx, int dy)
    {
        const wxPoint inFrame(start.x + dx, start.y + dy);
        DockTestHost::SetPointer(palette->dragStartPoint + wxPoint(dx, dy), true);
        Send(palette, Mouse(wxEVT_MOTION, palette, inFrame, true));
    }
    // Ends a drag completely. The closing tick finishes the current pacing interval, so that the
    // first move of the next drag applies at once and is not held back.
    static void Release(wxResPanel* palette)
    {
        DockTestHost::SetPointer(palette->GetPosition(), false);
        Send(palette, Mouse(wxEVT_LEFT_UP, palette, wxPoint(0, 0), false));
        Tick(palette);
    }
    // Stands in for the real timer: the event is built from resizeTimer, so it carries that
    // timer's id and reaches its handler. Tests thus decide when an interval ends and need not
    // wait.
    static void Tick(wxResPanel* palette)
    {
        wxTimerEvent tick(palette->resizeTimer);
        palette->GetEventHandler()->ProcessEvent(tick);
    }

    // Declared before the host, so it is destroyed after it. Palettes hold a pointer to the
    // controller and may write their placement to it from their destructor, so it must outlive
    // them.
    CProstredi controller{nullptr, UnitMillimetre, UnitPoint};
    HostPtr host;
};

// The vertical and horizontal names describe the direction of the resize. DOWN is the diagonal
// from top left to bottom right, and UP is the one from bottom left to top right.
TEST_F(ResPanelTest, TheResizeCursorsAreTheToolkitsStockCursors)
{
    // The registry fills itself on first use.
    wxCursor any;
    LoadScaledCursor(any, "IDC_RESIZEVERT");
    EXPECT_TRUE(any.IsOk());
    EXPECT_EQ(FindStockCursor("IDC_RESIZEVERT"), wxCURSOR_SIZENS);
    EXPECT_EQ(FindStockCursor("IDC_RESIZEHORIZ"), wxCURSOR_SIZEWE);
    EXPECT_EQ(FindStockCursor("IDC_RESIZEDOWN"), wxCURSOR_SIZENWSE);
    EXPECT_EQ(FindStockCursor("IDC_RESIZEUP"), wxCURSOR_SIZENESW);
}

// Checks how the frame is divided. With a 300 x 200 palette, a border of 1 and a bar 20 high, the
// bar lies at (1, 179) with 298 x 20, and the content at (1, 1) with 298 x 178, so the two meet
// without a gap.
TEST_F(ResPanelTest, TheStatusBarAndTheContentFillThePaintedFrame)
{
    wxRect rect;
    TextPalette* palette = Placed(&rect);
    const int border = Palettes.frameBorder;
    wxStatusBar* bar = palette->bottomBar;
    ASSERT_NE(bar, nullptr);
    const int barHeight = bar->GetSize().y;
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(bar->GetRect(),
              wxRect(border, rect.height - border - barHeight, rect.width - 2 * border, barHeight));
    EXPECT_EQ(palette->GetTPanel()->GetRect(), wxRect(border, border, rect.width - 2 * border,
                                                      rect.height - 2 * border - barHeight));
    EXPECT_EQ(palette->GetPaletteClientSize(), palette->GetTPanel()->GetSize());
    // The grip stands square at the bar's right end, two pixels in.
    const wxRect grip = palette->gripPanel->GetRect();
    EXPECT_EQ(grip.width, grip.height);
    EXPECT_EQ(grip.x + grip.width, bar->GetClientSize().x - 2);
    // The zone is four fifths of the bar's client height in integer arithmetic, multiplied before
    // dividing: 20 gives 16, and 22 gives 17.
    EXPECT_EQ(GetGripZone(), 4 * bar->GetClientSize().y / 5);
    delete palette;
}

TEST_F(ResPanelTest, APointsZoneFollowsTheEdgeBandsCornersAndGrip)
{
    // The points in the table are literal pixels, so a different scale would make them
    // meaningless. The assertions stop the test there and avoid a row of misleading failures.
    ASSERT_EQ(GetEdgeBand(), 7) << "the table is for 96 dpi";
    ASSERT_EQ(GetCornerLength(), 20);
    TextPalette* palette = Restored();
    // The minimum is lowered first so that 300 x 200 is accepted whatever height and width the
    // font gives the content.
    palette->SetMinSize(wxSize(50, 50));
    palette->SetSize(300, 200);
    ASSERT_EQ(palette->GetSize(), wxSize(300, 200));
    const int grip = GetGripZone();
    // The point just inside the grip's square must lie outside the 7 pixel bands, or it would
    // prove nothing about the grip. With a grip zone of 16 the last two points are (285, 185),
    // which hits, and (284, 184), which does not.
    ASSERT_GT(grip, GetEdgeBand() + 1) << "the grip reaches beyond the edge bands";

    struct Case
    {
        wxPoint point;
        int zone;
    };
    // Zones are sums of edges: 1 top, 2 bottom, 4 left, 8 right. A point in one band that is also
    // within the corner length of a neighbouring edge gets both. So (3, 10) is in the left band
    // and less than 20 from the top, giving 4 + 1 = 5, and (285, 196) is in the bottom band and
    // past 280, giving 2 + 8 = 10.
    const Case cases[] = {
        {{3, 10}, 5},
        {{3, 100}, 4},
        {{150, 4}, 1},
        {{150, 5}, 0} /* the top band is 5 wide */,
        {{150, 196}, 2},
        {{296, 190}, 10},
        {{10, 4}, 5},
        {{296, 10}, 9},
        {{3, 190}, 6},
        {{296, 100}, 8},
        {{150, 100}, 0},
        {{285, 196}, 10},
        {{150, 193}, 0} /* the bottom band is 7 wide */,
        // Inside the grip's square but outside both bands, and just outside it.
        {{300 - grip + 1, 200 - grip + 1}, 10},
        {{300 - grip, 200 - grip}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(palette->HitTestEdge(c.point), c.zone) << c.point.x << "," << c.point.y;
    delete palette;
}

TEST_F(ResPanelTest, HoveringShowsTheCursorWithoutStartingAResize)
{
    TextPalette* palette = Restored();
    palette->SetSize(300, 200);
    wxWindow* content = palette->GetTPanel();
    wxWindow* grip = palette->gripPanel;
    // Needed to turn a frame point into the content's own coordinates. The edge band is wider than
    // the border, so its inner part lies over the content panel, and the motion arrives there and
    // not at the frame.
    const wxPoint contentAt = content->GetPosition();
    const wxSize gripSize = grip->GetSize();
    struct Case
    {
        const char* what;
        wxWindow* source;
        wxPoint position; // in the source's coordinates
        const char* cursor;
    };
    // Opposite corners share a diagonal and so a cursor: top right and bottom left both expect
    // IDC_RESIZEUP. An empty name means that no resize cursor is shown.
    const Case cases[] = {
        {"right edge", palette, {298, 100}, "IDC_RESIZEHORIZ"},
        {"top edge", palette, {150, 1}, "IDC_RESIZEVERT"},
        {"top-left corner", palette, {2, 2}, "IDC_RESIZEDOWN"},
        {"top-right corner", palette, {297, 3}, "IDC_RESIZEUP"},
        {"bottom-left corner", palette, {2, 198}, "IDC_RESIZEUP"},
        {"the middle", palette, {150, 100}, ""},
        // The content panel's own coordinates reach the resizer as the frame's.
        {"the content's left edge",
         content,
         {4 - contentAt.x, 100 - contentAt.y},
         "IDC_RESIZEHORIZ"},
        {"the content's middle", content, {100, 40}, ""},
        {"the grip", grip, {gripSize.x / 2, gripSize.y / 2}, "IDC_RESIZEDOWN"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The pointer is parked at the same place with its button up in every case, so the
        // different cursors can only come from the window and position in the event.
        DockTestHost::SetPointer(wxPoint(0, 0), false);
        Send(c.source, Mouse(wxEVT_MOTION, c.source, c.position, false));
        EXPECT_EQ(palette->GetResizeCursorName(), wxString(c.cursor));
        // The first character is tested: an empty expected name must go with an invalid cursor,
        // which leaves the window with the default one.
        EXPECT_EQ(palette->GetCursor().IsOk(), *c.cursor != 0);
        EXPECT_EQ(palette->resizeZone, 0);
        EXPECT_FALSE(palette->HasCapture());
        EXPECT_EQ(palette->GetSize(), wxSize(300, 200));
    }
    delete palette;
}

// The palette remembers the window entered last and lets only that window's leave event end the
// hover. A leave event from another child, here the status bar, must not remove the cursor that
// the grip has just set.
TEST_F(ResPanelTest, LeavingTheWindowEnteredLastEndsTheHoverButAnOpenMenuKeepsTheCapture)
{
    TextPalette* palette = Restored();
    palette->SetSize(300, 200);
    wxWindow* grip = palette->gripPanel;
    wxWindow* bar = palette->bottomBar;
    const wxPoint inGrip(grip->GetSize().x / 2, grip->GetSize().y / 2);
    DockTestHost::SetPointer(wxPoint(0, 0), false);
    Send(grip, Mouse(wxEVT_ENTER_WINDOW, grip, inGrip, false));
    EXPECT_EQ(palette->enteredWindow, grip);
    EXPECT_EQ(palette->GetResizeCursorName(), "IDC_RESIZEDOWN");

    // Leaving a window other than the one entered last changes nothing.
    Send(bar, Mouse(wxEVT_LEAVE_WINDOW, bar, wxPoint(5, 5), false));
    EXPECT_EQ(palette->GetResizeCursorName(), "IDC_RESIZEDOWN");

    // The capture stays while one of the palette's menus is open.
    palette->CaptureMouse();
    palette->menuOpen = true;
    Send(grip, Mouse(wxEVT_LEAVE_WINDOW, grip, inGrip, false));
    EXPECT_TRUE(palette->GetResizeCursorName().empty());
    EXPECT_TRUE(palette->HasCapture());
    palette->menuOpen = false;
    Send(grip, Mouse(wxEVT_LEAVE_WINDOW, grip, inGrip, false));
    EXPECT_FALSE(palette->HasCapture());
    delete palette;
}

// One palette serves all cases, so each must leave no zone, capture or cursor behind. The rule
// under test is that the edge opposite the dragged one never moves, even when a limit cuts the
// drag short.
TEST_F(ResPanelTest, DraggingEachEdgeAndCornerKeepsWithinTheLimits)
{
    wxRect start;
    TextPalette* palette = Placed(&start);
    const wxSize minimum = palette->GetMinSize();
    const int x0 = start.x, y0 = start.y, w = start.width, h = start.height;
    const int minW = minimum.x, minH = minimum.y;
    // Edge points are taken at the middle of a side, away from the corners, and within a pixel or
    // two of the rim so that they fall inside the bands.
    const wxPoint right(w - 2, h / 2), left(2, h / 2), top(w / 2, 1), bottom(w / 2, h - 2);
    const wxPoint topLeft(2, 2), topRight(w - 2, 2), bottomLeft(2, h - 2),
        bottomRight(w - 2, h - 2);
    struct Case
    {
        const char* what;
        wxPoint press;
        int dx, dy;
        int maxHeight;
        wxRect expected;
    };
    // When the left or top edge hits a limit, the position must be worked out from the clamped
    // size. Placed makes w equal to minW + 120, so dragging the left edge right by w ends at x0 +
    // 120, or 320 from 200. Dragging the top up by 100 with a maximum of h + 30 moves it only 30,
    // to 120 from 150.
    const Case cases[] = {
        {"right wider", right, 40, 0, -1, {x0, y0, w + 40, h}},
        {"right below the minimum", right, -w, 0, -1, {x0, y0, minW, h}},
        {"left wider", left, -30, 0, -1, {x0 - 30, y0, w + 30, h}},
        {"left below the minimum: the right edge stays",
         left,
         w,
         0,
         -1,
         {x0 + w - minW, y0, minW, h}},
        {"bottom taller", bottom, 0, 25, -1, {x0, y0, w, h + 25}},
        {"bottom below the minimum", bottom, 0, -h, -1, {x0, y0, w, minH}},
        {"top taller", top, 0, -20, -1, {x0, y0 - 20, w, h + 20}},
        {"top below the minimum: the bottom edge stays",
         top,
         0,
         h,
         -1,
         {x0, y0 + h - minH, w, minH}},
        {"top-left corner", topLeft, -10, -15, -1, {x0 - 10, y0 - 15, w + 10, h + 15}},
        {"top-right corner", topRight, 12, 8, -1, {x0, y0 + 8, w + 12, h - 8}},
        {"bottom-left corner", bottomLeft, 9, 11, -1, {x0 + 9, y0, w - 9, h + 11}},
        {"bottom-right corner", bottomRight, 15, 16, -1, {x0, y0, w + 15, h + 16}},
        {"bottom beyond the maximum", bottom, 0, 100, h + 30, {x0, y0, w, h + 30}},
        {"top beyond the maximum: the bottom edge stays",
         top,
         0,
         -100,
         h + 30,
         {x0, y0 - 30, w, h + 30}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The expected rectangles are absolute, so every case starts again from the same one. It
        // fits the maximum left by the case before, which is at least h + 30 or unbounded.
        palette->SetSize(start);
        ASSERT_EQ(RectOf(palette), start);
        palette->maxHeight = c.maxHeight;
        Press(palette, c.press);
        EXPECT_NE(palette->resizeZone, 0);
        EXPECT_TRUE(palette->HasCapture());
        // The first move after a press applies at once, so the rectangle can be compared without a
        // tick.
        MoveBy(palette, c.press, c.dx, c.dy);
        EXPECT_EQ(RectOf(palette), c.expected);
        Release(palette);
        EXPECT_EQ(palette->resizeZone, 0);
        EXPECT_FALSE(palette->HasCapture());
        EXPECT_TRUE(palette->GetResizeCursorName().empty());
    }
    palette->maxHeight = -1;

    // A press in the middle starts nothing; moving then resizes nothing.
    palette->SetSize(start);
    Press(palette, wxPoint(w / 2, h / 2));
    EXPECT_EQ(palette->resizeZone, 0);
    EXPECT_FALSE(palette->HasCapture());
    MoveBy(palette, wxPoint(w / 2, h / 2), 30, 30);
    EXPECT_EQ(RectOf(palette), start);
    Release(palette);
    delete palette;
}

// The title bar covers part of the frame's top band, so a press there could mean a resize or a
// title drag. The resize wins inside the band, and exactly one of the two may start.
TEST_F(ResPanelTest, ThePalettesTopPixelsOnTheTitleBarResizeAndBelowThemTheTitleDrags)
{
    wxRect start;
    TextPalette* palette = Placed(&start);
    wxTPanel* content = palette->GetTPanel();
    wxWindow* title = content->GetTitlePanel();
    ASSERT_NE(title, nullptr);
    // The title bar's own coordinates of a frame point.
    const wxPoint titleInFrame = content->GetPosition() + title->GetPosition();
    // The top band is 2 pixels narrower than the others, 5 for an edge band of 7. The title bar
    // must begin above that line, or its first row could not count as the top edge.
    ASSERT_LT(titleInFrame.y, GetEdgeBand() - 2) << "the title bar reaches into the top band";

    const wxPoint edge(start.width / 2 - titleInFrame.x, 0);
    DockTestHost::SetPointer(palette->GetPosition() + titleInFrame + edge, true);
    Send(title, Mouse(wxEVT_LEFT_DOWN, title, edge, true));
    EXPECT_EQ(palette->resizeZone, ResizeZone::Top);
    EXPECT_FALSE(content->IsTitleDragging());
    EXPECT_EQ(palette->dragStartPoint, palette->GetPosition() + titleInFrame + edge);
    Release(palette);

    // At this height in the title bar the frame's y is at least 7, which is past the top band, so
    // the press belongs to the title.
    const wxPoint below(start.width / 2 - titleInFrame.x, GetEdgeBand());
    DockTestHost::SetPointer(palette->GetPosition() + titleInFrame + below, true);
    Send(title, Mouse(wxEVT_LEFT_DOWN, title, below, true));
    EXPECT_EQ(palette->resizeZone, 0);
    EXPECT_TRUE(content->IsTitleDragging());
    DockTestHost::SetPointer(palette->GetPosition(), false);
    Send(title, Mouse(wxEVT_LEFT_UP, title, below, false));
    EXPECT_FALSE(content->IsTitleDragging());
    delete palette;
}

// The moved flag is not cleared by the button event but by the next update event, which looks at
// the pointer's actual button state. EndDrag, in contrast, clears it immediately.
TEST_F(ResPanelTest, AResizeMarksThePaletteMovedUntilTheButtonIsUp)
{
    wxRect start;
    TextPalette* palette = Placed(&start);
    const wxPoint bottom(start.width / 2, start.height - 2);
    Press(palette, bottom);
    MoveBy(palette, bottom, 0, 20);
    EXPECT_TRUE(palette->moved);
    Release(palette);
    EXPECT_TRUE(palette->moved) << "the button's release is seen by the next update";

    wxUpdateUIEvent update(palette->GetId());
    update.SetEventObject(palette);
    // The button is reported as held again although a release was already sent; the flag staying
    // set shows that the update goes by the pointer and not by past events.
    DockTestHost::SetPointer(palette->GetPosition(), true);
    palette->GetEventHandler()->ProcessEvent(update);
    EXPECT_TRUE(palette->moved) << "the button is still down";
    DockTestHost::SetPointer(palette->GetPosition(), false);
    palette->dragging = true;
    palette->GetEventHandler()->ProcessEvent(update);
    EXPECT_FALSE(palette->moved);
    EXPECT_FALSE(palette->dragging);

    palette->moved = true;
    palette->EndDrag();
    EXPECT_FALSE(palette->moved);
    delete palette;
}

TEST_F(ResPanelTest, TheLostCaptureEndsTheResize)
{
    wxRect start;
    TextPalette* palette = Placed(&start);
    const wxPoint right(start.width - 2, start.height / 2);
    Press(palette, right);
    ASSERT_TRUE(palette->HasCapture());
    // The capture is dropped before the event is sent because that is the state in which the
    // toolkit reports a loss: the window no longer holds it when the handler runs.
    palette->ReleaseMouse();
    wxMouseCaptureLostEvent lost(palette->GetId());
    lost.SetEventObject(palette);
    palette->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(palette->resizeZone, 0);
    EXPECT_TRUE(palette->GetResizeCursorName().empty());
    // The button still counts as held here, so it is the cleared zone alone that keeps this move
    // from resizing.
    MoveBy(palette, right, 40, 0);
    EXPECT_EQ(RectOf(palette), start) << "no resize runs any more";
    Release(palette);
    delete palette;
}

// The palette resizes at most once per interval. The first move applies directly and later ones
// only overwrite pendingRect. Offsets of 10, 20 and 25 therefore give a width of +10 until the
// tick and +25 after it; the 20 is never applied, and nothing is added up.
TEST_F(ResPanelTest, TwoMovesInOneIntervalApplyOnceAtOnceAndOnceOnTheTick)
{
    wxRect start;
    TextPalette* palette = Placed(&start);
    const wxPoint right(start.width - 2, start.height / 2);
    Press(palette, right);
    MoveBy(palette, right, 10, 0);
    EXPECT_EQ(palette->GetSize().x, start.width + 10) << "the first move applies at once";
    MoveBy(palette, right, 20, 0);
    MoveBy(palette, right, 25, 0);
    EXPECT_EQ(palette->GetSize().x, start.width + 10) << "later moves wait for the tick";

    Tick(palette);
    EXPECT_EQ(palette->GetSize().x, start.width + 25) << "the tick applies the last rectangle";
    // A width and height of -1 mark that nothing is pending. Without this reset the following tick
    // would apply the old rectangle again and undo the size set below.
    EXPECT_EQ(palette->pendingRect.width, -1);
    EXPECT_EQ(palette->pendingRect.height, -1);

    // A tick with nothing pending changes nothing.
    palette->SetSize(start);
    Tick(palette);
    EXPECT_EQ(RectOf(palette), start);

    // After the tick the next move applies at once again.
    MoveBy(palette, right, 30, 0);
    EXPECT_EQ(palette->GetSize().x, start.width + 30);
    Release(palette);
    delete palette;
}

TEST_F(ResPanelTest, TheRememberedSizesFollowTheDockKind)
{
    struct Case
    {
        const char* what;
        int state;
        bool strip;
        bool column;
    };
    // Every kind updates the general size. The canvas strip also updates the strip size, and the
    // two columns update the column size and userWidth. The top strip updates the general size
    // only, and it is the one kind here that does not use a remembered size as its minimum.
    const Case cases[] = {
        {"floating", DockState::Floating, false, false},
        {"above the canvas", DockState::AboveCanvas, true, false},
        {"left column", DockState::LeftColumn, false, true},
        {"right column", DockState::RightColumn, false, true},
        {"top strip", DockState::TopStrip, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TextPalette* palette = Restored(3605, c.state, c.what);
        ASSERT_EQ(palette->dockState, c.state);
        // Taken before the resize, so that the sizes of the other dock kinds can be shown to stay
        // exactly as they were.
        const wxSize before[3] = {palette->rememberedSizes[0], palette->rememberedSizes[1],
                                  palette->rememberedSizes[2]};
        const int userWidthBefore = palette->userWidth;
        const wxSize given = palette->GetMinSize() + wxSize(70, 50);
        // The docks are not laid out meanwhile: the size stays the user's.
        Palettes.relayoutRunning = true;
        palette->sizingGuard = false;
        palette->SetSize(given);
        Palettes.relayoutRunning = false;
        ASSERT_EQ(palette->GetSize(), given);

        EXPECT_EQ(wxSize(palette->minWidth, palette->minHeight), given);
        EXPECT_EQ(palette->rememberedSizes[RememberedSize::General], given);
        EXPECT_EQ(palette->rememberedSizes[RememberedSize::Strip], c.strip ? given : before[1]);
        EXPECT_EQ(palette->rememberedSizes[RememberedSize::Column], c.column ? given : before[2]);
        EXPECT_EQ(palette->userWidth, c.column ? given.x : userWidthBefore);
        // The remembered size of a kind is its minimum size there; a kind
        // without one asks only what the content needs.
        const wxSize decoration = palette->GetSize() - palette->GetPaletteClientSize();
        const bool remembers = c.state != DockState::TopStrip;
        EXPECT_EQ(palette->GetMinContentSize(c.state, 3),
                  remembers ? given
                            : palette->GetTPanel()->GetStateSize(SizeState::Normal) + decoration);

        // A minimised palette's size is no remembered size.
        Palettes.relayoutRunning = true;
        palette->GetTPanel()->Minimise(false);
        // The frame really is given a different width here, 10 more than before, so unchanged
        // remembered sizes mean that the minimised state was recognised.
        palette->SetSize(given + wxSize(10, 0));
        Palettes.relayoutRunning = false;
        EXPECT_EQ(palette->rememberedSizes[RememberedSize::General], given);
        EXPECT_EQ(palette->rememberedSizes[RememberedSize::Strip], c.strip ? given : before[1]);
        EXPECT_EQ(palette->rememberedSizes[RememberedSize::Column], c.column ? given : before[2]);
        EXPECT_EQ(palette->GetMinContentSize(c.state, SizeState::Minimised).y,
                  palette->savedFrameSize.y);
        // While closing is set, the destructor stores no placement, so deleting the palette leaves
        // the controller's list as it was for the next case. The flag is global and must be
        // cleared right after.
        Palettes.closing = true;
        delete palette;
        Palettes.closing = false;
    }
}

// The bound applies to the height alone: a remembered 400 x 500 with a maximum of 300 becomes 400
// x 300. GetMinFrameSize returns the same cut size less the decoration, so a decoration of 2 x 22
// would leave 398 x 278.
TEST_F(ResPanelTest, AMaximumHeightCutsTheMinimumSizes)
{
    TextPalette* palette = Restored();
    palette->rememberedSizes[RememberedSize::General] = wxSize(400, 500);
    EXPECT_EQ(palette->GetMinContentSize(DockState::Floating, SizeState::Normal), wxSize(400, 500));
    palette->maxHeight = 300;
    EXPECT_EQ(palette->GetMinContentSize(DockState::Floating, SizeState::Normal), wxSize(400, 300));
    const wxSize decoration = palette->GetSize() - palette->GetPaletteClientSize();
    EXPECT_EQ(palette->GetMinFrameSize(SizeState::Normal), wxSize(400, 300) - decoration);
    delete palette;
}

TEST_F(ResPanelTest, WithoutARecordThePaletteIsCentredAtItsMinimumSize)
{
    TextPalette* palette = Restored(3606, DockState::Floating, "import");
    EXPECT_TRUE(palette->IsShown());
    const wxSize size = palette->GetSize();
    EXPECT_EQ(size, palette->shownMinSize);
    EXPECT_EQ(size, wxSize(palette->minWidth, palette->minHeight));
    // Centring is measured against the toolkit's screen size, not against the rectangles of the
    // test display. The tolerance of one pixel allows for rounding when the remaining space is
    // odd.
    const wxSize screen = wxGetDisplaySize();
    EXPECT_NEAR(palette->GetPosition().x, (screen.x - size.x) / 2, 1);
    EXPECT_NEAR(palette->GetPosition().y, (screen.y - size.y) / 2, 1);
    EXPECT_EQ(palette->GetTPanel()->GetSizeState(), SizeState::Normal);
    for (int kind : {RememberedSize::General, RememberedSize::Strip, RememberedSize::Column})
        EXPECT_EQ(palette->rememberedSizes[kind], palette->shownMinSize) << kind;
    EXPECT_EQ(palette->GetMinSize(), palette->shownMinSize);
    EXPECT_EQ(palette->floatingOnly, 1) << "the import palette floats by default";
    EXPECT_FALSE(Palettes.showingPanel);
    delete palette;
}

TEST_F(ResPanelTest, ARecordRestoresTheRectangleDockStateAndSizeState)
{
    // The palette's own sizes, learnt once without a record.
    TextPalette* probe = Restored(3605, DockState::Floating, "probe");
    const wxSize minimum = probe->GetMinSize();
    delete probe;

    struct Case
    {
        const char* what;
        wxRect rect;
        int dockState;
        int sizeState;
        wxRect expected;
        int expectedState;
    };
    const wxSize big = minimum + wxSize(60, 40);
    // Only the size is corrected, never the position. A record of 3000 x 2000 at (0, 40) becomes
    // 1280 x 1024 and stays at y 40, so it ends at 1064, below the display. A size of 10 x 10
    // grows to the minimum in the same place.
    const Case cases[] = {
        {"floating, normal",
         {300, 220, big.x, big.y},
         3,
         SizeState::Normal,
         {300, 220, big.x, big.y},
         3},
        {"a dock state of 9 reads as floating",
         {320, 240, big.x, big.y},
         9,
         SizeState::Normal,
         {320, 240, big.x, big.y},
         3},
        {"a size below the minimum keeps the minimum",
         {340, 260, 10, 10},
         3,
         SizeState::Normal,
         {340, 260, minimum.x, minimum.y},
         3},
        {"larger than every display together: cut to their bounds",
         {0, 40, 3000, 2000},
         3,
         SizeState::Normal,
         {0, 40, 1280, 1024},
         3},
        {"floating, expanded",
         {360, 280, big.x, big.y},
         3,
         SizeState::Expanded,
         {360, 280, big.x, big.y},
         3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        controller.panelplacements.SetPanelPlacement("restored", c.rect, c.dockState, c.sizeState,
                                                     0, false, 0, -1, wxSize());
        // The constructor is given the left column on purpose: since every case expects floating,
        // that state can only have come from the record.
        auto* palette =
            new TextPalette(host.get(), 3605, DockState::LeftColumn, "restored", &controller);
        palette->RestorePlacement(true);
        EndPanelFades();
        EXPECT_EQ(palette->dockState, c.expectedState);
        EXPECT_GE(palette->GetDockIndex(), 0);
        EXPECT_EQ(palette->GetTPanel()->GetSizeState(), c.sizeState);
        EXPECT_EQ(RectOf(palette), c.expected);
        EXPECT_EQ(palette->targetPos, c.expected.GetPosition());
        EXPECT_EQ(palette->GetMinSize(), minimum) << "the restored size is no minimum";
        Palettes.closing = true;
        delete palette;
        Palettes.closing = false;
    }
}

// A palette bounded in height is restored no taller than its bound, with
// its minimum within it too, however much its content or its record asks
// for; unbounded, the same content makes it as tall as it asks.
TEST_F(ResPanelTest, AHeightBoundLimitsTheRestoredSizeAndMinimum)
{
    // The bound lies below the display's 1024 pixels and the content's 5000, so it is the tightest
    // limit and the restored height must equal it exactly.
    const int bound = 700;
    struct Case
    {
        const char* what;
        bool record;
        int maxHeight;
    };
    const Case cases[] = {
        {"bounded, no record", false, bound},
        {"bounded, a record far taller", true, bound},
        {"unbounded, no record", false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.record)
            controller.panelplacements.SetPanelPlacement("tall", wxRect(100, 60, 400, 3000), DockState::Floating,
                                                         SizeState::Normal, 0, false, 0, -1, wxSize());
        // Without a record the palette uses another name, because the case before has already
        // stored one under "tall" in the same controller.
        auto* palette = new TallPalette(host.get(), c.record ? "tall" : "tall-new", &controller, c.maxHeight);
        palette->RestorePlacement(true);
        EndPanelFades();
        if (c.maxHeight > 0)
        {
            EXPECT_EQ(palette->GetSize().y, bound);
            EXPECT_LE(palette->GetMinSize().y, bound);
            EXPECT_LE(palette->shownMinSize.y, bound);
        }
        else
            EXPECT_GT(palette->GetSize().y, 1024) << "nothing but the bound limits it";
        Palettes.closing = true;
        delete palette;
        Palettes.closing = false;
    }
}

// The dock index in the record decides the place in the column. The first palette is already filed
// there, and the restored one asks for index 0, so the first must move to 1.
TEST_F(ResPanelTest, ADockedRecordFilesThePaletteAtItsIndex)
{
    auto* first = new TextPalette(host.get(), 3601, DockState::RightColumn, "first", &controller);
    first->RestorePlacement(true);
    controller.panelplacements.SetPanelPlacement("docked", wxRect(900, 100, 200, 150),
                                                 DockState::RightColumn, SizeState::Normal, 0,
                                                 false, 0, 0, wxSize());
    auto* palette = new TextPalette(host.get(), 3605, DockState::Floating, "docked", &controller);
    palette->RestorePlacement(true);
    EndPanelFades();
    EXPECT_EQ(palette->dockState, DockState::RightColumn);
    EXPECT_EQ(palette->GetDockIndex(), 0);
    EXPECT_EQ(first->GetDockIndex(), 1);

    // A palette that may not dock comes back floating.
    Palettes.closing = true;
    delete palette;
    Palettes.closing = false;
    // The same record except for the argument before the index, now 1 and not 0, which forbids
    // docking. It overrides the stored right column, and the palette still gets an index in the
    // floating list.
    controller.panelplacements.SetPanelPlacement("docked", wxRect(900, 100, 200, 150),
                                                 DockState::RightColumn, SizeState::Normal, 0,
                                                 false, 1, 0, wxSize());
    palette = new TextPalette(host.get(), 3605, DockState::Floating, "docked", &controller);
    palette->RestorePlacement(true);
    EndPanelFades();
    EXPECT_EQ(palette->dockState, DockState::Floating);
    EXPECT_FALSE(palette->dockingAllowed);
    EXPECT_GE(palette->GetDockIndex(), 0);
    Palettes.closing = true;
    delete palette;
    delete first;
    Palettes.closing = false;
}

// The rectangle of a minimised palette says nothing about its full size, so the record carries the
// content's size separately. Restoring adds the frame to it: an owner size of 260 x 180 with a
// border of 1 and a decoration height of 22 gives 262 x 202. With a zero size, the minimum shown
// takes its place.
TEST_F(ResPanelTest, AMinimisedRecordTakesTheOwnerSizeWhenItHasOne)
{
    struct Case
    {
        const char* what;
        wxSize owner;
    };
    const Case cases[] = {{"no owner size", wxSize(0, 0)}, {"an owner size", wxSize(260, 180)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        controller.panelplacements.SetPanelPlacement("minimised", wxRect(300, 200, 200, 60), 3,
                                                     SizeState::Minimised, 0, false, 0, -1,
                                                     c.owner);
        auto* palette =
            new TextPalette(host.get(), 3605, DockState::Floating, "minimised", &controller);
        palette->RestorePlacement(true);
        EndPanelFades();
        EXPECT_EQ(palette->GetTPanel()->GetSizeState(), SizeState::Minimised);
        const wxSize decoration = palette->GetSize() - palette->GetPaletteClientSize();
        const wxSize expected =
            c.owner.x > 0 ? wxSize(c.owner.x + 2 * Palettes.frameBorder, c.owner.y + decoration.y)
                          : palette->shownMinSize;
        EXPECT_EQ(palette->rememberedSizes[RememberedSize::Strip], expected);
        EXPECT_EQ(palette->rememberedSizes[RememberedSize::Column], expected);
        // The owner size is also the floating size to come back to.
        if (c.owner.x > 0)
        {
            EXPECT_EQ(palette->rememberedSizes[RememberedSize::General], c.owner + decoration);
        }
        else
        {
            EXPECT_EQ(palette->rememberedSizes[RememberedSize::General], palette->shownMinSize);
        }
        Palettes.closing = true;
        delete palette;
        Palettes.closing = false;
    }
}

TEST_F(ResPanelTest, OlderSettingsExpandTheMinimisedTextDetails)
{
    struct Case
    {
        const char* what;
        int id;
        const char* version;
        bool expanded;
    };
    const Case cases[] = {
        {"text details, settings of 1.9.5.0", 3620, "1.9.5.0", true},
        {"text details, settings of 2.0.0.0", 3620, "2.0.0.0", false},
        {"another palette, settings of 1.9.5.0", 3605, "1.9.5.0", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The version is set before RestorePlacement, where it is read, and set anew in every case
        // because the controller is shared.
        controller.GetSettings()->Version = c.version;
        controller.panelplacements.SetPanelPlacement("details", wxRect(300, 200, 200, 60), 3,
                                                     SizeState::Minimised, 0, false, 0, -1,
                                                     wxSize());
        auto* palette =
            new TextPalette(host.get(), c.id, DockState::Floating, "details", &controller);
        palette->RestorePlacement(true);
        EndPanelFades();
        EXPECT_EQ(palette->GetTPanel()->GetSizeState(), SizeState::Minimised);
        EXPECT_EQ(palette->GetTPanel()->IsExpanded(), c.expanded);
        Palettes.closing = true;
        delete palette;
        Palettes.closing = false;
    }
}

TEST_F(ResPanelTest, TheDestructorStoresThePlacementExceptForAPageStrip)
{
    wxRect rect;
    TextPalette* palette = Placed(&rect);
    // Read before the deletion, since the stored owner size is compared with it when the palette
    // no longer exists.
    const wxSize client = palette->GetPaletteClientSize();
    delete palette;
    const int found = controller.panelplacements.FindPanelPlacement("resizable");
    // A missing record gives a negative index. The test must stop here, because the conversion to
    // size_t below would turn it into a huge one.
    ASSERT_GE(found, 0);
    const PozicePanelu& record = controller.panelplacements.At(size_t(found));
    EXPECT_EQ(record.rect, rect);
    EXPECT_EQ(record.dockState, DockState::Floating);
    EXPECT_EQ(record.sizeState, SizeState::Normal);
    // The size the user gave, as the content's size to come back to.
    EXPECT_EQ(record.ownerSize, client);

    // The last argument makes this a page strip. It is otherwise restored like the palette above,
    // so the flag is what keeps its record out of the list.
    auto* strip =
        new TextPalette(host.get(), 3607, DockState::Floating, "strip", &controller, true);
    strip->RestorePlacement(true);
    EndPanelFades();
    delete strip;
    EXPECT_LT(controller.panelplacements.FindPanelPlacement("strip"), 0);

    // Nor at the main window's close.
    TextPalette* closing = Restored(3608, DockState::Floating, "closing");
    Palettes.closing = true;
    delete closing;
    Palettes.closing = false;
    EXPECT_LT(controller.panelplacements.FindPanelPlacement("closing"), 0);
}

// ---- on screen ----

class ResPanelOnScreen : public ResPanelTest
{
};

TEST_F(ResPanelOnScreen, AMinimisedPaletteCannotBeResizedAndItsGripIsLighter)
{
    ASSERT_EQ(ScaleForDpi(2), 2) << "the squares below are placed for 96 dpi";
    wxRect start;
    TextPalette* palette = Placed(&start);
    palette_test::Settle();
    wxWindow* grip = palette->gripPanel;
    const wxSize size = grip->GetSize();
    // The bottom-right square, the gap left of it, and the place where the
    // fourth row would have a second square.
    const wxPoint square(size.x - 2, size.y - 2);
    const wxPoint gap(size.x - 3, size.y - 2);
    const wxPoint beyond(size.x - 2 - 3, size.y - 2 - 9);

    // The grip is repainted and waited for before each capture, because the picture is read from
    // the screen and would otherwise show whatever was painted last.
    palette_test::RepaintAndWait(grip);
    palette_test::ScreenShot shot = palette_test::Capture(grip->GetScreenRect());
    EXPECT_EQ(shot.At(square.x, square.y), wxColour(175, 175, 175));
    EXPECT_EQ(shot.At(square.x - 9, square.y), wxColour(175, 175, 175))
        << "the fourth square of the row";
    EXPECT_NE(shot.At(gap.x, gap.y), wxColour(175, 175, 175));
    EXPECT_NE(shot.At(beyond.x, beyond.y), wxColour(175, 175, 175));

    palette->GetTPanel()->Minimise(false);
    palette_test::Settle();
    // Taken after minimising, since that changes the frame. Both the point on the right edge and
    // the final comparison must use the new rectangle.
    const wxRect minimised = RectOf(palette);
    palette_test::RepaintAndWait(grip);
    shot = palette_test::Capture(grip->GetScreenRect());
    EXPECT_EQ(shot.At(square.x, square.y), wxColour(220, 220, 220));

    // Edges show the default cursor, and a press resizes nothing.
    const wxPoint right(minimised.width - 2, minimised.height / 2);
    Send(palette, Mouse(wxEVT_MOTION, palette, right, false));
    EXPECT_TRUE(palette->GetResizeCursorName().empty());
    Press(palette, right);
    EXPECT_EQ(palette->resizeZone, 0);
    EXPECT_FALSE(palette->HasCapture());
    MoveBy(palette, right, 40, 0);
    EXPECT_EQ(RectOf(palette), minimised);
    Release(palette);
    delete palette;
}

} // namespace
