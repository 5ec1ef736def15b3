#pragma once

#include <cstdint>

#include <wx/string.h>

class DataProstredi;
class Montaz;

// The imposition's entries into the printer's-marks commands and text
// fields, in the form its state services take them.

// Krizky::ExecuteCommand of the imposition's marks (value 0 is off).
bool ExecuteMarksCommand(int32_t thread, int command, int value, const wxString& text,
                         DataProstredi* document, Montaz& imposition);
// Krizky::GetTextValue and Krizky::SetTextValue of the imposition's marks.
bool GetMarksText(const Montaz& imposition, int code, wxString& text);
bool SetMarksText(int32_t thread, int code, const wxString& text, Montaz& imposition);
