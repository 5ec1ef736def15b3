#pragma once

#include "Accel.h"
#include "CheckResult.h"
#include "CheckThr.h"
#include "CustomMarks.h"
#include "DocumentController.h"
#include "ExportSetting.h"
#include "FindThr.h"
#include "MontazView.h"
#include "PanelPlacements.h"
#include "PredvolbyData.h"
#include "SkupStranMontaz.h"
#include "UndoRecord.h"
#include "VyskytyCM.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <wx/accel.h>
#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/thread.h>

class TemplCont;
class CSkupMont;
class DataBool;
class DataInt;
class DataFloat;
class DataFile;
class DataProstredi;
class DataVstup;
class Montaz;
class DocumentData;
class PoleInputFile;
class Montaz;
class UConfig;
class wxCommandEvent;
class wxPoint;
class wxWindow;

// The main window as the controller drives it. The real frame implements
// it; a controller without one (a hot-folder job, a template reading) works
// headless.
class ControllerMainWindow
{
public:
    virtual ~ControllerMainWindow() = default;
    // The frame; never null for a live main window.
    virtual wxWindow* GetWindow() const = 0;
    virtual void RefreshViews(bool recompute, bool pageStrips, bool allPalettes, bool toolbars,
                              bool busyCursor) = 0;
    // Rebuilds the tabs of the impositions and selects the current one.
    virtual void UpdateImpositionTabs() = 0;
    virtual void UpdateUnitControls() = 0;
    // The canvas tool state (4: custom-mark editing).
    virtual int GetToolState() const = 0;
    virtual void SetToolState(int state) = 0;
    // The busy loop of long operations: the window shows the wait message
    // and takes no input until it is told to leave the loop. GUI thread only;
    // a window without one returns at once.
    virtual bool IsInBusyLoop() const { return false; }
    virtual void RunBusyLoop(const wxString& message) {}
    virtual void ExitBusyLoop() {}
    // The occurrence search's results were emptied: the search palette no
    // longer shows them.
    virtual void InvalidateSearchResults() {}
    // A mode switch for the window to finish on the GUI thread: the palettes
    // take the mode; with refresh the toolbars and tabs are updated, with
    // undo as well an undo step "UNDO/MODE" is pushed.
    virtual void OnModeChanged(int mode, bool refresh, bool undo, int panelFlag) {}
    // Whether the caller runs on the GUI thread; only it touches windows.
    virtual bool IsGuiThread() const { return wxIsMainThread(); }
    // From another thread: the GUI thread is to refresh the views (thread
    // event 2245 with 1 recompute | 2 page strips | 4 all palettes).
    virtual void PostRefresh(int flags) {}
    // The palettes are to be built for the current imposition.
    virtual void NotifyImpositionChanged() {}
    // Every palette window and tool frame not frozen yet is frozen and
    // remembered, so that a replaced job redraws them once; Thaw thaws them.
    virtual void FreezePalettes() {}
    virtual void ThawPalettes() {}
    // The items of the menus showing the job (jobs) or template history are
    // redrawn in the menus' own font; RequestMenuRebuild has the window
    // rebuild its menus on the next occasion (a history got its first entry).
    virtual void RefreshHistoryMenus(bool jobs) {}
    virtual void RequestMenuRebuild() {}
    // The window side of the display-switch commands 4128, 6528, 6534,
    // 6556, 6557 and 6558 (palette pages, the navigator's preview
    // indicator, the colour palette).
    virtual void OnDisplaySwitch(int id, int value) {}
    // The text shown by an open text-mark editor (7402, 7404); false when
    // that editor is closed.
    virtual bool GetEditorText(int editorId, wxString& text) const { return false; }
    // A field of the status bar: its text, and a new one.
    virtual wxString GetStatusText(int field) const { return wxString(); }
    virtual void SetStatusText(int field, const wxString& text) {}
    // Enters or leaves the canvas's temporary guide tool state, for the
    // window that asked.
    virtual void ToggleTemporaryMode(bool on, wxWindow* window) {}
    // Shows the help text of a palette control again.
    virtual void ShowWindowHelp(wxWindow* window) {}
    // From another thread: the GUI thread is to run the controller's
    // UpdateImpositionTabs (a queued command event to the controller).
    virtual void PostTabUpdate() {}
    // The info palette's booklet texts and the align palette, from the
    // current imposition (Montaz::GetAlignMode with the palette's toggle).
    virtual void UpdateToolPalettes(Montaz& current) {}
    // The value controls of the selected custom mark (the info palette's
    // mark page) show its values again (force: hidden controls as well).
    virtual void UpdateMarkControls(bool force) {}
    // Asks the linked-files thread to check the job's linked files; with
    // force at once.
    virtual void RequestLinksCheck(bool force) {}
    // The canvas exists and its previews are ready (the thumbnail cache's
    // ready state, or the canvas's own mark).
    virtual bool AreCanvasPreviewsReady() const { return false; }
    // The check window is open and has a preview pending or asks for a
    // redraw.
    virtual bool CheckWindowWantsRedraw() const { return false; }
    // Redraws the sheet canvas; with allPalettes every palette first.
    virtual void RedrawCanvas(bool allPalettes) {}
    // Opens the start page of the help in the desktop's browser.
    virtual void ShowHelpStartPage() {}
    // The content mode of the main toolbar's palettes (window 3615): the
    // interface mode and the layout style (1 table, 2 free).
    virtual void SetMainToolbarContentMode(int mode, int flags) {}
    // The toolbars and palette controls show the document's state again:
    // the window's side of CProstredi::UpdateToolbars, run while the
    // controller's interface updates are off (force: hidden controls too).
    virtual void UpdateInterfaceState(bool force) {}
    // The tab of the imposition with that id shows its new name (the
    // impositions notebook, when there is one).
    virtual void RenameImpositionTab(int impositionId, const wxString& name) {}
};

