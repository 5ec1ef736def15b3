#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// The progress of one export run of a requestor: what was queued, what the
// engine answered, and whether it had to start again.
class InGener
{
public:
    InGener() = default;
    explicit InGener(int32_t requestor) : id(requestor) {}
    virtual ~InGener() = default;
    InGener(const InGener&) = default;
    InGener& operator=(const InGener&) = default;

    int32_t id = 0;
    // The sender of sheet pages has queued the first one.
    bool sheetsQueued = false;
    // Errors shown to the user during this run.
    int32_t errorCount = 0;
    int32_t placementsQueued = 0;
    // What the progress display counts towards.
    int32_t expectedTotal = 0;
    int32_t placementsDone = 0;
    int32_t sheetsDone = 0;
    bool saved = false;
    // A command of the run ended with an error.
    bool failed = false;
    // The counters were put back after a failed attempt: the export is being
    // retried.
    bool restored = false;
};

// The records of every running export, one per requestor, shared by the
// threads that queue export commands, the GUI thread that counts the
// replies and the engine's thread. Every operation takes the lock; it is
// re-entrant so that code holding it for a direct change of a record may
// still call the operations.
class InGenerArr
{
public:
    InGenerArr() = default;
    virtual ~InGenerArr() = default;
    InGenerArr(const InGenerArr&) = delete;
    InGenerArr& operator=(const InGenerArr&) = delete;

    // Appends copies of a record.
    void Add(const InGener& record, size_t copies = 1);

    // A new record for the id, or the id's counters back to zero (its flags
    // stay).
    void RegisterGeneration(int32_t id);
    // Index of the id's record, -1 when it has none.
    int FindGeneration(int32_t id);
    void RemoveGeneration(int32_t id);

    int32_t GetGenerationErrors(int32_t id);
    // Puts the error count back and marks the run as retried.
    void RestoreGenerationErrors(int32_t errors, int32_t id);
    void AddGenerationPlacement(int32_t id);
    int32_t GetGenerationPlacementsQueued(int32_t id);
    int32_t GetGenerationTotal(int32_t id);
    int32_t GetGenerationPlacementsDone(int32_t id);
    int32_t GetGenerationSheetsDone(int32_t id);
    void SetGenerationProgress(int32_t id, int32_t placementsDone, int32_t sheetsDone);
    bool IsGenerationSaved(int32_t id);
    bool AreGenerationSheetsQueued(int32_t id);

    // For direct changes of a found record: hold the lock for as long as
    // the record is used.
    std::recursive_mutex& Lock() { return lock; }
    // The record at an index from FindGeneration; only under Lock().
    InGener& At(int index) { return records[static_cast<size_t>(index)]; }
    size_t Count();

private:
    // The id's record or null; only under the lock.
    InGener* Find(int32_t id);

    std::recursive_mutex lock;
    std::vector<InGener> records;
};

// The one registry of the process.
InGenerArr& Generations();

// Set before an export is replayed: the progress display starts again from
// zero when it sees it.
std::atomic<bool>& ProgressRestart();
