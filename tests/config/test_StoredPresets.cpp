/*
 * Exercises the stored preferences against a settings store in a temporary folder: position
 * presets, remembered answers, check severities and folder paths. A typical test writes raw
 * entries, loads them through a newly opened handle, and compares the loaded object, or the
 * entries a save left behind, with a literal list in store order. The answers table and the check
 * message catalogue live outside the objects under test, so tests that set them have to put them
 * back. The folder tests at the end work mostly on ini texts held in memory and need real folders
 * only where existence decides the result.
 */
#include "test_StoredSettings.h"

#include "PredvolbyData.h"
#include "RememberedAnswers.h"
#include "StoredPresets.h"
#include "TextTable.h"
#include "UFConfig.h"

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <limits>

namespace
{

using stored_settings::SettingsTest;
::testing::Environment* const StoredPresetsEnvironment =
    ::testing::AddGlobalTestEnvironment(new stored_settings::WxLibrary);

using Entries = std::vector<std::pair<wxString, wxString>>;

// Holds the parts of a PosPreset that the tests compare. With equality and a stream operator,
// whole lists can be compared in one check and a failure prints readable sizes.
struct Preset
{
    wxString name;
    double width;
    double height;
    bool operator==(const Preset& other) const
    {
        // Exact comparison of doubles is fine for sizes that come straight from short decimal
        // texts or literals. Sizes that went through a unit conversion are compared with
        // EXPECT_NEAR instead.
        return name == other.name && width == other.width && height == other.height;
    }
};

std::ostream& operator<<(std::ostream& out, const Preset& preset)
{
    return out << preset.name.ToStdString() << " " << preset.width << "x" << preset.height;
}

// Goes through the public count and index accessors, so the result has the order a user of the
// class sees.
std::vector<Preset> Presets(const PredvolbyData& prefs)
{
    std::vector<Preset> list;
    for (int i = 0; i < prefs.GetPosPresetCount(); ++i)
    {
        const PosPreset preset = prefs.GetPosPreset(i);
        list.push_back({preset.name, preset.width, preset.height});
    }
    return list;
}

std::vector<wxString> Names(const PredvolbyData& prefs)
{
    std::vector<wxString> names;
    for (const Preset& preset : Presets(prefs))
        names.push_back(preset.name);
    return names;
}

class PositionPresets : public SettingsTest
{
protected:
    // Uses a handle of its own, so a load sees what an earlier, already closed handle left in the
    // store.
    static void LoadPositions(PredvolbyData& prefs)
    {
        auto config = Open();
        // The reader gets a bare pointer while `config` keeps ownership, so `config` must be
        // declared first and outlive it.
        UFConfig reader(config.get());
        prefs.LoadPositions(reader);
    }
    static bool SavePositions(PredvolbyData& prefs)
    {
        auto config = Open();
        return prefs.SavePositions(*config);
    }
};

TEST_F(PositionPresets, LoadKeepsStoreOrderAndSaveNumbersAgainFromZero)
{
    // The numbers 7 and 3 are out of order on purpose: the load goes by the place in the store, so
    // B comes before A.
    WriteGroup("/Positions", {{"7:B", "98.5,52."}, {"3:A", "210.,297."}});
    PredvolbyData prefs;
    LoadPositions(prefs);
    EXPECT_EQ(Presets(prefs), (std::vector<Preset>{{"B", 98.5, 52}, {"A", 210, 297}}));

    EXPECT_TRUE(SavePositions(prefs));
    // The numbers now come from the list position, 0 and 1. A whole size keeps its decimal point,
    // so 52 is written as "52.".
    EXPECT_EQ(ReadGroup("/Positions"), (Entries{{"0:B", "98.5,52."}, {"1:A", "210.,297."}}));

    PredvolbyData again;
    LoadPositions(again);
    EXPECT_EQ(Presets(again), Presets(prefs));
}

TEST_F(PositionPresets, EntriesWithoutNameOrHeightAreDropped)
{
    // The last three fields count only when `loaded` is true; otherwise the test just expects an
    // empty list.
    struct Case
    {
        const char* entry;
        const char* text;
        bool loaded;
        const char* name;
        double width;
        double height;
    };
    // The two sizes are read with different strictness. A width takes its leading number, so
    // "100x" gives 100 and "x" gives 0, while a height with trailing letters, as in "50x", drops
    // the entry. The name is everything after the first colon, so "5:A:B" is named "A:B", and an
    // entry without a colon or without a name is dropped.
    const Case cases[] = {
        {"5:Label", "100", false, "", 0, 0},
        {"5:Label", "100,50x", false, "", 0, 0},
        {"5:Label", "100,", false, "", 0, 0},
        {"5:Label", "100,1e999", false, "", 0, 0},
        {"5:Label", "100x,50", true, "Label", 100, 50},
        {"5:Label", "x,50", true, "Label", 0, 50},
        // A width beyond what a number holds is damage, not a width of 0.
        {"5:Label", "1e999,50", false, "", 0, 0},
        {"5:Label", "inf,50", false, "", 0, 0},
        {"5:Label", "-nan,50", false, "", 0, 0},
        {"5:Label", "50,inf", false, "", 0, 0},
        // Held as a number, but beyond one in points.
        {"5:Label", "1e308,50", false, "", 0, 0},
        {"5:Label", "12.5,7.25,ignored", true, "Label", 12.5, 7.25},
        {"5:A:B", "1,2", true, "A:B", 1, 2},
        {"Label", "1,2", false, "", 0, 0},
        {"5:", "1,2", false, "", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.entry << " = " << c.text);
        WriteGroup("/Positions", {{c.entry, c.text}});
        PredvolbyData prefs;
        // Gives the list something to lose, so the test also shows that a load clears old presets
        // even when it accepts no entry.
        prefs.AddPosPreset(PosPreset(1, 1, "replaced by the load"));
        LoadPositions(prefs);
        if (c.loaded)
        {
            EXPECT_EQ(Presets(prefs), (std::vector<Preset>{{c.name, c.width, c.height}}));
        }
        else
        {
            EXPECT_EQ(prefs.GetPosPresetCount(), 0);
        }
    }
}

TEST_F(PositionPresets, NumbersReadWithAPointUnderACommaLocale)
{
    // A failed setlocale returns null and leaves the locale as it was, so skipping here needs no
    // cleanup.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    WriteGroup("/Positions", {{"0:A", "98.5,52.25"}});
    PredvolbyData prefs;
    LoadPositions(prefs);
    // The locale belongs to the whole process, so it goes back to "C" before the check and before
    // later tests format or read numbers.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(Presets(prefs), (std::vector<Preset>{{"A", 98.5, 52.25}}));
}

TEST_F(PositionPresets, NamesWithSlashesStayInsideTheGroup)
{
    {
        // Plants a value outside the group; a name taken as a path could overwrite it.
        auto config = Open();
        config->WriteString("/Main/Language", "EN");
    }
    PredvolbyData prefs;
    prefs.AddPosPreset(PosPreset(1, 2, "1/2 A4"));
    prefs.AddPosPreset(PosPreset(3, 4, "../../Main/Language"));
    ASSERT_TRUE(SavePositions(prefs));

    wxString language;
    ASSERT_TRUE(Open()->ReadString("/Main/Language", &language));
    EXPECT_EQ(language, "EN");
    auto config = Open();
    config->SetPath("/Positions");
    // A slash treated as a separator would have created a subgroup, so no groups and exactly two
    // entries show that both names were stored as plain keys.
    EXPECT_EQ(config->GetNumberOfGroups(), 0u);
    EXPECT_EQ(config->GetNumberOfEntries(), 2u);

    PredvolbyData again;
    LoadPositions(again);
    // The order differs from that of the adding: presets are sorted by name, and '.' (0x2E) comes
    // before '1' (0x31).
    EXPECT_EQ(Names(again), (std::vector<wxString>{"../../Main/Language", "1/2 A4"}));
}

TEST_F(PositionPresets, AddKeepsNameOrderByCodeUnits)
{
    PredvolbyData prefs;
    prefs.AddPosPreset(PosPreset(1, 1, "b"));
    prefs.AddPosPreset(PosPreset(2, 2, "B"));
    prefs.AddPosPreset(PosPreset(3, 3, "a"));
    // Comparison is by character value and not alphabetical: 'B' is 0x42 and 'a' is 0x61, so the
    // capital comes first.
    EXPECT_EQ(Names(prefs), (std::vector<wxString>{"B", "a", "b"}));

    prefs.AddPosPreset(PosPreset(4, 4, "a"));
    prefs.AddPosPreset(PosPreset(5, 5, "ab"));
    prefs.AddPosPreset(PosPreset(6, 6, ""));
    // A second "a" is accepted and goes after the first, so equal names keep the order in which
    // they were added. The empty name sorts before all others, and "a" before the longer "ab".
    EXPECT_EQ(Presets(prefs),
              (std::vector<Preset>{
                  {"", 6, 6}, {"B", 2, 2}, {"a", 3, 3}, {"a", 4, 4}, {"ab", 5, 5}, {"b", 1, 1}}));

    // U+FF21 (a fullwidth A) is one code unit above the surrogates that a
    // character beyond the 16-bit range starts with.
    prefs.ClearPosPresets();
    prefs.AddPosPreset(PosPreset(1, 1, wxString::FromUTF8("\xEF\xBC\xA1")));
    // This character has the higher code point of the two, yet its first UTF-16 unit is a
    // surrogate and so below 0xFF21. It must therefore come first; comparing whole 32-bit
    // characters would put it last.
    prefs.AddPosPreset(PosPreset(2, 2, wxString::FromUTF8("\xF0\x9F\x93\x84")));
    EXPECT_EQ(prefs.GetPosPreset(0).width, 2);
}

// A size that fits a number in millimetres but not in points (a position of
// a damaged job) is refused as it is added: kept, it would overflow when the
// unit changes, be written as "inf" and come back as 0.
TEST_F(PositionPresets, ASizeThatWouldOverflowInSomeUnitIsRefused)
{
    PredvolbyData prefs;
    prefs.Units = 1;
    // 1e308 mm times 72 / 25.4 is about 2.8e308 points, above the largest double of about 1.8e308.
    // The check has to cover points even though the current unit is millimetres.
    EXPECT_FALSE(prefs.AddPosPreset(PosPreset(1e308, 10, "huge")));
    EXPECT_FALSE(prefs.AddPosPreset(PosPreset(10, std::numeric_limits<double>::infinity(), "endless")));
    EXPECT_TRUE(prefs.AddPosPreset(PosPreset(1e11, 10, "large")));
    prefs.ConvertPosPresetUnits(5);
    EXPECT_TRUE(SavePositions(prefs));
    PredvolbyData again;
    // The stored sizes carry no unit, so the reading object is set to the unit they were saved in.
    again.Units = 5;
    LoadPositions(again);
    ASSERT_EQ(Names(again), std::vector<wxString>{"large"});
    // The expected value is about 2.83e11, so a tolerance of 1 leaves room only for rounding in
    // the conversion and in the text.
    EXPECT_NEAR(again.GetPosPreset(0).width, 1e11 * 72 / 25.4, 1);
}

TEST_F(PositionPresets, ListHoldsAtMostAHundred)
{
    PredvolbyData prefs;
    // The zero-padded names sort in the order of the loop, so the 101st preset, "P100", would go
    // last and is the one refused.
    for (int i = 0; i < 101; ++i)
        prefs.AddPosPreset(PosPreset(i, i, wxString::Format("P%03i", i)));
    EXPECT_EQ(prefs.GetPosPresetCount(), 100);
    EXPECT_EQ(prefs.GetPosPreset(99).name, "P099");

    Entries many;
    // These keys are written in counting order, and the load keeps the first hundred of them, N0
    // to N99, rather than failing on the surplus.
    for (int i = 0; i < 120; ++i)
        many.emplace_back(wxString::Format("%i:N%i", i, i), "1,2");
    WriteGroup("/Positions", many);
    PredvolbyData loaded;
    LoadPositions(loaded);
    EXPECT_EQ(loaded.GetPosPresetCount(), 100);
    EXPECT_EQ(loaded.GetPosPreset(99).name, "N99");

    // An index past the end or below zero gives an empty preset with zero sizes, so callers get a
    // usable value instead of an invalid access.
    const PosPreset outside = loaded.GetPosPreset(100);
    EXPECT_EQ(outside.name, "");
    EXPECT_EQ(outside.width, 0);
    EXPECT_EQ(loaded.GetPosPreset(-1).height, 0);
}

TEST_F(PositionPresets, UnitChangeRenamesOnlyAutomaticNames)
{
    LoadLanguage("EN", wxString(VLX_RESOURCES_DIR) + "/lng");
    // Pins the automatic form before the test relies on it: at most three decimals, with trailing
    // zeros dropped, so 98.1234 becomes "98.123" and 0.5 stays "0.5".
    ASSERT_EQ(FormatPosPreset(210, 297), "210 x 297");
    ASSERT_EQ(FormatPosPreset(98.1234, 0.5), "98.123 x 0.5");

    PredvolbyData prefs;
    prefs.Units = 1;
    // The name equals what FormatPosPreset gives for this size, and that makes it an automatic
    // one. After the change to unit 2 the size is 21 by 29.7, and the name has to follow.
    prefs.AddPosPreset(PosPreset(210, 297, FormatPosPreset(210, 297)));
    prefs.AddPosPreset(PosPreset(215.9, 279.4, "Letter"));
    prefs.ConvertPosPresetUnits(2);

    EXPECT_EQ(prefs.GetUnits(), 2);
    const std::vector<Preset> presets = Presets(prefs);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].name, "21 x 29.7");
    EXPECT_NEAR(presets[0].width, 21, 1e-9);
    EXPECT_NEAR(presets[0].height, 29.7, 1e-9);
    // "Letter" does not match the text formatted from its size, so it counts as the user's own
    // name: only the numbers are converted.
    EXPECT_EQ(presets[1].name, "Letter");
    EXPECT_NEAR(presets[1].width, 21.59, 1e-9);
    EXPECT_NEAR(presets[1].height, 27.94, 1e-9);
}

