#pragma once
// Thread events that cannot be acted on when they arrive wait as records in
// first-in-first-out lists: one record per distinct notice, with a count of
// how often it came. GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class Eventy
{
public:
    Eventy() = default;
    Eventy(int32_t id, const wxString& text, int32_t value, bool flag1, bool flag2, bool flag3);
    virtual ~Eventy() = default;
    Eventy(const Eventy&) = default;
    Eventy& operator=(const Eventy&) = default;

    // Id, value and text decide; count and flags take no part.
    bool operator==(const Eventy& other) const;
    // A message: id 2214 with no flag set.
    bool IsMessage() const;

    wxString text;
    int32_t id = 0;
    int32_t value = 0;
    int32_t count = 1;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
};

class PendingEvt
{
public:
    static constexpr int32_t MessageId = 2214;
    // A list holds at most this many distinct records; a notice beyond it is
    // dropped, so that a flood of distinct texts cannot grow it for ever.
    static constexpr size_t Capacity = 1000;

    // Counts an equal record up by one, else appends a copy. False when the
    // record was dropped because the list is full.
    bool AddOrCount(const Eventy& record);
    // Removes and returns the first record with that id (0: any id) whose
    // text is not the excluded one; a blank record when there is none.
    Eventy Take(int32_t id, const wxString& excludedText = wxString());
    bool HasOtherText(const wxString& text) const;
    void RemoveMessages(const wxString& text);
    // Deletes every record that the other list holds an equal of.
    void RemoveEqualTo(const PendingEvt& other);
    void RemoveAllMessages();
    // Empties this list into the other, each record counting once there.
    void MoveAllTo(PendingEvt& target);
    // The first record equal to the given one, or null.
    const Eventy* Find(const Eventy& record) const;

    size_t GetCount() const { return records.size(); }
    bool IsEmpty() const { return records.empty(); }
    const Eventy& operator[](size_t index) const { return *records[index]; }

private:
    std::vector<std::unique_ptr<Eventy>> records;
};

// The two lists of the GUI side of the engine.
PendingEvt& IncomingEvents();
PendingEvt& PendingEvents();
void MoveIncomingToPending();
void DropAlreadyPending();
void PurgePendingMessages();
