#pragma once

// The mark groups placed along a side of the sheet (grey bar, colour bar,
// strip, information text) and what they take from the sheet.

#include "Barva.h"
#include "FPoint.h"
#include "FRect.h"
#include "TextAttr.h"

#include <vector>

#include <wx/font.h>
#include <wx/string.h>

class Krizky;
class MarkSide;
class Montaz;

enum MarkGroupKind : int
{
    MarkGroupGreyBar = 0,
    MarkGroupColourBar = 1,
    MarkGroupStrip = 2,
    MarkGroupInfo = 3,
};

// The colours of a strip or of the ink list on a sheet side: the colours
// used there when collect is set (else, or when none are found, the four
// process colours), without registration colours; with spotOnly or
// spotAndBlack without process colours (100 % black kept with
// spotAndBlack); otherwise spot colours only with includeSpot. Process
// colours come first, cyan, magenta, yellow, black.
void GetStripColours(const Montaz& imposition, int sheet, bool back, bool includeSpot,
                     bool spotOnly, bool spotAndBlack, std::vector<Barva>& out, bool pdf,
                     bool collect);

// The date format of the information text comes from the preferences,
// which live above the marks; the controller hands it down at start. Until
// then, and for an empty format, the locale's date and time.
using InfoDateFormatSource = wxString (*)(const Montaz* imposition);
void SetInfoDateFormatSource(InfoDateFormatSource source);
// The mark texts' "[DATE]" falls back on the same format.
InfoDateFormatSource GetInfoDateFormatSource();

// The strip made of a PDF page: placed in output, a grey placeholder or a
// rendered preview on the canvas.
void DrawStripPage(const Krizky& marks, const MarkSide& side, const FRect& rect, int code);
