#pragma once

#include <cstdint>
#include <istream>

// The largest area a GIF file declares, in pixels: its logical screen and
// every image descriptor, found by walking the blocks and skipping the
// extension and image data sub-blocks without decoding any of them. The
// image library cannot open a GIF header-only, and a few hundred bytes can
// declare a frame of four gigapixels.
//
// False when the stream is no GIF (no "GIF87a"/"GIF89a" signature and
// logical screen descriptor). A walk that meets the end of the data or a
// byte that starts no block stops there with what it has found, since the
// library decodes the frames it finds before such damage.
bool ReadGifLargestFrame(std::istream& in, uint64_t& pixels);
