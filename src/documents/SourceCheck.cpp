/*
 * Brings a job's pages into line with their source files: it finds files that moved, adds or
 * removes pages when a file's page count changed, and rereads pages whose files differ.
 * CheckSourceFiles drives the full check: a Resolver run settles missing files and page counts,
 * then the engine compares the pages and rereads them. ScanChangedFiles and CheckChangedFiles form
 * a path without questions, and RecountPages only drops pages a file no longer has. The state they
 * share is the PageGroups object with its sourceFiles table, and a page belongs to a table entry
 * by equal file name. Engine results are read right after each Queue call.
 */
#include "SourceCheck.h"

#include "EngineRequests.h"
#include "FileStamp.h"
#include "FileType.h"
#include "HostModifiedList.h"
#include "HostServices.h"
#include "MessageText.h"
#include "PageGroups.h"
#include "PdfSoubory.h"
#include "SourceCheckDialogs.h"
#include "SourceCheckEngine.h"
#include "TextTable.h"

#include <utility>
#include <vector>

#include <wx/filename.h>

// Atomic, so another thread can read it without a lock. Only interactive checks set it; a check
// run for an automatic job leaves it alone.
std::atomic<bool> SourceCheckRunning{false};

namespace
{
// Message ids, the keys of remembered answers.
constexpr int ReadErrorMessageId = 3;
constexpr int BoxesChangedMessageId = 5;
// Shared by the replacement question, the not-found notice and the cannot-open notice, so these
// three have one key between them.
constexpr int FileMessageId = 6;
constexpr int MorePagesMessageId = 7;
constexpr int FewerPagesMessageId = 44;

// Requestor 0 is the user at the screen. Every other value counts as an automatic job, which must
// not be shown a dialog.
bool IsInteractive(int32_t requestor)
{
    return requestor == 0;
}

// A file of that name in the folder.
wxString PathInFolder(const wxString& folder, const wxString& fullName)
{
    wxFileName name(folder, fullName);
    return name.GetFullPath();
}

bool IsExistingFile(const wxString& path)
{
    // The stamp values are thrown away; only the success of reading them matters here.
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    return GetFileStamp(path, size, time, type);
}

// The page count of one file through the engine; -1 when it cannot be
// counted or does not exist.
int32_t CountOneFile(int32_t requestor, const wxString& path)
{
    PdfSoubory table;
    // The entry starts with a count of 0 as a placeholder, and the engine request puts the real
    // count into this one-entry table.
    table.UpdateFile(path, 0, false);
    if (table.FindFile(path) < 0)
        return -1;
    QueueCountSourcePages(requestor, table);
    return table.GetPageCount(path);
}

// Sets the interactive check's flag for the life of the check.
class RunningScope
{
public:
    // The flag is a plain bool and not a counter, so two interactive scopes must not overlap: the
    // first one to end would clear it for both.
    explicit RunningScope(int32_t requestor) : interactive(IsInteractive(requestor))
    {
        if (interactive)
            SourceCheckRunning.store(true);
    }
    ~RunningScope()
    {
        if (interactive)
            SourceCheckRunning.store(false);
    }
    // A copy would clear the flag in its own destructor while the original check is still running.
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    bool interactive;
};

// What the check asks and tells. The interactive user sees message boxes. An
// automatic job never does: its notices go to its report (the requestor's
// error event), and each question is given the answer passed as
// automaticAnswer.
class Conversation
{
public:
    Conversation(PageGroups& groups, int32_t requestor) : groups(groups), requestor(requestor) {}

    // The message is taken by value so that the parent window can be filled in here; callers leave
    // it unset. For an automatic job the message is dropped and the caller's automaticAnswer comes
    // back, so callers must choose that value as the job's real decision.
    int Ask(SourceCheckMessage message, int automaticAnswer) const
    {
        if (!IsInteractive(requestor))
            return automaticAnswer;
        message.parent = groups.GetParentWindow();
        return ShowSourceCheckMessage(message);
    }

