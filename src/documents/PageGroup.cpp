/*
 * Keeps an ordered list of source pages and answers questions about it by index, by tag and by
 * selection. FilterByTag caches the indexes of the pages that carry one tag, together with the tag
 * and the excluded index they were built for; the filtered lookups rebuild that cache when asked
 * for another tag. Since the cache holds indexes, code that inserts, deletes or reorders pages has
 * to rebuild it or set filterTag to -1. Edits are announced by setting changeStamp to -1, in many
 * methods just when something really differed.
 */
#include "PageGroup.h"

#include <algorithm>

PageGroup::PageGroup(bool isDefault) : isDefault(isDefault) {}

bool PageGroup::HasTag(const SourcePage& page, int32_t tag)
{
    return std::find(page.tags.begin(), page.tags.end(), tag) != page.tags.end();
}

// The action edits one page and returns whether anything differed. The results are joined with |=,
// which does not short-circuit, so the action still runs on the pages after the first change.
template <typename Action> bool PageGroup::ForPages(bool selectedOnly, Action action)
{
    bool result = false;
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
    {
        SourcePage& page = pages[i];
        if (!selectedOnly || page.selected)
            result |= action(page);
    }
    if (result)
        changeStamp = -1;
    return result;
}

const SourcePage& PageGroup::GetPage(int index) const
{
    return IsValidIndex(index) ? pages[static_cast<std::size_t>(index)] : defaultPage;
}

SourcePage* PageGroup::GetPageAt(int index)
{
    return IsValidIndex(index) ? &pages[static_cast<std::size_t>(index)] : nullptr;
}

int32_t PageGroup::GetPageNumberAt(int index) const
{
    return IsValidIndex(index) ? GetPage(index).pageNumber : 0;
}

bool PageGroup::IsBlankPage(int index) const
{
    return IsValidIndex(index) && GetPage(index).blank;
}

void PageGroup::InsertPage(int32_t tag, SourcePage page, int index)
{
    // The page came in by value, so the tag goes onto this copy and the caller's page keeps its
    // own tags.
    page.SetTag(true, tag);
    if (index < 0)
        index = 0;
    if (index < GetPageCount())
        pages.Insert(page, static_cast<std::size_t>(index));
    else
        pages.Add(page);
    // Pages behind the insertion point have moved up by one, so the cached indexes are rebuilt,
    // now for this tag and with the exclusion left as it was.
    FilterByTag(tag, excludeIndex);
    changeStamp = -1;
}

void PageGroup::RemoveAllPages()
{
    const bool hadPages = !pages.IsEmpty();
    pages.Clear();
    filterTag = -1;
    if (hadPages)
        changeStamp = -1;
}

// Returns whether a flag changed. With exclusive set and an index out of range, every page ends up
// deselected. With toggle set, value is ignored. Selecting a page does not make it current.
bool PageGroup::SelectPage(int index, bool value, bool exclusive, bool toggle)
{
    bool changed = false;
    if (exclusive)
    {
        for (int i = 0; i < GetPageCount(); ++i)
        {
            if (i == index)
                continue;
            SourcePage& page = pages[static_cast<std::size_t>(i)];
            changed |= page.current || page.selected;
            page.current = false;
            page.selected = false;
        }
    }
    if (SourcePage* page = GetPageAt(index))
    {
        if (toggle)
        {
            page->selected = !page->selected;
            changed = true;
            if (!page->selected)
                page->current = false;
        }
        else
        {
            changed |= page->selected != value;
            page->selected = value;
            if (!value)
            {
                changed |= page->current;
                page->current = false;
            }
        }
    }
    if (changed)
        changeStamp = -1;
    return changed;
}

bool PageGroup::SetCurrentPage(int index)
{
    bool changed = false;
    for (int i = 0; i < GetPageCount(); ++i)
    {
        SourcePage& page = pages[static_cast<std::size_t>(i)];
        const bool current = i == index;
        changed |= page.current != current;
        page.current = current;
    }
    if (changed)
        changeStamp = -1;
    return changed;
}

bool PageGroup::ClearCurrentPage()
{
    bool wasSet = false;
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
    {
        wasSet |= pages[i].current;
        pages[i].current = false;
    }
    changeStamp = -1;
    return wasSet;
}

int PageGroup::GetCurrentPageIndex() const
{
    for (int i = 0; i < GetPageCount(); ++i)
    {
        if (GetPage(i).current)
            return i;
    }
    return -1;
}

