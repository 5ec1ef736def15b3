#pragma once
// The page-group menu of the main window's bar (the Pages menu) and the
// page-attribute submenus (repeat, scale, rotation, reset) that it shares
// with the position items' "page properties" submenu.
//
// How the menus use it: MainMenus builds the bar's Pages menu with
// BuildMainPagesMenu for the interface mode and fills the position items'
// submenu 3798 with AppendPageAttributeMenus(menu, true, accel) when no page list
// offers its own. Relabelling takes the keys of PagesMenuLabelKeys. The
// items carry the page-group commands by their ids; the page list and its
// strips act on them. GUI thread only.

#include <map>

class Accel;
class wxVMenu;

// Appends the four attribute submenus: with strip ids (5647, 5679, 5637,
// 5691 and their items) or, for the positions selected on the canvas, with
// the main window's own ids (9113, 9111, 9112, 9114 and their items). The
// strip's repeat submenu starts with the choices 1x to 5x (5649-5653).
// The submenus show shortcut texts as the menu does, from the table.
void AppendPageAttributeMenus(wxVMenu& menu, bool mainWindowIds, const Accel* shortcuts);

// The bar's Pages menu for the mode (1 quick, 2 standard, 4 expert): the
// "show the page strip" item first, then the page-list menu; the group
// items only in the expert mode.
wxVMenu* BuildMainPagesMenu(const Accel* shortcuts, int mode);

// The page menu in either form: the main window's (the "show the page
// strip" item first) or a page strip's (with the palette's docking switch
// 9106 last, ticked as given).
wxVMenu* BuildPagesContextMenu(const Accel* shortcuts, int mode, bool withShowActual, bool withDocking,
                               bool dockingChecked);

// The text key of every id these menus label with a fixed text.
const std::map<int, const char*>& PagesMenuLabelKeys();
