/*
 * Edits text whose formatting sits in numbered start and end tags inside the text, with the format
 * of each id in a separate list. A format request copies items and formats into an editor, tidies
 * the tags, cuts or replaces the spans the selection touches, inserts one new tag pair and tidies
 * again before the text is rebuilt. Tracked positions move with each edit, so the selection
 * follows its text. Walks that find the format in force keep open flags and saved outer values in
 * the formats, so they run on a scratch copy or close all spans first. The last functions load a
 * mark into this form and store it back.
 */
#include "RichText.h"

#include "Barvy.h"
#include "CustomMark.h"
#include "MarkTextToken.h"
#include "MarkTextTokenizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Runs in step with KindLetters: the letter at an index stands for the kind at the same index, so
// weight is b and colour is c. A change to one needs the same change in the other and in the loop
// of FormatTagLetters, which counts to six.
constexpr int KindOrderForLetters[] = {TextAttr::KindWeight, TextAttr::KindStyle,
                                       TextAttr::KindFace,   TextAttr::KindSize,
                                       TextAttr::KindColour, TextAttr::KindOutline};
constexpr const char* KindLetters = "bifsco";

// Every tidying pass is bounded; a text needs far fewer rounds.
constexpr int MaxRounds = 10000;

bool IsTag(const TextItem& item)
{
    return item.kind == MarkTokenSpanOpen || item.kind == MarkTokenSpanClose;
}

bool IsStartTag(const TextItem& item)
{
    return item.kind == MarkTokenSpanOpen;
}

bool IsEndTag(const TextItem& item)
{
    return item.kind == MarkTokenSpanClose;
}

// Length in characters, or with lineBreaks the length in which a line break counts as two: "a\nb"
// is 3 without and 4 with it. Positions inside the editor use the first count.
int ItemLength(const TextItem& item, bool lineBreaks)
{
    int length = static_cast<int>(item.text.length());
    if (lineBreaks)
        for (const wxUniChar c : item.text)
            if (c == '\n')
                ++length;
    return length;
}

// A position counted with line breaks as two characters, as one.
int ToInternal(const wxString& text, int position)
{
    int internal = 0;
    int counted = 0;
    for (const wxUniChar c : text)
    {
        // A break is passed only when both its characters fit, so a position between them falls
        // back to before the break. In "a\nb", position 2 gives 1 and position 3 gives 2.
        const int width = c == '\n' ? 2 : 1;
        if (counted + width > position)
            break;
        counted += width;
        ++internal;
    }
    return internal;
}

// The way back from ToInternal: each break before the position adds one, so in "a\nb" position 2
// becomes 3. A position past the end of the text keeps its excess.
int ToExternal(const wxString& text, int position)
{
    int external = position;
    for (int i = 0; i < position && i < static_cast<int>(text.length()); ++i)
        if (text[static_cast<std::size_t>(i)] == '\n')
            ++external;
    return external;
}

wxString JoinItems(const TextItemArray& items)
{
    wxString text;
    for (const TextItem& item : items)
        text += item.text;
    return text;
}

// One value kind of a format alone.
TextAttr KindOf(const TextAttr& format, int kind)
{
    TextAttr probe(0, format.firstSetActive);
    probe.ApplyKind(format, kind);
    probe.firstSetActive = true;
    return probe;
}

// Sizes and outline widths count as the same within the tolerance, and an outline needs both its
// colour and its width to agree. A kind not listed here counts as the same, so it can't make a
// selection look mixed.
bool SameKindValue(const TextAttr& a, const TextAttr& b, int kind)
{
    switch (kind)
    {
    case TextAttr::KindColour:
        return a.GetColour().IsSameAsOverprint(b.GetColour());
    case TextAttr::KindOutline:
        return a.GetOutlineColour().IsSameAsOverprint(b.GetOutlineColour()) &&
               std::fabs(a.GetOutlineWidth() - b.GetOutlineWidth()) <= TextAttr::Tolerance;
    case TextAttr::KindFace:
        return a.GetFaceName() == b.GetFaceName();
    case TextAttr::KindWeight:
        return a.GetWeight() == b.GetWeight();
    case TextAttr::KindStyle:
        return a.GetStyle() == b.GetStyle();
    case TextAttr::KindSize:
        return std::fabs(a.GetSize() - b.GetSize()) <= TextAttr::Tolerance;
    default:
        return true;
    }
}

// The probe specifies just this one kind, which tells Unspecify what to take out while the other
// kinds of the format stay.
void UnspecifyKind(TextAttr& format, int kind)
{
    TextAttr probe(0, true);
    probe.ApplyKind(format, kind);
    format.Unspecify(probe);
}

// The token list being edited and the positions that move with its text.
class Editor
{
public:
    // Both arrays are held by reference, so each edit changes the caller's arrays at once.
    Editor(TextItemArray& items, TextAttrArray& formats) : items(items), formats(formats) {}

    // The editor keeps the address and writes through it at each edit, so the variable must live
    // as long as the editor is used. It must hold a position that counts a line break as one
    // character.
    void Track(int* position) { tracked.push_back(position); }

    int Count() const { return static_cast<int>(items.GetCount()); }
    TextItem& At(int i) { return items[static_cast<std::size_t>(i)]; }
    // Positions run over the whole text, the characters of the tags included. The sum is made
    // afresh at each call, so it is right after any edit, at the cost of a walk over the items.
    int Start(int index) const
    {
        int position = 0;
        for (int i = 0; i < index; ++i)
            position += ItemLength(items[static_cast<std::size_t>(i)], false);
        return position;
    }
    int Length(int index) const { return ItemLength(items[static_cast<std::size_t>(index)], false); }
    int TextLength() const { return Start(Count()); }

