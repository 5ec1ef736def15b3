/*
 * Brings chosen PDF and image files into a page group of the current document and reacts when one
 * of those files changes on disk. ImportFiles settles the group, works out which impositions the
 * pages are for and where they go, and then has PageGroups read them; orientation and layout
 * follow only after a successful read. The shared flag SourcePagesLoading holds off the
 * linked-file check during the import. OnSourceFileEvent clears a file's stamps first and recounts
 * pages afterwards, because the recount relies on them.
 */
#include "CProstredi.h"

#include "CSkupMont.h"
#include "DocumentData.h"
#include "FileType.h"
#include "JobFileFormat.h"
#include "LinksThread.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SourceCheck.h"
#include "TextTable.h"

#include <wx/defs.h>
#include <wx/filename.h>

#include <vector>

namespace
{
// Host notifications about a source document.
constexpr int SourceChangedEvent = 2211;
constexpr int SourceSavedEvent = 2213;
} // namespace

bool CProstredi::ImportFiles(int requestor, bool filesGiven, const wxString& folder,
                             const wxArrayString& names, bool clearGroup, bool newGroup,
                             int* groupIdOut, bool* importedOut, bool allImpositions,
                             int targetGroup, int insertAt, bool appendAtEnd, bool useTargetGroup)
{
    if (names.empty())
        return false;
    // No linked-file check is asked for while the pages come in.
    const bool loadingBefore = SourcePagesLoading.exchange(true);
    // The destructor covers every return below. It puts back the value found on entry, not false,
    // because ImportInputFiles has already raised the flag when it calls here and still needs it
    // afterwards.
    struct LoadingEnd
    {
        bool before;
        ~LoadingEnd() { SourcePagesLoading.store(before); }
    } loadingEnd{loadingBefore};
    NotifyDataChanged(true);
    if (mainwindow && !folder.empty())
        lastpdfpath = folder;

    DocumentData& doc = static_cast<DocumentData&>(*document);
    PageGroups& groups = doc.GetOwnPageGroups();
    CSkupMont& job = doc.GetOwnSkupMont();

    int32_t groupId = groups.GetCurrentGroupId();
    bool fresh = false;
    if (newGroup || groupId < 0)
    {
        groupId = groups.AddFirstFreeGroup();
        groups.SetCurrentGroupId(groupId);
        fresh = true;
    }
    if (clearGroup)
    {
        groups.ClearGroup(groupId);
        fresh = true;
    }
    if (useTargetGroup)
    {
        groupId = targetGroup;
        groups.AddGroup(groupId);
        fresh = true;
    }
    else if (targetGroup >= 0 && groups.HasGroup(groupId) && targetGroup != groupId &&
             !groups.HasGroup(targetGroup))
    {
        // The current group is renumbered, not copied, and only while the wanted id is free. With
        // current group 0 and targetGroup 3, group 0 becomes 3 if there is no group 3 yet;
        // otherwise the pages go into group 0.
        PageGroup& group = groups.FindGroup(groupId);
        group.groupId = targetGroup;
        group.ClearCurrentPage();
        groupId = targetGroup;
    }
    if (groupIdOut)
        *groupIdOut = groupId;
    // This must be worked out before the files are added, since the new pages would count as well.
    fresh = fresh || groups.FindGroup(groupId).GetPageCount() == 0;

    std::vector<Montaz*> resized;
    std::vector<int32_t> keys;
    // The keys name the impositions the new pages are for. With automatic fill on, the list is the
    // shared tag followed by the current imposition's id, even when allImpositions is set.
    if (allImpositions && !doc.autofill)
    {
        for (Montaz* m : job.GetJobOrder())
        {
            if (fresh)
                resized.push_back(m);
            keys.push_back(m->GetId());
        }
    }
    else
    {
        Montaz* current = job.GetCurrentMontaz();
        if (fresh)
            resized.push_back(current);
        keys.push_back(doc.autofill ? DataProstredi::AutoFillTag : current->GetId());
        if (doc.autofill)
            keys.push_back(current->GetId());
    }

    // Without a given place the pages go before the first selected page of
    // the group, or after its last page when none is selected.
    int insertIndex = appendAtEnd ? -1 : insertAt;
    // With pages 0 to 4 and pages 2 and 3 selected, insertIndex becomes 2. It stays -1 when
    // nothing is selected, and a negative index is passed on below as a request to append.
    if (insertAt < 0 && !appendAtEnd)
    {
        const PageGroup& group = groups.FindGroup(groupId);
        for (int i = 0; i < group.GetPageCount() && insertIndex < 0; ++i)
        {
            if (group.GetPage(i).selected)
                insertIndex = i;
        }
    }
    // The engine clears the flag when it could read nothing.
    groups.pagesLoaded = true;
    groups.showReadErrors = true;
    const bool sent =
        groups.AddSourceFiles(filesGiven ? 1 : 0, requestor, 0, folder, names, groupId, keys,
                              doc.GetLengthUnit(), insertIndex, insertIndex < 0);
    groups.UpdateUsedFiles();

    if (sent && groups.GetPagesLoaded())
    {
        PageGroup& group = groups.FindGroup(groupId);
        group.AutoOrientPages(doc.GetMode() == DataProstredi::ModeQuick ? 3 : group.autoOrientMode);
        if (fresh)
        {
            // Positions sized for the old pages take the new pages' size at
            // the next layout.
            for (Montaz* m : resized)
            {
                if (m->autosizepos && !m->IsFreeLayout())
                    for (unsigned i = 0; i < m->GetPositionCount(); ++i)
                        m->positions[i].SetSize(FPoint(0.0, 0.0));
            }
        }
        if (importedOut)
            *importedOut = true;
        NotifyDataChanged(true);
        job.InvalidateLayouts();
        return true;
    }
    if (mainwindow && groups.GetShowReadErrors())
        ShowMessage(3, GetTextForKey(wxS("MSG/READERRORPDF")), GetTextForKey(wxS("MSG/ERROR")));
    return false;
}

