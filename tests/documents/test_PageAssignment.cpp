// Page groups with their pages and imposition assignments written to job
// data files and read back, in the binary and the XML form.

#include "Barva.h"
#include "LengthUnit.h"
#include "PageAssignment.h"
#include "PageAssignmentJob.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PageListTestFiles.h"
#include "TrimFormula.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace pagelist_test;

namespace
{

// The variable exists for its initializer, which hands the environment to googletest before any
// test starts. The framework takes ownership of the pointer, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const PageAssignmentEnvironment =
    testing::AddGlobalTestEnvironment(new WxEnvironment);

// Unit codes passed as document and file unit. A page 100 mm wide reads back as 10.0 when the
// document unit is Cm.
constexpr int AssignMm = 1;
constexpr int Cm = 2;

std::string ReadText(const wxString& path)
{
    // Binary mode keeps line ends as they were written. A file that cannot be opened gives an
    // empty string, in which a search for unwanted text also finds nothing; a check for absent
    // text therefore needs a check for present text beside it.
    std::ifstream in(path.fn_str().data(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Impositions "Cover" (id 3) and "Body" (id 7); Body comes first in the job
// order, so storage order and job order differ.
PageAssignmentJobTable TwoImpositions()
{
    PageAssignmentJobTable job;
    job.Add(3, "Cover", 1);
    job.Add(7, "Body", 0);
    return job;
}

// Gives each test its own folder and a freshly made two-page PDF. The usual path is EditedGroup
// for the data, Write to store it through a DataFile, then LoadBinary or an XDataFile to read it
// back and compare.
class PageAssignmentFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // On the first page the second rectangle is 210 by 297 mm, set in by 10 mm, and the third
        // reaches 3 mm beyond it on all sides (7 against 10, and 7 + 216 = 223 against 10 + 210 =
        // 220). The second page has just its 100 by 150 mm sheet, so its trim has to come from
        // there.
        m_pdf = MakePdf(m_folder.Path("source.pdf"),
                        {{PoDoFo::PdfRect(0, 0, MmToPt(230), MmToPt(317)),
                          PoDoFo::PdfRect(MmToPt(10), MmToPt(10), MmToPt(210), MmToPt(297)),
                          PoDoFo::PdfRect(MmToPt(7), MmToPt(7), MmToPt(216), MmToPt(303))},
                         {PoDoFo::PdfRect(0, 0, MmToPt(100), MmToPt(150)), {}, {}}});
    }

    // A group of three pages with the user's edits: page 1 of the file
    // turned a quarter, trimmed unevenly, stretched; page 2 filled at its own
    // factor; a blank page.
    PageGroup EditedGroup() const
    {
        PageGroup group;
        // The same number that LoadBinary looks for by default; Save writes the group under it.
        group.groupId = 4;
        group.autoOrientMode = 2;

        SourcePage first = PageFromPdf(m_pdf, 1, AssignMm);
        // The turn has to be set before the sides, because the setters below take sides as they
        // lie on the turned page. Set afterwards, the same calls would change other edges of the
        // file's page.
        first.rotation = 1;
        first.SetTrimSide(PageSideTop, 25, AssignMm); // the page's own left edge after the turn
        first.SetTrimSide(PageSideBottom, 13, AssignMm);
        first.SetBleedSide(PageSideRight, 5, AssignMm);
        first.scaleMode = ScaleStretch;
        first.repeatCount = 3;
        first.alignHoriz = 0;
        first.alignVert = 2;
        first.tags = {7, TagAllImpositions};
        // Two colours go in, but the round trip expects just Gold back; Cyan is one of the process
        // inks.
        Barvy spots;
        spots.entries.Add(Barva("Gold", 0.0, 0.2, 0.9, 0.1, 1.0));
        spots.entries.Add(Barva("Cyan", 1.0));
        first.SetSpotColours(spots);
        group.pages.Add(first);

        SourcePage second = PageFromPdf(m_pdf, 2, AssignMm);
        // A mode with a factor of its own: 1.5 must survive beside the mode, not be worked out
        // again on loading.
        second.scaleMode = ScaleFill;
        second.scale = 1.5;
        second.tags = {3};
        group.pages.Add(second);

        // Has neither a file name nor boxes, so the XML test must leave it out when it reads boxes
        // from the PDF again.
        SourcePage blank(wxString(), 1);
        blank.blank = true;
        blank.tags = {TagAllImpositions};
        group.pages.Add(blank);
        return group;
    }

    // File is the concrete format, VDataFile or XDataFile, opened for writing by the second
    // constructor argument, while fill sees the common DataFile. The file is closed before the
    // path is returned, so a reader opened on it finds the complete content. EXPECT is used
    // because the ASSERT macros need a function returning void.
    template <typename File>
    wxString Write(const std::string& name, const std::function<void(DataFile&)>& fill)
    {
        const wxString path = m_folder.Path(name);
        File file(path, true);
        EXPECT_TRUE(file.IsUsable());
        fill(file);
        EXPECT_TRUE(file.Close());
        return path;
    }

    // Reads group number groupNumber of the binary file into a group with id 4.
    bool LoadBinary(const wxString& path, PageGroup& group, int groupNumber = 4,
                    std::vector<int32_t> fileIds = {3, 7}, std::vector<int32_t> jobIds = {3, 7},
                    int documentUnit = AssignMm)
    {
        // With the default lists 3 maps to 3 and 7 to 7, so assignments come back with the ids
        // they were stored under. Tests of the mapping pass their own lists.
        VDataFile file(path, false);
        EXPECT_TRUE(file.IsUsable());
        PageGroupLoadArgs args;
        args.groupNumber = groupNumber;
        args.documentUnit = documentUnit;
        args.fileUnit = AssignMm;
        args.fileIds = std::move(fileIds);
        args.jobIds = std::move(jobIds);
        // The id of the receiving group stays 4 whatever groupNumber says; groupNumber chooses the
        // block in the file.
        group.groupId = 4;
        // With false the pages already in the group are dropped first. The result is handed on
        // unchecked, since some callers expect the load to fail.
        return group.LoadPages(file, args, false);
    }

    ScratchFolder m_folder;
    wxString m_pdf;
};

// The default tolerance suits values stored as numbers. The XML test passes 1e-6, since there the
// trim is rebuilt from margins.
void ExpectSameRect(const FRect& a, const FRect& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.width, b.width, tolerance);
    EXPECT_NEAR(a.height, b.height, tolerance);
}

void ExpectSameSides(const FSides& a, const FSides& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.left, b.left, tolerance);
    EXPECT_NEAR(a.right, b.right, tolerance);
    EXPECT_NEAR(a.top, b.top, tolerance);
    EXPECT_NEAR(a.bottom, b.bottom, tolerance);
}

