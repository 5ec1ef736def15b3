/*
 * Checks how a run without windows prepares the process environment for GTK, and that choices the
 * user has already made survive it. Two of the tests set variables, call the preparation and read
 * the variables back, while the joining of the data folders is checked through its return value
 * alone. The environment is shared by the whole process, so the tests that change it first note
 * the old values and put them back at the end, keeping an unset variable apart from an empty one.
 */
#include "ProcessSetup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A windowless run leaves out GTK's accessibility bridge, but a user who set
// NO_AT_BRIDGE keeps that choice.
TEST(ProcessSetup, WindowlessRunLeavesOutTheAccessibilityBridgeUnlessTheUserChose)
{
    const char* before = std::getenv("NO_AT_BRIDGE");
    // The value is copied because later changes to the environment may invalidate the pointer from
    // getenv. After this the pointer serves only to tell whether the variable was set.
    const std::string saved = before ? before : "";
    struct Case
    {
        const char* given; // nullptr: not set
        const char* expected;
    };
    // Even "0" must stay as it is: any value that is set counts as the user's choice.
    const Case cases[] = {{nullptr, "1"}, {"0", "0"}, {"1", "1"}};
    for (const Case& c : cases)
    {
        if (c.given)
            setenv("NO_AT_BRIDGE", c.given, 1);
        else
            unsetenv("NO_AT_BRIDGE");
        vlxviewer::PrepareWindowlessRun(std::string());
        const char* now = std::getenv("NO_AT_BRIDGE");
        // A null pointer is replaced by a readable text, so a variable that is missing shows up
        // clearly in the failure message.
        EXPECT_STREQ(now ? now : "(not set)", c.expected) << (c.given ? c.given : "(not set)");
    }
    if (before)
        setenv("NO_AT_BRIDGE", saved.c_str(), 1);
    else
        unsetenv("NO_AT_BRIDGE");
}

// The data folders GTK searches get the viewer's folder last, once.
TEST(ProcessSetup, TheThemeFolderIsAddedLastToTheDataFolders)
{
    struct Case
    {
        const char* given; // nullptr: not set
        const char* expected; // "": nothing to change
    };
    // Unset and empty both stand for the standard pair of folders, which must be written out,
    // since setting the variable replaces that default. A list that already holds the folder needs
    // no change, wherever the folder stands in it.
    const Case cases[] = {
        {nullptr, "/usr/local/share/:/usr/share/:/opt/v/share"},
        {"", "/usr/local/share/:/usr/share/:/opt/v/share"},
        {"/usr/share", "/usr/share:/opt/v/share"},
        {"/a:/opt/v/share:/b", ""},
        {"/opt/v/share", ""},
        // Only the whole entry counts.
        {"/opt/v/share2", "/opt/v/share2:/opt/v/share"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vlxviewer::DataDirsWith(c.given, "/opt/v/share"), c.expected) << (c.given ? c.given : "(not set)");
}

// A windowless run gets the empty theme when its folder holds it and the
// user chose no theme; a folder without it changes nothing.
TEST(ProcessSetup, WindowlessRunTakesTheEmptyThemeUnlessTheUserChoseOne)
{
    // The first member tells whether the variable was set at all, so that restoring can remove it
    // again and not leave an empty value.
    const auto keep = [](const char* name)
    {
        const char* value = std::getenv(name);
        return std::make_pair(value != nullptr, std::string(value ? value : ""));
    };
    const auto restore = [](const char* name, const std::pair<bool, std::string>& saved)
    {
        if (saved.first)
            setenv(name, saved.second.c_str(), 1);
        else
            unsetenv(name);
    };
    const auto savedTheme = keep("GTK_THEME");
    const auto savedDirs = keep("XDG_DATA_DIRS");
    namespace fs = std::filesystem;
    // The process number keeps test runs that go on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("vlxtheme" + std::to_string(::getpid()));
    const fs::path withTheme = root / "with";
    // GTK 3 looks for a theme as themes/<name>/gtk-3.0/gtk.css below a data folder, so this layout
    // makes the first folder one that holds the theme.
    fs::create_directories(withTheme / "themes" / vlxviewer::NoWindowTheme / "gtk-3.0");
    std::ofstream(withTheme / "themes" / vlxviewer::NoWindowTheme / "gtk-3.0" / "gtk.css") << "/* */\n";
    // This folder exists but is empty, so the case turns on the missing theme and not on a missing
    // folder.
    const fs::path without = root / "without";
    fs::create_directories(without);

    struct Case
    {
        const char* userTheme; // nullptr: not set
        fs::path folder;
        const char* expectedTheme; // nullptr: not set
        bool folderAdded;
    };
    // The folder joins the search list only when its theme is taken: a user's own theme leaves the
    // list alone, just as a folder without the theme does.
    const Case cases[] = {
        {nullptr, withTheme, vlxviewer::NoWindowTheme, true},
        {"Adwaita:dark", withTheme, "Adwaita:dark", false},
        {nullptr, without, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder.string() + " " + (c.userTheme ? c.userTheme : "(no theme)"));
        if (c.userTheme)
            setenv("GTK_THEME", c.userTheme, 1);
        else
            unsetenv("GTK_THEME");
        // Each case starts from the same list, as the one before may have added its folder to it.
        setenv("XDG_DATA_DIRS", "/usr/share", 1);
        vlxviewer::PrepareWindowlessRun(c.folder.string());
        const char* theme = std::getenv("GTK_THEME");
        EXPECT_STREQ(theme ? theme : "(not set)", c.expectedTheme ? c.expectedTheme : "(not set)");
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        EXPECT_EQ(std::string(dirs ? dirs : ""),
                  c.folderAdded ? "/usr/share:" + c.folder.string() : std::string("/usr/share"));
    }
    fs::remove_all(root);
    restore("GTK_THEME", savedTheme);
    restore("XDG_DATA_DIRS", savedDirs);
}

} // namespace
