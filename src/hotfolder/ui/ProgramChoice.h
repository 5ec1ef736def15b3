#pragma once
// The choice of a program that the hot folders start: the error-notification
// program and the program that opens a folder's outputs. Programs here carry
// no mark in their names, so the dialog lists every file; a chosen file that
// cannot be started is refused, because the hot folders start nothing else
// and would only fail later, job after job. GUI thread only.

#include <wx/string.h>

class wxWindow;

// Runs the kit's file dialog titled `title`, starting in the folder and at
// the name of `current`. The chosen path; empty when the dialog was
// cancelled or chose nothing.
wxString AskForProgramFile(wxWindow* parent, const wxString& title, const wxString& current);

// True when `path` is a program that can be started. Otherwise the user is
// told, with the file named, and false.
bool AcceptProgramFile(wxWindow* parent, const wxString& path);
