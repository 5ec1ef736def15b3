/*
 * Checks which tool and cursor a canvas has in force as keys, focus, drag states and tool choices
 * change, and how a drag ends, snaps and becomes an undo step. The canvas and its test share one
 * EditMode by pointer: the canvas's key and focus handlers write the tool in force into it, and
 * SetMode on it reaches back to the canvas, which drops a drag of another tool and takes the new
 * cursor. Most tests walk a table of cases over one fixture, so the canvas keeps its state from
 * row to row, and the loops reset what the next row depends on. The snapping and rectangle helpers
 * are called without a window, and the last fixture adds a job with one imposition so that undo
 * steps can be recorded.
 */
#include "../../editing/SheetFixture.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CanvasTools.h"
#include "EditMode.h"
#include "FPoint.h"
#include "Guidelines.h"
#include "TextTable.h"
#include "ToolkitStart.h"
#include "WindowRegistry.h"
#include "YieldUntil.h"
#include "wxPlocha.h"

#include "CanvasTestEnvironment.h"
#include "StubMainWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/image.h>

// The canvas's tools and cursors: a real canvas in a frame, driven through
// its key and focus handlers with made-up events; the live keyboard and
// mouse button are replaced by the test's own.
namespace
{
// The initializer runs before main, so the environment is registered by the time the tests start.
// The variable exists to make that call; googletest takes ownership of the object and deletes it.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("canvastools", false));

// A new frame, canvas and EditMode for each test. The canvas gets no controller here, so tools,
// cursors and drag states are exercised without a document.
class PlochaToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame is also handed to ToggleTemporaryMode by one test, in place of the canvas, to
        // reach the canvas through its parent.
        frame = new wxFrame(nullptr, EditMode::FrameWindowId, wxS("tools"), wxPoint(0, 0),
                            wxSize(400, 300), wxFRAME_NO_TASKBAR | wxBORDER_NONE);
        // The canvas is a child of the frame, so destroying the frame in TearDown takes the canvas
        // with it. It keeps the address of mode: what a test assigns to mode later is what the
        // canvas sees next.
        canvas = new wxPlocha(frame, wxDefaultPosition, wxSize(300, 200), nullptr, &mode);
        // Both readers look at the fixture's members at the time of the call, so a test can change
        // liveKeys or leftDown at any point without installing a new reader.
        canvas->UseKeyState([this](int key) { return liveKeys.count(key) > 0; });
        canvas->UseLeftButtonState([this] { return leftDown; });
    }
    void TearDown() override { frame->Destroy(); }

    // A key event as the toolkit sends it: the key code and the modifier
    // state after the key changed.
    bool Key(wxEventType type, int code, const ModifierKeys& held)
    {
        // Ctrl and Alt travel in the event as modifiers, but Space does not: held.space is not
        // used here, and the canvas has to learn about Space from the key code of its down and up
        // events.
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetControlDown(held.ctrl);
        event.SetAltDown(held.alt);
        if (type == wxEVT_KEY_DOWN)
            canvas->OnKeyDown(event);
        else
            canvas->OnKeyUp(event);
        // True means that the handler passed the event on, false that it kept it. The handler is
        // called directly, so the result does not depend on which window has the focus.
        return event.GetSkipped();
    }
    // Presses the keys the way an operator does: Ctrl and Alt first, then
    // Space.
    void Hold(const ModifierKeys& held)
    {
        // Grows key by key so that each event carries the modifiers held at that moment. Ctrl, Alt
        // and Space together send three events: Ctrl with ctrl set, Alt with ctrl and alt set, and
        // Space with both still set.
        ModifierKeys sofar;
        if (held.ctrl)
        {
            sofar.ctrl = true;
            Key(wxEVT_KEY_DOWN, WXK_CONTROL, sofar);
        }
        if (held.alt)
        {
            sofar.alt = true;
            Key(wxEVT_KEY_DOWN, WXK_ALT, sofar);
        }
        if (held.space)
            Key(wxEVT_KEY_DOWN, WXK_SPACE, sofar);
        // With nothing to hold, a plain letter is sent instead, so that the idle rows of a table
        // also go through the key-down handler with no modifiers.
        if (!held.ctrl && !held.alt && !held.space)
            Key(wxEVT_KEY_DOWN, 'A', sofar);
    }
    // Goes through the focus handler because the canvas remembers held keys between events. A row
    // that ended with Space down never sent its key up, and without this the next row would start
    // with Space still held.
    void ForgetKeys()
    {
        wxFocusEvent lost(wxEVT_KILL_FOCUS);
        canvas->OnKillFocus(lost);
    }
    void Choose(int tool)
    {
        // Starting from a fresh record matters because SetMode depends on the tool before it:
        // choosing 0 while 0 is already the base tool switches back to the last editing tool
        // instead of staying at 0.
        mode = EditMode();
        mode.SetMode(tool, nullptr);
    }

    // m_baseTool is the tool that was chosen, m_tool the one in force while keys are held. The two
    // differ during a temporary tool.
    EditMode mode;
    wxFrame* frame = nullptr;
    wxPlocha* canvas = nullptr;
    // Key codes that the replaced keyboard reports as down. Key() does not touch this set, so a
    // test can let the live state and the sent events disagree.
    std::set<int> liveKeys;
    bool leftDown = false;
};

ModifierKeys Keys(bool ctrl, bool alt, bool space)
{
    ModifierKeys keys;
    keys.ctrl = ctrl;
    keys.alt = alt;
    keys.space = space;
    return keys;
}

