#pragma once
// The named export settings the user saved (the output corrections above
// all): the settings group "/Exportsetting", one entry per name, keyed by
// list position ("0", "1", ...), each value one settings string that begins
// with the quoted name. The export options dialog and the question before an
// export read the same list through here.
//
// An entry that cannot be read is left out of the list but kept: its text is
// carried along and written back unchanged after the listed entries, so that
// one damaged entry never costs the user the entries saved after it.

#include "ExportSetting.h"

#include <vector>

#include <wx/string.h>

class UConfig;

inline const wxChar* const NamedExportSettingsGroup = wxT("/Exportsetting");

struct NamedExportSettings
{
    // The readable entries in store order, lengths in the reader's unit.
    std::vector<ExportSetting> entries;
    // The stored texts of the entries that could not be read, in store order.
    std::vector<wxString> damaged;
};

// Reads the group in the order of its keys' numbers, whatever order the
// store lists them in (an ini store lists "10" before "2"); keys that are no
// numbers follow in the store's order. The handle's current group is kept.
NamedExportSettings ReadNamedExportSettings(UConfig& store, int unit);

// Rewrites the whole group: the settings by their list position (a null one
// leaves its key out), then the damaged texts under the keys that follow.
// The handle's current group is kept. False when a write failed.
bool WriteNamedExportSettings(UConfig& store, const std::vector<const ExportSetting*>& settings,
                              const std::vector<wxString>& damaged, int unit);

// Replaces the target's group by the source's, read and written as above
// (a settings backup and its restore): the readable entries renumbered in
// their order, the damaged ones after them. False when a write failed.
bool CopyNamedExportSettings(UConfig& source, UConfig& target, int unit);
