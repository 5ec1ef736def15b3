#pragma once

#include <atomic>
#include <cstdint>
#include <wx/arrstr.h>
#include <wx/string.h>

class UConfig;
class UFConfig;

// The program-wide options of the hot folders, kept under "/Main": what is
// done when a job fails and how job reports are written. The hot-folder
// processing reads them; the settings backup saves, restores and resets them.
struct HotFolderOptions
{
    wxString errorPath;          // "/Main/HotErrorPath": the error-notification program
    bool xmlLog = false;         // "/Main/HotOutputXML" above 0
    bool xmlLogNamedLog = false; // "/Main/HotOutputXML" exactly 3
    bool renameOutput = true;    // "/Main/HotRenameOutput"
    bool errorNotify = false;    // "/Main/HotErrorNotify"
    bool addParams = false;      // "/Main/HotAddParams"
    bool addInput = false;       // "/Main/HotAddInput"
    bool addLog = false;         // "/Main/HotAddLog"
    wxString parameters;         // "/Main/HotParameters"
    // "/Main/HotExportTimeLimit": minutes a job's export may run before it
    // is stopped and the job fails.
    int exportTimeLimitMinutes = 60;

    // The two guards of the job tickets, read and written apart from the
    // keys above (ReadHotFolderGuards): the settings backup never saves or
    // restores them, so an archive cannot open the hot folders to what a
    // ticket asks.
    // "/Main/HotTrustedFolders": folders outside the hot folders whose files
    // tickets may name (paths joined with "|"); none by default.
    wxArrayString trustedFolders;
    // "/Main/HotAllowTicketActions": a ticket's "action" replaces the
    // folder's output action; off by default.
    bool allowTicketActions = false;
};

// The one record of the process. GUI thread only.
HotFolderOptions& GetHotFolderOptions();

// Reads the option keys into the record and "/Main/HotCreateFolder" into
// createFolder (when not null); absent keys leave their values unchanged.
// Over a copy-mode reader every key found is copied too.
void ReadHotFolderOptions(UFConfig& reader, HotFolderOptions& options, bool* createFolder);
// Writes the option keys from the record, and "/Main/HotCreateFolder" when
// withCreateFolder is set. True when every write succeeded.
bool WriteHotFolderOptions(UConfig& config, const HotFolderOptions& options, bool withCreateFolder,
                           bool createFolder);
// Deletes the option keys, the guards' too.
void DeleteHotFolderOptions(UConfig& config);
// The ticket guards of the record: trusted folders and ticket actions.
// Absent keys leave their values unchanged. Only the live settings are
// read this way; the settings backup leaves both keys alone.
void ReadHotFolderGuards(UFConfig& reader, HotFolderOptions& options);
bool WriteHotFolderGuards(UConfig& config, const HotFolderOptions& options);

// The fields of one line of the hot-folder list ("/Hotfolder": the entry's
// name is the folder, its value this line).
struct HotFolderLine
{
    bool active = false;
    int outputAction = 0;
    int inputAction = 0;
    wxString actionTarget;
    bool createLog = true;
    bool logOnImpositionError = false;
    bool copyLog = false;
    bool xmlControl = false;
    int variableData = 2;
    int64_t templateTime = 0;
    int position = -1; // place in the list; -1 when unset
    bool preflightErrorsFatal = false;
};

// The settings store separates groups with "/", so a hot folder's path cannot
// be an entry name as it is: in "/Hotfolder" every "/" of the path is kept as
// a backslash, which is no separator here.
wxString HotFolderKeyFromPath(const wxString& path);
wxString HotFolderPathFromKey(const wxString& key);

// Splits a list line; fields that are missing or do not read keep the
// defaults above.
void ParseHotFolderLine(const wxString& line, HotFolderLine& fields);
// The line of the fields, with `position` in place of fields.position:
// active,outputAction,inputAction,"actionTarget",createLog,
// logOnImpositionError,copyLog,xmlControl,variableData,templateTime,
// position,preflightErrorsFatal. A target cannot hold a double quote: the
// reader ends it at the first one, so the writer cuts it there too.
wxString FormatHotFolderLine(const HotFolderLine& fields, int position);

// While set, the hot-folder scan does nothing.
void SuspendHotFolders();
void ResumeHotFolders();
bool AreHotFoldersSuspended();
