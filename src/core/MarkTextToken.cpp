/*
 * Holds the token texts of the mark-text language and the parsers for tokens that carry a
 * parameter. One table, built on first use, serves both directions: number to text through an
 * array, and whole text to number through a hash map. Tokens with a parameter are left out of the
 * map under their leading text, because their full text varies. The field and span functions build
 * or check such texts, and both rely on ParseWholeInt for the number. InitTextTokens builds the
 * table before it registers the lookup function that reads it.
 */
#include "MarkTextToken.h"

#include <climits>

namespace
{

struct TokenText
{
    int token;
    const char* text;
};

// Every token number with its table text.
constexpr TokenText kTokenTexts[] = {
    {1, "[CMYKCOLORS]"},
    {2, "[CMYKSPOTCOLORS]"},
    {3, "[ONLYSPOT]"},
    {4, "[OUTPUTFILENAME]"},
    {5, "[SIDE]"},
    {6, "[SHEETNR]"},
    {7, "[GROUPNR]"},
    {8, "[INPUTFILENAME]"},
    {9, "[PAGENR]"},
    {10, "[DATE"},
    {11, "[IMPONAME]"},
    {12, "[SHEETTRIM]"},
    {13, "[PAGETRIM]"},
    {14, "[SHEETTRIMX]"},
    {15, "[SHEETNRRESET]"},
    {16, "[GROUPNRRESET]"},
    {17, "[PAGENRINPDF]"},
    {18, "[TOTALSHEETS]"},
    {19, "[TOTALPAGESINPDF]"},
    {20, "[PAGENRINPAGES]"},
    {21, "[TOTALPAGES]"},
    {22, "[SHEETNRBACKNEXT]"},
    {23, "[SHEETNRBACKNEXTRESET]"},
    {24, "[TOTALSHEETSBACKNEXT]"},
    {25, "[FIRSTINPUTNAME]"},
    {26, "[INPUTFILENAMEX]"},
    {27, "[FIRSTINPUTNAMEX]"},
    {28, "[TOTALGROUPCURRENT]"},
    {29, "[SHEETNRINGROUP]"},
    {30, "[TOTALSHEETINGROUP]"},
    {31, "[FORMAT"},
    {32, "[/FORMAT]"},
    {33, "[IF]"},
    {34, "[THEN]"},
    {35, "[ELSE]"},
    {36, "[/IF]"},
    {37, "[SWITCH]"},
    {38, "[CASE]"},
    {39, "[/CASE]"},
    {40, "[DEFAULT]"},
    {41, "[/SWITCH]"},
    {42, "[WIDTH]"},
    {43, "[HEIGHT]"},
    {44, "[SHEETWIDTH]"},
    {45, "[SHEETHEIGHT]"},
    {46, "[WIDTHX]"},
    {47, "[HEIGHTX]"},
    {48, "[SHEETWIDTHX]"},
    {49, "[SHEETHEIGHTX]"},
    {50, "[TOTALPOS]"},
    {51, "[TOTALROWS]"},
    {52, "[TOTALCOLS]"},
    {53, "[TOTALGROUP]"},
    {54, "[F:"},
    {55, "[/F:"},
    {56, "[SUBSTR:"},
    {57, "[/SUBSTR]"},
    {58, "[ISFRONT]"},
    {59, "[ISBACK]"},
    {60, "[ISEMPTY]"},
    {61, "[/ISEMPTY]"},
    {62, "[MARGINLEFT]"},
    {63, "[MARGINRIGHT]"},
    {64, "[MARGINTOP]"},
    {65, "[MARGINBOTTOM]"},
    {66, "[TRIMWIDTH]"},
    {67, "[TRIMHEIGHT]"},
    {68, "[MARGINLEFTX]"},
    {69, "[MARGINRIGHTX]"},
    {70, "[MARGINTOPX]"},
    {71, "[MARGINBOTTOMX]"},
    {72, "[TRIMWIDTHX]"},
    {73, "[TRIMHEIGHTX]"},
    {74, "[COLWIDTHS]"},
    {75, "[/COLWIDTHS]"},
    {76, "[ROWHEIGHTS]"},
    {77, "[/ROWHEIGHTS]"},
    {78, "[UNIT]"},
    {79, "[ISEMPTY("},
    {80, "[FIELD"},
    {81, "[HIDEIFEMPTY"},
    {82, "[<-HIDEIFEMPTY"},
};

// Second spellings that the map knows besides the table texts.
constexpr TokenText kAlternativeTexts[] = {
    {10, "[DATE]"},       {81, "[HIDEIFEMPTY->]"}, {82, "[<-HIDEIFEMPTY]"}, {41, "[ENDSWITCH]"},
    {39, "[ENDCASE]"},    {32, "[ENDFORMAT]"},     {36, "[ENDIF]"},         {57, "[ENDSUBSTR]"},
    {61, "[ENDISEMPTY]"}, {75, "[ENDCOLWIDTHS]"},  {77, "[ENDROWHEIGHTS]"},
};

// Tokens whose table text is only a leading text; they carry a parameter.
bool IsPrefixToken(int token)
{
    switch (token)
    {
    case MarkTokenDate:
    case MarkTokenFormat:
    case MarkTokenSpanOpen:
    case MarkTokenSpanClose:
    case MarkTokenSubstr:
    case MarkTokenField:
    case MarkTokenHideIfEmptyNext:
    case MarkTokenHideIfEmptyPrev:
        return true;
    default:
        return false;
    }
}

// A plain function with no table argument, so that InitTextTokens can register its address as the
// lookup.
wxString TableText(int token)
{
    return GetMarkTextTokenTable().Text(token);
}

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

bool IsAttributeLetter(wxUniChar c)
{
    switch (static_cast<wxChar>(c))
    {
    case 'F':
    case 'f':
    case 'B':
    case 'b':
    case 'I':
    case 'i':
    case 'S':
    case 's':
    case 'C':
    case 'c':
    case 'O':
    case 'o':
        return true;
    default:
        return false;
    }
}

// The caller keeps at <= end, since end - at is unsigned and would wrap. The length test keeps a
// prefix from matching characters beyond end.
bool StartsWithAt(const wxString& text, std::size_t at, std::size_t end, const char* prefix)
{
    const wxString p(prefix);
    return end - at >= p.length() && text.compare(at, p.length(), p) == 0;
}

} // namespace

