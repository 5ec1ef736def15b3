/*
 * Holds the page groups of a job, finds them by id and runs changes of tags, units and orientation
 * over them. Lookups by id or index that miss fall back to defaultGroup or a neutral value. Adding
 * a group renumbers the tab command ids and then matches the groups with the open strip windows
 * again; interactive removal also closes the strip and brings sourceFiles in line with the pages
 * left. Storage order and id order may differ, so an index must not be taken for an id.
 */
#include "PageGroups.h"

#include "Barvy.h"
#include "EngineRequests.h"
#include "PageStripWindow.h"
#include "WindowRegistry.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/window.h>

PageGroupArray::PageGroupArray(const PageGroupArray& other)
{
    for (const auto& group : other.m_groups)
        m_groups.push_back(std::make_unique<PageGroup>(*group));
}

PageGroupArray& PageGroupArray::operator=(const PageGroupArray& other)
{
    if (this != &other)
    {
        // The copy is complete before the swap, so an exception while copying leaves the old
        // groups in place. They are freed together with copy.
        PageGroupArray copy(other);
        m_groups.swap(copy.m_groups);
    }
    return *this;
}

void PageGroupArray::Add(const PageGroup& group)
{
    m_groups.push_back(std::make_unique<PageGroup>(group));
}

void PageGroupArray::RemoveAt(int i)
{
    if (i >= 0 && i < GetCount())
        m_groups.erase(m_groups.begin() + i);
}

PageGroups::PageGroups(wxWindow* parentWindow, int unit) : unit(unit), parentWindow(parentWindow) {}

int PageGroups::IndexOfGroup(int32_t id) const
{
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        if (groups.Item(i).groupId == id)
            return i;
    }
    return -1;
}

// A missing id answers defaultGroup, one object shared by all misses, so a write through the
// reference would land there. Use IndexOfGroup or HasGroup where the difference matters.
PageGroup& PageGroups::FindGroup(int32_t id)
{
    const int index = IndexOfGroup(id);
    return index >= 0 ? groups.Item(index) : defaultGroup;
}

const PageGroup& PageGroups::FindGroup(int32_t id) const
{
    const int index = IndexOfGroup(id);
    return index >= 0 ? groups.Item(index) : defaultGroup;
}

PageGroup& PageGroups::GetGroupAt(int index)
{
    return index >= 0 && index < groups.GetCount() ? groups.Item(index) : defaultGroup;
}

const PageGroup& PageGroups::GetGroupAt(int index) const
{
    return index >= 0 && index < groups.GetCount() ? groups.Item(index) : defaultGroup;
}

int32_t PageGroups::GetGroupId(int index) const
{
    return index >= 0 && index < groups.GetCount() ? groups.Item(index).groupId : -1;
}

int PageGroups::GetGroupPageCount(int32_t id) const
{
    const int index = IndexOfGroup(id);
    return index >= 0 ? groups.Item(index).GetPageCount() : 0;
}

// Falls back in steps: the stored id while its group exists, then group 0, then the first group in
// storage order. With currentGroupId 5 and groups stored as 7, 2, the answer is 7.
int32_t PageGroups::GetCurrentGroupId() const
{
    if (groups.GetCount() == 0)
        return -1;
    if (HasGroup(currentGroupId))
        return currentGroupId;
    if (HasGroup(0))
        return 0;
    return groups.Item(0).groupId;
}

void PageGroups::AddGroup(int32_t id)
{
    // As unsigned, a negative id becomes a huge number (-1 gives 4294967295), so one comparison
    // rejects ids below 0 as well as those from MaxGroups up. An id already in use is ignored too.
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(PageGroup::MaxGroups) || HasGroup(id))
        return;
    PageGroup group(false);
    group.groupId = id;
    groups.Add(group);
    RenumberGroups();
}

// Fills the lowest gap: ids 0, 1 and 3 give 2. Returns -1 when all 30 are taken.
int32_t PageGroups::AddFirstFreeGroup()
{
    for (int32_t id = 0; id < PageGroup::MaxGroups; ++id)
    {
        if (!HasGroup(id))
        {
            AddGroup(id);
            return id;
        }
    }
    return -1;
}

