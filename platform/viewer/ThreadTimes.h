#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vlxviewer {

// The processor time of each thread of this process, as the system counts
// it (nanoseconds on a processor, user and system together), with the
// thread's name. Taken at the handover and at the end of the job, the two
// tell which threads worked while the job ran.
struct ThreadTime
{
    int tid = 0;
    std::string name;
    uint64_t cpuNs = 0;
};

// The threads alive now; empty when the system does not say.
std::vector<ThreadTime> ReadThreadTimes();

// One line a thread alive at the end: its id, the processor milliseconds it
// spent between the two snapshots (a thread started in between counts from
// zero) and its name, the busiest first; then one line for the threads
// that ended in between, as the rest of the process's time over the span
// (processMs: the whole process's processor time in it).
std::string ThreadSplit(const std::vector<ThreadTime>& atStart, const std::vector<ThreadTime>& atEnd,
                        double processMs);

} // namespace vlxviewer
