#pragma once
// What the main window asks of windows that lie above it (the printer's-mark
// palettes, the preferences dialog): the plug-in's assembly hands the calls
// over, as it does for the layout panels. An empty call does nothing.

#include <functional>

class CProstredi;
class wxWindow;

struct MarkPaletteCalls
{
    // The open printer's-mark group boxes, before and after the palette
    // controls take their values.
    std::function<void(CProstredi&)> refreshGroupBoxes;
    std::function<void(CProstredi&)> updateGroupBoxStates;
    // The saved mark-settings rows of the marks palette.
    std::function<void(CProstredi&)> updateMarkSetRows;
};

struct SettingsDialogCalls
{
    std::function<void(wxWindow* mainWindow, CProstredi&)> showPreferences;
};

void SetMarkPaletteCalls(MarkPaletteCalls calls);
const MarkPaletteCalls& GetMarkPaletteCalls();
void SetSettingsDialogCalls(SettingsDialogCalls calls);
const SettingsDialogCalls& GetSettingsDialogCalls();
