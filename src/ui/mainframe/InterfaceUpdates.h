#pragma once
// The full sweep that brings the toolbars and palette controls of the main
// window in line with the document after a change: the export tool's form,
// the toggles, the numbers and their units, the navigator and the palettes
// that exist. The controller runs it through its main window
// (CProstredi::UpdateToolbars, which keeps a sweep from starting inside a
// sweep); every control is found by id and skipped when absent or of
// another class. GUI thread only.

class CProstredi;
class wxFrPanel;

// force: hidden controls are updated as well.
void UpdateInterfaceControls(CProstredi& controller, bool force);

// The main toolbar's export tool (4008, 7517, 7518 or 7519) takes the form
// the export setting in force asks for; true when it changed.
bool UpdateExportTool(CProstredi& controller);

// The controls of the palette (the marks-details palette, or the one-mark
// details palette): checks, the info text, the
// show-on labels and the detail numbers; true when its layout changed.
// Nothing for a null palette.
bool UpdatePanelControls(CProstredi& controller, wxFrPanel* panel, bool force);

// The selected marks' or positions' controls of the info palette's pages:
// 2 marks or guides (tool state 4 or 6), 1 selected positions, 0 the
// imposition; true when a layout changed.
bool UpdateInfoPanel(CProstredi& controller, bool force);

// The numeric fields take the document's length and line units after a
// unit change (panel: unused until the page strips take units here).
void UpdateUnitControls(CProstredi& controller, wxFrPanel* panel);
