#include "RunMeasure.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <sys/mman.h>
#include <thread>

namespace {

constexpr size_t MiB = 1024 * 1024;

// Memory of its own, touched page by page so that it is resident, and given
// back to the system when the object goes.
class TouchedMemory
{
public:
    explicit TouchedMemory(size_t bytes) : size(bytes)
    {
        data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data != MAP_FAILED)
            std::memset(data, 0x5A, size);
    }
    ~TouchedMemory()
    {
        if (data != MAP_FAILED)
            munmap(data, size);
    }
    bool Ok() const { return data != MAP_FAILED; }

private:
    void* data = MAP_FAILED;
    size_t size = 0;
};

TEST(RunMeasure, JobPeakIsMeasuredFromTheHandoverNotFromTheStartUp)
{
    vlxviewer::RunMeasure measure;
    {
        // A start-up that peaks high and gives its memory back.
        TouchedMemory startup(160 * MiB);
        ASSERT_TRUE(startup.Ok());
    }
    measure.StartJob();
    if (!measure.PeakWasReset())
        GTEST_SKIP() << "this system does not let a process reset its peak memory mark";
    {
        TouchedMemory job(48 * MiB);
        ASSERT_TRUE(job.Ok());
        measure.EndJob();
    }
    EXPECT_GE(measure.StartupPeakKiB(), measure.BaselineKiB() + 150 * 1024);
    const long jobGrowth = measure.JobPeakKiB() - measure.BaselineKiB();
    // The job's 48 MiB and some slack for the test's own allocations, far
    // below the start-up's 160 MiB.
    EXPECT_GE(jobGrowth, 47 * 1024);
    EXPECT_LT(jobGrowth, 80 * 1024);
    EXPECT_GE(measure.JobSeconds(), 0.0);
    EXPECT_GE(measure.StartupSeconds(), 0.0);
}

TEST(RunMeasure, WritesOneLineOfTheFiguresAndReportsAFolderItCannotWriteTo)
{
    vlxviewer::RunMeasure measure;
    measure.StartJob();
    measure.EndJob();
    TempFolder folder;
    const std::string path = (folder.Path() + "/stats.txt").ToStdString();
    ASSERT_TRUE(measure.WriteTo(path));
    std::ifstream in(path);
    double startup = -1, job = -1, startupCpu = -1, jobCpu = -1;
    long startupPeak = -1, baseline = -1, peak = -1;
    int reset = -1;
    ASSERT_TRUE(in >> startup >> job >> startupPeak >> baseline >> peak >> reset >> startupCpu >> jobCpu);
    EXPECT_GE(startupCpu, 0.0);
    EXPECT_GE(jobCpu, 0.0);
    EXPECT_GE(startup, 0.0);
    EXPECT_GE(job, 0.0);
    EXPECT_GT(baseline, 0);
    EXPECT_GE(peak, baseline);
    EXPECT_EQ(reset, measure.PeakWasReset() ? 1 : 0);
    std::string rest;
    EXPECT_FALSE(in >> rest);

    EXPECT_FALSE(measure.WriteTo((folder.Path() + "/missing/stats.txt").ToStdString()));
}

// Processor seconds of the calling thread alone.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The job's processor time is the whole process's, so work a plug-in does
// on threads of its own counts, and work before the handover does not. The
// threads spin until their own clocks show the time, which no load of the
// machine changes.
TEST(RunMeasure, JobProcessorTimeCountsEveryThreadWithinTheSpanOnly)
{
    const auto spin = [](double seconds)
    {
        const double start = ThreadCpuSeconds();
        volatile unsigned sink = 0;
        while (ThreadCpuSeconds() - start < seconds)
            sink = sink + 1;
    };
    vlxviewer::RunMeasure measure;
    spin(0.3);
    measure.StartJob();
    std::thread first(spin, 0.05);
    std::thread second(spin, 0.05);
    first.join();
    second.join();
    measure.EndJob();
    EXPECT_GE(measure.StartupCpuSeconds(), 0.3);
    EXPECT_GE(measure.JobCpuSeconds(), 0.1);
    // Counted with the spin before the handover the job would show 0.4 s;
    // the margin below that is for the threads' start and end and for any
    // helper thread of the process (a sanitizer's, for one).
    EXPECT_LT(measure.JobCpuSeconds(), 0.3);
}

// Processor time counts from the process's own start: the dynamic linker's
// work comes before main and is part of the start-up.
TEST(RunMeasure, StartUpProcessorTimeCountsFromTheProcesssOwnStart)
{
    // Processor time the process spent before the measure was made counts:
    // at least 50 ms of this thread's, spun until its own clock shows them.
    volatile unsigned sink = 0;
    while (ThreadCpuSeconds() < 0.05)
        sink = sink + 1;
    const double spentBefore = ThreadCpuSeconds();
    vlxviewer::RunMeasure measure;
    measure.StartJob();
    EXPECT_GE(measure.StartupCpuSeconds(), spentBefore);
}

} // namespace
