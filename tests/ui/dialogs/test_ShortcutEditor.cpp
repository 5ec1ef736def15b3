/*
 * Checks the shortcut dialog by feeding constructed key and mouse events to its handlers and
 * comparing what its widgets show with what its bindings have become. Three sets of bindings are
 * in play: the program's own, the dialog's working copy, and the one in the configuration store.
 * Edits change the working copy, and OK carries them to the other two. The fixture fills the
 * program's set with the defaults. A test then opens a dialog on it, which has to come before the
 * helpers that press keys, select rows or read texts, because they go through the open dialog.
 */
#include "KitTestApp.h"

#include "AccFunctions.h"
#include "Accel.h"
#include "CProstredi.h"
#include "CommandTable.h"
#include "PanelPlacement.h"
#include "ResourcePictures.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"
#include "wxAcc.h"
#include "wxAccScrl.h"

#include <filesystem>
#include <memory>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/iconbndl.h>
#include <wx/textctrl.h>

// The shortcut editor driven through its handlers with made-up key events:
// what a key shows, who owns it in each scope, adding, deleting, restoring,
// and what OK, Cancel and the close box leave behind.

namespace
{

namespace fs = std::filesystem;

// Holds what a dialog needs around it: a language, a controller, the two command tables, a set of
// default bindings and a parent frame. The dialog is given plain pointers to the bindings, the
// controller and the frame, so these must outlive it.
class ShortcutEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path root(folder.Path().ToStdString());
        fs::copy_file(VLX_RESOURCES_DIR "/lng/VorlexEN.lng", root / "VorlexEN.lng");
        LoadLanguage("EN", folder.Path());
        {
            // The configuration store outlives a test, and the OK test leaves its bindings there.
            // Clearing the group here is what lets the Cancel test expect that nothing is stored.
            // The braces close the store before the controller is created.
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.DeleteGroup("/Shortcuts");
        }
        controller = std::make_unique<CProstredi>(folder.Path(), nullptr, true);
        // The first table supplies the command ids and the defaults, the second the command names
        // that the tests expect as owner texts.
        BuildCommandTable(ids, true);
        BuildCommandTable(texts, false);
        // Both lists start empty; the defaults are then filled in from the table of ids.
        program = std::make_unique<Accel>(AccelBindings(), AccelBindings());
        program->SetDefaults(ids);
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(300, 200));
    }
    void TearDown() override
    {
        // The dialog goes before its parent. A wxWidgets window deletes its children, so a dialog
        // still alive when the frame is deleted would be deleted a second time by its unique_ptr.
        dialog.reset();
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    // The old dialog is destroyed before the new one is built; assigning alone would have both
    // alive for a moment. Each call therefore starts with a new working copy, and unsaved edits of
    // the previous dialog are gone.
    wxAcc& Open()
    {
        dialog.reset();
        dialog = std::make_unique<wxAcc>(frame, program.get(), controller.get());
        return *dialog;
    }

    // A key pressed in the dialog; answers whether further key events were
    // let through.
    bool Press(int code, int flags = 0)
    {
        // The event is filled in by hand and passed straight to the handler, so neither keyboard
        // focus nor a running event loop is needed.
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.m_controlDown = (flags & wxACCEL_CTRL) != 0;
        event.m_shiftDown = (flags & wxACCEL_SHIFT) != 0;
        event.m_altDown = (flags & wxACCEL_ALT) != 0;
        dialog->OnCharHook(event);
        return event.IsNextEventAllowed();
    }
    wxString Field() { return static_cast<wxTextCtrl*>(dialog->FindWindow(wxAcc::IdKeyField))->GetValue(); }
    wxAccScrl& List(int id) { return *static_cast<wxAccScrl*>(dialog->FindWindow(id)); }

    // Selects a row by a click one pixel below its top edge, with the scrolled distance taken off.
    // With rows 20 high and the view scrolled by 40, row 3 is clicked at 3 * 20 + 1 - 40 = 21. A
    // failed assertion here leaves just this helper, not the calling test.
    void SelectRow(int listId, int row)
    {
        wxAccScrl& list = List(listId);
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.m_y = row * list.GetRowHeight() + 1 - list.GetViewStart().y;
        list.OnLeftDown(click);
        ASSERT_EQ(list.GetSelection(), row);
    }
    // Translates a command id into a row: the ids are listed in row order, so the position of the
    // id is the row number.
    void SelectCommand(int command)
    {
        const std::vector<int>& rowIds = List(wxAcc::IdAvailable).GetIds();
        const auto it = std::find(rowIds.begin(), rowIds.end(), command);
        ASSERT_NE(it, rowIds.end()) << command;
        SelectRow(wxAcc::IdAvailable, static_cast<int>(it - rowIds.begin()));
    }
    // Sends the update events first, which wxWidgets otherwise does in idle time. Without them the
    // answer could be the state from before the last key or selection.
    bool Enabled(int id)
    {
        dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return dialog->FindWindow(id)->IsEnabled();
    }
    std::vector<wxString> ShortcutRows()
    {
        std::vector<wxString> rows;
        for (int i = 0; i < List(wxAcc::IdShortcuts).GetRowCount(); ++i)
            rows.push_back(List(wxAcc::IdShortcuts).GetRow(i).text);
        return rows;
    }
    // Gives the shortcut column of a command's row. The command must have a row in the list.
    wxString AvailableText(int command)
    {
        const std::vector<int>& rowIds = List(wxAcc::IdAvailable).GetIds();
        const auto it = std::find(rowIds.begin(), rowIds.end(), command);
        return List(wxAcc::IdAvailable).GetRow(static_cast<int>(it - rowIds.begin())).shortcut;
    }
    // Reads through a store object of its own, so the answer comes from what was written and not
    // from the dialog. False means that no bindings could be loaded.
    static bool StoredShortcuts(Accel& out)
    {
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        return out.Load(store, nullptr);
    }
    // Order counts: the same bindings in another sequence are reported as different. The main list
    // is compared with the main list and the page list with the page list.
    static bool SameLists(const Accel& a, const Accel& b)
    {
        const auto same = [](const AccelBindings& x, const AccelBindings& y) {
            if (x.size() != y.size())
                return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (x[i].GetFlags() != y[i].GetFlags() || x[i].GetKeyCode() != y[i].GetKeyCode() ||
                    x[i].GetCommand() != y[i].GetCommand())
                    return false;
            return true;
        };
        return same(a.GetMainEntries(), b.GetMainEntries()) && same(a.GetPageEntries(), b.GetPageEntries());
    }

    // Members are destroyed in reverse order, so the folder outlasts the controller that was given
    // its path.
    TempFolder folder;
    std::unique_ptr<CProstredi> controller;
    AccFunctions ids;
    AccFunctions texts;
    std::unique_ptr<Accel> program;
    // Not held by a smart pointer: a wxWidgets frame is disposed of through Destroy, as TearDown
    // does.
    wxFrame* frame = nullptr;
    std::unique_ptr<wxAcc> dialog;
};

