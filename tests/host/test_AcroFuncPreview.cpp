// Previews of source pages asked of the host-backed engine: the host reads
// the document and the page, and what is drawn must be what the PDFium
// renderer draws for the same request.

#include "PlaceTestSupport.h"

#include "PdfiumLibrary.h"
#include "seam/prewBMP.h"

#include <cstdlib>
#include <cstring>

using namespace placetest;

namespace
{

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
    acro.RenderPreview(*hostCommand);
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

TEST_F(PreviewTest, PageBeyondTheEndDrawsNothingAndSaysNothing)
{
    prewBMP record;
    auto beyond = Request(record, 1);
    acro.RenderPreview(*beyond);
    EXPECT_FALSE(beyond->boolA);
    EXPECT_TRUE(Messages().empty());
}

} // namespace
