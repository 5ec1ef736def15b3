#pragma once
// A fresh viewer for a test of the plug-in linked into the test program,
// with an installed plug-in folder and, unless asked, no display.

#include "TempFolder.h"
#include "ViewerHost.h"

#include <cstdlib>
#include <filesystem>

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
        std::filesystem::create_directories(std::filesystem::path(folder.Path().utf8_string()) / "Vorlex");
        viewer().SetPlugInsFolder(folder.Path().utf8_string());
    }
    ~HostTestViewer()
    {
        if (viewer().IsLoaded())
            viewer().Unload();
        viewer().Reset();
    }
    HostTestViewer(const HostTestViewer&) = delete;
    HostTestViewer& operator=(const HostTestViewer&) = delete;

    static vlxviewer::Viewer& viewer() { return vlxviewer::Viewer::Get(); }
    wxString FolderPath() const { return folder.Path(); }

private:
    TempFolder folder{"vlxhost"};
};
