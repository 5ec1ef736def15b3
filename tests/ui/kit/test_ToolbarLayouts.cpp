// The toolbars' layouts in the settings: what a first run writes in each
// editing mode, how a stored value is applied, under which key a toolbar
// writes when it goes, and when it writes nothing at all.

#include "BackupController.h"
#include "FakeKitJob.h"
#include "ExportSetting.h"
#include "FakePalette.h"
#include "KitTestApp.h"
#include "LengthUnit.h"
#include "PredvolbyData.h"
#include "Accel.h"
#include "TempFolder.h"
#include "ToolLayoutSaving.h"
#include "UConfig.h"
#include "wxVAuiToolBar.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using kit_test::FakeKitJob;
using kit_test::FakePalette;
using kit_test::FrameworkLog;

namespace
{

// The settings of this test program live in a folder of their own.
class SettingsHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        folder.reset(new TempFolder("vlxtoollayouts"));
        ::setenv("XDG_CONFIG_HOME", folder->Path().utf8_str().data(), 1);
        ::setenv("HOME", folder->Path().utf8_str().data(), 1);
    }
    void TearDown() override { folder.reset(); }

private:
    std::unique_ptr<TempFolder> folder;
};
::testing::Environment* const g_settings = ::testing::AddGlobalTestEnvironment(new SettingsHome);

struct ToolSpec
{
    int id;
    int kind;
    int mask;
};

constexpr int All = 0xffff;

// The four toolbars as the main window fills them (the mode tool aside).
struct ToolbarSpec
{
    int id;
    const char* name;
    std::vector<ToolSpec> tools;
};
const ToolbarSpec MainBar = {7420, "tbmain",
                             {{4002, 2, 6}, {4003, 2, All}, {4004, 2, All}, {4001, 1, All}, {4005, 1, All},
                              {3754, 1, All}, {4007, 0, All}, {4008, 0, All}, {4021, 0, All}, {4009, 0, All}}};
const ToolbarSpec FileBar = {7421, "tbfile",
                             {{3701, 0, All}, {3702, 0, All}, {3706, 0, All}, {3703, 0, All}, {3709, 0, All},
                              {4018, 0, All}, {4017, 0, All}}};
const ToolbarSpec PaletteBar = {7422, "tbpal", {{4019, 1, 6}, {3101, 1, All}, {3104, 1, 4}, {3121, 1, All}}};
const ToolbarSpec ToolsBar = {7419, "tbtools", {{4011, 0, All}, {4012, 0, All}, {4015, 0, All}, {4010, 0, All}}};

using Entries = std::map<wxString, wxString>;

Entries ReadTools()
{
    Entries entries;
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.SetPath("/Tools");
    wxString key;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(key, cookie); more; more = config.GetNextEntry(key, cookie))
    {
        wxString value;
        config.ReadString(key, &value);
        entries[key] = value;
    }
    return entries;
}

void WriteTools(const Entries& entries)
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/Tools");
    config.SetPath("/Tools");
    for (const auto& [key, value] : entries)
        config.WriteString(key, value);
}

wxBitmap ToolPicture()
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLUE_BRUSH);
    dc.Clear();
    return bitmap;
}

// A minimal settings backup: every controller answer at its default, in
// particular what it does to the toolbars after a restore.
class PlainBackupController : public BackupController
{
public:
    PredvolbyData& GetSettings() override { return prefs; }
    Accel& GetShortcuts() override { return shortcuts; }
    ExportSetting& GetExportSetting() override { return exportSetting; }
    int GetUnits() const override { return 1; }
    int GetMode() const override { return 2; }
    bool IsExpertMode() const override { return true; }

    PredvolbyData prefs;
    Accel shortcuts{AccelBindings{}, AccelBindings{}};
    ExportSetting exportSetting;
};

class ToolbarLayoutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The kit asks its job through the calls; a fake job answers.
        FakeKitJob::Install();
        ResetPaletteGlobals();
        log.Install();
        WriteTools({});
    }
    void TearDown() override
    {
        Close();
        settingsReadOnly = false;
        ReenableToolLayoutSavingForTests();
        ResetPaletteGlobals();
    }

    // A toolbar palette with its toolbar, built while the job is in the
    // editing mode, finished as the main window finishes it.
    wxVAuiToolBar* Make(const ToolbarSpec& spec, int mode, int dockState = DockState::Floating)
    {
        Close();
        job = std::make_unique<FakeKitJob>();
        job->document.SetMode(mode, false);
        FakePalette::Options options;
        options.flags = ContentFlag::Toolbar | ContentFlag::NoTitle;
        palette = new FakePalette(options);
        palette->dockState = dockState;
        palette->name = spec.name;
        bar = new wxVAuiToolBar(palette->Content(), spec.id, job->Handle(), palette, &editMode);
        palette->toolbar = bar;
        for (const ToolSpec& tool : spec.tools)
            bar->AddTool(tool.id, wxString::Format("T%d", tool.id), ToolPicture(), wxString(), tool.kind, tool.mask);
        palette->SetSize(wxSize(900, 300));
        palette->Show();
        bar->InitTools();
        // Reading again applies the same value again.
        loaded = bar->LoadLayout();
        return bar;
    }

    // The palette goes, and its toolbar with it.
    void Close()
    {
        delete palette;
        palette = nullptr;
        bar = nullptr;
        job.reset();
    }

    std::vector<int> Shown() const
    {
        std::vector<int> ids;
        for (size_t i = 0; i < bar->GetToolCount(); ++i)
            ids.push_back(bar->FindToolByIndex(static_cast<int>(i))->GetId());
        return ids;
    }

    std::vector<int> Hidden() const
    {
        std::vector<int> ids;
        for (const ToolBarItem& item : bar->GetItems())
            if (item.userHidden)
                ids.push_back(item.id);
        return ids;
    }

    void Choose(int id, bool checked)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(checked ? 1 : 0);
        bar->OnMenu(event);
    }

    FrameworkLog log;
    EditMode editMode;
    std::unique_ptr<FakeKitJob> job;
    FakePalette* palette = nullptr;
    wxVAuiToolBar* bar = nullptr;
    bool loaded = false;
};

} // namespace

// Nothing stored: each toolbar starts with the defaults of its mode and
// writes them, when it goes, under its name, with "Quick" for the
// automatic mode.
TEST_F(ToolbarLayoutsTest, AFirstRunWritesTheDefaultsOfEachMode)
{
    struct Case
    {
        const ToolbarSpec* spec;
        int mode;
        const char* key;
        const char* value;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {&MainBar, 1, "tbmainQuick", "o0,t1,4002", {4003, 4004, 4001, 4005, 3754, 4007, 4008, 4009}},
        {&MainBar, 2, "tbmain", "o0,t1", {4002, 4003, 4004, 4001, 4005, 3754, 4007, 4008, 4009}},
        {&MainBar, 4, "tbmain", "o0,t1", {4002, 4003, 4004, 4001, 4005, 3754, 4007, 4008, 4009}},
        {&FileBar, 1, "tbfileQuick", "o0,t1,3702,3703,4018", {3701, 3706, 3709, 4017}},
        {&FileBar, 2, "tbfile", "o0,t1", {3701, 3702, 3706, 3703, 3709, 4018, 4017}},
        {&PaletteBar, 1, "tbpalQuick", "o0,t1", {3101, 3121}},
        {&PaletteBar, 4, "tbpal", "o0,t1", {4019, 3101, 3104, 3121}},
        {&ToolsBar, 1, "tbtoolsQuick", "o0,t1", {4011, 4012, 4015, 4010}},
        {&ToolsBar, 2, "tbtools", "o0,t1", {4011, 4012, 4015, 4010}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " in mode " + std::to_string(c.mode));
        WriteTools({});
        Make(*c.spec, c.mode);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(bar->GetMode(), c.mode) << "the mode of the job when built";
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_FALSE(bar->IsVertical());
        EXPECT_NE(bar->GetWindowStyleFlag() & wxAUI_TB_TEXT, 0);
        Close();
        EXPECT_EQ(ReadTools(), (Entries{{c.key, c.value}}));
    }
}

// A stored value sets the orientation, the texts and the hidden tools; the
// toolbar docks override the orientation; ids that do not convert or name
// no tool are skipped and the rest applied.
TEST_F(ToolbarLayoutsTest, StoredValuesAreApplied)
{
    struct Case
    {
        const char* what;
        const char* value;
        int dockState;
        bool vertical;
        bool texts;
        std::vector<int> hidden;
    };
    const Case cases[] = {
        {"vertical, no texts, two hidden", "o1,t0,3702,3703", DockState::Floating, true, false, {3702, 3703}},
        {"vertical stored, top toolbar dock", "o1,t1", DockState::TopToolbar, false, true, {}},
        {"horizontal stored, left toolbar dock", "o0,t1,4017", DockState::LeftToolbar, true, true, {4017}},
        {"a malformed id among good ones", "o0,t1,abc,3703", DockState::Floating, false, true, {3703}},
        {"ids of no tool, empty, trailing text, overflow", "o0,t1,9999,,3701x,99999999999999999999999",
         DockState::Floating, false, true, {}},
        {"ids in any order hide in tool order", "o0,t0,4017,3701", DockState::Floating, false, false, {3701, 4017}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Close();
        WriteTools({{"tbfile", c.value}});
        Make(FileBar, 4, c.dockState);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(bar->IsVertical(), c.vertical);
        EXPECT_EQ(bar->GetArtProvider()->GetFlags() & wxAUI_TB_VERTICAL, c.vertical ? unsigned(wxAUI_TB_VERTICAL) : 0u);
        EXPECT_EQ(bar->showText, c.texts);
        EXPECT_EQ((bar->GetWindowStyleFlag() & wxAUI_TB_TEXT) != 0, c.texts);
        EXPECT_EQ(Hidden(), c.hidden);
        for (int id : c.hidden)
            EXPECT_EQ(bar->FindTool(id), nullptr) << id;
        // What it writes back is what it shows.
        EXPECT_EQ(bar->FormatLayout(),
                  wxString(c.vertical ? "o1," : "o0,") + (c.texts ? "t1" : "t0") +
                      [&c]()
                      {
                          wxString ids;
                          for (int id : c.hidden)
                              ids += wxString::Format(",%d", id);
                          return ids;
                      }());
    }
}

// A stored value replaces what the toolbar hid before; an empty one
// changes nothing.
TEST_F(ToolbarLayoutsTest, ParsingReplacesTheHiddenToolsAndAnEmptyValueKeepsThem)
{
    Make(FileBar, 4);
    bar->ParseLayout("o1,t0,3706");
    EXPECT_EQ(Hidden(), std::vector<int>{3706});
    bar->ParseLayout("");
    EXPECT_EQ(Hidden(), std::vector<int>{3706});
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_FALSE(bar->showText);
    bar->ParseLayout("o0,t1,3702");
    EXPECT_EQ(Hidden(), std::vector<int>{3702});
    EXPECT_FALSE(bar->IsVertical());
    EXPECT_TRUE(bar->showText);

    // A stored entry that is empty counts as stored and leaves the
    // defaults alone.
    WriteTools({{"tbfileQuick", ""}});
    Make(FileBar, 1);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Hidden(), std::vector<int>{});
}

