#pragma once
// Where a benchmark keeps its settings and data: in folders of its own under
// the system's temporary folder, never the user's.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <wx/init.h>
#include <wx/string.h>

// The settings of one run, in a new folder of the benchmark's own under the
// system's temporary folder, removed with everything in it at the end; an
// empty path when it could not be made.
class BenchSettingsFolder
{
public:
    explicit BenchSettingsFolder(const std::string& prefix)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            path = wxString::FromUTF8(pattern);
    }
    ~BenchSettingsFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path.utf8_string(), ignored);
    }
    BenchSettingsFolder(const BenchSettingsFolder&) = delete;
    BenchSettingsFolder& operator=(const BenchSettingsFolder&) = delete;

    wxString path;
};

// Runs the toolkit's entry with the settings and data of the run in a home of
// its own, removed afterwards: the user's are never read or changed. The
// entry's exit code; 1 when no home could be made.
inline int RunWithOwnHome(int argc, char** argv, const std::string& prefix)
{
    BenchSettingsFolder home(prefix);
    if (home.path.empty())
    {
        std::printf("no folder for the run's settings could be made\n");
        return 1;
    }
    const std::filesystem::path root(home.path.utf8_string());
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "data");
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    return wxEntry(argc, argv);
}
