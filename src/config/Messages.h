#pragma once

#include <mutex>
#include <vector>

#include <wx/string.h>

// One check message as the user may customise it: its code, the severity the
// checks give it (1 error, 2 warning, 4 information), the severity the user
// chose (8 means the built-in one applies) and its text.
struct CheckMessageEntry
{
    int code = 0;
    int severity = 0;
    int userSeverity = 8;
    wxString text;
};

// The catalogue of check messages is known to the checks, which sit above the
// settings; they hand it over through this function, called by
// Messages::InitDefaults. It appends every check code with its built-in
// severity and text.
using CheckMessageCatalogue = void (*)(std::vector<CheckMessageEntry>& out);
void SetCheckMessageCatalogue(CheckMessageCatalogue catalogue);

// The table of check messages with the user's severities, kept inside each
// preferences record. It has its own lock, taken without the preferences lock.
class Messages
{
public:
    static constexpr int BuiltInSeverity = 8;

    Messages() = default;
    virtual ~Messages() = default;
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    // Empties the table and fills it from the catalogue in ascending code
    // order; every user severity becomes 8.
    void InitDefaults();

    // Appends, in table order, the code and the user severity of every entry
    // whose user severity is not 8.
    void GetCustomised(std::vector<int>& codes, std::vector<int>& severities) const;

    // Sets the user severity of a code; false when the table lacks the code.
    bool SetUserSeverity(int code, int severity);
    // Every user severity back to 8.
    void ResetUserSeverities();

    // A copy of the entry of a code; false when the table lacks it.
    bool Find(int code, CheckMessageEntry& out) const;
    int GetCount() const;

private:
    // Call with m_lock held; the index into m_entries or -1.
    int IndexOf(int code) const;

    mutable std::mutex m_lock;
    std::vector<CheckMessageEntry> m_entries;
};
