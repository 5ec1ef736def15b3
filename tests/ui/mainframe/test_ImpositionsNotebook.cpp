// The impositions notebook: its tabs follow the job, and what the user does
// with the tabs (select, drag, "+", close, rename, the scroll arrows)
// changes the job as the tab strip shows it. The strip is driven through
// the toolkit's own events and the handlers the strip binds; the mouse
// state comes from a pointer the test sets, the scroll timer from a clock
// the test moves on.

#include "MainFrameFixture.h"
#include "StubMainWindow.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "DataVstup.h"
#include "DisplayScale.h"
#include "EditMode.h"
#include "FakeTiming.h"
#include "KitEvents.h"
#include "KitState.h"
#include "LengthUnit.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SourcePage.h"
#include "PointerSource.h"
#include "wxInfo.h"
#include "wxNBmontaze.h"
#include "wxTextVstup.h"
#include "wxVAuiTabArt.h"

#include <wx/gbsizer.h>
#include <wx/sizer.h>

#include <thread>

namespace
{

using Captions = std::vector<wxString>;
using Ids = std::vector<int>;

PointerState pointer;
PointerState ReadPointer()
{
    return pointer;
}

// The main window as the controller sees it: it counts the refreshes.
class RecordingWindow : public StubMainWindow
{
public:
    explicit RecordingWindow(wxFrame* frame) : StubMainWindow(frame) { toolState = 3; }
    void RefreshViews(bool, bool, bool, bool, bool) override { ++refreshes; }

