// The main window's four toolbars: the palettes they stand in, the tools
// each shows per interface mode with their separators, pictures and texts,
// and which of them a first start builds from what "/Tools" holds.

#include "KitTestApp.h"
#include "../panels/PaletteFixtures.h"

#include "CProstredi.h"
#include "DockLists.h"
#include "KitPictures.h"
#include "LengthUnit.h"
#include "MainToolbars.h"
#include "ModeTool.h"
#include "ResourcePictures.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVAuiToolBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dock_test::DockTestHost;
using palette_test::HostPtr;

namespace
{

constexpr int Sep = 0;

class MainToolbarsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        wxInitAllImageHandlers();
        RegisterKitPictures();
        SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    static void TearDownTestSuite() { SetPictureFolder(wxString()); }

    void SetUp() override
    {
        ClearToolLayouts();
        host.reset(new DockTestHost);
        toolbars = std::make_unique<MainToolbars>(host.get(), &controller, &editMode);
    }
    void TearDown() override
    {
        toolbars.reset();
        host.reset();
        ClearToolLayouts();
    }

    static void ClearToolLayouts()
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.DeleteGroup(wxS("/Tools"));
    }
    static void StoreToolLayout(const char* key, const char* value)
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.SetPath(wxS("/Tools"));
        config.WriteString(key, value);
    }

    // The tools the toolbar shows, in order; separators as 0.
    static std::vector<int> Shown(wxVAuiToolBar* bar)
    {
        std::vector<int> ids;
        for (size_t i = 0; i < bar->GetToolCount(); ++i)
        {
            const wxAuiToolBarItem* tool = bar->FindToolByIndex(static_cast<int>(i));
            ids.push_back(tool->GetKind() == wxITEM_SEPARATOR ? Sep : tool->GetId());
        }
        return ids;
    }

    HostPtr host;
    CProstredi controller{nullptr, UnitMillimetre, UnitPoint};
    EditMode editMode;
    std::unique_ptr<MainToolbars> toolbars;
};

// Every builder in every interface mode, from a start with nothing stored.
// The quick mode's own default layouts hide the select tool and the file
// tools for jobs by hand; the separate export shows only for a job with
// variable marks, which this one has not.
TEST_F(MainToolbarsTest, EachToolbarShowsTheToolsOfTheInterfaceMode)
{
    struct Case
    {
        int palette;
        int mode;
        std::vector<int> tools;
    };
    const std::vector<int> mainAll = {4002, 4003, 4004, 4001, Sep, 4005, 4006, Sep, 3754, Sep, 4007, 4008, 4009};
    const std::vector<int> mainQuick = {4003, 4004, 4001, Sep, 4005, 4006, Sep, 3754, Sep, 4007, 4008, 4009};
    const std::vector<int> palQuick = {3101, 3109, 3125, 3102, 3103, 3106, 3118, 3126, 3112, 3121};
    const std::vector<int> palStandard = {4019, 3101, 3109, 3125, 3102, 3103, 3106, 3118, 3126, 3112, 3121};
    const std::vector<int> palExpert = {4019, 3101, 3109, 3125, 3102, 3103, 3106, 3118,
                                        3104, 3105, 3122, 3110, 3111, 3126, 3112, 3121};
    const std::vector<int> fileAll = {3701, 3702, 3706, 3703, 3709, 4018, 4017};
    const std::vector<int> edit = {4011, 4012, 4013, 4014, 4015, 4010};
    const Case cases[] = {
        {3615, 1, mainQuick}, {3615, 2, mainAll},      {3615, 4, mainAll},
        {3616, 1, {3701, 3706, 3709, 4017}},            {3616, 2, fileAll}, {3616, 4, fileAll},
        {3617, 1, palQuick},  {3617, 2, palStandard},  {3617, 4, palExpert},
        {3614, 1, edit},      {3614, 2, edit},         {3614, 4, edit},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "palette " << c.palette << ", mode " << c.mode);
        controller.SetMode(c.mode, false, false, 0);
        wxVAuiToolBar* bar = toolbars->Build(c.palette, 4);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(Shown(bar), c.tools);
        auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(c.palette));
        ASSERT_NE(palette, nullptr);
        palette->Destroy();
        ClearToolLayouts();
    }
}

