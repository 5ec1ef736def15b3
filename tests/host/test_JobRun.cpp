// A job file exported without a user, as the run command does it: the example
// job is made by its program, handed to the viewer program, and the imposed
// PDF read back and rendered.

#include "ExtraFonts.h"
#include "RegConfig.h"
#include "RunCommand.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "ObjectsPdf.h"

namespace {

CommandResult RunJob(const std::string& job)
{
    return RunCommand(std::string(VLX_VIEWER_PATH) + " --plugin " + ShellQuote(std::string(VLX_PLUGINS_DIR) + "/vlxplugin.so") +
               " --run 120000 " + ShellQuote(job) + " 2>&1");
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// One pixel of a binary PPM written by pdftoppm.
struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maximum = 0;
        in >> magic >> width >> height >> maximum;
        in.get();
        if (magic != "P6" || width <= 0 || height <= 0)
            return false;
        rgb.resize(static_cast<size_t>(width) * height * 3);
        in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        return in.good();
    }
    // The page's tint at a fraction of the width and height: 'o' for the
    // cyan tint of odd pages, 'e' for the warm tint of even ones, '?' else.
    char TintAt(double fx, double fy) const
    {
        const int x = static_cast<int>(fx * width);
        const int y = static_cast<int>(fy * height);
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        if (p[0] < p[1] && p[2] > p[0])
            return 'o';
        if (p[0] > p[2] && p[1] > p[2])
            return 'e';
        return '?';
    }
};

std::string ViewerCommand()
{
    return std::string(VLX_VIEWER_PATH) + " --plugin " +
           ShellQuote(std::string(VLX_PLUGINS_DIR) + "/vlxplugin.so") + " --run 120000";
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A text of the language file's key form ("MSG/FILEERROR") instead of its
// text.
bool HoldsLanguageKey(const std::string& line)
{
    return std::regex_search(line, std::regex(R"(\b[A-Z][A-Z0-9]+/[A-Z][A-Z0-9]+\b)"));
}

// Makes the example job (booklet.vlx imposing pages.pdf) in the folder.
void MakeExampleJob(const std::string& folder)
{
    const CommandResult made =
        RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote(folder) + " 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
}

// How a failing run is set up around the viewer.
enum class Around
{
    Plain,
    // Without the file rights of root (CAP_DAC_OVERRIDE and
    // CAP_DAC_READ_SEARCH), so that file modes hold for the run as they
    // would for a user.
    UserRights,
    // The job in a small file system of its own that is full: a tmpfs in
    // a mount namespace.
    FullDisk,
};

bool CanMountTmpfs()
{
    return RunCommand("unshare -rm sh -c 'mount -t tmpfs -o size=16k tmpfs /mnt' >/dev/null 2>&1")
               .status == 0;
}

struct RunOutcome
{
    int status = -1;
    std::string errors;
    std::string before; // the job's folder before and after the run
    std::string after;
};

// Runs the job as the run command does and lists its folder around the run,
// in one shell, so that a namespace's file system is seen as the run saw it.
RunOutcome RunAround(Around around, const std::string& job, const std::string& scratch)
{
    const std::string folder = job.substr(0, job.rfind('/'));
    const std::string errors = scratch + "/stderr";
    const std::string before = scratch + "/before";
    const std::string after = scratch + "/after";
    std::string viewer = ViewerCommand();
    if (around == Around::UserRights && ::geteuid() == 0)
        viewer = "setpriv --bounding-set -dac_override,-dac_read_search -- " + viewer;
    std::string script;
    if (around == Around::FullDisk)
        script += "mount -t tmpfs -o size=64k tmpfs " + ShellQuote(folder) + " && cp " +
                  ShellQuote(scratch + "/job.vlx") + " " + ShellQuote(job) +
                  " && { dd if=/dev/zero of=" + ShellQuote(folder + "/filler") +
                  " bs=4k >/dev/null 2>&1; true; } && ";
    script += "ls -A " + ShellQuote(folder) + " >" + ShellQuote(before) + "; " + viewer + " " +
              ShellQuote(job) + " >/dev/null 2>" + ShellQuote(errors) + "; status=$?; ls -A " +
              ShellQuote(folder) + " >" + ShellQuote(after) + "; exit $status";
    const std::string command = around == Around::FullDisk
                                    ? "unshare -rm sh -c " + ShellQuote(script)
                                    : "sh -c " + ShellQuote(script);
    RunOutcome outcome;
    outcome.status = RunCommand(command).status;
    outcome.errors = ReadFile(errors);
    outcome.before = ReadFile(before);
    outcome.after = ReadFile(after);
    return outcome;
}

// A PDF of grey pages of one size (points), written object by object.
void WriteGreyPdf(const std::string& path, int pages, int width, int height)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                      " >>");
    const std::string content =
        "0.5 g 0 0 " + std::to_string(width) + " " + std::to_string(height) + " re f";
    for (int i = 0; i < pages; ++i)
    {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) +
                          " " + std::to_string(height) + "] /Contents " +
                          std::to_string(4 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "\nendstream");
    }
    const std::string pdf = ObjectsPdf(objects);
    std::ofstream(path, std::ios::binary) << pdf;
}

