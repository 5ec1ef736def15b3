/*
 * Edits the text of the selected mark and keeps three things in step: the stored text, the form
 * shown with pilcrows at line breaks, and a twin editor on the other palette. A key sets the flags
 * that OnText needs to interpret the edit; OnTextEdited then hands the text to the host for a
 * scheduled write, or to CommitText at once. Losing the focus stores what is left, tidies the
 * format tags and pushes one undo step. ChangeValue brings stored text in, and ReadPlainText takes
 * it out.
 */
#include "wxTextCustom.h"

#include "Barcode.h"
#include "CProstredi.h"
#include "CustomMark.h"
#include "ImportFile.h"
#include "KitHost.h"
#include "Krizky.h"
#include "MarkTextToken.h"
#include "MarkTextTokenizer.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "RichText.h"
#include "TextItem.h"
#include "WindowRegistry.h"

#include <algorithm>
#include <vector>

#include <wx/settings.h>
#include <wx/tooltip.h>

wxDEFINE_EVENT(wxEVT_TEXT_CUSTOM_FOCUS_SETTLED, wxCommandEvent);

// The text editor that last took or lost the focus, 0 for none. The barcode editors do not record
// themselves here, and the destructor clears the id so that it cannot name a window that is gone.
int ActiveTextEditorId = 0;

namespace
{
// In the shown form it stands directly before a line feed; the stored text has the line feed
// alone. Positions in the two forms therefore differ by one for each line break passed.
const wxUniChar Pilcrow(0x00B6);
const wxUniChar LineFeed('\n');

const wxColour TokenColour(0, 140, 140);
const wxColour TagColour(170, 210, 210);
const wxColour UnknownFieldColour(255, 100, 100);
const wxColour DisabledColour(160, 160, 160);

bool IsTextEditor(int id) { return id == wxTextCustom::TextEditorId || id == wxTextCustom::DetailsTextEditorId; }

// The editors that always show the stored form unchanged.
bool IsPlainEditor(int id)
{
    // TextEditorId is both a text editor and a plain one, while DetailsTextEditorId is not plain.
    // Twins can thus show the same text in different forms.
    return id == wxTextCustom::TextEditorId || id == wxTextCustom::BarcodeEditorId;
}

bool LineMarksOption(const CProstredi* controller) { return controller && controller->linemarks; }

wxString WithoutPilcrows(wxString text)
{
    text.Replace(wxString(Pilcrow), wxString());
    return text;
}

wxString PilcrowsAsLineFeeds(wxString text)
{
    text.Replace(wxString(Pilcrow), wxString(LineFeed));
    return text;
}

int CountLineFeeds(const wxString& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), LineFeed));
}

// A position of the display with pilcrows as a position of the stored text.
int StoredPosition(const wxString& shown, int position)
{
    // In a shown text of a, pilcrow, line feed, b, position 3 (before b) is stored position 2.
    int stored = 0;
    int i = 0;
    for (wxString::const_iterator it = shown.begin(); it != shown.end() && i < position; ++it, ++i)
        if (*it != Pilcrow)
            ++stored;
    return stored;
}
} // namespace

// Old pilcrows are removed first, so a text that is already marked comes out the same. The
// positions from and to are given for the text without pilcrows and come back for the marked one:
// in "a\nb", position 2 (before b) becomes 3, while position 1 stays before the new pilcrow.
void MarkLineBreaks(wxString& text, int* from, int* to)
{
    wxString plain = WithoutPilcrows(text);
    // A trailing line feed leaves a last, empty line.
    std::vector<wxString> lines;
    wxString line;
    for (wxUniChar c : plain)
    {
        if (c == LineFeed)
        {
            lines.push_back(line);
            line.clear();
        }
        else
            line += c;
    }
    // Pushed even when empty, so lines has at least one element and the call of back() below is
    // valid for an empty text too.
    lines.push_back(line);

    wxString built;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    {
        built += lines[i];
        // built already contains the earlier pilcrows, and the positions have been moved past
        // them, so both sides of the comparison count the same way.
        const int length = static_cast<int>(built.length());
        if (from && *from > length)
            ++*from;
        if (to && *to > length)
            ++*to;
        built += Pilcrow;
        built += LineFeed;
    }
    built += lines.back();
    text = built;
}

void RefreshTextEditors()
{
    for (const int id : {wxTextCustom::BarcodeEditorId, wxTextCustom::TextEditorId,
                         wxTextCustom::DetailsBarcodeEditorId, wxTextCustom::DetailsTextEditorId})
    {
        // An id may have no window at the moment, or one of another class; the cast skips both.
        auto* editor = dynamic_cast<wxTextCustom*>(LookupWindow(id));
        if (editor && editor->IsShown())
            editor->ColourTokens(editor->GetValue(), false);
    }
}