TEST_F(ShortcutEditorTest, AKeyShowsItsNameAndItsOwnerInTheScope)
{
    // Ctrl+A selects all in the main window and something else in the page
    // list; find a key bound only in the page list.
    const int mainOwner = program->FindCommand(true, false, wxACCEL_CTRL, 'A');
    // The two flags choose the list to search, main window first and page list second. A negative
    // answer means that the key is not bound there.
    const int pageOwner = program->FindCommand(false, true, wxACCEL_CTRL, 'A');
    ASSERT_GT(mainOwner, 0);
    ASSERT_GT(pageOwner, 0);
    ASSERT_NE(mainOwner, pageOwner);
    // Takes the first page-list key that the main list lacks. F1 is passed over because the table
    // below expects a captured key, and its Ctrl+F1 row shows F1 being refused.
    const AccelBinding* pageOnly = nullptr;
    for (const AccelBinding& b : program->GetPageEntries())
        if (program->FindCommand(true, false, b.GetFlags(), b.GetKeyCode()) < 0 && b.GetKeyCode() != WXK_F1)
        {
            pageOnly = &b;
            break;
        }
    ASSERT_NE(pageOnly, nullptr);
    const AccelBinding* mainOnly = nullptr;
    for (const AccelBinding& b : program->GetMainEntries())
        if (program->FindCommand(false, true, b.GetFlags(), b.GetKeyCode()) < 0)
        {
            mainOnly = &b;
            break;
        }
    ASSERT_NE(mainOnly, nullptr);
    bool notPaging = true;
    // Which keys were found depends on the default bindings, so their expected names are computed
    // instead of written out.
    const wxString mainOnlyName = GetKeyText(mainOnly->GetKeyCode(), mainOnly->GetFlags() & wxACCEL_SHIFT,
                                             mainOnly->GetFlags() & wxACCEL_CTRL, mainOnly->GetFlags() & wxACCEL_ALT,
                                             false, false, notPaging);
    const wxString pageOnlyName = GetKeyText(pageOnly->GetKeyCode(), pageOnly->GetFlags() & wxACCEL_SHIFT,
                                             pageOnly->GetFlags() & wxACCEL_CTRL, pageOnly->GetFlags() & wxACCEL_ALT,
                                             false, false, notPaging);

    struct Case
    {
        const char* what;
        int scope; // 0 main, 1 page, 2 both
        int key;
        int flags;
        wxString field;
        // Separate from the field's text, since a key can be named and still be refused: Space and
        // Ctrl+F1 are shown but not captured.
        bool captured;
        wxString owner;
        // True for an owner and for the refusal text, false for an unassigned key and for an empty
        // text.
        bool bold;
    };
    // With both lists in scope, an owner in the main window is preferred and shown without a
    // suffix. A suffix appears when just one of the lists has the key. The modifiers in a name
    // follow a fixed order, so the last case reads Alt+Ctrl+Shift+J although its flags are written
    // in another order.
    const Case cases[] = {
        {"Ctrl+A in both: the main window's owner, no suffix", 2, 'A', wxACCEL_CTRL, "Ctrl+A", true,
         texts.GetTextById(mainOwner), true},
        {"Ctrl+A in the page list", 1, 'A', wxACCEL_CTRL, "Ctrl+A", true, texts.GetTextById(pageOwner), true},
        {"a page-list key in both", 2, pageOnly->GetKeyCode(), pageOnly->GetFlags(), pageOnlyName, true,
         texts.GetTextById(pageOnly->GetCommand()) + GetTextForKey("SHORTCUT/PAGE"), true},
        {"a main-window key in both", 2, mainOnly->GetKeyCode(), mainOnly->GetFlags(), mainOnlyName, true,
         texts.GetTextById(mainOnly->GetCommand()) + GetTextForKey("SHORTCUT/MAIN"), true},
        {"a page-list key in the main window", 0, pageOnly->GetKeyCode(), pageOnly->GetFlags(), pageOnlyName,
         true, GetTextForKey("SHORTCUT/UNASSIGNED"), false},
        {"Space", 2, ' ', 0, "Space", false, GetTextForKey("SHORTCUT/CANNOT"), true},
        {"Ctrl+F1", 2, WXK_F1, wxACCEL_CTRL, "Ctrl+F1", false, GetTextForKey("SHORTCUT/CANNOT"), true},
        {"Enter has no name", 2, WXK_RETURN, 0, "", false, "", false},
        {"an unbound key", 2, 'J', wxACCEL_CTRL | wxACCEL_ALT | wxACCEL_SHIFT, "Alt+Ctrl+Shift+J", true,
         GetTextForKey("SHORTCUT/UNASSIGNED"), false},
    };
    for (const Case& c : cases)
    {
        // Every case gets a new dialog, so no key, owner or selected row carries over. The scope
        // is set before the key is pressed, so that the owner is looked up in it.
        SCOPED_TRACE(c.what);
        Open();
        dialog->SetScope(c.scope);
        Press(c.key, c.flags);
        EXPECT_EQ(Field(), c.field);
        EXPECT_EQ(dialog->IsCaptured(), c.captured);
        EXPECT_EQ(dialog->GetOwnerText(), c.owner);
        EXPECT_EQ(dialog->IsOwnerBold(), c.bold);
        // The label "currently" follows the field.
        EXPECT_EQ(Enabled(wxAcc::IdCurrentlyLabel), !c.field.empty());
        // Add needs a captured key and a command.
        SelectRow(wxAcc::IdAvailable, 1);
        // A command is selected in every case, which leaves the captured key as what decides
        // whether Add is enabled.
        EXPECT_EQ(Enabled(wxAcc::IdAdd), c.captured);
    }

    // Modifiers alone change nothing; the paging keys stop there, others go on.
    Open();
    Press('A', wxACCEL_CTRL);
    Press(WXK_SHIFT, wxACCEL_SHIFT);
    Press(WXK_CONTROL, wxACCEL_CTRL);
    EXPECT_EQ(Field(), "Ctrl+A");
    EXPECT_TRUE(dialog->IsCaptured());
    EXPECT_FALSE(Press(WXK_PAGEDOWN));
    EXPECT_FALSE(Press(WXK_HOME));
    EXPECT_TRUE(Press(WXK_UP));
    EXPECT_FALSE(Press('B', wxACCEL_CTRL)); // with a modifier nothing follows

    // Escape drops the key and never ends the dialog.
    Press(WXK_ESCAPE);
    EXPECT_EQ(Field(), "");
    EXPECT_FALSE(dialog->IsCaptured());
    EXPECT_EQ(dialog->GetOwnerText(), "");
    // A dialog that has not ended still has the return code 0; cancelling would have set
    // wxID_CANCEL.
    EXPECT_EQ(dialog->GetReturnCode(), 0);
}

