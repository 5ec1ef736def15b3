// The main window's workspace handlers: what each toolbar drop-down runs,
// the interface-mode menu of the mode tool, a mode change closing the
// palettes the new mode does not offer, host notifications routed or
// dropped, the spacing menu, open-file requests and forwarded commands.

#include "KitTestApp.h"
#include "../panels/PaletteFixtures.h"

#include "CProstredi.h"
#include "KitEvents.h"
#include "LengthUnit.h"
#include "MenuPopup.h"
#include "MainToolbars.h"
#include "Montaz.h"
#include "CSkupMont.h"
#include "KitPictures.h"
#include "ResourcePictures.h"
#include "wxVAuiToolBar.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "DataProstredi.h"
#include "PaletteGlobals.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "WorkspaceEvents.h"
#include "wxTPanel.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using dock_test::DockTestHost;
using palette_test::RecordingPalette;

namespace
{

// The main window as the handlers see it: every call it receives is
// written down as a line of text.
class RecordingFrame : public DockTestHost, public WorkspaceFrame, public ControllerMainWindow
{
public:
    RecordingFrame() { RegisterWindow(this); }
    ~RecordingFrame() override { UnregisterWindow(this); }

    // WorkspaceFrame
    wxWindow* GetFrameWindow() override { return this; }
    CProstredi* GetWorkspaceController() override { return controller; }
    bool IsInBusyLoop() const override { return busy; }
    void RecordCommand(int id) override { Note("record " + std::to_string(id)); }
    bool ShowPalette(int id, bool open, int dockState, bool show, const wxPoint& point, bool atPoint) override
    {
        Note("palette " + std::to_string(id) + (open ? " open" : " close") + " dock " + std::to_string(dockState) +
             (show ? "" : " hidden") + (atPoint ? " at point" : " default place"));
        paletteAt = point;
        return paletteOpens;
    }
    void HighlightPalette(int windowId, int ms) override
    {
        Note("highlight " + std::to_string(windowId) + " " + std::to_string(ms));
    }
    void BuildCheckPalette(int dockState) override { Note("build check " + std::to_string(dockState)); }
    void RunCommand(int id) override { Note("command " + std::to_string(id)); }
    void SetCanvasTool(int tool) override { Note("tool " + std::to_string(tool)); }
    void ToggleRulers() override { Note("rulers"); }
    void AddPdfTool() override { Note("add pdf"); }
    void RunExportTool(int id) override { Note("export " + std::to_string(id)); }
    void ShowContextHelp() override { Note("context help"); }
    void RotateLayout() override { Note("rotate"); }
    void RunPositionEditTool(int id) override { Note("edit " + std::to_string(id)); }
    void ShowRecentListMenu(int id) override { Note("recent " + std::to_string(id)); }
    void RunPagesTool() override { Note("pages"); }
    void SetContextHelpFlag(bool on) override { Note(on ? "help flag on" : "help flag off"); }
    void UpdateToolbars() override { Note("update toolbars"); }
    void UpdateMenusForMode(int mode) override { Note("menus for " + std::to_string(mode)); }
    void SetMenusDirty() override { Note("menus dirty"); }
    void UpdatePagesMenuTitle() override { Note("pages title"); }
    void SyncImpositionNotebook() override { Note("sync notebook"); }
    void FocusCanvas() override { Note("focus canvas"); }
    void SelectImpositionTab(int index) override { Note("select tab " + std::to_string(index)); }
    void SetCurrentPageStrip(wxWindow* strip) override { currentStrip = strip; }
    wxWindow* GetCurrentPageStrip() const override { return currentStrip; }
    int GetPageStripGroup(wxWindow*) const override { return stripGroup; }

    // ControllerMainWindow
    wxWindow* GetWindow() const override { return const_cast<RecordingFrame*>(this); }
    void RefreshViews(bool, bool, bool, bool, bool) override {}
    void UpdateImpositionTabs() override { Note("tabs"); }
    void UpdateUnitControls() override {}
    int GetToolState() const override { return 0; }
    void SetToolState(int) override {}

    void Note(const std::string& line) { calls.push_back(line); }

