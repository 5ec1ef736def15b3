#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

// A binary data file loaded whole into memory for reading: bounds-checked
// reads of the pool values and the scans of the tag index. Positions are
// entry numbers in the index, 0 to EntryCount(); a position stands in front
// of the entry with its number. Nothing here trusts the file: every offset
// and length is checked, and a read that would leave the file fails.
class VDataImage
{
public:
    static constexpr int32_t EndTag = 0x7FFFFFFF;

    VDataImage() = default;
    // The index lies from indexOffset up to the 4-byte trailer; a tail that
    // makes no whole entry is not an entry.
    VDataImage(std::vector<uint8_t> bytes, uint32_t indexOffset);

    size_t Size() const { return m_bytes.size(); }
    size_t EntryCount() const { return m_entryCount; }
    int32_t TagAt(size_t entry) const;
    uint32_t OffsetAt(size_t entry) const;

    bool ReadUInt(uint64_t offset, uint32_t& out) const;
    bool ReadInt64(uint64_t offset, int64_t& out) const;
    bool ReadDouble(uint64_t offset, double& out) const;
    bool ReadString(uint64_t offset, wxString& out) const;
    // The UTF-8 bytes of the string at the offset, not decoded; they stay
    // valid as long as the image.
    bool StringBytes(uint64_t offset, const uint8_t*& data, uint32_t& length) const;

    // Looks for the tag from pos to the end of the block holding pos, passing
    // over nested blocks. On success pos is behind the entry found.
    bool ScanBlock(size_t& pos, int32_t tag) const;
    // Looks at every entry once, from pos round to pos. On success pos is
    // behind the entry found.
    bool ScanWhole(size_t& pos, int32_t tag) const;
    // Moves pos behind the end entry of the block holding it; false (pos
    // unchanged) when the index ends first.
    bool LeaveBlock(size_t& pos) const;

private:
    bool SkipNested(size_t& pos) const;

    std::vector<uint8_t> m_bytes;
    size_t m_indexOffset = 0;
    size_t m_entryCount = 0;
};
