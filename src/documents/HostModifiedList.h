#pragma once

#include <wx/string.h>

// The host documents that hold unsaved changes. The host's notifications keep
// the list (changed: added; saved or closed: removed); everyone else only
// asks. A file on this list is being edited in the host, so its size and time
// on disk say nothing about what the host will write: its stamps are kept
// empty and it never counts as current. Safe from any thread.

// True when the path is on the list. Paths compare exactly.
bool IsModifiedInHost(const wxString& path);

// Puts the path on the list (modified) or takes it off.
void SetModifiedInHost(const wxString& path, bool modified);

// Empties the list (the host closed every document).
void ClearModifiedInHost();
