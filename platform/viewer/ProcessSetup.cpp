#include "ProcessSetup.h"

#include <cstdlib>
#include <malloc.h>

namespace vlxviewer {

void PrepareViewerProcess()
{
    constexpr int KeptBlockBytes = 32 * 1024 * 1024;
    constexpr int KeptTopBytes = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, KeptBlockBytes);
    mallopt(M_TRIM_THRESHOLD, KeptTopBytes);
    setenv("GDK_GL", "disable", 0);
}

} // namespace vlxviewer
