#pragma once

#include <wx/string.h>

// One line on the service's output (standard output, flushed), the one way
// every notice of the hot folders reaches the operator: job ends, held-back
// files, reports and journals that could not be written. Control characters
// are escaped, so that a file name never splits or forges a line.
void HotFolderServiceLine(const wxString& line);
