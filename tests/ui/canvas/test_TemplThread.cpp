// The background checker of the templates list: passes run on the test's
// thread over a fake file system, and the thread itself with loads that wait
// for the test.

#include "TemplThread.h"
#include "TemplateCheckers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <vector>

namespace
{

// Stand-in for the list: published entries in, posted updates out.
class FakeList : public TemplCheckOwner
{
public:
    void CopyPublishedEntries(TemplContArray& out) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        out.Append(published);
    }
    void PostTemplateUpdate(const TemplCont& entry) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            posted.push_back(entry);
        }
        m_posted.notify_all();
    }
    std::vector<TemplCont> TakePosted()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<TemplCont> out;
        out.swap(posted);
        return out;
    }
    // Waits for a post; the bound only keeps a broken checker from hanging
    // the test, it is never the expected way out.
    bool WaitForPost()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_posted.wait_for(lock, std::chrono::seconds(60), [this] { return !posted.empty(); });
    }

    TemplContArray published;

private:
    std::mutex m_lock;
    std::condition_variable m_posted;
    std::vector<TemplCont> posted;
};

// A file system of templates: each file has a time, a size and the summary
// its job gives (rows), or does not load.
struct FakeFiles
{
    struct File
    {
        int64_t time;
        int64_t size;
        int32_t rows;
        bool loads = true;
    };

    TemplCheckSource Source()
    {
        return {[this](const wxString& path, int64_t& time, int64_t& size) {
                    std::lock_guard<std::mutex> lock(m_lock);
                    stamped.push_back(path);
                    auto it = files.find(path);
                    if (it == files.end())
                        return false;
                    time = it->second.time;
                    size = it->second.size;
                    return true;
                },
                [this](const wxString&, TemplCont& entry) {
                    File file;
                    {
                        std::lock_guard<std::mutex> lock(m_lock);
                        ++loads[entry.path];
                        auto it = files.find(entry.path);
                        if (it == files.end() || !it->second.loads)
                            return false;
                        file = it->second;
                    }
                    if (beforeLoad)
                        beforeLoad();
                    entry.state = 1;
                    entry.rows = file.rows;
                    entry.columns = 1;
                    entry.fileTime = file.time;
                    entry.fileSize = file.size;
                    return true;
                }};
    }

    // Changes the files while a checker thread may look at them.
    void Change(const std::function<void(std::map<wxString, File>&)>& change)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        change(files);
    }

    std::map<wxString, File> files;
    std::map<wxString, int> loads;
    std::vector<wxString> stamped;
    std::function<void()> beforeLoad;

private:
    std::mutex m_lock;
};

TemplCont Summarised(const wxString& path, int tileId, int64_t time, int64_t size, int rows)
{
    TemplCont entry("t", wxString(), 0);
    entry.path = path;
    entry.tileId = tileId;
    entry.state = 1;
    entry.rows = rows;
    entry.fileTime = time;
    entry.fileSize = size;
    return entry;
}

class CheckerPasses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        files.files = {{"/t/a.vlx", {10, 100, 2}}, {"/t/b.vlx", {20, 200, 3}}};
        list.published.Add(Summarised("/t/a.vlx", 8465, 10, 100, 2));
        list.published.Add(Summarised("/t/b.vlx", 8466, 20, 200, 3));
        checker = std::make_shared<TemplThread>(&list, "/opt/vorlex", files.Source());
        checker->RequestReload(true, false);
    }
    void TearDown() override { TemplatesStop = false; }

    FakeFiles files;
    FakeList list;
    std::shared_ptr<TemplThread> checker;
};

