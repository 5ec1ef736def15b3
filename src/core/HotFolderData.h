#pragma once

#include "wxVDateTime.h"

#include <wx/clntdata.h>
#include <wx/string.h>

// One watched folder of the hot folders: the settings stored for it in the
// hot-folder list and the few run-time fields a job's copy of the record
// carries. A job's control file may change the output action of its copy.
class HotFolderData : public wxClientData
{
public:
    // Values of outputAction.
    enum OutputAction
    {
        ActionNone = 0,
        ActionOpenDefault = 1,
        ActionOpenProgram = 2,
        ActionMove = 3,
        ActionCopy = 4,
    };
    // Values of inputAction.
    enum InputAction
    {
        InputMove = 0,
        InputDelete = 1,
    };
    // Values of variableData.
    enum VariableData
    {
        VariableDataNo = 0,
        VariableDataYes = 1,
        VariableDataUnknown = 2,
    };

    HotFolderData() = default;
    HotFolderData(const wxString& path, const wxString& name, const wxString& actionTarget,
                  bool active, int outputAction, int inputAction, bool createLog,
                  bool logOnImpositionError, bool copyLog, bool xmlControl, int variableData,
                  const wxVDateTime& templateTime, bool preflightErrorsFatal)
        : active(active), outputAction(outputAction), inputAction(inputAction),
          actionTarget(actionTarget), path(path), name(name), createLog(createLog),
          logOnImpositionError(logOnImpositionError), copyLog(copyLog), xmlControl(xmlControl),
          variableData(variableData), templateTime(templateTime),
          preflightErrorsFatal(preflightErrorsFatal)
    {
    }
    HotFolderData(const HotFolderData&) = default;
    HotFolderData& operator=(const HotFolderData&) = default;
    ~HotFolderData() override = default;

    bool active = false;
    int outputAction = ActionNone;
    int inputAction = InputMove;
    // The program (ActionOpenProgram) or the destination folder (move, copy).
    wxString actionTarget;
    // The hot folder's own folder, ending with a path separator.
    wxString path;
    // The last component of path.
    wxString name;
    // Folder of the pending job's first input; only on a job's copy.
    wxString sourceFolder;
    // Parameters of the program; "[OUTPUTFILENAME]" stands for an output file.
    // Set only on a job's copy, from its control file.
    wxString actionParams;
    // Row of the record in the settings palette's list; -1 until it sets it.
    int listIndex = -1;
    // Keep the report of every job; when clear, only of jobs that went wrong.
    bool createLog = true;
    // With createLog clear, keep the report also when the imposition checks
    // found errors.
    bool logOnImpositionError = false;
    // The template exists and the output folder is writable.
    bool ready = true;
    // Copy the report with the output to the destination folder.
    bool copyLog = false;
    // Jobs are started by control files.
    bool xmlControl = false;
    int variableData = VariableDataUnknown;
    // Modification time of the template when variableData was worked out.
    wxVDateTime templateTime{0};
    // Errors of the imposition checks make the job fail.
    bool preflightErrorsFatal = false;
};
