/*
 * Builds the main window's menu bar from item tables and keeps it in step with the program's mode.
 * BuildMenuBar makes the whole bar, and UpdateMenusForMode later alters it in place, using
 * m_menuMode as the record of what the bar shows. The bar's order is fixed: File 0, Edit 1,
 * imposition 2, then Pages at 3 outside quick mode. Menus on the bar belong to it, while
 * imposition and Pages menus kept off it belong to this class, so IsAttached is asked before
 * deleting one. Item ids tie the tables to relabelling and to the availability test.
 */
#include "MainMenus.h"

#include "CommandStates.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "MessageText.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PagesMenu.h"
#include "MenuItemTable.h"
#include "TextTable.h"
#include "wxVMenu.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>
#include <map>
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

constexpr int QuickMode = 1;
constexpr int ExpertMode = 4;
constexpr int MarkTool = 4;
constexpr int PositionSubmenu = 3803;
constexpr int CanvasWindow = 7359;
constexpr int CropPageItem = 3779;
constexpr int MarksToolItem = 3754;

// These seven rows fill positions 0 to 6, which is why the expert block starts at 7. Adding or
// removing a row here means changing ExpertFilePosition too.
const Item FileHead[] = {
    {3701, "MNU/FILE/NEW", "MNU/FILE/NEWTIP", Kind::Normal},
    {3702, "MNU/FILE/OPEN", "MNU/FILE/OPENTIP", Kind::Normal},
    {3703, "MNU/FILE/SAVE", "MNU/FILE/SAVETIP", Kind::Normal},
    {3704, "MNU/FILE/SAVEAS", "MNU/FILE/SAVETIP", Kind::Normal},
    Separator,
    {3706, "MNU/FILE/OPENASTEMPL", "MNU/FILE/OPENASTEMPLTIP", Kind::Normal},
    {3709, "MNU/FILE/SAVEASTEMPL", "MNU/FILE/SAVEASTEMPLTIP", Kind::Normal},
};
// The expert items and the separator before them; the menu keeps them at
// positions 7 to 9.
constexpr int ExpertFilePosition = 7;
const Item FileExpert[] = {
    Separator,
    {3707, "MNU/FILE/APPENDIMPO", "MNU/FILE/APPENDIMPOTIP", Kind::Normal},
    {3708, "MNU/FILE/APPENDFROMTEMPL", "MNU/FILE/APPENDFROMTEMPLTIP", Kind::Normal},
};
const Item FileTail[] = {
    {3720, "MNU/FILE/IMPORTSELPDF", "MNU/FILE/IMPORTSELPDFTIP", Kind::Normal},
    {3725, "MNU/FILE/IMPORTACTUALPDF", "MNU/FILE/IMPORTACTUALPDFTIP", Kind::Normal},
    {3718, "MNU/FILE/GENER", "MNU/FILE/GENERTIP", Kind::Normal},
    {3775, "MNU/FILE/GENEROPTIONS", "MNU/FILE/GENEROPTIONSTIP", Kind::Normal},
    Separator,
    {3705, "MNU/FILE/QUIT", "MNU/FILE/QUITTIP", Kind::Normal},
};

const Item AddMarkItems[] = {
    {6907, "CUSTOM/NAMENUMBER", "", Kind::Normal},  {6908, "CUSTOM/NAMETEXT", "", Kind::Normal},
    {6909, "CUSTOM/NAMEPDF", "", Kind::Normal},     {6910, "CUSTOM/NAMESIDE", "", Kind::Normal},
    {6911, "CUSTOM/NAMESTRIP", "", Kind::Normal},   {6912, "CUSTOM/NAMECROSS", "", Kind::Normal},
    {6913, "CUSTOM/NAMERECT", "", Kind::Normal},    {6914, "CUSTOM/NAMELINEH", "", Kind::Normal},
    {6915, "CUSTOM/NAMELINEV", "", Kind::Normal},   {6916, "CUSTOM/NAMEELLIPSE", "", Kind::Normal},
    {6917, "CUSTOM/NAMEBARCODE", "", Kind::Normal},
};

const Item PositionOrderItems[] = {
    {3760, "MNU/CONTEXT/POSITIONFULLYUP", "", Kind::Normal},
    {3758, "MNU/CONTEXT/POSITIONUP", "", Kind::Normal},
    {3759, "MNU/CONTEXT/POSITIONDOWN", "", Kind::Normal},
    {3761, "MNU/CONTEXT/POSITIONFULLYDOWN", "", Kind::Normal},
};

const Item RotateItems[] = {
    {3729, "MNU/EDIT/ROTRIGHT", nullptr, Kind::Normal},
    {3730, "MNU/EDIT/ROTLEFT", nullptr, Kind::Normal},
    {3748, "MNU/EDIT/ROT180", nullptr, Kind::Normal},
    {9168, "MNU/EDIT/ROTBACK180", nullptr, Kind::Check},
};

const Item EditSettingsItems[] = {
    {4016, "MNU/EDIT/SETTING", nullptr, Kind::Normal},
    {3750, "MNU/EDIT/SHORTCUT", nullptr, Kind::Normal},
    {3749, "MNU/EDIT/HOT", nullptr, Kind::Normal},
    {3780, "MNU/EDIT/BACKUP", nullptr, Kind::Normal},
};

const Item FitItems[] = {
    {3800, "MNU/CONTEXT/SETWIDTHTOFIT", "MNU/CONTEXT/SETWIDTHTOFITTIP", Kind::Normal},
    {3801, "MNU/CONTEXT/SETHEIGHTTOFIT", "MNU/CONTEXT/SETHEIGHTTOFITTIP", Kind::Normal},
    {3802, "MNU/CONTEXT/SETSIZETOFIT", "MNU/CONTEXT/SETSIZETOFITTIP", Kind::Normal},
};

