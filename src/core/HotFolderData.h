#pragma once

#include <wx/clntdata.h>
#include <wx/string.h>

// The settings of one hot folder, as far as a job's control file reads and
// changes them. The hot folders own the rest of the record.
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

    HotFolderData() = default;
    HotFolderData(const HotFolderData&) = default;
    HotFolderData& operator=(const HotFolderData&) = default;
    ~HotFolderData() override = default;

    int outputAction = ActionNone;
    // The program (ActionOpenProgram) or the destination folder (move, copy).
    wxString actionTarget;
    // The hot folder's own folder, ending with a path separator.
    wxString path;
    // Parameters of the program; "[OUTPUTFILENAME]" stands for an output file.
    wxString actionParams;
};
