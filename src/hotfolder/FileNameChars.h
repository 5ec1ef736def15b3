#pragma once

#include <wx/string.h>

#include <string>

// The nine characters that Windows file names may not hold: * ? \ / : " < > |,
// and the control characters U+0001 to U+001F and U+007F, which Windows
// forbids too and which would split a report's or the service's lines.
// Output names keep clear of them, so that outputs stay valid on shares used
// from Windows.
// (ReplaceForbiddenFileChars of the core blanks the nine.)
bool IsValidFileName(const wxString& name);

// The text with each control character written as \n, \r, \t or \xHH, so
// that a file name cannot split or forge a line of the service's output.
wxString EscapeControlChars(const wxString& text);

// Raw bytes of a name that is not valid UTF-8, readable: printable ASCII
// as it stands, every other byte as \xHH.
wxString EscapeNameBytes(const std::string& bytes);
