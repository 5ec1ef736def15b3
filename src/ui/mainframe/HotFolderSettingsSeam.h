#pragma once
// The hot-folder settings palette lives in a library above the main window;
// the plug-in's assembly installs the opener that makes it. The window hands
// the opener the held named mutex "VorlexHotfolderPlgSetting", which the
// palette keeps for as long as it is open, so that no second instance opens
// its own. Without an opener the command opens nothing.

#include <functional>
#include <memory>

class CProstredi;
class NamedMutex;
class wxWindow;

using HotFolderSettingsOpener =
    std::function<wxWindow*(wxWindow& frame, CProstredi& controller, std::unique_ptr<NamedMutex> held)>;
void SetHotFolderSettingsOpener(HotFolderSettingsOpener opener);
const HotFolderSettingsOpener& GetHotFolderSettingsOpener();

// The hot-folder settings palette's window id.
constexpr int HotFolderSettingsWindowId = 7515;
