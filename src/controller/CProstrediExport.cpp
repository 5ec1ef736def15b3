/*
 * Takes an export from the request to the queued finish command. StartExport confirms the options
 * and runs ExportJob, on a work thread when called from an idle GUI. ExportJob clones the document
 * under documentlock, verifies its sources, settles which impositions to export, checks them and
 * walks their sheets. It works on the clone throughout, so the live document can still be drawn,
 * and the clone is kept until the engine is done. Each engine step can be replaced through
 * ExportServices. Without a main window no questions are asked and the findings go to the job
 * report.
 */
#include "CProstredi.h"

#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "DocumentData.h"
#include "ExportCommands.h"
#include "ExportServices.h"
#include "ExportWalk.h"
#include "Montaz.h"
#include "NamedExportSettings.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WorkThread.h"

#include <memory>
#include <mutex>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/thread.h>

namespace
{
// Guards the table below. It is set and fetched as a whole, so a running export keeps the copy it
// took at its start, even if another table is installed meanwhile.
std::mutex exportServicesLock;
ExportServices exportServices;

// Job-report kinds of the export.
constexpr int32_t ReportEmptyJob = 20;
constexpr int32_t ReportActiveOptions = 50;

// Question answers of the export.
constexpr int AnswerFirst = 6400;
constexpr int AnswerSecond = 6401;
constexpr int AnswerThird = 6402;
constexpr int AnswerFourth = 6403;

// The kernel's id of the calling thread, as the document gives its
// requestor: 32 bits, positive and unique among live threads (a pthread
// handle cut to 32 bits is neither).
int32_t CallingThreadRequestor()
{
    return static_cast<int32_t>(::gettid());
}

// One named setting of "/Exportsetting".
struct NamedSetting
{
    ExportSetting setting;
};

// The readable named settings in store order; a damaged entry is left out
// and the ones after it are still offered.
std::vector<NamedSetting> ReadNamedSettings(UConfig& store, int unit)
{
    std::vector<NamedSetting> out;
    for (const ExportSetting& setting : ReadNamedExportSettings(store, unit).entries)
        out.push_back(NamedSetting{setting});
    return out;
}

void SheetSizeOf(const Montaz& imposition, double size[2])
{
    size[0] = imposition.GetSheetRect().width;
    size[1] = imposition.GetSheetRect().height;
}

// Sides to export of one imposition.
int SidesOf(const Montaz& imposition)
{
    // Three sheets make 3 sides when one-sided and 6 when two-sided.
    return imposition.GetSheetCount() * (imposition.IsOneSided() ? 1 : 2);
}

// The setting already turns the back side.
bool TurnsBack(const ExportSetting& setting)
{
    // Automatic rotation decides alone when it is on. Otherwise the back counts as turned if its
    // rotation plus a half turn equals that of the front.
    if (setting.AutoRot)
        return setting.AutoRotRevBack;
    return RotationPlusHalf(setting.RotateBack) == setting.RotateFront;
}
} // namespace

void SetExportServices(const ExportServices& services)
{
    std::lock_guard<std::mutex> guard(exportServicesLock);
    exportServices = services;
}

ExportServices GetExportServices()
{
    std::lock_guard<std::mutex> guard(exportServicesLock);
    return exportServices;
}

// Uses the first stored setting with exactly this name and returns an empty text when there is
// none.
wxString DescribeNamedExportSetting(UConfig& store, const wxString& name, const double sheetSize[2],
                                   int unit, bool oneSided)
{
    for (const NamedSetting& entry : ReadNamedSettings(store, unit))
    {
        if (entry.setting.CorName != name)
            continue;
        const double madeFor[2] = {entry.setting.CorSheetWidth, entry.setting.CorSheetHeight};
        return entry.setting.GetMismatchMessage(sheetSize, unit, madeFor, oneSided, true);
    }
    return wxString();
}

// With a main window the requestor is 0. Otherwise it is the id of the calling thread, so a
// headless job has to ask for it on the thread that carries the job out, or its entries and its
// cancelling go by another number.
int32_t CProstredi::GetBatchThreadId() const
{
    return mainwindow ? 0 : CallingThreadRequestor();
}

// Returns the setting in force by reference, so writing to it changes the job's or the
// controller's own. A headless controller uses the job's setting whatever impoexportsetting says.
ExportSetting& CProstredi::GetExportSetting()
{
    if (impoexportsetting || !mainwindow)
        return GetJob()->exportsetting;
    return exportsetting;
}

