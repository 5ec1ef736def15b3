#include "HotFolderSettingsMutex.h"

#include "NamedMutex.h"

bool IsHotFolderSettingsMutexHeld()
{
    // A lock of our own is let go as the probe goes.
    NamedMutex probe(HotFolderSettingsMutexName);
    return !probe.TryLock();
}
