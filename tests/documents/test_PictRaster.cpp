#include "PictRaster.h"

#include "Image.h"
#include "ImageTestFiles.h"

#include "LengthUnit.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace
{

struct Box
{
    unsigned top;
    unsigned left;
    unsigned bottom;
    unsigned right;
};

// A PICT written opcode by opcode: the empty 512-byte file header, the
// picture size and frame, the version (for version 2 with its extended
// header), then whatever the test puts.
class Pict
{
public:
    Pict(int version, Box frame) : version(version)
    {
        bytes.assign(512, 0);
        Word(0);
        Rect(frame);
        if (version == 2)
        {
            Word(0x0011);
            Word(0x02FF);
            Word(0x0C00);
            Word(0xFFFE);
            Word(0);
            Long(0x480000);
            Long(0x480000);
            Rect(frame);
            Long(0);
        }
        else
        {
            Bytes({0x11, 0x01});
        }
    }

    // Version 2 opcodes are words at even positions.
    Pict& Opcode(unsigned opcode)
    {
        if (version == 1)
            return Bytes({static_cast<uint8_t>(opcode)});
        if (bytes.size() % 2 != 0)
            bytes.push_back(0);
        return Word(opcode);
    }
    Pict& Word(unsigned v)
    {
        return Bytes({static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    }
    Pict& Long(uint32_t v) { return Word(v >> 16).Word(v & 0xFFFF); }
    Pict& Rect(Box b) { return Word(b.top).Word(b.left).Word(b.bottom).Word(b.right); }
    Pict& Bytes(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }

    // A pixel map after its bounds: 72 dpi, one component of pixelSize
    // bits or three of 8 for 32 bits.
    Pict& PixMap(unsigned pixelSize)
    {
        const bool direct = pixelSize == 32;
        Word(0).Word(direct ? 4 : 0).Long(0).Long(0x480000).Long(0x480000);
        Word(direct ? 16 : 0).Word(pixelSize).Word(direct ? 3 : 1).Word(direct ? 8 : pixelSize);
        return Long(0).Long(0).Long(0);
    }

    // A colour table of black and white.
    Pict& BlackAndWhite()
    {
        return Long(0).Word(0).Word(1).Bytes(
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    }

    // A packed row: its length (a word where rows hold more than 250
    // bytes) and its runs and literals.
    Pict& Row(unsigned rowBytes, const std::vector<uint8_t>& packed)
    {
        if (rowBytes > 250)
            Word(static_cast<unsigned>(packed.size()));
        else
            Bytes({static_cast<uint8_t>(packed.size())});
        return Bytes(packed);
    }

    std::vector<uint8_t> End() { return Opcode(0xFF).bytes; }
    std::vector<uint8_t> Cut(size_t count) const
    {
        return std::vector<uint8_t>(bytes.begin(),
                                    bytes.end() - static_cast<std::ptrdiff_t>(count));
    }

private:
    int version;
    std::vector<uint8_t> bytes;
};

// A literal of the given bytes (at most 128) in a packed row.
std::vector<uint8_t> Literal(std::vector<uint8_t> values)
{
    values.insert(values.begin(), static_cast<uint8_t>(values.size() - 1));
    return values;
}

// A DirectBitsRect of width x height pixels of 8-bit RGB planes, each row
// its red, green and blue planes as one literal; with empty set, every row
// is packed to nothing (the library leaves it as allocated).
Pict& DirectBits(Pict& pict, unsigned width, unsigned height, bool empty = false)
{
    const unsigned rowBytes = width * 4;
    const Box bounds{0, 0, height, width};
    pict.Opcode(0x9A)
        .Long(0xFF)
        .Word(0x8000 | rowBytes)
        .Rect(bounds)
        .PixMap(32)
        .Rect(bounds)
        .Rect(bounds)
        .Word(0);
    for (unsigned y = 0; y < height; ++y)
    {
        if (empty)
        {
            pict.Row(rowBytes, {});
            continue;
        }
        std::vector<uint8_t> planes;
        for (unsigned x = 0; x < width; ++x)
            planes.push_back(static_cast<uint8_t>(10 * x + 1));            // red
        planes.insert(planes.end(), width, static_cast<uint8_t>(100 + y)); // green
        planes.insert(planes.end(), width, 200);                           // blue
        pict.Row(rowBytes, Literal(planes));
    }
    return pict;
}

// A PackBitsRect of 8-bit indices into black and white, each row packed
// as one run of rowBytes (the row rounded to even) bytes of value.
Pict& PackBits8(Pict& pict, unsigned width, unsigned height, unsigned run, uint8_t value = 1)
{
    const unsigned rowBytes = (width + 1) & ~1u;
    const Box bounds{0, 0, height, width};
    pict.Opcode(0x98).Word(0x8000 | rowBytes).Rect(bounds).PixMap(8).BlackAndWhite();
    pict.Rect(bounds).Rect(bounds).Word(0);
    for (unsigned y = 0; y < height; ++y)
        pict.Row(rowBytes, {static_cast<uint8_t>(257 - run), value});
    return pict;
}

// A version 1 BitsRect of one bit per pixel, each row one run of
// runBytes bytes of 0xAA, packed to nothing where runBytes is 0, or
// unpacked bytes of 0xAA where a row holds fewer than 8.
Pict& Bits1(Pict& pict, unsigned width, unsigned height, unsigned runBytes)
{
    const unsigned rowBytes = (width + 7) / 8;
    const Box bounds{0, 0, height, width};
    pict.Opcode(0x90).Word(rowBytes).Rect(bounds).Rect(bounds).Rect(bounds).Word(0);
    for (unsigned y = 0; y < height; ++y)
    {
        if (rowBytes < 8)
            pict.Bytes(std::vector<uint8_t>(rowBytes, 0xAA));
        else if (runBytes == 0)
            pict.Row(rowBytes, {});
        else
            pict.Row(rowBytes, {static_cast<uint8_t>(257 - runBytes), 0xAA});
    }
    return pict;
}

// A QuickTime JPEG opcode whose JPEG declares a frame and stops there.
Pict& Jpeg(Pict& pict, unsigned width, unsigned height, uint8_t components)
{
    const std::vector<uint8_t> jpeg = {0xFF,
                                       0xD8,
                                       0xFF,
                                       0xE0,
                                       0,
                                       4,
                                       'J',
                                       'F',
                                       0xFF,
                                       0xC0,
                                       0,
                                       17,
                                       8,
                                       static_cast<uint8_t>(height >> 8),
                                       static_cast<uint8_t>(height),
                                       static_cast<uint8_t>(width >> 8),
                                       static_cast<uint8_t>(width),
                                       components};
    // Some QuickTime description before the JPEG.
    return pict.Opcode(0x8200)
        .Long(static_cast<uint32_t>(jpeg.size() + 6))
        .Bytes({0, 0, 0, 0x54, 0x11, 0x22})
        .Bytes(jpeg);
}

const Box SmallFrame{0, 0, 3, 2};

std::vector<uint8_t> SmallDirect()
{
    Pict pict(2, SmallFrame);
    return DirectBits(pict, 2, 3).End();
}

// 64 x 2 one-bit pixels in version 1, packed.
std::vector<uint8_t> SmallBits1()
{
    Pict pict(1, {0, 0, 2, 64});
    return Bits1(pict, 64, 2, 8).End();
}

std::vector<uint8_t> SmallPackBits8()
{
    Pict pict(2, {0, 0, 2, 12});
    return PackBits8(pict, 12, 2, 12).End();
}

// 65535 x 65535 pixels of 8 bits, 4.29 GB, in rows packed to nothing: a
// complete picture of a size no load may allocate.
std::vector<uint8_t> HugePackBits8()
{
    Pict pict(2, {0, 0, 65535, 65535});
    const Box bounds{0, 0, 65535, 65535};
    pict.Opcode(0x98)
        .Word(0x8000 | 65534)
        .Rect(bounds)
        .PixMap(8)
        .BlackAndWhite()
        .Rect(bounds)
        .Rect(bounds)
        .Word(0);
    for (unsigned y = 0; y < 65535; ++y)
        pict.Row(65534, {});
    return pict.End();
}

std::vector<uint8_t> HugeDirect()
{
    Pict pict(2, {0, 0, 65535, 16383});
    return DirectBits(pict, 16383, 65535, true).End();
}

std::vector<uint8_t> HugeBits1()
{
    Pict pict(1, {0, 0, 65535, 65535});
    return Bits1(pict, 65535, 65535, 0).End();
}

} // namespace

TEST(PictRaster, TheBitmapTheLibraryAllocates)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool read;
        PictRaster raster;
    };

    // Opcodes before the picture that the walk passes over: a clip, a
    // comment, pen and pattern settings, a rectangle drawn, a reserved one.
    Pict withOpcodes(2, SmallFrame);
    withOpcodes.Opcode(0x1E)
        .Opcode(0x01)
        .Word(10)
        .Rect(SmallFrame)
        .Opcode(0xA1)
        .Word(100)
        .Word(3)
        .Bytes({1, 2, 3});
    withOpcodes.Opcode(0x07)
        .Long(0x00010001)
        .Opcode(0x31)
        .Rect(SmallFrame)
        .Opcode(0xA5)
        .Word(2)
        .Word(0);
    withOpcodes.Opcode(0x9C).Word(0).Opcode(0x0200).Bytes({0, 0, 0, 0});
    DirectBits(withOpcodes, 2, 3);

    Pict hugeFrame(2, {0, 0, 60000, 60000});
    DirectBits(hugeFrame, 2, 3);

    Pict region(2, SmallFrame);
    const Box bounds{0, 0, 2, 12};
    region.Opcode(0x99)
        .Word(0x8000 | 12)
        .Rect(bounds)
        .PixMap(8)
        .BlackAndWhite()
        .Rect(bounds)
        .Rect(bounds)
        .Word(0);
    region.Word(10).Rect(bounds);
    region.Row(12, {0xF5, 1}).Row(12, {0xF5, 0});

    Pict vector(2, SmallFrame);
    vector.Opcode(0x31).Rect(SmallFrame);

    Pict cutInBounds(2, SmallFrame);
    cutInBounds.Opcode(0x9A).Long(0xFF).Word(0x8008).Word(0).Word(0);

    Pict cutInRows(2, SmallFrame);
    DirectBits(cutInRows, 2, 3);

    // A run of 128 bytes in a row of 12 (or 8 pixels of one bit): the
    // library writes the whole run into its bitmap.
    Pict overrun8(2, {0, 0, 2, 12});
    PackBits8(overrun8, 12, 2, 128);
    Pict overrun1(1, {0, 0, 2, 8});
    overrun1.Opcode(0x90).Word(8).Rect({0, 0, 2, 8}).Rect({0, 0, 2, 8}).Rect({0, 0, 2, 8}).Word(0);
    overrun1.Row(8, {0x81, 0xAA}).Row(8, {0x81, 0xAA});

    // Sixteen pixels of one bit in two unpacked bytes a row: the library
    // reads sixteen bytes and writes 128 pixels a row.
    Pict unpacked1(1, {0, 0, 2, 16});
    Bits1(unpacked1, 16, 2, 0);

    // Bounds from a left of -1 to a right of 1: the library takes the
    // corners as unsigned and allocates 65 534 pixels for a width of 2.
    Pict negative(2, SmallFrame);
    negative.Opcode(0x9A).Long(0xFF).Word(0x8008).Rect({0, 0xFFFF, 3, 1}).PixMap(32);

    // The library searches for the JPEG for ever where the data ends first.
    Pict jpegMissing(2, SmallFrame);
    jpegMissing.Opcode(0x8200).Long(100).Bytes({1, 2, 3, 4});

    // A frame of 2 x 3, then no version.
    std::vector<uint8_t> zerosAfterFrame(512 + 2 + 8 + 40, 0);
    zerosAfterFrame[512 + 2 + 5] = 3;
    zerosAfterFrame[512 + 2 + 7] = 2;

    Pict jpeg(2, SmallFrame);
    Jpeg(jpeg, 65500, 65500, 3);
    Pict grey(2, SmallFrame);
    Jpeg(grey, 300, 200, 1);

    const Case cases[] = {
        {"version 2 direct colour", SmallDirect(), true, {2, 3, 32}},
        {"after opcodes the picture does not use", withOpcodes.End(), true, {2, 3, 32}},
        {"the frame is not what is allocated", hugeFrame.End(), true, {2, 3, 32}},
        {"version 2 indexed, packed", SmallPackBits8(), true, {12, 2, 8}},
        {"version 2 indexed, clipped by a region", region.End(), true, {12, 2, 8}},
        {"version 1 bitmap", SmallBits1(), true, {64, 2, 8}},
        {"huge indexed picture", HugePackBits8(), true, {65535, 65535, 8}},
        {"huge direct picture", HugeDirect(), true, {16383, 65535, 32}},
        {"huge version 1 bitmap", HugeBits1(), true, {65535, 65535, 8}},
        {"QuickTime JPEG", jpeg.End(), true, {65500, 65500, 24}},
        {"QuickTime grey JPEG", grey.End(), true, {300, 200, 8}},
        {"vector drawing only", vector.End(), false, {}},
        {"cut inside the bounds", cutInBounds.Cut(0), false, {}},
        {"cut inside the rows", cutInRows.Cut(5), false, {}},
        {"runs beyond an indexed row", overrun8.End(), false, {}},
        {"runs beyond a one-bit row", overrun1.End(), false, {}},
        {"unpacked one-bit rows", unpacked1.End(), false, {}},
        {"bounds ending before they start", negative.End(), false, {}},
        {"JPEG missing before the end", jpegMissing.Cut(0), false, {}},
        {"nothing but zeros after the frame", zerosAfterFrame, false, {}},
        {"shorter than the file header", std::vector<uint8_t>(100, 0x11), false, {}},
        {"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::istringstream in(std::string(c.bytes.begin(), c.bytes.end()));
        PictRaster raster;
        raster.width = 7;
        ASSERT_EQ(ReadPictRaster(in, raster), c.read);
        if (c.read)
        {
            EXPECT_EQ(raster.width, c.raster.width);
            EXPECT_EQ(raster.height, c.raster.height);
            EXPECT_EQ(raster.bitsPerPixel, c.raster.bitsPerPixel);
        }
    }
}

namespace
{

class ErrorCollector
{
public:
    ErrorCollector()
    {
        SetRequestorErrorHandler([this](int32_t, const wxString& text)
                                 { received.push_back(text); });
    }
    ~ErrorCollector() { SetRequestorErrorHandler(nullptr); }

    std::vector<wxString> received;
};

long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Load
{
    const char* name;
    bool forOutput;
    bool forPreview;
};

const Load Loads[] = {
    {"measuring", false, false},
    {"output", true, false},
    {"preview", true, true},
};

} // namespace

using PictLoadTest = ImageFilesTest;

// The image library reads PICTs only in whole. Pictures it can decode
// safely load in every way, with the size the reader told; the rest are
// refused with the image error naming the file before the library
// allocates, writes past its bitmap, or never returns (as it did for a
// file of zeros after the frame, or any short file named as a PICT).
TEST_F(PictLoadTest, PicturesAreCheckedBeforeTheLibraryDecodesThem)
{
    struct Case
    {
        const char* name;
        std::string file;
        std::vector<uint8_t> bytes;
        int width; // 0: refused
        int height;
    };
    std::vector<uint8_t> zeros(600, 0);
    Pict cut(2, SmallFrame);
    DirectBits(cut, 2, 3);
    Pict overrun(2, {0, 0, 2, 12});
    PackBits8(overrun, 12, 2, 128);

    const Case cases[] = {
        {"version 2 direct colour", "direct.pct", SmallDirect(), 2, 3},
        {"version 2 found by content", "direct.bin", SmallDirect(), 2, 3},
        {"version 2 indexed", "indexed.pct", SmallPackBits8(), 12, 2},
        {"version 1 bitmap", "bitmap.pict", SmallBits1(), 64, 2},
        {"huge indexed", "huge-indexed.pct", HugePackBits8(), 0, 0},
        {"huge direct", "huge-direct.pct", HugeDirect(), 0, 0},
        {"huge version 1 bitmap", "huge-bitmap.pct", HugeBits1(), 0, 0},
        {"cut inside the rows", "cut.pct", cut.Cut(5), 0, 0},
        {"runs beyond the rows", "overrun.pct", overrun.End(), 0, 0},
        {"zeros after the frame", "zeros.pct", zeros, 0, 0},
        {"a short text", "note.pct", {'h', 'e', 'l', 'l', 'o'}, 0, 0},
    };
    const long before = PeakResidentKilobytes();
    for (const Case& c : cases)
    {
        const wxString path = WriteBytes(c.file, c.bytes);
        for (const Load& load : Loads)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + load.name);
            ErrorCollector errors;
            {
                Image image(UnitPoint, 4);
                const bool loaded = image.Load(path, load.forOutput, load.forPreview, false);
                ASSERT_EQ(loaded, c.width != 0);
                if (loaded)
                {
                    EXPECT_EQ(image.GetPixelWidth(), c.width);
                    EXPECT_EQ(image.GetPixelHeight(), c.height);
                }
            }
            if (c.width != 0)
            {
                EXPECT_TRUE(errors.received.empty());
                continue;
            }
            ASSERT_EQ(errors.received.size(), 1u);
            // The image error names the file, and the size an image
            // declares when that is why it is refused.
            const wxString plain = GetTextForKey(wxT("MSG/IMAGEERROR")) + wxT(": ") + path;
            EXPECT_TRUE(errors.received[0] == plain ||
                        errors.received[0].StartsWith(plain + wxT(": the image declares ")))
                << errors.received[0];
        }
        // A test load says nothing.
        ErrorCollector errors;
        Image probe(UnitPoint, 4);
        EXPECT_EQ(probe.Load(path, false, false, true), c.width != 0) << c.name;
        EXPECT_TRUE(errors.received.empty()) << c.name;
    }
    EXPECT_LT(PeakResidentKilobytes() - before, 256 * 1024);
}

// The samples of a decoded picture are those the file holds: red from the
// column, green from the row, blue 200 (rows counted from the top).
TEST_F(PictLoadTest, DirectColourSamplesAreThePictures)
{
    Image image(UnitPoint, 0);
    ASSERT_TRUE(image.Load(WriteBytes("direct.pct", SmallDirect()), true, false, false));
    bool convert = false;
    ASSERT_EQ(image.GetBitsPerComponent(convert), 8);
    const HostBuffer pixels = image.GetPixelData();
    ASSERT_TRUE(pixels);
    const std::vector<uint8_t> expected = {1,  100, 200, 11, 100, 200, 1,  101, 200,
                                           11, 101, 200, 1,  102, 200, 11, 102, 200};
    EXPECT_EQ(std::vector<uint8_t>(pixels.get(), pixels.get() + expected.size()), expected);
}
