// The hot-folder service end to end, through the launcher and the built
// viewer in hot-folder mode: faulty templates, each output action, ticket
// jobs, hostile tickets, a stop while a job runs, and kills (at named steps
// of a job through the service's test hook, and from outside at a moment
// nobody chose). After each restart every input has been processed exactly
// once, no output is partial and no temporary file is left. The tests wait
// in bounded loops and never assert a duration.

#include "HotFolderServiceProcess.h"

#include "CProstredi.h"
#include "CustomMark.h"
#include "HotFolder.h"
#include "Krizky.h"
#include "MarkTextToken.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "RegConfig.h"
#include "TextTable.h"
#include "XDataFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <regex>

#include <wx/init.h>

using namespace hotservice;

namespace {

bool PdfChecks(const fs::path& file)
{
    return RunCommand("qpdf --check " + ShellQuote(file.string()) + " >/dev/null 2>&1").status == 0;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// No temporary file anywhere in the folder's tree (outputs, journal, report).
std::string Temporaries(const fs::path& folder)
{
    std::string found;
    for (const fs::path& file : FilesEndingWith(folder, ".tmp"))
        found += file.string() + " ";
    return found;
}

// The last two lines of a text log that hold anything: a whole log ends
// with its end line ("Finished: ...") and the result line.
std::vector<std::string> Ending(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream text(log);
    for (std::string line; std::getline(text, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    if (lines.size() > 2)
        lines.erase(lines.begin(), lines.end() - 2);
    return lines;
}

std::vector<std::string> WholeLogEnding(const std::string& log)
{
    const std::vector<std::string> ending = Ending(log);
    if (ending.size() == 2 && ending[0].rfind("Finished: ", 0) == 0)
        return {"Finished: ", ending[1]};
    return ending;
}

// Sets fields of a folder's line in the settings file, before the service
// starts: the output action, its target, and whether the folder works with
// job tickets. The line's other fields stay.
void SetFolderLine(const Home& home, const std::string& name, int outputAction, const std::string& target,
                   bool tickets = false)
{
    fs::path settings;
    for (const auto& entry : fs::recursive_directory_iterator(home.Root() / "config"))
        if (entry.path().extension() == ".settings")
            settings = entry.path();
    ASSERT_FALSE(settings.empty());
    std::istringstream in(ReadFile(settings));
    std::string text;
    bool found = false;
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
            EXPECT_EQ(fields.size(), 12u) << line;
            if (fields.size() == 12)
            {
                fields[1] = std::to_string(outputAction);
                fields[3] = "\"" + target + "\"";
                fields[7] = tickets ? "1" : "0";
                line = line.substr(0, equals + 1);
                for (std::size_t i = 0; i < fields.size(); ++i)
                    line += (i ? "," : "") + fields[i];
                found = true;
            }
        }
        text += line + "\n";
    }
    EXPECT_TRUE(found) << name;
    std::ofstream(settings, std::ios::trunc) << text;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

} // namespace

// A template that is not a job file fails the job: its input is kept,
// whole, in the output folder beside a report, and the service goes on. A
// folder whose template is gone is not ready: it is not scanned, and a file
// dropped there stays untouched while the other folders go on.
TEST(HotFolderEndToEnd, FaultyTemplates)
{
    Home home("vlxhote2etemplate");
    const std::string corrupt = home.AddFolder("Corrupt", home.Template());
    const std::string missing = home.AddFolder("Missing", home.Template());
    const std::string good = home.AddFolder("Good", home.Template());
    // The folder's copy of the template is named after the folder.
    const fs::path corruptTemplate = home.Root() / "Corrupt" / "template" / "Corrupt.vlx";
    ASSERT_TRUE(fs::exists(corruptTemplate));
    {
        std::ofstream junk(corruptTemplate, std::ios::trunc);
        junk << "this is not a job file\n";
    }
    ASSERT_TRUE(fs::remove(home.Root() / "Missing" / "template" / "Missing.vlx"));

    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(service.Started());
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + good + ": ready"); })) << service.Output();
    EXPECT_TRUE(service.Printed("hot folder " + missing + ": not ready")) << service.Output();

    Drop(home.Pages(), home.Root() / "Corrupt" / "drop.pdf");
    Drop(home.Pages(), home.Root() / "Missing" / "drop.pdf");
    Drop(home.Pages(), home.Root() / "Good" / "after.pdf");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + good + "after.pdf"); })) << service.Output();
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job failed: " + corrupt + "drop.pdf"); }))
        << service.Output();

    const fs::path out = home.Root() / "Corrupt" / "out-Corrupt";
    EXPECT_FALSE(fs::exists(home.Root() / "Corrupt" / "drop.pdf"));
    EXPECT_FALSE(fs::exists(out / "drop_imposed.pdf")) << Joined(Names(out));
    bool kept = false;
    for (const std::string& name : Names(out))
        if (name.find("drop") != std::string::npos && name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
            kept = kept || ReadFile(out / name) == ReadFile(home.Pages());
    EXPECT_TRUE(kept) << Joined(Names(out));
    EXPECT_NE(ReadFile(out / "drop.log").find("The template could not be loaded."), std::string::npos)
        << ReadFile(out / "drop.log");

    EXPECT_EQ(ReadFile(home.Root() / "Missing" / "drop.pdf"), ReadFile(home.Pages()));
    EXPECT_TRUE(Names(home.Root() / "Missing" / "out-Missing").empty());
    EXPECT_EQ(Count(service.Output(), "job started: " + missing), 0u) << service.Output();
    EXPECT_EQ(service.Stop(), 0) << service.Output();
}

// SIGTERM while a job exports: the service ends with status 0, the input
// stays where it was and nothing of the output is left; the next start
// redoes the job. A stop is no interruption: after two stops the job is
// still done, not given up.
TEST(HotFolderEndToEnd, StopWhileAJobRunsRedoesItAtTheNextStart)
{
    Home home("vlxhote2estop");
    const std::string hot = home.AddFolder("Hot", home.Template());
    const fs::path input = home.Root() / "Hot" / "job.pdf";
    const fs::path output = home.Root() / "Hot" / "out-Hot" / "job_imposed.pdf";
    Drop(home.Pages(), input);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Service service(home, home.Root() / ("stopped" + std::to_string(round) + ".log"),
                        {"VLX_HOTFOLDER_TEST_STEP=exporting:pause"});
        ASSERT_TRUE(service.Started());
        ASSERT_TRUE(WaitFor([&] { return service.Printed("test hook: pause at exporting"); })) << service.Output();
        EXPECT_EQ(service.Stop(), 0) << service.Output();
        EXPECT_TRUE(service.Printed("job broken off: " + hot + "job.pdf")) << service.Output();
        EXPECT_FALSE(service.Printed("job done: ")) << service.Output();
        EXPECT_EQ(ReadFile(input), ReadFile(home.Pages()));
        EXPECT_FALSE(fs::exists(output));
        EXPECT_EQ(Temporaries(home.Root() / "Hot"), "");
    }

    Service service(home, home.Root() / "redone.log");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + hot + "job.pdf"); })) << service.Output();
    EXPECT_EQ(Count(service.Output(), "job started: " + hot + "job.pdf"), 1u) << service.Output();
    EXPECT_FALSE(fs::exists(input));
    EXPECT_TRUE(PdfChecks(output));
    const std::string log = ReadFile(home.Root() / "Hot" / "out-Hot" / "job.log");
    EXPECT_EQ(log.find("interrupted twice"), std::string::npos) << log;
    EXPECT_EQ(WholeLogEnding(log), (std::vector<std::string>{"Finished: ", "The PDF was exported."})) << log;
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    EXPECT_EQ(Temporaries(home.Root() / "Hot"), "");
}

