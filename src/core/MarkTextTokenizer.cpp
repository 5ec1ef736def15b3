/*
 * Turns a mark text into a list of items in one forward pass. ParseMarkText jumps to the next
 * place a token may start, lets RecogniseMarkToken judge it, writes the plain run before it and
 * then the token, and goes on behind it. Recognition tries the token table first and the
 * leading-text forms second. A MarkTextParseState carries the open structures and remembered
 * search positions along, so openers must be read before their closers and one state serves one
 * text until Clear.
 */
#include "MarkTextTokenizer.h"

#include <algorithm>

namespace
{

const std::size_t npos = wxString::npos;

// end is one past the slice, and at must not exceed it, since the unsigned difference would wrap.
// The length test keeps a prefix from matching characters behind the slice.
bool StartsWithAt(const wxString& text, std::size_t at, std::size_t end, const wxString& prefix)
{
    return end - at >= prefix.length() && text.compare(at, prefix.length(), prefix) == 0;
}

// The ordinary closer that stands for the ")]" of a parenthesis form.
int ParenCloserToken(int opener)
{
    switch (opener)
    {
    case MarkTokenIsEmptyParen:
        return MarkTokenIsEmptyEnd;
    case MarkTokenFormatParen:
        return MarkTokenFormatEnd;
    case MarkTokenSubstrParen:
        return MarkTokenSubstrEnd;
    default:
        return 0;
    }
}

// A token found in the exact-match map: openers open their structure,
// separators and closers need theirs open; 0 when one is missing.
int AcceptExactToken(int token, MarkTextParseState& state)
{
    switch (token)
    {
    case MarkTokenIf:
    case MarkTokenSwitch:
    case MarkTokenIsEmpty:
        state.Open(token);
        return token;
    // Counted under its own number, apart from the bracket form, so a MarkTokenIsEmptyEnd in
    // brackets cannot end it; the stack entry lets a parenthesis closer do that.
    case MarkTokenIsEmptyParen:
        state.parenStack.push_back(token);
        state.Open(token);
        return token;
    case MarkTokenThen:
    case MarkTokenElse:
        return state.IsOpen(MarkTokenIf) ? token : 0;
    case MarkTokenCase:
    case MarkTokenCaseEnd:
    case MarkTokenDefault:
        return state.IsOpen(MarkTokenSwitch) ? token : 0;
    // Close both tests and counts down, so a second closer for one opener gets 0 and stays plain
    // text.
    case MarkTokenFormatEnd:
        return state.Close(MarkTokenFormat) ? token : 0;
    case MarkTokenIfEnd:
        return state.Close(MarkTokenIf) ? token : 0;
    case MarkTokenSwitchEnd:
        return state.Close(MarkTokenSwitch) ? token : 0;
    case MarkTokenSubstrEnd:
        return state.Close(MarkTokenSubstr) ? token : 0;
    case MarkTokenIsEmptyEnd:
        return state.Close(MarkTokenIsEmpty) ? token : 0;
    default:
        return token;
    }
}

// "[FORMAT" and "[SUBSTR:" carry their text up to the final "]" or "(";
// the "(" makes the parenthesis form, which a ")]" closes.
int OpenWithText(const wxString& text, std::size_t index, std::size_t end, std::size_t prefix,
                 int plain, int paren, wxString* strParam, MarkTextParseState& state)
{
    *strParam = text.substr(index + prefix, end - 1 - index - prefix);
    // The last character of the slice decides the form. strParam leaves it out along with the
    // prefix: a slice of 12 with a prefix of 8 gives 12 - 1 - 8 = 3 characters.
    if (text[end - 1] == '(')
    {
        state.parenStack.push_back(paren);
        state.Open(paren);
        return paren;
    }
    state.Open(plain);
    return plain;
}

// The token at index recognised by its leading text; 0 when none fits.
int RecogniseByPrefix(const wxString& text, std::size_t index, std::size_t end, int* intParam,
                      wxString* strParam, MarkTextParseState& state)
{
    const MarkTextTokenTable& table = GetMarkTextTokenTable();
    const std::size_t length = end - index;
    const bool closed = text[end - 1] == ']';
    *intParam = -1;

    const wxString& format = table.Text(MarkTokenFormat);
    if (StartsWithAt(text, index, end, format))
        return OpenWithText(text, index, end, format.length(), MarkTokenFormat,
                            MarkTokenFormatParen, strParam, state);

    bool isStart = false;
    int id = 0;
    if (StartsWithAt(text, index, end, table.Text(MarkTokenSpanOpen)))
    {
        if (!ParseFormatTag(text, index, end, &isStart, &id) || !isStart)
            return 0;
        state.Open(MarkTokenSpanOpen);
        *intParam = id;
        return MarkTokenSpanOpen;
    }
    if (StartsWithAt(text, index, end, table.Text(MarkTokenSpanClose)))
    {
        // Close stands last in the chain so that the count drops only after the tag has parsed as
        // an end tag; a refused tag must leave the state as it was.
        if (!ParseFormatTag(text, index, end, &isStart, &id) || isStart ||
            !state.Close(MarkTokenSpanOpen))
            return 0;
        *intParam = id;
        return MarkTokenSpanClose;
    }

    const wxString& substr = table.Text(MarkTokenSubstr);
    if (StartsWithAt(text, index, end, substr))
        return OpenWithText(text, index, end, substr.length(), MarkTokenSubstr,
                            MarkTokenSubstrParen, strParam, state);

    // The parameters below sit between the leading text and the final "]".
    if (!closed)
        return 0;
    const wxString& field = table.Text(MarkTokenField);
    if (StartsWithAt(text, index, end, field))
    {
        const std::size_t begin = index + field.length();
        int number = 0;
        if (ParseWholeInt(text, begin, end - 1, &number))
        {
            if (number < 1)
                return 0;
            *intParam = number;
            return MarkTokenField;
        }
        // A name needs at least one character after the colon: ":" alone is refused, while ":ab"
        // goes to strParam with its colon.
        if (end - 1 - begin > 1 && text[begin] == ':')
        {
            *strParam = text.substr(begin, end - 1 - begin);
            return MarkTokenField;
        }
        return 0;
    }

    const wxString& hidePrev = table.Text(MarkTokenHideIfEmptyPrev);
    if (StartsWithAt(text, index, end, hidePrev))
    {
        // A "]" directly after the leading text means a count of 1; anything else there must be a
        // whole number of at least 1.
        int count = 1;
        if (length != hidePrev.length() + 1 &&
            (!ParseWholeInt(text, index + hidePrev.length(), end - 1, &count) || count < 1))
            return 0;
        *intParam = count;
        return MarkTokenHideIfEmptyPrev;
    }

    const wxString& hideNext = table.Text(MarkTokenHideIfEmptyNext);
    const wxString arrow(wxS("->]"));
    // The length test keeps the leading text and the arrow from sharing characters; otherwise the
    // number's end could lie before its begin.
    if (StartsWithAt(text, index, end, hideNext) && length >= hideNext.length() + arrow.length() &&
        text.compare(end - arrow.length(), arrow.length(), arrow) == 0)
    {
        int count = 1;
        if (length != hideNext.length() + arrow.length() &&
            (!ParseWholeInt(text, index + hideNext.length(), end - arrow.length(), &count) ||
             count < 1))
            return 0;
        *intParam = count;
        return MarkTokenHideIfEmptyNext;
    }

    const wxString& date = table.Text(MarkTokenDate);
    if (StartsWithAt(text, index, end, date))
    {
        *strParam = text.substr(index + date.length(), end - 1 - index - date.length());
        return MarkTokenDate;
    }
    return 0;
}

} // namespace

