// The window as its canvas's host: the canvas's gestures reach the
// window's commands and menus, the last clicked window is remembered and
// forgotten at the right moments, in-place edits end, wheel turns over the
// window reach the canvas, page strips in front are followed, and the rulers
// are kept in step through their library's calls.

#include "MainFrameFixture.h"

#include "CProstredi.h"
#include "CommandDispatch.h"
#include "DataProstredi.h"
#include "EditMode.h"
#include "KitEvents.h"
#include "MainWindowAssembly.h"
#include "MenuPopup.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PageStripWindow.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTextVstup.h"

#include <wx/menu.h>

#include <algorithm>
#include <vector>

using namespace frame_test;

namespace {

// The canvas as the canvas library makes it, reduced to what the window
// asks of it here: its page editor and the wheel events it is handed.
class HostedCanvas : public FakeCanvas, public PlochaWindow
{
public:
    using FakeCanvas::FakeCanvas;
    wxWindow* GetWindow() override { return this; }
    void SetClosing() override {}
    bool TakePaintedSinceCheck() override { return false; }
    bool IsRedrawPending() const override { return false; }
    void StartDeferredRedraw() override {}
    void CancelDeferredRedraw() override {}
    void FlashRect(const FRect&) override {}
    bool IsPointerOutside() const override { return false; }
    void UpdatePointerReadout() override {}
    void ReadModifierKeys() override {}
    bool CloseLabelEditor() override
    {
        ++editorCloses;
        return false;
    }
    void RefreshGuideStrip(double, bool) override {}
    void RefreshStripNow(wxPoint, bool) override {}

    int editorCloses = 0;
};

// A page strip palette's stand-in: a window that shows one page group.
class FakeStrip : public wxPanel, public PageStripWindow
{
public:
    FakeStrip(wxWindow* parent, int id, int group) : wxPanel(parent, id), group(group)
    {
        RegisterWindow(this);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { ++closes; });
    }
    ~FakeStrip() override { UnregisterWindow(this); }
    int32_t GetShownGroupId() const override { return group; }
    int group;
    int closes = 0;
};

// The strips the strip library's factory made: id, title, dock state and
// group of each.
struct MadeStrips
{
    struct Made
    {
        int id;
        wxString title;
        int dockState;
        int group;
        FakeStrip* strip;
    };
    std::vector<Made> made;
    void Install()
    {
        SetPageStripFactory([this](wxMainFrm& frame, int id, const wxString& title, int dockState, int group) {
            auto* strip = new FakeStrip(&frame, id, group);
            made.push_back({id, title, dockState, group, strip});
            return strip;
        });
    }
    ~MadeStrips() { SetPageStripFactory(nullptr); }
};

class CanvasHostTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        SetCanvasFactory([this](wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                CProstredi&, EditMode&) {
            hosted = new HostedCanvas(parent, id, position, size);
            canvas = hosted;
            hosted->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) { wheelAt.push_back(event.GetPosition()); });
            return hosted;
        });
        SetMenuPopupRunner([this](wxWindow&, wxMenu& menu, const wxPoint&) {
            // The mark menu's own row, and the Edit menu's first.
            shownMenus.push_back(menu.FindItem(3787) ? "marks" : menu.FindItem(5007) ? "edit" : "other");
        });
    }
    void TearDown() override
    {
        SetMenuPopupRunner(MenuPopupRunner());
        FrameTest::TearDown();
    }

    static wxMouseEvent Mouse(wxEventType type, wxWindow* from, wxPoint at = wxPoint(10, 10))
    {
        wxMouseEvent event(type);
        event.SetEventObject(from);
        event.SetId(from->GetId());
        event.SetPosition(at);
        return event;
    }

    HostedCanvas* hosted = nullptr;
    std::vector<wxPoint> wheelAt;
    std::vector<std::string> shownMenus;
};

} // namespace

// The middle button fits the sheet, from the canvas and from the window
// alike, and records the fit as the last command.
TEST_F(CanvasHostTest, TheMiddleButtonFitsTheSheetIntoTheWindow)
{
    OpenFrame();
    for (bool fromCanvas : {true, false})
    {
        Montaz* current = frame->GetCurrentMontaz();
        ASSERT_NE(current, nullptr);
        current->fittowindow = false;
        frame->GetController()->SetLastActionId(0);
        const int closesBefore = hosted->editorCloses;
        if (fromCanvas)
        {
            wxMouseEvent press = Mouse(wxEVT_MIDDLE_DOWN, hosted);
            frame->OnCanvasMiddleDown(press);
        }
        else
        {
            wxMouseEvent press = Mouse(wxEVT_MIDDLE_DOWN, frame);
            frame->ProcessWindowEvent(press);
        }
        EXPECT_TRUE(current->fittowindow) << fromCanvas;
        EXPECT_EQ(frame->GetController()->GetLastActionId(), 5234) << fromCanvas;
        // A view change ends the page editor first.
        EXPECT_GT(hosted->editorCloses, closesBefore) << fromCanvas;
    }
}

