// The palettes a right click on a toolbar dock offers: every toolbar and
// palette that is not open, by the menus that open them.

#include "wxMainFrm.h"

#include "MainMenus.h"
#include "MenuPopup.h"
#include "Montaz.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxVMenu.h"
#include "wxVPanel.h"

#include <wx/menu.h>

namespace {

// A palette's window id is its command id + 500.
constexpr int PaletteWindowOffset = 500;
constexpr int FirstPageGroupItem = 3000;
constexpr int LastPageGroupItem = 3030;
constexpr int NotebookCommand = 3110;
constexpr int ArrangeCommand = 3785;

} // namespace

// Copies into the given menu the entries of the toolbars menu, then those of the window menu,
// whose windows are not registered. Each copy keeps its command id: item 3103 is left out while
// window 3603 exists.
void wxMainFrm::AddClosedPaletteItems(wxMenu& menu) const
{
    if (!menus)
        return;
    // A toolbar counts as open while its window is registered, shown or not.
    if (const wxVMenu* toolbars = menus->GetToolbarsMenu())
        for (const wxMenuItem* item : toolbars->GetMenuItems())
            if (item->GetId() > 0 && !item->IsSeparator() && !LookupWindow(item->GetId() + PaletteWindowOffset))
                menu.Append(item->GetId(), item->GetItemLabelText());

    const wxVMenu* palettes = menus->GetWindowMenu();
    if (!palettes)
        return;
    const Montaz* current = GetCurrentMontaz();
    for (const wxMenuItem* item : palettes->GetMenuItems())
    {
        const int id = item->GetId();
        if (id <= 0 || item->IsSeparator() || id == ArrangeCommand)
            continue;
        int windowId = id + PaletteWindowOffset;
        // Items 3000 to 3030 do not follow the +500 rule: the current imposition names their
        // window. Without an imposition the id becomes 0, no lookup is made and the item is
        // offered.
        if (id >= FirstPageGroupItem && id <= LastPageGroupItem)
            windowId = current ? current->GetPageGroupWindowId(id) : 0;
        const wxWindow* window = windowId != 0 ? LookupWindow(windowId) : nullptr;
        // An open palette is not offered; the notebook is, while hidden.
        if (window && !(id == NotebookCommand && !window->IsShown()))
            continue;
        menu.Append(id, item->GetItemLabelText());
    }
}

void wxMainFrm::BindDockRightButtons()
{
    for (wxWindow* dock : {static_cast<wxWindow*>(leftToolbarDock), static_cast<wxWindow*>(topToolbarDock)})
        if (dock)
            dock->Bind(wxEVT_RIGHT_DOWN, &wxMainFrm::OnDockRightDown, this);
}

void wxMainFrm::OnDockRightDown(wxMouseEvent& event)
{
    event.Skip();
    auto* clicked = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!clicked)
        return;
    // The clicked dock is the fallback; a column or strip whose rectangle holds the point replaces
    // it. GetPaletteDockForArea reads this id, so it must be set before the popup runs.
    dockAreaId = clicked->GetId();
    const wxPoint point = ScreenToClient(clicked->ClientToScreen(event.GetPosition()));
    for (const wxWindow* area : {static_cast<wxWindow*>(leftColumn), static_cast<wxWindow*>(rightColumn),
                                 static_cast<wxWindow*>(aboveCanvas), static_cast<wxWindow*>(topStrip)})
        if (area && area->GetRect().Contains(point))
        {
            dockAreaId = area->GetId();
            break;
        }

    wxVMenu popup;
    AddClosedPaletteItems(popup);
    // Counted before the heading goes in, so that with nothing to offer no menu opens with a lone
    // disabled title.
    if (popup.GetMenuItemCount() > 0)
    {
        wxMenuItem* title = popup.Insert(0, wxID_ANY, GetTextForKey("MNU/ADDPALETTE"));
        if (title)
            title->Enable(false);
        RunMenuPopup(*this, popup, point);
    }
    // Zero means no dock area: OnPaletteCommand then passes dock 7 on without asking
    // GetPaletteDockForArea.
    dockAreaId = 0;
}
