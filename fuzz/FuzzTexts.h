#pragma once

// Setup for targets whose readers put messages together from the program's
// texts: the text table with the English language file, as at start.

#include "FuzzSupport.h"

#include "TextTable.h"

namespace fuzz
{

inline void SetupWithTexts()
{
    Setup();
    static const bool loaded = []
    {
        BuildTextTable();
        LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false);
        return true;
    }();
    (void)loaded;
}

} // namespace fuzz
