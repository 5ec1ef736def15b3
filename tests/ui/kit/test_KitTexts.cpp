#include "TextTable.h"

#include <gtest/gtest.h>

// Every text the kit looks up by key is in the English language file, so
// that no label of the kit ever shows its key.
TEST(KitTexts, EveryKeyTheKitLooksUpIsInTheEnglishFile)
{
    BuildTextTable();
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    const char* const keys[] = {
        // the align-to labels
        "CUSTOM/ALIGNTOSHEET", "CUSTOM/ALIGNTOTRIM",     "CUSTOM/ALIGNDIFFERENT",
        "CUSTOM/ALIGNTO",      "CUSTOM/ALIGNTOPOSITION",
        // the progress dialog
        "MSG/MOMENTTITLE", "MSG/GENER", "CANCEL",
        // the message box's buttons and its do-not-show box
        "OK", "CANCEL", "YES", "NO", "IGNORE", "IGNORENEXT", "MSG/ANOTHERREPLACEALL", "NEXTNOSHOW",
        // the palette title bar's tooltips and its question on closing
        "PAL/MINTIP", "PAL/CLOSETIP", "PAL/MENUTIP", "PAL/SHOWMENUTIP", "PAL/EXPANDTIP", "MNU/PAGES/AUTOROTTIP",
        "MSG/ANNULCLOSE", "MSG/QUERY",
    };
    for (const char* key : keys)
    {
        const int index = FindTextIndex(key);
        ASSERT_GE(index, 0) << key;
        EXPECT_TRUE(GetTextEntry(index).loaded) << key;
    }
}
