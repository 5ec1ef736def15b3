// Font files and the names read from them: the name table through
// FreeType, the records' text encodings, the rule that picks the full name,
// name normalisation, and the subset the viewer embeds of a TrueType font.
//
// Input: the font file; the face index comes from the input's hash.

#include "FuzzSupport.h"

#include "FaceStandIn.h"
#include "FontNames.h"
#include "InstalledFonts.h"
#include "FontSubset.h"

#include <set>
#include <vector>

namespace
{

// Records laid out as (platform, encoding, language high and low byte,
// name id, length, bytes): the rule on records FreeType would not make.
std::vector<SfntNameRecord> RecordsOf(const std::string& bytes)
{
    std::vector<SfntNameRecord> records;
    size_t pos = 0;
    while (pos + 6 <= bytes.size() && records.size() < 64)
    {
        SfntNameRecord record;
        const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[pos + i]); };
        record.platform = at(0) % 4;
        record.encoding = at(1) % 11;
        record.language = (at(2) << 8) | at(3);
        record.nameId = at(4) % 26;
        const size_t length = std::min<size_t>(at(5), bytes.size() - pos - 6);
        record.bytes = bytes.substr(pos + 6, length);
        pos += 6 + length;
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    fuzz::Choices choices(data, size);
    // Mostly the first face, as most font files have one.
    const int index = choices.Pick(4) == 3 ? 1 : 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());

    const wxString path = fuzz::WriteScratchFile("face.ttf", bytes);
    InstalledFontNames names;
    (void)ReadFontFileNames(path, index, names);

    std::set<uint32_t> glyphs = {0, 1, 2, 3};
    for (size_t i = 0; i < std::min<size_t>(bytes.size(), 8); ++i)
        glyphs.insert(raw[i]);
    (void)viewerpdf::SubsetFontFile(bytes, index, glyphs);

    for (int language : {1033, 1031, 1029, 0})
    {
        bool variable = false;
        (void)PickNameTableFullName(RecordsOf(bytes), language, variable);
    }

    // Name records are short; the front of the file stands for one.
    const size_t nameLength = std::min<size_t>(bytes.size(), 512);
    const wxString utf16 = DecodeSfntName(raw, nameLength);
    const wxString macRoman = DecodeMacRomanName(raw, nameLength);
    for (const wxString& name : {utf16, macRoman, names.postScriptName, names.nameTableFullName})
    {
        const wxString normal = NormalizeFontName(name);
        // Normalising twice changes nothing more.
        if (NormalizeFontName(normal) != normal)
            __builtin_trap();
        FaceStandInName standIn;
        (void)FindFaceStandIn(name, standIn);
    }

    FontNames table;
    table.SetName(FontNameFamily, utf16, 1033);
    table.SetName(FontNameFull, macRoman, 1031);
    table.SetName(FontNamePostScript, names.postScriptName, -1);
    table.RemoveEmpty();
    (void)table.GetEnglishNamesWithStyle().MatchesFace(names.family, false, false, utf16, macRoman);
    return 0;
}
