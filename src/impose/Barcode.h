#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

class CustomMark;
class DataComboIndex;
class DataFile;
class ImportFile;
class Montaz;
class TextItemArray;
class wxArrayString;
class wxBarChoice;
class wxBookCtrlBase;
class wxWindow;

// The symbol size measured for one placement of a barcode mark, in points
// at scale 1. An entry with a negative width counts as not measured.
class UpdatedSize
{
public:
    UpdatedSize() = default;
    UpdatedSize(double w, double h, int32_t pos, bool b)
        : width(w), height(h), position(pos), back(b)
    {
    }
    virtual ~UpdatedSize() = default;

    double width = 0.0;
    double height = 0.0;
    // -1 for a mark on the sheet or the trim box.
    int32_t position = -1;
    bool back = false;
};

// A placement whose data failed to encode.
class ChybnaPozice
{
public:
    ChybnaPozice() = default;
    ChybnaPozice(int32_t pos, bool b) : position(pos), back(b) {}
    virtual ~ChybnaPozice() = default;

    int32_t position = 0;
    bool back = false;
};

using UpdatedSizeArray = std::vector<UpdatedSize>;
using ChybnaPoziceArray = std::vector<ChybnaPozice>;

// The barcode settings of a barcode mark: where its data comes from (a
// static text that may hold mark-text tokens, a part of the input file
// name, or a field of the variable data), the symbology with its options as
// the barcode library takes them, the scale, and the run-time caches of the
// measured symbol size and of the encoding errors. Encoding, measuring and
// drawing live in the marks library; this record keeps, copies, compares
// and stores the settings and the caches.
class Barcode
{
public:
    // Control ids of the barcode editor.
    static constexpr int IdNamePart = 6669;
    static constexpr int IdSymbology = 6670;
    static constexpr int IdBorderKind = 6671;
    static constexpr int IdOption1 = 6672;
    static constexpr int IdOption2 = 6673;
    static constexpr int IdDataField = 6682;
    static constexpr int IdShowText = 6524;
    static constexpr int IdSquareOnly = 6525;
    static constexpr int IdAllowDmre = 6526;
    static constexpr int IdSourceText = 6886;
    static constexpr int IdSourceName = 6887;
    static constexpr int IdSourceField = 6888;
    static constexpr int IdSwitch1 = 6889;
    static constexpr int IdSwitch2 = 6890;
    static constexpr int IdSwitch3 = 6891;
    static constexpr int IdNameCharacters = 6843;
    static constexpr int IdHeight = 6844;
    static constexpr int IdBorderWidth = 6845;
    static constexpr int IdWhitespace = 6846;
    static constexpr int IdScale = 6847;
    static constexpr int IdDotSize = 6848;
    static constexpr int IdText = 7403;
    static constexpr int IdTextAlt = 7404;
    // Names the rest of the program knows them by.
    static constexpr int OptionSymbology = IdSymbology;
    static constexpr int OptionDataField = IdDataField;
    static constexpr int FlagShowText = IdShowText;

    // Data sources.
    static constexpr int SourceText = 0;
    static constexpr int SourceFileName = 1;
    static constexpr int SourceField = 2;

    // Code 39, the symbology of a new barcode.
    static constexpr int DefaultSymbology = 8;
    // The system's own code of GS1 Data Matrix.
    static constexpr int SymbologyGs1DataMatrix = 1141;

    // Result code of an empty data text.
    static constexpr int ResultNoData = 1000;

    // Border kinds.
    static constexpr int BorderNone = 0;
    static constexpr int BorderBind = 1;
    static constexpr int BorderBox = 2;
    static constexpr int BorderWhite = 3;

    static constexpr double MinScale = 0.001;
    static constexpr double MaxScale = 100.0;

    Barcode();
    // A copy takes the settings (CopySettings); its caches start empty.
    Barcode(const Barcode& other);
    Barcode& operator=(const Barcode& other);
    virtual ~Barcode();

    // Takes the settings of other; the size cache, the failed placements
    // and the messages are dropped, the error sheet and the cache
    // placement stay as they were.
    void CopySettings(const Barcode& other);
    // Same settings; the measured size, the caches and the errors do not
    // count.
    bool IsEqual(const Barcode& other) const;

    // Chooses the symbology with the option resets it needs; nothing
    // happens for the one in place.
    void SetSymbology(int code);
    int GetSymbology() const { return symbology; }
    // The height field applies to the symbology.
    bool HasHeight() const;
    // The symbology can show a human-readable text.
    bool CanShowText() const;
    bool HasTextLine() const { return CanShowText(); }
    // A text line is drawn, so the mark needs its font.
    bool NeedsFont() const { return CanShowText() && showText; }
    // One of the GS1 symbologies, whose application identifiers are typed
    // in brackets.
    bool IsGs1() const;
    static bool IsGs1Symbology(int code);
    bool IsDataMatrix() const;

