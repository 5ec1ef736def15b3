#include "GifFrameSize.h"
#include "Image.h"
#include "ImageTestFiles.h"

#include "LengthUnit.h"
#include "TextTable.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <sstream>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace
{

Rgba Grey(int, int)
{
    return Rgba{128, 128, 128, 255};
}

// A little-endian TIFF of one directory: each entry is {tag, type, value},
// one value each (type 3 SHORT, type 4 LONG, type 5 RATIONAL value / 1), the
// strip offset (tag 273) pointing just past the directory, where the data
// bytes follow; the rationals come after the data.
std::vector<uint8_t> TiffBytes(const std::vector<std::array<unsigned, 3>>& entries,
                               const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto put16 = [&](unsigned v) {
        bytes.push_back(v & 0xFF);
        bytes.push_back((v >> 8) & 0xFF);
    };
    const auto put32 = [&](unsigned v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const auto count = static_cast<unsigned>(entries.size());
    const unsigned dataOffset = 8 + 2 + count * 12 + 4;
    unsigned rationalOffset = dataOffset + static_cast<unsigned>(data.size());
    std::vector<unsigned> rationals;
    put16(count);
    for (const auto& e : entries)
    {
        put16(e[0]);
        put16(e[1]);
        put32(1);
        const unsigned value = e[0] == 273 ? dataOffset : e[2];
        if (e[1] == 3)
        {
            put16(value);
            put16(0);
        }
        else if (e[1] == 5)
        {
            put32(rationalOffset);
            rationalOffset += 8;
            rationals.push_back(value);
        }
        else
        {
            put32(value);
        }
    }
    put32(0);
    bytes.insert(bytes.end(), data.begin(), data.end());
    for (unsigned numerator : rationals)
    {
        put32(numerator);
        put32(1);
    }
    return bytes;
}

// A 2 x 1 grey TIFF with the given resolution entries (tags 282 and 283 as
// rationals, 296 the unit), none giving one as some scanners write them.
std::vector<uint8_t> GreyTiff(const std::vector<std::array<unsigned, 3>>& resolution = {})
{
    std::vector<std::array<unsigned, 3>> entries = {{256, 3, 2}, {257, 3, 1}, {258, 3, 8},
                                                    {259, 3, 1}, {262, 3, 1}, {273, 4, 0},
                                                    {277, 3, 1}, {278, 3, 1}, {279, 4, 2}};
    entries.insert(entries.end(), resolution.begin(), resolution.end());
    return TiffBytes(entries, {0x10, 0xF0});
}

// Collects what reaches the application's handler of requestor errors.
class ErrorCollector
{
public:
    ErrorCollector()
    {
        SetRequestorErrorHandler([this](int32_t requestor, const wxString& text) {
            received.emplace_back(requestor, text);
        });
    }
    ~ErrorCollector() { SetRequestorErrorHandler(nullptr); }

    std::vector<std::pair<int32_t, wxString>> received;
};

} // namespace

using ImageTest = ImageFilesTest;

TEST_F(ImageTest, MeasuresSizeAndResolution)
{
    // The JPEG's density unit patched to 0: the header gives only an aspect
    // ratio, and the library would take 72 dpi for it.
    const wxString jpeg = WriteRgb("a.jpg", FIF_JPEG, 60, 30, 11811, 11811, Grey);
    std::vector<uint8_t> aspectOnly = ReadBytes(jpeg);
    ASSERT_EQ(0, std::memcmp(aspectOnly.data() + 6, "JFIF", 4));
    aspectOnly[13] = 0;
    aspectOnly[15] = 1;
    aspectOnly[17] = 1;

    struct Case
    {
        const char* what;
        wxString path;
        int32_t pixelWidth;
        int32_t pixelHeight;
        int32_t dpmX;
        int32_t dpmY;
    };
    const Case cases[] = {
        {"PNG at 300 dpi", WriteRgb("a.png", FIF_PNG, 600, 300, 11811, 11811, Grey), 600, 300, 11811, 11811},
        {"PNG without pHYs", WriteRgb("b.png", FIF_PNG, 600, 300, 0, 0, Grey), 600, 300, 25400, 25400},
        {"JPEG at 300 dpi", jpeg, 60, 30, 11811, 11811},
        {"JPEG with an aspect ratio only", WriteBytes("c.jpg", aspectOnly), 60, 30, 25400, 25400},
        // The library writes 5906 dots per metre as 150 dpi, which reads
        // back as 150 x 1000 / 25.4 = 5905.51, truncated.
        {"TIFF at 300 by 150 dpi", WriteRgb("a.tif", FIF_TIFF, 60, 30, 11811, 5906, Grey), 60, 30, 11811, 5905},
        {"TIFF without resolution tags", WriteBytes("b.tif", GreyTiff()), 2, 1, 25400, 25400},
        {"BMP without resolution", WriteRgb("a.bmp", FIF_BMP, 60, 30, 0, 0, Grey), 60, 30, 25400, 25400},
        {"BMP with only a horizontal value", WriteRgb("b.bmp", FIF_BMP, 60, 30, 5906, 0, Grey), 60, 30, 5906, 5906},
        {"GIF keeps the library's 72 dpi", WriteRgb("a.gif", FIF_GIF, 60, 30, 11811, 11811, Grey), 60, 30, 2835, 2835},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Image image(UnitMillimetre, 0);
        ASSERT_TRUE(image.Load(c.path, false, false, false));
        EXPECT_EQ(c.pixelWidth, image.GetPixelWidth());
        EXPECT_EQ(c.pixelHeight, image.GetPixelHeight());
        EXPECT_EQ(c.dpmX, image.GetDotsPerMetreX());
        EXPECT_EQ(c.dpmY, image.GetDotsPerMetreY());
        EXPECT_DOUBLE_EQ(c.pixelWidth * 1000.0 / c.dpmX, image.GetWidth());
        EXPECT_DOUBLE_EQ(c.pixelHeight * 1000.0 / c.dpmY, image.GetHeight());
        EXPECT_EQ(c.path, image.GetFileName());
    }
}

// An EXIF segment stating a resolution across and down in the given unit
// (2 inches, 3 centimetres), in big-endian order, as image editors write it
// into CMYK JPEGs (which have no JFIF header).
static std::vector<uint8_t> ExifSegment(unsigned across, unsigned down, unsigned unit)
{
    std::vector<uint8_t> tiff = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 3};
    const auto put16 = [&](unsigned v) {
        tiff.push_back((v >> 8) & 0xFF);
        tiff.push_back(v & 0xFF);
    };
    const auto put32 = [&](unsigned v) {
        put16(v >> 16);
        put16(v & 0xFFFF);
    };
    const unsigned entries[][4] = {{282, 5, 1, 50}, {283, 5, 1, 58}, {296, 3, 1, unit << 16}};
    for (const auto& e : entries)
    {
        put16(e[0]);
        put16(e[1]);
        put32(e[2]);
        put32(e[3]);
    }
    put32(0);
    for (unsigned v : {across, 1u, down, 1u})
        put32(v);
    std::vector<uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    segment[3] = static_cast<uint8_t>(segment.size() - 2);
    return segment;
}

