#pragma once
// The plug-in's help. The installed help is a compiled Windows help file,
// which this platform has no viewer for; the user is told where it is and
// where the same help is on the web. Only the installed file's fixed path
// is ever named: nothing from outside chooses what is opened.

#include <wx/string.h>

class wxWindow;

// The text for the installed help file at that path; an empty path means
// that no help is installed.
wxString HelpUnavailableMessage(const wxString& installedHelp);

// The text when the interface does not run, so that the help cannot be
// looked for.
wxString HelpWithoutInterfaceMessage();

// Shows that text (for GetHelpFilePath()) in a message box. GUI thread.
void ShowHelpUnavailable(wxWindow* parent);
