#include "PictRaster.h"

#include <algorithm>

// The walk follows the image library's reader rather than the format's own
// description where the two differ (text opcodes and regions whose data it
// does not skip, the reserved opcodes it sizes its own way), since the
// point is to find the picture the library will find.

namespace
{

constexpr uint64_t FileHeaderSize = 512;
// Data lengths of the opcodes below 0xA2 that the library skips by a fixed
// count; WordLength marks those whose data starts with its own length.
constexpr int WordLength = -1;
constexpr int Special = -2;

// The image library reads big-endian values from a position it keeps; the
// cursor keeps the same position and fails where the library would read
// past the end (it would then see zeros and, in places, never stop).
class Cursor
{
public:
    explicit Cursor(std::istream& in) : in(in)
    {
        in.seekg(0, std::ios::end);
        const std::streamoff end = in.tellg();
        size = end > 0 ? static_cast<uint64_t>(end) : 0;
        in.seekg(0);
    }

    uint64_t Position() const { return position; }

    bool Seek(uint64_t target)
    {
        if (target > size)
            return false;
        position = target;
        in.clear();
        in.seekg(static_cast<std::streamoff>(target));
        return static_cast<bool>(in);
    }

    bool Skip(uint64_t count) { return count <= size - position && Seek(position + count); }

    bool Byte(unsigned& value)
    {
        if (position >= size)
            return false;
        const int c = in.get();
        if (c == std::char_traits<char>::eof())
            return false;
        ++position;
        value = static_cast<unsigned>(c);
        return true;
    }

    bool Word(unsigned& value)
    {
        unsigned high = 0;
        unsigned low = 0;
        if (!Byte(high) || !Byte(low))
            return false;
        value = (high << 8) | low;
        return true;
    }

    bool Long(uint32_t& value)
    {
        unsigned high = 0;
        unsigned low = 0;
        if (!Word(high) || !Word(low))
            return false;
        value = (static_cast<uint32_t>(high) << 16) | low;
        return true;
    }

private:
    std::istream& in;
    uint64_t size = 0;
    uint64_t position = 0;
};

// The library keeps a rectangle's corners as unsigned 16-bit values and its
// extents as their differences; a negative difference becomes a huge
// positive size in its allocation, so only a rectangle whose right and
// bottom lie beyond its left and top is taken.
struct Rect
{
    unsigned top = 0;
    unsigned left = 0;
    unsigned bottom = 0;
    unsigned right = 0;

    bool Read(Cursor& cursor)
    {
        return cursor.Word(top) && cursor.Word(left) && cursor.Word(bottom) && cursor.Word(right);
    }
    bool Proper() const { return right > left && bottom > top; }
    uint32_t Width() const { return right - left; }
    uint32_t Height() const { return bottom - top; }
};

// The fields of a pixel map after its bounds that matter here.
struct PixMap
{
    unsigned pixelSize = 0;
    unsigned componentCount = 0;

