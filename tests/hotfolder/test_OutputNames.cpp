/*
 * Checks how hot folder jobs get their output, log and folder names, and the start check and split
 * settings that go with them. Each test works in a temporary tree with a hot folder `Jobs` and its
 * `out-Jobs` inside, described by one HotFolderData and one HotFolderOptions that the test adjusts
 * before a call. The naming tests call MakeOutputNames with a job kind and perhaps a parsed
 * ticket, then compare the filled OutputNames with paths built by Out(). Expected parts such as
 * `_imposed` and `More` come from the English text table, which the suite loads once before its
 * first test.
 */
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ExportSetting.h"
#include "HotFolderData.h"
#include "HotFolderLayout.h"
#include "HotFolderOptions.h"
#include "LengthUnit.h"
#include "OutputNames.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "XDataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>

#include <wx/init.h>

namespace
{
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so the folder tree and the options start
// fresh every time, while the static initializer lives for the whole suite.
class OutputNamesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // wxWidgets is initialized before any text work, and the table is built before the
        // language file is loaded. A failed load is fatal here, because the expected names depend
        // on the English texts.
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

    void SetUp() override
    {
        m_hot = m_root.FsPath() / "Jobs";
        fs::create_directories(m_hot / "out-Jobs");
        // The path ends with a slash because the tests append bare file names to it, as in
        // `m_folder.path + "a.pdf"`.
        m_folder.path = wxString::FromUTF8(m_hot.string() + "/");
        m_folder.name = "Jobs";
    }

    // A ticket in the hot folder with the body under the root element.
    std::unique_ptr<XDataFile> Ticket(const std::string& name, const std::string& body)
    {
        const fs::path path = m_hot / name;
        // The stream is a temporary that dies at the end of this statement. That closes and
        // flushes the file before XDataFile opens it below.
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<vorlex-radozur>" << body
                            << "</vorlex-radozur>\n";
        return std::make_unique<XDataFile>(wxString::FromUTF8(path.string()), false);
    }

    // An empty name gives the folder with a trailing separator, since joining a path with an empty
    // part appends one. The first test relies on this when it compares outputFolder.
    std::string Out(const std::string& name) const { return (m_hot / "out-Jobs" / name).string(); }

    TempFolder m_root;
    fs::path m_hot;
    HotFolderData m_folder;
    HotFolderOptions m_options;
};

