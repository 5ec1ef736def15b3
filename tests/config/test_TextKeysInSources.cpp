// Every text the program names is in the English language file: the keys
// are taken from the sources themselves, so that a key added by later code
// is checked without anyone listing it. A key is a quoted text of the key's
// shape ("GROUP/NAME", upper case) anywhere in the sources, or any quoted
// text handed straight to a look-up ("OK"); a text that is only the start
// of a key composed at run time is no key. Every TXT_ constant the sources
// use stands for the key the text table gives it.

#include "TextTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

// The constant names of the text table and their indices.
const std::map<std::string, int>& TextConstants()
{
    static const std::map<std::string, int> constants = {
#define VLX_TEXT_KEY(id, key) {#id, id},
#include "TextKeyList.h"
#undef VLX_TEXT_KEY
    };
    return constants;
}

struct KeysInSources
{
    // Key, and the first file that names it.
    std::map<std::string, std::string> keys;
    std::map<std::string, std::string> constants;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text without its line comments, which quote keys and key prefixes
// in passing; a "//" inside a quoted address ("https://") is no comment.
std::string WithoutLineComments(const std::string& text)
{
    static const std::regex comment(R"re((^|[^:"])//[^\n]*)re");
    return std::regex_replace(text, comment, "$1");
}

KeysInSources CollectKeys(const fs::path& root)
{
    // A key's shape: upper-case groups and a name, "+" and "-" allowed in the
    // zoom keys.
    static const std::regex shaped(R"re("([A-Z][A-Z0-9_]*(?:/[A-Z0-9_+\-]+)+)"(\s*\)?\s*\+)?)re");
    static const std::regex lookedUp(
        R"re(\b(?:GetTextForKey|Text|T|TextOr|RowText|LookupText|FindTextIndex)\(\s*(?:wxS\(|wxT\()?"([A-Z][A-Z0-9_/+\-]*)"(?!\s*\)?\s*\+)\s*\)?\s*[,)])re");
    static const std::regex constant(R"(\bTXT_[A-Z0-9_]+\b)");
    KeysInSources found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        const fs::path& path = entry.path();
        const std::string extension = path.extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        // The table itself pairs every constant with its key.
        if (path.filename() == "TextKeyList.h")
            continue;
        const std::string text = WithoutLineComments(ReadFile(path));
        const std::string where = fs::relative(path, root).string();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), shaped); it != std::sregex_iterator(); ++it)
            if (!(*it)[2].matched)
                found.keys.emplace((*it)[1].str(), where);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), lookedUp); it != std::sregex_iterator(); ++it)
            found.keys.emplace((*it)[1].str(), where);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it)
            found.constants.emplace(it->str(), where);
    }
    return found;
}

} // namespace

TEST(TextKeysInSources, EveryKeyAndConstantTheSourcesUseIsInTheEnglishFile)
{
    BuildTextTable();
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    const KeysInSources found = CollectKeys(fs::path(VLX_SOURCE_DIR));
    // The sources name well over a thousand texts; far fewer means the scan
    // missed them.
    ASSERT_GT(found.keys.size(), 1000u);
    ASSERT_GT(found.constants.size(), 100u);

    for (const auto& [key, where] : found.keys)
    {
        const int index = FindTextIndex(wxString::FromUTF8(key));
        EXPECT_GE(index, 0) << key << " (" << where << ") is no entry of the text table";
        if (index >= 0)
        {
            EXPECT_TRUE(GetTextEntry(index).loaded) << key << " (" << where << ") is missing from the file";
        }
    }
    for (const auto& [name, where] : found.constants)
    {
        const auto known = TextConstants().find(name);
        EXPECT_NE(known, TextConstants().end()) << name << " (" << where << ") is no constant of the table";
        if (known != TextConstants().end())
        {
            EXPECT_TRUE(GetTextEntry(known->second).loaded)
                << name << " = " << GetTextKey(known->second) << " (" << where << ") is missing from the file";
        }
    }
}
