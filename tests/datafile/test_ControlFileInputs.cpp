/*
 * Checks what a control file says about its input: the input files with their waiting time,
 * deletion and page groups, the page lists, and the expressions that select a page. A test writes
 * a small ticket into its own folder, opens it for reading and compares the answers, often against
 * a table of cases. The reader keeps a position in the XML tree. Tests that walk a page list
 * therefore rewind, enter the list, ask about the entry they stand in and leave it before going
 * on, whereas questions about the whole ticket can be asked again with the same result.
 */
#include "InputFile.h"
#include "XDataFile.h"
#include "XDataFileTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/xml/xml.h>

// Control files as an operator or another program writes them: which input
// files belong to a job, how long to wait for them, page groups and page
// lists.

namespace
{

// Initialising this at namespace scope registers the environment before the tests run. gtest takes
// ownership of the object, so nothing here deletes it.
const auto* const ControlFileInputsEnvironment = testing::AddGlobalTestEnvironment(new WxLibraryEnvironment);

class ControlFileInputsTest : public XmlFileTest
{
protected:
    // The paths of a list, relative to the test folder where they lie in it.
    std::vector<std::string> Names(const PoleInputFile& list) const
    {
        // The slash at the end keeps a neighbouring folder whose name merely starts the same from
        // matching. With the folder /tmp/t, /tmp/t/a.pdf becomes a.pdf, while /tmp/up.pdf stays as
        // it is.
        const std::string folder = m_dir.string() + "/";
        std::vector<std::string> names;
        for (const InputFile& file : list)
        {
            std::string path(file.path.utf8_str());
            if (path.rfind(folder, 0) == 0)
                path = path.substr(folder.size());
            names.push_back(path);
        }
        return names;
    }

    // The name and the further elements go into the XML unescaped, so a name must not contain
    // characters such as & or <.
    std::string FileEntry(const std::string& name, const std::string& more = std::string()) const
    {
        return "<file><filename>" + name + "</filename>" + more + "</file>";
    }
};

TEST_F(ControlFileInputsTest, InputTimeout)
{
    struct Case
    {
        const char* body;
        int seconds;
    };
    // The text is trimmed and must be a whole number that fits an int. A missing element, "abc",
    // "4.5" and 99999999999, which is above 2147483647, give the default of 30.
    const Case cases[] = {
        {"", 30},
        {"<inputfiles/>", 30},
        {"<inputfiles><timeout>45</timeout></inputfiles>", 45},
        {"<inputfiles><timeout> 12 </timeout></inputfiles>", 12},
        {"<inputfiles><timeout>abc</timeout></inputfiles>", 30},
        {"<inputfiles><timeout>4.5</timeout></inputfiles>", 30},
        {"<inputfiles><timeout>99999999999</timeout></inputfiles>", 30},
        // A valid 0 or negative number is the ticket's answer.
        {"<inputfiles><timeout>0</timeout></inputfiles>", 0},
        {"<inputfiles><timeout>-5</timeout></inputfiles>", -5},
        // Only the element inside "inputfiles" counts.
        {"<timeout>45</timeout><inputfiles/>", 30},
    };
    for (const Case& c : cases)
    {
        XDataFile file(WriteTicket("timeout.xml", c.body), false);
        ASSERT_TRUE(file.IsUsable()) << c.body;
        EXPECT_EQ(file.GetInputTimeout(), c.seconds) << c.body;
    }

    // Asking for the timeout moves the reader: it stays at the "inputfiles" element and does not
    // return to where it was. Code that reads on afterwards has to expect this.
    XDataFile file(WriteTicket("timeout.xml", "<common/><inputfiles><timeout>45</timeout></inputfiles>"), false);
    file.GetInputTimeout();
    wxXmlNode* element = nullptr;
    wxXmlNode* child = nullptr;
    file.GetXmlPosition(element, child);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetName(), wxT("inputfiles"));
}

