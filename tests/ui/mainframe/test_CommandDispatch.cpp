// The main window's command dispatch: routing, the gate, the toggle of a
// re-sent command, the commit of a typed value before a command, the
// canvas tool kept by select and deselect, the host document's path, the
// copy commands that only their submenu runs, and the add-PDF tool.

#include "CommandTestFrame.h"

#include "CommandDispatch.h"
#include "CommandStates.h"

#include "Accel.h"
#include "ControlWrappers.h"
#include "GtkScreen.h"
#include "ShortcutDispatcher.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "EditingServices.h"
#include "JobFileFormat.h"
#include "KitEvents.h"
#include "Krizky.h"
#include "MenuPopup.h"
#include "PageGroup.h"
#include "SpinText.h"
#include "TempFolder.h"
#include "wxVMenu.h"

#include <wx/clntdata.h>
#include <wx/ffile.h>
#include <wx/event.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace mainframe_test;

namespace
{

// The editing mode the imposition sees, and the modes it was set to.
int g_editMode = -1;
// Filled by the setEditMode service below. It lives at file level like g_editMode, because the two
// service lambdas capture nothing; the fixture's constructor resets both, so no test sees modes
// left by the one before.
std::vector<int> g_modesSet;

// Fixture that runs real menus, states and dispatch over the test frame while every outlet to the
// user is replaced by a recorder. A test changes a plain member such as busy, working or focused,
// sends an id, and then reads log, popups, messages or the controller.
class CommandDispatchTest : public MainframeTest
{
public:
    CommandDispatchTest()
    {
        EditingServices services;
        services.getEditMode = [](const DataProstredi*) { return g_editMode; };
        // Records the mode without storing it in g_editMode, so getEditMode goes on reporting what
        // the test put there, even after a command has ended the tool.
        services.setEditMode = [](DataProstredi*, int mode, const Guidelines*)
        { g_modesSet.push_back(mode); };
        SetEditingServices(services);
        g_editMode = -1;
        g_modesSet.clear();

        JobFileDialogs dialogs;
        // Answers false and leaves the file array alone, so a command that gets as far as the file
        // choice shows up as a count and loads nothing.
        dialogs.chooseFiles = [this](bool, bool, const wxString&, const wxString&,
                                     const wxString&, const wxString&, wxArrayString&)
        {
            ++fileDialogs;
            return false;
        };
        // Answers OK at once; a real message box would block the test run.
        dialogs.showMessage = [this](int, const wxString& text, const wxString&, long)
        {
            messages.push_back(text);
            return int(wxID_OK);
        };
        SetJobFileDialogs(dialogs);

        Make();
    }
    // Detaches while both objects and the frame still exist: the members are destroyed after this
    // body, the base's window after them. The dialog hooks capture this fixture and are global, as
    // is the host path, so they must be reset or the next test would call into a dead object.
    ~CommandDispatchTest() override
    {
        dispatch->Detach(*window.frame);
        states->Detach(*window.frame);
        SetJobFileDialogs(JobFileDialogs());
        SetEditingServices(EditingServices());
        SetHostDocumentPath(wxString());
        SetMenuPopupRunner(MenuPopupRunner());
    }