// The viewer killed (SIGKILL, by the service's test hook) at each named step
// of a job, then started again. A job killed before its outputs were final
// is redone; one killed later is completed from its journal without a new
// export. Either way the input is processed exactly once, the output is
// whole, no temporary is left, and a completed end says so in the report.
TEST(HotFolderEndToEnd, KillAtANamedStepThenRestart)
{
    struct Case
    {
        const char* step;
        bool redone; // the export runs again after the restart
    };
    const Case cases[] = {
        {"claimed", true},        {"exporting", true},      {"outputs-final", false},
        {"input", false},         {"report-closing", false}, {"report-written", false},
    };
    // Killed once its report was written, the job's end has nothing left
    // to put in it: the report stays as it was.
    auto completionNoted = [](const Case& c) { return !c.redone && std::string(c.step) != "report-written"; };
    Home home("vlxhote2ekill");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        const std::string name = std::string("k-") + c.step;
        const std::string hot = home.AddFolder(name, home.Template());
        const fs::path folder = home.Root() / name;
        const fs::path input = folder / "job.pdf";
        const fs::path output = folder / ("out-" + name) / "job_imposed.pdf";
        const fs::path report = folder / ("out-" + name) / "job.log";
        Drop(home.Pages(), input);
        {
            Service killed(home, home.Root() / (name + "-killed.log"),
                           {std::string("VLX_HOTFOLDER_TEST_STEP=") + c.step + ":kill"});
            ASSERT_TRUE(WaitFor([&] { return killed.Printed(std::string("test hook: kill at ") + c.step); }))
                << killed.Output();
            EXPECT_NE(killed.WaitEnd(), 0) << killed.Output();
            EXPECT_FALSE(killed.Printed("job done: ")) << killed.Output();
        }
        // Only this folder has work; the others were done in earlier rounds.
        Service service(home, home.Root() / (name + "-restarted.log"));
        if (c.redone)
        {
            ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + hot + "job.pdf"); }))
                << service.Output();
        }
        else
        {
            // The completed end has its one line, naming the file and its
            // report.
            ASSERT_TRUE(WaitFor([&] {
                return service.Printed("job done (its end was completed after a restart): " + hot +
                                       "job.pdf; report: " + report.string() + "\n");
            })) << service.Output();
            EXPECT_EQ(Count(service.Output(), "its end was completed after a restart"), 1u) << service.Output();
        }
        ASSERT_TRUE(WaitFor([&] { return !fs::exists(input) && fs::exists(output) && fs::exists(report); }))
            << service.Output();
        EXPECT_EQ(service.Stop(), 0) << service.Output();

        EXPECT_EQ(Count(service.Output(), "job started: "), c.redone ? 1u : 0u) << service.Output();
        EXPECT_TRUE(PdfChecks(output));
        EXPECT_EQ(Temporaries(folder), "");
        EXPECT_FALSE(fs::exists(input));
        const std::string log = ReadFile(report);
        EXPECT_EQ(log.find("its end was completed after the restart") != std::string::npos, completionNoted(c))
            << log;
        EXPECT_EQ(WholeLogEnding(log), (std::vector<std::string>{"Finished: ", "The PDF was exported."})) << log;
    }
}

// Killed twice before the export ended, a job is not tried a third time:
// its input goes to the output folder with a report saying so, and no
// output is made.
TEST(HotFolderEndToEnd, AJobInterruptedTwiceIsGivenUp)
{
    Home home("vlxhote2egiveup");
    const std::string hot = home.AddFolder("Hot", home.Template());
    const fs::path input = home.Root() / "Hot" / "job.pdf";
    const fs::path out = home.Root() / "Hot" / "out-Hot";
    Drop(home.Pages(), input);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Service killed(home, home.Root() / ("killed" + std::to_string(round) + ".log"),
                       {"VLX_HOTFOLDER_TEST_STEP=exporting:kill"});
        ASSERT_TRUE(WaitFor([&] { return killed.Printed("test hook: kill at exporting"); })) << killed.Output();
        killed.WaitEnd();
        ASSERT_TRUE(fs::exists(input));
    }
    Service service(home, home.Root() / "third.log");
    ASSERT_TRUE(WaitFor([&] { return !fs::exists(input) && fs::exists(out / "job.log"); })) << service.Output();
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    EXPECT_EQ(Count(service.Output(), "job started: "), 0u) << service.Output();
    EXPECT_FALSE(fs::exists(out / "job_imposed.pdf"));
    EXPECT_EQ(ReadFile(out / "job.pdf"), ReadFile(home.Pages())) << Joined(Names(out));
    const std::string log = ReadFile(out / "job.log");
    EXPECT_NE(log.find("interrupted twice"), std::string::npos) << log;
    EXPECT_EQ(Temporaries(home.Root() / "Hot"), "");
}

// A kill from outside at a moment nobody chose: several files dropped at
// once, the viewer killed with SIGKILL as soon as the first job is done,
// then started again. Every input ends processed exactly once: a job done
// before the kill is not started again, each output is whole, and nothing
// temporary is left.
TEST(HotFolderEndToEnd, KillFromOutsideThenRestart)
{
    Home home("vlxhote2eoutside");
    const std::string hot = home.AddFolder("Hot", home.Template());
    const int count = 8;
    auto name = [](int i) { return "f" + std::to_string(i); };
    for (int i = 0; i < count; ++i)
        Drop(home.Pages(), home.Root() / "Hot" / (name(i) + ".pdf"));
    std::string before;
    {
        Service killed(home, home.Root() / "killed.log");
        ASSERT_TRUE(WaitFor([&] { return killed.Printed("job done: "); })) << killed.Output();
        ASSERT_TRUE(killed.KillViewer());
        before = killed.Output();
    }
    Service service(home, home.Root() / "restarted.log");
    // The jobs may all have been done before the kill took effect: the
    // restarted service is still waited for until it watches the folder,
    // and is then stopped, not killed before it had started.
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + hot + ": ready"); })) << service.Output();
    const fs::path out = home.Root() / "Hot" / "out-Hot";
    ASSERT_TRUE(WaitFor(
        [&]
        {
            for (int i = 0; i < count; ++i)
                if (fs::exists(home.Root() / "Hot" / (name(i) + ".pdf")) ||
                    !fs::exists(out / (name(i) + "_imposed.pdf")) || !fs::exists(out / (name(i) + ".log")))
                    return false;
            return true;
        }))
        << before << service.Output();
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    const std::string after = service.Output();
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(name(i));
        const std::string job = hot + name(i) + ".pdf";
        EXPECT_LE(Count(before, "job started: " + job + " ") + Count(after, "job started: " + job + " "), 2u);
        if (Count(before, "job done: " + job + ";") > 0)
        {
            EXPECT_EQ(Count(after, "job started: " + job + " "), 0u) << after;
        }
        EXPECT_LE(Count(after, "job started: " + job + " "), 1u) << after;
        EXPECT_TRUE(PdfChecks(out / (name(i) + "_imposed.pdf")));
        // A job that succeeded moves its input into the output folder, whole.
        EXPECT_EQ(ReadFile(out / (name(i) + ".pdf")), ReadFile(home.Pages()));
    }
    EXPECT_EQ(Temporaries(home.Root() / "Hot"), "");
}

