// The window's page-group commands (the page items of the positions and the
// Pages menu), the named position sizes, the help page chosen for each
// window with the pages the help folder must hold, and the rulers' switch.

#include "MainFrameFixture.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "CanvasContextMenus.h"
#include "CommandDispatch.h"
#include "CustomMark.h"
#include "DocumentData.h"
#include "HelpAddress.h"
#include "HelpTopics.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MainMenus.h"
#include "MainToolbars.h"
#include "MainWindowAssembly.h"
#include "MenuPopup.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PageStripWindow.h"
#include "PagesMenu.h"
#include "PosPreset.h"
#include "PredvolbyData.h"
#include "UConfig.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVAuiToolBar.h"
#include "wxVHelpController.h"
#include "wxVHelpProv.h"
#include "wxVMenu.h"

#include <wx/aui/framemanager.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/textdlg.h>

#include <deque>
#include <string>
#include <vector>

using namespace frame_test;

namespace {

// What a page shows of the values the page commands set.
struct PageValues
{
    int scaleMode;
    double scale;
    int rotation;
    int repeat;
    bool operator==(const PageValues& o) const
    {
        return scaleMode == o.scaleMode && scale == o.scale && rotation == o.rotation && repeat == o.repeat;
    }
};

std::ostream& operator<<(std::ostream& out, const PageValues& v)
{
    return out << "{mode " << v.scaleMode << ", scale " << v.scale << ", rot " << v.rotation << ", repeat "
               << v.repeat << "}";
}

PageValues ValuesOf(const SourcePage& page)
{
    return {page.scaleMode, page.scale, page.rotation, page.repeatCount};
}

// The thumbnail list of a page strip's stand-in: records the commands it
// carries out and answers the update of the Pages menu's items.
class FakeStripList : public wxPanel
{
public:
    FakeStripList(wxWindow* parent, int id) : wxPanel(parent, id)
    {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            commands.push_back(event.GetId());
            sources.push_back(event.GetEventObject());
        });
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(event.GetId() == 5624); });
    }
    std::vector<int> commands;
    std::vector<wxObject*> sources;
};

class FakeStrip : public wxPanel, public PageStripWindow
{
public:
    FakeStrip(wxWindow* parent, int id) : wxPanel(parent, id), list(new FakeStripList(this, id + 4333)) {}
    int32_t GetShownGroupId() const override { return 0; }
    FakeStripList* list;
};

class PagesPresetsHelpTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        SetMenuPopupRunner([this](wxWindow&, wxMenu& menu, const wxPoint&) {
            std::string items;
            for (const wxMenuItem* item : menu.GetMenuItems())
            {
                if (!items.empty())
                    items += " | ";
                items += std::to_string(item->GetId()) + " " + item->GetItemLabelText().utf8_string();
                if (item->IsCheckable() && item->IsChecked())
                    items += " [x]";
            }
            popups.push_back(items);
        });
        ModalRunner runner;
        runner.runDialog = [this](wxDialog& dialog) {
            dialogIds.push_back(dialog.GetId());
            busyAtDialog.push_back(GetBusyState().IsBusy());
            auto* entry = dynamic_cast<wxTextEntryDialog*>(&dialog);
            if (!entry)
                return int(wxID_OK);
            asked.push_back(dialog.GetTitle() + ": " + entry->GetValue());
            if (answers.empty())
                return int(wxID_CANCEL);
            entry->SetValue(answers.front());
            answers.pop_front();
            return int(wxID_OK);
        };
        SetModalRunner(runner);
        SetHelpPageLauncher([this](const wxString& path) { opened.push_back(path); });
        SetTextFolder(wxS(VLX_RESOURCES_DIR));
        SetTextLanguage(wxS("EN"));
    }
    void TearDown() override
    {
        SetHelpPageLauncher(nullptr);
        SetModalRunner(ModalRunner());
        SetMenuPopupRunner(MenuPopupRunner());
        SetPositionSizeEditor(nullptr);
        SetContextHelpRunner(nullptr);
        FrameTest::TearDown();
    }

    CProstredi& Controller() { return *frame->GetController(); }

    // The standard mode, its menus, and room for every undo step.
    void OpenStandardFrame()
    {
        OpenFrame();
        Controller().GetDocument().SetMode(2, true);
        frame->SetMenusDirty();
        frame->UpdateMenus();
        Controller().SetUndoLevels(1000);
    }
    Montaz& Current() { return *frame->GetCurrentMontaz(); }
    PageGroup& Group()
    {
        return static_cast<DocumentData&>(Controller().GetDocument()).GetOwnPageGroups().FindGroup(0);
    }

    // Group 0 with pages 1 to count, on a 2 x 2 grid whose position i shows
    // page i on the first (only) sheet.
    void MakeJob(int count)
    {
        PageGroups& groups = static_cast<DocumentData&>(Controller().GetDocument()).GetOwnPageGroups();
        if (!groups.HasGroup(0))
            groups.AddGroup(0);
        groups.SetCurrentGroupId(0);
        PageGroup& group = groups.FindGroup(0);
        group.RemoveAllPages();
        for (int p = 1; p <= count; ++p)
            group.InsertPage(0, SourcePage(wxS("a.pdf"), p), p - 1);
        Montaz& m = Current();
        m.SetGridSize(2, 2, false, nullptr);
        m.onesided = true;
        m.sheets.ResetAll(4);
        m.sheets.SetSheetCount(1);
        m.sheetcount = 1;
        m.currentsheet = 1;
        for (int i = 0; i < 4; ++i)
            m.sheets.SetPage(1, i, false, i, i);
    }

    void SelectPositions(std::initializer_list<int> selected)
    {
        Montaz& m = Current();
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            m.GetPosition(i).selectedfront = false;
        for (int i : selected)
            m.GetPosition(i).selectedfront = true;
    }

    // A command from the page items of the positions' popup menu: the
    // event names the submenu that holds the item.
    void SendFromPositionMenu(int id)
    {
        wxVMenu top(Controller().GetAccel(), true);
        top.SetHideShortcuts(true);
        AppendPageAttributeMenus(top, true, Controller().GetAccel());
        wxMenu* owner = nullptr;
        ASSERT_NE(top.FindItem(id, &owner), nullptr) << id;
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(owner);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    void SendButton(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // The page file names the help was asked to open, oldest first.
    std::vector<std::string> OpenedPages()
    {
        std::vector<std::string> names;
        for (const wxString& path : opened)
            names.push_back(wxFileName(path).GetFullName().utf8_string());
        opened.clear();
        return names;
    }

    std::vector<std::string> popups;
    std::vector<int> dialogIds;
    std::vector<bool> busyAtDialog;
    std::vector<wxString> asked;
    std::deque<wxString> answers;
    std::vector<wxString> opened;
};

} // namespace