    // Values by control id. Every setter answers whether something changed;
    // the caller then invalidates the size and resizes the mark.
    int GetIntValue(int id) const;
    bool SetIntValue(int id, int value);
    bool GetCheckValue(int id) const;
    bool SetCheckValue(int id, bool value);
    double GetDoubleValue(int id, bool& enabled) const;
    bool SetDoubleValue(int id, double value);
    bool SetText(int id, const wxString& text);
    // The same under the names the custom-mark list uses.
    int GetOption(int id) const { return GetIntValue(id); }
    bool SetOption(int id, int value) { return SetIntValue(id, value); }
    bool GetFlag(int id) const { return GetCheckValue(id); }
    bool SetFlag(int id, bool on) { return SetCheckValue(id, on); }
    bool SetValue(int id, double value) { return SetDoubleValue(id, value); }

    // The data field: a number above 0, or a header name (field -2).
    bool SetDataField(int number, const wxString& name);
    bool GetDataField(int& number, wxString& name) const;
    // The 1-based field in the file's header; 0 for a name the file lacks;
    // -1 unless the data comes from a field.
    int GetFieldNumber(const ImportFile& file) const;
    // -1 when the field cannot be found in the data file.
    int FindDataField(const ImportFile& data) const;
    // The token of the chosen field, "[FIELD4]" or "[FIELD:Name]"; empty
    // without one.
    wxString GetFieldToken() const;
    // Recomputes whether the data varies and the parsed static text.
    void UpdateDataKind();
    const TextItemArray* GetParsedText() const { return parsedText.get(); }

    // The value shown for an input file name, tokens not evaluated.
    wxString GetValueForName(const wxString& name) const;
    // Library input of the symbology.
    bool UsesUtf8Input() const;
    int GetDefaultEci() const;
    // The library's option 1 and 2 where the symbology has them; the target
    // is left alone otherwise.
    void GetZintOption1(int& option1) const;
    void GetZintOption2(int& option2) const;
    // The library's option 3: the Data Matrix size choice.
    int GetZintOption3() const;
    // The library symbology for the switches (PDF417 truncated, Code 128
    // subset B, GS1 Data Matrix as Data Matrix).
    int GetZintSymbology() const;

    // ---- Data text of a placement (defined with the marks library,
    // src/marks/BarcodeData.cpp)
    wxString GetDataForName(const wxString& name, CustomMark& mark, const Montaz& imposition,
                            int sheet, int position, bool back, bool forOutput) const;
    wxString GetDataText(CustomMark& mark, const Montaz& imposition, int sheet, int position,
                         bool back, bool forOutput) const;
    // The bytes the library encodes, without the terminating zero; false
    // for an empty data text. Characters the symbology's input cannot
    // carry become "_" and a text is cut to its first 1999 characters; both
    // changes are recorded as warnings naming the mark.
    bool BuildEncoderInput(std::string& bytes, CustomMark& mark, const Montaz& imposition,
                           int sheet, int position, bool back, bool forOutput, bool& ascii);

    // ---- Resizing after a change (src/marks/BarcodeDrawing.cpp)
    // Invalidates the size and measures the mark again.
    void ResizeMark(CustomMark& mark, Montaz& imposition, int position, bool back);
    // The setter; after a change the size is invalidated and the mark
    // measured again. Answers the setter's result.
    bool SetCheckValueAndResize(int id, bool value, Montaz& imposition, CustomMark& mark,
                                int position, bool back);
    bool SetIntValueAndResize(int id, int value, Montaz& imposition, CustomMark& mark, int position,
                              bool back);

    // ---- Option controls (src/marks/BarcodeOptions.cpp, except the first)
    // Whether the option list (6672, 6673) can be chosen from.
    bool IsOptionListEnabled(int id) const;
    // Whether the option control applies to the symbology; label receives
    // its label (a text-table key, or "(AI)" and "[AI]" as they stand) where
    // it has one, enabled whether it can be used.
    bool GetOptionControlState(int id, wxString& label, bool& enabled) const;
    // Fills the labels and item data of the option list the control needs:
    // its list id, 0 when the control holds that list already, -1 when no
    // list applies.
    int BuildOptionList(wxArrayString& labels, std::vector<DataComboIndex>& items,
                        const wxBarChoice& list) const;
    // Refreshes one option control on the page; true when it froze the page.
    bool UpdateOptionControl(wxWindow* page, int id) const;
    // Refreshes the ten option controls of the options notebook's second
    // page; true when it froze the enclosing window (the caller thaws it
    // and lays it out).
    bool UpdateOptionControls(wxBookCtrlBase* notebook, int minWidth) const;

