#include "FileNameChars.h"

#include <gtest/gtest.h>

TEST(FileNameChars, TheNineWindowsCharactersAreFound)
{
    struct Case
    {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"plain name.pdf", true}, {"a*b?c", false}, {"x\\y", false}, {"y/z", false},
        {"z:w", false},           {"\"q\"", false},  {"<r>", false},    {"a|b", false},
        {"", true},
        // Control characters, which Windows forbids too and which would
        // split a line of a report or of the service's output.
        {"new\nline.pdf", false}, {"tab\there", false}, {"cr\r.pdf", false},
        {"bell\x07", false},      {"del\x7F.pdf", false}, {"\x1F", false},
        {"caf\xC3\xA9 \xE2\x80\x94 ok.pdf", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidFileName(wxString::FromUTF8(c.name)), c.valid);
    }
}

// A line of the service's output holds each name on one line: control
// characters are written out, everything else stands as it is.
TEST(FileNameChars, ControlCharactersAreEscapedForTheServicesLines)
{
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"plain /a b.pdf", "plain /a b.pdf"},
        {"new\nline.pdf", "new\\nline.pdf"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"bell\x07 del\x7F unit\x1F", "bell\\x07 del\\x7F unit\\x1F"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"job done: x\njob done: forged", "job done: x\\njob done: forged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EscapeControlChars(wxString::FromUTF8(c.text)).utf8_string(), c.escaped);
    }
}

// A name that is not UTF-8 is named by its bytes: printable ASCII as it
// stands, every other byte (and the backslash) as \xHH.
TEST(FileNameChars, NamesNotInUtf8AreWrittenByTheirBytes)
{
    EXPECT_EQ(EscapeNameBytes("caf\xE9.pdf").utf8_string(), "caf\\xE9.pdf");
    EXPECT_EQ(EscapeNameBytes("\xFF\xFE a\\b\n").utf8_string(), "\\xFF\\xFE a\\x5Cb\\x0A");
}
