#pragma once

// The walk of an export over the sheets of a job: the output file of every
// imposition, the ordered list of sheets to write, and the walk that opens
// output documents, writes sheet sides and saves each document when the
// export setting in force says a file is complete (split by sides or by
// sheet count, sheets and sides reversed).

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

class CProstredi;
class CSkupMont;
class DataProstredi;
class ExportSetting;
class Montaz;

// One entry of the walk: a sheet (from 1) of an imposition and its page key
// (the next page number of the sheet; 0 for static content).
struct ReverseGroup
{
    int sheet = 0;
    int pageKey = 0;
    Montaz* imposition = nullptr;
};
using ReverseGroupArray = std::vector<ReverseGroup>;

// The output of one imposition: its file name and its variable-data record
// count (at most 20).
struct MontazInfo
{
    wxString fileName;
    int recordCount = 0;
};
using ExportOutputMap = std::unordered_map<const Montaz*, MontazInfo>;

// One sheet side to write into the open output document.
struct SheetSideRequest
{
    Montaz* imposition = nullptr;
    int sheet = 0;
    bool back = false;
    int kind = 1;
    // Which parts the side carries: (true, false) for the front and
    // (false, true) for the back when fronts and backs go to separate
    // files, else both.
    bool frontPart = true;
    bool backPart = true;
    ExportSetting* setting = nullptr;
};

// Writes one sheet side (the editing code's Montaz::ExportSheetSide, which
// queues the sheet page, its marks and placed pages); false stops the walk.
using SheetSideWriter = std::function<bool(const SheetSideRequest& request)>;
// Installed at start by the code that draws sheets for export. Without one
// no side can be written and an export ends with nothing written.
void SetSheetSideWriter(SheetSideWriter writer);
SheetSideWriter GetSheetSideWriter();

// The export's test on an imposition for turning its back side: two-sided,
// printed on a perfector, with a plate that is not the sheet.
bool IsBackRotationCandidate(const Montaz& imposition);

// 1 + the highest page number on the sheet (from 1) or on the nearest
// earlier sheet that holds pages; 0 when none does.
int GetNextPageNumber(const Montaz& imposition, int sheet);

// A name made from titles as one plain file name: separators and other
// characters a file name cannot hold become "_", and a name that would
// mean the folder itself or its parent ("", ".", "..") becomes "_".
wxString MakePlainFileName(const wxString& name);

// The output file name of an imposition or a job: a plain file name made
// of the base and the suffix, with ".pdf" added unless it ends so in any
// case. With an output path (a job without a main window) that path's file
// name takes the base's place, and the result stays in the path's folder.
wxString MakeOutputFileName(const wxString& base, const wxString& suffix, const wxString& outputPath);

// The walk over a list of entries. Every engine command goes out under the
// requestor.
class ExportWalk
{
public:
    struct Params
    {
        int32_t requestor = 0;
        // 6400 current imposition, 6401 one file per imposition, 6402 one
        // file for all.
        int mode = 6402;
        // 1 whole sheets, 2 static content, 4 variable content.
        int kind = 1;
        int32_t unit = 1;
        int32_t total = 0;
        bool rotateBack = false;
        // Count progress and let the user stop (with a main window or
        // without any controller).
        bool reportProgress = false;
    };

    ExportWalk(const Params& params, ExportSetting& setting, const ExportOutputMap& outputs,
               SheetSideWriter writer);

    // Writes the entries in order. False when the request was cancelled, the
    // user stopped, or a side could not be written; files already saved
    // stay saved, the open one is left to the stop's clean-up.
    bool Run(const ReverseGroupArray& entries, int32_t& progress);

private:
    bool SplitIntoFiles() const;
    bool FrontBackApart() const;
    bool BySheetCount() const;
    const MontazInfo& InfoOf(const Montaz* imposition) const;
    void EnterImposition(Montaz* imposition);
    void LeaveImposition();
    void MakeName(const ReverseGroup& entry, bool back);
    void SaveOpenFile();
    // One side of one entry; false ends the walk.
    bool WriteSide(const ReverseGroup& entry, bool back, bool partsApart, int32_t& progress);

    Params params;
    ExportSetting& setting;
    const ExportOutputMap& outputs;
    SheetSideWriter writer;

    wxString fileName;
    bool fileOpen = false;
    bool needName = true;
    int counter = 1;
    int countdown = 0;
    int64_t lastWakeMs = 0;
    // The imposition whose rotate-back values are applied, and the values
    // they replaced.
    Montaz* applied = nullptr;
    bool saved = false;
    int savedRotateBack = 0;
    bool savedBackTurned = false;
};

// Builds the entries of the walk for the whole job in reverse groups: runs
// of consecutive sheets with the same page key (across impositions when the
// document assigns pages across the job), each run last sheet first.
void BuildReverseGroups(const CSkupMont& job, bool acrossJob, ReverseGroupArray& list);

// The walk of a job (CSkupMont::ExportSheets): builds the entries for the
// mode, kind and order options, stores the variable-data counts in the
// output map and walks them. imposition is the one of mode 6400 (null for
// the other modes). False when nothing could be exported, the user stopped
// or the request was cancelled.
// When a run of sheets with one page key would be split between the files
// of two impositions, confirmSplitRuns is asked once ("MSG/SEPARATEEXPORTWARNING");
// false exports nothing. Left empty, the export goes on.
bool ExportJobSheets(CSkupMont& job, int mode, ExportOutputMap& outputs, Montaz* imposition, int kind,
                     ExportSetting& setting, int32_t& progress, const ExportWalk::Params& params,
                     const SheetSideWriter& writer, const std::function<bool()>& confirmSplitRuns = {});

// The controller's side (CProstredi::ExportImpositions): names the output of
// every imposition from the start imposition on and runs the walk over the
// document given (the export's own copy); the walk's result goes to
// exported. Always true.
bool ExportImpositions(CProstredi& controller, DataProstredi& document, ExportSetting& setting, int32_t requestor,
                       Montaz* start, const wxString& suffix, int mode, bool& exported, int32_t total, int kind,
                       const wxString& outputPath, bool rotateBack);
