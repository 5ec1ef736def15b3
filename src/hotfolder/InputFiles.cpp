/*
 * Reads folders from disk and turns their entries into candidate files ordered by arrival.
 * FolderLister reads a folder into plain entries, can keep that read for later calls, and filters
 * it by mask, name rules and type; its links are listed from the same kind of read. What follows
 * from a name alone is remembered per path, so a repeated scan does not work it out again. The
 * free functions answer for single paths, and ExpandInputEntry puts the files that an entry stands
 * for into a job's input list.
 */
#include "InputFiles.h"

#include "FileCompleteness.h"
#include "FileNameChars.h"
#include "IsAcceptedInputFile.h"
#include "SameFile.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <wx/filename.h>

namespace
{
// Fractions of a millisecond are cut off, not rounded: 1 s and 999999999 ns give 1999.
int64_t Milliseconds(const struct statx_timestamp& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// An empty folder stays empty, since a lone separator would turn a relative name into one under
// the root. "/in" becomes "/in/", and "/in/" stays as it is.
wxString WithSeparator(const wxString& folder)
{
    return folder.empty() || folder.Last() == '/' ? folder : folder + "/";
}

bool IsAccepted(const wxString& path, bool acceptTmp)
{
    return IsAcceptedInputFile(wxFileName(path), acceptTmp);
}

constexpr unsigned ArrivalMask = STATX_MTIME | STATX_CTIME | STATX_BTIME;

// The arrival time by the rule of GetArrivalTime from a look at the file.
wxVDateTime ArrivalOf(const struct statx& st)
{
    // The mask tells which fields the file system filled in; a field it does not name must not be
    // read as a time.
    if (!(st.stx_mask & STATX_MTIME))
        return wxVDateTime::Invalid();
    const int64_t modified = Milliseconds(st.stx_mtime);
    // A copy may keep its old modification time, so the later of the two counts: modified at 1000
    // and created here at 9000 gives 9000.
    if (st.stx_mask & STATX_BTIME)
        return wxVDateTime(std::max(modified, Milliseconds(st.stx_btime)));
    // The change time stands in where there is no creation time. It also moves when, say, the
    // permissions change, so it can be later than the arrival.
    if (st.stx_mask & STATX_CTIME)
        return wxVDateTime(std::max(modified, Milliseconds(st.stx_ctime)));
    return wxVDateTime(modified);
}

// What lstat gives, from the same look: the completeness tracker compares
// device, inode, size and modification time.
struct stat StatusOf(const struct statx& st)
{
    // Fields not set below stay zero, so the result is no full replacement for an lstat.
    struct stat status
    {
    };
    status.st_dev = makedev(st.stx_dev_major, st.stx_dev_minor);
    status.st_ino = st.stx_ino;
    status.st_mode = st.stx_mode;
    status.st_nlink = st.stx_nlink;
    status.st_size = static_cast<off_t>(st.stx_size);
    status.st_mtim.tv_sec = st.stx_mtime.tv_sec;
    status.st_mtim.tv_nsec = st.stx_mtime.tv_nsec;
    status.st_ctim.tv_sec = st.stx_ctime.tv_sec;
    status.st_ctim.tv_nsec = st.stx_ctime.tv_nsec;
    return status;
}

} // namespace

wxString GetAbsolutePath(const wxString& path)
{
    if (path.empty())
        return wxString();
    return NormalisedPath(path);
}

bool IsUsableInputFile(const wxString& path, FileCompleteness& completeness)
{
    if (path.empty())
        return false;
    const wxFileName name(path);
    // The name checks come first, so the completeness tracker is asked only about files that could
    // be taken at all.
    return IsValidFileName(name.GetFullName()) && IsAccepted(path, false) &&
           completeness.IsComplete(path);
}

wxVDateTime GetArrivalTime(const wxString& path)
{
    struct statx st
    {
    };
    // A link gives its own times, not its target's. An invalid time also stands for a file that
    // has gone, and callers must test for it.
    if (path.empty() ||
        ::statx(AT_FDCWD, path.utf8_string().c_str(), AT_SYMLINK_NOFOLLOW, ArrivalMask, &st) != 0)
        return wxVDateTime::Invalid();
    return ArrivalOf(st);
}

// The scan meets the same odd name in every cycle; m_told keeps that from repeating the line each
// time.
void FolderLister::TellOnce(const wxString& line)
{
    if (m_told.Index(line) != wxNOT_FOUND)
        return;
    m_told.Add(line);
    if (m_notice)
        m_notice(line);
}

// The result refers either to a kept read or to the caller's fresh, so fresh must live as long as
// the result is used.
const FolderLister::Read& FolderLister::ReadFolder(const wxString& folder, Read& fresh)
{
    // A kept read is given back even if the folder has changed since, which is why HotScanCycle
    // drops the reads after each folder step.
    if (const auto kept = m_kept.find(folder); kept != m_kept.end())
        return kept->second;
    const std::string dirPath = folder.utf8_string();
    DIR* dir = ::opendir(dirPath.c_str());
    if (dir)
    {
        // Tells an empty folder from one that could not be opened; both have no entries.
        fresh.opened = true;
        while (const dirent* entry = ::readdir(dir))
        {
            Entry found;
            found.name = entry->d_name;
            // Leaves out "." and ".." and also every hidden file.
            if (found.name.empty() || found.name[0] == '.')
                continue;
            // One look per entry gives its kind, its arrival time and what
            // the completeness tracker compares.
            struct statx st
            {
            };
            // Looked up relative to the open directory, so the folder's path is not resolved again
            // for each entry. A file that vanished after readdir fails here and is skipped.
            if (::statx(::dirfd(dir), found.name.c_str(), AT_SYMLINK_NOFOLLOW,
                        STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_NLINK |
                            ArrivalMask,
                        &st) != 0 ||
                !(st.stx_mask & STATX_TYPE))
                continue;
            // A link is kept by name only, without status or arrival time, for ListLinks.
            // Subfolders, devices and the like are dropped.
            if (S_ISLNK(st.stx_mode))
                found.link = true;
            else if (S_ISREG(st.stx_mode))
            {
                found.status = StatusOf(st);
                found.arrival = ArrivalOf(st);
            }
            else
                continue;
            fresh.entries.push_back(std::move(found));
        }
        ::closedir(dir);
        // readdir promises no order; sorting by the name's bytes makes the result repeatable.
        std::sort(fresh.entries.begin(), fresh.entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
    }
    if (!m_keep)
        return fresh;
    return m_kept.emplace(folder, std::move(fresh)).first->second;
}

const FolderLister::NameFacts& FolderLister::FactsOf(const std::string& rawPath,
                                                     const wxString& folder,
                                                     const std::string& rawName)
{
    // The facts depend on folder and name, not on the file's content, so they stay right when the
    // file is replaced.
    if (const auto known = m_facts.find(rawPath); known != m_facts.end())
        return known->second;
    // Bounds the memory by starting afresh. This ends references given out before, so a caller may
    // use its facts only until the next call.
    if (m_facts.size() >= MaxNameFacts)
        m_facts.clear();
    NameFacts facts;
    // The conversion gives an empty string for bytes that are not valid UTF-8; the path then stays
    // empty, which is how CollectFiles recognises such a name.
    const wxString name = wxString::FromUTF8(rawName.c_str(), rawName.size());
    if (!name.empty())
    {
        facts.path = WithSeparator(folder) + name;
        facts.lower = name.Lower();
        facts.validChars = IsValidFileName(name);
        facts.acceptedInput = IsAcceptedInputName(name, false);
    }
    return m_facts.emplace(rawPath, std::move(facts)).first->second;
}

namespace
{
// wxMatchWild's answer for a mask, with the two masks the scan asks every
// cycle told apart once, not for every name.
class NameMask
{
public:
    explicit NameMask(const wxString& mask) : m_lower(mask.Lower())
    {
        if (m_lower == wxS("*.*"))
            m_kind = AnyWithDot;
        else if (m_lower == wxS("*.xml"))
            m_kind = Xml;
    }
    // Expects a name already in lower case, as the mask was lowered once in the constructor.
    bool Matches(const wxString& lowerName) const
    {
        switch (m_kind)
        {
        // A dot is required: "a.pdf" matches and "readme" does not.
        case AnyWithDot:
            return lowerName.find('.') != wxString::npos;
        case Xml:
        {
            // The length is tested first so that the start position cannot wrap below zero:
            // "job.xml" has 7 characters and is compared from position 3.
            const std::wstring& name = lowerName.ToStdWstring();
            return name.size() >= 4 && name.compare(name.size() - 4, 4, L".xml") == 0;
        }
        default:
            return wxMatchWild(m_lower, lowerName, false);
        }
    }

private:
    enum Kind
    {
        General,
        AnyWithDot,
        Xml,
    };
    wxString m_lower;
    Kind m_kind = General;
};
} // namespace

// Adds to the list and then sorts all of it, oldest first. The result tells whether the list holds
// anything, earlier entries included; a folder that cannot be opened leaves the list as it was.
bool FolderLister::CollectFiles(const wxString& folder, const wxString& mask, CasList& candidates,
                                FileCompleteness* looks)
{
    Read fresh;
    const Read& read = ReadFolder(folder, fresh);
    if (!read.opened)
        return false;
    // With an xml mask the control files themselves are wanted, so the test for accepted inputs is
    // left out below.
    const bool controlFiles = wxFileName(mask).GetExt().Lower() == "xml";
    const NameMask nameMask(mask);
    // The path's bytes as the completeness tracker keys its looks.
    const std::string rawFolder = WithSeparator(folder).utf8_string();
    std::string rawPath;
    candidates.Reserve(candidates.GetCount() + read.entries.size());
    for (const Entry& entry : read.entries)
    {
        if (entry.link)
            continue;
        const std::string& raw = entry.name;
        rawPath.assign(rawFolder).append(raw);
        const NameFacts& facts = FactsOf(rawPath, folder, raw);
        if (facts.path.empty())
        {
            TellOnce(wxString::Format("%s: the name is not valid UTF-8; the file is left aside",
                                      WithSeparator(folder) + EscapeNameBytes(raw)));
            continue;
        }
        // Tested before the character rule, so a name with forbidden characters is reported only
        // when the mask asks for it.
        if (!nameMask.Matches(facts.lower))
            continue;
        if (!facts.validChars)
        {
            TellOnce(wxString::Format("%s: the name holds a character that Windows names may "
                                      "not hold (* ? \\ / : \" < > | or a control character); "
                                      "the file is left aside",
                                      facts.path));
            continue;
        }
        // The read saw a regular file, no link: its name tells its type.
        if (!controlFiles && !facts.acceptedInput)
            continue;
        if (!entry.arrival.IsValid())
            continue;
        // Hands over the status from this read, so the tracker needs no second look at the file.
        if (looks)
            looks->Refresh(rawPath, entry.status);
        // The lister does not know the folder's index, so 0 carries no meaning here; HotScanCycle
        // builds its own candidates with the real one.
        Cas candidate(entry.arrival, 0, Cas::FolderItself);
        candidate.path = facts.path;
        candidates.Add(candidate);
    }
    SortCandidates(candidates);
    return !candidates.IsEmpty();
}

// Gives an empty list for an unreadable folder too, and leaves out names that are not valid UTF-8.
wxArrayString FolderLister::ListLinks(const wxString& folder)
{
    Read fresh;
    const Read& read = ReadFolder(folder, fresh);
    wxArrayString links;
    for (const Entry& entry : read.entries)
    {
        if (!entry.link)
            continue;
        const wxString text = wxString::FromUTF8(entry.name.c_str(), entry.name.size());
        if (!text.empty())
            links.Add(WithSeparator(folder) + text);
    }
    return links;
}

namespace
{
bool IsFolder(const wxString& path)
{
    struct stat st
    {
    };
    // Follows links, unlike the lister: a link to a folder counts as a folder.
    return !path.empty() && ::stat(path.utf8_string().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

wxString WithoutTrailingSeparators(wxString path)
{
    // The size test keeps the root: "/in//" becomes "/in", while "/" stays.
    while (path.size() > 1 && path.Last() == '/')
        path.RemoveLast();
    return path;
}
} // namespace

void ExpandInputEntry(const InputFile& entry, PoleInputFile& list, int& position)
{
    const wxString absolute = WithoutTrailingSeparators(GetAbsolutePath(entry.path));
    if (absolute.empty())
        return;
    const bool folder = IsFolder(absolute);
    // A folder stands for its accepted inputs and an accepted file for itself. Anything else gives
    // no files, and list and position stay untouched.
    const wxArrayString files = folder                        ? ListAcceptedInputs(absolute, false)
                                : IsAccepted(absolute, false) ? wxArrayString(1, &absolute)
                                                              : wxArrayString();
    if (files.empty())
        return;
    // Files that come out of a folder take over the end action and page group of its entry.
    const auto make = [&](const wxString& f)
    { return InputFile(f, entry.endAction, entry.pageGroup); };
    // A single file whose position lies outside the list is added at the end: with position -1 it
    // is added and position becomes 0.
    if (!folder && !(position >= 0 && static_cast<std::size_t>(position) < list.GetCount()))
    {
        list.AddUnique(make(absolute));
        ++position;
        return;
    }
    // A folder, or a file at a valid position, goes through the shared placing rule, which works
    // on the list through these three ways to replace, insert and append.
    PlaceExpandedFiles(
        files, list.GetCount(), position,
        [&](std::size_t i, const wxString& f) { list.GetAt(i) = make(f); },
        [&](std::size_t i, const wxString& f) { list.Insert(make(f), i); },
        [&](const wxString& f) { list.AddUnique(make(f)); });
}