    void Notify(int messageId, const wxString& text, const wxString& title) const
    {
        if (!IsInteractive(requestor))
        {
            // The report gets the text alone; the title and the message id are used only for the
            // message box.
            PostRequestorError(requestor, text);
            return;
        }
        SourceCheckMessage message;
        message.parent = groups.GetParentWindow();
        message.messageId = messageId;
        message.buttons = SourceCheckOk;
        message.message = text;
        message.title = title;
        ShowSourceCheckMessage(message);
    }

private:
    PageGroups& groups;
    int32_t requestor;
};

// Tells the user or the job that the pages keep the boxes they had: they
// could be neither compared with their files nor read again. The pages stay,
// and the answer is that of an update that did not happen.
int32_t ReportPagesNotUpdated(PageGroups& groups, int32_t requestor)
{
    wxString names;
    // Every file of the table is named, not just those that changed, because the failure concerns
    // the request as a whole. Two entries give "a.pdf, b.pdf".
    for (const SourceFileInfo& entry : groups.sourceFiles.GetFiles())
        names += (names.empty() ? wxString() : wxString(wxS(", "))) + entry.path;
    Conversation(groups, requestor)
        .Notify(ReadErrorMessageId, FormatMsgStr(GetText(TXT_MSG_UPDATEERROR), names),
                GetText(TXT_MSG_ERROR));
    return SourceCheckDeclined;
}

// One run of ResolveSourceFiles. The file loop runs twice: the first pass
// only collects the candidates for missing files, which are then counted in
// one engine request; the second pass acts.
class Resolver
{
public:
    Resolver(PageGroups& groups, int32_t requestor, bool canCancel, bool offerLessCancel,
             bool canSkip, const wxArrayString& folders, int noAsk, int value,
             const wxString& jobFolder)
        : groups(groups), files(groups.sourceFiles), requestor(requestor), canCancel(canCancel),
          offerLessCancel(offerLessCancel), folders(folders), noAsk(noAsk), value(value),
          jobFolder(jobFolder), talk(groups, requestor)
    {
        // The button sets are fixed once for the run. Extra, which the replacement question labels
        // as replacing all, is offered only when the table holds more than one file.
        questionButtons = SourceCheckYes;
        if (files.GetCount() > 1)
            questionButtons |= SourceCheckExtra;
        if (canCancel)
            questionButtons |= SourceCheckCancel;
        if (canSkip)
            questionButtons |= SourceCheckNo;
        // The not-found notice uses Ignore for skipping where the questions use No, so the two
        // answers must be handled separately.
        noticeButtons = SourceCheckOk;
        if (canCancel)
            noticeButtons |= SourceCheckCancel;
        if (canSkip)
            noticeButtons |= SourceCheckIgnore;
    }

    int32_t Run()
    {
        // The fresh counts go into a copy, so files keeps the counts known before. The difference
        // between the two tables is what shows that a file grew.
        counted = files;
        QueueCountSourcePages(requestor, counted);
        for (int pass = 0; pass < 2; ++pass)
        {
            // Files that could be counted get the fewer-pages check in the first pass too. Once
            // the surplus pages are removed there, the second pass finds no page beyond the count
            // and does not ask again.
            for (int i = 0; i < files.GetCount() && !finished; ++i)
                CheckFile(pass == 1, i);
            if (finished)
                return result;
            // Counting all candidates between the passes saves one engine request per missing
            // file.
            if (pass == 0)
                QueueCountSourcePages(requestor, candidates);
        }
        return result;
    }

private:
    // Ends the run with the flag added to the result so far.
    void StopWith(int32_t flag)
    {
        result |= flag;
        finished = true;
    }
    // Ends the run with exactly this result, earlier flags dropped.
    void StopExactly(int32_t value)
    {
        result = value;
        finished = true;
    }

    // Covers the page-count questions only. The questions about missing files do not look at
    // noAsk, so they still appear for an interactive user when noAsk is 1.
    bool AskPositively() const { return noAsk == 1 || !IsInteractive(requestor); }

