/*
 * Holds the user's preferences in memory and moves them between the record and the "/Main" group
 * of the settings store. The constructor fills in defaults, Load lays the stored values over them,
 * and Save writes them back under the same keys, packing some switches into one number. Strings,
 * the bleed and the hidden controls are reached through methods that take the one recursive
 * preferences lock, which Load and Save hold throughout. FontSize, DateLang and UiLanguageId
 * belong to the process and not to a record, so the migration's copy has to save them and put them
 * back.
 */
#include "PredvolbyData.h"

#include "HostLanguage.h"
#include "LanguageList.h"
#include "NumberText.h"
#include "StoredPresets.h"
#include "UConfig.h"
#include "UFConfig.h"
#include "VersionText.h"

#include <wx/datetime.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <type_traits>

std::atomic<int> FontSize{8};
std::atomic<int> DateLang{-1};
std::atomic<int> UiLanguageId{0};

// The lock is created on first use, so code that runs during static initialisation can take it as
// well. It has to be recursive: Load, for one, holds it while calling SetLanguage, which takes it
// again.
std::recursive_mutex& PreferencesLock()
{
    static std::recursive_mutex lock;
    return lock;
}

namespace
{

using PrefsGuard = std::lock_guard<std::recursive_mutex>;

const wxString MainGroup = wxS("/Main");

// One boolean result collects the success of many writes; a failed write does
// not stop the ones after it.
class WriteLog
{
public:
    // The write has already run as the argument by the time the results are combined, so the
    // short-circuit here skips no write.
    void operator()(bool ok) { m_ok = m_ok && ok; }
    bool Ok() const { return m_ok; }

private:
    bool m_ok = true;
};

// The ids 3 and 7 give "3,7"; an empty list gives an empty text, which SplitIds turns back into an
// empty list.
wxString JoinIds(const std::vector<int>& ids)
{
    wxString text;
    for (size_t i = 0; i < ids.size(); ++i)
        text += wxString::Format(i == 0 ? wxS("%i") : wxS(",%i"), ids[i]);
    return text;
}

// Pieces that are no whole number or do not fit an int are dropped and the rest kept: "3,,x,7"
// gives 3 and 7.
std::vector<int> SplitIds(const wxString& text)
{
    std::vector<int> ids;
    wxStringTokenizer pieces(text, wxS(","), wxTOKEN_RET_EMPTY_ALL);
    while (pieces.HasMoreTokens())
    {
        long value = 0;
        const wxString piece = pieces.GetNextToken();
        if (piece.ToLong(&value, 10) && value >= INT_MIN && value <= INT_MAX)
            ids.push_back(static_cast<int>(value));
    }
    return ids;
}

// A missing key leaves both switches as they were; a stored value sets both, so with the bits 1
// and 2 a stored 2 turns the first off and the second on.
void ReadFlagPair(UFConfig& reader, const wxString& key, int firstBit, bool& first, int secondBit,
                  bool& second)
{
    int value = 0;
    if (!reader.ReadInt(key, &value))
        return;
    first = (value & firstBit) != 0;
    second = (value & secondBit) != 0;
}

// A unique_ptr does not call its deleter for null, so a failed newlocale needs no handling of its
// own.
struct LocaleDeleter
{
    void operator()(locale_t locale) const { freelocale(locale); }
};
using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter>;

// Loading a record also sets the process-wide values; a copy between stores
// must not change what the running program uses, so they are put back.
void CopyPreferences(UFConfig& reader)
{
    PrefsGuard lock(PreferencesLock());
    // These must be read before the scratch record exists, because its constructor already sets
    // FontSize to 8 and DateLang to -1, and Load then changes all three.
    const int fontSize = FontSize;
    const int dateLang = DateLang;
    const int uiLanguageId = UiLanguageId;
    {
        PredvolbyData scratch;
        scratch.Load(reader);
        scratch.LoadCustomCheck(reader);
    }
    FontSize = fontSize;
    DateLang = dateLang;
    UiLanguageId = uiLanguageId;
}

} // namespace

