#include "FakeKitJob.h"
#include "FakePalette.h"
#include "KitPictures.h"
#include "ResourcePictures.h"
#include "KitTestApp.h"
#include "LengthUnit.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "MenuPopup.h"
#include "PageGroups.h"
#include "PredvolbyData.h"
#include "TempFolder.h"
#include "UConfig.h"
#include "wxVAuiToolBar.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

using kit_test::FakeKitJob;
using kit_test::FakePalette;
using kit_test::FrameworkLog;

namespace
{

// The toolbars write their layouts when they go: this program keeps its
// settings in a folder of its own, and every test starts without layouts.
class SettingsHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder.reset(new TempFolder("vlxtoolbar"));
        ::setenv("XDG_CONFIG_HOME", folder->Path().utf8_str().data(), 1);
        ::setenv("HOME", folder->Path().utf8_str().data(), 1);
    }
    void TearDown() override { folder.reset(); }

private:
    std::unique_ptr<TempFolder> folder;
};
::testing::Environment* const g_settings = ::testing::AddGlobalTestEnvironment(new SettingsHome);

void ForgetToolbarLayouts()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/Tools");
}

struct ToolSpec
{
    int id;
    const char* label;
    int kind;
    int mask;
};

constexpr int All = 0xffff;

// The palette toolbar's tools and masks as the main window adds them.
const std::vector<ToolSpec> paletteTools = {
    {4019, "Pages", 1, 6},      {3101, "Sheet", 1, All},     {3109, "Presets", 1, All},
    {3125, "Templates", 1, All}, {3102, "Marks", 1, All},     {3103, "Repeat", 1, All},
    {3106, "Scale", 1, All},     {3118, "Backside", 1, All},  {3104, "Creep", 1, 4},
    {3105, "Groups", 1, 4},      {3122, "Plate", 1, 4},       {3110, "More", 1, 4},
    {3111, "Assembly", 1, 4},    {3126, "Align", 1, All},     {3112, "Check", 1, All},
    {3121, "Data import", 1, All},
};

// One picture for every tool: the tests look at places and states.
wxBitmap ToolPicture()
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLUE_BRUSH);
    dc.Clear();
    return bitmap;
}

// A toolbar palette (frame, content panel) with its toolbar, shown so that
// tools get places on the screen.
class ToolbarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The kit asks its job through the calls; a fake job answers.
        FakeKitJob::Install();
        static bool texts = false;
        if (!texts)
        {
            BuildTextTable();
            ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
            texts = true;
        }
        ResetPaletteGlobals();
        log.Install();
        SetMenuPopupRunner([this](wxWindow&, wxMenu& menu, const wxPoint&) { RecordMenu(menu); });
    }
    void TearDown() override
    {
        SetMenuPopupRunner(nullptr);
        SetToolbarHighlightCalls({}, nullptr);
        ResetPaletteGlobals();
        if (palette)
            delete palette;
    }

    wxVAuiToolBar* Make(int id, const std::vector<ToolSpec>& tools, int dockState = DockState::Floating,
                        CProstredi* controller = nullptr)
    {
        // A toolbar closed earlier in the test left its layout behind.
        ForgetToolbarLayouts();
        FakePalette::Options options;
        options.flags = ContentFlag::Toolbar | ContentFlag::NoTitle;
        palette = new FakePalette(options);
        palette->dockState = dockState;
        palette->name = "tbtest";
        bar = new wxVAuiToolBar(palette->Content(), id, controller, palette, &editMode);
        palette->toolbar = bar;
        for (const ToolSpec& tool : tools)
            bar->AddTool(tool.id, tool.label, ToolPicture(), wxString(tool.label) + " tip", tool.kind, tool.mask);
        palette->SetSize(wxSize(900, 300));
        palette->Show();
        bar->InitTools();
        bar->SetSize(bar->GetBestSize());
        wxYield();
        return bar;
    }

    // The library toolbar's tools, separators as 0.
    std::vector<int> Shown() const
    {
        std::vector<int> ids;
        for (size_t i = 0; i < bar->GetToolCount(); ++i)
        {
            const wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
            ids.push_back(tool->GetKind() == wxITEM_SEPARATOR ? 0 : tool->GetId());
        }
        return ids;
    }

    struct MenuLine
    {
        int id;
        wxString label;
        bool checkable;
        bool checked;
        bool enabled;
    };
    void RecordMenu(wxMenu& menu)
    {
        menuLines.clear();
        for (wxMenuItem* item : menu.GetMenuItems())
            menuLines.push_back({item->IsSeparator() ? 0 : item->GetId(), item->GetItemLabelText(),
                                 item->IsCheckable(), item->IsCheckable() && item->IsChecked(), item->IsEnabled()});
        ++menusShown;
    }
    const MenuLine* FindLine(int id) const
    {
        for (const MenuLine& line : menuLines)
            if (line.id == id)
                return &line;
        return nullptr;
    }

    void Choose(int id, bool checked)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(checked ? 1 : 0);
        bar->OnMenu(event);
    }

    void Mouse(wxEventType type, const wxPoint& at, bool leftDown)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = leftDown;
        event.SetEventObject(bar);
        bar->OnMouse(event);
    }

    wxPoint ToolCentreOnScreen(int id) const
    {
        const wxRect rect = bar->GetToolRect(id);
        return bar->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }

    FrameworkLog log;
    EditMode editMode;
    FakePalette* palette = nullptr;
    wxVAuiToolBar* bar = nullptr;
    std::vector<MenuLine> menuLines;
    int menusShown = 0;
};

} // namespace

