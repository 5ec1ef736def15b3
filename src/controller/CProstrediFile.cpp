/*
 * Opens, saves and resets jobs and templates for CProstredi, together with the file dialogs, the
 * history lists and the question about unsaved changes. OpenJobFile and OpenFromHistory follow one
 * pattern: TakeSnapshot clones the document, the read changes the live one, and then either
 * DropSnapshot keeps the result or RestoreSnapshot puts the clone back. OpenJob and SaveToFile
 * pass their work through RunLong, so it may run on a worker thread; replacing the snapshot or the
 * document happens under documentlock. NewJob takes no snapshot: it empties the document in place
 * and lets ApplyNewJobDefaults fill it from a template or a stored set of marks.
 */
#include "CProstredi.h"

#include "BusyState.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "FileType.h"
#include "FileWildcard.h"
#include "IsXmlFile.h"
#include "JobFileFormat.h"
#include "Krizky.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PdfSoubory.h"
#include "TextTable.h"
#include "VDataFile.h"
#include "WorkThread.h"
#include "XDataFile.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include <wx/filename.h>
#include <wx/thread.h>

namespace
{
constexpr std::size_t HistoryLength = 10;

// The cast is unchecked, so the document and its clones all have to be DocumentData objects. The
// reference dies with its document: fetch it again after RestoreSnapshot has replaced the live
// one.
DocumentData& Own(DataProstredi& document)
{
    return static_cast<DocumentData&>(document);
}

// The result is never null, but the file behind it may have failed to open; SaveToFile therefore
// tests IsUsable before it writes.
std::unique_ptr<DataFile> OpenDataFile(const wxString& path, bool forWrite)
{
    if (IsXmlFile(path))
        return std::make_unique<XDataFile>(path, forWrite);
    return std::make_unique<VDataFile>(path, forWrite);
}

// Long reads and writes run on a worker while the main window waits in its
// busy loop; without a window, off the GUI thread or inside the loop they
// run at once on the calling thread.
bool RunLong(CProstredi& controller, int type, const wxString& waitKey,
             std::function<bool()> operation)
{
    ControllerMainWindow* const window = controller.GetMainFrame();
    // The null test has to come first, because the last condition calls through the window
    // pointer.
    if (!window || !wxIsMainThread() || window->IsInBusyLoop())
        return operation();
    return controller.RunWorkThread(type, GetTextForKey(waitKey), std::move(operation));
}

// Moves a known path to the front instead of listing it twice: A, B, C with C added becomes C, A,
// B. The comparison is case-sensitive. A new path added to a full list of ten makes eleven for a
// moment, and the loop then drops the oldest at the end.
void PutOnTop(wxArrayString& history, const wxString& path)
{
    const int at = history.Index(path, true);
    if (at != wxNOT_FOUND)
        history.RemoveAt(static_cast<size_t>(at));
    history.Insert(path, 0);
    while (history.GetCount() > HistoryLength)
        history.RemoveAt(history.GetCount() - 1);
}
} // namespace

void CProstredi::TakeSnapshot(bool withVariableSettings)
{
    std::lock_guard<std::mutex> lock(documentlock);
    // The previous snapshot is released before cloning, so at most one kept copy exists beside the
    // live document.
    snapshot.reset();
    snapshot = document->Clone();
    DocumentData& kept = Own(*snapshot);
    // A clone starts without the marks' records per sheet and without the
    // loaded variable data: the kept document takes them over, so that it
    // shows and, when put back, prints what the live one did.
    const CSkupMont& live = Own(*document).GetOwnSkupMont();
    kept.GetOwnSkupMont().CopyMarkStateFrom(live);
    if (withVariableSettings)
        kept.GetOwnSkupMont().CopyVariableDataFrom(live);
    // The live document is handed the page groups and the job of the clone to show while a read
    // changes its own. That ties it to the snapshot until ResetCurrent is called.
    Own(*document).ShowOther(kept.GetOwnPageGroups(), kept.GetOwnSkupMont());
}

