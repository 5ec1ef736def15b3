#pragma once
// The files of saved mark sets ("Marks.vlx" and the custom-mark sets file):
// a header block with the version and the document's units, then the sets.

#include <functional>

#include <wx/string.h>

class DataProstredi;
class VDataFile;

// The version word of the header; readers do not look at it.
inline constexpr unsigned SetsFileVersion = 4;

// Writes the file whole: the header, then what writeSets puts after it.
// False when the file cannot be opened or finished.
bool WriteSetsFile(const wxString& path, const DataProstredi& document,
                   const std::function<void(VDataFile& file)>& writeSets);
