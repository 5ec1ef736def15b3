#pragma once

#include "SortedIntArray.h"

#include <cstddef>
#include <memory>
#include <vector>

#include <wx/string.h>

class Messages;

// One message of a check run: its filled-in text, the severity it is filed
// under, its check code and the sheets and data records (1-based, ascending,
// no duplicates) where the problem occurs.
class ErrorMessage
{
public:
    ErrorMessage() = default;
    ErrorMessage(const ErrorMessage&) = default;
    ErrorMessage& operator=(const ErrorMessage&) = default;
    virtual ~ErrorMessage() = default;

    wxString text;
    int severity = 0;
    int code = 0;
    SortedIntArray sheets;
    SortedIntArray records;
};

// The messages of one run of the checks of one imposition. Messages of one
// code are merged so that a problem on many sheets shows once with a list of
// sheets. Used by one thread; only the severity lookup locks (the table's
// own lock).
class ErrorMessages
{
public:
    // The most numbers a list gains by merging.
    static constexpr std::size_t MaxNumbers = 10;
    // The most numbers of a list the display text shows.
    static constexpr std::size_t ShownNumbers = 9;

    explicit ErrorMessages(const Messages* table);
    ErrorMessages(const ErrorMessages&) = delete;
    ErrorMessages& operator=(const ErrorMessages&) = delete;

    // Adds a message of the code or merges its numbers into one already
    // there: with sameTextOnly only into a message of the same text, else
    // into the first message of the code, whose text then stays. The lists
    // may be null; a sheet of 0 or below is none.
    void Add(int code, const wxString& text, const SortedIntArray* sheets, int sheet,
             const SortedIntArray* records, bool sameTextOnly);
    // Merges the numbers into the first message of the code; false when no
    // message has the code.
    bool MergeNumbers(int code, const SortedIntArray* sheets, int sheet,
                      const SortedIntArray* records);
    // Removes every message of the code.
    void RemoveByCode(int code);

    // The message text followed by its sheets and records.
    wxString GetText(std::size_t index) const;

    std::size_t GetCount() const { return m_messages.size(); }
    const ErrorMessage& Item(std::size_t index) const { return *m_messages[index]; }

    // The severity a code's messages get: the table's, except that code 5 is
    // always an error.
    int SeverityOf(int code) const;

    // Inserts a number in order unless it is there or the list is full; the
    // rule by which the checks collect their own lists too.
    static void AddNumber(SortedIntArray& list, int number);

private:
    static void Merge(ErrorMessage& message, const SortedIntArray* sheets, int sheet,
                      const SortedIntArray* records);

    const Messages* m_table;
    std::vector<std::unique_ptr<ErrorMessage>> m_messages;
};
