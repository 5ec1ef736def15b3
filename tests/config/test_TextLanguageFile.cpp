/*
 * Tests how a language file becomes a list of keys and texts: first the parsing of text that is
 * already decoded, then the loading of raw bytes in several encodings. The parse tests pass
 * strings straight in, while the load tests write bytes into a scratch folder and read them back.
 * Loading either keeps the lines in the object or hands them to a callback, and both ways are
 * checked against decoding and parsing done separately. A new parse or load replaces what the
 * object held before.
 */
#include "LanguageFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <string>
#include <vector>

namespace
{

// Returns the lines by value, because the object that holds them ends with this function.
std::vector<LanguageLine> ParseText(const wxString& content)
{
    LanguageFile file;
    file.Parse(content);
    return file.GetLines();
}

// The line is split at the first equals sign, and only the key is trimmed. Blanks at the end of
// the text stay unless a comment was cut off; then blanks and line breaks before it go too, so
// "Top\n // rest" gives "Top". A comment starts at the first two slashes wherever they stand, even
// in an address.
TEST(LanguageFileParse, TakesKeyAndTextOfEachLine)
{
    struct Case
    {
        const char* name;
        const wchar_t* line;
        const wchar_t* key;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"plain", L"MSG/ERROR=Error", L"MSG/ERROR", L"Error"},
        {"key trimmed, text keeps its blanks", L"  \tOK = Fine  ", L"OK", L" Fine  "},
        {"only the first = splits", L"MSG/A=x=y", L"MSG/A", L"x=y"},
        {"nothing after =", L"KEY=", L"KEY", L""},
        {"shortest text line", L"KY=", L"KY", L""},
        {"line break", L"MSG/A=One\\nTwo", L"MSG/A", L"One\nTwo"},
        {"two line breaks in a row", L"K1=a\\n\\nb", L"K1", L"a\n\nb"},
        {"a backslash before a line break stays", L"K1=a\\\\nb", L"K1", L"a\\\nb"},
        {"a backslash at the end stays", L"K1=end\\", L"K1", L"end\\"},
        {"a line break at the start", L"K1=\\nx", L"K1", L"\nx"},
        {"line break, then a comment after a blank", L"MSG/A=One\\nTwo // note", L"MSG/A",
         L"One\nTwo"},
        {"comment cuts an address", L"WEB=see http://example.com", L"WEB", L"see http:"},
        {"comment right after =", L"K1=//all gone", L"K1", L""},
        {"line break before a comment is trimmed", L"K1=Top\\n // rest", L"K1", L"Top"},
        {"placeholders kept", L"MSG/F=File %1 of %2", L"MSG/F", L"File %1 of %2"},
        {"carriage return dropped", L"K1=Text\r", L"K1", L"Text"},
        {"only one carriage return dropped", L"K1=Text\r\r", L"K1", L"Text\r"},
        {"star later in the line", L"K1=*bold*", L"K1", L"*bold*"},
        {"accents", L"K1=P\u0159\u00edli\u0161", L"K1", L"P\u0159\u00edli\u0161"},
    };
    // Each row is parsed by itself, so exactly one line must come out before its parts are
    // compared.
    for (const Case& c : cases)
    {
        const std::vector<LanguageLine> lines = ParseText(c.line);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].key, wxString(c.key)) << c.name;
        EXPECT_EQ(lines[0].text, wxString(c.text)) << c.name;
    }
}

// A line needs at least three characters and a key that is not empty after trimming. A star or
// bracket counts only at the very start; further on it is part of the text.
TEST(LanguageFileParse, PassesOverLinesThatAreNoTexts)
{
    const wchar_t* skipped[] = {
        L"",
        L"A=",       // two characters
        L"=\r",      // two characters counting the carriage return
        L"*K1=Text", // starts with a star
        L"[K1=Text", // starts with a bracket
        L"[lang=English]",
        L"No equals sign here",
        L"   =Text", // empty key after trimming
        L"=Text",
        L"\t=Text",
    };
    for (const wchar_t* line : skipped)
        EXPECT_TRUE(ParseText(line).empty()) << wxString(line);
}

// A key that comes twice gives two entries, since choosing between them is not the parser's job.
// For the language name the first heading wins, so "Other" is passed over.
TEST(LanguageFileParse, KeepsEveryLineInOrderAndTheLanguageName)
{
    LanguageFile file;
    file.Parse(wxS("[lang=Deutsch]\n* header\nK1=One\n\nK2=Two\nK1=Again\n[lang=Other]\n"));
    const std::vector<LanguageLine>& lines = file.GetLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].key, wxS("K1"));
    EXPECT_EQ(lines[1].key, wxS("K2"));
    EXPECT_EQ(lines[2].text, wxS("Again"));
    EXPECT_EQ(file.GetLanguageName(), wxS("Deutsch"));

    // The second parse has no heading, so the name must be empty again and not left over from the
    // first.
    file.Parse(wxS("K3=Three"));
    EXPECT_EQ(file.GetLines().size(), 1u);
    EXPECT_TRUE(file.GetLanguageName().empty());
}

