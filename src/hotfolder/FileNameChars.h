#pragma once

#include <wx/string.h>

// The nine characters that Windows file names may not hold: * ? \ / : " < > |.
// Output names keep clear of them, so that outputs stay valid on shares used
// from Windows.
bool IsValidFileName(const wxString& name);
// A copy with each of them replaced by a blank; a single blank for an empty
// name.
wxString ReplaceForbiddenChars(const wxString& name);
