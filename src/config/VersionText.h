#pragma once

#include <wx/string.h>

// The program's own version, "2.0.3.3330": four decimal numbers joined by
// points, the same numbers as the module's file version.
wxString GetVersionString();
// The same text under the name the settings code uses.
wxString GetVersionText();

// Compares two decimal number texts: -1, 0 or 1. An empty a, or an a that is
// not wholly one number, compares lower; characters after b's number are
// ignored and a b without a number counts as 0.
int CompareVersionPart(const wxString& a, const wxString& b);

// True when the dotted version a is lower than b, comparing at most four
// parts. Callers pass a version stored with some settings as a and a fixed
// threshold such as "2.0.0.9473" as b.
bool IsVersionOlder(const wxString& a, const wxString& b);
