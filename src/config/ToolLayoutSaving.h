#pragma once

// Whether the toolbars write their layouts into "/Tools" when they close.
// Set when the process starts; the settings backup clears it after it has
// applied a backup or reset the settings, so that the toolbars closing
// afterwards do not overwrite the group it has just put in place. Once
// cleared it stays cleared for the rest of the process. Any thread.
void DisableToolLayoutSaving();
bool IsToolLayoutSavingEnabled();

// Sets the flag again, as a new process has it. For tests only: the
// program itself never takes a restored group back.
void ReenableToolLayoutSavingForTests();
