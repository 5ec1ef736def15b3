#pragma once
// The templates list's save of the current job as a template file.

#include <wx/string.h>

class CProstredi;

// The current job, with its pages (withPages) or as a template, under a
// path the user chooses, starting from the path and name given (empty: the
// job's own). Afterwards path is the chosen file's full path and name its
// file name. False when the user cancelled or the file could not be written
// (the failed save has shown its message), so that no entry names a file
// that is not there.
bool SaveAsTemplate(CProstredi& controller, wxString& path, wxString& name, bool withPages);