TEST_F(ImageTest, CmykJpegResolutionComesFromExif)
{
    const uint8_t inks[4] = {10, 20, 30, 40};
    const wxString plain = WriteCmyk("plain.jpg", FIF_JPEG, 30, 15, inks);
    const std::vector<uint8_t> bytes = ReadBytes(plain);
    ASSERT_GT(bytes.size(), 2u);
    const auto withSegment = [&](const std::string& name, const std::vector<uint8_t>& segment) {
        std::vector<uint8_t> tagged = bytes;
        tagged.insert(tagged.begin() + 2, segment.begin(), segment.end());
        return WriteBytes(name, tagged);
    };

    // 300 dpi: 300 x 1000 / 25.4 = 11811.02; 150 dpi: 5905.51. 100 dots per
    // centimetre are 254 dpi, 10000 dots per metre.
    struct Case
    {
        const char* what;
        wxString path;
        int32_t dpmX;
        int32_t dpmY;
    };
    const Case cases[] = {
        {"EXIF in inches", withSegment("inches.jpg", ExifSegment(300, 150, 2)), 11811, 5905},
        {"EXIF in centimetres", withSegment("cm.jpg", ExifSegment(100, 100, 3)), 10000, 10000},
        {"EXIF in no unit", withSegment("none.jpg", ExifSegment(300, 150, 1)), 25400, 25400},
        {"no EXIF", plain, 25400, 25400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Image image(UnitMillimetre, 0);
        ASSERT_TRUE(image.Load(c.path, false, false, false));
        EXPECT_EQ(ImageCmyk, image.GetColorType());
        EXPECT_EQ(c.dpmX, image.GetDotsPerMetreX());
        EXPECT_EQ(c.dpmY, image.GetDotsPerMetreY());
    }
}

// The PNG chunk of the given type in a file's bytes: the offset of its
// length field, or 0 when there is none.
size_t PngChunk(const std::vector<uint8_t>& png, const char* type)
{
    for (size_t at = 8; at + 12 <= png.size();)
    {
        const size_t length = (size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) |
                              png[at + 3];
        if (std::memcmp(png.data() + at + 4, type, 4) == 0)
            return at;
        at += 12 + length;
    }
    return 0;
}

// The PNG with the unit of its pHYs chunk replaced, its checksum renewed.
std::vector<uint8_t> WithPhysUnit(std::vector<uint8_t> png, uint8_t unit)
{
    const size_t at = PngChunk(png, "pHYs");
    EXPECT_NE(0u, at);
    if (at == 0)
        return png;
    png[at + 16] = unit;
    const uLong crc = crc32(0, png.data() + at + 4, 4 + 9);
    for (int i = 0; i < 4; ++i)
        png[at + 17 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// The JPEG with the density of its JFIF header replaced.
std::vector<uint8_t> WithJfifDensity(std::vector<uint8_t> jpeg, uint8_t unit, uint16_t x, uint16_t y)
{
    EXPECT_EQ(0, std::memcmp(jpeg.data() + 6, "JFIF", 4));
    jpeg[13] = unit;
    jpeg[14] = static_cast<uint8_t>(x >> 8);
    jpeg[15] = static_cast<uint8_t>(x & 0xFF);
    jpeg[16] = static_cast<uint8_t>(y >> 8);
    jpeg[17] = static_cast<uint8_t>(y & 0xFF);
    return jpeg;
}

TEST_F(ImageTest, AStated72DpiIsToldFromNoResolution)
{
    // The library takes 72 dpi (2835 dots per metre) for a PNG or JPEG that
    // states no resolution, and 300 dpi for such a TIFF; a file that states
    // 72 dpi must still measure at 72 dpi. It writes 2835 dots per metre as a
    // pHYs chunk of 2835 per metre, as a JFIF density of 72 dpi and as TIFF
    // resolutions of 72/1 inch.
    //   72 dpi: 72 x 1000 / 25.4 = 2834.65, truncated 2834.
    //   300 dpi: 300 x 1000 / 25.4 = 11811.02, truncated 11811.
    //   28 dots per cm: 28 x 2.54 = 71.12 dpi, x 1000 / 25.4 = 2800.
    //   100 dots per cm: 254 dpi, 10000.
    // A pHYs chunk gives dots per metre as they stand.
    const wxString png72 = WriteRgb("72.png", FIF_PNG, 72, 36, 2835, 2835, Grey);
    const wxString jpeg72 = WriteRgb("72.jpg", FIF_JPEG, 72, 36, 2835, 2835, Grey);
    const wxString noPhys = WriteRgb("none.png", FIF_PNG, 72, 36, 0, 0, Grey);
    ASSERT_NE(0u, PngChunk(ReadBytes(png72), "pHYs"));
    ASSERT_EQ(0u, PngChunk(ReadBytes(noPhys), "pHYs"));
    ASSERT_EQ(WithJfifDensity(ReadBytes(jpeg72), 1, 72, 72), ReadBytes(jpeg72));

    // A PNG cut short inside its image data: the header is whole.
    std::vector<uint8_t> cutPng = ReadBytes(png72);
    const size_t idat = PngChunk(cutPng, "IDAT");
    ASSERT_NE(0u, idat);
    cutPng.resize(idat + 10);

    struct Case
    {
        const char* what;
        wxString path;
        int32_t pixelWidth;
        int32_t pixelHeight;
        int32_t dpmX;
        int32_t dpmY;
    };
    const Case cases[] = {
        {"PNG stating 72 dpi", png72, 72, 36, 2835, 2835},
        {"PNG stating 300 dpi", WriteRgb("300.png", FIF_PNG, 600, 300, 11811, 11811, Grey), 600, 300, 11811, 11811},
        {"PNG without pHYs", noPhys, 72, 36, 25400, 25400},
        {"PNG with an aspect ratio only", WriteBytes("aspect.png", WithPhysUnit(ReadBytes(png72), 0)), 72, 36, 25400,
         25400},
        {"PNG cut short in its image data", WriteBytes("cut.png", cutPng), 72, 36, 2835, 2835},
        {"JPEG stating 72 dpi", jpeg72, 72, 36, 2834, 2834},
        {"JPEG stating 28 dots per cm", WriteBytes("28.jpg", WithJfifDensity(ReadBytes(jpeg72), 2, 28, 28)), 72, 36,
         2800, 2800},
        {"JPEG with an aspect ratio only", WriteBytes("aspect.jpg", WithJfifDensity(ReadBytes(jpeg72), 0, 72, 72)), 72,
         36, 25400, 25400},
        {"TIFF stating 72 dpi", WriteRgb("72.tif", FIF_TIFF, 72, 36, 2835, 2835, Grey), 72, 36, 2834, 2834},
        {"TIFF stating 100 dots per cm", WriteBytes("cm.tif", GreyTiff({{282, 5, 100}, {283, 5, 100}, {296, 3, 3}})),
         2, 1, 10000, 10000},
        {"TIFF stating a horizontal 72 dpi only", WriteBytes("x.tif", GreyTiff({{282, 5, 72}})), 2, 1, 2834, 2834},
        {"TIFF stating 72 in no unit", WriteBytes("nounit.tif", GreyTiff({{282, 5, 72}, {283, 5, 72}, {296, 3, 1}})),
         2, 1, 25400, 25400},
        {"TIFF without resolution", WriteBytes("none.tif", GreyTiff()), 2, 1, 25400, 25400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Image image(UnitMillimetre, 0);
        ASSERT_TRUE(image.Load(c.path, false, false, false));
        EXPECT_EQ(c.pixelWidth, image.GetPixelWidth());
        EXPECT_EQ(c.dpmX, image.GetDotsPerMetreX());
        EXPECT_EQ(c.dpmY, image.GetDotsPerMetreY());
        EXPECT_DOUBLE_EQ(c.pixelWidth * 1000.0 / c.dpmX, image.GetWidth());
        EXPECT_DOUBLE_EQ(c.pixelHeight * 1000.0 / c.dpmY, image.GetHeight());
    }

    // 72 pixels at 72 dpi are an inch, not the 2.83 mm they would be at
    // 25400 dots per metre: 72 x 1000 / 2834 = 25.41 mm.
    Image jpeg(UnitMillimetre, 0);
    ASSERT_TRUE(jpeg.Load(jpeg72, false, false, false));
    EXPECT_NEAR(25.41, jpeg.GetWidth(), 0.005);
    EXPECT_NEAR(72.0, jpeg.GetWidthInPoints(), 0.02);
}

TEST_F(ImageTest, DamagedFilesStateNoResolution)
{
    // The bitmaps come from sound files at 72 dpi, so the library's value
    // would be 2835 on both axes; the damaged files beside them must give no
    // resolution at all, quietly.
    const wxString png72 = WriteRgb("72.png", FIF_PNG, 72, 36, 2835, 2835, Grey);
    const wxString jpeg72 = WriteRgb("72.jpg", FIF_JPEG, 72, 36, 2835, 2835, Grey);
    const wxString tif72 = WriteRgb("72.tif", FIF_TIFF, 72, 36, 2835, 2835, Grey);
    const std::vector<uint8_t> png = ReadBytes(png72);
    const std::vector<uint8_t> jpeg = ReadBytes(jpeg72);
    const size_t phys = PngChunk(png, "pHYs");
    ASSERT_NE(0u, phys);

    std::vector<uint8_t> garbage(200);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    const auto after = [&](std::vector<uint8_t> head, size_t keep) {
        head.resize(keep);
        head.insert(head.end(), garbage.begin(), garbage.end());
        return head;
    };
    const auto cut = [](std::vector<uint8_t> bytes, size_t keep) {
        bytes.resize(keep);
        return bytes;
    };

    struct Case
    {
        const char* what;
        FREE_IMAGE_FORMAT format;
        wxString sound;
        std::string damaged;
    };
    const Case cases[] = {
        {"PNG cut inside its first chunk", FIF_PNG, png72, "a.png"},
        {"PNG cut inside its pHYs chunk", FIF_PNG, png72, "b.png"},
        {"PNG with garbage after the signature", FIF_PNG, png72, "c.png"},
        {"JPEG cut after its JFIF header", FIF_JPEG, jpeg72, "a.jpg"},
        {"JPEG with garbage after its JFIF header", FIF_JPEG, jpeg72, "b.jpg"},
        {"TIFF with garbage after its byte order", FIF_TIFF, tif72, "a.tif"},
        {"missing file", FIF_PNG, png72, "missing.png"},
    };
    WriteBytes("a.png", cut(png, 20));
    WriteBytes("b.png", cut(png, phys + 12));
    WriteBytes("c.png", after(png, 8));
    WriteBytes("a.jpg", cut(jpeg, 20));
    WriteBytes("b.jpg", after(jpeg, 20));
    WriteBytes("a.tif", after({'I', 'I', 42, 0, 8, 0, 0, 0}, 8));

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const FreeImageBitmap bitmap(FreeImage_Load(c.format, c.sound.utf8_str(), FIF_LOAD_NOPIXELS));
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(2835u, FreeImage_GetDotsPerMeterX(bitmap.get()));
        testing::internal::CaptureStderr();
        const ImageDotsPerMetre stated =
            ReadStatedResolution(bitmap.get(), c.format, PathOf(c.damaged).utf8_str());
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_EQ(0, stated.x);
        EXPECT_EQ(0, stated.y);
    }

    // Measuring a damaged file fails and reports it, and nothing else.
    for (const char* name : {"a.png", "c.png", "a.jpg", "b.jpg"})
    {
        SCOPED_TRACE(name);
        Image image(UnitMillimetre, 0);
        EXPECT_FALSE(image.Load(PathOf(name), false, false, true));
    }
}

TEST_F(ImageTest, MeasuringReadsTheHeaderOnly)
{
    const wxString png = WriteRgb("a.png", FIF_PNG, 600, 300, 11811, 11811, Grey);
    Image image(UnitInch, 0);
    ASSERT_TRUE(image.Load(png, false, false, false));
    EXPECT_FALSE(image.HasPixels());
    EXPECT_NEAR(600 * 1000.0 / 11811 / 25.4, image.GetWidth(), 1e-12);
    EXPECT_NEAR(300 * 1000.0 / 11811 / 25.4, image.GetHeight(), 1e-12);
    // 600 pixels at 300 dpi are two inches.
    EXPECT_NEAR(144.0, image.GetWidthInPoints(), 0.01);
    EXPECT_NEAR(72.0, image.GetHeightInPoints(), 0.01);

    Image inPoints(UnitPoint, 0);
    ASSERT_TRUE(inPoints.Load(png, false, false, false));
    EXPECT_DOUBLE_EQ(inPoints.GetWidth(), inPoints.GetWidthInPoints());
    EXPECT_NEAR(144.0, inPoints.GetWidth(), 0.01);
}

// A BMP whose header announces 30000 x 30000 pixels of 24 bits (2.7 GB)
// and holds no pixels: a damaged file, not one to decode.
std::vector<uint8_t> HugeBmpHeader()
{
    std::vector<uint8_t> bytes;
    const auto put = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    bytes.push_back('B');
    bytes.push_back('M');
    put(54 + 16, 4); // file size
    put(0, 4);
    put(54, 4); // pixel offset
    put(40, 4); // info header size
    put(30000, 4);
    put(30000, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4); // no compression
    put(0, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int i = 0; i < 16; ++i)
        bytes.push_back(0x7F);
    return bytes;
}

TEST_F(ImageTest, HeadersAnnouncingHugeBitmapsAreNotDecoded)
{
    const wxString bmp = WriteBytes("huge.bmp", HugeBmpHeader());
    // Beyond the pixels an image may have: refused already when it is only
    // measured (it could never be exported), saying the size it declares.
    ErrorCollector errors;
    Image measured(UnitPoint, 0);
    EXPECT_FALSE(measured.Load(bmp, false, false, false));
    ASSERT_FALSE(errors.received.empty());
    EXPECT_NE(errors.received[0].second.Find(wxT("30,000 x 30,000 pixels")), wxNOT_FOUND)
        << errors.received[0].second;
    for (const bool preview : {false, true})
    {
        Image image(UnitPoint, 0);
        EXPECT_FALSE(image.Load(bmp, !preview, preview, false)) << preview;
        EXPECT_FALSE(image.HasPixels());
    }
}

// A GIF of a logical screen and frames, each {left, top, width, height}
// with a two-colour table of its own when local is set, a graphic control
// extension before every frame and a comment between them; the image data
// is one sub-block of LZW bytes. The descriptors come before any image data
// they describe.
struct GifFrame
{
    unsigned width;
    unsigned height;
    bool local = false;
};

std::vector<uint8_t> GifBytes(unsigned width, unsigned height, const std::vector<GifFrame>& frames,
                              bool trailer = true)
{
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
    const auto put16 = [&](unsigned v) {
        bytes.push_back(v & 0xFF);
        bytes.push_back((v >> 8) & 0xFF);
    };
    const auto put = [&](std::initializer_list<uint8_t> more) { bytes.insert(bytes.end(), more); };
    put16(width);
    put16(height);
    // A global table of two colours: black and white.
    put({0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
    for (const GifFrame& frame : frames)
    {
        put({0x21, 0xF9, 4, 0, 0, 0, 0, 0});
        put({0x21, 0xFE, 5, 'n', 'o', 't', 'e', '!', 0});
        bytes.push_back(0x2C);
        put16(0);
        put16(0);
        put16(frame.width);
        put16(frame.height);
        bytes.push_back(frame.local ? 0x80 : 0);
        if (frame.local)
            put({0xFF, 0, 0, 0, 0, 0xFF});
        // Code size 2; clear, pixel 0, end of information.
        put({2, 2, 0x44, 0x01, 0});
    }
    if (trailer)
        bytes.push_back(0x3B);
    return bytes;
}

TEST(GifFrameSize, LargestDeclaredAreaOfScreenAndFrames)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool gif;
        uint64_t pixels;
    };
    std::vector<uint8_t> truncated = GifBytes(10, 10, {{20, 30}, {65535, 2}});
    truncated.resize(truncated.size() - 3); // inside the second frame's data
    std::vector<uint8_t> damaged = GifBytes(10, 10, {{20, 30}});
    damaged.back() = 0x99;
    damaged.push_back(0x2C); // no block starts after damage
    const Case cases[] = {
        {"screen only", GifBytes(300, 200, {}), true, 60000},
        {"frame larger than the screen", GifBytes(1, 1, {{65524, 65530}}), true, 65524ull * 65530},
        {"second frame, after extensions and a local table", GifBytes(16, 16, {{8, 8, true}, {4000, 3000, true}}),
         true, 12000000},
        {"no trailer", GifBytes(16, 16, {{40, 50}}, false), true, 2000},
        {"cut inside the data", truncated, true, 65535 * 2},
        {"damaged after the first frame", damaged, true, 600},
        {"no GIF", {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0}, false, 0},
        {"too short", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::istringstream in(std::string(c.bytes.begin(), c.bytes.end()));
        uint64_t pixels = 1;
        EXPECT_EQ(ReadGifLargestFrame(in, pixels), c.gif);
        if (c.gif)
        {
            EXPECT_EQ(pixels, c.pixels);
        }
    }
}

long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The image library cannot open a GIF header-only and allocated (and
// cleared) a frame of 65524 x 65530 pixels, 4.29 GB, in every one of the
// four loads. Each is refused from the descriptors with the image error,
// and the process's peak memory does not grow by the frame.
TEST_F(ImageTest, GifsDeclaringHugeFramesAreRefusedBeforeAnyPixelIsDecoded)
{
    const wxString huge = WriteBytes("huge-frame.gif", GifBytes(65524, 65530, {{65524, 65530}}));
    const wxString hidden = WriteBytes("hidden-frame.gif", GifBytes(16, 16, {{16, 16}, {65524, 65530}}));
    const long before = PeakResidentKilobytes();
    struct Load
    {
        const char* name;
        bool forOutput;
        bool forPreview;
        bool probe;
    };
    const Load loads[] = {
        {"measuring", false, false, false},
        {"test load", false, false, true},
        {"output", true, false, false},
        {"preview", true, true, false},
    };
    for (const wxString& path : {huge, hidden})
        for (const Load& load : loads)
        {
            SCOPED_TRACE(path + " " + load.name);
            ErrorCollector errors;
            {
                Image image(UnitPoint, 9);
                EXPECT_FALSE(image.Load(path, load.forOutput, load.forPreview, load.probe));
                EXPECT_FALSE(image.HasPixels());
            }
            if (load.probe)
            {
                EXPECT_TRUE(errors.received.empty());
                continue;
            }
            ASSERT_EQ(errors.received.size(), 1u);
            EXPECT_EQ(errors.received[0].first, 9);
            // The image error names the file and the frame size it declares.
            const wxString plain = GetTextForKey(wxT("MSG/IMAGEERROR")) + wxT(": ") + path;
            EXPECT_TRUE(errors.received[0].second.StartsWith(plain + wxT(": the image declares a frame of ")))
                << errors.received[0].second;
        }
    EXPECT_LT(PeakResidentKilobytes() - before, 256 * 1024);

    // A GIF within the bound loads in every way.
    const FreeImageBitmap small(FreeImage_Allocate(40, 20, 8));
    ASSERT_TRUE(small);
    const wxString ok = PathOf("small.gif");
    ASSERT_TRUE(FreeImage_Save(FIF_GIF, small.get(), ok.fn_str(), 0));
    for (const Load& load : loads)
    {
        SCOPED_TRACE(load.name);
        Image image(UnitPoint, 9);
        ASSERT_TRUE(image.Load(ok, load.forOutput, load.forPreview, load.probe));
        if (!load.probe)
        {
            EXPECT_EQ(image.GetPixelWidth(), 40);
        }
    }
}

// An SGI header declaring 65535 x 65535 pixels of four channels (17 GB),
// in a file named as a PNG: the library takes the format from the content
// and cannot read it header-only, so the declared size cannot be checked;
// such a file is refused for every load, with the image error.
TEST_F(ImageTest, FormatsThatCannotBeMeasuredBeforeDecodingAreRefused)
{
    std::vector<uint8_t> header(512, 0);
    const uint8_t fields[] = {0x01, 0xDA, 0, 1, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0, 4};
    std::copy(std::begin(fields), std::end(fields), header.begin());
    header[19] = 255; // largest sample value
    const wxString path = WriteBytes("sgi-inside.png", header);
    ASSERT_EQ(FreeImage_GetFileType(path.fn_str(), 0), FIF_SGI);
    for (const bool output : {false, true})
    {
        SCOPED_TRACE(output);
        ErrorCollector errors;
        {
            Image image(UnitPoint, 3);
            EXPECT_FALSE(image.Load(path, output, false, false));
        }
        ASSERT_EQ(errors.received.size(), 1u);
        EXPECT_EQ(errors.received[0].second, GetTextForKey(wxT("MSG/IMAGEERROR")) + wxT(": ") + path);
    }
}

TEST_F(ImageTest, RgbSamplesComeTopDownInRgbOrder)
{
    const wxString png = WriteRgb("a.png", FIF_PNG, 3, 2, 11811, 11811, [](int x, int y) {
        return Rgba{uint8_t(10 * x + 1), uint8_t(100 + y), uint8_t(200 + x + y), 255};
    });
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(png, true, false, false));
    EXPECT_EQ(wxT("DeviceRGB"), image.GetColorSpaceName());
    EXPECT_EQ(3, image.GetComponentCount());
    bool convert = true;
    EXPECT_EQ(8, image.GetBitsPerComponent(convert));
    EXPECT_FALSE(convert);
    EXPECT_EQ(wxString(), image.GetPdfFilterName());

    const HostBuffer data = image.GetPixelData();
    ASSERT_TRUE(data);
    ASSERT_EQ(18, image.GetDataSize());
    const std::vector<uint8_t> expected = {1, 100, 200, 11, 100, 201, 21, 100, 202,
                                           1, 101, 201, 11, 101, 202, 21, 101, 203};
    EXPECT_EQ(expected, std::vector<uint8_t>(data.get(), data.get() + 18));
    int32_t alphaSize = -1;
    EXPECT_FALSE(image.GetAlphaMask(alphaSize));
    EXPECT_EQ(0, alphaSize);
}

TEST_F(ImageTest, AlphaComesAsItsOwnMask)
{
    const wxString png = WriteRgb(
        "a.png", FIF_PNG, 2, 2, 11811, 11811,
        [](int x, int y) { return Rgba{uint8_t(x * 255), 0, uint8_t(y * 255), uint8_t(10 + x + 2 * y)}; }, 32);
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(png, true, false, false));
    EXPECT_EQ(ImageRgbAlpha, image.GetColorType());
    EXPECT_EQ(wxT("DeviceRGB"), image.GetColorSpaceName());

    int32_t size = 0;
    const HostBuffer alpha = image.GetAlphaMask(size);
    ASSERT_TRUE(alpha);
    ASSERT_EQ(4, size);
    EXPECT_EQ((std::vector<uint8_t>{10, 11, 12, 13}), std::vector<uint8_t>(alpha.get(), alpha.get() + 4));

    const HostBuffer data = image.GetPixelData();
    ASSERT_TRUE(data);
    ASSERT_EQ(12, image.GetDataSize());
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 0, 255}),
              std::vector<uint8_t>(data.get(), data.get() + 12));
}