    CProstredi* controller = nullptr;
    bool busy = false;
    bool paletteOpens = true;
    wxPoint paletteAt;
    wxWindow* currentStrip = nullptr;
    int stripGroup = -1;
    std::vector<std::string> calls;
};

struct FrameDeleter
{
    void operator()(RecordingFrame* frame) const { delete frame; }
};

// A menu as the popup runner saw it: its items' ids (0 for separators),
// kinds and labels.
struct SeenMenu
{
    std::vector<int> ids;
    std::vector<int> kinds;
    std::vector<wxString> labels;
};

class WorkspaceEventsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    void SetUp() override
    {
        frame.reset(new RecordingFrame);
        controller = std::make_unique<CProstredi>(frame.get(), UnitMillimetre, UnitPoint);
        frame->controller = controller.get();
        events = std::make_unique<WorkspaceEvents>(*frame);
        SetMenuPopupRunner(
            [this](wxWindow&, wxMenu& menu, const wxPoint&)
            {
                SeenMenu seen;
                for (const wxMenuItem* item : menu.GetMenuItems())
                {
                    seen.ids.push_back(item->IsSeparator() ? 0 : item->GetId());
                    seen.kinds.push_back(item->GetKind());
                    seen.labels.push_back(item->GetItemLabel());
                }
                menus.push_back(seen);
                if (choose)
                    ChooseMenuItem(menu, choose);
            });
    }
    void TearDown() override
    {
        SetMenuPopupRunner(nullptr);
        events.reset();
        frame->controller = nullptr;
        controller.reset();
        frame.reset();
    }

    std::unique_ptr<RecordingFrame, FrameDeleter> frame;
    std::unique_ptr<CProstredi> controller;
    std::unique_ptr<WorkspaceEvents> events;
    std::vector<SeenMenu> menus;
    int choose = 0;
};

using Lines = std::vector<std::string>;

// Each tool's drop-down arrow and what it runs on the main window.
TEST_F(WorkspaceEventsTest, EachDropDownRunsItsAction)
{
    struct Case
    {
        int tool;
        Lines calls;
    };
    const Case cases[] = {
        {3125, {"palette 3125 open dock 7 at point", "highlight 3625 1500"}},
        {3101, {"palette 3101 open dock 7 at point", "highlight 3601 1500"}},
        {3110, {"palette 3110 open dock 7 default place", "highlight 3610 1500"}},
        {3701, {"command 3701"}},
        {3754, {"command 3754"}},
        {4002, {"tool 3", "update toolbars"}},
        {4003, {"tool 0"}},
        {4004, {"tool 2"}},
        {4020, {"tool 4", "update toolbars"}},
        {4005, {"rulers"}},
        {4007, {"add pdf"}},
        {4008, {"export 4008"}},
        {4021, {"export 4021"}},
        {7518, {"export 7518"}},
        {4009, {"help flag on", "context help", "help flag off"}},
        {4010, {"rotate"}},
        {4013, {"edit 4013"}},
        {4017, {"recent 4017"}},
        {4019, {"pages"}},
        {4016, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tool);
        frame->calls.clear();
        events->RunToolDropDown(c.tool, wxPoint(10, 20), nullptr);
        EXPECT_EQ(frame->calls, c.calls);
    }
}

// A drop-down arrow of a toolbar in its floating palette reaches the main
// window's handler, as the frame binds it.
TEST_F(WorkspaceEventsTest, ArrowsOfAFloatingToolbarReachTheMainWindow)
{
    RegisterKitPictures();
    SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
    frame->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &WorkspaceEvents::OnToolDropDown, events.get());
    EditMode editMode;
    MainToolbars toolbars(frame.get(), controller.get(), &editMode);
    wxVAuiToolBar* bar = toolbars.BuildFileToolbar(DockState::Floating);
    ASSERT_NE(bar, nullptr);
    frame->calls.clear();
    wxAuiToolBarEvent arrow(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, 3702);
    arrow.SetEventObject(bar);
    arrow.SetClickPoint(wxPoint(3, 4));
    bar->ProcessWindowEvent(arrow);
    EXPECT_EQ(frame->calls, Lines{"command 3702"});
    SetPictureFolder(wxString());
    if (wxWindow* palette = LookupWindow(ToolbarPaletteId::File))
        palette->Destroy();
}