// The palette toolbar in each editing mode: the automatic mode drops the
// tools of masks 4 and 6, the standard mode those of mask 4.
TEST_F(ToolbarTest, ToolsFollowTheEditingMode)
{
    Make(7422, paletteTools);
    struct Row
    {
        int mode;
        std::vector<int> tools;
    };
    const Row rows[] = {
        {1, {3101, 3109, 3125, 3102, 3103, 3106, 3118, 3126, 3112, 3121}},
        {2, {4019, 3101, 3109, 3125, 3102, 3103, 3106, 3118, 3126, 3112, 3121}},
        {4, {4019, 3101, 3109, 3125, 3102, 3103, 3106, 3118, 3104, 3105, 3122, 3110, 3111, 3126, 3112, 3121}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mode);
        EXPECT_TRUE(bar->SetToolMode(row.mode, 0));
        EXPECT_EQ(Shown(), row.tools);
    }
}

// A recorded separator goes in before the next shown tool, even when that
// tool then proves to be of another mode; runs of separators and hidden
// tools between them give one separator.
TEST_F(ToolbarTest, SeparatorsFollowTheRebuildRule)
{
    Make(7421, {{1, "A", 0, All},
                {0, "", -1, All},
                {2, "Expert only", 0, 4},
                {3, "C", 0, All},
                {0, "", -1, All},
                {4, "Hidden", 0, All},
                {0, "", -1, All},
                {5, "E", 0, All}});
    bar->Items()[5].userHidden = true;
    const struct
    {
        int mode;
        std::vector<int> tools;
    } rows[] = {
        {4, {1, 0, 2, 3, 0, 5}},
        {2, {1, 0, 3, 0, 5}},
    };
    for (const auto& row : rows)
    {
        bar->SetToolMode(row.mode, 0);
        EXPECT_EQ(Shown(), row.tools) << "mode " << row.mode;
    }
    // A separator put into the library toolbar directly is not recorded:
    // the next rebuild drops it.
    bar->wxAuiToolBar::AddSeparator();
    bar->SetToolMode(2, 0);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 0, 3, 0, 5}));
}

