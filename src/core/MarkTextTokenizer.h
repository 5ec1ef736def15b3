#pragma once

// Splits a mark text into its token list: plain runs (kind 0) and tokens
// (kind = token number) with their parameters.

#include "MarkTextToken.h"

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <vector>

// A search forward in one text for a position that later calls may reuse:
// the answer found from one position holds for every later start up to it.
class MarkTextForwardFind
{
public:
    template <typename Search> std::size_t Get(std::size_t from, Search search)
    {
        const bool reusable =
            m_searched && m_from <= from && (m_found == wxString::npos || m_found >= from);
        if (!reusable)
        {
            m_found = search(from);
            m_from = from;
            m_searched = true;
        }
        return m_found;
    }

private:
    bool m_searched = false;
    std::size_t m_from = 0;
    std::size_t m_found = wxString::npos;
};

// What one tokenizer run over a text carries from token to token: the
// parenthesis forms open now, innermost last, and the structures open now.
// A separator or closer is accepted when an opener of its family is open
// anywhere, and a closer ends one of them; the order of the open structures
// does not matter, so they are kept as counts per token number.
class MarkTextParseState
{
public:
    void Clear();

    std::vector<int> parenStack;

    bool IsOpen(int token) const;
    void Open(int token);
    // Ends one open structure of the token; false when none is open.
    bool Close(int token);

    // The first "]" at or after from; npos when none.
    std::size_t NextCloseBracket(const wxString& text, std::size_t from);
    // The first "(" at or after from; npos when none.
    std::size_t NextOpenParen(const wxString& text, std::size_t from);
    // The first parenthesis closer at or after from; npos when none.
    std::size_t NextParenCloser(const wxString& text, std::size_t from,
                                std::size_t* length = nullptr);

private:
    std::array<std::size_t, 87> m_open{};
    MarkTextForwardFind m_closeBracket;
    MarkTextForwardFind m_openParen;
    MarkTextForwardFind m_parenCloser;
};

// The first ")" at or after from that is followed by nothing but blanks and
// then "]": the end of a parenthesis form. npos when there is none; length
// gets the length from the ")" through the "]".
std::size_t FindParenCloser(const wxString& text, std::size_t from, std::size_t* length = nullptr);

// The next place a token may start at or after from: the next "[", or while
// a parenthesis form is open the next parenthesis closer when that comes
// first. npos when there is none.
std::size_t FindNextTokenStart(const wxString& text, std::size_t from, MarkTextParseState& state);

// Recognises a token at index and returns its number, or 0 when the text
// there is no token; length gets the token's length, intParam and strParam
// its parameters. A recognised opener, separator or closer updates state.
int RecogniseMarkToken(const wxString& text, std::size_t index, std::size_t* length, int* intParam,
                       wxString* strParam, MarkTextParseState& state);

// Rebuilds items from text, writing over the items already there so that a
// text edited again and again reuses them. hasField is set false and then
// true when the text holds a field token; hasFormatTags, when given, is set
// true when the text holds a span tag (the caller clears it beforehand).
void ParseMarkText(TextItemArray& items, const wxString& text, bool* hasField,
                   bool* hasFormatTags = nullptr);
