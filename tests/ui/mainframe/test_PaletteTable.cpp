// The palette table: palette commands open, show again and close palettes;
// the dock a palette takes from a dock area's context menu; the palettes of
// the features in use, opened after a recompute; the quick presets palette
// with its two pages and its presets.

#include "MainFrameFixture.h"

#include "FakeTiming.h"
#include "KitHost.h"
#include "MainTiming.h"
#include "PaletteGlobals.h"

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "ImportPaletteCalls.h"
#include "KitDialogSeams.h"
#include "KitState.h"
#include "LayoutPanelCalls.h"
#include "MainToolbars.h"
#include "MarkPaletteBuilders.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PanelPlacements.h"
#include "Pozice.h"
#include "QuickPresetPictures.h"
#include "ResourcePictures.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxImagePanel.h"
#include "wxTPanel.h"
#include "wxVAuiToolBar.h"

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/checkbox.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace frame_test;

namespace {

void ForgetSavedLayout()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/Tools");
    config.DeleteGroup("/Panels");
}

class PaletteTableTest : public FrameTest
{
public:
    void SetUp() override
    {
        // The marks palettes, as the plug-in's assembly hands them over.
        InstallMarkPaletteCalls();
        FrameTest::SetUp();
        SetGuiThreadId(std::this_thread::get_id());
        ForgetSavedLayout();
        // The application's message boxes, as the program installs them.
        InstallKitDialogSeams();
        Answer(wxID_OK);
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        SetControllerQuestionHandler(nullptr);
        SetRememberedAnswerLookup(nullptr);
        const wxString lastState = frame ? Controller().GetLastStatePath() : wxString();
        FrameTest::TearDown();
        if (!lastState.empty() && wxFileExists(lastState))
            wxRemoveFile(lastState);
        ForgetSavedLayout();
        SetGuiThreadId(std::thread::id());
    }
    // Every dialog of the case is answered so, and counted.
    void Answer(int answer)
    {
        ModalRunner runner;
        runner.runDialog = [this, answer](wxDialog& dialog) {
            ++questions;
            return PressDialogButton(dialog, answer);
        };
        SetModalRunner(runner);
    }
    CProstredi& Controller() { return *frame->GetController(); }
    Montaz& Current() { return *frame->GetCurrentMontaz(); }
    bool Checked(int id)
    {
        bool checked = false;
        return Current().GetCommandCheck(id, checked) && checked;
    }
    // The palette command as its menu item sends it.
    void Command(int id, int checked)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(checked);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
    // Lets the toolkit delete the windows closed meanwhile.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            wxTheApp->ProcessIdle();
    }
    int Count(int id)
    {
        int count = 0;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->GetId() == id && !window->IsBeingDeleted())
                ++count;
        return count;
    }
    int questions = 0;
};

// The window's one-shot timers run on the test's clock: the highlight
// timer fires only when the test moves the clock on.
class PaletteHighlightTest : public PaletteTableTest
{
public:
    void SetUp() override
    {
        SetMainTimersTiming(&timing);
        PaletteTableTest::SetUp();
    }
    void TearDown() override
    {
        PaletteTableTest::TearDown();
        SetMainTimersTiming(nullptr);
    }
    mainframe_test::FakeTiming timing;
};

} // namespace

