// The palettes' options menus and the marks palette's control menu over the
// dock test host. No menu really pops up: the popup runner reads the built
// menu and chooses its items as the user would, and the imposition commands
// the menus run are recorded.

#include "KitTestApp.h"
#include "DockTestHost.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "DataProstredi.h"
#include "DialogHandOver.h"
#include "DockLists.h"
#include "Montaz.h"
#include "OneMarkInfo.h"
#include "OptionsMenu.h"
#include "PaletteGlobals.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "LengthUnit.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/menu.h>

#include <memory>
#include <utility>
#include <vector>

using dock_test::DockTestHost;

namespace
{

// Deletes the host directly instead of through Destroy(), which may put off the deletion of a
// top-level window, so the host is gone as soon as reset() returns.
struct HostDeleter
{
    void operator()(DockTestHost* host) const { delete host; }
};

// One item of a built menu as the user sees it.
struct SeenItem
{
    int id;
    wxString label;
    wxItemKind kind;
    // False for a heading or separator too: IsChecked() is asked only of items that can carry a
    // tick.
    bool checked;
    bool enabled;
};

// Copies the top-level items, in menu order, into plain values. No wxMenuItem pointer is kept, so
// a test can inspect the result after the popup has returned, whatever became of the menu.
std::vector<SeenItem> ReadMenu(const wxMenu& menu)
{
    std::vector<SeenItem> items;
    for (const wxMenuItem* item : menu.GetMenuItems())
        items.push_back({item->GetId(), item->GetItemLabelText(), item->GetKind(),
                         item->IsCheckable() && item->IsChecked(), item->IsEnabled()});
    return items;
}

// Keeps the menu's order, so comparing the result with a list checks the order of the items and
// that there are no extra ones.
std::vector<int> Ids(const std::vector<SeenItem>& items)
{
    std::vector<int> ids;
    for (const SeenItem& item : items)
        ids.push_back(item.id);
    return ids;
}

// Returns the first match, or null when the id is absent, so tests that may miss a row check for
// null first. The pointer goes into the vector passed in: the next popup overwrites seen and
// invalidates it.
const SeenItem* Find(const std::vector<SeenItem>& items, int id)
{
    for (const SeenItem& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Expected labels are looked up by key in the text table rather than spelled out, so the tests do
// not depend on the wording of a text.
wxString Text(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

// The value is larger than a 32-bit int can hold, so the explicit cast keeps the bit pattern and
// gives -1073741824. Without it the unsigned value would not convert silently in AddItem's
// argument list.
constexpr int AskController = int(0xC0000000u);
constexpr int AllModes = 7;

// Runs the real palettes over a real controller and replaces just the outer ends: popups,
// imposition commands and worker requests. A test sets opening and choose through OpenMenu or
// RightClick, the popup runner fills seen and chosen while the menu call is still running, and the
// effects are then read from the settings, the controls, commands and posted.
class OptionsMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.reset(new DockTestHost);
        host->ShowAndPlace();
        InstallPaletteFramework();
        // The tests read shown states and docks right after a command without waiting, so Anim is
        // off before any palette exists.
        controller.GetSettings()->Anim = false;
        // Controls hidden by one test must not leak into the next, so the hidden list is emptied
        // here and again in TearDown.
        controller.GetSettings()->ShowAllControls();
        // Stands in for the user. The menu is read before an item is chosen, so seen holds the
        // ticks as they were offered and not as the choice left them. With choose at 0 the menu is
        // just read, as if dismissed.
        SetMenuPopupRunner([this](wxWindow& window, wxMenu& menu, const wxPoint& position) {
            ++popups;
            poppedOn = &window;
            poppedAt = position;
            seen = ReadMenu(menu);
            openDuringPopup = opening && opening->menuOpen;
            if (choose != 0)
                chosen = ChooseMenuItem(menu, choose);
        });
        // Records the command and reports success without touching the imposition, so a test sees
        // exactly which id and value a menu sent.
        SetImpositionCommandRunner([this](int id, int value) {
            commands.emplace_back(id, value);
            return true;
        });
        // The id is checked before the payload is taken out, because GetPayload needs the type the
        // event was filled with. Requests with another id are declined with false and not
        // recorded.
        SetWorkerRequestPoster([this](const wxThreadEvent& event) {
            if (event.GetId() != OneMarkPaletteEventId)
                return false;
            posted.push_back(event.GetPayload<OneMarkInfo>());
            return true;
        });
    }

    void TearDown() override
    {
        // The three hooks capture this, so they are removed before the fixture goes, and before
        // the host is deleted so that nothing its windows do while closing reaches them.
        SetWorkerRequestPoster(nullptr);
        SetMenuPopupRunner(nullptr);
        SetImpositionCommandRunner(nullptr);
        controller.GetSettings()->ShowAllControls();
        // The palettes hold a pointer to controller. Members are destroyed in reverse order, so
        // controller would go before host; deleting the host here keeps the controller alive until
        // its palettes are gone.
        host.reset();
        // Palettes outlives the fixture, so it must not keep a pointer to this test's controller.
        Palettes.controller = nullptr;
    }

    // The host is the parent and owns the palette; the returned pointer is not to be deleted by
    // the caller.
    wxFrPanel* AddPalette(int id, const wxString& name, int dockState = DockState::Floating)
    {
        auto* palette = new wxFrPanel(host.get(), id, "Palette", name, wxString(), 0, dockState, &controller, 0,
                                      false, nullptr, false, 1, 0, false);
        // Bound without an id, so the docking switch, the advanced item and the mark rows all
        // arrive at this one handler.
        palette->Bind(wxEVT_MENU, &wxFrPanel::OnPaletteMenuCommand, palette);
        return palette;
    }

    // The marks palette with a few of its mark controls, each hidden when
    // its id is on the hidden list; the custom-marks control only shows
    // expanded, so the normal palette does not offer it.
    wxFrPanel* AddMarksPalette()
    {
        wxFrPanel* palette = AddPalette(PaletteId::Marks, "marks");
        for (const int id : {3820, 3821, 3825, 3833})
        {
            // The boxes are children of the inner panel, not of the palette itself. RightClick
            // relies on these two levels when it looks for the palette.
            auto* box = new wxVCheckBox(palette->GetTPanel(), id, wxString::Format("mark %d", id),
                                        wxDefaultPosition, wxDefaultSize, 0, false);
            box->Bind(wxEVT_RIGHT_DOWN, &wxFrPanel::OnMarkControlContextMenu, palette);
            palette->AddItem(box, 0, 0, false, id == 3833, AllModes, 0, id == 3820 ? 0 : AskController, false,
                             true);
        }
        palette->GetTPanel()->UpdateLayout(true);
        palette->Show();
        return palette;
    }

    // Searches the windows of the whole application and gives null when none has the id. A palette
    // left over from before with the same ids could be found instead.
    wxWindow* Control(int id) { return wxWindow::FindWindowById(id); }

    // Pops the palette's options menu up, choosing the item when not 0.
    void OpenMenu(wxFrPanel* palette, int item = 0)
    {
        // These must be set before ShowOptionsMenu, since the popup runner reads them during that
        // call. popups and seen are not reset: if no menu appears, seen still shows the previous
        // one, and popups is what tells the difference.
        opening = palette;
        choose = item;
        chosen = false;
        palette->ShowOptionsMenu(wxPoint(7, 5));
    }

    void RightClick(wxWindow* control, int item = 0)
    {
        // From box to inner panel to palette. For a control placed elsewhere the cast gives null,
        // and openDuringPopup then stays false.
        opening = dynamic_cast<wxFrPanel*>(control->GetParent()->GetParent());
        choose = item;
        chosen = false;
        wxMouseEvent click(wxEVT_RIGHT_DOWN);
        click.SetEventObject(control);
        click.SetId(control->GetId());
        click.SetPosition(wxPoint(3, 4));
        control->GetEventHandler()->ProcessEvent(click);
        // Runs what the handler queued, so the results of the click can be checked as soon as this
        // returns.
        wxTheApp->ProcessPendingEvents();
    }

    // The new imposition belongs to the job. The result can be null, which the tests assert
    // against before using it.
    Montaz* AddImposition()
    {
        CSkupMont* job = controller.GetDocument().GetSkupMont();
        job->AddMontaz(0);
        return controller.FindCurrentMontaz();
    }

    std::unique_ptr<DockTestHost, HostDeleter> host;
    CProstredi controller{nullptr, UnitMillimetre, UnitPoint};
    int popups = 0;
    wxWindow* poppedOn = nullptr;
    wxPoint poppedAt;
    std::vector<SeenItem> seen;
    wxFrPanel* opening = nullptr;
    // Taken while the popup runs, because menuOpen is set back by the time the menu call returns.
    bool openDuringPopup = false;
    int choose = 0;
    bool chosen = false;
    std::vector<std::pair<int, int>> commands;
    std::vector<OneMarkInfo> posted;
};

TEST_F(OptionsMenuTest, PalettesWithAMenuShowTheirItemsAndLayTheDocksOut)
{
    struct Case
    {
        const char* what;
        int id;
        const char* name;
        bool dockingAllowed;
        bool showAdvanced;
        // ids, keys and checked run in parallel: entry i of each describes the menu's item i.
        std::vector<int> ids;
        std::vector<const char*> keys;
        std::vector<bool> checked;
    };
    const Case cases[] = {
        {"appearance, advanced off", 3608, "layout", true, false, {9105}, {"LAYOUT/SHOWADVANCED"}, {false}},
        {"appearance, advanced on", 3608, "layout", true, true, {9105}, {"LAYOUT/SHOWADVANCED"}, {true}},
        {"imposition check, may dock", 3612, "check", true, false, {9107, 9106},
         {"MNU/CUSTOMIZECHECK", "MNU/PALETTEDOCKING"}, {false, true}},
        {"imposition check, kept floating", 3612, "check", false, false, {9107, 9106},
         {"MNU/CUSTOMIZECHECK", "MNU/PALETTEDOCKING"}, {false, false}},
        {"import", 3621, "import", true, false, {9106}, {"MNU/PALETTEDOCKING"}, {true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        controller.SetShowAdvancedLayout(c.showAdvanced);
        wxFrPanel* palette = AddPalette(c.id, c.name);
        palette->dockingAllowed = c.dockingAllowed;
        // Cleared after the palette is built, so a true value afterwards comes from opening the
        // menu and not from the setup.
        DockLayout.relayoutDone = false;
        popups = 0;
        OpenMenu(palette);
        ASSERT_EQ(popups, 1);
        EXPECT_EQ(poppedOn, palette);
        EXPECT_EQ(poppedAt, wxPoint(7, 5));
        EXPECT_TRUE(openDuringPopup);
        EXPECT_FALSE(palette->menuOpen);
        EXPECT_TRUE(DockLayout.relayoutDone);
        // Stops the test on a mismatch, which also keeps the indexing of keys and checked below
        // within range.
        ASSERT_EQ(Ids(seen), c.ids);
        for (size_t i = 0; i < seen.size(); ++i)
        {
            EXPECT_EQ(seen[i].label, Text(c.keys[i]));
            EXPECT_EQ(seen[i].checked, c.checked[i]);
        }
        palette->Destroy();
        // Destroy() may only queue the deletion. The passes through the event loop let it happen
        // before the next case builds a palette, possibly with the same id: 3608 and 3612 each
        // occur twice.
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }
}

// Neither menuOpen nor the relayout flag may change when there is nothing to pop up; compare the
// previous test, where each popup leads to a relayout.
TEST_F(OptionsMenuTest, APaletteWithoutAMenuShowsNoneAndLaysNothingOut)
{
    wxFrPanel* sheetSize = AddPalette(3601, "sheet");
    DockLayout.relayoutDone = false;
    OpenMenu(sheetSize);
    EXPECT_EQ(popups, 0);
    EXPECT_FALSE(DockLayout.relayoutDone);
    EXPECT_FALSE(sheetSize->menuOpen);
}

// The custom-check and hot-folder palettes never dock: the switch shows
// unticked and choosing it changes nothing.
TEST_F(OptionsMenuTest, PalettesThatNeverDockShowTheSwitchUntickedAndStayFloating)
{
    for (const auto& palette : {std::make_pair(3624, "customcheck"), std::make_pair(7515, "hotset")})
    {
        SCOPED_TRACE(palette.second);
        wxFrPanel* frame = AddPalette(palette.first, palette.second);
        // As its builder does: the request is refused for these palettes.
        SetDockingAllowed(frame, true);
        frame->Show();
        // Over the left column, where an ordinary palette would dock.
        frame->Move(60, 500);
        // Lets the toolkit process the show and the move before the switch looks at the palette's
        // place.
        wxTheApp->Yield(true);
        OpenMenu(frame, PaletteCommand::DockingSwitch);
        ASSERT_EQ(Ids(seen), std::vector<int>{PaletteCommand::DockingSwitch});
        EXPECT_FALSE(seen[0].checked);
        // Proves that the switch really was chosen, so the unchanged docking state below is a
        // refusal and not a missed item.
        EXPECT_TRUE(chosen);
        EXPECT_FALSE(frame->dockingAllowed);
        EXPECT_EQ(frame->dockState, DockState::Floating);
        EXPECT_TRUE(GetDockList(DockState::LeftColumn).empty());
        frame->Destroy();
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }
}

TEST_F(OptionsMenuTest, TheMarksMenuListsTheOfferedControlsWithTheirShownState)
{
    wxFrPanel* marks = AddMarksPalette();
    // Changes the settings alone, without a menu command, so the missing tick shows that the menu
    // takes its state from there.
    controller.GetSettings()->SetControlShown(3825, false);
    OpenMenu(marks);

    // A heading, "Show all", a separator, then the table's rows in order,
    // without the custom-marks row that the normal palette does not offer.
    const std::vector<int> rows = {3821, 3825, 3822, 3823, 3826, 3827, 3828, 3829, 3830, 3824, 3831, 3832};
    // 3 + 12 = 15 items. Row i stands at seen[3 + i], so the hidden 3825, row 1, is seen[4] and
    // the single unticked one. Most of the rows have no control in this fixture and are listed all
    // the same.
    ASSERT_EQ(seen.size(), 3 + rows.size());
    EXPECT_EQ(seen[0].label, Text("MARKS/SHOWMARKS"));
    EXPECT_EQ(seen[0].kind, wxITEM_NORMAL);
    EXPECT_EQ(seen[1].id, OptionsMenuId::ShowAllControls);
    EXPECT_EQ(seen[1].label, Text("MARKS/SHOWALL"));
    EXPECT_EQ(seen[2].kind, wxITEM_SEPARATOR);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(rows[i]);
        EXPECT_EQ(seen[3 + i].id, rows[i]);
        EXPECT_EQ(seen[3 + i].kind, wxITEM_CHECK);
        EXPECT_EQ(seen[3 + i].checked, rows[i] != 3825);
    }
    EXPECT_EQ(Find(seen, 3821)->label, Text("MARKS/TRIM"));
    EXPECT_EQ(Find(seen, 3826)->label, Text("MARKS/IN"));
    EXPECT_EQ(Find(seen, 3832)->label, Text("MARKSDET/CUSTPDF"));
    EXPECT_TRUE(seen[1].enabled);

    // Nothing hidden: "Show all" is disabled.
    controller.GetSettings()->ShowAllControls();
    OpenMenu(marks);
    EXPECT_FALSE(Find(seen, OptionsMenuId::ShowAllControls)->enabled);

    // Expanded, the palette offers the custom-marks row too.
    marks->GetTPanel()->Maximize(true, false);
    OpenMenu(marks);
    ASSERT_NE(Find(seen, 3833), nullptr);
    EXPECT_EQ(Find(seen, 3833)->label, Text("MARKS/CUSTMARKSVAR"));
}

TEST_F(OptionsMenuTest, InAFreeLayoutTheInnerMarksRowNamesTheRegisterMarksAroundPositions)
{
    Montaz* imposition = AddImposition();
    ASSERT_NE(imposition, nullptr);
    // The same row reads MARKS/IN in the previous test, which has no imposition; this flag, set
    // before the menu is built, changes the label.
    imposition->freemode = true;
    wxFrPanel* marks = AddMarksPalette();
    OpenMenu(marks);
    ASSERT_NE(Find(seen, 3826), nullptr);
    EXPECT_EQ(Find(seen, 3826)->label, Text("MARKSDET/REGISAROUNDPOSITIONS"));
}

TEST_F(OptionsMenuTest, UntickingHidesAndSwitchesOffTickingOnlyShowsShowAllShowsEverything)
{
    wxFrPanel* marks = AddMarksPalette();
    PredvolbyData& preferences = *controller.GetSettings();
    ASSERT_TRUE(Control(3821)->IsShown());

    // 3821 starts ticked, so choosing it unticks it: the control is hidden and the mark itself is
    // switched off with the command (3821, 0).
    OpenMenu(marks, 3821);
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(preferences.IsControlShown(3821));
    EXPECT_FALSE(Control(3821)->IsShown());
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{3821, 0}}));

