/*
 * Builds 32-bit keys of texts: each character is upper-cased in a fixed UTF-8 locale, and the
 * UTF-8 bytes of the result go through zlib's crc32. The key with a number expects text already
 * upper-cased and mixes the number in by XOR. The only state kept is the locale object, created on
 * first use.
 */
#include "Crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include <locale.h>
#include <wctype.h>

namespace
{
// A locale object of our own for case mapping; the C library always has
// "C.UTF-8". Created once, never freed: it outlives every caller.
locale_t CaseLocale()
{
    static const locale_t locale =
        newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}
} // namespace

wxString UpperCaseText(const wxString& text)
{
    const locale_t locale = CaseLocale();
    wxString upper;
    upper.reserve(text.length());
    for (const wxUniChar c : text)
    {
        const auto wide = static_cast<wint_t>(c.GetValue());
        // Without a locale object the mapping falls back to the process locale.
        const wint_t mapped = locale ? towupper_l(wide, locale) : towupper(wide);
        upper += wxUniChar(static_cast<wxUint32>(mapped));
    }
    return upper;
}

bool IsSameTextNoCase(const wxString& a, const wxString& b)
{
    // The mapping is one character to one, so texts of unequal length cannot match and need no
    // upper-casing.
    return a.length() == b.length() && UpperCaseText(a) == UpperCaseText(b);
}

uint32_t Crc32::Compute(const void* data, std::size_t size)
{
    return Update(0, data, size);
}

uint32_t Crc32::Update(uint32_t crc, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const Bytef*>(data);
    uLong value = crc;
    // zlib takes the length as uInt; feed longer runs in slices.
    while (size > 0)
    {
        // With a 32-bit uInt, 5,000,000,000 bytes go as 4,294,967,295 and then 705,032,705. A size
        // of 0 skips the loop and returns crc unchanged.
        const std::size_t slice = std::min<std::size_t>(size, std::numeric_limits<uInt>::max());
        value = crc32(value, bytes, static_cast<uInt>(slice));
        bytes += slice;
        size -= slice;
    }
    return static_cast<uint32_t>(value);
}

uint32_t MakeUpperTextKey(const wxString& upperText)
{
    const wxScopedCharBuffer utf8 = upperText.utf8_str();
    return Crc32::Compute(utf8.data(), utf8.length());
}

uint32_t MakeTextKey(const wxString& text)
{
    return MakeUpperTextKey(UpperCaseText(text));
}

uint32_t MakeTextIntKey(const wxString& upperText, int number)
{
    return MakeUpperTextKey(upperText) ^ static_cast<uint32_t>(number);
}
