// The page list, the Pages menu, the template shortcut and the info bar's
// three-state boxes in the assembled window: the plug-in loaded into the
// viewer, the real menu items, palettes and check boxes.

#include "MainWindowEndToEnd.h"

#include "GtkCriticals.h"

#include "KitEvents.h"
#include "PageGroup.h"
#include "PointerSource.h"
#include "wxArch.h"
#include "wxNBmontaze.h"
#include "wxPageSizes.h"
#include "wxStrPanel.h"
#include "wxStrScroll.h"

#include <gtk/gtk.h>

#include <wx/checkbox.h>

#include <cstring>

using namespace main_window_e2e;

namespace
{

constexpr int FirstGroupItem = 3000;

// What a page-group command left behind, to compare the list's run with
// the Pages menu's.
struct GroupState
{
    std::string pages;
    int autoOrient = 0;
    int identBack = 0;
    int identBackNo = 0;
    int undoSteps = 0;
    std::string undoText;
    std::vector<int> questions;
    bool operator==(const GroupState& o) const
    {
        return pages == o.pages && autoOrient == o.autoOrient && identBack == o.identBack &&
               identBackNo == o.identBackNo && undoSteps == o.undoSteps && undoText == o.undoText &&
               questions == o.questions;
    }
};

std::ostream& operator<<(std::ostream& out, const GroupState& s)
{
    out << "{" << s.pages << " auto " << s.autoOrient << " back " << s.identBack << "/" << s.identBackNo << ", "
        << s.undoSteps << " steps \"" << s.undoText << "\", questions";
    for (const int q : s.questions)
        out << " " << q;
    return out << "}";
}

// Each page as "number:rotation:repeat:scale mode[s][c]", blank pages "b".
std::string PagesOf(const PageGroup& group)
{
    std::string text;
    for (int i = 0; i < group.GetPageCount(); ++i)
    {
        const SourcePage& page = group.GetPage(i);
        text += page.blank ? std::string("b") : std::to_string(page.GetPageNumber());
        text += ":" + std::to_string(page.rotation) + ":" + std::to_string(page.repeatCount) + ":" +
                std::to_string(page.scaleMode);
        if (page.selected)
            text += "s";
        if (page.current)
            text += "c";
        text += " ";
    }
    return text;
}

PageGroups* Groups()
{
    wxMainFrm* frame = MainFrame();
    return frame ? frame->GetController()->GetDocument().GetPageGroups() : nullptr;
}

// The strip palette of group 0 opened (floating) or closed as the Window
// menu's item does it; the open palette's list.
wxStrScroll* ShowStrip(bool show)
{
    wxMainFrm* frame = MainFrame();
    if (!frame)
        return nullptr;
    frame->ShowPagesPalette(FirstGroupItem, show, 7);
    if (!show)
        return nullptr;
    for (int id = 3500; id <= 3530; ++id)
        if (auto* strip = dynamic_cast<wxStrPanel*>(LookupWindow(id)))
            if (strip->GetGroupKey() == 0)
                return dynamic_cast<wxStrScroll*>(strip->GetList());
    return nullptr;
}

// The strip closed on the interface's thread, the only one that may touch
// the toolkit.
bool HideStripOnGui()
{
    std::function<bool()> hide = [] { return ShowStrip(false) == nullptr; };
    bool hidden = false;
    return OnGui(hide, hidden) && hidden;
}

class PagesEndToEnd : public MainWindowEndToEnd
{
protected:
    // The example job in the expert interface.
    void OpenExample()
    {
        Load(Viewer());
        OpenWindow();
        ChooseExpertInterface();
        ASSERT_NO_FATAL_FAILURE(OpenExampleJob());
    }

    // Every question answered with OK; who asked is written down.
    void RecordQuestions()
    {
        SetControllerQuestionHandler(
            [this](ControllerQuestion& question)
            {
                std::lock_guard<std::mutex> guard(lock);
                asked.push_back({question.messageId, question.parent});
                return question.standardButtons & QuestionOk ? int(QuestionOk) : int(QuestionYes);
            });
    }

