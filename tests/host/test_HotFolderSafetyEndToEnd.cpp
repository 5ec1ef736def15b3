// The hot-folder service's data safety end to end, through the launcher and
// the built viewer in hot-folder mode, on real folder trees:
// - no job's files are ever replaced or removed by a later job: drops of
//   names an earlier job used leave every earlier file byte for byte, and
//   the later job's files carry the number its report gives;
// - one bad file never stalls the service: while each fault sits in a
//   folder of its own, a file dropped into another folder is done, each
//   fault gets one line, and the held jobs end once their fault is gone.
// The tests wait in bounded loops and never assert a duration.

#include "HotFolderServiceProcess.h"
#include "PrivateMount.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ExportSetting.h"
#include "HotFolder.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/init.h>

using namespace hotservice;

namespace {

bool PdfChecks(const fs::path& file)
{
    return RunCommand("qpdf --check " + ShellQuote(file.string()) + " >/dev/null 2>&1").status == 0;
}

// Every file below the folders with its bytes (links and folders by kind).
std::map<std::string, std::string> Snapshot(const std::vector<fs::path>& folders)
{
    std::map<std::string, std::string> files;
    for (const fs::path& folder : folders)
        for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
        {
            if (it->path().filename() == ".vlx-hotfolder")
            {
                it.disable_recursion_pending();
                continue;
            }
            files[it->path().string()] =
                it->is_symlink() ? "link" : it->is_regular_file() ? ReadFile(it->path()) : "folder";
        }
    return files;
}

// The earlier files that are gone or changed.
std::string Changed(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after)
{
    std::string changed;
    for (const auto& [path, bytes] : before)
    {
        const auto found = after.find(path);
        // A file a job took from its hot folder goes: that is the job.
        if (found == after.end() && path.find("/out-") == std::string::npos &&
            path.find("/moved/") == std::string::npos)
            continue;
        if (found == after.end() || found->second != bytes)
            changed += path + " ";
    }
    return changed;
}

// The text after `prefix` up to the end of its line, for each line of the
// text that holds it.
std::vector<std::string> After(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> found;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
    {
        const std::size_t start = at + prefix.size();
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string value = text.substr(start, end - start);
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        found.push_back(value);
    }
    return found;
}

void WriteTicket(const fs::path& path, const std::string& body)
{
    const fs::path part = path.parent_path().parent_path() / (path.filename().string() + ".part");
    std::ofstream(part) << "<?xml version=\"1.0\"?>\n<vorlex-radozur>" << body << "</vorlex-radozur>\n";
    fs::rename(part, path);
}

// Sets a folder's output action and its target, and whether it works with
// tickets, in the settings file before the service starts.
void SetFolderLine(const Home& home, const std::string& name, int outputAction, const std::string& target,
                   bool tickets)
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
                fields[1] = std::to_string(outputAction);
                fields[3] = "\"" + target + "\"";
                fields[7] = tickets ? "1" : "0";
                line = line.substr(0, equals + 1);
                for (std::size_t i = 0; i < fields.size(); ++i)
                    line += (i ? "," : "") + fields[i];
            }
        }
        text += line + "\n";
    }
    std::ofstream(settings, std::ios::trunc) << text;
}

// The example booklet's template with its export split by sheets, made in
// this process.
fs::path SplitTemplate(const Home& home)
{
    const fs::path made = home.Root() / "split.vlx";
    wxInitializer init;
    EXPECT_TRUE(init.IsOk());
    BuildTextTable();
    std::unique_ptr<CProstredi> maker = HotFolder::MakeJobController(wxString::FromUTF8((home.Root() / "maker").string()));
    EXPECT_TRUE(maker->OpenJobFile(wxString::FromUTF8(home.Template().string())));
    ExportSetting& setting = maker->GetJob()->exportsetting;
    setting.Split = true;
    setting.SplitSheets = true;
    setting.SplitFrontBack = false;
    setting.SplitNumber = 1;
    setting.SplitAdd = 1;
    EXPECT_TRUE(maker->SaveToFile(false, wxString::FromUTF8(made.string()), "split.vlx", false, false, false, false));
    return made;
}

} // namespace