TEST_F(ControlFileInputsTest, InputFilesInTheirOrderRelativeToTheTicket)
{
    struct Case
    {
        const char* what;
        std::string entries;
        std::vector<std::string> expected;
    };
    // None of the named files is created in this test; the list is built from the ticket's text
    // alone.
    const std::string absolute = (m_dir / "elsewhere" / "abs.pdf").string();
    // Place n of the list goes to the entry with value n, or else to the next entry without a
    // value. With "one" at value 1 and "first" and "second" unnumbered, place 0 takes "first",
    // place 1 takes "one" and place 2 takes "second". The list ends at the first place that
    // nothing fills, so with values 0 and 2 the entry at 2 is lost. An entry without a usable
    // name, by contrast, is passed over and does not end the list.
    const Case cases[] = {
        {"document order without values", FileEntry("c.pdf") + FileEntry("a.pdf") + FileEntry("b.pdf"),
         {"c.pdf", "a.pdf", "b.pdf"}},
        {"values order the entries", "<file value=\"1\"><filename>one.pdf</filename></file>"
                                     "<file value=\"0\"><filename>zero.pdf</filename></file>",
         {"zero.pdf", "one.pdf"}},
        {"an entry without a name is skipped",
         FileEntry("a.pdf") + "<file><delete>1</delete></file>" + "<file><filename></filename></file>" +
             FileEntry("b.pdf"),
         {"a.pdf", "b.pdf"}},
        {"a name of only blanks is no name",
         "\n  <file>\n    <filename>\n    </filename>\n  </file>\n  <file><filename> </filename></file>\n" +
             FileEntry("b.pdf"),
         {"b.pdf"}},
        {"unnumbered entries fill the places values leave, each once",
         "<file value=\"1\"><filename>one.pdf</filename></file>" + FileEntry("first.pdf") +
             FileEntry("second.pdf"),
         {"first.pdf", "one.pdf", "second.pdf"}},
        {"a gap in the values ends the list",
         "<file value=\"0\"><filename>zero.pdf</filename></file>"
         "<file value=\"2\"><filename>two.pdf</filename></file>",
         {"zero.pdf"}},
        {"a value that is no number is never read",
         "<file value=\"x\"><filename>x.pdf</filename></file>" + FileEntry("a.pdf"), {"a.pdf"}},
        {"folders and dots resolve against the ticket's folder",
         FileEntry("in/./a.pdf") + FileEntry("../up.pdf") + FileEntry(absolute),
         {"in/a.pdf", m_dir.parent_path().string() + "/up.pdf", "elsewhere/abs.pdf"}},
        {"only PDF files and images are input files",
         FileEntry("notes.txt") + FileEntry("scan.TIF") + FileEntry("job.xml") + FileEntry("photo.jpeg"),
         {"scan.TIF", "photo.jpeg"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XDataFile file(WriteTicket("ticket.xml", "<inputfiles>" + c.entries + "</inputfiles>"), false);
        ASSERT_TRUE(file.IsUsable());
        // Asked before reading on the same reader, so the reading below must not depend on where
        // this question left the position.
        EXPECT_EQ(file.HasInputFiles(), !c.expected.empty());
        PoleInputFile list;
        EXPECT_EQ(file.ReadInputFiles(list), !c.expected.empty());
        EXPECT_EQ(Names(list), c.expected);
    }
}

TEST_F(ControlFileInputsTest, ManyNumberedEntriesAreReadInValueOrder)
{
    // Written from 2999 down to 0, the worst order for a reader that searches the entries from the
    // start for each value: that would take about 4.5 million steps.
    const int count = 3000;
    std::string entries;
    for (int i = count - 1; i >= 0; --i)
        entries += "<file value=\"" + std::to_string(i) + "\"><filename>" + std::to_string(i) +
                   ".pdf</filename></file>";
    XDataFile file(WriteTicket("many.xml", "<inputfiles>" + entries + "</inputfiles>"), false);
    PoleInputFile list;
    ASSERT_TRUE(file.ReadInputFiles(list));
    ASSERT_EQ(list.GetCount(), static_cast<size_t>(count));
    // Names converts the whole list on each call, so only seven places from 0 to 2994 are
    // compared.
    for (int i = 0; i < count; i += 499)
        EXPECT_EQ(Names(list)[static_cast<size_t>(i)], std::to_string(i) + ".pdf");
}

TEST_F(ControlFileInputsTest, DeletionAndPageGroupOfEachEntry)
{
    struct Case
    {
        const char* more;
        int endAction;
        int group;
    };
    // Deletion needs a number equal to 1, so " +01 " counts while 2 and "yes" do not. Groups are
    // numbers from 0 to 26 or letters in either case, with a as 0 and c as 2. A missing group
    // element gives NoPageGroup, but one that is present and invalid, even if empty, gives group
    // 0.
    const Case cases[] = {
        {"", InputFile::KeepAction, InputFile::NoPageGroup},
        {"<delete>1</delete>", InputFile::DeleteAfterJob, InputFile::NoPageGroup},
        {"<delete> +01 </delete>", InputFile::DeleteAfterJob, InputFile::NoPageGroup},
        {"<delete>2</delete>", InputFile::KeepAction, InputFile::NoPageGroup},
        {"<delete>yes</delete>", InputFile::KeepAction, InputFile::NoPageGroup},
        {"<delete/>", InputFile::KeepAction, InputFile::NoPageGroup},
        {"<pagesgroup>c</pagesgroup>", InputFile::KeepAction, 2},
        {"<pagesgroup> C </pagesgroup>", InputFile::KeepAction, 2},
        {"<pagesgroup>26</pagesgroup>", InputFile::KeepAction, 26},
        // Invalid groups fall back to the first group.
        {"<pagesgroup>27</pagesgroup>", InputFile::KeepAction, 0},
        {"<pagesgroup>xy</pagesgroup>", InputFile::KeepAction, 0},
        {"<pagesgroup/>", InputFile::KeepAction, 0},
        {"<pagesgroup>-1</pagesgroup><delete>1</delete>", InputFile::DeleteAfterJob, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.more);
        XDataFile file(WriteTicket("ticket.xml", "<inputfiles>" + FileEntry("a.pdf", c.more) + "</inputfiles>"),
                       false);
        PoleInputFile list;
        ASSERT_TRUE(file.ReadInputFiles(list));
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_EQ(list.GetAt(0).endAction, c.endAction);
        EXPECT_EQ(list.GetAt(0).pageGroup, c.group);
    }
}

// A ticket comes from anyone who can drop a file into the watched folder: it
// may have files read from anywhere, but deleted only in its own folder.
TEST_F(ControlFileInputsTest, DeletionOnlyForFilesInTheTicketsFolder)
{
    const std::string elsewhere = (m_dir.parent_path() / "elsewhere.pdf").string();
    // What counts is the resolved path, not how it begins: "sub/../../up.pdf" starts inside the
    // folder but ends beside it, just like "../up.pdf".
    const std::pair<std::string, int> cases[] = {
        {"a.pdf", InputFile::DeleteAfterJob},
        {"sub/b.pdf", InputFile::DeleteAfterJob},
        {m_dir.string() + "/c.pdf", InputFile::DeleteAfterJob},
        {"../up.pdf", InputFile::KeepAction},
        {"sub/../../up.pdf", InputFile::KeepAction},
        {elsewhere, InputFile::KeepAction},
    };
    for (const auto& [name, endAction] : cases)
    {
        SCOPED_TRACE(name);
        XDataFile file(WriteTicket("ticket.xml", "<inputfiles>" + FileEntry(name, "<delete>1</delete>") +
                                                     "</inputfiles>"),
                       false);
        PoleInputFile list;
        // Refusing the deletion does not remove the entry, so the list still has its one file.
        ASSERT_TRUE(file.ReadInputFiles(list));
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_EQ(list.GetAt(0).endAction, endAction);
    }
}

// Deletion goes by where a path really leads: a symbolic link is never
// deleted, nor anything reached through one that lies outside the ticket's
// real folder. Each refused deletion is told to the caller for the job
// report; the file itself stays an input of the job.
TEST_F(ControlFileInputsTest, DeletionRefusedForLinksAndWhatLiesOutsideTheRealFolder)
{
    namespace fs = std::filesystem;
    // The layout has a watched folder "hot", a folder "outside" next to it and links between them.
    // The links must be made on disk, because the answer depends on where a path leads and cannot
    // be found from its text.
    fs::create_directories(m_dir / "hot" / "sub");
    fs::create_directories(m_dir / "outside");
    std::ofstream(m_dir / "hot" / "real.pdf") << "%PDF";
    std::ofstream(m_dir / "hot" / "sub" / "deep.pdf") << "%PDF";
    std::ofstream(m_dir / "outside" / "victim.pdf") << "%PDF";
    fs::create_symlink(m_dir / "outside" / "victim.pdf", m_dir / "hot" / "link.pdf");
    // A relative target is resolved from the folder of the link, so this one points to
    // hot/real.pdf. Its deletion is refused although the target lies inside the ticket's folder.
    fs::create_symlink("real.pdf", m_dir / "hot" / "inner-link.pdf");
    // A link to a folder: hot/away/victim.pdf looks as if it were inside "hot" but lies in
    // "outside".
    fs::create_symlink(m_dir / "outside", m_dir / "hot" / "away");
    fs::create_symlink(m_dir / "hot", m_dir / "hot-link");

    struct Case
    {
        const char* ticketFolder;
        std::string input;
        int endAction;
    };
    // A file that does not exist yet is judged by the folder it would be in, so
    // "not-yet-there.pdf" may be deleted directly in "hot" but not under "away". An input file can
    // arrive after its ticket, and the answer has to be right then too.
    const Case cases[] = {
        {"hot", "real.pdf", InputFile::DeleteAfterJob},
        {"hot", "sub/deep.pdf", InputFile::DeleteAfterJob},
        {"hot", "not-yet-there.pdf", InputFile::DeleteAfterJob},
        {"hot", "link.pdf", InputFile::KeepAction},
        {"hot", "inner-link.pdf", InputFile::KeepAction},
        {"hot", "away/victim.pdf", InputFile::KeepAction},
        {"hot", "away/not-yet-there.pdf", InputFile::KeepAction},
        {"hot", "../outside/victim.pdf", InputFile::KeepAction},
        {"hot", (m_dir / "outside" / "victim.pdf").string(), InputFile::KeepAction},
        // A ticket opened through a linked folder: its real folder is the
        // one that counts, and its own files lie in it.
        {"hot-link", "real.pdf", InputFile::DeleteAfterJob},
        {"hot-link", (m_dir / "hot" / "sub" / "deep.pdf").string(), InputFile::DeleteAfterJob},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.ticketFolder) + " " + c.input);
        const wxString ticket = WriteFile(
            "hot/ticket.xml", "<vorlex-radozur><inputfiles>" + FileEntry(c.input, "<delete>1</delete>") +
                                  "</inputfiles></vorlex-radozur>");
        // Opens the ticket under the folder name of the case. For "hot-link" this is the same file
        // reached through the link, so the folder of the ticket has to be resolved as well as that
        // of the input.
        XDataFile file(wxString::FromUTF8((m_dir / c.ticketFolder / "ticket.xml").string()), false);
        ASSERT_TRUE(file.IsUsable());
        PoleInputFile list;
        ASSERT_TRUE(file.ReadInputFiles(list));
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_EQ(list.GetAt(0).endAction, c.endAction);
        // One text per refused entry, also after a second reading.
        if (c.endAction == InputFile::KeepAction)
        {
            ASSERT_EQ(file.DeletionRefusals().size(), 1u);
            // The refusal text has to contain the bare file name, which is "victim.pdf" for
            // "away/victim.pdf".
            const wxString name = wxFileName(wxString::FromUTF8(c.input)).GetFullName();
            EXPECT_NE(file.DeletionRefusals()[0].Find(name), wxNOT_FOUND) << file.DeletionRefusals()[0];
        }
        else
            EXPECT_TRUE(file.DeletionRefusals().empty());
    }
    // Reading a ticket marks what is to be deleted later; it does not remove files itself.
    EXPECT_TRUE(fs::exists(m_dir / "outside" / "victim.pdf"));
}