void MarkTextParseState::Clear()
{
    // The remembered positions belong to the text last searched, so they go together with the
    // counts before another text is read.
    parenStack.clear();
    m_open.fill(0);
    m_closeBracket = MarkTextForwardFind();
    m_openParen = MarkTextForwardFind();
    m_parenCloser = MarkTextForwardFind();
}

bool MarkTextParseState::IsOpen(int token) const
{
    return token >= 0 && static_cast<std::size_t>(token) < m_open.size() && m_open[token] > 0;
}

void MarkTextParseState::Open(int token)
{
    if (token >= 0 && static_cast<std::size_t>(token) < m_open.size())
        ++m_open[token];
}

bool MarkTextParseState::Close(int token)
{
    // The counts are unsigned: without this test, closing at 0 would wrap to a huge count and
    // later closers would pass.
    if (!IsOpen(token))
        return false;
    --m_open[token];
    return true;
}

std::size_t MarkTextParseState::NextCloseBracket(const wxString& text, std::size_t from)
{
    // A "]" found at 9 from 2 answers any start from 2 to 9 without a search. A result of npos
    // holds for all later starts, so many brackets with no "]" cost one scan, not one each.
    return m_closeBracket.Get(from, [&](std::size_t at) { return text.find(']', at); });
}

std::size_t MarkTextParseState::NextOpenParen(const wxString& text, std::size_t from)
{
    return m_openParen.Get(from, [&](std::size_t at) { return text.find('(', at); });
}

std::size_t MarkTextParseState::NextParenCloser(const wxString& text, std::size_t from,
                                                std::size_t* length)
{
    const std::size_t found =
        m_parenCloser.Get(from, [&](std::size_t at) { return FindParenCloser(text, at); });
    // Only the position is remembered, not the length. Searching again from the hit ends at its
    // first ")", so little is read twice.
    if (length && found != npos)
        FindParenCloser(text, found, length);
    return found;
}

std::size_t FindParenCloser(const wxString& text, std::size_t from, std::size_t* length)
{
    const std::size_t size = text.length();
    for (std::size_t at = text.find(')', from); at != npos; at = text.find(')', at + 1))
    {
        // With ")" at 5, two blanks and "]" at 8, after stops at 8 and the length is 8 + 1 - 5 =
        // 4.
        std::size_t after = at + 1;
        while (after < size && text[after] == ' ')
            ++after;
        if (after < size && text[after] == ']')
        {
            if (length)
                *length = after + 1 - at;
            return at;
        }
    }
    return npos;
}

