/*
 * Works out the page order of an imposition from the stored first-page code, fill direction and
 * turn code, corrected by imposition type, document mode and grid size. Resetting to defaults
 * leaves orderstate undecided; NeedsAdvancedOrder later settles it to 0 or 1 and keeps the answer.
 * The turn button's state builds on that answer, and CycleWorkTurn takes a step only when that
 * state allows one, then marks the layout stale. Some of the queries therefore write members as
 * they answer.
 */
#include "FirstPageCode.h"
#include "Montaz.h"

#include "DataProstredi.h"
#include "SheetOrder.h"

#include <wx/string.h>

namespace
{

bool IsEven(int n)
{
    return n % 2 == 0;
}

bool IsMultipleOf4(int n)
{
    return n % 4 == 0;
}
} // namespace

// Works on locals and stores only the first page and fill direction; workturn keeps its value,
// unlike in ResetOrderToDefaults.
void Montaz::ApplyOrderDefaults(int kind, int kindSubtype)
{
    int first = firstpage;
    int fill = filldirection;
    int turn = workturn;
    ComputeOrderDefaults(first, fill, turn, kind, kindSubtype);
    firstpage = first;
    filldirection = fill;
}

void Montaz::ResetOrderToDefaults()
{
    // 2 is neither of the settled answers 0 and 1, so the next NeedsAdvancedOrder call in expert
    // mode compares the order afresh.
    orderstate = 2;
    int first = firstpage;
    int fill = filldirection;
    int turn = workturn;
    ComputeOrderDefaults(first, fill, turn, impotype, GetSubtype());
    firstpage = first;
    filldirection = fill;
    workturn = turn;
    autocutter = false;
}

int Montaz::GetNormalizedFirstPage() const
{
    return GetNormalizedFirstPage(GetDocumentMode());
}

int Montaz::GetNormalizedFirstPage(int mode) const
{
    return NormalizeFirstPage(firstpage, mode, impotype, GetSubtype());
}

int Montaz::GetFirstPageCorner() const
{
    // This one type keeps the full code, variant included; the others are reduced to the bare
    // corner.
    if (impotype == 1 && subtype == 0)
        return firstpage;
    return CornerOf(firstpage);
}

// Code 5, for example, gives 8 on a grid of two columns and 4 on a wider one. Odd codes depend on
// the column count, even variant codes on the row count.
int Montaz::GetDisplayCorner() const
{
    // On a grid two positions wide in the variant's direction the variant
    // lies beside the opposite corner as much as beside its own; the canvas
    // shows the opposite one.
    const bool twoColumns = columnscount == 2;
    const bool twoRows = rowscount == 2;
    switch (GetNormalizedFirstPage())
    {
    case 5:
        return twoColumns ? 8 : 4;
    case 6:
        return twoRows ? 16 : 4;
    case 9:
        return twoColumns ? 4 : 8;
    case 10:
        return twoRows ? 32 : 8;
    case 17:
        return twoColumns ? 32 : 16;
    case 18:
        return twoRows ? 4 : 16;
    case 33:
        return twoColumns ? 16 : 32;
    case 34:
        return twoRows ? 8 : 32;
    default:
        return GetFirstPageCorner();
    }
}

// Answers 4, meaning no turn, whenever a turn cannot apply, and also folds any resolved value
// other than 1 or 2 into 4.
int Montaz::GetWorkTurnFor(int code) const
{
    if (!onesided || freemode || !IsAutoFillActive(GetDocumentMode()))
        return 4;
    if (code == 0)
        return 4;
    const int resolved = ResolveWorkTurn(code);
    return (resolved == 1 || resolved == 2) ? resolved : 4;
}

bool Montaz::HasTurnAlternative(int code) const
{
    if (impotype == 1 && subtype == 0)
    {
        switch (code)
        {
        case 1:
            return ResolveWorkTurn(2) == 2;
        case 2:
            return ResolveWorkTurn(1) == 1;
        case 4:
            return ResolveWorkTurn(1) != 4;
        default:
            return false;
        }
    }
    if (code == 4)
        return ResolveWorkTurn(1) != 4;
    return true;
}

// Returns 32 or 0 when there is nothing to press, otherwise the resolved turn, with 16 added if it
// has no alternative: turn 2 gives 2 or 18.
int Montaz::GetTurnButtonState()
{
    const int mode = GetDocumentMode();
    if (mode != DataProstredi::ModeExpert)
        return 32;
    if (!NeedsAdvancedOrder() && !IsShowAdvancedLayout(document))
        return 32;
    if (!onesided || freemode)
        return 32;
    if (!IsAutoFillActive(mode) || workturn == 0)
        return 0;
    const int resolved = ResolveWorkTurn(workturn);
    // The resolved code is written back, so asking for the state can change workturn; a result of
    // 4 leaves the stored code alone.
    if (resolved != 4)
        workturn = resolved;
    return HasTurnAlternative(resolved) ? resolved : resolved + 16;
}

