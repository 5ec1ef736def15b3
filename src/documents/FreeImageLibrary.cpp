#include "FreeImageLibrary.h"

#include <dlfcn.h>

namespace {

// The names the library answers to on a Debian system: its run-time name
// first, then the development link a build machine has.
constexpr const char* LibraryNames[] = {"libfreeimage.so.3", "libfreeimage.so"};

} // namespace

bool FreeImageLibrary::Open()
{
    wxString reason;
    for (const char* name : LibraryNames) {
        handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr)
            break;
        if (reason.empty())
            reason = wxString::FromUTF8(dlerror());
    }
    if (handle == nullptr) {
        error = wxString::Format(wxT("The image library FreeImage cannot be loaded: %s"), reason);
        return false;
    }
    bool complete = true;
#define VLX_FREEIMAGE_BIND(name)                                                                                     \
    name = reinterpret_cast<decltype(name)>(dlsym(handle, "FreeImage_" #name));                                       \
    if (name == nullptr && complete) {                                                                               \
        complete = false;                                                                                            \
        error = wxString::Format(wxT("The image library FreeImage lacks the function %s."), "FreeImage_" #name);   \
    }
    VLX_FREEIMAGE_FUNCTIONS(VLX_FREEIMAGE_BIND)
#undef VLX_FREEIMAGE_BIND
    if (!complete) {
        dlclose(handle);
        handle = nullptr;
    }
    return complete;
}

FreeImageLibrary& FreeImageLibrary::Instance()
{
    // Opened once and never closed: bitmaps and the message callback may
    // live until the process ends.
    static FreeImageLibrary instance;
    static const bool opened = instance.Open();
    (void)opened;
    return instance;
}

const FreeImageLibrary* FreeImageLibrary::Get()
{
    const FreeImageLibrary& library = Instance();
    return library.handle != nullptr ? &library : nullptr;
}

wxString FreeImageLibrary::LoadError()
{
    return Instance().error;
}
