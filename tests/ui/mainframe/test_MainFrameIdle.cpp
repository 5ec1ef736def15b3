// The steps of the main window's idle update and its small services: the
// redraw while previews are coming, the window raised during a nested
// loop, the typographic characters, the offer to switch slow automatic
// layouts off, the menus kept in step, the text hand-over, the calibration
// reference, the template thread's stop and the host's unload.

#include "MainFrameFixture.h"

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "ControllerSeamsStartup.h"
#include "wxNavigArch.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "DocumentData.h"
#include "IdleSteps.h"
#include "JobFileFormat.h"
#include "MenuPopup.h"
#include "MainMenus.h"
#include "PageGroups.h"
#include "PendingTextTarget.h"
#include "RememberedAnswers.h"
#include "TemplateCheckers.h"
#include "TemplateThreadHooks.h"
#include "Typography.h"
#include "wxVMenu.h"

#include <wx/animate.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/panel.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

using namespace frame_test;

namespace {

// ---- the missing-preview mark ----

// One canvas redraw each time fewer previews are missing than at the last
// redraw asked for; none while the count stays or grows, none while a
// palette is dragged, and a fresh start after the count reached 0.
TEST(MissingPreviewMark, RedrawsOnlyWhenTheCountWentDown)
{
    struct Step
    {
        int count;
        bool dragged;
        bool redraw;
        int mark;
    };
    const Step steps[] = {
        {0, false, false, 0}, {6, false, true, 6}, {6, false, false, 6}, {7, false, false, 6},
        {4, false, true, 4},  {4, true, false, 0}, {4, false, true, 4},  {0, false, false, 0},
        {3, false, true, 3},  {1, false, true, 1},
    };
    int mark = 0;
    int index = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << index++ << ": " << step.count << " missing");
        EXPECT_EQ(UpdateMissingPreviewMark(mark, step.count, step.dragged), step.redraw);
        EXPECT_EQ(mark, step.mark);
    }
}

// ---- the window raised during a nested loop ----

TEST(RaiseDuringNestedLoop, FirstTopLevelWindowAboveTheFocus)
{
    auto* main = new wxFrame(nullptr, wxID_ANY, wxS("main"));
    auto* inMain = new wxPanel(main);
    auto* dialog = new wxDialog(main, wxID_ANY, wxS("dialog"));
    auto* inDialog = new wxPanel(dialog);
    auto* button = new wxPanel(inDialog);
    auto* palette = new wxFrame(main, wxID_ANY, wxS("palette"));
    auto* inPalette = new wxPanel(palette);
    struct Case
    {
        const char* what;
        wxWindow* focus;
        wxWindow* raisedLast;
        wxWindow* expected;
    };
    const Case cases[] = {
        {"a control of the dialog", button, nullptr, dialog},
        {"the dialog itself", dialog, nullptr, dialog},
        {"the dialog raised already", button, dialog, nullptr},
        {"a palette has the focus", inPalette, dialog, palette},
        {"the main window's own control", inMain, nullptr, nullptr},
        {"no focus", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindWindowToRaise(c.focus, c.raisedLast, main), c.expected);
    }
    main->Destroy();
}

// ---- the typographic characters ----

// A font by the glyphs it has and their widths at the measuring size.
GlyphProbe FakeFont(std::map<int, int> widths)
{
    GlyphProbe probe;
    probe.hasGlyph = [widths](int character) { return widths.count(character) > 0; };
    probe.width = [widths](const wxString& text) {
        int sum = 0;
        for (const wxUniChar c : text)
        {
            const auto found = widths.find(static_cast<int>(c.GetValue()));
            sum += found == widths.end() ? 0 : found->second;
        }
        return sum;
    };
    return probe;
}

