#pragma once

// Finding, checking and re-reading the PDF files that the marks show, and
// the questions asked when one of them has moved.

#include <cstdint>

#include <wx/string.h>

class CPdfPage;
class PdfSoubory;
class wxWindow;

// Answers of the file-not-found box.
enum class MissingFileAnswer
{
    Ok,
    Cancel,
    // Anything else: the box was closed some other way, or answered from a
    // remembered choice.
    Other,
};

// What the file-not-found box shows: the texts already filled in.
struct MissingFileQuestion
{
    wxWindow* parent = nullptr;
    // The box's message id, by which a remembered answer is kept.
    int messageId = 3;
    // The box offers no "do not show again" choice.
    bool offerDontShowAgain = false;
    wxString message;
    wxString title;
};

// What the file dialog shows.
struct MissingFileDialog
{
    wxWindow* parent = nullptr;
    wxString message;
    wxString defaultFolder;
    wxString defaultFile;
    wxString wildcard;
    // wxFD_OPEN | wxFD_FILE_MUST_EXIST.
    long style = 0;
};

// The message box and the file dialog of the windows above the marks. The
// windows hand them down at start and bring the question to the GUI thread
// themselves. Until then nobody can be asked: a missing file stays missing.
struct MarkFileDialogServices
{
    MissingFileAnswer (*askFileNotFound)(const MissingFileQuestion& question) = nullptr;
    // The dialog's end code (5100 for OK) with the chosen path.
    int (*chooseFile)(const MissingFileDialog& dialog, wxString& path) = nullptr;
};

// Replaces both entry points; a default-constructed record removes them.
void SetMarkFileDialogServices(const MarkFileDialogServices& services);

// The dialog's end code for OK.
constexpr int MarkFileDialogOk = 5100;
// Shows the windows' file dialog; 0 (nothing chosen) without one or off
// the GUI thread, where no dialog may open.
int ShowMarkFileDialog(const MissingFileDialog& dialog, wxString& path);

// How the search for a missing file ended.
enum class LocateResult
{
    // The file exists (it was there, or the user chose another).
    Found,
    // The user cancelled.
    Cancelled,
    // The file is still missing and the path is unchanged: the user
    // dismissed the box otherwise, closed the file dialog, or nobody could
    // be asked.
    Missing,
};

// The file-not-found question for path; a chosen file replaces path.
LocateResult FindMissingFile(wxWindow* parent, wxString& path);
// True only when the file at path exists afterwards.
bool LocateMissingFile(wxWindow* parent, wxString& path);

// Has the engine check a mark page against its file (code 2066; the sender
// waits); true when the page is there. Without the engine the file is
// counted here.
bool QueueCheckPdfPage(int32_t requestor, CPdfPage& page, PdfSoubory& table, int unit);
// Has the engine read a mark page's file again (code 2067). The command
// borrows the page and the table, so the sender waits for it. Without the
// engine the file is counted here.
void QueueRefreshPdfPage(int32_t requestor, CPdfPage& page, PdfSoubory& table, int unit);