TEST_F(ShortcutEditorTest, AddTakesTheKeyFromItsOwnerInTheChosenListOnly)
{
    // The test relies on the defaults giving Ctrl+R to the same command in both lists. Taking it
    // away in one list can then be told apart from taking it away in both.
    const int rotate = program->FindCommand(true, false, wxACCEL_CTRL, 'R');
    ASSERT_GT(rotate, 0);
    ASSERT_EQ(program->FindCommand(false, true, wxACCEL_CTRL, 'R'), rotate);
    // Another command without Ctrl+R.
    int target = -1;
    // Ids of 0 belong to header rows and are skipped. The target must have no shortcut in either
    // list, so that the rows seen later come from the additions alone.
    for (int id : ids.ids)
        if (id > 0 && id != rotate && program->GetBindings(true, true, id).empty())
        {
            target = id;
            break;
        }
    ASSERT_GT(target, 0);

    Open();
    SelectCommand(target);
    EXPECT_TRUE(ShortcutRows().empty());
    EXPECT_FALSE(Enabled(wxAcc::IdAdd));
    dialog->SetScope(0);
    Press('R', wxACCEL_CTRL);
    EXPECT_EQ(dialog->GetOwnerText(), texts.GetTextById(rotate));
    ASSERT_TRUE(Enabled(wxAcc::IdAdd));
    // The handler is called directly and so bypasses the button's state; that is why the button is
    // checked just before.
    dialog->OnAdd();

    EXPECT_EQ(ShortcutRows(), std::vector<wxString>{"Ctrl+R" + GetTextForKey("SHORTCUT/MAIN")});
    EXPECT_EQ(AvailableText(target), "Ctrl+R");
    // Adding uses up the captured key, so the second addition below has to press Ctrl+R again.
    EXPECT_EQ(Field(), "");
    EXPECT_FALSE(dialog->IsCaptured());
    EXPECT_EQ(dialog->GetWorkingCopy().FindCommand(true, false, wxACCEL_CTRL, 'R'), target);
    EXPECT_EQ(dialog->GetWorkingCopy().FindCommand(false, true, wxACCEL_CTRL, 'R'), rotate);
    // The old owner keeps it in the page list, and its text says so.
    EXPECT_NE(AvailableText(rotate).Find("Ctrl+R"), wxNOT_FOUND);
    SelectCommand(rotate);
    const std::vector<wxString> rows = ShortcutRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Ctrl+R" + GetTextForKey("SHORTCUT/PAGE")), rows.end());
    // The program's set is untouched until OK.
    EXPECT_EQ(program->FindCommand(true, false, wxACCEL_CTRL, 'R'), rotate);

    // Adding the same key in both lists to the target: one row, no suffix.
    SelectCommand(target);
    // At this point the target has Ctrl+R in the main list and the former owner has it in the page
    // list. Adding with scope 2 moves the page entry as well, and the two equal entries are shown
    // as one row of kind 2.
    dialog->SetScope(2);
    Press('R', wxACCEL_CTRL);
    dialog->OnAdd();
    EXPECT_EQ(ShortcutRows(), std::vector<wxString>{"Ctrl+R"});
    EXPECT_EQ(dialog->GetRowKinds(), std::vector<int>{2});
    EXPECT_EQ(AvailableText(target), "Ctrl+R");

    // A header row: no shortcut rows and no Add.
    SelectRow(wxAcc::IdAvailable, 0);
    ASSERT_EQ(List(wxAcc::IdAvailable).GetIds()[0], 0);
    // A key is pressed first, so that the header row, which stands for no command, is what keeps
    // Add disabled.
    Press('K', wxACCEL_CTRL | wxACCEL_ALT);
    EXPECT_TRUE(ShortcutRows().empty());
    EXPECT_FALSE(Enabled(wxAcc::IdAdd));
}