TEST(TypographicChars, FinestCharactersTheFontHasWithPlainFallBacks)
{
    const wxString thin(wxUniChar(0x2009));
    const wxString narrow(wxUniChar(0x202F));
    const wxString hair(wxUniChar(0x200A));
    const wxString dash(wxUniChar(0x2013));
    const wxString heavyArrow(wxUniChar(0x2794));
    const wxString arrow(wxUniChar(0x2192));
    struct Case
    {
        const char* what;
        std::map<int, int> font;
        wxString thin, hair, dash, arrow;
    };
    // Widths at 150 points: space 40, hyphen 45.
    const Case cases[] = {
        {"a complete font",
         {{' ', 40}, {'-', 45}, {0x2009, 25}, {0x200A, 12}, {0x2013, 75}, {0x2794, 120}, {0x2192, 100}},
         thin, hair, dash, heavyArrow},
        {"no thin spaces: plain spaces",
         {{' ', 40}, {'-', 45}, {0x2013, 75}, {0x2192, 100}},
         wxS(" "), wxS(" "), dash, arrow},
        {"only the narrow no-break space",
         {{' ', 40}, {'-', 45}, {0x202F, 30}, {0x2013, 75}},
         narrow, narrow, dash, wxS("->")},
        {"a thin space as wide as a space",
         {{' ', 40}, {'-', 45}, {0x2009, 40}, {0x200A, 30}, {0x2013, 75}},
         wxS(" "), hair, dash, wxS("->")},
        {"a thin space drawn as nothing, a hair space not narrower",
         {{' ', 40}, {'-', 45}, {0x2009, 0}, {0x200A, 40}, {0x2013, 75}},
         wxS(" "), wxS(" "), dash, wxS("->")},
        {"a hair space wider than the thin one",
         {{' ', 40}, {'-', 45}, {0x2009, 20}, {0x200A, 25}, {0x2013, 75}},
         thin, thin, dash, wxS("->")},
        {"an en dash no wider than the hyphen",
         {{' ', 40}, {'-', 45}, {0x2009, 20}, {0x2013, 45}},
         thin, thin, wxS("-"), wxS("->")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TypographicChars chars = PickTypographicChars(FakeFont(c.font));
        EXPECT_EQ(chars.thinSpace, c.thin);
        EXPECT_EQ(chars.hairSpace, c.hair);
        EXPECT_EQ(chars.dash, c.dash);
        EXPECT_EQ(chars.arrow, c.arrow);
        EXPECT_EQ(chars.hairTimes, c.hair + wxS("(x)"));
        EXPECT_EQ(chars.hairDashThin, c.hair + c.dash + c.thin);
        EXPECT_EQ(chars.hairArrowHair, c.hair + c.arrow + c.hair);
    }
}

// ---- with a main window ----

// Command 6553 as the imposition runs it: every call changes something.
std::vector<std::pair<int, int>> g_switchedOff;
int RecordAutoLayoutCommand(Montaz& imposition, int command, int value)
{
    if (command == 6553 && value == 0)
        g_switchedOff.emplace_back(imposition.GetId(), value);
    return 1;
}

class IdleTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        g_switchedOff.clear();
        ClearRememberedAnswers();
        SetRememberedAnswerLookup([](int id) {
            int answer = 0;
            return GetRememberedAnswers().Find(id, &answer) ? answer : 0;
        });
        SetControllerQuestionHandler([this](ControllerQuestion& question) {
            asked.push_back(question.messageId);
            offeredDontShow = question.offerDontShowAgain;
            if (whileAsked)
                whileAsked();
            return answer;
        });
        ImpositionWork work;
        work.executeCommand = &RecordAutoLayoutCommand;
        SetImpositionWork(work);
    }
    void TearDown() override
    {
        SetImpositionWork(ImpositionWork());
        SetControllerQuestionHandler(nullptr);
        SetRememberedAnswerLookup(nullptr);
        ClearRememberedAnswers();
        FrameTest::TearDown();
    }

    void Idle()
    {
        wxUpdateUIEvent event(MainWindowId::Frame);
        event.SetEventObject(frame);
        frame->OnIdleUpdate(event);
    }

    // A slow automatic layout of the current imposition was reported.
    int ReportSlowLayout()
    {
        Montaz* current = frame->GetCurrentMontaz();
        frame->GetController()->GetDocument().MarkKeyChanged(current->GetId(), true);
        return current->GetId();
    }

    std::vector<int> asked;
    bool offeredDontShow = false;
    int answer = QuestionNo;
    std::function<void()> whileAsked;
};

