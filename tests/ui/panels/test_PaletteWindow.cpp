// The palette window: what construction sets up, where a saved placement
// puts it, what destruction leaves behind, activation and stay-on-top, the
// shortcuts it takes, wheel forwarding, label switching, the docking switch
// and the dock heights. The painted frame is read back from the screen in
// tests of their own (they run alone).

#include "KitTestApp.h"
#include "PaletteFixtures.h"
#include "ScreenPixels.h"

#include "Accel.h"
#include "CProstredi.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "EditingServices.h"
#include "KitHost.h"
#include "KitState.h"
#include "LengthUnit.h"
#include "PaletteFramework.h"
#include "PaletteFontSize.h"
#include "PaletteGlobals.h"
#include "WindowRegistry.h"
#include "wxPCheckBox.h"
#include "wxStaticTextE.h"
#include "wxTPanel.h"
#include "wxTitlePanel.h"
#include "wxVAuiToolBar.h"
#include "wxWrapText.h"
#include "YieldUntil.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

using dock_test::DockTestHost;
using palette_test::HostPtr;
using palette_test::RecordingPalette;
using palette_test::Settle;
using palette_test::Capture;
using palette_test::RepaintAndWait;
using palette_test::ScreenShot;

namespace
{

// Each test gets its own host window, and the palettes made in it are children of that host. The
// dock lists, the window registry and the Palettes record are shared by the whole program, so a
// test that changes one of them depends on this fixture, or on its own last lines, to put it back.
class PaletteWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // OnActivate ignores its event while interfaceActive is false, so without the second line
        // the activation tests would see no active palette.
        host.reset(new DockTestHost);
        interfaceActive = true;
    }
    void TearDown() override
    {
        // The host goes first, because palettes may go with it: a marks palette asks the editing
        // services for the current mode while it is destroyed. The flag, the shortcut source and
        // the services are globals. A closing flag left true would keep the next test's palettes
        // from reacting to activation and from storing their placement.
        host.reset();
        Palettes.closing = false;
        SetPaletteShortcutSource(nullptr);
        SetEditingServices(EditingServices());
    }

    // Builds a palette without a title check box, hence the empty string and the 0 after the name.
    // The state is the dock list it is filed in, unless restore is true and the controller holds a
    // placement under this name, which then takes over. A test that passes a local controller has
    // to delete the palette before that controller goes out of scope.
    wxFrPanel* Make(int id, int state, const wxString& name = "test", CProstredi* controller = nullptr,
                    bool restore = false, int flags = 0, bool pageStrip = false)
    {
        return new wxFrPanel(host.get(), id, "Palette", name, wxString(), 0, state, controller, flags, pageStrip,
                             nullptr, false, 1, 0, restore);
    }

    // The search compares addresses and never reads through the pointer, which lets the
    // destruction test ask about a palette it has just deleted.
    static bool Contains(int state, wxFrPanel* palette)
    {
        const DockList& list = GetDockList(state);
        return std::find(list.begin(), list.end(), palette) != list.end();
    }

    HostPtr host;
};

TEST_F(PaletteWindowTest, ConstructionRegistersFilesAndFitsOutThePalette)
{
    // The controller is declared before the palettes because their destruction can write a
    // placement into it.
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    wxFrPanel* palette = Make(3605, 5, "pagesize", &controller, false, 96);

    EXPECT_EQ(LookupWindow(3605), palette);
    EXPECT_EQ(GetDockList(5), DockList{palette});
    EXPECT_EQ(palette->dockState, 5);
    EXPECT_EQ(Palettes.controller, &controller);
    EXPECT_TRUE(Palettes.layoutDirty);
    EXPECT_TRUE(palette->hasToolbar) << "toolbar palettes pass 96";
    EXPECT_EQ(palette->GetParent(), host.get());

    const long style = palette->GetWindowStyleFlag();
    // The casts give the braced list a single element type. Each flag is compared as a whole mask
    // and not just for being non-zero, so a flag made of several bits would need every one of them
    // set.
    for (long flag : {long(wxFRAME_TOOL_WINDOW), long(wxFRAME_FLOAT_ON_PARENT), long(wxFRAME_NO_TASKBAR)})
        EXPECT_TRUE((style & flag) == flag) << flag;
    // The palette paints its own frame, so a native caption or border would come on top of the
    // three pixels checked below.
    EXPECT_FALSE(style & wxCAPTION);
    EXPECT_FALSE(style & wxRESIZE_BORDER);
    EXPECT_EQ(palette->GetFont().GetPointSize(), GetPaletteFontSize());
    EXPECT_EQ(palette->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));

    // The content panel stands inside the painted frame.
    ASSERT_NE(palette->GetTPanel(), nullptr);
    EXPECT_EQ(palette->GetTPanel()->GetParent(), palette);
    // Position, client offset and inset must agree. They are separate values for the same
    // distance, the default frame width of 3, and content placed by one and measured by another
    // would otherwise run over the painted frame.
    EXPECT_EQ(palette->GetTPanel()->GetPosition(), wxPoint(3, 3));
    EXPECT_EQ(palette->clientOffset, wxSize(3, 3));
    EXPECT_EQ(PaletteFrame.inset.load(), 3);
    // The inset and its rest add up to ScaleForFont(3, 0.7f). If the scaling yields 3 the rest is
    // 0, and if it yields 4 the rest is 1.
    EXPECT_EQ(PaletteFrame.insetRest.load(), ScaleForFont(3, 0.7f) - 3);

    // The palette's own state starts as the framework expects it.
    EXPECT_EQ(palette->title, "Palette");
    EXPECT_EQ(palette->GetPanelName(), "pagesize");
    EXPECT_EQ(palette->minWidth, 20);
    EXPECT_EQ(palette->minHeight, 20);
    // Here -1 means that no height is stored, and StoreContentHeight() then measures the content.
    // Any real height put here, such as the 77 in the dock height test, is taken instead.
    EXPECT_EQ(palette->storedMinHeight, -1);
    EXPECT_EQ(palette->alpha, 255);
    // The guard is up after construction, and while it is up OnSize leaves the content alone.
    // Tests that want a new size to reach the content lower it first.
    EXPECT_TRUE(palette->sizingGuard);
    EXPECT_TRUE(palette->dockingAllowed);
    EXPECT_FALSE(palette->idsDetached);
    EXPECT_FALSE(palette->alternativeLabels);
    EXPECT_TRUE(palette->highlightOverlap.IsEmpty());

    // In binary 96 is 1100000 and 15 is 0001111. They have no bit in common, so this palette must
    // not be taken for a toolbar palette although its flags are not zero.
    wxFrPanel* marks = Make(3602, 3, "marks", &controller, false, 15);
    EXPECT_FALSE(marks->hasToolbar) << "the marks palette passes 15";
    // Both are deleted here because the controller is a local variable. Left to the host's
    // teardown, they would outlive the controller they were built with.
    delete palette;
    delete marks;
}