    void CheckFile(bool acting, int i)
    {
        // A copy is needed, because the entry may be renamed below while the old path still serves
        // to find the pages and the counted entry.
        const wxString path = files.GetAt(i).path;
        const int32_t count = counted.GetPageCount(path);
        // A count of -1 sends the file to the search for a replacement. A count of 0 does not: it
        // falls through to HandleFewerPages, which reports the file if pages refer to it.
        if (count == -1)
        {
            if (!HandleMissing(acting, i, path))
                return;
        }
        else if (acting && count > files.GetAt(i).pageCount)
        {
            HandleMorePages(i, path, files.GetAt(i).pageCount);
        }
        // HandleMorePages may have ended the run, for example on Cancel; a further question must
        // not follow then.
        if (!finished)
            HandleFewerPages(i);
    }

    // The count of a candidate from the batch counted between the passes,
    // else counted on its own.
    int32_t CandidateCount(const wxString& candidate) const
    {
        // Candidates enter the batch with 0, so anything below 1 means there is no usable count.
        // The second pass searches anew and may also come up with a candidate the batch does not
        // hold.
        const int32_t n = candidates.GetPageCount(candidate);
        return n >= 1 ? n : CountOneFile(requestor, candidate);
    }

    // The counted copy follows a file that moved: the old entry takes the new
    // path and count, or the new file is added when the old one is not there.
    void MoveCounted(const wxString& oldPath, const wxString& newPath, int32_t pageCount)
    {
        // HandleFewerPages looks the count up under the new path, so this step has to come with
        // each rename, or the relocated file would be missed there.
        const int index = counted.FindFile(oldPath);
        if (index >= 0)
            counted.ReplaceFile(newPath, pageCount, index);
        else
            counted.UpdateFile(newPath, pageCount, false);
    }

    // Answers whether the file's page checks follow.
    bool HandleMissing(bool acting, int i, const wxString& path)
    {
        bool same = false;
        wxString candidate;
        const bool found =
            counted.FindMovedFile(counted.FindFile(path), folders, same, candidate, jobFolder);
        if (!acting)
        {
            // The first pass stops here: it notes the candidate for the batch count and changes
            // neither the pages nor the file table.
            if (found)
                candidates.UpdateFile(candidate, 0, false);
            return false;
        }
        if (!found)
            return HandleNotFound(i, path);

        const int32_t n = CandidateCount(candidate);
        // A candidate recognised as the same file is taken without a question, for automatic jobs
        // as well. The table entry then receives both the new path and the new count.
        if (same)
        {
            groups.RenameFile(path, candidate);
            MoveCounted(path, candidate, n);
            files.ReplaceFile(candidate, n, i);
            result |= SourceCheckChanged;
            return true;
        }

        // This comes before the question and also holds after "replace all": a different file that
        // yields no pages is never put in place of the missing one.
        if (n < 1)
        {
            talk.Notify(FileMessageId, GetText(TXT_MSG_FILENOTOPEN), GetText(TXT_MSG_ERROR));
            StopWith(SourceCheckStop);
            return false;
        }
        int answer = SourceCheckYes;
        // Once the user has chosen to replace all, later files keep the Yes set above and are
        // swapped without a message.
        if (!replaceAll)
        {
            SourceCheckMessage message;
            message.messageId = FileMessageId;
            message.buttons = questionButtons;
            message.message = FormatMsgStr2(GetText(TXT_MSG_ANOTHERFILEFOUND), path, candidate);
            message.title = GetText(TXT_MSG_FILENOTFOUNDTITLE);
            message.yesLabel = GetText(TXT_MSG_ANOTHERREPLACE);
            message.extraLabel = GetText(TXT_MSG_ANOTHERREPLACEALL);
            message.noLabel = GetText(TXT_MSG_ANOTHERFIND);
            // An automatic job never takes a file other than the one it
            // recorded: it goes on as if nothing had been found.
            answer = talk.Ask(message, 0);
        }
        switch (answer)
        {
        case SourceCheckCancel:
            // Both bits are set, and CheckSourceFiles tests Stop first, so this ends as a stop and
            // not merely as a declined update.
            StopExactly(SourceCheckStop | SourceCheckDeclined);
            return false;
        case SourceCheckIgnore:
            StopExactly(SourceCheckIgnored | SourceCheckDeclined);
            return false;
        case SourceCheckExtra:
            // The choice lasts for the rest of this run only, since the flag lives in the
            // Resolver.
            replaceAll = true;
            [[fallthrough]];
        case SourceCheckYes:
            groups.RenameFile(path, candidate);
            MoveCounted(path, candidate, n);
            files.RenameFile(candidate, i);
            return true;
        case SourceCheckNo:
            return Locate(i, path);
        default:
            return HandleNotFound(i, path);
        }
    }

