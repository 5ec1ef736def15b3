#pragma once
// The hot-folder service as a child process of a test, the way an operator
// runs it: the launcher of the scripts folder with no DISPLAY set (it starts
// a virtual display of its own), the built viewer and plug-in, and a home of
// the test's own (settings folder and runtime folder). Tests wait for what
// the service prints in bounded loops and never assert a duration.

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

namespace hotservice {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path)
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
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// How often the text occurs in the output.
inline std::size_t Count(const std::string& output, const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++count;
    return count;
}

// Puts a file into a folder whole, as a copy program that writes beside
// and renames would.
inline void Drop(const fs::path& source, const fs::path& target)
{
    const fs::path temporary = target.parent_path().parent_path() / (target.filename().string() + ".part");
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
    fs::rename(temporary, target);
}

// A home of the test's own: the settings and runtime folders, the example
// job (template "booklet.vlx" and "pages.pdf") made by the example program.
class Home
{
public:
    explicit Home(const char* name) : m_folder(name)
    {
        fs::create_directories(Root() / "run");
        fs::permissions(Root() / "run", fs::perms::owner_all, fs::perm_options::replace);
        const CommandResult made =
            RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote((Root() / "example").string()) + " 2>&1");
        EXPECT_EQ(made.status, 0) << made.output;
    }

    const fs::path& Root() const { return m_folder.FsPath(); }
    fs::path Template() const { return Root() / "example" / "booklet.vlx"; }
    fs::path Pages() const { return Root() / "example" / "pages.pdf"; }

    // Enters a plain hot folder with the template; its path with a closing
    // slash, as the service prints it.
    std::string AddFolder(const std::string& name, const fs::path& templateJob) const
    {
        const std::string env = "XDG_CONFIG_HOME=" + ShellQuote((Root() / "config").string()) +
                                " XDG_RUNTIME_DIR=" + ShellQuote((Root() / "run").string()) + " ";
        const CommandResult added = RunCommand(env + VLX_HOTFOLDERS_PATH + " add " +
                                               ShellQuote((Root() / name).string()) + " " +
                                               ShellQuote(templateJob.string()) + " 2>&1");
        EXPECT_EQ(added.status, 0) << added.output;
        return (Root() / name).string() + "/";
    }

private:
    TempFolder m_folder;
};

// The service: the launcher as a child process, its output (standard
// output and error) in a file. `extraEnv` adds entries such as the test
// hook's VLX_HOTFOLDER_TEST_STEP; `wrapper` is a program (with its
// arguments) that runs the launcher, such as setpriv dropping a capability.
class Service
{
public:
    Service(const Home& home, const fs::path& output, std::vector<std::string> extraEnv = {},
            std::vector<std::string> wrapper = {})
        : Service(home.Root(), output, std::move(extraEnv), std::move(wrapper))
    {
    }
    // The same for a home folder the test made itself.
    Service(const fs::path& homeRoot, const fs::path& output, std::vector<std::string> extraEnv = {},
            std::vector<std::string> wrapper = {})
        : m_output(output)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
                entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("VLX_HOTFOLDER_TEST_STEP=", 0) == 0)
                continue;
            env.push_back(entry);
        }
        env.push_back("XDG_CONFIG_HOME=" + (homeRoot / "config").string());
        env.push_back("XDG_RUNTIME_DIR=" + (homeRoot / "run").string());
        for (std::string& entry : extraEnv)
            env.push_back(std::move(entry));
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> arguments = std::move(wrapper);
        arguments.push_back("/bin/bash");
        arguments.push_back(VLX_LAUNCHER_PATH);
        arguments.push_back(VLX_BUILD_DIR);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        m_started = posix_spawn(&m_pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&files);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    ~Service()
    {
        if (m_pid > 0 && !m_ended)
        {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    bool Started() const { return m_started; }
    bool Printed(const std::string& text) const { return Output().find(text) != std::string::npos; }
    std::string Output() const { return ReadFile(m_output); }

    // Stops the service with SIGTERM; its exit status, -1 when it did not
    // end normally within the bound.
    int Stop()
    {
        ::kill(m_pid, SIGTERM);
        return WaitEnd();
    }

    // Kills the viewer from outside with SIGKILL, as a crash would end it,
    // and waits for the launcher to end (its status, -1 when it did not
    // within the bound). False when no viewer was found.
    bool KillViewer()
    {
        const pid_t viewer = ViewerPid();
        if (viewer <= 0)
            return false;
        ::kill(viewer, SIGKILL);
        WaitEnd();
        return true;
    }

    // Waits for the launcher to end (after the viewer killed itself).
    int WaitEnd()
    {
        int status = 0;
        if (!WaitFor([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }))
            return -1;
        m_ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // The launcher's child that runs the viewer: the process whose parent
    // is the launcher and whose program is the viewer.
    pid_t ViewerPid() const
    {
        for (const auto& entry : fs::directory_iterator("/proc"))
        {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            // "pid (comm) state ppid ...": the name may hold blanks, so read
            // after its closing parenthesis.
            const std::string stat = ReadFile(entry.path() / "stat");
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(stat.substr(close + 1));
            std::string state;
            pid_t parent = 0;
            rest >> state >> parent;
            if (parent != m_pid)
                continue;
            // The program's name is in its first argument (the process may
            // run under another name).
            const std::string arguments = ReadFile(entry.path() / "cmdline");
            const std::string program = arguments.substr(0, arguments.find('\0'));
            if (fs::path(program).filename() == "vlxviewer")
                return static_cast<pid_t>(std::stol(name));
        }
        return -1;
    }

    fs::path m_output;
    pid_t m_pid = -1;
    bool m_started = false;
    bool m_ended = false;
};

// Every regular file below the folder whose name ends with the ending
// (".tmp": temporaries left behind).
inline std::vector<fs::path> FilesEndingWith(const fs::path& folder, const std::string& ending)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() >= ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            found.push_back(entry.path());
    }
    return found;
}

} // namespace hotservice
