#pragma once
// The names a hot-folder job writes (its output PDF and its report or log,
// all in the folder's output folder), and the checks a job must pass before
// it may start.

#include "wxVDateTime.h"

#include <wx/string.h>

class HotFolderData;
class XDataFile;
struct HotFolderOptions;

struct OutputNames
{
    wxString outputFolder; // with a trailing separator
    wxString outputFile;
    wxString logFile; // the text log or the XML report
    // The ends of the two names that a job's number goes before when a name
    // is taken (FreeNames.h): what the naming added after the job's base
    // name ("_imposed.pdf", ".log"), or the extension of a name a ticket
    // gave.
    wxString outputEnding;
    wxString logEnding;
};

// The split output of a template's export settings.
struct TemplateSplit
{
    bool splitSheets = false;    // split on and split by sheets
    bool splitFrontBack = false; // split on and fronts and backs apart
    wxString frontSuffix;
    wxString backSuffix;
    int splitNumber = 1; // the first file's number
    int numberWidth = 1; // digits of the number
};

// Kind of a job: of the folder itself, or of its multi-input folder.
constexpr int JobOfFolder = 0;
constexpr int JobOfMultiInput = 1;

// The log's ending: "Log.xml" for an XML report under its own name, ".log"
// otherwise.
wxString LogExtension(const HotFolderOptions& options);

// Works out the names of a job whose naming input is `input`. The ticket
// counts only in a folder with control files and when it reads; with
// `namesPending` given, a ticket's names are worked out once per folder step
// (a plain input after the first leaves the names as they were). ticketPath
// names the job after the ticket in a folder with control files.
void MakeOutputNames(const wxString& input, OutputNames& names, const HotFolderData& folder,
                     int kind, XDataFile* ticket, bool* namesPending, const wxString& ticketPath,
                     const HotFolderOptions& options);

// The template's split output; false, with `split` untouched, when the
// template cannot be read or holds no job block. True when the export
// splits its output by sheets or by sides.
bool ReadTemplateSplitSettings(const wxString& templatePath, TemplateSplit& split);

// MakeOutputNames, then the checks: the folder's template is a file and the
// output folder a folder. False while the job may not start; nothing is
// reported (the folder step tries again later, and the folder's state line
// tells what is missing). Names an earlier job took do not count: the job
// takes free ones when it is claimed.
bool PrepareJobOutputs(const HotFolderData& folder, const wxString& input, OutputNames& names,
                       int kind, XDataFile* ticket, bool* namesPending, const wxString& ticketPath,
                       const HotFolderOptions& options);

// Whether the job's names lie inside its output folder (links resolved):
// a job whose ticket names anything else is refused, never written.
bool NamesInsideOutputFolder(const OutputNames& names);
