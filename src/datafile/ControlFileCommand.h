#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// The program that a hot folder starts after a job (the "open" action of a
// control file) is started without any command interpreter: the program path
// and its parameters become an argument vector, so that no text in a control
// file can start anything but the program it names.
//
// Rules by which the parameter text is split into arguments:
// - Blanks (space, tab, line breaks) separate arguments; a run of blanks is
//   one separator, and blanks at either end are ignored.
// - A double quote opens a quoted stretch that runs to the next double quote;
//   blanks inside it belong to the argument. The quotes themselves are
//   removed, and a quoted stretch may touch unquoted text of the same
//   argument (a"b c"d is the one argument ab cd).
// - Inside a quoted stretch two double quotes in a row stand for one double
//   quote character. A quoted stretch left open runs to the end of the text.
// - A quoted empty stretch ("") alone is an empty argument.
// - No other character has a meaning: backslashes, single quotes and
//   ; & | < > $ ` ( ) * ? ~ are ordinary characters of an argument.

// The parameter text split into arguments by the rules above.
wxArrayString SplitCommandParameters(const wxString& parameters);

// Placeholder in the parameters that stands for the job's output file.
inline constexpr const char* OutputFilePlaceholder = "[OUTPUTFILENAME]";

// The argument vector of an "open" action: the program first, then the
// parameters split by the rules above, with every "[OUTPUTFILENAME]" inside
// an argument replaced by outputFile. The replacement is made after the
// split, so an output name with blanks or quotes stays one argument.
wxArrayString BuildActionCommand(const wxString& program, const wxString& parameters,
                                 const wxString& outputFile);
