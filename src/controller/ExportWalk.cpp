/*
 * Writes the sheets of a job into one or more output files by ordering sheet entries, naming the
 * files and passing each side to the installed writer. ExportImpositions prepares the file names,
 * ExportJobSheets adds record counts and builds the entry list, and ExportWalk::Run goes through
 * that list and queues the start and save of each file. The output map links these steps, so names
 * and counts must be in it before the walk begins. A false answer from a step ends the walk, and
 * ExportImpositions reports it through its exported argument.
 */
#include "ExportWalk.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "ExportCommands.h"
#include "ExportSetting.h"
#include "ImportFile.h"
#include "Montaz.h"
#include "MontazStateServices.h"
#include "MontazUtil.h"
#include "TextTable.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include <wx/app.h>
#include <wx/filename.h>

namespace
{
constexpr int KindWhole = 1;
constexpr int KindStatic = 2;
constexpr int KindVariable = 4;
constexpr int ModeCurrent = 6400;
constexpr int ModeEach = 6401;
constexpr int ModeAll = 6402;
constexpr int MaxRecordCount = 20;

std::mutex writerMutex;
// Built on first use, so a writer can be installed during static initialisation too. Callers hold
// writerMutex while they use the reference.
SheetSideWriter& InstalledWriter()
{
    static SheetSideWriter writer;
    return writer;
}

// The steady clock does not jump when the system time is changed, so the differences taken in
// WriteSide stay meaningful.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int RecordCountOf(const Montaz& imposition)
{
    return std::min(imposition.GetImportFile().GetRecordCount(), MaxRecordCount);
}

// The impositions of the job in tab order.
std::vector<Montaz*> InTabOrder(const CSkupMont& job)
{
    std::vector<Montaz*> list;
    // The list never grows beyond the job's count, which ends the loop even if the successors were
    // to form a ring.
    for (Montaz* m = job.GetFirstMontaz(); m && list.size() < job.GetCount(); m = job.GetNextMontaz(m))
        list.push_back(m);
    return list;
}
} // namespace

void SetSheetSideWriter(SheetSideWriter writer)
{
    std::lock_guard<std::mutex> lock(writerMutex);
    InstalledWriter() = std::move(writer);
}

SheetSideWriter GetSheetSideWriter()
{
    std::lock_guard<std::mutex> lock(writerMutex);
    return InstalledWriter();
}

bool IsBackRotationCandidate(const Montaz& imposition)
{
    return !imposition.onesided && imposition.perfector && imposition.plate && !imposition.plateassheet;
}

// The key that marks sheets as belonging together: one more than the highest page number on the
// sheet. A sheet without numbers takes the key of the nearest numbered sheet before it: if sheet 2
// reaches page 8 and sheet 3 has none, both get 9. The answer is 0 when no sheet up to this one
// has a number. Sheets count from 1, positions from 0.
int GetNextPageNumber(const Montaz& imposition, int sheet)
{
    const CArchy& sheets = imposition.sheets;
    for (int s = std::min(sheet, sheets.GetSheetCount()); s >= 1; --s)
    {
        int highest = 0;
        for (int p = 0; p < sheets.GetPositionCount(); ++p)
            for (bool back : {false, true})
                highest = std::max(highest, sheets.GetPageNumber(s, p, back));
        if (highest > 0)
            return highest + 1;
    }
    return 0;
}

wxString MakePlainFileName(const wxString& name)
{
    wxString plain;
    for (wxUniChar c : name)
    {
        // Anything that a file system reads as a folder, a drive or a
        // device name stays out of the name.
        const bool forbidden = c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                               c == '<' || c == '>' || c == '|' || c.GetValue() < 0x20;
        plain += forbidden ? wxUniChar('_') : c;
    }
    if (plain.empty() || plain == wxS(".") || plain == wxS(".."))
        return wxS("_");
    return plain;
}

// A given outputPath wins over base: its folder is kept as it is, only the last part is cleaned,
// and no extension is added. Otherwise the name comes from base and suffix, so "Job 1/2" becomes
// "Job 1_2.pdf"; an ending such as ".PDF" is accepted in either case and not doubled.
wxString MakeOutputFileName(const wxString& base, const wxString& suffix, const wxString& outputPath)
{
    wxString folder;
    wxString name;
    if (!outputPath.empty())
    {
        const size_t separator = outputPath.find_last_of(wxFileName::GetPathSeparators());
        folder = separator == wxString::npos ? wxString() : outputPath.Left(separator + 1);
        name = outputPath.Mid(separator == wxString::npos ? 0 : separator + 1);
        // Two outputs of one job (static and variable content) must not
        // share the one name the caller gave.
        if (!suffix.empty())
            name = MakeNumberedFileName(name, suffix, 0, 0);
        return folder + MakePlainFileName(name);
    }
    name = MakePlainFileName(base + suffix);
    if (!name.Right(4).Upper().IsSameAs(wxS(".PDF")))
        name += wxS(".pdf");
    return name;
}

