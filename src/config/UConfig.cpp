#include "UConfig.h"

#include "ProgramPath.h"
#include "RegConfig.h"
#include "UFConfig.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>
#include <wx/convauto.h>
#include <wx/datetime.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stream.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The ini store uses the per-user and the machine-wide file together.
constexpr long IniStoreStyle = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE;
// An ini file without a registry date is taken over when written this recently.
constexpr int RecentIniDays = 14;

const wxString ProgramPathKey = "/Path/Program Path";

// Written and read under the store lock; atomic because the constructor's
// check may one day move out of it.
std::atomic<bool> g_decided{false};
std::atomic<bool> g_useRegistry{false};

std::array<std::atomic<ConfigCopyReader>, 4> g_copyReaders{};

std::atomic<ConfigCopyReader>& CopyReaderSlot(ConfigCopyStep step)
{
    return g_copyReaders[static_cast<size_t>(step)];
}

std::unique_ptr<wxFileConfig> OpenIniStore(const wxString& appName, const wxString& vendorName)
{
    auto store = std::make_unique<wxFileConfig>(appName, vendorName, wxString(), wxString(),
                                                IniStoreStyle, wxConvAuto());
    // Written out only by an explicit Flush: a handle that only read must not
    // rewrite the file.
    store->DisableAutoSave();
    return store;
}

bool ParseStoreDate(const wxString& text, wxDateTime& date)
{
    wxDateTime parsed;
    if (text.empty() || !parsed.ParseISOCombined(text, 'T') || !parsed.IsValid())
        return false;
    date = parsed;
    return true;
}

// The date of the ini settings: their own stamp, or else the later of the
// modification times of the two ini files.
wxDateTime IniStoreDate(wxFileConfig& ini, const wxString& appName)
{
    wxString text;
    wxDateTime date;
    if (ini.Read("/Main/Date", &text) && ParseStoreDate(text, date))
        return date;
    date = wxDateTime();
    const wxFileName files[] = {wxFileConfig::GetLocalFile(appName, IniStoreStyle),
                                wxFileConfig::GetGlobalFile(appName)};
    for (const wxFileName& file : files)
    {
        if (!file.FileExists())
            continue;
        const wxDateTime modified = file.GetModificationTime();
        if (modified.IsValid() && (!date.IsValid() || modified > date))
            date = modified;
    }
    return date;
}

void MigrateIniStore(wxFileConfig& ini, wxConfigBase& registry, const wxString& appName)
{
    const wxDateTime iniDate = IniStoreDate(ini, appName);
    if (!iniDate.IsValid())
        return;
    wxString registryText;
    if (registry.Read("/main/date", &registryText))
    {
        wxDateTime registryDate;
        if (ParseStoreDate(registryText, registryDate) && registryDate < iniDate)
            CopyConfigGroups(&ini, &registry);
        return;
    }
    if (iniDate + wxDateSpan::Days(RecentIniDays) > wxDateTime::Now())
        CopyConfigGroups(&ini, &registry);
}

// A file or folder this process may not write, or one marked read-only for
// everybody: an administrator's run keeps such settings as they are too.
bool IsKeptFromWriting(const wxString& path)
{
    struct stat info = {};
    if (::stat(path.fn_str(), &info) != 0)
        return false;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(path.fn_str(), W_OK) != 0;
}

// Whether the settings file can be written: the file itself when it is
// there, and the folder it is replaced in (or, while that is missing, the
// nearest folder above it, where the store makes the rest).
bool CanWriteSettingsFile(const wxString& path)
{
    const wxFileName file(path);
    if (file.FileExists() && IsKeptFromWriting(path))
        return false;
    wxFileName folder = wxFileName::DirName(file.GetPath());
    while (!folder.DirExists() && folder.GetDirCount() > 0)
        folder.RemoveLastDir();
    return folder.DirExists() && !IsKeptFromWriting(folder.GetPath());
}

bool SameFolder(const wxString& a, const wxString& b)
{
    return wxFileName::DirName(a).SameAs(wxFileName::DirName(b));
}

