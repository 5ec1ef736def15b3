// The menu items that follow the document: page-group items of the Window
// menu, the Edit items that depend on the layout kind and on per-sheet
// marks, and the File menu's export-variants submenu.

#include "CommandTestFrame.h"

#include "MenuDocumentSync.h"
#include "PageGroup.h"
#include "wxVMenu.h"

#include <set>

using namespace mainframe_test;

namespace {

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

class MenuDocumentSyncTest : public MainframeTest
{
protected:
    std::set<int> registered;
    std::function<bool(int)> IsRegistered()
    {
        return [this](int id) { return registered.count(id) > 0; };
    }
};

} // namespace

// The items stand at the top in the order of the group ids, one per group
// with a command id; items of groups that went are deleted; a group whose
// page strip is no window any more forgets it. The quick mode has none.
TEST_F(MenuDocumentSyncTest, PageGroupItemsFollowTheGroups)
{
    PageGroups& groups = Groups(*controller);
    groups.AddGroup(4);
    ASSERT_EQ(groups.GetGroupCommandId(0), 3000);
    ASSERT_EQ(groups.GetGroupCommandId(4), 3001);
    groups.FindGroup(0).panelId = 3500;
    groups.FindGroup(4).panelId = 3504;
    registered = {3500};

    wxVMenu window;
    window.AppendCheckItem(3101, wxS("Sheet size"));
    window.AppendCheckItem(3005, wxS("Pages of a group that went"));
    SyncPageGroupItems(window, 2, groups, &Current(), IsRegistered());
    EXPECT_EQ(Outline(window), "3000 3001 3101");
    const wxMenuItem* first = window.FindItem(3000);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsCheckable());
    // Several groups: each label carries its group's letter.
    EXPECT_EQ(first->GetItemLabelText(), Text("MNU/WINDOW/PAGES") + wxS(" A"));
    EXPECT_EQ(window.FindItem(3001)->GetItemLabelText(), Text("MNU/WINDOW/PAGES") + wxS(" B"));
    EXPECT_EQ(first->GetHelp(), Text("MNU/WINDOW/PAGESTIP"));
    EXPECT_EQ(groups.FindGroup(0).panelId, 3500);
    EXPECT_EQ(groups.FindGroup(4).panelId, 0);

    // In step: nothing changes.
    SyncPageGroupItems(window, 2, groups, &Current(), IsRegistered());
    EXPECT_EQ(Outline(window), "3000 3001 3101");

    // Group 0 goes; group 4 takes the first command id.
    groups.RemoveGroup(0, false);
    groups.RenumberGroups();
    SyncPageGroupItems(window, 2, groups, &Current(), IsRegistered());
    EXPECT_EQ(Outline(window), "3000 3101");

    SyncPageGroupItems(window, 1, groups, &Current(), IsRegistered());
    EXPECT_EQ(Outline(window), "3101");
}

// The delete-columns item exists only in a grid layout, right after the
// delete-rows item, whose help names positions in a free layout. The quick
// mode's Edit menu, which has neither, is left alone.
TEST_F(MenuDocumentSyncTest, DeleteColumnsItemFollowsTheLayoutKind)
{
    BuildMenus();
    wxVMenu& edit = *menus->GetEditMenu();
    const auto after = [&edit](int id) {
        const wxMenuItemList& items = edit.GetMenuItems();
        for (auto it = items.begin(); it != items.end(); ++it)
            if ((*it)->GetId() == id && std::next(it) != items.end())
                return (*std::next(it))->GetId();
        return -1;
    };
    ASSERT_EQ(after(3734), 3735);

    SyncLayoutEditItems(edit, true);
    EXPECT_EQ(edit.FindItem(3735), nullptr);
    EXPECT_EQ(edit.GetHelpString(3734), Text("MNU/EDIT/DELEPOSTIP"));
    const std::string freeOutline = Outline(edit);
    SyncLayoutEditItems(edit, true);
    EXPECT_EQ(Outline(edit), freeOutline);

    SyncLayoutEditItems(edit, false);
    EXPECT_EQ(after(3734), 3735);
    EXPECT_EQ(edit.GetHelpString(3734), Text("MNU/EDIT/DELESELROWTIP"));
    EXPECT_EQ(edit.GetLabelText(3735), Text("MNU/EDIT/DELESELCOL"));

    wxVMenu quick;
    quick.Append(3731, wxS("Reset"));
    SyncLayoutEditItems(quick, false);
    EXPECT_EQ(Outline(quick), "3731");
}

