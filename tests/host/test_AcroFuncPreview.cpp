// Previews of source pages asked of the host-backed engine: the host reads
// the document and the page, and what is drawn must be what the PDFium
// renderer draws for the same request.

#include "PlaceTestSupport.h"

#include "PdfCallLog.h"
#include "PdfiumLibrary.h"
#include "RunCommand.h"
#include "seam/prewBMP.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <cstring>

using namespace placetest;

namespace
{

// Counts the pages the host draws while it lives.
std::atomic<int> hostPageDraws{0};
void CountHostPageDraws(const char* call)
{
    if (std::strcmp(call, "PDModel.PageDrawContentsToMemory") == 0)
        ++hostPageDraws;
}
struct HostDrawCount
{
    HostDrawCount()
    {
        hostPageDraws = 0;
        viewerpdf::SetPdfCallLogger(&CountHostPageDraws);
    }
    ~HostDrawCount() { viewerpdf::SetPdfCallLogger(nullptr); }
    HostDrawCount(const HostDrawCount&) = delete;
    HostDrawCount& operator=(const HostDrawCount&) = delete;
    int Count() const { return hostPageDraws; }
};

// The plain engine: previews drawn by PDFium alone.
class DirectEngine : public PdfFunc
{
};

class PreviewTest : public PlaceFixture
{
protected:
    void SetUp() override
    {
        PlaceFixture::SetUp();
        SetPdfiumFolder(VLX_PDFIUM_DIR);
        // A page of 100 x 100 points: a black bar on the left half.
        PDDoc source = NewSource({"0 0 0 rg 10 10 30 80 re f"});
        sourcePath = PathOf("source.pdf");
        Save(source, sourcePath);
        host::InHostFrame([&] { host::Model().DocClose(source); });
    }

    // The whole page at half a pixel per point.
    std::unique_ptr<CommandData> Request(prewBMP& record, int32_t page, bool transparent = false)
    {
        record.bitmap = wxImage(50, 50);
        record.MarkBusy();
        auto command = std::make_unique<CommandData>();
        command->path = wxString::FromUTF8(sourcePath);
        command->page = page;
        command->rect1 = CommandRect{0, 100, 100, 100};
        command->values[0] = command->values[1] = 0.5;
        command->intA = -1;
        command->byteA = transparent ? 1 : 0;
        command->requestor = 7;
        command->object = &record;
        return command;
    }