// Steps 1 to 4 of the choice: makes sure the registry store knows the program
// folder and answers whether it can be used.
bool RegistryKnowsProgramPath(RegConfig& registry, const wxString& appName,
                              const wxString& vendorName, const wxString& programPath)
{
    if (!registry.IsOk())
        return false;
    if (!registry.HasEntry(ProgramPathKey))
    {
        const wxString machinePath = GetMachineProgramPath(appName, vendorName);
        if (!machinePath.empty())
        {
            if (!registry.Write(ProgramPathKey, machinePath))
                return false;
        }
        else
        {
            if (programPath.empty())
                return false;
            // A store that cannot keep a value is no store: write the path,
            // then read it back through a second handle.
            if (!registry.Write(ProgramPathKey, programPath) || !registry.Flush())
                return false;
            RegConfig check(appName, vendorName);
            wxString stored;
            if (!check.Read(ProgramPathKey, &stored) || !SameFolder(stored, programPath))
                return false;
        }
    }
    return registry.HasEntry(ProgramPathKey);
}

// Writes one key from the copy reader's source into its target by reading it.
void CopyKeysAsText(UFConfig& reader, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
    {
        wxString value;
        reader.ReadString(key, &value);
    }
}

void RunCopyReader(ConfigCopyStep step, UFConfig& reader)
{
    if (const ConfigCopyReader run = CopyReaderSlot(step).load())
        run(reader);
}

// Reads with the store's own expansion and expands when the store does not.
bool ReadExpanded(const wxConfigBase& store, const wxString& key, wxString& value)
{
    if (!store.Read(key, &value))
        return false;
    if (!store.IsExpandingEnvVars())
        value = wxExpandEnvVars(value);
    return true;
}
} // namespace

std::atomic<bool> settingsReadOnly{false};

std::recursive_mutex& GetConfigStoreLock()
{
    static std::recursive_mutex lock;
    return lock;
}

UConfig::UConfig(const wxString& appName, const wxString& vendorName, const wxString& programPath)
    : m_sharedStore(true)
{
    std::lock_guard<std::recursive_mutex> lock(GetConfigStoreLock());
    wxLogNull noLog;
    if (!g_decided.load())
        ChooseConfigStore(appName, vendorName, programPath);
    if (g_useRegistry.load())
    {
        auto registry = std::make_unique<wxRegConfig>(appName, vendorName);
        if (registry->IsOk())
            m_registryStore = registry.release();
    }
    else
    {
        m_fileStore = OpenIniStore(appName, vendorName).release();
    }
}

UConfig::UConfig(wxInputStream& iniText)
{
    wxLogNull noLog;
    m_fileStore = new wxFileConfig(iniText, wxConvAuto());
    m_fileStore->DisableAutoSave();
}

bool UConfig::KeepsStoreUnchanged() const
{
    return m_sharedStore && settingsReadOnly.load();
}

// The destructor flushes whatever was written while the store was writable,
// even when the flag has been set since: only later writes are skipped, and
// nothing the program already handed over is dropped.
UConfig::~UConfig()
{
    std::lock_guard<std::recursive_mutex> lock(GetConfigStoreLock());
    wxLogNull noLog;
    if (m_registryStore)
    {
        if (m_dirty)
            m_registryStore->Flush();
        delete m_registryStore;
    }
    if (m_fileStore)
    {
        if (m_dirty)
            m_fileStore->Flush();
        delete m_fileStore;
    }
}

wxConfigBase* UConfig::GetStore() const
{
    if (m_registryStore)
        return m_registryStore;
    return m_fileStore;
}

wxConfigBase* UConfig::GetStoreForWrite()
{
    if (KeepsStoreUnchanged())
        return nullptr;
    m_dirty = true;
    return GetStore();
}

// Every operation below runs under the store lock with logging off.
#define UCONFIG_GUARD                                                                              \
    std::lock_guard<std::recursive_mutex> lock(GetConfigStoreLock());                              \
    wxLogNull noLog;                                                                               \
    wxConfigBase* const store = GetStore()

void UConfig::SetPath(const wxString& path)
{
    UCONFIG_GUARD;
    if (store)
        store->SetPath(path);
}

wxString UConfig::GetPath() const
{
    UCONFIG_GUARD;
    return store ? store->GetPath() : wxString();
}

bool UConfig::HasGroup(const wxString& name) const
{
    UCONFIG_GUARD;
    return store && store->HasGroup(name);
}

bool UConfig::HasEntry(const wxString& name) const
{
    UCONFIG_GUARD;
    return store && store->HasEntry(name);
}

wxConfigBase::EntryType UConfig::GetEntryType(const wxString& name) const
{
    UCONFIG_GUARD;
    return store ? store->GetEntryType(name) : wxConfigBase::Type_Unknown;
}

size_t UConfig::GetNumberOfEntries() const
{
    UCONFIG_GUARD;
    return store ? store->GetNumberOfEntries(false) : 0;
}

