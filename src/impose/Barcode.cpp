#include "Barcode.h"

#include "ImportFile.h"

namespace
{

bool IsNumericOption(int id)
{
    return (id >= 6669 && id <= 6673) || id == Barcode::OptionDataField;
}

bool IsFlagOption(int id)
{
    return (id >= 6524 && id <= 6526) || (id >= 6886 && id <= 6891);
}

} // namespace

bool Barcode::IsEqual(const Barcode& other) const
{
    return dataSource == other.dataSource && dataText == other.dataText &&
           dataField == other.dataField && dataFieldName == other.dataFieldName &&
           scale == other.scale && options == other.options && flags == other.flags;
}

int Barcode::GetOption(int id) const
{
    if (id == OptionDataField)
        return dataField;
    const auto found = options.find(id);
    if (found != options.end())
        return found->second;
    return id == OptionSymbology ? DefaultSymbology : 0;
}

bool Barcode::SetOption(int id, int value)
{
    if (!IsNumericOption(id) || GetOption(id) == value)
        return false;
    if (id == OptionDataField)
    {
        dataField = value;
        if (value > 0)
            dataSource = SourceField;
        return true;
    }
    options[id] = value;
    return true;
}

bool Barcode::GetFlag(int id) const
{
    const auto found = flags.find(id);
    if (found != flags.end())
        return found->second;
    return id == FlagShowText;
}

bool Barcode::SetFlag(int id, bool on)
{
    if (!IsFlagOption(id) || GetFlag(id) == on)
        return false;
    flags[id] = on;
    return true;
}

bool Barcode::HasTextLine() const
{
    // PDF417, MaxiCode, QR Code, Data Matrix, Aztec and Micro QR carry no
    // human-readable line.
    switch (GetOption(OptionSymbology))
    {
    case 55:
    case 57:
    case 58:
    case 71:
    case 92:
    case 97:
        return false;
    default:
        return true;
    }
}

void Barcode::SetDataField(int field, const wxString& name)
{
    dataField = field;
    dataFieldName = name;
    if (field > 0 || (field == -2 && !name.empty()))
        dataSource = SourceField;
}

bool Barcode::GetDataField(int& field, wxString& name) const
{
    if (dataSource != SourceField)
        return false;
    field = dataField;
    name = dataFieldName;
    return true;
}

int Barcode::FindDataField(const ImportFile& data) const
{
    if (dataField > 0)
        return dataField;
    if (dataField != -2 || dataFieldName.empty())
        return -1;
    const int count = data.GetFieldCount();
    for (int i = 1; i <= count; ++i)
    {
        if (data.GetFieldName(i) == dataFieldName)
            return i;
    }
    return -1;
}

void Barcode::DropSymbols()
{
    sizeMeasured = false;
    errors.clear();
}