wxTextCustom::wxTextCustom(wxWindow* parent, int id, int width, long style, bool readStripsMarks,
                           CProstredi* owner)
    // A one-line editor is a multi-line view kept to one line, so that its
    // tokens can be coloured.
    : wxVTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1),
                  (style & wxTE_MULTILINE) ? style : style | wxTE_MULTILINE | wxTE_DONTWRAP | wxTE_NO_VSCROLL,
                  true),
      controller(owner ? owner : Palettes.controller),
      singleLine((style & wxTE_MULTILINE) == 0),
      readStripsMarks(readStripsMarks)
{
    if (singleLine)
    {
        // The height of one line of the control's font.
        const int lineHeight = GetCharHeight();
        const wxSize best = GetBestSize();
        // Ten pixels allow for the border and padding: a line height of 17 limits the control to
        // 27, however tall the multi-line view would like to be.
        const int height = std::min(best.y, lineHeight + 10);
        SetMinSize(wxSize(width, height));
        SetSize(wxSize(width > 0 ? width : best.x, height));
    }
    Bind(wxEVT_TEXT_CUSTOM_FOCUS_SETTLED, &wxTextCustom::OnFocusSettled, this);
    Bind(wxEVT_TEXT, &wxTextCustom::OnText, this);
    Bind(wxEVT_KILL_FOCUS, &wxTextCustom::OnKillFocus, this);
    Bind(wxEVT_SET_FOCUS, &wxTextCustom::OnSetFocus, this);
    Bind(wxEVT_CHAR, &wxTextCustom::OnChar, this);
    Bind(wxEVT_CHAR_HOOK, &wxTextCustom::OnCharHook, this);
    Bind(wxEVT_LEFT_DOWN, &wxTextCustom::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &wxTextCustom::OnLeftUp, this);
    // A double click ends a drag begun by its first press, and the skipped event leaves the word
    // selection to the native view.
    Bind(wxEVT_LEFT_DCLICK, &wxTextCustom::OnLeftUp, this);
    Bind(wxEVT_MOTION, &wxTextCustom::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &wxTextCustom::OnMouseCaptureLost, this);
    Bind(wxEVT_UPDATE_UI, &wxTextCustom::OnUpdateUI, this);
}

wxTextCustom::~wxTextCustom()
{
    // wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
    if (ActiveTextEditorId == GetId())
        ActiveTextEditorId = 0;
}

// Pairs the editors that show the same text on the two palettes. Another id gives 0, and callers
// look the result up with a cast, so a closed twin is simply passed over.
int wxTextCustom::TwinOf(int id)
{
    switch (id)
    {
    case TextEditorId:
        return DetailsTextEditorId;
    case DetailsTextEditorId:
        return TextEditorId;
    case BarcodeEditorId:
        return DetailsBarcodeEditorId;
    case DetailsBarcodeEditorId:
        return BarcodeEditorId;
    default:
        return 0;
    }
}

Montaz* wxTextCustom::CurrentMontaz() const
{
    return controller ? controller->GetCurrentMontaz() : nullptr;
}

// The pointer holds until the next write of the text: SetTextValue may replace the mark, so
// callers fetch it again afterwards.
CustomMark* wxTextCustom::SelectedMark() const
{
    Montaz* montaz = CurrentMontaz();
    return montaz ? montaz->GetKrizky().GetSelectedMark() : nullptr;
}

bool wxTextCustom::IsRestoring() const
{
    return controller && controller->IsRestoring();
}

// A copy is kept because the tool tip itself is removed while the operator edits; RestoreToolTip
// puts it back from here when the focus goes.
void wxTextCustom::SetToolTipText(const wxString& text)
{
    toolTipText = text;
    SetToolTip(text);
}

void wxTextCustom::HideToolTipWhileEditing()
{
    if (HasFocus() && !GetToolTipText().empty())
        UnsetToolTip();
}

void wxTextCustom::RestoreToolTip()
{
    if (GetToolTipText().empty() && !toolTipText.empty())
        SetToolTip(toolTipText);
}

bool wxTextCustom::Enable(bool enable)
{
    // Changing the state or the colour may make the control report a text change, which OnText
    // would otherwise treat as typing and commit.
    textEventsEnabled = false;
    const bool changed = wxVTextCtrl::Enable(enable);
    if (changed || enabledState != enable)
    {
        // ColourTokens takes the foreground colour as its base style, so plain text stays grey in
        // a disabled editor when it is coloured again.
        SetForegroundColour(enable ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)
                                   : DisabledColour);
        enabledState = enable;
    }
    textEventsEnabled = true;
    return changed;
}

bool wxTextCustom::ShowsLineBreakMarks() const
{
    return !IsPlainEditor(GetId()) && LineMarksOption(controller);
}

