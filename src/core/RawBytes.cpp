#include "RawBytes.h"

#include <algorithm>
#include <cstring>

#include <wx/stream.h>
#include <wx/strconv.h>

void RawBytes::Grow(size_t size)
{
    // Doubling keeps a long journal's appends linear.
    const size_t grown = std::max({capacity * 2, used + size, size_t{256}});
    std::unique_ptr<char[]> larger(new char[grown]);
    if (used > 0)
        std::memcpy(larger.get(), buffer.get(), used);
    buffer = std::move(larger);
    capacity = grown;
}

void RawBytes::PutBytes(const void* data, size_t size)
{
    if (size > 0)
        std::memcpy(Room(size), data, size);
}

void RawBytes::PutString(const wxString& text)
{
    // Most texts (paths, layer and colour names) are plain ASCII, whose
    // UTF-8 form is the characters themselves: no converted copy is made.
    const size_t count = text.length();
    const wxStringCharType* chars = text.wx_str();
    size_t plain = 0;
    while (plain < count && static_cast<unsigned long>(chars[plain]) < 0x80)
        ++plain;
    if (plain == count)
    {
        Put32(static_cast<uint32_t>(count));
        char* at = Room(count);
        for (size_t i = 0; i < count; ++i)
            at[i] = static_cast<char>(chars[i]);
        return;
    }
    const wxScopedCharBuffer utf8 = text.mb_str(wxConvUTF8);
    const size_t length = utf8.length();
    Put32(static_cast<uint32_t>(length));
    PutBytes(utf8.data(), length);
}

void RawBytes::WriteTo(wxOutputStream& out)
{
    if (used > 0)
        out.Write(buffer.get(), used);
    used = 0;
}

void ExtendedDoubleBytes(double value, unsigned char out[10])
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    unsigned sign = 0;
    unsigned stored = 0;
    uint64_t significand = 0;
    if (exponent == 0x7FF)
    {
        // Infinities keep their sign; a NaN of either sign is positive.
        sign = fraction == 0 && negative ? 0x8000u : 0u;
        stored = 0x7FFF;
    }
    else if (exponent != 0)
    {
        sign = negative ? 0x8000u : 0u;
        stored = static_cast<unsigned>(exponent - 1023 + 16383);
        significand = (uint64_t{1} << 63) | (fraction << 11);
    }
    else if (fraction != 0)
    {
        // A subnormal double is a normal extended number: its leading bit
        // moves up to the explicit one, the exponent down by as much.
        sign = negative ? 0x8000u : 0u;
        int shift = 0;
        while ((fraction & (uint64_t{1} << 52)) == 0)
        {
            fraction <<= 1;
            ++shift;
        }
        stored = static_cast<unsigned>(16383 - 1022 - shift);
        significand = fraction << 11;
    }
    // A zero of either sign stays all zero.
    const unsigned head = sign | stored;
    out[0] = static_cast<unsigned char>(head >> 8);
    out[1] = static_cast<unsigned char>(head & 0xFF);
    const uint64_t bigEndian = __builtin_bswap64(significand);
    std::memcpy(out + 2, &bigEndian, sizeof bigEndian);
}
