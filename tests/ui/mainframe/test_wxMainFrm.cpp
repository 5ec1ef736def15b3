// The main window's life, layout, title, status bar, light and placement,
// as the application opens and closes it.

#include "MainFrameFixture.h"

#include "DisplayCache.h"
#include "DisplayScale.h"
#include "KitHost.h"
#include "MainPlacement.h"
#include "Montaz.h"
#include "RecomputeServices.h"
#include "UConfig.h"
#include "wxVPanel.h"

#include <dirent.h>

#include <fstream>
#include <string>
#include <thread>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/gbsizer.h>
#include <wx/settings.h>
#include <wx/statusbr.h>

using namespace frame_test;

namespace {

// The threads of this process now.
std::string ReadLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The threads this program started itself. GLib names the threads it
// starts on its own schedule (its main-context, D-Bus and settings
// workers), which come and go with the toolkit, not with our windows; ours
// keep the program's name.
int CountThreads()
{
    const std::string own = ReadLine("/proc/self/comm");
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task"))
    {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.' &&
                ReadLine(std::string("/proc/self/task/") + entry->d_name + "/comm") == own)
                ++count;
        ::closedir(dir);
    }
    return count;
}

bool HasSavedPlacement()
{
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    store.SetPath("/Windows");
    return store.HasEntry("main");
}

void ForgetSavedPlacement()
{
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    store.DeleteGroup("/Windows");
}

// One display as large as the virtual screen of the tests.
void UseOneDisplay(const wxRect& work)
{
    DisplayArea area;
    area.geometry = wxRect(0, 0, 1280, 1024);
    area.workArea = work;
    area.primary = true;
    SetDisplaySource([area] { return std::vector<DisplayArea>{area}; });
}

wxWindow* CellWindow(wxGridBagSizer* grid, int row, int column)
{
    wxGBSizerItem* item = grid->FindItemAtPosition(wxGBPosition(row, column));
    return item ? item->GetWindow() : nullptr;
}

} // namespace

// ---- the frame's life ----

TEST_F(FrameTest, StartUpStepsRunInOrderAndTheWindowIsReadyOnlyAfterThem)
{
    OpenFrame(false);
    EXPECT_EQ(LookupWindow(MainWindowId::Frame), frame);
    EXPECT_EQ(GetKitHost(), static_cast<KitHost*>(frame));
    EXPECT_EQ(frame->GetName(), "frame");
    // Until the start-up has finished the palettes wait and nothing redraws.
    EXPECT_TRUE(mainWindowStarting.load());
    EXPECT_FALSE(frame->IsWindowReady());
    const int before = canvas->redraws;
    frame->RedrawCanvas(true);
    frame->Refresh();
    EXPECT_EQ(canvas->redraws, before);

    frame->PrepareFirstShow();
    frame->SetShown();
    EXPECT_FALSE(frame->IsWindowReady());
    frame->FinishStartup();
    EXPECT_FALSE(mainWindowStarting.load());
    EXPECT_TRUE(mainWindowReady.load());
    EXPECT_TRUE(frame->IsWindowReady());
    EXPECT_FALSE(frame->IsStarted());
    frame->UpdateAfterFirstShow();
    EXPECT_TRUE(frame->IsStarted());

    Montaz* current = frame->GetCurrentMontaz();
    ASSERT_NE(current, nullptr);
    current->layoutvalid = true;
    const int ready = canvas->redraws;
    frame->RedrawCanvas(false);
    EXPECT_EQ(canvas->redraws, ready + 1);
    // A layout being recomputed is not drawn.
    current->layoutvalid = false;
    frame->RedrawCanvas(false);
    EXPECT_EQ(canvas->redraws, ready + 1);
}

