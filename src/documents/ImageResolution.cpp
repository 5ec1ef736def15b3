#include "Image.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadBytes(std::FILE* file, uint8_t* out, std::size_t count)
{
    return std::fread(out, 1, count, file) == count;
}

uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// What a header says about the resolution.
enum class Stated
{
    Yes,
    No,
    Unknown,
};

// A PNG states its resolution in a pHYs chunk in pixels per metre, before
// the image data; a chunk in no unit gives only the aspect ratio.
Stated PngResolution(std::FILE* file)
{
    uint8_t signature[8];
    if (!ReadBytes(file, signature, sizeof signature) || std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) != 0)
        return Stated::Unknown;
    for (int chunk = 0; chunk < 1000; ++chunk)
    {
        uint8_t head[8];
        if (!ReadBytes(file, head, sizeof head))
            return Stated::Unknown;
        const uint32_t length = BigEndian32(head);
        if (std::memcmp(head + 4, "pHYs", 4) == 0)
        {
            uint8_t body[9];
            if (length < sizeof body || !ReadBytes(file, body, sizeof body))
                return Stated::Unknown;
            return body[8] == 1 && BigEndian32(body) > 0 && BigEndian32(body + 4) > 0 ? Stated::Yes : Stated::No;
        }
        if (std::memcmp(head + 4, "IDAT", 4) == 0 || std::memcmp(head + 4, "IEND", 4) == 0)
            return Stated::No;
        if (length > 0x7FFFFFFFu || std::fseek(file, static_cast<long>(length) + 4, SEEK_CUR) != 0)
            return Stated::Unknown;
    }
    return Stated::Unknown;
}

// The JPEG reader takes the resolution from the JFIF header only, in dots
// per inch or per centimetre; density unit 0 gives only the aspect ratio.
Stated JpegResolution(std::FILE* file)
{
    uint8_t soi[2];
    if (!ReadBytes(file, soi, sizeof soi) || soi[0] != 0xFF || soi[1] != 0xD8)
        return Stated::Unknown;
    for (int segment = 0; segment < 1000; ++segment)
    {
        int c = std::fgetc(file);
        if (c != 0xFF)
            return Stated::Unknown;
        while (c == 0xFF)
            c = std::fgetc(file);
        if (c == EOF)
            return Stated::Unknown;
        if (c == 0xDA || c == 0xD9)
            return Stated::No;
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD7))
            continue;
        uint8_t lengthBytes[2];
        if (!ReadBytes(file, lengthBytes, sizeof lengthBytes))
            return Stated::Unknown;
        const long length = (long(lengthBytes[0]) << 8) | lengthBytes[1];
        if (length < 2)
            return Stated::Unknown;
        if (c == 0xE0 && length >= 2 + 12)
        {
            uint8_t jfif[12];
            if (!ReadBytes(file, jfif, sizeof jfif))
                return Stated::Unknown;
            if (std::memcmp(jfif, "JFIF\0", 5) == 0)
                return jfif[7] == 1 || jfif[7] == 2 ? Stated::Yes : Stated::No;
            if (std::fseek(file, length - 2 - 12, SEEK_CUR) != 0)
                return Stated::Unknown;
            continue;
        }
        if (std::fseek(file, length - 2, SEEK_CUR) != 0)
            return Stated::Unknown;
    }
    return Stated::Unknown;
}

// A TIFF states its resolution with the XResolution tag of its first
// directory.
Stated TiffResolution(std::FILE* file)
{
    uint8_t header[8];
    if (!ReadBytes(file, header, sizeof header))
        return Stated::Unknown;
    const bool little = header[0] == 'I' && header[1] == 'I';
    const bool big = header[0] == 'M' && header[1] == 'M';
    const auto read16 = [&](const uint8_t* p) {
        return little ? uint32_t(p[0] | (p[1] << 8)) : uint32_t((p[0] << 8) | p[1]);
    };
    const auto read32 = [&](const uint8_t* p) {
        return little ? (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]
                      : BigEndian32(p);
    };
    if ((!little && !big) || read16(header + 2) != 42)
        return Stated::Unknown;
    const uint32_t directory = read32(header + 4);
    if (directory > 0x7FFFFFFFu || std::fseek(file, static_cast<long>(directory), SEEK_SET) != 0)
        return Stated::Unknown;
    uint8_t countBytes[2];
    if (!ReadBytes(file, countBytes, sizeof countBytes))
        return Stated::Unknown;
    const uint32_t count = read16(countBytes);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t entry[12];
        if (!ReadBytes(file, entry, sizeof entry))
            return Stated::Unknown;
        if (read16(entry) == 282)
            return Stated::Yes;
    }
    return Stated::No;
}

} // namespace

bool ImageFileCarriesResolution(const wxString& path, FREE_IMAGE_FORMAT format)
{
    if (format != FIF_PNG && format != FIF_JPEG && format != FIF_TIFF)
        return true;
    const wxCharBuffer name = path.fn_str();
    if (name.data() == nullptr)
        return true;
    const File file(std::fopen(name.data(), "rb"));
    if (!file)
        return true;
    Stated stated = Stated::Unknown;
    switch (format)
    {
    case FIF_PNG:
        stated = PngResolution(file.get());
        break;
    case FIF_JPEG:
        stated = JpegResolution(file.get());
        break;
    default:
        stated = TiffResolution(file.get());
        break;
    }
    // A header this reader cannot follow is left to the library's reading.
    return stated != Stated::No;
}
