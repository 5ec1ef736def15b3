#pragma once
// The one way every dialog of the kit is run modally. By default a built
// dialog is shown modally and the toolkit's file dialog is made and shown;
// tests install a runner that inspects what would be shown and answers at
// once, so that no modal loop and no GTK file chooser runs in a test.
// GUI thread only.

#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxDialog;
class wxWindow;

// What the toolkit's file dialog shows, and what the user chose.
struct FileDialogRun
{
    wxWindow* parent = nullptr;
    wxString message;
    wxString directory;
    wxString file;
    wxString wildcard;
    long style = 0;
    // The filter selected first; -1 leaves the toolkit's choice.
    int filterIndex = -1;

    // After the run: the chosen full path and file name (the first of
    // several when the dialog allows more), and every chosen path.
    wxString path;
    wxString filename;
    wxArrayString paths;
};

struct ModalRunner
{
    // Runs the built dialog modally; its end code.
    std::function<int(wxDialog& dialog)> runDialog;
    // Makes and runs the toolkit's file dialog, fills in the choice; its
    // end code (5100 OK, 5101 Cancel).
    std::function<int(FileDialogRun& run)> runFileDialog;
};

// Replaces the runner; an empty member restores the default for its kind.
void SetModalRunner(const ModalRunner& runner);

int RunModalDialog(wxDialog& dialog);
int RunModalFileDialog(FileDialogRun& run);

// For scripted runners: clicks the dialog's button with the id, as the user
// would, when it exists and is enabled; returns the dialog's end code (0
// when the click ended nothing).
int PressDialogButton(wxDialog& dialog, int buttonId);
