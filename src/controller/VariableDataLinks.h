#pragma once
// Finding an imposition's variable-data file again and checking, record by
// record, the links of variable PDF marks: a field that should name a PDF
// file, a page-number field, and the pages a named file has.

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class CSkupMont;
class CustomMark;
class FFArrayFiles;
class ImportFile;
class Krizky;
class Montaz;
class PdfSoubory;

// Counters of one imposition's link failures. The first three count
// failures of marks whose output is printed (they prevent export), the
// last three the same failures of the other marks.
class PoctyError
{
public:
    virtual ~PoctyError() = default;

    // A named file that is not found (once per file while the list has
    // room, then once per record).
    int32_t notfound = 0;
    // A page field that is not a positive number, or a needed file with
    // fewer pages than needed.
    int32_t pageerrors = 0;
    // A file field that is empty or blank.
    int32_t emptylinks = 0;
    int32_t othernotfound = 0;
    int32_t otherpageerrors = 0;
    int32_t otheremptylinks = 0;

    bool Any() const
    {
        return notfound > 0 || pageerrors > 0 || emptylinks > 0 || othernotfound > 0 ||
               otherpageerrors > 0 || otheremptylinks > 0;
    }
};

// One file named by failing records.
class FileRecord
{
public:
    virtual ~FileRecord() = default;

    // The name as the data gives it, or for a field the data lacks the
    // field's text and number.
    wxString name;
    // Record numbers from 1; 0 for a missing field.
    std::vector<int32_t> records;
    bool required = false;
    bool fieldmissing = false;
};

class FileRecords
{
public:
    virtual ~FileRecords() = default;

    // A new entry for the name (true), or the record added to the entry
    // that has it (false). Tabs in the name show as "[TAB]"; an entry keeps
    // at most limit record numbers.
    bool Add(const wxString& name, int recordIndex, bool required, bool fieldMissing, int limit);
    std::size_t size() const { return entries.size(); }
    const FileRecord& operator[](std::size_t i) const { return entries[i]; }

private:
    std::vector<FileRecord> entries;
};

// The result of one imposition's link check.
class LinksError
{
public:
    virtual ~LinksError() = default;

    PoctyError counts;
    FileRecords records;
};

// How many file entries and record numbers a list keeps: 100 for the job
// report, 20 for a message.
int GetRecordListLimit(bool report);
// The larger of 90 and the length.
int GetWrapWidth(int length);

// The one file in folder that matches pattern (such as "*.csv"). Answers how
// many regular files match; out is set only when exactly one does, so that
// a folder holding several candidates never has one picked for it.
int FindFirstFileMatching(wxString& out, const wxString& folder, const wxString& pattern);

// Whether the imposition shows custom marks and one of them varies with
// the records of a data file.
bool UsesVariableData(Montaz& imposition);

// The stored path resolved under folder: its relative folders appended, and
// without an extension the name with "csv", then "txt". False when either is
// empty or no such file exists.
bool ResolveDataFileInFolder(wxString& out, const wxString& folder, const wxString& storedPath);

// Looks for the data file of the settings: the stored path, the same under
// folder and under the data's default folder, extraPath under those two,
// then (unless exactOnly) the stored name in either folder and finally the
// one "*.csv" or else the one "*.txt" of the default folder, then of folder.
// out is empty when nothing was found. A folder with more than one file of
// the pattern gives none: its files are added to ambiguous when given.
wxString& FindDataFile(wxString& out, const ImportFile& data, const wxString& folder,
                       const wxString& extraPath, bool exactOnly,
                       wxArrayString* ambiguous = nullptr);

// Checks one data field of a variable PDF mark over the first records:
// as a file field (blank values count empty links, names not found are
// listed and counted) or as a page field (values must be whole numbers
// above 0). needed (may be null) tracks the files and pages the marks use.
bool CheckMarkFieldLinks(Krizky& marks, PoctyError* counts, FileRecords* records, int field,
                         bool fileField, FFArrayFiles* needed, CustomMark* mark, bool automatic);

// Checks every variable PDF mark of the imposition and the page counts of
// the needed files. exportPossible is cleared by a failure of a mark whose
// output is printed. Without counters the failures decide the result.
bool CheckMarkLinks(Krizky& marks, PoctyError* counts, FileRecords* records, FFArrayFiles* needed,
                    PdfSoubory* markFiles, bool* exportPossible, bool automatic);

// The same for one imposition of the job; with a main window waiting on
// the GUI thread the check runs on a worker.
bool LinkMarksOfMontaz(CSkupMont& job, Montaz* imposition, Krizky& marks, PoctyError* counts,
                       FileRecords* records, bool* exportPossible);

// The PDF pages that variable marks show on the current sheet of the
// imposition, by file with the highest page.
void CollectCurrentSheetPdfNeeds(Montaz& current, FFArrayFiles& needed);

// Installs the variable-data pass of the export's copy.
void InstallVariableDataLinking();
