/*
 * Reads and writes a file made of a value pool and an index of tagged offsets. Open first resets
 * the object, then either checks and loads the whole file into m_image, or takes the save mutex,
 * creates the temporary file and adds the version entries. Reading scans the index from m_pos and
 * leaves it behind the entry found, so the order of calls matters. Writing adds each value to
 * m_pool and an entry to m_index; the file at the target path is replaced in Close at the
 * earliest. Once IsUsable fails, reads and writes do nothing and a save is discarded.
 */
#include "VDataFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <iterator>
#include <type_traits>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>

#include "FileLock.h"
#include "NamedMutex.h"
#include "SharedFileNames.h"
#include "VDataCodec.h"
#include "VDataTempFile.h"

wxIMPLEMENT_DYNAMIC_CLASS(VDataFile, DataFile);

namespace
{

// The writing program's version, stored at the start of every file.
constexpr uint32_t MajorVersion = 2;
constexpr uint32_t MinorVersion = 0;
constexpr uint32_t Release = 3;
constexpr uint32_t Build = 3330;

// The two masks split the version word without overlap: the file version has the low 16 bits and
// the sign bit, the software version bits 16 to 30.
constexpr uint32_t FileVersionMask = 0x8000FFFFu;
constexpr uint32_t SoftwareVersionMask = 0x7FFF0000u;
constexpr int CommonBlockTag = static_cast<int>(0x80000001u);
constexpr int PageGroupListTag = static_cast<int>(0x80000009u);

// The process-wide copy of the save times. Each field is atomic by itself, so times can be changed
// while another thread opens or saves a file; the defaults come from VDataSaveTimes, so they are
// stated once.
struct AtomicSaveTimes
{
    std::atomic<int> saveMutexWaitMs{VDataSaveTimes{}.saveMutexWaitMs};
    std::atomic<int> replaceMs{VDataSaveTimes{}.replaceMs};
    std::atomic<int> shortReplaceMs{VDataSaveTimes{}.shortReplaceMs};
    std::atomic<int> retryPauseMs{VDataSaveTimes{}.retryPauseMs};
    std::atomic<int> readLockWaitMs{VDataSaveTimes{}.readLockWaitMs};
};

AtomicSaveTimes& SaveTimes()
{
    static AtomicSaveTimes times;
    return times;
}

// Reads the whole file from the descriptor; false on a read error or when it
// grows past the limit while we read.
bool ReadAll(int fd, size_t sizeHint, std::vector<uint8_t>& out)
{
    out.clear();
    out.reserve(sizeHint);
    uint8_t chunk[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0)
        {
            // A signal interrupted the call before any data arrived; this is no error, so the read
            // is repeated.
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.insert(out.end(), chunk, chunk + n);
        // The check comes after the append, so an oversized file leaves more than MaxFileSize
        // bytes in out. OpenForRead uses that to tell this case from an I/O error.
        if (out.size() > VDataFile::MaxFileSize)
            return false;
    }
}

} // namespace

void VDataFile::SetSaveTimes(const VDataSaveTimes& times)
{
    AtomicSaveTimes& t = SaveTimes();
    t.saveMutexWaitMs = times.saveMutexWaitMs;
    t.replaceMs = times.replaceMs;
    t.shortReplaceMs = times.shortReplaceMs;
    t.retryPauseMs = times.retryPauseMs;
    t.readLockWaitMs = times.readLockWaitMs;
}

VDataSaveTimes VDataFile::GetSaveTimes()
{
    const AtomicSaveTimes& t = SaveTimes();
    VDataSaveTimes times;
    times.saveMutexWaitMs = t.saveMutexWaitMs;
    times.replaceMs = t.replaceMs;
    times.shortReplaceMs = t.shortReplaceMs;
    times.retryPauseMs = t.retryPauseMs;
    times.readLockWaitMs = t.readLockWaitMs;
    return times;
}

