#pragma once

#include <wx/string.h>

// One language the program knows by code: the two capital letters of the
// language files and of the "Language" preference, the English name shown in
// the date-language choice, and the language id under which settings store it.
//
// The ids are those of the locale table the stored settings were written with
// ("DateLang" holds them); the toolkit installed here numbers its languages
// differently, so ToToolkitLanguage translates by the locale's canonical name.
class LanguageStrings
{
public:
    LanguageStrings() = default;
    LanguageStrings(const wxString& code, const wxString& name, int id)
        : m_code(code), m_name(name), m_id(id)
    {
    }
    virtual ~LanguageStrings() = default;
    LanguageStrings(const LanguageStrings&) = default;
    LanguageStrings& operator=(const LanguageStrings&) = default;

    // The code, " - " and the name; the code alone when the name is empty.
    wxString GetLabel() const;
    wxString GetCode() const { return m_code; }
    wxString GetName() const { return m_name; }
    int GetLanguageId() const { return m_id; }

private:
    wxString m_code;
    wxString m_name;
    int m_id = 0;
};

// Builds the process-wide list once; later calls return at once.
void BuildLanguageList();

// The list, read by index in its fixed order (the order of the date-language
// choice). An index out of range gives an empty entry.
int GetLanguageCount();
LanguageStrings GetLanguageEntry(int index);

// Id of the entry whose code equals the given one ignoring case; 0 when none.
int FindLanguageId(const wxString& code);

// Sets the process-wide DateLang; an id no entry has leaves -1. True when the
// requested id differs from the value DateLang had before.
bool SetDateLanguage(int id);

// A date format may start with a language code ("DE:%d.%m.%Y", "DE%d") so that
// one mark text can carry dates in another language; two leading colons keep
// a format that starts with two letters. The code is compared exactly, case
// included: "de" is no code, so a format may begin with lower-case letters of
// its own. Removes the prefix in place and returns the language id to format
// with, or DateLang when there is none.
int SplitDateFormatLanguage(wxString& format);

// The locale canonical name ("de_DE", "hy") of a listed id; empty otherwise.
wxString GetLanguageCanonicalName(int id);

// The installed toolkit's language for a listed id, matched by canonical name;
// wxLANGUAGE_UNKNOWN when the id is not listed or the toolkit lacks it.
int ToToolkitLanguage(int id);