// The recommendation (48, with the box that stops later showings) or, right
// after the operator switched automatic layout on again having asked never
// to be asked, the notice (3); the answer is applied and the report goes.
TEST_F(IdleTest, SlowAutomaticLayoutIsOfferedToBeSwitchedOff)
{
    OpenFrame();
    CProstredi& controller = *frame->GetController();
    struct Case
    {
        const char* what;
        int lastCommand;
        int remembered48;
        bool holdBack;
        int answer;
        int askedId; // 0: nothing asked
        bool switched;
        bool undoStep;
        int remembered48After;
    };
    const Case cases[] = {
        {"busy: dropped unasked", 0, 0, true, QuestionYes, 0, false, false, 0},
        {"declined", 0, 0, false, QuestionNo, 48, false, false, 0},
        {"accepted", 3742, 0, false, QuestionYes, 48, true, true, 0},
        {"accepted after an undo", 5007, 0, false, QuestionYes, 48, true, false, 0},
        {"notice taken", 6553, QuestionYes, false, QuestionOk, 3, true, false, QuestionYes},
        {"notice cancelled", 6553, QuestionYes, false, QuestionCancel, 3, false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        asked.clear();
        g_switchedOff.clear();
        ClearRememberedAnswers();
        if (c.remembered48 != 0)
            SetRememberedAnswer(48, c.remembered48);
        controller.SetLastActionId(c.lastCommand);
        answer = c.answer;
        const int id = ReportSlowLayout();
        const int undoSteps = controller.GetUndoCount();

        AdviseAutoLayoutOff(controller, c.holdBack, frame);
        EXPECT_EQ(asked, c.askedId == 0 ? std::vector<int>{} : std::vector<int>{c.askedId});
        if (c.askedId != 0)
        {
            EXPECT_EQ(offeredDontShow, c.askedId == 48);
        }
        using Switched = std::vector<std::pair<int, int>>;
        const Switched expected = c.switched ? Switched{{id, 0}} : Switched{};
        EXPECT_EQ(g_switchedOff, expected);
        EXPECT_EQ(controller.GetUndoCount(), undoSteps + (c.undoStep ? 1 : 0));
        EXPECT_EQ(GetRememberedAnswer(48), c.remembered48After);
        // The report is gone either way: nothing is asked again.
        EXPECT_FALSE(controller.GetDocument().IsMarking());
        EXPECT_TRUE(controller.GetDocument().GetMarkedIds().empty());
        asked.clear();
        AdviseAutoLayoutOff(controller, false, frame);
        EXPECT_TRUE(asked.empty());
    }
}

// With the program's own imposition command, a Yes switches the current
// imposition's automatic layout off.
TEST_F(IdleTest, AcceptedAdviceSwitchesTheAutomaticLayoutOff)
{
    host::InstallControllerSeams();
    OpenFrame();
    Montaz* current = frame->GetCurrentMontaz();
    current->autorowcols = true;
    answer = QuestionYes;
    ReportSlowLayout();
    AdviseAutoLayoutOff(*frame->GetController(), false, frame);
    EXPECT_FALSE(current->autorowcols);
}

// In the window: idle time inside the question's own loop asks nothing a
// second time; while the start-up is still running the report is dropped.
TEST_F(IdleTest, IdleUpdateAsksOnceAndNotDuringTheStartUp)
{
    OpenFrame(false);
    frame->PrepareFirstShow();
    frame->SetShown();
    frame->FinishStartup();
    ReportSlowLayout();
    frame->UpdateAfterFirstShow();
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(frame->GetController()->GetDocument().IsMarking());

    answer = QuestionNo;
    whileAsked = [this] { Idle(); };
    ReportSlowLayout();
    Idle();
    EXPECT_EQ(asked, std::vector<int>{48});
}

// The idle update brings the Window menu's page-group items in, in the
// standard mode, once the bar exists.
TEST_F(IdleTest, IdleUpdateKeepsTheMenusInStepWithTheDocument)
{
    OpenFrame();
    frame->GetController()->GetDocument().SetMode(2, true);
    Idle();
    wxVMenu* window = frame->GetMenus().GetWindowMenu();
    ASSERT_NE(window, nullptr);
    PageGroups* groups = frame->GetController()->GetDocument().GetPageGroups();
    ASSERT_NE(groups, nullptr);
    const int first = groups->GetGroupCommandId(groups->GetGroupId(0));
    ASSERT_GE(first, 3000);
    EXPECT_EQ(window->FindItemByPosition(0)->GetId(), first);
    EXPECT_EQ(window->FindItemByPosition(0)->GetItemLabelText(), frame->GetPageGroupMenuLabel(groups->GetGroupId(0)));
}

// A text-mark editor's text reaches the window registered under its id
// when that window takes pending texts; anything else is left alone.
class TextEditorStandIn : public wxPanel, public PendingTextTarget
{
public:
    TextEditorStandIn(wxWindow* parent, int id) : wxPanel(parent, id) { RegisterWindow(this); }
    ~TextEditorStandIn() override { UnregisterWindow(this); }
    void ApplyPendingText(const wxString& text) override { applied.push_back(text); }
    void EndEditCycle() override {}
    std::vector<wxString> applied;
};

TEST_F(IdleTest, TypedTextReachesItsEditor)
{
    OpenFrame();
    auto* editor = new TextEditorStandIn(frame, 7601);
    auto* other = new wxPanel(frame, 7602);
    RegisterWindow(other);
    frame->OnTextApplyTimer(7601, wxS("Sheet %s"));
    frame->OnTextApplyTimer(7602, wxS("lost"));
    frame->OnTextApplyTimer(7603, wxS("lost"));
    EXPECT_EQ(editor->applied, std::vector<wxString>{wxS("Sheet %s")});
    UnregisterWindow(other);
}

// Closing asks the template thread to stop first, and again with the wait
// before the window saves its layout.
TEST_F(IdleTest, ClosingStopsTheTemplateThreadAndWaitsForIt)
{
    std::vector<std::string> calls;
    TemplateThreadHooks hooks;
    hooks.requestStop = [&calls] { calls.push_back("stop"); };
    hooks.waitOutOfCriticalStep = [&calls] { calls.push_back("wait"); };
    SetTemplateThreadHooks(hooks);
    OpenFrame();
    EXPECT_TRUE(calls.empty());
    CloseFrame();
    SetTemplateThreadHooks(TemplateThreadHooks());
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "stop", "wait"}));
}

