#pragma once

#include "Barcode.h"
#include "Barva.h"
#include "CPdfPage.h"
#include "FRect.h"
#include "OwningArray.h"
#include "TextAttr.h"
#include "TextItem.h"
#include "TextLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class Barvy;
class CustomMark;
class CustomMarks;
class ImportFile;
class Montaz;
class wxWindow;

// The measured rectangles of a mark's text at one position, front and back.
class TextSize
{
public:
    TextSize() = default;
    TextSize(const FRect& front, const FRect& back) : front(front), back(back) {}
    TextSize(const TextSize&) = default;
    TextSize& operator=(const TextSize&) = default;
    virtual ~TextSize() = default;

    FRect front;
    FRect back;
};
using TextSizeArray = OwningArray<TextSize>;

// Where a custom mark is placed: once per sheet side relative to the sheet
// or to the trim box, or at page positions (all of them, one, or a list);
// with the measured text rectangles per position and the token list of the
// mark's text. An empty list stands for no list.
class CMPozice
{
public:
    CMPozice() = default;
    // A full copy: the measured rectangles and the token list too.
    CMPozice(const CMPozice& other);
    CMPozice& operator=(const CMPozice& other);
    CMPozice(CMPozice&&) noexcept = default;
    CMPozice& operator=(CMPozice&&) noexcept = default;
    virtual ~CMPozice() = default;

    void SetOnSheet();
    void SetOnTrim();
    // On positions: the sheet and trim-box flags cleared; every position,
    // or (all false) the positions listed.
    void SetOnPositions(bool all);
    // Every position, or (all false, from all positions) the first count
    // positions; the sheet and trim-box flags stay.
    void SetAllPositions(bool all, int count);
    void AddPosition(int position);
    // Takes the list as the mark's positions. An empty list chooses the
    // single position (0 when there was none) and hands it back in list.
    void SetPositions(std::vector<int32_t>& list);

    bool IsOnSheet() const { return onSheet; }
    bool IsOnTrim() const { return onTrim; }
    // Neither on the sheet nor on the trim box.
    bool IsOnPositions() const { return !onSheet && !onTrim; }
    // True on every position, else the single position or a listed one.
    bool IsOnPosition(int position) const;

    // Keeps a mark on chosen positions on at least one position below
    // count.
    void ClampToCount(int count);
    // Before storing: drops positions at count or beyond.
    void Prune(int count);

    // The assignment, the list and the token list; not the measured
    // rectangles.
    void Assign(const CMPozice& other);
    // The three assignment flags and the token list.
    void AssignFlags(const CMPozice& other);
    bool IsEqual(const CMPozice& other) const;

    // Position below 0: the mark's own rectangle of the side.
    void SetRect(int position, bool back, const FRect& rect);
    FRect GetRect(int position, bool back) const;
    void GetSize(int position, bool back, double& width, double& height) const;
    double GetWidth(int position, bool back) const;
    double GetHeight(int position, bool back) const;
    void ConvertUnits(int fromUnit, int toUnit);

    // The token list, made empty when there is none.
    TextItemArray* GetTokens();
    // Null when there is none.
    const TextItemArray* FindTokens() const { return tokens.get(); }
    void FreeTokens() { tokens.reset(); }

    int32_t singlePosition = -1;
    std::vector<int32_t> positionList;
    TextSizeArray sizes;
    FRect frontRect;
    FRect backRect;
    bool onSheet = true;
    bool allPositions = true;
    bool onTrim = false;
    std::unique_ptr<TextItemArray> tokens;
};

// One position of a sheet in a mark's record table.
class CMArchPozice
{
public:
    CMArchPozice() = default;
    CMArchPozice(const CMArchPozice&) = default;
    CMArchPozice& operator=(const CMArchPozice&) = default;
    virtual ~CMArchPozice() = default;

    int32_t front = -1;
    int32_t back = -1;
};

// One sheet of a mark's record table: the value per position, and the
// value of the sheet itself for marks placed per sheet.
class CMArch
{
public:
    CMArch() = default;
    CMArch(const CMArch&) = default;
    CMArch& operator=(const CMArch&) = default;
    virtual ~CMArch() = default;

    void EnsurePosition(int position);

    OwningArray<CMArchPozice> entries;
    int32_t front = -1;
    int32_t back = -1;
};

// The record (or number) of a mark per sheet (from 1) and position, entered
// by the numbering pass; -1 is none.
class CMArchy
{
public:
    CMArchy() = default;
    CMArchy(const CMArchy&) = default;
    CMArchy& operator=(const CMArchy&) = default;
    virtual ~CMArchy() = default;

