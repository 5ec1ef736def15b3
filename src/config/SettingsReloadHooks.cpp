/*
 * Holds two process-wide hooks that one call installs together; each reload loads its pointer
 * once, so the pointer tested is also the one called.
 */
#include "SettingsReloadHooks.h"

#include <atomic>

namespace
{

std::atomic<SettingsReloadHook> g_dateSettings{nullptr};
std::atomic<SettingsReloadHook> g_hotFolders{nullptr};

} // namespace

void SetSettingsReloadHooks(SettingsReloadHook dateSettings, SettingsReloadHook hotFolders)
{
    g_dateSettings = dateSettings;
    g_hotFolders = hotFolders;
}

void ReloadDateSettings()
{
    if (SettingsReloadHook hook = g_dateSettings.load())
        hook();
}

void ReloadHotFolders()
{
    if (SettingsReloadHook hook = g_hotFolders.load())
        hook();
}
