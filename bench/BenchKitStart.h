#pragma once
// The start of the window benchmarks: the kit as the plug-in starts it.

#include "BenchHome.h"
#include "KitPictures.h"
#include "ResourcePictures.h"
#include "TextTable.h"
#include "WindowRegistry.h"

#include <cstdio>
#include <cstdlib>

#include <wx/image.h>
#include <wx/string.h>

// Settings go to the given folder: windows write their layouts when they go,
// never into the settings of the user who runs the benchmark. False when
// there is no such folder.
inline bool StartKitForBench(const wxString& settingsFolder)
{
    if (settingsFolder.empty())
        return false;
    ::setenv("XDG_CONFIG_HOME", settingsFolder.utf8_str().data(), 1);
    InitWindowRegistry();
    wxInitAllImageHandlers();
    RegisterKitPictures();
    SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
    BuildTextTable();
    if (!LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false))
        std::printf("the English texts did not load; the windows show their keys\n");
    return true;
}
