#include "ProcessSetup.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <unistd.h>

namespace vlxviewer {

namespace {
constexpr const char* TunablesVariable = "GLIBC_TUNABLES";
constexpr const char* HugePagesSetting = "glibc.malloc.hugetlb";
// Set before the restart: a system that drops the tunables (a program run
// with raised privileges) must not restart the viewer again and again.
constexpr const char* RestartedVariable = "VLX_VIEWER_TUNED";
} // namespace

std::string TunablesWithHugePages(const char* current)
{
    const std::string settings = current ? current : "";
    // Settings are "name=value" pairs joined by colons.
    size_t start = 0;
    while (start <= settings.size())
    {
        size_t end = settings.find(':', start);
        if (end == std::string::npos)
            end = settings.size();
        const std::string pair = settings.substr(start, end - start);
        if (pair.compare(0, std::strlen(HugePagesSetting) + 1, std::string(HugePagesSetting) + "=") == 0)
            return std::string();
        start = end + 1;
    }
    const std::string hugePages = std::string(HugePagesSetting) + "=1";
    return settings.empty() ? hugePages : settings + ":" + hugePages;
}

namespace {

// Adds the settings and the mark that they were added to the environment;
// false when there was nothing to add or it could not be changed.
bool AddAllocatorSettings()
{
    if (std::getenv(RestartedVariable) != nullptr)
        return false;
    const std::string tunables = TunablesWithHugePages(std::getenv(TunablesVariable));
    if (tunables.empty())
        return false;
    return setenv(RestartedVariable, "1", 1) == 0 && setenv(TunablesVariable, tunables.c_str(), 1) == 0;
}

} // namespace

void RestartWithAllocatorSettings(char** argv)
{
    if (std::getenv(RestartedVariable) != nullptr)
        return;
    const char* given = std::getenv(TunablesVariable);
    const bool hadTunables = given != nullptr;
    const std::string original = hadTunables ? given : "";
    if (TunablesWithHugePages(given).empty())
        return;
    if (AddAllocatorSettings())
        execv("/proc/self/exe", argv);
    // Not restarted: the environment goes back to what was given, so that
    // children get no settings this process does not run with.
    unsetenv(RestartedVariable);
    if (hadTunables)
        setenv(TunablesVariable, original.c_str(), 1);
    else
        unsetenv(TunablesVariable);
}

void RunWithAllocatorSettings(const std::string& program, char** argv)
{
    AddAllocatorSettings();
    execv(program.c_str(), argv);
}

void PrepareViewerProcess()
{
    constexpr int KeptBlockBytes = 32 * 1024 * 1024;
    constexpr int KeptTopBytes = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, KeptBlockBytes);
    mallopt(M_TRIM_THRESHOLD, KeptTopBytes);
    setenv("GDK_GL", "disable", 0);
}

std::string DataDirsWith(const char* current, const std::string& folder)
{
    // Unset or empty means the system's defaults, which GTK would search.
    const std::string dirs = current && *current ? current : "/usr/local/share/:/usr/share/";
    size_t start = 0;
    while (start <= dirs.size())
    {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        if (dirs.compare(start, end - start, folder) == 0)
            return std::string();
        start = end + 1;
    }
    return dirs + ":" + folder;
}

std::string ProgramFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    const std::string program(path, static_cast<size_t>(length));
    const size_t slash = program.find_last_of('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

void PrepareWindowlessRun(const std::string& themeFolder)
{
    setenv("NO_AT_BRIDGE", "1", 0);
    if (std::getenv("GTK_THEME") != nullptr || themeFolder.empty())
        return;
    const std::string sheet = themeFolder + "/themes/" + NoWindowTheme + "/gtk-3.0/gtk.css";
    if (access(sheet.c_str(), R_OK) != 0)
        return;
    const std::string dirs = DataDirsWith(std::getenv("XDG_DATA_DIRS"), themeFolder);
    if (!dirs.empty() && setenv("XDG_DATA_DIRS", dirs.c_str(), 1) != 0)
        return;
    setenv("GTK_THEME", NoWindowTheme, 1);
}

} // namespace vlxviewer
