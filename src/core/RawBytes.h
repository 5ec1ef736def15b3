#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

class wxOutputStream;

// The bytes the toolkit's data output stream writes with its default
// settings (integers little-endian, doubles in the 10-byte extended form,
// strings as a 32-bit byte count and their UTF-8 bytes), gathered in memory.
// A record of many small fields then reaches its stream in one write: field
// by field through the data stream, each write crossed two stream layers
// and each double the toolkit's general conversion.
class RawBytes
{
public:
    void Put8(uint8_t value) { bytes.push_back(static_cast<char>(value)); }
    void Put32(uint32_t value);
    void PutDouble(double value);
    // Converted as the data stream converts with wxConvUTF8.
    void PutString(const wxString& text);

    const std::string& Bytes() const { return bytes; }
    bool Empty() const { return bytes.empty(); }
    void Clear() { bytes.clear(); }
    // Writes the gathered bytes to the stream and empties the buffer; the
    // stream's state tells whether the write went through.
    void WriteTo(wxOutputStream& out);

private:
    std::string bytes;
};

// The 10 bytes of the 80-bit extended form of IEEE 754, big-endian: sign and
// 15-bit exponent, then the 64-bit significand with its explicit leading
// bit. As the toolkit writes it: a zero of either sign is all zero bytes, an
// infinity keeps its sign with a zero significand, and a NaN becomes
// positive infinity.
void ExtendedDoubleBytes(double value, unsigned char out[10]);