// The palette opens with its corner at the arrow's click point on the
// screen; an open palette is asked to close; a palette that does not open
// is not highlighted; nothing runs during the busy loop.
TEST_F(WorkspaceEventsTest, PaletteDropDownsOpenAtTheArrowOrClose)
{
    frame->ShowAndPlace();
    auto* toolbar = new wxPanel(frame.get(), wxID_ANY, wxPoint(30, 5), wxSize(200, 24));
    wxTheApp->Yield(true);
    wxAuiToolBarEvent arrow(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, 3125);
    arrow.SetEventObject(toolbar);
    arrow.SetClickPoint(wxPoint(17, 9));
    events->OnToolDropDown(arrow);
    EXPECT_EQ(frame->paletteAt, toolbar->GetScreenPosition() + wxPoint(17, 9));

    auto* marks = new RecordingPalette(frame.get(), 3602, DockState::Floating, "marks");
    frame->calls.clear();
    frame->paletteOpens = false;
    events->RunToolDropDown(3102, wxPoint(1, 1), nullptr);
    EXPECT_EQ(frame->calls, Lines{"palette 3102 close dock 7 at point"});
    marks->Destroy();

    frame->calls.clear();
    frame->busy = true;
    events->RunToolDropDown(3701, wxPoint(1, 1), nullptr);
    events->RunToolDropDown(4006, wxPoint(1, 1), nullptr);
    EXPECT_TRUE(frame->calls.empty());
    EXPECT_TRUE(menus.empty());
}

// The fit tool lets a sheet that fits the window go, and fits it again at
// the next press.
TEST_F(WorkspaceEventsTest, FitToolTogglesTheFitOfTheImposition)
{
    Montaz* imposition = controller->GetCurrentMontaz();
    ASSERT_NE(imposition, nullptr);
    bool initial = false;
    ASSERT_TRUE(imposition->GetCommandCheck(4001, initial));
    bool fitting = initial;
    events->RunToolDropDown(4001, wxPoint(), nullptr);
    ASSERT_TRUE(imposition->GetCommandCheck(4001, fitting));
    EXPECT_EQ(fitting, !initial);
    events->RunToolDropDown(4001, wxPoint(), nullptr);
    ASSERT_TRUE(imposition->GetCommandCheck(4001, fitting));
    EXPECT_EQ(fitting, initial);
}

// The mode tool's menu: the three interface modes, a separator and the two
// layout kinds, as radio items without keys; the chosen item reaches the
// main window as a menu command.
TEST_F(WorkspaceEventsTest, ModeToolPopsUpTheModeMenu)
{
    int chosen = 0;
    frame->Bind(wxEVT_MENU, [&chosen](wxCommandEvent& event) { chosen = event.GetId(); });
    choose = 3753;
    events->RunToolDropDown(4006, wxPoint(), nullptr);
    ASSERT_EQ(menus.size(), 1u);
    const SeenMenu& menu = menus.front();
    EXPECT_EQ(menu.ids, (std::vector<int>{3721, 3753, 3752, 0, 3796, 3795}));
    EXPECT_EQ(menu.kinds, (std::vector<int>{wxITEM_RADIO, wxITEM_RADIO, wxITEM_RADIO, wxITEM_SEPARATOR,
                                            wxITEM_RADIO, wxITEM_RADIO}));
    const char* keys[] = {"MNU/IMPO/AUTO", "MNU/IMPO/STANDARD", "MNU/IMPO/EXPERT", nullptr, "MNU/IMPO/TABLE",
                          "MNU/IMPO/FREE"};
    for (size_t i = 0; i < menu.labels.size(); ++i)
        if (keys[i])
        {
            EXPECT_EQ(menu.labels[i], GetTextForKey(keys[i])) << keys[i];
            EXPECT_FALSE(menu.labels[i].Contains("\t")) << "no key beside a popup item";
        }
    EXPECT_EQ(chosen, 3753);
}