    // Menus, states and dispatch over the frame, as the frame wires them.
    void Make()
    {
        MainMenuHooks menuHooks;
        // This hook and those below capture the fixture and read its members at each call, so a
        // test may change working or busy after Make without building anything again.
        menuHooks.lastEditTool = [this] { return working; };
        BuildMenus(menuHooks);
        CommandWindowState state;
        state.currentEditMode = [this] { return working; };
        states = std::make_unique<CommandStates>(*controller, *menus, state);
        states->Attach(*window.frame);
        DispatchHooks hooks;
        hooks.busyLoopRunning = [this] { return busy; };
        hooks.workingEditMode = [this] { return working; };
        // With plainHooks set these two hooks stay empty and the dispatch has to fall back on the
        // frame itself. The flag is read here alone, so it must be set before Make runs.
        if (!plainHooks)
        {
            hooks.toggleRulers = [this] { log.push_back("rulers"); };
            hooks.leaveGuideMode = [this] { log.push_back("leave guides"); };
        }
        hooks.scheduleCanvasRedraw = [this] { log.push_back("redraw"); };
        // The focus is whatever the test says it is, so no test depends on the desktop giving the
        // window real keyboard focus.
        hooks.focusedWindow = [this] { return focused; };
        // Keeps the menu's outline as text instead of opening it; the menu itself need not outlive
        // the call.
        hooks.popupMenu = [this](wxMenu& menu) { popups.push_back(Outline(menu)); };
        dispatch = std::make_unique<CommandDispatch>(*window.frame, *controller, *menus, *states,
                                                     hooks);
        dispatch->Attach(*window.frame);
    }

    bool ItemChecked(int id) { return BarItem(id)->IsChecked(); }

    // Switches on both mark flags, adds a rectangle and selects all custom marks of the
    // imposition, including any that were there before.
    void AddSelectedMark(Montaz& imposition)
    {
        Krizky& marks = imposition.GetKrizky();
        marks.markson = true;
        marks.custmarkson = true;
        marks.GetCustomMarks().AddMark(
            CustomMark(0, CustomMark::KindRectangle, UnitMillimetre, UnitPoint, false));
        marks.GetCustomMarks().SelectAll();
    }