// Any answer other than 2 counts as metric, so an unknown one gives millimetres.
int UnitsForMeasurementSystem(int measurement)
{
    // glibc answers 1 for the metric system and 2 for the U.S. system.
    return measurement == 2 ? 3 : 1;
}

int GetLocaleDefaultUnits()
{
    // An empty name takes the user's default from LC_ALL, LC_MEASUREMENT or
    // LANG, the way the C library resolves it.
    LocaleHandle locale(newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(nullptr)));
    // A locale that cannot be loaded, for instance one named in the environment but not installed,
    // falls back to millimetres.
    if (!locale)
        return 1;
    const char* answer = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale.get());
    if (answer == nullptr)
        return 1;
    // The answer is a single byte holding the number itself, not a digit character. It belongs to
    // the locale, so it is read before the handle frees it on return.
    return UnitsForMeasurementSystem(static_cast<unsigned char>(answer[0]));
}

// Unit 2 gives 0.5, units 3 and 4 give about 0.197, units 5 and 6 about 14.17; any other code gets
// the plain 5.0.
double DefaultBleedInUnits(int unit)
{
    switch (unit)
    {
    case 2:
        return 5.0 / 10.0;
    case 3:
    case 4:
        return 5.0 / 25.4;
    case 5:
    case 6:
        return 5.0 / 0.3527777777777778;
    default:
        return 5.0;
    }
}

// The defaults come first and the language list second; Load is a separate call, so a new record
// holds no stored values yet.
PredvolbyData::PredvolbyData()
{
    SetDefaults();
    BuildLanguageList();
}

void PredvolbyData::SetDefaults()
{
    PrefsGuard lock(PreferencesLock());
    GuidesShown = true;
    GuidesLocked = false;
    ImpoExportSetting = false;
    Autosearch = false;
    Qsave = false;
    Close = false;
    Anim = true;
    Preflight = true;
    ToolTip = true;
    UndoLevels = 1000;
    TemplInName = true;
    CoordsShown = false;
    CoordsOutline = false;
    ShowMousePanel = true;
    ShowSymbols = true;
    EditFontSize = 10;
    ShowLineEnd = false;
    ExportDestination = 4;
    Rulers = false;
    NewImpoOne = false;
    NewImpoType = 4111;
    Cross = false;
    NavigatorLines = true;
    NavigatorDimensions = true;
    Start = 2;
    FitTable = false;
    AddSuffix = true;
    TemplatesInfo = 7;
    ShowOpenDial = true;
    NewTemplate = false;
    OpenPdf = 4;
    AdvancedFeatures = true;
    // Units and DefaultBleed belong together: 5.0 is the 5 mm bleed only while the unit is
    // millimetres.
    Units = 1;
    UnitsWidth = 5;
    // 5 is 1 + 4, snapping to guides and positions.
    SnapTo = 5;
    DefaultBleed = 5.0;
    // FontSize and DateLang are shared by the process, so creating or resetting any record changes
    // them for all of them.
    FontSize = 8;
    DateLang = -1;
    // Assigned directly and not through SetLanguage, so UiLanguageId keeps its value until a
    // language is loaded or set.
    Language = wxS("EN");
    DateFormat.clear();
    ExportFolder.clear();
    NewTemplateName.clear();
    AppOpenPdf.clear();
    MExport.clear();
    PosPresets.clear();
}

