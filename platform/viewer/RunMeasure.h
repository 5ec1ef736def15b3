#pragma once

#include <chrono>
#include <string>

namespace vlxviewer {

// What the viewer spent on the files handed to plug-ins, apart from its own
// start-up: the time from the handover to the end of the run, the processor
// time of the process (all its threads, user and system) in that span, and
// the peak resident memory within it. The process's peak mark is reset at the
// handover, so a start-up that peaked higher does not hide the job's peak.
class RunMeasure
{
public:
    // The program's start; call first. The start-up's processor time counts
    // from the process's own start: the dynamic linker's loading of the
    // program's libraries, before main, is part of the start-up.
    RunMeasure();

    // The handover: the start-up ends and the job's span begins.
    void StartJob();
    // The end of the job's span.
    void EndJob();

    double StartupSeconds() const;
    double JobSeconds() const;
    // Processor seconds of the whole process, user and system, from the
    // process's start to the handover and within the job's span. A machine
    // busy with other work stretches wall time, not these.
    double StartupCpuSeconds() const { return jobStartCpu - programStartCpu; }
    double JobCpuSeconds() const { return jobEndCpu - jobStartCpu; }
    // Peak resident memory of the start-up, in KiB.
    long StartupPeakKiB() const { return startupPeakKiB; }
    // Resident memory at the handover, in KiB.
    long BaselineKiB() const { return baselineKiB; }
    // Peak resident memory within the job's span, in KiB; the whole run's
    // peak when the system could not reset the peak mark.
    long JobPeakKiB() const { return jobPeakKiB; }
    bool PeakWasReset() const { return peakReset; }

    // One line: start-up seconds, job seconds, start-up peak, baseline and
    // job peak in KiB, 1 or 0 for the reset, then the start-up's and the
    // job's processor seconds. False when the file cannot
    // be written.
    bool WriteTo(const std::string& path) const;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point programStart;
    Clock::time_point jobStart;
    Clock::time_point jobEnd;
    double programStartCpu = 0.0;
    double jobStartCpu = 0.0;
    double jobEndCpu = 0.0;
    long startupPeakKiB = 0;
    long baselineKiB = 0;
    long jobPeakKiB = 0;
    bool peakReset = false;
};

} // namespace vlxviewer
