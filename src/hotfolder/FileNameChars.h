#pragma once

#include <wx/string.h>

// The nine characters that Windows file names may not hold: * ? \ / : " < > |.
// Output names keep clear of them, so that outputs stay valid on shares used
// from Windows.
// (ReplaceForbiddenFileChars of the core blanks them.)
bool IsValidFileName(const wxString& name);