TEST_F(ControlFileInputsTest, PageGroupCountAndTheGroupsOfAJob)
{
    struct Case
    {
        const char* what;
        std::string body;
        int count;
        PageGroupList groups;
    };
    // The value is a complete attribute with its leading blank, such as " value=\"3\"", so that a
    // case can also leave it out.
    const auto groupList = [](const std::string& value, const std::string& numbers) {
        return "<common><listofpagesgroups" + value + ">" + numbers + "</listofpagesgroups></common>";
    };
    // The group count and the collected groups can differ. With a count of 2 and the numbers 99, c
    // and d, the first two are read, 99 is dropped and the result is a count of 2 with the single
    // group 2. Repeated groups are kept once. In the last case the input files give c = 2, 9 and,
    // for the invalid "xy", 0; the text file is no input file, so its 5 is ignored, and the 0 of
    // the group list is already there, which leaves three groups.
    const Case cases[] = {
        {"no group list", "", 1, {0}},
        {"a count without numbers", groupList(" value=\"3\"", ""), 3, {0, 1, 2}},
        {"a count of 0", groupList(" value=\"0\"", ""), 1, {0}},
        {"only as many numbers as the count are read",
         groupList(" value=\"2\"", "<groupnumber>B</groupnumber><groupnumber>d</groupnumber>"
                                   "<groupnumber>F</groupnumber>"),
         2, {1, 3}},
        {"without a valid count every number is read",
         groupList(" value=\"x\"", "<groupnumber>a</groupnumber><groupnumber>1</groupnumber>"
                                   "<groupnumber>2</groupnumber><groupnumber>2</groupnumber>"),
         3, {0, 1, 2}},
        {"a count of -1 reads every number as a missing count does",
         groupList(" value=\"-1\"", "<groupnumber>c</groupnumber><groupnumber>d</groupnumber>"), 2, {2, 3}},
        {"any other negative count reads no number",
         groupList(" value=\"-2\"", "<groupnumber>c</groupnumber><groupnumber>d</groupnumber>"), 1, {0}},
        {"invalid numbers are skipped but counted",
         groupList(" value=\"2\"", "<groupnumber>99</groupnumber><groupnumber>c</groupnumber>"
                                   "<groupnumber>d</groupnumber>"),
         2, {2}},
        {"a list outside common is not the group list", "<listofpagesgroups value=\"4\"/>", 1, {0}},
        {"a count beyond the possible groups", groupList(" value=\"2147483647\"", ""), 27, {}},
        {"input files' groups come first",
         "<inputfiles>" + FileEntry("a.pdf", "<pagesgroup>c</pagesgroup>") +
             FileEntry("b.pdf", "<pagesgroup>9</pagesgroup>") + FileEntry("c.pdf") +
             FileEntry("t.txt", "<pagesgroup>5</pagesgroup>") + FileEntry("d.pdf", "<pagesgroup>xy</pagesgroup>") +
             "</inputfiles>" + groupList(" value=\"1\"", "<groupnumber>0</groupnumber>"),
         3, {2, 9, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XDataFile file(WriteTicket("groups.xml", c.body), false);
        ASSERT_TRUE(file.IsUsable());
        EXPECT_EQ(file.GetPageGroupCount(), c.count);
        PageGroupList groups;
        EXPECT_EQ(file.CollectPageGroups(groups), c.count);
        PageGroupList expected = c.groups;
        // An empty list in a case stands for the groups 0 up to the count less one. For the huge
        // count this means 0 to 26, as the count is limited to 27.
        if (expected.empty())
            for (int g = 0; g < c.count; ++g)
                expected.push_back(g);
        EXPECT_EQ(groups, expected);
    }
}

TEST_F(ControlFileInputsTest, PageListsDecideWhetherTheTicketNamesItsInput)
{
    struct Case
    {
        const char* what;
        std::string body;
        bool hasInput;
        bool pageFileNames;
        bool pageListFound;
        const char* firstPageFile;
        bool preserveXml;
    };
    const auto page = [](const std::string& inside) { return "<page>" + inside + "</page>"; };
    const auto named = [&](const std::string& name) { return page("<filename>" + name + "</filename>"); };
    // The flags answer different questions. Page file names are reported as soon as one page that
    // is walked has a file; the page list counts as found when each walked page has one, and there
    // must be at least one. The ticket has input if it lists input files or its page list was
    // found. So p1.pdf followed by a page without a file gives names, but neither a page list nor
    // input. Ignored pages are left out of this, and the walk goes into nested lists in document
    // order.
    const Case cases[] = {
        {"every page names a file", "<pages value=\"0\">" + named("p1.pdf") + named("p2.pdf") + "</pages>", true,
         true, true, "p1.pdf", false},
        {"a page without a file", "<pages value=\"0\">" + named("p1.pdf") + page("<numberinpdf>2</numberinpdf>") +
                                      "</pages>",
         false, true, false, "p1.pdf", false},
        {"a page whose file name is blank has no file",
         "<pages value=\"0\">" + named("p1.pdf") + named("\n  ") + "</pages>", false, true, false, "p1.pdf", false},
        {"no page lists", "<preservexml/>", false, false, false, "", true},
        {"preservexml 0", "<preservexml>0</preservexml>", false, false, false, "", false},
        {"ignored pages count for nothing",
         "<pages value=\"0\">" + page("<ignorepage/><filename>a.pdf</filename>") +
             page("<ignorepage>yes</ignorepage>") + "</pages>",
         false, false, false, "", false},
        {"ignorepage 0 is walked", "<pages value=\"0\">" + page("<ignorepage>0</ignorepage><filename>a.pdf</filename>") +
                                       "</pages>",
         true, true, true, "a.pdf", false},
        {"nested lists", "<pages value=\"0\"><repeatpages number=\"2\"><reversepages>" + named("deep.pdf") +
                             "</reversepages></repeatpages><restart/>" + named("top.pdf") + "</pages>",
         true, true, true, "deep.pdf", false},
        {"letters name groups", "<pages value=\"A\">" + named("a.pdf") + "</pages>", true, true, true, "a.pdf", false},
        {"a block without a value serves a group without one", "<pages>" + named("any.pdf") + "</pages>", true, true,
         true, "any.pdf", false},
        {"input files decide even without page files",
         "<inputfiles>" + FileEntry("in.pdf") + "</inputfiles><pages value=\"0\">" + page("") + "</pages>", true,
         false, false, "", false},
        {"only the groups of the job are walked",
         "<inputfiles>" + FileEntry("in.pdf", "<pagesgroup>1</pagesgroup>") + "</inputfiles><pages value=\"0\">" +
             page("") + "</pages><pages value=\"1\">" + named("g1.pdf") + "</pages>",
         true, true, true, "g1.pdf", false},
        {"entries with other names are not pages", "<pages value=\"0\"><Page><filename>x.pdf</filename></Page></pages>",
         false, false, false, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XDataFile file(WriteTicket("pages.xml", c.body), false);
        ASSERT_TRUE(file.IsUsable());
        EXPECT_EQ(file.HasInputFiles(), c.hasInput);
        EXPECT_EQ(file.HasPageFileNames(), c.pageFileNames);
        EXPECT_EQ(file.PageListFound(), c.pageListFound);
        EXPECT_EQ(file.GetFirstPageFileName(), wxString::FromUTF8(c.firstPageFile));
        EXPECT_EQ(file.PreserveXmlCheck(), c.preserveXml);

        // A later reading gives the same answers.
        PoleInputFile list;
        // Also true for a ticket without input files whose pages name their files, so the result
        // does not promise that the list was filled.
        EXPECT_EQ(file.ReadInputFiles(list), c.hasInput);
        EXPECT_EQ(file.HasPageFileNames(), c.pageFileNames);
        EXPECT_EQ(file.PageListFound(), c.pageListFound);
    }
}

TEST_F(ControlFileInputsTest, PageFilesAreAddedToTheInputOnce)
{
    // Files are compared by bare name without regard to case. The page file "a.pdf" is therefore
    // taken to be sub/A.PDF, and "NEW.pdf" to be new.pdf, and neither is added again.
    const std::string body = "<inputfiles>" + FileEntry("sub/A.PDF") +
                             "</inputfiles>"
                             "<pages value=\"0\">"
                             "<page><filename>a.pdf</filename></page>"
                             "<page><filename>new.pdf</filename></page>"
                             "<repeatpages><page><filename>NEW.pdf</filename></page>"
                             "<page><filename>other/b.pdf</filename></page></repeatpages>"
                             "<page><numberinpdf>3</numberinpdf></page>"
                             "</pages>";
    XDataFile file(WriteTicket("apply.xml", body), false);
    PoleInputFile list;
    ASSERT_TRUE(file.ReadInputFiles(list));
    ASSERT_EQ(Names(list), std::vector<std::string>{"sub/A.PDF"});

    EXPECT_TRUE(file.ApplyInputFiles(list));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"sub/A.PDF", "new.pdf", "other/b.pdf"}));
    // A file that comes from a page list has no deletion or group of its own, so it gets the
    // neutral values.
    EXPECT_EQ(list.GetAt(1).endAction, InputFile::KeepAction);
    EXPECT_EQ(list.GetAt(1).pageGroup, InputFile::NoPageGroup);
    EXPECT_TRUE(file.HasPageFileNames());
    // The last page gives a number but no file, so the page list is incomplete although file names
    // were found.
    EXPECT_FALSE(file.PageListFound());
    // The name is returned as the page spells it, not as the matching entry in the input list
    // does.
    EXPECT_EQ(file.GetFirstPageFileName(), wxT("a.pdf"));

    // Nothing new the second time.
    EXPECT_TRUE(file.ApplyInputFiles(list));
    // The call above still returns true: the result says that pages name files, not that something
    // was added.
    EXPECT_EQ(list.GetCount(), 3u);

    XDataFile noNames(WriteTicket("plain.xml", "<pages value=\"0\"><page/></pages>"), false);
    PoleInputFile none;
    EXPECT_FALSE(noNames.ApplyInputFiles(none));
    EXPECT_EQ(none.GetCount(), 0u);
}

