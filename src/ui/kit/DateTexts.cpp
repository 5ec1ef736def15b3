#include "DateTexts.h"

#include "LanguageList.h"
#include "LanguageLocale.h"
#include "MarkTextEval.h"
#include "PredvolbyData.h"

#include <cwctype>
#include <locale.h>
#include <optional>
#include <wctype.h>

namespace
{

const wxString DefaultForm = wxS("%x, %X");

bool IsKnownConversion(wxUniChar c)
{
    static const wxString known = wxS("%ABGHIMSUWXYZabcdgjmpwxyz");
    return known.Find(c) != wxNOT_FOUND;
}

// A character that the format does not hold, to stand for a "%" that the
// C runtime must not read as a conversion; it becomes "%" again afterwards.
wxUniChar ChooseMarker(const wxString& format)
{
    for (const wxUniChar c : wxString(wxS("@#$^&*~+-")))
        if (format.Find(c) == wxNOT_FOUND)
            return c;
    for (int code = 1; code <= 254; ++code)
        if (code != '%' && format.Find(wxUniChar(code)) == wxNOT_FOUND)
            return wxUniChar(code);
    return wxUniChar(1);
}

struct EscapedFormat
{
    wxString text;
    std::optional<wxUniChar> marker;
};

// Each unsupported "%c" becomes marker and c, a final "%" the marker alone;
// nullopt when a character beyond ASCII follows a "%". Only the "%" where
// the walk stands is replaced, so that "%%q" keeps its literal percent sign.
std::optional<EscapedFormat> EscapeUnsupportedConversions(const wxString& format)
{
    EscapedFormat escaped{format, std::nullopt};
    wxString& text = escaped.text;
    const auto marker = [&]()
    {
        if (!escaped.marker)
            escaped.marker = ChooseMarker(format);
        return *escaped.marker;
    };
    for (size_t i = 0; i < text.length(); ++i)
    {
        if (text[i] != '%')
            continue;
        if (i + 1 == text.length())
        {
            text[i] = marker();
            break;
        }
        const wxUniChar c = text[i + 1];
        if (c.GetValue() >= 128)
            return std::nullopt;
        if (!IsKnownConversion(c))
            text[i] = marker();
        ++i;
    }
    return escaped;
}

} // namespace

wxString FormatDateTimeDefault(const wxDateTime& dateTime)
{
    return FormatDateText(dateTime, DefaultForm);
}

wxString FormatDateDefaultLocale(const wxDateTime& dateTime)
{
    return FormatDateTextIn(DateLang, dateTime, DefaultForm);
}

wxString FormatDateTime(const wxDateTime& dateTime, const wxString& format,
                        const wxDateTime::TimeZone& timeZone)
{
    if (format.empty())
        return FormatDateDefaultLocale(dateTime);
    std::optional<EscapedFormat> escaped = EscapeUnsupportedConversions(format);
    if (!escaped)
        return FormatDateDefaultLocale(dateTime);
    wxString& rest = escaped->text;
    const int language = SplitDateFormatLanguage(rest);
    if (rest.empty())
        return FormatDateTextIn(language, dateTime, DefaultForm);
    wxString text = FormatDateTextIn(language, dateTime, rest, timeZone);
    if (escaped->marker)
        text.Replace(wxString(*escaped->marker), wxS("%"));
    return text;
}

wxString CapitalizeFirstLocked(const wxString& text)
{
    if (text.empty())
        return text;
    // The interface language decides the capital ("i" is "İ" in Turkish);
    // its character locale is used for this one conversion, so the process
    // locale and other threads are untouched.
    const LanguageLocale language(UiLanguageId, LC_CTYPE_MASK);
    const wchar_t first = static_cast<wchar_t>(text[0].GetValue());
    const wint_t upper =
        language.IsValid() ? towupper_l(first, language.Get()) : std::towupper(first);
    return wxString(static_cast<wchar_t>(upper)) + text.Mid(1);
}
