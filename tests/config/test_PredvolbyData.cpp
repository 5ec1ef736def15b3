/*
 * Checks how the program's preferences travel between the settings store, the PredvolbyData record
 * and a few process-wide values (FontSize, DateLang, UiLanguageId). The fixture points the home
 * folder at a temporary one, and SetUp empties "/Main" and resets those globals, so a test seeds
 * keys through Open(), loads a record through UFConfig and compares fields, or saves a record and
 * reads the raw text back. Two tests run the same loader between in-memory ini stores, where
 * loading doubles as copying. The last one needs no store and covers the table of check severities
 * kept in the record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/sstream.h>
#include <wx/utils.h>

#include "HostLanguage.h"
#include "PredvolbyData.h"
#include "UConfig.h"
#include "UFConfig.h"
#include "VersionText.h"

#include "TempFolder.h"

namespace {

// A fresh folder that holds this program's settings store; the user's own
// settings are never opened.
std::unique_ptr<wxFileConfig> IniFromText(const wxString& text)
{
    // The wxFileConfig constructor parses the whole stream, so the local stream may go away on
    // return. A store built this way has no file behind it, and nothing written to it reaches the
    // disk.
    wxStringInputStream in(text);
    return std::make_unique<wxFileConfig>(in);
}

// Shares one library initializer and one temporary home folder across the suite. Isolation between
// tests comes from SetUp, not from a new folder per test.
class Preferences : public testing::Test
{
protected:
    // The environment has to be in place before the first UConfig is opened, because the store's
    // location is worked out from the user's folders. Setting it later would leave the tests
    // working on another store.
    static void SetUpTestSuite()
    {
        // The ini store asks the library for the user's folders.
        s_init = new wxInitializer();
        s_folder = new TempFolder();
        wxSetEnv("HOME", s_folder->Path());
        wxSetEnv("XDG_CONFIG_HOME", s_folder->Path());
        // The first-start unit follows the user's locale; pin it to one that
        // measures in millimetres.
        wxSetEnv("LC_ALL", "C");
        // Comes after the environment changes, so that the next store to be opened is chosen under
        // the new folders.
        ForgetConfigStoreDecision();
    }
    // Takes things down in the reverse order of their creation: the folder goes while the library
    // is still initialized.
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
        delete s_init;
        s_init = nullptr;
    }
    // Some tests also call this by hand at the start of each table row, to drop the keys of the
    // row before. It clears "/Main" only; a test that writes to another group has to remove that
    // group itself.
    void SetUp() override
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.DeleteGroup("/Main");
        SetHostLanguage("EN");
        // These globals outlive any record, so a value left by one test would leak into the next
        // if it were not put back here.
        FontSize = 8;
        DateLang = -1;
        UiLanguageId = 0;
    }

    // Each call gives a new handle on the same store. Tests write through a short-lived handle and
    // read through the next, which shows that the value reached the store and not just the first
    // handle's memory.
    static std::unique_ptr<UConfig> Open()
    {
        return std::make_unique<UConfig>(ConfigAppName, ConfigVendorName, wxString());
    }

    // The reader holds a plain pointer to the handle, so the handle is declared first and is
    // destroyed last. With a single store given, the reader only loads; the form with two stores
    // also copies.
    static void LoadFromStore(PredvolbyData& prefs)
    {
        auto config = Open();
        UFConfig reader(config.get());
        prefs.Load(reader);
    }

    // The preset text survives when the key is absent, which lets a test tell a missing key
    // ("<missing>") from one stored with empty text (""). Numbers are read as text as well, so a
    // stored 3 comes back as "3".
    static wxString StoredText(const wxString& key)
    {
        wxString value = "<missing>";
        Open()->ReadString(key, &value);
        return value;
    }

    static wxInitializer* s_init;
    static TempFolder* s_folder;
};

wxInitializer* Preferences::s_init = nullptr;
TempFolder* Preferences::s_folder = nullptr;

TEST_F(Preferences, FirstStartWithEmptyStoreGivesDefaultsAndHostLanguage)
{
    // The globals start from values that are not the defaults, so the two checks right after
    // construction prove that building a record resets them even before anything is loaded.
    SetHostLanguage("DE");
    FontSize = 11;
    DateLang = 89;

    PredvolbyData prefs;
    EXPECT_EQ(FontSize, 8);
    EXPECT_EQ(DateLang, -1);
    LoadFromStore(prefs);

    // With no stored language the record takes the host's, and the language id follows from the
    // code: "DE" gives 89.
    EXPECT_EQ(prefs.GetLanguage(), "DE");
    EXPECT_EQ(UiLanguageId, 89);
    EXPECT_EQ(prefs.GetUnits(), 1);
    EXPECT_EQ(prefs.GetUnitsWidth(), 5);
    EXPECT_DOUBLE_EQ(prefs.GetDefaultBleed(), 5.0);
    EXPECT_EQ(prefs.Start, 2);
    EXPECT_FALSE(prefs.CoordsShown);
    EXPECT_FALSE(prefs.CoordsOutline);
    EXPECT_TRUE(prefs.NavigatorLines);
    EXPECT_TRUE(prefs.NavigatorDimensions);
    EXPECT_TRUE(prefs.GuidesShown);
    EXPECT_FALSE(prefs.GuidesLocked);
    EXPECT_EQ(prefs.SnapTo, 5);
    EXPECT_EQ(prefs.UndoLevels, 1000);
    EXPECT_EQ(prefs.NewImpoType, 4111);
    EXPECT_EQ(prefs.TemplatesInfo, 7);
    EXPECT_EQ(prefs.OpenPdf, 4);
    EXPECT_EQ(prefs.ExportDestination, 4);
    EXPECT_EQ(FontSize, 8);
    EXPECT_EQ(DateLang, -1);
}

TEST_F(Preferences, UnitsFollowTheLocaleMeasurementSystem)
{
    // glibc: 1 metric, 2 U.S.
    EXPECT_EQ(UnitsForMeasurementSystem(1), 1);
    // The U.S. system selects unit 3; the unknown value 0 falls back to unit 1, like the metric
    // one. The locale check below relies on LC_ALL having been pinned to "C" for the suite.
    EXPECT_EQ(UnitsForMeasurementSystem(2), 3);
    EXPECT_EQ(UnitsForMeasurementSystem(0), 1);
    EXPECT_EQ(GetLocaleDefaultUnits(), 1);

    // The default is the same 5 mm expressed in each unit: 5 / 25.4 = 0.19685039 for units 3 and
    // 4, and that times 72 = 14.17322835 for units 5 and 6. Units 7 and 9 get the plain 5.0 of
    // unit 1.
    const struct
    {
        int unit;
        double bleed;
    } bleeds[] = {{1, 5.0}, {2, 0.5}, {3, 0.19685039}, {4, 0.19685039}, {5, 14.17322835},
                  {6, 14.17322835}, {7, 5.0}, {9, 5.0}};
    for (const auto& b : bleeds)
        EXPECT_NEAR(DefaultBleedInUnits(b.unit), b.bleed, 1e-7) << b.unit;
}

TEST_F(Preferences, StoredNumbersAreCorrectedOnlyWhereTheLoadSaysSo)
{
    // Each row stores one key and lists what all three fields become. Units outside 1 to 9 fall
    // back to 1, a width of 0 falls back to 5, and a start mode outside 0 to 4 falls back to 2.
    // The edge values 9, 0 and 4 are kept.
    const struct
    {
        const char* key;
        long stored;
        int units, unitsWidth, start;
    } cases[] = {
        {"Units", 0, 1, 5, 2},  {"Units", 10, 1, 5, 2},     {"Units", 9, 9, 5, 2},
        {"Units", 3, 3, 5, 2},  {"UnitsWidth", 0, 1, 5, 2}, {"UnitsWidth", 7, 1, 7, 2},
        {"Start", 5, 1, 5, 2},  {"Start", -1, 1, 5, 2},     {"Start", 4, 1, 5, 4},
        {"Start", 0, 1, 5, 0},
    };
    for (const auto& c : cases)
    {
        // Without a fresh store the key of the previous row would still be there: Units=9 from the
        // third row would spoil the rows that expect unit 1.
        SetUp();
        Open()->WriteLong(wxString("/Main/") + c.key, c.stored);
        PredvolbyData prefs;
        LoadFromStore(prefs);
        EXPECT_EQ(prefs.GetUnits(), c.units) << c.key << "=" << c.stored;
        EXPECT_EQ(prefs.GetUnitsWidth(), c.unitsWidth) << c.key << "=" << c.stored;
        EXPECT_EQ(prefs.Start, c.start) << c.key << "=" << c.stored;
    }

    // Numbers nobody checks come in unchanged.
    SetUp();
    // There is no range check on these two, so code that uses them has to cope with a negative
    // undo count or an unusual snap value.
    Open()->WriteLong("/Main/UndoLevels", -7);
    Open()->WriteLong("/Main/SnapTo", 64);
    PredvolbyData prefs;
    LoadFromStore(prefs);
    EXPECT_EQ(prefs.UndoLevels, -7);
    EXPECT_EQ(prefs.SnapTo, 64);
}

TEST_F(Preferences, DefaultBleedFollowsTheStoredUnitAndReadsLenientText)
{
    // An absent key gives 5 mm in the stored unit, so unit 3 yields 5 / 25.4. A present key is
    // read leniently: comma and point both work as the decimal sign, and "5." is 5. Text with no
    // number in it gives 0.0, not the default.
    const struct
    {
        long units;
        const char* text; // null: key absent
        double bleed;
    } cases[] = {
        {3, nullptr, 5.0 / 25.4}, {2, nullptr, 0.5}, {1, "3,5", 3.5},
        {1, "3.5", 3.5},          {3, "abc", 0.0},   {5, "5.", 5.0},
    };
    for (const auto& c : cases)
    {
        SetUp();
        auto config = Open();
        config->WriteLong("/Main/Units", c.units);
        if (c.text)
            config->WriteString("/Main/DefaultBleed", c.text);
        // Closes the writing handle before LoadFromStore opens its own, so the load sees both
        // keys.
        config.reset();
        PredvolbyData prefs;
        LoadFromStore(prefs);
        EXPECT_NEAR(prefs.GetDefaultBleed(), c.bleed, 1e-12) << c.units << " " << (c.text ? c.text : "-");
    }
}

TEST_F(Preferences, FlagPairsUnpackFromTheirIntegers)
{
    // Bit 2 stands for the lines and bit 4 for the dimensions, so 6 turns on both. The value 1 is
    // a case of its own and also means both, although neither of those bits is set in it.
    const struct
    {
        long dimensions;
        bool lines, dims;
    } cases[] = {{1, true, true}, {2, true, false}, {4, false, true}, {6, true, true}, {0, false, false}};
    for (const auto& c : cases)
    {
        SetUp();
        Open()->WriteLong("/Main/Dimensions", c.dimensions);
        PredvolbyData prefs;
        LoadFromStore(prefs);
        EXPECT_EQ(prefs.NavigatorLines, c.lines) << c.dimensions;
        EXPECT_EQ(prefs.NavigatorDimensions, c.dims) << c.dimensions;
    }

    SetUp();
    {
        // The inner block closes the handle before the load. Guidelines and ShowCoords use bit 1
        // for shown and bit 2 for locked or outline, so 2 means hidden but locked guides, and 3
        // means coordinates shown with their outline.
        auto config = Open();
        config->WriteLong("/Main/Guidelines", 2);
        config->WriteLong("/Main/ShowCoords", 3);
    }
    PredvolbyData prefs;
    LoadFromStore(prefs);
    EXPECT_FALSE(prefs.GuidesShown);
    EXPECT_TRUE(prefs.GuidesLocked);
    EXPECT_TRUE(prefs.CoordsShown);
    EXPECT_TRUE(prefs.CoordsOutline);
}

TEST_F(Preferences, HiddenControlsKeepOnlyWholeNumbers)
{
    // The text mixes good and bad items: "x", the empty item and "9z" are dropped, while " 7"
    // counts despite its leading blank. One bad item does not discard the rest of the list.
    Open()->WriteString("/Main/HiddenCt", "12,x,,40, 7,9z");
    PredvolbyData prefs;
    // Filled beforehand to show that loading replaces the list instead of adding to it; control 1
    // is shown again afterwards.
    prefs.HiddenControls = {1, 2};
    LoadFromStore(prefs);
    EXPECT_EQ(prefs.GetHiddenControls(), (std::vector<int>{12, 40, 7}));
    EXPECT_FALSE(prefs.IsControlShown(40));
    EXPECT_TRUE(prefs.IsControlShown(1));
}

TEST_F(Preferences, DateSettingsLoadThroughTheLanguageList)
{
    {
        auto config = Open();
        config->WriteLong("/Main/DateLang", 102);
        config->WriteString("/Main/DateFormat", "HU:%Y. %B %d.");
        // The code is kept exactly as stored, in lower case here, and still finds its language id,
        // 175.
        config->WriteString("/Main/Language", "sk");
        config->WriteLong("/Main/FontSize", 13);
    }
    PredvolbyData prefs;
    LoadFromStore(prefs);
    EXPECT_EQ(DateLang, 102);
    EXPECT_EQ(prefs.GetDateFormat(), "HU:%Y. %B %d.");
    EXPECT_EQ(prefs.GetLanguage(), "sk");
    EXPECT_EQ(UiLanguageId, 175);
    EXPECT_EQ(FontSize, 13);

    // An id outside the list means no fixed date language.
    Open()->WriteLong("/Main/DateLang", 4242);
    // DateLang holds 102 from the first load, so -1 here cannot be a leftover of that one.
    PredvolbyData again;
    LoadFromStore(again);
    EXPECT_EQ(DateLang, -1);

    // A code outside the list is kept but has no language id.
    prefs.SetLanguage("XX");
    // SetLanguage updates the global id at once, with no save or load in between; 0 is the id for
    // a code the list does not have.
    EXPECT_EQ(prefs.GetLanguage(), "XX");
    EXPECT_EQ(UiLanguageId, 0);
}

TEST_F(Preferences, SaveWritesNumbersAndListsInTheirStoredForms)
{
    // The record is saved without having been loaded, so what lands in the store comes from the
    // constructor's defaults plus the changes made here.
    PredvolbyData prefs;
    prefs.SetDefaultBleed(3.5);
    prefs.HiddenControls = {3833, 4001};
    prefs.NavigatorLines = false;
    prefs.GuidesLocked = true;
    prefs.CoordsOutline = true;
    // The second and third arguments are not part of the record: they end up as "/Main/Mod" and
    // "/Main/Emod".
    ASSERT_TRUE(prefs.Save(*Open(), 3, true));

    EXPECT_EQ(StoredText("/Main/DefaultBleed"), "3.5");
    EXPECT_EQ(StoredText("/Main/HiddenCt"), "3833,4001");
    // The flag pairs are packed into one number each. Lines off and dimensions on leaves 4; guides
    // shown and locked is 1 + 2 = 3; outline without coordinates is 2.
    EXPECT_EQ(StoredText("/Main/Dimensions"), "4");
    EXPECT_EQ(StoredText("/Main/Guidelines"), "3");
    EXPECT_EQ(StoredText("/Main/ShowCoords"), "2");
    EXPECT_EQ(StoredText("/Main/Mod"), "3");
    bool emod = false;
    // Read with ReadBool because the test does not tie itself to the text form of a stored flag.
    EXPECT_TRUE(Open()->ReadBool("/Main/Emod", &emod));
    EXPECT_TRUE(emod);
    EXPECT_EQ(StoredText("/Main/Version"), GetVersionText());
    // Only the shape of the time stamp can be checked, as its value changes with each run.
    // regex_match needs the whole text to fit, so a trailing zone or fraction would fail.
    EXPECT_TRUE(std::regex_match(StoredText("/Main/Date").ToStdString(),
                                 std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})")))
        << StoredText("/Main/Date");

    // A whole bleed keeps its point; an empty list writes an empty text.
    prefs.SetDefaultBleed(5.0);
    // Starts from the list saved above, so the empty text proves that the key was overwritten. If
    // an empty list were skipped on saving, "3833,4001" would stay and the controls would be
    // hidden again at the next load.
    prefs.ShowAllControls();
    ASSERT_TRUE(prefs.Save(*Open(), 1, false));
    EXPECT_EQ(StoredText("/Main/DefaultBleed"), "5.");
    EXPECT_EQ(StoredText("/Main/HiddenCt"), "");
}

TEST_F(Preferences, SavedRecordLoadsBackWhole)
{
    // The values are chosen to differ from the defaults, such as 25 undo levels against 1000 and
    // start mode 3 against 2, so that a field lost on either the way out or the way in shows up. A
    // newly stored field needs a line in both halves of the test.
    PredvolbyData saved;
    saved.SetLanguage("DE");
    saved.Units = 2;
    saved.UnitsWidth = 6;
    saved.SetDefaultBleed(0.3);
    saved.SetDateFormat("DE:%d. %B");
    saved.GuidesShown = false;
    saved.GuidesLocked = true;
    saved.ImpoExportSetting = true;
    saved.Autosearch = true;
    saved.Qsave = true;
    saved.Close = true;
    saved.Anim = false;
    saved.Preflight = false;
    saved.ToolTip = false;
    saved.UndoLevels = 25;
    saved.TemplInName = false;
    saved.CoordsShown = true;
    saved.ShowMousePanel = false;
    saved.ShowSymbols = false;
    saved.EditFontSize = 14;
    saved.ShowLineEnd = true;
    saved.Rulers = true;
    saved.NewImpoOne = true;
    saved.NewImpoType = 4120;
    saved.Cross = true;
    saved.NavigatorDimensions = false;
    saved.Start = 3;
    saved.FitTable = true;
    saved.AddSuffix = false;
    saved.TemplatesInfo = 2;
    saved.ShowOpenDial = false;
    saved.NewTemplate = true;
    saved.OpenPdf = 2;
    saved.AdvancedFeatures = false;
    saved.SnapTo = 10;
    saved.SetDefMarks("Press marks");
    saved.SetNewTemplateName("/jobs/new.vlx");
    saved.SetAppOpenPdf("okular");
    saved.MExport = "1;2;3";
    saved.HiddenControls = {5, 6};
    // Font size and date language live in globals, not in the record, yet Save writes them along
    // with it.
    FontSize = 10;
    DateLang = 80;
    ASSERT_TRUE(saved.Save(*Open(), 1, false));

    // Put back to their defaults so that the 10 and 80 expected below can only come from the
    // store.
    FontSize = 8;
    DateLang = -1;
    PredvolbyData loaded;
    LoadFromStore(loaded);
    EXPECT_EQ(loaded.GetLanguage(), "DE");
    EXPECT_EQ(loaded.GetUnits(), 2);
    EXPECT_EQ(loaded.GetUnitsWidth(), 6);
    EXPECT_DOUBLE_EQ(loaded.GetDefaultBleed(), 0.3);
    EXPECT_EQ(loaded.GetDateFormat(), "DE:%d. %B");
    EXPECT_EQ(FontSize, 10);
    EXPECT_EQ(DateLang, 80);
    EXPECT_FALSE(loaded.GuidesShown);
    EXPECT_TRUE(loaded.GuidesLocked);
    EXPECT_TRUE(loaded.ImpoExportSetting);
    EXPECT_TRUE(loaded.Autosearch);
    EXPECT_TRUE(loaded.Qsave);
    EXPECT_TRUE(loaded.Close);
    EXPECT_FALSE(loaded.Anim);
    EXPECT_FALSE(loaded.Preflight);
    EXPECT_FALSE(loaded.ToolTip);
    EXPECT_EQ(loaded.UndoLevels, 25);
    EXPECT_FALSE(loaded.TemplInName);
    EXPECT_TRUE(loaded.CoordsShown);
    EXPECT_FALSE(loaded.CoordsOutline);
    EXPECT_FALSE(loaded.ShowMousePanel);
    EXPECT_FALSE(loaded.ShowSymbols);
    EXPECT_EQ(loaded.EditFontSize, 14);
    EXPECT_TRUE(loaded.ShowLineEnd);
    EXPECT_TRUE(loaded.Rulers);
    EXPECT_TRUE(loaded.NewImpoOne);
    EXPECT_EQ(loaded.NewImpoType, 4120);
    EXPECT_TRUE(loaded.Cross);
    // One flag of the pair is on and the other off, which catches a mix-up of the two bits within
    // the shared "Dimensions" number.
    EXPECT_TRUE(loaded.NavigatorLines);
    EXPECT_FALSE(loaded.NavigatorDimensions);
    EXPECT_EQ(loaded.Start, 3);
    EXPECT_TRUE(loaded.FitTable);
    EXPECT_FALSE(loaded.AddSuffix);
    EXPECT_EQ(loaded.TemplatesInfo, 2);
    EXPECT_FALSE(loaded.ShowOpenDial);
    EXPECT_TRUE(loaded.NewTemplate);
    EXPECT_EQ(loaded.OpenPdf, 2);
    EXPECT_FALSE(loaded.AdvancedFeatures);
    EXPECT_EQ(loaded.SnapTo, 10);
    EXPECT_EQ(loaded.GetDefMarks(), "Press marks");
    EXPECT_EQ(loaded.GetNewTemplateName(), "/jobs/new.vlx");
    EXPECT_EQ(loaded.GetAppOpenPdf(), "okular");
    EXPECT_EQ(loaded.GetMExport(), "1;2;3");
    EXPECT_EQ(loaded.GetHiddenControls(), (std::vector<int>{5, 6}));
    // The saved record was never given a version; the loaded one gets the text that Save stamped
    // into the store.
    EXPECT_EQ(loaded.GetVersion(), GetVersionText());
}

TEST_F(Preferences, SetDefaultsKeepsWhatItDoesNotOwn)
{
    // Marks, hidden controls and the version survive SetDefaults, while the date format, export
    // folder and units are reset. Language and units come from the surroundings: "EN" from the
    // host language set in SetUp and unit 1 from the pinned locale.
    PredvolbyData prefs;
    prefs.SetDefMarks("Set A");
    prefs.HiddenControls = {9};
    prefs.Version = "2.0.0.1";
    prefs.SetDateFormat("%x");
    prefs.SetExportFolder("/out");
    prefs.Units = 3;
    prefs.SetDefaults();
    EXPECT_EQ(prefs.GetDefMarks(), "Set A");
    EXPECT_EQ(prefs.GetHiddenControls(), std::vector<int>{9});
    EXPECT_EQ(prefs.GetVersion(), "2.0.0.1");
    EXPECT_EQ(prefs.GetDateFormat(), "");
    EXPECT_EQ(prefs.GetExportFolder(), "");
    EXPECT_EQ(prefs.GetUnits(), 1);
    EXPECT_EQ(prefs.GetLanguage(), "EN");
}

TEST_F(Preferences, SnapToGuidesCountsOnlyWhileGuidesAreShown)
{
    // SnapTo is a set of bits and bit 1 stands for the guides. With guides hidden that bit is
    // ignored: 5 is then treated as 4, so mask 1 gives false and mask 4 still gives true. 8
    // against mask 7 shares no bit and gives false.
    const struct
    {
        int snapTo;
        bool guidesShown;
        int mask;
        bool on;
    } cases[] = {
        {5, true, 1, true},  {5, false, 1, false}, {5, true, 4, true}, {5, false, 4, true},
        {1, false, 5, false}, {2, false, 2, true},  {8, true, 7, false}, {0, true, 15, false},
    };
    PredvolbyData prefs;
    for (const auto& c : cases)
    {
        prefs.SnapTo = c.snapTo;
        prefs.GuidesShown = c.guidesShown;
        EXPECT_EQ(prefs.IsSnapOn(c.mask), c.on) << c.snapTo << " " << c.guidesShown << " " << c.mask;
    }
}

TEST_F(Preferences, HidingAndShowingControlsKeepsOneEntryPerId)
{
    PredvolbyData prefs;
    // Hiding the same id twice must leave a single entry; otherwise showing it once could leave a
    // copy behind and the control would remain hidden.
    prefs.SetControlShown(3833, false);
    prefs.SetControlShown(3833, false);
    prefs.SetControlShown(4001, false);
    EXPECT_EQ(prefs.GetHiddenControls(), (std::vector<int>{3833, 4001}));
    // Showing an id that is not in the list changes nothing, and the others keep the order in
    // which they were hidden.
    prefs.SetControlShown(77, true);
    EXPECT_EQ(prefs.GetHiddenControls(), (std::vector<int>{3833, 4001}));
    prefs.SetControlShown(3833, true);
    EXPECT_EQ(prefs.GetHiddenControls(), std::vector<int>{4001});
    EXPECT_TRUE(prefs.IsControlShown(3833));
    prefs.ShowAllControls();
    EXPECT_TRUE(prefs.GetHiddenControls().empty());
}

TEST_F(Preferences, ImmediateWritersStoreOneKeyEach)
{
    PredvolbyData prefs;
    prefs.SetLanguage("FR");
    EXPECT_TRUE(prefs.WriteLanguage());
    // The result tells whether the format changed: true for the new text, false when the same text
    // is set again. Setting does not store; WriteDateFormat does that.
    EXPECT_TRUE(prefs.SetDateFormat("FR:%A"));
    EXPECT_FALSE(prefs.SetDateFormat("FR:%A"));
    EXPECT_TRUE(prefs.WriteDateFormat());
    SetDateLanguage(89);
    EXPECT_TRUE(WriteDateLanguage());
    EXPECT_EQ(StoredText("/Main/Language"), "FR");
    EXPECT_EQ(StoredText("/Main/DateFormat"), "FR:%A");
    EXPECT_EQ(StoredText("/Main/DateLang"), "89");
    // The missing unit shows that these writers touch their own key only and do not save the whole
    // record.
    EXPECT_EQ(StoredText("/Main/Units"), "<missing>");

    // Another part of the program changes the date settings; a re-read
    // brings them in.
    Open()->WriteLong("/Main/DateLang", 80);
    Open()->WriteString("/Main/DateFormat", "%d/%m");
    // Takes no handle and overwrites what is in memory: DateLang goes from 89 to 80, and the
    // format set above is replaced by the stored one.
    prefs.ReadDateSettings();
    EXPECT_EQ(DateLang, 80);
    EXPECT_EQ(prefs.GetDateFormat(), "%d/%m");
}

TEST_F(Preferences, VersionStampGoesIntoTheNamedGroup)
{
    auto config = Open();
    config->SetPath("/Main");
    // The stamp goes to the group named in the call, not to the handle's current one. The handle
    // is left in that group, so a caller that goes on with relative keys must set its path again.
    EXPECT_TRUE(WriteVersionStamp(*config, "/Backup"));
    EXPECT_EQ(config->GetPath(), "/Backup");
    config.reset();
    EXPECT_EQ(StoredText("/Backup/Version"), GetVersionText());
    EXPECT_NE(StoredText("/Backup/Date"), "<missing>");
    EXPECT_EQ(StoredText("/Main/Version"), "<missing>");
    // SetUp clears "/Main" only, so this group has to be removed here or later tests would find
    // it.
    Open()->DeleteGroup("/Backup");
}

TEST_F(Preferences, CopyModeLoadWritesExactlyTheKeysFound)
{
    // Holds keys the loader knows plus one it does not, so that the target can show which of them
    // were passed on.
    auto source = IniFromText("[Main]\nUnits=3\nDefaultBleed=0.25\nLanguage=CZ\nHiddenCt=4,5\n"
                              "Dimensions=1\nUnrelated=x\n");
    auto target = IniFromText("");
    {
        // With a second store given, a key that the loader reads and finds in the first is also
        // written to the second. The record itself is filled as in a normal load.
        UFConfig reader(source.get(), target.get());
        PredvolbyData prefs;
        prefs.Load(reader);
        EXPECT_EQ(prefs.GetUnits(), 3);
        EXPECT_EQ(prefs.GetLanguage(), "CZ");
    }
    wxString value;
    EXPECT_TRUE(target->Read("/Main/Units", &value));
    EXPECT_EQ(value, "3");
    EXPECT_TRUE(target->Read("/Main/DefaultBleed", &value));
    EXPECT_EQ(value, "0.25");
    EXPECT_TRUE(target->Read("/Main/Language", &value));
    EXPECT_EQ(value, "CZ");
    EXPECT_TRUE(target->Read("/Main/HiddenCt", &value));
    EXPECT_EQ(value, "4,5");
    EXPECT_TRUE(target->Read("/Main/Dimensions", &value));
    // The stored 1 is passed on as it is, not packed anew from the two flags it was unpacked into.
    EXPECT_EQ(value, "1");
    // Keys the source lacks are not invented; keys the loader does not know
    // are not its to copy.
    EXPECT_FALSE(target->HasEntry("/Main/Start"));
    EXPECT_FALSE(target->HasEntry("/Main/UnitsWidth"));
    EXPECT_FALSE(target->HasEntry("/Main/Unrelated"));
}

TEST_F(Preferences, StoreCopyRunsTheLoaderWithoutChangingTheRunningValues)
{
    auto source = IniFromText("[Main]\nFontSize=12\nDateLang=89\nLanguage=DE\nSnapTo=2\n");
    auto target = IniFromText("");
    // These differ both from the source's values (12 and 89) and from the ones a new record sets
    // (8 and -1), so either kind of change by the copy would be noticed.
    FontSize = 9;
    DateLang = 80;
    UiLanguageId = 58;

    // The copy goes through the same loader that normally sets the globals, so their values have
    // to be the same before and after it. Otherwise copying a store would change the font size and
    // language of the running program.
    CopyConfigGroups(source.get(), target.get());

    long number = 0;
    EXPECT_TRUE(target->Read("/Main/FontSize", &number));
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(target->Read("/Main/SnapTo", &number));
    EXPECT_EQ(number, 2);
    EXPECT_TRUE(target->Read("/Main/DateLang", &number));
    EXPECT_EQ(number, 89);
    EXPECT_EQ(FontSize, 9);
    EXPECT_EQ(DateLang, 80);
    EXPECT_EQ(UiLanguageId, 58);
}

// A small stand-alone catalogue for the table. The second argument is the built-in severity and
// the last is the check's code; the codes come out of order (30, 4, 17) so that the table's own
// ordering is put to the test.
void FewChecks(std::vector<CustomMsgCont>& out)
{
    out.emplace_back(0, 2, "thirty", 30);
    out.emplace_back(1, 1, "four", 4);
    out.emplace_back(2, 4, "seventeen", 17);
}

TEST(CheckSeverities, TableKeepsCodesInOrderWithBuiltInSeverities)
{
    PredvolbyData prefs;
    EXPECT_EQ(prefs.CustomChecks.GetCount(), 0);
    // The table is empty until InitDefaults fills it, and InitDefaults draws on the catalogue, so
    // the catalogue has to be set first.
    SetCheckMessageCatalogue(&FewChecks);
    prefs.CustomChecks.InitDefaults();
    ASSERT_EQ(prefs.CustomChecks.GetCount(), 3);

    std::vector<int> codes;
    std::vector<int> severities;
    prefs.CustomChecks.GetCustomised(codes, severities);
    EXPECT_TRUE(codes.empty());

    EXPECT_TRUE(prefs.CustomChecks.SetUserSeverity(30, 4));
    EXPECT_TRUE(prefs.CustomChecks.SetUserSeverity(4, 2));
    // Unknown codes are refused and not added: 5 lies between two known codes, 31 beyond the
    // largest and -1 below the smallest.
    EXPECT_FALSE(prefs.CustomChecks.SetUserSeverity(5, 2));
    EXPECT_FALSE(prefs.CustomChecks.SetUserSeverity(31, 2));
    EXPECT_FALSE(prefs.CustomChecks.SetUserSeverity(-1, 2));
    prefs.CustomChecks.GetCustomised(codes, severities);
    // Only codes with a severity of their own are listed, in ascending order although 30 was set
    // before 4, and the two lists match by position: 4 has 2, and 30 has 4.
    EXPECT_EQ(codes, (std::vector<int>{4, 30}));
    EXPECT_EQ(severities, (std::vector<int>{2, 4}));

    CustomMsgCont entry;
    ASSERT_TRUE(prefs.CustomChecks.Find(17, entry));
    EXPECT_EQ(entry.defaultSeverity, 4);
    // An entry the user never changed carries this marker in place of a severity, which is how it
    // stays out of the customised list.
    EXPECT_EQ(entry.userSeverity, CustomMsgCont::UseDefaultSeverity);
    EXPECT_EQ(entry.text, "seventeen");
    EXPECT_FALSE(prefs.CustomChecks.Find(18, entry));

    prefs.CustomChecks.ResetUserSeverities();
    // Emptied first, so that the check does not depend on whether GetCustomised replaces the lists
    // or adds to them.
    codes.clear();
    severities.clear();
    prefs.CustomChecks.GetCustomised(codes, severities);
    EXPECT_TRUE(codes.empty());
    // The catalogue is a process-wide setting, so it is taken out again for the tests that follow.
    SetCheckMessageCatalogue(nullptr);
}

} // namespace
