#pragma once

#include <wx/string.h>

// Filling the placeholders "%1", "%2" and "%3" of a message text taken from
// the text table. Each function fills a copy and returns it.
//
// A number is written in decimal and replaces every occurrence of its
// placeholder; so does a non-empty string. An empty string removes every
// occurrence of its placeholder followed by a blank, or, when there is none,
// every bare occurrence, so that the words around it keep one blank between
// them. Placeholders are filled in the order %1, %2, %3, each over the text
// the previous step produced.
wxString FormatMsgInt(wxString text, int n);
wxString FormatMsgInt2(wxString text, int a, int b);
wxString FormatMsgStr(wxString text, const wxString& s);
wxString FormatMsgStr2(wxString text, const wxString& a, const wxString& b);
wxString FormatMsgStr3(wxString text, const wxString& a, const wxString& b, const wxString& c);
wxString FormatMsgIntStr(wxString text, int n, const wxString& s);