// Creation in two steps starts from the default constructor, so this object is an ordinary
// captioned frame that no dock list holds, which the index of -1 shows. Deleting it at the end
// also runs the destructor with no content panel to take down.
TEST_F(PaletteWindowTest, ThePlainFrameOfTwoStepConstructionHasNoContent)
{
    auto* plain = new wxFrPanel();
    EXPECT_EQ(plain->GetTPanel(), nullptr);
    EXPECT_EQ(plain->GetId(), 0);
    EXPECT_EQ(plain->GetName(), "frame");
    EXPECT_TRUE((plain->GetWindowStyleFlag() & wxCAPTION) != 0);
    EXPECT_EQ(plain->GetDockIndex(), -1);
    // wxWidgets finds a class by its name only if the class was registered with the run-time type
    // macros. Dropping them would break creation by name without any error from the compiler.
    EXPECT_TRUE(wxClassInfo::FindClass("wxFrPanel") != nullptr) << "palettes are created dynamically too";
    delete plain;
}

// The builders add through the palette: the item lands in the content's
// main sizer and, when tracked, follows the display mode.
TEST_F(PaletteWindowTest, ContentForwardersAddTrackedItemsSizersAndSpacers)
{
    // The two panels differ in their mode, 4 against 7, and in the last argument, which turns
    // tracking on for the first and off for the second. The sizer is tracked for mode 4 as a unit,
    // so the panel inside it is never registered itself and still has to follow.
    wxFrPanel* palette = Make(3605, 3, "pagesize");
    wxTPanel* content = palette->GetTPanel();
    auto* expertOnly = new wxPanel(content, wxID_ANY, wxDefaultPosition, wxSize(40, 20));
    auto* always = new wxPanel(content, wxID_ANY, wxDefaultPosition, wxSize(40, 20));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* inRow = new wxPanel(content, wxID_ANY, wxDefaultPosition, wxSize(30, 10));
    row->Add(inRow);
    palette->AddItem(expertOnly, 4, wxALL, false, false, 4, 0, int(0x80000000u), true, true);
    palette->AddItem(always, 4, wxALL, false, false, 7, 0, int(0x80000000u), true, false);
    palette->AddSpacer(wxSize(10, 6));
    palette->AddSizer(row, 2, wxALL, false, false, 4, int(0x80000000u), false);
    // The second argument makes the search recursive, so the check holds whether the item sits
    // directly in the main sizer or in a sizer nested in it.
    EXPECT_NE(content->GetSizer()->GetItem(expertOnly, true), nullptr);
    EXPECT_NE(content->GetSizer()->GetItem(row, true), nullptr);

    // The layout is updated after each change of mode and before visibility is read. IsShown()
    // reports a window's own flag and not that of its parents, so the palette need not be on
    // screen for these checks.
    palette->SetContentMode(1, 0);
    palette->GetTPanel()->UpdateLayout(true);
    EXPECT_FALSE(expertOnly->IsShown()) << "tracked for mode 4 only";
    EXPECT_FALSE(inRow->IsShown()) << "the tracked sizer's windows go with it";
    EXPECT_TRUE(always->IsShown()) << "not tracked";
    palette->SetContentMode(4, 0);
    palette->GetTPanel()->UpdateLayout(true);
    EXPECT_TRUE(expertOnly->IsShown());
    EXPECT_TRUE(inRow->IsShown());
}

// A toolbar palette hands a new display mode to its toolbar, which then
// shows the tools of that mode. (Without a palette name the toolbar keeps
// no layout in the settings.)
TEST_F(PaletteWindowTest, AToolbarPaletteRebuildsItsToolbarForTheMode)
{
    wxFrPanel* palette = Make(3617, DockState::Floating, wxString(), nullptr, false,
                              ContentFlag::Toolbar | ContentFlag::NoTitle);
    EditMode editMode;
    auto* bar = new wxVAuiToolBar(palette->GetTPanel(), 7422, nullptr, palette, &editMode);
    // The palette reaches the toolbar through this member. The test sets it by hand because it
    // builds the toolbar itself, and without it SetContentMode() would have no toolbar to pass the
    // mode to.
    palette->toolbar = bar;
    // The last argument holds the modes a tool belongs to. 0xffff contains both 2 and 4, while the
    // second tool has 4 alone: mode 2 therefore removes 3104 and mode 4 brings it back. No
    // AddTool() call comes in between, so the toolbar has to remember tools that it is not
    // showing.
    bar->AddTool(3101, "Sheet", wxBitmap(16, 16), wxString(), 1, 0xffff);
    bar->AddTool(3104, "Creep", wxBitmap(16, 16), wxString(), 1, 4);
    bar->InitTools();
    ASSERT_NE(bar->FindTool(3104), nullptr);
    palette->SetContentMode(2, 0);
    EXPECT_EQ(bar->GetMode(), 2);
    EXPECT_EQ(bar->FindTool(3104), nullptr);
    EXPECT_NE(bar->FindTool(3101), nullptr);
    palette->SetContentMode(4, 0);
    EXPECT_NE(bar->FindTool(3104), nullptr);
}

