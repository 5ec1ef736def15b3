#pragma once

#include "Barcode.h"
#include "Barva.h"
#include "CPdfPage.h"
#include "FPoint.h"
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
class CArchy;
class CustomMark;
class DataFile;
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

// What the font check of a mark read from a data file is given besides the
// mark's number (CustomMark::CheckFonts).
struct CustomMarkFontArgs
{
    int requestor = 0;
    wxWindow* parent = nullptr;
    bool inImposition = false;
    // Null: the check offers no "replace in all" choice.
    int* replaceAll = nullptr;
};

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
    static constexpr uint32_t SeenOrientations = SeenPortrait | SeenLandscape;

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

    // ---- Data files (CustomMarkFile.cpp)
    // One mark block; section empty: the mark's name. The position
    // assignment is written fitted to positionCount.
    void Save(DataFile& file, const wxString& section, int positionCount,
              bool legacyColours) const;
    // Reads the mark block the caller has just entered and leaves it;
    // converts to the units given. kind 0 afterwards: the block held no
    // valid mark. fontCheckFailed: the font check was run and failed.
    // markNumber: 1-based in its list, -1 for a mark set.
    bool Load(const CustomMarkFontArgs& fonts, DataFile& file, const wxString& section,
              int toLengthUnit, int toLineUnit, bool keepFonts, bool& fontCheckFailed,
              int markNumber);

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
    // The mark takes its page from a file of its own (a PDF mark not fed by
    // the data, a side mark or strip made of a PDF page) and has none it
    // can show: a file must be chosen before it is placed.
    bool NeedsPdf() const;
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
    // Barcode encoding (defined with the marks library,
    // src/marks/BarcodeDrawing.cpp). The library's result for the placement,
    // or 1000 without data; libraryText receives the library's message.
    int ValidateBarcode(const Montaz& imposition, int sheet, int position, bool back,
                        wxString& libraryText);
    // Makes sure the symbol size of the placement is known; with a
    // rectangle its size is set and it is stored as the placed rectangle.
    void UpdateBarcodeSize(const Montaz& imposition, int sheet, int position, bool back,
                           bool force, FRect* rect);
    int GetLinkImposition() const { return stepping ? linkImposition : -1; }
    int GetLinkMark() const { return stepping ? linkMark : -1; }

    // ---- Content sources and variability
    // The content comes from variables or the variable data.
    bool IsVariable() const;
    // The content changes from one sheet to the next.
    bool VariesPerSheet() const;
    // A text mark reads its text into its token list again, which decides
    // whether it uses data fields and format tags, and collects the fonts
    // its spans name; any other kind drops the token list.
    void ReparseText();
    // ReparseText, then the sheet and group number restarts of the tokens.
    void UpdateTextFlags();
    // A barcode's parsed data text (null when it has none); for other kinds
    // the token list of the text (made empty when there is none).
    TextItemArray* GetTokens();
    bool HasDataContent() const;
    // On positions, a number mark or varying content shown beyond the
    // first or last sheet, and the position is one of the mark's.
    bool IsPerPositionContent(int position) const;
    // Feeds the PDF file (or with forPageNumber the page number) from a
    // data field by number or, with a name, by name; a barcode takes the
    // field itself.
    void SetPdfSource(bool forPageNumber, int field, const wxString& fieldName);
    // The field that feeds the file or page number: by number, or field 0
    // and its name; false when none does.
    bool GetDataFieldRef(bool forPageNumber, int& field, wxString& fieldName) const;
    // 1-based; 0 for a name the data file lacks; -1 when no field feeds it.
    int GetDataFieldIndex(bool forPageNumber, const ImportFile& data) const;
    // The record the numbering pass entered for the instance; -1 none.
    int GetRecordNumber(int sheet, int position, bool back) const;
    // A static page number, or the one read from the data: 0 for an empty
    // value, -1 for one that is not a whole number above 0.
    int GetPdfPageNumber(bool& fromData, const ImportFile& data, int sheet, int position,
                         bool back) const;
    // The file named for the instance as written, and the same resolved to
    // an existing regular file (empty when there is none).
    wxString GetPdfFileName(bool& fromData, const ImportFile& data, int sheet, int position,
                            bool back) const;
    wxString GetPdfFilePath(bool& fromData, const ImportFile& data, int sheet, int position,
                            bool back) const;
    // Takes a copy of the page, scaled to the box the old static page
    // showed; a page or box without area leaves the mark as it is.
    void SetPdfPage(const CPdfPage& page);
    void ResetPdfScale();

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

    // ---- Numbering and record sequencing (CustomMarkNumbering.cpp)
    // A number mark, or a mark with variable content, neither limited to
    // the first or last sheet.
    bool IsSequenced() const;
    // The value the sequence ends at; lastRecord is the index of the last
    // data record.
    int GetLastNumber(int lastRecord) const;
    bool IsBeyondEnd(int value, int uses) const;
    bool RunsPastEnd(int value, int uses) const;
    // Placements the sequence needs.
    int GetSequenceLength(int lastRecord) const;
    bool HasPerSheetContent(bool variableCounts) const;
    // Give a mark on the sheet or trim box its values for one sheet (from
    // 1); false when the mark is not sequenced or stands on positions.
    bool NumberSheet(uint32_t frontFlags, uint32_t backFlags, int recordCount, int sheet,
                     bool skipBack, bool hasGroups);
    // Give a mark on positions its value for one position and side; a
    // mark already in numbered keeps the value in use.
    bool NumberPosition(uint32_t frontFlags, uint32_t backFlags, int recordCount, int sheet,
                        int position, bool back, bool firstPass, int pageRef, bool hasGroups,
                        std::vector<const CustomMark*>& numbered, int group);
    // frontGroups and backGroups: the page group of the page on each
    // position's side, -1 for none.
    void ClearRecordTable(const std::vector<int>& frontGroups, const std::vector<int>& backGroups,
                          int group, bool sheetsToo);
    void ResetNumbering(bool oneSidedJob);
    // True when the mark needs no further sheet; may set or clear
    // sequenceDone.
    bool IsSequenceDone(const ImportFile& data, bool pairing, bool bothPasses, bool perSheetStop);
    // The printed text of a number mark (other kinds: text); position -1
    // the sheet's value.
    wxString GetNumberText(int sheet, int position, bool back, bool emptyWhenNone) const;
    bool GetSameNumberOnBack() const { return sameNumberOnBack; }
    int GetNumberRepeat() const { return numberRepeat; }
    // The mark turns with its page: a rotate flag and on positions.
    bool RotatesWithPage() const;
    // -1 on the sheet, -2 on the trim box, 0 on positions.
    int GetAssignment() const;
    bool IsOnSheet() const { return positions.IsOnSheet(); }
    bool IsOnTrim() const { return positions.IsOnTrim(); }
    bool IsOnPositions() const { return positions.IsOnPositions(); }
    // The step of the every-n-th rule in force.
    int GetSheetStep() const;
    // Whether the mark shows on a sheet side (mask of the show-on bits: the
    // side, 8 first, 16 last, 32 and 64 the sheet's group bits) at a place
    // (-1 the sheet, -2 the trim box, a position index) of sheet (from 1);
    // pageRef: the page reference at the position, bit 30 set when none.
    bool IsShownOn(uint32_t sheetMask, int position, int sheet, bool hasGroups,
                   int pageRef) const;
    // The same for a sheet as a whole; a mark on pages asks every position.
    bool IsShownOnSheet(uint32_t sheetMask, int sheet, bool hasGroups,
                        const CArchy& sheets) const;
    // Shares a side with the mask and stands at the position; the sheet
    // rules are not asked.
    bool IsShownOnSideAt(uint32_t sideMask, int position) const;

    double GetNominalWidth(bool back) const;
    double GetNominalHeight(bool back) const;
    // The unrotated size at a place (position index, or below 0 the mark's
    // own instance).
    double GetWidth(int position, bool back) const;
    double GetHeight(int position, bool back) const;
    double GetWidthInFrame(int position, bool back, const FRect& frame) const;
    double GetHeightInFrame(int position, bool back, const FRect& frame) const;
    bool HasNoOwnSize(int position, bool back) const;

    // Anchors after the page's turn t (quarter turns), and mirrored on a
    // booklet page.
    int GetEffectiveAnchorH(int turn) const;
    int GetEffectiveAnchorV(int turn) const;
    int GetBookletAnchorH(int turn, bool mirrored) const;
    int GetBookletAnchorV(int turn, bool mirrored) const;
    // The distances as shown: a drawn strip reaches at most half across
    // its sheet or trim box.
    double GetOffsetX(const Montaz* imposition) const;
    double GetOffsetY(const Montaz* imposition) const;
    double GetTurnedOffsetX(int frameTurn, const Montaz* imposition) const;
    double GetTurnedOffsetY(int frameTurn, const Montaz* imposition) const;

    // The quarter step drawn at a place (0 to 3), or RotationFree.
    int GetRotationStep(int frameTurn, int instanceTurn, bool mirrored) const;
    // The booklet and page turns applied to a step of the caller's.
    int ComposeRotationStep(int step, int frameTurn, int instanceTurn, bool mirrored) const;
    // Degrees, counter-clockwise on the sheet.
    double GetRotationAngle(int frameTurn, int instanceTurn, bool mirrored) const;
    // A free angle within 0.01 degrees of a quarter counts as that step.
    int GetSnappedRotationStep(int frameTurn, int instanceTurn, bool mirrored) const;

    // The top-left corner of the unrotated mark such that the turned mark
    // sits at its anchor in the frame.
    FPoint GetPlacedOrigin(int position, bool back, const FRect& frame, int frameTurn,
                           const Montaz* imposition) const;
    // The unrotated rectangle in the frame. Number, text and strip marks
    // answer the rectangle the drawing measured, in sheet coordinates
    // (absolute set).
    void PlaceInFrame(FRect& out, int position, bool back, const FRect& frame, int frameTurn,
                      const Montaz* imposition, bool& absolute) const;
    FRect GetInstanceRect(int position, bool back) const;
    FPoint GetInstanceSize(int position, bool back) const;
    FRect GetPlacedRect(int position, bool back) const;
    // The axis-parallel box of the rectangle turned by the angle about its
    // origin (an ellipse with a free angle: its exact box).
    FRect GetBoundingRect(const FRect& rect, int position, double angle, bool withStroke,
                          bool plainEllipse, int instanceTurn, bool mirrored) const;
    FRect GetRotatedBounds(const FRect& rect, int frameTurn, bool withStroke, bool plainEllipse,
                           int instanceTurn, bool mirrored) const;

    // ---- Rotation, anchors and dragging
    // Rotation value that asks the rotation command to snap a free angle.
    static constexpr int RotationSnap = 129;
    bool CanRotate() const;
    bool IsHorizontal() const;
    // 1 to 9 on the anchor grid, row by row from the top left.
    int GetAnchorCode(int positionRotation, bool booklet) const;
    int GetStripEdgeH() const;
    int GetStripEdgeV() const;
    bool CanMoveX() const;
    bool CanMoveY() const;
    // The rotation command, for a selected mark.
    void SetRotation(int value, const Montaz* imposition, int sheet, int position);
    void SetFreeAngle(double angle);
    // A quarter turn right (1) or left (3) with anchors, distances and
    // steps; orientation: the sheet orientation bits to keep.
    void RotateQuarter(int direction, uint32_t orientation);
    FPoint GetOffsets(const Montaz* imposition) const;
    // A drag: the start, then steps each from the start.
    void BeginDrag(const Montaz* imposition);
    void DragTo(double dx, double dy, int positionRotation, bool booklet);
    // Takes the snapshot of a resize or turn; answers the start angle.
    double BeginResize(const Montaz* imposition, int sheet, int position, bool back,
                       const FRect& reference, int frameTurn);
    bool KeepsAspectOnResize(bool aspectKey, int handle) const;
    // boxWidth, boxHeight: the dragged box at the start. A box that leaves
    // nothing to scale (no larger than its stroke) leaves the mark alone.
    void ResizeByDrag(double dx, double dy, double boxWidth, double boxHeight, int handle,
                      const FPoint& frameSize, bool aspectKey, Montaz* imposition, int sheet,
                      int position, bool back, int positionRotation);
    // pointerAngle in radians.
    void RotateByDrag(double pointerAngle, int handle, bool back, int positionRotation,
                      int position, const Montaz* imposition);
    int GetHandleMask(int sheet, int position) const;
    void AssignToTrimBox();
    void AssignToAllPositions(bool all, int count);
    // The barcode symbol's size in the length unit; without barcode
    // settings the mark's own size.
    double GetBarcodeWidth(int sheet, int position) const;
    double GetBarcodeHeight(int sheet, int position) const;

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
    // The show-on flags the sheet fill handed for the sheet side (and the
    // position, -1 for the sheet) that it filled last; -1 before it came.
    int32_t fillSheet = -1;
    int32_t fillPosition = -1;
    uint32_t fillFrontFlags = 0;
    uint32_t fillBackFlags = 0;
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
    // Placement helpers (CustomMarkPlacement.cpp, CustomMarkRotation.cpp,
    // CustomMarkContent.cpp).
    double GetLineWidthInLengthUnit() const;
    bool IsVerticalLine() const { return kind == KindLine && subkind == SubkindVertical; }
    bool IsPlainStrip() const { return kind == KindStrip && subkind != SubkindPdf; }
    bool HasVisibleOutline() const;
    bool BarcodeVaries() const;
    bool GetBarcodeDataField(int& field, wxString& fieldName) const;
    // Points.
    FPoint GetBarcodeSymbolSize(int sheet, int position) const;
    void TakePageSize();
    // Sets the distances from the drag snapshot moved by (dx, dy).
    void MoveFromSnapshot(double dx, double dy, int positionRotation, bool booklet);
    // Moves the distances with the anchored edges of a box from before to
    // after.
    void FollowBox(const FRect& before, const FRect& after, int positionRotation, bool booklet);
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

    // Data files (CustomMarksFile.cpp). Save writes every mark under its
    // own name, colours also in their legacy form.
    void Save(DataFile& file, const wxString& setName, int positionCount) const;
    // Replaces the marks by the set found from the reading position (or a
    // single mark block); true when it holds a mark. A mark of an invalid
    // kind is skipped and reported to the job report.
    bool Load(const CustomMarkFontArgs& fonts, DataFile& file, wxString& setName, int lengthUnit,
              int lineUnit);
    // Every mark of the list carries this set's name (an empty name fails).
    bool AllNamed(const std::vector<const CustomMark*>& list) const;
    // The list holds exactly the set's marks; the marks found are taken out
    // of the list.
    bool Matches(std::vector<const CustomMark*>& list) const;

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
