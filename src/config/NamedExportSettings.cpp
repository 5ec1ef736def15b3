/*
 * Reads, writes and copies the named export settings, stored as entries with the keys "0", "1",
 * "2" and so on. An entry that does not load is carried along as raw text in the damaged list, so
 * a rewrite keeps it. Each read or write moves the store into the group and PathKeeper moves it
 * back, on early exits too.
 */
#include "NamedExportSettings.h"

#include "UConfig.h"

#include <algorithm>

namespace
{

// The key's list position; -1 for a key that is no plain number.
long KeyNumber(const wxString& key)
{
    unsigned long number = 0;
    if (key.empty() || !key.ToULong(&number, 10) || number > 0x7fffffffUL)
        return -1;
    // ToULong alone also takes a sign or leading blanks, so each character must be a digit.
    for (const wxUniChar c : key)
        if (c < '0' || c > '9')
            return -1;
    return static_cast<long>(number);
}

// The group's keys, numbers first in their order, then the rest as listed.
std::vector<wxString> KeysInListOrder(UConfig& store)
{
    std::vector<wxString> keys;
    wxString key;
    long cookie = 0;
    for (bool more = store.GetFirstEntry(key, cookie); more; more = store.GetNextEntry(key, cookie))
        if (!key.empty())
            keys.push_back(key);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const wxString& a, const wxString& b)
                     {
                         const long first = KeyNumber(a);
                         const long second = KeyNumber(b);
                         // Two keys that are no numbers compare as equal, and the stable sort
                         // keeps their order: "10", "x", "2" becomes "2", "10", "x".
                         if (first < 0 || second < 0)
                             return first >= 0 && second < 0;
                         return first < second;
                     });
    return keys;
}

// Puts the handle back into the group it was in.
class PathKeeper
{
public:
    explicit PathKeeper(UConfig& store) : store(store), old(store.GetPath()) {}
    ~PathKeeper() { store.SetPath(old.empty() ? wxString(wxS("/")) : old); }
    PathKeeper(const PathKeeper&) = delete;
    PathKeeper& operator=(const PathKeeper&) = delete;

private:
    // A reference, so the store must outlive the keeper.
    UConfig& store;
    wxString old;
};

} // namespace

NamedExportSettings ReadNamedExportSettings(UConfig& store, int unit)
{
    NamedExportSettings out;
    PathKeeper keeper(store);
    store.SetPath(NamedExportSettingsGroup);
    for (const wxString& key : KeysInListOrder(store))
    {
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

bool WriteNamedExportSettings(UConfig& store, const std::vector<const ExportSetting*>& settings,
                              const std::vector<wxString>& damaged, int unit)
{
    PathKeeper keeper(store);
    // Without this, a shorter list would leave the old entries with higher numbers behind.
    store.DeleteGroup(NamedExportSettingsGroup);
    store.SetPath(NamedExportSettingsGroup);
    bool ok = true;
    int key = 0;
    for (const ExportSetting* setting : settings)
    {
        // A null setting writes nothing but uses up its number: with a null in the middle of
        // three, the keys are 0 and 2, and damaged texts start at 3.
        if (setting)
            ok &= setting->SaveToConfig(store, wxString::Format("%i", key), unit);
        ++key;
    }
    // Damaged texts move behind the good entries. A failed write clears ok, yet the rest is still
    // written.
    for (const wxString& text : damaged)
        ok &= store.WriteString(wxString::Format("%i", key++), text);
    return ok;
}

bool CopyNamedExportSettings(UConfig& source, UConfig& target, int unit)
{
    NamedExportSettings named;
    // A source without the group still empties the target's group.
    if (source.HasGroup(NamedExportSettingsGroup))
        named = ReadNamedExportSettings(source, unit);
    // Points into named.entries, which must not change until the write is done.
    std::vector<const ExportSetting*> settings;
    for (const ExportSetting& setting : named.entries)
        settings.push_back(&setting);
    return WriteNamedExportSettings(target, settings, named.damaged, unit);
}