// Each output action of a folder, after a job that succeeded: none (the
// output stays), move and copy into the folder's target, and a program of
// ours started with the output (it records its arguments). One service
// runs all four folders.
TEST(HotFolderEndToEnd, EachOutputAction)
{
    Home home("vlxhote2eactions");
    const fs::path recorder = home.Root() / "record.sh";
    {
        std::ofstream script(recorder);
        script << "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.part\"\n"
                  "mv \"$0.part\" \"$0.args\"\n";
    }
    fs::permissions(recorder, fs::perms::owner_all);
    fs::create_directories(home.Root() / "moved");
    fs::create_directories(home.Root() / "copied");
    struct Case
    {
        std::string folder;
        int action;
        fs::path target;
    };
    const std::vector<Case> cases = {{"None", 0, {}},
                                     {"Viewer", 1, {}},
                                     {"Program", 2, recorder},
                                     {"Move", 3, home.Root() / "moved"},
                                     {"Copy", 4, home.Root() / "copied"}};
    std::vector<std::string> paths;
    for (const Case& c : cases)
    {
        paths.push_back(home.AddFolder(c.folder, home.Template()));
        SetFolderLine(home, c.folder, c.action, c.target.empty() ? std::string() : c.target.string() + (c.action == 2 ? "" : "/"));
    }
    Service service(home, home.Root() / "service.log");
    for (const Case& c : cases)
        Drop(home.Pages(), home.Root() / c.folder / "drop.pdf");
    for (const std::string& path : paths)
        ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + path + "drop.pdf"); })) << service.Output();
    const fs::path args = home.Root() / "record.sh.args";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(args); })) << service.Output();
    EXPECT_EQ(service.Stop(), 0) << service.Output();

    auto output = [&](const std::string& folder) { return home.Root() / folder / ("out-" + folder) / "drop_imposed.pdf"; };
    EXPECT_TRUE(PdfChecks(output("None")));
    // Opened in the viewer, which a session without a window has as a
    // stand-in: the output stays where it was written.
    EXPECT_TRUE(PdfChecks(output("Viewer")));
    EXPECT_TRUE(PdfChecks(output("Program")));
    EXPECT_FALSE(fs::exists(output("Move")));
    EXPECT_TRUE(PdfChecks(home.Root() / "moved" / "drop_imposed.pdf"));
    EXPECT_TRUE(PdfChecks(output("Copy")));
    EXPECT_EQ(ReadFile(home.Root() / "copied" / "drop_imposed.pdf"), ReadFile(output("Copy")));
    // The program got the output as one argument of its own.
    const std::string recorded = ReadFile(args);
    EXPECT_NE(("\n" + recorded).find("\n" + output("Program").string() + "\n"), std::string::npos) << recorded;
    // Only the folders with a target sent anything there.
    EXPECT_EQ(Names(home.Root() / "moved"), std::vector<std::string>{"drop_imposed.pdf"});
    EXPECT_EQ(Names(home.Root() / "copied"), std::vector<std::string>{"drop_imposed.pdf"});
}

namespace {

void WriteTicket(const fs::path& path, const std::string& body)
{
    const fs::path part = path.parent_path().parent_path() / (path.filename().string() + ".part");
    std::ofstream(part) << "<?xml version=\"1.0\"?>\n<vorlex-radozur>" << body << "</vorlex-radozur>\n";
    fs::rename(part, path);
}

// Every file below the folder with its content: a snapshot to compare.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_symlink() ? "link" : entry.is_regular_file() ? ReadFile(entry.path()) : "folder";
    return files;
}

} // namespace

// Job tickets through the service, one ticket folder, one service: a ticket
// without an input list takes the input of its own name, "anyinputname"
// any input, an input list its inputs; "preservexml" keeps the ticket.
// Each job is done with an output and a report.
TEST(HotFolderEndToEnd, TicketJobs)
{
    Home home("vlxhote2etickets");
    const std::string tix = home.AddFolder("Tix", home.Template());
    SetFolderLine(home, "Tix", 0, "", true);
    const fs::path folder = home.Root() / "Tix";
    const fs::path out = folder / "out-Tix";
    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + tix + ": ready"); })) << service.Output();

    struct Case
    {
        const char* ticket;
        std::string body;
        std::vector<std::string> pdfs;
    };
    const std::vector<Case> cases = {
        {"plain", "", {"plain.pdf"}},
        {"any", "<anyinputname/>", {"whatever.pdf"}},
        {"list", "<inputfiles><file><filename>b1.pdf</filename></file><file><filename>a1.pdf</filename></file></inputfiles>",
         {"a1.pdf", "b1.pdf"}},
        {"keep", "<preservexml/>", {"keep.pdf"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ticket);
        for (const std::string& pdf : c.pdfs)
            Drop(home.Pages(), folder / pdf);
        WriteTicket(folder / (std::string(c.ticket) + ".xml"), c.body);
        ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: ") && Count(service.Output(), "job done: ") + Count(service.Output(), "job failed: ") > static_cast<std::size_t>(&c - &cases[0]); }))
            << service.Output();
    }
    EXPECT_EQ(service.Stop(), 0) << service.Output();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ticket);
        const std::string name = c.ticket;
        EXPECT_TRUE(PdfChecks(out / (name + "_imposed.pdf"))) << Joined(Names(out));
        const std::string log = ReadFile(out / (name + ".log"));
        EXPECT_EQ(WholeLogEnding(log), (std::vector<std::string>{"Finished: ", "The PDF was exported."})) << log;
    }
    // Tickets are moved into the output folder, except the one that asks to
    // be kept; inputs found by name go with them.
    for (const char* moved : {"plain.xml", "any.xml", "list.xml", "plain.pdf", "whatever.pdf", "keep.pdf"})
    {
        EXPECT_TRUE(fs::exists(out / moved)) << moved;
        EXPECT_FALSE(fs::exists(folder / moved)) << moved;
    }
    EXPECT_TRUE(fs::exists(folder / "keep.xml"));
    EXPECT_EQ(Temporaries(folder), "");
}

