/*
 * Keeps one message per check code: Add looks the code up, then either stores a copy with
 * shortened number lists or merges the new numbers into the message already listed.
 */
#include "ErrorMessages.h"

namespace
{
void MergeNumbers(SortedIntArray& into, const SortedIntArray& from)
{
    for (int32_t n : from)
    {
        // Twelve different numbers merged into an empty list leave the first ten.
        if (into.GetCount() >= ErrorMessages::MaxNumbers)
            return;
        if (into.Index(n) < 0)
            into.Add(n);
    }
}

// A new message keeps the same limit as a merged one.
SortedIntArray Limited(const SortedIntArray& from)
{
    SortedIntArray out;
    MergeNumbers(out, from);
    return out;
}
} // namespace

int ErrorMessages::FindCode(int code) const
{
    for (std::size_t i = 0; i < m_messages.GetCount(); ++i)
        if (m_messages[i].code == code)
            return static_cast<int>(i);
    return -1;
}

void ErrorMessages::Add(const ErrorMessage& message)
{
    const int found = FindCode(message.code);
    if (found < 0)
    {
        ErrorMessage copy = message;
        copy.numbers = Limited(message.numbers);
        copy.numbers2 = Limited(message.numbers2);
        m_messages.Add(copy);
        return;
    }
    // The listed message keeps its own text and severity; those of the later message are dropped.
    ErrorMessage& target = m_messages[static_cast<std::size_t>(found)];
    MergeNumbers(target.numbers, message.numbers);
    MergeNumbers(target.numbers2, message.numbers2);
}