// A template check still reading when the window closes is left to end on
// its own and reported as a warning, which the normal log shows.
TEST_F(IdleTest, ATemplateCheckStillRunningAtCloseIsReportedAsAWarning)
{
    class LevelLog : public wxLog
    {
    public:
        std::vector<std::pair<wxLogLevel, wxString>> entries;

    protected:
        void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
        {
            entries.emplace_back(level, text);
        }
    };

    TemplateThreadHooks hooks;
    hooks.checkerWait = std::chrono::milliseconds(1);
    SetTemplateThreadHooks(hooks);
    // A checker in its pass holds the templates lock; this one holds it
    // until the window has closed.
    std::mutex gate;
    std::condition_variable changed;
    bool holding = false;
    bool release = false;
    std::thread checker([&] {
        std::lock_guard<std::timed_mutex> pass(TemplatesMutex);
        std::unique_lock<std::mutex> lock(gate);
        holding = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(gate);
        changed.wait(lock, [&] { return holding; });
    }
    OpenFrame();
    auto* log = new LevelLog;
    wxLog* previous = wxLog::SetActiveTarget(log);
    CloseFrame();
    wxLog::SetActiveTarget(previous);
    {
        std::lock_guard<std::mutex> lock(gate);
        release = true;
    }
    changed.notify_all();
    checker.join();
    SetTemplateThreadHooks(TemplateThreadHooks());
    TemplatesStop = false;

    const auto reported = std::find_if(log->entries.begin(), log->entries.end(), [](const auto& entry) {
        return entry.second.Contains("template check was still running");
    });
    ASSERT_NE(reported, log->entries.end());
    EXPECT_EQ(reported->first, wxLOG_Warning);
    delete log;
}

// The host unloads the plug-in: a changed job is offered for saving and
// the snapshot of an unfinished operation goes.
TEST_F(IdleTest, HostUnloadOffersToSaveAChangedJob)
{
    OpenFrame();
    CProstredi& controller = *frame->GetController();
    std::vector<int> messages;
    JobFileDialogs dialogs;
    dialogs.showMessage = [&messages](int id, const wxString&, const wxString&, long) {
        messages.push_back(id);
        return static_cast<int>(wxID_NO);
    };
    const JobFileDialogs previous = GetJobFileDialogs();
    SetJobFileDialogs(dialogs);
    controller.asksave = true;
    controller.saved = false;
    controller.TakeSnapshot(false);
    frame->OnHostShutdown();
    SetJobFileDialogs(previous);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(controller.HasSnapshot());
    // The interface's queued engine work is cancelled.
    EXPECT_TRUE(GetEngineQueue().IsCancelledRequestor(InteractiveRequestor));
    GetEngineQueue().RemoveCancelledRequestor(InteractiveRequestor);
    controller.saved = true;
}

// Closing stops the navigator's preview-activity animation and says that
// the previews are ready.
TEST_F(IdleTest, PreparingTheCloseStopsThePreviewAnimation)
{
    OpenFrame();
    TempFolder folder("vlxidleanim");
    ASSERT_TRUE(WriteWorkingAnimation(folder.File("working.gif"), 1));
    auto* navigator = new wxNavigArch(frame, folder.Folder(), false);
    StartPreviewActivity();
    ASSERT_TRUE(YieldUntil([] { return IsPreviewActivityPlaying(); }));
    wxAnimationCtrl* animation = navigator->GetAnimation();
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->IsPlaying());
    frame->PrepareClose();
    EXPECT_TRUE(YieldUntil([] { return !IsPreviewActivityPlaying(); }));
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(animation->GetToolTipText(), GetTextForKey("NAVIG/PREVREADYTIP"));
    GetEngineQueue().RemoveCancelledRequestor(InteractiveRequestor);
}

