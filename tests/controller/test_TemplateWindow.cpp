// Templates opened with a main window: the palettes, the pending preview
// errors and the views around the replaced impositions.

#include "BusyState.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "FileStamp.h"
#include "JobFileFormat.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PendingEvt.h"
#include "Pozice.h"
#include "VDataFile.h"
#include "RecordingMainWindow.h"
#include "TextTable.h"

#include "JobAccess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class TemplateWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    TemplateWindowTest() : controller(&window, UnitMillimetre, UnitPoint) {}
    ~TemplateWindowTest() override { PendingEvents().RemoveAllMessages(); }

    // A template file of the impositions named.
    wxString Write(const wxString& fileName, const std::vector<wxString>& names)
    {
        CProstredi source(nullptr, UnitMillimetre, UnitPoint);
        CSkupMont& job = Job(source);
        job.GetCurrentMontaz()->SetName(names[0]);
        for (std::size_t i = 1; i < names.size(); ++i)
            job.FindMontaz(job.AddMontaz(-1))->SetName(names[i]);
        const wxString path = folder.File(fileName);
        EXPECT_TRUE(source.SaveToFile(false, path, fileName, false, false, false, false));
        return path;
    }

    static Eventy Message(const wxString& text)
    {
        return Eventy(BusyState::MessageId, text, 0, false, false, false);
    }

    TempFolder folder;
    RecordingMainWindow window;
    CProstredi controller;
};

TEST_F(TemplateWindowTest, OpenedTemplateUpdatesTheTabsUnderFrozenPalettesAndDropsPreviewErrors)
{
    const wxString path = Write(wxS("layout.vlx"), {wxS("Cover"), wxS("Body")});
    const Eventy previewError = Message(GetTextForKey("MSG/PREVIEWERROR"));
    const Eventy other = Message(wxS("Source file changed"));
    PendingEvents().AddOrCount(previewError);
    PendingEvents().AddOrCount(other);

    ASSERT_TRUE(controller.OpenTemplate(path, false));
    EXPECT_EQ(Names(controller), (std::vector<wxString>{wxS("Cover"), wxS("Body")}));
    EXPECT_EQ(window.freezes, 1);
    EXPECT_EQ(window.thaws, 1);
    EXPECT_FALSE(window.frozen);
    // The tabs were rebuilt while the palettes waited.
    EXPECT_EQ(window.frozentabupdates, 1);
    // The sources of the new impositions are checked on disk once.
    EXPECT_EQ(window.linkchecks, std::vector<bool>{true});
    // The preview errors of the replaced impositions are gone; other
    // messages still wait for the user.
    EXPECT_EQ(PendingEvents().Find(previewError), nullptr);
    EXPECT_NE(PendingEvents().Find(other), nullptr);
}

TEST_F(TemplateWindowTest, FailedTemplateLeavesThePalettesAndTheMessagesAlone)
{
    const wxString path = folder.Write("noheader.vlx", "not a job file");
    const Eventy previewError = Message(GetTextForKey("MSG/PREVIEWERROR"));
    PendingEvents().AddOrCount(previewError);
    const std::vector<wxString> before = Names(controller);

    EXPECT_FALSE(controller.OpenTemplate(path, false));
    EXPECT_EQ(Names(controller), before);
    EXPECT_EQ(window.freezes, 0);
    EXPECT_EQ(window.thaws, 0);
    EXPECT_TRUE(window.linkchecks.empty());
    EXPECT_NE(PendingEvents().Find(previewError), nullptr);
    EXPECT_FALSE(controller.fileoperation);
}

// A one-imposition job of two positions side by side that both show page
// 1 of a two-page group, with a custom mark on every position: older files
// numbered such marks per page, now per position.
void BuildSharedPageJob(CProstredi& c, TempFolder& folder)
{
    PageGroups& groups = static_cast<DocumentData&>(c.GetDocument()).GetOwnPageGroups();
    const wxString pdf = folder.Write("pages.pdf", "%PDF-1.4 pages\n");
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    ASSERT_TRUE(GetFileStamp(pdf, size, time, type));
    groups.GetSourceFiles().SetFile(pdf, 2, size, time, type);
    if (groups.GetGroupCount() == 0)
        groups.AddGroup(0);
    PageGroup& group = groups.GetGroupAt(0);
    for (int p = 1; p <= 2; ++p)
        group.InsertPage(0, SourcePage(pdf, p), group.GetPageCount());
    Montaz& m = *Job(c).GetCurrentMontaz();
    ASSERT_TRUE(m.SetGridSize(1, 2, false, nullptr));
    m.autofillpos = false;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        m.GetPosition(i).pospagefront = 0;
    CustomMark mark(CustomMark::KindText);
    mark.id = 1;
    mark.text = wxS("[Page]");
    mark.positions.SetOnPositions(true);
    m.GetKrizky().GetCustomMarks().AddLoadedMark(mark);
    m.Recompute(false, true);
}

