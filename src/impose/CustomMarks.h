#pragma once

#include "CustomMark.h"
#include "OwningArray.h"

#include <cstdint>
#include <vector>

class DataFile;
class ImportFile;
class Montaz;
class PoziceArray;

// The ordered custom marks of one imposition. Index order is drawing order:
// the background marks form a block at the start, the foreground marks
// follow. The list owns copies of the marks it is given and gives each a
// unique id; a copy of the list copies every mark.
//
// The selection lives in the marks' own selected flags; the summary below
// (any, several, the last selected index) is brought up to date by every
// operation that changes the list or the selection. The list takes no
// lock: it is used by the thread that owns its imposition's data.
class CustomMarks
{
public:
    explicit CustomMarks(int lengthUnit = 1, int lineUnit = 5);
    CustomMarks(const CustomMarks&) = default;
    CustomMarks& operator=(const CustomMarks&) = default;
    virtual ~CustomMarks() = default;

    // List management.

    int GetCount() const { return static_cast<int>(marks.GetCount()); }
    // Null outside 0 .. count - 1.
    CustomMark* GetMark(int index);
    const CustomMark* GetMark(int index) const;
    // The mark with the id, or null.
    CustomMark* FindById(int id);
    const CustomMark* FindById(int id) const;
    // Largest id + 1; 0 for an empty list.
    int NextId() const;
    // Deselects every mark and appends a new mark of the kind in the
    // list's units, selected alone, with the next id.
    CustomMark& AddNewMark(int kind);
    // Inserts a copy (a background mark before the first foreground mark)
    // with the next id and selects it; without keepSelection every other
    // mark is deselected. Answers the copy.
    CustomMark& AddMark(const CustomMark& mark, bool keepSelection = false);
    // Appends a copy that keeps the id it carries (a mark read back from a
    // data file); a mark without an id gets the next one. The selection is
    // not touched.
    CustomMark& AddLoadedMark(const CustomMark& mark);
    // Deletes every selected mark; false when nothing is selected.
    // variablePdf: one of them was a PDF mark fed by variable data.
    bool DeleteSelected(bool* variablePdf = nullptr);
    // Deletes every mark; answers whether there were any.
    bool Clear(bool* variablePdf = nullptr);
    // Copies every selected mark next to itself, 5 mm to the right and 5 mm
    // higher, and selects the copies instead.
    bool DuplicateSelected();
    // Moves the selected marks one step later (up) or earlier (down) in the
    // drawing order, or fully to the end of their layer's block; a mark
    // never leaves the background or foreground block. True when something
    // moved (CustomMarksOrder.cpp).
    bool MoveSelectedUp(bool fully);
    bool MoveSelectedDown(bool fully);
    // Same count and, index by index, equal marks.
    bool IsEqual(const CustomMarks& other) const;
    // Call after a mark's settings changed in place.
    void MarkChanged();

    bool RestartsSheetNumbers() const { return restartsSheetNumbers; }
    bool RestartsGroupNumbers() const { return restartsGroupNumbers; }
    bool HasBackground() const { return hasBackground; }
    bool IsStale() const { return stale; }
    int GetLengthUnit() const { return lengthUnit; }
    int GetLineUnit() const { return lineUnit; }

    // Selection.

    // Unless keepOthers or toggle, deselects every mark first. With toggle
    // a selected mark is deselected (false); otherwise the mark is selected
    // (true). False for an index outside the list.
    bool SelectMark(int index, bool keepOthers, bool toggle);
    // index < 0: deselects all and answers whether anything was selected.
    bool Deselect(int index);
    void SelectAll();
    // Selects the neighbour of the selection (towards the end or the
    // start) alone; answers its selectedAt, or -3 when nothing changes.
    // index: the one selected mark's index before the move, -1 with
    // several; afterwards the new mark's index.
    int SelectAdjacent(bool towardsEnd, int* index);
    // Selects the mark with the id alone, on the position and side given.
    void SelectById(int id, int position, bool back, int* index);
    // Restores a selection saved by GetSelectionIds; the position used for
    // each mark is written back into positions.
    void SelectByIds(const std::vector<int>& ids, std::vector<int>& positions,
                     const std::vector<bool>& backs);
    void GetSelectionIds(std::vector<int>& ids, std::vector<int>& positions,
                         std::vector<bool>& backs) const;
    // The selection: the one selected mark, or every selected mark.
    void GetSelected(std::vector<CustomMark*>& out);
    // The one selected mark; null with several or none.
    CustomMark* GetSingleSelected();
    const CustomMark* GetSingleSelected() const;
    bool HasSelection() const { return anySelected; }
    bool HasSeveralSelected() const { return severalSelected; }
    int GetLastSelected() const { return lastSelected; }
    int CountSelected() const;
    void UpdateSelectionSummary();

    // Properties of the selection for the palettes and commands
    // (CustomMarksSelection.cpp). "Selection" acts on the single selected
    // mark or every selected mark and answers their common value or the
    // mixed value given; "Selected" acts on the single selected mark only.

