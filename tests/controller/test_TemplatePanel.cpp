// The template panel's save request on a controller with a main window.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "JobFileFormat.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "StubMainWindow.h"
#include "TextTable.h"
#include "VDataFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <deque>

namespace
{

class TemplatePanelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    TemplatePanelTest() : controller(&window, UnitMillimetre, UnitPoint)
    {
        JobFileDialogs dialogs;
        dialogs.chooseFiles = [this](bool, bool, const wxString&, const wxString&, const wxString&,
                                     const wxString&, wxArrayString& paths)
        {
            if (chosen.empty())
                return false;
            paths.Add(chosen.front());
            chosen.pop_front();
            return true;
        };
        SetJobFileDialogs(dialogs);
        static_cast<DocumentData&>(controller.GetDocument())
            .GetOwnSkupMont()
            .GetCurrentMontaz()
            ->SetName(wxS("Flyer"));
        controller.jobname = wxS("current.vlx");
    }
    ~TemplatePanelTest() override { SetJobFileDialogs(JobFileDialogs()); }

    bool IsTemplate(const wxString& path)
    {
        VDataFile file(path, false);
        return file.IsUsable() && IsTemplateFile(file);
    }

    TempFolder folder;
    StubMainWindow window;
    CProstredi controller;
    std::deque<wxString> chosen;
};

TEST_F(TemplatePanelTest, SavingATemplateKeepsTheJobName)
{
    const wxString path = folder.File(wxS("layout.vlx"));
    chosen.push_back(path);
    ASSERT_TRUE(SaveJobFromTemplatePanel(controller, wxString(), wxS("layout.vlx"), false));
    EXPECT_TRUE(wxFileName::FileExists(path));
    EXPECT_TRUE(IsTemplate(path));
    EXPECT_EQ(controller.jobname, wxS("current.vlx"));
    EXPECT_FALSE(controller.HasSnapshot());
    EXPECT_FALSE(controller.fileoperation);
}

TEST_F(TemplatePanelTest, SavingAJobTakesItsNameAndACancelledChoiceSavesNothing)
{
    const wxString path = folder.File(wxS("job.vlx"));
    chosen.push_back(path);
    ASSERT_TRUE(SaveJobFromTemplatePanel(controller, wxString(), wxS("job.vlx"), true));
    EXPECT_FALSE(IsTemplate(path));
    EXPECT_EQ(controller.jobname, wxS("job.vlx"));

    EXPECT_FALSE(SaveJobFromTemplatePanel(controller, wxString(), wxS("other.vlx"), true));
    EXPECT_FALSE(wxFileName::FileExists(folder.File(wxS("other.vlx"))));
    EXPECT_FALSE(controller.HasSnapshot());
}

} // namespace