    int refreshes = 0;
};

class NotebookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "notebook", wxPoint(0, 0), wxSize(700, 200));
        window = std::make_unique<RecordingWindow>(frame);
        controller = std::make_unique<CProstredi>(window.get(), UnitMillimetre, UnitPoint);
        controller->GetDocument().mode = DataProstredi::ModeExpert;
        PageGroups& groups = *controller->GetDocument().GetPageGroups();
        if (groups.GetGroupCount() == 0)
            groups.AddGroup(0);
        pointer = PointerState();
        SetPointerSource(&ReadPointer);
        SetGuiThreadId(std::this_thread::get_id());
        ModalRunner runner;
        runner.runDialog = [this](wxDialog& dialog)
        {
            auto& box = dynamic_cast<wxIDialog&>(dialog);
            questions.push_back(box.messageText ? box.messageText->GetLabel() : wxString());
            return PressDialogButton(dialog, answer);
        };
        SetModalRunner(runner);
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        SetPointerSource(nullptr);
        if (wxWindow::GetCapture())
            wxWindow::GetCapture()->ReleaseMouse();
        delete frame;
        controller.reset();
    }

    // A job of one imposition per name, in this job order; an empty name
    // leaves the imposition unnamed. The first one is current.
    void MakeJob(const std::vector<wxString>& names)
    {
        CSkupMont& job = *controller->GetJob();
        while (job.GetCount() < names.size())
            ASSERT_GE(job.AddMontaz(-1), 0);
        const std::vector<Montaz*> order = job.GetJobOrder();
        for (size_t i = 0; i < names.size(); ++i)
            order[i]->SetName(names[i]);
        ASSERT_TRUE(job.SelectMontaz(order[0]->GetId(), false));
        controller->ClearUndo();
        controller->PushUndo(wxS("start"), false);
    }

    wxNBmontaze* Open()
    {
        notebook = new wxNBmontaze(frame, controller.get(), &editMode, timing);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->AddStretchSpacer();
        sizer->Add(notebook, 0, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        Repaint();
        return notebook;
    }

    // The strip works out where its tabs and arrows are while it paints.
    void Repaint()
    {
        wxAuiTabCtrl* tabs = notebook->GetTabControl();
        tabs->GetPage(0).rect = wxRect();
        tabs->Refresh();
        tabs->Update();
        EXPECT_TRUE(YieldUntil([tabs] { return !tabs->GetPage(0).rect.IsEmpty(); }));
    }

    Captions TabCaptions()
    {
        Captions out;
        for (int i = 0; i < notebook->GetTabCount(); ++i)
            out.push_back(notebook->GetTabCaption(i));
        return out;
    }
    Ids TabIds()
    {
        Ids out;
        for (int i = 0; i < notebook->GetTabCount(); ++i)
            out.push_back(notebook->GetTabPage(i)->impositionId);
        return out;
    }
    Ids JobOrder()
    {
        Ids out;
        for (const Montaz* imposition : controller->GetJob()->GetJobOrder())
            out.push_back(imposition->GetId());
        return out;
    }
    int Current() { return controller->GetJob()->GetCurrentMontaz()->GetId(); }
    wxString LastUndo()
    {
        wxString text;
        controller->GetUndoActionText(text);
        return text;
    }
    wxString Unnamed(int place) { return GetTextForKey(wxS("NEWIMPONAME")) + wxString::Format("%i", place); }

    // A click on the tab at that place of the strip, as the tab control
    // sends it; the left button is down meanwhile.
    void ClickTab(int index, bool withMouse = true)
    {
        wxAuiTabCtrl* tabs = notebook->GetTabControl();
        pointer.leftDown = withMouse;
        wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_PAGE_CHANGING, tabs->GetId());
        event.SetSelection(index);
        event.SetOldSelection(tabs->GetActivePage());
        event.SetEventObject(tabs);
        tabs->ProcessWindowEvent(event);
        pointer.leftDown = false;
    }

    // The tab dragged from one place of the strip to another and dropped
    // there, as the toolkit moves it while dragging.
    void DragTab(int from, int to)
    {
        wxAuiTabCtrl* tabs = notebook->GetTabControl();
        wxWindow* page = tabs->GetWindowFromIdx(static_cast<size_t>(from));
        tabs->MovePage(page, static_cast<size_t>(to));
        tabs->SetActivePage(static_cast<size_t>(to));
        wxAuiNotebookEvent drop(wxEVT_AUINOTEBOOK_END_DRAG, tabs->GetId());
        drop.SetSelection(to);
        drop.SetOldSelection(to);
        drop.SetEventObject(tabs);
        tabs->ProcessWindowEvent(drop);
    }

    // The close button of the strip: it closes the active tab.
    void CloseButton()
    {
        wxAuiTabCtrl* tabs = notebook->GetTabControl();
        wxAuiNotebookEvent press(wxEVT_AUINOTEBOOK_BUTTON, tabs->GetId());
        press.SetSelection(-1);
        press.SetInt(wxAUI_BUTTON_CLOSE);
        press.SetEventObject(tabs);
        tabs->ProcessWindowEvent(press);
    }

    void Mouse(wxEventType type, const wxPoint& at)
    {
        wxAuiTabCtrl* tabs = notebook->GetTabControl();
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(tabs);
        event.SetId(tabs->GetId());
        event.m_leftDown = type != wxEVT_LEFT_UP;
        tabs->GetEventHandler()->ProcessEvent(event);
    }

    // The centre of the scroll arrow, found by the strip's own hit test;
    // also whether it is enabled.
    wxPoint Arrow(int id, bool* enabled = nullptr)
    {
        wxAuiTabCtrl* tabs = notebook->GetTabControl();
        const wxSize size = tabs->GetClientSize();
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
            {
                wxAuiTabContainerButton* button = nullptr;
                if (tabs->ButtonHitTest(x, y, &button) && button && button->id == id)
                {
                    if (enabled)
                        *enabled = !(button->curState & wxAUI_BUTTON_STATE_DISABLED);
                    return button->rect.GetPosition() + button->rect.GetSize() / 2;
                }
            }
        return wxDefaultPosition;
    }

    wxFrame* frame = nullptr;
    std::unique_ptr<RecordingWindow> window;
    std::unique_ptr<CProstredi> controller;
    EditMode editMode;
    mainframe_test::FakeTiming timing;
    wxNBmontaze* notebook = nullptr;
    std::vector<wxString> questions;
    int answer = wxID_OK;
};