// The page assignment walks a page list entry by entry.
TEST_F(ControlFileInputsTest, WalkingAPageListEntryByEntry)
{
    const std::string body = "<pages value=\"1\">"
                             "<page number=\" 2 \" maxpagenumber=\"last\"><filename>a.pdf</filename>"
                             "<numberinpdf>last-1</numberinpdf><increment>1</increment><static/></page>"
                             "<note/><Page/>"
                             "<repeatpages number=\"3\"><page><increment>0</increment><static>0</static>"
                             "<ignorepage/></page></repeatpages>"
                             "<restart/><setpagenumber number=\"7\"/><repeatpagesx/><reversepages/>"
                             "</pages>";
    XDataFile file(WriteTicket("walk.xml", body), false);
    file.Rewind();
    // Finds the page list with value 1 and goes into it. The calls below depend on this position.
    ASSERT_TRUE(file.FindValueAnywhere(1, BlockPages, true));

    wxString number;
    wxString maxNumber;
    // The result is the kind of entry, 1 for a page and 2 for "repeatpages", and the reader now
    // stands inside that entry. The two texts are its "number" and "maxpagenumber" attributes,
    // trimmed.
    ASSERT_EQ(file.NextPageNumberEntry(number, maxNumber), 1);
    EXPECT_EQ(number, wxT("2"));
    EXPECT_EQ(maxNumber, wxT("last"));
    EXPECT_TRUE(file.IsPageWithFile());
    EXPECT_FALSE(file.HasIgnorePage());
    EXPECT_FALSE(file.IsNotIncrement());
    bool isStatic = false;
    EXPECT_TRUE(file.GetStatic(isStatic));
    EXPECT_TRUE(isStatic);
    bool usesLast = false;
    // With 10 pages, "last-1" gives 9. The flag records that the expression used "last", so a
    // caller can tell it from a fixed number.
    EXPECT_EQ(file.GetPageNumber(10, usesLast), 9);
    EXPECT_TRUE(usesLast);
    // Each entry that was entered has to be left before the next call; otherwise the search would
    // go on among the children of this page.
    file.LeaveBlock();

    // The elements "note" and "Page" are passed over, since names are compared with their case.
    // The reader now stands inside "repeatpages", so the next call returns the page nested in it.
    ASSERT_EQ(file.NextPageNumberEntry(number, maxNumber), 2);
    EXPECT_EQ(number, wxT("3"));
    // A missing attribute clears the text, so "last" from the entry before does not carry over.
    EXPECT_EQ(maxNumber, wxT(""));
    EXPECT_FALSE(file.IsPageWithFile());
    ASSERT_EQ(file.NextPageNumberEntry(number, maxNumber), 1);
    EXPECT_FALSE(file.IsPageWithFile());
    EXPECT_TRUE(file.HasIgnorePage());
    EXPECT_TRUE(file.IsNotIncrement());
    // Set to the opposite of the expected answer, so that the check fails if GetStatic leaves it
    // untouched.
    isStatic = true;
    EXPECT_TRUE(file.GetStatic(isStatic));
    EXPECT_FALSE(isStatic);
    EXPECT_EQ(file.GetPageNumber(10, usesLast), -1);
    EXPECT_FALSE(usesLast);
    file.LeaveBlock();
    // The result 0 means that the nested list has ended and no entry was entered. The LeaveBlock
    // that follows therefore leaves "repeatpages" itself.
    EXPECT_EQ(file.NextPageNumberEntry(number, maxNumber), 0);
    file.LeaveBlock();

    std::vector<int> rest;
    // The step of the loop leaves the entry just entered. It does not run after the 0 that ends
    // the loop, which keeps entering and leaving in balance.
    for (int kind; (kind = file.NextPageNumberEntry(number, maxNumber)) != 0; file.LeaveBlock())
        rest.push_back(kind);
    // In document order the kinds are "restart" 4, "setpagenumber" 5, "repeatpagesx" 6 and
    // "reversepages" 3.
    EXPECT_EQ(rest, (std::vector<int>{4, 5, 6, 3}));
}

