#pragma once

#include "CustomMsgCont.h"

#include <vector>

#include <wx/string.h>

class Messages;

// The check codes of the preflight checks with their texts and built-in
// severities, in the order the settings window lists them. Texts are read
// from the text table and prepared for display (MakeCheckDisplayText).
void FillCheckMessageCatalogue(std::vector<CustomMsgCont>& out);

// Hands the catalogue to the settings, whose check-message table is filled
// from it when the settings are loaded. Called once at start.
void InstallCheckMessageCatalogue();

// A message text as a list row shows it: placeholders become "...", "&" is
// doubled so that it shows once, trailing white space goes, and a text that
// then ends in ":" gains " ...".
wxString MakeCheckDisplayText(wxString text);

// The severity a code's messages are filed under: the user's choice, or the
// built-in one when the user chose none; UseDefaultSeverity for a code the
// table lacks.
int GetEffectiveSeverity(const Messages& table, int code);

// The name of a severity (1, 2, 4, 16); empty for any other value.
wxString GetSeverityName(int severity);

// The name of a code's effective severity, followed by the text that marks
// a default when the user chose none; empty for an unknown code.
wxString GetSeverityTextByCode(const Messages& table, int code);
