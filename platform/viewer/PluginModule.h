#pragma once

#include <string>

namespace vlxviewer {

// A plug-in module mapped into the process. It is opened with RTLD_NODELETE:
// the plug-in's threads and the libraries it started may outlive its unload
// callback by a moment, so its code stays mapped until the process ends.
class PluginModule {
public:
    // Null handle and the loader's message when the module cannot be opened.
    explicit PluginModule(const std::string& path);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    bool IsOpen() const { return handle != nullptr; }
    const std::string& Error() const { return error; }
    // The address of an exported symbol; null when there is none.
    void* Symbol(const char* name);

private:
    void* handle = nullptr;
    std::string error;
};

} // namespace vlxviewer