void CProstredi::DropSnapshot()
{
    // ResetCurrent goes first, since TakeSnapshot gave the live document parts of the snapshot to
    // show; freeing the snapshot before that would leave it with dead objects.
    document->ResetCurrent();
    snapshot.reset();
}

// Undoes a failed read by making the clone the live document. The half-read document is destroyed
// here, so references taken from it earlier must not be used afterwards.
void CProstredi::RestoreSnapshot()
{
    if (!snapshot)
        return;
    {
        // The lock covers only the swap and is released before listeners are notified and views
        // refreshed. The move leaves snapshot null, so a second call returns at the top.
        std::lock_guard<std::mutex> lock(documentlock);
        document = std::move(snapshot);
        document->ResetCurrent();
    }
    NotifyDataChanged(true);
    CSkupMont& job = Own(*document).GetOwnSkupMont();
    job.InvalidateLayouts();
    job.GetCurrentMontaz()->Recompute(false, false);
    if (mainwindow)
        mainwindow->RefreshViews(true, true, false, false, true);
}

// Files the program keeps for itself stay out of the menus: the last state, the new-job template
// in the user data folder and XML files. For jobs, the name of the state file is refused in
// whatever folder it lies.
void CProstredi::AddToFileHistory(const wxString& path, bool job)
{
    if (!mainwindow)
        return;
    const wxString full = wxFileName(path).GetFullPath();
    if (!GetLastStatePath().empty() && full == wxFileName(GetLastStatePath()).GetFullPath())
        return;
    if (!userdatafolder.empty() &&
        full == wxFileName(userdatafolder, wxS("NewTemplate.vlx")).GetFullPath())
        return;
    if (IsXmlFile(path))
        return;
    if (job && wxFileName(path).GetFullName() == laststatename)
        return;
    wxArrayString& history = job ? jobhistory : templatehistory;
    // Has to be read before PutOnTop, after which the list is no longer empty.
    const bool wasEmpty = history.empty();
    PutOnTop(history, path);
    RefreshHistoryMenus(job);
    // A history menu shown for the first time needs the menus rebuilt.
    if (wasEmpty)
        mainwindow->RequestMenuRebuild();
}

void CProstredi::RefreshHistoryMenus(bool jobs)
{
    if (mainwindow)
        mainwindow->RefreshHistoryMenus(jobs);
}

wxString CProstredi::GetJobTitle(bool plain, bool withoutExtension, bool fromDefault) const
{
    wxString title = jobname;
    if (title.empty())
        title = GetTextForKey(wxS("NONAME"));
    else if (withoutExtension)
    {
        // The search runs from the end, so "job.v2.vlx" becomes "job.v2". A dot before the last
        // separator belongs to a folder: in "v1.2/job" the dot is at 2 and the separator at 4, and
        // the title stays whole.
        const int dot = title.Find('.', true);
        const size_t separator = title.find_last_of(wxS("/\\"));
        if (dot != wxNOT_FOUND &&
            (separator == wxString::npos || dot > static_cast<int>(separator)))
            title = title.Left(static_cast<size_t>(dot));
    }
    if (!plain && !saved)
        title += wxS("*");
    return title;
}

bool CProstredi::SaveToFile(bool showErrors, const wxString& path, const wxString& name, bool isJob,
                            bool writeFileState, bool keepName, bool linksCheck)
{
    // The data file writes into a temporary file beside the target and puts
    // it in place only once it is complete.
    std::unique_ptr<DataFile> file = OpenDataFile(path, true);
    if (!file->IsUsable())
    {
        // A file that cannot even be started (a folder that is gone or may
        // not be written) fails as a failed close does: said once, by name.
        if (showErrors)
        {
            wxString text = GetTextForKey(wxS("MSG/SAVEERRORFILENAME"));
            text.Replace(wxS("%1"), path);
            ShowMessage(3, text, GetTextForKey(wxS("MSG/ERROR")));
        }
        return false;
    }
    // The lambda borrows the file and the arguments from this call, so RunLong must not return
    // before WriteJob has ended.
    return RunLong(
        *this, WorkWriteJob, wxS("MSG/SAVEIMPOSITION"),
        [&] { return WriteJob(*file, showErrors, path, name, isJob, writeFileState, keepName); });
}

