/*
 * Pairs neighbouring positions of a booklet and uses the pairs to close gaps, turn pages and set
 * shifts; it also works out which fill directions give different numberings. FindPairPartner
 * answers only for the member counted from the start, so a loop over the positions meets a pair
 * once, and the direction it returns picks both the gap and the table row. ApplyAutoRotation
 * chooses between turning pages and merely closing gaps. FindOrderVariants leaves its result in
 * ordervariants and ordervariant, which the functions that step through and show the fill
 * direction read later.
 */
#include "Montaz.h"

#include "DataProstredi.h"
#include "QuarterTurns.h"

#include <algorithm>
#include <memory>

namespace
{
// These values index the rows of the rotation and shift tables below, so renumbering them means
// reordering both tables.
constexpr int PartnerAbove = 0;
constexpr int PartnerRight = 1;
constexpr int PartnerBelow = 2;
constexpr int PartnerLeft = 3;

// The gap between a spread's members: after or before the position's row or
// column; null when the grid has no such gap.
Mezery* GapTowards(Montaz& impo, int index, int direction)
{
    const int columns = impo.columnscount > 0 ? impo.columnscount : 1;
    const int row = index / columns + 1;
    const int column = index % columns + 1;
    MezeryArray* gaps = nullptr;
    int gap = -1;
    // Gap 0 lies between the first two columns or rows. In column 2 the gap to the right is
    // therefore index 1 and the gap to the left index 0; towards an outer edge the index falls
    // outside the array and null is returned.
    switch (direction)
    {
    case PartnerRight:
        gaps = &impo.columngaps;
        gap = column - 1;
        break;
    case PartnerLeft:
        gaps = &impo.columngaps;
        gap = column - 2;
        break;
    case PartnerBelow:
        gaps = &impo.rowgaps;
        gap = row - 1;
        break;
    case PartnerAbove:
        gaps = &impo.rowgaps;
        gap = row - 2;
        break;
    default:
        return nullptr;
    }
    if (gap < 0 || static_cast<std::size_t>(gap) >= gaps->GetCount())
        return nullptr;
    return &gaps->Item(static_cast<std::size_t>(gap));
}

// Closes the gap unless the user locked it; true when its lock flag was
// clear before.
bool ForceGap(Mezery* gap)
{
    if (!gap || gap->IsUserLocked())
        return false;
    // Read before the flag is set, so a gap met again in the same pass is closed again but not
    // reported as newly forced.
    const bool wasFree = !gap->locked;
    gap->value = 0.0;
    gap->locked = true;
    gap->autoLocked = true;
    return wasFree;
}
} // namespace

// The partner is a direct neighbour counted from the end with the same front page number and
// group. With 4 columns, index 5 is row 2, column 2; a match to its left returns PartnerLeft and
// partnerIndex 4. Without a match both results are -1.
int Montaz::FindPairPartner(int index, int& partnerIndex) const
{
    partnerIndex = -1;
    if (impotype != 1 || index < 0 || static_cast<unsigned>(index) >= GetPositionCount() ||
        columnscount < 1)
        return -1;
    const Pozice& position = GetPosition(static_cast<unsigned>(index));
    if (position.blank || position.posfrontfromend)
        return -1;
    const int row = index / columnscount + 1;
    const int column = index % columnscount + 1;
    static const struct
    {
        int direction, rowOffset, columnOffset;
    } looks[] = {
        {PartnerLeft, 0, -1}, {PartnerRight, 0, 1}, {PartnerAbove, -1, 0}, {PartnerBelow, 1, 0}};
    for (const auto& look : looks)
    {
        const int r = row + look.rowOffset;
        const int c = column + look.columnOffset;
        // Row and column are checked apart, because plain index arithmetic would take the last
        // position of the row above for the left neighbour of column 1.
        if (r < 1 || c < 1 || r > rowscount || c > columnscount)
            continue;
        const Pozice& other = GetPositionAt(static_cast<unsigned>(r), static_cast<unsigned>(c));
        if (!other.blank && other.posfrontfromend && other.pospagefront == position.pospagefront &&
            other.pospagefrontgrouppages == position.pospagefrontgrouppages)
        {
            partnerIndex = (r - 1) * columnscount + (c - 1);
            return look.direction;
        }
    }
    return -1;
}