wxString wxTextCustom::GetMarkText(const CustomMark* mark) const
{
    if (!mark)
        return wxString();
    if (mark->kind == CustomMark::KindText)
        return mark->GetText();
    if (mark->kind == CustomMark::KindBarcode)
    {
        // The barcode's text is asked for under BarcodeEditorId whichever editor wants it, so both
        // twins compare against the same value.
        wxString text;
        if (const Montaz* montaz = CurrentMontaz())
            montaz->GetKrizky().GetTextValue(BarcodeEditorId, text, montaz);
        return text;
    }
    return wxString();
}

// More than a getter: with readStripsMarks set it may rewrite the shown text, move the caret and
// clear the key flags. Without a selected mark the result is empty whatever the editor shows.
wxString wxTextCustom::GetEditorText()
{
    if (!SelectedMark())
        return wxString();
    return readStripsMarks ? ReadPlainText(ShowsLineBreakMarks()) : GetValue();
}

void wxTextCustom::SetValueWithoutEvent(const wxString& text)
{
    // The base class is named because the override would come back here, and its ChangeValue is
    // used because SetValue would send wxEVT_TEXT.
    wxVTextCtrl::ChangeValue(text);
}

// Takes stored text and shows its display form. With pilcrowIsLineBreak the pilcrow replaces the
// line feed instead of preceding it, so "a\nb" becomes a, pilcrow, b on one line.
void wxTextCustom::ChangeValue(const wxString& text)
{
    wxString copy = text;
    if ((!IsPlainEditor(GetId()) && LineMarksOption(controller)) || pilcrowIsLineBreak)
    {
        MarkLineBreaks(copy, nullptr, nullptr);
        if (pilcrowIsLineBreak)
            copy.Replace(wxString(LineFeed), wxString());
    }
    // Set even when the shown text is already right: whatever is loaded here becomes the text that
    // Escape returns to.
    revertValue = copy;
    if (copy != GetValue())
    {
        SetValueWithoutEvent(copy);
        ColourTokens(text, false);
        NotifyDetailsPalette();
    }
}

void wxTextCustom::SetValueIfChanged(const wxString& text)
{
    const wxString shown = GetValue();
    const bool differs = shown != text || (!IsPlainEditor(GetId()) && LineMarksOption(controller) &&
                                           text.Find(LineFeed) != wxNOT_FOUND);
    if (!differs)
        return;
    // ChangeValue would make the new text the one Escape returns to. This call comes in the middle
    // of an edit, so the earlier value is put back.
    const wxString kept = revertValue;
    ChangeValue(text);
    revertValue = kept;
}

// Works out both forms of an edited text without touching the control: the result is the stored
// form, and display is what the editor should show. OnText calls it just to see whether the two
// differ from what is there. The caret is a position in shown, corrected for lone pilcrows removed
// before it.
wxString wxTextCustom::PlainForm(const wxString& shown, bool showMarks, int& caret,
                                 wxString& display) const
{
    wxString s = shown;
    if (showMarks)
    {
        if (lastKeyDelete && !pilcrowIsLineBreak)
        {
            // Deleting either half of a shown line break deletes it whole.
            std::vector<wxUniChar> chars(s.begin(), s.end());
            std::size_t i = 0;
            // Intact pairs are stepped over and a lone half is erased. Backspace after the line
            // feed in a, pilcrow, line feed, b leaves a, pilcrow, b with the caret at 2; the
            // pilcrow goes, the caret moves to 1 and "ab" remains. Without lastKeyDelete a bare
            // line feed is a new break and gains a pilcrow instead.
            while (i < chars.size())
            {
                if (chars[i] == Pilcrow)
                {
                    if (i + 1 == chars.size())
                        chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(i));
                    else if (chars[i + 1] == LineFeed)
                        i += 2;
                    else
                    {
                        chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(i));
                        if (caret > static_cast<int>(i))
                            --caret;
                    }
                }
                else if (chars[i] == LineFeed)
                    chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    ++i;
            }
            s.clear();
            for (wxUniChar c : chars)
                s += c;
        }
        s = WithoutPilcrows(s);
    }
    else if (pilcrowIsLineBreak)
        s = PilcrowsAsLineFeeds(s);

    display = s;
    if (showMarks || pilcrowIsLineBreak)
    {
        MarkLineBreaks(display, nullptr, nullptr);
        if (pilcrowIsLineBreak)
            display.Replace(wxString(LineFeed), wxString());
    }
    return s;
}

