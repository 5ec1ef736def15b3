// The hot-folder service's throughput against separate runs: N small job
// tickets (200 unless given), each naming one small PDF (the example's
// eight A5 pages), are dropped at once into a ticket folder of a running
// service, and the time from the drop until the last job has ended with its
// report is set against N sequential runs of the run command's viewer on the
// equivalent job (the example booklet: the same template on the same eight
// pages). Both use the built programs only, under one shared virtual
// display; neither installs nor builds anything.
//
// Two targets. The service against the separate runs, a ratio of at most
// 0.5: the service starts the viewer, the plug-in and its window system
// once, where each separate run pays them again. The service against the
// work itself, at most 1.5 times the sum of the jobs' export times: each
// separate run measures its job's time (the viewer's --stats, from the job's
// start to its saved output), and what the service adds to that sum (its
// polls, the completeness wait, reports, journal, moves) is its cost. The
// service's own start-up, paid once, is printed beside and not counted.
//
//   bench_hotfolders [--jobs N] [--keep] [FOLDER]
//
// Everything goes into FOLDER (a new temporary folder when none is given,
// removed at the end unless --keep), the service's settings too
// (XDG_CONFIG_HOME and XDG_RUNTIME_DIR point there). Without a display an
// Xvfb is started for the whole run.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double SeparateRunsTarget = 0.5;
constexpr double ExportTimesTarget = 1.5;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// User and system time of the children ended and waited for so far (with
// the descendants they waited for).
double ChildrenProcessorSeconds()
{
    struct rusage usage
    {
    };
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Starts the program with its standard output and error into the file.
pid_t Start(const std::vector<std::string>& arguments, const fs::path& output)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0)
        return child;
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0)
        _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// The exit status of the program run to its end; -1 when it did not start
// or ended by a signal.
int Run(const std::vector<std::string>& arguments, const fs::path& output)
{
    const pid_t child = Start(arguments, output);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An X server shared by every viewer of this run; stopped by the destructor.
class VirtualDisplay
{
public:
    // Servers started at the same moment elsewhere on the machine may take
    // the display number this one announced: it is checked with xdpyinfo
    // (where installed) and started afresh when nothing answers there.
    bool Start()
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            if (StartOnce() && Run({"xdpyinfo"}, "/dev/null") != 1)
                return true;
            Stop();
        }
        return false;
    }
    ~VirtualDisplay() { Stop(); }

private:
    void Stop()
    {
        if (m_server > 0)
        {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
        m_server = -1;
    }
    bool StartOnce()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_server = fork();
        if (m_server == 0)
        {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            if (!std::freopen("/dev/null", "w", stderr))
                _exit(126);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[32] = {};
        const ssize_t got = m_server > 0 ? read(fds[0], number, sizeof number - 1) : -1;
        close(fds[0]);
        if (got <= 0)
            return false;
        std::string display = ":" + std::string(number, static_cast<size_t>(got));
        display.erase(display.find_last_not_of("\n ") + 1);
        setenv("DISPLAY", display.c_str(), 1);
        return true;
    }

    pid_t m_server = -1;
};

// Turns the folder's entry of the settings file into a ticket folder: the
// eighth field of its "/Hotfolder" line is the ticket flag.
bool MakeTicketFolder(const fs::path& config)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(config))
    {
        if (!entry.is_regular_file())
            continue;
        std::istringstream lines(ReadFile(entry.path()));
        std::string text;
        bool inList = false;
        bool changed = false;
        for (std::string line; std::getline(lines, line);)
        {
            if (!line.empty() && line[0] == '[')
                inList = line == "[Hotfolder]";
            else if (inList && line.find('=') != std::string::npos)
            {
                std::size_t at = line.find('=');
                for (int field = 0; field < 7 && at != std::string::npos; ++field)
                    at = line.find(',', at + 1);
                if (at != std::string::npos && at + 1 < line.size())
                {
                    line[at + 1] = '1';
                    changed = true;
                }
            }
            text += line + "\n";
        }
        if (changed)
        {
            std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
            return true;
        }
    }
    return false;
}

