#pragma once

// Helpers for the binary data file tests: a scratch folder, file contents,
// and a builder that lays out a data file byte by byte, independently of the
// writer under test.

#include "TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <wx/string.h>

using Bytes = std::vector<uint8_t>;

// The test folder under the names these tests use.
class ScratchFolder
{
public:
    std::filesystem::path Path(const std::string& name) const { return m_folder.FsFile(name); }
    wxString WxPath(const std::string& name) const
    {
        return wxString::FromUTF8(Path(name).string());
    }

private:
    TempFolder m_folder;
};

inline Bytes ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void AppendLE32(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v >> 16));
    b.push_back(static_cast<uint8_t>(v >> 24));
}

// The label every file written by VDataFile carries after its header.
inline const std::string& WriterLabel()
{
    static const std::string label = "Vorlex Radozur Plugin File - Data";
    return label;
}

// Builds a data file the way the format lays it out: pool (header, label,
// values) then index entries and the trailer. Values are appended raw; the
// caller decides on sharing by reusing the returned offsets.
class FileBuilder
{
public:
    static constexpr uint32_t Block(uint32_t n) { return 0x80000000u + n; }
    static constexpr uint32_t End = 0x7FFFFFFF;

    explicit FileBuilder(const std::string& label = "Vorlex Radozur Plugin File - test")
    {
        AppendLE32(pool, 0xA39E6B41u);
        AppendLE32(pool, 7);
        AppendLE32(pool, 0);
        AppendLE32(pool, 13);
        AppendLE32(pool, 0);
        RawString(label);
    }

    uint32_t Raw(std::initializer_list<uint8_t> bytes)
    {
        const uint32_t at = static_cast<uint32_t>(pool.size());
        pool.insert(pool.end(), bytes);
        return at;
    }
    uint32_t RawU32(uint32_t v)
    {
        const uint32_t at = static_cast<uint32_t>(pool.size());
        AppendLE32(pool, v);
        return at;
    }
    uint32_t RawString(const std::string& utf8)
    {
        const uint32_t at = RawU32(static_cast<uint32_t>(utf8.size()));
        pool.insert(pool.end(), utf8.begin(), utf8.end());
        return at;
    }

    FileBuilder& Entry(uint32_t tag, uint32_t offset)
    {
        AppendLE32(index, tag);
        AppendLE32(index, offset);
        return *this;
    }
    FileBuilder& U32(uint32_t tag, uint32_t v) { return Entry(tag, RawU32(v)); }
    FileBuilder& Str(uint32_t tag, const std::string& utf8) { return Entry(tag, RawString(utf8)); }
    FileBuilder& Begin(uint32_t blockTag, uint32_t value = 0) { return U32(blockTag, value); }
    FileBuilder& EndBlock() { return Entry(End, 0); }
    // The five entries a writer puts first: version 2.0.3.3330 and the
    // version word.
    FileBuilder& VersionEntries(uint32_t versionWord = 1)
    {
        return U32(8, 2).U32(9, 0).U32(210, 3).U32(10, 3330).U32(11, versionWord);
    }

    Bytes Build() const
    {
        Bytes file = pool;
        const uint32_t indexOffset = static_cast<uint32_t>(pool.size());
        file.insert(file.end(), index.begin(), index.end());
        AppendLE32(file, 0x5C6194BEu);
        Patch(file, 8, indexOffset);
        Patch(file, 16, static_cast<uint32_t>(file.size()));
        return file;
    }

    static void Patch(Bytes& file, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }

    Bytes pool;
    Bytes index;
};