TEST_F(PositionPresets, RecordLoadAndSaveCarryThePresets)
{
    PredvolbyData prefs;
    // The other tests call the position methods directly; this one goes through the whole-record
    // Save and Load, which must include the group.
    prefs.AddPosPreset(PosPreset(10, 20, "Card"));
    {
        auto config = Open();
        EXPECT_TRUE(prefs.Save(*config, 1, false));
    }
    EXPECT_EQ(ReadGroup("/Positions"), (Entries{{"0:Card", "10.,20."}}));

    PredvolbyData loaded;
    {
        auto config = Open();
        UFConfig reader(config.get());
        loaded.Load(reader);
    }
    EXPECT_EQ(Names(loaded), std::vector<wxString>{"Card"});
    // Resetting the record empties the preset list too, so no loaded preset survives it.
    loaded.SetDefaults();
    EXPECT_EQ(loaded.GetPosPresetCount(), 0);
}

// ---------------------------------------------------------------------------

class Answers : public SettingsTest
{
protected:
    // The answers table is shared by the whole process, so answers left here would show up in the
    // next test.
    void TearDown() override
    {
        ClearRememberedAnswers();
        SettingsTest::TearDown();
    }
    static void WriteAnswers(const std::vector<std::pair<wxString, long>>& entries)
    {
        auto config = Open();
        // Deleting the group first makes its content and order exactly those of `entries`; without
        // this, older entries would keep their places.
        config->DeleteGroup("/Query");
        config->SetPath("/Query");
        for (const auto& [name, answer] : entries)
            config->WriteLong(name, answer);
    }
};

