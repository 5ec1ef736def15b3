/*
 * Writes a job or template to a DataFile block by block and reads it back, in binary or XML form.
 * ReadJob and LoadImpositions are the ways in for reading; the impositions themselves pass through
 * ReadImpositions, and a job then reads its source files with the id lists collected there.
 * FitModeToJob comes last, because it judges the document as loaded. Binary files must be
 * complete, while XML files may leave values out and keep the document's own. Questions go through
 * one shared set of dialogs, and report entries from other threads are gathered under reportlock.
 */
#include "CProstredi.h"

#include "CSkupMont.h"
#include "CustomMarkServices.h"
#include "DocumentData.h"
#include "JobFileFormat.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "RememberedAnswers.h"
#include "SourceCheck.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"
#include "WorkThread.h"
#include "XDataFile.h"

#include <algorithm>
#include <utility>

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

namespace
{

// The missing faces of marks are asked about once per load: the
// replacements chosen during it end with it.
class LoadFontReplacements
{
public:
    LoadFontReplacements() = default;
    LoadFontReplacements(const LoadFontReplacements&) = delete;
    LoadFontReplacements& operator=(const LoadFontReplacements&) = delete;
    ~LoadFontReplacements() { ClearFontReplacements(); }
};

// The function-local static is built on first use, so the dialogs can be set or read at any point
// of start-up. Until SetJobFileDialogs is called they are default-made, which is why callers test
// each function before using it.
JobFileDialogs& Dialogs()
{
    static JobFileDialogs dialogs;
    return dialogs;
}

DocumentData& Own(DataProstredi& document)
{
    return static_cast<DocumentData&>(document);
}

wxArrayInt ToArray(const std::vector<int32_t>& ids)
{
    wxArrayInt out;
    for (int32_t id : ids)
        out.Add(id);
    return out;
}

// The name without its extension; a folder part stays.
wxString WithoutExtension(const wxString& name)
{
    // A dot counts only when it comes after the last separator. In "dir/job.vlx" the dot is at 7
    // and the separator at 3, so "dir/job" is left; in "a.b/c" the dot is at 1 and the separator
    // at 3, so the name stays whole.
    const int dot = name.Find('.', true);
    const int separator = name.find_last_of(wxS("/\\")) == wxString::npos
                              ? -1
                              : static_cast<int>(name.find_last_of(wxS("/\\")));
    return dot > separator ? name.Left(static_cast<size_t>(dot)) : name;
}

// The kind of the job file's header. A binary file must have both the header
// and its kind; an XML file without them is taken as a template.
bool ReadHeaderKind(DataFile& file, bool quiet, unsigned& kind)
{
    kind = JobFile::KindTemplate;
    if (!file.FindTagAnywhere(JobFile::HeaderBlock, quiet) && file.IsBinary())
        return false;
    if (!file.FindUInt(kind, JobFile::TagKind))
    {
        kind = JobFile::KindTemplate;
        return !file.IsBinary();
    }
    return true;
}
} // namespace

void SetJobFileDialogs(const JobFileDialogs& dialogs)
{
    Dialogs() = dialogs;
}

const JobFileDialogs& GetJobFileDialogs()
{
    return Dialogs();
}

// The answer comes from the first source that has one: a remembered answer, the dialog that can
// remember, the plain message box, and last noAskAnswer. A remembered answer therefore returns
// without any dialog being shown.
int AskJobFileQuestion(int messageId, const wxString& text, const wxString& title, long buttons,
                       const std::vector<int>& neverRemembered, int noAskAnswer)
{
    int answer = 0;
    if (GetRememberedAnswers().Find(messageId, &answer))
        return answer;
    const JobFileDialogs& dialogs = GetJobFileDialogs();
    if (dialogs.askRememberable)
    {
        bool remember = false;
        answer = dialogs.askRememberable(messageId, text, title, buttons, remember);
        // Answers listed in neverRemembered are returned but not stored, even when the user asked
        // for it. CheckFileVersion lists Cancel, because a stored Cancel would refuse every later
        // file of an older version without a word.
        if (remember && std::find(neverRemembered.begin(), neverRemembered.end(), answer) ==
                            neverRemembered.end())
            SetRememberedAnswer(messageId, answer);
        return answer;
    }
    if (dialogs.showMessage)
        return dialogs.showMessage(messageId, text, title, buttons);
    return noAskAnswer;
}

