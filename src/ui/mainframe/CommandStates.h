#pragma once
// The enabled, checked and label states of the main window's commands,
// computed on demand from the controller, the current imposition and the
// canvas tool whenever the toolkit asks (a menu opening, the toolbars at
// idle time, and the command gate before a key or program command runs).
//
// How the frame uses it: it owns one CommandStates, made after its
// MainMenus, and binds it once: `m_states->Attach(*this);` (update-UI of
// 3701-3804, 9103, 9104, 9168 and of undo and redo with their toolbar
// twins); its destructor calls `m_states->Detach(*this)` before the states
// go. Its idle update calls UpdateImportMenuItems; thread event 2207 calls
// SetHostDocumentPath. GUI thread only.

#include <wx/string.h>

#include <functional>

class CProstredi;
class MainMenus;
class Montaz;
class PageGroups;
class wxEvtHandler;
class wxUpdateUIEvent;
class wxVMenu;

// What the states ask of the windows around them. Empty entries give the
// value noted.
struct CommandWindowState
{
    // The canvas tool in force (4 custom marks, 6 guides, else a position
    // tool); 3 when empty.
    std::function<int()> currentEditMode;
    // The canvas exists (false when empty) and its drag state (0).
    std::function<bool()> hasCanvas;
    std::function<int()> canvasDragState;
    // At least one palette floats and no palette fade runs
    // (CanArrangeFloatingPalettes).
    std::function<bool()> canArrangePalettes;
};

// The path of the document active in the host, as thread event 2207 last
// gave it; empty when there is none. GUI thread.
void SetHostDocumentPath(const wxString& path);
const wxString& GetHostDocumentPath();

// Sets the label an update-UI handler computed. Items of our menus are
// relabelled through their menu, which shows the id's shortcut text beside
// the label (and none in a menu that hides them); anything else (a tool, a
// plain menu) gets the text.
void ApplyLabel(wxUpdateUIEvent& event, const wxString& text);

// At least one palette floats, the animation timer exists and no palette
// fades in.
bool CanArrangeFloatingPalettes();

// A selected position side of the imposition that holds a page.
bool HasSelectedPlacedPage(const Montaz& imposition);

// The letter of a page group in the imposition's menus: "A" plus the
// group's index when the job uses several input files, else empty.
wxString GroupLetter(const Montaz& imposition, const PageGroups& groups, int groupId);

class CommandStates
{
public:
    CommandStates(CProstredi& controller, MainMenus& menus, CommandWindowState window = {});

    // Binds the update-UI handlers on the frame; Detach unbinds them (a
    // frame that outlives the states calls it first).
    void Attach(wxEvtHandler& frame);
    void Detach(wxEvtHandler& frame);

    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnUpdateUndo(wxUpdateUIEvent& event);
    void OnUpdateRedo(wxUpdateUIEvent& event);

    // The File menu's import items (3720 and 3725) as plain items while
    // the document is simple (no pages or the quick mode), else as submenus
    // of their placements.
    void UpdateImportMenuItems();
    void UpdateImportMenuItem(int id, const wxString& plainLabel, const wxString& submenuLabel,
                              const wxString& help);
    // The placements of the host document (3725) or of chosen files (any
    // other id); the caller owns it.
    wxVMenu* BuildImportSubmenu(int id) const;

    // The document has no page with content: no groups, or one empty one,
    // or the quick mode.
    bool IsImportSimple() const;

private:
    void UpdateImportLabels(wxUpdateUIEvent& event, Montaz& current);
    void SetFileHelp(int id, const wxString& help) const;
    int CurrentEditMode() const;

    CProstredi& m_controller;
    MainMenus& m_menus;
    CommandWindowState m_window;
};
