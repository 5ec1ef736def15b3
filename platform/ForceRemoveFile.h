#pragma once

#include <wx/string.h>

// Deletes a file with the library's log output suppressed on the calling
// thread. True when the deletion succeeded. False when the file no longer
// exists. When the first deletion fails on a read-only file, the file is made
// writable for its owner and deleted again; a failure then, or any other
// failure, costs a pause of 100 ms (the caller is usually in a retry loop)
// and gives false.
bool ForceRemoveFile(const wxString& path);

// Gives the owner read and write permission on a regular file without
// following a symbolic link and without widening the rights of anybody else.
// True when the file is now writable for its owner.
bool MakeFileOwnerWritable(const wxString& path);