// A table of drops through the running service, each over files an
// earlier job left: every earlier file stays byte for byte, and the new
// job's output, report and moved inputs are where its report says, under
// the number the report gives and explains.
TEST(HotFolderSafetyEndToEnd, NoJobReplacesOrRemovesAnEarlierJobsFiles)
{
    Home home("vlxhote2enames");
    const std::string plain = home.AddFolder("Plain", home.Template());
    const std::string tix = home.AddFolder("Tix", home.Template());
    const std::string split = home.AddFolder("Split", SplitTemplate(home));
    const std::string mover = home.AddFolder("Mover", home.Template());
    SetFolderLine(home, "Tix", 0, "", true);
    const fs::path moved = home.Root() / "moved";
    fs::create_directories(moved);
    SetFolderLine(home, "Mover", 3, moved.string() + "/", false);
    // An earlier output in the folder the outputs are moved to.
    std::ofstream(moved / "m_imposed.pdf") << "an earlier output";

    Service service(home, home.Root() / "service.log");
    ASSERT_TRUE(WaitFor([&] { return Count(service.Output(), ": ready") >= 4; })) << service.Output();

    struct Drop
    {
        fs::path file;   // where the input or ticket goes
        std::string body; // a ticket's body; empty: the example pages
    };
    struct Row
    {
        const char* what;
        std::vector<Drop> drops; // dropped together
        std::string jobOf;       // the file the job's line names
        int number;              // the number its names carry
    };
    const fs::path p = home.Root() / "Plain";
    const fs::path t = home.Root() / "Tix";
    const fs::path s = home.Root() / "Split";
    const std::string tixOutput = "<outputfile><filename>[XMLFILENAME]-[HOTFOLDERNAME]</filename></outputfile>";
    const std::vector<Row> rows = {
        {"a name the first time", {{p / "flyer.pdf", ""}}, (p / "flyer.pdf").string(), 1},
        {"the same name again", {{p / "flyer.pdf", ""}}, (p / "flyer.pdf").string(), 2},
        {"the same name a third time", {{p / "flyer.pdf", ""}}, (p / "flyer.pdf").string(), 3},
        {"a ticket's names", {{t / "order.pdf", ""}, {t / "order.xml", tixOutput}}, (t / "order.xml").string(), 1},
        {"the same ticket's names again", {{t / "order.pdf", ""}, {t / "order.xml", tixOutput}},
         (t / "order.xml").string(), 2},
        {"a job named a", {{p / "a.pdf", ""}}, (p / "a.pdf").string(), 1},
        {"a collection whose input is named like it",
         {{p / "m-in-Plain" / "a.pdf", ""}, {p / "m-in-Plain" / "b.pdf", ""}},
         (p / "m-in-Plain" / "a.pdf").string(), 2},
        {"a split output", {{s / "sheet.pdf", ""}}, (s / "sheet.pdf").string(), 1},
        {"a split output over the earlier one", {{s / "sheet.pdf", ""}}, (s / "sheet.pdf").string(), 2},
        {"a ticket naming another job's output and report",
         {{t / "x.pdf", ""},
          {t / "x.xml", "<outputfile><filename>order-Tix.pdf</filename></outputfile>"
                        "<logfile><filename>order</filename></logfile>"}},
         (t / "x.xml").string(), 3},
        {"an output moved onto an existing name", {{home.Root() / "Mover" / "m.pdf", ""}},
         (home.Root() / "Mover" / "m.pdf").string(), 1},
    };
    const std::vector<fs::path> trees = {p, t, s, home.Root() / "Mover", moved};
    std::map<std::string, int> done;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const auto before = Snapshot(trees);
        for (const Drop& drop : row.drops)
        {
            if (drop.body.empty())
                hotservice::Drop(home.Pages(), drop.file);
            else
                WriteTicket(drop.file, drop.body);
        }
        const int count = ++done[row.jobOf];
        const std::string line = "job done: " + row.jobOf + "; report: ";
        ASSERT_TRUE(WaitFor([&] { return Count(service.Output(), line) >= static_cast<std::size_t>(count); }))
            << service.Output();
        const std::vector<std::string> reports = After(service.Output(), line);
        ASSERT_EQ(reports.size(), static_cast<std::size_t>(count));
        const fs::path reportPath = reports.back();
        const auto after = Snapshot(trees);
        EXPECT_EQ(Changed(before, after), "");
        EXPECT_EQ(before.count(reportPath.string()), 0u) << reportPath;
        const std::string report = ReadFile(reportPath);
        // The names carry the number, and the report says why.
        if (row.number > 1)
        {
            EXPECT_NE(report.find("carry the number " + std::to_string(row.number)), std::string::npos) << report;
            EXPECT_NE(reportPath.stem().string().find("-" + std::to_string(row.number)), std::string::npos)
                << reportPath;
        }
        else
        {
            EXPECT_EQ(report.find("carry the number"), std::string::npos) << report;
        }
        // Each output the report names is new and whole.
        const std::vector<std::string> outputs = After(report, "Output file: ");
        EXPECT_FALSE(outputs.empty()) << report;
        for (const std::string& output : outputs)
        {
            EXPECT_EQ(before.count(output), 0u) << output;
            EXPECT_TRUE(PdfChecks(output)) << output;
        }
        // Each input moved lies where the report says, whole.
        for (const std::string& movedTo : After(report, " was moved to "))
        {
            const std::string dest = movedTo.substr(0, movedTo.size() - 1); // the full stop
            SCOPED_TRACE(dest);
            if (fs::is_directory(dest))
                continue; // moved under its own name: checked by the snapshot
            EXPECT_EQ(before.count(dest), 0u);
            EXPECT_TRUE(fs::exists(dest));
        }
    }
    EXPECT_EQ(service.Stop(), 0) << service.Output();

    // The names, as the rows made them.
    const fs::path plainOut = p / "out-Plain";
    for (const char* name : {"flyer_imposed.pdf", "flyer.log", "flyer.pdf", "flyer-2_imposed.pdf", "flyer-2.log",
                             "flyer-2.pdf", "flyer-3_imposed.pdf", "flyer-3.log", "flyer-3.pdf", "a_imposed.pdf",
                             "a.log", "a.pdf", "aMore-2_imposed.pdf", "aMore-2.log", "a-2.pdf", "b-2.pdf"})
        EXPECT_TRUE(fs::exists(plainOut / name)) << name;
    for (const char* name : {"order-Tix.pdf", "order.log", "order-Tix-2.pdf", "order-2.log", "order-2.pdf",
                             "order-2.xml", "order-Tix-3.pdf", "order-3.log", "x-3.pdf", "x-3.xml"})
        EXPECT_TRUE(fs::exists(t / "out-Tix" / name)) << name;
    for (const char* name : {"sheet_imposed_1.pdf", "sheet-2_imposed_1.pdf", "sheet.log", "sheet-2.log"})
        EXPECT_TRUE(fs::exists(s / "out-Split" / name)) << name;
    EXPECT_EQ(ReadFile(moved / "m_imposed.pdf"), "an earlier output");
    EXPECT_TRUE(PdfChecks(moved / "m_imposed-2.pdf"));
}