const Item ViewZoomItems[] = {
    {5229, "MNU/VIEW/+", "MNU/VIEW/+TIP", Kind::Normal},
    {5228, "MNU/VIEW/-", "MNU/VIEW/-TIP", Kind::Normal},
    {5234, "MNU/VIEW/FIT", "MNU/VIEW/FITTIP", Kind::Normal},
};
const Item ViewFlagItems[] = {
    {3719, "MNU/VIEW/PREVIEW", nullptr, Kind::Check},
    {3746, "MNU/VIEW/RULERS", nullptr, Kind::Check},
    {3790, "MNU/VIEW/GUIDELINESSHOW", nullptr, Kind::Check},
    {3791, "MNU/VIEW/GUIDELINESLOCK", nullptr, Kind::Check},
};
const Item SnapItems[] = {
    {3792, "MNU/VIEW/SNAPTOGUIDELINES", nullptr, Kind::Check},
    {3797, "MNU/VIEW/SNAPTOAUTO", nullptr, Kind::Check},
    {3794, "MNU/VIEW/SNAPTOPOSITIONS", nullptr, Kind::Check},
    {3793, "MNU/VIEW/SNAPTOSHEET", nullptr, Kind::Check},
};
constexpr int ToolsToolbarItem = 3114;
// InstallImpositionMenu puts the tools row back as ToolbarItems[1] at position 1, so it has to
// stay second in this table.
const Item ToolbarItems[] = {
    {3115, "MNU/VIEW/TOOLBARMAIN", nullptr, Kind::Check},
    {3114, "MNU/VIEW/TOOLBARTOOLS", nullptr, Kind::Check},
    {3116, "MNU/VIEW/TOOLBARFILE", nullptr, Kind::Check},
    {3117, "MNU/VIEW/TOOLBARPAL", nullptr, Kind::Check},
};

const Item WindowHead[] = {
    {3101, "MNU/WINDOW/SIZE", nullptr, Kind::Check},
    {3109, "MNU/WINDOW/QUICK", nullptr, Kind::Check},
    {3125, "MNU/WINDOW/TEMPLATES", nullptr, Kind::Check},
    {3102, "MNU/WINDOW/MARKS", nullptr, Kind::Check},
    {3119, "MNU/WINDOW/MARKSDET", nullptr, Kind::Check},
    {3103, "MNU/WINDOW/REPEAT", nullptr, Kind::Check},
    {3106, "MNU/WINDOW/SCALE", nullptr, Kind::Check},
    {3118, "MNU/WINDOW/BACKSIDE", nullptr, Kind::Check},
};
// This must stay the id of the last row of WindowHead: InsertModeFourItems looks it up as the
// anchor after which the expert rows go.
constexpr int LastWindowHeadItem = 3118;
const Item WindowExpert[] = {
    {3104, "MNU/WINDOW/THICKNESS", nullptr, Kind::Check},
    {3105, "MNU/WINDOW/GROUPS", nullptr, Kind::Check},
    {3122, "MNU/WINDOW/PLATE", nullptr, Kind::Check},
    {3110, "MNU/WINDOW/MOREIMPO", nullptr, Kind::Check},
    {3111, "MNU/WINDOW/AUTOFILL", nullptr, Kind::Check},
};
const Item WindowTail[] = {
    {3126, "MNU/WINDOW/ALIGN", nullptr, Kind::Check},
    {3112, "MNU/WINDOW/CHECK", nullptr, Kind::Check},
    {3121, "MNU/WINDOW/IMPORT", nullptr, Kind::Check},
    Separator,
    {3785, "MNU/WINDOW/ARRANGE", "MNU/WINDOW/ARRANGETIP", Kind::Normal},
};

const Item HelpItems[] = {
    {5009, "MNU/HELP/HELP", "MNU/HELP/HELPTIP", Kind::Normal},
    {4009, "MNU/HELP/CONTHELP", "MNU/HELP/CONTHELPTIP", Kind::Normal},
    {5601, "MNU/HELP/WEB", "MNU/HELP/WEBTIP", Kind::Normal},
    {5014, "MNU/HELP/ABOUT", "MNU/HELP/ABOUTTIP", Kind::Normal},
};

// Adjacent radio items form one group in wxWidgets. The separator at the end keeps the choice of
// sides apart from the choice of kind that follows in ImpoKinds.
const Item ImpoSides[] = {
    {3736, "MNU/IMPO/ONE", nullptr, Kind::Radio},
    {3737, "MNU/IMPO/TWO", nullptr, Kind::Radio},
    Separator,
};
const Item ImpoKinds[] = {
    {3738, "MNU/IMPO/NUP", nullptr, Kind::Radio},
    {3739, "MNU/IMPO/BOOKLET", nullptr, Kind::Radio},
    {3751, "MNU/IMPO/CALENDAR", nullptr, Kind::Radio},
    {3740, "MNU/IMPO/CUTSTACK", nullptr, Kind::Check},
    Separator,
};
const Item ImpoAutomatic[] = {
    {3743, "MNU/IMPO/AUTOSIZE", nullptr, Kind::Check},
    {3741, "MNU/IMPO/AUTOFILL", nullptr, Kind::Check},
    {3742, "MNU/IMPO/LOCK", nullptr, Kind::Check},
    {3744, "MNU/IMPO/AUTOMORE", nullptr, Kind::Check},
};
// The separator after the first three rows splits the radio items into two independent groups, so
// one of the first three and one of the next two can be on together.
const Item ImpoModes[] = {
    {3721, "MNU/IMPO/AUTO", nullptr, Kind::Radio},
    {3753, "MNU/IMPO/STANDARD", nullptr, Kind::Radio},
    {3752, "MNU/IMPO/EXPERT", nullptr, Kind::Radio},
    Separator,
    {3796, "MNU/IMPO/TABLE", nullptr, Kind::Radio},
    {3795, "MNU/IMPO/FREE", nullptr, Kind::Radio},
    Separator,
    // Plain check items: the toolkit shows no pictures on check items.
    {3772, "MNU/IMPO/BOOKLETORIENTIDENTICAL", "MNU/IMPO/BOOKLETORIENTIDENTICAL", Kind::Check},
    {3771, "MNU/IMPO/BOOKLETORIENTCROSSFOLD", "MNU/IMPO/BOOKLETORIENTCROSSFOLD", Kind::Check},
    Separator,
    {3773, "MNU/IMPO/LIMITBLEEDON", "MNU/IMPO/LIMITBLEEDTIP", Kind::Check},
    Separator,
    {3745, "MNU/IMPO/CHECKPAGES", "MNU/IMPO/CHECKPAGESTIP", Kind::Normal},
};

