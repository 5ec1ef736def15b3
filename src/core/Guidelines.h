#pragma once

#include "FPoint.h"
#include "OwningArray.h"

#include <cstddef>

#include <wx/dc.h>
#include <wx/gdicmn.h>

class DataFile;
class MontazView;

// The orientation code of a guide in files and queries.
enum GuideKind : int
{
    GuideKindHorizontal = 4,
    GuideKindVertical = 8,
};

// The block a list of guides is saved in, and its value tags.
constexpr int GuidesBlockTag = static_cast<int>(0x80000019u);
constexpr int GuideKindTag = 524;
constexpr int GuideSidesTag = 525;
constexpr int GuidePositionTag = 526;

// One guide on the sheet: a horizontal line at a y or a vertical line at
// an x, measured from the sheet origin in the document unit.
class Guideline
{
public:
    // Sides flags; SortMark is set only while a list is sorted.
    static constexpr int Front = 1;
    static constexpr int Back = 2;
    static constexpr int SortMark = 1 << 27;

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
    // Orders the guides by position; the selection follows its guide.
    void Sort();
    // The selected index when it lies within the list, else -1.
    int GetSelected() const;
    // The selected guide's position and orientation; 0 and false for none.
    double GetSelectedPosition() const;
    bool IsSelectedHorizontal() const;
    std::size_t GetCount() const { return guides.GetCount(); }
    // GuideKind of the guide; 0 for an invalid index.
    int GetKind(int index) const;
    // The guide's position from the sheet's top-left corner at origin; 0 for
    // an invalid index.
    double GetAbsolutePosition(int index, const FPoint& origin) const;
    // An invalid index is ignored.
    void SetSides(int index, int sides);
    // Moves the selected guide to pass through p.
    void MoveSelected(const FPoint& p, const FPoint& origin);
    // The first guide in list order lying closer to p (sheet coordinates)
    // than the hit distance in pixels at the view's scale; -1 when none.
    int HitTest(const FPoint& p, const MontazView& view, const FPoint& origin) const;
    // Converts every position as ConvertUnitInPlace does.
    void SetUnits(int fromUnit, int toUnit);

    // Draws the guides shown on one side. frontArea and backArea are the
    // pixel rectangles of the two sheet views; a guide outside the side's
    // area is not drawn, and the selected guide is drawn last.
    void Draw(wxDC& dc, const MontazView& view, bool back, double sheetWidth, const FPoint& origin,
              const wxRect& frontArea, const wxRect& backArea) const;

    // Writes the guides as one block; an empty list writes nothing.
    bool Save(DataFile& file) const;
    // Replaces the guides with those of the block; false, with an empty
    // list, when the file has no guides block.
    bool Load(DataFile& file);

    OwningArray<Guideline> guides;
    int selected = -1;
    // The guides are in ascending order of position.
    bool sorted = false;

private:
    bool IsValidIndex(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < guides.GetCount();
    }
};
