#pragma once

#include <wx/clntdata.h>

// What a preset list keeps with each entry: whether the preset is built in
// and so read-only. A preset row refuses to overwrite, delete or keep the
// name of an edited read-only preset.
class DataCombo : public wxClientData
{
public:
    explicit DataCombo(bool readOnly) : readOnly(readOnly) {}
    DataCombo(const DataCombo&) = default;
    DataCombo& operator=(const DataCombo&) = default;
    ~DataCombo() override = default;

    bool readOnly;
};