namespace {

// What a fault row of the table below needs of the machine.
enum class Needs
{
    Nothing,
    Mount,          // a small file system of the test's own
    NoDacOverride,  // a service that the permissions stop
};

} // namespace

// A table of faults through the running service, all at once, each in a
// folder of its own: while they sit there, files dropped into another
// folder are done; each fault gets one line in thirty seconds, the faulty
// file lies there exactly once, and no ended job's report stops at
// "Creating the imposition...". Once a fault is gone, its held job ends
// within a step of its back-off.
TEST(HotFolderSafetyEndToEnd, OneBadFileNeverStallsTheService)
{
    Home home("vlxhote2efaults");
    std::string mountRefusal;
    const bool mayMount = privatemount::Enter(mountRefusal);
    // The superuser's service writes where the permissions say it may not:
    // it runs without that right for the row of the unwritable folder.
    std::vector<std::string> wrapper;
    bool permissionsHold = ::geteuid() != 0;
    if (!permissionsHold && ::access("/usr/bin/setpriv", X_OK) == 0)
    {
        wrapper = {"/usr/bin/setpriv", "--inh-caps=-dac_override,-dac_read_search",
                   "--bounding-set=-dac_override,-dac_read_search", "--"};
        permissionsHold = true;
    }
    struct Row
    {
        const char* what;
        std::string folder;
        Needs needs;
        std::string faulty;  // the file that sits there
        std::string lineOf;  // the start of its one line; empty: none expected
        bool heldThenDone;   // its job ends once the fault is gone
    };
    const std::string longName = std::string(246, 'L') + ".pdf";
    std::vector<Row> rows = {
        {"a name too long for the file system", "Long", Needs::Nothing, longName, "job failed: ", false},
        {"a small output file system filled", "SmallOut", Needs::Mount, "s.pdf", "job held back: ", true},
        {"a full hot folder", "FullHot", Needs::Mount, "f.pdf", "job held back: ", true},
        {"an output folder the service cannot write", "Locked", Needs::NoDacOverride, "l.pdf", "job held back: ",
         true},
        {"a 5 MiB ticket", "Big", Needs::Nothing, "big.xml", "job failed: ", false},
        {"a 4 MiB ticket whose input never comes", "Wait", Needs::Nothing, "wait.xml", "", false},
    };
    std::vector<Row> used;
    for (const Row& row : rows)
    {
        if (row.needs == Needs::Mount && !mayMount)
        {
            std::cout << "[ skipped row ] " << row.what << ": " << mountRefusal << "\n";
            continue;
        }
        if (row.needs == Needs::NoDacOverride && !permissionsHold)
        {
            std::cout << "[ skipped row ] " << row.what
                      << ": the service runs with the right to write anywhere and setpriv is missing\n";
            continue;
        }
        used.push_back(row);
    }

    const std::string good = home.AddFolder("Good", home.Template());
    std::map<std::string, fs::path> folder;
    for (const Row& row : used)
    {
        const fs::path path = home.Root() / row.folder;
        if (row.folder == "FullHot")
        {
            fs::create_directories(path);
            std::string why;
            ASSERT_TRUE(privatemount::MountSmall(path.string(), 16 * 1024 * 1024, why)) << why;
        }
        home.AddFolder(row.folder, home.Template());
        folder[row.folder] = path;
    }
    const auto file = [&](const Row& row) { return folder[row.folder] / row.faulty; };
    for (const Row& row : used)
    {
        const fs::path hot = folder[row.folder];
        const fs::path out = hot / ("out-" + row.folder);
        if (row.folder == "Big" || row.folder == "Wait")
            SetFolderLine(home, row.folder, 0, "", true);
        if (row.folder == "SmallOut")
        {
            std::string why;
            ASSERT_TRUE(privatemount::MountSmall(out.string(), 4 * 1024 * 1024, why)) << why;
            privatemount::Fill(out.string(), "filler");
        }
        if (row.folder == "Locked")
            fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                            fs::perm_options::replace);
        if (row.folder == "Big")
        {
            std::ofstream ticket(file(row));
            ticket << "<?xml version=\"1.0\"?>\n<vorlex-radozur><anyinputname/>";
            ticket << std::string(5 * 1024 * 1024, ' ') << "</vorlex-radozur>\n";
            hotservice::Drop(home.Pages(), hot / "big.pdf");
        }
        else if (row.folder == "Wait")
        {
            // Just under the bound, and costly to parse: many small
            // elements the hot folders do not know.
            std::ofstream ticket(file(row));
            ticket << "<?xml version=\"1.0\"?>\n<vorlex-radozur><inputfiles><timeout>600</timeout>"
                      "<file><filename>never.pdf</filename></file></inputfiles>";
            const std::string pad = "<pad>0123456789</pad>";
            for (std::size_t written = 0; written + pad.size() < 4000000; written += pad.size())
                ticket << pad;
            ticket << "</vorlex-radozur>\n";
        }
        else if (row.folder == "FullHot")
        {
            // Written whole in place (a rename into a mount would cross file
            // systems), then the rest of the file system taken; its lock
            // file is made while there is room.
            fs::copy_file(home.Pages(), file(row));
            fs::create_directories(hot / ".vlx-hotfolder");
            std::ofstream(hot / ".vlx-hotfolder" / "lock");
            privatemount::Fill(hot.string(), "filler");
        }
        else
            hotservice::Drop(home.Pages(), file(row));
    }

    Service service(home, home.Root() / "service.log", {}, wrapper);
    ASSERT_TRUE(service.Started());
    ASSERT_TRUE(WaitFor([&] { return service.Printed("hot folder " + good + ": ready"); })) << service.Output();
    // A file dropped into another folder is done while the faults sit.
    hotservice::Drop(home.Pages(), home.Root() / "Good" / "g1.pdf");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + good + "g1.pdf"); }, 90)) << service.Output();
    // Each fault has been met: its line is there (or, for the waiting
    // ticket, the other folder's job was done past it).
    for (const Row& row : used)
        if (!row.lineOf.empty())
        {
            SCOPED_TRACE(row.what);
            ASSERT_TRUE(WaitFor([&] { return service.Printed(row.lineOf + file(row).string()); }, 60))
                << service.Output();
        }
    // Thirty seconds of faults, another file done meanwhile.
    const auto thirty = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    hotservice::Drop(home.Pages(), home.Root() / "Good" / "g2.pdf");
    ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + good + "g2.pdf"); }, 90)) << service.Output();
    WaitFor([&] { return std::chrono::steady_clock::now() > thirty; }, 60);

    const std::string output = service.Output();
    for (const Row& row : used)
    {
        SCOPED_TRACE(row.what);
        const std::string name = file(row).filename().string();
        // One line for the fault, whatever its tries.
        std::size_t lines = 0;
        for (const char* kind : {"job held back: ", "job failed: ", "control file refused: ", "job end held back: "})
            lines += Count(output, kind + file(row).string());
        EXPECT_EQ(lines, row.lineOf.empty() ? 0u : 1u) << output;
        // The file lies in its folder or in the output folder, once.
        std::size_t copies = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder[row.folder]))
            copies += entry.path().filename() == name ? 1 : 0;
        EXPECT_EQ(copies, 1u);
        // A held job's input is still where it was dropped.
        if (row.heldThenDone)
        {
            EXPECT_TRUE(fs::exists(file(row)));
        }
    }
    // The ended jobs' reports are whole.
    for (const fs::path& log : FilesEndingWith(home.Root(), ".log"))
    {
        if (log.filename() == "service.log")
            continue;
        EXPECT_EQ(ReadFile(log).find("Creating the imposition"), std::string::npos) << log;
    }

    // The faults go: space freed, the permission given back. Each held job
    // ends within a step of its back-off (at thirty seconds the next step is
    // forty seconds).
    for (const Row& row : used)
    {
        const fs::path hot = folder[row.folder];
        if (row.folder == "SmallOut")
            fs::remove(hot / "out-SmallOut" / "filler");
        if (row.folder == "FullHot")
            fs::remove(hot / "filler");
        if (row.folder == "Locked")
            fs::permissions(hot / "out-Locked", fs::perms::owner_all, fs::perm_options::add);
    }
    for (const Row& row : used)
        if (row.heldThenDone)
        {
            SCOPED_TRACE(row.what);
            EXPECT_TRUE(WaitFor([&] { return service.Printed("job done: " + file(row).string()); }, 90))
                << service.Output();
            EXPECT_FALSE(fs::exists(file(row)));
        }
    // The ticket that waits was read and is still waiting, untouched.
    for (const Row& row : used)
        if (row.folder == "Wait")
        {
            EXPECT_TRUE(fs::exists(file(row)));
        }
    EXPECT_EQ(service.Stop(), 0) << service.Output();
    for (const Row& row : used)
        if (row.folder == "SmallOut" || row.folder == "FullHot")
            privatemount::Unmount((row.folder == "SmallOut" ? folder[row.folder] / "out-SmallOut" : folder[row.folder])
                                      .string());
}

