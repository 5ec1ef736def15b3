/*
 * Formats and parses doubles through the C runtime while holding one process-wide mutex.
 * Formatting first splits the caller's format into literal text and a single checked conversion,
 * passes only that conversion to snprintf, and joins the pieces again. Parsing accepts a text only
 * if wcstod consumes it to its end and yields a finite number.
 */
#include "LocaleLock.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

std::recursive_mutex& LocaleLock::Mutex()
{
    // A function-local static is built on first use, so the lock also works for code that runs
    // during static initialisation.
    static std::recursive_mutex mutex;
    return mutex;
}

namespace
{

// A format split around its one floating conversion. The conversion is the
// only part handed to the C runtime, so literal text can never be read as a
// further conversion whatever it contains.
struct SplitFormat
{
    wxString before;
    std::string conversion;
    wxString after;
};

bool IsFloatConversion(wxUniChar c)
{
    return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G' || c == 'a' ||
           c == 'A';
}

// Rebuilds the conversion character by character, so only checked characters reach snprintf.
// "%5.1f mm (100%%)" gives an empty before, the conversion "%5.1f" and the after text " mm
// (100%)". No conversion, a second one or a malformed one gives nullopt.
std::optional<SplitFormat> SplitAtConversion(const wxString& format)
{
    SplitFormat split;
    bool found = false;
    wxString* literal = &split.before;
    const size_t length = format.length();
    for (size_t i = 0; i < length; ++i)
    {
        const wxUniChar c = format[i];
        if (c != '%')
        {
            *literal += c;
            continue;
        }
        if (i + 1 < length && format[i + 1] == '%')
        {
            *literal += '%';
            ++i;
            continue;
        }
        if (found)
            return std::nullopt;
        std::string spec = "%";
        size_t j = i + 1;
        while (j < length && wxString("-+ #0").Find(format[j]) != wxNOT_FOUND)
            spec += static_cast<char>(format[j++]);
        size_t digits = 0;
        // At most four digits are taken; a fifth is left standing where the conversion letter must
        // be, so the format is refused. This bounds the output size.
        while (j < length && format[j] >= '0' && format[j] <= '9' && digits++ < 4)
            spec += static_cast<char>(format[j++]);
        if (j < length && format[j] == '.')
        {
            spec += '.';
            ++j;
            digits = 0;
            while (j < length && format[j] >= '0' && format[j] <= '9' && digits++ < 4)
                spec += static_cast<char>(format[j++]);
        }
        if (j < length && format[j] == 'l')
            ++j; // "%lf" means the same double
        if (j >= length || !IsFloatConversion(format[j]))
            return std::nullopt;
        spec += static_cast<char>(format[j]);
        split.conversion = spec;
        found = true;
        literal = &split.after;
        i = j;
    }
    if (!found)
        return std::nullopt;
    return split;
}

wxString FormatOne(const std::string& conversion, double value)
{
    std::vector<char> buffer(64);
    int written = std::snprintf(buffer.data(), buffer.size(), conversion.c_str(), value);
    if (written < 0)
        return wxString();
    // The count excludes the terminating null, so a result of exactly 64 characters does not fit
    // either. "%f" of 1e300 needs 308 characters and takes this second pass.
    if (static_cast<size_t>(written) >= buffer.size())
    {
        buffer.resize(static_cast<size_t>(written) + 1);
        written = std::snprintf(buffer.data(), buffer.size(), conversion.c_str(), value);
        if (written < 0)
            return wxString();
    }
    // The C runtime writes in the multibyte encoding of its locale; a
    // separator of a multibyte locale must survive the conversion.
    wxString text(buffer.data(), wxConvLibc);
    // An empty text despite written bytes means the decoding failed; the bytes are then taken one
    // by one as characters.
    if (text.empty() && written > 0)
        text = wxString::From8BitData(buffer.data(), static_cast<size_t>(written));
    return text;
}

} // namespace

wxString FormatDoubleLocked(const wxString& format, const double& value)
{
    LocaleLock lock;
    const std::optional<SplitFormat> split = SplitAtConversion(format);
    // The fallback also drops the literal text of the refused format.
    if (!split)
        return FormatOne("%f", value);
    return split->before + FormatOne(split->conversion, value) + split->after;
}

bool ParseDoubleLocked(const wxString& text, double* value)
{
    if (value == nullptr || text.empty())
        return false;
    const std::wstring wide = text.ToStdWstring();
    LocaleLock lock;
    wchar_t* end = nullptr;
    // wcstod sets errno only on an error, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    const double result = std::wcstod(wide.c_str(), &end);
    // The first test catches text with no number at all, the second anything left after it, such
    // as "12 mm".
    if (end == wide.c_str() || end != wide.c_str() + wide.size())
        return false;
    // wcstod also reads words such as "inf" and "nan", which are refused here.
    if (errno == ERANGE || !std::isfinite(result))
        return false;
    *value = result;
    return true;
}
