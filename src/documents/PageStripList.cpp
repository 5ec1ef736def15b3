/*
 * Keeps the rows of a page strip in step with a page group: consecutive pages of one file gather
 * under a header row, and blank pages get rows of their own. Refresh runs Rebuild, which rewrites
 * the existing rows in place, so that headers keep their expanded state, and appends or erases the
 * rest. Between rebuilds, expanding and collapsing only insert or erase page rows behind a header,
 * using the header's index and pageNumber as the range of its pages. Those methods therefore need
 * the same group, unchanged in its page order since the last Refresh.
 */
#include "PageStripList.h"

#include "DisplayScale.h"
#include "PageGroup.h"
#include "PdfSoubory.h"
#include "SourcePage.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace
{
// One value for all lists: the latest Refresh of any list sets the unit in which every list's
// sizes are written.
std::atomic<int> listUnit{1};

bool CarriesKey(const SourcePage& page, int32_t key)
{
    return std::find(page.tags.begin(), page.tags.end(), key) != page.tags.end();
}

// The page is assigned to an imposition other than the key's; the whole-job
// tag does not count, and under the whole-job key nothing is elsewhere.
bool UsedElsewhere(const SourcePage& page, int32_t key)
{
    if (key == TagAllImpositions)
        return false;
    return std::any_of(page.tags.begin(), page.tags.end(),
                       [key](int32_t tag) { return tag != key && tag != TagAllImpositions; });
}

bool IsIndividual(const SourcePage& page)
{
    return page.repeatCount != 0 || page.scaleMode != ScaleByImposition;
}

bool ScaledByFactor(const SourcePage& page)
{
    return page.scaleMode == ScaleFixed && page.scale != 1.0;
}

// Gathers one more page of the header's run.
void AddToHeader(PageList& header, const SourcePage& page, int32_t key)
{
    // On a header this counts the pages of the run, and ExpandAt later uses it as the length of
    // the range.
    header.pageNumber += 1;
    header.rotated |= page.rotation != 0;
    header.individual |= IsIndividual(page);
    header.boxesChanged |= !page.blank && page.boxesDiffer;
    const bool carries = CarriesKey(page, key);
    // The header starts with the state of its first page, and a page that disagrees makes it
    // mixed. Neither condition matches a mixed header, so it stays mixed: pages with, without and
    // with the key give with, mixed, mixed.
    if ((carries && header.state == PageStateWithoutKey) || (!carries && header.state == PageStateWithKey))
        header.state = PageStateMixed;
    header.selected |= page.selected;
}

int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so elapsed times cannot turn
    // negative.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

void SetPageListUnit(int unit)
{
    listUnit = unit;
}

int GetPageListUnit()
{
    return listUnit;
}

bool PageList::SameFile(const PageList& other) const
{
    return fileName == other.fileName;
}

PalPagesList::PalPagesList(int32_t rowHeight) : rowHeight(rowHeight), clock(SteadyMilliseconds)
{
}

void PalPagesList::Refresh(PageGroup& group, const PdfSoubory& table, int32_t key, int32_t stamp,
                           PageStripBusyVeil* window, int32_t unit)
{
    // A disabled list returns with valid still false and its rows untouched, though the unit has
    // already been set for all lists.
    valid = false;
    SetPageListUnit(unit);
    if (!enabled)
        return;
    Rebuild(group, table, key, window);
    lastKey = key;
    group.changeStamp = stamp;
    valid = true;
}

void PalPagesList::Rebuild(const PageGroup& group, const PdfSoubory& table, int32_t key,
                           PageStripBusyVeil* window)
{
    // The flags are copied in row order before any row is rewritten, since the walk below turns
    // headers into page rows and back. savedPosition runs through them in step with the former
    // headers.
    std::vector<bool> saved;
    for (const auto& row : rows)
    {
        if (row->isHeader)
            saved.push_back(row->expanded);
    }
    std::size_t savedPosition = 0;

    PageList* header = nullptr;
    PdfFileName matcher;
    auto walker = rows.begin();
    bool timing = true;
    const int64_t t0 = clock();
    const int count = group.GetPageCount();
    int i = 0;
    while (i < count)
    {
        if (timing && i > 0 && i % 100 == 0)
        {
            const int64_t elapsed = clock() - t0;
            // Extrapolates the total time from the pages done so far. With 5000 pages, 200 done
            // and 120 ms elapsed the estimate is 3000 ms, so the veil goes up. The check on
            // elapsed keeps a short first measurement from triggering it. The veil is raised at
            // most once and is still up when Rebuild returns.
            if (int64_t{count} * elapsed / i > 500 && elapsed > 100)
            {
                timing = false;
                if (window)
                    window->SetBusyVeil(true);
            }
        }

        const SourcePage& page = group.GetPage(i);
        if (walker != rows.end())
        {
            // The run ends here without advancing i or walker; the next pass looks at the same
            // page again with no header open.
            if (header && (page.blank || !matcher.Matches(page.fileName)))
            {
                header = nullptr;
                matcher.Clear();
            }
            else if (header)
            {
                // Under a collapsed header the page is only counted and takes no row, so walker
                // stays where it is.
                if (header->expanded)
                {
                    FillPageRow(**walker, page, i, key, &saved, savedPosition);
                    ++walker;
                }
                AddToHeader(*header, page, key);
                ++i;
            }
            else if (page.blank)
            {
                FillPageRow(**walker, page, i, key, &saved, savedPosition);
                ++walker;
                ++i;
            }
            else if (!(*walker)->fileName.empty())
            {
                // The page index stays put on purpose: the next pass meets the same page as the
                // first member of the new run, where AddToHeader counts it.
                MakeHeaderRow(**walker, page, i, table, header, matcher, key, saved, savedPosition);
                ++walker;
            }
            else
            {
                // The row of a former blank page is not turned into a header but dropped, and the
                // same page tries the next row, or is appended once the rows run out.
                walker = rows.erase(walker);
            }
        }
        else
        {
            // The old rows are used up. An open header and its matcher carry over from the walk
            // above, so a run may begin in a reused row and continue with appended ones.
            if (page.blank)
            {
                header = nullptr;
                matcher.Clear();
                AppendPageRow(page, i, key);
                ++i;
            }
            else if (header && matcher.Matches(page.fileName))
            {
                if (header->expanded)
                    AppendPageRow(page, i, key);
                AddToHeader(*header, page, key);
                ++i;
            }
            else
            {
                AppendHeaderRow(page, i, table, header, matcher, key);
            }
        }
    }
    // Rows left over when the group now needs fewer are removed; a group without pages empties the
    // list.
    rows.erase(walker, rows.end());
}

// A reused row keeps its old filePageCount and checkBoxRect: drawing reads the first for headers
// only and sets the second anew.
void PalPagesList::FillPageRow(PageList& row, const SourcePage& page, int32_t index, int32_t key,
                               const std::vector<bool>* saved, std::size_t& savedPosition)
{
    // A former header gives up its saved flag, so that the flags that follow
    // stay with the headers they belong to.
    if (row.isHeader && saved && savedPosition < saved->size())
        ++savedPosition;
    row.isHeader = false;
    row.expanded = false;
    row.rotated = page.rotation != 0;
    row.individual = IsIndividual(page);
    row.boxesChanged = !page.blank && page.boxesDiffer;
    row.selected = page.selected;
    row.current = page.current;
    row.usedElsewhere = UsedElsewhere(page, key);
    row.fileName = page.blank ? wxString() : page.fileName;
    row.pageNumber = page.pageNumber;
    row.index = index;
    row.state = CarriesKey(page, key) ? PageStateWithKey : PageStateWithoutKey;
    row.scaledByFactor = ScaledByFactor(page);
    row.modeScaledSize = page.GetModeScaledSize();
    row.rotatedSize = page.GetRotatedSize();
}

void PalPagesList::MakeHeaderRow(PageList& row, const SourcePage& page, int32_t index, const PdfSoubory& table,
                                 PageList*& header, PdfFileName& matcher, int32_t key,
                                 const std::vector<bool>& saved, std::size_t& savedPosition)
{
    if (row.isHeader)
    {
        if (savedPosition < saved.size())
            row.expanded = saved[savedPosition++];
    }
    else
    {
        // A page row turned header takes the flag of the last former header
        // the walk passed.
        row.expanded = savedPosition >= 1 && savedPosition - 1 < saved.size() ? saved[savedPosition - 1] : false;
    }
    row.isHeader = true;
    row.fileName = page.fileName;
    // The count and the gathered flags start empty because the first page is still to come through
    // AddToHeader; starting at 1 would count it twice. The state, in contrast, must come from the
    // first page, as later pages are compared with it.
    row.pageNumber = 0;
    row.rotated = false;
    row.individual = false;
    row.boxesChanged = false;
    row.selected = false;
    row.current = false;
    row.usedElsewhere = false;
    row.filePageCount = table.GetPageCount(page.fileName);
    row.scaledByFactor = ScaledByFactor(page);
    row.modeScaledSize = page.GetModeScaledSize();
    row.rotatedSize = page.GetRotatedSize();
    row.index = index;
    row.state = CarriesKey(page, key) ? PageStateWithKey : PageStateWithoutKey;
    matcher.Set(page.fileName);
    // The pointer refers to the row object itself, which its unique_ptr owns, so it survives the
    // insertion and removal of other rows.
    header = &row;
}

void PalPagesList::AppendPageRow(const SourcePage& page, int32_t index, int32_t key)
{
    auto row = std::make_unique<PageList>();
    std::size_t unused = 0;
    FillPageRow(*row, page, index, key, nullptr, unused);
    rows.push_back(std::move(row));
}

void PalPagesList::AppendHeaderRow(const SourcePage& page, int32_t index, const PdfSoubory& table,
                                   PageList*& header, PdfFileName& matcher, int32_t key)
{
    auto row = std::make_unique<PageList>();
    // A new header starts collapsed whatever the saved flags say.
    const std::vector<bool> none;
    std::size_t position = 0;
    row->isHeader = true;
    MakeHeaderRow(*row, page, index, table, header, matcher, key, none, position);
    row->expanded = false;
    rows.push_back(std::move(row));
}

// Compares addresses, not contents, so the row must still be in the list; a row that is not gives
// the end iterator.
ListPageList::iterator PalPagesList::Find(const PageList* row)
{
    return std::find_if(rows.begin(), rows.end(), [row](const auto& item) { return item.get() == row; });
}

PageList* PalPagesList::GetRow(int position)
{
    if (position < 0 || position >= GetRowCount())
        return nullptr;
    return std::next(rows.begin(), position)->get();
}

// The header must be collapsed, since the flag is flipped and the page rows are inserted without a
// check. Index 4 and pageNumber 3 insert rows for pages 4, 5 and 6. All go in before the same
// following iterator, which keeps them in order and relies on iterators that survive insertion.
// The result is the first row behind the new ones.
ListPageList::iterator PalPagesList::ExpandAt(ListPageList::iterator header, const PageGroup& group, int32_t key)
{
    const auto following = std::next(header);
    PageList& head = **header;
    for (int32_t j = head.index; j < head.index + head.pageNumber; ++j)
    {
        auto row = std::make_unique<PageList>();
        std::size_t unused = 0;
        FillPageRow(*row, group.GetPage(j), j, key, nullptr, unused);
        rows.insert(following, std::move(row));
    }
    head.expanded = !head.expanded;
    return following;
}

bool PalPagesList::CollapseAt(ListPageList::iterator header)
{
    PageList& head = **header;
    for (int32_t n = 0; n < head.pageNumber; ++n)
    {
        const auto next = std::next(header);
        // Erasing stops after pageNumber rows or at the first row with another file name,
        // whichever comes first, so a neighbouring run or blank page is not taken along.
        if (next == rows.end() || !(*next)->SameFile(head))
            break;
        rows.erase(next);
    }
    head.expanded = !head.expanded;
    return head.expanded;
}

PageList* PalPagesList::Expand(PageList* header, const PageGroup& group, int32_t key)
{
    const auto at = Find(header);
    if (at == rows.end())
        return nullptr;
    const auto following = ExpandAt(at, group, key);
    // Null means either that the header is not in the list or that its pages are now the last
    // rows.
    return following == rows.end() ? nullptr : following->get();
}

bool PalPagesList::Collapse(PageList* header)
{
    const auto at = Find(header);
    if (at == rows.end())
        return false;
    return CollapseAt(at);
}

int PalPagesList::RowAt(int y) const
{
    // Negative values need their own test because integer division rounds towards zero: with row
    // height 20, y = -5 would otherwise give row 0.
    if (y < 0 || rowHeight <= 0)
        return -1;
    const int r = y / rowHeight;
    return r < static_cast<int>(rows.size()) ? r : -1;
}

bool PalPagesList::ToggleAt(const wxPoint& point, const PageGroup& group, int32_t key)
{
    const int r = RowAt(point.y);
    if (r < 0)
        return false;
    const auto at = std::next(rows.begin(), r);
    if (!(*at)->isHeader)
        return false;
    if ((*at)->expanded)
        CollapseAt(at);
    else
        ExpandAt(at, group, key);
    return true;
}

bool PalPagesList::ExpandWhereSelected(const PageGroup& group, int32_t key)
{
    bool any = false;
    auto at = rows.begin();
    while (at != rows.end())
    {
        const PageList& row = **at;
        if (!row.isHeader || row.expanded)
        {
            ++at;
            continue;
        }
        const int end = std::min(row.index + row.pageNumber, group.GetPageCount());
        bool hasSelected = false;
        // Asks the pages themselves, since the header's selected flag dates from the last rebuild.
        // The range is clamped to the group's current page count.
        for (int j = std::max(row.index, 0); j < end && !hasSelected; ++j)
            hasSelected = group.GetPage(j).selected;
        if (hasSelected)
        {
            // Continues behind the inserted page rows, which need no visit.
            at = ExpandAt(at, group, key);
            any = true;
        }
        else
        {
            ++at;
        }
    }
    return any;
}

bool PalPagesList::SetAllExpanded(bool expand, const PageGroup& group, int32_t key)
{
    auto at = rows.begin();
    while (at != rows.end())
    {
        PageList& row = **at;
        if (row.isHeader && expand && !row.expanded)
        {
            at = ExpandAt(at, group, key);
            continue;
        }
        if (row.isHeader && !expand && row.expanded)
            CollapseAt(at);
        ++at;
    }
    // The answer is true even when no row had to change.
    return true;
}

bool PalPagesList::HitCheckBox(const wxPoint& point, int32_t& first, int32_t& last, bool& wasMixed,
                               bool& isHeader, bool& selected)
{
    const int r = RowAt(point.y);
    if (r < 0)
        return false;
    PageList& row = **std::next(rows.begin(), r);
    const wxRect& box = row.checkBoxRect;
    // The rectangle is the one stored when the row was last drawn, so rows that have moved need a
    // repaint before their boxes can be hit. The right and bottom edges lie outside. On a miss the
    // output parameters are left as they were.
    if (point.x < box.x || point.x >= box.x + box.width || point.y < box.y || point.y >= box.y + box.height)
        return false;
    isHeader = row.isHeader;
    first = row.index;
    // A header stands for its whole run, expanded or not: index 4 with pageNumber 3 gives 4 to 6.
    last = row.isHeader ? row.index + row.pageNumber - 1 : row.index;
    wasMixed = row.state == PageStateMixed;
    selected = row.selected;
    // A mixed box becomes checked, like an empty one. Only this row's display state changes; the
    // pages' tags and the other rows of the run are not touched here, and wasMixed preserves the
    // earlier state for the caller.
    row.state = row.state == PageStateWithKey ? PageStateWithoutKey : PageStateWithKey;
    return true;
}

int32_t PalPagesList::GetHeight() const
{
    // An empty list still takes the height of one row.
    if (rows.empty())
        return rowHeight;
    return static_cast<int32_t>(rows.size()) * rowHeight + (IsHighDensityDisplay() ? 4 : 2);
}