std::size_t MarkTextTokenTable::Hash::operator()(const wxString& text) const
{
    // FNV-1a over the characters; token texts are short and plain ASCII.
    std::size_t hash = 14695981039346656037ull;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        hash ^= static_cast<std::size_t>(static_cast<wxChar>(*it));
        hash *= 1099511628211ull;
    }
    return hash;
}

MarkTextTokenTable::MarkTextTokenTable()
{
    for (const TokenText& entry : kTokenTexts)
    {
        // The token number is the array index, so numbers in kTokenTexts must stay below Size.
        // Index 0 stays empty.
        m_texts[entry.token] = wxString(entry.text);
        if (!IsPrefixToken(entry.token))
            Put(m_texts[entry.token], entry.token);
    }
    // These spellings go only into the map, so Text keeps returning the main one: "[ENDIF]" is
    // found as 36, but 36 gives "[/IF]". A whole "[DATE]" is found here although its table text is
    // only a leading text.
    for (const TokenText& entry : kAlternativeTexts)
        Put(wxString(entry.text), entry.token);
}

void MarkTextTokenTable::Put(const wxString& text, int token)
{
    // A text put twice keeps the later number.
    m_map[text] = token;
    if (text.length() > m_longest)
        m_longest = text.length();
}

const wxString& MarkTextTokenTable::Text(int token) const
{
    // The result is a reference, so the empty text must outlive the call.
    static const wxString none;
    if (token < 1 || token >= Size)
        return none;
    return m_texts[token];
}

int MarkTextTokenTable::Find(const wxString& text) const
{
    // The longest text at present is "[SHEETNRBACKNEXTRESET]" with 22 characters; anything longer
    // is refused without hashing.
    if (text.length() > m_longest)
        return 0;
    const auto found = m_map.find(text);
    return found == m_map.end() ? 0 : found->second;
}

const MarkTextTokenTable& GetMarkTextTokenTable()
{
    // The language guarantees that a local static is initialised once, even when several threads
    // arrive together.
    static const MarkTextTokenTable table;
    return table;
}

void InitTextTokens()
{
    GetMarkTextTokenTable();
    SetMarkTextTokenLookup(&TableText);
}

