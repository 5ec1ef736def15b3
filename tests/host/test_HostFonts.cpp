/*
 * Checks how fonts are looked up, registered, measured, written and embedded through the plug-in's
 * host tables, using real font files, and reads the saved PDFs back with command-line tools.
 * Before any test runs, a global environment puts altered copies of DejaVu Sans into a private
 * user font folder and makes fontconfig load them. Each test then loads the plug-in into a viewer
 * of its own and works through a local AcroFunc, whose font registry carries the state from one
 * call to the next. A font goes through GetMarkFont, then WriteLine, which marks it used, then
 * Save, which embeds the used fonts, empties the registry and closes the document. MessageLog
 * collects the replies posted meanwhile.
 */
#include "AcroFunc.h"
#include "RunCommand.h"
#include "CommandExecutor.h"
#include "EngineReply.h"
#include "ExtraFonts.h"
#include "FontConfig.h"
#include "HostFontLookup.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "PdfFonts.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <podofo/podofo.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/wait.h>

using namespace hostsdk;

namespace
{

// A copy of DejaVu Sans renamed "VlxTst Sans" whose licence word forbids
// embedding (fsType 2), installed in a user font folder of its own before
// anything in the program asks fontconfig for fonts.
class RestrictedFontEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const std::filesystem::path root(folder.Path().utf8_string());
        std::filesystem::create_directories(root / "data" / "fonts");
        // The last argument 1 overwrites values inherited from the caller's environment, so the
        // user font folder and the font cache both lie in the temporary folder and a developer's
        // own user fonts take no part.
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        // The folder exists before fontconfig starts; once the font is in
        // it, fontconfig reloads and every later look-up sees it.
        const std::string source = MatchFont(wxS("DejaVu Sans"), 0).file.utf8_string();
        ASSERT_FALSE(source.empty());
        std::ifstream in(source, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each renaming keeps the byte length, so the offsets and lengths in the font's table
        // directory stay valid without being rewritten.
        ASSERT_TRUE(PatchFont(bytes));
        {
            // The inner block closes the stream, and so flushes the file, before fontconfig scans
            // the folder further down.
            std::ofstream out(root / "data" / "fonts" / "VlxTstSans.ttf", std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        {
            // A face with outlines but no character map and no glyph names.
            std::ifstream again(source, std::ios::binary);
            // Read from the installed file again, because the bytes above already carry the first
            // patch and its new name.
            std::string plain((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
            ASSERT_TRUE(StripCharacterMap(plain));
            std::ofstream out(root / "data" / "fonts" / "VlxNomSans.ttf", std::ios::binary);
            out.write(plain.data(), static_cast<std::streamsize>(plain.size()));
        }
        {
            // A slanted face whose names say nothing of italics.
            const std::string oblique = MatchFont(wxS("DejaVu Sans"), 1).file.utf8_string();
            // fontconfig answers with the nearest face when the style asked for is missing. An
            // upright face here would make the slant test meaningless, so the setup stops instead.
            ASSERT_NE(oblique.find("Oblique"), std::string::npos) << oblique;
            std::ifstream again(oblique, std::ios::binary);
            std::string sloped((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
            ASSERT_TRUE(RenameSlantedFace(sloped));
            std::ofstream out(root / "data" / "fonts" / "VlxSltSans.ttf", std::ios::binary);
            out.write(sloped.data(), static_cast<std::streamsize>(sloped.size()));
        }
        // The second run of this program adds a font that fontconfig
        // prefers for Helvetica; every test must pass beside it unchanged.
        if (extrafonts::Wanted())
        {
            std::string error;
            ASSERT_TRUE(extrafonts::WriteAddedFont(root / "data" / "fonts", error)) << error;
        }
        // MatchFont has already made fontconfig load its configuration, so it is loaded again to
        // take in the files just written.
        ASSERT_EQ(FcInitReinitialize(), FcTrue);
        ASSERT_TRUE(IsFaceInstalled(wxS("VlxTst Sans")));
        if (extrafonts::Wanted())
        {
            ASSERT_EQ(extrafonts::MatchedFamily("Helvetica"), extrafonts::AddedFamily)
                << "fontconfig no longer prefers the added font";
        }
    }

    // "DejaVu" becomes "VlxSlt" and "Oblique" becomes "Sloping" in the name
    // table, ASCII and UTF-16BE records alike.
    static bool RenameSlantedFace(std::string& font)
    {
        // Font tables are big-endian. The casts to unsigned char matter where char is signed: a
        // byte F0 would otherwise become -16 and its sign bits would spoil the OR.
        auto u16 = [&](size_t at) { return (static_cast<unsigned char>(font[at]) << 8) | static_cast<unsigned char>(font[at + 1]); };
        auto u32 = [&](size_t at) { return (static_cast<uint32_t>(u16(at)) << 16) | static_cast<uint32_t>(u16(at + 2)); };
        // Puts a zero byte before each ASCII character, which gives UTF-16BE: "De" becomes 00 44
        // 00 65.
        auto wide = [](const std::string& ascii)
        {
            std::string out;
            for (char c : ascii)
                out += std::string(1, '\0') + c;
            return out;
        };
        // The number of tables stands at byte 4 and the 16-byte directory entries begin at byte
        // 12, so the third entry is at 12 + 16 * 2 = 44. In an entry the tag comes first, the
        // table's offset is at +8 and its length at +12.
        for (size_t i = 0, n = u16(4); i < n; ++i)
        {
            const size_t entry = 12 + 16 * i;
            if (font.substr(entry, 4) != "name")
                continue;
            const size_t offset = u32(entry + 8), length = u32(entry + 12);
            std::string table = font.substr(offset, length);
            for (const auto& [from, to] : {std::pair<std::string, std::string>{"DejaVu", "VlxSlt"}, {"Oblique", "Sloping"}})
            {
                // Both pairs have equal lengths (6 and 7 letters), so a replacement shifts
                // nothing. The new words do not contain the old ones, so the search moves on and
                // ends. The ASCII pass cannot hit the wide records, whose letters have zero bytes
                // between them.
                for (size_t at = table.find(wide(from)); at != std::string::npos; at = table.find(wide(from), at + 1))
                    table.replace(at, wide(from).size(), wide(to));
                for (size_t at = table.find(from); at != std::string::npos; at = table.find(from, at + 1))
                    table.replace(at, from.size(), to);
            }
            font.replace(offset, length, table);
            return true;
        }
        // Without a name table nothing was renamed; false makes the setup fail rather than install
        // a second face under the DejaVu name.
        return false;
    }

    // Renames the character map table out of sight, drops the glyph names
    // and renames "DejaVu" to "VlxNom" in the name table.
    static bool StripCharacterMap(std::string& font)
    {
        auto u16 = [&](size_t at) { return (static_cast<unsigned char>(font[at]) << 8) | static_cast<unsigned char>(font[at + 1]); };
        auto u32 = [&](size_t at) { return (static_cast<uint32_t>(u16(at)) << 16) | static_cast<uint32_t>(u16(at + 2)); };
        bool map = false;
        // The character map's data stays in the file and only its tag changes, so a reader looking
        // for "cmap" finds none. The glyph names go by setting the version of the "post" table to
        // 3.0, bytes 00 03 00 00, which declares that no names are stored. Only the character map
        // decides the result.
        for (size_t i = 0, n = u16(4); i < n; ++i)
        {
            const size_t entry = 12 + 16 * i;
            const std::string tag = font.substr(entry, 4);
            const size_t offset = u32(entry + 8), length = u32(entry + 12);
            if (tag == "cmap")
            {
                font.replace(entry, 4, "xmap");
                map = true;
            }
            else if (tag == "post")
                font.replace(offset, 4, std::string("\0\3\0\0", 4));
            else if (tag == "name")
            {
                std::string table = font.substr(offset, length);
                // The length 12 (six letters of two bytes) has to be given: built from the bare
                // literal, the string would end at its first zero byte and be empty.
                const std::string wide("\0D\0e\0j\0a\0V\0u", 12), wideNew("\0V\0l\0x\0N\0o\0m", 12);
                for (size_t at = table.find(wide); at != std::string::npos; at = table.find(wide, at + 12))
                    table.replace(at, 12, wideNew);
                for (size_t at = table.find("DejaVu"); at != std::string::npos; at = table.find("DejaVu", at + 6))
                    table.replace(at, 6, "VlxNom");
                font.replace(offset, length, table);
            }
        }
        return map;
    }

    // Sets the OS/2 fsType to 2 and renames "DejaVu" to "VlxTst" in the
    // name table (ASCII and UTF-16BE records alike).
    static bool PatchFont(std::string& font)
    {
        auto u16 = [&](size_t at) { return (static_cast<unsigned char>(font[at]) << 8) | static_cast<unsigned char>(font[at + 1]); };
        auto u32 = [&](size_t at) { return (static_cast<uint32_t>(u16(at)) << 16) | static_cast<uint32_t>(u16(at + 2)); };
        const size_t tables = u16(4);
        bool os2 = false, name = false;
        for (size_t i = 0; i < tables; ++i)
        {
            const size_t entry = 12 + 16 * i;
            const std::string tag = font.substr(entry, 4);
            const size_t offset = u32(entry + 8), length = u32(entry + 12);
            if (tag == "OS/2")
            {
                // The field is two bytes at offset 8 of the table, high byte first, so 0 followed
                // by 2 reads as 2.
                font[offset + 8] = 0;
                font[offset + 9] = 2;
                os2 = true;
            }
            else if (tag == "name")
            {
                std::string table = font.substr(offset, length);
                const std::string wide("\0D\0e\0j\0a\0V\0u", 12), wideNew("\0V\0l\0x\0T\0s\0t", 12);
                for (size_t at = table.find(wide); at != std::string::npos; at = table.find(wide, at + 12))
                    table.replace(at, 12, wideNew);
                for (size_t at = table.find("DejaVu"); at != std::string::npos; at = table.find("DejaVu", at + 6))
                    table.replace(at, 6, "VlxTst");
                font.replace(offset, length, table);
                name = true;
            }
        }
        // Both changes are needed: without the first the font could be embedded, without the
        // second it could not be told from the installed DejaVu Sans.
        return os2 && name;
    }

private:
    // A member rather than a local of SetUp, so that the folder object lives on while the tests
    // use the fonts in it.
    TempFolder folder{"vlxfonts"};
};

// The initialiser registers the environment before main starts the tests. GoogleTest owns the
// object from then on, so it must not be deleted here; the pointer itself is not read again.
[[maybe_unused]] const ::testing::Environment* const restrictedFont =
    ::testing::AddGlobalTestEnvironment(new RestrictedFontEnvironment);

// A line of pdffonts: name, type words, encoding, then "emb sub uni".
bool EmbeddedWithToUnicode(const std::string& line)
{
    // Fields are counted from the end because the type can be one word or two. "X CID TrueType
    // Identity-H yes yes yes 5 0" has nine fields: index 9 - 5 = 4 is emb and 9 - 3 = 6 is uni.
    // With plain "TrueType" there are eight, and the same subtraction still finds them. The sub
    // field is not looked at.
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;)
        fields.push_back(word);
    // The last five fields are emb, sub, uni, object number and generation.
    return fields.size() >= 5 && fields[fields.size() - 5] == "yes" && fields[fields.size() - 3] == "yes";
}

// Fetched from the host on each call and not kept, since every test loads the plug-in's entry
// anew.
const PDSysFontTable& SysFonts()
{
    return *static_cast<const PDSysFontTable*>(host::Host().pdSysFont.table);
}

// A font without a name gives an empty string, which then fails the comparison with the expected
// name. The handle is not checked here, so callers must rule out null first.
std::string HostName(void* systemFont)
{
    PDSysFontAttrs attrs;
    SysFonts().SysFontGetAttrs(static_cast<PDSysFont>(systemFont), &attrs);
    return attrs.name != nullptr ? attrs.name : "";
}

// Messages posted while a test runs.
struct MessageLog
{
    // The handler keeps a pointer to this object, so the log must stay where it was built until
    // the destructor takes the handler away. The tests declare it before their AcroFunc: locals
    // are destroyed in reverse order, so the handler is still in place while the AcroFunc is torn
    // down.
    MessageLog()
    {
        SetEngineReplyHandler(
            [this](const EngineReply& reply)
            {
                std::lock_guard<std::mutex> lock(mutex);
                replies.push_back(reply);
            });
    }
    ~MessageLog() { SetEngineReplyHandler(nullptr); }
    // Returns copies of the engine messages only, in the order they came, so the caller can look
    // at them without the lock. Answers to finished commands are left out; the test that needs
    // those reads the replies directly.
    std::vector<EngineReply> Messages()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<EngineReply> out;
        for (const EngineReply& reply : replies)
            if (reply.id == ReplyEngineMessage)
                out.push_back(reply);
        return out;
    }
    // Not recursive: code that holds it to read the replies must not call Messages(), which would
    // lock it again.
    std::mutex mutex;
    std::vector<EngineReply> replies;
};

class HostFonts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test's body, so the bodies can rely on a
        // loaded plug-in.
        ASSERT_EQ(fixture.viewer().LoadEntry(&host::PlugInMain), vlxviewer::LoadResult::Loaded);
    }

    // One page of the output with one line of text in the host font.
    void WriteLine(AcroFunc& acro, PDEFont font, const char* utf8)
    {
        const PDModelTable& model = host::Model();
        const PDFEditWriteTable& write = host::EditWrite();
        const auto& pageContent = *static_cast<const PagePDEContentTable*>(host::Host().pagePdeContent.table);
        // The new page goes behind the last one: with no pages the index is -1, meaning before the
        // first, and with one page it is 0. Coordinates are 16.16 fixed point, so 200 << 16 stands
        // for 200 points.
        PDPage page = model.DocCreatePage(acro.outputDocument, model.DocGetNumPages(acro.outputDocument) - 1,
                                          hostsdk::FixedRect{0, 200 << 16, 400 << 16, 0});
        PDEContent content = pageContent.PageAcquirePDEContent(page, nullptr);
        ASText text = host::Extra().TextFromUtf8(utf8);
        int32_t length = 0;
        // The codes depend on the font: two-byte glyph ids for an Identity-H font, single bytes
        // for a WinAnsi one. The length must travel with them, because glyph ids can contain zero
        // bytes and the buffer cannot be read as a C string.
        char* codes = write.FontEncodeText(font, text, &length);
        PDEText element = write.TextCreate();
        PDEGraphicState gs;
        gs.fill.space = write.ColorSpaceCreateFromName("DeviceGray");
        gs.flags = PDEGSFillColor;
        PDETextState ts;
        ts.fontSize = 12 << 16;
        // Only the position is set, 50 points across and 100 up, which lies inside the 400 by 200
        // page; the other members keep the values FixedMatrix starts with.
        FixedMatrix matrix;
        matrix.h = 50 << 16;
        matrix.v = 100 << 16;
        write.TextAddRun(element, PDEBeforeFirst, codes, length, font, &gs, &ts, &matrix);
        // The buffer from FontEncodeText belongs to the caller and is given back once the run has
        // been added.
        std::free(codes);
        host::Extra().TextDestroy(text);
        write.ContentAddElem(content, PDEBeforeFirst, element);
        // The references held here are dropped only after the element has been added to the
        // content and the colour space used in the run.
        write.ObjectRelease(element);
        write.ObjectRelease(gs.fill.space);
        // Without this mark Save would release the font without embedding it.
        acro.fontRegistry.MarkUsed(font);
        // Adding the element changed only the content object in memory; setting it writes the
        // change to the page, and that has to come before the content and the page are released.
        pageContent.PageSetPDEContent(page, nullptr);
        pageContent.PageReleasePDEContent(page, nullptr);
        model.PageRelease(page);
    }

    std::string Save(AcroFunc& acro, const char* name)
    {
        const std::string path = (std::filesystem::path(fixture.FolderPath().utf8_string()) / name).string();
        // Embedding has to come before DocSave, or the font programs would not be in the written
        // file. It also empties the registry, so the PDEFont handles of the test must not be used
        // after Save.
        acro.fontRegistry.EmbedUsedFonts(host::Model().DocGetCosDoc(acro.outputDocument), 0);
        PDDocSaveParams params;
        params.path = host::FileSys().pathFromText(path.c_str());
        host::Model().DocSave(acro.outputDocument, &params);
        host::FileSys().releasePath(params.path);
        host::Model().DocClose(acro.outputDocument);
        // The handle is dead once the document is closed; clearing it keeps the AcroFunc from
        // reaching for it.
        acro.outputDocument = nullptr;
        return path;
    }

    HostTestViewer fixture;
};

} // namespace

// The style flags of FindFont go both ways: the caller passes the style wanted and gets back the
// style found. Bold italic of a face with only a regular style returns false and false, while a
// face that is not installed leaves the request as it was, so bold stays true in the last row.
TEST_F(HostFonts, LookupsFindTheSystemFontAndTheStyleFound)
{
    AcroFunc acro;
    const struct
    {
        const char* face;
        bool bold, italic;
        const char* expected; // host name; empty: not found
        bool foundBold, foundItalic;
    } cases[] = {
        {"Arial", false, false, "LiberationSans", false, false},
        {"Arial", true, false, "LiberationSans-Bold", true, false},
        {"Helvetica", false, true, "LiberationSans-Italic", false, true},
        {"Times New Roman", true, true, "LiberationSerif-BoldItalic", true, true},
        {"Courier New", true, false, "LiberationMono-Bold", true, false},
        {"DejaVu Sans", false, false, "DejaVuSans", false, false},
        {"DejaVu Sans", false, true, "DejaVuSans-Oblique", false, true},
        {"@DejaVu Sans", true, true, "DejaVuSans-BoldOblique", true, true},
        // Only the regular style is installed: bold italic steps down.
        {"WenQuanYi Zen Hei", true, true, "WenQuanYiZenHei", false, false},
        {"NoSuchFace Xyz", true, false, "", true, false},
    };
    // Names are not cut to a fixed buffer: a long name is looked up whole
    // (and is not installed).
    const std::string longName = std::string(300, 'x') + " Sans";
    {
        PoDoFo::PdfMemDocument document;
        bool bold = false, italic = false;
        wxArrayString tried;
        std::vector<void*> rejected;
        EXPECT_EQ(acro.FindFont(&document, wxString::FromUTF8(longName.c_str()), bold, italic, nullptr, tried,
                                rejected),
                  nullptr);
    }
    for (const auto& c : cases)
    {
        PoDoFo::PdfMemDocument document;
        // Copies, because FindFont writes the style found into them while the table must keep the
        // style asked for.
        bool bold = c.bold, italic = c.italic;
        wxArrayString tried;
        std::vector<void*> rejected;
        void* font = acro.FindFont(&document, wxString::FromUTF8(c.face), bold, italic, nullptr, tried, rejected);
        if (*c.expected == '\0')
        {
            EXPECT_EQ(font, nullptr) << c.face;
            EXPECT_TRUE(tried.empty()) << "a face that is not installed asks the host nothing";
        }
        else
        {
            // Fatal, so that a null handle does not get as far as HostName.
            ASSERT_NE(font, nullptr) << c.face;
            EXPECT_EQ(HostName(font), c.expected) << c.face;
        }
        EXPECT_EQ(bold, c.foundBold) << c.face;
        EXPECT_EQ(italic, c.foundItalic) << c.face;
    }
    // The name that worked is remembered for the face.
    const PdfFontRec* record = acro.fontRecords.FindMatch(wxS("Arial"), true, false, true);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->GetResolvedName().empty());
    // A look-up alone settles the name and attaches no font object to the record.
    EXPECT_EQ(record->font, nullptr);
}

