#pragma once

#include <wx/string.h>

class wxDC;
class wxGraphicsContext;

// The font last set on a device or graphics context while a mark text is
// laid out or drawn, so that the same font is not made and set again.
class LastFont
{
public:
    LastFont() = default;
    LastFont(const LastFont& other) = default;
    LastFont& operator=(const LastFont& other) = default;
    virtual ~LastFont() = default;

    // Whether the remembered font serves for the request. On a device
    // context a font measured at a fixed height (scalable) serves any size:
    // scale, when given, is then multiplied by the ratio of the sizes and the
    // new size is remembered.
    bool Matches(const wxString& face, int style, int weight, double size, bool byScale,
                 const wxGraphicsContext* context, const wxDC* dc, double* scale);
    // Forgets the font, so that the next request sets one.
    void Forget() { faceName.clear(); }

    wxString faceName;
    int style = 0;
    int weight = 0;
    // Points.
    double size = 0.0;
    bool scalable = false;
    wxGraphicsContext* context = nullptr;
    wxDC* dc = nullptr;
};
