// Barcodes encoded from several threads at once, each on its own document,
// as the canvas, the export worker and the check thread do: the library is
// entered by one thread at a time and every result is whole.

#include "Barcode.h"
#include "CustomMark.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "MarksServices.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

namespace
{

// What one thread works on. The document is declared first because the Montaz is given its
// address, and members are destroyed in reverse order, so it outlives the Montaz.
struct Job
{
    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
    std::unique_ptr<Montaz> montaz;
    std::unique_ptr<CustomMark> mark;
};

// Filled by one thread and handed over through its future, so the results need no lock.
struct Outcome
{
    std::vector<int> results;
    std::vector<double> widths;
};

} // namespace

// Runs two pairs of jobs with different symbologies side by side. If encodings mixed, a job would
// see a non-zero result or the other symbology's width.
TEST(BarcodeThreads, ConcurrentEncodingsEachGetTheirWholeSymbol)
{
    InstallMarksServices();
    // Code 128 of "HELLO" is 90 modules, QR Code of "HELLO" 21: 180 and 42
    // points at scale 1.
    const struct
    {
        int symbology;
        double width;
    } kinds[] = {{20, 180.0}, {58, 42.0}, {20, 180.0}, {58, 42.0}};
    constexpr int Rounds = 25;

    std::vector<std::unique_ptr<Job>> jobs;
    for (const auto& kind : kinds)
    {
        auto job = std::make_unique<Job>();
        job->montaz = std::make_unique<Montaz>(&job->document, 1, 0, nullptr);
        job->montaz->sheetrect = FRect(0, 0, 300, 200);
        job->mark =
            std::make_unique<CustomMark>(CustomMark::KindBarcode, UnitMillimetre, UnitPoint);
        job->mark->positions.SetOnSheet();
        job->mark->GetBarcode()->SetSymbology(kind.symbology);
        job->mark->GetBarcode()->SetText(Barcode::IdText, wxS("HELLO"));
        // The jobs are held by pointer, so their addresses stay valid while the vector grows.
        jobs.push_back(std::move(job));
    }

    // A starting gate: the threads wait on this future, so that none has finished its rounds
    // before the last one is created.
    std::promise<void> go;
    const std::shared_future<void> start = go.get_future().share();
    std::vector<std::future<Outcome>> running;
    for (auto& job : jobs)
    {
        // The plain pointer is good for the whole run: jobs is declared before running, so it is
        // destroyed later, and the future of an async call waits for its thread when destroyed.
        Job* j = job.get();
        running.push_back(
            std::async(std::launch::async,
                       [j, start]
                       {
                           Outcome outcome;
                           start.wait();
                           for (int i = 0; i < Rounds; ++i)
                           {
                               wxString text;
                               outcome.results.push_back(
                                   j->mark->ValidateBarcode(*j->montaz, 1, -1, false, text));
                               j->mark->UpdateBarcodeSize(*j->montaz, 1, -1, false, true, nullptr);
                               outcome.widths.push_back(j->mark->GetBarcode()->symbolWidth);
                           }
                           return outcome;
                       }));
    }
    go.set_value();
    for (size_t k = 0; k < running.size(); ++k)
    {
        // get() waits for this thread and passes on an exception thrown in it. The checks run
        // here, on the test's own thread.
        const Outcome outcome = running[k].get();
        ASSERT_EQ(outcome.results.size(), static_cast<size_t>(Rounds));
        for (int i = 0; i < Rounds; ++i)
        {
            EXPECT_EQ(outcome.results[i], 0) << "job " << k;
            EXPECT_DOUBLE_EQ(outcome.widths[i], kinds[k].width) << "job " << k;
        }
    }
}