// A ticket names its output and its report with placeholders: the files
// are written under those names in the output folder (the output as named,
// the report with the log extension added), and nothing under the names the
// folder would have given.
TEST(HotFolderEndToEnd, ATicketNamesItsOutputAndReport)
{
    Home home("vlxhote2enames");
    const std::string tix = home.AddFolder("Tix", home.Template());
    SetFolderLine(home, "Tix", 0, "", true);
    const fs::path folder = home.Root() / "Tix";
    const fs::path out = folder / "out-Tix";
    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + tix + ": ready"); })) << service.Output();
    Drop(home.Pages(), folder / "order.pdf");
    WriteTicket(folder / "order.xml", "<outputfile><filename>[XMLFILENAME]-[HOTFOLDERNAME]</filename></outputfile>"
                                      "<logfile><filename>report-[INPUTFILENAME]</filename></logfile>");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: "); })) << service.Output();
    EXPECT_TRUE(service.Printed("report: " + (out / "report-order.log").string())) << service.Output();
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    EXPECT_EQ(Joined(Names(out)), "order-Tix.pdf order.pdf order.xml report-order.log ");
    EXPECT_TRUE(PdfChecks(out / "order-Tix.pdf"));
    EXPECT_EQ(WholeLogEnding(ReadFile(out / "report-order.log")),
              (std::vector<std::string>{"Finished: ", "The PDF was exported."}));
}

// Files collected in a folder's multi-input folder are one job once the
// collection has settled: both inputs' pages are imposed into one output
// named after the first with the "more" suffix, and both inputs go beside
// it. Two copies of the eight-page booklet make sixteen pages, four to a
// two-sided sheet: four sheets, eight PDF pages.
TEST(HotFolderEndToEnd, AMultiInputDropIsOneJob)
{
    Home home("vlxhote2emulti");
    const std::string plain = home.AddFolder("Plain", home.Template());
    const fs::path collect = home.Root() / "Plain" / "m-in-Plain";
    const fs::path out = home.Root() / "Plain" / "out-Plain";
    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + plain + ": ready"); })) << service.Output();
    Drop(home.Pages(), collect / "a.pdf");
    Drop(home.Pages(), collect / "b.pdf");
    ASSERT_TRUE(WaitFor([&] { return Count(service.Output(), "job done: ") + Count(service.Output(), "job failed: ") == 1; }))
        << service.Output();
    EXPECT_EQ(Count(service.Output(), "job done: "), 1u) << service.Output();
    EXPECT_EQ(Joined(Names(out)), "a.pdf aMore.log aMore_imposed.pdf b.pdf ");
    EXPECT_EQ(Joined(Names(collect)), "");
    const CommandResult pages =
        RunCommand("qpdf --show-npages " + ShellQuote((out / "aMore_imposed.pdf").string()) + " 2>&1");
    EXPECT_EQ(pages.output, "8\n");
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    EXPECT_EQ(Temporaries(home.Root() / "Plain"), "");
}

// The multi-input folder of a ticket folder through the service: a ticket
// and three PDFs dropped there are one job, its output and report named
// after the ticket with the "more" suffix, the ticket and every input moved
// beside them. Three copies of the eight-page booklet, four pages to a
// two-sided sheet, make six sheets: twelve PDF pages. A ticket left alone
// there, waiting for a file that never comes, ends after its time-out: the
// ticket goes into the output folder with a report naming the file.
TEST(HotFolderEndToEnd, ATicketLeadsItsMultiInputFolder)
{
    Home home("vlxhote2eticketcollect");
    const std::string tix = home.AddFolder("Tix", home.Template());
    SetFolderLine(home, "Tix", 0, "", true);
    const fs::path collect = home.Root() / "Tix" / "m-in-Tix";
    const fs::path out = home.Root() / "Tix" / "out-Tix";
    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + tix + ": ready"); })) << service.Output();
    for (const char* pdf : {"c.pdf", "a.pdf", "b.pdf"})
        Drop(home.Pages(), collect / pdf);
    WriteTicket(collect / "order.xml", "");
    ASSERT_TRUE(WaitFor([&] { return Count(service.Output(), "job done: ") + Count(service.Output(), "job failed: ") == 1; }))
        << service.Output();
    EXPECT_EQ(Count(service.Output(), "job done: "), 1u) << service.Output();
    EXPECT_TRUE(service.Printed("report: " + (out / "orderMore.log").string())) << service.Output();
    EXPECT_EQ(Joined(Names(out)), "a.pdf b.pdf c.pdf order.xml orderMore.log orderMore_imposed.pdf ");
    EXPECT_EQ(Joined(Names(collect)), "");
    const CommandResult pages =
        RunCommand("qpdf --show-npages " + ShellQuote((out / "orderMore_imposed.pdf").string()) + " 2>&1");
    EXPECT_EQ(pages.output, "12\n");
    EXPECT_EQ(WholeLogEnding(ReadFile(out / "orderMore.log")),
              (std::vector<std::string>{"Finished: ", "The PDF was exported."}));

    WriteTicket(collect / "lone.xml",
                "<inputfiles><file><filename>never.pdf</filename></file><timeout>3</timeout></inputfiles>");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(out / "lone.xml") && fs::exists(out / "loneMore.log"); }))
        << service.Output();
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    EXPECT_EQ(Joined(Names(collect)), "");
    const std::string log = ReadFile(out / "loneMore.log");
    EXPECT_NE(log.find("Input files not found: " + (collect / "never.pdf").string()), std::string::npos) << log;
    EXPECT_EQ(Count(service.Output(), "job done: "), 1u) << service.Output();
    EXPECT_EQ(Temporaries(home.Root() / "Tix"), "");
}

// The check part of a job's log describes the sheets that were exported,
// for a plain drop and a ticket job alike: the example booklet's eight A5
// pages, four on each two-sided SRA4 sheet, fill two sheets (four PDF
// pages), none empty; the two trims and the crop marks (3 mm off the trim,
// 4 mm long) need 310 x 224 mm, which the sheet has. Each check message, and each size within one, is a
// line of its own ending in carriage return and line feed.
TEST(HotFolderEndToEnd, TheLogsCheckDescribesTheExportedSheets)
{
    Home home("vlxhote2echeck");
    const std::string plain = home.AddFolder("Plain", home.Template());
    const std::string tix = home.AddFolder("Tix", home.Template());
    SetFolderLine(home, "Tix", 0, "", true);
    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(WaitFor([&]
                        { return service.Printed("hot folder " + plain + ": ready") && service.Printed("hot folder " + tix + ": ready"); }))
        << service.Output();
    Drop(home.Pages(), home.Root() / "Plain" / "drop.pdf");
    Drop(home.Pages(), home.Root() / "Tix" / "order.pdf");
    WriteTicket(home.Root() / "Tix" / "order.xml", "");
    ASSERT_TRUE(WaitFor([&] { return Count(service.Output(), "job done: ") == 2; })) << service.Output();

    for (const fs::path& log : {home.Root() / "Plain" / "out-Plain" / "drop.log",
                                home.Root() / "Tix" / "out-Tix" / "order.log"})
    {
        SCOPED_TRACE(log.filename().string());
        const std::string text = ReadFile(log);
        const fs::path pdf = log.parent_path() / (log.stem().string() + "_imposed.pdf");
        const CommandResult pages = RunCommand("qpdf --show-npages " + ShellQuote(pdf.string()) + " 2>&1");
        EXPECT_EQ(pages.output, "4\n");
        for (const char* line : {"\r\nPositions on both sides: 4\r\n", "\r\nSheets (two-sided): 2\r\n",
                                 "\r\nSheet: 320 x 225 mm\r\n", "\r\nNeeded area: 310 x 224 mm\r\n"})
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        for (const char* absent : {"There is no sheet to print.", "Some sheets are empty.",
                                   "The layout does not fit the printable area of the sheet."})
            EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
        // A lone line feed only opens a heading line.
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        {
            if (at == 0 || text[at - 1] != '\r')
            {
                EXPECT_TRUE(at >= 2 && text.compare(at - 2, 2, "\r\n") == 0) << text.substr(0, at);
            }
        }
    }
    EXPECT_EQ(service.Stop(), 0) << service.Output();
}