    // Declared before dispatch on purpose: members go in reverse order, so the dispatch is
    // destroyed before the states it was built on.
    std::unique_ptr<CommandStates> states;
    std::unique_ptr<CommandDispatch> dispatch;
    bool busy = false;
    bool plainHooks = false;
    int working = 3;
    wxWindow* focused = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> popups;
    std::vector<wxString> messages;
    int fileDialogs = 0;
};

// Looks ids up in the routing table without a frame. The ids sit close to each other on purpose:
// 3731 is a plain command while 3732 next to it duplicates rows, and 6900 is a command while 6901
// has no route at all.
TEST(CommandRouting, FirstRowThatHoldsTheIdDecides)
{
    const struct
    {
        int id;
        CommandRoute route;
    } cases[] = {
        {3732, CommandRoute::DuplicateRows},   {3733, CommandRoute::DuplicateColumns},
        {3734, CommandRoute::DeleteRows},      {3735, CommandRoute::DeleteColumns},
        {3731, CommandRoute::Command},         {3746, CommandRoute::Command},
        {3754, CommandRoute::Command},         {4006, CommandRoute::Command},
        {9168, CommandRoute::Command},         {8500, CommandRoute::Command},
        {6500, CommandRoute::Command},         {6900, CommandRoute::Command},
        {6927, CommandRoute::Command},         {5601, CommandRoute::Command},
        {9169, CommandRoute::Command},         {5602, CommandRoute::Undo},
        {5008, CommandRoute::Redo},            {4010, CommandRoute::RotateLayout},
        {4007, CommandRoute::AddPdfTool},      {3126, CommandRoute::PaletteCommand},
        {3101, CommandRoute::PaletteCommand},  {3005, CommandRoute::PageListItem},
        {3806, CommandRoute::RecentFile},      {5604, CommandRoute::Help},
        {5240, CommandRoute::Navigate},        {5634, CommandRoute::NewPageGroup},
        {5635, CommandRoute::PageCommand},     {5697, CommandRoute::ShowPagesPalette},
        {4005, CommandRoute::ToggleRulers},    {5229, CommandRoute::ZoomIn},
        {6901, CommandRoute::None},            {3699, CommandRoute::None},
    };
    // Compared as ints so that a mismatch prints both values as numbers, followed by the id that
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(int(FindMenuRoute(c.id)), int(c.route)) << c.id;
}

TEST_F(CommandDispatchTest, RoutesOfOtherHandlersReachThemOrPassOn)
{
    std::vector<int> seen;
    dispatch->SetRouteHandler(CommandRoute::DuplicateRows,
                              [&](wxCommandEvent& event) { seen.push_back(event.GetId()); });
    // The result tells whether somebody took the command: true here through the handler just set,
    // false for 3733, whose route has none.
    EXPECT_TRUE(dispatch->SendCommand(3732));
    EXPECT_EQ(seen, std::vector<int>{3732});
    // No handler: the frame's own table may still take it.
    EXPECT_FALSE(dispatch->SendCommand(3733));
    // Still one entry: the handler belongs to the DuplicateRows route and is not called for the
    // neighbouring DuplicateColumns.
    EXPECT_EQ(seen.size(), 1u);
}

// Checks the gate in two ways: by the effect of SendCommand, and by asking CanRunCommand directly
// with an event of the test's own.
TEST_F(CommandDispatchTest, GateRefusesDuringTheBusyLoopAndOutsideTheMode)
{
    // Rulers through the dispatcher: runs when the gate lets it.
    busy = true;
    dispatch->SendCommand(3746);
    EXPECT_TRUE(log.empty());
    const int steps = controller->GetUndoIndex();
    controller->PushUndo(wxS(""), true);
    controller->PushUndo(wxS("Step"), false);
    dispatch->SendCommand(5602);
    // The two pushes moved the index from steps to steps + 2. The refused undo leaves it there;
    // the same command after the loop brings it to steps + 1.
    EXPECT_EQ(controller->GetUndoIndex(), steps + 2) << "undo from the toolbar while busy";
    busy = false;
    dispatch->SendCommand(5602);
    EXPECT_EQ(controller->GetUndoIndex(), steps + 1);
    EXPECT_EQ(controller->GetLastActionId(), 5602);
    dispatch->SendCommand(3746);
    // Exactly one entry: the command refused during the busy loop was dropped, not kept to run
    // later.
    EXPECT_EQ(log, std::vector<std::string>{"rulers"});

    wxCommandEvent event(wxEVT_MENU, 3746);
    busy = true;
    EXPECT_FALSE(dispatch->CanRunCommand(event));
    busy = false;
    EXPECT_TRUE(dispatch->CanRunCommand(event));

    // Commands of another mode.
    SetMode(1);
    menus->UpdateMenusForMode();
    wxCommandEvent rotate(wxEVT_MENU, 3729);
    EXPECT_FALSE(dispatch->CanRunCommand(rotate));
    wxCommandEvent selectAll(wxEVT_MENU, 3726);
    EXPECT_FALSE(dispatch->CanRunCommand(selectAll));
    working = 4;
    // The same event under the same controller mode was refused a moment ago with working at 3.
    // The change to 4 alone lets it through, so the gate weighs the window's working mode besides
    // the controller's.
    EXPECT_TRUE(dispatch->CanRunCommand(selectAll)) << "select all marks in the quick mode";
    SetMode(2);
    menus->UpdateMenusForMode();
    working = 3;
    wxCommandEvent newGroup(wxEVT_MENU, 3724);
    // The host path is set before the refusal is checked, so a missing document can't be the
    // cause; with the path unchanged, mode 4 then allows the command.
    SetHostDocumentPath(wxS("/docs/b.pdf"));
    EXPECT_FALSE(dispatch->CanRunCommand(newGroup)) << "a new group outside the expert mode";
    SetMode(4);
    EXPECT_TRUE(dispatch->CanRunCommand(newGroup));
}

TEST_F(CommandDispatchTest, NewGroupFromAPopupIsRefusedOutsideTheExpertMode)
{
    AddPages(0, 2);
    SetHostDocumentPath(wxS("/docs/b.pdf"));
    std::unique_ptr<wxVMenu> popup(states->BuildImportSubmenu(3725));
    popup->Append(3724, wxS("New group"));
    // A popup menu passes its commands to its invoking window. Without this the choice would never
    // reach the frame and the test would pass without asking the gate.
    popup->SetInvokingWindow(window.frame);
    const int before = controller->GetLastActionId();
    ChooseMenuItem(*popup, 3724);
    // A command that runs leaves its id as the last action, so an unchanged value shows that the
    // refused one did not run.
    EXPECT_EQ(controller->GetLastActionId(), before);
    popup->SetInvokingWindow(nullptr);
}

// A command whose int equals its own id counts as re-sent, and the gate turns that into the state
// the item should change to. With guides shown, 3790 is checked, so int 3790 becomes 0; an int of
// 1 is a real value and stays 1. A checked radio item and a plain item keep the int they came
// with.
TEST_F(CommandDispatchTest, ReSentCommandTogglesByItsItem)
{
    const struct
    {
        const char* what;
        int id;
        std::function<void(CommandDispatchTest&)> setup;
        int sentInt;
        int expectedInt;
    } cases[] = {
        {"checked item, re-sent: off", 3790, nullptr, 3790, 0},
        {"unchecked item, re-sent: on", 3791, nullptr, 3791, 1},
        {"checked item with a value of its own", 3790, nullptr, 1, 1},
        {"radio item not checked, re-sent: on", 3752, nullptr, 3752, 1},
        {"radio item checked, re-sent: unchanged", 3753, nullptr, 3753, 3753},
        {"plain item, re-sent: unchanged", 3731, nullptr, 3731, 3731},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set anew for each case, because the expected ints rest on it: shown guides make 3790
        // checked, unlocked guides make 3791 unchecked.
        controller->GetSettings()->GuidesShown = true;
        controller->GetSettings()->GuidesLocked = false;
        wxCommandEvent event(wxEVT_MENU, c.id);
        event.SetInt(c.sentInt);
        EXPECT_TRUE(dispatch->CanRunCommand(event));
        EXPECT_EQ(event.GetInt(), c.expectedInt);
    }
    // The whole road: a key toggles the guides off and on again.
    dispatch->SendCommand(3790);
    EXPECT_FALSE(controller->GetSettings()->GuidesShown.load());
    // Hiding the guides first leaves the guide mode and then asks for the redraw, in that order.
    EXPECT_EQ(log, (std::vector<std::string>{"leave guides", "redraw"}));
    dispatch->SendCommand(3790);
    EXPECT_TRUE(controller->GetSettings()->GuidesShown.load());
    // Snapping to guides shows them.
    controller->GetSettings()->GuidesShown = false;
    // Starts from no snapping and hidden guides, so that both changes below must come from the one
    // command.
    controller->GetSettings()->SnapTo = 0;
    dispatch->SendCommand(3792);
    EXPECT_EQ(controller->GetSettings()->SnapTo.load(), 1);
    EXPECT_TRUE(controller->GetSettings()->GuidesShown.load());
}

TEST_F(CommandDispatchTest, ShortcutKeyRunsItsCommandOnceAndToggles)
{
    // The key is the kit dispatcher's: the menu shows it but the toolkit has
    // no accelerator of its own that would run the command a second time.
    controller->GetAccel()->Bind(true, false, AccelBinding(wxACCEL_CTRL, 'G', 3790));
    // Needed after the binding, so that the menu texts take up the new key before accelerators are
    // counted.
    menus->RelabelMenus();
    controller->GetSettings()->GuidesShown = true;
    int runs = 0;
    // The dispatcher gets two callables: one fetches the key table at the time of the press, the
    // other runs the id it found. Counting in the second shows how often one press runs its
    // command.
    ShortcutDispatcher keys([this] { return static_cast<const Accel*>(controller->GetAccel()); },
                            [this, &runs](int id)
                            {
                                ++runs;
                                return dispatch->SendCommand(id);
                            });
    wxKeyEvent press(wxEVT_CHAR_HOOK);
    press.m_keyCode = 'G';
    press.SetControlDown(true);
    EXPECT_TRUE(keys.Dispatch(press, nullptr));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(controller->GetSettings()->GuidesShown.load());
    // Zero toolkit accelerators on the item: one here would run the command again for the same
    // press, and the second toggle would undo the first.
    EXPECT_EQ(CountMenuItemAccelerators(BarItem(3790)), 0);
    wxKeyEvent again(press);
    EXPECT_TRUE(keys.Dispatch(again, nullptr));
    EXPECT_TRUE(controller->GetSettings()->GuidesShown.load());
}

TEST_F(CommandDispatchTest, GateUpdatesTheBarsLabelsWithTheirKeys)
{
    controller->GetAccel()->Bind(true, false, AccelBinding(wxACCEL_CTRL, 'R', 3729));
    menus->RelabelMenus();
    wxMenuItem* rotate = BarItem(3729);
    EXPECT_EQ(rotate->GetItemLabelText(), GetTextForKey(wxS("MNU/EDIT/ROTRIGHT")));
    wxCommandEvent event(wxEVT_MENU, 3729);
    // Merely asking the gate rewrites the label. With nothing selected it names the sheet's
    // rotation; once position 0 has its front selected, the next question brings the first label
    // back.
    EXPECT_TRUE(dispatch->CanRunCommand(event));
    EXPECT_EQ(rotate->GetItemLabelText(), GetTextForKey(wxS("MNU/EDIT/ROTSHEETRIGHT")));
    Current().GetPosition(0).selectedfront = true;
    EXPECT_TRUE(dispatch->CanRunCommand(event));
    EXPECT_EQ(rotate->GetItemLabelText(), GetTextForKey(wxS("MNU/EDIT/ROTRIGHT")));
    // The rewritten label still shows its key, and showing it has not created a toolkit
    // accelerator.
    EXPECT_FALSE(ReadMenuItemKeyText(rotate).empty());
    EXPECT_EQ(CountMenuItemAccelerators(rotate), 0);
}

TEST_F(CommandDispatchTest, TypedValueIsCommittedBeforeTheCommand)
{
    auto* field = new SpinText(window.frame, 6767, UnitMillimetre, 3, 80, false, false);
    field->SetValue(10.0, true);
    window.frame->Bind(wxEVT_SPINTEXT_CHANGED,
                       [this](wxCommandEvent&) { log.push_back("value"); });
    // ChangeValue sends no text event, so the field still holds 10 while its text reads 25, as
    // when the user has typed and not yet left the field.
    field->GetTextCtrl()->ChangeValue(wxS("25"));
    // The focus is on the inner text control, not the SpinText, so the dispatch has to find the
    // field that owns it.
    focused = field->GetTextCtrl();
    dispatch->SendCommand(3746);
    // The order is the point: the value's event comes before the command, which therefore works
    // with 25 and not with 10.
    EXPECT_EQ(log, (std::vector<std::string>{"value", "rulers"}));
    EXPECT_DOUBLE_EQ(field->GetValue(), 25.0);

    // A refused command commits nothing.
    log.clear();
    field->GetTextCtrl()->ChangeValue(wxS("30"));
    busy = true;
    dispatch->SendCommand(3746);
    EXPECT_TRUE(log.empty());
    // The text reads 30 but the value is still 25: the gate is asked first, and the commit happens
    // only once the command may run.
    EXPECT_DOUBLE_EQ(field->GetValue(), 25.0);
    // Cleared before the field is destroyed, or the focus hook would hand out a pointer to a
    // control that is gone.
    focused = nullptr;
    field->Destroy();
}

TEST_F(CommandDispatchTest, SelectAndDeselectKeepTheCanvasTool)
{
    // The page-assignment tool is in force: every other command ends it,
    // except while guides are edited.
    const struct
    {
        int id;
        int working;
        bool ended;
    } cases[] = {
        {3726, 3, false}, {3727, 3, false}, {3793, 3, true}, {3793, 6, false}, {3731, 3, true},
    };
    for (const auto& c : cases)
    {
        // Put back for every case: mode 5 is the tool in force, and a command that ends it sets
        // mode 3. So 3793 with working at 3 records {3}, while the same id with working at 6
        // records nothing.
        g_editMode = 5;
        g_modesSet.clear();
        working = c.working;
        Current().GetPosition(0).selectedfront = true;
        dispatch->SendCommand(c.id);
        EXPECT_EQ(g_modesSet, c.ended ? std::vector<int>{3} : std::vector<int>{}) << c.id;
    }
}

TEST_F(CommandDispatchTest, HostDocumentCommandsCarryThePath)
{
    SetHostDocumentPath(wxS("/docs/none.pdf"));
    for (int id : {3725, 3722})
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window.frame);
        // Calls the handler directly, because the test has to look at the event afterwards;
        // SendCommand builds its own and gives no access to it.
        dispatch->OnCommand(event);
        const auto* data = dynamic_cast<wxStringClientData*>(event.GetClientObject());
        ASSERT_NE(data, nullptr) << id;
        EXPECT_EQ(data->GetData(), wxS("/docs/none.pdf"));
        // A command event does not own its client object, so the test frees the one attached to
        // this event.
        delete data;
        EXPECT_EQ(controller->GetLastActionId(), id);
    }
    // Other commands carry nothing.
    wxCommandEvent plain(wxEVT_MENU, 3720);
    dispatch->OnCommand(plain);
    EXPECT_EQ(plain.GetClientObject(), nullptr);
}

