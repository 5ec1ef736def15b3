/*
 * Checks an imposition and brings the findings to the caller, a summary text or the job report.
 * CheckImposition gathers the findings and hands them over only if the run was not cancelled.
 * StartBackgroundCheck gives such a run to checkcontrol, and CheckImpositionNow puts a wait before
 * and after that start so that its caller gets the answer in one call. Summary and report both
 * read checkresult, so they have to do so before the next check starts. The two install functions
 * enter these methods into the service tables through which other code reaches them.
 */
#include "CProstredi.h"

#include "CSkupMont.h"
#include "ControllerChecks.h"
#include "DataProstredi.h"
#include "ErrorMessages.h"
#include "ExportServices.h"
#include "Krizky.h"
#include "MessageText.h"
#include "Montaz.h"
#include "NumberText.h"
#include "PageGroups.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"
#include "WorkThread.h"

#include <memory>
#include <mutex>

namespace
{
// Job report entry kinds of the check part.
enum CheckReportKind : int32_t
{
    ReportCheckStart = 8,
    ReportImpositionName = 10,
    ReportOnlyImpositionName = 11,
    ReportInfoLine = 12,
    ReportWarningLine = 13,
    ReportErrorLine = 14,
    ReportPositions = 38,
    ReportRows = 39,
    ReportColumns = 40,
    ReportSheets = 41,
    ReportSheetWidth = 44,
    ReportSheetHeight = 45,
    ReportCheckEnd = 48,
    ReportInfoHeader = 4108,
    ReportWarningHeader = 4109,
    ReportErrorHeader = 4110,
};

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// The names of the export options that change the output beyond the
// imposition, joined by ", "; empty when none is on.
wxString ActiveOptionNames(const ExportSetting& setting)
{
    wxString names;
    const auto add = [&names](const char* key)
    {
        if (!names.empty())
            names += wxS(", ");
        names += Text(key);
    };
    if (setting.AutoRot || setting.RotateFront != 0 || setting.RotateBack != 0)
        add("EXPORTOPTIONS/SHEETROTATION");
    // Split alone is not named: at least one of its two kinds has to be chosen with it.
    if (setting.Split && (setting.SplitSheets || setting.SplitFrontBack))
        add("EXPORTOPTIONS/SPLITPDF");
    if (setting.ReverseSheet || setting.ReverseSide)
        add("EXPORTOPTIONS/REVERSESHEET");
    return names;
}

// Every check code with its built-in severity, as a user who changed none
// has it. Filled once the catalogue of the codes is there.
const Messages& BuiltInSeverities()
{
    // The table lives until the program ends, so the returned reference outlasts the lock. A call
    // that finds it empty fills it; once it has entries it is not changed here again.
    static Messages table;
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (table.GetCount() == 0)
        table.InitDefaults();
    return table;
}

// Picks the table that grades the findings: the controller's CustomChecks if it has entries, then
// the one the check services supply, then the built-in one. The controller's table is passed by
// address, so the controller must outlive the check.
const Messages* SeverityTable(const DataProstredi& document)
{
    // The controller's preferences once they were read; before that the
    // table installed at start.
    if (CProstredi* controller = document.GetController())
        if (controller->GetSettings()->CustomChecks.GetCount() > 0)
            return &controller->GetSettings()->CustomChecks;
    const CheckThrServices services = GetCheckThrServices();
    if (services.checkTable)
        return services.checkTable();
    // A controller that read no preferences (a job run's) checks with the
    // built-in severities: without a table every finding would be dropped,
    // and a layout that does not fit its sheet would pass unsaid.
    return &BuiltInSeverities();
}

bool RunControllerChecks(DataProstredi& document, Montaz& imposition, const std::atomic<bool>& cancel,
                         const ExportSetting& setting, CheckResult& result)
{
    return CProstredi::CheckImposition(document, imposition, cancel, setting, result);
}

Montaz* CurrentImpositionOf(DataProstredi& document)
{
    CSkupMont* job = document.GetSkupMont();
    return job ? job->GetCurrentMontaz() : nullptr;
}

wxString Length(double value)
{
    wxString out;
    FormatDouble(out, value, 3, true, 0);
    return out;
}
} // namespace

