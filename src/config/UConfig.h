#pragma once

#include <atomic>
#include <mutex>
#include <wx/config.h>
#include <wx/string.h>

class wxFileConfig;
class wxInputStream;
class wxOutputStream;
class wxRegConfig;
class TemplContArray;
class UFConfig;

// The names every settings handle of the program is opened with; together they
// name the per-user store and the ini files.
inline const wxChar* const ConfigAppName = wxT("Vorlex Radozur");
inline const wxChar* const ConfigVendorName = wxT("FELK studio");

// While set, no handle on the program's settings store writes or deletes
// anything: writes and deletions are skipped and answer as if done, so that a
// run which must leave the stored settings alone goes on quietly. Handles over
// ini text (backups, archives) are not the store and keep working, so that a
// backup made meanwhile is complete. What a handle wrote before the flag was
// set is still written out when the handle closes. The choice of the store
// sets it when the store's file or its folder cannot be written (or is
// marked read-only); nothing clears it.
extern std::atomic<bool> settingsReadOnly;

// A short-lived handle on the settings store: open it for one access (or one
// group of accesses) and let it go; the destructor writes out what was changed.
// The store is either the per-user registry store or the ini file, decided once
// per process by ChooseConfigStore when the first handle is opened.
//
// Every operation runs under one process-wide recursive lock with the library's
// log output suppressed, so any thread may use a handle of its own. A handle
// without a store (it could not be opened) answers false, 0 or empty and
// writes nothing.
class UConfig
{
public:
    // programPath is the program folder as the caller knows it; may be empty.
    UConfig(const wxString& appName, const wxString& vendorName, const wxString& programPath);
    // A file store read from ini text; takes no lock and never touches the
    // process-wide store.
    explicit UConfig(wxInputStream& iniText);
    virtual ~UConfig();

    UConfig(const UConfig&) = delete;
    UConfig& operator=(const UConfig&) = delete;

    void SetPath(const wxString& path);
    wxString GetPath() const;

    bool HasGroup(const wxString& name) const;
    bool HasEntry(const wxString& name) const;
    virtual wxConfigBase::EntryType GetEntryType(const wxString& name) const;

    // Entries and subgroups of the current group, not recursive, in the store's
    // own order (the registry store keeps the order of writing).
    size_t GetNumberOfEntries() const;
    bool GetFirstEntry(wxString& name, long& cookie) const;
    bool GetNextEntry(wxString& name, long& cookie) const;
    size_t GetNumberOfGroups() const;
    bool GetFirstGroup(wxString& name, long& cookie) const;
    bool GetNextGroup(wxString& name, long& cookie) const;

    // True and the value when the entry exists; false with the output
    // unchanged when it does not or when out is null. Strings come back with
    // environment variables expanded.
    bool ReadString(const wxString& key, wxString* out) const;
    bool ReadLong(const wxString& key, long* out) const;
    // Read as a long starting from *out, then narrowed.
    bool ReadInt(const wxString& key, int* out) const;
    bool ReadBool(const wxString& key, bool* out) const;

    // Each writing operation marks the handle written, even when it fails.
    // While settingsReadOnly holds for this handle they write and mark
    // nothing and answer true.
    bool WriteString(const wxString& key, const wxString& value);
    bool WriteLong(const wxString& key, long value);
    bool WriteBool(const wxString& key, bool value);
    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true);
    bool DeleteGroup(const wxString& path);
    // Deletes every entry of the group and keeps the (now empty) group; false
    // when the group does not exist.
    bool ClearGroup(const wxString& path);

    // The open store (the registry store when there is one) or null, for
    // callers that need the wx object; the ForWrite form marks the handle
    // written so that the destructor flushes, and gives null while the
    // settings are read-only.
    wxConfigBase* GetStore() const;
    wxConfigBase* GetStoreForWrite();

    // The template list of "/Templates" (UConfigTemplates.cpp): read appends
    // the entries in their stored order; write makes the group hold exactly
    // the entries, each with its order set by the caller, and writes nothing
    // when it already does.
    void ReadTemplates(TemplContArray& into);
    static void WriteTemplates(UConfig& store, const TemplContArray& entries);

    // File store only: writes the ini text to the stream; false with the
    // registry store or without a store.
    bool SaveToStream(wxOutputStream& out);

private:
    // The process-wide store, which settingsReadOnly protects (not ini text).
    bool KeepsStoreUnchanged() const;

    bool m_dirty = false;
    bool m_sharedStore = false;
    wxFileConfig* m_fileStore = nullptr;
    wxRegConfig* m_registryStore = nullptr;
};

// The one lock shared by all handles. Take it before touching a store object
// obtained from GetStore() for longer than one call; it is recursive.
std::recursive_mutex& GetConfigStoreLock();

// Decides between the registry store (true) and the ini file (false) and, when
// the registry is chosen and the ini file is newer, copies the ini settings
// into it; a chosen store that cannot be written sets settingsReadOnly and is
// left as it is. Runs once per process, from the first UConfig.
bool ChooseConfigStore(const wxString& appName, const wxString& vendorName,
                       const wxString& programPath);

// Forgets the decision of ChooseConfigStore so that the next handle decides
// again. For tests and tools that point the store at another place; never
// called while handles are open.
void ForgetConfigStoreDecision();

// Replaces the target's group by the source's entries (string values with
// environment variables expanded); a group without entries in the source
// leaves the target alone.
void CopyConfigGroup(wxConfigBase* source, wxConfigBase* target, const wxString& group);

// Copies the program's settings from one store into another.
void CopyConfigGroups(wxConfigBase* source, wxConfigBase* target);

// Settings that other parts of the program know how to read take part in the
// copy through readers registered here: each reader is run over a copy-mode
// UFConfig, so every value it reads is written into the target store.
enum class ConfigCopyStep
{
    Preferences,      // the preference record and its custom checks
    StorePaths,       // the remembered folders; without a reader the known keys are copied
    ExportSetting,    // the legacy export keys of an export setting
    HotFolderOptions, // the hot-folder options; without a reader the known keys are copied
};
using ConfigCopyReader = void (*)(UFConfig& reader);
// Registers (or, with null, removes) the reader of one step.
void SetConfigCopyReader(ConfigCopyStep step, ConfigCopyReader reader);
