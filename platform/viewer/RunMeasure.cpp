#include "RunMeasure.h"

#include "AtomicFile.h"
#include "MemoryStatus.h"

#include <cstdio>

namespace vlxviewer {

RunMeasure::RunMeasure() : programStart(Clock::now()), jobStart(programStart), jobEnd(programStart) {}

void RunMeasure::StartJob()
{
    int64_t kib = 0;
    startupPeakKiB = GetProcessPeakKiB(kib) ? static_cast<long>(kib) : 0;
    peakReset = ResetProcessPeak();
    baselineKiB = GetProcessWorkingSetKiB(kib) ? static_cast<long>(kib) : 0;
    jobStart = Clock::now();
    jobEnd = jobStart;
}

void RunMeasure::EndJob()
{
    jobEnd = Clock::now();
    int64_t kib = 0;
    jobPeakKiB = GetProcessPeakKiB(kib) ? static_cast<long>(kib) : 0;
}

double RunMeasure::StartupSeconds() const
{
    return std::chrono::duration<double>(jobStart - programStart).count();
}

double RunMeasure::JobSeconds() const
{
    return std::chrono::duration<double>(jobEnd - jobStart).count();
}

bool RunMeasure::WriteTo(const std::string& path) const
{
    char line[160];
    const int length = std::snprintf(line, sizeof line, "%.4f %.4f %ld %ld %ld %d\n", StartupSeconds(), JobSeconds(),
                                     startupPeakKiB, baselineKiB, jobPeakKiB, peakReset ? 1 : 0);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof line)
        return false;
    AtomicFile out(path);
    return out.IsOpen() && out.Write(line, static_cast<size_t>(length)) && out.Commit();
}

} // namespace vlxviewer