TEST_F(CommandDispatchTest, OnlyTheCopySubmenuCopiesMarks)
{
    Montaz& first = Current();
    const int target = first.GetId();
    ASSERT_TRUE(controller->AppendImposition());
    Montaz& second = Current();
    ASSERT_NE(&first, &second);
    // The marks are selected in the second imposition, which the append made current; the first is
    // the target and its count shows whether a copy was made.
    AddSelectedMark(second);
    const int before = first.GetKrizky().GetCustomMarks().GetCount();
    working = 4;

    // The same id as a shortcut (a palette control's id): no copy.
    dispatch->SendCommand(6500 + target);
    EXPECT_EQ(first.GetKrizky().GetCustomMarks().GetCount(), before);

    std::unique_ptr<wxVMenu> context(new wxVMenu());
    // The item is appended to a menu made by NewCopyMarksMenu, and that origin is what tells this
    // 6500 + target from the same id sent as a shortcut above.
    wxMenu* copies = NewCopyMarksMenu();
    copies->Append(6500 + target, wxS("first"));
    // From here the context menu owns the submenu. The submenu finds the frame through its
    // parent's invoking window, so setting that on the parent is enough.
    context->AppendSubMenu(copies, wxS("Copy to"));
    context->SetInvokingWindow(window.frame);
    ASSERT_TRUE(ChooseMenuItem(*copies, 6500 + target));
    context->SetInvokingWindow(nullptr);
    EXPECT_EQ(first.GetKrizky().GetCustomMarks().GetCount(), before + 1);
}

