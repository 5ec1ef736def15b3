#pragma once
// The state all palettes share. GUI thread only; plain data without locks.

class PaletteOwner;
class wxString;
class CProstredi;

struct PaletteGlobalState
{
    // The layout was saved at main-window close: from now on palettes store
    // no placement and do not lay the docks out.
    bool closing = false;
    // Set while a built palette is being placed and shown: content
    // re-layouts and re-fits on size wait.
    bool showingPanel = false;
    // The overlap rectangles of the highlight must be collected again.
    bool layoutDirty = false;
    // The palette activated last.
    PaletteOwner* activePanel = nullptr;
    // The window carrying the highlight frame now, and the palette last
    // asked to be highlighted (-1: none).
    int highlightedId = -1;
    int lastHighlightId = -1;
    // The smallest dock height among palettes with a title check box.
    int commonDockHeight = -1;
    // Width of the painted palette frame: 3, or 4 above 180 dpi.
    int frameBorder = 3;
    // The controller the last constructed palette was given.
    CProstredi* controller = nullptr;
    // A dock relayout is running (a nested one returns at once).
    bool relayoutRunning = false;
    // The docked palettes' screen positions were recorded.
    bool positionsRecorded = false;
    // A palette changed its docked size since the last dock relayout.
    bool sizePending = false;
};
extern PaletteGlobalState Palettes;

// Back to the values at start (tests, and a new main window).
void ResetPaletteGlobals();

// Normally set: while cleared, a text-mark editor that receives the focus
// does not become the current text editor (palette activation clears it
// around focusing its content).
extern bool textFocusTracking;

// A panel whose children carry one of two tooltip sets (the mark palettes'
// group panel) switches them when the palette switches its labels.
class ToolTipSwitcher
{
public:
    virtual ~ToolTipSwitcher() = default;
    // Every child whose tooltip is the other set's text takes this set's.
    virtual void SwitchToolTips(bool alternative, const wxString& alternativeTooltip,
                                const wxString& tooltip) = 0;
};