// The page items of a position's menu act on the pages the selected
// positions show; a blank page is locked: it keeps its scale mode and
// rotation, while its repeat count and, in the fixed mode, its factor
// change. A change is one undo step; a command that changes nothing is
// none.
TEST_F(PagesPresetsHelpTest, PositionPageItemsChangeThePagesOfTheSelectedPositions)
{
    OpenStandardFrame();
    const wxString percent = GetUnitSuffix(8);
    const PageValues plain{0, 1.0, 0, 0};
    const struct
    {
        const char* what;
        int id;
        std::vector<wxString> answers;
        std::vector<wxString> asked;
        PageValues first;   // page 0, on a selected position
        PageValues blank;   // page 1, blank, on a selected position
        bool undo;
    } cases[] = {
        {"fit", 9122, {}, {}, {1, 0.5, 1, 2}, {0, 0.5, 2, 2}, true},
        {"100 %", 9121, {}, {}, {3, 1.0, 1, 2}, {0, 1.0, 2, 2}, true},
        {"another scale, asked again after a wrong answer", 9125, {"abc", "250"},
         {"Scale: 50.000" + percent, "Scale: abc"}, {3, 2.5, 1, 2}, {0, 2.5, 2, 2}, true},
        {"another scale, cancelled", 9125, {}, {"Scale: 50.000" + percent}, {0, 0.5, 1, 2}, {0, 0.5, 2, 2}, false},
        {"rotated right", 9127, {}, {}, {0, 0.5, 1, 2}, {0, 0.5, 2, 2}, false},
        {"no rotation", 9126, {}, {}, {0, 0.5, 0, 2}, {0, 0.5, 2, 2}, true},
        {"repeat 3", 9134, {}, {}, {0, 0.5, 1, 3}, {0, 0.5, 2, 3}, true},
        {"another repeat count, asked again", 9160, {"2.5", "4"}, {"Repetition: 2", "Repetition: 2.5"},
         {0, 0.5, 1, 4}, {0, 0.5, 2, 4}, true},
        {"reset all", 9115, {}, {}, {0, 0.5, 0, 0}, {0, 0.5, 2, 0}, true},
        {"reset the rotation", 9119, {}, {}, {0, 0.5, 0, 2}, {0, 0.5, 2, 2}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeJob(3);
        PageGroup& group = Group();
        SourcePage& first = group.pages[0];
        first.scale = 0.5;
        first.rotation = 1;
        first.repeatCount = 2;
        SourcePage& blank = group.pages[1];
        blank.blank = true;
        blank.scale = 0.5;
        blank.rotation = 2;
        blank.repeatCount = 2;
        SelectPositions({0, 1});
        answers.assign(c.answers.begin(), c.answers.end());
        asked.clear();
        const int undoBefore = Controller().GetUndoCount();

        SendFromPositionMenu(c.id);

        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(ValuesOf(group.GetPage(0)), c.first);
        EXPECT_EQ(ValuesOf(group.GetPage(1)), c.blank);
        EXPECT_EQ(ValuesOf(group.GetPage(2)), plain) << "not on a selected position";
        EXPECT_EQ(Controller().GetUndoCount() - undoBefore, c.undo ? 1 : 0);
        EXPECT_EQ(Controller().GetLastActionId(), c.id);
    }

    // Without a selected position holding a page the items are off.
    MakeJob(3);
    SelectPositions({});
    const int undoBefore = Controller().GetUndoCount();
    SendFromPositionMenu(9122);
    EXPECT_EQ(Group().GetPage(0).scaleMode, 0);
    EXPECT_EQ(Controller().GetUndoCount(), undoBefore);
}

// The canvas's right press on a selected position that shows a page offers
// the page items as the popup's "page properties" submenu; an item chosen
// there reaches the pages through the window's own handling, one undo
// step. Without such a position the popup has no page items at all.
TEST_F(PagesPresetsHelpTest, TheCanvasPopupCarriesThePageItemsOfTheSelectedPositions)
{
    OpenStandardFrame();
    MakeJob(3);
    SelectPositions({0});
    struct Shown
    {
        bool properties = false;
        std::vector<int> submenus; // ids of the page-properties submenu's items
        bool captionEnabled = true;
        bool chosen = false;
    } shown;
    int choose = 9127;
    SetMenuPopupRunner([&](wxWindow&, wxMenu& menu, const wxPoint&) {
        shown = Shown();
        wxMenuItem* properties = menu.FindItem(3798);
        shown.properties = properties && properties->GetSubMenu();
        if (!shown.properties)
            return;
        for (const wxMenuItem* item : properties->GetSubMenu()->GetMenuItems())
            shown.submenus.push_back(item->GetId());
        wxMenu* owner = nullptr;
        wxMenuItem* target = menu.FindItem(choose, &owner);
        if (wxMenuItem* rotation = menu.FindItem(9112); rotation && rotation->GetSubMenu())
            shown.captionEnabled = rotation->GetSubMenu()->FindItemByPosition(0)->IsEnabled();
        // As the toolkit does: the item's own menu sends the command.
        shown.chosen = target && owner && ChooseMenuItem(*owner, choose);
    });
    auto rightPress = [this] {
        wxMouseEvent press(wxEVT_RIGHT_DOWN);
        press.SetPosition(wxPoint(20, 20));
        frame->GetCanvasMenus().Show(press);
        wxTheApp->ProcessPendingEvents();
    };

    const int undoBefore = Controller().GetUndoCount();
    rightPress();
    ASSERT_TRUE(shown.properties);
    EXPECT_EQ(shown.submenus, (std::vector<int>{9113, 9111, 9112, 9114}));
    EXPECT_FALSE(shown.captionEnabled) << "the rotation caption runs nothing";
    EXPECT_TRUE(shown.chosen);
    EXPECT_EQ(Group().GetPage(0).rotation, 1);
    EXPECT_EQ(Group().GetPage(1).rotation, 0) << "not on a selected position";
    EXPECT_EQ(Controller().GetUndoCount() - undoBefore, 1);
    wxString undoText;
    EXPECT_TRUE(Controller().GetUndoActionText(undoText));
    EXPECT_EQ(undoText, GetTextForKey("UNDO/PAGESROT"));

    // A repeat count from the same popup, on two selected positions.
    SelectPositions({1, 2});
    choose = 9133;
    rightPress();
    EXPECT_TRUE(shown.chosen);
    EXPECT_EQ(Group().GetPage(0).repeatCount, 0);
    EXPECT_EQ(Group().GetPage(1).repeatCount, 2);
    EXPECT_EQ(Group().GetPage(2).repeatCount, 2);

    SelectPositions({});
    rightPress();
    EXPECT_FALSE(shown.properties);
}

// The Pages menu acts on the current page group while no page strip is in
// front, through the strip's list when one is, and not at all in the quick
// mode; its items' states follow the same three cases.
TEST_F(PagesPresetsHelpTest, PagesMenuCommandsActOnTheGroupOrThroughTheStripInFront)
{
    OpenStandardFrame();
    auto pageNumbers = [this] {
        std::vector<int> numbers;
        for (int i = 0; i < Group().GetPageCount(); ++i)
            numbers.push_back(Group().GetPage(i).blank ? 0 : Group().GetPage(i).GetPageNumber());
        return numbers;
    };

    // Insert a blank page: appended, locked (blank), one undo step.
    MakeJob(3);
    int undo = Controller().GetUndoCount();
    EXPECT_TRUE(frame->GetDispatch().SendCommand(5625));
    EXPECT_EQ(pageNumbers(), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_TRUE(Group().GetPage(3).blank);
    EXPECT_EQ(Controller().GetUndoCount(), undo + 1);

    // Reverse: the selected pages among their places, else all.
    MakeJob(4);
    Group().SelectPage(0, true, false, false);
    Group().SelectPage(2, true, false, false);
    frame->GetDispatch().SendCommand(5599);
    EXPECT_EQ(pageNumbers(), (std::vector<int>{3, 2, 1, 4}));
    Group().SelectPage(-1, false, true, false);
    frame->GetDispatch().SendCommand(5599);
    EXPECT_EQ(pageNumbers(), (std::vector<int>{4, 1, 2, 3}));

    // Reset the repeat counts: of every page when none is selected.
    MakeJob(3);
    for (int i = 0; i < 3; ++i)
        Group().pages[i].repeatCount = 5;
    undo = Controller().GetUndoCount();
    frame->GetDispatch().SendCommand(5695);
    EXPECT_EQ(Group().GetPage(0).repeatCount + Group().GetPage(2).repeatCount, 0);
    EXPECT_EQ(Controller().GetUndoCount(), undo + 1);
    frame->GetDispatch().SendCommand(5695);
    EXPECT_EQ(Controller().GetUndoCount(), undo + 1) << "nothing left to reset";

    // Automatic rotation: on as landscape, then off again.
    frame->GetDispatch().SendCommand(5689);
    EXPECT_EQ(Group().autoOrientMode, 2);
    frame->GetMenus().GetPagesMenu()->UpdateUI(frame);
    EXPECT_TRUE(frame->GetMenuBar()->FindItem(5689)->IsChecked());
    frame->GetDispatch().SendCommand(5689);
    EXPECT_EQ(Group().autoOrientMode, 0);

    // With a strip in front its list carries the command out, named as
    // coming from the Pages menu; the group is left alone.
    auto* strip = new FakeStrip(frame, 3501);
    frame->SetCurrentPageStrip(strip);
    MakeJob(3);
    frame->GetDispatch().SendCommand(5599);
    EXPECT_EQ(strip->list->commands, (std::vector<int>{5599}));
    EXPECT_EQ(strip->list->sources, (std::vector<wxObject*>{frame->GetMenus().GetPagesMenu()}));
    EXPECT_EQ(pageNumbers(), (std::vector<int>{1, 2, 3}));
    // The list decides the states: it offers 5624 only.
    frame->GetMenus().GetPagesMenu()->UpdateUI(frame);
    EXPECT_TRUE(frame->GetMenuBar()->FindItem(5624)->IsEnabled());
    EXPECT_FALSE(frame->GetMenuBar()->FindItem(5625)->IsEnabled());
    frame->SetCurrentPageStrip(nullptr);
    strip->Destroy();

    // The quick mode: nothing runs.
    Controller().GetDocument().SetMode(1, true);
    frame->GetDispatch().SendCommand(5625);
    EXPECT_EQ(pageNumbers(), (std::vector<int>{1, 2, 3}));
}

// The size buttons store the selection's size as a named size (or open the
// editor when the size is known or the list is full), and the choose
// buttons list the sizes; a chosen size goes to the selected positions.
TEST_F(PagesPresetsHelpTest, PositionSizesAreAddedEditedAndChosen)
{
    OpenStandardFrame();
    int editorRuns = 0;
    SetPositionSizeEditor([&](wxMainFrm& owner, const wxPoint&) {
        EXPECT_EQ(&owner, frame);
        ++editorRuns;
    });
    PredvolbyData& settings = *Controller().GetSettings();
    settings.ClearPosPresets();
    MakeJob(4);
    Montaz& m = Current();
    m.GetPosition(1).SetWidth(40);
    m.GetPosition(1).SetHeight(25.5);
    SelectPositions({1});

    // Nothing to choose from yet.
    SendButton(6695);
    EXPECT_TRUE(popups.empty());

    SendButton(6691);
    ASSERT_EQ(popups, (std::vector<std::string>{"9000 Add to 40 x 25.5 | 9001 Edit the sizes..."}));
    frame->GetDispatch().SendCommand(9000);
    ASSERT_EQ(settings.GetPosPresetCount(), 1);
    EXPECT_EQ(settings.GetPosPreset(0).name, wxS("40 x 25.5"));
    EXPECT_EQ(settings.GetPosPreset(0).width, 40);
    EXPECT_EQ(settings.GetPosPreset(0).height, 25.5);

    // A known size opens the editor at once; so does 9001.
    popups.clear();
    SendButton(6692);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(editorRuns, 1);
    frame->GetDispatch().SendCommand(9001);
    EXPECT_EQ(editorRuns, 2);

    // Choosing: the sizes by name; the chosen one sizes the selection, a
    // size without area does nothing. In a free layout the layout keeps
    // each position's own size, so the chosen size shows as it is.
    Current().SetFreeLayout(true, false);
    settings.AddPosPreset(PosPreset(0, 30, wxS("flat")));
    SendButton(6696);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], "9002 40 x 25.5 | 9003 flat");
    SelectPositions({2});
    const int undo = Controller().GetUndoCount();
    frame->GetDispatch().SendCommand(9003);
    EXPECT_EQ(Controller().GetUndoCount(), undo);
    frame->GetDispatch().SendCommand(9002);
    EXPECT_DOUBLE_EQ(Current().GetPosition(2).GetWidth(), 40);
    EXPECT_DOUBLE_EQ(Current().GetPosition(2).GetHeight(), 25.5);
    EXPECT_EQ(Controller().GetUndoCount(), undo + 1);

    // A full list: a new size opens the editor instead of offering to add.
    settings.ClearPosPresets();
    for (int i = 0; i < 100; ++i)
        settings.AddPosPreset(PosPreset(i + 1, 10, wxString::Format("%03d", i)));
    ASSERT_EQ(settings.GetPosPresetCount(), 100);
    popups.clear();
    SelectPositions({1});
    SendButton(6691);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(editorRuns, 3);
    settings.ClearPosPresets();
}

