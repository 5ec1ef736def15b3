#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <wx/confbase.h>
#include <wx/string.h>

// The per-user settings store that the registry key
// HKEY_CURRENT_USER\Software\<vendor>\<application> was on the original
// platform: a settings file of our own under the user's configuration folder.
//
// Like the registry, and unlike wxFileConfig, it
//   - compares entry and group names without regard to letter case (a name
//     keeps the spelling it was first written with);
//   - enumerates a group's entries and subgroups in the order they were first
//     written;
//   - keeps numbers as numbers (GetEntryType answers Type_Integer for them).
//
// Changes are held in memory until Flush (or the destructor). Flush takes a
// lock on the file, reads it afresh, replays this object's changes on what it
// read and puts the result in place atomically, so changes that another
// process made in between are kept and a crash never leaves a half-written
// file. A file that cannot be read at all leaves the object not ok (IsOk);
// such an object never writes. A file with malformed lines (group paths
// deeper than MaxGroupDepth among them) loads what it can;
// before it is replaced, a copy of it is kept beside it with the suffix
// ".damaged".
class RegConfig : public wxConfigBase
{
public:
    // The store of the application of that vendor, in the file
    // GetRegistryFileName names.
    RegConfig(const wxString& appName, const wxString& vendorName);
    // The store kept in a given file.
    explicit RegConfig(const wxString& fileName);
    ~RegConfig() override;

    RegConfig(const RegConfig&) = delete;
    RegConfig& operator=(const RegConfig&) = delete;

    // Group paths deeper than this are refused when written and taken as
    // damage when read (the registry stops at a depth of 512 too).
    static constexpr size_t MaxGroupDepth = 512;

    bool IsOk() const { return m_ok; }
    const wxString& GetFileName() const { return m_fileName; }
    // Lines of the file that could not be understood at the last load.
    size_t GetMalformedLineCount() const { return m_malformedLines; }

    void SetPath(const wxString& path) override;
    const wxString& GetPath() const override;

    bool GetFirstGroup(wxString& name, long& cookie) const override;
    bool GetNextGroup(wxString& name, long& cookie) const override;
    bool GetFirstEntry(wxString& name, long& cookie) const override;
    bool GetNextEntry(wxString& name, long& cookie) const override;
    size_t GetNumberOfEntries(bool recursive = false) const override;
    size_t GetNumberOfGroups(bool recursive = false) const override;

    bool HasGroup(const wxString& name) const override;
    bool HasEntry(const wxString& name) const override;
    EntryType GetEntryType(const wxString& name) const override;

    bool Flush(bool currentOnly = false) override;

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;

    struct Group;

protected:
    bool DoReadString(const wxString& key, wxString* value) const override;
    bool DoReadLong(const wxString& key, long* value) const override;
    bool DoReadBinary(const wxString& key, wxMemoryBuffer* buf) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf) override;

private:
    using Change = std::function<void(Group& root)>;

    void Load();
    // Applies a change to the tree in memory and keeps it for the next Flush.
    void Apply(Change change);

    wxString m_fileName;
    std::unique_ptr<Group> m_root;
    std::vector<wxString> m_path; // current group, as names from the root
    wxString m_pathText;          // the same as "/A/B", empty at the root
    std::vector<Change> m_changes;
    size_t m_malformedLines = 0;
    bool m_ok = true;
};

// Under the platform's name for it.
class wxRegConfig : public RegConfig
{
public:
    using RegConfig::RegConfig;
};

// The file that holds the per-user store of an application:
// <config folder>/<vendor>/<application>.settings, where the config folder is
// $XDG_CONFIG_HOME when it is set to an absolute path, else ~/.config.
wxString GetRegistryFileName(const wxString& appName, const wxString& vendorName);