// A palette command that opens its palette, or shows a hidden one again,
// highlights it for a while: the highlight timer starts with the brief
// period, and when it fires the highlight goes. Closing highlights nothing.
TEST_F(PaletteHighlightTest, AnOpenedPaletteIsHighlightedUntilItsTimerFires)
{
    OpenFrame();
    Controller().SetMode(4, false, false, 0);
    mainframe_test::FakeTiming::Timer* highlight = timing.Find(MainTimerId::Highlight);
    ASSERT_NE(highlight, nullptr);
    Palettes.lastHighlightId = -1;

    struct Step
    {
        const char* name;
        std::function<void()> act;
        bool highlighted;
    };
    const Step steps[] = {
        {"opened", [this] { Command(3103, 1); }, true},
        {"shown again",
         [this] {
             LookupWindow(3603)->Hide();
             Command(3103, -1);
         },
         true},
        {"closed", [this] { Command(3103, 0); }, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const int starts = highlight->starts;
        step.act();
        if (!step.highlighted)
        {
            EXPECT_EQ(highlight->starts, starts);
            EXPECT_FALSE(highlight->running);
            EXPECT_EQ(mainHighlightId.load(), -1);
            continue;
        }
        ASSERT_NE(LookupWindow(3603), nullptr);
        EXPECT_EQ(highlight->starts, starts + 1);
        EXPECT_TRUE(highlight->running);
        EXPECT_EQ(highlight->period, 1500);
        EXPECT_EQ(mainHighlightId.load(), 3603);
        timing.Advance(1499);
        EXPECT_EQ(mainHighlightId.load(), 3603) << "still highlighted";
        timing.Advance(1);
        EXPECT_FALSE(highlight->running);
        EXPECT_EQ(mainHighlightId.load(), -1) << "the highlight went with the timer";
    }
}

// Palette commands open their palette once, show a hidden one again, close
// an open one; commands without a row open nothing.
TEST_F(PaletteTableTest, PaletteCommandsOpenShowAndCloseTheirPalettes)
{
    OpenFrame();
    Controller().SetMode(4, false, false, 0);

    Command(3103, 1);
    ASSERT_NE(LookupWindow(3603), nullptr);
    Command(3103, 1);
    EXPECT_EQ(Count(3603), 1);

    LookupWindow(3603)->Hide();
    Command(3103, -1);
    EXPECT_TRUE(LookupWindow(3603)->IsShown());
    EXPECT_EQ(Count(3603), 1);

    Command(3103, 0);
    Settle();
    EXPECT_EQ(LookupWindow(3603), nullptr);
    Command(3103, 0);
    EXPECT_EQ(LookupWindow(3603), nullptr);

    struct Row
    {
        int command;
        bool opens;
    };
    const Row rows[] = {{3105, true}, {3106, true}, {3109, true}, {3118, true},
                        {3107, false}, {3120, false}, {3123, false}, {3124, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.command);
        Command(row.command, 1);
        EXPECT_EQ(LookupWindow(row.command + 500) != nullptr, row.opens);
    }
}

namespace {

// Every shown tool of the toolbars, in order: its id and state.
std::vector<std::pair<int, int>> ToolStates()
{
    std::vector<std::pair<int, int>> tools;
    for (const ToolbarSpec& spec : ToolbarSpecs())
        if (wxVAuiToolBar* bar = MainToolbars::FindToolbar(spec.paletteId))
            for (size_t i = 0; i < bar->GetToolCount(); ++i)
            {
                const wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
                tools.emplace_back(tool->GetId(), tool->GetState());
            }
    return tools;
}

} // namespace

// An opening takes the toolbars' tool states in place: afterwards they are
// the states a full rebuild gives, the opened palette's toggle checked.
TEST_F(PaletteTableTest, AnOpeningLeavesTheToolbarsAsAFullUpdateWould)
{
    OpenFrame();
    Controller().SetMode(4, false, false, 0);
    wxVAuiToolBar* palettes = MainToolbars::FindToolbar(ToolbarPaletteId::Palettes);
    ASSERT_NE(palettes, nullptr);

    // The marks details come with the marks palette, whose toggle checks.
    const struct
    {
        int command;
        int toggle;
    } openings[] = {{3103, 3103}, {3119, 3102}, {3106, 3106}};
    for (const auto& opening : openings)
    {
        SCOPED_TRACE(opening.command);
        ASSERT_EQ(LookupWindow(opening.command + 500), nullptr);
        const wxAuiToolBarItem* toggle = palettes->FindTool(opening.toggle);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->GetState() & wxAUI_BUTTON_STATE_CHECKED, 0);
        Command(opening.command, 1);
        ASSERT_NE(LookupWindow(opening.command + 500), nullptr);
        const auto afterOpening = ToolStates();
        EXPECT_NE(palettes->FindTool(opening.toggle)->GetState() & wxAUI_BUTTON_STATE_CHECKED, 0);
        Controller().UpdateToolbars(0);
        EXPECT_EQ(afterOpening, ToolStates());
    }

    // Closing and opening again checks the toggle again.
    Command(3103, 0);
    Settle();
    Controller().UpdateToolbars(0);
    const wxAuiToolBarItem* toggle = palettes->FindTool(3103);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->GetState() & wxAUI_BUTTON_STATE_CHECKED, 0);
    Command(3103, 1);
    EXPECT_NE(palettes->FindTool(3103)->GetState() & wxAUI_BUTTON_STATE_CHECKED, 0);
    const auto reopened = ToolStates();
    Controller().UpdateToolbars(0);
    EXPECT_EQ(reopened, ToolStates());
}