TEST_F(CanvasHostTest, TheLastClickedWindowIsForgottenWhenTheHelpMustNotFollowIt)
{
    OpenFrame();
    frame->NoteLastClicked(hosted);
    EXPECT_EQ(frame->GetLastClickedWindow(), hosted);

    // A left press on the window itself.
    wxMouseEvent press = Mouse(wxEVT_LEFT_DOWN, frame);
    frame->ProcessWindowEvent(press);
    EXPECT_EQ(frame->GetLastClickedWindow(), nullptr);

    // Leaving the window; coming back keeps nothing either.
    frame->NoteLastClicked(hosted);
    wxActivateEvent left(wxEVT_ACTIVATE, false);
    frame->ProcessWindowEvent(left);
    EXPECT_EQ(frame->GetLastClickedWindow(), nullptr);
    frame->NoteLastClicked(hosted);
    wxActivateEvent back(wxEVT_ACTIVATE, true);
    frame->ProcessWindowEvent(back);
    EXPECT_EQ(frame->GetLastClickedWindow(), hosted);

    // A menu command.
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(frame->GetDispatch().SendCommand(3790));
    EXPECT_EQ(frame->GetLastClickedWindow(), nullptr);

    // The clicked window going.
    auto* palette = new wxPanel(frame, wxID_ANY);
    frame->NoteLastClicked(palette);
    delete palette;
    EXPECT_EQ(frame->GetLastClickedWindow(), nullptr);
}

// A box opened over the window (a ruler's number) hands its text over once
// and leaves the register when the canvas is pressed.
TEST_F(CanvasHostTest, EndingInPlaceEditsClosesThePageEditorAndTheOpenBox)
{
    OpenFrame();
    std::vector<wxString> handed;
    frame->Bind(wxEVT_INPLACE_EDIT_DONE, [&](wxCommandEvent& event) { handed.push_back(event.GetString()); });
    auto* box = new wxTextVstup(frame, wxPoint(50, 50), "12.5", 2, 1, false, wxDefaultSize);
    ASSERT_EQ(LookupWindow(wxTextVstup::GrowingId), box);

    frame->EndInPlaceEdits();
    EXPECT_EQ(hosted->editorCloses, 1);
    EXPECT_EQ(LookupWindow(wxTextVstup::GrowingId), nullptr);
    // Nothing more is handed over by a second end or by the box's removal.
    frame->EndInPlaceEdits();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(hosted->editorCloses, 2);
}

// The canvas's right press shows the mark menu under the mark tool and the
// Edit popup under the others.
TEST_F(CanvasHostTest, TheRightPressShowsTheMenuOfTheWorkingTool)
{
    OpenFrame();
    for (int tool : {4, 3, 5})
    {
        frame->GetEditMode()->m_tool = tool;
        frame->GetEditMode()->m_lastEditTool = tool;
        wxMouseEvent press = Mouse(wxEVT_RIGHT_DOWN, hosted, wxPoint(40, 30));
        frame->OnCanvasContextMenu(press);
    }
    EXPECT_EQ(shownMenus, (std::vector<std::string>{"marks", "edit", "edit"}));
}

TEST_F(CanvasHostTest, APaletteDraggedByItsTitleIsSeenByTheCanvas)
{
    OpenFrame();
    // The first start opens the main toolbar palette.
    auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(3615));
    ASSERT_NE(palette, nullptr);
    EXPECT_FALSE(frame->IsPaletteDragged());
    palette->dragging = true;
    EXPECT_TRUE(frame->IsPaletteDragged());
    palette->dragging = false;
    EXPECT_FALSE(frame->IsPaletteDragged());
}