TEST_F(OutputNamesTest, NamesByKindRenameAndReportSettings)
{
    struct Case
    {
        const char* what;
        int kind;
        bool rename;
        int xml; // "/Main/HotOutputXML": 0 text, 1 XML, 3 XML named .log
        const char* output;
        const char* log;
    };
    // With renaming on, `More` goes into both names of a multi-input job but `_imposed` into the
    // output name only: a.pdf gives aMore_imposed.pdf and aMore.log. With renaming off, a
    // multi-input job is named like a plain one.
    const Case cases[] = {
        {"plain", JobOfFolder, false, 0, "a.pdf", "a.log"},
        {"renamed: the suffix on the output only", JobOfFolder, true, 0, "a_imposed.pdf", "a.log"},
        {"multi-input, renamed", JobOfMultiInput, true, 0, "aMore_imposed.pdf", "aMore.log"},
        {"multi-input, not renamed", JobOfMultiInput, false, 0, "a.pdf", "a.log"},
        {"XML report", JobOfFolder, false, 1, "a.pdf", "aLog.xml"},
        {"XML report named .log", JobOfFolder, false, 3, "a.pdf", "a.log"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_options.renameOutput = c.rename;
        // Value 0 clears both flags, 1 sets the first and 3 sets both. So aLog.xml is expected for
        // 1 alone, and 3 keeps the name a.log.
        m_options.xmlLog = c.xml > 0;
        m_options.xmlLogNamedLog = c.xml == 3;
        OutputNames names;
        // The input lies in /drop, outside the hot folder, and the names must still land in
        // out-Jobs: only the base name is taken from the input path.
        MakeOutputNames("/drop/a.pdf", names, m_folder, c.kind, nullptr, nullptr, wxString(),
                        m_options);
        EXPECT_EQ(names.outputFolder.utf8_string(), Out(""));
        EXPECT_EQ(names.outputFile.utf8_string(), Out(c.output));
        EXPECT_EQ(names.logFile.utf8_string(), Out(c.log));
        EXPECT_TRUE(NamesInsideOutputFolder(names));
    }
}

TEST_F(OutputNamesTest, NamesFromATicket)
{
    m_folder.xmlControl = true;
    // This lies beside the hot folder under the temporary root and is never created; the naming is
    // checked on paths alone.
    const std::string outside = (m_root.FsPath() / "elsewhere").string();
    struct Case
    {
        const char* what;
        std::string body;
        bool rename;
        bool xmlLog;
        // Both expectations are full paths, because a ticket can point out of out-Jobs. One name
        // outside is enough to make `inside` false.
        std::string output;
        std::string log;
        bool inside;
    };
    // Relative names resolve from out-Jobs. `../../x.txt` climbs from out-Jobs to Jobs and then to
    // the temporary root, giving x.txt there; it has an extension already, so no .log is added.
    // `report` has none and becomes report.log, or reportLog.xml under the XML setting.
    const Case cases[] = {
        {"named after the ticket", "", false, false, Out("order.pdf"), Out("order.log"), true},
        {"a log name without extension", "<logfile><filename>report</filename></logfile>", false,
         false, Out("order.pdf"), Out("report.log"), true},
        {"the same under the XML setting", "<logfile><filename>report</filename></logfile>", false,
         true, Out("order.pdf"), Out("reportLog.xml"), true},
        {"a trailing full stop keeps the name bare",
         "<logfile><filename>report.</filename></logfile>", false, false, Out("order.pdf"),
         Out("report."), true},
        {"a given output name is kept with the rename setting",
         "<outputfile><filename>[HOTFOLDERNAME]-x</filename></outputfile>", true, false,
         Out("Jobs-x.pdf"), Out("order.log"), true},
        {"named after the listed input, renamed",
         "<inputfiles><file><filename>in/b.pdf</filename></file></inputfiles>"
         "<outputfile><nameaspdf></nameaspdf></outputfile>",
         true, false, Out("b_imposed.pdf"), Out("order.log"), true},
        {"an absolute name outside the output folder",
         "<outputfile><filename>" + outside + "/x</filename></outputfile>", false, false,
         outside + "/x.pdf", Out("order.log"), false},
        {"a relative name climbing out is kept as it resolves, to be refused",
         "<logfile><filename>../../x.txt</filename></logfile>", false, false, Out("order.pdf"),
         m_root.FsPath().string() + "/x.txt", false},
    };
    // The ticket lists in/b.pdf relative to the hot folder, so the file is put there before any
    // ticket is read.
    fs::create_directories(m_hot / "in");
    std::ofstream(m_hot / "in" / "b.pdf") << "%%EOF";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_options.renameOutput = c.rename;
        m_options.xmlLog = c.xmlLog;
        // Each case overwrites order.xml and parses it anew, so nothing of an earlier body is left
        // over.
        auto ticket = Ticket("order.xml", c.body);
        const wxString ticketPath = m_folder.path + "order.xml";
        OutputNames names;
        // The ticket stands both as the input and as the ticket path, which is why an empty body
        // gives order.pdf and order.log.
        MakeOutputNames(ticketPath, names, m_folder, JobOfFolder, ticket.get(), nullptr, ticketPath,
                        m_options);
        EXPECT_EQ(names.outputFile.utf8_string(), c.output);
        EXPECT_EQ(names.logFile.utf8_string(), c.log);
        EXPECT_EQ(NamesInsideOutputFolder(names), c.inside);
    }
}

TEST_F(OutputNamesTest, TicketNamesAreWorkedOutOncePerFolderStep)
{
    m_folder.xmlControl = true;
    auto ticket = Ticket("t.xml", "<outputfile><filename>first</filename></outputfile>");
    // The flag goes in by address. The first call works out the ticket's names and clears it; a
    // call that finds it cleared leaves the output name as it stands.
    bool pending = true;
    OutputNames names;
    MakeOutputNames(m_folder.path + "a.pdf", names, m_folder, JobOfFolder, ticket.get(), &pending,
                    wxString(), m_options);
    EXPECT_FALSE(pending);
    EXPECT_EQ(names.outputFile.utf8_string(), Out("first.pdf"));
    // No call would produce this value, so it survives only if the second call leaves the field
    // alone, although the input has changed to b.pdf.
    names.outputFile = "kept";
    MakeOutputNames(m_folder.path + "b.pdf", names, m_folder, JobOfFolder, ticket.get(), &pending,
                    wxString(), m_options);
    EXPECT_EQ(names.outputFile, "kept");
}