    // Anchor code 1 to 9 (-1 none or mixed).
    int GetSelectionAnchor() const;
    void SetSelectionAnchor(int code);
    bool SetAlignOnBooklet(bool on);
    int GetSelectionAlignOnBooklet() const;
    void AssignSelectedToAllPositions(bool all, int count);
    void AssignSelectionToSheet();
    void AssignSelectionToPositions();
    void AssignSelectionToTrimBox();
    bool IsSelectionOnSheet() const;
    bool IsSelectionOnTrimBox() const;
    bool IsSelectionOnPositions() const;
    bool IsSelectionOnAllPositions() const;
    int GetSelectionKind() const;
    void SetSelectionKind(int requestor, int kind, int lineDirection, Montaz* imposition);
    int GetSelectedSubkind() const;
    // One mark: its subkind when it is of the kind; several: their common
    // subkind whatever their kind; -1 otherwise.
    int GetSelectionSubkind(int kind) const;
    void SetSelectionSubkind(int subkind, int ofKind);
    // The shown distance; false when nothing is selected or they differ.
    bool GetSelectionOffsetX(const Montaz* imposition, double& out) const;
    bool GetSelectionOffsetY(const Montaz* imposition, double& out) const;
    bool ResetSelectionOffsets();
    bool ResetSelectionOffsetX();
    bool ResetSelectionOffsetY();
    void StoreDragStart(const Montaz* imposition);
    void SetSelectionStepping(bool on);
    bool GetSelectionStepping() const;
    void SetLinkMode(int mode);
    int GetSelectionLinkMode() const;
    // A mark that continues the stepping of a mark of another imposition
    // stands for that mark: the step goes to it (when it is selected) and
    // is read from it.
    void SetSelectionStepX(Montaz& imposition, double value);
    void SetSelectionStepY(Montaz& imposition, double value);
    double GetSelectionStepX(Montaz& imposition, bool& valid) const;
    double GetSelectionStepY(Montaz& imposition, bool& valid) const;
    // The effective last number of a number mark (0 otherwise).
    int GetSelectedNumberTo() const;
    void SetNumberFrom(int value);
    void SetNumberTo(int value);
    void SetLeadingZeros(bool on);
    bool SetText(const wxString& text);
    void SetSameNumberOnBack(bool on);
    bool GetSelectedSameNumberOnBack() const;
    int GetSelectedNumberStep() const;
    int GetSelectedNumberFrom() const;
    bool GetSelectedLeadingZeros() const;
    wxString GetSelectedText() const;
    wxString GetSelectedSecondText() const;
    wxString GetSelectedFontName() const;
    double GetSelectedFontSize() const;
    Barva GetSelectedFillColour() const;
    Barva GetSelectedOutlineColour() const;
    // The show-on sides (7 none, 256 mixed) and the sheet rules (256 none
    // or mixed).
    uint32_t GetSelectionSides() const;
    uint32_t GetSelectionSheetRules() const;
    void SetSelectionSides(int sides);
    void SetSelectionShowOn(uint32_t flags, int from, int step);
    // -1 when nothing is selected; common cleared when they differ.
    int GetSelectionShowFrom(bool& common) const;
    int GetSelectionSheetStep(bool& common) const;
    void SetSelectedSheetSized(bool on);
    int GetSelectedRowHeightMode() const;
    void SetSelectionRowHeightMode(int mode);
    void GetSelectedPositions(std::vector<int>& out) const;
    wxString GetSelectedPdfLabel() const;
    // Option ids 6669 to 6682, and flag ids, of a barcode mark; 0 without.
    int GetSelectedBarcodeOption(int id) const;
    bool GetSelectedBarcodeFlag(int id) const;
    // Hand a text (7403, 7404) or a number (6843 to 6848) to the barcode of
    // the single selected barcode mark; when it takes it, the mark is
    // measured again for the placement. False when nothing changed.
    bool SetSelectedBarcodeText(int id, const wxString& text, Montaz* imposition, int position,
                                bool back);
    bool SetSelectedBarcodeValue(int id, double value, Montaz* imposition, int position,
                                 bool back);

    // Layers and drawing order. current: an index the caller follows; it
    // moves with the mark it designates.

    void SetSelectionBackground(bool on, int* current);
    // Within its own layer; allTheWay to the layer's start.
    bool SendBackward(bool allTheWay, int* current);
    // Within its own layer; allTheWay to the layer's end.
    bool BringForward(bool allTheWay, int* current);
    // One mark: 0 or 1; several: their common value, 2 when mixed; none: 0.
    int GetSelectionBackground() const;
    bool IsSelectionForeground() const;
    bool IsSelectionBackground() const;

    // Units and geometry.

    // Converts the extent and every mark to the unit and stores it.
    void SetUnits(int unit);
    void SetLineUnits(int unit);
    // Marks on some positions get a position that exists among count.
    void ClampPositions(int count);
    // orientation: the sheet's orientation bits (0x10000 or 0x20000).
    void RotateWithSheet(uint32_t orientation);
    // turn: 1, 2 or 3 quarter turns of the sheet and trim-box marks that
    // turn with the sheet.
    void RotateSheetMarks(int turn, uint32_t orientation);
    bool IsSelectionRotateMode(int commandId) const;