    void Remove(int index)
    {
        // Start and length are read while the item is still in the list. With an item at 5 of
        // length 4, position 5 stays, 7 and 9 both become 5, and 12 becomes 8.
        const int p = Start(index);
        const int length = Length(index);
        for (int* position : tracked)
        {
            if (*position >= p + length)
                *position -= length;
            else if (*position > p)
                *position = p;
        }
        items.RemoveAt(static_cast<std::size_t>(index));
    }

    // Inserts before the item index; positions after the point move, and
    // those named in push also when they stand at it.
    void Insert(int index, const TextItem& item, std::initializer_list<int*> push = {})
    {
        const int p = Start(index);
        const int length = ItemLength(item, false);
        for (int* position : tracked)
        {
            // Positions are told apart by address, not by value: of two that stand at the
            // insertion point, only the one named in push moves behind the new item.
            const bool pushed = std::find(push.begin(), push.end(), position) != push.end();
            if (*position > p || (*position == p && pushed))
                *position += length;
        }
        items.Insert(item, static_cast<std::size_t>(index));
    }

    // Puts another item in place of one; positions after it move by the
    // change of length, positions inside it go to its end.
    void Replace(int index, const TextItem& item)
    {
        // Both lengths are needed before the assignment below, while the old item is still in
        // place. A position right at the item's start stays there.
        const int p = Start(index);
        const int before = Length(index);
        const int after = ItemLength(item, false);
        for (int* position : tracked)
        {
            if (*position >= p + before)
                *position += after - before;
            else if (*position > p)
                *position = p + after;
        }
        At(index) = item;
    }

    // The item index at which something inserted lands at the position,
    // splitting a plain run that holds it; inside a token, after the token.
    int SplitAt(int position)
    {
        // At a boundary the answer is the first item starting there, so an insertion lands in
        // front of any tags at that position. A position beyond the text gives the end of the
        // list.
        int p = 0;
        for (int i = 0; i < Count(); ++i)
        {
            const int length = Length(i);
            if (position <= p)
                return i;
            if (position < p + length)
            {
                TextItem& item = At(i);
                if (item.kind != MarkTokenPlain)
                    return i + 1;
                // Splitting "abcd" at 2 leaves "ab" and puts "cd" behind it. The tail is taken
                // before the run is shortened. The joined text stays the same, so this bypasses
                // Insert and no tracked position moves.
                const std::size_t cut = static_cast<std::size_t>(position - p);
                TextItem tail(item.text.Mid(cut), MarkTokenPlain, 0, wxString());
                item.text = item.text.Left(cut);
                items.Insert(tail, static_cast<std::size_t>(i + 1));
                return i + 1;
            }
            p += length;
        }
        return Count();
    }

    void InsertTagAt(int position, bool start, int id, std::initializer_list<int*> push = {})
    {
        Insert(SplitAt(position), TextItem(start, id), push);
    }

    // Start and end are item indexes, not text positions. They are valid only until the next
    // insertion or removal, which is why the passes below start over or look a span up again after
    // an edit.
    struct Span
    {
        int id;
        int start;
        int end; // -1 without an end tag
    };

    // Spans in the order of their start tags.
    std::vector<Span> Spans() const
    {
        // Each start tag is paired with the first later end tag of the same id, whatever lies
        // between, so spans may overlap without being nested.
        std::vector<Span> spans;
        for (int i = 0; i < static_cast<int>(items.GetCount()); ++i)
        {
            const TextItem& item = items[static_cast<std::size_t>(i)];
            if (!IsStartTag(item))
                continue;
            Span span{item.value, i, -1};
            for (int j = i + 1; j < static_cast<int>(items.GetCount()) && span.end < 0; ++j)
            {
                const TextItem& other = items[static_cast<std::size_t>(j)];
                if (IsEndTag(other) && other.value == item.value)
                    span.end = j;
            }
            spans.push_back(span);
        }
        return spans;
    }

    TextItemArray& items;
    TextAttrArray& formats;
    std::vector<int*> tracked;
};

// WalkTag skips the start tag of a span that is already open, so a flag left over from an earlier
// walk would make the next one miss that span.
void CloseAll(TextAttrArray& formats)
{
    for (TextAttr& format : formats)
        format.SetOpen(false);
}

// Applies one tag to the current format as every walk does.
void WalkTag(const TextItem& item, TextAttrArray& formats, TextAttr& current)
{
    // Tags without a format, a second start tag of an open span and an end tag of a closed one
    // change nothing.
    TextAttr* span = formats.FindById(item.value);
    if (!span)
        return;
    if (IsStartTag(item) && !span->IsOpen())
    {
        // The outer values must be saved before the span is applied; afterwards current no longer
        // holds what RestoreOuter has to bring back at the end tag.
        span->SaveOuter(current);
        current.Apply(*span);
        span->SetOpen(true);
    }
    else if (IsEndTag(item) && span->IsOpen())
    {
        span->SetOpen(false);
        current.RestoreOuter(*span);
    }
}

// The format in force before the item index.
TextAttr InForceBefore(const TextItemArray& items, const TextAttrArray& formats, int index,
                       const TextAttr& base)
{
    // The walk writes open flags and outer values into the formats, so it works on a copy and
    // leaves the caller's list as it was. The item at index itself is not applied.
    TextAttrArray scratch;
    scratch.DoCopy(formats);
    CloseAll(scratch);
    TextAttr current = base;
    current.firstSetActive = true;
    for (int i = 0; i < index && i < static_cast<int>(items.GetCount()); ++i)
        if (IsTag(items[static_cast<std::size_t>(i)]))
            WalkTag(items[static_cast<std::size_t>(i)], scratch, current);
    return current;
}