// Hostile tickets: each is refused with a report in the output folder, and
// nothing outside the hot folder changes: not a folder beside it, not any
// path a ticket named. A ticket action while ticket actions are off is
// ignored with a line in the report. The next ticket is processed.
TEST(HotFolderEndToEnd, HostileTickets)
{
    Home home("vlxhote2ehostile");
    const std::string tix = home.AddFolder("Tix", home.Template());
    SetFolderLine(home, "Tix", 0, "", true);
    const fs::path folder = home.Root() / "Tix";
    const fs::path out = folder / "out-Tix";
    const fs::path outside = home.Root() / "elsewhere";
    fs::create_directories(outside);
    fs::copy_file(home.Pages(), outside / "secret.pdf");
    std::ofstream(outside / "ticket.xml") << "<?xml version=\"1.0\"?>\n<vorlex-radozur><anyinputname/></vorlex-radozur>\n";
    fs::create_symlink(outside, out / "escape");
    const auto before = Snapshot(outside);

    std::string manyInputs = "<inputfiles>";
    for (int i = 0; i <= 10000; ++i)
        manyInputs += "<file><filename>f" + std::to_string(i) + ".pdf</filename></file>";
    manyInputs += "</inputfiles>";
    std::string deep;
    for (int i = 0; i < 2000; ++i)
        deep += "<a>";
    for (int i = 0; i < 2000; ++i)
        deep += "</a>";
    struct Case
    {
        std::string name; // ticket t<i>.xml with its input t<i>.pdf
        std::string body; // "link": the ticket is a link to a ticket outside
        std::string logHolds;
        bool once = false; // the report holds it exactly once
    };
    std::vector<Case> cases = {
        {"absolute output name", "<outputfile><filename>" + (outside / "x.pdf").string() + "</filename></outputfile>",
         "output names outside the output folder"},
        {"output name through a link", "<outputfile><filename>escape/z.pdf</filename></outputfile>",
         "output names outside the output folder"},
        {"climbing output name", "<outputfile><filename>../../x.pdf</filename></outputfile>",
         "output names outside the output folder"},
        {"climbing log name", "<logfile><filename>../../x.log</filename></logfile>",
         "output names outside the output folder"},
        {"input outside", "<inputfiles><file><filename>" + (outside / "secret.pdf").string() +
                              "</filename></file></inputfiles>",
         "outside the hot folder and the trusted folders"},
        {"climbing input", "<inputfiles><file><filename>../elsewhere/secret.pdf</filename></file></inputfiles>",
         "outside the hot folder and the trusted folders"},
        {"too many inputs", manyInputs, "The control file"},
        {"deep nesting", deep, "The control file"},
        {"document type declaration", "doctype", "The control file is not valid XML."},
    };
    // Too large to be read at all: refused by its size, never parsed.
    cases.push_back({"a ticket over 4 MiB", "<anyinputname/>" + std::string(5 * 1024 * 1024, ' '),
                     "bytes, more than the 4194304 bytes a control file may have", true});
    // An input that is a link: the link goes aside as itself, and the
    // ticket, whose input is then missing, times out.
    const std::string linkTicket = "t" + std::to_string(cases.size());
    cases.push_back({"a link as input",
                     "<inputfiles><file><filename>" + linkTicket +
                         "-link.pdf</filename></file><timeout>1</timeout></inputfiles>",
                     linkTicket + "-link.pdf"});
    // Inside the tree, but another job's files as inputs: its output, its
    // kept input (to delete).
    for (const char* other : {"prior_imposed.pdf", "prior.pdf"})
        cases.push_back({std::string("another job's ") + other,
                         std::string("<inputfiles><file><filename>out-Tix/") + other +
                             "</filename><delete>1</delete></file></inputfiles>",
                         "files in the output folder, the multi-input folder or the private folder"});
    // A page list is read for the inputs a ticket lists: this one lists the
    // input of its own name.
    const std::string listTicket = "t" + std::to_string(cases.size());
    cases.push_back({"page list beyond its bounds",
                     "<inputfiles><file><filename>" + listTicket +
                         ".pdf</filename></file></inputfiles><pages value=\"0\"><pagesnumber>999999999</pagesnumber>"
                         "<page><numberinpdf>1</numberinpdf></page></pages>",
                     "The page list of " + (folder / (listTicket + ".xml")).string() +
                         " asks for 999999999 pages; a page group holds at most 500000.",
                     true});
    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + tix + ": ready"); })) << service.Output();
    // An earlier job, whose files the tickets below name.
    Drop(home.Pages(), folder / "prior.pdf");
    WriteTicket(folder / "prior.xml", "");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + tix + "prior.xml"); })) << service.Output();
    std::map<std::string, std::string> prior;
    for (const char* name : {"prior_imposed.pdf", "prior.log", "prior.pdf", "prior.xml"})
        prior[name] = ReadFile(out / name);
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string name = "t" + std::to_string(i);
        if (name == linkTicket)
            fs::create_symlink(outside / "secret.pdf", folder / (name + "-link.pdf"));
        Drop(home.Pages(), folder / (name + ".pdf"));
        if (c.body == "doctype")
        {
            const fs::path part = home.Root() / "doctype.part";
            std::ofstream(part) << "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e \"e\">]>\n<vorlex-radozur/>\n";
            fs::rename(part, folder / (name + ".xml"));
        }
        else
            WriteTicket(folder / (name + ".xml"), c.body);
        // The report is written as the job starts: wait for its end line.
        ASSERT_TRUE(WaitFor(
            [&]
            {
                return !fs::exists(folder / (name + ".xml")) && fs::exists(out / (name + ".xml")) &&
                       ReadFile(out / (name + ".log")).find("Finished: ") != std::string::npos;
            }))
            << service.Output();
        const std::string log = ReadFile(out / (name + ".log"));
        EXPECT_NE(log.find(c.logHolds), std::string::npos) << log;
        if (c.once)
        {
            EXPECT_EQ(log.find(c.logHolds), log.rfind(c.logHolds)) << log;
        }
        EXPECT_TRUE(fs::exists(out / (name + ".xml")));
        EXPECT_FALSE(fs::exists(out / (name + "_imposed.pdf")));
        EXPECT_EQ(Snapshot(outside), before);
        EXPECT_FALSE(fs::exists(home.Root() / "x.pdf"));
        EXPECT_FALSE(fs::exists(home.Root() / "x.log"));
        for (const auto& [file, bytes] : prior)
            EXPECT_EQ(ReadFile(out / file), bytes) << file;
    }
    // The link went aside as a link, its target untouched.
    EXPECT_TRUE(fs::is_symlink(out / (linkTicket + "-link.pdf")));
    // A ticket naming another job's output and report as its own: the job
    // runs under free names, and the other job's files stay as they were.
    Drop(home.Pages(), folder / "y.pdf");
    WriteTicket(folder / "y.xml", "<outputfile><filename>prior_imposed.pdf</filename></outputfile>"
                                  "<logfile><filename>prior</filename></logfile>");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + tix + "y.xml"); })) << service.Output();
    EXPECT_TRUE(service.Printed("job done: " + tix + "y.xml; report: " + (out / "prior-2.log").string()))
        << service.Output();
    for (const auto& [file, bytes] : prior)
        EXPECT_EQ(ReadFile(out / file), bytes) << file;
    EXPECT_TRUE(PdfChecks(out / "prior_imposed-2.pdf"));
    EXPECT_TRUE(fs::exists(out / "y-2.pdf"));
    EXPECT_TRUE(fs::exists(out / "y-2.xml"));
    // A ticket that is a link goes aside as the link; its target stays.
    fs::create_symlink(outside / "ticket.xml", folder / "linked.xml");
    ASSERT_TRUE(WaitFor([&] { return !fs::exists(fs::symlink_status(folder / "linked.xml")); })) << service.Output();
    EXPECT_TRUE(fs::is_symlink(out / "linked.xml"));
    // A ticket action while ticket actions are off: the job runs, the
    // action is ignored and said so.
    Drop(home.Pages(), folder / "act.pdf");
    WriteTicket(folder / "act.xml", "<action><type>move</type><filename>" + outside.string() + "</filename></action>");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + tix + "act.xml"); })) << service.Output();
    EXPECT_TRUE(PdfChecks(out / "act_imposed.pdf"));
    EXPECT_NE(ReadFile(out / "act.log").find("The action of the control file was ignored"), std::string::npos)
        << ReadFile(out / "act.log");
    EXPECT_EQ(Snapshot(outside), before);

    // The next ticket is processed.
    Drop(home.Pages(), folder / "next.pdf");
    WriteTicket(folder / "next.xml", "");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + tix + "next.xml"); })) << service.Output();
    EXPECT_TRUE(PdfChecks(out / "next_imposed.pdf"));
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    EXPECT_EQ(Snapshot(outside), before);
    EXPECT_EQ(Temporaries(folder), "");
}

