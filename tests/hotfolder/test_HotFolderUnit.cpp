// The systemd user unit of the hot-folder service as the launcher installs
// it, for checkouts in folders whose names hold what systemd or a
// replacement syntax would read: the launcher and the unit template are
// copied under such a folder, the unit is installed into a settings folder
// of the test's own, and systemd's own check of the unit finds nothing to
// say. The command line it holds leads back to the copied launcher and
// build folder. Without systemd-analyze the test is skipped.

#include "RunCommand.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of the unit's first line that starts with the key and "=".
std::string UnitValue(const std::string& unit, const std::string& key)
{
    std::istringstream lines(unit);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return std::string();
}

// The words of a command line as systemd reads them: blanks separate,
// double quotes enclose, a backslash escapes the next character, "%%" is
// "%" and "$$" is "$".
std::vector<std::string> CommandWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (!quoted && c == ' ')
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\' && i + 1 < line.size())
            word += line[++i];
        else if ((c == '%' || c == '$') && i + 1 < line.size() && line[i + 1] == c)
            word += line[++i];
        else
            word += c;
    }
    if (inWord)
        words.push_back(word);
    return words;
}

} // namespace

TEST(HotFolderUnit, TheInstalledUnitPassesSystemdsCheckForEveryCheckoutFolder)
{
    if (RunCommand("command -v systemd-analyze >/dev/null 2>&1").status != 0)
        GTEST_SKIP() << "systemd-analyze is not installed: the unit is not checked";
    const fs::path launcher = VLX_LAUNCHER_PATH;
    const fs::path unitTemplate = launcher.parent_path() / "systemd" / "vlx-hotfolders.service";
    ASSERT_TRUE(fs::exists(launcher));
    ASSERT_TRUE(fs::exists(unitTemplate));

    TempFolder root("vlxhotunit");
    // systemd's runtime folder must be the user's own and closed to others.
    const fs::path runtime = root.FsPath() / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);

    const char* const folders[] = {
        "plain",         "print shop",        "shop & co",    "50% off %h", "cost $HOME",
        "say \"hi\" now", "back\\slash",       "Příliš žluťoučký kůň",
        "print shop & co %h 50%",
    };
    for (const char* folder : folders)
    {
        SCOPED_TRACE(folder);
        const fs::path checkout = root.FsPath() / folder / "checkout";
        const fs::path config = root.FsPath() / folder / "config";
        fs::create_directories(checkout / "scripts" / "systemd");
        fs::create_directories(checkout / "build");
        fs::copy_file(launcher, checkout / "scripts" / "hotfolder-launcher");
        fs::copy_file(unitTemplate, checkout / "scripts" / "systemd" / "vlx-hotfolders.service");

        int status = -1;
        const std::string installed =
            RunOutput("env -u VLX_BUILD_DIR XDG_CONFIG_HOME=" + ShellQuote(config.string()) + " " +
                          ShellQuote((checkout / "scripts" / "hotfolder-launcher").string()) + " --install-unit",
                      &status);
        ASSERT_EQ(status, 0) << installed;
        const fs::path unit = config / "systemd" / "user" / "vlx-hotfolders.service";
        ASSERT_TRUE(fs::exists(unit)) << installed;
        // Nothing but the unit is left in its folder.
        std::size_t files = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(unit.parent_path()))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1u);

        const std::string verified =
            RunOutput("XDG_CONFIG_HOME=" + ShellQuote(config.string()) +
                          " XDG_RUNTIME_DIR=" + ShellQuote(runtime.string()) +
                          " systemd-analyze verify --user " + ShellQuote(unit.string()),
                      &status);
        EXPECT_EQ(status, 0) << verified;
        EXPECT_EQ(verified, "");

        // The command starts the copied launcher on the copied build
        // folder; every character of the folder's name comes through.
        const std::string text = ReadText(unit);
        const std::vector<std::string> words = CommandWords(UnitValue(text, "ExecStart"));
        ASSERT_EQ(words.size(), 4u) << text;
        EXPECT_EQ(fs::path(words[0]).filename(), "bash");
        EXPECT_EQ(words[1], (checkout / "scripts" / "hotfolder-launcher").string());
        EXPECT_EQ(words[2], "--own-display");
        EXPECT_EQ(fs::canonical(words[3]), fs::canonical(checkout / "build"));
        // The documentation link is one word, a file address.
        const std::string documentation = UnitValue(text, "Documentation");
        EXPECT_EQ(documentation.rfind("file:///", 0), 0u) << documentation;
        EXPECT_EQ(documentation.find_first_of(" \t\"\\"), std::string::npos) << documentation;
    }
}
