#pragma once
// What the plug-in's side asks of the hot folders, which lie above it: the
// plug-in's assembly hands the calls over (the hot folders' own library
// fills them). An empty call does nothing or answers no. The service mode
// is the viewer's, read here at the start.

#include <cstdint>
#include <functional>

namespace host {

// The viewer's property that asks for the hot folders without a main
// window, and its value.
inline constexpr const char* HotFolderModeProperty = "HotFolders";
inline constexpr const char* HotFolderModeNoWindow = "NoMainWindow";

// Reads the viewer's property (host thread, at the plug-in's start).
void ReadHotFolderMode();
void SetHotFolderServiceMode(bool on);
bool IsHotFolderServiceMode();

struct HotFolderCalls
{
    // At start, on the GUI thread: the hot folders' hooks of the
    // application's thread events and of the job report.
    std::function<void()> install;
    // At unload, on the host thread: every scan thread stopped and joined.
    std::function<void()> stopAndWait;
    // The one job report of the process.
    std::function<bool()> isJobReportOpen;
    std::function<void()> breakJobReport;
    std::function<bool(int32_t requestor)> isRunningJob;
};

void SetHotFolderCalls(HotFolderCalls calls);
const HotFolderCalls& GetHotFolderCalls();

} // namespace host