// Pulls an end tag forward over the start tags right before it, so that a span ends with its text:
// start 1, "x", start 2, end 1, "y" becomes start 1, "x", end 1, start 2, "y". Tracked positions
// move in any case; the two pointers only serve to keep a range from running backwards and may be
// null.
void MoveEndTagsBeforeTags(Editor& e, int* selStart, int* selEnd)
{
    for (int round = 0; round < MaxRounds; ++round)
    {
        bool moved = false;
        for (const Editor::Span& span : e.Spans())
        {
            if (span.end < 0 || span.end <= span.start + 1)
                continue;
            int run = span.end;
            // Only start tags are passed: end tags in any order close the
            // same spans, and passing them would chase two end tags round
            // each other for ever.
            while (run - 1 > span.start && IsStartTag(e.At(run - 1)) &&
                   e.At(run - 1).value != span.id)
                --run;
            if (run == span.end)
                continue;
            // The tag is copied before its removal. The target index lies before the removed one,
            // so it is still right afterwards.
            const TextItem tag = e.At(span.end);
            e.Remove(span.end);
            e.Insert(run, tag);
            moved = true;
            // The span list is out of date after a move, so the search starts over with a fresh
            // one.
            break;
        }
        if (!moved)
            break;
    }
    if (selStart && selEnd && *selEnd < *selStart)
        *selEnd = *selStart;
}

// First drops the tags of formats that specify nothing, then pairs with nothing but tags between
// them. Tags whose id has no format are not judged by the first pass; RemoveUnmatchedTags takes
// those.
void RemoveEmptySpans(Editor& e)
{
    // Runs from the back, so a removal does not shift the items still to be looked at.
    for (int i = e.Count() - 1; i >= 0; --i)
    {
        if (!IsTag(e.At(i)))
            continue;
        const TextAttr* format = e.formats.FindById(e.At(i).value);
        if (format && !format->HasAnySpecified())
            e.Remove(i);
    }
    // Nested empty pairs go one per round: of start 1, start 2, end 2, end 1 the outer pair goes
    // first and the inner one in the next round.
    for (int round = 0; round < MaxRounds; ++round)
    {
        bool removed = false;
        for (const Editor::Span& span : e.Spans())
        {
            if (span.end < 0)
                continue;
            bool onlyTags = true;
            for (int j = span.start + 1; j < span.end && onlyTags; ++j)
                onlyTags = IsTag(e.At(j));
            if (!onlyTags)
                continue;
            // The end tag goes first because it has the higher index; the start index would
            // otherwise have to be followed by a corrected end.
            e.Remove(span.end);
            e.Remove(span.start);
            removed = true;
            break;
        }
        if (!removed)
            break;
    }
}

// Drops tags without a format, start tags of spans already open, end tags of spans not open, and
// start tags with no text behind them. A start tag without an end tag stays if text follows, and
// its span then runs to the end. Both callers run RemoveEmptySpans first, so no end tag loses its
// start tag in the last step.
void RemoveUnmatchedTags(Editor& e)
{
    for (int i = e.Count() - 1; i >= 0; --i)
        if (IsTag(e.At(i)) && !e.formats.FindById(e.At(i).value))
            e.Remove(i);
    std::vector<int> open;
    // The index advances only when the item stays, since after a removal the next item stands at
    // the same index. An id may open again once it has been closed.
    for (int i = 0; i < e.Count();)
    {
        const TextItem& item = e.At(i);
        auto it = std::find(open.begin(), open.end(), item.value);
        if (IsStartTag(item))
        {
            if (it != open.end())
            {
                e.Remove(i);
                continue;
            }
            open.push_back(item.value);
        }
        else if (IsEndTag(item))
        {
            if (it == open.end())
            {
                e.Remove(i);
                continue;
            }
            open.erase(it);
        }
        ++i;
    }
    // Start tags in the run of tags that ends the text open nothing.
    for (int i = e.Count() - 1; i >= 0 && IsTag(e.At(i)); --i)
        if (IsStartTag(e.At(i)))
            e.Remove(i);
}

// Turns a span with several kinds into nested spans of one kind each. CutSpansInRange passes over
// a span that has a kind outside attr, so without this a bold and coloured span could not have
// just its colour cut.
void SplitMultiAttributeSpans(Editor& e, const TextAttr& attr)
{
    for (const Editor::Span& found : e.Spans())
    {
        // Earlier splits moved the items: find the span again by its id.
        Editor::Span span = found;
        for (const Editor::Span& now : e.Spans())
            if (now.id == found.id)
                span = now;
        const TextAttr* format = e.formats.FindById(span.id);
        if (!format)
            continue;
        // Kinds that attr does not touch come first. The first kind stays in the old span and the
        // others move to new inner spans, so with weight and colour set and attr giving a colour,
        // the weight keeps the old id.
        std::vector<int> kinds;
        for (int kind : format->GetSpecifiedKinds())
            if (!attr.IsKindSpecified(kind))
                kinds.push_back(kind);
        for (int kind : format->GetSpecifiedKinds())
            if (attr.IsKindSpecified(kind))
                kinds.push_back(kind);
        if (kinds.size() < 2)
            continue;
        for (std::size_t k = 1; k < kinds.size(); ++k)
        {
            // A copy, taken before AddNew changes the list it comes from.
            const TextAttr source = *e.formats.FindById(span.id);
            TextAttr& added = e.formats.AddNew();
            const int id = added.id;
            added.ApplyKind(source, kinds[k]);
            UnspecifyKind(*e.formats.FindById(span.id), kinds[k]);
            if (span.end >= 0)
            {
                // Each new end tag goes right before the old end tag and each new start tag right
                // behind the old start tag, so three kinds give start 1, start 3, start 2, text,
                // end 2, end 3, end 1. The end tag goes in first, while both indexes still hold;
                // the two insertions then move the old end tag by two.
                e.Insert(span.end, TextItem(false, id));
            }
            e.Insert(span.start + 1, TextItem(true, id));
            if (span.end >= 0)
                span.end += 2;
        }
    }
}

