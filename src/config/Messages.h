#pragma once

#include "CustomMsgCont.h"
#include "FFArrayCustomMsg.h"

#include <mutex>
#include <vector>

// The catalogue of check messages is known to the checks, which sit above the
// settings; they hand it over through this function, called by
// Messages::InitDefaults. It appends every check code with its built-in
// severity and text.
using CheckMessageCatalogue = void (*)(std::vector<CustomMsgCont>& out);
void SetCheckMessageCatalogue(CheckMessageCatalogue catalogue);

// The table of check messages with the user's severities, kept inside each
// preferences record in ascending code order. It has its own lock, taken
// without the preferences lock.
class Messages
{
public:
    Messages() = default;
    virtual ~Messages() = default;
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    // Empties the table and fills it from the catalogue; every user severity
    // becomes CustomMsgCont::UseDefaultSeverity.
    void InitDefaults();

    // Appends, in table order, the code and the user severity of every entry
    // whose user severity is not the built-in marker.
    void GetCustomised(std::vector<int>& codes, std::vector<int>& severities) const;

    // Sets the user severity of a code; false when the table lacks the code.
    bool SetUserSeverity(int code, int severity);
    // Every user severity back to the built-in marker.
    void ResetUserSeverities();

    // A copy of the entry of a code; false when the table lacks it.
    bool Find(int code, CustomMsgCont& out) const;
    int GetCount() const;

private:
    mutable std::mutex m_lock;
    FFArrayCustomMsg m_entries;
};
