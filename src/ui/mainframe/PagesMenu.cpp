/*
 * Builds the page-list menu and its submenus from constant tables of command id, text key, help
 * key and item kind. BuildPagesContextMenu puts the parts together in a fixed order, and
 * BuildMainPagesMenu is the same call with the strip item and without the docking switch.
 * AppendPageAttributeMenus adds the repeat, scale, rotation and reset submenus, and can fill
 * another menu with the second id set. PagesMenuLabelKeys reads the same tables, so a new row in
 * one of them reaches both menu and map, while an item appended by hand has to be entered in the
 * map by hand.
 */
#include "PagesMenu.h"

#include "MenuItemTable.h"
#include "TextTable.h"
#include "wxVMenu.h"

#include <wx/menu.h>

#include <iterator>
#include <string>

namespace
{

using MenuTable::AppendItem;
using MenuTable::AppendItems;
using MenuTable::HelpOf;
using MenuTable::Item;
using MenuTable::Kind;
using MenuTable::KindOf;
using MenuTable::Separator;
using MenuTable::Text;

// Compared for equality, so a further mode with a higher number would not get the expert items by
// itself.
constexpr int ExpertMode = 4;

// The rows follow one another without a separator and so form one radio group. The id 9161 lies
// outside the run 5609 to 5613, so the group must not be handled as a single id range.
const Item SizeItems[] = {
    {5609, "PAGES/SIZESMALL", "PAGES/PREVTIP", Kind::Radio},
    {5610, "PAGES/SIZEMID", "PAGES/PREVTIP", Kind::Radio},
    {5611, "PAGES/SIZEBIG", "PAGES/PREVTIP", Kind::Radio},
    {5612, "PAGES/PREV", "PAGES/PREVTIP", Kind::Radio},
    {5613, "PAGES/PREVBIG", "PAGES/PREVTIP", Kind::Radio},
    {9161, "PAGES/PREVLIST", "PAGES/PREVTIP", Kind::Radio},
};
const Item SelectItems[] = {
    {5615, "PAGES/SELALL", "PAGES/SELTIP", Kind::Normal},
    {5616, "PAGES/SELNONE", "PAGES/SELTIP", Kind::Normal},
    {5617, "PAGES/SELINVERT", "PAGES/SELTIP", Kind::Normal},
    Separator,
    {5618, "PAGES/SEL1E", "PAGES/SELTIP", Kind::Normal},
    {5619, "PAGES/SEL2E", "PAGES/SELTIP", Kind::Normal},
    {5620, "PAGES/SEL1HALF", "PAGES/SELTIP", Kind::Normal},
    {5621, "PAGES/SEL2HALF", "PAGES/SELTIP", Kind::Normal},
    {5622, "PAGES/SEL2", "PAGES/SELTIP", Kind::Normal},
};
const Item MarkHead[] = {
    {5627, "PAGES/MARKALL", "PAGES/MARKTIP", Kind::Normal},
    {5628, "PAGES/MARKNONE", "PAGES/MARKTIP", Kind::Normal},
    {5629, "PAGES/MARKINVERT", "PAGES/MARKTIP", Kind::Normal},
};
// Kept out of the two tables around it because it goes between them in the expert mode alone; the
// label map lists it whatever the mode.
constexpr Item MarkOrphans{5630, "PAGES/MARKORPHAN", "PAGES/MARKTIP", Kind::Normal};
const Item MarkTail[] = {
    Separator,
    {5631, "PAGES/MARKSELECTED", "PAGES/MARKTIP", Kind::Normal},
    {5632, "PAGES/MARKNONESELECTED", "PAGES/MARKTIP", Kind::Normal},
};
// Built unticked: the builder sets no state for these check items.
const Item RotateItems[] = {
    {5690, "PAGES/AUTOROT", "PAGES/AUTOROTTIP", Kind::Check},
    {5688, "PAGES/AUTOROT_PORTRAIT", "PAGES/AUTOROTTIP", Kind::Check},
    {5689, "PAGES/AUTOROT_LANDSCAPE", "PAGES/AUTOROTTIP", Kind::Check},
};
const Item PageItems[] = {
    {5698, "PAGES/SETBACKSIDE", "PAGES/SETBACKSIDETIP", Kind::Normal},
    {5624, "PAGES/DELETESELECTED", "PAGES/DELETESELECTEDTIP", Kind::Normal},
    {5686, "PAGES/DUPLSELECTED", "PAGES/DUPLSELECTEDTIP", Kind::Normal},
    {5625, "PAGES/INSERTBLANK", "PAGES/INSERTBLANKTIP", Kind::Normal},
    {5626, "PAGES/IMPORTPDF", "PAGES/IMPORTPDFTIP", Kind::Normal},
    {5599, "PAGES/REVERSE", "PAGES/REVERSETIP", Kind::Normal},
};
const Item OpenItems[] = {
    {5687, "PAGES/OPENPAGE", "PAGES/OPENPAGETIP", Kind::Normal},
    {5598, "PAGES/OPENPAGEWITH", "PAGES/OPENPAGEWITHTIP", Kind::Normal},
};
constexpr Item ShowStrip{5697, "MNU/PAGES/SHOWACTUAL", "MNU/PAGES/SHOWTIP", Kind::Normal};
constexpr Item NewGroup{5634, "PAGES/NEWGROUP", "PAGES/NEWGROUPTIP", Kind::Normal};
constexpr Item DeleteGroup{5636, "PAGES/DELETEGROUP", "PAGES/DELETEGROUPTIP", Kind::Normal};

// The attribute items in both id sets: strip id, main-window id.
struct TwinItem
{
    int stripId;
    int mainId;
    const char* label;
};
// Each row carries both ids, so the two forms of the submenu can't drift apart in order or label.
const TwinItem ScaleItems[] = {
    {5680, 9120, "PAGES/SCALENONE"}, {5681, 9121, "PAGES/SCALE100"},
    {5682, 9122, "PAGES/SCALEFIT"},  {5683, 9123, "PAGES/SCALEFILL"},
    {5684, 9124, "PAGES/SCALENPFILL"}, {5685, 9125, "PAGES/SCALEOTHER"},
};
const TwinItem RotationItems[] = {
    {5638, 9126, "PAGES/ROTNONE"},
    {5639, 9127, "PAGES/ROTRIGHT"},
    {5640, 9128, "PAGES/ROT180"},
    {5641, 9129, "PAGES/ROTLEFT"},
};
// The strip ids do not rise with the rows (5692, 5694, 5695, 5693, 5696) although the main ids do,
// so an id has to be read from its row and never computed from the position.
const TwinItem ResetItems[] = {
    {5692, 9115, "PAGES/RESETALL"},    {5694, 9116, "PAGES/RESETTRIM"},
    {5695, 9117, "PAGES/RESETREPEAT"}, {5693, 9118, "PAGES/RESETSCALE"},
    {5696, 9119, "PAGES/RESETROTATE"},
};
// Takes this many consecutive ids from 5649 or from 9132, ending at 5653 and 9136; a larger number
// needs the ids after those to be free.
constexpr int RepeatChoices = 5;

// A submenu like its parent: the same table, shortcut texts as the parent
// shows them.
wxVMenu* SubmenuOf(const wxVMenu& parent, const Accel* shortcuts)
{
    auto* menu = new wxVMenu(shortcuts, true);
    // Copied once, when the submenu is made, so the parent needs its own setting before its
    // submenus are built.
    menu->SetHideShortcuts(parent.HidesShortcuts());
    return menu;
}

} // namespace