// A wheel turned over the window arrives at the canvas at the same screen
// point, in the canvas's own coordinates.
TEST_F(CanvasHostTest, AWheelOverTheWindowReachesTheCanvasAtTheSamePoint)
{
    OpenFrame();
    const wxPoint canvasAt = hosted->GetPosition();
    const wxPoint framePoint = canvasAt + wxPoint(30, 20);
    wxMouseEvent wheel = Mouse(wxEVT_MOUSEWHEEL, frame, framePoint);
    wheel.m_wheelRotation = 120;
    frame->ProcessWindowEvent(wheel);
    ASSERT_EQ(wheelAt.size(), 1u);
    EXPECT_EQ(wheelAt[0], wxPoint(30, 20));
}

// A strip that becomes active is the one in front and makes its group
// current; a closing strip is forgotten, another closing one changes
// nothing.
TEST_F(CanvasHostTest, APageStripInFrontIsFollowedUntilItCloses)
{
    OpenFrame();
    PageGroups* groups = frame->GetController()->GetDocument().GetPageGroups();
    ASSERT_NE(groups, nullptr);
    groups->AddGroup(7);
    groups->AddGroup(9);
    auto* first = new FakeStrip(frame, 3501, 7);
    auto* second = new FakeStrip(frame, 3502, 9);

    NotifyPageStrip(*first, true);
    EXPECT_EQ(frame->GetCurrentPageStrip(), first);
    EXPECT_EQ(groups->GetCurrentGroupId(), 7);
    NotifyPageStrip(*second, true);
    EXPECT_EQ(frame->GetCurrentPageStrip(), second);
    EXPECT_EQ(groups->GetCurrentGroupId(), 9);

    NotifyPageStrip(*first, false);
    EXPECT_EQ(frame->GetCurrentPageStrip(), second);
    NotifyPageStrip(*second, false);
    EXPECT_EQ(frame->GetCurrentPageStrip(), nullptr);
    delete first;
    delete second;
}

// The rulers' own library keeps them in step: the idle update asks both
// shown rulers, a display change resets their fonts, and a press on one
// becomes the last clicked window.
TEST_F(CanvasHostTest, TheRulersAreKeptInStepThroughTheirLibrarysCalls)
{
    std::vector<wxWindow*> made, synced;
    std::vector<std::function<void(wxWindow*)>> notifiers;
    int resets = 0;
    SetRulerFactory([&](wxWindow* parent, int id, bool horizontal, CProstredi&, std::function<bool()>) {
        auto* strip = new wxPanel(parent, id);
        strip->SetMinSize(horizontal ? wxSize(-1, 24) : wxSize(24, -1));
        made.push_back(strip);
        return strip;
    });
    RulerCalls calls;
    calls.syncOrigin = [&](wxWindow* ruler) { synced.push_back(ruler); };
    calls.resetFonts = [&] { ++resets; };
    calls.setClickNotifier = [&](wxWindow*, std::function<void(wxWindow*)> notify) {
        notifiers.push_back(std::move(notify));
    };
    SetRulerCalls(calls);

    OpenFrame();
    frame->GetController()->GetSettings()->Rulers = false;
    frame->ToggleRulers();
    ASSERT_TRUE(frame->AreRulersShown());
    ASSERT_EQ(made.size(), 2u);
    ASSERT_EQ(notifiers.size(), 2u);

    synced.clear();
    frame->GetIdleStepHooks().syncRulerOrigins();
    EXPECT_EQ(synced, made);

    frame->OnDisplayChanged();
    EXPECT_EQ(resets, 1);

    notifiers[1](made[1]);
    EXPECT_EQ(frame->GetLastClickedWindow(), made[1]);

    CloseFrame();
    SetRulerCalls(RulerCalls());
    SetRulerFactory(nullptr);
}

