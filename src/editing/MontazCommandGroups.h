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

// The mark commands that open a dialog (colours of the printer's marks,
// fonts) or act on the mark-text editor (MontazMarkDialogs.cpp).
bool IsMarkDialogCommand(int id);
bool ExecuteMarkDialogCommand(Montaz& m, int id);
// Gives the mark-text editor the keyboard focus after a text mark was added.
void FocusMarkTextEditor();
// The selected rectangle or line follows its frame or not; invalidates the
// layout when it changed.
bool SetMarkSizedToFrame(Montaz& m, bool on);

// The sheet-size (7352) and plate (7378) palettes: their values stored in
// the imposition (MontazSheetPalettes.cpp).
bool ApplySheetSizePalette(Montaz& m);
bool ApplyPlatePalette(Montaz& m);

// The align palette's operations on the selected custom marks; true when
// something changed (MontazAlignMarks.cpp).
bool AlignCustomMarks(Montaz& m, int operation, bool withOutline, double space, int count,
                      bool toSheet, bool back);

// The imposition's pages for the back of every position of a two-sided
// layout whose sides are bound.
void BindBackPages(Montaz& m);

// Quick layout presets, 4109 to 4127 (MontazQuickPresets.cpp).
bool IsQuickPreset(int id);
bool ApplyQuickPreset(Montaz& m, int id, wxString& undoText);