// Collects the findings in two local containers and copies them to result as the last step, so a
// false return leaves result unchanged. False means that there are no page groups or that the
// checks broke off. Counts and option notices come first in result, then the imposition's errors,
// warnings and information.
bool CProstredi::CheckImposition(DataProstredi& document, Montaz& m, const std::atomic<bool>& cancel,
                                 const ExportSetting& setting, CheckResult& result)
{
    PageGroups* groups = document.GetPageGroups();
    if (!groups)
        return false;
    // Variable content is laid out per record: the check has to see it.
    if (m.GetKrizky().HasVariableMarks(false, false))
    {
        // The layout is marked stale before the recompute. This lays out the passed imposition
        // itself, so a check is not a read-only step for it.
        m.layoutvalid = false;
        m.Recompute(false, false);
    }

    const Messages* table = SeverityTable(document);
    ErrorMessages own(table);
    const int positions = static_cast<int>(m.GetPositionCount());
    if (m.IsOneSided())
    {
        own.Add(84, FormatMsgInt(Text("CHECKMESS/POSCOUNT"), positions), nullptr, 0, nullptr, false);
        own.Add(85, FormatMsgInt(Text("CHECKMESS/COUNT"), m.GetSheetCount()), nullptr, 0, nullptr, false);
    }
    else
    {
        // Both sides of a position count: 8 positions are reported as 16. The sheet count below is
        // not doubled, it only gets another text.
        own.Add(84, FormatMsgInt(Text("CHECKMESS/POSCOUNTTWOSIDED"), 2 * positions), nullptr, 0, nullptr,
                false);
        own.Add(85, FormatMsgInt(Text("CHECKMESS/COUNTTWOSIDED"), m.GetSheetCount()), nullptr, 0, nullptr,
                false);
    }

    // The imposition's own checks go to a result of their own first: a
    // cancelled run leaves the controller's result untouched.
    CheckResult checks;
    if (!RunImpositionChecks(m, *groups, table, &cancel, checks))
        return false;

    // A correction that is not neutral gets one of two notices: code 81 if it can be used on this
    // sheet, with a remark when it was made for another size, and code 82 if it cannot.
    if (!setting.IsCorrectionNeutral())
    {
        const double size[2] = {m.GetSheetRect().width, m.GetSheetRect().height};
        if (setting.IsValidForSheet(size, m.IsOneSided()))
        {
            wxString text = Text("CHECKMESS/EXPORTOPTIONSUSED");
            const double madeFor[2] = {setting.CorSheetWidth, setting.CorSheetHeight};
            if (setting.IsSheetSizeMismatch(size, document.GetLengthUnit(), madeFor))
                text += wxS(" ") + Text("EXPORTOPTIONS/MADEFORDIFFERENTSHEET");
            own.Add(81, text, nullptr, 0, nullptr, false);
        }
        else
            own.Add(82, Text("CHECKMESS/EXPORTOPTIONSUNCOMPAT"), nullptr, 0, nullptr, false);
    }
    const wxString options = ActiveOptionNames(setting);
    if (!options.empty())
        own.Add(83, Text("CHECKMESS/EXPORTOPTIONSAREACTIVE") + wxS(" (") + options + wxS(")"), nullptr, 0,
                nullptr, false);
    if (cancel.load())
        return false;

    for (std::size_t i = 0; i < own.GetCount(); ++i)
        result.AddMessage(own.Item(i).severity, own.GetText(i));
    // Severity 1 is an error, 2 a warning and 4 information, as in the lists of WriteCheckReport.
    for (int severity : {1, 2, 4})
        for (const wxString& text : checks.GetList(severity))
            result.AddMessage(severity, text);
    return true;
}

// Starts a check in one of two ways. With an imposition the thread works on that very object, so
// the caller must keep it alive and unchanged until the check ends. Without one the thread gets a
// copy of the document. The returned pointer is not the caller's to delete, and it is null when
// nothing was started.
CheckThr* CProstredi::StartBackgroundCheck(Montaz* imposition, const ExportSetting& setting)
{
    if (checkcontrol.IsRunning())
        return nullptr;
    // A check without a given imposition starts only while the check window is open, background
    // checks are on and no valid result is there yet.
    if (!imposition && (!checkcontrol.windowOpen || checkresult.IsValid() || !backgroundchecks))
        return nullptr;
    CSkupMont* job = GetJob();
    if (job)
    {
        for (unsigned i = 0; i < job->GetCount(); ++i)
            if (job->GetMontaz(static_cast<int>(i))->recomputeguard)
                return nullptr;
    }

    std::unique_ptr<CheckThr> thread;
    if (imposition)
    {
        // The imposition may belong to an export copy. Its own document then has to go along,
        // because CheckImposition takes the page groups from the document it is given.
        DataProstredi* owner = imposition->document ? imposition->document : document.get();
        thread = std::make_unique<CheckThr>(owner, imposition, setting, checkcontrol);
    }
    else
    {
        // A worker may be replacing the document: the background check
        // waits for the next chance.
        if (WorkerRunningCount().load() > 0)
            return nullptr;
        thread = std::make_unique<CheckThr>(TakeExportCopy(), GetExportSetting(), checkcontrol);
    }
    // The control owns the thread from here (and deletes it when it cannot
    // run it).
    CheckThr* started = thread.get();
    // The raw pointer was taken before the move empties thread. It is given out only after a
    // successful start, since otherwise the object is gone.
    return checkcontrol.Start(std::move(thread)) ? started : nullptr;
}

void CProstredi::StopBackgroundCheck()
{
    checkcontrol.WaitForCheck(true);
}

void CProstredi::WaitBackgroundCheck()
{
    checkcontrol.WaitForCheck(false);
}

