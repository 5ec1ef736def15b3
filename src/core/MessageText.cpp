/*
 * Fills numbered placeholders by plain text replacement through two helpers, one for numbers and
 * one for strings. The placeholders go in order, so a value inserted early is searched again
 * later: "%1 and %2" with "%2" and "x" becomes "x and x".
 */
#include "MessageText.h"

namespace
{

void FillInt(wxString& text, const wxString& placeholder, int n)
{
    // The match is on bare text, so "%1" also hits the start of "%10", which with n = 5 becomes
    // "50".
    text.Replace(placeholder, wxString::Format("%i", n));
}

void FillStr(wxString& text, const wxString& placeholder, const wxString& value)
{
    if (!value.empty())
    {
        text.Replace(placeholder, value);
        return;
    }
    // Taking the blank after an empty value keeps one blank, not two,
    // between the words around it.
    if (text.Replace(placeholder + " ", wxString()) == 0)
        text.Replace(placeholder, wxString());
}

} // namespace

wxString FormatMsgInt(wxString text, int n)
{
    FillInt(text, "%1", n);
    return text;
}

wxString FormatMsgInt2(wxString text, int a, int b)
{
    FillInt(text, "%1", a);
    FillInt(text, "%2", b);
    return text;
}

wxString FormatMsgStr(wxString text, const wxString& s)
{
    FillStr(text, "%1", s);
    return text;
}

wxString FormatMsgStr2(wxString text, const wxString& a, const wxString& b)
{
    FillStr(text, "%1", a);
    FillStr(text, "%2", b);
    return text;
}

wxString FormatMsgStr3(wxString text, const wxString& a, const wxString& b, const wxString& c)
{
    FillStr(text, "%1", a);
    FillStr(text, "%2", b);
    FillStr(text, "%3", c);
    return text;
}

wxString FormatMsgIntStr(wxString text, int n, const wxString& s)
{
    FillInt(text, "%1", n);
    FillStr(text, "%2", s);
    return text;
}
