// Exports two 500-page files (one light, one with a large image on every
// page) as a 2-up booklet and as a two-sided 8-up n-up with crop marks
// through the real export (the viewer program with the plug-in, headless),
// and in the same run copies each file with qpdf twice: a plain page copy
// (`qpdf --empty --pages IN -- OUT`) and a linearised one (`qpdf --linearize
// --empty --pages IN -- OUT`), the export and the copies in turn. The export
// saves linearised, so the linearised copy is the same work and the targets
// are judged against it; the plain copy is printed beside it. A light file of
// 5000 pages, exported as a booklet, measures the memory a page costs.
//
// For each case it prints the wall time and the processor time (user and
// system, every thread) of
//   - the whole viewer process (start, plug-in load, job, unload),
//   - its start: from the program's start to the handover of the job,
//   - the job alone: from the handover until the run has reported the saved
//     PDF and asks the viewer to quit,
// beside qpdf's whole processes, with the ratios of the job and of the whole
// run to each qpdf copy. Memory: the whole run's peak, and the job's peak over
// what the viewer held at the handover, beside qpdf's peaks.
//
// Targets (paired runs of one machine, so its load meets both sides), all
// against qpdf's linearised copy:
//   - light files: the job within 1.3 times its wall and processor time,
//     the whole run within 2 times its wall time;
//   - files of images: the job at or below its wall time;
//   - 5000-page light booklet: the job's peak memory within 2 times its.
// Processor time is the fairer figure on a loaded machine: waiting for a
// processor stretches wall time and not processor time.
//
//   bench_export [--pages N] [--memory-pages N] [--runs N] [--keep] [FOLDER]
//
// Each case runs N times (5 unless given); times printed are the best of the
// runs, memory the highest. --memory-pages 0 leaves the memory case out.
// Exit status 3 when a target is missed.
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
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double JobTarget = 1.3;
constexpr double WholeTarget = 2.0;
constexpr double ImagesTarget = 1.0;
constexpr double MemoryTarget = 2.0;

struct RunResult
{
    int status = -1;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    long peakKilobytes = 0;
};

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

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
    result.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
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
    if (ran.status != 0 || !(in >> result.status >> result.seconds >> result.peakKilobytes >> result.cpuSeconds))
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
// peak (KiB), whether the peak was measured from the handover, and the
// processor seconds of the start-up and of the job.
struct ViewerStats
{
    double startupSeconds = 0.0;
    double jobSeconds = 0.0;
    long startupPeakKiB = 0;
    long baselineKiB = 0;
    long jobPeakKiB = 0;
    int peakReset = 0;
    double startupCpuSeconds = 0.0;
    double jobCpuSeconds = 0.0;
};

bool ReadStats(const std::string& path, ViewerStats& stats)
{
    std::istringstream in(ReadFile(path));
    return static_cast<bool>(in >> stats.startupSeconds >> stats.jobSeconds >> stats.startupPeakKiB >>
                             stats.baselineKiB >> stats.jobPeakKiB >> stats.peakReset >> stats.startupCpuSeconds >>
                             stats.jobCpuSeconds);
}

// One span (the whole process, its start, the job): the best wall and
// processor times over the runs and the highest peak.
struct Span
{
    double seconds = 1e30;
    double cpuSeconds = 1e30;
    long peakKiB = 0;

    void Add(double wall, double cpu, long peak)
    {
        seconds = std::min(seconds, wall);
        cpuSeconds = std::min(cpuSeconds, cpu);
        peakKiB = std::max(peakKiB, peak);
    }
};

