#pragma once
// The list edits of the hot-folder settings palette that need no dialog:
// finding and adding a folder, setting the options of the context menu's
// commands on the chosen rows, removing rows, and where a moved folder goes.
// The palette wraps them with its questions and messages, under the folder
// list's lock.

#include "HotFolderList.h"

#include <cstddef>
#include <vector>

#include <wx/string.h>

// The most folders the palette's list holds.
inline constexpr std::size_t MaxHotFolders = 500;

// A hot folder lies at the path (with its trailing separator): its template
// file and its output folder exist.
bool IsHotFolderOnDisk(const wxString& path);

// Where a hot folder named `name` goes when moved to `location`: location
// itself, or its parent (with a trailing separator) when location already
// bears the name, so that the folder is not nested in a folder of its own
// name. Names are compared exactly: names differing in case are two folders.
wxString GetFolderLocation(const wxString& location, const wxString& name);

// The first folder whose path is the path, trailing separators and letter
// case ignored; folders without a path are skipped. -1 when none.
int FindFolder(const HotFolderList& folders, const wxString& path);

enum class AddFolderOutcome
{
    Added,
    NoPath,
    AlreadyListed, // nothing is said
    TooMany,       // the palette says "HOT/TOOMANYFOLDERS"
};

// Appends a new folder's record: active, no output action, inputs moved, a
// log written, the data-file need to be worked out (2), the path with a
// trailing separator.
AddFolderOutcome AddFolderRecord(HotFolderList& folders, const wxString& path, const wxString& name);

// Sets the folder option of a context-menu command (the output actions 0 and
// 1, the input actions and the check entries; their ids in HotMenu) on every
// row of the selection, or without one on the number's row when it is
// listed. The log copy and the control-file switch go only through a
// selection, and only when the number is below the folder count. False for
// an id that is no such option.
bool ApplyFolderOption(HotFolderList& folders, int id, int number, const std::vector<int>* rows,
                       bool checked);

// Removes the selection's rows, the highest first so that the others keep
// their indexes (a row named twice once), or without a selection the
// number's row. Nothing when the
// number is not a listed row. The removed indexes in the order removed.
std::vector<int> DeleteFolderRows(HotFolderList& folders, int number, const std::vector<int>* rows);