    commands.clear();
    // The second choice ticks it again. The control returns, but no command is sent, so the mark
    // stays off until the user switches it on.
    OpenMenu(marks, 3821);
    EXPECT_TRUE(preferences.IsControlShown(3821));
    EXPECT_TRUE(Control(3821)->IsShown());
    EXPECT_TRUE(commands.empty());

    // Hides two controls, so that "Show all" is enabled and has more than one to bring back.
    OpenMenu(marks, 3821);
    OpenMenu(marks, 3825);
    EXPECT_FALSE(Control(3825)->IsShown());
    commands.clear();
    OpenMenu(marks, OptionsMenuId::ShowAllControls);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(preferences.GetHiddenControls().empty());
    EXPECT_TRUE(Control(3821)->IsShown());
    EXPECT_TRUE(Control(3825)->IsShown());
    EXPECT_TRUE(commands.empty());
}

// The user's switch is the controller's undoable one: switched off, it puts
// the page order of the imposition back to its defaults.
TEST_F(OptionsMenuTest, TheAdvancedItemFollowsTheMenuTick)
{
    Montaz* imposition = AddImposition();
    ASSERT_NE(imposition, nullptr);
    wxFrPanel* appearance = AddPalette(PaletteId::Appearance, "layout");
    OpenMenu(appearance, OptionsMenuId::ShowAdvanced);
    EXPECT_TRUE(controller.IsShowAdvancedLayout());
    // Both fields are moved away from the values expected below, so the reset is visible:
    // autocutter goes from true to false and orderstate from 0 to 2.
    imposition->autocutter = true;
    imposition->orderstate = 0;
    OpenMenu(appearance, OptionsMenuId::ShowAdvanced);
    EXPECT_FALSE(controller.IsShowAdvancedLayout());
    EXPECT_FALSE(imposition->autocutter);
    EXPECT_EQ(imposition->orderstate, 2);
}