    bool HandleNotFound(int i, const wxString& path)
    {
        // An automatic job has nobody to locate the file, so it records the missing file in its
        // report and ends with Stop alone, dropping flags gathered from earlier files.
        if (!IsInteractive(requestor))
        {
            const wxString text = FormatMsgStr(GetText(TXT_MSG_FILEREADERROR), path);
            AddJobReportEntry(JobReportMissingFile, requestor, text, wxString());
            StopExactly(SourceCheckStop);
            return false;
        }
        SourceCheckMessage message;
        message.messageId = FileMessageId;
        message.buttons = noticeButtons;
        message.message = FormatMsgStr(GetText(TXT_MSG_FILENAMENOTFOUND), path);
        message.title = GetText(TXT_MSG_FILENOTFOUNDTITLE);
        switch (talk.Ask(message, 0))
        {
        // OK does not accept the loss of the file; it leads to the file dialog.
        case SourceCheckOk:
            return Locate(i, path);
        case SourceCheckCancel:
            StopWith(SourceCheckStop);
            return false;
        case SourceCheckIgnore:
            groups.userDeclined = true;
            StopWith(SourceCheckDeclined);
            return false;
        default:
            // With any other answer the file stays missing but the run goes on, and the page check
            // that follows reports it if pages still use it.
            return true;
        }
    }

    // The user locates a missing file; an automatic job cannot, which ends
    // the run as a cancelled dialog would.
    bool Locate(int i, const wxString& path)
    {
        wxString chosen;
        bool ok = false;
        if (IsInteractive(requestor))
        {
            const wxString wildcard = GetPdfOrImageWildcard();
            // The dialog is opened only if the busy state could be entered, and EndBusy must
            // follow on each way out after that. A refusal stops the run before a dialog appears.
            if (!BeginBusy(true))
            {
                StopWith(SourceCheckStop);
                return false;
            }
            const wxFileName name(path);
            ok = ChooseSourceFile(path, name.GetPath(), name.GetFullName(), wildcard, chosen);
            EndBusy();
        }
        if (!ok)
        {
            groups.userDeclined = true;
            // With canCancel a dismissed dialog counts as a stop, which makes CheckSourceFiles
            // clear pagesLoaded. Without it the update is only declined and pagesLoaded stays as
            // it was.
            StopWith(canCancel ? SourceCheckDeclined | SourceCheckStop : SourceCheckDeclined);
            return false;
        }

        const int32_t n = CountOneFile(requestor, chosen);
        if (n < 1)
        {
            talk.Notify(FileMessageId, GetText(TXT_MSG_FILENOTOPEN), GetText(TXT_MSG_ERROR));
            StopWith(SourceCheckStop);
            return false;
        }
        // The pages, the counted copy and the file table must all move to the new path together,
        // because the later checks match them by path.
        groups.RenameFile(path, chosen);
        MoveCounted(path, chosen, n);
        files.RenameFile(chosen, i);
        RelocateNeighbours(i, wxFileName(chosen).GetPath());
        result |= SourceCheckChanged;
        return true;
    }