// The view kept around an undo or redo, to show the user the same place
// afterwards as far as it still exists.
struct UndoViewState
{
    int mode = 0;
    int lengthUnit = 0;
    int lineUnit = 0;
    MontazView view;
    int impositionId = -1;
    int sheet = 1;
    int toolState = 0;
    wxInt64 jobTime = -1;
    // With tool state 4 (custom-mark editing): the selected custom marks of
    // the current imposition, as CustomMarks::GetSelectionIds gives them.
    std::vector<int> markIds;
    std::vector<int> markPositions;
    std::vector<bool> markBacks;
    // The window that had the keyboard focus, and its id.
    wxWindow* focus = nullptr;
    int focusId = 0;
};

// A page as typed into a position: in, its index in its group; out, its
// index among the imposition's pages and whether that counts from the end.
struct PageRef
{
    int page = 0;
    int groupId = 0;
    bool fromEnd = false;
};

// A list of text variables the controller fills: rows of a text and the
// token the editor inserts. The owner keeps the variant key of the rows it
// shows with the list (0 before the first fill).
class TextVariableTarget
{
public:
    virtual ~TextVariableTarget() = default;
    virtual int GetCount() const = 0;
    virtual void Clear() = 0;
    virtual void Append(const wxString& text, int token) = 0;
    virtual int GetVariantKey() const = 0;
    virtual void SetVariantKey(int key) = 0;
    // The window frozen while the rows are rebuilt; may be null.
    virtual wxWindow* GetWindow() const { return nullptr; }
};

// A typed page reference such as "A12", "b-3" or "c 7": blanks go, a
// leading letter gives the page group (A is 0), a "-" after it is skipped,
// and the rest, a whole number from 1, gives the page index (number - 1).
// An index whose part is missing or invalid is left as it was (callers
// preset -1); a number too large for an int gives no page index.
void ParsePageReference(wxString text, int& group, int& page);

// Sheet numbers of the navigator: the current imposition's current sheet
// and sheet count, and the same counted over the job's order (-1 for both
// when the job holds one imposition).
class CisloArchu
{
public:
    virtual ~CisloArchu() = default;
    int32_t sheet = 1;
    int32_t sheetcount = 1;
    int32_t jobsheet = -1;
    int32_t jobsheetcount = -1;
};

// The controller of one main window, or of one headless job: owns the
// document and its undo history and is the one entry for changes.
class CProstredi : public DocumentController
{
public:
    static constexpr int DefaultUndoLevels = 1000;

    // window null: headless (expert mode, no undo).
    CProstredi(ControllerMainWindow* window, int lengthUnit, int lineUnit);
    ~CProstredi() override;
    CProstredi(const CProstredi&) = delete;
    CProstredi& operator=(const CProstredi&) = delete;

    DataProstredi& GetDocument() const;
    ControllerMainWindow* GetMainFrame() const { return mainwindow; }
    bool IsExpertMode() const { return expertmode; }

    // DocumentController.
    wxWindow* GetMainWindow() const override;
    int PushUndo(const wxString& actionText, bool saved) override;
    void RefreshUndoSnapshot() override { UpdateCurrentUndoState(); }
    void RefreshViews(bool recompute, bool pageStrips, bool allPalettes, bool toolbars,
                      bool busyCursor) override;
    void NotifyDataChanged(bool clearSearch) override;
    // Any flags force the refresh of hidden controls as well.
    void UpdateToolbars(int flags) override;
    wxString GetUndoText(int command) const override;
    void GetDocumentTitle(wxString& out, bool plain, int variant, bool withoutMark) const override;
    void GetPathOfKind(wxString& out, int kind) const override;
    void CancelPendingMarkEdit() override {}

    // Undo history.
    void Undo();
    void Redo();
    bool GetUndoActionText(wxString& out) const;
    bool GetRedoActionText(wxString& out) const;
    void UpdateCurrentUndoState();
    // A limit below 1 is taken as 1: the step of the opened job stays.
    void SetUndoLevels(int levels) { undolimit = levels < 1 ? 1 : levels; }
    int GetUndoLevels() const { return undolimit; }
    int GetUndoCount() const { return static_cast<int>(undosteps.size()); }
    int GetUndoIndex() const { return currentundo; }
    bool IsRestoring() const { return restoring; }
    // Empties the history (a new or opened job starts it again).
    void ClearUndo();

    // Units, sheet navigation and small services (CProstrediNavigation.cpp).
    void SetUnit(int unit);
    void SetLineUnit(int unit);
    int GetUnits() const;
    int GetLineUnit() const;
    CSkupMont* GetJob() const;
    // all: every imposition; else the current one (and while pages run
    // across the job, every one).
    void InvalidateLayout(bool all);
    CisloArchu& GetSheetNumbers(CisloArchu& out);
    // Pages of the output: each sheet once, twice for two-sided impositions.
    int CountOutputPages();
    // Out-of-range sheets are ignored.
    void SetCurrentSheet(int sheet, bool refresh);
    // The sheet navigator's buttons, ids 5239 to 5246.
    void OnNavigatorCommand(int id);
    wxString GetImpositionName(int id) const;
    void AddRecentPageValue(int value);
    void GetRecentPageValues(std::vector<int>& out) const
    {
        out.insert(out.end(), recentpages.begin(), recentpages.end());
    }

