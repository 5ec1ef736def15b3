#pragma once

#include <wx/gdicmn.h>

class ZBarva;
class wxDC;
class wxFont;

// Draws the example of an entry into a rectangle of the size at (0, 0): a
// red diagonal when nothing of it shows, else its outline (dashed for the
// short-dash style) around its fill (hatched when see-through), a line
// through the middle for an entry without fill, and a "1" in the text
// colour for a text entry. lineHidden: the line's view switch is off.
void DrawColourExample(wxDC& dc, const wxSize& size, const ZBarva& entry, bool lineOnly, bool lineHidden,
                       const wxFont& font);