TEST_F(ShortcutEditorTest, DeleteRemovesARowButNeverTheHelpKey)
{
    Open();
    SelectCommand(wxAcc::HelpCommand);
    ASSERT_FALSE(ShortcutRows().empty());
    EXPECT_FALSE(Enabled(wxAcc::IdDelete)); // nothing selected
    // With a row now selected, the missing selection no longer explains the disabled button; the
    // help key itself does.
    SelectRow(wxAcc::IdShortcuts, 0);
    EXPECT_EQ(ShortcutRows()[0], "F1");
    EXPECT_FALSE(Enabled(wxAcc::IdDelete));

    const int rotate = program->FindCommand(true, false, wxACCEL_CTRL, 'R');
    SelectCommand(rotate);
    const size_t before = ShortcutRows().size();
    SelectRow(wxAcc::IdShortcuts, 0);
    const wxString removed = ShortcutRows()[0];
    EXPECT_TRUE(Enabled(wxAcc::IdDelete));
    dialog->OnDelete();
    EXPECT_EQ(ShortcutRows().size(), before - 1);
    EXPECT_EQ(std::find(ShortcutRows().begin(), ShortcutRows().end(), removed), ShortcutRows().end());
    EXPECT_EQ(AvailableText(rotate).Find(removed), wxNOT_FOUND);

    // Restore brings back the defaults, in the lists and in the texts.
    dialog->OnRestoreDefaults();
    // The program's set can serve as the expected defaults because deleting changed the working
    // copy alone.
    EXPECT_TRUE(SameLists(dialog->GetWorkingCopy(), *program));
    // The command is not selected again after restoring, so this also shows that the selection
    // survives and that its rows are rebuilt.
    EXPECT_EQ(ShortcutRows().size(), before);
    EXPECT_NE(AvailableText(rotate).Find(removed), wxNOT_FOUND);
    EXPECT_EQ(List(wxAcc::IdAvailable).GetRow(0).shortcut, "");
}

