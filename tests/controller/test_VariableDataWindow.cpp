// The variable-data pass of a controller with a main window: the record
// check runs on a worker while the GUI thread waits.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"
#include "TextTable.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/thread.h>

#include <string>
#include <vector>

namespace
{

class VariableDataWindowTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite. The text table is built first and the English file is then
    // loaded over it.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    VariableDataWindowTest() : controller(&window, UnitMillimetre, UnitPoint) {}
    // The handler set in the test captures the test's local vectors by reference, so it has to be
    // unset before another test can trigger a question.
    ~VariableDataWindowTest() override { SetControllerQuestionHandler(nullptr); }

    TempFolder folder;
    // Declared before the controller, which is given its address: members are built in this order
    // and destroyed in reverse, so the window outlives the controller.
    RecordingMainWindow window;
    CProstredi controller;
};

TEST_F(VariableDataWindowTest, RecordCheckOnAWorkerReportsTheMissingFiles)
{
    CSkupMont& job = static_cast<DocumentData&>(controller.GetDocument()).GetOwnSkupMont();
    Krizky& marks = job.GetCurrentMontaz()->GetKrizky();
    marks.markson = true;
    marks.custmarkson = true;
    folder.Write("here.pdf", "%PDF-1.4\n");
    ImportFile& data = marks.GetImportFile();
    // Record 1 names a file that exists in the folder, while records 2 and 3 name the same absent
    // one. This separates a report per file from a report per record.
    data.SetFileName(folder.Write("data.csv", "here.pdf\nmissing.pdf\nmissing.pdf\n"));
    ASSERT_TRUE(data.Load());
    data.NoteFileStamp();
    CustomMark& mark = marks.GetCustomMarks().AddNewMark(CustomMark::KindPdf);
    mark.positions.SetOnSheet();
    mark.pdfSource = 1;
    mark.GetPdfPage().pageNumber = 1;

    std::vector<wxString> messages;
    std::vector<bool> onGui;
    SetControllerQuestionHandler(
        [&](ControllerQuestion& q)
        {
            messages.push_back(q.message);
            onGui.push_back(wxIsMainThread());
            return static_cast<int>(QuestionOk);
        });
    ASSERT_TRUE(wxIsMainThread());
    EXPECT_EQ(job.LinkVariableData(true, 0, true, true, false, false, false, wxString(), false,
                                   wxString()),
              8);
    // Two records fail but a single question is expected, because they share one missing file. The
    // fatal check also guards the indexing below, which would read past the end of empty vectors.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(onGui[0]);
    EXPECT_TRUE(messages[0].Contains(wxS("missing.pdf")));
    // Records 2 and 3 name the missing file.
    EXPECT_TRUE(messages[0].Contains(wxS("2, 3")));
    EXPECT_FALSE(messages[0].Contains(wxS("here.pdf")));
}

} // namespace
