#pragma once

#include "OwningArray.h"

#include <wx/string.h>

// A name with a number, for example a source file and a page.
class StringInt
{
public:
    StringInt() = default;
    StringInt(const wxString& text, int number) : text(text), number(number) {}
    StringInt(const StringInt&) = default;
    StringInt& operator=(const StringInt&) = default;
    virtual ~StringInt() = default;

    wxString text;
    int number = 0;
};

// Two names with a number.
class StringIntString
{
public:
    StringIntString() = default;
    StringIntString(const wxString& text, const wxString& text2, int number)
        : text(text), text2(text2), number(number)
    {
    }
    StringIntString(const StringIntString&) = default;
    StringIntString& operator=(const StringIntString&) = default;
    virtual ~StringIntString() = default;

    wxString text;
    wxString text2;
    int number = 0;
};

using StringIntArray = OwningArray<StringInt>;
using StringIntStringArray = OwningArray<StringIntString>;