// Most fields keep their present value when their key is missing. Language, Units, UnitsWidth and
// DefaultBleed do not: for these a missing key brings a fresh default, whatever the record held
// before.
void PredvolbyData::Load(UFConfig& reader)
{
    PrefsGuard lock(PreferencesLock());
    reader.SetPath(MainGroup);

    // Without a stored language the host's language is used; "EN" is only the starting value.
    // SetLanguage then also brings UiLanguageId in line.
    wxString language = wxS("EN");
    if (!reader.ReadString(wxS("Language"), &language))
        language = GetHostLanguage();
    SetLanguage(language);

    int dateLang = 0;
    if (reader.ReadInt(wxS("DateLang"), &dateLang))
        SetDateLanguage(dateLang);

    reader.ReadString(wxS("DateFormat"), &DateFormat);

    // The atomic values cannot be handed to the reader as plain pointers, so they are read into a
    // local and assigned only when the key was found.
    int fontSize = FontSize;
    if (reader.ReadInt(wxS("FontSize"), &fontSize))
        FontSize = fontSize;

    int units = 0;
    // The two fallbacks differ: a stored number outside 1 to 9, such as 12, becomes millimetres,
    // while a missing key asks the user's locale.
    if (reader.ReadInt(wxS("Units"), &units))
        Units = (units >= 1 && units <= 9) ? units : 1;
    else
        Units = GetLocaleDefaultUnits();

    int unitsWidth = 0;
    // Here a missing key and a number out of range both end at 5.
    if (reader.ReadInt(wxS("UnitsWidth"), &unitsWidth) && unitsWidth >= 1 && unitsWidth <= 9)
        UnitsWidth = unitsWidth;
    else
        UnitsWidth = 5;

    // This must follow the reading of Units, as the default is 5 mm in that unit: with inches and
    // no stored bleed it becomes about 0.197. A stored bleed is taken as it is, without
    // conversion.
    DefaultBleed = DefaultBleedInUnits(Units);
    wxString bleedText;
    if (reader.ReadString(wxS("DefaultBleed"), &bleedText))
    {
        double bleed = 0.0;
        ParseDouble(bleedText, &bleed); // gives 0 for a text that is no number
        DefaultBleed = bleed;
    }

    int start = 0;
    // A number outside 0 to 4 is ignored and the present choice stays.
    if (reader.ReadInt(wxS("Start"), &start) && start >= 0 && start <= 4)
        Start = start;

    reader.ReadBool(wxS("Qsave"), &Qsave);
    reader.ReadBool(wxS("Close"), &Close);
    reader.ReadBool(wxS("Anim"), &Anim);
    reader.ReadBool(wxS("Preflight"), &Preflight);
    reader.ReadBool(wxS("ToolTip"), &ToolTip);
    reader.ReadInt(wxS("UndoLevels"), &UndoLevels);
    reader.ReadBool(wxS("TemplInName"), &TemplInName);

    ReadFlagPair(reader, wxS("ShowCoords"), 1, CoordsShown, 2, CoordsOutline);

    reader.ReadBool(wxS("ShowLineEnd"), &ShowLineEnd);
    reader.ReadBool(wxS("ShowSymbols"), &ShowSymbols);
    reader.ReadInt(wxS("EditFontSize"), &EditFontSize);
    reader.ReadString(wxS("MExport"), &MExport);
    reader.ReadBool(wxS("Rulers"), &Rulers);
    reader.ReadBool(wxS("NewImpoOne"), &NewImpoOne);
    reader.ReadInt(wxS("NewImpoType"), &NewImpoType);
    reader.ReadBool(wxS("Cross"), &Cross);

    int dimensions = 0;
    // Save writes 2 for the lines plus 4 for the dimensions, so 0, 2, 4 or 6 and never 1. A stored
    // 2 therefore means lines only, and 6 means both.
    if (reader.ReadInt(wxS("Dimensions"), &dimensions))
    {
        // 1 is the single switch of older versions: it meant both.
        NavigatorLines = dimensions == 1 || (dimensions & 2) != 0;
        NavigatorDimensions = dimensions == 1 || (dimensions & 4) != 0;
    }

    // The same bit scheme as ReadFlagPair reads, spelled out because GuidesShown is atomic and
    // cannot be passed as a bool reference.
    int guides = 0;
    if (reader.ReadInt(wxS("Guidelines"), &guides))
    {
        GuidesShown = (guides & 1) != 0;
        GuidesLocked = (guides & 2) != 0;
    }

    int snap = 0;
    if (reader.ReadInt(wxS("SnapTo"), &snap))
        SnapTo = snap;

    // This is the version that last stamped the store. Save does not write the field back; it
    // stamps the running program's version instead.
    reader.ReadString(wxS("Version"), &Version);
    reader.ReadBool(wxS("NewTemplate"), &NewTemplate);
    reader.ReadString(wxS("NewTemplateName"), &NewTemplateName);
    reader.ReadBool(wxS("ShowOpenDial"), &ShowOpenDial);
    reader.ReadInt(wxS("OpenPdf"), &OpenPdf);
    reader.ReadString(wxS("AppOpenPdf"), &AppOpenPdf);
    reader.ReadBool(wxS("ImpoExportSetting"), &ImpoExportSetting);
    reader.ReadBool(wxS("Autosearch"), &Autosearch);
    reader.ReadBool(wxS("AdvancedFeatures"), &AdvancedFeatures);
    reader.ReadBool(wxS("ShowMousePanel"), &ShowMousePanel);
    reader.ReadInt(wxS("TemplatesInfo"), &TemplatesInfo);

    // A stored list replaces the present one as a whole; a missing key leaves it alone.
    wxString hidden;
    if (reader.ReadString(wxS("HiddenCt"), &hidden))
        HiddenControls = SplitIds(hidden);

    reader.ReadString(wxS("DefMarks"), &DefMarks);
    reader.ReadBool(wxS("AddSuffix"), &AddSuffix);
    reader.ReadBool(wxS("FitTable"), &FitTable);

    // The reads above use keys relative to "/Main", so the presets, which are in another group,
    // come after them.
    LoadPositions(reader);
}

