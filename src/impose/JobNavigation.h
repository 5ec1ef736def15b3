#pragma once

#include <vector>

class DataProstredi;
class Montaz;

// How an imposition finds the other impositions of its job in job order
// (the order of the tabs). The job lives above this library, so it hands
// the lookup down at start; until then, and for a document without a job,
// an imposition sees no job at all.
using JobOrderLookup = std::vector<Montaz*> (*)(const DataProstredi* document);

// Replaces the lookup; null removes it.
void SetJobOrderLookup(JobOrderLookup lookup);

// The impositions of the document's job in job order; empty without a
// document, a job or a lookup.
std::vector<Montaz*> GetJobOrder(const DataProstredi* document);