    // Long operations on a worker thread (CProstrediWorker.cpp): runs the
    // operation, which owns its arguments, on a WorkThread while the main
    // window waits in its busy loop; answers its result, false when no
    // thread could be started.
    bool RunWorkThread(int type, const wxString& waitMessage, std::function<bool()> operation);
    // Taken while the document is cloned; a worker passes it before it starts.
    std::mutex& GetDocumentLock() const { return documentlock; }

    // Export (CProstrediExport.cpp).
    // The job's setting when it is kept with the job or there is no main
    // window, else the controller's own.
    ExportSetting& GetExportSetting();
    void SetExportSetting(const ExportSetting& setting);
    // GUI thread: asks whether to export with an active output correction;
    // false when the export is not to start. The store holds the named
    // settings under "/Exportsetting".
    bool ConfirmExportOptions();
    bool ConfirmExportOptions(UConfig& store);
    bool StartExport(const wxString& outputPath, int kind, const wxString& dataPath,
                     const wxString& dataName);
    bool ExportJob(const wxString& outputPath, int kind, const wxString& dataPath,
                   const wxString& dataName);
    bool PreflightBeforeExport(bool currentOnly);

    // The check-pages command (CProstrediVerify.cpp): checks the source
    // files of a copy of the document against the disk and takes the copy
    // when it was updated, as one undo step; false when the sources cannot
    // be used.
    bool VerifySourceFiles(int dataLink, bool showMessage, bool verify);
    // Checks the copy's source files; SourceCheckResult bits.
    int VerifyDocumentSources(DataProstredi& copy, bool verify);
    // Reads the input documents again (the linked-files icon and the
    // check-pages command): the check above, with the linked-files checks
    // held off while it runs, since they would compare the files with a
    // document about to be replaced. dropPreviews drops the previews asked
    // for from the old files. False when the sources cannot be used.
    bool ReloadInputDocuments(bool showMessage, bool verify, bool dropPreviews);
    // Whether a reload of the input documents runs (any thread).
    bool AreLinkChecksHeldOff() const { return inputsreloading.load(); }
    // Holds the linked-files checks off, or lets them go again: the import
    // palette's read-again lets them go, as the data it re-read is current.
    void HoldLinkChecks(bool hold) { inputsreloading.store(hold); }

    // Preflight checks (CProstrediCheck.cpp). CheckImposition runs on the
    // check thread: the controller's own messages and the imposition's
    // checks into result; false when cancelled.
    static bool CheckImposition(DataProstredi& document, Montaz& imposition,
                                const std::atomic<bool>& cancel, const ExportSetting& setting,
                                CheckResult& result);
    // With an imposition: a check of it on the live document, which the
    // caller waits for. Without: a background check of a copy of the
    // current imposition. Null when no check was started; the check control
    // owns the thread (joined by the next start, a wait or the controller's
    // end), so the pointer only tells that it started.
    CheckThr* StartBackgroundCheck(Montaz* imposition, const ExportSetting& setting);
    void StopBackgroundCheck();
    void WaitBackgroundCheck();
    // Severity 1 with the errors, 2 with the warnings, 4 neither, -1 when
    // there is no complete result.
    void GetCheckSummary(wxString& text, int& severity) const;
    // Lays out and checks one imposition now; the severity as above.
    int CheckImpositionNow(Montaz& imposition, const ExportSetting& setting, wxString& summary);
    // Headless: the check part of the running job's report, for the job
    // that is exported (the export's own copy, laid out as it is walked);
    // without one, the live job. The worst check severity found.
    int WriteCheckReport();
    int WriteCheckReport(CSkupMont& job);
    CheckResult& GetCheckResult() { return checkresult; }
    CheckControl& GetCheckControl() { return checkcontrol; }

    // The report of this controller's own work: the job-report entries of
    // interactive use (a damaged mark file, a missing font, a problem of
    // variable data), kept in order until the main window takes them to
    // show. Any thread.
    struct ReportEntry
    {
        int32_t code = 0;
        wxString text;
        wxString detail;
    };
    void AddReportEntry(int32_t code, const wxString& text, const wxString& detail);
    std::vector<ReportEntry> TakeReportEntries();
    // The job's report as the window shows it: an entry is one line (its
    // text, and its detail, the file, after ": "), each distinct line once.
    // TakeNewReportLines takes the entries not yet shown into the job's
    // report and answers the lines that are new to it; JobReportLines
    // answers the whole report of the job; a job opened starts a new one.
    wxArrayString TakeNewReportLines();
    wxArrayString JobReportLines() const;
    // After a job opened in the window: its report's new lines in one box.
    void ShowNewReportLines();