    struct Asked
    {
        int messageId;
        wxWindow* parent;
    };
    std::vector<Asked> asked;
};

// Every page-group command of the Pages menu does the same with no strip
// palette open as the page list does: the same pages afterwards, the same
// undo step (none when nothing changed), the same question, which the
// window the command came from parents.
TEST_F(PagesEndToEnd, PageGroupCommandsBehaveAlikeFromTheListAndFromThePagesMenu)
{
    // The strip palette, shown and hidden again and again, is never asked
    // for a size GTK refuses: no critical is logged.
    const GtkCriticals criticals;
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    RecordQuestions();
    std::vector<std::string> fileDialogs;
    ModalRunner runner;
    runner.runDialog = [](wxDialog& dialog) -> int {
        if (dynamic_cast<wxIDialog*>(&dialog))
            for (const int button : {int(wxID_YES), int(wxID_OK)})
                if (dialog.FindWindow(button))
                    return PressDialogButton(dialog, button);
        return dialog.GetAffirmativeId();
    };
    runner.runFileDialog = [&](FileDialogRun& run) {
        fileDialogs.push_back(run.message.utf8_string());
        return int(wxID_CANCEL);
    };
    SetModalRunner(runner);

    // The job's pages as opened, with a turned page, a repeat and a scale
    // to reset.
    std::vector<SourcePage> opened;
    std::function<bool()> keep = [&] {
        PageGroups* groups = Groups();
        if (!groups || groups->GetGroupCount() != 1)
            return false;
        PageGroup& group = groups->GetGroupAt(0);
        group.GetPageAt(1)->rotation = 1;
        group.GetPageAt(2)->repeatCount = 3;
        group.GetPageAt(3)->scaleMode = ScaleFit;
        for (int i = 0; i < group.GetPageCount(); ++i)
            opened.push_back(group.GetPage(i));
        return MainFrame()->GetCurrentMontaz()->IsIdentBackAvailable();
    };
    bool backs = false;
    ASSERT_TRUE(OnGui(keep, backs));
    ASSERT_GE(opened.size(), 4u);

    struct Case
    {
        int id;
        bool checked;
        const char* selected; // '1' selected, 'c' current and selected
        int autoOrient;
    };
    std::vector<Case> cases;
    for (const int id : {5692, 5693, 5694, 5695, 5696})
        for (const char* selected : {"", "01"})
            for (const int orient : {0, 1})
                cases.push_back({id, false, selected, orient});
    for (const char* selected : {"", "1", "0101"})
        cases.push_back({5599, false, selected, 0});
    for (const char* selected : {"", "0c"})
        cases.push_back({5625, false, selected, 0});
    for (const int id : {5688, 5689, 5690})
        for (const bool checked : {true, false})
            cases.push_back({id, checked, "", checked ? 0 : id - 5687});
    cases.push_back({5698, false, "001", 0});
    cases.push_back({5626, false, "", 0});

    // Sets the group as the case starts; runs the command from the list
    // (with the strip palette open) or from the Pages menu (with none);
    // reads what it left.
    auto run = [&](const Case& c, bool fromList, GroupState& state, wxWindow*& parentExpected) {
        {
            std::lock_guard<std::mutex> guard(lock);
            asked.clear();
        }
        wxStrScroll* list = nullptr;
        std::function<bool()> show = [&] {
            list = ShowStrip(fromList);
            return fromList == (list != nullptr);
        };
        bool shown = false;
        ASSERT_TRUE(OnGui(show, shown) && shown);
        // A closed strip goes at the next idle time; the window forgets it
        // then.
        std::function<bool()> settled = [] { return MainFrame()->GetCurrentPageStrip() == nullptr; };
        if (!fromList)
        {
            ASSERT_TRUE(Viewer().RunIdleUntil([&] {
                bool gone = false;
                return OnGui(settled, gone) && gone;
            }, Bound));
        }
        std::function<bool()> prepare = [&] {
            PageGroup& group = Groups()->GetGroupAt(0);
            group.RemoveAllPages();
            for (size_t i = 0; i < opened.size(); ++i)
            {
                SourcePage page = opened[i];
                const char flag = i < std::strlen(c.selected) ? c.selected[i] : '0';
                page.selected = flag != '0';
                page.current = flag == 'c';
                group.pages.Add(page);
            }
            group.autoOrientMode = c.autoOrient;
            group.changeStamp = -1;
            Montaz& imposition = *MainFrame()->GetCurrentMontaz();
            imposition.SetIdentBack(0);
            parentExpected = fromList ? static_cast<wxWindow*>(list) : MainFrame();
            return true;
        };
        bool ready = false;
        ASSERT_TRUE(OnGui(prepare, ready) && ready);
        int stepsBefore = 0;
        std::function<int()> steps = [] { return MainFrame()->GetController()->GetUndoIndex(); };
        ASSERT_TRUE(OnGui(steps, stepsBefore));
        if (fromList)
        {
            std::function<bool()> command = [&] { return list->RunPageCommand(c.id, c.checked); };
            bool ran = false;
            ASSERT_TRUE(OnGui(command, ran));
        }
        else
            ASSERT_TRUE(SendCommand(c.id, c.checked ? 1 : 0));
        std::function<GroupState()> read = [&] {
            GroupState s;
            const PageGroup& group = Groups()->GetGroupAt(0);
            s.pages = PagesOf(group);
            s.autoOrient = group.autoOrientMode;
            const Montaz& imposition = *MainFrame()->GetCurrentMontaz();
            s.identBack = imposition.GetIdentBack();
            s.identBackNo = imposition.GetIdentBackNo();
            CProstredi& controller = *MainFrame()->GetController();
            s.undoSteps = controller.GetUndoIndex() - stepsBefore;
            wxString text;
            controller.GetUndoActionText(text);
            s.undoText = s.undoSteps ? text.utf8_string() : std::string();
            std::lock_guard<std::mutex> guard(lock);
            for (const Asked& a : asked)
                s.questions.push_back(a.messageId);
            return s;
        };
        ASSERT_TRUE(OnGui(read, state));
        std::lock_guard<std::mutex> guard(lock);
        for (const Asked& a : asked)
            EXPECT_EQ(a.parent, parentExpected) << (fromList ? "list" : "Pages menu");
    };

    int changed = 0;
    int questionsAsked = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << (c.checked ? " checked" : "") << ", selected \"" << c.selected
                                        << "\", orientation " << c.autoOrient);
        GroupState fromMenu;
        GroupState fromList;
        wxWindow* menuParent = nullptr;
        wxWindow* listParent = nullptr;
        ASSERT_NO_FATAL_FAILURE(run(c, false, fromMenu, menuParent));
        ASSERT_NO_FATAL_FAILURE(run(c, true, fromList, listParent));
        EXPECT_EQ(fromMenu, fromList);
        EXPECT_LE(fromMenu.undoSteps, 1);
        changed += fromMenu.undoSteps;
        questionsAsked += static_cast<int>(fromMenu.questions.size());
    }
    // The table reaches the cases that matter: most commands change the
    // pages, and resetting a turned page against the automatic orientation
    // asks.
    EXPECT_GT(changed, 20);
    EXPECT_GE(questionsAsked, 2);
    EXPECT_EQ(fileDialogs.size(), 2u) << "the import asks for its files from both";
    ASSERT_TRUE(HideStripOnGui());
    // The strip palette coming back from its expanded state asked GTK for a
    // negative height.
    std::vector<std::string> sizeRequests;
    for (const std::string& critical : GtkCriticals::Seen())
        if (critical.find("gtk_widget_set_size_request") != std::string::npos)
            sizeRequests.push_back(critical);
    EXPECT_EQ(sizeRequests, std::vector<std::string>());
    CloseAndEnd();
}

