/*
 * Keeps one record per key for work that failed and must wait before its next try. Failed counts
 * the try and sets the due time, the queries compare that time with the scan time passed in, and
 * Release forgets the key, so a later failure counts from one again. Failed, IsHeld and IsGivingUp
 * also mark the record as seen, and DropUnseen erases the records left unmarked since ClearSeen.
 */
#include "HoldBack.h"

#include <algorithm>

int64_t BackOff::DelayAfterTry(int tries)
{
    int64_t delay = FirstDelayMs;
    // Doubling ends once the cap is reached, so a large count cannot overflow; try 7 reaches 320
    // s, which the min below cuts to 300 s.
    for (int i = 1; i < tries && delay < LongestDelayMs; ++i)
        delay *= 2;
    return std::min(delay, LongestDelayMs);
}

HoldVerdict HeldBack::Failed(const wxString& key, const wxString& reason, const ScanTime& now,
                             bool startReason)
{
    Record& record = m_held[key.utf8_string()];
    ++record.tries;
    HoldVerdict verdict;
    verdict.tries = record.tries;
    // Must come before the new reason is stored below, else a changed reason would never be
    // noticed.
    verdict.tell = record.tries == 1 || record.reason != reason;
    verdict.nextTryInMs = BackOff::DelayAfterTry(record.tries);
    verdict.givingUp = record.tries >= BackOff::GiveUpAfterTries;
    record.reason = reason;
    if (startReason)
        record.startReason = reason;
    record.nextTry = ScanTime(now.GetValue() + verdict.nextTryInMs);
    record.seen = true;
    return verdict;
}

bool HeldBack::IsHeld(const wxString& key, const ScanTime& now)
{
    const auto found = m_held.find(key.utf8_string());
    if (found == m_held.end())
        return false;
    found->second.seen = true;
    return now.GetValue() < found->second.nextTry.GetValue();
}

bool HeldBack::IsDue(const wxString& key, const ScanTime& now) const
{
    const auto found = m_held.find(key.utf8_string());
    // Leaves the seen mark alone, so asking this does not carry a record through DropUnseen.
    return found != m_held.end() && now.GetValue() >= found->second.nextTry.GetValue();
}

bool HeldBack::IsGivingUp(const wxString& key, const ScanTime& now)
{
    const auto found = m_held.find(key.utf8_string());
    if (found == m_held.end())
        return false;
    found->second.seen = true;
    return found->second.tries >= BackOff::GiveUpAfterTries &&
           now.GetValue() >= found->second.nextTry.GetValue();
}

bool HeldBack::IsKnown(const wxString& key) const
{
    return m_held.count(key.utf8_string()) > 0;
}

int HeldBack::TriesOf(const wxString& key) const
{
    const auto found = m_held.find(key.utf8_string());
    return found == m_held.end() ? 0 : found->second.tries;
}

wxString HeldBack::ReasonOf(const wxString& key) const
{
    const auto found = m_held.find(key.utf8_string());
    return found == m_held.end() ? wxString() : found->second.reason;
}

wxString HeldBack::StartReasonOf(const wxString& key) const
{
    const auto found = m_held.find(key.utf8_string());
    return found == m_held.end() ? wxString() : found->second.startReason;
}

void HeldBack::Release(const wxString& key)
{
    m_held.erase(key.utf8_string());
}

void HeldBack::ClearSeen()
{
    for (auto& entry : m_held)
        entry.second.seen = false;
}

void HeldBack::DropUnseen()
{
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    for (auto it = m_held.begin(); it != m_held.end();)
        it = it->second.seen ? std::next(it) : m_held.erase(it);
}
