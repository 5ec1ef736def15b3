#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <wx/string.h>

class DataFile;
class ImportFile;

// The barcode settings of a barcode mark: where its data comes from (a data
// text, possibly with variables, or a field of the variable data), the
// symbology and its options by id, the scale, and the symbol size measured
// for the last placement. Encoding and drawing belong to the marks
// drawing; this record keeps, copies and compares the settings.
class Barcode
{
public:
    // Option ids.
    static constexpr int OptionSymbology = 6670;
    static constexpr int OptionDataField = 6682;
    // The human-readable text line under the symbol.
    static constexpr int FlagShowText = 6524;

    // Data sources.
    static constexpr int SourceText = 0;
    static constexpr int SourceField = 2;

    // Code 128, the symbology of a new barcode.
    static constexpr int DefaultSymbology = 20;

    Barcode() = default;
    Barcode(const Barcode&) = default;
    Barcode& operator=(const Barcode&) = default;
    virtual ~Barcode() = default;

    // Same settings; the measured size, the cached symbols and the errors
    // of the last encoding do not count.
    bool IsEqual(const Barcode& other) const;

    // Numeric options 6669 to 6673 and 6682; 0 for an option never set
    // (the symbology answers its default). A data field above 0 switches
    // the data source to the field. False when unchanged or not one of
    // these ids.
    int GetOption(int id) const;
    bool SetOption(int id, int value);
    // On/off options 6524 to 6526 and 6886 to 6891; the text line is on
    // until switched off.
    bool GetFlag(int id) const;
    bool SetFlag(int id, bool on);

    // Whether the symbology prints a human-readable line at all (the
    // two-dimensional symbologies do not).
    bool HasTextLine() const;
    // A text line is drawn: the symbology has one and it is switched on.
    bool NeedsFont() const { return HasTextLine() && GetFlag(FlagShowText); }

    // Data field of the variable data: number above 0, or -2 with a name.
    void SetDataField(int field, const wxString& name);
    bool GetDataField(int& field, wxString& name) const;
    // -1 when the field cannot be found in the data file.
    int FindDataField(const ImportFile& data) const;

    // The barcode block of a barcode mark (BarcodeFile.cpp). Load: false
    // and nothing changed when there is no block.
    void Save(DataFile& file) const;
    bool Load(DataFile& file);

    // Forgets the encoded symbols; the size is measured again at the next
    // placement.
    void DropSymbols();

    int32_t dataSource = SourceText;
    wxString dataText;
    // The data text holds variables (set when the text is read).
    bool dataHasVariables = false;
    int32_t dataField = 0;
    wxString dataFieldName;
    double scale = 1.0;
    // Symbol size of the last measured placement, in points.
    double symbolWidth = 0.0;
    double symbolHeight = 0.0;
    bool sizeMeasured = false;
    // Error texts of the last encoding.
    std::vector<wxString> errors;

private:
    std::map<int, int> options;
    std::map<int, bool> flags;
};
