#include "CProstredi.h"

#include "CSkupMont.h"
#include "JobFileFormat.h"
#include "Montaz.h"
#include "VDataFile.h"

#include <mutex>

#include <wx/filename.h>

namespace
{
// Files before this version keep layouts that need checking once read.
constexpr int FirstCheckedLayoutVersion = 12;
} // namespace

bool CProstredi::SaveLastState()
{
    if (!laststate)
        return false;
    const wxString path = GetLastStatePath();
    if (path.empty())
        return false;
    return SaveToFile(false, path, jobname, true, true, true, false);
}

bool CProstredi::RestoreLastState(bool& olderFile)
{
    olderFile = false;
    laststate = true;
    if (settings.Start == 0 || settings.Start == 1)
    {
        ApplyNewJobDefaults(false);
        return true;
    }

    // Without a last state (a first start) the window starts with the
    // untouched empty job, which has nothing to save.
    const wxString path = GetLastStatePath();
    if (path.empty() || !wxFileName::FileExists(path))
        return true;
    VDataFile file(path, false);
    if (!file.IsUsable())
        return true;

    // The document as it is, for a read that fails half-way.
    TakeSnapshot(false);
    bool changed = false;
    const wxString name = wxFileName(path).GetFullName();
    const bool read = (settings.Start == 2 || settings.Start == 4)
                          ? LoadImpositions(file, name, false, false, false, &changed, false, true, false,
                                            false, false, false, true)
                          : OpenJob(file, name, false, &changed, false, false);
    if (!read)
    {
        RestoreSnapshot();
        return true;
    }
    DropSnapshot();
    // A layout of an old file may no longer be what it was; the user is told.
    olderFile = file.GetFileVersion() < FirstCheckedLayoutVersion;

    file.Rewind();
    bool wasSaved = false;
    if (file.FindTagAnywhere(JobFile::HeaderBlock, true))
    {
        wxString value;
        if (file.FindStringQuiet(value, JobFile::TagFileName, true))
            jobname = value;
        if (file.FindStringQuiet(value, JobFile::TagFilePath, true))
            jobpath = value;
        unsigned flag = 0;
        if (file.FindUInt(flag, JobFile::TagSaved))
            wasSaved = flag != 0;
    }
    saved = wasSaved;
    return wasSaved && !changed;
}

bool CProstredi::CurrentUsesSeveralFiles() const
{
    CSkupMont* job = GetJob();
    const Montaz* current = job ? job->GetCurrentMontaz() : nullptr;
    return current && current->UsesSeveralFiles();
}

void CProstredi::SetOpenAfterExport(int mode, const wxString& program)
{
    // The lock is recursive: the program's setter takes it again.
    std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
    settings.OpenPdf = mode;
    if (!program.empty())
        settings.SetAppOpenPdf(program);
}
