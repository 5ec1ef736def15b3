#pragma once
// Setting up watched folders without the settings palette: the folder's
// layout made from a template job, the folder entered in the settings as an
// active folder, and the list of folders with their state. The palette uses
// the same layout code.

#include <vector>

#include <wx/string.h>

class UConfig;

// Makes the layout of a hot folder: the folder itself when missing, the
// template copied to "template/<name>.vlx", and the "out-<name>" and
// "m-in-<name>" folders. False, with the reason, when the folder path is
// not absolute or has no name, the template is not a readable ".vlx" file,
// or something could not be made.
bool MakeHotFolderLayout(const wxString& folder, const wxString& templateFile, wxString& error);

// The folders of that layout without the template: the folder itself,
// "template", "out-<name>" and "m-in-<name>", each made when missing. The
// same refusals for the folder path as above.
bool MakeHotFolderFolders(const wxString& folder, wxString& error);

// Copies a template file to its place in a hot folder, written beside it
// and renamed into it, so that a running scan never reads half a template.
// Nothing is copied when both paths name one file.
bool CopyHotFolderTemplate(const wxString& source, const wxString& target, wxString& error);

// Makes the layout and enters the folder into the store's list as an
// active folder (an entry already there is made active). Refused while the
// hot-folder settings are open anywhere (their mutex is held): the palette
// would write its own list over it. `entered` gets the folder's path as
// listed.
bool AddHotFolder(UConfig& store, const wxString& folder, const wxString& templateFile,
                  wxString& entered, wxString& error);

struct ListedHotFolder
{
    wxString path; // with a trailing separator
    bool active = false;
    bool ready = false; // template there, output folder writable
    bool tickets = false;
    // Why it is not ready: the folder, its template or its output folder
    // missing.
    wxString notReady;
    // A process (a service) holds the folder's lock now.
    bool watched = false;
};
std::vector<ListedHotFolder> ListHotFolders(UConfig& store);
// One line per folder: "<path>: active|inactive, ready|not ready", with
// why it is not ready ("not ready: the folder is not there"), "watched by
// another process" when one holds its lock, and "tickets" for a folder that
// works with control files.
wxString ListedHotFolderLine(const ListedHotFolder& folder);
