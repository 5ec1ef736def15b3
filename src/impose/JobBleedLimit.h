#pragma once

class DataProstredi;

// How the automatic bleeds learn the job's limit on them. The job lives
// above this library, so it hands the lookup down at start; until then, and
// for a document without a job, automatic bleeds are not limited.
//
// The lookup answers true, with the limit in the document's unit, while the
// job limits automatic bleeds.
using JobBleedLimitLookup = bool (*)(const DataProstredi* document, double& limit);

// Replaces the lookup; null removes it.
void SetJobBleedLimitLookup(JobBleedLimitLookup lookup);

// True, with the limit, while the document's job limits automatic bleeds.
bool GetJobBleedLimit(const DataProstredi* document, double& limit);
