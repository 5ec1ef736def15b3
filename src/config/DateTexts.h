#pragma once

#include <cstddef>

#include <wx/datetime.h>
#include <wx/string.h>

// Date texts in the user's date language or in a language named by the
// format itself ("DE:%d. %B %Y"): the one formatter of the program's dates,
// the printed marks' as the preferences' preview's. The language of day and
// month names is switched for the formatting thread alone: numbers
// formatted or parsed on any thread meanwhile keep the C conventions, and
// no lock is needed.
//
// A format is a strftime format limited to the conversions
// % A B G H I M S U W X Y Z a b c d g j m p w x y z; any other character
// after "%" is written as it stands, "%" included, and so is a "%" that ends
// the format. A format with a character beyond ASCII after "%" cannot be
// read at all and gives the default form. A date that cannot be written
// gives an empty text, and so does one whose text would be longer than
// MaxDateTextLength: the toolkit's own formatting stops the program with an
// assertion on a text that does not fit its buffer, or on an empty one.
constexpr std::size_t MaxDateTextLength = 4095;
wxString FormatDateTime(const wxDateTime& dateTime, const wxString& format,
                        const wxDateTime::TimeZone& timeZone = wxDateTime::Local);

// The default form: the date text ("%x"), a comma, a blank and the time
// text ("%X"), in the local time zone and the thread's current locale.
wxString FormatDateTimeDefault(const wxDateTime& dateTime);

// The default form in the date language (DateLang), or in the thread's
// current locale when none is chosen.
wxString FormatDateDefaultLocale(const wxDateTime& dateTime);

// The text with its first character in upper case as the interface language
// writes it ("č" becomes "Č" in Czech); an empty text stays empty.
wxString CapitalizeFirstLocked(const wxString& text);