// Held keys change m_tool and the cursor but not m_baseTool, which is what a later release returns
// to.
TEST_F(PlochaToolsTest, HeldKeysPutATemporaryToolInForceWithItsCursor)
{
    struct Case
    {
        int baseTool;
        ModifierKeys keys;
        int tool;
        const char* cursor;
    };
    // The rows follow one scheme. Space alone gives the hand (2), Ctrl+Space zoom in (0),
    // Ctrl+Alt+Space zoom out (1). Ctrl, or Ctrl+Alt without Space, changes nothing. Alt alone
    // gives the hand over tools 3 and 6, but over zoom in it turns to zoom out, so the base tool
    // matters there.
    const Case cases[] = {
        {3, Keys(false, false, false), 3, "WXCURSOR_CROSS"},
        {3, Keys(false, false, true), 2, "WXCURSOR_HAND"},
        {3, Keys(true, false, true), 0, "IDC_LUPA_PLUS"},
        {3, Keys(true, true, true), 1, "IDC_LUPA_MINUS"},
        {3, Keys(true, false, false), 3, "WXCURSOR_CROSS"},
        {3, Keys(true, true, false), 3, "WXCURSOR_CROSS"},
        {3, Keys(false, true, false), 2, "WXCURSOR_HAND"},
        {0, Keys(false, false, false), 0, "IDC_LUPA_PLUS"},
        {0, Keys(false, true, false), 1, "IDC_LUPA_MINUS"},
        {0, Keys(false, true, true), 2, "WXCURSOR_HAND"},
        {0, Keys(true, false, true), 0, "IDC_LUPA_PLUS"},
        {0, Keys(true, true, true), 1, "IDC_LUPA_MINUS"},
        {1, Keys(false, false, false), 1, "IDC_LUPA_MINUS"},
        {1, Keys(true, false, true), 0, "IDC_LUPA_PLUS"},
        {2, Keys(false, false, false), 2, "WXCURSOR_HAND"},
        {4, Keys(false, false, false), 4, "WXCURSOR_CM_EDIT"},
        {4, Keys(false, false, true), 2, "WXCURSOR_HAND"},
        {4, Keys(true, true, true), 1, "IDC_LUPA_MINUS"},
        {5, Keys(false, false, false), 5, "IDC_SETPAGEDENY"},
        {5, Keys(true, false, true), 0, "IDC_LUPA_PLUS"},
        {6, Keys(false, false, false), 6, "WXCURSOR_CM_MOVE"},
        {6, Keys(false, true, false), 2, "WXCURSOR_HAND"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "base " << c.baseTool << " ctrl " << c.keys.ctrl
                                        << " alt " << c.keys.alt << " space " << c.keys.space);
        ForgetKeys();
        Choose(c.baseTool);
        Hold(c.keys);
        EXPECT_EQ(mode.m_tool, c.tool);
        EXPECT_EQ(mode.m_baseTool, c.baseTool);
        EXPECT_EQ(canvas->GetCursorName(), c.cursor);
    }
}

// Runs one unbroken key sequence, so each step relies on the keys the canvas remembers from the
// steps before.
TEST_F(PlochaToolsTest, ReleasingTheKeysReturnsToTheChosenTool)
{
    Choose(3);
    Hold(Keys(true, false, true));
    ASSERT_EQ(mode.m_tool, 0);
    // Space up first: Ctrl alone keeps the select tool.
    Key(wxEVT_KEY_UP, WXK_SPACE, Keys(true, false, false));
    EXPECT_EQ(mode.m_tool, 3);
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CROSS");
    Key(wxEVT_KEY_DOWN, WXK_SPACE, Keys(true, false, false));
    EXPECT_EQ(mode.m_tool, 0);
    // This event says only that Ctrl and Alt are up. That Space is still down comes from the key
    // down sent before it, so the tool goes from 0 to 2 and not straight back to 3.
    Key(wxEVT_KEY_UP, WXK_CONTROL, Keys(false, false, false));
    EXPECT_EQ(mode.m_tool, 2) << "Space still held without Ctrl pans";
    Key(wxEVT_KEY_UP, WXK_SPACE, Keys(false, false, false));
    EXPECT_EQ(mode.m_tool, 3);
}

TEST_F(PlochaToolsTest, TheHandClosesWhileTheLeftButtonIsDown)
{
    Choose(3);
    Hold(Keys(false, false, true));
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_HAND");
    // No mouse event is sent. UpdateToolCursor asks the button reader itself, so flipping the flag
    // and calling it is enough to turn the open hand into the closed one.
    leftDown = true;
    canvas->UpdateToolCursor();
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_HD");
    // The closed hand belongs to the hand tool only.
    Key(wxEVT_KEY_UP, WXK_SPACE, Keys(false, false, false));
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CROSS");
}