bool UConfig::GetFirstEntry(wxString& name, long& cookie) const
{
    UCONFIG_GUARD;
    return store && store->GetFirstEntry(name, cookie);
}

bool UConfig::GetNextEntry(wxString& name, long& cookie) const
{
    UCONFIG_GUARD;
    return store && store->GetNextEntry(name, cookie);
}

size_t UConfig::GetNumberOfGroups() const
{
    UCONFIG_GUARD;
    return store ? store->GetNumberOfGroups(false) : 0;
}

bool UConfig::GetFirstGroup(wxString& name, long& cookie) const
{
    UCONFIG_GUARD;
    return store && store->GetFirstGroup(name, cookie);
}

bool UConfig::GetNextGroup(wxString& name, long& cookie) const
{
    UCONFIG_GUARD;
    return store && store->GetNextGroup(name, cookie);
}

bool UConfig::ReadString(const wxString& key, wxString* out) const
{
    UCONFIG_GUARD;
    wxString value;
    if (!store || !out || !store->Read(key, &value))
        return false;
    *out = value;
    return true;
}

bool UConfig::ReadLong(const wxString& key, long* out) const
{
    UCONFIG_GUARD;
    long value = 0;
    if (!store || !out || !store->Read(key, &value))
        return false;
    *out = value;
    return true;
}

bool UConfig::ReadInt(const wxString& key, int* out) const
{
    UCONFIG_GUARD;
    if (!store || !out)
        return false;
    long value = *out;
    if (!store->Read(key, &value))
        return false;
    *out = static_cast<int>(value);
    return true;
}

bool UConfig::ReadBool(const wxString& key, bool* out) const
{
    UCONFIG_GUARD;
    bool value = false;
    if (!store || !out || !store->Read(key, &value))
        return false;
    *out = value;
    return true;
}

bool UConfig::WriteString(const wxString& key, const wxString& value)
{
    UCONFIG_GUARD;
    if (KeepsStoreUnchanged())
        return true;
    m_dirty = true;
    return store && store->Write(key, value);
}

bool UConfig::WriteLong(const wxString& key, long value)
{
    UCONFIG_GUARD;
    if (KeepsStoreUnchanged())
        return true;
    m_dirty = true;
    return store && store->Write(key, value);
}

bool UConfig::WriteBool(const wxString& key, bool value)
{
    UCONFIG_GUARD;
    if (KeepsStoreUnchanged())
        return true;
    m_dirty = true;
    return store && store->Write(key, value);
}

bool UConfig::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    UCONFIG_GUARD;
    if (KeepsStoreUnchanged())
        return store != nullptr;
    m_dirty = true;
    return store && !key.empty() && store->DeleteEntry(key, deleteGroupIfEmpty);
}

bool UConfig::DeleteGroup(const wxString& path)
{
    UCONFIG_GUARD;
    if (KeepsStoreUnchanged())
        return store != nullptr;
    m_dirty = true;
    return store && !path.empty() && store->DeleteGroup(path);
}

bool UConfig::ClearGroup(const wxString& path)
{
    UCONFIG_GUARD;
    if (!store || !store->HasGroup(path))
        return false;
    if (KeepsStoreUnchanged())
        return true;
    m_dirty = true;
    const wxString previous = store->GetPath();
    store->SetPath(path);
    // Names are taken first and deleted after, so that the loop ends even for
    // an entry the store cannot delete (such as one without a name).
    std::vector<wxString> names;
    wxString name;
    long cookie = 0;
    for (bool more = store->GetFirstEntry(name, cookie); more;
         more = store->GetNextEntry(name, cookie))
        names.push_back(name);
    for (const wxString& entry : names)
        if (!entry.empty())
            store->DeleteEntry(entry, false);
    store->SetPath(previous);
    return true;
}

#undef UCONFIG_GUARD

bool UConfig::SaveToStream(wxOutputStream& out)
{
    wxLogNull noLog;
    if (m_registryStore || !m_fileStore)
        return false;
    return m_fileStore->Save(out, wxConvAuto());
}

