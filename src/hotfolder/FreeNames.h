#pragma once
// Free names for the files of a job. Nothing an earlier job left is removed
// or replaced: when any name of a job is taken (its output, a part of a split
// output, its report, an input it moves into the output folder), the whole
// job takes the first free number n from 2 on, written as "-n" before the
// ending of each of its names: flyer-2_imposed.pdf, flyer-2.log,
// flyer-2.pdf. A name that no rule of the job made (one a ticket gives) has
// its extension as its ending.
//
// A name counts as free only when nothing at all lies there, a link or a
// folder included.

#include "OutputNames.h"

#include <cstddef>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// One name of a job.
struct JobName
{
    wxString path;   // as first made, without a number
    wxString ending; // the end of the file name that the number goes before
    // The output of an export that splits: the names of its parts count.
    const TemplateSplit* split = nullptr;
    // An input moved into the output folder: when the numbered name is too
    // long for its file system it is shortened to fit (FitName) rather than
    // failing the job.
    bool mayShorten = false;

    // The name this job writes under the number.
    wxString PathFor(int number) const;
};

// The path with "-number" before its ending; the path itself for 1 or an
// ending the path does not end with.
wxString NumberedName(const wxString& path, const wxString& ending, int number);
// The extension with its dot; empty for a name without one (a leading dot
// starts a hidden name, no extension).
wxString ExtensionEnding(const wxString& path);

// The first number for which every name of a job is free.
struct FreeNumber
{
    int number = 1;
    // Set when no number could be chosen: a name longer than its file
    // system allows (tooLong), or one that cannot be looked at
    // (unexaminable, with the system's reason).
    wxString tooLong;
    std::size_t limit = 0; // the file system's limit for tooLong
    wxString unexaminable;
    wxString reason;
    // The names that were taken without a number, for the report.
    wxArrayString taken;

    bool Chosen() const { return tooLong.empty() && unexaminable.empty(); }
};
FreeNumber FreeNumberFor(const std::vector<JobName>& names);

// One name: the path when it is free, else the first free numbered form of
// it (the number before its extension). The path itself when no free form
// can be found or looked at; the caller's move or copy, which never
// replaces, then fails.
wxString FreeNameFor(const wxString& path);

// A copy of `copied` made earlier under `path` or a numbered form of it (as
// FreeNameFor gives them): the first of those names, in order up to the
// first free one, that is a regular file holding the same bytes. Empty when
// none does or `copied` cannot be read.
wxString EarlierCopyOf(const wxString& copied, const wxString& path);

// The longest file name (in bytes) the file system of the folder allows.
std::size_t NameLimitOf(const wxString& folder);
// The path with its file name cut, before the ending and on a whole
// character, so that it fits its folder's file system with `room` bytes to
// spare (for a number to come); the path when it fits.
wxString FitName(const wxString& path, const wxString& ending, std::size_t room = 0);
// Whether the file name is the output's or that of a part of it when the
// export splits (the output's name without its extension, then "_" and the
// sheet's number and a side's suffix, then the extension).
bool IsOutputPart(const wxString& fileName, const wxString& outputFileName,
                  const TemplateSplit* split);

// Where an input moved into the output folder lies at the end of a job of
// that number.
wxString MovedInputName(const wxString& moveFolder, const wxString& input, int number);
// The job name of an input moved into the output folder.
JobName MovedInputJobName(const wxString& moveFolder, const wxString& input);