// The exported PDF as qpdf writes it out object by object, with the times
// and identifiers of the export taken out: what two exports of one job must
// have in common byte for byte.
std::string ComparablePdf(const std::string& pdf, const std::string& scratch)
{
    const std::string qdf = scratch + "/comparable.pdf";
    const CommandResult written = RunCommand("qpdf --qdf --static-id --object-streams=disable " + ShellQuote(pdf) +
                                             " " + ShellQuote(qdf) + " 2>&1");
    EXPECT_EQ(written.status, 0) << written.output;
    std::string text = ReadFile(qdf);
    // Dates of the information dictionary and of the XMP metadata, and the
    // document's identifiers there.
    text = std::regex_replace(text, std::regex(R"(D:\d{14}[^)]*)"), "D:date");
    text = std::regex_replace(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[^<"]*)"), "date");
    text = std::regex_replace(text, std::regex(R"(uuid:[0-9a-fA-F-]+)"), "uuid:id");
    // qpdf keeps the first half of the file identifier that the export made.
    text = std::regex_replace(text, std::regex(R"(/ID \[<[0-9a-fA-F]*><[0-9a-fA-F]*>\])"), "/ID []");
    return text;
}

} // namespace

TEST(JobRun, TheExampleBookletIsImposedIntoOnePdf)
{
    TempFolder folder("vlxjobrun");
    const std::string base = folder.Path().utf8_string();
    const CommandResult made = RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote(base) + " 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string job = Trimmed(made.output);
    ASSERT_EQ(job, base + "/booklet.vlx");

    const CommandResult run = RunJob(job);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string pdf = base + "/booklet.pdf";
    EXPECT_EQ(Trimmed(run.output), pdf);

    const CommandResult check = RunCommand("qpdf --check " + ShellQuote(pdf) + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;

    // Eight A5 pages, two on a sheet side: two sheets, front and back.
    const CommandResult info = RunCommand("pdfinfo -box " + ShellQuote(pdf) + " 2>&1");
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Pages:           4"), std::string::npos) << info.output;
    // SRA4 across: 320 x 225 mm = 907.09 x 637.80 pt.
    EXPECT_NE(info.output.find("MediaBox:            0.00     0.00   907.09   637.80"), std::string::npos)
        << info.output;

    // The booklet's page order, front and back of each sheet, left and
    // right: 8|1, 2|7, 6|3, 4|5. Odd pages carry the cool tint.
    const CommandResult rendered = RunCommand("pdftoppm -r 12 " + ShellQuote(pdf) + " " + ShellQuote(base + "/sheet"));
    ASSERT_EQ(rendered.status, 0) << rendered.output;
    const char* expected[] = {"eo", "eo", "eo", "eo"};
    for (int side = 1; side <= 4; ++side)
    {
        Pixmap pixmap;
        ASSERT_TRUE(pixmap.Load(base + "/sheet-" + std::to_string(side) + ".ppm")) << side;
        // Left and right page halves, a little above the centre, away from
        // the page numbers drawn there.
        std::string tints;
        tints += pixmap.TintAt(0.30, 0.25);
        tints += pixmap.TintAt(0.70, 0.25);
        EXPECT_EQ(tints, expected[side - 1]) << "sheet side " << side;
    }

    // The crop marks: 5 mm long, 3 mm off the trim box (34.02, 21.26 pt at
    // its lower left). The lower mark of the left edge runs from x = 11.34 to
    // 25.51 pt along y = 21.26 pt; at 144 dpi (2 px a point) it crosses the
    // column x = 36 px near row (637.80 - 21.26) * 2 = 1233 px.
    const CommandResult marks =
        RunCommand("pdftoppm -r 144 -f 1 -l 1 -singlefile " + ShellQuote(pdf) + " " + ShellQuote(base + "/marks"));
    ASSERT_EQ(marks.status, 0) << marks.output;
    Pixmap sheet;
    ASSERT_TRUE(sheet.Load(base + "/marks.ppm"));
    auto dark = [&sheet](int x, int y)
    {
        const unsigned char* p = &sheet.rgb[(static_cast<size_t>(y) * sheet.width + x) * 3];
        return p[0] < 100 && p[1] < 100 && p[2] < 100;
    };
    bool markFound = false;
    for (int y = 1229; y <= 1237; ++y)
        markFound = markFound || dark(36, y);
    EXPECT_TRUE(markFound);
    // Beside the mark's end (x = 25.51 pt) and the bleed (from 25.51 pt) the
    // paper stays white: at x = 8 pt nothing is drawn.
    bool strayFound = false;
    for (int y = 1229; y <= 1237; ++y)
        strayFound = strayFound || dark(16, y);
    EXPECT_FALSE(strayFound);
}

TEST(JobRun, AJobThatCannotBeReadFailsWithOneLineAndNoPdf)
{
    TempFolder folder("vlxjobrun");
    const std::string base = folder.Path().utf8_string();
    const std::string job = base + "/broken.vlx";
    {
        std::ofstream out(job, std::ios::binary);
        out << "not a job file";
    }
    const CommandResult run = RunJob(job);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("broken.vlx"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("cannot be opened"), std::string::npos) << run.output;
    std::ifstream pdf(base + "/broken.pdf");
    EXPECT_FALSE(pdf.good());
}

// Every way a run fails ends with exactly one line on stderr that names the
// file at fault and says why in words, a non-zero status, and the job's
// folder as it was.
TEST(JobRun, EachFailureIsOneLineNamingTheFileAndLeavesNothingBehind)
{
    TempFolder folder("vlxjobrun");
    TempFolder scratch("vlxjobrunout");
    const std::string base = folder.Path().utf8_string();
    MakeExampleJob(base);
    const std::string pages = base + "/pages.pdf";
    const std::string job = base + "/booklet.vlx";
    const std::string pdf = base + "/booklet.pdf";
    const std::string original = scratch.Path().utf8_string() + "/pages.pdf";
    ASSERT_EQ(RunCommand("cp " + ShellQuote(pages) + " " + ShellQuote(original)).status, 0);
    ASSERT_EQ(RunCommand("cp " + ShellQuote(job) + " " +
                         ShellQuote(scratch.Path().utf8_string() + "/job.vlx"))
                  .status,
              0);
    const bool canMount = CanMountTmpfs();

    struct Case
    {
        const char* name;
        Around around;
        // Shell commands that spoil the job's files before the run.
        std::string spoil;
        // The job run; its folder is checked.
        std::string job;
        // The file the line must name, and a word of its reason.
        std::string named;
        const char* reason;
    };
    const std::string ro = base + "/readonly";
    const std::string full = base + "/full";
    const std::string wide = scratch.Path().utf8_string() + "/wide.pdf";
    WriteGreyPdf(wide, 8, 100000, 842);
    const Case cases[] = {
        {"missing source", Around::Plain, "rm " + ShellQuote(pages), job, pages, "does not exist"},
        {"damaged source", Around::Plain, "echo 'not a PDF' >" + ShellQuote(pages), job, pages,
         "damaged"},
        {"encrypted source", Around::Plain,
         "qpdf --encrypt user owner 256 -- " + ShellQuote(original) + " " + ShellQuote(pages), job,
         pages, "password"},
        {"source without pages", Around::Plain, "qpdf --empty " + ShellQuote(pages), job, pages,
         "no pages"},
        {"source that is a folder", Around::Plain,
         "rm " + ShellQuote(pages) + " && mkdir " + ShellQuote(pages), job, pages,
         "not a regular file"},
        {"unreadable source", Around::UserRights, "chmod 000 " + ShellQuote(pages), job, pages,
         "Permission denied"},
        {"unwritable folder", Around::UserRights,
         "mkdir " + ShellQuote(ro) + " && cp " + ShellQuote(job) + " " + ShellQuote(ro) +
             "/ && chmod 555 " + ShellQuote(ro),
         ro + "/booklet.vlx", ro + "/booklet.pdf", "Permission denied"},
        {"full file system", Around::FullDisk, "mkdir " + ShellQuote(full), full + "/booklet.vlx",
         full + "/booklet.pdf", "No space left on device"},
        {"output that is a FIFO", Around::Plain, "mkfifo " + ShellQuote(pdf), job, pdf,
         "regular file"},
        {"output that is a folder", Around::Plain, "mkdir " + ShellQuote(pdf), job, pdf, "folder"},
        // The host's lengths end at 32767 points: the sizes in the unit the
        // line names.
        {"source wider than a page can be", Around::Plain, "cp " + ShellQuote(wide) + " " + ShellQuote(pages), job,
         pages, "the page is 100,000 x 842 points, larger than the largest page the export can write (32,767 x "
                "32,767 points)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.around == Around::FullDisk && !canMount)
        {
            std::printf("skipped \"%s\": no tmpfs can be mounted here\n", c.name);
            continue;
        }
        // Each case starts from the job as made.
        ASSERT_EQ(RunCommand("rm -rf " + ShellQuote(pdf) + " " + ShellQuote(ro) + " " +
                             ShellQuote(full) + " " + ShellQuote(pages) + " && cp " +
                             ShellQuote(original) + " " + ShellQuote(pages))
                      .status,
                  0);
        ASSERT_EQ(RunCommand(c.spoil + " 2>&1").status, 0);
        const RunOutcome run = RunAround(c.around, c.job, scratch.Path().utf8_string());
        EXPECT_NE(run.status, 0);
        ASSERT_FALSE(run.errors.empty());
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        EXPECT_FALSE(HoldsLanguageKey(run.errors)) << run.errors;
        EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        EXPECT_EQ(run.after, run.before);
        RunCommand("chmod -R u+rwx " + ShellQuote(ro) + " " + ShellQuote(pages) + " 2>/dev/null");
    }
}

// The settings store may name another program folder (the viewer's, another
// build's): the plug-in still reads its texts from beside its module.
// Without a display the run says why its interface did not start, in the
// words of the thread that tried, and writes nothing.
TEST(JobRun, ARunWithoutADisplaySaysWhyItsInterfaceDidNotStart)
{
    TempFolder folder("vlxjobrun");
    const std::string base = folder.Path().utf8_string();
    MakeExampleJob(base);
    const CommandResult run = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY GDK_BACKEND=x11 " + ViewerCommand() + " " +
                                         ShellQuote(base + "/booklet.vlx") + " 2>&1");
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string line = Trimmed(run.output);
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << run.output;
    EXPECT_NE(line.find("booklet.vlx: the interface thread did not start: the window system cannot be started"),
              std::string::npos)
        << run.output;
    std::ifstream pdf(base + "/booklet.pdf");
    EXPECT_FALSE(pdf.good());
}

TEST(JobRun, AStoredProgramFolderWithoutTheLanguageFilesLeavesTheTextsInPlace)
{
    TempFolder home("vlxjobrunhome");
    TempFolder folder("vlxjobrun");
    const std::string config = home.Path().utf8_string() + "/config";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    {
        RegConfig settings(GetRegistryFileName("Vorlex Radozur", "FELK studio"));
        ASSERT_TRUE(settings.Write("/Path/Program Path", home.Folder()));
        ASSERT_TRUE(settings.Flush());
    }
    ::unsetenv("XDG_CONFIG_HOME");
    const std::string job = folder.Path().utf8_string() + "/broken.vlx";
    {
        std::ofstream out(job, std::ios::binary);
        out << "not a job file";
    }
    const CommandResult run = RunCommand(
        "HOME=" + ShellQuote(home.Path().utf8_string()) + " XDG_CONFIG_HOME=" + ShellQuote(config) +
        " " + ViewerCommand() + " " + ShellQuote(job) + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1) << run.output;
    // The job file's error comes from the language file.
    EXPECT_NE(run.output.find("damaged"), std::string::npos) << run.output;
    EXPECT_FALSE(HoldsLanguageKey(run.output)) << run.output;
}

// A job whose source changed under it still exports, as an automatic job
// does, and the run says what it went on with: one warning line each (the
// changed pages no longer fit the sheet either, which the check says in a
// line of its own).
TEST(JobRun, AChangedSourceExportsWithAWarningLine)
{
    TempFolder folder("vlxjobrun");
    const std::string base = folder.Path().utf8_string();
    MakeExampleJob(base);
    const std::string pages = base + "/pages.pdf";
    const std::string job = base + "/booklet.vlx";
    const std::string pdf = base + "/booklet.pdf";
    const std::string errors = base + "/stderr";
    const struct
    {
        const char* name;
        std::function<void()> change;
        const char* warning;
    } cases[] = {
        // Eight pages recorded, four left.
        {"fewer pages", [&] { WriteGreyPdf(pages, 4, 432, 612); }, "has fewer pages than before"},
        // 1000 x 1400 pt pages on the 907 x 638 pt sheet.
        {"pages larger than the sheet", [&] { WriteGreyPdf(pages, 8, 1000, 1400); },
         "do not fit the sheet"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::remove(pdf.c_str());
        c.change();
        const CommandResult run =
            RunCommand(ViewerCommand() + " " + ShellQuote(job) + " 2>" + ShellQuote(errors));
        const std::string lines = ReadFile(errors);
        EXPECT_EQ(run.status, 0) << lines;
        EXPECT_EQ(run.output, pdf + "\n");
        std::istringstream split(lines);
        int warnings = 0;
        for (std::string line; std::getline(split, line);)
        {
            EXPECT_EQ(line.rfind("Vorlex Radozur: " + job + ": ", 0), 0u) << line;
            if (line.find(": warning: ") != std::string::npos)
            {
                ++warnings;
                EXPECT_NE(line.find(c.warning), std::string::npos) << line;
            }
        }
        EXPECT_EQ(warnings, 1) << lines;
        EXPECT_FALSE(HoldsLanguageKey(lines)) << lines;
    }
}

// The run checks the job as the window does before an export, and says
// each finding as a line that names the job, without refusing the export:
// 5 mm crop marks 3 mm off the two A5 trims (296 x 210 mm) need 312 x 226
// mm of the 320 x 225 mm sheet. The example's 4 mm marks fit, and its run
// says nothing (the first test).
TEST(JobRun, ACheckFindingIsALineOfItsOwnAndTheExportGoesOn)
{
    TempFolder folder("vlxjobrun");
    const std::string base = folder.Path().utf8_string();
    const CommandResult made =
        RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote(base) + " longmarks 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string job = base + "/longmarks.vlx";
    ASSERT_TRUE(std::filesystem::exists(job));
    const std::string errors = base + "/stderr";
    const CommandResult run = RunCommand(ViewerCommand() + " " + ShellQuote(job) + " 2>" + ShellQuote(errors));
    const std::string lines = ReadFile(errors);
    EXPECT_EQ(run.status, 0) << lines;
    EXPECT_EQ(run.output, base + "/longmarks.pdf\n");
    EXPECT_EQ(lines, "Vorlex Radozur: " + job +
                         ": check error: The layout does not fit the printable area of the sheet.\n");
    const CommandResult check = RunCommand("qpdf --check " + ShellQuote(base + "/longmarks.pdf") + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
}

// The run checks with the severities the user stored in the preferences,
// the built-in ones where the profile has none: the printable-area finding
// is an error by default, and a user may have made it a warning or ignore it.
TEST(JobRun, TheCheckUsesTheSeveritiesOfTheUsersProfile)
{
    TempFolder folder("vlxjobrun");
    const std::string base = folder.Path().utf8_string();
    const CommandResult made =
        RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote(base) + " longmarks 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string job = base + "/longmarks.vlx";
    const std::string finding = "The layout does not fit the printable area of the sheet.";
    const struct
    {
        const char* name;
        long stored; // 0: the profile stores no severity
        std::string lines;
    } cases[] = {
        {"nothing stored", 0, "Vorlex Radozur: " + job + ": check error: " + finding + "\n"},
        {"a warning", 2, "Vorlex Radozur: " + job + ": check warning: " + finding + "\n"},
        {"ignored", 16, ""},
        // The stored built-in marker is the built-in severity.
        {"the built-in marker", 8, "Vorlex Radozur: " + job + ": check error: " + finding + "\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder home("vlxjobrunhome");
        const std::string config = home.Path().utf8_string() + "/config";
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        {
            RegConfig settings(GetRegistryFileName("Vorlex Radozur", "FELK studio"));
            if (c.stored != 0)
            {
                ASSERT_TRUE(settings.Write("/CustomCheck/46", c.stored));
            }
            ASSERT_TRUE(settings.Flush());
        }
        ::unsetenv("XDG_CONFIG_HOME");
        const std::string errors = base + "/stderr";
        std::remove((base + "/longmarks.pdf").c_str());
        const CommandResult run = RunCommand("HOME=" + ShellQuote(home.Path().utf8_string()) +
                                             " XDG_CONFIG_HOME=" + ShellQuote(config) + " " +
                                             ViewerCommand() + " " + ShellQuote(job) + " 2>" +
                                             ShellQuote(errors));
        const std::string lines = ReadFile(errors);
        EXPECT_EQ(run.status, 0) << lines;
        EXPECT_EQ(run.output, base + "/longmarks.pdf\n");
        EXPECT_EQ(lines, c.lines);
    }
}

// A refused XML job says why: the reader's own reason reaches the line.
TEST(JobRun, ARefusedXmlJobSaysWhy)
{
    TempFolder folder("vlxjobrun");
    const std::string job = folder.Path().utf8_string() + "/job.xml";
    std::ofstream(job, std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<vorlex-radozur><open></vorlex-radozur>\n";
    const CommandResult run =
        RunCommand(ViewerCommand() + " " + ShellQuote(job) + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    EXPECT_NE(run.output.find(job), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("line 2"), std::string::npos) << run.output;
}

// An image source that the image library cannot read is named with the
// library's reason, found before the job opens.
TEST(JobRun, AnUnreadableImageSourceIsNamedWithTheReason)
{
    TempFolder folder("vlxjobrun");
    const std::string base = folder.Path().utf8_string();
    const CommandResult made =
        RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote(base) + " image 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string png = base + "/page2.png";
    // A PNG signature followed by a header chunk that cannot be.
    std::ofstream(png, std::ios::binary | std::ios::trunc)
        << std::string("\x89PNG\r\n\x1a\n\xff\xff\xff\xffIHDR", 16) << std::string(64, '\xff');
    const CommandResult run =
        RunCommand(ViewerCommand() + " " + ShellQuote(base + "/image.vlx") + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    EXPECT_NE(run.output.find("the source file " + png + " cannot be read as an image: PNG"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(std::ifstream(base + "/image.pdf").good());
}

namespace {

void PutLittle(std::string& bytes, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A little-endian TIFF of one strip per rows-per-strip rows, every strip the
// same bytes: the header, one directory, the strip tables, the strip. The
// directory's entries in tag order: (tag, type, count, value or offset).
std::string StripTiff(uint32_t width, uint32_t height, uint16_t samples, uint16_t photometric, uint16_t compression,
                      uint32_t rowsPerStrip, const std::string& strip)
{
    const uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    struct Entry {
        uint16_t tag;
        uint16_t type; // 3 short, 4 long
        uint32_t count;
        uint32_t value;
    };
    std::vector<Entry> entries = {
        {256, 4, 1, width}, {257, 4, 1, height}, {258, 3, samples, 8}, {259, 3, 1, compression},
        {262, 3, 1, photometric}, {273, 4, strips, 0}, {277, 3, 1, samples}, {278, 4, 1, rowsPerStrip},
        {279, 4, strips, 0}, {284, 3, 1, 1},
    };
    if (photometric == 5)
        entries.push_back({332, 3, 1, 1}); // CMYK inks
    const uint32_t directory = 8;
    const uint32_t afterDirectory = directory + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    const uint32_t bitsAt = afterDirectory;
    const uint32_t offsetsAt = bitsAt + 2 * samples;
    const uint32_t countsAt = offsetsAt + 4 * strips;
    const uint32_t stripAt = countsAt + 4 * strips;
    std::string bytes = "II";
    PutLittle(bytes, 42, 2);
    PutLittle(bytes, directory, 4);
    PutLittle(bytes, static_cast<uint32_t>(entries.size()), 2);
    for (const Entry& e : entries) {
        PutLittle(bytes, e.tag, 2);
        PutLittle(bytes, e.type, 2);
        PutLittle(bytes, e.count, 4);
        uint32_t value = e.value;
        if (e.tag == 258 && samples > 2)
            value = bitsAt;
        else if (e.tag == 273)
            value = strips == 1 ? stripAt : offsetsAt;
        else if (e.tag == 279)
            value = strips == 1 ? static_cast<uint32_t>(strip.size()) : countsAt;
        // A short held in the entry sits in its first two bytes.
        PutLittle(bytes, value, 4);
    }
    PutLittle(bytes, 0, 4);
    for (uint16_t i = 0; i < samples; ++i)
        PutLittle(bytes, 8, 2);
    for (uint32_t i = 0; i < strips; ++i)
        PutLittle(bytes, stripAt, 4);
    for (uint32_t i = 0; i < strips; ++i)
        PutLittle(bytes, static_cast<uint32_t>(strip.size()), 4);
    return bytes + strip;
}

// A row of identical bytes, packed in runs of 128 (PackBits).
std::string PackedRow(size_t length, char value)
{
    std::string packed;
    for (size_t left = length; left > 0;) {
        const size_t run = std::min<size_t>(left, 128);
        // 1 - run as a signed byte repeats the next byte run times; 0 copies
        // one byte.
        packed += static_cast<char>(run == 1 ? 0 : 257 - run);
        packed += value;
        left -= run;
    }
    return packed;
}

// The example's job of two images, the second replaced by these bytes (the
// image library goes by the content, not the name).
std::string ImageJobWith(const std::string& base, const std::string& second)
{
    const CommandResult made =
        RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote(base) + " image 2>&1");
    EXPECT_EQ(made.status, 0) << made.output;
    std::ofstream(base + "/page2.png", std::ios::binary | std::ios::trunc) << second;
    return base + "/image.vlx";
}

} // namespace

// A TIFF of a few hundred bytes can declare a frame of hundreds of millions
// of pixels, which the library would fill for many seconds and gigabytes.
// Such an image is refused before any pixel is decoded, with the file and
// the size it declares.
TEST(JobRun, TinyTiffsThatDeclareHugeFramesAreRefusedWithTheSizeTheyDeclare)
{
    const struct {
        uint32_t width;
        uint32_t height;
        uint16_t samples;
        uint16_t photometric;
        const char* declared;
    } cases[] = {
        {30000, 30000, 1, 1, "30,000 x 30,000 pixels"},
        {20000, 20000, 3, 2, "20,000 x 20,000 pixels"},
        {23000, 23000, 4, 5, "23,000 x 23,000 pixels"},
        {160001, 1000, 1, 1, "160,001 x 1,000 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        TempFolder folder("vlxjobrun");
        const std::string base = folder.Path().utf8_string();
        const std::string tiff = StripTiff(c.width, c.height, c.samples, c.photometric, 1, c.height, std::string(256, '\0'));
        EXPECT_LT(tiff.size(), 500u);
        const std::string job = ImageJobWith(base, tiff);
        const CommandResult run = RunCommand(ViewerCommand() + " " + ShellQuote(job) + " 2>&1 >/dev/null");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
        EXPECT_NE(run.output.find("the source file " + base + "/page2.png cannot be read as an image: the image "
                                  "declares " + c.declared + ", more than the 160,000,000 pixels an image may have"),
                  std::string::npos)
            << run.output;
        EXPECT_FALSE(std::ifstream(base + "/image.pdf").good());
    }
}

// A press image within the budget still goes out whole: an A0 poster at
// 300 dpi in CMYK (9933 x 14043 pixels, 558 MB of samples). The export's
// peak stays within twice the budget of one image.
TEST(JobRun, AnA0PosterAt300DpiStillExports)
{
    TempFolder folder("vlxjobrun");
    const std::string base = folder.Path().utf8_string();
    constexpr uint32_t Width = 9933;
    constexpr uint32_t Height = 14043;
    const std::string job = ImageJobWith(base, StripTiff(Width, Height, 4, 5, 32773, 1, PackedRow(Width * 4, '\x40')));
    const std::string stats = base + "/stats.txt";
    const CommandResult run = RunCommand(ViewerCommand() + " --stats " + ShellQuote(stats) + " " + ShellQuote(job) + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    const CommandResult images = RunCommand("pdfimages -list " + ShellQuote(base + "/image.pdf") + " 2>&1");
    ASSERT_EQ(images.status, 0) << images.output;
    EXPECT_TRUE(std::regex_search(images.output, std::regex(" 9933 +14043 +cmyk +4 +8 ")))
        << images.output;
    // start-up s, run s, start-up peak, resident at the handover, peak from
    // then on (KiB), ...
    std::istringstream line(ReadFile(stats));
    double startup = 0, seconds = 0;
    long startupPeak = 0, handover = 0, peak = 0;
    ASSERT_TRUE(line >> startup >> seconds >> startupPeak >> handover >> peak) << ReadFile(stats);
    EXPECT_LT(peak, 2L * 1024 * 1024) << "KiB, more than twice an image's budget of 1 GiB";
}

// Whether a run of the job loaded FreeImage, as the dynamic linker's log of
// loaded files tells.
bool RunLoadsImageLibrary(const std::string& job, const std::string& folder, const std::string& name)
{
    const std::string log = folder + "/" + name;
    const CommandResult run =
        RunCommand("LD_DEBUG=files LD_DEBUG_OUTPUT=" + ShellQuote(log) + " " + ViewerCommand() + " " + ShellQuote(job) +
                   " >/dev/null 2>&1");
    EXPECT_EQ(run.status, 0) << job;
    bool loaded = false;
    int logs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(name + ".", 0) != 0)
            continue;
        ++logs;
        loaded = loaded || ReadFile(entry.path().string()).find("libfreeimage") != std::string::npos;
    }
    EXPECT_GT(logs, 0) << "no log of the dynamic linker";
    return loaded;
}

// FreeImage and the format libraries it brings are loaded when the first
// image is read: a job of PDF pages never loads them, a job placing an image
// does; where the library cannot be loaded the image's file is named with
// the reason and no PDF is left.
TEST(JobRun, TheImageLibraryIsLoadedOnlyForAJobWithAnImage)
{
    TempFolder folder("vlxjobrun");
    const std::string base = folder.Path().utf8_string();
    MakeExampleJob(base);
    const CommandResult made = RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote(base) + " image 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;

    EXPECT_FALSE(RunLoadsImageLibrary(base + "/booklet.vlx", base, "pages-only"));
    EXPECT_TRUE(std::ifstream(base + "/booklet.pdf").good());
    EXPECT_TRUE(RunLoadsImageLibrary(base + "/image.vlx", base, "with-image"));
    ASSERT_TRUE(std::ifstream(base + "/image.pdf").good());
    std::filesystem::remove(base + "/image.pdf");

    // The library's file made empty for the run, in a mount namespace.
    const CommandResult where = RunCommand("/sbin/ldconfig -p 2>/dev/null");
    const std::smatch found = [&where] {
        std::smatch m;
        std::regex_search(where.output, m, std::regex(R"(libfreeimage\.so\.3 \([^)]*\) => (\S+))"));
        return m;
    }();
    if (found.empty() || RunCommand("unshare -rm true >/dev/null 2>&1").status != 0) {
        std::printf("skipped the missing library: no mount namespace or library path here\n");
        return;
    }
    const std::string library = found[1].str();
    const std::string script = "mount --bind /dev/null " + ShellQuote(library) + " && " + ViewerCommand() + " " +
                               ShellQuote(base + "/image.vlx") + " 2>&1 >/dev/null";
    const CommandResult run = RunCommand("unshare -rm sh -c " + ShellQuote(script));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    EXPECT_NE(run.output.find("cannot be read as an image: The image library FreeImage cannot be loaded"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(HoldsLanguageKey(run.output)) << run.output;
    EXPECT_FALSE(std::ifstream(base + "/image.pdf").good());
}

// Without a display the toolkit cannot start: the run's line says so alone,
// and the toolkit's own complaint shows only with --verbose.
TEST(JobRun, TheToolkitsOwnLogShowsOnlyWhenVerbose)
{
    TempFolder folder("vlxjobrun");
    const std::string base = folder.Path().utf8_string();
    MakeExampleJob(base);
    const std::string job = base + "/booklet.vlx";
    // A display that is set but answers nobody.
    const std::string noDisplay = "DISPLAY=:7357 WAYLAND_DISPLAY= ";
    const CommandResult quiet =
        RunCommand(noDisplay + ViewerCommand() + " " + ShellQuote(job) + " 2>&1 >/dev/null");
    EXPECT_EQ(quiet.status, 1) << quiet.output;
    EXPECT_EQ(quiet.output.find('\n'), quiet.output.size() - 1) << quiet.output;
    EXPECT_NE(quiet.output.find("no display"), std::string::npos) << quiet.output;

    const CommandResult verbose = RunCommand(noDisplay + ViewerCommand() + " --verbose " +
                                             ShellQuote(job) + " 2>&1 >/dev/null");
    EXPECT_EQ(verbose.status, 1) << verbose.output;
    EXPECT_NE(verbose.output.find("GTK"), std::string::npos) << verbose.output;
    EXPECT_NE(verbose.output.find("no display"), std::string::npos) << verbose.output;
}

// A font added to the user's font folder, one that fontconfig would prefer
// for a face the program sets in another font, changes nothing in the
// exported example.
TEST(JobRun, AnAddedFontChangesNothingInTheExportedExample)
{
    TempFolder folder("vlxaddedfont");
    const std::string base = folder.Path().utf8_string();
    std::string error;
    ASSERT_TRUE(extrafonts::WriteAddedFont(base + "/home/fonts", error)) << error;
    ASSERT_EQ(extrafonts::MatchedFamilyWithFolder("Helvetica", base + "/home/fonts"), extrafonts::AddedFamily)
        << "fontconfig does not prefer the added font";

    std::string exported[2];
    for (int added = 0; added < 2; ++added)
    {
        const std::string job = base + "/run" + std::to_string(added);
        MakeExampleJob(job);
        // The second run's user font folder holds the added font.
        const std::string environment = added != 0 ? "XDG_DATA_HOME=" + ShellQuote(base + "/home") + " " : "";
        const CommandResult run = RunCommand(environment + ViewerCommand() + " " + ShellQuote(job + "/booklet.vlx") + " 2>&1");
        ASSERT_EQ(run.status, 0) << run.output;
        exported[added] = ComparablePdf(job + "/booklet.pdf", job);
    }
    EXPECT_FALSE(exported[0].empty());
    EXPECT_TRUE(exported[0] == exported[1]) << "the export differs with the added font";
}