    std::string sourcePath;
};

// The host draws with the request's scale, PDFium with one a little below it
// so that the last pixel stays inside; the pictures agree but for edge
// pixels.
void ExpectAlike(const wxImage& a, const wxImage& b)
{
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    const size_t pixels = size_t(a.GetWidth()) * a.GetHeight();
    size_t differing = 0;
    for (size_t i = 0; i < pixels * 3; i += 3)
        if (std::abs(int(a.GetData()[i]) - int(b.GetData()[i])) > 64)
            ++differing;
    EXPECT_LE(differing, pixels / 50) << differing << " of " << pixels << " pixels differ";
}

TEST_F(PreviewTest, HostPreviewAgreesWithDirectRendering)
{
    prewBMP viaHost;
    auto hostCommand = Request(viaHost, 0);
    {
        HostDrawCount draws;
        acro.RenderPreview(*hostCommand);
        EXPECT_EQ(draws.Count(), 1) << "the host drew the page";
    }
    ASSERT_TRUE(hostCommand->boolA) << (Messages().empty() ? wxString() : Messages().front());

    DirectEngine direct;
    prewBMP directly;
    auto directCommand = Request(directly, 0);
    direct.RenderPreview(*directCommand);
    ASSERT_TRUE(directCommand->boolA);

    ExpectAlike(viaHost.bitmap, directly.bitmap);
    // The bar (x 10 to 40, y 10 to 90 points) is dark, the right half white.
    for (const wxImage* image : {&viaHost.bitmap, &directly.bitmap})
    {
        EXPECT_LT(image->GetRed(12, 25), 64);
        EXPECT_GT(image->GetRed(37, 25), 192);
        EXPECT_GT(image->GetRed(12, 2), 192) << "above the bar";
    }
}

// A page turned a quarter clockwise with its crop box away from the origin:
// the host maps it through the page's default matrix, PDFium through its
// own display of the page, and both show the same picture.
TEST_F(PreviewTest, TurnedAndCroppedPageAgreesWithDirectRendering)
{
    // Media 200 x 100; crop x 50..150, y 0..100; a dark square x 60..80,
    // y 70..90 (near the crop's top-left corner).
    PDDoc source = NewSource({"0 0 0 rg 60 70 20 20 re f"});
    host::InHostFrame(
        [&]
        {
            PDPage page = host::Model().DocAcquirePage(source, 0);
            hostsdk::FixedRect media{0, 100 << 16, 200 << 16, 0};
            hostsdk::FixedRect crop{50 << 16, 100 << 16, 150 << 16, 0};
            host::Model().PageSetBox(page, "MediaBox", media);
            host::Model().PageSetBox(page, "CropBox", crop);
            host::Model().PageSetRotate(page, 90);
            host::Model().PageRelease(page);
        });
    sourcePath = PathOf("turned.pdf");
    Save(source, sourcePath);
    host::InHostFrame([&] { host::Model().DocClose(source); });

    prewBMP viaHost, directly;
    auto hostCommand = Request(viaHost, 0);
    acro.RenderPreview(*hostCommand);
    ASSERT_TRUE(hostCommand->boolA) << (Messages().empty() ? wxString() : Messages().front());
    DirectEngine direct;
    auto directCommand = Request(directly, 0);
    direct.RenderPreview(*directCommand);
    ASSERT_TRUE(directCommand->boolA);
    ExpectAlike(viaHost.bitmap, directly.bitmap);

    // Turned clockwise, the crop's left edge comes to the top and its top
    // edge to the right: user (x, y) shows at (y, x - 50) points from the
    // top-left, so the square covers x 70..90, y 10..30 points, pixels
    // 35..45 and 5..15 at half scale.
    for (const wxImage* image : {&viaHost.bitmap, &directly.bitmap})
    {
        EXPECT_LT(image->GetRed(40, 10), 64);
        EXPECT_GT(image->GetRed(10, 10), 192);
        EXPECT_GT(image->GetRed(40, 40), 192);
    }
}

// A transparent background and a page with annotations are PDFium's: the
// host draws nothing itself and the preview still comes.
TEST_F(PreviewTest, TransparentRequestsAndAnnotatedPagesGoToPdfium)
{
    {
        prewBMP record;
        auto transparent = Request(record, 0, true);
        HostDrawCount draws;
        acro.RenderPreview(*transparent);
        EXPECT_TRUE(transparent->boolA);
        EXPECT_EQ(draws.Count(), 0);
        EXPECT_TRUE(record.bitmap.HasAlpha());
    }
    {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle page = QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 100 100] /Resources << >>"
            " /Annots [<< /Type /Annot /Subtype /Square /Rect [60 60 90 90] >>] >>");
        page.replaceKey("/Contents", pdf.newStream("0 0 0 rg 10 10 30 80 re f\n"));
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
        sourcePath = PathOf("annotated.pdf");
        QPDFWriter writer(pdf, sourcePath.c_str());
        writer.write();
    }
    prewBMP record;
    auto annotated = Request(record, 0);
    HostDrawCount draws;
    acro.RenderPreview(*annotated);
    EXPECT_TRUE(annotated->boolA);
    EXPECT_EQ(draws.Count(), 0);
    EXPECT_LT(record.bitmap.GetRed(12, 25), 64) << "the page is drawn";
}

TEST_F(PreviewTest, PageBeyondTheEndDrawsNothingAndSaysNothing)
{
    prewBMP record;
    auto beyond = Request(record, 1);
    acro.RenderPreview(*beyond);
    EXPECT_FALSE(beyond->boolA);
    EXPECT_TRUE(Messages().empty());
}

