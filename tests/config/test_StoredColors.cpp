/*
 * Checks how the display colours are read from text, written to the "/Colors" group and brought
 * back. The colours live in one process-wide table in which an entry has a user form, as stored,
 * and a draw form, as used on screen. Parsing takes the version that wrote the text, because some
 * entries changed their meaning over time and older texts for them are ignored or adjusted. For a
 * whole group that version comes from the preferences record, so "/Main" has to be loaded before
 * LoadColors runs.
 */
#include "test_StoredSettings.h"

#include "PredvolbyData.h"
#include "StoredColors.h"
#include "UFConfig.h"
#include "ZobrBarvy.h"

#include <tuple>

namespace
{

using stored_settings::SettingsTest;
::testing::Environment* const StoredColorsEnvironment =
    ::testing::AddGlobalTestEnvironment(new stored_settings::WxLibrary);

using Rgb = std::tuple<int, int, int>;
// A tuple compares and prints as a whole in the checks; alpha is left out of the comparison.
Rgb RgbOf(const wxColour& colour)
{
    return {colour.Red(), colour.Green(), colour.Blue()};
}

constexpr const char* CurrentVersion = "2.0.3.3330";
const wxString Current = CurrentVersion;

// The colour table is shared by the whole process, so it is reset before each test and again
// afterwards, leaving no trace for other suites.
class DisplayColours : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ResetDisplayColours();
    }
    void TearDown() override
    {
        ResetDisplayColours();
        SettingsTest::TearDown();
    }

    // Reads from a newly built table, so the answer does not depend on what a test has done to the
    // shared one.
    static ZBarva Defaults(int index)
    {
        const ZobrBarvy fresh;
        return fresh.GetUserEntry(index);
    }

    // A record that loaded "/Main" with the given version.
    static void LoadMain(PredvolbyData& prefs, const wxString& version)
    {
        // The version is put into the store and then loaded, so the record holds it the way it
        // would after a normal start.
        auto config = Open();
        config->WriteString("/Main/Version", version);
        UFConfig reader(config.get());
        prefs.Load(reader);
    }
};

TEST_F(DisplayColours, StoredEntryIsAppliedOverTheDefault)
{
    // The text has five fields and lacks the closing flag. A missing flag counts as 1, so the
    // entry is in use: draw and user forms are equal, and the formatted text ends with ",1".
    const wxString text = "rgb(1, 2, 3),103,-1,rgb(4, 5, 6),155";
    ParseDisplayColour(23, text, Current);
    const ZBarva plate = GetDisplayColours().GetUserEntry(23);
    EXPECT_EQ(RgbOf(plate.lineColour), Rgb(1, 2, 3));
    EXPECT_EQ(plate.penStyle, 103);
    EXPECT_EQ(plate.lineMode, -1);
    EXPECT_EQ(RgbOf(plate.fillColour), Rgb(4, 5, 6));
    EXPECT_EQ(plate.fillMode, 155);
    EXPECT_EQ(GetDisplayColours().GetDrawEntry(23), plate);
    EXPECT_EQ(FormatDisplayColour(23), "rgb(1, 2, 3),103,-1,rgb(4, 5, 6),155,1");
}

TEST_F(DisplayColours, OldVersionsAndBrokenTextsLeaveTheEntryAlone)
{
    const wxString entry = "rgb(9, 9, 9),100,255,rgb(7, 7, 7),255,1";
    struct Case
    {
        int index;
        const char* version;
        wxString text;
        bool applied;
    };
    const Case cases[] = {
        {16, "1.9.0.0", entry, false},
        {16, "2.0.0.0", entry, true},
        {17, "1.9.9.9999", entry, false},
        {14, "2.0.0.9472", entry, false},
        {14, "2.0.0.9473", entry, true},
        {33, "2.0.0.1", entry, false},
        {34, "1.0", entry, false},
        {34, CurrentVersion, entry, true},
        {5, "1.0.0.0", entry, true},
        {23, CurrentVersion, "rgb(0, 0, 0),100,255,rgb(235, 235, 235),255,0", false},
        {23, CurrentVersion, "no colour at all", false},
        {35, CurrentVersion, entry, false},
        {-1, CurrentVersion, entry, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.version);
        // Without this an entry applied by an earlier row, such as 16, would still be in the table
        // for a later one that expects the default.
        ResetDisplayColours();
        ParseDisplayColour(c.index, c.text, c.version);
        if (c.index < 0 || c.index > 34)
        {
            // A bad index cannot be looked up itself, so the whole table is compared with a new
            // one to show that no neighbouring entry was hit.
            for (int i = 0; i < ZobrBarvy::Count; ++i)
                EXPECT_EQ(GetDisplayColours().GetDrawEntry(i), ZobrBarvy().GetDrawEntry(i));
            continue;
        }
        const ZBarva drawn = GetDisplayColours().GetDrawEntry(c.index);
        if (c.applied)
        {
            // The fill colour is enough, as each row that applies uses the same text with fill 7,
            // 7, 7.
            EXPECT_EQ(RgbOf(drawn.fillColour), Rgb(7, 7, 7));
        }
        else
        {
            EXPECT_EQ(drawn, ZobrBarvy().GetDrawEntry(c.index));
        }
    }
}