void CProstredi::SetExportSetting(const ExportSetting& setting)
{
    ExportSetting& target = GetExportSetting();
    // Whether the target is the job's setting is told by its address. Both flags must be worked
    // out before the assignment, as afterwards the two settings would compare as equal.
    const bool ofJob = &target == &GetJob()->exportsetting;
    const bool changed = !target.IsEquivalent(setting);
    target = setting;
    if (ofJob && changed)
        saved = false;
}

bool CProstredi::ConfirmExportOptions()
{
    if (GetExportSetting().IsCorrectionNeutral())
        return true;
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    return ConfirmExportOptions(store);
}

bool CProstredi::ConfirmExportOptions(UConfig& store)
{
    ExportSetting& inForce = GetExportSetting();
    if (inForce.IsCorrectionNeutral())
        return true;
    // Without a window nobody can be asked: the no-ask answer is to go on
    // with the setting as it is.
    if (!mainwindow)
        return true;

    const int unit = GetUnits();
    const std::vector<NamedSetting> named = ReadNamedSettings(store, unit);
    ControllerQuestion question;
    // Stays -1 unless a stored setting agrees with the one in force in both name and values. A
    // setting edited after it was chosen therefore matches none and is called changed in the
    // message.
    int current = -1;
    for (size_t i = 0; i < named.size(); ++i)
    {
        // Choices are added one for one, so an index in the box is also an index into named. The
        // code after the question relies on it.
        question.choices.Add(named[i].setting.CorName);
        if (current < 0 && named[i].setting.CorName == inForce.CorName &&
            named[i].setting.IsEquivalent(inForce))
            current = static_cast<int>(i);
    }

    Montaz& imposition = *GetJob()->GetCurrentMontaz();
    double sheet[2];
    SheetSizeOf(imposition, sheet);
    const double madeFor[2] = {inForce.CorSheetWidth, inForce.CorSheetHeight};
    wxString message = GetTextForKey("MSG/EXPORTOPTIONSACTIVE") + wxS(" ");
    if (inForce.CorName.empty())
        message += GetTextForKey("EXPORTOPTIONS/CUSTOM");
    else
    {
        message += inForce.CorName;
        if (current < 0)
            message += wxS(" ") + GetTextForKey("MSG/EXPORTOPTIONSCHANGED");
    }
    message += wxS("\n") +
               inForce.GetMismatchMessage(sheet, unit, madeFor, imposition.IsOneSided(),
                                          !inForce.CorName.empty()) +
               wxS("\n") + GetTextForKey("MSG/EXPORTOPTIONSINFO");

    question.parent = GetMainWindow();
    question.messageId = 3;
    question.title = GetTextForKey("MSG/EXPORTOPTIONSTITLE");
    question.message = message;
    question.buttons = {{AnswerFirst, GetTextForKey("MSG/CONTINUE")},
                        {AnswerSecond, GetTextForKey("MSG/SHOWEXPORTOPTIONS")},
                        {AnswerThird, GetTextForKey("CANCEL")}};
    question.neverRemembered = {AnswerThird};
    question.escapeAnswer = AnswerThird;
    question.checkBoxText = GetTextForKey("MSG/ENABLECORRECTION");
    question.checked = true;
    question.choice = current;
    const bool oneSided = imposition.IsOneSided();
    // named is captured by reference, which holds because the question is asked before this method
    // returns. The index may be -1 for no choice, hence the range test.
    question.describeChoice = [&named, sheet, unit, oneSided](int index) -> wxString
    {
        if (index < 0 || static_cast<size_t>(index) >= named.size())
            return wxString();
        const ExportSetting& s = named[static_cast<size_t>(index)].setting;
        const double made[2] = {s.CorSheetWidth, s.CorSheetHeight};
        return s.GetMismatchMessage(sheet, unit, made, oneSided, true);
    };

    const int answer = AskControllerQuestion(question, AnswerFirst);
    if (answer == AnswerFirst)
    {
        if (!question.checked)
        {
            inForce.Cor = false;
            inForce.CorName.clear();
        }
        else if (question.choice >= 0 && question.choice != current &&
                 static_cast<size_t>(question.choice) < named.size())
        {
            // Read again: the store may have changed while the box was open.
            const wxString wanted = named[static_cast<size_t>(question.choice)].setting.CorName;
            // If the chosen name is no longer in the store, the setting in force stays as it is
            // and the export goes on with it.
            for (const NamedSetting& entry : ReadNamedSettings(store, unit))
            {
                if (entry.setting.CorName == wanted)
                {
                    SetExportSetting(entry.setting);
                    break;
                }
            }
        }
        return true;
    }
    // Showing the options ends this export attempt in any case: the method returns false even when
    // the edited setting was taken over.
    if (answer == AnswerSecond)
    {
        const ExportServices services = GetExportServices();
        // The editor works on a copy, so leaving it without accepting does not alter the setting
        // in force.
        ExportSetting copy = inForce;
        if (services.editExportOptions && services.editExportOptions(*this, copy))
        {
            NotifyDataChanged(true);
            SetExportSetting(copy);
            UpdateToolbars(0);
        }
    }
    return false;
}

