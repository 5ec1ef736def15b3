#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

// The value encodings of the binary data file: little-endian integers,
// doubles in the 80-bit extended format (big-endian byte order), strings as
// a 32-bit byte count followed by UTF-8 without terminator.
struct VDataCodec
{
    static constexpr size_t ExtendedSize = 10;

    static void AppendUInt32(std::vector<uint8_t>& out, uint32_t v);
    static void AppendInt64(std::vector<uint8_t>& out, int64_t v);
    static void StoreUInt32(uint8_t* at, uint32_t v);
    static uint32_t LoadUInt32(const uint8_t* at);
    static int64_t LoadInt64(const uint8_t* at);

    // Exact for every finite double; zero of either sign is ten zero bytes,
    // NaN is written as positive infinity.
    static void EncodeExtended(double x, uint8_t out[ExtendedSize]);
    static double DecodeExtended(const uint8_t in[ExtendedSize]);

    // The UTF-8 form of the text up to its first NUL character. A code unit
    // that is no character (a lone surrogate) becomes U+FFFD.
    static std::string EncodeUtf8(const wxString& s);
    // Lenient: a byte that does not start a well-formed sequence becomes
    // U+FFFD, so that a damaged file still reads as text.
    static wxString DecodeUtf8(const uint8_t* data, size_t length);
};