// A palette whose title switch is on asks before it closes; Cancel keeps it
// open, OK closes it and switches the feature off.
TEST_F(PaletteTableTest, AClosingPaletteWithItsSwitchOnAsksFirst)
{
    OpenFrame();
    frame->ShowPalette(3103, true, 7, true, wxPoint(-1, -1), false);
    auto* title = dynamic_cast<wxCheckBox*>(LookupWindow(3603)->FindWindow(6539));
    ASSERT_NE(title, nullptr);

    // Without the switch it closes without a question.
    frame->ShowPalette(3103, false, 7, true, wxPoint(-1, -1), false);
    Settle();
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(LookupWindow(3603), nullptr);

    frame->ShowPalette(3103, true, 7, true, wxPoint(-1, -1), false);
    title = dynamic_cast<wxCheckBox*>(LookupWindow(3603)->FindWindow(6539));
    title->SetValue(true);
    Answer(wxID_CANCEL);
    frame->ShowPalette(3103, false, 7, true, wxPoint(-1, -1), false);
    Settle();
    EXPECT_EQ(questions, 1);
    EXPECT_NE(LookupWindow(3603), nullptr);

    Answer(wxID_OK);
    frame->ShowPalette(3103, false, 7, true, wxPoint(-1, -1), false);
    Settle();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(LookupWindow(3603), nullptr);
}

// The impositions notebook opens by its command in expert mode only.
TEST_F(PaletteTableTest, TheImpositionsNotebookOpensOnlyInExpertMode)
{
    OpenFrame();
    Controller().SetMode(1, false, false, 0);
    Command(3110, 1);
    EXPECT_EQ(LookupWindow(3610), nullptr);
    Controller().SetMode(4, false, false, 0);
    Command(3110, 1);
    EXPECT_NE(LookupWindow(3610), nullptr);
}

// The marks details open the marks palette first, floating; the details
// button toggles the details palette; its saved-settings row takes the
// marks palette's list.
TEST_F(PaletteTableTest, MarksDetailsComeWithTheMarksPaletteAndTheirButtonToggles)
{
    OpenFrame();
    Controller().SetMode(4, false, false, 0);
    ASSERT_EQ(LookupWindow(3602), nullptr);

    Command(3119, 1);
    auto* marks = dynamic_cast<wxFrPanel*>(LookupWindow(3602));
    auto* details = dynamic_cast<wxFrPanel*>(LookupWindow(3619));
    ASSERT_NE(marks, nullptr);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->dockState, 3);
    EXPECT_EQ(marks->dockState, 0);
    EXPECT_NE(LookupWindow(7397), nullptr);
    EXPECT_NE(LookupWindow(7398), nullptr);

    wxCommandEvent button(wxEVT_BUTTON, 6711);
    frame->OnMarksDetailsButton(button);
    Settle();
    EXPECT_EQ(LookupWindow(3619), nullptr);
    EXPECT_NE(LookupWindow(3602), nullptr);
    frame->OnMarksDetailsButton(button);
    EXPECT_NE(LookupWindow(3619), nullptr);
    EXPECT_EQ(Count(3619), 1);
}

// The sheet size, plate and info rows open nothing while no builder is
// installed (the layout library installs them).
TEST_F(PaletteTableTest, LayoutRowsOpenThroughTheLayoutCalls)
{
    OpenFrame();
    const LayoutPanelCalls saved = GetLayoutPanelCalls();
    std::vector<std::pair<int, int>> built;
    LayoutPanelCalls calls = saved;
    auto make = [this, &built](int id, const char* name) {
        return [this, &built, id, name](wxFrame& parent, CProstredi& controller, int dock) -> wxWindow* {
            built.emplace_back(id, dock);
            auto* palette = new wxFrPanel(&parent, id, name, name, wxString(), 0, dock == 7 ? 0 : dock, &controller,
                                          3, false, nullptr, false, 1, 0, false);
            palette->ShowPanel(true, false, wxDefaultPosition);
            return palette;
        };
    };
    calls.buildSheetSizePalette = make(3601, "pagesize");
    calls.buildPlatePalette = make(3622, "platesize");
    calls.buildInfoPalette = [&make](wxFrame& parent, CProstredi& controller) {
        return make(3613, "IPanel")(parent, controller, -1);
    };
    SetLayoutPanelCalls(calls);
    for (int command : {3101, 3122, 3113})
        if (wxWindow* open = LookupWindow(command + 500))
        {
            open->Destroy();
            Settle();
        }
    built.clear();
    frame->SetDockAreaForMenu(7354, wxPoint());
    Command(3101, 1);
    frame->SetDockAreaForMenu(0, wxPoint());
    frame->ShowPalette(3122, true, 7, true, wxPoint(-1, -1), false);
    frame->ShowPalette(3113, true, 2, true, wxPoint(-1, -1), false);
    SetLayoutPanelCalls(saved);
    // The info palette keeps its own place whatever dock is asked.
    EXPECT_EQ(built, (std::vector<std::pair<int, int>>{{3601, 5}, {3622, 7}, {3613, -1}}));
    for (int id : {3601, 3622, 3613})
        EXPECT_NE(LookupWindow(id), nullptr) << id;
}

