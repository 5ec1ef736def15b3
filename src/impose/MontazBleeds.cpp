/*
 * Works out how far the page at each position of an imposition bleeds past its edges, and fits
 * those bleeds to the gaps, neighbours and outer bleeds around them. ComputeBleeds drives the
 * pass: it resets the automatic gaps and outer bleeds, measures the pages, then trims either by
 * the gaps of a grid or by the distances between free positions. The steps hand results on through
 * the bleed fields of the positions, the gap arrays and the four bleeds of the imposition, so
 * their order matters. A job-wide limit comes from a lookup function that other code registers.
 */
#include "Montaz.h"

#include "DataProstredi.h"
#include "JobBleedLimit.h"
#include "LengthUnit.h"
#include "PageGroups.h"
#include "PagePlacement.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

namespace
{
// Shared by the whole process and atomic, so it can be replaced while another thread computes
// bleeds. Null means that no job limit applies.
std::atomic<JobBleedLimitLookup> jobBleedLimitLookup{nullptr};

FSides CurrentBleeds(const Pozice& p)
{
    return FSides(p.posbleedleft, p.posbleedright, p.posbleedtop, p.posbleedbottom);
}

FSides ActiveBleeds(const Pozice& p)
{
    // The rectangle is only a carrier for four sides here: x holds left, y right, width top and
    // height bottom.
    const FRect b = p.GetActiveBleeds();
    return FSides(b.x, b.y, b.width, b.height);
}

void SetCurrent(Pozice& p, const FSides& b)
{
    p.posbleedleft = b.left;
    p.posbleedright = b.right;
    p.posbleedtop = b.top;
    p.posbleedbottom = b.bottom;
}

void SetAsSet(Pozice& p, const FSides& b)
{
    p.setbleedleft = b.left;
    p.setbleedright = b.right;
    p.setbleedtop = b.top;
    p.setbleedbottom = b.bottom;
}

// The bleeds before gaps or neighbours cut them. The trimming steps write the current and the as
// set bleeds but leave these alone.
void SetUntrimmed(Pozice& p, const FSides& b)
{
    p.autobleedleft = b.left;
    p.autobleedright = b.right;
    p.autobleedtop = b.top;
    p.autobleedbottom = b.bottom;
}

FSides Smaller(const FSides& a, const FSides& b)
{
    return FSides(std::min(a.left, b.left), std::min(a.right, b.right), std::min(a.top, b.top),
                  std::min(a.bottom, b.bottom));
}

FSides Larger(const FSides& a, const FSides& b)
{
    return FSides(std::max(a.left, b.left), std::max(a.right, b.right), std::max(a.top, b.top),
                  std::max(a.bottom, b.bottom));
}

FRect Grown(const FRect& r, const FSides& s)
{
    return FRect(r.x - s.left, r.y - s.top, r.width + s.left + s.right,
                 r.height + s.top + s.bottom);
}

// The bleed of one side of a grid position against the gap it faces: a
// locked gap cuts the bleed to half its width, an automatic one grows to
// hold it. Answers the bleed to keep.
double FitGap(Mezery& gap, double bleed)
{
    // A gap is shared by the positions on both sides of it, so it needs twice the bleed. With a
    // gap of 4 and a bleed of 3, 6 is needed: a locked gap cuts the bleed to 2, an automatic one
    // grows to 6 and the bleed stays 3. A negative bleed asks for no room.
    const double needed = 2 * std::max(bleed, 0.0);
    if (gap.value >= needed)
        return bleed;
    if (gap.locked)
        return gap.value / 2;
    // The gap grows and is not reduced here, so after all its neighbours have passed it holds
    // twice the largest bleed facing it. This relies on ComputeBleeds having zeroed it first.
    gap.value = needed;
    return bleed;
}

// The bleed of an outer side against the imposition's bleed of that side:
// with automatic imposition bleeds the imposition's grows, otherwise it
// limits the position's.
double FitOuter(double& impositionBleed, double bleed, bool automatic)
{
    // With an imposition bleed of 3 and a position's bleed of 5, the automatic case raises the
    // imposition to 5, and the other case returns 3.
    if (bleed <= impositionBleed)
        return bleed;
    if (automatic)
    {
        impositionBleed = bleed;
        return bleed;
    }
    return impositionBleed;
}

// Applies the limits to the current bleeds; automatic positions keep their
// bleeds as set equal to them.
void ApplyLimits(Pozice& p, const FSides& limits)
{
    // Taking the smaller value means an infinite limit changes nothing, and a limit of 0 removes a
    // positive bleed but keeps a negative one.
    SetCurrent(p, Smaller(CurrentBleeds(p), limits));
    if (p.posautobleed)
        SetAsSet(p, CurrentBleeds(p));
}
} // namespace

