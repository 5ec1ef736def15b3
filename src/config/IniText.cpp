/*
 * Works on ini text as a list of lines, so order and foreign sections survive a rewrite. Bytes
 * become text in IniTextFromBytes, SplitLines cuts that text, and both ReadIniSection and
 * ReplaceIniSection walk the lines with an "inside" flag that IsSectionLine's headers switch. The
 * escape and unescape helpers are pairs: a change to one side needs the matching change on the
 * other, or stored values no longer read back. No state is kept between calls.
 */
#include "IniText.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/tokenzr.h>

namespace
{

// The group needs its leading slash: "/Page Sizes" gives "Page Sizes", while a name without any
// slash gives an empty string.
wxString SectionName(const wxString& group) { return group.AfterFirst('/'); }

// The ini format escapes a name's special characters with a backslash (the
// ini store writes "[Page\ Sizes]").
wxString UnescapeName(const wxString& name)
{
    wxString out;
    for (size_t i = 0; i < name.length(); ++i)
    {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (name[i] == '\\' && i + 1 < name.length())
            ++i;
        out += name[i];
    }
    return out;
}

bool IsSectionLine(const wxString& line, wxString* name)
{
    // Trim changes the string it is called on, hence the copy of the caller's line.
    const wxString trimmed = wxString(line).Trim(true).Trim(false);
    if (!trimmed.StartsWith("[") || !trimmed.EndsWith("]"))
        return false;
    if (name)
        *name = UnescapeName(trimmed.Mid(1, trimmed.length() - 2));
    return true;
}

wxString EscapeName(const wxString& name)
{
    wxString out;
    for (wxUniChar c : name)
    {
        if (!(wxIsalnum(c) || wxString("@_/-!.*%()").Find(c) != wxNOT_FOUND || c.GetValue() > 127))
            out += '\\';
        out += c;
    }
    return out;
}

wxString UnescapeValue(const wxString& value)
{
    wxString v = value;
    // The outer quotes go before the escapes are resolved. A quote that belongs to the value is
    // written as \" and so is not taken for an outer one at the start.
    if (v.length() >= 2 && v.StartsWith("\"") && v.EndsWith("\""))
        v = v.Mid(1, v.length() - 2);
    wxString out;
    for (size_t i = 0; i < v.length(); ++i)
    {
        if (v[i] == '\\' && i + 1 < v.length())
        {
            const wxUniChar next = v[++i];
            out += next == 'n' ? wxUniChar('\n') : next == 't' ? wxUniChar('\t') : next == 'r' ? wxUniChar('\r') : next;
        }
        else
            out += v[i];
    }
    return out;
}

wxString EscapeValue(const wxString& value)
{
    wxString out;
    for (wxUniChar c : value)
    {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\' || c == '"')
            out += wxString('\\') + c;
        else
            out += c;
    }
    // ReadIniSection trims the value, so blanks at its ends last only inside quotes. Tabs and line
    // breaks are already escaped here.
    if (!out.empty() && (out[0] == ' ' || out.Last() == ' '))
        out = "\"" + out + "\"";
    return out;
}

wxArrayString SplitLines(const wxString& text)
{
    // Empty lines are kept as tokens; "a\n\nb\n" gives "a", "", "b" and a last empty token for the
    // text after the final line break.
    wxArrayString lines = wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    for (wxString& line : lines)
        if (line.EndsWith("\r"))
            line.RemoveLast();
    // Drops that last token, since ReplaceIniSection ends each line with "\n" and the text would
    // otherwise grow by a line at each rewrite.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // A byte-order mark left in front of "[" would hide the first section header.
    if (!lines.empty() && !lines[0].empty() && lines[0][0] == wxUniChar(0xFEFF))
        lines[0].Remove(0, 1);
    return lines;
}

} // namespace

wxString IniTextFromBytes(const char* data, size_t size)
{
    if (size == 0)
        return wxString();
    // Latin-1 has a character for each byte, so unmarked bytes that are not UTF-8 still give text
    // instead of an empty string.
    wxConvAuto automatic(wxFONTENCODING_ISO8859_1);
    return wxString(data, automatic, size);
}

bool ReadIniFileText(const wxString& path, wxString& text)
{
    wxLogNull noLog;
    if (!wxFileName::FileExists(path))
        return false;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    wxMemoryBuffer bytes;
    char chunk[4096];
    size_t got = 0;
    while ((got = file.Read(chunk, sizeof chunk)) > 0)
        bytes.AppendData(chunk, got);
    // Read gives 0 at the end of the file and on an error alike; only Error tells them apart. The
    // caller's text is untouched on failure.
    if (file.Error())
        return false;
    text = IniTextFromBytes(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen());
    return true;
}

IniEntries ReadIniSection(const wxString& text, const wxString& group)
{
    IniEntries entries;
    const wxString wanted = SectionName(group);
    bool inside = false;
    for (const wxString& line : SplitLines(text))
    {
        wxString section;
        if (IsSectionLine(line, &section))
        {
            // A section that occurs twice is read as one, its entries gathered in a single list.
            inside = section == wanted;
            continue;
        }
        const wxString trimmed = wxString(line).Trim(false);
        if (!inside || trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#' || trimmed.Find('=') == wxNOT_FOUND)
            continue;
        const wxString name = UnescapeName(trimmed.BeforeFirst('=').Trim(true));
        const wxString value = UnescapeValue(trimmed.AfterFirst('=').Trim(false).Trim(true));
        bool replaced = false;
        for (auto& entry : entries)
            if (entry.first == name)
            {
                entry.second = value;
                replaced = true;
            }
        if (!replaced)
            entries.emplace_back(name, value);
    }
    return entries;
}

wxString ReplaceIniSection(const wxString& text, const wxString& group, const IniEntries& entries)
{
    const wxString wanted = SectionName(group);
    wxArrayString out;
    bool inside = false;
    bool written = false;
    auto writeSection = [&]() {
        out.push_back("[" + wanted + "]");
        for (const auto& entry : entries)
            out.push_back(EscapeName(entry.first) + "=" + EscapeValue(entry.second));
        written = true;
    };
    for (const wxString& line : SplitLines(text))
    {
        wxString section;
        if (IsSectionLine(line, &section))
        {
            // The old section's lines, comments included, are dropped. The new one goes where the
            // first occurrence stood, and later occurrences vanish.
            inside = section == wanted;
            if (inside)
            {
                if (!written)
                    writeSection();
                continue;
            }
        }
        if (!inside)
            out.push_back(line);
    }
    if (!written)
        writeSection();
    wxString joined;
    for (const wxString& line : out)
        joined += line + "\n";
    return joined;
}