    // The occurrence search of the selected custom mark
    // (CProstrediSearch.cpp). StartSearch runs it on a copy of the
    // document: false when a search or a worker runs, or the current
    // imposition has not exactly one custom mark selected.
    bool StartSearch();
    // Asks a running search to stop and waits for its end.
    void StopSearch();
    // The search thread's end event: the ended thread is joined and
    // forgotten unless a newer search runs already.
    void EndSearch();
    // A running search is told to stop (clear: and to empty the results);
    // with clear the results are emptied now, and notifyWindow tells the
    // main window.
    void InvalidateSearch(bool notifyWindow, bool clear);
    VyskytyCM& GetSearchResults() { return searchresults; }
    SearchControl& GetSearchControl() { return searchcontrol; }
    // Background checks are allowed (the preference).
    bool backgroundchecks = true;

    // The last state of the work (CProstrediLastState.cpp): the job is
    // written to the last-state file when the main window closes and read
    // back when it opens, as the "Start" preference says. SaveLastState is
    // false when nothing was written.
    bool SaveLastState();
    bool RestoreLastState(bool& olderFile);
    void DisableLastStateSave() { laststate = false; }
    bool IsLastStateSaved() const { return laststate; }

    // Small services of the canvas, the preferences and the hot folders.
    wxString GetJobPath() const { return jobpath; }
    bool IsQuickSave() const { return settings.Qsave; }
    int GetStartMode() const { return settings.Start; }
    bool IsCloseAfterExport() const { return closeafterexport; }
    bool IsTemplateInName() const { return settings.TemplInName; }
    bool IsAddSuffix() const { return settings.AddSuffix; }
    bool CurrentUsesSeveralFiles() const;
    // An empty program path keeps the one set before.
    void SetOpenAfterExport(int mode, const wxString& program);
    // 0 with a main window, else the calling thread's requestor id.
    int32_t GetBatchThreadId() const;
    bool AreNotificationsSuppressed() const { return notificationssuppressed.load(); }

    // Settings of the controller (CProstrediSettings.cpp). This constructor
    // reads the settings store: the user data folder and the data-file
    // names, the histories, the preferences, the mode, the remembered
    // folders and fonts, and (with a main window) the palette placements.
    // light: a template reader's controller, which skips the check
    // severities and the screen colours.
    CProstredi(const wxString& programFolder, ControllerMainWindow* window, bool light);
    void LoadSettings(UConfig& store, bool light);
    // Writes the settings back, with a main window only; false when any
    // write failed (the user has then been told once).
    bool SaveSettings();
    bool SaveSettings(UConfig& store);
    // After the store was restored or reset: the controller no longer
    // writes its settings when it ends.
    void DisableSettingsSave() { savesettingsonclose = false; }
    bool IsSettingsSaveEnabled() const { return savesettingsonclose; }
    // The main window completed its layout: its controller saves the
    // settings when it ends.
    void SetMainWindowReady(bool ready) { mainwindowready = ready; }
    // A hot-folder job or template reading: never saves settings.
    void SetHeadless(bool on) { headless = on; }
    bool IsHeadless() const { return headless; }
    // 1 quick, 2 standard, 4 expert.
    int GetMode() const;
    void SetMode(int mode, bool refresh, bool undo, int panelFlag);
    bool CanUseMode(int mode) const;
    void SetToolTips(bool on);
    bool GetToolTips() const { return settings.ToolTip; }
    wxString GetLanguage() const { return settings.GetLanguage(); }
    wxString GetProgramPath() const { return programfolder; }
    wxString GetUserDataPath() const { return userdatafolder; }
    // Points the controller at another data folder (ends with a separator).
    void SetUserDataPath(const wxString& folder) { userdatafolder = folder; }
    int GetLastActionId() const { return lastactionid; }
    // The main window records the command it handles itself.
    void SetLastActionId(int id) { lastactionid = id; }

