#pragma once
// What the viewer is told of the plug-in's help when it cannot be shown.
// The help itself (OpenHelpContents, wxVHelpController.h) is the start page
// of the help pages of the interface language, opened in the desktop's
// browser; only the installed help is ever opened.

#include <wx/string.h>

// The text for the viewer's own note when no help is installed.
wxString HelpNotInstalledMessage();

// The text when the interface does not run, so that the help cannot be
// looked for.
wxString HelpWithoutInterfaceMessage();
