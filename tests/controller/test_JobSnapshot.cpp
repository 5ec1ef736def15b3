// The kept document of a command that may replace the document: it carries
// the marks' records per sheet and the loaded variable data, so that
// putting it back after a failure brings them back too.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "DocumentData.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace
{

struct SnapshotTest : ::testing::Test
{
    TempFolder folder;
    RecordingMainWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};

    // The job the views show: the kept one while a snapshot exists.
    Krizky& Shown() { return controller.GetJob()->GetCurrentMontaz()->GetKrizky(); }
    Krizky& Live()
    {
        return static_cast<DocumentData&>(controller.GetDocument()).GetOwnSkupMont().GetCurrentMontaz()->GetKrizky();
    }

    // One number mark with a record on sheet 2, position 1, and a loaded
    // data file of three records.
    void Prepare()
    {
        Krizky& marks = Live();
        marks.markson = true;
        marks.custmarkson = true;
        CustomMark& mark = marks.custommarks.AddNewMark(CustomMark::KindNumber);
        mark.recordTable.SetValue(7, 2, 1, false);
        const wxString data = folder.File(wxS("data.csv"));
        std::ofstream(data.fn_str().data()) << "A\nB\nC\n";
        ImportFile& file = marks.GetImportFile();
        ASSERT_TRUE(file.SetFileName(data));
        ASSERT_TRUE(file.Load());
        ASSERT_EQ(file.GetRecordCount(), 3);
    }
};

TEST_F(SnapshotTest, KeptDocumentCarriesMarkRecordsAndData)
{
    Prepare();
    controller.TakeSnapshot(true);
    // The command changes the live document; the views show the kept one.
    // The data file is gone now: only records taken over are there.
    Live().custommarks.GetMark(0)->recordTable.Clear();
    std::remove(folder.File(wxS("data.csv")).fn_str().data());
    ASSERT_NE(&Shown(), &Live());
    EXPECT_EQ(Shown().custommarks.GetMark(0)->recordTable.GetValue(2, 1, false), 7);
    EXPECT_EQ(Shown().GetImportFile().GetRecordCount(), 3);
    EXPECT_EQ(Shown().GetImportFile().GetValue(1, 1), wxS("B"));

    // A failure puts it back: the records of the data come back with it.
    controller.RestoreSnapshot();
    EXPECT_EQ(&Shown(), &Live());
    EXPECT_EQ(Live().GetImportFile().GetRecordCount(), 3);
    EXPECT_EQ(Live().GetImportFile().GetValue(2, 1), wxS("C"));
}

TEST_F(SnapshotTest, WithoutVariableSettingsOnlyTheMarkRecordsAreKept)
{
    Prepare();
    controller.TakeSnapshot(false);
    std::remove(folder.File(wxS("data.csv")).fn_str().data());
    EXPECT_EQ(Shown().custommarks.GetMark(0)->recordTable.GetValue(2, 1, false), 7);
    EXPECT_LE(Shown().GetImportFile().GetRecordCount(), 0);
    controller.DropSnapshot();
}

TEST(NewJobDefaults, TheCrossPreferenceReachesTheNewImposition)
{
    for (const bool cross : {true, false})
    {
        RecordingMainWindow window;
        CProstredi controller(&window, UnitMillimetre, UnitPoint);
        controller.GetSettings()->Cross = cross;
        controller.GetSettings()->NewTemplate = false;
        controller.GetJob()->GetCurrentMontaz()->crossfold = !cross;
        controller.ApplyNewJobDefaults(false);
        EXPECT_EQ(controller.GetJob()->GetCurrentMontaz()->crossfold, cross);
    }
}

} // namespace