TEST_F(ControlFileInputsTest, FlagsOfAPageEntry)
{
    struct Case
    {
        const char* inside;
        bool ignore;
        bool notIncrement;
        bool hasStatic;
        bool isStatic;
    };
    // "ignorepage" and "static" are on when present unless their text is exactly 0; the text is
    // not trimmed, so " 0 " still means on. "increment" works the other way round: an empty
    // element or 1 makes the page count, while 0, "yes" or no element at all does not.
    const Case cases[] = {
        {"", false, true, false, false},
        {"<ignorepage/><increment/><static/>", true, false, true, true},
        {"<ignorepage>0</ignorepage><increment>0</increment><static>0</static>", false, true, true, false},
        {"<ignorepage>no</ignorepage><increment>yes</increment><static>no</static>", true, true, true, true},
        {"<ignorepage> 0 </ignorepage><increment>1</increment><static> 0 </static>", true, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.inside);
        XDataFile file(WriteTicket("flags.xml", std::string("<pages><page>") + c.inside + "</page></pages>"), false);
        file.Rewind();
    // Value 0 also finds a page list that has no value attribute, as in this ticket.
    ASSERT_TRUE(file.FindValueAnywhere(0, BlockPages, true));
        wxString number;
        wxString maxNumber;
        ASSERT_EQ(file.NextPageNumberEntry(number, maxNumber), 1);
        EXPECT_EQ(file.HasIgnorePage(), c.ignore);
        EXPECT_EQ(file.IsNotIncrement(), c.notIncrement);
        bool isStatic = !c.isStatic;
        EXPECT_EQ(file.GetStatic(isStatic), c.hasStatic);
        // When the element is missing, GetStatic returns false and must leave the variable as it
        // was, so the opposite value set above has to survive.
        EXPECT_EQ(isStatic, c.hasStatic ? c.isStatic : !c.isStatic);
    }
}

