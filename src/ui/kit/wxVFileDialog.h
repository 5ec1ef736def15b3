#pragma once
// A file dialog that any thread may ask for. The request is filled in and
// shown with ShowModal: on the GUI thread the toolkit's dialog runs at once;
// a worker hands the request to the GUI thread (thread event 2246) and
// waits for the answer. Without a GUI (a headless run) nothing is shown and
// the answer is Cancel.

#include "DialogHandOver.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

class wxVFileDialog : public WorkerRequest
{
public:
    wxVFileDialog(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                  const wxString& defaultFile, const wxString& wildcard, long style);
    ~wxVFileDialog() override = default;

    // The answer: 5100 OK or 5101 Cancel.
    int ShowModal();
    wxString GetPath() const { return path; }
    wxString GetFilename() const { return fileName; }
    // Every chosen path (several when the style allows more than one).
    const wxArrayString& GetPaths() const { return paths; }

    // The filter selected first; -1 leaves the toolkit's choice.
    int filterIndex = -1;
    int result = 5101;
    wxWindow* parent;
    wxString message;
    wxString defaultDir;
    wxString defaultFile;
    wxString wildcard;
    wxString fileName;
    wxString path;
    wxArrayString paths;
    long style;
};

// Runs the toolkit's file dialog for the request through the modal runner
// and fills in its result, path and file name. GUI thread only.
void RunFileDialog(wxVFileDialog* request);
