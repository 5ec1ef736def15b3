/*
 * Hands out readers of job tickets and parses a file again only when its identity has changed.
 * Open looks at the file first; what it refuses is not parsed, and the entry kept for that path is
 * dropped. Otherwise the entry is marked as seen and a new reader of its document returned.
 * ClearSeen before a round of Open calls and DropUnseen after it remove the tickets nobody opened
 * in between.
 */
#include "TicketCache.h"

#include "XDataFile.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace
{
// The file at path as itself (a link is not followed); false when nothing
// can be looked at there.
bool LookAt(const std::string& path, struct stat& st)
{
    return ::lstat(path.c_str(), &st) == 0;
}
} // namespace

TicketCache::TicketCache() = default;
// Defined here because destroying the entries needs the complete XDataFile, which the header only
// declares.
TicketCache::~TicketCache() = default;

wxString TicketCache::TooLargeText(std::int64_t size)
{
    return wxString::Format("it has %lld bytes, more than the %lld bytes a control file may have",
                            static_cast<long long>(size), static_cast<long long>(MaxTicketSize));
}

std::int64_t TicketCache::SizeOverBound(const wxString& path) const
{
    struct stat st
    {
    };
    // A ticket of exactly 4194304 bytes is still within the bound and gives 0, as does a path with
    // no regular file.
    if (!LookAt(path.utf8_string(), st) || !S_ISREG(st.st_mode) || st.st_size <= MaxTicketSize)
        return 0;
    return static_cast<std::int64_t>(st.st_size);
}

std::unique_ptr<XDataFile> TicketCache::Open(const wxString& path)
{
    const std::string key = path.utf8_string();
    struct stat st
    {
    };
    if (!LookAt(key, st))
    {
        // Saved first, since the calls that follow may change errno.
        const int error = errno;
        m_entries.erase(key);
        return XDataFile::Refused(path, wxString::Format("The file cannot be opened (%s)",
                                                         wxString::FromUTF8(std::strerror(error))));
    }
    if (!S_ISREG(st.st_mode))
    {
        m_entries.erase(key);
        return XDataFile::Refused(path, "The path is not a regular file");
    }
    if (st.st_size > MaxTicketSize)
    {
        m_entries.erase(key);
        return XDataFile::Refused(path, "The control file was not read: " +
                                            TooLargeText(st.st_size) + ".");
    }
    Identity identity;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    identity.size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    identity.modifiedNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    Entry& entry = m_entries[key];
    entry.seen = true;
    // An entry just made has no document yet, so it is parsed whatever its identity.
    if (!entry.first || !(entry.identity == identity))
    {
        // A file changed while it was parsed is parsed again at the next
        // look: its identity then differs from the one kept here.
        entry.identity = identity;
        entry.first = std::make_unique<XDataFile>(path, false);
        ++m_parses;
    }
    return entry.first->NewReader();
}

void TicketCache::ClearSeen()
{
    for (auto& entry : m_entries)
        entry.second.seen = false;
}

void TicketCache::DropUnseen()
{
    // erase returns the entry after the removed one, which keeps the loop's iterator valid.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.seen ? std::next(it) : m_entries.erase(it);
}
