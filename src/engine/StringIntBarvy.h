#pragma once

#include "Barvy.h"

#include <cstdint>

#include <wx/string.h>

// The answer to one page-boxes request (reply 2206): the page's colours, its
// file and its page number as asked. The receiver of the reply owns it.
class StringIntBarvy
{
public:
    StringIntBarvy(const wxString& path, int32_t page) : path(path), page(page) {}
    virtual ~StringIntBarvy() = default;

    Barvy colours;
    wxString path;
    int32_t page = 0;
};