ExportWalk::ExportWalk(const Params& params, ExportSetting& setting, const ExportOutputMap& outputs,
                       SheetSideWriter writer)
    : params(params), setting(setting), outputs(outputs), writer(std::move(writer))
{
    countdown = setting.SplitNumber;
}

bool ExportWalk::SplitIntoFiles() const
{
    return setting.Split && (setting.SplitSheets || setting.SplitFrontBack);
}

bool ExportWalk::FrontBackApart() const
{
    return setting.Split && setting.SplitFrontBack;
}

bool ExportWalk::BySheetCount() const
{
    return setting.Split && setting.SplitSheets;
}

// An imposition that is not in the map gets a shared default record instead of an error. The null
// key is valid here and holds the record sum for mode 6402.
const MontazInfo& ExportWalk::InfoOf(const Montaz* imposition) const
{
    static const MontazInfo none;
    auto it = outputs.find(imposition);
    return it == outputs.end() ? none : it->second;
}

void ExportWalk::LeaveImposition()
{
    // Both values are put back only if EnterImposition saved them; otherwise the setting was not
    // touched.
    if (applied && saved)
    {
        setting.RotateBack = savedRotateBack;
        setting.AutoRotRevBack = savedBackTurned;
    }
    applied = nullptr;
    saved = false;
}

// The rotate-back choice turns the back of a perfected sheet by half a turn
// for this imposition only; the next imposition starts from the values the
// setting had.
void ExportWalk::EnterImposition(Montaz* imposition)
{
    if (imposition == applied)
        return;
    // The previous imposition's values are restored first, so that what is saved below is the
    // setting's own choice and not an adjusted one.
    LeaveImposition();
    applied = imposition;
    if (!params.rotateBack || !imposition || !IsBackRotationCandidate(*imposition))
        return;
    saved = true;
    savedRotateBack = setting.RotateBack;
    savedBackTurned = setting.AutoRotRevBack;
    if (setting.AutoRot)
        setting.AutoRotRevBack = true;
    else if (setting.RotateFront != (setting.RotateBack + 2) % 4)
        setting.RotateBack = (setting.RotateFront + 2) % 4;
}

// Chooses the name of the next file. Without front and back apart each file takes the next number.
// With them apart, differing texts already separate the two sides, but equal texts would give both
// the same name, so there the number advances with each file.
void ExportWalk::MakeName(const ReverseGroup& entry, bool back)
{
    const wxString& base = InfoOf(entry.imposition).fileName;
    const int width = setting.SplitAdd;
    if (!FrontBackApart())
    {
        fileName = MakeNumberedFileName(base, wxString(), counter++, width);
        return;
    }
    const wxString& text = back ? setting.SplitBackText : setting.SplitFrontText;
    if (setting.SplitFrontText != setting.SplitBackText)
        // The front and back files of one batch share their number; it
        // advances once the second side is written.
        fileName = MakeNumberedFileName(base, text, BySheetCount() ? counter : 0, width);
    else
        fileName = MakeNumberedFileName(base, text, counter++, width);
}

// Queues the save under the name the file was started with, so fileName must not change before
// this call. If no side was written nothing is queued; in both cases the next side asks for a new
// name when files are split.
void ExportWalk::SaveOpenFile()
{
    if (fileOpen)
        QueueSaveOutput(params.requestor, fileName);
    fileOpen = false;
    needName = true;
}

