/*
 * Keeps rows of text values in one UTF-8 buffer with two lists of offsets, and reads them back by
 * row and index. A lookup goes from the row to a value number through rowStarts, then to a byte
 * range through valueEnds. Values are appended at the end, so they belong to the row started last
 * and an earlier row cannot be extended. Dropping rows rewrites both lists and the buffer
 * together, because the offsets are only right for that buffer.
 */
#include "ImportRecords.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace
{
// Narrows a byte offset or a value count to the 32 bits stored, throwing above 4294967295 instead
// of wrapping round to a wrong position.
uint32_t Offset(std::size_t value)
{
    if (value > std::numeric_limits<uint32_t>::max())
        throw std::length_error("the variable data is too large to be held");
    return static_cast<uint32_t>(value);
}
} // namespace

std::size_t ImportRecords::EndValue(std::size_t row) const
{
    // The last row has no successor to mark its end, so it runs to the end of valueEnds.
    return row + 1 < rowStarts.size() ? rowStarts[row + 1] : valueEnds.size();
}

std::size_t ImportRecords::ValueCount(std::size_t row) const
{
    // FirstValue does not check its index, so a missing row is caught here. With rowStarts 0, 2, 2
    // and five values the counts are 2, 0 and 3.
    return row < rowStarts.size() ? EndValue(row) - FirstValue(row) : 0;
}

wxString ImportRecords::Value(std::size_t row, std::size_t index) const
{
    if (index >= ValueCount(row))
        return wxString();
    const std::size_t value = FirstValue(row) + index;
    const std::size_t start = ValueStart(value);
    return wxString::FromUTF8(text.data() + start, valueEnds[value] - start);
}

bool ImportRecords::IsValueEmpty(std::size_t row, std::size_t index) const
{
    if (index >= ValueCount(row))
        return true;
    const std::size_t value = FirstValue(row) + index;
    // An empty value still has an entry, whose end repeats the end before it.
    return valueEnds[value] == ValueStart(value);
}

std::vector<wxString> ImportRecords::Row(std::size_t row) const
{
    std::vector<wxString> values;
    const std::size_t count = ValueCount(row);
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(Value(row, i));
    return values;
}

void ImportRecords::StartRow()
{
    rowStarts.push_back(Offset(valueEnds.size()));
}

void ImportRecords::AddValue(const char* utf8, std::size_t length)
{
    if (rowStarts.empty())
        StartRow();
    // Worked out before the append, so that a throw here leaves text and valueEnds in step.
    const uint32_t end = Offset(text.size() + length);
    text.append(utf8, length);
    valueEnds.push_back(end);
}

void ImportRecords::AddRow(const std::vector<wxString>& values)
{
    StartRow();
    for (const wxString& value : values)
    {
        // Holds the converted bytes until AddValue has copied them.
        const wxScopedCharBuffer utf8 = value.utf8_str();
        AddValue(utf8.data(), utf8.length());
    }
}

void ImportRecords::DropRowsWithoutText()
{
    // Compacts in place, the rows kept moving down over those dropped.
    std::size_t textOut = 0;
    std::size_t valueOut = 0;
    std::size_t rowOut = 0;
    const std::size_t rows = rowStarts.size();
    for (std::size_t row = 0; row < rows; ++row)
    {
        const std::size_t first = FirstValue(row);
        const std::size_t end = EndValue(row);
        const std::size_t textStart = ValueStart(first);
        // A row without values has no last end to read, so it counts as a range of no length.
        const std::size_t textEnd = end > first ? valueEnds[end - 1] : textStart;
        if (textEnd == textStart)
            continue;
        // Writing never overtakes reading: rowOut and valueOut stay at or below row and first. A
        // kept row keeps its empty values too.
        rowStarts[rowOut++] = static_cast<uint32_t>(valueOut);
        for (std::size_t value = first; value < end; ++value)
            valueEnds[valueOut++] = static_cast<uint32_t>(valueEnds[value] - textStart + textOut);
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(textStart),
                  text.begin() + static_cast<std::ptrdiff_t>(textEnd), text.begin() + static_cast<std::ptrdiff_t>(textOut));
        textOut += textEnd - textStart;
    }
    text.resize(textOut);
    valueEnds.resize(valueOut);
    rowStarts.resize(rowOut);
}

void ImportRecords::Reserve(std::size_t textBytes, std::size_t values, std::size_t rows)
{
    text.reserve(textBytes);
    valueEnds.reserve(values);
    rowStarts.reserve(rows);
}

namespace
{
// Shrinking copies; a list that is nearly full is left as it is, so that the
// copy does not raise the peak of a read for little.
template <class List>
void ShrinkWhenLoose(List& list)
{
    // With 800 elements the slack allowed is 100, so a capacity of 900 stays and 901 is shrunk.
    if (list.capacity() - list.size() > list.size() / 8)
        list.shrink_to_fit();
}
} // namespace

void ImportRecords::ShrinkToFit()
{
    ShrinkWhenLoose(text);
    ShrinkWhenLoose(valueEnds);
    ShrinkWhenLoose(rowStarts);
}
