/*
 * Builds an imposition and answers questions about its grid: which position lies at a row and
 * column, whether automatic filling applies, which work turn the grid permits and which first-page
 * code fits it. The constructor sets up a grid of one position, then lets ComputeOrderDefaults
 * choose first page, fill direction and turn. That method consults IsAutoFillActive and
 * ResolveWorkTurn before NormalizeFirstPage, and these rules read the stored rows and columns, so
 * the grid must be set first. Turns 1 and 2 depend on the grid; 4 is the answer when neither fits.
 * The document may be null, and each use of it here has a fallback.
 */
#include "FirstPageCode.h"
#include "Montaz.h"

#include "DataProstredi.h"
#include "LengthUnit.h"
#include "TextTable.h"

namespace
{
Pozice MakeBlankPosition()
{
    Pozice p;
    p.Init();
    p.blank = true;
    return p;
}

bool IsEven(int n)
{
    return n % 2 == 0;
}

bool IsMultipleOf4(int n)
{
    return n % 4 == 0;
}
} // namespace

Montaz::Montaz(DataProstredi* document, int id, int orderIndex, wxWindow* viewWindow)
    : document(document), defaultposition(MakeBlankPosition()), orderindex(orderIndex),
      viewwindow(viewWindow), view(document ? document->GetLengthUnit() : UnitMillimetre),
      impoid(id), marks(document ? document->GetMainWindow() : nullptr)
{
    // The marks start in millimetres and points.
    if (document)
    {
        marks.SetUnits(document->GetLengthUnit());
        marks.SetLineWidthUnits(document->GetWidthUnit());
        unit = document->GetLengthUnit();
    }

    // The grid has to stand before ComputeOrderDefaults below, whose rules read it. One row by one
    // column is too small for turn 1 or 2, so a new imposition starts with turn 4.
    rowscount = 1;
    columnscount = 1;
    positions.Add(Pozice());

    // The order index counts from 0, the name from 1.
    imponame = wxString::Format("%s%i", GetText(TXT_NEWIMPONAME), orderindex + 1);

    ComputeOrderDefaults(firstpage, filldirection, workturn, impotype, impotype == 1 ? subtype : 0);
}

// Blanks the shared fallback before handing it out, so whatever a caller wrote into it earlier is
// gone. References from previous calls point to the same object and are reset too.
Pozice& Montaz::FreshDefaultPosition()
{
    defaultposition = MakeBlankPosition();
    return defaultposition;
}

// An index past the end yields the writable fallback; changes made to it never reach the grid.
Pozice& Montaz::GetPosition(unsigned index)
{
    if (index < positions.GetCount())
        return positions[index];
    return FreshDefaultPosition();
}

const Pozice& Montaz::GetPosition(unsigned index) const
{
    static const Pozice blankPosition = MakeBlankPosition();
    if (index < positions.GetCount())
        return positions[index];
    return blankPosition;
}

// Rows and columns count from 1 and positions are stored row by row: with 4 columns, row 2, column
// 3 is index 1 * 4 + 3 - 1 = 6. The column needs its own check, since column 5 would otherwise
// land on the first position of the next row.
Pozice& Montaz::GetPositionAt(unsigned row, unsigned column)
{
    if (row == 0 || column == 0 || rowscount < 1 || columnscount < 1 ||
        row > static_cast<unsigned>(rowscount) || column > static_cast<unsigned>(columnscount))
        return FreshDefaultPosition();
    return GetPosition((row - 1) * static_cast<unsigned>(columnscount) + column - 1);
}

const Pozice& Montaz::GetPositionAt(unsigned row, unsigned column) const
{
    if (row == 0 || column == 0 || rowscount < 1 || columnscount < 1 ||
        row > static_cast<unsigned>(rowscount) || column > static_cast<unsigned>(columnscount))
        return GetPosition(GetPositionCount());
    return GetPosition((row - 1) * static_cast<unsigned>(columnscount) + column - 1);
}

// During automatic filling the impositions of the job share one key, so that pages are assigned
// across them; otherwise each uses its own id.
int Montaz::GetPageAssignKey() const
{
    return (document && document->IsAutoFill()) ? JobWideAssignKey : impoid;
}

// Outside automatic filling the sheet counts hold a single entry, hence index 0.
int Montaz::GetJobOrderIndex() const
{
    return (document && document->IsAutoFill()) ? orderindex : 0;
}

CProstredi* Montaz::GetController() const
{
    return document ? document->GetController() : nullptr;
}

int Montaz::GetSheetOrientation() const
{
    if (sheetrect.width == sheetrect.height)
        return SheetSquare;
    return sheetrect.width > sheetrect.height ? SheetLandscape : 0;
}

bool Montaz::IsFoldedTogetherActive() const
{
    // The mask rejects turns 1 and 2 and lets 4 through, as 4 & 3 is 0.
    return foldedtogether && impotype == 1 && (GetWorkTurn() & 3) == 0 && foldedpart;
}

int Montaz::GetDocumentMode() const
{
    // A record without a document is a batch job, which works in expert mode.
    return document ? document->GetMode() : 4;
}

