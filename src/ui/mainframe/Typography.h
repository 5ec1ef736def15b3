#pragma once
// The typographic characters of the user interface: a thin space, a hair
// space, a dash and an arrow, each the finest character the interface font
// has, with plain fall-backs, and three strings composed of them. Labels
// of other windows are built with them.
//
// How the frame uses it: its first show calls ChooseTypographicChars with
// the frame once; everything else reads GetTypographicChars. GUI thread.

#include <wx/string.h>

#include <functional>

class wxWindow;

struct TypographicChars
{
    wxString thinSpace = wxS(" ");
    wxString hairSpace = wxS(" ");
    wxString dash = wxS("-");
    wxString arrow = wxS("->");
    // Hair space and "(x)".
    wxString hairTimes;
    // Hair space, dash, thin space.
    wxString hairDashThin;
    // Hair space, arrow, hair space.
    wxString hairArrowHair;
};

// What the choice asks of a font: whether it has a character's glyph, and
// how wide a text is drawn in it.
struct GlyphProbe
{
    std::function<bool(int character)> hasGlyph;
    std::function<int(const wxString& text)> width;
};

TypographicChars PickTypographicChars(const GlyphProbe& font);

// Picks the characters once per process from the window's font at 150
// points (glyphs by the face's coverage, widths as drawn); later calls do
// nothing.
void ChooseTypographicChars(wxWindow& frame);
const TypographicChars& GetTypographicChars();