wxString wxTextCustom::ReadPlainText(bool showMarks)
{
    const wxString orig = GetValue();
    int caret = static_cast<int>(GetInsertionPoint());
    wxString s;
    const wxString result = PlainForm(orig, showMarks, caret, s);
    if (s != orig)
    {
        // Takes the stored form, since ChangeValue adds the pilcrows itself; display was needed
        // just for the comparison.
        SetValueIfChanged(result);
        if (showMarks && !pilcrowIsLineBreak && caret > 0)
        {
            const int length = static_cast<int>(s.length());
            // After Enter in "ab" the text is "a\nb" with the caret at 2. The pilcrow pushes the
            // line feed one further, so the caret goes to 3, the start of the new line. After
            // other edits a caret caught between pilcrow and line feed moves back before the pair.
            if (lastKeyEnter)
            {
                if (caret - 1 < length && s[static_cast<std::size_t>(caret - 1)] == Pilcrow)
                    ++caret;
            }
            else if (caret < length - 1 && s[static_cast<std::size_t>(caret - 1)] == Pilcrow)
                --caret;
        }
        caret = std::max(0, std::min(caret, static_cast<int>(GetLastPosition())));
        SetInsertionPoint(caret);
        // Recorded so that OnUpdateUI does not take this move of the caret for one made by the
        // operator.
        selFrom = selTo = caret;
    }
    // The flags describe a single edit. A delete flag left standing would make the next read erase
    // a line feed that has just been put in.
    lastKeyEnter = lastKeyDelete = false;
    return result;
}

// With reparse the given text is split into tokens here, which typing needs because the mark may
// not have the new text yet. Otherwise the mark's own tokens are used, and the text is parsed when
// there are none. Marks other than text and barcode are left uncoloured.
void wxTextCustom::ColourTokens(const wxString& text, bool reparse)
{
    CustomMark* mark = SelectedMark();
    if (mark && mark->kind != CustomMark::KindText && mark->kind != CustomMark::KindBarcode)
        return;
    Freeze();
    std::vector<wxString> knownFields;
    int fieldCount = 0;
    if (Montaz* montaz = CurrentMontaz())
    {
        const ImportFile& data = montaz->GetImportFile();
        if (data.GetLoadedRecordCount() > 0)
        {
            // Without a loaded record the count stays 0 and no names are known, so a field token
            // gets the colour for unknown fields.
            fieldCount = data.GetFieldCount();
            for (int n = 1; n <= fieldCount; ++n)
            {
                const wxString value = data.GetLoadedValue(0, n, false);
                if (!value.empty())
                    knownFields.push_back(MarkTextToken(MarkTokenField) + wxS(":") + value + wxS("]"));
            }
        }
    }

    // SetStyle can be reported as a text change; OnText and OnTextEdited ignore it while this is
    // set, or colouring would start itself again.
    colouring = true;
    wxTextAttr base(GetForegroundColour());
    base.SetAlignment(static_cast<wxTextAttrAlignment>(alignment));
    // Wipes the colours of the previous pass, since the loop below leaves plain text alone.
    SetStyle(0, GetLastPosition(), base);

    if (mark)
    {
        TextItemArray parsed;
        const TextItemArray* tokens = nullptr;
        if (!reparse)
        {
            tokens = mark->GetTokens();
            if (tokens && tokens->GetCount() == 0)
                tokens = nullptr;
        }
        if (reparse || !tokens)
        {
            bool hasField = false;
            ParseMarkText(parsed, text, &hasField);
            tokens = &parsed;
        }
        wxTextAttr token(base);
        token.SetTextColour(TokenColour);
        wxTextAttr tag(base);
        tag.SetTextColour(TagColour);
        wxTextAttr unknown(base);
        unknown.SetTextColour(UnknownFieldColour);
        const bool marks = ShowsLineBreakMarks();
        // The tokens lie end to end, so adding up their lengths gives positions in the shown text.
        // Plain text with line breaks takes more room there than its length: "a\nb" has length 3
        // but covers 4 positions when pilcrows are shown.
        long pos = 0;
        for (std::size_t i = 0; i < tokens->GetCount(); ++i)
        {
            const TextItem& item = (*tokens)[i];
            const long length = static_cast<long>(item.text.length());
            if (item.kind == MarkTokenSpanOpen || item.kind == MarkTokenSpanClose)
                SetStyle(pos, pos + length, tag);
            else if (item.kind == MarkTokenField)
            {
                const bool known =
                    std::find(knownFields.begin(), knownFields.end(), item.text) != knownFields.end() ||
                    (item.value >= 1 && item.value <= fieldCount);
                SetStyle(pos, pos + length, known ? token : unknown);
            }
            else if (item.kind != 0)
                SetStyle(pos, pos + length, token);
            else if (marks)
                pos += CountLineFeeds(item.text);
            pos += length;
        }
    }
    colouring = false;
    Thaw();
}

