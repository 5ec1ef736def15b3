#include "CProstredi.h"
#include "TrimFormula.h"

#include "CSkupMont.h"
#include "DocumentData.h"
#include "HostModifiedList.h"
#include "JobFileFormat.h"
#include "MessageText.h"
#include "Montaz.h"
#include "PageAssignmentJob.h"
#include "PageGroups.h"
#include "SourceCheck.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"

#include <algorithm>
#include <memory>

#include <wx/filename.h>

namespace
{
// The job's impositions as the page readers and writers see them.
class JobAssignments : public PageAssignmentJob
{
public:
    explicit JobAssignments(const CSkupMont& job) : job(job) {}
    int GetImpositionCount() const override { return static_cast<int>(job.GetCount()); }
    int32_t GetImpositionId(int index) const override { return job.GetMontaz(index)->GetId(); }
    wxString GetImpositionName(int index) const override { return job.GetMontaz(index)->GetName(); }
    int32_t GetImpositionOrderIndex(int index) const override
    {
        return job.GetMontaz(index)->orderindex;
    }

private:
    const CSkupMont& job;
};

// The folder of a remembered path: a path that names a file (as a save
// dialog leaves it) gives that file's folder.
wxString FolderOf(const wxString& remembered)
{
    if (remembered.empty())
        return remembered;
    if (wxFileName::FileExists(remembered))
        return wxFileName(remembered).GetPath();
    return remembered;
}

// Reads the ids of the page groups that the header lists; false when the
// list is missing. A document without groups writes an empty list.
bool ReadGroupIds(DataFile& file, std::vector<int32_t>& ids, unsigned& fileUnit)
{
    if (!file.FindTagAnywhere(JobFile::HeaderBlock, true))
        return false;
    unsigned count = 0;
    if (!file.FindUInt(count, JobFile::GroupListBlock))
        return false;
    // No more groups than the file could hold entries for.
    count = std::min(count, 1000u);
    for (unsigned i = 0; i < count; ++i)
    {
        unsigned id = 0;
        if (!file.FindUInt(id, JobFile::TagGroupId))
            id = 0;
        ids.push_back(static_cast<int32_t>(id));
    }
    file.LeaveBlock();
    file.FindUInt(fileUnit, JobFile::TagLengthUnit);
    return true;
}
} // namespace

wxString CProstredi::GetFolderOfKind(int kind) const
{
    switch (kind)
    {
    case JobFile::FolderOfJob:
        return jobpath.empty() ? wxString() : wxFileName(jobpath).GetPath();
    case JobFile::FolderLastPdf:
        return FolderOf(lastpdfpath);
    case JobFile::FolderLastImpo:
        return FolderOf(lastimpopath);
    case JobFile::FolderLastTemplate:
        return FolderOf(lasttemplpath);
    case JobFile::FolderUserData:
        return userdatafolder;
    case JobFile::FolderProgram:
        return programfolder;
    case JobFile::FolderSamples:
        return samplespath;
    case JobFile::FolderTemplates:
        return templatespath;
    case JobFile::FolderLastOpened:
        return lastopenedfile.empty() ? wxString() : wxFileName(lastopenedfile).GetPath();
    default:
        return wxString();
    }
}

void CProstredi::AddSearchFolder(wxArrayString& list, int kind) const
{
    const wxString folder = GetFolderOfKind(kind);
    if (!folder.empty() && list.Index(folder, true) == wxNOT_FOUND)
        list.Add(folder);
}

void CProstredi::AddSearchFolders(wxArrayString& list, int kinds) const
{
    for (int kind = JobFile::FolderOfJob; kind <= JobFile::FolderLastOpened; kind <<= 1)
    {
        if ((kinds & kind) != 0)
            AddSearchFolder(list, kind);
    }
}

void CProstredi::WriteSourceFiles(DataFile& file)
{
    DocumentData& doc = static_cast<DocumentData&>(*document);
    PageGroups& groups = doc.GetOwnPageGroups();
    groups.UpdateUsedFiles();
    const PdfSoubory& table = groups.GetSourceFiles();

    bool nonPdf = false;
    file.PutBool(0, JobFile::SourceFilesBlock);
    file.PutUInt(static_cast<unsigned>(table.GetCount()), JobFile::TagFileCount);
    for (int i = 0; i < table.GetCount(); ++i)
    {
        const SourceFileInfo& entry = table.GetAt(i);
        file.PutString(entry.path, JobFile::TagPath);
        file.PutUInt(static_cast<unsigned>(std::max(0, entry.pageCount)), JobFile::TagPageCount);
        // A document with unsaved changes in the host is written without
        // stamps, so that it counts as changed when the job is read again.
        file.PutInt64(IsModifiedInHost(entry.path) ? 0 : static_cast<int64_t>(entry.fileSize),
                      JobFile::TagSize);
        file.PutInt64(IsModifiedInHost(entry.path) ? 0 : entry.modificationTime, JobFile::TagTime);
        file.PutUInt(static_cast<unsigned>(entry.fileType), JobFile::TagFileType);
        nonPdf = nonPdf || entry.fileType != 0;
    }
    file.EndBlock();
    if (nonPdf)
        file.SetFileVersion(JobFile::NonPdfSourceVersion);

    const JobAssignments assignments(doc.GetOwnSkupMont());
    for (int i = 0; i < groups.GetGroupCount(); ++i)
        groups.GetGroupAt(i).Save(file, assignments);
}

