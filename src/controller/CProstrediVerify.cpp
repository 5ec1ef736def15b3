#include "CProstredi.h"

#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "ExportServices.h"
#include "JobFileFormat.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SourceCheck.h"
#include "TextTable.h"

#include <memory>

#include <wx/filename.h>

namespace
{
// Missing files are looked for beside the job, in the last PDF folder, the
// samples and the folder of the last opened file.
constexpr int SourceSearchFolders =
    JobFile::FolderOfJob | JobFile::FolderLastPdf | JobFile::FolderSamples | JobFile::FolderLastOpened;
// A problem the source check has already told the user about.
constexpr int AlreadyReported = 8;
} // namespace

int CProstredi::VerifyDocumentSources(DataProstredi& copy, bool verify)
{
    PageGroups* groups = copy.GetPageGroups();
    if (!groups)
        return 0;
    wxArrayString folders;
    AddSearchFolders(folders, SourceSearchFolders);
    const wxString jobFolder = jobpath.empty() ? wxString() : wxFileName(jobpath).GetPath();
    return CheckSourceFiles(*groups, GetBatchThreadId(), copy.GetLengthUnit(), true, false, true, folders,
                            verify, 0, jobFolder, false);
}

bool CProstredi::VerifySourceFiles(int /*dataLink*/, bool showMessage, bool verify)
{
    const ExportServices services = GetExportServices();
    std::unique_ptr<DataProstredi> copy = TakeExportCopy();

    int result = VerifyDocumentSources(*copy, verify);
    if (!(result & SourceCheckStop) && services.linkVariableData)
    {
        const wxString folder = jobpath.empty() ? wxString() : wxFileName(jobpath).GetPath();
        result |= services.linkVariableData(*this, *copy, GetBatchThreadId(), folder, wxString());
    }

    ControllerQuestion box;
    box.parent = GetMainWindow();
    box.messageId = 3;
    box.standardButtons = QuestionOk;
    bool answer = true;
    bool show = false;
    if (result & (SourceCheckDeclined | SourceCheckStop))
    {
        // The sources cannot be used as they are: the document stays as it
        // was, and so does its undo history.
        copy.reset();
        box.message = GetTextForKey(wxS("MSG/VERIFYNEEDUPDATE"));
        box.title = GetTextForKey(wxS("MSG/WARNING"));
        show = true;
        answer = false;
    }
    else if (result & SourceCheckChanged)
    {
        ReplaceDocumentByCopy(std::move(copy));
        NotifyDataChanged(true);
        RefreshViews(false, true, false, true, false);
        PushUndo(GetTextForKey(wxS("UNDO/PAGEUPDATE")), false);
        box.message = GetTextForKey(wxS("MSG/VERIFYUPDATED"));
        box.title = GetTextForKey(wxS("MSG/VERIFYINFO"));
        show = true;
    }
    else if (result != 0)
    {
        // Only a problem already reported: nothing to take over.
        return true;
    }
    else
    {
        // Nothing changed on disk: the stamps the check refreshed are kept,
        // without an undo step.
        ReplaceDocumentByCopy(std::move(copy));
        if (services.cancelAllPreviewRequests && mainwindow)
            services.cancelAllPreviewRequests();
        if (showMessage && mainwindow)
        {
            box.message = GetTextForKey(wxS("MSG/VERIFYNONEEDUPDATE"));
            box.title = GetTextForKey(wxS("MSG/VERIFYINFO"));
            AskControllerQuestion(box, QuestionOk);
        }
        return true;
    }
    if (show && showMessage && mainwindow && !(result & AlreadyReported))
        AskControllerQuestion(box, QuestionOk);
    return answer;
}

bool CProstredi::ReloadInputDocuments(bool showMessage, bool verify, bool dropPreviews)
{
    // A reload inside a reload (a box of the check running the command
    // again) must not let the checks go before the outer one ends.
    const bool outer = !inputsreloading.exchange(true);
    struct Release
    {
        std::atomic<bool>& flag;
        bool outer;
        ~Release()
        {
            if (outer)
                flag.store(false);
        }
    } release{inputsreloading, outer};
    const bool usable = VerifySourceFiles(1, showMessage, verify);
    const ExportServices services = GetExportServices();
    if (dropPreviews && services.cancelAllPreviewRequests)
        services.cancelAllPreviewRequests();
    return usable;
}
