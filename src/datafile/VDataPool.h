#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

#include "VDataOffsetMap.h"

// The value pool of a binary data file being written: the header, then every
// value in order of first appearance. 32-bit values, doubles and strings
// already in the pool are not stored again; the Add functions return the
// offset of the value's one copy.
class VDataPool
{
public:
    static constexpr uint32_t Magic = 0xA39E6B41u;
    static constexpr uint32_t HeaderSize = 20;
    static constexpr uint32_t IndexOffsetAt = 8;
    static constexpr uint32_t FileLengthAt = 16;

    // Starts the pool with the header; the index offset and file length words
    // stay 0 until the file is completed.
    VDataPool();

    uint32_t AddUInt(uint32_t v);
    uint32_t AddDouble(double x);
    uint32_t AddString(const wxString& s);
    // 64-bit values are stored anew each time.
    uint32_t AddInt64(int64_t v);

    // A value with a slot of its own, never shared with a later Add.
    uint32_t AppendUIntSlot(uint32_t v);
    uint32_t AppendStringSlot(const wxString& s);
    void PatchUInt(uint32_t offset, uint32_t v);

    size_t Size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    uint32_t End() const { return static_cast<uint32_t>(m_bytes.size()); }

    std::vector<uint8_t> m_bytes;
    VDataOffsetMap<uint32_t> m_uints;
    VDataOffsetMap<uint64_t> m_doubles; // by bit pattern
    std::unordered_map<std::string, uint32_t> m_strings;
};
