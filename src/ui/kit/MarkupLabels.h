#pragma once

#include <wx/colour.h>
#include <wx/string.h>

class wxTextAttr;
class wxWindow;

// A small tag language for explanatory texts: "<b>" and "</b>" bold,
// "<i>" and "</i>" italic, "<blue>", "<red>" and "<color=VALUE>" coloured
// (each closed by its own closing tag, back to the default colour), "<l>"
// and "</l>" one point larger than the palette font. Tags do not nest: each
// sets its part of the style outright. Anything else in angle brackets
// stays in the text as written.
//
// The control is a wxTextCtrl (multi-line with wxTE_RICH, for the styles to
// show) or a wxRichTextCtrl; any other window is left alone.

// Appends the text with its tags turned into styles and puts the insertion
// point at the start, so that the text shows from its top.
void RenderMarkup(wxWindow* control, const wxString& text, const wxColour& defaultColour);

// Whether tag stands at position of text. When it does, the plain text
// from runStart up to the tag is appended in the style in force, and
// runStart and position move past the tag. With colour given, the tag
// carries a value up to the next ">", which must parse as a colour; the
// parsed colour is stored there.
bool MatchMarkupTag(wxWindow* control, const wxString& text, int& runStart, int& position,
                    const wxString& tag, wxColour* colour);

// The style of the text appended from now on.
void SetMarkupStyle(wxWindow* control, const wxTextAttr& style);

// A colour value of "<color=": a name (black, white, green, gray, yellow,
// red, blue, cyan, purple, magenta; any case) or "rgb(r,g,b)" with decimal
// integers taken modulo 256. Blanks around the value do not matter.
bool ParseMarkupColour(const wxString& value, wxColour* colour);