    bool Read(Cursor& cursor)
    {
        // Version, packing type, packed size and the two resolutions, then
        // the pixel type, before the pixel size and component count.
        if (!cursor.Skip(2 + 2 + 4 + 4 + 4 + 2) || !cursor.Word(pixelSize) ||
            !cursor.Word(componentCount))
            return false;
        // Component size, plane bytes, colour table handle and reserved.
        return cursor.Skip(2 + 4 + 4 + 4);
    }
};

int OpcodeDataLength(unsigned opcode)
{
    struct Range
    {
        unsigned first;
        unsigned last;
        int length;
    };
    static const Range ranges[] = {
        {0x00, 0x00, 0},          {0x01, 0x01, Special},    {0x02, 0x02, 8},
        {0x03, 0x03, 2},          {0x04, 0x04, 1},          {0x05, 0x05, 2},
        {0x06, 0x07, 4},          {0x08, 0x08, 2},          {0x09, 0x0A, 8},
        {0x0B, 0x0C, 4},          {0x0D, 0x0D, 2},          {0x0E, 0x0F, 4},
        {0x10, 0x10, 8},          {0x11, 0x11, 1},          {0x12, 0x14, Special},
        {0x15, 0x16, 2},          {0x17, 0x19, 0},          {0x1A, 0x1B, 6},
        {0x1C, 0x1C, 0},          {0x1D, 0x1D, 6},          {0x1E, 0x1E, 0},
        {0x1F, 0x1F, 6},          {0x20, 0x20, 8},          {0x21, 0x21, 4},
        {0x22, 0x22, 6},          {0x23, 0x23, 2},          {0x24, 0x27, WordLength},
        {0x28, 0x2B, 0},          {0x2C, 0x2F, WordLength}, {0x30, 0x37, 8},
        {0x38, 0x3F, 0},          {0x40, 0x47, 8},          {0x48, 0x4F, 0},
        {0x50, 0x57, 8},          {0x58, 0x5F, 0},          {0x60, 0x67, 12},
        {0x68, 0x6F, 4},          {0x70, 0x77, Special},    {0x78, 0x8F, 0},
        {0x90, 0x91, Special},    {0x92, 0x97, WordLength}, {0x98, 0x9A, Special},
        {0x9B, 0x9F, WordLength}, {0xA0, 0xA0, 2},          {0xA1, 0xA1, Special},
    };
    for (const Range& range : ranges)
        if (opcode >= range.first && opcode <= range.last)
            return range.length;
    return Special;
}

// A colour table: seed, flags, the count less one, and an index and three
// 16-bit samples per entry. The library stops at an index beyond the count
// or beyond 256, and copies count entries into a palette of 256.
bool SkipColourTable(Cursor& cursor, bool copiedToPalette)
{
    uint32_t seed = 0;
    unsigned flags = 0;
    unsigned last = 0;
    if (!cursor.Long(seed) || !cursor.Word(flags) || !cursor.Word(last))
        return false;
    const unsigned count = (last + 1) & 0xFFFF;
    if (copiedToPalette && count > 256)
        return false;
    for (unsigned i = 0; i < count; ++i)
    {
        unsigned index = 0;
        if (!cursor.Word(index))
            return false;
        if ((flags & 0x8000) != 0)
            index = i;
        if (index >= count || index >= 256 || !cursor.Skip(6))
            return false;
    }
    return true;
}

// A region or polygon: its size, counting the size word itself.
bool SkipRegion(Cursor& cursor)
{
    unsigned length = 0;
    return cursor.Word(length) && cursor.Skip((length - 2) & 0xFFFF);
}

// The length of a packed row: a word where a row holds more than 250 bytes.
bool RowLength(Cursor& cursor, unsigned rowBytes, unsigned& length)
{
    if (rowBytes > 250)
        return cursor.Word(length);
    return cursor.Byte(length);
}

// One packed row of whole bytes (8 and 32 bits per pixel): runs and
// literals until the row's length is used, expanding to at most capacity
// bytes.
bool PackedByteRow(Cursor& cursor, unsigned length, uint64_t capacity)
{
    uint64_t written = 0;
    for (unsigned used = 0; used < length;)
    {
        unsigned flag = 0;
        if (!cursor.Byte(flag))
            return false;
        if (flag == 0x80)
        {
            ++used;
        }
        else if ((flag & 0x80) != 0)
        {
            unsigned value = 0;
            if (!cursor.Byte(value))
                return false;
            written += (flag ^ 0xFF) + 2;
            used += 2;
        }
        else
        {
            if (!cursor.Skip(flag + 1))
                return false;
            written += flag + 1;
            used += flag + 2;
        }
    }
    return written <= capacity;
}

// Rows of 32 bits per pixel, as colour planes: each unpacked into a line
// buffer of rowBytes, from which the library takes three or four planes of
// width bytes.
bool Rows32(Cursor& cursor, const Rect& bounds, unsigned rowBytes, unsigned componentCount)
{
    if (rowBytes == 0)
        rowBytes = (bounds.Width() * 4) & 0xFFFF;
    const uint64_t planes = componentCount == 3 ? 3 : 4;
    if (rowBytes < planes * bounds.Width())
        return false;
    for (uint32_t row = 0; row < bounds.Height(); ++row)
    {
        unsigned length = 0;
        if (!RowLength(cursor, rowBytes, length))
            return false;
        if (rowBytes < 8 ? !cursor.Skip(rowBytes) : !PackedByteRow(cursor, length, rowBytes))
            return false;
    }
    return true;
}

// The bytes of a row of the library's 8-bit bitmap, padded to 32 bits.
uint64_t Pitch8(const Rect& bounds)
{
    return (uint64_t(bounds.Width()) + 3) & ~uint64_t(3);
}

// Rows of 8 bits per pixel, unpacked straight into the bitmap's rows.
bool Rows8(Cursor& cursor, const Rect& bounds, unsigned rowBytes)
{
    rowBytes &= 0x7FFF;
    if (rowBytes == 0)
        rowBytes = bounds.Width() & 0xFFFF;
    const uint64_t capacity = Pitch8(bounds);
    for (uint32_t row = 0; row < bounds.Height(); ++row)
    {
        unsigned length = 0;
        if (!RowLength(cursor, rowBytes, length))
            return false;
        if (rowBytes < 8)
        {
            if (rowBytes > capacity || !cursor.Skip(rowBytes))
                return false;
        }
        else if (!PackedByteRow(cursor, length, capacity))
        {
            return false;
        }
    }
    return true;
}

// Rows of 1, 2, 4 or 16 bits per pixel, expanded to one byte (or, for 16
// bits, four) per pixel. Besides the pixels of its bytes, the library's
// expansion of n source bytes of fewer than 8 bits reads and writes a few
// more when n is not a whole number of pixel groups: with 4 bits one more
// for an odd n, with 2 and 1 bits one less than the leftover count.
bool RowsOfBits(Cursor& cursor, const Rect& bounds, unsigned rowBytes, unsigned pixelSize)
{
    unsigned unit = 0;
    switch (pixelSize)
    {
    case 1:
        unit = 8;
        break;
    case 2:
        unit = 4;
        break;
    case 4:
        unit = 2;
        break;
    case 16:
        unit = 4;
        break;
    default:
        return false;
    }
    const bool wide = pixelSize == 16;
    if (!wide)
        rowBytes &= 0x7FFF;
    if (rowBytes == 0)
        rowBytes = (bounds.Width() * (wide ? 2 : 1)) & 0xFFFF;
    if (rowBytes < 8)
    {
        // Unpacked: the library reads width pixels of 16 bits, but width
        // bytes for fewer bits, expanding each to a whole byte of pixels.
        if (!wide)
            return false;
        return cursor.Skip(uint64_t(bounds.Width()) * 2 * bounds.Height());
    }
    const uint64_t capacity = wide ? uint64_t(bounds.Width()) * 4 : Pitch8(bounds);
    const auto extra = [pixelSize](unsigned count) -> unsigned
    {
        if (pixelSize == 4)
            return count & 1;
        const unsigned group = pixelSize == 2 ? 3 : 7;
        return (count & group) != 0 ? (count & group) - 1 : 0;
    };
    for (uint32_t row = 0; row < bounds.Height(); ++row)
    {
        unsigned length = 0;
        if (!RowLength(cursor, rowBytes, length))
            return false;
        uint64_t offset = 0;
        uint64_t reach = 0;
        for (unsigned used = 0; used < length;)
        {
            unsigned flag = 0;
            if (!cursor.Byte(flag))
                return false;
            if (flag == 0x80)
            {
                ++used;
                continue;
            }
            const bool run = (flag & 0x80) != 0;
            const unsigned count = run ? (flag ^ 0xFF) + 2 : flag + 1;
            // A run expands one source unit and repeats it.
            const unsigned read = run ? 1 : count;
            const uint64_t source = wide ? uint64_t(read) * 2 : read + extra(read);
            if (!cursor.Skip(source))
                return false;
            const uint64_t expanded = uint64_t(read) * unit + (wide ? 0 : extra(read));
            reach = std::max(reach, offset + std::max(uint64_t(count) * unit, expanded));
            offset += uint64_t(count) * unit;
            used += run ? (wide ? 3 : 2) : (wide ? 2 * count : count) + 1;
        }
        if (reach > capacity)
            return false;
    }
    return true;
}

// A QuickTime JPEG: the library looks for the JPEG's start within the
// opcode's length (for ever, where the data ends first) and hands the rest
// to its JPEG reader, which allocates the frame the JPEG declares.
bool ReadEmbeddedJpeg(Cursor& cursor, PictRaster& raster)
{
    uint32_t length = 0;
    if (!cursor.Long(length) || static_cast<int32_t>(length) <= 0)
        return false;
    bool found = false;
    for (uint32_t i = 0; i < length && !found; ++i)
    {
        const uint64_t at = cursor.Position();
        unsigned first = 0;
        unsigned second = 0;
        if (!cursor.Byte(first) || !cursor.Byte(second))
            return false;
        found = first == 0xFF && second == 0xD8;
        if (!cursor.Seek(found ? at + 2 : at + 1))
            return false;
    }
    if (!found)
        return false;
    for (;;)
    {
        unsigned marker = 0;
        if (!cursor.Byte(marker) || marker != 0xFF)
            return false;
        do
        {
            if (!cursor.Byte(marker))
                return false;
        } while (marker == 0xFF);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        unsigned segment = 0;
        if (!cursor.Word(segment) || segment < 2)
            return false;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame)
        {
            if (!cursor.Skip(segment - 2))
                return false;
            continue;
        }
        unsigned precision = 0;
        unsigned height = 0;
        unsigned width = 0;
        unsigned components = 0;
        if (!cursor.Byte(precision) || !cursor.Word(height) || !cursor.Word(width) ||
            !cursor.Byte(components) || width == 0 || height == 0 || components == 0)
            return false;
        raster.width = width;
        raster.height = height;
        raster.bitsPerPixel = components == 1 ? 8 : components >= 4 ? 32 : 24;
        return true;
    }
}