void SetJobBleedLimitLookup(JobBleedLimitLookup lookup)
{
    jobBleedLimitLookup.store(lookup);
}

bool GetJobBleedLimit(const DataProstredi* document, double& limit)
{
    // Loaded once into a local, so the function tested for null is the same one that is called.
    // Without a document or a lookup the answer is false and the limit stays as the caller set it.
    const JobBleedLimitLookup lookup = jobBleedLimitLookup.load();
    return document && lookup && lookup(document, limit);
}

void Montaz::ComputeBleeds(double scale)
{
    // Without margins the pages are not measured. The gaps and the as set bleeds of the positions
    // keep their values.
    if (nullmargin)
    {
        for (Pozice& p : positions)
        {
            SetCurrent(p, FSides());
            SetUntrimmed(p, FSides());
        }
    }
    else
    {
        // Automatic gaps and outer bleeds only grow during grid fitting, so they must start from
        // zero, or a larger value from an earlier layout would remain. Locked gaps are input and
        // stay.
        for (MezeryArray* gaps : {&rowgaps, &columngaps})
            for (Mezery& gap : *gaps)
                if (!gap.locked)
                    gap.value = 0.0;
        if (autobleed)
            bleedleft = bleedright = bleedtop = bleedbottom = 0.0;

        // Measuring must come before trimming, which reads the bleeds it leaves in the positions.
        BleedsFromPages(scale);
        if (!freemode)
            FitGridBleeds();
        else
            TrimFreeNeighbours();
    }
    // Has to follow the trimming, since the imposition's bleeds are taken from what the positions
    // have kept.
    if (freemode)
        FitFreeImpositionBleeds();
    for (Pozice& p : positions)
        p.UpdateBleedRect();
}

void Montaz::BleedsFromPages(double scale)
{
    const PageGroups* groups = document ? document->GetPageGroups() : nullptr;
    const PlacementOptions options = GetPlacementOptions(*this);
    double limit = 0.0;
    const bool limited = !bleedlimitoff && GetJobBleedLimit(document, limit);
    // At least 1, because the row and column of a position are found by dividing its index by this
    // count.
    const int columns = std::max(columnscount, 1);
    const int rows = std::max(rowscount, 1);
    PageShapeTable* table = pageshapes.Get();
    const double fixedScale = GetFixedScale();

    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        Pozice& p = positions[i];
        if (!p.posautobleed)
        {
            // A position with bleeds set by hand is not measured. In a free layout its active
            // bleeds become the starting point for trimming; in a grid its current bleeds go on to
            // FitGridBleeds as they are.
            if (freemode)
            {
                const FSides active = ActiveBleeds(p);
                SetCurrent(p, active);
                SetAsSet(p, active);
                SetUntrimmed(p, active);
            }
            continue;
        }
        p.setbleedactive = false;
        SetCurrent(p, FSides());
        SetUntrimmed(p, FSides());

        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        // Collects the largest bleed per side over all sheets, front and back, because one
        // position has one set of bleeds for every page that lands on it.
        FSides most;
        // Per side the shape of the page last measured and its overhang:
        // pages of one shape overhang the position alike.
        std::optional<PageShape> lastShape[2];
        FSides lastOverhang[2];
        for (int sheet = 1; sheet <= sheetcount; ++sheet)
        {
            for (const bool back : {false, true})
            {
                if (back && onesided)
                    continue;
                const int page = sheets.GetPage(sheet, static_cast<int>(i), back);
                const int group = p.GetPageGroup(back);
                FSides b;
                // A blank side, or a document without pages, bleeds nothing.
                if (groups && page >= 0 && group >= 0)
                {
                    const PageShape* known =
                        table ? table->Find(*groups, group, page, fixedScale) : nullptr;
                    // The table may be absent or lack the page; the shape is then read from the
                    // page itself.
                    const PageShape shape =
                        known ? *known : PageShape(groups->GetPage(group, page), fixedScale);
                    std::optional<PageShape>& last = lastShape[back ? 1 : 0];
                    if (last && last->IsSameShape(shape))
                        b = lastOverhang[back ? 1 : 0];
                    else
                    {
                        b = p.GetPageOverhang(back, *groups, page, 0.0, options.scaleMode,
                                              options.bleedAware, options.scaleValue,
                                              options.cropToBleed);
                        last = shape;
                        // Stored before scale and limit are applied, so a reused overhang is
                        // scaled once like a fresh one.
                        lastOverhang[back ? 1 : 0] = b;
                    }
                }
                for (double* v : {&b.left, &b.right, &b.top, &b.bottom})
                {
                    *v *= scale;
                    // The limit applies to the scaled bleed: an overhang of 4 at scale 0.5 gives
                    // 2, which a limit of 3 leaves alone.
                    if (limited)
                        *v = std::min(*v, limit);
                }
                most = Larger(most, b);
                // When the imposition's bleeds are given, the sides at the edge of the grid are
                // capped by them already here, so the untrimmed bleeds hold the capped values too.
                if (!freemode && !autobleed)
                {
                    if (column == columns - 1)
                        most.right = std::min(most.right, bleedright);
                    if (row == rows - 1)
                        most.bottom = std::min(most.bottom, bleedbottom);
                    if (column == 0)
                        most.left = std::min(most.left, bleedleft);
                    if (row == 0)
                        most.top = std::min(most.top, bleedtop);
                }
            }
        }
        SetCurrent(p, most);
        SetAsSet(p, most);
        SetUntrimmed(p, most);
    }
}