// Since the folder and extension are dropped, /a/Marks.vlx and /b/Marks.vlx share one mutex, and
// their saves wait for each other.
wxString VDataFile::SaveMutexName(const wxString& path)
{
    return (wxString("VorlexRadozurSave") + wxFileName(path).GetName()).Left(260);
}

// The name is compared with its extension. With the default names and times, Marks.vlx gets 5000
// ms, but Last.vlx gets 20000 ms because IsShortWaitName does not list it.
int VDataFile::ReplaceLimitMs(const wxString& path)
{
    const bool shortWait = SharedFileNames::Get().IsShortWaitName(wxFileName(path).GetFullName());
    return shortWait ? SaveTimes().shortReplaceMs : SaveTimes().replaceMs;
}

wxString VDataFile::HeaderLabel()
{
    return "Vorlex Radozur Plugin File - Data";
}

VDataFile::VDataFile() = default;

VDataFile::VDataFile(const wxString& path, bool forWrite)
{
    Open(path, forWrite);
}

// An unclosed save is completed here, but its result is lost; a caller that needs it must call
// Close itself. A file open for reading needs no closing, as its lock was given up in Open.
VDataFile::~VDataFile()
{
    if (!m_closed && m_forWrite)
        Close();
}

void VDataFile::Reset()
{
    // A file still open is closed first, so reopening the object for another path completes the
    // pending save. This must happen before the pool, index and temporary file are cleared below.
    if (!m_closed)
        Close();
    ReleaseSaveMutex();
    m_error = false;
    m_readError = false;
    m_readPastEnd = false;
    m_lastCloseResult = true;
    m_versionWord = 1;
    m_pool.reset();
    m_index.clear();
    m_versionSlot = 0;
    m_temp.reset();
    m_image = VDataImage();
    m_pos = 0;
    m_savedPos = 0;
}

void VDataFile::Open(const wxString& path, bool forWrite)
{
    // Suppresses wxWidgets log messages until the function returns; failures are reported through
    // the flags and the result of Close.
    wxLogNull noLog;
    Reset();
    m_path = path;
    m_forWrite = forWrite;
    if (forWrite)
        OpenForWrite(path);
    else
        OpenForRead(path);
}