namespace
{
// A group's strip is a window, and windows (with the registry that finds
// them) belong to the interface thread. A job read on another thread hands
// the closing over to the interface thread, which runs it in turn with the
// other work queued there.
void CloseStripWindow(int32_t panelId)
{
    // The id is captured rather than a window pointer, so the window is looked up when the closure
    // runs; one already gone by then is simply not found.
    auto close = [panelId] {
        if (wxWindow* panel = LookupWindow(panelId))
        {
            // A palette leaves the registry before it goes.
            UnregisterWindow(panel);
            panel->Destroy();
        }
    };
    if (wxIsMainThread())
        close();
    else if (wxTheApp != nullptr)
        wxTheApp->CallAfter(close);
}
} // namespace

bool PageGroups::RemoveGroup(int32_t id, bool interactive)
{
    const int index = IndexOfGroup(id);
    if (index < 0)
        return false;
    // This path drops the group and nothing else: its strip, the command ids and the used files
    // stay as they are, so updating them is left to the caller, as RemoveAllGroups does for the
    // files.
    if (!interactive)
    {
        groups.RemoveAt(index);
        return true;
    }

    const int32_t panelId = groups.Item(index).panelId;
    if (panelId != 0)
        CloseStripWindow(panelId);
    // The group has to be gone before the next two calls, or it would still be given a command id
    // and its files would still count as used.
    groups.RemoveAt(index);
    RenumberGroups();
    UpdateUsedFiles();
    return true;
}

void PageGroups::RemoveAllGroups(bool interactive)
{
    // Index 1 is removed repeatedly because later groups move down. The first group stays with its
    // id and only loses its pages.
    while (groups.GetCount() > 1)
        RemoveGroup(groups.Item(1).groupId, interactive);
    if (groups.GetCount() > 0)
        ClearGroup(groups.Item(0).groupId);
    UpdateUsedFiles();
}

void PageGroups::ClearGroup(int32_t id)
{
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        if (groups.Item(i).groupId == id)
            groups.Item(i).RemoveAllPages();
    }
}

// Ranks the groups by id, whatever their storage order: groups stored as 7, 0, 4 get the commands
// 3002, 3000 and 3001.
void PageGroups::RenumberGroups()
{
    int32_t commandId = FirstCommandId;
    for (int32_t id = 0; id < PageGroup::MaxGroups; ++id)
    {
        const int index = IndexOfGroup(id);
        if (index >= 0)
            groups.Item(index).commandId = commandId++;
    }
    UpdatePanelIds();
}

void PageGroups::UpdatePanelIds()
{
    // Cleared first so that a group whose strip has closed ends with 0. The scan then asks the
    // open strips which group they show; if two show the same one, the higher window id stays.
    for (int i = 0; i < groups.GetCount(); ++i)
        groups.Item(i).panelId = 0;
    for (int32_t windowId = FirstPanelId; windowId <= LastPanelId; ++windowId)
    {
        const auto* strip = dynamic_cast<const PageStripWindow*>(LookupWindow(windowId));
        if (strip != nullptr)
            SetGroupPanelId(windowId, strip->GetShownGroupId());
    }
}

void PageGroups::SetGroupPanelId(int32_t windowId, int32_t groupId)
{
    const int index = IndexOfGroup(groupId);
    if (index >= 0)
        groups.Item(index).panelId = windowId;
}

int32_t PageGroups::GetGroupCommandId(int32_t id) const
{
    const int index = IndexOfGroup(id);
    return index >= 0 ? groups.Item(index).commandId : 0;
}

int32_t PageGroups::GetPanelIdByCommandId(int32_t commandId) const
{
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        if (groups.Item(i).commandId == commandId)
            return groups.Item(i).panelId;
    }
    return 0;
}

const SourcePage& PageGroups::GetPage(int32_t groupId, int index) const
{
    return FindGroup(groupId).GetPage(index);
}

const SourcePage& PageGroups::GetFilteredPage(int32_t tag, int32_t groupId, int position,
                                              int& index, int32_t excludeIndex)
{
    if (position >= 0 && HasGroup(groupId))
        return FindGroup(groupId).GetFilteredPage(tag, position, index, excludeIndex);
    // The placeholder group is asked so that index is written on this path too.
    return defaultGroup.GetFilteredPage(tag, 0, index, excludeIndex);
}