// Each key must match the one in Load, and packed values must use the same bits. The export folder
// and the export destination are neither written here nor read in Load, so they last only as long
// as the record.
bool PredvolbyData::Save(UConfig& config, int mode, bool modeFlag)
{
    PrefsGuard lock(PreferencesLock());
    WriteLog ok;
    config.SetPath(MainGroup);
    // The empty group name keeps the stamp in the current group, which has just been set to
    // "/Main".
    ok(WriteVersionStamp(config, wxString()));

    ok(config.WriteLong(wxS("FontSize"), FontSize));
    ok(config.WriteLong(wxS("Units"), Units));
    ok(config.WriteLong(wxS("UnitsWidth"), UnitsWidth));
    ok(config.WriteString(wxS("DefaultBleed"), FormatDoubleAll(DefaultBleed)));
    ok(config.WriteString(wxS("Language"), Language));
    ok(config.WriteLong(wxS("DateLang"), DateLang));
    ok(config.WriteString(wxS("DateFormat"), DateFormat));
    ok(config.WriteBool(wxS("Qsave"), Qsave));
    ok(config.WriteBool(wxS("Anim"), Anim));
    ok(config.WriteBool(wxS("Preflight"), Preflight));
    ok(config.WriteLong(wxS("Start"), Start));
    ok(config.WriteBool(wxS("Close"), Close));
    ok(config.WriteBool(wxS("ToolTip"), ToolTip));
    ok(config.WriteLong(wxS("UndoLevels"), UndoLevels));
    ok(config.WriteBool(wxS("TemplInName"), TemplInName));
    // Shown without outline gives 1, outline alone 2, both 3; Load takes them apart with the same
    // bits.
    ok(config.WriteLong(wxS("ShowCoords"), (CoordsShown ? 1 : 0) + (CoordsOutline ? 2 : 0)));
    ok(config.WriteBool(wxS("ShowLineEnd"), ShowLineEnd));
    ok(config.WriteBool(wxS("ShowSymbols"), ShowSymbols));
    ok(config.WriteLong(wxS("EditFontSize"), EditFontSize));
    ok(config.WriteString(wxS("MExport"), MExport));
    ok(config.WriteBool(wxS("Rulers"), Rulers));
    ok(config.WriteBool(wxS("NewImpoOne"), NewImpoOne));
    ok(config.WriteLong(wxS("NewImpoType"), NewImpoType));
    ok(config.WriteBool(wxS("Cross"), Cross));
    ok(config.WriteLong(wxS("Dimensions"), (NavigatorLines ? 2 : 0) + (NavigatorDimensions ? 4 : 0)));
    ok(config.WriteLong(wxS("Guidelines"), (GuidesShown ? 1 : 0) + (GuidesLocked ? 2 : 0)));
    ok(config.WriteLong(wxS("SnapTo"), SnapTo));
    ok(config.WriteBool(wxS("NewTemplate"), NewTemplate));
    ok(config.WriteString(wxS("NewTemplateName"), NewTemplateName));
    ok(config.WriteBool(wxS("ShowOpenDial"), ShowOpenDial));
    ok(config.WriteLong(wxS("OpenPdf"), OpenPdf));
    ok(config.WriteString(wxS("AppOpenPdf"), AppOpenPdf));
    ok(config.WriteBool(wxS("ImpoExportSetting"), ImpoExportSetting));
    ok(config.WriteBool(wxS("Autosearch"), Autosearch));
    ok(config.WriteBool(wxS("AdvancedFeatures"), AdvancedFeatures));
    ok(config.WriteBool(wxS("ShowMousePanel"), ShowMousePanel));
    ok(config.WriteLong(wxS("TemplatesInfo"), TemplatesInfo));
    // The two mode values come from the caller and are not fields of the record; Load does not
    // read them back.
    ok(config.WriteLong(wxS("Mod"), mode));
    ok(config.WriteBool(wxS("Emod"), modeFlag));
    ok(config.WriteString(wxS("HiddenCt"), JoinIds(HiddenControls)));
    ok(config.WriteString(wxS("DefMarks"), DefMarks));
    ok(config.WriteBool(wxS("AddSuffix"), AddSuffix));
    ok(config.WriteBool(wxS("FitTable"), FitTable));

    ok(SavePositions(config));
    return ok.Ok();
}

