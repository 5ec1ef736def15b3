/*
 * Writes a display colour entry as one line of text and reads it back. Reading eats the text from
 * the front: each helper cuts its field off what is left, so the calls must follow the order in
 * which ToText writes. The result is assigned only after the last field has passed.
 */
#include "ZBarva.h"

#include <cerrno>
#include <climits>
#include <cwchar>

namespace
{

// A decimal int that fills the whole field.
bool ReadWholeInt(const wxString& field, int& value)
{
    const wxWCharBuffer wide = field.wc_str();
    const wchar_t* start = wide.data();
    wchar_t* end = nullptr;
    // wcstol sets errno on overflow but does not clear it on success, so an older ERANGE would
    // reject a good number.
    errno = 0;
    const long number = std::wcstol(start, &end, 10);
    // An empty field leaves end at start, and "12x" leaves end on the x; both fail. The int limits
    // matter where long is wider than int.
    if (end == start || *end != L'\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

// Cuts the next comma-separated field off the front of rest.
wxString TakeField(wxString& rest)
{
    const int comma = rest.Find(wxS(','));
    if (comma == wxNOT_FOUND)
    {
        // The last field has no comma after it. Emptying rest makes any further call return an
        // empty field, which is how FromText notices a missing active flag.
        wxString field = rest;
        rest.clear();
        return field;
    }
    wxString field = rest.Left(static_cast<size_t>(comma));
    rest = rest.Mid(static_cast<size_t>(comma) + 1);
    return field;
}

// Cuts a colour in CSS form, up to and including its ")", off the front of
// rest; the comma after it goes too.
bool TakeColour(wxString& rest, wxColour& colour)
{
    const int close = rest.Find(wxS(')'));
    if (close == wxNOT_FOUND)
        return false;
    wxColour parsed;
    if (!parsed.Set(rest.Left(static_cast<size_t>(close) + 1)) || !parsed.IsOk())
        return false;
    colour = parsed;
    // Skips the parenthesis and the comma: in "rgb(0, 0, 0),100" close is 11, so rest goes on at
    // 13 with "100".
    rest = rest.Mid(static_cast<size_t>(close) + 2);
    return true;
}

} // namespace

ZBarva::ZBarva() : lineColour(0, 0, 0), fillColour(0, 0, 0) {}

// The pen style comes before the line mode here, unlike in the member order; all three codes are
// ints, so the compiler will not notice a swap.
ZBarva::ZBarva(wxColour lineColour, int penStyle, int lineMode, wxColour fillColour, int fillMode)
    : lineColour(lineColour), fillColour(fillColour), lineMode(lineMode), fillMode(fillMode),
      penStyle(penStyle), active(true)
{
}

bool ZBarva::operator==(const ZBarva& other) const
{
    return lineColour == other.lineColour && fillColour == other.fillColour &&
           lineMode == other.lineMode && fillMode == other.fillMode && penStyle == other.penStyle &&
           active == other.active;
}

wxString ZBarva::ToText() const
{
    return wxString::Format(wxS("%s,%i,%i,%s,%i,%i"), lineColour.GetAsString(wxC2S_CSS_SYNTAX),
                            penStyle, lineMode, fillColour.GetAsString(wxC2S_CSS_SYNTAX), fillMode,
                            active ? 1 : 0);
}

bool ZBarva::FromText(const wxString& text, ZBarva& out)
{
    wxString rest = text;
    wxColour line;
    int style = 0;
    int lineModeRead = 0;
    wxColour fill;
    // The || operators run left to right and stop at the first failure, which keeps the cuts in
    // field order.
    if (!TakeColour(rest, line) || !ReadWholeInt(TakeField(rest), style) ||
        !ReadWholeInt(TakeField(rest), lineModeRead) || !TakeColour(rest, fill))
        return false;

    long fillModeRead = 0;
    if (!TakeField(rest).ToLong(&fillModeRead, 10) || fillModeRead < INT_MIN ||
        fillModeRead > INT_MAX)
        return false;

    const wxString activeField = TakeField(rest);
    if (!activeField.empty())
    {
        long flag = 0;
        if (!activeField.ToLong(&flag, 10) || flag == 0)
            return false;
    }

    out = ZBarva(line, style, lineModeRead, fill, static_cast<int>(fillModeRead));
    return true;
}