bool CProstredi::ReloadPageGroups(DataFile& file, const std::vector<int32_t>& ids)
{
    DocumentData& doc = static_cast<DocumentData&>(*document);
    PageGroups& groups = doc.GetOwnPageGroups();
    const JobAssignments assignments(doc.GetOwnSkupMont());
    for (int32_t id : ids)
    {
        groups.AddGroup(id);
        if (!groups.HasGroup(id))
            continue;
        PageGroup& group = groups.FindGroup(id);
        group.RemoveAllPages();
        group.ClearCurrentPage();
        PageGroupLoadArgs args;
        args.groupNumber = id;
        args.documentUnit = 1;
        args.fileUnit = 1;
        args.impositions = &assignments;
        args.jobThreadId = doc.GetRequestorId();
        if (!group.LoadPages(file, args, false))
            return false;
    }
    return true;
}

bool CProstredi::ReadSourceFiles(DataFile& file, const std::vector<int32_t>& storedIds,
                                 const std::vector<int32_t>& newIds, bool* groupsReadOut,
                                 bool askFlag, bool* changedOut, bool groupsOnly)
{
    return ReadPageGroupsOf(file, storedIds, newIds, groupsReadOut, askFlag, changedOut,
                            groupsOnly, nullptr);
}

bool CProstredi::AssignPagesFromTicket(DataFile& ticket, const PoleInputFile& sources,
                                       wxString* refusal)
{
    // The ticket's groups take their page lists, or every page of their
    // input files, over the template's impositions; the document's groups
    // change only once every group was read.
    ticket.Rewind();
    bool groupsRead = false;
    return ReadPageGroupsOf(ticket, std::vector<int32_t>(), std::vector<int32_t>(), &groupsRead,
                            false, nullptr, false, &sources, refusal) &&
           groupsRead;
}