// The same three texts must come out whichever line ending is used, and a last line counts even if
// nothing ends it.
TEST(LanguageFileLoad, LineEndingsDoNotChangeTheTexts)
{
    TempFolder folder;
    const std::string variants[] = {
        "K1=One\nK2=Two\nK3=Three\n", "K1=One\r\nK2=Two\r\nK3=Three\r\n",
        "K1=One\r\nK2=Two\nK3=Three", // mixed, last line without an end
        "K1=One\nK2=Two\nK3=Three\r", // carriage return at the very end
    };
    for (const std::string& bytes : variants)
    {
        LanguageFile file;
        ASSERT_TRUE(file.Load(folder.Write("lines.lng", bytes)));
        const std::vector<LanguageLine>& lines = file.GetLines();
        ASSERT_EQ(lines.size(), 3u) << bytes;
        EXPECT_EQ(lines[0].text, wxS("One"));
        EXPECT_EQ(lines[1].text, wxS("Two"));
        EXPECT_EQ(lines[2].key, wxS("K3"));
        EXPECT_EQ(lines[2].text, wxS("Three"));
    }
}

// Writes the byte-order mark and then two bytes for each character, so it suits only characters up
// to U+FFFF. U+010D becomes 01 0D in big-endian order and 0D 01 in little-endian.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text)
    {
        const char high = static_cast<char>((c >> 8) & 0xFF);
        const char low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Four bytes for each character, lowest first: U+0159 becomes 59 01 00 00.
std::string Utf32LittleEndian(const std::wstring& text)
{
    // The length is given because the mark contains zero bytes, which would otherwise end the
    // string. Its first two bytes equal the UTF-16 little-endian mark, so a reader has to look for
    // this longer one first.
    std::string bytes("\xFF\xFE\x00\x00", 4);
    for (wchar_t c : text)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((static_cast<unsigned>(c) >> shift) & 0xFF);
    return bytes;
}

TEST(LanguageFileLoad, DecodesEveryEncodingATranslatorMaySave)
{
    // The text contains U+010D, whose low byte in UTF-16 is 0D, the same as a carriage return.
    // Line ends must therefore be looked for after decoding, not among the bytes.
    const std::wstring content = L"[lang=\u010ce\u0161tina]\nK1=P\u0159\u00edli\u0161 "
                                 L"\u017elu\u0165ou\u010dk\u00fd\nK2=\u00e9t\u00e9\n";
    // The literal is broken off after \x8C, as the letter e that follows would be read as another
    // hex digit.
    const std::string utf8 = "[lang=\xC4\x8C"
                             "e\xC5\xA1tina]\nK1=P\xC5\x99\xC3\xADli\xC5\xA1 "
                             "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\nK2=\xC3\xA9t\xC3\xA9\n";
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8", utf8},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-16 little-endian with mark", Utf16(content, false)},
        {"UTF-16 big-endian with mark", Utf16(content, true)},
        {"UTF-32 little-endian with mark", Utf32LittleEndian(content)},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        LanguageFile file;
        ASSERT_TRUE(file.Load(folder.Write("enc.lng", c.bytes))) << c.name;
        const std::vector<LanguageLine>& lines = file.GetLines();
        ASSERT_EQ(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines[0].key, wxS("K1")) << c.name; // no mark left before the first key
        EXPECT_EQ(lines[0].text, wxString(L"P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd"))
            << c.name;
        EXPECT_EQ(lines[1].text, wxString(L"\u00e9t\u00e9")) << c.name;
        EXPECT_EQ(file.GetLanguageName(), wxString(L"\u010ce\u0161tina")) << c.name;
    }
}

TEST(LanguageFileLoad, ReadsAnEightBitFileThatIsNotUtf8)
{
    TempFolder folder;
    // "Caf\xE9" and "na\xEFve" are Latin-1; the lone bytes are not valid UTF-8.
    LanguageFile file;
    // E9 and EF would each start a three-byte character in UTF-8, but a line feed and a "v"
    // follow, so the bytes have to be taken one by one: E9 becomes U+00E9.
    ASSERT_TRUE(file.Load(folder.Write("latin.lng", "K1=Caf\xE9\nK2=na\xEFve\n")));
    const std::vector<LanguageLine>& lines = file.GetLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, wxString(L"Caf\u00e9"));
    EXPECT_EQ(lines[1].text, wxString(L"na\u00efve"));
}

