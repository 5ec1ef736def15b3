#pragma once

// What the marks ask of the main window: marking a source file unchecked
// so that the linked-file check looks at it again. The main window hands
// its entry down at start; until then (and for a worker's copy of the
// document) nothing is marked.

#include <wx/string.h>

class DataProstredi;

struct MainWindowServices
{
    // wxMainFrm::SetFileChecked: sets the checked flag of the file's entry
    // in the document's and the job's source-file tables; clearing it starts
    // a check of the linked files when an entry changed.
    void (*setFileChecked)(DataProstredi* document, const wxString& path, bool checked) = nullptr;
};

void SetMainWindowServices(const MainWindowServices& services);
// The entry points installed now (the assembled plug-in's test reads them).
MainWindowServices GetMainWindowServices();

void SetFileCheckedInMainWindow(DataProstredi* document, const wxString& path, bool checked);
