/*
 * Backs up, restores and resets the sheet and plate size presets, which live either in the
 * settings store or in a preset file. Each public function opens the live store and asks
 * SizePresetsInStore which place holds them, then works on that place alone; only a restore whose
 * file cannot be written turns to the store afterwards. The archive entry is ini text with the
 * same two groups in both cases, so a backup taken from one place can be restored into the other.
 */
#include "PageSizeBackup.h"

#include "BackupArchive.h"
#include "ForceRemoveFile.h"
#include "IniText.h"
#include "SizePresetPlace.h"
#include "UConfig.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace
{

bool GroupHasEntries(UConfig& config, const wxString& group)
{
    if (!config.HasGroup(group))
        return false;
    // Counting works on the current group, so the handle moves into the group and then back to the
    // root rather than to where it stood before.
    config.SetPath(group);
    const bool any = config.GetNumberOfEntries() > 0;
    config.SetPath("/");
    return any;
}

// One filled group is enough; a store whose two groups exist but are empty counts as having no
// presets.
bool StoreHasPresets(UConfig& config)
{
    return GroupHasEntries(config, SheetPresetsGroup) || GroupHasEntries(config, PlatePresetsGroup);
}

// Replaces the target's entries of both groups by the source's, in the
// order given.
bool WritePageSizeGroups(const IniEntries& sheets, const IniEntries& plates, UConfig& target)
{
    bool ok = true;
    for (const auto& [group, entries] : {std::make_pair(SheetPresetsGroup, &sheets),
                                         std::make_pair(PlatePresetsGroup, &plates)})
    {
        // Clearing first removes presets the source lacks, and it fixes the order, since the
        // entries are then written one by one as the source lists them. A source section without
        // entries leaves its group empty.
        target.ClearGroup(group);
        target.SetPath(group);
        for (const auto& [name, value] : *entries)
            ok &= target.WriteString(name, value);
    }
    target.SetPath("/");
    return ok;
}

// Restores the archived presets into the store in the order of the
// archive's lines: the ini store would list them sorted by name, and
// preset matching depends on their order.
bool RestoreIntoStore(const BackupArchiveEntry& entry, UConfig& live)
{
    // An incomplete entry is refused before anything is cleared, so the presets in the store
    // survive it.
    if (!entry.complete)
        return false;
    const wxString text = IniTextFromBytes(entry.data.data(), entry.data.size());
    return WritePageSizeGroups(ReadIniSection(text, SheetPresetsGroup), ReadIniSection(text, PlatePresetsGroup),
                               live);
}

} // namespace

bool HasPageSizes(const wxString& userDataPath)
{
    wxLogNull noLog;
    {
        auto live = OpenLiveSettings();
        if (SizePresetsInStore(*live))
            return StoreHasPresets(*live);
    }
    const wxString file = SizePresetFile(userDataPath);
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
    if (!SizePresetsInStore(*live))
        return AddFileToArchive(SizePresetFile(userDataPath), BackupEntry::PageSizes, zip, false);

    if (!zip.PutNextEntry(BackupEntry::PageSizes, wxDateTime::Now()))
        return false;
    // A stream of zero length gives an ini store without entries, which collects the two groups in
    // memory before they are written to the archive.
    wxMemoryInputStream empty(nullptr, 0);
    UConfig presets(empty);
    bool ok = true;
    for (const wxString& group : {SheetPresetsGroup, PlatePresetsGroup})
    {
        presets.SetPath(group);
        // A store may have only one of the groups; the other is then left out without counting as
        // a failure.
        if (!live->HasGroup(group))
            continue;
        live->SetPath(group);
        ok &= CopyGroupEntries(*live, presets, false);
    }
    ok &= presets.SaveToStream(zip);
    ok &= zip.CloseEntry();
    return ok;
}

bool RestorePageSizes(BackupController& controller, const BackupArchiveEntry& entry,
                      const wxString& userDataPath)
{
    wxLogNull noLog;
    {
        auto live = OpenLiveSettings();
        if (SizePresetsInStore(*live))
            return RestoreIntoStore(entry, *live);
    }
    if (ExtractEntryToFile(controller, userDataPath, SizePresetFile(userDataPath), entry))
        return true;
    // The presets are not lost when their file cannot be written: the store
    // takes them, and the editor reads the store from then on.
    auto live = OpenLiveSettings();
    RestoreIntoStore(entry, *live);
    return false;
}

void ResetPageSizes(const wxString& userDataPath)
{
    wxLogNull noLog;
    {
        auto live = OpenLiveSettings();
        if (SizePresetsInStore(*live))
        {
            live->ClearGroup(SheetPresetsGroup);
            live->ClearGroup(PlatePresetsGroup);
            return;
        }
    }
    const wxString file = SizePresetFile(userDataPath);
    if (wxFileName::FileExists(file))
        ForceRemoveFile(file);
}
