// The layout info bar: built as the main window builds it, with its
// controls registered under their ids on pages 0 and 1, the page choice,
// the label switches of the free layout, the bleed-box toggle that a click
// never flips, the show rules of its items, what the controller's sweep
// sets (the page, the bleed warning, the locks and the preset buttons) and
// the distribute menu of the space panel.

#include "../panels/DockTestHost.h"
#include "LayoutFixture.h"

#include "ControlWrappers.h"
#include "DockLists.h"
#include "InterfaceUpdates.h"
#include "PredvolbyData.h"
#include "SpacingMenu.h"
#include "WorkspaceEvents.h"
#include "SpinText.h"
#include "WindowRegistry.h"
#include "wxIPanel.h"
#include "wxPCheckBox.h"
#include "wxPoradiStrany.h"
#include "wxTPanel.h"
#include "wxTextPanel.h"
#include "wxZarovnani.h"

#include <gtk/gtk.h>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/menu.h>
#include <wx/tglbtn.h>

#include <functional>
#include <string>
#include <vector>

using layout_test::LayoutTest;

namespace
{

class InfoBarTest : public LayoutTest
{
protected:
    InfoBarTest() : host(new dock_test::DockTestHost) { bar = BuildInfoPalette(host, controller.get()); }
    ~InfoBarTest() override
    {
        bar->Destroy();
        delete host;
    }