TEST_F(FrameTest, ARepaintOfTheCanvasBuildsNoEraseForTheFrame)
{
    OpenFrame();
    int painted = 0;
    int erased = 0;
    canvas->Bind(wxEVT_PAINT,
                 [&painted](wxPaintEvent& event)
                 {
                     wxPaintDC dc(static_cast<wxWindow*>(event.GetEventObject()));
                     ++painted;
                 });
    frame->Bind(wxEVT_ERASE_BACKGROUND,
                [&erased](wxEraseEvent& event)
                {
                    ++erased;
                    event.Skip();
                });
    // The window's first paint on the screen, before the repaints counted.
    canvas->Refresh();
    ASSERT_TRUE(YieldUntil([&painted] { return painted > 0; }));
    painted = 0;
    erased = 0;
    for (int i = 0; i < 3; ++i)
    {
        const wxRect part(10 * i, 10, 40, 30);
        canvas->Refresh(false, &part);
        canvas->Update();
    }
    EXPECT_EQ(painted, 3);
    EXPECT_EQ(erased, 0);
}

TEST_F(FrameTest, ClosingQueuesTheEngineShutDownAndThenTheHostQuit)
{
    OpenFrame();
    frame->SetQuitHostOnClose();
    QueuedCommands();
    CloseFrame();
    EXPECT_EQ(QueuedCommands(), (std::vector<int32_t>{CmdEngineShutdown, CmdQuitHost}));
    EXPECT_EQ(LookupWindow(MainWindowId::Frame), nullptr);
    EXPECT_EQ(GetKitHost(), nullptr);
    EXPECT_EQ(DockAreas.mainWindow, nullptr);

    // Without the settings restore's request the host stays.
    OpenFrame();
    QueuedCommands();
    CloseFrame();
    EXPECT_EQ(QueuedCommands(), (std::vector<int32_t>{CmdEngineShutdown}));
}

TEST_F(FrameTest, AWindowNeverShownWritesNoPlacement)
{
    ForgetSavedPlacement();
    OpenFrame(false);
    CloseFrame();
    EXPECT_FALSE(HasSavedPlacement());

    OpenFrame();
    CloseFrame();
    EXPECT_TRUE(HasSavedPlacement());
}

TEST_F(FrameTest, FiftyOpeningsAndClosingsLeaveNoThreadAndNoWindowBehind)
{
    // The first window starts the toolkit's own threads.
    OpenFrame();
    CloseFrame();
    const int threads = CountThreads();
    const size_t topLevels = wxTopLevelWindows.GetCount();
    for (int i = 0; i < 50; ++i)
    {
        OpenFrame();
        ASSERT_NE(LookupWindow(MainWindowId::Frame), nullptr);
        CloseFrame();
        ASSERT_EQ(LookupWindow(MainWindowId::Frame), nullptr) << "cycle " << i;
    }
    EXPECT_EQ(CountThreads(), threads);
    EXPECT_EQ(wxTopLevelWindows.GetCount(), topLevels);
    EXPECT_EQ(LookupWindow(MainWindowId::Navigator), nullptr);
    EXPECT_EQ(LookupWindow(MainWindowId::HotFolderLight), nullptr);
    EXPECT_EQ(GetKitHost(), nullptr);
}

// ---- layout, title and status bar ----

TEST_F(FrameTest, TheCellsHoldTheirWindows)
{
    OpenFrame();
    wxGridBagSizer* grid = frame->GetGridSizer();
    ASSERT_NE(grid, nullptr);
    struct Cell
    {
        int row, column, id;
    };
    const Cell cells[] = {
        {0, 0, MainWindowId::TopToolbarDock}, {1, 0, MainWindowId::TopStrip}, {1, 3, MainWindowId::RightColumn},
        {2, 0, MainWindowId::LeftToolbarDock}, {2, 1, MainWindowId::LeftColumn}, {2, 2, MainWindowId::AboveCanvas},
        {4, 2, MainWindowId::Navigator},
    };
    for (const Cell& cell : cells)
    {
        wxWindow* window = CellWindow(grid, cell.row, cell.column);
        ASSERT_NE(window, nullptr) << cell.row << "," << cell.column;
        EXPECT_EQ(window->GetId(), cell.id) << cell.row << "," << cell.column;
    }
    // The published dock areas are the windows of the cells.
    EXPECT_EQ(DockAreas.mainWindow, frame);
    EXPECT_EQ(DockAreas.rightColumn, CellWindow(grid, 1, 3));
    EXPECT_EQ(DockAreas.topToolbar, CellWindow(grid, 0, 0));
    // Palette areas start disabled, toolbar docks enabled.
    EXPECT_FALSE(DockAreas.leftColumn->IsEnabled());
    EXPECT_TRUE(DockAreas.leftToolbar->IsEnabled());
    EXPECT_EQ(DockAreas.leftColumn->GetName(), "LPanel");
    EXPECT_EQ(DockAreas.rightColumn->GetName(), "RPanel");

    // The canvas block fills cell (3, 2); without rulers it holds only the
    // canvas, in its second row and column.
    wxGBSizerItem* block = grid->FindItemAtPosition(wxGBPosition(3, 2));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetSizer(), frame->GetCanvasBlock());
    wxSizerItem* canvasItem = frame->GetCanvasBlock()->GetItem(3);
    ASSERT_NE(canvasItem, nullptr);
    EXPECT_EQ(canvasItem->GetWindow(), canvas);
    EXPECT_EQ(canvas->GetId(), MainWindowId::Canvas);
    EXPECT_EQ(canvas->GetMinSize(), wxSize(GetHiDpiScaled(400), GetHiDpiScaled(300)));
    EXPECT_TRUE(grid->IsColGrowable(2));
    EXPECT_TRUE(grid->IsRowGrowable(3));
    // The canvas takes the free space: wider than its minimum in a window
    // of the default size.
    EXPECT_GE(canvas->GetSize().x, GetHiDpiScaled(400));
}

