#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

// The standard CRC-32 (IEEE 802.3, the checksum of zlib and PNG): reflected
// polynomial 0xEDB88320, initial value 0xFFFFFFFF, final complement. zlib
// computes it; this class only gives it the project's name.
class Crc32
{
public:
    Crc32() = default;

    // The checksum of a run of bytes.
    static uint32_t Compute(const void* data, std::size_t size);
    // Continues a checksum over more bytes; start with 0.
    static uint32_t Update(uint32_t crc, const void* data, std::size_t size);
};

// The key under which the lookup lists file a text: the CRC-32 of the text
// upper-cased character by character, taken over its UTF-8 bytes. Texts that
// differ only in letter case share a key; different texts may share one too,
// so a lookup always compares the texts themselves as well.
uint32_t MakeTextKey(const wxString& text);

// The key of a text already upper-cased by the caller.
uint32_t MakeUpperTextKey(const wxString& upperText);

// The key of a text with a number: the text key XOR the number taken as an
// unsigned 32-bit value. The text must be upper-cased already.
uint32_t MakeTextIntKey(const wxString& upperText, int number);
