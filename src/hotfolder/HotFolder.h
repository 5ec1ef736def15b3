#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

class CProstredi;
class HotFolderState;

// While this object exists, the hot folders have their controller: the
// controller without a main window with which every hot-folder job is run.
// The application makes it on the first start of the hot folders and keeps
// it until the plug-in unloads.
class HotFolder
{
public:
    using ControllerFactory = std::function<std::unique_ptr<CProstredi>()>;

    // Suspends the scan, makes the controller, runs `reload` (the folder
    // list's reload with the program's signals) and resumes the scan.
    HotFolder(HotFolderState& state, ControllerFactory makeController,
              const std::function<void()>& reload);
    // Forgets the controller in the shared state, then deletes it.
    ~HotFolder();
    HotFolder(const HotFolder&) = delete;
    HotFolder& operator=(const HotFolder&) = delete;

    CProstredi* GetController() const { return m_controller.get(); }

    // A controller without a main window for the program in programFolder,
    // its document state brought up to date.
    static std::unique_ptr<CProstredi> MakeJobController(const wxString& programFolder);

private:
    HotFolderState& m_state;
    std::unique_ptr<CProstredi> m_controller;
};
