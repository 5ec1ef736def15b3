#pragma once

#include <wx/string.h>

class PredvolbyData;
class UConfig;

// The on-screen display colours in the settings group "/Colors": one entry per
// index of the user table, named by the index in decimal, holding the text of
// ZBarva::ToText.

// The stored text of entry index of the user table; empty outside the table.
wxString FormatDisplayColour(int index);

// Applies a stored text as entry index of the display colours, unless the text
// does not read or storedVersion (the "Version" that last wrote the settings)
// is older than the rules allow for that entry: entries 16 and 17 written
// before 2.0.0.0 and entries 14, 33 and 34 written before 2.0.0.9473 are
// dropped. Dropped entries leave the table as it was.
void ParseDisplayColour(int index, wxString text, const wxString& storedVersion);

// Gives every entry of "/Colors" to ParseDisplayColour with the record's
// Version, then enters "/Main". Under the preferences lock.
void LoadColors(const PredvolbyData& prefs, UConfig& config);

// Replaces "/Colors" by every entry of the user table, then enters "/Main".
// Goes on after a failed write; true only when every write succeeded.
bool SaveColors(UConfig& config);

// Deletes "/Colors" and gives the display colours their defaults.
void DeleteStoredColors(UConfig& config);
