/*
 * Judges whether a file has stopped changing and can be taken as complete. IsComplete compares the
 * file's status with the look remembered under its path, then checks for a writer, the quiet time
 * and, for a PDF, the end marker. Note keeps the looks and restarts the quiet time on a change;
 * Refresh does the same without giving a verdict. ClearSeen and DropUnseen enclose a pass, so that
 * files no longer met are forgotten.
 */
#include "FileCompleteness.h"

#include "FilePath.h"
#include "UniqueFd.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace
{
// O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the
// opening of a named pipe from waiting for a writer.
int OpenForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}
} // namespace

WriterProbe ProbeForWriter(const wxString& path)
{
    UniqueFd fd(OpenForReading(path.utf8_string()));
    if (fd.Get() < 0)
        return WriterProbe::CannotTell;
    // The system grants a read lease only while no descriptor is open for writing, so the grant is
    // the answer. It is given back at once, since a kept lease would hold up a program that opens
    // the file for writing.
    if (::fcntl(fd.Get(), F_SETLEASE, F_RDLCK) == 0)
    {
        ::fcntl(fd.Get(), F_SETLEASE, F_UNLCK);
        return WriterProbe::NoWriter;
    }
    // EAGAIN: a descriptor open for writing exists. EACCES (another owner's
    // file) and EINVAL (a file system without leases) tell nothing.
    return errno == EAGAIN ? WriterProbe::Writer : WriterProbe::CannotTell;
}

bool HasPdfEndMarker(const wxString& path)
{
    UniqueFd fd(OpenForReading(path.utf8_string()));
    struct stat st
    {
    };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0)
        return false;
    // A file of 5000 bytes is read from offset 3976, one of 300 bytes from its start. If the file
    // shrinks before the read, too few bytes arrive and the marker counts as absent.
    const off_t tail = st.st_size < 1024 ? st.st_size : 1024;
    std::string bytes(static_cast<size_t>(tail), '\0');
    if (::pread(fd.Get(), bytes.data(), bytes.size(), st.st_size - tail) !=
        static_cast<ssize_t>(bytes.size()))
        return false;
    return bytes.find("%%EOF") != std::string::npos;
}

// An empty result means that the file could be opened, or that it is gone or not a regular file;
// otherwise it is the system's reason.
wxString UnreadableReason(const wxString& path)
{
    const std::string name = path.utf8_string();
    UniqueFd fd(OpenForReading(name));
    if (fd.Get() >= 0)
        return wxString();
    // Saved first, because lstat may overwrite errno.
    const int error = errno;
    struct stat st
    {
    };
    if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return wxString();
    return wxString::FromUTF8(std::strerror(error));
}

bool FileCompleteness::IsComplete(const wxString& path)
{
    const std::string name = path.utf8_string();
    if (name.empty() || IsHiddenFileName(path))
        return false;
    UniqueFd fd(OpenForReading(name));
    const int openError = fd.Get() < 0 ? errno : 0;
    struct stat st
    {
    };
    // A regular file its permissions keep closed is looked at by its
    // status alone.
    const bool closed = (openError == EACCES || openError == EPERM) &&
                        ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!closed && (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)))
    {
        // Forgotten, so that a later file under this name starts with a new quiet time.
        m_looks.erase(name);
        return false;
    }
    Look* noted = nullptr;
    // A first look or a changed status is never complete, so a file needs at least two looks.
    if (!Note(name, st, noted))
        return false;
    Look& look = *noted;
    const ScanTime now = m_clock->Now();
    // Such a file can be neither probed for a writer nor read for its end marker, so the time
    // without a change has to decide.
    if (closed)
        return now.Since(look.unchangedSince) >= UnterminatedMilliseconds;
    if (ProbeForWriter(path) == WriterProbe::Writer)
    {
        // Held open for writing: it may change any moment, so its quiet
        // time starts again.
        look.unchangedSince = now;
        return false;
    }
    const int64_t quiet = now.Since(look.unchangedSince);
    if (quiet < StableMilliseconds)
        return false;
    // A PDF without the marker is not refused for good: it is taken after UnterminatedMilliseconds
    // of quiet.
    if (FileExtension(path).Lower() == "pdf" && !HasPdfEndMarker(path))
        return quiet >= UnterminatedMilliseconds;
    return true;
}

// True when identity, size and modification time are as last noted; noted is set in both cases.
bool FileCompleteness::Note(const std::string& name, const struct stat& st, Look*& noted)
{
    // Joined into one number of nanoseconds: 5 s and 7 ns give 5000000007.
    const int64_t modified =
        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    Look& look = m_looks[name];
    noted = &look;
    look.seen = true;
    if (look.device == st.st_dev && look.inode == st.st_ino && look.size == st.st_size &&
        look.modifiedNs == modified && look.unchangedSince.IsValid())
        return true;
    look.device = st.st_dev;
    look.inode = st.st_ino;
    look.size = st.st_size;
    look.modifiedNs = modified;
    look.unchangedSince = m_clock->Now();
    return false;
}

void FileCompleteness::Refresh(const wxString& path)
{
    struct stat st
    {
    };
    // A mode of 0 is not a regular file, so the overload called below drops the look.
    if (path.empty() || ::lstat(path.utf8_string().c_str(), &st) != 0)
        st.st_mode = 0;
    Refresh(path, st);
}

void FileCompleteness::Refresh(const wxString& path, const struct stat& status)
{
    Refresh(path.utf8_string(), status);
}

void FileCompleteness::Refresh(const std::string& name, const struct stat& status)
{
    if (name.empty() || IsHiddenFileName(name) || !S_ISREG(status.st_mode))
    {
        m_looks.erase(name);
        return;
    }
    Look* noted = nullptr;
    Note(name, status, noted);
}

// Gives the earliest quiet end still ahead, or an invalid time if there is none. If
// StableMilliseconds were 2000, looks unchanged since 1000 and 4000 would end at 3000 and 6000; at
// 3500 the result is 6000.
ScanTime FileCompleteness::NextQuietEnd(const ScanTime& now) const
{
    ScanTime next;
    for (const auto& entry : m_looks)
    {
        const ScanTime& since = entry.second.unchangedSince;
        if (!since.IsValid())
            continue;
        const ScanTime end(since.GetValue() + StableMilliseconds);
        if (end.Since(now) > 0 && (!next.IsValid() || end.Since(next) < 0))
            next = end;
    }
    return next;
}

void FileCompleteness::Forget(const wxString& path)
{
    m_looks.erase(path.utf8_string());
}

// Call before a pass; Note sets the mark again, and DropUnseen must follow the looks, or it would
// erase files still present.
void FileCompleteness::ClearSeen()
{
    for (auto& entry : m_looks)
        entry.second.seen = false;
}

void FileCompleteness::DropUnseen()
{
    for (auto it = m_looks.begin(); it != m_looks.end();)
        it = it->second.seen ? std::next(it) : m_looks.erase(it);
}
