#pragma once

#include <chrono>
#include <string>

namespace vlxviewer {

// What the viewer spent on the files handed to plug-ins, apart from its own
// start-up: the time from the handover to the end of the run, and the peak
// resident memory within that span. The process's peak mark is reset at the
// handover, so a start-up that peaked higher does not hide the job's peak.
class RunMeasure
{
public:
    // The program's start; call first.
    RunMeasure();

    // The handover: the start-up ends and the job's span begins.
    void StartJob();
    // The end of the job's span.
    void EndJob();

    double StartupSeconds() const;
    double JobSeconds() const;
    // Peak resident memory of the start-up, in KiB.
    long StartupPeakKiB() const { return startupPeakKiB; }
    // Resident memory at the handover, in KiB.
    long BaselineKiB() const { return baselineKiB; }
    // Peak resident memory within the job's span, in KiB; the whole run's
    // peak when the system could not reset the peak mark.
    long JobPeakKiB() const { return jobPeakKiB; }
    bool PeakWasReset() const { return peakReset; }

    // One line: start-up seconds, job seconds, start-up peak, baseline and
    // job peak in KiB, and 1 or 0 for the reset. False when the file cannot
    // be written.
    bool WriteTo(const std::string& path) const;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point programStart;
    Clock::time_point jobStart;
    Clock::time_point jobEnd;
    long startupPeakKiB = 0;
    long baselineKiB = 0;
    long jobPeakKiB = 0;
    bool peakReset = false;
};

} // namespace vlxviewer