    // Imposition commands from palettes, toolbars and the menu
    // (CProstrediCommands.cpp). Each stores the command id, tells the
    // document it changed, ends the canvas tool, lets the current imposition
    // run the command, refreshes and, when something changed, records an
    // undo step named after the command. DoImpositionCommand does nothing
    // without a main window.
    bool DoImpositionCommand(int id, int value, bool pushUndo, bool refresh);
    void DoImpositionBoolCommand(int id, DataBool& data, bool pushUndo);
    bool DoImpositionValueCommand(int id, DataFloat& data, bool pushUndo);
    void SetMarksLayerText(bool layer, const wxString& text);
    void SetAdvancedLayout(bool on);
    // The layout palette's show-advanced option on its own: no undo step,
    // only the impositions' layouts are computed again when it changed.
    void SetShowAdvancedLayout(bool show);
    bool IsShowAdvancedLayout() const { return advancedlayout; }
    // Set from the main window's construction until its start-up has
    // finished.
    bool IsStartingUp() const { return mainwindow != nullptr && !mainwindowready; }
    // The controller's say on whether a palette control shows: true with
    // *visible written for the controls it decides, false (and *visible
    // untouched) for any other.
    bool DecidePanelItem(wxWindow* window, int sizeState, bool* visible);
    // Custom marks are shown and some numbering or variable-data mark is not
    // on the background layer.
    bool HasVariableMarks() const;
    // A dock animation has ended: a check window waiting for the canvas gets
    // it redrawn, without the palettes.
    void RedrawAfterDockAnimation();
    // The custom-mark palette's controls (CProstrediMarkCommands.cpp):
    // DoMarkCommand runs a control that sends only its id and answers
    // whether it changed something; DoMarksValueCommand an integer or text
    // value (data.flag: recompute), always as an undo step when something
    // changed. SetGuidelineMode enters (on: deselecting the custom marks)
    // or leaves (dropping the guide selection) the guide tool; true when a
    // selection was dropped.
    bool DoMarkCommand(int id, bool pushUndo, bool recompute, wxWindow* window);
    void DoMarksValueCommand(int id, DataInt& data);
    bool SetGuidelineMode(bool on, wxWindow* window);
    // The notebook of impositions and the palettes (CProstrediViewRefresh.cpp).
    // UpdateImpositionTabs may be called on any thread: off the GUI thread
    // it hands the work over to it. UpdateToolPalettes does nothing while
    // the interface updates are off. CheckLinkedFiles asks for a check of
    // the linked files unless source pages are being loaded.
    void UpdateImpositionTabs();
    void UpdateToolPalettes();
    // While a mark is dragged, turned or resized on the canvas: in the mark
    // and guide tools the selected mark's value controls follow it; nothing
    // in other tools or without a selected mark.
    void UpdateMarkControls(bool force);
    void CheckLinkedFiles();
    void RedrawCanvasIfPreviewsReady();
    // The first preparation of the document after construction
    // (CProstrediPrepare.cpp): publishes the length unit, makes sure page
    // group 0 exists, with a main window and the "Start" preference 1 or 2
    // loads the sources of the last work (an empty group when none came),
    // and brings the job to the document's units.
    void PrepareDocument();
    // After the start's last state: a job made from the viewer's document
    // that has no name of its own is named after that document, as an
    // import of it names the job.
    void NameStartedJob();
    // Cleared while the notebook and palettes are rebuilt, and while a
    // sweep of UpdateToolbars runs.
    bool interfaceupdates = true;
    // Interface state updates (CProstrediInterfaceState.cpp). The export
    // tool's id for the export setting in force: 7517 corrections on that
    // fit the current sheet, 7518 corrections on that do not, 7519 other
    // options set, else 4008. GetControlEnable: the enabled state of a
    // palette control from the current imposition; false for an id nobody
    // decides.
    int GetExportToolId();
    bool GetControlEnable(int id, bool& enabled);
    // The preferences hold a position-size preset (controls 6695, 6696).
    bool HasPositionPresets() const;
    void NotifyImpositionChanged();
    Montaz* GetCurrentMontaz() const;
    // A new, empty page group (expert mode only; -1 when all ids are in
    // use): openStrip opens its page-strip palette, then the step is one
    // undo step and the job is laid out again.
    int AddPageGroup(const std::function<void(int groupId)>& openStrip);
    // After a change of the pages: the layouts of every imposition are
    // invalidated and the views refreshed with a recompute (nothing while
    // the main window is starting up).
    void RefreshWithLayouts();
    // Canvas visibility of a sheet rectangle of the current imposition (the
    // document unit; back: the rectangle lies on the mirrored back side).
    bool IsRectVisible(const FRect& rect, bool back) const;
    void ScrollToRect(const FRect& rect, bool back);
    // A custom mark's rectangle brought into view; ShowMarkRect answers
    // whether it is in view afterwards.
    bool ShowMarkRect(const FRect& rect, bool back);
    void ScrollToMarkRect(const FRect& rect, bool back);
    Montaz* FindCurrentMontaz() const;
    // 100000 while pages are assigned across the job, else the current
    // imposition's id.
    int GetAssignmentKey() const;
    // Page numbers typed into a position or dropped on one
    // (CProstrediPageNumbers.cpp). ResolveTypedPage turns the page's index
    // in its group into its index among the imposition's pages, counted
    // from the end for the second half of a booklet (it may offer to make an
    // n-up a booklet); true when counted from the end.
    bool ResolveTypedPage(PageRef& ref);
    // While pages run across the job: the group's pages that the
    // impositions before the current one already take.
    int CountPagesBefore(int groupId, bool fromEnd);
    // The imposition takes every page not claimed by the impositions before
    // it in the job's order.
    void ReleasePageAssignments(int impositionId);
    // (imposition id, page group id) for each group that an imposition
    // before the given one uses.
    void CollectEarlierGroupUse(int impositionId, SkupStranMontazArray& out) const;

    // Typed layout entries and text variable lists (CProstrediTypedEntries.cpp,
    // CProstrediTextVariables.cpp). ApplyLayoutText applies what a palette
    // field or an in-place box hands over (the entry's kind says what its
    // text means) to the current imposition, as one undo step when it
    // changed something; marks texts that change nothing mark the entry as
    // not applied, so that the sender can put the old text back.
    void ApplyLayoutText(DataVstup& entry);
    // The mark palettes' own events (CProstrediPaletteEvents.cpp).
    // ApplyBoolCommand runs an on/off command of a palette control (a
    // group box's lock) with the record's value, refreshing and recording an
    // undo step as the record asks. ApplyPaletteValue applies a marks value
    // a palette hands over by its code (10 information text, 11 information
    // font, 12 colour-strip PDF, 17 custom PDF) as one undo step, or marks
    // the record unchanged; other codes are not palette values and are left.
    void ApplyBoolCommand(int id, DataBool* data);
    void ApplyPaletteValue(DataVstup* data);
    // The insert-variable list of a text-mark editor, rebuilt only when the
    // job's variant (first or later imposition, one or several, the mode)
    // differs from the one it shows; with freeze its window is frozen while
    // it is filled.
    void FillTextVariableList(TextVariableTarget& list, bool freeze);
    // The variant key of that list.
    int GetTextVariableListKey() const;

