/*
 * Keeps events in arrival order in two process-wide lists, one for incoming and one for pending
 * events, and folds equal ones into a single counted record. The free functions at the end move or
 * filter records between the two. Nothing here locks, so the callers must stay on one thread.
 */
#include "PendingEvt.h"

#include <algorithm>

Eventy::Eventy(int32_t eventId, const wxString& eventText, int32_t eventValue, bool f1, bool f2, bool f3)
    : text(eventText), id(eventId), value(eventValue), flag1(f1), flag2(f2), flag3(f3)
{
}

bool Eventy::operator==(const Eventy& other) const
{
    return id == other.id && value == other.value && text == other.text;
}

bool Eventy::IsMessage() const
{
    return id == PendingEvt::MessageId && !flag1 && !flag2 && !flag3;
}

const Eventy* PendingEvt::Find(const Eventy& record) const
{
    for (const auto& existing : records)
        if (*existing == record)
            return existing.get();
    return nullptr;
}

bool PendingEvt::AddOrCount(const Eventy& record)
{
    // Equal records are looked for before the size test, so a full list still counts repeats.
    for (auto& existing : records)
        if (*existing == record)
        {
            ++existing->count;
            return true;
        }
    if (records.size() >= Capacity)
        return false;
    records.push_back(std::make_unique<Eventy>(record));
    return true;
}

Eventy PendingEvt::Take(int32_t id, const wxString& excludedText)
{
    // Both conditions must hold, and an empty excludedText excludes nothing.
    const auto match = std::find_if(records.begin(), records.end(),
                                    [&](const std::unique_ptr<Eventy>& r) {
                                        return (id == 0 || r->id == id) &&
                                               (excludedText.empty() || r->text != excludedText);
                                    });
    if (match == records.end())
        return Eventy();
    // Copied out before erase destroys the record.
    Eventy taken = **match;
    records.erase(match);
    return taken;
}

bool PendingEvt::HasOtherText(const wxString& text) const
{
    if (records.empty())
        return false;
    // Empty text means no exclusion, so whatever is in the list counts as other.
    if (text.empty())
        return true;
    return std::any_of(records.begin(), records.end(),
                       [&](const std::unique_ptr<Eventy>& r) { return r->text != text; });
}

void PendingEvt::RemoveMessages(const wxString& text)
{
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const std::unique_ptr<Eventy>& r) { return r->IsMessage() && r->text == text; }),
                  records.end());
}

void PendingEvt::RemoveEqualTo(const PendingEvt& other)
{
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const std::unique_ptr<Eventy>& r) { return other.Find(*r) != nullptr; }),
                  records.end());
}

void PendingEvt::RemoveAllMessages()
{
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const std::unique_ptr<Eventy>& r) { return r->IsMessage(); }),
                  records.end());
}

PendingEvt& IncomingEvents()
{
    static PendingEvt list;
    return list;
}

PendingEvt& PendingEvents()
{
    static PendingEvt list;
    return list;
}

void PendingEvt::MoveAllTo(PendingEvt& target)
{
    // The target must be another list, or the loop would never end. A record new to the target
    // keeps its count, while one with an equal there adds one to it: count 3 meeting count 2 gives
    // 3. Take has already removed the record, so one that a full target refuses is gone.
    while (!IsEmpty())
        target.AddOrCount(Take(0));
}

void MoveIncomingToPending()
{
    IncomingEvents().MoveAllTo(PendingEvents());
}

void DropAlreadyPending()
{
    // The pending counts are not raised for the records dropped here.
    IncomingEvents().RemoveEqualTo(PendingEvents());
}

void PurgePendingMessages()
{
    PendingEvents().RemoveAllMessages();
}
