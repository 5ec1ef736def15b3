// Loaded into a program under test (LD_PRELOAD) to hold the save of an
// imposed PDF near its end: once the temporary file is written whole and is
// about to be synced, the thread that saves names the temporary in the file
// VLX_TEST_HELD_SAVE names and waits for good. A test then ends the run's
// display, or interrupts it, with the save certainly under way and its
// temporary still the run's to remove (it stops being that just before the
// rename).

#include <cstdio>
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

using Fsync = int (*)(int);

} // namespace

extern "C" __attribute__((visibility("default"))) int fsync(int fd)
{
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    const char* marker = ::getenv("VLX_TEST_HELD_SAVE");
    char from[4096];
    ssize_t named = -1;
    if (marker && *marker)
    {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        named = ::readlink(link, from, sizeof from - 1);
    }
    if (named > 0)
        from[named] = '\0';
    if (real && named > 0 && IsPdfTemporary(from))
    {
        // Written beside and renamed: the test never reads half a name.
        char part[4096];
        const size_t length = std::strlen(marker);
        if (length + 6 < sizeof part)
        {
            std::memcpy(part, marker, length);
            std::memcpy(part + length, ".part", 6);
            const int out = ::open(part, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out >= 0)
            {
                (void)!::write(out, from, std::strlen(from));
                ::close(out);
                ::rename(part, marker);
            }
        }
        for (;;)
            ::pause();
    }
    return real ? real(fd) : -1;
}
