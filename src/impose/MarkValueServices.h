#pragma once

#include "FRect.h"

#include <wx/string.h>

class CustomMark;
class DataProstredi;
class Montaz;

// What the mark values and the identical back ask of the subsystems above
// the imposition model: the layout pass's renumbering of a position's
// marks, the page parity of booklet positions, the drawing extent and the
// plate rectangle of the sheet view, and the job's resolution of linked
// marks. Those live above this library, so they hand their entry points
// down at start. Until then the imposition answers from its own members:
// no marks renumbered, the parity of the position's page slot, the extent
// of sheet and area, the plate as stored, and links followed through the
// job order.
struct MarkValueServices
{
    // Montaz::UpdatePositionMarks: sheet from 1.
    void (*updatePositionMarks)(Montaz& imposition, int sheet, int position, int sheetCount,
                                int pageReference) = nullptr;
    // Montaz::IsOddPageAt.
    bool (*isOddPageAt)(const Montaz& imposition, int position, bool back) = nullptr;
    // Montaz::GetExtentRight.
    double (*getExtentRight)(const Montaz& imposition) = nullptr;
    // Montaz::GetSidePlateRect.
    FRect (*getSidePlateRect)(const Montaz& imposition, bool back) = nullptr;
    // CSkupMont::ResolveLinkedMark: the imposition holding the mark at the
    // start of the chain, with that mark in *source; null when the chain is
    // broken.
    Montaz* (*resolveLinkedMark)(Montaz& imposition, const CustomMark& mark,
                                 const CustomMark** source) = nullptr;
    // The marks library's evaluation of a whole mark text, structures and
    // every value token included; EvaluateMarkText hands over to it.
    wxString (*evaluateMarkText)(const wxString& text, const Montaz& imposition, int sheet,
                                 bool back, int position) = nullptr;
    // Tidies the format tags of a text mark's text (the marks library's
    // NormalizeMarkText); the positions move with the text. Without it a
    // mark read from a file keeps its text as stored.
    bool (*normalizeMarkText)(CustomMark& mark, int& a, int& b, Montaz* imposition) = nullptr;
};

// Replaces every entry point at once; a default-constructed record removes
// them.
void SetMarkValueServices(const MarkValueServices& services);
const MarkValueServices& GetMarkValueServices();

// The sheet-group number of a sheet of an imposition counted across the
// job, or with no imposition the number of groups of the whole job. -1 for
// an empty imposition's sheet without a group. With ignoreResets clear an
// imposition whose marks restart group numbering starts again at 1.
int GetGroupNumber(const DataProstredi* document, const Montaz* imposition, int sheet,
                   bool ignoreResets);

// Follows a mark's links to marks of earlier impositions through the job
// order; the imposition holding the first mark of the chain, or null when a
// link names an imposition or mark that does not exist (or runs in a
// circle).
Montaz* ResolveLinkedMarkInJob(Montaz& imposition, const CustomMark& mark,
                               const CustomMark** source);

// Expands the bracket tokens of a mark text whose values come from the
// imposition and its job ("[SHEETNR]", "[TOTALSHEETS]", "[GROUPNR]",
// "[SHEETTRIM]", "[PAGETRIM]", "[IMPONAME]" and their twins) for one sheet
// side; position is the position the mark is drawn on, or -1 for a mark on
// the sheet or the trim box. Other tokens stay as written, unless the marks
// library installed its evaluation, which knows them all.
wxString EvaluateMarkText(const wxString& text, const Montaz& imposition, int sheet, bool back,
                          int position);
