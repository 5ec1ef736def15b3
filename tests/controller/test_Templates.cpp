// Templates opened over the document's source files, and impositions
// appended from a file.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "FileStamp.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "TextTable.h"

#include "JobAccess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// Source file names and, per group, the page count.
std::vector<wxString> Sources(CProstredi& c)
{
    // The result is a flat list that can be compared before and after a call. Only the file name
    // is kept from each path, so the temporary folder does not appear in it.
    std::vector<wxString> out;
    PageGroups& groups = Groups(c);
    const PdfSoubory& files = groups.GetSourceFiles();
    for (int i = 0; i < files.GetCount(); ++i)
        out.push_back(wxFileName(files.GetAt(i).path).GetFullName());
    for (int g = 0; g < groups.GetGroupCount(); ++g)
        out.push_back(wxString::Format(wxS("group %i: %i pages"), groups.GetGroupAt(g).groupId,
                                       groups.GetGroupAt(g).GetPageCount()));
    return out;
}

class TemplateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    // A file of the impositions named; a template unless asJob.
    wxString Write(const wxString& fileName, const std::vector<wxString>& names, bool asJob)
    {
        // A separate controller writes the file, so the document under test shares nothing with it
        // but the file on disk.
        CProstredi source(nullptr, UnitMillimetre, UnitPoint);
        CSkupMont& job = Job(source);
        // The first name goes to the imposition that a new job already has, so names must not be
        // empty.
        job.GetCurrentMontaz()->SetName(names[0]);
        for (std::size_t i = 1; i < names.size(); ++i)
            job.FindMontaz(job.AddMontaz(-1))->SetName(names[i]);
        const wxString path = folder.File(fileName);
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(source.SaveToFile(false, path, fileName, asJob, false, false, false));
        return path;
    }

    // A document with its own source file and a page group of two pages,
    // and the impositions named.
    void Prepare(CProstredi& c, const std::vector<wxString>& names)
    {
        PageGroups& groups = Groups(c);
        const wxString pdf = folder.Write("mine.pdf", "%PDF-1.4 mine\n");
        uint64_t size = 0;
        int64_t time = 0;
        int32_t type = 0;
        // The source is registered with the real size and time of the file. The page count of 2 is
        // given by hand, as the file holds only a header line.
        ASSERT_TRUE(GetFileStamp(pdf, size, time, type));
        groups.GetSourceFiles().SetFile(pdf, 2, size, time, type);
        if (groups.GetGroupCount() == 0)
            groups.AddGroup(0);
        PageGroup& group = groups.GetGroupAt(0);
        // Each page goes in at the current page count, so page 1 comes before page 2.
        for (int p = 1; p <= 2; ++p)
            group.InsertPage(0, SourcePage(pdf, p), group.GetPageCount());
        CSkupMont& job = Job(c);
        job.GetCurrentMontaz()->SetName(names[0]);
        for (std::size_t i = 1; i < names.size(); ++i)
            job.FindMontaz(job.AddMontaz(-1))->SetName(names[i]);
    }

    TempFolder folder;
};

TEST_F(TemplateTest, TemplateKeepsTheSourcesAndTakesTheImpositions)
{
    // Two impositions, against one in the document, show that the whole set is replaced and not
    // just the current one.
    const wxString path = Write(wxS("layout.vlx"), {wxS("Cover"), wxS("Body")}, false);
    CProstredi c(nullptr, UnitMillimetre, UnitPoint);
    Prepare(c, {wxS("Mine")});
    // Taken after Prepare and before opening, as the reference for the unchanged sources.
    const std::vector<wxString> sourcesBefore = Sources(c);
    ASSERT_FALSE(sourcesBefore.empty());

    ASSERT_TRUE(c.OpenTemplate(path, false));
    EXPECT_EQ(Names(c), (std::vector<wxString>{wxS("Cover"), wxS("Body")}));
    EXPECT_EQ(Sources(c), sourcesBefore);
    // The folder of the template is remembered, not the file itself.
    EXPECT_EQ(c.lasttemplpath, folder.Path());
    EXPECT_FALSE(c.HasSnapshot());
    EXPECT_FALSE(c.fileoperation);
}