// One flag switches every id in the four submenus, the ids of the submenu entries included, so
// that a command tells by its id which set it came from. Labels are the same for both sets except
// at the reset entry.
void AppendPageAttributeMenus(wxVMenu& menu, bool mainWindowIds, const Accel* shortcuts)
{
    auto id = [mainWindowIds](const TwinItem& item) { return mainWindowIds ? item.mainId : item.stripId; };

    wxVMenu* repeat = SubmenuOf(menu, shortcuts);
    repeat->Append(mainWindowIds ? 9130 : 5648, Text("PAGES/REPEATNONE"), Text("PAGES/REPEATTIP"));
    // The id and the caption both follow from k: k = 2 gives "3x" with 5651 in the strip set and
    // 9134 in the main set.
    for (int k = 0; k < RepeatChoices; ++k)
        repeat->Append((mainWindowIds ? 9132 : 5649) + k, wxString::Format(wxS("%ix"), k + 1),
                       Text("PAGES/REPEATTIP"));
    repeat->Append(mainWindowIds ? 9160 : 5678, Text("PAGES/REPEATOTHER"), Text("PAGES/REPEATTIP"));
    menu.Append(mainWindowIds ? 9113 : 5647, Text("PAGES/REPEATSELECTED1"), repeat,
                Text("PAGES/REPEATTIP"));

    wxVMenu* scale = SubmenuOf(menu, shortcuts);
    for (const TwinItem& item : ScaleItems)
        scale->Append(id(item), Text(item.label), Text("PAGES/SCALETIP"), wxITEM_CHECK);
    menu.Append(mainWindowIds ? 9111 : 5679, Text("PAGES/SCALESELECTED1"), scale,
                Text("PAGES/SCALETIP"));

    wxVMenu* rotation = SubmenuOf(menu, shortcuts);
    // A caption only: the toolkit gives it a made-up id, so it must run
    // nothing.
    rotation->Append(wxID_ANY, Text("PAGES/ROTTEXT"), Text("PAGES/ROTTIP"))->Enable(false);
    for (const TwinItem& item : RotationItems)
        rotation->Append(id(item), Text(item.label), Text("PAGES/ROTTIP"), wxITEM_CHECK);
    menu.Append(mainWindowIds ? 9112 : 5637, Text("PAGES/ROTSELECTED1"), rotation,
                Text("PAGES/ROTTIP"));

    wxVMenu* reset = SubmenuOf(menu, shortcuts);
    // The one help text serves the submenu entry and all its items, and differs between the two id
    // sets.
    const wxString resetHelp = Text(mainWindowIds ? "PAGES/RESETPOSITIONTIP" : "PAGES/RESETTIP");
    for (const TwinItem& item : ResetItems)
        reset->Append(id(item), Text(item.label), resetHelp);
    menu.Append(mainWindowIds ? 9114 : 5691,
                Text(mainWindowIds ? "PAGES/RESETPOSITION" : "PAGES/RESET"), reset, resetHelp);
}