    dock_test::DockTestHost* host;
    wxIPanel* bar = nullptr;
};

TEST_F(InfoBarTest, BuildsBothPagesWithTheirControls)
{
    EXPECT_TRUE(bar->IsInfoBar());
    EXPECT_EQ(bar->GetId(), 3613);
    EXPECT_EQ(bar->GetPanelName(), "IPanel");
    for (int id : {6749, 6750, 6751, 6752, 6753, 6754, 6755, 6756, 6757, 6758, 6759, 6760})
        EXPECT_NE(dynamic_cast<SpinText*>(LookupWindow(id)), nullptr) << "page 0 field " << id;
    for (int id : {6761, 6762, 6763, 6764, 6765, 6766, 6767, 6768})
        EXPECT_NE(dynamic_cast<SpinText*>(LookupWindow(id)), nullptr) << "page 1 field " << id;
    EXPECT_NE(dynamic_cast<wxPoradiStrany*>(LookupWindow(7367)), nullptr);
    EXPECT_NE(dynamic_cast<wxZarovnani*>(LookupWindow(6658)), nullptr);
    EXPECT_NE(dynamic_cast<wxPosun*>(LookupWindow(7366)), nullptr);
    for (int id : {7020, 7021, 7022, 7023, 7024, 7025, 7026})
        EXPECT_NE(dynamic_cast<wxTextPanel*>(LookupWindow(id)), nullptr) << "panel " << id;
    ASSERT_NE(LookupWindow(7549), nullptr);
    EXPECT_FALSE(LookupWindow(7549)->IsShown()) << "the warning waits for a bleed warning";
    EXPECT_GE(bar->contentWidth, LookupWindow(7020)->GetBestSize().x);
}

TEST_F(InfoBarTest, PagesSwitchBetweenImpositionAndSelection)
{
    wxWindow* margin = LookupWindow(7020);
    wxWindow* order = LookupWindow(7367);
    EXPECT_TRUE(margin->IsShown());
    EXPECT_FALSE(order->IsShown());
    bar->SelectPage(1, 0, false, nullptr);
    EXPECT_FALSE(margin->IsShown());
    EXPECT_TRUE(order->IsShown());
    bar->SelectPage(0, 0, false, nullptr);
    EXPECT_TRUE(margin->IsShown());
    EXPECT_FALSE(order->IsShown());
    // Page 2 is the mark editor's: built once, on its first selection.
    int built = 0;
    wxIPanel::markPageBuilder = [&](wxIPanel& owner) {
        ++built;
        EXPECT_TRUE(owner.buildingMarkPage);
        owner.markPageBuilt = true;
        owner.GetTPanel()->AddPage(2, false);
    };
    bar->SelectPage(2, 0, false, nullptr);
    bar->SelectPage(0, 0, false, nullptr);
    bar->SelectPage(2, 0, false, nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(bar->buildingMarkPage);
    wxIPanel::markPageBuilder = nullptr;
}

// The main window narrowed below the bar's content: the next interface
// update cuts the content to the dock area. The items keep the width they need and the bar clips
// them: squeezed, GTK would draw a check box without room for its box and
// label after logging a critical.
TEST_F(InfoBarTest, ANarrowedBarFitsItsContentAtTheUpdateWithoutSqueezingAnItem)
{
    host->ShowAndPlace();
    wxTPanel* content = bar->GetTPanel();
    content->SetContentMode(4);
    bar->SelectPage(1, 0, false, nullptr);
    content->SetSizeState(SizeState::Expanded);
    content->UpdateLayout(true);
    bar->Show();
    RelayoutPanels(-1, DockState::Floating, true, false, false, false, nullptr);
    wxTheApp->Yield(true);
    wxWindow* shift = LookupWindow(7366);
    ASSERT_NE(shift, nullptr);
    ASSERT_TRUE(shift->IsShown()) << "the expert page shows the shift panel";
    const int needed = content->GetSizer()->GetMinSize().x;

    // The main window narrowed below the page; the bar's frame is still
    // as wide as before and its content as wide as the page.
    host->SetClientSize(needed / 2, dock_test::DockTestHost::ClientHeight);
    host->Layout();
    wxTheApp->Yield(true);
    content->SetSize(needed, content->GetSize().y);
    ASSERT_NE(content->GetSize().x, bar->GetPaletteClientSize().x);
    wxUpdateUIEvent update(bar->GetId());
    bar->OnUpdateUI(update);
    const int width = content->GetSize().x;
    EXPECT_LT(width, needed / 2) << "cut to the main window's client";
    EXPECT_GT(width, needed / 4);
    EXPECT_EQ(content->GetMaxContentSize().x, width);

    // Laid out in that width, every check box keeps at least the width
    // GTK asks for it.
    content->Layout();
    std::function<void(wxWindow*)> check = [&check](wxWindow* window) {
        if (auto* box = dynamic_cast<wxCheckBox*>(window); box && box->IsShown())
        {
            int minimum = 0;
            int natural = 0;
            gtk_widget_get_preferred_width(box->GetHandle(), &minimum, &natural);
            EXPECT_GE(box->GetSize().x, minimum) << box->GetId();
        }
        for (wxWindow* child : window->GetChildren())
            check(child);
    };
    check(content);
    EXPECT_GE(shift->GetSize().x, shift->GetBestSize().x);
}

TEST_F(InfoBarTest, FreeLayoutSwitchesTheLabels)
{
    auto* spacing = dynamic_cast<wxCheckBox*>(LookupWindow(7416));
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->GetLabel(), GetTextForKey("INFO/AUTOSPACE"));
    bar->SwitchLabels(true, true, false);
    EXPECT_EQ(spacing->GetLabel(), GetTextForKey("INFO/FREEMODESHIFT"));
    bar->SwitchLabels(false, true, false);
    EXPECT_EQ(spacing->GetLabel(), GetTextForKey("INFO/AUTOSPACE"));
}

TEST_F(InfoBarTest, BleedBoxClickAsksInsteadOfFlipping)
{
    auto* toggle = dynamic_cast<wxBitmapToggleButton*>(LookupWindow(6697));
    ASSERT_NE(toggle, nullptr);
    int asked = 0;
    host->Bind(wxEVT_TOGGLEBUTTON, [&](wxCommandEvent& event) {
        if (event.GetId() == 6697)
            ++asked;
    });
    toggle->SetValue(false);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(toggle);
    toggle->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(toggle->GetValue());
}

// The show rules of pages 0 and 1: where each item shows by size state
// (normal items in the normal and expanded bar, expanded items in the
// expanded bar only, "always" items in the minimised bar too), by content
// mode (standard and expert, expert only, or all three) and, for the
// controller's items, by the imposition's free layout.
TEST_F(InfoBarTest, ItemsFollowTheShowRules)
{
    enum Where
    {
        NormalState,
        ExpandedState,
        AlwaysState
    };
    enum Controller
    {
        NoRule,
        FixedOnly,
        FreeOnly,
        QuickOrUnminimised
    };
    struct Item
    {
        int id;
        int page;
        Where where;
        int modes; // 1 quick, 2 standard, 4 expert
        Controller rule;
    };
    const std::vector<Item> items = {
        {7020, 0, NormalState, 6, NoRule},           {7024, 0, NormalState, 6, NoRule},
        {7022, 0, NormalState, 7, NoRule},           {7021, 0, ExpandedState, 6, NoRule},
        {6502, 0, AlwaysState, 6, FixedOnly},        {6501, 0, NormalState, 6, NoRule},
        {7416, 0, AlwaysState, 7, QuickOrUnminimised}, {7443, 0, ExpandedState, 6, NoRule},
        {6503, 0, ExpandedState, 6, NoRule},         {7367, 1, NormalState, 6, NoRule},
        {7026, 1, NormalState, 6, FreeOnly},         {7637, 1, ExpandedState, 6, FreeOnly},
        {7025, 1, NormalState, 6, NoRule},           {7023, 1, ExpandedState, 6, NoRule},
        {6658, 1, ExpandedState, 6, NoRule},         {7366, 1, ExpandedState, 4, NoRule},
        {7442, 1, ExpandedState, 6, NoRule},         {7533, 1, AlwaysState, 7, FreeOnly},
    };
    wxTPanel* content = bar->GetTPanel();
    for (int mode : {1, 2, 4})
        for (int state : {SizeState::Normal, SizeState::Minimised, SizeState::Expanded})
            for (bool free : {false, true})
                for (int page : {0, 1})
                {
                    SCOPED_TRACE(testing::Message() << "mode " << mode << ", state " << state
                                                    << (free ? ", free layout" : ", grid") << ", page " << page);
                    controller->SetMode(mode, false, false, 0);
                    Current().freemode = free;
                    content->SetContentMode(mode);
                    content->SetSizeState(state);
                    bar->SelectPage(page, 0, false, nullptr);
                    content->UpdateLayout(true);
                    for (const Item& item : items)
                    {
                        bool shown = item.page == page && (item.modes & mode) != 0;
                        if (item.where == NormalState)
                            shown = shown && state != SizeState::Minimised;
                        if (item.where == ExpandedState)
                            shown = shown && state == SizeState::Expanded;
                        if (item.rule == FixedOnly)
                            shown = shown && !free;
                        if (item.rule == FreeOnly)
                            shown = shown && free;
                        if (item.rule == QuickOrUnminimised)
                            shown = shown && (mode == 1 || state != SizeState::Minimised);
                        wxWindow* window = bar->FindWindow(item.id);
                        ASSERT_NE(window, nullptr) << item.id;
                        EXPECT_EQ(window->IsShown(), shown) << "item " << item.id;
                    }
                }
}

// The controller's refresh shows page 2 with the custom-mark (4) and guide
// (6) tools, page 1 with positions selected, else page 0, and reports a
// change of page.
TEST_F(InfoBarTest, PageFollowsTheToolAndTheSelection)
{
    wxIPanel::markPageBuilder = [](wxIPanel& owner) {
        owner.markPageBuilt = true;
        owner.GetTPanel()->AddPage(2, false);
    };
    struct Step
    {
        int tool;
        bool selected;
        int page;
        int changed; // -1: the editor's rows may change, not its page
    };
    const Step steps[] = {
        {0, false, 0, 0}, {0, true, 1, 1},   {0, true, 1, 0}, {4, true, 2, 1},
        {6, false, 2, -1}, {2, false, 0, 1}, {6, true, 2, 1}, {0, true, 1, 1},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "tool " << step.tool << (step.selected ? ", selection" : ""));
        Current().positions[0].selectedfront = step.selected;
        window.toolState = step.tool;
        const bool changed = UpdateInfoBarPage(*controller, step.tool);
        if (step.changed >= 0)
        {
            EXPECT_EQ(changed, step.changed == 1);
        }
        EXPECT_EQ(bar->GetTPanel()->GetCurrentPage(), step.page);
    }
    wxIPanel::markPageBuilder = nullptr;
}

