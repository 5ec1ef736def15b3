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

void TrimStart(std::wstring& s)
{
    size_t start = 0;
    while (start < s.size() && IsBlank(s[start]))
        ++start;
    s.erase(0, start);
}

void ReplaceAll(std::wstring& s, const std::wstring& from, const std::wstring& to)
{
    for (size_t pos = s.find(from); pos != std::wstring::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

} // namespace

bool LanguageFile::Load(const wxString& path)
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

    Parse(Decode(bytes));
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
    m_lines.clear();
    m_languageName.clear();

    const std::wstring all = content.ToStdWstring();
    // One entry a line at most: the table is not moved while it fills.
    m_lines.reserve(static_cast<size_t>(std::count(all.begin(), all.end(), L'\n')) + 1);
    size_t start = 0;
    while (start <= all.size())
    {
        size_t end = all.find(L'\n', start);
        if (end == std::wstring::npos)
            end = all.size();
        ParseLine(all.substr(start, end - start));
        start = end + 1;
    }
}

void LanguageFile::ParseLine(std::wstring line)
{
    // The length limit counts a carriage return, so "A\r" is as short as "A".
    if (line.size() <= 2)
        return;
    if (line.back() == L'\r')
        line.pop_back();

    if (line.compare(0, 6, L"[lang=") == 0)
    {
        if (m_languageName.empty())
        {
            const size_t close = line.find(L']', 6);
            m_languageName =
                line.substr(6, close == std::wstring::npos ? std::wstring::npos : close - 6);
        }
        return;
    }
    if (line.empty() || line[0] == L'*' || line[0] == L'[')
        return;

    const size_t equals = line.find(L'=');
    if (equals == std::wstring::npos)
        return;

    std::wstring key = line.substr(0, equals);
    TrimStart(key);
    TrimEnd(key);
    if (key.empty())
        return;

    std::wstring text = line.substr(equals + 1);
    ReplaceAll(text, L"\\n", L"\n");
    const size_t comment = text.find(L"//");
    if (comment != std::wstring::npos)
    {
        text.erase(comment);
        TrimEnd(text);
    }

    m_lines.push_back(LanguageLine{wxString(key), wxString(text)});
}