    // Small services of the palettes and the canvas
    // (CProstrediSmallServices.cpp). SetShiftOrSpacing: a free layout's
    // shift of neighbours, else the automatic spacing, as one undo step
    // when it changed anything.
    void SetShiftOrSpacing(int value);
    // The job's page-group mode: value when the document has at most one
    // page group or every group is in that mode, else 0.
    CSkupMont* SetJobGroupValue(int value);
    // The shortcut bindings read from "/Shortcuts" at construction, and the
    // main window's and page strip's accelerator tables built from them.
    Accel* GetAccel() { return accelerators.get(); }
    void RebuildAccelerators();
    const wxAcceleratorTable& GetMainAccelerators() const { return acceleratortables[0]; }
    const wxAcceleratorTable& GetPageAccelerators() const { return acceleratortables[1]; }
    // The sheet position under the mouse, shown in the status bar's second
    // field ("x = ..., y = ..." in the document unit; empty without show).
    void ShowMousePosition(int x, int y, bool show);
    // The text ShowMousePosition shows for a sheet point.
    wxString FormatMousePosition(double x, double y) const;

    // Custom marks copied by the edit commands, in the document's units.
    CustomMarks markclipboard;
    // Display switches of the commands 6528/6534, 6556, 6557 and 6558.
    bool linemarks = false;
    bool navigatorpreviews = true;
    bool colourswitches[2] = {false, false};
    // Saved placements of the palettes and dialogs.
    PanelPlacements panelplacements;

    // The controller's own export setting and the preferences of export.
    ExportSetting exportsetting;
    // "ImpoExportSetting": the export setting is kept with the job.
    bool impoexportsetting = false;
    // "Preflight": check the impositions before export.
    bool preflight = true;
    // "Close": close the main window after an export.
    bool closeafterexport = false;

    // Per-document values that travel with the undo steps: the job's file
    // name and full path, whether it equals its file, advanced layout shown.
    wxString jobname;
    wxString jobpath;
    bool saved = false;
    bool advancedlayout = false;
    // Counts the change notices; the background check reads it as stale.
    int datachanges = 0;

    // Job files: contents (CProstrediJobFile.cpp, CProstrediSourceFiles.cpp),
    // new, open and save (CProstrediFile.cpp), import of PDF and image files
    // (CProstrediImport.cpp).
    bool WriteJob(DataFile& file, bool showErrors, const wxString& path, const wxString& name,
                  bool isJob, bool writeFileState, bool keepName);
    bool ReadJob(DataFile& file, const wxString& name, bool showErrors, bool* changedOut,
                 bool linkFlag, bool keepReplace, bool quiet);
    bool LoadImpositions(DataFile& file, const wxString& name, bool intoCurrent,
                         bool newImpositionFirst, bool allowCancel, bool* changedOut,
                         bool noAutoSingle, bool silentModeSwitch, bool addToHistory,
                         bool linkFlag, bool keepReplace, bool batch, bool quiet);
    bool ReadImpositions(DataFile& file, bool intoCurrent, std::vector<int32_t>& storedIds,
                         std::vector<int32_t>& newIds, bool allowCancel, bool* changedOut,
                         bool linkFlag, bool batch, bool quiet);
    wxString MakeUniqueImpositionName(const wxString& name, const Montaz* self) const;
    // Templates (CProstrediTemplate.cpp). OpenTemplate reads the impositions
    // of a file over the document's source files, after the save question,
    // and puts the document back when the read fails. OpenTemplateFile reads
    // without question or snapshot (the caller keeps the document).
    // AppendFromTemplate reads a file's one imposition into a new imposition
    // at the end of the job; a failed read leaves the job as it was.
    // AppendImposition adds a copy of the current imposition after the last
    // tab and makes it current.
    bool OpenTemplate(const wxString& path, bool noAutoSingle);
    bool OpenTemplateFile(const wxString& path, const wxString& name, bool* changedOut,
                          bool silentModeSwitch);
    bool AppendFromTemplate(const wxString& path);
    // The summary of the current job for a template entry of the templates
    // list (kinds, grid, sides, whether the document has pages) and the time
    // and size of the entry's file; false when the file does not exist, its
    // time and size then stay as they were.
    bool FillTemplateSummary(TemplCont& entry) const;