// A change of interface mode closes the palettes the new mode does not
// offer: in the quick mode also the edit toolbar and the page strips, in
// the standard mode not those, in the expert mode none.
TEST_F(WorkspaceEventsTest, ModeChangeClosesThePalettesTheModeDoesNotOffer)
{
    const std::vector<int> ids = {3601, 3604, 3605, 3610, 3611, 3614, 3622, 3500, 3517, 3530};
    struct Case
    {
        int mode;
        std::vector<int> remaining;
    };
    const Case cases[] = {
        {1, {3601}},
        {2, {3601, 3614, 3500, 3517, 3530}},
        {4, ids},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        for (int id : ids)
            new RecordingPalette(frame.get(), id, DockState::Floating, wxString::Format("p%d", id), false, false,
                                  ContentFlag::Close);
        events->OnModeChanged(c.mode, false, false);
        std::vector<int> remaining;
        for (int id : ids)
            if (wxWindow* palette = LookupWindow(id))
            {
                remaining.push_back(id);
                palette->Destroy();
            }
        EXPECT_EQ(remaining, c.remaining);
        EXPECT_FALSE(Palettes.showingPanel) << "the relayout hold ends with the change";
        wxTheApp->Yield(true);
    }
}

// The steps of a mode change on the main window, with and without the
// tools' refresh, and the undo step it may push.
TEST_F(WorkspaceEventsTest, ModeChangeRefreshesToolsMenusAndUndo)
{
    // The step of the opened job comes first; the mode change's follows it.
    controller->PushUndo(wxS("UNDO/LOAD"), false);
    frame->calls.clear();
    const int undoSteps = controller->GetUndoCount();
    wxCommandEvent changed(wxEVT_MODE_CHANGED, 2);
    changed.SetInt(1);
    changed.SetExtraLong(1);
    events->OnModeChanged(changed);
    EXPECT_EQ(frame->calls, (Lines{"record 2", "update toolbars", "tabs", "menus for 2", "menus dirty",
                                   "pages title"}));
    EXPECT_EQ(controller->GetUndoCount(), undoSteps + 1);
    wxString undoText;
    ASSERT_TRUE(controller->GetUndoActionText(undoText));
    EXPECT_EQ(undoText, "UNDO/MODE") << "steps keep the key of their name";

    frame->calls.clear();
    events->OnModeChanged(4, false, true);
    EXPECT_EQ(frame->calls, (Lines{"record 4", "sync notebook", "menus for 4", "menus dirty", "pages title"}));
    EXPECT_EQ(controller->GetUndoCount(), undoSteps + 1) << "no undo step without the tools' refresh";
}

