// A job file exported without a user, as the run command does it: the example
// job is made by its program, handed to the viewer program, and the imposed
// PDF read back and rendered.

#include "RunCommand.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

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
