/*
 * Wraps the dynamic loader: a failed open or symbol lookup returns no exception but leaves its
 * message in error.
 */
#include "PluginModule.h"

#include <dlfcn.h>

namespace vlxviewer {

PluginModule::PluginModule(const std::string& path)
{
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
    {
        const char* message = dlerror();
        error = message ? message : "the module cannot be loaded";
    }
}

PluginModule::~PluginModule()
{
    if (handle)
        dlclose(handle);
}

void* PluginModule::Symbol(const char* name)
{
    if (!handle)
        return nullptr;
    // Drops any earlier loader error, so the message read below belongs to this lookup.
    dlerror();
    void* address = dlsym(handle, name);
    if (!address)
    {
        const char* message = dlerror();
        error = message ? message : "no such symbol";
    }
    return address;
}

} // namespace vlxviewer
