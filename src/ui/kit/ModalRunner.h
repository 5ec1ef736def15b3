#pragma once
// The one way every dialog of the kit is run modally. By default a built
// dialog is shown modally and the toolkit's file dialog is made and shown;
// tests install a runner that inspects what would be shown and answers at
// once, so that no modal loop and no GTK file chooser runs in a test.
// Whatever runs a dialog, the dialog outlives a parent window that goes away
// meanwhile: its run ends with Cancel and the caller hears that it was broken
// off. GUI thread only.

#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxDialog;
class wxWindow;
class wxWindowDestroyEvent;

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
    // A folder is chosen, not a file (the toolkit's folder chooser, started
    // in `directory`; the style is a folder chooser's); the choice is in
    // `path`.
    bool folder = false;

    // After the run: the chosen full path and file name (the first of
    // several when the dialog allows more), and every chosen path.
    wxString path;
    wxString filename;
    wxArrayString paths;
    // After the run: the parent went away while the dialog was up; the
    // dialog ended with Cancel and chose nothing.
    bool brokenOff = false;
};

// What the desktop's chooser of applications is shown for, and what the
// user chose.
struct AppChooserRun
{
    wxWindow* parent = nullptr;
    // The file an application is chosen for.
    wxString path;

    // After the run: the chosen application's desktop id (its ".desktop"
    // file name); empty when none was chosen.
    wxString application;
};

struct ModalRunner
{
    // Runs the built dialog modally; its end code.
    std::function<int(wxDialog& dialog)> runDialog;
    // Makes and runs the toolkit's file dialog, fills in the choice; its
    // end code (5100 OK, 5101 Cancel).
    std::function<int(FileDialogRun& run)> runFileDialog;
    // Shows the desktop's chooser of applications for the file and fills in
    // the choice; its end code (5100 OK, 5101 Cancel).
    std::function<int(AppChooserRun& run)> runAppChooser;
};

// Replaces the runner; an empty member restores the default for its kind.
void SetModalRunner(const ModalRunner& runner);

// Runs the dialog; its end code. When the dialog's parent window goes away
// before the run ends, the dialog is let go by the parent (it stays the
// caller's to delete), the run ends with wxID_CANCEL and brokenOff, when
// given, becomes true.
int RunModalDialog(wxDialog& dialog, bool* brokenOff = nullptr);
int RunModalFileDialog(FileDialogRun& run);
int RunModalAppChooser(AppChooserRun& run);

// The program goes away (the host unloads it): every dialog running through
// the two calls above ends with Cancel as broken off, innermost first, and
// every dialog asked for from now on ends so at once, without being shown,
// until AllowModalDialogs. Nobody is left to answer, and no modal loop may
// outlive the interface it runs in. GUI thread only.
void BreakOffModalDialogs();
// Dialogs run again (the interface starts anew).
void AllowModalDialogs();
bool AreModalDialogsRefused();

// Watches a dialog's parent window while the dialog runs. A parent that is
// destroyed takes its child windows with it, so a running dialog would be
// deleted inside its own modal loop and the loop's end would touch freed
// memory; instead the parent lets go of the dialog, whose run is ended with
// Cancel.
class ParentLossGuard
{
public:
    explicit ParentLossGuard(wxDialog& dialog);
    ~ParentLossGuard();
    ParentLossGuard(const ParentLossGuard&) = delete;
    ParentLossGuard& operator=(const ParentLossGuard&) = delete;

    // Whether the parent went away while watched.
    bool BrokenOff() const { return brokenOff; }
    // The parent is being destroyed (its destroy event, before its
    // children go).
    void OnParentLost();

private:

    wxDialog& dialog;
    // Null once gone.
    wxWindow* parent = nullptr;
    bool brokenOff = false;
};

// Ends the dialog with the code: its modal loop when it runs one; a dialog
// that a replaced runner drives without a loop keeps the code for the
// runner to answer and is hidden.
void FinishDialog(wxDialog& dialog, int code);

// For scripted runners: clicks the dialog's button with the id, as the user
// would, when it exists and is enabled; returns the dialog's end code (0
// when the click ended nothing).
int PressDialogButton(wxDialog& dialog, int buttonId);
