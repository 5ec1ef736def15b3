/*
 * Brings an already built menu bar in step with the open document by adding and removing single
 * items. SyncMenusWithDocument handles the Window and Edit menus, while the export-variants item
 * has its own call for the File menu. The steps keep no record of earlier runs: they look up by
 * item id what the menu holds now and act on the difference, so they can be repeated freely.
 * Besides the menus, only a page group's panel id is changed.
 */
#include "MenuDocumentSync.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CommandStates.h"
#include "DataProstredi.h"
#include "Krizky.h"
#include "MainMenus.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxVMenu.h"

#include <wx/menu.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int QuickMode = 1;
constexpr int MaxGroupId = 29;

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

bool IsPageGroupItem(int id)
{
    return id >= MenuItemId::FirstPageGroup && id <= MenuItemId::LastPageGroup;
}

// The group that carries the command id; null when none does.
const PageGroup* GroupOfCommand(const PageGroups& groups, int commandId)
{
    for (int i = 0; i < groups.GetGroupCount(); ++i)
    {
        const PageGroup& group = groups.GetGroupAt(i);
        // A group with a negative id doesn't count, so an item left over from it is treated as
        // stale.
        if (group.groupId >= 0 && group.commandId == commandId)
            return &group;
    }
    return nullptr;
}

// The position of the item among its menu's items; -1 when it is not there.
int PositionOf(const wxMenu& menu, int id)
{
    const wxMenuItemList& items = menu.GetMenuItems();
    int position = 0;
    // Separators are counted too, so the result can be used directly as an insert position.
    for (const wxMenuItem* item : items)
    {
        if (item->GetId() == id)
            return position;
        ++position;
    }
    return -1;
}

} // namespace

wxString PageGroupMenuLabel(const Montaz* current, const PageGroups& groups, int groupId)
{
    wxString label = Text("MNU/WINDOW/PAGES");
    if (current)
        label << wxS(' ') << GroupLetter(*current, groups, groupId);
    // Without a letter the label ends with the text itself.
    return label.Trim();
}

void SyncPageGroupItems(wxVMenu& windowMenu, int mode, PageGroups& groups, const Montaz* current,
                        const std::function<bool(int windowId)>& isRegisteredWindow)
{
    // Items of groups that are gone, or every such item in the quick mode.
    std::vector<int> stale;
    // The ids are collected first because Destroy changes the very list this loop walks.
    for (const wxMenuItem* item : windowMenu.GetMenuItems())
        if (IsPageGroupItem(item->GetId()) &&
            (mode == QuickMode || !GroupOfCommand(groups, item->GetId())))
            stale.push_back(item->GetId());
    for (const int id : stale)
        windowMenu.Destroy(id);
    if (mode == QuickMode)
        return;

    size_t position = 0;
    int seen = 0;
    // Walking the ids upwards gives the order in the menu, and seen ends the walk early once all
    // groups were met. Groups 0, 2 and 5, each with a command id, take positions 0, 1 and 2.
    for (int groupId = 0; groupId <= MaxGroupId && seen < groups.GetGroupCount(); ++groupId)
    {
        if (!groups.HasGroup(groupId))
            continue;
        ++seen;
        PageGroup& group = groups.FindGroup(groupId);
        // Such a group counts as seen but takes no position, so the next one closes up.
        if (group.commandId == 0)
            continue;
        if (!windowMenu.FindItem(group.commandId))
            windowMenu.InsertCheckItem(position, group.commandId, PageGroupMenuLabel(current, groups, groupId),
                                       Text("MNU/WINDOW/PAGESTIP"));
        ++position;
        const bool registered = isRegisteredWindow ? isRegisteredWindow(group.panelId)
                                                   : LookupWindow(group.panelId) != nullptr;
        // A panel id below 1 stands for no recorded strip, so there is nothing to forget.
        if (group.panelId >= 1 && !registered)
            groups.SetGroupPanelId(0, groupId);
    }
}

