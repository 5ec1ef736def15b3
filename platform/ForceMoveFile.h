#pragma once

#include <wx/string.h>

// Moves a file, replacing what lies at the destination; true when the file
// is at the destination and gone from its old place. Within one file system
// this is a rename. Across file systems the file is copied to a temporary
// name beside the destination, synced, renamed into place, and only then is
// the source removed, so that a kill at any moment leaves the whole file in
// one place or the other. A symbolic link moves as a link; its target is
// never read or touched. A failure costs a pause of 100 ms, as the removal's
// does (the callers retry in later scans).
bool ForceMoveFile(const wxString& from, const wxString& to);

// Copies a regular file over the destination, whole or not at all (a
// temporary beside the destination that is renamed into place). The copy
// gets the source's permissions. False for a link or anything that is not a
// regular file.
bool ForceCopyFile(const wxString& from, const wxString& to);

// What a move or copy to a name that must stay free did.
enum class FreeNameResult
{
    Done,
    Taken, // something lies at the destination; nothing was changed
    Failed,
};

// Moves a file to `to` without ever replacing what lies there: the rename
// itself refuses a taken name. Across file systems the copy is written
// beside the destination and put in place the same way before the source
// goes. A link moves as a link.
// Without syncRename a move within one file system is not synced: a kill
// leaves the file whole at one place or the other, but a power loss may
// take the move back; for a caller whose journal does the move again. A
// move across file systems is always synced, its copy before the source goes
// and the removal after.
FreeNameResult MoveFileToFreeName(const wxString& from, const wxString& to,
                                  bool syncRename = true);
// Copies a regular file to `to`, whole or not at all, never over what lies
// there.
FreeNameResult CopyFileToFreeName(const wxString& from, const wxString& to);