// True means the caller may go on, false that it must stop. With no window, no unsaved changes,
// the question switched off or no dialog to ask it, the answer is true at once.
bool CProstredi::AskSaveChanges(bool withCancel)
{
    if (!mainwindow || saved || !asksave || !GetJobFileDialogs().showMessage)
        return true;
    wxString text = GetTextForKey(wxS("MSG/SAVE"));
    text.Replace(wxS("%1"), jobname);
    const int answer = GetJobFileDialogs().showMessage(3, text, GetTextForKey(wxS("MSG/WARNING")),
                                                       wxYES_NO | (withCancel ? wxCANCEL : 0));
    if (answer == wxID_CANCEL)
        return false;
    // Declining to save still lets the caller go on; the changes are then given up.
    if (answer != wxID_YES)
        return true;

    // Working copies, so that a choice cancelled later leaves the job's own path and name as they
    // were.
    wxString path = jobpath;
    wxString name = jobname;
    const auto choose = [&] { return ChooseSavePath(path, name, false); };
    // A job without an existing file needs a place first; cancelling that dialog stops the caller
    // too.
    if (!wxFileName::FileExists(path) && !choose())
        return false;
    // SaveToFile is asked to show its errors, so after a failure the user picks another target and
    // the save is tried again until it succeeds or the dialog is cancelled.
    while (!SaveToFile(true, path, name, true, false, false, true))
    {
        if (!choose())
            return false;
    }
    return true;
}

// Takes no snapshot itself. Callers take one beforehand and restore it when this returns false, as
// the document may then be partly read.
bool CProstredi::OpenJob(DataFile& file, const wxString& name, bool showErrors, bool* changedOut,
                         bool linkFlag, bool keepReplace)
{
    // The canvas leaves mark editing before the worker reads.
    if (mainwindow && wxIsMainThread() && mainwindow->GetToolState() == 4)
        mainwindow->SetToolState(3);
    return RunLong(
        *this, WorkReadJob, wxS("MSG/LOADIMPOSITION"),
        [&] { return ReadJob(file, name, showErrors, changedOut, linkFlag, keepReplace, false); });
}

bool CProstredi::OpenJobFile(const wxString& path)
{
    // Stays set during the snapshot, the read and the refresh; both the failing and the successful
    // exit have to clear it.
    fileoperation = true;
    TakeSnapshot(true);
    std::unique_ptr<DataFile> file = std::make_unique<VDataFile>(path, false);
    lastopenedfile = path;
    const bool isTemplate = IsTemplateFile(*file);
    bool changed = false;
    if (!OpenJob(*file, wxFileName(path).GetFullName(), true, &changed, false, true))
    {
        RestoreSnapshot();
        fileoperation = false;
        return false;
    }
    (isTemplate ? lasttemplpath : lastimpopath) = wxFileName(path).GetPath();
    {
        // A new job, a new report.
        std::lock_guard<std::mutex> lock(reportlock);
        jobreport.Clear();
    }
    // Only now, with the read successful, is the old document given up. This comes before the
    // views are refreshed, so that they draw the new job and not the kept one.
    DropSnapshot();
    NotifyDataChanged(true);
    Own(*document).GetOwnSkupMont().InvalidateLayouts();
    if (mainwindow)
    {
        mainwindow->UpdateImpositionTabs();
        mainwindow->RefreshViews(true, true, false, false, true);
    }
    fileoperation = false;
    CheckLinkedFiles();
    CheckOldFile(*file);
    // What went wrong with parts of the job (a damaged mark, a missing font)
    // is told where the job's other problems are, once it is open.
    ShowNewReportLines();
    PushUndo(isTemplate ? wxS("UNDO/LOADTEMPLATE") : wxS("UNDO/LOAD"), !changed);
    return true;
}