// The variable-data row opens its palette through the palette's library
// once, floating for dock 7; the tool update hands it the settings.
TEST_F(PaletteTableTest, TheImportRowOpensItsPaletteOnceAndTheSweepUpdatesIt)
{
    OpenFrame();
    std::vector<int> docks;
    int updates = 0;
    ImportPaletteCalls calls;
    calls.build = [this, &docks](wxWindow* parent, CProstredi& controller, int dock) {
        EXPECT_EQ(parent, frame);
        EXPECT_EQ(&controller, frame->GetController());
        docks.push_back(dock);
        auto* palette = new wxFrPanel(frame, 3621, "import", "import", wxString(), 0, dock == 7 ? 3 : dock,
                                      frame->GetController(), 3, false, nullptr, false, 1, 0, true);
        palette->ShowPanel(true, false, wxDefaultPosition);
    };
    calls.update = [&updates](CProstredi&, bool force) {
        EXPECT_FALSE(force);
        ++updates;
    };
    SetImportPaletteCalls(calls);

    Command(3121, 1);
    Command(3121, 1);
    EXPECT_EQ(docks.size(), 1u);
    EXPECT_NE(LookupWindow(3621), nullptr);
    const int before = updates;
    Controller().UpdateToolbars(0);
    EXPECT_GT(updates, before);
    Command(3121, 0);
    Settle();
    EXPECT_EQ(LookupWindow(3621), nullptr);
    SetImportPaletteCalls(ImportPaletteCalls());
}

// The creep correction, auto-fill and align rows open their palettes
// through the builders the layout library hands the window.
TEST_F(PaletteTableTest, LayoutPaletteRowsOpenThroughTheirHooks)
{
    OpenFrame();
    std::vector<std::pair<int, int>> built;
    auto builder = [this, &built](int id, const char* name) {
        return [this, &built, id, name](int dock) {
            built.emplace_back(id, dock);
            auto* palette = new wxFrPanel(frame, id, name, name, wxString(), 0, 3, frame->GetController(), 3, false,
                                          nullptr, false, 1, 0, true);
            palette->ShowPanel(true, false, wxDefaultPosition);
        };
    };
    frame->GetPaletteTableHooks().buildOffset = builder(3604, "ofset");
    frame->GetPaletteTableHooks().buildAutoFill = builder(3611, "autofill");
    frame->GetPaletteTableHooks().buildAlign = builder(3626, "align");
    for (int command : {3104, 3111, 3126})
    {
        Command(command, 1);
        EXPECT_NE(LookupWindow(command + 500), nullptr) << command;
    }
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[0].first, 3604);
    EXPECT_EQ(built[1].first, 3611);
    EXPECT_EQ(built[2].first, 3626);
    EXPECT_EQ(GetPalettePlacementName(3104), "ofset");
    EXPECT_EQ(GetPalettePlacementName(3126), "align");
}