void Montaz::FitGridBleeds()
{
    const int columns = std::max(columnscount, 1);
    const int rows = std::max(rowscount, 1);
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        Pozice& p = positions[i];
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        // A grid whose gap arrays fall short of it is left as far as it got.
        if ((row > 0 && static_cast<std::size_t>(row - 1) >= rowgaps.GetCount()) ||
            (row < rows - 1 && static_cast<std::size_t>(row) >= rowgaps.GetCount()) ||
            (column > 0 && static_cast<std::size_t>(column - 1) >= columngaps.GetCount()) ||
            (column < columns - 1 && static_cast<std::size_t>(column) >= columngaps.GetCount()))
            return;

        const FSides current = CurrentBleeds(p);
        FSides found = current;
        // Gap n lies between row or column n and the next. In a grid of three rows and three
        // columns, index 4 is row 1, column 1, and faces gaps 0 and 1 in both directions.
        found.top = row == 0 ? FitOuter(bleedtop, current.top, autobleed)
                             : FitGap(rowgaps[static_cast<std::size_t>(row - 1)], current.top);
        found.bottom = row < rows - 1
                           ? FitGap(rowgaps[static_cast<std::size_t>(row)], current.bottom)
                           : FitOuter(bleedbottom, current.bottom, autobleed);
        found.left = column == 0
                         ? FitOuter(bleedleft, current.left, autobleed)
                         : FitGap(columngaps[static_cast<std::size_t>(column - 1)], current.left);
        found.right = column < columns - 1
                          ? FitGap(columngaps[static_cast<std::size_t>(column)], current.right)
                          : FitOuter(bleedright, current.right, autobleed);

        // Half of a negative locked gap can exceed a negative bleed: a gap of -2 offers -1 to a
        // bleed of -5. Taking the smaller keeps fitting from ever enlarging a bleed.
        SetCurrent(p, Smaller(current, found));
        if (!p.posautobleed)
            p.setbleedactive = true;
        SetAsSet(p, CurrentBleeds(p));
    }
}

