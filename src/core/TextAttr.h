#pragma once

#include "Barva.h"
#include "OwningArray.h"

#include <vector>

#include <wx/string.h>

class DataFile;
class MontazView;
class wxDataInputStream;
class wxDataOutputStream;

// Font weight and style codes kept throughout the program. They are the
// toolkit's historical codes; a wxFont is made from them only through the
// conversions of FontCache.h.
enum FontCode : int
{
    FontWeightNormal = 90,
    FontWeightLight = 91,
    FontWeightBold = 92,
    FontStyleNormal = 90,
    FontStyleItalic = 93,
};

// Bits of the one integer that carries both: italic and bold.
enum FontFlag : int
{
    FontFlagItalic = 1,
    FontFlagBold = 8,
};

// The italic and bold bits of a weight and a style code.
int FontFlagsFromCodes(int weight, int style);

// The formatting of one span of a mark text. Each attribute kind is either
// specified or inherited. Two value sets: the first holds the span's own
// values, the second the values in force outside the span, which come back
// when the span closes. The getters read the active set.
class TextAttr
{
public:
    // Attribute kind codes.
    enum Kind : int
    {
        KindColour = 1,
        KindOutline = 2,
        KindFace = 4,
        KindWeight = 8,
        KindStyle = 16,
        KindSize = 32,
    };

    static constexpr double Tolerance = 0.0001;

    TextAttr(const TextAttr& other) = default;
    TextAttr& operator=(const TextAttr& other) = default;
    // The colour alone is specified, with both value sets.
    TextAttr(const Barva& colour, int id, const Barva& colour2);
    // Nothing specified.
    TextAttr(int id, bool firstSetActive);
    // Every kind specified; both value sets alike.
    TextAttr(const Barva& colour, const Barva& outlineColour, const double& outlineWidth,
             const wxString& faceName, const int& weight, const int& style, const double& size);
    // The stream form written by Write.
    explicit TextAttr(wxDataInputStream& in);
    virtual ~TextAttr() = default;

    const Barva& GetColour() const { return firstSetActive ? colour : colour2; }
    const Barva& GetOutlineColour() const
    {
        return firstSetActive ? outlineColour : outlineColour2;
    }
    // 0 whenever the active outline colour is no colour.
    double GetOutlineWidth() const;
    const wxString& GetFaceName() const { return firstSetActive ? faceName : faceName2; }
    int GetWeight() const { return firstSetActive ? weight : weight2; }
    int GetStyle() const { return firstSetActive ? style : style2; }
    double GetSize() const { return firstSetActive ? size : size2; }

    bool IsColourSpecified() const { return hasColour; }
    bool IsOutlineSpecified() const { return hasOutline; }
    bool HasAnySpecified() const;
    bool HasFontSpecified() const { return hasFace || hasWeight || hasStyle || hasSize; }
    bool IsKindSpecified(int kind) const;
    // The codes of the specified kinds, in ascending order.
    std::vector<int> GetSpecifiedKinds() const;
    bool IsOpen() const { return open; }
    void SetOpen(bool value) { open = value; }

    // Each setter sets both value sets and marks its kind specified.
    void SetFaceName(const wxString& first, const wxString& second);
    void SetWeight(int first, int second);
    void SetStyle(int first, int second);
    void SetSize(double first, double second);
    // A width of exactly 0 makes that set's colour no colour unless
    // keepColour is set.
    void SetOutline(const Barva& first, double width, const Barva& second, double width2,
                    bool keepColour);

    bool HasSameSpecified(const TextAttr& other) const;
    bool IsFaceEqual(const TextAttr& other) const;
    bool IsWeightEqual(const TextAttr& other) const;
    bool IsStyleEqual(const TextAttr& other) const;
    bool IsSizeEqual(const TextAttr& other) const;
    bool IsOutlineEqual(const TextAttr& other) const;
    bool IsEqual(const TextAttr& other) const;
    // Every kind this record specifies is specified by the other with an
    // equal active value.
    bool Matches(const TextAttr& other) const;
    bool OutlineDiffers(const Barva& colour, double width, bool ignoreWidth) const;
    bool FontDiffers(const wxString& face, int weight, int style, double size) const;
    bool SizeDiffers(double size) const;

    // Takes every kind the other specifies.
    void Apply(const TextAttr& other);
    void ApplyKind(const TextAttr& other, int kind);
    // Keeps the current values of the kinds both specify as the outer values.
    void SaveOuter(const TextAttr& current);
    // Brings back the outer values of the kinds the format specifies.
    void RestoreOuter(const TextAttr& format);
    void Unspecify(const TextAttr& other);
    // Records the change from one format to another: kinds that stay the
    // same become unspecified, changed kinds hold the new value first and the
    // old one second.
    void SetChange(const TextAttr& oldAttr, const TextAttr& newAttr);
    void ReplaceFaceName(const wxString& oldName, const wxString& newName);
    // Sizes from points, outline widths from outlineUnit, into the unit and
    // then into the view's pixels.
    void ConvertSizes(const MontazView& view, int unit, int outlineUnit);

    void Write(wxDataOutputStream& out) const;
    // Data-file form: one block holding the first value set.
    void Save(DataFile& file) const;
    // Reads inside a block the caller entered, and leaves it. False when a
    // colour the flags announce is missing.
    bool Load(DataFile& file);

    Barva colour;
    Barva outlineColour;
    Barva colour2;
    Barva outlineColour2;
    bool hasColour = false;
    bool hasOutline = false;
    bool firstSetActive = true;
    wxString faceName;
    wxString faceName2;
    int weight = FontWeightNormal;
    int weight2 = FontWeightNormal;
    bool hasWeight = false;
    bool hasStyle = false;
    bool hasSize = false;
    bool hasFace = false;
    int style = FontStyleNormal;
    int style2 = FontStyleNormal;
    double size = 10.0;
    double outlineWidth = 0.0;
    double size2 = 10.0;
    double outlineWidth2 = 0.0;
    // Height of the run above its baseline, set when a mark text is measured.
    double ascent = 0.0;
    bool open = false;
    // Format id in a mark's list; start position in a run list.
    int id = 0;

private:
    void TakeKind(const TextAttr& other, int kind);
    double FirstOutlineWidth() const;
};

// A list of text formats. As a mark's format list it is keyed by id; as the
// run list of an evaluated text each record's id is the character position
// where it takes effect, in ascending order.
class TextAttrArray : public OwningArray<TextAttr>
{
public:
    // Appends copies of every record of the other list.
    void DoCopy(const TextAttrArray& other);
    // The smallest id from 1 up that no record has.
    int GetFreeId() const;
    // Appends an empty record with a free id and returns the stored record,
    // valid until the list next changes.
    TextAttr& AddNew();
    TextAttr* FindById(int id);
    const TextAttr* FindById(int id) const;
    TextAttr* GetAt(std::size_t index);
    const TextAttr* GetAt(std::size_t index) const;
    // -1 past the end.
    int GetIdAt(std::size_t index) const;
    void ShiftIdsFrom(std::size_t index);
    // Records that specify a size take factor times the size of the record
    // at the same position of the source (which may be this list).
    void ScaleSizes(const TextAttrArray& source, double factor);

    // Nothing at all for an empty list.
    void Save(DataFile& file) const;
    // Appends the stored records. False when the block is missing, holds no
    // record, or a record fails to load; records read before stay.
    bool Load(DataFile& file);
};
