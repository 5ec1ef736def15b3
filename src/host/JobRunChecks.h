#pragma once
// What a job run looks at before it opens the job: the job file, the path
// of the imposed PDF and the job's source files. Each answers why the run
// cannot go on, as a text for its one error line that names the file; an
// empty text when nothing is wrong.

#include <wx/arrstr.h>
#include <wx/string.h>

namespace host
{

// The job file: missing, not a regular file, or unreadable.
wxString JobFileProblem(const wxString& path);

// The path of the imposed PDF: only a regular file (or a link to one) is
// ever replaced. Nothing at the path is opened: opening a FIFO for writing
// would wait for a reader for ever.
wxString OutputPathProblem(const wxString& path);

// The source files a ".vlx" job names, in its order; empty for an XML job
// or a file whose table cannot be read (opening the job reports that).
wxArrayString JobSourceFiles(const wxString& jobPath);

// A source file: missing, not a regular file, unreadable, or an image that
// the image loader cannot read (its header is read). With readPdfs, a PDF
// is read too: damaged, encrypted with a password or without pages. PDFs
// are opened through the viewer's documents: host thread only.
wxString SourceFileProblem(const wxString& path, bool readPdfs);

} // namespace host
