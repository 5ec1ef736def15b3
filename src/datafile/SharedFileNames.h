#pragma once

#include <wx/string.h>

// The configured names of the shared data files in the user's data folder.
// Each starts as its default; the controller replaces them from its settings
// once at start. Any thread may read them (Get returns a copy).
struct SharedFileNames
{
    wxString pageSizes = "PageSize.ini";
    wxString marks = "Marks.vlx";
    wxString custMarks = "CustMarks.vlx";
    wxString last = "Last.vlx";
    wxString newTemplate = "NewTemplate.vlx";

    static SharedFileNames Get();
    static void Set(const SharedFileNames& names);

    // True when the file name (with extension, without folder) equals the
    // page-size, marks, custom-marks or new-template name exactly, letter
    // case included. These files are saved often and briefly read by other
    // instances, so a save waits less for them.
    bool IsShortWaitName(const wxString& fileName) const;
};