// Looks for an existing span that the request should change instead of adding one around it, and
// gives -1 if there is none. A caret matches a start tag it touches on either side, provided the
// format equals attr. A range is matched by place alone: with a start tag at 0 to 3, text at 3 to
// 7 and the end tag at 7, the range 3 to 7 finds the span.
int FindSpanAtRange(Editor& e, const TextAttr& attr, int selStart, int selEnd)
{
    for (const Editor::Span& span : e.Spans())
    {
        const int sp = e.Start(span.start);
        const int sl = e.Length(span.start);
        if (selStart == selEnd)
        {
            const TextAttr* format = e.formats.FindById(span.id);
            if ((sp == selStart || sp + sl == selStart) && format && format->IsEqual(attr))
                return span.id;
            continue;
        }
        if (span.end < 0 || !(sp < selStart && selStart <= sp + sl))
            continue;
        const int ep = e.Start(span.end);
        if (ep == selEnd)
            return span.id;
        if (span.end > 0)
        {
            const int before = span.end - 1;
            const int bp = e.Start(before);
            if (bp < selEnd && selEnd < bp + e.Length(before))
                return span.id;
        }
    }
    return -1;
}

// Takes at most one span out of the range and returns true if it did, so the caller repeats it
// until it returns false. selStart and selEnd must be the tracked variables themselves: they have
// to move with the edits made here, and the last insertion names them by address.
bool CutSpansInRange(Editor& e, const TextAttr& attr, int& selStart, int& selEnd)
{
    for (const Editor::Span& span : e.Spans())
    {
        // Spans come in the order of their start tags, so once one begins at or behind the
        // selection's end, the rest do too.
        const int sp = e.Start(span.start);
        if (sp >= selEnd)
            break;
        // A span without an end tag reaches to the end of the text.
        const int ep = span.end >= 0 ? e.Start(span.end) : e.TextLength();
        if (ep <= selStart)
            continue;
        const TextAttr* format = e.formats.FindById(span.id);
        if (!format)
            continue;
        // Only a span whose kinds are all given by attr is cut, since the new span replaces all it
        // has to say. Other spans stay and lie around or inside the new one.
        bool subset = true;
        for (int kind : format->GetSpecifiedKinds())
            subset = subset && attr.IsKindSpecified(kind);
        const bool equal = format->IsEqual(attr);
        if (!equal && !subset)
            continue;
        if (equal)
        {
            // A span that equals the request is absorbed: the selection grows to cover it, tags
            // included, and the tags go. The new pair then spans the union, and the removals below
            // pull the grown positions back in.
            selStart = std::min(selStart, sp);
            if (span.end >= 0)
                selEnd = std::max(selEnd, ep + e.Length(span.end));
            if (span.end >= 0)
                e.Remove(span.end);
            e.Remove(span.start);
            return true;
        }
        const bool startsBefore = sp < selStart;
        const bool endsAfter = ep > selEnd;
        const int id = span.id;
        // Tags of the span inside the selection go.
        if (span.end >= 0 && ep >= selStart && ep < selEnd)
            e.Remove(span.end);
        if (sp >= selStart && sp < selEnd)
            e.Remove(span.start);
        if (endsAfter)
        {
            // If the span began inside the selection, its own start tag has just been removed and
            // its id can open again behind the selection. If it began before, the part behind
            // needs an id of its own: cutting "cd" out of "abcdef" in span 1 gives start 1, "ab",
            // end 1, "cd", start 2, "ef", end 2.
            int afterId = id;
            if (startsBefore)
            {
                TextAttr copy = *format;
                TextAttr& added = e.formats.AddNew();
                afterId = added.id;
                copy.id = afterId;
                added = copy;
                // The old end tag now ends the part after the selection.
                for (const Editor::Span& now : e.Spans())
                    if (now.id == id && now.end >= 0)
                        e.Replace(now.end, TextItem(false, afterId));
            }
            // The tag at the selection's end goes in first and leaves selEnd in front of it. The
            // end tag at the start then pushes both positions, so the selection lies between the
            // two tags and holds neither.
            e.InsertTagAt(selEnd, true, afterId);
        }
        if (startsBefore)
            e.InsertTagAt(selStart, false, id, {&selStart, &selEnd});
        return true;
    }
    return false;
}

// Drops spans that set only what is already in force, such as bold inside bold or a span repeating
// the base format.
void RemoveRedundantSpans(Editor& e, const TextAttr& base)
{
    TextAttrArray scratch;
    scratch.DoCopy(e.formats);
    CloseAll(scratch);
    TextAttr current = base;
    current.firstSetActive = true;
    // Indexes are gathered first and removed after the walk, so the list does not change under the
    // loop.
    std::vector<int> remove;
    for (int i = 0; i < e.Count(); ++i)
    {
        const TextItem& item = e.At(i);
        if (!IsTag(item))
            continue;
        TextAttr* span = scratch.FindById(item.value);
        if (span && IsStartTag(item) && !span->IsOpen() && span->Matches(current))
        {
            remove.push_back(i);
            // Its end tag goes too unless another start tag of the id comes
            // first.
            for (int j = i + 1; j < e.Count(); ++j)
            {
                const TextItem& other = e.At(j);
                if (other.value != item.value || !IsTag(other))
                    continue;
                if (IsEndTag(other))
                    remove.push_back(j);
                break;
            }
        }
        // A span marked for removal is still walked. Its values match those in force, so current
        // stays right for the tags that follow.
        WalkTag(item, scratch, current);
    }
    // Sorted and freed of duplicates so that removal can run from the back: indexes 2, 5 and 3 go
    // as 5, 3, 2, and none shifts another. An index listed twice would take a second item with it.
    std::sort(remove.begin(), remove.end());
    remove.erase(std::unique(remove.begin(), remove.end()), remove.end());
    for (auto it = remove.rbegin(); it != remove.rend(); ++it)
        e.Remove(*it);
}