// The imposition's dispatcher reports a mark kind switched on through the
// hook the framework installs; its control shows again.
TEST_F(OptionsMenuTest, AMarkKindSwitchedOnElsewhereShowsItsControlAgain)
{
    Montaz* imposition = AddImposition();
    ASSERT_NE(imposition, nullptr);
    wxFrPanel* marks = AddMarksPalette();
    OpenMenu(marks, 3821);
    ASSERT_FALSE(Control(3821)->IsShown());

    // Trim marks (check box 6566) switched on as another palette would.
    wxString undoText;
    bool pushUndo = true;
    bool checked = false;
    ASSERT_TRUE(imposition->GetCommandCheck(6566, checked));
    ASSERT_FALSE(checked) << "the fixture needs trim marks off";
    // Called on the imposition directly, past the recording command runner, so its own dispatcher
    // runs and reports the change. The check box id 6566 has to be translated to the control id
    // 3821 on the way.
    ASSERT_TRUE(imposition->ExecuteCommand(6566, true, undoText, pushUndo));
    EXPECT_TRUE(controller.GetSettings()->IsControlShown(3821));
    EXPECT_TRUE(Control(3821)->IsShown());

    // An id outside the table is used as it is.
    controller.GetSettings()->SetControlShown(3825, false);
    ShowMarkControl(3825);
    EXPECT_TRUE(controller.GetSettings()->IsControlShown(3825));
}

