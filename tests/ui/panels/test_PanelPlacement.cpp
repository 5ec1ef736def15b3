// Where palettes go: the display areas over fake display lists, a palette
// closed and shown again, a saved rectangle on a display that is gone, the
// open palettes written at close, and the arrangement of the floating
// palettes driven tick by tick.

#include "KitTestApp.h"
#include "PaletteFixtures.h"

#include "CProstredi.h"
#include "Casovac.h"
#include "DisplayCache.h"
#include "DockLists.h"
#include "KitHost.h"
#include "LengthUnit.h"
#include "PaletteGlobals.h"
#include "PanelPlacement.h"
#include "TempFolder.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxTPanel.h"
#include "wxVAuiToolBar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// global namespace, where wxRect and wxPoint are declared. Moved into the unnamed namespace below
// they would not be found, and a failed comparison would no longer show the coordinates in this
// form.
void PrintTo(const wxRect& r, std::ostream* out)
{
    *out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
void PrintTo(const wxPoint& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

using dock_test::DockTestHost;
using palette_test::HostPtr;
using palette_test::RecordingPalette;

namespace
{

// A plain function has no captures, so the list that ReadFakeDisplays hands out has to live at
// namespace scope. It is shared by all tests here.
std::vector<DisplayArea> FakeDisplays;
std::vector<DisplayArea> ReadFakeDisplays() { return FakeDisplays; }

// Fills the list before installing the source, so that a read from then on gets the new displays.
// A test calling this must end with SetDisplaySource(nullptr); the DisplayAreas tests do it
// themselves, the fixtures in TearDown.
void UseDisplays(const std::vector<DisplayArea>& displays)
{
    FakeDisplays = displays;
    SetDisplaySource(&ReadFakeDisplays);
}

// Four displays in a square; each work area loses something different so
// that a wrong display shows: a bottom panel on 0, a top panel on 1, a right
// dock on 3.
const std::vector<DisplayArea> FourDisplays = {
    {wxRect(0, 0, 1000, 770), wxRect(0, 0, 1000, 800), true},
    {wxRect(1000, 30, 1000, 770), wxRect(1000, 0, 1000, 800), false},
    {wxRect(0, 800, 1000, 800), wxRect(0, 800, 1000, 800), false},
    {wxRect(1000, 800, 980, 800), wxRect(1000, 800, 1000, 800), false},
};
// The same numbers as the work areas of the first two entries of FourDisplays; change them
// together.
const wxRect Work0(0, 0, 1000, 770);
const wxRect Work1(1000, 30, 1000, 770);

// The settings of this test program live in a folder of its own.
class SettingsHome : public ::testing::Environment
{
public:
    // GoogleTest runs an environment's SetUp before the first test, so both variables point at the
    // temporary folder before a test writes settings. The last argument 1 overwrites values
    // already set, which keeps the tests off the user's own settings.
    void SetUp() override
    {
        folder.reset(new TempFolder("vlxplacement"));
        ::setenv("XDG_CONFIG_HOME", folder->Path().utf8_str().data(), 1);
        ::setenv("HOME", folder->Path().utf8_str().data(), 1);
    }
    void TearDown() override { folder.reset(); }

private:
    std::unique_ptr<TempFolder> folder;
};
::testing::Environment* const g_settings = ::testing::AddGlobalTestEnvironment(new SettingsHome);

TEST(DisplayAreas, ARectangleTakesTheWorkAreasItsCornersLieOn)
{
    struct Case
    {
        const char* what;
        int displays; // how many of the four exist
        wxRect rect;
        wxRect area;
    };
    // The expected area is not the plain union in each case. For "top on two, bottom on none" the
    // width is 1980, since the work area of display 3 ends at 1000 + 980. For "only the bottom on
    // two" and for the three-display case the height is 770, that of display 0, although display 1
    // reaches down to 800.
    const Case cases[] = {
        {"wholly on one display", 4, wxRect(100, 100, 200, 200), Work0},
        {"across two side by side", 4, wxRect(900, 100, 200, 200), wxRect(0, 0, 2000, 800)},
        {"on four", 4, wxRect(900, 700, 200, 200), wxRect(0, 0, 2000, 1600)},
        {"top on two, bottom on none", 4, wxRect(900, 1500, 200, 200), wxRect(0, 800, 1980, 800)},
        {"left side on one, right side off", 4, wxRect(1900, 100, 200, 100), Work1},
        {"left side on two stacked, right side off", 4, wxRect(1900, 700, 200, 200), wxRect(1000, 30, 1000, 1570)},
        {"right side on two stacked, left side off", 4, wxRect(-100, 700, 200, 200), wxRect(0, 0, 1000, 1600)},
        {"top-right and both bottom, bottom-right missing", 3, wxRect(900, 700, 200, 200),
         wxRect(0, 0, 2000, 770)},
        {"only the right side on", 4, wxRect(-100, 100, 200, 200), Work0},
        {"only the bottom on two", 4, wxRect(900, -150, 200, 200), wxRect(0, 0, 2000, 770)},
        {"only the bottom-right corner", 4, wxRect(-100, -100, 150, 150), Work0},
        {"none, right of every display", 4, wxRect(2100, 100, 50, 50), Work1},
        {"none, left of every display", 4, wxRect(-300, 900, 50, 50), Work0},
        {"none, below a display's span", 4, wxRect(500, 2000, 10, 10), Work0},
        {"a single display answers its own", 1, wxRect(5000, 5000, 10, 10), Work0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Passes only the first c.displays entries, so 3 drops the bottom-right display and 1
        // leaves the primary alone.
        UseDisplays(std::vector<DisplayArea>(FourDisplays.begin(), FourDisplays.begin() + c.displays));
        EXPECT_EQ(GetDisplayAreaForRect(c.rect), c.area);
    }
    SetDisplaySource(nullptr);
}

TEST(DisplayAreas, OverlapClampAndIndexes)
{
    UseDisplays(FourDisplays);
    // The rectangle covers x 950 to 1049, 50 pixels on each of the two displays, and the tie goes
    // to the lower index. Moved to 960 it has 40 on the first and 60 on the second, so the second
    // wins.
    EXPECT_EQ(GetDisplayWithMostOverlap(wxRect(950, 100, 100, 100)), Work0) << "equal overlaps: the first";
    EXPECT_EQ(GetDisplayWithMostOverlap(wxRect(960, 100, 100, 100)), Work1);
    EXPECT_EQ(GetDisplayWithMostOverlap(wxRect(5000, 5000, 10, 10)), Work0) << "none: the system work area";

    // Clamping first picks the display with the most overlap, then shifts the rectangle without
    // resizing it. Here x becomes 1000 - 100 - 1 = 899. The next one is past two edges of display
    // 1 and moves on both axes: 2000 - 100 - 1 = 1899 and 800 - 100 - 1 = 699.
    wxRect half(950, 100, 100, 100);
    ClampRectToDisplay(half);
    EXPECT_EQ(half, wxRect(899, 100, 100, 100)) << "one pixel short of the right edge";
    wxRect corner(1950, 700, 100, 100);
    ClampRectToDisplay(corner);
    EXPECT_EQ(corner, wxRect(1899, 699, 100, 100));
    wxRect inside(10, 10, 100, 100);
    ClampRectToDisplay(inside);
    EXPECT_EQ(inside, wxRect(10, 10, 100, 100));

    EXPECT_EQ(GetDisplayClientArea(1), Work1);
    EXPECT_EQ(GetDisplayClientArea(-1), Work0);
    EXPECT_EQ(GetDisplayClientArea(9), Work0) << "beyond the cache: the system work area";
    EXPECT_EQ(GetNearestDisplayArea(wxPoint(1500, 1000)), FourDisplays[3].workArea);

    // With the primary flag moved to the second display, index -1 must follow the flag. With the
    // primary at index 0 a lookup that simply took the first entry would pass as well.
    std::vector<DisplayArea> secondPrimary = FourDisplays;
    secondPrimary[0].primary = false;
    secondPrimary[1].primary = true;
    UseDisplays(secondPrimary);
    EXPECT_EQ(FindPrimaryDisplay(), 1);
    EXPECT_EQ(GetDisplayClientArea(-1), Work1);
    SetDisplaySource(nullptr);
}

// A page strip that shows page group 7.
class PageStripPalette : public RecordingPalette
{
public:
    PageStripPalette(wxWindow* parent, int id, CProstredi* controller)
        : RecordingPalette(parent, id, DockState::LeftColumn, "pages", false, true, 0, controller, true)
    {
    }
    // The value returned here is stored beside the window id when the layout is saved, where the
    // other palettes of these tests get -1.
    bool GetReopenValue(int& value) override
    {
        value = 7;
        return true;
    }
};

// Common ground for the palette tests: one fake display, a host frame as the parent of the
// palettes, and a controller that holds the saved placements. The tests change globals such as
// Palettes.closing and settingsReadOnly, so TearDown puts these back even when an ASSERT ends a
// test early.
class PanelPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the host is built, so that the host already sees the fake display. The
        // work area is 30 pixels shorter than the display, so a check against 994 tells the two
        // apart.
        UseDisplays({{wxRect(0, 0, 1280, 994), wxRect(0, 0, 1280, 1024), true}});
        host.reset(new DockTestHost);
    }
    void TearDown() override
    {
        // The host goes while the fake display source is still in place; only then is the source
        // taken away.
        host.reset();
        Palettes.closing = false;
        settingsReadOnly = false;
        SetDisplaySource(nullptr);
    }

    // The palette is a child of the host, but the tests delete it themselves before TearDown
    // destroys the host. The name is the key under which its placement is kept, so two palettes
    // made with the same name share one record.
    RecordingPalette* Make(int id, int state, const wxString& name, bool restore = true)
    {
        return new RecordingPalette(host.get(), id, state, name, false, false, 0, &controller, restore);
    }

    // Compares pointers and returns -1 when the palette is not in that dock list, so a result of 0
    // or more also proves that it is docked there.
    static int IndexIn(int state, wxFrPanel* palette)
    {
        const DockList& list = GetDockList(state);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == palette)
                return int(i);
        return -1;
    }

    // Prepares the stored layout as a group with one key per window id. The settings folder is
    // shared by the whole program, so the group is deleted first; otherwise entries of an earlier
    // test would be read back too.
    static void WritePanels(const std::vector<PanelReopenEntry>& entries)
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.DeleteGroup("/Panels");
        config.SetPath("/Panels");
        for (const PanelReopenEntry& entry : entries)
            config.WriteLong(wxString::Format("%i", entry.windowId), entry.value);
    }

    // Turns the entries into pairs, which can be compared with == and printed by GoogleTest. The
    // order is kept, so the comparisons check the order of the entries as well as their content.
    static std::vector<std::pair<int, long>> Read()
    {
        std::vector<std::pair<int, long>> out;
        for (const PanelReopenEntry& entry : ReadPanelLayout())
            out.push_back({entry.windowId, entry.value});
        return out;
    }

    // Declared before host and so destroyed after it; the palettes are given the address of this
    // object.
    CProstredi controller{nullptr, UnitMillimetre, UnitPoint};
    HostPtr host;
};