// Joins two spans that cover the same text into one with the kinds of both: start 1, start 2, "x",
// end 2, end 1 becomes start 1, "x", end 1. This puts together again what SplitMultiAttributeSpans
// took apart.
void MergeCoincidentSpans(Editor& e)
{
    for (int round = 0; round < MaxRounds; ++round)
    {
        bool merged = false;
        const std::vector<Editor::Span> spans = e.Spans();
        for (const Editor::Span& outer : spans)
        {
            if (outer.end < 0 || outer.start + 1 >= e.Count() || !IsStartTag(e.At(outer.start + 1)))
                continue;
            const int innerId = e.At(outer.start + 1).value;
            auto inner = std::find_if(spans.begin(), spans.end(), [&](const Editor::Span& s) {
                return s.start == outer.start + 1;
            });
            if (inner == spans.end() || inner->end < 0)
                continue;
            // The order of end tags within one run makes no difference to the text covered, so the
            // inner end tag may stand anywhere in the run that holds the outer one.
            int first = outer.end;
            int last = outer.end;
            while (first - 1 >= 0 && IsEndTag(e.At(first - 1)))
                --first;
            while (last + 1 < e.Count() && IsEndTag(e.At(last + 1)))
                ++last;
            if (inner->end < first || inner->end > last)
                continue;
            TextAttr* outerFormat = e.formats.FindById(outer.id);
            const TextAttr* innerFormat = e.formats.FindById(innerId);
            if (!outerFormat || !innerFormat)
                continue;
            // The inner format is applied over the outer one, so where both set a kind the inner
            // value wins, as it does in a walk.
            const TextAttr innerCopy = *innerFormat;
            outerFormat->Apply(innerCopy);
            const int innerEnd = inner->end;
            // The higher index goes first, so the lower one still points at its tag.
            e.Remove(std::max(innerEnd, outer.start + 1));
            e.Remove(std::min(innerEnd, outer.start + 1));
            merged = true;
            break;
        }
        if (!merged)
            break;
    }
}

// Only a start tag counts as use; a format named by nothing but an end tag goes as well. The loop
// runs backwards so that removals don't shift the formats still to be checked.
void RemoveUnusedFormats(Editor& e)
{
    for (std::size_t i = e.formats.GetCount(); i-- > 0;)
    {
        const int id = e.formats[i].id;
        bool used = false;
        for (const TextItem& item : e.items)
            used = used || (IsStartTag(item) && item.value == id);
        if (!used)
            e.formats.RemoveAt(i);
    }
}

// Ids become 1, 2, 3 ... in the order in which their tags first appear.
void RenumberSpans(Editor& e)
{
    // Holds the old ids by first appearance; the place in the list plus one is the new id. Tags 7,
    // 3, 7 give 7, 3, so 7 becomes 1 and 3 becomes 2.
    std::vector<int> order;
    for (const TextItem& item : e.items)
        if (IsTag(item) && std::find(order.begin(), order.end(), item.value) == order.end())
            order.push_back(item.value);
    // The new list is built apart from the old one, because old and new ids overlap and lookups by
    // old id must keep working until all formats are copied.
    TextAttrArray renumbered;
    for (std::size_t k = 0; k < order.size(); ++k)
        if (const TextAttr* format = e.formats.FindById(order[k]))
        {
            TextAttr copy = *format;
            copy.id = static_cast<int>(k) + 1;
            renumbered.Add(copy);
        }
    // Formats no tag names keep their place after the others.
    for (const TextAttr& format : e.formats)
        if (std::find(order.begin(), order.end(), format.id) == order.end())
        {
            // Numbering goes on behind the ids given to tags and steps on until a free one is
            // found.
            TextAttr copy = format;
            copy.id = static_cast<int>(order.size() + 1);
            while (renumbered.FindById(copy.id))
                ++copy.id;
            renumbered.Add(copy);
        }
    for (int i = 0; i < e.Count(); ++i)
    {
        const TextItem& item = e.At(i);
        if (!IsTag(item))
            continue;
        const auto k = std::find(order.begin(), order.end(), item.value) - order.begin();
        // Goes through Replace because the new number may have fewer or more digits, and the
        // tracked positions must follow.
        e.Replace(i, TextItem(IsStartTag(item), static_cast<int>(k) + 1));
    }
    e.formats.Clear();
    e.formats.DoCopy(renumbered);
}

// Rebuilds the text from the items with the attribute letters written
// into every tag; tracked positions move with the letters.
wxString WriteTextWithLetters(Editor& e)
{
    for (int i = 0; i < e.Count(); ++i)
    {
        TextItem& item = e.At(i);
        if (!IsTag(item))
            continue;
        // Start and length are measured before the letters are written. The tag is changed in
        // place, outside the editor's own methods, so the tracked positions are moved by hand
        // below; one inside the tag goes to its end.
        const int start = e.Start(i);
        const int before = e.Length(i);
        const int change = WriteFormatTagLetters(e.formats, item);
        for (int* position : e.tracked)
        {
            if (*position >= start + before)
                *position += change;
            else if (*position > start)
                *position = start + before + change;
        }
    }
    return JoinItems(e.items);
}

void Tokenize(TextItemArray& items, const wxString& text)
{
    // The parser reports through this whether it met a field; nothing here needs the answer.
    bool hasField = false;
    ParseMarkText(items, text, &hasField);
}

} // namespace

// Text and items are set together, so that positions in one fit the other. The formats are left
// alone and must be set by the caller.
void RichText::SetText(const wxString& value)
{
    text = value;
    Tokenize(items, text);
}

// Gives the letters in the fixed order of the table, so the same format has the same letters
// however it was built: weight and colour give "bc".
wxString FormatTagLetters(const TextAttr& format)
{
    wxString letters;
    for (int i = 0; i < 6; ++i)
        if (format.IsKindSpecified(KindOrderForLetters[i]))
            letters += KindLetters[i];
    return letters;
}