// Named impositions show their names, unnamed ones the text and their place
// in job order; "+" comes last and the first tab is selected.
TEST_F(NotebookTest, TabsShowTheJobInJobOrder)
{
    struct Case
    {
        const char* what;
        std::vector<wxString> names;
        Ids order; // job order by storage index, when not the storage order
        Captions captions;
    };
    const std::vector<Case> cases = {
        {"only the second named", {"", "Cover", ""}, {}, {Unnamed(1), "Cover", Unnamed(3), "+"}},
        {"all named", {"A", "B"}, {}, {"A", "B", "+"}},
        {"one unnamed", {""}, {}, {Unnamed(1), "+"}},
        {"the job's order, not the storage order", {"A", "", "C"}, {2, 0, 1}, {"C", "A", Unnamed(3), "+"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        MakeJob(c.names);
        CSkupMont& job = *controller->GetJob();
        if (!c.order.empty())
        {
            for (size_t place = 0; place < c.order.size(); ++place)
                job.GetMontaz(c.order[place])->orderindex = static_cast<int>(place);
            job.RebuildOrder();
        }
        Open();
        EXPECT_EQ(TabCaptions(), c.captions);
        EXPECT_EQ(notebook->GetSelectedTab(), 0);
        EXPECT_EQ(notebook->GetSelectedImpositionId(), JobOrder().front());
        EXPECT_EQ(Current(), JobOrder().front());
        EXPECT_EQ(notebook->GetTabPage(notebook->GetTabCount() - 1)->impositionId, -1);
        EXPECT_TRUE(notebook->TabsMatchJob());
        EXPECT_EQ(notebook->GetMinSize().y, notebook->GetTabCtrlHeight() + 2);
    }
}

// A tab dragged to another place reorders the job; the unnamed captions
// follow their new places. A drop behind "+" lands right before it.
TEST_F(NotebookTest, DraggingATabReordersTheJob)
{
    struct Case
    {
        const char* what;
        int from, to;
        Ids order;
        Captions captions;
    };
    // Ids 0, 1, 2: only 1 is named.
    const std::vector<Case> cases = {
        {"first to the end", 0, 2, {1, 2, 0}, {"Cover", Unnamed(2), Unnamed(3), "+"}},
        {"first behind +", 0, 3, {1, 2, 0}, {"Cover", Unnamed(2), Unnamed(3), "+"}},
        {"last to the front", 2, 0, {2, 0, 1}, {Unnamed(1), Unnamed(2), "Cover", "+"}},
        {"+ to the front", 3, 0, {0, 1, 2}, {Unnamed(1), "Cover", Unnamed(3), "+"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        MakeJob({"", "Cover", ""});
        Open();
        const int dragged = TabIds()[static_cast<size_t>(c.from)];
        if (dragged >= 0)
            ClickTab(c.from);
        DragTab(c.from, c.to);
        EXPECT_EQ(JobOrder(), c.order);
        Ids tabs = c.order;
        tabs.push_back(-1);
        EXPECT_EQ(TabIds(), tabs);
        EXPECT_EQ(TabCaptions(), c.captions);
        EXPECT_TRUE(notebook->TabsMatchJob());
        EXPECT_EQ(LastUndo(), "UNDO/IMPOCHANGE");
        if (dragged >= 0)
        {
            EXPECT_EQ(Current(), dragged);
            EXPECT_EQ(notebook->GetSelectedImpositionId(), dragged);
        }
        EXPECT_NE(notebook->GetTabPage(notebook->GetTabControl()->GetActivePage())->impositionId, -1);
    }
}

// "+" with the mouse adds an imposition after the tab selected last and
// selects it; reached without the mouse it adds nothing. "+" itself is
// never the selection, nor drawn as the active tab.
TEST_F(NotebookTest, PlusAddsAfterTheLastSelectedTabOnlyWithTheMouse)
{
    MakeJob({"A", "B", "C"});
    Open();
    ClickTab(1);
    ASSERT_EQ(Current(), 1);
    const int refreshes = window->refreshes;

    ClickTab(3, false);
    EXPECT_EQ(controller->GetJob()->GetCount(), 3u) << "the keyboard reaches + without adding";
    EXPECT_EQ(notebook->GetSelectedTab(), 1);
    EXPECT_EQ(notebook->GetTabControl()->GetActivePage(), 1);
    EXPECT_EQ(Current(), 1);

    ClickTab(3);
    ASSERT_EQ(controller->GetJob()->GetCount(), 4u);
    const Ids order = JobOrder();
    const int added = order[2];
    EXPECT_EQ((Ids{0, 1, added, 2}), order);
    EXPECT_EQ(TabIds(), (Ids{0, 1, added, 2, -1}));
    EXPECT_EQ(notebook->GetSelectedTab(), 2);
    EXPECT_EQ(notebook->GetTabControl()->GetActivePage(), 2);
    EXPECT_EQ(Current(), added);
    EXPECT_EQ(notebook->GetLastSelection(), 2);
    EXPECT_EQ(notebook->GetTabCaption(2), controller->GetJob()->FindMontaz(added)->GetName());
    EXPECT_EQ(notebook->GetTabPage(2)->tabNumber, 4) << "the smallest number no tab carries";
    EXPECT_EQ(LastUndo(), "UNDO/IMPOAPPEND");
    EXPECT_GT(window->refreshes, refreshes);

    // Again from the new tab: the next one goes right after it.
    ClickTab(4);
    ASSERT_EQ(controller->GetJob()->GetCount(), 5u);
    EXPECT_EQ(JobOrder()[3], Current());
    EXPECT_EQ(notebook->GetSelectedTab(), 3);
    EXPECT_EQ(notebook->GetTabPage(notebook->GetTabCount() - 1)->impositionId, -1);
}

// Closing a tab deletes its imposition (and its page tags); the last
// imposition tab hands the selection to the one before it.
TEST_F(NotebookTest, ClosingATabDeletesItsImposition)
{
    MakeJob({"A", "B", "C", "D"});
    Open();
    PageGroup& group = controller->GetDocument().GetPageGroups()->GetGroupAt(0);
    group.InsertPage(1, SourcePage(), 0);
    ASSERT_TRUE(group.PageHasTag(1, 0));
    ClickTab(1);

    CloseButton();
    EXPECT_EQ(JobOrder(), (Ids{0, 2, 3}));
    EXPECT_EQ(TabCaptions(), (Captions{"A", "C", "D", "+"}));
    EXPECT_EQ(notebook->GetSelectedImpositionId(), 2) << "the follower";
    EXPECT_EQ(Current(), 2);
    EXPECT_FALSE(group.PageHasTag(1, 0)) << "the deleted imposition's pages are free again";
    EXPECT_EQ(LastUndo(), "UNDO/IMPODELETE");

    ClickTab(2);
    CloseButton();
    EXPECT_EQ(JobOrder(), (Ids{0, 2}));
    EXPECT_EQ(notebook->GetSelectedImpositionId(), 2) << "the one before, never +";
    EXPECT_EQ(Current(), 2);
    EXPECT_TRUE(questions.empty());
}

// With one imposition the close button hides the strip and keeps the
// imposition, without a question.
TEST_F(NotebookTest, ClosingTheOnlyTabHidesTheStrip)
{
    MakeJob({"A"});
    Open();
    CloseButton();
    EXPECT_FALSE(notebook->IsShown());
    EXPECT_EQ(JobOrder(), (Ids{0}));
    EXPECT_EQ(notebook->GetTabCount(), 2);
    EXPECT_TRUE(questions.empty());
}

// Closing the strip asks once; yes leaves only the current imposition and
// hides the strip, no keeps everything and the strip.
TEST_F(NotebookTest, ClosingTheStripAsksAndKeepsTheCurrentImposition)
{
    MakeJob({"A", "B", "C", "D"});
    Open();
    ClickTab(2);

    answer = wxID_CANCEL;
    EXPECT_FALSE(notebook->Close());
    EXPECT_EQ(questions, (std::vector<wxString>{GetTextForKey(wxS("MSG/DELETEIMPO"))}));
    EXPECT_TRUE(notebook->IsShown());
    EXPECT_EQ(JobOrder(), (Ids{0, 1, 2, 3}));

    answer = wxID_OK;
    questions.clear();
    notebook->Close();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(notebook->IsShown());
    EXPECT_EQ(JobOrder(), (Ids{2}));
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(TabCaptions(), (Captions{"C", "+"}));
    EXPECT_EQ(LastUndo(), "UNDO/IMPODELETEMORE");
}

// A double click on the active tab opens the box over it; the text typed
// renames the imposition and its tab, an empty text changes nothing.
TEST_F(NotebookTest, RenamingInPlace)
{
    MakeJob({"A", ""});
    Open();
    ClickTab(1);
    Repaint();
    wxAuiTabCtrl* tabs = notebook->GetTabControl();
    const wxRect rect = tabs->GetPage(1).rect;
    ASSERT_FALSE(rect.IsEmpty());

    struct Case
    {
        const char* typed;
        wxString name;
        wxString caption;
        size_t undoSteps;
    };
    const size_t before = static_cast<size_t>(controller->GetUndoCount());
    const std::vector<Case> cases = {
        {"Inside", "Inside", "Inside", before + 1},
        {"", "Inside", "Inside", before + 1},
        {"Inside", "Inside", "Inside", before + 1},
        {"Back", "Back", "Back", before + 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        Mouse(wxEVT_LEFT_DCLICK, rect.GetPosition() + wxSize(5, 5));
        auto* editor = dynamic_cast<wxTextVstup*>(LookupWindow(wxNBmontaze::EditorId));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetParent(), tabs);
        EXPECT_EQ(editor->GetValue(), tabs->GetPage(1).caption);
        editor->ChangeValue(c.typed);
        editor->Commit();
        EXPECT_EQ(LookupWindow(wxNBmontaze::EditorId), nullptr) << "the box goes after its hand-over";
        EXPECT_EQ(controller->GetJob()->FindMontaz(1)->GetName(), c.name);
        EXPECT_EQ(notebook->GetTabCaption(1), c.caption);
        EXPECT_EQ(static_cast<size_t>(controller->GetUndoCount()), c.undoSteps);
        wxTheApp->ProcessIdle();
    }
    EXPECT_EQ(LastUndo(), "UNDO/IMPONAME");
    // The next rebuild makes the tab for the new name.
    EXPECT_FALSE(notebook->TabsMatchJob());
    notebook->SyncWithJob();
    EXPECT_EQ(TabCaptions(), (Captions{"A", "Back", "+"}));
}

// While an imposition is laid out, nothing the strip does changes the job.
TEST_F(NotebookTest, NothingChangesWhileAnImpositionIsRecomputed)
{
    MakeJob({"A", "B", "C"});
    Open();
    controller->GetJob()->FindMontaz(2)->recomputerunning = true;
    const size_t undoSteps = static_cast<size_t>(controller->GetUndoCount());

    ClickTab(1);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(notebook->GetSelectedTab(), 0);
    EXPECT_EQ(notebook->GetTabControl()->GetActivePage(), 0);

    ClickTab(3);
    EXPECT_EQ(controller->GetJob()->GetCount(), 3u);

    CloseButton();
    EXPECT_EQ(JobOrder(), (Ids{0, 1, 2}));
    EXPECT_TRUE(notebook->IsShown());

    DragTab(0, 2);
    EXPECT_EQ(JobOrder(), (Ids{0, 1, 2}));
    EXPECT_EQ(TabIds(), (Ids{0, 1, 2, -1})) << "the strip shows the job's order again";

    notebook->AddImposition();
    EXPECT_EQ(controller->GetJob()->GetCount(), 3u);
    EXPECT_EQ(static_cast<size_t>(controller->GetUndoCount()), undoSteps);

    controller->GetJob()->FindMontaz(2)->recomputerunning = false;
    ClickTab(1);
    EXPECT_EQ(Current(), 1);
}

// Holding a scroll arrow scrolls one tab after 400 ms, then one every
// 150 ms while the button stays down over it; a double click goes to either
// end.
TEST_F(NotebookTest, ScrollArrowsRepeatByTicks)
{
    std::vector<wxString> names;
    for (int i = 1; i <= 24; ++i)
        names.push_back(wxString::Format("Imposition number %i", i));
    MakeJob(names);
    frame->SetSize(wxSize(400, 200));
    Open();
    wxAuiTabCtrl* tabs = notebook->GetTabControl();
    Repaint();
    bool enabled = true;
    const wxPoint left = Arrow(wxNBmontaze::LeftArrow, &enabled);
    ASSERT_NE(left, wxDefaultPosition);
    EXPECT_FALSE(enabled) << "nothing to the left at the start";
    const wxPoint right = Arrow(wxNBmontaze::RightArrow, &enabled);
    ASSERT_NE(right, wxDefaultPosition);
    ASSERT_TRUE(enabled);

    // A press on the disabled left arrow starts nothing.
    Mouse(wxEVT_LEFT_DOWN, left);
    EXPECT_FALSE(timing.Find(wxNBmontaze::ScrollTimerId)->running);
    Mouse(wxEVT_LEFT_UP, left);

    pointer.leftDown = true;
    pointer.position = tabs->ClientToScreen(right);
    Mouse(wxEVT_LEFT_DOWN, right);
    ASSERT_EQ(wxWindow::GetCapture(), tabs);
    EXPECT_EQ(notebook->GetPressedScrollButton(), wxNBmontaze::RightArrow);
    const std::vector<std::pair<int, size_t>> steps = {{399, 0}, {1, 1}, {149, 1}, {1, 2}, {150, 3}};
    for (const auto& [ms, offset] : steps)
    {
        timing.Advance(ms);
        EXPECT_EQ(tabs->GetTabOffset(), offset) << "after " << ms << " ms more";
    }
    // Off the arrow the repeat ends, and does not come back over it.
    pointer.position = tabs->ClientToScreen(wxPoint(2, 2));
    timing.Advance(150);
    EXPECT_EQ(tabs->GetTabOffset(), 3u);
    pointer.position = tabs->ClientToScreen(right);
    timing.Advance(1000);
    EXPECT_EQ(tabs->GetTabOffset(), 3u);
    pointer.leftDown = false;
    tabs->ReleaseMouse();

    // Released: a new press repeats again, until the button goes up.
    pointer.leftDown = true;
    Mouse(wxEVT_LEFT_DOWN, right);
    timing.Advance(400);
    EXPECT_EQ(tabs->GetTabOffset(), 4u);
    pointer.leftDown = false;
    timing.Advance(1000);
    EXPECT_EQ(tabs->GetTabOffset(), 4u);
    tabs->ReleaseMouse();

    Mouse(wxEVT_LEFT_DCLICK, Arrow(wxNBmontaze::LeftArrow));
    EXPECT_EQ(tabs->GetTabOffset(), 0u);
    Mouse(wxEVT_LEFT_DCLICK, right);
    EXPECT_GT(tabs->GetTabOffset(), 4u);
    Arrow(wxNBmontaze::RightArrow, &enabled);
    EXPECT_FALSE(enabled) << "scrolled to the end";
    EXPECT_FALSE(timing.Find(wxNBmontaze::ScrollTimerId)->running);
}

// On a high-density display the eight button pictures are twice as large,
// and stay so at any scale the toolkit asks for.
TEST(VAuiTabArt, DoublesTheButtonsAboveScale16)
{
    struct Probe : wxVAuiTabArt
    {
        std::vector<wxBitmapBundle> Buttons() const
        {
            return {m_activeCloseBmp, m_disabledCloseBmp, m_activeLeftBmp, m_disabledLeftBmp,
                    m_activeRightBmp, m_disabledRightBmp, m_activeWindowListBmp, m_disabledWindowListBmp};
        }
    };
    struct Plain : wxAuiGenericTabArt
    {
        wxSize Size() const { return m_activeCloseBmp.GetDefaultSize(); }
    };
    const double kept = DisplayScaleCache.load();
    const wxSize plain = Plain().Size();
    ASSERT_GT(plain.x, 0);

    DisplayScaleCache = 1.5;
    for (const wxBitmapBundle& bundle : Probe().Buttons())
        EXPECT_EQ(bundle.GetDefaultSize(), plain);

    DisplayScaleCache = 2.0;
    Probe art;
    std::unique_ptr<wxAuiTabArt> copy(art.Clone());
    ASSERT_NE(dynamic_cast<wxVAuiTabArt*>(copy.get()), nullptr);
    EXPECT_TRUE(static_cast<wxVAuiTabArt*>(copy.get())->HasDoubledButtons());
    art.UpdateColoursFromSystem();
    for (const wxBitmapBundle& bundle : art.Buttons())
    {
        EXPECT_EQ(bundle.GetDefaultSize(), plain * 2);
        EXPECT_EQ(bundle.GetPreferredBitmapSizeAtScale(2.0), plain * 2);
        EXPECT_EQ(bundle.GetBitmap(wxDefaultSize).GetSize(), plain * 2);
    }
    DisplayScaleCache = kept;
}

} // namespace

// ---- in the main window ----

namespace frame_test
{

class NotebookInFrame : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        SetGuiThreadId(std::this_thread::get_id());
        ModalRunner runner;
        runner.runDialog = [this](wxDialog& dialog)
        {
            ++questions;
            return PressDialogButton(dialog, wxID_OK);
        };
        SetModalRunner(runner);
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        SetModalRunner(ModalRunner());
    }
    bool Show3110(bool open) { return frame->ShowPalette(3110, open, 7, true, wxPoint(-1, -1), false); }
    int questions = 0;
};

// Command 3110 makes the strip below the navigator in the expert mode only;
// closing hides it (keeping the current imposition) and the command shows
// it again. The controller's tab update follows the job.
TEST_F(NotebookInFrame, CommandShowsTheStripBelowTheNavigator)
{
    OpenFrame();
    CProstredi& controller = *frame->GetController();
    controller.GetDocument().mode = DataProstredi::ModeStandard;
    EXPECT_FALSE(Show3110(true));
    EXPECT_EQ(LookupWindow(3610), nullptr);

    controller.GetDocument().mode = DataProstredi::ModeExpert;
    ASSERT_TRUE(controller.AppendImposition());
    const int second = controller.GetCurrentMontaz()->GetId();
    EXPECT_TRUE(Show3110(true));
    auto* notebook = dynamic_cast<wxNBmontaze*>(LookupWindow(3610));
    ASSERT_NE(notebook, nullptr);
    EXPECT_TRUE(notebook->IsShown());
    wxGBSizerItem* cell = frame->GetGridSizer()->FindItem(notebook);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetPos(), wxGBPosition(5, 2));
    EXPECT_EQ(notebook->GetTabCount(), 3);
    // The strip opens on its first tab, which becomes current.
    EXPECT_EQ(notebook->GetSelectedTab(), 0);
    EXPECT_EQ(notebook->GetSelectedImpositionId(), controller.GetJob()->GetFirstMontaz()->GetId());
    EXPECT_EQ(controller.GetCurrentMontaz()->GetId(), controller.GetJob()->GetFirstMontaz()->GetId());

    controller.GetJob()->SelectMontaz(second, false);
    frame->UpdateImpositionTabs();
    EXPECT_EQ(notebook->GetSelectedImpositionId(), second);
    ASSERT_TRUE(controller.AppendImposition());
    const int third = controller.GetCurrentMontaz()->GetId();
    controller.UpdateImpositionTabs();
    EXPECT_EQ(notebook->GetTabCount(), 4);
    EXPECT_EQ(notebook->GetSelectedImpositionId(), third);
    EXPECT_EQ(controller.GetCurrentMontaz()->GetId(), third);
    EXPECT_TRUE(controller.interfaceupdates);

    EXPECT_FALSE(Show3110(false));
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(notebook->IsShown());
    EXPECT_EQ(controller.GetJob()->GetCount(), 1u);
    EXPECT_EQ(controller.GetCurrentMontaz()->GetId(), third);

    EXPECT_TRUE(Show3110(true));
    EXPECT_EQ(LookupWindow(3610), notebook) << "shown again, not made again";
    EXPECT_TRUE(notebook->IsShown());
    EXPECT_EQ(notebook->GetTabCount(), 2);
}

} // namespace frame_test