TEST_F(Answers, LoadReplacesTheTableButNeverRestoresTheLayoutError)
{
    // This answer is not in the store, so it must be gone after the load.
    SetRememberedAnswer(5, 1);
    // Only 12 and 9 are expected back. "x1" is not a number, and 47 is left out although its name
    // and value are both numeric: it is the one answer that is never restored.
    WriteAnswers({{"12", 4}, {"47", 2}, {"9", 16}, {"x1", 8}});
    {
        auto config = Open();
        config->WriteString("/Query/30", "not a number");
        LoadRememberedAnswers(*config);
        // The load works in /Query but must leave the handle at /Main, or the caller's later
        // relative reads would look in the wrong group.
        EXPECT_EQ(config->GetPath(), "/Main");
    }
    EXPECT_EQ(GetRememberedAnswers().GetPairs(),
              (std::vector<std::pair<int, int>>{{12, 4}, {9, 16}}));
}

TEST_F(Answers, SaveReplacesTheGroupInTableOrder)
{
    WriteAnswers({{"3", 1}, {"12", 2}});
    SetRememberedAnswer(20, 8);
    SetRememberedAnswer(12, 4);
    // Changing the answer for 20 keeps its place in the table, so the saved order is 20, then 12.
    SetRememberedAnswer(20, 2);
    {
        auto config = Open();
        EXPECT_TRUE(SaveRememberedAnswers(*config));
        EXPECT_EQ(config->GetPath(), "/Main");
    }
    // The stored entry 3 is gone because the save replaces the whole group, and 12 has the table's
    // answer 4 instead of the stored 2.
    EXPECT_EQ(ReadGroup("/Query"), (Entries{{"20", "2"}, {"12", "4"}}));

    ClearRememberedAnswers();
    auto config = Open();
    LoadRememberedAnswers(*config);
    EXPECT_EQ(GetRememberedAnswers().GetPairs(),
              (std::vector<std::pair<int, int>>{{20, 2}, {12, 4}}));
}

