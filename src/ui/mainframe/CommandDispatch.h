#pragma once
// The main window's command dispatch: the routing of menu commands to their
// handlers (the first row of the table whose ids match), the gate that
// decides whether a command may run at all, the central dispatcher with its
// common steps (commit of a typed value, end of a canvas tool) and the ids
// it carries out itself, and the undo, redo, rotate and add-PDF handlers.
// Everything else goes to the controller's menu dispatcher.
//
// How the frame uses it: it owns one CommandDispatch, made after its
// MainMenus and CommandStates, fills the hooks it has, and binds it once:
//     m_dispatch->Attach(*this);
// (and `m_dispatch->Detach(*this)` in its destructor before it goes).
// Rows of the table whose handler is another part of the frame reach it
// through SetRouteHandler (a route without a handler is skipped, so the
// frame's own event table still gets it). The shortcut dispatcher of the
// kit sends its keys through SendCommand:
//     ShortcutDispatcher(accel, [this](int id) { return m_dispatch->SendCommand(id); })
// so that a key toggles a check item as the menu would. The busy loop's
// flag, the canvas tool and the context-menu origin are read through the
// hooks. GUI thread only.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CProstredi;
class CommandStates;
class MainMenus;
class Montaz;
class PageGroups;
class wxCommandEvent;
class wxFrame;
class wxMenu;
class wxMenuItem;
class wxWindow;

// The handlers of the routing table.
enum class CommandRoute
{
    None,
    DistributeSpacing,
    CustomCheckPalette,
    ToolMode,
    PaletteCheck,
    Preferences,
    ToggleRulers,
    Command,
    DuplicateRows,
    DuplicateColumns,
    DeleteColumns,
    DeleteRows,
    ClearPages,
    RotateLayout,
    ExportCommand,
    AddPdfTool,
    RecentListMenu,
    ContextHelp,
    PagesTool,
    PresetMenu,
    RotateWithSheetMenu,
    Help,
    RecentFile,
    Navigate,
    LayerMenu,
    PageStripKey,
    Undo,
    Redo,
    PaletteCommand,
    FocusCanvas,
    NewPageGroup,
    PageListItem,
    ZoomIn,
    ZoomOut,
    ZoomFit,
    About,
    PageCommand,
    ShowPagesPalette,
};

// The handler of a menu command id: the first row of the table that holds
// it; None for an id no row holds.
CommandRoute FindMenuRoute(int id);

// A submenu whose items copy the selected custom marks to another
// imposition (6500 + id) or copy and link them (6700 + id). A copy runs
// only when its command comes from such a menu: the same ids are palette
// controls too.
bool IsCopyMarksMenu(const wxMenu* menu);
// Makes a menu for the copy items (the mark context menu's builder fills
// it).
wxMenu* NewCopyMarksMenu();

// What the dispatcher asks of the frame and of the parts beside it. Empty
// entries give the neutral answer noted, or do nothing.
struct DispatchHooks
{
    // The busy loop runs: no command runs (false).
    std::function<bool()> busyLoopRunning;
    // The canvas's working mode: the last editing tool of 3-5, or 6 while
    // guides are edited (3).
    std::function<int()> workingEditMode;
    // The status bar's text cache is to be rewritten (the status cache key
    // back to 0).
    std::function<void()> resetStatusCache;
    // The window that last took a left click is forgotten.
    std::function<void()> clearLastClickedWindow;
    // 3746: the rulers' switch; when empty the frame gets command 4005.
    std::function<void()> toggleRulers;
    // 3749, 3750, 3780, 3782, 3783, 3775: the dialogs and palettes.
    std::function<void()> hotFolderSettings;
    std::function<void()> shortcutEditor;
    std::function<void()> backupDialog;
    std::function<void()> searchPalette;
    std::function<void()> goToMarkOccurrence;
    std::function<void()> exportOptions;
    // 3773 checked: the bleed-limit dialog; false when refused or
    // cancelled (false).
    std::function<bool()> limitBleedDialog;
    // 3785: lays the floating palettes out (the panels' arrangement on the
    // frame's display).
    std::function<void()> arrangePalettes;
    // 3799: the page strip of the page group is shown (opened when none
    // is open, brought forward and scrolled to its first selected page);
    // nothing until the page-strip palettes exist.
    std::function<void(int groupId)> showPageStrip;
    // Leaves the guide tool (guides hidden or locked); when empty the
    // controller's main window leaves its temporary guide mode.
    std::function<void()> leaveGuideMode;
    // A canvas redraw soon.
    std::function<void()> scheduleCanvasRedraw;
    // 8465-8564: opens the template of that menu id.
    std::function<void(int id)> openTemplateByMenuId;
    // Pops a menu up at the pointer (4007); the kit's popup runner when
    // empty.
    std::function<void(wxMenu& menu)> popupMenu;
    // The Shift key is held (the keyboard's state).
    std::function<bool()> shiftDown;
    // The window with the keyboard focus (the toolkit's).
    std::function<wxWindow*()> focusedWindow;
};