bool Montaz::CycleWorkTurn()
{
    // A disabled button (32 as well as 0) offers nothing to cycle, whatever
    // asks for the step.
    const int state = GetTurnButtonState();
    if (state == 0 || state == 32 || (state & 16) != 0)
        return false;

    const bool turnsAlways = onesided && impotype == 1;
    if (!HasTurnAlternative(workturn))
    {
        if (turnsAlways && workturn != 1 && workturn != 2)
        {
            // An unknown code turned nothing; work-and-turn does, so the
            // layout is stale from here on.
            workturn = 2;
            if (document)
                document->PushUndo(wxString());
            SetLayoutValid(false);
            return true;
        }
        return false;
    }

    autorotatepositions = true;
    if (impotype == 1 && subtype == 1)
    {
        // A calendar turns as a whole: every leaf stands as the first one.
        const int corner = GetNormalizedFirstPage();
        if (IsPlainCorner(corner))
        {
            // Read once before the loop, since the corner position is itself among those being
            // rotated.
            const int rotation = GetPositionForCode(corner).posrotation;
            for (Pozice& position : positions)
                position.SetRotation(rotation);
        }
    }

    const bool keepTurning = GetMainTurnButtonState(document) == 20;
    // The steps run 4 to 2 to 1 and back to 4, passing over a turn that does not resolve to
    // itself. With keepTurning set, the return to 4 is withheld.
    if (workturn == 4)
    {
        if (ResolveWorkTurn(2) == 2)
            workturn = 2;
        else if (ResolveWorkTurn(1) == 1)
            workturn = 1;
    }
    else if (workturn == 2)
    {
        if (ResolveWorkTurn(1) == 1)
            workturn = 1;
        else if (!keepTurning)
            workturn = 4;
    }
    else if (workturn == 1)
    {
        if (!keepTurning)
            workturn = 4;
    }
    // Here 4 is not allowed to stand: stepping on from 1 gives 4 above, which becomes 2, so the
    // button alternates between 1 and 2.
    if (turnsAlways && workturn != 1 && workturn != 2)
        workturn = 2;

    if (document)
        document->PushUndo(wxString());
    SetLayoutValid(false);
    return true;
}

bool Montaz::IsAutoFillActiveNow() const
{
    return IsAutoFillActive(GetDocumentMode());
}

bool Montaz::IsGridSuitable(int /*mode*/) const
{
    if (impotype != 1)
        return true;
    if (freemode)
        return false;
    if (subtype == 1)
        return !onesided || IsEven(static_cast<int>(positions.GetCount()));
    if (subtype != 0)
        return false;
    // One-sided, 2 x 2 and 4 x 3 pass but 2 x 3 fails; two-sided, 2 x 3 passes because one even
    // side is enough.
    if (onesided)
        return IsMultipleOf4(columnscount) || IsMultipleOf4(rowscount) ||
               (IsEven(columnscount) && IsEven(rowscount));
    return IsEven(rowscount) || IsEven(columnscount);
}

void Montaz::SetAutoFill(bool on)
{
    // Quick mode has no way back from automatic filling.
    if (!on && GetDocumentMode() == DataProstredi::ModeQuick)
        return;
    autofillpos = on;
    if (!on)
        autorowcols = false;
}

bool Montaz::IsCrossfoldExpert() const
{
    return impotype == 1 && subtype == 0 && crossfold &&
           GetDocumentMode() == DataProstredi::ModeExpert;
}

int Montaz::GetEffectiveFillDirection() const
{
    if (IsCrossfoldExpert())
        return filldirection;
    // The further orders exist for cross-fold booklets only; elsewhere they
    // fill along the rows.
    if (filldirection == 2 || filldirection == 3 || filldirection == 4 || filldirection == 6)
        return 0;
    return filldirection;
}

int Montaz::GetEffectiveFillDirectionFor(int mode) const
{
    if (mode != DataProstredi::ModeExpert)
        return 0;
    return GetEffectiveFillDirection();
}

// A fill direction of 3 counts as row-wise except in expert cross-fold, where only 0 does; this
// matches the fallback to 0 in GetEffectiveFillDirection.
bool Montaz::IsRowWiseFill() const
{
    if (!IsAutoFillActiveNow())
        return true;
    if (IsCrossfoldExpert())
        return filldirection == 0;
    switch (filldirection)
    {
    case 0:
    case 2:
    case 3:
    case 4:
    case 6:
        return true;
    default:
        return false;
    }
}

bool Montaz::NeedsAdvancedOrder()
{
    const int mode = GetDocumentMode();
    if (mode != DataProstredi::ModeExpert)
        return false;
    if (orderstate == 0)
        return true;
    if (orderstate == 1)
        return false;

    // The comparison starts from fill 0 and turn 4 rather than the stored values, so the user's
    // own settings do not seed the defaults they are measured against.
    int first = firstpage;
    int fill = 0;
    int turn = 4;
    ComputeOrderDefaults(first, fill, turn, impotype, GetSubtype());
    const int turnInForce = GetWorkTurn();
    const bool autoFill = IsAutoFillActive(mode);
    const bool differs =
        first != GetFirstPageCorner() || fill != filldirection || turn != turnInForce;
    if ((differs && autoFill) || autocutter)
    {
        orderstate = 0;
        return true;
    }
    // Reached with automatic filling only when nothing differs, so a turn in force here is itself
    // the default; it still calls for the advanced order.
    if (impotype != 1 && autoFill)
    {
        orderstate = turnInForce == 4 ? 1 : 0;
        return turnInForce != 4;
    }
    orderstate = 1;
    return false;
}