// Host notifications: routed by their code, dropped whole while the
// interactive requestor is cancelled, and an aborted automatic job only has
// its report broken off.
TEST_F(WorkspaceEventsTest, HostNotificationsAreRoutedOrDropped)
{
    Lines seen;
    bool aborted = false;
    std::vector<int32_t> cancelled;
    NotificationBridge bridge;
    bridge.isJobAborted = [&] { return aborted; };
    bridge.breakJobReport = [&] { seen.push_back("break report"); };
    bridge.isRequestCancelled = [&](int32_t requestor)
    { return std::find(cancelled.begin(), cancelled.end(), requestor) != cancelled.end(); };
    bridge.setHandling = [&](bool on) { seen.push_back(on ? "handling" : "handled"); };
    bridge.sourceFileEvent = [&](const wxString& path, int32_t code)
    { seen.push_back("source " + std::to_string(code) + " " + path.ToStdString()); };
    bridge.showSelectColours = [&] { seen.push_back("colours"); };
    bridge.exportResult = [&](int32_t flag) { seen.push_back("export result " + std::to_string(flag)); };
    bridge.processNext = [&] { seen.push_back("next"); };
    events->SetNotificationBridge(bridge);

    struct Case
    {
        bool aborted;
        std::vector<int32_t> cancelled;
        int32_t code;
        int32_t value;
        Lines expected;
    };
    const Case cases[] = {
        {false, {}, 2211, 0, {"handling", "source 2211 /jobs/a.pdf", "handled", "next"}},
        {false, {}, 2209, 0, {"handling", "source 2209 /jobs/a.pdf", "handled", "next"}},
        {false, {}, 2208, 0, {"handling", "source 2208 /jobs/a.pdf", "handled", "next"}},
        {false, {}, 2213, 0, {"handling", "source 2213 /jobs/a.pdf", "handled", "next"}},
        {false, {}, 2224, 0, {"handling", "colours", "handled", "next"}},
        {false, {}, 2240, 1, {"handling", "export result 1", "handled", "next"}},
        {false, {}, 2230, 0, {"handling", "handled", "next"}},
        {false, {0}, 2211, 0, {}},
        {false, {0}, 2224, 0, {}},
        {false, {5}, 2224, 0, {"handling", "colours", "handled", "next"}},
        {true, {}, 2211, 0, {"break report"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << (c.aborted ? " aborted" : "") << " cancelled "
                                        << c.cancelled.size());
        seen.clear();
        aborted = c.aborted;
        cancelled = c.cancelled;
        events->OnHostNotification(c.code, c.value, wxS("/jobs/a.pdf"));
        EXPECT_EQ(seen, c.expected);
    }
}

// The spacing menu offers the directions its source button stands for;
// a right click on a spin field's part shows the menu of its field.
TEST_F(WorkspaceEventsTest, SpacingMenuOffersTheDirectionsOfItsSource)
{
    struct Case
    {
        int source;
        std::vector<int> items;
    };
    for (const Case& c : {Case{7792, {9165}}, Case{6758, {9165}}, Case{7791, {9166}}, Case{6757, {9166}},
                          Case{7022, {9165, 9166, 9167}}, Case{7790, {9165, 9166, 9167}}})
    {
        std::unique_ptr<wxMenu> menu(WorkspaceEvents::BuildSpacingMenu(c.source));
        std::vector<int> items;
        for (const wxMenuItem* item : menu->GetMenuItems())
            items.push_back(item->GetId());
        EXPECT_EQ(items, c.items) << c.source;
    }

    auto* field = new wxPanel(frame.get(), 6757);
    auto* part = new wxPanel(field, wxID_ANY);
    wxMouseEvent click(wxEVT_RIGHT_DOWN);
    click.SetId(part->GetId());
    click.SetEventObject(part);
    events->OnSpacingRightClick(click);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].ids, std::vector<int>{9166});

    auto* unrelated = new wxPanel(frame.get(), wxID_ANY);
    click.SetId(unrelated->GetId());
    click.SetEventObject(unrelated);
    events->OnSpacingRightClick(click);
    EXPECT_EQ(menus.size(), 1u) << "no menu for another control";
}

// An open-file request records its id and reports failure in its record;
// without a record or a controller nothing is opened.
TEST_F(WorkspaceEventsTest, OpenFileRequestReportsItsResult)
{
    OpenFileRequest* request = new OpenFileRequest;
    request->result = 7;
    request->path = wxS("/no/such/folder/job.vlx");
    request->secondPath = wxS("job.vlx");
    wxCommandEvent open(wxEVT_OPEN_FILE_REQUEST, 5605);
    open.SetClientObject(request);
    events->OnOpenFileRequest(open);
    EXPECT_EQ(request->result, 0) << "a file that is not there is not reported as opened";
    EXPECT_EQ(frame->calls.front(), "record 5605");

    wxCommandEvent bare(wxEVT_OPEN_FILE_REQUEST, 5605);
    frame->calls.clear();
    events->OnOpenFileRequest(bare);
    EXPECT_EQ(frame->calls, Lines{"record 5605"});
}

// A control of a palette under the main window is forwarded as a value
// commit of the main window; one of another window is not.
TEST_F(WorkspaceEventsTest, ForwardedCommandsBecomeValueCommitsOfTheMainWindow)
{
    std::vector<int> commits;
    frame->Bind(wxEVT_VALUE_CHANGED,
                [&](wxCommandEvent& event)
                {
                    if (event.GetEventObject() == frame.get())
                        commits.push_back(event.GetId());
                });
    auto* palette = new RecordingPalette(frame.get(), 3620, DockState::Floating, "editor");
    auto* control = new wxPanel(palette->GetTPanel(), 6830);
    wxCommandEvent fromPalette(wxEVT_BUTTON, 6830);
    fromPalette.SetEventObject(control);
    ForwardCommandToMainFrame(fromPalette);
    EXPECT_EQ(commits, std::vector<int>{6830});
    EXPECT_EQ(frame->calls, Lines{"record 6830"});

    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    auto* stranger = new wxPanel(other, 6831);
    wxCommandEvent fromOther(wxEVT_BUTTON, 6831);
    fromOther.SetEventObject(stranger);
    ForwardCommandToMainFrame(fromOther);
    EXPECT_EQ(commits, std::vector<int>{6830});
    other->Destroy();
    palette->Destroy();
}