// The customise menu: close, orientation (not while in a toolbar dock),
// texts, then one check item per tool of the mode, without the tools the
// program hides.
TEST_F(ToolbarTest, CustomiseMenuListsTheToolsOfTheMode)
{
    Make(7420, {{4002, "Select", 2, 6}, {4003, "Zoom", 2, All}, {4021, "Export sep", 0, All},
                {4009, "Help", 0, All}});
    bar->Items()[2].programHidden = true;
    bar->Items()[3].userHidden = true;
    bar->SetToolMode(1, 0);
    bar->ShowCustomizeMenu();
    ASSERT_EQ(menusShown, 1);
    // The caption's id is the toolkit's own.
    std::vector<int> ids;
    for (const auto& line : menuLines)
        ids.push_back(line.enabled ? line.id : -1);
    // 2001: Zoom, 2003: Help (hidden by the user, offered unticked).
    ASSERT_EQ(ids, (std::vector<int>{1002, 1000, 1001, 0, -1, 2001, 2003}));
    EXPECT_EQ(menuLines[0].label, GetTextForKey("TOOLBAR/CLOSE"));
    EXPECT_EQ(menuLines[1].label, GetTextForKey("TOOLBAR/VERTICAL"));
    EXPECT_TRUE(menuLines[2].checked);
    EXPECT_FALSE(menuLines[4].enabled);
    EXPECT_EQ(menuLines[4].label, GetTextForKey("TOOLBAR/SHOWTOOL"));
    EXPECT_TRUE(FindLine(2001)->checked);
    EXPECT_FALSE(FindLine(2003)->checked);
    EXPECT_FALSE(palette->menuOpen);

    // In a toolbar dock the orientation is the dock's; without tool
    // customising only the three fixed items remain.
    auto dock = std::make_unique<wxFrame>(nullptr, wxID_ANY, "dock");
    palette->Content()->Reparent(dock.get());
    bar->customizable = false;
    bar->ShowCustomizeMenu();
    ids.clear();
    for (const auto& line : menuLines)
        ids.push_back(line.id);
    EXPECT_EQ(ids, (std::vector<int>{1002, 1001}));
    palette->Content()->Reparent(palette);
}

// Unticking hides a tool; the last tool that every mode has is kept, and
// the next menu still shows it ticked.
TEST_F(ToolbarTest, HidingToolsKeepsTheLastAllModeTool)
{
    int redraws = 0;
    static int* counter = nullptr;
    counter = &redraws;
    SetToolbarDocksRedrawer([]() { ++*counter; });
    Make(7419, {{4011, "Row", 0, All}, {4012, "Column", 0, All}, {4015, "Expert", 0, 4}});
    Choose(2000, false);
    EXPECT_EQ(Shown(), (std::vector<int>{4012, 4015}));
    EXPECT_TRUE(bar->GetItems()[0].userHidden);
    EXPECT_EQ(redraws, 1);

    Choose(2001, false);
    EXPECT_EQ(Shown(), (std::vector<int>{4012, 4015}));
    EXPECT_FALSE(bar->GetItems()[1].userHidden);
    EXPECT_EQ(redraws, 1);
    bar->ShowCustomizeMenu();
    EXPECT_TRUE(FindLine(2001)->checked);
    EXPECT_FALSE(FindLine(2000)->checked);

    // Ticking brings it back at its place.
    Choose(2000, true);
    EXPECT_EQ(Shown(), (std::vector<int>{4011, 4012, 4015}));
    SetToolbarDocksRedrawer(nullptr);
}

// The orientation and text items; a vertical toolbar with texts has
// buttons of one width however long their labels.
TEST_F(ToolbarTest, OrientationTextsAndEqualWidths)
{
    Make(7421, {{3701, "New", 0, All}, {3702, "Open a much longer label", 0, All}, {3703, "Save", 0, All}});
    // Side by side, then stacked.
    EXPECT_GE(bar->GetToolRect(3702).x, bar->GetToolRect(3701).GetRight());

    Choose(1000, false);
    ASSERT_TRUE(bar->IsVertical());
    EXPECT_NE(bar->GetArtProvider()->GetFlags() & wxAUI_TB_VERTICAL, 0u);
    EXPECT_GE(bar->GetToolRect(3702).y, bar->GetToolRect(3701).GetBottom());
    const int width = bar->GetToolRect(3701).width;
    EXPECT_EQ(bar->GetToolRect(3702).width, width);
    EXPECT_EQ(bar->GetToolRect(3703).width, width);
    wxClientDC dc(bar);
    dc.SetFont(bar->GetFont());
    EXPECT_GE(width, dc.GetTextExtent("Open a much longer label").x);

    // Texts off: the labels no longer widen or heighten the buttons.
    const int withTextHeight = bar->GetToolRect(3701).height;
    Choose(1001, false);
    EXPECT_EQ(bar->GetWindowStyleFlag() & wxAUI_TB_TEXT, 0);
    EXPECT_FALSE(bar->showText);
    EXPECT_LT(bar->GetToolRect(3701).height, withTextHeight);
    EXPECT_LT(bar->GetToolRect(3702).width, width);

    Choose(1000, false);
    EXPECT_FALSE(bar->IsVertical());
    EXPECT_EQ(bar->GetArtProvider()->GetFlags() & wxAUI_TB_VERTICAL, 0u);
}

