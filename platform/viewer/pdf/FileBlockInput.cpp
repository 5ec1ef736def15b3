#include "FileBlockInput.h"

#include <qpdf/QPDFSystemError.hh>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace viewerpdf {

FileBlockInput::FileBlockInput(const std::string& path) : name(path)
{
    // The current block is pointed at: the kept ones never move.
    blocks.reserve(KeptBlocks);
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw QPDFSystemError("open " + path, errno);
}

FileBlockInput::~FileBlockInput()
{
    if (fd >= 0)
        ::close(fd);
}

std::string const& FileBlockInput::getName() const
{
    return name;
}

qpdf_offset_t FileBlockInput::tell()
{
    return position;
}

void FileBlockInput::seek(qpdf_offset_t offset, int whence)
{
    qpdf_offset_t base = 0;
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = position;
        break;
    case SEEK_END:
        base = FileEnd();
        break;
    default:
        throw QPDFSystemError(name + ": seek", EINVAL);
    }
    // The stdio source refuses a position before the start the same way.
    if ((offset < 0 && base < -offset) || (offset > 0 && base > INT64_MAX - offset))
        throw QPDFSystemError(name + ": seek", EINVAL);
    position = base + offset;
}

qpdf_offset_t FileBlockInput::FileEnd() const
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw QPDFSystemError(name + ": seek", errno);
    return static_cast<qpdf_offset_t>(info.st_size);
}

void FileBlockInput::rewind()
{
    position = 0;
}

void FileBlockInput::unreadCh(char)
{
    --position;
}

size_t FileBlockInput::ReadAt(qpdf_offset_t offset, char* buffer, size_t length)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, buffer + done, length - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw QPDFSystemError(name + ": read", errno);
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool FileBlockInput::Load(qpdf_offset_t offset)
{
    // Blocks start on multiples of their size, so that each part of the
    // file has one place among the kept blocks.
    const qpdf_offset_t start = offset - offset % static_cast<qpdf_offset_t>(BlockSize);
    Block* slot = nullptr;
    for (Block& kept : blocks)
        if (kept.start == start) {
            slot = &kept;
            break;
        }
    if (slot && offset < slot->start + static_cast<qpdf_offset_t>(slot->length)) {
        current = slot;
        current->lastUse = ++uses;
        return true;
    }
    // Not kept, or kept short of the offset (the end of the file as it was
    // then): read afresh.
    if (!slot && blocks.size() < KeptBlocks) {
        blocks.emplace_back();
        slot = &blocks.back();
        slot->bytes.resize(BlockSize);
    }
    if (!slot)
        slot = &*std::min_element(blocks.begin(), blocks.end(),
                                  [](const Block& a, const Block& b) { return a.lastUse < b.lastUse; });
    // A failed read leaves no stale block behind.
    current = nullptr;
    slot->start = -1;
    slot->length = 0;
    const size_t got = ReadAt(start, slot->bytes.data(), slot->bytes.size());
    ++blocksRead;
    slot->start = start;
    slot->length = got;
    slot->lastUse = ++uses;
    current = slot;
    return InBlock(offset);
}

size_t FileBlockInput::read(char* buffer, size_t length)
{
    last_offset = position;
    size_t done = 0;
    while (done < length) {
        if (InBlock(position)) {
            const size_t from = static_cast<size_t>(position - current->start);
            const size_t count = std::min(length - done, current->length - from);
            std::memcpy(buffer + done, current->bytes.data() + from, count);
            done += count;
            position += static_cast<qpdf_offset_t>(count);
        } else if (length - done >= BlockSize) {
            const size_t got = ReadAt(position, buffer + done, length - done);
            done += got;
            position += static_cast<qpdf_offset_t>(got);
            break;
        } else if (!Load(position)) {
            break;
        }
    }
    if (done == 0 && length > 0) {
        // Reading at or past the end leaves the position at the end, as
        // stdio does.
        position = std::min(position, FileEnd());
        last_offset = position;
    }
    return done;
}

qpdf_offset_t FileBlockInput::findAndSkipNextEOL()
{
    // Where the next end of line starts; the end of the file when there is none.
    qpdf_offset_t result = -1;
    while (result < 0) {
        if (!InBlock(position) && !Load(position)) {
            position = std::min(position, FileEnd());
            result = position;
            break;
        }
        const size_t from = static_cast<size_t>(position - current->start);
        const char* first = current->bytes.data() + from;
        const char* last = current->bytes.data() + current->length;
        const char* eol = std::find_if(first, last, [](char c) { return c == '\r' || c == '\n'; });
        position += eol - first;
        if (eol != last) {
            result = position;
            break;
        }
    }
    // Past every end-of-line character that follows.
    while (InBlock(position) || Load(position)) {
        const char c = current->bytes[static_cast<size_t>(position - current->start)];
        if (c != '\r' && c != '\n')
            break;
        ++position;
    }
    last_offset = position;
    return result;
}

} // namespace viewerpdf
