#pragma once

// Fonts a machine may have beyond the setup's: the test programs run with a
// private fontconfig configuration that lists only the setup's fonts and a
// user font folder, and a second run of the font tests drops into that
// folder a font that fontconfig prefers for a face the program sets in
// another font, to show that an added font changes nothing the program
// chooses.

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace extrafonts
{

// The family of the added font: fontconfig's own metric aliases prefer it
// for Helvetica to the Arial clones, so without care Helvetica would be set
// in it wherever it is installed (TeX Live brings it; the URW fonts of
// Ghostscript bring Nimbus Sans, which their rules prefer likewise).
constexpr const char* AddedFamily = "TeX Gyre Heros";

// Whether this run adds the font (the second run of a font test program).
inline bool Wanted()
{
    const char* value = std::getenv("VLX_TEST_ADDED_FONT");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// The file of the font fontconfig chooses for a pattern ("DejaVu Sans"), or
// an empty text.
inline std::string MatchedFile(const char* pattern)
{
    std::string file;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (wanted == nullptr)
        return file;
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, wanted, &result))
    {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    return file;
}

// The first family of the font fontconfig chooses for a pattern, with the
// configuration given or the current one.
inline std::string MatchedFamily(const char* pattern, FcConfig* config = nullptr)
{
    std::string family;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (wanted == nullptr)
        return family;
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, wanted, &result))
    {
        FcChar8* name = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr)
            family = reinterpret_cast<const char*>(name);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    return family;
}

// Gives the font a name table of its own with the family, its regular
// style and the PostScript name (Windows records in US English). The new
// table goes to the end of the file and the table directory points to it;
// FreeType and fontconfig do not check table checksums. False when the font
// has no name table.
inline bool ReplaceNameTable(std::string& font, const std::string& family, const std::string& postScript)
{
    auto u16 = [&](size_t at)
    { return (static_cast<unsigned char>(font[at]) << 8) | static_cast<unsigned char>(font[at + 1]); };
    auto put16 = [](std::string& out, unsigned value)
    {
        out += static_cast<char>((value >> 8) & 0xFF);
        out += static_cast<char>(value & 0xFF);
    };
    auto put32At = [&](size_t at, uint32_t value)
    {
        for (int k = 0; k < 4; ++k)
            font[at + k] = static_cast<char>((value >> (24 - 8 * k)) & 0xFF);
    };
    if (font.size() < 12)
        return false;
    size_t entry = 0;
    for (size_t i = 0, n = u16(4); i < n && 12 + 16 * i + 16 <= font.size(); ++i)
        if (font.compare(12 + 16 * i, 4, "name") == 0)
            entry = 12 + 16 * i;
    if (entry == 0)
        return false;
    // Family, subfamily, full name and PostScript name.
    const std::pair<unsigned, std::string> names[] = {
        {1, family}, {2, "Regular"}, {4, family}, {6, postScript}};
    std::string records, strings;
    for (const auto& [id, text] : names)
    {
        std::string wide;
        for (char c : text)
            put16(wide, static_cast<unsigned char>(c));
        put16(records, 3);
        put16(records, 1);
        put16(records, 0x409);
        put16(records, id);
        put16(records, static_cast<unsigned>(wide.size()));
        put16(records, static_cast<unsigned>(strings.size()));
        strings += wide;
    }
    std::string table;
    put16(table, 0);
    put16(table, static_cast<unsigned>(std::size(names)));
    put16(table, static_cast<unsigned>(6 + records.size()));
    table += records + strings;
    font.resize((font.size() + 3) & ~size_t{3}, '\0');
    put32At(entry + 8, static_cast<uint32_t>(font.size()));
    put32At(entry + 12, static_cast<uint32_t>(table.size()));
    font += table;
    return true;
}

// Writes the added font into the folder: a copy of DejaVu Sans named "TeX
// Gyre Heros". False with the reason.
inline bool WriteAddedFont(const std::filesystem::path& folder, std::string& error)
{
    const std::string source = MatchedFile("DejaVu Sans");
    std::ifstream in(source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (source.empty() || bytes.empty())
    {
        error = "DejaVu Sans is not installed";
        return false;
    }
    if (!ReplaceNameTable(bytes, AddedFamily, "TeXGyreHeros-Regular"))
    {
        error = source + " has no name table";
        return false;
    }
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    std::ofstream out(folder / "VlxAddedTeXGyreHeros.ttf", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
    {
        error = "cannot write the added font into " + folder.string();
        return false;
    }
    return true;
}

// The first family fontconfig chooses for a pattern once the fonts of the
// folder are installed too.
inline std::string MatchedFamilyWithFolder(const char* pattern, const std::filesystem::path& folder)
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return std::string();
    std::string family;
    if (FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str())) == FcTrue)
        family = MatchedFamily(pattern, config);
    FcConfigDestroy(config);
    return family;
}

// Adds the font to the user font folder under XDG_DATA_HOME (which must be
// the test's own) and makes fontconfig read its fonts again; checks that
// fontconfig itself would now set Helvetica in the added font, so that a
// test passing beside it shows the program keeps its own choice.
inline void AddFontToUserFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_TRUE(data != nullptr && *data != '\0') << "the added font needs a private XDG_DATA_HOME";
    std::string error;
    ASSERT_TRUE(WriteAddedFont(std::filesystem::path(data) / "fonts", error)) << error;
    ASSERT_EQ(FcInitReinitialize(), FcTrue);
    ASSERT_EQ(MatchedFamily(AddedFamily), AddedFamily);
    ASSERT_EQ(MatchedFamily("Helvetica"), AddedFamily) << "fontconfig no longer prefers the added font";
}

} // namespace extrafonts
