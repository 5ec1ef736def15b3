#include "TextTable.h"

#include "HostLanguage.h"
#include "UConfig.h"

wxString ReadTextLanguageSetting(const UConfig& config)
{
    wxString code;
    // An empty entry names no language file; treat it like a missing one
    // rather than load English without marking any text as the user's own.
    if (!config.ReadString(wxS("/Main/Language"), &code) || code.empty())
        code = GetHostLanguage();
    return code;
}

wxString LoadConfiguredLanguage(const wxString& folder)
{
    BuildTextTable();
    wxString code;
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        code = ReadTextLanguageSetting(config);
    }
    LoadLanguage(code, folder);
    return code;
}