// Writes one side and answers false when the whole walk has to stop: on a cancelled request, a
// refused progress update or a failed writer. A side that does not exist is skipped with true.
bool ExportWalk::WriteSide(const ReverseGroup& entry, bool back, bool partsApart, int32_t& progress)
{
    Montaz* imposition = entry.imposition;
    if (!imposition || entry.sheet > imposition->GetSheetCount())
        return true;
    if (IsRequestCancelled(params.requestor))
        return false;
    if (params.reportProgress)
    {
        // Raised before the one-sided test below, so the missing back of a one-sided imposition
        // counts as a step as well.
        ++progress;
        if (!GetBusyState().UpdateEngineProgress(0, progress, params.total))
        {
            StopExport(true, params.requestor);
            return false;
        }
        const int64_t now = NowMs();
        // Idle processing is woken at most about ten times a second, however fast the sides are
        // written.
        if (now - lastWakeMs > 100)
        {
            lastWakeMs = now;
            if (wxTheApp)
                wxWakeUpIdle();
        }
    }
    if (needName && SplitIntoFiles())
    {
        MakeName(entry, back);
        needName = false;
    }
    if (back && imposition->IsOneSided())
        return true;
    EnterImposition(imposition);
    // The file is started only when a side is really about to be written, so a batch that consists
    // of missing backs produces no file. In mode 6402 the one file announces the sum of the
    // records, otherwise those of its imposition.
    if (!fileOpen)
    {
        const int32_t count =
            params.mode == ModeAll ? InfoOf(nullptr).recordCount : InfoOf(imposition).recordCount;
        QueueStartExport(params.requestor, params.unit, fileName, params.total, count);
        fileOpen = true;
    }
    SheetSideRequest request;
    request.imposition = imposition;
    request.sheet = entry.sheet;
    request.back = back;
    request.kind = params.kind;
    // When the sides go to separate files the request names just the part that belongs to this
    // file; in a common file both parts are set for either side.
    request.frontPart = partsApart ? !back : true;
    request.backPart = partsApart ? back : true;
    request.setting = &setting;
    // Without an installed writer this answers false, which ends the walk at the first side.
    return writer && writer(request);
}

bool ExportWalk::Run(const ReverseGroupArray& entries, int32_t& progress)
{
    if (entries.empty())
        return true;
    fileName = InfoOf(entries.front().imposition).fileName;
    EnterImposition(entries.front().imposition);
    // ReverseSide puts the back before the front, for single sheets as well as for whole batches.
    const bool firstBack = setting.ReverseSide;
    const Montaz* previous = nullptr;
    size_t i = 0;
    while (i < entries.size())
    {
        const ReverseGroup& entry = entries[i];
        if (previous && entry.imposition != previous)
        {
            // The file must be closed before fileName changes, because the save is queued under
            // the current name. In mode 6402 it stays open across impositions.
            if (fileOpen && params.mode == ModeEach)
                SaveOpenFile();
            if (!SplitIntoFiles())
                fileName = InfoOf(entry.imposition).fileName;
        }
        if (FrontBackApart())
        {
            // One side of a batch of sheets into one file, then the other
            // side of the same batch into the next.
            size_t end = entries.size();
            // Ten entries with SplitNumber 4 make batches of 4, 4 and 2, each written as one file
            // per side. Without a positive sheet count all entries form a single batch.
            if (BySheetCount() && setting.SplitNumber > 0)
                end = std::min(entries.size(), i + static_cast<size_t>(setting.SplitNumber));
            for (bool back : {firstBack, !firstBack})
            {
                for (size_t k = i; k < end; ++k)
                    if (!WriteSide(entries[k], back, true, progress))
                        return false;
                SaveOpenFile();
            }
            // The two files of the batch shared this number, see MakeName; with equal texts
            // MakeName has already advanced it.
            if (setting.SplitFrontText != setting.SplitBackText && BySheetCount())
                ++counter;
            countdown = setting.SplitNumber;
            previous = entries[end - 1].imposition;
            i = end;
            continue;
        }
        for (bool back : {firstBack, !firstBack})
            if (!WriteSide(entry, back, false, progress))
                return false;
        --countdown;
        // Ten sheets with SplitNumber 4 are closed after the fourth and the eighth; the last two
        // are saved after the loop. A SplitNumber below 1 closes the file after every sheet.
        if (BySheetCount() && countdown <= 0)
        {
            countdown = setting.SplitNumber;
            SaveOpenFile();
        }
        previous = entry.imposition;
        ++i;
    }
    // Saves whatever the last batch left open. The earlier returns with false do not come here, so
    // a stopped walk queues no save for its open file.
    SaveOpenFile();
    return true;
}

void BuildReverseGroups(const CSkupMont& job, bool acrossJob, ReverseGroupArray& list)
{
    // Every sheet of the job in tab order, cut into runs of one page key;
    // without pages across the job a run ends with its imposition.
    std::vector<ReverseGroup> run;
    // Appends the run backwards while the runs keep their order: sheets 1 to 5 with the keys 9, 9,
    // 9, 17, 17 come out as 3, 2, 1, 5, 4.
    auto flush = [&]
    {
        list.insert(list.end(), run.rbegin(), run.rend());
        run.clear();
    };
    for (Montaz* imposition : InTabOrder(job))
    {
        if (!acrossJob)
            flush();
        for (int sheet = 1; sheet <= imposition->GetSheetCount(); ++sheet)
        {
            const int key = GetNextPageNumber(*imposition, sheet);
            if (!run.empty() && run.back().pageKey != key)
                flush();
            run.push_back(ReverseGroup{sheet, key, imposition});
        }
    }
    flush();
}

