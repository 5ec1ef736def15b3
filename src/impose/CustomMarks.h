#pragma once

#include "CustomMark.h"
#include "OwningArray.h"

class ImportFile;

// The ordered custom marks of one imposition with the summary flags the
// imposition reads: whether a mark restarts the sheet or the group
// numbering. The list owns copies of the marks it is given; a copy of the
// list copies every mark.
class CustomMarks
{
public:
    CustomMarks() = default;
    CustomMarks(const CustomMarks&) = default;
    CustomMarks& operator=(const CustomMarks&) = default;
    virtual ~CustomMarks() = default;

    int GetCount() const { return static_cast<int>(marks.GetCount()); }
    // Null outside 0 .. count - 1.
    CustomMark* GetMark(int index);
    const CustomMark* GetMark(int index) const;
    // The mark with the id, or null.
    const CustomMark* FindById(int id) const;
    // Appends a copy; a mark without an id gets the largest id + 1.
    // Answers the copy.
    CustomMark& AddMark(const CustomMark& mark);
    void Clear();
    // Call after a mark's text or kind changed in place.
    void MarkChanged();
    int NextId() const;

    bool RestartsSheetNumbers() const { return restartsSheetNumbers; }
    bool RestartsGroupNumbers() const { return restartsGroupNumbers; }

    // A mark whose content changes from sheet to sheet is placed on
    // positions.
    bool HasSheetVariablePositionMarks() const;
    // Every numbering or variable-data mark, in list order, is done with
    // its sequence on this sheet; an empty list answers true.
    bool ValidateVariableMarks(ImportFile& file, int sheet, bool booklet);

    // Same count and, index by index, equal marks.
    bool IsEqual(const CustomMarks& other) const;

    // Puts the selected marks on the output layer (no layer for an empty
    // name); true when some mark changed.
    bool SetSelectionLayer(const wxString& name);

    // Convert every mark's lengths (line widths) to the unit and store it.
    void SetUnits(int unit);
    void SetLineUnits(int unit);

private:
    void UpdateTokenFlags();

    OwningArray<CustomMark> marks;
    bool restartsSheetNumbers = false;
    bool restartsGroupNumbers = false;
};
