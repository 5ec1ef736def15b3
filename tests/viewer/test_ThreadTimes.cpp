#include "ThreadTimes.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

using vlxviewer::ThreadTime;

TEST(ThreadTimes, ThreadsAreFoundWithTheirNames)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool named = false;
    bool done = false;
    std::thread worker(
        [&]
        {
            pthread_setname_np(pthread_self(), "vlx-test-named");
            std::unique_lock<std::mutex> lock(mutex);
            named = true;
            changed.notify_all();
            changed.wait(lock, [&] { return done; });
        });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return named; });
    }
    const std::vector<ThreadTime> threads = vlxviewer::ReadThreadTimes();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    changed.notify_all();
    worker.join();

    int found = 0;
    for (const ThreadTime& thread : threads)
        if (thread.name == "vlx-test-named")
            ++found;
    EXPECT_EQ(found, 1);
    EXPECT_GE(threads.size(), 2u);
}

// The split of a span between two snapshots: a thread that lived through it
// counts its difference, one that started in it all its time, and the rest
// of the process's time is that of the threads that ended in it.
TEST(ThreadTimes, TheSplitCountsEachThreadsShareAndTheEndedRest)
{
    const std::vector<ThreadTime> atStart{{10, "main", 5'000'000}, {11, "worker", 2'000'000}, {12, "gone", 1'000'000}};
    const std::vector<ThreadTime> atEnd{{10, "main", 45'000'000}, {11, "worker", 2'500'000}, {13, "new", 3'000'000}};
    // 40 + 0.5 + 3 ms alive at the end; the process spent 50 ms.
    EXPECT_EQ(vlxviewer::ThreadSplit(atStart, atEnd, 50.0),
              "10 40.000 main\n"
              "13 3.000 new\n"
              "11 0.500 worker\n"
              "ended 6.500\n");
    // A process figure below the threads' own (the two are counted apart)
    // gives no negative rest.
    EXPECT_NE(vlxviewer::ThreadSplit(atStart, atEnd, 40.0).find("ended 0.000\n"), std::string::npos);
}