// A page of a group that a position side shows.
struct PlacedPage
{
    int group;
    int page;
};
// The pages the current sheet shows on the selected position sides (front,
// then back unless one-sided; placeholders left out), in position order.
std::vector<PlacedPage> PagesOfSelectedPositions(const Montaz& imposition, const PageGroups& groups);

// 3799: the pages the current sheet shows on the selected position sides
// (front, then back unless one-sided; placeholders left out) become the
// selected pages of their groups, each group's other pages deselected; a
// single page also becomes its group's current page. Returns the groups
// touched, each once, in the order met.
std::vector<int> SelectPagesOfSelectedPositions(Montaz& imposition, PageGroups& groups);

class CommandDispatch
{
public:
    CommandDispatch(wxFrame& frame, CProstredi& controller, MainMenus& menus,
                    CommandStates& states, DispatchHooks hooks = {});

    // Binds the routing of menu commands on the frame; Detach unbinds it (a
    // frame that outlives the dispatch calls it first).
    void Attach(wxFrame& frame);
    void Detach(wxFrame& frame);
    // The handler of a route that another part of the frame carries out.
    void SetRouteHandler(CommandRoute route, std::function<void(wxCommandEvent&)> handler);

    // Sends the command to the frame as the program re-sends it (its int
    // the id, so that a check item toggles); true when a handler took it.
    bool SendCommand(int id);

    // The gate; may turn the event's int into the item's next state.
    bool CanRunCommand(wxCommandEvent& event);
    // The item exists and is enabled; a re-sent command (int equal to its
    // id) gets the item's next state as its int.
    static bool AcceptCommandByItem(wxCommandEvent& event, const wxMenuItem* item);

    void OnCommand(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnRotateLayout(wxCommandEvent& event);
    void OnAddPdfTool(wxCommandEvent& event);
    // 3806-3827: opens an entry of the recent jobs (3806 on) or templates
    // (3817 on) when the gate lets the command through.
    void OnRecentFile(wxCommandEvent& event);
    // 4017 (templates) and 4018 (jobs): the history as a popup at the
    // pointer; an empty one shows one disabled item.
    void OnRecentListMenu(wxCommandEvent& event);

    // Set by the canvas context menu while it is up: the command comes from
    // it, opened at the window point.
    void SetContextMenuOrigin(bool on, const wxPoint& point);

private:
    void OnMenuEvent(wxCommandEvent& event);
    // Runs the event's command by its route; Skip when nothing takes it.
    void Route(wxCommandEvent& event);
    bool TakesRoute(CommandRoute route) const;
    bool AcceptedByMenuItem(wxCommandEvent& event, int id);
    bool AcceptedOffMenuBar(wxCommandEvent& event, int id);
    bool AcceptedByPopup(const wxCommandEvent& event, int id) const;
    bool RunOwnCommand(wxCommandEvent& event);
    void Forward(wxCommandEvent& event);
    void SetGuideFlag(bool shown, bool on);
    int WorkingMode() const;
    bool BusyLoopRunning() const;
    void ClearLastClicked() const;
    void Popup(wxMenu& menu);
    void ShowSelectedPagesInStrip();

    wxFrame& m_frame;
    CProstredi& m_controller;
    MainMenus& m_menus;
    CommandStates& m_states;
    DispatchHooks m_hooks;
    std::map<CommandRoute, std::function<void(wxCommandEvent&)>> m_routes;
    bool m_contextMenu = false;
    wxPoint m_contextPoint;
    // Expires with the dispatch: a command put off to later finds out.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
