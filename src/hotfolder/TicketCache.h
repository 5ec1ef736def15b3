#pragma once
// The job tickets of the hot folders, each parsed once per change of its
// file. The scan's candidate pass, the folder step, the queue step and the
// job run all read a ticket many times while it waits and while its job
// runs; a large ticket parsed at every look would hold up every other
// folder. A ticket is known again by its file's identity (device, inode,
// size, modification time): while that stays, its parse is reused.
//
// Tickets over MaxTicketSize are refused by their size alone, before any
// parse: no ticket the hot folders can run comes near it.
//
// Scan thread only: the readers it hands out share one parsed document.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <wx/string.h>

class XDataFile;

class TicketCache
{
public:
    // Room for the 10,000 inputs a ticket may list, each with a long path.
    static constexpr std::int64_t MaxTicketSize = 4 * 1024 * 1024;

    TicketCache();
    ~TicketCache();
    TicketCache(const TicketCache&) = delete;
    TicketCache& operator=(const TicketCache&) = delete;

    // A reader of the ticket at path, in the state right after opening.
    // What is no regular file (nothing, a link, a folder) and a ticket over
    // the bound give a reader that answers as a file that could not be
    // read, with the reason in its ErrorText.
    std::unique_ptr<XDataFile> Open(const wxString& path);
    // The size of the regular file at path when it is over the bound, else
    // 0. Looks at the file only, never parses it.
    std::int64_t SizeOverBound(const wxString& path) const;
    // "it has N bytes, more than the B bytes a control file may have", for
    // reports and lines.
    static wxString TooLargeText(std::int64_t size);

    // Marking between scan cycles: parses of files not opened since
    // ClearSeen are dropped.
    void ClearSeen();
    void DropUnseen();
    // Parses made so far (tests).
    std::size_t ParseCount() const { return m_parses; }

private:
    struct Identity
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = -1;
        std::int64_t modifiedNs = 0;
        bool operator==(const Identity& other) const
        {
            return device == other.device && inode == other.inode && size == other.size &&
                   modifiedNs == other.modifiedNs;
        }
    };
    struct Entry
    {
        Identity identity;
        // Never queried itself: every caller gets a reader of its own.
        std::unique_ptr<XDataFile> first;
        bool seen = true;
    };

    std::map<std::string, Entry> m_entries;
    std::size_t m_parses = 0;
};
