#pragma once
// The editor in which the operator types the text of a text custom mark or
// the data of a barcode mark. It always edits the one selected custom mark
// of the current imposition: it shows the stored text (bracket tokens,
// format tags, line feeds), colours the tokens, can show line breaks as
// pilcrows, writes every change back into the mark (at once, or through the
// main window's 500 ms commit timer), keeps its twin editor in step and
// leaves one undo step per edit cycle (focus loss, or a command of the main
// window; Esc and Ctrl+Z revert the cycle without one).
//
// Four editors exist, by window id; each pair edits the same value:
// 7401 (mark editor page, text) and 7402 (text details palette);
// 7403 (mark editor page, barcode data, one line with a pilcrow for each
// line feed) and 7404 (barcode variant of the details palette).
// 7402 and 7404 show a pilcrow before each line feed while the controller's
// show-line-breaks option is on.
//
// The toolkit's rich control is a multi-line GTK text view: positions count
// characters and a line feed counts one. The one-line editor 7403 is a
// multi-line view too (a single-line entry cannot colour its tokens), kept
// to one line: no wrapping, no vertical scroll bar, Enter inserts nothing.
// GUI thread only.

#include "PendingTextTarget.h"
#include "ControlWrappers.h"

#include <wx/event.h>
#include <wx/string.h>

class CProstredi;
class CustomMark;
class Montaz;
class TextAttr;

// The deferred focus notice an editor queues to itself when it gets focus.
wxDECLARE_EVENT(wxEVT_TEXT_CUSTOM_FOCUS_SETTLED, wxCommandEvent);

// The text-mark editor (7401 or 7402) the user focused last; 0 before any.
// Written only while textFocusTracking (the palette framework's flag) is
// set, so that activating a palette alone never changes it.
extern int ActiveTextEditorId;

// A palette that hosts editors two levels down (the text details palette)
// and refreshes itself once an editor has told it something changed.
class TextEditorNoticeTarget
{
public:
    virtual ~TextEditorNoticeTarget() = default;
    virtual void SetRefreshPending() = 0;
};

// Turns a stored text into the display form with pilcrows: every pilcrow
// already there goes, then each line feed gets one before it. from and to
// (either may be null) move with the inserted pilcrows.
void MarkLineBreaks(wxString& text, int* from, int* to);

// Recolours every shown editor after its text changed under it (an undo or
// redo restore, new variable data): 7403, 7401, 7404, 7402.
void RefreshTextEditors();

class wxTextCustom : public wxVTextCtrl, public PendingTextTarget
{
public:
    static constexpr int TextEditorId = 7401;
    static constexpr int DetailsTextEditorId = 7402;
    static constexpr int BarcodeEditorId = 7403;
    static constexpr int DetailsBarcodeEditorId = 7404;

    // The style the palettes give the multi-line editors; the one-line
    // barcode editor passes the rich flag only.
    static constexpr long MultiLineStyle =
        wxTE_MULTILINE | wxTE_RICH | wxTE_PROCESS_ENTER | wxTE_NOHIDESEL;

    // controller null: the controller of the palettes (the one the last
    // palette was built with).
    wxTextCustom(wxWindow* parent, int id, int width, long style, bool readStripsMarks,
                 CProstredi* controller = nullptr);
    ~wxTextCustom() override;