// Only a call from the GUI thread outside a busy loop confirms the options and starts a work
// thread. The others run ExportJob directly, since they are on a worker already or inside a wait
// of the main window.
bool CProstredi::StartExport(const wxString& outputPath, int kind, const wxString& dataPath,
                             const wxString& dataName)
{
    if (!wxThread::IsMain())
        return ExportJob(outputPath, kind, dataPath, dataName);
    if (mainwindow && mainwindow->IsInBusyLoop())
        return ExportJob(outputPath, kind, dataPath, wxString());
    if (!ConfirmExportOptions())
        return false;
    // The operation owns copies of its arguments.
    const wxString path = outputPath;
    return RunWorkThread(WorkExportJob, GetTextForKey("MSG/PREPAREFOREXPORT"),
                         [this, path, kind] { return ExportJob(path, kind, wxString(), wxString()); });
}

namespace
{
// Clears the notifications-suppressed flag on every way out and, when
// asked, tells the controller that the data changed.
class ExportScope
{
public:
    ExportScope(CProstredi& controller, std::atomic<bool>& flag) : controller(controller), flag(flag)
    {
        flag.store(true);
    }
    ~ExportScope()
    {
        // The flag has to be cleared first, or the notification would go out while notifications
        // still count as suppressed.
        flag.store(false);
        if (notify)
            controller.NotifyDataChanged(true);
    }
    // A copy would clear the flag when it is destroyed, while the export is still running.
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;
    bool notify = true;

private:
    CProstredi& controller;
    std::atomic<bool>& flag;
};

// The engine's export sequence unless a replacement is installed.
void ClearStopNotice(const ExportServices& services, int32_t requestor)
{
    if (services.clearExportStopNotice)
        services.clearExportStopNotice(requestor);
    else
        ClearExportStopNotice(requestor);
}

bool IsCancelled(const ExportServices& services, int32_t requestor)
{
    return services.isRequestCancelled ? services.isRequestCancelled(requestor) : IsRequestCancelled(requestor);
}

bool IsRotationCandidate(const ExportServices& services, const Montaz& imposition)
{
    return services.isBackRotationCandidate ? services.isBackRotationCandidate(imposition)
                                            : IsBackRotationCandidate(imposition);
}

// Holds the export lock from its begin to the finish command, on every way
// out.
class ExportSequence
{
public:
    // Keeps services by reference, so the table must outlive this object. In ExportJob it is a
    // local declared earlier and therefore destroyed later.
    ExportSequence(const ExportServices& services, int32_t requestor, int32_t total)
        : services(services), requestor(requestor)
    {
        if (services.beginExport)
            services.beginExport(requestor, total);
        else
            BeginExport(requestor, total);
    }
    ~ExportSequence()
    {
        if (services.queueFinishExport)
            services.queueFinishExport(requestor);
        else
            QueueFinishExport(requestor);
    }
    ExportSequence(const ExportSequence&) = delete;
    ExportSequence& operator=(const ExportSequence&) = delete;

private:
    const ExportServices& services;
    int32_t requestor;
};
} // namespace

// The lock is held for the cloning only. The flag can be set outside it because no other thread
// knows the copy yet.
std::unique_ptr<DataProstredi> CProstredi::TakeExportCopy() const
{
    std::unique_ptr<DataProstredi> copy;
    {
        std::lock_guard<std::mutex> guard(documentlock);
        copy = document->Clone();
    }
    copy->detached = true;
    return copy;
}

// After the swap, copy holds the former document, which is deleted when this method returns.
// Pointers to its job or impositions are invalid from then on and have to be fetched again. The
// lock covers only the swap; the colours and the layout are brought up to date after it.
void CProstredi::ReplaceDocumentByCopy(std::unique_ptr<DataProstredi> copy)
{
    copy->detached = false;
    {
        std::lock_guard<std::mutex> guard(documentlock);
        document.swap(copy);
    }
    if (CSkupMont* job = GetJob())
    {
        job->CollectMarkColours();
        InvalidateLayout(true);
        job->GetCurrentMontaz()->Recompute(false, false);
    }
}

