/*
 * Opens a C runtime locale for a listed language and lends it to one thread for a scope.
 */
#include "LanguageLocale.h"

#include "LanguageList.h"

#include <string>

LanguageLocale::LanguageLocale(int languageId, int categoryMask)
    : m_locale(static_cast<locale_t>(0))
{
    const wxString canonical = GetLanguageCanonicalName(languageId);
    if (canonical.empty())
        return;
    const std::string name = std::string(canonical.ToUTF8().data()) + ".UTF-8";
    // For "de_DE" this asks for "de_DE.UTF-8"; a failure returns 0, which IsValid reports as
    // false.
    m_locale = newlocale(categoryMask, name.c_str(), static_cast<locale_t>(0));
}

LanguageLocale::~LanguageLocale()
{
    if (IsValid())
        freelocale(m_locale);
}

ThreadLocaleScope::ThreadLocaleScope(const LanguageLocale& locale)
    : m_before(static_cast<locale_t>(0))
{
    if (locale.IsValid())
        m_before = uselocale(locale.Get());
}

// The LanguageLocale must outlive this scope, or the thread would still be using a freed locale.
ThreadLocaleScope::~ThreadLocaleScope()
{
    if (m_before != static_cast<locale_t>(0))
        uselocale(m_before);
}
