// The wait for the variable-data files of a hot folder's template.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "FileCompleteness.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "ImportFile.h"
#include "JobReport.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "ManualScanClock.h"
#include "Montaz.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "TicketWaits.h"

#include <gtest/gtest.h>

#include <vector>

#include <filesystem>

#include <wx/init.h>

namespace
{
namespace fs = std::filesystem;

class DataFileWaitTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_init = new wxInitializer();
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    static void TearDownTestSuite()
    {
        delete s_init;
        s_init = nullptr;
    }
    static inline wxInitializer* s_init = nullptr;

    CSkupMont& Job()
    {
        return static_cast<DocumentData&>(m_controller.GetDocument()).GetOwnSkupMont();
    }

    // An imposition whose PDF mark takes its file from field 1 of a data
    // file stored as `storedName`.
    void AddVariableImposition(const wxString& storedName)
    {
        CSkupMont& job = Job();
        Montaz& imposition = *job.GetMontaz(job.AddMontaz(0));
        Krizky& marks = imposition.GetKrizky();
        marks.markson = true;
        marks.custmarkson = true;
        CustomMark& mark = marks.GetCustomMarks().AddNewMark(CustomMark::KindPdf);
        mark.positions.SetOnSheet();
        mark.pdfSource = 1;
        mark.GetPdfPage().pageNumber = 1;
        ASSERT_TRUE(mark.IsVariable());
        marks.GetImportFile().SetFileName(storedName);
    }

    TempFolder m_dir;
    CProstredi m_controller{nullptr, UnitMillimetre, UnitPoint};
};

TEST_F(DataFileWaitTest, TheDataFilesOfTheImpositionsThatUseVariableData)
{
    wxArrayString files;
    Job().AddMontaz(0); // no marks
    EXPECT_FALSE(CollectTemplateDataFiles(Job(), m_dir.Path(), "job", m_dir.Folder(), files));
    EXPECT_TRUE(files.empty());

    // Found strictly: a data file without a stored name is the job's own
    // (named after it), a relative stored name is looked for in the data
    // folder, and an absolute one that is gone is not replaced by a guess.
    m_dir.Write("job.csv", "a.pdf\n");
    m_dir.Write("data.csv", "a.pdf\n");
    m_dir.Write("stored.csv", "a.pdf\n");
    AddVariableImposition(wxString());
    AddVariableImposition("data.csv");
    AddVariableImposition("/elsewhere/stored.csv");
    wxArrayString lookedFor;
    ASSERT_TRUE(CollectTemplateDataFiles(Job(), m_dir.Path(), "job", m_dir.Folder(), files, &lookedFor));
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], m_dir.File("job.csv"));
    EXPECT_EQ(files[1], m_dir.File("data.csv"));
    EXPECT_EQ(files[2], wxString());
    // What a report names: the files found, and the one that is not where
    // the job looks for it.
    EXPECT_EQ(std::vector<wxString>(lookedFor.begin(), lookedFor.end()),
              (std::vector<wxString>{m_dir.File("job.csv"), m_dir.File("data.csv"), "/elsewhere/stored.csv"}));

    // Not found at all: a relative name under the data folder, no name the
    // base name there.
    files.clear();
    lookedFor.clear();
    Job().RemoveAllMontaz();
    AddVariableImposition("later.csv");
    AddVariableImposition(wxString());
    ASSERT_TRUE(CollectTemplateDataFiles(Job(), m_dir.Path(), "other", m_dir.Folder(), files, &lookedFor));
    EXPECT_EQ(std::vector<wxString>(files.begin(), files.end()), (std::vector<wxString>{wxString(), wxString()}));
    EXPECT_EQ(std::vector<wxString>(lookedFor.begin(), lookedFor.end()),
              (std::vector<wxString>{m_dir.File("later.csv"), m_dir.File("other")}));
}

// Through the hot folders' controller: no variable data or no controller
// need no wait; a template that does not load is left to the job run.
TEST_F(DataFileWaitTest, WhenNoWaitIsNeeded)
{
    HotFolderState state;
    HotFolderData folder;
    folder.path = m_dir.Folder();
    folder.name = "hot";
    state.folders.Add(folder);
    state.multHots.Add(MultHot());
    ManualScanClock clock;
    FileCompleteness completeness(clock);
    JobReport report;
    HotJobEnd end(state, report, JobEndServices());
    TicketWaits waits(state, report, end, completeness, clock, 1);
    wxArrayString missing;

    EXPECT_TRUE(waits.CheckDataFilesReady(0, nullptr, clock.Now(), m_dir.File("t.vlx"), "job",
                                          m_dir.Path(), missing));
    state.controller = &m_controller;
    state.folders[0].variableData = HotFolderData::VariableDataNo;
    EXPECT_TRUE(waits.CheckDataFilesReady(0, nullptr, clock.Now(), m_dir.File("t.vlx"), "job",
                                          m_dir.Path(), missing));
    state.folders[0].variableData = HotFolderData::VariableDataUnknown;
    m_dir.Write("t.vlx", "not a job file");
    EXPECT_TRUE(waits.CheckDataFilesReady(0, nullptr, clock.Now(), m_dir.File("t.vlx"), "job",
                                          m_dir.Path(), missing));
    EXPECT_EQ(state.folders[0].variableData, HotFolderData::VariableDataUnknown);
    EXPECT_TRUE(missing.empty());
}
} // namespace
