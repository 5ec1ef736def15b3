#pragma once
// The one way the program pops a menu up on a window (options menus, the
// mark controls' menu, the toolbars' customise menu). By default the
// toolkit's PopupMenu; tests install a runner that reads the built menu and
// chooses an item with ChooseMenuItem, so that no real popup runs in a test.
// GUI thread only.

#include <wx/gdicmn.h>

#include <functional>

class wxMenu;
class wxWindow;

// position: client coordinates of the window. An empty runner restores the
// default.
using MenuPopupRunner = std::function<void(wxWindow& window, wxMenu& menu, const wxPoint& position)>;
void SetMenuPopupRunner(MenuPopupRunner runner);
void RunMenuPopup(wxWindow& window, wxMenu& menu, const wxPoint& position);

// As the user choosing an item of a popped-up menu: a check item toggles,
// then the command goes to the menu and its invoking window, with the
// toolkit's value (1 or 0 for a check item, -1 for a plain one). False when
// the item is missing or disabled.
bool ChooseMenuItem(wxMenu& menu, int id);
