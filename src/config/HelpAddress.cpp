#include "HelpAddress.h"

#include "HostLanguage.h"
#include "TextTable.h"
#include "UConfig.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{

// The product has no web site of its own: the addresses it names are
// placeholders under the domain reserved for examples, which never leads
// anybody to somebody else's site. Every address the program shows is
// made here.
const wxString NationalSite = wxS("cz.example.com");
const wxString InternationalSite = wxS("www.example.com");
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

// A language code names a folder: only letters may do so, so that no stored
// language reaches outside the help.
bool IsLanguageCode(const wxString& code)
{
    if (code.empty())
        return false;
    for (const wxUniChar c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

wxString HelpStartPageIn(const wxString& folder, const wxString& code)
{
    if (!IsLanguageCode(code))
        return wxString();
    wxFileName page(folder, wxString());
    page.AppendDir(wxS("help"));
    page.AppendDir(code);
    page.SetFullName(HelpStartPage);
    return page.GetFullPath();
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
    if (folder.empty())
        return wxString();
    wxString path = HelpStartPageIn(folder, code);
    if (path.empty() || !wxFileExists(path))
        path = HelpStartPageIn(folder, wxS("EN"));
    if (!wxFileExists(path))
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
