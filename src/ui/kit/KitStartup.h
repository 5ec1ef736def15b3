#pragma once

#include <wx/string.h>

// Readies the control kit on the GUI thread, before any window exists: the
// screen resolution from GDK's font resolution, the table of scaled sizes
// that follows it, the compact control style, the window register and the
// number fields behind the limited-value warning.
// resourceFolder is the plug-in's own folder (where its language files lie);
// the kit's picture files are in its "icons" folder.
void InstallControlKit(const wxString& resourceFolder = wxString());
