#pragma once

#include "FSides.h"
#include "TextAttr.h"

#include <wx/string.h>

class CustomMark;
class DataProstredi;

// What the mark-text editor (a rich-text control of the mark palettes)
// reports of its selection.
struct EditorSelection
{
    long from = 0;
    long to = 0;
    // The length of the editor's text.
    long textLength = 0;
    // The text mark the editor shows; null when it shows none.
    CustomMark* mark = nullptr;
    // The format at the selection.
    TextAttr attr{0, true};
    // The editor counts a line break as two characters.
    bool lineBreaksAsTwo = false;
};

// What the editor's selection holds.
enum EditorSelectionKind : int
{
    // No editor of that id is open, or it is no mark-text editor.
    EditorMissing = -1,
    EditorNoRange = 0,
    EditorRange = 1,
    // Nothing applies to the range.
    EditorMixed = 2,
};

// The values of the sheet-size palette.
struct SheetSizePaletteValues
{
    // The width and height fields hold valid numbers.
    bool widthValid = false;
    bool heightValid = false;
    double width = 0.0;
    double height = 0.0;
    FSides margins;
    int rotation = 0;
    int originalRotation = 0;
    bool nonPrint = false;
    wxString presetName;
    // Its automatic-orientation check box.
    bool autoOrientation = false;
};

// The values of the plate palette.
struct PlatePaletteValues
{
    double width = 0.0;
    double height = 0.0;
    FSides margins;
    double x = 0.0;
    double y = 0.0;
    bool identShift = true;
    wxString name;
    bool asSheet = false;
};

// The dialogs and palettes that the mark, font, sheet-size and plate
// commands read: the font dialog, the mark-text editor, and the sheet-size
// and plate palettes of the main window. They are windows far above this
// library, so they hand their entry points down at start. Until then the
// commands act as without a main window: no dialog opens ("nothing
// chosen"), no editor or palette is found, and nothing changes.
struct PaletteServices
{
    // The font dialog, shown until the user picks a face the engine
    // accepts; false when cancelled. size below 0: no size is offered and
    // it stays.
    bool (*chooseFont)(DataProstredi* document, const wxString& title, wxString& face, double& size,
                       int& style, int& weight) = nullptr;

    // The mark-text editor last made current; 0 when none.
    int (*getCurrentTextEditorId)() = nullptr;
    // The main window commits the pending edit of its focused control.
    void (*commitPendingEdit)(DataProstredi* document) = nullptr;
    // The selection of the mark-text editor with the id (EditorSelectionKind).
    int (*getEditorSelection)(int editorId, EditorSelection& out) = nullptr;
    // Shows the mark's text in the editor again and commits the edit
    // (written back to the mark) with the selection from, to.
    void (*reloadAndCommitEditor)(int editorId, CustomMark& mark, long from, long to) = nullptr;
    // Enables the editor with the id and its parent when disabled and gives
    // it the keyboard focus; false when it is not open.
    bool (*focusTextEditor)(int editorId) = nullptr;

    // The palettes of the main window; false when not open.
    bool (*readSheetSizePalette)(const DataProstredi* document,
                                 SheetSizePaletteValues& out) = nullptr;
    bool (*readPlatePalette)(const DataProstredi* document, PlatePaletteValues& out) = nullptr;
};

// Replaces every entry point at once; a default-constructed record removes
// them.
void SetPaletteServices(const PaletteServices& services);
PaletteServices GetPaletteServices();
