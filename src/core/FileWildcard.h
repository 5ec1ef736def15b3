#pragma once
// The wildcard every file dialog of the program is given: pairs of a
// description and its patterns, "description|*.a;*.b|description|*.c",
// which is the only form the toolkit's parser reads without pairing a
// description with the wrong patterns or stopping at an unpaired rest.
// The dialogs of every subsystem build their wildcard here, from texts of
// the language file that may already carry their own patterns.

#include <initializer_list>

#include <wx/string.h>

struct FileFilter
{
    // The description; a text of the language file may carry its own
    // patterns after a "|".
    wxString text;
    // The patterns the program reads, separated by ";"; may be empty when
    // the text carries them.
    wxString patterns;
};

// The patterns, each in its lower-case and its upper-case spelling, without
// repeats and empty ones: the desktop's file chooser matches names
// case-sensitively, and "SCAN.PDF" must be offered as "scan.pdf" is.
wxString PatternsInBothCases(const wxString& patterns);

// The wildcard of the filters, in their order. A filter's description is
// its text up to any "|" it carries; its patterns are the given ones
// followed by those the text carries, in both cases. A filter without a
// description is described by its patterns, as the toolkit would do; a
// filter without patterns is left out.
wxString MakeFileWildcard(std::initializer_list<FileFilter> filters);