// The toolbar reads the key of the mode it was built in, keeps the layout
// in memory across mode switches, and writes under the key of the mode in
// force when it goes; the other mode's entry stays as it was.
TEST_F(ToolbarLayoutsTest, TheKeyWrittenIsThatOfTheModeInForce)
{
    struct Case
    {
        int built;
        int closing;
        const char* writtenKey;
        const char* untouchedKey;
    };
    const Case cases[] = {
        {1, 4, "tbmain", "tbmainQuick"},
        {2, 1, "tbmainQuick", "tbmain"},
        {4, 2, "tbmain", "tbmainQuick"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.built) + " to " + std::to_string(c.closing));
        const Entries stored = {{"tbmainQuick", "o0,t1,4007"}, {"tbmain", "o0,t1,4009"}};
        WriteTools(stored);
        Make(MainBar, c.built);
        const std::vector<int> read = Hidden();
        EXPECT_EQ(read, std::vector<int>{c.built == 1 ? 4007 : 4009});
        bar->SetToolMode(c.closing, 0);
        EXPECT_EQ(Hidden(), read) << "a mode switch reads no other key";
        Choose(1001, false);
        Close();
        Entries expected = stored;
        expected[c.writtenKey] = wxString::Format("o0,t0,%d", read[0]);
        EXPECT_EQ(ReadTools(), expected);
        EXPECT_EQ(ReadTools()[c.untouchedKey], stored.at(c.untouchedKey));
    }
}

// After the settings backup has applied a backup, no toolbar writes its
// layout any more, whether it was open then or opened afterwards; a
// read-only store is left alone as well.
TEST_F(ToolbarLayoutsTest, NothingIsWrittenAfterABackupOrIntoAReadOnlyStore)
{
    const Entries restored = {{"tbfile", "o1,t1,3709"}};
    Make(FileBar, 4);
    Choose(1001, false);
    WriteTools(restored);
    PlainBackupController backup;
    backup.DisableToolbarSave();
    EXPECT_FALSE(IsToolLayoutSavingEnabled());
    Close();
    EXPECT_EQ(ReadTools(), restored);
    Make(PaletteBar, 1);
    Close();
    EXPECT_EQ(ReadTools(), restored);

    ReenableToolLayoutSavingForTests();
    Make(FileBar, 4);
    EXPECT_EQ(Hidden(), std::vector<int>{3709});
    Choose(1001, false);
    settingsReadOnly = true;
    Close();
    settingsReadOnly = false;
    EXPECT_EQ(ReadTools(), restored);

    // The same toolbar with the store writable again writes.
    Make(FileBar, 4);
    Choose(1001, false);
    Close();
    EXPECT_EQ(ReadTools(), (Entries{{"tbfile", "o1,t0,3709"}}));
}

// A toolbar whose palette has no name has no entry: it starts with the
// defaults and writes nothing.
TEST_F(ToolbarLayoutsTest, AToolbarWithoutANameKeepsNoLayout)
{
    const ToolbarSpec unnamed = {7421, "", FileBar.tools};
    WriteTools({{"Quick", "o1,t0"}});
    Make(unnamed, 1);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Hidden(), (std::vector<int>{3702, 3703, 4018}));
    Close();
    EXPECT_EQ(ReadTools(), (Entries{{"Quick", "o1,t0"}}));
}