// EvaluatePageNumber is static and needs no open file, so this is a plain test without a folder.
TEST(ControlFilePageNumbers, ExpressionsWithLastAndPagesNumber)
{
    struct Case
    {
        const char* text;
        int pageCount;
        bool valid;
        int value;
        bool usesLast;
    };
    // Quotes and blanks around an expression are ignored: " last / 2 " with 10 pages gives 5.
    // "last" and "pagesnumber" have the same value, but only "last" sets the flag. A result of 0,
    // as in "last-pagesnumber", is valid, so failure shows in the return value alone. Dividing the
    // smallest int by -1 has no int result and would be undefined in plain C++; here it wraps back
    // to the smallest int.
    const Case cases[] = {
        {"last-1", 10, true, 9, true},
        {"pagesnumber", 10, true, 10, false},
        {"\" last / 2 \"", 10, true, 5, true},
        {"(last+1)/2", 7, true, 4, true},
        {"last-pagesnumber", 4, true, 0, true},
        {"2*3+1", 0, true, 7, false},
        {"7%4", 0, true, 3, false},
        {"", 10, false, 0, false},
        {"\" \"", 10, false, 0, false},
        {"1/0", 10, false, 0, false},
        {"abc", 10, false, 0, false},
        {"LAST", 10, false, 0, false},
        // Hostile numbers wrap or fail; nothing traps.
        {"(0-2147483647-1)/(0-1)", 0, true, std::numeric_limits<int>::min(), false},
        {"99999999999999999999", 0, false, 0, false},
    };
    for (const Case& c : cases)
    {
        int value = -99;
        // Starts out wrong on purpose: the flag must be written in each case, also when the
        // expression is invalid. The value is compared only after success.
        bool usesLast = !c.usesLast;
        EXPECT_EQ(XDataFile::EvaluatePageNumber(value, usesLast, wxString::FromUTF8(c.text), c.pageCount), c.valid)
            << c.text;
        if (c.valid)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(usesLast, c.usesLast) << c.text;
    }

    // The brackets are balanced, so the text is a proper expression for "last". It has to be
    // refused for its depth, because an evaluator that went one call deeper for each bracket could
    // run out of stack.
    const std::string deep = std::string(100000, '(') + "last" + std::string(100000, ')');
    int value = 0;
    bool usesLast = false;
    EXPECT_FALSE(XDataFile::EvaluatePageNumber(value, usesLast, wxString::FromUTF8(deep), 3));
}