TEST_F(OptionsMenuTest, TheAppearancePaletteTurnsTheAdvancedItemsOnWhenTheJobNeedsThem)
{
    struct Case
    {
        const char* what;
        bool withPalette;
        int mode;
        int orderState;
        bool advanced;
    };
    // The imposition caches its answer: order state 0 needs the advanced
    // items, 1 does not; below expert mode nothing does.
    const Case cases[] = {
        {"expert mode, needed", true, DataProstredi::ModeExpert, 0, true},
        {"expert mode, not needed", true, DataProstredi::ModeExpert, 1, false},
        {"standard mode", true, DataProstredi::ModeStandard, 0, false},
        {"no appearance palette", false, DataProstredi::ModeExpert, 0, false},
    };
    Montaz* imposition = AddImposition();
    ASSERT_NE(imposition, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts with the advanced items off, so a true result can come only from
        // CheckAdvancedLayout.
        controller.SetShowAdvancedLayout(false);
        controller.GetDocument().SetMode(c.mode, false);
        // Written after SetMode, so nothing the mode change does can replace the cached answer the
        // case relies on.
        imposition->orderstate = c.orderState;
        wxFrPanel* appearance = c.withPalette ? AddPalette(PaletteId::Appearance, "layout") : nullptr;
        CheckAdvancedLayout();
        EXPECT_EQ(controller.IsShowAdvancedLayout(), c.advanced);
        // The palette must really be gone before the next case, since the last one depends on
        // there being no appearance palette: expert mode and order state 0 would otherwise turn
        // the items on.
        if (appearance)
            appearance->Destroy();
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }
}