// The palette each builder makes, the toolbar it holds, and dock state 7
// turned into the top toolbar dock.
TEST_F(MainToolbarsTest, BuildersMakeTheirPaletteWithItsToolbar)
{
    struct Case
    {
        int palette;
        const char* name;
        int toolbar;
    };
    for (const Case& c : {Case{3615, "tbmain", 7420}, Case{3616, "tbfile", 7421}, Case{3617, "tbpal", 7422},
                          Case{3614, "tbtools", 7419}})
    {
        SCOPED_TRACE(c.name);
        wxVAuiToolBar* bar = toolbars->Build(c.palette, 7);
        ASSERT_NE(bar, nullptr);
        auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(c.palette));
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->GetPanelName(), c.name);
        EXPECT_EQ(palette->dockState, DockState::TopToolbar);
        EXPECT_EQ(palette->toolbar, bar);
        EXPECT_EQ(bar->GetId(), c.toolbar);
        EXPECT_EQ(bar->configName, c.name);
        EXPECT_EQ(MainToolbars::FindToolbar(c.palette), bar);
        // The toolbar shows in its palette: the content takes at least the
        // size the toolbar asks for, and the palette is shown.
        EXPECT_TRUE(palette->IsShown());
        EXPECT_TRUE(bar->IsShown());
        const wxSize content = palette->GetTPanel()->GetStateSize(SizeState::Normal);
        EXPECT_GE(content.x, bar->GetBestSize().x);
        EXPECT_GE(content.y, bar->GetBestSize().y);
        // A second build of an open toolbar gives the same toolbar.
        EXPECT_EQ(toolbars->Build(c.palette, 7), bar);
    }
    EXPECT_EQ(toolbars->Build(3601, 7), nullptr) << "no toolbar palette";
}

// Every tool has its picture (the pan tool's from the icon resource) and
// the texts of its keys; the two export tools have tips of their own.
TEST_F(MainToolbarsTest, ToolsCarryTheirPicturesAndTexts)
{
    controller.SetMode(4, false, false, 0);
    for (const ToolbarSpec& spec : ToolbarSpecs())
    {
        wxVAuiToolBar* bar = toolbars->Build(spec.paletteId, 7);
        ASSERT_NE(bar, nullptr);
        for (const ToolBarItem& item : bar->GetItems())
        {
            if (item.kind == wxITEM_SEPARATOR)
                continue;
            SCOPED_TRACE(item.id);
            EXPECT_TRUE(item.bitmap.IsOk());
            EXPECT_FALSE(item.label.empty());
            EXPECT_FALSE(item.label.StartsWith("TOOL/")) << "a text missing from the table shows its key";
        }
    }
    wxVAuiToolBar* main = MainToolbars::FindToolbar(3615);
    ASSERT_NE(main, nullptr);
    main->variableMarksSource = [] { return true; };
    main->UpdateVariableMarksTool();
    const wxAuiToolBarItem* exportTool = main->FindTool(4008);
    const wxAuiToolBarItem* separateTool = main->FindTool(4021);
    ASSERT_NE(exportTool, nullptr);
    ASSERT_NE(separateTool, nullptr);
    EXPECT_EQ(exportTool->GetShortHelp(), GetTextForKey("TOOL/EXPORTTIP"));
    EXPECT_EQ(separateTool->GetShortHelp(), GetTextForKey("TOOL/EXPORTSEPARATETIP"));
    EXPECT_NE(exportTool->GetShortHelp(), separateTool->GetShortHelp());
    const std::vector<int> kinds = {main->FindTool(4002)->GetKind(), main->FindTool(4001)->GetKind(),
                                    main->FindTool(4006)->GetKind()};
    EXPECT_EQ(kinds, (std::vector<int>{wxITEM_RADIO, wxITEM_CHECK, wxITEM_NORMAL}));
}

