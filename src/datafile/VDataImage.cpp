/*
 * Holds a binary file as bytes and answers reads by offset and searches by tag. The index is a run
 * of 8-byte entries, a signed tag and then the pool offset of its value; a negative tag opens a
 * block and EndTag closes the innermost one. After a successful scan the entry found is pos - 1,
 * whose OffsetAt leads on to the Read functions. TagAt and OffsetAt check nothing themselves, so
 * the entry must be below EntryCount().
 */
#include "VDataImage.h"

#include "VDataCodec.h"

VDataImage::VDataImage(std::vector<uint8_t> bytes, uint32_t indexOffset)
    : m_bytes(std::move(bytes)), m_indexOffset(indexOffset)
{
    // A file under 4 bytes is ruled out first, as size() - 4 would wrap. With 100 bytes and the
    // index at 76, 20 bytes remain, which make 2 entries and a tail of 4.
    if (m_bytes.size() >= 4 && m_indexOffset <= m_bytes.size() - 4)
        m_entryCount = (m_bytes.size() - 4 - m_indexOffset) / 8;
}

int32_t VDataImage::TagAt(size_t entry) const
{
    return static_cast<int32_t>(VDataCodec::LoadUInt32(m_bytes.data() + m_indexOffset + 8 * entry));
}

uint32_t VDataImage::OffsetAt(size_t entry) const
{
    return VDataCodec::LoadUInt32(m_bytes.data() + m_indexOffset + 8 * entry + 4);
}

bool VDataImage::ReadUInt(uint64_t offset, uint32_t& out) const
{
    if (offset + 4 > m_bytes.size())
        return false;
    out = VDataCodec::LoadUInt32(m_bytes.data() + offset);
    return true;
}

bool VDataImage::ReadInt64(uint64_t offset, int64_t& out) const
{
    if (offset + 8 > m_bytes.size())
        return false;
    out = VDataCodec::LoadInt64(m_bytes.data() + offset);
    return true;
}

bool VDataImage::ReadDouble(uint64_t offset, double& out) const
{
    if (offset + VDataCodec::ExtendedSize > m_bytes.size())
        return false;
    out = VDataCodec::DecodeExtended(m_bytes.data() + offset);
    return true;
}

bool VDataImage::ReadString(uint64_t offset, wxString& out) const
{
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!StringBytes(offset, data, length))
        return false;
    out = VDataCodec::DecodeUtf8(data, length);
    return true;
}

bool VDataImage::StringBytes(uint64_t offset, const uint8_t*& data, uint32_t& length) const
{
    uint32_t count = 0;
    if (!ReadUInt(offset, count) || offset + 4 + count > m_bytes.size())
        return false;
    data = m_bytes.data() + offset + 4;
    length = count;
    return true;
}

bool VDataImage::SkipNested(size_t& pos) const
{
    // pos is behind a block start; count depth rather than recurse, so that
    // a file of nothing but block starts cannot exhaust the stack.
    uint64_t depth = 1;
    // The tags -5, 3, EndTag, EndTag take depth from 1 to 2, 2, 1 and 0.
    while (pos < m_entryCount)
    {
        const int32_t t = TagAt(pos++);
        if (t == EndTag)
        {
            if (--depth == 0)
                return true;
        }
        else if (t < 0)
        {
            ++depth;
        }
    }
    return false;
}

bool VDataImage::ScanBlock(size_t& pos, int32_t tag) const
{
    size_t p = pos;
    while (p < m_entryCount)
    {
        const int32_t t = TagAt(p++);
        // Tested before any skipping, so a block start can be the match; pos then stands inside
        // that block.
        if (t == tag)
        {
            pos = p;
            return true;
        }
        if (t == EndTag)
            return false;
        if (t < 0 && !SkipNested(p))
            return false;
    }
    return false;
}

bool VDataImage::ScanWhole(size_t& pos, int32_t tag) const
{
    const size_t n = m_entryCount;
    if (n == 0)
        return false;
    const size_t start = pos >= n ? 0 : pos;
    for (size_t i = 0; i < n; ++i)
    {
        // With 5 entries and pos 3 the order is 3, 4, 0, 1, 2.
        const size_t entry = (start + i) % n;
        if (TagAt(entry) == tag)
        {
            pos = entry + 1;
            return true;
        }
    }
    return false;
}

bool VDataImage::LeaveBlock(size_t& pos) const
{
    size_t p = pos;
    while (p < m_entryCount)
    {
        const int32_t t = TagAt(p++);
        if (t == EndTag)
        {
            pos = p;
            return true;
        }
        if (t < 0 && !SkipNested(p))
            return false;
    }
    return false;
}
