/*
 * Sorts the positions into rows from top to bottom, each row ordered from left to right, and
 * reports the length of the longest one. Each pass takes the topmost waiting position and gathers
 * those that start above its bottom.
 */
#include "Montaz.h"

#include "LengthUnit.h"

#include <algorithm>
#include <list>

void Montaz::GetPositionRows(std::vector<std::vector<int>>& rows, int& longest) const
{
    rows.clear();
    longest = 0;
    // Tops within half a thousandth of a millimetre of a row's first bottom
    // still belong to that row.
    const double tolerance = ConvertUnit(0.0005, UnitMillimetre, unit);

    std::list<int> waiting;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
        waiting.push_back(static_cast<int>(i));

    // Each pass removes at least the topmost position, so the loop ends. Without positions, rows
    // stays empty and longest 0.
    while (!waiting.empty())
    {
        auto top = waiting.begin();
        for (auto it = waiting.begin(); it != waiting.end(); ++it)
            if (positions[static_cast<std::size_t>(*it)].postop <
                positions[static_cast<std::size_t>(*top)].postop)
                top = it;
        const Pozice& first = positions[static_cast<std::size_t>(*top)];
        // Only the first position's bottom decides, not the row's growing
        // extent.
        const double bottom = first.postop + first.posheight;
        std::vector<int> row{*top};
        waiting.erase(top);

        for (auto it = waiting.begin(); it != waiting.end();)
        {
            const Pozice& candidate = positions[static_cast<std::size_t>(*it)];
            // With a first position from 0 to 100, a top at 90 joins the row. One at 150 starts
            // another, even if the position at 90 reaches down to 190.
            if (candidate.postop + tolerance <= bottom)
            {
                // upper_bound places equal left edges behind those already there.
                const auto place = std::upper_bound(
                    row.begin(), row.end(), candidate.posleft,
                    [this](double left, int index)
                    { return left < positions[static_cast<std::size_t>(index)].posleft; });
                row.insert(place, *it);
                it = waiting.erase(it);
            }
            else
                ++it;
        }
        longest = std::max(longest, static_cast<int>(row.size()));
        rows.push_back(std::move(row));
    }
}
