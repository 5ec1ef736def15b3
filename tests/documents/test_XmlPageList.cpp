// Page lists of hot-folder control files becoming page groups: pages counted
// from the front and the back, files of their own, repeats that meet in the
// middle, reversals, restarts, and lists written to harm.

#include "HostServices.h"
#include "InputFile.h"
#include "PageAssignment.h"
#include "PageAssignmentJob.h"
#include "PageGroup.h"
#include "PageListTestFiles.h"
#include "SourceCheckEngine.h"
#include "TextTable.h"
#include "TrimFormula.h"
#include "XDataFile.h"
#include "XmlPageList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <wx/filename.h>

using namespace pagelist_test;

namespace
{

// Writes small XML tickets into a scratch folder, loads them into a PageGroup and compares the
// pages, errors and trim formulas with what the list should give. AddInput declares the input
// files, Read wraps a list in the block of group 0, and ReadTicket writes the ticket, loads it and
// flattens the group into short strings. The group and the formulas start afresh with each
// ReadTicket, while inputs and errors pile up until a test clears them. The test of the hostile
// lists drives XmlPageListReader itself to set smaller bounds, and the last test checks the page
// arithmetic without any ticket.
constexpr int ListMm = 1;
// The requestor number handed to each load. Tests expect it back in the error handler and in the
// counting hook, which shows that a message reaches the job that caused it.
constexpr int JobThread = 17;

// The tests compare whole English messages, so wxWidgets must be up and the EN texts loaded before
// the first of them runs.
class TextsEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // A failed assertion leaves SetUp at once, so the language is not loaded without an
        // initialised wxWidgets.
        ASSERT_TRUE(wxInitialize());
        LoadLanguage("EN", wxFileName(wxString::FromUTF8(VLX_RESOURCES_DIR), "lng").GetFullPath());
    }
    void TearDown() override { wxUninitialize(); }
};

// Registers the environment while static objects are initialised, before the tests run. GoogleTest
// takes ownership of the object, so it must not be deleted here; the variable exists just to make
// the call happen.
[[maybe_unused]] testing::Environment* const XmlPageListEnvironment =
    testing::AddGlobalTestEnvironment(new TextsEnvironment);

// A data file that counts how often a page's number is evaluated.
class CountingDataFile : public XDataFile
{
public:
    using XDataFile::XDataFile;
    // Counts first and then hands over to the base class, so the number and usesLast are those of
    // the real evaluation and the counting changes no result.
    int GetPageNumber(int pageCount, bool& usesLast) override
    {
        ++evaluations;
        return XDataFile::GetPageNumber(pageCount, usesLast);
    }
    int evaluations = 0;
};

struct Outcome
{
    // Holds the result of LoadXml. The pages are filled in even when this is false, so a test can
    // see how far the reading came before it failed.
    bool loaded = false;
    // How often a page's number was evaluated.
    int evaluations = 0;
    // "a:1" for page 1 of a.pdf, "blank" for a blank page.
    std::vector<std::string> pages;
};

class XmlPageLists : public testing::Test
{
protected:
    void SetUp() override
    {
        // The handler captures the fixture, so it must not outlive it: TearDown takes it out again
        // before the fixture is destroyed.
        SetRequestorErrorHandler([this](int32_t requestor, const wxString& text)
                                 { m_errors.emplace_back(requestor, text.utf8_string()); });
        // The numbers are the page counts of the PDFs written to disk. The first element names its
        // type and the others are converted to it.
        for (auto [name, count] :
             {std::pair{"a", 3}, {"b", 5}, {"eight", 8}, {"seven", 7}, {"ten", 10}})
            m_files[name] = MakePlainPdf(m_folder.Path(std::string(name) + ".pdf"), count);
    }
    void TearDown() override { SetRequestorErrorHandler(nullptr); }

    // The count is what the list is told, not what the file holds: a test can pass 0 for a file
    // not counted yet, or 2 for the seven pages of seven.pdf. A name that SetUp did not create
    // gives an empty path instead of an error.
    void AddInput(const std::string& name, int pageCount, int group = InputFile::NoPageGroup)
    {
        InputFile entry(m_files[name], InputFile::KeepAction, group);
        entry.pageCount = pageCount;
        m_inputs.Add(entry);
    }

