#pragma once

#include <wx/string.h>

// A named size for a position on the sheet, in the length unit of the
// preferences record that keeps it.
class PosPreset
{
public:
    PosPreset() = default;
    PosPreset(double width, double height, const wxString& name)
        : width(width), height(height), name(name)
    {
    }
    PosPreset(const PosPreset&) = default;
    PosPreset& operator=(const PosPreset&) = default;
    virtual ~PosPreset() = default;

    double width = 0.0;
    double height = 0.0;
    // As shown in menus; never empty in a record's list.
    wxString name;
};

// The automatic name of a size: the text "WIDTHXHEIGHT" with the width and the
// height, each with up to 3 decimals.
wxString FormatPosPreset(double width, double height);