// A bleed beyond the margins shows the warning beside the bleeds and
// expands the bar so that the bleed panel shows; bleeds within the margins
// hide it again and leave the bar as the user has it.
TEST_F(InfoBarTest, BleedWarningShowsAndExpandsTheBar)
{
    Montaz& m = Current();
    m.Recompute(false, false);
    // A sheet with room around the positions: the bleeds alone decide.
    m.SetSheetSize(m.GetSheetRect().width + 100, m.GetSheetRect().height + 100, FSides(), 2, 0, false);
    m.automargin = false;
    m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 5;
    m.bleedleft = m.bleedright = m.bleedtop = m.bleedbottom = 3;
    m.ComputeTrimBox();
    m.layoutvalid = true;
    wxTPanel* content = bar->GetTPanel();
    controller->SetMode(2, false, false, 0);
    content->SetContentMode(2);
    content->SetSizeState(SizeState::Normal);
    wxWindow* warning = LookupWindow(7549);
    ASSERT_NE(warning, nullptr);

    UpdateInfoPanel(*controller, true);
    EXPECT_FALSE(warning->IsShown());
    EXPECT_EQ(content->GetSizeState(), SizeState::Normal);
    EXPECT_FALSE(LookupWindow(7021)->IsShown());

    m.bleedtop = 6;
    UpdateInfoPanel(*controller, true);
    EXPECT_TRUE(warning->IsShown());
    EXPECT_EQ(content->GetSizeState(), SizeState::Expanded);
    EXPECT_TRUE(LookupWindow(7021)->IsShown()) << "the bleed panel shows in the expanded bar";

    m.bleedtop = 5;
    UpdateInfoPanel(*controller, true);
    EXPECT_FALSE(warning->IsShown());
    EXPECT_EQ(content->GetSizeState(), SizeState::Expanded);
}