TEST_F(Answers, DeleteForgetsEverythingAndAsksAgain)
{
    WriteAnswers({{"12", 4}});
    SetRememberedAnswer(12, 4);
    PredvolbyData prefs;
    // Both fields are set away from the values expected at the end, true and 4, so the checks
    // prove that deleting the answers resets them.
    prefs.ShowOpenDial = false;
    prefs.ExportDestination = 1;
    {
        auto config = Open();
        DeleteRememberedAnswers(prefs, *config);
    }
    EXPECT_FALSE(Open()->HasGroup("/Query"));
    EXPECT_EQ(GetRememberedAnswers().GetCount(), 0);
    EXPECT_FALSE(GetRememberedAnswers().Find(12, nullptr));
    EXPECT_TRUE(prefs.ShowOpenDial);
    EXPECT_EQ(prefs.ExportDestination, 4);
}

// ---------------------------------------------------------------------------

void FewChecks(std::vector<CustomMsgCont>& out)
{
    // The last argument is the code. The codes are deliberately not ascending, so a result in code
    // order cannot come from the order of this list.
    out.emplace_back(0, 2, "thirty", 30);
    out.emplace_back(0, 1, "four", 4);
    out.emplace_back(0, 4, "seventeen", 17);
}

class CheckSeverities : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The checks are built from this catalogue, so it must be in place before a test calls
        // InitDefaults or loads severities.
        SetCheckMessageCatalogue(&FewChecks);
    }
    void TearDown() override
    {
        // The catalogue function is global; clearing it keeps these three checks out of tests that
        // do not use this fixture.
        SetCheckMessageCatalogue(nullptr);
        SettingsTest::TearDown();
    }
    static void WriteSeverities(const std::vector<std::pair<wxString, long>>& entries)
    {
        auto config = Open();
        config->DeleteGroup("/CustomCheck");
        config->SetPath("/CustomCheck");
        for (const auto& [name, value] : entries)
            config->WriteLong(name, value);
    }
    static void Load(PredvolbyData& prefs)
    {
        auto config = Open();
        UFConfig reader(config.get());
        prefs.LoadCustomCheck(reader);
    }
    static bool Save(PredvolbyData& prefs)
    {
        auto config = Open();
        return prefs.SaveCustomCheck(*config);
    }
    // Joins the two parallel lists from GetCustomised into pairs, so that one comparison covers
    // both code and severity.
    static std::vector<std::pair<int, int>> Customised(const PredvolbyData& prefs)
    {
        std::vector<int> codes;
        std::vector<int> severities;
        prefs.CustomChecks.GetCustomised(codes, severities);
        std::vector<std::pair<int, int>> pairs;
        for (size_t i = 0; i < codes.size(); ++i)
            pairs.emplace_back(codes[i], severities[i]);
        return pairs;
    }
};