// Runs each case through a full cycle: show, change the size state and position, delete, make a
// new palette of the same name, show again. The record written by the destructor is the only link
// between the two palettes, so what the second one shows must come from there.
TEST_F(PanelPlacementTest, APaletteClosedAndShownAgainComesBackAsItWas)
{
    struct Case
    {
        const char* what;
        int state;
        int sizeState;
        wxPoint position; // floating only
    };
    const Case cases[] = {
        {"second in the right column, minimised", DockState::RightColumn, SizeState::Minimised, wxPoint()},
        {"floating, expanded", DockState::Floating, SizeState::Expanded, wxPoint(300, 220)},
        {"floating, normal", DockState::Floating, SizeState::Normal, wxPoint(640, 500)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString name = c.what;
        // Gives the dock list another member, so the position in the list that is checked later is
        // not the only possible one.
        RecordingPalette* before = Make(3601, c.state, "before", false);
        RecordingPalette* palette = Make(3605, c.state, name);
        palette->ShowPanel(true, false, wxDefaultPosition);
        if (c.sizeState == SizeState::Minimised)
            palette->GetTPanel()->Minimise(false);
        else if (c.sizeState == SizeState::Expanded)
            palette->GetTPanel()->Maximize(false, false);
        if (c.state == DockState::Floating)
        {
            wxRect rect(c.position, palette->GetSize());
            palette->PlaceFloating(rect);
        }
        // Noted while the palette is still alive, since deleting it takes it out of the list.
        const int index = IndexIn(c.state, palette);
        ASSERT_GE(index, 0);
        // The destructor stores the position the X server reports.
        palette_test::Settle();
        delete palette;

        // Made in the top strip, a state that no case uses. The state expected below can therefore
        // come only from the saved record, not from the constructor argument.
        palette = Make(3605, DockState::TopStrip, name);
        palette->ShowPanel(true, false, wxDefaultPosition);
        EXPECT_EQ(palette->dockState, c.state);
        EXPECT_EQ(IndexIn(c.state, palette), index);
        EXPECT_EQ(palette->GetTPanel()->GetSizeState(), c.sizeState);
        if (c.state == DockState::Floating)
        {
            EXPECT_EQ(palette->GetPosition(), c.position);
            // The target has to agree with the real position; otherwise the palette would have a
            // different place to go to than the one it was restored to.
            EXPECT_EQ(palette->targetPos, c.position);
        }
        delete palette;
        delete before;
    }
}

TEST_F(PanelPlacementTest, SavedStatesOfSevenOrMoreAndNoRecord)
{
    // The 9 is the saved dock state, beyond the known ones. The palette is made for the left
    // column, so finding it in the floating list shows that the odd value is read as floating and
    // not ignored in favour of the constructor's state.
    controller.panelplacements.SetPanelPlacement("odd", wxRect(200, 150, 100, 80), 9, 0, 0, false, 0, 0, wxSize());
    RecordingPalette* odd = Make(3605, DockState::LeftColumn, "odd");
    odd->ShowPanel(true, false, wxDefaultPosition);
    EXPECT_EQ(odd->dockState, DockState::Floating);
    EXPECT_GE(IndexIn(DockState::Floating, odd), 0);
    EXPECT_EQ(odd->GetPosition(), wxPoint(200, 150));

    // No record: centred on the screen, docking decided by the name.
    RecordingPalette* import = Make(3606, DockState::Floating, "import");
    import->ShowPanel(true, false, wxDefaultPosition);
    EXPECT_EQ(import->floatingOnly, 1);
    EXPECT_FALSE(import->dockingAllowed);
    // This size comes from wx and not from the fake display list, because the centring is measured
    // against the whole screen. The tolerance of 1 below allows for the rounding when the
    // difference is halved.
    const wxSize screen = wxGetDisplaySize();
    const wxSize size = import->GetSize();
    EXPECT_NEAR(import->GetPosition().x, (screen.x - size.x) / 2, 1);
    EXPECT_NEAR(import->GetPosition().y, (screen.y - size.y) / 2, 1);
    EXPECT_EQ(import->targetPos, import->GetPosition());
    delete odd;
    delete import;
}

TEST_F(PanelPlacementTest, ARectangleOnARemovedDisplayComesBackOnTheNearestWithItsTitle)
{
    // Saved when a second display stood right of the first; now it is gone.
    controller.panelplacements.SetPanelPlacement("gone", wxRect(1700, 300, 150, 120), 3, 0, 0, false, 0, -1,
                                                 wxSize());
    RecordingPalette* palette = Make(3605, DockState::Floating, "gone");
    palette->ShowPanel(true, false, wxDefaultPosition);
    const wxPoint at = palette->GetPosition();
    // The saved x of 1700 lies beyond the display's right edge at 1280, while y = 300 fits and is
    // kept. The new x leaves one pixel free and is worked out from the minimum width, not from the
    // saved width: a minimum of 150 would give 1129.
    EXPECT_EQ(at, wxPoint(1280 - palette->minWidth - 1, 300));
    EXPECT_EQ(palette->targetPos, at);
    const wxRect title = palette->GetTPanel()->GetTitleRect();
    // Stops here if there is no title, as the Contains check on an empty rectangle would prove
    // nothing.
    ASSERT_FALSE(title.IsEmpty());
    EXPECT_TRUE(wxRect(0, 0, 1280, 994).Contains(title));

    // A palette whose title has left every display is brought back.
    palette->Move(-500, 2000);
    palette->EnsureOnScreen();
    EXPECT_TRUE(wxRect(0, 0, 1280, 994).Contains(palette->GetTPanel()->GetTitleRect()));
    delete palette;
}

// Saves several times in a row and reads the stored group after each. The closing flag stays set
// after a save, so the test clears it by hand before the next one.
TEST_F(PanelPlacementTest, ClosingRewritesTheOpenPalettes)
{
    // A leftover entry for a window that is not open. It must vanish with the first save, which
    // shows that the group is replaced and not added to.
    WritePanels({{3999, -1}});
    RecordingPalette* sizes = Make(3605, DockState::RightColumn, "pagesize");
    // Made after the right-column palette but expected before it in the result: the entries follow
    // the walk over the dock lists, not the order of creation.
    PageStripPalette* strip = new PageStripPalette(host.get(), 3620, &controller);
    // This palette and the next, "other", are open and floating, yet neither is expected in the
    // saved group.
    RecordingPalette* details = Make(PaletteId::MarksDetails, DockState::Floating, "marksdetails");
    RecordingPalette* other = Make(3621, DockState::Floating, "other");
    RecordingPalette* floating = Make(3607, DockState::Floating, "sheet");
    wxFrame impositions(nullptr, ImpositionsWindowId, "Impositions");
    // The registry is given a frame that lives on the stack, so it has to be unregistered before
    // the test returns.
    RegisterWindow(&impositions);
    impositions.Show();
    // Gives the window a size of its own; finding 90 x 70 in the record later shows that saving
    // takes the size from the live window.
    sizes->SetSize(120, 140, 90, 70);

    SavePanelLayout(true);
    EXPECT_TRUE(Palettes.closing);
    // The walk order of the lists: 0, 1, 5, 3, ...; then the impositions.
    EXPECT_EQ(Read(), (std::vector<std::pair<int, long>>{{3620, 7}, {3605, -1}, {3607, -1}, {3610, -1}}));
    const int found = controller.panelplacements.FindPanelPlacement("pagesize");
    ASSERT_GE(found, 0);
    EXPECT_EQ(controller.panelplacements.At(size_t(found)).rect.GetSize(), wxSize(90, 70));
    Palettes.closing = false;

    // Hidden, the impositions window is not reopened.
    impositions.Hide();
    SavePanelLayout(true);
    EXPECT_EQ(Read(), (std::vector<std::pair<int, long>>{{3620, 7}, {3605, -1}, {3607, -1}}));
    Palettes.closing = false;

    // A read-only store keeps the old group; the placements are still kept.
    controller.panelplacements = PanelPlacements();
    settingsReadOnly = true;
    // With this palette gone, a rewritten group would lack 3607. The entry is still expected,
    // which proves that the stored group was left alone.
    delete floating;
    SavePanelLayout(true);
    settingsReadOnly = false;
    EXPECT_EQ(Read(), (std::vector<std::pair<int, long>>{{3620, 7}, {3605, -1}, {3607, -1}}));
    EXPECT_GE(controller.panelplacements.FindPanelPlacement("pagesize"), 0);
    Palettes.closing = false;

    // Without save only the closing flag is set.
    SavePanelLayout(false);
    EXPECT_TRUE(Palettes.closing);
    Palettes.closing = false;
    UnregisterWindow(&impositions);
    // The floating palette was deleted above and must not be listed here again.
    for (wxFrPanel* p : std::vector<wxFrPanel*>{sizes, strip, details, other})
        delete p;
}

TEST_F(PanelPlacementTest, AShownPaletteFadesInUnlessTheMainWindowStartsOrItIsTheMarksDetails)
{
    struct Case
    {
        const char* what;
        int id;
        bool starting;
        bool fades;
    };
    const Case cases[] = {
        {"an ordinary palette", 3605, false, true},
        {"the marks details", PaletteId::MarksDetails, false, false},
        {"while the main window starts", 3605, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A global, set only around the ShowPanel call and cleared before the checks, so that it
        // cannot affect the next case.
        mainWindowStarting = c.starting;
        RecordingPalette* palette = Make(c.id, DockState::Floating, "fading");
        palette->ShowPanel(true, false, wxDefaultPosition);
        mainWindowStarting = false;
        EXPECT_EQ(IsPanelFading(palette), c.fades);
        if (c.fades)
        {
            // No animation tick has run yet, so the palette is still at the start of its fade,
            // fully transparent.
            EXPECT_EQ(palette->alpha, 0);
        }
        // Ends a running fade while the palette still exists; the delete follows.
        EndPanelFades();
        delete palette;
    }
}

// An entry with the value -1 is reopened by a command, which is its window id less 500: 3605
// becomes 3105. The entry with the value 7 goes to the second callback with its id and group
// instead. 3610, the impositions window, is third in the stored list but its command comes first;
// the others keep their order.
TEST_F(PanelPlacementTest, TheSavedLayoutReopensWithTheImpositionsWindowFirst)
{
    WritePanels({{3605, -1}, {3620, 7}, {3610, -1}, {3607, -1}});
    std::vector<int> commands;
    std::vector<std::pair<int, long>> strips;
    ReopenSavedPanels([&commands](int command) { commands.push_back(command); },
                      [&strips](int id, long group) { strips.push_back({id, group}); });
    EXPECT_EQ(commands, (std::vector<int>{3110, 3105, 3107}));
    EXPECT_EQ(strips, (std::vector<std::pair<int, long>>{{3620, 7}}));
}

// ---- the arrangement ----

class ArrangeTest : public PanelPlacementTest
{
protected:
    // Makes a floating palette of a known size for the arrangement. The flags select its role:
    // info bar, toolbar, or resizable, which is carried by noPlacementSave. All start at (5, 5),
    // so a correct target cannot be a leftover of the starting place. The palette is remembered in
    // palettes and must not be deleted elsewhere without being taken out of that list.
    RecordingPalette* Floating(int id, const wxSize& size, bool infoBar = false, bool toolbar = false,
                               bool resizable = false)
    {
        RecordingPalette* palette = Make(id, DockState::Floating, wxString::Format("p%i", id), false);
        palette->infoBarFlag = infoBar;
        palette->hasToolbar = toolbar;
        palette->noPlacementSave = resizable;
        palette->minWidth = size.x;
        palette->minHeight = size.y;
        palette->dockHeight = size.y;
        palette->SetSize(size);
        palette->Move(5, 5);
        palettes.push_back(palette);
        return palette;
    }
    // Deletes the palettes before the base class destroys the host. As their parent the host would
    // destroy them itself, and the pointers kept here would then be dangling.
    void TearDown() override
    {
        for (wxFrPanel* palette : palettes)
            delete palette;
        PanelPlacementTest::TearDown();
    }
    std::vector<wxFrPanel*> palettes;
};

// The sizes are chosen so that each target can be worked out by hand: palettes stand on the last
// pixel but one of the area, lower ones first, with gaps of 2 pixels. In an area 770 high the 100
// high palette gets y = 769 - 100 = 669, and the next starts at x = 150 + 2 = 152.
TEST_F(ArrangeTest, RowsByHeightFromTheBottomAndTheColumnOfBars)
{
    struct Case
    {
        const char* what;
        wxRect area;
        int infoBarHeight; // 0: no info bar and toolbar column
        std::vector<wxPoint> targets; // 300, 100, 200 high; info bar; toolbar
        bool ok;
    };
    // In the 400 wide area the third palette would end at 304 + 150 = 454, so it starts a new row
    // above the 200 high one: 569 - 2 - 300 = 267. A 300 wide column at x = 456 does not fit in
    // 600, so it goes to the left: 569 - 2 - 40 = 527. In the 400 high area that would give 199 -
    // 2 - 200 = -3, so the middle palette moves to x = 300 and the column stands on the low one:
    // 299 - 2 - 200 = 97.
    const Case cases[] = {
        {"one row, left to right by height", wxRect(0, 0, 1000, 770), 0,
         {{304, 469}, {0, 669}, {152, 569}}, true},
        {"a second row, 2 px above the first", wxRect(0, 0, 400, 770), 0,
         {{0, 267}, {0, 669}, {152, 569}}, true},
        {"the column right of the row", wxRect(0, 0, 1000, 770), 40,
         {{304, 469}, {0, 669}, {152, 569}, {456, 729}, {456, 697}}, true},
        {"the column at the left, above the row", wxRect(0, 0, 600, 770), 40,
         {{304, 469}, {0, 669}, {152, 569}, {0, 527}, {0, 495}}, true},
        {"the palette in the column's way moves right", wxRect(0, 0, 600, 400), 200,
         {{304, 99}, {0, 299}, {300, 199}, {0, 97}, {0, 65}}, true},
        {"offset area, too low: clamped at the top", wxRect(100, 50, 1000, 250), 0,
         {{404, 50}, {100, 199}, {252, 99}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<RecordingPalette*> made = {Floating(3701, wxSize(150, 300)), Floating(3702, wxSize(150, 100)),
                                               Floating(3703, wxSize(150, 200))};
        if (c.infoBarHeight > 0)
        {
            made.push_back(Floating(3704, wxSize(300, c.infoBarHeight), true));
            made.push_back(Floating(3705, wxSize(200, 30), false, true));
        }
        EXPECT_EQ(ArrangeFloatingPanels(c.area), c.ok);
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i]->targetPos, c.targets[i]) << i;
        // The arrangement takes in the floating palettes that exist, so those of this case must be
        // gone before the next. Clearing the list keeps TearDown from deleting them a second time.
        for (wxFrPanel* palette : palettes)
            delete palette;
        palettes.clear();
    }
}

// Toolbar palettes with their toolbars, as the main window builds them:
// the stored layout gives the orientation.
class ToolbarPaletteTest : public ArrangeTest
{
protected:
    // Order matters: the stored layout is written and its UConfig object closed by the inner scope
    // before the toolbar is built, the tools are added before InitTools, and the panel is laid out
    // last. The palette is handed to palettes for deletion, while bar is left pointing at its
    // toolbar.
    RecordingPalette* ToolbarPalette(bool vertical)
    {
        {
            UConfig config(ConfigAppName, ConfigVendorName, wxString());
            config.SetPath("/Tools");
            config.WriteString("tbfile", vertical ? "o1,t1" : "o0,t1");
        }
        auto* palette = new RecordingPalette(host.get(), 3616, DockState::Floating, "tbfile", false, false,
                                             ContentFlag::Toolbar | ContentFlag::NoTitle, &controller, false);
        palettes.push_back(palette);
        bar = new wxVAuiToolBar(palette->GetTPanel(), 7421, &controller, palette, &editMode);
        palette->toolbar = bar;
        wxBitmap picture(16, 16);
        for (int id : {3701, 3702, 3706, 3703})
            bar->AddTool(id, wxString::Format("Tool %d", id), picture, wxString(), 0, 0xffff);
        bar->InitTools();
        palette->GetTPanel()->AddItem(bar, 0, true, false, 0xffff, 0, 0, 0xffff, false, false);
        palette->GetTPanel()->UpdateLayout(true);
        return palette;
    }

    // The toolbar keeps company with this object by address; as a fixture member it is still there
    // when TearDown deletes the palettes.
    EditMode editMode;
    wxVAuiToolBar* bar = nullptr;
};

// A vertical toolbar lies down in the column of bars: it turns horizontal
// before it is measured and floats at its horizontal size, at the bottom
// of the column with the info bar above it.
TEST_F(ToolbarPaletteTest, AVerticalToolbarTurnsHorizontalInTheColumn)
{
    RecordingPalette* palette = ToolbarPalette(true);
    ASSERT_TRUE(bar->IsVertical());
    // Measured before the arrangement, as the upright size is the one the later height is compared
    // with.
    const wxSize standing = palette->GetTPanel()->GetStateSize(SizeState::Normal);
    ASSERT_GT(standing.y, standing.x);

    // Made after the toolbar palette, so it comes later in the list and lies above it. In the row
    // test the info bar is made first and lies at the bottom.
    RecordingPalette* info = Floating(3704, wxSize(300, 40), true);
    const wxRect area(0, 0, 1000, 770);
    EXPECT_TRUE(ArrangeFloatingPanels(area));
    EXPECT_FALSE(bar->IsVertical());
    EXPECT_EQ(bar->GetArtProvider()->GetFlags() & wxAUI_TB_VERTICAL, 0u);
    // Each side is the larger of the window's minimum and the stored minimum, read after the
    // arrangement has turned the toolbar.
    const wxSize lying(std::max(palette->GetMinSize().x, palette->minWidth),
                       std::max(palette->GetMinSize().y, palette->minHeight));
    const wxSize content = palette->GetTPanel()->GetStateSize(SizeState::Normal);
    EXPECT_GT(content.x, content.y) << "the content lies down with its toolbar";
    EXPECT_GE(lying.x, content.x);
    EXPECT_GE(lying.y, content.y);
    EXPECT_LT(lying.y, standing.y);
    EXPECT_GE(bar->GetToolRect(3702).x, bar->GetToolRect(3701).GetRight()) << "the tools side by side";
    EXPECT_EQ(wxSize(palette->minWidth, palette->minHeight), lying) << "its docked size";
    // Bottom up in list order at the left edge: the toolbar, then the info
    // bar 2 px above it.
    EXPECT_EQ(palette->targetPos, wxPoint(0, 769 - lying.y));
    EXPECT_EQ(info->targetPos, wxPoint(0, 769 - lying.y - 2 - 40));
}

// Only the gripper end of a floating toolbar, as long as the art makes the
// gripper, has to stay on the display: the user drags the toolbar by it.
TEST_F(ToolbarPaletteTest, TheGripperEndKeepsAFloatingToolbarOnScreen)
{
    // One display, work area 1280 x 994 (the fixture's).
    struct Case
    {
        const char* what;
        bool vertical;
        wxPoint gripperAt;    // where the gripper end is put
        wxPoint gripperAfter; // where it is afterwards; G the gripper size
        bool xFromG;          // gripperAfter.x is 1279 - G
        bool yFromG;          // gripperAfter.y is 993 - G
    };
    const Case cases[] = {
        {"horizontal, the rest past the right edge", false, {1260, 500}, {1260, 500}, false, false},
        {"horizontal, wholly past the right edge", false, {1400, 500}, {0, 500}, true, false},
        {"vertical, the rest below the bottom", true, {600, 975}, {600, 975}, false, false},
        {"vertical, wholly below the bottom", true, {600, 1100}, {600, 0}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingPalette* palette = ToolbarPalette(c.vertical);
        palette->SetSize(palette->GetTPanel()->GetSize() + wxSize(2 * Palettes.frameBorder, 2 * Palettes.frameBorder));
        const int gripper = bar->GetArtProvider()->GetElementSize(wxAUI_TBART_GRIPPER_SIZE);
        ASSERT_GT(gripper, 0);
        // The bar must be clearly longer than its gripper; otherwise keeping the gripper on the
        // display could not be told from keeping the whole toolbar there.
        ASSERT_GT(c.vertical ? bar->GetSize().y : bar->GetSize().x, 3 * gripper) << "longer than its gripper";
        // The toolbar's offset in the frame, as the frame places children.
        const wxPoint offset = bar->GetPosition() + palette->GetTPanel()->GetPosition();
        // The cases give the place of the gripper end on the screen, while Move places the frame,
        // so the offset of the bar inside the frame is taken off here and added again in the
        // check.
        palette->Move(c.gripperAt - offset);
        palette->EnsureOnScreen();
        wxPoint expected = c.gripperAfter;
        // One pixel short of the edge as in the clamping: 1280 - 1 - G across, 994 - 1 - G down. A
        // gripper 10 long would end up at 1269 or 983.
        if (c.xFromG)
            expected.x = 1279 - gripper;
        if (c.yFromG)
            expected.y = 993 - gripper;
        EXPECT_EQ(palette->GetPosition() + offset, expected);
        // ToolbarPalette put this palette last in the list; it is taken out before the delete so
        // that TearDown does not delete it again.
        palettes.pop_back();
        delete palette;
    }
}

TEST_F(ArrangeTest, ResizablePalettesShrinkOnANarrowArea)
{
    // Two ordinary palettes already take more than the area's width.
    Floating(3701, wxSize(160, 100));
    Floating(3702, wxSize(160, 100));
    RecordingPalette* tall = Floating(3703, wxSize(400, 600), false, false, true);
    RecordingPalette* narrow = Floating(3704, wxSize(40, 100), false, false, true);
    const wxRect area(0, 0, 300, 700);
    ArrangeFloatingPanels(area);
    // The two ordinary palettes need 320 of the 300 pixels, so nothing is left to share and the
    // resizable one drops to fixed fractions: 300 / 6 = 50 wide and 700 / 4 = 175 high.
    EXPECT_EQ(tall->minWidth, area.width / 6);
    EXPECT_EQ(tall->minHeight, area.height / 4);
    EXPECT_EQ(narrow->minWidth, 40) << "already narrower than a sixth";
    EXPECT_EQ(narrow->minHeight, 100);

    // On a wide area the resizable palettes keep their sizes and stand in the
    // row without a gap after them.
    RecordingPalette* wide = Floating(3705, wxSize(200, 150), false, false, true);
    EXPECT_TRUE(ArrangeFloatingPanels(wxRect(0, 0, 2000, 800)));
    EXPECT_EQ(wide->minWidth, 200);
    EXPECT_EQ(wide->minHeight, 150);
}

TEST_F(ArrangeTest, ResizablePalettesShareTheWidthLeftByTheOthers)
{
    Floating(3701, wxSize(160, 100));
    RecordingPalette* first = Floating(3702, wxSize(400, 200), false, false, true);
    RecordingPalette* second = Floating(3703, wxSize(300, 200), false, false, true);
    const wxRect area(0, 0, 600, 700);
    ArrangeFloatingPanels(area);
    // The minimum width is that of the content as measured for the
    // arrangement; both have the same empty content.
    const int least = first->GetMinSize().x;
    ASSERT_EQ(second->GetMinSize().x, least);
    ASSERT_LT(least, 100);
    // Of the width left after the ordinary palette and its gap, each gets
    // its minimum and a share of the rest in proportion to its excess.
    const int left = area.width - 2 * least - 162;
    const int total = 700 - 2 * least;
    EXPECT_EQ(first->minWidth, int(least + double(400 - least) * left / total));
    EXPECT_EQ(second->minWidth, int(least + double(300 - least) * left / total));
    EXPECT_LE(first->minWidth + second->minWidth + 162, area.width);
}

TEST_F(PanelPlacementTest, WindowsAndFloatingPalettesAreBroughtOntoTheDisplay)
{
    wxFrame window(nullptr, wxID_ANY, "Dialog", wxPoint(1250, 900), wxSize(100, 100));
    // The rectangle comes in with no size; the call fills in the window's 100 x 100 and moves both
    // rectangle and window: x = 1280 - 100 - 1 = 1179, y = 994 - 100 - 1 = 893.
    wxRect rect(1250, 900, 0, 0);
    MoveWindowOntoScreen(&window, rect);
    EXPECT_EQ(rect, wxRect(1179, 893, 100, 100));
    EXPECT_EQ(window.GetPosition(), wxPoint(1179, 893));

    RecordingPalette* palette = Make(3605, DockState::Floating, "outside", false);
    palette->minWidth = 150;
    palette->Move(1250, 300);
    RepositionFloatingPanels();
    EXPECT_EQ(palette->GetPosition(), wxPoint(1280 - palette->minWidth - 1, 300));
    EXPECT_EQ(palette->targetPos, palette->GetPosition());
    delete palette;
}

// Drives the whole command without waiting for real time: the test calls the tick handler itself
// as often as the timer asks for, and checks each step on the way to the targets.
TEST_F(ArrangeTest, TheCommandAnimatesByTicksAndRetriesOnALargerPrimary)
{
    // The main window stands on a small secondary display.
    UseDisplays({{wxRect(0, 0, 1200, 900), wxRect(0, 0, 1200, 900), true},
                 {wxRect(1200, 0, 300, 200), wxRect(1200, 0, 300, 200), false}});
    // Puts the main window on the second display, only 200 high. The 300 high palette cannot fit
    // there, so the arrangement is made again on the primary, with targets 899 - 100 = 799 and 899
    // - 300 = 599.
    host->Move(1250, 20);
    host->SetSize(100, 100);
    RecordingPalette* a = Floating(3701, wxSize(150, 300));
    RecordingPalette* b = Floating(3702, wxSize(150, 100));
    // Both start away from their targets, so each tick has a distance to reduce.
    a->Move(1300, 10);
    b->Move(1210, 150);
    controller.GetSettings()->Anim = true;
    Palettes.controller = &controller;
    animationTime = 0;

    int settled = 0;
    // Kept in a named variable because Unbind must be given the same functor object as Bind. It
    // counts through a reference to a local, so it has to be unbound before the test returns.
    auto onSettled = [&settled](wxThreadEvent&) { ++settled; };
    wxTheApp->Bind(wxEVT_THREAD, onSettled, 2265);

    ArrangePanels(host.get());
    EXPECT_TRUE(IsArrangeAnimationRunning());
    EXPECT_EQ(b->targetPos, wxPoint(0, 799)) << "arranged on the primary display";
    EXPECT_EQ(a->targetPos, wxPoint(152, 599));

    const int steps = host->Timer()->totalSteps;
    // With a single step the loop below would not run and the movement in between would go
    // unchecked.
    ASSERT_GT(steps, 1);
    int lastDistance = std::abs(a->GetPosition().x - a->targetPos.x);
    // The animation timer's ticks, as the main window's handler runs them.
    for (int i = 1; i < steps; ++i)
    {
        OnAnimationTimer();
        EXPECT_TRUE(IsArrangeAnimationRunning()) << i;
        const int distance = std::abs(a->GetPosition().x - a->targetPos.x);
        EXPECT_LT(distance, lastDistance) << "step " << i << " moves closer";
        EXPECT_GT(distance, 0) << "step " << i << " is not yet there";
        lastDistance = distance;
    }
    OnAnimationTimer();
    EXPECT_FALSE(IsArrangeAnimationRunning());
    EXPECT_FALSE(DockLayout.arrangingFloating);
    EXPECT_FALSE(host->Timer()->IsRunning());
    EXPECT_EQ(a->GetPosition(), a->targetPos);
    EXPECT_EQ(b->GetPosition(), b->targetPos);
    // The event that reports the end is queued, not sent directly, so it reaches the handler only
    // when the pending events are processed. The count of 1 also rules out a second report.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(settled, 1);
    wxTheApp->Unbind(wxEVT_THREAD, onSettled, 2265);
    EXPECT_FALSE(ArrangeAnimationStep()) << "a tick after the end does nothing";
}

} // namespace
