#pragma once
// A fresh viewer for a test of the plug-in linked into the test program,
// with an installed plug-in folder and, unless asked, no display.

#include "DesktopLauncher.h"
#include "TempFolder.h"
#include "ViewerHost.h"

#include <wx/app.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class HostTestViewer
{
public:
    explicit HostTestViewer(bool headless = true)
    {
        if (headless)
        {
            // No display: the GUI thread cannot start, the host goes on.
            setenv("DISPLAY", "", 1);
            unsetenv("WAYLAND_DISPLAY");
        }
        viewer().Reset();
        // No test starts a program of the desktop: what would start is
        // recorded instead.
        SetDesktopProgramStarter([launched = launched](const std::vector<std::string>& arguments) {
            std::lock_guard<std::mutex> guard(launched->lock);
            launched->programs.push_back(arguments);
            return true;
        });
        std::filesystem::create_directories(std::filesystem::path(folder.Path().utf8_string()) / "Vorlex");
        viewer().SetPlugInsFolder(folder.Path().utf8_string());
    }
    ~HostTestViewer()
    {
        if (viewer().IsLoaded())
            viewer().Unload();
        viewer().Reset();
        SetDesktopProgramStarter(nullptr);
    }
    HostTestViewer(const HostTestViewer&) = delete;
    HostTestViewer& operator=(const HostTestViewer&) = delete;

    static vlxviewer::Viewer& viewer() { return vlxviewer::Viewer::Get(); }
    wxString FolderPath() const { return folder.Path(); }
    // The argument lists of the desktop's programs started so far, in order
    // (from any thread).
    std::vector<std::vector<std::string>> LaunchedPrograms() const
    {
        std::lock_guard<std::mutex> guard(launched->lock);
        return launched->programs;
    }

private:
    struct Launched
    {
        std::mutex lock;
        std::vector<std::vector<std::string>> programs;
    };
    std::shared_ptr<Launched> launched = std::make_shared<Launched>();
    TempFolder folder{"vlxhost"};
};

// Runs the call on the plug-in's GUI thread after every event posted before
// it, and waits for its answer while the viewer runs idle (the GUI thread
// asks the host thread for some of its work). GTK is only ever touched on
// the GUI thread, so a test reaches windows through this. False when the
// GUI did not run the call in time.
template <typename Result>
bool RunOnGuiThread(std::function<Result()> call, Result& result, int boundMs = 20000)
{
    auto done = std::make_shared<std::promise<Result>>();
    std::future<Result> future = done->get_future();
    wxTheApp->CallAfter([call, done] { done->set_value(call()); });
    if (!HostTestViewer::viewer().RunIdleUntil(
            [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, boundMs))
        return false;
    result = future.get();
    return true;
}