// While a drag runs, a change of tool would leave the drag state with a tool that does not own it,
// so the tool in force must stay put until the drag ends.
TEST_F(PlochaToolsTest, KeysDoNotChangeTheToolWhileADragRuns)
{
    struct Case
    {
        int baseTool;
        int dragState;
        // True where Space still switches to the hand although the drag state is set.
        bool keysCount;
    };
    // 8 is a mark pressed but not moved yet: the keys still count there.
    const Case cases[] = {{3, 7, false}, {3, 4, false}, {4, 9, false},
                          {4, 8, true},  {3, 0, true},  {6, 18, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tool " << c.baseTool << " state " << c.dragState);
        ForgetKeys();
        Choose(c.baseTool);
        // Set after Choose, because SetMode makes the canvas drop a drag that does not belong to
        // the chosen tool. Set before Hold, because the keys must arrive while the drag is
        // running.
        canvas->SetDragState(c.dragState);
        Hold(Keys(false, false, true));
        EXPECT_EQ(mode.m_tool, c.keysCount ? 2 : c.baseTool);
        // Sent in the blocked rows too: the release must leave the chosen tool in force whether or
        // not the press had changed it. The state goes back to 0 afterwards so that the next row
        // starts idle.
        Key(wxEVT_KEY_UP, WXK_SPACE, Keys(false, false, false));
        EXPECT_EQ(mode.m_tool, c.baseTool);
        canvas->SetDragState(0);
    }
}

// A drag state can override the cursor of its tool. State 10 shows the position cursor under tool
// 3 as well as under tool 4, while states 4, 7 and 15 leave the idle cursor of the tools listed
// with them.
TEST_F(PlochaToolsTest, TheDragStateRefinesTheToolsCursor)
{
    struct Case
    {
        int tool;
        int dragState;
        const char* cursor; // null: the cursor of the idle tool stays
    };
    const Case cases[] = {
        {4, 8, "WXCURSOR_CM_MOVE"},
        {4, 9, "WXCURSOR_CM_MOVE"},
        {4, 10, "WXCURSOR_CM_SELPOS"},
        {4, 12, "WXCURSOR_CM_SELPOS"},
        {4, 15, nullptr},
        {5, 19, "IDC_SETPAGE"},
        {5, 20, "IDC_SETPAGEDENY"},
        {5, 21, "IDC_SETPAGEDIR"},
        {6, 17, "WXCURSOR_CM_MOVE"},
        {6, 18, "WXCURSOR_CM_HORIZ"},
        {3, 7, nullptr},
        {3, 4, nullptr},
        {3, 10, "WXCURSOR_CM_SELPOS"},
        {0, 4, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " state " << c.dragState);
        Choose(c.tool);
        canvas->SetDragState(0);
        canvas->UpdateToolCursor();
        // Read from the canvas in state 0 for each row, so that the null rows compare with the
        // tool's own idle cursor and need no second copy of its name.
        const wxString idle = canvas->GetCursorName();
        canvas->SetDragState(c.dragState);
        canvas->UpdateToolCursor();
        EXPECT_EQ(canvas->GetCursorName(), c.cursor ? wxString(c.cursor) : idle);
    }
    canvas->SetDragState(0);
}

// In state 14 the cursor comes from the handle under the pointer. The second argument marks the
// back of the sheet, where left and right are swapped: handle 4096 turns from ROTRIGHT to ROTLEFT.
TEST_F(PlochaToolsTest, AResizeOrRotationShowsTheHandlesCursorTurnedForTheBack)
{
    Choose(4);
    canvas->SetDragState(14);
    canvas->SetHandleUnderPointer(4096, false);
    canvas->UpdateToolCursor();
    EXPECT_EQ(canvas->GetCursorName(), "IDC_CM_ROTRIGHT");
    canvas->SetHandleUnderPointer(4096, true);
    canvas->UpdateToolCursor();
    EXPECT_EQ(canvas->GetCursorName(), "IDC_CM_ROTLEFT");
    // A code that is no handle leaves the cursor as it was.
    canvas->SetHandleCursor(3, false);
    EXPECT_EQ(canvas->GetCursorName(), "IDC_CM_ROTLEFT");
    canvas->SetDragState(0);
}

// Handle codes are single bits. Mirroring swaps left and right, so corner and side-rotation names
// trade places, while vertical, horizontal, move, top and bottom map to themselves. Opposite
// corners share a cursor: 1 with 16, and 4 with 64. Zero and a combination such as 384 (128 + 256)
// name no handle and give an empty string.
TEST(HandleCursorName, EveryHandleAndItsMirror)
{
    struct Case
    {
        int code;
        const char* plain;
        const char* mirrored;
    };
    const Case cases[] = {
        {1, "WXCURSOR_CM_LEFTUP", "WXCURSOR_CM_RIGHTUP"},
        {16, "WXCURSOR_CM_LEFTUP", "WXCURSOR_CM_RIGHTUP"},
        {2, "WXCURSOR_CM_VERT", "WXCURSOR_CM_VERT"},
        {32, "WXCURSOR_CM_VERT", "WXCURSOR_CM_VERT"},
        {4, "WXCURSOR_CM_RIGHTUP", "WXCURSOR_CM_LEFTUP"},
        {64, "WXCURSOR_CM_RIGHTUP", "WXCURSOR_CM_LEFTUP"},
        {8, "WXCURSOR_CM_HORIZ", "WXCURSOR_CM_HORIZ"},
        {128, "WXCURSOR_CM_HORIZ", "WXCURSOR_CM_HORIZ"},
        {256, "WXCURSOR_CM_MOVE", "WXCURSOR_CM_MOVE"},
        {512, "IDC_CM_ROTLEFTTOP", "IDC_CM_ROTRIGHTTOP"},
        {1024, "IDC_CM_ROTTOP", "IDC_CM_ROTTOP"},
        {2048, "IDC_CM_ROTRIGHTTOP", "IDC_CM_ROTLEFTTOP"},
        {4096, "IDC_CM_ROTRIGHT", "IDC_CM_ROTLEFT"},
        {8192, "IDC_CM_ROTRIGHTBOTTOM", "IDC_CM_ROTLEFTBOTTOM"},
        {0x4000, "IDC_CM_ROTBOTTOM", "IDC_CM_ROTBOTTOM"},
        {0x8000, "IDC_CM_ROTLEFTBOTTOM", "IDC_CM_ROTRIGHTBOTTOM"},
        {0x10000, "IDC_CM_ROTLEFT", "IDC_CM_ROTRIGHT"},
        {0x10000000, "WXCURSOR_CM_OVER", "WXCURSOR_CM_OVER"},
        {0, "", ""},
        {384, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(HandleCursorName(c.code, false), c.plain);
        EXPECT_EQ(HandleCursorName(c.code, true), c.mirrored);
    }
}

// Tool 6 in state 18 picks its cursor by the last argument, and DragCursorFor must agree with
// ToolCursorName for the same guide.
TEST(ToolCursorName, TheGuideCursorFollowsTheSelectedGuide)
{
    EXPECT_EQ(ToolCursorName(6, 18, false, true), "WXCURSOR_CM_VERT");
    EXPECT_EQ(ToolCursorName(6, 18, false, false), "WXCURSOR_CM_HORIZ");
    EXPECT_EQ(DragCursorFor(6, 18, true).name, "WXCURSOR_CM_VERT");
}

// The states a tool owns do not form one simple range: tool 4 keeps 12 and 14 but drops 13, which
// tool 6 keeps. Likewise tool 3 keeps 3 and 5 but drops 4. A new drag state therefore needs its
// own decision for each tool.
TEST_F(PlochaToolsTest, AToolChangeDropsADragOfAnotherTool)
{
    struct Case
    {
        int tool;
        int dragState;
        bool kept;
    };
    const Case cases[] = {
        {4, 8, true},   {4, 12, true}, {4, 13, false}, {4, 14, true}, {4, 16, true},
        {4, 17, false}, {4, 7, false}, {5, 19, true},  {5, 21, true}, {5, 18, false},
        {3, 3, true},   {3, 5, true},  {3, 4, false},  {3, 7, false}, {6, 13, true},
        {6, 1, true},   {0, 1, false}, {1, 4, false},  {2, 1, false}, {2, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " state " << c.dragState);
        canvas->SetDragState(c.dragState);
        // The tool is passed in, so mode is not set for these rows. A dropped drag reads back as
        // 0, the idle state.
        canvas->SyncDragStateToTool(c.tool);
        EXPECT_EQ(canvas->GetDragState(), c.kept ? c.dragState : 0);
    }
    canvas->SetDragState(0);
}

TEST_F(PlochaToolsTest, ChoosingAToolFollowsTheRulesAndTheCanvasFollows)
{
    struct Case
    {
        // Filled by position in the order given below, so the members of EditMode must keep that
        // order or the rows change their meaning.
        EditMode before;
        int chosen;
        EditMode after; // m_tool, m_baseTool, m_lastEditTool, m_savedTool
    };
    // Tools 4 and 5 are recorded as the last editing tool when chosen, while 6 is not. Switching
    // back goes to the recorded tool, except that a recorded 5 leads to 3: from {0, 0, 5, 3},
    // choosing 0 gives 3 and also resets the record to 3. SetMode leaves m_savedTool as it was in
    // all rows, since that one serves the temporary guide tool.
    const Case cases[] = {
        {{3, 3, 3, 3}, 4, {4, 4, 4, 3}},
        {{4, 4, 4, 3}, 0, {0, 0, 4, 3}},
        // The same zoom or hand tool again: back to the last editing tool.
        {{0, 0, 4, 3}, 0, {4, 4, 4, 3}},
        {{2, 2, 4, 3}, 2, {4, 4, 4, 3}},
        {{0, 0, 3, 3}, 0, {3, 3, 3, 3}},
        {{0, 0, 5, 3}, 0, {3, 3, 3, 3}},
        {{2, 2, 5, 3}, 2, {3, 3, 3, 3}},
        // Zoom out picked twice is no switch back.
        {{1, 1, 4, 3}, 1, {1, 1, 4, 3}},
        {{0, 0, 4, 3}, 2, {2, 2, 4, 3}},
        {{3, 3, 3, 3}, 5, {5, 5, 5, 3}},
        {{3, 3, 3, 3}, 6, {6, 6, 3, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.before.m_baseTool << " last "
                                        << c.before.m_lastEditTool << " choose " << c.chosen);
        mode = c.before;
        mode.SetMode(c.chosen, nullptr);
        EXPECT_EQ(mode.m_tool, c.after.m_tool);
        EXPECT_EQ(mode.m_baseTool, c.after.m_baseTool);
        EXPECT_EQ(mode.m_lastEditTool, c.after.m_lastEditTool);
        EXPECT_EQ(mode.m_savedTool, c.after.m_savedTool);
    }
    // The registered canvas drops a drag of the old tool and shows the new
    // tool's cursor.
    mode = EditMode();
    // State 5 is a drag tool 3 may keep and tool 4 may not, so choosing 4 must clear it. No canvas
    // is passed to SetMode; it finds the canvas by itself.
    canvas->SetDragState(5);
    mode.SetMode(4, nullptr);
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CM_EDIT");
}

TEST_F(PlochaToolsTest, LeavingTheGuideToolDeselectsTheGuide)
{
    Guidelines guides;
    guides.Add(10.0, true);
    // Adding a guide selects it, which gives the test a selection to lose. An index of -1 means
    // that none is selected.
    ASSERT_EQ(guides.GetSelected(), 0);
    mode = EditMode();
    mode.SetMode(6, &guides);
    // The second choice of the same tool is deliberate: it must neither deselect the guide nor
    // switch back, as choosing zoom in or the hand twice does.
    mode.SetMode(6, &guides);
    EXPECT_EQ(guides.GetSelected(), 0) << "the guide tool again keeps the guide";
    mode.SetMode(3, &guides);
    EXPECT_EQ(guides.GetSelected(), -1);
}

TEST_F(PlochaToolsTest, TheTemporaryGuideToolIsEnteredAndLeft)
{
    mode = EditMode();
    mode.SetMode(4, nullptr);
    // Entering stores the current tool in m_savedTool before setting the other three members to 6.
    // Saving after the change would store 6, and leaving would then have nowhere to return to.
    mode.ToggleTemporaryMode(true, canvas);
    EXPECT_EQ(mode.m_tool, 6);
    EXPECT_EQ(mode.m_baseTool, 6);
    EXPECT_EQ(mode.m_lastEditTool, 6);
    EXPECT_EQ(mode.m_savedTool, 4);
    // Entering again keeps the tool to return to.
    mode.ToggleTemporaryMode(true, canvas);
    // A second entry that saved again would overwrite 4 with 6 and lose the way back to the mark
    // tool.
    EXPECT_EQ(mode.m_savedTool, 4);

    // A running guide drag, to see that leaving clears the state as well as the tool.
    canvas->SetDragState(18);
    canvas->UpdateToolCursor();
    mode.ToggleTemporaryMode(false, canvas);
    EXPECT_EQ(mode.m_tool, 4);
    EXPECT_EQ(mode.m_baseTool, 4);
    EXPECT_EQ(mode.m_lastEditTool, 4);
    EXPECT_EQ(canvas->GetDragState(), 0) << "a guide drag does not belong to the mark tool";
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CM_EDIT");

    // Left when never entered: nothing changes.
    const EditMode before = mode;
    // A saved tool that differs from the current one makes a wrong return visible: if leaving
    // restored it unconditionally, the tool would jump from 4 to 5.
    mode.m_savedTool = 5;
    mode.ToggleTemporaryMode(false, canvas);
    EXPECT_EQ(mode.m_tool, before.m_tool);
    EXPECT_EQ(mode.m_baseTool, before.m_baseTool);
    EXPECT_EQ(mode.m_lastEditTool, before.m_lastEditTool);
}

// Leaving the temporary tool changes the record in either case, but the canvas's drag is ended
// only when a window is given that leads to it.
TEST_F(PlochaToolsTest, LeavingTheGuideToolThroughAWindowReachesTheCanvasOnlyFromTheFrame)
{
    for (const bool throughFrame : {true, false})
    {
        SCOPED_TRACE(throughFrame ? "frame" : "no window");
        mode = EditMode();
        // Entered with no window, so the canvas is not involved before the step under test. The
        // fresh record starts at tool 3, which is why leaving returns to 3 in both rounds.
        mode.ToggleTemporaryMode(true, nullptr);
        canvas->SetDragState(17);
        mode.ToggleTemporaryMode(false, throughFrame ? frame : nullptr);
        EXPECT_EQ(mode.m_baseTool, 3);
        EXPECT_EQ(canvas->GetDragState(), throughFrame ? 0 : 17);
    }
    canvas->SetDragState(0);
}

// Key returns whether the event was passed on. The presses of Alt and of Space are kept by the
// canvas, the press of Ctrl goes on, and so do both releases.
TEST_F(PlochaToolsTest, AltIsKeptFromTheMenuBarAndKeyUpsArePassedOn)
{
    Choose(3);
    EXPECT_FALSE(Key(wxEVT_KEY_DOWN, WXK_ALT, Keys(false, true, false)));
    EXPECT_FALSE(Key(wxEVT_KEY_DOWN, WXK_SPACE, Keys(false, true, false)));
    EXPECT_TRUE(Key(wxEVT_KEY_DOWN, WXK_CONTROL, Keys(true, false, false)));
    EXPECT_TRUE(Key(wxEVT_KEY_UP, WXK_ALT, Keys(false, false, false)));
    EXPECT_TRUE(Key(wxEVT_KEY_UP, WXK_SPACE, Keys(false, true, false)));
}

TEST_F(PlochaToolsTest, FocusReadsTheLiveKeysAndLosingItForgetsThem)
{
    Choose(3);
    // A focus event carries no key state, so on gaining the focus the canvas has to ask the live
    // keyboard. Ctrl with Space then gives zoom in, tool 0, without any key event.
    liveKeys = {WXK_CONTROL, WXK_SPACE};
    wxFocusEvent gained(wxEVT_SET_FOCUS);
    canvas->OnSetFocus(gained);
    EXPECT_TRUE(gained.GetSkipped());
    EXPECT_EQ(mode.m_tool, 0);
    EXPECT_EQ(canvas->GetCursorName(), "IDC_LUPA_PLUS");

    // liveKeys still lists both keys here. A canvas that read the live state again on losing the
    // focus would stay at tool 0; it has to clear its own memory instead, because later key ups go
    // to another window.
    wxFocusEvent lost(wxEVT_KILL_FOCUS);
    canvas->OnKillFocus(lost);
    EXPECT_TRUE(lost.GetSkipped());
    EXPECT_FALSE(canvas->GetModifierKeys().ctrl);
    EXPECT_FALSE(canvas->GetModifierKeys().space);
    EXPECT_EQ(mode.m_tool, 3);
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CROSS");
}

TEST_F(PlochaToolsTest, SpaceHeldIsKeptFromItsKeyEventsWhileThePointerMoves)
{
    Choose(3);
    // Reports the pointer as inside the window, so that the motions do not depend on where the
    // real pointer happens to be during the run.
    canvas->UsePointerOutside([] { return false; });
    int asked = 0;
    // Replaces the fixture's reader with one that answers the same but counts the questions, which
    // is how the test proves that a motion does not ask.
    canvas->UseKeyState(
        [this, &asked](int key)
        {
            ++asked;
            return liveKeys.count(key) > 0;
        });
    const auto move = [this](int x)
    {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.m_x = x;
        motion.m_y = 20;
        motion.SetEventObject(canvas);
        canvas->OnMouseEvent(motion);
    };

    frame->Show();
    canvas->SetFocus();
    // The focus arrives through the event loop, so the test waits for it. Gaining it may read the
    // live keys, which is why the count is reset right after.
    ASSERT_TRUE(YieldUntil([&] { return wxWindow::FindFocus() == canvas; }));
    asked = 0;
    // The display server would say the key is up: the canvas goes by the
    // key events it was sent, and does not ask at a motion.
    Key(wxEVT_KEY_DOWN, WXK_SPACE, Keys(false, false, false));
    // Five motions, at x from 10 to 50. liveKeys is empty during them, so a single read of the
    // live state would report Space as up and end the pan.
    for (int x = 10; x < 60; x += 10)
        move(x);
    EXPECT_TRUE(canvas->GetModifierKeys().space);
    EXPECT_EQ(mode.m_tool, 2) << "Space held over the canvas pans";
    Key(wxEVT_KEY_UP, WXK_SPACE, Keys(false, false, false));
    move(70);
    EXPECT_FALSE(canvas->GetModifierKeys().space);
    EXPECT_EQ(mode.m_tool, 3);
    EXPECT_EQ(asked, 0);

    // Space pressed while another window had the focus counts once the
    // focus comes: then the live state is read.
    liveKeys = {WXK_SPACE};
    wxFocusEvent gained(wxEVT_SET_FOCUS);
    canvas->OnSetFocus(gained);
    move(80);
    EXPECT_TRUE(canvas->GetModifierKeys().space);
    // The count grows here because gaining the focus reads the keyboard, which also shows that the
    // counting reader really is the one in use.
    EXPECT_GT(asked, 0);
}

// The canvas decides from the event's client coordinates, and the expected answer comes from
// comparing the same point with the window's rectangle on the screen. The two must agree at the
// edges and over the scroll bar.
TEST_F(PlochaToolsTest, AnEventOutsideTheWindowIsToldFromItsPositionAsTheScreenTellsIt)
{
    frame->Show();
    ASSERT_TRUE(YieldUntil([this] { return canvas->IsShownOnScreen(); }));
    // Two sizes, so that a limit remembered from the first one would give wrong answers at the
    // second.
    for (const wxSize size : {wxSize(300, 200), wxSize(220, 150)})
    {
        canvas->SetSize(size);
        // Where the screen has the window and its client area.
        const wxRect window = canvas->GetScreenRect();
        const wxPoint client = canvas->ClientToScreen(wxPoint(0, 0));
        const wxSize inside = canvas->GetClientSize();
        // The points 2 pixels past the client area must still be inside the window. That holds
        // only if the bar is wider than 2 pixels, so the test stops here otherwise.
        ASSERT_GT(window.width, inside.x + 2) << "the upright scroll bar is shown";
        // Client coordinates, partly taken from the measured window. GetRight and GetBottom name
        // the last pixel still inside, so GetRight() - client.x is the last column of the window
        // and one more is the first column outside.
        const wxPoint points[] = {
            {0, 0},
            {10, 10},
            {-1, 5},
            {5, -1},
            {inside.x - 1, inside.y - 1},
            {inside.x + 2, 10}, // over the upright scroll bar
            {10, inside.y + 2},
            {window.GetRight() - client.x, 5},
            {window.GetRight() - client.x + 1, 5},
            {5, window.GetBottom() - client.y + 1},
        };
        for (const wxPoint& p : points)
        {
            wxMouseEvent motion(wxEVT_MOTION);
            motion.m_x = p.x;
            motion.m_y = p.y;
            EXPECT_EQ(canvas->IsEventOutside(motion), !window.Contains(client + p))
                << size.x << "x" << size.y << " at " << p.x << "," << p.y;
        }
        // Stated outright as well as by comparison: the scroll bar lies beyond the client width
        // but is part of the window, so an event over it is not outside.
        wxMouseEvent overBar(wxEVT_MOTION);
        overBar.m_x = inside.x + 2;
        overBar.m_y = 10;
        EXPECT_FALSE(canvas->IsEventOutside(overBar));
    }
}

TEST_F(PlochaToolsTest, TheCursorOverAGuideWinsAndAForeignCursorIsReplaced)
{
    Choose(3);
    canvas->UpdateToolCursor();
    // Hint 4 gives the vertical cursor and 8 the horizontal one, both ahead of the select tool's
    // cross. Hint 0 means no guide under the pointer and lets the tool's own cursor return.
    canvas->SetGuideHoverHint(4);
    canvas->UpdateToolCursor();
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CM_VERT");
    canvas->SetGuideHoverHint(8);
    canvas->UpdateToolCursor();
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CM_HORIZ");
    canvas->SetGuideHoverHint(0);
    canvas->UpdateToolCursor();
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CROSS");

    // Somebody else's cursor: the canvas forgets its name, so that asking
    // for the same name again sets it again.
    canvas->SetCursor(wxCursor(wxCURSOR_WAIT));
    EXPECT_EQ(canvas->GetCursorName(), "");
    canvas->SetCanvasCursor(wxS("WXCURSOR_CROSS"));
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CROSS");
    EXPECT_TRUE(canvas->GetCursor().IsSameAs(CanvasCursor(wxS("WXCURSOR_CROSS"))));
}

TEST_F(PlochaToolsTest, AClosingWindowsFocusChangesLeaveTheToolRecordAlone)
{
    Choose(3);
    // Must come before the focus event. Without it, the live Space would put the hand (2) in
    // force, as on any focus gain; a closing canvas leaves the shared record alone.
    canvas->SetClosing();
    liveKeys = {WXK_SPACE};
    wxFocusEvent gained(wxEVT_SET_FOCUS);
    canvas->OnSetFocus(gained);
    EXPECT_EQ(mode.m_tool, 3);
}

TEST_F(PlochaToolsTest, ACursorIsMadeOncePerName)
{
    canvas->SetCanvasCursor(wxS("IDC_CM_ROTTOP"));
    // Taken after the first request, so it includes this cursor whether it was made now or by an
    // earlier test. The checks below compare with this number and do not depend on test order.
    const int made = CanvasCursorsMade();
    canvas->SetCanvasCursor(wxS("IDC_CM_ROTTOP"));
    // Setting a cursor from outside clears the remembered name, so the next request has to find
    // the cursor again rather than meet a name already in force.
    canvas->SetCursor(wxNullCursor);
    canvas->SetCanvasCursor(wxS("IDC_CM_ROTTOP"));
    EXPECT_EQ(CanvasCursorsMade(), made);
    // The cursors are kept for the process: a name no earlier test (or
    // earlier run of this one) asked for is made once, then kept.
    static int run = 0;
    // The static counter gives a repeated run in the same process a new name: the first run asks
    // for NOT_YET_ASKED_1, the second for NOT_YET_ASKED_2. With a fixed name the second run would
    // find it already kept, and the count would not rise.
    const wxString fresh = wxString::Format("NOT_YET_ASKED_%d", ++run);
    canvas->SetCanvasCursor(fresh);
    EXPECT_EQ(CanvasCursorsMade(), made + 1);
    canvas->SetCursor(wxNullCursor);
    canvas->SetCanvasCursor(fresh);
    // A name without a cursor counts as made once, too. The failed result is kept, so asking again
    // does not try to load it a second time.
    EXPECT_EQ(CanvasCursorsMade(), made + 1);
    EXPECT_EQ(canvas->GetCursorName(), fresh)
        << "a missing cursor's name is remembered all the same";
}

TEST(CanvasCursor, EveryNameTheToolsAskForHasACursor)
{
    // The list is written by hand: a name that a tool starts to ask for is covered here only once
    // it is added.
    const char* names[] = {
        "IDC_LUPA_PLUS",     "IDC_LUPA_MINUS",     "WXCURSOR_HAND",        "WXCURSOR_HD",
        "WXCURSOR_CROSS",    "WXCURSOR_CM_EDIT",   "WXCURSOR_CM_SELPOS",   "WXCURSOR_CM_MOVE",
        "WXCURSOR_CM_VERT",  "WXCURSOR_CM_HORIZ",  "WXCURSOR_CM_LEFTUP",   "WXCURSOR_CM_RIGHTUP",
        "WXCURSOR_CM_OVER",  "IDC_SETPAGE",        "IDC_SETPAGEDENY",      "IDC_SETPAGEDIR",
        "IDC_CM_ROTTOP",     "IDC_CM_ROTBOTTOM",   "IDC_CM_ROTLEFT",       "IDC_CM_ROTRIGHT",
        "IDC_CM_ROTLEFTTOP", "IDC_CM_ROTRIGHTTOP", "IDC_CM_ROTLEFTBOTTOM", "IDC_CM_ROTRIGHTBOTTOM"};
    for (const char* name : names)
        EXPECT_TRUE(CanvasCursor(wxString::FromAscii(name)).IsOk()) << name;
    // An unknown name gives the empty cursor, kept like the others.
    EXPECT_FALSE(CanvasCursor(wxS("NO_SUCH_CURSOR")).IsOk());
}
// Each drag result has its own picture and name. Copy and move show a page with a sign, while the
// refusal has no page and must be see-through where the page would be.
TEST(PageDragPicture, ThePagesDragPicturesAreDrawnAndTellTheResultsApart)
{
    struct Case
    {
        wxDragResult kind;
        const char* name;
        bool page; // a white page under the sign
    };
    const Case cases[] = {
        {wxDragCopy, "IDC_STRANADROP", true},
        {wxDragMove, "IDC_SCROLL", true},
        {wxDragNone, "dnd_none", false},
    };
    std::vector<wxImage> pictures;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageDragPictureName(c.kind), wxString::FromAscii(c.name));
        const wxBitmap picture = PageDragPicture(c.kind);
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetSize(), wxSize(16, 16));
        EXPECT_TRUE(CanvasCursor(wxString::FromAscii(c.name)).IsOk());
        wxImage image = picture.ConvertToImage();
        // Low on the page's left, clear of the sign's box and the circle.
        const bool opaque = !image.HasAlpha() || image.GetAlpha(2, 13) == 255;
        // A page row needs this pixel opaque with full red, and the row without a page must fail
        // that test. HasAlpha is asked first, since GetAlpha may be called only on an image that
        // has an alpha channel.
        EXPECT_EQ(opaque && image.GetRed(2, 13) == 255, c.page);
        if (!c.page)
        {
            EXPECT_TRUE(image.HasAlpha() && image.GetAlpha(2, 13) == 0);
        }
        pictures.push_back(image);
    }
    // Copy and move differ in their sign.
    const wxImage& copy = pictures[0];
    const wxImage& move = pictures[1];
    bool differ = false;
    // Looks at the lower right quarter, x and y from 8 to 15, and stops at the first pixel whose
    // red differs.
    for (int y = 8; y < 16 && !differ; ++y)
        for (int x = 8; x < 16 && !differ; ++x)
            differ = copy.GetRed(x, y) != move.GetRed(x, y);
    EXPECT_TRUE(differ);
}

