#pragma once

// Evaluation of a mark text's token list for one sheet side: the values of
// the sheet, its pages and the variable data, the structures of the
// language, and the format change points of a text mark's spans.
//
// Texts are counted in characters (code points); a line break is one
// character.

#include "TextAttr.h"
#include "TextItem.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <vector>

class Barva;
class CustomMark;
class ImportFile;
class Montaz;

// What the evaluation needs of the mark it evaluates for. The caller fills
// it from the mark's record.
struct MarkTextMark
{
    // CustomMark kind: a text mark (256) gets format change points.
    int kind = 256;
    // The frame that "[WIDTH]" and "[HEIGHT]" measure: the position the mark
    // is drawn on, the sheet, or otherwise the front trim box.
    bool onPositions = false;
    bool onSheet = true;
    // The variable-data record of the sheet side or position drawn; -1 none.
    int recordNumber = -1;
    // The mark's span formats by id; their open flags are scratch state of
    // each evaluation. Null for a mark without spans.
    TextAttrArray* formats = nullptr;
    // The mark's own text attributes, every kind specified.
    TextAttr baseFormat{0, true};
};

// The arguments every recursive call passes on.
struct MarkTextContext
{
    const Montaz* imposition = nullptr;
    const MarkTextMark* mark = nullptr;
    // The position the mark is drawn on; -1 for the sheet.
    int position = -1;
    // From 1.
    int sheet = 1;
    // Receives the format change points (id = character offset); may be null.
    TextAttrArray* formatList = nullptr;
    // Drawn into the exported document rather than on the canvas.
    bool output = false;
    bool back = false;
    bool someFieldEmpty = false;
    bool allFieldsEmpty = true;
    bool fieldEvaluated = false;
    const ImportFile* data = nullptr;
    // The date and time "[DATE" shows.
    wxDateTime now;
    // Nesting of structures being evaluated.
    int depth = 0;
    // The attributes in force at the current point of the text.
    TextAttr current{0, true};
};

// Structures nested deeper than this are not evaluated: their opener is
// shown as written and their inner tokens are evaluated as ordinary text.
// Keeps a hostile mark text from exhausting the stack.
constexpr int MaxMarkTextDepth = 64;

// Optional parts of an evaluation for one mark.
struct MarkTextOptions
{
    // The moment "[DATE" shows; invalid for now.
    wxDateTime now;
    // The variable-data file; null for the imposition's own.
    const ImportFile* data = nullptr;
};

// The text of a mark's token list for one sheet side. position -1 draws
// for the sheet. formatList, when given, receives the mark's base format
// first and then the change points of its spans (text marks only).
// Missing data yields empty text; an unresolved token stays visible.
wxString EvaluateMarkTextForSheet(const TextItemArray* items, const MarkTextMark& mark,
                                  const Montaz& imposition, int position, int sheet,
                                  TextAttrArray* formatList, bool output, bool back,
                                  bool* someFieldEmpty, bool* allFieldsEmpty,
                                  const MarkTextOptions& options = MarkTextOptions());

// What the evaluation takes of a custom mark drawn on a sheet side: its
// kind, frame, spans, the record of that side (or position), and its base
// format with the colours the output draws it in.
MarkTextMark DescribeMarkForText(CustomMark& mark, const Montaz& imposition, int sheet,
                                 int position, bool back);

// EvaluateMarkTextForSheet on the text of a custom mark.
wxString EvaluateCustomMarkText(CustomMark& mark, const Montaz& imposition, int position,
                                int sheet, TextAttrArray* formatList, bool output, bool back,
                                bool* someFieldEmpty, bool* allFieldsEmpty,
                                const MarkTextOptions& options = MarkTextOptions());

// The text of the items first to last (inclusive). formatOffset is the
// character offset in the final text where this output will stand, or -1
// when this call must make no format change points.
wxString EvaluateMarkText(const TextItemArray& items, int first, int last, MarkTextContext& context,
                          int formatOffset);

// Hides the text that hide-if-empty markers guard when their fields are
// empty: true with copy holding the shortened list (items stay unchanged).
bool ApplyHideIfEmpty(const TextItemArray& items, TextItemArray& copy, const ImportFile* data,
                      int record, bool* someFieldEmpty);
// Whether the next count field tokens after (forward) or before index are
// all empty in the record; index moves to the last field looked at.
bool AreFieldsEmpty(const TextItemArray& items, int& index, int count, const ImportFile* data,
                    int record, bool forward);
// The field number (from 1) a field token names, or 0 when its number or
// name is not valid for the file.
int FieldNumberOf(const TextItem& item, const ImportFile* data);

// Reads a text as a number: line breaks, tabs and form feeds removed, then
// an expression with "+ - * / %" and parentheses, a comma or a point as the
// decimal separator ("2,5" is 2.5, "3+4" is 7). A text without a digit or
// with a result that is not finite is no number.
bool ParseNumber(double* out, const wxString& text);
// Decimals of rounded lengths in a unit: 2 for centimetres and inches, 0
// for points, 1 otherwise.
int UnitDecimals(int unit);

// The colours used on a sheet side without registration colours: selection
// 1 process colours, 2 all, 3 spot colours; Cyan, Magenta, Yellow and Black
// first, the others by separation name.
void GetSheetColours(std::vector<Barva>& out, const Montaz& imposition, int sheet, bool back,
                     int selection, bool output);

// Parses and evaluates a mark text for the imposition's own callers (the
// seam of the imposition library): no spans, no record.
wxString EvaluateMarkTextOfImposition(const wxString& text, const Montaz& imposition, int sheet,
                                      bool back, int position);