std::size_t FindNextTokenStart(const wxString& text, std::size_t from, MarkTextParseState& state)
{
    const std::size_t bracket = from < text.length() ? text.find('[', from) : npos;
    if (state.parenStack.empty())
        return bracket;
    const std::size_t closer = state.NextParenCloser(text, from);
    // npos is the largest value of its type, so the smaller of the two is right also when one or
    // both are missing.
    return std::min(bracket, closer);
}

int RecogniseMarkToken(const wxString& text, std::size_t index, std::size_t* length, int* intParam,
                       wxString* strParam, MarkTextParseState& state)
{
    std::size_t unusedLength = 0;
    int unusedInt = 0;
    wxString unusedString;
    length = length ? length : &unusedLength;
    intParam = intParam ? intParam : &unusedInt;
    strParam = strParam ? strParam : &unusedString;
    *length = 0;
    *intParam = 0;
    strParam->clear();
    if (index >= text.length())
        return 0;

    if (text[index] != '[')
    {
        if (state.parenStack.empty() || text[index] != ')')
            return 0;
        std::size_t closerLength = 0;
        if (state.NextParenCloser(text, index, &closerLength) != index)
            return 0;
        // The closer looks the same for each form, so the innermost opener decides which end token
        // it becomes and which count goes down.
        const int opener = state.parenStack.back();
        state.parenStack.pop_back();
        state.Close(opener);
        *length = closerLength;
        *intParam = -1;
        return ParenCloserToken(opener);
    }

    // A bracket that no "]" follows never starts a token: the parameter
    // forms would otherwise take the text's last character for the "]".
    const std::size_t close = state.NextCloseBracket(text, index + 1);
    if (close == npos)
        return 0;
    std::size_t end = close + 1;
    const MarkTextTokenTable& table = GetMarkTextTokenTable();
    // These forms may end at a "(" instead. With "(" at 9 and "]" at 14 the slice ends at 10; a
    // "(" behind the "]" belongs to later text and changes nothing.
    if (StartsWithAt(text, index, end, table.Text(MarkTokenFormat)) ||
        StartsWithAt(text, index, end, table.Text(MarkTokenSubstr)) ||
        StartsWithAt(text, index, end, table.Text(MarkTokenIsEmptyParen)))
    {
        const std::size_t paren = state.NextOpenParen(text, index + 1);
        if (paren != npos && paren < close)
            end = paren + 1;
    }

    int token = 0;
    if (end - index <= table.LongestText())
        token = table.Find(text.substr(index, end - index));
    // A table token whose opener is missing becomes 0 here and is not offered to the prefix forms.
    if (token != 0)
    {
        token = AcceptExactToken(token, state);
        if (token != 0)
            *intParam = 1;
    }
    else
        token = RecogniseByPrefix(text, index, end, intParam, strParam, state);

    if (token == 0)
    {
        *intParam = 0;
        strParam->clear();
        return 0;
    }
    *length = end - index;
    return token;
}

void ParseMarkText(TextItemArray& items, const wxString& text, bool* hasField, bool* hasFormatTags)
{
    if (hasField)
        *hasField = false;
    MarkTextParseState state;
    state.Clear();

    std::size_t count = 0;
    auto emit =
        [&](std::size_t from, std::size_t length, int kind, int intParam, const wxString& strParam)
    {
        if (count < items.GetCount())
        {
            TextItem& item = items[count];
            item.text.assign(text, from, length);
            item.argument = strParam;
            item.kind = kind;
            item.value = intParam;
        }
        else
            items.Add(TextItem(text.substr(from, length), kind, intParam, strParam));
        ++count;
    };

    const wxString none;
    std::size_t pending = 0;
    std::size_t next = FindNextTokenStart(text, 0, state);
    // pending marks the start of the text not yet emitted. In "ab[x]cd" a refused "[x]" leaves it
    // at 0 and the whole text becomes one plain item; an accepted one gives items at 0, 2 and 5.
    // An empty text emits nothing.
    while (pending < text.length())
    {
        if (next == npos)
        {
            emit(pending, text.length() - pending, MarkTokenPlain, 0, none);
            break;
        }
        std::size_t length = 0;
        int intParam = 0;
        wxString strParam;
        const int token = RecogniseMarkToken(text, next, &length, &intParam, &strParam, state);
        if (token == 0)
        {
            // Only the search moves on by one character; pending stays, so the refused character
            // joins the plain run around it.
            next = FindNextTokenStart(text, std::max(pending, next) + 1, state);
            continue;
        }
        if (pending < next)
            emit(pending, next - pending, MarkTokenPlain, 0, none);
        emit(next, length, token, intParam, strParam);
        if ((token == MarkTokenSpanOpen || token == MarkTokenSpanClose) && hasFormatTags)
            *hasFormatTags = true;
        if (token == MarkTokenField && hasField)
            *hasField = true;
        pending = next + length;
        // Recognising the token may have changed parenStack, which decides whether a parenthesis
        // closer counts as a start, so this search has to follow it.
        next = FindNextTokenStart(text, pending, state);
    }
    items.RemoveAt(count, items.GetCount() - count);
}
