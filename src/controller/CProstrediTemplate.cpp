// Templates: impositions read from a file over the document's own source
// files and page groups, and impositions appended to the job.

#include "CProstredi.h"

#include "BusyState.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "JobFileFormat.h"
#include "Montaz.h"
#include "PageGroups.h"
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

bool SaveJobFromTemplatePanel(CProstredi& controller, const wxString& path, const wxString& name,
                              bool asJob)
{
    wxString target = path.empty() ? controller.jobpath : path;
    wxString fileName = name.empty() ? controller.GetJobTitle(true, false, false) : name;
    if (!controller.ChooseSavePath(target, fileName, !asJob))
        return false;
    controller.fileoperation = true;
    controller.TakeSnapshot(false);
    // A failed save has shown its own message; the panel goes on either way.
    controller.SaveToFile(true, target, fileName, asJob, false, false, true);
    controller.DropSnapshot();
    controller.fileoperation = false;
    return true;
}