// "Open the page" on a PDF page: the viewer, which has no window, hands the
// file to the desktop's PDF program (xdg-open, the path as one argument)
// and notes it in its log.
TEST_F(PagesEndToEnd, OpeningAPdfPageHandsItsFileToTheDesktopsProgram)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    std::function<bool()> current = [] {
        wxStrScroll* list = ShowStrip(true);
        if (!list)
            return false;
        list->GetShownGroup().SetCurrentPage(1);
        return true;
    };
    bool ready = false;
    ASSERT_TRUE(OnGui(current, ready) && ready);
    // From the Pages menu, the strip in front.
    ASSERT_TRUE(SendCommand(5687));
    ASSERT_TRUE(Viewer().RunIdleUntil([this] { return !fixture->LaunchedPrograms().empty(); }, Bound))
        << LogTail();
    EXPECT_EQ(fixture->LaunchedPrograms(), (std::vector<std::vector<std::string>>{{"xdg-open", pdf}}));
    EXPECT_EQ(Viewer().CountLog("desktop shows " + pdf), 1u);
    ASSERT_TRUE(HideStripOnGui());
    CloseAndEnd();
}

// Where the page list covers the strip palette's edge, a press and drag
// there resizes the palette. The list reaches into the palette's side
// bands (the bottom one holds the palette's own bar).
TEST_F(PagesEndToEnd, ThePageListsEdgeResizesTheStripPalette)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    static wxPoint pointer;
    SetPointerSource([] {
        PointerState state;
        state.position = pointer;
        return state;
    });
    struct Result
    {
        bool found = false;
        wxSize before;
        wxSize after;
    };
    std::function<bool()> open = [] {
        wxStrScroll* list = ShowStrip(true);
        return list && list->IsShownOnScreen() && list->GetClientSize().y > 20;
    };
    bool opened = false;
    ASSERT_TRUE(Viewer().RunIdleUntil([&] { return OnGui(open, opened) && opened; }, Bound));
    std::function<Result()> drag = [] {
        Result result;
        wxStrScroll* list = ShowStrip(true);
        auto* palette = list ? dynamic_cast<wxStrPanel*>(list->GetGrandParent()) : nullptr;
        if (!palette)
            return result;
        // The rightmost column of the list, halfway down, that lies in the
        // palette's right band only.
        const wxSize client = list->GetClientSize();
        wxPoint at(-1, client.y / 2);
        for (int x = client.x - 1; x >= 0 && at.x < 0; --x)
        {
            const wxPoint frame = palette->ScreenToClient(list->ClientToScreen(wxPoint(x, at.y))) +
                                  palette->GetClientAreaOrigin();
            if (palette->HitTestEdge(frame) == ResizeZone::Right)
                at.x = x;
        }
        if (at.x < 0)
            return result;
        result.found = true;
        result.before = palette->GetSize();
        auto send = [list](wxEventType type, const wxPoint& position, bool down) {
            wxMouseEvent event(type);
            event.SetPosition(position);
            event.SetLeftDown(down);
            event.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(event);
        };
        pointer = list->ClientToScreen(at);
        send(wxEVT_MOTION, at, false);
        send(wxEVT_LEFT_DOWN, at, true);
        pointer.x += 40;
        send(wxEVT_MOTION, at + wxPoint(40, 0), true);
        send(wxEVT_LEFT_UP, at + wxPoint(40, 0), false);
        result.after = palette->GetSize();
        return result;
    };
    Result result;
    ASSERT_TRUE(OnGui(drag, result));
    SetPointerSource(nullptr);
    ASSERT_TRUE(result.found) << "the list reaches into the palette's right band";
    EXPECT_EQ(result.after, wxSize(result.before.x + 40, result.before.y));
    ShowStrip(false);
    CloseAndEnd();
}

