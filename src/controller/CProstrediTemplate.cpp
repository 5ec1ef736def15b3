// Templates: impositions read from a file over the document's own source
// files and page groups, and impositions appended to the job.

#include "CProstredi.h"

#include "BusyState.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "FileStamp.h"
#include "JobFileFormat.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "TemplCont.h"
#include "VDataFile.h"

#include <wx/filename.h>

namespace
{
DocumentData& Own(DataProstredi& document)
{
    return static_cast<DocumentData&>(document);
}
} // namespace

bool CProstredi::AppendImposition()
{
    DocumentData& doc = Own(*document);
    CSkupMont& job = doc.GetOwnSkupMont();
    const int id = job.AddMontaz(-1);
    if (id < 0)
        return false;
    // The id may have belonged to an imposition removed earlier; its pages
    // must not come back with the new one.
    doc.GetOwnPageGroups().UntagAllPages(id);
    job.SelectMontaz(id, false);
    return true;
}

bool CProstredi::OpenTemplate(const wxString& path, bool noAutoSingle)
{
    fileoperation = true;
    TakeSnapshot(true);
    if (!AskSaveChanges(true))
    {
        DropSnapshot();
        fileoperation = false;
        return false;
    }
    VDataFile file(path, false);
    lastopenedfile = path;
    unsigned kind = 0;
    if (!file.IsUsable() || !file.FindTagAnywhere(JobFile::HeaderBlock, true) ||
        !file.FindUInt(kind, JobFile::TagKind))
    {
        ReportFileError(file);
        DropSnapshot();
        fileoperation = false;
        return false;
    }
    file.Rewind();

    // A job file of one imposition opened over a job of several takes the
    // place of the current imposition only.
    const bool intoCurrent = kind == 0 && GetJob()->GetCount() > 1;
    bool changed = false;
    if (!LoadImpositions(file, wxFileName(path).GetFullName(), intoCurrent, false, true, &changed,
                         noAutoSingle, false, true, false, false, false, false))
    {
        RestoreSnapshot();
        fileoperation = false;
        return false;
    }

    lasttemplpath = wxFileName(path).GetPath();
    DropSnapshot();
    // The palettes follow the new impositions once, not at each change.
    if (mainwindow)
        mainwindow->FreezePalettes();
    NotifyDataChanged(true);
    GetJob()->InvalidateLayouts();
    if (mainwindow)
    {
        mainwindow->UpdateImpositionTabs();
        mainwindow->ThawPalettes();
    }
    fileoperation = false;
    // Previews of the replaced impositions failed for pages no longer shown.
    GetBusyState().DropPendingPreviewErrors();
    CheckLinkedFiles();
    RefreshViews(true, true, false, false, true);
    PushUndo(wxS("UNDO/LOADTEMPLATE"), false);
    CheckOldFile(file);
    return true;
}

bool CProstredi::OpenTemplateFile(const wxString& path, const wxString& name, bool* changedOut,
                                  bool silentModeSwitch)
{
    VDataFile file(path, false);
    const bool result = LoadImpositions(file, name, false, false, true, changedOut, true,
                                        silentModeSwitch, true, false, false, false, false);
    NotifyDataChanged(true);
    GetJob()->InvalidateLayouts();
    if (mainwindow)
        mainwindow->UpdateImpositionTabs();
    PushUndo(wxS("UNDO/LOADTEMPLATE"), false);
    RefreshViews(true, true, false, false, true);
    return result;
}

bool CProstredi::AppendFromTemplate(const wxString& path)
{
    // The new imposition is added before the file is read: a read that
    // fails half way must not leave it behind.
    fileoperation = true;
    TakeSnapshot(true);
    VDataFile file(path, false);
    bool changed = false;
    if (!LoadImpositions(file, wxFileName(path).GetFullName(), true, true, true, &changed, false,
                         false, true, false, false, false, false))
    {
        RestoreSnapshot();
        fileoperation = false;
        return false;
    }
    DropSnapshot();
    fileoperation = false;
    lasttemplpath = wxFileName(path).GetPath();
    InvalidateLayout(true);
    if (mainwindow)
        mainwindow->UpdateImpositionTabs();
    PushUndo(wxS("UNDO/LOADTEMPLATE"), false);
    CheckOldFile(file);
    return true;
}

bool CProstredi::FillTemplateSummary(TemplCont& entry) const
{
    entry.layoutFlags = 0;
    entry.autoPositions = false;
    entry.oneSided = false;
    CSkupMont& job = *GetJob();
    const unsigned count = job.GetCount();
    entry.state = count > 1 ? 2 : 1;
    if (count <= 1)
    {
        const Montaz& imposition = *job.GetCurrentMontaz();
        if (imposition.IsFreeLayout())
        {
            entry.rows = static_cast<int32_t>(imposition.GetPositionCount());
            entry.columns = 1;
        }
        else
        {
            entry.rows = static_cast<int32_t>(imposition.GetRowCount());
            entry.columns = static_cast<int32_t>(imposition.GetColumnCount());
        }
        imposition.AddTemplateSummary(entry);
    }
    else
    {
        entry.rows = static_cast<int32_t>(count);
        entry.columns = 1;
        // In tab order, so that the sides of the last tab remain.
        for (unsigned order = 0; order < count; ++order)
        {
            const Montaz* imposition = job.GetMontazAtOrder(static_cast<int>(order));
            if (!imposition)
                imposition = job.GetMontaz(static_cast<int>(order));
            if (imposition)
                imposition->AddTemplateSummary(entry);
        }
    }
    if (const PageGroups* groups = document->GetPageGroups())
    {
        for (int i = 0; i < groups->GetGroupCount(); ++i)
            if (groups->GetGroupPageCount(groups->GetGroupId(i)) > 0)
            {
                entry.layoutFlags |= TemplWithPages;
                break;
            }
    }
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    if (!GetFileStamp(entry.path, size, time, type))
        return false;
    entry.fileTime = time;
    entry.fileSize = static_cast<int64_t>(size);
    return true;
}

bool SaveJobFromTemplatePanel(CProstredi& controller, wxString& path, wxString& name, bool asJob)
{
    wxString target = path.empty() ? controller.jobpath : path;
    wxString fileName = name.empty() ? controller.GetJobTitle(true, false, false) : name;
    if (!controller.ChooseSavePath(target, fileName, !asJob))
        return false;
    controller.fileoperation = true;
    controller.TakeSnapshot(false);
    // A failed save has shown its own message.
    const bool written = controller.SaveToFile(true, target, fileName, asJob, false, false, true);
    controller.DropSnapshot();
    controller.fileoperation = false;
    // The templates list would keep an entry naming a file that is not
    // there: a failed write is reported as such.
    if (!written)
        return false;
    path = target;
    name = fileName;
    return true;
}
