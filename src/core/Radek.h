#pragma once

#include "OwningArray.h"

#include <wx/string.h>

// One line of a laid-out mark text. A line made from a text has its numbers
// at 0; measuring the mark fills them and drawing reads them.
class Radek
{
public:
    Radek(const Radek& other) = default;
    Radek& operator=(const Radek& other) = default;
    explicit Radek(const wxString& text);
    virtual ~Radek() = default;

    double width = 0.0;
    // Distance of this line's baseline below the previous line's.
    double advance = 0.0;
    // The largest ascent of the line's runs.
    double ascent = 0.0;
    // Without its line feed.
    wxString text;
};

class RadekArray : public OwningArray<Radek>
{
public:
    // Appends one line per line-feed-separated part: an empty text gives one
    // empty line, a trailing line feed no extra line. A line's trailing
    // U+0001 (the mark of a wrapped text) is dropped.
    void AddLines(wxString text);
};