TEST_F(ControlFileInputsTest, PageNumberOfAnEntry)
{
    struct Case
    {
        const char* inside;
        int expected;
    };
    // A missing number, an empty one and one that cannot be computed give the same -1, so a caller
    // cannot tell them apart. With 8 pages, "pagesnumber-2" gives 6.
    const Case cases[] = {
        {"", -1},
        {"<numberinpdf/>", -1},
        {"<numberinpdf>\n  3\n</numberinpdf>", 3},
        {"<numberinpdf>pagesnumber-2</numberinpdf>", 6},
        {"<numberinpdf>1/0</numberinpdf>", -1},
    };
    for (const Case& c : cases)
    {
        XDataFile file(WriteTicket("number.xml", std::string("<pages><page>") + c.inside + "</page></pages>"), false);
        file.Rewind();
    ASSERT_TRUE(file.FindValueAnywhere(0, BlockPages, true));
        wxString number;
        wxString maxNumber;
        ASSERT_EQ(file.NextPageNumberEntry(number, maxNumber), 1);
        // Starts as true to show that the flag is reset even when the page has no expression to
        // evaluate.
        bool usesLast = true;
        EXPECT_EQ(file.GetPageNumber(8, usesLast), c.expected) << c.inside;
        EXPECT_FALSE(usesLast);
    }
}

