/*
 * Walks the selected positions of the current sheet to reach the source pages they show, and can
 * resize those positions to the pages. One shared walk decides which sides count; its callers say
 * what to do with each page and whether to go on. Fitting compares a page's scaled and turned size
 * with its position, then resizes the whole column or row in the grid. In a free layout it gathers
 * the new sizes and applies them after the walk.
 */
#include "Montaz.h"

#include "DataProstredi.h"
#include "LengthUnit.h"
#include "PageGroups.h"
#include "SourcePage.h"

#include <cmath>

namespace
{
// Pages smaller than this (in the document unit) along either side are
// taken for empty and never size a position.
constexpr double SmallestPageSide = 0.001;

// One selected, non-blank side of a position that shows a page on the
// sheet, with that page.
struct SelectedSide
{
    unsigned position;
    bool back;
    const SourcePage* page;
};

// Calls visit for every selected side that shows a page on the sheet, in
// list order, front before back; stops when visit answers false.
template <typename Visit> void ForSelectedPages(const Montaz& m, int sheet, Visit visit)
{
    const PageGroups* groups = m.document ? m.document->GetPageGroups() : nullptr;
    if (!groups)
        return;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        const Pozice& p = m.positions[i];
        for (const bool back : {false, true})
        {
            if (back && m.onesided)
                continue;
            if (!(back ? p.selectedback : p.selectedfront) || p.blank)
                continue;
            const int group = back ? p.pospagebackgrouppages : p.pospagefrontgrouppages;
            const int number = back ? p.pospageback : p.pospagefront;
            if (group < 0 || number < 0)
                continue;
            const int reference = m.sheets.GetPage(sheet, static_cast<int>(i), back);
            const SourcePage& page = groups->GetPage(group, reference);
            if (page.blank)
                continue;
            if (!visit(SelectedSide{i, back, &page}))
                return;
        }
    }
}
} // namespace

void Montaz::GetSelectedPages(std::vector<const SourcePage*>& out)
{
    out.clear();
    ForSelectedPages(*this, GetCurrentSheet(), [&out](const SelectedSide& side) {
        out.push_back(side.page);
        return true;
    });
}

bool Montaz::HasSelectedPage() const
{
    bool found = false;
    ForSelectedPages(*this, GetCurrentSheetClamped(), [&found](const SelectedSide&) {
        found = true;
        return false;
    });
    return found;
}

// Answers whether anything changed or, with testOnly, whether it would, ending the walk at the
// first difference. In the grid a size takes effect at once, so a later page in the same column or
// row is compared with it and the last differing page wins.
bool Montaz::FitPositionsToPages(bool width, bool height, bool testOnly)
{
    const double tolerance = GetEqualityTolerance(unit);
    const double fixedScale = GetFixedScale();
    const int ownMode = GetScaleMode();
    const unsigned columns = static_cast<unsigned>(std::max(columnscount, 1));
    bool changed = false;
    bool wouldChange = false;
    // Free layout: the new sizes, applied together so that the neighbours
    // move once; -1 leaves a dimension as it is.
    std::vector<int> freeIndexes;
    std::vector<FPoint> freeSizes;
    // One entry per position, so front and back share it and the later side wins. The reference
    // holds only until the next push_back, so use it at once.
    auto freeEntry = [&](unsigned index) -> FPoint& {
        for (std::size_t k = 0; k < freeIndexes.size(); ++k)
            if (freeIndexes[k] == static_cast<int>(index))
                return freeSizes[k];
        freeIndexes.push_back(static_cast<int>(index));
        freeSizes.push_back(FPoint(-1, -1));
        return freeSizes.back();
    };

    ForSelectedPages(*this, GetCurrentSheet(), [&](const SelectedSide& side) {
        Pozice& p = positions[side.position];
        const int rotation = p.posrotation + (side.back && p.posrotback180 ? 2 : 0);
        FPoint size = side.page->GetScaledSize(fixedScale).Rotated(rotation);
        // The negated test also drops a size that is not a number; the divisions below need sides
        // above zero.
        if (!(size.x > SmallestPageSide && size.y > SmallestPageSide))
            return true;
        const int mode = side.page->scaleMode != ScaleByImposition ? side.page->scaleMode : ownMode;
        if ((mode == ScaleFit || mode == ScaleFill || mode == ScaleStretch) && width != height)
        {
            // One dimension asked: the page scales into the other as it is.
            if (width)
            {
                // A page 200 wide and 100 high in a position 50 high gives 200 * 50 / 100, a width
                // of 100.
                const double w = size.x * p.posheight / size.y;
                if (w >= 0)
                    size.x = w;
            }
            else
            {
                const double h = size.y * p.poswidth / size.x;
                if (h >= 0)
                    size.y = h;
            }
        }
        const bool dw = width && std::fabs(size.x - p.poswidth) >= tolerance;
        const bool dh = height && std::fabs(size.y - p.posheight) >= tolerance;
        if (!dw && !dh)
            return true;
        if (testOnly)
        {
            wouldChange = true;
            return false;
        }
        if (dw && p.poswidth != size.x)
        {
            lastcolumnwidth = size.x;
            // Positions of one column lie columns apart: with 3 columns, position 4 starts the
            // loop at 1, which then sets 1, 4 and 7.
            if (freemode)
                freeEntry(side.position).x = size.x;
            else
                for (unsigned i = side.position % columns; i < GetPositionCount(); i += columns)
                    positions[i].SetWidth(size.x);
            changed = true;
        }
        if (dh && p.posheight != size.y)
        {
            lastrowheight = size.y;
            if (freemode)
                freeEntry(side.position).y = size.y;
            else
            {
                // Rounds down to the start of the row: with 3 columns, 4 / 3 * 3 gives 3, so 3, 4
                // and 5 get the height.
                const unsigned first = side.position / columns * columns;
                for (unsigned i = first; i < first + columns && i < GetPositionCount(); ++i)
                    positions[i].SetHeight(size.y);
            }
            changed = true;
        }
        return true;
    });

    if (testOnly)
        return wouldChange;
    if (changed)
    {
        if (freemode)
            ResizeFreePositions(freeIndexes, freeSizes);
        // FitScaleAndMargins asks for automatic position sizes only while this is set, so clearing
        // it keeps the fitted sizes from being worked out again.
        autosizepos = false;
        SetLayoutValid(false);
    }
    return changed;
}
