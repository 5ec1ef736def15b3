#pragma once

#include <wx/string.h>

// The names of the program's own data files, relative to the user data
// folder. The controller reads them from the settings at construction; every
// code that opens one of the files takes its name from here.
struct DataFileNames
{
    wxString pageSizes = wxT("PageSize.ini");       // "/Path/PageSizes"
    wxString marks = wxT("Marks.vlx");               // "/Path/Marks"
    wxString customMarks = wxT("CustMarks.vlx");     // "/Path/CustMarks"
    wxString lastState = wxT("Last.vlx");            // "/Path/Last"
    wxString newTemplate = wxT("NewTemplate.vlx");   // "/Path/NewTemplate"
};

// The process-wide names (GUI thread: written at controller construction,
// read afterwards).
DataFileNames& CurrentDataFileNames();

// Keeps the user data folder usable: the configured folder when it and its
// data files can be written, else the first usable standard folder, carrying
// the files along; a data file that stays read-only is replaced by a writable
// numbered copy. Folders and files are never opened up to other users: a
// folder or file that is not writable gets its owner's write permission only.
class UserDataFolder
{
public:
    explicit UserDataFolder(DataFileNames& names) : m_names(names) {}

    // folder is in/out and ends with a separator when not empty. True when
    // the folder or a file name changed and must be written back.
    bool EnsureUserDataFolder(bool includePageSizes, wxString& folder);

    // True when the folder exists (created if needed) and is writable; the
    // data files of a previous folder are then copied in.
    bool PrepareDataFolder(const wxString& folder, const wxString& previous, bool includePageSizes);
    bool CheckDataFiles(bool includePageSizes, const wxString& folder, bool allowReplace);
    bool CheckDataFile(wxString& name, const wxString& folder, bool allowReplace);
    bool CopyDataFiles(bool includePageSizes, const wxString& newFolder, const wxString& oldFolder);
    bool CopyDataFile(const wxString& oldFolder, const wxString& newFolder, wxString& name,
                      const wxString& defaultName);
    // True when a usable name was found; false when every candidate is taken
    // by a file that cannot be written (name is then left unchanged).
    bool MakeFreeFileName(const wxString& folder, wxString& name, const wxString& defaultName);
    bool ReplaceReadOnlyFile(wxString& name, const wxString& folder);

    // The standard folders tried in order when the configured one is not usable.
    static wxString StandardCandidate(int index);

private:
    DataFileNames& m_names;
};

// True when the target now holds the newer of the two files' contents.
bool CopyFileIfNewer(const wxString& source, const wxString& target);

// The machine's shared data folder of this platform: $XDG_DATA_HOME when
// absolute, else ~/.local/share (the program runs per user; there is no
// all-users folder it could write).
wxString GetCommonDataFolder();
