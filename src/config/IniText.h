#pragma once
// Ini text read and rewritten by its lines. The toolkit's ini store lists a
// group's entries sorted by name ("10" before "2", "A4" before "SRA3");
// lists whose order means something (the size presets) are read here in
// the order of their lines instead.

#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

using IniEntries = std::vector<std::pair<wxString, wxString>>;

// The text of ini bytes: a byte-order mark decides, else UTF-8 when the
// bytes are valid UTF-8, else Latin-1.
wxString IniTextFromBytes(const char* data, size_t size);

// The text of an ini file; false when it does not exist or cannot be read.
bool ReadIniFileText(const wxString& path, wxString& text);

// The entries (name, value) of the section of a group ("/Page Sizes" is the
// section "[Page Sizes]"), in the order of their lines, names and values
// unescaped as the ini store writes them; a name given twice keeps its first
// place and takes its last value. Comments and lines without "=" are
// skipped.
IniEntries ReadIniSection(const wxString& text, const wxString& group);

// The text with the group's section replaced by the entries (added at the
// end when the text has none), everything else kept; lines end with "\n".
wxString ReplaceIniSection(const wxString& text, const wxString& group, const IniEntries& entries);
