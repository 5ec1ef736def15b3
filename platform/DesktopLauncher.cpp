#include "DesktopLauncher.h"

#include <glib.h>

#include <memory>
#include <mutex>

namespace
{

std::mutex starterLock;
DesktopProgramStarter installedStarter;

struct ErrorDeleter
{
    void operator()(GError* error) const { g_error_free(error); }
};

bool SpawnDetached(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].empty())
        return false;
    std::vector<gchar*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<gchar*>(argument.c_str()));
    argv.push_back(nullptr);
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program from an
    // intermediate child that it reaps at once: the program runs on as a
    // child of init, and nothing is left for this process to wait for.
    GError* raw = nullptr;
    const gboolean started = g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                           nullptr, &raw);
    std::unique_ptr<GError, ErrorDeleter> error(raw);
    return started != FALSE;
}

} // namespace

void SetDesktopProgramStarter(DesktopProgramStarter starter)
{
    std::lock_guard<std::mutex> lock(starterLock);
    installedStarter = std::move(starter);
}

bool StartDesktopProgram(const std::vector<std::string>& arguments)
{
    DesktopProgramStarter starter;
    {
        std::lock_guard<std::mutex> lock(starterLock);
        starter = installedStarter;
    }
    return starter ? starter(arguments) : SpawnDetached(arguments);
}

bool OpenWithDesktop(const std::string& path)
{
    return StartDesktopProgram({"xdg-open", path});
}