TEST_F(CommandDispatchTest, AddPdfToolOffersWhatTheDocumentAllows)
{
    // Nothing loaded, no host document: the file choice at once.
    dispatch->SendCommand(4007);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(fileDialogs, 1);

    SetHostDocumentPath(wxS("/docs/b.pdf"));
    dispatch->SendCommand(4007);
    AddPages(0, 2);
    dispatch->SendCommand(4007);
    SetHostDocumentPath(wxString());
    dispatch->SendCommand(4007);
    // The three popups in order: with a host path but no pages, the bare items 3720 and 3725; with
    // pages as well, each with its placing submenu; with pages but no host path, the entries of
    // 3720 alone, with no level above them.
    EXPECT_EQ(popups, (std::vector<std::string>{
                          "3720 3725",
                          "3720[3714 3769 3715] 3725[3722 3770 3723]",
                          "3714 3769 3715",
                      }));
    // Still the one from the start: as soon as there is something to choose between, the tool
    // opens a menu instead.
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_EQ(controller->GetLastActionId(), 4007);
}

// The recent files: the File menu's submenus show the controller's
// histories and follow them, a chosen entry opens that entry of its own
// history, and the toolbar's drop-downs show the same lists.
TEST_F(CommandDispatchTest, RecentFilesFollowTheHistoriesAndOpenTheirEntry)
{
    TempFolder folder;
    // Writes a small file that exists but holds no job. The cases look at which path the
    // controller was asked to open, not at a loaded job.
    auto file = [&](const char* name)
    {
        const wxString path = folder.File(wxString::FromUTF8(name));
        wxFFile(path, "w").Write(wxS("not a job"));
        return path;
    };
    const wxString a = file("a.vlx"), b = file("b & c.vlx"), t = file("t.vlx");
    controller->jobhistory = wxArrayString();
    controller->jobhistory.Add(a);
    controller->jobhistory.Add(b);
    controller->templatehistory = wxArrayString();
    controller->templatehistory.Add(t);
    // Built again so that the menus start from the histories just set.
    Make();

    wxMenu* jobs = BarItem(9104)->GetSubMenu();
    wxMenu* templates = BarItem(9103)->GetSubMenu();
    EXPECT_EQ(Outline(*jobs), "3806 3807");
    // The leading &2 makes the digit the item's mnemonic, and the ampersand of the file name is
    // doubled so that it shows as a character. The help text beside it keeps the plain path.
    EXPECT_EQ(jobs->FindItem(3807)->GetItemLabel(), wxS("&2 b && c.vlx"));
    EXPECT_EQ(jobs->FindItem(3807)->GetHelp(), b);
    EXPECT_EQ(Outline(*templates), "3817");

    const struct
    {
        int id;
        bool busyLoop;
        wxString opened;
    } cases[] = {
        {3807, false, b},
        {3806, false, a},
        {3817, false, t},
        {3807, true, wxString()}, // refused by the gate
        {3808, false, wxString()}, // no such entry: not in the menu
    };
    for (const auto& c : cases)
    {
        // Emptied for each case, so that a refused or unknown id can't pass with the path of the
        // case before.
        controller->lastopenedfile.clear();
        busy = c.busyLoop;
        dispatch->SendCommand(c.id);
        EXPECT_EQ(controller->lastopenedfile, c.opened) << c.id;
    }
    busy = false;

    // An open adds an entry; the menu shows it the next time the gate or
    // the toolkit updates the items, and the next command finds it.
    const wxString d = file("d.vlx");
    controller->jobhistory.Insert(d, 0);
    controller->templatehistory.Clear();
    controller->lastopenedfile.clear();
    // The new entry goes to the front, so the history is d, a, b and 3808, its third entry, is b.
    // That id had no item a moment ago: the menu must be brought up to date before the command is
    // looked up.
    dispatch->SendCommand(3808);
    EXPECT_EQ(controller->lastopenedfile, b);
    EXPECT_EQ(Outline(*jobs), "3806 3807 3808");
    EXPECT_EQ(jobs->FindItem(3806)->GetHelp(), d);
    EXPECT_EQ(Outline(*templates), "");
    // A history without entries disables its submenu's item, while the other keeps working.
    EXPECT_FALSE(BarItem(9103)->IsEnabled());
    EXPECT_TRUE(BarItem(9104)->IsEnabled());

    dispatch->SendCommand(4018);
    dispatch->SendCommand(4017);
    // The job list opens first with its three entries, then the emptied template list, which still
    // pops up and says so.
    EXPECT_EQ(popups, (std::vector<std::string>{"3806 3807 3808", "(empty)"}));
    EXPECT_EQ(controller->GetLastActionId(), 4017);
}

