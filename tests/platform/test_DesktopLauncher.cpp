// The desktop's programs start with their arguments one by one: a path that
// a shell would split or run stays one argument, the program is looked up
// on the search path and no zombie is left behind; tests put their own
// starter in.

#include "DesktopLauncher.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;

// A stand-in "xdg-open" first on the search path: it writes each argument
// it got followed by a NUL, then renames the record into place, so that a
// record that exists is whole.
class FakeXdgOpen
{
public:
    FakeXdgOpen()
    {
        const fs::path program = folder.FsFile("xdg-open");
        std::ofstream(program) << "#!/bin/sh\n"
                               << "printf '%s\\0' \"$@\" > '" << Record().string() << ".part'\n"
                               << "mv '" << Record().string() << ".part' '" << Record().string() << "'\n";
        fs::permissions(program, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (folder.FsPath().string() + ":" + oldPath).c_str(), 1);
    }
    ~FakeXdgOpen() { setenv("PATH", oldPath.c_str(), 1); }

    fs::path Record() const { return folder.FsFile("arguments"); }
    const fs::path& Folder() const { return folder.FsPath(); }

    // The arguments the program got, once it has written them; an empty
    // list when it did not run within the bound.
    std::vector<std::string> WaitForArguments() const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(Record()) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(Record(), std::ios::binary);
        std::vector<std::string> arguments;
        std::string argument;
        while (std::getline(in, argument, '\0'))
            arguments.push_back(argument);
        return arguments;
    }

private:
    TempFolder folder{"vlxlaunch"};
    std::string oldPath;
};

TEST(DesktopLauncher, APathThatAShellWouldSplitOrRunReachesXdgOpenAsOneArgument)
{
    FakeXdgOpen program;
    const std::string path = (program.Folder() / "two words; it's $(echo a) `echo b` \"c\".pdf").string();
    ASSERT_TRUE(OpenWithDesktop(path));
    EXPECT_EQ(program.WaitForArguments(), std::vector<std::string>{path});
    // The program ran on as nobody's child here: nothing is left to reap.
    int status = 0;
    errno = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(DesktopLauncher, NothingToStartIsRefused)
{
    EXPECT_FALSE(StartDesktopProgram({}));
    EXPECT_FALSE(StartDesktopProgram({""}));
    EXPECT_FALSE(StartDesktopProgram({"vlx-no-such-program-anywhere", "a.pdf"}));
}

TEST(DesktopLauncher, AStarterPutInReceivesTheArgumentsInsteadAndNullRestoresTheReal)
{
    std::vector<std::vector<std::string>> started;
    bool answer = false;
    SetDesktopProgramStarter([&](const std::vector<std::string>& arguments) {
        started.push_back(arguments);
        return answer;
    });
    EXPECT_FALSE(OpenWithDesktop("/data/a b.pdf"));
    answer = true;
    EXPECT_TRUE(StartDesktopProgram({"gio", "open", "c.pdf"}));
    const std::vector<std::vector<std::string>> expected = {{"xdg-open", "/data/a b.pdf"}, {"gio", "open", "c.pdf"}};
    EXPECT_EQ(started, expected);

    SetDesktopProgramStarter(nullptr);
    FakeXdgOpen program;
    ASSERT_TRUE(OpenWithDesktop("/data/d.pdf"));
    EXPECT_EQ(program.WaitForArguments(), std::vector<std::string>{"/data/d.pdf"});
    EXPECT_EQ(started.size(), 2u);
}

} // namespace
