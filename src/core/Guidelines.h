#pragma once

#include "OwningArray.h"

#include <cstddef>

// One guide on the sheet: a horizontal line at a y or a vertical line at
// an x, measured from the sheet origin in the document unit.
class Guideline
{
public:
    Guideline() = default;
    Guideline(double position, bool horizontal, int sides = 3)
        : position(position), horizontal(horizontal), sides(sides)
    {
    }
    Guideline(const Guideline&) = default;
    Guideline& operator=(const Guideline&) = default;
    virtual ~Guideline() = default;

    double position = 0.0;
    bool horizontal = false;
    // 1 shown on the front, 2 on the back, 3 on both.
    int sides = 3;
};

// The guides of one imposition. Copying copies every guide.
class Guidelines
{
public:
    Guidelines() = default;
    Guidelines(const Guidelines&) = default;
    Guidelines& operator=(const Guidelines&) = default;
    virtual ~Guidelines() = default;

    // Appends a guide shown on both sides and selects it.
    void Add(double position, bool horizontal);
    // Deletes the guide when the index is valid; the selection is cleared
    // either way.
    void RemoveAt(int index);
    // The selected index when it lies within the list, else -1.
    int GetSelected() const;
    std::size_t GetCount() const { return guides.GetCount(); }
    // Converts every position as ConvertUnitInPlace does.
    void SetUnits(int fromUnit, int toUnit);

    OwningArray<Guideline> guides;
    int selected = -1;
    // The guides are in ascending order of position.
    bool sorted = false;
};
