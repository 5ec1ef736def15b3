#include "PageSizeBackup.h"

#include "BackupArchive.h"
#include "ForceRemoveFile.h"
#include "SharedFileNames.h"
#include "UConfig.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace
{
const wxString PageSizesGroup = "/Page Sizes";
const wxString PlatesGroup = "/Printing Plates";

wxString PresetFile(const wxString& userDataPath)
{
    return userDataPath + SharedFileNames::Get().pageSizes;
}

bool GroupHasEntries(UConfig& config, const wxString& group)
{
    if (!config.HasGroup(group))
        return false;
    config.SetPath(group);
    const bool any = config.GetNumberOfEntries() > 0;
    config.SetPath("/");
    return any;
}

bool StoreHasPresets(UConfig& config)
{
    return GroupHasEntries(config, PageSizesGroup) || GroupHasEntries(config, PlatesGroup);
}
} // namespace

bool HasPageSizes(const wxString& userDataPath)
{
    wxLogNull noLog;
    {
        auto live = OpenLiveSettings();
        if (live->HasGroup(PageSizesGroup))
            return StoreHasPresets(*live);
    }
    const wxString file = PresetFile(userDataPath);
    if (!wxFileName::FileExists(file))
        return false;
    wxFFileInputStream in(file, "rb");
    if (!in.IsOk())
        return false;
    UConfig presets(in);
    return StoreHasPresets(presets);
}

bool BackupPageSizes(wxZipOutputStream& zip, const wxString& userDataPath)
{
    wxLogNull noLog;
    auto live = OpenLiveSettings();
    if (!live->HasGroup(PageSizesGroup))
        return AddFileToArchive(PresetFile(userDataPath), BackupEntry::PageSizes, zip, false);

    if (!zip.PutNextEntry(BackupEntry::PageSizes, wxDateTime::Now()))
        return false;
    wxMemoryInputStream empty(nullptr, 0);
    UConfig presets(empty);
    bool ok = true;
    for (const wxString& group : {PageSizesGroup, PlatesGroup})
    {
        presets.SetPath(group);
        if (!live->HasGroup(group))
            continue;
        live->SetPath(group);
        ok &= CopyGroupEntries(*live, presets, false);
    }
    ok &= presets.SaveToStream(zip);
    ok &= zip.CloseEntry();
    return ok;
}

bool CopyPageSizeGroups(UConfig& source, UConfig& target)
{
    bool ok = true;
    for (const wxString& group : {PageSizesGroup, PlatesGroup})
    {
        target.ClearGroup(group);
        target.SetPath(group);
        if (!source.HasGroup(group))
            continue;
        source.SetPath(group);
        ok &= CopyGroupEntries(source, target, false);
    }
    return ok;
}

bool RestorePageSizes(BackupController& controller, const BackupArchiveEntry& entry,
                      const wxString& userDataPath)
{
    wxLogNull noLog;
    {
        auto live = OpenLiveSettings();
        if (live->HasGroup(PageSizesGroup))
        {
            auto presets = OpenEntryStore(entry);
            return presets && CopyPageSizeGroups(*presets, *live);
        }
    }
    if (ExtractEntryToFile(controller, userDataPath, PresetFile(userDataPath), entry))
        return true;
    // The presets are not lost when their file cannot be written: the store
    // takes them, and the editor reads the store from then on.
    if (auto presets = OpenEntryStore(entry))
    {
        auto live = OpenLiveSettings();
        CopyPageSizeGroups(*presets, *live);
    }
    return false;
}

void ResetPageSizes(const wxString& userDataPath)
{
    wxLogNull noLog;
    {
        auto live = OpenLiveSettings();
        if (live->HasGroup(PageSizesGroup))
        {
            live->ClearGroup(PageSizesGroup);
            live->ClearGroup(PlatesGroup);
            return;
        }
    }
    const wxString file = PresetFile(userDataPath);
    if (wxFileName::FileExists(file))
        ForceRemoveFile(file);
}