// Returns the change in length, which callers need to move positions. A tag ending in "1b]" whose
// format sets weight and colour then ends in "1bc]", and the result is 1. An item that is no tag,
// or has no closing bracket, stays as it is and gives 0.
int WriteFormatTagLetters(const TextAttrArray& formats, TextItem& tag)
{
    if (!IsTag(tag) || tag.text.empty() || tag.text.Last() != ']')
        return 0;
    const int before = static_cast<int>(tag.text.length());
    wxString text = tag.text.Left(tag.text.length() - 1);
    // The old letters go first, in either case, so that writing twice does not pile them up. A tag
    // whose format is not found is left without letters.
    while (!text.empty() && wxString(wxS("FBISCOfbisco")).find(text.Last()) != wxString::npos)
        text.RemoveLast();
    const TextAttr* format = formats.FindById(tag.value);
    if (format)
        text += FormatTagLetters(*format);
    text += ']';
    tag.text = text;
    return static_cast<int>(text.length()) - before;
}

void GetFormatInForce(TextAttr& out, const TextItemArray& items, const TextAttrArray& formats,
                      int position, const TextAttr& base, bool lineBreaks)
{
    if (lineBreaks)
        position = ToInternal(JoinItems(items), position);
    int index = 0;
    int start = 0;
    // Items that begin before the position count as passed. With a start tag at 0 to 3, position 3
    // has the span's format, position 0 has not, and a position inside the tag is treated like one
    // behind it.
    while (index < static_cast<int>(items.GetCount()) && start < position)
    {
        start += ItemLength(items[static_cast<std::size_t>(index)], false);
        ++index;
    }
    out = InForceBefore(items, formats, index, base);
}

void ComputeSpanStates(const TextItemArray& items, TextAttrArray& formats, const TextAttr& base)
{
    // Unlike the other walks this one runs on the caller's formats, since its purpose is to leave
    // in each the outer values saved at its start tag. The flags are closed before and after, so
    // neither this walk nor the next starts with a span open.
    CloseAll(formats);
    TextAttr current = base;
    current.firstSetActive = true;
    for (const TextItem& item : items)
        if (IsTag(item))
            WalkTag(item, formats, current);
    CloseAll(formats);
}

// Gives the format in force at the end of the selection and, for each kind, whether it changes
// within it. The places in mixed follow the list below: face, weight, style, size, colour,
// outline, which is not the order of the tag letters.
void GetSelectionFormat(TextAttr& out, const RichText& rich, int from, int to, bool lineBreaks,
                        bool mixed[6])
{
    if (lineBreaks)
    {
        from = ToInternal(rich.text, from);
        to = ToInternal(rich.text, to);
    }
    static const int kinds[6] = {TextAttr::KindFace, TextAttr::KindWeight, TextAttr::KindStyle,
                                 TextAttr::KindSize, TextAttr::KindColour, TextAttr::KindOutline};
    for (int i = 0; i < 6; ++i)
        mixed[i] = false;
    TextAttrArray scratch;
    scratch.DoCopy(rich.formats);
    CloseAll(scratch);
    TextAttr current = rich.base;
    current.firstSetActive = true;
    int start = 0;
    for (const TextItem& item : rich.items)
    {
        if (start >= to)
            break;
        // Tags that begin before the selection only shape the format it starts with; they don't
        // make a kind mixed.
        if (IsTag(item) && start >= from)
        {
            const TextAttr* span = scratch.FindById(item.value);
            const bool opens = span && IsStartTag(item) && !span->IsOpen();
            const bool closes = span && IsEndTag(item) && span->IsOpen();
            if (opens || closes)
            {
                // An opening tag is judged by the span's own values, a closing one by the outer
                // values that come back. A tag that changes nothing, such as bold within bold,
                // marks nothing. The test must come before WalkTag, which changes current.
                TextAttr probe = *span;
                probe.firstSetActive = opens;
                for (int i = 0; i < 6; ++i)
                    if (probe.IsKindSpecified(kinds[i]) && !SameKindValue(probe, current, kinds[i]))
                        mixed[i] = true;
            }
        }
        if (IsTag(item))
            WalkTag(item, scratch, current);
        start += ItemLength(item, false);
    }
    out = current;
}

