/*
 * Works out a two-letter language code from locale text and keeps it behind one mutex.
 * GetHostLanguage fills the kept value from the environment when there is none, and
 * SetHostLanguage replaces or clears it. Both send their text through HostLanguageFromLocale, so a
 * kept value is already normalised.
 */
#include "HostLanguage.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace
{

std::mutex gHostLanguageLock;
std::optional<wxString> gHostLanguage; // guarded by gHostLanguageLock

bool IsAsciiLetter(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

wxString LocaleFromEnvironment()
{
    // The order in which the C library itself decides the message language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return wxString::FromUTF8(value);
    }
    return wxString();
}

} // namespace

wxString HostLanguageFromLocale(const wxString& localeName)
{
    // language[_territory][.codeset][@modifier]; only the language part counts.
    const size_t end = localeName.find_first_of(wxS("_.@-"));
    // Without a separator, end is npos and the whole name is taken: "fr" stays "fr", while
    // "de_DE.UTF-8" gives "de".
    const wxString language = localeName.substr(0, end);
    if (language.length() != 2 || !IsAsciiLetter(language[0]) || !IsAsciiLetter(language[1]))
        return wxS("EN");

    const wxString code = language.Upper();
    if (code == wxS("CS"))
        return wxS("CZ");
    return code;
}

wxString GetHostLanguage()
{
    std::lock_guard<std::mutex> lock(gHostLanguageLock);
    if (!gHostLanguage)
        gHostLanguage = HostLanguageFromLocale(LocaleFromEnvironment());
    // The copy is made under the lock, so a later SetHostLanguage cannot change it.
    return *gHostLanguage;
}

void SetHostLanguage(const wxString& code)
{
    std::lock_guard<std::mutex> lock(gHostLanguageLock);
    if (code.empty())
        gHostLanguage.reset();
    else
        gHostLanguage = HostLanguageFromLocale(code);
}
