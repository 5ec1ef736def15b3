/*
 * Splits a run into start-up and job by storing clock, processor time and memory marks at the
 * boundary and at the end. The constructor, StartJob and EndJob are to be called in that order,
 * because the figures are differences between the marks these calls leave. WriteTo then puts the
 * figures into one line of text for a file.
 */
#include "RunMeasure.h"

#include "AtomicFile.h"
#include "MemoryStatus.h"

#include <cstdio>
#include <sys/resource.h>

namespace vlxviewer {

namespace {

// User and system time of every thread of the process so far.
double ProcessCpuSeconds()
{
    struct rusage usage = {};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0.0;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

RunMeasure::RunMeasure()
    : programStart(Clock::now()), jobStart(programStart), jobEnd(programStart), programStartCpu(0.0),
      jobStartCpu(ProcessCpuSeconds()), jobEndCpu(jobStartCpu)
{
}

void RunMeasure::StartJob()
{
    int64_t kib = 0;
    // Read before the reset, which wipes the start-up's peak. A reading that fails is stored as 0.
    startupPeakKiB = GetProcessPeakKiB(kib) ? static_cast<long>(kib) : 0;
    peakReset = ResetProcessPeak();
    baselineKiB = GetProcessWorkingSetKiB(kib) ? static_cast<long>(kib) : 0;
    jobStartCpu = ProcessCpuSeconds();
    jobEndCpu = jobStartCpu;
    // Read last, so that the time the memory readings take counts as start-up and not as job.
    jobStart = Clock::now();
    jobEnd = jobStart;
}

void RunMeasure::EndJob()
{
    // Read first, for the same reason: the readings below stay out of the job's time.
    jobEnd = Clock::now();
    jobEndCpu = ProcessCpuSeconds();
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
    char line[200];
    const int length = std::snprintf(line, sizeof line, "%.4f %.4f %ld %ld %ld %d %.4f %.4f\n", StartupSeconds(),
                                     JobSeconds(), startupPeakKiB, baselineKiB, jobPeakKiB, peakReset ? 1 : 0,
                                     StartupCpuSeconds(), JobCpuSeconds());
    // snprintf returns the length the whole line needs, so 200 or more means it was cut.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof line)
        return false;
    AtomicFile out(path);
    return out.IsOpen() && out.Write(line, static_cast<size_t>(length)) && out.Commit();
}

} // namespace vlxviewer