// Waits until the predicate holds, polling; false past the bound.
template <typename Predicate> bool WaitFor(Predicate done, int boundSeconds)
{
    const auto end = Clock::now() + std::chrono::seconds(boundSeconds);
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The job's seconds the viewer wrote with --stats: its second figure
// (after the start-up's); negative when the file holds none.
double JobSecondsOf(const fs::path& stats)
{
    std::istringstream in(ReadFile(stats));
    double startup = -1.0;
    double job = -1.0;
    return in >> startup >> job ? job : -1.0;
}

std::string LoadAverage()
{
    std::istringstream in(ReadFile("/proc/loadavg"));
    std::string one;
    in >> one;
    return one;
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "bench_hotfolders: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    int jobs = 200;
    bool keep = false;
    std::string folder;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--jobs" && i + 1 < argc)
            jobs = std::atoi(argv[++i]);
        else if (a == "--keep")
            keep = true;
        else if (!a.empty() && a[0] != '-' && folder.empty())
            folder = a;
        else
        {
            std::fprintf(stderr, "usage: %s [--jobs N] [--keep] [FOLDER]\n", argv[0]);
            return 2;
        }
    }
    if (jobs < 1)
        return Fail("at least one job");
    bool madeFolder = false;
    if (folder.empty())
    {
        char pattern[] = "/tmp/vlxhotbenchXXXXXX";
        if (!mkdtemp(pattern))
            return Fail("no temporary folder");
        folder = pattern;
        madeFolder = true;
    }
    const fs::path root = fs::absolute(folder);
    // A folder of our own goes at the end, whatever the outcome.
    struct Removal
    {
        fs::path folder;
        ~Removal()
        {
            std::error_code ignored;
            if (!folder.empty())
                fs::remove_all(folder, ignored);
        }
    } removal{madeFolder && !keep ? root : fs::path()};
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);

    VirtualDisplay x;
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !x.Start())
        return Fail("no display and Xvfb did not start");

    const fs::path scratch = root / "output.txt";
    if (Run({VLX_EXAMPLE_PATH, (root / "example").string()}, scratch) != 0)
        return Fail("the example job could not be made: " + ReadFile(scratch));
    const fs::path job = root / "example" / "booklet.vlx";
    const fs::path pages = root / "example" / "pages.pdf";
    const std::string plugin = std::string(VLX_BUILD_DIR) + "/plugins/vlxplugin.so";
    const std::string viewer = std::string(VLX_BUILD_DIR) + "/platform/viewer/vlxviewer";

    // The separate runs, as ./scripts/run.sh JOB runs the built viewer;
    // each writes its job's time beside.
    const fs::path stats = root / "run.stats";
    const std::string loadBefore = LoadAverage();
    double exportSeconds = 0.0;
    const auto runsStart = Clock::now();
    for (int i = 0; i < jobs; ++i)
    {
        fs::remove(stats);
        if (Run({viewer, "--plugin", plugin, "--stats", stats.string(), job.string()}, scratch) != 0)
            return Fail("run " + std::to_string(i + 1) + " failed on DISPLAY=" + std::getenv("DISPLAY") + ": " + ReadFile(scratch));
        const double seconds = JobSecondsOf(stats);
        if (seconds < 0.0)
            return Fail("run " + std::to_string(i + 1) + " wrote no job time: " + ReadFile(stats));
        exportSeconds += seconds;
    }
    const double runsSeconds = SecondsSince(runsStart);

    // The service on a ticket folder with the same template.
    const fs::path hot = root / "Hot";
    if (Run({VLX_HOTFOLDERS_PATH, "add", hot.string(), job.string()}, scratch) != 0)
        return Fail("the hot folder could not be set up: " + ReadFile(scratch));
    if (!MakeTicketFolder(root / "config"))
        return Fail("the hot folder's settings line was not found");
    const fs::path log = root / "service.log";
    const auto serviceStart = Clock::now();
    // The processor time of the ended and waited-for descendants: the
    // separate runs before, the service (its launcher and viewer) after.
    const double processorBefore = ChildrenProcessorSeconds();
    const pid_t service = Start({"/bin/bash", VLX_LAUNCHER_PATH, VLX_BUILD_DIR}, log);
    if (service < 0)
        return Fail("the service did not start");
    const std::string ready = "hot folder " + hot.string() + "/: ready";
    const bool started = WaitFor([&] { return ReadFile(log).find(ready) != std::string::npos; }, 300);
    const double serviceStartSeconds = SecondsSince(serviceStart);

    // Written beside the folder, then renamed in: the inputs first, so that
    // no ticket waits for its input.
    const fs::path staging = root / "staging";
    fs::create_directories(staging);
    std::vector<std::string> names;
    for (int i = 0; i < jobs; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "t%03d", i);
        names.push_back(name);
        fs::copy_file(pages, staging / (names.back() + ".pdf"));
        std::ofstream(staging / (names.back() + ".xml"))
            << "<?xml version=\"1.0\"?>\n<vorlex-radozur><inputfiles><file><filename>" << names.back()
            << ".pdf</filename></file></inputfiles></vorlex-radozur>\n";
    }
    double hotSeconds = 0.0;
    // The first job's end comes after the drop's completeness wait; the
    // jobs after it show what one job costs the service. The time from a
    // job's start line to its end line is the job's run (template, ticket,
    // import, export, end); the time from an end line to the next start
    // line the scan's and the claim's (polled, so each within 10 ms).
    double firstEndSeconds = -1.0;
    double runningSeconds = 0.0;
    double betweenSeconds = 0.0;
    bool ended = false;
    if (started)
    {
        const auto dropStart = Clock::now();
        for (const char* extension : {".pdf", ".xml"})
            for (const std::string& name : names)
                fs::rename(staging / (name + extension), hot / (name + extension));
        auto lastLook = Clock::now();
        ended = WaitFor(
            [&]
            {
                const std::string output = ReadFile(log);
                const std::size_t done = Count(output, "job done: ") + Count(output, "job failed: ");
                const std::size_t begun = Count(output, "job started: ");
                const auto now = Clock::now();
                const double since = std::chrono::duration<double>(now - lastLook).count();
                lastLook = now;
                if (firstEndSeconds >= 0.0)
                    (begun > done ? runningSeconds : betweenSeconds) += since;
                if (done >= 1 && firstEndSeconds < 0.0)
                    firstEndSeconds = SecondsSince(dropStart);
                return done >= static_cast<std::size_t>(jobs);
            },
            3600);
        hotSeconds = SecondsSince(dropStart);
    }
    kill(service, SIGTERM);
    int status = 0;
    waitpid(service, &status, 0);
    const double serviceProcessorSeconds = ChildrenProcessorSeconds() - processorBefore;
    const std::string output = ReadFile(log);
    if (!started)
        return Fail("the service did not get ready:\n" + output);
    if (!ended)
        return Fail("the service did not end every job:\n" + output);

    // Only jobs that did their work count.
    const std::size_t failed = Count(output, "job failed: ") + Count(output, "; report: none");
    int reports = 0;
    for (const std::string& name : names)
        reports += fs::exists(hot / "out-Hot" / (name + ".log")) ? 1 : 0;
    if (failed != 0 || reports != jobs)
        return Fail(std::to_string(failed) + " jobs failed or left no report, " + std::to_string(reports) +
                    " reports of " + std::to_string(jobs) + ":\n" + output);

    const double ratio = hotSeconds / runsSeconds;
    const double exportRatio = hotSeconds / exportSeconds;
    std::printf("load average (1 min) before / after: %s / %s\n", loadBefore.c_str(), LoadAverage().c_str());
    std::printf("%d separate viewer runs:          %8.2f s (%.3f s each)\n", jobs, runsSeconds,
                runsSeconds / jobs);
    std::printf("  their jobs' export times, sum:  %8.2f s (%.3f s each)\n", exportSeconds,
                exportSeconds / jobs);
    std::printf("%d tickets through the service:   %8.2f s (%.3f s each), drop to last report\n", jobs,
                hotSeconds, hotSeconds / jobs);
    if (jobs > 1)
    {
        std::printf("  drop to the first job's end:    %8.2f s; each job after it: %.3f s\n", firstEndSeconds,
                    (hotSeconds - firstEndSeconds) / (jobs - 1));
        std::printf("  of each job after it:           %.3f s from start to end line, %.3f s between jobs\n",
                    runningSeconds / (jobs - 1), betweenSeconds / (jobs - 1));
        // Not judged: what a job costs the service once the drop's files
        // have passed the completeness rule (two seconds of quiet, paid
        // once per drop), set against one export.
        std::printf("  each job after the first / one export: %.3f\n",
                    (hotSeconds - firstEndSeconds) / (jobs - 1) / (exportSeconds / jobs));
    }
    // Not judged: a figure that the machine's load hardly moves, to compare
    // two builds run at different loads.
    std::printf("service processor time, start to stop: %.2f s (%.1f ms a job)\n",
                serviceProcessorSeconds, 1000.0 * serviceProcessorSeconds / jobs);
    std::printf("service start-up (once, not counted): %.2f s; stop status %d\n", serviceStartSeconds,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf("ratio service / separate runs:    %8.3f (target at most %.1f: %s)\n", ratio,
                SeparateRunsTarget, ratio <= SeparateRunsTarget ? "met" : "missed");
    std::printf("ratio service / export times:     %8.3f (target at most %.1f: %s)\n", exportRatio,
                ExportTimesTarget, exportRatio <= ExportTimesTarget ? "met" : "missed");
    return 0;
}
