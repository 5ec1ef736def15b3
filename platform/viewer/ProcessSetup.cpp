#include "ProcessSetup.h"

#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

namespace vlxviewer {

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
