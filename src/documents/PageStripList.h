#pragma once

#include "FPoint.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class PageGroup;
class wxDC;
class PdfSoubory;
class SourcePage;

// What the list asks of the page-strip window it rebuilds for: covering the
// strip while a long rebuild runs. The strip window implements it; a list
// rebuilt for no window passes null.
class PageStripBusyVeil
{
public:
    virtual ~PageStripBusyVeil() = default;
    // Switching it on while it is already on does nothing.
    virtual void SetBusyVeil(bool on) = 0;
};

// One row of the page strip's list mode: either the header of a run of
// consecutive pages from one source file, or one page.
class PageList
{
public:
    PageList() = default;
    PageList(const PageList&) = default;
    PageList& operator=(const PageList&) = default;
    virtual ~PageList() = default;

    // The two rows name the same file.
    bool SameFile(const PageList& other) const;

    bool isHeader = false;
    // Page: the page is turned. Header: some page of the run is.
    bool rotated = false;
    // Page: it has a repeat count or a scaling mode of its own. Header: some
    // page of the run has.
    bool individual = false;
    // Page: not blank and its boxes differ from its file's. Header: some page.
    bool boxesChanged = false;
    bool selected = false;
    // Header only: the run's page rows follow it.
    bool expanded = false;
    // Page only.
    bool current = false;
    // Page only: assigned to another imposition than the key's.
    bool usedElsewhere = false;
    // Page: its file, empty for a blank page. Header: the run's file.
    wxString fileName;
    // Page: its number in its file (1-based). Header: pages in the run.
    int32_t pageNumber = 0;
    // Page: its index in the group. Header: the run's first page.
    int32_t index = 0;
    // Header: the file's page count in the source-file table, -1 when absent.
    int32_t filePageCount = -1;
    // Page: PageStateWithKey or PageStateWithoutKey. Header: the same when
    // every or no page of the run carries the key, PageStateMixed otherwise.
    int32_t state = 1;
    FPoint modeScaledSize;
    FPoint rotatedSize;
    bool scaledByFactor = false;
    // The check box as last drawn; empty until then.
    wxRect checkBoxRect{0, 0, 0, 0};
};

// Check-box states of a row; the values of the check-box drawing.
enum PageListState : int32_t
{
    PageStateWithKey = 0,
    PageStateWithoutKey = 1,
    PageStateMixed = 2,
};

// The rows in display order; a removed row is deleted.
using ListPageList = std::list<std::unique_ptr<PageList>>;

// The file of the run being gathered while the rows are rebuilt.
//
// Paths are compared exactly: on this file system two names that differ in
// letter case are two files, so they make two runs.
class PdfFileName
{
public:
    void Set(const wxString& name) { path = name; }
    void Clear() { path.clear(); }
    // An empty matcher matches only an empty name.
    bool Matches(const wxString& name) const { return name == path; }

    wxString path;
};

// The length unit that decides the decimals of the size texts; every
// Refresh sets it for the whole process.
void SetPageListUnit(int unit);
int GetPageListUnit();

// The rows of one page strip in its list mode, rebuilt from a page group.
// Between two rebuilds the rows are a snapshot: a change of the group only
// reaches them through its change stamp and the next Refresh. GUI thread only.
class PalPagesList
{
public:
    // Milliseconds from any fixed origin; used to judge a long rebuild.
    using Clock = std::function<int64_t()>;

    explicit PalPagesList(int32_t rowHeight);
    PalPagesList(const PalPagesList&) = delete;
    PalPagesList& operator=(const PalPagesList&) = delete;
    virtual ~PalPagesList() = default;

    // Rebuilds the rows while enabled and records the refresh: the key, and
    // the stamp written into the group.
    void Refresh(PageGroup& group, const PdfSoubory& table, int32_t key, int32_t stamp,
                 PageStripBusyVeil* window, int32_t unit);
    // Builds the rows from the group's pages, reusing the existing rows in
    // place so that every header keeps whether it is expanded.
    void Rebuild(const PageGroup& group, const PdfSoubory& table, int32_t key, PageStripBusyVeil* window);

    // Finds a click on a row's check box and flips the row's state. first and
    // last are the page indexes the row stands for.
    bool HitCheckBox(const wxPoint& point, int32_t& first, int32_t& last, bool& wasMixed, bool& isHeader,
                     bool& selected);
    // Expands or collapses the header row at the point; false for a page row
    // or a point outside the rows.
    bool ToggleAt(const wxPoint& point, const PageGroup& group, int32_t key);
    // Inserts the header's page rows after it and flips expanded. Returns the
    // row that followed the header (null when it was the last row).
    PageList* Expand(PageList* header, const PageGroup& group, int32_t key);
    // Removes the header's page rows and flips expanded; returns its new value.
    bool Collapse(PageList* header);
    // Expands every collapsed header whose run has a selected page; true
    // when one was expanded.
    bool ExpandWhereSelected(const PageGroup& group, int32_t key);
    // Expands or collapses every header. Always true.
    bool SetAllExpanded(bool expand, const PageGroup& group, int32_t key);

    // Draws the rows that meet the area's vertical extent (with one row
    // above and one below), each as wide as the area.
    void Paint(wxDC& dc, const wxRect& area);

    // Height of the list's virtual area in pixels.
    int32_t GetHeight() const;

    // Row builders of Rebuild.
    void AppendPageRow(const SourcePage& page, int32_t index, int32_t key);
    void AppendHeaderRow(const SourcePage& page, int32_t index, const PdfSoubory& table, PageList*& header,
                         PdfFileName& matcher, int32_t key);
    // saved are the expanded flags of the former headers, savedPosition the
    // next one to take; null saved when the row cannot have been a header.
    static void FillPageRow(PageList& row, const SourcePage& page, int32_t index, int32_t key,
                            const std::vector<bool>* saved, std::size_t& savedPosition);
    static void MakeHeaderRow(PageList& row, const SourcePage& page, int32_t index, const PdfSoubory& table,
                              PageList*& header, PdfFileName& matcher, int32_t key, const std::vector<bool>& saved,
                              std::size_t& savedPosition);

    const ListPageList& GetRows() const { return rows; }
    // The row at a display position; null outside.
    PageList* GetRow(int position);
    int GetRowCount() const { return static_cast<int>(rows.size()); }

    // Replaces the clock that times rebuilds (tests).
    void SetClock(Clock newClock) { clock = std::move(newClock); }

    int32_t lastKey = -1;
    // Refresh rebuilds only while set; the strip clears it while it changes
    // the group step by step.
    bool enabled = true;
    // The last refresh rebuilt the rows.
    bool valid = false;
    int32_t rowHeight;

private:
    ListPageList::iterator ExpandAt(ListPageList::iterator header, const PageGroup& group, int32_t key);
    bool CollapseAt(ListPageList::iterator header);
    ListPageList::iterator Find(const PageList* row);
    // The row index of a y coordinate; -1 outside the rows.
    int RowAt(int y) const;

    ListPageList rows;
    Clock clock;
};
