#include "WorkRecords.h"

#include "IsXmlFile.h"
#include "SameFile.h"

#include <algorithm>

#include <wx/filename.h>

void InProgressContainer::MarkInProgress(const wxString& path)
{
    if (!IsInProgress(path))
        m_entries.emplace_back(path, true);
}

bool InProgressContainer::IsInProgress(const wxString& path)
{
    for (InProgress& entry : m_entries)
    {
        if (IsSameFile(entry.path, path))
        {
            entry.seen = true;
            return true;
        }
    }
    return false;
}

void InProgressContainer::RemoveInProgress(const wxString& path)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&path](const InProgress& e)
                                   { return IsSameFile(e.path, path); }),
                    m_entries.end());
}

void InProgressContainer::ClearSeen()
{
    for (InProgress& entry : m_entries)
        entry.seen = false;
}

void InProgressContainer::DropUnseenInProgress()
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const InProgress& e) { return !e.seen; }),
                    m_entries.end());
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
