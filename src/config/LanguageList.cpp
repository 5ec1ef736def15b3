/*
 * Translates languages between two-letter code, stored id and toolkit locale, and keeps the
 * language that dates are written in. Rows is the constant source; BuildLanguageList copies it
 * into g_languages, and the functions that read that list build it first and then take the
 * preferences lock. Lookups of the canonical name go straight to Rows and need neither. DateLang
 * is the shared current choice: SetDateLanguage changes it, and SplitDateFormatLanguage falls back
 * to it.
 */
#include "LanguageList.h"

#include "PredvolbyData.h"

#include <wx/intl.h>

#include <array>
#include <mutex>
#include <vector>

namespace
{

// The strings are plain ASCII, as the FromAscii conversions require.
struct LanguageRow
{
    const char* code;
    // Written to the settings, so a listed id must keep its number.
    int id;
    // The link to the toolkit, whose own ids differ from the stored ones.
    const char* canonical;
    const char* name;
};

// The fixed list in the order of the date-language choice. The names are the
// English descriptions of the stored ids without their region part; they are
// kept here because newer toolkits describe some locales differently
// ("Norwegian Nynorsk" for what the settings call "Norwegian").
constexpr std::array<LanguageRow, 34> Rows{{
    {"BG", 41, "bg_BG", "Bulgarian"},
    {"CZ", 54, "cs_CZ", "Czech"},
    {"DE", 89, "de_DE", "German"},
    {"EN", 58, "en_GB", "English"},
    {"EL", 95, "el_GR", "Greek"},
    {"ES", 178, "es_ES", "Spanish"},
    {"ET", 75, "et_EE", "Estonian"},
    {"FI", 79, "fi_FI", "Finnish"},
    {"FR", 80, "fr_FR", "French"},
    {"HR", 53, "hr_HR", "Croatian"},
    {"HU", 102, "hu_HU", "Hungarian"},
    {"HY", 25, "hy", "Armenian"},
    {"IT", 110, "it_IT", "Italian"},
    {"JA", 112, "ja_JP", "Japanese"},
    {"KA", 88, "ka_GE", "Georgian"},
    {"KO", 123, "ko_KR", "Korean"},
    {"LV", 127, "lv_LV", "Latvian"},
    {"LT", 129, "lt_LT", "Lithuanian"},
    {"MS", 132, "ms_MY", "Malay"},
    {"NL", 56, "nl_NL", "Dutch"},
    {"NO", 146, "nn_NO", "Norwegian"},
    {"PL", 151, "pl_PL", "Polish"},
    {"PT", 152, "pt_PT", "Portuguese"},
    {"RO", 157, "ro_RO", "Romanian"},
    {"RU", 158, "ru_RU", "Russian"},
    {"SK", 175, "sk_SK", "Slovak"},
    {"SL", 176, "sl_SI", "Slovenian"},
    {"SR", 165, "sr_RS", "Serbian"},
    {"SV", 201, "sv_SE", "Swedish"},
    {"TH", 208, "th_TH", "Thai"},
    {"TR", 213, "tr_TR", "Turkish"},
    {"UK", 217, "uk_UA", "Ukrainian"},
    {"VI", 225, "vi_VN", "Vietnamese"},
    {"ZH", 45, "zh_TW", "Chinese"},
}};

// Guarded by the preferences lock; filled once and never changed afterwards.
bool g_listBuilt = false;
std::vector<LanguageStrings> g_languages;

// The pointer leads into the constant table and stays valid. Null for an id without a row, such as
// 0 or -1.
const LanguageRow* FindRow(int id)
{
    for (const LanguageRow& row : Rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

} // namespace

wxString LanguageStrings::GetLabel() const
{
    if (m_name.empty())
        return m_code;
    return m_code + wxS(" - ") + m_name;
}

void BuildLanguageList()
{
    // Taken before the flag is read, because the flag is a plain bool; a second thread waits here
    // until the list is complete.
    std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
    if (g_listBuilt)
        return;
    g_listBuilt = true;
    g_languages.clear();
    g_languages.reserve(Rows.size());
    for (const LanguageRow& row : Rows)
        g_languages.emplace_back(wxString::FromAscii(row.code), wxString::FromAscii(row.name), row.id);
}

int GetLanguageCount()
{
    BuildLanguageList();
    std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
    return static_cast<int>(g_languages.size());
}

// Gives a copy, so the caller can use the entry after the lock is released.
LanguageStrings GetLanguageEntry(int index)
{
    BuildLanguageList();
    std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
    if (index < 0 || index >= static_cast<int>(g_languages.size()))
        return LanguageStrings();
    return g_languages[static_cast<size_t>(index)];
}

int FindLanguageId(const wxString& code)
{
    BuildLanguageList();
    std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
    for (const LanguageStrings& entry : g_languages)
        if (entry.GetCode().CmpNoCase(code) == 0)
            return entry.GetLanguageId();
    // No row has the id 0, so it cannot be mistaken for a language.
    return 0;
}

bool SetDateLanguage(int id)
{
    BuildLanguageList();
    // Stores the new id and fetches the old one in one step, so the result compares with the value
    // this call replaced.
    const int before = DateLang.exchange(id);
    std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
    bool known = false;
    for (const LanguageStrings& entry : g_languages)
        if (entry.GetLanguageId() == id)
            known = true;
    if (!known)
        DateLang = -1;
    // Compares the requested id, not the stored one: an unlisted 999 leaves -1 and returns true,
    // and does so again when repeated.
    return id != before;
}

int SplitDateFormatLanguage(wxString& format)
{
    if (format.empty())
        return DateLang;
    // One leading colon is dropped even when no code follows: ":%d" becomes "%d".
    if (format[0] == ':')
        format.erase(0, 1);
    if (format.empty())
        return DateLang;
    // The second colon ends the search for a code: "::DE%d" becomes "DE%d" and is formatted in
    // DateLang.
    if (format[0] == ':')
    {
        format.erase(0, 1);
        return DateLang;
    }

    BuildLanguageList();
    std::lock_guard<std::recursive_mutex> lock(PreferencesLock());
    if (format.length() < 2)
        return DateLang;
    const wxString prefix = format.Left(2);
    for (const LanguageStrings& entry : g_languages)
    {
        if (prefix != entry.GetCode())
            continue;
        format.erase(0, 2);
        // The colon after the code is optional, and just one is removed: "DE:%d" and "DE%d" both
        // leave "%d" with id 89.
        if (!format.empty() && format[0] == ':')
            format.erase(0, 1);
        return entry.GetLanguageId();
    }
    return DateLang;
}

// The empty result for an unlisted id is what makes a LanguageLocale invalid.
wxString GetLanguageCanonicalName(int id)
{
    const LanguageRow* row = FindRow(id);
    return row ? wxString::FromAscii(row->canonical) : wxString();
}

int ToToolkitLanguage(int id)
{
    const LanguageRow* row = FindRow(id);
    if (!row)
        return wxLANGUAGE_UNKNOWN;
    // For id 89 the search is for "de_DE"; the number returned is the toolkit's own, not to be
    // stored as DateLang.
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(wxString::FromAscii(row->canonical));
    return info ? info->Language : wxLANGUAGE_UNKNOWN;
}
