#pragma once
// The controller's pushes into the sheet-size and plate panels (windows
// 7352 and 7383), part of its sweep over the palette controls. A panel that
// is not open is skipped. GUI thread only.

class CProstredi;

// The sheet panel takes the current imposition's sheet attributes, the
// automatic orientation, the size and preset name and the size texts; true
// when the palette's layout changed.
bool UpdateSheetPanel(CProstredi& controller);
// The plate panel takes the plate size (the sheet's while the plate is the
// sheet), margins, X back flag and preset name.
void UpdatePlatePanel(CProstredi& controller);
// Both panels take the document's unit.
void UpdateSheetPanelUnits(CProstredi& controller);

// The imposition's sheet and plate commands read the two panels (and the
// plate switch-on asks the plate panel's presets) through the editing
// library's seams; Remove takes the entry points away again.
void InstallSheetPanelServices();
void RemoveSheetPanelServices();

// The info bar's panels of the selected positions: the page order panel
// (7367) takes their common page, file letter and counting direction, the
// shift panel (7366) their common shift direction.
void UpdateSelectionPanels(CProstredi& controller);

// The info bar (3613) shows page 2 with the custom-mark or guide tool,
// else page 1 with positions selected, else page 0, and its labels for a
// free layout or not; true when it changed page.
bool UpdateInfoBarPage(CProstredi& controller, int toolState);

// The appearance palette's fill-order and work-and-turn buttons take the
// current imposition's fill order, first-page corner and turning; true when
// the work-and-turn button was shown or hidden.
bool UpdateFillAndTurnButtons(CProstredi& controller);

// Gives the window the builders of its creep correction (3104), auto-fill
// (3111) and align (3126) palette rows.
class wxMainFrm;
void FillLayoutPaletteHooks(wxMainFrm& frame);

// Hands the calls above to the main window's sweep and assembly, and the
// linked-move dialog to the imposition's link command.
void InstallLayoutPanelCalls();