// A fresh handle has no current group set here, so the keys carry their full path. A missing key
// leaves the value in memory unchanged.
void PredvolbyData::ReadDateSettings()
{
    PrefsGuard lock(PreferencesLock());
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    int dateLang = 0;
    if (config.ReadInt(wxS("/Main/DateLang"), &dateLang))
        SetDateLanguage(dateLang);
    config.ReadString(wxS("/Main/DateFormat"), &DateFormat);
}

bool PredvolbyData::WriteLanguage()
{
    PrefsGuard lock(PreferencesLock());
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    return config.WriteString(wxS("/Main/Language"), Language);
}

bool PredvolbyData::WriteDateFormat()
{
    PrefsGuard lock(PreferencesLock());
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    return config.WriteString(wxS("/Main/DateFormat"), DateFormat);
}

// A free function, since DateLang belongs to the process and not to a record.
bool WriteDateLanguage()
{
    PrefsGuard lock(PreferencesLock());
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    return config.WriteLong(wxS("/Main/DateLang"), DateLang);
}

// The copy is made before the lock is released, so the caller's text is not affected by a later
// change on another thread. The other string getters work the same way.
wxString PredvolbyData::GetLanguage() const
{
    PrefsGuard lock(PreferencesLock());
    return Language;
}

// The id and the code change under one lock. A code that is not listed is still kept as text, with
// UiLanguageId at 0.
void PredvolbyData::SetLanguage(const wxString& code)
{
    PrefsGuard lock(PreferencesLock());
    UiLanguageId = FindLanguageId(code);
    Language = code;
}

wxString PredvolbyData::GetDateFormat() const
{
    PrefsGuard lock(PreferencesLock());
    return DateFormat;
}

bool PredvolbyData::SetDateFormat(const wxString& format)
{
    PrefsGuard lock(PreferencesLock());
    if (DateFormat == format)
        return false;
    DateFormat = format;
    return true;
}

wxString PredvolbyData::GetDefMarks() const
{
    PrefsGuard lock(PreferencesLock());
    return DefMarks;
}