    // The main window's menu commands that the controller carries out
    // (CProstrediMenu.cpp): each runs over a snapshot of the document, which
    // comes back when an open, an import or a check fails; the views are
    // refreshed at the end. Without a main window nothing runs. The
    // host-document imports take the path from the event's client object (a
    // wxStringClientData).
    void OnMenuCommand(wxCommandEvent& event, bool fromContextMenu, wxPoint contextPoint);
    // Adds PDF and image files to the page groups (CProstrediImportInput.cpp):
    // folder entries of the list become the accepted files inside them and
    // every entry its full path. targetGroup -1: the current group;
    // insertBefore -1: no insertion point; newGroupId (may be null) receives
    // the id of a group the import made, -1 when none.
    bool ImportInputFiles(bool hostDocument, const wxString& folder, wxArrayString& names,
                          bool replace, bool newGroup, bool pushUndo, int* newGroupId,
                          int targetGroup, int insertBefore, bool append, bool fromDrop);
    bool ImportInputFilesBatch(bool hostDocument, const wxString& folder, wxArrayString& names,
                               bool replace, bool pushUndo, int targetGroup, int insertBefore,
                               bool append);
    // The default job file name from the main input and the template, with
    // ".vlx"; empty when there is nothing to name it after. A job bound to a
    // file keeps its name.
    wxString MakeDefaultFileName(const wxString& templateName, const wxString& inputName,
                                 bool templateOnly, const wxString& templatePath);
    void UpdateDefaultFileName(const wxString& templateName, const wxString& inputName,
                               const wxString& templatePath);
    // From the start to the end of a dispatched menu command.
    bool IsCommandRunning() const { return commandrunning; }
    // Whether the engine's next preview error is to be shown; an import
    // sets it, so that one error is reported after each opening of files.
    // Reading it clears it.
    bool TakePreviewErrorFlag() { return std::exchange(previewerror, false); }
    bool AppendImposition();
    bool CheckFileVersion(DataFile& file, bool allowCancel, bool quiet);
    bool FitModeToJob(bool silent);
    void WriteSourceFiles(DataFile& file);
    bool ReadSourceFiles(DataFile& file, const std::vector<int32_t>& storedIds,
                         const std::vector<int32_t>& newIds, bool* groupsReadOut, bool askFlag,
                         bool* changedOut, bool groupsOnly);
    // A hot-folder ticket's page groups over the job's impositions: each
    // group its page list, or every page of the group's input files among
    // `sources` (their page counts when known, else counted by the engine).
    // False, with the groups unchanged, when a group could not be read;
    // refusal then says why and names the file to blame.
    bool AssignPagesFromTicket(DataFile& ticket, const PoleInputFile& sources,
                               wxString* refusal = nullptr);
    bool ReloadPageGroups(DataFile& file, const std::vector<int32_t>& ids);
    wxString GetFolderOfKind(int kind) const;
    void AddSearchFolder(wxArrayString& list, int kind) const;
    void AddSearchFolders(wxArrayString& list, int kinds) const;
    void NewJob();
    // A new job takes the new-job template, or else the default marks set,
    // as the preferences say.
    void ApplyNewJobDefaults(bool linkFlag);
    PredvolbyData* GetSettings() { return &settings; }
    bool AskSaveChanges(bool withCancel);
    bool SaveToFile(bool showErrors, const wxString& path, const wxString& name, bool isJob,
                    bool writeFileState, bool keepName, bool linksCheck);
    bool OpenJobFile(const wxString& path);
    bool OpenJob(DataFile& file, const wxString& name, bool showErrors, bool* changedOut,
                 bool linkFlag, bool keepReplace);
    void TakeSnapshot(bool withVariableSettings);
    void DropSnapshot();
    bool HasSnapshot() const { return snapshot != nullptr; }
    // Puts the snapshot back as the document after a failed open.
    void RestoreSnapshot();
    void AddToFileHistory(const wxString& path, bool job);
    void RefreshHistoryMenus(bool jobs);
    // Files older than the present layout and numbering rules
    // (CProstrediOldFile.cpp): CheckOldFile warns once when an older file's
    // stored layouts do not come out again or its numbering would now come
    // out differently. CheckOldNumbering passes at once for newer files;
    // VerifyOldLayout lays out a copy afresh and compares its sheets.
    void CheckOldFile(DataFile& file);
    bool CheckOldNumbering(DataFile& file);
    bool VerifyOldLayout();
    void ShowOldFileWarning();
    wxString GetJobTitle(bool plain, bool withoutExtension, bool fromDefault) const;
    bool ImportFiles(int requestor, bool filesGiven, const wxString& folder,
                     const wxArrayString& names, bool clearGroup, bool newGroup,
                     int* groupIdOut, bool* importedOut, bool allImpositions, int targetGroup,
                     int insertAt, bool appendAtEnd, bool useTargetGroup);
    // The last-state file: the user data folder and this name.
    wxString GetLastStatePath() const;
    // File dialogs: false when cancelled or no dialog can be shown.
    bool ChooseOpenPath(bool isTemplate, wxString& path, wxString& name, bool allowPdf);
    bool ChooseSavePath(wxString& path, wxString& name, bool isTemplate);
    // Where a job's save dialog starts when no path is given.
    wxString JobSaveFolder() const;
    bool ChoosePdfFiles(wxString& path, wxArrayString& names);
    void OpenFromHistory(int index, bool jobs);
    // The host changed (2211), saved (2213) or closed (2209) a source document.
    void OnSourceFileEvent(const wxString& path, int eventId);

    // Remembered folders, file histories (newest first, at most 10) and the
    // settings the file commands follow.
    wxString lastimpopath;
    wxString lasttemplpath;
    wxString lastpdfpath;
    wxString samplespath;
    wxString templatespath;
    wxString userdatafolder;
    wxString programfolder;
    wxString lastopenedfile;
    wxString laststatename = wxS("Last.vlx");
    wxString newtemplatename = wxS("NewTemplate.vlx");
    wxString marksname = wxS("Marks.vlx");
    // The preferences the file commands follow ("NewTemplate", "DefMarks",
    // "NewImpoOne", "NewImpoType", "Cross").
    PredvolbyData settings;
    wxArrayString jobhistory;
    wxArrayString templatehistory;
    // On while an open runs.
    bool fileoperation = false;
    bool asksave = true;