    void Clear();
    bool IsEmpty() const { return sheets.IsEmpty(); }
    void EnsureSheet(int sheet);
    // Sheet 0 counts as 1. Position below 0: the sheet's own value, which
    // only grows, unless the value is negative.
    void SetValue(int value, int sheet, int position, bool back);
    int GetValue(int sheet, int position, bool back) const;
    void Assign(const CMArchy& other) { *this = other; }

    OwningArray<CMArch> sheets;
    int32_t maxRecord = 0;
};

// A face with its weight (90, 91, 92) and style (90, 93) codes.
class CMFontAttr
{
public:
    CMFontAttr() = default;
    CMFontAttr(const wxString& face, int weight, int style)
        : faceName(face), weight(weight), style(style)
    {
    }
    CMFontAttr(const CMFontAttr&) = default;
    CMFontAttr& operator=(const CMFontAttr&) = default;
    virtual ~CMFontAttr() = default;

    // Same face (case-sensitive), weight and style.
    bool IsSame(const CMFontAttr& other) const
    {
        return faceName == other.faceName && weight == other.weight && style == other.style;
    }

    wxString faceName;
    int32_t weight = FontWeightNormal;
    int32_t style = FontStyleNormal;
};
using CMFontAttrArray = OwningArray<CMFontAttr>;

// An inclusive range of token indexes.
class TwoInt
{
public:
    TwoInt() = default;
    TwoInt(int first, int second) : first(first), second(second) {}
    TwoInt(const TwoInt&) = default;
    TwoInt& operator=(const TwoInt&) = default;
    virtual ~TwoInt() = default;

    int32_t first = 0;
    int32_t second = 0;
};
using TwoIntArray = OwningArray<TwoInt>;

// Per mark id a flag of the container's check of numbering and variable
// marks.
class CustomIDUsed
{
public:
    CustomIDUsed() = default;
    CustomIDUsed(const CustomIDUsed&) = default;
    CustomIDUsed& operator=(const CustomIDUsed&) = default;
    virtual ~CustomIDUsed() = default;

    std::vector<int32_t> ids;
    std::vector<int32_t> flags;
};

// A point list of flat x, y pairs.
using OutlinePoints = std::vector<double>;

// One user-defined mark of an imposition: a rectangle, ellipse, line,
// cross, side mark, placed PDF page, number, text, strip or barcode, drawn
// once per sheet side (on the sheet or the trim box) or at page positions.
// Lengths are in lengthUnit, the line width in lineUnit, font sizes in
// points. The font fields (kind, face, weight, style, size as height and
// the width-limit switches) are those the text layout reads, held by the
// base.
class CustomMark : public CustomMarkFont
{
public:
    // Kinds (one bit each).
    static constexpr int KindRectangle = 2;
    static constexpr int KindEllipse = 4;
    static constexpr int KindLine = 8;
    static constexpr int KindCross = 16;
    static constexpr int KindSide = 32;
    static constexpr int KindPdf = 64;
    static constexpr int KindNumber = 128;
    static constexpr int KindText = 256;
    static constexpr int KindStrip = 512;
    static constexpr int KindBarcode = 1024;

    // Subkinds: lines, side marks, strips.
    static constexpr int SubkindHorizontal = 0;
    static constexpr int SubkindVertical = 1;
    static constexpr int SubkindShortOutline = 0;
    static constexpr int SubkindLongOutline = 1;
    // A side mark or strip made of a PDF page.
    static constexpr int SubkindPdf = 2;

    // Show-on flags.
    static constexpr uint32_t ShowFront = 1;
    static constexpr uint32_t ShowBack = 2;
    static constexpr uint32_t ShowEverySheet = 4;
    static constexpr uint32_t ShowFirstSheet = 8;
    static constexpr uint32_t ShowLastSheet = 16;
    static constexpr uint32_t ShowFirstOfGroup = 32;
    static constexpr uint32_t ShowLastOfGroup = 64;
    static constexpr uint32_t ShowEveryNth = 128;
    static constexpr uint32_t ShowOnPages = 512;
    // Given to SetShowOn: leave the show-on flags alone.
    static constexpr uint32_t ShowKeep = 0x100;

    // Rotation with the sheet or page, and the orientation last seen.
    static constexpr uint32_t RotateRight = 0x100;
    static constexpr uint32_t RotateLeft = 0x200;
    static constexpr uint32_t SeenPortrait = 0x10000;
    static constexpr uint32_t SeenLandscape = 0x20000;

    // Rotation value of a free angle.
    static constexpr int RotationFree = 128;

