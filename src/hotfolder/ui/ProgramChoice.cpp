#include "ProgramChoice.h"

#include "FilePath.h"
#include "FileWildcard.h"
#include "MessageText.h"
#include "TextTable.h"
#include "wxInfo.h"
#include "wxVFileDialog.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace
{
constexpr int FileDialogOk = 5100;
} // namespace

wxString AskForProgramFile(wxWindow* parent, const wxString& title, const wxString& current)
{
    const wxFileName program(current);
    // The programs' filter text holds its own pattern, which takes every
    // file: a program is known by its execute permission, not by its name.
    wxVFileDialog dialog(parent, title, program.GetPath(),
                         program.GetFullName(), MakeFileWildcard({{GetTextForKey("HOT/FILESTOOPEN"), wxString()}}),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != FileDialogOk)
        return wxString();
    return dialog.GetPath();
}

bool AcceptProgramFile(wxWindow* parent, const wxString& path)
{
    if (IsStartableProgram(path))
        return true;
    wxInfo box(parent, NeverRememberedMessageId, false, InfoOk,
               FormatMsgStr(GetTextForKey("HOT/NOTAPROGRAM"), path), GetTextForKey("MSG/ERROR"));
    box.ShowModal();
    return false;
}