// The dock a palette takes from the dock area whose context menu chose it,
// and whether its saved placement is rewritten.
TEST_F(PaletteTableTest, TheContextMenusAreaDecidesTheDock)
{
    OpenFrame();
    struct Case
    {
        int command;
        const char* name;
        int stored; // -1: no saved placement
        int area;
        int dock;
        bool rewritten;
    };
    const Case cases[] = {
        {3122, "platesize", -1, 7354, 5, false}, {3103, "repeat", 3, 7353, 1, true},
        {3103, "repeat", 3, 7354, 5, true},
        {3103, "repeat", 3, 7355, 0, true},   {3103, "repeat", 3, 7356, 0, true},
        {3103, "repeat", 0, 7359, 3, true},
        {3103, "repeat", 5, 7354, 5, true},   {3115, "tbmain", 4, 7354, 4, true},
        {3115, "tbmain", 4, 7353, 6, true},   {3115, "tbmain", 6, 7358, 4, true},
        {3119, "marksdet", 3, 7354, 3, false}, {3119, "marksdet", 1, 7359, 3, true},
        {3103, "repeat", 8, 7353, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " from area " + std::to_string(c.area));
        PanelPlacements& placements = Controller().panelplacements;
        const wxRect saved(10, 20, 200, 100);
        if (c.stored >= 0)
            placements.SetPanelPlacement(c.name, saved, c.stored, 0, 0, false, 0, 2, wxSize(0, 0));
        frame->SetDockAreaForMenu(c.area, wxPoint(15, 25));
        int dock = -1;
        frame->GetPaletteDockForArea(c.command, &dock);
        frame->SetDockAreaForMenu(0, wxPoint());
        EXPECT_EQ(dock, c.dock);
        const int index = placements.FindPanelPlacement(c.name);
        if (c.stored < 0)
        {
            EXPECT_LT(index, 0);
            continue;
        }
        ASSERT_GE(index, 0);
        const PozicePanelu& record = placements.At(size_t(index));
        if (c.rewritten)
        {
            EXPECT_EQ(record.dockState, c.dock);
            // A changed dock forgets the slot in the old one.
            EXPECT_EQ(record.dockIndex, c.dock == c.stored ? 2 : -1);
            if (c.area == 7359)
            {
                EXPECT_EQ(record.rect.GetPosition(), frame->GetCanvas()->ClientToScreen(wxPoint(15, 25)));
            }
        }
        else
        {
            EXPECT_EQ(record.dockState, c.stored);
            EXPECT_EQ(record.dockIndex, 2);
        }
        // Each case starts without the record.
        placements.SetPanelPlacement(c.name, saved, 3, 0, 0, false, 0, -1, wxSize(0, 0));
    }
}

// After a recompute, a feature switched on opens its palette once and only
// once; the appearance palette is built when it is missing.
TEST_F(PaletteTableTest, UsedFeaturesOpenTheirPalettesOnce)
{
    OpenFrame();
    frame->ShowUsedPalettes();
    EXPECT_NE(LookupWindow(3608), nullptr);
    EXPECT_EQ(LookupWindow(3603), nullptr);
    EXPECT_EQ(LookupWindow(3606), nullptr);

    // The command's recompute opens the repeat palette.
    ASSERT_TRUE(Controller().DoImpositionCommand(6539, 1, true, true));
    ASSERT_TRUE(Checked(6539));
    EXPECT_EQ(Count(3603), 1);
    frame->ShowUsedPalettes();
    EXPECT_EQ(Count(3603), 1);
    EXPECT_EQ(LookupWindow(3606), nullptr);
    EXPECT_EQ(LookupWindow(3618), nullptr);
}

// The quick presets palette: "more" turns between its two pages both
// ways; a preset applies with one undo step; the presets that leave the
// quick mode ask first, and a declined question changes nothing.
TEST_F(PaletteTableTest, QuickPresetsTurnPagesAndApplyOnce)
{
    OpenFrame();
    Controller().SetMode(1, false, false, 0);
    frame->ShowPalette(3109, true, 7, true, wxPoint(-1, -1), false);
    auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(3609));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetCurrentPage(), 0);
    for (int expected : {1, 0, 1})
    {
        Controller().DoImpositionCommand(4128, 1, true, true);
        EXPECT_EQ(palette->GetCurrentPage(), expected);
    }

    // The same picture serves two presets of different ids.
    ASSERT_NE(LookupWindow(4120), nullptr);
    ASSERT_NE(LookupWindow(4121), nullptr);

    auto press = [](int id) {
        wxWindow* button = LookupWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    };
    ASSERT_EQ(Controller().GetMode(), 1);
    int undoBefore = Controller().GetUndoIndex();
    press(4116);
    EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + 1);
    EXPECT_EQ(Current().rowscount, 2);
    EXPECT_EQ(Current().columnscount, 2);
    EXPECT_FALSE(Current().IsOneSided());
    wxString undo;
    Controller().GetUndoActionText(undo);
    EXPECT_EQ(undo, GetTextForKey("UNDO/QUICK"));
    EXPECT_EQ(questions, 0);

    for (int id : {4110, 4125, 4127})
    {
        SCOPED_TRACE(id);
        Controller().SetMode(1, false, false, 0);
        ASSERT_EQ(Controller().GetMode(), 1);
        Answer(wxID_CANCEL);
        questions = 0;
        undoBefore = Controller().GetUndoIndex();
        press(id);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(Controller().GetUndoIndex(), undoBefore);
        EXPECT_EQ(Controller().GetMode(), 1);

        Answer(wxID_OK);
        questions = 0;
        press(id);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + 1);
        EXPECT_NE(Controller().GetMode(), 1);
    }
}

