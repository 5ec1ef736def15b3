#pragma once

#include <wx/string.h>

class BackupController;
class UConfig;
class wxZipOutputStream;
struct BackupArchiveEntry;

// The page-size presets in a settings backup. The presets live in the store's
// groups "/Page Sizes" and "/Printing Plates"; as long as the store has no
// "/Page Sizes" group, the preset file "PageSize.ini" of the user data folder
// holds them instead. Backup, restore and reset follow the same rule.

// Whether there are presets to back up.
bool HasPageSizes(const wxString& userDataPath);
// Writes the entry "PageSize.ini": the two groups of the store, or the
// preset file (nothing when it does not exist). False on failure.
bool BackupPageSizes(wxZipOutputStream& zip, const wxString& userDataPath);
// Restores the entry into the store when the store has "/Page Sizes", else
// as the preset file; when that file cannot be written the entry is merged
// into the store instead and the answer is still false.
bool RestorePageSizes(BackupController& controller, const BackupArchiveEntry& entry,
                      const wxString& userDataPath);
// Empties both groups of the store (keeping them), or deletes the preset file
// when the store has no "/Page Sizes" group.
void ResetPageSizes(const wxString& userDataPath);