TEST_F(ControlFileInputsTest, ChildValuesAreReadForwardOnly)
{
    XDataFile file(WriteTicket("children.xml", "<pages><page><filename> a.pdf </filename><numberinpdf>1</numberinpdf>"
                                               "<filename>b.pdf</filename></page></pages>"),
                   false);
    file.Rewind();
    ASSERT_TRUE(file.FindValueAnywhere(0, BlockPages, true));
    wxString number;
    wxString maxNumber;
    ASSERT_EQ(file.NextPageNumberEntry(number, maxNumber), 1);

    const int tagFileName = 92;
    wxString value;
    EXPECT_TRUE(file.FindChildValue(tagFileName, value));
    EXPECT_EQ(value, wxT("a.pdf"));
    // The search goes on behind the previous match, passing over "numberinpdf", and so reaches the
    // second file name.
    EXPECT_TRUE(file.FindChildValue(tagFileName, value));
    EXPECT_EQ(value, wxT("b.pdf"));
    value = wxT("kept");
    // A search that finds nothing leaves the variable alone, so the caller's earlier text stays.
    EXPECT_FALSE(file.FindChildValue(tagFileName, value));
    EXPECT_EQ(value, wxT("kept"));
    // The cursor is gone: the next search starts at the first child again.
    EXPECT_TRUE(file.FindChildValue(tagFileName, value));
    EXPECT_EQ(value, wxT("a.pdf"));
    // Without the reset the next search would go on behind the first match and return b.pdf.
    file.ResetChild();
    EXPECT_TRUE(file.FindChildValue(tagFileName, value));
    EXPECT_EQ(value, wxT("a.pdf"));
}

TEST_F(ControlFileInputsTest, ABrokenTicketAnswersNothing)
{
    // The XML is well formed, but its root is not the one a control file needs. The usable entries
    // inside must not be read, and the questions below return their defaults or leave the caller's
    // variables alone.
    XDataFile file(WriteFile("broken.xml", "<other><inputfiles><timeout>5</timeout>"
                                           "<file><filename>a.pdf</filename></file></inputfiles></other>"),
                   false);
    ASSERT_TRUE(file.HasOpenError());
    PoleInputFile list;
    EXPECT_FALSE(file.ReadInputFiles(list));
    EXPECT_FALSE(file.ApplyInputFiles(list));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_FALSE(file.HasInputFiles());
    EXPECT_EQ(file.GetInputTimeout(), 30);
    EXPECT_EQ(file.GetPageGroupCount(), 1);
    // Starts with a group already in it, to show that collecting from an unusable ticket neither
    // clears the list nor adds the default group 0.
    PageGroupList groups{4};
    file.CollectPageGroups(groups);
    EXPECT_EQ(groups, PageGroupList{4});
    wxString number = wxT("n");
    wxString maxNumber;
    EXPECT_EQ(file.NextPageNumberEntry(number, maxNumber), 0);
    EXPECT_EQ(number, wxT("n"));
    bool isStatic = true;
    EXPECT_FALSE(file.GetStatic(isStatic));
    EXPECT_FALSE(file.HasIgnorePage());
    EXPECT_FALSE(file.IsPageWithFile());
    EXPECT_FALSE(file.PreserveXmlCheck());
    EXPECT_EQ(file.GetFirstPageFileName(), wxT(""));
}

} // namespace
