#pragma once

#include "LanguageList.h"
#include "Messages.h"
#include "PosPreset.h"

#include <atomic>
#include <mutex>
#include <vector>

#include <wx/string.h>

class UConfig;
class UFConfig;

// The preferences lock: one process-wide recursive lock over every field of
// every PredvolbyData, DateLang, UiLanguageId and the language list.
// Lock order: this lock before the settings store's lock and before
// LocaleLock.
std::recursive_mutex& PreferencesLock();

// Values the whole process shares, kept beside the records.
extern std::atomic<int> FontSize;     // font size of the user interface; 8 by default
extern std::atomic<int> DateLang;     // language id for dates without their own; -1 = current locale
extern std::atomic<int> UiLanguageId; // language id of the interface language; 0 when not listed

// The user's preferences, stored in the settings group "/Main". Every
// controller owns one. The switches and numbers are set directly by the
// preferences dialog and the controller on the GUI thread; other threads read
// through the getters, which copy under the preferences lock.
class PredvolbyData
{
public:
    PredvolbyData();
    virtual ~PredvolbyData() = default;
    PredvolbyData(const PredvolbyData&) = delete;
    PredvolbyData& operator=(const PredvolbyData&) = delete;

    // Every switch and number to its default, FontSize 8, DateLang -1,
    // Language "EN"; empties the date format, the export folder, the template
    // name, the PDF program, the measuring corrections and the presets.
    // DefMarks, Version, the hidden controls and the check-message table stay
    // as they are.
    void SetDefaults();

    // Reads "/Main" and "/Positions". In copy mode every value found is also
    // written, under the same key, into the reader's target store.
    void Load(UFConfig& reader);

    // Writes "/Main" and "/Positions", with the version stamp and the
    // caller's "Mod" and "Emod". Goes on after a failed write; true only when
    // every write succeeded.
    bool Save(UConfig& config, int mode, bool modeFlag);

    // Position-size presets, kept in "/Positions": at most 100, added in name
    // order, loaded in the store's order. LoadPositions replaces the list by
    // the stored entries, dropping those without a name or a readable height
    // and the damaged ones (a length beyond what a number holds, in any unit);
    // SavePositions rewrites the whole group and is true when every write
    // succeeded.
    void LoadPositions(UFConfig& reader);
    bool SavePositions(UConfig& config);
    int GetPosPresetCount() const;
    // A copy; an empty preset for an index outside the list.
    PosPreset GetPosPreset(int index) const;
    // Inserts after every preset whose name is not greater. False, with
    // nothing added, when the list is full or a length of the preset would
    // overflow in some unit (it could never be stored).
    bool AddPosPreset(const PosPreset& preset);
    void ClearPosPresets();
    // Converts every preset from Units to the new unit, renames those that
    // carried their automatic name, and makes the new unit the record's Units.
    void ConvertPosPresetUnits(int newUnit);

    // The user's severities of check messages, kept in "/CustomCheck". The
    // load rebuilds the check-message table and applies the stored severities
    // of the codes it knows; the save brings the group in line with the table,
    // leaving entries whose names are not numbers alone. Neither takes the
    // preferences lock.
    void LoadCustomCheck(UFConfig& reader);
    bool SaveCustomCheck(UConfig& config);

    // Re-reads "/Main/DateLang" and "/Main/DateFormat" through a handle of its
    // own, for a process that wants what another part of the program wrote.
    void ReadDateSettings();
    // Each writes one key at once through a handle of its own.
    bool WriteLanguage();
    bool WriteDateFormat();