TEST_F(CheckSeverities, LoadAppliesStoredSeveritiesOfKnownCodesOnly)
{
    WriteSeverities({{"30", 4}, {"12a", 1}, {"99", 2}, {"4", 2}});
    PredvolbyData prefs;
    prefs.CustomChecks.InitDefaults();
    // The store has no entry for 17, so this severity must be dropped by the load and not merged
    // with the stored ones.
    prefs.CustomChecks.SetUserSeverity(17, 1);
    Load(prefs);
    EXPECT_EQ(prefs.CustomChecks.GetCount(), 3);
    // "12a" is not a number and 99 is not in the catalogue, so neither has an effect and the count
    // stays at 3. The result comes in ascending code order, not store order.
    EXPECT_EQ(Customised(prefs), (std::vector<std::pair<int, int>>{{4, 2}, {30, 4}}));
}

TEST_F(CheckSeverities, SaveWithNothingCustomisedDeletesTheGroup)
{
    // The "note" entry is no severity, but it goes as well: with nothing customised the whole
    // group is deleted.
    WriteSeverities({{"30", 4}, {"note", 1}});
    PredvolbyData prefs;
    prefs.CustomChecks.InitDefaults();
    EXPECT_TRUE(Save(prefs));
    EXPECT_FALSE(Open()->HasGroup("/CustomCheck"));
    // By now the group no longer exists, and saving again must still report success.
    EXPECT_TRUE(Save(prefs)) << "nothing to do is no failure";
}