TEST_F(ImageTest, CmykTiffKeepsItsInks)
{
    const uint8_t inks[4] = {10, 20, 30, 40};
    const wxString tif = WriteCmyk("a.tif", FIF_TIFF, 3, 2, inks);
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(tif, true, false, false));
    EXPECT_EQ(ImageCmyk, image.GetColorType());
    EXPECT_EQ(wxT("DeviceCMYK"), image.GetColorSpaceName());
    EXPECT_EQ(4, image.GetComponentCount());
    bool convert = true;
    EXPECT_EQ(8, image.GetBitsPerComponent(convert));
    EXPECT_FALSE(convert);

    const HostBuffer data = image.GetPixelData();
    ASSERT_TRUE(data);
    ASSERT_EQ(24, image.GetDataSize());
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(inks[i % 4], data.get()[i]) << i;
    // The fourth byte of a CMYK pixel is black, not alpha.
    int32_t size = 0;
    EXPECT_FALSE(image.GetAlphaMask(size));
}

TEST_F(ImageTest, CmykJpegIsDecodedForTheOutputRgbJpegIsNot)
{
    const uint8_t inks[4] = {0, 128, 255, 30};
    const wxString cmyk = WriteCmyk("cmyk.jpg", FIF_JPEG, 16, 8, inks);
    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(cmyk, true, false, false));
    EXPECT_TRUE(image.IsJpeg());
    EXPECT_TRUE(image.HasPixels());
    EXPECT_EQ(wxT("DeviceCMYK"), image.GetColorSpaceName());
    EXPECT_EQ(wxT("DCTDecode"), image.GetPdfFilterName());
    const HostBuffer data = image.GetPixelData();
    ASSERT_TRUE(data);
    ASSERT_EQ(16 * 8 * 4, image.GetDataSize());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(inks[i], data.get()[i], 3) << i;

    const wxString rgb = WriteRgb("rgb.jpg", FIF_JPEG, 16, 8, 11811, 11811, Grey);
    Image plain(UnitMillimetre, 0);
    ASSERT_TRUE(plain.Load(rgb, true, false, false));
    EXPECT_FALSE(plain.HasPixels());
    EXPECT_EQ(wxT("DeviceRGB"), plain.GetColorSpaceName());
    EXPECT_EQ(wxT("DCTDecode"), plain.GetPdfFilterName());
    EXPECT_FALSE(plain.GetPixelData());

    // Measuring a CMYK JPEG already tells its colour space.
    Image measured(UnitMillimetre, 0);
    ASSERT_TRUE(measured.Load(cmyk, false, false, false));
    EXPECT_EQ(ImageCmyk, measured.GetColorType());
}

