// Settings backups (zip archives) as the restore reads them: the archive's
// entries within their limits, what the dialog shows of it, and a restore
// of the chosen parts into a store and a data folder of their own.
//
// Input: the archive. Every part is restored; the answers to the
// restore's questions come from the input's hash.

#include "FuzzTexts.h"

#include "Accel.h"
#include "BackupArchive.h"
#include "BackupController.h"
#include "ExportSetting.h"
#include "PredvolbyData.h"
#include "RegConfig.h"
#include "UConfig.h"

#include <filesystem>

namespace
{

class Controller : public BackupController
{
public:
    Controller(wxString dataPath, wxString folder, uint8_t answers)
        : m_dataPath(std::move(dataPath)), m_folder(std::move(folder)), m_answers(answers)
    {
    }

    PredvolbyData& GetSettings() override { return prefs; }
    Accel& GetShortcuts() override { return shortcuts; }
    ExportSetting& GetExportSetting() override { return exportSetting; }
    int GetUnits() const override { return 1; }
    int GetMode() const override { return 2; }
    bool IsExpertMode() const override { return true; }
    wxString GetUserDataPath() const override { return m_dataPath; }
    bool BeginBusy() override { return true; }
    void EndBusy() override {}
    void CancelStateSave() override {}
    void CancelLastStateSave() override {}
    void DisableToolbarSave() override {}
    void SetQuitHostOnClose() override {}
    void CloseMainWindow() override {}
    void ShowHelp(int) override {}
    void StoreTemplateList() override {}

    int ShowMessage(const wxString&, const wxString&, int buttons) override
    {
        // Each question takes the next two bits of the seed; an answer the
        // dialog does not offer reads as cancel.
        static const int choices[] = {BackupButtonOk, BackupButtonYes, BackupButtonNo, BackupButtonCancel};
        const int answer = choices[(m_answers >> (2 * (m_asked++ % 4))) & 3];
        return (buttons & answer) != 0 ? answer : BackupButtonCancel;
    }
    wxString ChooseFile(const wxString&, const wxString&, const wxString&, bool) override
    {
        return wxString();
    }
    wxString ChooseFolder(const wxString&, const wxString&) override { return m_folder; }

    PredvolbyData prefs;
    Accel shortcuts{AccelBindings{}, AccelBindings{}};
    ExportSetting exportSetting;

private:
    wxString m_dataPath;
    wxString m_folder;
    uint8_t m_answers;
    int m_asked = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SetupWithTexts();
    static const bool store = []
    {
        // The store an installed program finds, in the scratch home.
        RegConfig registry(ConfigAppName, ConfigVendorName);
        registry.Write(wxS("/Path/Program Path"), fuzz::ScratchPath("program") + wxS("/"));
        registry.Flush();
        ForgetConfigStoreDecision();
        return true;
    }();
    (void)store;

    fuzz::Choices choices(data, size);
    const uint8_t answers = choices.Byte();
    const wxString path = fuzz::WriteScratchFile("backup.zip", data, size);

    BackupArchiveReader reader;
    if (reader.Open(path))
        for (const BackupArchiveEntry& entry : reader.GetEntries())
            if (auto entryStore = OpenEntryStore(entry))
                (void)entryStore->GetNumberOfGroups();
    (void)ReadBackupArchiveContents(path);

    // Each restore starts from empty folders.
    const wxString dataPath = fuzz::ScratchPath("userdata");
    const wxString folder = fuzz::ScratchPath("restored");
    for (const wxString& f : {dataPath, folder})
    {
        std::error_code ignored;
        std::filesystem::remove_all(f.utf8_string(), ignored);
        std::filesystem::create_directories(f.utf8_string());
    }
    BackupParts parts;
    parts.fill(true);
    Controller controller(dataPath + wxS("/"), folder, answers);
    BackupArchive archive(controller);
    bool failed = false;
    (void)archive.Restore(path, parts, &failed);
    return 0;
}
