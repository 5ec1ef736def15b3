#pragma once
// The output files of an automatic job: the engine names every PDF it saved
// for the job's requestor, and whoever runs the job (a hot folder, a job run
// from the command line) lists them in its report. The entries of the report
// itself go through AddJobReportEntry (SourceCheckDialogs.h).

#include <cstdint>
#include <functional>

#include <wx/string.h>

using JobOutputFileHandler = std::function<void(int32_t requestor, const wxString& path)>;

// Installs the handler (an empty one removes it).
void SetJobOutputFileHandler(JobOutputFileHandler handler);

// Records a saved output file of the requestor's job; nothing without a
// handler.
void AddJobOutputFile(int32_t requestor, const wxString& path);
