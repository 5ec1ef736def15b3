// The page list's context menu: built by the page-menu builder the main
// window shares, brought up to date before it shows (enabled, checked and
// labelled by the selection, the repeat items made from the pages' counts)
// and asked before a command runs, so that a shortcut cannot run a
// disabled item.

#include "wxStrScroll.h"

#include "CProstredi.h"
#include "FileType.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "TextTable.h"
#include "wxStrPanel.h"
#include "wxVMenu.h"

#include <wx/menu.h>

#include <cmath>

namespace
{

// Shared by the lists, not kept per list; while it is empty BuildContextMenu leaves a list without
// a menu.
wxStrScroll::MenuBuilder menuBuilder;

constexpr int RepeatNoneId = 5648;
constexpr int RepeatOtherId = 5678;
// Choice k of repeatChoices gets the id 5649 + k, so the third choice is 5651.
constexpr int FirstRepeatChoiceId = 5649;

wxMenu* SubmenuOf(wxMenu& menu, int id)
{
    wxMenuItem* item = menu.FindItem(id);
    // Null when the id is absent or its item has no submenu, so the stored result has to be
    // tested, as UpdateRepeatItems does.
    return item ? item->GetSubMenu() : nullptr;
}

} // namespace

void wxStrScroll::UseMenuBuilder(MenuBuilder builder)
{
    // Menus already built stay as they are; a list uses the new builder at its next
    // BuildContextMenu.
    menuBuilder = std::move(builder);
}

void wxStrScroll::BuildContextMenu()
{
    DeleteContextMenu();
    if (!menuBuilder)
        return;
    // contextMenu takes ownership of the menu the builder returns. repeatMenu and groupLetterMenu
    // merely point into it, so they are set anew with each new menu.
    contextMenu.reset(menuBuilder(interfaceMode, palette && palette->dockingAllowed));
    if (!contextMenu)
        return;
    repeatMenu = SubmenuOf(*contextMenu, 5647);
    groupLetterMenu = SubmenuOf(*contextMenu, 5635);
}

void wxStrScroll::ShowContextMenu(const wxPoint& point)
{
    if (!contextMenu)
        return;
    if (palette)
        palette->SetPopupShown(true);
    // PopupMenu returns when the menu has closed, so the palette is told of the popup for just
    // that time.
    PopupMenu(contextMenu.get(), point);
    if (palette)
        palette->SetPopupShown(false);
    if (CProstredi* controller = GetStripController())
        if (ControllerMainWindow* main = controller->GetMainFrame())
            main->SetStatusText(0, wxString());
}

bool wxStrScroll::IsCommandEnabled(wxCommandEvent& event)
{
    wxMenu* menu = wxDynamicCast(event.GetEventObject(), wxMenu);
    // An event sent by the list itself is judged by the context menu; with another object that is
    // not a menu the command counts as disabled.
    if (!menu && event.GetEventObject() == this)
        menu = contextMenu.get();
    if (!menu)
        return false;
    // The update comes before the lookup for two reasons: the enabled state must follow the
    // present selection, and UpdateRepeatItems destroys and recreates the repeat items, which
    // would leave an item pointer found earlier dangling.
    menu->UpdateUI(this);
    wxMenuItem* item = menu->FindItem(event.GetId());
    return item && item->IsEnabled();
}

void wxStrScroll::UpdateRepeatItems()
{
    if (!repeatMenu)
        return;
    repeatChoices = ComputeRepeatChoices();
    // Between "none" and "other": exactly the choices, in order.
    while (repeatMenu->GetMenuItemCount() > 2)
        repeatMenu->Destroy(repeatMenu->FindItemByPosition(1));
    if (repeatMenu->GetMenuItemCount() < 2)
        return;
    // With the choices 2 and 4, "2x" goes to position 1 as 5649 and "4x" to position 2 as 5650,
    // while the "other" item moves down behind them.
    for (size_t k = 0; k < repeatChoices.size(); ++k)
        repeatMenu->Insert(k + 1, FirstRepeatChoiceId + static_cast<int>(k),
                           wxString::Format(wxS("%ix"), repeatChoices[k]), GetText(TXT_PAGES_REPEATTIP));
}

