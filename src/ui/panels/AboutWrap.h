#pragma once

#include <vector>

#include <wx/string.h>

class wxDC;

// Wraps a paragraph into lines of balanced length near a target width:
// widths within a fifth of the target are tried, each judged by how even
// its lines come out, how many breaks it needs, whether the last line holds
// a word alone and how far it is from the target. Only plain blanks break;
// a no-break space keeps its neighbours together.

// The indices of the words after which a line breaks, for the word widths,
// the width of one blank and the target width.
std::vector<size_t> BalancedBreaks(const std::vector<int>& wordWidths, int space, int target);

// The paragraph with the blanks at the breaks replaced by line feeds, one
// for one, as the dc measures it.
wxString WrapBalanced(const wxString& text, wxDC& dc, int target);