// The result is a mask with one bit for each of the four styles: 15 means all of them, 1 the
// regular style alone and 0 none. Unlike FindFont, probing does not count a style reached by
// stepping down, and it leaves no font records behind.
TEST_F(HostFonts, ProbingReportsOnlyStylesInstalledAsAsked)
{
    AcroFunc acro;
    EXPECT_EQ(acro.ProbeFontStyles(wxS("DejaVu Serif")), 15);
    EXPECT_EQ(acro.ProbeFontStyles(wxS("WenQuanYi Zen Hei")), 1);
    EXPECT_EQ(acro.ProbeFontStyles(wxS("NoSuchFace Xyz")), 0);
    EXPECT_EQ(acro.fontRecords.GetCount(), 0u);
}

// The fourth argument of GetMarkFont asks for a single-byte font when true, and the last is the
// requestor a failure is reported to. The registry's count tells whether a call reused a font: 1
// after the serif calls, 3 after DejaVu Sans in both encodings, 4 after the regular-only face.
TEST_F(HostFonts, EachFaceAndStyleIsRegisteredOnceAndIdentityServesBoth)
{
    MessageLog log;
    AcroFunc acro;
    PoDoFo::PdfFont* measuring = nullptr;
    PDEFont serif = acro.GetMarkFont(wxS("DejaVu Serif"), false, false, false, &measuring, 0);
    ASSERT_NE(serif, nullptr);
    ASSERT_NE(measuring, nullptr);
    EXPECT_TRUE(host::EditRead().FontIsMultiByte(serif));
    PoDoFo::PdfFont* again = nullptr;
    EXPECT_EQ(acro.GetMarkFont(wxS("DejaVu Serif"), false, false, false, &again, 0), serif);
    EXPECT_EQ(again, measuring);
    // An Identity-H font serves a single-byte request.
    EXPECT_EQ(acro.GetMarkFont(wxS("DejaVu Serif"), false, false, true, &again, 0), serif);
    EXPECT_EQ(acro.fontRegistry.GetCount(), 1u);

    // A single-byte font does not serve an Identity-H request.
    PDEFont winAnsi = acro.GetMarkFont(wxS("DejaVu Sans"), false, false, true, &again, 0);
    ASSERT_NE(winAnsi, nullptr);
    EXPECT_FALSE(host::EditRead().FontIsMultiByte(winAnsi));
    PDEFont identity = acro.GetMarkFont(wxS("DejaVu Sans"), false, false, false, &again, 0);
    ASSERT_NE(identity, nullptr);
    EXPECT_NE(identity, winAnsi);
    EXPECT_EQ(acro.fontRegistry.GetCount(), 3u);

    // Bold of a regular-only face registers the style found; asking again
    // reaches the same system font and adds the name once more.
    PDEFont zenHei = acro.GetMarkFont(wxS("WenQuanYi Zen Hei"), true, false, false, &again, 0);
    ASSERT_NE(zenHei, nullptr);
    EXPECT_EQ(acro.GetMarkFont(wxS("WenQuanYi Zen Hei"), true, false, false, &again, 0), zenHei);
    // Fatal because the next lines index the fourth face. Faces stand in the order they were
    // registered, so index 3 is the newest.
    ASSERT_EQ(acro.fontRegistry.GetCount(), 4u);
    EXPECT_FALSE(acro.fontRegistry.faces[3]->bold);
    EXPECT_EQ(acro.fontRegistry.faces[3]->names.size(), 2u);
    EXPECT_TRUE(log.Messages().empty());

    // A face nobody has: one message for the requestor, nothing registered.
    EXPECT_EQ(acro.GetMarkFont(wxS("NoSuchFace Xyz"), false, false, false, &again, 7), nullptr);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(acro.fontRegistry.GetCount(), 4u);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The requestor given to the failing call comes back with the message, so the failure can be
    // matched to whoever asked.
    EXPECT_EQ(messages[0].intValue, 7);

    // Nothing is saved in this test, so no embedding empties the registry and it is released by
    // hand.
    acro.fontRegistry.ReleaseAll();
    EXPECT_TRUE(acro.fontRegistry.IsEmpty());
}

