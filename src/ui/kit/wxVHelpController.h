#pragma once

#include <functional>

#include <wx/helpbase.h>

// The help is a folder of HTML pages per language (GetHelpFilePath gives its
// start page), opened in the desktop's browser. GUI thread only.

// Opens one page, given by its full path, without waiting. The default runs
// "xdg-open" on it; tests install a recorder. Null restores the default.
using HelpPageLauncher = std::function<void(const wxString& pagePath)>;
void SetHelpPageLauncher(HelpPageLauncher launcher);

// The command that opens a compiled help file on a topic: when the viewer of
// openCommand (the registered open command for path) is "hh.exe", the form
// with "-mapid" and the topic id; otherwise openCommand unchanged, which
// shows the start page. A negative topic id leaves openCommand unchanged too.
wxString HelpViewerCommand(const wxString& openCommand, const wxString& path, int topicId);

// Opens the help of the interface language. It keeps nothing: the help is
// always the one GetHelpFilePath gives at the moment of the call, and
// without one nothing opens and nothing is said.
class wxVHelpController : public wxHelpControllerBase
{
public:
    explicit wxVHelpController(wxWindow* parent = nullptr);

    bool Initialize(const wxString& file) override;
    bool LoadFile(const wxString& file = wxEmptyString) override;
    // The start page; always true.
    bool DisplayContents() override;
    // The page of the topic (the main window's topic table names it), else
    // the start page; always true.
    bool DisplaySection(int topicId) override;
    // The start page; always true.
    bool DisplaySection(const wxString& section) override;
    bool DisplayBlock(long blockNo) override;
    bool KeywordSearch(const wxString& keyword, wxHelpSearchMode mode = wxHELP_SEARCH_ALL) override;
    bool Quit() override;

    // The page named page (a file of the help folder) when it exists, else
    // the start page; always true.
    bool DisplayPage(const wxString& page);
};

// Opens the start page of the installed help; nothing when there is none.
// GUI thread.
void OpenHelpContents();
