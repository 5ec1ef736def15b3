/*
 * Tests the settings handle UConfig over its two stores, a per-user registry file and an ini file,
 * and the copying of ini settings into the registry. The first handle opened chooses the store
 * and, if that is the registry, may copy newer ini settings into it; later handles keep to the
 * choice until ForgetConfigStoreDecision. A handle saves its changes when it is destroyed, so
 * tests write in an inner scope and read back through a new handle or from the file. The fixture
 * moves HOME and XDG_CONFIG_HOME to a temporary folder before a store is opened, and puts them
 * back afterwards.
 */
#include "ExportSetting.h"
#include "PredvolbyData.h"
#include "RegConfig.h"
#include "UConfig.h"
#include "UFConfig.h"

#include "ProgramPath.h"

#include "TempFolder.h"
#include "ToolkitLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <vector>
#include <wx/datetime.h>
#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/sstream.h>

namespace
{
namespace fs = std::filesystem;

// The ini store finds its files through the library's standard paths, which
// want the library initialised.
::testing::Environment* const UConfigEnvironment = ::testing::AddGlobalTestEnvironment(new ToolkitLibraryEnvironment);

const wxString App = ConfigAppName;
const wxString Vendor = ConfigVendorName;

// Gives an empty string when the file cannot be opened, so a check that some text is absent also
// passes for a missing file.
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Sets the access and the modification time to the given number of days before now; 13 days are
// 1,123,200 seconds. Call it after writing the file, since a write sets the modification time to
// now again.
void SetAge(const fs::path& file, int days)
{
    const time_t when = std::time(nullptr) - static_cast<time_t>(days) * 24 * 3600;
    const struct timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimes(file.c_str(), times), 0);
}

wxString DaysAgo(int days)
{
    return (wxDateTime::Now() - wxDateSpan::Days(days)).FormatISOCombined('T');
}

