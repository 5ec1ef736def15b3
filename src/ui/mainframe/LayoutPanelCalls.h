#pragma once
// What the main window's sweep and assembly ask of the layout palettes (the
// sheet and plate panels, the info bar), which lie above the main window:
// the plug-in's assembly hands the calls over. An empty call does nothing.

#include <functional>

class CProstredi;
class wxFrame;
class wxWindow;
class wxMainFrm;

struct LayoutPanelCalls
{
    // True when the palette's layout changed.
    std::function<bool(CProstredi&)> updateSheetPanel;
    std::function<void(CProstredi&)> updatePlatePanel;
    std::function<void(CProstredi&)> updateSheetPanelUnits;
    std::function<void(CProstredi&)> updateSelectionPanels;
    // True when the info bar changed page.
    std::function<bool(CProstredi&, int toolState)> updateInfoBarPage;
    // The creep correction palette's texts and follow box.
    std::function<bool(CProstredi&)> updateThicknessPalette;
    // The align palette learns the current align mode.
    std::function<bool(CProstredi&)> updateAlignPalette;
    // The appearance palette's fill-order (6742) and work-and-turn (6741)
    // buttons: made on the parent for the palette's builder, which places
    // and sizes them, and set from the current imposition (true when the
    // work-and-turn button was shown or hidden).
    std::function<wxWindow*(wxWindow* parent)> makeFillOrderButton;
    std::function<wxWindow*(wxWindow* parent)> makeTurnButton;
    std::function<bool(CProstredi&)> updateFillAndTurnButtons;
    // Fills the window's palette table hooks of the layout palettes' rows.
    std::function<void(wxMainFrm&)> fillPaletteTableHooks;
    // The imposition's panel seams, installed with the main window and
    // removed with it.
    std::function<void()> installServices;
    std::function<void()> removeServices;
    // The palette table's builders of the sheet size (3101), printing
    // plate (3122) and info (3113) palettes: the main window as parent,
    // its controller and the dock (7: the builder's own); each returns the
    // palette it made.
    std::function<wxWindow*(wxFrame& frame, CProstredi& controller, int dock)> buildSheetSizePalette;
    std::function<wxWindow*(wxFrame& frame, CProstredi& controller, int dock)> buildPlatePalette;
    std::function<wxWindow*(wxFrame& frame, CProstredi& controller)> buildInfoPalette;
    // The job's bleed limit dialog (command 3773) over the window: true
    // after OK, with the limit written into the job.
    std::function<bool(wxWindow& parent, CProstredi& controller)> runBleedLimitDialog;
    // The show-on dialog of a printer's-mark kind over its button: true
    // after OK, with the rule in value; withDefault offers the general rule.
    std::function<bool(int id, int& value, bool withDefault, wxWindow* button)> runShowOnDialog;
};

void SetLayoutPanelCalls(LayoutPanelCalls calls);
const LayoutPanelCalls& GetLayoutPanelCalls();