// Reports the worst group only: two errors and three warnings give severity 1 and the text of the
// errors. With neither, severity is 4 and the text stays empty. Without a valid result severity is
// -1.
void CProstredi::GetCheckSummary(wxString& text, int& severity) const
{
    text.clear();
    if (!checkresult.IsValid())
    {
        severity = -1;
        return;
    }
    if (checkresult.GetCount(1) > 0)
    {
        severity = 1;
        text = checkresult.GetAllText(1);
    }
    else if (checkresult.GetCount(2) > 0)
    {
        severity = 2;
        text = checkresult.GetAllText(2);
    }
    else
        severity = 4;
}

// Blocks until the check is done, so the caller can read checkresult right after it. Returns the
// severity from GetCheckSummary, or -1 with an empty summary if the check did not start.
int CProstredi::CheckImpositionNow(Montaz& imposition, const ExportSetting& setting, wxString& summary)
{
    // StartBackgroundCheck refuses while another check is running, so that one has to end first.
    WaitBackgroundCheck();
    imposition.RecomputeLayout(false, false, false);
    if (!StartBackgroundCheck(&imposition, setting))
    {
        summary.clear();
        return -1;
    }
    WaitBackgroundCheck();
    int severity = -1;
    GetCheckSummary(summary, severity);
    return severity;
}

int CProstredi::WriteCheckReport()
{
    CSkupMont* job = GetJob();
    return job ? WriteCheckReport(*job) : -1;
}

// Writes name, figures and messages of the impositions in job order. Returns the worst severity,
// which is the lowest positive number: 4, 2 and 4 give 2. It stays -1 if no check gave a result.
int CProstredi::WriteCheckReport(CSkupMont& job)
{
    const int32_t requestor = GetBatchThreadId();
    const auto add = [requestor](int32_t kind, const wxString& text)
    { AddJobReportEntry(kind, requestor, text, wxString()); };

    const std::vector<Montaz*> order = job.GetJobOrder();
    const ExportServices services = GetExportServices();
    add(ReportCheckStart, wxString());
    const struct
    {
        int severity;
        const char* title;
        int32_t header;
        int32_t line;
    } lists[] = {
        {1, "HOT/CHECKERRORS", ReportErrorHeader, ReportErrorLine},
        {2, "HOT/CHECKWARNINGS", ReportWarningHeader, ReportWarningLine},
        {4, "HOT/CHECKINFO", ReportInfoHeader, ReportInfoLine},
    };
    int worst = -1;
    for (Montaz* m : order)
    {
        wxString summary;
        const int severity = CheckImpositionNow(*m, GetExportSetting(), summary);
        if (severity > 0 && (worst < 0 || severity < worst))
            worst = severity;
        const int32_t nameKind = order.size() == 1 ? ReportOnlyImpositionName : ReportImpositionName;
        add(nameKind, wxString());
        add(nameKind, m->GetName());
        add(ReportPositions, wxString::Format(wxS("%u"), m->GetPositionCount()));
        add(ReportRows, wxString::Format(wxS("%d"), static_cast<int>(m->rowscount)));
        add(ReportColumns, wxString::Format(wxS("%d"), static_cast<int>(m->columnscount)));
        add(ReportSheets, wxString::Format(wxS("%d"), m->GetSheetCount()));
        add(ReportSheetWidth, Length(m->GetSheetRect().width));
        add(ReportSheetHeight, Length(m->GetSheetRect().height));
        // Each imposition's own results follow its figures: the result is
        // the check of this imposition only.
        bool first = true;
        for (const auto& list : lists)
        {
            const std::vector<wxString> texts = checkresult.GetList(list.severity);
            // After a check without a result, checkresult says nothing about this imposition, so
            // no messages are written.
            if (severity < 0 || texts.empty())
                continue;
            // An empty header entry sets this list off from the one before it. The first list
            // written, whichever severity it has, gets none.
            if (!first)
                add(list.header, wxString());
            first = false;
            add(list.header, Text(list.title));
            for (const wxString& text : texts)
                add(list.line, text);
        }
        // Cancelling is looked at only after an imposition's entries are complete, so the report
        // ends with a whole section and still gets its end entry.
        if (services.isRequestCancelled && services.isRequestCancelled(requestor))
            break;
    }
    add(ReportCheckEnd, Text("HOT/ENDPREFLIGHT") + wxS("\n"));
    return worst;
}

void InstallControllerCheckServices()
{
    // Only two entries of the current table are changed before it is stored back, so those set
    // elsewhere, such as checkTable, are kept.
    CheckThrServices services = GetCheckThrServices();
    services.runChecks = &RunControllerChecks;
    services.findImposition = &CurrentImpositionOf;
    SetCheckThrServices(services);
}

void InstallControllerExportChecks()
{
    ExportServices services = GetExportServices();
    services.verifySources = [](CProstredi& controller, DataProstredi& copy)
    { return controller.VerifyDocumentSources(copy, false); };
    services.checkImposition =
        [](CProstredi& controller, Montaz& imposition, const ExportSetting& setting, wxString& summary)
    { return controller.CheckImpositionNow(imposition, setting, summary); };
    services.writeCheckReport = [](CProstredi& controller, CSkupMont& job) { controller.WriteCheckReport(job); };
    SetExportServices(services);
}
