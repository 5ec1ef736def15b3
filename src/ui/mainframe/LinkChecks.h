#pragma once
// The main window's side of the linked-file check: when a check is asked
// of the check thread, how its result is applied, and how the link status
// reaches the navigator and the imposition check. GUI thread only; the
// thread itself works on its own snapshot (LinksThread).
//
// How the frame uses it (member `LinkChecks links{GetSystemTiming(), hooks}`):
// - ApplicationServices.linkedFileResults -> StoreResult(status, list);
// - ControllerMainWindow::RequestLinksCheck(force) -> RequestLinksCheck;
// - the idle update -> ApplyLinksResult(); the application's activation
//   -> StartLinksCheck(); the housekeeping timer 1004 -> OnHousekeepingTimer;
// - the link icon's click (7548) -> OnLinkIconClicked(event.GetInt());
// - MainWindowServices' source-file flag -> SetSourceFileFlag.
// The hooks reach the controller, the thumbnail cache, the engine queue
// and the navigator; each is described beside it.

#include "LinksThread.h"
#include "MainTiming.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

class CSkupMont;
class Montaz;
class PolePdf;
class SourceFileInfo;

// What the job's variable custom marks read from outside the job: the
// variable-data file of every imposition whose printer's and custom marks
// are on and which has a variable custom mark, in storage order, and those
// of them that also place pages of a variable PDF mark.
struct VariableMarkSources
{
    std::vector<LinkedDataFile> dataFiles;
    std::vector<const Montaz*> markPdfImpositions;
};
VariableMarkSources CollectVariableMarkSources(const CSkupMont& job);

struct LinkCheckHooks
{
    // The controller opens a file or closes (no check then at all).
    std::function<bool()> isOpeningOrClosing;  // false
    std::function<bool()> isApplicationActive; // true
    // The busy loop runs or the wait dialog is shown.
    std::function<bool()> isBusy; // false
    // The controller holds checks off while it reloads input documents.
    std::function<bool()> areChecksHeldOff; // false
    // Source pages are being loaded (SourcePagesLoading).
    std::function<bool()> areSourcesLoading; // false
    // A check runs (LinksCheckRunning).
    std::function<bool()> isCheckRunning; // false
    // Collects the variable-mark sources and posts LinksThread::RequestCheck
    // with the document's and the job's tables; the second pass gives the
    // page groups and includes the variable-data files.
    std::function<void(bool secondPass)> postRequest;
    // A changed file: when it had previews, its queued renders and cached
    // thumbnails go (CancelPreviewRequestsForFile, Nahledy::RemoveFile).
    std::function<void(const SourceFileInfo& file)> dropPreviewsOfFile;
    // Its records in the document's and the job's tables take the new stamps.
    std::function<void(const SourceFileInfo& file)> updateFileRecord;
    std::function<void(bool refreshStrips)> scheduleCanvasRedraw;
    // RefreshPreviewWindows(stopPending): the windows waiting for previews
    // are refreshed; the answer is the preview state to show.
    std::function<bool(bool stopPending)> refreshPreviewWindows; // true
    // The navigator's SetLinkStatus; true when what it shows changed.
    // Empty while there is no navigator.
    std::function<bool(int state, bool linksOk, bool dataOk)> setNavigatorLinkStatus;
    // The data-problem flag raised by the page-preview drawing.
    std::function<bool()> hasPreviewDataProblem; // false
    // The imposition-check palette's link message (see LinkMessageKind).
    std::function<void()> updateCheckLinkMessage;
    // The highlight is to be drawn again (activation).
    std::function<void()> redrawHighlight;
    // The link icon asks for a reload of every input document: the
    // controller reloads them, queued previews go and the variable-data
    // palette shows its file again.
    std::function<void()> notifyDataChanged;
    std::function<void()> reloadInputDocuments;
    // Sets the in-use flag of the file in both tables; true when it changed.
    std::function<bool(const wxString& file, bool on)> setSourceFileUsed;
    // Housekeeping: the automatic job was aborted (its report is then
    // closed as broken off); the interactive requestor is cancelled.
    std::function<bool()> isJobAborted; // false
    std::function<void()> breakJobReport;
    std::function<bool()> isInteractiveCancelled; // false
};

class LinkChecks
{
public:
    static constexpr int QuietAfterResultMs = 4000;
    static constexpr int32_t Idle = 1;
    static constexpr int32_t DataProblem = 0x40;

    // state is the link state shared with the check thread.
    LinkChecks(MainTiming& timing, LinkCheckHooks hooks, std::atomic<int32_t>& state);
    explicit LinkChecks(MainTiming& timing, LinkCheckHooks hooks);

    // The application's handler of a result (2262): "nothing to report"
    // (32) makes the state idle; any other code is stored with its list
    // and waits for ApplyLinksResult.
    void StoreResult(int32_t status, std::shared_ptr<PolePdf> list);
    void RequestLinksCheck(bool force);
    void StartLinksCheck();
    void ApplyLinksResult();
    void ShowLinkStatus(int state, bool linksOk, bool dataOk);
    // The last shown status again: a preview that could not be drawn shows
    // as a data problem on the link icon.
    void RefreshLinkStatus();
    void OnLinkIconClicked(int value);
    void SetSourceFileFlag(const wxString& file, bool on);
    void OnHousekeepingTimer();

    bool IsResultPending() const { return resultPending; }
    bool AreLinksOk() const { return linksOk; }
    int32_t GetState() const { return state.load(); }

private:
    void PostRequest(bool secondPass);

    MainTiming& timing;
    LinkCheckHooks hooks;
    std::atomic<int32_t>& state;
    bool resultPending = false;
    std::shared_ptr<PolePdf> changedFiles;
    int64_t lastResultTime = NoTime;
    bool linksOk = true;
    int shownState = 1;
    bool shownDataOk = true;
};

// The kind of link message of the imposition check: 4 when links and data
// are fine and the navigator's state is not 2, 2 when the links are fine
// but the data is not, else 1.
int LinkMessageKind(bool linksOk, bool dataOk, int navigatorState);