// Selecting an imposition by the controller's notice makes it current and
// selects its tab, while the impositions notebook exists.
TEST_F(WorkspaceEventsTest, SelectImpositionMakesItCurrentWithTheNotebook)
{
    CSkupMont* job = controller->GetJob();
    ASSERT_NE(job, nullptr);
    while (job->GetCount() < 2)
        ASSERT_GE(job->AddMontaz(-1), 0);
    const int first = job->GetMontaz(0)->GetId();
    const int second = job->GetMontaz(1)->GetId();
    ASSERT_TRUE(job->SelectMontaz(second, false));

    wxCommandEvent select(wxEVT_SELECT_IMPOSITION);
    select.SetInt(0);
    frame->calls.clear();
    events->OnSelectImposition(select);
    EXPECT_EQ(controller->GetCurrentMontaz()->GetId(), second) << "no notebook, no selection";

    auto* notebook = new wxPanel(frame.get(), 3610);
    RegisterWindow(notebook);
    frame->calls.clear();
    events->OnSelectImposition(select);
    EXPECT_EQ(controller->GetCurrentMontaz()->GetId(), first);
    ASSERT_FALSE(frame->calls.empty());
    EXPECT_EQ(frame->calls.back(), "select tab 0");
    select.SetInt(7);
    events->OnSelectImposition(select);
    EXPECT_EQ(controller->GetCurrentMontaz()->GetId(), first) << "an index beyond the job changes nothing";
    UnregisterWindow(notebook);
    notebook->Destroy();
}

// Smaller notices: Escape shows the document's state on the tools again,
// the check palette is built when missing, an invalid-menus notice marks
// the menus, and navigation ends at the canvas.
TEST_F(WorkspaceEventsTest, SmallNoticesReachTheMainWindow)
{
    wxCommandEvent escape(wxEVT_EDIT_CANCELLED, 6001);
    events->OnEscapePressed(escape);
    wxCommandEvent check(wxEVT_SHOW_CHECK, 3112);
    events->OnShowCheckPalette(check);
    wxCommandEvent menusInvalid(wxEVT_MENUS_INVALID);
    events->OnMenusInvalid(menusInvalid);
    events->OnNavigate(5241);
    EXPECT_EQ(frame->calls,
              (Lines{"update toolbars", "record 3112", "build check 7", "menus dirty", "focus canvas"}));

    frame->calls.clear();
    auto* checkPalette = new RecordingPalette(frame.get(), 3612, DockState::Floating, "check");
    events->OnShowCheckPalette(check);
    EXPECT_EQ(frame->calls, Lines{"record 3112"}) << "an open check palette is not built again";
    checkPalette->Destroy();
}

// Keyboard moves in a page strip of ten pages, four to a row: the page a
// move makes current and the pages selected afterwards.
TEST(PageStripKeys, MovesWithinTheGroup)
{
    struct Case
    {
        int current;
        std::vector<int> selected;
        int key;
        bool shift;
        int expected;
        std::vector<int> selectedAfter;
    };
    const Case cases[] = {
        {5, {5}, 9203, false, 6, {6}},
        {5, {5}, 9203, true, 6, {5, 6}},
        {5, {5, 1}, 9202, false, 1, {1, 5}},     // a selected target keeps the others
        {5, {5}, 9201, false, 4, {4}},
        {2, {2}, 9202, false, 0, {0}},           // the first row moves to page 0
        {8, {8}, 9204, false, 9, {9}},           // the last row moves to the last page
        {0, {0}, 9201, false, -1, {0}},          // nothing before the first page
        {9, {9}, 9203, false, -1, {9}},
        {-1, {3, 6}, 9201, false, 3, {3, 6}},    // first selected page
        {-1, {3, 6}, 9204, false, 6, {3, 6}},    // last selected page
        {-1, {}, 9203, false, 9, {9}},           // nothing selected: the last page
        {-1, {}, 9202, false, 0, {0}},           // or the first
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "current " << c.current << ", key " << c.key);
        PageGroup group;
        for (int i = 0; i < 10; ++i)
            group.InsertPage(0, SourcePage(wxS("/p.pdf"), i + 1), i);
        for (int page : c.selected)
            group.SelectPage(page, true, false, false);
        if (c.current >= 0)
            group.SetCurrentPage(c.current);
        EXPECT_EQ(MovePageStripCursor(group, c.key, 4, c.shift), c.expected);
        std::vector<int> selected;
        for (int i = 0; i < 10; ++i)
            if (group.GetPage(i).selected)
                selected.push_back(i);
        EXPECT_EQ(selected, c.selectedAfter);
        const int current = c.expected >= 0 ? c.expected : c.current;
        EXPECT_EQ(group.GetCurrentPageIndex(), current);
    }
    PageGroup empty;
    EXPECT_EQ(MovePageStripCursor(empty, 9203, 4, false), -1);
}