// Closing from the menu gives a docked toolbar's content back to its
// palette first, then closes the palette.
TEST_F(ToolbarTest, CloseTakesTheContentOutOfTheDock)
{
    Make(7421, {{3701, "New", 0, All}, {3702, "Open", 0, All}});
    auto dock = std::make_unique<wxFrame>(nullptr, wxID_ANY, "dock");
    palette->Content()->Reparent(dock.get());
    ASSERT_TRUE(bar->IsEmbedded());
    Choose(1002, true);
    EXPECT_FALSE(bar->IsEmbedded());
    EXPECT_EQ(palette->Content()->GetParent(), palette);
    EXPECT_EQ(palette->destroyCalls, 1);
}

// The export-separately tool comes and goes with variable marks; an
// unchanged answer leaves the tools as they are (a rebuild would drop the
// separator put in directly).
TEST_F(ToolbarTest, ExportSeparatelyFollowsVariableMarks)
{
    Make(7420, {{4007, "Import", 0, All}, {4021, "Export sep", 0, All}, {4009, "Help", 0, All}});
    bool marks = true;
    bar->variableMarksSource = [&marks]() { return marks; };
    bar->UpdateVariableMarksTool();
    EXPECT_EQ(Shown(), (std::vector<int>{4007, 4021, 4009}));

    marks = false;
    bar->UpdateVariableMarksTool();
    EXPECT_EQ(Shown(), (std::vector<int>{4007, 4009}));
    EXPECT_TRUE(bar->GetItems()[1].programHidden);

    bar->wxAuiToolBar::AddSeparator();
    bar->UpdateVariableMarksTool();
    EXPECT_EQ(Shown(), (std::vector<int>{4007, 4009, 0}));

    marks = true;
    bar->UpdateVariableMarksTool();
    EXPECT_EQ(Shown(), (std::vector<int>{4007, 4021, 4009}));
}

// Tool states from the editing mode and the open palettes.
TEST_F(ToolbarTest, ToolStatesFollowModeAndPalettes)
{
    Make(7420, {{4002, "Select", 2, 6}, {4003, "Zoom", 2, All}, {4004, "Pan", 2, All}, {3101, "Sheet", 1, All},
                {3102, "Marks", 1, All}});
    auto sheetPalette = std::make_unique<wxFrame>(nullptr, 3601, "sheet");
    RegisterWindow(sheetPalette.get());
    const struct
    {
        int current;
        int checkedTool;
    } rows[] = {{3, 4002}, {0, 4003}, {1, 4003}, {2, 4004}};
    for (const auto& row : rows)
    {
        editMode.m_tool = row.current;
        bar->SetToolMode(4, 0);
        for (int id : {4002, 4003, 4004})
            EXPECT_EQ((bar->FindTool(id)->GetState() & wxAUI_BUTTON_STATE_CHECKED) != 0, id == row.checkedTool)
                << "mode " << row.current << " tool " << id;
        EXPECT_NE(bar->FindTool(3101)->GetState() & wxAUI_BUTTON_STATE_CHECKED, 0);
        EXPECT_EQ(bar->FindTool(3102)->GetState() & wxAUI_BUTTON_STATE_CHECKED, 0);
    }
    UnregisterWindow(sheetPalette.get());
    bar->SetToolMode(4, 0);
    EXPECT_EQ(bar->FindTool(3101)->GetState() & wxAUI_BUTTON_STATE_CHECKED, 0);
}

