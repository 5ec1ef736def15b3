#pragma once

#include <cstdint>

#include <wx/clntdata.h>
#include <wx/string.h>

// Client data of list and combo items, and the int carried by some command
// events.
class DataInt : public wxClientData
{
public:
    DataInt() = default;
    explicit DataInt(int value) : value(value) {}
    DataInt(const DataInt&) = default;
    DataInt& operator=(const DataInt&) = default;
    ~DataInt() override = default;

    int value = 0;
    wxString text;
    bool flag = true;
    int64_t value64 = 0;
};
