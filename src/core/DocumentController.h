#pragma once

#include <wx/string.h>

class wxWindow;

// What a document asks of the controller that owns it: undo steps, view
// refreshes, change notices and the few facts only the controller knows
// (its window, the document's title and folder). The controller lives far
// above the document record, so it implements this interface and hands it
// to the records it creates. A worker's copy of a document (marked
// detached) never calls it.
class DocumentController
{
public:
    // GetPathOfKind: the folder of the job's file.
    static constexpr int PathOfJobFolder = 1;

    virtual ~DocumentController() = default;

    // The controller's main window; null for a controller without one (a
    // hot-folder job).
    virtual wxWindow* GetMainWindow() const = 0;
    bool HasMainWindow() const { return GetMainWindow() != nullptr; }

    // Stores an undo step holding a copy of the document.
    virtual int PushUndo(const wxString& actionText, bool saved) = 0;
    // The current undo step takes a fresh copy of the document, so that the
    // next step starts from the state right before a change; nothing for a
    // controller without undo.
    virtual void RefreshUndoSnapshot() {}
    // Refreshes the views after a change; from another thread than the GUI
    // thread it posts the request instead.
    virtual void RefreshViews(bool recompute, bool pageStrips, bool allPalettes, bool toolbars,
                              bool busyCursor) = 0;
    // Check and search results no longer describe the document.
    virtual void NotifyDataChanged(bool clearSearch) = 0;
    virtual void UpdateToolbars(int flags) = 0;
    // The undo action text of an imposition command.
    virtual wxString GetUndoText(int command) const = 0;
    virtual void GetDocumentTitle(wxString& out, bool plain, int variant,
                                  bool withoutMark) const = 0;
    virtual void GetPathOfKind(wxString& out, int kind) const = 0;
    // Stops the main window's delayed apply of a text typed in a mark
    // palette, when it is pending.
    virtual void CancelPendingMarkEdit() = 0;
};
