// The last state of the work: written to the user data folder when the
// main window closes, read back when it opens, and not written once a
// settings restore turned it off.

#include "CSkupMont.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"
#include "TempFolder.h"

#include <filesystem>

#include <wx/filename.h>

namespace
{
// Replaces the job's impositions by one per name. The first gets the numbers 1 and 0, the same
// values that currentid and currenttab are set to at the end, so with an empty list those two
// would point at no imposition.
void NameImpositions(CSkupMont& job, const std::vector<wxString>& names)
{
    job.RemoveAllMontaz();
    for (size_t i = 0; i < names.size(); ++i)
    {
        auto m = std::make_unique<Montaz>(job.GetOwner(), static_cast<int>(i) + 1, static_cast<int>(i), nullptr);
        m->SetName(names[i]);
        job.AppendMontaz(std::move(m));
    }
    // The order is rebuilt after the last append, because NamesOf reads the impositions through
    // GetJobOrder.
    job.RebuildOrder();
    job.currentid = 1;
    job.currenttab = 0;
}

// Lists the names in job order, so comparing the result checks the order of the impositions as
// well as their names.
std::vector<wxString> NamesOf(const CSkupMont& job)
{
    std::vector<wxString> names;
    for (Montaz* m : job.GetJobOrder())
        names.push_back(m->GetName());
    return names;
}

class LastStateTest : public ::testing::Test
{
protected:
    // Declared first: the two paths below are built from it, and members are initialised in the
    // order they are declared.
    TempFolder folder{"vlx_laststate"};
    const wxString dataFolder = wxString::FromUTF8(folder.FsPath().string());
    const wxString lastFile = wxFileName(dataFolder, wxS("Last.vlx")).GetFullPath();
};

TEST_F(LastStateTest, TheJobComesBackWithItsNameAndSavedState)
{
    RecordingMainWindow window;
    {
        // The closing controller lives in its own block, so it is gone before the opening one
        // reads the file.
        CProstredi closing(&window, UnitMillimetre, UnitPoint);
        closing.userdatafolder = dataFolder;
        NameImpositions(*closing.GetJob(), {wxS("Cover"), wxS("Body")});
        closing.jobname = wxS("brochure.vlx");
        closing.jobpath = wxS("jobs/brochure.vlx");
        closing.saved = true;
        // Nothing is written until the last state was taken up.
        EXPECT_FALSE(closing.SaveLastState());
        EXPECT_FALSE(wxFileName::FileExists(lastFile));
        bool older = false;
        closing.settings.Start = 3;
        EXPECT_TRUE(closing.RestoreLastState(older)) << "no file yet: nothing to save";
        // The impositions are named again so that what gets saved is known, whatever the restore
        // did to the job. jobname, jobpath and saved are not set again, so the checks on the
        // opening controller also need that first restore to leave them alone.
        NameImpositions(*closing.GetJob(), {wxS("Cover"), wxS("Body")});
        ASSERT_TRUE(closing.SaveLastState());
        ASSERT_TRUE(wxFileName::FileExists(lastFile));
    }

    CProstredi opening(&window, UnitMillimetre, UnitPoint);
    opening.userdatafolder = dataFolder;
    opening.settings.Start = 3;
    // Starts as true, so the check below shows that the call itself sets it to false.
    bool older = true;
    EXPECT_TRUE(opening.RestoreLastState(older));
    EXPECT_FALSE(older);
    EXPECT_EQ(NamesOf(*opening.GetJob()), (std::vector<wxString>{wxS("Cover"), wxS("Body")}));
    EXPECT_EQ(opening.jobname, wxS("brochure.vlx"));
    EXPECT_EQ(opening.jobpath, wxS("jobs/brochure.vlx"));
    EXPECT_TRUE(opening.saved);
    EXPECT_TRUE(opening.IsLastStateSaved());
}

// A start without a last state (the first one) starts with the untouched
// new job, which has nothing to save whatever the flag said before.
TEST_F(LastStateTest, AMissingFileLeavesTheNewJobWithNothingToSave)
{
    RecordingMainWindow window;
    // Runs with both values of the flag, since the result has to be true even when saved was false
    // before. The imposition named New shows that the job itself is not replaced.
    for (const bool saved : {false, true})
    {
        CProstredi controller(&window, UnitMillimetre, UnitPoint);
        controller.userdatafolder = dataFolder;
        controller.settings.Start = 3;
        NameImpositions(*controller.GetJob(), {wxS("New")});
        controller.saved = saved;
        bool older = true;
        EXPECT_TRUE(controller.RestoreLastState(older));
        EXPECT_FALSE(older);
        EXPECT_EQ(NamesOf(*controller.GetJob()), (std::vector<wxString>{wxS("New")}));
    }
}

TEST_F(LastStateTest, AfterASettingsRestoreTheLastStateIsNotWritten)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    controller.userdatafolder = dataFolder;
    controller.settings.Start = 3;
    bool older = false;
    // The restore has to come first: SaveLastState also refuses before the last state was taken
    // up, so without this call the false below would say nothing about DisableLastStateSave.
    controller.RestoreLastState(older);
    controller.DisableLastStateSave();
    EXPECT_FALSE(controller.SaveLastState());
    EXPECT_FALSE(wxFileName::FileExists(lastFile));
}

TEST_F(LastStateTest, AnUnreadableFileKeepsTheDocument)
{
    {
        // Written with plain C calls and closed at once, so the whole text is on disk before the
        // controller opens the file.
        std::FILE* f = std::fopen(lastFile.fn_str().data(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a job file", f);
        std::fclose(f);
    }
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    controller.userdatafolder = dataFolder;
    controller.settings.Start = 3;
    // Named before the restore, so a job that was emptied or replaced by the failed read would
    // show up in the names.
    NameImpositions(*controller.GetJob(), {wxS("Kept")});
    bool older = false;
    // The result is true here too, as with a missing file, so it does not tell the caller whether
    // a job was read.
    EXPECT_TRUE(controller.RestoreLastState(older));
    EXPECT_EQ(NamesOf(*controller.GetJob()), (std::vector<wxString>{wxS("Kept")}));
}
} // namespace

namespace
{
// The two arguments are taken separately: after (2, viewer) and then (1, empty) the settings hold
// 1 and still viewer.
TEST(OpenAfterExportTest, AnEmptyProgramKeepsTheOneSetBefore)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    controller.SetOpenAfterExport(2, wxS("viewer"));
    EXPECT_EQ(controller.GetSettings()->OpenPdf, 2);
    EXPECT_EQ(controller.GetSettings()->GetAppOpenPdf(), wxS("viewer"));
    controller.SetOpenAfterExport(1, wxString());
    EXPECT_EQ(controller.GetSettings()->OpenPdf, 1);
    EXPECT_EQ(controller.GetSettings()->GetAppOpenPdf(), wxS("viewer"));
}
} // namespace
