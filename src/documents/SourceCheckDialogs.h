#pragma once

#include <cstdint>
#include <functional>

#include <wx/string.h>

class wxWindow;

// What checking the source files asks of the interactive user and of the job
// report. The message boxes, the file dialog and the reports live far above
// this library; the application installs handlers at start. Only the
// interactive user (requestor 0) ever reaches the message box and the file
// dialog: the check decides for automatic jobs itself.

// Button flags of a message box, also its answers.
enum SourceCheckButton : int
{
    SourceCheckOk = 1,
    SourceCheckCancel = 2,
    SourceCheckYes = 4,
    SourceCheckNo = 8,
    SourceCheckIgnore = 16,
    SourceCheckExtra = 64,
};

// One message box.
struct SourceCheckMessage
{
    // Not owned; may be null.
    wxWindow* parent = nullptr;
    // The key under which the user's answer may be remembered.
    int messageId = 0;
    // Offer the do-not-show-again box.
    bool showCheckBox = false;
    // SourceCheckButton flags.
    int buttons = SourceCheckOk;
    wxString message;
    wxString title;
    // Labels replacing the Yes, the extra and the No button; empty keeps the
    // standard label.
    wxString yesLabel;
    wxString extraLabel;
    wxString noLabel;
};

// Shows the box on the GUI thread and answers the button chosen (a
// remembered answer without showing it); 0 when the box was closed otherwise.
using SourceCheckMessageHandler = std::function<int(const SourceCheckMessage& message)>;

// A file dialog for opening one existing file, with no parent: message,
// default folder, default file name and wildcard. True and the chosen path
// when the user chose a file.
using SourceCheckFileHandler =
    std::function<bool(const wxString& message, const wxString& folder, const wxString& fileName,
                       const wxString& wildcard, wxString& chosenPath)>;

// Appends an entry to the open job report of the requestor; nothing when that
// requestor has none.
using JobReportEntryHandler = std::function<void(int32_t code, int32_t requestor,
                                                 const wxString& text, const wxString& detail)>;

void SetSourceCheckMessageHandler(SourceCheckMessageHandler handler);
void SetSourceCheckFileHandler(SourceCheckFileHandler handler);
void SetJobReportEntryHandler(JobReportEntryHandler handler);

// Without a handler the box is not shown and the answer is 0.
int ShowSourceCheckMessage(const SourceCheckMessage& message);
// Without a handler no file is chosen.
bool ChooseSourceFile(const wxString& message, const wxString& folder, const wxString& fileName,
                      const wxString& wildcard, wxString& chosenPath);
// Without a handler the entry goes nowhere.
void AddJobReportEntry(int32_t code, int32_t requestor, const wxString& text,
                       const wxString& detail);
