#include "MenuPopup.h"

#include <wx/menu.h>
#include <wx/window.h>

namespace
{
MenuPopupRunner popupRunner;
}

void SetMenuPopupRunner(MenuPopupRunner runner) { popupRunner = std::move(runner); }

void RunMenuPopup(wxWindow& window, wxMenu& menu, const wxPoint& position)
{
    if (!popupRunner)
    {
        window.PopupMenu(&menu, position);
        return;
    }
    // As the toolkit's popup does, the menu sends its commands to the
    // window while it is up.
    menu.SetInvokingWindow(&window);
    popupRunner(window, menu, position);
    menu.SetInvokingWindow(nullptr);
}

bool ChooseMenuItem(wxMenu& menu, int id)
{
    wxMenuItem* item = menu.FindItem(id);
    if (!item || !item->IsEnabled())
        return false;
    if (item->IsCheckable())
        item->Check(!item->IsChecked());
    menu.SendEvent(id, item->IsCheckable() ? int(item->IsChecked()) : -1);
    return true;
}
