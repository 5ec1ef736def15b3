// The dock lists and the work done over all palettes: where a palette is
// filed for each dock state and index, how it leaves the lists, and the
// group operations (show, hide, content modes, refreshes, positions)
// walking the lists.

#include "KitTestApp.h"
#include "PaletteFixtures.h"

#include "DockLists.h"
#include "KitState.h"
#include "PaletteFramework.h"
#include "PaletteGlobals.h"
#include "WindowRegistry.h"
#include "wxTPanel.h"

#include <gtest/gtest.h>

#include <algorithm>

using dock_test::DockTestHost;
using palette_test::HostPtr;
using palette_test::RecordingPalette;

namespace
{

// Checks the dock lists on real palettes, with a new host for each test. Constructing a palette
// through Make already files it in the list of its state, so the order of the Make calls is the
// starting order of a list. The tests then file, remove, show, refresh or delete palettes and read
// back list order, window state and the calls each palette recorded. Lists, palette state and the
// main window flags are global, so a test that changes a flag sets it back before it ends.
class DockListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.reset(new DockTestHost);
        // RefreshAllPanels records nothing while this is false, so each test starts with it set.
        interfaceActive = true;
    }
    void TearDown() override { host.reset(); }

    // The palette comes back already filed under `state`. The pointer is plain: a test that wants
    // the palette gone before the host deletes it itself.
    RecordingPalette* Make(int id, int state, bool infoBar = false, bool pageStrip = false, int flags = 0)
    {
        return new RecordingPalette(host.get(), id, state, wxString::Format("p%d", id), infoBar, pageStrip, flags);
    }

    // Empties the lists of all states, floating included, but deletes no palette; the caller still
    // holds them.
    static void ClearLists()
    {
        for (int state = 0; state < DockState::Count; ++state)
            GetDockList(state).clear();
    }

    HostPtr host;
};

// One filing: the list of the state holds `before` (indices into the
// palettes), then palette `filed` is filed with the state and index.
struct FilingCase
{
    const char* what;
    int state;
    std::vector<int> before;
    // An index into the palettes of the test, not a window id.
    int filed;
    // The position asked for, which the state may override: the top strip appends even for 0, and
    // an info bar goes first even for 5.
    int index;
    bool dockingAllowed;
    // Differs from `state` when the filing turns the palette away from a toolbar dock, as with 6
    // becoming 3.
    int expectedState;
    std::vector<int> expectedList;
};

TEST_F(DockListsTest, FilingPlacesEachPaletteByStateAndIndex)
{
    // Palettes 0 and 1 are ordinary, 2 is an info bar.
    std::vector<RecordingPalette*> palettes = {Make(3601, 3), Make(3602, 3), Make(3603, 3, true)};
    // In the first case the list is {2, 0} and palette 1 asks for index 0. Palette 2 is an info
    // bar and keeps the front, so the result is {2, 1, 0}, the same as asking for index 1.
    const std::vector<FilingCase> cases = {
        {"ordinary at 0 beside an info bar goes second", 0, {2, 0}, 1, 0, true, 0, {2, 1, 0}},
        {"ordinary at 0 without an info bar goes first", 0, {0}, 1, 0, true, 0, {1, 0}},
        {"an info bar goes first whatever its index", 0, {0, 1}, 2, 5, true, 0, {2, 0, 1}},
        {"an index inside the list inserts before it", 0, {2, 0}, 1, 1, true, 0, {2, 1, 0}},
        {"left column: index past the end appends", 1, {0}, 1, 7, true, 1, {0, 1}},
        {"right column: a negative index appends", 5, {0}, 1, -1, true, 5, {0, 1}},
        {"right column: index 0 goes first", 5, {0}, 1, 0, true, 5, {1, 0}},
        {"top strip appends whatever the index", 2, {0}, 1, 0, true, 2, {0, 1}},
        {"toolbar dock takes a palette allowed to dock", 4, {0}, 1, 0, true, 4, {1, 0}},
        {"left toolbar dock without docking allowed floats", 6, {0}, 1, 0, false, 3, {1}},
        {"top toolbar dock without docking allowed floats", 4, {}, 1, -1, false, 3, {1}},
        {"floating appends on top of the z-order", 3, {0}, 1, 0, true, 3, {0, 1}},
    };
    for (const FilingCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Make has filed the palettes under state 3, and each case leaves its own entries; without
        // clearing, a palette would be listed twice.
        ClearLists();
        // Pushed straight into the list, so the starting order does not depend on the filing rules
        // being tested.
        for (int i : c.before)
            GetDockList(c.state).push_back(palettes[size_t(i)]);
        RecordingPalette* filed = palettes[size_t(c.filed)];
        filed->dockingAllowed = c.dockingAllowed;
        // A copy, because the filing writes the state it settled on back into its argument.
        int state = c.state;
        FilePanelInDockList(filed, state, c.index);
        EXPECT_EQ(state, c.expectedState);
        std::vector<int> got;
        // Turns pointers back into indices. A pointer that is not among the palettes would give 3,
        // which no expected list contains.
        for (wxFrPanel* p : GetDockList(c.expectedState))
            got.push_back(int(std::find(palettes.begin(), palettes.end(), p) - palettes.begin()));
        EXPECT_EQ(got, c.expectedList);
        // The same palettes serve the later cases, which expect docking to be allowed unless they
        // say otherwise.
        filed->dockingAllowed = true;
    }
    ClearLists();
    for (RecordingPalette* p : palettes)
        delete p;
}

