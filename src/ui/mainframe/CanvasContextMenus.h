#pragma once
// The canvas's context menus: a right press on the sheet opens the mark
// context menu while custom marks are edited, the Edit menu's popup form
// otherwise. While the menu is up the dispatcher forwards its commands with
// the point it was opened at, so that a mark added from it lands there.
//
// How the frame uses it: it owns one, made after its menus and dispatcher,
//   m_canvasMenus = std::make_unique<CanvasContextMenus>(*this, *controller,
//                                                         *menus, *dispatch, hooks);
// and answers the canvas's right press with one call:
//   void wxMainFrm::OnCanvasContextMenu(wxMouseEvent& e) { m_canvasMenus->Show(e); }
// GUI thread only.

#include <functional>
#include <memory>

#include <wx/gdicmn.h>

class CProstredi;
class CommandDispatch;
class CustomMark;
class MainMenus;
class wxFrame;
class wxMenu;
class wxMouseEvent;
class wxVMenu;

// What the menus ask of the windows around them. Empty entries give the
// neutral answer noted.
struct CanvasMenuHooks
{
    // The canvas's working mode: the last editing tool of 3 to 5, 6 while
    // guides are edited (3).
    std::function<int()> workingMode;
    // The layer submenu of the marks' PDF properties (kind 0 custom
    // marks); null or empty: the submenu is left out.
    std::function<wxMenu*(int kind)> buildLayerMenu;
    // Brings the mark's first occurrence on the current sheet into view;
    // false when it shows nowhere on that sheet (false).
    std::function<bool(const CustomMark& mark)> showMarkOnCurrentSheet;
};

class CanvasContextMenus
{
public:
    CanvasContextMenus(wxFrame& frame, CProstredi& controller, MainMenus& menus,
                       CommandDispatch& dispatch, CanvasMenuHooks hooks = {});
    ~CanvasContextMenus();
    CanvasContextMenus(const CanvasContextMenus&) = delete;
    CanvasContextMenus& operator=(const CanvasContextMenus&) = delete;

    // The right press on the canvas (event position in canvas window
    // pixels): the menu of the working mode, shown at the pointer through
    // the kit's popup runner (RunMenuPopup) and destroyed. The event is
    // skipped so that it goes on to the canvas's other handlers.
    void Show(wxMouseEvent& event);

    // The mark context menu, new; the caller destroys it.
    wxVMenu* BuildMarkContextMenu();

    // The point of the popup whose commands are still to come, while there
    // is one.
    bool HasOpenOrigin() const { return m_originOpen; }

private:
    wxVMenu* NewMenu() const;
    void AppendCopySubmenu(wxVMenu& menu, const char* label, int firstId, bool laterOnly);
    void CloseOrigin(int popup);

    wxFrame& m_frame;
    CProstredi& m_controller;
    MainMenus& m_menus;
    CommandDispatch& m_dispatch;
    CanvasMenuHooks m_hooks;
    int m_popups = 0;
    bool m_originOpen = false;
    // Lets a closing call queued for after the popup find out that this
    // object is gone.
    std::shared_ptr<CanvasContextMenus*> m_self;
};