TEST_F(CheckSeverities, SaveRemovesStaleNumbersAndKeepsOtherEntries)
{
    WriteSeverities({{"note", 7}, {"99", 2}, {"17", 1}, {"30", 1}});
    PredvolbyData prefs;
    prefs.CustomChecks.InitDefaults();
    prefs.CustomChecks.SetUserSeverity(30, 4);
    EXPECT_TRUE(Save(prefs));
    // Two numbered entries disappear, 99 because the code is unknown and 17 because it is not
    // customised here. "note" is kept, since the save leaves entries without a numeric name alone
    // as long as the group itself remains.
    EXPECT_EQ(ReadGroup("/CustomCheck"), (Entries{{"note", "7"}, {"30", "4"}}));

    // InitDefaults is not called on this object, so the load must work without that step by the
    // caller.
    PredvolbyData loaded;
    Load(loaded);
    EXPECT_EQ(Customised(loaded), (std::vector<std::pair<int, int>>{{30, 4}}));
}

// ---------------------------------------------------------------------------

std::unique_ptr<wxFileConfig> IniFromText(const wxString& text)
{
    // The config parses the stream in its constructor, so the stream may go out of scope when the
    // function returns.
    wxStringInputStream in(text);
    return std::make_unique<wxFileConfig>(in);
}

class FolderPaths : public SettingsTest
{
protected:
    // Creates the folder on disk, because CopyStorePaths looks at whether a path exists.
    wxString Folder(const char* name)
    {
        const stored_settings::fs::path folder = m_root / name;
        stored_settings::fs::create_directories(folder);
        return wxString(folder.string());
    }
};

wxString StoredText(wxConfigBase& store, const wxString& key)
{
    // A read of an absent key leaves the variable unchanged, so this marker tells a missing key
    // from one stored with an empty value.
    wxString value = "<missing>";
    store.Read(key, &value);
    return value;
}

