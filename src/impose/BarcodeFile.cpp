#include "Barcode.h"

#include "DataFile.h"

namespace
{
constexpr int BarcodeBlock = static_cast<int>(0x80000014u);

struct OptionTag
{
    int id;
    int tag;
};

// The numeric options and switches the block has a place for, in the
// order they are stored.
constexpr OptionTag NumericTags[] = {
    {6670, 376}, {6669, 377}, {6671, 378}, {6672, 379}, {6673, 380},
};
constexpr OptionTag FlagTags[] = {
    {6525, 382}, {6526, 383}, {6886, 384}, {6524, 385}, {6887, 390}, {6888, 391},
};
constexpr int DataFieldTag = 371;
constexpr int DataTextTag = 374;
constexpr int DataFieldNameTag = 517;
constexpr int DataSourceTag = 375;
constexpr int ScaleTag = 381;
constexpr int SymbolWidthTag = 293;
constexpr int SymbolHeightTag = 294;
} // namespace

void Barcode::Save(DataFile& file) const
{
    file.PutString(wxString(), BarcodeBlock);
    file.PutUInt(static_cast<unsigned>(dataField), DataFieldTag);
    file.PutString(dataText, DataTextTag);
    file.PutString(dataFieldName, DataFieldNameTag);
    file.PutUInt(static_cast<unsigned>(dataSource), DataSourceTag);
    for (const OptionTag& entry : NumericTags)
    {
        if (entry.id == 6673)
            file.PutDouble(scale, ScaleTag);
        file.PutUInt(static_cast<unsigned>(GetOption(entry.id)), entry.tag);
    }
    for (const OptionTag& entry : FlagTags)
        file.PutUInt(GetFlag(entry.id) ? 1u : 0u, entry.tag);
    file.PutDouble(symbolWidth, SymbolWidthTag);
    file.PutDouble(symbolHeight, SymbolHeightTag);
    file.SetSoftwareVersion(0x10000);
    file.RequireFileVersion(11);
    file.EndBlock();
}

bool Barcode::Load(DataFile& file)
{
    wxString blockName;
    if (!file.FindStringQuiet(blockName, BarcodeBlock, true))
        return false;
    unsigned field = static_cast<unsigned>(dataField);
    file.GetUInt(field, DataFieldTag);
    dataField = static_cast<int32_t>(field);
    file.GetString(dataText, DataTextTag);
    file.GetString(dataFieldName, DataFieldNameTag);
    dataSource = file.GetIntOr(dataSource, DataSourceTag);
    for (const OptionTag& entry : NumericTags)
    {
        if (entry.id == 6673)
            file.GetDouble(scale, ScaleTag);
        unsigned value = static_cast<unsigned>(GetOption(entry.id));
        file.GetUInt(value, entry.tag);
        SetOption(entry.id, static_cast<int>(value));
    }
    for (const OptionTag& entry : FlagTags)
    {
        bool on = GetFlag(entry.id);
        file.GetBool(on, entry.tag);
        SetFlag(entry.id, on);
    }
    file.GetDouble(symbolWidth, SymbolWidthTag);
    file.GetDouble(symbolHeight, SymbolHeightTag);
    file.LeaveBlock();
    // The size is measured again at the first placement.
    DropSymbols();
    sizeMeasured = false;
    return true;
}
