#pragma once

// What the preferences ask of the hot folders after a change: read the date
// settings again into the hot folders' own records, or reload the whole hot
// folder list (after a language change). The hot-folder code installs both
// when it starts; until then, and in a process without hot folders, they do
// nothing.
using SettingsReloadHook = void (*)();
void SetSettingsReloadHooks(SettingsReloadHook dateSettings, SettingsReloadHook hotFolders);

void ReloadDateSettings();
void ReloadHotFolders();