enum class Picture
{
    None,
    DirectBits,
    PixMap,
    BitMap,
    Jpeg,
};

struct Found
{
    Picture picture = Picture::None;
    unsigned rowBytes = 0;
    bool region = false;
};

// Skips one opcode's data the library's way; false at damage, at the end
// of the data, or at the picture (which is then in found).
bool SkipOpcode(Cursor& cursor, unsigned opcode, Found& found, PictRaster& raster)
{
    if (opcode == 0xFF || opcode == 0xFFFF)
        return false; // the end of a drawing without a picture
    if (opcode < 0xA2)
    {
        const int length = OpcodeDataLength(opcode);
        if (length >= 0)
            return cursor.Skip(static_cast<unsigned>(length));
        unsigned word = 0;
        if (length == WordLength)
            return cursor.Word(word) && cursor.Skip(word);
        switch (opcode)
        {
        case 0x01:
            // A clipping region; the library steps back for a size below
            // its own word, which no drawing has.
            if (!cursor.Word(word) || word < 2)
                return false;
            return cursor.Skip(word == 10 ? 8 : word - 2);
        case 0x12:
        case 0x13:
        case 0x14:
        {
            unsigned type = 0;
            if (!cursor.Word(type))
                return false;
            if (type == 2)
                return cursor.Skip(8 + 5);
            if (type != 1 || !cursor.Skip(8))
                return false;
            unsigned rowBytes = 0;
            Rect bounds;
            PixMap map;
            if (!cursor.Word(rowBytes) || !bounds.Read(cursor) || !map.Read(cursor) ||
                !SkipColourTable(cursor, false))
                return false;
            // The pattern's pixels, skipped row by row; the bounds are
            // differences of unsigned corners here as well.
            const int height = static_cast<int>(bounds.bottom) - static_cast<int>(bounds.top);
            const int width = static_cast<int>(bounds.right) - static_cast<int>(bounds.left);
            if (map.pixelSize <= 8)
                rowBytes &= 0x7FFF;
            unsigned rowWidth = static_cast<unsigned>(width) & 0xFFFF;
            if (map.pixelSize == 16)
                rowWidth = (rowWidth * 2) & 0xFFFF;
            if (rowBytes == 0)
                rowBytes = rowWidth;
            if (height <= 0)
                return rowBytes >= 8 || height == 0;
            if (rowBytes < 8)
                return cursor.Skip(uint64_t(rowBytes) * static_cast<unsigned>(height));
            for (int row = 0; row < height; ++row)
            {
                unsigned length = 0;
                if (!RowLength(cursor, rowBytes, length) || !cursor.Skip(length))
                    return false;
            }
            return true;
        }
        case 0x70:
        case 0x71:
        case 0x72:
        case 0x73:
        case 0x74:
        case 0x75:
        case 0x76:
        case 0x77:
            return SkipRegion(cursor);
        case 0x90:
        case 0x91:
        case 0x98:
        case 0x99:
            if (!cursor.Word(found.rowBytes))
                return false;
            found.region = (opcode & 1) != 0;
            found.picture = (found.rowBytes & 0x8000) != 0 ? Picture::PixMap : Picture::BitMap;
            return false;
        case 0x9A:
            // A base address and row bytes that the library passes over.
            if (!cursor.Skip(4 + 2))
                return false;
            found.picture = Picture::DirectBits;
            return false;
        case 0xA1:
        {
            unsigned kind = 0;
            return cursor.Word(kind) && cursor.Word(word) && cursor.Skip(word);
        }
        default:
            return false;
        }
    }
    if (opcode == 0x0C00)
        return cursor.Skip(24); // the extended header
    if (opcode == 0x8200)
    {
        found.picture = ReadEmbeddedJpeg(cursor, raster) ? Picture::Jpeg : Picture::None;
        return false;
    }
    if (opcode <= 0xAF)
    {
        unsigned length = 0;
        return cursor.Word(length) && cursor.Skip(length);
    }
    if (opcode <= 0xCF || (opcode >= 0x8000 && opcode <= 0x80FF))
        return true;
    // The library compares with decimal 8100 here, so opcodes from 0x1FA4
    // on carry a 32-bit length as well.
    if (opcode <= 0xFE || opcode >= 8100)
    {
        uint32_t length = 0;
        return cursor.Long(length) && static_cast<int32_t>(length) >= 0 && cursor.Skip(length);
    }
    return cursor.Skip((opcode >> 7) & 0xFF);
}

