/*
 * Keeps free placements clear of each other when some of them change size. Each position becomes a
 * record with its rectangle, its bleeds and its wanted size, and the records are sorted along one
 * axis. For each resized record a split place is chosen, and the records from there to the end
 * move by one common shift. The width pass runs before the height pass. Both work on the same full
 * list and add up shifts there, and the positions themselves move once at the end. MakeRoom works
 * separately and pushes positions away from a block.
 */
#include "FreeShift.h"

#include "DataProstredi.h"
#include "FDist.h"
#include "FSides.h"
#include "JobBleedLimit.h"
#include "LengthUnit.h"
#include "MontazFillSupport.h"
#include "PageGroups.h"
#include "PagePlacement.h"
#include "SourcePage.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

double Near(const FRect& r, bool horizontal)
{
    return horizontal ? r.x : r.y;
}

double Far(const FRect& r, bool horizontal)
{
    return horizontal ? r.x + r.width : r.y + r.height;
}

double Extent(const FRect& r, bool horizontal)
{
    return horizontal ? r.width : r.height;
}

void MoveAlong(FRect& r, bool horizontal, double d)
{
    if (horizontal)
        r.x += d;
    else
        r.y += d;
}

// An overlap has to be deeper than t to count, so rectangles that just touch do not overlap. With
// t at 0.1, the spans 0 to 10 and 10 to 20 give 10 > 10.1, which is false.
bool OverlapX(const FRect& a, const FRect& b, double t)
{
    return a.x + a.width > b.x + t && b.x + b.width > a.x + t;
}

bool OverlapY(const FRect& a, const FRect& b, double t)
{
    return a.y + a.height > b.y + t && b.y + b.height > a.y + t;
}

// Overlap across the axis of the shift: the band a horizontal shift pushes
// along is the vertical extent, and the other way round.
bool InBand(const FRect& a, const FRect& b, bool horizontal, double t)
{
    return horizontal ? OverlapY(a, b, t) : OverlapX(a, b, t);
}

double Leading(const FRectIndex& r, bool horizontal)
{
    return horizontal ? r.bleedleft : r.bleedtop;
}

double Trailing(const FRectIndex& r, bool horizontal)
{
    return horizontal ? r.bleedright : r.bleedbottom;
}

bool SizeSet(const FRectIndex& r, bool horizontal)
{
    return horizontal ? r.widthset : r.heightset;
}

// Values equal within the unit's tolerance compare as 0, which lets the sort functions fall
// through to their second key instead of ordering by rounding noise.
int CompareInUnit(double a, double b, int unit)
{
    if (IsEqualInUnit(a, b, unit))
        return 0;
    return a < b ? -1 : 1;
}

// Insertion sort: stable, and safe with an order whose ties within a
// tolerance are not transitive, which std::sort does not promise.
template <typename Less> void StableSort(free_shift::Records& records, Less less)
{
    for (std::size_t i = 1; i < records.size(); ++i)
    {
        std::size_t k = i;
        while (k > 0 && less(records[i], records[k - 1]))
            --k;
        // The rotation lifts record i into place k and moves the records from k to i - 1 up by
        // one, keeping their order. When k equals i the record already stands right.
        if (k != i)
            std::rotate(records.begin() + static_cast<std::ptrdiff_t>(k),
                        records.begin() + static_cast<std::ptrdiff_t>(i),
                        records.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

void SortAlong(free_shift::Records& records, bool horizontal, int unit)
{
    if (horizontal)
        free_shift::SortByLeft(records, unit);
    else
        free_shift::SortByTop(records, unit);
}

// An index names a position in the montage, while a place is a slot in the sorted list. Each sort
// can change the places, so a place has to be looked up again after one. The result is -1 when the
// index is not in the list.
int FindPlace(const free_shift::Records& records, int index)
{
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].index == index)
            return static_cast<int>(i);
    return -1;
}

} // namespace

namespace free_shift
{

void SortByLeft(Records& records, int unit)
{
    StableSort(records,
               [unit](const FRectIndex& a, const FRectIndex& b)
               {
                   const int byX = CompareInUnit(a.bleedrect.x, b.bleedrect.x, unit);
                   return (byX != 0 ? byX : CompareInUnit(a.bleedrect.y, b.bleedrect.y, unit)) < 0;
               });
}

void SortByTop(Records& records, int unit)
{
    StableSort(records,
               [unit](const FRectIndex& a, const FRectIndex& b)
               {
                   const int byY = CompareInUnit(a.bleedrect.y, b.bleedrect.y, unit);
                   return (byY != 0 ? byY : CompareInUnit(a.bleedrect.x, b.bleedrect.x, unit)) < 0;
               });
}

void SortByRight(Records& records, int unit)
{
    StableSort(records,
               [unit](const FRectIndex& a, const FRectIndex& b)
               {
                   // The arguments are swapped so that the largest right edge comes first.
                   // Positions pushed to the left are thus met from the block outwards, while ties
                   // still go from top to bottom.
                   const int byRight = CompareInUnit(b.bleedrect.x + b.bleedrect.width,
                                                     a.bleedrect.x + a.bleedrect.width, unit);
                   return (byRight != 0 ? byRight
                                        : CompareInUnit(a.bleedrect.y, b.bleedrect.y, unit)) < 0;
               });
}

// Sorts by top and notes for each record the later ones that overlap it in x. The links hold
// indexes and not places, so they survive later sorting. They describe the layout at the time of
// the call and are not refreshed by shifts, and a second call would append the same entries again.
void LinkRecordsBelow(Records& records, int unit)
{
    const double t = GetOverlapTolerance(unit);
    SortByTop(records, unit);
    for (std::size_t i = 0; i < records.size(); ++i)
        for (std::size_t j = i + 1; j < records.size(); ++j)
            if (OverlapX(records[i].bleedrect, records[j].bleedrect, t))
                records[i].below.push_back(records[j].index);
}

// Measures the bleed rectangles as they would lie if the records from place onwards moved by
// shift. The records themselves stay unchanged, so several splits can be compared before one is
// carried out.
FRect GetShiftedBounds(bool horizontal, int place, double shift, const Records& records)
{
    if (records.empty() || place < 0)
        return FRect();
    double left = 0, top = 0, right = 0, bottom = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        FRect b = records[i].bleedrect;
        if (static_cast<int>(i) >= place)
            MoveAlong(b, horizontal, shift);
        // The first record sets all four edges. Comparing it with the zeros instead would pull the
        // origin into the bounds.
        if (i == 0)
        {
            left = b.x;
            top = b.y;
            right = b.x + b.width;
            bottom = b.y + b.height;
            continue;
        }
        left = std::min(left, b.x);
        top = std::min(top, b.y);
        right = std::max(right, b.x + b.width);
        bottom = std::max(bottom, b.y + b.height);
    }
    FRect bounds;
    bounds.x = left;
    bounds.y = top;
    bounds.width = right - left;
    bounds.height = bottom - top;
    return bounds;
}

