#include "FirstPageCode.h"
#include "Montaz.h"
#include "MontazStateServices.h"

#include "DataProstredi.h"
#include "TextTable.h"

namespace
{
bool IsEven(int n)
{
    return n % 2 == 0;
}

// The group the trial numberings write: the first position's, as the layout
// pass numbers it.
int TrialGroup(const Montaz& impo)
{
    const Pozice& first = impo.GetPosition(0);
    return first.blank ? -1 : first.pospagefrontgrouppages;
}

int RotationAt(const Montaz& impo, int row, int column)
{
    return impo.GetPositionAt(static_cast<unsigned>(row), static_cast<unsigned>(column))
        .posrotation;
}
} // namespace

void Montaz::UpdateVariantFlags()
{
    // Flags left from an earlier layout would make the button show an order
    // that no longer applies.
    variantflags[0] = false;
    variantflags[1] = false;
    const int mode = GetDocumentMode();
    if (!(impotype == 1 && subtype == 0) || !autofillpos || mode != DataProstredi::ModeExpert ||
        !IsGridSuitable(4))
        return;

    const int rows = rowscount;
    const int columns = columnscount;
    const int turn = GetWorkTurn();
    // With a turn only half of the sheet carries its own pages.
    const int workColumns = turn == 2 ? columns / 2 : columns;
    const int workRows = turn == 1 ? rows / 2 : rows;
    const bool evenCounts = IsEven(workColumns) && IsEven(workRows);

    if (!crossfold)
    {
        if (evenCounts && (workColumns == 2 || workRows == 2))
        {
            // A page on its side runs its spreads down the columns, an
            // upright one along the rows; the choice exists only when that
            // direction holds a single spread.
            const int rotation = GetPositionForCode(GetNormalizedFirstPage()).posrotation;
            const int along = rotation % 2 != 0 ? workRows : workColumns;
            variantflags[0] = along < 3;
        }
        switch (GetDisplayCorner())
        {
        case 4:
            variantflags[1] = RotationAt(*this, 1, 1) != 2;
            break;
        case 8:
            variantflags[1] = RotationAt(*this, 1, columns) != 0;
            break;
        case 16:
            variantflags[1] = RotationAt(*this, rows, 1) == 2;
            break;
        case 32:
            variantflags[1] = RotationAt(*this, rows, columns) != 0;
            break;
        default:
            variantflags[0] = false;
            break;
        }
        return;
    }

    if (ordervariants.size() > 1)
        return;
    variantflags[0] = evenCounts;
    switch (GetNormalizedFirstPage())
    {
    case 4:
        variantflags[1] = RotationAt(*this, 1, 1) != 2;
        break;
    case 8:
        variantflags[1] = RotationAt(*this, 1, columns) == 0;
        break;
    case 16:
        variantflags[1] = RotationAt(*this, rows, 1) == 2;
        break;
    case 32:
        variantflags[1] = RotationAt(*this, rows, columns) != 0;
        break;
    default:
        variantflags[0] = false;
        break;
    }
}

bool Montaz::RotateFirstPageCorner(bool clockwise)
{
    const int code = GetNormalizedFirstPage();
    if (!IsPlainCorner(code))
        return false;
    Pozice& corner = GetPositionForCode(code);
    if (clockwise)
        corner.RotateQuarter(false);
    else
        corner.RotateQuarterBack(false);
    return true;
}

void Montaz::RotateFirstPageCornerOrDisplay(bool clockwise)
{
    if (RotateFirstPageCorner(clockwise))
        return;
    firstpage = GetDisplayCorner();
    RotateFirstPageCorner(clockwise);
}

bool Montaz::TryFillDirections(Montaz& copy, bool advanceFirst)
{
    const int mode = GetDocumentMode();
    const bool expert = mode == DataProstredi::ModeExpert;
    const int tries = IsCrossfoldExpert() ? 6 : 2;
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        if ((attempt > 0 || advanceFirst) && expert)
        {
            const int next = copy.GetNextFillDirection(copy.filldirection);
            // 7 says that no order is listed: there is nothing to step to.
            if (next == copy.filldirection || next < 0 || next > 6)
                return false;
            copy.filldirection = next;
        }
        if (!copy.NumberPositions(TrialGroup(copy), mode))
            continue;
        if (copy.GetPositionCount() == GetPositionCount() && !HasSameFrontNumbering(copy))
        {
            filldirection = copy.filldirection;
            return true;
        }
    }
    return false;
}

bool Montaz::NextPageOrder()
{
    const bool expert = GetDocumentMode() == DataProstredi::ModeExpert;
    if (!(impotype == 1 && subtype == 0))
    {
        if (expert)
            filldirection = GetNextFillDirection(filldirection);
        return true;
    }

    // Each change is tried on a copy first, so that this imposition changes
    // only when the change gives another order.
    Montaz copy(*this);
    if (TryFillDirections(copy, true))
        return true;

    // The corner's rotation decides the direction of the first spread; the
    // copy keeps the fill direction the trials above left it with.
    copy.RotateFirstPageCornerOrDisplay(true);
    if (TryFillDirections(copy, false))
    {
        RotateFirstPageCornerOrDisplay(true);
        return true;
    }

    Montaz anticlockwise(*this);
    anticlockwise.RotateFirstPageCornerOrDisplay(false);
    if (TryFillDirections(anticlockwise, false))
    {
        RotateFirstPageCornerOrDisplay(false);
        return true;
    }

    Montaz halfTurn(*this);
    halfTurn.RotateFirstPageCornerOrDisplay(false);
    halfTurn.RotateFirstPageCornerOrDisplay(false);
    if (TryFillDirections(halfTurn, false))
    {
        RotateFirstPageCornerOrDisplay(false);
        RotateFirstPageCornerOrDisplay(false);
        return true;
    }
    return false;
}

bool Montaz::StepPageOrder()
{
    if (rowscount < 2 || columnscount < 2 || !NextPageOrder())
        return false;
    if (freemode && IsAutoFillActive(GetDocumentMode()))
    {
        SetLayoutValid(false);
        RecomputeThroughFitting(*this);
        UpdateAutoCutStackCount();
    }
    SetLayoutValid(false);
    SyncThicknessChain(false);
    if (document)
        document->PushUndo(GetText(TXT_UNDO_SETFIRSTPAGE));
    return true;
}