    // impositions notebook
    // Renames the imposition with the id, as one undo step "UNDO/IMPONAME";
    // an empty or unchanged name, or an id the job does not hold, changes
    // nothing (false).
    bool RenameImposition(int id, const wxString& name);
    // end of impositions notebook

private:
    // ReadSourceFiles, with the input files an XML ticket's groups take
    // their pages from. With refusal a group that cannot be read is not
    // reported: refusal says why.
    bool ReadPageGroupsOf(DataFile& file, const std::vector<int32_t>& storedIds,
                          const std::vector<int32_t>& newIds, bool* groupsReadOut, bool askFlag,
                          bool* changedOut, bool groupsOnly, const PoleInputFile* inputFiles,
                          wxString* refusal = nullptr);

    std::unique_ptr<DataProstredi> StrippedClone() const;
    // A detached clone of the document taken under the document lock.
    std::unique_ptr<DataProstredi> TakeExportCopy() const;
    void ReplaceDocumentByCopy(std::unique_ptr<DataProstredi> copy);
    bool PreflightDocument(DataProstredi& checked, bool currentOnly);
    void ReportFileError(DataFile& file);
    // The text of ReportFileError.
    wxString FileErrorText(DataFile& file) const;
    // A window message about a file says which file: the reason texts do not
    // carry the name, as a run's report line already starts with it.
    static wxString WithFileNamed(const wxString& text, const wxString& path);
    void ShowMessage(int messageId, const wxString& text, const wxString& title);
    // The groups of the menu dispatcher (CProstrediMenu.cpp); each answers
    // false when the command failed and the kept document is to come back.
    // `recompute` is the end refresh's recompute note.
    bool RunFileCommand(int id);
    bool OpenChosenFile();
    bool RunImportCommand(int id, wxCommandEvent& event, int& newGroupId);
    void RunModeCommand(int id, bool check);
    void RunEditCommand(int id, bool check);
    void RunMarkCommand(int id);
    void AddMarkOfKind(int id, bool fromContextMenu, const wxPoint& contextPoint);
    void PlaceMarkAt(Montaz& imposition, CustomMark& mark, const wxPoint& contextPoint);
    void PasteMarks(Montaz& imposition);
    void MovePositionsInOrder(Montaz& imposition, int id);
    void RunViewCommand(int id, bool check, bool& recompute);
    void CopyMarksTo(int id);
    // The menu's form of a change: the current imposition laid out again
    // and an undo step.
    void CommitMenuChange(const wxString& undoText);
    void DeleteSelection();
    void ToggleBackRotation(Montaz& imposition);
    bool ConfirmModeSwitch(int mode, const wxString& messageKey);
    void Step(int direction);
    void RestoreUndoState(const UndoViewState& view, DataProstredi& replaced,
                          const ObjektyUndo& step);
    // The typed page of one position side (kind 0) and of the selected
    // sides (kind 9).
    void ApplyTypedPage(DataVstup& entry);
    void ApplyTypedSelectionPage(DataVstup& entry);

    ControllerMainWindow* mainwindow;
    bool expertmode;
    std::unique_ptr<DataProstredi> document;
    // The document as it was before an open that may replace it.
    std::unique_ptr<DataProstredi> snapshot;
    // Taken while the document is cloned for an undo step or a worker.
    mutable std::mutex documentlock;
    mutable std::mutex reportlock;
    std::vector<ReportEntry> reportentries;
    wxArrayString jobreport;
    std::vector<std::unique_ptr<ObjektyUndo>> undosteps;
    int currentundo = -1;
    int undolimit = DefaultUndoLevels;
    bool restoring = false;
    // Set while an export is prepared and walked: change notices then only
    // invalidate the search.
    std::atomic<bool> notificationssuppressed{false};
    std::atomic<bool> inputsreloading{false};
    // Most recent page-strip values, oldest first, at most 10.
    std::vector<int> recentpages;
    // The result of the last check and the control of the check thread
    // (the control refers to the result: declared after it).
    CheckResult checkresult;
    CheckControl checkcontrol{checkresult};
    // The results of the occurrence search and the control of its thread.
    VyskytyCM searchresults;
    SearchControl searchcontrol{searchresults};
    // The last state is to be written when the main window closes.
    bool laststate = false;
    // The start read the viewer's document into the page groups.
    bool viewerdocumentread = false;
    bool headless = false;
    bool savesettingsonclose = true;
    std::unique_ptr<Accel> accelerators;
    wxAcceleratorTable acceleratortables[2];
    bool mainwindowready = false;
    int lastactionid = 0;
    bool commandrunning = false;
    bool previewerror = true;
};

// The report entry kind under which engine messages of a running automatic
// job go into its report (20 for hot-folder jobs; 0 until set).
void SetForwardedMessageReportKind(int kind);
int32_t GetForwardedMessageReportKind();

// The "Fonts" setting: the faces of a value (each between double quotes)
// replace the remembered faces; the value built keeps the newest faces of
// the font table and as many remembered faces as fit, at most 11 in all.
void ParseRememberedFonts(const wxString& value);
wxString BuildRememberedFonts();

// The save request of the templates palette: the current job, with its
// pages (asJob) or as a template, under a path the user chooses, starting
// from the path and name given (empty: the job's own). Afterwards path is
// the chosen file's full path and name its file name. False when the user
// cancelled or the file could not be written (the failed save has shown its
// message), so that no template names a file that is not there.
bool SaveJobFromTemplatePanel(CProstredi& controller, wxString& path, wxString& name, bool asJob);
