#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <wx/string.h>

// A private folder for one test's files under the system's temporary folder,
// removed with everything in it when the object goes. The name is made and
// the folder created in one step, so no other process can slip in between.
class TempFolder
{
public:
    explicit TempFolder(const std::string& prefix = "vlxtest")
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder: " +
                                     std::string(std::strerror(errno)));
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder without a trailing separator.
    wxString Path() const { return wxString::FromUTF8(m_path.string()); }
    // The folder with a trailing separator, as the program keeps folders.
    wxString Folder() const { return wxString::FromUTF8(m_path.string() + "/"); }
    wxString File(const wxString& name) const
    {
        return wxString::FromUTF8((m_path / std::string(name.ToUTF8().data())).string());
    }

    const std::filesystem::path& FsPath() const { return m_path; }
    std::filesystem::path FsFile(const std::string& name) const { return m_path / name; }

    // Writes the bytes exactly as given and returns the file's path.
    wxString Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(m_path / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        EXPECT_TRUE(out.good()) << "cannot write " << name;
        return File(wxString::FromUTF8(name));
    }

private:
    std::filesystem::path m_path;
};
