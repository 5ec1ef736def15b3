/*
 * Lets a backup test run without windows or a user. BackupTest sets up the folders and a
 * TestController, the test queues its answers, file names and folders there, and the code under
 * test takes them from the front while its messages and defaults are recorded for checking.
 * WriteZip and ReadZip work on archives without BackupArchive, so writing and restoring can each
 * be tested against independent code. IniStore, IniText and GroupOf turn ini entries into stores,
 * text and comparable lists.
 */
#pragma once

// Shared by the backup tests: a settings store of its own per test (from
// test_StoredSettings.h), a user data folder inside it, a controller whose
// questions are answered from scripts, and helpers that write and read zip
// archives directly.

#include "test_StoredSettings.h"

#include "Accel.h"
#include "BackupArchive.h"
#include "BackupController.h"
#include "ExportSetting.h"
#include "PredvolbyData.h"

#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace backup_test
{

namespace fs = std::filesystem;

// Hands out its own settings objects by reference, so a test can prepare them before a backup and
// read them after a restore. Requests such as closing the window only raise a counter.
class TestController : public BackupController
{
public:
    explicit TestController(wxString dataPath) : m_dataPath(std::move(dataPath)) {}

    PredvolbyData& GetSettings() override { return prefs; }
    Accel& GetShortcuts() override { return shortcuts; }
    ExportSetting& GetExportSetting() override { return exportSetting; }
    int GetUnits() const override { return 1; }
    int GetMode() const override { return mode; }
    bool IsExpertMode() const override { return expert; }
    wxString GetUserDataPath() const override { return m_dataPath; }

    // Writes the placements list, not the rects map, and leaves the store's path at /Windows.
    bool SavePanelPlacements(UConfig& config) override
    {
        config.SetPath("/Windows");
        bool ok = true;
        // &= still makes every write after one has failed, while the result stays false.
        for (const auto& [name, text] : placements)
            ok &= config.WriteString(name, text);
        return ok;
    }
    bool FindPanelPlacement(const wxString& name, wxRect* rect) const override
    {
        // An unknown name leaves *rect untouched. What SetPanelPlacement stored is found here
        // under the same name.
        const auto found = rects.find(name);
        if (found == rects.end())
            return false;
        *rect = found->second;
        return true;
    }
    void SetPanelPlacement(const wxString& name, const wxRect& rect) override
    {
        rects[name] = rect;
    }
    void CancelStateSave() override { ++stateSaveCancelled; }
    void CancelLastStateSave() override { ++lastSaveCancelled; }
    void DisableToolbarSave() override { ++toolbarSaveDisabled; }
    void SetQuitHostOnClose() override { ++quitHost; }
    void CloseMainWindow() override { ++closeRequests; }
    void ShowHelp(int topic) override { helpTopics.push_back(topic); }

    // Scripted answers; an empty script answers Cancel, an empty text.
    int ShowMessage(const wxString& message, const wxString&, int) override
    {
        // Recorded before the script is consulted, so a message that gets the default Cancel can
        // be checked too.
        messages.push_back(message);
        if (answers.empty())
            return BackupButtonCancel;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    wxString ChooseFile(const wxString&, const wxString& defaultName, const wxString&,
                        bool) override
    {
        defaultNames.push_back(defaultName);
        return Next(files);
    }
    wxString ChooseFolder(const wxString&, const wxString& defaultFolder) override
    {
        folderDefaults.push_back(defaultFolder);
        return Next(folders);
    }

    PredvolbyData prefs;
    // Starts with two empty binding sets, so a test sees only the shortcuts it adds or restores.
    Accel shortcuts{AccelBindings{}, AccelBindings{}};
    ExportSetting exportSetting;
    int mode = 2;
    bool expert = true;
    // Input for SavePanelPlacements, as (name, text) in the order they are written.
    std::vector<std::pair<wxString, wxString>> placements;
    std::map<wxString, wxRect> rects;

    // Scripts, used up from the front. A test queues one item for each question it expects, in the
    // order they are asked.
    std::deque<int> answers;
    std::deque<wxString> files;
    std::deque<wxString> folders;
    // Records, in call order, of what was shown or offered; they are never cleared here.
    std::vector<wxString> messages;
    std::vector<wxString> defaultNames;
    std::vector<wxString> folderDefaults;
    std::vector<int> helpTopics;
    int stateSaveCancelled = 0;
    int lastSaveCancelled = 0;
    int toolbarSaveDisabled = 0;
    int quitHost = 0;
    int closeRequests = 0;

private:
    // Takes the next text off the script. When none is left it returns an empty one, so an
    // unplanned question does not hold up the test.
    static wxString Next(std::deque<wxString>& script)
    {
        if (script.empty())
            return wxString();
        wxString next = script.front();
        script.pop_front();
        return next;
    }
    wxString m_dataPath;
};

inline BackupParts Only(std::initializer_list<BackupPart> chosen)
{
    // The braces matter: they set every part to false before the chosen ones are switched on.
    BackupParts parts{};
    for (BackupPart part : chosen)
        parts[part] = true;
    return parts;
}

inline BackupParts All()
{
    BackupParts parts;
    parts.fill(true);
    return parts;
}

// Creates missing parent folders and replaces a file that is already there. Binary mode keeps line
// ends as given.
inline void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A missing file reads as an empty text, just like an empty one, so tests that need the difference
// ask fs::exists.
inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes a zip archive with the entries in the order given.
inline void WriteZip(const fs::path& path,
                     const std::vector<std::pair<std::string, std::string>>& entries)
{
    wxFFileOutputStream file(path.string(), "wb");
    wxZipOutputStream zip(file);
    for (const auto& [name, data] : entries)
    {
        // The name is not checked here, which lets tests pack entries with "../" or folders in
        // their names.
        zip.PutNextEntry(wxString::FromUTF8(name.c_str()));
        zip.Write(data.data(), data.size());
        zip.CloseEntry();
    }
    // Finishes the archive with its central directory while the file stream is still open.
    zip.Close();
}

// The entries of an archive: names in order and their bytes.
struct ZipContents
{
    // Keeps order and repeated names. The maps below hold one item per name, so of two entries
    // with the same name the later one stays.
    std::vector<std::string> names;
    std::map<std::string, std::string> data;
    std::map<std::string, wxDateTime> times;
};

inline ZipContents ReadZip(const fs::path& path)
{
    ZipContents contents;
    wxFFileInputStream file(path.string(), "rb");
    wxZipInputStream zip(file);
    while (wxZipEntry* raw = zip.GetNextEntry())
    {
        // GetNextEntry passes ownership to the caller, so the entry is wrapped at once.
        std::unique_ptr<wxZipEntry> entry(raw);
        // The internal name has forward slashes on every platform.
        const std::string name = entry->GetInternalName().ToStdString();
        std::string bytes;
        char buffer[4096];
        while (true)
        {
            zip.Read(buffer, sizeof buffer);
            // Appended before the state is tested, because the read that reaches the end of the
            // entry can still bring bytes. An entry of 5000 bytes does not fit the buffer, so its
            // last 904 would otherwise be lost.
            bytes.append(buffer, zip.LastRead());
            if (!zip.IsOk())
                break;
        }
        contents.names.push_back(name);
        contents.data[name] = bytes;
        contents.times[name] = entry->GetDateTime();
    }
    return contents;
}

// An ini entry read back as a store.
inline std::unique_ptr<UConfig> IniStore(const std::string& text)
{
    wxMemoryInputStream in(text.data(), text.size());
    // The stream is gone when this returns, so the store must have read all of it in its
    // constructor.
    return std::make_unique<UConfig>(in);
}

// The ini text of a store holding the entries in one group.
inline std::string IniText(const wxString& group,
                           const std::vector<std::pair<wxString, wxString>>& entries)
{
    auto store = IniStore("");
    store->SetPath(group);
    for (const auto& [name, value] : entries)
        store->WriteString(name, value);
    wxStringOutputStream out;
    store->SaveToStream(out);
    return out.GetString().ToStdString();
}

// The entries of a group of any store, as (name, text) in store order.
inline std::vector<std::pair<wxString, wxString>> GroupOf(UConfig& config, const wxString& group)
{
    std::vector<std::pair<wxString, wxString>> entries;
    // A missing group and an empty one both give an empty list; HasGroup tells them apart.
    if (!config.HasGroup(group))
        return entries;
    config.SetPath(group);
    // The names are gathered first and the values read afterwards, so reading does not come
    // between the steps of the enumeration.
    std::vector<wxString> names;
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more;
         more = config.GetNextEntry(name, cookie))
        names.push_back(name);
    for (const wxString& entry : names)
    {
        wxString value;
        config.ReadString(entry, &value);
        entries.emplace_back(entry, value);
    }
    // Back to the root, so that the caller's next access does not depend on the group read here.
    config.SetPath("/");
    return entries;
}

using Entries = std::vector<std::pair<wxString, wxString>>;

// Every backup test: its own store, its own user data folder and controller.
class BackupTest : public stored_settings::SettingsTest
{
protected:
    // The base class goes first because m_root comes from it, and the data folder must be known
    // before the controller is made.
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_data = m_root / "data";
        fs::create_directories(m_data);
        m_controller = std::make_unique<TestController>(wxString(m_data.string()) + "/");
    }
    void TearDown() override
    {
        // The controller goes before the base fixture takes down what it was built on.
        m_controller.reset();
        SettingsTest::TearDown();
    }

    TestController& Controller() { return *m_controller; }
    // Only names the place; the file exists once a test writes it. It lies beside the data folder,
    // not in it.
    fs::path Archive() const { return m_root / "backup.zip"; }
    wxString Path(const fs::path& path) const { return wxString(path.string()); }

    fs::path m_data;
    std::unique_ptr<TestController> m_controller;
};

} // namespace backup_test
