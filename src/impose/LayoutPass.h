#pragma once

#include "Odhady.h"

#include <cstdint>
#include <vector>

class BufferStrany;
class DataProstredi;
class Montaz;
class PageGroups;
class SkupArchu;

// The layout pass of a document: how many sheets each imposition gets and
// which page of which page group lies on which position of which sheet
// side. The pass works on the one imposition, or, when pages are assigned
// across the job, on every imposition of the job in job order.
//
// These are the document's operations; they live here, beside the
// impositions they fill, because the document record sits below this
// library.

// What one page-group fill reads and changes besides the sheets.
struct FillRecords
{
    // Sheets per imposition in job order (one entry for one imposition).
    Odhady counts;
    // Sheets that variable custom marks still need, per imposition.
    Odhady needed;
    // Job indexes of impositions that did not use all their sheets.
    std::vector<int> shortList;
    // Sheet bound per imposition.
    std::vector<int> bounds;
    int attempts = 0;
    // Fills started again because variable data took one more sheet.
    int retries = 0;
    int pagesLeft = 0;
    int pagesLaid = 0;
};

// Computes the derived repeat and balance flags of the imposition (or of
// the job while pages run across it).
void DeriveLayoutFlags(DataProstredi* document, Montaz* imposition);

// Simulates the fill to estimate the sheets of every imposition concerned.
void EstimateSheetCounts(DataProstredi* document, Montaz* imposition, int groupId, Odhady& out,
                         bool simple);
// While pages run across the job: the first imposition with a sheet.
Montaz* FindFirstImpositionWithSheets(DataProstredi* document, const Odhady& counts);

// The page copies of the group not laid yet, the buffer's queue included.
int CountPagesLeft(DataProstredi* document, PageGroups& groups, int key, BufferStrany& buffer);

// Fill results: 0 a side was left incomplete (more room than pages), 1 the
// pages ended with every position group reached, 2 pages are left over, 3
// no page could be placed.
int FillSheets(DataProstredi* document, Montaz* imposition, int groupId, FillRecords& records,
               SkupArchu& cursor, bool final);
int FillPageGroup(DataProstredi* document, Montaz* imposition, int groupId, FillRecords& records,
                  bool retry, bool legacyFill);
// The fill of layouts read from data files older than version 12.
int FillLegacy(DataProstredi* document, Montaz* imposition, int groupId, FillRecords& records);

// The legacy fill's sheet cursor. Next answers 0 (moved), 1 (sheet group
// full), 2 (no sheet left) or 4 (folded group full); Prev answers 0, 1
// (start of the sheet group), 2 (no earlier sheet) or 4 (start of the
// folded group). index is the imposition's place in counts; sheet 0 stands
// before the first sheet.
int NextLegacySheet(DataProstredi* document, const Odhady& counts, int& index, int& sheet,
                    int& groupCounter, int& foldedCounter, Montaz*& imposition, bool& first);
int PrevLegacySheet(DataProstredi* document, const Odhady& counts, int& index, int& sheet,
                    int& groupCounter, int& foldedCounter, Montaz*& imposition);

bool AddSheetForGroup(DataProstredi* document, Montaz* imposition, int groupId,
                      FillRecords& records, int& chosen, bool allowShort);
bool RemoveSheetForGroup(DataProstredi* document, Montaz* imposition, FillRecords& records,
                         bool legacyFill);

// The layout pass; answers the imposition's sheet count.
int LayoutSheets(DataProstredi* document, Montaz* imposition, bool legacyFill, bool single);

// Hands the layout pass to the operations below this library that must lay
// out an imposition (the thickness chain's relayout). Called once at start.
void InstallLayoutPassServices();