// The palette is looked for two levels up, past the panel that holds the editor; where the editor
// sits elsewhere nothing happens.
void wxTextCustom::NotifyDetailsPalette()
{
    wxWindow* parent = GetParent();
    if (auto* palette = dynamic_cast<TextEditorNoticeTarget*>(parent ? parent->GetParent() : nullptr))
        palette->SetRefreshPending();
}

// Writes the text to the selected mark and brings the twin and the views up to date. A text that
// starts or stops using variables changes the layout and goes through the mark command. With no
// mark or imposition the text is just coloured.
void wxTextCustom::CommitText(int id, const wxString& text, bool fromTyping)
{
    CustomMark* mark = SelectedMark();
    Montaz* montaz = CurrentMontaz();
    if (!mark || !montaz)
    {
        ColourTokens(text, false);
        return;
    }
    const bool before = mark->IsVariable();
    Krizky& marks = montaz->GetKrizky();
    const bool changed = marks.SetTextValue(controller->GetBatchThreadId(), GetId(), text, montaz);
    // Added to the flag and not assigned, so a write that changes nothing does not lose an earlier
    // edit that still needs its undo step.
    modified |= changed;
    // The write may have replaced the mark (a kind of its own for barcodes).
    mark = SelectedMark();
    const bool after = mark && mark->IsVariable();
    if (before == after)
    {
        controller->RefreshViews(false, false, false, false, false);
        if (auto* twin = dynamic_cast<wxTextCustom*>(LookupWindow(TwinOf(GetId()))))
        {
            wxString value = montaz->GetMarksTextValue(twin->GetId());
            if (twin->GetId() == DetailsBarcodeEditorId && twin->ShowsLineBreakMarks())
                MarkLineBreaks(value, nullptr, nullptr);
            // After typing, the twin also takes the value as its own text to return to. After
            // Escape it keeps the one it had.
            if (fromTyping)
                twin->ChangeValue(value);
            else
                twin->SetValueIfChanged(value);
        }
    }
    else
    {
        // The text starts or stops using variables: the mark command lays
        // the imposition out again and records the step, so it must find a
        // change to make.
        marks.SetTextValue(controller->GetBatchThreadId(), GetId(),
                           GetValue().empty() ? wxString(wxS(" ")) : wxString(), montaz);
        controller->DoMarkCommand(GetId(), true, true, this);
        // The command has recorded its own undo step; left set, the flag would add a second one
        // when the focus goes.
        modified = false;
    }
    (void)id;
    ColourTokens(text, false);
    NotifyDetailsPalette();
}

// Returns 0 for a bare caret or a mark that is not text, 1 for a range with content and 2 for a
// range of nothing but span tags. Positions are moved off the inside of tokens first. For a mark
// that is not text, from and to still get the raw selection, but attr is left untouched.
int wxTextCustom::GetSelectionAttr(int* from, int* to, CustomMark** markOut, TextAttr* attr,
                                   bool snapPastClosingTag)
{
    long f = 0;
    long t = 0;
    GetSelection(&f, &t);
    const long last = GetLastPosition();
    int start = static_cast<int>(std::max(0L, std::min(f, last)));
    int end = static_cast<int>(std::max(0L, std::min(t, last)));
    CustomMark* mark = SelectedMark();
    if (markOut)
        *markOut = mark;
    if (from)
        *from = start;
    if (to)
        *to = end;
    if (!mark || mark->kind != CustomMark::KindText)
        return 0;

    Montaz* montaz = CurrentMontaz();
    const RichText rich = GetMarkRichText(*mark, montaz);
    const TextItemArray& items = rich.items;
    const bool marks = ShowsLineBreakMarks();
    bool onlyTags = false;
    if (start == end)
    {
        AdjustTextOffset(start, marks, snapPastClosingTag, items);
        end = start;
    }
    else
    {
        bool noPlainText = false;
        SnapSelectionToTokens(start, end, &noPlainText, marks, snapPastClosingTag, items);
        // Snapping moves both ends on their own and could make them cross; such a range collapses
        // to its start.
        if (end < start)
            end = start;
        // Nothing but span tags inside the range.
        onlyTags = start < end;
        int p = 0;
        for (std::size_t i = 0; i < items.GetCount() && onlyTags; ++i)
        {
            const TextItem& item = items[i];
            int length = static_cast<int>(item.text.length());
            if (marks && item.kind == 0)
                length += CountLineFeeds(item.text);
            // Ranges are half open: an item covering 0 to 3 does not touch a selection from 3 to
            // 6, while one covering 2 to 4 does.
            if (p + length > start && p < end && item.kind != MarkTokenSpanOpen &&
                item.kind != MarkTokenSpanClose)
                onlyTags = false;
            p += length;
        }
    }
    if (from)
        *from = start;
    if (to)
        *to = end;
    if (attr)
        GetFormatInForce(*attr, items, rich.formats, start, rich.base, marks);
    if (onlyTags)
        return 2;
    return start != end ? 1 : 0;
}