// A usable XML file counts as a template without its kind being read; a binary one needs the
// header and a kind of 2 or 3. The search moves the read position, so whoever reads the file next
// has to rewind it, as ReadJob and LoadImpositions do.
bool IsTemplateFile(DataFile& file)
{
    file.Rewind();
    if (!file.IsUsable())
        return false;
    if (!file.IsBinary())
        return true;
    unsigned kind = 0;
    return file.FindTagAnywhere(JobFile::HeaderBlock, true) &&
           file.FindUInt(kind, JobFile::TagKind) && (kind == 2 || kind == 3);
}

void CProstredi::ShowMessage(int messageId, const wxString& text, const wxString& title)
{
    if (mainwindow && GetJobFileDialogs().showMessage)
        GetJobFileDialogs().showMessage(messageId, text, title, wxOK);
}

void CProstredi::AddReportEntry(int32_t code, const wxString& text, const wxString& detail)
{
    std::lock_guard<std::mutex> lock(reportlock);
    reportentries.push_back(ReportEntry{code, text, detail});
}

// Swapping in an empty list under the lock hands each entry over once, and an entry added at the
// same moment lands either in this batch or in the next.
std::vector<CProstredi::ReportEntry> CProstredi::TakeReportEntries()
{
    std::lock_guard<std::mutex> lock(reportlock);
    return std::exchange(reportentries, {});
}