// A right click on a toolbar dock offers what is closed: palettes without a
// window, the notebook while hidden, never the arrange command; the dock
// is known while the menu is up.
TEST_F(IdleTest, RightClickOnAToolbarDockOffersTheClosedPalettes)
{
    OpenFrame();
    // The expert mode's Window menu has the notebook's item.
    frame->GetController()->GetDocument().SetMode(4, true);
    Idle();
    auto* marks = new wxPanel(frame, 3602);
    RegisterWindow(marks);
    auto* notebook = new wxPanel(frame, 3610);
    RegisterWindow(notebook);
    notebook->Hide();
    std::vector<int> offered;
    wxString title;
    bool titleEnabled = true;
    int dockWhileUp = -1;
    SetMenuPopupRunner([&](wxWindow&, wxMenu& menu, const wxPoint&) {
        offered.clear();
        for (const wxMenuItem* item : menu.GetMenuItems())
            offered.push_back(item->GetId());
        title = menu.FindItemByPosition(0)->GetItemLabelText();
        titleEnabled = menu.FindItemByPosition(0)->IsEnabled();
        dockWhileUp = frame->GetDockAreaWindowId();
    });
    const auto rightClick = [this] {
        wxWindow* dock = frame->FindWindow(MainWindowId::TopToolbarDock);
        ASSERT_NE(dock, nullptr);
        wxMouseEvent event(wxEVT_RIGHT_DOWN);
        event.SetEventObject(dock);
        event.SetPosition(wxPoint(5, 2));
        dock->GetEventHandler()->ProcessEvent(event);
    };
    const auto isOffered = [&offered](int id) {
        return std::find(offered.begin(), offered.end(), id) != offered.end();
    };

    rightClick();
    EXPECT_EQ(title, GetTextForKey("MNU/ADDPALETTE"));
    EXPECT_FALSE(titleEnabled);
    EXPECT_EQ(dockWhileUp, MainWindowId::TopToolbarDock);
    EXPECT_EQ(frame->GetDockAreaWindowId(), 0);
    EXPECT_TRUE(isOffered(3101));
    EXPECT_FALSE(isOffered(3102));
    EXPECT_TRUE(isOffered(3110));
    EXPECT_FALSE(isOffered(3785));

    notebook->Show();
    rightClick();
    EXPECT_FALSE(isOffered(3110));
    SetMenuPopupRunner({});
    UnregisterWindow(marks);
    UnregisterWindow(notebook);
}

} // namespace