// Tidies the tags in the mark and moves the selection to match; the editor's text is not rewritten
// here. The selection goes from shown to stored positions, through NormalizeMarkText, and back
// again.
void wxTextCustom::TidyFormatTags(CustomMark* mark)
{
    if (!mark)
        mark = SelectedMark();
    if (!mark || mark->kind != CustomMark::KindText)
        return;
    long f = 0;
    long t = 0;
    GetSelection(&f, &t);
    const wxString shown = GetValue();
    // The tags are tidied in the stored text, where a line break counts one.
    int a = StoredPosition(shown, static_cast<int>(f));
    int b = StoredPosition(shown, static_cast<int>(t));
    if (!NormalizeMarkText(*mark, a, b, CurrentMontaz()))
        return;
    if (ShowsLineBreakMarks())
    {
        // A throwaway copy: marking it serves to move a and b into shown positions.
        wxString marked = mark->GetText();
        MarkLineBreaks(marked, &a, &b);
    }
    SetSelection(a, b);
    selFrom = a;
    selTo = b;
}

void wxTextCustom::PushEditUndo()
{
    // The controller calls below may lead back here, for instance through a change of focus;
    // pushingUndo drops the inner call so that one edit gives one step. While an undo is being
    // restored nothing is recorded.
    if (pushingUndo || IsRestoring() || !controller)
        return;
    pushingUndo = true;
    modified = false;
    controller->NotifyDataChanged(true);
    controller->PushUndo(controller->GetUndoText(GetId()), false);
    controller->RefreshViews(true, false, false, false, true);
    pushingUndo = false;
}

void wxTextCustom::OnText(wxCommandEvent& event)
{
    if (colouring || !textEventsEnabled)
        return;
    event.Skip();
    if (!noLiveCommit && readStripsMarks && SelectedMark())
    {
        // GTK reports the change while its own edit is still under way: a
        // text that must be shown again in display form (a pilcrow typed,
        // half a line break deleted, a line feed without its pilcrow) is
        // rewritten only once that edit is over.
        int caret = static_cast<int>(GetInsertionPoint());
        wxString display;
        PlainForm(GetValue(), ShowsLineBreakMarks(), caret, display);
        if (display != GetValue())
        {
            // Several changes may arrive before the deferred call runs; the flag lets one call
            // serve them together, reading the text as it is by then.
            if (!editDeferred)
            {
                editDeferred = true;
                CallAfter([this] {
                    editDeferred = false;
                    OnTextEdited();
                });
            }
            return;
        }
    }
    OnTextEdited();
}

void wxTextCustom::OnTextEdited()
{
    if (colouring)
        return;
    if (!noLiveCommit)
    {
        HideToolTipWhileEditing();
        const wxString text = GetEditorText();
        if (KitHost* host = GetKitHost())
        {
            host->ScheduleTextApply(GetId(), text, false);
            // The host writes later, so the mark's tokens are still those of the old text and the
            // new text has to be parsed here.
            ColourTokens(text, true);
        }
        else
            CommitText(GetId(), text, true);
    }
    NotifyDetailsPalette();
}

void wxTextCustom::RecordActiveEditor()
{
    // While the focus is still settling the editor does not count as active, so one that loses the
    // focus again at once is not recorded.
    if (IsTextEditor(GetId()) && !focusPending && textFocusTracking)
        ActiveTextEditorId = GetId();
}

// Ends the edit in a fixed order: store the text if the mark lacks it, tidy the tags, show the
// result, and push the undo step last so that it covers the whole edit. The event is skipped first
// because the native control needs it too.
void wxTextCustom::OnKillFocus(wxFocusEvent& event)
{
    clickFocus = dragging = clickBeforeFocus = false;
    event.Skip();
    if (!commitOnKillFocus)
        return;
    if (HasCapture())
        ReleaseMouse();
    RestoreToolTip();
    RecordActiveEditor();
    if (IsRestoring())
        return;
    if (KitHost* host = GetKitHost())
        host->ScheduleTextApply(GetId(), wxString(), true);
    if (CustomMark* mark = SelectedMark())
    {
        const wxString r =
            pilcrowIsLineBreak ? PilcrowsAsLineFeeds(GetValue()) : WithoutPilcrows(GetValue());
        // Live commits may have stored the text already. Then there is nothing to write, but
        // modified is still set from typing and the undo step is still due.
        const bool same = GetMarkText(mark) == r;
        modified |= !same;
        if (modified)
        {
            if (!same)
                if (Montaz* montaz = CurrentMontaz())
                    montaz->GetKrizky().SetTextValue(controller->GetBatchThreadId(), GetId(), r, montaz);
            mark = SelectedMark();
            TidyFormatTags(mark);
            long f = 0;
            long t = 0;
            // ChangeValue may replace the whole text and lose the selection, so the tidied one is
            // read before and set again after it.
            GetSelection(&f, &t);
            // The mark's text, tags tidied, is what the editor shows.
            ChangeValue(mark ? GetMarkText(mark) : r);
            SetSelection(f, t);
        }
        else if (IsTextEditor(GetId()) && !focusPending)
            TidyFormatTags(mark);
    }
    if (modified)
        PushEditUndo();
    NotifyDetailsPalette();
}

