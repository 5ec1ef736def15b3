#pragma once

#include <wx/string.h>

// Where the parts of a hot folder lie on disk. A hot folder is a directory
// whose last component is its name; inside it:
//   template/<name>.vlx  the saved job that imposes every input,
//   out-<name>           the outputs, reports and moved inputs,
//   m-in-<name>          files that together form one job.
// The folder path may come with or without a trailing separator.
namespace HotFolderLayout
{

// The path with one trailing separator.
wxString FolderPath(const wxString& path);
// The last directory of the path; empty for the root or an empty path.
wxString FolderName(const wxString& path);
wxString TemplateFile(const wxString& path, const wxString& name);
// Without a trailing separator.
wxString OutputFolder(const wxString& path, const wxString& name);
wxString MultiInputFolder(const wxString& path, const wxString& name);

} // namespace HotFolderLayout