// The file tools follow the controller: save while the job has changes,
// the recent-file tools while their histories have entries; the tool tips
// follow the controller's tool-tip setting.
TEST_F(ToolbarTest, FileToolsFollowTheController)
{
    FakeKitJob job;
    job.settings.ToolTip = false;
    Make(7421, {{3703, "Save", 0, All}, {4018, "Last job", 0, All}, {4017, "Last template", 0, All}},
         DockState::Floating, job.Handle());
    auto disabled = [this](int id) { return (bar->FindTool(id)->GetState() & wxAUI_BUTTON_STATE_DISABLED) != 0; };
    EXPECT_NE(bar->GetWindowStyleFlag() & wxAUI_TB_NO_TOOLTIPS, 0);
    job.saved = true;
    bar->SetToolMode(4, 0);
    EXPECT_TRUE(disabled(3703));
    EXPECT_TRUE(disabled(4018));
    EXPECT_TRUE(disabled(4017));

    job.saved = false;
    job.jobHistory = true;
    job.settings.ToolTip = true;
    bar->SetToolMode(4, 0);
    EXPECT_FALSE(disabled(3703));
    EXPECT_FALSE(disabled(4018));
    EXPECT_TRUE(disabled(4017));
    EXPECT_EQ(bar->GetWindowStyleFlag() & wxAUI_TB_NO_TOOLTIPS, 0);
    delete palette;
    palette = nullptr;
}

