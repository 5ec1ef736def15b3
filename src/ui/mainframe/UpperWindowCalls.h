#pragma once
// What the main window asks of windows that lie above it (the printer's-mark
// palettes, the preferences dialog): the plug-in's assembly hands the calls
// over, as it does for the layout panels. An empty call does nothing.

#include <functional>

class CProstredi;
class Montaz;
class wxFrPanel;
class wxMainFrm;
class wxRect;
class wxString;
class wxWindow;

struct MarkPaletteCalls
{
    // The open printer's-mark group boxes, before and after the palette
    // controls take their values.
    std::function<void(CProstredi&)> refreshGroupBoxes;
    std::function<void(CProstredi&)> updateGroupBoxStates;
    // The saved mark-settings rows of the marks palette.
    std::function<void(CProstredi&)> updateMarkSetRows;
    // The palettes' builders (see wxMainFrm's of the same names).
    std::function<wxFrPanel*(wxMainFrm&, int dock)> buildMarks;
    std::function<wxFrPanel*(wxMainFrm&, int dock)> buildMarksDetails;
    std::function<void(wxMainFrm&, const wxRect& place, const wxString& title, int markId)> buildOneMark;
    // What the group boxes ask of the window, while it lives.
    std::function<void(wxMainFrm&)> installBoxHooks;
    std::function<void()> releaseBoxHooks;
    // The custom-mark editor's rows: the kind buttons take a kind value
    // (false when the control is not the kind buttons), and the saved-sets
    // row follows the selection (false when the row is not open).
    std::function<bool(wxWindow* control, CProstredi&, int value)> updateKindButtons;
    std::function<bool(const Montaz&)> updateSavedMarkSets;
    // The text details palettes: opened for a text mark (false) or a
    // barcode (true), refreshed while the custom-mark tool is on, closed
    // when the info palette leaves its custom-mark page.
    std::function<void(wxMainFrm&, bool barcode)> showTextDetails;
    std::function<void(CProstredi&)> updateTextDetails;
    std::function<void()> closeTextDetails;
};

struct SettingsDialogCalls
{
    std::function<void(wxWindow* mainWindow, CProstredi&)> showPreferences;
    // True when the shortcuts were changed.
    std::function<bool(wxWindow* mainWindow, CProstredi&)> runShortcutEditor;
};

void SetMarkPaletteCalls(MarkPaletteCalls calls);
const MarkPaletteCalls& GetMarkPaletteCalls();
void SetSettingsDialogCalls(SettingsDialogCalls calls);
const SettingsDialogCalls& GetSettingsDialogCalls();
