/*
 * Builds the items of a parsed mark-text template and recognises span tags among them. The queries
 * go by the kind code and do not parse the text, so the tag constructor sets kind, value and text
 * together.
 */
#include "TextItem.h"

#include <atomic>

namespace
{

std::atomic<MarkTextTokenLookup> g_tokenLookup{nullptr};

} // namespace

void SetMarkTextTokenLookup(MarkTextTokenLookup lookup)
{
    g_tokenLookup.store(lookup);
}

wxString MarkTextToken(int token)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread installs a
    // different lookup meanwhile.
    if (MarkTextTokenLookup lookup = g_tokenLookup.load())
        return lookup(token);
    switch (token)
    {
    case MarkTokenSpanOpen:
        return wxS("[F:");
    case MarkTokenSpanClose:
        return wxS("[/F:");
    default:
        return wxString();
    }
}

wxString FormatSpanTag(bool open, int id)
{
    return wxString::Format(wxS("%s%i]"),
                            MarkTextToken(open ? MarkTokenSpanOpen : MarkTokenSpanClose), id);
}

TextItem::TextItem(const wxString& text_, int kind_, int value_, const wxString& argument_)
    : text(text_), argument(argument_), kind(kind_), value(value_)
{
}

TextItem::TextItem(bool open, int id)
    : text(FormatSpanTag(open, id)), kind(open ? MarkTokenSpanOpen : MarkTokenSpanClose), value(id)
{
}

bool TextItem::IsFormatStart(int* id) const
{
    if (kind != MarkTokenSpanOpen)
        return false;
    // A null output is skipped, so a caller may ask only for the yes or no.
    if (id)
        *id = value;
    return true;
}

bool TextItem::IsFormatEnd(int* id) const
{
    if (kind != MarkTokenSpanClose)
        return false;
    if (id)
        *id = value;
    return true;
}

bool TextItem::GetFormatTag(bool* isStart, int* id) const
{
    if (kind != MarkTokenSpanOpen && kind != MarkTokenSpanClose)
        return false;
    if (isStart)
        *isStart = kind == MarkTokenSpanOpen;
    if (id)
        *id = value;
    return true;
}

// Appends in order and keeps what the list already holds.
void TextItemArray::DoCopy(const TextItemArray& other)
{
    for (const TextItem& item : other)
        Add(item);
}