// Gives the selection the values of attr and returns false, with nothing changed, if attr
// specifies none. The range may come in either order and goes back in the right one, moved along
// with its text. attr is also an output: if an existing span is changed, it comes back as the
// merged format.
bool ApplyTextAttr(RichText& rich, TextAttr& attr, int& selStart, int& selEnd, bool lineBreaks)
{
    if (!attr.HasAnySpecified())
        return false;
    int from = lineBreaks ? ToInternal(rich.text, selStart) : selStart;
    int to = lineBreaks ? ToInternal(rich.text, selEnd) : selEnd;
    if (to < from)
        std::swap(from, to);

    // All edits run on copies; rich takes the result only at the end.
    TextItemArray items;
    items.DoCopy(rich.items);
    TextAttrArray formats;
    formats.DoCopy(rich.formats);
    Editor e(items, formats);
    e.Track(&from);
    e.Track(&to);

    // The cutting below relies on this order: clean pairs first, then one kind per span.
    MoveEndTagsBeforeTags(e, &from, &to);
    RemoveEmptySpans(e);
    RemoveUnmatchedTags(e);
    SplitMultiAttributeSpans(e, attr);

    const int found = FindSpanAtRange(e, attr, from, to);
    if (found >= 0)
    {
        const std::vector<Editor::Span> spans = e.Spans();
        auto span = std::find_if(spans.begin(), spans.end(),
                                 [found](const Editor::Span& s) { return s.id == found; });
        // The format outside the found span, against which the merged values are judged.
        const TextAttr inForce = InForceBefore(items, formats, span->start, rich.base);
        TextAttr merged = *formats.FindById(found);
        for (int kind : attr.GetSpecifiedKinds())
        {
            // A value that already holds outside the span need not be set by it. Making a bold
            // span regular within regular text thus takes the weight out; if nothing else is left,
            // the new pair has an empty format and RemoveEmptySpans drops it.
            if (KindOf(attr, kind).Matches(inForce))
                UnspecifyKind(merged, kind);
            else
                merged.ApplyKind(attr, kind);
        }
        merged.firstSetActive = true;
        merged.SaveOuter(inForce);
        // A caret at the span's start stands for the span's text: the new
        // span must cover it, or the text would lose its format.
        if (from == to)
        {
            from = e.Start(span->start) + e.Length(span->start);
            to = span->end >= 0 ? e.Start(span->end) : e.TextLength();
        }
        // The old pair goes from the back, and the new pair inserted further down takes its place
        // with the merged format.
        if (span->end >= 0)
            e.Remove(span->end);
        e.Remove(span->start);
        attr = merged;
    }

    // Each call cuts one span, and absorbing an equal one can widen the range so that it reaches
    // spans it did not touch before. So this goes on until nothing is left to cut.
    for (int round = 0; round < MaxRounds; ++round)
    {
        RemoveUnusedFormats(e);
        if (!CutSpansInRange(e, attr, from, to))
            break;
    }
    RemoveUnusedFormats(e);

    TextAttr& added = formats.AddNew();
    // The id is kept aside and written back after Apply, so that the tags inserted below name this
    // format.
    const int id = added.id;
    added.Apply(attr);
    added.id = id;
    added.firstSetActive = true;
    // The end tag goes in first and leaves the range in front of it; the start tag then pushes
    // both ends. A range 2 to 5 with a start tag of length 3 becomes 5 to 8, just the text between
    // the tags. A caret with no span found gives an empty pair, which the tidying removes again.
    e.InsertTagAt(to, false, id);
    e.InsertTagAt(from, true, id, {&from, &to});

    // Tokenized again so that plain runs split by the edits join up.
    const wxString joined = JoinItems(items);
    // The text is the same before and after, so the tracked positions stay valid although the
    // items are new.
    Tokenize(items, joined);
    MoveEndTagsBeforeTags(e, &from, &to);
    RemoveEmptySpans(e);
    // Comes before the merging, while the kinds are still apart: a merged span could go only if
    // all its kinds were redundant.
    RemoveRedundantSpans(e, rich.base);
    MergeCoincidentSpans(e);
    RemoveUnusedFormats(e);
    // Comes after the unused formats are gone and before the letters are written, since it
    // replaces the tags by new ones.
    RenumberSpans(e);
    ComputeSpanStates(items, formats, rich.base);

    rich.formats.Clear();
    rich.formats.DoCopy(formats);
    const wxString text = WriteTextWithLetters(e);
    rich.SetText(text);
    // Converted against the new text, because the breaks before the position have to be counted
    // where it now stands.
    selStart = lineBreaks ? ToExternal(rich.text, from) : from;
    selEnd = lineBreaks ? ToExternal(rich.text, to) : to;
    return true;
}

// Tidies the tags without applying a format and returns whether the text changed. The items are a
// copy, but the formats are edited in place, so their saved outer values are fresh even when the
// result is false. Ids are not renumbered, and formats without tags stay in the list.
bool NormalizeText(RichText& rich, int& a, int& b)
{
    TextItemArray items;
    items.DoCopy(rich.items);
    Editor e(items, rich.formats);
    e.Track(&a);
    e.Track(&b);
    // No range is passed because a and b are two separate positions here; they still move, being
    // tracked.
    MoveEndTagsBeforeTags(e, nullptr, nullptr);
    RemoveEmptySpans(e);
    RemoveUnmatchedTags(e);
    RemoveRedundantSpans(e, rich.base);
    ComputeSpanStates(items, rich.formats, rich.base);
    const wxString text = WriteTextWithLetters(e);
    if (text == rich.text)
        return false;
    rich.SetText(text);
    return true;
}

// Moves a position out of a token to the token's end; in plain text it stays. With a token at 4 to
// 9, position 6 becomes 9, and with endTagFlag and an end tag at 9 to 13 it becomes 13. The flag
// passes one end tag, not a whole run.
void AdjustTextOffset(int& position, bool lineBreaks, bool endTagFlag, const TextItemArray& items)
{
    int start = 0;
    for (std::size_t i = 0; i < items.GetCount(); ++i)
    {
        const TextItem& item = items[i];
        const int end = start + ItemLength(item, lineBreaks);
        if (item.kind != MarkTokenPlain && position > start && position <= end)
        {
            position = end;
            if (endTagFlag && i + 1 < items.GetCount() && IsEndTag(items[i + 1]))
                position = end + ItemLength(items[i + 1], lineBreaks);
            return;
        }
        if (item.kind != MarkTokenPlain && position == start && endTagFlag && IsEndTag(item))
        {
            position = end;
            return;
        }
        start = end;
    }
}