namespace
{

// Finds how far the tail really has to move for a growth. Each tail record in the band asks for
// the push that clears the new rectangle, the largest push wins, and it is capped by the requested
// shift.
double AllowedGrowth(bool horizontal, int place, int& split, double shift, const FRect& newBleed,
                     const FRect& newRect, const FRect& oldBleed, const Records& records, double t)
{
    const FRectIndex& resized = records[static_cast<std::size_t>(place)];
    double largest = 0;
    for (std::size_t k = static_cast<std::size_t>(split); k < records.size(); ++k)
    {
        const FRectIndex& r = records[k];
        // Records beside the old bleed count as well as those beside the new one, because the two
        // can cover different bands across the axis.
        if (!InBand(r.bleedrect, newBleed, horizontal, t) &&
            !InBand(r.bleedrect, oldBleed, horizontal, t))
            continue;
        // Twice the larger of the two facing bleeds is kept free between the plain rectangles.
        // With bleeds of 3 and 2, a new far edge at 110 and a neighbour starting at 105, the
        // clearance is 6 and the push 11. A requested shift of 20 is then cut to 11, while one of
        // 8 stays 8.
        const double clearance =
            2 * std::max(Trailing(resized, horizontal), Leading(r, horizontal));
        const double push = clearance + Far(newRect, horizontal) - Near(r.rect, horizontal);
        if (push > largest)
            largest = push;
    }
    // Nothing in the band is too close, so no tail moves. The returned shift is still the
    // requested one, so callers have to look at split before using it.
    if (largest <= 0)
    {
        split = -1;
        return shift;
    }
    return std::min(shift, largest);
}

// Whether F and R, F before the tail and R in it, share a band: for a
// horizontal shift also through the new height that F is getting.
bool ShareBand(const FRectIndex& f, const FRectIndex& r, bool horizontal, double t)
{
    if (!horizontal)
        return OverlapX(f.bleedrect, r.bleedrect, t);
    if (OverlapY(f.bleedrect, r.bleedrect, t))
        return true;
    // The width pass runs before the height pass, so a height about to be set has to count
    // already. A record that now spans 0 to 30 and will reach 50 can share a band with a neighbour
    // at 40. Without a wanted height, the test above has already decided.
    if (!f.heightset)
        return false;
    const double top = f.rect.y - f.bleedtop;
    const double bottom = f.rect.y + f.size.y + f.bleedbottom;
    const double right = f.rect.x + f.size.x + f.bleedright;
    return bottom > r.bleedrect.y + t && r.bleedrect.y + r.bleedrect.height > top + t &&
           right < r.bleedrect.x + t;
}

// For each record, the places before it that share its band, in order;
// worked out once for the many shrink limits of one split search.
using BandPartners = std::vector<std::vector<int>>;

// Finds how far the tail may be pulled back. Each record in the tail is paired with the records
// before the split that share its band, and the tightest pair sets the limit for the whole tail,
// since it moves as one. With partners given, the pairs come from that list; otherwise each pair
// is tested here.
double AllowedShrink(bool horizontal, int place, int& split, double shift, const FRect& newRect,
                     const Records& records, double t, const BandPartners* partners)
{
    // The shift is negative here, so room is the requested pull as a positive distance, comparable
    // with the gaps below.
    const double room = -shift;
    const FRectIndex& resized = records[static_cast<std::size_t>(place)];
    bool limitSet = false;
    double limit = 0;
    auto lower = [&](double value)
    {
        if (!limitSet || limit > value)
        {
            limit = value;
            limitSet = true;
        }
    };
    for (std::size_t ri = static_cast<std::size_t>(split); ri < records.size(); ++ri)
    {
        const FRectIndex& r = records[ri];
        const std::vector<int>* known = partners ? &(*partners)[ri] : nullptr;
        const std::size_t last = known ? known->size() : static_cast<std::size_t>(split);
        for (std::size_t n = 0; n < last; ++n)
        {
            const std::size_t fi = known ? static_cast<std::size_t>((*known)[n]) : n;
            // The partner places are in rising order, so the first one at or past the split ends
            // the search. Such records belong to the tail themselves and move along with it.
            if (fi >= static_cast<std::size_t>(split))
                break;
            const FRectIndex& f = records[fi];
            if (!known && !ShareBand(f, r, horizontal, t))
                continue;
            if (static_cast<int>(fi) != place)
            {
                // The pair is judged by startbleedrect, which the shifts in ResizeAlong leave
                // alone, so earlier steps of the same resize do not change which branch is taken.
                if (Near(r.startbleedrect, horizontal) < Far(f.startbleedrect, horizontal) + t &&
                    SizeSet(f, horizontal))
                {
                    const double restore = std::min(f.GetRestoreDistance(horizontal, r), room);
                    if (!limitSet || limit > restore)
                        lower(std::max(restore, 0.0));
                }
                else if (!limitSet ||
                         limit > Near(r.bleedrect, horizontal) - Far(f.bleedrect, horizontal))
                {
                    limit = std::max(f.GetClearanceDistance(horizontal, r), 0.0);
                    limitSet = true;
                }
                continue;
            }
            // A record with a wanted size uses its planned bleed. Any other uses the distance its
            // current bleed rectangle really stands out from its plain one.
            const double leading = SizeSet(r, horizontal)
                                       ? Leading(r, horizontal)
                                       : Near(r.rect, horizontal) - Near(r.bleedrect, horizontal);
            const double clearance = 2 * std::max(Trailing(f, horizontal), leading);
            // This is the free distance left once the resized position has its new size. With the
            // neighbour at 100, the new far edge at 80 and a clearance of 6, w is 14. A requested
            // pull of 20 is then limited to 14, while one of 10 fits and sets no limit.
            const double w = Near(r.rect, horizontal) - clearance - Far(newRect, horizontal);
            if (w - room >= 0)
                continue;
            // A neighbour whose bleed already touched or overlapped the resized one sets no limit
            // here, so it can follow the shrinking edge instead of being held back by a clearance
            // it did not have before.
            if (Near(r.bleedrect, horizontal) < Far(resized.bleedrect, horizontal) + t &&
                InBand(f.bleedrect, r.bleedrect, horizontal, t))
                continue;
            lower(w);
        }
    }
    // At least one pair has no distance to give, so the whole tail stays and split is cleared to
    // say so.
    if (limitSet && limit <= 0)
    {
        split = -1;
        return 0;
    }
    double allowed = (limitSet && limit < room) ? -limit : shift;
    // The tail never passes the resized position's own near edge, and a
    // shrink never pushes it forward.
    const double resizedNear = Near(resized.rect, horizontal);
    const double splitNear = Near(records[static_cast<std::size_t>(split)].rect, horizontal);
    // With the resized position starting at 50, the split at 60 and a pull of 15, the split would
    // land at 45, so the pull is cut to 10. If the split already starts before 50, the upper bound
    // of 0 keeps it from moving forward.
    if (splitNear + allowed < resizedNear - t)
        allowed = std::min(0.0, resizedNear - splitNear);
    return allowed;
}

} // namespace

