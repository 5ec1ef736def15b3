// The program a user runs ("vlxviewer") is a small starter: it hands its
// arguments to the viewer program beside it, with the allocator settings in
// that program's environment, and the viewer program's exit status and
// messages are what the user sees.

#include "ProcessSetup.h"
#include "RunCommand.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The environment a program run by RunWithAllocatorSettings sees, one
// "NAME=value" a line (the system's env tool prints it), with
// GLIBC_TUNABLES set to GIVEN beforehand (nullptr: not set).
std::string EnvironmentOfStartedProgram(const char* given)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(fds[0]);
        ::dup2(fds[1], STDOUT_FILENO);
        ::unsetenv("VLX_VIEWER_TUNED");
        if (given)
            ::setenv("GLIBC_TUNABLES", given, 1);
        else
            ::unsetenv("GLIBC_TUNABLES");
        char name[] = "env";
        char* argv[] = {name, nullptr};
        vlxviewer::RunWithAllocatorSettings("/usr/bin/env", argv);
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(count));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return "\n" + output;
}

TEST(ViewerStarter, TheStartedProgramGetsHugePagesUnlessTheUserChoseOtherwise)
{
    struct Case
    {
        const char* given; // nullptr: not set
        const char* expectedLine;
    };
    const Case cases[] = {
        {nullptr, "\nGLIBC_TUNABLES=glibc.malloc.hugetlb=1\n"},
        {"glibc.malloc.arena_max=2", "\nGLIBC_TUNABLES=glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1\n"},
        {"glibc.malloc.hugetlb=0", "\nGLIBC_TUNABLES=glibc.malloc.hugetlb=0\n"},
    };
    for (const Case& c : cases)
    {
        const std::string environment = EnvironmentOfStartedProgram(c.given);
        const char* label = c.given ? c.given : "(not set)";
        EXPECT_NE(environment.find(c.expectedLine), std::string::npos) << label << environment;
        // Where the settings were added, the viewer program must not
        // restart itself to add them again.
        if (c.given == nullptr)
        {
            EXPECT_NE(environment.find("\nVLX_VIEWER_TUNED=1\n"), std::string::npos) << environment;
        }
    }
}

// What the viewer program says and the status it ends with reach the user
// unchanged: a usage error (1) and a plug-in that does not load (2).
TEST(ViewerStarter, TheViewerProgramsMessagesAndStatusComeThrough)
{
    int status = 0;
    std::string output = RunOutput(ShellQuote(VLX_VIEWER_PATH) + " --no-such-option", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("usage: "), std::string::npos) << output;

    TempFolder folder;
    const std::string missing = (folder.FsPath() / "none.so").string();
    output = RunOutput(ShellQuote(VLX_VIEWER_PATH) + " --plugin " + ShellQuote(missing), &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(output.find("the plug-in was not loaded"), std::string::npos) << output;
}

// A starter whose viewer program is missing says which file it could not
// run and why, once, and ends with status 1.
TEST(ViewerStarter, AStarterWithoutTheViewerProgramNamesTheMissingFile)
{
    TempFolder folder;
    const std::filesystem::path starter = folder.FsPath() / "vlxviewer";
    std::filesystem::copy_file(VLX_VIEWER_PATH, starter);
    int status = 0;
    const std::string output = RunOutput(ShellQuote(starter.string()) + " --plugin x.so", &status);
    EXPECT_EQ(status, 1);
    const std::string expected = "cannot run the viewer program " +
                                 (folder.FsPath() / vlxviewer::ViewerProgramName).string() +
                                 ": No such file or directory\n";
    EXPECT_NE(output.find(expected), std::string::npos) << output;
    EXPECT_EQ(output.find("usage"), std::string::npos) << output;
}

} // namespace
