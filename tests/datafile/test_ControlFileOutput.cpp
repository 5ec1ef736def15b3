/*
 * Writes small XML control files into a temporary folder, opens them for reading with XDataFile
 * and checks what its getters return for output names, actions and split settings. Tables of cases
 * drive most tests: a row holds the XML body and the expected result, and a loop runs the rows
 * against freshly opened files. Before a call, the variables to be filled hold recognisable
 * values, so a setting that was left alone can be told from one that was written. A parsed action
 * is also taken one step further, into the argument list for its program. The last test feeds a
 * file that fails to open and expects the caller's settings to survive.
 */
#include "ControlFileCommand.h"
#include "HotFolderData.h"
#include "XDataFile.h"
#include "XDataFileTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// What a control file says about the job's output: the names of the output
// PDF and of the log, the action after the job and the split settings.

namespace
{

// GoogleTest takes ownership of the environment and runs its SetUp before the first test.
// Registering it from a namespace-scope initializer puts it in place before main starts the tests.
const auto* const ControlFileOutputEnvironment = testing::AddGlobalTestEnvironment(new WxLibraryEnvironment);

namespace fs = std::filesystem;

// Lays out the folders the cases refer to: "out" receives the output names, and "hot" is the base
// for relative programs and targets. Under "hot/tools" lie one executable file, one file that
// cannot be executed and one folder, so that an action can name each kind.
class ControlFileOutputTest : public XmlFileTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because the lines below build on m_dir.
        XmlFileTest::SetUp();
        fs::create_directories(m_dir / "out");
        fs::create_directories(m_dir / "hot" / "tools" / "folder");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its permissions change.
        std::ofstream(m_dir / "hot" / "tools" / "print") << "#!/bin/sh\n";
        fs::permissions(m_dir / "hot" / "tools" / "print", fs::perms::owner_all);
        std::ofstream(m_dir / "hot" / "tools" / "readme") << "text\n";
        // Read and write without the execute bit: the file exists, yet it must be refused as a
        // program.
        fs::permissions(m_dir / "hot" / "tools" / "readme", fs::perms::owner_read | fs::perms::owner_write);
    }

    wxString OutputFolder() const { return PathOf("out/"); }
    wxString HotFolder() const { return PathOf("hot/"); }
};