// A job may start once its folder has its template and its output folder;
// files an earlier job left under its names do not stop it (it takes free
// names when claimed).
TEST_F(OutputNamesTest, ChecksBeforeAJobStarts)
{
    const fs::path templateFile =
        HotFolderLayout::TemplateFile(m_folder.path, m_folder.name).utf8_string();
    // Every call starts with empty names, so a result never depends on names from the call before.
    const auto prepare = [&](int kind)
    {
        OutputNames names;
        return PrepareJobOutputs(m_folder, m_folder.path + "a.pdf", names, kind, nullptr, nullptr,
                                 wxString(), m_options);
    };
    m_options.renameOutput = false;
    EXPECT_FALSE(prepare(JobOfFolder)); // no template
    fs::create_directories(templateFile.parent_path());
    // The content is no job at all, yet the next check passes: the start check does not depend on
    // the template being loadable.
    std::ofstream(templateFile) << "not a job";
    EXPECT_TRUE(prepare(JobOfFolder));
    // Read-only files of an earlier job under the job's names.
    std::ofstream(Out("a.pdf")) << "old";
    ::chmod(Out("a.pdf").c_str(), 0444);
    std::ofstream(Out("a.log")) << "old";
    ::chmod(Out("a.log").c_str(), 0444);
    EXPECT_TRUE(prepare(JobOfFolder));
    // With renaming off, the multi-input kind also uses a.pdf and a.log, so it meets the same
    // read-only files.
    EXPECT_TRUE(prepare(JobOfMultiInput));
    // No output folder.
    fs::remove_all(m_hot / "out-Jobs");
    EXPECT_FALSE(prepare(JobOfMultiInput));
}

// A template that splits its output: its split settings are read for the
// names of the parts.
TEST_F(OutputNamesTest, ASplittingTemplatesSettingsAreRead)
{
    const wxString templateFile = HotFolderLayout::TemplateFile(m_folder.path, m_folder.name);
    fs::create_directories(fs::path(templateFile.utf8_string()).parent_path());
    {
        // The controller lives in its own block and is destroyed before the saved template is read
        // back.
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        CSkupMont& job = *controller.GetJob();
        ExportSetting& setting = job.exportsetting;
        setting.Split = true;
        setting.SplitSheets = true;
        setting.SplitFrontBack = false;
        // The two numbers differ on purpose of the check below: the expected width of 2 matches
        // SplitAdd and not SplitNumber. The two flags above differ likewise, so a swap would show.
        setting.SplitNumber = 1;
        setting.SplitAdd = 2;
        ASSERT_TRUE(
            controller.SaveToFile(false, templateFile, "Jobs.vlx", false, false, false, false));
    }
    TemplateSplit split;
    ASSERT_TRUE(ReadTemplateSplitSettings(templateFile, split));
    EXPECT_TRUE(split.splitSheets);
    EXPECT_FALSE(split.splitFrontBack);
    EXPECT_EQ(split.numberWidth, 2);
}

// The endings a job's number goes before: what the naming added after the
// base name, or a ticket name's extension.
TEST_F(OutputNamesTest, TheEndingsOfTheNames)
{
    m_options.renameOutput = true;
    OutputNames names;
    MakeOutputNames(m_folder.path + "a.pdf", names, m_folder, JobOfMultiInput, nullptr, nullptr,
                    wxString(), m_options);
    EXPECT_TRUE(names.outputFile.EndsWith(names.outputEnding)) << names.outputFile;
    EXPECT_EQ(names.outputEnding, GetText(TXT_FILENAME_SUFFIX) + ".pdf");
    // `More` counts as part of the base name and not of the ending, so the log aMore.log has the
    // ending .log, while the output ending includes the suffix: _imposed.pdf.
    EXPECT_EQ(names.logEnding, ".log");
    EXPECT_TRUE(names.logFile.EndsWith(GetText(TXT_FILENAME_MORE) + ".log")) << names.logFile;

    m_folder.xmlControl = true;
    auto ticket = Ticket("t.xml", "<outputfile><filename>[XMLFILENAME]-x.pdf</filename></outputfile>"
                                  "<logfile><filename>rep</filename></logfile>");
    // The same object is filled again, so the old endings must be replaced. Renaming is still on,
    // but a name given by the ticket gets no suffix, and the ending shrinks from _imposed.pdf to
    // .pdf. `[XMLFILENAME]` becomes `t` from the ticket path, not `a` from the input.
    MakeOutputNames(m_folder.path + "a.pdf", names, m_folder, JobOfFolder, ticket.get(), nullptr,
                    m_folder.path + "t.xml", m_options);
    EXPECT_EQ(names.outputFile.utf8_string(), Out("t-x.pdf"));
    EXPECT_EQ(names.outputEnding, ".pdf");
    EXPECT_EQ(names.logFile.utf8_string(), Out("rep.log"));
    EXPECT_EQ(names.logEnding, ".log");
}
} // namespace