namespace {

// Writes entries of the global hot-folder settings ("/Main") into the
// home's settings file, before the service starts.
void SetMainSettings(const Home& home, const std::vector<std::pair<std::string, std::string>>& strings,
                     const std::vector<std::pair<std::string, long>>& numbers)
{
    fs::path settings;
    for (const auto& entry : fs::recursive_directory_iterator(home.Root() / "config"))
        if (entry.path().extension() == ".settings")
            settings = entry.path();
    ASSERT_FALSE(settings.empty());
    RegConfig store(wxString::FromUTF8(settings.string()));
    ASSERT_TRUE(store.IsOk());
    for (const auto& [key, value] : strings)
        ASSERT_TRUE(store.Write(wxString::FromUTF8(key), wxString::FromUTF8(value)));
    for (const auto& [key, value] : numbers)
        ASSERT_TRUE(store.Write(wxString::FromUTF8(key), value));
    ASSERT_TRUE(store.Flush());
}

// A job template: the example booklet with a text mark that reads field 1
// of the data file the template names, saved as a template or (asTicket)
// written as a ticket's settings without pages, made in this process.
void WriteVariableJob(const Home& home, const fs::path& data, const fs::path& path, bool asTicket)
{
    wxInitializer init;
    ASSERT_TRUE(init.IsOk());
    BuildTextTable();
    InitTextTokens();
    std::unique_ptr<CProstredi> maker =
        HotFolder::MakeJobController(wxString::FromUTF8((home.Root() / "maker").string()));
    ASSERT_TRUE(maker->OpenJobFile(wxString::FromUTF8(home.Template().string())));
    Montaz& imposition = *maker->GetCurrentMontaz();
    Krizky& marks = imposition.GetKrizky();
    marks.markson = true;
    marks.custmarkson = true;
    CustomMark mark(CustomMark::KindText);
    mark.id = 1;
    mark.text = MakeFieldToken(1);
    mark.hasVariables = true;
    mark.positions.SetOnPositions(true);
    marks.GetCustomMarks().AddLoadedMark(mark);
    imposition.GetImportFile().SetFileName(wxString::FromUTF8(data.string()));
    const wxString target = wxString::FromUTF8(path.string());
    if (!asTicket)
    {
        ASSERT_TRUE(maker->SaveToFile(false, target, "variable.vlx", false, false, false, false));
        return;
    }
    if (PageGroups* groups = maker->GetDocument().GetPageGroups())
        groups->RemoveAllGroups(false);
    const fs::path part = path.parent_path().parent_path() / (path.filename().string() + ".part");
    {
        XDataFile ticket(wxString::FromUTF8(part.string()), true);
        ASSERT_TRUE(maker->WriteJob(ticket, false, wxString::FromUTF8(part.string()), "ticket.xml", true, false,
                                    true));
    }
    fs::rename(part, path);
}

} // namespace