// 3799: the pages the current sheet shows on the selected positions become
// the selected pages of their group; a single one also the current page.
TEST_F(CommandDispatchTest, SelectThisPageSelectsThePagesOfTheSelectedPositions)
{
    AddPages(0, 4);
    Montaz& m = Current();
    m.sheets.ResetAll(4);
    m.sheets.SetSheetCount(1);
    // Position i shows page reference refs[i] on its front, 3 - i on its
    // back; reference 9 is past the group's end (its placeholder).
    const int refs[] = {2, 0, 9, 1};
    for (int i = 0; i < 4; ++i)
    {
        m.GetPosition(i).pospagebackgrouppages = 0;
        m.GetPosition(i).pospageback = 0;
        // Page and reference get the same number, so expected pages can be read straight from
        // refs: position 0 shows page 2 on its front and page 3 - 0 = 3 on its back.
        m.sheets.SetPage(1, i, false, refs[i], refs[i]);
        m.sheets.SetPage(1, i, true, 3 - i, 3 - i);
    }
    const struct
    {
        const char* what;
        std::vector<int> front;
        std::vector<int> back;
        bool oneSided;
        int blank;
        std::vector<int> selected; // pages of group 0 selected afterwards
        // The current page afterwards, or -1. Front of position 3 and back of position 0 give
        // pages 1 and 3 on a two-sided sheet, hence -1; on a one-sided sheet the back is ignored,
        // page 1 is left alone and becomes current.
        int current;
    } cases[] = {
        {"two positions: both pages, none current", {0, 1}, {}, true, -1, {0, 2}, -1},
        {"one position: its page is current", {3}, {}, true, -1, {1}, 1},
        {"the back side counts on a two-sided sheet", {3}, {0}, false, -1, {1, 3}, -1},
        {"but not on a one-sided one", {3}, {0}, true, -1, {1}, 1},
        {"a placeholder is left out", {2, 3}, {}, true, -1, {1}, 1},
        {"a blank position is left out", {0, 3}, {}, true, 0, {1}, 1},
        {"only placeholders: the selection stays", {2}, {}, true, -1, {3}, -1},
    };
    PageGroup& group = Groups(*controller).FindGroup(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Before: page 3 alone is selected.
        group.SelectPage(3, true, true, false);
        m.onesided = c.oneSided;
        for (int i = 0; i < 4; ++i)
        {
            Pozice& p = m.GetPosition(i);
            // At most one position is blank, and with -1 none is. Blank position 0 is selected
            // together with 3, yet only page 1 of position 3 counts.
            p.blank = i == c.blank;
            p.selectedfront = std::find(c.front.begin(), c.front.end(), i) != c.front.end();
            p.selectedback = std::find(c.back.begin(), c.back.end(), i) != c.back.end();
        }
        EXPECT_TRUE(dispatch->SendCommand(3799));
        std::vector<int> selected;
        for (int page = 0; page < group.GetPageCount(); ++page)
            if (group.GetPage(page).selected)
                selected.push_back(page);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(group.GetCurrentPageIndex(), c.current);
        for (int i = 0; i < 4; ++i)
            m.GetPosition(i).blank = false;
    }
}