    // Reads group groupId of a control file whose "pages" block of group 0
    // holds the list.
    Outcome Read(const std::string& list, const std::string& pagesNumber = "", int groupId = 0)
    {
        // An empty pagesNumber leaves the element out altogether, which differs from writing an
        // empty one. When given, it stands before the list.
        const std::string count =
            pagesNumber.empty() ? "" : "<pagesnumber>" + pagesNumber + "</pagesnumber>";
        return ReadTicket("<pages value=\"0\">" + count + list + "</pages>", groupId);
    }

    Outcome ReadTicket(const std::string& body, int groupId = 0)
    {
        // The name of the ticket is fixed because the expected error messages quote its path.
        const wxString path = m_folder.Write(
            "ticket.xml", "<?xml version=\"1.0\"?><vorlex-radozur>" + body + "</vorlex-radozur>");
        // The data file lives for one call, so its evaluation count covers exactly one load.
        CountingDataFile file(path, false);
        // EXPECT rather than ASSERT, because the fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(file.IsUsable());
        // A new group keeps the pages of an earlier case out of this one. The id has to be set
        // after the reset, which would wipe it.
        m_group = PageGroup();
        m_group.groupId = groupId;
        m_formulas.Clear();
        Outcome outcome;
        outcome.loaded = m_group.LoadXml(file, JobThread, groupId, false, ListMm, ListMm, &m_inputs, &m_job,
                                         &m_formulas);
        outcome.evaluations = file.evaluations;
        for (int i = 0; i < m_group.GetPageCount(); ++i)
        {
            const SourcePage& page = m_group.GetPage(i);
            // Blank is tested first, so neither the file name nor the number of a blank page is
            // looked at. Otherwise folder and extension are dropped: page 10 of ten.pdf becomes
            // "ten:10".
            outcome.pages.push_back(page.blank ? std::string("blank")
                                               : wxFileName(page.fileName).GetName().utf8_string() +
                                                     ":" + std::to_string(page.pageNumber));
        }
        return outcome;
    }

    ScratchFolder m_folder;
    // Full paths by short name without the extension, filled in SetUp.
    std::map<std::string, wxString> m_files;
    PoleInputFile m_inputs;
    PageAssignmentJobTable m_job;
    PageGroup m_group;
    TrimFormulaList m_formulas;
    // Errors of several loads collect here in order. A test that expects an exact list clears it
    // before the load.
    std::vector<std::pair<int32_t, std::string>> m_errors;
};

using Pages = std::vector<std::string>;

// The text goes into the XML unescaped, so an expression or extra element must be valid XML
// content. Elements in extra follow the number.
const std::string Page(const std::string& number, const std::string& extra = "")
{
    return "<page><numberinpdf>" + number + "</numberinpdf>" + extra + "</page>";
}

} // namespace

