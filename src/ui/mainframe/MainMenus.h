#pragma once
// The main window's menus: the menu bar arranged for the interface mode
// (1 quick, 2 standard, 4 expert), the Edit menu that doubles as the
// canvas's position context menu, one Imposition menu per mode, the switch
// of the bar when the mode changes, the relabelling after a shortcut or
// language change, the Pages menu's title and the rule which commands exist
// in a mode.
//
// How the frame uses it: it owns one MainMenus, made after the controller
// (`m_menus = std::make_unique<MainMenus>(*this, *controller, hooks)`), and
// calls BuildMenuBar where the bar is first wanted, UpdateMenusForMode
// after a mode change, RelabelMenus after the shortcut editor. The
// MainMenus must be destroyed before the frame's menu bar: it deletes the
// menus it keeps off the bar. GUI thread only.
//
// Shortcut keys are shown in the bar's labels but never registered with the
// toolkit as accelerators: the kit's shortcut dispatcher runs them once, so
// a key never fires twice nor while a text field keeps it.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <memory>

class CProstredi;
class wxFrame;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxVMenu;

// What the menus ask of the windows around them. Empty entries give the
// neutral answer noted.
struct MainMenuHooks
{
    // The canvas's last editing tool (3 positions, 4 custom marks, 5 first
    // page); 3 when empty.
    std::function<int()> lastEditTool;
    // The Pages menu built by the page list for a mode; when empty or null
    // the menu of BuildMainPagesMenu stands in.
    std::function<wxMenu*(int mode)> buildPagesMenu;
    // Hands a recent-files submenu to one of the controller's histories
    // (jobs false: templates, 9103; true: jobs, 9104); when empty the menus
    // show the controller's histories themselves (SyncHistoryMenu).
    std::function<void(wxMenu& menu, bool jobs)> attachHistoryMenu;
    // Fills the context menu's add-palette submenu with the closed palettes.
    std::function<void(wxMenu& menu)> addClosedPaletteItems;
    // Fills the page-properties submenu (3798) of the position items; when
    // empty it gets the attribute submenus with the main window's ids.
    std::function<void(wxMenu& menu)> fillPagePropertiesMenu;
    // The page group the Pages menu stands for (the page strip in view, else
    // the document's current group); the document's current group when
    // empty.
    std::function<int()> pagesMenuGroup;
};

class MainMenus
{
public:
    MainMenus(wxFrame& frame, CProstredi& controller, MainMenuHooks hooks = {});
    ~MainMenus();
    MainMenus(const MainMenus&) = delete;
    MainMenus& operator=(const MainMenus&) = delete;

    // Builds the whole bar for the controller's mode and installs it on the
    // frame (a bar in place is replaced and destroyed).
    wxMenuBar* BuildMenuBar();
    // The Edit menu of the bar (popup false) or the position context menu of
    // the canvas (popup true; the caller destroys it after showing it).
    wxVMenu* BuildEditMenu(int mode, bool popup);
    wxVMenu* BuildImpositionMenu(int mode);
    // The position items: in the popup straight into the menu (only when a
    // selected position holds a page), in the bar as submenu 3803, appended
    // (position below 0) or inserted at position.
    void AddPositionMenu(bool popup, wxMenu& menu, int position);
    // Rearranges the bar when the controller's mode is not the one it was
    // arranged for; nothing without a bar.
    void UpdateMenusForMode();
    // Every label again, with the shortcut texts the table holds now.
    void RelabelMenus();
    // Whether the command exists in the controller's mode.
    bool IsCommandAvailable(int id) const;
    static bool IsCommandAvailable(int id, int mode, int lastEditTool);

    // Brings the File menu's recent-files submenu of 9103 (templates) or
    // 9104 (jobs) in step with the controller's history; true when it has
    // items. The command states call it whenever the item is updated, so
    // an entry added by an open shows the next time the menu opens.
    bool SyncHistoryMenu(int id);

    wxString GetPagesMenuTitle() const;
    void UpdatePagesMenuTitle();

    // The mode the bar is arranged for; 0 before the first bar.
    int GetMenuMode() const { return m_menuMode; }
    wxMenuBar* GetMenuBar() const;
    wxVMenu* GetFileMenu() const { return m_file; }
    wxVMenu* GetEditMenu() const { return m_edit; }
    wxVMenu* GetViewMenu() const { return m_view; }
    wxVMenu* GetToolbarsMenu() const { return m_toolbars; }
    wxVMenu* GetWindowMenu() const { return m_window; }
    wxVMenu* GetHelpMenu() const { return m_help; }
    wxMenu* GetPagesMenu() const { return m_pages; }

    // The context menu's flags: the palette items follow the update (cleared
    // while a context menu with its add-palette submenu is up) and the
    // window a palette added from that submenu docks at (7359 or 0).
    bool PaletteItemsFollowUpdate() const { return m_paletteItemsFollow; }
    int GetDockPaletteAt() const { return m_dockPaletteAt; }
    // The popup closed: both flags back to normal.
    void PopupClosed();

    // Removes separators that begin or end a menu or follow another one, in
    // the menu and its submenus.
    static void CleanSeparators(wxMenu& menu);

private:
    wxVMenu* NewMenu(bool showKeys) const;
    wxVMenu* BuildFileMenu(int mode);
    wxVMenu* BuildViewMenu(int mode);
    wxVMenu* BuildWindowMenu(int mode);
    wxVMenu* BuildHelpMenu();
    wxMenu* BuildPagesMenu(int mode);
    wxVMenu*& ImpositionMenuOf(int mode);
    void InstallImpositionMenu(int previousMode, int mode);
    void InsertModeFourItems();
    void RemoveModeFourItems();
    void ReplaceEditMenu(int mode);
    void RelabelMenu(wxVMenu& menu, bool popup);
    bool IsAttached(const wxMenu* menu) const;
    bool FreeLayout() const;
    int LastEditTool() const;

    wxFrame& m_frame;
    CProstredi& m_controller;
    MainMenuHooks m_hooks;
    int m_menuMode = 0;
    wxVMenu* m_file = nullptr;
    wxVMenu* m_edit = nullptr;
    wxVMenu* m_view = nullptr;
    wxVMenu* m_toolbars = nullptr;
    wxVMenu* m_window = nullptr;
    wxVMenu* m_help = nullptr;
    // The Imposition menus of modes 1, 2 and 4, built on first use and kept.
    wxVMenu* m_impo[3] = {nullptr, nullptr, nullptr};
    wxMenu* m_pages = nullptr;
    int m_pagesMode = 0;
    bool m_paletteItemsFollow = true;
    int m_dockPaletteAt = 0;
};

// The recent-file commands: job i (newest first) is RecentJobsBaseId + i,
// template i is RecentTemplatesBaseId + i; ten of each.
constexpr int RecentJobsBaseId = 3806;
constexpr int RecentTemplatesBaseId = 3817;
constexpr int RecentFilesCount = 10;

// Fills the menu with one item per history entry (at most ten): the
// entry's number as its mnemonic and its file name, the full path as help.
// True when the menu already showed exactly these entries (nothing done).
bool FillRecentFilesMenu(wxMenu& menu, const wxArrayString& history, int baseId);

// The label of 3779: the text of "LAYOUT/CROPPAGE" after its first at sign
// (a width prefix), the whole text when it has none.
wxString CropPageMenuLabel(const wxString& text);
