/*
 * Answers reads, path changes and enumeration from one of two back ends, chosen by whether
 * m_config is set. With a handle the call is forwarded as it is; otherwise the source store
 * answers, and a value that was found is also written to the target before the caller gets it.
 * SetPath moves both stores together, so that relative keys name the same place in each.
 */
#include "UFConfig.h"

#include "UConfig.h"

#include <wx/config.h>
#include <wx/log.h>

// With a null config both stores stay null too: reads and lookups return false, SetPath does
// nothing and GetPath returns an empty text.
UFConfig::UFConfig(UConfig* config) : m_config(config) {}

UFConfig::UFConfig(wxConfigBase* source, wxConfigBase* target) : m_source(source), m_target(target)
{
}

UFConfig::~UFConfig() = default;

// Copy-mode operations touch two stores: they run under the store lock with
// logging off, as every handle operation does.
#define UFCONFIG_COPY_GUARD                                                                        \
    std::lock_guard<std::recursive_mutex> lock(GetConfigStoreLock());                              \
    wxLogNull noLog

bool UFConfig::ReadString(const wxString& key, wxString* out)
{
    if (m_config)
        return m_config->ReadString(key, out);
    if (!m_source || !out)
        return false;
    UFCONFIG_COPY_GUARD;
    wxString value;
    // A missing key leaves the target and out untouched, so the caller's default stays and is not
    // copied.
    if (!m_source->Read(key, &value))
        return false;
    if (m_target)
        m_target->Write(key, value);
    *out = value;
    return true;
}

bool UFConfig::ReadLong(const wxString& key, long* out)
{
    if (m_config)
        return m_config->ReadLong(key, out);
    if (!m_source || !out)
        return false;
    UFCONFIG_COPY_GUARD;
    long value = 0;
    if (!m_source->Read(key, &value))
        return false;
    // A null target is allowed and makes this a plain read.
    if (m_target)
        m_target->Write(key, value);
    *out = value;
    return true;
}

bool UFConfig::ReadInt(const wxString& key, int* out)
{
    if (m_config)
        return m_config->ReadInt(key, out);
    if (!m_source || !out)
        return false;
    UFCONFIG_COPY_GUARD;
    long value = *out;
    if (!m_source->Read(key, &value))
        return false;
    // The target gets the full long, while out gets the value narrowed to int.
    if (m_target)
        m_target->Write(key, value);
    *out = static_cast<int>(value);
    return true;
}

bool UFConfig::ReadBool(const wxString& key, bool* out)
{
    if (m_config)
        return m_config->ReadBool(key, out);
    if (!m_source || !out)
        return false;
    UFCONFIG_COPY_GUARD;
    bool value = false;
    if (!m_source->Read(key, &value))
        return false;
    if (m_target)
        m_target->Write(key, value);
    *out = value;
    return true;
}

void UFConfig::SetPath(const wxString& path)
{
    if (m_config)
    {
        m_config->SetPath(path);
        return;
    }
    // Held over both moves, so that no other holder of the store lock sees one store moved and the
    // other not.
    UFCONFIG_COPY_GUARD;
    if (m_source)
        m_source->SetPath(path);
    if (m_target)
        m_target->SetPath(path);
}

wxString UFConfig::GetPath() const
{
    if (m_config)
        return m_config->GetPath();
    UFCONFIG_COPY_GUARD;
    return m_source ? m_source->GetPath() : wxString();
}

bool UFConfig::HasEntry(const wxString& key) const
{
    if (m_config)
        return m_config->HasEntry(key);
    UFCONFIG_COPY_GUARD;
    return m_source && m_source->HasEntry(key);
}

bool UFConfig::HasGroup(const wxString& path) const
{
    if (m_config)
        return m_config->HasGroup(path);
    UFCONFIG_COPY_GUARD;
    return m_source && m_source->HasGroup(path);
}

bool UFConfig::GetFirstEntry(wxString& name, long& cookie) const
{
    if (m_config)
        return m_config->GetFirstEntry(name, cookie);
    UFCONFIG_COPY_GUARD;
    return m_source && m_source->GetFirstEntry(name, cookie);
}

bool UFConfig::GetNextEntry(wxString& name, long& cookie) const
{
    if (m_config)
        return m_config->GetNextEntry(name, cookie);
    // The lock covers this one step, not the whole walk; the caller's cookie keeps the position
    // between calls.
    UFCONFIG_COPY_GUARD;
    return m_source && m_source->GetNextEntry(name, cookie);
}

#undef UFCONFIG_COPY_GUARD