class OldFileTest : public TemplateWindowTest
{
protected:
    OldFileTest()
    {
        JobFileDialogs dialogs;
        dialogs.showMessage = [this](int id, const wxString& text, const wxString&, long)
        {
            shown.push_back({id, text});
            return static_cast<int>(wxID_OK);
        };
        SetJobFileDialogs(dialogs);
    }
    ~OldFileTest() override { SetJobFileDialogs(JobFileDialogs()); }

    std::vector<std::pair<int, wxString>> shown;
};

TEST_F(OldFileTest, OlderFileWithAPageOnTwoMarkedPositionsWarnsOnce)
{
    BuildSharedPageJob(controller, folder);
    Montaz& m = *Job(controller).GetCurrentMontaz();
    // The fixture as meant: page 1 of group 0 on both positions.
    int group[2] = {-1, -1};
    int page[2] = {-1, -1};
    for (int i = 0; i < 2; ++i)
        m.GetPositionSidePage(group[i], page[i], 1, i, false);
    ASSERT_EQ(group[0], 0);
    ASSERT_EQ(group[1], 0);
    ASSERT_EQ(page[0], page[1]);
    ASSERT_GE(page[0], 0);

    struct Case
    {
        int version;
        bool autofill;
        bool markOnSheet;
        bool warned;
    };
    const Case cases[] = {
        {11, false, false, true}, // both rules older: still one warning
        {12, false, false, true},
        {13, false, false, false},
        {16, false, false, false},
        {12, true, false, false}, // auto-fill numbers as before
        {12, false, true, false}, // the mark is not on positions
        {11, false, true, false}, // and the stored layout comes out again
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " autofill " << c.autofill
                                        << " on sheet " << c.markOnSheet);
        shown.clear();
        controller.GetDocument().autofill = c.autofill;
        CMPozice& placed = m.GetKrizky().GetCustomMarks().GetMark(0)->positions;
        if (c.markOnSheet)
            placed.SetOnSheet();
        else
            placed.SetOnPositions(true);
        // A file being written takes the version asked for; only its
        // version number is read.
        VDataFile file(folder.File(wxS("version.vlx")), true);
        file.SetFileVersion(c.version);
        ASSERT_EQ(JobFile::VersionNumber(file), c.version);
        controller.CheckOldFile(file);
        if (c.warned)
        {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].first, 3);
            EXPECT_EQ(shown[0].second, GetTextForKey("MSG/OLDFILE"));
        }
        else
            EXPECT_TRUE(shown.empty());
    }
}

TEST_F(OldFileTest, OlderFileWhoseStoredLayoutComesOutDifferentlyWarns)
{
    BuildSharedPageJob(controller, folder);
    Montaz& m = *Job(controller).GetCurrentMontaz();
    m.GetKrizky().GetCustomMarks().GetMark(0)->positions.SetOnSheet();
    // The second position is now to show page 2, but the stored layout
    // (still valid) shows page 1 there: a fresh layout differs.
    m.GetPosition(1).pospagefront = 1;
    for (const int version : {11, 12})
    {
        SCOPED_TRACE(version);
        shown.clear();
        VDataFile file(folder.File(wxS("version.vlx")), true);
        file.SetFileVersion(version);
        controller.CheckOldFile(file);
        // Version 12 stores layouts as they come out: not compared.
        EXPECT_EQ(shown.size(), version == 11 ? 1u : 0u);
    }
    int group = -1;
    int page = -1;
    m.GetPositionSidePage(group, page, 1, 1, false);
    EXPECT_EQ(page, 0) << "the check laid out a copy, not the document";
}

} // namespace