// Returns a menu made with new, which nothing here deletes. The mode affects just the orphan item
// and the group block; the other parts depend on the two flags.
wxVMenu* BuildPagesContextMenu(const Accel* shortcuts, int mode, bool withShowActual, bool withDocking,
                               bool dockingChecked)
{
    auto* menu = new wxVMenu(shortcuts, true);
    if (withShowActual)
        AppendItem(*menu, ShowStrip);

    wxVMenu* size = SubmenuOf(*menu, shortcuts);
    AppendItems(*size, SizeItems);
    // Has to follow the appending, since the item must exist before it can be ticked. Ticking it
    // makes PAGES/SIZEBIG the initial choice of the radio group.
    size->Check(5611, true);
    menu->Append(5614, Text("PAGES/SIZEPREV"), size, Text("PAGES/PREVTIP"));

    wxVMenu* select = SubmenuOf(*menu, shortcuts);
    AppendItems(*select, SelectItems);
    menu->Append(5623, Text("PAGES/SEL"), select, Text("PAGES/SELTIP"));

    wxVMenu* mark = SubmenuOf(*menu, shortcuts);
    AppendItems(*mark, MarkHead);
    // Inserted between head and tail, so the item stands above the separator that opens the tail.
    if (mode == ExpertMode)
        AppendItem(*mark, MarkOrphans);
    AppendItems(*mark, MarkTail);
    menu->Append(5633, Text("PAGES/MARK"), mark, Text("PAGES/MARKTIP"));
    menu->AppendSeparator();

    AppendItems(*menu, RotateItems);
    menu->AppendSeparator();
    AppendItems(*menu, PageItems);
    wxVMenu* open = SubmenuOf(*menu, shortcuts);
    AppendItems(*open, OpenItems);
    menu->Append(5597, Text("PAGES/OPENPAGESUBMENU"), open);
    menu->AppendSeparator();

    // The block brings its own closing separator, so that leaving it out does not put two
    // separators next to each other.
    if (mode == ExpertMode)
    {
        AppendItem(*menu, NewGroup);
        wxVMenu* letters = SubmenuOf(*menu, shortcuts);
        // The id encodes the letter: i = 2 gives 5702 with the caption "C", and the run ends at
        // 5725 with "Z".
        for (int i = 0; i < 26; ++i)
            letters->Append(5700 + i, wxString(wxUniChar('A' + i)));
        menu->Append(5635, Text("PAGES/RENAMEGROUP"), letters, Text("PAGES/RENAMEGROUPTIP"));
        AppendItem(*menu, DeleteGroup);
        menu->AppendSeparator();
    }
    // Strip ids are used even when this is the menu bar's Pages menu; the main window's own set is
    // for other callers of the function.
    AppendPageAttributeMenus(*menu, false, shortcuts);
    if (withDocking)
    {
        menu->AppendSeparator();
        menu->AppendCheckItem(9106, Text("MNU/PALETTEDOCKING"));
        // Sets the tick in both directions, after the item has been appended.
        menu->Check(9106, dockingChecked);
    }
    return menu;
}