namespace {

// What a power loss takes back of a job killed at a step between two of its
// commit points: the steps since are not synced, so the journal holds the
// commit point before again, and the files written or moved since are as
// they were then.
enum class Loss
{
    None,
    // Back to the claim: "exporting" is lost, and the report's first write
    // left its file empty.
    ToClaim,
    // Back to "outputs final": the moved input is at its place again, and
    // neither its move nor the report's close is in the journal.
    ToOutputsFinal,
};

// The journal's last record, less its checksum: written alone, it is read
// as a whole journal.
std::string LastRecord(const std::string& journal)
{
    const std::size_t start = journal.rfind("vlx-hotfolder-journal 1\n");
    const std::size_t end = journal.find("end-of-journal\n", start);
    if (start == std::string::npos || end == std::string::npos)
        return journal;
    std::string record = journal.substr(start, end + std::string("end-of-journal\n").size() - start);
    const std::size_t sum = record.find("\nchecksum\t");
    if (sum != std::string::npos)
        record.erase(sum + 1, record.find('\n', sum + 1) - sum);
    return record;
}

// The journal's last record with the lines of the lost steps taken out.
std::string JournalAt(const std::string& journal, Loss loss)
{
    std::istringstream lines(LastRecord(journal));
    std::string kept;
    for (std::string line; std::getline(lines, line);)
    {
        const std::string key = line.substr(0, line.find('\t'));
        if (loss == Loss::ToClaim && key == "step")
            line = "step\tclaimed";
        else if (loss == Loss::ToClaim && key == "may-write")
            continue;
        else if (loss == Loss::ToOutputsFinal && (key == "input-treated" || key == "output-treated"))
            continue;
        else if (loss == Loss::ToOutputsFinal && key == "report-closed")
            line = "report-closed\t0";
        kept += line + "\n";
    }
    return kept;
}

void LosePowerAfterKill(Loss loss, const fs::path& folder, const fs::path& input, const fs::path& report,
                        const fs::path& movedInput)
{
    if (loss == Loss::None)
        return;
    const fs::path journal = folder / ".vlx-hotfolder" / "job.journal";
    const std::string before = LastRecord(ReadFile(journal));
    ASSERT_NE(before.find("end-of-journal"), std::string::npos) << before;
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << JournalAt(before, loss);
    if (loss == Loss::ToClaim)
    {
        ASSERT_NE(before.find("step\texporting"), std::string::npos) << before;
        std::ofstream(report, std::ios::binary | std::ios::trunc).flush();
        return;
    }
    // Killed in the end: the journal holds outputs final (the end's own
    // steps reach it only with the report written).
    ASSERT_NE(before.find("step\toutputs-final"), std::string::npos) << before;
    ASSERT_EQ(before.find("report-written\t1"), std::string::npos) << before;
    ASSERT_TRUE(fs::exists(movedInput) && !fs::exists(input));
    fs::rename(movedInput, input);
}

} // namespace

