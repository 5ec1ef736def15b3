/*
 * Holds the scan's working lists: files being worked on, tickets that wait, candidates in order of
 * time, and the collected inputs of one job. The two file lists follow a cycle: the seen marks are
 * cleared, files met again are marked, and entries left unmarked are dropped. For files in
 * progress, three lists run in step by position (entry, normalised path, identity on disk), and
 * indexes over them spare a comparison with every entry. Identities are looked up at most once per
 * entry and cycle, so changes on disk show after the next clearing.
 */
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
    // A file that cannot be looked at counts as not there and is later compared by its path.
    if (::lstat(path.utf8_str(), &st) != 0)
        return identity;
    identity.exists = true;
    identity.device = static_cast<unsigned long long>(st.st_dev);
    identity.inode = static_cast<unsigned long long>(st.st_ino);
    return identity;
}

namespace
{
// The largest possible index, so it also compares as "behind every entry" in the search for the
// same file.
constexpr std::size_t NoEntry = static_cast<std::size_t>(-1);
}

void InProgressContainer::Index(std::size_t i)
{
    // Emplacing keeps an existing key, so of several entries with one spelling or identity the
    // first in the list is found.
    m_bySpelling.emplace(m_entries[i].path, i);
    if (!m_looked)
        return;
    const Identity& known = m_identities[i];
    if (known.exists)
        m_byIdentity.emplace(std::make_pair(known.device, known.inode), i);
    else
        m_absent.push_back(i);
}

// The indexes store positions, which no longer fit once entries have moved up; they are built anew
// from the first entry on.
void InProgressContainer::Reindex()
{
    m_bySpelling.clear();
    m_byIdentity.clear();
    m_absent.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        Index(i);
}

void InProgressContainer::LookAtEntries()
{
    if (m_looked)
        return;
    m_identities.clear();
    for (const InProgress& entry : m_entries)
        m_identities.push_back(IdentityOf(entry.path));
    // Set before the indexes are rebuilt, because without it only the spellings would be indexed.
    m_looked = true;
    Reindex();
}

const wxString& InProgressContainer::NormalisedAt(std::size_t i)
{
    // Worked out on first use and then kept; an empty text means not worked out yet.
    if (m_normalised[i].empty())
        m_normalised[i] = NormalisedPath(m_entries[i].path);
    return m_normalised[i];
}

template <typename Keep> void InProgressContainer::KeepEntries(Keep keep)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        // Asked before entry i is moved, and earlier moves only wrote to places below i, so the
        // test may read all the lists at i. Of A, B, C without B, C moves to place 1 and the lists
        // are cut to two.
        if (!keep(i))
            continue;
        if (kept != i)
        {
            m_entries[kept] = std::move(m_entries[i]);
            m_normalised[kept] = std::move(m_normalised[i]);
            if (m_looked)
                m_identities[kept] = m_identities[i];
        }
        ++kept;
    }
    // The list can only shrink here; the blank entry is just the filler that resize asks for.
    m_entries.resize(kept, InProgress(wxString(), false));
    m_normalised.resize(kept);
    if (m_looked)
        m_identities.resize(kept);
    Reindex();
}

std::size_t InProgressContainer::FindSameFile(const wxString& path, const Identity& wanted)
{
    // IsSameFile: the same device and inode where both files are there,
    // else the same path once normalised.
    LookAtEntries();
    std::size_t found = NoEntry;
    if (wanted.exists)
    {
        if (const auto it = m_byIdentity.find(std::make_pair(wanted.device, wanted.inode));
            it != m_byIdentity.end())
            found = it->second;
    }
    wxString normalised;
    const auto sameText = [&](std::size_t i)
    {
        if (normalised.empty())
            normalised = NormalisedPath(path);
        return NormalisedAt(i) == normalised;
    };
    if (wanted.exists)
    {
        // Files on disk were matched by identity, so text is compared just for entries whose file
        // was absent. Their positions ascend, and the earliest match wins: with an identity match
        // at 5 and absent entries at 2 and 7, 2 is compared and 7 ends the loop.
        for (const std::size_t i : m_absent)
        {
            if (i >= found)
                break;
            if (sameText(i))
                return i;
        }
        return found;
    }
    // A path with no file behind it has no identity, so it is compared by text with each entry in
    // turn.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (sameText(i))
            return i;
    return NoEntry;
}

