#pragma once

#include "OwningArray.h"

// One gap between two neighbouring rows or columns of a grid imposition, in
// the imposition's length unit. A locked gap keeps its value; autoLocked
// marks a lock that the booklet logic set rather than the user, and is only
// ever set together with locked.
class Mezery
{
public:
    Mezery() = default;
    explicit Mezery(double value, bool locked = false, bool autoLocked = false)
        : value(value), locked(locked), autoLocked(autoLocked)
    {
    }

    // Stores the value; true when it differs from the old one by at least
    // the equality tolerance of the unit (0.0001 mm expressed in it).
    bool SetValue(double newValue, int unit);
    // A lock set this way is the user's: the automatic lock is cleared.
    // Returns the lock.
    bool SetLock(bool lock);
    // Locked by the user, not by the booklet logic.
    bool IsUserLocked() const { return locked && !autoLocked; }

    double value = 0.0;
    bool locked = false;
    bool autoLocked = false;
};

// The gaps after every row (or column) but the last. Adding or inserting
// stores copies; removing from an index at or past the end does nothing.
class MezeryArray : public OwningArray<Mezery>
{
public:
    // Appends copies of every gap of the other array.
    void Append(const MezeryArray& other);
};
