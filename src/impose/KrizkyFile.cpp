#include "Krizky.h"

#include "DataFile.h"

namespace
{
constexpr int MarksBlock = static_cast<int>(0x8000000Cu);
constexpr int UnitsTag = 4;
constexpr int LineWidthUnitsTag = 5;

unsigned Flag(bool value)
{
    return value ? 1u : 0u;
}
} // namespace

void Krizky::Save(DataFile& file, const wxString& blockName, int /*positionCount*/,
                  bool /*legacyColours*/)
{
    file.PutString2(blockName, MarksBlock);
    file.PutUInt(Flag(showmarks), 121);
    file.PutUInt(Flag(trimmarks), 122);
    file.PutUInt(Flag(bleedmarks), 123);
    file.PutUInt(Flag(regmarks), 124);
    file.PutUInt(Flag(infotext), 125);
    file.PutUInt(Flag(innermarks), 127);
    file.PutUInt(Flag(centremarks), 128);
    file.PutUInt(Flag(colourbar), 129);
    file.PutUInt(Flag(greybar), 130);
    file.PutUInt(Flag(colourstrip), 131);
    file.PutUInt(Flag(centreline), 132);
    file.PutUInt(Flag(markoption133), 133);
    file.PutUInt(Flag(markoption134), 134);
    file.PutUInt(Flag(markoption142), 142);
    file.PutUInt(Flag(showcustommarks), 323);
    // The custom PDF and cut-mark groups exist only while they are shown;
    // readers older than version 4 do not know them.
    if (custompdfmarks && showmarks)
    {
        file.PutUInt(1, 268);
        file.RequireFileVersion(4);
    }
    if (cutmarks && showmarks)
    {
        file.PutUInt(1, 273);
        file.RequireFileVersion(4);
    }
    file.PutUInt(static_cast<unsigned>(units), UnitsTag);
    file.PutUInt(static_cast<unsigned>(unitslinewidth), LineWidthUnitsTag);
    file.EndBlock();
}

void Krizky::SaveToJob(DataFile& file, int positionCount)
{
    Save(file, wxS("marks"), positionCount, false);
}

bool Krizky::Load(int32_t /*threadId*/, wxWindow* /*parent*/, bool /*flag*/, DataFile& file,
                  wxString& blockName, bool /*loadRecords*/, int lengthUnit, int lineUnit,
                  bool quiet, bool /*keepFont*/, bool* /*allMarksRead*/, int* /*counter*/)
{
    if (!file.FindStringQuiet(blockName, MarksBlock, quiet))
        return false;

    file.GetBool(showmarks, 121);
    file.GetBool(trimmarks, 122);
    file.GetBool(bleedmarks, 123);
    file.GetBool(regmarks, 124);
    file.GetBool(infotext, 125);
    file.GetBool(innermarks, 127);
    file.GetBool(centremarks, 128);
    file.GetBool(colourbar, 129);
    file.GetBool(greybar, 130);
    file.GetBool(colourstrip, 131);
    file.GetBool(centreline, 132);
    file.GetBool(markoption133, 133);
    file.GetBool(markoption134, 134);
    file.GetBool(markoption142, 142);
    // These are written only when on.
    showcustommarks = false;
    file.GetBool(showcustommarks, 323);
    custompdfmarks = false;
    file.GetBool(custompdfmarks, 268);
    cutmarks = false;
    file.GetBool(cutmarks, 273);

    // The units the stored values are in; a file without them used the
    // caller's.
    unsigned storedUnit = static_cast<unsigned>(lengthUnit);
    file.GetUIntDef(storedUnit, static_cast<unsigned>(lengthUnit), UnitsTag);
    unsigned storedLineUnit = static_cast<unsigned>(lineUnit);
    file.GetUIntDef(storedLineUnit, static_cast<unsigned>(lineUnit), LineWidthUnitsTag);
    units = static_cast<int>(storedUnit);
    unitslinewidth = static_cast<int>(storedLineUnit);

    file.LeaveBlock();
    SetUnits(lengthUnit);
    SetLineWidthUnits(lineUnit);
    return true;
}

bool Krizky::LoadFromJob(int32_t threadId, wxWindow* parent, DataFile& file, int lengthUnit,
                         int lineUnit, bool keepFont, bool* allMarksRead, int* counter)
{
    wxString name;
    return Load(threadId, parent, true, file, name, true, lengthUnit, lineUnit, false, keepFont,
                allMarksRead, counter);
}