int PageGroup::CountSelectedPages() const
{
    int count = 0;
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
        count += pages[i].selected ? 1 : 0;
    return count;
}

void PageGroup::FilterByTag(int32_t tag, int32_t exclude)
{
    if (tag == -1)
        tag = filterTag;
    filtered.clear();
    bool excludedCarriesTag = false;
    for (int i = 0; i < GetPageCount(); ++i)
    {
        if (!HasTag(GetPage(i), tag))
            continue;
        if (i == exclude)
            excludedCarriesTag = true;
        else
            filtered.push_back(i);
    }
    filterTag = tag;
    excludeIndex = exclude;
    // With the tag on pages 0, 2 and 3 and page 2 excluded, filtered becomes {0, 3} while
    // taggedCount is 3.
    taggedCount = static_cast<int32_t>(filtered.size()) + (excludedCarriesTag ? 1 : 0);
}

int PageGroup::GetFilteredIndex(int32_t tag, int position, int32_t exclude)
{
    // The list is reused while tag and exclusion both match, so tags edited directly on the pages
    // show up only after a rebuild.
    if (tag != filterTag || exclude != excludeIndex)
        FilterByTag(tag, exclude);
    if (position < 0 || static_cast<std::size_t>(position) >= filtered.size())
        return -1;
    return filtered[static_cast<std::size_t>(position)];
}

const SourcePage& PageGroup::GetFilteredPage(int32_t tag, int position, int& index, int32_t exclude)
{
    index = GetFilteredIndex(tag, position, exclude);
    return GetPage(index);
}

