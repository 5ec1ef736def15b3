#pragma once

#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

// Turning file names that come from outside (control files of hot folders,
// job files naming their source files, files dropped into a watched folder)
// into full native paths.

// The path as a full native path. A relative path is made absolute against
// baseFolder with "." and ".." segments resolved (".." never climbs above the
// root) and a leading "~" taken as the home folder; an absolute path is only
// brought into its full native form (doubled separators squeezed).
wxString MakeAbsolutePath(const wxString& path, const wxString& baseFolder);

// The file a link placed in a watched folder stands for. When the path
// (taken against currentFolder) is a symbolic link, the full path of its
// final target, following a chain of links; when a link in the chain cannot
// be read or the chain loops, the link's own full path. Any other path,
// existing or not, comes back unchanged.
wxString ResolveShortcut(const wxString& path, const wxString& currentFolder);

// The path with "." and ".." segments resolved by text alone (the file
// system is not asked) and doubled separators squeezed. A relative path is
// first put below baseFolder. ".." at the root stays at the root.
wxString NormalizePathText(const wxString& path, const wxString& baseFolder);

// True when path, normalised as text, is folder itself or lies below it.
// Used to keep names built from untrusted templates inside the folder they
// were meant for.
bool IsPathWithinFolder(const wxString& path, const wxString& folder);

// The extension of the path's last component as wxFileName gives it,
// without building one (the scans ask it of every file of a folder): what
// follows the last dot, and nothing when that dot begins the component
// (".pdf" is a hidden file without one).
wxString FileExtension(const wxString& path);
// Whether the path's last component begins with a dot, told from the text
// alone for the same reason.
bool IsHiddenFileName(const wxString& path);
// The same for a path as its UTF-8 bytes.
bool IsHiddenFileName(const std::string& path);

// The name with every character that no file name may hold (* ? \ / : " <
// > |) replaced by a blank, for names proposed to the user.
wxString ReplaceForbiddenFileChars(const wxString& name);

// True when path names a program that can be started: an executable regular
// file, reached through any symbolic links (an installed program is often a
// link, and what runs is what the link names).
bool IsStartableProgram(const wxString& path);

// The index of path in list, compared without regard to case as
// wxArrayString::Index(path, false) does, or wxNOT_FOUND. A list that is only
// added to through this test never holds two names that differ by case
// alone, so an exact match, looked for first, is the one Index would find; the
// export asks for every page it places, and most ask for the same file.
int FindPathIn(const wxArrayString& list, const wxString& path);
