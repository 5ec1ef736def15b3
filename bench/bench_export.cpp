// Exports two 500-page files (one light, one with a large image on every
// page) as a 2-up booklet and as a two-sided 8-up n-up with crop marks
// through the real export (the viewer program with the plug-in, headless),
// and in the same run copies each file with `qpdf --empty --pages IN -- OUT`.
// Prints, for every run, the wall time and peak memory of the whole viewer
// process and of the job alone, and their ratios to qpdf's.
//
// The targets (the export within 1.3 times qpdf's time and 2 times its peak
// memory) are judged on the job alone: the time from the handover of the job
// to the viewer until the imposed PDF is saved (the job read, the layout,
// the export commands and the save), and the peak memory in that span over
// the memory the viewer held at the handover. The viewer's start-up (the
// plug-in, its window system) is the host's and is paid once per session,
// not once per export; it is printed beside.
//
//   bench_export [--pages N] [--runs N] [--keep] [FOLDER]
//
// Each case runs N times (5 unless given), the export and qpdf in turn; the
// times printed are the best of the runs, the memory the highest.
//
// The files go into FOLDER (a new temporary folder when none is given, removed
// at the end unless --keep). Without a display the viewer runs on an Xvfb
// started here for the whole run, so that the X server's memory is not
// counted as the export's.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double TimeTarget = 1.3;
constexpr double MemoryTarget = 2.0;

struct RunResult
{
    int status = -1;
    double seconds = 0.0;
    long peakKilobytes = 0;
};

// The program whose path the measuring helper is started from.
std::string selfPath;

// Runs the program with its output into outputFile; the child's own rusage
// (it and the descendants it waited for) gives the peak memory.
RunResult RunDirect(const std::vector<std::string>& arguments, const std::string& outputFile)
{
    RunResult result;
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return result;
    if (child == 0)
    {
        FILE* out = std::freopen(outputFile.c_str(), "w", stdout);
        if (!out || dup2(fileno(stdout), 2) < 0)
            _exit(126);
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child)
        return result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.peakKilobytes = usage.ru_maxrss;
    return result;
}

std::string ReadFile(const std::string& path);

