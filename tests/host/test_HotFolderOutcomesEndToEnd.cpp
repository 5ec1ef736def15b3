// Every outcome of the hot-folder service reaches the operator, through the
// launcher and the built viewer in hot-folder mode on a real folder tree:
// each job's end, each file or folder that is not taken, the ends completed
// or given up after kills, a job broken off by SIGTERM and the stop itself
// give one line on the service's output that names the file, and a report
// where the outcome has one. Waits of the scan (a ticket's time-out, a
// file's quiet time) are ticked through the service's test clock. The test
// waits in bounded loops and never asserts a duration.

#include "HotFolderServiceProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace hotservice;

namespace {

void WriteTicket(const fs::path& path, const std::string& body)
{
    const fs::path part = path.parent_path().parent_path() / (path.filename().string() + ".part");
    std::ofstream(part) << "<?xml version=\"1.0\"?>\n<vorlex-radozur>" << body << "</vorlex-radozur>\n";
    fs::rename(part, path);
}

// Makes the named folder one that works with tickets, in the settings file
// before the service starts.
void SetTicketFolder(const Home& home, const std::string& name)
{
    fs::path settings;
    for (const auto& entry : fs::recursive_directory_iterator(home.Root() / "config"))
        if (entry.path().extension() == ".settings")
            settings = entry.path();
    ASSERT_FALSE(settings.empty());
    std::istringstream in(ReadFile(settings));
    std::string text;
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && line.compare(0, 2, "s ") == 0 &&
            line.substr(0, equals).find(name + "\\") != std::string::npos)
        {
            std::vector<std::string> fields;
            std::istringstream value(line.substr(equals + 1));
            for (std::string field; std::getline(value, field, ',');)
                fields.push_back(field);
            if (fields.size() == 12)
            {
                fields[7] = "1";
                line = line.substr(0, equals + 1);
                for (std::size_t i = 0; i < fields.size(); ++i)
                    line += (i ? "," : "") + fields[i];
            }
        }
        text += line + "\n";
    }
    std::ofstream(settings, std::ios::trunc) << text;
}

// The lines of the output that start with the service's prefix and then
// the text.
std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("hot folders: " + text, 0) == 0)
            lines.push_back(line);
    return lines;
}

// The report a line names after "; report: ".
fs::path ReportOf(const std::string& line)
{
    const std::size_t at = line.rfind("; report: ");
    return at == std::string::npos ? fs::path() : fs::path(line.substr(at + 10));
}

struct Row
{
    const char* what;
    std::string line;   // the line's start: its kind and the file it names
    bool report;        // the line names a report that is there
    std::string holds;  // a text the report (or, without one, the line) holds
};

// Checks that each row has exactly one line, the report it names and the
// text it holds.
void CheckRows(const std::string& output, const std::vector<Row>& rows)
{
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::vector<std::string> lines = LinesStartingWith(output, row.line);
        ASSERT_EQ(lines.size(), 1u) << output;
        if (!row.report)
        {
            EXPECT_NE(lines[0].find(row.holds), std::string::npos) << lines[0];
            continue;
        }
        const fs::path report = ReportOf(lines[0]);
        ASSERT_TRUE(fs::is_regular_file(report)) << lines[0];
        EXPECT_NE(ReadFile(report).find(row.holds), std::string::npos) << ReadFile(report);
    }
}

} // namespace