TEST_F(FolderPaths, CopyPathsTakesEveryFolderKeyTheSourceHas)
{
    // None of these folders exists, and they are copied all the same: CopyPaths goes by the key
    // alone.
    wxStringInputStream sourceText("[Main]\nLastImpoPath=/gone/jobs\nSamplesPath=/gone/samples\n"
                                   "Other=x\n");
    wxStringInputStream targetText("[Main]\nLastPdfPath=/kept\n");
    UConfig source(sourceText);
    UConfig target(targetText);
    CopyPaths(source, target);
    wxConfigBase& copied = *target.GetStore();
    EXPECT_EQ(StoredText(copied, "/Main/LastImpoPath"), "/gone/jobs");
    EXPECT_EQ(StoredText(copied, "/Main/SamplesPath"), "/gone/samples");
    // The source lacks this key, so the target's own value stays and is not cleared.
    EXPECT_EQ(StoredText(copied, "/Main/LastPdfPath"), "/kept");
    EXPECT_EQ(StoredText(copied, "/Main/LastTemplPath"), "<missing>");
    EXPECT_EQ(StoredText(copied, "/Main/Other"), "<missing>");
}

TEST_F(FolderPaths, StoreCopyTakesOnlyFoldersThatExist)
{
    const wxString jobs = Folder("jobs");
    const wxString templates = Folder("templates");
    // The four keys cover two existing folders, one that was never created and one empty path; the
    // last two must not reach the target.
    const wxString text = "[Main]\nLastImpoPath=" + jobs + "\nLastPdfPath=" + jobs +
                          "/missing\nTemplatesPath=" + templates + "\nSamplesPath=\n";

    auto source = IniFromText(text);
    auto target = IniFromText("");
    CopyStorePaths(source.get(), target.get());
    EXPECT_EQ(StoredText(*target, "/Main/LastImpoPath"), jobs);
    EXPECT_EQ(StoredText(*target, "/Main/TemplatesPath"), templates);
    EXPECT_EQ(StoredText(*target, "/Main/LastPdfPath"), "<missing>");
    EXPECT_EQ(StoredText(*target, "/Main/SamplesPath"), "<missing>");
    // A null store on either side must be accepted as nothing to copy.
    CopyStorePaths(source.get(), nullptr);
    CopyStorePaths(nullptr, target.get());

    // The one-time move of the ini settings copies the folders the same way.
    RegisterPreferencesCopyReader();
    auto migrated = IniFromText("");
    // CopyConfigGroups is called after the registration above, so that the registered reader takes
    // part in the copy.
    CopyConfigGroups(source.get(), migrated.get());
    EXPECT_EQ(StoredText(*migrated, "/Main/LastImpoPath"), jobs);
    EXPECT_EQ(StoredText(*migrated, "/Main/LastPdfPath"), "<missing>");
}

TEST_F(FolderPaths, CopyModeLoadersWriteWhatTheyRead)
{
    // This fixture does not install the catalogue, and without it code 30 would not be a known
    // check. The test therefore sets it and clears it again itself.
    SetCheckMessageCatalogue(&FewChecks);
    auto source =
        IniFromText("[Positions]\n0:A=1.,2.\n1:=3.,4.\n[CustomCheck]\n30=4\n12a=1\n[Other]\nx=1\n");
    auto target = IniFromText("");
    {
        // Given a second store, the reader writes what it reads into that store, so an ordinary
        // load doubles as a copy.
        UFConfig reader(source.get(), target.get());
        PredvolbyData prefs;
        prefs.LoadPositions(reader);
        prefs.LoadCustomCheck(reader);
        EXPECT_EQ(Names(prefs), std::vector<wxString>{"A"});
    }
    SetCheckMessageCatalogue(nullptr);
    EXPECT_EQ(StoredText(*target, "/Positions/0:A"), "1.,2.");
    EXPECT_EQ(StoredText(*target, "/CustomCheck/30"), "4");
    // Neither loader reads this group, so it is not copied: the target receives only what was
    // asked for.
    EXPECT_EQ(StoredText(*target, "/Other/x"), "<missing>");
}

} // namespace
