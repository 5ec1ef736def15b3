#pragma once

// How GoogleTest prints a wxString in a failure message: its text, quoted.

#include <wx/string.h>

#include <ostream>

inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_str().data() << '"';
}
