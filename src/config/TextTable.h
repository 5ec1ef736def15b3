#pragma once

#include <wx/string.h>

class UConfig;

// Every text shown to a user is reached through one table of keyed texts.
// Code names a text by its constant index (TXT_...); the keys ("MSG/ERROR",
// "MNU/FILE/NEW", "OK") are used only while language files are read.
//
// The table is filled at start from the language files in the text folder:
// the English file first, then the chosen language over it, so a text that
// the chosen language lacks shows in English and one that no file gives
// shows its key. After loading, the table does not change and any thread
// reads it without locking.

enum TextIndex : int
{
#define VLX_TEXT_KEY(id, key) id,
#include "TextKeyList.h"
#undef VLX_TEXT_KEY
    TEXT_COUNT
};

// One entry of the text table.
struct TextCont
{
    // The chosen language's own file gave the text (not English beneath it,
    // nor Czech beneath Slovak, nor the key).
    bool inLanguage = false;
    // Some language file gave the text.
    bool loaded = false;
    // The text; the key until a language file gives one.
    wxString text;
};

// The text of an entry. An index outside the table gives an empty text.
const wxString& GetText(int index);

// The whole entry, for callers that ask where its text came from.
const TextCont& GetTextEntry(int index);

// The text fit for one line: a leading number ended by "@" is dropped and
// line breaks become blanks.
wxString GetTextOneLine(int index);

// Whether the chosen language's own file gave the text of the entry.
bool HasLanguageText(int index);

// The key of an entry as the language files spell it; empty outside the table.
wxString GetTextKey(int index);

// The index of the entry with that key (compared exactly), or -1. For seams
// through which lower layers name a text by its key.
int FindTextIndex(const wxString& key);

// The text of the entry with that key; the key itself when no entry has it.
wxString GetTextForKey(const wxString& key);

// The code the texts were loaded with ("EN", "DE", "CZ", ...), and the folder
// the language files were read from. The help and web-address lookups may
// set both before the texts are loaded, from the settings.
wxString GetTextLanguage();
wxString GetTextFolder();
void SetTextLanguage(const wxString& code);
void SetTextFolder(const wxString& folder);

// Whether LoadLanguage has run.
bool IsLanguageLoaded();

// Clears the table and makes one entry per key, with the key as its text and
// both flags false.
void FillTextTable();

// Maps each entry's current text to its index; run right after
// FillTextTable, while the texts are still the keys.
void BuildKeyIndex();

// Fills the table and its key index once per process; later calls return at
// once. The application calls this first at start, before any text is read.
void BuildTextTable();

// Reads the language files for `code` from `folder`: "VorlexEN.lng" first,
// then for Slovak "VorlexCZ.lng", then "Vorlex<code>.lng". Missing files are
// passed over. Builds the table first when needed.
void LoadLanguage(wxString code, wxString folder);

// Reads one language file into the table, marking the texts it gives with
// `inLanguage`. False when no regular file is at `path` or it cannot be read.
bool LoadLanguageFile(const wxString& path, bool inLanguage);

// The interface language stored under "/Main/Language" in the given
// settings; the host's interface language when none (or an empty one) is
// stored.
wxString ReadTextLanguageSetting(const UConfig& config);

// Start of the GUI application: builds the table and loads the language of
// the settings from `folder`, where the language files lie (the program
// folder in an installed program). Returns the code it loaded.
wxString LoadConfiguredLanguage(const wxString& folder);
