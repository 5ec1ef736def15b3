/*
 * Turns size presets into comma-separated text and back, and keeps lists of them as name and text
 * pairs, either in the live settings store or in an ini file under the user data path. Whether the
 * store already holds presets decides the place: loading, saving and installing defaults ask that
 * first and turn to the file only when it does not. A save that cannot write the file falls back
 * to the store and then brings the other kind of preset over from the file. File writes go through
 * a temporary file that replaces the target at the end.
 */
#include "SizePresets.h"

#include "BackupArchive.h"
#include "IniText.h"
#include "LengthUnit.h"
#include "NumberText.h"
#include "UConfig.h"
#include "VDataTempFile.h"

#include <climits>

#include <wx/filename.h>
#include <wx/log.h>

namespace
{

// Leaves out untouched on failure, so callers set their default themselves. The whole field must
// be a decimal number: "12" passes, while "12a" and an empty field fail. The range check matters
// where long is wider than int, as 3000000000 would otherwise be cut.
bool ParseIntField(const wxString& field, int& out)
{
    long value = 0;
    if (field.empty() || !field.ToLong(&value, 10) || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

double ParseLengthField(const wxString& field, bool& damaged)
{
    double value = 0;
    if (!ParseDouble(field, &value))
    {
        // The flag is only ever raised here, so one bad field marks the whole preset however many
        // good ones follow.
        damaged = damaged || IsOutOfRangeNumber(field);
        return 0;
    }
    return value;
}

} // namespace

DataComboSize::DataComboSize(double width, double height, int unit)
    : DataCombo(false), width(width), height(height), unit(unit)
{
}

DataComboSize::DataComboSize(const wxString& text, int requestedUnit) : DataCombo(false)
{
    wxString rest = text;
    // Takes one field off the front at each call, so the calls below must follow the order
    // FormatSizePreset writes. "5,,7" gives "5", "", "7" and then empty fields for good, which is
    // how a short text ends up with zero lengths and the defaults.
    auto next = [&rest]() {
        wxString field = rest.BeforeFirst(',');
        rest = rest.Find(',') == wxNOT_FOUND ? wxString() : rest.AfterFirst(',');
        return field;
    };
    width = ParseLengthField(next(), damaged);
    height = ParseLengthField(next(), damaged);
    if (!ParseIntField(next(), unit))
        unit = UnitMillimetre;
    int flag = 0;
    readOnly = ParseIntField(next(), flag) && flag != 0;
    for (double& margin : margins)
        margin = ParseLengthField(next(), damaged);
    if (!ParseIntField(next(), rotation))
        rotation = 2;
    flag = 0;
    option = ParseIntField(next(), flag) && flag != 0;
    plateDistX = ParseLengthField(next(), damaged);
    plateDistY = ParseLengthField(next(), damaged);
    // Must run before the conversion, because the lengths are still in the unit read from the
    // text.
    for (const double length : {width, height, margins[0], margins[1], margins[2], margins[3], plateDistX, plateDistY})
        damaged = damaged || !IsFiniteLength(length, unit);
    // A requested unit of 0 keeps the numbers as stored and drops their unit.
    if (requestedUnit != 0)
        ConvertTo(requestedUnit);
    else
        unit = 0;
}

void DataComboSize::ConvertTo(int newUnit)
{
    if (newUnit == 0 || newUnit == unit)
    {
        if (newUnit != 0)
            unit = newUnit;
        return;
    }
    // The old unit is needed for every length, so unit changes only after the loop.
    for (double* length : {&width, &height, &margins[0], &margins[1], &margins[2], &margins[3], &plateDistX,
                           &plateDistY})
        ConvertUnitInPlace(length, unit, newUnit);
    unit = newUnit;
}

wxString FormatSizePreset(const DataComboSize& p)
{
    // Thirteen fields, of which the constructor reads the first twelve; the closing 0 is ignored
    // there. The parser splits at every comma, so no field may contain one.
    return wxString::Format("%s,%s,%i,%i,%s,%s,%s,%s,%i,%i,%s,%s,%i", FormatDoubleAll(p.width),
                            FormatDoubleAll(p.height), p.unit, p.readOnly ? 1 : 0, FormatDoubleAll(p.margins[0]),
                            FormatDoubleAll(p.margins[1]), FormatDoubleAll(p.margins[2]),
                            FormatDoubleAll(p.margins[3]), p.rotation, p.option ? 1 : 0,
                            FormatDoubleAll(p.plateDistX), FormatDoubleAll(p.plateDistY), 0);
}

bool ReadSizePresetFile(const wxString& userDataPath, const wxString& group,
                        std::vector<std::pair<wxString, wxString>>& entries)
{
    wxString text;
    if (!ReadIniFileText(SizePresetFile(userDataPath), text))
        return false;
    entries = ReadIniSection(text, group);
    return true;
}

bool WriteSizePresetFile(const wxString& userDataPath, const wxString& group,
                         const std::vector<std::pair<wxString, wxString>>& entries)
{
    const wxString path = SizePresetFile(userDataPath);
    wxString text;
    // A missing file starts from empty text, but one that exists and can't be read stops the
    // write, since its other groups would be lost.
    if (wxFileName::FileExists(path) && !ReadIniFileText(path, text))
        return false;
    const wxString replaced = ReplaceIniSection(text, group, entries);
    const wxScopedCharBuffer utf8 = replaced.utf8_str();
    VDataTempFile temp(path);
    if (!temp.Create() || !temp.Write(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.length()) || !temp.Finish())
    {
        temp.Discard();
        return false;
    }
    if (!temp.ReplaceWithin(1000, 50))
    {
        temp.Discard();
        return false;
    }
    return true;
}

void CopySizePresetGroup(bool sheets, const wxString& userDataPath)
{
    // The registry-only rule of the original store is not kept: with an ini
    // store the other kind would be lost from view once the store holds
    // "/Page Sizes".
    const wxString group = sheets ? SheetPresetsGroup : PlatePresetsGroup;
    // Checked before the group is cleared, so without a file the store keeps what it has.
    if (!wxFileName::FileExists(SizePresetFile(userDataPath)))
        return;
    auto store = OpenLiveSettings();
    if (store->HasGroup(group))
        store->ClearGroup(group);
    std::vector<std::pair<wxString, wxString>> entries;
    if (!ReadSizePresetFile(userDataPath, group, entries))
        return;
    store->SetPath(group);
    for (const auto& entry : entries)
        store->WriteString(entry.first, entry.second);
    store->SetPath("/");
}

bool LoadSizePresetList(const wxString& group, const wxString& userDataPath,
                        std::vector<std::pair<wxString, wxString>>& entries)
{
    wxLogNull noLog;
    entries.clear();
    {
        auto store = OpenLiveSettings();
        if (SizePresetsInStore(*store))
        {
            store->SetPath(group);
            wxString key;
            long cookie = 0;
            std::vector<wxString> keys;
            // Names are gathered first and read afterwards, which keeps reading apart from the
            // enumeration and its cookie.
            for (bool more = store->GetFirstEntry(key, cookie); more; more = store->GetNextEntry(key, cookie))
                keys.push_back(key);
            for (const wxString& name : keys)
            {
                wxString text;
                store->ReadString(name, &text);
                entries.emplace_back(name, text);
            }
            store->SetPath("/");
            // Also true for an empty group: once the store holds presets, the file is not
            // consulted.
            return true;
        }
    }
    if (userDataPath.empty() || !ReadSizePresetFile(userDataPath, group, entries))
    {
        entries.clear();
        return false;
    }
    return true;
}

void WriteSizePresetGroup(UConfig& store, const wxString& group,
                          const std::vector<std::pair<wxString, wxString>>& entries)
{
    // Writing alone would replace equal names but leave entries that are no longer in the list.
    if (!settingsReadOnly)
        store.ClearGroup(group);
    store.SetPath(group);
    for (const auto& entry : entries)
        store.WriteString(entry.first, entry.second);
    store.SetPath("/");
}

void SaveSizePresetList(const wxString& group, const wxString& userDataPath,
                        const std::vector<std::pair<wxString, wxString>>& entries)
{
    wxLogNull noLog;
    {
        auto store = OpenLiveSettings();
        if (SizePresetsInStore(*store))
        {
            WriteSizePresetGroup(*store, group, entries);
            return;
        }
    }
    if (!userDataPath.empty() && WriteSizePresetFile(userDataPath, group, entries))
        return;
    {
        auto store = OpenLiveSettings();
        WriteSizePresetGroup(*store, group, entries);
    }
    // The flag is deliberately the opposite kind: after saving sheets it is false and the plates
    // are copied, and the reverse. The group just saved is therefore not overwritten from the
    // file.
    CopySizePresetGroup(group != SheetPresetsGroup, userDataPath);
}

bool InstallDefaultSizePresets(const wxString& shippedFile, const wxString& userDataPath)
{
    wxLogNull noLog;
    const wxString target = SizePresetFile(userDataPath);
    // An existing preset file is never replaced by the shipped one.
    if (userDataPath.empty() || wxFileName::FileExists(target) || !wxFileName::FileExists(shippedFile))
        return false;
    {
        auto store = OpenLiveSettings();
        if (SizePresetsInStore(*store))
            return false;
    }
    wxString text;
    if (!ReadIniFileText(shippedFile, text))
        return false;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    VDataTempFile temp(target);
    if (!temp.Create() || !temp.Write(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.length()) ||
        !temp.Finish() || !temp.ReplaceWithin(1000, 50))
    {
        temp.Discard();
        return false;
    }
    return true;
}
