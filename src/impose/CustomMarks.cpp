#include "CustomMarks.h"

#include "ImportFile.h"
#include "LengthUnit.h"

CustomMark* CustomMarks::GetMark(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &marks[static_cast<std::size_t>(index)];
}

const CustomMark* CustomMarks::GetMark(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &marks[static_cast<std::size_t>(index)];
}

const CustomMark* CustomMarks::FindById(int id) const
{
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        if (marks[i].id == id)
            return &marks[i];
    }
    return nullptr;
}

int CustomMarks::NextId() const
{
    int next = 0;
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        if (marks[i].id >= next)
            next = marks[i].id + 1;
    }
    return next;
}

CustomMark& CustomMarks::AddMark(const CustomMark& mark)
{
    CustomMark copy(mark);
    if (copy.id < 0)
        copy.id = NextId();
    copy.UpdateTextFlags();
    marks.Add(copy);
    UpdateTokenFlags();
    return marks.Last();
}

void CustomMarks::Clear()
{
    marks.RemoveAt(0, marks.GetCount());
    UpdateTokenFlags();
}

void CustomMarks::MarkChanged()
{
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
        marks[i].UpdateTextFlags();
    UpdateTokenFlags();
}

void CustomMarks::UpdateTokenFlags()
{
    restartsSheetNumbers = false;
    restartsGroupNumbers = false;
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        restartsSheetNumbers = restartsSheetNumbers || marks[i].restartsSheetNumbers;
        restartsGroupNumbers = restartsGroupNumbers || marks[i].restartsGroupNumbers;
    }
}

bool CustomMarks::HasSheetVariablePositionMarks() const
{
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        if (marks[i].positions.IsOnPositions() && marks[i].VariesPerSheet())
            return true;
    }
    return false;
}

bool CustomMarks::ValidateVariableMarks(ImportFile& file, int sheet, bool booklet)
{
    // A booklet sheet takes its records like any other sheet; the finer
    // rules per side belong to the numbering pass.
    (void)booklet;
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        const CustomMark& mark = marks[i];
        if (mark.GetKind() != CustomMark::KindNumber && !mark.IsVariable())
            continue;
        if (!mark.IsSequenceDone(file, sheet))
            return false;
    }
    return true;
}

bool CustomMarks::IsEqual(const CustomMarks& other) const
{
    if (marks.GetCount() != other.marks.GetCount())
        return false;
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        if (!marks[i].IsEqual(other.marks[i]))
            return false;
    }
    return true;
}

void CustomMarks::SetUnits(int unit)
{
    if (unit == 0)
        return;
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        CustomMark& mark = marks[i];
        ConvertUnitInPlace(&mark.stepX, mark.lengthUnit, unit);
        ConvertUnitInPlace(&mark.stepY, mark.lengthUnit, unit);
        mark.lengthUnit = unit;
    }
}

void CustomMarks::SetLineUnits(int unit)
{
    if (unit == 0)
        return;
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
        marks[i].lineUnit = unit;
}
