#pragma once
// Colours in words, for the tooltips of the display colours dialog: the
// toolkit's colour database names a colour it knows; a grey is told by its
// lightness; any other colour takes the name of the nearest of a short list
// of named colours (nearness judged in CIE L*a*b*), with "light " or "dark "
// in front when it is not close. GUI thread only (the colour database).

#include <wx/colour.h>
#include <wx/string.h>

#include <vector>

// One named colour of the list, with its place in L*a*b*.
struct ColorCont
{
    wxString name; // lower case
    wxColour colour;
    double L = 0;
    double a = 0;
    double b = 0;
};

// CIE L*a*b* (D65 white) of an sRGB colour.
void ColourToLab(const wxColour& colour, double& L, double& a, double& b);

// The named colours the database knows, in the list's order (duplicates
// kept); a name the database does not know is left out.
std::vector<ColorCont> MakeNamedColourList();

// The process-wide list, filled on first use and kept until the end.
const std::vector<ColorCont>& GetNamedColours();

// The colour in words, judged against the named list given; an empty list
// switches to fixed rules of hue and lightness.
wxString GetColourName(const wxColour& colour, const std::vector<ColorCont>& named);
// The same against the process-wide list.
wxString GetColourName(const wxColour& colour);
