/*
 * Decides when a linked-file check is requested and applies what it finds. A request goes out
 * through the postRequest hook; StoreResult later parks the status and file list, and
 * ApplyLinksResult consumes them, updating previews, file records and the shown link status, or
 * asking for a second pass. The shared atomic state carries the phase between these steps. Hooks
 * may be empty: questions then take the fallback given at the call, and actions are skipped.
 */
#include "LinkChecks.h"

#include "CSkupMont.h"
#include "LinksThread.h"
#include "Montaz.h"
#include "PolePdf.h"

namespace
{
bool Ask(const std::function<bool()>& f, bool fallback)
{
    return f ? f() : fallback;
}

void Call(const std::function<void()>& f)
{
    if (f)
        f();
}
} // namespace

// Both timing and state are kept as references, so they must outlive this object.
LinkChecks::LinkChecks(MainTiming& timing, LinkCheckHooks hooks, std::atomic<int32_t>& state)
    : timing(timing), hooks(std::move(hooks)), state(state)
{
}

LinkChecks::LinkChecks(MainTiming& timing, LinkCheckHooks hooks)
    : LinkChecks(timing, std::move(hooks), LinksState)
{
}

void LinkChecks::StoreResult(int32_t status, std::shared_ptr<PolePdf> list)
{
    // An abandoned check also cancels a result that was stored but not yet applied.
    if (status == LinksAbandoned)
    {
        state = Idle;
        resultPending = false;
        return;
    }
    state = status;
    resultPending = true;
    changedFiles = std::move(list);
}

void LinkChecks::PostRequest(bool secondPass)
{
    if (hooks.postRequest)
        hooks.postRequest(secondPass);
}

void LinkChecks::RequestLinksCheck(bool force)
{
    if (Ask(hooks.isOpeningOrClosing, false))
        return;
    // Force skips all the conditions below, but not the opening or closing test above. Unforced
    // requests are dropped, not queued, so a later call has to ask again. Waiting for page groups
    // blocks them too, because a routine request would overwrite that state.
    if (!force)
    {
        if (!Ask(hooks.isApplicationActive, true) || Ask(hooks.isBusy, false) ||
            Ask(hooks.areChecksHeldOff, false) || Ask(hooks.areSourcesLoading, false) ||
            state.load() == LinksStateWithPageGroups ||
            MillisecondsSince(lastResultTime, timing.NowMs()) <= QuietAfterResultMs ||
            Ask(hooks.isCheckRunning, false))
            return;
    }
    state = LinksStateRoutine;
    PostRequest(false);
}

void LinkChecks::StartLinksCheck()
{
    if (!Ask(hooks.areSourcesLoading, false) && !Ask(hooks.isOpeningOrClosing, false))
    {
        state = LinksStateRoutine;
        PostRequest(false);
    }
    Call(hooks.redrawHighlight);
}

void LinkChecks::ApplyLinksResult()
{
    if (!resultPending)
        return;
    // While checks are held off the result is thrown away rather than kept for later, and the
    // quiet period doesn't restart.
    if (Ask(hooks.areChecksHeldOff, false))
    {
        resultPending = false;
        changedFiles.reset();
        state = Idle;
        return;
    }
    // The quiet period runs from applying the result, not from its arrival: an unforced request
    // 4000 ms later is still dropped, one at 4001 ms may pass.
    lastResultTime = timing.NowMs();
    const bool hadChanges = changedFiles && changedFiles->GetCount() > 0;
    if (hadChanges)
    {
        // Previews are dropped before the canvas redraw is scheduled, and the list is released
        // only after the loop, as file refers into it.
        for (size_t i = 0; i < changedFiles->GetCount(); ++i)
        {
            const SourceFileInfo& file = (*changedFiles)[i];
            if (hooks.dropPreviewsOfFile)
                hooks.dropPreviewsOfFile(file);
            if (hooks.updateFileRecord)
                hooks.updateFileRecord(file);
        }
        if (hooks.scheduleCanvasRedraw)
            hooks.scheduleCanvasRedraw(true);
    }
    changedFiles.reset();

    const int32_t code = state.load();
    const bool dataOk = (code & DataProblem) == 0;
    // The data-problem bit is masked out so that each link outcome matches one case with or
    // without it; dataOk carries the bit on separately.
    switch (code & ~DataProblem)
    {
    case LinksAllCurrent:
    {
        const bool previews =
            hooks.refreshPreviewWindows ? hooks.refreshPreviewWindows(true) : true;
        ShowLinkStatus(1, previews, dataOk);
        state = Idle;
        break;
    }
    case LinksSamePageCount:
        ShowLinkStatus(2, true, dataOk);
        state = Idle;
        break;
    case LinksChanged:
        // Storing the plain value clears the other bits. The state stays on changed links rather
        // than going idle, and data is reported as fine because the link problem is what is shown.
        state = LinksChanged;
        ShowLinkStatus(4, false, true);
        break;
    case LinksSamePageCount | LinksChanged:
        state = LinksChanged;
        ShowLinkStatus(6, false, true);
        // The preview windows are refreshed here only when no changed file was listed; otherwise
        // the redraw above was already scheduled.
        if (!hadChanges && hooks.refreshPreviewWindows)
            hooks.refreshPreviewWindows(false);
        break;
    case LinksNeedPageGroups:
        // The state must be set before the second pass is posted, since it holds back unforced
        // requests until a new result is stored.
        state = LinksStateWithPageGroups;
        PostRequest(true);
        break;
    default:
        break;
    }
    resultPending = false;
}

