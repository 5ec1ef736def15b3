/*
 * Writes text with simple tags such as <b> or <color=red> into a plain or rich text control.
 * RenderMarkup goes from one '<' to the next and tries the tag table there. On a match,
 * MatchMarkupTag first writes the text pending since the last tag, still in the old style;
 * ApplyTag then changes one running style, which is set on the control for what follows. The
 * indexes runStart and position bound the pending text, and whatever matches no tag stays in it as
 * ordinary text.
 */
#include "MarkupLabels.h"

#include "PaletteFontSize.h"

#include <wx/textctrl.h>

#include <iterator>

namespace
{

// The two control classes write differently: a plain text control appends,
// a rich text control writes at its insertion point. The rich one is found
// by name, so that only programs that link the rich text library pay for
// it.
class MarkupTarget
{
public:
    // Sets at most one of the two pointers. A null control or one of another class leaves both
    // null, which operator bool reports and which turns the other methods into no-ops.
    explicit MarkupTarget(wxWindow* control)
    {
        if (!control)
            return;
        plain = wxDynamicCast(control, wxTextCtrl);
        if (plain)
            return;
        const wxClassInfo* richClass = wxClassInfo::FindClass(wxS("wxRichTextCtrl"));
        if (richClass && control->IsKindOf(richClass))
            rich = dynamic_cast<wxTextCtrlIface*>(control);
    }

    explicit operator bool() const { return plain || rich; }

    void Write(const wxString& text)
    {
        if (plain)
            plain->AppendText(text);
        else if (rich)
            rich->WriteText(text);
    }
    void SetStyle(const wxTextAttr& style)
    {
        if (plain)
            plain->SetDefaultStyle(style);
        else if (rich)
            rich->SetDefaultStyle(style);
    }
    void SetInsertionPoint(long position)
    {
        if (plain)
            plain->SetInsertionPoint(position);
        else if (rich)
            rich->SetInsertionPoint(position);
    }
    void MoveToEnd()
    {
        if (plain)
            plain->SetInsertionPointEnd();
        else if (rich)
            rich->SetInsertionPointEnd();
    }

private:
    wxTextCtrl* plain = nullptr;
    wxTextCtrlIface* rich = nullptr;
};

// A decimal integer that is the whole of its part, with an optional sign.
bool ParseComponent(const wxString& part, int* value)
{
    // Twelve characters at most keep the sum below far inside the range of long long. Blanks are
    // not skipped, so a part such as " 2" is refused.
    if (part.empty() || part.length() > 12)
        return false;
    size_t start = part[0] == '-' || part[0] == '+' ? 1 : 0;
    if (start == part.length())
        return false;
    long long number = 0;
    for (size_t i = start; i < part.length(); ++i)
    {
        if (part[i] < '0' || part[i] > '9')
            return false;
        number = number * 10 + (part[i] - '0');
    }
    // The sign is applied before the wrap, so "-1" gives 255 and "300" gives 44.
    if (part[0] == '-')
        number = -number;
    // Out-of-range values wrap round, negative ones too.
    *value = static_cast<int>(((number % 256) + 256) % 256);
    return true;
}

struct NamedColour
{
    const char* name;
    unsigned char r, g, b;
};

// Names are compared without regard to case. Purple and magenta are the same colour here.
const NamedColour NamedColours[] = {
    {"black", 0, 0, 0},       {"white", 255, 255, 255}, {"green", 0, 255, 0},
    {"gray", 192, 192, 192},  {"yellow", 255, 255, 0},  {"red", 255, 0, 0},
    {"blue", 0, 0, 255},      {"cyan", 0, 255, 255},    {"purple", 255, 0, 128},
    {"magenta", 255, 0, 128},
};

enum class TagEffect
{
    Bold,
    NotBold,
    Italic,
    NotItalic,
    Blue,
    Red,
    DefaultColour,
    Larger,
    NotLarger,
    // The one effect that carries a colour from the text; for it alone RenderMarkup passes
    // MatchMarkupTag a colour to fill.
    ValueColour,
};

struct MarkupTag
{
    const wxChar* text;
    TagEffect effect;
};

// Tried in this order; the first that matches wins.
const MarkupTag Tags[] = {
    {wxS("<b>"), TagEffect::Bold},
    {wxS("</b>"), TagEffect::NotBold},
    {wxS("<i>"), TagEffect::Italic},
    {wxS("</i>"), TagEffect::NotItalic},
    {wxS("<blue>"), TagEffect::Blue},
    {wxS("</blue>"), TagEffect::DefaultColour},
    {wxS("<red>"), TagEffect::Red},
    {wxS("</red>"), TagEffect::DefaultColour},
    {wxS("<l>"), TagEffect::Larger},
    {wxS("</l>"), TagEffect::NotLarger},
    {wxS("<color="), TagEffect::ValueColour},
    {wxS("</color>"), TagEffect::DefaultColour},
};

// Changes one attribute and leaves the others as they are, so a closing </b> keeps a colour set
// inside it. No earlier values are stacked: in "<red><blue>a</blue>b" the b gets the default
// colour, not red.
void ApplyTag(TagEffect effect, const wxColour& parsed, const wxColour& defaultColour,
              wxTextAttr& style)
{
    switch (effect)
    {
    case TagEffect::Bold:
        style.SetFontWeight(wxFONTWEIGHT_BOLD);
        break;
    case TagEffect::NotBold:
        style.SetFontWeight(wxFONTWEIGHT_NORMAL);
        break;
    case TagEffect::Italic:
        style.SetFontStyle(wxFONTSTYLE_ITALIC);
        break;
    case TagEffect::NotItalic:
        style.SetFontStyle(wxFONTSTYLE_NORMAL);
        break;
    case TagEffect::Blue:
        style.SetTextColour(wxColour(0, 0, 255));
        break;
    case TagEffect::Red:
        style.SetTextColour(wxColour(255, 0, 0));
        break;
    case TagEffect::DefaultColour:
        style.SetTextColour(defaultColour);
        break;
    case TagEffect::Larger:
        // Computed from the palette size, not from the style's current size, so a second <l>
        // inside the first makes the text no larger.
        style.SetFontPointSize(GetPaletteFontSize() + 1);
        break;
    case TagEffect::NotLarger:
        style.SetFontPointSize(GetPaletteFontSize());
        break;
    case TagEffect::ValueColour:
        style.SetTextColour(parsed);
        break;
    }
}

} // namespace

