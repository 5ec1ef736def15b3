#include "WorkRecords.h"

#include "IsXmlFile.h"
#include "SameFile.h"

#include <algorithm>

#include <sys/stat.h>

#include <wx/filename.h>

InProgressContainer::Identity InProgressContainer::IdentityOf(const wxString& path)
{
    struct stat st
    {
    };
    Identity identity;
    if (::lstat(path.utf8_str(), &st) != 0)
        return identity;
    identity.exists = true;
    identity.device = static_cast<unsigned long long>(st.st_dev);
    identity.inode = static_cast<unsigned long long>(st.st_ino);
    return identity;
}

void InProgressContainer::MarkInProgress(const wxString& path)
{
    if (IsInProgress(path))
        return;
    m_entries.emplace_back(path, true);
    m_identities.clear();
}

bool InProgressContainer::IsInProgress(const wxString& path)
{
    // The same spelling is the same file.
    for (InProgress& entry : m_entries)
    {
        if (entry.path == path)
        {
            entry.seen = true;
            return true;
        }
    }
    if (m_entries.empty())
        return false;
    // Another spelling or another link of an entry's file, as IsSameFile
    // tells it: the same device and inode where both are there, else the
    // same path once normalised.
    if (m_identities.size() != m_entries.size())
    {
        m_identities.clear();
        for (const InProgress& entry : m_entries)
            m_identities.push_back(IdentityOf(entry.path));
    }
    const Identity wanted = IdentityOf(path);
    wxString normalised;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        const Identity& known = m_identities[i];
        bool same = false;
        if (wanted.exists && known.exists)
            same = wanted.device == known.device && wanted.inode == known.inode;
        else
        {
            if (normalised.empty())
                normalised = NormalisedPath(path);
            same = NormalisedPath(m_entries[i].path) == normalised;
        }
        if (same)
        {
            m_entries[i].seen = true;
            return true;
        }
    }
    return false;
}

void InProgressContainer::RemoveInProgress(const wxString& path)
{
    // IsSameFile for each entry, with the path looked at once: a ticket
    // folder's kept inputs stay in the list, and every job's end asks.
    const Identity wanted = IdentityOf(path);
    wxString normalised;
    const auto same = [&](const InProgress& e)
    {
        if (e.path == path)
            return true;
        const Identity known = IdentityOf(e.path);
        if (wanted.exists && known.exists)
            return wanted.device == known.device && wanted.inode == known.inode;
        if (normalised.empty())
            normalised = NormalisedPath(path);
        return NormalisedPath(e.path) == normalised;
    };
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), same), m_entries.end());
    m_identities.clear();
}

void InProgressContainer::ClearSeen()
{
    for (InProgress& entry : m_entries)
        entry.seen = false;
    // A new cycle looks at the files again.
    m_identities.clear();
}

void InProgressContainer::DropUnseenInProgress()
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const InProgress& e) { return !e.seen; }),
                    m_entries.end());
    m_identities.clear();
}

int WaitXmlFile::MarkWaitXml(const wxString& path, const ScanClock& clock)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (IsSameFile(m_entries[i].path, path))
        {
            m_entries[i].seen = true;
            return static_cast<int>(i);
        }
    }
    m_entries.emplace_back(path, clock.Now());
    return -1;
}

ScanTime WaitXmlFile::GetWaitXmlTime(const wxString& path) const
{
    for (const WaitXML& entry : m_entries)
        if (IsSameFile(entry.path, path))
            return entry.firstSeen;
    return ScanTime();
}

void WaitXmlFile::RemoveWaitXml(const wxString& path)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&path](const WaitXML& e) { return IsSameFile(e.path, path); }),
                    m_entries.end());
}

void WaitXmlFile::ClearSeen()
{
    for (WaitXML& entry : m_entries)
        entry.seen = false;
}

void WaitXmlFile::DropUnseenWaitXml()
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const WaitXML& e) { return !e.seen; }),
                    m_entries.end());
}

int CompareCasTime(const Cas& a, const Cas& b)
{
    if (a.time.GetValue() == b.time.GetValue())
        return 0;
    return a.time.GetValue() < b.time.GetValue() ? -1 : 1;
}

void SortCandidates(CasList& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const Cas& a, const Cas& b)
                     {
                         const int byTime = CompareCasTime(a, b);
                         if (byTime != 0)
                             return byTime < 0;
                         return a.path.compare(b.path) < 0;
                     });
}

void InsertCasCopiesAtFront(CasList& list, const Cas& candidate, std::size_t count)
{
    list.Insert(candidate, 0, count);
}

bool MultHot::AddFile(const InputFile& file, bool sorted)
{
    for (const InputFile& listed : files)
        if (IsSameFile(listed.path, file.path))
            return false;
    if (!sorted)
    {
        files.AddUnique(file);
        return true;
    }
    const wxString name = wxFileName(file.path).GetFullName();
    std::size_t at = 0;
    while (at < files.GetCount() && wxFileName(files[at].path).GetFullName().CmpNoCase(name) <= 0)
        ++at;
    files.Insert(file, at);
    return true;
}

bool MultHot::AddPath(const wxString& path)
{
    return AddFile(InputFile(path, InputFile::KeepAction, InputFile::NoPageGroup), true);
}

wxString MultHot::GetXmlFile() const
{
    for (const InputFile& file : files)
        if (IsXmlFile(file.path))
            return file.path;
    return wxString();
}

wxString MultHot::GetFilePath(std::size_t index) const
{
    return index < files.GetCount() ? files[index].path : wxString();
}

void MultHot::RemoveFile(std::size_t index)
{
    files.RemoveAt(index);
}

void MultHot::Reset()
{
    files.Clear();
    outputFolder.clear();
    outputFile.clear();
    logFile.clear();
    time = ScanTime();
}

bool MultHot::IsSettled(const ScanClock& clock) const
{
    return time.IsValid() && clock.Now().Since(time) > SettleMilliseconds;
}
