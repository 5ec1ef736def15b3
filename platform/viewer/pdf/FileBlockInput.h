#pragma once
// A file read for qpdf through positioned reads into a block of its own.

#include <qpdf/InputSource.hh>

#include <string>
#include <vector>

namespace viewerpdf {

// qpdf's stdio source asks the kernel for the position at every seek and
// tell, and its tokenizer seeks and tells for every token it reads, so
// reading a file's objects made several system calls per token. This source
// keeps the position itself and reads the file a block at a time with
// pread; large reads (stream data) go straight into the caller's buffer.
// It answers every call as qpdf's file source does; unreadCh steps back
// over the character just read (the only use the tokenizer makes of it)
// rather than pushing the given one back.
class FileBlockInput : public InputSource {
public:
    static constexpr size_t BlockSize = 64 * 1024;

    // Throws QPDFSystemError when the file cannot be opened.
    explicit FileBlockInput(const std::string& path);
    ~FileBlockInput() override;
    FileBlockInput(const FileBlockInput&) = delete;
    FileBlockInput& operator=(const FileBlockInput&) = delete;

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override;
    qpdf_offset_t tell() override;
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override;
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char ch) override;

private:
    bool InBlock(qpdf_offset_t offset) const
    {
        return offset >= blockStart && offset < blockStart + static_cast<qpdf_offset_t>(blockLength);
    }
    // Fills the block with the part of the file around offset; false when
    // offset is at or past the end of the file.
    bool Load(qpdf_offset_t offset);
    qpdf_offset_t FileEnd() const;
    // Reads from the file itself, retrying short reads; fewer bytes only
    // at the end of the file.
    size_t ReadAt(qpdf_offset_t offset, char* buffer, size_t length);

    std::string name;
    int fd = -1;
    qpdf_offset_t position = 0;
    std::vector<char> block;
    qpdf_offset_t blockStart = 0;
    size_t blockLength = 0;
};

} // namespace viewerpdf