void wxStrScroll::OnMenuUpdateUI(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    const PageGroup& group = GetShownGroup();
    const int selected = group.CountSelectedPages();
    auto titled = [&](int keyOne, int keyMany)
    {
        // An empty selection disables the item and shows the plural text.
        event.Enable(selected > 0);
        event.SetText(GetText(selected == 1 ? keyOne : keyMany));
    };
    // Ids 5609 to 5613 stand for display modes 1 to 5, so 5611 is checked in mode 3.
    if (id >= 5609 && id <= 5613)
        event.Check(displayMode == id - 5608);
    else if (id == 9161)
        event.Check(displayMode == StripMode::Rows);
    else if (id == 5637)
        titled(TXT_PAGES_ROTSELECTED1, TXT_PAGES_ROTSELECTED);
    else if (id >= 5638 && id <= 5641)
    {
        // Id 5639 stands for rotation 1: it is checked when every selected page has that value;
        // one differing page or an empty selection unchecks it.
        bool all = selected > 0;
        for (int i = 0; i < group.GetPageCount() && all; ++i)
            if (group.GetPage(i).selected && group.GetPage(i).rotation != id - 5638)
                all = false;
        event.Check(all);
    }
    else if (id == 5679)
        titled(TXT_PAGES_SCALESELECTED1, TXT_PAGES_SCALESELECTED);
    else if (id >= 5680 && id <= 5685)
    {
        // The common mode (none when they differ) and, in the factor mode,
        // the factor when all are within a thousandth of 100 %.
        int mode = -1;
        bool same = selected > 0;
        double factor = 1;
        for (int i = 0; i < group.GetPageCount() && same; ++i)
        {
            const SourcePage& page = group.GetPage(i);
            if (!page.selected)
                continue;
            if (mode == -1)
            {
                mode = page.scaleMode;
                factor = page.scale;
            }
            else if (page.scaleMode != mode)
                same = false;
            // A factor of 0 records a page off 100 %, and no later page resets it: fixed scales of
            // 1 and 1.5 end with 0, so 5685 is checked and not 5681.
            if (mode == ScaleFixed && std::abs(page.scale - 1) > 0.001)
                factor = 0;
        }
        const bool hundred = same && mode == ScaleFixed && std::abs(factor - 1) <= 0.001;
        const bool checked[] = {same && mode == ScaleByImposition, hundred,
                                same && mode == ScaleFit,          same && mode == ScaleFill,
                                same && mode == ScaleStretch,      same && mode == ScaleFixed && !hundred};
        event.Check(checked[id - 5680]);
    }
    else if (id == 5647)
    {
        titled(TXT_PAGES_REPEATSELECTED1, TXT_PAGES_REPEATSELECTED);
        // Without a selection the old repeat items stay in place under the disabled title.
        if (selected > 0)
            UpdateRepeatItems();
    }
    else if (id >= 5688 && id <= 5690)
        event.Check(group.autoOrientMode == id - 5687);
    else if (id == 5691)
        event.SetText(GetText(selected > 0 ? TXT_PAGES_RESETSEL : TXT_PAGES_RESET));
    else if (id == 5687)
    {
        event.Enable(IsPageCommandEnabled(id));
        // Without a current page the text is the one used for a file that is not an image.
        const int current = group.GetCurrentPageIndex();
        event.SetText(GetText(current >= 0 && IsImageFile(group.GetPage(current).GetFileName())
                                  ? TXT_PAGES_OPEN
                                  : TXT_PAGES_OPENPAGE));
    }
    else if (id == 5635 || id == 5624 || id == 5631 || id == 5632 || id == 5686 || id == 5630 ||
             id == 5634 || id == 5636 || id == 5698 || id == 5597 || id == 5598 ||
             (id >= 5700 && id <= 5725))
        event.Enable(IsPageCommandEnabled(id == 5635 ? 5634 : id));
}
