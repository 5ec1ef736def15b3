// A run whose display goes away while it saves its imposed PDF: the virtual
// display killed under the viewer, and Ctrl-C on the run command. The save
// is held at its last step by a library loaded into the run (its temporary
// written whole, about to be renamed into place), so that the display or
// the interrupt certainly comes during the save. Neither case may leave the
// temporary behind; each says so in one line.

#include "RunCommand.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls until the predicate holds; false when it did not within the bound
// (a fault, not a measure).
template <typename Predicate> bool WaitFor(Predicate done, int boundSeconds = 120)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(boundSeconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The process's environment without the entries of these names, and with
// the given ones.
std::vector<std::string> Environment(const std::vector<std::string>& without, const std::vector<std::string>& with)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        bool dropped = false;
        for (const std::string& name : without)
            dropped = dropped || entry.rfind(name + "=", 0) == 0;
        if (!dropped)
            env.push_back(entry);
    }
    env.insert(env.end(), with.begin(), with.end());
    return env;
}

struct Child
{
    pid_t pid = -1;
    int status = 0;
    bool ended = false;

    // Waits for its end within the bound; false when it did not end.
    bool Wait(int boundSeconds = 120)
    {
        if (ended)
            return true;
        ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, boundSeconds);
        return ended;
    }
    ~Child()
    {
        if (pid > 0 && !ended)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Starts the program with its standard output and error in files; in a
// process group of its own when asked, as a shell starts a foreground job.
bool Spawn(Child& child, std::vector<std::string> args, const std::vector<std::string>& env, const fs::path& out,
           const fs::path& err, bool ownGroup)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (std::string& entry : envCopy)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup)
    {
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    }
    const bool started = posix_spawn(&child.pid, argv[0], &files, &attributes, argv.data(), envp.data()) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return started;
}

// A virtual display of the test's own; its number once it takes
// connections.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, pipe[1], 3);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24",
                                         "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const bool started = posix_spawn(&m_server.pid, argv[0], &files, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&files);
        ::close(pipe[1]);
        char c = 0;
        while (started && ::read(pipe[0], &c, 1) == 1 && c != '\n')
            m_number += c;
        ::close(pipe[0]);
    }

    const std::string& Number() const { return m_number; }

    // Ends the server as a closed session or a killed display does, and
    // waits until it has gone.
    bool Kill()
    {
        ::kill(m_server.pid, SIGKILL);
        return m_server.Wait();
    }

private:
    Child m_server;
    std::string m_number;
};

// The example job in a folder of the test's own.
class ExampleJob
{
public:
    ExampleJob()
    {
        const CommandResult made =
            RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote(Folder().string()) + " 2>&1");
        EXPECT_EQ(made.status, 0) << made.output;
        fs::create_directories(m_home.FsPath() / "config");
    }

    fs::path Folder() const { return m_home.FsPath() / "example"; }
    fs::path Job() const { return Folder() / "booklet.vlx"; }
    fs::path Home() const { return m_home.FsPath(); }
    fs::path Marker() const { return m_home.FsPath() / "held-save"; }

    // The names in the job's folder that the run may have left: the
    // imposed PDF and any temporary beside it.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder()))
        {
            const std::string name = entry.path().filename().string();
            if (name == "booklet.pdf" || name.find(".tmp") != std::string::npos)
                names.push_back(name);
        }
        return names;
    }

private:
    TempFolder m_home{"vlxdisplay"};
};

// The lines of a text, each without its line feed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The number in field `index` (from 1) of /proc/PID/stat.
long StatField(pid_t pid, int index)
{
    const std::string stat = ReadFile(fs::path("/proc") / std::to_string(pid) / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= index && rest >> field; ++i)
        if (i == index)
            return std::stol(field);
    return -1;
}

// The child of the process running the program of that name; -1 when none.
pid_t ChildRunning(pid_t parent, const std::string& program)
{
    for (const auto& entry : fs::directory_iterator("/proc"))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (StatField(pid, 4) != parent)
            continue;
        const std::string arguments = ReadFile(entry.path() / "cmdline");
        if (fs::path(arguments.substr(0, arguments.find('\0'))).filename() == program)
            return pid;
    }
    return -1;
}

