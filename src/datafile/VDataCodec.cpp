/*
 * Turns numbers and text into the bytes of the binary data file and back. Integers are taken apart
 * and put together with shifts, so the result does not depend on the byte order of the machine.
 * Appending grows the caller's buffer, while storing and loading work directly at an address, with
 * no length passed: the caller must have checked that the bytes are there. Text is repaired in
 * both directions instead of being refused. No function keeps state between calls.
 */
#include "VDataCodec.h"

#include <cmath>
#include <cstring>

void VDataCodec::AppendUInt32(std::vector<uint8_t>& out, uint32_t v)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    out.insert(out.end(), bytes, bytes + 4);
}

void VDataCodec::AppendInt64(std::vector<uint8_t>& out, int64_t v)
{
    // The shifts work on an unsigned copy, so the sign plays no part in them: -2 gives FE followed
    // by seven FF bytes.
    const uint64_t u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void VDataCodec::StoreUInt32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t VDataCodec::LoadUInt32(const uint8_t* at)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

int64_t VDataCodec::LoadInt64(const uint8_t* at)
{
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | at[i];
    return static_cast<int64_t>(u);
}

// Builds sign and exponent in one 16-bit word and the significand in 64 bits, then writes both
// with the high byte first. For -2.5, frexp gives 0.625 and e = 2, so the word is 16384 with the
// sign bit added, and the bytes are C0 00 A0 followed by seven zeros.
void VDataCodec::EncodeExtended(double x, uint8_t out[ExtendedSize])
{
    uint16_t signExp = 0;
    uint64_t significand = 0;
    // For NaN and the infinities the significand stays zero; DecodeExtended recognises them by the
    // exponent 0x7FFF alone, so NaN reads back as infinity.
    if (std::isnan(x))
    {
        signExp = 0x7FFF;
    }
    else if (std::isinf(x))
    {
        signExp = x < 0 ? 0xFFFF : 0x7FFF;
    }
    else if (x != 0)
    {
        int e = 0;
        const double m = std::frexp(std::fabs(x), &e); // |x| = m * 2^e, m in [0.5, 1)
        // m has at most 53 significant bits, so m * 2^64 is an exact integer
        // below 2^64 with its top bit set: the explicit leading bit.
        significand = static_cast<uint64_t>(std::ldexp(m, 64));
        // frexp gives m below 1, while the format counts from a leading 1, hence e - 1. Subnormal
        // doubles need no case of their own: the smallest has e = -1073, which still gives a
        // positive exponent field of 15309.
        signExp = static_cast<uint16_t>(e - 1 + 16383);
        if (x < 0)
            signExp |= 0x8000;
    }
    out[0] = static_cast<uint8_t>(signExp >> 8);
    out[1] = static_cast<uint8_t>(signExp);
    for (int i = 0; i < 8; ++i)
        out[2 + i] = static_cast<uint8_t>(significand >> (8 * (7 - i)));
}

double VDataCodec::DecodeExtended(const uint8_t in[ExtendedSize])
{
    const bool negative = (in[0] & 0x80) != 0;
    const int e = ((in[0] & 0x7F) << 8) | in[1];
    uint32_t hi = 0;
    uint32_t lo = 0;
    for (int i = 0; i < 4; ++i)
    {
        hi = (hi << 8) | in[2 + i];
        lo = (lo << 8) | in[6 + i];
    }
    // The value is the 64-bit significand times 2^(e - 16446).
    const int scale = e - 16446;
    double v = 0;
    if (e == 0x7FFF)
    {
        v = HUGE_VAL;
    }
    else if (scale >= -1022 && scale <= 959)
    {
        // Every number a file holds: the significand rounds to a double once,
        // as the sum below does, and the power of two multiplies it exactly
        // (the result stays a normal number, at most 2^1023), without two
        // calls into the maths library.
        const uint64_t significand = (static_cast<uint64_t>(hi) << 32) | lo;
        double power = 0;
        // The scale + 1023 is between 1 and 1982 here, a valid exponent field of a normal double,
        // so these bits are exactly 2^scale. For 1.0 the scale is -63 and the field 960; 2^63
        // times 2^-63 gives 1.
        const uint64_t powerBits = static_cast<uint64_t>(scale + 1023) << 52;
        std::memcpy(&power, &powerBits, sizeof power);
        v = static_cast<double>(significand) * power;
    }
    else if (e != 0 || hi != 0 || lo != 0)
    {
        // Each 32-bit half fits a double exactly, and the upper one weighs 2^32 more, hence 16414
        // instead of 16446. Values beyond the range of a double become infinity or shrink towards
        // zero in ldexp. Ten zero bytes skip this branch and leave v at 0.
        v = std::ldexp(static_cast<double>(hi), e - 16414) +
            std::ldexp(static_cast<double>(lo), e - 16446);
    }
    return negative ? -v : v;
}

namespace
{

// Writes one to four bytes, with the lead byte carrying the highest bits: U+20AC becomes E2 82 AC.
// Surrogates and values above U+10FFFF are replaced first, so the output is well-formed UTF-8 for
// every input.
void AppendCodePoint(std::string& out, uint32_t c)
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string VDataCodec::EncodeUtf8(const wxString& s)
{
    std::string out;
#if wxUSE_UNICODE_WCHAR
    // The string's own buffer: no converted copy for every value.
    const wchar_t* w = s.wx_str();
    const size_t n = s.length();
#else
    const wxWCharBuffer wide = s.wc_str();
    const wchar_t* w = wide.data();
    const size_t n = wide.length();
#endif
    out.reserve(n);
    for (size_t i = 0; i < n && w[i] != 0; ++i)
    {
        uint32_t c = static_cast<uint32_t>(w[i]);
        if constexpr (sizeof(wchar_t) == 2)
        {
            // Joins a surrogate pair into one code point, for example D83D DE00 into U+1F600. A
            // half without its partner passes on unchanged, and AppendCodePoint replaces it.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n)
            {
                const uint32_t low = static_cast<uint32_t>(w[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF)
                {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        AppendCodePoint(out, c);
    }
    return out;
}

wxString VDataCodec::DecodeUtf8(const uint8_t* data, size_t length)
{
    std::wstring out;
    out.reserve(length);
    size_t i = 0;
    while (i < length)
    {
        const uint8_t b = data[i];
        uint32_t c = 0xFFFD;
        size_t need = 0;
        uint32_t min = 0;
        if (b < 0x80)
        {
            c = b;
        }
        else if (b >= 0xC2 && b <= 0xDF)
        {
            c = b & 0x1F;
            need = 1;
            min = 0x80;
        }
        else if (b >= 0xE0 && b <= 0xEF)
        {
            c = b & 0x0F;
            need = 2;
            min = 0x800;
        }
        else if (b >= 0xF0 && b <= 0xF4)
        {
            c = b & 0x07;
            need = 3;
            min = 0x10000;
        }
        // Only a complete, valid sequence consumes more than its first byte. After a failure the
        // bytes behind it are tried on their own, so E2 82 41 gives two U+FFFD and then the letter
        // A.
        size_t used = 1;
        if (need > 0)
        {
            bool ok = i + need < length; // the continuation bytes are all there
            for (size_t k = 1; ok && k <= need; ++k)
            {
                if ((data[i + k] & 0xC0) != 0x80)
                    ok = false;
                else
                    c = (c << 6) | (data[i + k] & 0x3F);
            }
            // The minimum refuses overlong forms: E0 80 AF would decode to 2F, which is below
            // 0x800.
            if (ok && c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF))
                used = need + 1;
            else
                c = 0xFFFD;
        }
        if constexpr (sizeof(wchar_t) == 2)
        {
            if (c >= 0x10000)
            {
                out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
                out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                i += used;
                continue;
            }
        }
        out += static_cast<wchar_t>(c);
        i += used;
    }
    return wxString(out);
}