// The rulers tool follows the controller's rulers option; the page tool
// is checked while the page strips are open: the one group's strip, or
// every group's strip when the job has several.
TEST_F(ToolbarTest, RulersAndPageToolStates)
{
    FakeKitJob job;
    PageGroups& groups = *job.document.GetPageGroups();
    while (groups.GetGroupCount() > 0)
        groups.RemoveGroup(groups.GetGroupId(0), false);
    Make(7420, {{4005, "Rulers", 1, All}, {4019, "Pages", 1, 6}}, DockState::Floating, job.Handle());
    auto checked = [this](int id) { return (bar->FindTool(id)->GetState() & wxAUI_BUTTON_STATE_CHECKED) != 0; };
    std::vector<std::unique_ptr<wxFrame>> strips;
    auto openStrip = [&strips](int windowId)
    {
        strips.push_back(std::make_unique<wxFrame>(nullptr, windowId, "strip"));
        RegisterWindow(strips.back().get());
    };
    auto closeStrips = [&strips]()
    {
        for (auto& strip : strips)
            UnregisterWindow(strip.get());
        strips.clear();
    };

    const struct
    {
        const char* what;
        bool rulers;
        int groupCount;            // groups 0, 1, ... with tabs 3000, 3001, ...
        std::vector<int> withStrip; // groups that have a page strip
        std::vector<int> open;      // strips registered
        bool pagesChecked;
    } rows[] = {
        {"no group", true, 0, {}, {3500}, false},
        {"one group, its strip open", false, 1, {0}, {3500}, true},
        {"one group, its strip closed", true, 1, {0}, {}, false},
        {"one group without a strip", false, 1, {}, {3500}, false},
        {"two groups, one strip open", true, 2, {0, 1}, {3500}, false},
        {"two groups, both open", false, 2, {0, 1}, {3500, 3501}, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        while (groups.GetGroupCount() > 0)
            groups.RemoveGroup(groups.GetGroupId(0), false);
        for (int id = 0; id < row.groupCount; ++id)
            groups.AddGroup(id);
        groups.RenumberGroups();
        for (int id : row.withStrip)
            groups.SetGroupPanelId(3500 + id, id);
        for (int windowId : row.open)
            openStrip(windowId);
        job.settings.Rulers = row.rulers;
        bar->SetToolMode(4, 0);
        EXPECT_EQ(checked(4005), row.rulers);
        EXPECT_EQ(checked(4019), row.pagesChecked);
        closeStrips();
    }
    delete palette;
    palette = nullptr;
}

// The help text under the pointer, and the help tool's reset of the
// states.
TEST_F(ToolbarTest, HelpTextAndResetOfStates)
{
    Make(7420, {{4007, "Import", 0, All}, {4008, "Export", 0, All}, {4009, "Help", 0, All}});
    log.pointer.position = ToolCentreOnScreen(4008);
    EXPECT_EQ(bar->GetHelpTextAtPoint(log.pointer.position), "Export tip");

    bar->FindTool(4008)->SetState(wxAUI_BUTTON_STATE_HOVER);
    bar->FindTool(4007)->SetState(wxAUI_BUTTON_STATE_PRESSED);
    bar->ResetToolStates();
    for (int id : {4007, 4008, 4009})
        EXPECT_EQ(bar->FindTool(id)->GetState() & (wxAUI_BUTTON_STATE_HOVER | wxAUI_BUTTON_STATE_PRESSED), 0)
            << id;
}

// Hovering a palette tool asks for its palette's highlight; a refused
// request is remembered; leaving clears it.
TEST_F(ToolbarTest, PaletteToolsHighlightTheirPalettes)
{
    static std::vector<int> requests;
    static std::vector<bool> clears;
    static bool grant = true;
    requests.clear();
    clears.clear();
    ToolbarHighlightCalls calls;
    calls.request = [](int id)
    {
        requests.push_back(id);
        return grant;
    };
    calls.clear = [](bool forget) { clears.push_back(forget); };
    SetToolbarHighlightCalls(calls, []() { return 1; });
    Make(7422, {{4019, "Pages", 1, 6}, {3101, "Sheet", 1, All}});

    auto hover = [this](const wxPoint& at)
    {
        wxMouseEvent event(wxEVT_MOTION);
        event.SetPosition(at);
        bar->OnPaletteToolHover(event);
    };
    auto centre = [this](int id) { return bar->ScreenToClient(ToolCentreOnScreen(id)); };
    hover(centre(3101));
    hover(centre(4019));
    EXPECT_EQ(requests, (std::vector<int>{3601, 3500}));
    grant = false;
    hover(centre(3101));
    EXPECT_EQ(Palettes.lastHighlightId, 3601);
    grant = true;
    hover(wxPoint(bar->GetClientSize().x + 20, 1));
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    bar->OnPaletteToolLeave(leave);
    EXPECT_EQ(clears, (std::vector<bool>{true, true}));
}

// Without the framework's count of page groups the toolbar asks the job:
// the page tool highlights the page strip only while there is one group.
TEST_F(ToolbarTest, ThePageToolAsksTheJobForItsPageGroups)
{
    static std::vector<int> requests;
    static int clears = 0;
    requests.clear();
    clears = 0;
    ToolbarHighlightCalls calls;
    calls.request = [](int id)
    {
        requests.push_back(id);
        return true;
    };
    calls.clear = [](bool) { ++clears; };
    SetToolbarHighlightCalls(calls, nullptr);
    FakeKitJob job;
    PageGroups& groups = *job.document.GetPageGroups();
    Make(7422, {{4019, "Pages", 1, 6}, {3101, "Sheet", 1, All}}, DockState::Floating, job.Handle());
    wxMouseEvent event(wxEVT_MOTION);
    event.SetPosition(bar->ScreenToClient(ToolCentreOnScreen(4019)));
    for (int count : {1, 2, 1})
    {
        while (groups.GetGroupCount() > count)
            groups.RemoveGroup(groups.GetGroupId(groups.GetGroupCount() - 1), false);
        for (int id = 0; groups.GetGroupCount() < count; ++id)
            groups.AddGroup(id);
        bar->OnPaletteToolHover(event);
    }
    EXPECT_EQ(requests, (std::vector<int>{3500, 3500}));
    EXPECT_EQ(clears, 1);
    delete palette;
    palette = nullptr;
}

// Dragging by the gripper moves the palette with the pointer; the release
// docks it where the framework finds a toolbar dock, and the toolbar turns
// to the dock's orientation. Elsewhere it stays floating and is fitted.
TEST_F(ToolbarTest, GripperDragDocksOrFloats)
{
    for (bool dockHere : {true, false})
    {
        SCOPED_TRACE(dockHere);
        if (palette)
            delete palette;
        palette = nullptr;
        log.relayouts.clear();
        Make(7421, {{3701, "New", 0, All}, {3702, "Open", 0, All}});
        log.floating = {palette};
        palette->minFrameSize = wxSize(120, 40);
        log.dockHere = dockHere;
        log.dockedState = DockState::LeftToolbar;
        log.dockedIndex = 2;
        const wxPoint grip(2, bar->GetClientSize().y / 2);
        const wxPoint offset = grip + bar->GetScreenPosition() - palette->GetScreenPosition();
        Mouse(wxEVT_LEFT_DOWN, grip, true);
        ASSERT_TRUE(bar->IsDragging());
        log.pointer.position = wxPoint(400, 350);
        log.pointer.leftDown = true;
        Mouse(wxEVT_MOTION, grip + wxPoint(30, 30), true);
        EXPECT_EQ(palette->GetPosition(), log.pointer.position - offset);
        EXPECT_TRUE(palette->dragging);
        Mouse(wxEVT_LEFT_UP, grip + wxPoint(30, 30), false);
        EXPECT_FALSE(bar->IsDragging());
        EXPECT_FALSE(palette->dragging);
        ASSERT_EQ(log.dockPoints.size(), 1u);
        EXPECT_EQ(log.dockPoints[0], log.pointer.position);
        log.dockPoints.clear();
        EXPECT_EQ(bar->IsVertical(), dockHere);
        if (dockHere)
        {
            ASSERT_EQ(log.relayouts.size(), 1u);
            EXPECT_EQ(log.relayouts[0].dropIndex, 2);
            EXPECT_EQ(palette->fitToAreaCalls, 0);
        }
        else
        {
            EXPECT_EQ(palette->fitToAreaCalls, 1);
            ASSERT_EQ(palette->dockedSizes.size(), 1u);
            EXPECT_EQ(palette->dockedSizes[0], std::make_pair(palette->minFrameSize.x, palette->minFrameSize.y));
        }
    }
}

// A click past the gripper is the library's: no drag starts.
TEST_F(ToolbarTest, ClickOnAToolStartsNoDrag)
{
    Make(7421, {{3701, "New", 0, All}});
    const wxRect tool = bar->GetToolRect(3701);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(tool.x + tool.width / 2, tool.y + tool.height / 2));
    bar->OnMouse(down);
    EXPECT_FALSE(bar->IsDragging());
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(down.GetPosition());
    bar->OnMouse(up);
}