void Montaz::TrimFreeNeighbours()
{
    // Containment is judged with a fixed margin, whatever the unit.
    constexpr double containMargin = 0.0005;
    const double tolerance = GetEqualityTolerance(unit);
    const auto within = [](const FRect& inner, const FRect& outer)
    {
        return inner.x >= outer.x - containMargin && inner.y >= outer.y - containMargin &&
               inner.x + inner.width <= outer.x + outer.width + containMargin &&
               inner.y + inner.height <= outer.y + outer.height + containMargin;
    };
    const double none = std::numeric_limits<double>::infinity();
    const unsigned count = GetPositionCount();

    for (unsigned i = 0; i < count; ++i)
    {
        Pozice& a = positions[i];
        // Carried through all comparisons of this position, so its limits tighten with each
        // neighbour, while those of the other position start afresh for each pair.
        FSides limitsA = ActiveBleeds(a);
        for (unsigned j = i + 1; j < count; ++j)
        {
            Pozice& b = positions[j];
            const FSides ba = ActiveBleeds(a);
            const FSides bb = ActiveBleeds(b);
            const FRect ra = a.GetRect();
            const FRect rb = b.GetRect();
            // Each side grows by the larger of the two facing bleeds, as if both pages had it.
            // With a gap of 4 and bleeds of 0 and 3, both grow by 3 and meet, so the 3 is cut to
            // half the gap, 2.
            const FSides growA(std::max(ba.left, bb.right), std::max(ba.right, bb.left),
                               std::max(ba.top, bb.bottom), std::max(ba.bottom, bb.top));
            const FSides growB(std::max(bb.left, ba.right), std::max(bb.right, ba.left),
                               std::max(bb.top, ba.bottom), std::max(bb.bottom, ba.top));
            if (!Grown(ra, growA).Intersects(Grown(rb, growB), unit))
                continue;
            // A position lying within a later one is compared no further and this pair trims
            // neither; cuts from earlier pairs are already applied. Two equal rectangles end here
            // too.
            if (within(ra, rb))
                break;

            FSides limitsB(none, none, none, none);
            if (within(rb, ra))
            {
                for (double* v :
                     {&b.posbleedleft, &b.posbleedright, &b.posbleedtop, &b.posbleedbottom})
                    if (*v > 0)
                        *v = 0.0;
            }
            else if (ra.IntersectsOrTouches(rb, unit))
            {
                // The page whose edge lies inside the other's loses its bleed
                // on that side; equal edges keep both.
                const double aRight = ra.x + ra.width, bRight = rb.x + rb.width;
                const double aBottom = ra.y + ra.height, bBottom = rb.y + rb.height;
                // If a spans 0 to 10 and b spans 6 to 16, b loses its left bleed and a its right
                // one.
                if (std::fabs(rb.x - ra.x) >= tolerance)
                    (rb.x > ra.x ? limitsB.left : limitsA.left) = 0.0;
                if (std::fabs(rb.y - ra.y) >= tolerance)
                    (rb.y > ra.y ? limitsB.top : limitsA.top) = 0.0;
                if (std::fabs(bRight - aRight) >= tolerance)
                    (bRight > aRight ? limitsA.right : limitsB.right) = 0.0;
                if (std::fabs(bBottom - aBottom) >= tolerance)
                    (bBottom > aBottom ? limitsA.bottom : limitsB.bottom) = 0.0;
            }
            else
            {
                const double right = rb.x - (ra.x + ra.width);
                const double left = ra.x - (rb.x + rb.width);
                const double below = rb.y - (ra.y + ra.height);
                const double above = ra.y - (rb.y + rb.height);
                // A positive distance is a gap and a negative one an overlap in that direction.
                // For a from 0 to 10 and b from 14 to 24, right is 4 and left is -24, so the pages
                // are 4 apart and each may bleed 2.
                const double across = std::max(right, left);
                const double down = std::max(below, above);
                // Diagonal neighbours share the wider of the two distances;
                // the vertical one on a tie.
                const bool horizontal = across > 0 && (down <= 0 || across > down);
                if (horizontal)
                {
                    const double half = across / 2;
                    if (right >= left)
                    {
                        limitsA.right = std::min(limitsA.right, half);
                        limitsB.left = half;
                    }
                    else
                    {
                        limitsA.left = std::min(limitsA.left, half);
                        limitsB.right = half;
                    }
                }
                else
                {
                    const double half = down / 2;
                    if (below >= above)
                    {
                        limitsA.bottom = std::min(limitsA.bottom, half);
                        limitsB.top = half;
                    }
                    else
                    {
                        limitsA.top = std::min(limitsA.top, half);
                        limitsB.bottom = half;
                    }
                }
            }
            // Applied after every pair, so later comparisons start from bleeds that are already
            // cut.
            ApplyLimits(b, limitsB);
            ApplyLimits(a, limitsA);
        }
    }
}

void Montaz::FitFreeImpositionBleeds()
{
    if (GetPositionCount() == 0)
        return;
    FRect trim = positions[0].GetRect();
    FRect extent = positions[0].GetBleedRectSigned();
    for (unsigned i = 1; i < GetPositionCount(); ++i)
    {
        trim.Union(positions[i].GetRect());
        extent.Union(positions[i].GetBleedRectSigned());
    }
    // How far the bleeds reach past the common trim rectangle. A trim from 0 to 100 and an extent
    // from -3 to 102 give 3 on the left and 2 on the right; a bleed that ends inside the trim
    // rectangle adds nothing.
    const FSides reach(trim.x - extent.x, (extent.x + extent.width) - (trim.x + trim.width),
                       trim.y - extent.y, (extent.y + extent.height) - (trim.y + trim.height));
    if (autobleed)
    {
        bleedleft = reach.left;
        bleedright = reach.right;
        bleedtop = reach.top;
        bleedbottom = reach.bottom;
        return;
    }
    // Bleeds that were given are a minimum here: they are raised to hold the positions' bleeds but
    // not lowered.
    bleedleft = std::max(bleedleft, reach.left);
    bleedright = std::max(bleedright, reach.right);
    bleedtop = std::max(bleedtop, reach.top);
    bleedbottom = std::max(bleedbottom, reach.bottom);
}