    // Anchors: near (left, top), centre, far (right, bottom).
    static constexpr int AnchorNear = 0;
    static constexpr int AnchorCentre = 1;
    static constexpr int AnchorFar = 2;

    // Output flags.
    static constexpr int32_t OutputPrintable = 1;
    static constexpr int32_t OutputNonPrintable = 2;
    static constexpr int32_t OutputOnLayer = 0x200;
    static constexpr int32_t OutputNoLayer = 0x400;

    // pdfSource: the PDF file comes from the data field named by
    // secondText.
    static constexpr int32_t PdfSourceByName = -2;

    // selectedAt of an instance on the sheet or the trim box.
    static constexpr int32_t SelectedOnSheet = -1;
    static constexpr int32_t SelectedOnTrim = -2;

    // Font codes of a font that could not be built.
    static constexpr int FontStyleMissing = 95;
    static constexpr int FontWeightMissing = 93;

    // A mark of the kind with its kind defaults; requestor is the id under
    // which fonts are asked for (0 the interactive user). keepFont: the
    // font is not built a second time after the kind defaults built it.
    CustomMark(int requestor, int kind, int lengthUnit, int lineUnit, bool keepFont);
    // The same for the interactive user, font built.
    explicit CustomMark(int kind = KindText, int lengthUnit = 1, int lineUnit = 5);
    // Every field its default, then Assign.
    CustomMark(const CustomMark& other);
    CustomMark& operator=(const CustomMark& other);
    // Moves keep everything, the runtime state included (the list's
    // storage moves marks around).
    CustomMark(CustomMark&& other) noexcept = default;
    CustomMark& operator=(CustomMark&& other) noexcept = default;
    ~CustomMark() override;

    // CopySettings, the position assignment, id, links and selection.
    void Assign(const CustomMark& other);
    // Every setting; not the identity, placement and runtime state.
    void CopySettings(const CustomMark& other);
    // Same settings, links and positions; id, name, background and runtime
    // state do not count.
    bool IsEqual(const CustomMark& other) const;
    // As IsEqual without the steps, the used fonts and the position lists.
    bool IsSameSettings(const CustomMark& other) const;

    // ---- Kind
    void ApplyKindDefaults(int newKind);
    // lineDirection: the subkind wanted for a line; imposition may be null.
    void SetKind(int requestor, int newKind, int lineDirection, Montaz* imposition);
    void SetSubkind(int newSubkind, int ofKind);
    int GetKind() const { return kind; }
    int GetSubkind() const { return subkind; }

    // ---- Setters of the editing commands: unselected marks stay as they
    // are; each sets changed.
    void SetWidth(double value, Montaz* imposition, int position, int sheet, bool back);
    void SetHeight(double value, Montaz* imposition, int position, int sheet, bool back);
    void SetSides(int sides);
    void SetShowOn(uint32_t flags, int from, int step);
    // Stores the text and reads its tokens again; true when it changed.
    bool SetText(const wxString& value);
    bool SetSecondText(const wxString& value);
    void SetSheetSized(bool on);
    void SetLineWidth(double value);
    void Select();

    // ---- Small queries
    wxString GetName() const { return name; }
    wxString GetLayerName() const;
    bool IsPrintable() const { return (outputFlags & OutputPrintable) != 0; }
    bool IsSheetSized() const;
    bool IsLineSheetSized() const { return kind == KindLine && sizedToFrame; }
    bool IsRectOrLine() const { return kind == KindRectangle || kind == KindLine; }
    bool IsShrinkingText() const { return kind == KindText && limitWidth && shrinkToLimit; }
    // 0.01 pt in the length unit.
    double GetMinimumLength() const;
    static double MinimumLength(int unit);
    // A millimetre length in the unit.
    static double FromMillimetres(double millimetres, int unit);
    // Clears the sheet and trim-box assignment; all positions when none is
    // chosen; the selected instance becomes position 0 of the front.
    void AssignToPositions();

    // ---- Units
    // Lengths (not the font sizes) into the unit, then stored.
    void SetUnit(int unit);
    // The line width and the formats' outline widths into the unit.
    void SetLineUnit(int unit);

    // ---- Fonts and colours
    using CustomMarkFont::GetFontName;
    wxString GetFontName() const;
    void SetFontName(const wxString& face);
    void InitFont(int requestor) override;
    void GetFontSpec(int requestor, wxString& face, int& style, int& weight);
    // The mark's own font, then each font change of its rich text.
    void CollectUsedFonts();
    // False when the user cancelled. replaceAll: 1 offers the check box, 2
    // ticks it; an answer leaves 4 (not ticked) or 6 (ticked).
    bool CheckFonts(int requestor, wxWindow* parent, bool inImposition, int markIndex,
                    int& replaceAll);
    bool ResolveMissingFont(int requestor, wxWindow* parent, const wxString& missingFace,
                            bool inImposition, int markIndex, int& replaceAll);
    void ReplaceFont(const wxString& oldFace, const wxString& newFace, int style, int weight);
    // The format the mark's own text is set in.
    TextAttr GetTextAttr() const;

