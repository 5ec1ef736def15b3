// What the installed-font table tells about a face beyond its names: its
// italic angle and whether a text encoding can be written with it.

#include "PdfTestSupport.h"
#include "TempFolder.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace hostsdk;
using namespace pdftest;

namespace {


// A copy of DejaVu Sans named "VlxNom Sans" whose character map table is
// renamed out of sight and whose glyph names are dropped: a face with
// outlines and no character map.
class NoMapFontEnvironment : public ::testing::Environment {
public:
    // GoogleTest runs this before the first test of the program. A failed assertion here counts as
    // a failure of the run, so a machine without a usable font does not pass silently.
    void SetUp() override
    {
        const std::filesystem::path root = folder.FsPath();
        std::filesystem::create_directories(root / "data" / "fonts");
        // Fontconfig takes its per-user font and cache folders from these two variables, so both
        // are set before its first call here. The patched face and the cache then stay inside the
        // temporary folder, not in the user's home.
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        // The file name belongs to the match pattern, which is why the pattern is destroyed only
        // after the font has been read.
        ASSERT_TRUE(match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch);
        std::ifstream in(reinterpret_cast<const char*>(file), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        ASSERT_TRUE(Patch(bytes));
        std::ofstream out(root / "data" / "fonts" / "VlxNomapSans.ttf", std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Fontconfig has already loaded its configuration for the match above, before the patched
        // file existed. Only a fresh load makes it list the new face.
        ASSERT_EQ(FcInitReinitialize(), FcTrue);
    }

private:
    // Edits the font in place. Each replacement is as long as what it replaces, so the offsets in
    // the table directory stay valid. The result is true only if both a character map and a name
    // table were found; a missing glyph name table is not an error.
    static bool Patch(std::string& font)
    {
        // Numbers in the font file are big-endian: the bytes 01 02 read as 258. The casts to
        // unsigned keep bytes above 127 from turning negative.
        auto u16 = [&](size_t at) {
            return (static_cast<unsigned char>(font[at]) << 8) | static_cast<unsigned char>(font[at + 1]);
        };
        auto u32 = [&](size_t at) { return (static_cast<uint32_t>(u16(at)) << 16) | static_cast<uint32_t>(u16(at + 2)); };
        bool map = false, name = false;
        // The table count stands at byte 4 and the directory starts at byte 12 with 16 bytes per
        // entry: tag, checksum, offset, length. For the third table, i = 2, the entry is at 44,
        // its offset at 52 and its length at 56.
        for (size_t i = 0, n = u16(4); i < n; ++i) {
            const size_t entry = 12 + 16 * i;
            const std::string tag = font.substr(entry, 4);
            const size_t offset = u32(entry + 8), length = u32(entry + 12);
            if (tag == "cmap") {
                font.replace(entry, 4, "xmap");
                map = true;
            } else if (tag == "post") {
                // No glyph names either, from which a map could be made.
                font.replace(offset, 4, std::string("\0\3\0\0", 4));
            } else if (tag == "name") {
                std::string table = font.substr(offset, length);
                // Names may be stored as two-byte characters or as single bytes, so both forms are
                // replaced. The length 12 is given because the zero bytes would otherwise end the
                // literals at once. The PostScript name DejaVuSans becomes VlxNomSans, which the
                // encoding test looks up.
                const std::string wide("\0D\0e\0j\0a\0V\0u", 12), wideNew("\0V\0l\0x\0N\0o\0m", 12);
                for (size_t at = table.find(wide); at != std::string::npos; at = table.find(wide, at + 12))
                    table.replace(at, 12, wideNew);
                for (size_t at = table.find("DejaVu"); at != std::string::npos; at = table.find("DejaVu", at + 6))
                    table.replace(at, 6, "VlxNom");
                font.replace(offset, length, table);
                name = true;
            }
        }
        return map && name;
    }

    TempFolder folder{"vlxnomap"};
};

// The initializer registers the environment while statics are set up, ahead of the test run.
// GoogleTest owns the object from then on, so nothing here deletes it.
[[maybe_unused]] const ::testing::Environment* const SysFontChecksEnvironment =
    ::testing::AddGlobalTestEnvironment(new NoMapFontEnvironment);

PDSysFont Find(const char* name)
{
    PDSysFontAttrs ask;
    ask.name = name;
    return SysFont().FindSysFont(&ask, 0);
}

} // namespace

TEST(SysFontChecks, ItalicAnglesAreReadFromTheFaces)
{
    // The angles the faces' PostScript tables hold.
    const struct {
        const char* name;
        int angle;
    } cases[] = {{"DejaVuSans", 0}, {"DejaVuSans-Oblique", -11}, {"LiberationSans-Italic", -12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PDSysFont font = Find(c.name);
        ASSERT_NE(font, nullptr);
        PDSysFontAttrs attrs;
        // The angle is negative for a face that leans to the right, and zero for an upright one.
        SysFont().SysFontGetAttrs(font, &attrs);
        EXPECT_EQ(attrs.italicAngle, c.angle);
    }
}

TEST(SysFontChecks, AnEncodingIsRefusedForAFaceThatCannotWriteIt)
{
    PDSysFont plain = Find("DejaVuSans");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(SysFont().SysFontVerifyEncoding(plain, "Identity-H"), 0);
    EXPECT_EQ(SysFont().SysFontVerifyEncoding(plain, "WinAnsiEncoding"), 0);
    // This face has a character map, so the refusal comes from the encoding alone.
    EXPECT_EQ(SysFont().SysFontVerifyEncoding(plain, "MacRomanEncoding"), -1) << "not an encoding we write";

    PDSysFont noMap = Find("VlxNomSans");
    ASSERT_NE(noMap, nullptr) << "the patched face is installed for this test";
    // Both encodings were accepted for the unpatched face, so the missing character map is what
    // makes the difference.
    EXPECT_EQ(SysFont().SysFontVerifyEncoding(noMap, "Identity-H"), -1);
    EXPECT_EQ(SysFont().SysFontVerifyEncoding(noMap, "WinAnsiEncoding"), -1);

    // A missing font is a host error, not an answer.
    bool threw = false;
    try {
        SysFont().SysFontVerifyEncoding(nullptr, "Identity-H");
    } catch (const HostError&) {
        threw = true;
    }
    EXPECT_TRUE(threw);
}