// The Window menu's page-list items open the strip of their group once,
// floating, each in the next free window id, and close it again; without
// the strip library's factory nothing opens.
TEST_F(CanvasHostTest, PageListItemsOpenAndCloseTheStripOfTheirGroup)
{
    OpenFrame();
    PageGroups* groups = frame->GetController()->GetDocument().GetPageGroups();
    ASSERT_NE(groups, nullptr);
    groups->AddGroup(4);
    groups->RenumberGroups();
    const int firstKey = groups->GetGroupCommandId(groups->GetGroupId(0));
    const int fourKey = groups->GetGroupCommandId(4);
    ASSERT_GE(firstKey, 3000);
    ASSERT_NE(firstKey, fourKey);

    EXPECT_EQ(frame->ShowPagesPalette(fourKey, true, 7), -1) << "no factory: no strip";

    MadeStrips strips;
    strips.Install();
    EXPECT_EQ(frame->ShowPagesPalette(fourKey, true, 7), 3500);
    EXPECT_EQ(frame->ShowPagesPalette(fourKey, true, 7), -1) << "open already";
    EXPECT_EQ(frame->ShowPagesPalette(firstKey, true, 0), 3501);
    ASSERT_EQ(strips.made.size(), 2u);
    EXPECT_EQ(strips.made[0].group, 4);
    EXPECT_EQ(strips.made[0].dockState, DockState::Floating);
    EXPECT_EQ(strips.made[1].dockState, DockState::AboveCanvas);
    EXPECT_EQ(strips.made[0].title.Find("%1"), wxNOT_FOUND);
    EXPECT_EQ(frame->GetCurrentMontaz()->GetPageGroupWindowId(fourKey), 3500);

    EXPECT_EQ(frame->ShowPagesPalette(fourKey, false, 7), -1);
    EXPECT_EQ(strips.made[0].strip->closes, 1);
    EXPECT_EQ(strips.made[1].strip->closes, 0);
    delete strips.made[0].strip;
    delete strips.made[1].strip;
}

// 5697 opens the current group's strip, or closes the strip in front.
TEST_F(CanvasHostTest, TheShowPagesCommandTogglesTheStripInFront)
{
    OpenFrame();
    PageGroups* groups = frame->GetController()->GetDocument().GetPageGroups();
    ASSERT_NE(groups, nullptr);
    MadeStrips strips;
    strips.Install();
    const int group = groups->GetCurrentGroupId();
    ASSERT_GE(group, 0);
    // The quick mode's bar has no Pages menu to carry the command.
    if (frame->GetController()->GetMode() == 1)
        frame->GetController()->GetDocument().SetMode(4, true);
    frame->UpdateMenus();
    ASSERT_NE(frame->GetMenuBar()->FindItem(5697), nullptr);

    wxCommandEvent show(wxEVT_MENU, 5697);
    show.SetEventObject(frame);
    frame->ProcessWindowEvent(show);
    ASSERT_EQ(strips.made.size(), 1u);
    EXPECT_EQ(strips.made[0].group, group);

    NotifyPageStrip(*strips.made[0].strip, true);
    frame->ProcessWindowEvent(show);
    EXPECT_EQ(strips.made[0].strip->closes, 1);
    EXPECT_EQ(strips.made.size(), 1u);
    delete strips.made[0].strip;
}

// 5634 makes a new page group with its strip, as one undo step; outside the
// expert mode the Pages menu's command makes nothing.
TEST_F(CanvasHostTest, TheNewGroupCommandMakesAGroupWithItsStrip)
{
    OpenFrame();
    CProstredi& controller = *frame->GetController();
    PageGroups* groups = controller.GetDocument().GetPageGroups();
    ASSERT_NE(groups, nullptr);
    MadeStrips strips;
    strips.Install();

    controller.GetDocument().SetMode(2, true);
    const int groupsBefore = groups->GetGroupCount();
    const int undoBefore = controller.GetUndoCount();
    frame->CreatePageGroupWithStrip();
    EXPECT_EQ(groups->GetGroupCount(), groupsBefore);
    EXPECT_TRUE(strips.made.empty());
    EXPECT_EQ(controller.GetUndoCount(), undoBefore);

    controller.GetDocument().SetMode(4, true);
    std::vector<int> idsBefore;
    for (int i = 0; i < groupsBefore; ++i)
        idsBefore.push_back(groups->GetGroupId(i));
    wxCommandEvent command(wxEVT_MENU, 5634);
    command.SetEventObject(frame);
    frame->GetWorkspaceEvents().OnNewPageGroup(command);
    ASSERT_EQ(groups->GetGroupCount(), groupsBefore + 1);
    // The lowest id no group had.
    int expected = 0;
    while (std::find(idsBefore.begin(), idsBefore.end(), expected) != idsBefore.end())
        ++expected;
    EXPECT_TRUE(groups->HasGroup(expected));
    ASSERT_EQ(strips.made.size(), 1u);
    EXPECT_EQ(strips.made[0].group, expected);
    EXPECT_EQ(strips.made[0].dockState, DockState::Floating);
    EXPECT_EQ(controller.GetUndoCount(), undoBefore + 1);
    wxString action;
    ASSERT_TRUE(controller.GetUndoActionText(action));
    EXPECT_NE(action.Find(wxS("New page group")), wxNOT_FOUND) << action;
    delete strips.made[0].strip;
}
