#pragma once

// The vocabulary of the mark-text template language: plain text with tokens
// in square brackets that stand for values of the sheet being drawn and for
// structures (conditions, switches, number formats, substrings, emptiness
// tests, format spans). The token table is built once and read-only after
// that, so any thread may use it.

#include "TextItem.h"

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <unordered_map>

// Token numbers. A token's number is the kind of its item in a token list;
// 0 is a plain run. The span tags 54 and 55 are named beside TextItem.
enum : int
{
    MarkTokenPlain = 0,
    MarkTokenCmykColors = 1,
    MarkTokenCmykSpotColors = 2,
    MarkTokenOnlySpot = 3,
    MarkTokenOutputFileName = 4,
    MarkTokenSide = 5,
    MarkTokenSheetNr = 6,
    MarkTokenGroupNr = 7,
    MarkTokenInputFileName = 8,
    MarkTokenPageNr = 9,
    MarkTokenDate = 10,
    MarkTokenImpoName = 11,
    MarkTokenSheetTrim = 12,
    MarkTokenPageTrim = 13,
    MarkTokenSheetTrimX = 14,
    MarkTokenSheetNrReset = 15,
    MarkTokenGroupNrReset = 16,
    MarkTokenPageNrInPdf = 17,
    MarkTokenTotalSheets = 18,
    MarkTokenTotalPagesInPdf = 19,
    MarkTokenPageNrInPages = 20,
    MarkTokenTotalPages = 21,
    MarkTokenSheetNrBackNext = 22,
    MarkTokenSheetNrBackNextReset = 23,
    MarkTokenTotalSheetsBackNext = 24,
    MarkTokenFirstInputName = 25,
    MarkTokenInputFileNameX = 26,
    MarkTokenFirstInputNameX = 27,
    MarkTokenTotalGroupCurrent = 28,
    MarkTokenSheetNrInGroup = 29,
    MarkTokenTotalSheetInGroup = 30,
    MarkTokenFormat = 31,
    MarkTokenFormatEnd = 32,
    MarkTokenIf = 33,
    MarkTokenThen = 34,
    MarkTokenElse = 35,
    MarkTokenIfEnd = 36,
    MarkTokenSwitch = 37,
    MarkTokenCase = 38,
    MarkTokenCaseEnd = 39,
    MarkTokenDefault = 40,
    MarkTokenSwitchEnd = 41,
    MarkTokenWidth = 42,
    MarkTokenHeight = 43,
    MarkTokenSheetWidth = 44,
    MarkTokenSheetHeight = 45,
    MarkTokenWidthX = 46,
    MarkTokenHeightX = 47,
    MarkTokenSheetWidthX = 48,
    MarkTokenSheetHeightX = 49,
    MarkTokenTotalPos = 50,
    MarkTokenTotalRows = 51,
    MarkTokenTotalCols = 52,
    MarkTokenTotalGroup = 53,
    MarkTokenSubstr = 56,
    MarkTokenSubstrEnd = 57,
    MarkTokenIsFront = 58,
    MarkTokenIsBack = 59,
    MarkTokenIsEmpty = 60,
    MarkTokenIsEmptyEnd = 61,
    MarkTokenMarginLeft = 62,
    MarkTokenMarginRight = 63,
    MarkTokenMarginTop = 64,
    MarkTokenMarginBottom = 65,
    MarkTokenTrimWidth = 66,
    MarkTokenTrimHeight = 67,
    MarkTokenMarginLeftX = 68,
    MarkTokenMarginRightX = 69,
    MarkTokenMarginTopX = 70,
    MarkTokenMarginBottomX = 71,
    MarkTokenTrimWidthX = 72,
    MarkTokenTrimHeightX = 73,
    MarkTokenColWidths = 74,
    MarkTokenColWidthsEnd = 75,
    MarkTokenRowHeights = 76,
    MarkTokenRowHeightsEnd = 77,
    MarkTokenUnit = 78,
    MarkTokenIsEmptyParen = 79,
    MarkTokenField = 80,
    MarkTokenHideIfEmptyNext = 81,
    MarkTokenHideIfEmptyPrev = 82,
    // Only in token lists: the parenthesis forms of "[FORMAT" and "[SUBSTR:",
    // whose text ends with "(" and which a ")]" closes.
    MarkTokenFormatParen = 85,
    MarkTokenSubstrParen = 86,
};

// The token texts by number and the exact-match map from whole token texts
// (alternative spellings such as "[ENDIF]" included) to their numbers.
// Tokens that carry a parameter inside their brackets ("[DATE", "[FORMAT",
// "[F:", "[/F:", "[SUBSTR:", "[FIELD", "[HIDEIFEMPTY", "[<-HIDEIFEMPTY")
// are not in the map under their table text; they are recognised by it as a
// leading text.
class MarkTextTokenTable
{
public:
    static constexpr int Size = 83;

    MarkTextTokenTable();

    // The table text of a token number; empty outside 1 to 82.
    const wxString& Text(int token) const;
    // The number of a whole token text, case-sensitive; 0 when unknown.
    int Find(const wxString& text) const;
    // No text in the map is longer: a longer candidate need not be hashed.
    std::size_t LongestText() const { return m_longest; }

private:
    struct Hash
    {
        std::size_t operator()(const wxString& text) const;
    };

    void Put(const wxString& text, int token);

    std::array<wxString, Size> m_texts;
    std::unordered_map<wxString, int, Hash> m_map;
    std::size_t m_longest = 0;
};

// The process's token table. It is built on first use, so a tokenizer run
// never meets an empty table.
const MarkTextTokenTable& GetMarkTextTokenTable();

// Builds the token table and lets the core's token texts come from it; made
// once at start, before other threads read mark texts.
void InitTextTokens();

// "[FIELD" with the field number n: "[FIELD3]".
wxString MakeFieldToken(int n);
// "[FIELD" with a colon and the field name: "[FIELD:Name]".
wxString MakeNamedFieldToken(const wxString& name);
// The text holds a field token: "[FIELD" followed, before the next "]", by a
// decimal integer of any value or by a colon and at least one character.
bool ContainsFieldToken(const wxString& text);

// Checks a span tag text: "[F:" (start) or "[/F:" (end), the id (decimal,
// no leading zero), any of the attribute letters F, B, I, S, C, O in either
// case, and "]" as the only closing bracket. The outputs are set only for a
// valid tag.
bool ParseFormatTag(const wxString& tokenText, bool* isStart, int* id);
// The same check on the characters [begin, end) of text, without a copy.
bool ParseFormatTag(const wxString& text, std::size_t begin, std::size_t end, bool* isStart,
                    int* id);

// Reads [begin, end) of text as a whole decimal integer: an optional sign
// and at least one digit, nothing else, within the range of int.
bool ParseWholeInt(const wxString& text, std::size_t begin, std::size_t end, int* value);
