#include "Image.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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

// Reads TIFF-structured data in its byte order, within its bounds.
class TiffReader
{
public:
    TiffReader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size)
    {
        if (size >= 8 && data[0] == 'I' && data[1] == 'I')
            m_little = true;
        else if (size >= 8 && data[0] == 'M' && data[1] == 'M')
            m_little = false;
        else
            m_size = 0;
        if (m_size != 0 && U16(2) != 42)
            m_size = 0;
    }

    bool IsValid() const { return m_size != 0; }
    bool Has(std::size_t offset, std::size_t count) const { return offset <= m_size && count <= m_size - offset; }
    uint32_t U16(std::size_t at) const
    {
        const uint8_t* p = m_data + at;
        return m_little ? uint32_t(p[0] | (p[1] << 8)) : uint32_t((p[0] << 8) | p[1]);
    }
    uint32_t U32(std::size_t at) const
    {
        const uint8_t* p = m_data + at;
        return m_little ? (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]
                        : BigEndian32(p);
    }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    bool m_little = true;
};

// Dots per inch into dots per metre as the Windows imaging library gave
// them: single precision, truncated.
int32_t DpiToDotsPerMetre(double dpi)
{
    const float value = static_cast<float>(dpi) * 1000.0f / 25.4f;
    return value >= 1.0f && value < 2.0e9f ? static_cast<int32_t>(value) : 0;
}

// The resolution of the first directory of an EXIF block (a TIFF structure),
// or nothing.
bool ExifResolution(const uint8_t* data, std::size_t size, int32_t& dpmX, int32_t& dpmY)
{
    const TiffReader tiff(data, size);
    if (!tiff.IsValid())
        return false;
    const uint32_t directory = tiff.U32(4);
    if (!tiff.Has(directory, 2))
        return false;
    const uint32_t count = tiff.U16(directory);
    double x = 0;
    double y = 0;
    uint32_t unit = 2;
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::size_t entry = directory + 2 + std::size_t(i) * 12;
        if (!tiff.Has(entry, 12))
            return false;
        const uint32_t tag = tiff.U16(entry);
        const uint32_t type = tiff.U16(entry + 2);
        if ((tag == 282 || tag == 283) && type == 5)
        {
            const uint32_t at = tiff.U32(entry + 8);
            if (!tiff.Has(at, 8) || tiff.U32(at + 4) == 0)
                continue;
            (tag == 282 ? x : y) = static_cast<double>(tiff.U32(at)) / tiff.U32(at + 4);
        }
        else if (tag == 296 && type == 3)
        {
            unit = tiff.U16(entry + 8);
        }
    }
    if (unit == 3)
    {
        x *= 2.54;
        y *= 2.54;
    }
    else if (unit != 2)
    {
        return false;
    }
    dpmX = DpiToDotsPerMetre(x);
    dpmY = DpiToDotsPerMetre(y);
    return dpmX > 0;
}

// A PNG states its resolution in a pHYs chunk in pixels per metre, before
// the image data; a chunk in no unit gives only the aspect ratio.
StatedResolution PngResolution(std::FILE* file)
{
    StatedResolution unknown;
    StatedResolution none;
    none.stated = false;
    uint8_t signature[8];
    if (!ReadBytes(file, signature, sizeof signature) || std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) != 0)
        return unknown;
    for (int chunk = 0; chunk < 1000; ++chunk)
    {
        uint8_t head[8];
        if (!ReadBytes(file, head, sizeof head))
            return unknown;
        const uint32_t length = BigEndian32(head);
        if (std::memcmp(head + 4, "pHYs", 4) == 0)
        {
            uint8_t body[9];
            if (length < sizeof body || !ReadBytes(file, body, sizeof body))
                return unknown;
            return body[8] == 1 && BigEndian32(body) > 0 && BigEndian32(body + 4) > 0 ? unknown : none;
        }
        if (std::memcmp(head + 4, "IDAT", 4) == 0 || std::memcmp(head + 4, "IEND", 4) == 0)
            return none;
        if (length > 0x7FFFFFFFu || std::fseek(file, static_cast<long>(length) + 4, SEEK_CUR) != 0)
            return unknown;
    }
    return unknown;
}