// Every page the help table names is in the shipped help folder, has a
// title and links only within the help.
TEST(HelpPages, EveryPageOfTheTableIsShipped)
{
    const std::vector<wxString> pages = AllHelpPages();
    EXPECT_EQ(pages.size(), 37u);
    // The export options and backup dialogs ask for their pages by topic
    // number.
    EXPECT_EQ(HelpPageOfTopic(24), wxS("export-options.html"));
    EXPECT_EQ(HelpPageOfTopic(25), wxS("settings-backup.html"));
    for (const wxString& name : pages)
    {
        SCOPED_TRACE(name.utf8_string());
        wxFileName path(wxS(VLX_RESOURCES_DIR), name);
        path.AppendDir("help");
        path.AppendDir("EN");
        wxFFile file(path.GetFullPath(), "rb");
        wxString page;
        ASSERT_TRUE(file.IsOpened() && file.ReadAll(&page, wxConvUTF8));
        EXPECT_NE(page.Find("<title>"), wxNOT_FOUND);
        size_t at = 0;
        while ((at = page.find("href=\"", at)) != wxString::npos)
        {
            at += 6;
            const wxString target = page.Mid(at, page.find('"', at) - at).BeforeFirst('#');
            EXPECT_EQ(target.Find(':'), wxNOT_FOUND);
            EXPECT_TRUE(wxFileName(path.GetPath(), target).FileExists()) << target;
        }
    }
}

