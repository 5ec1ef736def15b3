/*
 * Reads memory figures from the kernel's text files under /proc. ReadKiBField finds one named line
 * and parses its number, the public getters choose file and field, and ResetProcessPeak writes to
 * a control file instead.
 */
#include "MemoryStatus.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};

// The value in KiB of a "Name:   1234 kB" line.
bool ReadKiBField(const char* path, const char* name, int64_t& kib)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "r"));
    if (!file)
        return false;
    const size_t length = std::strlen(name);
    char line[256];
    while (std::fgets(line, sizeof line, file.get()))
    {
        // The colon must follow the name directly, so a longer field name with the same beginning
        // does not match. After an equal strncmp, line[length] is at most the terminator.
        if (std::strncmp(line, name, length) != 0 || line[length] != ':')
            continue;
        long long value = 0;
        if (std::sscanf(line + length + 1, "%lld", &value) != 1 || value < 0)
            return false;
        kib = value;
        return true;
    }
    return false;
}
} // namespace

bool GetProcessWorkingSetKiB(int64_t& kib)
{
    return ReadKiBField("/proc/self/status", "VmRSS", kib);
}

bool GetProcessPeakKiB(int64_t& kib)
{
    return ReadKiBField("/proc/self/status", "VmHWM", kib);
}

bool ResetProcessPeak()
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen("/proc/self/clear_refs", "w"));
    // "5" resets the peak resident size and nothing else.
    return file && std::fputs("5", file.get()) >= 0 && std::fflush(file.get()) == 0;
}

bool GetAvailablePhysicalBytes(int64_t& bytes)
{
    int64_t kib = 0;
    // Kernels without MemAvailable still report MemFree, which leaves out reclaimable cache and so
    // tends to be lower.
    if (!ReadKiBField("/proc/meminfo", "MemAvailable", kib) &&
        !ReadKiBField("/proc/meminfo", "MemFree", kib))
        return false;
    bytes = kib * 1024;
    return true;
}
