// Hot-folder tickets (XML control files), the input anyone who can drop a
// file into a watched folder writes: the ticket claimed by the queue step
// (its control-file overrides, output names and report) and run by the job
// run (its refusal of files outside the tree, its imposition settings
// loaded into the hot folders' controller, its input and page-file lists,
// its page groups assigned, its variable data linked), up to the job's end,
// which moves or deletes the inputs and writes the report. The engine's side
// (page counts, import, export) is the target's own: every file of the
// folder has four pages, and the export writes its output and ends at once.
//
// Input: the ticket. Whether the folder writes an XML report or a text log
// comes from the input's hash.

#include "FuzzTexts.h"

#include "CProstredi.h"
#include "HotFolder.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "HotJobRun.h"
#include "JobQueueStep.h"
#include "JobReport.h"
#include "LengthUnit.h"
#include "PdfSoubory.h"
#include "ProgramStarter.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace
{

namespace fs = std::filesystem;

class NoPrograms : public ProgramStarter
{
public:
    bool Start(const wxArrayString&, wxString&) override { return true; }
};

wxString Wx(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The template every job loads: a job as the controller saves it, made once.
const fs::path& TemplateJob()
{
    static const fs::path path = []
    {
        const fs::path file = fuzz::ScratchPath("template.vlx").utf8_string();
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        if (!controller.SaveToFile(false, Wx(file), wxS("template.vlx"), true, false, false, false))
            __builtin_trap();
        return file;
    }();
    return path;
}

// The engine's side of a job run.
HotJobRunServices Engine(std::shared_ptr<HotJobRoute>& route)
{
    HotJobRunServices services;
    services.routeRequestor = [&route](int32_t, HotJobRoute given)
    {
        route = std::make_shared<HotJobRoute>(std::move(given));
        return std::shared_ptr<void>(nullptr, [&route](void*) { route.reset(); });
    };
    services.importFiles = [](CProstredi&, const wxString&, const wxArrayString&, int) { return true; };
    services.countSourcePages = [](int32_t, PdfSoubory& table)
    {
        for (int i = 0; i < table.GetCount(); ++i)
        {
            const wxString path = table.GetAt(i).path;
            table.UpdateFile(path, fs::is_regular_file(path.utf8_string()) ? 4 : -1, false);
        }
    };
    services.startExport = [&route](CProstredi&, const wxString& output, const wxString&, const wxString&)
    {
        WriteBytes(output.utf8_string(), "imposed");
        if (route)
        {
            route->outputFile(output);
            route->exportEnded(false);
        }
        return true;
    };
    services.stopExport = [&route](int32_t)
    {
        if (route)
            route->exportEnded(true);
    };
    return services;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SetupWithTexts();
    fuzz::Choices choices(data, size);
    const bool xmlReport = choices.Flag();

    // Each job starts from the same watched folder: the ticket, two inputs
    // it may name, a data file, and an output folder.
    const fs::path root = fuzz::ScratchPath("hot").utf8_string();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    const fs::path out = root / "out";
    fs::create_directories(out);
    fs::create_directories(root / "pages");
    WriteBytes(root / "job.xml", std::string(reinterpret_cast<const char*>(data), size));
    WriteBytes(root / "one.pdf", "one");
    WriteBytes(root / "pages" / "two.pdf", "two");
    WriteBytes(root / "data.csv", "name;number\nA;1\nB;2\n");

    HotFolderState state;
    state.settings.xmlLog = xmlReport;
    std::unique_ptr<CProstredi> controller = HotFolder::MakeJobController(Wx(root));
    state.controller = controller.get();
    HotFolderData folder;
    folder.path = Wx(root) + "/";
    folder.name = "hot";
    folder.sourceFolder = Wx(root);
    folder.createLog = true;
    folder.active = true;
    folder.xmlControl = true;

    PendingJob& job = state.pendingJob;
    job.outputFolder = Wx(out) + "/";
    job.templateFile = Wx(TemplateJob());
    job.outputFile = job.outputFolder + "job.pdf";
    job.logFile = job.outputFolder + (xmlReport ? "job.xml" : "job.log");
    job.folder = folder;
    job.inputs.Add(InputFile(Wx(root / "job.xml"), InputFile::MoveAfterJob, -1));
    state.jobPending = true;

    {
        JobReportHooks hooks;
        hooks.timeText = [] { return wxString("NOW"); };
        hooks.reportFailure = [](const wxString&) {};
        JobReport report(hooks);
        NoPrograms programs;
        JobEndServices endServices;
        endServices.notice = [](const wxString&) {};
        endServices.programs = &programs;
        HotJobEnd end(state, report, endServices);
        std::shared_ptr<HotJobRoute> route;
        constexpr int Thread = 4242;
        HotJobRun run(state, report, end, Thread, Engine(route));
        JobQueueStep step(state, report, end, Thread, run.Runner());
        (void)step.RunPendingHotFolderJob();
        // The job is over when the step returns: its report is closed.
        if (report.IsRunning())
            __builtin_trap();
    }
    state.controller = nullptr;
    return 0;
}