void wxTextCustom::OnSetFocus(wxFocusEvent& event)
{
    const wxMouseState mouse = wxGetMouseState();
    if (GetScreenRect().Contains(mouse.GetPosition()) && mouse.LeftIsDown())
    {
        // Press and focus can arrive in either order. If the press came first, OnLeftDown has set
        // clickBeforeFocus and the drag starts here; if the focus came first, clickFocus leaves
        // the start to OnLeftDown.
        if (clickBeforeFocus)
        {
            dragging = true;
            if (!HasCapture())
                CaptureMouse();
        }
        else
            clickFocus = true;
    }
    clickBeforeFocus = false;
    RecordActiveEditor();
    focusPending = true;
    HideToolTipWhileEditing();
    // Queued and not sent, so it is handled after the focus change under way; until then
    // focusPending holds back the recording of the active editor.
    wxQueueEvent(this, new wxCommandEvent(wxEVT_TEXT_CUSTOM_FOCUS_SETTLED, GetId()));
    event.Skip();
    // The text at the moment of entering is what Escape and Ctrl+Z go back to. A focus change
    // during a restore leaves the earlier value.
    if (!IsRestoring())
        revertValue = GetValue();
}

void wxTextCustom::OnFocusSettled(wxCommandEvent& event)
{
    if (event.GetId() != GetId())
        return;
    focusPending = false;
    event.Skip();
    if (!HasFocus() || !IsTextEditor(GetId()))
        return;
    if (auto* twin = dynamic_cast<wxTextCustom*>(LookupWindow(TwinOf(GetId()))))
    {
        long f = 0;
        long t = 0;
        // Collapses the twin's selection, so that the two editors of one text do not both show a
        // selected range.
        twin->GetSelection(&f, &t);
        if (f != t)
            twin->SetSelection(f, f);
    }
}

void wxTextCustom::Revert(int id)
{
    SetSelection(GetInsertionPoint(), GetInsertionPoint());
    // ChangeValue expects line feeds, but revertValue is in the shown form, where a pilcrow may
    // stand for the break. In the other mode ChangeValue removes the pilcrows itself when line
    // marks are shown.
    const wxString t = pilcrowIsLineBreak ? PilcrowsAsLineFeeds(revertValue) : revertValue;
    ChangeValue(t);
    if (KitHost* host = GetKitHost())
        host->ScheduleTextApply(GetId(), wxString(), true);
    CommitText(id, GetEditorText(), false);
    modified = false;
}

void wxTextCustom::InsertLineFeed()
{
    // The flags have to be set before WriteText, because it triggers OnText and the caret
    // correction reads them from there.
    lastKeyEnter = !IsPlainEditor(GetId()) && LineMarksOption(controller);
    lastKeyDelete = false;
    modified = true;
    WriteText(wxString(LineFeed));
}

void wxTextCustom::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool undoKey = key == 'Z' && event.ControlDown() && !event.ShiftDown();
    // Ctrl+Z is taken here while the text differs from its starting point. Once it is back there,
    // the key is passed on and can reach another undo.
    if (key == WXK_ESCAPE || (undoKey && GetValue() != revertValue))
    {
        Revert(event.GetId() ? event.GetId() : GetId());
        if (key == WXK_ESCAPE)
            event.Skip();
        NotifyDetailsPalette();
        return;
    }
    // The event is not skipped, which keeps the native view from adding a second line break. Enter
    // with Ctrl or Alt goes through.
    if (IsEnterKey(key) && !event.ControlDown() && !event.AltDown())
    {
        // The native view would put its own line break in; the editor
        // inserts the one line feed itself, for Shift+Enter too. The one-line
        // editor takes no line at all.
        if (!singleLine)
            InsertLineFeed();
        NotifyDetailsPalette();
        return;
    }
    lastKeyEnter = false;
    lastKeyDelete = key == WXK_BACK || key == WXK_DELETE;
    event.Skip();
}

