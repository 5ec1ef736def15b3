#pragma once

// What every fuzz target shares: the toolkit set up once with its
// assertions turned into aborts (a fuzzer sees an abort; a dialog would
// hang it), a private scratch folder for readers that take a path, and the
// choices a target makes besides its input.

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

// Choices a target makes besides the bytes it hands to its reader, taken
// from a hash of the whole input: every input is a plain file of the
// reader's format (a crash input added to a corpus needs no prefix), and a
// mutation of its bytes varies the choices as well.
class Choices
{
public:
    Choices(const uint8_t* data, size_t size)
    {
        // FNV-1a.
        uint64_t hash = 14695981039346656037ull;
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ data[i]) * 1099511628211ull;
        m_bits = hash;
    }

    // A choice among count alternatives (at most 256).
    size_t Pick(size_t count)
    {
        const size_t choice = count == 0 ? 0 : static_cast<size_t>(m_bits & 0xFF) % count;
        m_bits = (m_bits >> 8) | (m_bits << 56);
        return choice;
    }
    bool Flag() { return Pick(2) == 1; }
    uint8_t Byte() { return static_cast<uint8_t>(Pick(256)); }

private:
    uint64_t m_bits;
};

} // namespace fuzz
