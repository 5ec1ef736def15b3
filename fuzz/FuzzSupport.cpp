/*
 * Gives a fuzz target its process-wide state: one scratch folder and a toolkit that is started
 * once. Setup points the home and XDG folders into the scratch folder and only then starts the
 * toolkit. ScratchPath and WriteScratchFile hand out names in that same folder. Failures while
 * setting up or writing end the process, except a scratch folder that cannot be made, which
 * throws.
 */
#include "FuzzSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <wx/init.h>
#include <wx/log.h>

namespace fuzz
{
namespace
{

void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
    std::fprintf(stderr, "toolkit assertion failed: %s:%d %s: %s %s\n", file.utf8_str().data(),
                 line, func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
    std::abort();
}

class Scratch
{
public:
    Scratch()
    {
        // mkdtemp overwrites the six X in place, so the string must be writable; afterwards it
        // holds the real folder name.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vlxfuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a scratch folder: " +
                                     std::string(std::strerror(errno)));
        m_path = pattern;
    }
    ~Scratch()
    {
        // The error_code overload keeps the destructor from throwing when something cannot be
        // removed.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

Scratch& TheScratch()
{
    // Made on first use and removed at normal exit. An abort runs no static destructors, so the
    // folder then stays behind.
    static Scratch scratch;
    return scratch;
}

} // namespace

void Setup()
{
    static const bool done = []
    {
        wxSetAssertHandler(&AbortOnAssert);
        // Readers of settings and data find them in the scratch folder,
        // never in the home of the user who runs the fuzzer.
        const std::filesystem::path& root = TheScratch().Path();
        for (const char* folder : {"home", "config", "data"})
            std::filesystem::create_directories(root / folder);
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        if (!wxInitialize())
        {
            std::fprintf(stderr, "cannot initialise the toolkit\n");
            std::abort();
        }
        // Readers log what they refuse; thousands of inputs a second would
        // drown the fuzzer's own output.
        wxLog::EnableLogging(false);
        return true;
    }();
    (void)done;
}

wxString ScratchPath(const std::string& name)
{
    return wxString::FromUTF8((TheScratch().Path() / name).string());
}

wxString WriteScratchFile(const std::string& name, const void* data, size_t size)
{
    const std::filesystem::path path = TheScratch().Path() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so the test below also sees a write that fails only at the end,
    // as on a full disk.
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "cannot write the scratch file %s\n", path.c_str());
        std::abort();
    }
    return wxString::FromUTF8(path.string());
}

wxString WriteScratchFile(const std::string& name, const std::string& bytes)
{
    return WriteScratchFile(name, bytes.data(), bytes.size());
}

} // namespace fuzz