    // Files missing after the chosen one that lie beside it are taken from
    // there without a question, counted in one request. A file that cannot
    // be counted there is left to its own turn.
    void RelocateNeighbours(int chosenIndex, const wxString& folder)
    {
        std::vector<std::pair<wxString, wxString>> moves;
        PdfSoubory batch;
        // Only later files are looked at, as earlier ones already had their turn in this pass. If
        // the file at index 2 was located, the search covers index 3 to the end.
        for (int j = chosenIndex + 1; j < files.GetCount(); ++j)
        {
            const wxString oldPath = files.GetAt(j).path;
            // Files the engine could count are not missing and stay where they are, even if the
            // chosen folder holds a file of the same name.
            if (counted.GetPageCount(oldPath) != -1)
                continue;
            const wxString newPath = PathInFolder(folder, wxFileName(oldPath).GetFullName());
            if (!IsExistingFile(newPath))
                continue;
            moves.emplace_back(oldPath, newPath);
            batch.UpdateFile(newPath, 0, false);
        }
        if (moves.empty())
            return;
        QueueCountSourcePages(requestor, batch);
        for (const auto& [oldPath, newPath] : moves)
        {
            const int32_t n = batch.GetPageCount(newPath);
            // The index is looked up by the old path again instead of being kept from the first
            // loop; an entry no longer found is skipped.
            const int index = files.FindFile(oldPath);
            if (n < 1 || index < 0)
                continue;
            groups.RenameFile(oldPath, newPath);
            // With a count in place of -1, the file is not treated as missing when the main loop
            // reaches it, so no question about its whereabouts appears.
            MoveCounted(oldPath, newPath, n);
            files.RenameFile(newPath, index);
        }
    }

    void HandleMorePages(int i, const wxString& path, int32_t knownCount)
    {
        int32_t groupId = -1;
        int index = -1;
        // New pages are placed behind the last page known so far. If no group holds that page
        // there is no place for them, and the file is passed over without a question.
        if (!groups.FindPage(groupId, index, path, knownCount))
            return;
        // Done before the question, so the stamps are gone whatever the answer is, No and Cancel
        // included.
        files.ClearStampsAt(i);

        int answer = SourceCheckYes;
        if (!AskPositively())
        {
            SourceCheckMessage message;
            message.messageId = MorePagesMessageId;
            message.showCheckBox = true;
            // No is offered even without canSkip, since the pages already in the job can stay as
            // they are when the new ones are refused.
            message.buttons = questionButtons | SourceCheckNo;
            message.message = FormatMsgStr(GetText(TXT_MSG_FILEMOREPAGES), path);
            message.title = GetText(TXT_MSG_FILEMOREPAGESTITLE);
            answer = talk.Ask(message, SourceCheckYes);
        }
        if (answer == SourceCheckCancel)
        {
            StopWith(SourceCheckStop);
            return;
        }
        if (answer != SourceCheckYes)
            return;

        const wxFileName name(path);
        LoadSourceFilesRequest request;
        request.flag = 0;
        request.requestor = requestor;
        request.option = 1;
        request.folder = name.GetPath();
        request.fileNames.Add(name.GetFullName());
        request.pageGroups = &groups;
        request.groupId = groupId;
        // The added pages inherit the tags of the page they are inserted behind.
        request.tags = groups.FindGroup(groupId).GetPage(index).tags;
        request.value = value;
        request.table = &files;
        // For a file that grew from 4 to 6 pages, firstPage is 4, the count known before. If its
        // last known page sits at index 9 of the group, the insert index is 10.
        request.firstPage = knownCount;
        request.insertIndex = index + 1;
        const bool sent = QueueLoadSourceFiles(request);
        // The load was given this same table, so the stamps are cleared once more after it,
        // whether or not the request was sent.
        files.ClearStampsAt(i);
        if (!sent)
        {
            talk.Notify(ReadErrorMessageId, FormatMsgStr(GetText(TXT_MSG_UPDATEERROR), path),
                        GetText(TXT_MSG_ERROR));
            // The run is not ended here: the remaining files still get their turn, but the flag
            // keeps CheckSourceFiles from comparing and rereading afterwards.
            result |= SourceCheckDeclined;
            return;
        }

        // Read here as the outcome of the load. CheckSourceFiles sets it to true before the run,
        // so false at this point means the pages did not arrive.
        if (groups.pagesLoaded)
        {
            groups.FindGroup(groupId).InvalidateFilter();
            result |= SourceCheckChanged;
            return;
        }
        if (groups.showReadErrors)
            talk.Notify(ReadErrorMessageId, GetText(TXT_MSG_READERRORPDF), GetText(TXT_MSG_ERROR));
        StopWith(SourceCheckStop);
    }