// Widens or narrows a selection so that it cuts no token in two. A field cut by either end is
// taken in whole: with one at 3 to 10, the selection 5 to 7 becomes 3 to 10. A tag cut by the
// start is left outside, and so is an end tag cut by the end. A caret stays a caret.
void SnapSelectionToTokens(int& start, int& end, bool* plainTextOnly, bool lineBreaks,
                           bool endTagFlag, const TextItemArray& items)
{
    const bool empty = start == end;
    int p = 0;
    for (std::size_t i = 0; i < items.GetCount(); ++i)
    {
        const TextItem& item = items[i];
        const int e = p + ItemLength(item, lineBreaks);
        if (item.kind != MarkTokenPlain && start > p && start < e)
            start = IsTag(item) ? e : p;
        else if (endTagFlag && start == p && IsEndTag(item))
            start = e;
        // Since start may just have moved to this item's end, the next round can pass a further
        // end tag, so with endTagFlag a whole run of them is skipped.
        p = e;
    }
    if (empty)
        end = start;
    else
    {
        p = 0;
        for (std::size_t i = 0; i < items.GetCount(); ++i)
        {
            const TextItem& item = items[i];
            const int e = p + ItemLength(item, lineBreaks);
            if (item.kind != MarkTokenPlain && end > p && end < e)
                end = IsEndTag(item) ? p : e;
            p = e;
        }
        // Needed when both ends lay in one end tag: start goes behind it and end before it, which
        // would turn the selection round.
        if (end < start)
            end = start;
    }
    if (plainTextOnly)
    {
        // Comes out true when a selection that was not empty touches no plain run, and false for a
        // caret.
        bool only = !empty;
        p = 0;
        for (std::size_t i = 0; i < items.GetCount() && only; ++i)
        {
            const int e = p + ItemLength(items[i], lineBreaks);
            if (items[i].kind == MarkTokenPlain && e > start && p < end)
                only = false;
            p = e;
        }
        *plainTextOnly = only;
    }
}

// Takes the colours of the spans afresh from the given list, matched by separation name. A name
// not in the list leaves its colour as it is.
void RebindSpanColours(RichText& rich, const Barvy& colours)
{
    bool changed = false;
    auto rebind = [&](Barva& colour) {
        const int index = colours.FindByName(colour.GetSeparationName());
        if (index < 0)
            return;
        Barva bound = colours.Item(index);
        // Tint and overprint belong to the span, not to the list entry, so they are carried over;
        // the colour that stands for none gets no overprint.
        bound.SetTint(colour.tint);
        bound.SetOverprint(bound.IsNone() ? false : colour.overprint);
        // The components are compared too, so an entry that kept its name but got new values
        // counts as a change.
        const bool same = bound.IsSameIncludingStyle(colour) && bound.c == colour.c &&
                          bound.m == colour.m && bound.y == colour.y && bound.k == colour.k &&
                          bound.tint == colour.tint && bound.overprint == colour.overprint;
        if (!same)
        {
            colour = bound;
            changed = true;
        }
    };
    for (TextAttr& format : rich.formats)
    {
        if (format.hasColour)
            rebind(format.colour);
        if (format.hasOutline)
            rebind(format.outlineColour);
    }
    // The outer values saved in the formats may still hold the old colours, so they are worked out
    // again.
    if (changed)
        ComputeSpanStates(rich.items, rich.formats, rich.base);
}

bool HasSpanColour(const TextAttrArray& formats)
{
    for (const TextAttr& format : formats)
        if (format.hasColour && !format.colour.IsNone())
            return true;
    return false;
}

// An outline counts only if it would show: it needs a colour other than none and a width above
// zero.
bool HasSpanOutline(const TextAttrArray& formats)
{
    for (const TextAttr& format : formats)
        if (format.hasOutline && !format.outlineColour.IsNone() && format.outlineWidth > 0.0)
            return true;
    return false;
}

TextAttr GetMarkBaseFormat(const CustomMark& mark, Montaz* imposition, bool keepColour)
{
    const Barva outline = mark.GetOutputOutlineColour(imposition);
    // These kinds get outline width zero whatever line width the mark has, and so does a mark
    // whose outline colour is none.
    const bool noOutline = mark.kind == CustomMark::KindSide || mark.kind == CustomMark::KindPdf ||
                           mark.kind == CustomMark::KindStrip ||
                           mark.kind == CustomMark::KindBarcode || outline.IsNone();
    TextAttr base(mark.GetOutputFillColour(imposition), outline, 0.0, mark.GetFontName(),
                  mark.fontWeight, mark.fontStyle, mark.height);
    const double width = noOutline ? 0.0 : mark.lineWidth;
    // The same outline goes into both value sets, so it does not matter which of them is active.
    base.SetOutline(outline, width, outline, width, keepColour);
    return base;
}

// The result is a copy: edits to it reach the mark only through StoreMarkRichText.
RichText GetMarkRichText(const CustomMark& mark, Montaz* imposition)
{
    RichText rich;
    rich.base = GetMarkBaseFormat(mark, imposition, false);
    rich.formats.DoCopy(mark.formats);
    rich.SetText(mark.text);
    return rich;
}

void StoreMarkRichText(CustomMark& mark, const RichText& rich)
{
    mark.formats.Clear();
    mark.formats.DoCopy(rich.formats);
    // Compared before the text is overwritten. A change in the formats alone does not set the flag
    // here.
    if (mark.text != rich.text)
        mark.changed = 1;
    mark.text = rich.text;
    // The restart flags follow the text as well as its tokens and fonts.
    mark.UpdateTextFlags();
}

// If ApplyTextAttr refuses the request, the mark is not written to.
bool ApplyMarkTextAttr(CustomMark& mark, TextAttr& attr, int& selStart, int& selEnd,
                       bool lineBreaks, Montaz* imposition)
{
    RichText rich = GetMarkRichText(mark, imposition);
    if (!ApplyTextAttr(rich, attr, selStart, selEnd, lineBreaks))
        return false;
    StoreMarkRichText(mark, rich);
    return true;
}

// The positions count a line break as one character, since no conversion is made here.
bool NormalizeMarkText(CustomMark& mark, int& a, int& b, Montaz* imposition)
{
    RichText rich = GetMarkRichText(mark, imposition);
    const bool changed = NormalizeText(rich, a, b);
    // The span states are brought up to date even when the text stays.
    mark.formats.Clear();
    mark.formats.DoCopy(rich.formats);
    if (changed)
        StoreMarkRichText(mark, rich);
    return changed;
}