namespace
{

// Sends growth and shrink to their own rules. A place or split outside the list gives a shift of 0
// and a split of -1. A zero shift returns at once and leaves split as it came, so split alone does
// not show that something has to move.
double AllowedShift(bool horizontal, int place, int& split, double shift, const FRect& newBleed,
                    const FRect& newRect, const FRect& oldBleed, const Records& records, int unit,
                    const BandPartners* partners)
{
    const int count = static_cast<int>(records.size());
    if (shift == 0)
        return 0;
    if (place < 0 || place >= count || split < 0 || split >= count)
    {
        split = -1;
        return 0;
    }
    const double t = GetOverlapTolerance(unit);
    if (shift > 0)
        return AllowedGrowth(horizontal, place, split, shift, newBleed, newRect, oldBleed, records,
                             t);
    return AllowedShrink(horizontal, place, split, shift, newRect, records, t, partners);
}

} // namespace

double GetAllowedShift(bool horizontal, int place, int& split, double shift, const FRect& newBleed,
                       const FRect& newRect, const FRect& oldBleed, const Records& records,
                       int unit)
{
    return AllowedShift(horizontal, place, split, shift, newBleed, newRect, oldBleed, records, unit,
                        nullptr);
}

// Chooses the place where the tail begins and the shift it gets, without moving anything. It sorts
// records, so places the caller held before are no longer valid. The caller has to set split to -1
// first, because an index that is not found leaves it untouched.
void FindShiftSplit(bool horizontal, int index, int& split, double& shift, const FRect& newBleed,
                    const FRect& newRect, const FRect& oldBleed, const FRect& oldRect,
                    Records& records, int unit)
{
    const double t = GetOverlapTolerance(unit);
    SortAlong(records, horizontal, unit);
    const int j = FindPlace(records, index);
    if (j < 0)
    {
        shift = 0;
        return;
    }
    const int count = static_cast<int>(records.size());
    // This reference, like all places from here on, relies on the order of records staying fixed
    // until the function returns.
    const FRectIndex& resized = records[static_cast<std::size_t>(j)];

    int base = -1;
    for (int k = j + 1; k < count && base < 0; ++k)
    {
        const FRectIndex& r = records[static_cast<std::size_t>(k)];
        bool inBand;
        // The vertical case also accepts the records linked by LinkRecordsBelow. The links were
        // made before the width pass, so a record that stood below still counts even if that pass
        // moved it sideways out of the band.
        if (horizontal)
            inBand = OverlapY(r.bleedrect, newBleed, t) || OverlapY(r.bleedrect, oldBleed, t);
        else
            inBand = std::find(resized.below.begin(), resized.below.end(), r.index) !=
                         resized.below.end() ||
                     OverlapX(r.bleedrect, newBleed, t) || OverlapX(r.bleedrect, oldBleed, t);
        const bool behind = Far(oldBleed, horizontal) < Near(r.bleedrect, horizontal) + t;
        const bool rectInBand =
            InBand(r.rect, newRect, horizontal, t) || InBand(r.rect, oldRect, horizontal, t);
        // The second way in catches neighbours whose bleeds already overlap the old one. With an
        // old bleed ending at 103 and a neighbour whose bleed starts at 101 and rectangle at 104,
        // behind fails, but the neighbour still starts after the old rectangle and is taken.
        const bool after = Near(r.rect, horizontal) > Near(oldRect, horizontal) + t;
        if ((inBand && behind) || (rectInBand && after))
            base = k;
    }
    if (base < 0)
    {
        split = -1;
        return;
    }
    // The list is sorted by bleed edges, so an earlier record may still have a plain rectangle
    // that starts level with or beyond the base. For bleed edges 95 and 97 with rectangles at 100
    // and 99, the base moves back to the first, so both travel together.
    for (int m = base - 1; m > j; --m)
        if (Near(records[static_cast<std::size_t>(base)].rect, horizontal) <
            Near(records[static_cast<std::size_t>(m)].rect, horizontal) + t)
            base = m;
    split = base;

    const double requested = shift;
    // Growth needs no search: the tail starts at the base, and the shift is just cut to what the
    // neighbours need.
    if (requested >= 0)
    {
        shift = GetAllowedShift(horizontal, j, split, requested, newBleed, newRect, oldBleed,
                                records, unit);
        return;
    }

    // A shrink may pull back from several places; the one that leaves the
    // layout smallest along the axis wins.
    // The candidates ask for the same places more than once; the records do
    // not change meanwhile, so each place is worked out once.
    struct Allowed
    {
        bool known = false;
        double shift = 0;
        int split = -1;
    };
    // Both results are stored per place, because working out the shift may also clear the split to
    // -1.
    std::vector<Allowed> allowed(static_cast<std::size_t>(count));
    // Every split tried lies between j + 1 and the base split.
    BandPartners partners(static_cast<std::size_t>(count));
    // Pairs are added with f rising, and AllowedShrink counts on that order when it stops at the
    // split.
    for (int r = j + 1; r < count; ++r)
        for (int f = 0; f < base; ++f)
            if (ShareBand(records[static_cast<std::size_t>(f)],
                          records[static_cast<std::size_t>(r)], horizontal, t))
                partners[static_cast<std::size_t>(r)].push_back(f);
    auto allowedFrom = [&](int place, int& s)
    {
        Allowed& a = allowed[static_cast<std::size_t>(place)];
        if (!a.known)
        {
            a.split = place;
            a.shift = AllowedShift(horizontal, j, a.split, requested, newBleed, newRect, oldBleed,
                                   records, unit, &partners);
            a.known = true;
        }
        s = a.split;
        return a.shift;
    };
    // Four further candidates are gathered beside the base, each at or before it. One that finds
    // no place stays at -1 and is skipped later.
    int firstA = -1, firstB = -1, firstC = -1, firstD = -1;
    {
        const double currentFar = Far(resized.bleedrect, horizontal);
        double e = -HUGE_VAL;
        for (int p = 0; p < count; ++p)
        {
            const FRect& b = records[static_cast<std::size_t>(p)].bleedrect;
            // The list is sorted by near edge, so nothing after this record can start within reach
            // of the resized one either. Records before the resized place are included without
            // this test.
            if (p > j && Near(b, horizontal) > currentFar + t)
                break;
            e = std::max(e, Far(b, horizontal));
        }
        // The first candidate starts behind a real gap. If the resized record spans 0 to 50 and
        // others 40 to 80 and 85 to 100, e becomes 80 and the record at 85 is taken, provided it
        // is not past the base.
        for (int p = j + 1; p <= base && firstA < 0; ++p)
            if (Near(records[static_cast<std::size_t>(p)].bleedrect, horizontal) > e + t)
                firstA = p;
    }
    // This candidate is the first record that starts beyond the far edge of the new bleed, so the
    // shrunk position does not reach it.
    for (int p = j + 1; p <= base && firstB < 0; ++p)
        if (Near(records[static_cast<std::size_t>(p)].bleedrect, horizontal) >
            Far(newBleed, horizontal) + t)
            firstB = p;
    // This candidate has to start behind the new near edges and still do so after its own allowed
    // pull, for the bleed as well as for the plain rectangle.
    for (int p = j + 1; p <= base && firstC < 0; ++p)
    {
        const FRectIndex& r = records[static_cast<std::size_t>(p)];
        if (!(Near(r.bleedrect, horizontal) > Near(newBleed, horizontal) + t &&
              Near(r.rect, horizontal) > Near(newRect, horizontal) + t))
            continue;
        int s = 0;
        const double moved = allowedFrom(p, s);
        if (Near(r.bleedrect, horizontal) + moved >= Near(newBleed, horizontal) - t &&
            Near(r.rect, horizontal) + moved >= Near(newRect, horizontal) - t)
            firstC = p;
    }
    {
        int s = 0;
        double best = allowedFrom(base, s);
        // Going back from the base, this looks for the place that allows the strongest pull.
        // Shifts are negative here, so a smaller value means a longer way back, and a gain within
        // the tolerance does not count.
        for (int p = base - 1; p > j; --p)
        {
            const double nearEdge = Near(records[static_cast<std::size_t>(p)].rect, horizontal);
            double moved = allowedFrom(p, s);
            // A pull that would carry the record past the new near edge is shortened before the
            // comparison. The shortened value serves the ranking alone; the stored shift for that
            // place stays as it was.
            if (nearEdge + moved < Near(newRect, horizontal) - t)
                moved = std::max(requested, Near(newRect, horizontal) - nearEdge);
            if (moved < best - t)
            {
                best = moved;
                firstD = p;
            }
        }
    }

    int chosen = -1;
    double chosenExtent = 0;
    std::vector<int> tried;
    // Takes over a new place when it makes the layout smaller by more than the tolerance. Places
    // that were already tried are skipped, since they would give the same extent again.
    auto consider = [&](int place)
    {
        if (place < 0 || std::find(tried.begin(), tried.end(), place) != tried.end())
            return;
        tried.push_back(place);
        int s = 0;
        const double moved = allowedFrom(place, s);
        const double extent = Extent(GetShiftedBounds(horizontal, s, moved, records), horizontal);
        if (chosen < 0 || extent < chosenExtent - t)
        {
            chosen = place;
            chosenExtent = extent;
        }
    };
    // The order of these calls settles ties: a later candidate has to be clearly smaller, so the
    // base wins when the others bring no real gain.
    consider(base);
    consider(firstA);
    consider(firstC);
    consider(firstB);
    consider(firstD);
    split = -1;
    shift = chosen < 0 ? 0 : allowedFrom(chosen, split);
    if (split < 0)
        shift = 0;
}

} // namespace free_shift