    Barva GetFillColour() const;
    Barva GetOutlineColour() const;
    Barva GetOutputFillColour(Montaz* imposition) const;
    Barva GetOutputOutlineColour(Montaz* imposition) const;
    void SetOutlineColour(const Barva& colour);
    void SetFillOverprint(bool on);
    void SetOutlineOverprint(bool on);
    // In the line unit.
    double GetStrokeWidth() const;
    double GetStrokeWidthInUnit() const;
    void GetStrokeAllowance(double& x, double& y) const;
    bool DrawsSeparateOutline() const;
    bool HasPlainSpotColour() const;
    // A format of the rich text gives the text a visible outline or colour.
    bool HasSpanOutline() const;
    bool HasSpanColour() const;

    // ---- Content queries, names and colour binding
    wxString GetText() const { return text; }
    wxString GetSecondText() const { return secondText; }
    CPdfPage& GetPdfPage() { return pdfPage; }
    const CPdfPage& GetPdfPage() const { return pdfPage; }
    bool HasPdfContent() const;
    bool HasStaticPdfContent() const;
    bool HasStaticPdf() const;
    bool HasOwnPdfFile() const;
    bool HasPdfPath() const;
    wxString GetKindName(bool withSuffix) const;
    static wxString KindName(int kind);
    wxString GetListName(int index, bool withSuffix) const;
    wxString GetPdfLabel() const;
    void CollectColours(const Barvy& jobColours);
    Barcode* GetBarcode() { return barcode.get(); }
    const Barcode* GetBarcode() const { return barcode.get(); }
    bool SetBarcodeOption(int option, int value, Montaz* imposition, int markIndex, int position,
                          bool back);
    bool SetBarcodeFlag(int option, bool on, Montaz* imposition, int markIndex, int position,
                        bool back);
    int GetLinkImposition() const { return stepping ? linkImposition : -1; }
    int GetLinkMark() const { return stepping ? linkMark : -1; }

    // ---- Content sources and variability
    // The content comes from variables or the variable data.
    bool IsVariable() const;
    // The content changes from one sheet to the next.
    bool VariesPerSheet() const;
    // The variables and reset tokens of the text, read again.
    void UpdateTextFlags();
    // The token list of the text (made empty when there is none).
    TextItemArray* GetTokens() { return positions.GetTokens(); }

    // ---- Placement
    // Moves from sheet to sheet; never a strip.
    bool IsStepping() const { return stepping && kind != KindStrip; }
    // The effective show-on flags.
    uint32_t GetShowOn() const;
    // Whether the mark shows on a sheet side described by a mask of the
    // show-on bits (1 or 2 for the side, 8 first, 16 last, 32 and 64 the
    // sheet's group bits). hasGroups: the imposition groups sheets.
    bool IsShownOnSheet(uint32_t sheetMask, bool hasGroups) const;
    // Whether the numbering or variable data of the mark needs no sheet
    // after this one.
    bool IsSequenceDone(const ImportFile& data, int sheet) const;

