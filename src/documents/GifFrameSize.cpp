#include "GifFrameSize.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int ExtensionIntroducer = 0x21;
constexpr int ImageSeparator = 0x2C;
// The flag of a colour table and the bits of its size, in the packed byte
// of the logical screen and of an image descriptor.
constexpr int ColourTableFlag = 0x80;
constexpr int ColourTableSize = 0x07;

unsigned LittleEndian16(const unsigned char* p)
{
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
}

bool Skip(std::istream& in, std::streamoff count)
{
    in.seekg(count, std::ios::cur);
    return static_cast<bool>(in);
}

bool SkipColourTable(std::istream& in, int packed)
{
    if ((packed & ColourTableFlag) == 0)
        return true;
    return Skip(in, 3 * (std::streamoff(2) << (packed & ColourTableSize)));
}

// Data sub-blocks: a length byte and that many bytes, until a length of 0.
bool SkipSubBlocks(std::istream& in)
{
    for (;;)
    {
        const int length = in.get();
        if (length == std::char_traits<char>::eof())
            return false;
        if (length == 0)
            return true;
        if (!Skip(in, length))
            return false;
    }
}
} // namespace

bool ReadGifLargestFrame(std::istream& in, uint64_t& pixels)
{
    pixels = 0;
    unsigned char header[13];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return false;
    if (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0)
        return false;
    pixels = uint64_t(LittleEndian16(header + 6)) * LittleEndian16(header + 8);
    if (!SkipColourTable(in, header[10]))
        return true;

    for (;;)
    {
        const int block = in.get();
        if (block == ExtensionIntroducer)
        {
            if (in.get() == std::char_traits<char>::eof() || !SkipSubBlocks(in))
                return true;
        }
        else if (block == ImageSeparator)
        {
            unsigned char descriptor[9];
            if (!in.read(reinterpret_cast<char*>(descriptor), sizeof descriptor))
                return true;
            pixels = std::max(pixels, uint64_t(LittleEndian16(descriptor + 4)) * LittleEndian16(descriptor + 6));
            // The colour table, the LZW code size and the image data.
            if (!SkipColourTable(in, descriptor[8]) || in.get() == std::char_traits<char>::eof() ||
                !SkipSubBlocks(in))
                return true;
        }
        else
        {
            // The trailer, the end of the data, or damage.
            return true;
        }
    }
}