namespace
{

using free_shift::Records;

// MakeRoom asks for the bleeds as they are, negative ones included, while the resizing code takes
// them with negatives raised to zero.
FRect BleedsOf(const Pozice& p, bool clampNegatives)
{
    FRect b = p.GetBleeds();
    if (clampNegatives)
    {
        b.x = std::max(b.x, 0.0);
        b.y = std::max(b.y, 0.0);
        b.width = std::max(b.width, 0.0);
        b.height = std::max(b.height, 0.0);
    }
    return b;
}

// The rectangle serves here as a carrier of four numbers, not as an area: left goes to x, right to
// y, top to width and bottom to height. The records expect their bleeds in this order.
FRect ToRect(const FSides& s)
{
    FRect r;
    r.x = s.left;
    r.y = s.right;
    r.width = s.top;
    r.height = s.bottom;
    return r;
}

// One axis of a resize: every moving record whose size along the axis
// changes gets its size, and the tail behind it moves by the shift that
// keeps it clear. change answers the size change of a record.
template <typename Change>
void ResizeAlong(Montaz& m, bool horizontal, Records& moving, Records& full, Change change)
{
    const int unit = m.unit;
    // Resizes are handled from the near side to the far side, and each one works on the full list
    // as the previous ones left it.
    SortAlong(moving, horizontal, unit);
    for (FRectIndex& rec : moving)
    {
        if (horizontal ? !rec.widthset : !rec.heightset)
            continue;
        const double size = horizontal ? rec.size.x : rec.size.y;
        // The change has to be read before the size is written further down, because a callback
        // may compare the wanted size with the position's current one.
        const double d = change(rec);
        const int place = FindPlace(full, rec.index);
        if (place < 0)
            continue;
        // The starting rectangles come from the full list, as the record in moving does not see
        // the shifts made by earlier resizes of this pass.
        const FRect oldBleed = full[static_cast<std::size_t>(place)].bleedrect;
        const FRect oldRect = full[static_cast<std::size_t>(place)].rect;
        const double kept = std::max(size, 0.0);
        FRect newRect = oldRect;
        // The new bleed starts from the plain rectangle, so bleeds are added along the axis of the
        // resize alone. Across it, the old bleed covers the wider band in the tests that follow.
        FRect newBleed = oldRect;
        if (horizontal)
        {
            newRect.width = kept;
            newBleed.x = oldRect.x - rec.bleedleft;
            newBleed.width = kept + rec.bleedleft + rec.bleedright;
        }
        else
        {
            newRect.height = kept;
            newBleed.y = oldRect.y - rec.bleedtop;
            newBleed.height = kept + rec.bleedtop + rec.bleedbottom;
        }
        int split = -1;
        if (d != 0)
        {
            double shift = d;
            free_shift::FindShiftSplit(horizontal, rec.index, split, shift, newBleed, newRect,
                                       oldBleed, oldRect, full, unit);
            // The whole tail moves by the same distance, so the spacing inside it is kept. The
            // shifts add up per record over several resizes and both passes, and reach the
            // positions in ApplyShifts.
            if (split >= 0 && shift != 0)
                for (std::size_t k = static_cast<std::size_t>(split); k < full.size(); ++k)
                {
                    FRectIndex& r = full[k];
                    MoveAlong(r.bleedrect, horizontal, shift);
                    MoveAlong(r.rect, horizontal, shift);
                    (horizontal ? r.shiftx : r.shifty) += shift;
                }
        }
        // FindShiftSplit may have reordered the full list, so the earlier place cannot be reused.
        const int self = FindPlace(full, rec.index);
        FRectIndex& r = full[static_cast<std::size_t>(self)];
        if (horizontal)
        {
            r.rect.width = kept;
            r.bleedrect.x = r.rect.x - r.bleedleft;
            // Negative bleeds could outweigh the size, so the width is held at zero or above. The
            // height below follows the same rule.
            r.bleedrect.width = std::max(0.0, r.bleedleft + size + r.bleedright);
            // The size is written at once, while the position's location waits for ApplyShifts, so
            // until then the full list and the montage disagree about where things are.
            m.GetPosition(static_cast<unsigned>(rec.index)).SetWidth(size);
        }
        else
        {
            r.rect.height = kept;
            r.bleedrect.y = r.rect.y - r.bleedtop;
            r.bleedrect.height = std::max(0.0, r.bleedtop + size + r.bleedbottom);
            m.GetPosition(static_cast<unsigned>(rec.index)).SetHeight(size);
        }
    }
}

// Turns the collected shifts into one move per position. The bleed rectangles are refreshed in a
// second loop over all positions, which also covers those that were resized without being moved.
void ApplyShifts(Montaz& m, const Records& full)
{
    for (const FRectIndex& r : full)
    {
        if (r.index < 0 || static_cast<unsigned>(r.index) >= m.GetPositionCount())
            continue;
        Pozice& p = m.GetPosition(static_cast<unsigned>(r.index));
        p.Move(FPoint(r.shiftx, r.shifty));
    }
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        m.GetPosition(i).UpdateBleedRect();
}

// Before the height pass, records resized in width take their rectangles
// from the full list, where the width pass left them.
void TakeOverRectangles(Records& moving, const Records& full)
{
    // ResizeAlong reads the working rectangles from the full list, so the copies made here affect
    // just the order in which the height pass handles its records. There the left edge decides
    // between equal tops, and the width pass may have changed it.
    for (FRectIndex& rec : moving)
    {
        if (!rec.widthset)
            continue;
        const int place = FindPlace(full, rec.index);
        if (place < 0)
            continue;
        rec.rect = full[static_cast<std::size_t>(place)].rect;
        rec.bleedrect = full[static_cast<std::size_t>(place)].bleedrect;
    }
}

} // namespace