TEST_F(ShortcutEditorTest, OkWritesAndReplacesCancelLeavesEverything)
{
    const int rotate = program->FindCommand(true, false, wxACCEL_CTRL, 'R');
    // A copy by value: the dialog works with a pointer to the program's set, so comparing that set
    // with itself would prove nothing.
    const Accel original = *program;

    // Cancel and the close box: the set and the store stay, the placement
    // is kept.
    for (int way = 0; way < 2; ++way)
    {
        SCOPED_TRACE(way == 0 ? "Cancel" : "close box");
        Open();
        SelectCommand(rotate);
        SelectRow(wxAcc::IdShortcuts, 0);
        dialog->OnDelete();
        if (way == 0)
        {
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            dialog->GetEventHandler()->ProcessEvent(cancel);
        }
        else
            dialog->Close();
        EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
        // Has to be read while the dialog exists; the stored placement is compared with it after
        // the dialog is gone.
        const wxRect shown = dialog->GetRect();
        dialog.reset();
        EXPECT_TRUE(SameLists(*program, original));
        Accel stored{AccelBindings(), AccelBindings()};
        EXPECT_FALSE(StoredShortcuts(stored));
        wxRect placement;
        ASSERT_TRUE(controller->panelplacements.GetPanelPlacement("shortcutset", &placement, nullptr, nullptr));
        EXPECT_EQ(placement, shown);
    }

    // OK: the store holds the working copy in order, main list first, and
    // the program's set equals it.
    Open();
    SelectCommand(rotate);
    SelectRow(wxAcc::IdShortcuts, 0);
    dialog->OnDelete();
    const Accel edited = dialog->GetWorkingCopy();
    // Guards the checks that follow: had the deletion changed nothing, they would also pass for an
    // OK that does nothing.
    ASSERT_FALSE(SameLists(edited, original));
    dialog->OnOK();
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_TRUE(SameLists(*program, edited));
    Accel stored{AccelBindings(), AccelBindings()};
    ASSERT_TRUE(StoredShortcuts(stored));
    EXPECT_TRUE(SameLists(stored, edited));
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    wxString first;
    ASSERT_TRUE(store.ReadString("/Shortcuts/0", &first));
    const AccelBinding& b = edited.GetMainEntries()[0];
    // Entry 0 is the first binding of the main list. A command 120 on Ctrl+R, with key code 82 and
    // flag 2, would be written as "120,0,82,2".
    EXPECT_EQ(first, wxString::Format("%i,0,%i,%i", b.GetCommand(), b.GetKeyCode(), b.GetFlags()));
}