void PredvolbyData::SetDefMarks(const wxString& name)
{
    PrefsGuard lock(PreferencesLock());
    DefMarks = name;
}

wxString PredvolbyData::GetNewTemplateName() const
{
    PrefsGuard lock(PreferencesLock());
    return NewTemplateName;
}

void PredvolbyData::SetNewTemplateName(const wxString& path)
{
    PrefsGuard lock(PreferencesLock());
    NewTemplateName = path;
}

wxString PredvolbyData::GetAppOpenPdf() const
{
    PrefsGuard lock(PreferencesLock());
    return AppOpenPdf;
}

void PredvolbyData::SetAppOpenPdf(const wxString& program)
{
    PrefsGuard lock(PreferencesLock());
    AppOpenPdf = program;
}

wxString PredvolbyData::GetExportFolder() const
{
    PrefsGuard lock(PreferencesLock());
    return ExportFolder;
}

void PredvolbyData::SetExportFolder(const wxString& folder)
{
    PrefsGuard lock(PreferencesLock());
    ExportFolder = folder;
}

wxString PredvolbyData::GetVersion() const
{
    PrefsGuard lock(PreferencesLock());
    return Version;
}

wxString PredvolbyData::GetMExport() const
{
    PrefsGuard lock(PreferencesLock());
    return MExport;
}

double PredvolbyData::GetDefaultBleed() const
{
    PrefsGuard lock(PreferencesLock());
    return DefaultBleed;
}

void PredvolbyData::SetDefaultBleed(double bleed)
{
    PrefsGuard lock(PreferencesLock());
    DefaultBleed = bleed;
}

// Only hidden controls are listed, so an id the record has never seen counts as shown.
bool PredvolbyData::IsControlShown(int id) const
{
    PrefsGuard lock(PreferencesLock());
    return std::find(HiddenControls.begin(), HiddenControls.end(), id) == HiddenControls.end();
}

// Hiding an id that is already listed, or showing one that is not, changes nothing; a hidden id is
// thus not added twice.
void PredvolbyData::SetControlShown(int id, bool show)
{
    PrefsGuard lock(PreferencesLock());
    const auto it = std::find(HiddenControls.begin(), HiddenControls.end(), id);
    if (show && it != HiddenControls.end())
        HiddenControls.erase(it);
    else if (!show && it == HiddenControls.end())
        HiddenControls.push_back(id);
}

void PredvolbyData::ShowAllControls()
{
    PrefsGuard lock(PreferencesLock());
    HiddenControls.clear();
}

std::vector<int> PredvolbyData::GetHiddenControls() const
{
    PrefsGuard lock(PreferencesLock());
    return HiddenControls;
}

// Works without the lock, as both values are atomic. With SnapTo 5 and the guides hidden, mask 1
// gives false because bit 1 is cleared, while mask 5 still gives true through the positions bit 4.
bool PredvolbyData::IsSnapOn(int mask) const
{
    int on = SnapTo & mask;
    if (!GuidesShown)
        on &= ~1;
    return on != 0;
}

bool WriteVersionStamp(UConfig& config, const wxString& group)
{
    // A group given here stays the handle's current group after the call.
    if (!group.empty())
        config.SetPath(group);
    // Both results are stored before they are combined, so the date is written even when the
    // version could not be.
    const bool versionOk = config.WriteString(wxS("Version"), GetVersionText());
    const bool dateOk = config.WriteString(wxS("Date"), wxDateTime::Now().FormatISOCombined('T'));
    return versionOk && dateOk;
}

void RegisterPreferencesCopyReader()
{
    // The migration calls CopyPreferences through this entry; the reader for the store paths is
    // registered along with it, so one call covers both.
    SetConfigCopyReader(ConfigCopyStep::Preferences, &CopyPreferences);
    RegisterStorePathsCopyReader();
}

namespace
{
// Any program that keeps preferences lets the store's one-time migration copy
// them, without depending on the order of its start-up steps.
const bool PreferencesCopyReaderRegistered = (RegisterPreferencesCopyReader(), true);
} // namespace
