#pragma once

#include <wx/string.h>

// The help file of the interface language: "Vorlex<code>.chm" in the text
// folder, Slovak using the Czech file, English when the language has none.
// Before the texts are loaded, the folder and the language are taken from the
// settings. The full path, or an empty text when no help file exists.
wxString GetHelpFilePath();

// The maker's web address for the text language: the national site for Czech
// and Slovak, the international one for everyone else. Returns the form to
// show (the host name); link, when given, receives the form to open.
wxString GetWebAddress(wxString* link = nullptr);