    // The file is read under its present path, which is a new one when it
    // was relocated above, so that a replacement with fewer pages is caught
    // too.
    void HandleFewerPages(int i)
    {
        const wxString path = files.GetAt(i).path;
        const int32_t count = counted.GetPageCount(path);
        bool referred = false;
        bool beyond = false;
        // All groups are searched, because pages of one file may be spread over several. With a
        // count of 5, page 5 is still fine and page 6 lies beyond.
        for (int g = 0; g < groups.GetGroupCount(); ++g)
        {
            const PageGroup& group = groups.GetGroupAt(g);
            for (int p = 0; p < group.GetPageCount(); ++p)
            {
                const SourcePage& page = group.GetPage(p);
                if (page.fileName != path)
                    continue;
                referred = true;
                if (count > 0 && page.pageNumber > count)
                    beyond = true;
            }
        }

        if (count <= 0)
        {
            // A file that cannot be read matters only if some page uses it; otherwise it is passed
            // over without a notice.
            if (!referred)
                return;
            if (groups.showReadErrors)
                talk.Notify(ReadErrorMessageId, GetText(TXT_MSG_READERROR) + wxS(" ") + path,
                            GetText(TXT_MSG_ERROR));
            result |= SourceCheckDeclined;
            return;
        }
        if (!beyond)
            return;

        files.ClearStampsAt(i);
        int answer = SourceCheckOk;
        if (!AskPositively())
        {
            SourceCheckMessage message;
            message.messageId = FewerPagesMessageId;
            message.showCheckBox = true;
            message.buttons = SourceCheckOk | (offerLessCancel ? SourceCheckCancel : 0);
            message.message = FormatMsgStr(GetText(TXT_MSG_FILELESSPAGES), path);
            message.title = GetText(TXT_MSG_FILELESSPAGESTITLE);
            answer = talk.Ask(message, SourceCheckOk);
        }
        if (answer == SourceCheckOk)
        {
            // The table takes the new count together with the removal. Left at the old, higher
            // count, it would keep a later growth of the file from being noticed.
            RemovePagesBeyond(groups, path, count);
            files.SetPageCountAt(count, i);
            result |= SourceCheckChanged;
            // An automatic job goes on with the pages it found; its report
            // says that some are gone.
            if (!IsInteractive(requestor))
                AddJobReportEntry(JobReportWarning, requestor,
                                  FormatMsgStr(GetText(TXT_MSG_FILELESSPAGES), path), wxString());
        }
        else if (answer == SourceCheckCancel)
        {
            StopWith(SourceCheckStop);
        }
    }

    // The references are borrowed from the caller, so a Resolver must not outlive the call that
    // created it. Here files is the table inside groups, and changes through either name are the
    // same change.
    PageGroups& groups;
    PdfSoubory& files;
    int32_t requestor;
    bool canCancel;
    bool offerLessCancel;
    const wxArrayString& folders;
    int noAsk;
    int value;
    const wxString& jobFolder;
    Conversation talk;

    int questionButtons = 0;
    int noticeButtons = 0;
    bool replaceAll = false;
    bool finished = false;
    int32_t result = 0;
    // sourceFiles with the page counts the engine found now.
    PdfSoubory counted;
    // Files found in other folders for missing ones.
    PdfSoubory candidates;
};
} // namespace