// A first start builds the main, file and palettes toolbars in that order,
// all in the top toolbar dock; a toolbar with a stored layout (plain or for
// the quick mode) is left to the saved palettes.
TEST_F(MainToolbarsTest, FirstStartBuildsTheToolbarsWithoutStoredLayouts)
{
    EXPECT_EQ(ToolbarsMissingFromSettings(), (std::vector<int>{3615, 3616, 3617}));
    toolbars->BuildFirstStartToolbars();
    const DockList& dock = GetDockList(DockState::TopToolbar);
    std::vector<int> ids;
    for (wxFrPanel* palette : dock)
        ids.push_back(palette->GetId());
    EXPECT_EQ(ids, (std::vector<int>{3615, 3616, 3617}));
    EXPECT_EQ(LookupWindow(3614), nullptr) << "the edit toolbar is never built at a start";

    for (int id : {3615, 3616, 3617})
        dynamic_cast<wxFrPanel*>(LookupWindow(id))->Destroy();
    ClearToolLayouts();
    StoreToolLayout("tbmainQuick", "o0,t1,4002");
    StoreToolLayout("tbpal", "o0,t1");
    EXPECT_EQ(ToolbarsMissingFromSettings(), (std::vector<int>{3616}));
    toolbars->BuildFirstStartToolbars();
    EXPECT_NE(LookupWindow(3616), nullptr);
    EXPECT_EQ(LookupWindow(3615), nullptr);
    EXPECT_EQ(LookupWindow(3617), nullptr);
}

// The toolbars follow the document's interface mode when they are updated,
// the mode tool showing the picture of the new mode.
TEST_F(MainToolbarsTest, UpdateShowsTheToolsOfTheNewMode)
{
    controller.SetMode(4, false, false, 0);
    wxVAuiToolBar* bar = toolbars->BuildPalettesToolbar(7);
    wxVAuiToolBar* main = toolbars->BuildMainToolbar(7);
    ASSERT_NE(bar->FindTool(3104), nullptr);
    ASSERT_NE(main->FindTool(4006), nullptr);
    EXPECT_EQ(main->FindTool(4006)->GetUserData(), ModeExpert);
    controller.SetMode(2, false, false, 0);
    toolbars->UpdateToolbars();
    EXPECT_EQ(bar->FindTool(3104), nullptr);
    EXPECT_NE(bar->FindTool(4019), nullptr);
    ASSERT_NE(main->FindTool(4006), nullptr);
    EXPECT_EQ(main->FindTool(4006)->GetUserData(), ModeStandard);
}

TEST(ToolMasks, AToolShowsWhenEveryBitOfTheModeIsInItsMask)
{
    struct Case
    {
        int mask;
        int mode;
        bool offered;
    };
    for (const Case& c : {Case{0xFFFF, 1, true}, Case{6, 1, false}, Case{6, 2, true}, Case{6, 4, true},
                          Case{4, 2, false}, Case{4, 4, true}, Case{2, 6, false}})
        EXPECT_EQ(IsToolOffered(c.mask, c.mode), c.offered) << c.mask << " in mode " << c.mode;
}

} // namespace

// Every text the toolbars and the workspace menus look up by key is in the
// English file, so that no tool or item ever shows its key.
TEST(WorkspaceTexts, EveryKeyLookedUpIsInTheEnglishFile)
{
    BuildTextTable();
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    std::vector<std::string> keys = {"MNU/IMPO/AUTO",        "MNU/IMPO/AUTOTIP",     "MNU/IMPO/STANDARD",
                                     "MNU/IMPO/STANDARDTIP", "MNU/IMPO/EXPERT",      "MNU/IMPO/EXPERTTIP",
                                     "MNU/IMPO/TABLE",       "MNU/IMPO/TABLETIP",    "MNU/IMPO/FREE",
                                     "MNU/IMPO/FREETIP",     "INFO/DISTRIBSPACEHORIZ", "INFO/DISTRIBSPACEVERT",
                                     "INFO/DISTRIBSPACEBOTH", "UNDO/MODE"};
    for (const ToolbarSpec& spec : ToolbarSpecs())
        for (const ToolSpec& tool : spec.tools)
            if (tool.kind >= 0)
            {
                keys.push_back(tool.labelKey);
                keys.push_back(tool.tipKey);
            }
    for (const std::string& key : keys)
    {
        const int index = FindTextIndex(key);
        ASSERT_GE(index, 0) << key;
        EXPECT_TRUE(GetTextEntry(index).loaded) << key;
    }
}
