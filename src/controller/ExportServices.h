#pragma once
// What the export of a job asks of the code around it beyond the engine's
// export sequence and the walk, which it calls directly: the source and
// variable-data checks, the preflight check of one imposition, the export
// options dialog and the job report. Installed at start; while an entry is
// empty the export answers as noted beside it. The entries for the export
// sequence and the walk replace the direct calls where they are set.

#include <cstdint>
#include <functional>

#include <wx/string.h>

class CProstredi;
class CSkupMont;
class DataProstredi;
class ExportSetting;
class Montaz;

// Export kinds (bits) and modes.
enum ExportKind : int
{
    ExportWholeSheets = 1,
    ExportStaticContent = 2,
    ExportVariableContent = 4,
};

enum ExportMode : int
{
    ExportCurrentImposition = 6400,
    ExportEachImposition = 6401,
    ExportAllInOne = 6402,
};

struct ExportServices
{
    // Replacements of the engine's export sequence (ExportCommands.h).
    std::function<void(int32_t requestor)> clearExportStopNotice;
    std::function<bool(int32_t requestor)> isRequestCancelled;
    std::function<void(int32_t requestor, int32_t total)> beginExport;
    std::function<void(int32_t requestor)> queueFinishExport;
    // The interface's parts: the close-after-export request, the cancel of
    // queued preview renders. Empty: nothing.
    std::function<bool()> requestCloseAfterExport;
    std::function<void()> cancelAllPreviewRequests;
    // A file was imported again: its queued renders are cancelled and its
    // thumbnails dropped, so that no old picture of it is shown.
    std::function<void(const wxString& path)> dropPreviewsOfFile;

    // A replacement of the walk over the sheets of the document given (the
    // export's own copy, not the live document): the start imposition, the
    // suffix of the file names, the mode, the exported flag (out), the
    // progress total, the kind, the output path and the rotate-back choice.
    std::function<bool(CProstredi& controller, DataProstredi& document, Montaz* start,
                       const wxString& suffix, int mode, bool& exported, int32_t total, int kind,
                       const wxString& outputPath, bool rotateBack)>
        exportImpositions;

    // Verifies the copy's source documents against the files: bits 1 the
    // copy was updated, 2 or 4 the sources cannot be used, 8 a problem
    // already reported. Empty: 0.
    std::function<int(CProstredi& controller, DataProstredi& copy)> verifySources;
    // Links the copy's variable data; the same bits. Empty: 0.
    std::function<int(CProstredi& controller, DataProstredi& copy, int32_t requestor,
                      const wxString& dataPath, const wxString& dataName)>
        linkVariableData;

    // A replacement of the walk's test whether the back side may be turned
    // (two-sidedness is tested by the caller).
    std::function<bool(const Montaz& imposition)> isBackRotationCandidate;
    // Lays the imposition out and checks it with the setting: answers the
    // severity (1 errors, 2 warnings, 4 neither, -1 no result) and the
    // summary text. Empty: 4.
    std::function<int(CProstredi& controller, Montaz& imposition, const ExportSetting& setting,
                      wxString& summary)>
        checkImposition;
    // The export options dialog on a copy of the setting in force; true
    // when the user accepted it. Empty: the dialog is not shown.
    std::function<bool(CProstredi& controller, ExportSetting& setting)> editExportOptions;
    // Headless: writes the check part of the running job report for the
    // job being exported (laid out already). Empty: nothing.
    std::function<void(CProstredi& controller, CSkupMont& job)> writeCheckReport;
};

void SetExportServices(const ExportServices& services);
ExportServices GetExportServices();
