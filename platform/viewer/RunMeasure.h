#pragma once

#include <chrono>
#include <cstdlib>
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
    // The program's start; call first. The start-up counts from the moment
    // that MarkStartForProgram noted, when a starter ran this program in
    // its place, and the processor time from the process's own start: the
    // dynamic linker's work before main is part of the start-up.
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

    // The variable through which a starter passes the moment it started
    // (nanoseconds of the steady clock) to the program it runs in its place.
    static constexpr const char* StartVariable = "VLX_VIEWER_START_NS";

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

// Notes the present moment in the environment for a program that takes this
// process over (execv): its RunMeasure counts the start-up from here. Only
// the steady clock and the environment, so that a small starter needs no
// more of the viewer.
inline void MarkStartForProgram()
{
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    setenv(RunMeasure::StartVariable, std::to_string(now.count()).c_str(), 1);
}

} // namespace vlxviewer
