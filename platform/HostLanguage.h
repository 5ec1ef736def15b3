#pragma once

#include <wx/string.h>

// The user-interface language of the host application as two upper-case
// letters ("EN", "DE", "CZ", ...). The host application does not exist on
// this platform, so the user's locale stands in for it: the first non-empty
// of LC_ALL, LC_MESSAGES and LANG, read once and kept. Czech is given as "CZ"
// (the host's "CS"), and "EN" is answered when the locale names no language.
wxString GetHostLanguage();

// Replaces the kept language, for tests and for a front end that knows
// better than the environment. The code goes through the same
// normalisation as a locale name; an empty code makes the next call of
// GetHostLanguage read the environment again.
void SetHostLanguage(const wxString& code);

// The host language code for one locale name such as "de_DE.UTF-8",
// "cs_CZ@euro" or "fr". "C", "POSIX", an empty name and names whose language
// part is not two letters give "EN".
wxString HostLanguageFromLocale(const wxString& localeName);
