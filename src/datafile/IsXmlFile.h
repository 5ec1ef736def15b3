#pragma once

#include <wx/string.h>

// True when the file name's extension is "xml" in any letter case; callers
// use it to choose the XML data file instead of the binary one.
bool IsXmlFile(const wxString& path);
