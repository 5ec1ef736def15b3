#pragma once

#include <locale.h>

// The C runtime's locale of a listed language for the given categories
// (LC_TIME_MASK, LC_CTYPE_MASK...), owned for its lifetime. A thread formats
// in it through ThreadLocaleScope or through the "_l" functions; the process
// locale stays untouched, so other threads' conversions never see it.
class LanguageLocale
{
public:
    LanguageLocale(int languageId, int categoryMask);
    ~LanguageLocale();
    LanguageLocale(const LanguageLocale&) = delete;
    LanguageLocale& operator=(const LanguageLocale&) = delete;

    // False when the id is not listed or the system lacks the locale.
    bool IsValid() const { return m_locale != static_cast<locale_t>(0); }
    locale_t Get() const { return m_locale; }

private:
    locale_t m_locale;
};

// Makes a valid LanguageLocale the calling thread's locale until the end of
// its scope; an invalid one changes nothing.
class ThreadLocaleScope
{
public:
    explicit ThreadLocaleScope(const LanguageLocale& locale);
    ~ThreadLocaleScope();
    ThreadLocaleScope(const ThreadLocaleScope&) = delete;
    ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

private:
    locale_t m_before;
};
