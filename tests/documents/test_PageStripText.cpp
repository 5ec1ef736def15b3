#include "PageStripDrawing.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

namespace
{
// Every character 10 pixels wide.
int TenPerCharacter(const wxString& text)
{
    return static_cast<int>(text.length()) * 10;
}

wxString Native(const wxString& path)
{
    return wxFileName(path).GetFullPath();
}
} // namespace

TEST(PageStripText, PathsGiveWayFolderByFolderThenExtensionThenName)
{
    struct Case
    {
        const char* path;
        PagePathRoom room;
        const char* expected;
    };
    const Case cases[] = {
        // Fits as it is (15 characters).
        {"/a/b/c/name.pdf", {150, 0, 0, 0, 0}, "/a/b/c/name.pdf"},
        {"/a/b/c/name.pdf", {167, 5, 7, 3, 2}, "/a/b/c/name.pdf"},
        // The folders narrow from the front: "...", b, c (too wide), then
        // "...", c (too wide), then "..." alone.
        {"/a/b/c/name.pdf", {149, 0, 0, 0, 0}, "/.../name.pdf"},
        {"/a/b/c/name.pdf", {166, 5, 7, 3, 2}, "/.../name.pdf"},
        {"/a/b/c/name.pdf", {170, 0, 0, 0, 0}, "/a/b/c/name.pdf"},
        // "..." alone still too wide: name and extension, then the name.
        {"/a/b/c/name.pdf", {129, 0, 0, 0, 0}, "name.pdf"},
        {"/a/b/c/name.pdf", {79, 0, 0, 0, 0}, "name"},
        // A name of 10 characters or fewer is never cut.
        {"/a/b/c/name.pdf", {10, 0, 0, 0, 0}, "name"},
        {"/a/tencharsxy.pdf", {50, 0, 0, 0, 0}, "tencharsxy"},
        // A longer one is cut to at least 11 characters and "...".
        {"/a/verylongfilename1.pdf", {145, 0, 0, 0, 0}, "verylongfil..."},
        {"/a/verylongfilename1.pdf", {165, 0, 0, 0, 0}, "verylongfilen..."},
        // The cut text must fit with room to spare; none fits: the name.
        {"/a/verylongfilename1.pdf", {140, 0, 0, 0, 0}, "verylongfilename1"},
        {"/a/verylongfilename1.pdf", {60, 0, 0, 0, 0}, "verylongfilename1"},
        // No folder to remove.
        {"name.pdf", {60, 0, 0, 0, 0}, "name"},
    };
    for (const Case& c : cases)
    {
        const wxString expected = wxString(c.expected).StartsWith("/") ? Native(c.expected) : wxString(c.expected);
        EXPECT_EQ(ShortenPagePath(c.path, c.room, TenPerCharacter), expected)
            << c.path << " in " << c.room.width;
    }
}

TEST(PageStripText, SizeTextDecimalsFollowTheUnit)
{
    struct Case
    {
        double width;
        double height;
        int unit;
        bool scaled;
        bool rotated;
        const char* expected;
    };
    const Case cases[] = {
        {210.04, 297.5, 1, false, false, "210 x 297.5"},
        {210.04, 297.5, 5, false, false, "210 x 297.5"},
        {210.04, 297.5, 2, false, false, "210.04 x 297.5"},
        {8.266, 11.7, 3, false, false, "8.27 x 11.7"},
        {100.0, 50.0, 1, true, false, "100 x 50 -> 200 x 100"},
        {100.0, 50.0, 1, true, true, "100 x 50 -> 200 x 100 rotated"},
        {100.0, 50.0, 1, false, true, "100 x 50 rotated"},
    };
    for (const Case& c : cases)
    {
        PageList row;
        row.rotatedSize = FPoint(c.width, c.height);
        row.modeScaledSize = FPoint(c.width * 2, c.height * 2);
        row.scaledByFactor = c.scaled;
        row.rotated = c.rotated;
        EXPECT_EQ(FormatPageSizeText(row, c.unit, "%1 x %2", "rotated"), c.expected);
    }
}

TEST(PageStripText, TooWideTextsEndInDots)
{
    struct Case
    {
        int available;
        const char* expected;
    };
    const Case cases[] = {
        {100, "abcdefghij"},
        {99, "abcdef..."},
        {70, "abcd..."},
        {69, "abc..."},
        {20, "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPageListText("abcdefghij", c.available, TenPerCharacter), c.expected) << c.available;
}
