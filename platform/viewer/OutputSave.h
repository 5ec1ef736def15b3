#pragma once
// Where the viewer stand-in keeps a document that a plug-in shows in a new
// view under a title but without a file of its own (an interactive export's
// output). A viewer with windows would let the user look at it and save it;
// the stand-in, which has none, saves it at once into its output folder
// under its title. A file that a document open in the viewer was read from
// (a job's source) is never written over: the name then gets a number.

#include <functional>
#include <string>

namespace vlxviewer {

// The file name for a view's title: its last path part, with ".pdf" added
// unless it ends so (in any case); "Untitled.pdf" for a title that names no
// file ("", ".", "..").
std::string OutputFileName(const std::string& title);

// The path in the folder for the title that no open file takes: NAME.pdf,
// else NAME-2.pdf, NAME-3.pdf and on; empty when the first thousand are all
// taken.
std::string ChooseOutputPath(const std::string& folder, const std::string& title,
                             const std::function<bool(const std::string& path)>& isOpen);

// Whether two paths name the same file: both made absolute, with the links
// of their existing parts resolved.
bool SameFile(const std::string& a, const std::string& b);

} // namespace vlxviewer
