#include "VDataTempFile.h"

#include <chrono>
#include <thread>

#include <sys/stat.h>

#include <wx/ffile.h>
#include <wx/log.h>

#include "AtomicFile.h"
#include "FileLock.h"
#include "ForceRemoveFile.h"
#include "VDataFile.h"

namespace
{

bool PathExists(const wxString& path)
{
    struct stat st = {};
    return ::lstat(path.fn_str(), &st) == 0;
}

// A rename replaces a read-only target too, so the old file is never removed
// ahead of the rename: if the rename then kept failing there would be no file.
bool IsReadOnlyFile(const wxString& path)
{
    struct stat st = {};
    return ::lstat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

} // namespace

VDataTempFile::VDataTempFile(const wxString& targetPath)
    : m_targetPath(targetPath), m_tempPath(TempPathOf(targetPath))
{
}

VDataTempFile::~VDataTempFile() = default;

bool VDataTempFile::IsOpen() const
{
    return m_file && m_file->IsOpen();
}

bool VDataTempFile::Create()
{
    m_file.reset();
    if (PathExists(m_tempPath))
    {
        if (IsReadOnlyFile(m_tempPath))
            MakeFileOwnerWritable(m_tempPath);
        ForceRemoveFile(m_tempPath);
    }
    // The name must be free now: what we write goes only into a file we made
    // ourselves, never through a link or into a file somebody else opened.
    m_file = std::make_unique<AtomicFile>(std::string(m_targetPath.fn_str()),
                                          std::string(m_tempPath.fn_str()), 0666, true);
    return m_file->IsOpen();
}

bool VDataTempFile::Write(const uint8_t* data, size_t size)
{
    return m_file && m_file->Write(data, size);
}

bool VDataTempFile::Finish()
{
    return m_file && m_file->Finish();
}

void VDataTempFile::Discard()
{
    // An uncommitted temporary file goes with its owner.
    m_file.reset();
}

bool VDataTempFile::TryReplace()
{
    if (!m_file)
        return false;
    // Held across the rename: a reader that opened the old file finishes
    // loading it first, and one that comes later opens the new file.
    const FileLock lock = FileLock::TryExclusive(m_targetPath);
    if (lock.GetStatus() == FileLock::Status::Busy)
        return false;
    return m_file->Commit() || m_file->IsCommitted();
}

bool VDataTempFile::ReplaceWithin(int limitMs, int pauseMs)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        if (TryReplace())
            return true;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs))
        {
            // The completed contents stay for the next save of this path.
            if (m_file)
                m_file->KeepTemporaryFile();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

bool CopyFileOver(const wxString& source, const wxString& target)
{
    wxLogNull quiet;
    wxFFile in(source, "rb");
    if (!in.IsOpened())
        return false;
    VDataTempFile temp(target);
    if (!temp.Create())
        return false;
    uint8_t chunk[65536];
    for (;;)
    {
        const size_t got = in.Read(chunk, sizeof chunk);
        if (in.Error() || (got > 0 && !temp.Write(chunk, got)))
        {
            temp.Discard();
            return false;
        }
        if (got < sizeof chunk)
            break;
    }
    const VDataSaveTimes times = VDataFile::GetSaveTimes();
    if (!temp.Finish() || !temp.ReplaceWithin(times.replaceMs, times.retryPauseMs))
    {
        temp.Discard();
        return false;
    }
    return true;
}