bool CProstredi::ReadPageGroupsOf(DataFile& file, const std::vector<int32_t>& storedIds,
                                  const std::vector<int32_t>& newIds, bool* groupsReadOut,
                                  bool askFlag, bool* changedOut, bool groupsOnly,
                                  const PoleInputFile* inputFiles, wxString* refusal)
{
    DocumentData& doc = static_cast<DocumentData&>(*document);
    PageGroups& groups = doc.GetOwnPageGroups();
    const bool binary = file.IsBinary();
    if (!groupsOnly)
        NotifyDataChanged(true);

    std::vector<int32_t> ids;
    unsigned fileUnit = static_cast<unsigned>(doc.GetLengthUnit());
    if (!ReadGroupIds(file, ids, fileUnit))
    {
        if (binary)
        {
            ReportFileError(file);
            return false;
        }
        // An XML job without a list has one group per input-file group.
        for (int i = 0; i < std::max(1, file.GetPageGroupCount()); ++i)
            ids.push_back(i);
    }
    if (groupsOnly)
        return ReloadPageGroups(file, ids);

    // Everything is read into a table of its own first: a file that fails
    // half-way must leave the document's groups as they were.
    auto temporary = std::make_unique<PageGroups>(GetMainWindow(), doc.GetLengthUnit());
    file.SavePosition();
    if (file.FindTagAnywhere(JobFile::SourceFilesBlock, true))
    {
        unsigned count = 0;
        file.FindUInt(count, JobFile::TagFileCount);
        for (unsigned i = 0; i < count; ++i)
        {
            wxString path;
            unsigned pages = 0;
            int64_t size = 0;
            int64_t time = 0;
            unsigned type = 0;
            if (!file.FindString(path, JobFile::TagPath))
                break;
            file.FindUInt(pages, JobFile::TagPageCount);
            file.FindInt64(size, JobFile::TagSize);
            file.FindInt64(time, JobFile::TagTime);
            file.FindUInt(type, JobFile::TagFileType);
            if (!path.empty())
                temporary->GetSourceFiles().SetFile(path, static_cast<int32_t>(pages),
                                                    static_cast<uint64_t>(size), time,
                                                    static_cast<int32_t>(type));
        }
        file.LeaveBlock();
    }
    else
        file.RestorePosition();
    if (!binary)
        file.Rewind();

    const JobAssignments assignments(doc.GetOwnSkupMont());
    // The trim and bleed formulas of an XML job's pages wait for the pages'
    // boxes, which only the check of the source files below gives them.
    TrimFormulaList formulas;
    // Why a group could not be read: told once, to the caller that asks,
    // else to the window or the job.
    wxString reason;
    for (int32_t id : ids)
    {
        temporary->AddGroup(id);
        PageGroupLoadArgs args;
        args.groupNumber = id;
        args.documentUnit = doc.GetLengthUnit();
        args.fileUnit = static_cast<int>(fileUnit);
        args.impositions = &assignments;
        args.fileIds = storedIds;
        args.jobIds = newIds;
        args.jobThreadId = doc.GetRequestorId();
        args.inputFiles = inputFiles;
        args.formulas = binary ? nullptr : &formulas;
        args.refusal = &reason;
        if (!temporary->FindGroup(id).LoadPages(file, args, false))
        {
            // A reason from the page reader names its own file; the general
            // one does not, and the window then names the job.
            const bool general = reason.empty();
            if (general)
                reason = FileErrorText(file);
            if (refusal)
                *refusal = reason;
            else if (mainwindow)
                ShowMessage(3, general ? WithFileNamed(reason, file.GetFileName()) : reason,
                            GetTextForKey(wxS("MSG/ERROR")));
            else
                AddJobReportEntry(JobReportFileError, GetBatchThreadId(), reason, wxString());
            return false;
        }
    }

    wxArrayString folders;
    AddSearchFolder(folders, JobFile::FolderLastPdf);
    AddSearchFolder(folders, JobFile::FolderSamples);
    AddSearchFolder(folders, JobFile::FolderLastOpened);
    const wxString jobFolder = wxFileName(file.GetFileName()).GetPath();
    if (!jobFolder.empty() && folders.Index(jobFolder, true) == wxNOT_FOUND)
        folders.Add(jobFolder);

    const int32_t flags =
        CheckSourceFiles(*temporary, doc.GetRequestorId(), doc.GetLengthUnit(), askFlag, askFlag,
                         true, folders, !binary, doc.GetMode(), jobFolder, !binary);
    if (changedOut)
        *changedOut = (flags & SourceCheckChanged) != 0;
    // A check that stopped has told its reason itself (its questions, or
    // the job's report for an automatic job); a caller that asks is given
    // it too, so that a stop never comes without one.
    if ((flags & SourceCheckStop) != 0)
    {
        if (refusal && refusal->empty())
        {
            wxString names;
            for (const SourceFileInfo& entry : temporary->GetSourceFiles().GetFiles())
                names += (names.empty() ? wxString() : wxString(wxS(", "))) + entry.path;
            *refusal = FormatMsgStr(GetText(TXT_MSG_UPDATEERROR), names);
        }
        return false;
    }
    if (!formulas.IsEmpty())
        temporary->ApplyTrimFormulas(formulas, static_cast<int>(fileUnit));

    if ((flags & SourceCheckDeclined) != 0)
        groups.userDeclined = true;
    if (groupsReadOut)
        *groupsReadOut = true;
    const bool interactive = mainwindow != nullptr;
    for (int i = groups.GetGroupCount() - 1; i >= 0; --i)
    {
        const int32_t id = groups.GetGroupId(i);
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            groups.RemoveGroup(id, interactive);
    }
    groups.GetSourceFiles().MergeFrom(temporary->GetSourceFiles());
    for (int32_t id : ids)
    {
        // Ids outside the table's range were read into the fallback group,
        // which the document does not take over.
        if (!temporary->HasGroup(id))
            continue;
        groups.AddGroup(id);
        groups.ClearGroup(id);
        PageGroup& target = groups.FindGroup(id);
        const PageGroup& source = temporary->FindGroup(id);
        target.autoOrientMode = source.autoOrientMode;
        for (int p = 0; p < source.GetPageCount(); ++p)
            target.pages.Add(source.pages[static_cast<std::size_t>(p)]);
        target.InvalidateFilter();
        target.changeStamp = -1;
    }
    for (int i = 0; i < groups.GetGroupCount(); ++i)
        groups.GetGroupAt(i).ClearCurrentPage();
    groups.UpdateUsedFiles();
    return true;
}
