#pragma once

#include "ErrorMessage.h"
#include "OwningArray.h"

// The check messages of one imposition. A message whose code is already
// listed is merged into the listed one, so the user sees one line per check
// with the numbers it concerns.
class ErrorMessages
{
public:
    // A number list names at most this many numbers; the rest are dropped.
    static constexpr std::size_t MaxNumbers = 10;

    // Adds a copy of the message, or merges its numbers into the message
    // with the same code: numbers not yet listed are added while the list
    // holds fewer than MaxNumbers.
    void Add(const ErrorMessage& message);
    void Clear() { m_messages.Clear(); }

    std::size_t GetCount() const { return m_messages.GetCount(); }
    const ErrorMessage& Item(std::size_t index) const { return m_messages[index]; }
    // The index of the message with the code, or -1.
    int FindCode(int code) const;

private:
    OwningArray<ErrorMessage> m_messages;
};
