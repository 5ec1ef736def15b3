/*
 * Tests how an AcroFunc engine reads page boxes and judges PDF files, running against a viewer
 * that a fixture loads for each test. The tests write small PDFs with qpdf into the viewer's
 * folder, then either open them through the host tables for GetPageBoxes or pass the path to
 * TestPdfFile. Box results are held against a table worked out by hand and against what qpdf reads
 * from the same file. The plug-in must be loaded before a document is opened, and opened documents
 * are closed after the test body, when its engine is already gone.
 */
#include "AcroFunc.h"
#include "HostTables.h"
#include "HostTestViewer.h"

#include "LengthUnit.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

// Corners in the order PDF rectangles use, so BoxArray can pass them straight on. The bleed arrays
// in the expected table run left, top, right, bottom instead.
struct Box
{
    double left, bottom, right, top;
};

// An empty optional leaves that key out of the page, which is how the fallback from a missing box
// to a larger one gets tested.
struct PageSpec
{
    Box media;
    std::optional<Box> crop{};
    std::optional<Box> trim{};
    std::optional<Box> bleed{};
    int rotate = 0;
};

QPDFObjectHandle BoxArray(const Box& b)
{
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(b.left, b.bottom, b.right, b.top));
}

// Pages are appended in the order of the specs, so an index into the specs is also the zero-based
// page index in the file.
void WritePdf(const std::string& path, const std::vector<PageSpec>& pages)
{
    QPDF pdf;
    pdf.emptyPDF();
    for (const PageSpec& spec : pages)
    {
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", BoxArray(spec.media));
        if (spec.crop)
            page.replaceKey("/CropBox", BoxArray(*spec.crop));
        if (spec.trim)
            page.replaceKey("/TrimBox", BoxArray(*spec.trim));
        if (spec.bleed)
            page.replaceKey("/BleedBox", BoxArray(*spec.bleed));
        // A rotation of 0 is left out, so unturned pages also cover a missing /Rotate key. Other
        // values go in as they are, including -90 and 450.
        if (spec.rotate != 0)
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(spec.rotate));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        page.replaceKey("/Contents", pdf.newStream("0 0 m\n"));
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

// Gives the command's exit code, or -1 if it did not end normally, for instance when a signal
// killed it. Output is thrown away, so the code is all a caller learns.
int RunShell(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Points to 16.16 fixed point: 580 becomes 580 * 65536 = 38010880. The cast drops any remainder
// and needs values below 32768; the whole numbers used here convert exactly, so tests can compare
// with EXPECT_EQ.
int32_t F(double points)
{
    return static_cast<int32_t>(points * 65536.0);
}

class PageBoxesTest : public ::testing::Test
{
protected:
    // A failed assertion here makes googletest skip the test body, so no test runs without its
    // plug-in.
    void SetUp() override
    {
        ASSERT_EQ(HostTestViewer::viewer().LoadEntry(&host::PlugInMain), vlxviewer::LoadResult::Loaded);
    }
    // Runs before the fixture's members are destroyed, so the viewer still exists while its
    // documents are closed.
    void TearDown() override
    {
        for (hostsdk::PDDoc doc : documents)
            host::Model().DocClose(doc);
    }

    std::string PathOf(const char* name) const { return (viewer.FolderPath() + "/" + name).utf8_string(); }

    // The path name is needed only for the opening call and is released at once. The document is
    // remembered for TearDown, so tests must not close it themselves.
    HostDocument Open(const std::string& path)
    {
        hostsdk::PathName name = host::FileSys().pathFromText(path.c_str());
        hostsdk::PDDoc doc = host::Model().DocOpen(name, false);
        host::FileSys().releasePath(name);
        documents.push_back(doc);
        return doc;
    }

    HostTestViewer viewer;
    std::vector<hostsdk::PDDoc> documents;
};

// Media 600 x 800; the trim box and an uneven bleed box (10 left, 10 bottom,
// 5 right, 20 top beyond it, as the file holds them).
const Box Media{0, 0, 600, 800};
const Box Trim{50, 100, 550, 700};
const Box Bleed{40, 90, 555, 720};

} // namespace

TEST_F(PageBoxesTest, BoxesAreReadAsThePageIsShownForEveryQuarterTurn)
{
    // Row i here belongs to row i of the expected table, so add to both together. The turns -90
    // and 450 must wrap round to the results of 270 and 90.
    const std::vector<PageSpec> pages = {
        {Media, Box{10, 20, 590, 780}, std::nullopt, std::nullopt, 0},
        {Media, std::nullopt, Trim, Bleed, 90},
        {Media, std::nullopt, Trim, Bleed, 180},
        {Media, std::nullopt, Trim, Bleed, 270},
        {Media, std::nullopt, Trim, Bleed, -90},
        {Media, std::nullopt, Trim, Box{60, 90, 560, 710}, 0},
        {Media, std::nullopt, Trim, Bleed, 450},
    };
    const std::string path = PathOf("boxes.pdf");
    WritePdf(path, pages);

    // Worked by hand: each box turned clockwise with the page, the shown
    // crop box starting at the origin. Trim and media as left, bottom,
    // right, top; bleed widths as left, top, right, bottom.
    struct Expected
    {
        const char* what;
        // Example for 90 degrees on the 600 wide page: a point (x, y) moves to (y, 600 - x), so
        // the trim box 50, 100, 550, 700 becomes 100, 50, 700, 550.
        Box trim;
        // Widths turn with the page: at 90 degrees the file's left goes to the top, top to the
        // right, right to the bottom and bottom to the left. A bleed edge inside the trim counts
        // as 0, not negative: 50 - 60 gives 0 in the sixth row.
        std::array<double, 4> bleed;
        // Measured from the crop box's corner, so it can start below zero: with a crop starting at
        // 10, 20 the media box runs from -10, -20 to 590, 780.
        Box media;
        int turns;
    } const table[] = {
        {"cropped, no trim or bleed box", {0, 0, 580, 760}, {0, 0, 0, 0}, {-10, -20, 590, 780}, 0},
        {"turned 90", {100, 50, 700, 550}, {10, 10, 20, 5}, {0, 0, 800, 600}, 1},
        {"turned 180", {50, 100, 550, 700}, {5, 10, 10, 20}, {0, 0, 600, 800}, 2},
        {"turned 270", {100, 50, 700, 550}, {20, 5, 10, 10}, {0, 0, 800, 600}, 3},
        {"turned -90", {100, 50, 700, 550}, {20, 5, 10, 10}, {0, 0, 800, 600}, 3},
        {"bleed box inside the trim on the left", {50, 100, 550, 700}, {0, 10, 10, 10}, {0, 0, 600, 800}, 0},
        {"turned 450", {100, 50, 700, 550}, {10, 10, 20, 5}, {0, 0, 800, 600}, 1},
    };

    // Must outlive the page helpers below, whose objects belong to it.
    QPDF direct;
    direct.processFile(path.c_str());
    const std::vector<QPDFPageObjectHelper> qpdfPages = QPDFPageDocumentHelper(direct).getAllPages();
    ASSERT_EQ(qpdfPages.size(), pages.size());

    AcroFunc engine;
    HostDocument doc = Open(path);
    for (size_t i = 0; i < std::size(table); ++i)
    {
        const Expected& e = table[i];
        SCOPED_TRACE(e.what);
        PageBoxes boxes;
        // The return value is the document's page count, whichever page is asked for.
        ASSERT_EQ(engine.GetPageBoxes(0, doc, static_cast<int32_t>(i), UnitPoint, boxes),
                  static_cast<int32_t>(pages.size()));
        EXPECT_EQ(boxes.quarterTurns, e.turns);
        EXPECT_EQ(boxes.trimFixed.left, F(e.trim.left));
        EXPECT_EQ(boxes.trimFixed.bottom, F(e.trim.bottom));
        EXPECT_EQ(boxes.trimFixed.right, F(e.trim.right));
        EXPECT_EQ(boxes.trimFixed.top, F(e.trim.top));
        EXPECT_DOUBLE_EQ(boxes.trim.x, e.trim.left);
        // The floating-point rectangle is anchored at its top left corner, with y still counted
        // upwards: turned 90, the trim has y 550 and height 500.
        EXPECT_DOUBLE_EQ(boxes.trim.y, e.trim.top);
        EXPECT_DOUBLE_EQ(boxes.trim.width, e.trim.right - e.trim.left);
        EXPECT_DOUBLE_EQ(boxes.trim.height, e.trim.top - e.trim.bottom);
        EXPECT_EQ(boxes.bleedFixed.left, F(e.bleed[0]));
        EXPECT_EQ(boxes.bleedFixed.top, F(e.bleed[1]));
        EXPECT_EQ(boxes.bleedFixed.right, F(e.bleed[2]));
        EXPECT_EQ(boxes.bleedFixed.bottom, F(e.bleed[3]));
        EXPECT_DOUBLE_EQ(boxes.bleed.left, e.bleed[0]);
        EXPECT_DOUBLE_EQ(boxes.bleed.top, e.bleed[1]);
        EXPECT_DOUBLE_EQ(boxes.bleed.right, e.bleed[2]);
        EXPECT_DOUBLE_EQ(boxes.bleed.bottom, e.bleed[3]);
        EXPECT_EQ(boxes.mediaFixed.left, F(e.media.left));
        EXPECT_EQ(boxes.mediaFixed.bottom, F(e.media.bottom));
        EXPECT_EQ(boxes.mediaFixed.right, F(e.media.right));
        EXPECT_EQ(boxes.mediaFixed.top, F(e.media.top));

        // What qpdf reads straight from the file: the crop box untouched,
        // the trim box's size (turned for odd quarter turns), the rotation.
        QPDFPageObjectHelper page = qpdfPages[i];
        // Without a crop box qpdf falls back to the media box, so this holds for all rows. Unlike
        // the trim, the crop keeps its file coordinates and is not turned.
        const QPDFObjectHandle::Rectangle crop = page.getCropBox(false, true).getArrayAsRectangle();
        EXPECT_DOUBLE_EQ(boxes.crop.x, crop.llx);
        EXPECT_DOUBLE_EQ(boxes.crop.y, crop.ury);
        EXPECT_DOUBLE_EQ(boxes.crop.width, crop.urx - crop.llx);
        EXPECT_DOUBLE_EQ(boxes.crop.height, crop.ury - crop.lly);
        const QPDFObjectHandle::Rectangle trim = page.getTrimBox(false, true).getArrayAsRectangle();
        // An odd turn swaps the sides: the trim is 500 x 600 in the file and 600 x 500 as shown.
        const bool odd = boxes.quarterTurns % 2 == 1;
        EXPECT_DOUBLE_EQ(boxes.trim.width, odd ? trim.ury - trim.lly : trim.urx - trim.llx);
        EXPECT_DOUBLE_EQ(boxes.trim.height, odd ? trim.urx - trim.llx : trim.ury - trim.lly);
        QPDFObjectHandle rotation = page.getAttribute("/Rotate", false);
        const long long rotate = rotation.isInteger() ? rotation.getIntValue() : 0;
        // Adding 360 before the second remainder handles negative turns, as C++ keeps the sign:
        // -90 becomes 270, which is 3 quarter turns.
        EXPECT_EQ(boxes.quarterTurns, ((rotate % 360 + 360) % 360) / 90);
    }
}

TEST_F(PageBoxesTest, BoxesComeInTheAskedUnitAndAPageBeyondTheEndLeavesEverythingAlone)
{
    const std::string path = PathOf("one.pdf");
    WritePdf(path, {{Media, std::nullopt, Trim, Bleed, 90}});
    AcroFunc engine;
    HostDocument doc = Open(path);

    PageBoxes boxes;
    ASSERT_EQ(engine.GetPageBoxes(0, doc, 0, UnitMillimetre, boxes), 1);
    // 600 x 500 points shown, 20 points of bleed on the right.
    EXPECT_NEAR(boxes.trim.width, 600 * 0.3527777777777778, 1e-4);
    EXPECT_NEAR(boxes.trim.height, 500 * 0.3527777777777778, 1e-4);
    EXPECT_NEAR(boxes.bleed.right, 20 * 0.3527777777777778, 1e-4);
    // The four process inks at least (the viewer reports them for every page).
    EXPECT_GE(boxes.colours.GetCount(), 4u);

    // Marked with values a successful read would replace, so any write shows up. Index 1 is just
    // past the single page: the count still comes back, while a null document gives 0.
    PageBoxes untouched;
    untouched.quarterTurns = 7;
    untouched.colours.AddNamedColour("Gold", wxColour(200, 160, 0));
    EXPECT_EQ(engine.GetPageBoxes(0, doc, 1, UnitPoint, untouched), 1);
    EXPECT_EQ(untouched.quarterTurns, 7);
    EXPECT_EQ(untouched.colours.GetCount(), 1u);
    EXPECT_EQ(untouched.trimFixed.right, 0);
    EXPECT_EQ(engine.GetPageBoxes(0, nullptr, 0, UnitPoint, untouched), 0);
}

TEST_F(PageBoxesTest, PdfTestAcceptsReadableFilesOnly)
{
    const std::string good = PathOf("good.pdf");
    WritePdf(good, {{Media}});

    // Wrong cross-reference offsets: qpdf rebuilds the table, so the file
    // is readable.
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last startxref is the one readers use. All before it is kept, so only the offset is
    // wrong and the objects stay intact.
    const size_t xref = bytes.rfind("startxref\n");
    ASSERT_NE(xref, std::string::npos);
    const std::string damaged = PathOf("damaged.pdf");
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, xref) << "startxref\n999999\n%%EOF\n";

    const std::string text = PathOf("notes.pdf");
    std::ofstream(text) << "These are notes, not a PDF.\n";
    const std::string garbage = PathOf("garbage.pdf");
    std::ofstream(garbage) << "%PDF-1.4\nthis is not a PDF body\n";
    const std::string locked = PathOf("locked.pdf");
    // Needs the qpdf command on the path. The quotes keep spaces in the folder name from splitting
    // the arguments, and the resulting file cannot be opened without a password.
    ASSERT_EQ(RunShell("qpdf --encrypt secret owner 256 -- '" + good + "' '" + locked + "'"), 0);

    struct Case
    {
        std::string path;
        bool accepted;
    } const cases[] = {
        {good, true},     {damaged, true},  {text, false},
        {garbage, false}, {locked, false},  {PathOf("missing.pdf"), false},
    };
    AcroFunc engine;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Set afresh for each file, so a change made by one case cannot hide in the next.
        int32_t permission = 42;
        EXPECT_EQ(engine.TestPdfFile(wxString::FromUTF8(c.path), permission), c.accepted);
        // Only a document that opened and was refused sets it to 0.
        EXPECT_EQ(permission, 42);
    }
}

TEST_F(PageBoxesTest, PdfTestReportsARefusedPermission)
{
    const std::string good = PathOf("refused.pdf");
    WritePdf(good, {{Media}});
    // The viewer grants reading every file it opens; a host that refuses
    // stands in through a copy of its table.
    const void* original = host::Host().pdModel.table;
    hostsdk::PDModelTable refusing = host::Model();
    refusing.DocPermRequest = [](hostsdk::PDDoc, int32_t, int32_t, void*) -> int32_t { return hostsdk::PDPermDenied; };
    // The replacement table is a local, so the host must not point to it once the body ends. Keep
    // anything that can return early, such as an ASSERT, out of the lines before the pointer is
    // put back; the checks come after that.
    host::Host().pdModel.table = &refusing;
    AcroFunc engine;
    int32_t permission = 42;
    const bool accepted = engine.TestPdfFile(wxString::FromUTF8(good), permission);
    host::Host().pdModel.table = original;
    EXPECT_FALSE(accepted);
    EXPECT_EQ(permission, 0);
}