// The rows build on one another: best and snapLine carry over from one candidate to the next, as
// in a search through many edges, so the row order is part of the test.
TEST(TakeEdgeSnap, TheNearestCandidateWithinTheToleranceIsTaken)
{
    // One edge at 9.5 dragged along x, tolerance 1, candidates in turn.
    struct Case
    {
        bool axisY;
        double target;
        double from;
        bool taken;
        double best; // after the test
    };
    // One offset per axis, added to the distance: the x rows use 0 and the y rows 2. For the row
    // with target 5 and edge 6.9, that is 5 - 6.9 + 2 = 0.1, which beats the -0.2 held before
    // because sizes are compared without their sign.
    const double v[2] = {0.0, 2.0};
    const Case cases[] = {
        {false, 10.0, 9.5, true, 0.5},
        {false, 11.0, 9.5, false, 0.5}, // 1.5 off: beyond the tolerance
        {false, 9.8, 9.5, true, 0.3},
        {false, 9.8, 9.5, false, 0.3}, // no nearer than the one taken
        {false, 9.3, 9.5, true, -0.2}, // the offset keeps its sign
        {true, 5.0, 6.8, false, -0.2}, // y takes v[1]: 5 - 6.8 + 2, no nearer
        {true, 5.0, 6.9, true, 0.1},
        {true, 5.0, 6.0, false, 0.1},
    };
    // Starts far above the tolerance, so that the first candidate within 1 is taken.
    double best = 100.0;
    double snapLine = -1.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.target << " from " << c.from);
        const double before = snapLine;
        EXPECT_EQ(TakeEdgeSnap(c.axisY, c.target, c.from, v, 1.0, best, snapLine), c.taken);
        EXPECT_NEAR(best, c.best, 1e-12);
        // A refused candidate must leave the earlier snap line in place, or the line drawn would
        // not belong to the offset in best.
        EXPECT_EQ(snapLine, c.taken ? c.target : before);
    }
}

