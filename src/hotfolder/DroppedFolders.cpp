/*
 * Finds the subfolders that do not belong to an active hot folder and ends an error job for those
 * not yet told, leaving the folders where they are. TellNew clears the seen marks, compares what
 * ForeignFolders lists with the remembered device and inode, and finally forgets the paths not met
 * in this pass. The report itself is written by EndErrorJob.
 */
#include "DroppedFolders.h"

#include "ErrorJobs.h"
#include "HotFolderLayout.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "JobReport.h"
#include "MessageText.h"
#include "OutputNames.h"
#include "SameFile.h"
#include "TextTable.h"

#include <algorithm>
#include <mutex>

#include <dirent.h>
#include <sys/stat.h>

// For a hot folder named A, the names template, out-A and m-in-A are passed over. A hot folder
// that cannot be opened gives an empty list, the same as one without foreign folders.
std::vector<std::string> DroppedFolders::ForeignFolders(const wxString& folderPath,
                                                        const wxString& folderName)
{
    std::vector<std::string> names;
    const std::string path = HotFolderLayout::FolderPath(folderPath).utf8_string();
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return names;
    const std::string own[] = {"template", ("out-" + folderName).utf8_string(),
                               ("m-in-" + folderName).utf8_string()};
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        // Hidden ones (ours among them) are not the operator's drops.
        if (name.empty() || name[0] == '.' ||
            std::find(std::begin(own), std::end(own), name) != std::end(own))
            continue;
        // The entry's own type, where the file system gives it, spares a
        // look at each of the files waiting in the folder.
        if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_DIR)
            continue;
        struct stat st
        {
        };
        // lstat does not follow links, so a symbolic link to a folder is not listed. The plain
        // joining relies on FolderPath ending in a separator.
        if (::lstat((path + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes the reports come in a repeatable one.
    std::sort(names.begin(), names.end());
    return names;
}

void DroppedFolders::TellNew(HotFolderState& state, JobReport& report, HotJobEnd& end,
                             int threadId,
                             const std::function<bool(const wxString& folderPath)>& mayScan)
{
    // Held for the whole pass; being recursive, it can be taken again by the same thread in the
    // calls below.
    std::lock_guard<std::recursive_mutex> lock(state.scanLock);
    for (auto& entry : m_told)
        entry.second.seen = false;
    for (std::size_t index = 0; index < state.folders.GetCount(); ++index)
    {
        const HotFolderData folder = state.folders[index];
        if (!folder.active || (mayScan && !mayScan(folder.path)) || report.IsRunning())
            continue;
        for (const std::string& name : ForeignFolders(folder.path, folder.name))
        {
            const wxString path = HotFolderLayout::FolderPath(folder.path) + wxString::FromUTF8(name);
            struct stat st
            {
            };
            // The folder may have gone since it was listed.
            if (path.empty() || ::lstat(path.utf8_str(), &st) != 0)
                continue;
            // A path met for the first time gets an entry of zeros, which the comparison takes for
            // another folder, so it is told. A folder told with inode 41 stays quiet until the
            // path shows, say, inode 57.
            Told& told = m_told[path.utf8_string()];
            const bool same = told.device == st.st_dev && told.inode == st.st_ino;
            told.seen = true;
            if (same)
                continue;
            // Stored before the target check and the report, so that a skipped target is also
            // passed over as known in later passes.
            told.device = st.st_dev;
            told.inode = st.st_ino;
            // Where the folder's outputs are moved or copied to is the
            // operator's own choice.
            if ((folder.outputAction == HotFolderData::ActionMove ||
                 folder.outputAction == HotFolderData::ActionCopy) &&
                IsSameFile(path, folder.actionTarget))
                continue;

            OutputNames names;
            MakeOutputNames(path, names, folder, JobOfFolder, nullptr, nullptr, wxString(),
                            state.settings);
            ErrorJob error;
            PendingJob& job = error.job;
            job.outputFolder = names.outputFolder;
            job.logFile = names.logFile;
            job.logEnding = names.logEnding;
            job.templateFile = HotFolderLayout::TemplateFile(folder.path, folder.name);
            job.folder = folder;
            // The path goes into reportInputs and not into moved, which stays empty: EndErrorJob
            // therefore moves nothing and the folder stays in place.
            error.reportInputs.Add(path);
            error.code = ReportCode::GeneralError;
            error.text = wxString::Format("The folder %s was dropped into the hot folder: "
                                          "folders are not taken as jobs. It was left as it is; "
                                          "drop the files inside it instead.",
                                          path);
            error.lineFile = path;
            error.cause = "folders are not taken";
            error.kind = EndLineKind::FolderNotTaken;
            wxString why;
            // Told once either way: a report that cannot be written now is
            // not tried again every few seconds.
            if (!EndErrorJob(state, report, end, threadId, error, why))
                end.Notice("folder not taken: " + path + ": folders are not taken; " + why);
        }
    }
    // erase returns the following entry, so the loop must not advance after it. A folder that was
    // removed loses its entry here and is told again if it comes back.
    for (auto it = m_told.begin(); it != m_told.end();)
        it = it->second.seen ? std::next(it) : m_told.erase(it);
}