wxString MakeFieldToken(int n)
{
    return wxString::Format(wxS("%s%i]"), GetMarkTextTokenTable().Text(MarkTokenField), n);
}

wxString MakeNamedFieldToken(const wxString& name)
{
    return wxString::Format(wxS("%s:%s]"), GetMarkTextTokenTable().Text(MarkTokenField), name);
}

// Tries each "[FIELD" in turn. In "[FIELD[FIELD3]" the first start fails, because "[FIELD3" is no
// number, and the second succeeds with "3", using the same "]" at index 13.
bool ContainsFieldToken(const wxString& text)
{
    const wxString& field = GetMarkTextTokenTable().Text(MarkTokenField);
    std::size_t close = wxString::npos;
    for (std::size_t at = text.find(field); at != wxString::npos; at = text.find(field, at + 1))
    {
        const std::size_t begin = at + field.length();
        // The "]" found for an earlier "[FIELD" serves every later one
        // before it, so a long run of unclosed field starts is read once.
        if (close == wxString::npos || close < begin)
            close = text.find(']', begin);
        // With no "]" after this start there is none after a later one either, so the search can
        // end.
        if (close == wxString::npos)
            return false;
        int number = 0;
        if (ParseWholeInt(text, begin, close, &number))
            return true;
        // The colon itself counts as one character, so "[FIELD:]" has a distance of 1 and fails,
        // while "[FIELD:A]" has 2 and passes.
        if (close - begin > 1 && text[begin] == ':')
            return true;
    }
    return false;
}

bool ParseWholeInt(const wxString& text, std::size_t begin, std::size_t end, int* value)
{
    if (end > text.length() || begin >= end)
        return false;
    std::size_t at = begin;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-')
    {
        negative = text[at] == '-';
        ++at;
    }
    // A sign alone is not a number.
    if (at == end)
        return false;
    long long number = 0;
    for (; at < end; ++at)
    {
        const wxUniChar c = text[at];
        if (!IsDigit(c))
            return false;
        number = number * 10 + (static_cast<int>(c.GetValue()) - '0');
        // The limit is one above INT_MAX so that "-2147483648" gets through while the sign is
        // still unapplied. Testing after each digit also keeps a long run of digits from
        // overflowing the long long.
        if (number > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        number = -number;
    // Without a minus sign, 2147483648 passed the loop and is refused here.
    if (number > INT_MAX || number < INT_MIN)
        return false;
    // A null value makes this a pure check.
    if (value)
        *value = static_cast<int>(number);
    return true;
}

// Reads the tag from left to right: opening, id, attribute letters, bracket. "[F:12Bi]" gives a
// start tag with id 12; the letters are checked but not returned, and they may be absent or
// repeated.
bool ParseFormatTag(const wxString& text, std::size_t begin, std::size_t end, bool* isStart,
                    int* id)
{
    if (end > text.length() || begin >= end || text[end - 1] != ']')
        return false;
    bool start = true;
    std::size_t at = begin;
    if (StartsWithAt(text, begin, end, "[F:"))
        at += 3;
    else if (StartsWithAt(text, begin, end, "[/F:"))
    {
        start = false;
        at += 4;
    }
    else
        return false;
    const std::size_t last = end - 1;
    const std::size_t digits = at;
    // Requiring a first digit other than 0 rules out "[F:]", an id of 0, and a sign, which
    // ParseWholeInt would accept.
    if (at == last || text[at] == '0' || !IsDigit(text[at]))
        return false;
    while (at < last && IsDigit(text[at]))
        ++at;
    int number = 0;
    // The characters are known to be digits, so this fails only for an id above INT_MAX.
    if (!ParseWholeInt(text, digits, at, &number))
        return false;
    for (; at < last; ++at)
    {
        // An earlier "]" or a digit after a letter is no attribute letter, so "[F:1B2]" is
        // refused.
        if (!IsAttributeLetter(text[at]))
            return false;
    }
    // The outputs are written only after the last check, and either pointer may be null.
    if (isStart)
        *isStart = start;
    if (id)
        *id = number;
    return true;
}

bool ParseFormatTag(const wxString& tokenText, bool* isStart, int* id)
{
    return ParseFormatTag(tokenText, 0, tokenText.length(), isStart, id);
}
