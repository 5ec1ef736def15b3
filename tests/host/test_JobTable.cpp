// Jobs of several layouts and kinds of source exported end to end, as the
// run command does it: the example program makes each job and its sources,
// the viewer program exports it with the plug-in, and the imposed PDF is
// checked with qpdf, read back with pdfinfo and rendered with PDFium.
//
// Every source page is filled with a tint that tells its number and has a
// black square in the upper left corner of its trim (examples/make/
// JobBuilders.h): the tint at a placed page's centre tells which page it is,
// and the corner that holds the square tells how it was turned or mirrored.

#include "PdfiumLibrary.h"
#include "RunCommand.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double Mm = 72.0 / 25.4;

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Makes the job of the kind in the folder and exports it; the imposed PDF's
// path, or empty after a failure of either step.
std::string ExportJob(const std::string& folder, const std::string& kind)
{
    const CommandResult made =
        RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote(folder) + " " + kind + " 2>&1");
    EXPECT_EQ(made.status, 0) << made.output;
    if (made.status != 0)
        return std::string();
    const std::string job = Trimmed(made.output);
    const CommandResult run =
        RunCommand(std::string(VLX_VIEWER_PATH) + " --plugin " + ShellQuote(std::string(VLX_PLUGINS_DIR) + "/vlxplugin.so") +
                   " --run 120000 " + ShellQuote(job) + " 2>/dev/null");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string pdf = folder + "/" + kind + ".pdf";
    EXPECT_EQ(Trimmed(run.output), pdf);
    if (run.status != 0)
        return std::string();
    const CommandResult check = RunCommand("qpdf --check " + ShellQuote(pdf) + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    return pdf;
}

struct Rect
{
    double left = 0, bottom = 0, right = 0, top = 0;
};

struct SheetInfo
{
    int rotation = -1;
    Rect media, trim, bleed;
};

// Each sheet side's rotation and boxes as pdfinfo reads them.
std::vector<SheetInfo> ReadSheets(const std::string& pdf, std::string& pdfVersion)
{
    const CommandResult info = RunCommand("pdfinfo -f 1 -l 1000 -box " + ShellQuote(pdf) + " 2>&1");
    EXPECT_EQ(info.status, 0) << info.output;
    std::vector<SheetInfo> sheets;
    std::istringstream lines(info.output);
    std::string line;
    const std::regex box(R"(Page\s+(\d+) (MediaBox|TrimBox|BleedBox):\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+))");
    const std::regex rot(R"(Page\s+(\d+) rot:\s+(\d+))");
    const std::regex version(R"(PDF version:\s+(\S+))");
    std::smatch m;
    auto at = [&sheets](const std::string& number) -> SheetInfo&
    {
        const size_t index = static_cast<size_t>(std::stoi(number)) - 1;
        if (sheets.size() <= index)
            sheets.resize(index + 1);
        return sheets[index];
    };
    while (std::getline(lines, line))
    {
        if (std::regex_search(line, m, box))
        {
            const Rect r{std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6])};
            SheetInfo& sheet = at(m[1]);
            (m[2] == "MediaBox" ? sheet.media : m[2] == "TrimBox" ? sheet.trim : sheet.bleed) = r;
        }
        else if (std::regex_search(line, m, rot))
            at(m[1]).rotation = std::stoi(m[2]);
        else if (std::regex_search(line, m, version))
            pdfVersion = m[1];
    }
    return sheets;
}

// Within 0.05 pt: the stored page sizes are rounded to 0.01 mm.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what)
{
    EXPECT_NEAR(actual.left, expected.left, 0.05) << what;
    EXPECT_NEAR(actual.bottom, expected.bottom, 0.05) << what;
    EXPECT_NEAR(actual.right, expected.right, 0.05) << what;
    EXPECT_NEAR(actual.top, expected.top, 0.05) << what;
}

// Millimetres to a rectangle in points.
Rect MmRect(double left, double bottom, double right, double top)
{
    return Rect{left * Mm, bottom * Mm, right * Mm, top * Mm};
}