void InsertItem(wxVMenu& menu, size_t position, const Item& item)
{
    // A position past the end becomes an append, since wxMenu refuses to insert beyond its count.
    // For example, position 7 in a menu of five items becomes 5.
    if (position > menu.GetMenuItemCount())
        position = menu.GetMenuItemCount();
    if (item.kind == Kind::Separator)
        menu.InsertSeparator(position);
    else
        menu.Insert(position, item.id, Text(item.label), HelpOf(item), KindOf(item.kind));
}

// The label key of every id the menus carry with a fixed text, for the
// relabelling.
const std::map<int, const char*>& LabelKeys()
{
    // Built once, on the first call. The map holds keys, not texts, so each relabelling looks the
    // text up afresh and the map stays valid when the texts change.
    static const std::map<int, const char*> keys = []
    {
        std::map<int, const char*> out;
        // A separator has no label of its own, so it gets no entry.
        auto add = [&out](const Item* begin, const Item* end)
        {
            for (const Item* i = begin; i != end; ++i)
                if (i->kind != Kind::Separator)
                    out[i->id] = i->label;
        };
#define VLX_ADD(table) add(std::begin(table), std::end(table))
        VLX_ADD(FileHead);
        VLX_ADD(FileExpert);
        VLX_ADD(FileTail);
        VLX_ADD(AddMarkItems);
        VLX_ADD(PositionOrderItems);
        VLX_ADD(RotateItems);
        VLX_ADD(EditSettingsItems);
        VLX_ADD(FitItems);
        VLX_ADD(ViewZoomItems);
        VLX_ADD(ViewFlagItems);
        VLX_ADD(SnapItems);
        VLX_ADD(ToolbarItems);
        VLX_ADD(WindowHead);
        VLX_ADD(WindowExpert);
        VLX_ADD(WindowTail);
        VLX_ADD(HelpItems);
        VLX_ADD(ImpoSides);
        VLX_ADD(ImpoKinds);
        VLX_ADD(ImpoAutomatic);
        VLX_ADD(ImpoModes);
#undef VLX_ADD
        // These items are appended by hand in the builders and so are in none of the tables above.
        // A new item of that sort needs an entry here, in the Pages menu's keys or a case in
        // RelabelMenu, or it keeps its old text.
        out[5007] = "UNDO";
        out[5008] = "REDO";
        out[3726] = "MNU/EDIT/SELECTALL";
        out[3727] = "MNU/EDIT/DESELECT";
        out[3755] = "MNU/CONTEXT/DUPLICATESELECTED";
        out[3728] = "MNU/EDIT/DELETE";
        out[3731] = "MNU/EDIT/RESET";
        out[3732] = "MNU/EDIT/DUPLSELROW";
        out[3733] = "MNU/EDIT/DUPLSELCOL";
        out[3734] = "MNU/EDIT/DELESELROW";
        out[3735] = "MNU/EDIT/DELESELCOL";
        out[3799] = "MNU/CONTEXT/SELECTTHISPAGE";
        out[3798] = "MNU/CONTEXT/SETPAGEPROPERTIES";
        out[PositionSubmenu] = "MNU/EDIT/POSITION";
        out[3000] = "MNU/WINDOW/PAGES";
        return out;
    }();
    return keys;
}

int ModeIndex(int mode)
{
    // Mode 1 gives slot 0, mode 4 gives slot 2, and any other value gives slot 1. Modes that share
    // a slot also share one cached imposition menu.
    return mode == QuickMode ? 0 : (mode == ExpertMode ? 2 : 1);
}

bool InRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

void DeleteItem(wxMenu& menu, int id)
{
    // The search covers this menu's own items, not its submenus. An id that is not there is
    // ignored, so removing twice does no harm.
    if (wxMenuItem* item = menu.FindChildItem(id))
        menu.Destroy(item);
}

} // namespace

// Returns true when the menu already shows the history and was left untouched, false when it was
// filled again. Items get consecutive ids from baseId, so an id minus baseId is the index into the
// history.
bool FillRecentFilesMenu(wxMenu& menu, const wxArrayString& history, int baseId)
{
    const size_t count = std::min<size_t>(history.GetCount(), RecentFilesCount);
    bool same = menu.GetMenuItemCount() == count;
    for (size_t i = 0; same && i < count; ++i)
    {
        const wxMenuItem* item = menu.FindItemByPosition(i);
        // The help text holds the full path, so it is what gets compared. The label shows just the
        // file name, and two files in different folders could share it.
        same = item->GetId() == baseId + static_cast<int>(i) && item->GetHelp() == history[i];
    }
    if (same)
        return true;
    // Destroying the first item over and over empties the menu without any index having to follow
    // the shrinking list.
    while (menu.GetMenuItemCount() > 0)
        menu.Destroy(menu.FindItemByPosition(0));
    for (size_t i = 0; i < count; ++i)
    {
        // For example, "/jobs/A&B.pdf" as the first entry gets the label "&1 A&&B.pdf": the digit
        // is the mnemonic and the name shows a plain ampersand. The full path goes into the help
        // text.
        wxString name = wxFileName(history[i]).GetFullName();
        // An ampersand of the name is no mnemonic.
        name.Replace(wxS("&"), wxS("&&"));
        menu.Append(baseId + static_cast<int>(i),
                    wxString::Format(wxS("&%d %s"), static_cast<int>(i + 1), name),
                    history[i]);
    }
    return false;
}