// FreeImage reads a JPEG's resolution from its JFIF header only, in dots per
// inch or per centimetre (density unit 0 gives only an aspect ratio). Files
// without a JFIF header, as CMYK JPEGs are written, keep theirs in EXIF.
StatedResolution JpegResolution(std::FILE* file)
{
    StatedResolution result;
    uint8_t soi[2];
    if (!ReadBytes(file, soi, sizeof soi) || soi[0] != 0xFF || soi[1] != 0xD8)
        return result;
    int jfifUnit = -1;
    int32_t exifX = 0;
    int32_t exifY = 0;
    for (int segment = 0; segment < 1000; ++segment)
    {
        int c = std::fgetc(file);
        if (c != 0xFF)
            return result;
        while (c == 0xFF)
            c = std::fgetc(file);
        if (c == EOF)
            return result;
        if (c == 0xDA || c == 0xD9)
            break;
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD7))
            continue;
        uint8_t lengthBytes[2];
        if (!ReadBytes(file, lengthBytes, sizeof lengthBytes))
            return result;
        const std::size_t length = (std::size_t(lengthBytes[0]) << 8) | lengthBytes[1];
        if (length < 2)
            return result;
        if (c == 0xE0 || c == 0xE1)
        {
            std::vector<uint8_t> body(length - 2);
            if (!ReadBytes(file, body.data(), body.size()))
                return result;
            if (c == 0xE0 && body.size() >= 12 && std::memcmp(body.data(), "JFIF\0", 5) == 0 && jfifUnit < 0)
                jfifUnit = body[7];
            else if (c == 0xE1 && body.size() > 6 && std::memcmp(body.data(), "Exif\0\0", 6) == 0 && exifX == 0)
                ExifResolution(body.data() + 6, body.size() - 6, exifX, exifY);
            continue;
        }
        if (std::fseek(file, static_cast<long>(length) - 2, SEEK_CUR) != 0)
            return result;
    }
    if (jfifUnit == 1 || jfifUnit == 2)
        return result;
    if (exifX > 0)
    {
        result.dotsPerMetreX = exifX;
        result.dotsPerMetreY = exifY;
        return result;
    }
    result.stated = false;
    return result;
}

// A TIFF states its resolution with the XResolution tag of its first
// directory.
StatedResolution TiffResolution(std::FILE* file)
{
    StatedResolution result;
    uint8_t header[8];
    if (!ReadBytes(file, header, sizeof header))
        return result;
    const TiffReader head(header, sizeof header);
    if (!head.IsValid())
        return result;
    const uint32_t directory = head.U32(4);
    uint8_t countBytes[2];
    if (directory > 0x7FFFFFFFu || std::fseek(file, static_cast<long>(directory), SEEK_SET) != 0 ||
        !ReadBytes(file, countBytes, sizeof countBytes))
        return result;
    // The count in the file's byte order, read through a header of that order.
    uint8_t probe[8] = {header[0], header[1], header[2], header[3], countBytes[0], countBytes[1], 0, 0};
    const uint32_t count = TiffReader(probe, sizeof probe).U16(4);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t entry[12];
        if (!ReadBytes(file, entry, sizeof entry))
            return result;
        std::memcpy(probe + 4, entry, 2);
        if (TiffReader(probe, sizeof probe).U16(4) == 282)
            return result;
    }
    result.stated = false;
    return result;
}

} // namespace

StatedResolution ReadStatedResolution(const wxString& path, FREE_IMAGE_FORMAT format)
{
    if (format != FIF_PNG && format != FIF_JPEG && format != FIF_TIFF)
        return StatedResolution();
    const wxCharBuffer name = path.fn_str();
    if (name.data() == nullptr)
        return StatedResolution();
    const File file(std::fopen(name.data(), "rb"));
    if (!file)
        return StatedResolution();
    switch (format)
    {
    case FIF_PNG:
        return PngResolution(file.get());
    case FIF_JPEG:
        return JpegResolution(file.get());
    default:
        return TiffResolution(file.get());
    }
}