wxArrayString CProstredi::TakeNewReportLines()
{
    std::lock_guard<std::mutex> lock(reportlock);
    wxArrayString added;
    // The exchanged list is a temporary that lives until the loop ends. The lock is held
    // throughout, since jobreport is read and extended in the same pass.
    for (const ReportEntry& entry : std::exchange(reportentries, {}))
    {
        wxString line = entry.text;
        // Text "Font" with detail "Arial" gives "Font: Arial"; an empty text gives the detail
        // alone. Blank lines and lines already in jobreport are dropped, so a repeated warning is
        // returned only the first time.
        if (!entry.detail.empty())
            line += (line.empty() ? wxString() : wxString(wxS(": "))) + entry.detail;
        line.Trim().Trim(false);
        if (line.empty() || jobreport.Index(line) != wxNOT_FOUND)
            continue;
        jobreport.Add(line);
        added.Add(line);
    }
    return added;
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// reporting.
wxArrayString CProstredi::JobReportLines() const
{
    std::lock_guard<std::mutex> lock(reportlock);
    return jobreport;
}

void CProstredi::ShowNewReportLines()
{
    // The lock is released again when this call returns, so threads adding entries do not wait
    // while the message is open.
    const wxArrayString lines = TakeNewReportLines();
    if (lines.empty())
        return;
    wxString text;
    for (const wxString& line : lines)
        text += (text.empty() ? wxString() : wxString(wxS("\n"))) + line;
    ShowMessage(3, text, GetTextForKey(wxS("MSG/WARNING")));
}

wxString CProstredi::FileErrorText(DataFile& file) const
{
    wxString text = GetTextForKey(file.IsBinary() ? wxS("MSG/FILEERROR") : wxS("MSG/XMLFILEERROR"));
    text.Replace(wxS("%1"), file.GetFileName());
    // A refused XML file says why (the line of a syntax error, a wrong
    // root element).
    if (const auto* xml = dynamic_cast<const XDataFile*>(&file); xml && !xml->ErrorText().empty())
    {
        // The closing full stop makes way for the reason: "Cannot read a.xml." becomes "Cannot
        // read a.xml: " followed by the error text.
        if (text.EndsWith(wxS(".")))
            text.RemoveLast();
        text += wxS(": ") + xml->ErrorText();
    }
    return text;
}

void CProstredi::ReportFileError(DataFile& file)
{
    const wxString text = FileErrorText(file);
    if (!mainwindow)
    {
        // An automatic job has nobody to tell: its report says it.
        AddJobReportEntry(JobReportFileError, GetBatchThreadId(), text, wxString());
        return;
    }
    ShowMessage(3, WithFileNamed(text, file.GetFileName()), GetTextForKey(wxS("MSG/ERROR")));
}

// Adds the path on a line of its own unless the text already contains it, so a message whose %1
// was replaced by the same path does not show it twice.
wxString CProstredi::WithFileNamed(const wxString& text, const wxString& path)
{
    if (path.empty() || text.Contains(path))
        return text;
    return text + wxS("\n") + path;
}

// An empty result means there is no user data folder. Callers test for that before comparing,
// since an empty path would otherwise match another empty one.
wxString CProstredi::GetLastStatePath() const
{
    if (userdatafolder.empty())
        return wxString();
    return wxFileName(userdatafolder, laststatename).GetFullPath();
}

// ---------------------------------------------------------------------------
// Writing

bool CProstredi::WriteJob(DataFile& file, bool showErrors, const wxString& path,
                          const wxString& name, bool isJob, bool writeFileState, bool keepName)
{
    if (!file.IsUsable())
        return false;
    DocumentData& doc = Own(*document);
    CSkupMont& job = doc.GetOwnSkupMont();
    PageGroups& groups = doc.GetOwnPageGroups();

    if (!file.IsBinary())
        file.SetFileVersion(JobFile::XmlVersion);

    // The list is taken once, so the count in the header and the blocks written further down
    // agree. ReadImpositions searches for exactly that many blocks by their index.
    const std::vector<Montaz*> order = job.GetJobOrder();
    const unsigned count = static_cast<unsigned>(order.size());
    // The kind combines two flags: a job with three impositions gets KindSeveral alone, the same
    // three saved as a template get both flags, and a job with one imposition gets 0.
    unsigned kind = count > 1 ? JobFile::KindSeveral : 0;
    if (!isJob)
        kind |= JobFile::KindTemplate;

    file.BeginBlock(JobFile::HeaderBlock);
    file.PutUInt(kind, JobFile::TagKind);
    file.PutUInt(count, JobFile::TagImpositionCount);
    file.PutUInt(doc.autofill ? 1 : 0, JobFile::TagSharedPages);
    file.PutUInt(job.limitbleed ? 1 : 0, JobFile::TagLimitBleed);
    file.PutDouble(job.bleedlimit, JobFile::TagBleedLimit);
    if (isJob)
    {
        // PutBool opens a block here and stores the group count with it; the group ids follow
        // inside, and the EndBlock after the loop closes it.
        file.PutBool(groups.GetGroupCount(), JobFile::GroupListBlock);
        for (int i = 0; i < groups.GetGroupCount(); ++i)
            file.PutUInt(static_cast<unsigned>(groups.GetGroupId(i)), JobFile::TagGroupId);
        file.EndBlock();
    }
    file.PutUInt(static_cast<unsigned>(doc.GetLengthUnit()), JobFile::TagLengthUnit);
    file.PutUInt(static_cast<unsigned>(doc.GetWidthUnit()), JobFile::TagLineUnit);
    // The saved flag goes out as it stood before this write, because it is raised only after the
    // file has been closed.
    if (writeFileState)
    {
        file.PutString(jobname, JobFile::TagFileName);
        file.PutString(jobpath, JobFile::TagFilePath);
        file.PutUInt(saved ? 1 : 0, JobFile::TagSaved);
    }

    // Writing the last state is not a save by the user: it leaves the job's name, its path and the
    // file history as they are.
    const bool lastState = !GetLastStatePath().empty() && path == GetLastStatePath();
    if (!lastState && isJob)
    {
        // A saved job keeps its own name rather than following its template
        // and first source file.
        job.templatename.clear();
        job.basename.clear();
        // From here on MakeDefaultFileName returns jobname unchanged.
        job.hasfilename = true;
    }
    job.SaveJobSettings(file, lastState, doc.GetLengthUnit());
    // Files no mark shows any longer are not written.
    job.PruneMarkFiles();
    job.SaveMarkFiles(file);

    for (unsigned i = 0; i < count; ++i)
    {
        Montaz& imposition = *order[i];
        // The value stored with the block is the place in tab order, not the imposition's id. The
        // reader looks the block up by this number, so it must run from 0 without gaps.
        file.PutBool(static_cast<int>(i), JobFile::ImpositionBlock);
        imposition.SaveLayout(file);
        imposition.SaveParams(file);
        imposition.GetKrizky().Save(file, static_cast<int>(imposition.GetPositionCount()));
        file.EndBlock();
    }

    if (isJob)
        WriteSourceFiles(file);

    // Success is known only once Close has returned. The job's name and path, the file history and
    // the saved marks are therefore updated after it, and a failed write leaves them alone.
    if (!file.Close())
    {
        if (showErrors)
        {
            wxString text = GetTextForKey(wxS("MSG/SAVEERRORFILENAME"));
            text.Replace(wxS("%1"), file.GetFileName());
            ShowMessage(3, text, GetTextForKey(wxS("MSG/ERROR")));
        }
        return false;
    }

    if (!lastState && !keepName)
    {
        // Only a job written with the extension vlx, in upper or lower case, becomes the open
        // file. A job written under another extension, or a template, enters the history but
        // leaves jobname and jobpath as they were.
        if (isJob && wxFileName(path).GetExt().IsSameAs(wxS("vlx"), false))
        {
            jobname = name;
            jobpath = path;
        }
        AddToFileHistory(path, isJob);
    }
    if (isJob)
    {
        saved = true;
        // Only the current undo step matches what was just written, so the other steps lose their
        // mark.
        for (std::size_t i = 0; i < undosteps.size(); ++i)
            undosteps[i]->saved = static_cast<int>(i) == currentundo;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Reading

bool CProstredi::CheckFileVersion(DataFile& file, bool allowCancel, bool quiet)
{
    const int version = JobFile::VersionNumber(file);
    if (version >= JobFile::FirstKnownVersion && version <= JobFile::LastKnownVersion)
        return true;
    const bool newer = version > JobFile::LastKnownVersion;
    const wxString text = GetTextForKey(newer ? wxS("MSG/NEWERFILE") : wxS("MSG/OLDERFILE"));
    // A file from a later version holds what this one cannot read: reading
    // on would lose its contents silently, so it is refused, not warned of.
    if (newer)
    {
        if (!quiet && mainwindow)
            AskJobFileQuestion(15, text, GetTextForKey(wxS("MSG/WARNING")), wxOK, {}, wxID_OK);
        return false;
    }
    // An older file can still be read, so it goes ahead unasked when there is no window or the
    // load is quiet. Otherwise only Cancel stops it, and that button is offered only with
    // allowCancel.
    if (quiet || !mainwindow)
        return true;
    const int answer = AskJobFileQuestion(16, text, GetTextForKey(wxS("MSG/WARNING")),
                                          allowCancel ? (wxOK | wxCANCEL) : wxOK, {wxID_CANCEL},
                                          wxID_OK);
    return answer != wxID_CANCEL;
}

wxString CProstredi::MakeUniqueImpositionName(const wxString& name, const Montaz* self) const
{
    const CSkupMont& job = Own(*document).GetOwnSkupMont();
    const wxString candidate = WithoutExtension(name);
    // The imposition being named is left out of the comparison, so its own present name does not
    // count as taken.
    const auto taken = [&](const wxString& text)
    {
        for (const Montaz* m : job.GetJobOrder())
        {
            if (m != self && m->GetName() == text)
                return true;
        }
        return false;
    };
    // Every imposition is compared with every candidate, so the result is
    // free even when a numbered name comes before the plain one in the tabs.
    int n = 0;
    // With "Cover" and "Cover_1" taken, the loop tries "Cover", "Cover_1" and "Cover_2" and stops
    // at n = 2.
    while (taken(n == 0 ? candidate : wxString::Format(wxS("%s_%i"), candidate, n)))
        ++n;
    return n > 0 ? wxString::Format(wxS("%s_%i"), candidate, n) : name;
}

// Returns false only when the user cancels, and the callers then report the load as failed. Jobs
// without a main window and modes other than quick and standard pass straight through.
bool CProstredi::FitModeToJob(bool silent)
{
    if (!mainwindow)
        return true;
    DocumentData& doc = Own(*document);
    const int mode = doc.GetMode();
    if (mode != DataProstredi::ModeQuick && mode != DataProstredi::ModeStandard)
        return true;
    CSkupMont& job = doc.GetOwnSkupMont();
    const Montaz* first = job.GetFirstMontaz();
    if (doc.GetOwnPageGroups().GetGroupCount() < 2 && job.GetCount() < 2 && !doc.autofill &&
        (!first || first->FitsWorkingMode(mode)))
        return true;

    // The same test again, now against standard mode, picks the mode to offer. One imposition too
    // rich for quick mode but fine for standard leads to standard, unless expertmode is set; two
    // impositions, several page groups or automatic fill lead to expert mode.
    const bool standardFits = doc.GetOwnPageGroups().GetGroupCount() < 2 && job.GetCount() < 2 &&
                              !doc.autofill &&
                              (!first || first->FitsWorkingMode(DataProstredi::ModeStandard));
    const int target =
        standardFits && !expertmode ? DataProstredi::ModeStandard : DataProstredi::ModeExpert;
    if (silent || !GetJobFileDialogs().showMessage)
    {
        doc.SetMode(target, false);
        return true;
    }
    const bool plain = standardFits || expertmode;
    // A kept No would leave every later job in a mode that cannot show it.
    const int answer = AskJobFileQuestion(
        plain ? 20 : 21, GetTextForKey(plain ? wxS("MSG/ERRMODE") : wxS("MSG/ERRMODEEXT")),
        GetTextForKey(wxS("MSG/QUERY")), wxYES_NO | wxCANCEL, {wxID_NO, wxID_CANCEL}, wxID_YES);
    if (answer == wxID_CANCEL)
        return false;
    // No keeps the present mode and still lets the load go on.
    if (answer == wxID_YES)
        doc.SetMode(target, false);
    return true;
}

bool CProstredi::ReadJob(DataFile& file, const wxString& name, bool showErrors, bool* changedOut,
                         bool linkFlag, bool keepReplace, bool quiet)
{
    const LoadFontReplacements replacements;
    // Only the GUI thread touches the windows.
    if (!quiet && mainwindow && wxIsMainThread() && mainwindow->GetToolState() == 4)
        mainwindow->SetToolState(3);
    file.Rewind();
    if (!quiet)
        NotifyDataChanged(true);
    DocumentData& doc = Own(*document);
    CSkupMont& job = doc.GetOwnSkupMont();
    job.pagecolours.Clear();

    if (!file.IsUsable())
    {
        ReportFileError(file);
        return false;
    }
    unsigned kind = JobFile::KindTemplate;
    if (!ReadHeaderKind(file, quiet, kind))
    {
        ReportFileError(file);
        return false;
    }

    // Without the template flag the file is a job and is read here, together with its source
    // files. Templates go to LoadImpositions, which rewinds and reads the header again itself.
    if ((kind & JobFile::KindTemplate) == 0)
    {
        // The version is checked on this branch only, because LoadImpositions checks it for
        // templates; checking before the branch would put the question twice.
        if (!CheckFileVersion(file, showErrors, quiet))
            return false;
        // The two lists run side by side: storedIds[i] is an imposition's id in the file and
        // newIds[i] the id it received here. ReadSourceFiles takes them, so the impositions must
        // be read first.
        std::vector<int32_t> storedIds;
        std::vector<int32_t> newIds;
        if (!ReadImpositions(file, false, storedIds, newIds, showErrors, changedOut, linkFlag,
                             quiet, quiet))
            return false;
        bool groupsRead = false;
        if (!ReadSourceFiles(file, storedIds, newIds, &groupsRead, showErrors, changedOut, quiet))
            return false;
        if (!FitModeToJob(false))
            return false;
        if (!GetLastStatePath().empty() && file.GetFileName() == GetLastStatePath())
        {
            job.templatename.clear();
            job.basename.clear();
            job.hasfilename = true;
        }
        if (!quiet)
            AddToFileHistory(file.GetFileName(), true);
        job.CollectMarkColours();
        // Path and name change only after every step that can fail, so a refused or cancelled load
        // does not pass for the open file.
        jobpath = file.GetFileName();
        jobname = name;
        return true;
    }

    if (!LoadImpositions(file, name, false, false, showErrors, changedOut, false, false, true,
                         linkFlag, keepReplace, quiet, quiet))
        return false;
    return FitModeToJob(false);
}

bool CProstredi::LoadImpositions(DataFile& file, const wxString& name, bool intoCurrent,
                                 bool newImpositionFirst, bool allowCancel, bool* changedOut,
                                 bool noAutoSingle, bool silentModeSwitch, bool addToHistory,
                                 bool linkFlag, bool keepReplace, bool batch, bool quiet)
{
    const LoadFontReplacements replacements;
    // The reading itself runs on a worker while the main window waits; there
    // this function runs again, off the GUI thread, and reads at once. The
    // canvas leaves mark editing here, on the GUI thread.
    if (mainwindow && wxIsMainThread() && !quiet && mainwindow->GetToolState() == 4)
        mainwindow->SetToolState(3);
    // The busy-loop test keeps a call made while the window is already waiting from starting
    // another worker; that call reads at once. The lambda captures by reference, so these
    // arguments must outlive the worker's run.
    if (mainwindow && wxIsMainThread() && !mainwindow->IsInBusyLoop())
        return RunWorkThread(WorkLoadImpositions, GetTextForKey(wxS("MSG/LOADIMPOSITION")),
                             [&]
                             {
                                 return LoadImpositions(file, name, intoCurrent, newImpositionFirst,
                                                        allowCancel, changedOut, noAutoSingle,
                                                        silentModeSwitch, addToHistory, linkFlag,
                                                        keepReplace, batch, quiet);
                             });

    // Only the GUI thread touches the windows.
    if (!quiet && mainwindow && wxIsMainThread() && mainwindow->GetToolState() == 4)
        mainwindow->SetToolState(3);
    file.Rewind();
    if (!quiet)
        NotifyDataChanged(true);
    if (!file.IsUsable())
    {
        ReportFileError(file);
        return false;
    }
    if (!CheckFileVersion(file, allowCancel, quiet))
        return false;
    unsigned kind = JobFile::KindTemplate;
    if (!ReadHeaderKind(file, quiet, kind))
    {
        ReportFileError(file);
        return false;
    }

    // Several impositions cannot go into a single one, so this is refused before any imposition is
    // touched.
    if ((kind & JobFile::KindSeveral) != 0 && intoCurrent)
    {
        if (mainwindow && !quiet)
            ShowMessage(3, GetTextForKey(wxS("MSG/ERRMOREIMPO")), GetTextForKey(wxS("MSG/ERROR")));
        return false;
    }

    DocumentData& doc = Own(*document);
    CSkupMont& job = doc.GetOwnSkupMont();
    // Equality with KindTemplate means the KindSeveral flag is absent. Such a template replaces
    // only the current imposition of a job that has several, unless the caller asks otherwise. XML
    // files are left out, because one without a stored kind gets this same value by default.
    if (kind == JobFile::KindTemplate && job.GetCount() > 1 && !noAutoSingle && !keepReplace &&
        file.IsBinary())
        intoCurrent = true;

    // Set before the reading starts, because a read that fails half way may already have altered
    // the document.
    if (changedOut)
        *changedOut = true;
    if (newImpositionFirst && !AppendImposition())
        return false;

    std::vector<int32_t> storedIds;
    std::vector<int32_t> newIds;
    if (!ReadImpositions(file, intoCurrent, storedIds, newIds, allowCancel, changedOut, linkFlag,
                         batch, quiet))
        return false;

    PageGroups& groups = doc.GetOwnPageGroups();
    // ImportFiles uses this mode to orient pages added later, except in quick mode.
    if (groups.GetGroupCount() == 1)
        groups.GetGroupAt(0).autoOrientMode = static_cast<int32_t>(job.groupmode);

    if (!intoCurrent)
    {
        // The job now comes from a template and has no file of its own. A template "Book.xml"
        // proposes the name "Book.vlx", unless the job already has a file name.
        jobpath.clear();
        if (!job.hasfilename)
            jobname = WithoutExtension(wxFileName(name).GetFullName()) + wxS(".vlx");
    }
    if (addToHistory && !quiet)
        AddToFileHistory(file.GetFileName(), false);
    job.ResetPositionSizes(intoCurrent);
    job.CollectMarkColours();
    return FitModeToJob(silentModeSwitch);
}

bool CProstredi::ReadImpositions(DataFile& file, bool intoCurrent, std::vector<int32_t>& storedIds,
                                 std::vector<int32_t>& newIds, bool allowCancel, bool* changedOut,
                                 bool linkFlag, bool batch, bool quiet)
{
    if (!quiet)
        NotifyDataChanged(true);
    DocumentData& doc = Own(*document);
    CSkupMont& job = doc.GetOwnSkupMont();
    PageGroups& groups = doc.GetOwnPageGroups();
    const bool binary = file.IsBinary();
    lastopenedfile = file.GetFileName();

    const auto fail = [&]
    {
        ReportFileError(file);
        return false;
    };

    // The present number of impositions stands in when an XML file gives no count; blocks that are
    // then not found are skipped in the loop. A binary file without a count is refused.
    unsigned count = job.GetCount();
    if (!file.FindTagAnywhere(JobFile::HeaderBlock, true) ||
        !file.FindUInt(count, JobFile::TagImpositionCount))
    {
        if (binary)
            return fail();
        count = job.GetCount();
    }

    // No job holds more impositions than there are ids; a count beyond that
    // is damage, and searching for each missing block would never end.
    if (count > static_cast<unsigned>(CSkupMont::HighestImpositionId) + 1)
        return fail();

    bool bleedRead = false;
    // These values belong to the whole job. When a template goes into the current imposition they
    // are left alone, since the other impositions depend on them too.
    if (!intoCurrent)
    {
        unsigned value = 0;
        if (file.FindUInt(value, JobFile::TagSharedPages))
        {
            doc.autofill = value != 0;
            if (doc.autofill)
            {
                if (!batch)
                    NotifyDataChanged(true);
                if (!groups.HasAllImpositionsTag())
                    groups.TagAllPages(DataProstredi::AutoFillTag);
            }
        }
        if (file.FindUInt(value, JobFile::TagLimitBleed))
        {
            job.limitbleed = value != 0;
            bleedRead = true;
            file.FindDouble(job.bleedlimit, JobFile::TagBleedLimit);
        }
    }

    // The document's own units are the defaults, so an XML file that names none is taken to be in
    // them. A binary file must name both.
    unsigned fileUnit = static_cast<unsigned>(doc.GetLengthUnit());
    unsigned fileLineUnit = static_cast<unsigned>(doc.GetWidthUnit());
    const bool unitFound = file.FindUInt(fileUnit, JobFile::TagLengthUnit);
    const bool lineUnitFound = file.FindUInt(fileLineUnit, JobFile::TagLineUnit);
    if (binary && (!unitFound || !lineUnitFound))
        return fail();
    // The limit was read before the file's unit was known, so it is converted only now. Without a
    // value from the file it is already in the document's unit, and converting it would scale it
    // wrongly.
    if (bleedRead)
        ConvertUnitInPlace(&job.bleedlimit, static_cast<int>(fileUnit), doc.GetLengthUnit());

    if (!intoCurrent)
    {
        job.LoadJobSettings(file, doc.GetLengthUnit());
        job.LoadMarkFiles(file, true);
    }

    // Existing impositions are filled again in order before new ones are added. Reading into the
    // current one starts there; otherwise it starts with the first.
    Montaz* target = intoCurrent ? job.FindCurrentMontaz() : job.GetFirstMontaz();
    if (!target)
    {
        const int id = job.AddMontaz(0);
        job.SelectMontaz(id, false);
        target = job.FindMontaz(id);
        if (!target)
            return fail();
    }
    if (!binary)
        file.Rewind();

    Montaz* last = nullptr;
    for (unsigned i = 0; i < count; ++i)
    {
        if (!file.FindValueAnywhere(i, JobFile::ImpositionBlock, false))
        {
            if (binary)
                return fail();
            // The target does not move on when a block is absent, so no imposition is left out in
            // between. If an XML file counts three but has only blocks 0 and 2, they fill the
            // first and second impositions.
            continue;
        }
        unsigned storedId = static_cast<unsigned>(target->GetId());
        if (!file.FindUInt(storedId, JobFile::TagImpositionId) && binary)
            return fail();
        // Both lists grow together, once per block found, so equal positions always belong to the
        // same imposition.
        storedIds.push_back(static_cast<int32_t>(storedId));
        newIds.push_back(target->GetId());
        wxString impositionName = target->GetName();
        if (!file.FindString(impositionName, JobFile::TagImpositionName) && binary)
            return fail();

        // Load can clear this flag, and the failure then passes without a further message here.
        bool showError = true;
        if (!target->Load(file, static_cast<int>(fileUnit), static_cast<int>(fileLineUnit), batch,
                          &showError))
        {
            if (showError)
                ReportFileError(file);
            return false;
        }
        // Load is given the file's units, and the change to the document's units comes after it.
        // Swapping the two would convert the old contents.
        target->SetUnits(static_cast<int>(fileUnit), doc.GetLengthUnit(), true);
        target->GetKrizky().SetLineWidthUnits(doc.GetWidthUnit());
        // Only here do the other impositions stay in the job, so only here can the stored name
        // clash with one of theirs.
        if (intoCurrent)
            impositionName = MakeUniqueImpositionName(impositionName, target);
        target->SetName(impositionName);
        target->fittowindow = true;
        last = target;
        if (intoCurrent)
            break;

        file.LeaveBlock();
        if (i + 1 < count)
        {
            Montaz* next = job.GetNextMontaz(target);
            if (!next)
            {
                const int id = job.AddMontaz(-1);
                if (id < 0)
                    return fail();
                job.SelectMontaz(id, false);
                next = job.FindMontaz(id);
            }
            target = next;
        }
    }

    if (!intoCurrent)
    {
        // Impositions beyond those of the file go, and so do their pages'
        // assignments.
        std::vector<int> surplus;
        // The ids are collected before anything is removed, because the walk needs each imposition
        // to find the next. If no block was read, last is null and the job keeps its impositions.
        for (Montaz* m = last ? job.GetNextMontaz(last) : nullptr; m; m = job.GetNextMontaz(m))
            surplus.push_back(m->GetId());
        for (int id : surplus)
        {
            job.RemoveMontaz(id);
            groups.UntagAllPages(id);
        }
    }

    if (!quiet)
    {
        // Links still carry ids from the file: an imposition stored as 5 may now have id 0. The
        // anchors are translated through the two lists before the links are put in order.
        job.RemapLinkAnchors(ToArray(storedIds), ToArray(newIds));
        job.NormaliseMarkLinks();
    }
    if (!mainwindow)
        return true;
    // Result 4 makes the whole load fail, and 1 tells the caller that the document changed.
    // Without a main window the function has already returned, so variable data is not linked
    // here.
    const int linked = job.LinkVariableData(true, 0, allowCancel, true, false, false, false,
                                            wxString(), linkFlag, wxString());
    if (linked == 1 && changedOut)
        *changedOut = true;
    return linked != 4;
}
