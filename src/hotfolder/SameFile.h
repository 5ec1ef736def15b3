#pragma once

#include <wx/string.h>

// Whether two paths name the same file: the same device and inode when both
// exist (a symbolic link is a file of its own here, its target another),
// else the same absolute path once "." and ".." are resolved in the text.
// Letter case counts: the file system tells names apart by it.
bool IsSameFile(const wxString& a, const wxString& b);

// Whether two paths name the same folder, however each is spelled: the
// same device and inode when both exist (symbolic links followed), else the
// same absolute path once "." and ".." and a trailing separator are
// resolved in the text. Letter case counts, as for files.
bool IsSameFolder(const wxString& a, const wxString& b);

// The path made absolute against the current folder, with "." and ".."
// resolved in the text only (no link is followed).
wxString NormalisedPath(const wxString& path);