    // The extent of the marks placed on the current sheet: the imposition
    // resets it and grows it for the sheet (place -1), the trim box (-2)
    // and each position, front and back.
    void ResetExtent();
    void GrowExtent(uint32_t sideFlags, const FRect& reference, int place, int rotation,
                    const Montaz* imposition, int sheet);
    FRect GetExtent() const { return extent; }

    // Files.

    // The marks block (CustomMarksFile.cpp); nothing for an empty list.
    void Save(DataFile& file, const wxString& section, int positionCount,
              bool legacyColours) const;
    // Replaces the list by the marks block found from the reading position
    // (none: an empty list). False when a mark's font check failed (fontsOk
    // false, the marks before it kept) or the block is damaged (fontsOk
    // true, the list as it was).
    bool Load(const CustomMarkFontArgs& fonts, DataFile& file, wxString& section, int toLengthUnit,
              int toLineUnit, bool keepFonts, bool& fontsOk);

    // A static PDF mark page carries a spot colour.
    bool HasPdfPage() const;
    bool UsesPdfFile(const wxString& path) const;
    bool ReplacePdfFile(const wxString& oldPath, const wxString& newPath);
    // Puts the selected marks on the output layer (no layer for an empty
    // name); true when some mark changed.
    bool SetSelectionLayer(const wxString& name);
    // Barcode marks measure and encode their symbols afresh.
    void ClearBarcodeCache();
    // Forgets what the last paint found per placement: the failed placements
    // and the per-placement sizes of barcode marks, so that the next paint
    // encodes each placement again and reports its own failures
    // (src/impose/CustomMarksDrawState.cpp).
    void ResetDrawState();

    // Variable data.

    // A mark whose content changes from sheet to sheet is placed on
    // positions.
    bool HasSheetVariablePositionMarks() const;
    // Every numbering or variable-data mark, in list order, is done with
    // its sequence on this sheet; an empty list answers true.
    bool ValidateVariableMarks(ImportFile& file, int sheet, bool booklet);

    // Numbering of the sequenced marks by the layout pass
    // (CustomMarkNumbering.cpp), as the same calls of CustomMark.
    void ResetNumbering(bool oneSidedJob);
    void NumberSheets(uint32_t frontFlags, uint32_t backFlags, int recordCount, int sheet,
                      bool skipBack, bool hasGroups);
    void NumberPositions(uint32_t frontFlags, uint32_t backFlags, int recordCount, int sheet,
                         int position, bool back, bool firstPass, int pageRef, bool hasGroups,
                         std::vector<const CustomMark*>& numbered, int group);
    void ClearRecordTables(const std::vector<int>& frontGroups,
                           const std::vector<int>& backGroups, int group, bool sheetsToo);
    // The same for the page groups of the imposition's positions.
    void ClearRecordTables(const PoziceArray& positions, int group, bool sheetsToo);
    // Flags the marks on pages that no position numbered; true when a flag
    // was newly set.
    bool FlagPageNumbering(bool oneSidedJob, bool firstPass);
    // Every sequenced mark is done (the numbering state after the pass).
    bool ValidateVariableMarks(const ImportFile& file, bool pairing, bool bothPasses);
    bool HasPerSheetMark() const;
    bool HasNumberingOnPositions() const;
    void CollectFinishedMarks(CustomIDUsed& used, const ImportFile& file, bool bothPasses);
    // The sheet fill tells every mark the show-on flags of a sheet, or of
    // one position and side on it (CustomMarksFill.cpp); true when a mark
    // changed.
    bool SetSheetFlags(uint32_t front, uint32_t back, int sheet, bool oneSided, bool grouped);
    bool SetPositionFlags(uint32_t front, uint32_t back, int sheet, int position, int side,
                          bool frontFlag, bool grouped, const std::vector<int>* marked,
                          int page);

private:
    void UpdateTokenFlags();
    void UpdateBackgroundFlag();
    // What every change of marks recomputes.
    void NoteMarksChanged();
    void DeselectAll();
    // Selects the mark alone-or-not with the selection place for its
    // assignment; a mark on positions takes position (or keeps its own
    // with position < -2).
    static void SelectWithPlace(CustomMark& mark, int position, bool back);
    int FirstForeground() const;
    // Moves the mark at from to index to, shifting the marks between.
    void MoveMark(int from, int to, int* current);
    // [start, end) of the layer of the mark at index.
    void GetLayer(int index, int& start, int& end) const;

    OwningArray<CustomMark> marks;
    FRect extent;
    int lengthUnit;
    int lineUnit;
    int lastSelected = -1;
    bool stale = true;
    bool lastValidation = false;
    bool restartsSheetNumbers = false;
    bool restartsGroupNumbers = false;
    bool hasBackground = false;
    bool anySelected = false;
    bool severalSelected = false;
};
