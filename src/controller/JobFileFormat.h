#pragma once

#include "DataFile.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// The layout of a job file (".vlx" or XML) as the controller writes it: the
// header block, the job's own sections, one block per imposition and, for a
// job but not a template, the source-file table and the page groups.
namespace JobFile
{
constexpr int HeaderBlock = static_cast<int>(0x80000001u);
constexpr int ImpositionBlock = static_cast<int>(0x80000002u);
constexpr int SourceFilesBlock = static_cast<int>(0x80000007u);
constexpr int GroupListBlock = static_cast<int>(0x80000009u);
constexpr int MarkFilesBlock = static_cast<int>(0x8000000Eu);

// Header.
constexpr int TagKind = 1;
constexpr int TagImpositionCount = 2;
constexpr int TagSharedPages = 3;
constexpr int TagLengthUnit = 4;
constexpr int TagLineUnit = 5;
constexpr int TagFileName = 14;
constexpr int TagFilePath = 15;
constexpr int TagSaved = 16;
constexpr int TagLimitBleed = 237;
constexpr int TagBleedLimit = 238;
// Inside an imposition block.
constexpr int TagImpositionId = 17;
constexpr int TagImpositionName = 18;
// Source-file and mark-file records.
constexpr int TagFileCount = 87;
constexpr int TagPath = 88;
constexpr int TagPageCount = 89;
constexpr int TagGroupId = 91;
constexpr int TagSize = 202;
constexpr int TagTime = 203;
constexpr int TagFileType = 253;

// Kind flags: bit 0 several impositions, bit 1 a template.
constexpr unsigned KindSeveral = 1;
constexpr unsigned KindTemplate = 2;

// The file versions this program knows.
constexpr int FirstKnownVersion = 1;
constexpr int LastKnownVersion = 18;
// An XML job file starts at this version.
constexpr int XmlVersion = 7;
// Source files other than PDF raise a job file to this version.
constexpr int NonPdfSourceVersion = 3;

// Bits of the remembered folders (CProstredi::GetFolderOfKind).
enum FolderKind : int
{
    FolderOfJob = 1,
    FolderLastPdf = 2,
    FolderLastImpo = 4,
    FolderLastTemplate = 8,
    FolderUserData = 16,
    FolderProgram = 32,
    FolderSamples = 64,
    FolderTemplates = 128,
    FolderLastOpened = 256,
};

// The version number without the data file's other bits.
inline int VersionNumber(const DataFile& file)
{
    return file.GetFileVersion() & 0xFFFF;
}
} // namespace JobFile

// A job file whose kind says template (2 or 3); every XML file counts as one.
// Rewinds the file.
bool IsTemplateFile(DataFile& file);

// The dialogs that the file commands show with a main window. The main
// window installs them; until then (and always without a main window) no
// message is shown and no file is chosen.
struct JobFileDialogs
{
    // A message box parented by the main window; buttons are wxOK, wxYES_NO,
    // wxCANCEL combined. Answers wxID_OK, wxID_YES, wxID_NO or wxID_CANCEL.
    std::function<int(int messageId, const wxString& text, const wxString& title, long buttons)>
        showMessage;
    // A file dialog; paths receives the chosen full paths. False: cancelled.
    std::function<bool(bool save, bool multiple, const wxString& title, const wxString& filter,
                       const wxString& folder, const wxString& defaultName, wxArrayString& paths)>
        chooseFiles;
    // A message box with the do-not-ask-again box; remember receives its
    // state. Not installed: showMessage asks without the box.
    std::function<int(int messageId, const wxString& text, const wxString& title, long buttons,
                      bool& remember)>
        askRememberable;
};

void SetJobFileDialogs(const JobFileDialogs& dialogs);
const JobFileDialogs& GetJobFileDialogs();
// A file question that the user may ask not to be shown again: an answer
// remembered for the message id is given without a box; an answer given
// with the box ticked is remembered, unless it is one of neverRemembered
// (a Cancel that would refuse every later file unseen). No dialogs
// installed: noAskAnswer.
int AskJobFileQuestion(int messageId, const wxString& text, const wxString& title, long buttons,
                       const std::vector<int>& neverRemembered, int noAskAnswer);
