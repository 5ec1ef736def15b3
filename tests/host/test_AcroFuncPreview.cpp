// Previews of source pages asked of the host-backed engine: the host reads
// the document and the page, and what is drawn must be what the PDFium
// renderer draws for the same request.

#include "PlaceTestSupport.h"

#include "PdfiumLibrary.h"
#include "seam/prewBMP.h"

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

    ASSERT_EQ(viaHost.bitmap.GetWidth(), directly.bitmap.GetWidth());
    ASSERT_EQ(viaHost.bitmap.GetHeight(), directly.bitmap.GetHeight());
    const size_t bytes = size_t(viaHost.bitmap.GetWidth()) * viaHost.bitmap.GetHeight() * 3;
    EXPECT_EQ(std::memcmp(viaHost.bitmap.GetData(), directly.bitmap.GetData(), bytes), 0);
    // The bar (x 10 to 40 points) is dark, the right half white.
    EXPECT_LT(viaHost.bitmap.GetRed(12, 25), 64);
    EXPECT_GT(viaHost.bitmap.GetRed(37, 25), 192);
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