TEST_F(ImageTest, SixteenBitSamplesAreBigEndian)
{
    const FreeImageBitmap dib(FreeImage_AllocateT(FIT_RGB16, 2, 1));
    ASSERT_TRUE(dib);
    FIRGB16* pixels = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(dib.get(), 0));
    pixels[0] = FIRGB16{0x1234, 0x5678, 0x9ABC};
    pixels[1] = FIRGB16{0xFF00, 0x00FF, 0x0001};
    const wxString png = Save("deep.png", FIF_PNG, dib.get(), 11811, 11811);

    Image image(UnitMillimetre, 0);
    ASSERT_TRUE(image.Load(png, true, false, false));
    bool convert = true;
    EXPECT_EQ(16, image.GetBitsPerComponent(convert));
    EXPECT_FALSE(convert);
    const HostBuffer data = image.GetPixelData();
    ASSERT_TRUE(data);
    ASSERT_EQ(12, image.GetDataSize());
    EXPECT_EQ((std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x01}),
              std::vector<uint8_t>(data.get(), data.get() + 12));
}

TEST_F(ImageTest, GreyPaletteAndMinIsWhiteSamples)
{
    // Eight-bit grey goes out as it is.
    const FreeImageBitmap grey(FreeImage_Allocate(2, 2, 8));
    RGBQUAD* ramp = FreeImage_GetPalette(grey.get());
    for (int i = 0; i < 256; ++i)
        ramp[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    FreeImage_GetScanLine(grey.get(), 1)[0] = 7; // top left
    FreeImage_GetScanLine(grey.get(), 0)[1] = 9; // bottom right
    const wxString greyPath = Save("grey.png", FIF_PNG, grey.get(), 11811, 11811);
    {
        Image image(UnitMillimetre, 0);
        ASSERT_TRUE(image.Load(greyPath, true, false, false));
        EXPECT_EQ(wxT("DeviceGray"), image.GetColorSpaceName());
        EXPECT_EQ(1, image.GetComponentCount());
        const HostBuffer data = image.GetPixelData();
        ASSERT_TRUE(data);
        ASSERT_EQ(4, image.GetDataSize());
        EXPECT_EQ((std::vector<uint8_t>{7, 0, 0, 9}), std::vector<uint8_t>(data.get(), data.get() + 4));
    }

    // A palette becomes RGB.
    const FreeImageBitmap palette(FreeImage_Allocate(2, 1, 8));
    RGBQUAD* colours = FreeImage_GetPalette(palette.get());
    colours[0] = RGBQUAD{0, 0, 255, 0}; // red (blue, green, red order)
    colours[1] = RGBQUAD{255, 0, 0, 0}; // blue
    FreeImage_GetScanLine(palette.get(), 0)[1] = 1;
    const wxString palettePath = Save("palette.png", FIF_PNG, palette.get(), 11811, 11811);
    {
        Image image(UnitMillimetre, 0);
        ASSERT_TRUE(image.Load(palettePath, true, false, false));
        EXPECT_EQ(ImagePalette, image.GetColorType());
        bool convert = false;
        EXPECT_EQ(8, image.GetBitsPerComponent(convert));
        EXPECT_TRUE(convert);
        const HostBuffer data = image.GetPixelData();
        ASSERT_TRUE(data);
        ASSERT_EQ(6, image.GetDataSize());
        EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 0, 0, 255}), std::vector<uint8_t>(data.get(), data.get() + 6));
    }

    // One bit with white as 0: PDF grey wants 0 as black.
    const FreeImageBitmap bilevel(FreeImage_Allocate(8, 1, 1));
    RGBQUAD* two = FreeImage_GetPalette(bilevel.get());
    two[0] = RGBQUAD{255, 255, 255, 0};
    two[1] = RGBQUAD{0, 0, 0, 0};
    FreeImage_GetScanLine(bilevel.get(), 0)[0] = 0x81;
    const wxString bilevelPath = Save("bilevel.tif", FIF_TIFF, bilevel.get(), 11811, 11811);
    {
        Image image(UnitMillimetre, 0);
        ASSERT_TRUE(image.Load(bilevelPath, true, false, false));
        EXPECT_EQ(ImageMinIsWhite, image.GetColorType());
        bool convert = true;
        EXPECT_EQ(1, image.GetBitsPerComponent(convert));
        const HostBuffer data = image.GetPixelData();
        ASSERT_TRUE(data);
        ASSERT_EQ(1, image.GetDataSize());
        EXPECT_EQ(0x7E, data.get()[0]);
        // Asked twice, the answer stays the same.
        const HostBuffer again = image.GetPixelData();
        ASSERT_TRUE(again);
        EXPECT_EQ(0x7E, again.get()[0]);
    }
}