TEST_F(TemplateTest, OneImpositionJobReplacesOnlyTheCurrentImposition)
{
    // Written as a job, so this also covers opening a file that is not a template.
    const wxString path = Write(wxS("flyer.vlx"), {wxS("Flyer")}, true);
    CProstredi c(nullptr, UnitMillimetre, UnitPoint);
    Prepare(c, {wxS("One"), wxS("Two"), wxS("Three")});
    CSkupMont& job = Job(c);
    // Orders count from 0, so this selects "Two". With the middle one current, replacing the first
    // or the last imposition by mistake would change the expected list.
    ASSERT_TRUE(job.SelectMontaz(job.GetMontazAtOrder(1)->GetId(), false));

    ASSERT_TRUE(c.OpenTemplate(path, false));
    EXPECT_EQ(Names(c), (std::vector<wxString>{wxS("One"), wxS("Flyer"), wxS("Three")}));
}

TEST_F(TemplateTest, RefusedTemplateLeavesTheDocumentAsItWas)
{
    const wxString good = Write(wxS("good.vlx"), {wxS("Cover"), wxS("Body")}, false);
    std::ifstream in(good.fn_str().data(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // No header at all, and a file cut off inside its impositions.
    const wxString noHeader = folder.Write("noheader.vlx", "not a job file");
    // Multiplying before dividing keeps the integer result near two thirds: 100 bytes give 66. The
    // beginning stays intact, so reading gets past the header before it fails.
    const wxString cut = folder.Write("cut.vlx", bytes.substr(0, bytes.size() * 2 / 3));

    for (const wxString& path : {noHeader, cut})
    {
        SCOPED_TRACE(path);
        // Each bad file meets a fresh document, so one refusal cannot hide the effects of another.
        CProstredi c(nullptr, UnitMillimetre, UnitPoint);
        Prepare(c, {wxS("One"), wxS("Two")});
        const std::vector<wxString> sourcesBefore = Sources(c);
        EXPECT_FALSE(c.OpenTemplate(path, false));
        EXPECT_EQ(Names(c), (std::vector<wxString>{wxS("One"), wxS("Two")}));
        EXPECT_EQ(Sources(c), sourcesBefore);
        // A refused template must leave neither a snapshot nor the file operation flag behind.
        EXPECT_FALSE(c.HasSnapshot());
        EXPECT_FALSE(c.fileoperation);
    }
}

TEST_F(TemplateTest, AppendingGivesUniqueNamesAndAFailedAppendAddsNothing)
{
    const wxString path = Write(wxS("flyer.vlx"), {wxS("Flyer")}, false);
    CProstredi c(nullptr, UnitMillimetre, UnitPoint);
    Prepare(c, {wxS("Mine")});
    ASSERT_TRUE(c.AppendFromTemplate(path));
    // The same file again brings a second "Flyer", which has to be renamed to "Flyer_1".
    ASSERT_TRUE(c.AppendFromTemplate(path));
    EXPECT_EQ(Names(c), (std::vector<wxString>{wxS("Mine"), wxS("Flyer"), wxS("Flyer_1")}));
    // The appended imposition is the current one.
    EXPECT_EQ(Job(c).GetCurrentMontaz()->GetName(), wxS("Flyer_1"));

    // Appending takes files with one imposition only, so this complete file is refused for its
    // two.
    const wxString several = Write(wxS("several.vlx"), {wxS("A"), wxS("B")}, false);
    std::ifstream in(path.fn_str().data(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cut from the file with one imposition, so the refusal comes from the missing end and not
    // from the count.
    const wxString cut = folder.Write("cut.vlx", bytes.substr(0, bytes.size() * 2 / 3));
    // Both files are tried on the same document, so anything left by the first attempt would still
    // show after the second.
    for (const wxString& bad : {several, cut})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(c.AppendFromTemplate(bad));
        EXPECT_EQ(Names(c), (std::vector<wxString>{wxS("Mine"), wxS("Flyer"), wxS("Flyer_1")}));
    }
}

TEST_F(TemplateTest, AppendedImpositionDoesNotInheritPagesOfAnOldId)
{
    CProstredi c(nullptr, UnitMillimetre, UnitPoint);
    Prepare(c, {wxS("Mine")});
    PageGroup& group = Groups(c).GetGroupAt(0);
    // Pages still tagged with id 1 from an imposition that is gone.
    group.AddTag(1);
    ASSERT_TRUE(group.AnyPageHasTag(1));
    ASSERT_TRUE(c.AppendImposition());
    const int id = Job(c).GetCurrentMontaz()->GetId();
    // The new imposition must really get id 1; with another id the last check would not concern
    // its pages. A tag that stayed would make the old pages count as belonging to it.
    ASSERT_EQ(id, 1);
    EXPECT_FALSE(group.AnyPageHasTag(1));
}

} // namespace
