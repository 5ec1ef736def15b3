#pragma once

#include <wx/string.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One "KEY=Text" line of a language file, as the table takes it.
struct LanguageLine
{
    wxString key;
    wxString text;
};

// A language file (".lng"): plain text, one "KEY=Text" per line. The files
// come from translators, so they are read leniently: lines that do not fit
// are passed over without a word, and a later line with the same key wins.
//
//   [lang=English]            the name the language chooser shows
//   * or [ at the start       a line that is skipped
//   KEY = Text                key trimmed; the text keeps its blanks
//   KEY=One\nTwo // note      "\n" is a line break; "//" starts a comment
class LanguageFile
{
public:
    // Reads and parses the file at `path`. False when no regular file is
    // there or it cannot be read; a file that decodes to nothing is read
    // fine and gives no lines.
    bool Load(const wxString& path);
    // The same, handing each text line to VISIT (key, text, in file order)
    // instead of keeping it: the lines are then not kept.
    using LineVisitor = std::function<void(std::wstring_view key, std::wstring_view text)>;
    bool Load(const wxString& path, const LineVisitor& visit);

    // Parses decoded file content, replacing what an earlier call read.
    void Parse(const wxString& content);

    // The text lines in file order; a key may occur more than once.
    const std::vector<LanguageLine>& GetLines() const { return m_lines; }
    // The lines, moved out: the file is left without lines.
    std::vector<LanguageLine> TakeLines() { return std::move(m_lines); }

    // The name of the first "[lang=Name]" line; empty when there is none.
    const wxString& GetLanguageName() const { return m_languageName; }

    // Decodes the bytes of a whole file: a byte-order mark selects UTF-8,
    // UTF-16 or UTF-32, without one the bytes are UTF-8 or, when they are not
    // valid UTF-8, the 8-bit fallback encoding. Empty when nothing decodes.
    static wxString Decode(const std::string& bytes);

private:
    bool LoadWith(const wxString& path, const LineVisitor* visit);
    // Keeps the lines, or hands them to VISIT when it is given.
    void ParseText(const std::wstring& all, const LineVisitor* visit);
    // SCRATCH is the text's buffer, kept from line to line.
    void ParseLine(std::wstring_view line, std::wstring& scratch, const LineVisitor* visit);

    std::vector<LanguageLine> m_lines;
    wxString m_languageName;
};