TEST_F(DisplayColours, OldPositionFillAndOldDashStyleAreUpdated)
{
    const wxString oldFill = "rgb(128, 128, 128),100,255,rgb(200, 255, 255),255,1";
    // The fill 200, 255, 255 is replaced by 160, 255, 255 when the text is from the old version;
    // from 1.4.0.1940 on the same fill is taken as the user's choice and kept.
    ParseDisplayColour(4, oldFill, "1.3.5.1000");
    EXPECT_EQ(RgbOf(GetDisplayColours().GetUserEntry(4).fillColour), Rgb(160, 255, 255));
    ParseDisplayColour(4, oldFill, "1.4.0.1940");
    EXPECT_EQ(RgbOf(GetDisplayColours().GetUserEntry(4).fillColour), Rgb(200, 255, 255));
    // Only the position entry had that default.
    ParseDisplayColour(5, oldFill, "1.3.5.1000");
    EXPECT_EQ(RgbOf(GetDisplayColours().GetUserEntry(5).fillColour), Rgb(200, 255, 255));

    // Pen style 101 becomes 103 even with the current version, so this change does not depend on
    // the age of the text.
    ParseDisplayColour(22, "rgb(128, 128, 128),101,255,rgb(155, 155, 155),0,1", Current);
    EXPECT_EQ(GetDisplayColours().GetUserEntry(22).penStyle, 103);
}

TEST_F(DisplayColours, SaveWritesEveryEntryAndLoadBringsThemBack)
{
    ParseDisplayColour(23, "rgb(1, 2, 3),100,255,rgb(4, 5, 6),255,1", Current);
    ParseDisplayColour(14, "rgb(10, 20, 30),103,255,rgb(40, 50, 60),155,1", Current);
    // Leftovers that no entry would overwrite: one key is no number and 40 is past the last index.
    // They vanish only if the group is removed before writing.
    WriteGroup("/Colors", {{"stale", "x"}, {"40", "y"}});
    {
        auto config = Open();
        EXPECT_TRUE(SaveColors(*config));
        // Saving and loading both leave the handle at "/Main", so calling code must not expect it
        // to remain in "/Colors".
        EXPECT_EQ(config->GetPath(), "/Main");
    }
    const auto stored = ReadGroup("/Colors");
    ASSERT_EQ(stored.size(), 35u) << "the old group is replaced whole";
    for (int i = 0; i < ZobrBarvy::Count; ++i)
    {
        EXPECT_EQ(stored[i].first, wxString::Format("%i", i));
        EXPECT_EQ(stored[i].second, FormatDisplayColour(i));
    }
    EXPECT_EQ(stored[23].second, "rgb(1, 2, 3),100,255,rgb(4, 5, 6),255,1");

    // Copies are taken before the reset, which makes sure that the values compared at the end come
    // from the store.
    const ZBarva plate = GetDisplayColours().GetUserEntry(23);
    const ZBarva pages = GetDisplayColours().GetUserEntry(14);
    ResetDisplayColours();
    PredvolbyData prefs;
    LoadMain(prefs, Current);
    {
        auto config = Open();
        LoadColors(prefs, *config);
        EXPECT_EQ(config->GetPath(), "/Main");
    }
    EXPECT_EQ(GetDisplayColours().GetUserEntry(23), plate);
    EXPECT_EQ(GetDisplayColours().GetUserEntry(14), pages);
    EXPECT_EQ(GetDisplayColours().GetUserEntry(0), Defaults(0));
}

TEST_F(DisplayColours, LoadJudgesEntriesByTheVersionTheRecordRead)
{
    // Only "14" and "23" are usable keys. The others share a colour of their own, 7, 7, 7, so that
    // it would stand out if a key like "plate" were read as 0 or "99" were forced into range.
    WriteGroup("/Colors", {{"14", "rgb(10, 20, 30),100,255,rgb(40, 50, 60),255,1"},
                           {"23", "rgb(1, 2, 3),100,255,rgb(4, 5, 6),255,1"},
                           {"plate", "rgb(7, 7, 7),100,255,rgb(7, 7, 7),255,1"},
                           {"99", "rgb(7, 7, 7),100,255,rgb(7, 7, 7),255,1"},
                           {"-3", "rgb(7, 7, 7),100,255,rgb(7, 7, 7),255,1"}});
    PredvolbyData prefs;
    LoadMain(prefs, "2.0.0.100");
    auto config = Open();
    LoadColors(prefs, *config);
    EXPECT_EQ(GetDisplayColours().GetUserEntry(14), Defaults(14)) << "older than 2.0.0.9473";
    EXPECT_EQ(RgbOf(GetDisplayColours().GetUserEntry(23).lineColour), Rgb(1, 2, 3));
    // Covers every entry but 23, which proves that the odd keys changed nothing anywhere in the
    // table.
    for (int i = 0; i < ZobrBarvy::Count; ++i)
    {
        if (i == 23)
            continue;
        EXPECT_EQ(GetDisplayColours().GetUserEntry(i), Defaults(i)) << i;
    }
}

TEST_F(DisplayColours, DeleteRemovesTheGroupAndRestoresDefaults)
{
    ParseDisplayColour(0, "rgb(1, 2, 3),100,255,rgb(4, 5, 6),255,1", Current);
    {
        auto config = Open();
        ASSERT_TRUE(SaveColors(*config));
        // Acts on the store and on the running colours alike: the group goes, and both forms of
        // the changed entry are back at the default without a separate reset.
        DeleteStoredColors(*config);
    }
    EXPECT_FALSE(Open()->HasGroup("/Colors"));
    EXPECT_EQ(GetDisplayColours().GetUserEntry(0), Defaults(0));
    EXPECT_EQ(GetDisplayColours().GetDrawEntry(0), Defaults(0));
}

} // namespace
