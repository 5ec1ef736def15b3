#pragma once

#include "OwningArray.h"

#include <wx/string.h>

// Token numbers of the span tags of the mark-text language.
enum : int
{
    MarkTokenSpanOpen = 54,
    MarkTokenSpanClose = 55,
};

// The token table of the mark-text language (MarkTextToken.h) installs its
// lookup at start (InitTextTokens). Until then only the span tags are known
// ("[F:" and "[/F:"); any other token has an empty text.
using MarkTextTokenLookup = wxString (*)(int token);
void SetMarkTextTokenLookup(MarkTextTokenLookup lookup);
wxString MarkTextToken(int token);

// The text of a span's opening or closing tag, for example "[F:3]".
wxString FormatSpanTag(bool open, int id);

// One piece of a parsed mark-text template: plain text (kind 0) or a token
// of the mark-text language, whose text keeps its brackets.
class TextItem
{
public:
    TextItem(const TextItem& other) = default;
    TextItem& operator=(const TextItem& other) = default;
    TextItem(const wxString& text, int kind, int value, const wxString& argument);
    // A span tag of the format id.
    TextItem(bool open, int id);
    virtual ~TextItem() = default;

    // A span tag: whether it opens (kind 54) or closes (kind 55) a span, and
    // the span id. The outputs are set only when the item is such a tag.
    bool IsFormatStart(int* id) const;
    bool IsFormatEnd(int* id) const;
    bool GetFormatTag(bool* isStart, int* id) const;

    wxString text;
    wxString argument;
    int kind = 0;
    int value = 0;
};

class TextItemArray : public OwningArray<TextItem>
{
public:
    void DoCopy(const TextItemArray& other);
};
