#pragma once

#include <cstddef>
#include <wx/datetime.h>
#include <wx/string.h>

// Writing the files of a settings restore. Names and folders of those files
// come from an archive that may have been made anywhere, by anyone, so a file
// is written only below a folder the caller allows (the user data folder, or
// a folder the user was shown or chose):
//   - both paths must be absolute and free of "." and ".." components;
//   - below the allowed folder no symbolic link is followed, neither for a
//     folder on the way nor for the file itself, and a link found there
//     refuses the write;
//   - folders and new files are created with the user's normal permissions
//     (the process umask applies), never with wider ones; a replaced file
//     keeps the permissions it had;
//   - the file is written to a temporary name beside it, synced and renamed
//     into place (AtomicFile), so a failed write or a crash leaves the file
//     that was there.

// True when the path is absolute and no component is empty, "." or "..".
bool IsPlainAbsolutePath(const wxString& path);

// True when path lies strictly below folder (both plain absolute paths).
bool IsBelowFolder(const wxString& folder, const wxString& path);

// Creates the allowed folder itself when it is missing (with its parents).
// Then writes the bytes as the file target below it and gives the file the
// time as its modification time (an invalid time leaves the time of
// writing). False on any refusal or failure.
bool WriteFileBelow(const wxString& allowedFolder, const wxString& target, const void* data,
                    size_t size, const wxDateTime& time);

// Creates the folder (and the missing folders between it and the allowed
// folder, which must exist) without following links below the allowed
// folder. True when the folder exists afterwards.
bool MakeFolderBelow(const wxString& allowedFolder, const wxString& folder);