// True tells the caller that at least one gap was newly closed. The branch for turned sheets
// changes rotations only and so answers false.
bool Montaz::ApplyAutoRotation(int mode)
{
    if (freemode)
        return false;
    // Has to come before ForceGap, as a later release would act on the locks just set.
    ReleaseAutoLocks();

    if (autorotatepositions && IsAutoFillActive(mode))
    {
        if (impotype == 1 && subtype == 0)
            return RotateBookletPairs(false, false);
        if (GetWorkTurn() == 4)
        {
            for (Pozice& position : positions)
                position.SetRotation(0);
        }
        else
        {
            // A calendar's members counted from the end are turned by the call for their partner.
            // Elsewhere both partners get a call, and the second confirms the first: rotation 0
            // turns the partner to 2, and that 2 turns the first back to 0.
            for (unsigned i = 0; i < GetPositionCount(); ++i)
                if (!(impotype == 1 && positions[i].posfrontfromend))
                    RotateTurnPartner(static_cast<int>(i));
        }
        return false;
    }

    // With automatic rotation or filling off, rotations stay as they are, but the gaps inside
    // pairs are still closed.
    bool forced = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        int partner = -1;
        const int direction = FindPairPartner(static_cast<int>(i), partner);
        if (direction >= 0 && ForceGap(GapTowards(*this, static_cast<int>(i), direction)))
            forced = true;
    }
    return forced;
}

// Closes the gap inside each pair and, unless gapsOnly is set, gives both members the same
// rotation. With release set, gaps locked by the user are closed as well.
bool Montaz::RotateBookletPairs(bool gapsOnly, bool release)
{
    if (freemode)
        return false;
    // Rotation of both members by the partner's side and the parity of the
    // from-start member's slot.
    static const int rotations[4][2] = {
        {1, 3}, // above: even, odd
        {2, 0}, // right
        {3, 1}, // below
        {0, 2}, // left
    };
    bool forced = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        int partner = -1;
        const int direction = FindPairPartner(static_cast<int>(i), partner);
        if (direction < 0)
            continue;
        Mezery* gap = GapTowards(*this, static_cast<int>(i), direction);
        // Both flags are cleared, since ForceGap passes over a user's lock and reports only gaps
        // whose lock flag was clear.
        if (gap && release && gap->IsUserLocked())
            gap->locked = gap->autoLocked = false;
        if (ForceGap(gap))
            forced = true;
        if (gapsOnly)
            continue;
        const int slot = positions[i].GetPage(false);
        // With the partner on the right, page 4 gives rotation 2 and page 5 gives 0. Comparing the
        // remainder with zero also keeps a negative page inside the table, as -1 % 2 is -1 in C++.
        const int rotation = rotations[direction][slot % 2 == 0 ? 0 : 1];
        positions[i].SetRotation(rotation);
        positions[static_cast<std::size_t>(partner)].SetRotation(rotation);
    }
    return forced;
}

void Montaz::RotateTurnPartner(int index)
{
    if (!autorotatepositions || index < 0 || static_cast<unsigned>(index) >= GetPositionCount())
        return;
    const int turn = GetWorkTurn();
    if (turn != 1 && turn != 2)
        return;
    const int sideways = turn == 2 ? 1 : 0;
    Pozice& position = positions[static_cast<std::size_t>(index)];
    const int slot = position.GetPage(false);
    const bool calendar = impotype == 1 && subtype == 1;

    if (kindchanged && (calendar ? !position.posfrontfromend : slot % 2 == 0))
        position.SetRotation(0);

    // Pages pair up as 0 and 1, 2 and 3, so page 4 looks for 5 and page 5 for 4. A calendar looks
    // for the same number counted from the other end.
    const int wanted = calendar ? slot : (slot % 2 == 0 ? slot + 1 : slot - 1);
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        if (static_cast<int>(i) == index)
            continue;
        Pozice& other = positions[i];
        if (other.GetPage(false) != wanted)
            continue;
        if (calendar && other.posfrontfromend == position.posfrontfromend)
            continue;
        // Work-and-turn turns the back of a page lying on its side upside
        // down, work-and-tumble the back of an upright one.
        // A stored rotation may be any whole number (a damaged file): the
        // turn is taken in 0..3 before anything is added to it.
        const int rotation = NormalizeQuarterTurns(position.posrotation);
        // For turn 1 an even rotation is turned, 0 to 2, and 1 stays; for turn 2 an odd one is
        // turned, 1 to 3, and 0 stays. Only the first match is changed.
        other.SetRotation(rotation % 2 == sideways ? (rotation + 2) % 4 : rotation);
        return;
    }
}

void Montaz::ApplyAutoShift()
{
    if (!autoshift || freemode)
        return;
    // Clears all shifts first, so that a position that has lost its partner does not keep an old
    // one.
    for (Pozice& position : positions)
        position.SetShift(0);
    if (impotype != 1)
        return;
    // Each member shifts towards the fold it shares with its partner.
    static const int shifts[4][2] = {
        {3, 4}, // partner above: this one, the partner
        {2, 1}, // right
        {4, 3}, // below
        {1, 2}, // left
    };
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        int partner = -1;
        const int direction = FindPairPartner(static_cast<int>(i), partner);
        if (direction < 0)
            continue;
        // The code depends on the place in the pair, not on which member counts from the start:
        // side by side, the left one gets 2 and the right one 1 either way.
        positions[i].SetShift(shifts[direction][0]);
        positions[static_cast<std::size_t>(partner)].SetShift(shifts[direction][1]);
    }
}