// The sweep sets each lock button from its panel's lock (7120 margins, 7121
// bleeds, 7122 spaces, 7123 position bleeds) and enables the preset
// buttons 6695 and 6696 only while position presets are stored.
TEST_F(InfoBarTest, SweepSetsTheLocksAndThePresetButtons)
{
    Montaz& m = Current();
    bool* locks[] = {&m.lockmargins, &m.lockbleeds, &m.lockgaps, &m.lockpositionbleeds};
    const int panels[] = {7020, 7021, 7022, 7023};
    for (int locked = 0; locked < 4; ++locked)
    {
        for (int i = 0; i < 4; ++i)
            *locks[i] = i == locked;
        UpdateInterfaceControls(*controller, true);
        for (int i = 0; i < 4; ++i)
        {
            auto* panel = dynamic_cast<wxTextPanel*>(LookupWindow(panels[i]));
            ASSERT_NE(panel, nullptr);
            ASSERT_NE(panel->GetLockButton(), nullptr) << panels[i];
            EXPECT_EQ(panel->IsLocked(), i == locked) << "panel " << panels[i] << ", lock " << 7120 + locked;
        }
    }
    for (int id : {7024, 7025, 7026})
        EXPECT_EQ(dynamic_cast<wxTextPanel*>(LookupWindow(id))->GetLockButton(), nullptr) << id;

    PredvolbyData& settings = *controller->GetSettings();
    settings.ClearPosPresets();
    UpdateInterfaceControls(*controller, true);
    for (int id : {6695, 6696})
        EXPECT_FALSE(LookupWindow(id)->IsThisEnabled()) << id;
    settings.AddPosPreset(PosPreset(90, 50, "90 x 50"));
    UpdateInterfaceControls(*controller, true);
    for (int id : {6695, 6696})
        EXPECT_TRUE(LookupWindow(id)->IsThisEnabled()) << id;
    settings.ClearPosPresets();
    UpdateInterfaceControls(*controller, true);
    EXPECT_FALSE(LookupWindow(6695)->IsThisEnabled());
}

// The three-state boxes show the imposition at every refresh: 7416 the
// automatic spacing of the gaps (a free layout's shift of the neighbours),
// 7443 the automatic bleed of every position, 7442 that of the selected
// positions; a mixed state shows undetermined, and a refresh takes a box
// out of that state again.
TEST_F(InfoBarTest, TheRefreshShowsTheThreeStatesOfTheImposition)
{
    Montaz& m = Current();
    m.Recompute(false, false);
    ASSERT_EQ(m.rowgaps.GetCount(), 1u);
    ASSERT_EQ(m.columngaps.GetCount(), 1u);
    const auto autoBleed = [&m](const std::string& flags, bool imposition) {
        m.autobleed = imposition;
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            m.GetPosition(i).posautobleed = flags[i] == '1';
    };
    const auto select = [&m](const std::string& flags) {
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            m.GetPosition(i).selectedfront = flags[i] == '1';
    };
    struct Case
    {
        const char* what;
        std::function<void()> set;
        int id;
        wxCheckBoxState shown;
    };
    const std::vector<Case> cases = {
        {"spacing mixed", [&] { m.SetAutoSpacing(false); m.rowgaps[0].SetLock(false); }, 7416, wxCHK_UNDETERMINED},
        {"spacing on", [&] { m.SetAutoSpacing(true); }, 7416, wxCHK_CHECKED},
        {"spacing off", [&] { m.SetAutoSpacing(false); }, 7416, wxCHK_UNCHECKED},
        {"spacing mixed again", [&] { m.columngaps[0].SetLock(false); }, 7416, wxCHK_UNDETERMINED},
        {"no margins", [&] { m.nullmargin = true; }, 7416, wxCHK_UNCHECKED},
        {"free layout, shift on", [&] { m.nullmargin = false; m.freemode = true; m.shiftposfreemode = true; },
         7416, wxCHK_CHECKED},
        {"free layout, shift off", [&] { m.shiftposfreemode = false; }, 7416, wxCHK_UNCHECKED},
        {"bleed automatic on some", [&] { m.freemode = false; autoBleed("1011", true); }, 7443, wxCHK_UNDETERMINED},
        {"bleed automatic on all", [&] { autoBleed("1111", true); }, 7443, wxCHK_CHECKED},
        {"bleed automatic on all against the imposition", [&] { autoBleed("1111", false); }, 7443,
         wxCHK_UNDETERMINED},
        {"bleed automatic on none", [&] { autoBleed("0000", false); }, 7443, wxCHK_UNCHECKED},
        {"selected: automatic on one of two", [&] { autoBleed("1011", true); select("1100"); }, 7442,
         wxCHK_UNDETERMINED},
        {"selected: automatic on both", [&] { select("1010"); }, 7442, wxCHK_CHECKED},
        {"selected: automatic on neither", [&] { select("0100"); }, 7442, wxCHK_UNCHECKED},
        {"selected: mixed again", [&] { select("1100"); }, 7442, wxCHK_UNDETERMINED},
        {"selected: on again", [&] { select("0011"); }, 7442, wxCHK_CHECKED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.set();
        UpdateInfoPanel(*controller, true);
        auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(c.id));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Get3StateValue(), c.shown);
    }
    // A palette box keeps its element value with what it shows.
    auto* positionBleed = dynamic_cast<wxPCheckBox*>(LookupWindow(7442));
    ASSERT_NE(positionBleed, nullptr);
    EXPECT_TRUE(positionBleed->value);
    select("0100");
    UpdateInfoPanel(*controller, true);
    EXPECT_FALSE(positionBleed->value);
}