// The help command opens the page of the window in question: the palette
// the command came from, else the window clicked last, else the command's
// own window; the canvas and the info palette give the custom marks' page
// while marks are selected; with no window the start page opens.
TEST_F(PagesPresetsHelpTest, HelpOpensThePageOfTheWindowInQuestion)
{
    OpenStandardFrame();
    frame->ShowPalette(3108, true, 7, true, wxPoint(-1, -1), false);
    auto* appearance = dynamic_cast<wxFrPanel*>(LookupWindow(3608));
    // The navigator stands in by its id (this window has no navigator).
    auto* navigator = new wxWindow(frame, 7389);
    wxWindow* canvas = frame->GetCanvas();
    ASSERT_NE(appearance, nullptr);
    ASSERT_NE(canvas, nullptr);
    auto help = [&](wxObject* from) {
        wxCommandEvent event(wxEVT_MENU, 5009);
        event.SetEventObject(from);
        frame->OnHelp(event);
        return OpenedPages();
    };
    using Pages = std::vector<std::string>;
    // With no language loaded the help is found where the settings say the
    // program is: here, the shipped help.
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.WriteString(wxS("/Path/Program Path"), wxS(VLX_RESOURCES_DIR));
        config.WriteString(wxS("/Main/Language"), wxS("EN"));
    }
    ASSERT_FALSE(GetHelpFilePath().empty());

    // Asked from the menu bar (an event naming no window): the window
    // clicked last.
    frame->NoteLastClicked(navigator);
    EXPECT_EQ(help(frame->GetMenuBar()), Pages{"navigation.html"});
    // From inside a palette: that palette, whatever was clicked last.
    wxWindow* inside = appearance->GetTPanel();
    EXPECT_EQ(help(inside), Pages{"palette-imposition-appearance.html"});
    // Nothing clicked: the command's own window.
    frame->ClearLastClickedWindow();
    EXPECT_EQ(help(canvas), Pages{"workarea.html"});
    // No window at all and no mark selected: the start page.
    EXPECT_EQ(help(nullptr), Pages{"index.html"});
    delete navigator;
}