TEST_F(FrameTest, TheSecondStatusFieldFitsTwiceTheSampleText)
{
    OpenFrame();
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetFieldsCount(), 2);
    wxMemoryDC dc;
    dc.SetFont(bar->GetFont());
    const int sample = dc.GetTextExtent("x = 0000.000 mm, ").x;
    const int expected = std::max(GetHiDpiScaled(10) + 2 * sample, GetHiDpiScaled(160));
    EXPECT_EQ(frame->GetPositionFieldWidth(), expected);
    EXPECT_EQ(bar->GetStatusWidth(1), expected);
    EXPECT_EQ(bar->GetStatusWidth(0), -1);
    EXPECT_EQ(bar->GetFont().GetPointSize(), GetInterfaceFontSize());
}

TEST_F(FrameTest, TheTitleNamesTheJobAndMarksAChange)
{
    OpenFrame();
    EXPECT_TRUE(frame->GetTitle().StartsWith("Vorlex Radozur Plugin "));
    EXPECT_TRUE(frame->GetTitle().Contains(" 64 bit - "));
    const wxString name = GetTextForKey("NONAME");
    frame->GetController()->saved = true;
    frame->UpdateWindowUI();
    EXPECT_TRUE(frame->GetTitle().EndsWith(" - " + name)) << frame->GetTitle();
    frame->GetController()->saved = false;
    frame->UpdateWindowUI();
    EXPECT_TRUE(frame->GetTitle().EndsWith(" - " + name + "*")) << frame->GetTitle();
}

TEST_F(FrameTest, TheStatusTextIsRewrittenOnlyWhenItsInputsChange)
{
    OpenFrame();
    wxStatusBar* bar = frame->GetStatusBar();
    const wxString first = bar->GetStatusText(0);
    Montaz* current = frame->GetCurrentMontaz();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(first.Contains(wxString::Format("Positions: %u", current->GetPositionCount()))) << first;
    EXPECT_EQ(first.find("Links checked"), first.rfind("Links checked")) << "link text twice: " << first;

    // Nothing changed: the field keeps what another writer put there.
    bar->SetStatusText("mouse", 0);
    frame->UpdateWindowUI();
    EXPECT_EQ(bar->GetStatusText(0), "mouse");
    // The link status changed: rewritten, with the new text once.
    navigator.linkText = "A linked file is missing";
    frame->UpdateWindowUI();
    const wxString linked = bar->GetStatusText(0);
    EXPECT_TRUE(linked.Contains(StatusSeparator() + "A linked file is missing")) << linked;
    EXPECT_FALSE(linked.Contains("Links checked")) << linked;
    // The hot-folder text once, after its own separator.
    const wxString hot = StatusSeparator() + frame->GetHotFolderText();
    EXPECT_NE(linked.find(hot), wxString::npos) << linked;
    EXPECT_EQ(linked.find(hot), linked.rfind(hot)) << linked;
    // A command passed the dispatcher: one rewrite.
    bar->SetStatusText("mouse", 0);
    frame->InvalidateStatusText();
    frame->UpdateWindowUI();
    EXPECT_EQ(bar->GetStatusText(0), linked);
}