// Works out the bleeds the position would have at another size, without changing it. Each page
// placed on it is scaled and aligned as it would be printed, and the largest overhang per side is
// kept. Positions without automatic bleeds return their own values with negatives raised to zero,
// and the job limit is not applied to them.
FSides Montaz::GetAutoBleedsForSize(int position, const FPoint& size, bool widthGiven,
                                    bool heightGiven) const
{
    // A negative index, like one past the end, reads the template position.
    const Pozice& p = GetPosition(static_cast<unsigned>(position));
    if (!p.posautobleed)
    {
        const FRect b = BleedsOf(p, true);
        return FSides(b.x, b.y, b.width, b.height);
    }
    auto pick = [](bool given, double value, double current)
    {
        if (given)
            return value;
        // An axis that is not given keeps the current size. A negative current size is no usable
        // measure, so the passed value is used even though it was not marked as given.
        return current < 0 ? value : current;
    };
    const double w = pick(widthGiven, size.x, p.poswidth);
    const double h = pick(heightGiven, size.y, p.posheight);

    FSides result;
    bool found = false;
    const PageGroups* groups = fill_support::GroupsOf(*this);
    const PlacementOptions own = GetPlacementOptions(*this);
    if (groups && !p.blank)
    {
        for (int sheet = 1; sheet <= sheets.GetSheetCount(); ++sheet)
            for (int side = 0; side < (onesided ? 1 : 2); ++side)
            {
                const bool back = side == 1;
                const int reference = sheets.GetPage(sheet, position, back);
                const int group = fill_support::SideGroup(p, back);
                if (reference < 0 || group < 0)
                    continue;
                const SourcePage& page = groups->GetPage(group, reference);
                if (page.blank)
                    continue;
                const FRect rect = page.GetRotatedRect().Rotated(p.posrotation);
                const FSides bleed = RotateSideValues(page.GetRotatedSides(), p.posrotation, back);
                int mode = page.scaleMode;
                double fixed = page.scale;
                // A page may leave its scaling to the imposition, in which case both the mode and
                // the fixed factor come from there.
                if (mode == ScaleByImposition)
                {
                    mode = own.scaleMode;
                    fixed = own.scaleValue;
                }
                double sx = 1, sy = 1;
                if (mode == ScaleFixed)
                    sx = sy = fixed;
                else if ((mode == ScaleFit || mode == ScaleFill || mode == ScaleStretch) &&
                         rect.width > 0 && rect.height > 0)
                {
                    sx = w / rect.width;
                    sy = h / rect.height;
                    // For a page of 100 by 200 on a position of 110 by 210 the factors are 1.1 and
                    // 1.05. Fit takes 1.05 for both axes, fill takes 1.1 for both, and stretch
                    // keeps them apart.
                    if (mode == ScaleFit)
                        sx = sy = std::min(sx, sy);
                    else if (mode == ScaleFill)
                        sx = sy = std::max(sx, sy);
                }
                FSides b;
                // The overhang depends on where the page is anchored. For a page 100 wide with
                // bleeds of 3, factor 1 and a position 95 wide, left alignment gives 3 on the left
                // and 103 - 95 = 8 on the right. Right alignment mirrors this, and centring gives
                // 2.5 + 3 = 5.5 on both sides. A page too small for the position gives negative
                // values, which the callers here clamp.
                switch (p.posalignhoriz)
                {
                case 0:
                    b.left = sx * bleed.left;
                    b.right = (rect.width + bleed.right) * sx - w;
                    break;
                case 2:
                    b.right = sx * bleed.right;
                    b.left = (rect.width + bleed.left) * sx - w;
                    break;
                default:
                    b.left = (rect.width * sx - w) / 2 + sx * bleed.left;
                    b.right = (rect.width * sx - w) / 2 + sx * bleed.right;
                    break;
                }
                switch (p.posalignvert)
                {
                case 0:
                    b.top = sy * bleed.top;
                    b.bottom = (rect.height + bleed.bottom) * sy - h;
                    break;
                case 2:
                    b.bottom = sy * bleed.bottom;
                    b.top = (rect.height + bleed.top) * sy - h;
                    break;
                default:
                    b.top = (rect.height * sy - h) / 2 + sy * bleed.top;
                    b.bottom = (rect.height * sy - h) / 2 + sy * bleed.bottom;
                    break;
                }
                // The first page sets the result directly instead of being compared with the
                // starting value, so a side that is negative on every page stays negative.
                if (!found)
                    result = b;
                else
                {
                    result.left = std::max(result.left, b.left);
                    result.right = std::max(result.right, b.right);
                    result.top = std::max(result.top, b.top);
                    result.bottom = std::max(result.bottom, b.bottom);
                }
                found = true;
            }
    }
    double limit = 0;
    if (GetJobBleedLimit(document, limit))
    {
        // A negative limit counts as zero. The limit cuts from above and leaves smaller or
        // negative bleeds as they are.
        limit = std::max(limit, 0.0);
        result.left = std::min(result.left, limit);
        result.right = std::min(result.right, limit);
        result.top = std::min(result.top, limit);
        result.bottom = std::min(result.bottom, limit);
    }
    return result;
}

