#pragma once
// A file read for qpdf through positioned reads into blocks of its own.

#include <qpdf/InputSource.hh>

#include <cstdint>
#include <string>
#include <vector>

namespace viewerpdf {

// qpdf's stdio source asks the kernel for the position at every seek and
// tell, and its tokenizer seeks and tells for every token it reads, so
// reading a file's objects made several system calls per token. This source
// keeps the position itself and reads the file a block at a time with
// pread; large reads (stream data) go straight into the caller's buffer.
// The last few blocks read are kept: a page copy and a save go back and
// forth between a page's objects and its content stream, which often lie in
// different blocks, and a file of a few blocks is then read only once.
// It answers every call as qpdf's file source does; unreadCh steps back
// over the character just read (the only use the tokenizer makes of it)
// rather than pushing the given one back.
class FileBlockInput : public InputSource {
public:
    static constexpr size_t BlockSize = 64 * 1024;
    // Blocks kept at most; the one used longest ago gives way.
    static constexpr size_t KeptBlocks = 8;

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

    // How many blocks were read from the file so far.
    size_t BlocksRead() const { return blocksRead; }

private:
    struct Block {
        qpdf_offset_t start = 0;
        size_t length = 0;
        uint64_t lastUse = 0;
        std::vector<char> bytes;
    };

    bool InBlock(qpdf_offset_t offset) const
    {
        return current && offset >= current->start &&
               offset < current->start + static_cast<qpdf_offset_t>(current->length);
    }
    // Makes the block holding offset the current one, from those kept or
    // read from the file; false when offset is at or past the end of the
    // file.
    bool Load(qpdf_offset_t offset);
    qpdf_offset_t FileEnd() const;
    // Reads from the file itself, retrying short reads; fewer bytes only
    // at the end of the file.
    size_t ReadAt(qpdf_offset_t offset, char* buffer, size_t length);

    std::string name;
    int fd = -1;
    qpdf_offset_t position = 0;
    std::vector<Block> blocks;
    Block* current = nullptr;
    uint64_t uses = 0;
    size_t blocksRead = 0;
};

} // namespace viewerpdf