std::string LoadAverage()
{
    std::istringstream in(ReadFile("/proc/loadavg"));
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct Case
{
    std::string source;
    const char* layout;
    int expectedPages;
    bool images;
    bool memoryCase;
};

// The figures of one case.
struct CaseFigures
{
    std::string name;
    Span whole;
    Span startup;
    Span job;
    Span qpdf;
    Span linearised;
    bool jobPeakFromHandover = true;
    int sheets = -1;
};



// Runs one case: the job made once, then the export and qpdf's two copies in
// turn.
bool RunCase(const std::string& folder, const Case& c, int runs, bool keep, CaseFigures& figures)
{
    const std::string scratch = folder + "/output.txt";
    const std::string source = folder + "/" + c.source + ".pdf";
    figures.name = c.source + "-" + c.layout;
    const std::string& name = figures.name;
    const RunResult made = Run({VLX_EXAMPLE_PATH, folder, c.layout, name, source}, scratch);
    if (made.status != 0)
    {
        std::fprintf(stderr, "bench_export: the job %s was not made: %s\n", name.c_str(), ReadFile(scratch).c_str());
        return false;
    }
    const std::string job = folder + "/" + name + ".vlx";
    const std::string output = folder + "/" + name + ".pdf";
    const std::string statsFile = folder + "/" + name + ".stats";
    const std::string copy = folder + "/" + name + "-qpdf.pdf";
    for (int run = 0; run < runs; ++run)
    {
        fs::remove(output);
        const RunResult exported = Run({VLX_VIEWER_PATH, "--plugin", std::string(VLX_PLUGINS_DIR) + "/vlxplugin.so",
                                        "--run", "3600000", "--stats", statsFile, job},
                                       scratch);
        ViewerStats stats;
        if (exported.status != 0 || !fs::exists(output) || !ReadStats(statsFile, stats))
        {
            std::fprintf(stderr, "bench_export: the export of %s failed (%d): %s\n", name.c_str(), exported.status,
                         ReadFile(scratch).c_str());
            return false;
        }
        // Without a peak measured from the handover the job's memory is
        // the whole run's: judged on that, never on a guess.
        if (!stats.peakReset)
            figures.jobPeakFromHandover = false;
        figures.whole.Add(exported.seconds, exported.cpuSeconds, exported.peakKilobytes);
        figures.startup.Add(stats.startupSeconds, stats.startupCpuSeconds, stats.startupPeakKiB);
        figures.job.Add(stats.jobSeconds, stats.jobCpuSeconds,
                        stats.peakReset ? stats.jobPeakKiB - stats.baselineKiB : exported.peakKilobytes);
        if (run == 0)
            figures.sheets = PageCountOf(output, scratch);
        for (const bool linearise : {false, true})
        {
            fs::remove(copy);
            std::vector<std::string> copyLine{"qpdf", "--empty", "--pages", source, "--", copy};
            if (linearise)
                copyLine.insert(copyLine.begin() + 1, "--linearize");
            const RunResult copyRun = Run(copyLine, scratch);
            if (copyRun.status != 0)
            {
                std::fprintf(stderr, "bench_export: qpdf failed on %s: %s\n", source.c_str(),
                             ReadFile(scratch).c_str());
                return false;
            }
            (linearise ? figures.linearised : figures.qpdf)
                .Add(copyRun.seconds, copyRun.cpuSeconds, copyRun.peakKilobytes);
        }
    }
    fs::remove(copy);
    // The image cases' outputs are hundreds of megabytes each: gone once
    // measured, unless the files are to be kept.
    if (!keep)
        fs::remove(output);
    return true;
}

std::string Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--measure") == 0)
    {
        // The helper: runs the rest of the line, writes status, seconds,
        // peak kilobytes and processor seconds.
        const RunResult r = RunDirect(std::vector<std::string>(argv + 4, argv + argc), argv[3]);
        std::ofstream out(argv[2]);
        out << r.status << ' ' << r.seconds << ' ' << r.peakKilobytes << ' ' << r.cpuSeconds << '\n';
        return out.good() ? 0 : 1;
    }
    selfPath = fs::canonical("/proc/self/exe").string();
    int pages = 500;
    int memoryPages = 5000;
    int runs = 5;
    bool keep = false;
    std::string folder;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--pages" && i + 1 < argc)
            pages = std::atoi(argv[++i]);
        else if (a == "--memory-pages" && i + 1 < argc)
            memoryPages = std::atoi(argv[++i]);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (a == "--keep")
            keep = true;
        else if (!a.empty() && a[0] != '-')
            folder = a;
        else
        {
            std::fprintf(stderr, "usage: %s [--pages N] [--memory-pages N] [--runs N] [--keep] [FOLDER]\n", argv[0]);
            return 2;
        }
    }
    if (runs < 1)
    {
        std::fprintf(stderr, "bench_export: at least one run\n");
        return 2;
    }
    if (pages < 8 || (memoryPages != 0 && memoryPages < 8))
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

    struct SourceFile
    {
        std::string name;
        int pages;
        bool images;
    };
    std::vector<SourceFile> sources{{"light", pages, false}, {"images", pages, true}};
    const std::string memoryName = "light" + std::to_string(memoryPages);
    if (memoryPages > 0)
        sources.push_back({memoryName, memoryPages, false});
    for (const SourceFile& file : sources)
    {
        const std::string pdf = folder + "/" + file.name + ".pdf";
        const auto start = std::chrono::steady_clock::now();
        if (!WriteSource(pdf, file.pages, file.images))
            return 1;
        std::printf("made %s: %d pages, %.1f MB, %.1f s\n", pdf.c_str(), file.pages,
                    static_cast<double>(fs::file_size(pdf)) / 1e6,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("load average at the start: %s (%u processors)\n", LoadAverage().c_str(),
                std::thread::hardware_concurrency());
    std::fflush(stdout);

    // A booklet of n pages has ceil(n / 4) sheets of two sides; the
    // two-sided 8-up takes sixteen pages a sheet.
    const auto bookletSides = [](int n) { return (n + 3) / 4 * 2; };
    const int nupSides = (pages + 15) / 16 * 2;
    std::vector<Case> cases{{"light", "booklet", bookletSides(pages), false, false},
                            {"light", "nup8", nupSides, false, false},
                            {"images", "booklet", bookletSides(pages), true, false},
                            {"images", "nup8", nupSides, true, false}};
    if (memoryPages > 0)
        cases.push_back({memoryName, "booklet", bookletSides(memoryPages), false, true});

    std::printf("\n%-20s | %13s | %13s | %13s | %13s | %13s | %11s | %11s | %11s | %22s | %s\n", "case",
                "job s / cpu", "whole s / cpu", "start s / cpu", "qpdf s / cpu", "lin s / cpu", "job x lin",
                "job x qpdf", "whole x lin", "MiB job/whole/qpdf/lin", "mem x lin");
    bool allMet = true;
    std::vector<CaseFigures> done;
    for (const Case& c : cases)
    {
        CaseFigures f;
        if (!RunCase(folder, c, runs, keep, f))
            return 1;
        // The targets are judged against the linearised copy, the same work
        // as the export's linearised save; the plain copy's ratios are shown.
        const Span& same = f.linearised;
        const double jobTime = f.job.seconds / same.seconds;
        const double jobCpu = f.job.cpuSeconds / same.cpuSeconds;
        const double wholeTime = f.whole.seconds / same.seconds;
        const double wholeCpu = f.whole.cpuSeconds / same.cpuSeconds;
        const double plainTime = f.job.seconds / f.qpdf.seconds;
        const double plainCpu = f.job.cpuSeconds / f.qpdf.cpuSeconds;
        const double memory = static_cast<double>(f.job.peakKiB) / static_cast<double>(same.peakKiB);
        std::string verdict;
        if (c.memoryCase)
        {
            const bool met = memory <= MemoryTarget;
            verdict = "memory " + Verdict(met);
            allMet = allMet && met;
        }
        else if (c.images)
        {
            const bool met = jobTime <= ImagesTarget;
            verdict = "job time " + Verdict(met);
            allMet = allMet && met;
        }
        else
        {
            const bool jobMet = jobTime <= JobTarget && jobCpu <= JobTarget;
            const bool wholeMet = wholeTime <= WholeTarget;
            verdict = "job " + Verdict(jobMet) + ", whole " + Verdict(wholeMet);
            allMet = allMet && jobMet && wholeMet;
        }
        if (!f.jobPeakFromHandover)
            verdict += " (job memory = whole run)";
        if (f.sheets != c.expectedPages)
            verdict += " (sheet sides " + std::to_string(f.sheets) + ", expected " +
                       std::to_string(c.expectedPages) + ")";
        std::printf("%-20s | %6.3f %6.3f | %6.3f %6.3f | %6.3f %6.3f | %6.3f %6.3f | %6.3f %6.3f | %5.2f %5.2f | "
                    "%5.2f %5.2f | %5.2f %5.2f | %5.1f %5.1f %5.1f %5.1f | %5.2f %s\n",
                    f.name.c_str(), f.job.seconds, f.job.cpuSeconds, f.whole.seconds, f.whole.cpuSeconds,
                    f.startup.seconds, f.startup.cpuSeconds, f.qpdf.seconds, f.qpdf.cpuSeconds, same.seconds,
                    same.cpuSeconds, jobTime, jobCpu, plainTime, plainCpu, wholeTime, wholeCpu,
                    f.job.peakKiB / 1024.0, f.whole.peakKiB / 1024.0, f.qpdf.peakKiB / 1024.0,
                    same.peakKiB / 1024.0, memory, verdict.c_str());
        std::fflush(stdout);
        done.push_back(f);
    }
    // Memory a page costs: the growth from the 500-page to the large light
    // booklet, the job's and qpdf's.
    if (memoryPages > pages)
    {
        const CaseFigures& small = done.front();
        const CaseFigures& large = done.back();
        const double extra = memoryPages - pages;
        std::printf("\nmemory a page, light booklet %d to %d pages: job %.1f KiB, qpdf %.1f KiB, linearised %.1f KiB\n",
                    pages, memoryPages, (large.job.peakKiB - small.job.peakKiB) / extra,
                    (large.qpdf.peakKiB - small.qpdf.peakKiB) / extra,
                    (large.linearised.peakKiB - small.linearised.peakKiB) / extra);
    }
    std::printf("load average at the end: %s\n", LoadAverage().c_str());
    std::printf("\nbest wall time (s) and processor time (cpu: user and system, every thread) of %d runs each,\n"
                "highest memory. whole: the viewer process; start: from its start to the handover of the job;\n"
                "job: from the handover until the run has reported the saved PDF, memory as the peak over\n"
                "the viewer's memory at the handover; qpdf: the whole qpdf process of the plain page copy, lin: of the\n"
                "linearised copy. x: time and processor-time ratios; the targets are judged against lin.\n",
                runs);
    if (madeFolder && !keep)
        fs::remove_all(folder);
    else
        std::printf("\nfiles in %s\n", folder.c_str());
    return allMet ? 0 : 3;
}
