#pragma once

#include <wx/string.h>

class UConfig;
class wxConfigBase;

// The reader handed to the loaders of the preferences and the export settings.
// Over a UConfig handle it simply reads. In copy mode it reads from a source
// store and writes every value it finds, under the same key and of the same
// kind, into a target store: running a loader over it copies exactly the keys
// that loader knows.
class UFConfig
{
public:
    explicit UFConfig(UConfig* config);
    // Copy mode; neither store is owned.
    UFConfig(wxConfigBase* source, wxConfigBase* target);
    virtual ~UFConfig();

    UFConfig(const UFConfig&) = delete;
    UFConfig& operator=(const UFConfig&) = delete;

    // True and the value when found, false with the value unchanged otherwise.
    bool ReadString(const wxString& key, wxString* out);
    bool ReadLong(const wxString& key, long* out);
    bool ReadInt(const wxString& key, int* out);
    bool ReadBool(const wxString& key, bool* out);

    // In copy mode a group is entered in both stores and entries are
    // enumerated in the source.
    void SetPath(const wxString& path);
    wxString GetPath() const;
    bool HasEntry(const wxString& key) const;
    bool HasGroup(const wxString& path) const;
    bool GetFirstEntry(wxString& name, long& cookie) const;
    bool GetNextEntry(wxString& name, long& cookie) const;

    bool IsCopyMode() const { return m_source != nullptr; }
    UConfig* GetConfig() const { return m_config; }
    wxConfigBase* GetSource() const { return m_source; }
    wxConfigBase* GetTarget() const { return m_target; }

private:
    UConfig* m_config = nullptr;
    wxConfigBase* m_source = nullptr;
    wxConfigBase* m_target = nullptr;
};
