/*
 * Resets the chosen parts by deleting their settings groups, entries and data files, each behind
 * its own flag in parts. The program settings need more: the preferences in memory return to their
 * defaults and are then saved. Files are found under the user data path, and the two helpers check
 * that a file or group exists before deleting it. The work runs in three stages: settings groups,
 * data files, then the window and hot folder groups through newly opened settings.
 */
#include "SettingsReset.h"

#include "BackupController.h"
#include "ExportSetting.h"
#include "ForceRemoveFile.h"
#include "HotFolderOptions.h"
#include "PageSizeBackup.h"
#include "PredvolbyData.h"
#include "SharedFileNames.h"
#include "StoredColors.h"
#include "StoredPresets.h"
#include "UConfig.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace
{
void RemoveIfPresent(const wxString& path)
{
    if (wxFileName::Exists(path))
        ForceRemoveFile(path);
}

void DeleteGroupIfPresent(UConfig& config, const wxString& group)
{
    if (config.HasGroup(group))
        config.DeleteGroup(group);
}

// Defaults are put into memory before Save, which would otherwise write the old values back.
// DeleteRememberedAnswers also changes two preferences, so it too has to run before Save.
void ResetProgramSettings(BackupController& controller, UConfig& config, const wxString& data)
{
    PredvolbyData& prefs = controller.GetSettings();
    prefs.SetDefaults();
    prefs.CustomChecks.InitDefaults();
    DeleteStoredColors(config);
    DeleteRememberedAnswers(prefs, config);
    DeleteGroupIfPresent(config, "/Shortcuts");
    // Only these entries are deleted one by one; the rest of "/Main" stays.
    for (const char* key : {"Mod", "Emod", "Fonts", "LastImpoPath", "LastTemplPath", "LastPdfPath"})
    {
        const wxString path = wxString("/Main/") + key;
        if (config.HasEntry(path))
            config.DeleteEntry(path, true);
    }
    prefs.ShowAllControls();
    prefs.SetDateFormat(wxString());
    prefs.Save(config, 1, false);
    prefs.SaveCustomCheck(config);
    ExportSetting::DeleteStored(config);

    const SharedFileNames files = SharedFileNames::Get();
    RemoveIfPresent(data + files.last);
    RemoveIfPresent(data + files.newTemplate);
    controller.CancelLastStateSave();
}
} // namespace

void ResetSettings(BackupController& controller, const BackupParts& parts)
{
    // Silences wxWidgets log messages until the function returns.
    wxLogNull noLog;
    const wxString data = WithTrailingSeparator(controller.GetUserDataPath());
    const SharedFileNames files = SharedFileNames::Get();
    {
        // This config's scope ends before the file parts and ResetPageSizes run; the later parts
        // open their own.
        auto config = OpenLiveSettings();
        if (parts[PartProgramSettings])
            ResetProgramSettings(controller, *config, data);
        if (parts[PartTemplates])
            DeleteGroupIfPresent(*config, "/Templates");
        if (parts[PartExportSettings])
            DeleteGroupIfPresent(*config, "/Exportsetting");
    }
    if (parts[PartMarks])
        RemoveIfPresent(data + files.marks);
    if (parts[PartCustomObjects])
        RemoveIfPresent(data + files.custMarks);
    if (parts[PartPageSizes])
        ResetPageSizes(data);
    auto config = OpenLiveSettings();
    if (parts[PartWindows])
    {
        DeleteGroupIfPresent(*config, "/Windows");
        if (config->HasGroup("/Tools"))
        {
            // The key names below are relative to this path, and the root is entered again
            // afterwards. Other entries of "/Tools" stay.
            config->SetPath("/Tools");
            // Every toolbar, the tools toolbar too, keeps its automatic-mode
            // layout under its own key: a reset forgets both.
            for (const char* key : {"tbfile", "tbfileQuick", "tbmain", "tbmainQuick", "tbpal",
                                    "tbpalQuick", "tbtools", "tbtoolsQuick"})
                if (config->HasEntry(key))
                    config->DeleteEntry(key, true);
            config->SetPath("/");
        }
        DeleteGroupIfPresent(*config, "/Panels");
    }
    if (parts[PartHotFolders])
    {
        DeleteGroupIfPresent(*config, "/Hotfolder");
        DeleteGroupIfPresent(*config, "/Hot");
        DeleteHotFolderOptions(*config);
    }
}
