/*
 * Moves the display colours between the user table and their settings group. Loading walks the
 * stored entries, turns each name into an index and lets ParseDisplayColour check, upgrade and
 * apply the text; saving rebuilds the group from the table. The functions that take a config hold
 * the preferences lock, and loading and saving enter a group for relative names and leave the path
 * at "/Main".
 */
#include "StoredColors.h"

#include "PredvolbyData.h"
#include "UConfig.h"
#include "VersionText.h"
#include "ZobrBarvy.h"

#include <climits>
#include <mutex>

namespace
{

const wxString ColorsGroup = wxS("/Colors");
const wxString MainGroup = wxS("/Main");

bool IsDroppedForVersion(int index, const wxString& storedVersion)
{
    if ((index == 16 || index == 17) && IsVersionOlder(storedVersion, wxS("2.0.0.0")))
        return true;
    if ((index == 14 || index == 33 || index == 34) &&
        IsVersionOlder(storedVersion, wxS("2.0.0.9473")))
        return true;
    return false;
}

} // namespace

wxString FormatDisplayColour(int index)
{
    if (!ZobrBarvy::IsValidIndex(index))
        return wxString();
    return GetDisplayColours().GetUserEntry(index).ToText();
}

void ParseDisplayColour(int index, wxString text, const wxString& storedVersion)
{
    if (!ZobrBarvy::IsValidIndex(index) || IsDroppedForVersion(index, storedVersion))
        return;
    ZBarva entry;
    // The text is read into a local entry, so one that fails to read changes nothing in the table.
    if (!ZBarva::FromText(text, entry))
        return;
    // Versions before 1.4.0.1940 shipped a paler position fill by default;
    // a stored copy of that old default takes the new one.
    if (index == 4 && entry.fillColour == wxColour(200, 255, 255) &&
        IsVersionOlder(storedVersion, wxS("1.4.0.1940")))
        entry.fillColour = wxColour(160, 255, 255);
    // 101 was a dash style that no longer exists.
    if (entry.penStyle == 101)
        entry.penStyle = ZBarva::PenShortDash;
    ApplyDisplayColour(index, entry);
}

void LoadColors(const PredvolbyData& prefs, UConfig& config)
{
    std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
    const wxString version = prefs.GetVersion();
    config.SetPath(ColorsGroup);
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more;
         more = config.GetNextEntry(name, cookie))
    {
        long index = 0;
        wxString text;
        // Names that are not decimal numbers within an int are skipped, which keeps the cast below
        // from wrapping. Indexes beyond the table are turned away by ParseDisplayColour.
        if (!name.ToLong(&index, 10) || index < 0 || index > INT_MAX ||
            !config.ReadString(name, &text))
            continue;
        ParseDisplayColour(static_cast<int>(index), text, version);
    }
    config.SetPath(MainGroup);
}

bool SaveColors(UConfig& config)
{
    std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
    bool ok = true;
    // The whole group goes first, so entries for indexes the table does not have do not linger.
    if (config.HasGroup(ColorsGroup))
        ok = config.DeleteGroup(ColorsGroup);
    config.SetPath(ColorsGroup);
    const int count = GetDisplayColours().GetCount();
    // The write stands left of the &&, so it runs even after an earlier one failed.
    for (int index = 0; index < count; ++index)
        ok = config.WriteString(wxString::Format(wxS("%i"), index), FormatDisplayColour(index)) &&
             ok;
    config.SetPath(MainGroup);
    return ok;
}

void DeleteStoredColors(UConfig& config)
{
    std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
    config.DeleteGroup(ColorsGroup);
    ResetDisplayColours();
}
