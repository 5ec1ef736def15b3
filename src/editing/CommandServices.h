#pragma once

#include "FPoint.h"

#include <wx/string.h>

class CPdfPage;
class DataProstredi;
class Montaz;

// What the imposition commands ask of the controller, the job and the
// windows above this library, beyond the canvas and editing mode of
// EditingServices (and the show-advanced-layout option of SheetOrder.h):
// message boxes, the plate palette, the side panel of the margin fields and the
// job's limit on automatic bleeds. Those live above the editing library,
// so they hand their entry points down at start. Until then (and in a
// batch job) the commands act as without a window: message boxes answer
// their default (OK, Cancel, or No for a question), no palette is open and
// the job's bleed limit cannot be changed.
struct CommandServices
{
    // A message box over the main window; buttons as MessageButtons;
    // answers as MessageAnswer. rememberId names a remembered answer.
    int (*showMessage)(DataProstredi* document, const wxString& message, const wxString& title,
                       const wxString& secondText, int buttons, int rememberId) = nullptr;
    // The plate palette: whether it is open, the preset matching a sheet
    // size (-1 none), and copying a preset into the imposition.
    bool (*isPlatePaletteOpen)() = nullptr;
    int (*findPlatePreset)(const FPoint& sheetSize) = nullptr;
    void (*applyPlatePreset)(int index, Montaz& imposition) = nullptr;
    // Restores the side panel of the margin fields when it is minimised.
    void (*restoreSidePanel)() = nullptr;
    // The job's limit on automatic bleeds: read both values; set the switch
    // or the value. False without a job.
    bool (*getJobBleedLimit)(const DataProstredi* document, bool& on, double& value) = nullptr;
    bool (*setJobBleedLimit)(DataProstredi* document, bool on) = nullptr;
    bool (*setJobBleedLimitValue)(DataProstredi* document, double value) = nullptr;
    // The text of a registered control (mark-text fields and editors,
    // delimiter combos); false when the control is not open. Writing puts a
    // text back into it.
    bool (*getControlText)(int id, wxString& text) = nullptr;
    void (*setControlText)(int id, const wxString& text) = nullptr;
    // A mark-text editor: its text and selection; showing a new text with
    // the insertion point. False when the editor is not open.
    bool (*getEditorSelection)(int id, wxString& text, long& from, long& to) = nullptr;
    void (*showEditorText)(int id, const wxString& text, long insertionPoint) = nullptr;
    // The sheet number the sheet navigator shows; false without a main
    // window.
    bool (*getNavigatorSheet)(const DataProstredi* document, int& sheet) = nullptr;
    // The controller shows line ends in the mark-text editors.
    bool (*isLineEndsShown)(const DataProstredi* document) = nullptr;
    // The full working mode the user chose last ("Emod" of "/Main"): 2 or 4.
    int (*getRememberedFullMode)(const DataProstredi* document) = nullptr;
    // The Shift key is held now.
    bool (*isShiftDown)() = nullptr;
    // The job loads the page description of a PDF or image file into a
    // page (through the engine); true when the page has the path and is
    // valid.
    bool (*loadPdfPage)(DataProstredi* document, CPdfPage& page, const wxString& path) = nullptr;
    // The job registers the colours of every custom mark again.
    void (*collectMarkColours)(DataProstredi* document) = nullptr;
};

enum MessageButtons
{
    MessageOk = 1,
    MessageYesNo = 2,
    MessageOkCancel = 3,
};

enum MessageAnswer
{
    AnswerOk = 1,
    AnswerCancel = 2,
    AnswerYes = 4,
    AnswerNo = 8,
};

// Replaces every entry point at once; a default-constructed record removes
// them.
void SetCommandServices(const CommandServices& services);
CommandServices GetCommandServices();

// The helpers the commands call; each answers as described above when the
// entry point is missing.
int ShowCommandMessage(DataProstredi* document, const wxString& message, const wxString& title,
                       const wxString& secondText, int buttons, int rememberId);
bool GetJobBleedLimitSettings(const DataProstredi* document, bool& on, double& value);

// Hands the commands' position bleed setter down to the imposition model.
// The program calls it at start, tests in their setup.
void InstallCommandServices();
