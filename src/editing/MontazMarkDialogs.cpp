// The mark commands that ask the user through a dialog or act on the
// mark-text editor: colours of the printer's marks, the font of a text mark
// or of the editor's selection, and the editor's focus after a text mark was
// added. A command whose dialog is cancelled, or whose choice equals what is
// there, changes nothing.

#include "Montaz.h"

#include "CustomMark.h"
#include "CustomMarkCommands.h"
#include "DataProstredi.h"
#include "MontazCommandGroups.h"
#include "PaletteServices.h"
#include "RichText.h"
#include "SourceCheckEngine.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int FontSizeId = 6837;
constexpr int FontStyleId = 7457;
constexpr int FontWeightId = 7458;

int32_t RequestorId(const Montaz& m)
{
    return m.document ? m.document->GetRequestorId() : 0;
}

bool HasMainWindow(const Montaz& m)
{
    return m.document && m.document->GetMainWindow();
}

// A colour entry of the printer's marks: 6600 the common colour, every
// fourth id after it the colour of one kind.
bool MarkColour(Montaz& m, int id)
{
    const MarkColourServices s = GetMarkColourServices();
    if (!HasMainWindow(m) || !s.chooseColour)
        return false;
    // The busy state keeps every other action out while the dialog is open.
    if (!BeginBusy(true))
        return false;
    const Barva* current = m.marks.GetMarkColour(id);
    Barva colour = current ? *current : Barva();
    bool listChanged = false;
    const bool chosen =
        s.chooseColour(m.document, GetTextForKey(wxS("CUSTOM/COLORFILLTITLE")), colour, &listChanged);
    // A spot colour the dialog defined stays in the job's list: a change
    // with its undo step even when the mark keeps its colour.
    const bool changed = (chosen && m.marks.SetMarkCustomColour(colour, id - 6600)) || listChanged;
    EndBusy();
    if (changed)
        m.SetLayoutValid(false);
    return changed;
}

bool ChooseFont(Montaz& m, wxString& face, double& size, int& style, int& weight)
{
    const PaletteServices s = GetPaletteServices();
    return s.chooseFont &&
           s.chooseFont(m.document, GetTextForKey(wxS("SELFONT/TITLE")), face, size, style, weight);
}

// The font of a marks text field (the face of the selected text or number
// mark): face, style, weight and, except for 6734, the size.
bool FontOfTextField(Montaz& m, int id)
{
    const bool withSize = id != 6734;
    wxString face;
    m.marks.GetTextValue(id, face, &m);
    bool valid = false;
    double size = withSize ? m.marks.GetDoubleValue(FontSizeId, &valid, m.document, 0) : -1.0;
    int style = FontStyleNormal;
    int weight = FontWeightNormal;
    m.marks.GetIntValue(FontStyleId, &style);
    m.marks.GetIntValue(FontWeightId, &weight);
    if (!ChooseFont(m, face, size, style, weight))
        return false;

    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    const int32_t requestor = RequestorId(m);
    bool changed = m.marks.SetTextValue(requestor, id, face, &m);
    changed |= m.marks.SetIntValue(requestor, FontStyleId, style, m);
    changed |= m.marks.SetIntValue(requestor, FontWeightId, weight, m);
    if (withSize && size > 0.0)
        changed |= m.marks.SetDoubleValue(requestor, FontSizeId, size, m.document, m);
    if (!changed)
        return false;
    m.UpdateLinkedMarks(links);
    m.SetLayoutValid(false);
    return true;
}

// The font of the characters selected in the mark-text editor. Without an
// editor, without a text mark in it or without a selected range, the font
// of the whole mark is chosen instead.
bool FontOfEditorSelection(Montaz& m, int id)
{
    const PaletteServices s = GetPaletteServices();
    int editor = s.getCurrentTextEditorId ? s.getCurrentTextEditorId() : 0;
    if (editor <= 0)
        editor = id == 6715 ? 7401 : 7402;
    if (!s.getEditorSelection)
        return FontOfTextField(m, id);
    if (s.commitPendingEdit)
        s.commitPendingEdit(m.document);
    EditorSelection selection;
    const int kind = s.getEditorSelection(editor, selection);
    if (kind == EditorMissing || kind == EditorNoRange || !selection.mark ||
        selection.mark->kind != CustomMark::KindText)
        return FontOfTextField(m, id);
    if (kind == EditorMixed)
    {
        if (m.document)
            m.document->UpdateToolbars();
        return false;
    }

    const TextAttr& old = selection.attr;
    wxString face = old.GetFaceName();
    double size = old.GetSize();
    int style = old.GetStyle();
    int weight = old.GetWeight();
    if (!ChooseFont(m, face, size, style, weight))
        return false;
    // Only what the user changed is given to the range: the rest of its
    // formatting stays as the spans make it.
    TextAttr change(0, true);
    if (face != old.GetFaceName())
        change.SetFaceName(face, face);
    if (weight != old.GetWeight())
        change.SetWeight(weight, weight);
    if (style != old.GetStyle())
        change.SetStyle(style, style);
    if (size > 0.0 && std::fabs(size - old.GetSize()) > TextAttr::Tolerance)
        change.SetSize(size, size);
    if (!change.HasAnySpecified())
        return false;

    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    int from = static_cast<int>(std::max(0L, selection.from));
    int to = static_cast<int>(std::max(0L, std::min(selection.to, selection.textLength)));
    CustomMark& mark = *selection.mark;
    ApplyMarkTextAttr(mark, change, from, to, selection.lineBreaksAsTwo, &m);
    if (s.reloadAndCommitEditor)
        s.reloadAndCommitEditor(editor, mark, from, to);
    m.UpdateLinkedMarks(links);
    m.SetLayoutValid(false);
    return true;
}

} // namespace

bool IsMarkDialogCommand(int id)
{
    return (id >= 6600 && id <= 6632 && (id - 6600) % 4 == 0) || id == 6714 || id == 6715 ||
           id == 6731 || id == 6734;
}

bool ExecuteMarkDialogCommand(Montaz& m, int id)
{
    if (id >= 6600 && id <= 6632)
        return MarkColour(m, id);
    if (id == 6715 || id == 6731)
        return FontOfEditorSelection(m, id);
    return FontOfTextField(m, id);
}

void FocusMarkTextEditor()
{
    const PaletteServices s = GetPaletteServices();
    if (s.focusTextEditor && !s.focusTextEditor(7402))
        s.focusTextEditor(7401);
}

bool SetMarkSizedToFrame(Montaz& m, bool on)
{
    if (!m.marks.SetSelectedMarkSheetSized(on, m))
        return false;
    m.SetLayoutValid(false);
    return true;
}