// Every file reads to the lines that the general converter gives: UTF-8
// files (the shipped English one among them) through the quick path, and
// bytes that are not UTF-8 at the first wrong byte through the converter,
// which takes them as 8-bit text; whether the lines are kept or handed on.
TEST(LanguageFileLoad, ReadsEveryFileAsTheGeneralConverterDoes)
{
    std::ifstream lng(std::string(VLX_RESOURCES_DIR) + "/lng/VorlexEN.lng", std::ios::binary);
    ASSERT_TRUE(lng.is_open());
    // The extra parentheses make this a variable; without them the line would declare a function.
    const std::string shipped((std::istreambuf_iterator<char>(lng)), std::istreambuf_iterator<char>());
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The rows stand at the edges of valid UTF-8. F4 8F BF BF is U+10FFFF, the last character
    // there is, and F4 90 80 80 would be one past it. C0 AF is a slash spread over two bytes, and
    // ED A0 80 is the surrogate D800. In the last row the length of 11 keeps the zero byte in the
    // string and leaves off the final line feed.
    const Case cases[] = {
        {"the shipped English file", shipped},
        {"four-byte characters", "K1=\xF0\x9F\x93\x84 \xF4\x8F\xBF\xBF\nK2=\xE2\x82\xAC\n"},
        {"a mark and nothing else", "\xEF\xBB\xBF"},
        {"an overlong slash", "K1=a\xC0\xAF\n"},
        {"an overlong three-byte form", "K1=\xE0\x80\xAF\n"},
        {"a surrogate", "K1=\xED\xA0\x80\n"},
        {"past Unicode", "K1=\xF4\x90\x80\x80\n"},
        {"cut off at the end", "K1=ab\xE2\x82"},
        {"a lone continuation byte", "K1=\x80x\n"},
        {"a NUL byte", std::string("K1=a\0b\nK2=c\n", 11)},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        LanguageFile loaded;
        ASSERT_TRUE(loaded.Load(folder.Write("same.lng", c.bytes))) << c.name;
        LanguageFile converted;
        // The yardstick: decoding the whole content first and parsing the result.
        converted.Parse(LanguageFile::Decode(c.bytes));
        const std::vector<LanguageLine>& got = loaded.GetLines();
        const std::vector<LanguageLine>& expected = converted.GetLines();
        // The counts must agree before the loop reads both lists by index.
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].key, expected[i].key) << c.name << " line " << i;
            EXPECT_EQ(got[i].text, expected[i].text) << c.name << " line " << i;
        }
        EXPECT_EQ(loaded.GetLanguageName(), converted.GetLanguageName()) << c.name;

        // Handed on line by line instead of kept: the same lines.
        std::vector<LanguageLine> visited;
        LanguageFile visiting;
        // The callback gets views with a length, so they are copied with that length; this also
        // keeps text behind a zero byte. With a callback the object itself keeps no lines, but the
        // language name is still set.
        ASSERT_TRUE(visiting.Load(folder.File("same.lng"), [&](std::wstring_view key, std::wstring_view text) {
            visited.push_back(LanguageLine{wxString(key.data(), key.size()), wxString(text.data(), text.size())});
        })) << c.name;
        EXPECT_TRUE(visiting.GetLines().empty()) << c.name;
        ASSERT_EQ(visited.size(), expected.size()) << c.name;
        for (size_t i = 0; i < visited.size(); ++i)
        {
            EXPECT_EQ(visited[i].key, expected[i].key) << c.name << " line " << i;
            EXPECT_EQ(visited[i].text, expected[i].text) << c.name << " line " << i;
        }
        EXPECT_EQ(visiting.GetLanguageName(), converted.GetLanguageName()) << c.name;
    }
    // The shipped file was read whole, not compared empty.
    LanguageFile english;
    english.Parse(LanguageFile::Decode(shipped));
    // Two empty lists would also compare as equal, so the row with the shipped file proves
    // something only if it holds many texts.
    EXPECT_GT(english.GetLines().size(), 1000u);
}

TEST(LanguageFileLoad, FailsOnlyWhenThereIsNoFileToRead)
{
    TempFolder folder;
    LanguageFile file;
    // Gives the object a line beforehand, so that loading the empty file below has something to
    // replace.
    file.Parse(wxS("K1=Left from before"));

    EXPECT_FALSE(file.Load(folder.File("missing.lng")));
    EXPECT_FALSE(file.Load(folder.Path())); // a folder is no file

    // An empty file is still a file: loading succeeds and simply gives no lines.
    EXPECT_TRUE(file.Load(folder.Write("empty.lng", "")));
    EXPECT_TRUE(file.GetLines().empty());

    // A byte-order mark promising UTF-16 with an odd byte left over cannot
    // be decoded whole; the file is still read, and gives no texts.
    EXPECT_TRUE(file.Load(folder.Write("broken.lng", std::string("\xFF\xFEK\0=\0x", 7))));
    EXPECT_TRUE(file.GetLines().empty());
}

} // namespace
