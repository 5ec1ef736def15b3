#pragma once
// The plug-in's help: the start page of the help pages of the interface
// language, opened in the desktop's browser. Only the installed help is
// ever opened: nothing from outside chooses what is opened.

#include <wx/string.h>

// The text for the viewer's own note when no help is installed.
wxString HelpNotInstalledMessage();

// The text when the interface does not run, so that the help cannot be
// looked for.
wxString HelpWithoutInterfaceMessage();

// Opens the start page of the installed help; nothing when there is none.
// GUI thread.
void OpenHelpContents();