TEST_F(OptionsMenuTest, TheControlMenuOffersDetailsDefaultsAndHiding)
{
    AddMarksPalette();
    RightClick(Control(3821));
    EXPECT_EQ(poppedOn, Control(3821));
    EXPECT_TRUE(openDuringPopup);
    EXPECT_FALSE(opening->menuOpen);
    // The hide item carries the control's own id, the same one its row has in the options menu, so
    // both go through the same command.
    ASSERT_EQ(Ids(seen), (std::vector<int>{OptionsMenuId::MarkDetails, OptionsMenuId::MarkDetailsDefault, 3821}));
    EXPECT_EQ(seen[0].label, Text("MARKS/DETAILS"));
    EXPECT_EQ(seen[1].label, Text("MARKS/DETAILSDEFAULT"));
    EXPECT_EQ(seen[2].label, Text("MARKS/HIDECONTROL"));

    // The palette's own control has only the defaults.
    RightClick(Control(3820));
    EXPECT_EQ(Ids(seen), std::vector<int>{OptionsMenuId::MarkDetailsDefault});

    // Hiding from here is unticking the mark item.
    RightClick(Control(3821), 3821);
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(controller.GetSettings()->IsControlShown(3821));
    EXPECT_FALSE(Control(3821)->IsShown());
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{3821, 0}}));
}

