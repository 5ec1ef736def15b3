// Integer values of the palettes (choices, counts, radio groups) and the
// tokens and data fields inserted into the mark-text editors.

#include "Montaz.h"

#include "Barcode.h"
#include "CommandServices.h"
#include "CustomMark.h"
#include "DataProstredi.h"
#include "EditingSupport.h"
#include "MarkLinks.h"
#include "MarkTextToken.h"
#include "MarkTextTokenizer.h"
#include "RichText.h"

using namespace editing_support;

namespace
{

int32_t RequestorId(const Montaz& m) { return m.document ? m.document->GetRequestorId() : 0; }

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

// A marks value of the selected custom marks, copied on to their linked
// copies in other impositions when it changed.
bool SetLinkedIntValue(Montaz& m, int id, int value)
{
    OwningArray<CustomLinked> links;
    m.GetSelectedMarkLinks(links);
    const bool changed = m.marks.SetIntValue(RequestorId(m), id, value, m);
    if (changed)
    {
        m.UpdateLinkedMarks(links);
        m.SetLayoutValid(false);
    }
    return changed;
}

// The editor control that shows the text field of an insertion id.
int EditorOf(int id)
{
    switch (id)
    {
    case 6676:
        return 7401;
    case 6677:
    case 6678:
        return 7402;
    case 6679:
    case 6680:
        return 7404;
    default:
        return 0;
    }
}

// Keeps an editor selection off the inside of the selected mark's tokens,
// so that an insertion never splits one: the barcode's data runs for a
// barcode mark, else the mark's text runs, parsed for the purpose when the
// mark has none yet.
void SnapToMarkTokens(Montaz& m, const wxString& editorText, long& from, long& to)
{
    CustomMark* mark = m.marks.GetSelectedMark();
    if (!mark)
        return;
    const TextItemArray* runs = nullptr;
    wxString source = mark->GetText();
    if (mark->kind == CustomMark::KindBarcode)
    {
        runs = mark->GetBarcode() ? mark->GetBarcode()->GetParsedText() : nullptr;
        source = editorText;
    }
    else
        runs = mark->GetTokens();
    TextItemArray parsed;
    if (!runs || runs->GetCount() == 0)
    {
        ParseMarkText(parsed, source, nullptr);
        runs = &parsed;
    }
    int start = static_cast<int>(from);
    int end = static_cast<int>(to);
    bool plainOnly = false;
    SnapSelectionToTokens(start, end, &plainOnly, false, false, *runs);
    from = start;
    to = end;
}

} // namespace

// The texts inserted before and after the selection for a token button or
// data-field menu of an editor.
void ComposeTokenInsertion(int id, int token, const wxString& fieldName, wxString& opening,
                           wxString& closing)
{
    opening.clear();
    closing.clear();
    if (id == 6678 || id == 6679)
    {
        if (token <= 200)
            opening = MakeFieldToken(token);
        else if (token == 201)
            opening = wxS("[HIDEIFEMPTY->]");
        else if (token == 202)
            opening = wxS("[<-HIDEIFEMPTY]");
        else if (token == 203)
            opening = wxS("[HIDEIFEMPTY2->]");
        else if (token == 204)
            opening = wxS("[<-HIDEIFEMPTY2]");
        else
            opening = MakeNamedFieldToken(fieldName);
        return;
    }
    const MarkTextTokenTable& table = GetMarkTextTokenTable();
    switch (token)
    {
    case 31:
        opening = table.Text(31) + wxS("]");
        closing = wxS("[/FORMAT]");
        break;
    case 33:
        opening = table.Text(33) + table.Text(34) + table.Text(35) + table.Text(36);
        break;
    case 56:
        opening = table.Text(56) + wxS("]");
        closing = wxS("[/SUBSTR]");
        break;
    case 10:
        opening = table.Text(10) + wxS("]");
        break;
    default:
        opening = table.Text(token);
        break;
    }
}

bool Montaz::DoMarkValueCommand(int id, int value)
{
    // The marks' own values say whether they changed: a value set again
    // is no step to undo.
    if (id == 13 || id == 14 || id == 15 || InRange(id, 6702, 6710))
    {
        const bool changed = marks.SetIntValue(RequestorId(*this), id, value, *this);
        if (changed)
            SetLayoutValid(false);
        return changed;
    }
    if (id == 6657)
    {
        autosheetsize = false;
        alignhoriz = (value - 1) % 3;
        alignvert = (value - 1) / 3;
        if (freemode)
            enablesheetalign = true;
        SetLayoutValid(false);
        return true;
    }
    if (id == 6658)
    {
        for (Pozice& p : positions)
        {
            if (!IsSelected(p, onesided))
                continue;
            p.posalignhoriz = (value - 1) % 3;
            p.posalignvert = (value - 1) / 3;
        }
        SetLayoutValid(false);
        return true;
    }
    if (id == 6659 || InRange(id, 6661, 6666) || InRange(id, 6669, 6675) ||
        InRange(id, 6681, 6683) || id == 7825 || InRange(id, 9108, 9110))
        return SetLinkedIntValue(*this, id, value);
    if (id == 6667)
    {
        // The link mode; above 1 the dialog that picks the mark to follow,
        // which belongs to the mark links.
        if (value <= 1)
            return marks.SetIntValue(RequestorId(*this), id, value, *this);
        return ExecuteMarkLinkCommand(*this, value);
    }
    return false;
}

bool Montaz::InsertMarkTextToken(int id, int token, const wxString& fieldName)
{
    const int editor = EditorOf(id);
    if (editor == 0)
        return false;
    OwningArray<CustomLinked> links;
    GetSelectedMarkLinks(links);
    const CommandServices s = GetCommandServices();
    wxString text;
    long from = 0;
    long to = 0;
    if (!s.getEditorSelection || !s.getEditorSelection(editor, text, from, to))
        return true;
    if (token <= 0 && fieldName.empty())
        return true;
    SnapToMarkTokens(*this, text, from, to);
    const long length = static_cast<long>(text.length());
    from = std::max(0L, std::min(from, length));
    to = std::max(from, std::min(to, length));
    wxString opening;
    wxString closing;
    ComposeTokenInsertion(id, token, fieldName, opening, closing);
    wxString result = text.Mid(0, static_cast<size_t>(from)) + opening +
                      text.Mid(static_cast<size_t>(from), static_cast<size_t>(to - from)) +
                      closing + text.Mid(static_cast<size_t>(to));
    if (s.isLineEndsShown && s.isLineEndsShown(document))
        result.Replace(wxString(wxUniChar(0xB6)), wxString());
    if (marks.SetTextValue(RequestorId(*this), editor, result, this))
        SetLayoutValid(false);
    if (s.showEditorText)
        s.showEditorText(editor, result, from + static_cast<long>(opening.length()));
    UpdateLinkedMarks(links);
    return true;
}