    // ---- Fields, in the order they are stored. The kind, the font face,
    // weight, style, size (height) and the width-limit switches live in the
    // base.
    wxString layerName;
    int32_t outputFlags = OutputPrintable;
    CMFontAttrArray usedFonts;
    TextAttrArray formats;
    TextAttrArray dragFormats;
    bool hasFormatTags = false;
    // Odd booklet pages mirror the anchors.
    bool alignOnBooklet = false;
    uint32_t rotateFlags = 0;
    double freeAngle = 0.0;
    bool separateOutline = false;
    bool numberedFront = false;
    bool numberedBack = false;
    bool pagePassFront = false;
    bool pagePassBack = false;
    int32_t changed = 1;
    std::unique_ptr<Barcode> barcode;
    double widthLimit = 100.0;
    bool hasVariables = false;
    // 0 the static PDF file; n > 0 data field n; -2 the field named by
    // secondText.
    int32_t pdfSource = 0;
    int32_t rowHeightMode = 0;
    bool sizedToFrame = false;
    bool restartsSheetNumbers = false;
    bool restartsGroupNumbers = false;
    int32_t id = -1;
    // The mark of another imposition that this one continues.
    int32_t linkImposition = -1;
    int32_t linkMark = -1;
    int32_t showFrom = 1;
    int32_t showStep = 0;
    int32_t selectedAt = 0;
    bool selectedBack = false;
    // Drag snapshot: sizes, offsets, width limit, angle and the placed
    // rectangle at the start of a drag.
    double dragWidth = 0.0;
    double dragHeight = 0.0;
    double dragOffsetX = 0.0;
    double dragOffsetY = 0.0;
    double dragWidthLimit = 0.0;
    double dragAngle = 0.0;
    FRect dragRect;
    bool onBackground = false;
    // Set by the layout pass: the imposition lays out a booklet or a
    // calendar, and the mark shows at a position holding a page of the
    // group being filled.
    bool bookletFlag = false;
    bool onGroupFlag = true;
    // The sheet-filling pass's cached state of the front and the back side.
    bool frontCacheFlag = false;
    bool backCacheFlag = false;
    bool fullStrokeExtent = true;
    bool sameNumberOnBack = true;
    int32_t numberStep = 1;
    bool numberingStarted = false;
    wxString name;
    // Which edges of a strip are being dragged.
    bool dragEdgeH = false;
    bool dragEdgeV = false;
    CMPozice positions;
    bool oneSided = false;
    bool turnOnBack = false;
    bool fontFound = false;
    CPdfPage pdfPage;
    int32_t lengthUnit = 1;
    int32_t lineUnit = 5;
    int32_t anchorV = AnchorCentre;
    int32_t anchorH = AnchorCentre;
    double lineWidth = 0.2;
    bool mirrorOnBack = false;
    int32_t subkind = 0;
    Barva fillColour;
    Barva outlineColour;
    bool spareFlag = false;
    int32_t lastSheet = -1;
    int32_t lastPosition = -1;
    int32_t lastFront = -1;
    int32_t lastBack = -1;
    int32_t currentValue = -1;
    CMArchy recordTable;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double width = 10.0;
    uint32_t showOn = 7;
    bool stepping = false;
    double stepX = 0.0;
    double stepY = 0.0;
    // 0 a step per sheet, 1 a step per sheet group.
    int32_t stepMode = 0;
    wxString text;
    wxString secondText;
    int32_t numberFrom = 1;
    int32_t numberTo = 100;
    int32_t numberDigits = 3;
    bool numberPerSheet = true;
    bool leadingZeros = false;
    bool selected = false;
    // 0 to 3 quarter turns, or RotationFree.
    int32_t rotation = 0;
    double rowHeight = 1.2;
    int32_t numberRepeat = 1;
    int32_t useCount = 1;
    bool sequenceDone = false;

private:
    void SetDefaults(int kind, int lengthUnit, int lineUnit);
    void MakeOutlineNone();
    // The integer point size a font is built at.
    int FontPointSize() const;
};

// A saved mark set: named copies of marks.
class CustomMarksGroup
{
public:
    CustomMarksGroup() = default;
    CustomMarksGroup(const CustomMarksGroup&) = default;
    CustomMarksGroup& operator=(const CustomMarksGroup&) = default;
    virtual ~CustomMarksGroup() = default;

    OwningArray<CustomMark> marks;
    wxString name;
};
using CustomMarksGroupArray = OwningArray<CustomMarksGroup>;
using CustomIDUsedArray = OwningArray<CustomIDUsed>;

// ---- The side-mark outlines, shared by every mark of the process and kept
// in the marks' length unit (GUI thread).

// Rebuilds both outlines in millimetres, centred, then into the unit.
bool BuildSideMarkOutlines(int unit);
void ConvertSideMarkOutlines(int fromUnit, int toUnit);
// Nominal width and height of the short (0) or long (other) outline in the
// current unit.
void GetSideMarkOutlineSize(int shape, double& width, double& height);
// The outline of one side mark, scaled, turned, mirrored and placed at the
// origin; appended to points.
void GetSideMarkOutline(OutlinePoints& points, double originX, double originY, int shape,
                        double width, double height, int step, bool mirror, bool reverseTurn,
                        bool back, bool turned);
// Printer's-mark corner helpers: a right-angled triangle and an L-shaped
// outline. Both move every pair of the list, earlier ones too, by the
// origin.
void GetCornerTriangle(OutlinePoints& points, double originX, double originY, int type,
                       double size, double width);
void GetCornerOutline(OutlinePoints& points, double originX, double originY, int type, double size,
                      double width, bool mirrorX, bool mirrorY);

// Brings a spot colour into line with the job colour of the same name.
void SyncColourWithList(Barva& colour, const Barvy& list);