// A template whose variable marks read a data file outside the hot folder
// and the trusted folders: that is the operator's choice, and the job is
// done with it. A ticket whose own settings move the data file there is
// refused with a report that names the file and the setting that would
// allow it. The data file and the folder it lies in stay as they were.
TEST(HotFolderEndToEnd, ADataFileOutsideTheTreeIsReadOnlyWhereTheTemplateNamesIt)
{
    Home home("vlxhote2edata");
    const fs::path outside = home.Root() / "elsewhere";
    fs::create_directories(outside);
    std::ofstream(outside / "data.csv") << "name\nA\n";
    const auto before = Snapshot(outside);
    const fs::path made = home.Root() / "variable.vlx";
    WriteVariableJob(home, outside / "data.csv", made, false);
    const std::string tix = home.AddFolder("Tix", made);
    SetFolderLine(home, "Tix", 0, "", true);
    const fs::path folder = home.Root() / "Tix";
    const fs::path out = folder / "out-Tix";
    std::ofstream(folder / "inside.csv") << "name\nB\n";
    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + tix + ": ready"); })) << service.Output();

    // The template's own data file.
    Drop(home.Pages(), folder / "v.pdf");
    WriteTicket(folder / "v.xml", "");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + tix + "v.xml"); })) << service.Output();
    EXPECT_TRUE(PdfChecks(out / "v_imposed.pdf"));
    EXPECT_EQ(ReadFile(out / "v.log").find("refused"), std::string::npos) << ReadFile(out / "v.log");

    // A ticket whose settings name it, where the template names one inside.
    WriteVariableJob(home, folder / "inside.csv", home.Root() / "inside.vlx", false);
    fs::copy_file(home.Root() / "inside.vlx", folder / "template" / "Tix.vlx", fs::copy_options::overwrite_existing);
    Drop(home.Pages(), folder / "w.pdf");
    WriteVariableJob(home, outside / "data.csv", folder / "w.xml", true);
    ASSERT_TRUE(WaitFor([&] { return ReadFile(out / "w.log").find("Finished: ") != std::string::npos; }))
        << service.Output();
    const std::string log = ReadFile(out / "w.log");
    EXPECT_NE(log.find("its settings look for the variable-data file " + (outside / "data.csv").string() +
                       ", which lies outside the hot folder and the trusted folders"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("/Main/HotTrustedFolders"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(out / "w_imposed.pdf"));
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    EXPECT_EQ(Snapshot(outside), before);
}

// A template with variable marks whose data file never comes: the job
// waits for it the ticket's time-out, then goes on without it; its report
// names the file and the time waited as an import error, and the error
// program runs, named with its arguments in the report and on the
// service's output.
TEST(HotFolderEndToEnd, ADataFileThatNeverComesIsNamedInTheReport)
{
    Home home("vlxhote2enodata");
    const fs::path made = home.Root() / "variable.vlx";
    WriteVariableJob(home, "names.csv", made, false);
    const std::string tix = home.AddFolder("Var", made);
    SetFolderLine(home, "Var", 0, "", true);
    const fs::path folder = home.Root() / "Var";
    const fs::path out = folder / "out-Var";
    const fs::path notify = home.Root() / "notify.sh";
    std::ofstream(notify) << "#!/bin/sh\nexit 0\n";
    fs::permissions(notify, fs::perms::owner_all);
    SetMainSettings(home, {{"/Main/HotErrorPath", notify.string()}}, {{"/Main/HotErrorNotify", 1}, {"/Main/HotAddLog", 1}});
    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + tix + ": ready"); })) << service.Output();
    Drop(home.Pages(), folder / "v.pdf");
    WriteTicket(folder / "v.xml",
                "<inputfiles><timeout>2</timeout><file><filename>v.pdf</filename></file></inputfiles>");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + tix + "v.xml") && service.Printed("program started: "); }))
        << service.Output();
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    const std::string log = ReadFile(out / "v.log");
    const std::string named = "The variable-data files " + (folder / "names.csv").string() + " were not found after waiting ";
    EXPECT_NE(log.find(named), std::string::npos) << log;
    const std::string program = "\"" + notify.string() + "\" \"" + (out / "v.log").string() + "\"";
    EXPECT_NE(log.find("Starting the program: " + program), std::string::npos) << log;
    EXPECT_TRUE(service.Printed("program started: " + program)) << service.Output();
    // The output stands: the job went on without the data.
    EXPECT_TRUE(PdfChecks(out / "v_imposed.pdf"));
}

// With ticket actions on, a ticket's program starts only from below a
// trusted folder no other user can change: a program there is started, its
// arguments in the report and on the service's output; a shell is refused
// and the folder beside the hot folder stays as it was; a trusted program
// others can write is refused. A move out of the tree stays refused. The
// folder's own output program and the error program are recorded too.
TEST(HotFolderEndToEnd, TicketProgramsWithTicketActionsOn)
{
    Home home("vlxhote2eprograms");
    const std::string tix = home.AddFolder("Tix", home.Template());
    const fs::path trusted = home.Root() / "tools";
    fs::create_directories(trusted);
    fs::permissions(trusted, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    // A program that writes its arguments, one a line, beside itself.
    const auto recorder = [](const fs::path& path, fs::perms perms)
    {
        std::ofstream(path) << "#!/bin/sh\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.part\"\n"
                               "mv \"$0.part\" \"$0.args\"\n";
        fs::permissions(path, perms, fs::perm_options::replace);
    };
    recorder(trusted / "print", fs::perms::owner_all);
    recorder(trusted / "shared", fs::perms::owner_all | fs::perms::group_all);
    recorder(home.Root() / "own", fs::perms::owner_all);
    recorder(home.Root() / "notify", fs::perms::owner_all);
    const std::string own = home.AddFolder("Own", home.Template());
    SetFolderLine(home, "Tix", 0, "", true);
    SetFolderLine(home, "Own", 2, (home.Root() / "own").string());
    SetMainSettings(home,
                    {{"/Main/HotTrustedFolders", trusted.string()},
                     {"/Main/HotErrorPath", (home.Root() / "notify").string()}},
                    {{"/Main/HotAllowTicketActions", 1}, {"/Main/HotErrorNotify", 1}, {"/Main/HotAddInput", 1}});
    const fs::path folder = home.Root() / "Tix";
    const fs::path out = folder / "out-Tix";
    const fs::path beside = home.Root() / "beside";
    fs::create_directories(beside);
    std::ofstream(beside / "kept") << "kept";
    const auto before = Snapshot(beside);
    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + tix + ": ready") && service.Printed("hot folder " + own + ": ready"); }))
        << service.Output();

    struct Case
    {
        std::string name;
        std::string action;
        std::string logHolds;
    };
    const std::vector<Case> cases = {
        {"trusted", "<type>open</type><filename>" + (trusted / "print").string() + "</filename><params>-x [OUTPUTFILENAME]</params>",
         "Starting the program: \"" + (trusted / "print").string() + "\" \"-x\" \"" + (out / "trusted_imposed.pdf").string() + "\""},
        {"shell", "<type>open</type><filename>/bin/sh</filename><params>-c \"touch " + (beside / "ran").string() + "\"</params>",
         "does not lie below a trusted folder"},
        {"shared", "<type>open</type><filename>" + (trusted / "shared").string() + "</filename>",
         "can be changed by other users"},
        {"moving", "<type>move</type><filename>" + beside.string() + "</filename>",
         "the action's folder lies outside the hot folder and the trusted folders"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drop(home.Pages(), folder / (c.name + ".pdf"));
        WriteTicket(folder / (c.name + ".xml"), "<action>" + c.action + "</action>");
        ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + tix + c.name + ".xml"); })) << service.Output();
        const std::string log = ReadFile(out / (c.name + ".log"));
        EXPECT_NE(log.find(c.logHolds), std::string::npos) << log;
        EXPECT_TRUE(PdfChecks(out / (c.name + "_imposed.pdf")));
        if (c.name != "trusted")
        {
            EXPECT_TRUE(service.Printed("control file action refused: " + tix + c.name + ".xml")) << service.Output();
        }
    }
    const fs::path printed = trusted / "print.args";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(printed); })) << service.Output();
    EXPECT_EQ(ReadFile(printed), "-x\n" + (out / "trusted_imposed.pdf").string() + "\n");
    EXPECT_TRUE(service.Printed("program started: \"" + (trusted / "print").string() + "\" \"-x\" \"" +
                                (out / "trusted_imposed.pdf").string() + "\""))
        << service.Output();
    EXPECT_FALSE(fs::exists(trusted / "shared.args"));

    // The folder's own program.
    Drop(home.Pages(), home.Root() / "Own" / "own.pdf");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(home.Root() / "own.args"); })) << service.Output();
    const fs::path ownOutput = home.Root() / "Own" / "out-Own" / "own_imposed.pdf";
    const std::string ownProgram = "\"" + (home.Root() / "own").string() + "\" \"" + ownOutput.string() + "\"";
    EXPECT_NE(ReadFile(home.Root() / "Own" / "out-Own" / "own.log").find("Starting the program: " + ownProgram),
              std::string::npos);
    EXPECT_TRUE(service.Printed("program started: " + ownProgram)) << service.Output();

    // The error program, for a job that fails.
    {
        // Complete as the scan sees files, but no PDF.
        std::ofstream(home.Root() / "bad.part") << "not a PDF\n%%EOF\n";
        fs::rename(home.Root() / "bad.part", home.Root() / "Own" / "bad.pdf");
    }
    ASSERT_TRUE(WaitFor([&] { return fs::exists(home.Root() / "notify.args"); })) << service.Output();
    const std::string errorProgram = "\"" + (home.Root() / "notify").string() + "\" \"" +
                                     (home.Root() / "Own" / "bad.pdf").string() + "\"";
    EXPECT_NE(ReadFile(home.Root() / "Own" / "out-Own" / "bad.log").find("Starting the program: " + errorProgram),
              std::string::npos)
        << ReadFile(home.Root() / "Own" / "out-Own" / "bad.log");
    EXPECT_TRUE(service.Printed("program started: " + errorProgram)) << service.Output();
    // The viewer's reason names the file too; each line names it once.
    const std::string badPath = (home.Root() / "Own" / "bad.pdf").string();
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job failed: " + badPath); })) << service.Output();
    std::vector<std::string> lines;
    {
        std::istringstream report(ReadFile(home.Root() / "Own" / "out-Own" / "bad.log"));
        for (std::string line; std::getline(report, line);)
            lines.push_back(line);
        std::istringstream printed(service.Output());
        for (std::string line; std::getline(printed, line);)
            if (line.find("job failed: " + badPath) != std::string::npos)
                lines.push_back(line);
    }
    for (const std::string& line : lines)
        EXPECT_LE(Count(line, badPath), 1u) << line;
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    EXPECT_EQ(Snapshot(beside), before);
}

