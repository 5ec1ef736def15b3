#pragma once

// The fonts of the marks' texts, from the installed fonts through fontconfig
// and FreeType: one metric serves measuring the marks, the canvas and
// output, so a text takes the same room everywhere.

#include <cstdint>

#include <wx/font.h>
#include <wx/string.h>

// The face the engine uses when a mark names none; looked up once.
void GetDefaultFontName(wxString& out, int32_t requestor);

// The height of a line of text per point of size (ascent plus descent over
// the em) of the face in the style (90, 93) and weight (90, 91, 92) codes;
// 1.0 when the face cannot be read. Measured once per font.
double GetFontMetrics(const wxString& face, int style, int weight);

// A font of the face in points that output can embed; invalid when the
// face is not installed. GUI thread only (the toolkit makes the font).
void MakePdfFont(wxFont& out, int32_t requestor, double pointSize, int style, int weight,
                 const wxString& face);
