/*
 * Writes a job's settings into a block of a file and reads them into a second job on the same
 * document. SetUp fills the job to be written, RoundTrip saves and loads, and the tests compare
 * the second job. The names can be left out, and another export setting can take the place of the
 * job's own.
 */
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "VDataFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{

// Written to open the block and used again to enter it, so both sides must use the same value.
constexpr int DocumentBlock = static_cast<int>(0x80000001u);

struct JobSettingsFile : ::testing::Test
{
    TempFolder folder;
    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
    CSkupMont written{&document};
    CSkupMont read{&document};

    void SetUp() override
    {
        written.templatename = wxS("Booklet A5");
        written.basename = wxS("catalogue");
        written.hasfilename = true;
        written.groupmode = 3;
        written.exportsetting.ReverseSheet = true;
        written.exportsetting.CorShiftXFront = 2.5;
    }

    void RoundTrip(bool withNames, const ExportSetting* inForce = nullptr)
    {
        const wxString path = folder.File(wxS("job.vlx"));
        {
            // The inner scope ends the writer before the same path is opened for reading.
            VDataFile file(path, true);
            ASSERT_TRUE(file.IsUsable());
            file.BeginBlock(DocumentBlock);
            written.SaveJobSettings(file, withNames, UnitMillimetre, inForce);
            ASSERT_TRUE(file.Close());
        }
        VDataFile file(path, false);
        ASSERT_TRUE(file.IsUsable());
        ASSERT_TRUE(file.EnterTag(DocumentBlock, false));
        EXPECT_TRUE(read.LoadJobSettings(file, UnitMillimetre));
    }
};

TEST_F(JobSettingsFile, NamesGroupModeAndExportSettingComeBack)
{
    RoundTrip(true);
    EXPECT_EQ(read.templatename, "Booklet A5");
    EXPECT_EQ(read.basename, "catalogue");
    EXPECT_TRUE(read.hasfilename);
    EXPECT_EQ(read.groupmode, 3u);
    EXPECT_TRUE(read.exportsetting.ReverseSheet);
    EXPECT_DOUBLE_EQ(read.exportsetting.CorShiftXFront, 2.5);
    EXPECT_GT(read.jobtime, 0);
}

TEST_F(JobSettingsFile, WithoutNamesAndWithTheControllersSetting)
{
    // A leftover name, to show that loading clears it when the file has none.
    read.templatename = wxS("stale");
    ExportSetting controllers;
    controllers.ReverseSheet = false;
    controllers.CorShiftXFront = 7.0;
    RoundTrip(false, &controllers);
    EXPECT_EQ(read.templatename, "");
    EXPECT_EQ(read.basename, "");
    EXPECT_FALSE(read.hasfilename);
    EXPECT_EQ(read.groupmode, 3u);
    // The job itself holds true and 2.5; the setting passed in wins.
    EXPECT_FALSE(read.exportsetting.ReverseSheet);
    EXPECT_DOUBLE_EQ(read.exportsetting.CorShiftXFront, 7.0);
}

} // namespace
