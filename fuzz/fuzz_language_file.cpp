// Language files (".lng") from translators: decoded by their byte-order
// mark or as UTF-8 with an 8-bit fallback, parsed line by line, and taken
// into the text table.

#include "FuzzSupport.h"

#include "LanguageFile.h"
#include "TextTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    static const bool texts = []
    {
        BuildTextTable();
        return true;
    }();
    (void)texts;

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    LanguageFile parsed;
    parsed.Parse(LanguageFile::Decode(bytes));

    const wxString path = fuzz::WriteScratchFile("VorlexXX.lng", bytes);
    LanguageFile loaded;
    if (!loaded.Load(path))
        __builtin_trap();
    // Reading the file and parsing its decoded bytes are one and the same.
    if (loaded.GetLines().size() != parsed.GetLines().size() ||
        loaded.GetLanguageName() != parsed.GetLanguageName())
        __builtin_trap();

    (void)LoadLanguageFile(path, true);
    for (const LanguageLine& line : loaded.GetLines())
        (void)GetTextForKey(line.key);
    return 0;
}