int32_t PageGroups::CountTaggedPages(int32_t groupId, int32_t tag)
{
    const int index = IndexOfGroup(groupId);
    if (index < 0)
        return 0;
    PageGroup& group = groups.Item(index);
    // taggedCount includes the excluded page, so a different exclusion needs no rebuild; only the
    // tag has to match.
    if (tag != group.filterTag)
        group.FilterByTag(tag, group.excludeIndex);
    return group.taggedCount;
}

void PageGroups::TagAllPages(int32_t tag)
{
    for (int i = 0; i < groups.GetCount(); ++i)
        groups.Item(i).AddTag(tag);
}

void PageGroups::UntagAllPages(int32_t tag)
{
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        PageGroup& group = groups.Item(i);
        bool changed = false;
        for (int p = 0; p < group.GetPageCount(); ++p)
            changed |= group.GetPageAt(p)->SetTag(false, tag);
        if (changed)
        {
            // Rebuilt for the tag just taken away, so that the cached list does not go on naming
            // pages that have lost it.
            group.FilterByTag(tag, group.excludeIndex);
            group.changeStamp = -1;
        }
    }
}

bool PageGroups::HasAllImpositionsTag() const
{
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        if (groups.Item(i).AnyPageHasTag(TagAllImpositions))
            return true;
    }
    return false;
}

void PageGroups::AssignUnclaimedPages(int32_t tag, const SkupStranMontazArray& claims)
{
    for (int i = 0; i < groups.GetCount(); ++i)
        groups.Item(i).AssignTagUnlessClaimed(tag, claims);
}

// Modes 1 and 2 leave at most one group, numbered 0; other modes only run the orientation step.
// Mode 1 gives every page to the imposition and resets scaling and repeats. Mode 2 works as a
// switch: if a page has the tag, it is taken off all pages, otherwise it replaces all their tags.
// groupsRemoved is set to true but never cleared, so the caller has to initialise it.
void PageGroups::ApplyMode(int mode, int32_t impositionId, bool& groupsRemoved, bool interactive)
{
    if (mode == 1 || mode == 2)
    {
        while (groups.GetCount() >= 2)
        {
            groupsRemoved = true;
            RemoveGroup(groups.Item(1).groupId, interactive);
        }
        if (groups.GetCount() == 1)
        {
            PageGroup& group = groups.Item(0);
            if (group.groupId != 0)
            {
                group.groupId = 0;
                group.changeStamp = -1;
            }
            if (mode == 1)
            {
                group.ClearAllTags();
                group.AddTag(impositionId);
                bool changed = false;
                for (int p = 0; p < group.GetPageCount(); ++p)
                {
                    SourcePage& page = *group.GetPageAt(p);
                    if (!page.blank && page.scaleMode != ScaleByImposition)
                    {
                        page.scaleMode = ScaleByImposition;
                        changed = true;
                    }
                    changed |= page.repeatCount != 0;
                    page.repeatCount = 0;
                }
                if (changed)
                    group.changeStamp = -1;
            }
            else if (group.AnyPageHasTag(impositionId))
            {
                group.RemoveTag(impositionId);
            }
            else
            {
                group.ClearAllTags();
                group.AddTag(impositionId);
            }
        }
    }
    AutoOrientAll(mode == 1);
}

// With force, pages of the first group are set back up to and including the first that is not
// square, because AutoOrientPages judges rotated sizes: a 200 by 300 page turned on its side would
// otherwise choose landscape. Force also stores mode 3 in the groups, so later calls without it
// stay automatic.
void PageGroups::AutoOrientAll(bool force)
{
    if (force && groups.GetCount() > 0)
    {
        // The automatic mode judges the first page that is not square as it
        // stands in its file.
        PageGroup& first = groups.Item(0);
        for (int p = 0; p < first.GetPageCount(); ++p)
        {
            SourcePage& page = *first.GetPageAt(p);
            // A blank page is never turned, but it can still be the page
            // that decides the orientation.
            if (!page.blank && page.rotation != 0)
            {
                page.rotation = 0;
                first.changeStamp = -1;
            }
            const FRect rect = page.GetPageRect();
            if (rect.width != rect.height)
                break;
        }
    }
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        PageGroup& group = groups.Item(i);
        if (force)
            group.autoOrientMode = 3;
        group.AutoOrientPages(group.autoOrientMode);
    }
}