// Without a slope a candidate moves its own axis alone. With one, the point has to stay on the
// line, so the other axis moves along and both moves must lie within the tolerance. Unlike the
// edge test, each row starts from its own best and delta.
TEST(TakePointSnap, OneAxisAloneOrAlongTheSlope)
{
    const FPoint point(10, 20);
    const FPoint origin(0, 0);
    struct Case
    {
        bool axisY;
        double target;
        bool sloped;
        double slope;
        // A negative value means that no candidate has been taken yet, so the first one within the
        // tolerance wins whatever its distance.
        double bestBefore;
        bool taken;
        FPoint delta; // starts at (7, 7) each time
        double best;
    };
    // The recorded best need not be the move along the candidate's own axis: y 20.9 moves the
    // point by 0.45 and 0.9 and leaves 0.45, while y 19.6 moves it by 0.2 and 0.4 and leaves 0.4.
    const Case cases[] = {
        // Alone: only the axis moves; the first candidate is always taken.
        {false, 10.4, false, 0, -1, true, {0.4, 7}, 0.4},
        {false, 9.8, false, 0, 0.4, true, {-0.2, 7}, 0.2},
        {false, 10.9, false, 0, 0.2, false, {7, 7}, 0.2},
        {true, 21.5, false, 0, -1, false, {7, 7}, -1}, // beyond the tolerance
        {true, 19.5, false, 0, -1, true, {7, -0.5}, 0.5},
        // Along y = 2x through the origin: x 10.25 brings y to 20.5.
        {false, 10.25, true, 2, -1, true, {0.25, 0.5}, 0.25},
        // y 19.6 brings x to 9.8: beats 0.25 on x only.
        {true, 19.6, true, 2, 0.25, false, {7, 7}, 0.25},
        {true, 19.6, true, 2, -1, true, {-0.2, -0.4}, 0.4},
        // y 20.9 would move x by 0.45 and y by 0.9, both within 1.
        {true, 20.9, true, 2, -1, true, {0.45, 0.9}, 0.45},
        // Along y = 10x: x 10.5 moves y by 5, beyond the tolerance.
        {false, 10.5, true, 10, -1, false, {7, 7}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.axisY ? "y " : "x ") << c.target << " slope "
                                        << c.slope << " best " << c.bestBefore);
        // The point must lie on the sloped line before it is moved: (10, 20) is on y = 2x, and the
        // steep row needs (10, 100) for y = 10x.
        const FPoint on = c.slope == 10 ? FPoint(10, 100) : point;
        // A value no candidate produces, so that an axis left alone, or a refused candidate, shows
        // as 7.
        FPoint delta(7, 7);
        double best = c.bestBefore;
        double snapLine = -1;
        EXPECT_EQ(TakePointSnap(c.axisY, c.target, on, c.sloped, c.slope, 0, delta, origin, 1.0,
                                best, snapLine),
                  c.taken);
        EXPECT_NEAR(delta.x, c.delta.x, 1e-12);
        EXPECT_NEAR(delta.y, c.delta.y, 1e-12);
        EXPECT_NEAR(best, c.best, 1e-12);
        EXPECT_EQ(snapLine, c.taken ? c.target : -1);
    }
}

