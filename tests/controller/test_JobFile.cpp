// Job files written and read by the controller: header, impositions, source
// files and page groups, with the open job kept when a file is refused.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "FileStamp.h"
#include "HostModifiedList.h"
#include "JobFileFormat.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageAssignmentJob.h"
#include "PageGroups.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include "JobAccess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.fn_str().data(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const wxString& path, const std::string& bytes)
{
    std::ofstream out(path.fn_str().data(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What a test compares of a job after reading it back.
struct JobSummary
{
    std::vector<int> ids;
    std::vector<wxString> names;
    std::vector<unsigned> positions;
    std::vector<int> markCounts;
    std::vector<wxString> markTexts;
    std::vector<wxString> dataFiles;
    std::vector<int> groupIds;
    // Per group: "file#page:tag,tag;" for every page.
    std::vector<wxString> pages;
    std::vector<wxString> sourceFiles;
    bool autofill = false;
    bool limitbleed = false;
    double bleedlimit = 0;

    bool operator==(const JobSummary&) const = default;
};

JobSummary Summarise(CProstredi& c)
{
    JobSummary s;
    for (Montaz* m : Job(c).GetJobOrder())
    {
        s.ids.push_back(m->GetId());
        s.names.push_back(m->GetName());
        s.positions.push_back(m->GetPositionCount());
        const CustomMarks& marks = m->GetKrizky().GetCustomMarks();
        s.markCounts.push_back(marks.GetCount());
        for (int i = 0; i < marks.GetCount(); ++i)
            s.markTexts.push_back(marks.GetMark(i)->text);
        s.dataFiles.push_back(m->GetKrizky().GetImportFile().GetSettings().filename);
    }
    PageGroups& groups = Groups(c);
    for (int g = 0; g < groups.GetGroupCount(); ++g)
    {
        const PageGroup& group = groups.GetGroupAt(g);
        s.groupIds.push_back(group.groupId);
        wxString text;
        for (int p = 0; p < group.GetPageCount(); ++p)
        {
            const SourcePage& page = group.GetPage(p);
            text << wxFileName(page.GetFileName()).GetFullName() << "#" << page.GetPageNumber()
                 << ":";
            for (int32_t tag : page.GetTags())
                text << tag << ",";
            text << ";";
        }
        s.pages.push_back(text);
    }
    const PdfSoubory& files = groups.GetSourceFiles();
    for (int i = 0; i < files.GetCount(); ++i)
        s.sourceFiles.push_back(wxFileName(files.GetAt(i).path).GetFullName());
    s.autofill = c.GetDocument().autofill;
    s.limitbleed = Job(c).limitbleed;
    s.bleedlimit = Job(c).bleedlimit;
    return s;
}

class JobFileTest : public ::testing::Test
{
protected:
    // A source file on disk, recorded in the table with its real stamps so
    // that reading the job finds it current.
    wxString MakeSource(PageGroups& groups, const wxString& name, int32_t pages)
    {
        const wxString path = folder.File(name);
        WriteBytes(path, std::string("%PDF-1.4 fixture ") + std::string(name.utf8_str()));
        uint64_t size = 0;
        int64_t time = 0;
        int32_t type = 0;
        EXPECT_TRUE(GetFileStamp(path, size, time, type));
        groups.GetSourceFiles().SetFile(path, pages, size, time, type);
        return path;
    }

    void AddPage(PageGroups& groups, int32_t groupId, const wxString& path, int32_t number,
                 std::vector<int32_t> tags)
    {
        PageGroup& group = groups.FindGroup(groupId);
        SourcePage page(path, number);
        for (std::size_t i = 1; i < tags.size(); ++i)
            page.SetTag(true, tags[i]);
        group.InsertPage(tags.empty() ? -1 : tags[0], page, group.GetPageCount());
    }

    // Three impositions (ids 0, 1, 2), two page groups (0 and 3) over a PDF
    // and a JPEG, custom marks and a variable-data file on the second one.
    void BuildRichJob(CProstredi& c)
    {
        CSkupMont& job = Job(c);
        job.GetCurrentMontaz()->SetName(wxS("Cover"));
        const int second = job.AddMontaz(-1);
        const int third = job.AddMontaz(-1);
        job.FindMontaz(second)->SetName(wxS("Inner"));
        job.FindMontaz(third)->SetName(wxS("Insert"));
        job.limitbleed = false;
        job.bleedlimit = 4.25;
        // Without the layout code a read turns automatic filling off, as it
        // does for stored pages that the filling would not give.
        for (Montaz* m : job.GetJobOrder())
            m->autofillpos = false;

        Krizky& marks = job.FindMontaz(second)->GetKrizky();
        CustomMark text(CustomMark::KindText);
        text.id = 1;
        text.text = wxS("[Sheet] of [Sheets]");
        marks.GetCustomMarks().AddLoadedMark(text);
        CustomMark other(CustomMark::KindText);
        other.id = 2;
        other.text = wxS("job ticket");
        marks.GetCustomMarks().AddLoadedMark(other);
        marks.GetImportFile().GetSettings().filename = folder.File(wxS("addresses.csv"));
        marks.GetImportFile().GetSettings().fielddelimiter = wxS(";");

        PageGroups& groups = Groups(c);
        groups.AddGroup(0);
        groups.AddGroup(3);
        const wxString pdf = MakeSource(groups, wxS("brochure.pdf"), 4);
        const wxString jpeg = MakeSource(groups, wxS("photo.jpg"), 1);
        AddPage(groups, 0, pdf, 1, {0});
        AddPage(groups, 0, pdf, 2, {0, second});
        AddPage(groups, 0, pdf, 3, {second});
        AddPage(groups, 3, jpeg, 1, {third});
    }

    wxString Save(CProstredi& c, const wxString& name)
    {
        const wxString path = folder.File(name);
        EXPECT_TRUE(c.SaveToFile(false, path, name, true, false, false, false));
        return path;
    }

    TempFolder folder;
};

TEST_F(JobFileTest, RichJobComesBackEqualAsVlx)
{
    CProstredi written(nullptr, UnitMillimetre, UnitPoint);
    BuildRichJob(written);
    const wxString path = Save(written, wxS("job.vlx"));
    EXPECT_EQ(written.jobname, "job.vlx");
    EXPECT_EQ(written.jobpath, path);
    EXPECT_TRUE(written.saved);

    {
        VDataFile file(path, false);
        ASSERT_TRUE(file.IsUsable());
        // A JPEG among the source files raises the version to at least 3.
        EXPECT_GE(JobFile::VersionNumber(file), 3);
        ASSERT_TRUE(file.FindTagAnywhere(JobFile::HeaderBlock, false));
        unsigned kind = 99;
        unsigned count = 0;
        EXPECT_TRUE(file.FindUInt(kind, JobFile::TagKind));
        EXPECT_TRUE(file.FindUInt(count, JobFile::TagImpositionCount));
        EXPECT_EQ(kind, 1u);
        EXPECT_EQ(count, 3u);
    }

    CProstredi read(nullptr, UnitMillimetre, UnitPoint);
    ASSERT_TRUE(read.OpenJobFile(path));
    const JobSummary expected = Summarise(written);
    const JobSummary got = Summarise(read);
    EXPECT_EQ(got.names, (std::vector<wxString>{wxS("Cover"), wxS("Inner"), wxS("Insert")}));
    EXPECT_EQ(got.groupIds, (std::vector<int>{0, 3}));
    EXPECT_EQ(got.markCounts, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(got.markTexts,
              (std::vector<wxString>{wxS("[Sheet] of [Sheets]"), wxS("job ticket")}));
    ASSERT_EQ(got.pages.size(), 2u);
    EXPECT_EQ(got.pages[0].ToStdString(),
              "brochure.pdf#1:0,;brochure.pdf#2:1,0,;brochure.pdf#3:1,;");
    EXPECT_EQ(got.pages[1].ToStdString(), "photo.jpg#1:2,;");
    EXPECT_FALSE(got.limitbleed);
    EXPECT_DOUBLE_EQ(got.bleedlimit, 4.25);
    EXPECT_TRUE(got == expected);
    EXPECT_EQ(read.jobname, "job.vlx");
    EXPECT_EQ(read.jobpath, path);

    // Written again, the job gives the same bytes.
    const wxString again = Save(read, wxS("again.vlx"));
    const std::string first = ReadBytes(path);
    const std::string second = ReadBytes(again);
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second)
        << "first difference at byte "
        << std::distance(
               first.begin(),
               std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first);
}

TEST_F(JobFileTest, ImpositionsComeBackAsXml)
{
    CProstredi written(nullptr, UnitMillimetre, UnitPoint);
    CSkupMont& job = Job(written);
    job.GetCurrentMontaz()->SetName(wxS("Cover"));
    job.FindMontaz(job.AddMontaz(-1))->SetName(wxS("Inner"));
    job.FindMontaz(job.AddMontaz(-1))->SetName(wxS("Insert"));
    job.limitbleed = false;
    job.bleedlimit = 4.25;
    const wxString path = Save(written, wxS("job.xml"));
    // An XML copy does not become the job's file.
    EXPECT_EQ(written.jobname, "");
    EXPECT_EQ(written.jobpath, "");

    CProstredi read(nullptr, UnitMillimetre, UnitPoint);
    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    EXPECT_GE(JobFile::VersionNumber(file), JobFile::XmlVersion);
    bool changed = true;
    ASSERT_TRUE(read.ReadJob(file, wxS("job.xml"), false, &changed, false, false, false));
    const JobSummary got = Summarise(read);
    EXPECT_EQ(got.names, (std::vector<wxString>{wxS("Cover"), wxS("Inner"), wxS("Insert")}));
    EXPECT_EQ(got.positions, Summarise(written).positions);
    EXPECT_FALSE(got.limitbleed);
    EXPECT_DOUBLE_EQ(got.bleedlimit, 4.25);
}

TEST_F(JobFileTest, TemplateHoldsNoSourceFilesNorGroupList)
{
    struct Case
    {
        int impositions;
        bool isJob;
        unsigned kind;
    };
    const Case cases[] = {{1, true, 0}, {3, true, 1}, {1, false, 2}, {3, false, 3}};
    for (const Case& c : cases)
    {
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        for (int i = 1; i < c.impositions; ++i)
            Job(controller).AddMontaz(-1);
        const wxString path = folder.File(wxS("kind.vlx"));
        ASSERT_TRUE(
            controller.SaveToFile(false, path, wxS("kind.vlx"), c.isJob, false, false, false));
        VDataFile file(path, false);
        ASSERT_TRUE(file.FindTagAnywhere(JobFile::HeaderBlock, false));
        unsigned kind = 99;
        EXPECT_TRUE(file.FindUInt(kind, JobFile::TagKind));
        EXPECT_EQ(kind, c.kind) << c.impositions << " " << c.isJob;
        EXPECT_EQ(IsTemplateFile(file), !c.isJob);
        file.Rewind();
        EXPECT_EQ(file.FindTagAnywhere(JobFile::SourceFilesBlock, true), c.isJob);
        file.Rewind();
        EXPECT_EQ(file.FindTagAnywhere(JobFile::GroupListBlock, true), c.isJob);
    }
}

// Files that must be refused leave the open job as it was.
TEST_F(JobFileTest, BrokenTruncatedAndNewerFilesLeaveTheJobUnchanged)
{
    CProstredi source(nullptr, UnitMillimetre, UnitPoint);
    BuildRichJob(source);
    const wxString good = Save(source, wxS("good.vlx"));
    const std::string bytes = ReadBytes(good);

    // A newer file: the same job written with a later file version.
    const wxString newer = folder.File(wxS("newer.vlx"));
    {
        VDataFile file(newer, true);
        file.SetFileVersion(JobFile::LastKnownVersion + 1);
        ASSERT_TRUE(source.WriteJob(file, false, newer, wxS("newer.vlx"), true, false, true));
    }
    {
        VDataFile check(newer, false);
        ASSERT_TRUE(check.IsUsable());
        ASSERT_EQ(JobFile::VersionNumber(check), JobFile::LastKnownVersion + 1);
    }

    const wxString truncated = folder.File(wxS("truncated.vlx"));
    WriteBytes(truncated, bytes.substr(0, bytes.size() / 2));
    const wxString garbage = folder.File(wxS("garbage.vlx"));
    std::string spoiled = bytes;
    for (std::size_t i = 20; i < spoiled.size(); i += 7)
        spoiled[i] = static_cast<char>(spoiled[i] ^ 0x5A);
    WriteBytes(garbage, spoiled);
    // A header without its impositions: the imposition blocks are missing.
    const wxString headerOnly = folder.File(wxS("header.vlx"));
    {
        VDataFile file(headerOnly, true);
        file.BeginBlock(JobFile::HeaderBlock);
        file.PutUInt(1, JobFile::TagKind);
        file.PutUInt(2, JobFile::TagImpositionCount);
        file.PutUInt(UnitMillimetre, JobFile::TagLengthUnit);
        file.PutUInt(UnitPoint, JobFile::TagLineUnit);
        file.EndBlock();
        ASSERT_TRUE(file.Close());
    }

    for (const wxString& path :
         {newer, truncated, garbage, headerOnly, folder.File(wxS("none.vlx"))})
    {
        CProstredi open(nullptr, UnitMillimetre, UnitPoint);
        Job(open).GetCurrentMontaz()->SetName(wxS("Mine"));
        Job(open).AddMontaz(-1);
        PageGroups& groups = Groups(open);
        AddPage(groups, 0, MakeSource(groups, wxS("mine.pdf"), 2), 2, {0});
        open.jobname = wxS("mine.vlx");
        const JobSummary before = Summarise(open);

        EXPECT_FALSE(open.OpenJobFile(path)) << path;
        EXPECT_TRUE(Summarise(open) == before) << path;
        EXPECT_EQ(open.jobname, "mine.vlx") << path;
        EXPECT_FALSE(open.HasSnapshot());
        EXPECT_FALSE(open.fileoperation);
        // The document's current parts are its own again.
        EXPECT_EQ(open.GetJob(), &Job(open));
    }
}

// A version 2 file made by hand from the format: one imposition, one page
// group of two pages, no bleed-limit tags and no mark files.
TEST_F(JobFileTest, OlderHandMadeFileLoads)
{
    CProstredi model(nullptr, UnitMillimetre, UnitPoint);
    Montaz& layout = *Job(model).GetCurrentMontaz();
    layout.SetName(wxS("Old layout"));
    layout.sheetmarginleft = 12.5;
    layout.bleedtop = 3.0;
    PageGroups& modelGroups = Groups(model);
    const wxString pdf = MakeSource(modelGroups, wxS("old.pdf"), 2);

    const wxString path = folder.File(wxS("old.vlx"));
    {
        VDataFile file(path, true);
        file.SetFileVersion(2);
        file.BeginBlock(JobFile::HeaderBlock);
        file.PutUInt(0, JobFile::TagKind);
        file.PutUInt(1, JobFile::TagImpositionCount);
        file.PutUInt(0, JobFile::TagSharedPages);
        file.PutBool(1, JobFile::GroupListBlock);
        file.PutUInt(0, JobFile::TagGroupId);
        file.EndBlock();
        // Centimetres: the imposition's lengths are converted on reading.
        file.PutUInt(UnitCentimetre, JobFile::TagLengthUnit);
        file.PutUInt(UnitPoint, JobFile::TagLineUnit);
        file.EndBlock();

        Montaz copy = layout;
        copy.SetUnits(UnitMillimetre, UnitCentimetre, true);
        file.PutBool(0, JobFile::ImpositionBlock);
        copy.SaveLayout(file);
        copy.SaveParams(file);
        copy.GetKrizky().Save(file, static_cast<int>(copy.GetPositionCount()));
        file.EndBlock();

        const SourceFileInfo info = modelGroups.GetSourceFiles().GetFileInfo(pdf);
        file.PutBool(0, JobFile::SourceFilesBlock);
        file.PutUInt(1, JobFile::TagFileCount);
        file.PutString(pdf, JobFile::TagPath);
        file.PutUInt(2, JobFile::TagPageCount);
        file.PutInt64(static_cast<int64_t>(info.fileSize), JobFile::TagSize);
        file.PutInt64(info.modificationTime, JobFile::TagTime);
        file.PutUInt(0, JobFile::TagFileType);
        file.EndBlock();
        file.PutBool(0, static_cast<int>(0x80000005u));
        file.PutUInt(0, 252);
        file.PutUInt(2, 90);
        for (int i = 0; i < 2; ++i)
        {
            file.PutBool(i, static_cast<int>(0x80000006u));
            SourcePage(pdf, i + 1).Save(file, PageAssignmentJobTable());
            file.EndBlock();
        }
        file.EndBlock();
        ASSERT_TRUE(file.Close());
    }

    CProstredi read(nullptr, UnitMillimetre, UnitPoint);
    Job(read).AddMontaz(-1);
    ASSERT_TRUE(read.OpenJobFile(path));
    ASSERT_EQ(Job(read).GetCount(), 1u);
    const Montaz& got = *Job(read).GetFirstMontaz();
    EXPECT_EQ(got.GetName(), "Old layout");
    // 1.25 cm and 0.3 cm in the file.
    EXPECT_NEAR(got.sheetmarginleft, 12.5, 1e-9);
    EXPECT_NEAR(got.bleedtop, 3.0, 1e-9);
    // No limit in the file: the job keeps its own.
    EXPECT_TRUE(Job(read).limitbleed);
    ASSERT_EQ(Groups(read).GetGroupCount(), 1);
    EXPECT_EQ(Groups(read).GetGroupPageCount(0), 2);
    EXPECT_EQ(Groups(read).GetPage(0, 1).GetPageNumber(), 2);
}

TEST_F(JobFileTest, ReadingMoreImpositionsReplacesAndRemovesTheRest)
{
    CProstredi three(nullptr, UnitMillimetre, UnitPoint);
    Job(three).AddMontaz(-1);
    Job(three).AddMontaz(-1);
    const wxString path = Save(three, wxS("three.vlx"));

    CProstredi five(nullptr, UnitMillimetre, UnitPoint);
    for (int i = 0; i < 4; ++i)
        Job(five).AddMontaz(-1);
    Groups(five).TagAllPages(4);
    ASSERT_TRUE(five.OpenJobFile(path));
    EXPECT_EQ(Job(five).GetCount(), 3u);
    EXPECT_EQ(Summarise(five).names, Summarise(three).names);
}

TEST_F(JobFileTest, UniqueNamesAreFreeWhateverTheTabOrder)
{
    struct Case
    {
        std::vector<wxString> others;
        wxString name;
        wxString expected;
    };
    const Case cases[] = {
        {{wxS("B")}, wxS("A.vlx"), wxS("A.vlx")},
        {{wxS("A")}, wxS("A.vlx"), wxS("A_1")},
        {{wxS("A"), wxS("A_1")}, wxS("A.vlx"), wxS("A_2")},
        // The numbered name before the plain one must not come out again.
        {{wxS("A_1"), wxS("A")}, wxS("A.vlx"), wxS("A_2")},
        {{wxS("A_2"), wxS("A"), wxS("A_1")}, wxS("A"), wxS("A_3")},
        {{wxS("a")}, wxS("A"), wxS("A")},
    };
    for (const Case& c : cases)
    {
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        CSkupMont& job = Job(controller);
        Montaz* self = job.GetCurrentMontaz();
        self->SetName(wxS("self"));
        for (const wxString& other : c.others)
            job.FindMontaz(job.AddMontaz(-1))->SetName(other);
        EXPECT_EQ(controller.MakeUniqueImpositionName(c.name, self), c.expected) << c.name;
    }
}

TEST_F(JobFileTest, AppendedTemplateGetsAFreeName)
{
    CProstredi source(nullptr, UnitMillimetre, UnitPoint);
    Job(source).GetCurrentMontaz()->SetName(wxS("Flyer"));
    const wxString path = folder.File(wxS("flyer.vlx"));
    ASSERT_TRUE(source.SaveToFile(false, path, wxS("flyer.vlx"), false, false, false, false));

    CProstredi target(nullptr, UnitMillimetre, UnitPoint);
    for (int round = 0; round < 2; ++round)
    {
        VDataFile file(path, false);
        bool changed = false;
        ASSERT_TRUE(target.LoadImpositions(file, wxS("flyer.vlx"), true, true, false, &changed,
                                           false, true, false, false, false, false, false));
    }
    const JobSummary s = Summarise(target);
    ASSERT_EQ(s.names.size(), 3u);
    EXPECT_EQ(s.names[1], "Flyer");
    EXPECT_EQ(s.names[2], "Flyer_1");

    // A file with several impositions cannot go into one.
    const wxString several = folder.File(wxS("several.vlx"));
    Job(source).AddMontaz(-1);
    ASSERT_TRUE(source.SaveToFile(false, several, wxS("several.vlx"), false, false, false, false));
    VDataFile file(several, false);
    EXPECT_FALSE(target.LoadImpositions(file, wxS("several.vlx"), true, true, false, nullptr, false,
                                        true, false, false, false, false, false));
    EXPECT_EQ(Job(target).GetCount(), 3u);
}

TEST_F(JobFileTest, SearchFoldersAreFoldersEvenWhenAFileWasRemembered)
{
    CProstredi c(nullptr, UnitMillimetre, UnitPoint);
    const wxString saved = folder.File(wxS("saved.vlx"));
    WriteBytes(saved, "x");
    c.lastimpopath = saved;
    c.lastpdfpath = folder.Path();
    c.samplespath = folder.Path();
    c.lastopenedfile = folder.File(wxS("somewhere.vlx"));
    EXPECT_EQ(c.GetFolderOfKind(JobFile::FolderLastImpo), folder.Path());
    wxArrayString list;
    c.AddSearchFolders(list, JobFile::FolderLastPdf | JobFile::FolderSamples |
                                 JobFile::FolderLastOpened | JobFile::FolderLastImpo);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list[0], folder.Path());
    EXPECT_EQ(c.GetFolderOfKind(3), "");
}

TEST_F(JobFileTest, GroupsOfTheFileReplaceThoseOfTheDocument)
{
    CProstredi source(nullptr, UnitMillimetre, UnitPoint);
    PageGroups& written = Groups(source);
    written.AddGroup(0);
    written.AddGroup(2);
    const wxString pdf = MakeSource(written, wxS("file.pdf"), 3);
    AddPage(written, 0, pdf, 3, {0});
    AddPage(written, 2, pdf, 1, {0});
    AddPage(written, 2, pdf, 2, {0});
    const wxString path = Save(source, wxS("groups.vlx"));

    CProstredi open(nullptr, UnitMillimetre, UnitPoint);
    PageGroups& groups = Groups(open);
    const wxString mine = MakeSource(groups, wxS("mine.pdf"), 2);
    for (int id : {0, 1, 4})
    {
        groups.AddGroup(id);
        AddPage(groups, id, mine, 1, {0});
        AddPage(groups, id, mine, 2, {0});
    }
    ASSERT_TRUE(open.OpenJobFile(path));
    const JobSummary got = Summarise(open);
    EXPECT_EQ(got.groupIds, (std::vector<int>{0, 2}));
    ASSERT_EQ(got.pages.size(), 2u);
    EXPECT_EQ(got.pages[0].ToStdString(), "file.pdf#3:0,;");
    EXPECT_EQ(got.pages[1].ToStdString(), "file.pdf#1:0,;file.pdf#2:0,;");
    // Files that no page uses any more leave the table.
    EXPECT_EQ(got.sourceFiles, (std::vector<wxString>{wxS("file.pdf")}));
}

TEST_F(JobFileTest, DocumentWithUnsavedChangesInTheHostIsWrittenWithoutStamps)
{
    CProstredi c(nullptr, UnitMillimetre, UnitPoint);
    PageGroups& groups = Groups(c);
    groups.AddGroup(0);
    const wxString edited = MakeSource(groups, wxS("edited.pdf"), 1);
    const wxString plain = MakeSource(groups, wxS("plain.pdf"), 1);
    AddPage(groups, 0, edited, 1, {0});
    AddPage(groups, 0, plain, 1, {0});
    SetModifiedInHost(edited, true);
    const wxString path = Save(c, wxS("stamps.vlx"));
    SetModifiedInHost(edited, false);

    VDataFile file(path, false);
    ASSERT_TRUE(file.FindTagAnywhere(JobFile::SourceFilesBlock, false));
    unsigned count = 0;
    ASSERT_TRUE(file.FindUInt(count, JobFile::TagFileCount));
    ASSERT_EQ(count, 2u);
    for (unsigned i = 0; i < count; ++i)
    {
        wxString name;
        unsigned pages = 0;
        int64_t size = -1;
        int64_t time = -1;
        ASSERT_TRUE(file.FindString(name, JobFile::TagPath));
        ASSERT_TRUE(file.FindUInt(pages, JobFile::TagPageCount));
        ASSERT_TRUE(file.FindInt64(size, JobFile::TagSize));
        ASSERT_TRUE(file.FindInt64(time, JobFile::TagTime));
        const SourceFileInfo info = groups.GetSourceFiles().GetFileInfo(name);
        if (name == edited)
        {
            EXPECT_EQ(size, 0);
            EXPECT_EQ(time, 0);
        }
        else
        {
            EXPECT_EQ(static_cast<uint64_t>(size), info.fileSize);
            EXPECT_EQ(time, info.modificationTime);
            EXPECT_GT(size, 0);
        }
    }
}

TEST_F(JobFileTest, SingleTemplateReplacesOnlyTheCurrentImpositionOfALargerJob)
{
    CProstredi source(nullptr, UnitMillimetre, UnitPoint);
    Job(source).GetCurrentMontaz()->SetName(wxS("Template"));
    Job(source).GetCurrentMontaz()->sheetmarginleft = 7.0;
    const wxString path = folder.File(wxS("single.vlx"));
    ASSERT_TRUE(source.SaveToFile(false, path, wxS("single.vlx"), false, false, false, false));

    struct Case
    {
        bool noAutoSingle;
        std::vector<wxString> names;
    };
    const Case cases[] = {{false, {wxS("First"), wxS("Template")}}, {true, {wxS("Template")}}};
    for (const Case& c : cases)
    {
        CProstredi target(nullptr, UnitMillimetre, UnitPoint);
        CSkupMont& job = Job(target);
        job.GetCurrentMontaz()->SetName(wxS("First"));
        const int second = job.AddMontaz(-1);
        job.FindMontaz(second)->SetName(wxS("Second"));
        job.SelectMontaz(second, false);
        VDataFile file(path, false);
        bool changed = false;
        ASSERT_TRUE(target.LoadImpositions(file, wxS("single.vlx"), false, false, false, &changed,
                                           c.noAutoSingle, true, false, false, false, false,
                                           false));
        EXPECT_TRUE(changed);
        EXPECT_EQ(Summarise(target).names, c.names) << c.noAutoSingle;
        EXPECT_DOUBLE_EQ(job.GetCurrentMontaz()->sheetmarginleft, 7.0);
    }
}

TEST_F(JobFileTest, SourceDocumentNoticesMarkTheFileChanged)
{
    CProstredi c(nullptr, UnitMillimetre, UnitPoint);
    PageGroups& groups = Groups(c);
    const wxString pdf = MakeSource(groups, wxS("watched.pdf"), 1);
    Job(c).markfiles.SetFile(pdf, 1, 10, 20, 0);

    // Closing the document only concerns its previews.
    c.OnSourceFileEvent(pdf, 2209);
    EXPECT_TRUE(groups.GetSourceFiles().IsFileCurrent(pdf));
    EXPECT_EQ(Job(c).markfiles.GetFileInfo(pdf).fileSize, 10u);

    for (int event : {2211, 2213})
    {
        MakeSource(groups, wxS("watched.pdf"), 1);
        Job(c).markfiles.SetFile(pdf, 1, 10, 20, 0);
        c.OnSourceFileEvent(pdf, event);
        const SourceFileInfo info = groups.GetSourceFiles().GetFileInfo(pdf);
        EXPECT_EQ(info.fileSize, 0u) << event;
        EXPECT_EQ(info.modificationTime, 0) << event;
        EXPECT_EQ(info.fileType, SourceFileInfo::UnknownType) << event;
        EXPECT_EQ(Job(c).markfiles.GetFileInfo(pdf).fileSize, 0u) << event;
        EXPECT_FALSE(groups.GetSourceFiles().IsFileCurrent(pdf)) << event;
    }
}

// An XML job may lack imposition blocks; a damaged count must not make the
// reader look for billions of them.
TEST_F(JobFileTest, ImpossibleImpositionCountIsRefused)
{
    const wxString path = folder.File(wxS("count.xml"));
    {
        XDataFile file(path, true);
        ASSERT_TRUE(file.IsUsable());
        file.BeginBlock(JobFile::HeaderBlock);
        file.PutUInt(1, JobFile::TagKind);
        file.PutUInt(4000000000u, JobFile::TagImpositionCount);
        file.PutUInt(UnitMillimetre, JobFile::TagLengthUnit);
        file.PutUInt(UnitPoint, JobFile::TagLineUnit);
        file.EndBlock();
        ASSERT_TRUE(file.Close());
    }
    CProstredi c(nullptr, UnitMillimetre, UnitPoint);
    Job(c).GetCurrentMontaz()->SetName(wxS("Mine"));
    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    EXPECT_FALSE(c.ReadJob(file, wxS("count.xml"), false, nullptr, false, false, false));
    EXPECT_EQ(Job(c).GetCount(), 1u);
    EXPECT_EQ(Job(c).GetCurrentMontaz()->GetName(), "Mine");
}

} // namespace