// ---- the hot-folder light ----

TEST_F(FrameTest, TheLightShowsItsStateAndKeepsAnExportErrorUntilClicked)
{
    OpenFrame();
    wxHBitmap* light = navigator.light;
    struct Step
    {
        const char* what;
        int state;       // given to the light, 0: a click
        int shown;       // the state afterwards
        wxColour colour; // the light's colour afterwards
        const char* key; // the tooltip's text key afterwards
    };
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    const Step steps[] = {
        {"ready", 1, 1, wxColour(0, 230, 0), "HOT/READYTIP"},
        {"working", 2, 2, wxColour(150, 0, 0), "HOT/WORKINGTIP"},
        {"export error", 5, 5, wxColour(240, 0, 0), "HOT/EXPORTERRORTIP"},
        {"ready over an export error", 1, 5, wxColour(240, 0, 0), "HOT/EXPORTERRORTIP"},
        {"error over an export error", 4, 5, wxColour(240, 0, 0), "HOT/EXPORTERRORTIP"},
        {"the click acknowledges it", 0, 1, wxColour(0, 230, 0), "HOT/READYTIP"},
        {"settings", 6, 6, wxColour(255, 150, 0), "HOT/SETTINGTIP"},
        // A state without colour: neutral, the tooltip kept.
        {"unknown state", 9, 9, grey, "HOT/SETTINGTIP"},
        {"waiting", 3, 3, wxColour(0, 140, 0), "HOT/WAITINGTIP"},
    };
    for (const Step& step : steps)
    {
        if (step.state == 0)
            frame->OnHotFolderLightClick();
        else
            frame->SetHotFolderLight(step.state);
        EXPECT_EQ(frame->GetLightState(), step.shown) << step.what;
        EXPECT_EQ(light->GetLetterColour(), step.colour) << step.what;
        EXPECT_EQ(light->GetToolTipText(), GetTextForKey(step.key)) << step.what;
        EXPECT_EQ(frame->GetHotFolderText(), GetTextForKey(step.key)) << step.what;
    }
}

// ---- placement ----

TEST_F(FrameTest, TheWindowReturnsToItsSavedPlacement)
{
    UseOneDisplay(wxRect(0, 0, 1280, 1000));
    ForgetSavedPlacement();
    // No saved placement: the default, centred in the work area.
    OpenFrame();
    EXPECT_EQ(frame->GetNormalRect(), DefaultMainRect(wxRect(0, 0, 1280, 1000)));
    const wxRect moved(60, 40, 1000, 800);
    frame->SetSize(moved);
    ASSERT_TRUE(YieldUntil([&] {
        wxTheApp->ProcessIdle();
        return frame->GetNormalRect() == moved;
    })) << "the size handler keeps the normal rectangle";
    CloseFrame();

    OpenFrame(false);
    EXPECT_EQ(frame->GetNormalRect(), moved);
    EXPECT_EQ(frame->GetRect(), moved);
    CloseFrame();

    // The display it was saved on is narrower now: the rectangle comes back
    // on the display that exists.
    UseOneDisplay(wxRect(0, 0, 900, 700));
    OpenFrame(false);
    EXPECT_EQ(frame->GetRect(), wxRect(0, 0, 900, 700));
    CloseFrame();
    SetDisplaySource(nullptr);
}

// With no interface thread recorded, the toolkit's main thread is the one:
// a worker's layout pass takes no wait cursor, which would touch every
// window from the wrong thread.
TEST(RecomputeThread, WithNoneRecordedOnlyTheToolkitsMainThreadCounts)
{
    SetRecomputeGuiThread(std::thread::id());
    EXPECT_TRUE(IsRecomputeOnGuiThread());
    bool onWorker = true;
    std::thread worker([&] { onWorker = IsRecomputeOnGuiThread(); });
    worker.join();
    EXPECT_FALSE(onWorker);
}