bool ExportJobSheets(CSkupMont& job, int mode, ExportOutputMap& outputs, Montaz* imposition, int kind,
                     ExportSetting& setting, int32_t& progress, const ExportWalk::Params& params,
                     const SheetSideWriter& writer, const std::function<bool()>& confirmSplitRuns)
{
    if (IsRequestCancelled(params.requestor))
        return false;
    if (mode == ModeCurrent && !imposition)
        return false;
    // This has to come before the entries are collected, as they are built from the sheet counts
    // and page numbers of the layout.
    if (Montaz* first = imposition ? imposition : job.GetFirstMontaz())
        RecomputeThroughFitting(*first);

    const std::vector<Montaz*> all = InTabOrder(job);
    const DataProstredi* document = job.GetOwner();
    // With auto-fill a run of equal page keys may continue from one imposition into the next.
    const bool acrossJob = document && document->IsAutoFill();
    ReverseGroupArray entries;
    if ((kind & KindStatic) != 0)
    {
        // The static content is the same on every sheet: the first sheet of
        // each imposition stands for all of them.
        for (Montaz* m : all)
            if ((mode != ModeCurrent || m == imposition) && m->GetSheetCount() > 0)
                entries.push_back(ReverseGroup{1, 0, m});
        // Static content without any sheet is a failure, while the other kinds go on with an empty
        // list, for which the walk succeeds without writing.
        if (entries.empty())
            return false;
    }
    else if (setting.ReverseGroup)
        BuildReverseGroups(job, acrossJob, entries);
    else
    {
        for (Montaz* m : all)
            if (mode != ModeCurrent || m == imposition)
                for (int sheet = 1; sheet <= m->GetSheetCount(); ++sheet)
                    entries.push_back(ReverseGroup{sheet, GetNextPageNumber(*m, sheet), m});
    }

    // Each count is capped by RecordCountOf: import files of 50 and 5 records give 20 and 5, and a
    // sum of 25.
    int sum = 0;
    for (Montaz* m : all)
    {
        if (mode == ModeCurrent && m != imposition)
            continue;
        outputs[m].recordCount = RecordCountOf(*m);
        sum += outputs[m].recordCount;
    }
    // The one file of mode 6402 carries the records of every imposition;
    // the walk finds the sum under the null key.
    outputs[nullptr].recordCount = sum;

    const bool sheetKind = (kind & (KindWhole | KindVariable)) != 0;
    // Turns the finished list round, including the runs reversed before: 3, 2, 1, 5, 4 becomes 4,
    // 5, 1, 2, 3.
    if (setting.ReverseSheet && sheetKind)
        std::reverse(entries.begin(), entries.end());

    // Runs that cross impositions cannot stay whole when the impositions go to separate files.
    // This block finds such a run, asks once whether to go on, and then regroups the entries by
    // imposition.
    if (setting.ReverseGroup && mode != ModeAll && acrossJob && all.size() > 1 && sheetKind)
    {
        const bool bySheetCount = setting.Split && setting.SplitSheets;
        const Montaz* previousImposition = nullptr;
        int previousKey = -1;
        int seen = 0;
        bool asked = false;
        for (const ReverseGroup& e : entries)
        {
            // After each SplitNumber entries a new file would begin anyway, so the comparison
            // starts afresh and a run cut at that point raises no question.
            if (bySheetCount && setting.SplitNumber > 0 && seen > 0 && seen % setting.SplitNumber == 0)
            {
                previousImposition = nullptr;
                previousKey = -1;
            }
            ++seen;
            // Neighbours with the same key but different impositions form a split run. In mode
            // 6400 it matters only if the exported imposition is one of the two.
            if (!asked && previousImposition && e.pageKey == previousKey && e.imposition != previousImposition &&
                (mode == ModeEach || e.imposition == imposition || previousImposition == imposition))
            {
                asked = true;
                if (confirmSplitRuns && !confirmSplitRuns())
                    return false;
            }
            previousImposition = e.imposition;
            previousKey = e.pageKey;
        }
        // Each imposition's entries together, in the order the impositions
        // first appear.
        ReverseGroupArray grouped;
        // The order within an imposition is kept: A1, B1, A2, B2 becomes A1, A2, B1, B2.
        while (!entries.empty())
        {
            const Montaz* m = entries.front().imposition;
            ReverseGroupArray rest;
            for (const ReverseGroup& e : entries)
                (e.imposition == m ? grouped : rest).push_back(e);
            entries.swap(rest);
        }
        entries.swap(grouped);
    }

    // BuildReverseGroups lists the whole job even in mode 6400, since the check above needs the
    // neighbouring impositions. The others are dropped only now.
    if (mode == ModeCurrent && all.size() > 1)
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [imposition](const ReverseGroup& e) { return e.imposition != imposition; }),
                      entries.end());

    ExportWalk walk(params, setting, outputs, writer);
    return walk.Run(entries, progress);
}