// Sets new sizes and, when free mode and shifting are both on, moves the neighbours to suit. A
// width or height of zero or less means that this axis stays as it is. If the two lists differ in
// length, the surplus entries are ignored.
void Montaz::ResizeFreePositions(const std::vector<int>& indexes, const std::vector<FPoint>& sizes)
{
    // A position listed twice takes the last size given for it.
    std::map<int, FPoint> wanted;
    for (std::size_t i = 0; i < indexes.size() && i < sizes.size(); ++i)
        wanted[indexes[i]] = sizes[i];

    if (!freemode || !shiftposfreemode)
    {
        for (const auto& [index, size] : wanted)
        {
            Pozice& p = GetPosition(static_cast<unsigned>(index));
            if (size.x > 0 && size.y > 0)
                p.SetSize(size);
            else if (size.x > 0)
                p.SetWidth(size.x);
            else if (size.y > 0)
                p.SetHeight(size.y);
        }
        return;
    }

    // The list moving holds the positions to resize with their targets, while full holds the whole
    // layout and takes the shifts. Both carry the same indexes, which is how ResizeAlong finds a
    // record of one in the other.
    Records moving, full;
    bool anyWidth = false, anyHeight = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = GetPosition(i);
        const auto it = wanted.find(static_cast<int>(i));
        if (it == wanted.end())
        {
            full.emplace_back(p.GetRect(), p.GetBleedRect(), BleedsOf(p, true), p.GetSize(), false,
                              false, static_cast<int>(i));
            continue;
        }
        const bool widthGiven = it->second.x > 0;
        const bool heightGiven = it->second.y > 0;
        anyWidth = anyWidth || widthGiven;
        anyHeight = anyHeight || heightGiven;
        const FPoint size(widthGiven ? it->second.x : -1, heightGiven ? it->second.y : -1);
        const FSides bleeds =
            GetAutoBleedsForSize(static_cast<int>(i), size, widthGiven, heightGiven);
        moving.emplace_back(p.GetRect(), p.GetBleedRect(), ToRect(ClampSidesNonNegative(bleeds)),
                            size, widthGiven, heightGiven, static_cast<int>(i));
        full.push_back(moving.back());
    }

    // The links have to be made before the width pass, so that the height pass knows what stood
    // below what in the starting layout. The horizontal pass does not read them.
    if (anyHeight)
        free_shift::LinkRecordsBelow(full, unit);
    if (anyWidth)
        ResizeAlong(*this, true, moving, full,
                    [this](const FRectIndex& r)
                    { return r.size.x - GetPosition(static_cast<unsigned>(r.index)).GetWidth(); });
    if (anyHeight)
    {
        TakeOverRectangles(moving, full);
        ResizeAlong(*this, false, moving, full,
                    [this](const FRectIndex& r)
                    { return r.size.y - GetPosition(static_cast<unsigned>(r.index)).GetHeight(); });
    }
    ApplyShifts(*this, full);
}

