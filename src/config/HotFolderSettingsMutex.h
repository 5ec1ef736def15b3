#pragma once
// The named mutex that an open hot-folder settings palette holds, in any
// process of the user: while it is held the folder list may be rewritten at
// any moment, so no scan runs and the command that adds a folder refuses.

#include <wx/string.h>

inline constexpr const char* HotFolderSettingsMutexName = "VorlexHotfolderPlgSetting";

// Some holder (this process included) has the mutex now.
bool IsHotFolderSettingsMutexHeld();