wxVMenu* BuildMainPagesMenu(const Accel* shortcuts, int mode)
{
    // The last argument has no effect while the docking switch is left out.
    return BuildPagesContextMenu(shortcuts, mode, true, false, false);
}

const std::map<int, const char*>& PagesMenuLabelKeys()
{
    // Filled once, on the first call, by the lambda run in place; later calls return a reference
    // to the same map, which lives until the program ends.
    static const std::map<int, const char*> keys = []
    {
        std::map<int, const char*> out;
        auto add = [&out](const Item* begin, const Item* end)
        {
            // Separators are passed over because they have no text to relabel and would otherwise
            // leave an entry under their id.
            for (const Item* i = begin; i != end; ++i)
                if (i->kind != Kind::Separator)
                    out[i->id] = i->label;
        };
// The macro lets begin and end be taken from the array itself, so the count follows the table when
// rows are added.
#define VLX_ADD(table) add(std::begin(table), std::end(table))
        VLX_ADD(SizeItems);
        VLX_ADD(SelectItems);
        VLX_ADD(MarkHead);
        VLX_ADD(MarkTail);
        VLX_ADD(RotateItems);
        VLX_ADD(PageItems);
        VLX_ADD(OpenItems);
#undef VLX_ADD
        // The list holds copies of the items, but the stored labels point to string literals and
        // outlive it.
        for (const Item& item : {MarkOrphans, ShowStrip, NewGroup, DeleteGroup})
            out[item.id] = item.label;
        auto addTwins = [&out](const TwinItem* begin, const TwinItem* end)
        {
            // Both ids of a row get the same key, so relabelling works for either form of the
            // submenu.
            for (const TwinItem* i = begin; i != end; ++i)
                out[i->stripId] = out[i->mainId] = i->label;
        };
        addTwins(std::begin(ScaleItems), std::end(ScaleItems));
        addTwins(std::begin(RotationItems), std::end(RotationItems));
        addTwins(std::begin(ResetItems), std::end(ResetItems));
        // These two stand in no table and are entered for both id sets. The choices "1x" to "5x"
        // are left out, as their captions are made from the number and have no key.
        out[5648] = out[9130] = "PAGES/REPEATNONE";
        out[5678] = out[9160] = "PAGES/REPEATOTHER";
        return out;
    }();
    return keys;
}
