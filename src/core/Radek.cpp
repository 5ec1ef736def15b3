/*
 * Splits a text at its line feeds and appends one record per part.
 */
#include "Radek.h"

namespace
{

constexpr wxChar WrappedTextMark = 0x0001;

} // namespace

Radek::Radek(const wxString& text_) : text(text_) {}

void RadekArray::AddLines(wxString text)
{
    for (;;)
    {
        const size_t feed = text.find(wxS('\n'));
        wxString line = feed == wxString::npos ? text : text.Left(feed);
        if (!line.empty() && line.Last() == WrappedTextMark)
            line.RemoveLast();
        // Added before the end test, so an empty text still yields one line.
        Add(Radek(line));
        if (feed == wxString::npos)
            return;
        text = text.Mid(feed + 1);
        if (text.empty())
            return;
    }
}
