#include "Barcode.h"

#include "BarcodeServices.h"
#include "ImportFile.h"
#include "TextItem.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{

BarcodeServices& Services()
{
    static BarcodeServices services;
    return services;
}

bool In(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool InRange(int code, int first, int last)
{
    return code >= first && code <= last;
}

// Symbologies whose switches choose between automatic sizing, a chosen
// size and a chosen error-correction level (Codablock-F: columns and
// height).
bool HasSizeSwitches(int code)
{
    return In(code, {58, 74, 92, 97, 104, 110, 112, 116, 142});
}

bool IsDataMatrixCode(int code)
{
    return In(code, {71, 102, Barcode::SymbologyGs1DataMatrix});
}

template <typename T> bool Assign(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

int Truncate(double x)
{
    if (!std::isfinite(x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(x);
}

bool HasFieldToken(const wxString& text)
{
    return Services().hasFieldToken && Services().hasFieldToken(text);
}

void AddUnique(std::vector<wxString>& list, const wxString& message)
{
    if (std::find(list.begin(), list.end(), message) == list.end())
        list.push_back(message);
}

int CachePosition(int position)
{
    return position == -2 ? -1 : position;
}

} // namespace

void SetBarcodeServices(const BarcodeServices& services)
{
    Services() = services;
}

const BarcodeServices& GetBarcodeServices()
{
    return Services();
}

Barcode::Barcode()
{
    SetSymbology(DefaultSymbology);
}

Barcode::Barcode(const Barcode& other)
{
    CopySettings(other);
}

Barcode& Barcode::operator=(const Barcode& other)
{
    if (this != &other)
        CopySettings(other);
    return *this;
}

Barcode::~Barcode() = default;

void Barcode::CopySettings(const Barcode& other)
{
    if (this == &other)
        return;
    InvalidateSize();
    errorPlacements.clear();
    errors.clear();
    warnings.clear();
    if (other.parsedText)
    {
        auto copy = std::make_unique<TextItemArray>();
        copy->DoCopy(*other.parsedText);
        parsedText = std::move(copy);
    }
    else
    {
        parsedText.reset();
    }
    dataHasVariables = other.dataHasVariables;
    optionValue1 = other.optionValue1;
    optionValue2 = other.optionValue2;
    squareOnly = other.squareOnly;
    allowDmre = other.allowDmre;
    squareBrackets = other.squareBrackets;
    dotSize = other.dotSize;
    symbolWidth = other.symbolWidth;
    symbolHeight = other.symbolHeight;
    dataSource = other.dataSource;
    dataText = other.dataText;
    dataFieldName = other.dataFieldName;
    nameCharacters = other.nameCharacters;
    namePart = other.namePart;
    dataField = other.dataField;
    symbology = other.symbology;
    height = other.height;
    whitespace = other.whitespace;
    borderWidth = other.borderWidth;
    reserved = other.reserved;
    borderKind = other.borderKind;
    scale = other.scale;
    switch1 = other.switch1;
    switch2 = other.switch2;
    switch3 = other.switch3;
    showText = other.showText;
    initialWidth = other.initialWidth;
}

bool Barcode::IsEqual(const Barcode& other) const
{
    return dataField == other.dataField && namePart == other.namePart &&
           nameCharacters == other.nameCharacters && dataText == other.dataText &&
           dataFieldName == other.dataFieldName && dataSource == other.dataSource &&
           symbology == other.symbology && height == other.height &&
           whitespace == other.whitespace && borderWidth == other.borderWidth &&
           reserved == other.reserved && scale == other.scale && switch1 == other.switch1 &&
           switch2 == other.switch2 && switch3 == other.switch3 && showText == other.showText &&
           initialWidth == other.initialWidth && borderKind == other.borderKind &&
           optionValue1 == other.optionValue1 && optionValue2 == other.optionValue2 &&
           squareOnly == other.squareOnly && allowDmre == other.allowDmre &&
           squareBrackets == other.squareBrackets && dotSize == other.dotSize;
}

void Barcode::SetSymbology(int code)
{
    if (code == symbology)
        return;
    InvalidateSize();
    switch1 = true;
    switch2 = false;
    switch3 = false;
    symbology = code;
    switch (code)
    {
    case 8:
    case 9:
        switch1 = false;
        switch2 = true;
        break;
    case 55:
    case 106:
        switch1 = false;
        switch2 = true;
        switch3 = false;
        optionValue1 = 0;
        optionValue2 = 0;
        break;
    case 56:
        switch1 = false;
        switch2 = false;
        switch3 = true;
        optionValue1 = 0;
        optionValue2 = 0;
        break;
    case 47:
    case 71:
    case 84:
    case 102:
    case 108:
    case 141:
    case SymbologyGs1DataMatrix:
        optionValue1 = 0;
        optionValue2 = 0;
        break;
    case 57:
        optionValue1 = 4;
        break;
    case 58:
    case 92:
    case 97:
    case 104:
    case 112:
    case 116:
    case 142:
        optionValue1 = 1;
        optionValue2 = 1;
        break;
    case 74:
    case 110:
        optionValue1 = 6;
        optionValue2 = 1;
        break;
    case 115:
        optionValue1 = 0;
        dotSize = 0.8;
        break;
    case 140:
        optionValue1 = 0;
        break;
    default:
        break;
    }
}

bool Barcode::HasHeight() const
{
    const int c = symbology;
    return InRange(c, 1, 4) || InRange(c, 6, 9) || InRange(c, 20, 22) || InRange(c, 28, 30) ||
           InRange(c, 49, 53) || In(c, {13, 14, 16, 18, 25, 32, 34, 35, 37, 38,  47, 60,
                                        69, 72, 75, 77, 86, 87, 89, 98, 99, 129, 140});
}

bool Barcode::CanShowText() const
{
    const int c = symbology;
    return InRange(c, 1, 4) || InRange(c, 6, 9) || InRange(c, 20, 22) || InRange(c, 29, 32) ||
           In(c, {13, 14, 16, 18, 25, 34, 35, 37, 38, 47, 50,  52,
                  60, 69, 72, 75, 77, 86, 87, 89, 98, 99, 129, 140});
}

bool Barcode::IsGs1Symbology(int code)
{
    return In(code, {16, 31, 81, SymbologyGs1DataMatrix});
}

bool Barcode::IsGs1() const
{
    return IsGs1Symbology(symbology);
}

bool Barcode::IsDataMatrix() const
{
    return IsDataMatrixCode(symbology);
}

bool Barcode::IsOptionListEnabled(int id) const
{
    if (!HasSizeSwitches(symbology))
        return true;
    if (id == IdOption1)
        return switch2;
    if (id == IdOption2)
        return switch3;
    return true;
}

int Barcode::GetIntValue(int id) const
{
    switch (id)
    {
    case IdNamePart:
        return namePart;
    case IdSymbology:
        return symbology;
    case IdBorderKind:
        return borderKind;
    case IdOption1:
        return IsOptionListEnabled(id) ? optionValue1 : -1;
    case IdOption2:
        return IsOptionListEnabled(id) ? optionValue2 : -1;
    case IdDataField:
        return dataSource == SourceField ? std::max(0, static_cast<int>(dataField)) : 0;
    default:
        return 0;
    }
}

bool Barcode::SetIntValue(int id, int value)
{
    switch (id)
    {
    case IdNamePart:
    {
        bool changed = Assign(namePart, value);
        changed = Assign(dataSource, SourceFileName) || changed;
        if (changed)
            UpdateDataKind();
        return changed;
    }
    case IdSymbology:
        if (value == symbology)
            return false;
        SetSymbology(value);
        return true;
    case IdBorderKind:
        if (!Assign(borderKind, value))
            return false;
        if (value != BorderNone && borderWidth == 0)
            borderWidth = 1;
        else if (value == BorderNone)
            borderWidth = 0;
        return true;
    case IdOption1:
        if (!Assign(optionValue1, value))
            return false;
        if (IsDataMatrix())
        {
            // The rectangular sizes are never square; the extension sizes
            // need DMRE allowed.
            if (value > 24)
                squareOnly = false;
            if (value > 30)
                allowDmre = true;
        }
        return true;
    case IdOption2:
        return Assign(optionValue2, value);
    case IdDataField:
        if (value == dataField && (dataSource == SourceField || value == 0))
            return false;
        dataField = value;
        if (value > 0)
            dataSource = SourceField;
        UpdateDataKind();
        return true;
    default:
        return false;
    }
}

bool Barcode::GetCheckValue(int id) const
{
    switch (id)
    {
    case IdShowText:
        return CanShowText() && showText;
    case IdSquareOnly:
        return squareOnly;
    case IdAllowDmre:
        return allowDmre;
    case IdSourceText:
        return dataSource == SourceText;
    case IdSourceName:
        return dataSource == SourceFileName;
    case IdSourceField:
        return dataSource == SourceField;
    case IdSwitch1:
        return switch1;
    case IdSwitch2:
        return IsGs1() ? !squareBrackets : switch2;
    case IdSwitch3:
        return IsGs1() ? squareBrackets : switch3;
    default:
        return false;
    }
}

bool Barcode::SetCheckValue(int id, bool value)
{
    switch (id)
    {
    case IdShowText:
        return Assign(showText, value);
    case IdSquareOnly:
    {
        bool changed = Assign(squareOnly, value);
        if (value && IsDataMatrix())
            changed = Assign(allowDmre, false) || changed;
        return changed;
    }
    case IdAllowDmre:
    {
        bool changed = Assign(allowDmre, value);
        if (value && IsDataMatrix())
            changed = Assign(squareOnly, false) || changed;
        return changed;
    }
    case IdSourceText:
        if (value == (dataSource == SourceText))
            return false;
        if (!value)
        {
            UpdateDataKind();
            return false;
        }
        if (dataSource == SourceField && dataText.empty())
            dataText = GetFieldToken();
        dataSource = SourceText;
        UpdateDataKind();
        return true;
    case IdSourceName:
    case IdSourceField:
    {
        const int source = id == IdSourceName ? SourceFileName : SourceField;
        if (value == (dataSource == source))
            return false;
        if (value)
            dataSource = source;
        UpdateDataKind();
        return value;
    }
    case IdSwitch1:
    {
        bool changed = Assign(switch1, value);
        if (value)
        {
            changed = Assign(switch2, false) || changed;
            changed = Assign(switch3, false) || changed;
        }
        return changed;
    }
    case IdSwitch2:
    {
        if (IsGs1())
            return Assign(squareBrackets, !value);
        bool changed = Assign(switch2, value);
        if (value)
        {
            changed = Assign(switch1, false) || changed;
            changed = Assign(switch3, false) || changed;
        }
        return changed;
    }
    case IdSwitch3:
    {
        if (IsGs1())
            return Assign(squareBrackets, value);
        bool changed = Assign(switch3, value);
        if (value)
        {
            changed = Assign(switch1, false) || changed;
            changed = Assign(switch2, false) || changed;
        }
        return changed;
    }
    default:
        return false;
    }
}

double Barcode::GetDoubleValue(int id, bool& enabled) const
{
    switch (id)
    {
    case IdNameCharacters:
        return nameCharacters;
    case IdHeight:
        if (!HasHeight())
            enabled = false;
        return height;
    case IdBorderWidth:
        return borderWidth;
    case IdWhitespace:
        return whitespace;
    case IdScale:
        return scale;
    case IdDotSize:
        return dotSize;
    default:
        return 0.0;
    }
}

bool Barcode::SetDoubleValue(int id, double value)
{
    switch (id)
    {
    case IdNameCharacters:
        return Assign(nameCharacters, Truncate(value));
    case IdHeight:
        return Assign(height, Truncate(value));
    case IdWhitespace:
        return Assign(whitespace, Truncate(value));
    case IdBorderWidth:
    {
        const int width = Truncate(value);
        if (!Assign(borderWidth, width))
            return false;
        if (borderKind == BorderNone && width > 0)
            borderKind = BorderWhite;
        else if (width == 0)
            borderKind = BorderNone;
        return true;
    }
    case IdScale:
    {
        const double before = scale;
        if (!std::isfinite(value))
            return false;
        scale = value;
        ClampScale();
        return scale != before;
    }
    case IdDotSize:
        if (!std::isfinite(value))
            return false;
        return Assign(dotSize, value);
    default:
        return false;
    }
}

bool Barcode::SetText(int id, const wxString& text)
{
    if ((id != IdText && id != IdTextAlt) || text == dataText)
        return false;
    dataHasVariables = HasFieldToken(text);
    dataText = text;
    UpdateDataKind();
    return true;
}

void Barcode::UpdateDataKind()
{
    dataHasVariables = dataSource == SourceText ? HasFieldToken(dataText) : true;
    if (dataSource != SourceText || !Services().parseText)
    {
        parsedText.reset();
        return;
    }
    auto items = parsedText ? std::move(parsedText) : std::make_unique<TextItemArray>();
    bool hasField = false;
    Services().parseText(*items, dataText, &hasField);
    // Plain text needs no parsing.
    const bool keep = items->GetCount() >= 2 || (items->GetCount() == 1 && (*items)[0].kind != 0);
    if (keep)
        parsedText = std::move(items);
}

bool Barcode::SetDataField(int number, const wxString& name)
{
    if (!name.empty())
    {
        if (name == dataFieldName && dataField == -2 && dataSource == SourceField)
            return false;
        dataField = -2;
        dataFieldName = name;
        dataSource = SourceField;
    }
    else
    {
        if (number == dataField && (dataSource == SourceField || number == 0))
            return false;
        dataField = number;
        if (number > 0)
            dataSource = SourceField;
    }
    UpdateDataKind();
    return true;
}

bool Barcode::GetDataField(int& number, wxString& name) const
{
    if (dataField == -2 && !dataFieldName.empty())
    {
        name = dataFieldName;
        number = 0;
        return true;
    }
    if (dataField < 1)
        return false;
    number = dataField;
    return true;
}

int Barcode::GetFieldNumber(const ImportFile& file) const
{
    if (dataSource != SourceField)
        return -1;
    if (dataField == -2 && !dataFieldName.empty())
    {
        const int index = file.FindField(dataFieldName);
        return index >= 0 ? index + 1 : 0;
    }
    if (dataField <= 0)
        return -1;
    return dataField;
}

int Barcode::FindDataField(const ImportFile& data) const
{
    if (dataField > 0)
        return dataField;
    if (dataField != -2 || dataFieldName.empty())
        return -1;
    const int index = data.FindField(dataFieldName);
    return index >= 0 ? index + 1 : -1;
}

wxString Barcode::GetFieldToken() const
{
    if (dataField > 0)
        return wxString::Format(wxS("[FIELD%d]"), static_cast<int>(dataField));
    if (dataField == -2 && !dataFieldName.empty())
        return wxS("[FIELD:") + dataFieldName + wxS("]");
    return wxString();
}

wxString Barcode::GetValueForName(const wxString& name) const
{
    switch (dataSource)
    {
    case SourceText:
        return dataText;
    case SourceFileName:
    {
        const size_t n = static_cast<size_t>(std::max(0, static_cast<int>(nameCharacters)));
        switch (namePart)
        {
        case 0:
            return name;
        case 1:
            return name.length() <= n ? name : name.Left(n);
        case 2:
            return name.length() <= n ? name : name.Right(n);
        default:
            return wxString();
        }
    }
    case SourceField:
        return GetFieldToken();
    default:
        return wxString();
    }
}

bool Barcode::UsesUtf8Input() const
{
    return In(symbology, {20,
                          23,
                          55,
                          56,
                          57,
                          58,
                          60,
                          71,
                          84,
                          92,
                          97,
                          98,
                          102,
                          104,
                          106,
                          108,
                          110,
                          112,
                          115,
                          116,
                          142,
                          143,
                          SymbologyGs1DataMatrix});
}

int Barcode::GetDefaultEci() const
{
    return In(symbology, {20, 58, 97, 104, 116, 142, 143}) ? 26 : 3;
}

void Barcode::GetZintOption1(int& option1) const
{
    if (In(symbology, {55, 56, 106}))
        option1 = optionValue2 - 1;
    else if (symbology == 57)
        option1 = optionValue1;
    else if (HasSizeSwitches(symbology) && switch3)
        option1 = optionValue2;
}

void Barcode::GetZintOption2(int& option2) const
{
    if (symbology == 8 || symbology == 9)
        option2 = switch3 ? 1 : 0;
    else if (HasSizeSwitches(symbology))
    {
        if (switch2)
            option2 = optionValue1;
    }
    else if (In(symbology,
                {47, 55, 56, 71, 84, 102, 106, 108, 115, 140, 141, SymbologyGs1DataMatrix}))
        option2 = optionValue1;
}

int Barcode::GetZintOption3() const
{
    if (!IsDataMatrix())
        return 0;
    if (squareOnly)
        return 100;
    return allowDmre ? 101 : 0;
}

int Barcode::GetZintSymbology() const
{
    switch (symbology)
    {
    case SymbologyGs1DataMatrix:
        return 71;
    case 55:
    case 56:
        if (switch2)
            return 55;
        if (switch3)
            return 56;
        return symbology;
    case 20:
        return switch2 ? 60 : 20;
    default:
        return symbology;
    }
}

// ---- Size cache

bool Barcode::SizePerPlacement() const
{
    return dataSource == SourceField || (dataSource == SourceText && dataHasVariables);
}

const UpdatedSize* Barcode::FindCachedSize(int position, bool back) const
{
    const int key = CachePosition(position);
    for (const UpdatedSize& entry : sizeCache)
    {
        if (entry.position == key && entry.back == back)
            return &entry;
    }
    return nullptr;
}

bool Barcode::IsSizeCached(int sheet, int position, bool back) const
{
    if (!SizePerPlacement())
        return sizeMeasured;
    if (sheet != cacheSheet)
        return false;
    const UpdatedSize* entry = FindCachedSize(position, back);
    return entry && entry->width >= 0.0;
}

void Barcode::CacheSize(int position, bool back, double width, double height)
{
    if (!SizePerPlacement())
        return;
    const int key = CachePosition(position);
    for (UpdatedSize& entry : sizeCache)
    {
        if (entry.position == key && entry.back == back)
        {
            entry.width = width;
            entry.height = height;
            return;
        }
    }
    sizeCache.emplace_back(width, height, key, back);
}

void Barcode::StoreMeasuredSize(int sheet, int position, bool back, double width, double height)
{
    sizeMeasured = true;
    cacheBack = back;
    if (sheet != cacheSheet)
        sizeCache.clear();
    cacheSheet = sheet;
    cachePosition = position;
    symbolWidth = width;
    symbolHeight = height;
    CacheSize(position, back, width, height);
}

double Barcode::GetScaledWidth(int position, bool back) const
{
    const UpdatedSize* entry = SizePerPlacement() ? FindCachedSize(position, back) : nullptr;
    return (entry && entry->width >= 0.0 ? entry->width : symbolWidth) * scale;
}

double Barcode::GetScaledHeight(int position, bool back) const
{
    const UpdatedSize* entry = SizePerPlacement() ? FindCachedSize(position, back) : nullptr;
    return (entry && entry->width >= 0.0 ? entry->height : symbolHeight) * scale;
}

void Barcode::SetScaleForWidth(int position, bool back, double wanted)
{
    const UpdatedSize* entry = SizePerPlacement() ? FindCachedSize(position, back) : nullptr;
    const double base = entry && entry->width >= 0.0 ? entry->width : symbolWidth;
    if (base != 0.0 && std::isfinite(wanted))
        scale = wanted / base;
    ClampScale();
}

void Barcode::SetScaleForHeight(int position, bool back, double wanted)
{
    const UpdatedSize* entry = SizePerPlacement() ? FindCachedSize(position, back) : nullptr;
    const double base = entry && entry->width >= 0.0 ? entry->height : symbolHeight;
    if (base != 0.0 && std::isfinite(wanted))
        scale = wanted / base;
    ClampScale();
}

void Barcode::InvalidateSize()
{
    sizeCache.clear();
    sizeMeasured = false;
}

void Barcode::ClampScale()
{
    if (!std::isfinite(scale))
        scale = 1.0;
    scale = std::min(MaxScale, std::max(MinScale, scale));
}

// ---- Errors

wxString GetBarcodeErrorText(int code)
{
    switch (code)
    {
    case 2:
    case 8:
        return GetTextForKey(wxS("CUSTOM/BARCODEERRINVALID"));
    case 5:
        return GetTextForKey(wxS("CUSTOM/BARCODEERRLONGDATA"));
    case 6:
    case 7:
        return GetTextForKey(wxS("CUSTOM/BARCODEERRINVALIDDATA"));
    case 9:
    case 10:
    case 11:
        return wxS("Barcode Internal Error");
    case Barcode::ResultNoData:
        return GetTextForKey(wxS("CUSTOM/BARCODEERRNODATA"));
    default:
        return wxString();
    }
}

void Barcode::AddError(int code, const wxString& libraryText)
{
    if (code <= 0)
        return;
    wxString message = GetBarcodeErrorText(code);
    if (code != ResultNoData && !libraryText.empty())
    {
        // A code without a text of its own shows the library's text alone.
        if (message.empty())
            message = libraryText;
        else
            message << wxS("\n(") << libraryText << wxS(")");
    }
    if (message.empty())
        message = wxString::Format(wxS("Barcode result %d"), code);
    // Warnings still give a symbol: they are listed apart from failures.
    AddUnique(code < 5 ? warnings : errors, message);
}

void Barcode::AddDataWarning(const wxString& message)
{
    if (!message.empty())
        AddUnique(warnings, message);
}

std::vector<wxString> Barcode::TakeWarnings()
{
    std::vector<wxString> taken;
    taken.swap(warnings);
    return taken;
}

void Barcode::SetSheetError(int sheet)
{
    if (sheet == errorSheet)
        return;
    sheetErrorFront = false;
    sheetErrorBack = false;
    errorPlacements.clear();
    errorSheet = sheet;
}

void Barcode::RecordResult(int code, const wxString& libraryText, int position, bool back,
                           int sheet)
{
    AddError(code, libraryText);
    SetSheetError(sheet);
    // A warning leaves a usable symbol, so the placement does not fail.
    const bool failed = code >= 5;
    if (position < 0)
    {
        (back ? sheetErrorBack : sheetErrorFront) = failed;
        errorPlacements.clear();
        return;
    }
    auto found = std::find_if(errorPlacements.begin(), errorPlacements.end(),
                              [&](const ChybnaPozice& p)
                              { return p.position == position && p.back == back; });
    if (failed)
    {
        if (found == errorPlacements.end())
            errorPlacements.emplace_back(position, back);
    }
    else if (found != errorPlacements.end())
    {
        errorPlacements.erase(found);
    }
}

void Barcode::RecordNoData(int sheet, int position, bool back)
{
    AddError(ResultNoData, wxString());
    SetSheetError(sheet);
    if (position < 0)
    {
        (back ? sheetErrorBack : sheetErrorFront) = true;
        errorPlacements.clear();
        return;
    }
    const bool present = std::any_of(errorPlacements.begin(), errorPlacements.end(),
                                     [&](const ChybnaPozice& p)
                                     { return p.position == position && p.back == back; });
    if (!present)
        errorPlacements.emplace_back(position, back);
}

bool Barcode::IsPlacementFailed(int sheet, int position, bool back) const
{
    if (sheet != errorSheet)
        return false;
    if (position < 0)
        return back ? sheetErrorBack : sheetErrorFront;
    return std::any_of(errorPlacements.begin(), errorPlacements.end(),
                       [&](const ChybnaPozice& p)
                       { return p.position == position && p.back == back; });
}

void Barcode::ClearErrors()
{
    errors.clear();
    warnings.clear();
}

wxString Barcode::GetErrorsLine() const
{
    wxString line;
    for (const std::vector<wxString>* list : {&errors, &warnings})
    {
        for (wxString message : *list)
        {
            message.Replace(wxS("\r\n"), wxS(" "));
            message.Replace(wxS("\n"), wxS(" "));
            if (!line.empty())
                line << wxS(", ");
            line << message;
        }
    }
    return line;
}

wxString Barcode::GetErrorsText() const
{
    wxString text;
    for (const std::vector<wxString>* list : {&errors, &warnings})
    {
        for (const wxString& message : *list)
        {
            if (!text.empty())
                text << wxS("\n");
            text << message;
        }
    }
    return text;
}
