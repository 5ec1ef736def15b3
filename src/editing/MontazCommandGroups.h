#pragma once

#include <wx/string.h>

class Montaz;

// The command groups that Montaz::ExecuteCommand routes to, each in its own
// file. Each answers whether the imposition changed.

// Margins, bleeds, gaps, scaling, repeat, groups, identical back and
// thickness (MontazSpacingCommands.cpp).
bool IsSpacingCommand(int id);
bool ExecuteSpacingCommand(Montaz& m, int id, bool value, wxString& undoText, bool& pushUndo);

// Positions and pages (MontazPositionCommands.cpp).
bool IsPositionCommand(int id);
bool ExecutePositionCommand(Montaz& m, int id, bool value);

// Printer's marks, custom marks and guides: the ids the marks settings
// take (MontazMarksRouting.cpp) and what the imposition adds around them
// (MontazMarkCommands.cpp).
bool IsMarksRoutedCommand(int id);
bool ExecuteMarkCommand(Montaz& m, int id, bool value, wxString& undoText, bool& pushUndo);

// The imposition's pages for the back of every position of a two-sided
// layout whose sides are bound.
void BindBackPages(Montaz& m);

// Quick layout presets, 4109 to 4127 (MontazQuickPresets.cpp).
bool IsQuickPreset(int id);
bool ApplyQuickPreset(Montaz& m, int id, wxString& undoText);