// Runs the whole export on the calling thread. A true result covers more than written sheets: a
// cancelled choice of impositions and a run without a starting imposition give it as well. The
// early returns rely on ExportScope to lift the suppression of notifications.
bool CProstredi::ExportJob(const wxString& outputPath, int kind, const wxString& dataPath,
                           const wxString& dataName)
{
    const ExportServices services = GetExportServices();
    const int32_t requestor = GetBatchThreadId();
    // A stop notice left by an earlier export of this requestor must not end the new one.
    ClearStopNotice(services, requestor);

    // The export works on its own copy: the windows go on drawing the live
    // document while the sheets are walked.
    std::unique_ptr<DataProstredi> copy = TakeExportCopy();
    ExportScope scope(*this, notificationssuppressed);

    // Collects bits from two services. Bit 1 means that the copy was updated and should replace
    // the live document. Bit 4 refuses the export and also skips the data link. With a window bit
    // 2 refuses too, and 8 alone ends the run without a box.
    int verified = 0;
    // Headless too: a job whose source went missing must not be exported
    // with its pages left out; the check reports it into the job report.
    if ((kind == ExportWholeSheets || (kind & ExportStaticContent)) && services.verifySources)
        verified = services.verifySources(*this, *copy);
    if (!(verified & 4) && services.linkVariableData)
        verified |= services.linkVariableData(*this, *copy, requestor, dataPath, dataName);

    // With a window, a bit that is set ends the run here, before a sheet is walked. Refusal is
    // tested first, so 5, which is 4 + 1, discards the copy and does not replace the document.
    if (mainwindow && verified != 0)
    {
        bool result = true;
        ControllerQuestion box;
        box.parent = GetMainWindow();
        box.messageId = 3;
        box.standardButtons = QuestionOk;
        box.title = GetTextForKey("MSG/ERROR");
        if (verified & (2 | 4))
        {
            copy.reset();
            box.message = GetTextForKey("MSG/NEEDUPDATE");
            result = false;
        }
        else if (verified & 1)
        {
            // The windows draw the live document: it is replaced, and the
            // step stored, on the GUI thread.
            auto updated = std::make_shared<std::unique_ptr<DataProstredi>>(std::move(copy));
            // The shared pointer makes the lambda copyable, which a captured unique_ptr would
            // prevent, and it keeps the new document alive until the GUI thread gets to it.
            auto replace = [this, updated, services]
            {
                if (!*updated)
                    return;
                ReplaceDocumentByCopy(std::move(*updated));
                PushUndo(GetTextForKey("UNDO/PAGEUPDATE"), false);
                if (services.cancelAllPreviewRequests)
                    services.cancelAllPreviewRequests();
            };
            // On a worker the replacement is only queued, so it may happen after this method has
            // returned. That is why the lambda holds its own copy of services.
            if (wxThread::IsMain() || !wxTheApp)
                replace();
            else
                wxTheApp->CallAfter(replace);
            box.message = GetTextForKey("MSG/VERIFYIMPO");
            box.title = GetTextForKey("MSG/WARNING");
        }
        if (verified != 8)
            AskControllerQuestion(box, QuestionOk);
        return result;
    }
    if (!mainwindow)
    {
        if (verified & 4)
            return false;
        if (verified & 1)
        {
            // The updated copy becomes the live document, so the export needs a fresh one to walk.
            ReplaceDocumentByCopy(std::move(copy));
            copy = TakeExportCopy();
        }
    }

    // Bound only now, because the copy may have been exchanged just above.
    CSkupMont& job = *copy->GetSkupMont();
    int mode = ExportAllInOne;
    if (mainwindow)
    {
        mode = ExportCurrentImposition;
        if (job.GetCount() > 1)
        {
            ControllerQuestion which;
            which.parent = GetMainWindow();
            which.messageId = 9;
            which.offerDontShowAgain = true;
            which.title = GetTextForKey("MSG/QUERY");
            which.message = GetTextForKey("MSG/MOREIMPO");
            which.buttons = {{AnswerFirst, GetTextForKey("MSG/ONLYACTUAL")},
                             {AnswerSecond, GetTextForKey("MSG/SEPARATEPDF")},
                             {AnswerThird, GetTextForKey("MSG/ONEPDF")},
                             {AnswerFourth, GetTextForKey("CANCEL")}};
            which.escapeAnswer = AnswerFourth;
            which.neverRemembered = {AnswerFourth};
            // The answer is used as the mode itself, so the button ids have to agree with the mode
            // values. An answer that is neither each nor all in one counts as the current
            // imposition.
            mode = AskControllerQuestion(which, ExportCurrentImposition);
            if (mode == AnswerFourth)
                return true;
            if (mode != ExportEachImposition && mode != ExportAllInOne)
                mode = ExportCurrentImposition;
        }
    }

    ExportSetting& setting = GetExportSetting();
    if (mainwindow && !PreflightDocument(*copy, mode == ExportCurrentImposition))
        return false;

    // The impositions that this export covers.
    std::vector<Montaz*> covered;
    if (mode == ExportCurrentImposition)
        covered.push_back(job.GetCurrentMontaz());
    else
        covered = job.GetJobOrder();

    int sides = 0;
    bool candidate = false;
    for (Montaz* m : covered)
    {
        // Sides can be counted only on a valid layout. Two sheets printed on both sides and one
        // printed on a single side add up to 5.
        if (!m->layoutvalid)
            m->Recompute(false, false);
        sides += SidesOf(*m);
        if (!m->IsOneSided() && IsRotationCandidate(services, *m))
            candidate = true;
    }
    // The report's check describes the sheets this export walks: its own
    // copy, laid out as above, not the live job.
    if (!mainwindow)
    {
        if (services.writeCheckReport)
            services.writeCheckReport(*this, job);
        if (setting.HasAnyOption())
            AddJobReportEntry(ReportActiveOptions, requestor, wxString(), wxString());
    }

    bool rotateBack = false;
    // The question is left out when the setting turns the back already. A headless export takes
    // yes as the answer.
    if (candidate && !TurnsBack(setting))
    {
        if (!mainwindow)
            rotateBack = true;
        else
        {
            ControllerQuestion turn;
            turn.parent = GetMainWindow();
            turn.messageId = 43;
            turn.offerDontShowAgain = true;
            turn.standardButtons = QuestionYes | QuestionNo | QuestionCancel;
            turn.message = GetTextForKey("MSG/PERFECTORROTATEBACK");
            turn.title = GetTextForKey("MSG/WARNING");
            const int answer = AskControllerQuestion(turn, QuestionYes);
            if (answer == QuestionCancel)
                return false;
            rotateBack = answer == QuestionYes;
        }
    }

    Montaz* start = nullptr;
    if (mode == ExportCurrentImposition)
        start = job.GetCurrentMontaz();
    else
        start = setting.ReverseSheet ? job.GetLastMontaz() : job.GetFirstMontaz();

    if (sides <= 0)
    {
        if (!mainwindow)
            AddJobReportEntry(ReportEmptyJob, requestor, GetTextForKey("HOT/EMPTYIMPOSITION"), wxString());
        return false;
    }
    // This is the last look at a cancel request before the export sequence begins.
    if (IsCancelled(services, requestor))
        return false;

    if (!start)
    {
        ClearStopNotice(services, requestor);
        return true;
    }

    const wxString staticSuffix = (kind & ExportStaticContent) ? GetTextForKey("EXPORT/STATICNAME") : wxString();
    const wxString variableSuffix =
        (kind & ExportVariableContent) ? GetTextForKey("EXPORT/VARIABLENAME") : wxString();
    // An export with static content is announced with a total of 1, others with the number of
    // sides counted above.
    const int32_t total = (kind & ExportStaticContent) ? 1 : sides;
    bool exported = false;
    {
        // Lives in a block of its own: the finish command is queued at the closing brace, after
        // the walks and before the copy is handed over to be kept.
        ExportSequence sequence(services, requestor, total);
        auto walk = [&](const wxString& suffix, int passKind)
        {
            bool done = false;
            if (services.exportImpositions)
                services.exportImpositions(*this, *copy, start, suffix, mode, done, total, passKind, outputPath,
                                           rotateBack);
            else
                ExportImpositions(*this, *copy, setting, requestor, start, suffix, mode, done, total, passKind,
                                  outputPath, rotateBack);
            exported = exported || done;
        };
        // Static and variable content together take two walks, the first with the variable bit
        // removed and the second with nothing but that bit. Whole sheets take the first walk only.
        if ((kind & ExportStaticContent) || kind == ExportWholeSheets)
            walk(staticSuffix, kind & ~ExportVariableContent);
        if (kind & ExportVariableContent)
            walk(variableSuffix, ExportVariableContent);

        // The window closes only if at least one walk reported something as exported.
        if (closeafterexport && exported && mainwindow && services.requestCloseAfterExport)
            services.requestCloseAfterExport();
        ClearStopNotice(services, requestor);
        // The finish command goes out as the sequence ends.
    }
    // The queued marks and pages point into the copy: it lives until the
    // engine has carried the export out.
    KeepUntilExportEnds(requestor, std::shared_ptr<DataProstredi>(std::move(copy)));
    return true;
}