// Returns 0 when nothing had to be done, otherwise a combination of the SourceCheck result bits.
// Stop goes with pagesLoaded set to false; Declined means the pages were not brought up to date.
// With skipResolve the pages are reread at once, without looking for files or comparing.
int32_t CheckSourceFiles(PageGroups& groups, int32_t requestor, int value, bool canCancel,
                         bool offerLessCancel, bool canSkip, const wxArrayString& folders,
                         bool force, int noAsk, const wxString& jobFolder, bool skipResolve)
{
    const RunningScope running(requestor);

    groups.UpdateUsedFiles();
    // These flags are reset for each check, because the resolving step reads the first two and may
    // set userDeclined. The reset comes before the early return, so callers do not see values from
    // a previous check.
    groups.showReadErrors = true;
    groups.pagesLoaded = true;
    groups.userDeclined = false;

    if (!force && groups.sourceFiles.AreFilesCurrent())
        return 0;

    int32_t result = 0;
    if (!skipResolve)
    {
        result = ResolveSourceFiles(groups, requestor, canCancel, offerLessCancel, canSkip, folders,
                                    noAsk, value, jobFolder);
        // Stop has to be tested before Declined, as both bits can be set and only this branch
        // clears pagesLoaded.
        if ((result & SourceCheckStop) != 0)
        {
            groups.pagesLoaded = false;
            return result;
        }
        if ((result & SourceCheckDeclined) != 0)
            return result;

        const PageComparison comparison =
            QueueComparePages(requestor, groups, groups.sourceFiles, value);
        // Failing to compare is not taken as "no difference": the pages keep their boxes, and the
        // caller gets the Declined bit.
        if (comparison == PageComparison::NotCompared)
            return result | ReportPagesNotUpdated(groups, requestor);
        if (comparison == PageComparison::Differ)
        {
            int answer = SourceCheckYes;
            // Automatic jobs take the files' present boxes, as noAsk does.
            if (noAsk != 1 && IsInteractive(requestor))
            {
                SourceCheckMessage message;
                message.messageId = BoxesChangedMessageId;
                message.showCheckBox = true;
                message.buttons = SourceCheckYes | (canCancel ? SourceCheckCancel : 0) |
                                  (canSkip ? SourceCheckNo : 0);
                message.message =
                    GetText(groups.AnyBoxesDiffer() ? TXT_MSG_PDFCHANGE : TXT_MSG_PDFCHANGESIZE);
                message.title = GetText(TXT_MSG_PDFCHANGETITLE);
                answer = Conversation(groups, requestor).Ask(message, SourceCheckYes);
            }
            switch (answer)
            {
            case SourceCheckCancel:
                groups.pagesLoaded = false;
                return result | SourceCheckStop;
            case SourceCheckNo:
                // After a refusal the stamps of all files are cleared, not just those of the files
                // that differ, since the comparison gives one answer for the whole table.
                for (int i = 0; i < groups.sourceFiles.GetCount(); ++i)
                    groups.sourceFiles.ClearStampsAt(i);
                groups.userDeclined = true;
                return result | SourceCheckDeclined;
            case SourceCheckYes:
                result |= SourceCheckChanged;
                break;
            default:
                // Any other answer leaves without the reread, and without marking the update as
                // declined.
                return result;
            }
        }
    }

    // Reached also when the comparison found no difference, so the reread does not depend on a
    // change having been reported.
    if (!QueueRereadPages(requestor, groups, groups.sourceFiles, value))
        return result | ReportPagesNotUpdated(groups, requestor);
    return result;
}

// Does not initialise showReadErrors, pagesLoaded or userDeclined, and does not set
// SourceCheckRunning. The run reads the first two, so a direct caller has to set them beforehand,
// as CheckSourceFiles does.
int32_t ResolveSourceFiles(PageGroups& groups, int32_t requestor, bool canCancel,
                           bool offerLessCancel, bool canSkip, const wxArrayString& folders,
                           int noAsk, int value, const wxString& jobFolder)
{
    Resolver resolver(groups, requestor, canCancel, offerLessCancel, canSkip, folders, noAsk, value,
                      jobFolder);
    return resolver.Run();
}