bool Montaz::IsAutoFillActive(int /*mode*/) const
{
    // Only type 1 depends on the grid; for other types the stored setting decides, even in free
    // mode.
    if (impotype != 1)
        return autofillpos;
    if (!autofillpos || freemode)
        return false;
    const int positionCount = static_cast<int>(positions.GetCount());
    if (subtype == 1)
        return !onesided || IsEven(positionCount);
    if (subtype != 0)
        return false;
    // Booklet pages come in pairs: a one-sided grid needs a side that
    // divides by four or two even sides, a two-sided grid one even side.
    if (onesided)
        return IsMultipleOf4(columnscount) || IsMultipleOf4(rowscount) ||
               (IsEven(columnscount) && IsEven(rowscount));
    return IsEven(rowscount) || IsEven(columnscount);
}

// The requested turn is a preference: if the grid can't take it, the other direction is tried,
// then 4. Turn 1 looks at the rows first, turn 2 at the columns. A booklet of 1 row by 4 columns
// asked for turn 1 gets 2; one of 3 by 2 gets 4.
int Montaz::ResolveWorkTurn(int requested) const
{
    if (!onesided || freemode || (GetDocumentMode() != 4 && impotype != 1))
        return 4;
    const int r = rowscount;
    const int c = columnscount;
    const bool booklet = impotype == 1 && subtype == 0;
    const bool nupOrCalendar = impotype == 0 || (impotype == 1 && subtype == 1);
    if (requested == 4)
    {
        if (impotype != 1)
            return 4;
        // Type 1 treats 4 as a request for turn 2, so it stays 4 only if the grid allows neither
        // direction.
        requested = 2;
    }
    if (requested == 1)
    {
        if (booklet)
            return ((IsEven(r) && IsEven(c)) || IsMultipleOf4(r)) ? 1 : (IsMultipleOf4(c) ? 2 : 4);
        if (nupOrCalendar)
            return IsEven(r) ? 1 : (IsEven(c) ? 2 : 4);
        return 4;
    }
    if (requested == 2)
    {
        if (booklet)
            return ((IsEven(r) && IsEven(c)) || IsMultipleOf4(c)) ? 2 : (IsMultipleOf4(r) ? 1 : 4);
        if (nupOrCalendar)
            return IsEven(c) ? 2 : (IsEven(r) ? 1 : 4);
        return 4;
    }
    return 4;
}

int Montaz::GetWorkTurn() const
{
    return GetWorkTurnFor(workturn);
}

int Montaz::NormalizeFirstPage(int code, int mode, int kind, int kindSubtype) const
{
    const bool booklet = kind == 1 && kindSubtype == 0;
    if (mode == 4)
    {
        if (!booklet)
            return CornerOf(code);
        if (!IsCrossfoldBooklet())
            return code;
        const int turn = GetWorkTurn();
        const int corner = CornerOf(code);
        switch (code)
        {
        // These four codes depend on the columns, the next four on the rows. The count must be
        // even, or divisible by 4 when the turn runs along that side: with turn 2, 8 columns keep
        // the code while 6 reduce it to its corner.
        case 5:
        case 9:
        case 17:
        case 33:
            if ((!IsEven(columnscount) && (turn == 1 || turn == 4)) ||
                (!IsMultipleOf4(columnscount) && turn == 2))
                return corner;
            return code;
        case 6:
        case 10:
        case 18:
        case 34:
            if ((!IsMultipleOf4(rowscount) && turn == 1) ||
                (!IsEven(rowscount) && (turn == 2 || turn == 4)))
                return corner;
            return code;
        default:
            return code;
        }
    }
    // Outside mode 4 the code passed in plays no part; turn, kind and crossfold alone decide.
    const int turn = GetWorkTurn();
    if (turn == 1 || turn == 2)
        return booklet ? 32 : 4;
    if (!booklet)
        return 4;
    return IsCrossfoldBooklet() ? 32 : 5;
}

void Montaz::ComputeOrderDefaults(int& firstPage, int& fillDirection, int& turn, int kind,
                                  int kindSubtype) const
{
    // Worked out in locals: the constructor passes the members themselves,
    // and the rules below read the turn stored before this call.
    int first = firstPage;
    int newTurn = 4;
    if (kind == 0)
        first = 4;
    else if (kind == 1 && kindSubtype == 0)
    {
        if (!onesided)
            first = IsCrossfoldBooklet() ? 32 : 5;
        else
        {
            first = 32;
            // The arguments pick the branch, but both calls judge the stored type and subtype, so
            // a caller passing another kind must have stored it already.
            if (!freemode && IsAutoFillActive(GetDocumentMode()))
            {
                const int resolved = ResolveWorkTurn(1);
                newTurn = (resolved == 1 || resolved == 2 || resolved == 4) ? resolved : 4;
            }
        }
    }
    else if (kind == 1 && kindSubtype == 1)
    {
        first = 4;
        if (onesided && !freemode && IsAutoFillActive(GetDocumentMode()))
            newTurn = ResolveWorkTurn(2);
    }
    firstPage = NormalizeFirstPage(first, 2, kind, kindSubtype);
    fillDirection = 0;
    turn = newTurn;
}
