#pragma once

#include "HotFolderData.h"
#include "OwningArray.h"

struct HotFolderLine;
struct HotFolderOptions;
class UConfig;

// The watched folders, in list order; the list owns copies of its records.
using HotFolderList = OwningArray<HotFolderData>;

// The stored fields of a record, and a record made from stored fields (the
// run-time fields keep their defaults).
HotFolderLine HotFolderLineOf(const HotFolderData& folder);
HotFolderData HotFolderFromLine(const wxString& path, const HotFolderLine& line);

// Fills the list from the "/Hotfolder" group of the store, after reading the
// global options from it into `options`. The list is in the order of the
// positions stored in the lines (the settings file keeps its entries sorted
// by name, not in writing order); entries without a position follow in the
// store's order.
//
// An entry names an absolute folder; its record gets the path with a trailing
// separator and the folder's last component as name. Entries of no folder
// (the root, a relative path, an empty name) are skipped. A stored
// "variable data" answer is kept only while the template's modification time
// still equals the stored one; otherwise it is to be worked out again (2).
// With options.renameOutput off, every folder's inputs are deleted (input
// action 1): an output named like its input would otherwise land on the
// moved input.
//
// The caller holds the lock of the list it fills.
void LoadHotFolderList(UConfig& store, HotFolderOptions& options, HotFolderList& list);

// Writes the global options (and "/Main/HotCreateFolder" when
// withCreateFolder) and replaces the "/Hotfolder" group with one line per
// record, positions counted from 0 in list order. False when a write failed.
// The caller holds the lock of the list it writes.
bool WriteHotFolderList(UConfig& store, const HotFolderOptions& options, const HotFolderList& list,
                        bool withCreateFolder, bool createFolder);
