#pragma once

#include "PageGroup.h"
#include "PdfSoubory.h"
#include "SkupStranMontaz.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class Barvy;
class TrimFormulaList;
class wxWindow;

// The page groups of a group table, in creation order; each group is held
// by itself, so references to a group stay valid while others come and go.
class PageGroupArray
{
public:
    PageGroupArray() = default;
    PageGroupArray(const PageGroupArray& other);
    PageGroupArray& operator=(const PageGroupArray& other);
    ~PageGroupArray() = default;

    int GetCount() const { return static_cast<int>(m_groups.size()); }
    PageGroup& Item(int i) { return *m_groups[static_cast<std::size_t>(i)]; }
    const PageGroup& Item(int i) const { return *m_groups[static_cast<std::size_t>(i)]; }
    // Appends a copy.
    void Add(const PageGroup& group);
    void RemoveAt(int i);
    void Clear() { m_groups.clear(); }

private:
    std::vector<std::unique_ptr<PageGroup>> m_groups;
};

// The document's page groups: up to 30 groups with ids 0 to 29, a fallback
// group that answers every lookup of an unknown id, the document's
// source-file table and the length unit of every page length.
//
// Unknown group ids never fail: lookups answer the fallback group and its
// placeholder page, counts 0, removal false.
//
// The GUI thread owns the table; workers get copies, which share nothing.
class PageGroups
{
public:
    // Command id of the tab of the group with the lowest id.
    static constexpr int32_t FirstCommandId = 3000;
    // Window ids of the page strips of the pages panel.
    static constexpr int32_t FirstPanelId = 3500;
    static constexpr int32_t LastPanelId = 3531;

    // parentWindow (not owned, may be null) is the parent of the source-file
    // check's message boxes.
    PageGroups(wxWindow* parentWindow, int unit);
    PageGroups(const PageGroups& other) = default;
    PageGroups& operator=(const PageGroups& other) = default;
    virtual ~PageGroups() = default;

    // Groups.
    int GetGroupCount() const { return groups.GetCount(); }
    // The group with the id, or the fallback group.
    PageGroup& FindGroup(int32_t id);
    const PageGroup& FindGroup(int32_t id) const;
    // The group at the index, or the fallback group.
    PageGroup& GetGroupAt(int index);
    const PageGroup& GetGroupAt(int index) const;
    // -1 out of range.
    int32_t GetGroupId(int index) const;
    // 0 when there is no such group.
    int GetGroupPageCount(int32_t id) const;
    bool HasGroup(int32_t id) const { return IndexOfGroup(id) >= 0; }
    // The current group's id when it exists; else 0 when group 0 exists; else
    // the first group's id; -1 without groups.
    int32_t GetCurrentGroupId() const;
    void SetCurrentGroupId(int32_t id) { currentGroupId = id; }
    // Adds a group with the id unless one exists or the id is outside 0..29.
    void AddGroup(int32_t id);
    // Adds the group with the lowest free id and answers it; -1 when all 30
    // exist.
    int32_t AddFirstFreeGroup();
    // Removes the group. Interactively its page strip is closed and the
    // command ids, panels and used files are brought up to date; otherwise
    // the caller renumbers.
    bool RemoveGroup(int32_t id, bool interactive);
    // Leaves only the first group, without pages.
    void RemoveAllGroups(bool interactive);
    // The group loses all its pages.
    void ClearGroup(int32_t id);
    // Command ids 3000, 3001, ... in ascending order of group id.
    void RenumberGroups();
    // Matches the groups to the page strips of the pages panel.
    void UpdatePanelIds();
    void SetGroupPanelId(int32_t windowId, int32_t groupId);
    // 0 when there is no such group.
    int32_t GetGroupCommandId(int32_t id) const;
    // The page strip of the group with that tab command id, 0 when none.
    int32_t GetPanelIdByCommandId(int32_t commandId) const;

    // Pages.
    // The page of that group, or a placeholder page.
    const SourcePage& GetPage(int32_t groupId, int index) const;
    // The page at a position of the group's filtered list; for a negative
    // position or an unknown group, the fallback group's first filtered page.
    const SourcePage& GetFilteredPage(int32_t tag, int32_t groupId, int position, int& index,
                                      int32_t excludeIndex);
    // Pages of the group that carry the tag; 0 when there is no such group.
    int32_t CountTaggedPages(int32_t groupId, int32_t tag);
    // Every page of every group gets the tag.
    void TagAllPages(int32_t tag);
    // Every page of every group loses the tag.
    void UntagAllPages(int32_t tag);
    // Some page is assigned to every imposition.
    bool HasAllImpositionsTag() const;
    // Assigns the pages of every group to the imposition unless earlier
    // impositions of the job claim them.
    void AssignUnclaimedPages(int32_t tag, const SkupStranMontazArray& claims);
    // Reduces the table to what a working mode offers: quick (1) and
    // standard (2) keep one group 0 with the imposition's pages.
    void ApplyMode(int mode, int32_t impositionId, bool& groupsRemoved, bool interactive);
    // Turns the pages of every group by its automatic orientation; force
    // makes every group automatic, judged by the first page unturned.
    void AutoOrientAll(bool force);
    void ConvertUnits(int fromUnit, int toUnit);
    int GetUnit() const { return unit; }
    // Pages of the file oldName now come from newName.
    void RenameFile(const wxString& oldName, const wxString& newName);
    // The first page of that file and page number.
    bool FindPage(int32_t& groupId, int& index, const wxString& fileName, int32_t pageNumber) const;
    // Some page that is not blank has other boxes than its file.
    bool AnyBoxesDiffer() const;
    // Merges the spot colours of every page into the list.
    void CollectSpotColours(Barvy& colours) const;
    // Applies the trim and bleed formulas of a job read from a control file,
    // record by record, to the pages they name, once the pages have their
    // boxes. Records of missing groups or pages and formulas that do not
    // evaluate change nothing.
    void ApplyTrimFormulas(const TrimFormulaList& formulas, int formulaUnit);

    // Source files.
    // Keeps in the table only the files that pages refer to, once each.
    void UpdateUsedFiles();
    PdfSoubory& GetSourceFiles() { return sourceFiles; }
    const PdfSoubory& GetSourceFiles() const { return sourceFiles; }
    // Asks the engine to read the pages of the files into the group, before
    // insertIndex or appended for -1; with insertIndex -1 and append clear
    // they go before the group's current page. False when the request could
    // not be sent (no engine): nothing was read then.
    bool AddSourceFiles(int flag, int requestor, int option, const wxString& folder,
                        const wxArrayString& fileNames, int32_t groupId,
                        const std::vector<int32_t>& tags, int value, int insertIndex, bool append);

    bool GetShowReadErrors() const { return showReadErrors; }
    bool GetPagesLoaded() const { return pagesLoaded; }
    void SetUserDeclined(bool declined) { userDeclined = declined; }
    wxWindow* GetParentWindow() const { return parentWindow; }

    // While set, files whose pages cannot be read are reported.
    bool showReadErrors = false;
    // Set before a check or load; cleared when a load found nothing to load
    // or the check was cancelled.
    bool pagesLoaded = false;
    // The user declined an offered update of the source files.
    bool userDeclined = false;
    int32_t currentGroupId = -1;
    PageGroupArray groups;
    int unit;
    PageGroup defaultGroup{true};
    PdfSoubory sourceFiles;
    wxWindow* parentWindow;

private:
    int IndexOfGroup(int32_t id) const;
};