// The docks' orientation: the left toolbar dock turns a horizontal toolbar
// vertical, the top one back; other states leave it.
TEST_F(ToolbarTest, OrientationFollowsTheDock)
{
    Make(7421, {{3701, "New", 0, All}}, DockState::LeftToolbar);
    EXPECT_TRUE(bar->IsVertical());
    bar->OrientForDock(DockState::TopToolbar);
    EXPECT_FALSE(bar->IsVertical());
    bar->OrientForDock(DockState::LeftColumn);
    EXPECT_FALSE(bar->IsVertical());
    bar->OrientForDock(DockState::LeftToolbar);
    EXPECT_TRUE(bar->IsVertical());
}

namespace
{

// Reads the art's gripper pens.
struct ArtProbe : wxVAuiToolBarArt
{
    wxColour Light() const { return m_gripperPen1.GetColour(); }
    wxColour Mid() const { return m_gripperPen2.GetColour(); }
    wxColour Shadow() const { return m_gripperPen3.GetColour(); }
    wxColour Base() const { return m_baseColour; }
    wxColour Highlight() const { return m_highlightColour; }
};

wxColour Pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

// The enlarged gripper dots: squares of 6 pixels from scale 2 and of 4
// below, light on top and left, mid inside, shadow on bottom and right.
// Hand-worked for a gripper 16 wide and 40 long: at scale 2 the margin is
// 6 and the step 10, two dots fit, the first 7 down and 6 across; at scale
// 1.5 margin 4, step 6, four dots, the first 6 down and 5 across.
TEST_F(ToolbarTest, GripperDotsAtBothScales)
{
    Make(7421, {{3701, "New", 0, All}});
    const struct
    {
        double scale;
        int size;
        int along;
        int across;
    } rows[] = {{2.0, 6, 7, 6}, {1.5, 4, 6, 5}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.scale);
        ArtProbe art;
        art.scale = row.scale;
        wxBitmap bitmap(16, 40);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
            art.DrawGripper(dc, bar, wxRect(0, 0, 16, 40));
        }
        const wxImage image = bitmap.ConvertToImage();
        const int x = row.across, y = row.along, s = row.size;
        EXPECT_EQ(Pixel(image, x - 1, y), *wxRED);
        EXPECT_EQ(Pixel(image, x, y - 1), *wxRED);
        EXPECT_EQ(Pixel(image, x, y), art.Light());
        EXPECT_EQ(Pixel(image, x, y + s - 2), art.Light());
        EXPECT_EQ(Pixel(image, x + 1, y + 1), art.Mid());
        EXPECT_EQ(Pixel(image, x + s - 2, y + s - 2), art.Mid());
        EXPECT_EQ(Pixel(image, x + s - 1, y + s - 1), art.Shadow());
        EXPECT_EQ(Pixel(image, x + s - 1, y), art.Shadow());
        EXPECT_EQ(Pixel(image, x + s, y + s - 1), *wxRED);
    }
}