// On success path is the full path of the first chosen file, not its folder, and names holds bare
// file names. If the user cancels, path has already been set to the last PDF folder while names is
// untouched.
bool CProstredi::ChoosePdfFiles(wxString& path, wxArrayString& names)
{
    const JobFileDialogs& dialogs = GetJobFileDialogs();
    if (!mainwindow || !dialogs.chooseFiles)
        return false;
    const wxString filter = GetPdfOrImageWildcard();
    path = GetFolderOfKind(JobFile::FolderLastPdf);
    wxArrayString paths;
    if (!dialogs.chooseFiles(false, true, GetTextForKey(wxS("MSG/OPEN")), filter, path, wxString(),
                             paths) ||
        paths.empty())
        return false;
    path = paths[0];
    names.Clear();
    for (const wxString& chosen : paths)
        names.Add(wxFileName(chosen).GetFullName());
    return true;
}

void CProstredi::OnSourceFileEvent(const wxString& path, int eventId)
{
    if (eventId != SourceChangedEvent && eventId != SourceSavedEvent)
        return;
    DocumentData& doc = static_cast<DocumentData&>(*document);
    PageGroups& groups = doc.GetOwnPageGroups();
    // Empty stamps make the file count as changed wherever it is listed.
    PdfSoubory* const tables[] = {&groups.GetSourceFiles(), &doc.GetOwnSkupMont().markfiles};
    for (PdfSoubory* table : tables)
    {
        const int index = table->FindFile(path);
        if (index >= 0)
            table->ClearStampsAt(index);
    }
    if (RecountPages(groups, doc.GetRequestorId()))
    {
        InvalidateLayout(false);
        doc.GetOwnSkupMont().GetCurrentMontaz()->Recompute(true, false);
    }
}
