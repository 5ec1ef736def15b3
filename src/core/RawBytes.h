#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <wx/string.h>

class wxOutputStream;

// The 10 bytes of the 80-bit extended form of IEEE 754, big-endian: sign and
// 15-bit exponent, then the 64-bit significand with its explicit leading
// bit. As the toolkit writes it: a zero of either sign is all zero bytes, an
// infinity keeps its sign with a zero significand, and a NaN becomes
// positive infinity. Inline: the command journal writes some thirty a record.
inline void ExtendedDoubleBytes(double value, unsigned char out[10])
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

// The bytes the toolkit's data output stream writes with its default
// settings (integers little-endian, doubles in the 10-byte extended form,
// strings as a 32-bit byte count and their UTF-8 bytes), gathered in memory.
// A record of many small fields then reaches its stream in one write: field
// by field through the data stream, each write crossed two stream layers
// and each double the toolkit's general conversion.
//
// The small writes are inline and grow the buffer only when it is full: a
// record of the command journal is some sixty of them.
class RawBytes
{
public:
    void Put8(uint8_t value) { *Room(1) = static_cast<char>(value); }
    void Put32(uint32_t value)
    {
        char* at = Room(4);
        at[0] = static_cast<char>(value & 0xFF);
        at[1] = static_cast<char>((value >> 8) & 0xFF);
        at[2] = static_cast<char>((value >> 16) & 0xFF);
        at[3] = static_cast<char>((value >> 24) & 0xFF);
    }
    void PutDouble(double value) { ExtendedDoubleBytes(value, reinterpret_cast<unsigned char*>(Room(10))); }
    // Converted as the data stream converts with wxConvUTF8.
    void PutString(const wxString& text);
    void PutBytes(const void* data, size_t size);

    std::string_view Bytes() const { return std::string_view(buffer.get(), used); }
    size_t Size() const { return used; }
    bool Empty() const { return used == 0; }
    // Room for at least SIZE bytes in all before the buffer has to grow.
    void Reserve(size_t size)
    {
        if (size > capacity)
            Grow(size - used);
    }
    // Empties the buffer and keeps its memory for the next bytes.
    void Clear() { used = 0; }
    // Writes the gathered bytes to the stream and empties the buffer; the
    // stream's state tells whether the write went through.
    void WriteTo(wxOutputStream& out);

private:
    // The next size bytes, to be filled by the caller.
    char* Room(size_t size)
    {
        if (capacity - used < size)
            Grow(size);
        char* at = buffer.get() + used;
        used += size;
        return at;
    }
    void Grow(size_t size);

    struct FreeBlock
    {
        void operator()(char* block) const { std::free(block); }
    };
    // The bytes are the first `used` of the `capacity`; the rest is not
    // initialised. From malloc, so that growing can be a realloc.
    std::unique_ptr<char, FreeBlock> buffer;
    size_t capacity = 0;
    size_t used = 0;
};