TEST_F(XmlPageLists, PagesOfTheInputFiles)
{
    // The two files form one run of 8 numbers: 1 to 3 are the pages of a.pdf, 4 to 8 those of
    // b.pdf. That makes "last" b:5 and "last-1" b:4.
    AddInput("a", 3);
    AddInput("b", 5);
    struct Case
    {
        const char* name;
        std::string list;
        Pages expected;
    };
    // In the expression, (2*3)%4 is 2 and pagesnumber is 8, so 2+8-7 gives page 3. Page 9 lies
    // beyond the 8 pages and is left out without failing the load. After the static page 4 the
    // running number is still 1, hence a:1.
    const std::vector<Case> cases = {
        {"global number 4 is page 1 of the second file", Page("4"), {"b:1"}},
        {"counted from the end", Page("last") + Page("last-1"), {"b:5", "b:4"}},
        {"an expression", Page("(2*3)%4+pagesnumber-7"), {"a:3"}},
        {"pages without a number follow on", Page("2") + "<page/><page/>", {"a:2", "a:3", "b:1"}},
        {"beyond the input", Page("9") + Page("1"), {"a:1"}},
        {"restart", Page("3") + "<page/><restart/><page/>", {"a:3", "b:1", "a:1"}},
        {"ignored pages still count", "<page/><page><ignorepage/></page><page/>", {"a:1", "a:3"}},
        {"ignorepage 0 keeps the page", "<page><ignorepage>0</ignorepage></page>", {"a:1"}},
        {"blank pages", "<page/><page><empty>1</empty></page><page/>", {"a:1", "blank", "a:2"}},
        {"a page without increment leaves the next number",
         "<page><increment/></page><page/>",
         {"a:1", "a:1"}},
        {"setpagenumber hides nothing",
         "<page/><setpagenumber><page/></setpagenumber><page/>",
         {"a:1", "a:2"}},
        {"pages of a file of their own",
         "<page><filename>ten.pdf</filename><numberinpdf>last</numberinpdf></page>"
         "<page><filename>ten.pdf</filename></page><page/>",
         {"ten:10", "ten:1", "a:2"}},
        {"a static page is found in the input files",
         Page("4", "<static>1</static>") + "<page/>",
         {"b:1", "a:1"}},
        {"pagesnumber limits the input", Page("4") + Page("3"), {"a:3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case is picked by its name, so renaming it means changing this comparison too.
        // Without the limit of 3, its page 4 would come out as b:1.
        const Outcome outcome =
            Read(c.list, std::string(c.name) == "pagesnumber limits the input" ? "3" : "");
        EXPECT_TRUE(outcome.loaded);
        EXPECT_EQ(outcome.pages, c.expected);
    }
    // Checked once after the loop: since nothing clears the errors in between, this covers the
    // whole table, including the page beyond the input.
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(XmlPageLists, RepeatsWalkForwardAndBackUntilTheyMeet)
{
    struct Case
    {
        const char* name;
        const char* input;
        std::string list;
        Pages expected;
    };
    // With 8 pages, pass n gives n and 9-n, so the fourth pass ends with 4 and 5. With 7 pages,
    // the fourth pass gives 4 from both sides, and the back page is dropped so that 4 appears
    // once. The count "last/4" is 8/4, two passes.
    const std::vector<Case> cases = {
        {"even count meets in the middle",
         "eight",
         "<repeatpages>" + Page("1") + Page("last") + "</repeatpages>",
         {"eight:1", "eight:8", "eight:2", "eight:7", "eight:3", "eight:6", "eight:4", "eight:5"}},
        {"odd count drops the back page past the middle",
         "seven",
         "<repeatpages>" + Page("1") + Page("last") + "</repeatpages>",
         {"seven:1", "seven:7", "seven:2", "seven:6", "seven:3", "seven:5", "seven:4"}},
        {"a counted block",
         "eight",
         "<repeatpages number=\"2\">" + Page("1") + Page("2") + "</repeatpages>",
         {"eight:1", "eight:2", "eight:3", "eight:4"}},
        {"an open block stops at the end of the input",
         "a",
         "<repeatpages><page/></repeatpages>",
         {"a:1", "a:2", "a:3"}},
        {"maxpagenumber",
         "eight",
         "<repeatpages maxpagenumber=\"3\">" + Page("1") + "</repeatpages>",
         {"eight:1", "eight:2", "eight:3"}},
        {"a page of its own file stays fixed",
         "a",
         "<repeatpages number=\"3\">" + Page("1") +
             "<page><filename>ten.pdf</filename><numberinpdf>last</numberinpdf>"
             "</page></repeatpages>",
         {"a:1", "ten:10", "a:2", "ten:10", "a:3", "ten:10"}},
        {"a block of fixed pages runs once",
         "a",
         "<repeatpages "
         "number=\"1000\"><page><filename>ten.pdf</filename><numberinpdf>2</numberinpdf></page>"
         "</repeatpages>",
         {"ten:2"}},
        {"the offset is kept after repeatpagesx",
         "eight",
         "<repeatpages number=\"1\"><repeatpagesx number=\"2\">" + Page("1") + "</repeatpagesx>" +
             Page("1") + "</repeatpages>",
         {"eight:1", "eight:2", "eight:1"}},
        {"and moves on after repeatpages",
         "eight",
         "<repeatpages number=\"1\"><repeatpages number=\"2\">" + Page("1") + "</repeatpages>" +
             Page("1") + "</repeatpages>",
         {"eight:1", "eight:2", "eight:2"}},
        // The numbering starts over in every repetition; the page before the
        // restart must not be taken again for the one after it.
        {"a restart at the end of a counted block",
         "eight",
         "<repeatpages number=\"2\"><page/><page/><page/><restart/></repeatpages>",
         {"eight:1", "eight:2", "eight:3", "eight:1", "eight:2", "eight:3"}},
        {"a restart after two pages",
         "eight",
         "<repeatpages number=\"2\"><page/><page/><restart/></repeatpages>",
         {"eight:1", "eight:2", "eight:1", "eight:2"}},
        {"counted from the end of a named count",
         "eight",
         "<repeatpages number=\"last/4\">" + Page("1") + "</repeatpages>",
         {"eight:1", "eight:2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Loading does not reset the inputs. Without this, the pages of the previous case's file
        // would come first and shift all numbers.
        m_inputs.Clear();
        // Wrapping the literals in std::string compares the text instead of the pointers. The
        // declared counts match the PDFs: 3, 7 and 8.
        AddInput(c.input,
                 c.input == std::string("a") ? 3 : (c.input == std::string("seven") ? 7 : 8));
        const Outcome outcome = Read(c.list);
        EXPECT_TRUE(outcome.loaded);
        EXPECT_EQ(outcome.pages, c.expected);
    }
}

// Page lists count the files they name through the same engine request as
// the source check, once per file and load.
TEST_F(XmlPageLists, NamedFilesAreCountedByTheEngine)
{
    AddInput("a", 3);
    std::vector<std::pair<int32_t, wxString>> counted;
    SourceCheckEngineHooks hooks;
    // The hook writes into a local vector by reference, so it must be removed before the test
    // returns.
    hooks.countSourcePages = [&counted](int32_t requestor, PdfSoubory& table)
    {
        for (int i = 0; i < table.GetCount(); ++i)
        {
            counted.emplace_back(requestor, table.GetAt(i).path);
            // The engine's answer, not the file's: the list must use it.
            table.SetPageCountAt(4, i);
        }
    };
    // The hooks are set for the load alone. No fatal assertion stands between setting and removing
    // them, so the removal below is reached.
    SetSourceCheckEngineHooks(hooks);
    const Outcome outcome =
        Read("<repeatpages number=\"3\"><page/><page><filename>ten.pdf</filename>"
             "<numberinpdf>last</numberinpdf></page></repeatpages>");
    SetSourceCheckEngineHooks({});

    EXPECT_TRUE(outcome.loaded);
    // "last" of ten.pdf is 4, the hook's answer, although the file on disk has 10 pages.
    EXPECT_EQ(outcome.pages, (Pages{"a:1", "ten:4", "a:2", "ten:4", "a:3", "ten:4"}));
    // One entry for three repetitions shows that the count is kept during the load. The input file
    // a.pdf is not in the list, as its count was given. The assertion also guards the index 0
    // below.
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_EQ(counted[0].first, JobThread);
    EXPECT_EQ(counted[0].second, m_files["ten"]);
}

// A page's number is the same in every repetition for the same page count:
// it is evaluated once per count and load, however often the list repeats.
TEST_F(XmlPageLists, PageNumbersAreEvaluatedOncePerLoad)
{
    AddInput("eight", 8);
    const std::string pageOfTen =
        "<page><filename>ten.pdf</filename><numberinpdf>last-1</numberinpdf>"
        "<static>1</static></page>";
    // The front and back pages meet after four passes of three pages each. Evaluating every page
    // afresh would take at least 12 evaluations.
    const Outcome outcome =
        Read("<repeatpages>" + Page("1") + Page("last") + pageOfTen + "</repeatpages>");

    EXPECT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.pages, (Pages{"eight:1", "eight:8", "ten:9", "eight:2", "eight:7", "ten:9",
                                    "eight:3", "eight:6", "ten:9", "eight:4", "eight:5", "ten:9"}));
    // The two pages of the input against its 8 pages; the page of ten.pdf
    // against the unknown count of the pre-scan and against its 10 pages.
    EXPECT_EQ(outcome.evaluations, 4);
}

// A ticket with long, deeply nested page numbers, repeated over a long
// input: the booklet order comes out, and each number was evaluated once.
TEST_F(XmlPageLists, LongNumbersOverALongInput)
{
    // Some 16 KB summing to 0, inside 400 parentheses.
    std::string zero = "0";
    // Each round turns a length n into 2n+3, so one character grows to 16381 after 12 rounds, with
    // 4096 zeros in it. The 400 outer pairs then add 800 characters and bring the nesting to 412.
    for (int i = 0; i < 12; ++i)
        zero = "(" + zero + "+" + zero + ")";
    zero = std::string(400, '(') + zero + std::string(400, ')');
    InputFile entry(m_files["eight"], InputFile::KeepAction, InputFile::NoPageGroup);
    // The declared count stands in for a long file: eight.pdf has 8 pages, yet the list is laid
    // out over 3000.
    entry.pageCount = 3000;
    m_inputs.Add(entry);

    const Outcome outcome =
        Read("<repeatpages>" + Page("1+" + zero) + Page("last-" + zero) + "</repeatpages>");
    ASSERT_TRUE(outcome.loaded);

    // Fatal, so that the loop below never asks for an index beyond the group.
    ASSERT_EQ(m_group.GetPageCount(), 3000);
    // Index 0 expects page 1 and index 1 page 3000; at the end, index 2998 expects 1500 and index
    // 2999 expects 1501, where both sides meet.
    for (int i = 0; i < 3000; ++i)
    {
        // Front pages 1, 2, 3 ... alternate with back pages 3000, 2999 ...
        const int32_t expected = i % 2 == 0 ? i / 2 + 1 : 3000 - i / 2;
        ASSERT_EQ(m_group.GetPage(i).pageNumber, expected) << "at " << i;
    }
    // One evaluation for each of the two numbers, against 3000 if each of the 1500 passes did them
    // again.
    EXPECT_EQ(outcome.evaluations, 2);
}

TEST_F(XmlPageLists, ReversedBlocksTakeTheirFormulasAlong)
{
    AddInput("eight", 8);
    // The block of four turns round, so page n lands at index 4-n: the trimleft of page 1 moves to
    // index 3, the trimtop of page 4 to index 0. Page 5 stands outside the block and keeps index
    // 4.
    const Outcome outcome =
        Read("<reversepages>" + Page("1", "<trimleft>trimleft+1</trimleft>") + Page("2") +
             Page("3", "<bleedtop>2</bleedtop>") + Page("4", "<trimtop>7</trimtop>") +
             "</reversepages>" + Page("5", "<trimright>3</trimright>"));
    EXPECT_EQ(outcome.pages, (Pages{"eight:4", "eight:3", "eight:2", "eight:1", "eight:5"}));
    // Four formulas for five pages, because page 2 carries none; index 2 must therefore find
    // nothing.
    ASSERT_EQ(m_formulas.GetCount(), 4u);
    ASSERT_NE(m_formulas.Find(0, 3), nullptr);
    // The formula is kept as written, not worked out.
    EXPECT_EQ(m_formulas.Find(0, 3)->trimLeft, "trimleft+1");
    ASSERT_NE(m_formulas.Find(0, 0), nullptr);
    EXPECT_EQ(m_formulas.Find(0, 0)->trimTop, "7");
    ASSERT_NE(m_formulas.Find(0, 1), nullptr);
    EXPECT_EQ(m_formulas.Find(0, 1)->bleedTop, "2");
    EXPECT_EQ(m_formulas.Find(0, 2), nullptr);
    EXPECT_EQ(m_formulas.Find(0, 4)->trimRight, "3");
}

TEST_F(XmlPageLists, RemovedPagesLeaveNoFormulas)
{
    AddInput("a", 3);
    // The second page has too many assignments: it goes, and its formula
    // must not stay behind for the page read after it at the same index.
    const Outcome outcome =
        Read(Page("1") +
             Page("2", "<trimleft>6</trimleft><forimpositioncount>101</forimpositioncount>") +
             Page("3"));
    EXPECT_EQ(outcome.pages, (Pages{"a:1", "a:3"}));
    // Pages 1 and 3 have no formulas of their own, so any entry here would be a leftover of the
    // removed page.
    EXPECT_TRUE(m_formulas.IsEmpty());
}

TEST_F(XmlPageLists, PageLimitOfTheGroup)
{
    AddInput("a", 3);
    // The list itself asks for a single page; it is the pagesnumber above the limit that fails the
    // load.
    EXPECT_FALSE(Read(Page("1"), "500001").loaded);
    EXPECT_EQ(m_errors, (std::vector<std::pair<int32_t, std::string>>{
                            {JobThread, "The page list of " + m_folder.Path("ticket.xml").utf8_string() +
                                            " asks for 500001 pages; a page group holds at most 500000."}}));
    m_errors.clear();
    // Exactly 500000 is still accepted. The open block ends after the 3 pages of the input and
    // does not run on to the named number.
    const Outcome open = Read("<repeatpages><page/></repeatpages>", "500000");
    EXPECT_TRUE(open.loaded);
    EXPECT_EQ(open.pages.size(), 3u);
    EXPECT_FALSE(Read(Page("1"), "-1").loaded);
}

TEST_F(XmlPageLists, WithoutAListEveryInputPageOfTheGroup)
{
    m_job.Add(3, "Cover", 0);
    m_job.Add(9, "Body", 1);
    AddInput("a", 3);
    AddInput("b", 5, 1);
    // Declared with 2 pages and open to all groups, so seven:1 and seven:2 close the list of both
    // groups.
    AddInput("seven", 2, InputFile::AllPageGroups);
    for (int group : {0, 1})
    {
        SCOPED_TRACE(group);
        // The only block belongs to group 2, so groups 0 and 1 have no list of their own and take
        // their input pages in order.
        const Outcome outcome = ReadTicket("<pages value=\"2\">" + Page("1") + "</pages>", group);
        EXPECT_TRUE(outcome.loaded);
        const Pages expected = group == 0
                                   ? Pages{"a:1", "a:2", "a:3", "seven:1", "seven:2"}
                                   : Pages{"b:1", "b:2", "b:3", "b:4", "b:5", "seven:1", "seven:2"};
        EXPECT_EQ(outcome.pages, expected);
        // Both job entries, 3 and 9, appear in the tags whichever group is loaded, after the tag
        // for all impositions.
        EXPECT_EQ(m_group.GetPage(0).tags, (std::vector<int32_t>{TagAllImpositions, 3, 9}));
    }

    // Without input files there is nothing to take the pages from.
    XDataFile file(m_folder.Write("empty.xml", "<?xml version=\"1.0\"?><vorlex-radozur/>"), false);
    PageGroup group;
    group.groupId = 0;
    EXPECT_FALSE(group.LoadXml(file, JobThread, 0, false, ListMm, ListMm, nullptr, &m_job, nullptr));
}

TEST_F(XmlPageLists, FilesThatCannotBeReadFailTheJob)
{
    AddInput("a", 3);
    // Starts like a PDF but has no objects behind the header, so the file exists and still cannot
    // be counted.
    m_folder.Write("broken.pdf", "%PDF-1.4\nnot really\n");
    for (const char* name : {"missing.pdf", "broken.pdf"})
    {
        SCOPED_TRACE(name);
        m_errors.clear();
        // The unreadable file sits in an open block between two plain pages. The first page stays
        // in the group, the last is never reached, and the block reports its error once instead of
        // once per pass.
        const Outcome outcome = Read("<page/><repeatpages><page><filename>" + std::string(name) +
                                     "</filename></page></repeatpages><page/>");
        EXPECT_FALSE(outcome.loaded);
        EXPECT_EQ(outcome.pages, (Pages{"a:1"}));
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_EQ(m_errors[0].first, JobThread);
        EXPECT_EQ(m_errors[0].second,
                  "The file " + m_folder.Path(name).utf8_string() + " could not be read.");
    }

    // An input file of the group that cannot be counted is no better.
    m_inputs.Clear();
    InputFile gone(m_folder.Path("gone.pdf"), InputFile::KeepAction, InputFile::NoPageGroup);
    m_inputs.Add(gone);
    m_errors.clear();
    // An empty ticket has no list, so this takes the path that collects the input pages directly.
    EXPECT_FALSE(ReadTicket("").loaded);
    EXPECT_EQ(m_errors.size(), 1u);
}

// The page list reads the input files of its group as the load without a
// list does: a file not counted yet is counted, one that cannot be read
// fails the job instead of leaving a list that silently lacks its pages.
TEST_F(XmlPageLists, InputFilesOfTheListAreCountedOrFailTheJob)
{
    // A count of 0 stands for a file not counted yet. Page 4 can come out as b:1 only if a.pdf was
    // counted as 3 pages during the load.
    AddInput("a", 0);
    AddInput("b", 5);
    const Outcome counted = Read("<page/><page/>" + Page("4"));
    EXPECT_TRUE(counted.loaded);
    EXPECT_EQ(counted.pages, (Pages{"a:1", "a:2", "b:1"}));
    EXPECT_TRUE(m_errors.empty());

    m_inputs.Clear();
    InputFile gone(m_folder.Path("gone.pdf"), InputFile::KeepAction, InputFile::NoPageGroup);
    // The missing file comes before a.pdf. Skipping it would let page 1 come out as a:1, a
    // plausible but wrong result.
    m_inputs.Add(gone);
    AddInput("a", 3);
    const Outcome failed = Read("<page/>");
    EXPECT_FALSE(failed.loaded);
    EXPECT_TRUE(failed.pages.empty());
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].first, JobThread);
    EXPECT_EQ(m_errors[0].second,
              "The file " + m_folder.Path("gone.pdf").utf8_string() + " could not be read.");
}

// A repetition count that is written but cannot be evaluated fails the job;
// one that evaluates to a negative number repeats nothing, -1 included,
// which must not be taken for a block without a count.
TEST_F(XmlPageLists, RepetitionCountsThatAreNoCounts)
{
    AddInput("a", 3);
    struct Case
    {
        const char* name;
        std::string list;
        const char* refused; // the count named by the refusal; null: loaded
        Pages expected;
    };
    // "1-2", "last-4" with 3 input pages and "0-1" all evaluate to -1. As a count that means no
    // pass at all, and the page after the block still gets number 1; as a maximum it sets no
    // limit, so the block runs to the end of the input.
    const std::vector<Case> cases = {
        {"a count that is no number",
         "<repeatpages number=\"two\"><page/></repeatpages>",
         "two",
         {}},
        {"a maximum that is no number",
         "<repeatpages number=\"2\" maxpagenumber=\"x\"><page/></repeatpages>",
         "x",
         {}},
        {"a count of -1",
         "<repeatpages number=\"1-2\"><page/></repeatpages><page/>",
         nullptr,
         {"a:1"}},
        {"a count below the input",
         "<repeatpages number=\"last-4\"><page/></repeatpages>",
         nullptr,
         {}},
        {"a maximum of -1 is no maximum",
         "<repeatpages maxpagenumber=\"0-1\"><page/></repeatpages>",
         nullptr,
         {"a:1", "a:2", "a:3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_errors.clear();
        const Outcome outcome = Read(c.list);
        EXPECT_EQ(outcome.loaded, c.refused == nullptr);
        EXPECT_EQ(outcome.pages, c.expected);
        // Comparing the whole list also catches a second message for the same refusal, and a
        // message where none is due.
        const std::vector<std::pair<int32_t, std::string>> expectedErrors =
            c.refused == nullptr
                ? std::vector<std::pair<int32_t, std::string>>{}
                : std::vector<std::pair<int32_t, std::string>>{
                      {JobThread, "The page list of " + m_folder.Path("ticket.xml").utf8_string() +
                                      " has a repetition count that is no number: " + c.refused}};
        EXPECT_EQ(m_errors, expectedErrors);
    }
}

TEST_F(XmlPageLists, DeepNestingFailsTheJob)
{
    AddInput("a", 3);
    std::string deep = Page("1");
    // Every level doubles the work, so 200 levels would mean 2^200 readings of one page. The depth
    // has to be refused before the repetitions are carried out, which the empty page list below
    // confirms.
    for (int i = 0; i < 200; ++i)
        deep = "<repeatpages number=\"2\">" + deep + "</repeatpages>";
    const Outcome outcome = Read(deep);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_TRUE(outcome.pages.empty());
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].second, "The page list of " + m_folder.Path("ticket.xml").utf8_string() +
                                      " nests its blocks more than 64 deep.");
}

// The bounds are those of PageGroup::LoadXml made small, so that lists
// written to run for ever show quickly where they are stopped.
TEST_F(XmlPageLists, HostileListsAreBounded)
{
    AddInput("a", 3);
    PageListBounds bounds;
    bounds.maxDepth = 6;
    bounds.maxSteps = 20000;
    bounds.maxPages = 1000;

    std::string nested = Page("1");
    // Six levels are exactly maxDepth and must be read; the case after it adds a seventh.
    for (int i = 0; i < 6; ++i)
        nested = "<reversepages>" + nested + "</reversepages>";
    struct Case
    {
        const char* name;
        std::string list;
        const char* refusal; // after "The page list of <file> "; null: read
        std::size_t pages;
    };
    const char* const tooDeep = "nests its blocks more than 6 deep.";
    const char* const tooLong = "takes more than 20000 steps to read.";
    // The last column is what the group holds after the call, also after a refusal: the billion
    // repeats leave the 1000 pages that were allowed, while the step bound is met with none in the
    // group.
    const std::vector<Case> cases = {
        {"nesting within the bound", nested, nullptr, 1},
        {"nesting beyond it", "<repeatpages number=\"1\">" + nested + "</repeatpages>", tooDeep,
         0},
        // A page that never moves on, repeated a billion times: the group
        // stops at its page limit.
        {"a billion repeats",
         "<repeatpages number=\"1000000000\"><page><increment/></page></repeatpages>",
         "gives its page group more than 1000 pages.", 1000},
        // Pages read and dropped again add nothing; the work is bounded all
        // the same.
        {"a billion dropped pages",
         "<repeatpages number=\"1000000000\"><page><increment/><ignorepage/></page></repeatpages>",
         tooLong, 0},
        {"a billion empty passes",
         "<repeatpages number=\"1000000000\"><repeatpages "
         "number=\"0\"><page/></repeatpages></repeatpages>",
         tooLong, 0},
        {"a long list of pages",
         std::string(30000, ' ') +
             []
             {
                 std::string pages;
                 // 25000 pages exceed both bounds, 20000 steps and 1000 pages. The expected
                 // refusal is the one for steps, with no page added.
                 for (int i = 0; i < 25000; ++i)
                     pages += "<page><numberinpdf>1</numberinpdf><static>1</static></page>";
                 return pages;
             }(),
         tooLong, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_errors.clear();
        const wxString path = m_folder.Write(
            "hostile.xml", "<?xml version=\"1.0\"?><vorlex-radozur><pages value=\"0\">" + c.list +
                               "</pages></vorlex-radozur>");
        XDataFile file(path, false);
        ASSERT_TRUE(file.IsUsable());
        // The block of group 0 is looked up before the reader is made; the test stops here if it
        // is not found.
        ASSERT_TRUE(file.FindValueAnywhere(0, PageTags::GroupBlock, true));
        PageGroup group;
        group.groupId = 0;
        XmlPageListReader reader(file, group, JobThread, PageGroup::MaxListedPages, ListMm, &m_inputs,
                                 &m_job, &m_formulas, bounds);
        // The reason goes to the caller that asks for it, and to nobody
        // else.
        wxString refusal;
        reader.TellRefusalTo(&refusal);
        EXPECT_EQ(reader.Read(), c.refusal == nullptr);
        EXPECT_EQ(static_cast<std::size_t>(group.GetPageCount()), c.pages);
        // A list that is read must leave the text empty, so a caller can tell from it that nothing
        // was refused.
        EXPECT_EQ(refusal.utf8_string(),
                  c.refusal ? "The page list of " + path.utf8_string() + " " + c.refusal : "");
        EXPECT_TRUE(m_errors.empty());
    }
}

// Needs no files on disk, since all counts are given. The expected values show which files each
// group sees: group 0 x.pdf and z.pdf, 8 pages; group 1 y.pdf and z.pdf, 9 pages.
TEST(InputFilePages, GlobalNumbersAndLookups)
{
    PoleInputFile inputs;
    for (auto [path, count, group] :
         {std::tuple{"x.pdf", 3, -1}, {"y.pdf", 4, 1}, {"z.pdf", 5, -2}})
    {
        InputFile entry(path, InputFile::KeepAction, group);
        entry.pageCount = count;
        inputs.Add(entry);
    }
    PageGroup group0;
    group0.groupId = 0;
    PageGroup group1;
    group1.groupId = 1;
    // The page number 2 is raised by the pages of the group's files before the given index: 2+3
    // for group 0, 2+4 for group 1, and 2+4+5 once z.pdf is included. With the flag set, or
    // without inputs, it stays 2.
    EXPECT_EQ(group0.CountInputPagesBefore(2, false, &inputs, 2), 5); // x only; y is group 1's
    EXPECT_EQ(group1.CountInputPagesBefore(2, false, &inputs, 2), 6);
    EXPECT_EQ(group1.CountInputPagesBefore(2, false, &inputs, 3), 11);
    EXPECT_EQ(group1.CountInputPagesBefore(2, true, &inputs, 3), 2);
    EXPECT_EQ(group1.CountInputPagesBefore(2, false, nullptr, 3), 2);

    struct Case
    {
        int32_t group;
        int32_t number;
        bool found;
        const char* file;
        int32_t within;
        unsigned index;
    };
    // Number 4 of group 0 is past the 3 pages of x.pdf and becomes page 1 of z.pdf; number 9 of
    // group 1 is 9-4, page 5 of z.pdf. Numbers start at 1, so 0 is not found, and neither is 10,
    // one past the end of group 1.
    for (const Case& c : {Case{0, 3, true, "x.pdf", 3, 0}, Case{0, 4, true, "z.pdf", 1, 2},
                          Case{1, 4, true, "y.pdf", 4, 1}, Case{1, 9, true, "z.pdf", 5, 2},
                          Case{1, 10, false, "", 0, 0}, Case{0, 0, false, "x.pdf", 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.group << "/" << c.number);
        // The lookup turns the global number into the one within the file in place, so it works on
        // a copy of the case's value.
        int32_t number = c.number;
        wxString name;
        int32_t count = 0;
        unsigned index = 0;
        EXPECT_EQ(FindInputFileForPage(number, name, count, &inputs, index, c.group), c.found);
        // For a number that is not found just the return value is checked; the other columns of
        // such a case have no effect.
        if (c.found)
        {
            EXPECT_EQ(name, c.file);
            EXPECT_EQ(number, c.within);
            EXPECT_EQ(index, c.index);
        }
    }
}
