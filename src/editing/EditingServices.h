#pragma once

#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class DataProstredi;
class FRect;
class Guidelines;
class Montaz;
class ViewCanvas;
struct SheetPaintArea;

// Options of the controller and the navigator strip that the sheet view
// reads while it draws.
enum class ViewOption : int
{
    // Page previews are drawn in the positions.
    ShowPreviews,
    // Preference "Rulers".
    Rulers,
    // Navigator check box "NAVIG/LINES".
    RulerLines,
    // Navigator check box "NAVIG/DIMENSIONS".
    Dimensions,
    // Preference "Guidelines" (bit 0: shown).
    Guidelines,
    // Preference "ShowCoords" (bit 0 coordinates, bit 1 marks with their
    // line widths).
    ShowCoords,
};

// What the editing of an imposition asks of the windows and the controller
// above it: the canvas's interactive state and paint area, the controller's
// editing-mode record (3 positions, 4 custom marks, 5 page assignment,
// 6 guides), the view options, the position palette's fields and the
// dialog that picks the source of a mark link. Those live far above this
// library, so they hand their entry points down at start. Until then the
// imposition behaves as one without a canvas and without a controller: no
// interactive state, no editing-mode record, options off, nothing shown.
struct EditingServices
{
    // The interactive state of the imposition's canvas; 0 without one.
    int (*getCanvasState)(const Montaz& imposition) = nullptr;
    void (*setCanvasState)(Montaz& imposition, int state) = nullptr;
    // The paint area of the imposition's canvas; false without a canvas.
    bool (*getPaintArea)(const Montaz& imposition, SheetPaintArea& area) = nullptr;
    // The editing mode of the document's controller; -1 without a record.
    int (*getEditMode)(const DataProstredi* document) = nullptr;
    // Switches the editing mode; guides may be null (the mode without them).
    void (*setEditMode)(DataProstredi* document, int mode, const Guidelines* guides) = nullptr;
    // Leaves the guideline state of the main window.
    void (*leaveGuidelineMode)(DataProstredi* document) = nullptr;
    // The value of a view option (flags for the bit options); 0 when off.
    int (*getViewOption)(const DataProstredi* document, ViewOption option) = nullptr;
    // The position palette's X and Y fields (controls 6767 and 6768): the
    // values, or emptied when valid is false.
    void (*showPositionOrigin)(DataProstredi* document, bool valid, double x, double y) = nullptr;
    // Reveals the custom-marks entry of the marks palette (command 3833).
    void (*revealMarkInPalette)(DataProstredi* document, int command) = nullptr;
    // The dialog that links the selected marks to a stepping mark of an
    // earlier imposition; true for OK, after it set the links.
    bool (*chooseLinkSource)(Montaz& imposition, const std::vector<wxString>& labels,
                             const std::vector<int>& impositionIds,
                             const std::vector<int>& markIds) = nullptr;
    // Asks the controller to recompute and redraw its views.
    void (*refreshViews)(DataProstredi* document) = nullptr;
    // The canvas that shows the imposition, null when none does.
    ViewCanvas* (*getViewCanvas)(const Montaz& imposition) = nullptr;
    // The imposition is the job's current one (the one shown).
    bool (*isCurrentImposition)(const Montaz& imposition) = nullptr;
    // Flashes a sheet rectangle of the front on the imposition's canvas
    // (the canvas runs a PositionFlash); an empty one shows nothing.
    void (*flashPositionRect)(Montaz& imposition, const FRect& sheetRect) = nullptr;
};

// Replaces every entry point at once; a default-constructed record removes
// them.
void SetEditingServices(const EditingServices& services);
const EditingServices& GetEditingServices();

// The editing mode of the imposition's controller, -1 without a record.
int GetEditMode(const Montaz& imposition);
// Nothing without a record.
void SetEditMode(Montaz& imposition, int mode, bool withGuides);
// The canvas's interactive state, 0 without a canvas.
int GetCanvasState(const Montaz& imposition);
int GetViewOption(const Montaz& imposition, ViewOption option);

// Hands the editing library's answers down to the imposition library (the
// extent right and the plate rectangle of a side). The program calls it at
// start and tests in their setup.
void InstallEditingServices();
