#pragma once
// The files of saved mark sets ("Marks.vlx" and the custom-mark sets file):
// a header block with the version and the document's units, then the sets.

#include <functional>

#include <wx/string.h>

class CustomMarksGroup;
class DataProstredi;
class Krizky;
class VDataFile;
struct CustomMarkFontArgs;

// The version word of the header; readers do not look at it.
inline constexpr unsigned SetsFileVersion = 4;

// Writes the file whole: the header, then what writeSets puts after it.
// False when the file cannot be opened or finished.
bool WriteSetsFile(const wxString& path, const DataProstredi& document,
                   const std::function<void(VDataFile& file)>& writeSets);

// Reads the printer's-marks sets of the file ("Marks.vlx") in its order,
// each in the document's units, and hands each with its name to take. The
// reply of the font questions comes back in reply (ReplyRewrite: the file
// is to be written again with the replacement fonts). False, with nothing
// handed, when the file is missing or cannot be read.
bool ReadPrinterMarkSets(const wxString& path, DataProstredi& document, int& reply,
                         const std::function<void(const wxString& name, Krizky& set)>& take);

// Reads the custom-mark sets of the file ("CustMarks.vlx") in its order,
// each in the document's units, and hands each with its name to take. False,
// with nothing handed, when the file is missing or cannot be read.
bool ReadCustomMarkSets(const wxString& path, const DataProstredi& document, const CustomMarkFontArgs& fonts,
                        const std::function<void(const wxString& name, CustomMarksGroup& set)>& take);

// The reply of the font questions that asks for the file to be written
// again with the replacement fonts.
inline constexpr int ReplyRewrite = 6;