// The quick palette's own dock: the left column for a window placed higher
// than 649 pixels, else the strip above the canvas; a dock asked for wins.
TEST(QuickPaletteDock, FollowsThePlacedHeight)
{
    EXPECT_EQ(QuickPaletteDock(7, 650), 1);
    EXPECT_EQ(QuickPaletteDock(7, 649), 0);
    EXPECT_EQ(QuickPaletteDock(5, 900), 5);
    EXPECT_EQ(QuickPaletteDock(3, 400), 3);
}

TEST_F(PaletteTableTest, TheQuickPaletteDocksByTheWindowsPlacedHeight)
{
    OpenFrame();
    frame->ShowPalette(3109, true, 7, true, wxPoint(-1, -1), false);
    auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(3609));
    ASSERT_NE(palette, nullptr);
    ASSERT_GT(frame->GetPlacedHeight(), 0);
    EXPECT_EQ(palette->dockState, frame->GetPlacedHeight() > 649 ? 1 : 0);
}

// Each preset's picture shows the sheet the preset lays out: its rows and
// columns, one or two sides, and the turn of every position, read back from
// the imposition after the preset ran, which is one "UNDO/QUICK" step. The
// picture is drawn at both sizes.
TEST_F(PaletteTableTest, EachPresetPictureShowsTheLayoutItsPresetMakes)
{
    OpenFrame();
    Controller().SetMode(2, false, false, 0);
    frame->ShowPalette(3109, true, 7, true, wxPoint(-1, -1), false);
    const struct
    {
        int id;
        const char* picture;
    } presets[] = {
        {4111, "IDB_1x2"},       {4113, "IDB_2x1R"},       {4116, "IDB_2x2"},     {4115, "IDB_2x1"},
        {4109, "IDB_QBOOKLET"},  {4126, "IDB_BOOKLET2"},   {4127, "IDB_BOOKLETDUP"}, {4119, "IDB_KRIZ"},
        {4122, "IDB_KRIZ3"},     {4112, "IDB_1x2J"},       {4114, "IDB_2x1JO"},   {4117, "IDB_2x2J"},
        {4124, "IDB_3x2J"},      {4118, "IDB_2x2JO"},      {4125, "IDB_2x2JK"},   {4120, "IDB_VIZJ"},
        {4121, "IDB_VIZJ"},      {4110, "IDB_QBOOKLETO"},  {4123, "IDB_QBOOKLETK"},
    };
    for (const auto& preset : presets)
    {
        SCOPED_TRACE(preset.picture);
        const auto& layouts = GetQuickPresetLayouts();
        const auto layout = std::find_if(layouts.begin(), layouts.end(), [&](const QuickPresetLayout& l)
                                         { return wxString(l.picture) == preset.picture; });
        ASSERT_NE(layout, layouts.end());
        wxWindow* button = LookupWindow(preset.id);
        ASSERT_NE(button, nullptr);
        const int undoBefore = Controller().GetUndoIndex();
        wxCommandEvent event(wxEVT_BUTTON, preset.id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
        // Every preset is one undo step of the one name.
        EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + 1);
        wxString undo;
        Controller().GetUndoActionText(undo);
        EXPECT_EQ(undo, GetTextForKey("UNDO/QUICK"));

        Montaz& m = Current();
        std::string turns;
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            turns += std::to_string(m.GetPosition(i).GetSideRotation(false));
        std::string drawn;
        for (const QuickPresetCell& cell : layout->cells)
            drawn += std::to_string(cell.turns);
        EXPECT_EQ(m.rowscount, layout->rows);
        EXPECT_EQ(m.columnscount, layout->columns);
        EXPECT_EQ(m.IsOneSided(), !layout->twoSided);
        EXPECT_EQ(turns, drawn);

        wxBitmap normal;
        wxBitmap doubled;
        ASSERT_TRUE(LoadResourcePicture(preset.picture, false, normal));
        ASSERT_TRUE(LoadResourcePicture(preset.picture, true, doubled));
        EXPECT_EQ(doubled.GetSize(), 2 * normal.GetSize());
    }
    wxBitmap more;
    EXPECT_TRUE(LoadResourcePicture("IDB_MORE", false, more));
    EXPECT_TRUE(LoadResourcePicture("IDB_MORED", false, more));
}