// fromUnit has to be the unit the pages are in now; it is not compared with the stored unit.
void PageGroups::ConvertUnits(int fromUnit, int toUnit)
{
    unit = toUnit;
    for (int i = 0; i < groups.GetCount(); ++i)
        groups.Item(i).ConvertUnits(fromUnit, toUnit);
}

// Changes the pages only. UpdateUsedFiles looks files up by these names, so the entry in
// sourceFiles needs the new name before that runs.
void PageGroups::RenameFile(const wxString& oldName, const wxString& newName)
{
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        PageGroup& group = groups.Item(i);
        for (int p = 0; p < group.GetPageCount(); ++p)
        {
            SourcePage& page = *group.GetPageAt(p);
            if (page.fileName == oldName)
                page.fileName = newName;
        }
        group.changeStamp = -1;
    }
}

// Groups are searched in storage order and the first match wins. On false, groupId and index keep
// their values.
bool PageGroups::FindPage(int32_t& groupId, int& index, const wxString& fileName,
                          int32_t pageNumber) const
{
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        const PageGroup& group = groups.Item(i);
        for (int p = 0; p < group.GetPageCount(); ++p)
        {
            const SourcePage& page = group.GetPage(p);
            if (page.pageNumber == pageNumber && page.fileName == fileName)
            {
                groupId = group.groupId;
                index = p;
                return true;
            }
        }
    }
    return false;
}

bool PageGroups::AnyBoxesDiffer() const
{
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        const PageGroup& group = groups.Item(i);
        for (int p = 0; p < group.GetPageCount(); ++p)
        {
            const SourcePage& page = group.GetPage(p);
            if (!page.blank && page.boxesDiffer)
                return true;
        }
    }
    return false;
}

void PageGroups::CollectSpotColours(Barvy& colours) const
{
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        const PageGroup& group = groups.Item(i);
        for (int p = 0; p < group.GetPageCount(); ++p)
        {
            for (const Barva& colour : group.GetPage(p).colours.entries)
                colours.MergeSeparation(colour, true);
        }
    }
}

void PageGroups::UpdateUsedFiles()
{
    // Duplicates go before the marking, since files are marked by index and removing entries could
    // shift it. The flags are then cleared and set again from the pages.
    sourceFiles.RemoveDuplicateFiles();
    sourceFiles.ClearUsedFlags();
    // The pages of one file usually stand together: look a file up only
    // when the name changes from one page to the next.
    wxString previous;
    bool first = true;
    for (int i = 0; i < groups.GetCount(); ++i)
    {
        const PageGroup& group = groups.Item(i);
        for (int p = 0; p < group.GetPageCount(); ++p)
        {
            const wxString& name = group.GetPage(p).fileName;
            // first forces the lookup for the very first page, because previous starts out empty
            // and could match its name. Names a, a, b, a cost three lookups.
            if (!first && name == previous)
                continue;
            first = false;
            previous = name;
            sourceFiles.SetUsedAt(sourceFiles.FindFile(name), true);
        }
    }
    sourceFiles.RemoveUnusedFiles();
    // Queued renders may name files or page indexes that are gone now.
    StopPreviewJobs(false, false);
}

bool PageGroups::AddSourceFiles(int flag, int requestor, int option, const wxString& folder,
                                const wxArrayString& fileNames, int32_t groupId,
                                const std::vector<int32_t>& tags, int value, int insertIndex,
                                bool append)
{
    PageGroup& group = FindGroup(groupId);
    // Without append, -1 means the current page; it stays -1 when none is current.
    if (insertIndex == -1 && !append)
        insertIndex = group.GetCurrentPageIndex();

    LoadSourceFilesRequest request;
    request.flag = flag;
    request.requestor = requestor;
    request.option = option;
    request.folder = folder;
    request.fileNames = fileNames;
    // The request points at this object and, below, at its file table, so both have to stay alive
    // until the load is done.
    request.pageGroups = this;
    request.groupId = groupId;
    request.tags = tags;
    request.value = value;
    request.table = &sourceFiles;
    request.firstPage = 0;
    request.insertIndex = insertIndex;
    if (!QueueLoadSourceFiles(request))
        return false;

    // The engine may have replaced the groups while the sender waited.
    FindGroup(groupId).InvalidateFilter();
    return true;
}
