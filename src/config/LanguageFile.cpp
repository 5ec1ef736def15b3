#include "LanguageFile.h"

#include <algorithm>

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/filename.h>

namespace
{

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

void TrimEnd(std::wstring& s)
{
    size_t end = s.size();
    while (end > 0 && IsBlank(s[end - 1]))
        --end;
    s.erase(end);
}

// Decodes BYTES, without a byte-order mark or with UTF-8's, as UTF-8 into
// TEXT. False at a byte that is not part of UTF-8 (a NUL byte included), and
// for a byte-order mark of UTF-16 or UTF-32, which leaves the file to the
// general converter. Every file the program ships is UTF-8: decoded here it
// is read several times faster, and to the same text.
bool DecodeUtf8(const std::string& bytes, std::wstring& text)
{
    static_assert(sizeof(wchar_t) == 4, "a wide character holds every code point");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    if (bytes.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    // Written through a pointer into room for the longest result (every
    // byte a character), then cut to what was decoded.
    text.assign(static_cast<size_t>(end - p), L'\0');
    wchar_t* out = text.data();
    while (p < end)
    {
        const unsigned lead = *p;
        if (lead != 0 && lead < 0x80)
        {
            *out++ = static_cast<wchar_t>(lead);
            ++p;
            continue;
        }
        int following = 0;
        unsigned codePoint = 0;
        unsigned smallest = 0;
        if ((lead & 0xE0) == 0xC0)
        {
            following = 1;
            codePoint = lead & 0x1F;
            smallest = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            following = 2;
            codePoint = lead & 0x0F;
            smallest = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            following = 3;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        }
        else
            return false;
        if (end - p <= following)
            return false;
        for (int i = 1; i <= following; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not UTF-8.
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        *out++ = static_cast<wchar_t>(codePoint);
        p += following + 1;
    }
    text.resize(static_cast<size_t>(out - text.data()));
    return true;
}

} // namespace

bool LanguageFile::Load(const wxString& path)
{
    return LoadWith(path, nullptr);
}

bool LanguageFile::Load(const wxString& path, const LineVisitor& visit)
{
    return LoadWith(path, &visit);
}

bool LanguageFile::LoadWith(const wxString& path, const LineVisitor* visit)
{
    if (!wxFileName::FileExists(path))
        return false;

    wxFFile file(path, wxS("rb"));
    if (!file.IsOpened())
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0)
        return false;

    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0 && file.Read(bytes.data(), bytes.size()) != bytes.size())
        return false;

    std::wstring text;
    if (!DecodeUtf8(bytes, text))
        text = Decode(bytes).ToStdWstring();
    ParseText(text, visit);
    return true;
}

wxString LanguageFile::Decode(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    // wxConvAuto drops a byte-order mark and falls back to the 8-bit encoding
    // for files that are not UTF-8; an undecodable file gives an empty string.
    wxConvAuto converter;
    return wxString(bytes.data(), converter, bytes.size());
}

void LanguageFile::Parse(const wxString& content)
{
    ParseText(content.ToStdWstring(), nullptr);
}

void LanguageFile::ParseText(const std::wstring& all, const LineVisitor* visit)
{
    m_lines.clear();
    m_languageName.clear();

    // One entry a line at most: the table is not moved while it fills.
    if (!visit)
        m_lines.reserve(static_cast<size_t>(std::count(all.begin(), all.end(), L'\n')) + 1);
    // The lines are looked at where they are in the content: the start reads
    // some 2,600 of them, and a copy of each line and of its parts cost
    // more than the parsing.
    std::wstring scratch;
    size_t start = 0;
    while (start <= all.size())
    {
        size_t end = all.find(L'\n', start);
        if (end == std::wstring::npos)
            end = all.size();
        ParseLine(std::wstring_view(all.data() + start, end - start), scratch, visit);
        start = end + 1;
    }
}

void LanguageFile::ParseLine(std::wstring_view line, std::wstring& scratch, const LineVisitor* visit)
{
    // The length limit counts a carriage return, so "A\r" is as short as "A".
    if (line.size() <= 2)
        return;
    if (line.back() == L'\r')
        line.remove_suffix(1);

    if (line.compare(0, 6, L"[lang=") == 0)
    {
        if (m_languageName.empty())
        {
            const size_t close = line.find(L']', 6);
            const std::wstring_view name = line.substr(6, close == std::wstring_view::npos ? std::wstring_view::npos : close - 6);
            m_languageName = wxString(name.data(), name.size());
        }
        return;
    }
    if (line.empty() || line[0] == L'*' || line[0] == L'[')
        return;

    const size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos)
        return;

    size_t keyStart = 0;
    size_t keyEnd = equals;
    while (keyStart < keyEnd && IsBlank(line[keyStart]))
        ++keyStart;
    while (keyEnd > keyStart && IsBlank(line[keyEnd - 1]))
        --keyEnd;
    if (keyStart == keyEnd)
        return;

    // "\n" becomes a line break, left to right; then "//" starts a comment.
    scratch.clear();
    const std::wstring_view rest = line.substr(equals + 1);
    for (size_t from = 0;;)
    {
        const size_t escape = rest.find(L"\\n", from);
        if (escape == std::wstring_view::npos)
        {
            scratch.append(rest.substr(from));
            break;
        }
        scratch.append(rest.substr(from, escape - from));
        scratch.push_back(L'\n');
        from = escape + 2;
    }
    const size_t comment = scratch.find(L"//");
    if (comment != std::wstring::npos)
    {
        scratch.erase(comment);
        TrimEnd(scratch);
    }

    const std::wstring_view key = line.substr(keyStart, keyEnd - keyStart);
    if (visit)
        (*visit)(key, scratch);
    else
        m_lines.push_back(LanguageLine{wxString(key.data(), key.size()), wxString(scratch.data(), scratch.size())});
}