TEST_F(ShortcutEditorTest, AStoredPlacementIsCutToTheWorkArea)
{
    const wxRect area = GetDisplayClientArea(0);
    struct Case
    {
        wxRect stored;
    };
    // The first rectangle is larger than the work area and has to shrink as well as move. The
    // second starts inside, near the lower right corner, and mainly has to move. In an area of
    // 1920 x 1040 at 0,0 it starts at 1819,939 and keeps its 700 x 600.
    const Case cases[] = {
        {wxRect(area.x + 100, area.y + 50, area.width + 400, area.height + 300)},
        {wxRect(area.GetRight() - 100, area.GetBottom() - 100, 700, 600)},
    };
    for (const Case& c : cases)
    {
        dialog.reset(); // its own placement is stored as it goes
        controller->panelplacements.SetPanelPlacement("shortcutset", c.stored, 4, 0, 0, false, 0, -1, wxSize(0, 0));
        Open();
        const wxRect rect = dialog->GetRect();
        EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        EXPECT_EQ(rect.width, std::min(c.stored.width, area.width));
        EXPECT_EQ(rect.height, std::min(c.stored.height, area.height));
    }
}

} // namespace

namespace
{

// The dialogs take the program's icon once it is entered.
TEST_F(ShortcutEditorTest, TheDialogTakesTheProgramIcon)
{
    // Registered before the dialog is opened, since the icons are expected right after
    // construction. The drawing multiplies its size by the scale, so the 32-pixel picture fills 64
    // pixels at scale 2.
    RegisterDrawnPicture("aaaMAIN32", wxSize(32, 32), [](wxGraphicsContext& gc, double scale) {
        gc.SetBrush(*wxRED_BRUSH);
        gc.DrawRectangle(0, 0, 32 * scale, 32 * scale);
    });
    Open();
    const wxIconBundle& icons = dialog->GetIcons();
    // The count is asserted first because the lines below fetch the icons by index.
    ASSERT_EQ(icons.GetIconCount(), 2u);
    EXPECT_EQ(icons.GetIconByIndex(0).GetWidth(), 32);
    EXPECT_EQ(icons.GetIconByIndex(1).GetWidth(), 64);
}

} // namespace
