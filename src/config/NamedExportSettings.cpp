#include "NamedExportSettings.h"

#include "UConfig.h"

namespace
{

// Puts the handle back into the group it was in.
class PathKeeper
{
public:
    explicit PathKeeper(UConfig& store) : store(store), old(store.GetPath()) {}
    ~PathKeeper() { store.SetPath(old.empty() ? wxString(wxS("/")) : old); }
    PathKeeper(const PathKeeper&) = delete;
    PathKeeper& operator=(const PathKeeper&) = delete;

private:
    UConfig& store;
    wxString old;
};

} // namespace

NamedExportSettings ReadNamedExportSettings(UConfig& store, int unit)
{
    NamedExportSettings out;
    PathKeeper keeper(store);
    store.SetPath(NamedExportSettingsGroup);
    wxString key;
    long cookie = 0;
    for (bool more = store.GetFirstEntry(key, cookie); more; more = store.GetNextEntry(key, cookie))
    {
        if (key.empty())
            continue;
        ExportSetting setting;
        if (setting.ResetAndLoadFromConfig(store, key, unit))
        {
            out.entries.push_back(setting);
            continue;
        }
        wxString text;
        if (store.ReadString(key, &text))
            out.damaged.push_back(text);
    }
    return out;
}

void WriteNamedExportSettings(UConfig& store, const std::vector<const ExportSetting*>& settings,
                              const std::vector<wxString>& damaged, int unit)
{
    PathKeeper keeper(store);
    store.DeleteGroup(NamedExportSettingsGroup);
    store.SetPath(NamedExportSettingsGroup);
    int key = 0;
    for (const ExportSetting* setting : settings)
    {
        if (setting)
            setting->SaveToConfig(store, wxString::Format("%i", key), unit);
        ++key;
    }
    for (const wxString& text : damaged)
        store.WriteString(wxString::Format("%i", key++), text);
}
