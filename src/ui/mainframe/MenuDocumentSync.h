#pragma once
// The menu items that follow the document rather than the interface mode:
// the page-group items at the top of the Window menu (3000-3029), the Edit
// items 3735 (delete columns, only in a grid layout) with the help of 3734,
// the Edit check item 3784 (repeat mode, only while some custom mark changes
// from sheet to sheet) and the File menu's export-variants submenu 3765
// (only while the job has variable marks).
//
// How the frame uses it: the idle update calls SyncMenusWithDocument with
// the menus it owns, and SyncExportVariantsItem with its File menu; the
// menu bar is built by the mode alone and these bring it in step, so a
// build is followed by a sync. Every function compares with what the menu
// holds and changes nothing when it is in step. GUI thread only.

#include <wx/string.h>

#include <functional>

class CProstredi;
class MainMenus;
class Montaz;
class PageGroups;
class wxMenu;
class wxVMenu;

namespace MenuItemId
{
constexpr int FirstPageGroup = 3000;
constexpr int LastPageGroup = 3029;
constexpr int DeleteRows = 3734;
constexpr int DeleteColumns = 3735;
constexpr int MarksTool = 3754;
constexpr int RepeatMode = 3784;
constexpr int Export = 3718;
constexpr int ExportVariants = 3765;
}

// "Pages" and the group's file letter (empty when the job uses one input
// file, or without an imposition).
wxString PageGroupMenuLabel(const Montaz* current, const PageGroups& groups, int groupId);

// Quick mode (1): no page-group items. Other modes: one check item per page
// group that has a command id, in the order of the group ids, at the top;
// items of groups that are gone are deleted. A group whose recorded page
// strip is no registered window forgets it. isRegisteredWindow answers for a
// window id (the window registry when empty).
void SyncPageGroupItems(wxVMenu& windowMenu, int mode, PageGroups& groups, const Montaz* current,
                        const std::function<bool(int windowId)>& isRegisteredWindow = {});

// A free layout has no delete-columns item and says "delete positions" in
// the help of 3734; a grid layout has 3735 right after 3734. Nothing when the
// menu has no 3734 (the quick mode's Edit menu).
void SyncLayoutEditItems(wxVMenu& editMenu, bool freeLayout);

// Item 3784 present exactly while perSheetMarks holds: a check item two
// places after 3754 (at position 1 without 3754).
void SyncRepeatModeItem(wxVMenu& editMenu, bool perSheetMarks);

// Whether the repeat-mode item belongs in the Edit menu: for a job whose
// pages run across its impositions, any imposition has custom marks that
// change from sheet to sheet; else the current imposition has.
bool JobHasPerSheetMarks(CProstredi& controller);

// Item 3765 present exactly when wanted: inserted right after 3718 (never
// when 3718 is missing or the last item), with the submenu buildMenu makes
// (an empty menu when it is empty); destroyed when not wanted.
void SyncExportVariantsItem(wxVMenu& fileMenu, bool wanted, const std::function<wxMenu*()>& buildMenu = {});

// The three document-driven steps on the menus of the bar (nothing without
// a Window menu), for the controller's document and current imposition.
void SyncMenusWithDocument(MainMenus& menus, CProstredi& controller,
                           const std::function<bool(int windowId)>& isRegisteredWindow = {});
