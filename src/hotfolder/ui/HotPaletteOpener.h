#pragma once
// How the main window opens the hot-folder settings palette: the palette's
// library fills the main window's opener (the window does not link the hot
// folders' interface). The opener sets the window's hot-folder light to
// "settings", builds the palette over the program's settings store, the hot
// folders' shared list lock and the held named mutex, works out which
// templates need a data file, and lets the main window answer the palette's
// request to open a folder's template as a job. GUI thread only.

class wxCommandEvent;

// Fills the main window's hot-folder settings opener (the plug-in's
// assembly, before the application starts).
void InstallHotFolderPaletteOpener();

// The main window's answer to the palette's edit-template request: the file
// of the request's first text is opened as the current job; the request's
// number becomes 1 when it was, 0 when it was not (it is missing or did not
// load), and -1 when the user kept the current job at the save question.
void OpenHotFolderTemplateAsJob(wxCommandEvent& event);