// Brings one history submenu up to date and tells whether it has entries. The answer is also false
// before the File menu is built and for an id that has no submenu.
bool MainMenus::SyncHistoryMenu(int id)
{
    if (!m_file)
        return false;
    wxMenuItem* item = m_file->FindItem(id);
    wxMenu* submenu = item ? item->GetSubMenu() : nullptr;
    if (!submenu)
        return false;
    // With the hook set, the submenu's content is managed through it, so it is counted here but
    // not filled. Otherwise 9104 stands for the jobs, and any other id is filled from the
    // templates.
    if (!m_hooks.attachHistoryMenu)
    {
        const bool jobs = id == 9104;
        FillRecentFilesMenu(*submenu, jobs ? m_controller.jobhistory : m_controller.templatehistory,
                            jobs ? RecentJobsBaseId : RecentTemplatesBaseId);
    }
    return submenu->GetMenuItemCount() > 0;
}

wxString CropPageMenuLabel(const wxString& text)
{
    // Keeps what follows the first '@'. "Crop@Crop page" has it at index 4, so the label is "Crop
    // page"; a text without '@' is used whole.
    const int at = text.Find('@');
    return at == wxNOT_FOUND ? text : text.Mid(static_cast<size_t>(at) + 1);
}

MainMenus::MainMenus(wxFrame& frame, CProstredi& controller, MainMenuHooks hooks)
    : m_frame(frame), m_controller(controller), m_hooks(std::move(hooks))
{
}

// IsAttached asks the frame for its bar, so the frame and the bar must still exist here. Were the
// bar gone first, its menus would seem to be ours and be deleted a second time.
MainMenus::~MainMenus()
{
    // The bar owns what it shows; the menus kept off it are ours.
    for (wxVMenu*& menu : m_impo)
    {
        if (menu && !IsAttached(menu))
            delete menu;
        menu = nullptr;
    }
    if (m_pages && !IsAttached(m_pages))
        delete m_pages;
    m_pages = nullptr;
}

bool MainMenus::IsAttached(const wxMenu* menu) const
{
    const wxMenuBar* bar = m_frame.GetMenuBar();
    // With no bar, nothing is attached. The menu's pointer is compared but not followed.
    if (!bar || !menu)
        return false;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (bar->GetMenu(i) == menu)
            return true;
    return false;
}

wxMenuBar* MainMenus::GetMenuBar() const
{
    return m_frame.GetMenuBar();
}

wxVMenu* MainMenus::NewMenu(bool showKeys) const
{
    // Menus of the bar show their shortcuts, while those built for a popup pass false and hide
    // them.
    auto* menu = new wxVMenu(m_controller.GetAccel(), true);
    menu->SetHideShortcuts(!showKeys);
    return menu;
}

bool MainMenus::FreeLayout() const
{
    // Without a current montaz the layout counts as not free. A true result therefore also
    // promises that GetCurrentMontaz is not null.
    const Montaz* current = m_controller.GetCurrentMontaz();
    return current && current->IsFreeLayout();
}

int MainMenus::LastEditTool() const
{
    // The fallback 3 differs from MarkTool, so without the hook quick mode offers none of the
    // commands that depend on that tool.
    return m_hooks.lastEditTool ? m_hooks.lastEditTool() : 3;
}

wxVMenu* MainMenus::BuildFileMenu(int mode)
{
    wxVMenu* menu = NewMenu(true);
    AppendItems(*menu, FileHead);
    // FileExpert starts with its own separator, and the next one is appended in every mode, so the
    // block is framed by separators in expert mode and leaves a single one otherwise.
    if (mode == ExpertMode)
        AppendItems(*menu, FileExpert);
    menu->AppendSeparator();
    wxVMenu* templates = NewMenu(true);
    wxVMenu* jobs = NewMenu(true);
    menu->Append(9103, Text("MNU/FILE/LASTTEMPL"), templates);
    menu->Append(9104, Text("MNU/FILE/LASTIMPO"), jobs);
    // The hook's second argument tells the two submenus apart: false for templates, true for jobs.
    // Without the hook they are filled directly, and SyncHistoryMenu refreshes them later.
    if (m_hooks.attachHistoryMenu)
    {
        m_hooks.attachHistoryMenu(*templates, false);
        m_hooks.attachHistoryMenu(*jobs, true);
    }
    else
    {
        FillRecentFilesMenu(*templates, m_controller.templatehistory, RecentTemplatesBaseId);
        FillRecentFilesMenu(*jobs, m_controller.jobhistory, RecentJobsBaseId);
    }
    menu->AppendSeparator();
    AppendItems(*menu, FileTail);
    return menu;
}