void wxTextCustom::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Ctrl+A arrives in a character event as control code 1.
    if (key == 1)
    {
        SelectAll();
        return;
    }
    if (IsEnterKey(key) && event.ShiftDown())
    {
        // A toolkit that delivers Shift+Enter here: the line feed the native
        // view would not insert goes in by hand.
        if (!singleLine)
        {
            InsertLineFeed();
            NotifyDetailsPalette();
        }
        return;
    }
    modified = true;
    lastKeyEnter = IsEnterKey(key) && !IsPlainEditor(GetId()) && LineMarksOption(controller);
    lastKeyDelete = key == WXK_BACK || key == WXK_DELETE;
    if (IsEnterKey(key) && singleLine)
        return;
    event.Skip();
    NotifyDetailsPalette();
}

void wxTextCustom::OnLeftDown(wxMouseEvent& event)
{
    // A press in an editor that already has the focus is left to the native view. Otherwise the
    // caret is set by hand and its position kept as the anchor that OnMotion selects from. With
    // Shift held no drag begins.
    if (!HasFocus() || clickFocus)
    {
        long pos = 0;
        if (HitTest(event.GetPosition(), &pos) != wxTE_HT_UNKNOWN)
        {
            anchor = static_cast<int>(pos);
            SetInsertionPoint(pos);
            SetSelection(pos, pos);
        }
        if (!event.ShiftDown())
        {
            if (clickFocus)
            {
                dragging = true;
                if (!HasCapture())
                    CaptureMouse();
            }
            else
                clickBeforeFocus = true;
        }
        clickFocus = false;
    }
    event.Skip();
}

void wxTextCustom::OnLeftUp(wxMouseEvent& event)
{
    clickBeforeFocus = clickFocus = false;
    if (dragging)
    {
        dragging = false;
        if (HasCapture())
            ReleaseMouse();
    }
    event.Skip();
}

// Selects from the anchor to the pointer, in place of the native view. Setting the selection may
// scroll the text, so the first visible line is measured before and after by a hit test near the
// top corner, and the difference is scrolled back.
void wxTextCustom::OnMotion(wxMouseEvent& event)
{
    if (!dragging || !event.LeftIsDown())
    {
        event.Skip();
        return;
    }
    long pos = 0;
    if (HitTest(event.GetPosition(), &pos) == wxTE_HT_UNKNOWN)
    {
        event.Skip();
        return;
    }
    Freeze();
    long column = 0;
    long firstLine = -1;
    long firstPos = 0;
    if (HitTest(wxPoint(1, 1), &firstPos) != wxTE_HT_UNKNOWN)
        PositionToXY(firstPos, &column, &firstLine);
    // The ends are put in order because a drag may run backwards: anchor 8 and pointer 3 select 3
    // to 8.
    SetSelection(std::min<long>(pos, anchor), std::max<long>(pos, anchor));
    long newFirstLine = -1;
    if (HitTest(wxPoint(1, 1), &firstPos) != wxTE_HT_UNKNOWN)
        PositionToXY(firstPos, &column, &newFirstLine);
    if (firstLine >= 0 && newFirstLine >= 0 && newFirstLine != firstLine)
        ScrollLines(static_cast<int>(firstLine - newFirstLine));
    long posLine = -1;
    PositionToXY(pos, &column, &posLine);
    long top = -1;
    long bottom = -1;
    if (HitTest(wxPoint(1, 1), &firstPos) != wxTE_HT_UNKNOWN)
        PositionToXY(firstPos, &column, &top);
    long lastPos = 0;
    if (HitTest(wxPoint(1, GetClientSize().y - 2), &lastPos) != wxTE_HT_UNKNOWN)
        PositionToXY(lastPos, &column, &bottom);
    // Scrolls when the pointer's line is outside the visible ones, or when one of the lines could
    // not be found out.
    if (posLine < 0 || top < 0 || bottom < 0 || posLine < top || posLine > bottom)
        ShowPosition(pos);
    Thaw();
}

void wxTextCustom::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone here, so there is no ReleaseMouse; wxWidgets requires a window
    // that captures the mouse to handle this event.
    clickFocus = dragging = clickBeforeFocus = false;
}

void wxTextCustom::OnUpdateUI(wxUpdateUIEvent&)
{
    long f = 0;
    long t = 0;
    GetSelection(&f, &t);
    // The selection is compared with the last one seen, which notices caret moves by mouse or
    // keyboard without handling them separately.
    if (f != selFrom || t != selTo)
    {
        HideToolTipWhileEditing();
        selFrom = static_cast<int>(f);
        selTo = static_cast<int>(t);
    }
    // Catches up when this editor has the focus but was not recorded, for instance because
    // textFocusTracking was off when the focus came.
    if (IsTextEditor(GetId()) && !focusPending && HasFocus() && ActiveTextEditorId != GetId())
        RecordActiveEditor();
}
