/*
 * Draws bitmaps in memory with FreeImage, writes them to a temporary folder and returns their
 * paths as wxString. WriteRgb and WriteCmyk fill the pixels and hand the bitmap to Save, which
 * sets the resolution and writes the file; WriteBytes and ReadBytes move raw bytes without
 * FreeImage. Failed allocations and saves are recorded as non-fatal test failures, so a returned
 * path does not prove that the file exists.
 */
#pragma once

// Small image files written by the tests themselves, in a temporary folder
// that goes away with the fixture.

#include "Image.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Alpha defaults to opaque, so a pixel function for a 24-bit image can leave it out.
struct Rgba
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};

class ImageFilesTest : public testing::Test
{
protected:
    wxString PathOf(const std::string& name) const { return wxString::FromUTF8((m_folder / name).string()); }

    // A 24- or 32-bit image whose pixel at (x, y), y counted from the top,
    // comes from the function.
    wxString WriteRgb(const std::string& name, FREE_IMAGE_FORMAT format, int width, int height, unsigned dpmX,
                      unsigned dpmY, const std::function<Rgba(int, int)>& pixel, int bpp = 24, int flags = 0)
    {
        const FreeImageBitmap dib(FreeImage_Allocate(width, height, bpp));
        EXPECT_TRUE(dib);
        for (int y = 0; y < height; ++y)
        {
            BYTE* line = FreeImage_GetScanLine(dib.get(), height - 1 - y);
            for (int x = 0; x < width; ++x, line += bpp / 8)
            {
                const Rgba c = pixel(x, y);
                // The channel offsets come from FreeImage's constants because the byte order in
                // memory depends on the platform.
                line[FI_RGBA_RED] = c.r;
                line[FI_RGBA_GREEN] = c.g;
                line[FI_RGBA_BLUE] = c.b;
                if (bpp == 32)
                    line[FI_RGBA_ALPHA] = c.a;
            }
        }
        // GIF stores palette images of at most 256 colours, so the true-colour bitmap is quantized
        // first. The resolution then has to be set on the quantized copy, which is the one
        // written.
        if (format == FIF_GIF)
        {
            const FreeImageBitmap quantized(FreeImage_ColorQuantize(dib.get(), FIQ_WUQUANT));
            EXPECT_TRUE(quantized);
            return Save(name, format, quantized.get(), dpmX, dpmY, flags);
        }
        return Save(name, format, dib.get(), dpmX, dpmY, flags);
    }

    // A CMYK image of one ink mix, written with the format's CMYK flag.
    wxString WriteCmyk(const std::string& name, FREE_IMAGE_FORMAT format, int width, int height,
                       const uint8_t (&cmyk)[4])
    {
        const FreeImageBitmap dib(FreeImage_Allocate(width, height, 32));
        EXPECT_TRUE(dib);
        // Marks the four channels as inks; without the flag a 32-bit bitmap counts as RGB with
        // alpha.
        FreeImage_GetICCProfile(dib.get())->flags |= FIICC_COLOR_IS_CMYK;
        for (int y = 0; y < height; ++y)
        {
            // No flip is needed here, since the rows are identical.
            BYTE* line = FreeImage_GetScanLine(dib.get(), y);
            for (int x = 0; x < width; ++x, line += 4)
                std::copy(cmyk, cmyk + 4, line);
        }
        // Anything but JPEG gets the TIFF flag, so only these two formats fit this method.
        const int flags = format == FIF_JPEG ? (JPEG_CMYK | JPEG_QUALITYSUPERB) : TIFF_CMYK;
        // 11811 dots per metre is 300 dpi: 300 / 0.0254 = 11811.02.
        return Save(name, format, dib.get(), 11811, 11811, flags);
    }

    wxString Save(const std::string& name, FREE_IMAGE_FORMAT format, FIBITMAP* dib, unsigned dpmX, unsigned dpmY,
                  int flags = 0)
    {
        // The resolution travels in the bitmap, not in the save call, so it must be set before
        // saving.
        FreeImage_SetDotsPerMeterX(dib, dpmX);
        FreeImage_SetDotsPerMeterY(dib, dpmY);
        const std::string path = (m_folder / name).string();
        EXPECT_TRUE(FreeImage_Save(format, dib, path.c_str(), flags)) << name;
        return wxString::FromUTF8(path);
    }

    wxString WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = (m_folder / name).string();
        // The stream is closed when the method returns, so the bytes are in the file before the
        // caller opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return wxString::FromUTF8(path);
    }

    std::vector<uint8_t> ReadBytes(const wxString& path)
    {
        std::ifstream in(std::string(path.utf8_str()), std::ios::binary);
        // Stream buffer iterators do not skip whitespace bytes, so the content is exact. A file
        // that cannot be opened gives an empty vector.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempFolder m_temp{"vlx-images"};
    // Initialised from m_temp, so it must stay declared after it.
    const std::filesystem::path m_folder = m_temp.FsPath();
};