void LinkChecks::ShowLinkStatus(int linkState, bool ok, bool dataOk)
{
    linksOk = ok;
    shownState = linkState;
    // The caller's value is remembered before the preview flag is mixed in below.
    // RefreshLinkStatus therefore tests that flag afresh each time, and a passing preview problem
    // doesn't stick.
    shownDataOk = dataOk;
    if (!hooks.setNavigatorLinkStatus)
        return;
    if (Ask(hooks.hasPreviewDataProblem, false))
        dataOk = false;
    if (hooks.setNavigatorLinkStatus(linkState, ok, dataOk) && hooks.scheduleCanvasRedraw)
        hooks.scheduleCanvasRedraw(true);
    Call(hooks.updateCheckLinkMessage);
}

void LinkChecks::RefreshLinkStatus()
{
    ShowLinkStatus(shownState, linksOk, shownDataOk);
}

void LinkChecks::OnLinkIconClicked(int value)
{
    Call(hooks.notifyDataChanged);
    if (value == 0)
    {
        Call(hooks.reloadInputDocuments);
        if (hooks.scheduleCanvasRedraw)
            hooks.scheduleCanvasRedraw(true);
    }
    // Forced, so a click gets its check even within the quiet period.
    RequestLinksCheck(true);
}

void LinkChecks::SetSourceFileFlag(const wxString& file, bool on)
{
    const bool changed = hooks.setSourceFileUsed && hooks.setSourceFileUsed(file, on);
    // Only a file that really went out of use triggers a check; switching one on doesn't.
    if (!on && changed)
        RequestLinksCheck(true);
}

void LinkChecks::OnHousekeepingTimer()
{
    if (Ask(hooks.isJobAborted, false))
    {
        Call(hooks.breakJobReport);
        return;
    }
    if (!Ask(hooks.isInteractiveCancelled, false))
        RequestLinksCheck(false);
}

int LinkMessageKind(bool linksOk, bool dataOk, int navigatorState)
{
    // Fine links and data with navigator state 2 fall through both tests and give 1, the same as
    // broken links.
    if (linksOk && dataOk && navigatorState != 2)
        return 4;
    if (linksOk && !dataOk)
        return 2;
    return 1;
}

VariableMarkSources CollectVariableMarkSources(const CSkupMont& job)
{
    VariableMarkSources sources;
    for (unsigned i = 0; i < job.GetCount(); ++i)
    {
        const Montaz* imposition = job.GetMontaz(static_cast<int>(i));
        if (!imposition)
            continue;
        const Krizky& marks = imposition->GetKrizky();
        if (!marks.IsCustomMarksOn() || !marks.HasVariableMarks(false, false))
            continue;
        const ImportFile& data = marks.GetImportFile();
        LinkedDataFile file;
        file.path = data.GetFileName();
        file.fileSize = static_cast<uint64_t>(data.GetSettings().filesize);
        file.modificationTime = data.GetSettings().filetime;
        // Entries aren't merged: two impositions reading the same data file add it twice.
        sources.dataFiles.push_back(file);
        // Reached only by impositions that passed the test above, so each one listed here also has
        // its data file in dataFiles.
        if (marks.HasVariableMarks(true, false))
            sources.markPdfImpositions.push_back(imposition);
    }
    return sources;
}