    // Single-line mode: each line feed shows as one pilcrow (7403).
    void SetPilcrowIsLineBreak() { pilcrowIsLineBreak = true; }
    bool IsPilcrowLineBreak() const { return pilcrowIsLineBreak; }
    // Typing is committed as it happens (both palettes switch it on).
    void EnableLiveCommit() { noLiveCommit = false; }
    // While off, focus loss commits nothing (the details palette moving the
    // focus into the editor after enabling itself).
    void SetCommitOnKillFocus(bool on) { commitOnKillFocus = on; }
    void SetToolTipText(const wxString& text);
    bool Enable(bool enable = true) override;
    // The only way programs put a stored text into the editor: it is shown
    // in the editor's display form and becomes the revert value.
    void ChangeValue(const wxString& text) override;
    // ChangeValue unless the editor already shows the text, keeping the
    // revert value.
    void SetValueIfChanged(const wxString& text);
    // 7402 and 7404 while the controller's show-line-breaks option is on.
    bool ShowsLineBreakMarks() const;
    // The stored text of the mark as this editor edits it; empty for any
    // other kind or without a mark.
    wxString GetMarkText(const CustomMark* mark) const;
    // The typed text as stored; empty without a selected mark.
    wxString GetEditorText();
    // The shown value as stored text: pilcrows dropped (a half-deleted line
    // break removed whole) or turned into line feeds; rewrites the shown
    // value and the caret when they were not in display form.
    wxString ReadPlainText(bool showMarks);
    // Recolours the shown text built from the stored text; reparse parses
    // the text instead of the mark's cached tokens.
    void ColourTokens(const wxString& text, bool reparse);
    // Writes the text into the selected mark (by this editor's code) and
    // keeps the twin in step; a text that starts or stops using variables
    // goes through the controller's mark command instead.
    void CommitText(int id, const wxString& text, bool fromTyping);
    // The selection snapped to whole tokens and the format at its start:
    // 0 caret (a format goes to the whole mark), 1 range, 2 a range of
    // format tags only (nothing applies). attr untouched, 0, without a
    // selected text mark.
    int GetSelectionAttr(int* from, int* to, CustomMark** mark, TextAttr* attr,
                         bool snapPastClosingTag);
    // Tidies the format tags of the mark (null: the selected one), moving
    // the selection with the text.
    void TidyFormatTags(CustomMark* mark);
    // Ends the edit cycle with one undo step when something was edited.
    void PushEditUndo();
    void RememberValue() { revertValue = GetValue(); }
    // The selection a format change left, kept as the editor's own.
    void RememberSelection(long from, long to)
    {
        selFrom = static_cast<int>(from);
        selTo = static_cast<int>(to);
    }
    CProstredi* GetController() const { return controller; }

    // Something was edited since the last undo step.
    bool IsEditModified() const { return modified; }

    // PendingTextTarget: the main window's commit timer and its commands.
    void ApplyPendingText(const wxString& text) override { CommitText(GetId(), text, false); }
    void EndEditCycle() override
    {
        if (modified)
            PushEditUndo();
    }
    const wxString& GetRevertValue() const { return revertValue; }
    int GetAlignment() const { return alignment; }
    // 1 left, 2 centre, 3 right; applied at the next colouring.
    void SetAlignment(int value) { alignment = value; }
    // The editor's twin id; 0 for other ids.
    static int TwinOf(int id);

    // Event handlers (public: tests drive them).
    void OnText(wxCommandEvent& event);
    void OnTextEdited();
    void OnKillFocus(wxFocusEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnFocusSettled(wxCommandEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

private:
    CustomMark* SelectedMark() const;
    Montaz* CurrentMontaz() const;
    bool IsRestoring() const;
    void HideToolTipWhileEditing();
    void RestoreToolTip();
    void NotifyDetailsPalette();
    void RecordActiveEditor();
    void Revert(int id);
    void InsertLineFeed();
    void SetValueWithoutEvent(const wxString& text);
    // The stored text of a shown value and the display form it should
    // have; caret moves with a repaired line break.
    wxString PlainForm(const wxString& shown, bool showMarks, int& caret, wxString& display) const;
    bool IsEnterKey(int code) const { return code == WXK_RETURN || code == WXK_NUMPAD_ENTER; }

    CProstredi* controller;
    bool modified = false;
    bool lastKeyEnter = false;
    bool lastKeyDelete = false;
    int selFrom = 0;
    int selTo = 0;
    bool textEventsEnabled = true;
    bool commitOnKillFocus = true;
    wxString toolTipText;
    bool focusPending = false;
    int alignment = 1;
    bool pilcrowIsLineBreak = false;
    // Made as a one-line editor: Enter inserts nothing.
    bool singleLine = false;
    bool colouring = false;
    bool clickFocus = false;
    bool dragging = false;
    bool clickBeforeFocus = false;
    int anchor = -1;
    bool readStripsMarks = false;
    bool noLiveCommit = true;
    wxString revertValue;
    bool pushingUndo = false;
    // A text event waits for the toolkit's edit to end.
    bool editDeferred = false;
    // The state Enable last set (the colour follows a change only).
    bool enabledState = true;
};
