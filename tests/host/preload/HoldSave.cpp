// Loaded into a program under test (LD_PRELOAD) to hold the save of an
// imposed PDF at its last step: once the temporary file is written whole
// and is about to take the target's place, the thread that saves names the
// temporary in the file VLX_TEST_HELD_SAVE names and waits for good. A test
// then ends the run's display, or interrupts it, with the save certainly
// under way.

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// ".NAME.pdf.XXXXXXXX.tmp": the temporary of a PDF save.
bool IsPdfTemporary(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const size_t length = std::strlen(name);
    return name[0] == '.' && length > 4 && std::strcmp(name + length - 4, ".tmp") == 0 &&
           std::strstr(name, ".pdf.") != nullptr;
}

using RenameAt = int (*)(int, const char*, int, const char*);

} // namespace

extern "C" __attribute__((visibility("default"))) int renameat(int fromFolder, const char* from,
                                                                int toFolder, const char* to)
{
    static const RenameAt real = reinterpret_cast<RenameAt>(::dlsym(RTLD_NEXT, "renameat"));
    const char* marker = ::getenv("VLX_TEST_HELD_SAVE");
    if (real && marker && *marker && from && IsPdfTemporary(from))
    {
        // Written beside and renamed: the test never reads half a name.
        char part[4096];
        const size_t length = std::strlen(marker);
        if (length + 6 < sizeof part)
        {
            std::memcpy(part, marker, length);
            std::memcpy(part + length, ".part", 6);
            const int fd = ::open(part, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0)
            {
                (void)!::write(fd, from, std::strlen(from));
                ::close(fd);
                real(AT_FDCWD, part, AT_FDCWD, marker);
            }
        }
        for (;;)
            ::pause();
    }
    return real ? real(fromFolder, from, toFolder, to) : -1;
}