// Compared exactly, unlike the floating point rectangles above: the fixed boxes must come back
// without any rounding.
void ExpectSameBox(const ARect& a, const ARect& b)
{
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);
}

} // namespace

TEST_F(PageAssignmentFiles, BinaryRoundTripKeepsEveryValue)
{
    const PageGroup written = EditedGroup();
    const PageAssignmentJobTable job = TwoImpositions();
    const wxString path = Write<VDataFile>("job.vlx",
                                           [&](DataFile& file)
                                           {
                                               // A second group written in front makes the reader
                                               // search for block 4 by its number; taking the first
                                               // block would yield group 2 with a single page.
                                               PageGroup other;
                                               other.groupId = 2;
                                               other.pages.Add(SourcePage(m_pdf, 2));
                                               other.Save(file, job);
                                               written.Save(file, job);
                                           });

    PageGroup read;
    // Must be gone after loading, which the page count of 3 below proves.
    read.pages.Add(SourcePage("stale.pdf", 9));
    ASSERT_TRUE(LoadBinary(path, read));
    EXPECT_EQ(read.autoOrientMode, 2);
    // The value a change leaves in changeStamp, so a freshly loaded group counts as changed.
    EXPECT_EQ(read.changeStamp, -1);
    ASSERT_EQ(read.GetPageCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const SourcePage& a = read.GetPage(i);
        const SourcePage& b = written.GetPage(i);
        EXPECT_EQ(a.fileName, b.fileName);
        EXPECT_EQ(a.pageNumber, b.pageNumber);
        EXPECT_EQ(a.blank, b.blank);
        EXPECT_EQ(a.scaleMode, b.scaleMode);
        // Exact on purpose: the binary form must return the very same double.
        EXPECT_EQ(a.scale, b.scale);
        EXPECT_EQ(a.repeatCount, b.repeatCount);
        EXPECT_EQ(a.alignHoriz, b.alignHoriz);
        EXPECT_EQ(a.alignVert, b.alignVert);
        EXPECT_EQ(a.rotation, b.rotation);
        EXPECT_EQ(a.tags, b.tags);
        ExpectSameSides(a.bleed, b.bleed);
        ExpectSameRect(a.trimRect, b.trimRect);
        ExpectSameRect(a.trimRectRounded, b.trimRectRounded);
        // The boxes from the file are stored as well, so a binary job gets its pages back without
        // opening the PDF.
        ExpectSameRect(a.trimRectFromFile, b.trimRectFromFile);
        ExpectSameRect(a.mediaRect, b.mediaRect);
        ExpectSameSides(a.bleedFromFile, b.bleedFromFile);
        ExpectSameBox(a.trimBoxFixed, b.trimBoxFixed);
        ExpectSameBox(a.bleedFixed, b.bleedFixed);
        ExpectSameBox(a.mediaBoxFixed, b.mediaBoxFixed);
        ExpectSameRect(a.cropBox, b.cropBox);
        EXPECT_EQ(a.fileRotation, b.fileRotation);
        EXPECT_EQ(a.boxesDiffer, b.boxesDiffer);
    }
    // The loop would also pass if the flag were false on both sides, so the value itself is
    // checked here.
    EXPECT_TRUE(read.GetPage(0).boxesDiffer);
    ASSERT_EQ(read.GetPage(0).colours.GetCount(), 1u);
    EXPECT_EQ(read.GetPage(0).colours.Item(0).name, "Gold");
}