TEST_F(OptionsMenuTest, TheControlMenuRequestsTheOneMarkPalette)
{
    AddMarksPalette();
    wxWindow* trim = Control(3821);
    // The requests must carry the control's top left corner on screen, not the click, which
    // RightClick puts at (3, 4) inside the control.
    const wxPoint at = trim->GetScreenPosition();

    RightClick(trim, OptionsMenuId::MarkDetails);
    RightClick(trim, OptionsMenuId::MarkDetailsDefault);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].text, trim->GetLabel());
    EXPECT_EQ(posted[0].value, 3821);
    EXPECT_EQ(wxPoint(posted[0].x, posted[0].y), at);
    // The defaults request does not depend on the control clicked: its text and value are fixed,
    // and just the position comes from the control.
    EXPECT_EQ(posted[1].text, Text("MARKSDET/SIZE"));
    EXPECT_EQ(posted[1].value, 7050);
    EXPECT_EQ(wxPoint(posted[1].x, posted[1].y), at);
    EXPECT_TRUE(commands.empty());

    // Details of the custom-marks control switch custom-mark editing on
    // instead.
    posted.clear();
    // The event is handed straight to the control, so it works although the unexpanded palette
    // does not show 3833.
    RightClick(Control(3833), OptionsMenuId::MarkDetails);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{OptionsMenuId::CustomMarksCheckBox, 1}}));
}

TEST_F(OptionsMenuTest, AnOpenMarksDetailsPaletteGivesWayToTheOneMarkPalette)
{
    AddMarksPalette();
    AddPalette(PaletteId::MarksDetails, "marksdetails");
    ASSERT_NE(wxWindow::FindWindowById(PaletteId::MarksDetails), nullptr);
    RightClick(Control(3821), OptionsMenuId::MarkDetailsDefault);
    ASSERT_EQ(posted.size(), 1u);
    // Destroyed: gone from the window list once the toolkit deletes it.
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
    EXPECT_EQ(wxWindow::FindWindowById(PaletteId::MarksDetails), nullptr);
}

TEST_F(OptionsMenuTest, AControlOutsideAPaletteGetsNoMenu)
{
    // It has the id of a real mark control and the same handler, but its parent is the host. The
    // missing menu is therefore due to where it stands and not to its id.
    auto* box = new wxVCheckBox(host.get(), 3821, "trim", wxDefaultPosition, wxDefaultSize, 0, false);
    wxFrPanel* marks = AddPalette(PaletteId::Marks, "marks");
    box->Bind(wxEVT_RIGHT_DOWN, &wxFrPanel::OnMarkControlContextMenu, marks);
    wxMouseEvent click(wxEVT_RIGHT_DOWN);
    click.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(popups, 0);
    box->Destroy();
}

} // namespace