// The background gradient, and the pressed, hover and checked colours of
// a button.
TEST_F(ToolbarTest, ArtColours)
{
    Make(7421, {{3701, "New", 1, All}});
    ArtProbe art;
    wxBitmap bitmap(40, 40);
    {
        wxMemoryDC dc(bitmap);
        art.DrawBackground(dc, bar, wxRect(0, 0, 40, 40));
    }
    wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(Pixel(image, 20, 0), art.Base().ChangeLightness(130));

    const wxColour highlight = art.Highlight();
    wxAuiToolBarItem tool = *bar->FindTool(3701);
    const struct
    {
        int state;
        wxColour border;
        wxColour fill;
    } rows[] = {
        {wxAUI_BUTTON_STATE_PRESSED, highlight, highlight.ChangeLightness(140)},
        {wxAUI_BUTTON_STATE_HOVER, highlight.ChangeLightness(150), highlight.ChangeLightness(180)},
        {wxAUI_BUTTON_STATE_HOVER | wxAUI_BUTTON_STATE_CHECKED, highlight, highlight.ChangeLightness(150)},
        {wxAUI_BUTTON_STATE_CHECKED, highlight, highlight.ChangeLightness(170)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.state);
        tool.SetState(row.state);
        wxBitmap button(40, 40);
        {
            wxMemoryDC dc(button);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            art.DrawButton(dc, bar, tool, wxRect(0, 0, 40, 40));
        }
        image = button.ConvertToImage();
        EXPECT_EQ(Pixel(image, 0, 20), row.border);
        EXPECT_EQ(Pixel(image, 1, 1), row.fill);
    }
}

namespace
{

// Pixels that differ from the top-left one: the picture's ink.
int InkPixels(const wxImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) != image.GetRed(0, 0) || image.GetGreen(x, y) != image.GetGreen(0, 0) ||
                image.GetBlue(x, y) != image.GetBlue(0, 0) ||
                (image.HasAlpha() && image.GetAlpha(x, y) != image.GetAlpha(0, 0)))
                ++ink;
    return ink;
}

bool SameImage(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y) ||
                (a.HasAlpha() && b.HasAlpha() && a.GetAlpha(x, y) != b.GetAlpha(x, y)))
                return false;
    return true;
}

} // namespace

// Every toolbar picture exists at 16 and 32 pixels, draws something, and
// no two of the drawn ones look the same.
TEST(ToolbarPictures, EveryToolHasItsOwnPictureAtBothSizes)
{
    wxInitAllImageHandlers();
    RegisterKitPictures();
    SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
    std::vector<wxString> names = ToolbarPictureNames();
    ASSERT_EQ(names.size(), 36u);
    std::vector<wxImage> drawn;
    for (const wxString& name : names)
    {
        SCOPED_TRACE(name.ToStdString());
        wxBitmap normal, twice;
        ASSERT_TRUE(LoadResourcePicture(name, false, normal));
        ASSERT_TRUE(LoadResourcePicture(name, true, twice));
        EXPECT_EQ(normal.GetSize(), wxSize(16, 16));
        EXPECT_EQ(twice.GetSize(), wxSize(32, 32));
        const wxImage image = normal.ConvertToImage();
        EXPECT_GT(InkPixels(image), 12);
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_FALSE(SameImage(image, drawn[i])) << "same as " << names[i];
        drawn.push_back(image);
    }
    for (const char* name : {"IDB_NEWIMPO", "IDB_OPENIMPO", "IDB_SAVEIMPO", "IDB_SAVETEMP", "IDB_OPENTEMP",
                             "IDB_HELP", "IDB_LUPA", "IDB_DELEPOZ"})
    {
        SCOPED_TRACE(name);
        wxBitmap normal, twice;
        ASSERT_TRUE(LoadResourcePicture(name, false, normal));
        ASSERT_TRUE(LoadResourcePicture(name, true, twice));
        EXPECT_EQ(normal.GetSize(), wxSize(16, 16));
        EXPECT_EQ(twice.GetSize(), wxSize(32, 32));
    }
    SetPictureFolder(wxString());
}
