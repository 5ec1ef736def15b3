/*
 * Holds the check messages in code order together with the severities the user chose. The
 * catalogue function is shared by the whole process and has to be set before InitDefaults runs,
 * which otherwise leaves the table empty. The methods of Messages take the table's own lock, and
 * Find hands out a copy, so no reference to an entry leaves the lock.
 */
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
    std::vector<CustomMsgCont> entries;
    // The catalogue runs, and its result is sorted, before the table's lock is taken, so other
    // threads wait only for the refill.
    if (CheckMessageCatalogue catalogue = g_catalogue.load())
        catalogue(entries);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CustomMsgCont& a, const CustomMsgCont& b) { return a.code < b.code; });

    std::lock_guard<std::mutex> lock(m_lock);
    m_entries.Clear();
    for (CustomMsgCont& entry : entries)
    {
        entry.userSeverity = CustomMsgCont::UseDefaultSeverity;
        m_entries.Add(entry);
    }
    // Rebuilt after the last Add and under the same lock, before another thread can search by
    // code.
    m_entries.RebuildIndex();
}

// Both vectors grow together, so equal positions belong together if they had the same length
// before.
void Messages::GetCustomised(std::vector<int>& codes, std::vector<int>& severities) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
    {
        const CustomMsgCont& entry = m_entries.Item(i);
        if (entry.userSeverity == CustomMsgCont::UseDefaultSeverity)
            continue;
        codes.push_back(entry.code);
        severities.push_back(entry.userSeverity);
    }
}

bool Messages::SetUserSeverity(int code, int severity)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A negative code counts as absent; the cast would turn it into a large positive one.
    const int position = code < 0 ? -1 : m_entries.FindById(static_cast<unsigned>(code));
    if (position < 0)
        return false;
    m_entries.Item(static_cast<size_t>(position)).userSeverity = severity;
    return true;
}

void Messages::ResetUserSeverities()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (size_t i = 0; i < m_entries.GetCount(); ++i)
        m_entries.Item(i).userSeverity = CustomMsgCont::UseDefaultSeverity;
}

bool Messages::Find(int code, CustomMsgCont& out) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const int position = code < 0 ? -1 : m_entries.FindById(static_cast<unsigned>(code));
    if (position < 0)
        return false;
    out = m_entries.Item(static_cast<size_t>(position));
    return true;
}

int Messages::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_entries.GetCount());
}