TEST_F(DockListsTest, AFloatingPaletteFiledOrRemovedTakesStayOnTopFromTheOthers)
{
    wxFrPanel* first = Make(3601, 3);
    wxFrPanel* second = Make(3602, 3);
    wxFrPanel* docked = Make(3603, 1);
    first->SetStayOnTop(true);
    second->SetStayOnTop(true);
    docked->SetStayOnTop(true);

    // Constructing the third palette files it as floating, and that alone clears the flag on the
    // two already there.
    wxFrPanel* third = Make(3604, 3);
    EXPECT_FALSE(first->IsStayOnTop());
    EXPECT_FALSE(second->IsStayOnTop());
    EXPECT_TRUE(docked->IsStayOnTop()) << "only floating palettes lose it";

    first->SetStayOnTop(true);
    third->SetStayOnTop(true);
    // Deleting a palette also takes it out of its list, with the same effect on those that remain.
    // Both flags were set again first, so the change can be seen.
    delete second;
    EXPECT_FALSE(first->IsStayOnTop());
    EXPECT_FALSE(third->IsStayOnTop());
    EXPECT_EQ(GetDockList(3), (DockList{first, third}));

    // While closing, the floating palettes keep their styles.
    Palettes.closing = true;
    // The deletion above cleared this flag, so it is set again before the removal that must leave
    // it alone.
    first->SetStayOnTop(true);
    RemovePanelFromDockLists(third);
    EXPECT_TRUE(first->IsStayOnTop());
    EXPECT_EQ(GetDockList(3), (DockList{first}));
    Palettes.closing = false;
    delete third;
}

TEST_F(DockListsTest, RemovalTakesThePaletteOutOfWhicheverListHoldsIt)
{
    wxFrPanel* a = Make(3601, 0);
    wxFrPanel* b = Make(3602, 5);
    wxFrPanel* c = Make(3603, 6);
    wxFrPanel* keep = Make(3604, 5);
    for (wxFrPanel* p : {a, b, c})
    {
        // Kept before the removal, to know which list to search afterwards.
        const int state = p->dockState;
        RemovePanelFromDockLists(p);
        EXPECT_EQ(p->GetDockIndex(), -1);
        EXPECT_TRUE(std::find(GetDockList(state).begin(), GetDockList(state).end(), p) == GetDockList(state).end());
    }
    EXPECT_EQ(GetDockList(5), (DockList{keep}));
    // It stood second behind `b` in list 5 and moves up from index 1 to 0.
    EXPECT_EQ(keep->GetDockIndex(), 0);
    // A palette in no list is removed without harm.
    RemovePanelFromDockLists(a);
    delete a;
    delete b;
    delete c;
}

TEST_F(DockListsTest, ShowAndHideAllLeaveAutoHiddenToolbarsInTheDocksHidden)
{
    wxFrPanel* docked = Make(3601, 0);
    wxFrPanel* floating = Make(3602, 3);
    wxFrPanel* inDock = Make(3603, 4);
    wxFrPanel* hiddenInDock = Make(3604, 6);
    wxFrPanel* hiddenFloating = Make(3605, 3);
    hiddenInDock->autoHidden = true;
    hiddenFloating->autoHidden = true;

    ShowAllPanels();
    EXPECT_TRUE(docked->IsShown());
    EXPECT_TRUE(floating->IsShown());
    EXPECT_TRUE(inDock->IsShown());
    EXPECT_FALSE(hiddenInDock->IsShown()) << "its toolbar stands in the dock without the frame";
    EXPECT_TRUE(hiddenFloating->IsShown()) << "the exception holds only in the toolbar docks";

    // Hiding makes no exception for the flag or the dock.
    HideAllPanels();
    for (wxFrPanel* p : {docked, floating, inDock, hiddenInDock, hiddenFloating})
        EXPECT_FALSE(p->IsShown()) << p->GetId();
}

