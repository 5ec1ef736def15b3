#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

// The rows of a variable-data file held compactly: the text of every value
// in one UTF-8 buffer and, per value, where it ends, so that a file of
// short fields takes a small multiple of its size and not a string object
// per value. Rows are numbered from 0, values within a row from 0.
class ImportRecords
{
public:
    std::size_t RowCount() const { return rowStarts.size(); }
    std::size_t ValueCount(std::size_t row) const;
    // The value as text; empty for a row or value that does not exist.
    wxString Value(std::size_t row, std::size_t index) const;
    bool IsValueEmpty(std::size_t row, std::size_t index) const;
    std::vector<wxString> Row(std::size_t row) const;

    // Building: a row is started, then its values are added in order.
    void StartRow();
    void AddValue(const char* utf8, std::size_t length);
    void AddRow(const std::vector<wxString>& values);
    // Removes every row none of whose values holds a character (a row
    // without values included).
    void DropRowsWithoutText();

    // Room for this much text, this many values and rows in all.
    void Reserve(std::size_t textBytes, std::size_t values, std::size_t rows);
    void ShrinkToFit();

private:
    std::size_t FirstValue(std::size_t row) const { return rowStarts[row]; }
    std::size_t EndValue(std::size_t row) const;
    std::size_t ValueStart(std::size_t value) const { return value == 0 ? 0 : valueEnds[value - 1]; }

    std::string text;
    // Offsets within text; the store refuses to grow past what they hold.
    std::vector<uint32_t> valueEnds;
    std::vector<uint32_t> rowStarts;
};