// A box as the user clicks it: GTK's own click on the check button, whose
// toggle the toolkit turns into the box's event.
void ClickBox(int id)
{
    auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(id));
    ASSERT_NE(box, nullptr) << id;
    gtk_button_clicked(GTK_BUTTON(box->GetHandle()));
}

wxCheckBoxState Shown(int id)
{
    auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(id));
    return box ? box->Get3StateValue() : wxCheckBoxState(-1);
}

// Unlocks the first gap of an imposition whose gaps are all locked: its
// automatic spacing is then mixed.
void MixSpacing(Montaz& m)
{
    m.SetAutoSpacing(false);
    if (m.columngaps.GetCount() > 0)
        m.columngaps[0].SetLock(false);
    else if (m.rowgaps.GetCount() > 0)
        m.rowgaps[0].SetLock(false);
    else
        m.columngaptemplate.SetLock(false);
}

// The automatic-spacing box of the info bar, clicked as the user clicks
// it: from each state it shows, the click switches the spacing on or off
// (never to the third state) and records one step when that changed the
// imposition; a click that changes nothing records nothing. Clicked twice,
// it changes each time with one step each, and undo shows it as it was.
TEST_F(PagesEndToEnd, TheSpacingBoxIsSwitchedOnAndOffByAClickAndUndoShowsItAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    struct Case
    {
        const char* what;
        std::function<void(Montaz&)> set;
        // A box that shows something else than the imposition has.
        int staleBox;
        wxCheckBoxState before;
        wxCheckBoxState after;
        int spacingAfter;
        int steps;
    };
    const std::vector<Case> cases = {
        {"off", [](Montaz& m) { m.SetAutoSpacing(false); }, -1, wxCHK_UNCHECKED, wxCHK_CHECKED, 1, 1},
        {"on", [](Montaz& m) { m.SetAutoSpacing(true); }, -1, wxCHK_CHECKED, wxCHK_UNCHECKED, 0, 1},
        {"mixed", &MixSpacing, -1, wxCHK_UNDETERMINED, wxCHK_UNCHECKED, 0, 1},
        {"on, the box not yet refreshed", [](Montaz& m) { m.SetAutoSpacing(true); }, wxCHK_UNCHECKED,
         wxCHK_UNCHECKED, wxCHK_CHECKED, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::function<wxCheckBoxState()> set = [&c] {
            wxMainFrm* frame = MainFrame();
            c.set(*frame->GetCurrentMontaz());
            // The state set stands for one the user reached: undo comes
            // back to it.
            frame->GetController()->RefreshUndoSnapshot();
            frame->GetController()->RefreshViews(true, false, false, true, false);
            if (c.staleBox >= 0)
                dynamic_cast<wxCheckBox*>(LookupWindow(7416))->Set3StateValue(wxCheckBoxState(c.staleBox));
            return Shown(7416);
        };
        wxCheckBoxState before = wxCHK_UNCHECKED;
        ASSERT_TRUE(OnGui(set, before));
        ASSERT_EQ(before, c.before);
        struct After
        {
            wxCheckBoxState shown;
            int spacing;
            int steps;
        };
        std::function<After()> click = [] {
            CProstredi& controller = *MainFrame()->GetController();
            const int steps = controller.GetUndoIndex();
            ClickBox(7416);
            return After{Shown(7416), MainFrame()->GetCurrentMontaz()->GetAutoSpaceState(),
                         controller.GetUndoIndex() - steps};
        };
        After after{};
        ASSERT_TRUE(OnGui(click, after));
        EXPECT_EQ(after.shown, c.after);
        EXPECT_EQ(after.spacing, c.spacingAfter);
        EXPECT_EQ(after.steps, c.steps);
    }

    // Twice from on: off, then on again, a step each; undo goes back
    // through both, the box following each time.
    std::function<int()> on = [] {
        MainFrame()->GetCurrentMontaz()->SetAutoSpacing(true);
        MainFrame()->GetController()->RefreshUndoSnapshot();
        MainFrame()->GetController()->RefreshViews(true, false, false, true, false);
        return MainFrame()->GetController()->GetUndoIndex();
    };
    int start = 0;
    ASSERT_TRUE(OnGui(on, start));
    std::function<std::pair<wxCheckBoxState, int>()> clickOnce = [] {
        ClickBox(7416);
        return std::make_pair(Shown(7416), MainFrame()->GetController()->GetUndoIndex());
    };
    std::function<std::pair<wxCheckBoxState, int>()> read = [] {
        return std::make_pair(Shown(7416), MainFrame()->GetController()->GetUndoIndex());
    };
    std::pair<wxCheckBoxState, int> state;
    ASSERT_TRUE(OnGui(clickOnce, state));
    EXPECT_EQ(state, std::make_pair(wxCHK_UNCHECKED, start + 1));
    ASSERT_TRUE(OnGui(clickOnce, state));
    EXPECT_EQ(state, std::make_pair(wxCHK_CHECKED, start + 2));
    ASSERT_TRUE(SendCommand(5007));
    ASSERT_TRUE(OnGui(read, state));
    EXPECT_EQ(state, std::make_pair(wxCHK_UNCHECKED, start + 1));
    ASSERT_TRUE(SendCommand(5007));
    ASSERT_TRUE(OnGui(read, state));
    EXPECT_EQ(state, std::make_pair(wxCHK_CHECKED, start));
    CloseAndEnd();
}

// The boxes of automatic spacing (7416), automatic bleed (7443) and the
// selected positions' automatic bleed (7442) show the imposition in front
// after a tab switch, an undo and a job opened, also when they showed the
// third state before.
TEST_F(PagesEndToEnd, TheThreeStateBoxesShowTheImpositionAfterATabSwitchAnUndoAndAJobOpened)
{
    // Each page the info bar switches to gives its check boxes the room
    // they need: GTK logs no critical on the way.
    const GtkCriticals criticals;
    const CommandResult made = RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(work.string()) + " across");
    ASSERT_EQ(made.status, 0) << made.output;
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    ASSERT_EQ(Viewer().OpenFile((work / "across.vlx").string()), vlxviewer::Viewer::FileOpening::Handled);
    std::function<bool()> loaded = [] {
        wxMainFrm* frame = MainFrame();
        return frame && frame->GetController()->GetJob() && frame->GetController()->GetJob()->GetCount() == 2 &&
               !frame->IsBusyOrWaiting();
    };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&] {
            bool done = false;
            return OnGui(loaded, done) && done;
        },
        Bound));

    // The first imposition: spacing and bleed automatic everywhere; the
    // second: spacing mixed, bleed automatic on some positions only, and
    // two selected positions that differ.
    std::function<bool()> prepare = [] {
        wxMainFrm* frame = MainFrame();
        CSkupMont& job = *frame->GetController()->GetJob();
        Montaz& first = *frame->GetCurrentMontaz();
        Montaz* second = job.GetNextMontaz(&first);
        if (!second || second->GetPositionCount() < 2 || first.GetPositionCount() < 1)
            return false;
        first.SetAutoSpacing(true);
        first.autobleed = true;
        for (unsigned i = 0; i < first.GetPositionCount(); ++i)
        {
            first.GetPosition(i).posautobleed = true;
            first.GetPosition(i).selectedfront = first.GetPosition(i).selectedback = false;
        }
        MixSpacing(*second);
        second->GetPosition(0).posautobleed = true;
        second->GetPosition(1).posautobleed = false;
        second->GetPosition(0).selectedfront = second->GetPosition(1).selectedfront = true;
        // The job as prepared is the state an undo comes back to.
        frame->GetController()->RefreshUndoSnapshot();
        frame->GetController()->RefreshViews(true, false, false, true, false);
        return second->GetAutoSpaceState() == 2;
    };
    bool prepared = false;
    ASSERT_TRUE(OnGui(prepare, prepared) && prepared);
    using Boxes = std::vector<wxCheckBoxState>;
    std::function<Boxes()> boxes = [] { return Boxes{Shown(7416), Shown(7443), Shown(7442)}; };
    auto switchTab = [](bool next) {
        std::function<bool()> select = [next] {
            auto* tabs = dynamic_cast<wxNBmontaze*>(LookupWindow(wxNBmontaze::WindowId));
            if (!tabs)
                return false;
            if (next)
                tabs->SelectNextTab();
            else
                tabs->SelectPreviousTab();
            return true;
        };
        bool selected = false;
        return OnGui(select, selected) && selected;
    };
    Boxes shown;
    ASSERT_TRUE(OnGui(boxes, shown));
    EXPECT_EQ(shown[0], wxCHK_CHECKED);
    EXPECT_EQ(shown[1], wxCHK_CHECKED);

    // The second imposition: its selection shows page 1 with 7442 mixed;
    // deselected, page 0 with 7416 mixed.
    ASSERT_TRUE(switchTab(true));
    ASSERT_TRUE(OnGui(boxes, shown));
    EXPECT_EQ(shown[2], wxCHK_UNDETERMINED) << "the selected positions differ";
    std::function<bool()> deselect = [] {
        Montaz& m = *MainFrame()->GetCurrentMontaz();
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            m.GetPosition(i).selectedfront = m.GetPosition(i).selectedback = false;
        MainFrame()->GetController()->RefreshUndoSnapshot();
        MainFrame()->GetController()->RefreshViews(true, false, false, true, false);
        return m.GetAutoBleedState() == 2;
    };
    bool mixedBleed = false;
    ASSERT_TRUE(OnGui(deselect, mixedBleed) && mixedBleed);
    ASSERT_TRUE(OnGui(boxes, shown));
    EXPECT_EQ(shown[0], wxCHK_UNDETERMINED);
    EXPECT_EQ(shown[1], wxCHK_UNDETERMINED);

    // Back to the first: out of the third state.
    ASSERT_TRUE(switchTab(false));
    ASSERT_TRUE(OnGui(boxes, shown));
    EXPECT_EQ(shown[0], wxCHK_CHECKED);
    EXPECT_EQ(shown[1], wxCHK_CHECKED);

    // A click on automatic bleed switches it off; undo shows it on again.
    std::function<bool()> clickBleed = [] {
        ClickBox(7443);
        return true;
    };
    bool clicked = false;
    ASSERT_TRUE(OnGui(clickBleed, clicked));
    ASSERT_TRUE(OnGui(boxes, shown));
    EXPECT_EQ(shown[1], wxCHK_UNCHECKED);
    ASSERT_TRUE(SendCommand(5007));
    ASSERT_TRUE(OnGui(boxes, shown));
    EXPECT_EQ(shown[1], wxCHK_CHECKED);

    // The second imposition in front again, its boxes undetermined; then
    // the example job opened: its own states show.
    ASSERT_TRUE(switchTab(true));
    ASSERT_TRUE(OnGui(boxes, shown));
    ASSERT_EQ(shown[0], wxCHK_UNDETERMINED);
    ASSERT_NO_FATAL_FAILURE(OpenExampleJob());
    std::function<Boxes()> expected = [] {
        const Montaz& m = *MainFrame()->GetCurrentMontaz();
        auto three = [](int state) {
            return state == 2 ? wxCHK_UNDETERMINED : state ? wxCHK_CHECKED : wxCHK_UNCHECKED;
        };
        return Boxes{three(m.GetAutoSpaceState()), three(m.GetAutoBleedState())};
    };
    Boxes opened;
    ASSERT_TRUE(OnGui(expected, opened));
    ASSERT_TRUE(OnGui(boxes, shown));
    EXPECT_NE(opened[0], wxCHK_UNDETERMINED) << "the example's gaps agree";
    EXPECT_EQ(shown[0], opened[0]);
    EXPECT_EQ(shown[1], opened[1]);
    EXPECT_EQ(GtkCriticals::Seen(), std::vector<std::string>());
    CloseAndEnd();
}

} // namespace