// Asks nothing about unsaved changes and keeps no way back but the undo step, so the caller
// settles both beforehand.
void CProstredi::NewJob()
{
    if (!mainwindow)
        return;
    if (mainwindow->GetToolState() == 4)
        mainwindow->SetToolState(3);
    NotifyDataChanged(true);
    DocumentData& doc = Own(*document);
    CSkupMont& job = doc.GetOwnSkupMont();
    job.pagecolours.Clear();

    job.hasfilename = false;
    job.templatename.clear();
    job.basename.clear();
    // The old Montaz objects go and the current id and the order are reset before AddMontaz
    // creates the single new one. Its id is kept for SelectMontaz further down.
    job.RemoveAllMontaz();
    job.currentid = 0;
    job.RebuildOrder();
    job.exportsetting.Reset();
    job.bleedlimit = doc.GetDefaultBleed();
    job.limitbleed = true;
    job.markfiles.Clear();
    job.StampJobTime();
    const int id = job.AddMontaz(0);

    PageGroups& groups = doc.GetOwnPageGroups();
    // Groups are removed from the front until one is left: with three groups the loop runs twice.
    // The remaining group is not deleted but emptied and given id 0.
    while (groups.GetGroupCount() >= 2)
        groups.RemoveGroup(groups.GetGroupId(0), true);
    if (groups.GetGroupCount() == 1)
    {
        PageGroup& group = groups.GetGroupAt(0);
        group.groupId = 0;
        group.RemoveAllPages();
        group.InvalidateFilter();
        group.ClearCurrentPage();
    }
    groups.UpdateUsedFiles();

    NotifyDataChanged(true);
    job.SelectMontaz(id, false);
    if (Montaz* const current = job.FindMontaz(id))
        current->SetLayoutValid(false);

    jobname.clear();
    jobpath.clear();
    doc.autofill = false;
    // Runs after the new Montaz has been selected, because the defaults are applied to the current
    // one.
    ApplyNewJobDefaults(false);
    mainwindow->UpdateImpositionTabs();
    PushUndo(wxS("UNDO/NEW"), false);
    CheckLinkedFiles();
}

bool CProstredi::ChooseOpenPath(bool isTemplate, wxString& path, wxString& name, bool allowPdf)
{
    const JobFileDialogs& dialogs = GetJobFileDialogs();
    if (!mainwindow || !dialogs.chooseFiles)
        return false;
    const FileFilter jobs{GetTextForKey(wxS("OPEN/VORLEX")), wxS("*.vlx")};
    const wxString filter = allowPdf
                                ? MakeFileWildcard({jobs, {GetTextForKey(wxS("OPEN/PDF")), GetPdfOrImageFilter()}})
                                : MakeFileWildcard({jobs});
    // From here path holds the starting folder, so after a cancelled dialog the caller finds the
    // folder in it, not its former value.
    path = GetFolderOfKind(isTemplate ? JobFile::FolderLastTemplate : JobFile::FolderLastImpo);
    wxArrayString paths;
    if (!dialogs.chooseFiles(false, false, GetTextForKey(wxS("MSG/OPEN")), filter, path, wxString(),
                             paths) ||
        paths.empty())
        return false;
    path = paths[0];
    name = wxFileName(path).GetFullName();
    lastopenedfile = path;
    return true;
}

wxString CProstredi::JobSaveFolder() const
{
    // A job is saved beside itself, and a job never saved beside the PDF it
    // was made from: that is where its user looks for it, not wherever the
    // last job happened to go.
    if (!jobpath.empty() && wxFileName::DirExists(GetFolderOfKind(JobFile::FolderOfJob)))
        return GetFolderOfKind(JobFile::FolderOfJob);
    const DocumentData& doc = static_cast<const DocumentData&>(*document);
    const PdfSoubory& sources = doc.GetOwnPageGroups().GetSourceFiles();
    // FindFile gives a negative result when the base name is not among the sources; max turns it
    // into 0, the first source file.
    const int main = std::max(sources.FindFile(doc.GetOwnSkupMont().basename, true), 0);
    const wxString input = sources.GetFileName(main);
    if (!input.empty() && wxFileName(input).IsAbsolute() && wxFileName::DirExists(wxFileName(input).GetPath()))
        return wxFileName(input).GetPath();
    return GetFolderOfKind(JobFile::FolderLastImpo);
}