bool ChooseConfigStore(const wxString& appName, const wxString& vendorName,
                       const wxString& programPath)
{
    std::lock_guard<std::recursive_mutex> lock(GetConfigStoreLock());
    wxLogNull noLog;
    // Decided before anything else, so that a handle opened by the migration
    // below does not start another choice.
    g_useRegistry.store(false);
    g_decided.store(true);

    // A store that cannot be written is read as it is and never written:
    // every handle then skips its writes (settingsReadOnly), and the choice
    // itself writes nothing either.
    wxRegConfig registry(appName, vendorName);
    const bool registryWritable = CanWriteSettingsFile(registry.GetFileName());
    const bool useRegistry =
        registryWritable ? RegistryKnowsProgramPath(registry, appName, vendorName, programPath)
                         : registry.IsOk() && registry.HasEntry(ProgramPathKey);
    g_useRegistry.store(useRegistry);

    std::unique_ptr<wxFileConfig> ini = OpenIniStore(appName, vendorName);
    if (useRegistry)
    {
        if (!registryWritable)
        {
            settingsReadOnly = true;
            return true;
        }
        if (ini->GetNumberOfEntries(true) > 0 || ini->GetNumberOfGroups(false) > 0)
            MigrateIniStore(*ini, registry, appName);
        registry.Flush();
        return true;
    }
    if (!CanWriteSettingsFile(wxFileConfig::GetLocalFile(appName, IniStoreStyle).GetFullPath()))
    {
        settingsReadOnly = true;
        return false;
    }
    if (!ini->HasEntry(ProgramPathKey) && !programPath.empty())
    {
        ini->Write(ProgramPathKey, programPath);
        ini->Flush();
    }
    return false;
}

void ForgetConfigStoreDecision()
{
    std::lock_guard<std::recursive_mutex> lock(GetConfigStoreLock());
    g_decided.store(false);
    g_useRegistry.store(false);
}

void SetConfigCopyReader(ConfigCopyStep step, ConfigCopyReader reader)
{
    CopyReaderSlot(step).store(reader);
}

void CopyConfigGroup(wxConfigBase* source, wxConfigBase* target, const wxString& group)
{
    if (!source || !target)
        return;
    std::lock_guard<std::recursive_mutex> lock(GetConfigStoreLock());
    wxLogNull noLog;
    const wxString sourcePath = source->GetPath();
    const wxString targetPath = target->GetPath();
    source->SetPath(group);
    if (source->GetNumberOfEntries(false) > 0)
    {
        target->DeleteGroup(group);
        target->SetPath(group);
        wxString name;
        long cookie = 0;
        for (bool more = source->GetFirstEntry(name, cookie); more;
             more = source->GetNextEntry(name, cookie))
        {
            wxString value;
            if (!name.empty() && ReadExpanded(*source, name, value))
                target->Write(name, value);
        }
    }
    source->SetPath(sourcePath);
    target->SetPath(targetPath);
}

void CopyConfigGroups(wxConfigBase* source, wxConfigBase* target)
{
    if (!source || !target)
        return;
    std::lock_guard<std::recursive_mutex> lock(GetConfigStoreLock());
    wxLogNull noLog;
    UFConfig reader(source, target);

    RunCopyReader(ConfigCopyStep::Preferences, reader);

    if (CopyReaderSlot(ConfigCopyStep::StorePaths).load())
        RunCopyReader(ConfigCopyStep::StorePaths, reader);
    else
        CopyKeysAsText(reader, {"/Main/LastImpoPath", "/Main/LastPdfPath", "/Main/LastTemplPath",
                                "/Main/SamplesPath", "/Main/TemplatesPath"});

    long mod = 1;
    if (!source->Read("/Main/Mod", &mod))
        mod = 1;
    target->Write("/Main/Mod", mod);
    bool emod = false;
    if (!source->Read("/Main/Emod", &emod))
        emod = false;
    target->Write("/Main/Emod", emod);
    wxString fonts;
    if (ReadExpanded(*source, "/Main/Fonts", fonts))
        target->Write("/Main/Fonts", fonts);

    for (const char* group :
         {"/Colors", "/CustomCheck", "/Exportsetting", "/Hotfolder", "/LastImpo", "/LastTemplate",
          "/Page Sizes", "/Panels", "/Positions", "/Printing Plates", "/Query", "/Shortcuts",
          "/Templates", "/Tools", "/Windows"})
        CopyConfigGroup(source, target, group);

    RunCopyReader(ConfigCopyStep::ExportSetting, reader);
    CopyKeysAsText(reader, {"/Main/CExportSetting"});

    if (CopyReaderSlot(ConfigCopyStep::HotFolderOptions).load())
        RunCopyReader(ConfigCopyStep::HotFolderOptions, reader);
    else
        CopyKeysAsText(reader,
                       {"/Main/HotAddInput", "/Main/HotAddLog", "/Main/HotAddParams",
                        "/Main/HotCreateFolder", "/Main/HotErrorNotify", "/Main/HotErrorPath",
                        "/Main/HotOutputXML", "/Main/HotParameters", "/Main/HotRenameOutput"});
}