TEST_F(CheckerPasses, PostsAChangeOnceAndNothingForFilesThatStayAsTheyAre)
{
    // The list's restart interrupts: the first pass goes on without a sleep.
    EXPECT_FALSE(checker->RunPass());
    EXPECT_TRUE(checker->RunPass());
    EXPECT_TRUE(list.TakePosted().empty());
    EXPECT_TRUE(files.loads.empty());

    struct Step
    {
        const char* what;
        std::function<void(FakeFiles&)> change;
        std::vector<std::pair<wxString, int32_t>> posted; // path, state
        std::map<wxString, int> loads;                   // totals after the pass
    };
    const Step steps[] = {
        {"a deleted", [](FakeFiles& f) { f.files.erase("/t/a.vlx"); }, {{"/t/a.vlx", 5}}, {}},
        {"a still missing", [](FakeFiles&) {}, {}, {}},
        // Back with its old time and size: still reloaded, as it was missing.
        {"a restored",
         [](FakeFiles& f) { f.files["/t/a.vlx"] = {10, 100, 2}; },
         {{"/t/a.vlx", 1}},
         {{"/t/a.vlx", 1}}},
        // Touched, same job: reloaded, nothing to tell.
        {"b touched", [](FakeFiles& f) { f.files["/t/b.vlx"].time = 21; }, {},
         {{"/t/a.vlx", 1}, {"/t/b.vlx", 1}}},
        {"b changed",
         [](FakeFiles& f) { f.files["/t/b.vlx"] = {22, 210, 4}; },
         {{"/t/b.vlx", 1}},
         {{"/t/a.vlx", 1}, {"/t/b.vlx", 2}}},
        // A file that does not load is marked once and tried on every pass.
        {"b broken",
         [](FakeFiles& f) { f.files["/t/b.vlx"] = {23, 5, 4, false}; },
         {{"/t/b.vlx", 5}},
         {{"/t/a.vlx", 1}, {"/t/b.vlx", 3}}},
        {"b still broken", [](FakeFiles&) {}, {}, {{"/t/a.vlx", 1}, {"/t/b.vlx", 4}}},
    };
    for (const Step& step : steps)
    {
        step.change(files);
        EXPECT_TRUE(checker->RunPass()) << step.what;
        std::vector<std::pair<wxString, int32_t>> posted;
        for (const TemplCont& entry : list.TakePosted())
            posted.emplace_back(entry.path, entry.state);
        EXPECT_EQ(posted, step.posted) << step.what;
        EXPECT_EQ(files.loads, step.loads) << step.what;
    }
}

TEST_F(CheckerPasses, QueuedPathsGoFirstAndTheNotAssignedEntryIsNeverExamined)
{
    list.published.Add(Summarised(wxString(), TemplNotAssignedId, 0, 0, 1));
    EXPECT_FALSE(checker->RunPass());
    EXPECT_TRUE(checker->RunPass());
    for (const wxString& path : files.stamped)
        EXPECT_FALSE(path.empty());

    // A path of no entry: that pass examines nothing and the next one runs
    // without a sleep.
    files.stamped.clear();
    checker->RequestCheck("/t/none.vlx");
    EXPECT_FALSE(checker->RunPass());
    EXPECT_TRUE(files.stamped.empty());
    EXPECT_TRUE(checker->RunPass());
    EXPECT_EQ(files.stamped, (std::vector<wxString>{"/t/a.vlx", "/t/b.vlx"}));

    // A path of an entry: only that file, found by file-name comparison.
    files.stamped.clear();
    checker->RequestCheck("/t/./b.vlx");
    checker->RunPass();
    EXPECT_EQ(files.stamped, std::vector<wxString>{"/t/b.vlx"});
}

TEST_F(CheckerPasses, AStoppedCheckerNeitherLoadsNorPosts)
{
    checker->RunPass();
    files.files.erase("/t/a.vlx");
    files.files["/t/b.vlx"].time = 99;
    checker->Stop();
    EXPECT_FALSE(checker->RunPass());
    EXPECT_TRUE(list.TakePosted().empty());
    EXPECT_TRUE(files.loads.empty());
}