// On entry path may be a file, a folder or empty. If it was empty, it holds the suggested folder
// even when the dialog is cancelled, so callers should use path and name only after true.
bool CProstredi::ChooseSavePath(wxString& path, wxString& name, bool isTemplate)
{
    const JobFileDialogs& dialogs = GetJobFileDialogs();
    if (!mainwindow || !dialogs.chooseFiles)
        return false;
    if (path.empty())
    {
        const wxString hint = Own(*document).GetOwnSkupMont().GetSaveHint();
        if (isTemplate)
            path = hint.empty() ? GetFolderOfKind(JobFile::FolderLastTemplate)
                                : wxFileName(hint).GetPath();
        else
            path = JobSaveFolder();
    }
    // An existing file gives its folder. Another non-empty path is taken as a folder and gets a
    // closing separator if it lacks one, so "/jobs" becomes "/jobs/".
    wxString folder;
    if (wxFileName::FileExists(path))
        folder = wxFileName(path).GetPath();
    else if (!path.empty())
        folder = path.EndsWith(wxFileName::GetPathSeparator())
                     ? path
                     : path + wxFileName::GetPathSeparator();
    wxArrayString paths;
    if (!dialogs.chooseFiles(
            true, false, GetTextForKey(isTemplate ? wxS("MSG/SAVEASTEMPLATE") : wxS("MSG/SAVEAS")),
            MakeFileWildcard({{GetTextForKey(wxS("OPEN/VORLEX")), wxS("*.vlx")}}), folder, name, paths) ||
        paths.empty())
        return false;
    path = paths[0];
    name = wxFileName(path).GetFullName();
    // The next dialog starts in the folder; the saved file is the job's own
    // business, not a folder to search.
    (isTemplate ? lasttemplpath : lastimpopath) = wxFileName(path).GetPath();
    return true;
}

void CProstredi::OpenFromHistory(int index, bool jobs)
{
    fileoperation = true;
    TakeSnapshot(true);
    // For exits before anything has been read: the document is unchanged, so the snapshot can
    // simply go. A failed read needs RestoreSnapshot instead.
    const auto end = [this]
    {
        DropSnapshot();
        fileoperation = false;
    };
    if (!AskSaveChanges(true))
        return end();
    const wxArrayString& history = jobs ? jobhistory : templatehistory;
    if (index < 0 || index >= static_cast<int>(history.GetCount()))
        return end();
    // A copy, not a reference into the list, so that reordering the history while the file is
    // opened cannot change it.
    const wxString path = history[static_cast<size_t>(index)];
    if (!wxFileName::FileExists(path))
    {
        ShowMessage(3, GetTextForKey(wxS("MSG/FILENOTFOUND")), GetTextForKey(wxS("MSG/ERROR")));
        return end();
    }
    lastopenedfile = path;
    VDataFile file(path, false);
    const wxString name = wxFileName(path).GetFullName();
    bool changed = false;
    // Jobs go through OpenJob and may run on a worker; templates are handed straight to
    // LoadImpositions on this thread.
    const bool read = jobs ? OpenJob(file, name, true, &changed, false, false)
                           : LoadImpositions(file, name, false, false, true, &changed, false, false,
                                             true, false, false, false, false);
    if (!read)
    {
        RestoreSnapshot();
        fileoperation = false;
        return;
    }
    (jobs ? lastimpopath : lasttemplpath) = wxFileName(path).GetPath();
    DropSnapshot();
    InvalidateLayout(true);
    if (mainwindow)
        mainwindow->UpdateImpositionTabs();
    fileoperation = false;
    GetBusyState().DropPendingPreviewErrors();
    CheckLinkedFiles();
    if (mainwindow)
        mainwindow->RefreshViews(true, true, false, false, true);
    CheckOldFile(file);
    PushUndo(jobs ? wxS("UNDO/LOAD") : wxS("UNDO/LOADTEMPLATE"), !changed);
}

