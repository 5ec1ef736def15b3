#include "HelpAddress.h"

#include "HostLanguage.h"
#include "TextTable.h"
#include "UConfig.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{

const wxString NationalSite = wxS("www.felkstudio.cz");
const wxString InternationalSite = wxS("www.felkstudio.com");
const wxString LinkScheme = wxS("https://");

// Before the texts are loaded nobody has settled the folder and the language
// yet; the settings know both once the program has been installed.
void TakeLanguageFromSettings()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    wxString folder;
    if (!config.ReadString(wxS("/Path/Program Path"), &folder))
        return;
    SetTextFolder(folder);
    wxString language;
    if (!config.ReadString(wxS("/Main/Language"), &language))
        language = GetHostLanguage();
    SetTextLanguage(language);
}

wxString HelpFileIn(const wxString& folder, const wxString& code)
{
    wxString path = folder;
    if (!path.empty() && !wxFileName::IsPathSeparator(path.Last()))
        path += wxFileName::GetPathSeparator();
    return path + wxS("Vorlex") + code + wxS(".chm");
}

bool SomethingAt(const wxString& path)
{
    return wxFileExists(path) || wxDirExists(path);
}

} // namespace

wxString GetHelpFilePath()
{
    if (!IsLanguageLoaded())
        TakeLanguageFromSettings();

    wxString code = GetTextLanguage();
    if (code == wxS("SK"))
        code = wxS("CZ");

    const wxString folder = GetTextFolder();
    wxString path = HelpFileIn(folder, code);
    if (!SomethingAt(path))
        path = HelpFileIn(folder, wxS("EN"));
    if (!SomethingAt(path))
        return wxString();

    wxFileName full(path);
    full.MakeAbsolute();
    return full.GetFullPath();
}

wxString GetWebAddress(wxString* link)
{
    const wxString code = GetTextLanguage();
    const wxString& site = (code == wxS("CZ") || code == wxS("SK")) ? NationalSite : InternationalSite;
    if (link)
        *link = LinkScheme + site;
    return site;
}
