/*
 * Moves the size presets, the custom check severities, the remembered answers and the last used
 * folders between the settings store and memory. Loaders walk the entries of a group and skip
 * those that do not read, so one damaged entry does not cost the others. Savers go on after a
 * failed write and return false if anything failed. The presets and the remembered answers are
 * handled under PreferencesLock. Preset sizes are kept in the unit named by Units, so the two must
 * change together.
 */
#include "StoredPresets.h"

#include "EntryNames.h"
#include "LengthUnit.h"
#include "LocaleLock.h"
#include "MessageText.h"
#include "NumberText.h"
#include "PosPreset.h"
#include "PredvolbyData.h"
#include "RememberedAnswers.h"
#include "TextTable.h"
#include "UConfig.h"
#include "UFConfig.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <locale.h>
#include <string>
#include <utility>
#include <vector>

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/log.h>

namespace
{

using PrefsGuard = std::lock_guard<std::recursive_mutex>;

const wxString MainGroup = wxS("/Main");
const wxString PositionsGroup = wxS("/Positions");
const wxString QueryGroup = wxS("/Query");
const wxString CustomCheckGroup = wxS("/CustomCheck");

// Both loading and adding stop at this count; stored presets beyond it are not loaded.
constexpr size_t MaxPosPresets = 100;
// The answer to "MSG/LAYOUTERROR" must be asked afresh in every session.
constexpr long LayoutErrorMessageId = 47;
constexpr int UseDefaultSeverity = CustomMsgCont::UseDefaultSeverity;

// A whole decimal number that fits an int.
bool ReadWholeInt(const wxString& text, int& value)
{
    // ToLong accepts the text only when all of it is a number, so "12a" fails. The range test
    // matters where long is wider than int; value is untouched on failure.
    long number = 0;
    if (!text.ToLong(&number, 10) || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

// The stored presets are written with a point whatever the locale, so they
// are read in the C locale rather than the process's, which a comma locale
// would make stop at the point.
locale_t CNumericLocale()
{
    // Created once and kept for the life of the process. If creation fails it is null, and
    // ReadLeadingDouble falls back to a LocaleLock.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The number at the start of text: the value and how many characters it took
// (0 when none or on a range error, which sets outOfRange).
size_t ReadLeadingDouble(const wxString& text, double& value, bool* outOfRange = nullptr)
{
    const wxWCharBuffer wide = text.wc_str();
    const wchar_t* start = wide.data();
    wchar_t* end = nullptr;
    double number = 0.0;
    // The conversion sets errno only on an error, so an old value has to be cleared first.
    errno = 0;
    if (const locale_t c = CNumericLocale())
    {
        number = wcstod_l(start, &end, c);
    }
    else
    {
        LocaleLock lock;
        number = std::wcstod(start, &end);
    }
    if (end == start)
        return 0;
    // ERANGE covers underflow as well as overflow. "1e400" sets outOfRange; "1e-400" only returns
    // 0, because its result is not above 1.
    if (errno == ERANGE || !std::isfinite(number))
    {
        // Infinity, not a number and an overflow are damage.
        if (outOfRange && (!std::isfinite(number) || std::fabs(number) > 1.0))
            *outOfRange = true;
        return 0;
    }
    value = number;
    return static_cast<size_t>(end - start);
}

// A "/" in an entry name would open a subgroup (and ".." climb out of the
// group), so the presets' names keep it escaped in the store.
const wxString SlashEscape = wxS("%2F");

wxString EscapePresetName(const wxString& name)
{
    wxString escaped = name;
    escaped.Replace(wxS("/"), SlashEscape);
    return escaped;
}

wxString UnescapePresetName(const wxString& name)
{
    wxString plain = name;
    plain.Replace(SlashEscape, wxS("/"));
    return plain;
}

// Names compare by their UTF-16 code units, the order the preset menus have
// always had; a prefix sorts first.
std::u16string Utf16(const wxString& text)
{
    std::u16string units;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUint32 code = static_cast<wxUint32>((*it).GetValue());
        if (code > 0xFFFF)
        {
            // On platforms with 32-bit wide characters a code above 0xFFFF is split into two
            // surrogates: 0x1F600 leaves the offset 0xF600 and gives 0xD83D, 0xDE00.
            const wxUint32 offset = code - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        }
        else
        {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

// Entry "3:A4" with the text "210,297" gives a preset named A4 of 210 by 297. The number before
// the colon is ignored, and out is written only on success.
bool ReadPreset(const wxString& entryName, const wxString& text, PosPreset& out)
{
    // Only the first colon separates, so a preset name may hold colons itself: "0:a:b" is named
    // "a:b".
    const int colon = entryName.Find(wxS(':'));
    const wxString name = colon == wxNOT_FOUND
                              ? wxString()
                              : UnescapePresetName(entryName.Mid(static_cast<size_t>(colon) + 1));

    const int comma = text.Find(wxS(','));
    if (comma == wxNOT_FOUND)
        return false;
    // A width that is no number reads as 0, as it always has; one beyond
    // what a number holds marks the entry damaged.
    double width = 0.0;
    bool outOfRange = false;
    if (ReadLeadingDouble(text.Left(static_cast<size_t>(comma)), width, &outOfRange) == 0)
        width = 0.0;
    if (outOfRange)
        return false;

    // Anything from a second comma on is ignored, so "210,297,5" still reads as 210 by 297.
    wxString heightText = text.Mid(static_cast<size_t>(comma) + 1);
    const int nextComma = heightText.Find(wxS(','));
    if (nextComma != wxNOT_FOUND)
        heightText.Truncate(static_cast<size_t>(nextComma));
    double height = 0.0;
    // The height is stricter than the width: it must be there and be used up to its last
    // character, so "297mm" rejects the entry.
    if (heightText.empty() || ReadLeadingDouble(heightText, height) != heightText.length())
        return false;
    if (name.empty())
        return false;
    out = PosPreset(width, height, name);
    return true;
}

// Adapts the copy to the signature that SetConfigCopyReader takes; the reader supplies both
// stores.
void CopyStorePathsStep(UFConfig& reader)
{
    CopyStorePaths(reader.GetSource(), reader.GetTarget());
}

} // namespace

const wxChar* const StoredPathKeys[5] = {wxT("/Main/LastImpoPath"), wxT("/Main/LastTemplPath"),
                                         wxT("/Main/LastPdfPath"), wxT("/Main/SamplesPath"),
                                         wxT("/Main/TemplatesPath")};

wxString FormatPosPreset(double width, double height)
{
    return FormatMsgStr2(GetText(TXT_WIDTHXHEIGHT), FormatDoubleTrim(width, 3),
                         FormatDoubleTrim(height, 3));
}

// Replaces the list in memory and keeps the order EntryNames gives, without sorting. Sizes are
// checked against Units, so Units must already hold the unit they were stored in.
void PredvolbyData::LoadPositions(UFConfig& reader)
{
    PrefsGuard lock(PreferencesLock());
    reader.SetPath(PositionsGroup);
    PosPresets.clear();
    for (const wxString& entryName : EntryNames(reader))
    {
        wxString text;
        if (!reader.ReadString(entryName, &text))
            continue;
        PosPreset preset;
        if (PosPresets.size() < MaxPosPresets && ReadPreset(entryName, text, preset) &&
            IsFiniteLength(preset.width, Units) && IsFiniteLength(preset.height, Units))
            PosPresets.push_back(preset);
    }
}

bool PredvolbyData::SavePositions(UConfig& config)
{
    PrefsGuard lock(PreferencesLock());
    bool ok = true;
    // Entry names contain the preset's position, so old entries have to go first: a preset that
    // moved from 0 to 1 would otherwise be stored both as "0:A4" and as "1:A4".
    if (config.HasGroup(PositionsGroup))
        ok = config.DeleteGroup(PositionsGroup);
    config.SetPath(PositionsGroup);
    for (size_t i = 0; i < PosPresets.size(); ++i)
    {
        const PosPreset& preset = PosPresets[i];
        // The position in front keeps entry names distinct even when two presets share a name.
        const wxString entryName =
            wxString::Format(wxS("%i:"), static_cast<int>(i)) + EscapePresetName(preset.name);
        const wxString text =
            FormatDoubleAll(preset.width) + wxS(",") + FormatDoubleAll(preset.height);
        ok = config.WriteString(entryName, text) && ok;
    }
    return ok;
}

int PredvolbyData::GetPosPresetCount() const
{
    PrefsGuard lock(PreferencesLock());
    return static_cast<int>(PosPresets.size());
}

PosPreset PredvolbyData::GetPosPreset(int index) const
{
    PrefsGuard lock(PreferencesLock());
    // An index outside the list gives a default preset, so callers need no range check of their
    // own.
    if (index < 0 || static_cast<size_t>(index) >= PosPresets.size())
        return PosPreset();
    return PosPresets[static_cast<size_t>(index)];
}

bool PredvolbyData::AddPosPreset(const PosPreset& preset)
{
    PrefsGuard lock(PreferencesLock());
    if (PosPresets.size() >= MaxPosPresets || !IsFiniteLength(preset.width, Units) ||
        !IsFiniteLength(preset.height, Units))
        return false;
    const std::u16string name = Utf16(preset.name);
    auto at = PosPresets.begin();
    // Stops at the first greater name, which puts a new preset after those of the same name. The
    // place is right only while the list is already in this order.
    while (at != PosPresets.end() && !(Utf16(at->name) > name))
        ++at;
    PosPresets.insert(at, preset);
    return true;
}

void PredvolbyData::ClearPosPresets()
{
    PrefsGuard lock(PreferencesLock());
    PosPresets.clear();
}

void PredvolbyData::ConvertPosPresetUnits(int newUnit)
{
    PrefsGuard lock(PreferencesLock());
    const int oldUnit = Units;
    for (PosPreset& preset : PosPresets)
    {
        // Must be tested before the sizes change. A name that is just the formatted size is
        // rebuilt in the new unit; a name the user chose stays.
        const bool automaticName = preset.name == FormatPosPreset(preset.width, preset.height);
        ConvertUnitInPlace(&preset.width, oldUnit, newUnit);
        ConvertUnitInPlace(&preset.height, oldUnit, newUnit);
        if (automaticName)
            preset.name = FormatPosPreset(preset.width, preset.height);
    }
    // Set under the same lock as the sizes, so another holder of the lock does not see new sizes
    // with the old unit.
    Units = newUnit;
}

void PredvolbyData::LoadCustomCheck(UFConfig& reader)
{
    CustomChecks.InitDefaults();

    // Valid pairs are collected first and applied only after the user severities have been reset.
    // Both numbers are checked against the range of an int before they are narrowed.
    std::vector<std::pair<int, int>> stored;
    reader.SetPath(CustomCheckGroup);
    for (const wxString& name : EntryNames(reader))
    {
        long severity = 0;
        int code = 0;
        // A value that is no severity would make the code's messages vanish
        // from every list without the user having chosen to ignore them.
        if (reader.ReadLong(name, &severity) && ReadWholeInt(name, code) && severity >= INT_MIN &&
            severity <= INT_MAX && CustomMsgCont::IsSeverity(static_cast<int>(severity)))
            stored.emplace_back(code, static_cast<int>(severity));
    }

    CustomChecks.ResetUserSeverities();
    for (const auto& [code, severity] : stored)
        CustomChecks.SetUserSeverity(code, severity);
}

bool PredvolbyData::SaveCustomCheck(UConfig& config)
{
    std::vector<int> codes;
    std::vector<int> severities;
    CustomChecks.GetCustomised(codes, severities);

    bool ok = true;
    // With nothing customised the whole group is deleted, including entries whose names are not
    // numbers.
    if (codes.empty())
    {
        if (config.HasGroup(CustomCheckGroup))
            ok = config.DeleteGroup(CustomCheckGroup);
        return ok;
    }

    config.SetPath(CustomCheckGroup);
    // Collects entries whose code is unknown or back at its default severity. They are deleted
    // after the walk, so the group does not change while its names are being gone through.
    std::vector<wxString> stale;
    for (const wxString& name : EntryNames(config))
    {
        int code = 0;
        if (!ReadWholeInt(name, code))
            continue; // not ours: a hand-written entry stays
        CustomMsgCont entry;
        if (!CustomChecks.Find(code, entry) || entry.userSeverity == UseDefaultSeverity)
            stale.push_back(name);
    }
    for (const wxString& name : stale)
        ok = config.DeleteEntry(name, false) && ok;

    // Entered again because the names written below are relative and must land in this group
    // whatever the deletions did to the path.
    config.SetPath(CustomCheckGroup);
    for (size_t i = 0; i < codes.size(); ++i)
        ok = config.WriteLong(wxString::Format(wxS("%i"), codes[i]), severities[i]) && ok;
    return ok;
}

void LoadRememberedAnswers(UConfig& config)
{
    PrefsGuard lock(PreferencesLock());
    // Cleared first, so answers that are not in the store do not survive a load.
    ClearRememberedAnswers();
    config.SetPath(QueryGroup);
    for (const wxString& name : EntryNames(config))
    {
        long answer = 0;
        int messageId = 0;
        if (!config.ReadLong(name, &answer) || !ReadWholeInt(name, messageId) ||
            messageId == LayoutErrorMessageId || answer < INT_MIN || answer > INT_MAX)
            continue;
        SetRememberedAnswer(messageId, static_cast<int>(answer));
    }
    config.SetPath(MainGroup);
}

// Rewrites the group from a copy of the table, so the table's own lock is not held during the
// writes. An answer for LayoutErrorMessageId is written like the others; it is the loader that
// skips it.
bool SaveRememberedAnswers(UConfig& config)
{
    PrefsGuard lock(PreferencesLock());
    bool ok = true;
    if (config.HasGroup(QueryGroup))
        ok = config.DeleteGroup(QueryGroup);
    config.SetPath(QueryGroup);
    for (const auto& [messageId, answer] : GetRememberedAnswers().GetPairs())
        ok = config.WriteLong(wxString::Format(wxS("%i"), messageId), answer) && ok;
    config.SetPath(MainGroup);
    return ok;
}

void DeleteRememberedAnswers(PredvolbyData& prefs, UConfig& config)
{
    PrefsGuard lock(PreferencesLock());
    config.DeleteGroup(QueryGroup);
    ClearRememberedAnswers();
    // These two change only in memory here; they reach the store when the caller saves the
    // preferences, as ResetProgramSettings does.
    prefs.ShowOpenDial = true;
    prefs.ExportDestination = 4;
}

// Copies each path as it stands, empty or not, without looking at the disk. A key the source does
// not have leaves the target's value alone. The keys are absolute, so the current path of either
// config does not matter.
void CopyPaths(UConfig& source, UConfig& target)
{
    for (const wxChar* key : StoredPathKeys)
    {
        wxString path;
        if (source.ReadString(key, &path))
            target.WriteString(key, path);
    }
}

void CopyStorePaths(wxConfigBase* source, wxConfigBase* target)
{
    if (!source || !target)
        return;
    // Held over the whole loop, so the five paths are copied as one step for others that take this
    // lock.
    std::lock_guard<std::recursive_mutex> lock(GetConfigStoreLock());
    wxLogNull noLog;
    for (const wxChar* key : StoredPathKeys)
    {
        wxString path;
        // A path is copied only if it names a folder that exists now; otherwise the target keeps
        // its own.
        if (source->Read(key, &path) && !path.empty() && wxDirExists(path))
            target->Write(key, path);
    }
}

// If either side gives no store, the null check in the other overload ends the copy without a
// change.
void CopyStorePaths(UConfig& source, UConfig& target)
{
    CopyStorePaths(source.GetStoreForWrite(), target.GetStoreForWrite());
}

// Has to run before a config copy that is meant to carry these paths through the StorePaths step.
void RegisterStorePathsCopyReader()
{
    SetConfigCopyReader(ConfigCopyStep::StorePaths, &CopyStorePathsStep);
}