bool CProstredi::PreflightBeforeExport(bool currentOnly)
{
    return PreflightDocument(*document, currentOnly);
}

// Returns true when the export may go on. It checks the impositions, asks about the first error or
// else the first warning, and leaves the current imposition recomputed. With preflight off only
// the recompute remains.
bool CProstredi::PreflightDocument(DataProstredi& checked, bool currentOnly)
{
    CSkupMont& job = *checked.GetSkupMont();
    Montaz& current = *job.GetCurrentMontaz();
    if (!preflight)
    {
        current.Recompute(true, false);
        return true;
    }

    const ExportServices services = GetExportServices();
    std::vector<Montaz*> walked;
    if (currentOnly)
        walked.push_back(&current);
    else
        walked = job.GetJobOrder();

    Montaz* concerned = nullptr;
    wxString text;
    bool errors = false;
    Montaz* warned = nullptr;
    wxString warningText;
    // An error ends the search, a warning does not, since an error may still follow: severities 2,
    // 4 and 1 lead to the error box for the third imposition.
    for (Montaz* m : walked)
    {
        wxString summary;
        const int severity =
            services.checkImposition ? services.checkImposition(*this, *m, GetExportSetting(), summary) : 4;
        if (severity == 1)
        {
            errors = true;
            concerned = m;
            text = summary;
            break;
        }
        if (severity == 2 && !warned)
        {
            warned = m;
            warningText = summary;
        }
    }
    if (!errors)
    {
        if (!warned)
        {
            current.Recompute(true, false);
            return true;
        }
        // 24 is the message id the box below uses for warnings. A remembered export answer skips
        // it here; errors have no such shortcut.
        if (GetRememberedAnswer(24) == AnswerFirst)
        {
            current.Recompute(true, false);
            return true;
        }
        concerned = warned;
        text = warningText;
    }

    ControllerQuestion box;
    box.parent = GetMainWindow();
    box.messageId = errors ? 23 : 24;
    box.message =
        GetTextForKey(errors ? (currentOnly ? "MSG/PREFLIGHTERROR" : "MSG/PREFLIGHTERRORMORE")
                             : (currentOnly ? "MSG/PREFLIGHTWARNING" : "MSG/PREFLIGHTWARNINGMORE")) +
        text;
    box.title = GetTextForKey("MSG/WARNING");
    box.offerDontShowAgain = true;
    box.buttons = {{AnswerFirst, GetTextForKey("MSG/PREFLIGHTEXPORT")},
                   {AnswerSecond, GetTextForKey("MSG/PREFLIGHTCHECK")},
                   {AnswerThird, GetTextForKey("CANCEL")}};
    // With no output pages there is nothing to export, so that answer cannot be chosen.
    if (CountOutputPages() == 0)
        box.disabledAnswers = {AnswerFirst};
    box.neverRemembered = {AnswerSecond, AnswerThird};
    box.escapeAnswer = AnswerThird;

    // The user looks at the imposition concerned; the live document's tabs
    // change only on the GUI thread.
    if (!currentOnly && concerned && concerned != &current && wxThread::IsMain())
    {
        // Notifications are let through while the tab changes and the box is open. The imposition
        // is selected by its id because concerned may belong to the export copy, whose pointers
        // mean nothing to the live job.
        notificationssuppressed.store(false);
        GetJob()->SelectMontaz(concerned->GetId(), false);
    }

    const int answer = AskControllerQuestion(box, AnswerFirst);
    notificationssuppressed.store(true);
    current.Recompute(true, false);
    if (answer == AnswerFirst)
    {
        // For errors the check box does more than remember an answer: it switches preflight off,
        // so later exports skip the check altogether.
        if (errors && box.dontShowAgain)
            preflight = false;
        return true;
    }
    return answer != AnswerSecond && answer != AnswerThird;
}
