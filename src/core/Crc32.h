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

// The text upper-cased character by character with Unicode's simple case
// mapping. Unlike wxString::Upper it does not follow the process locale, which
// other threads may switch for a moment: keys made earlier stay valid.
wxString UpperCaseText(const wxString& text);

// True when the texts are equal once both are upper-cased by UpperCaseText.
bool IsSameTextNoCase(const wxString& a, const wxString& b);

// The key under which the lookup lists file a text: the CRC-32 of the text
// upper-cased by UpperCaseText, taken over its UTF-8 bytes. Texts that
// differ only in letter case share a key; different texts may share one too,
// so a lookup always compares the texts themselves as well.
uint32_t MakeTextKey(const wxString& text);

// The key of a text already upper-cased by UpperCaseText.
uint32_t MakeUpperTextKey(const wxString& upperText);

// The key of a text with a number: the text key XOR the number taken as an
// unsigned 32-bit value. The text must be upper-cased by UpperCaseText.
uint32_t MakeTextIntKey(const wxString& upperText, int number);