TEST_F(ControlFileOutputTest, OutputAndLogNames)
{
    // One row of the table. An empty expected name also means that the call must return false, and
    // usedTemplate tells whether the name came from the filename element rather than from
    // nameaspdf.
    struct Case
    {
        const char* what;
        std::string body;
        bool isLog;
        const char* input;
        // Relative to the test folder unless absolute; empty: no name.
        std::string expected;
        bool usedTemplate;
    };
    // Absolute and outside "out", yet still below the test folder, so the expected names can be
    // written relative to it.
    const std::string elsewhere = (m_dir / "elsewhere").string();
    const auto output = [](const std::string& inside) { return "<outputfile>" + inside + "</outputfile>"; };
    const auto log = [](const std::string& inside) { return "<logfile>" + inside + "</logfile>"; };
    const auto named = [](const std::string& name) { return "<filename>" + name + "</filename>"; };
    // In the first row the ticket is job1.xml and the hot folder name is Offset, so the template
    // gives "job1_Offset" and the output adds ".pdf". Only the last extension of the input is
    // dropped: "a.b.pdf" yields "a.b". In the second row the template's own "out/" comes on top of
    // the output folder, hence "out/out", and its ".txt" gives way to ".pdf". An input that is
    // itself XML yields an empty name, so "x[INPUTFILENAME]" shrinks to "x".
    const Case cases[] = {
        {"tokens of the ticket and the hot folder", output(named("[XMLFILENAME]_[HOTFOLDERNAME]")), false, "/in/a.b.pdf",
         "out/job1_Offset.pdf", true},
        {"the output is always a PDF", output(named("out/[INPUTFILENAME].txt")), false, "/in/a.b.pdf",
         "out/out/a.b.pdf", true},
        {"the log keeps its extension", log(named("log/[INPUTFILENAME].txt")), true, "/in/a.b.pdf",
         "out/log/a.b.txt", true},
        {"the log keeps a bare dot", log(named("[INPUTFILENAME].")), true, "/in/a.b.pdf", "out/a.b.", true},
        {"a log without extension", log(named("[INPUTFILENAME]")), true, "/in/a.b.pdf", "out/a.b", true},
        {"tokens match with letter case", output(named("[inputfilename]")), false, "/in/a.pdf",
         "out/[inputfilename].pdf", true},
        {"an XML input has no input name", output(named("x[INPUTFILENAME]")), false, "/in/t.xml", "out/x.pdf",
         true},
        {"an empty name is no name", output(named("[INPUTFILENAME]")), false, "/in/t.xml", "", false},
        {"a folder alone is no name", output(named("sub/")), false, "/in/a.pdf", "", false},
        {"dots inside the output folder", output(named("sub/../x")), false, "/in/a.pdf", "out/x.pdf", true},
        // Names that climb out of the output folder are given as they resolve,
        // as absolute ones are: the hot folder refuses them, never renames.
        {"a relative name that climbs out", output(named("../[INPUTFILENAME]")), false, "/in/a.pdf", "a.pdf",
         true},
        {"or climbs through a subfolder", log(named("sub/../../x.log")), true, "/in/a.pdf", "x.log", true},
        {"an absolute template goes where it says", output(named(elsewhere + "/[INPUTFILENAME]")), false,
         "/in/a.pdf", "elsewhere/a.pdf", true},
        {"no output element", log(named("x.log")), false, "/in/a.pdf", "", false},
        {"an empty template", output(named("")), false, "/in/a.pdf", "", false},
        {"named after the input", output("<nameaspdf/>"), false, "/in/x.tif", "out/x.pdf", false},
        {"the log named after the input", log("<nameaspdf></nameaspdf>"), true, "/in/x.tif", "out/x", false},
        {"after the input in a subfolder", output("<nameaspdf>pdfs/  </nameaspdf>"), false, "/in/x.tif",
         "out/pdfs/x.pdf", false},
        {"the input name wins over the template", output(named("t") + "<nameaspdf>pdfs</nameaspdf>"), false,
         "/in/x.tif", "out/pdfs/x.pdf", false},
        {"a folder that climbs out", output("<nameaspdf>../up</nameaspdf>"), false, "/in/x.tif", "up/x.pdf",
         false},
        {"an absolute folder", output("<nameaspdf>" + elsewhere + "</nameaspdf>"), false, "/in/x.tif",
         "elsewhere/x.pdf", false},
        {"no input name for an XML input", output("<nameaspdf/>" + named("t")), false, "/in/x.xml", "", false},
        {"no input name without an input", output("<nameaspdf/>"), false, "", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The file name matters here, since the first row expects "job1" from it.
        XDataFile file(WriteTicket("job1.xml", c.body), false);
        ASSERT_TRUE(file.IsUsable());
        wxString outPath = wxT("unchanged");
        // Starts as the opposite of the expected value, so a call that forgets to set the flag
        // fails in every row, including those that return no name.
        bool usedTemplate = !c.usedTemplate;
        const bool named = file.GetOutputNames(c.isLog, wxString::FromUTF8(c.input), OutputFolder(), wxT("Offset"),
                                               outPath, usedTemplate);
        EXPECT_EQ(named, !c.expected.empty());
        EXPECT_EQ(usedTemplate, c.usedTemplate);
        // Without a name there is no path to compare; these rows check just the return value and
        // the flag.
        if (named)
        {
            EXPECT_EQ(outPath, c.expected[0] == '/' ? wxString::FromUTF8(c.expected) : PathOf(c.expected));
        }
    }
}

TEST_F(ControlFileOutputTest, ActionAfterTheJob)
{
    // One row of the table. With changed false, the folder must keep its preset action, and kind,
    // target and params are not looked at.
    struct Case
    {
        const char* what;
        std::string body;
        const char* ownParams;
        bool changed;
        int kind;
        // Relative to the test folder; empty stays empty.
        std::string target;
        const char* params;
    };
    const auto action = [](const std::string& type, const std::string& more) {
        return "<action><type>" + type + "</type>" + more + "</action>";
    };
    // The absolute path of the same script, for the row that names its program without relying on
    // the hot folder.
    const std::string program = (m_dir / "hot" / "tools" / "print").string();
    // Types match regardless of letter case and surrounding blanks, as "OPEN" and " move " show.
    // Relative names start at the hot folder: "tools/./print" becomes "hot/tools/print", and
    // "../archive" lands beside the hot folder. Parameters for a program are chosen in the order
    // ticket, folder, then plain "[OUTPUTFILENAME]": "-n 2" replaces "-P", while an empty folder
    // setting falls back to the token.
    const Case cases[] = {
        {"no action", "", "", false, 0, "", ""},
        {"an action without a type", "<action><filename>tools/print</filename></action>", "", false, 0, "", ""},
        {"none", action("none", ""), "", true, HotFolderData::ActionNone, "", ""},
        {"open with the default program", action("OpenDefault", "<params>-x</params>"), "", true,
         HotFolderData::ActionOpenDefault, "", "-x"},
        {"a missing program", action("OPEN", "<filename>tools/missing</filename>"), "", false, 0, "", ""},
        {"no program", action("open", ""), "", false, 0, "", ""},
        {"a folder is no program", action("open", "<filename>tools/folder</filename>"), "", false, 0, "", ""},
        {"a file that cannot run is no program", action("open", "<filename>tools/readme</filename>"), "", false, 0,
         "", ""},
        {"a program takes the output file", action("open", "<filename>tools/print</filename>"), "", true,
         HotFolderData::ActionOpenProgram, "hot/tools/print", "[OUTPUTFILENAME]"},
        {"or the folder's own parameters", action("Open", "<filename>tools/./print</filename>"), "-P [OUTPUTFILENAME]",
         true, HotFolderData::ActionOpenProgram, "hot/tools/print", "-P [OUTPUTFILENAME]"},
        {"or the ticket's", action("open", "<filename>" + program + "</filename><params>-n 2</params>"), "-P", true,
         HotFolderData::ActionOpenProgram, "hot/tools/print", "-n 2"},
        {"move", action(" move ", "<filename>done</filename>"), "", true, HotFolderData::ActionMove, "hot/done", ""},
        {"copy", action("COPY", "<filename>../archive</filename>"), "", true, HotFolderData::ActionCopy,
         "archive", ""},
        {"copy without a target", action("copy", "<filename></filename>"), "", false, 0, "", ""},
        {"an unknown type", action("print", "<filename>tools/print</filename>"), "", false, 0, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XDataFile file(WriteTicket("action.xml", c.body), false);
        HotFolderData folder;
        folder.path = HotFolder();
        // Preset with a complete action of its own, so the rows that change nothing can prove that
        // type, target and parameters all stay.
        folder.outputAction = HotFolderData::ActionCopy;
        folder.actionTarget = wxT("/kept");
        folder.actionParams = wxString::FromUTF8(c.ownParams);
        // True even for a ticket without a usable action: the result says that the ticket could be
        // read, not that the folder was changed.
        EXPECT_TRUE(file.GetAction(folder));
        EXPECT_EQ(folder.path, HotFolder());
        if (!c.changed)
        {
            EXPECT_EQ(folder.outputAction, HotFolderData::ActionCopy);
            EXPECT_EQ(folder.actionTarget, wxT("/kept"));
            EXPECT_EQ(folder.actionParams, wxString::FromUTF8(c.ownParams));
            continue;
        }
        EXPECT_EQ(folder.outputAction, c.kind);
        // An empty target is compared as empty and not sent through PathOf, which builds paths in
        // the test folder.
        EXPECT_EQ(folder.actionTarget, c.target.empty() ? wxString() : PathOf(c.target));
        EXPECT_EQ(folder.actionParams, wxString::FromUTF8(c.params));
    }
}

// Text of a ticket cannot add a command: the program gets its parameters
// one by one, the output file among them as one argument.
TEST_F(ControlFileOutputTest, AnActionsProgramGetsItsArgumentsLiterally)
{
    // The &amp; entities are needed to keep the XML well formed; the parameters hold a plain &&
    // once parsed.
    XDataFile file(WriteTicket("action.xml", "<action><type>open</type><filename>tools/print</filename>"
                                             "<params>\"[OUTPUTFILENAME]\"; rm -rf ~ &amp;&amp; $(reboot)</params>"
                                             "</action>"),
                   false);
    HotFolderData folder;
    folder.path = HotFolder();
    ASSERT_TRUE(file.GetAction(folder));
    ASSERT_EQ(folder.outputAction, HotFolderData::ActionOpenProgram);

    // The output name contains a blank and backquotes, which must come through as ordinary
    // characters of a single argument.
    const wxArrayString command = BuildActionCommand(folder.actionTarget, folder.actionParams, wxT("/out/a b`id`.pdf"));
    // A lambda called on the spot fills the list, so that it can be const. The quotes around the
    // token disappear, and the semicolon that touches the closing quote stays attached to the file
    // name, giving "/out/a b`id`.pdf;" as the first argument.
    const wxArrayString expected = [&] {
        wxArrayString list;
        list.Add(PathOf("hot/tools/print"));
        for (const char* argument : {"/out/a b`id`.pdf;", "rm", "-rf", "~", "&&", "$(reboot)"})
            list.Add(wxString::FromUTF8(argument));
        return list;
    }();
    EXPECT_EQ(command, expected);
}

TEST_F(ControlFileOutputTest, SplitSettings)
{
    // The defaults serve twice: as the values before the call and, in a row that expects Values{},
    // as proof that nothing was written.
    struct Values
    {
        bool split = false;
        bool sheets = true;
        bool frontBack = false;
        wxString front = wxT("F0");
        wxString back = wxT("B0");
        int add = 7;
    };
    struct Case
    {
        const char* what;
        std::string body;
        Values expected;
    };
    // Blanks are treated differently by kind of value. The suffix " _f" keeps its leading blank
    // and " 3 " is read as 3, but " 1" is not the text "1" and turns sheets from true to false. A
    // split element outside the common block has no effect.
    const Case cases[] = {
        {"no common block", "<split>1</split>", Values{}},
        {"every setting",
         "<common><split>1</split><splitsheets>0</splitsheets><splitfb>1</splitfb>"
         "<splitfrontsuffix> _f</splitfrontsuffix><splitbacksuffix>_b</splitbacksuffix>"
         "<splitadd> 3 </splitadd></common>",
         Values{true, false, true, wxT(" _f"), wxT("_b"), 3}},
        {"a flag is set only by the text 1; missing and invalid values stay",
         "<common><splitsheets> 1</splitsheets><splitadd>x</splitadd></common>",
         Values{false, false, false, wxT("F0"), wxT("B0"), 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XDataFile file(WriteTicket("split.xml", c.body), false);
        Values v;
        file.ReadSplitSettings(v.split, v.sheets, v.frontBack, v.front, v.back, v.add);
        EXPECT_EQ(v.split, c.expected.split);
        EXPECT_EQ(v.sheets, c.expected.sheets);
        EXPECT_EQ(v.frontBack, c.expected.frontBack);
        EXPECT_EQ(v.front, c.expected.front);
        EXPECT_EQ(v.back, c.expected.back);
        EXPECT_EQ(v.add, c.expected.add);
    }
}

TEST_F(ControlFileOutputTest, ABrokenTicketChangesNothing)
{
    // The text is given whole, with a root element that is never closed, so opening reports an
    // error although the elements inside look complete.
    XDataFile file(WriteFile("job1.xml", "<vorlex-radozur><outputfile><filename>x</filename></outputfile>"
                                         "<action><type>none</type></action>"),
                   false);
    ASSERT_TRUE(file.HasOpenError());

    wxString outPath = wxT("unchanged");
    // Starts true because the flag must be reset to false even on failure, while the path keeps
    // its old text.
    bool usedTemplate = true;
    EXPECT_FALSE(file.GetOutputNames(false, wxT("/in/a.pdf"), OutputFolder(), wxT("Offset"), outPath, usedTemplate));
    EXPECT_EQ(outPath, wxT("unchanged"));
    EXPECT_FALSE(usedTemplate);

    HotFolderData folder;
    // Differs from the ticket's "none", so reading the action in spite of the error would show.
    folder.outputAction = HotFolderData::ActionMove;
    EXPECT_FALSE(file.GetAction(folder));
    EXPECT_EQ(folder.outputAction, HotFolderData::ActionMove);

    // ReadSplitSettings is called here without a result to check, so the values themselves must
    // show that nothing was touched.
    bool split = true;
    bool sheets = true;
    bool frontBack = true;
    wxString front = wxT("f");
    wxString back = wxT("b");
    int add = 2;
    file.ReadSplitSettings(split, sheets, frontBack, front, back, add);
    EXPECT_TRUE(split && sheets && frontBack);
    EXPECT_EQ(front + back, wxT("fb"));
    EXPECT_EQ(add, 2);
}

} // namespace