void Montaz::SetFreePositionsSize(const std::vector<int>& indexes, const FPoint& size,
                                  bool setWidth, bool setHeight)
{
    // A value of -1 leaves an axis alone, because ResizeFreePositions takes just sizes above zero
    // as given.
    FPoint wanted = size;
    if (!setWidth)
        wanted.x = -1;
    else if (!setHeight)
        wanted.y = -1;
    ResizeFreePositions(indexes, std::vector<FPoint>(indexes.size(), wanted));
}

// Used when the sizes have already changed: previous holds the positions from before. The layout
// is rebuilt with the old rectangles, the same two passes are run over it, and the resulting
// shifts are applied to the current positions. Positions beyond the shorter of the two arrays get
// no record.
void Montaz::ShiftAfterAutoSize(const PoziceArray& previous)
{
    if (!freemode || !shiftposfreemode || previous.IsEmpty())
        return;
    const unsigned count = std::min(GetPositionCount(), static_cast<unsigned>(previous.GetCount()));
    Records moving, full;
    // The differences are kept here because the positions already have their new sizes, so
    // comparing with the current size, as ResizeFreePositions does, would find no change.
    std::map<int, FDist> changes;
    for (unsigned i = 0; i < count; ++i)
    {
        const Pozice& now = GetPosition(i);
        const Pozice& before = previous[i];
        const FDist change(now.GetWidth() - before.GetWidth(),
                           now.GetHeight() - before.GetHeight());
        changes[static_cast<int>(i)] = change;
        const FPoint size(before.GetWidth() + change.dx, before.GetHeight() + change.dy);
        const FSides bleeds =
            GetAutoBleedsForSize(static_cast<int>(i), size, change.dx != 0, change.dy != 0);
        full.emplace_back(before.GetRect(), before.GetBleedRect(),
                          ToRect(ClampSidesNonNegative(bleeds)), size, change.dx != 0,
                          change.dy != 0, static_cast<int>(i));
    }
    // The copy is taken before the links are made, since they are read from the full list alone.
    // Records whose size did not change are in it too, and ResizeAlong passes over them by their
    // flags.
    moving = full;
    free_shift::LinkRecordsBelow(full, unit);
    ResizeAlong(*this, true, moving, full,
                [&changes](const FRectIndex& r) { return changes[r.index].dx; });
    TakeOverRectangles(moving, full);
    ResizeAlong(*this, false, moving, full,
                [&changes](const FRectIndex& r) { return changes[r.index].dy; });
    ApplyShifts(*this, full);
}

