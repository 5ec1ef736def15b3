#include "wxVHelpController.h"

#include "DesktopLauncher.h"
#include "HelpAddress.h"
#include "KitHost.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace
{

HelpPageLauncher& Launcher()
{
    static HelpPageLauncher launcher;
    return launcher;
}

void Launch(const wxString& pagePath)
{
    // No program to open pages with is no error the user can act on: the
    // help simply does not open.
    if (Launcher())
        Launcher()(pagePath);
    else
        OpenWithDesktop(pagePath.utf8_string());
}

// A page of the help folder is a plain file name: nothing that names
// another folder is opened.
bool IsPlainPageName(const wxString& page)
{
    return !page.empty() && page != wxS(".") && page != wxS("..") &&
           page.find_first_of(wxS("/\\")) == wxString::npos;
}

// The file name of a viewer path written with either kind of separator.
wxString ViewerFileName(const wxString& viewer)
{
    const size_t separator = viewer.find_last_of(wxS("/\\"));
    return separator == wxString::npos ? viewer : viewer.Mid(separator + 1);
}

// The viewer program of an open command: the quoted text at its start, or
// the text before the path less the one character before it (a quote or a
// blank), without a trailing quote.
wxString FindViewer(const wxString& command, const wxString& path)
{
    if (command.StartsWith(wxS("\"")))
    {
        const size_t close = command.find('"', 1);
        return close == wxString::npos ? command.Mid(1) : command.Mid(1, close - 1);
    }
    const size_t at = path.empty() ? wxString::npos : command.find(path);
    if (at == wxString::npos || at == 0)
        return wxString();
    wxString viewer = command.Left(at - 1);
    if (viewer.EndsWith(wxS("\"")))
        viewer.RemoveLast();
    viewer.Trim(true);
    return viewer;
}

} // namespace

void SetHelpPageLauncher(HelpPageLauncher launcher)
{
    Launcher() = std::move(launcher);
}

wxString HelpViewerCommand(const wxString& openCommand, const wxString& path, int topicId)
{
    if (topicId < 0 || openCommand.empty())
        return openCommand;
    const wxString viewer = FindViewer(openCommand, path);
    if (ViewerFileName(viewer).CmpNoCase(wxS("hh.exe")) != 0)
        return openCommand;
    return wxString::Format(wxS("\"%s\" -mapid %i \"%s\""), viewer, topicId, path);
}

wxVHelpController::wxVHelpController(wxWindow* parent) : wxHelpControllerBase(parent)
{
}

bool wxVHelpController::Initialize(const wxString&)
{
    return true;
}

bool wxVHelpController::LoadFile(const wxString&)
{
    return true;
}

bool wxVHelpController::DisplayContents()
{
    const wxString start = GetHelpFilePath();
    if (!start.empty())
        Launch(start);
    return true;
}

bool wxVHelpController::DisplaySection(int topicId)
{
    const KitHost* host = GetKitHost();
    if (topicId < 0 || host == nullptr)
        return DisplayContents();
    return DisplayPage(host->GetHelpTopicPage(topicId));
}

bool wxVHelpController::DisplaySection(const wxString&)
{
    return DisplayContents();
}

bool wxVHelpController::DisplayBlock(long blockNo)
{
    return DisplaySection(static_cast<int>(blockNo));
}

bool wxVHelpController::KeywordSearch(const wxString&, wxHelpSearchMode)
{
    return DisplayContents();
}

bool wxVHelpController::Quit()
{
    return true;
}

bool wxVHelpController::DisplayPage(const wxString& page)
{
    const wxString start = GetHelpFilePath();
    if (start.empty())
        return true;
    if (IsPlainPageName(page))
    {
        const wxFileName topic(wxFileName(start).GetPath(), page);
        if (topic.FileExists())
        {
            Launch(topic.GetFullPath());
            return true;
        }
    }
    Launch(start);
    return true;
}

void OpenHelpContents()
{
    wxVHelpController help;
    help.DisplayContents();
}