// The what-is-this command arms the help provider as the help button does
// and runs the toolkit's mode on the window; the About box runs as a modal
// dialog under the busy state and forgets the window clicked last.
TEST_F(PagesPresetsHelpTest, WhatIsThisHelpAndTheAboutBox)
{
    OpenFrame();
    // The main toolbar holds the help tool; another tool was left pressed
    // and hot by the mouse.
    wxVAuiToolBar* toolbar = MainToolbars::FindToolbar(ToolbarPaletteId::Main);
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(toolbar->FindTool(4009), nullptr);
    toolbar->FindTool(4003)->SetState(wxAUI_BUTTON_STATE_PRESSED | wxAUI_BUTTON_STATE_HOVER);
    const auto toolLooks = [toolbar]
    {
        int looks = 0;
        for (size_t i = 0; i < toolbar->GetToolCount(); ++i)
            looks |= toolbar->FindToolByIndex(static_cast<int>(i))->GetState() &
                     (wxAUI_BUTTON_STATE_PRESSED | wxAUI_BUTTON_STATE_HOVER);
        return looks;
    };
    std::vector<wxWindow*> contextRuns;
    std::vector<int> looksWhileRunning;
    SetContextHelpRunner([&](wxWindow& window) {
        contextRuns.push_back(&window);
        looksWhileRunning.push_back(toolLooks());
    });
    wxVHelpProv* provider = frame->GetHelpProvider();
    ASSERT_NE(provider, nullptr);
    provider->SetArmed(false);
    provider->SetRequestOrigin(wxHelpEvent::Origin_Keyboard);
    frame->GetDispatch().SendCommand(4009);
    EXPECT_EQ(contextRuns, (std::vector<wxWindow*>{frame}));
    EXPECT_TRUE(provider->IsArmed());
    EXPECT_EQ(provider->GetRequestOrigin(), wxHelpEvent::Origin_HelpButton);
    EXPECT_EQ(looksWhileRunning, (std::vector<int>{0}));
    // A look the help mode's end left is cleared too.
    EXPECT_EQ(toolLooks(), 0);

    frame->NoteLastClicked(frame->GetCanvas());
    frame->GetDispatch().SendCommand(5014);
    EXPECT_EQ(dialogIds, (std::vector<int>{7503}));
    EXPECT_EQ(busyAtDialog, (std::vector<bool>{true}));
    EXPECT_EQ(frame->GetLastClickedWindow(), nullptr);
    EXPECT_FALSE(GetBusyState().IsBusy());
}

