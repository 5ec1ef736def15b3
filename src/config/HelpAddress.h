#pragma once

#include <wx/string.h>

// The help is a folder of HTML pages per language, "help/<code>/" in the
// text folder, opened at its start page. Slovak uses the Czech pages.
inline const wxChar* const HelpStartPage = wxT("index.html");

// The start page of the interface language's help, of the English help when
// that language has none; empty when neither exists. Before the texts are
// loaded, the folder and the language are taken from the settings.
wxString GetHelpFilePath();

// The web address for the text language: the national one for Czech and
// Slovak, the international one for everyone else, both placeholders under
// the domain reserved for examples. Returns the form to show (the host
// name); link, when given, receives the form to open.
wxString GetWebAddress(wxString* link = nullptr);