TEST_F(DockListsTest, ContentModesAndRefreshesReachTheRightPalettes)
{
    RecordingPalette* strip = Make(3601, 1, false, true);
    RecordingPalette* floatingStrip = Make(3602, 3, false, true);
    RecordingPalette* plain = Make(3603, 0);
    RecordingPalette* stripInToolbarDock = Make(3604, 4, false, true);
    RecordingPalette* mainToolbar = Make(3615, 6);

    SetContentModeOfAllPanels(2, 0);
    for (RecordingPalette* p : {strip, floatingStrip, plain, stripInToolbarDock, mainToolbar})
        EXPECT_EQ(p->contentModes, std::vector<int>{2}) << p->GetId();

    // The recorded modes add up, so {2, 1} shows the earlier call for all palettes followed by
    // this one.
    SetMainToolbarMode(1, 0);
    EXPECT_EQ(mainToolbar->contentModes, (std::vector<int>{2, 1}));
    EXPECT_EQ(plain->contentModes, std::vector<int>{2});

    UpdatePageStrips(true, true);
    EXPECT_EQ(strip->updates.size(), 1u);
    EXPECT_EQ(floatingStrip->updates.size(), 1u);
    EXPECT_TRUE(plain->updates.empty());
    EXPECT_TRUE(stripInToolbarDock->updates.empty()) << "the toolbar docks hold no page strips to refresh";

    // Adds one update to the page strip's earlier one, making two, and gives the plain palette its
    // first.
    RefreshAllPanels();
    EXPECT_EQ(plain->updates, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_EQ(strip->updates.size(), 2u);
    EXPECT_TRUE(mainToolbar->updates.empty());

    // Neither refresh runs before the main window has started.
    mainWindowReady = false;
    UpdatePageStrips(true, true);
    RefreshAllPanels();
    // SetUp does not restore this flag. Setting it back here also lets the next call test
    // interfaceActive alone.
    mainWindowReady = true;
    interfaceActive = false;
    RefreshAllPanels();
    interfaceActive = true;
    EXPECT_EQ(strip->updates.size(), 2u);
    EXPECT_EQ(plain->updates.size(), 1u);
}

TEST_F(DockListsTest, PositionsAreRecordedForDockedPalettesOnly)
{
    wxFrPanel* docked = Make(3601, 5);
    wxFrPanel* floating = Make(3602, 3);
    docked->SetSize(300, 200, 80, 60);
    floating->SetSize(500, 200, 80, 60);
    docked->Show();
    floating->Show();
    palette_test::Settle();

    // Only the docked palette's screen position is stored; the floating one keeps (0, 0) although
    // it was placed elsewhere.
    RememberPanelPositions();
    EXPECT_TRUE(Palettes.positionsRecorded);
    EXPECT_EQ(docked->dockedScreenPos, docked->GetScreenPosition());
    EXPECT_EQ(floating->dockedScreenPos, wxPoint(0, 0));

    // Points over the strip above the canvas and floating palettes count.
    EXPECT_TRUE(IsPointOverPanel(floating->GetScreenPosition() + wxPoint(5, 5)));
    EXPECT_FALSE(IsPointOverPanel(docked->GetScreenPosition() + wxPoint(5, 5))) << "a column is not counted";
    EXPECT_FALSE(IsPointOverPanel(wxPoint(2000, 2000)));
}

TEST_F(DockListsTest, TheFirstPaletteInstallsTheFrameworkBehindTheKitsCalls)
{
    RecordingPalette* below = Make(3601, 3);
    RecordingPalette* above = Make(3602, 3);
    const PaletteFrameworkCalls& calls = GetPaletteFrameworkCalls();
    EXPECT_NE(calls.relayoutPanels, nullptr);
    EXPECT_NE(calls.scheduleDeferredLayout, nullptr);
    EXPECT_NE(calls.dockAtCursor, nullptr);
    EXPECT_NE(calls.askQuestion, nullptr);
    // Stops the test on null, since the next line calls through the pointer.
    ASSERT_NE(calls.floatingPalettes, nullptr);
    // Floating palettes are appended as they are filed, so the one made first is at the bottom.
    EXPECT_EQ(calls.floatingPalettes(), (std::vector<PaletteOwner*>{below, above})) << "bottom to top";
}

} // namespace
