#pragma once
// The file-level rules of the hot folders' inputs: when a file may be taken
// as a job input, the time by which waiting files are ordered, how a
// folder's files are listed in that order, and how a folder named as an
// input is replaced by the input files inside it.

#include "InputEntries.h"
#include "InputFile.h"
#include "WorkRecords.h"
#include "wxVDateTime.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

#include <wx/arrstr.h>
#include <wx/string.h>

class FileCompleteness;

// The path made absolute and normalised ("." and ".." resolved in the
// text); empty for an empty path.
wxString GetAbsolutePath(const wxString& path);

// Whether the file may be taken as a job input now: a name free of the
// characters Windows names may not hold, an accepted input type (no TMP),
// and complete by the tracker's rules (which also make it a readable regular
// file, not a link, not hidden).
bool IsUsableInputFile(const wxString& path, FileCompleteness& completeness);

// The later of the file's modification time and its birth time, else of its
// modification and status-change times: a file copied or renamed into a
// folder counts as new. Invalid when the file cannot be looked at. A link
// is looked at as itself.
wxVDateTime GetArrivalTime(const wxString& path);

// A line for the service's output about a file left aside; each file is told
// once per FolderLister.
using ListingNotice = std::function<void(const wxString& line)>;

// Lists folders for the scan. Each listing reads the folder once and looks
// at each visible entry once (not following links); the type of a file it
// saw as a regular file is judged by its name alone. Within a scan cycle
// the reads may be kept (KeepReads) so that the candidate search and the
// folder step that follows it list a folder once: whoever moves files of a
// folder drops the kept reads (DropReads) before its next listing.
class FolderLister
{
public:
    explicit FolderLister(ListingNotice notice = ListingNotice()) : m_notice(std::move(notice)) {}

    // Every regular file of the folder matching the mask (letter case
    // ignored; "*.xml" asks for control files) as a candidate with its
    // arrival time, folder index 0 and kind 0, oldest first and ties by
    // name. Without control files only accepted input files (no TMP) are
    // listed. Hidden files, links and subfolders are never listed, nor
    // names that are not valid UTF-8 or hold a character Windows names may
    // not hold (told once through the notice). With `looks`, each listed
    // file's look is refreshed (FileCompleteness::Refresh) with what the
    // read saw. False when the folder cannot be opened or nothing was
    // listed.
    bool CollectFiles(const wxString& folder, const wxString& mask, CasList& candidates,
                      FileCompleteness* looks = nullptr);
    // The visible symbolic links of the folder, as paths sorted by name. A
    // link is never a job's input: the scan moves it aside as itself.
    wxArrayString ListLinks(const wxString& folder);

    // From now on a folder's read is kept and serves its later listings,
    // until DropReads; StopKeeping keeps no new read but leaves those kept.
    void KeepReads() { m_keep = true; }
    void StopKeeping() { m_keep = false; }
    void DropReads() { m_kept.clear(); }

    // One visible entry of a read: a regular file or a symbolic link.
    struct Entry
    {
        std::string name; // as the folder holds it
        bool link = false;
        struct stat status{}; // a regular file's, as lstat gives it
        wxVDateTime arrival; // a regular file's (GetArrivalTime)
    };
    struct Read
    {
        bool opened = false;
        std::vector<Entry> entries; // sorted by name
    };

private:
    // What a listing needs to know of a file's name, worked out once per
    // path: a scan lists the same files every cycle, and decoding and
    // judging each name again was most of a listing's work.
    struct NameFacts
    {
        wxString path; // folder and name; empty when the name is not UTF-8
        wxString lower; // the name in lower case, for a mask
        bool validChars = false; // no character Windows names may not hold
        bool acceptedInput = false; // an accepted input type (no TMP)
    };
    // Beyond this many paths the facts are worked out afresh.
    static constexpr std::size_t MaxNameFacts = 50000;

    const Read& ReadFolder(const wxString& folder, Read& fresh);
    const NameFacts& FactsOf(const std::string& rawPath, const wxString& folder,
                             const std::string& rawName);
    void TellOnce(const wxString& line);

    ListingNotice m_notice;
    wxArrayString m_told;
    bool m_keep = false;
    std::map<wxString, Read> m_kept;
    std::unordered_map<std::string, NameFacts> m_facts; // by the path's bytes
};

// Replaces a folder named at `position` of the input list by the accepted
// input files inside it (sorted by name): the first takes the entry's place,
// the others follow it and `position` ends on the last one. A file replaces
// the entry in place, or is appended when the position lies outside the list
// (the position then moves on by one). A folder without accepted files or a
// path that is neither leaves the list unchanged. New entries carry the
// entry's end action and page group; appended ones skip a path already
// present. TMP files are never accepted here.
void ExpandInputEntry(const InputFile& entry, PoleInputFile& list, int& position);
