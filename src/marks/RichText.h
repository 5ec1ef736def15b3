#pragma once

// Rich text of text marks: parts of a mark text carry their own text
// attributes, marked in the text by span tags "[F:id]" ... "[/F:id]" whose
// formats the mark keeps by id. These operations keep the tags tidy, apply
// attributes to a selected range and answer the format in force.
//
// Positions are character positions in the mark text, tags included, one
// character per line break. With lineBreaks set the caller counts a line
// break as two characters (as a text control may): positions are converted
// on the way in and out.

#include "TextAttr.h"
#include "TextItem.h"

#include <wx/string.h>

class Barvy;
class CustomMark;
class Montaz;

// What the operations edit: a mark's text with its token list and span
// formats, and the mark's base format (every kind specified).
struct RichText
{
    wxString text;
    TextItemArray items;
    TextAttrArray formats;
    TextAttr base{0, true};

    // Stores a new text and tokenizes it.
    void SetText(const wxString& value);
};

// The attribute letters of a format, in the order b, i, f, s, c, o.
wxString FormatTagLetters(const TextAttr& format);

// Rewrites a span tag's text with the letters of its format; the change of
// its length.
int WriteFormatTagLetters(const TextAttrArray& formats, TextItem& tag);

// The format in force at a position: the base with every tag that starts
// before it applied (a tag exactly at the position is not).
void GetFormatInForce(TextAttr& out, const TextItemArray& items, const TextAttrArray& formats,
                      int position, const TextAttr& base, bool lineBreaks);

// Walks the whole text so that each span's second value set holds the
// values in force at its start; leaves every span closed.
void ComputeSpanStates(const TextItemArray& items, TextAttrArray& formats, const TextAttr& base);

// The format in force at the end of [from, to) and which kinds change
// inside it: mixed[0..5] for face, weight, style, size, colour, outline.
void GetSelectionFormat(TextAttr& out, const RichText& rich, int from, int to, bool lineBreaks,
                        bool mixed[6]);

// Applies the kinds attr specifies to [selStart, selEnd). False when attr
// specifies nothing; else attr holds the format given to the range and the
// selection has moved with the text.
bool ApplyTextAttr(RichText& rich, TextAttr& attr, int& selStart, int& selEnd, bool lineBreaks);

// Tidies the tags of a stored text; true when the text changed. a and b
// move with the text.
bool NormalizeText(RichText& rich, int& a, int& b);

// Keep an editor's selection or caret from falling inside a token.
void SnapSelectionToTokens(int& start, int& end, bool* plainTextOnly, bool lineBreaks,
                           bool endTagFlag, const TextItemArray& items);
void AdjustTextOffset(int& position, bool lineBreaks, bool endTagFlag, const TextItemArray& items);

// Binds span colours to the colours of the list with the same separation
// names, keeping each span's tint and overprint.
void RebindSpanColours(RichText& rich, const Barvy& colours);

// A span sets a text colour that is not none; a span sets an outline with
// a colour and a width above 0.
bool HasSpanColour(const TextAttrArray& formats);
bool HasSpanOutline(const TextAttrArray& formats);

// A custom mark's own format for its text: the colours the output draws it
// in, its face, weight, style and size, and its outline (none for side
// marks, PDF marks, strips and barcodes). keepColour keeps the outline
// colour of a zero width.
TextAttr GetMarkBaseFormat(const CustomMark& mark, Montaz* imposition, bool keepColour);

// The rich text of a custom mark, and the mark's text, formats and token
// list set from one (the mark counts as changed when its text differs).
RichText GetMarkRichText(const CustomMark& mark, Montaz* imposition);
void StoreMarkRichText(CustomMark& mark, const RichText& rich);

// ApplyTextAttr and NormalizeText on a custom mark's text.
bool ApplyMarkTextAttr(CustomMark& mark, TextAttr& attr, int& selStart, int& selEnd,
                       bool lineBreaks, Montaz* imposition);
bool NormalizeMarkText(CustomMark& mark, int& a, int& b, Montaz* imposition);
