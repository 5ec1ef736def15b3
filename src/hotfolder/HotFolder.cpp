#include "HotFolder.h"

#include "CProstredi.h"
#include "HotFolderOptions.h"
#include "HotFolderState.h"

HotFolder::HotFolder(HotFolderState& state, ControllerFactory makeController,
                     const std::function<void()>& reload)
    : m_state(state)
{
    SuspendHotFolders();
    if (makeController)
        m_controller = makeController();
    m_state.controller = m_controller.get();
    if (reload)
        reload();
    ResumeHotFolders();
}

HotFolder::~HotFolder()
{
    m_state.controller = nullptr;
}

std::unique_ptr<CProstredi> HotFolder::MakeJobController(const wxString& programFolder)
{
    // Without a main window the controller never writes its settings back,
    // so the jobs cannot change the user's preferences.
    return std::make_unique<CProstredi>(programFolder, nullptr, false);
}
