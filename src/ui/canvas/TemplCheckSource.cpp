#include "TemplThread.h"

#include "CProstredi.h"
#include "FileStamp.h"
#include "VDataFile.h"

#include <wx/filename.h>

namespace
{

bool ReadStamp(const wxString& path, int64_t& time, int64_t& size)
{
    uint64_t bytes = 0;
    int32_t type = 0;
    if (!GetFileStamp(path, bytes, time, type))
        return false;
    size = static_cast<int64_t>(bytes);
    return true;
}

// The template read as the hot folders read theirs: a controller of its own
// without a main window, so that nothing is asked, shown or stored, and the
// job read straight in, replacing nothing of a document.
bool LoadWithScratchController(const wxString& programFolder, TemplCont& entry)
{
    VDataFile file(entry.path, false);
    if (!file.IsUsable())
        return false;
    CProstredi scratch(programFolder, nullptr, true);
    scratch.SetHeadless(true);
    bool changed = false;
    if (!scratch.OpenJob(file, wxFileName(entry.path).GetFullName(), false, &changed, false,
                         true))
        return false;
    scratch.FillTemplateSummary(entry);
    return true;
}

} // namespace

TemplCheckSource TemplCheckSource::Default()
{
    return {&ReadStamp, &LoadWithScratchController};
}
