// The list of named export settings in the settings store: a damaged entry
// is left out of the list but survives a rewrite, the rewrite numbers the
// entries from 0 with gaps where asked, and lengths come in the reader's
// unit.

#include <gtest/gtest.h>

#include <memory>

#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include "NamedExportSettings.h"
#include "UConfig.h"

#include "TempFolder.h"
#include "ToolkitLibrary.h"

namespace
{

testing::Environment* const NamedExportSettingsEnvironment = testing::AddGlobalTestEnvironment(new ToolkitLibraryEnvironment);

constexpr int UnitMm = 1;
constexpr int UnitPt = 5;

class NamedExportSettingsTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder();
        wxSetEnv("HOME", s_folder->Path());
        wxSetEnv("XDG_CONFIG_HOME", s_folder->Path());
        ForgetConfigStoreDecision();
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.DeleteGroup(NamedExportSettingsGroup);
    }
    static std::unique_ptr<UConfig> Open()
    {
        return std::make_unique<UConfig>(ConfigAppName, ConfigVendorName, wxString());
    }
    static ExportSetting Named(const wxString& name, double shift)
    {
        ExportSetting s;
        s.CorName = name;
        s.Cor = true;
        s.CorShiftXFront = shift;
        return s;
    }
    static void Store(const wxString& key, const wxString& text)
    {
        auto config = Open();
        config->SetPath(NamedExportSettingsGroup);
        config->WriteString(key, text);
    }
    static wxString Stored(const wxString& key)
    {
        auto config = Open();
        config->SetPath(NamedExportSettingsGroup);
        wxString text;
        config->ReadString(key, &text);
        return text;
    }

    static TempFolder* s_folder;
};

TempFolder* NamedExportSettingsTest::s_folder = nullptr;

TEST_F(NamedExportSettingsTest, ADamagedEntryIsHiddenButKeptAndTheLaterOnesStillRead)
{
    Store("0", Named("Alpha", 1.0).ToConfigString(UnitMm));
    Store("1", "not a setting");
    Store("2", Named("Beta", 2.0).ToConfigString(UnitMm));

    NamedExportSettings read = ReadNamedExportSettings(*Open(), UnitMm);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].CorName, "Alpha");
    EXPECT_EQ(read.entries[1].CorName, "Beta");
    ASSERT_EQ(read.damaged.size(), 1u);
    EXPECT_EQ(read.damaged[0], "not a setting");

    // Delete "Alpha" and write back: "Beta" moves to key 0, the damaged
    // text follows unchanged.
    WriteNamedExportSettings(*Open(), {&read.entries[1]}, read.damaged, UnitMm);
    EXPECT_TRUE(Stored("0").StartsWith("\"Beta\";"));
    EXPECT_EQ(Stored("1"), "not a setting");
    EXPECT_EQ(Stored("2"), "");
    NamedExportSettings again = ReadNamedExportSettings(*Open(), UnitMm);
    ASSERT_EQ(again.entries.size(), 1u);
    EXPECT_EQ(again.damaged.size(), 1u);
}

TEST_F(NamedExportSettingsTest, AnUnnamedEntryLeavesAGapAndLengthsComeInTheReadersUnit)
{
    const ExportSetting a = Named("A", 10.0);
    const ExportSetting c = Named("C", 25.4);
    WriteNamedExportSettings(*Open(), {&a, nullptr, &c}, {}, UnitMm);
    EXPECT_FALSE(Stored("0").empty());
    EXPECT_TRUE(Stored("1").empty());
    EXPECT_FALSE(Stored("2").empty());

    // 25.4 mm is 72 pt.
    NamedExportSettings read = ReadNamedExportSettings(*Open(), UnitPt);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[1].CorName, "C");
    EXPECT_NEAR(read.entries[1].CorShiftXFront, 72.0, 1e-6);
}

TEST_F(NamedExportSettingsTest, TheHandleStaysInItsGroup)
{
    auto config = Open();
    config->SetPath("/Main");
    ReadNamedExportSettings(*config, UnitMm);
    EXPECT_EQ(config->GetPath(), "/Main");
    WriteNamedExportSettings(*config, {}, {}, UnitMm);
    EXPECT_EQ(config->GetPath(), "/Main");
}

} // namespace

namespace
{
wxString Named(const wxString& name)
{
    ExportSetting s;
    s.CorName = name;
    return s.ToConfigString(UnitMm);
}
} // namespace

// An ini store lists a group's keys sorted as text ("10" before "2"): the
// list comes in the order of the keys' numbers all the same, and keys that
// are no numbers follow in the store's order.
TEST(NamedExportSettingsOrder, KeysAreReadInTheirNumbersOrder)
{
    wxMemoryInputStream empty(nullptr, 0);
    UConfig store(empty);
    store.SetPath(NamedExportSettingsGroup);
    for (const int key : {11, 0, 10, 2, 1})
        store.WriteString(wxString::Format("%d", key), Named(wxString::Format("n%d", key)));
    store.WriteString("x", Named("x"));
    store.WriteString("07", Named("seven"));
    store.SetPath("/");
    std::vector<wxString> names;
    for (const ExportSetting& setting : ReadNamedExportSettings(store, UnitMm).entries)
        names.push_back(setting.CorName);
    EXPECT_EQ(names, (std::vector<wxString>{"n0", "n1", "n2", "seven", "n10", "n11", "x"}));
}
