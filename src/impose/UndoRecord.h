#pragma once

#include "DataProstredi.h"

#include <memory>
#include <wx/string.h>

// One step of the undo list: a private copy of the document as it stood
// after the step, the text the undo and redo menu entries show for it, and
// the controller values that come back with the copy. The record is
// passive; the controller fills and reads its fields.
class ObjektyUndo
{
public:
    // Takes ownership of the snapshot, which may be null.
    ObjektyUndo(DataProstredi* snapshot, wxString name, wxString path, bool saved,
                bool showadvanced, wxString text);
    ObjektyUndo(const ObjektyUndo&) = delete;
    ObjektyUndo& operator=(const ObjektyUndo&) = delete;
    virtual ~ObjektyUndo() = default;

    wxString GetText() const { return text; }
    wxString GetName() const { return name; }
    wxString GetPath() const { return path; }

    std::unique_ptr<DataProstredi> snapshot;
    wxString text;
    // The job's file name and full path as the controller held them.
    wxString name;
    wxString path;
    // The job as it stood at this step equalled its file. A save clears it
    // on every record so that undoing to an earlier step marks the job as
    // changed again.
    bool saved;
    bool showadvanced;
};
