#pragma once

#include "DocumentController.h"
#include "MontazView.h"
#include "UndoRecord.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>

class CSkupMont;
class DataProstredi;
class DocumentData;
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
};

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
    void RefreshViews(bool recompute, bool pageStrips, bool allPalettes, bool toolbars,
                      bool busyCursor) override;
    void NotifyDataChanged(bool clearSearch) override;
    void UpdateToolbars(int flags) override {}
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

    // Per-document values that travel with the undo steps: the job's file
    // name and full path, whether it equals its file, advanced layout shown.
    wxString jobname;
    wxString jobpath;
    bool saved = false;
    bool advancedlayout = false;
    // Counts the change notices; the background check reads it as stale.
    int datachanges = 0;

private:
    std::unique_ptr<DataProstredi> StrippedClone() const;
    void Step(int direction);
    void RestoreUndoState(const UndoViewState& view, DataProstredi& replaced,
                          const ObjektyUndo& step);

    ControllerMainWindow* mainwindow;
    bool expertmode;
    std::unique_ptr<DataProstredi> document;
    // Taken while the document is cloned for an undo step or a worker.
    mutable std::mutex documentlock;
    std::vector<std::unique_ptr<ObjektyUndo>> undosteps;
    int currentundo = -1;
    int undolimit = DefaultUndoLevels;
    bool restoring = false;
    // Most recent page-strip values, oldest first, at most 10.
    std::vector<int> recentpages;
};