// Serves both the bar's Edit menu and the context popup. The popup hides shortcuts and can add the
// stacking order and closed palettes; the bar's version gets the settings items instead. Many of
// the items depend on the mode, which is why ReplaceEditMenu builds the menu again on a mode
// change.
wxVMenu* MainMenus::BuildEditMenu(int mode, bool popup)
{
    wxVMenu* menu = NewMenu(!popup);
    menu->Append(5007, Text("UNDO"), Text("MNU/EDIT/UNDOTIP"));
    menu->Append(5008, Text("REDO"), Text("MNU/EDIT/REDOTIP"));
    menu->AppendSeparator();
    if (mode > QuickMode)
    {
        menu->Append(3726, Text("MNU/EDIT/SELECTALL"), Text("MNU/EDIT/SELECTALLTIP"));
        menu->Append(3727, Text("MNU/EDIT/DESELECT"), Text("MNU/EDIT/DESELECTTIP"));
        menu->AppendSeparator();
    }
    if (popup && FreeLayout())
    {
        wxVMenu* order = NewMenu(false);
        AppendItems(*order, PositionOrderItems);
        // No null check is needed, because FreeLayout has just returned true.
        const Montaz* current = m_controller.GetCurrentMontaz();
        const bool selected = current->HasSelectedPositions();
        // Both flags need a selection, so with nothing selected all four items are disabled.
        // Otherwise a selection that includes the top position cannot go up, and one that includes
        // the bottom cannot go down.
        const bool up = selected && !current->IsTopPositionSelectedOrNone();
        const bool down = selected && !current->IsBottomPositionSelectedOrNone();
        order->Enable(3760, up);
        order->Enable(3758, up);
        order->Enable(3759, down);
        order->Enable(3761, down);
        menu->AppendSubMenu(order, Text("MNU/CONTEXT/POSITIONORDER"));
    }
    menu->AppendCheckItem(MarksToolItem,
                          Text(popup ? "MNU/IMPO/CUSTMARKSVARSHORT" : "MNU/IMPO/CUSTMARKSVAR"),
                          Text("MNU/IMPO/CUSTMARKSVARTIP"));
    wxVMenu* add = NewMenu(false);
    AppendItems(*add, AddMarkItems);
    menu->AppendSubMenu(add, Text("MNU/CONTEXT/ADD"));
    menu->Append(3755, Text("MNU/CONTEXT/DUPLICATESELECTED"),
                 Text("MNU/CONTEXT/DUPLICATESELECTEDTIP"));
    if (mode != QuickMode)
        menu->Append(3728, Text("MNU/EDIT/DELETE"), Text("MNU/EDIT/DELETETIP"));
    // A popup asks for this in quick mode too, but AddPositionMenu then adds nothing unless a
    // placed page is selected. The -1 means append at the end.
    if (popup || mode != QuickMode)
        AddPositionMenu(popup, *menu, -1);
    menu->AppendSeparator();
    if (mode != QuickMode)
        AppendItems(*menu, RotateItems);
    menu->Append(3731, Text("MNU/EDIT/RESET"), Text("MNU/EDIT/RESETTIP"));
    if (mode != QuickMode)
    {
        // A free layout gets one delete item with its own tip in place of separate row and column
        // items, so 3735 is left out.
        const bool free = FreeLayout();
        menu->AppendSeparator();
        menu->Append(3732, Text("MNU/EDIT/DUPLSELROW"), Text("MNU/EDIT/DUPLSELROWTIP"));
        menu->Append(3733, Text("MNU/EDIT/DUPLSELCOL"), Text("MNU/EDIT/DUPLSELCOLTIP"));
        menu->Append(3734, Text("MNU/EDIT/DELESELROW"),
                     Text(free ? "MNU/EDIT/DELEPOSTIP" : "MNU/EDIT/DELESELROWTIP"));
        if (!free)
            menu->Append(3735, Text("MNU/EDIT/DELESELCOL"), Text("MNU/EDIT/DELESELCOLTIP"));
    }
    if (!popup)
    {
        menu->AppendSeparator();
        AppendItems(*menu, EditSettingsItems);
    }
    else
    {
        // This menu starts without an owner. It passes to the popup if the hook put items into it,
        // and otherwise has to be deleted here.
        auto* palettes = new wxVMenu();
        if (m_hooks.addClosedPaletteItems)
            m_hooks.addClosedPaletteItems(*palettes);
        if (palettes->GetMenuItemCount() > 0)
        {
            // This and m_paletteItemsFollow stay changed while the popup is in use. PopupClosed
            // sets both back, so it must be called once the popup is done.
            m_dockPaletteAt = CanvasWindow;
            menu->AppendSeparator();
            menu->AppendSubMenu(palettes, Text("MNU/ADDPALETTE"));
            m_paletteItemsFollow = false;
        }
        else
            delete palettes;
    }
    CleanSeparators(*menu);
    return menu;
}

// For a popup the items go straight into the given menu, and just when a placed page is selected.
// For the bar they go into a new Position submenu, put at the given position, or at the end when
// that is negative or past the last item.
void MainMenus::AddPositionMenu(bool popup, wxMenu& menu, int position)
{
    wxMenu* target = &menu;
    if (popup)
    {
        const Montaz* current = m_controller.GetCurrentMontaz();
        if (!current || !HasSelectedPlacedPage(*current))
            return;
    }
    else
    {
        wxVMenu* sub = NewMenu(true);
        if (position < 0 || static_cast<size_t>(position) >= menu.GetMenuItemCount())
            menu.Append(PositionSubmenu, Text("MNU/EDIT/POSITION"), sub);
        else
            menu.Insert(static_cast<size_t>(position), PositionSubmenu, Text("MNU/EDIT/POSITION"),
                        sub);
        target = sub;
    }
    wxVMenu* properties = NewMenu(!popup);
    // The hook may fill the properties menu in its own way; the standard page attribute menus are
    // the fallback.
    if (m_hooks.fillPagePropertiesMenu)
        m_hooks.fillPagePropertiesMenu(*properties);
    else
        AppendPageAttributeMenus(*properties, true, m_controller.GetAccel());
    // The cast is unchecked, so a menu passed in for a popup must really be a wxVMenu.
    auto* into = static_cast<wxVMenu*>(target);
    into->Append(3798, Text("MNU/CONTEXT/SETPAGEPROPERTIES"), properties);
    into->Append(3799, Text("MNU/CONTEXT/SELECTTHISPAGE"), Text("MNU/CONTEXT/SELECTTHISPAGETIP"));
    wxVMenu* fit = NewMenu(!popup);
    AppendItems(*fit, FitItems);
    into->AppendSubMenu(fit, Text("MNU/CONTEXT/FITPOSITION"));
}