// The table of outcomes: done; export failed; a PDF without pages; ticket
// refused; timed out; unreadable file; folder dropped in; newline and bytes
// not UTF-8 in a name; held back; end completed after a kill; given up;
// broken off by SIGTERM; stopped.
TEST(HotFolderOutcomesEndToEnd, EveryOutcomeGivesOneLineNamingItsFile)
{
    Home home("vlxhote2eoutcomes");
    // Without the right to read and write anywhere, a file the service may
    // not read and an output folder it may not write are what they are for
    // an operator's service.
    std::vector<std::string> wrapper;
    bool permissionsHold = ::geteuid() != 0;
    if (!permissionsHold && ::access("/usr/bin/setpriv", X_OK) == 0)
    {
        wrapper = {"/usr/bin/setpriv", "--inh-caps=-dac_override,-dac_read_search",
                   "--bounding-set=-dac_override,-dac_read_search", "--"};
        permissionsHold = true;
    }
    std::map<std::string, std::string> hot;
    for (const char* name : {"Done", "Tix", "Wait", "Unread", "Locked", "Kill", "Twice", "Term"})
        hot[name] = home.AddFolder(name, home.Template());
    SetTicketFolder(home, "Tix");
    SetTicketFolder(home, "Wait");
    const auto path = [&](const std::string& folder, const std::string& name) { return hot[folder] + name; };
    const fs::path clock = home.Root() / "clock";
    std::ofstream(clock) << "0\n";
    const std::string clockEnv = "VLX_HOTFOLDER_TEST_CLOCK=" + clock.string();

    // Killed twice while exporting: given up at the next start, which then
    // is killed itself once another job's outputs are final.
    Drop(home.Pages(), path("Twice", "g.pdf"));
    for (int round = 0; round < 2; ++round)
    {
        Service killed(home, home.Root() / ("killed" + std::to_string(round) + ".log"),
                       {"VLX_HOTFOLDER_TEST_STEP=exporting:kill"});
        ASSERT_TRUE(WaitFor([&] { return killed.Printed("test hook: kill at exporting"); })) << killed.Output();
        EXPECT_NE(killed.WaitEnd(), 0) << killed.Output();
    }
    Drop(home.Pages(), path("Kill", "k.pdf"));
    std::string givenUp;
    {
        Service killed(home, home.Root() / "killed-final.log", {"VLX_HOTFOLDER_TEST_STEP=outputs-final:kill"});
        ASSERT_TRUE(WaitFor([&] { return killed.Printed("test hook: kill at outputs-final"); })) << killed.Output();
        EXPECT_NE(killed.WaitEnd(), 0) << killed.Output();
        givenUp = killed.Output();
    }
    CheckRows(givenUp, {{"given up", "job given up after two interruptions: " + path("Twice", "g.pdf") + "; report: ",
                         true, "interrupted twice"}});

    // The rows that wait for the scan, dropped first: a ticket whose input
    // never comes, a file the service may not read.
    WriteTicket(path("Wait", "w.xml"),
                "<inputfiles><file><filename>never.pdf</filename></file><timeout>40</timeout></inputfiles>");
    if (permissionsHold)
    {
        Drop(home.Pages(), path("Unread", "u.pdf"));
        fs::permissions(path("Unread", "u.pdf"), fs::perms::none, fs::perm_options::replace);
        Drop(home.Pages(), path("Locked", "l.pdf"));
        fs::permissions(hot["Locked"] + "out-Locked",
                        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::replace);
    }
    else
        std::cout << "[ skipped rows ] unreadable file, held back: the service runs with the right to read and "
                     "write anywhere and setpriv is missing\n";
    WriteTicket(path("Tix", "r.xml"), "<inputfiles><file><filename>" + home.Pages().string() +
                                          "</filename></file></inputfiles>");
    // A collection of the ticket folder's multi-input folder: its job is
    // known by its ticket, after which its output and report are named.
    Drop(home.Pages(), path("Tix", "m-in-Tix/c1.pdf"));
    WriteTicket(path("Tix", "m-in-Tix/order.xml"),
                "<inputfiles><file><filename>c1.pdf</filename></file></inputfiles>");
    std::ofstream(path("Done", "bad.pdf")) << "%PDF-1.4\nthis is no PDF body\n%%EOF\n";
    const CommandResult empty = RunCommand("qpdf --empty " + ShellQuote(path("Done", "empty.pdf")) + " 2>&1");
    ASSERT_EQ(empty.status, 0) << empty.output;
    Drop(home.Pages(), path("Done", "new\nline.pdf"));
    Drop(home.Pages(), path("Done", "caf\xE9.pdf"));
    fs::create_directories(path("Done", "scans"));
    Drop(home.Pages(), path("Done", "scans") + "/inside.pdf");

    Service service(home, home.Root() / "service.log", {clockEnv}, wrapper);
    ASSERT_TRUE(service.Started());
    Drop(home.Pages(), path("Done", "d.pdf"));
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + path("Done", "d.pdf")); })) << service.Output();
    // Both waits have begun: past the ticket's time-out and a file's thirty
    // seconds of quiet.
    std::ofstream(clock, std::ios::trunc) << "45000\n";
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job failed: " + path("Wait", "w.xml")); })) << service.Output();
    if (permissionsHold)
    {
        ASSERT_TRUE(WaitFor([&] { return service.Printed("job failed: " + path("Unread", "u.pdf")); }))
            << service.Output();
    }
    ASSERT_TRUE(WaitFor([&] { return service.Printed("folder not taken: " + path("Done", "scans")); }))
        << service.Output();
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + path("Tix", "m-in-Tix/order.xml")); }))
        << service.Output();
    // Later cycles tell none of them again.
    Drop(home.Pages(), path("Done", "d2.pdf"));
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + path("Done", "d2.pdf")); })) << service.Output();
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    const std::string output = service.Output();

    std::vector<Row> rows = {
        {"done", "job done: " + path("Done", "d.pdf") + "; report: ", true, "Output file: "},
        // The viewer's own reason, which the engine reports while the job
        // waits, is in the job's report.
        {"export failed", "job failed: " + path("Done", "bad.pdf") + ": ", true,
         "unable to find trailer dictionary while recovering damaged file: " + path("Done", "bad.pdf")},
        // The line names the file once; its report says which file.
        {"a PDF without pages", "job failed: " + path("Done", "empty.pdf") + ": The file has no pages; report: ", true,
         "The file " + path("Done", "empty.pdf") + " has no pages."},
        {"ticket refused", "job failed: " + path("Tix", "r.xml") + ": The control file was refused: ", true,
         "outside the hot folder and the trusted folders"},
        {"a collection of a ticket folder",
         "job done: " + path("Tix", "m-in-Tix/order.xml") + "; report: " + path("Tix", "out-Tix/orderMore.log"),
         true, "Output file: " + path("Tix", "out-Tix/orderMore_imposed.pdf")},
        {"timed out", "job failed: " + path("Wait", "w.xml") + ": the files it lists did not come within its time-out",
         true, "never.pdf"},
        {"folder dropped in", "folder not taken: " + path("Done", "scans") + ": folders are not taken; report: ",
         true, "folders are not taken as jobs"},
        {"newline in a name", path("Done", "new\\nline.pdf") + ": the name holds a character", false,
         "the file is left aside"},
        {"bytes not UTF-8 in a name", path("Done", "caf\\xE9.pdf") + ": the name is not valid UTF-8", false,
         "the file is left aside"},
        {"end completed after a kill",
         "job done (its end was completed after a restart): " + path("Kill", "k.pdf") + "; report: ", true,
         "its end was completed after the restart"},
        {"stopped", "hot folders stopped", false, "stopped"},
    };
    if (permissionsHold)
    {
        rows.push_back({"unreadable file",
                        "job failed: " + path("Unread", "u.pdf") + ": the file cannot be read (Permission denied)",
                        true, "cannot be read (Permission denied)"});
        rows.push_back({"held back", "job held back: " + path("Locked", "l.pdf") + ": ", false,
                        "its report cannot be written in"});
    }
    CheckRows(output, rows);
    // No name split a line: the newline's second half begins none.
    EXPECT_EQ(output.find("\nline.pdf"), std::string::npos) << output;
    // The example template fits its sheet: a job done has no check error.
    const std::string done = ReadFile(hot["Done"] + "out-Done/d.log");
    EXPECT_EQ(done.find("The layout does not fit the printable area of the sheet."), std::string::npos) << done;
    EXPECT_EQ(done.find("Errors:"), std::string::npos) << done;
    // The completed end's report keeps its output name and its check.
    const std::string completed = ReadFile(hot["Kill"] + "out-Kill/k.log");
    EXPECT_NE(completed.find("Output file: " + hot["Kill"] + "out-Kill/k_imposed.pdf"), std::string::npos) << completed;
    // Files that failed lie beside their reports; a folder dropped in and
    // names left aside stay where they were.
    EXPECT_TRUE(fs::exists(hot["Wait"] + "out-Wait/w.xml"));
    EXPECT_TRUE(fs::exists(hot["Tix"] + "out-Tix/r.xml"));
    EXPECT_TRUE(fs::exists(hot["Done"] + "out-Done/bad.pdf"));
    EXPECT_TRUE(fs::exists(path("Done", "scans") + "/inside.pdf"));
    EXPECT_TRUE(fs::exists(path("Done", "new\nline.pdf")));
    if (permissionsHold)
    {
        EXPECT_TRUE(fs::exists(hot["Unread"] + "out-Unread/u.pdf"));
        EXPECT_TRUE(fs::exists(path("Locked", "l.pdf")));
    }

    // Broken off by SIGTERM: the job's line says it is redone, and the
    // stop has the last line. (The held file goes first: this service may
    // write where the last one could not.)
    fs::remove(path("Locked", "l.pdf"));
    Drop(home.Pages(), path("Term", "t.pdf"));
    Service stopped(home, home.Root() / "stopped.log", {"VLX_HOTFOLDER_TEST_STEP=exporting:pause"});
    ASSERT_TRUE(WaitFor([&] { return stopped.Printed("test hook: pause at exporting"); })) << stopped.Output();
    EXPECT_EQ(stopped.Stop(), 0) << stopped.Output();
    CheckRows(stopped.Output(),
              {{"broken off by SIGTERM", "job broken off: " + path("Term", "t.pdf") + "; it is redone at the next start",
                false, "redone"},
               {"stopped", "hot folders stopped", false, "stopped"}});
    EXPECT_LT(stopped.Output().find("job broken off: "), stopped.Output().find("hot folders stopped"));
    EXPECT_TRUE(fs::exists(path("Term", "t.pdf")));
}