// Marks the entries that need rereading and collects in unreadable those that could not be
// counted. Returns false if a changed file has another page count than recorded, or if its present
// version already failed to reread. No page is touched here.
bool ScanChangedFiles(PageGroups& groups, wxArrayString& unreadable)
{
    PdfSoubory& files = groups.sourceFiles;
    bool result = true;
    for (int i = 0; i < files.GetCount(); ++i)
    {
        SourceFileInfo entry = files.GetAt(i);
        bool reread = false;
        uint64_t size = 0;
        int64_t time = 0;
        int32_t type = 0;
        // Size and time must both match for a file to count as unchanged. For a missing file the
        // failure test compares a nonzero failedTime with 0, which cannot match, so unless one of
        // the exceptions applies it is marked for rereading.
        const bool exists = GetFileStamp(entry.path, size, time, type);
        if (exists && size == entry.fileSize && time == entry.modificationTime)
        {
            // unchanged
        }
        else if (GetFileExtension(entry.path).Upper() == wxS("TMP") || IsModifiedInHost(entry.path))
        {
            // temporary files and documents the host is editing are not read
        }
        else if (entry.failedTime != 0 && entry.failedTime == (exists ? time : 0))
        {
            // re-reading this very version failed before
            result = false;
        }
        else
        {
            reread = true;
            const int32_t count = CountPagesWithPoDoFo(entry.path);
            if (count == -1)
                unreadable.Add(entry.path);
            if (count != entry.pageCount)
                result = false;
        }
        // The entry is written back only when its mark changes. This also clears a mark left from
        // an earlier scan on files that are now unchanged or exempt.
        if (entry.reread != reread)
        {
            entry.reread = reread;
            files.SetEntry(i, entry);
        }
    }
    return result;
}

bool CheckChangedFiles(PageGroups& groups, int32_t requestor, int value)
{
    if (groups.sourceFiles.AreFilesCurrent())
        return true;
    wxArrayString unreadable;
    const bool ok = ScanChangedFiles(groups, unreadable);
    bool anyReread = false;
    for (const SourceFileInfo& entry : groups.sourceFiles.GetFiles())
        anyReread = anyReread || entry.reread;
    // Nothing to reread does not mean success: ok is false when a file's present version has
    // failed before.
    if (!anyReread)
        return ok;
    // The engine call stands first on purpose. With ok in front, a changed page count would
    // short-circuit the expression and the reread would not run.
    return QueueRereadChangedFiles(requestor, groups, unreadable, value) && ok;
}

bool RecountPages(PageGroups& groups, int32_t requestor)
{
    PdfSoubory& files = groups.sourceFiles;
    // Counting into a copy keeps the table's recorded counts. A file that has grown is left
    // unchanged here; only a count that led to removed pages is stored.
    PdfSoubory copy = files;
    QueueCountSourcePages(requestor, copy);
    bool removed = false;
    for (int i = 0; i < files.GetCount() && i < copy.GetCount(); ++i)
    {
        const int32_t count = copy.GetPageCountAt(i);
        // Without the test for a positive count, a failed count of -1 would remove every page of
        // the file, as each page number is greater than that.
        if (count > 0 && RemovePagesBeyond(groups, files.GetAt(i).path, count))
        {
            files.SetPageCountAt(count, i);
            removed = true;
        }
    }
    return removed;
}

// Removes from all groups the pages of this file numbered above pageCount, and tells whether any
// were removed. The caller must pass a real count and update the file table itself.
bool RemovePagesBeyond(PageGroups& groups, const wxString& fileName, int32_t pageCount)
{
    bool removed = false;
    for (int g = 0; g < groups.GetGroupCount(); ++g)
    {
        PageGroup& group = groups.GetGroupAt(g);
        int p = 0;
        while (p < group.GetPageCount())
        {
            const SourcePage& page = group.GetPage(p);
            if (page.fileName == fileName && page.pageNumber > pageCount)
            {
                // The index stays put after a removal, because the next page slides into the gap.
                // For pages 4, 5, 6 and a count of 4, index 1 first removes page 5, then page 6.
                // The page reference must not be used after this line.
                group.pages.RemoveAt(static_cast<std::size_t>(p));
                // The group's current filter is applied again at once, since its page positions
                // have shifted.
                group.FilterByTag(group.filterTag, group.excludeIndex);
                group.changeStamp = -1;
                removed = true;
                continue;
            }
            ++p;
        }
        group.InvalidateFilter();
    }
    return removed;
}
