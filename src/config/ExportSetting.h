#pragma once

#include <wx/string.h>

class DataFile;
class UConfig;
class UFConfig;

// The options that shape the imposed PDF on export: the printer correction
// (shift, small rotation and, as advanced correction, scale and skew for
// front and back, measured on a sheet of a recorded size), the rotation of
// the output sheets, the reversing of sheet, side and group order and the
// splitting of the output into several files.
//
// Lengths (the four shifts and the recorded sheet size) are in the owner's
// unit; rotations are whole quarter turns. A plain value: copy it freely and
// hand copies to other threads.
class ExportSetting
{
public:
    ExportSetting();
    ExportSetting(const ExportSetting&) = default;
    ExportSetting& operator=(const ExportSetting&) = default;
    virtual ~ExportSetting() = default;

    void Reset();
    void ConvertUnits(int fromUnit, int toUnit);

    // Correction tests and comparisons.
    bool IsCorrectionNeutral() const;
    bool IsZeroCorrection() const;
    bool Normalize();
    bool IsEquivalent(const ExportSetting& other) const;
    bool HasAnyOption() const;
    bool IsSplitOutput() const;
    bool IsSplitFrontBack() const;
    bool IsSplitSheets() const;
    bool IsSplitSheetsOrSameSuffix() const;

    // Checks against the sheet being exported; sizes are (width, height) in
    // the caller's unit.
    bool BackParityDiffers() const;
    bool IsRotationMismatch(bool frontOnly) const;
    bool AreRotationsConsistent() const;
    bool IsOrientationMismatch(const double sheetSize[2]) const;
    bool IsSheetSizeMismatch(const double sheetSize[2], int unit, const double madeForSize[2]) const;
    bool IsValidForSheet(const double sheetSize[2], bool frontOnly) const;
    wxString GetMismatchMessage(const double sheetSize[2], int unit, const double madeForSize[2],
                                bool frontOnly, bool named) const;

    // Output rotations.
    void UpdateAutoRotation();
    void ApplyAutoRotation();
    void SyncRotations();

    // The settings string: one line of 39 fields, the lengths in the given
    // unit (recorded in the string itself). A suffix holding ";" (or
    // starting with a double quote) is quoted as the name is; others are
    // written as they are.
    wxString ToConfigString(int unit) const;
    bool FromConfigString(const wxString& text, int unit);

    bool SaveToConfig(UConfig& config, const wxString& key, int unit) const;
    bool LoadFromConfig(UConfig& config, const wxString& key, int unit);
    bool ResetAndLoadFromConfig(UConfig& config, const wxString& key, int unit);

    // The current setting under "/Main".
    bool SaveCurrent(UConfig& config, int unit) const;
    void LoadCurrent(UConfig& config, int unit);
    void LoadLegacy(UFConfig& reader);
    static void DeleteStored(UConfig& config);
    // Reads the keys of LoadLegacy into a scratch setting; over a copy-mode
    // reader this copies them between stores (a ConfigCopyReader).
    static void CopyLegacy(UFConfig& reader);

    // Data files: flat values in the binary file, one block in the XML file.
    void Save(DataFile& file, int unit) const;
    void Serialize(DataFile& file, int unit);

    bool Cor;
    bool CorBackEqual;
    bool CorAdvanced;
    bool AutoRot;
    bool AutoRotPortrait;
    bool AutoRotRevBack;
    bool CorValidBack;
    double CorShiftXFront;
    double CorShiftYFront;
    double CorShiftXBack;
    double CorShiftYBack;
    double CorRotFront;
    double CorRotBack;
    double CorScaleXFront;
    double CorScaleYFront;
    double CorScaleXBack;
    double CorScaleYBack;
    double CorSkewXFront;
    double CorSkewYFront;
    double CorSkewXBack;
    double CorSkewYBack;
    double CorSheetWidth;
    double CorSheetHeight;
    bool ReverseSheet;
    bool ReverseSide;
    bool ReverseGroup;
    int RotateFront;
    int RotateBack;
    int RotateFrontK;
    int RotateBackK;
    wxString CorName;
    wxString SplitFrontText;
    wxString SplitBackText;
    bool Split;
    bool SplitFrontBack;
    bool SplitSheets;
    int SplitNumber;
    int SplitAdd;

private:
    int AutoTurn() const;
    // suffixesGuessed: the string is of the older kind whose suffixes held
    // ";" unquoted, and where the front suffix ends was guessed.
    bool ParseConfigString(const wxString& text, int unit, bool& suffixesGuessed);
};

// Parity of a quarter-turn count: the remainder of truncating division, so a
// negative count keeps its sign.
inline int RotationParity(int r) { return r % 2; }
// A quarter-turn count turned by a further half turn.
inline int RotationPlusHalf(int r) { return (r + 2) % 4; }