// A job dropped under the name of an earlier one, killed at a named step
// and redone or completed after a restart: it uses the numbered names it
// took at its claim, and only those. The earlier job's output, report and
// input stay byte for byte, no third number is taken, and the redone
// job's files are whole. So too after a power loss that took back the
// steps that are not synced.
TEST(HotFolderSafetyEndToEnd, ARedoAfterAKillReusesOnlyItsOwnNames)
{
    struct Case
    {
        const char* step;
        bool redone; // the export runs again after the restart
        Loss loss = Loss::None;
    };
    const Case cases[] = {{"claimed", true},
                          {"exporting", true},
                          {"outputs-final", false},
                          {"input", false},
                          {"exporting", true, Loss::ToClaim},
                          {"report-closing", false, Loss::ToOutputsFinal}};
    Home home("vlxhote2eredo");
    // A report's lines with its folder's name taken out, less its times and
    // the line a completed end adds: what a redone job's report and a
    // completed one have alike (header, output name, check, moves, result).
    const auto body = [](const std::string& log, const std::string& folder)
    {
        std::vector<std::string> lines;
        std::istringstream text(log);
        for (std::string line; std::getline(text, line);)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("Started: ", 0) == 0 || line.rfind("Finished: ", 0) == 0 ||
                line.find("its end was completed after the restart") != std::string::npos)
                continue;
            for (std::size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at))
                line.replace(at, folder.size(), "FOLDER");
            lines.push_back(line);
        }
        return lines;
    };
    std::vector<std::string> redoneBody;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        const std::string name = std::string(c.loss == Loss::None ? "r-" : "lost-") + c.step;
        const std::string hot = home.AddFolder(name, home.Template());
        const fs::path folder = home.Root() / name;
        const fs::path out = folder / ("out-" + name);
        const fs::path input = folder / "flyer.pdf";
        // The first job, done.
        hotservice::Drop(home.Pages(), input);
        {
            Service first(home, home.Root() / (name + "-first.log"));
            ASSERT_TRUE(WaitFor([&] { return first.Printed("job done: " + hot + "flyer.pdf"); })) << first.Output();
            EXPECT_EQ(first.Stop(), 0) << first.Output();
        }
        const auto before = Snapshot({folder});
        for (const char* earlier : {"flyer_imposed.pdf", "flyer.log", "flyer.pdf"})
            ASSERT_EQ(before.count((out / earlier).string()), 1u) << earlier;
        // The second job of that name, killed.
        hotservice::Drop(home.Pages(), input);
        {
            Service killed(home, home.Root() / (name + "-killed.log"),
                           {std::string("VLX_HOTFOLDER_TEST_STEP=") + c.step + ":kill"});
            ASSERT_TRUE(WaitFor([&] { return killed.Printed(std::string("test hook: kill at ") + c.step); }))
                << killed.Output();
            EXPECT_NE(killed.WaitEnd(), 0) << killed.Output();
            EXPECT_FALSE(killed.Printed("job done: ")) << killed.Output();
        }
        const fs::path report = out / "flyer-2.log";
        ASSERT_NO_FATAL_FAILURE(LosePowerAfterKill(c.loss, folder, input, report, out / "flyer-2.pdf"));
        Service service(home, home.Root() / (name + "-restarted.log"));
        if (c.redone)
        {
            ASSERT_TRUE(WaitFor([&] { return service.Printed("job done: " + hot + "flyer.pdf"); }))
                << service.Output();
        }
        ASSERT_TRUE(WaitFor([&] {
            return !fs::exists(input) && fs::exists(out / "flyer-2.pdf") && fs::exists(report) &&
                   ReadFile(report).find("Finished: ") != std::string::npos;
        })) << service.Output();
        EXPECT_EQ(service.Stop(), 0) << service.Output();
        EXPECT_EQ(Count(service.Output(), "job started: "), c.redone ? 1u : 0u) << service.Output();

        // The earlier job's files as they were; only the second job's names
        // are new, and none carries a third number.
        const auto after = Snapshot({folder});
        EXPECT_EQ(Changed(before, after), "");
        std::vector<std::string> added;
        for (const auto& [path, bytes] : after)
            if (before.count(path) == 0)
                added.push_back(fs::path(path).filename().string());
        std::sort(added.begin(), added.end());
        EXPECT_EQ(added, (std::vector<std::string>{"flyer-2.log", "flyer-2.pdf", "flyer-2_imposed.pdf"}));
        EXPECT_TRUE(PdfChecks(out / "flyer-2_imposed.pdf"));
        EXPECT_EQ(ReadFile(out / "flyer-2.pdf"), ReadFile(home.Pages()));
        const std::string log = ReadFile(report);
        EXPECT_NE(log.find("carry the number 2"), std::string::npos) << log;
        EXPECT_NE(log.find((out / "flyer-2_imposed.pdf").string()), std::string::npos) << log;
        // A completed end's report is the job's own, continued: all a redone
        // job's report says, and that its end was completed.
        if (c.redone)
            redoneBody = body(log, name);
        else
        {
            EXPECT_EQ(body(log, name), redoneBody) << log;
            EXPECT_NE(log.find("its end was completed after the restart"), std::string::npos) << log;
        }
    }
}