TEST_F(PaletteWindowTest, BaseOperationsAnswerAsThePaletteRecordSays)
{
    wxFrPanel* plain = Make(3605, 3, "pagesize");
    wxFrPanel* strip = Make(3606, 3, "strip", nullptr, false, 0, true);
    // The value starts at 7 so that the zero written by the call can be seen. It is written even
    // when the answer is false, so a caller must not expect its old value to survive.
    int value = 7;
    EXPECT_FALSE(plain->GetReopenValue(value));
    EXPECT_EQ(value, 0);
    value = 7;
    EXPECT_TRUE(strip->GetReopenValue(value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(strip->IsPageStrip());
    EXPECT_FALSE(plain->IsPageStrip());
    EXPECT_FALSE(plain->IsInfoBar());
    EXPECT_FALSE(plain->IsResizable());
    EXPECT_FALSE(plain->IsRebuildingContent());

    plain->userWidth = 140;
    plain->minWidth = 90;
    plain->minHeight = 60;
    // The width is userWidth, 140, although minWidth is 90. The height has no such second source
    // in this test and is minHeight, 60.
    EXPECT_EQ(plain->GetMinContentSize(), wxSize(140, 60));
    // As a frame size: the painted frame on both sides comes off.
    plain->SetSize(200, 150);
    // With the default border of 3 the ring is 6, which gives a frame size of 134 by 54. The
    // expected values are computed from the border so that they hold for a width of 4 as well.
    const int ring = 2 * Palettes.frameBorder;
    EXPECT_EQ(plain->GetMinFrameSize(3), wxSize(140 - ring, 60 - ring));
    EXPECT_EQ(plain->GetInfoWidth(), 90) << "the docked width";

    // The flag is set by hand, as a drag would leave it, because EndDrag() on a palette that never
    // moved would prove nothing.
    plain->moved = true;
    plain->EndDrag();
    EXPECT_FALSE(plain->moved);

    // Pages are the content panel's: the palette forwards.
    plain->AddPage();
    plain->SelectPage(1, 0, false, nullptr);
    EXPECT_EQ(plain->GetCurrentPage(), 1);
    EXPECT_EQ(plain->GetTPanel()->GetCurrentPage(), 1);
}

// No host is needed for this, so it is a plain test without the fixture.
TEST(PaletteGlobalsTest, TheSharedStateStartsAsTheFrameworkExpects)
{
    // Four values are first moved off their defaults. Otherwise a reset that did nothing could
    // pass, since the program may already hold the expected state.
    Palettes.closing = true;
    Palettes.highlightedId = 5;
    Palettes.frameBorder = 4;
    textFocusTracking = false;
    ResetPaletteGlobals();
    EXPECT_FALSE(Palettes.closing);
    EXPECT_FALSE(Palettes.showingPanel);
    EXPECT_EQ(Palettes.activePanel, nullptr);
    EXPECT_EQ(Palettes.highlightedId, -1);
    EXPECT_EQ(Palettes.lastHighlightId, -1);
    EXPECT_EQ(Palettes.commonDockHeight, -1);
    EXPECT_EQ(Palettes.frameBorder, 3);
    EXPECT_TRUE(textFocusTracking);
    // Each of the seven states from 0 to 6 stands in the order exactly once, so a walk along it
    // visits each dock list and none twice. The sequence is not numerical, and sorting it would
    // change which dock comes first.
    EXPECT_EQ(std::vector<int>(DockWalkOrder, DockWalkOrder + 7), (std::vector<int>{0, 1, 5, 3, 2, 4, 6}));
}

TEST_F(PaletteWindowTest, ASavedPlacementChoosesTheDockStateAndIndex)
{
    // The records are written straight into the controller, as if an earlier session had left
    // them. One has the state 9, which is no dock list, and the other has state 1 and index 0.
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    controller.panelplacements.SetPanelPlacement("odd", wxRect(10, 10, 50, 50), 9, 0, 0, false, 0, 2, wxSize());
    controller.panelplacements.SetPanelPlacement("left", wxRect(10, 10, 50, 50), 1, 0, 0, false, 0, 0, wxSize());
    // This palette is already in the column when the restored one arrives. Appending would give
    // first and then left, so the reversed order checked below can only come from the saved index
    // 0.
    wxFrPanel* first = Make(3601, 1, "first");

    // The state passed here is 0 and the next palette passes 3. Neither is used, because with
    // restore true the record decides.
    wxFrPanel* odd = Make(3602, 0, "odd", &controller, true);
    EXPECT_EQ(odd->dockState, 3) << "a saved state of 7 or more floats";
    EXPECT_TRUE(Contains(3, odd));

    wxFrPanel* left = Make(3603, 3, "left", &controller, true);
    EXPECT_EQ(left->dockState, 1);
    EXPECT_EQ(GetDockList(1), (DockList{left, first})) << "filed at the saved index";

    wxFrPanel* ignoring = Make(3604, 0, "left", &controller, false);
    EXPECT_EQ(ignoring->dockState, 0) << "without restoring, the record is not read";
    EXPECT_TRUE(Contains(0, ignoring));
    // The palettes go before their controller.
    for (wxFrPanel* p : {odd, left, ignoring})
        delete p;
}

TEST_F(PaletteWindowTest, DestructionLeavesEveryListAndStoresThePlacementUnlessTold)
{
    // A placement is stored when three conditions hold together: the palette was made with
    // restore, the main window is not closing, and the palette does not save its own. The last
    // three cases each break one of them.
    struct Case
    {
        const char* what;
        bool closing;
        bool noPlacementSave;
        bool restorePlacement;
        bool stored;
    };
    const Case cases[] = {
        {"an ordinary palette stores", false, false, true, true},
        {"at main-window close nothing is stored", true, false, true, false},
        {"a palette that stores its own", false, true, true, false},
        {"a palette without saved placement", false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The controller is new for each case, so a record stored by an earlier case cannot be
        // found by a later one.
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        // This one is filed first, which gives the palette under test the index 1. An index that
        // was never filled in would more likely be 0 and could not be told from a right answer.
        wxFrPanel* before = Make(3601, 5, "before");
        wxFrPanel* palette = Make(3605, 5, "pagesize", &controller, c.restorePlacement);
        palette->SetSize(120, 140, 90, 70);
        palette->noPlacementSave = c.noPlacementSave;
        palette->placementValue = 4;
        // The destructor has to clear this pointer itself. If it stayed, the next code to use the
        // active palette would read freed memory.
        Palettes.activePanel = palette;
        Palettes.closing = c.closing;
        delete palette;
        Palettes.closing = false;

        // All dock lists are searched, not just the fifth, since a leftover entry in any of them
        // would be a pointer to a deleted window.
        for (int state = 0; state < DockState::Count; ++state)
            EXPECT_FALSE(Contains(state, palette)) << state;
        EXPECT_EQ(GetDockList(5), DockList{before});
        EXPECT_EQ(Palettes.activePanel, nullptr);
        EXPECT_EQ(LookupWindow(3605), nullptr);

        const int found = controller.panelplacements.FindPanelPlacement("pagesize");
        // This is an assertion and not an expectation because the record is read by this index
        // next, and a negative one would turn into a huge unsigned number.
        ASSERT_EQ(found >= 0, c.stored);
        if (c.stored)
        {
            const PozicePanelu& record = controller.panelplacements.At(size_t(found));
            EXPECT_EQ(record.rect.GetSize(), wxSize(90, 70));
            EXPECT_EQ(record.dockState, 5);
            EXPECT_EQ(record.dockIndex, 1) << "its place in the column, after the first";
            EXPECT_EQ(record.windowValue, 4);
            EXPECT_EQ(record.sizeState, SizeState::Normal);
        }
        delete before;
    }
}

// Destroying a top-level window in wxWidgets only schedules it, and the object is deleted in a
// later idle pass. For a while two palettes with the same id exist, so the old one has to give up
// its id when Destroy() is called and not when its destructor runs.
TEST_F(PaletteWindowTest, DestroyFreesTheIdAtOnceForANewPalette)
{
    wxFrPanel* old = Make(3605, 3, "pagesize");
    ASSERT_TRUE(old->Destroy());
    EXPECT_TRUE(old->idsDetached);
    EXPECT_EQ(LookupWindow(3605), nullptr);

    wxFrPanel* fresh = Make(3605, 3, "pagesize");
    EXPECT_EQ(LookupWindow(3605), fresh);
    // The idle pass deletes the old palette. Its destructor must not remove the registry entry by
    // id alone, because 3605 now belongs to the new palette.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(LookupWindow(3605), fresh) << "the old palette's deletion leaves the new entry";
    EXPECT_EQ(GetDockList(3), DockList{fresh});
}

int g_editMode = 4;
// A value of -1 means that setEditMode was not called. It is put back before each deletion, so a
// call made by an earlier one cannot be mistaken for a new one.
int g_modeSet = -1;

TEST_F(PaletteWindowTest, TheMarksPaletteEndsTheCustomMarkToolAndClosesTheDetails)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    EditingServices services;
    services.getEditMode = [](const DataProstredi*) { return g_editMode; };
    services.setEditMode = [](DataProstredi*, int mode, const Guidelines*) { g_modeSet = mode; };
    SetEditingServices(services);

    wxFrPanel* details = Make(PaletteId::MarksDetails, 3, "marksdet", nullptr, false, ContentFlag::Close);
    wxFrPanel* marks = Make(PaletteId::Marks, 1, "marks", &controller);
    g_editMode = 4;
    g_modeSet = -1;
    delete marks;
    // Mode 4 was reported, so deleting the marks palette switches to mode 3. Further down the
    // reported mode is 3 already and no call is made.
    EXPECT_EQ(g_modeSet, 3);
    // The details palette can still be read here, because closing it only schedules the deletion
    // and the idle pass comes at the end of the test.
    EXPECT_TRUE(details->idsDetached) << "asked to close, it went";
    EXPECT_EQ(LookupWindow(PaletteId::MarksDetails), nullptr);

    // In another tool the mode stays.
    wxFrPanel* again = Make(PaletteId::Marks, 1, "marks", &controller);
    g_editMode = 3;
    g_modeSet = -1;
    delete again;
    EXPECT_EQ(g_modeSet, -1);
    wxTheApp->ProcessIdle();
}

// Activation leaves every palette's stay-on-top as it was: a change of it
// is a request that a window manager may answer by activating that palette,
// and two docked palettes then activated each other without end.
TEST_F(PaletteWindowTest, ActivationLeavesStayOnTopAlone)
{
    wxFrPanel* docked = Make(3601, 1, "docked", nullptr, false, ContentFlag::Close);
    wxFrPanel* other = Make(3604, 0, "other");
    wxFrPanel* floatA = Make(3602, 3, "a");
    wxFrPanel* floatB = Make(3603, 3, "b");
    // The events are built by hand and given straight to the handler, so the result does not
    // depend on when, or whether, a window manager activates anything.
    auto activate = [](wxFrPanel* palette, bool active) {
        wxActivateEvent event(wxEVT_ACTIVATE, active, palette->GetId());
        event.SetEventObject(palette);
        palette->OnActivate(event);
    };
    auto onTop = [&]() {
        return std::vector<bool>{docked->IsStayOnTop(), other->IsStayOnTop(), floatA->IsStayOnTop(),
                                 floatB->IsStayOnTop()};
    };

    // The two floating palettes are raised to stay-on-top before the snapshot, so it contains
    // flags that are set, and a handler that cleared them would be caught.
    floatA->SetStayOnTop(true);
    floatB->SetStayOnTop(true);
    const std::vector<bool> before = onTop();
    // The title panel is used without a further check below, so the test stops here if the palette
    // was built without one.
    ASSERT_NE(docked->GetTPanel()->GetTitlePanel(), nullptr);
    activate(docked, true);
    EXPECT_EQ(onTop(), before);
    EXPECT_EQ(Palettes.activePanel, docked);
    EXPECT_TRUE(docked->GetTPanel()->GetTitlePanel()->IsActive()) << "the title bar shows the active state";

    // The two docked palettes as the window manager switched between them.
    activate(docked, false);
    activate(other, true);
    activate(other, false);
    activate(docked, true);
    EXPECT_EQ(onTop(), before);
    activate(docked, false);
    EXPECT_FALSE(docked->GetTPanel()->GetTitlePanel()->IsActive());

    activate(floatA, true);
    // The end of the list is the top of the stack. It held floatA and then floatB in the order of
    // construction, and activating floatA moves it behind floatB.
    EXPECT_EQ(GetDockList(3), (DockList{floatB, floatA})) << "the active floating palette goes on top";
    EXPECT_EQ(Palettes.activePanel, floatA);
    activate(floatA, false);
    EXPECT_EQ(onTop(), before);

    // Nothing happens before the main window has started, or while closing.
    for (int blocked = 0; blocked < 3; ++blocked)
    {
        // Each pass blocks by one condition alone: pass 0 has the main window not ready, pass 1
        // the interface inactive, pass 2 the program closing. A handler that left out one of the
        // three checks would fail in exactly one pass, and the number in the message tells which.
        mainWindowReady = blocked != 0;
        interfaceActive = blocked != 1;
        Palettes.closing = blocked == 2;
        Palettes.activePanel = nullptr;
        activate(docked, true);
        EXPECT_EQ(Palettes.activePanel, nullptr) << blocked;
    }
    // The fixture sets the other two flags itself but not mainWindowReady, so leaving it false
    // here would disable activation in the tests that follow.
    mainWindowReady = true;
    interfaceActive = true;
    Palettes.closing = false;
}

TEST_F(PaletteWindowTest, ActivationFocusesTheContentWithTextTrackingSuspended)
{
    wxFrPanel* palette = Make(3601, 1, "docked");
    wxFrPanel* strip = Make(3602, 1, "strip", nullptr, false, 0, true);
    palette->Show();
    strip->Show();
    Settle();
    wxActivateEvent event(wxEVT_ACTIVATE, true, palette->GetId());
    palette->OnActivate(event);
    // The handler returns with tracking off and leaves the restoring to a queued event. Switching
    // it back on inside the handler would be too early, because the focus change has not arrived
    // yet at that point.
    EXPECT_FALSE(textFocusTracking) << "suspended until the focus has been delivered";
    // Running the queue is enough to restore tracking, and no idle pass is needed.
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(textFocusTracking);

    // A page strip focuses its own content: tracking is left alone.
    wxActivateEvent stripEvent(wxEVT_ACTIVATE, true, strip->GetId());
    strip->OnActivate(stripEvent);
    EXPECT_TRUE(textFocusTracking);
    EXPECT_EQ(Palettes.activePanel, strip);
}

// The shortcut table the palette takes: a page strip with its content shown
// uses the page list, any other palette the main list.
TEST_F(PaletteWindowTest, ShortcutsComeFromThePageListOrTheMainList)
{
    // Both lists give Ctrl+K a command, 4100 in the main list and 4200 in the page list, so the id
    // that arrives tells which list was used. The table is static because the source below has no
    // captures and hands out its address.
    static Accel table({{wxACCEL_CTRL, 'K', 4100}}, {{wxACCEL_CTRL, 'K', 4200}});
    SetPaletteShortcutSource([]() -> const Accel* { return &table; });
    wxFrPanel* plain = Make(3601, 3, "plain");
    wxFrPanel* strip = Make(3602, 3, "strip", nullptr, false, 0, true);
    std::vector<int> ran;
    for (wxFrPanel* palette : {plain, strip})
    {
        // The binding covers the whole range from 4100 to 4200 on both palettes. A palette that
        // took the wrong list would therefore still be recorded, with the wrong number, and not
        // just stay silent.
        palette->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { ran.push_back(event.GetId()); }, 4100, 4200);
        palette->ApplyAccelerators();
    }
    EXPECT_FALSE(plain->UsesPageShortcuts());
    EXPECT_TRUE(strip->UsesPageShortcuts());

    for (wxFrPanel* palette : {plain, strip})
    {
        // The key goes in as a char hook event, which wxWidgets sends before ordinary key
        // handling, so a shortcut found here wins over the control that has the focus.
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = 'K';
        key.SetControlDown(true);
        key.SetEventObject(palette);
        palette->GetEventHandler()->ProcessEvent(key);
    }
    EXPECT_EQ(ran, (std::vector<int>{4100, 4200}));

    // A key without a command goes on to the focused window.
    wxKeyEvent other(wxEVT_CHAR_HOOK);
    other.m_keyCode = 'Q';
    other.SetEventObject(plain);
    plain->GetEventHandler()->ProcessEvent(other);
    EXPECT_EQ(ran.size(), 2u);
    // A skipped event is one that wxWidgets goes on processing. If the palette did not skip
    // unknown keys, typing into its text fields would stop working.
    EXPECT_TRUE(other.GetSkipped());
}

// A navigation key that reaches the palette's frame while the frame itself
// holds the focus hands the focus to the content and is used up; another
// key, or one that comes while a control inside has the focus, goes on.
TEST_F(PaletteWindowTest, TabInThePalettesFrameHandsTheFocusToItsContent)
{
    wxFrPanel* palette = Make(3601, 3, "plain");
    // The palette is shown, raised and settled first because a window that is not on screen cannot
    // be relied on to take the focus.
    palette->Show();
    palette->Raise();
    Settle();
    struct Case
    {
        const char* what;
        int key;
        bool frameFocused;
        bool toContent;
    };
    const Case cases[] = {
        {"Tab on the frame", WXK_TAB, true, true},
        {"an arrow on the frame", WXK_DOWN, true, true},
        {"a letter on the frame", 'Q', true, false},
        {"Tab inside the content", WXK_TAB, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxWindow* focusedBefore = c.frameFocused ? static_cast<wxWindow*>(palette) : palette->GetTPanel();
        // The X server delivers a focus change when it gets to it: under
        // load a fixed number of yields can end before it arrives.
        focusedBefore->SetFocus();
        ASSERT_TRUE(YieldUntil([&] { return wxWindow::FindFocus() == focusedBefore; }))
            << "the focus never reached " << (c.frameFocused ? "the frame" : "the content");
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = c.key;
        key.SetEventObject(palette);
        palette->GetEventHandler()->ProcessEvent(key);
        // The content should end up focused if the key moved the focus there or if it was there
        // from the start. For the four cases that gives true, true, false and true.
        const bool contentFocused = c.toContent || !c.frameFocused;
        // A focus change that must happen can be waited for by its condition. One that must not
        // happen has no such condition, so the letter case just gives the events time to arrive
        // before it looks.
        if (contentFocused)
            YieldUntil([&] { return wxWindow::FindFocus() == palette->GetTPanel(); });
        else
            Settle();
        // A key that moved the focus is used up and so not skipped. The last case shows that the
        // position of the focus decides and not the key: the same Tab is passed on.
        EXPECT_EQ(key.GetSkipped(), !c.toContent);
        EXPECT_EQ(wxWindow::FindFocus() == palette->GetTPanel(), contentFocused);
    }
}

TEST_F(PaletteWindowTest, TheWheelOverTheCanvasReachesTheCanvas)
{
    // The canvas needs a real place on the screen, since the wheel position is converted from the
    // palette to the canvas through screen coordinates.
    host->ShowAndPlace();
    wxFrPanel* palette = Make(3601, 3, "floating");
    // Showing a palette lays out the docks again, which moves the canvas:
    // the palette goes over the canvas where the canvas then stands.
    palette->ShowPanel(false, false, wxDefaultPosition);
    Settle();
    palette->Move(host->Canvas()->GetScreenPosition() + wxPoint(20, 20));
    Settle();

    std::vector<wxPoint> received;
    host->Canvas()->Bind(wxEVT_MOUSEWHEEL, [&](wxMouseEvent& event) { received.push_back(event.GetPosition()); });
    // The position is given in the palette's own coordinates, as wxWidgets delivers it, and may
    // lie outside the palette.
    auto wheel = [&](const wxPoint& inPalette) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetPosition(inPalette);
        event.m_wheelRotation = 120;
        event.SetEventObject(palette);
        palette->GetEventHandler()->ProcessEvent(event);
    };
    // The palette lies over the canvas at (20, 20) of the canvas.
    wheel(wxPoint(5, 6));
    ASSERT_EQ(received.size(), 1u);
    // The expected point is computed from where the windows really stand: (20, 20) plus (5, 6)
    // gives (25, 26). The fixed value checked after it fails if the palette was not placed where
    // the test asked.
    const wxPoint expected =
        palette->GetScreenPosition() + wxPoint(5, 6) - host->Canvas()->GetScreenPosition();
    EXPECT_EQ(received[0], expected);
    EXPECT_EQ(expected, wxPoint(25, 26));

    // Above the canvas' top-left corner nothing reaches it.
    wheel(wxPoint(-40, -40));
    // In canvas coordinates this point is (20, 20) minus (40, 40), that is (-20, -20). It lies
    // outside the canvas, so the count stays at 1.
    EXPECT_EQ(received.size(), 1u);
}

// A group panel of the mark palettes: switches its children's tooltips.
class ToolTipGroup : public wxPanel, public ToolTipSwitcher
{
public:
    explicit ToolTipGroup(wxWindow* parent) : wxPanel(parent) {}
    // Records the text that belongs to the requested set. The number of entries then tells how
    // often the group was switched, and the last entry which set it was given.
    void SwitchToolTips(bool alternative, const wxString& alternativeTooltip, const wxString& tooltip) override
    {
        calls.push_back(alternative ? alternativeTooltip : tooltip);
    }
    std::vector<wxString> calls;
};

TEST_F(PaletteWindowTest, SwitchLabelsGivesEachControlItsTextsByClass)
{
    wxFrPanel* palette = Make(3601, 3, "labels");
    wxWindow* parent = palette->GetTPanel();
    auto* text = new wxStaticTextE(parent, wxID_ANY, "Sheet", false);
    auto* wrap = new wxWrapText(parent, wxID_ANY, "Gap", false);
    auto* paletteBox = new wxPCheckBox(parent, wxID_ANY, "Bleed");
    auto* box = new wxVCheckBox(parent, wxID_ANY, "Crop", wxDefaultPosition, wxDefaultSize, 0, false);
    auto* plain = new wxPanel(parent);
    auto* group = new ToolTipGroup(parent);
    // After the control come the first label, the alternative label, the first tooltip and the
    // alternative tooltip. The plain panel and the group have no label to change and pass empty
    // strings for it.
    palette->AddLabelChange(text, "Sheet", "Plate", "", "");
    palette->AddLabelChange(wrap, "Gap", "Shift", "gap tip", "shift tip");
    palette->AddLabelChange(paletteBox, "Bleed", "Overlap", "", "");
    palette->AddLabelChange(box, "Crop", "Cut", "", "");
    palette->AddLabelChange(plain, "", "", "plain tip", "free tip");
    palette->AddLabelChange(group, "", "", "group tip", "group free tip");

    auto labels = [&]() {
        return std::vector<wxString>{text->GetLabel(), wrap->GetText(), paletteBox->GetLabel(), box->GetLabel()};
    };
    // GetToolTip() returns null until a tooltip has been set, which is the case in the first step,
    // so that is read as an empty text.
    auto tip = [](wxWindow* w) { return w->GetToolTip() ? w->GetToolTip()->GetTip() : wxString(); };
    const std::vector<wxString> first = {"Sheet", "Gap", "Bleed", "Crop"};
    const std::vector<wxString> alternative = {"Plate", "Shift", "Overlap", "Cut"};

    // The steps build on each other and must run in this order. The count of group calls is a
    // running total: 0, 1, 2, 2, 3, growing just in the steps where the switch reports true.
    struct Step
    {
        const char* what;
        bool alternative;
        bool force;
        bool result;
        std::vector<wxString> labels;
        wxString plainTip;
        size_t groupCalls;
    };
    const Step steps[] = {
        {"the set shown already, not forced: nothing", false, false, false, first, "", 0},
        {"forced: the first set applied", false, true, true, first, "plain tip", 1},
        {"the alternative set", true, false, true, alternative, "free tip", 2},
        {"the same set again: nothing", true, false, false, alternative, "free tip", 2},
        {"back to the first set", false, false, true, first, "plain tip", 3},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(palette->SwitchLabels(step.alternative, step.force, true), step.result);
        EXPECT_EQ(palette->alternativeLabels, step.alternative);
        EXPECT_EQ(labels(), step.labels);
        EXPECT_EQ(tip(plain), step.plainTip);
        EXPECT_EQ(group->calls.size(), step.groupCalls);
    }
    EXPECT_EQ(group->calls.back(), "group tip");
    // The last step went back to the first set, so the wrapped text has to show its first tooltip
    // again and not "shift tip".
    EXPECT_EQ(tip(wrap), "gap tip");
}

TEST_F(PaletteWindowTest, TheDockingSwitchMakesADockedPaletteFloat)
{
    wxFrPanel* docked = Make(3601, 5, "docked");
    wxFrPanel* other = Make(3602, 5, "other");
    // The event carries the new state of the menu item in its integer, 0 for unticked and 1 for
    // ticked, so the handler needs no real menu.
    wxCommandEvent untick(wxEVT_MENU, PaletteCommand::DockingSwitch);
    untick.SetInt(0);
    docked->GetEventHandler()->ProcessEvent(untick);
    EXPECT_EQ(docked->dockState, 3);
    // It is appended at the end of the floating list, which is the top of the stack, and the
    // column keeps its other palette.
    EXPECT_EQ(GetDockList(3).back(), docked);
    EXPECT_EQ(GetDockList(5), DockList{other});
    EXPECT_FALSE(docked->dockingAllowed);
    EXPECT_TRUE(docked->IsStayOnTop());

    // Ticked again away from any area: it stays floating, the drag state
    // cleared.
    docked->Move(2000, 2000);
    // These two flags are set as an unfinished drag would leave them. If ticking the switch kept
    // them, the palette could dock into a slot that was worked out for an earlier position.
    docked->dockFlag = true;
    docked->dockSlotValid = true;
    wxCommandEvent tick(wxEVT_MENU, PaletteCommand::DockingSwitch);
    tick.SetInt(1);
    docked->GetEventHandler()->ProcessEvent(tick);
    EXPECT_TRUE(docked->dockingAllowed);
    EXPECT_EQ(docked->dockState, 3);
    EXPECT_FALSE(docked->dockFlag);
    EXPECT_FALSE(docked->dockSlotValid);
}

TEST_F(PaletteWindowTest, TheSizeHandlerKeepsTheContentInsideTheFrame)
{
    // With a border of 3 the content of a 200 by 120 palette is 194 by 114, and with 4 it is 192
    // by 112. Both are run so that a fixed 3 in the handler would be noticed.
    for (int border : {3, 4})
    {
        SCOPED_TRACE(border);
        Palettes.frameBorder = border;
        wxFrPanel* palette = Make(3601, 3, "sized");
        palette->sizingGuard = false;
        palette->SetSize(200, 120);
        // The handler is called directly with an event of the test's own, so the check does not
        // wait for the window system to report the size.
        wxSizeEvent size(palette->GetSize(), palette->GetId());
        palette->OnSize(size);
        EXPECT_EQ(palette->GetTPanel()->GetPosition(), wxPoint(border, border));
        EXPECT_EQ(palette->GetTPanel()->GetSize(), wxSize(200 - 2 * border, 120 - 2 * border));
        EXPECT_EQ(palette->GetPaletteClientSize(), wxSize(200 - 2 * border, 120 - 2 * border));

        // While the guard is up the content keeps its size.
        palette->sizingGuard = true;
        palette->SetSize(260, 150);
        wxSizeEvent guarded(palette->GetSize(), palette->GetId());
        palette->OnSize(guarded);
        // The palette is larger now, and without the guard a border of 3 would give the content
        // 254 by 144. The size left from the first event shows that the handler returned early.
        EXPECT_EQ(palette->GetTPanel()->GetSize(), wxSize(200 - 2 * border, 120 - 2 * border));
        delete palette;
    }
}

TEST_F(PaletteWindowTest, DockHeightComesFromTheStoredHeightOrTheContent)
{
    wxFrPanel* palette = Make(3601, 1, "height");
    palette->ShowPanel(false, false, wxPoint(300, 300));
    const int contentHeight = palette->GetTPanel()->GetStateSize(SizeState::Normal).y;
    palette->StoreContentHeight();
    EXPECT_EQ(palette->dockHeight, contentHeight + 2 * 3) << "the content and the frame above and below";
    palette->storedMinHeight = 77;
    palette->StoreContentHeight();
    // A stored height is used as it is, and the frame is not added: the result is 77 and not 83.
    EXPECT_EQ(palette->dockHeight, 77);

    // Without a title check box a palette takes the common dock height.
    wxFrPanel* info = new RecordingPalette(host.get(), 3602, 0, "info", true);
    wxFrPanel* toolbar = Make(3603, 3, "tools", nullptr, false, 96);
    // As with the stored height, -1 stands for no value, and syncing must then leave the palette's
    // 77 alone and not copy the -1.
    Palettes.commonDockHeight = -1;
    palette->SyncDockHeight();
    EXPECT_EQ(palette->dockHeight, 77) << "no common height yet";
    Palettes.commonDockHeight = 55;
    info->dockHeight = 10;
    toolbar->dockHeight = 10;
    for (wxFrPanel* p : {palette, info, toolbar})
        p->SyncDockHeight();
    EXPECT_EQ(palette->dockHeight, 55);
    EXPECT_EQ(info->dockHeight, 10) << "info bars keep theirs";
    EXPECT_EQ(toolbar->dockHeight, 10) << "toolbar palettes keep theirs";
}

TEST_F(PaletteWindowTest, PalettesWithATitleCheckBoxShareTheSmallestDockHeight)
{
    auto titled = [&](int id, int state) {
        return new wxFrPanel(host.get(), id, "Palette", wxString::Format("t%d", id), "Use", id + 3000, state,
                             nullptr, 0, false, nullptr, false, 1, 0, false);
    };
    wxFrPanel* tall = titled(3601, 1);
    wxFrPanel* short_ = titled(3602, 5);
    ASSERT_TRUE(tall->GetTPanel()->HasTitleCheckBox());
    wxFrPanel* plain = Make(3603, 0, "plain");
    wxFrPanel* floating = Make(3604, 3, "floating");
    wxFrPanel* topStrip = Make(3605, 2, "top");
    wxFrPanel* info = new RecordingPalette(host.get(), 3606, 1, "info", true);
    wxFrPanel* toolbar = Make(3607, 5, "tools", nullptr, false, 96);
    // The order here is also the order of the start values and of the expected lists below, so a
    // palette added in one place has to be added in all of them.
    const std::vector<wxFrPanel*> all = {tall, short_, plain, floating, topStrip, info, toolbar};
    auto heights = [&]() {
        std::vector<int> h;
        for (wxFrPanel* p : all)
            h.push_back(p->dockHeight);
        return h;
    };
    const int start[] = {80, 50, 90, 95, 99, 30, 30};
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->dockHeight = start[i];
    Palettes.commonDockHeight = -1;

    tall->SyncDockHeight();
    // With no common height yet, the first titled palette sets it to its own 80. The plain palette
    // drops from 90 and the floating one from 95, while the other titled one keeps its 50.
    EXPECT_EQ(Palettes.commonDockHeight, 80);
    EXPECT_EQ(heights(), (std::vector<int>{80, 50, 80, 80, 99, 30, 30}))
        << "titled palettes already lower keep theirs; the top strip, info bars and toolbars are not touched";

    // 50 is less than the common 80, so it becomes the new common height and this time the taller
    // titled palette is lowered as well.
    short_->SyncDockHeight();
    EXPECT_EQ(Palettes.commonDockHeight, 50);
    EXPECT_EQ(heights(), (std::vector<int>{50, 50, 50, 50, 99, 30, 30}));

    // Not smaller, or no height at all: ignored.
    tall->dockHeight = 70;
    // The common height only goes down, so 70 against 50 changes nothing. A height of 0 means it
    // is not known yet and has to be left out, or it would win as the smallest and flatten the
    // docks.
    tall->SyncDockHeight();
    short_->dockHeight = 0;
    short_->SyncDockHeight();
    EXPECT_EQ(Palettes.commonDockHeight, 50);
    EXPECT_EQ(plain->dockHeight, 50);
}

TEST_F(PaletteWindowTest, ClosingAsksTheContentAndMayBeRefused)
{
    // A checked title box stands for work the close would undo.
    auto* palette = new wxFrPanel(host.get(), 3601, "Palette", "guarded", "Keep", 6548, 3, nullptr,
                                  ContentFlag::Close, false, nullptr, false, 1, 0, false);
    ASSERT_NE(palette->GetTPanel()->GetTitleCheckBox(), nullptr);
    palette->GetTPanel()->GetTitleCheckBox()->SetValue(true);

    // Both are static because the replacement question has no captures. The count is set to zero
    // again on entry, as a static would keep its value if the test were repeated in the same run.
    static int answer = 2;
    static int asked = 0;
    asked = 0;
    // The current set of calls is copied and just the question replaced, so the rest of the
    // framework works as before. The fixture does not restore these calls, which makes the last
    // line of the test necessary.
    const PaletteFrameworkCalls saved = GetPaletteFrameworkCalls();
    PaletteFrameworkCalls calls = saved;
    calls.askQuestion = [](wxWindow*, const wxString&, const wxString&, int, const wxPoint*) {
        ++asked;
        return answer;
    };
    SetPaletteFrameworkCalls(calls);

    answer = 2;
    EXPECT_FALSE(palette->Close());
    EXPECT_EQ(asked, 1);
    // The answer 2 refuses, and the palette must still have its id and its registry entry: nothing
    // may be given up before the question has been answered.
    EXPECT_FALSE(palette->idsDetached) << "refused: the palette stays";
    EXPECT_EQ(LookupWindow(3601), palette);

    answer = 1;
    EXPECT_TRUE(palette->Close());
    EXPECT_EQ(asked, 2);
    // The palette can still be read after a successful close, because the object itself is deleted
    // in the idle pass that follows.
    EXPECT_TRUE(palette->idsDetached) << "agreed: the palette goes";
    wxTheApp->ProcessIdle();
    EXPECT_EQ(LookupWindow(3601), nullptr);
    SetPaletteFrameworkCalls(saved);
}

TEST_F(PaletteWindowTest, UpdateUiEndsADragAndARelayoutOnceTheButtonIsUp)
{
    wxFrPanel* palette = Make(3601, 3, "drag");
    palette->dragging = true;
    palette->moved = true;
    // The pointer position is the same in both calls and just the button differs, so the end of
    // the drag can only come from the button.
    DockTestHost::SetPointer(wxPoint(10, 10), true);
    wxUpdateUIEvent event(palette->GetId());
    palette->OnUpdateUI(event);
    EXPECT_TRUE(palette->dragging) << "the button is still down";
    EXPECT_TRUE(palette->moved);

    DockTestHost::SetPointer(wxPoint(10, 10), false);
    palette->OnUpdateUI(event);
    EXPECT_FALSE(palette->dragging);
    EXPECT_FALSE(palette->moved);
}

// ---- the painted frame, read from the screen ----

wxFrPanel* ShowOnScreen(wxWindow* parent, int id, const wxPoint& where = wxPoint(700, 400))
{
    auto* palette = new wxFrPanel(parent, id, "Palette", "shown", wxString(), 0, 3, nullptr, 0, false, nullptr,
                                  false, 1, 0, false);
    palette->ShowPanel(false, false, where);
    // The guard is lowered before the size is set. Otherwise the content would keep its old size
    // and the picture would not show a frame around matching content.
    palette->sizingGuard = false;
    palette->SetSize(120, 80);
    // The window manager moves the window in its own time, so this waits for the position, for at
    // most 200 rounds. The capture takes its rectangle from the window, and a move in between
    // would make it read the wrong part of the screen.
    for (int i = 0; i < 200 && palette->GetScreenPosition() != where; ++i)
        wxTheApp->Yield(true);
    RepaintAndWait(palette);
    return palette;
}

// The empty subclass gives the screen tests a suite name of their own, by which they can be
// selected or left out, with the same setup and teardown.
class PaletteFrameOnScreen : public PaletteWindowTest
{
};

TEST_F(PaletteFrameOnScreen, TheFramePaintsItsRingsAtBothWidths)
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour white(255, 255, 255);
    const wxColour grey(160, 160, 160);
    const wxColour dark(105, 105, 105);
    for (int border : {3, 4})
    {
        SCOPED_TRACE(border);
        Palettes.frameBorder = border;
        // The border also sets the position: 300 times 3 minus 500 is 400, and for 4 it is 700.
        // The palettes are 120 wide, so the second never stands where the first was and cannot be
        // mistaken for its remains.
        wxFrPanel* palette = ShowOnScreen(host.get(), 3601, wxPoint(300 * border - 500, 400));
        const wxColour edge = GetPaletteEdgePen().GetColour();
        const ScreenShot shot = Capture(palette->GetScreenRect());
        const int w = 120;
        const int h = 80;
        const int mid = 60;
        // Top and left, from the outside in.
        std::vector<wxColour> topDown = {edge, white};
        // The index in both lists is the distance from the outer edge. A border of 3 has one pixel
        // each of outer line, inner line and face, and the fourth pixel of the wider border
        // doubles the inner line.
        std::vector<wxColour> bottomUp = {dark, grey};
        if (border == 4)
        {
            topDown.push_back(white);
            bottomUp.push_back(grey);
        }
        topDown.push_back(face);
        bottomUp.push_back(face);
        for (size_t ring = 0; ring < topDown.size(); ++ring)
        {
            const int r = int(ring);
            EXPECT_EQ(shot.At(mid, r), topDown[ring]) << "top ring " << r;
            EXPECT_EQ(shot.At(r, h / 2), topDown[ring]) << "left ring " << r;
            // The last row is h - 1, so ring 0 is read at row 79 and ring 1 at row 78. The right
            // side is read in the same way from column 119 inwards.
            EXPECT_EQ(shot.At(mid, h - 1 - r), bottomUp[ring]) << "bottom ring " << r;
            EXPECT_EQ(shot.At(w - 1 - r, h / 2), bottomUp[ring]) << "right ring " << r;
        }
        delete palette;
    }
}