// A page strip taking the keys: the handler moves in the document's
// current group and has the strip scroll and refresh; a minimised strip is
// restored when no page was current.
class FakeStrip : public wxFrame, public PageStripKeys
{
public:
    FakeStrip(wxWindow* parent, int id) : wxFrame(parent, id, "strip") { RegisterWindow(this); }
    ~FakeStrip() override { UnregisterWindow(this); }
    int ThumbnailsPerRow() const override { return 3; }
    void ScrollToPage(int index) override { scrolled.push_back(index); }
    void RefreshStrip() override { ++refreshes; }
    void RestoreIfMinimised() override { ++restores; }
    std::vector<int> scrolled;
    int refreshes = 0;
    int restores = 0;
};

TEST_F(WorkspaceEventsTest, PageStripKeysMoveInTheCurrentGroupsStrip)
{
    PageGroups* groups = controller->GetDocument().GetPageGroups();
    ASSERT_NE(groups, nullptr);
    PageGroup& group = groups->FindGroup(groups->GetCurrentGroupId());
    for (int i = 0; i < 7; ++i)
        group.InsertPage(0, SourcePage(wxS("/p.pdf"), i + 1), i);
    events->OnPageStripKey(9203, false);   // no strip: nothing moves
    EXPECT_EQ(group.GetCurrentPageIndex(), -1);

    auto* strip = new FakeStrip(frame.get(), 3501);
    group.panelId = 3501;
    events->OnPageStripKey(9203, false);
    EXPECT_EQ(group.GetCurrentPageIndex(), 6);
    events->OnPageStripKey(9202, false);
    EXPECT_EQ(group.GetCurrentPageIndex(), 3) << "a row of three up";
    EXPECT_EQ(strip->scrolled, (std::vector<int>{6, 3}));
    EXPECT_EQ(strip->refreshes, 2);
    EXPECT_EQ(strip->restores, 1);
    strip->Destroy();
}

// The page-strip palette that became active is the frame's current one and
// its group the document's current group; a closed one is forgotten.
TEST_F(WorkspaceEventsTest, PageStripNoticesFollowTheActiveStrip)
{
    PageGroups* groups = controller->GetDocument().GetPageGroups();
    groups->AddGroup(0);
    groups->AddGroup(2);
    groups->SetCurrentGroupId(0);
    frame->stripGroup = 2;
    auto* strip = new wxPanel(frame.get(), 3502);
    auto* other = new wxPanel(frame.get(), 3503);
    wxCommandEvent activated(wxEVT_PAGESTRIP_ACTIVATED, 3502);
    activated.SetEventObject(strip);
    events->OnPageStripNotify(activated);
    EXPECT_EQ(frame->currentStrip, strip);
    EXPECT_EQ(groups->GetCurrentGroupId(), 2);
    wxCommandEvent otherClosed(wxEVT_PAGESTRIP_CLOSED, 3503);
    otherClosed.SetEventObject(other);
    events->OnPageStripNotify(otherClosed);
    EXPECT_EQ(frame->currentStrip, strip) << "another strip's close leaves the current one";
    wxCommandEvent closed(wxEVT_PAGESTRIP_CLOSED, 3502);
    closed.SetEventObject(strip);
    events->OnPageStripNotify(closed);
    EXPECT_EQ(frame->currentStrip, nullptr);
    EXPECT_EQ(frame->calls, (Lines{"record 3502", "pages title", "record 3503", "pages title", "record 3502",
                                   "pages title"}));
}

} // namespace
