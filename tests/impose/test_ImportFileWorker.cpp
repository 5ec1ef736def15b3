#include "ImportFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace
{

// A worker the application gives up on: the read is started on a thread
// that waits for a gate, and the call returns at once without its result,
// as when the busy loop is left before the worker has finished.
struct AbandoningWorker
{
    static inline std::promise<void>* gate = nullptr;
    static inline std::promise<bool>* result = nullptr;
    static inline std::thread* worker = nullptr;

    static bool Wants() { return true; }
    static bool Run(const std::function<bool()>& read)
    {
        std::function<bool()> copy = read;
        std::shared_future<void> open = gate->get_future().share();
        *worker = std::thread([copy, open]() {
            open.wait();
            result->set_value(copy());
        });
        return false;
    }
};

class ImportFileWorkerLifetimeTest : public ::testing::Test
{
protected:
    ImportFileWorkerLifetimeTest()
    {
        AbandoningWorker::gate = &gate;
        AbandoningWorker::result = &result;
        AbandoningWorker::worker = &worker;
    }
    ~ImportFileWorkerLifetimeTest() override
    {
        SetImportFileServices(ImportFileServices());
        if (worker.joinable())
            worker.join();
    }

    void InstallWorker()
    {
        ImportFileServices services;
        services.wantsWorkerRead = &AbandoningWorker::Wants;
        services.runWorkerRead = &AbandoningWorker::Run;
        SetImportFileServices(services);
    }

    TempFolder folder;
    std::promise<void> gate;
    std::promise<bool> result;
    std::thread worker;
};

TEST_F(ImportFileWorkerLifetimeTest, AWorkerOutlivingItsObjectReadsItsOwnCopy)
{
    const wxString path = folder.Write("late.csv", "a;b\nc;d\n");
    InstallWorker();
    auto data = std::make_unique<ImportFile>();
    // The read goes to the worker, which has not run yet: nothing is
    // reported as read.
    EXPECT_FALSE(data->SetFileName(path) && data->GetLoadedRecordCount() > 0);
    EXPECT_EQ(data->GetLoadedRecordCount(), 0);

    // The object goes away before the worker runs; the worker must find
    // everything it reads and writes still alive.
    data.reset();
    gate.set_value();
    std::future<bool> done = result.get_future();
    EXPECT_TRUE(done.get()) << "the worker read the file from its own settings";
    worker.join();
}

TEST_F(ImportFileWorkerLifetimeTest, AnAbandonedReadLeavesTheObjectWithoutRows)
{
    const wxString path = folder.Write("late.csv", "a;b\nc;d\n");
    InstallWorker();
    ImportFile data;
    data.SetFileName(path);
    gate.set_value();
    std::future<bool> done = result.get_future();
    EXPECT_TRUE(done.get());
    worker.join();
    // What the abandoned worker read never reaches the object; a later read
    // on this thread takes the file afresh.
    EXPECT_EQ(data.GetLoadedRecordCount(), 0);
    SetImportFileServices(ImportFileServices());
    EXPECT_TRUE(data.Load());
    EXPECT_EQ(data.GetRecordCount(), 2);
    EXPECT_EQ(data.GetValue(1, 2), wxS("d"));
}

} // namespace