// The arguments are x and y in turn. The points (5, 1), (-2, 8) and (3, 4) span x from -2 to 5 and
// y from 1 to 8, so both sides are 7: the size is the plain difference, and three equal points
// give an empty rectangle.
TEST(BoundingRect3, SpansThePointsInAnyOrder)
{
    EXPECT_EQ(BoundingRect3(5, 1, -2, 8, 3, 4), wxRect(-2, 1, 7, 7));
    EXPECT_EQ(BoundingRect3(0, 0, 0, 0, 0, 0), wxRect(0, 0, 0, 0));
    EXPECT_EQ(Max3(1, 9, 4), 9);
    EXPECT_EQ(Max4(-3, -1, -7, -2), -1);
}

TEST_F(PlochaToolsTest, TheCanvasSnapsOnTheAxisItWasAskedFor)
{
    const double v[2] = {0, 0};
    double best = 100;
    // The distance 42 - 41.5 = 0.5 is within the tolerance of 1, so the snap is taken. Only the y
    // line may be set; the x line keeps its initial 0.
    ASSERT_TRUE(canvas->TrySnapEdge(true, 42.0, 41.5, v, 1.0, best));
    EXPECT_EQ(canvas->GetSnapLineY(), 42.0);
    EXPECT_EQ(canvas->GetSnapLineX(), 0.0);
}

