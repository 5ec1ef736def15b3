/*
 * Tests and rewrites names one character or byte at a time, so that a name can be refused for
 * output or printed on one line; both escapers share one two-digit hex form.
 */
#include "FileNameChars.h"

namespace
{
const wxString Forbidden = "*?\\/:\"<>|";

bool IsControl(wxUniChar c)
{
    // U+0000 lies outside the range, so a NUL does not count as a control character here.
    const auto code = c.GetValue();
    return (code >= 0x01 && code <= 0x1F) || code == 0x7F;
}

wxString HexByte(unsigned value)
{
    return wxString::Format("\\x%02X", value & 0xFFu);
}
} // namespace

bool IsValidFileName(const wxString& name)
{
    for (const wxUniChar c : name)
        if (Forbidden.Find(c) != wxNOT_FOUND || IsControl(c))
            return false;
    return true;
}

wxString EscapeControlChars(const wxString& text)
{
    wxString escaped;
    escaped.reserve(text.length());
    for (const wxUniChar c : text)
    {
        if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\t')
            escaped += "\\t";
        else if (IsControl(c))
            escaped += HexByte(static_cast<unsigned>(c.GetValue()));
        else
            escaped += c;
    }
    return escaped;
}

wxString EscapeNameBytes(const std::string& bytes)
{
    wxString escaped;
    for (const char ch : bytes)
    {
        const auto byte = static_cast<unsigned char>(ch);
        // The backslash is escaped too, as \x5C, so that a \x in the result stands for an escaped
        // byte and not for characters of the name itself.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            escaped += static_cast<char>(byte);
        else
            escaped += HexByte(byte);
    }
    return escaped;
}