// A left press on the info palette's bleed-box indicator offers the two
// bleed-box items, the one in force ticked; the item chosen switches the
// imposition. A press elsewhere only forgets the window clicked last.
TEST_F(PagesPresetsHelpTest, TheBleedBoxIndicatorOffersItsMenu)
{
    OpenStandardFrame();
    auto* indicator = new wxWindow(frame, 6697);
    auto press = [&](wxWindow* on) {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetEventObject(on);
        event.SetId(on->GetId());
        frame->ProcessWindowEvent(event);
    };
    const struct
    {
        bool used;
        const char* menu;
        int chosen;
    } cases[] = {
        {true, "9169 Use the bleed box [x] | 9170 Do not use the bleed box", 9170},
        {false, "9169 Use the bleed box | 9170 Do not use the bleed box [x]", 9169},
    };
    for (const auto& c : cases)
    {
        Current().plate = false;
        Current().setbleedbox = c.used;
        popups.clear();
        press(indicator);
        EXPECT_EQ(popups, (std::vector<std::string>{c.menu}));
        frame->GetDispatch().SendCommand(c.chosen);
        EXPECT_EQ(Current().setbleedbox, !c.used);
    }
    popups.clear();
    frame->NoteLastClicked(frame->GetCanvas());
    press(frame);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(frame->GetLastClickedWindow(), nullptr);
    delete indicator;
}

// The rulers' switch hides both rulers, their corner and the navigator's
// part beside them together, the canvas taking their room, and shows them
// again with the layout exactly as before.
TEST_F(PagesPresetsHelpTest, TheRulersSwitchHidesAndShowsAllTheirWindowsTogether)
{
    std::vector<wxWindow*> rulers;
    SetRulerFactory([&](wxWindow* parent, int id, bool horizontal, CProstredi&, std::function<bool()>) {
        auto* strip = new wxPanel(parent, id);
        strip->SetMinSize(horizontal ? wxSize(-1, 24) : wxSize(24, -1));
        rulers.push_back(strip);
        return strip;
    });
    OpenFrame();
    Controller().GetSettings()->Rulers = false;
    frame->ToggleRulers();
    ASSERT_TRUE(frame->AreRulersShown());
    ASSERT_EQ(rulers.size(), 2u);
    wxWindow* corner = frame->GetRulerCorner();
    ASSERT_NE(corner, nullptr);
    frame->Layout();

    auto shown = [&] {
        return std::vector<bool>{frame->GetRuler(true)->IsShown(), frame->GetRuler(false)->IsShown(),
                                 corner->IsShown()};
    };
    const wxRect canvasWith = frame->GetCanvas()->GetRect();
    const wxRect topWith = frame->GetRuler(true)->GetRect();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));

    frame->GetDispatch().SendCommand(4005);
    EXPECT_FALSE(frame->AreRulersShown());
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    // The canvas takes the rulers' room above and left of it.
    const wxRect canvasWithout = frame->GetCanvas()->GetRect();
    EXPECT_LT(canvasWithout.x, canvasWith.x);
    EXPECT_LT(canvasWithout.y, canvasWith.y);
    EXPECT_EQ(canvasWithout.GetBottomRight(), canvasWith.GetBottomRight());
    EXPECT_EQ(Controller().GetLastActionId(), 4005);

    frame->GetDispatch().SendCommand(4005);
    EXPECT_TRUE(frame->AreRulersShown());
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(frame->GetCanvas()->GetRect(), canvasWith);
    EXPECT_EQ(frame->GetRuler(true)->GetRect(), topWith);
    SetRulerFactory(nullptr);
}
