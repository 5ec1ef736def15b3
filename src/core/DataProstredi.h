#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class Barvy;
class CProstredi;
class CSkupMont;
class DocumentController;
class PageGroups;
class PdfSoubory;
class wxWindow;

// How the document reaches its controller's main window when it was given no
// DocumentController. The controller lives far above this library, so it
// hands the lookup down at start; until then such a document answers that it
// has no window, as in a batch job.
using ControllerWindowLookup = wxWindow* (*)(const CProstredi* controller);
void SetControllerWindowLookup(ControllerWindowLookup lookup);

// The data of one open document: its length units, the document-wide
// settings, the slow-layout marks and the link to the controller that owns
// it. Impositions and the job point back to it.
//
// The page groups and the job belong to libraries above this one: the full
// document (a subclass in the controller library) owns them and answers the
// accessors and hooks below; this base answers null and does nothing there.
//
// A clone is the unit of undo and of background work. Clones handed to
// worker threads are marked detached: they never call the controller, so
// their changes and refresh requests cannot reach the windows.
//
// No lock: the live document belongs to the GUI thread, each clone to the
// one thread that uses it.
class DataProstredi
{
public:
    // Page tag of pages assigned across every imposition of the job.
    static constexpr int AutoFillTag = 100000;
    // The imposition command that switches automatic layout on or off.
    static constexpr int AutoLayoutCommand = 6553;
    // Work modes.
    static constexpr int ModeQuick = 1;
    static constexpr int ModeStandard = 2;
    static constexpr int ModeExpert = 4;

    // services is how the record calls its controller (usually the same
    // object as controller); without it the record calls nobody and finds
    // the window through the lookup above.
    DataProstredi(int lengthUnit, int widthUnit, CProstredi* controller,
                  DocumentController* services = nullptr);
    DataProstredi(const DataProstredi&) = delete;
    DataProstredi& operator=(const DataProstredi&) = delete;
    virtual ~DataProstredi() = default;

    // A new record of the same kind with deep copies of what this one owns;
    // auto-fill, detached, mode and default bleed are copied, the slow-layout
    // marks and keepwindow are not.
    virtual std::unique_ptr<DataProstredi> Clone() const;

    // The parts owned by the full document; null here. The page groups and
    // the job are the current ones (those shown), the source files those of
    // the current page groups.
    virtual PageGroups* GetPageGroups() const { return nullptr; }
    virtual CSkupMont* GetSkupMont() const { return nullptr; }
    virtual PdfSoubory* GetPdfSoubory() const { return nullptr; }
    // Points the current page groups and job back at the owned ones.
    virtual void ResetCurrent() {}
    // The name of the job's imposition with the id; empty when none has it.
    virtual wxString GetImpositionName(int impositionId) const { return wxString(); }
    // The colours of a PDF page from the job's page-colour cache; with wait
    // a page not cached yet is read first, without it the read is only
    // asked for and null comes back this time. Null here (no job).
    virtual const Barvy* GetJobPageColours(const wxString& path, int page, bool wait) const { return nullptr; }

    // Controller.
    CProstredi* GetController() const { return controller; }
    DocumentController* GetControllerServices() const { return services; }
    // The controller's main window unless the record is detached without
    // keepwindow; null without a controller or when it has no window.
    wxWindow* GetMainWindow() const;
    // Whether the controller has a main window, detached or not.
    bool HasControllerWindow() const;
    // The requestor id of engine commands: 0 for the interactive user (the
    // controller has a main window, or there is no controller at all),
    // otherwise the calling thread's id (an automatic job).
    int32_t GetRequestorId() const;
    // These do nothing in a detached record (and without a controller).
    void PushUndo(const wxString& actionText);
    void RefreshUndoSnapshot();
    void RefreshViews(bool recompute, bool pageStrips);
    void UpdateToolbars();
    // Empty when detached.
    wxString GetDocumentTitle(int variant) const;
    wxString GetDocumentFolder() const;
    // Stops the main window's pending delayed mark edit, when there is a
    // main window and the record is not detached.
    void CancelPendingMarkEdit();

    // Units and settings.
    int GetLengthUnit() const { return lengthunit; }
    int GetWidthUnit() const { return widthunit; }
    double GetDefaultBleed() const { return defaultbleed; }
    void SetDefaultBleed(double value) { defaultbleed = value; }
    int GetMode() const { return mode; }
    // Stores the work mode and lets the page groups and the job adapt to it;
    // recompute also lays out the current imposition again.
    void SetMode(int newMode, bool recompute);
    bool IsAutoFill() const { return autofill; }
    // Call after the auto-fill flag was switched: with auto-fill on, the
    // controller hears of the change and every page is tagged for the whole
    // job unless some page already is.
    void ApplyAutoFill();

    // Slow automatic layouts. The layout fitting reports an imposition whose
    // automatic layout took too long; the main window later offers to switch
    // automatic layout off for the reported ones.
    void MarkKeyChanged(int impositionId, bool on);
    const std::vector<int>& GetMarkedIds() const { return markedids; }
    bool IsMarking() const { return marking; }
    // The pending report is taken: the list stays for the answer to it.
    void EndMarking() { marking = false; }
    // Switches automatic layout off for the marked impositions; refreshes
    // the views and, with pushUndo, stores one undo step when that changed
    // something.
    void DisableAutoLayoutForMarked(bool pushUndo);

    // In a detached record GetMainWindow still answers the window.
    bool keepwindow = false;
    CProstredi* controller;
    int lengthunit;
    // The unit of line widths.
    int widthunit;
    // 5 mm in the length unit until the preferences give another.
    double defaultbleed;
    // Pages are filled across all impositions of the job.
    bool autofill = false;
    // A copy for another thread: it must not call its controller.
    bool detached = false;
    // 1 quick, 2 standard, 4 expert.
    int mode = ModeQuick;

protected:
    // Takes over what Clone copies of the record itself.
    void CopySettingsTo(DataProstredi& target) const;

    // Steps that work on the page groups and the job.

    // After the mode changed from oldMode: the page groups and the job
    // adapt, the layouts are marked invalid, and with recompute the current
    // imposition is laid out again.
    virtual void OnModeChanged(int newMode, int oldMode, bool recompute) {}
    // Auto-fill was switched on: tag every page for the whole job unless a
    // page already carries the tag.
    virtual void TagPagesForAutoFill() {}
    // Switches automatic layout off for the job's imposition with the id;
    // the change bits of the command, 0 when nothing changed or no
    // imposition has the id.
    virtual int DisableAutoLayoutOf(int impositionId) { return 0; }

private:
    // The controller's services when the record may call them.
    DocumentController* ReachableController() const;

    DocumentController* services;
    // Ids of impositions whose automatic layout was slow, in reporting order.
    std::vector<int> markedids;
    // While false, the next report starts a new list.
    bool marking = false;
};
