/*
 * Collects the messages of a check run and folds repeated problems into one entry with sorted
 * lists of sheets and records. Add looks for an entry to merge into, by code alone or by code and
 * text, and creates one when none matches. The severity is looked up once per Add and stored at
 * creation, so a later merge leaves it as it was. GetText turns an entry and its lists into
 * display text.
 */
#include "ErrorMessages.h"

#include "CheckMessageTable.h"
#include "CustomMsgCont.h"
#include "MessageText.h"
#include "TextTable.h"

#include <algorithm>

namespace
{

// A failure to read the page count of a source is always an error, whatever
// the user chose for it.
constexpr int AlwaysErrorCode = 5;

bool IsFull(const SortedIntArray& list)
{
    return list.GetCount() >= ErrorMessages::MaxNumbers;
}

void MergeList(SortedIntArray& into, const SortedIntArray* from)
{
    if (from == nullptr)
        return;
    for (int32_t number : *from)
    {
        // With nine numbers stored, merging 2 (already there), 11 and 12 skips 2, adds 11 as the
        // tenth and stops before 12.
        if (IsFull(into))
            break;
        if (into.Index(number) < 0)
            into.Add(number);
    }
}

// "1, 2, 3", or nine numbers each followed by ", " and then "..." when the
// list holds nine or more.
wxString NumberList(const SortedIntArray& list)
{
    wxString text;
    const std::size_t shown = std::min(list.GetCount(), ErrorMessages::ShownNumbers);
    for (std::size_t i = 0; i < shown; ++i)
        text += wxString::Format(wxS("%i, "), static_cast<int>(list[i]));
    // Three numbers give "1, 2, 3, " and lose the last two characters; an empty list must skip
    // that cut and yields an empty string.
    if (list.GetCount() >= ErrorMessages::ShownNumbers)
        text += wxS("...");
    else if (!text.empty())
        text.RemoveLast(2);
    return text;
}

} // namespace

ErrorMessages::ErrorMessages(const Messages* table) : m_table(table) {}

int ErrorMessages::SeverityOf(int code) const
{
    // This test comes before the table check, so code 5 is an error even without a table.
    if (code == AlwaysErrorCode)
        return 1;
    if (m_table == nullptr)
        return CustomMsgCont::UseDefaultSeverity;
    return GetEffectiveSeverity(*m_table, code);
}

void ErrorMessages::AddNumber(SortedIntArray& list, int number)
{
    if (!IsFull(list) && list.Index(number) < 0)
        list.Add(number);
}

void ErrorMessages::Merge(ErrorMessage& message, const SortedIntArray* sheets, int sheet,
                          const SortedIntArray* records)
{
    MergeList(message.sheets, sheets);
    MergeList(message.records, records);
    // The single sheet goes in after the lists, so it is dropped when they have already filled the
    // entry to ten.
    if (sheet > 0)
        AddNumber(message.sheets, sheet);
}

void ErrorMessages::Add(int code, const wxString& text, const SortedIntArray* sheets, int sheet,
                        const SortedIntArray* records, bool sameTextOnly)
{
    const int severity = SeverityOf(code);
    if (sameTextOnly)
    {
        for (const auto& message : m_messages)
        {
            if (message->code == code && message->text == text)
            {
                Merge(*message, sheets, sheet, records);
                return;
            }
        }
    }
    else if (MergeNumbers(code, sheets, sheet, records))
    {
        return;
    }

    auto message = std::make_unique<ErrorMessage>();
    message->text = text;
    message->severity = severity;
    message->code = code;
    // A new entry takes the caller's whole list, so the limit of ten does not apply here. An entry
    // created with twelve sheets keeps all twelve, and later merges add nothing to its sheets.
    if (sheets != nullptr)
        message->sheets = *sheets;
    if (sheet > 0 && message->sheets.Index(sheet) < 0)
        message->sheets.Add(sheet);
    if (records != nullptr)
        message->records = *records;
    m_messages.push_back(std::move(message));
}

bool ErrorMessages::MergeNumbers(int code, const SortedIntArray* sheets, int sheet,
                                 const SortedIntArray* records)
{
    for (const auto& message : m_messages)
    {
        if (message->code == code)
        {
            Merge(*message, sheets, sheet, records);
            return true;
        }
    }
    return false;
}

void ErrorMessages::RemoveByCode(int code)
{
    // Later entries move down, so indexes obtained before the call may point to other messages.
    m_messages.erase(std::remove_if(m_messages.begin(), m_messages.end(),
                                    [code](const std::unique_ptr<ErrorMessage>& message)
                                    { return message->code == code; }),
                     m_messages.end());
}

wxString ErrorMessages::GetText(std::size_t index) const
{
    // An index out of range throws here, unlike in Item, which does not check it.
    const ErrorMessage& message = *m_messages.at(index);
    if (message.sheets.IsEmpty() && message.records.IsEmpty())
        return message.text;

    // The numbers stand on lines of their own below the message: the texts
    // carry no separator of their own, and run together they read as one
    // word ("...empty.Empty sheets: 1").
    const wxString sheets = NumberList(message.sheets);
    const wxString records = NumberList(message.records);
    wxString text = message.text;
    if (!sheets.empty())
    {
        const int list = message.code == 7 || message.code == 8 ? TXT_CHECKMESS_LISTEMPTYSHEETS
                                                                : TXT_CHECKMESS_ERRORSONSHEETS;
        // The leading :: reaches the text table's function, which the member of the same name
        // would otherwise hide.
        text += wxS("\n") + FormatMsgStr(::GetText(list), sheets);
    }
    if (!records.empty())
        text += wxS("\n") + FormatMsgStr(::GetText(TXT_CHECKMESS_ERRORSONRECORDS), records);
    return text;
}
