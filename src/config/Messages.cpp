#include "Messages.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<CheckMessageCatalogue> g_catalogue{nullptr};
}

void SetCheckMessageCatalogue(CheckMessageCatalogue catalogue)
{
    g_catalogue = catalogue;
}

void Messages::InitDefaults()
{
    std::vector<CheckMessageEntry> entries;
    if (CheckMessageCatalogue catalogue = g_catalogue.load())
        catalogue(entries);
    for (CheckMessageEntry& entry : entries)
        entry.userSeverity = BuiltInSeverity;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CheckMessageEntry& a, const CheckMessageEntry& b) { return a.code < b.code; });

    std::lock_guard<std::mutex> lock(m_lock);
    m_entries = std::move(entries);
}

void Messages::GetCustomised(std::vector<int>& codes, std::vector<int>& severities) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const CheckMessageEntry& entry : m_entries)
    {
        if (entry.userSeverity == BuiltInSeverity)
            continue;
        codes.push_back(entry.code);
        severities.push_back(entry.userSeverity);
    }
}

bool Messages::SetUserSeverity(int code, int severity)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const int index = IndexOf(code);
    if (index < 0)
        return false;
    m_entries[static_cast<size_t>(index)].userSeverity = severity;
    return true;
}

void Messages::ResetUserSeverities()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (CheckMessageEntry& entry : m_entries)
        entry.userSeverity = BuiltInSeverity;
}

bool Messages::Find(int code, CheckMessageEntry& out) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const int index = IndexOf(code);
    if (index < 0)
        return false;
    out = m_entries[static_cast<size_t>(index)];
    return true;
}

int Messages::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_entries.size());
}

int Messages::IndexOf(int code) const
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), code,
                                     [](const CheckMessageEntry& e, int c) { return e.code < c; });
    if (it == m_entries.end() || it->code != code)
        return -1;
    return static_cast<int>(it - m_entries.begin());
}
