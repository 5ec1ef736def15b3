#include "SizePresets.h"

#include "BackupArchive.h"
#include "LengthUnit.h"
#include "NumberText.h"
#include "SharedFileNames.h"
#include "UConfig.h"
#include "VDataTempFile.h"
#include "ControlWrappers.h"
#include "wxComboSave.h"

#include <climits>

#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/tokenzr.h>

const wxString SheetPresetsGroup = "/Page Sizes";
const wxString PlatePresetsGroup = "/Printing Plates";

namespace
{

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
        damaged = damaged || IsOutOfRangeNumber(field);
        return 0;
    }
    return value;
}

// The file's text: a byte-order mark decides, else UTF-8 when the bytes
// are valid UTF-8, else Latin-1.
bool ReadFileText(const wxString& path, wxString& text)
{
    wxLogNull noLog;
    if (!wxFileName::FileExists(path))
        return false;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    wxMemoryBuffer bytes;
    char chunk[4096];
    size_t got = 0;
    while ((got = file.Read(chunk, sizeof chunk)) > 0)
        bytes.AppendData(chunk, got);
    if (file.Error())
        return false;
    const char* data = static_cast<const char*>(bytes.GetData());
    const size_t size = bytes.GetDataLen();
    if (size == 0)
    {
        text.clear();
        return true;
    }
    wxConvAuto automatic(wxFONTENCODING_ISO8859_1);
    text = wxString(data, automatic, size);
    return true;
}

wxString SectionName(const wxString& group) { return group.AfterFirst('/'); }

bool IsSectionLine(const wxString& line, wxString* name)
{
    const wxString trimmed = wxString(line).Trim(true).Trim(false);
    if (!trimmed.StartsWith("[") || !trimmed.EndsWith("]"))
        return false;
    if (name)
        *name = trimmed.Mid(1, trimmed.length() - 2);
    return true;
}

// The file format escapes a name's special characters with a backslash.
wxString UnescapeName(const wxString& name)
{
    wxString out;
    for (size_t i = 0; i < name.length(); ++i)
    {
        if (name[i] == '\\' && i + 1 < name.length())
            ++i;
        out += name[i];
    }
    return out;
}

wxString EscapeName(const wxString& name)
{
    wxString out;
    for (wxUniChar c : name)
    {
        if (!(wxIsalnum(c) || wxString("@_/-!.*%()").Find(c) != wxNOT_FOUND || c.GetValue() > 127))
            out += '\\';
        out += c;
    }
    return out;
}

wxString UnescapeValue(const wxString& value)
{
    wxString v = value;
    if (v.length() >= 2 && v.StartsWith("\"") && v.EndsWith("\""))
        v = v.Mid(1, v.length() - 2);
    wxString out;
    for (size_t i = 0; i < v.length(); ++i)
    {
        if (v[i] == '\\' && i + 1 < v.length())
        {
            const wxUniChar next = v[++i];
            out += next == 'n' ? wxUniChar('\n') : next == 't' ? wxUniChar('\t') : next == 'r' ? wxUniChar('\r') : next;
        }
        else
            out += v[i];
    }
    return out;
}

wxString EscapeValue(const wxString& value)
{
    wxString out;
    for (wxUniChar c : value)
    {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\' || c == '"')
            out += wxString('\\') + c;
        else
            out += c;
    }
    if (!out.empty() && (out[0] == ' ' || out.Last() == ' '))
        out = "\"" + out + "\"";
    return out;
}

wxArrayString SplitLines(const wxString& text)
{
    wxArrayString lines = wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    for (wxString& line : lines)
        if (line.EndsWith("\r"))
            line.RemoveLast();
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (!lines.empty() && !lines[0].empty() && lines[0][0] == wxUniChar(0xFEFF))
        lines[0].Remove(0, 1);
    return lines;
}

} // namespace

DataComboSize::DataComboSize(double width, double height, int unit)
    : DataCombo(false), width(width), height(height), unit(unit)
{
}

DataComboSize::DataComboSize(const wxString& text, int requestedUnit) : DataCombo(false)
{
    wxString rest = text;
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
    for (const double length : {width, height, margins[0], margins[1], margins[2], margins[3], plateDistX, plateDistY})
        damaged = damaged || !IsFiniteLength(length, unit);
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
    for (double* length : {&width, &height, &margins[0], &margins[1], &margins[2], &margins[3], &plateDistX,
                           &plateDistY})
        ConvertUnitInPlace(length, unit, newUnit);
    unit = newUnit;
}