wxVMenu* MainMenus::BuildImpositionMenu(int mode)
{
    wxVMenu* menu = NewMenu(true);
    AppendItems(*menu, ImpoSides);
    AppendItems(*menu, ImpoKinds);
    // The closing separator belongs to this block. In quick mode the block is skipped, and the
    // separator that ends ImpoKinds already divides the menu from ImpoModes.
    if (mode != QuickMode)
    {
        AppendItems(*menu, ImpoAutomatic);
        if (mode == ExpertMode)
            menu->AppendCheckItem(CropPageItem, CropPageMenuLabel(Text("LAYOUT/CROPPAGE")),
                                  Text("MNU/IMPO/AUTOMORETIP"));
        menu->AppendSeparator();
    }
    AppendItems(*menu, ImpoModes);
    return menu;
}

wxVMenu* MainMenus::BuildViewMenu(int mode)
{
    wxVMenu* menu = NewMenu(true);
    // Kept in a member so that a mode change can add or remove the tools row. The View menu owns
    // it as a submenu, so it must not be deleted separately.
    m_toolbars = NewMenu(true);
    for (const Item& item : ToolbarItems)
        if (item.id != ToolsToolbarItem || mode != QuickMode)
            AppendItem(*m_toolbars, item);
    menu->AppendSubMenu(m_toolbars, Text("MNU/VIEW/TOOLBARS"));
    AppendItems(*menu, ViewZoomItems);
    AppendItems(*menu, ViewFlagItems);
    wxVMenu* snap = NewMenu(true);
    AppendItems(*snap, SnapItems);
    menu->AppendSubMenu(snap, Text("MNU/VIEW/SNAPTO"));
    return menu;
}

wxVMenu* MainMenus::BuildWindowMenu(int mode)
{
    wxVMenu* menu = NewMenu(true);
    AppendItems(*menu, WindowHead);
    if (mode == ExpertMode)
        AppendItems(*menu, WindowExpert);
    AppendItems(*menu, WindowTail);
    return menu;
}

wxVMenu* MainMenus::BuildHelpMenu()
{
    wxVMenu* menu = NewMenu(true);
    AppendItems(*menu, HelpItems);
    return menu;
}

wxMenu* MainMenus::BuildPagesMenu(int mode)
{
    // A missing hook and a hook that returns null both lead to the standard Pages menu. The mode
    // is recorded either way, so InstallImpositionMenu can tell when the menu was built for
    // another mode.
    wxMenu* menu = m_hooks.buildPagesMenu ? m_hooks.buildPagesMenu(mode) : nullptr;
    m_pagesMode = mode;
    return menu ? menu : BuildMainPagesMenu(m_controller.GetAccel(), mode);
}

wxVMenu*& MainMenus::ImpositionMenuOf(int mode)
{
    // Returns the slot itself rather than its value, so callers can store a newly built menu
    // through the reference.
    return m_impo[ModeIndex(mode)];
}

wxMenuBar* MainMenus::BuildMenuBar()
{
    const int mode = m_controller.GetMode();
    m_menuMode = mode;
    // The old bar's menus go with it; the kept ones must not dangle.
    for (wxVMenu*& menu : m_impo)
    {
        // Menus off the bar are deleted now; attached ones are destroyed with the old bar at the
        // end. Both kinds of pointer are cleared before new menus take their place.
        if (menu && !IsAttached(menu))
            delete menu;
        menu = nullptr;
    }
    if (m_pages && !IsAttached(m_pages))
        delete m_pages;
    m_pages = nullptr;

    auto* bar = new wxMenuBar();
    m_file = BuildFileMenu(mode);
    m_edit = BuildEditMenu(mode, false);
    ImpositionMenuOf(mode) = BuildImpositionMenu(mode);
    bar->Append(m_file, Text("MNU/FILE"));
    bar->Append(m_edit, Text("MNU/EDIT"));
    bar->Append(ImpositionMenuOf(mode), Text("MNU/IMPO"));
    // The menu is built in quick mode as well, but is then kept off the bar and stays ours to
    // delete.
    m_pages = BuildPagesMenu(mode);
    if (mode != QuickMode)
        bar->Append(m_pages, GetPagesMenuTitle());
    m_view = BuildViewMenu(mode);
    m_window = BuildWindowMenu(mode);
    m_help = BuildHelpMenu();
    bar->Append(m_view, Text("MNU/VIEW"));
    bar->Append(m_window, Text("MNU/WINDOW"));
    bar->Append(m_help, Text("MNU/HELP"));
    // The old bar is fetched before the swap and deleted after it, so the frame does not point at
    // a destroyed bar in between. On the first call it may be null, which delete accepts.
    wxMenuBar* old = m_frame.GetMenuBar();
    m_frame.SetMenuBar(bar);
    delete old;
    return bar;
}

void MainMenus::ReplaceEditMenu(int mode)
{
    wxMenuBar* bar = m_frame.GetMenuBar();
    wxVMenu* edit = BuildEditMenu(mode, false);
    // Replace hands the old menu back to the caller, so it must be deleted here. m_edit is moved
    // to the new menu first.
    wxMenu* old = bar->Replace(1, edit, Text("MNU/EDIT"));
    m_edit = edit;
    delete old;
}