// Without hooks of the frame the rulers' menu item asks for the rulers'
// command 4005, and hiding or locking the guides makes the controller's
// main window leave its temporary guide mode.
TEST_F(CommandDispatchTest, WithoutHooksRulersAndGuideModeReachTheFrame)
{
    // The first pair is detached before Make replaces it, so that the frame is served by the new
    // pair alone.
    dispatch->Detach(*window.frame);
    states->Detach(*window.frame);
    plainHooks = true;
    Make();
    int rulerCommands = 0;
    // Set after Make, since the handlers belong to the dispatch object and the earlier one is
    // gone.
    dispatch->SetRouteHandler(CommandRoute::ToggleRulers, [&](wxCommandEvent&) { ++rulerCommands; });
    dispatch->SendCommand(3746);
    EXPECT_EQ(rulerCommands, 1);

    controller->GetSettings()->GuidesShown = true;
    controller->GetSettings()->GuidesLocked = false;
    dispatch->SendCommand(3791); // lock: leaves the guide mode
    dispatch->SendCommand(3791); // unlock: stays
    dispatch->SendCommand(3790); // hide: leaves
    // Two entries for three commands: locking and hiding each ask the window to end the temporary
    // mode with false, while unlocking between them asks nothing.
    EXPECT_EQ(window.temporaryModes, (std::vector<bool>{false, false}));
}

} // namespace