// The return value is true on both paths; whether sheets were exported successfully is told by the
// exported argument alone. A missing job or start imposition sets it to false.
bool ExportImpositions(CProstredi& controller, DataProstredi& document, ExportSetting& setting, int32_t requestor,
                       Montaz* start, const wxString& suffix, int mode, bool& exported, int32_t total, int kind,
                       const wxString& outputPath, bool rotateBack)
{
    CSkupMont* job = document.GetSkupMont();
    if (!job || !start)
    {
        exported = false;
        return true;
    }
    const bool headless = controller.GetMainFrame() == nullptr;
    ExportOutputMap outputs;
    auto nameOf = [&](const Montaz& m)
    {
        // The output is named after the job, as the run command names it:
        // the document being exported is a detached copy whose own title is
        // empty.
        wxString base = controller.GetJobTitle(true, true, true);
        // For a job titled "Flyer" with several impositions, the one named "Cover" gives "Flyer -
        // Cover". Mode 6402 makes one file, so no imposition name is added.
        if (mode != ModeAll && job->GetCount() > 1 && !m.GetName().empty())
            base += wxS(" - ") + m.GetName();
        // The caller's path counts only without a main frame; with one, the name always comes from
        // the job title.
        return MakeOutputFileName(base, suffix, headless ? outputPath : wxString());
    };
    if (mode == ModeEach)
    {
        for (Montaz* m = start; m; m = setting.ReverseSheet ? job->GetPrevMontaz(m) : job->GetNextMontaz(m))
        {
            // An imposition met a second time ends the loop, so neighbours that lead back to the
            // start cannot keep it running.
            if (outputs.count(m))
                break;
            outputs[m].fileName = nameOf(*m);
        }
    }
    else
    {
        const wxString name = nameOf(*start);
        outputs[start].fileName = name;
        // Every imposition gets the same name, so the walk can pass from one to the next without
        // the file name changing.
        if (mode == ModeAll)
            for (Montaz* m : InTabOrder(*job))
                outputs[m].fileName = name;
    }
    // Mode 6400 exports the job's current imposition, which need not be start; if it differs, it
    // takes over the name made for start.
    Montaz* current = mode == ModeCurrent ? job->GetCurrentMontaz() : nullptr;
    if (current && !outputs.count(current))
        outputs[current].fileName = outputs[start].fileName;

    // The colours of the pages that variable PDF marks bring are read now,
    // in one waiting request, so that the walk finds them cached.
    job->PrefetchVariablePdfColours(current ? current->GetId() : -1);

    ExportWalk::Params params;
    params.requestor = requestor;
    params.mode = mode;
    params.kind = kind;
    params.unit = document.GetLengthUnit();
    params.total = total;
    params.rotateBack = rotateBack;
    params.reportProgress = !headless;
    int32_t progress = 0;
    // A run of sheets with the same pages that the files of two
    // impositions would split: the user decides whether that is wanted.
    // Without a window nobody can be asked, and the export goes on.
    auto confirmSplitRuns = [&controller, headless]
    {
        ControllerQuestion question;
        question.parent = headless ? nullptr : controller.GetMainWindow();
        question.messageId = 3;
        question.title = GetTextForKey("MSG/WARNING");
        question.message = GetTextForKey("MSG/SEPARATEEXPORTWARNING");
        question.standardButtons = QuestionYes | QuestionNo;
        return AskControllerQuestion(question, QuestionYes) == QuestionYes;
    };
    // GetSheetSideWriter hands out a copy, so installing another writer during the export does not
    // affect this run.
    exported = ExportJobSheets(*job, mode, outputs, current, kind, setting, progress, params, GetSheetSideWriter(),
                               confirmSplitRuns);
    return true;
}