// One sheet side rendered at 72 dpi: a pixel a point, rows from the top.
struct Sheet
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(double x, double y) const
    {
        const int px = std::min(width - 1, std::max(0, static_cast<int>(x)));
        const int py = std::min(height - 1, std::max(0, static_cast<int>(height - y)));
        return &rgb[(static_cast<size_t>(py) * width + px) * 3];
    }
};

std::vector<Sheet> Render(const std::string& pdf)
{
    std::vector<Sheet> sheets;
    PdfiumLibrary library(wxS(VLX_PDFIUM_DIR));
    if (!library.IsLoaded())
    {
        ADD_FAILURE() << "PDFium: " << library.GetError().utf8_string();
        return sheets;
    }
    std::ifstream file(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto document = library.LoadMemDocument(bytes.data(), bytes.size());
    if (!document)
    {
        ADD_FAILURE() << "PDFium cannot open " << pdf;
        return sheets;
    }
    for (int i = 0; i < library.GetPageCount(document.get()); ++i)
    {
        auto page = library.LoadPage(document.get(), i);
        Sheet sheet;
        sheet.width = static_cast<int>(std::lround(library.GetPageWidth(page.get())));
        sheet.height = static_cast<int>(std::lround(library.GetPageHeight(page.get())));
        auto bitmap = library.CreateBitmap(sheet.width, sheet.height);
        library.FillBitmap(bitmap.get(), 0, 0, sheet.width, sheet.height, 0xFFFFFFFF);
        library.RenderPage(bitmap.get(), page.get(), 0, 0, sheet.width, sheet.height);
        const uint8_t* buffer = library.GetBitmapBuffer(bitmap.get());
        const int stride = library.GetBitmapStride(bitmap.get());
        sheet.rgb.resize(static_cast<size_t>(sheet.width) * sheet.height * 3);
        for (int y = 0; y < sheet.height; ++y)
            for (int x = 0; x < sheet.width; ++x)
            {
                const uint8_t* p = buffer + y * stride + x * 4;
                uint8_t* out = &sheet.rgb[(static_cast<size_t>(y) * sheet.width + x) * 3];
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

constexpr int White = -1;
constexpr int Marker = 0;
constexpr int Red = -2;
constexpr int Other = -3;

// The page number a pixel's tint tells (1..26), Marker for the black
// square, White for paper, Red for the spot colour or the red outside a
// crop box, Other for anything else.
int Classify(const uint8_t* p)
{
    if (p[0] > 240 && p[1] > 240 && p[2] > 240)
        return White;
    if (p[0] < 30 && p[1] < 30 && p[2] < 30)
        return Marker;
    if (p[0] > 180 && p[1] < 80 && p[2] < 80 && !(std::abs(p[0] - 217) < 20 && std::abs(p[1] - 38) < 20))
        return Red;
    static const int levels[3] = {38, 128, 217}; // 0.15, 0.5, 0.85
    int number = 0;
    for (int c = 2; c >= 0; --c)
    {
        int digit = -1;
        for (int d = 0; d < 3; ++d)
            if (std::abs(p[c] - levels[d]) <= 20)
                digit = d;
        if (digit < 0)
            return Other;
        number = number * 3 + digit;
    }
    return number;
}

// Where a placed page's marker square lies on the sheet.
enum Corner
{
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// A page placed on a sheet side: its trim on the sheet, its number (White
// for a blank page) and the corner its square shows in.
struct Placed
{
    Rect trim;
    int page;
    Corner marker;
};

// Checks the page's tint at its centre and at 15 % in from each corner,
// where exactly the marker's corner is black.
void ExpectPlaced(const Sheet& sheet, const Placed& placed, const std::string& what)
{
    const Rect& r = placed.trim;
    const double w = r.right - r.left;
    const double h = r.top - r.bottom;
    EXPECT_EQ(Classify(sheet.At(r.left + w / 2, r.bottom + h / 2)), placed.page) << what << " centre";
    const struct
    {
        Corner corner;
        double fx, fy;
    } corners[] = {{TopLeft, 0.15, 0.85}, {TopRight, 0.85, 0.85}, {BottomLeft, 0.15, 0.15}, {BottomRight, 0.85, 0.15}};
    for (const auto& c : corners)
    {
        const int expected = placed.page == White ? White : (c.corner == placed.marker ? Marker : placed.page);
        EXPECT_EQ(Classify(sheet.At(r.left + c.fx * w, r.bottom + c.fy * h)), expected)
            << what << " corner " << c.corner;
    }
}

// The form and image XObjects of the file, each stored object once.
void CountXObjects(const std::string& pdf, int& forms, int& images)
{
    forms = 0;
    images = 0;
    QPDF file;
    file.processFile(pdf.c_str());
    for (QPDFObjectHandle object : file.getAllObjects())
    {
        if (!object.isStream())
            continue;
        QPDFObjectHandle subtype = object.getDict().getKey("/Subtype");
        if (subtype.isName() && subtype.getName() == "/Form")
            ++forms;
        if (subtype.isName() && subtype.getName() == "/Image")
            ++images;
    }
}

struct Expected
{
    int forms;
    int images;
    Rect media, trim, bleed;
    // Per sheet side, the pages placed on it.
    std::vector<std::vector<Placed>> sides;
};

void ExpectJob(const std::string& pdf, const Expected& expected, std::string& version)
{
    ASSERT_FALSE(pdf.empty());
    const std::vector<SheetInfo> boxes = ReadSheets(pdf, version);
    ASSERT_EQ(boxes.size(), expected.sides.size());
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const std::string side = "sheet side " + std::to_string(i + 1);
        EXPECT_EQ(boxes[i].rotation, 0) << side;
        ExpectRect(boxes[i].media, expected.media, side + " MediaBox");
        ExpectRect(boxes[i].trim, expected.trim, side + " TrimBox");
        ExpectRect(boxes[i].bleed, expected.bleed, side + " BleedBox");
    }
    const std::vector<Sheet> sheets = Render(pdf);
    ASSERT_EQ(sheets.size(), expected.sides.size());
    for (size_t i = 0; i < sheets.size(); ++i)
        for (size_t p = 0; p < expected.sides[i].size(); ++p)
            ExpectPlaced(sheets[i], expected.sides[i][p],
                         "sheet side " + std::to_string(i + 1) + ", position " + std::to_string(p + 1));
    int forms = 0;
    int images = 0;
    CountXObjects(pdf, forms, images);
    EXPECT_EQ(forms, expected.forms);
    EXPECT_EQ(images, expected.images);
}

// Two positions side by side, each w x h mm, their pair centred on the
// sheet (mm): the left and the right page's trim.
std::vector<Rect> Pair(double sheetW, double sheetH, double w, double h)
{
    const double left = (sheetW - 2 * w) / 2;
    const double bottom = (sheetH - h) / 2;
    return {MmRect(left, bottom, left + w, bottom + h), MmRect(left + w, bottom, left + 2 * w, bottom + h)};
}

} // namespace

TEST(JobTable, ABookletOfSevenPagesLeavesTheEighthBlank)
{
    TempFolder folder("vlxjobtable");
    std::string version;
    // 2 x A5 (296 x 210 mm) centred on SRA4 across (320 x 225 mm): the
    // trim from 12 mm, 7.5 mm; bleed 3 mm beyond it. Sheet sides in booklet
    // order 8|1, 2|7, 6|3, 4|5, every page upright; the eighth is blank.
    const std::vector<Rect> at = Pair(320, 225, 148, 210);
    Expected e;
    e.forms = 7;
    e.images = 0;
    e.media = MmRect(0, 0, 320, 225);
    e.trim = MmRect(12, 7.5, 308, 217.5);
    e.bleed = MmRect(9, 4.5, 311, 220.5);
    const int order[4][2] = {{White, 1}, {2, 7}, {6, 3}, {4, 5}};
    for (const auto& side : order)
        e.sides.push_back({{at[0], side[0], TopLeft}, {at[1], side[1], TopLeft}});
    ExpectJob(ExportJob(folder.Path().utf8_string(), "booklet7"), e, version);
}

TEST(JobTable, ATwoSidedEightUpBacksEveryPageWithTheNextMirrored)
{
    TempFolder folder("vlxjobtable");
    std::string version;
    // Four columns of 100 mm and two rows of 70 mm, 6 mm between them for
    // the bleeds: 418 x 146 mm centred on 450 x 180 mm, from 16 mm, 17 mm.
    // Position (row, column) holds front page 2i + 1 and back page 2i + 2
    // (i = 4 row + column, row 0 at the top); the back shows it in the
    // mirrored column.
    auto cell = [](int row, int column)
    {
        const double left = 16 + column * 106.0;
        const double top = 163 - row * 76.0;
        return MmRect(left, top - 70, left + 100, top);
    };
    Expected e;
    e.forms = 16;
    e.images = 0;
    e.media = MmRect(0, 0, 450, 180);
    e.trim = MmRect(16, 17, 434, 163);
    e.bleed = MmRect(13, 14, 437, 166);
    std::vector<Placed> front;
    std::vector<Placed> back;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const int i = 4 * row + column;
            front.push_back({cell(row, column), 2 * i + 1, TopLeft});
            back.push_back({cell(row, 3 - column), 2 * i + 2, TopLeft});
        }
    e.sides = {front, back};
    ExpectJob(ExportJob(folder.Path().utf8_string(), "nup8"), e, version);
}

TEST(JobTable, ImagesLayersSpotColoursAndTurnedOrCroppedPagesArePlacedAsShown)
{
    TempFolder folder("vlxjobtable");
    const std::string base = folder.Path().utf8_string();
    // Each job repeats a page over both positions of a sheet, one sheet a
    // page: the page is stored once however often it is placed.
    {
        SCOPED_TRACE("images");
        // 600 x 800 px at 150 dpi: 101.6 x 135.467 mm, no bleed, two side by
        // side on 250 x 170 mm. The JPEG and the PNG are embedded once each.
        const std::vector<Rect> at = Pair(250, 170, 101.6, 800 * 25.4 / 150);
        Expected e;
        e.forms = 0;
        e.images = 2;
        e.media = MmRect(0, 0, 250, 170);
        e.trim = Rect{at[0].left, at[0].bottom, at[1].right, at[1].top};
        e.bleed = e.trim;
        e.sides = {{{at[0], 1, TopLeft}, {at[1], 1, TopLeft}}, {{at[0], 2, TopLeft}, {at[1], 2, TopLeft}}};
        std::string version;
        ExpectJob(ExportJob(base, "image"), e, version);
    }
    // 100 x 70 mm pages without bleed, two side by side on 250 x 110 mm.
    const std::vector<Rect> at = Pair(250, 110, 100, 70);
    Expected e;
    e.forms = 2;
    e.images = 0;
    e.media = MmRect(0, 0, 250, 110);
    e.trim = MmRect(25, 20, 225, 90);
    e.bleed = e.trim;
    {
        SCOPED_TRACE("layers and spot colour");
        // The layered page (tint 3) shows its "Marker" layer and not its
        // "Hidden" one, a green band across the middle that would cover the
        // centre; the spot page is red where its tint would be.
        e.sides = {{{at[0], 3, TopLeft}, {at[1], 3, TopLeft}}, {{at[0], Red, TopLeft}, {at[1], Red, TopLeft}}};
        std::string version;
        const std::string pdf = ExportJob(base, "colours");
        ExpectJob(pdf, e, version);
        // Layers need PDF 1.5.
        EXPECT_EQ(version, "1.5");

        QPDF file;
        file.processFile(pdf.c_str());
        QPDFObjectHandle properties = file.getRoot().getKey("/OCProperties");
        ASSERT_TRUE(properties.isDictionary());
        std::set<std::string> names;
        for (QPDFObjectHandle group : properties.getKey("/OCGs").getArrayAsVector())
            names.insert(group.getKey("/Name").getUTF8Value());
        EXPECT_TRUE(names.count("Marker") && names.count("Hidden")) << names.size();
        std::set<std::string> off;
        for (QPDFObjectHandle group : properties.getKey("/D").getKey("/OFF").getArrayAsVector())
            off.insert(group.getKey("/Name").getUTF8Value());
        EXPECT_EQ(off, std::set<std::string>{"Hidden"});
        // The spot colour comes as its own separation.
        bool separation = false;
        for (QPDFObjectHandle object : file.getAllObjects())
        {
            std::vector<QPDFObjectHandle> pending{object};
            while (!pending.empty() && !separation)
            {
                QPDFObjectHandle o = pending.back();
                pending.pop_back();
                if (o.isArray() && o.getArrayNItems() >= 2 && o.getArrayItem(0).isNameAndEquals("/Separation") &&
                    o.getArrayItem(1).isNameAndEquals("/Vorlex Red"))
                    separation = true;
                if (o.isArray())
                    for (QPDFObjectHandle item : o.getArrayAsVector())
                        if (!item.isIndirect())
                            pending.push_back(item);
                if (o.isStream())
                    pending.push_back(o.getDict());
                if (o.isDictionary())
                    for (auto& [key, item] : o.getDictAsMap())
                        if (!item.isIndirect())
                            pending.push_back(item);
            }
        }
        EXPECT_TRUE(separation);
    }
    {
        SCOPED_TRACE("turned and cropped");
        // The page drawn upright with /Rotate 90 is shown turned a quarter
        // clockwise: its square at the top right. The cropped page shows
        // what its crop box holds, nothing of the red around it.
        e.sides = {{{at[0], 4, TopRight}, {at[1], 4, TopRight}}, {{at[0], 5, TopLeft}, {at[1], 5, TopLeft}}};
        std::string version;
        const std::string pdf = ExportJob(base, "turned");
        ExpectJob(pdf, e, version);
        const std::vector<Sheet> sheets = Render(pdf);
        ASSERT_EQ(sheets.size(), 2u);
        for (const Rect& r : at)
            for (double y : {r.bottom + 5, (r.bottom + r.top) / 2, r.top - 5})
            {
                EXPECT_NE(Classify(sheets[1].At(r.left + 5, y)), Red) << y;
                EXPECT_NE(Classify(sheets[1].At(r.right - 5, y)), Red) << y;
                EXPECT_NE(Classify(sheets[1].At(r.left - 4, y)), Red) << y;
                EXPECT_NE(Classify(sheets[1].At(r.right + 4, y)), Red) << y;
            }
    }
}

TEST(JobTable, AnExportThatWouldReplaceItsOwnSourceFailsAndLeavesTheSource)
{
    TempFolder folder("vlxjobtable");
    const std::string base = folder.Path().utf8_string();
    // The booklet job's source, imposed by a job named after it: the imposed
    // PDF would go to the source's own path.
    const CommandResult made = RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote(base) + " booklet7 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string source = base + "/booklet7-pages.pdf";
    const CommandResult job = RunCommand(std::string(VLX_EXAMPLE_PATH) + " " + ShellQuote(base) + " booklet booklet7-pages " +
                                         ShellQuote(source) + " 2>&1");
    ASSERT_EQ(job.status, 0) << job.output;
    auto bytes = [](const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes(source);
    const CommandResult run =
        RunCommand(std::string(VLX_VIEWER_PATH) + " --plugin " + ShellQuote(std::string(VLX_PLUGINS_DIR) + "/vlxplugin.so") +
                   " --run 120000 " + ShellQuote(Trimmed(job.output)) + " 2>&1");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("would replace its source file"), std::string::npos) << run.output;
    EXPECT_EQ(bytes(source), before);
}