// Repeats of 2, 0 and 3 with a default of 4 give 2 + 4 + 3 = 9; with a default of 0 the middle
// page counts once and the sum is 6. Only the tag is compared, so an exclusion already in force
// stays.
int32_t PageGroup::CountFilteredRepeats(int32_t tag, int32_t defaultRepeat)
{
    if (tag != filterTag)
        FilterByTag(tag, excludeIndex);
    // Repeat counts come from control files: the sum stops at the largest
    // count rather than overflowing.
    int64_t sum = 0;
    for (const int32_t index : filtered)
    {
        const int32_t repeat = GetPage(index).repeatCount;
        if (repeat >= 1)
            sum += repeat;
        else
            sum += defaultRepeat > 1 ? defaultRepeat : 1;
        if (sum >= INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(sum);
}

// Counts the tagged pages up to and including the index and takes one off. With the tag on pages
// 1, 3 and 4, page 4 has rank 2 from the start and 0 from the end. A page without the tag gets the
// rank of the last tagged page passed on the way, or -1 when there is none.
int32_t PageGroup::GetTaggedRank(int32_t tag, int index, bool fromEnd) const
{
    if (pages.IsEmpty())
        return -1;
    int32_t count = 0;
    if (fromEnd)
    {
        for (int i = GetPageCount() - 1; i >= 0 && i >= index; --i)
            count += HasTag(GetPage(i), tag) ? 1 : 0;
    }
    else
    {
        for (int i = 0; i < GetPageCount() && i <= index; ++i)
            count += HasTag(GetPage(i), tag) ? 1 : 0;
    }
    return count - 1;
}

void PageGroup::AddTag(int32_t tag)
{
    bool changed = false;
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
        changed |= pages[i].SetTag(true, tag);
    if (changed)
    {
        FilterByTag(tag, excludeIndex);
        changeStamp = -1;
    }
}

void PageGroup::RemoveTag(int32_t tag)
{
    bool changed = false;
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
    {
        std::vector<int32_t>& tags = pages[i].tags;
        const auto kept = std::remove(tags.begin(), tags.end(), tag);
        // std::remove moves the kept tags forward and returns their new end, so a difference from
        // end() means the tag was there. This has to be compared before erase, which invalidates
        // the iterators.
        changed |= kept != tags.end();
        tags.erase(kept, tags.end());
    }
    if (changed)
        changeStamp = -1;
}

void PageGroup::ClearAllTags()
{
    bool hadTags = false;
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
    {
        hadTags |= !pages[i].tags.empty();
        pages[i].tags.clear();
    }
    if (hadTags)
        changeStamp = -1;
}

void PageGroup::AssignTagUnlessClaimed(int32_t tag, const SkupStranMontazArray& claims)
{
    bool changed = false;
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
        changed |= pages[i].AssignTagUnlessClaimed(tag, claims, groupId);
    if (changed)
    {
        FilterByTag(tag, excludeIndex);
        changeStamp = -1;
    }
}

bool PageGroup::AnyPageHasTag(int32_t tag) const
{
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
    {
        if (HasTag(pages[i], tag))
            return true;
    }
    return false;
}

bool PageGroup::PageHasTag(int32_t tag, int index) const
{
    return IsValidIndex(index) && HasTag(GetPage(index), tag);
}

bool PageGroup::IsPageUsedElsewhere(int32_t tag, int index) const
{
    if (tag == TagAllImpositions || !IsValidIndex(index))
        return false;
    for (const int32_t other : GetPage(index).tags)
    {
        if (other != tag && other != TagAllImpositions)
            return true;
    }
    return false;
}

void PageGroup::AutoOrientPages(int32_t mode)
{
    if (mode == 0)
        return;
    // Automatic mode becomes 1 or 2 by the first page whose rotated size is not square; blank
    // pages take part in this. When all pages are square, nothing is turned and changeStamp stays
    // as it is.
    if (mode == 3)
    {
        mode = 0;
        for (std::size_t i = 0; i < pages.GetCount() && mode == 0; ++i)
        {
            const FPoint size = pages[i].GetRotatedSize();
            if (size.y > size.x)
                mode = 1;
            else if (size.x > size.y)
                mode = 2;
        }
        if (mode == 0)
            return;
    }

    for (std::size_t i = 0; i < pages.GetCount(); ++i)
    {
        SourcePage& page = pages[i];
        if (page.blank)
            continue;
        const FPoint rotated = page.GetRotatedSize();
        const FRect unrotated = page.GetPageRect();
        // Under mode 1 an unturned 300 by 200 page gets rotation 3. A 200 by 300 page already
        // turned to 300 by 200 goes back to rotation 0 instead, since its own shape is the wanted
        // one.
        if (mode == 1 && rotated.x > rotated.y)
            page.rotation = unrotated.width > unrotated.height ? 3 : 0;
        else if (mode == 2 && rotated.y > rotated.x)
            page.rotation = unrotated.height > unrotated.width ? 3 : 0;
    }
    changeStamp = -1;
}

bool PageGroup::ResetRotation(bool selectedOnly)
{
    return ForPages(selectedOnly,
                    [](SourcePage& page)
                    {
                        const bool turned = page.rotation != 0;
                        if (!page.blank)
                            page.rotation = 0;
                        return turned;
                    });
}

bool PageGroup::ResetPageBoxes(bool selectedOnly)
{
    return ForPages(selectedOnly,
                    [](SourcePage& page)
                    {
                        // The difference has to be taken before ResetBoxes removes it.
                        const bool differed = page.UpdateBoxesDiffer();
                        page.ResetBoxes();
                        return differed;
                    });
}

bool PageGroup::ResetPages(bool selectedOnly)
{
    return ForPages(selectedOnly,
                    [](SourcePage& page)
                    {
                        // Each old value is tested before it is overwritten, so the result
                        // describes the state before the reset. Blank pages keep their rotation
                        // and scale mode but lose their repeat count.
                        bool changed = page.rotation != 0 || page.repeatCount != 0;
                        if (!page.blank)
                            page.rotation = 0;
                        page.repeatCount = 0;
                        changed |= page.UpdateBoxesDiffer();
                        page.ResetBoxes();
                        changed |= page.scaleMode != ScaleByImposition;
                        if (!page.blank)
                            page.scaleMode = ScaleByImposition;
                        return changed;
                    });
}

void PageGroup::ConvertUnits(int fromUnit, int toUnit)
{
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
        pages[i].ConvertUnit(fromUnit, toUnit);
    changeStamp = -1;
}

// Pages A B C D E with B, C and E selected give the places {1, 2, 4}; the outer two are swapped
// and the middle one stays, which gives A E C D B.
bool PageGroup::ReversePages()
{
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
        if (pages[i].selected)
            places.push_back(i);
    if (places.size() <= 1)
    {
        places.clear();
        for (std::size_t i = 0; i < pages.GetCount(); ++i)
            places.push_back(i);
    }
    if (places.size() < 2)
        return false;
    for (std::size_t low = 0, high = places.size(); low + 1 < high; ++low, --high)
        std::swap(pages[places[low]], pages[places[high - 1]]);
    changeStamp = -1;
    // The cached indexes now point at other pages, so the next lookup by tag must rebuild them.
    filterTag = -1;
    return true;
}