const char* const ExportLine = "Vorlex Radozur: the display closed during the export; nothing was written";

TEST(DisplayLoss, ADisplayKilledDuringTheSaveLeavesNoTemporaryAndSaysSoInOneLine)
{
    ExampleJob example;
    VirtualDisplay display;
    ASSERT_FALSE(display.Number().empty()) << "the virtual display did not start";

    const std::vector<std::string> env =
        Environment({"DISPLAY", "XDG_CONFIG_HOME", "LD_PRELOAD", "VLX_TEST_HELD_SAVE"},
                    {"DISPLAY=:" + display.Number(), "XDG_CONFIG_HOME=" + (example.Home() / "config").string(),
                     "LD_PRELOAD=" + std::string(VLX_HOLD_SAVE_PATH),
                     "VLX_TEST_HELD_SAVE=" + example.Marker().string(), "GDK_BACKEND=x11"});
    Child viewer;
    ASSERT_TRUE(Spawn(viewer,
                      {VLX_VIEWER_PATH, "--plugin", std::string(VLX_PLUGINS_DIR) + "/vlxplugin.so",
                       example.Job().string()},
                      env, example.Home() / "out.txt", example.Home() / "err.txt", false));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(example.Marker()); }))
        << "the export never reached its save: " << ReadFile(example.Home() / "err.txt");
    const std::string temporary = ReadFile(example.Marker());
    EXPECT_TRUE(fs::exists(temporary)) << temporary;

    ASSERT_TRUE(display.Kill());
    ASSERT_TRUE(viewer.Wait()) << "the viewer did not end with its display";
    ASSERT_TRUE(WIFEXITED(viewer.status)) << "ended by signal " << WTERMSIG(viewer.status);
    EXPECT_NE(WEXITSTATUS(viewer.status), 0);
    EXPECT_EQ(Lines(ReadFile(example.Home() / "err.txt")), std::vector<std::string>{ExportLine});
    EXPECT_EQ(ReadFile(example.Home() / "out.txt"), "");
    EXPECT_EQ(example.Leftovers(), std::vector<std::string>{});
}

// Ctrl-C in a terminal goes to the run command's process group. The run's
// virtual display is no member of it: the interrupt reaches the viewer,
// which removes its temporary, and the display is stopped once the viewer
// has ended.
TEST(DisplayLoss, CtrlCOnTheRunCommandReachesTheViewerAndNotItsDisplay)
{
    ExampleJob example;
    const std::vector<std::string> env =
        Environment({"DISPLAY", "XDG_CONFIG_HOME", "LD_PRELOAD", "VLX_TEST_HELD_SAVE", "VLX_BUILD_DIR"},
                    {"XDG_CONFIG_HOME=" + (example.Home() / "config").string(),
                     "LD_PRELOAD=" + std::string(VLX_HOLD_SAVE_PATH),
                     "VLX_TEST_HELD_SAVE=" + example.Marker().string(), "VLX_BUILD_DIR=" VLX_BUILD_DIR});
    Child run;
    ASSERT_TRUE(Spawn(run, {"/bin/bash", VLX_RUN_SCRIPT, example.Job().string()}, env, example.Home() / "out.txt",
                      example.Home() / "err.txt", true));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(example.Marker()); }))
        << "the export never reached its save: " << ReadFile(example.Home() / "err.txt");

    const pid_t server = ChildRunning(run.pid, "Xvfb");
    ASSERT_GT(server, 0) << "the run started no virtual display of its own";
    EXPECT_NE(StatField(server, 5), static_cast<long>(run.pid)) << "the display is in the run's process group";

    // As the terminal does: the whole foreground group.
    ::kill(-run.pid, SIGINT);
    ASSERT_TRUE(run.Wait()) << "the run did not end";
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 130);
    EXPECT_EQ(Lines(ReadFile(example.Home() / "err.txt")),
              std::vector<std::string>{"run.sh: the export was interrupted; nothing was written"});
    EXPECT_EQ(example.Leftovers(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(fs::path("/proc") / std::to_string(server))) << "the display outlived the run";
}

} // namespace
