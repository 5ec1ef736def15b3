/*
 * Appends each value to one byte vector and hands back the offset where it begins, the vector's
 * size before the append. Lookup tables remember the values stored by AddUInt, AddDouble and
 * AddString; the Append functions leave these tables alone, so patching one of their slots cannot
 * alter a value that others share.
 */
#include "VDataPool.h"

#include <cmath>
#include <cstring>

#include "VDataCodec.h"

VDataPool::VDataPool()
{
    m_bytes.reserve(4096);
    // Five words fill HeaderSize, so the first value stands at offset 20 and not at 0,
    // VDataOffsetMap's mark for a free slot.
    VDataCodec::AppendUInt32(m_bytes, Magic);
    VDataCodec::AppendUInt32(m_bytes, 7);
    VDataCodec::AppendUInt32(m_bytes, 0);
    VDataCodec::AppendUInt32(m_bytes, 13);
    VDataCodec::AppendUInt32(m_bytes, 0);
}

uint32_t VDataPool::AddUInt(uint32_t v)
{
    bool added = false;
    const uint32_t offset = m_uints.FindOrInsert(v, End(), added);
    if (added)
        VDataCodec::AppendUInt32(m_bytes, v);
    return offset;
}

uint32_t VDataPool::AddDouble(double x)
{
    // Doubles are shared when equal: 0.0 and -0.0 share a slot (both are
    // stored as zeros) and a NaN, equal to nothing, never does.
    bool added = true;
    uint32_t offset = End();
    if (!std::isnan(x))
    {
        // The table compares bit patterns, and those of the two zeros differ.
        const double key = x == 0 ? 0.0 : x;
        uint64_t bits = 0;
        std::memcpy(&bits, &key, sizeof bits);
        offset = m_doubles.FindOrInsert(bits, offset, added);
    }
    if (added)
    {
        uint8_t bytes[VDataCodec::ExtendedSize];
        VDataCodec::EncodeExtended(x, bytes);
        m_bytes.insert(m_bytes.end(), bytes, bytes + VDataCodec::ExtendedSize);
    }
    return offset;
}

uint32_t VDataPool::AddString(const wxString& s)
{
    std::string utf8 = VDataCodec::EncodeUtf8(s);
    const auto found = m_strings.find(utf8);
    if (found != m_strings.end())
        return found->second;
    const uint32_t offset = End();
    VDataCodec::AppendUInt32(m_bytes, static_cast<uint32_t>(utf8.size()));
    m_bytes.insert(m_bytes.end(), utf8.begin(), utf8.end());
    // Only now may utf8 be moved from: its bytes were needed above.
    m_strings.emplace(std::move(utf8), offset);
    return offset;
}

uint32_t VDataPool::AddInt64(int64_t v)
{
    const uint32_t offset = End();
    VDataCodec::AppendInt64(m_bytes, v);
    return offset;
}

uint32_t VDataPool::AppendUIntSlot(uint32_t v)
{
    const uint32_t offset = End();
    VDataCodec::AppendUInt32(m_bytes, v);
    return offset;
}

uint32_t VDataPool::AppendStringSlot(const wxString& s)
{
    const std::string utf8 = VDataCodec::EncodeUtf8(s);
    const uint32_t offset = End();
    VDataCodec::AppendUInt32(m_bytes, static_cast<uint32_t>(utf8.size()));
    m_bytes.insert(m_bytes.end(), utf8.begin(), utf8.end());
    return offset;
}

void VDataPool::PatchUInt(uint32_t offset, uint32_t v)
{
    // Widened to size_t, as offset + 4 could wrap in 32 bits.
    if (static_cast<size_t>(offset) + 4 <= m_bytes.size())
        VDataCodec::StoreUInt32(m_bytes.data() + offset, v);
}
