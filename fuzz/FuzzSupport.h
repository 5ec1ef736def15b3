#pragma once

// What every fuzz target shares: the toolkit set up once with its
// assertions turned into aborts (a fuzzer sees an abort; a dialog would
// hang it), a private scratch folder for readers that take a path, and a
// reader that carves small choices off the front of an input.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>

#include <wx/string.h>

namespace fuzz
{

// Sets the toolkit up on the first call; later calls do nothing.
void Setup();

// Writes the bytes to a file of that name in the process's scratch folder
// (removed at exit) and returns its path. The name keeps its extension, as
// some readers choose by it.
wxString WriteScratchFile(const std::string& name, const void* data, size_t size);
wxString WriteScratchFile(const std::string& name, const std::string& bytes);
// A path in the scratch folder, for what a reader writes.
wxString ScratchPath(const std::string& name);

// Takes choices from the front of an input; what is left over is the data
// the reader gets. Past the end every choice reads as zero.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte()
    {
        return m_pos < m_size ? m_data[m_pos++] : 0;
    }
    bool Flag() { return (Byte() & 1) != 0; }
    // A choice among count alternatives.
    size_t Pick(size_t count) { return count == 0 ? 0 : Byte() % count; }
    // Up to length bytes.
    std::string Take(size_t length)
    {
        const size_t n = std::min(length, m_size - m_pos);
        std::string out(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return out;
    }
    // The bytes up to the next NUL byte (consumed), or to the end.
    std::string TakeUntilNul()
    {
        std::string out;
        while (m_pos < m_size && m_data[m_pos] != 0)
            out += static_cast<char>(m_data[m_pos++]);
        if (m_pos < m_size)
            ++m_pos;
        return out;
    }
    std::string Rest() { return Take(m_size - m_pos); }
    size_t Left() const { return m_size - m_pos; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace fuzz