TEST_F(HostFonts, AnOldHostGetsNoIdentityFonts)
{
    // Set before the first font is requested. The request below asks for Identity-H and still has
    // to end in a single-byte font.
    fixture.viewer().SetAppVersion(6, 0);
    AcroFunc acro;
    PoDoFo::PdfFont* measuring = nullptr;
    PDEFont font = acro.GetMarkFont(wxS("DejaVu Sans"), false, false, false, &measuring, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(host::EditRead().FontIsMultiByte(font));
    EXPECT_FALSE(acro.fontRegistry.faces[0]->identity);
    acro.fontRegistry.ReleaseAll();
}

// NewScratchFontDocument behaves in two ways. While the registry holds fonts, it hands the caller
// a separate document and leaves the shared one and the font records alone, because measuring
// fonts already given out live there. With an empty registry it may start afresh, and the records
// drop to 0.
TEST_F(HostFonts, AFontCommandDuringAnExportLeavesTheMeasuringFontsAlive)
{
    AcroFunc acro;
    PoDoFo::PdfFont* measuring = nullptr;
    ASSERT_NE(acro.GetMarkFont(wxS("Liberation Sans"), false, false, false, &measuring, 0), nullptr);
    ASSERT_NE(measuring, nullptr);
    // Measured again through the same pointer after the query; had the query replaced the document
    // behind it, that pointer would dangle.
    const double width = measuring->GetFontMetrics()->StringWidth("Width");
    EXPECT_GT(width, 0.0);
    const size_t records = acro.fontRecords.GetCount();

    // A font query while the output is built gets its own document.
    std::unique_ptr<PoDoFo::PdfMemDocument> scratch;
    acro.NewScratchFontDocument(scratch);
    ASSERT_TRUE(scratch);
    EXPECT_NE(scratch.get(), acro.scratchDocument.get());
    EXPECT_EQ(acro.fontRecords.GetCount(), records);
    EXPECT_EQ(measuring->GetFontMetrics()->StringWidth("Width"), width);
    PoDoFo::PdfFont* again = nullptr;
    acro.GetMarkFont(wxS("Liberation Sans"), false, false, false, &again, 0);
    EXPECT_EQ(again, measuring);

    // Once the registry is empty, the scratch fonts are forgotten.
    acro.fontRegistry.ReleaseAll();
    acro.NewScratchFontDocument(scratch);
    EXPECT_EQ(acro.fontRecords.GetCount(), 0u);
}

TEST_F(HostFonts, UsedFontsAreEmbeddedWithToUnicodeAndTheTextCanBeExtracted)
{
    AcroFunc acro;
    acro.outputDocument = host::Model().DocCreate();
    PoDoFo::PdfFont* measuring = nullptr;
    PDEFont identity = acro.GetMarkFont(wxS("Arial"), true, false, false, &measuring, 0);
    ASSERT_NE(identity, nullptr);
    PDEFont simple = acro.GetMarkFont(wxS("DejaVu Serif"), false, false, true, &measuring, 0);
    ASSERT_NE(simple, nullptr);
    // Registered but never written with: released without embedding.
    ASSERT_NE(acro.GetMarkFont(wxS("Liberation Mono"), false, false, false, &measuring, 0), nullptr);
    // The bytes c4 8d are U+010D, a letter WinAnsi does not have, so this line needs the
    // Identity-H font. The plain ASCII line below suits the single-byte one.
    WriteLine(acro, identity, "Sheet 12 \xc5\xbdlutou\xc4\x8dk\xc3\xbd");
    WriteLine(acro, simple, "Plate Cyan");
    const std::string path = Save(acro, "fonts.pdf");
    EXPECT_TRUE(acro.fontRegistry.IsEmpty());

    int status = -1;
    // The checks need qpdf, pdffonts and pdftotext on the path. The single quotes keep a path with
    // spaces in one piece for the shell.
    const std::string check = RunOutput("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << check;
    const std::string fonts = RunOutput("pdffonts '" + path + "'", &status);
    ASSERT_EQ(status, 0) << fonts;
    std::istringstream lines(fonts);
    std::string line;
    int listed = 0;
    bool sawBold = false, sawSerif = false;
    while (std::getline(lines, line))
    {
        if (line.find("LiberationSans-Bold") != std::string::npos)
        {
            sawBold = true;
            EXPECT_NE(line.find("CID TrueType"), std::string::npos) << line;
            EXPECT_TRUE(EmbeddedWithToUnicode(line)) << line;
        }
        if (line.find("DejaVuSerif") != std::string::npos)
        {
            sawSerif = true;
            EXPECT_NE(line.find("WinAnsi"), std::string::npos) << line;
            EXPECT_TRUE(EmbeddedWithToUnicode(line)) << line;
        }
        // "CID TrueType" contains this word too, so both written fonts are counted; Liberation
        // Mono, registered but unused, would make it three.
        if (line.find("TrueType") != std::string::npos)
            ++listed;
    }
    EXPECT_TRUE(sawBold) << fonts;
    EXPECT_TRUE(sawSerif) << fonts;
    EXPECT_EQ(listed, 2) << "the unused font is not in the file\n" << fonts;
    // Text from the Identity-H font can be turned back into letters only through its ToUnicode
    // map, so this tests the map's content where pdffonts shows merely that there is one.
    const std::string text = RunOutput("pdftotext '" + path + "' -", &status);
    EXPECT_NE(text.find("Sheet 12 \xc5\xbdlutou\xc4\x8dk\xc3\xbd"), std::string::npos) << text;
    EXPECT_NE(text.find("Plate Cyan"), std::string::npos) << text;
}

TEST_F(HostFonts, AFontWhoseLicenceForbidsEmbeddingIsWrittenUnembedded)
{
    AcroFunc acro;
    acro.outputDocument = host::Model().DocCreate();
    PoDoFo::PdfFont* measuring = nullptr;
    PDEFont font = acro.GetMarkFont(wxS("VlxTst Sans"), false, false, false, &measuring, 0);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(acro.fontRegistry.GetCount(), 1u);
    // The licence word is judged when the font is registered: the flags that rule out embedding
    // are already stored here, before anything is written.
    EXPECT_EQ(acro.fontRegistry.createFlags[0], HostFontNoEmbedFlags);
    WriteLine(acro, font, "Restricted");
    const std::string path = Save(acro, "restricted.pdf");

    int status = -1;
    const std::string fonts = RunOutput("pdffonts '" + path + "'", &status);
    ASSERT_EQ(status, 0) << fonts;
    const size_t at = fonts.find("VlxTstSans");
    ASSERT_NE(at, std::string::npos) << fonts;
    // Cuts out the one line from the font's name to its end, so that a "no" belonging to another
    // font cannot satisfy the check.
    const std::string line = fonts.substr(at, fonts.find('\n', at) - at);
    EXPECT_NE(line.find(" no "), std::string::npos) << "not embedded: " << line;
    const std::string text = RunOutput("pdftotext '" + path + "' -", &status);
    EXPECT_NE(text.find("Restricted"), std::string::npos) << text;
}

// Glyph-id text needs a face the host can write by glyph ids: one without a
// character map gets a plain font, an ordinary face an Identity-H one.
TEST_F(HostFonts, AFaceThatCannotBeWrittenByGlyphIdsGetsAPlainFont)
{
    AcroFunc acro;
    acro.outputDocument = host::Model().DocCreate();
    PoDoFo::PdfFont* measuring = nullptr;
    PDEFont normal = acro.GetMarkFont(wxS("DejaVu Sans"), false, false, false, &measuring, 0);
    ASSERT_NE(normal, nullptr);
    EXPECT_TRUE(host::EditRead().FontIsMultiByte(normal));
    // Cleared so that the check at the end cannot pass on the pointer left by the first call.
    measuring = nullptr;
    PDEFont plain = acro.GetMarkFont(wxS("VlxNom Sans"), false, false, false, &measuring, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(host::EditRead().FontIsMultiByte(plain));
    EXPECT_NE(measuring, nullptr) << "measured all the same";
}

// A face that leans (italic angle -11) counts as italic though its names
// ("VlxSltSans-Sloping") do not say so.
TEST_F(HostFonts, ASlantedFaceIsItalicWhateverItsNameSays)
{
    AcroFunc acro;
    acro.outputDocument = host::Model().DocCreate();
    PoDoFo::PdfFont* measuring = nullptr;
    // Italic is not asked for, yet the slanted face is the only one of its family, so the look-up
    // ends there. The registered face must then describe what was found and not what was
    // requested.
    ASSERT_NE(acro.GetMarkFont(wxS("VlxSlt Sans"), false, false, true, &measuring, 0), nullptr);
    ASSERT_EQ(acro.fontRegistry.GetCount(), 1u);
    PDSysFontAttrs attrs;
    SysFonts().SysFontGetAttrs(static_cast<PDSysFont>(acro.fontRegistry.systemFonts[0]), &attrs);
    EXPECT_STREQ(attrs.name, "VlxSltSans-Sloping");
    EXPECT_EQ(attrs.italicAngle, -11);
    EXPECT_TRUE(acro.fontRegistry.faces[0]->italic);
    EXPECT_FALSE(acro.fontRegistry.faces[0]->bold);
}

// The old colour serves as a marker: the command fills the caller's colour list anew, so the name
// must be gone afterwards, while the faces come back in the command's strings.
TEST_F(HostFonts, TheFaceListKeepsWhatTheHostFindsAndReplacesTheColours)
{
    AcroFunc acro;
    CommandData command;
    Barvy colours;
    colours.AddNamedColour(wxS("Old Spot"), *wxRED);
    command.object = &colours;
    acro.ListHostSystemFaces(command);
    ASSERT_TRUE(command.strings);
    EXPECT_NE(command.strings->Index(wxS("DejaVu Sans")), wxNOT_FOUND);
    EXPECT_NE(command.strings->Index(wxS("Liberation Serif")), wxNOT_FOUND);
    // A face that may not be embedded is still offered in the list.
    EXPECT_NE(command.strings->Index(wxS("VlxTst Sans")), wxNOT_FOUND);
    EXPECT_EQ(colours.FindByName(wxS("Old Spot")), -1);
}

TEST_F(HostFonts, FontCommandsAnswerWithTheFaceAndStyleFound)
{
    MessageLog log;
    AcroFunc acro;
    InstallFontCommands();

    // The default face: the system's own default face comes first.
    CommandData defaultFace;
    defaultFace.requestor = 3;
    acro.FindDefaultFace(defaultFace);
    EXPECT_EQ(defaultFace.text2, wxS("DejaVu Sans"));

    const struct
    {
        const char* face;
        uint8_t bold, italic;
        uint8_t found, foundBold, foundItalic;
    } cases[] = {
        {"Times New Roman", 1, 1, 1, 1, 1},
        {"WenQuanYi Zen Hei", 0, 1, 1, 0, 0},
        {"NoSuchFace Xyz", 1, 0, 0, 1, 0},
    };
    for (const auto& c : cases)
    {
        wxString face = wxString::FromUTF8(c.face);
        // Bold and italic, in that order; the query overwrites both with the style found, or
        // leaves them as asked when the face is not installed.
        uint8_t style[2] = {c.bold, c.italic};
        // Neither 0 nor 1, so a query that never writes its result is noticed.
        uint8_t found = 9;
        Barvy colours;
        colours.AddNamedColour(wxS("Old Spot"), *wxRED);
        CommandData command;
        command.data1 = &face;
        command.data2 = style;
        command.result = &found;
        command.object = &colours;
        acro.RunFontQuery(command);
        EXPECT_EQ(found, c.found) << c.face;
        EXPECT_EQ(style[0], c.foundBold) << c.face;
        EXPECT_EQ(style[1], c.foundItalic) << c.face;
        EXPECT_EQ(colours.FindByName(wxS("Old Spot")), -1) << "the list is replaced";
    }
    std::lock_guard<std::mutex> lock(log.mutex);
    std::vector<EngineReply> done;
    for (const EngineReply& reply : log.replies)
        if (reply.id == ReplyCommandDone)
            done.push_back(reply);
    // One answer from the default face and three from the queries; the face that is not installed
    // is answered like the others.
    ASSERT_EQ(done.size(), 4u) << "one answer for each command";
    EXPECT_EQ(done[0].text, wxS("DejaVu Sans"));
    // The default face command ran first, so its answer leads and carries its requestor.
    EXPECT_EQ(done[0].intValue, 3);
    EXPECT_TRUE(IsCountedCommand(CmdQueryPdfFont));
}

TEST_F(HostFonts, AnEmbeddingFailurePostsAMessageAndTheOtherFontsGoOn)
{
    MessageLog log;
    AcroFunc acro;
    PoDoFo::PdfFont* measuring = nullptr;
    PDEFont first = acro.GetMarkFont(wxS("DejaVu Sans"), false, false, false, &measuring, 0);
    PDEFont second = acro.GetMarkFont(wxS("Liberation Serif"), false, false, false, &measuring, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Registered but not marked used, so it must not add a third message.
    acro.GetMarkFont(wxS("Liberation Mono"), false, false, false, &measuring, 0);
    acro.fontRegistry.MarkUsed(first);
    acro.fontRegistry.MarkUsed(second);
    // Without a document the host refuses each embedding.
    acro.fontRegistry.EmbedUsedFonts(nullptr, 5);
    // The registry is emptied even though both embeddings failed, so no font is left over for a
    // later export.
    EXPECT_TRUE(acro.fontRegistry.IsEmpty());
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u) << "one for each used font; the unused one is not embedded";
    for (const EngineReply& message : messages)
    {
        EXPECT_TRUE(message.text.StartsWith(wxS("Font Error: "))) << message.text;
        EXPECT_EQ(message.intValue, 5);
    }
}
