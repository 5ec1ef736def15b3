#pragma once
// The palette framework's operations that the kit's content panel, title
// bar and timers call. The framework above the kit installs them; until it
// has, each is null and the callers skip the call. Tests install their own.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class PaletteOwner;
class wxWindow;

struct PaletteFrameworkCalls
{
    // Lays the docks out (see the framework's RelayoutPanels); true when
    // anything changed.
    bool (*relayoutPanels)(int dropIndex, int dropState, bool finishAtOnce, bool showIndicator,
                           bool forceChanged, bool floatingOnly, PaletteOwner* fitPalette) = nullptr;
    // Queues (add) or unqueues a palette's deferred content layout.
    void (*scheduleDeferredLayout)(int paletteId, bool add) = nullptr;
    // Shows the appearance palette's advanced items when the job needs them.
    void (*checkAdvancedLayout)() = nullptr;
    // Shows a hidden mark control again.
    void (*showMarkControl)(int checkBoxId) = nullptr;
    // Finds (and unless probeOnly performs) the docking of a palette at a
    // screen point.
    bool (*dockAtCursor)(PaletteOwner* palette, const wxPoint& point, bool probeOnly, int* state,
                         int* previewState, int* index) = nullptr;
    // Puts a question to the user with the program's message box (buttons
    // and answers: 1 OK, 2 Cancel); position, when given, is the screen
    // point the box is placed at.
    int (*askQuestion)(wxWindow* parent, const wxString& message, const wxString& title, int buttons,
                       const wxPoint* position) = nullptr;
    // The floating palettes, bottom to top. Without it a title drag's
    // release only considers its own palette.
    std::vector<PaletteOwner*> (*floatingPalettes)() = nullptr;
    // A toolbar palette whose content stands in a toolbar dock takes it
    // back into its frame and shows the frame (a gripper drag out).
    void (*releaseFromToolbarDock)(PaletteOwner* palette) = nullptr;
};

// Asks through askQuestion; Cancel (2) when nobody can be asked.
int AskPaletteQuestion(wxWindow* parent, const wxString& message, const wxString& title, int buttons,
                       const wxPoint* position);

void SetPaletteFrameworkCalls(const PaletteFrameworkCalls& calls);
const PaletteFrameworkCalls& GetPaletteFrameworkCalls();

// The content panel's shorthand for the relayout it asks after a content
// change: no drop target, not at once, the palette's floating state.
bool RelayoutDocksFor(PaletteOwner* palette);