void MainMenus::RemoveModeFourItems()
{
    // The separator that came with these items stays behind beside the next one.
    // UpdateMenusForMode removes the double afterwards with CleanSeparators.
    DeleteItem(*m_file, 3707);
    DeleteItem(*m_file, 3708);
    for (const Item& item : WindowExpert)
        DeleteItem(*m_window, item.id);
}

void MainMenus::InsertModeFourItems()
{
    // The test keeps the block from being inserted twice. The separator lands at 7 and the two
    // items at 8 and 9, which pushes the separator that was at 7 down to 10.
    if (!m_file->FindChildItem(3707))
    {
        size_t position = ExpertFilePosition;
        for (const Item& item : FileExpert)
            InsertItem(*m_file, position++, item);
    }
    size_t after = 0;
    // The search also yields the anchor's position. With the full head table that is 7, so the
    // five expert rows go to 8 through 12 in table order. Without the anchor nothing is inserted.
    if (!m_window->FindChildItem(LastWindowHeadItem, &after))
        return;
    for (const Item& item : WindowExpert)
        if (!m_window->FindChildItem(item.id))
            InsertItem(*m_window, ++after, item);
}

// Sets up the bar for a mode other than quick. Coming from quick mode, the Pages menu has to
// return first, so that index 3 means Pages in the steps below.
void MainMenus::InstallImpositionMenu(int previousMode, int mode)
{
    wxMenuBar* bar = m_frame.GetMenuBar();
    if (previousMode == QuickMode)
    {
        if (!m_pages)
            m_pages = BuildPagesMenu(mode);
        bar->Insert(3, m_pages, GetPagesMenuTitle());
        if (!m_toolbars->FindChildItem(ToolsToolbarItem))
            InsertItem(*m_toolbars, 1, ToolbarItems[1]);
    }
    wxVMenu*& impo = ImpositionMenuOf(mode);
    // The menu is built the first time its mode is needed and reused from its slot later.
    if (!impo)
        impo = BuildImpositionMenu(mode);
    // The comparison skips the swap when both modes share a slot. The menu that Replace hands back
    // is not deleted, because its slot in m_impo still holds it for the next change.
    if (bar->GetMenu(2) != impo)
        bar->Replace(2, impo, Text("MNU/IMPO"));
    // A Pages menu built for another mode is replaced here. Going from quick mode to 4 with the
    // menu BuildMenuBar made, the one for mode 1 is first inserted at 3, then exchanged for a new
    // one and deleted.
    if (m_pagesMode != mode && IsAttached(m_pages))
    {
        wxMenu* old = m_pages;
        m_pages = BuildPagesMenu(mode);
        bar->Replace(3, m_pages, GetPagesMenuTitle());
        delete old;
    }
}

void MainMenus::UpdateMenusForMode()
{
    wxMenuBar* bar = m_frame.GetMenuBar();
    const int mode = m_controller.GetMode();
    // The comparison is with the mode the bar was last built for, so repeated calls in the same
    // mode cost nothing.
    if (!bar || mode == m_menuMode)
        return;
    const int previous = m_menuMode;
    // The Edit menu is made anew for the mode: the same items the builder
    // gives, where inserting them one by one could only come out equal.
    ReplaceEditMenu(mode);
    if (mode == QuickMode)
    {
        wxVMenu*& impo = ImpositionMenuOf(mode);
        if (!impo)
            impo = BuildImpositionMenu(mode);
        bar->Replace(2, impo, Text("MNU/IMPO"));
        // The full bar has seven menus and quick mode has six, so a count above six means Pages is
        // still at index 3. Remove does not delete it: m_pages keeps it, and it is ours again.
        if (bar->GetMenuCount() > 6)
            bar->Remove(3);
        DeleteItem(*m_toolbars, ToolsToolbarItem);
        if (previous == ExpertMode)
            RemoveModeFourItems();
    }
    else
    {
        InstallImpositionMenu(previous, mode);
        if (mode != ExpertMode && previous == ExpertMode)
            RemoveModeFourItems();
        if (mode == ExpertMode)
            InsertModeFourItems();
    }
    // Runs after all insertions and removals, since these can leave separators side by side or at
    // the end of a menu.
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        CleanSeparators(*bar->GetMenu(i));
    // Set last, once the bar really matches the mode.
    m_menuMode = mode;
}

// Removes separators that are first, last or repeated, in submenus as well. For example,
// separator, A, separator, separator, B, separator becomes A, separator, B.
void MainMenus::CleanSeparators(wxMenu& menu)
{
    bool previousSeparator = true; // a separator first goes too
    wxMenuItemList& items = menu.GetMenuItems();
    for (auto it = items.begin(); it != items.end();)
    {
        wxMenuItem* item = *it;
        // The iterator moves on before the item may be destroyed, because Destroy takes the item's
        // node out of the very list being walked.
        ++it;
        if (item->IsSeparator())
        {
            if (previousSeparator)
                menu.Destroy(item);
            previousSeparator = true;
        }
        else
        {
            previousSeparator = false;
            if (wxMenu* sub = item->GetSubMenu())
                CleanSeparators(*sub);
        }
    }
    // The pass above keeps a separator that follows an item, as it cannot know whether another
    // item comes. One left at the end is removed here.
    while (menu.GetMenuItemCount() > 0)
    {
        wxMenuItem* last = menu.FindItemByPosition(menu.GetMenuItemCount() - 1);
        if (!last->IsSeparator())
            break;
        menu.Destroy(last);
    }
}

