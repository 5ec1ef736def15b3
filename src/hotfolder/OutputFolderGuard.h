#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// The hot folders write, replace and remove files only inside a folder the
// operator set up (a hot folder's output folder). A path counts as inside
// when the folder that holds it, with every link on the way resolved, is the
// folder or lies below it, also resolved: a name that climbs out with ".."
// or leads out through a linked folder is outside.
bool LiesInsideFolder(const wxString& path, const wxString& folder);

// What a job ticket may name: a path inside the hot folder's tree (`tree`;
// empty for none) or below one of the trusted folders, each by the rule
// above.
bool LiesInsideTreeOrTrusted(const wxString& path, const wxString& tree,
                             const wxArrayString& trustedFolders);

// Removes what lies at path when that is inside folder: a file, or a link
// as itself (its target is never touched). True when nothing is left at the
// path, also when nothing was there; false for a path outside the folder or
// a directory, which are left alone.
bool RemoveFileInsideFolder(const wxString& path, const wxString& folder);