void InProgressContainer::MarkInProgress(const wxString& path)
{
    // Asking also marks a known entry as seen, so marking a file twice adds nothing but keeps it
    // for this cycle.
    if (IsInProgress(path))
        return;
    m_entries.emplace_back(path, true);
    m_normalised.emplace_back();
    // Before the first look of a cycle the identities are left out; the look then fetches them for
    // the whole list.
    if (m_looked)
        m_identities.push_back(IdentityOf(path));
    // The last entry joins the indexes; the others' places stay.
    Index(m_entries.size() - 1);
}

bool InProgressContainer::IsInProgress(const wxString& path)
{
    // The same spelling is the same file.
    if (const auto it = m_bySpelling.find(path); it != m_bySpelling.end())
    {
        // The question has an effect: a file asked about counts as seen and survives the dropping
        // at the end of the cycle.
        m_entries[it->second].seen = true;
        return true;
    }
    if (m_entries.empty())
        return false;
    const std::size_t same = FindSameFile(path, IdentityOf(path));
    if (same == NoEntry)
        return false;
    m_entries[same].seen = true;
    return true;
}

void InProgressContainer::RemoveInProgress(const wxString& path)
{
    // A ticket folder's kept inputs stay in the list, and every job's end
    // asks: the entries' looks of this cycle serve, the path is looked at
    // once.
    if (m_entries.empty())
        return;
    // Needed before the entries are filtered, since the test below reads an identity for each one.
    LookAtEntries();
    const Identity wanted = IdentityOf(path);
    wxString normalised;
    KeepEntries(
        [&](std::size_t i)
        {
            // The same spelling goes even if another file now lies at that path. Otherwise
            // identities decide where both files exist, and normalised paths where one does not.
            // Every matching entry is removed, not just the first.
            if (m_entries[i].path == path)
                return false;
            const Identity& known = m_identities[i];
            if (wanted.exists && known.exists)
                return wanted.device != known.device || wanted.inode != known.inode;
            if (normalised.empty())
                normalised = NormalisedPath(path);
            return NormalisedAt(i) != normalised;
        });
}

void InProgressContainer::ClearSeen()
{
    for (InProgress& entry : m_entries)
        entry.seen = false;
    // A new cycle looks at the files again; the spellings stay indexed.
    m_looked = false;
    // The normalised paths are kept, as they depend on the spelling and not on the disk.
    m_identities.clear();
    m_byIdentity.clear();
    m_absent.clear();
}

void InProgressContainer::DropUnseenInProgress()
{
    // Useful only after the marks were cleared and the folders gone through; run straight after
    // clearing, it would empty the list.
    KeepEntries([&](std::size_t i) { return m_entries[i].seen; });
}

// Gives the entry's index for a ticket already waiting and -1 for a new one. The first time is
// left alone on later calls, so the wait runs from the first meeting.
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
    // An invalid time tells the caller that this ticket is not waiting.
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
                         // Equal times fall back to the path, so the order does not depend on how
                         // the folder was read: of "b.pdf" and "a.pdf" with one time, "a.pdf"
                         // comes first.
                         return a.path.compare(b.path) < 0;
                     });
}

void InsertCasCopiesAtFront(CasList& list, const Cas& candidate, std::size_t count)
{
    list.Insert(candidate, 0, count);
}

// False when the same file is already listed, even under another spelling of its path.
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
    // Passes equal names too, letter case aside, so a new file goes behind them: "a.PDF" added to
    // "A.pdf" and "c.pdf" lands at place 1.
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
    // The index must lie within the list; unlike the path lookup above, it is passed on as it is.
    files.RemoveAt(index);
}

void MultHot::Reset()
{
    files.Clear();
    outputFolder.clear();
    outputFile.clear();
    logFile.clear();
    // Back to an invalid time, so an emptied collection does not count as settled.
    time = ScanTime();
}

bool MultHot::IsSettled(const ScanClock& clock) const
{
    // The time must be exceeded, not just reached.
    return time.IsValid() && clock.Now().Since(time) > SettleMilliseconds;
}