// The main window as the distribute menu sees it: the menus it would pop
// up are written down.
class MenuFrame : public WorkspaceFrame
{
public:
    explicit MenuFrame(wxWindow* window) : window(window) {}
    wxWindow* GetFrameWindow() override { return window; }
    CProstredi* GetWorkspaceController() override { return nullptr; }
    void PopupMenuAtMouse(wxMenu& menu) override
    {
        std::vector<int> ids;
        for (const wxMenuItem* item : menu.GetMenuItems())
            ids.push_back(item->GetId());
        menus.push_back(ids);
    }

    wxWindow* window;
    std::vector<std::vector<int>> menus;
};

// Clicks on the space panel's parts, as the main window binds them on the
// built bar: each opens the menu of the space it names, the panel and its
// title all three items; other clicks open nothing.
TEST_F(InfoBarTest, SpacePanelClicksOpenTheDistributeMenu)
{
    MenuFrame frame(host);
    WorkspaceEvents events(frame);
    BindSpacingMenu(*bar, events);

    auto fieldPart = [](int id) {
        wxWindow* field = LookupWindow(id);
        return field && !field->GetChildren().empty() ? field->GetChildren().front() : field;
    };
    auto* spaces = dynamic_cast<wxTextPanel*>(LookupWindow(7022));
    ASSERT_NE(spaces, nullptr);
    struct Click
    {
        const char* name;
        wxWindow* target;
        wxEventType type;
        std::vector<int> items; // empty: no menu
    };
    const std::vector<int> all = {9165, 9166, 9167};
    const std::vector<Click> clicks = {
        {"column field", LookupWindow(6758), wxEVT_RIGHT_DOWN, {9165}},
        {"part of the column field", fieldPart(6758), wxEVT_RIGHT_DOWN, {9165}},
        {"part of the row field", fieldPart(6757), wxEVT_RIGHT_DOWN, {9166}},
        {"left click on the row field", LookupWindow(6757), wxEVT_LEFT_DOWN, {}},
        {"column label, left", LookupWindow(7792), wxEVT_LEFT_DOWN, {9165}},
        {"row label, right", LookupWindow(7791), wxEVT_RIGHT_DOWN, {9166}},
        {"title, right", LookupWindow(7790), wxEVT_RIGHT_DOWN, all},
        {"panel, left", spaces, wxEVT_LEFT_DOWN, all},
        {"panel, right", spaces, wxEVT_RIGHT_DOWN, all},
        {"the panel's lock", spaces->GetLockButton(), wxEVT_RIGHT_DOWN, {}},
        {"margin field", LookupWindow(6749), wxEVT_RIGHT_DOWN, {}},
    };
    for (const Click& click : clicks)
    {
        SCOPED_TRACE(click.name);
        ASSERT_NE(click.target, nullptr);
        frame.menus.clear();
        wxMouseEvent event(click.type);
        event.SetId(click.target->GetId());
        event.SetEventObject(click.target);
        click.target->GetEventHandler()->ProcessEvent(event);
        if (click.items.empty())
            EXPECT_TRUE(frame.menus.empty());
        else
        {
            ASSERT_EQ(frame.menus.size(), 1u);
            EXPECT_EQ(frame.menus[0], click.items);
        }
    }
}

} // namespace
