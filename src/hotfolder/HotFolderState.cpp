/*
 * Creates the shared state on first use and removes in-progress records under scanLock.
 */
#include "HotFolderState.h"

void HotFolderState::RemoveInProgressLocked(const wxString& path)
{
    std::lock_guard<std::recursive_mutex> lock(scanLock);
    inProgress.RemoveInProgress(path);
}

HotFolderState& GetHotFolderState()
{
    static HotFolderState state;
    return state;
}