// Moves the positions on one side of a block out of its way. It collects those in the block's band
// and those they would run into in turn, finds the largest push any of them needs, and moves them
// all by one step that is at most as long as the given shift along the axis.
void Montaz::MakeRoom(const FRect& block, const FRect& old, bool horizontal, const FPoint& shift,
                      bool backward, const FSides& bleeds)
{
    if (!freemode || (block.width == 0 && block.height == 0))
        return;
    const double t = GetOverlapTolerance(unit);
    // The backward direction exists for horizontal shifts alone; a vertical one goes downwards
    // whatever the flag says.
    const bool back = horizontal && backward;
    const FRect bleedBox =
        block.ExpandedByBleeds(FRect(bleeds.left, bleeds.right, bleeds.top, bleeds.bottom));

    Records candidates;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = GetPosition(i);
        const FRect r = p.GetRect();
        // The side is judged against the old block, so a position that the new block already
        // covers is still found. The tolerance lets one that touches the old edge count as beyond
        // it.
        const bool take =
            back ? r.x + r.width < old.x + t : Near(r, horizontal) + t > Far(old, horizontal);
        if (take)
            candidates.emplace_back(r, p.GetBleedRect(), BleedsOf(p, false), p.GetSize(), false,
                                    false, static_cast<int>(i));
    }
    if (back)
        free_shift::SortByRight(candidates, unit);
    else
        SortAlong(candidates, horizontal, unit);

    // The block is no position of the montage, so its record carries the index -1. It serves as
    // the starting point of the search and is not moved.
    FRectIndex blockRecord(block, bleedBox,
                           FRect(bleeds.left, bleeds.right, bleeds.top, bleeds.bottom),
                           block.GetSize(), false, false, -1);
    // The queue holds pointers into candidates, so that list must not grow or be sorted again from
    // here on. The queue itself grows inside the loop, which is why it is walked by number.
    std::vector<const FRectIndex*> queue{&blockRecord};
    std::vector<bool> collected(candidates.size(), false);
    double needed = 0;
    for (std::size_t q = 0; q < queue.size(); ++q)
    {
        const FRectIndex& from = *queue[q];
        for (std::size_t c = 0; c < candidates.size(); ++c)
        {
            const FRectIndex& cand = candidates[c];
            if (collected[c] || !InBand(cand.bleedrect, from.bleedrect, horizontal, t))
                continue;
            // The block needs no such test, as the candidates were already chosen by their side of
            // it. From a collected position the search goes further away, so that positions lying
            // behind it are not drawn in.
            if (q > 0)
            {
                const bool ahead =
                    back ? cand.rect.x + cand.rect.width <
                               from.bleedrect.x + from.bleedrect.width + t
                         : Near(cand.rect, horizontal) + t > Near(from.bleedrect, horizontal);
                if (!ahead)
                    continue;
            }
            collected[c] = true;
            queue.push_back(&cand);
            // The push is measured against the block even for positions found through others,
            // since all of them take the same step. With the block ending at 120, a candidate at
            // 110 and facing bleeds of 3 and 2, it is 10 + 6 = 16.
            const double push = back ? cand.rect.x + cand.rect.width - block.x +
                                           2 * std::max(cand.bleedright, blockRecord.bleedleft)
                                     : Far(block, horizontal) - Near(cand.rect, horizontal) +
                                           2 * std::max(Leading(cand, horizontal),
                                                        Trailing(blockRecord, horizontal));
            needed = std::max(needed, push);
        }
    }
    if (needed <= 0)
        return;
    FPoint step = shift;
    // The step is shortened to what is needed but not lengthened. Going backward both values are
    // negative, so for a shift of -20 and a need of 11 the larger one, -11, is right. The
    // component across the axis is passed on as given.
    if (horizontal)
        step.x = back ? std::max(step.x, -needed) : std::min(step.x, needed);
    else
        step.y = std::min(step.y, needed);
    for (std::size_t c = 0; c < candidates.size(); ++c)
    {
        if (!collected[c])
            continue;
        Pozice& p = GetPosition(static_cast<unsigned>(candidates[c].index));
        p.Move(step);
        p.UpdateBleedRect();
    }
}
