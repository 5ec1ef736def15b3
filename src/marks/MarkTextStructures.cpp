/*
 * Evaluates one structure of a mark text at a time: conditions, switches, number formats,
 * substrings, emptiness tests and lists of column widths or row heights. EvaluateStructure picks
 * the handler by the opener's kind; the handler finds its markers by scanning ahead, sends the
 * inner items back through EvaluateMarkText, appends to out and returns the index where the caller
 * goes on. Only the chosen branch of a condition or switch gets a real character offset, since its
 * text enters the output unaltered; other inner texts are evaluated with offset -1.
 * MarkTextScanMemo carries failed searches from one call to the next.
 */
#include "MarkTextStructures.h"

#include "LengthUnit.h"
#include "MarkTextToken.h"
#include "Montaz.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace
{

// Numbers closer than this count as equal, and a lone number no larger than this counts as zero in
// a condition.
constexpr double NumberTolerance = 1e-5;

int KindAt(const TextItemArray& items, int index)
{
    return items[static_cast<std::size_t>(index)].kind;
}

// The offset of a sub-evaluation whose text lands in the caller's output.
int BranchOffset(int callerOffset, const wxString& callerOut)
{
    // callerOffset is where callerOut begins, so what it already holds is added: offset 10 with 4
    // characters written gives 14. A caller without change points passes its -1 on.
    return callerOffset >= 0 ? callerOffset + static_cast<int>(callerOut.length()) : -1;
}

// An empty range is normal here: two adjacent markers give first = last + 1, which yields empty
// text. The default offset keeps the call from making format change points.
wxString Evaluate(const TextItemArray& items, int first, int last, MarkTextContext& context,
                  int offset = -1)
{
    if (first > last)
        return wxString();
    return EvaluateMarkText(items, first, last, context, offset);
}

// The closer of a nesting family ("[FORMAT", "[SUBSTR:", "[ISEMPTY]") that
// ends the structure opened at index; last + 1 when there is none.
int FindFamilyEnd(const TextItemArray& items, int index, int last, int opener1, int opener2,
                  int closer)
{
    // Both opener spellings raise the level, so a nested structure of the same family consumes its
    // own closer. Other families are not looked at.
    int level = 0;
    for (int j = index + 1; j <= last; ++j)
    {
        const int kind = KindAt(items, j);
        if (kind == opener1 || kind == opener2)
            ++level;
        else if (kind == closer)
        {
            if (level == 0)
                return j;
            --level;
        }
    }
    return last + 1;
}

// Walks a switch: the next item at depth 0 from `from` whose kind is one of
// the wanted ones; nested switches are skipped. -1 when none.
int FindInSwitch(const TextItemArray& items, int from, int last, std::initializer_list<int> wanted)
{
    // A switch end at depth 0 stops the walk only when it is among the wanted kinds; otherwise the
    // walk passes it and goes on.
    int depth = 0;
    for (int j = from; j <= last; ++j)
    {
        const int kind = KindAt(items, j);
        if (kind == MarkTokenSwitch)
        {
            ++depth;
            continue;
        }
        if (kind == MarkTokenSwitchEnd && depth > 0)
        {
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (std::find(wanted.begin(), wanted.end(), kind) != wanted.end())
            return j;
    }
    return -1;
}

// Splits the items at the then, else and end markers and evaluates just the branch that applies.
// Without a then marker nothing is written and only the opener is consumed, so the items after it
// are left to the caller.
int EvaluateIf(const TextItemArray& items, int index, int last, MarkTextContext& context,
               int callerOffset, wxString& out, MarkTextScanMemo& memo)
{
    int then = -1;
    // A search that found no then marker from one index would also fail from a later one with the
    // same last item. Remembering the lowest such index spares a row of unfinished openers from
    // scanning the rest of the list again each time.
    if (index + 1 < memo.noThenFrom)
        for (int j = index + 1; j <= last && then < 0; ++j)
            if (KindAt(items, j) == MarkTokenThen)
                then = j;
    if (then < 0)
    {
        memo.noThenFrom = std::min(memo.noThenFrom, index + 1);
        return index + 1;
    }
    // The result must be compared with 1: EvaluateCondition answers 1 for true and 2 for false,
    // and both would convert to true.
    const bool condition = EvaluateCondition(items, index + 1, then - 1, context) == 1;

    // Until a closer is found the structure is taken to reach the last item, so an unclosed branch
    // still runs to the end. Nested ifs are counted so that their else and end markers are not
    // taken for this one's.
    int elseAt = -1;
    int end = last + 1;
    int level = 0;
    for (int j = then + 1; j <= last; ++j)
    {
        const int kind = KindAt(items, j);
        if (kind == MarkTokenIf)
            ++level;
        else if (kind == MarkTokenIfEnd)
        {
            if (level == 0)
            {
                end = j;
                break;
            }
            --level;
        }
        else if (kind == MarkTokenElse && level == 0 && elseAt < 0)
            elseAt = j;
    }
    // Taken before anything is appended, while the length of out is still the place where the
    // branch will start.
    const int offset = BranchOffset(callerOffset, out);
    if (condition)
        out += Evaluate(items, then + 1, (elseAt >= 0 ? elseAt : end) - 1, context, offset);
    else if (elseAt >= 0)
        out += Evaluate(items, elseAt + 1, end - 1, context, offset);
    // For an unclosed structure this is last + 2, so a caller has to test for an index beyond
    // last, not for last + 1 exactly.
    return end + 1;
}

// Evaluates the switched value once, then walks the markers, comparing each case value with it
// until one matches. Case values may stand in a row before one case end, as in case A, case B,
// case end, body; a match on A or B then yields the same body. The text written is that of the
// first matching case, or of the default when none matches.
int EvaluateSwitch(const TextItemArray& items, int index, int last, MarkTextContext& context,
                   int callerOffset, wxString& out, MarkTextScanMemo& memo)
{
    if (index + 1 >= memo.noSwitchMarkerFrom)
        return index + 1;
    const int firstMarker = FindInSwitch(items, index + 1, last,
                                         {MarkTokenCase, MarkTokenDefault, MarkTokenSwitchEnd});
    if (firstMarker < 0)
    {
        // Only when no marker stands anywhere ahead, at whatever depth, can
        // a later switch skip the search.
        bool any = false;
        for (int j = index + 1; j <= last && !any; ++j)
        {
            const int kind = KindAt(items, j);
            any = kind == MarkTokenCase || kind == MarkTokenDefault || kind == MarkTokenSwitchEnd;
        }
        if (!any)
            memo.noSwitchMarkerFrom = index + 1;
        return index + 1;
    }
    // A switch that closes before its first case or default has nothing to choose from: only the
    // opener is consumed, and its contents are left to the caller.
    if (KindAt(items, firstMarker) == MarkTokenSwitchEnd)
        return index + 1;
    const wxString value = Evaluate(items, index + 1, firstMarker - 1, context);

    // State of the walk: valueStart is the first item of the case value being read, or -1 when
    // none is open, as inside a default body. lastHandled is the furthest marker dealt with, from
    // which the closing marker is sought at the end.
    int defaultAt = -1;
    int valueStart = -1;
    int lastHandled = firstMarker;
    bool matched = false;
    if (KindAt(items, firstMarker) == MarkTokenDefault)
        defaultAt = firstMarker;
    else
        valueStart = firstMarker + 1;

    int depth = 0;
    for (int k = firstMarker + 1; k <= last && !matched; ++k)
    {
        const int kind = KindAt(items, k);
        if (kind == MarkTokenSwitch)
        {
            ++depth;
            continue;
        }
        if (kind == MarkTokenSwitchEnd)
        {
            if (depth == 0)
            {
                lastHandled = k;
                break;
            }
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        // A default is only noted here. Its body waits until the remaining cases have been
        // compared, so a default written first does not win over a later match.
        if (kind == MarkTokenDefault)
        {
            defaultAt = k;
            lastHandled = k;
            valueStart = -1;
            continue;
        }
        if (kind != MarkTokenCase && kind != MarkTokenCaseEnd)
            continue;
        lastHandled = k;
        if (valueStart < 0)
        {
            // After a default body a new case value starts at its "[CASE]".
            if (kind == MarkTokenCase)
                valueStart = k + 1;
            continue;
        }
        // The value ends at either marker: a case end is followed by the body, while another case
        // begins an alternative value for the same body.
        const wxString caseValue = Evaluate(items, valueStart, k - 1, context);
        if (SameTextOrNumber(caseValue, value))
        {
            // When the match ended at another case marker, the remaining alternatives are skipped
            // unevaluated to reach the case end where the shared body starts.
            int bodyMarker = k;
            if (kind == MarkTokenCase)
                bodyMarker = FindInSwitch(items, k + 1, last, {MarkTokenCaseEnd});
            const int bodyEnd =
                bodyMarker < 0 ? -1
                               : FindInSwitch(items, bodyMarker + 1, last,
                                              {MarkTokenCase, MarkTokenDefault, MarkTokenSwitchEnd});
            // A body counts only when a following case, default or switch end closes it. Otherwise
            // the match is dropped, nothing is written and the walk goes on with no case value
            // open.
            if (bodyEnd >= 0)
            {
                out += Evaluate(items, bodyMarker + 1, bodyEnd - 1, context,
                                BranchOffset(callerOffset, out));
                matched = true;
                lastHandled = bodyEnd;
                break;
            }
            valueStart = -1;
            continue;
        }
        if (kind == MarkTokenCaseEnd)
        {
            // Skip the body up to the next case, noting a default met.
            const int next = FindInSwitch(items, k + 1, last,
                                          {MarkTokenCase, MarkTokenDefault, MarkTokenSwitchEnd});
            if (next < 0)
            {
                lastHandled = last + 1;
                break;
            }
            if (KindAt(items, next) == MarkTokenDefault)
            {
                // The main walk meets the default and goes on from there.
                k = next - 1;
                valueStart = -1;
                continue;
            }
            if (KindAt(items, next) == MarkTokenSwitchEnd)
            {
                lastHandled = next;
                break;
            }
            // The walk resumes after the next case marker, with that case's value open.
            valueStart = next + 1;
            lastHandled = next;
            k = next;
            continue;
        }
        valueStart = k + 1;
    }

    if (!matched && defaultAt >= 0)
    {
        const int end = FindInSwitch(items, defaultAt + 1, last,
                                     {MarkTokenCase, MarkTokenCaseEnd, MarkTokenSwitchEnd});
        if (end >= 0)
            out += Evaluate(items, defaultAt + 1, end - 1, context, BranchOffset(callerOffset, out));
        // Moves forward only. A default that stands before the cases ends earlier than the walk
        // did: with its end at item 5 and the walk at item 12, the closer must still be sought
        // from 12.
        if (end >= 0 && end > lastHandled)
            lastHandled = end;
    }
    // Has to come before the kind is read: lastHandled may be last + 1, which can lie outside the
    // list.
    if (lastHandled > last)
        return last + 1;
    if (KindAt(items, lastHandled) == MarkTokenSwitchEnd)
        return lastHandled + 1;
    // After a match, cases may remain before the closer. They are skipped without being evaluated;
    // an unclosed switch uses up all items to last.
    const int close = FindInSwitch(items, lastHandled + 1, last, {MarkTokenSwitchEnd});
    return close < 0 ? last + 1 : close + 1;
}

// Reads a decimal integer made of digits only; 0 when the text is empty or
// is not such a number.
int ReadSpecNumber(const wxString& text)
{
    if (text.empty())
        return 0;
    int value = 0;
    for (const wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return 0;
        // Capping after each digit keeps the product at 10000009 at most, so a long row of digits
        // cannot overflow the int.
        value = value * 10 + static_cast<int>(c.GetValue() - '0');
        // Past the bound the exact number no longer matters.
        if (value > 1000000)
            value = 1000000;
    }
    return value;
}

// The width of the columns or rows of a free layout: spans of positions
// that overlap on the axis, from the left (or top).
bool NextSpan(const Montaz& m, bool columns, double from, bool all, std::vector<int>& used,
              double& low, double& high)
{
    // Slack of 0.0005 mm in the imposition's unit, so that edges meant to coincide do so despite
    // rounding.
    const double tolerance = ConvertUnit(0.0005, UnitMillimetre, m.unit);
    auto start = [&](const Pozice& p) { return columns ? p.GetLeft() : p.GetTop(); };
    auto size = [&](const Pozice& p) { return columns ? p.GetWidth() : p.GetHeight(); };
    const unsigned count = m.GetPositionCount();
    int found = -1;
    for (unsigned i = 0; i < count; ++i)
    {
        const Pozice& p = m.GetPosition(i);
        // With all set, from is ignored and the leftmost or topmost position begins the list, even
        // at a negative coordinate. Later calls pass the previous far edge as from.
        if (!all && !(start(p) > from - tolerance))
            continue;
        if (found < 0 || start(p) < start(m.GetPosition(static_cast<unsigned>(found))) - tolerance)
            found = static_cast<int>(i);
    }
    if (found < 0)
        return false;
    const Pozice& first = m.GetPosition(static_cast<unsigned>(found));
    low = start(first);
    high = low + size(first);
    // Grows the span by a position that starts inside it and reaches beyond its far edge, until
    // none does. Positions at 0 to 50 and 40 to 90 give one span of 0 to 90; one starting at 90
    // merely touches it and becomes the next span, with gap 0. Each step moves the far edge
    // outward, so the loop ends.
    for (;;)
    {
        int extend = -1;
        for (unsigned i = 0; i < count && extend < 0; ++i)
        {
            if (std::find(used.begin(), used.end(), static_cast<int>(i)) != used.end())
                continue;
            const Pozice& p = m.GetPosition(i);
            if (start(p) > low - tolerance && start(p) < high - tolerance &&
                start(p) + size(p) > high + tolerance)
                extend = static_cast<int>(i);
        }
        if (extend < 0)
            break;
        used.push_back(extend);
        const Pozice& p = m.GetPosition(static_cast<unsigned>(extend));
        high = start(p) + size(p);
    }
    return true;
}

wxString SeparatorWithGap(const wxString& separator, double gap, int unit)
{
    if (separator.find(wxS("[GAP]")) == wxString::npos)
        return separator;
    // Every "[GAP]" in the separator receives the same number, rounded to the decimals of the
    // unit.
    wxString text = separator;
    wxString value;
    FormatDouble(value, gap, UnitDecimals(unit), true, -1);
    text.Replace(wxS("[GAP]"), value);
    return text;
}

wxString LengthText(double value, int unit)
{
    wxString out;
    FormatDouble(out, value, UnitDecimals(unit), true, -1);
    return out;
}

// Lists the widths or heights with the separator between neighbours. A free layout has no grid to
// read, so its sizes come from the spans NextSpan finds; otherwise they come from the first row or
// first column. On the back, columns are listed in reverse order.
wxString SizeList(const MarkTextContext& context, bool columns, const wxString& separator)
{
    const Montaz& m = *context.imposition;
    const int unit = m.unit;
    wxString text;
    if (m.IsFreeLayout())
    {
        std::vector<int> used;
        double low = 0.0;
        double high = 0.0;
        double previousHigh = 0.0;
        double previousLow = 0.0;
        bool any = false;
        const bool reverse = columns && context.back;
        // Every span starts after the previous one's far edge, so the list
        // ends within the number of positions.
        for (unsigned guard = 0; guard <= m.GetPositionCount(); ++guard)
        {
            if (!NextSpan(m, columns, any ? previousHigh : 0.0, !any, used, low, high))
                break;
            // A span narrower than the tolerance can be found again from its own far edge: one
            // from 10 to 10.0002 mm starts after 10.0002 - 0.0005. The repeat ends the list
            // instead of being added.
            if (any && std::fabs(low - previousLow) < 1e-9 && std::fabs(high - previousHigh) < 1e-9)
                break;
            wxString piece;
            if (any)
                piece = SeparatorWithGap(separator, low - previousHigh, unit);
            // On the back each new width goes in front, followed by its separator, so columns A,
            // B, C read C, B, A and each gap still stands between the two columns it separates.
            const wxString width = LengthText(high - low, unit);
            if (reverse)
                text = width + piece + text;
            else
                text += piece + width;
            previousLow = low;
            previousHigh = high;
            any = true;
        }
        return text;
    }
    // A negative count is raised to 0 first; converted to unsigned directly it would become a huge
    // number of columns.
    const unsigned count = static_cast<unsigned>(std::max(0, columns ? m.columnscount : m.rowscount));
    if (columns && context.back)
    {
        for (unsigned c = count; c >= 1; --c)
        {
            // GetColumnGap(c) is used as the gap between columns c - 1 and c, so in descending
            // order it follows the width of column c, and column 1 has none after it.
            text += LengthText(m.GetPositionAt(1, c).GetWidth(), unit);
            if (c > 1)
                text += SeparatorWithGap(separator, m.GetColumnGap(c), unit);
        }
        return text;
    }
    for (unsigned i = 1; i <= count; ++i)
    {
        if (i > 1)
            text += SeparatorWithGap(separator, columns ? m.GetColumnGap(i) : m.GetRowGap(i), unit);
        text += LengthText(columns ? m.GetPositionAt(1, i).GetWidth()
                                   : m.GetPositionAt(i, 1).GetHeight(),
                           unit);
    }
    return text;
}

// The items between opener and closer form the separator; with none between them it is empty and
// the sizes run together. Without a closer the list uses a comma and a space, and only the opener
// is consumed.
int EvaluateSizeList(const TextItemArray& items, int index, int last, MarkTextContext& context,
                     wxString& out, MarkTextScanMemo& memo)
{
    const bool columns = KindAt(items, index) == MarkTokenColWidths;
    const int closer = columns ? MarkTokenColWidthsEnd : MarkTokenRowHeightsEnd;
    // Columns and rows have different closers, so a failed search for one says nothing about the
    // other and each keeps its own memo.
    int& noEndFrom = columns ? memo.noColumnsEndFrom : memo.noRowsEndFrom;
    int end = -1;
    if (index + 1 < noEndFrom)
        for (int j = index + 1; j <= last && end < 0; ++j)
            if (KindAt(items, j) == closer)
                end = j;
    if (end < 0)
        noEndFrom = std::min(noEndFrom, index + 1);
    const wxString separator = end < 0 ? wxString(wxS(", ")) : Evaluate(items, index + 1, end - 1, context);
    const wxString list = SizeList(context, columns, separator);
    // Tabs from the separator do not reach the output; other characters, line breaks included, do.
    for (const wxUniChar c : list)
        if (c != '\t')
            out += c;
    return end < 0 ? index + 1 : end + 1;
}

} // namespace

// Has to agree with the cases of EvaluateStructure: a kind listed only here would fall to its
// default branch, which consumes the opener and writes nothing.
bool IsStructureOpener(int kind)
{
    switch (kind)
    {
    case MarkTokenFormat:
    case MarkTokenFormatParen:
    case MarkTokenIf:
    case MarkTokenSwitch:
    case MarkTokenSubstr:
    case MarkTokenSubstrParen:
    case MarkTokenIsEmpty:
    case MarkTokenIsEmptyParen:
    case MarkTokenColWidths:
    case MarkTokenRowHeights:
        return true;
    default:
        return false;
    }
}

// Text equality is tried first, so two empty texts match. "2,5" matches "2.5" as a number, but an
// empty text does not match "0", because it is no number.
bool SameTextOrNumber(const wxString& a, const wxString& b)
{
    if (a == b)
        return true;
    double x = 0.0;
    double y = 0.0;
    return ParseNumber(&x, a) && ParseNumber(&y, b) && std::fabs(x - y) < NumberTolerance;
}

// Splits the items at one comparison operator, evaluates both sides and compares them as numbers
// when both are numbers, else as texts. Answers 1 for true and 2 for false.
int EvaluateCondition(const TextItemArray& items, int first, int last, MarkTextContext& context)
{
    enum Op
    {
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual
    };
    struct Operator
    {
        const char* text;
        Op op;
    };
    // The order decides the split, as each operator is sought through all items before the next is
    // tried. Longer ones come before those they contain: with "=" first, "a<=b" would split into
    // "a<" and "b".
    static const Operator operators[] = {{"==", Equal},  {"<>", NotEqual},     {"!=", NotEqual},
                                         {"<=", LessEqual}, {"<", Less},       {">=", GreaterEqual},
                                         {">", Greater},  {"=", Equal}};
    int run = -1;
    std::size_t at = wxString::npos;
    Op op = Equal;
    std::size_t opLength = 0;
    for (const Operator& candidate : operators)
    {
        for (int j = first; j <= last && run < 0; ++j)
        {
            const TextItem& item = items[static_cast<std::size_t>(j)];
            // Only plain text is searched, before any evaluation, so a "<" or "=" that comes out
            // of a field's value does not act as an operator.
            if (item.kind != MarkTokenPlain)
                continue;
            const std::size_t found = item.text.find(wxString(candidate.text));
            if (found != wxString::npos)
            {
                run = j;
                at = found;
                op = candidate.op;
                opLength = std::char_traits<char>::length(candidate.text);
            }
        }
        if (run >= 0)
            break;
    }

    // Without an operator the text itself decides: a number is true unless it is about zero, and
    // other text is true unless empty. So "0" and "" are false, and "no" is true.
    if (run < 0)
    {
        const wxString text = Evaluate(items, first, last, context);
        double value = 0.0;
        if (ParseNumber(&value, text))
            return std::fabs(value) > NumberTolerance ? 1 : 2;
        return text.empty() ? 2 : 1;
    }

    const TextItem& holder = items[static_cast<std::size_t>(run)];
    // The item holding the operator is cut in two, so each side is built as a list of its own and
    // items stays unchanged. An empty part is left out; a side with no items then has -1 as its
    // last index and evaluates to empty text.
    TextItemArray left;
    for (int j = first; j < run; ++j)
        left.Add(items[static_cast<std::size_t>(j)]);
    const wxString before = holder.text.Left(at);
    if (!before.empty())
        left.Add(TextItem(before, MarkTokenPlain, 0, wxString()));
    TextItemArray right;
    const wxString after = holder.text.Mid(at + opLength);
    if (!after.empty())
        right.Add(TextItem(after, MarkTokenPlain, 0, wxString()));
    for (int j = run + 1; j <= last; ++j)
        right.Add(items[static_cast<std::size_t>(j)]);
    const wxString l = Evaluate(left, 0, static_cast<int>(left.GetCount()) - 1, context);
    const wxString r = Evaluate(right, 0, static_cast<int>(right.GetCount()) - 1, context);

    bool result = false;
    double x = 0.0;
    double y = 0.0;
    if (ParseNumber(&x, l) && ParseNumber(&y, r))
    {
        // Values within the tolerance count as equal in the ordered comparisons too: 1 against
        // 1.000005 is not less, but is less or equal.
        switch (op)
        {
        case Equal:
            result = std::fabs(x - y) < NumberTolerance;
            break;
        case NotEqual:
            result = std::fabs(x - y) > NumberTolerance;
            break;
        case Less:
            result = y > x + NumberTolerance;
            break;
        case LessEqual:
            result = x <= y + NumberTolerance;
            break;
        case Greater:
            result = x > y + NumberTolerance;
            break;
        case GreaterEqual:
            result = y <= x + NumberTolerance;
            break;
        }
    }
    else
    {
        // One side that is no number is enough to compare as text, character by character: "10a"
        // is then less than "9", although 10 is not less than 9.
        const int order = l.compare(r);
        switch (op)
        {
        case Equal:
            result = l == r;
            break;
        case NotEqual:
            result = l != r;
            break;
        case Less:
            result = order < 0;
            break;
        case LessEqual:
            result = order <= 0;
            break;
        case Greater:
            result = order > 0;
            break;
        case GreaterEqual:
            result = order >= 0;
            break;
        }
    }
    return result ? 1 : 2;
}

// The spec is an integer width, then optionally a point or comma and the decimals, with "#" asking
// for zeros to fill them. Limits permitting, ":5.2#" turns "3,5" into "00003.50". A value that is
// no number comes back unchanged.
wxString ApplyNumberFormat(const wxString& spec, const wxString& value)
{
    int width = 0;
    int decimals = 0;
    bool fixed = false;
    bool comma = false;
    if (!spec.empty())
    {
        wxString s = spec;
        const wxUniChar c0 = s[0];
        // One leading character that is neither a digit nor a separator is dropped, such as a
        // colon before the width.
        if (!(c0 >= '0' && c0 <= '9') && c0 != '.' && c0 != ',')
            s.erase(0, 1);
        wxString widthPart = s;
        wxString decimalPart;
        std::size_t split = s.find('.');
        if (split == wxString::npos)
        {
            split = s.find(',');
            if (split != wxString::npos)
                comma = true;
        }
        if (split != wxString::npos)
        {
            widthPart = s.Left(split);
            decimalPart = s.Mid(split + 1);
        }
        width = ReadSpecNumber(widthPart);
        if (decimalPart.find('#') != wxString::npos)
        {
            // The "#" must go before the digits are read, because ReadSpecNumber answers 0 for a
            // text with any other character in it.
            fixed = true;
            decimalPart.Replace(wxS("#"), wxString());
        }
        decimals = ReadSpecNumber(decimalPart);
    }
    // These limits bound how many zeros a spec can add below.
    width = std::min(width, MaxFormatWidth);
    decimals = std::min(decimals, MaxFormatDecimals);

    double number = 0.0;
    if (!ParseNumber(&number, value))
        return value;
    wxString text;
    FormatDouble(text, number, decimals, true, -1);
    // The sign stands before the zeros that fill the integer digits.
    wxString sign;
    if (text.StartsWith(wxS("-")))
    {
        sign = wxS("-");
        text.erase(0, 1);
    }
    // The width counts integer digits only, without sign, point or decimals: with width 3, -5
    // becomes "-005" and 3.5 becomes "003.5".
    const std::size_t point = text.find('.');
    const std::size_t integerDigits = point == wxString::npos ? text.length() : point;
    if (integerDigits < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - integerDigits, '0');
    if (fixed)
    {
        // Sought again because the zeros inserted in front have moved the point.
        std::size_t p = text.find('.');
        if (p == wxString::npos)
        {
            text += '.';
            p = text.length() - 1;
        }
        const std::size_t have = text.length() - p - 1;
        if (have < static_cast<std::size_t>(decimals))
            text.append(static_cast<std::size_t>(decimals) - have, '0');
    }
    // Comes last, as the steps above look for a point.
    if (comma)
        text.Replace(wxS("."), wxS(","));
    return sign + text;
}

// The bounds are a start and an end index, counted from 0 and both inclusive, and each may be an
// expression. With ":LEN-3,LEN-1" the value "ABCDEF" has length 6, so the bounds become 3 and 5
// and the result is "DEF".
wxString ApplySubstring(const wxString& bounds, const wxString& value)
{
    const int length = static_cast<int>(value.length());
    wxString b = bounds;
    // Must precede the removal of a leading character: "LEN-3" becomes "6-3" and is kept whole,
    // whereas removing first would take the "L" and spoil the name.
    b.Replace(wxS("LEN"), wxString::Format("%i", length));
    if (!b.empty() && !(b[0] >= '0' && b[0] <= '9'))
        b.erase(0, 1);
    const std::size_t comma = b.find(',');
    int start = 0;
    const wxString startPart = comma == wxString::npos ? b : b.Left(comma);
    if (startPart.empty() || !EvaluateIntExpression(&start, startPart))
        start = 0;
    // Without an end the substring runs to the last character. An end that cannot be evaluated has
    // the same effect, since length is cut back to length - 1 below.
    int end = length - 1;
    if (comma != wxString::npos && comma + 1 < b.length())
    {
        if (!EvaluateIntExpression(&end, b.Mid(comma + 1)))
            end = length;
    }
    // Also catches an empty value, where length is 0 and no start is valid.
    if (start < 0 || start >= length)
        return wxString();
    if (end >= length)
        end = length - 1;
    // An end just before the start means zero characters, so "2,1" gives empty text. An end
    // further back is treated as no end: "2,0" gives everything from index 2.
    if (end == start - 1)
        return wxString();
    if (end < start - 1)
        end = length - 1;
    return value.Mid(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start + 1));
}

// Callers go on at the returned index, which can be last + 2 when a structure has no closer.
int EvaluateStructure(const TextItemArray& items, int index, int last, MarkTextContext& context,
                      int callerOffset, wxString& out, MarkTextScanMemo& memo)
{
    const TextItem& opener = items[static_cast<std::size_t>(index)];
    switch (opener.kind)
    {
    case MarkTokenIf:
        return EvaluateIf(items, index, last, context, callerOffset, out, memo);
    case MarkTokenSwitch:
        return EvaluateSwitch(items, index, last, context, callerOffset, out, memo);
    case MarkTokenColWidths:
    case MarkTokenRowHeights:
        return EvaluateSizeList(items, index, last, context, out, memo);
    case MarkTokenFormat:
    case MarkTokenFormatParen:
    {
        const int end =
            FindFamilyEnd(items, index, last, MarkTokenFormat, MarkTokenFormatParen, MarkTokenFormatEnd);
        // The inner text is evaluated without an offset because formatting changes its length, so
        // character positions inside it would not hold in the output. The same goes for the
        // substring below.
        out += ApplyNumberFormat(opener.argument, Evaluate(items, index + 1, end - 1, context));
        return end + 1;
    }
    case MarkTokenSubstr:
    case MarkTokenSubstrParen:
    {
        const int end =
            FindFamilyEnd(items, index, last, MarkTokenSubstr, MarkTokenSubstrParen, MarkTokenSubstrEnd);
        out += ApplySubstring(opener.argument, Evaluate(items, index + 1, end - 1, context));
        return end + 1;
    }
    case MarkTokenIsEmpty:
    case MarkTokenIsEmptyParen:
    {
        const int end = FindFamilyEnd(items, index, last, MarkTokenIsEmpty, MarkTokenIsEmptyParen,
                                      MarkTokenIsEmptyEnd);
        // Writes a digit rather than the inner text, so the result can serve as a condition: "0"
        // is false there and "1" is true.
        out += Evaluate(items, index + 1, end - 1, context).empty() ? wxS("1") : wxS("0");
        return end + 1;
    }
    default:
        return index + 1;
    }
}