    wxString GetLanguage() const;
    // Sets Language and UiLanguageId.
    void SetLanguage(const wxString& code);
    wxString GetDateFormat() const;
    // True when the text changed.
    bool SetDateFormat(const wxString& format);
    wxString GetDefMarks() const;
    void SetDefMarks(const wxString& name);
    wxString GetNewTemplateName() const;
    void SetNewTemplateName(const wxString& path);
    wxString GetAppOpenPdf() const;
    void SetAppOpenPdf(const wxString& program);
    wxString GetExportFolder() const;
    void SetExportFolder(const wxString& folder);
    wxString GetVersion() const;
    wxString GetMExport() const;
    double GetDefaultBleed() const;
    void SetDefaultBleed(double bleed);
    int GetUnits() const { return Units; }
    int GetUnitsWidth() const { return UnitsWidth; }

    bool IsControlShown(int id) const;
    void SetControlShown(int id, bool show);
    void ShowAllControls();
    std::vector<int> GetHiddenControls() const;

    // Whether snapping to any target of the mask is on. Snapping to guides
    // (bit 1) counts only while the guides are shown.
    bool IsSnapOn(int mask) const;

    std::atomic<bool> GuidesShown{true};
    bool GuidesLocked = false;
    bool ImpoExportSetting = false;
    bool Autosearch = false;
    bool Qsave = false;
    bool Close = false;
    bool Anim = true;
    bool Preflight = true;
    bool ToolTip = true;
    int UndoLevels = 1000;
    bool TemplInName = true;
    bool CoordsShown = false;
    bool CoordsOutline = false;
    bool ShowMousePanel = true;
    bool ShowSymbols = true;
    int EditFontSize = 10;
    bool ShowLineEnd = false;
    // Not stored: 1 the export folder, 2 the last folder, 4 ask every time.
    int ExportDestination = 4;
    bool Rulers = false;
    bool NewImpoOne = false;
    int NewImpoType = 4111;
    bool Cross = false;
    bool NavigatorLines = true;
    bool NavigatorDimensions = true;
    // 0 new, 1 new from the host document, 2 last with the host document,
    // 3 last with its pages; 4 is accepted too.
    int Start = 2;
    bool FitTable = false;
    bool AddSuffix = true;
    int TemplatesInfo = 7;
    bool ShowOpenDial = true;
    bool NewTemplate = false;
    // After an export: 1 default program, 2 AppOpenPdf, 4 do not open.
    int OpenPdf = 4;
    std::vector<PosPreset> PosPresets;
    Messages CustomChecks;
    bool AdvancedFeatures = true;
    // LengthUnit codes 1 to 9; read without the lock by GetUnits and friends.
    std::atomic<int> Units{1};
    std::atomic<int> UnitsWidth{5};
    // Snap targets: 1 guides, 2 sheet, 4 positions, 8 automatic.
    std::atomic<int> SnapTo{5};

    // The strings and the bleed are shared with worker threads: change them
    // through the setters, or under the preferences lock.
    wxString DefMarks;
    wxString DateFormat;
    wxString Version;
    double DefaultBleed = 5.0;
    wxString ExportFolder;
    wxString NewTemplateName;
    wxString AppOpenPdf;
    wxString MExport;
    std::vector<int> HiddenControls;
    wxString Language = wxS("EN");
};

// Writes "Version" (the program's version) and "Date" (now, local time, ISO
// 8601 combined form) into the group, or the current group when it is empty.
// True when both writes succeeded.
bool WriteVersionStamp(UConfig& config, const wxString& group);

// Writes "/Main/DateLang" at once through a handle of its own.
bool WriteDateLanguage();

// The length unit for a first start: inch (3) where the user's locale
// measures in the U.S. system, else millimetres (1).
int GetLocaleDefaultUnits();
// The same decision from the C library's measurement answer (1 metric,
// 2 U.S.); any other answer gives millimetres.
int UnitsForMeasurementSystem(int measurement);

// 5 mm expressed in a length unit (the default bleed of a first start).
double DefaultBleedInUnits(int unit);

// Lets the settings store's one-time migration copy the preferences keys:
// registers a reader that runs PredvolbyData::Load over its copy-mode
// UFConfig on a temporary record, keeping the running process-wide values.
// Done at start-up of every program that links the record; callable again
// after the reader was removed.
void RegisterPreferencesCopyReader();