// A store is saved by putting a new file in the place of the old one, so a changed inode number
// shows a rewrite even where the bytes are the same. 0 means the file could not be found.
ino_t Inode(const fs::path& file)
{
    struct stat info = {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::vector<wxString> EntryNames(const UConfig& config)
{
    std::vector<wxString> names;
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more;
         more = config.GetNextEntry(name, cookie))
        names.push_back(name);
    return names;
}

// No machine-wide installation, unless a test says otherwise.
wxString g_machinePath;
// Stands in for the lookup of a machine-wide installation and ignores both names. It reads
// g_machinePath at each call, so a test can change the answer after the function is registered; an
// empty path means no installation.
wxString MachinePath(const wxString&, const wxString&)
{
    return g_machinePath;
}

// Points the user's home and configuration folders at a fresh temporary folder
// so that no test comes near the real user's settings, and makes the next
// handle choose its store again.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = m_folder.FsPath();
        fs::create_directories(m_root / "home");
        // The old values must be saved before setenv replaces them, and the file names below are
        // worked out only after it, since they depend on these variables.
        SaveEnv("HOME", m_savedHome, m_hadHome);
        SaveEnv("XDG_CONFIG_HOME", m_savedXdg, m_hadXdg);
        ::setenv("HOME", (m_root / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);

        m_iniFile = wxFileConfig::GetLocalFileName(App, wxCONFIG_USE_LOCAL_FILE).ToStdString();
        m_registryFile = GetRegistryFileName(App, Vendor).ToStdString();
        // rfind with position 0 can match only at the start, so this asks whether the path begins
        // with the test folder. A failed ASSERT in SetUp keeps the test body from running and so
        // from writing outside that folder.
        ASSERT_EQ(m_iniFile.string().rfind(m_root.string(), 0), 0u)
            << "ini file outside the test folder";
        ASSERT_EQ(m_registryFile.string().rfind(m_root.string(), 0), 0u)
            << "store outside the test folder";

        g_machinePath.clear();
        SetMachineProgramPathSource(&MachinePath);
        // With no readers registered the copy falls back on its built-in key lists. A test that
        // wants a reader sets its own.
        for (ConfigCopyStep step :
             {ConfigCopyStep::Preferences, ConfigCopyStep::StorePaths,
              ConfigCopyStep::ExportSetting, ConfigCopyStep::HotFolderOptions})
            SetConfigCopyReader(step, nullptr);
        // The choice of store lasts for the process; without this the first handle would keep to
        // the store an earlier test chose.
        ForgetConfigStoreDecision();
    }

    void TearDown() override
    {
        ForgetConfigStoreDecision();
        SetMachineProgramPathSource(nullptr);
        // The readers the configuration library registers when the program
        // starts, for the tests of other files of the program.
        RegisterPreferencesCopyReader();
        SetConfigCopyReader(ConfigCopyStep::ExportSetting, &ExportSetting::CopyLegacy);
        SetConfigCopyReader(ConfigCopyStep::HotFolderOptions, nullptr);
        RestoreEnv("HOME", m_savedHome, m_hadHome);
        RestoreEnv("XDG_CONFIG_HOME", m_savedXdg, m_hadXdg);
    }

    // A per-user store that already knows the program folder: the registry is
    // then chosen whatever else there is.
    void PrepareRegistry(const std::vector<std::pair<wxString, wxString>>& values = {})
    {
        // The program path is the value that makes the choice fall on the registry. Flush is
        // checked because a store that failed to save would let the test run on the ini file
        // instead.
        RegConfig registry(App, Vendor);
        registry.Write("/Path/Program Path", "/opt/vorlex/");
        for (const auto& [key, value] : values)
            registry.Write(key, value);
        ASSERT_TRUE(registry.Flush());
    }

    // Opens the store anew, so it sees what was saved and not what some handle still holds.
    // "<missing>" tells an absent entry from one with an empty text.
    wxString RegistryValue(const wxString& key) const
    {
        RegConfig registry(App, Vendor);
        return registry.Read(key, wxString("<missing>"));
    }

    TempFolder m_folder{"uconfig"};
    fs::path m_root;
    fs::path m_iniFile;
    fs::path m_registryFile;

private:
    static void SaveEnv(const char* name, std::string& value, bool& had)
    {
        const char* current = std::getenv(name);
        had = current != nullptr;
        value = current ? current : "";
    }
    static void RestoreEnv(const char* name, const std::string& value, bool had)
    {
        if (had)
            ::setenv(name, value.c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::string m_savedHome, m_savedXdg;
    bool m_hadHome = false, m_hadXdg = false;
};

TEST_F(SettingsStoreTest, FirstHandleChoosesTheStore)
{
    struct Case
    {
        const char* name;
        bool registryKnowsPath;
        const char* machinePath;
        const char* callerPath;
        bool expectRegistry;
        const char* expectedProgramPath; // in the per-user store afterwards
    };
    // A program path already in the registry wins; otherwise one from the machine-wide
    // installation or from the caller is stored there. In each of these cases the registry is
    // used, and with no path anywhere the ini file is. In the last row all three have a path and
    // the registry's "/opt/vorlex/" stays.
    const Case cases[] = {
        {"registry knows the program", true, "", "", true, "/opt/vorlex/"},
        {"nothing anywhere", false, "", "", false, nullptr},
        {"installed for the machine", false, "/opt/machine/", "", true, "/opt/machine/"},
        {"only the caller knows", false, "", "/opt/caller/", true, "/opt/caller/"},
        {"registry wins over machine", true, "/opt/machine/", "/opt/caller/", true, "/opt/vorlex/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both stores of the previous case must go before the choice is made again, or its program
        // path would decide this case too.
        fs::remove_all(m_root / "config");
        fs::remove(m_iniFile);
        ForgetConfigStoreDecision();
        if (c.registryKnowsPath)
            PrepareRegistry();
        g_machinePath = c.machinePath;
        {
            UConfig config(App, Vendor, c.callerPath);
            EXPECT_TRUE(config.WriteString("/Main/Probe", "here"));
            EXPECT_EQ(config.GetStore() != nullptr, true);
        }
        if (c.expectRegistry)
        {
            EXPECT_EQ(RegistryValue("/Path/Program Path"), c.expectedProgramPath);
            EXPECT_EQ(RegistryValue("/Main/Probe"), "here");
            EXPECT_FALSE(fs::exists(m_iniFile)) << "the ini file is not written";
        }
        else
        {
            EXPECT_FALSE(fs::exists(m_registryFile)) << "the registry stays untouched";
            EXPECT_NE(ReadBytes(m_iniFile).find("Probe=here"), std::string::npos);
            EXPECT_EQ(ReadBytes(m_iniFile).find("Program Path"), std::string::npos);
        }
    }
}

TEST_F(SettingsStoreTest, UnusableRegistryFallsBackToTheIniFileWithTheCallersPath)
{
    fs::create_directories(m_registryFile); // a folder where the file should be
    // false means the ini file. The caller's path would normally lead to the registry, as in the
    // "only the caller knows" row above, but here it cannot be stored there.
    EXPECT_FALSE(ChooseConfigStore(App, Vendor, "/opt/caller/"));
    {
        UConfig config(App, Vendor, "/opt/caller/");
        wxString path;
        EXPECT_TRUE(config.ReadString("/Path/Program Path", &path));
        EXPECT_EQ(path, "/opt/caller/");
        EXPECT_TRUE(config.WriteLong("/Main/Unit", 1));
    }
    EXPECT_NE(ReadBytes(m_iniFile).find("Unit=1"), std::string::npos);
}

TEST_F(SettingsStoreTest, DecisionIsMadeOncePerProcess)
{
    // This call makes the choice, the ini file, for all later handles. The machine path set next
    // would lead to the registry if the choice were made again.
    EXPECT_FALSE(ChooseConfigStore(App, Vendor, ""));
    g_machinePath = "/opt/machine/"; // would choose the registry now
    {
        UConfig config(App, Vendor, "");
        config.WriteString("/Main/Probe", "ini");
    }
    EXPECT_FALSE(fs::exists(m_registryFile));
    EXPECT_TRUE(fs::exists(m_iniFile));
}

// The behaviour callers rely on, whichever store was chosen.
class HandleTest : public SettingsStoreTest, public ::testing::WithParamInterface<bool>
{
protected:
    // PrepareRegistry needs the folder and environment the base class sets up. Without it no
    // program path is known anywhere, so the first handle chooses the ini file.
    void SetUp() override
    {
        SettingsStoreTest::SetUp();
        if (GetParam())
            PrepareRegistry();
    }
    fs::path StoreFile() const { return GetParam() ? m_registryFile : m_iniFile; }
};

TEST_P(HandleTest, ValuesWrittenThroughOneHandleAreReadByTheNext)
{
    {
        UConfig config(App, Vendor, "");
        EXPECT_EQ(config.GetStore() != nullptr, true);
        EXPECT_TRUE(config.WriteString("/Main/Name", "Radozur"));
        EXPECT_TRUE(config.WriteLong("/Main/Count", -42));
        EXPECT_TRUE(config.WriteBool("/Main/Flag", true));
        // A key without a leading slash is taken from the current group, so this entry becomes
        // /Colors/relative.
        config.SetPath("/Colors");
        EXPECT_TRUE(config.WriteString("relative", "in colors"));
        EXPECT_EQ(config.GetPath(), "/Colors");
    }
    UConfig config(App, Vendor, "");
    wxString text = "unset";
    long number = 0;
    int narrow = 0;
    bool flag = false;
    EXPECT_TRUE(config.ReadString("/Main/Name", &text));
    EXPECT_EQ(text, "Radozur");
    EXPECT_TRUE(config.ReadLong("/Main/Count", &number));
    EXPECT_EQ(number, -42);
    EXPECT_TRUE(config.ReadInt("/Main/Count", &narrow));
    EXPECT_EQ(narrow, -42);
    EXPECT_TRUE(config.ReadBool("/Main/Flag", &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(config.HasEntry("/Colors/relative"));
    EXPECT_TRUE(config.HasGroup("/Colors"));
    EXPECT_EQ(config.GetEntryType("/Main/Name"), wxConfigBase::Type_String);

    // Absent entries and null outputs leave everything as it was.
    text = "kept";
    number = 7;
    narrow = 8;
    flag = true;
    EXPECT_FALSE(config.ReadString("/Main/Missing", &text));
    EXPECT_FALSE(config.ReadLong("/Main/Missing", &number));
    EXPECT_FALSE(config.ReadInt("/Main/Missing", &narrow));
    EXPECT_FALSE(config.ReadBool("/Main/Missing", &flag));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(number, 7);
    EXPECT_EQ(narrow, 8);
    EXPECT_TRUE(flag);
    EXPECT_FALSE(config.ReadString("/Main/Name", nullptr));
    EXPECT_FALSE(config.ReadLong("/Main/Count", nullptr));
    EXPECT_FALSE(config.ReadInt("/Main/Count", nullptr));
    EXPECT_FALSE(config.ReadBool("/Main/Flag", nullptr));
    EXPECT_FALSE(config.HasEntry("/Main/Missing"));
    EXPECT_FALSE(config.HasGroup("/Missing"));
}

TEST_P(HandleTest, StringsComeBackWithEnvironmentVariablesExpanded)
{
    ::setenv("VLX_TEST_FOLDER", "/data/jobs", 1);
    {
        UConfig config(App, Vendor, "");
        // The name goes in with its dollar sign; with VLX_TEST_FOLDER set to /data/jobs it must
        // read back as "/data/jobs/in". The variable has to stay set until after the read.
        config.WriteString("/Main/LastPdfPath", "$VLX_TEST_FOLDER/in");
    }
    UConfig config(App, Vendor, "");
    wxString path;
    EXPECT_TRUE(config.ReadString("/Main/LastPdfPath", &path));
    EXPECT_EQ(path, "/data/jobs/in");
    ::unsetenv("VLX_TEST_FOLDER");
}

TEST_P(HandleTest, DeletingAndClearingGroups)
{
    {
        UConfig config(App, Vendor, "");
        for (const char* key : {"/Query/a", "/Query/b", "/Page Sizes/A4", "/Page Sizes/A3",
                                "/Windows/main", "/Windows/strip"})
            config.WriteString(key, "v");
    }
    {
        UConfig config(App, Vendor, "");
        // With true as second argument the group goes along with its last entry: /Query survives
        // the loss of a and disappears with b.
        EXPECT_TRUE(config.DeleteEntry("/Query/a", true));
        EXPECT_TRUE(config.DeleteEntry("/Query/b", true));
        EXPECT_FALSE(config.DeleteEntry("/Query/c", true));
        // ClearGroup empties a group but keeps it, which is what sets it apart from DeleteGroup
        // below.
        EXPECT_TRUE(config.ClearGroup("/Page Sizes"));
        EXPECT_FALSE(config.ClearGroup("/Printing Plates")) << "no such group";
        // Deletes the group the handle is currently in, which must work as well as deleting
        // another.
        config.SetPath("/Windows");
        EXPECT_TRUE(config.DeleteGroup("/Windows"));
    }
    UConfig config(App, Vendor, "");
    EXPECT_FALSE(config.HasGroup("/Query")) << "emptied by its last entry";
    EXPECT_TRUE(config.HasGroup("/Page Sizes")) << "cleared, not deleted";
    config.SetPath("/Page Sizes");
    EXPECT_EQ(config.GetNumberOfEntries(), 0u);
    EXPECT_FALSE(config.HasGroup("/Windows"));
    EXPECT_FALSE(config.HasGroup("/Printing Plates"));
}

TEST_P(HandleTest, OnlyAHandleThatWroteRewritesTheStore)
{
    {
        UConfig config(App, Vendor, "");
        config.WriteString("/Main/a", "1");
    }
    const ino_t written = Inode(StoreFile());
    ASSERT_NE(written, 0u);
    {
        UConfig config(App, Vendor, "");
        wxString value;
        EXPECT_TRUE(config.ReadString("/Main/a", &value));
        EXPECT_EQ(config.GetNumberOfEntries(), 0u) << "at the root";
        config.SetPath("/Main");
        EXPECT_EQ(config.GetNumberOfEntries(), 1u);
        // Moving to a group that does not exist must not count as a change, or closing the handle
        // would rewrite the file.
        config.SetPath("/Nowhere/Deep");
    }
    EXPECT_EQ(Inode(StoreFile()), written) << "a reading handle left the file alone";
    {
        UConfig config(App, Vendor, "");
        config.WriteString("/Main/b", "2");
    }
    EXPECT_NE(Inode(StoreFile()), written);
}

TEST_P(HandleTest, InMemoryIniTextRoundTrips)
{
    wxStringInputStream in("[Page Sizes]\nA4=210;297\n");
    UConfig memory(in);
    wxString value;
    EXPECT_TRUE(memory.ReadString("/Page Sizes/A4", &value));
    EXPECT_EQ(value, "210;297");
    EXPECT_TRUE(memory.WriteString("/Printing Plates/Big", "1000;700"));
    wxStringOutputStream out;
    ASSERT_TRUE(memory.SaveToStream(out));

    wxStringInputStream again(out.GetString());
    UConfig reread(again);
    EXPECT_TRUE(reread.ReadString("/Printing Plates/Big", &value));
    EXPECT_EQ(value, "1000;700");
    EXPECT_FALSE(fs::exists(m_iniFile)) << "a store over text never touches the files";

    UConfig live(App, Vendor, "");
    wxStringOutputStream ignored;
    // The expected result is the reverse of the parameter: true for the ini file, false for the
    // registry.
    EXPECT_EQ(live.SaveToStream(ignored), !GetParam()) << "only a file store has ini text";
}

// A read-only run leaves the stored settings exactly as they were, while
// callers see their writes succeed and backups over ini text stay complete.
TEST_P(HandleTest, ReadOnlySettingsAreNeitherWrittenNorDeleted)
{
    {
        UConfig config(App, Vendor, "");
        config.WriteString("/Query/5", "1");
        config.WriteString("/Page Sizes/A4", "210;297");
        config.WriteString("/Main/Name", "before");
    }
    const std::string before = ReadBytes(StoreFile());
    const ino_t inode = Inode(StoreFile());

    // The flag is shared by every handle in the process, so a guard clears it when the scope ends;
    // left set, it would make the writes of later tests vanish.
    struct ReadOnlyScope
    {
        ReadOnlyScope() { settingsReadOnly = true; }
        ~ReadOnlyScope() { settingsReadOnly = false; }
    };
    {
        ReadOnlyScope readOnly;
        {
            UConfig config(App, Vendor, "");
            // Writes and deletes answer true although nothing is stored, so callers carry on as
            // usual; ClearGroup still answers false for a group that does not exist.
            EXPECT_TRUE(config.WriteString("/Main/Name", "after"));
            EXPECT_TRUE(config.WriteLong("/Main/Count", 3));
            EXPECT_TRUE(config.WriteBool("/Main/Flag", true));
            EXPECT_TRUE(config.DeleteGroup("/Query"));
            EXPECT_TRUE(config.DeleteEntry("/Main/Name"));
            EXPECT_TRUE(config.ClearGroup("/Page Sizes"));
            EXPECT_FALSE(config.ClearGroup("/Printing Plates")) << "still no such group";
            // The flag also withholds the store that callers would write to directly.
            EXPECT_EQ(config.GetStoreForWrite(), nullptr);
            wxString name;
            EXPECT_TRUE(config.ReadString("/Main/Name", &name));
            EXPECT_EQ(name, "before");
            EXPECT_FALSE(config.HasEntry("/Main/Count"));
        }
        EXPECT_EQ(Inode(StoreFile()), inode) << "nothing written on close";
        EXPECT_EQ(ReadBytes(StoreFile()), before);

        // A handle over ini text in memory is not bound by the flag: its write is kept and can be
        // read back.
        wxStringInputStream empty("");
        UConfig memory(empty);
        EXPECT_TRUE(memory.WriteString("/Page Sizes/A3", "297;420"));
        wxString value;
        EXPECT_TRUE(memory.ReadString("/Page Sizes/A3", &value)) << "ini text is no settings store";
    }

    // Written while writable, closed while read-only: still kept.
    {
        UConfig config(App, Vendor, "");
        config.WriteString("/Main/Name", "written before");
        ReadOnlyScope readOnly;
        EXPECT_TRUE(config.WriteString("/Main/Other", "skipped"));
    }
    UConfig config(App, Vendor, "");
    wxString name;
    EXPECT_TRUE(config.ReadString("/Main/Name", &name));
    EXPECT_EQ(name, "written before");
    EXPECT_FALSE(config.HasEntry("/Main/Other"));
    EXPECT_TRUE(config.HasEntry("/Query/5"));
}

// A store whose file is marked read-only, or whose folder is, is read but
// never written: the choice of the store says so once for every handle, and
// the callers' writes answer as done and leave the file alone.
TEST_P(HandleTest, AStoreThatCannotBeWrittenIsReadAndLeftAsItIs)
{
    {
        UConfig config(App, Vendor, "");
        config.WriteString("/Panels/3601", "-1");
        config.WriteString("/Main/Name", "before");
    }
    const std::string before = ReadBytes(StoreFile());
    const fs::path folder = StoreFile().parent_path();
    struct Case
    {
        const char* what;
        fs::path marked;
    };
    const Case cases[] = {
        {"the file is read-only", StoreFile()},
        {"its folder is read-only", folder},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The permissions are put back after each case: the next case and the final writable
        // handle need them, as does removing the folder.
        const fs::perms kept = fs::status(c.marked).permissions();
        fs::permissions(c.marked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        // The permissions are looked at when the store is chosen, so the choice has to be made
        // anew for each case.
        ForgetConfigStoreDecision();
        settingsReadOnly = false;
        {
            UConfig config(App, Vendor, "");
            EXPECT_TRUE(settingsReadOnly.load());
            wxString name;
            EXPECT_TRUE(config.ReadString("/Main/Name", &name));
            EXPECT_EQ(name, "before");
            EXPECT_TRUE(config.WriteString("/Main/Name", "after"));
            EXPECT_TRUE(config.DeleteGroup("/Panels"));
        }
        fs::permissions(c.marked, kept);
        // The choice sets the flag but does not clear it, so the test must, before the next case
        // and before the final check expects false.
        settingsReadOnly = false;
        EXPECT_EQ(ReadBytes(StoreFile()), before);
    }

    // Writable again: the next choice leaves the flag as it is, and handles
    // write.
    ForgetConfigStoreDecision();
    {
        UConfig config(App, Vendor, "");
        EXPECT_FALSE(settingsReadOnly.load());
        config.WriteString("/Main/Name", "after");
    }
    EXPECT_NE(ReadBytes(StoreFile()), before);
}

// Each HandleTest runs twice: true prepares the registry store, false leaves the ini file. The
// function names the runs Registry and IniFile in the test output.
INSTANTIATE_TEST_SUITE_P(BothStores, HandleTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Registry" : "IniFile"; });

TEST_F(SettingsStoreTest, RegistryStoreIgnoresCaseAndKeepsTheOrderOfWriting)
{
    PrepareRegistry();
    // These names are not in sorted order, so a store that sorted its entries would be noticed:
    // sorting would put "A-booklet" first.
    const std::vector<wxString> presets = {"Stack 2x4", "A-booklet", "zeta", "Booklet"};
    {
        UConfig config(App, Vendor, "");
        config.SetPath("/Positions");
        for (const wxString& name : presets)
            config.WriteString(name, "preset " + name);
    }
    UConfig config(App, Vendor, "");
    wxString value;
    EXPECT_TRUE(config.ReadString("/positions/BOOKLET", &value));
    EXPECT_EQ(value, "preset Booklet");
    EXPECT_TRUE(config.HasGroup("/POSITIONS"));
    config.SetPath("/Positions");
    EXPECT_EQ(EntryNames(config), presets);
}

TEST_F(SettingsStoreTest, ManyThreadsWriteThroughTheirOwnHandles)
{
    PrepareRegistry();
    constexpr int Threads = 4;
    constexpr int Writes = 8;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back(
            [t]
            {
                for (int i = 0; i < Writes; ++i)
                {
                    // A handle is opened and closed for every write, 4 times 8 in all. A handle
                    // that saved an older state of the whole store would wipe out entries other
                    // threads wrote meanwhile.
                    UConfig config(App, Vendor, "");
                    config.WriteLong(wxString::Format("/Threads/t%d_%d", t, i), t * 100 + i);
                }
            });
    for (std::thread& worker : workers)
        worker.join();

    UConfig config(App, Vendor, "");
    for (int t = 0; t < Threads; ++t)
        for (int i = 0; i < Writes; ++i)
        {
            // Values run from 0 to 307, so -1 cannot be mistaken for one of them. The value tells
            // its writer: thread 3, write 7 gives 307.
            long value = -1;
            EXPECT_TRUE(config.ReadLong(wxString::Format("/Threads/t%d_%d", t, i), &value));
            EXPECT_EQ(value, t * 100 + i);
        }
}

TEST_F(SettingsStoreTest, NewerIniSettingsMoveIntoTheRegistry)
{
    struct Case
    {
        const char* name;
        wxString registryDate; // empty: none
        wxString iniDate;      // empty: none
        int iniFileAgeDays;
        bool copied;
    };
    // With both dates readable, the ini settings are copied only if theirs is later; equal dates
    // copy nothing. Without a date in the registry the ini must be recent: 13 days pass, 15 do
    // not. An ini file without a readable date is judged by the age of the file instead. In the
    // last row the file is 30 days old, too old on its own, but later than the registry's date in
    // 2000, so it is copied.
    const Case cases[] = {
        {"ini newer", "2024-01-01T10:00:00", "2024-02-01T10:00:00", 0, true},
        {"ini older", "2024-03-01T10:00:00", "2024-02-01T10:00:00", 0, false},
        {"same date", "2024-02-01T10:00:00", "2024-02-01T10:00:00", 0, false},
        {"no registry date, 13 days", "", DaysAgo(13), 0, true},
        {"no registry date, 15 days", "", DaysAgo(15), 0, false},
        {"registry date unreadable", "yesterday", "2024-02-01T10:00:00", 0, false},
        {"ini undated, file 13 days old", "", "", 13, true},
        {"ini undated, file 15 days old", "", "", 15, false},
        {"ini date unreadable, file recent", "", "soon", 1, true},
        {"ini undated, file newer than registry", "2000-01-01T00:00:00", "", 30, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_root / "config");
        ForgetConfigStoreDecision();
        // Left in /Colors, a group the ini file has too, to see whether the copy replaces the
        // group or only adds to it.
        std::vector<std::pair<wxString, wxString>> registry = {{"/Colors/Old", "stale"}};
        if (!c.registryDate.empty())
            registry.emplace_back("/Main/Date", c.registryDate);
        PrepareRegistry(registry);

        std::string ini = "[Main]\n";
        if (!c.iniDate.empty())
            ini += "Date=" + c.iniDate.ToStdString() + "\n";
        ini += "LastPdfPath=/jobs/in\n[Colors]\nSpot=0;1;0;0\n[Query]\nOverwrite=1\n";
        WriteBytes(m_iniFile, ini);
        SetAge(m_iniFile, c.iniFileAgeDays);

        {
            // Opening the handle is enough to run the copy; no setting is read or written through
            // it.
            UConfig config(App, Vendor, "");
        }

        EXPECT_EQ(RegistryValue("/Colors/Spot"), c.copied ? "0;1;0;0" : "<missing>");
        EXPECT_EQ(RegistryValue("/Query/Overwrite"), c.copied ? "1" : "<missing>");
        EXPECT_EQ(RegistryValue("/Main/LastPdfPath"), c.copied ? "/jobs/in" : "<missing>");
        EXPECT_EQ(RegistryValue("/Colors/Old"), c.copied ? "<missing>" : "stale")
            << "a copied group replaces the registry's whole";
        EXPECT_EQ(RegistryValue("/Path/Program Path"), "/opt/vorlex/");
    }
}

TEST_F(SettingsStoreTest, MigrationRunsTheRegisteredReadersInCopyMode)
{
    PrepareRegistry();
    WriteBytes(m_iniFile, "[Main]\nDate=" + DaysAgo(1).ToStdString() +
                              "\nUnit=2\nShowGuides=1\nTitle=Press\n[CustomCheck]\nBleed=3\n");
    // Static, because the reader captures nothing and could not reach a plain local variable. Set
    // to 0 separately, as the initialiser runs only once even if the test is repeated in one
    // process.
    static int s_runs = 0;
    s_runs = 0;
    SetConfigCopyReader(ConfigCopyStep::Preferences,
                        [](UFConfig& reader)
                        {
                            ++s_runs;
                            EXPECT_TRUE(reader.IsCopyMode());
                            long unit = 0;
                            bool guides = false;
                            wxString title;
                            int missing = 5;
                            // In copy mode a read is also the write: the value goes into the
                            // registry with the type it was read as, so Unit arrives as a number.
                            EXPECT_TRUE(reader.ReadLong("/Main/Unit", &unit));
                            EXPECT_TRUE(reader.ReadBool("/Main/ShowGuides", &guides));
                            EXPECT_TRUE(reader.ReadString("/Main/Title", &title));
                            // A key the source lacks leaves the output at 5 and must not appear in
                            // the registry either.
                            EXPECT_FALSE(reader.ReadInt("/Main/NotThere", &missing));
                            EXPECT_EQ(missing, 5);
                        });

    {
        UConfig config(App, Vendor, "");
    }

    EXPECT_EQ(s_runs, 1);
    RegConfig registry(App, Vendor);
    EXPECT_EQ(registry.GetEntryType("/Main/Unit"), wxConfigBase::Type_Integer)
        << "a number read as a number is written as one";
    EXPECT_EQ(registry.Read("/Main/Unit", 0L), 2L);
    EXPECT_EQ(registry.Read("/Main/ShowGuides", false), true);
    EXPECT_EQ(registry.Read("/Main/Title", wxString()), "Press");
    EXPECT_FALSE(registry.HasEntry("/Main/NotThere"));
    // No reader asks for this one: the group CustomCheck is copied whole, as text.
    EXPECT_EQ(registry.Read("/CustomCheck/Bleed", wxString()), "3");

    // Only once per process.
    {
        UConfig config(App, Vendor, "");
    }
    EXPECT_EQ(s_runs, 1);
}

// Tests CopyConfigGroups and its readers directly, from ini text in memory to a registry store in
// a file of its own, so no choice of store is involved.
class CopyTest : public SettingsStoreTest
{
protected:
    void SetUp() override
    {
        SettingsStoreTest::SetUp();
        m_targetStore =
            std::make_unique<RegConfig>(wxString((m_root / "target.settings").string()));
    }
    // The store writes itself back when destroyed: that must happen before the
    // test folder is removed, or the folder comes back and stays behind.
    void TearDown() override
    {
        m_targetStore.reset();
        SettingsStoreTest::TearDown();
    }
    // The source is ini text held in memory; the target a registry store.
    void Copy(const std::string& iniText)
    {
        wxStringInputStream in(wxString::FromUTF8(iniText.data(), iniText.size()));
        wxFileConfig source(in);
        CopyConfigGroups(&source, m_targetStore.get());
    }
    std::unique_ptr<RegConfig> m_targetStore;
    RegConfig& m_target() { return *m_targetStore; }
};

TEST_F(CopyTest, CopiesTheProgramsSettingsAndNothingElse)
{
    RegConfig& target = m_target();
    ::setenv("VLX_TEST_FONTS", "/usr/share/fonts", 1);
    // Three values to be treated differently: the source's Hotfolder replaces the group, so old
    // goes; its Tools is empty, so keep stays; and it has no Mod, so the 9 is overwritten with 1.
    target.Write("/Hotfolder/old", "stale");
    target.Write("/Tools/keep", "kept");
    target.Write("/Main/Mod", 9L);
    Copy("[Main]\n"
         "LastImpoPath=/jobs\nTemplatesPath=/templates\nCExportSetting=1;2;3\n"
         "Emod=1\nFonts=$VLX_TEST_FONTS/extra\nHotAddLog=1\nHotErrorPath=/err\n"
         "Unknown=not copied\n"
         "[Hotfolder]\nInA=line a\nInB=line b\n"
         "[Tools]\n"                        // empty in the source
         "[Other]\nx=not a program group\n" // not one of the program's groups
         "[Windows]\n[Windows/Sub]\ny=only in a subgroup\n");

    struct Case
    {
        const char* key;
        const char* expected; // null: absent
    };
    const Case cases[] = {
        {"/Main/LastImpoPath", "/jobs"},
        {"/Main/TemplatesPath", "/templates"},
        {"/Main/CExportSetting", "1;2;3"},
        {"/Main/Mod", "1"}, // absent in the source: written as 1
        {"/Main/Emod", "1"},
        {"/Main/Fonts", "/usr/share/fonts/extra"},
        {"/Main/HotAddLog", "1"},
        {"/Main/HotErrorPath", "/err"},
        {"/Main/Unknown", nullptr},
        {"/Hotfolder/InB", "line b"},
        {"/Hotfolder/old", nullptr},
        {"/Tools/keep", "kept"},
        {"/Other/x", nullptr},
        {"/Windows/Sub/y", nullptr},
    };
    // Reads now give the stored text as it is. Fonts therefore shows that the variable was
    // expanded during the copy and not by this read.
    target.SetExpandEnvVars(false);
    for (const Case& c : cases)
    {
        wxString value;
        const bool found = target.Read(c.key, &value);
        EXPECT_EQ(found, c.expected != nullptr) << c.key;
        if (found && c.expected)
        {
            EXPECT_EQ(value, c.expected) << c.key;
        }
    }
    target.SetPath("/Hotfolder");
    EXPECT_EQ(target.GetNumberOfEntries(), 2u) << "the source's group replaced the target's";
    ::unsetenv("VLX_TEST_FONTS");
}

TEST_F(CopyTest, ModAndEmodAreTakenFromTheSourceWhenPresent)
{
    RegConfig& target = m_target();
    Copy("[Main]\nMod=3\nEmod=0\n");
    // Where the source gives Mod, its 3 is taken instead of the fixed 1 used when it is absent.
    EXPECT_EQ(target.Read("/Main/Mod", 0L), 3L);
    // The default is true, so false can only come from the copied 0.
    EXPECT_EQ(target.Read("/Main/Emod", true), false);
    EXPECT_FALSE(target.HasEntry("/Main/Fonts"));
}

TEST_F(CopyTest, RegisteredReadersReplaceTheBuiltInKeyLists)
{
    RegConfig& target = m_target();
    // A registered reader takes the place of the built-in list for its step: this one asks only
    // for LastPdfPath, so LastImpoPath stays behind although the built-in list copies it.
    SetConfigCopyReader(ConfigCopyStep::StorePaths,
                        [](UFConfig& reader)
                        {
                            wxString value;
                            reader.ReadString("/Main/LastPdfPath", &value);
                        });
    SetConfigCopyReader(ConfigCopyStep::HotFolderOptions,
                        [](UFConfig& reader)
                        {
                            bool value = false;
                            reader.ReadBool("/Main/HotAddLog", &value);
                        });
    SetConfigCopyReader(ConfigCopyStep::ExportSetting,
                        [](UFConfig& reader)
                        {
                            int value = 0;
                            reader.ReadInt("/Main/ExportDpi", &value);
                        });
    Copy("[Main]\nLastPdfPath=/pdf\nLastImpoPath=/jobs\nHotAddLog=1\nHotErrorPath=/err\n"
         "ExportDpi=300\n");
    EXPECT_TRUE(target.HasEntry("/Main/LastPdfPath"));
    EXPECT_FALSE(target.HasEntry("/Main/LastImpoPath")) << "the reader decides";
    EXPECT_EQ(target.GetEntryType("/Main/HotAddLog"), wxConfigBase::Type_Integer);
    EXPECT_FALSE(target.HasEntry("/Main/HotErrorPath"));
    EXPECT_EQ(target.Read("/Main/ExportDpi", 0L), 300L);
}

TEST_F(CopyTest, CopyConfigGroupRestoresBothCurrentGroups)
{
    RegConfig& target = m_target();
    wxStringInputStream in("[Colors]\nRed=0;1;1;0\n");
    wxFileConfig source(in);
    // Both stores stand in other groups than the one copied, so the copy has to enter /Colors in
    // each and then go back.
    source.SetPath("/Main");
    target.SetPath("/Tools");
    CopyConfigGroup(&source, &target, "/Colors");
    EXPECT_EQ(source.GetPath(), "/Main");
    EXPECT_EQ(target.GetPath(), "/Tools");
    EXPECT_EQ(target.Read("/Colors/Red", wxString()), "0;1;1;0");
}

TEST_F(SettingsStoreTest, ReaderOverAHandleAndInCopyMode)
{
    PrepareRegistry({{"/Main/Unit", "3"}});
    UConfig config(App, Vendor, "");
    UFConfig plain(&config);
    EXPECT_FALSE(plain.IsCopyMode());
    long unit = 0;
    EXPECT_TRUE(plain.ReadLong("/Main/Unit", &unit));
    EXPECT_EQ(unit, 3);

    wxStringInputStream in("[Shortcuts]\nOpen=Ctrl+O\nSave=Ctrl+S\n");
    wxFileConfig source(in);
    // As a local variable the store is destroyed, and writes itself back, at the end of the test
    // body, before the fixture's folder is removed.
    RegConfig target(wxString((m_root / "target.settings").string()));
    // With two stores the reader is in copy mode: it reads from the first and writes what it finds
    // to the second. With a single handle, as above, it only reads.
    UFConfig copy(&source, &target);
    copy.SetPath("/Shortcuts");
    EXPECT_EQ(target.GetPath(), "/Shortcuts") << "a group is entered in both stores";
    std::vector<wxString> names;
    wxString name;
    long cookie = 0;
    // The names come from the source and are relative to the current group, so each ReadString
    // writes to the same group of the target while the walk goes on.
    for (bool more = copy.GetFirstEntry(name, cookie); more; more = copy.GetNextEntry(name, cookie))
    {
        names.push_back(name);
        wxString value;
        EXPECT_TRUE(copy.ReadString(name, &value));
    }
    EXPECT_EQ(names, (std::vector<wxString>{"Open", "Save"}));
    EXPECT_EQ(target.Read("/Shortcuts/Save", wxString()), "Ctrl+S");
    wxString kept = "kept";
    EXPECT_FALSE(copy.ReadString("Missing", &kept));
    EXPECT_EQ(kept, "kept");
    EXPECT_FALSE(copy.ReadString("Open", nullptr));
    EXPECT_FALSE(target.HasEntry("/Shortcuts/Missing"));
}
} // namespace