    // ---- Size cache
    // The data differs between placements: one size per placement.
    bool SizePerPlacement() const;
    bool IsSizeCached(int sheet, int position, bool back) const;
    void CacheSize(int position, bool back, double width, double height);
    // Stores a measured size as the last successful encoding.
    void StoreMeasuredSize(int sheet, int position, bool back, double width, double height);
    // Points at the barcode's scale.
    double GetScaledWidth(int position, bool back) const;
    double GetScaledHeight(int position, bool back) const;
    void SetScaleForWidth(int position, bool back, double wanted);
    void SetScaleForHeight(int position, bool back, double wanted);
    // Empties the size cache and clears the size-valid flag.
    void InvalidateSize();
    void DropSymbols() { InvalidateSize(); }

    // ---- Errors of the checks and the drawing
    // Adds the message of a result code once: 1 to 4 are warnings of the
    // library, 5 and above errors, 1000 no data.
    void AddError(int code, const wxString& libraryText);
    // The result of encoding one placement: its message, and the placement
    // counted as failed (errors) or clean (success and warnings).
    void RecordResult(int code, const wxString& libraryText, int position, bool back, int sheet);
    // No data for the placement.
    void RecordNoData(int sheet, int position, bool back);
    // A data text that lost characters or was cut before encoding: a
    // warning naming the change.
    void AddDataWarning(const wxString& message);
    // Hands over the warnings recorded so far and forgets them.
    std::vector<wxString> TakeWarnings();
    void ClearErrors();
    // Errors and warnings, one line (the check report) or one per line.
    wxString GetErrorsLine() const;
    wxString GetErrorsText() const;
    bool HasErrors() const { return !errors.empty(); }
    bool HasWarnings() const { return !warnings.empty(); }
    // Whether the placement of the error sheet failed.
    bool IsPlacementFailed(int sheet, int position, bool back) const;

    // The barcode block of a barcode mark (BarcodeFile.cpp). Load: false
    // and nothing changed when there is no block.
    void Save(DataFile& file) const;
    bool Load(DataFile& file);

    // ---- Fields
    // The static text split into runs and tokens; only while the data
    // source is the static text and the text holds a token.
    std::unique_ptr<TextItemArray> parsedText;
    // The encoded data can differ between placements.
    bool dataHasVariables = false;
    UpdatedSizeArray sizeCache;
    ChybnaPoziceArray errorPlacements;
    int32_t errorSheet = -1;
    bool sheetErrorFront = false;
    bool sheetErrorBack = false;
    // Distinct messages of failed encodings, and of warnings (library
    // warnings and changed data), in the order they came.
    std::vector<wxString> errors;
    std::vector<wxString> warnings;
    bool cacheBack = false;
    int32_t cacheSheet = -1;
    int32_t cachePosition = -3;
    // symbolWidth and symbolHeight hold the size for the current settings.
    bool sizeMeasured = false;
    int32_t optionValue1 = 0;
    int32_t optionValue2 = 0;
    bool squareOnly = false;
    bool allowDmre = false;
    bool squareBrackets = true;
    double dotSize = 0.0;
    // Size of the encoded symbol at scale 1, in points.
    double symbolWidth = 0.0;
    double symbolHeight = 0.0;
    int32_t dataSource = SourceText;
    wxString dataText;
    wxString dataFieldName;
    int32_t nameCharacters = 10;
    // 0 the whole name, 1 its beginning, 2 its end.
    int32_t namePart = 0;
    // 1-based; -2 the field named by dataFieldName; -1 none.
    int32_t dataField = -1;
    int32_t height = 50;
    int32_t whitespace = 0;
    int32_t borderWidth = 0;
    int32_t reserved = 0;
    int32_t borderKind = BorderNone;
    double scale = 1.0;
    bool switch1 = false;
    bool switch2 = true;
    bool switch3 = false;
    bool showText = true;
    int32_t initialWidth = 0;

private:
    int32_t symbology = -1;

    const UpdatedSize* FindCachedSize(int position, bool back) const;
    void ClampScale();
    void SetSheetError(int sheet);
};

// The message of a library result code: a text-table text, "Barcode
// Internal Error" for internal failures, empty for the others.
wxString GetBarcodeErrorText(int code);