void MainMenus::RelabelMenu(wxVMenu& menu, bool popup)
{
    const auto& keys = LabelKeys();
    for (wxMenuItem* item : menu.GetMenuItems())
    {
        if (item->IsSeparator())
            continue;
        const int id = item->GetId();
        // These two labels cannot come from the key map: one has a short form for popups, and the
        // other is cut from a longer text.
        if (id == MarksToolItem)
            menu.SetDirectLabel(id, Text(popup ? "MNU/IMPO/CUSTMARKSVARSHORT"
                                               : "MNU/IMPO/CUSTMARKSVAR"));
        else if (id == CropPageItem)
            menu.SetDirectLabel(id, CropPageMenuLabel(Text("LAYOUT/CROPPAGE")));
        else
        {
            auto found = keys.find(id);
            // This file's keys come first, then those of the Pages menu. An id in neither map
            // keeps its label.
            if (found != keys.end())
                menu.SetDirectLabel(id, Text(found->second));
            else if ((found = PagesMenuLabelKeys().find(id)) != PagesMenuLabelKeys().end())
                menu.SetDirectLabel(id, Text(found->second));
        }
        // The cast gives null both for an item without a submenu and for a submenu of another menu
        // class, and either is skipped.
        if (auto* sub = dynamic_cast<wxVMenu*>(item->GetSubMenu()))
            RelabelMenu(*sub, popup);
    }
}

void MainMenus::RelabelMenus()
{
    // Before BuildMenuBar has run there is nothing to relabel. The toolbars menu needs no call of
    // its own below, as it is reached through the View menu.
    if (!m_file || !m_edit || !m_view || !m_toolbars || !m_window || !m_help)
        return;
    for (wxVMenu* menu : {m_file, m_edit, m_view, m_window, m_help})
        RelabelMenu(*menu, false);
    // Cached imposition menus that are off the bar are relabelled too; otherwise they would come
    // back with their old texts at the next mode change.
    for (wxVMenu* menu : m_impo)
        if (menu)
            RelabelMenu(*menu, false);
    if (auto* pages = dynamic_cast<wxVMenu*>(m_pages))
        RelabelMenu(*pages, false);
}

bool MainMenus::IsCommandAvailable(int id) const
{
    return IsCommandAvailable(id, m_controller.GetMode(), LastEditTool());
}

// Decides from its arguments alone, so it can be asked about a mode other than the current one.
// The tests run from strictest to loosest, and an id in none of the lists is available in every
// mode.
bool MainMenus::IsCommandAvailable(int id, int mode, int lastEditTool)
{
    // The ids of FileExpert and WindowExpert appear here as well. An item added to those tables
    // needs its id in this list to be held to expert mode.
    const bool expertOnly = id == 3104 || id == 3105 || id == 3110 || id == 3111 || id == 3122 ||
                            id == 3707 || id == 3708 || id == 3779 || id == 5630 ||
                            InRange(id, 5634, 5636);
    if (expertOnly)
        return mode == ExpertMode;
    const bool notQuick =
        id == 3114 || id == 3729 || id == 3730 || InRange(id, 3732, 3735) ||
        InRange(id, 3741, 3744) || id == 3748 || InRange(id, 5597, 5599) ||
        InRange(id, 5609, 5613) || InRange(id, 5615, 5622) || InRange(id, 5624, 5629) ||
        id == 5631 || id == 5632 || InRange(id, 5638, 5641) || id == 5647 || id == 5648 ||
        InRange(id, 5678, 5690) || InRange(id, 5692, 5698) || id == 9161 || id == 9168;
    if (notQuick)
        return mode != QuickMode;
    // Quick mode allows these three just while the mark tool was the last edit tool: mode 1 with
    // tool 4 gives true, mode 1 with tool 3 gives false.
    if (InRange(id, 3726, 3728))
        return mode != QuickMode || lastEditTool == MarkTool;
    return true;
}

wxString MainMenus::GetPagesMenuTitle() const
{
    if (m_controller.GetMode() == QuickMode)
        return wxString();
    const DataProstredi& document = m_controller.GetDocument();
    const PageGroups* groups = document.GetPageGroups();
    // The hook's group takes precedence over the document's current one. Without either the id is
    // -1, which leaves the letter empty and skips the rotation test.
    const int groupId = m_hooks.pagesMenuGroup ? m_hooks.pagesMenuGroup()
                                               : (groups ? groups->GetCurrentGroupId() : -1);
    wxString letter;
    const Montaz* current = m_controller.GetCurrentMontaz();
    if (groups && current && groupId >= 0)
        letter = GroupLetter(*current, *groups, groupId);
    // Trim drops blanks at the end, such as one left in front of an empty letter.
    wxString title = FormatMsgStr(Text("MNU/PAGES"), letter).Trim();
    // Any rotation of the group's pages to an orientation counts as on.
    if (groups && groupId >= 0 && groups->HasGroup(groupId) &&
        groups->FindGroup(groupId).autoOrientMode != 0)
        title << wxS(' ') << Text("MNU/PAGES/AUTOROT");
    return title;
}

void MainMenus::UpdatePagesMenuTitle()
{
    wxMenuBar* bar = m_frame.GetMenuBar();
    // Both modes are checked because the controller may already have left quick mode while the bar
    // still shows it. Index 3 is then the View menu, which would otherwise get the Pages title.
    if (!bar || m_controller.GetMode() == QuickMode || m_menuMode == QuickMode ||
        bar->GetMenuCount() < 4)
        return;
    const wxString title = GetPagesMenuTitle();
    // The label is set just when it differs, which spares the bar a needless update.
    if (bar->GetMenuLabel(3) != title)
        bar->SetMenuLabel(3, title);
}

// Resets the palette state that BuildEditMenu changed for a popup, so items added later are no
// longer tied to the canvas window.
void MainMenus::PopupClosed()
{
    m_paletteItemsFollow = true;
    m_dockPaletteAt = 0;
}
