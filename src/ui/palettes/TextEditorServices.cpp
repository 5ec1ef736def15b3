/*
 * Supplies the palettes, the commands and the imposition's state with functions that reach text
 * editors and other text controls by window id. The id is looked up anew at each call and no
 * window pointer is kept, so a closed editor gives false, EditorMissing or no action. Installing
 * copies each service table, fills in its own entries and sets the table back, which keeps the
 * entries others have put there; removing clears the same entries in the same way.
 */
#include "TextEditorServices.h"

#include "CProstredi.h"
#include "CommandServices.h"
#include "CustomMark.h"
#include "DataProstredi.h"
#include "MontazStateServices.h"
#include "PaletteServices.h"
#include "TextAttr.h"
#include "TextEditorRefresh.h"
#include "WindowRegistry.h"
#include "wxTextCustom.h"

#include <wx/textentry.h>

#include <algorithm>

namespace
{
// Null when no window has the id and also when the window is of another type, so callers need just
// one check.
wxTextCustom* Editor(int id)
{
    return dynamic_cast<wxTextCustom*>(LookupWindow(id));
}

int CurrentEditorId()
{
    return ActiveTextEditorId;
}

// Returns the kind that GetSelectionAttr reports. With EditorMissing, out is left untouched.
int EditorSelectionOf(int editorId, EditorSelection& out)
{
    wxTextCustom* editor = Editor(editorId);
    if (!editor)
        return EditorMissing;
    int from = 0;
    int to = 0;
    CustomMark* mark = nullptr;
    const int kind = editor->GetSelectionAttr(&from, &to, &mark, &out.attr, false);
    out.from = from;
    out.to = to;
    out.textLength = editor->GetLastPosition();
    // Only a text mark is passed on; for a mark of another kind the caller gets null, though the
    // positions and attributes are still filled in.
    out.mark = mark && mark->kind == CustomMark::KindText ? mark : nullptr;
    out.lineBreaksAsTwo = editor->ShowsLineBreakMarks();
    return kind;
}

void ReloadAndCommit(int editorId, CustomMark& mark, long from, long to)
{
    wxTextCustom* editor = Editor(editorId);
    if (!editor)
        return;
    // ChangeValue sends no text event, so the reload is not taken for typing. The selection is set
    // afterwards because replacing the text loses the old one.
    editor->ChangeValue(editor->GetMarkText(&mark));
    editor->SetSelection(from, to);
}

bool FocusEditor(int editorId)
{
    wxTextCustom* editor = Editor(editorId);
    if (!editor)
        return false;
    // The parent comes first: wxWidgets reports a child of a disabled parent as disabled too, and
    // a disabled window cannot take the focus.
    if (wxWindow* parent = editor->GetParent(); parent && !parent->IsEnabled())
        parent->Enable();
    if (!editor->IsEnabled())
        editor->Enable();
    editor->SetFocus();
    return true;
}

bool ControlText(int id, wxString& text)
{
    wxWindow* window = LookupWindow(id);
    // The editor is tried before the general text entry, so that its text comes through
    // ReadPlainText and not GetValue. If neither type fits, text stays unchanged.
    if (auto* editor = dynamic_cast<wxTextCustom*>(window))
    {
        text = editor->ReadPlainText(editor->ShowsLineBreakMarks());
        return true;
    }
    if (auto* entry = dynamic_cast<wxTextEntry*>(window))
    {
        text = entry->GetValue();
        return true;
    }
    return false;
}

void SetControlText(int id, const wxString& text)
{
    wxWindow* window = LookupWindow(id);
    if (auto* editor = dynamic_cast<wxTextCustom*>(window))
        editor->ChangeValue(text);
    else if (auto* entry = dynamic_cast<wxTextEntry*>(window))
        entry->ChangeValue(text);
}

bool EditorTextAndSelection(int id, wxString& text, long& from, long& to)
{
    wxTextCustom* editor = Editor(id);
    if (!editor)
        return false;
    // The text is taken as shown, unlike in ControlText, so that from and to count in the same
    // string.
    text = editor->GetValue();
    editor->GetSelection(&from, &to);
    return true;
}

void ShowEditorText(int id, const wxString& text, long insertionPoint)
{
    wxTextCustom* editor = Editor(id);
    if (!editor)
        return;
    // The point counts in the shown text, as the selection it came from.
    editor->ChangeValue(text);
    // The limit is read after the new text is in, so it measures that text: a point of 12 in a
    // text of 9 characters becomes 9.
    editor->SetInsertionPoint(std::min(insertionPoint, editor->GetLastPosition()));
}

bool LineEndsShown(const DataProstredi* document)
{
    // A missing document or controller counts as line ends not shown.
    const CProstredi* controller = document ? document->GetController() : nullptr;
    return controller && controller->linemarks;
}

bool ParagraphMarkEditing(const CProstredi* controller)
{
    return controller && controller->linemarks;
}
} // namespace

void InstallTextEditorServices()
{
    PaletteServices palette = GetPaletteServices();
    palette.getCurrentTextEditorId = &CurrentEditorId;
    palette.getEditorSelection = &EditorSelectionOf;
    palette.reloadAndCommitEditor = &ReloadAndCommit;
    palette.focusTextEditor = &FocusEditor;
    SetPaletteServices(palette);

    CommandServices commands = GetCommandServices();
    commands.getControlText = &ControlText;
    commands.setControlText = &SetControlText;
    commands.getEditorSelection = &EditorTextAndSelection;
    commands.showEditorText = &ShowEditorText;
    commands.isLineEndsShown = &LineEndsShown;
    SetCommandServices(commands);

    MontazStateServices state = GetMontazStateServices();
    state.isParagraphMarkEditing = &ParagraphMarkEditing;
    SetMontazStateServices(state);

    SetTextEditorRefresh(&RefreshTextEditors);
}

// Has to mirror InstallTextEditorServices: an entry added there needs its null here, or the table
// keeps pointing to a function of this module after removal.
void RemoveTextEditorServices()
{
    PaletteServices palette = GetPaletteServices();
    palette.getCurrentTextEditorId = nullptr;
    palette.getEditorSelection = nullptr;
    palette.reloadAndCommitEditor = nullptr;
    palette.focusTextEditor = nullptr;
    SetPaletteServices(palette);

    CommandServices commands = GetCommandServices();
    commands.getControlText = nullptr;
    commands.setControlText = nullptr;
    commands.getEditorSelection = nullptr;
    commands.showEditorText = nullptr;
    commands.isLineEndsShown = nullptr;
    SetCommandServices(commands);

    MontazStateServices state = GetMontazStateServices();
    state.isParagraphMarkEditing = nullptr;
    SetMontazStateServices(state);

    SetTextEditorRefresh(nullptr);
}