// Stands in for a canvas timer and never fires: it just records whether it is running, so a test
// can check starting and stopping without waiting. The interval passed to StartOnce is ignored.
class CountingTimer : public CanvasTimer
{
public:
    void StartOnce(int) override { running = true; }
    void Stop() override { running = false; }
    bool IsRunning() const override { return running; }
    bool running = false;
};

TEST_F(PlochaToolsTest, TheEndOfADragMovesTheDragStateOn)
{
    struct Case
    {
        int before;
        int after;
    };
    // A pressed mark and a finished band return to idle; a rotation or
    // resize ends; a dragged guide stays selected (17); the others are
    // ended by their own gestures.
    const Case cases[] = {{8, 0}, {15, 0}, {13, 0}, {14, 0}, {18, 17},
                          {9, 9}, {7, 7},  {4, 4},  {1, 1},  {0, 0}};
    // The canvas has no controller here, so this is about the state alone; recording the undo step
    // is tested with a job further down.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        canvas->SetDragState(c.before);
        canvas->EndLeftDrag();
        EXPECT_EQ(canvas->GetDragState(), c.after);
    }
}

TEST_F(PlochaToolsTest, ALostCaptureInAPanEndsThePanAndRepaints)
{
    auto redraw = std::make_unique<CountingTimer>();
    // Taken before the move, because the canvas then owns the timer. The pointer stays usable as
    // long as the canvas keeps that timer.
    CountingTimer* redrawTimer = redraw.get();
    canvas->UseTimers(std::move(redraw), std::make_unique<CountingTimer>());
    Choose(3);
    Hold(Keys(false, false, true));
    // Set after Hold, so that Space has already put the hand in force when the pan begins.
    canvas->SetDragState(1);
    canvas->StartDeferredRedraw();
    ASSERT_TRUE(redrawTimer->IsRunning());
    leftDown = false;
    // The release is remembered although the running pan keeps tool 2. That memory is what brings
    // the select tool back once the state is idle.
    Key(wxEVT_KEY_UP, WXK_SPACE, Keys(false, false, false));
    ASSERT_EQ(mode.m_tool, 2) << "the pan keeps its tool while it runs";

    wxMouseCaptureLostEvent lost;
    // Losing the capture means that no button release will come for this drag, so the canvas has
    // to finish here what the release would have done: stop the deferred redraw, go idle and ask
    // for a repaint.
    canvas->OnCaptureLost(lost);
    EXPECT_FALSE(redrawTimer->IsRunning());
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_TRUE(canvas->IsRedrawPending());
    // Idle again, the released Space counts: back to the select tool.
    canvas->UpdateToolCursor();
    EXPECT_EQ(mode.m_tool, 3);
}

// Picking a position is kept as drag state 10 instead of a separate flag, so it gets its cursor by
// the same route as a drag, and switching it off returns the state to 0.
TEST_F(PlochaToolsTest, TheMarkToolsPositionPickingIsAState)
{
    Choose(4);
    canvas->SetMarkPositionMode(true);
    canvas->UpdateToolCursor();
    EXPECT_EQ(canvas->GetDragState(), 10);
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CM_SELPOS");
    canvas->SetMarkPositionMode(false);
    canvas->UpdateToolCursor();
    EXPECT_EQ(canvas->GetDragState(), 0);
    EXPECT_EQ(canvas->GetCursorName(), "WXCURSOR_CM_EDIT");
}