// The real thread. The fakes belong to the fixture and each test waits in
// its tear-down until no checker runs, so no thread outlives them.
class CheckerThread : public ::testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_TRUE(StopTemplateCheckers(std::chrono::seconds(60), true));
        EXPECT_EQ(RunningTemplateCheckers(), 0);
        TemplatesStop = false;
    }

    FakeFiles files;
    FakeList list;
};

TEST_F(CheckerThread, StopDuringALoadEndsAfterTheLoadWithoutAPost)
{
    files.files = {{"/t/a.vlx", {11, 100, 5}}};
    list.published.Add(Summarised("/t/a.vlx", 8465, 10, 100, 2));
    std::promise<void> loading;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    files.beforeLoad = [&loading, released] {
        loading.set_value();
        released.wait();
    };
    auto checker = std::make_shared<TemplThread>(&list, "/opt/vorlex", files.Source());
    checker->Run();
    checker->RequestReload(true, true);
    loading.get_future().wait();

    // The list goes: from now on nothing is posted, however the load ends.
    checker->Stop();
    EXPECT_EQ(RunningTemplateCheckers(), 1);
    release.set_value();
    EXPECT_TRUE(StopTemplateCheckers(std::chrono::seconds(60), true));
    EXPECT_TRUE(list.TakePosted().empty());
    EXPECT_EQ(files.loads["/t/a.vlx"], 1);
}

// The checker owns its thread: once the last owner has let go of a stopped
// checker, its thread has ended, also when it was in the middle of a load
// (nothing of the checker runs into the list's or the toolkit's end).
TEST_F(CheckerThread, TheThreadEndsWithItsChecker)
{
    files.files = {{"/t/a.vlx", {11, 100, 5}}};
    list.published.Add(Summarised("/t/a.vlx", 8465, 10, 100, 2));
    std::promise<void> loading;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    files.beforeLoad = [&loading, released] {
        loading.set_value();
        released.wait();
    };
    auto checker = std::make_shared<TemplThread>(&list, "/opt/vorlex", files.Source());
    checker->Run();
    checker->RequestReload(true, true);
    loading.get_future().wait();
    checker->Stop();
    release.set_value();
    checker.reset();
    EXPECT_EQ(RunningTemplateCheckers(), 0);
    EXPECT_TRUE(list.TakePosted().empty());

    // A checker that never ran is let go at once; Join returns at once.
    TemplThread idle(&list, "/opt/vorlex", files.Source());
    idle.Join();
    EXPECT_EQ(RunningTemplateCheckers(), 0);
}

TEST_F(CheckerThread, ABroadcastWakesTheSleepingChecker)
{
    files.files = {{"/t/a.vlx", {10, 100, 2}}};
    list.published.Add(Summarised("/t/a.vlx", 8465, 10, 100, 2));
    auto checker = std::make_shared<TemplThread>(&list, "/opt/vorlex", files.Source());
    checker->Run();

    // The file goes and the list asks for a check of it: the post comes from
    // the thread, which was asleep or about to sleep.
    files.Change([](auto& all) { all.clear(); });
    checker->RequestCheck("/t/a.vlx");
    ASSERT_TRUE(list.WaitForPost());
    const std::vector<TemplCont> posted = list.TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].state, 1 | TemplMissing);
    checker->Stop();
}

TEST_F(CheckerThread, ManyCheckersStartedAndStoppedLeaveNoThread)
{
    files.files = {{"/t/a.vlx", {10, 100, 2}}};
    list.published.Add(Summarised("/t/a.vlx", 8465, 10, 100, 2));
    for (int i = 0; i < 50; ++i)
    {
        auto checker = std::make_shared<TemplThread>(&list, "/opt/vorlex", files.Source());
        checker->Run();
        checker->RequestReload(true, true);
        checker->Stop();
    }
    EXPECT_TRUE(StopTemplateCheckers(std::chrono::seconds(60), true));
    EXPECT_EQ(RunningTemplateCheckers(), 0);
}

} // namespace