TEST_F(ImageTest, LoadFailuresReachTheRequestor)
{
    ErrorCollector errors;
    const wxString broken = WriteBytes("broken.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                                      'I', 'H', 'D', 'R'});
    {
        Image image(UnitMillimetre, 42);
        EXPECT_FALSE(image.Load(PathOf("missing.png"), false, false, false));
        EXPECT_FALSE(image.Load(m_folder.string(), false, false, false));
        EXPECT_FALSE(image.Load(WriteBytes("notes.xyz", {'h', 'i'}), false, false, false));
        EXPECT_TRUE(errors.received.empty());

        // A probe stays silent.
        EXPECT_FALSE(image.Load(broken, false, false, true));
        EXPECT_TRUE(errors.received.empty());
    }
    {
        Image image(UnitMillimetre, 42);
        EXPECT_FALSE(image.Load(broken, false, false, false));
        ASSERT_FALSE(errors.received.empty());
        EXPECT_EQ(42, errors.received[0].first);
        const wxString& text = errors.received[0].second;
        EXPECT_TRUE(text.StartsWith(wxT("PNG: "))) << text;
        EXPECT_TRUE(text.EndsWith(wxT(": ") + broken)) << text;
        EXPECT_GT(text.length(), wxString(wxT("PNG: : ")).length() + broken.length());
        EXPECT_NE(wxNOT_FOUND, image.GetLibraryMessages().Find(text));
    }

    errors.received.clear();
    {
        Image image(UnitMillimetre, 7);
        ASSERT_TRUE(image.Load(WriteRgb("a.png", FIF_PNG, 2, 2, 0, 0, Grey), false, false, true));
        image.ReportLoadError();
        ASSERT_EQ(1u, errors.received.size());
        EXPECT_EQ(7, errors.received[0].first);
        EXPECT_EQ(GetTextForKey(wxT("MSG/IMAGEERROR")) + wxT(": ") + PathOf("a.png"), errors.received[0].second);
    }
}

// An 8192 x 2000 grey TIFF whose single strip of 16 MB holds 4 bytes: the
// TIFF library reads it in chunks of one row and reports every row it cannot
// read, 2000 errors for one file of 126 bytes.
std::vector<uint8_t> TiffWithMissingRows()
{
    const unsigned rows = 2000;
    return TiffBytes({{256, 3, 8192},
                      {257, 4, rows},
                      {258, 3, 8},
                      {259, 3, 1},
                      {262, 3, 1},
                      {273, 4, 0},
                      {277, 3, 1},
                      {278, 4, rows},
                      {279, 4, 8192 * rows}},
                     {0, 0, 0, 0});
}

// The number in the trailing "(+N)" of an entry before its path, or -1.
long FurtherMessages(const wxString& entry, const wxString& path)
{
    const wxString tail = wxT(": ") + path;
    if (!entry.EndsWith(tail))
        return -1;
    const wxString head = entry.Left(entry.length() - tail.length());
    const size_t open = head.rfind(wxT(" (+"));
    long count = -1;
    if (open == wxString::npos || !head.EndsWith(wxT(")")) ||
        !head.Mid(open + 3, head.length() - open - 4).ToLong(&count))
        return -1;
    return count;
}

TEST_F(ImageTest, ARepeatedLibraryErrorBecomesOneEntryWithItsCount)
{
    const wxString tif = WriteBytes("rows.tif", TiffWithMissingRows());
    ErrorCollector errors;
    wxString log;
    for (const bool forPreview : {false, true})
    {
        SCOPED_TRACE(forPreview);
        errors.received.clear();
        Image image(UnitMillimetre, 9);
        image.Load(tif, true, forPreview, false);
        log = image.GetLibraryMessages();
        ASSERT_EQ(1u, errors.received.size());
        EXPECT_EQ(9, errors.received[0].first);
        const wxString& entry = errors.received[0].second;
        EXPECT_TRUE(entry.StartsWith(wxT("TIFF: "))) << entry;
        // Every one of the 2000 rows failed, each one message.
        EXPECT_GE(FurtherMessages(entry, tif), 1999) << entry;
        // The log keeps the first few messages and the summary, not all.
        EXPECT_LT(log.length(), 4000u) << log;
        EXPECT_NE(wxNOT_FOUND, log.Find(entry));
    }
}

TEST_F(ImageTest, MessagesAreCountedPerFile)
{
    ErrorCollector errors;
    const wxString png = WriteRgb("a.png", FIF_PNG, 2, 2, 0, 0, Grey);
    {
        Image image(UnitMillimetre, 3);
        ASSERT_TRUE(image.Load(png, false, false, false));
        EXPECT_TRUE(errors.received.empty());
        // Messages after the load (conversions for the output) are gathered
        // the same way and reported when the image is done.
        for (int i = 0; i < 100000; ++i)
            Image::OnImageLibraryMessage(FIF_PNG, "Out of memory");
        Image::OnImageLibraryMessage(FIF_PNG, "Another");
        EXPECT_TRUE(errors.received.empty());
        EXPECT_LT(image.GetLibraryMessages().length(), 1000u);
    }
    ASSERT_EQ(1u, errors.received.size());
    EXPECT_EQ(3, errors.received[0].first);
    EXPECT_EQ(wxT("PNG: Out of memory (+100000): ") + png, errors.received[0].second);

    // A single message stays as it was; the next file starts its own count.
    errors.received.clear();
    {
        Image image(UnitMillimetre, 4);
        ASSERT_TRUE(image.Load(png, false, false, false));
        Image::OnImageLibraryMessage(FIF_PNG, "Once");
        image.ReportLoadError();
    }
    ASSERT_EQ(2u, errors.received.size());
    EXPECT_EQ(wxT("PNG: Once: ") + png, errors.received[0].second);
    EXPECT_EQ(GetTextForKey(wxT("MSG/IMAGEERROR")) + wxT(": ") + png, errors.received[1].second);
}

TEST_F(ImageTest, TiffLibraryWarningsStayOffTheConsole)
{
    const wxString tif = WriteRgb("a.tif", FIF_TIFF, 4, 4, 11811, 11811, Grey);
    ErrorCollector errors;
    testing::internal::CaptureStderr();
    {
        Image image(UnitMillimetre, 0);
        EXPECT_TRUE(image.Load(tif, true, false, false));
        EXPECT_TRUE(image.GetPixelData());
    }
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(errors.received.empty());
}

TEST_F(ImageTest, TheImageLockIsReentrantOnItsThread)
{
    const wxString png = WriteRgb("a.png", FIF_PNG, 2, 2, 11811, 11811, Grey);
    Image outer(UnitMillimetre, 1);
    Image inner(UnitMillimetre, 2);
    EXPECT_TRUE(inner.Load(png, false, false, false));
    EXPECT_TRUE(outer.Load(png, false, false, false));
}
