#pragma once

#include "Barva.h"
#include "OwningArray.h"

#include <wx/string.h>

// A colour with the file and page where it was first seen.
class BarvaSoubor
{
public:
    BarvaSoubor() = default;
    BarvaSoubor(const Barva& colour, const wxString& fileName, int number)
        : colour(colour), fileName(fileName), number(number)
    {
    }
    BarvaSoubor(const BarvaSoubor&) = default;
    BarvaSoubor& operator=(const BarvaSoubor&) = default;
    virtual ~BarvaSoubor() = default;

    Barva colour;
    wxString fileName;
    int number = 0;
};

using BarvaSouborArray = OwningArray<BarvaSoubor>;
