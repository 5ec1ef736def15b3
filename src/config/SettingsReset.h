#pragma once

#include "BackupArchive.h"

class BackupController;

// Returns the chosen parts of the settings to their defaults: deletes their
// stored settings and the user's data files of those parts, and resets what
// the running program keeps in memory and would write back. Nothing is
// reported; what does not exist is simply not deleted.
void ResetSettings(BackupController& controller, const BackupParts& parts);
