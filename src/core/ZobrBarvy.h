#pragma once

#include "OwningArray.h"
#include "ZBarva.h"

#include <mutex>

using ZBarvaArray = OwningArray<ZBarva>;

// The process-wide tables of on-screen display colours, 35 entries each,
// addressed by index 0 to 34. The user table holds what the user set (it is
// what the settings store); the drawing table is what every drawing reads, in
// which some entries take their outline or fill from a parent entry:
// 13 gives its fill to 14, 16, 17, 33 and 34 and its outline to 14, 33 and 34;
// 16 gives its outline to 17; 24 gives its outline to 25; 26 to 27.
//
// Every member takes the table's own lock, so the settings code may write
// from any thread while the interface draws; getters return copies.
class ZobrBarvy
{
public:
    static constexpr int Count = 35;

    // Filled with the defaults.
    ZobrBarvy();
    virtual ~ZobrBarvy() = default;
    ZobrBarvy(const ZobrBarvy&) = delete;
    ZobrBarvy& operator=(const ZobrBarvy&) = delete;

    // Both tables back to the built-in defaults.
    void SetDefaults();
    // Sets a user entry (entry 17 also follows the outline of 16) and applies it.
    void SetEntry(int index, const ZBarva& entry);
    // Applies an entry: it becomes the user entry (except for 17, which only
    // SetEntry changes) and the drawing entry, and the entries that inherit
    // from it are derived again.
    void ApplyEntry(int index, const ZBarva& entry);

    // Copies of one entry; the neutral entry for an index outside the table.
    ZBarva GetUserEntry(int index) const;
    ZBarva GetDrawEntry(int index) const;
    int GetCount() const;

    static bool IsValidIndex(int index) { return index >= 0 && index < Count; }

private:
    void SetEntryLocked(int index, const ZBarva& entry);
    void ApplyEntryLocked(int index, const ZBarva& entry);

    mutable std::recursive_mutex m_lock;
    ZBarvaArray userTable;
    ZBarvaArray drawTable;
};

// The one table of the process.
ZobrBarvy& GetDisplayColours();

// Applies a stored or edited entry to the process-wide table.
void ApplyDisplayColour(int index, const ZBarva& entry);
// Gives the process-wide table its 35 defaults.
void ResetDisplayColours();
