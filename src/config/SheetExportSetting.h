#pragma once

class ExportSetting;
class RawBytes;
class wxDataInputStream;

// The printer correction resolved for one side of one exported sheet, as the
// export hands it to the PDF engine with each new sheet page. The setting's
// front or back values are turned to match how the sheet lies on output.
class SheetExportSetting
{
public:
    SheetExportSetting() = default;
    // sheetSize is (width, height) of the sheet being exported, in the unit
    // of the setting's lengths.
    SheetExportSetting(const ExportSetting& setting, bool back, const double sheetSize[2]);
    SheetExportSetting(const SheetExportSetting&) = default;
    SheetExportSetting& operator=(const SheetExportSetting&) = default;
    virtual ~SheetExportSetting() = default;

    // The journal form: two 32-bit flags, nine doubles in 80-bit extended
    // form, the sheet rotation as a 32-bit integer (the data streams' default
    // settings give exactly this layout).
    void PutRaw(RawBytes& out) const;
    void ReadRaw(wxDataInputStream& in);

    bool Cor = false;
    bool CorAdvanced = false;
    double ShiftX = 0.0;
    double ShiftY = 0.0;
    double Rotation = 0.0;
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double SkewX = 0.0;
    double SkewY = 0.0;
    double SheetWidth = 0.0;
    double SheetHeight = 0.0;
    // Quarter turns of the output sheet.
    int SheetRotation = 0;
};