// A child's peak memory counts what it held before its exec: a fork of this
// process, which holds the generated files, would report that. So the
// program is run by a fresh copy of this program (--measure), small when it
// forks, which writes the child's time and rusage to a file.
RunResult Run(const std::vector<std::string>& arguments, const std::string& outputFile)
{
    const std::string measured = outputFile + ".measure";
    std::vector<std::string> helper{selfPath, "--measure", measured, outputFile};
    helper.insert(helper.end(), arguments.begin(), arguments.end());
    const RunResult ran = RunDirect(helper, outputFile + ".helper");
    RunResult result;
    std::istringstream in(ReadFile(measured));
    if (ran.status != 0 || !(in >> result.status >> result.seconds >> result.peakKilobytes))
        result.status = -1;
    return result;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A4 pages of light vector content: a tinted background, a frame and a
// few strokes that differ from page to page.
std::string LightContent(int n)
{
    std::ostringstream out;
    out << (n % 2 ? "0.1 0 0.05 0 k\n" : "0 0.1 0.15 0 k\n") << "0 0 595.28 841.89 re f\n";
    out << "0 0 0 1 K 1 w 40 40 515.28 761.89 re S\n";
    for (int i = 0; i < 20; ++i)
        out << 60 + i * 24 << " " << 100 + (n * 7 + i * 13) % 600 << " m " << 80 + i * 24 << " " << 700 - (n + i) % 50
            << " l S\n";
    return out.str();
}

// A 2000 x 2000 pixel RGB picture of smooth colour with some grain, its hue
// moving with n, as a JPEG.
std::string PictureJpeg(int n, bool& ok)
{
    const int size = 2000;
    wxImage image(size, size, false);
    unsigned char* data = image.GetData();
    uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(n * 2654435761u);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = static_cast<int>(state & 15) - 8;
            unsigned char* p = data + (static_cast<size_t>(y) * size + x) * 3;
            p[0] = static_cast<unsigned char>(std::clamp((x * 255 / size + n * 5) % 256 + grain, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp((y * 255 / size + n * 11) % 256 + grain, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(((x + y) * 255 / (2 * size) + n * 3) % 256 + grain, 0, 255));
        }
    image.SetOption(wxIMAGE_OPTION_QUALITY, 85);
    wxMemoryOutputStream stream;
    ok = image.SaveFile(stream, wxBITMAP_TYPE_JPEG);
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

bool WriteSource(const std::string& path, int pages, bool images)
{
    try
    {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper helper(pdf);
        for (int n = 1; n <= pages; ++n)
        {
            QPDFObjectHandle page =
                QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595.28 841.89] /Resources << >> >>");
            std::string content = LightContent(n);
            if (images)
            {
                bool ok = false;
                const std::string jpeg = PictureJpeg(n, ok);
                if (!ok)
                    return false;
                QPDFObjectHandle picture = QPDFObjectHandle::newStream(&pdf);
                picture.replaceStreamData(jpeg, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
                QPDFObjectHandle dict = picture.getDict();
                dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
                dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
                dict.replaceKey("/Width", QPDFObjectHandle::newInteger(2000));
                dict.replaceKey("/Height", QPDFObjectHandle::newInteger(2000));
                dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
                dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
                QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
                xobjects.replaceKey("/Im0", picture);
                page.getKey("/Resources").replaceKey("/XObject", xobjects);
                content += "q 480 0 0 480 57.64 180 cm /Im0 Do Q\n";
            }
            page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
            helper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
        }
        QPDFWriter writer(pdf, path.c_str());
        writer.setCompressStreams(true);
        writer.write();
        return true;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "bench_export: %s: %s\n", path.c_str(), e.what());
        return false;
    }
}

// An X server for the viewers of this run; stopped by the destructor.
class VirtualDisplay
{
public:
    bool Start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        server = fork();
        if (server == 0)
        {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            std::freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[32] = {};
        const ssize_t got = server > 0 ? read(fds[0], number, sizeof number - 1) : -1;
        close(fds[0]);
        if (got <= 0)
            return false;
        display = ":" + std::string(number, static_cast<size_t>(got));
        display.erase(display.find_last_not_of("\n ") + 1);
        setenv("DISPLAY", display.c_str(), 1);
        return true;
    }
    ~VirtualDisplay()
    {
        if (server > 0)
        {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    std::string display;

private:
    pid_t server = -1;
};

int PageCountOf(const std::string& pdf, const std::string& scratch)
{
    const RunResult count = Run({"qpdf", "--show-npages", pdf}, scratch);
    return count.status == 0 ? std::atoi(ReadFile(scratch).c_str()) : -1;
}

// What the viewer measured itself (--stats): start-up seconds, job
// seconds, start-up peak, resident memory at the handover and the job's
// peak (KiB), and whether the peak was measured from the handover.
struct ViewerStats
{
    double startupSeconds = 0.0;
    double jobSeconds = 0.0;
    long startupPeakKiB = 0;
    long baselineKiB = 0;
    long jobPeakKiB = 0;
    int peakReset = 0;
};

bool ReadStats(const std::string& path, ViewerStats& stats)
{
    std::istringstream in(ReadFile(path));
    return static_cast<bool>(in >> stats.startupSeconds >> stats.jobSeconds >> stats.startupPeakKiB >>
                             stats.baselineKiB >> stats.jobPeakKiB >> stats.peakReset);
}

// The figures of one case over its runs: the best time, the highest peak.
struct Figures
{
    double wholeSeconds = 1e30;
    long wholePeakKiB = 0;
    double startupSeconds = 1e30;
    long startupPeakKiB = 0;
    double jobSeconds = 1e30;
    long jobPeakKiB = 0;
    bool jobPeakFromHandover = true;

    void Add(double whole, long wholePeak, double startup, long startupPeak, double job, long jobPeak)
    {
        wholeSeconds = std::min(wholeSeconds, whole);
        wholePeakKiB = std::max(wholePeakKiB, wholePeak);
        startupSeconds = std::min(startupSeconds, startup);
        startupPeakKiB = std::max(startupPeakKiB, startupPeak);
        jobSeconds = std::min(jobSeconds, job);
        jobPeakKiB = std::max(jobPeakKiB, jobPeak);
    }
};

struct Case
{
    const char* source;
    const char* layout;
    int expectedPages;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--measure") == 0)
    {
        // The helper: runs the rest of the line, writes status, seconds and
        // peak kilobytes.
        const RunResult r = RunDirect(std::vector<std::string>(argv + 4, argv + argc), argv[3]);
        std::ofstream out(argv[2]);
        out << r.status << ' ' << r.seconds << ' ' << r.peakKilobytes << '\n';
        return out.good() ? 0 : 1;
    }
    selfPath = fs::canonical("/proc/self/exe").string();
    int pages = 500;
    int runs = 5;
    bool keep = false;
    std::string folder;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--pages" && i + 1 < argc)
            pages = std::atoi(argv[++i]);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (a == "--keep")
            keep = true;
        else if (!a.empty() && a[0] != '-')
            folder = a;
        else
        {
            std::fprintf(stderr, "usage: %s [--pages N] [--runs N] [--keep] [FOLDER]\n", argv[0]);
            return 2;
        }
    }
    if (runs < 1)
    {
        std::fprintf(stderr, "bench_export: at least one run\n");
        return 2;
    }
    if (pages < 8)
    {
        std::fprintf(stderr, "bench_export: at least 8 pages\n");
        return 2;
    }
    bool madeFolder = false;
    if (folder.empty())
    {
        char pattern[] = "/tmp/vlxbenchXXXXXX";
        if (!mkdtemp(pattern))
            return 1;
        folder = pattern;
        madeFolder = true;
    }
    fs::create_directories(folder);
    folder = fs::absolute(folder).string();

    wxInitializer toolkit;
    wxInitAllImageHandlers();
    VirtualDisplay x;
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !x.Start())
    {
        std::fprintf(stderr, "bench_export: no display and Xvfb did not start\n");
        return 1;
    }

    const std::string scratch = folder + "/output.txt";
    for (const char* name : {"light", "images"})
    {
        const std::string pdf = folder + "/" + name + ".pdf";
        const auto start = std::chrono::steady_clock::now();
        if (!WriteSource(pdf, pages, std::strcmp(name, "images") == 0))
            return 1;
        std::printf("made %s: %d pages, %.1f MB, %.1f s\n", pdf.c_str(), pages,
                    static_cast<double>(fs::file_size(pdf)) / 1e6,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::fflush(stdout);

    // A booklet of n pages has ceil(n / 4) sheets of two sides; the
    // two-sided 8-up takes sixteen pages a sheet.
    const int bookletSides = (pages + 3) / 4 * 2;
    const int nupSides = (pages + 15) / 16 * 2;
    const Case cases[] = {{"light", "booklet", bookletSides},
                          {"light", "nup8", nupSides},
                          {"images", "booklet", bookletSides},
                          {"images", "nup8", nupSides}};

    std::printf("\n%-16s | %8s %8s | %7s %7s | %8s %6s | %8s %8s | %7s %6s | %s\n", "case", "viewer s", "viewer MiB",
                "start s", "start MiB", "job s", "job MiB", "qpdf s", "qpdf MiB", "time x", "mem x",
                "targets on the job (1.3x time, 2x memory)");
    bool allMet = true;
    for (const Case& c : cases)
    {
        const std::string source = folder + "/" + c.source + ".pdf";
        const std::string name = std::string(c.source) + "-" + c.layout;
        const RunResult made = Run({VLX_EXAMPLE_PATH, folder, c.layout, name, source}, scratch);
        if (made.status != 0)
        {
            std::fprintf(stderr, "bench_export: the job %s was not made: %s\n", name.c_str(),
                         ReadFile(scratch).c_str());
            return 1;
        }
        const std::string job = folder + "/" + name + ".vlx";
        const std::string output = folder + "/" + name + ".pdf";
        const std::string statsFile = folder + "/" + name + ".stats";
        const std::string copy = folder + "/" + name + "-qpdf.pdf";
        // The runs alternate between the export and qpdf, so that both meet
        // the same state of the machine; times are the best of the runs,
        // memory the highest.
        Figures viewerRuns;
        Figures qpdfRuns;
        int sheets = -1;
        for (int run = 0; run < runs; ++run)
        {
            fs::remove(output);
            const RunResult exported = Run({VLX_VIEWER_PATH, "--plugin",
                                            std::string(VLX_PLUGINS_DIR) + "/vlxplugin.so", "--run", "3600000",
                                            "--stats", statsFile, job},
                                           scratch);
            ViewerStats stats;
            if (exported.status != 0 || !fs::exists(output) || !ReadStats(statsFile, stats))
            {
                std::fprintf(stderr, "bench_export: the export of %s failed (%d): %s\n", name.c_str(),
                             exported.status, ReadFile(scratch).c_str());
                return 1;
            }
            // Without a peak measured from the handover the job's memory is
            // the whole run's: judged on that, never on a guess.
            if (!stats.peakReset)
                viewerRuns.jobPeakFromHandover = false;
            viewerRuns.Add(exported.seconds, exported.peakKilobytes, stats.startupSeconds, stats.startupPeakKiB,
                        stats.jobSeconds,
                        stats.peakReset ? stats.jobPeakKiB - stats.baselineKiB : exported.peakKilobytes);
            if (run == 0)
                sheets = PageCountOf(output, scratch);
            fs::remove(copy);
            const RunResult copyRun = Run({"qpdf", "--empty", "--pages", source, "--", copy}, scratch);
            if (copyRun.status != 0)
            {
                std::fprintf(stderr, "bench_export: qpdf failed on %s: %s\n", source.c_str(),
                             ReadFile(scratch).c_str());
                return 1;
            }
            qpdfRuns.Add(copyRun.seconds, copyRun.peakKilobytes, 0.0, 0, copyRun.seconds, copyRun.peakKilobytes);
        }
        const double jobMiB = viewerRuns.jobPeakKiB / 1024.0;
        const double qpdfMiB = qpdfRuns.wholePeakKiB / 1024.0;
        const double timeRatio = viewerRuns.jobSeconds / qpdfRuns.wholeSeconds;
        const double memoryRatio = jobMiB / qpdfMiB;
        const bool met = timeRatio <= TimeTarget && memoryRatio <= MemoryTarget;
        allMet = allMet && met;
        const std::string sidesNote = sheets == c.expectedPages ? std::string()
                                                                : " (sheet sides " + std::to_string(sheets) +
                                                                      ", expected " + std::to_string(c.expectedPages) + ")";
        std::printf("%-16s | %8.2f %9.1f | %7.2f %8.1f | %8.2f %6.1f | %8.2f %8.1f | %7.2f %6.2f | %s%s%s\n",
                    name.c_str(), viewerRuns.wholeSeconds, viewerRuns.wholePeakKiB / 1024.0, viewerRuns.startupSeconds,
                    viewerRuns.startupPeakKiB / 1024.0, viewerRuns.jobSeconds, jobMiB, qpdfRuns.wholeSeconds, qpdfMiB,
                    timeRatio, memoryRatio, met ? "met" : "MISSED",
                    viewerRuns.jobPeakFromHandover ? "" : " (job memory = whole run)",
                    sidesNote.c_str());
        std::fflush(stdout);
        fs::remove(copy);
    }
    std::printf("\nbest time and highest memory of %d runs each; viewer: the whole viewer process; start: from\n"
                "the program's start to the handover of the job; job: from the handover until the imposed PDF is\n"
                "saved, memory as the peak over the viewer's memory at the handover; qpdf: the whole qpdf process.\n",
                runs);
    if (madeFolder && !keep)
        fs::remove_all(folder);
    else
        std::printf("\nfiles in %s\n", folder.c_str());
    return allMet ? 0 : 3;
}