// The repeat-mode check item stands two places after the custom-marks tool
// item, or second in a menu without it, exactly while it is wanted.
TEST_F(MenuDocumentSyncTest, RepeatModeItemComesAndGoes)
{
    BuildMenus();
    wxVMenu& edit = *menus->GetEditMenu();
    const std::string before = Outline(edit);
    SyncRepeatModeItem(edit, false);
    EXPECT_EQ(Outline(edit), before);

    SyncRepeatModeItem(edit, true);
    size_t marks = 0;
    edit.FindChildItem(3754, &marks);
    size_t repeat = 0;
    const wxMenuItem* item = edit.FindChildItem(3784, &repeat);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(repeat, marks + 2);
    EXPECT_TRUE(item->IsCheckable());
    EXPECT_EQ(item->GetHelp(), Text("MNU/EDIT/REPEATMODETIP"));
    SyncRepeatModeItem(edit, true);
    SyncRepeatModeItem(edit, false);
    EXPECT_EQ(Outline(edit), before);

    wxVMenu plain;
    plain.Append(5007, wxS("Undo"));
    plain.Append(5008, wxS("Redo"));
    plain.Append(3731, wxS("Reset"));
    SyncRepeatModeItem(plain, true);
    EXPECT_EQ(Outline(plain), "5007 3784 5008 3731");
}

// The export-variants submenu follows the variable marks, right after the
// export item; it is never put at the end of the menu or without that item.
TEST_F(MenuDocumentSyncTest, ExportVariantsItemFollowsTheVariableMarks)
{
    BuildMenus();
    wxVMenu& file = *menus->GetFileMenu();
    int built = 0;
    const auto build = [&built]() -> wxMenu* {
        ++built;
        auto* menu = new wxVMenu();
        menu->Append(9200, wxS("Variant"));
        return menu;
    };
    SyncExportVariantsItem(file, true, build);
    size_t exportAt = 0;
    file.FindChildItem(3718, &exportAt);
    size_t variantsAt = 0;
    const wxMenuItem* variants = file.FindChildItem(3765, &variantsAt);
    ASSERT_NE(variants, nullptr);
    EXPECT_EQ(variantsAt, exportAt + 1);
    EXPECT_EQ(variants->GetItemLabelText(), Text("MNU/FILE/GENERSEPARATE"));
    ASSERT_NE(variants->GetSubMenu(), nullptr);
    EXPECT_EQ(Outline(*variants->GetSubMenu()), "9200");
    SyncExportVariantsItem(file, true, build);
    EXPECT_EQ(built, 1);
    SyncExportVariantsItem(file, false, build);
    EXPECT_EQ(file.FindItem(3765), nullptr);

    wxVMenu exportLast;
    exportLast.Append(3720, wxS("Import"));
    exportLast.Append(3718, wxS("Export"));
    SyncExportVariantsItem(exportLast, true, build);
    EXPECT_EQ(Outline(exportLast), "3720 3718");
    wxVMenu withoutExport;
    withoutExport.Append(3720, wxS("Import"));
    withoutExport.Append(3705, wxS("Quit"));
    SyncExportVariantsItem(withoutExport, true, build);
    EXPECT_EQ(Outline(withoutExport), "3720 3705");
    EXPECT_EQ(built, 1);
}

// On the bar: the page-group items come with a mode other than quick, and
// a free layout takes the delete-columns item away.
TEST_F(MenuDocumentSyncTest, BarFollowsTheDocument)
{
    BuildMenus();
    Current().SetFreeLayout(true, false);
    SyncMenusWithDocument(*menus, *controller, IsRegistered());
    EXPECT_EQ(menus->GetWindowMenu()->FindItemByPosition(0)->GetId(), 3000);
    EXPECT_EQ(menus->GetEditMenu()->FindItem(3735), nullptr);

    SetMode(1);
    menus->UpdateMenusForMode();
    SyncMenusWithDocument(*menus, *controller, IsRegistered());
    for (const wxMenuItem* item : menus->GetWindowMenu()->GetMenuItems())
        EXPECT_FALSE(item->GetId() >= 3000 && item->GetId() <= 3029) << item->GetId();
}
