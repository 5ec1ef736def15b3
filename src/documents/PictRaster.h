#pragma once

#include <cstdint>
#include <istream>

// The bitmap the image library allocates for a Macintosh PICT: its pixels
// and the bits of each (8 for indexed and one-bit pictures, 32 for direct
// colour, the JPEG's own for a QuickTime JPEG picture).
struct PictRaster
{
    uint32_t width = 0;
    uint32_t height = 0;
    unsigned bitsPerPixel = 0;
};

// Walks a PICT's opcodes the way the image library does, up to the first
// picture it decodes (a BitsRect, BitsRgn, PackBitsRect, PackBitsRgn,
// DirectBitsRect or QuickTime JPEG), and takes the size from that
// opcode's bounds (or the JPEG's frame): the library allocates its bitmap
// from them, never from the picture frame of the header. The library
// cannot open a PICT header-only, and a few hundred bytes can declare a
// picture of gigabytes.
//
// The rows of a bitmap or pixmap are walked as well, without decoding, for
// the library writes a packed row wherever its runs reach and takes the
// width of an unpacked row of fewer than 8 bits per pixel in bytes.
//
// False when the stream is no PICT of version 1 or 2 after its 512-byte
// header, holds no picture the library decodes (vector drawing only), ends
// before the picture and its rows do, or would make the library write past
// its bitmap or read on for ever (where it meets the end of its data in
// the version's padding or in search of a JPEG).
bool ReadPictRaster(std::istream& in, PictRaster& raster);
