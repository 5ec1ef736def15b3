#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace viewerpdf {

// What was last made of a few texts, given again for an equal text. The
// sheets of one layout mostly carry the same content (the same marks at
// the same places, the same form names), and comparing a sheet's text
// costs far less than compressing or storing it again.
template <typename Value>
class RecentTexts {
public:
    // Compared as they are: hashing a sheet's few kilobytes of text cost
    // about ten times what comparing them does, so comparing with each of
    // the few kept costs less even when they differ only at the end (and
    // texts of other lengths are passed at once).
    const Value* Find(const std::string& text) const
    {
        for (const Entry& entry : entries)
            if (entry.text == text)
                return &entry.value;
        return nullptr;
    }

    void Keep(const std::string& text, Value value)
    {
        // Large texts are seldom repeated; keeping them would only hold memory.
        if (text.size() > kLargestKept)
            return;
        Entry entry{text, std::move(value)};
        if (entries.size() < kKept)
            entries.push_back(std::move(entry));
        else
            entries[next] = std::move(entry);
        next = (next + 1) % kKept;
    }

private:
    struct Entry {
        std::string text;
        Value value;
    };
    static constexpr size_t kKept = 8;
    static constexpr size_t kLargestKept = 256 * 1024;
    std::vector<Entry> entries;
    size_t next = 0;
};

} // namespace viewerpdf