wxString FormatSizePreset(const DataComboSize& p)
{
    return wxString::Format("%s,%s,%i,%i,%s,%s,%s,%s,%i,%i,%s,%s,%i", FormatDoubleAll(p.width),
                            FormatDoubleAll(p.height), p.unit, p.readOnly ? 1 : 0, FormatDoubleAll(p.margins[0]),
                            FormatDoubleAll(p.margins[1]), FormatDoubleAll(p.margins[2]),
                            FormatDoubleAll(p.margins[3]), p.rotation, p.option ? 1 : 0,
                            FormatDoubleAll(p.plateDistX), FormatDoubleAll(p.plateDistY), 0);
}

bool WriteSizePresets(const wxComboSave& combo, wxConfigBase& config)
{
    const unsigned count = combo.GetCombo() ? combo.GetCombo()->GetCount() : 0;
    for (unsigned i = 0; i < count; ++i)
    {
        const auto* preset = dynamic_cast<const DataComboSize*>(combo.GetClientObject(static_cast<int>(i)));
        if (!preset || !config.Write(combo.GetString(static_cast<int>(i)), FormatSizePreset(*preset)))
            return false;
    }
    return true;
}

wxString SizePresetFile(const wxString& userDataPath) { return userDataPath + SharedFileNames::Get().pageSizes; }

bool ReadSizePresetFile(const wxString& userDataPath, const wxString& group,
                        std::vector<std::pair<wxString, wxString>>& entries)
{
    wxString text;
    if (!ReadFileText(SizePresetFile(userDataPath), text))
        return false;
    entries.clear();
    const wxString wanted = SectionName(group);
    bool inside = false;
    for (const wxString& line : SplitLines(text))
    {
        wxString section;
        if (IsSectionLine(line, &section))
        {
            inside = section == wanted;
            continue;
        }
        const wxString trimmed = wxString(line).Trim(false);
        if (!inside || trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#' || trimmed.Find('=') == wxNOT_FOUND)
            continue;
        const wxString name = UnescapeName(trimmed.BeforeFirst('=').Trim(true));
        const wxString value = UnescapeValue(trimmed.AfterFirst('=').Trim(false).Trim(true));
        bool replaced = false;
        for (auto& entry : entries)
            if (entry.first == name)
            {
                entry.second = value;
                replaced = true;
            }
        if (!replaced)
            entries.emplace_back(name, value);
    }
    return true;
}

bool WriteSizePresetFile(const wxString& userDataPath, const wxString& group,
                         const std::vector<std::pair<wxString, wxString>>& entries)
{
    const wxString path = SizePresetFile(userDataPath);
    wxString text;
    if (wxFileName::FileExists(path) && !ReadFileText(path, text))
        return false;
    const wxString wanted = SectionName(group);
    wxArrayString out;
    bool inside = false;
    bool written = false;
    auto writeSection = [&]() {
        out.push_back("[" + wanted + "]");
        for (const auto& entry : entries)
            out.push_back(EscapeName(entry.first) + "=" + EscapeValue(entry.second));
        written = true;
    };
    for (const wxString& line : SplitLines(text))
    {
        wxString section;
        if (IsSectionLine(line, &section))
        {
            inside = section == wanted;
            if (inside)
            {
                if (!written)
                    writeSection();
                continue;
            }
        }
        if (!inside)
            out.push_back(line);
    }
    if (!written)
        writeSection();
    wxString joined;
    for (const wxString& line : out)
        joined += line + "\n";
    const wxScopedCharBuffer utf8 = joined.utf8_str();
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
        if (store->HasGroup(SheetPresetsGroup))
        {
            store->SetPath(group);
            wxString key;
            long cookie = 0;
            std::vector<wxString> keys;
            for (bool more = store->GetFirstEntry(key, cookie); more; more = store->GetNextEntry(key, cookie))
                keys.push_back(key);
            for (const wxString& name : keys)
            {
                wxString text;
                store->ReadString(name, &text);
                entries.emplace_back(name, text);
            }
            store->SetPath("/");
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
        if (store->HasGroup(SheetPresetsGroup))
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
    CopySizePresetGroup(group != SheetPresetsGroup, userDataPath);
}

bool InstallDefaultSizePresets(const wxString& shippedFile, const wxString& userDataPath)
{
    wxLogNull noLog;
    const wxString target = SizePresetFile(userDataPath);
    if (userDataPath.empty() || wxFileName::FileExists(target) || !wxFileName::FileExists(shippedFile))
        return false;
    {
        auto store = OpenLiveSettings();
        if (store->HasGroup(SheetPresetsGroup))
            return false;
    }
    wxString text;
    if (!ReadFileText(shippedFile, text))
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