// Walks to the first picture; its opcode's own fields follow in the cursor.
bool FindPicture(Cursor& cursor, Found& found, PictRaster& raster)
{
    Rect frame;
    unsigned size = 0;
    if (!cursor.Skip(FileHeaderSize) || !cursor.Word(size) || !frame.Read(cursor))
        return false;
    unsigned byte = 0;
    do
    {
        if (!cursor.Byte(byte))
            return false;
    } while (byte == 0);
    unsigned version = 0;
    if (byte != 0x11 || !cursor.Byte(version))
        return false;
    if (version == 2 && (!cursor.Byte(byte) || byte != 0xFF))
        return false;

    for (;;)
    {
        const uint64_t start = cursor.Position();
        // Version 2 opcodes are words at even positions.
        unsigned opcode = 0;
        if ((version == 1 || start % 2 != 0) && !cursor.Byte(opcode))
            return false;
        if (version == 2 && !cursor.Word(opcode))
            return false;
        if (!SkipOpcode(cursor, opcode, found, raster))
            return found.picture != Picture::None;
        if (cursor.Position() == start)
            return false;
    }
}

} // namespace

bool ReadPictRaster(std::istream& in, PictRaster& raster)
{
    raster = PictRaster();
    Cursor cursor(in);
    Found found;
    PictRaster jpeg;
    if (!FindPicture(cursor, found, jpeg))
        return false;
    if (found.picture == Picture::Jpeg)
    {
        raster = jpeg;
        return true;
    }

    Rect bounds;
    if (!bounds.Read(cursor))
        return false;
    PixMap map;
    map.pixelSize = 1;
    unsigned mode = 0;
    switch (found.picture)
    {
    case Picture::DirectBits:
        // Source and destination rectangles and the transfer mode.
        if (!map.Read(cursor) || !cursor.Skip(8 + 8) || !cursor.Word(mode))
            return false;
        break;
    case Picture::PixMap:
        if (!map.Read(cursor) || !SkipColourTable(cursor, map.pixelSize <= 8) ||
            !cursor.Skip(8 + 8) || !cursor.Word(mode) || (found.region && !SkipRegion(cursor)))
            return false;
        break;
    default:
        if (!cursor.Skip(8 + 8) || !cursor.Word(mode) || (found.region && !SkipRegion(cursor)))
            return false;
        break;
    }
    if (!bounds.Proper())
        return false;

    // The library reads the rows of a DirectBitsRect as if its row bytes
    // were 0, those of the other opcodes with the row bytes they state.
    const unsigned rowBytes = found.picture == Picture::DirectBits ? 0 : found.rowBytes;
    bool rows = false;
    if (map.pixelSize == 32)
        rows = Rows32(cursor, bounds, rowBytes, map.componentCount);
    else if (map.pixelSize == 8)
        rows = Rows8(cursor, bounds, rowBytes);
    else
        rows = RowsOfBits(cursor, bounds, rowBytes, map.pixelSize);
    if (!rows)
        return false;

    raster.width = bounds.Width();
    raster.height = bounds.Height();
    raster.bitsPerPixel = map.pixelSize > 8 ? 32 : 8;
    return true;
}
