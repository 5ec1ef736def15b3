#include "TextTable.h"

#include "LanguageFile.h"
#include "LanguageList.h"
#include "PredvolbyData.h"

#include <wx/filename.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

constexpr const char* kTextKeys[] = {
#define VLX_TEXT_KEY(id, key) key,
#include "TextKeyList.h"
#undef VLX_TEXT_KEY
};
static_assert(sizeof(kTextKeys) / sizeof(kTextKeys[0]) == TEXT_COUNT);

constexpr bool AllKeysAreAscii()
{
    for (const char* key : kTextKeys)
        for (const char* c = key; *c != '\0'; ++c)
            if (static_cast<unsigned char>(*c) >= 0x80)
                return false;
    return true;
}
// KeyText widens the keys character by character, which is only right
// for ASCII.
static_assert(AllKeysAreAscii());

// A key as text: the start fills the table with some 2,500 of them, and
// the toolkit's general ASCII conversion costs several times as much.
wxString KeyText(const char* key, std::wstring& buffer)
{
    buffer.assign(key, key + std::strlen(key));
    return wxString(buffer.data(), buffer.size());
}

// The text lock serialises building and loading; it is a leaf lock: nothing
// else is locked while it is held. Reading texts takes no lock, because the
// table is complete before any other thread starts.
std::mutex gTextLock;

std::vector<TextCont> gTexts;
// Keys looked up as they stand in a language file, without a string made
// for each line.
struct KeyHash
{
    using is_transparent = void;
    size_t operator()(std::wstring_view key) const { return std::hash<std::wstring_view>()(key); }
};
std::unordered_map<std::wstring, int, KeyHash, std::equal_to<>> gKeyIndex;
std::atomic<bool> gTableBuilt{false};
std::atomic<bool> gLanguageLoaded{false};
wxString gTextLanguage; // guarded by gTextLock
wxString gTextFolder;   // guarded by gTextLock

const TextCont kOutsideTable{};

bool InTable(int index)
{
    return index >= 0 && index < static_cast<int>(gTexts.size());
}

void FillTextTableLocked()
{
    gTexts.clear();
    gTexts.resize(TEXT_COUNT);
    std::wstring buffer;
    for (int i = 0; i < TEXT_COUNT; ++i)
        gTexts[i].text = KeyText(kTextKeys[i], buffer);
}

void BuildKeyIndexLocked()
{
    gKeyIndex.clear();
    gKeyIndex.reserve(gTexts.size());
    for (size_t i = 0; i < gTexts.size(); ++i)
        gKeyIndex[gTexts[i].text.ToStdWstring()] = static_cast<int>(i);
}

void BuildTextTableLocked()
{
    if (gTableBuilt.load(std::memory_order_relaxed))
        return;
    FillTextTableLocked();
    BuildKeyIndexLocked();
    gTableBuilt.store(true, std::memory_order_release);
}

void EnsureTableBuilt()
{
    if (gTableBuilt.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(gTextLock);
    BuildTextTableLocked();
}

bool LoadLanguageFileLocked(const wxString& path, bool inLanguage)
{
    LanguageFile file;
    return file.Load(path, [inLanguage](std::wstring_view key, std::wstring_view text) {
        const auto found = gKeyIndex.find(key);
        if (found == gKeyIndex.end())
            return;
        TextCont& entry = gTexts[found->second];
        entry.text.assign(text.data(), text.size());
        entry.loaded = true;
        entry.inLanguage = inLanguage;
    });
}

wxString LanguageFilePath(const wxString& folder, const wxString& code)
{
    return folder + wxS("Vorlex") + code + wxS(".lng");
}

} // namespace

const wxString& GetText(int index)
{
    return GetTextEntry(index).text;
}

const TextCont& GetTextEntry(int index)
{
    EnsureTableBuilt();
    if (!InTable(index))
        return kOutsideTable;
    return gTexts[index];
}

wxString GetTextOneLine(int index)
{
    wxString text = GetText(index);

    const size_t at = text.find('@');
    if (at != wxString::npos)
    {
        // A numeric prefix ended by "@" (empty, or an optional sign and
        // digits) is a tag for other users of the text, not part of a label.
        size_t pos = 0;
        if (pos < at && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        bool digitsOnly = true;
        for (; pos < at && digitsOnly; ++pos)
            digitsOnly = text[pos] >= '0' && text[pos] <= '9';
        if (digitsOnly)
            text.erase(0, at + 1);
    }

    text.Replace(wxS("\n"), wxS(" "));
    return text;
}

bool HasLanguageText(int index)
{
    return GetTextEntry(index).inLanguage;
}

wxString GetTextKey(int index)
{
    if (index < 0 || index >= TEXT_COUNT)
        return wxString();
    return wxString::FromAscii(kTextKeys[index]);
}

int FindTextIndex(const wxString& key)
{
    EnsureTableBuilt();
    const auto found = gKeyIndex.find(std::wstring_view(key.wx_str(), key.length()));
    return found == gKeyIndex.end() ? -1 : found->second;
}

wxString GetTextForKey(const wxString& key)
{
    const int index = FindTextIndex(key);
    return index < 0 ? key : GetText(index);
}

wxString GetTextLanguage()
{
    std::lock_guard<std::mutex> lock(gTextLock);
    return gTextLanguage;
}

wxString GetTextFolder()
{
    std::lock_guard<std::mutex> lock(gTextLock);
    return gTextFolder;
}

void SetTextLanguage(const wxString& code)
{
    std::lock_guard<std::mutex> lock(gTextLock);
    gTextLanguage = code;
}

void SetTextFolder(const wxString& folder)
{
    std::lock_guard<std::mutex> lock(gTextLock);
    gTextFolder = folder;
}

bool IsLanguageLoaded()
{
    return gLanguageLoaded.load(std::memory_order_acquire);
}

void FillTextTable()
{
    std::lock_guard<std::mutex> lock(gTextLock);
    FillTextTableLocked();
}

void BuildKeyIndex()
{
    std::lock_guard<std::mutex> lock(gTextLock);
    BuildKeyIndexLocked();
}

void BuildTextTable()
{
    std::lock_guard<std::mutex> lock(gTextLock);
    BuildTextTableLocked();
}

namespace
{
void LoadLanguageLocked(const wxString& code, wxString folder)
{
    BuildTextTableLocked();

    gTextLanguage = code;
    gTextFolder = folder;

    const wxUniChar separator = wxFileName::GetPathSeparator();
    if (!folder.empty() && folder.Last() != separator)
        folder += separator;

    LoadLanguageFileLocked(LanguageFilePath(folder, wxS("EN")), code == wxS("EN"));
    if (code != wxS("EN"))
    {
        // Slovak readers understand Czech better than English, so Czech
        // fills what the Slovak file lacks.
        if (code == wxS("SK"))
            LoadLanguageFileLocked(LanguageFilePath(folder, wxS("CZ")), false);
        LoadLanguageFileLocked(LanguageFilePath(folder, code), true);
    }

    gLanguageLoaded.store(true, std::memory_order_release);
}
} // namespace

void LoadLanguage(wxString code, wxString folder)
{
    {
        std::lock_guard<std::mutex> lock(gTextLock);
        LoadLanguageLocked(code, folder);
    }
    // Outside the text lock: the language list takes the preferences lock.
    UiLanguageId = FindLanguageId(code);
}

bool LoadLanguageFile(const wxString& path, bool inLanguage)
{
    std::lock_guard<std::mutex> lock(gTextLock);
    BuildTextTableLocked();
    return LoadLanguageFileLocked(path, inLanguage);
}
