/*
 * Takes an ExportSetting through the places it is kept: the configuration store, with its settings
 * string and older separate keys, and the binary and XML data files. Tests write with one object
 * and read with another, so the values have to pass through the stored form. The store tests share
 * one temporary home folder that is prepared before the first UConfig is opened and emptied of the
 * relevant groups before each test. The data-file tests get a new folder each and close the writer
 * before opening the reader.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/sstream.h>
#include <wx/utils.h>

#include "ExportSetting.h"
#include "UConfig.h"
#include "UFConfig.h"
#include "VDataFile.h"
#include "XDataFile.h"
#include "test_ExportSettingFields.h"

#include "TempFolder.h"
#include "ToolkitLibrary.h"

namespace {

// The file store finds its folders through the application's traits.
testing::Environment* const ExportSettingStoredEnvironment = testing::AddGlobalTestEnvironment(new ToolkitLibraryEnvironment);

constexpr int StoredMm = 1;
constexpr int StoredPt = 5;
// The literal is too large for a signed 32-bit int, so the constant becomes the negative number
// with the same bits, -2147483625. Tags compared with it must be ints as well.
constexpr int ExportOptionsBlock = 0x80000017;

// A fresh folder that holds this program's settings store and data files;
// the user's own settings are never opened.
class ExportSettingConfig : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder();
        // Both the per-user store and the ini files are found from these.
        wxSetEnv("HOME", s_folder->Path());
        wxSetEnv("XDG_CONFIG_HOME", s_folder->Path());
        // Has to come after the environment is changed, so that the next decision about the store
        // is based on the temporary folder and not on an earlier one.
        ForgetConfigStoreDecision();
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        // The folder lives as long as the suite, so entries of the previous test are still there
        // and are removed first. The object goes out of scope before the test body opens its own.
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.DeleteGroup("/Main");
        config.DeleteGroup("/Exportsetting");
    }

    // Gives a new object per call. Used as a temporary it is destroyed at the end of the
    // statement, so a save and the following load share no UConfig object.
    static std::unique_ptr<UConfig> Open() { return std::make_unique<UConfig>(ConfigAppName, ConfigVendorName, wxString()); }

    static TempFolder* s_folder;
};

TempFolder* ExportSettingConfig::s_folder = nullptr;

TEST_F(ExportSettingConfig, NamedSettingRoundTripsThroughTheStore)
{
    const ExportSetting original = MakeDistinctSetting();
    const wxString key = "/Exportsetting/Press A";
    ASSERT_TRUE(original.SaveToConfig(*Open(), key, StoredMm));

    ExportSetting loaded;
    EXPECT_TRUE(loaded.LoadFromConfig(*Open(), key, StoredMm));
    ExpectSameSetting(loaded, original);

    // In points the lengths come back converted.
    ExportSetting inPoints;
    ASSERT_TRUE(inPoints.LoadFromConfig(*Open(), key, StoredPt));
    // The file holds 1.25 with the unit mm; in points that is 1.25 * 72 / 25.4 = 3.543.
    EXPECT_NEAR(inPoints.CorShiftXFront, 1.25 * 72 / 25.4, 1e-9);
    EXPECT_NEAR(inPoints.CorSheetHeight, 500.25 * 72 / 25.4, 1e-9);
}

TEST_F(ExportSettingConfig, AbsentKey)
{
    ExportSetting s = MakeDistinctSetting();
    EXPECT_FALSE(s.LoadFromConfig(*Open(), "/Exportsetting/None", StoredMm));
    ExpectSameSetting(s, MakeDistinctSetting());

    // Both calls return false for a missing key, but this one has already reset the setting,
    // whereas LoadFromConfig above left it untouched.
    EXPECT_FALSE(s.ResetAndLoadFromConfig(*Open(), "/Exportsetting/None", StoredMm));
    ExpectSameSetting(s, ExportSetting());
}

TEST_F(ExportSettingConfig, CurrentSettingRoundTripAndDelete)
{
    const ExportSetting original = MakeDistinctSetting();
    EXPECT_TRUE(original.SaveCurrent(*Open(), StoredPt));
    {
        auto config = Open();
        // SaveCurrent writes the separate older keys as well as the settings string; this samples
        // both kinds.
        for (const char* key : {"/Main/RotateFront", "/Main/SplitBackText", "/Main/ReverseGroup",
                                "/Main/CExportSetting"})
            EXPECT_TRUE(config->HasEntry(key)) << key;
    }

    ExportSetting loaded;
    loaded.LoadCurrent(*Open(), StoredPt);
    ExpectSameSetting(loaded, original);

    ExportSetting::DeleteStored(*Open());
    EXPECT_FALSE(Open()->HasEntry("/Main/CExportSetting"));
    EXPECT_FALSE(Open()->HasEntry("/Main/SplitFrontText"));
    // Starts from non-default values to show that LoadCurrent resets the setting when neither the
    // keys nor the string exist.
    ExportSetting afterDelete = MakeDistinctSetting();
    afterDelete.LoadCurrent(*Open(), StoredPt);
    ExpectSameSetting(afterDelete, ExportSetting());
}

TEST_F(ExportSettingConfig, OlderKeysAloneGiveTheSetting)
{
    {
        // Only the separate keys are written. They have no entries for correction or automatic
        // rotation, so those fields can only come out as defaults.
        auto config = Open();
        config->WriteLong("/Main/RotateFront", 1);
        config->WriteLong("/Main/RotateBack", 3);
        config->WriteLong("/Main/RotateFrontK", 1);
        config->WriteLong("/Main/RotateBackK", 3);
        config->WriteBool("/Main/Split", true);
        config->WriteBool("/Main/SplitFrontBack", false);
        config->WriteBool("/Main/SplitSheets", false);
        config->WriteLong("/Main/SplitNumber", 6);
        config->WriteLong("/Main/SplitAdd", 2);
        config->WriteString("/Main/SplitFrontText", "-F");
        config->WriteString("/Main/SplitBackText", "-B");
        config->WriteBool("/Main/ReverseSheet", true);
        config->WriteBool("/Main/ReverseSide", true);
        config->WriteBool("/Main/ReverseGroup", true);
    }
    ExportSetting expected;
    expected.RotateFront = expected.RotateFrontK = 1;
    expected.RotateBack = expected.RotateBackK = 3;
    expected.Split = true;
    expected.SplitFrontBack = false;
    expected.SplitSheets = false;
    expected.SplitNumber = 6;
    expected.SplitAdd = 2;
    expected.SplitFrontText = "-F";
    expected.SplitBackText = "-B";
    expected.ReverseSheet = expected.ReverseSide = expected.ReverseGroup = true;

    ExportSetting loaded = MakeDistinctSetting();  // everything else returns to its default
    loaded.LoadCurrent(*Open(), StoredMm);
    ExpectSameSetting(loaded, expected);

    // The settings string, once there, overrides the older keys.
    ExportSetting newer;
    newer.RotateFront = 2;
    newer.SplitFrontText = "_new";
    // Adds the string alone and leaves the older keys in place, still saying RotateFront 1 and
    // SplitFrontText "-F". Getting 2 and "_new" back proves which source wins.
    ASSERT_TRUE(newer.SaveToConfig(*Open(), "/Main/CExportSetting", StoredMm));
    loaded.LoadCurrent(*Open(), StoredMm);
    ExpectSameSetting(loaded, newer);
}

TEST_F(ExportSettingConfig, OlderStringWithSemicolonKeepsTheSeparateSuffixes)
{
    // Written before suffixes were quoted: "_f;ront" and "_b" verbatim, so
    // the string alone cannot tell where the front suffix ends. The separate
    // keys written beside it hold both suffixes whole.
    const wxString older =
        "\"\";0;0;0;0;0;0;0;0;0;0;0;1;1;1;1;0;0;0;0;1;0;0;0;0;0;1;0;0;1;1;0;0;1;1;_f;ront;_b;1;0";
    {
        auto config = Open();
        config->WriteString("/Main/SplitFrontText", "_f;ront");
        config->WriteString("/Main/SplitBackText", "_b");
        config->WriteString("/Main/CExportSetting", older);
    }
    ExportSetting loaded;
    loaded.LoadCurrent(*Open(), StoredMm);
    EXPECT_TRUE(loaded.Split);
    EXPECT_EQ(loaded.SplitFrontText, "_f;ront");
    EXPECT_EQ(loaded.SplitBackText, "_b");
    // Still right despite the surplus field, so the reader must not take SplitAdd from its usual
    // position counted from the start.
    EXPECT_EQ(loaded.SplitAdd, 1);

    // Saved again, the setting reads back whole from the string alone.
    ASSERT_TRUE(loaded.SaveCurrent(*Open(), StoredMm));
    ExportSetting again;
    // LoadFromConfig looks at the string only, so the separate keys cannot help here; the newly
    // written string has the front suffix in quotes.
    ASSERT_TRUE(again.LoadFromConfig(*Open(), "/Main/CExportSetting", StoredMm));
    EXPECT_EQ(again.SplitFrontText, "_f;ront");
    EXPECT_EQ(again.SplitBackText, "_b");
}

TEST(ExportSettingCopy, CopyReaderCopiesTheOlderKeys)
{
    // Both stores live in memory. "Other" is a key the setting does not know and RotateBack is
    // absent, which tests that CopyLegacy neither copies strangers nor creates entries the source
    // lacks.
    wxStringInputStream sourceText("[Main]\nRotateFront=1\nSplitFrontText=-F\nReverseGroup=1\nOther=7\n");
    wxStringInputStream targetText("");
    UConfig source(sourceText);
    UConfig target(targetText);
    {
        // The block ends the copier's life before the target is read.
        UFConfig copier(source.GetStore(), target.GetStoreForWrite());
        ExportSetting::CopyLegacy(copier);
    }
    wxString text;
    long number = 0;
    EXPECT_TRUE(target.ReadLong("/Main/RotateFront", &number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(target.ReadString("/Main/SplitFrontText", &text));
    EXPECT_EQ(text, "-F");
    EXPECT_TRUE(target.HasEntry("/Main/ReverseGroup"));
    EXPECT_FALSE(target.HasEntry("/Main/Other"));
    EXPECT_FALSE(target.HasEntry("/Main/RotateBack"));
}

TEST(ExportSettingCopy, StoreCopyCarriesTheOlderKeysAndTheString)
{
    wxStringInputStream sourceText("[Main]\nSplitBackText=-B\nSplitNumber=5\n");
    wxStringInputStream targetText("");
    UConfig source(sourceText);
    UConfig target(targetText);
    // Written through the store, which quotes a value that starts with a quote.
    ASSERT_TRUE(source.WriteString("/Main/CExportSetting", "\"\";1"));
    CopyConfigGroups(source.GetStore(), target.GetStoreForWrite());
    wxString text;
    long number = 0;
    EXPECT_TRUE(target.ReadString("/Main/SplitBackText", &text));
    EXPECT_EQ(text, "-B");
    EXPECT_TRUE(target.ReadLong("/Main/SplitNumber", &number));
    EXPECT_EQ(number, 5);
    EXPECT_TRUE(target.ReadString("/Main/CExportSetting", &text));
    EXPECT_EQ(text, "\"\";1");
}

// --- Data files ----------------------------------------------------------------------

class ExportSettingDataFile : public testing::Test
{
protected:
    // A member and not a static, so each test works in its own folder and file names cannot
    // collide.
    TempFolder m_folder;
};

TEST_F(ExportSettingDataFile, BinaryFileHoldsFlatValues)
{
    const wxString path = m_folder.File("job.vlx");
    const ExportSetting original = MakeDistinctSetting();
    {
        VDataFile file(path, true);
        ASSERT_TRUE(file.IsUsable());
        // A value is written before the setting and another one after it, so that reading can be
        // checked on both sides of the setting.
        file.PutUInt(7, 1);
        original.Save(file, StoredMm);
        file.PutUInt(9, 2);
        ASSERT_TRUE(file.Close());
    }
    {
        VDataFile file(path, false);
        ASSERT_TRUE(file.IsUsable());
        // The binary form stores the values one after another without an enclosing block, unlike
        // the XML form. The search moves the reading position, hence the Rewind before reading in
        // order.
        EXPECT_FALSE(file.FindTagAnywhere(ExportOptionsBlock, true));
        file.Rewind();
        EXPECT_EQ(file.GetIntOr(0, 1), 7);
        ExportSetting loaded;
        loaded.Serialize(file, StoredMm);
        ExpectSameSetting(loaded, original);
        // The reading position is behind the setting for what follows it.
        EXPECT_EQ(file.GetIntOr(0, 2), 9);
    }
    {
        VDataFile file(path, false);
        ExportSetting inPoints;
        // The value with tag 1 has not been read this time, so Serialize must find the setting
        // although something else stands before it.
        inPoints.Serialize(file, StoredPt);
        EXPECT_NEAR(inPoints.CorShiftYBack, -4.75 * 72 / 25.4, 1e-9);
        EXPECT_NEAR(inPoints.CorSheetWidth, 700.5 * 72 / 25.4, 1e-9);
        EXPECT_DOUBLE_EQ(inPoints.CorRotBack, original.CorRotBack);
    }
}

TEST_F(ExportSettingDataFile, BinaryFileWithoutSettingGivesDefaults)
{
    const wxString path = m_folder.File("plain.vlx");
    {
        VDataFile file(path, true);
        file.PutUInt(7, 1);
        ASSERT_TRUE(file.Close());
    }
    VDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    ExportSetting s = MakeDistinctSetting();
    // A binary file without the setting resets it to defaults; an XML file without the block
    // leaves it as it was. Callers that load over existing values depend on this difference.
    s.Serialize(file, StoredMm);
    ExpectSameSetting(s, ExportSetting());
}

TEST_F(ExportSettingDataFile, XmlFileHoldsOneBlock)
{
    const wxString path = m_folder.File("job.xml");
    const ExportSetting original = MakeDistinctSetting();
    {
        XDataFile file(path, true);
        ASSERT_TRUE(file.IsUsable());
        original.Save(file, StoredPt);
        ASSERT_TRUE(file.Close());
    }
    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    // Here the setting does sit in a block of its own. Rewind undoes the search, so Serialize
    // starts from the beginning of the file.
    EXPECT_TRUE(file.FindTagAnywhere(ExportOptionsBlock, true));
    file.Rewind();
    ExportSetting loaded;
    loaded.Serialize(file, StoredPt);
    ExpectSameSetting(loaded, original);
}

TEST_F(ExportSettingDataFile, XmlFileWithoutBlockLeavesTheSetting)
{
    const wxString path = m_folder.File("ticket.xml");
    {
        XDataFile file(path, true);
        file.PutUInt(7, 1);
        ASSERT_TRUE(file.Close());
    }
    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    ExportSetting s = MakeDistinctSetting();
    s.Serialize(file, StoredMm);
    ExpectSameSetting(s, MakeDistinctSetting());
}

TEST_F(ExportSettingDataFile, XmlBlockWithFewValuesKeepsTheOthersInTheirUnit)
{
    // A hand-written control file: a shift in points and nothing else.
    const wxString path = m_folder.File("partial.xml");
    {
        XDataFile file(path, true);
        // An empty string under the block's tag opens the block, and EndBlock closes it. Tag 400
        // is the front X shift and 419 the unit of the lengths.
        file.PutString(wxString(), ExportOptionsBlock);
        file.PutDouble(72, 400);
        file.PutUInt(StoredPt, 419);
        file.EndBlock();
        ASSERT_TRUE(file.Close());
    }
    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    const ExportSetting before = MakeDistinctSetting();
    ExportSetting s = before;
    s.Serialize(file, StoredMm);
    // 72 points from the file become 25.4 mm. The lengths missing from the file were already in
    // millimetres and must not be scaled by the file's unit: the Y shift stays -2.5. The tolerance
    // leaves room for rounding.
    EXPECT_NEAR(s.CorShiftXFront, 25.4, 1e-9);
    EXPECT_NEAR(s.CorShiftYFront, before.CorShiftYFront, 1e-9);
    EXPECT_NEAR(s.CorSheetWidth, before.CorSheetWidth, 1e-9);
    EXPECT_EQ(s.RotateFront, before.RotateFront);
    EXPECT_EQ(s.CorName, before.CorName);
    // The split details are always read afresh, with their defaults.
    EXPECT_EQ(s.SplitNumber, 1);
    EXPECT_TRUE(s.SplitSheets);
    EXPECT_EQ(s.SplitFrontText, "");
}

}  // namespace