void VDataFile::OpenForRead(const wxString& path)
{
    struct stat st = {};
    // A file that is absent, not a regular file or cannot be opened sets m_error, while one with
    // unacceptable size or contents sets m_readError.
    if (::stat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
    {
        m_error = true;
        return;
    }
    std::vector<uint8_t> bytes;
    {
        // The lock lives only in this block. Everything after it works on the bytes in memory, so
        // a writer is not held up by the parsing.
        const FileLock lock =
            FileLock::OpenShared(path, SaveTimes().readLockWaitMs, SaveTimes().retryPauseMs);
        if (!lock.IsOpen())
        {
            m_error = true;
            return;
        }
        struct stat opened = {};
        // Refuses an oversized file before reading any of it. If fstat fails, the size stays 0 and
        // serves only as a poor reservation hint; ReadAll still enforces the limit.
        if (::fstat(lock.GetFd(), &opened) == 0 &&
            static_cast<uint64_t>(opened.st_size) > MaxFileSize)
        {
            m_readError = true;
            return;
        }
        if (!ReadAll(lock.GetFd(), static_cast<size_t>(opened.st_size), bytes))
        {
            // Grown past the limit while we read, or an I/O error.
            if (bytes.size() > MaxFileSize)
                m_readError = true;
            else
                m_error = true;
            return;
        }
    }
    if (!CheckHeader(bytes))
        return;
    const uint32_t indexOffset = VDataCodec::LoadUInt32(bytes.data() + VDataPool::IndexOffsetAt);
    m_image = VDataImage(std::move(bytes), indexOffset);
    m_closed = false;

    size_t p = 0;
    // A successful scan leaves p one behind the entry found, hence p - 1 here and m_pos - 1 in
    // other functions. Reading then starts after the version entry; without one it starts at entry
    // 0 and the version word stays 1.
    if (m_image.ScanBlock(p, VersionTag))
    {
        m_pos = p;
        uint32_t word = 0;
        if (m_image.ReadUInt(m_image.OffsetAt(p - 1), word))
            m_versionWord = word;
    }
}

bool VDataFile::CheckHeader(const std::vector<uint8_t>& bytes)
{
    // Notes in m_readPastEnd whether the word lies inside the file. The argument of FailIf is
    // evaluated before its body runs, so FailIf sees the note: an empty file fails at the first
    // word, whatever value was expected.
    const auto word = [&](size_t at) -> uint32_t
    {
        m_readPastEnd = at + 4 > bytes.size();
        return m_readPastEnd ? 0 : VDataCodec::LoadUInt32(bytes.data() + at);
    };
    const uint64_t length = bytes.size();
    if (FailIf(length > MaxFileSize))
        return false;
    if (FailIf(word(0) != VDataPool::Magic))
        return false;
    if (FailIf(word(4) != 7))
        return false;
    const uint32_t indexOffset = word(VDataPool::IndexOffsetAt);
    // The offset cannot be judged yet, so this only tests whether reading it ran past the end. It
    // must come before the next call of word, which overwrites m_readPastEnd.
    if (FailIf(false))
        return false;
    if (FailIf(word(12) != 13))
        return false;
    if (FailIf(word(VDataPool::FileLengthAt) != length))
        return false;
    if (FailIf(word(length >= 4 ? length - 4 : length) != Trailer))
        return false;
    // The index may begin right behind the header at the earliest and at the trailer at the
    // latest: in a file of 144 bytes, at 140. The word read at 12 has shown that there are at
    // least 16 bytes, so length - 4 cannot wrap.
    return !FailIf(indexOffset < VDataPool::HeaderSize || indexOffset > length - 4);
}

// Until both the mutex and the temporary file are obtained, they are held in local variables. An
// early return thus destroys them and leaves m_closed true, and Close then answers false from
// m_lastCloseResult.
void VDataFile::OpenForWrite(const wxString& path)
{
    const VDataSaveTimes times = GetSaveTimes();
    auto mutex = std::make_unique<NamedMutex>(SaveMutexName(path));
    // Another writer of the same base name is preparing its file; give up
    // after a while rather than hang the caller, and report the failure.
    if (!mutex->LockWithin(times.saveMutexWaitMs, times.retryPauseMs))
    {
        m_error = true;
        m_lastCloseResult = false;
        return;
    }
    auto temp = std::make_unique<VDataTempFile>(path);
    if (!temp->Create())
    {
        m_error = true;
        m_lastCloseResult = false;
        return;
    }
    m_saveMutex = std::move(mutex);
    m_temp = std::move(temp);
    // This must come before the first PutUInt, because CanWrite refuses a closed file and the
    // entry would be dropped silently.
    m_closed = false;

    m_pool = std::make_unique<VDataPool>();
    m_pool->AppendStringSlot(HeaderLabel());
    PutUInt(MajorVersion, 8);
    PutUInt(MinorVersion, 9);
    PutUInt(Release, 210);
    PutUInt(Build, 10);
    // The version value is added without PutUInt to keep its offset: SetFileVersion and
    // SetSoftwareVersion patch it in place as long as the file is open.
    m_versionSlot = m_pool->AppendUIntSlot(m_versionWord);
    AppendEntry(VersionTag, m_versionSlot);
}

void VDataFile::ReleaseSaveMutex()
{
    m_saveMutex.reset();
}

bool VDataFile::Close()
{
    wxLogNull noLog;
    if (m_closed)
    {
        // A save that could not start, or failed, keeps answering false, also
        // to a repeated call: a caller that checks only this result must not
        // take a lost save for a written file.
        ReleaseSaveMutex();
        return m_lastCloseResult;
    }
    const bool result = m_forWrite ? CloseWritten() : true;
    m_image = VDataImage();
    m_pos = 0;
    m_savedPos = 0;
    // Set after a failed save too, so that neither the destructor nor a second Close tries to
    // write again.
    m_closed = true;
    m_lastCloseResult = result;
    // The mutex is held until the replacement has ended; released earlier, it would let another
    // writer of the same base name in between.
    ReleaseSaveMutex();
    return result;
}

// Completes the index, fills in the two header fields that depend on the final sizes, writes both
// parts and replaces the target. A failure before the replacement discards the temporary file and
// leaves the old file as it was.
bool VDataFile::CloseWritten()
{
    const auto fail = [this]
    {
        m_temp->Discard();
        m_temp.reset();
        m_pool.reset();
        m_index.clear();
        return false;
    };
    if (!IsUsable())
        return fail();

    VDataCodec::AppendUInt32(m_index, Trailer);
    const size_t poolSize = m_pool->Size();
    // The index directly follows the pool, so the pool size is also the index offset. With a pool
    // of 100 bytes and five entries of 8 bytes, the index starts at 100, the trailer at 140 and
    // the file length is 144, as CheckHeader expects.
    const size_t fileSize = poolSize + m_index.size();
    if (fileSize > MaxFileSize)
        return fail();
    // Both fields must be patched before the pool is written. The casts lose nothing, as the sizes
    // have passed the MaxFileSize check.
    m_pool->PatchUInt(VDataPool::IndexOffsetAt, static_cast<uint32_t>(poolSize));
    m_pool->PatchUInt(VDataPool::FileLengthAt, static_cast<uint32_t>(fileSize));
    if (!m_temp->Write(m_pool->Bytes().data(), poolSize) ||
        !m_temp->Write(m_index.data(), m_index.size()) || !m_temp->Finish())
        return fail();
    m_pool.reset();
    m_index = std::vector<uint8_t>();

    // When the replacement gives up, the new contents stay in the temporary
    // file; the next save of this path removes it.
    const bool replaced = m_temp->ReplaceWithin(ReplaceLimitMs(m_path), SaveTimes().retryPauseMs);
    m_temp.reset();
    return replaced;
}

// Adds 8 bytes to the index, the tag and then the offset. The limit check counts 4 more bytes for
// the trailer that CloseWritten appends.
void VDataFile::AppendEntry(int tag, uint32_t offset)
{
    VDataCodec::AppendUInt32(m_index, static_cast<uint32_t>(tag));
    VDataCodec::AppendUInt32(m_index, offset);
    // A file past this size would be refused by every reader: fail the save
    // now rather than replace a good file with one that cannot be opened.
    if (m_pool->Size() + m_index.size() + 4 > MaxFileSize)
        m_error = true;
}

void VDataFile::Rewind()
{
    // This is the first entry of the index, before the version entries, not the position that Open
    // leaves.
    m_pos = 0;
}

// ---- Writing

DataFile& VDataFile::PutUInt(unsigned v, int tag)
{
    if (CanWrite() && static_cast<uint32_t>(tag) != EndOfBlockTag)
        AppendEntry(tag, m_pool->AddUInt(v));
    return *this;
}

DataFile& VDataFile::PutDouble(double x, int tag)
{
    if (CanWrite() && static_cast<uint32_t>(tag) != EndOfBlockTag)
        AppendEntry(tag, m_pool->AddDouble(x));
    return *this;
}

DataFile& VDataFile::PutString(const wxString& s, int tag)
{
    if (CanWrite() && static_cast<uint32_t>(tag) != EndOfBlockTag)
        AppendEntry(tag, m_pool->AddString(s));
    return *this;
}

DataFile& VDataFile::PutInt64(int64_t v, int tag)
{
    if (CanWrite() && static_cast<uint32_t>(tag) != EndOfBlockTag)
        AppendEntry(tag, m_pool->AddInt64(v));
    return *this;
}

// A block starts with an ordinary entry of value 0 under the block's tag and lasts until the entry
// written by EndBlock. The caller must keep the two calls paired.
DataFile& VDataFile::BeginBlock(int blockTag)
{
    return PutUInt(0, blockTag);
}

DataFile& VDataFile::PutDouble2(double x, int tag, int index)
{
    return PutDouble(x, tag);
}

// The index is not stored. A negative value keeps its bit pattern, so -1 is stored as 0xFFFFFFFF
// and GetInt casts it back to -1.
DataFile& VDataFile::PutInt(int v, int tag, int index)
{
    return PutUInt(static_cast<unsigned>(v), tag);
}

DataFile& VDataFile::PutString2(const wxString& s, int tag)
{
    return PutString(s, tag);
}

DataFile& VDataFile::PutBool(int v, int tag)
{
    return PutUInt(static_cast<unsigned>(v), tag);
}

DataFile& VDataFile::EndBlock()
{
    // The Put functions ignore a value with this tag, since a reader would take it for the end of
    // the block; only this function writes it. The offset 0 refers to no value.
    if (CanWrite())
        AppendEntry(static_cast<int>(EndOfBlockTag), 0);
    return *this;
}

void VDataFile::SetFileVersion(int version)
{
    if (!CanWrite())
        return;
    const uint32_t wanted = static_cast<uint32_t>(version) & FileVersionMask;
    // The file version only rises. The comparison is signed, so a version with the top bit set
    // counts as lower than one without it. From word 0x00020001, version 7 gives 0x00020007, and a
    // later 5 changes nothing.
    if (static_cast<int32_t>(m_versionWord & FileVersionMask) >= static_cast<int32_t>(wanted))
        return;
    m_versionWord = wanted | (m_versionWord & SoftwareVersionMask);
    m_pool->PatchUInt(m_versionSlot, m_versionWord);
}

void VDataFile::SetSoftwareVersion(int version)
{
    m_versionWord =
        (m_versionWord & FileVersionMask) | (static_cast<uint32_t>(version) & SoftwareVersionMask);
    if (CanWrite())
        m_pool->PatchUInt(m_versionSlot, m_versionWord);
}

// ---- Reading

bool VDataFile::Locate(int tag, uint32_t& offset)
{
    if (!CanRead())
        return false;
    // The scan works on a copy, so a missing tag leaves the reading position alone. After a hit
    // the position is behind the entry, and a repeated call with the same tag looks for the next
    // one.
    size_t p = m_pos;
    if (!m_image.ScanBlock(p, tag))
        return false;
    m_pos = p;
    offset = m_image.OffsetAt(p - 1);
    return true;
}

template <typename T> bool VDataFile::ReadAt(uint32_t offset, T& out)
{
    bool ok = false;
    if constexpr (std::is_same_v<T, uint32_t>)
        ok = m_image.ReadUInt(offset, out);
    else if constexpr (std::is_same_v<T, int64_t>)
        ok = m_image.ReadInt64(offset, out);
    else if constexpr (std::is_same_v<T, double>)
        ok = m_image.ReadDouble(offset, out);
    else
    {
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        ok = m_image.StringBytes(offset, data, length);
        if (ok)
            out = DecodeString(data, length);
    }
    // A value that cannot be read makes the next FailIf call fail, unless another read succeeds
    // before it. A tag that is not found never gets here and leaves the flag as it was.
    m_readPastEnd = !ok;
    return ok;
}

// The reference points into the cache and holds only until its slot is reused, so ReadAt copies
// the text at once. The cache outlives Reset, which does no harm because the text depends on the
// bytes alone.
const wxString& VDataFile::DecodeString(const uint8_t* data, uint32_t length)
{
    for (const DecodedString& known : m_decoded)
    {
        if (length == known.bytes.size() && std::equal(data, data + length, known.bytes.begin()))
            return known.text;
    }
    // Slots are replaced in turn, whether or not they were used lately: the fifth different text
    // overwrites the first.
    DecodedString& slot = m_decoded[m_nextDecoded];
    m_nextDecoded = (m_nextDecoded + 1) % std::size(m_decoded);
    slot.text = VDataCodec::DecodeUtf8(data, length);
    slot.bytes.assign(data, data + length);
    return slot.text;
}

template <typename T> bool VDataFile::FindAs(int tag, T& out)
{
    uint32_t offset = 0;
    if (!Locate(tag, offset))
        return false;
    // Reading into a local value keeps out unchanged on failure. The position has already moved
    // past the entry by then, even if its value proves unreadable.
    T value{};
    if (!ReadAt(offset, value))
        return false;
    out = value;
    return true;
}

bool VDataFile::FindDouble(double& out, int tag)
{
    return FindAs(tag, out);
}

bool VDataFile::FindInt64(int64_t& out, int tag)
{
    return FindAs(tag, out);
}

bool VDataFile::FindStringQuiet(wxString& out, int tag, bool quiet)
{
    return FindAs(tag, out);
}

bool VDataFile::FindString(wxString& out, int tag)
{
    return FindAs(tag, out);
}

bool VDataFile::FindUInt(unsigned& out, int tag)
{
    uint32_t v = 0;
    if (!FindAs(tag, v))
        return false;
    out = v;
    return true;
}

bool VDataFile::FindBool(bool& out, int tag)
{
    unsigned v = 0;
    if (!FindUInt(v, tag))
        return false;
    out = v != 0;
    return true;
}

// Searches the whole index instead of the current block, and leaves the position behind the entry
// found, so later block searches start from there.
bool VDataFile::FindUIntAnywhere(unsigned& out, int tag)
{
    if (!FindTagAnywhere(tag, false))
        return false;
    uint32_t v = 0;
    if (!ReadAt(m_image.OffsetAt(m_pos - 1), v))
        return false;
    out = v;
    return true;
}

DataFile& VDataFile::GetString(wxString& out, int tag)
{
    FindString(out, tag);
    return *this;
}

DataFile& VDataFile::GetDouble(double& out, int tag)
{
    FindDouble(out, tag);
    return *this;
}

DataFile& VDataFile::GetBool(bool& out, int tag)
{
    FindBool(out, tag);
    return *this;
}

DataFile& VDataFile::GetInt64(int64_t& out, int tag)
{
    FindInt64(out, tag);
    return *this;
}

DataFile& VDataFile::GetUInt(unsigned& out, int tag)
{
    FindUInt(out, tag);
    return *this;
}

// Goes through an unsigned local so that out keeps its value when the tag is absent.
DataFile& VDataFile::GetInt(int& out, int tag)
{
    unsigned v = 0;
    if (FindUInt(v, tag))
        out = static_cast<int>(v);
    return *this;
}

DataFile& VDataFile::GetDoubleDef(double& out, double def, int tag)
{
    if (!FindDouble(out, tag))
        out = def;
    return *this;
}

DataFile& VDataFile::GetBoolDef(bool& out, bool def, int tag)
{
    if (!FindBool(out, tag))
        out = def;
    return *this;
}

DataFile& VDataFile::GetUIntDef(unsigned& out, unsigned def, int tag)
{
    if (!FindUInt(out, tag))
        out = def;
    return *this;
}

// The answer is true also when the default was used, so it does not tell whether the tag was
// there.
bool VDataFile::GetUIntDefFound(unsigned& out, unsigned def, int tag)
{
    GetUIntDef(out, def, tag);
    return true;
}

// If the block or the tag is missing, out stays as it was. The position is not restored
// afterwards: once the block is found, it stays behind the block's start or the string.
DataFile& VDataFile::GetStringInBlock(wxString& out, int tag, int blockTag)
{
    if (FindTagAnywhere(blockTag, false))
        FindString(out, tag);
    return *this;
}

int VDataFile::GetIntOr(int def, int tag)
{
    unsigned v = 0;
    return FindUInt(v, tag) ? static_cast<int>(v) : def;
}

int VDataFile::GetIntAtOr(int def, int tag, int index)
{
    return GetIntOr(def, tag);
}

// The current value plays no part here; a missing tag gives binaryDef.
int VDataFile::GetIntKeep(int binaryDef, int current, int tag)
{
    return GetIntOr(binaryDef, tag);
}

double VDataFile::GetDoubleOr(double def, int tag)
{
    double v = def;
    return FindDouble(v, tag) ? v : def;
}

double VDataFile::GetDoubleAtOr(double def, int tag, int index)
{
    return GetDoubleOr(def, tag);
}

int64_t VDataFile::GetInt64Or(int64_t def, int tag)
{
    int64_t v = def;
    return FindInt64(v, tag) ? v : def;
}

bool VDataFile::FindTagAnywhere(int tag, bool quiet)
{
    return CanRead() && m_image.ScanWhole(m_pos, tag);
}

// Unlike FindTagAnywhere, this searches only the current block. After a hit on a block's tag the
// position is inside that block, and LeaveBlock is the way out.
bool VDataFile::EnterTag(int tag, bool quiet)
{
    return CanRead() && m_image.ScanBlock(m_pos, tag);
}

void VDataFile::LeaveBlock()
{
    if (CanRead())
        m_image.LeaveBlock(m_pos);
}

// Goes from one entry with the tag to the next until its value equals the wanted one, and leaves
// the position behind that entry. An unreadable value ends the search and sets m_readError, unlike
// the Find functions, which just answer false.
bool VDataFile::MatchValue(unsigned value, int tag, bool wholeFile)
{
    if (!CanRead())
        return false;
    bool haveFirst = false;
    size_t first = 0;
    for (;;)
    {
        const bool found =
            wholeFile ? m_image.ScanWhole(m_pos, tag) : m_image.ScanBlock(m_pos, tag);
        if (!found)
            return false;
        uint32_t v = 0;
        if (!ReadAt(m_image.OffsetAt(m_pos - 1), v))
        {
            m_readError = true;
            return false;
        }
        if (v == value)
            return true;
        // The next scan starts behind this entry, which for a block is inside
        // it: a current-block match thus finds sibling blocks only in their
        // order. Back at the first mismatch, every entry has been seen.
        if (!haveFirst)
        {
            haveFirst = true;
            first = m_pos;
        }
        else if (m_pos == first)
        {
            return false;
        }
    }
}

bool VDataFile::FindValue(unsigned value, int tag)
{
    return MatchValue(value, tag, false);
}

bool VDataFile::FindValueAnywhere(unsigned value, int tag, bool letters)
{
    return MatchValue(value, tag, true);
}

// Looks at the entry at the position without scanning, and steps over it only on a match, so a
// caller can try several tags in turn.
bool VDataFile::NextTagIs(int tag)
{
    if (!CanRead() || m_pos >= m_image.EntryCount() || m_image.TagAt(m_pos) != tag)
        return false;
    ++m_pos;
    return true;
}

// Also fails when the last read ran past the end, even if the condition is false. m_readError then
// stays set until the object is reset.
bool VDataFile::FailIf(bool condition)
{
    if (!condition && !m_readPastEnd)
        return false;
    m_readError = true;
    return true;
}

int VDataFile::GetPageGroupCount()
{
    // The result is not tested: if the block is missing, the search below runs from wherever the
    // position is, and an absent count gives 1. The position moves, so a caller that needs it must
    // save it first.
    FindTagAnywhere(CommonBlockTag, false);
    unsigned count = 0;
    // A damaged file could hold a value that turns negative as an int; a
    // caller looping over the groups must never get less than one.
    if (FindUInt(count, PageGroupListTag) && count != 0 && count <= static_cast<unsigned>(INT_MAX))
        return static_cast<int>(count);
    return 1;
}
