#pragma once
// Where the named sheet and plate sizes live: in the settings groups
// "/Page Sizes" (sheets) and "/Printing Plates" (plates) once the store has
// "/Page Sizes", and until then in the preset file "PageSize.ini" of the
// user data folder, in sections of the same names. The size palettes,
// their editor and the settings backup all decide by this one rule.

#include <wx/string.h>

class UConfig;

extern const wxString SheetPresetsGroup;
extern const wxString PlatePresetsGroup;

// The preset file of the user data folder (which ends with a separator).
wxString SizePresetFile(const wxString& userDataPath);

// True when the store holds both lists, false when the preset file does.
bool SizePresetsInStore(const UConfig& store);