// Fills an emptied job in one of two ways: from a whole template, or by copying one named set of
// marks. Either way the colours are collected anew and the imposition settings applied. The job
// must already have a current Montaz.
void CProstredi::ApplyNewJobDefaults(bool linkFlag)
{
    DocumentData& doc = Own(*document);
    CSkupMont& job = doc.GetOwnSkupMont();
    if (settings.NewTemplate)
    {
        wxString path = settings.GetNewTemplateName();
        // A template that is unset or missing gives way to the one in the user data folder.
        // Without such a folder path becomes empty, and nothing is loaded.
        if (path.empty() || !wxFileName::FileExists(path))
            path = userdatafolder.empty()
                       ? wxString()
                       : wxFileName(userdatafolder, newtemplatename).GetFullPath();
        if (!path.empty() && wxFileName::FileExists(path))
        {
            VDataFile file(path, false);
            // A template that cannot be read leaves the empty job.
            if (LoadImpositions(file, wxString(), false, false, false, nullptr, false, true, false,
                                linkFlag, false, false, false))
            {
                job.ResetColourList(true, false);
                CheckOldFile(file);
            }
        }
    }
    else if (!settings.GetDefMarks().empty() && !userdatafolder.empty())
    {
        const wxString path = wxFileName(userdatafolder, marksname).GetFullPath();
        VDataFile file(path, false);
        if (file.IsUsable())
        {
            // These units hold when the file has no header block. They are needed to read the
            // sets, so the header is looked up first.
            unsigned fileUnit = 1;
            unsigned fileLineUnit = 5;
            if (file.FindTagAnywhere(JobFile::HeaderBlock, true))
            {
                file.FindUInt(fileUnit, JobFile::TagLengthUnit);
                file.FindUInt(fileLineUnit, JobFile::TagLineUnit);
                file.LeaveBlock();
            }
            const wxString wanted = settings.GetDefMarks();
            // Sets are read in file order until one has the wanted name or Load fails. With A, B,
            // C stored and B wanted, two are read; if no name matches, the job keeps its marks as
            // they are.
            for (;;)
            {
                Krizky set;
                wxString setName;
                if (!set.Load(doc.GetRequestorId(), &doc, false, file, setName, false,
                              static_cast<int>(fileUnit), static_cast<int>(fileLineUnit), true,
                              false, nullptr, nullptr))
                    break;
                if (setName != wanted)
                    continue;
                // The set was read in the file's units and is switched to the document's before it
                // is copied, so each Montaz receives it already converted.
                set.SetUnits(doc.GetLengthUnit());
                set.SetLineWidthUnits(doc.GetWidthUnit());
                CustomMarks& marks = set.GetCustomMarks();
                for (int i = 0; i < marks.GetCount(); ++i)
                    marks.GetMark(i)->changed = 1;
                for (Montaz* m : job.GetJobOrder())
                    m->GetKrizky() = set;
                break;
            }
        }
    }

    // A template's marks keep the files they show.
    job.PruneMarkFiles();
    job.ResetAndCollectColours();
    // Fetched only after the loading above, which may have replaced the Montaz that was current
    // before.
    Montaz* current = job.GetCurrentMontaz();
    wxString undoText;
    bool pushUndo = true;
    // The commands fill undoText and pushUndo, but both are dropped here: NewJob pushes one undo
    // step for the whole operation.
    current->ExecuteCommand(settings.NewImpoOne ? 6644 : 6645, true, undoText, pushUndo);
    current->ExecuteCommand(settings.NewImpoType, true, undoText, pushUndo);
    current->SetCrossFold(settings.Cross);
}