// Takes the place of the controller's undo and view refresh, recording the names of the steps in
// order and counting the refreshes that ask for a recompute. Both are cleared by the test before
// each row.
class RecordingController : public CProstredi
{
public:
    using CProstredi::CProstredi;
    int PushUndo(const wxString& actionText, bool) override
    {
        steps.push_back(actionText);
        return 0;
    }
    void RefreshViews(bool recompute, bool, bool, bool, bool) override
    {
        if (recompute)
            ++recomputes;
    }
    std::vector<wxString> steps;
    int recomputes = 0;
};

// The end of a drag on a canvas that shows an imposition of a job.
class PlochaUndoTest : public ::testing::Test
{
protected:
    // Leaves a job holding one known imposition, with the canvas attached to it. The order
    // matters: the canvas is attached last, when the job already has the imposition and names it
    // as current.
    PlochaUndoTest() : controller(&window, UnitPoint, UnitPoint)
    {
        canvas =
            new wxPlocha(window.frame, wxDefaultPosition, wxSize(300, 200), &controller, &mode);
        CSkupMont& job = *controller.GetJob();
        job.RemoveAllMontaz();
        auto grid = sheet_test::MakeGrid(&controller.GetDocument(), {20}, {20}, 100, 100);
        // Kept before the unique pointer is moved into the job, which owns the imposition from
        // then on.
        imposition = grid.get();
        imposition->layoutvalid = true;
        job.AppendMontaz(std::move(grid));
        job.RebuildOrder();
        job.currentid = imposition->GetId();
        job.currenttab = 0;
        canvas->AttachToJob();
    }
    ~PlochaUndoTest() override
    {
        // Deletes the frame, and the canvas with it, while controller and mode still exist: the
        // members are destroyed after this body, and the canvas holds pointers to both. Clearing
        // window.frame keeps the window object from holding a pointer to a deleted frame.
        delete window.frame;
        window.frame = nullptr;
    }

    StubMainWindow window{wxS("undo"), wxPoint(0, 0), wxSize(400, 300),
                          wxFRAME_NO_TASKBAR | wxBORDER_NONE};
    RecordingController controller;
    EditMode mode;
    wxPlocha* canvas = nullptr;
    Montaz* imposition = nullptr;
};

// During a drag the canvas only notes what kind of thing has changed. EndLeftDrag turns each note
// into a step, naming a mark change by the state: 14 gives "Scale mark", 9 and 13 give "Move
// mark".
TEST_F(PlochaUndoTest, WhatADragChangedBecomesOneNamedUndoStep)
{
    ASSERT_EQ(canvas->GetShownImposition(), imposition);
    struct Case
    {
        int state;
        bool guides;
        bool mark;
        bool positions;
        std::vector<wxString> steps;
        int after;
    };
    // One drag can leave two steps: with both guides and mark changed, the guide step comes first.
    // The state after the end does not depend on whether anything changed, as the two rows with 18
    // show.
    const Case cases[] = {
        {18, true, false, false, {wxS("Guide")}, 17},
        {14, false, true, false, {wxS("Scale mark")}, 0},
        {13, false, true, false, {wxS("Move mark")}, 0},
        {9, false, true, false, {wxS("Move mark")}, 9},
        {7, false, false, true, {wxS("Move position")}, 7},
        {14, true, true, false, {wxS("Guide"), wxS("Scale mark")}, 0},
        // Nothing changed: no step.
        {9, false, false, false, {}, 9},
        {7, false, false, false, {}, 7},
        {18, false, false, false, {}, 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        controller.steps.clear();
        controller.recomputes = 0;
        // Put back in each row, because a row that moved positions clears it, and the check below
        // would then read a leftover value.
        imposition->layoutvalid = true;
        canvas->SetDragState(c.state);
        if (c.guides)
            canvas->SetGuidesChanged();
        if (c.mark)
            canvas->SetMarkChanged();
        if (c.positions)
            canvas->SetPositionsMoved();
        canvas->EndLeftDrag();
        EXPECT_EQ(controller.steps, c.steps);
        EXPECT_EQ(canvas->GetDragState(), c.after);
        // Moved positions are laid out again.
        EXPECT_EQ(imposition->layoutvalid, !c.positions);
        EXPECT_EQ(controller.recomputes, c.positions ? 1 : 0);
        // The flags were taken: a second end records nothing.
        controller.steps.clear();
        // Set again since the first end may have moved it on, for example from 14 to 0. The second
        // end thus differs from the first only in the missing flags.
        canvas->SetDragState(c.state);
        canvas->EndLeftDrag();
        EXPECT_TRUE(controller.steps.empty());
    }
}

// Quarter turns of the current position. On the back, a position with posrotback180 turns by two
// more: 3 + 2 = 5, which is 1 after a full turn. Position 0 lacks the flag and keeps 1 on both
// sides. An index outside the two positions, 2 or -1, gives 0.
TEST_F(PlochaUndoTest, TheCurrentMarkPositionsTurnOnEitherSide)
{
    // A free-standing grid of two positions without a document, not attached to the canvas: the
    // function needs nothing but the grid and the side.
    auto grid = sheet_test::MakeGrid(nullptr, {20, 130}, {20}, 100, 100);
    grid->positions[1].posrotation = 3;
    grid->positions[1].posrotback180 = true;
    grid->positions[0].posrotation = 1;
    struct Case
    {
        int current;
        bool back;
        int turns;
    };
    const Case cases[] = {{1, false, 3}, {1, true, 1},  {0, false, 1},
                          {0, true, 1},  {2, false, 0}, {-1, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << (c.back ? " back" : " front"));
        grid->currentposition = c.current;
        EXPECT_EQ(MarkPositionRotation(*grid, c.back), c.turns);
    }
}

TEST_F(PlochaUndoTest, TheGuidesAreSortedWhenTheirDragEnds)
{
    imposition->guidelines.Add(50.0, true);
    imposition->guidelines.Add(10.0, true);
    // Each added guide goes to the end and becomes the selected one, so index 1 is the guide at
    // 10. Adding does not sort.
    ASSERT_EQ(imposition->guidelines.GetSelected(), 1);
    canvas->SetDragState(18);
    canvas->SetGuidesChanged();
    canvas->EndLeftDrag();
    // Sorting moves the guide at 10 in front of the one at 50. The selection is an index, so it
    // has to change from 1 to 0 to stay on the same guide. With the origin at (0, 0) the absolute
    // position equals the stored one.
    EXPECT_EQ(imposition->guidelines.GetAbsolutePosition(0, FPoint(0, 0)), 10.0);
    EXPECT_EQ(imposition->guidelines.GetSelected(), 0) << "the selection follows its guide";
}
} // namespace