TEST_F(PaletteFrameOnScreen, TheEdgePenFollowsTheFirstPalettesBackground)
{
    struct Case
    {
        const char* what;
        wxColour background;
        int border;
        unsigned char expected;
    };
    // For light backgrounds the grey is worked out from the luma: 255 - 40 is 215 and 230 - 40 is
    // 190, while a border of 4 takes off 50 and gives 205. At luma 200 the subtraction is not
    // used, as it would give 160, and the fixed 227 applies as it does for dark ones.
    const Case cases[] = {
        {"white content, frame 3: a darker grey", wxColour(255, 255, 255), 3, 215},
        {"white content, frame 4: darker still", wxColour(255, 255, 255), 4, 205},
        {"luma 200: the light grey", wxColour(200, 200, 200), 3, 227},
        {"a dark background: the light grey", wxColour(60, 60, 60), 3, 227},
        {"a light grey: 40 below its luma", wxColour(230, 230, 230), 3, 190},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Palettes.frameBorder = c.border;
        // The pen is chosen once and then kept, so without this reset each case after the first
        // would read the colour of the first.
        ResetPaletteEdgePen();
        ApplyFrameColourRule(c.background);
        EXPECT_EQ(GetPaletteEdgePen().GetColour(), wxColour(c.expected, c.expected, c.expected));
        // Later palettes, on whatever background, leave the pen as it is.
        ApplyFrameColourRule(wxColour(0, 0, 0));
        EXPECT_EQ(GetPaletteEdgePen().GetColour().Red(), c.expected);
    }

    // On screen: the top edge of two palettes painted with the pen that
    // the first background chose.
    for (const wxColour& background : {wxColour(255, 255, 255), wxColour(60, 60, 60)})
    {
        Palettes.frameBorder = 3;
        ResetPaletteEdgePen();
        ApplyFrameColourRule(background);
        const wxColour pen = GetPaletteEdgePen().GetColour();
        wxFrPanel* palette = ShowOnScreen(host.get(), 3601);
        EXPECT_EQ(GetPaletteEdgePen().GetColour(), pen) << "construction keeps a pen already set";
        const ScreenShot shot = Capture(palette->GetScreenRect());
        // One point on the top edge and one on the left are enough here, because these are the two
        // sides drawn with this pen. The bottom and right edges have fixed colours of their own.
        EXPECT_EQ(shot.At(40, 0), pen);
        EXPECT_EQ(shot.At(0, 40), pen);
        delete palette;
    }
}

} // namespace
