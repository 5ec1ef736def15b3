#pragma once

#include <wx/string.h>

// The output file name of exports and hot folders: the path with "_" and
// the number (zero-padded to width digits when width is above 1) and then
// the suffix put behind the file name, before the extension. A number of 0
// or below is left out; the suffix is always added.
wxString MakeNumberedFileName(const wxString& path, const wxString& suffix, int number, int width);