namespace {

// Each placed page of the first sheet of an output, in points: the clip
// rectangle of its trim with its bleeds, and where the page's own box (its
// media's lower left corner) is put.
struct PlacedPage
{
    double clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
    double x = 0, y = 0;
};

std::vector<PlacedPage> PlacedPagesOfFirstSheet(const fs::path& pdf)
{
    QPDF document;
    document.processFile(pdf.string().c_str());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
    if (pages.empty())
        return {};
    Pl_Buffer buffer("content");
    pages[0].pipeContents(&buffer);
    buffer.finish();
    std::unique_ptr<Buffer> data(buffer.getBuffer());
    const std::string content(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    static const std::regex placed(
        R"(([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) re\s+W n\s+1 0 0 1 ([-0-9.]+) ([-0-9.]+) cm\s+/VxFm\d+ Do)");
    std::vector<PlacedPage> found;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), placed); it != std::sregex_iterator(); ++it)
        found.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                         std::stod((*it)[5]), std::stod((*it)[6])});
    return found;
}

} // namespace

// A ticket's trim and bleed values, as numbers or as formulas over the
// page's own values, are applied to its pages: the example's pages are
// 148 x 210 mm trimmed with 3 mm bleed all round in their files. Against
// the plain ticket, each placed page's clip and the page inside it move by
// what the values ask, on every page of the sheet.
TEST(HotFolderEndToEnd, ATicketsTrimAndBleedValuesMoveThePlacedPages)
{
    Home home("vlxhote2etrim");
    const std::string tix = home.AddFolder("Trim", home.Template());
    SetFolderLine(home, "Trim", 0, "", true);
    const fs::path folder = home.Root() / "Trim";
    const fs::path out = folder / "out-Trim";
    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + tix + ": ready"); })) << service.Output();

    struct Case
    {
        std::string name;
        std::string values; // on every page
        // Changes against the plain ticket, in millimetres: the clip's width
        // and height, the page's left edge against the clip's left edge, and
        // the clip's top edge against the page's lower edge.
        double width, height, left, top;
    };
    const std::vector<Case> cases = {
        {"plain", "", 0, 0, 0, 0},
        // The left trim margin 40 instead of 3: 37 narrower, the page 37
        // further left in its clip.
        {"numbers", "<trimleft>40</trimleft>", -37, 0, -37, 0},
        // 30 more; the top bleed 1.5 more reaches 1.5 higher.
        {"formulas", "<trimleft>trimleft+30</trimleft><bleedtop>bleedtop+1.5</bleedtop>", -30, 1.5, -30, 1.5},
        // A top bleed of 9 is held to the job's bleed limit of 5: 2 higher.
        {"limited", "<bleedtop>9</bleedtop>", 0, 2, 0, 2},
        // The right margin doubled: 3 narrower on the right, the left edge
        // where it was.
        {"variables", "<trimright>trimright*2</trimright>", -3, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Drop(home.Pages(), folder / (c.name + "-in.pdf"));
        std::string pages = "<inputfiles><file><filename>" + c.name + "-in.pdf</filename></file></inputfiles>"
                            "<pages value=\"0\">";
        for (int page = 1; page <= 8; ++page)
            pages += "<page><numberinpdf>" + std::to_string(page) + "</numberinpdf>" + c.values + "</page>";
        pages += "</pages>";
        WriteTicket(folder / (c.name + ".xml"), pages);
        ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + tix + c.name + ".xml"); }))
            << service.Output();
    }
    EXPECT_EQ(service.Stop(), 0) << service.Output();

    const std::vector<PlacedPage> plain = PlacedPagesOfFirstSheet(out / "plain_imposed.pdf");
    ASSERT_EQ(plain.size(), 2u);
    constexpr double Points = 72 / 25.4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<PlacedPage> placed = PlacedPagesOfFirstSheet(out / (c.name + "_imposed.pdf"));
        ASSERT_EQ(placed.size(), plain.size()) << ReadFile(out / (c.name + ".log"));
        for (std::size_t i = 0; i < placed.size(); ++i)
        {
            const PlacedPage& p = placed[i];
            const PlacedPage& q = plain[i];
            EXPECT_NEAR(p.clipWidth - q.clipWidth, c.width * Points, 0.01) << i;
            EXPECT_NEAR(p.clipHeight - q.clipHeight, c.height * Points, 0.01) << i;
            EXPECT_NEAR((p.x - p.clipX) - (q.x - q.clipX), c.left * Points, 0.01) << i;
            EXPECT_NEAR((p.clipY + p.clipHeight - p.y) - (q.clipY + q.clipHeight - q.y), c.top * Points, 0.01) << i;
        }
    }
}