TEST_F(PageAssignmentFiles, BinaryPagesComeInTheDocumentUnit)
{
    const PageGroup written = EditedGroup();
    // An empty job table is enough for the binary form, which stores assignments as ids and needs
    // no names.
    const wxString path = Write<VDataFile>("job.vlx", [&](DataFile& file)
                                           { written.Save(file, PageAssignmentJobTable()); });
    PageGroup read;
    ASSERT_TRUE(LoadBinary(path, read, 4, {}, {}, Cm));
    const SourcePage& page = read.GetPage(1);
    // The file is in millimetres and the document in centimetres: the 100 mm trim becomes 10.0 and
    // the 150 mm sheet height 15.0. The rounded rectangle gets the wider tolerance.
    EXPECT_NEAR(page.trimRect.width, 10.0, 1e-6);
    EXPECT_NEAR(page.mediaRectRounded.height, 15.0, 1e-4);
    EXPECT_NEAR(read.GetPage(0).bleed.top, 0.5, 1e-9); // 5 mm set on the turned right edge
}

TEST_F(PageAssignmentFiles, BinaryAssignmentsMapFileIdsToJobIds)
{
    struct Case
    {
        const char* name;
        // The ids as they stand in the file, the two parallel lists that translate them, and the
        // ids the page should carry afterwards.
        std::vector<int32_t> stored;
        std::vector<int32_t> fileIds;
        std::vector<int32_t> jobIds;
        std::vector<int32_t> expected;
    };
    // An id is looked up in fileIds and replaced by the entry at the same position in jobIds. In
    // the first case 9 stands at position 1 and becomes 2, the mark for all impositions passes
    // unchanged, and 7 is not listed and is dropped. With 5 listed twice, position 0 wins and
    // gives 1. Without file ids but with job ids, every stored entry becomes the first job id,
    // even the mark for all. In the last case 9 is at position 1 but jobIds has one entry, so
    // nothing is left.
    const std::vector<Case> cases = {
        {"mapped, all kept, unknown dropped",
         {9, TagAllImpositions, 7},
         {5, 9},
         {1, 2},
         {2, TagAllImpositions}},
        {"first occurrence", {5}, {5, 5}, {1, 2}, {1}},
        {"no maps", {9, TagAllImpositions, 7}, {}, {}, {TagAllImpositions}},
        {"only job ids", {9, TagAllImpositions}, {}, {4, 6}, {4, 4}},
        {"shorter job list", {9}, {5, 9}, {1}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = Write<VDataFile>("tags.vlx",
                                               [&](DataFile& file)
                                               {
                                                   PageGroup group;
                                                   group.groupId = 4;
                                                   SourcePage page(m_pdf, 1);
                                                   // Assigned directly, so the list reaches the file
                                                   // exactly as the case gives it.
                                                   page.tags = c.stored;
                                                   group.pages.Add(page);
                                                   group.Save(file, PageAssignmentJobTable());
                                               });
        PageGroup read;
        ASSERT_TRUE(LoadBinary(path, read, 4, c.fileIds, c.jobIds));
        EXPECT_EQ(read.GetPage(0).tags, c.expected);
    }
}

TEST_F(PageAssignmentFiles, BinaryGroupBlockLimits)
{
    struct Case
    {
        const char* name;
        std::function<void(DataFile&)> fill;
        bool loads;
        int pages;
    };
    // Returns a writer for a group whose second page carries count assignments. The count is
    // captured by value because the writer runs later, in the loop over the cases.
    const auto pageWithTags = [this](std::size_t count)
    {
        return [this, count](DataFile& file)
        {
            PageGroup group;
            group.groupId = 4;
            group.pages.Add(SourcePage(m_pdf, 1));
            SourcePage page(m_pdf, 2);
            // The same assignment over and over: the limit counts entries, not different ones.
            page.tags.assign(count, TagAllImpositions);
            group.pages.Add(page);
            group.Save(file, PageAssignmentJobTable());
        };
    };
    // Writes the blocks by hand, so the announced page count can differ from the page blocks that
    // follow. Block numbers start at 0 and page numbers at 1: block 2 holds p2.pdf with page
    // number 3.
    const auto announced = [](unsigned count, std::vector<int> present)
    {
        return [count, present](DataFile& file)
        {
            file.PutBool(4, PageTags::GroupBlock);
            file.PutUInt(count, PageTags::PageCount);
            for (int i : present)
            {
                file.PutBool(i, PageTags::PageBlock);
                file.PutString(wxString::Format("p%d.pdf", i), PageTags::FileName);
                file.PutUInt(static_cast<unsigned>(i + 1), PageTags::PageNumber);
                file.EndBlock();
            }
            file.EndBlock();
        };
    };
    // The edges are tested on both sides: 100 assignments pass and 101 fail, 500000 announced
    // pages pass and 500001 are refused before a page is read. With 101 assignments the count is
    // still 2, so the page that breaks the limit is already in the group when loading stops; a
    // caller must not take false to mean an empty group.
    const std::vector<Case> cases = {
        {"100 assignments", pageWithTags(100), true, 2},
        {"101 assignments fail the group, earlier pages stay", pageWithTags(101), false, 2},
        {"missing page blocks are skipped", announced(4, {0, 2, 3}), true, 3},
        {"500000 pages announced", announced(500000, {0}), true, 1},
        {"500001 pages announced", announced(500001, {0}), false, 0},
        {"no page count", [](DataFile& file) { file.PutBool(4, PageTags::GroupBlock).EndBlock(); },
         false, 0},
        {"another group only",
         [](DataFile& file) { file.PutBool(5, PageTags::GroupBlock).EndBlock(); }, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = Write<VDataFile>("limits.vlx", c.fill);
        PageGroup read;
        // Not an ASSERT, so the page count is checked after a failed load too.
        EXPECT_EQ(LoadBinary(path, read), c.loads);
        EXPECT_EQ(read.GetPageCount(), c.pages);
    }
    PageGroup read;
    ASSERT_TRUE(LoadBinary(Write<VDataFile>("gaps.vlx", announced(4, {0, 2, 3})), read));
    // Block 1 is missing, so the later pages move up: index 1 holds block 2, and index 2 holds
    // block 3 with page number 4.
    EXPECT_EQ(read.GetPage(1).fileName, "p2.pdf");
    EXPECT_EQ(read.GetPage(2).pageNumber, 4);
}

TEST_F(PageAssignmentFiles, KeepAppendsToThePagesOfTheGroup)
{
    const PageGroup written = EditedGroup();
    const wxString path = Write<VDataFile>("job.vlx", [&](DataFile& file)
                                           { written.Save(file, PageAssignmentJobTable()); });
    // Opened here rather than through LoadBinary, which always replaces the pages.
    VDataFile file(path, false);
    PageGroup read;
    read.groupId = 4;
    read.pages.Add(SourcePage("kept.pdf", 1));
    // Apart from the group number the arguments keep their defaults, which are enough for loading
    // the pages.
    PageGroupLoadArgs args;
    args.groupNumber = 4;
    ASSERT_TRUE(read.LoadPages(file, args, true));
    // One page kept in front plus three loaded behind it, the blank one last.
    ASSERT_EQ(read.GetPageCount(), 4);
    EXPECT_EQ(read.GetPage(0).fileName, "kept.pdf");
    EXPECT_EQ(read.GetPage(3).blank, true);
}

// The XML form writes the impositions by name and the trim as margins, and
// carries no boxes: the reader collects trim and bleed as formulas that are
// applied once the pages have their boxes again.
TEST_F(PageAssignmentFiles, XmlRoundTripRestoresTrimOfTurnedPages)
{
    const PageGroup written = EditedGroup();
    const PageAssignmentJobTable job = TwoImpositions();
    const wxString path =
        Write<XDataFile>("job.xml", [&](DataFile& file) { written.Save(file, job); });
    const std::string xml = ReadText(path);
    // Tag 7 of the first page appears under its name, and its stretch mode as the nonpropscale
    // element.
    EXPECT_NE(xml.find("<forimposition>Body</forimposition>"), std::string::npos);
    EXPECT_NE(xml.find("<forimposition>AUTOASSIGNMENT_ALL</forimposition>"), std::string::npos);
    EXPECT_NE(xml.find("<nonpropscale>1</nonpropscale>"), std::string::npos);

    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    PageGroups groups(nullptr, AssignMm);
    groups.AddGroup(4);
    // A reference into the table, so the pages loaded here are the ones ApplyTrimFormulas changes
    // later.
    PageGroup& read = groups.FindGroup(4);
    TrimFormulaList formulas;
    PageGroupLoadArgs args;
    args.groupNumber = 4;
    // Translates the names in the file back to ids, Body to 7 and Cover to 3.
    args.impositions = &job;
    args.formulas = &formulas;
    ASSERT_TRUE(read.LoadPages(file, args, false));
    ASSERT_EQ(read.GetPageCount(), 3);
    EXPECT_EQ(read.autoOrientMode, 2);

    // What the engine does when it reads the pages' files again: boxes from
    // the file, the page's own settings kept.
    for (int i = 0; i < 2; ++i)
    {
        SourcePage& page = *read.GetPageAt(i);
        SourcePage fresh = PageFromPdf(page.fileName, page.pageNumber, AssignMm);
        // The new page replaces the loaded one as a whole, so each setting read from the XML has
        // to be carried over first. Trim and bleed are left at the file's values; the formulas
        // must bring those back.
        fresh.rotation = page.rotation;
        fresh.scaleMode = page.scaleMode;
        fresh.scale = page.scale;
        fresh.repeatCount = page.repeatCount;
        fresh.alignHoriz = page.alignHoriz;
        fresh.alignVert = page.alignVert;
        fresh.tags = page.tags;
        page = fresh;
    }
    // Has to follow the loop: applied earlier, the result would be overwritten by the pages made
    // from the PDF.
    groups.ApplyTrimFormulas(formulas, AssignMm);

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const SourcePage& a = read.GetPage(i);
        const SourcePage& b = written.GetPage(i);
        EXPECT_EQ(a.fileName, b.fileName);
        EXPECT_EQ(a.pageNumber, b.pageNumber);
        EXPECT_EQ(a.blank, b.blank);
        EXPECT_EQ(a.scaleMode, b.scaleMode);
        EXPECT_EQ(a.scale, b.scale);
        EXPECT_EQ(a.rotation, b.rotation);
        EXPECT_EQ(a.tags, b.tags);
        // The blank page has no boxes to compare.
        if (!b.blank)
        {
            // Checks the trim both as it lies in the file and as seen after the turn, so an edge
            // restored on the wrong side shows up.
            ExpectSameRect(a.GetPageRect(), b.GetPageRect(), 1e-6);
            ExpectSameRect(a.GetRotatedRect(), b.GetRotatedRect(), 1e-6);
            ExpectSameSides(a.GetRotatedSides(), b.GetRotatedSides(), 1e-6);
            EXPECT_EQ(a.boxesDiffer, b.boxesDiffer);
        }
    }
}

TEST_F(PageAssignmentFiles, XmlGroupSmallerThanItsPageNumbers)
{
    PageGroup written;
    written.groupId = 0;
    // A single page whose own number is 2: the number must not be taken for a position in the
    // group or checked against its page count.
    written.pages.Add(SourcePage(m_pdf, 2));
    const wxString path = Write<XDataFile>("job.xml", [&](DataFile& file)
                                           { written.Save(file, PageAssignmentJobTable()); });
    XDataFile file(path, false);
    PageGroup read;
    read.groupId = 0;
    // The last two null pointers stand for the imposition table and the formula list; the load has
    // to succeed without either.
    ASSERT_TRUE(read.LoadXml(file, 0, 0, false, AssignMm, AssignMm, nullptr, nullptr, nullptr));
    ASSERT_EQ(read.GetPageCount(), 1);
    EXPECT_EQ(read.GetPage(0).pageNumber, 2);
}

TEST_F(PageAssignmentFiles, XmlWithoutImpositionsWritesOnlyTheCount)
{
    const PageGroup written = EditedGroup();
    const wxString path = Write<XDataFile>("job.xml", [&](DataFile& file)
                                           { written.Save(file, PageAssignmentJobTable()); });
    const std::string xml = ReadText(path);
    // The first page has two assignments, 7 and the mark for all. The empty table has no name for
    // them, and the mark is left out as well, so the count is all that remains.
    EXPECT_NE(xml.find("<forimpositioncount>2</forimpositioncount>"), std::string::npos);
    // The closing bracket belongs to the search text: without it the count element would match
    // too.
    EXPECT_EQ(xml.find("<forimposition>"), std::string::npos);
    EXPECT_EQ(xml.find("AUTOASSIGNMENT_ALL"), std::string::npos);
}

TEST_F(PageAssignmentFiles, XmlAssignmentsByNameOrderOrAll)
{
    PageAssignmentJobTable job;
    job.Add(3, "Cover", 1);
    job.Add(7, "Body", 0);
    // A second imposition named Body, so a name can stand for more than one id while a place in
    // the order stands for one.
    job.Add(8, "Body", 2);
    struct Case
    {
        const char* name;
        const char* assignment;
        std::vector<int32_t> expected;
        // With 0 pages the expected list is not looked at.
        int pages;
    };
    // Order and name are read as pairs. Order 1 finds Cover and gives 3, so the name x beside it
    // does not matter; the empty order next to it falls back to Body and gives 7 and 8. A count of
    // 0 is treated like no count, while a count of 1 stops after Cover. An empty pair ends the
    // reading, so the Cover behind it is not reached.
    const std::vector<Case> cases = {
        {"nothing said: every imposition", "", {TagAllImpositions, 3, 7, 8}, 1},
        {"by name, both of that name", "<forimposition>Body</forimposition>", {7, 8}, 1},
        {"by place in the job order", "<forimpositionorder>0</forimpositionorder>", {7}, 1},
        {"all", "<forimposition>AUTOASSIGNMENT_ALL</forimposition>", {TagAllImpositions}, 1},
        {"all as an order",
         "<forimpositionorder>AUTOASSIGNMENT_ALL</forimpositionorder>",
         {TagAllImpositions},
         1},
        {"names without a count",
         "<forimpositioncount>0</forimpositioncount><forimposition>Cover</forimposition>"
         "<forimposition>Body</forimposition>",
         {3, 7, 8},
         1},
        {"count limits the pairs",
         "<forimpositioncount>1</forimpositioncount><forimposition>Cover</forimposition>"
         "<forimposition>Body</forimposition>",
         {3},
         1},
        {"pairs of order and name",
         "<forimpositionorder>1</forimpositionorder><forimposition>x</forimposition>"
         "<forimpositionorder></forimpositionorder><forimposition>Body</forimposition>",
         {3, 7, 8},
         1},
        {"unknown name and order add nothing",
         "<forimposition>Nobody</forimposition><forimpositionorder>9</forimpositionorder>"
         "<forimpositionorder>abc</forimpositionorder>",
         {},
         1},
        {"an empty pair ends the list",
         "<forimposition></forimposition><forimposition>Cover</forimposition>",
         {},
         1},
        {"101 assignments: the page is dropped",
         "<forimpositioncount>101</forimpositioncount>",
         {},
         0},
        {"a negative count is too many", "<forimpositioncount>-1</forimpositioncount>", {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The smallest ticket that loads: group 0 with one page marked empty, so no PDF is
        // involved and the assignment elements are all that varies.
        const wxString path = m_folder.Write(
            "ticket.xml", std::string("<?xml version=\"1.0\"?><vorlex-radozur><pages "
                                      "value=\"0\"><page><empty>1</empty>") +
                              c.assignment + "</page></pages></vorlex-radozur>");
        XDataFile file(path, false);
        ASSERT_TRUE(file.IsUsable());
        PageGroup group;
        group.groupId = 0;
        TrimFormulaList formulas;
        // The load succeeds even when the page is dropped for too many assignments; in the binary
        // form the same limit fails the whole group.
        ASSERT_TRUE(group.LoadXml(file, 0, 0, false, AssignMm, AssignMm, nullptr, &job, &formulas));
        // An ASSERT, so the tags below are not read from a page that is absent.
        ASSERT_EQ(group.GetPageCount(), c.pages);
        if (c.pages > 0)
        {
            EXPECT_EQ(group.GetPage(0).tags, c.expected);
        }
    }
}