bool ParseMarkupColour(const wxString& value, wxColour* colour)
{
    wxString trimmed = value;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty())
        return false;
    for (const NamedColour& named : NamedColours)
        if (trimmed.IsSameAs(named.name, false))
        {
            *colour = wxColour(named.r, named.g, named.b);
            return true;
        }
    if (!trimmed.Lower().StartsWith(wxS("rgb(")) || !trimmed.EndsWith(wxS(")")))
        return false;
    // Cuts off the four characters of "rgb(" and the closing bracket: "rgb(255,0,0)" has 12
    // characters, and the 7 from index 4 are "255,0,0". Both ends were checked above, so the
    // length is at least 5 and the subtraction cannot go below zero. The '\0' turns off wxSplit's
    // escape character.
    const wxArrayString parts = wxSplit(trimmed.Mid(4, trimmed.length() - 5), ',', '\0');
    int rgb[3];
    if (parts.size() != std::size(rgb))
        return false;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!ParseComponent(parts[i], &rgb[i]))
            return false;
    *colour = wxColour(rgb[0], rgb[1], rgb[2]);
    return true;
}

// Without a match it returns false, writes nothing and leaves both indexes alone, so the caller
// can try the next tag at the same place. For "ab<b>cd" with runStart 0 and position 2, the tag
// "<b>" writes "ab" and moves both indexes to 5. The comparison is case-sensitive, so "<B>" is not
// a tag.
bool MatchMarkupTag(wxWindow* control, const wxString& text, int& runStart, int& position,
                    const wxString& tag, wxColour* colour)
{
    if (position < 0 || static_cast<size_t>(position) >= text.length() ||
        text.compare(position, tag.length(), tag) != 0)
        return false;
    size_t length = tag.length();
    if (colour)
    {
        const size_t valueStart = position + tag.length();
        const size_t close = text.find('>', valueStart);
        if (close == wxString::npos || !tag.EndsWith(wxS("=")))
            return false;
        const wxString value = text.Mid(valueStart, close - valueStart);
        if (value.length() < 3 || !ParseMarkupColour(value, colour))
            return false;
        // The tag runs through its '>': for "<color=red>" at position 0, close is 10 and the
        // length 11.
        length = close - position + 1;
    }
    // Without a usable control the pending text is dropped, yet the indexes still advance.
    MarkupTarget target(control);
    if (position > runStart && target)
        target.Write(text.Mid(runStart, position - runStart));
    position += static_cast<int>(length);
    runStart = position;
    return true;
}

// Affects text written afterwards, not what the control already shows.
void SetMarkupStyle(wxWindow* control, const wxTextAttr& style)
{
    MarkupTarget target(control);
    if (target)
        target.SetStyle(style);
}

void RenderMarkup(wxWindow* control, const wxString& text, const wxColour& defaultColour)
{
    MarkupTarget target(control);
    // Also covers a null control, which is dereferenced for its font further down.
    if (!target)
        return;
    // Written after whatever the control holds, in the default colour from
    // the first character on, whatever style an earlier text left behind.
    target.MoveToEnd();
    wxTextAttr style;
    style.SetFont(control->GetFont());
    style.SetTextColour(defaultColour);
    target.SetStyle(style);

    int position = 0;
    int runStart = 0;
    const int length = static_cast<int>(text.length());
    while (position < length)
    {
        // Everything between two '<' characters is skipped here and stays pending, since runStart
        // does not move.
        const size_t open = text.find('<', position);
        if (open == wxString::npos)
            break;
        position = static_cast<int>(open);
        bool matched = false;
        for (const MarkupTag& tag : Tags)
        {
            wxColour parsed;
            const bool takesValue = tag.effect == TagEffect::ValueColour;
            if (!MatchMarkupTag(control, text, runStart, position, tag.text,
                                takesValue ? &parsed : nullptr))
                continue;
            // Must follow the match, which has just written the earlier text; a style set sooner
            // would colour that text as well.
            ApplyTag(tag.effect, parsed, defaultColour, style);
            target.SetStyle(style);
            matched = true;
            break;
        }
        // Steps over a '<' that opens no known tag but keeps it in the pending text: "1 < 2 <b>x"
        // writes "1 < 2 " in one piece when <b> matches.
        if (!matched)
            ++position;
    }
    // The text after the last tag, or the whole text if it had none.
    if (runStart < length)
        target.Write(text.Mid(runStart));
    // Leaves the insertion point at the start, so a further call depends on its MoveToEnd: a rich
    // control would otherwise write the new text before the old.
    target.SetInsertionPoint(0);
}