// A job killed between two moves of its end is completed after the restart:
// a collection between the moves of its two inputs, a split output between
// the moves of its two parts into the folder's target, and one between the
// copies of its parts. The completion moves or copies what was left, the
// report keeps the output it names and its check, and the one line after the
// restart names the job's file.
TEST(HotFolderSafetyEndToEnd, AnEndKilledBetweenTwoMovesOrCopiesIsCompletedWhole)
{
    Home home("vlxhote2ebetween");
    const std::string multi = home.AddFolder("Multi", home.Template());
    const std::string parts = home.AddFolder("Parts", SplitTemplate(home));
    const fs::path target = home.Root() / "target";
    fs::create_directories(target);
    SetFolderLine(home, "Parts", 3, target.string() + "/", false);
    // A folder that copies its outputs into a target of its own.
    const std::string copies = home.AddFolder("Copies", SplitTemplate(home));
    const fs::path copyTarget = home.Root() / "copytarget";
    fs::create_directories(copyTarget);
    SetFolderLine(home, "Copies", 4, copyTarget.string() + "/", false);
    const fs::path multiOut = home.Root() / "Multi" / "out-Multi";
    const fs::path partsOut = home.Root() / "Parts" / "out-Parts";
    const fs::path copiesOut = home.Root() / "Copies" / "out-Copies";
    struct Row
    {
        const char* what;
        std::string step;             // where the job is killed
        std::vector<fs::path> drops;  // the example pages under these names
        std::string jobFile;          // the file the line names
        fs::path report;
        std::vector<std::string> holds; // lines the completed report keeps
        // Each folder and the names it holds in the end.
        std::vector<std::pair<fs::path, std::string>> folders;
    };
    const std::vector<Row> rows = {
        {"a collection between its two input moves", "input#2",
         {home.Root() / "Multi" / "m-in-Multi" / "a.pdf", home.Root() / "Multi" / "m-in-Multi" / "b.pdf"},
         multi + "m-in-Multi/a.pdf", multiOut / "aMore.log",
         {"Output file: " + (multiOut / "aMore_imposed.pdf").string() + "\r\n", "\r\nSheets (two-sided): 4\r\n"},
         {{multiOut, "a.pdf aMore.log aMore_imposed.pdf b.pdf"}, {home.Root() / "Multi" / "m-in-Multi", ""}}},
        {"a split output between the moves of its two parts", "output#2", {home.Root() / "Parts" / "sheet.pdf"},
         parts + "sheet.pdf", partsOut / "sheet.log",
         {"Output file: ", "\r\nSheets (two-sided): 2\r\n"},
         {{partsOut, "sheet.log sheet.pdf"}, {target, "sheet_imposed_1.pdf sheet_imposed_2.pdf"}}},
        // The completion copies both parts again: the first, copied before
        // the kill, is found in the target and not copied a second time.
        {"a split output between the copies of its two parts", "output#2", {home.Root() / "Copies" / "sheet.pdf"},
         copies + "sheet.pdf", copiesOut / "sheet.log",
         {"\r\nSheets (two-sided): 2\r\n"},
         {{copiesOut, "sheet.log sheet.pdf sheet_imposed_1.pdf sheet_imposed_2.pdf"},
          {copyTarget, "sheet_imposed_1.pdf sheet_imposed_2.pdf"}}},
    };
    const auto names = [](const fs::path& folder)
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != ".vlx-hotfolder")
                found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        std::string joined;
        for (const std::string& name : found)
            joined += (joined.empty() ? "" : " ") + name;
        return joined;
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        for (const fs::path& drop : row.drops)
            hotservice::Drop(home.Pages(), drop);
        std::string told = row.step;
        told.replace(told.find('#'), 1, " #");
        {
            Service killed(home, home.Root() / (row.step + "-killed.log"),
                           {"VLX_HOTFOLDER_TEST_STEP=" + row.step + ":kill"});
            ASSERT_TRUE(WaitFor([&] { return killed.Printed("test hook: kill at " + told); })) << killed.Output();
            EXPECT_NE(killed.WaitEnd(), 0) << killed.Output();
            EXPECT_FALSE(killed.Printed("job done")) << killed.Output();
        }
        Service service(home, home.Root() / (row.step + "-restarted.log"));
        const std::string line =
            "job done (its end was completed after a restart): " + row.jobFile + "; report: " + row.report.string() + "\n";
        ASSERT_TRUE(WaitFor([&] { return service.Printed(line); })) << service.Output();
        EXPECT_EQ(service.Stop(), 0) << service.Output();
        EXPECT_EQ(Count(service.Output(), "job done"), 1u) << service.Output();
        EXPECT_EQ(Count(service.Output(), "job started: "), 0u) << service.Output();
        const std::string report = ReadFile(row.report);
        for (const std::string& kept : row.holds)
            EXPECT_NE(report.find(kept), std::string::npos) << kept << "\n" << report;
        EXPECT_NE(report.find("its end was completed after the restart"), std::string::npos) << report;
        for (const auto& [folder, held] : row.folders)
            EXPECT_EQ(names(folder), held) << folder;
    }
    for (const char* part : {"sheet_imposed_1.pdf", "sheet_imposed_2.pdf"})
    {
        EXPECT_TRUE(PdfChecks(target / part)) << part;
        EXPECT_TRUE(PdfChecks(copyTarget / part)) << part;
    }
    EXPECT_TRUE(PdfChecks(multiOut / "aMore_imposed.pdf"));
}