void SyncLayoutEditItems(wxVMenu& editMenu, bool freeLayout)
{
    const int rows = PositionOf(editMenu, MenuItemId::DeleteRows);
    if (rows < 0)
        return;
    const bool hasColumns = editMenu.FindItem(MenuItemId::DeleteColumns) != nullptr;
    if (freeLayout)
    {
        if (hasColumns)
            editMenu.Destroy(MenuItemId::DeleteColumns);
        editMenu.SetHelpString(MenuItemId::DeleteRows, Text("MNU/EDIT/DELEPOSTIP"));
        return;
    }
    // With the rows item at position 5 the columns item goes to 6. Nothing was removed on this
    // path, so the position found at the top still holds.
    if (!hasColumns)
        editMenu.Insert(static_cast<size_t>(rows) + 1, MenuItemId::DeleteColumns, Text("MNU/EDIT/DELESELCOL"),
                        Text("MNU/EDIT/DELESELCOLTIP"));
    editMenu.SetHelpString(MenuItemId::DeleteRows, Text("MNU/EDIT/DELESELROWTIP"));
}

void SyncRepeatModeItem(wxVMenu& editMenu, bool perSheetMarks)
{
    const bool present = editMenu.FindItem(MenuItemId::RepeatMode) != nullptr;
    if (present == perSheetMarks)
        return;
    if (!perSheetMarks)
    {
        editMenu.Destroy(MenuItemId::RepeatMode);
        return;
    }
    const int marks = PositionOf(editMenu, MenuItemId::MarksTool);
    // With 3754 at position 7 the item goes to 9, which leaves one item between them. The min
    // below covers a short menu: with 8 items, 9 becomes 8, the end, because wxMenu takes no
    // position past its item count.
    const size_t position = marks < 0 ? 1 : static_cast<size_t>(marks) + 2;
    editMenu.InsertCheckItem(std::min(position, editMenu.GetMenuItemCount()), MenuItemId::RepeatMode,
                             Text("MNU/EDIT/REPEATMODE"), Text("MNU/EDIT/REPEATMODETIP"));
}

bool JobHasPerSheetMarks(CProstredi& controller)
{
    const Montaz* current = controller.GetCurrentMontaz();
    if (!current)
        return false;
    const CSkupMont* job = controller.GetJob();
    // Other impositions matter only under the job-wide key; without a job the current one decides,
    // even with that key.
    if (job && current->GetPageAssignKey() == Montaz::JobWideAssignKey)
    {
        for (unsigned i = 0; i < job->GetCount(); ++i)
            if (const Montaz* imposition = job->GetMontazAtOrder(static_cast<int>(i)))
                if (imposition->GetKrizky().HasPerSheetCustomMarks())
                    return true;
        return false;
    }
    return current->GetKrizky().HasPerSheetCustomMarks();
}

void SyncExportVariantsItem(wxVMenu& fileMenu, bool wanted, const std::function<wxMenu*()>& buildMenu)
{
    const bool present = fileMenu.FindItem(MenuItemId::ExportVariants) != nullptr;
    if (present == wanted)
        return;
    if (!wanted)
    {
        fileMenu.Destroy(MenuItemId::ExportVariants);
        return;
    }
    const int exportItem = PositionOf(fileMenu, MenuItemId::Export);
    if (exportItem < 0 || static_cast<size_t>(exportItem) + 1 >= fileMenu.GetMenuItemCount())
        return;
    // Built only once the place is certain: the menu takes ownership of the submenu on Insert, and
    // one made before the return above would be left without an owner. With Export at position 4
    // of 5 items, for example, buildMenu isn't called at all.
    wxMenu* submenu = buildMenu ? buildMenu() : nullptr;
    if (!submenu)
        submenu = new wxVMenu();
    fileMenu.Insert(static_cast<size_t>(exportItem) + 1, MenuItemId::ExportVariants, Text("MNU/FILE/GENERSEPARATE"),
                    submenu, wxString());
}

void SyncMenusWithDocument(MainMenus& menus, CProstredi& controller,
                           const std::function<bool(int windowId)>& isRegisteredWindow)
{
    wxVMenu* window = menus.GetWindowMenu();
    if (!window)
        return;
    Montaz* current = controller.GetCurrentMontaz();
    // The page groups are synced even without an imposition, when their labels just lack the
    // letter; the Edit steps below need one.
    if (PageGroups* groups = controller.GetDocument().GetPageGroups())
        SyncPageGroupItems(*window, controller.GetMode(), *groups, current, isRegisteredWindow);
    wxVMenu* edit = menus.GetEditMenu();
    if (!edit || !current)
        return;
    SyncLayoutEditItems(*edit, current->IsFreeLayout());
    SyncRepeatModeItem(*edit, JobHasPerSheetMarks(controller));
}
