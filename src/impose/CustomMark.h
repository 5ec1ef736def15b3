#pragma once

#include "Barva.h"

#include <cstdint>
#include <vector>

#include <wx/string.h>

class ImportFile;

// Where a custom mark is placed: once per sheet side relative to the sheet
// or to the trim box, or at page positions (all of them, one, or a list).
class CMPozice
{
public:
    CMPozice() = default;
    CMPozice(const CMPozice&) = default;
    CMPozice& operator=(const CMPozice&) = default;
    virtual ~CMPozice() = default;

    void SetOnSheet();
    void SetOnTrim();
    // On positions: every position, or (all false) the positions listed.
    void SetOnPositions(bool all);
    void AddPosition(int position);

    bool IsOnSheet() const { return onSheet; }
    bool IsOnTrim() const { return onTrim; }
    // Neither on the sheet nor on the trim box.
    bool IsOnPositions() const { return !onSheet && !onTrim; }
    // True on every position, else the single position or a listed one.
    bool IsOnPosition(int position) const;

    bool IsEqual(const CMPozice& other) const;

    int32_t singlePosition = -1;
    std::vector<int32_t> positionList;
    bool onSheet = true;
    bool allPositions = true;
    bool onTrim = false;
};

// One user-defined mark of an imposition. The fields are those the
// imposition reads for mark texts, stepping and the variable-data checks;
// the drawing and editing of marks add theirs beside them.
class CustomMark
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

    // Show-on flags.
    static constexpr uint32_t ShowFront = 1;
    static constexpr uint32_t ShowBack = 2;
    static constexpr uint32_t ShowEverySheet = 4;
    static constexpr uint32_t ShowFirstSheet = 8;
    static constexpr uint32_t ShowLastSheet = 16;
    static constexpr uint32_t ShowFirstOfGroup = 32;
    static constexpr uint32_t ShowLastOfGroup = 64;

    // Placement flags under which the stepping offset turns with the
    // position.
    static constexpr uint32_t RotateRight = 0x100;
    static constexpr uint32_t RotateLeft = 0x200;

    explicit CustomMark(int kind = KindText, int lengthUnit = 1, int lineUnit = 5);
    CustomMark(const CustomMark&) = default;
    CustomMark& operator=(const CustomMark&) = default;
    virtual ~CustomMark() = default;

    int GetKind() const { return kind; }

    // Stores the text and reads its tokens again; true when it changed.
    bool SetText(const wxString& value);
    // The variables and reset tokens of the text, read again.
    void UpdateTextFlags();

    // Moves from sheet to sheet; never a strip.
    bool IsStepping() const { return stepping && kind != KindStrip; }
    // The content comes from variables or the variable data.
    bool IsVariable() const;
    // The content changes from one sheet to the next.
    bool VariesPerSheet() const;
    // The effective show-on flags.
    uint32_t GetShowOn() const;
    // Whether the mark shows on a sheet side described by a mask of the
    // show-on bits (1 or 2 for the side, 8 first, 16 last, 32 and 64 the
    // sheet's group bits). hasGroups: the imposition groups sheets.
    bool IsShownOnSheet(uint32_t sheetMask, bool hasGroups) const;
    // Whether the numbering or variable data of the mark needs no sheet
    // after this one.
    bool IsSequenceDone(const ImportFile& data, int sheet) const;

    // Same settings, the link to another mark included; the mark's own id
    // and runtime state do not count.
    bool IsEqual(const CustomMark& other) const;

    int32_t kind;
    int32_t lengthUnit;
    int32_t lineUnit;
    wxString text;
    bool hasVariables = false;
    bool restartsSheetNumbers = false;
    bool restartsGroupNumbers = false;
    // Odd booklet pages mirror the mark.
    bool alignOnBooklet = false;
    uint32_t rotateFlags = 0;
    int32_t id = -1;
    // The mark of another imposition that this one continues.
    int32_t linkImposition = -1;
    int32_t linkMark = -1;
    uint32_t showOn = 7;
    bool stepping = false;
    double stepX = 0.0;
    double stepY = 0.0;
    // 0 a step per sheet, 1 a step per sheet group.
    int32_t stepMode = 0;
    // 0 the static PDF file; n > 0 data field n; -2 the field named by
    // secondText.
    int32_t pdfSource = 0;
    // The page of the PDF content: n > 0 static; 0 or below from the data.
    int32_t pdfPageNumber = 1;
    wxString secondText;
    int32_t numberFrom = 1;
    int32_t numberTo = 100;
    int32_t numberStep = 1;
    bool numberPerSheet = true;
    Barva fillColour;
    Barva outlineColour;
    CMPozice positions;
    // Set by the layout pass: the mark numbers booklet pages, and it counts
    // within a sheet group.
    bool bookletFlag = false;
    bool onGroupFlag = false;
    // The sheet-filling pass's cached state of the front and the back side.
    bool frontCacheFlag = false;
    bool backCacheFlag = false;
};
