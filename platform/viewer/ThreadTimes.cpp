/*
 * Tells which threads used the processor during a span of the run. ReadThreadTimes takes a
 * snapshot from the system's folder of this process's threads, and ThreadSplit pairs two such
 * snapshots by thread id and prints the differences. The two share no state, so the caller keeps
 * the first snapshot until the second is taken.
 */
#include "ThreadTimes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>

namespace vlxviewer {

namespace {

struct DirCloser
{
    void operator()(DIR* d) const { closedir(d); }
};

} // namespace

std::vector<ThreadTime> ReadThreadTimes()
{
    std::vector<ThreadTime> threads;
    std::unique_ptr<DIR, DirCloser> tasks(opendir("/proc/self/task"));
    if (!tasks)
        return threads;
    while (const dirent* entry = readdir(tasks.get()))
    {
        char* end = nullptr;
        const long tid = std::strtol(entry->d_name, &end, 10);
        if (tid <= 0 || *end != '\0')
            continue;
        const std::string folder = std::string("/proc/self/task/") + entry->d_name;
        // The first number of schedstat is the time on a processor in
        // nanoseconds; stat's clock ticks are too coarse for a job of a
        // tenth of a second.
        std::ifstream schedstat(folder + "/schedstat");
        ThreadTime thread;
        thread.tid = static_cast<int>(tid);
        // A thread can end between the listing and this read; it is then left out.
        if (!(schedstat >> thread.cpuNs))
            continue;
        std::ifstream comm(folder + "/comm");
        std::getline(comm, thread.name);
        threads.push_back(std::move(thread));
    }
    return threads;
}

std::string ThreadSplit(const std::vector<ThreadTime>& atStart, const std::vector<ThreadTime>& atEnd,
                        double processMs)
{
    struct Row
    {
        int tid;
        std::string name;
        double ms;
    };
    std::vector<Row> rows;
    double counted = 0.0;
    for (const ThreadTime& end : atEnd)
    {
        // The smaller time is taken so that the unsigned subtraction cannot wrap when a new thread
        // got an old id: 5000000 ns at the start and 2000000 at the end give 0 ms.
        uint64_t before = 0;
        for (const ThreadTime& start : atStart)
            if (start.tid == end.tid)
                before = std::min(start.cpuNs, end.cpuNs);
        const double ms = static_cast<double>(end.cpuNs - before) / 1e6;
        counted += ms;
        rows.push_back(Row{end.tid, end.name, ms});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.ms > b.ms; });
    std::string text;
    char line[160];
    for (const Row& row : rows)
    {
        std::snprintf(line, sizeof line, "%d %.3f %s\n", row.tid, row.ms, row.name.c_str());
        text += line;
    }
    // With 100 ms for the process and 80 counted above, 20 went to ended threads. Rounding between
    // the two sources can make the rest negative, hence the floor of zero.
    std::snprintf(line, sizeof line, "ended %.3f\n", std::max(0.0, processMs - counted));
    text += line;
    return text;
}

} // namespace vlxviewer
