/*
 * Keeps the progress records of export runs in one vector and answers questions about them by id.
 * Callers register an id, raise or set its counters, read them back and finally remove it; the
 * operations that take an id search the vector from the front. An id without a record is no error:
 * counts read as 0, flags as false, and changes to it are dropped.
 */
#include "InGener.h"

void InGenerArr::Add(const InGener& record, size_t copies)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    records.insert(records.end(), copies, record);
}

size_t InGenerArr::Count()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return records.size();
}

// The pointer leads into the vector, so an insertion or a removal can leave it dangling. The
// callers therefore hold the lock from the search to the last use of the record.
InGener* InGenerArr::Find(int32_t id)
{
    const int index = FindGeneration(id);
    return index < 0 ? nullptr : &records[static_cast<size_t>(index)];
}

int InGenerArr::FindGeneration(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// The lock spans the search and the insertion, so two threads registering the same id cannot both
// append a record for it.
void InGenerArr::RegisterGeneration(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (InGener* record = Find(id))
    {
        record->errorCount = 0;
        record->placementsQueued = 0;
        record->expectedTotal = 0;
        record->placementsDone = 0;
        record->sheetsDone = 0;
        return;
    }
    Add(InGener(id));
}

// Records behind the removed one move down by one place, so an index taken earlier from
// FindGeneration may then mean another record.
void InGenerArr::RemoveGeneration(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const int index = FindGeneration(id);
    if (index >= 0)
        records.erase(records.begin() + index);
}

int32_t InGenerArr::GetGenerationErrors(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const InGener* record = Find(id);
    return record ? record->errorCount : 0;
}

void InGenerArr::RestoreGenerationErrors(int32_t errors, int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (InGener* record = Find(id))
    {
        record->errorCount = errors;
        record->restored = true;
    }
}

void InGenerArr::AddGenerationPlacement(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (InGener* record = Find(id))
        ++record->placementsQueued;
}

int32_t InGenerArr::GetGenerationPlacementsQueued(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const InGener* record = Find(id);
    return record ? record->placementsQueued : 0;
}

int32_t InGenerArr::GetGenerationTotal(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const InGener* record = Find(id);
    return record ? record->expectedTotal : 0;
}

int32_t InGenerArr::GetGenerationPlacementsDone(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const InGener* record = Find(id);
    return record ? record->placementsDone : 0;
}

int32_t InGenerArr::GetGenerationSheetsDone(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const InGener* record = Find(id);
    return record ? record->sheetsDone : 0;
}

void InGenerArr::SetGenerationProgress(int32_t id, int32_t placementsDone, int32_t sheetsDone)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (InGener* record = Find(id))
    {
        record->placementsDone = placementsDone;
        record->sheetsDone = sheetsDone;
    }
}

bool InGenerArr::IsGenerationSaved(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const InGener* record = Find(id);
    return record && record->saved;
}

bool InGenerArr::AreGenerationSheetsQueued(int32_t id)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const InGener* record = Find(id);
    return record && record->sheetsQueued;
}

// The local static is built on the first call, and C++ lets just one thread build it when several
// arrive at once.
InGenerArr& Generations()
{
    static InGenerArr registry;
    return registry;
}

std::atomic<bool>& ProgressRestart()
{
    static std::atomic<bool> flag{false};
    return flag;
}
