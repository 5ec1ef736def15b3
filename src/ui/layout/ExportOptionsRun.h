#pragma once
// How the program opens the export options dialog: from the main window
// (command 3775, a right click on an export tool) and from the question
// before an export. Each opening runs inside the busy state and opens
// nothing while it refuses.

#include <wx/gdicmn.h>

class CProstredi;
class ExportSetting;
class wxWindow;

// Runs the dialog over the setting (a copy of the one in force) through
// the modal-runner seam; true on OK, the setting then holding the edited
// one. The busy state is the caller's.
bool RunExportOptionsDialog(wxWindow* parent, CProstredi& controller, ExportSetting& setting,
                            const wxPoint& position);

// The main window's opening: the busy bracket, the dialog over a copy of
// the setting in force, and on OK that setting put in force.
void OpenExportOptionsDialog(wxWindow& frame, CProstredi& controller, const wxPoint& position);

// Installs both openings: the main window's opener and the export's
// service that shows the options.
void InstallExportOptionsDialog();
