#include "DateTexts.h"

#include "LanguageList.h"
#include "LanguageLocale.h"
#include "PredvolbyData.h"

#include <ctime>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <optional>
#include <vector>
#include <wctype.h>

namespace
{

const wxString DefaultForm = wxS("%x, %X");

// The C library writes the date and time, never past MaxDateTextLength; the
// time zone's wall clock is written.
wxString WriteDate(const wxDateTime& when, const wxString& format,
                   const wxDateTime::TimeZone& zone)
{
    if (!when.IsValid() || format.empty())
        return wxString();
    std::tm parts{};
    const std::time_t ticks = when.GetTicks();
    if (zone.IsLocal() && ticks != static_cast<std::time_t>(-1))
        localtime_r(&ticks, &parts);
    else
    {
        // Another zone, or outside the C library's range: the toolkit's own
        // calendar.
        wxDateTime::Tm tm = when.GetTm(zone);
        parts.tm_year = tm.year - 1900;
        parts.tm_mon = static_cast<int>(tm.mon);
        parts.tm_mday = tm.mday;
        parts.tm_hour = tm.hour;
        parts.tm_min = tm.min;
        parts.tm_sec = tm.sec;
        parts.tm_wday = static_cast<int>(tm.GetWeekDay());
        parts.tm_yday = static_cast<int>(when.GetDayOfYear()) - 1;
        parts.tm_isdst = -1;
    }
    // A text that does not fit (a long format, a field width of thousands)
    // comes out empty, as does a format whose text is empty.
    std::vector<wchar_t> text(MaxDateTextLength + 1);
    const std::size_t length = std::wcsftime(text.data(), text.size(), format.wc_str(), &parts);
    return wxString(text.data(), length);
}

// WriteDate with the names of days and months in a listed language,
// switched for the calling thread alone; -1 or a language the system lacks
// writes in the thread's current locale.
wxString WriteDateIn(int language, const wxDateTime& when, const wxString& format,
                     const wxDateTime::TimeZone& zone = wxDateTime::Local)
{
    if (language < 0)
        return WriteDate(when, format, zone);
    const LanguageLocale timeLocale(language, LC_TIME_MASK);
    const ThreadLocaleScope scope(timeLocale);
    return WriteDate(when, format, zone);
}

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
    return WriteDate(dateTime, DefaultForm, wxDateTime::Local);
}

wxString FormatDateDefaultLocale(const wxDateTime& dateTime)
{
    return WriteDateIn(DateLang, dateTime, DefaultForm);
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
        return WriteDateIn(language, dateTime, DefaultForm);
    wxString text = WriteDateIn(language, dateTime, rest, timeZone);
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