// Boxes and inks of a turned page with all its boxes and a spot colour:
// what the host reports agrees with what poppler reads from the file
// (boxes) and with the page's own colour spaces read with qpdf (inks).
TEST_F(PreviewTest, BoxesAndInksThroughTheHostAgreeWithTheFile)
{
    const std::string path = PathOf("boxes.pdf");
    {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFObjectHandle page = QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 600 800] /CropBox [10 20 590 780] /TrimBox [50 100 550 700]"
            " /BleedBox [40 90 555 720] /Rotate 90 /Resources << /ColorSpace << /CS0 [/Separation /Varnish"
            " /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 0.6 0] /N 1 >>] >> >> >>");
        page.replaceKey("/Contents", pdf.newStream("/CS0 cs 1 scn 0 0 10 10 re f\n"));
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
        QPDFWriter writer(pdf, path.c_str());
        writer.write();
    }

    // Read directly: poppler's boxes (left, bottom, right, top) and turn.
    int status = -1;
    const std::string info = RunOutput("pdfinfo -box -f 1 -l 1 '" + path + "'", &status);
    ASSERT_EQ(status, 0) << info;
    std::map<std::string, std::array<double, 4>> file;
    int rotation = -1;
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);)
    {
        char name[32] = {};
        std::array<double, 4> b{};
        if (std::sscanf(line.c_str(), "Page %*d %31[A-Za-z]: %lf %lf %lf %lf", name, &b[0], &b[1], &b[2], &b[3]) == 5)
            file[name] = b;
        std::sscanf(line.c_str(), "Page %*d rot: %d", &rotation);
    }
    ASSERT_EQ(file.count("CropBox"), 1u) << info;
    ASSERT_EQ(rotation, 90) << info;
    const auto& crop = file["CropBox"];
    const auto& trim = file["TrimBox"];
    const auto& bleed = file["BleedBox"];
    const auto& media = file["MediaBox"];

    HostDocument doc = nullptr;
    host::InHostFrame(
        [&]
        {
            hostsdk::PathName name = host::FileSys().pathFromText(path.c_str());
            doc = host::Model().DocOpen(name, false);
            host::FileSys().releasePath(name);
        });
    ASSERT_NE(doc, nullptr);
    PageBoxes boxes;
    ASSERT_EQ(acro.GetPageBoxes(0, doc, 0, UnitPoint, boxes), 1);
    EXPECT_EQ(boxes.quarterTurns, rotation / 90);
    // The crop box as the file holds it.
    EXPECT_DOUBLE_EQ(boxes.crop.x, crop[0]);
    EXPECT_DOUBLE_EQ(boxes.crop.y, crop[3]);
    EXPECT_DOUBLE_EQ(boxes.crop.width, crop[2] - crop[0]);
    EXPECT_DOUBLE_EQ(boxes.crop.height, crop[3] - crop[1]);
    // Shown turned a quarter clockwise: widths and heights swap, the left
    // margin goes to the top, the top to the right, the right to the bottom
    // and the bottom to the left.
    EXPECT_NEAR(boxes.trim.width, trim[3] - trim[1], 1e-6);
    EXPECT_NEAR(boxes.trim.height, trim[2] - trim[0], 1e-6);
    EXPECT_NEAR((boxes.mediaFixed.right - boxes.mediaFixed.left) / 65536.0, media[3] - media[1], 1e-4);
    EXPECT_NEAR((boxes.mediaFixed.top - boxes.mediaFixed.bottom) / 65536.0, media[2] - media[0], 1e-4);
    EXPECT_NEAR(boxes.bleed.top, trim[0] - bleed[0], 1e-6);
    EXPECT_NEAR(boxes.bleed.right, bleed[3] - trim[3], 1e-6);
    EXPECT_NEAR(boxes.bleed.bottom, bleed[2] - trim[2], 1e-6);
    EXPECT_NEAR(boxes.bleed.left, trim[1] - bleed[1], 1e-6);

    // Inks: the process inks and each separation the page's colour spaces
    // name, nothing else.
    std::set<std::string> spots;
    {
        QPDF pdf;
        pdf.processFile(path.c_str());
        QPDFObjectHandle first = pdf.getAllPages().at(0);
        QPDFObjectHandle spaces = first.getKey("/Resources").getKey("/ColorSpace");
        for (const std::string& key : spaces.getKeys())
        {
            QPDFObjectHandle space = spaces.getKey(key);
            if (space.isArray() && space.getArrayItem(0).isNameAndEquals("/Separation"))
                spots.insert(space.getArrayItem(1).getName().substr(1));
        }
    }
    ASSERT_EQ(spots, std::set<std::string>{"Varnish"});
    const std::set<std::string> process{"Cyan", "Magenta", "Yellow", "Black"};
    size_t found = 0;
    for (size_t i = 0; i < boxes.colours.GetCount(); ++i)
    {
        const std::string ink = boxes.colours.Item(i).GetName().utf8_string();
        EXPECT_TRUE(process.count(ink) || spots.count(ink)) << ink;
        found += spots.count(ink);
    }
    EXPECT_EQ(found, spots.size());
    host::InHostFrame([&] { host::Model().DocClose(static_cast<PDDoc>(doc)); });
}

} // namespace