void Montaz::FindOrderVariants()
{
    ordervariants.clear();
    if (!IsCrossfoldBooklet() || !autofillpos || GetDocumentMode() != DataProstredi::ModeExpert ||
        !IsGridSuitable(4))
        return;

    const int mode = GetDocumentMode();
    const Pozice& firstPosition = GetPosition(0);
    const int group = firstPosition.blank ? -1 : firstPosition.pospagefrontgrouppages;
    // Each direction is tried on a copy, so that this imposition keeps its
    // numbering whatever the outcome.
    std::vector<std::unique_ptr<Montaz>> numbered;
    for (int direction = 0; direction <= 6; ++direction)
    {
        auto copy = std::make_unique<Montaz>(*this);
        copy->filldirection = direction;
        if (!copy->NumberPositions(group, mode))
            continue;
        ordervariants.push_back(direction);
        numbered.push_back(std::move(copy));
    }
    if (std::find(ordervariants.begin(), ordervariants.end(), filldirection) == ordervariants.end())
        filldirection = 0;

    ordervariant = 7;
    for (std::size_t r = 0; r < numbered.size(); ++r)
    {
        if (!numbered[r])
            continue;
        for (std::size_t q = r + 1; q < numbered.size(); ++q)
        {
            if (!numbered[q] || !numbered[r]->HasSameFrontNumbering(*numbered[q]))
                continue;
            // The lower direction of two equal numberings stays listed. If 0, 2 and 5 work and 5
            // numbers like 2, the list becomes 0, 2, and a stored 5 sets ordervariant to 2.
            const int duplicate = numbered[q]->filldirection;
            ordervariants.erase(std::remove(ordervariants.begin(), ordervariants.end(), duplicate),
                                ordervariants.end());
            if (duplicate == filldirection)
                ordervariant = numbered[r]->filldirection;
            numbered[q].reset();
        }
    }
}

int Montaz::GetNextFillDirection(int direction) const
{
    if (!IsCrossfoldBooklet())
        return direction == 0 ? 1 : 0;
    if (std::find(ordervariants.begin(), ordervariants.end(), direction) == ordervariants.end() &&
        ordervariant != 7)
        direction = ordervariant;
    for (int listed : ordervariants)
        if (listed > direction)
            return listed;
    return ordervariants.empty() ? 7 : ordervariants.front();
}

int Montaz::GetShownFillDirection() const
{
    if (GetDocumentMode() != DataProstredi::ModeExpert || !(impotype == 1 && subtype == 0))
        return filldirection;
    if (variantflags[0])
        return variantflags[1] ? 1 : 0;
    if (!crossfold)
        return filldirection;
    auto placeOf = [this](int direction)
    {
        const auto found = std::find(ordervariants.begin(), ordervariants.end(), direction);
        return found == ordervariants.end() ? -1 : static_cast<int>(found - ordervariants.begin());
    };
    const int place = placeOf(filldirection);
    return place >= 0 ? place : placeOf(ordervariant);
}

void Montaz::ApplyKindOrientation(int kindSubtype)
{
    // The turn goes into a local variable, so that workturn keeps its value.
    int unusedTurn = workturn;
    ComputeOrderDefaults(firstpage, filldirection, unusedTurn, 1, kindSubtype);
    if (!IsAutoFillActive(GetDocumentMode()))
        return;
    const unsigned rows = static_cast<unsigned>(std::max(rowscount, 0));
    const unsigned columns = static_cast<unsigned>(std::max(columnscount, 0));
    const int code = GetNormalizedFirstPage();
    unsigned row = 0;
    unsigned column = 0;
    int neighbourStep = 0;
    int rotation = 0;
    // The code picks a corner of the grid, and neighbourStep points inwards from it. With 3 rows
    // and 4 columns, 8 means row 1, column 4, and its neighbour is column 3.
    switch (code)
    {
    case 4:
        row = 1, column = 1, neighbourStep = 1, rotation = 2;
        break;
    case 8:
        row = 1, column = columns, neighbourStep = -1, rotation = 3;
        break;
    case 16:
        row = rows, column = 1, neighbourStep = 1, rotation = 1;
        break;
    case 32:
        row = rows, column = columns, neighbourStep = -1, rotation = 0;
        break;
    default:
        return;
    }
    if (kindSubtype == 0 && crossfold)
    {
        // The fold starts in the corner, turned so that its spine faces in.
        GetPositionAt(row, column).SetRotation(rotation);
        return;
    }
    GetPositionAt(row, column).SetRotation(0);
    // A step of -1 becomes the largest unsigned value, and the sum wraps round to column - 1 as
    // intended.
    Pozice& neighbour = GetPositionAt(row, column + static_cast<unsigned>(neighbourStep));
    if (!neighbour.blank)
        neighbour.SetRotation(0);
}
