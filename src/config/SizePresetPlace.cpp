/*
 * Decides between store and preset file by the sheet group alone; the plate group is not looked
 * at.
 */
#include "SizePresetPlace.h"

#include "SharedFileNames.h"
#include "UConfig.h"

const wxString SheetPresetsGroup = "/Page Sizes";
const wxString PlatePresetsGroup = "/Printing Plates";

wxString SizePresetFile(const wxString& userDataPath) { return userDataPath + SharedFileNames::Get().pageSizes; }

bool SizePresetsInStore(const UConfig& store) { return store.HasGroup(SheetPresetsGroup); }
