#pragma once

#include "AlignMode.h"
#include "CArchy.h"
#include "CustomLinked.h"
#include "FSides.h"
#include "FRect.h"
#include "FitMezera.h"
#include "Guidelines.h"
#include "Krizky.h"
#include "Mezery.h"
#include "MontazView.h"
#include "ObsazenePozice.h"
#include "OwningArray.h"
#include "PageShapeTable.h"
#include "Pozice.h"
#include "PromPosPar.h"
#include "SortedIntArray.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

class Barvy;
class CProstredi;
class CustomMark;
class ImportFile;
class DataFile;
class DataProstredi;
class ErrorMessages;
class FindThr;
class VyskytyCM;
class ExportSetting;
class TemplCont;
class PageGroups;
class wxWindow;
class BufferStrany;
class SkupArchu;
class SourcePage;
namespace fill_support
{
class NumberSlots;
}
struct SheetPaintArea;
struct MarkPaletteState;
class CPdfPage;
class wxDC;

// A working object of the fill that belongs to one imposition only: a copy
// of the imposition starts without it and makes its own when it needs one.
template <typename T> class FillWorkObject
{
public:
    FillWorkObject() = default;
    FillWorkObject(const FillWorkObject&) {}
    FillWorkObject& operator=(const FillWorkObject& other)
    {
        if (this != &other)
            m_object.reset();
        return *this;
    }

    T* Get() const { return m_object.get(); }
    // The object, created on first use.
    T& Use()
    {
        if (!m_object)
            m_object = std::make_unique<T>();
        return *m_object;
    }
    void Reset() { m_object.reset(); }
    // A fresh object in place of the old one.
    T& Recreate()
    {
        m_object = std::make_unique<T>();
        return *m_object;
    }

private:
    std::unique_ptr<T> m_object;
};

// One imposition: a layout of positions on a press sheet with everything
// that decides how pages reach the sheet, the sheets filled by the layout
// pass and the working state the layout pass and the editing code keep
// between calls.
//
// Lengths are in the imposition's unit (`unit`). Members are declared in
// the order in which they are constructed, copied and destroyed. A copy
// is deep: positions, gaps, guides, sheets, marks and counters are the
// copy's own; only `document` and `viewwindow` are shared.
class Montaz
{
public:
    // Sheet orientation answers of GetSheetOrientation.
    static constexpr int SheetSquare = 0x20000;
    static constexpr int SheetLandscape = 0x10000;
    // Page-assignment key of pages assigned across the whole job.
    static constexpr int JobWideAssignKey = 100000;
    // Most positions an imposition holds.
    static constexpr unsigned MaxPositionCount = 2000;

    // A new imposition with its defaults: one position on a 1 x 1 grid,
    // named after its place in the job, marks in the document's units.
    Montaz(DataProstredi* document, int id, int orderIndex, wxWindow* viewWindow);
    Montaz(const Montaz&) = default;
    Montaz& operator=(const Montaz&) = default;
    virtual ~Montaz() = default;

    // The position with the index, or a blank record that answers -1 to
    // every page query when there is none. The blank record is fresh at
    // every call, whatever a caller wrote into it before.
    Pozice& GetPosition(unsigned index);
    const Pozice& GetPosition(unsigned index) const;
    // Row and column from 1.
    Pozice& GetPositionAt(unsigned row, unsigned column);
    const Pozice& GetPositionAt(unsigned row, unsigned column) const;
    unsigned GetPositionCount() const { return static_cast<unsigned>(positions.GetCount()); }

    const FRect& GetSheetRect() const { return sheetrect; }
    int GetId() const { return impoid; }
    wxString GetName() const { return imponame; }
    // The key of the fill's page counters: JobWideAssignKey when pages run
    // across the job, else the id.
    int GetPageAssignKey() const;
    // The order index when pages run across the job, else 0.
    int GetJobOrderIndex() const;
    CProstredi* GetController() const;
    MontazView& GetView() { return view; }
    const MontazView& GetView() const { return view; }
    bool IsOneSided() const { return onesided; }
    // Positions are placed freely rather than in a grid.
    bool IsFreeLayout() const { return freemode; }
    bool IsCutStack() const { return impocutstack; }
    bool IsAutoSheetSize() const { return autosheetsize; }
    int GetSubtype() const { return impotype == 1 ? subtype : 0; }
    // SheetSquare when width equals height exactly, SheetLandscape when the
    // width is the greater, 0 otherwise.
    int GetSheetOrientation() const;
    // Booklet sheets folded together in groups, without a turn in force,
    // and this imposition takes part in the folding.
    bool IsFoldedTogetherActive() const;
    // The document's page groups as the tabs and page strips know them.
    // Window id of the page strip of the group with that tab command id; 0
    // when there is none or the document has no page groups.
    int GetPageGroupWindowId(int commandId) const;
    // Tab command id of the group with that id; 0 when there is none.
    int GetPageGroupCommandId(int groupId) const;
    // Id of the group whose tab has that command id; -1 when there is none.
    int GetPageGroupIdByCommand(int commandId) const;

    // Sheet order defaults and the rules they rest on.

    // The default first page, fill direction and turn for a layout kind.
    // A kind other than n-up, booklet and calendar leaves firstPage as it
    // is (before normalising).
    void ComputeOrderDefaults(int& firstPage, int& fillDirection, int& turn, int kind,
                              int kindSubtype) const;
    // The first-page code that the mode allows for the kind.
    int NormalizeFirstPage(int code, int mode, int kind, int kindSubtype) const;
    // The turn that the grid allows for a requested one.
    int ResolveWorkTurn(int requested) const;
    // The turn in force: 1, 2 or 4.
    int GetWorkTurn() const;
    bool IsAutoFillActive(int mode) const;
    // The document's working mode; expert for an imposition without one.
    int GetDocumentMode() const;

    // Sheet order codes as the palettes, the numbering and the commands
    // read and change them.

    // The first page and fill direction of ComputeOrderDefaults; the turn
    // is left as it is.
    void ApplyOrderDefaults(int kind, int kindSubtype);
    // All three defaults for the current kind; the order counts as unknown
    // again and the auto-cutter goes off.
    void ResetOrderToDefaults();
    int GetNormalizedFirstPage() const;
    int GetNormalizedFirstPage(int mode) const;
    // A booklet's first page as stored, any other kind's corner.
    int GetFirstPageCorner() const;
    // The corner the canvas marks for the first page.
    int GetDisplayCorner() const;
    // GetWorkTurn with code in place of workturn.
    int GetWorkTurnFor(int code) const;
    // Whether the turn button offers another code than this one.
    bool HasTurnAlternative(int code) const;
    // 1, 2 or 4, plus 16 when there is no other choice; 0 and 32 disable
    // the button. May store the resolved turn.
    int GetTurnButtonState();
    // The turn button's action; true when something changed.
    bool CycleWorkTurn();
    bool IsAutoFillActiveNow() const;
    bool IsGridSuitable(int mode) const;
    // Quick mode refuses to switch automatic filling off.
    void SetAutoFill(bool on);
    int GetEffectiveFillDirection() const;
    int GetEffectiveFillDirectionFor(int mode) const;
    bool IsRowWiseFill() const;
    bool IsCrossfoldExpert() const;
    // Whether only the advanced layout controls can show the order in use;
    // cached in orderstate.
    bool NeedsAdvancedOrder();

    // Page slots of the positions.

    // Renumbers when automatic filling is in force, then turns and shifts
    // the positions to match.
    void UpdateAutoLayout(int mode);
    // Before a fill: the fill directions a cross-fold booklet can number by,
    // and the booklet balance that decides whether sheets fold together.
    void CollectFillDirections();
    void UpdateBookletFoldFlags();
    // The page group the numbering writes.
    int GetStartPageGroup() const;
    // Gives every position side its slot; false when the layout cannot be
    // numbered, with the positions left as they were.
    bool NumberPositions(int group, int mode);
    // Start cell, steps and spread direction (-1 none) of the walk; may
    // rewrite firstpage and workturn. False when there is no start.
    bool GetBookletStart(int& startRow, int& startColumn, int& rowStep, int& columnStep,
                         int& pairDirection, int mode);
    // The position a first-page code names, or the blank record when it is
    // outside the grid or blank.
    Pozice& GetFirstPagePosition(int code);
    // The same without the blank test; a variant on a grid one cell wide in
    // its direction names the corner.
    Pozice& GetPositionForCode(int code);
    const Pozice& GetPositionForCode(int code) const;
    // One spread and, with a turn, its mirror; counter advances by 2 unless
    // the cell is blank. Pair direction: 0 above, 1 right, 2 below, 3 left.
    void PlacePagePair(int row, int column, int group, int& counter, int pairDirection, int turn,
                       bool frontFirst);
    // One place in a fold order: an even slot base, and whether the inner
    // order runs backwards there.
    struct FoldEntry
    {
        int value;
        bool reversed;
    };
    // Numbers a cross-fold booklet by its fold orders; false when the grid
    // or the fill direction cannot be folded, with the positions left as
    // they were.
    bool NumberCrossfold(int group, int mode);
    // The fold order of count panels; first selects the order along the
    // spreads, otherwise the order across them.
    void GetFoldOrder(std::vector<FoldEntry>& list, int count, bool odd, bool first,
                      int mode) const;
    // Back slots from front slots (or fronts from backs) for a layout that
    // became two-sided.
    void DeriveBackPages();
    bool ArePairsVertical() const;
    // -1 for a one-sided layout or when no back uses the group.
    int GetHighestBackSlot(int group) const;
    // Sets firstpage from where slot 0 lies.
    void DetectFirstPage();
    bool HasSameFrontNumbering(const Montaz& other) const;

    // Turning and spreads after numbering.

    // Turns the positions for their spreads and turns and closes the gaps
    // inside spreads; true when a gap that was not locked became forced.
    bool ApplyAutoRotation(int mode);
    // Rotation of both members of every spread and the gap between them;
    // release first clears user locks on those gaps.
    bool RotateBookletPairs(bool gapsOnly, bool release);
    // Gives the page that backs this one on the turned sheet its rotation.
    void RotateTurnPartner(int index);
    // Pair direction of the spread partner (0 above, 1 right, 2 below,
    // 3 left) with its index, or -1.
    int FindPairPartner(int index, int& partnerIndex) const;
    // Shift directions of spread members towards their fold.
    void ApplyAutoShift();
    // The fill directions that number a cross-fold booklet differently, in
    // ordervariants; ordervariant names the earlier direction the current
    // one numbers like (7 for none).
    void FindOrderVariants();
    // The fill direction the fill-order button moves to after direction.
    int GetNextFillDirection(int direction) const;
    // What the fill-order button shows: for an expert booklet the chosen
    // order's place among the variants, -1 when none is listed.
    int GetShownFillDirection() const;
    // Order defaults and the first-page corner's orientation for a layout
    // that has just become a booklet (0) or a calendar (1).
    void ApplyKindOrientation(int kindSubtype);

    // Layout state.

    // False marks the layout for recomputation and drops the cached
    // answers; while pages run across the job, every imposition's layout.
    void SetLayoutValid(bool valid);
    // The positions of a free layout grouped into rows by their geometry,
    // top to bottom, each row from left to right; longest is the length of
    // the longest row.
    void GetPositionRows(std::vector<std::vector<int>>& rows, int& longest) const;

    // The content on the sheet and the sheet's origin (MontazValidity.cpp).

    // Places the content by alignhoriz and alignvert within the sheet (less
    // its non-printable margins with sheetnonprint); answers the content
    // height.
    double AlignOnSheet();
    // Moves the positions so that the content starts at (x, y); in a grid a
    // negative coordinate moves the sheet origin instead. Answers the
    // content height.
    double MoveContentTo(double x, double y);
    void CopySheetRect(FRect& out) const { out = sheetrect; }
    double GetSheetX() const { return sheetrect.x; }
    double GetSheetY() const { return sheetrect.y; }
    // Every imposition of the job counts as laid out again.
    void MarkJobLayoutsValid();

    // The row and column gaps and their locks (MontazGaps.cpp). Rows and
    // columns count from 1: the gap above row 2 is the first.

    // -1 in a free layout and for a row without a gap above it.
    double GetRowGap(unsigned row) const;
    double GetColumnGap(unsigned column) const;
    // SetRowGap, then the gap is the user's lock; nothing outside the grid.
    void SetRowGapLocked(unsigned row, double value);
    void SetColumnGapLocked(unsigned column, double value);
    // On unlocks every gap and both templates and drops nullmargin; off
    // locks them for the user. Marks the layout for recomputation.
    // Switches the automatic spacing of every gap (on also switches the
    // margins on); false, with nothing touched, when every gap already has
    // it so (a lock the layout set itself counts as automatic).
    bool SetAutoSpacing(bool on);
    // Unlocks every gap; the templates stay.
    void UnlockAllGaps();
    // Gaps locked by the booklet logic become automatic again.
    void ReleaseAutoLocks();

    // The margins and gaps of one axis for the scale search
    // (MontazGapFit.cpp). s is the scale; a, b and c are what the marks need
    // at the start and the end of the axis: the room outward from the trim
    // box, the bleed that bleed-following marks sit behind (grows with the
    // scale) and the room outward from the bleed edge. Rebuilds the list and
    // answers the length of the axis that does not depend on the scale; a
    // free layout answers 0 and leaves the list alone.
    double BuildRowGapFit(double s, double aStart, double aEnd, double cStart, double cEnd,
                          double bStart, double bEnd, FitMezeraArray& list) const;
    double BuildColumnGapFit(double s, double aStart, double aEnd, double cStart, double cEnd,
                             double bStart, double bEnd, FitMezeraArray& list) const;
    // Adds the pieces of one axis at the scale factor to the three sums:
    // what the solved pieces give back as they shrink, what stays whatever
    // the scale, and the length the pieces take in all. The job's limit on
    // automatic bleeds caps the bleeds of solved pieces.
    void AccumulateGapFit(double factor, const FitMezeraArray& list, double& shrink,
                          double& fixed, double& total) const;

    // Automatic layout search (MontazAutoLayout.cpp).

    // Settles the grid (automatic rows and columns), the sheet orientation
    // (automatic orientation, narrowed by the plate) and the layout scale;
    // runLayout lets the final layouts run the layout pass.
    void FitLayout(bool runLayout, bool legacyFill);
    // Rows and columns are searched: automatic, an n-up grid, not free.
    bool HasAutoGrid() const;
    // 0 no scaling, 1 fit, 2 fill, 3 fixed scale, 4 non-proportional fill.
    int GetScaleMode() const;
    // The mode of a grid trial: never a scale search.
    int GetTrialScaleMode(bool legacyFill) const;
    // The sheet less its non-printable margins where they apply.
    FPoint GetPrintableSheetSize() const;
    FRect GetPrintableSheetRect() const;
    // The steps of the grid search; saved holds the positions from before
    // the search and is the template of added rows and columns.
    void FitGridToArea(Montaz& saved, const FPoint& avail, bool legacyFill);
    void FitColumns(Montaz& saved, const FPoint& avail, double& scale, bool fit, bool legacyFill);
    void FitRows(Montaz& saved, const FPoint& avail, double& scale, bool fit, bool legacyFill);
    // Gives every cell the position saved holds for it (or saved's template
    // position); answers false.
    bool RestorePositions(const Montaz& saved);

    // Laying the imposition out again (MontazRecompute.cpp).

    // Geometry and filled sheets from the settings: the imposition (with
    // its thickness chain) or, while pages run across a job of several
    // impositions, the whole job. refreshView also places the custom marks
    // of the current sheet and fits the view; legacyFill fills as data
    // files older than version 12 did.
    void Recompute(bool refreshView, bool legacyFill);
    // One imposition: the layout search (search is handed to it), the
    // automatic sheet size, the alignment on the sheet; then the layout
    // counts as valid. Does nothing when called again from inside itself.
    void RecomputeLayout(bool refreshView, bool search, bool legacyFill);
    // The positions of the selected custom mark become the selected
    // positions; with none, SyncMarkPositionSelection.
    void SelectPositionsOfSelectedMarks();
    // While the canvas edits marks on positions: the selected positions
    // become the positions of the selected marks and their edit place.
    void SyncMarkPositionSelection();

    // The pages on the selected positions (MontazPositions.cpp).

    // The pages that the current sheet shows on the selected sides, once
    // per side.
    void GetSelectedPages(std::vector<const SourcePage*>& out);
    bool HasSelectedPage() const;
    // Resizes the selected positions (in a grid their whole columns and
    // rows) to the size of their pages; testOnly only tells whether that
    // would change anything.
    bool FitPositionsToPages(bool width, bool height, bool testOnly);

    // Page scaling and automatic margins (MontazScaling.cpp). The scale
    // modes of GetScaleMode and GetTrialScaleMode live there too.

    // scaleval in the fixed-factor mode, else 1.
    double GetFixedScale() const;
    // Sizes the positions from their pages, finds the layout scale at which
    // the content fits avail (width, height) when fit is set, lays the grid
    // out at it and stores it in effectivescale. runLayout first runs the
    // layout pass of an invalid layout. A fit that cannot succeed is
    // reported to the user or the job report.
    void FitScaleAndMargins(int mode, bool runLayout, const FPoint& avail, double& scale, bool fit,
                            bool legacyFill);

    // Automatic bleeds (MontazBleeds.cpp).

    // Takes the bleeds of automatic positions from their pages at the scale,
    // lets automatic gaps grow to hold them and locked gaps cut them, and
    // trims the bleeds of overlapping or close positions of a free layout.
    void ComputeBleeds(double scale);

    // Position geometry (MontazGeometry.cpp).

    // ComputeBleeds, FitMarginsToMarks and LayoutGrid at the scale.
    void RecomputeGeometry(double scale);
    // Multiplies every position size by the scale, then in a grid gives each
    // column the width of its widest position and each row the height of
    // its highest and lays them out from the top left margin with the gaps;
    // a free layout with automatic sheet size moves to the margins.
    void LayoutGrid(double scale);
    // Measures the printer's marks: with automatic margins sets the margins
    // to the room they need, otherwise sets marksoutsidemargins when they
    // need more than the margins give.
    void FitMarginsToMarks();
    // Whether some bleed reaches beyond the margins.
    bool BleedsExceedMargins();
    // Sizes the positions from the largest page that any sheet puts on them
    // (with autosizepos on); positions without a page take back their old
    // size or, when that was 0 or with resetEmpty in a grid, the smallest
    // size in the layout.
    void AutoSizePositions(bool resetEmpty);
    // The second half of AutoSizePositions: saved holds the sizes from
    // before it.
    void FinishAutoSize(const std::vector<FPoint>& saved, bool resetEmpty);

    // State queries of the commands and toolbars, and the setters that go
    // with them (MontazState.cpp).

    // Union of the position rectangles and the area around it; answers the
    // area's height.
    double ComputeTrimBox();
    FPoint GetTrimBoxSize() const;
    // The back mirrors the box across the sheet.
    FRect GetTrimBoxRect(bool back) const;
    bool IsThicknessCorrectionOn() const;
    int GetSheetCount() const { return sheetcount; }
    FPoint GetFitArea() const;
    FPoint GetPlateSize() const;
    // Left, right, top, bottom.
    FSides GetPlateMargins() const;
    // Check-box states: 0 off, 1 on, 2 mixed. The automatic bleed of every
    // position (mixed also when the positions differ from the imposition's
    // own setting), and of the selected positions (1 with none selected).
    int GetAutoBleedState() const;
    int GetSelectedAutoBleedState() const;
    // The automatic spacing of the gaps: 0 off (every gap locked by the
    // user), also without margins and in a free layout; 1 on; 2 mixed.
    int GetAutoSpaceState() const;
    bool IsShiftInFreeMode() const { return shiftposfreemode; }
    bool IsCutStackApplicable() const;
    int GetCutStackColumns() const;
    int GetCutStackRows() const;
    // Position sides (fronts, and backs of a two-sided layout) that take
    // pages of the group from the start or, for booklets, from the end.
    int CountGroupSides(int groupId, bool fromEnd) const;
    void SetAllPositionsSelected(bool value, bool allImpositions, bool recompute);
    // side: 0 top, 1 right, 2 bottom, 3 left.
    void SetBleedOnSelected(int side, double value);
    wxString GetMarksTextValue(int code) const;
    bool SetMarksTextValue(int code, const wxString& text);

    // The thickness chain across the job (ThicknessChain.cpp).

    bool SetThicknessModes(bool apart, bool together, bool scale);
    bool SyncThicknessChain(bool force);
    void RelayoutThicknessChain(bool all);
    void RecomputeWithoutAutomatics();
    void UpdateBleedRects();
    double GetChainMinThicknessLast() const;

    // Small operations called by name (MontazUtil.cpp).

    void SetName(const wxString& name) { imponame = name; }
    Krizky& GetKrizky() { return marks; }
    const Krizky& GetKrizky() const { return marks; }
    bool IsGroupsSheet() const { return groupssheet; }
    // Whether the sheet must be drawn with the pages clipped: always with
    // croppages clear, never for a grid, and for a free layout when the
    // bleed rectangles of two positions overlap (cached in clipstate).
    bool MustClipPages();
    // Row and column from 0; nothing outside the grid.
    void SetRowHeight(int row, double height);
    void SetColumnWidth(int column, double width);
    // Same settings and layout, as the undo restore needs to find the
    // imposition that a step changed. Doubles are compared exactly.
    bool IsEqual(const Montaz& other) const;
    // n-up only: a first row or column numbered in sequence from the first
    // page sets cutstackcount to its length.
    void UpdateAutoCutStackCount();

    // Working modes (WorkingMode.cpp).

    // Whether the quick (1) or standard (2) mode can show this imposition
    // without losing a setting; true for any other mode.
    bool FitsWorkingMode(int mode) const;
    // Resets what the mode does not offer; previousMode is the mode the
    // document leaves.
    void ApplyWorkingModeRestrictions(int mode, int previousMode);
    // outTurn: the turn in force, or the other turn under which other's
    // automatic order matched. other is renumbered and rotated for the
    // mode; true when every position has the same front page and rotation
    // in both.
    bool MatchesAutoOrder(Montaz& other, int* outTurn, int mode) const;
    // Rebuilds a free layout as a grid: rows from the geometry, short rows
    // padded with copies of their last position, gaps from the templates.
    // Rows that would take the grid past MaxPositionCount are left out.
    void ArrangePositionsInGrid();

    // Reading and writing the imposition in a job data file (MontazFile.cpp).

    // Tags 17 and 18 into the open imposition block, then the layout block
    // with one block per position.
    void SaveLayout(DataFile& file) const;
    // The settings block with one block per position and the guides.
    void SaveParams(DataFile& file) const;
    // Everything of one imposition from the imposition block the file is
    // positioned on; lengths end in fileUnit. marksFlag and reportError go
    // to the marks reader, which may clear *reportError when it reported a
    // failure itself.
    bool Load(DataFile& file, int fileUnit, int fileLineUnit, bool marksFlag, bool* reportError);
    bool LoadLayout(DataFile& file);
    bool LoadParams(DataFile& file);
    bool LoadMarks(DataFile& file, int fileUnit, int fileLineUnit, bool marksFlag,
                   bool* reportError);
    // After a binary load: automatic filling goes off when the stored pages
    // are not what it would give.
    void VerifyAutoFill();
    // Converts every length (the marks' too with withMarks) and stores the
    // new unit.
    void SetUnits(int fromUnit, int toUnit, bool withMarks);
    // Resizes the grid to rows x columns positions, new ones copied from the
    // last row and column (or from templ); false, changing nothing, beyond
    // 1000 rows, 1000 columns or 2000 positions.
    bool SetGridSize(unsigned rows, unsigned columns, bool warn, Montaz* templ);
    // One gap from 0; the facing bleeds that are not automatic follow it.
    // Ignored in free layout and outside the grid.
    void SetColumnGap(int index, double value);
    void SetRowGap(int index, double value);

    // Grid editing one row or column at a time (MontazGridEdit.cpp). Rows
    // and columns count from 1; every step refuses (false, nothing changed)
    // in a free layout, outside the grid and for the last row or column.

    // Some position of the column is selected (front, or back when
    // two-sided).
    bool IsColumnSelected(unsigned column) const;
    // A copy of column source becomes the column after the first at ones;
    // model, when given, supplies the positions and gap that a column
    // coming back had there.
    bool InsertColumn(unsigned source, unsigned at, const Montaz* model);
    bool InsertRow(unsigned source, unsigned at, const Montaz* model);
    bool DeleteColumn(unsigned column);
    bool DeleteRow(unsigned row);
    // The main window's delete commands: at least one row or column stays.
    bool DeleteSelectedColumns();
    bool DeleteSelectedRows();
    // Spreads the space the positions leave on the sheet evenly over the
    // gaps, with half a gap at each outer edge; true when something changed.
    bool DistributeSpace(bool horizontal, bool vertical);
    // Position sides that show different pages; sets repeatedpages when
    // some page shows twice.
    int CountUniquePositions(bool& repeated);
    // The current sheet limited to 1..sheet count, stored back.
    int GetCurrentSheet();
    // The same without storing; 0 when there are no sheets.
    int GetCurrentSheetClamped() const;
    int GetImpoType() const { return impotype; }
    // Adds this imposition's layout kinds to a template's summary and sets
    // its one-sided and automatic-positions values (MontazTemplateSummary.cpp).
    void AddTemplateSummary(TemplCont& entry) const;
    // Kind 1 is a booklet (not a calendar).
    void SetImpoType(int kind);

    // Duplicating positions and assigning pages (MontazGridSize.cpp).
    // Failed duplications leave the imposition as it was.

    // Copies the selected positions (all when none is) copies times beside
    // them; true when a copy was made.
    bool DuplicatePositions(bool horizontal, double gap, bool withBleeds, bool backward,
                            int copies);
    // The palette commands; true when something was added.
    bool DuplicateColumns();
    bool DuplicateRows();
    // Nothing for a position that does not exist.
    void SetPositionPage(unsigned position, int group, int page, bool back, bool keepAuto);

    // Turning the layout or the selected positions (MontazRotate.cpp). kind:
    // 1 a quarter turn clockwise, 2 a half turn, 3 a quarter turn
    // anticlockwise.

    void RotateLayout(int kind);
    // List index of the position at a base corner code (4, 8, 16, 32); -1
    // for any other code.
    int CornerPositionIndex(int code) const;
    // Whether the position keeps its rotation when the automatic order is
    // derived again (possibly with the other turn).
    bool KeepRotationUnderAutoRotation(int index);
    // Looks for a first-page corner and corner rotation under which the
    // position ends up turned by quarterTurns from oldRotation.
    bool SearchFirstPageForRotation(int oldRotation, int quarterTurns, int index);
    // Turns the selected positions (all when none is) back upright.
    void ResetPositions();
    // A point of the canvas window in sheet coordinates, scrolled as the
    // canvas is, and whether it lies on the mirrored back (never for a
    // one-sided layout). back may be null.
    void WindowToSheetPoint(FPoint& out, const wxPoint& point, bool* back) const;

    // Values that mark texts show, stepping offsets and sheet colours
    // (MontazMarkValues.cpp).

    // Sheets count from 1. Numbers run on across the job order until an
    // imposition whose marks restart them; perSheet clear counts sides.
    int GetSheetNumberInJob(int sheet, bool back, bool perSheet) const;
    // The sheets (or sides) of the run between two restarts that holds
    // this imposition.
    int GetTotalSheets(bool perSheet) const;
    // Sheet groups of the whole job.
    int GetTotalGroups() const;
    int GetGroupsOfImposition() const;
    // The place of the sheet in its sheet group, and the group's size;
    // groups continue across impositions while pages run across the job.
    int GetSheetNumberInGroup(int sheet) const;
    int GetSheetsInGroup(int sheet) const;
    // "WIDTHXHEIGHT" filled with the two sizes; rounded to the unit's
    // shown precision or with up to six decimals.
    wxString FormatSize(double width, double height, bool withUnit, bool rounded,
                        bool userSuffix) const;
    wxString FormatTrimBoxSize(bool withUnit, bool rounded, bool userSuffix) const;
    // Empty for a position that does not exist.
    wxString FormatPositionSize(int position) const;
    // The distinct position sizes in order of first use, joined with ", ".
    wxString FormatPositionSizes() const;
    // The custom marks of a sheet placed for the sheet, the trim box and
    // every position, both sides, growing the marks' extent.
    void PlaceCustomMarks(int sheet);
    // The show-on mask of a sheet side: the side, 8 the first sheet, 16
    // the last, and the sheet's group bits when sheets are grouped.
    uint32_t GetCustomMarkSheetMask(int sheet, bool back) const;
    // The frame a mark stands in: the sheet (-1), the trim box (-2) or a
    // position, mirrored for the back.
    FRect GetCustomMarkFrame(int place, bool back) const;
    // The offset of a stepping mark on a sheet. Null pointers take the
    // current position and side, the position's rotation and its page
    // parity.
    void GetMarkStepOffset(int sheet, const int* position, const bool* back, const int* rotation,
                           const bool* oddPage, const CustomMark& mark, double& dx,
                           double& dy) const;
    // Adds the colours used on one sheet side.
    void CollectSheetColours(Barvy& out, int sheet, bool back, bool marksFlag) const;
    ImportFile& GetImportFile() { return marks.GetImportFile(); }
    const ImportFile& GetImportFile() const { return marks.GetImportFile(); }
    // True unless shown custom marks still need a sheet after this one.
    bool ValidateVariableMarks(int sheet);
    // False when two positions with a sheet-varying custom mark take the
    // same page.
    bool HasUniqueMarkedPages() const;
    // The marks restart sheet or group numbering.
    bool RestartsSheetNumbers() const;
    bool RestartsGroupNumbers() const;

    // Identical back and the sheet values the drawing and the export read
    // (MontazIdentBack.cpp).

    // The identical-back settings are the first imposition's in job order
    // while pages run across the job; setting them sets both.
    bool IsIdentBackAvailable() const;
    bool IsIdentBackOn() const;
    // 0 while the layout allows no identical back.
    int GetIdentBack() const;
    void SetIdentBack(int mode);
    int GetIdentBackNo() const;
    void SetIdentBackNo(int page);
    // The page index printed on every back, or -1.
    int GetIdentBackPage(int groupId) const;
    // Picks the mode that names the page; nothing for a page outside the
    // group.
    void SetIdentBackFromPage(int groupId, int page);
    // Writes the identical-back page into the backs of every sheet for the
    // positions that take pages of the group.
    void ApplyIdentBack(int groupId);
    FRect GetTrimBoxWithBleeds(bool back) const;
    FPoint GetSheetOrigin(bool back) const;
    // The non-printable margins as stored.
    FSides GetSheetMargins() const;
    // The margins in force for the side and the current orientation.
    FSides GetNonPrintMargins(bool back) const;
    // A position side of another group holds a page on the first sheet.
    bool HasPagesOfOtherGroups(int groupId) const;
    // The largest (or with fromEnd the smallest) page reference of the
    // group's sides on the last sheet; -1 (or 100000000) when none.
    int GetLastSheetPageLimit(int groupId, bool fromEnd) const;

    // Stepping the page order from the layout palette (MontazPageOrder.cpp).

    // Whether the fill-order button shows one of the two orders that the
    // first-page corner's rotation chooses, and which (variantflags).
    void UpdateVariantFlags();
    // Turns the position on the first-page corner a quarter turn; false,
    // turning nothing, when the first page is not on a corner.
    bool RotateFirstPageCorner(bool clockwise);
    // The same; a first page beside a corner first moves to the corner the
    // canvas shows for it.
    void RotateFirstPageCornerOrDisplay(bool clockwise);
    // Numbers copy with its following fill directions until one numbers
    // differently from this imposition; then this one takes that direction.
    bool TryFillDirections(Montaz& copy, bool advanceFirst);
    // Moves to the next order that numbers the sheet differently.
    bool NextPageOrder();
    // The layout palette's next-page-order action, with its undo step.
    bool StepPageOrder();

    // Sheet filling: repeat and the derived layout flags (MontazFillFlags.cpp).

    // The job's first imposition holds the repeat settings while pages run
    // across the job.
    bool IsJobRepeat() const;
    bool IsRepeatAvailable() const;
    bool GetRepeat() const;
    // False, storing nothing, while repeat is not available.
    bool SetRepeat(bool on);
    bool IsRepeatFromBegin() const;
    // Whether repeat fill may be used.
    bool IsRepeatAllowed() const;
    bool IsRepeatFillOn() const;
    int GetRepeatCopies() const;
    int GetEffectiveRepeatCount() const;
    int GetRepeatCount(int groupId) const;
    bool HasBooklet() const;
    bool IsBookletBalanced() const { return foldedpart; }
    bool AreSheetsDifferent() const;
    bool IsRepeatPassPending() const;
    void SetRepeatPassPending(bool on);
    int GetRepeatPassesLeft() const;
    void SetRepeatPassesLeft(int passes);
    void DecRepeatPassesLeft();
    int GetRepeatMode() const;
    void SetRepeatMode(int mode);

    // Sheet filling: page numbers of the positions and the sheet flags
    // (MontazFillQueries.cpp).

    // Show-on flags of a sheet side: 1 front, 2 back, 8 first sheet, 16
    // last sheet, 32 and 64 first and last sheet of a sheet group.
    int GetSheetMarkFlags(int sheet, int lastSheet, const SkupArchu* cursor, bool back) const;
    // Hand the show-on flags of a sheet, or of a position on it, to the
    // custom marks while the fill lays it.
    void SetSheetMarkFlags(int sheet, int lastSheet, const SkupArchu* cursor);
    // The position flags with the sheet's own group bits from its flag byte.
    void SetSheetPositionMarkFlags(int sheet, int position, int lastSheet, int page);
    int SetPositionMarkFlags(int sheet, int position, int side, bool frontFlag,
                             const std::vector<int>* marked, int lastSheet,
                             const SkupArchu* cursor, int page);
    bool IsOddPageAt(int position, bool back) const;
    // Quarter turns (0 to 3) of the page at a position on a side, the
    // back's half turn included; 0 for an index that is no position.
    int GetPositionRotation(int position, bool back) const;
    // Tells the numbering and variable custom marks whether they number
    // the pages of a booklet and sit on positions that show the group.
    void MarkBookletPageMarks(int groupId);
    int GetPageRotationAt(int position, bool back, int fallback) const;
    // Two-sided only: the back numbers of the positions whose front shows
    // the number and holds a page on the sheet go to backs; the front
    // numbers of those whose back shows it and holds a page go to fronts,
    // unless backs has them. The slots of the group and direction name the
    // positions showing each number.
    void CollectPositionsOfNumber(int sheet, int number, const fill_support::NumberSlots& slots,
                                  std::vector<int>& fronts, std::vector<int>& backs) const;
    // Writes the buffer's head page into the positions of the number.
    void StorePagesAtNumber(int sheet, int number, int groupId, bool back, bool bufferBack,
                            bool fromEnd, BufferStrany& buffer, bool write, bool keepLast);
    bool HasPositionWithNumber(int number, int groupId, bool back, bool fromEnd) const;
    bool IsNumberOpen(int number, int groupId, bool& back, bool fromEnd, int sheet) const;
    int CountDistinctNumbers(int groupId, bool fromEnd) const;
    int CountNumberedSides(int groupId, bool fromEnd) const;
    int CountDistinctNumbersOnSide(int groupId, bool fromEnd, bool back, bool countAll) const;

    // Sheet filling: bounds and clearing (MontazFillBounds.cpp).

    void ClearSheetPages();
    // Every imposition of the job while pages run across it; -1 all groups.
    void ClearGroupPages(int groupId);
    void ClearGroupPagesOfImposition(int groupId);
    bool HasPageGroup(int groupId) const;
    int GetHighestGroupPage(int groupId, bool fromEnd) const;
    // The most sheets the layout pass may give the imposition for a group:
    // 10000 to 1000000.
    int GetSheetBound(int groupId) const;

    // Sheet filling: one sheet side (MontazFillPlace.cpp).

    int PlacePagesOnSheet(SkupArchu& cursor, int positionGroup, int groupId, int sheet,
                          bool fromEnd, int firstNumber, BufferStrany& buffer,
                          int& entriesPlaced, bool repeatAttempt, bool& restartRequest,
                          bool& restarted, int sheetCount, double& offset, int& pairs);
    bool IsPositionGroupTaken(int sheet, int positionGroup, bool fromStart) const;
    bool IsSheetSideTaken(const SkupArchu& cursor, int sheet, int positionGroup) const;
    int GetPositionGroupCount(bool fromStart) const;
    // The most position groups any page group gives this layout when every
    // stack is one run: the most stacks its sheets can be cut into.
    int GetMaxPositionGroupCount() const;
    // Copies of the page to lay; plain leaves repeat fill out.
    int GetPageRepeatCount(int groupId, int number, bool fromEnd, bool back, bool plain) const;
    int GetPageRepeatCountSimple(int groupId, int number, bool fromEnd, bool back) const;
    // 2 for a one-sided cut stack of a booklet, or of an n-up layout that
    // turns; else 1.
    int GetStackFactor() const;

    // Sheet filling: the sheet-count estimate (MontazFillEstimate.cpp).

    int CountSheets(int groupId, BufferStrany& buffer, int limit, bool simple);
    // With write the pages are laid as they are simulated.
    int SimulateSheetSide(int groupId, int sheet, bool fromEnd, int firstNumber,
                          BufferStrany& buffer, bool simple, bool write = false);

    // Sheet filling: layout page numbers and thickness (MontazFillNumbers.cpp).

    void NumberSheetPositions(const std::vector<int>& sheetsUsed);
    // Sets the sheet count from the entry and numbers the sides of the group
    // from the counters, which run on over impositions.
    void NumberGroupPositions(int groupId, int sheetsUsed, int& fromStartCounter,
                              int& fromEndCounter);
    void SetLayoutPageNumber(int sheet, int position, bool back, int number);
    // Answers the last member of the chain it worked on.
    Montaz* FinishThicknessApart();

    // Sheet filling of data files older than version 12 (MontazFillLegacy.cpp).

    bool HasSameSheetPages(const Montaz& other) const;
    int PlaceCutStackLegacy(int groupId, int sheet, int numberIndex, bool& twoNumbers,
                            int nextSequence, BufferStrany& buffer);

    // Free layout: resizing positions and moving the others out of the way
    // (MontazFreeShift.cpp). Nothing moves but the resized positions unless
    // the layout is free and shiftposfreemode is on.

    // sizes runs parallel to indexes; a width or height of 0 or less leaves
    // that dimension alone.
    void ResizeFreePositions(const std::vector<int>& indexes, const std::vector<FPoint>& sizes);
    // One size for every listed position, only the dimensions asked for.
    void SetFreePositionsSize(const std::vector<int>& indexes, const FPoint& size, bool setWidth,
                              bool setHeight);
    // Moves the positions apart for the size changes that the automatic
    // position size made; previous holds the positions as they were.
    void ShiftAfterAutoSize(const PoziceArray& previous);
    // Pushes the positions that lie in the way of a block moved or inserted
    // at block (old: where it was, or where it is inserted) by at most shift
    // along the axis; backward pushes to the left.
    void MakeRoom(const FRect& block, const FRect& old, bool horizontal, const FPoint& shift,
                  bool backward, const FSides& bleeds);
    // The automatic bleeds the position would get at that size: the largest
    // overhang of its pages over every sheet and side.
    FSides GetAutoBleedsForSize(int position, const FPoint& size, bool widthGiven,
                                bool heightGiven) const;

    // Editing: the commands of the menus and palettes, their checked and
    // enabled state, the numeric fields and the pages given to position
    // sides by hand (defined with the editing library, src/editing/).

    // Pages of position sides (MontazPageAssign.cpp). back names the side.
    void AssignOppositePage(int position, bool back);
    // True when some selected side lost its page.
    bool DeleteSelectedPages();
    void GetPositionSidePage(int& group, int& page, int sheet, int position, bool back) const;
    void GetPositionSidePageOnFirstSheet(int& group, int& page, int position, bool back) const;
    int GetDefaultPageGroup(int position, bool back, bool useSelection) const;
    bool GetPositionSideFirstSheetPage(int& group, int& page, int position, bool back,
                                       bool useSelection) const;
    bool HasEarlierFromEndPage(int position, bool back, int group) const;
    bool GetNextPageForPosition(int& group, int& page, int position, bool back, bool keep) const;
    bool GetNextSheetPageForPosition(int& group, int& page, int position, bool back,
                                     bool keep) const;
    bool GetSelectedPageCommon(int& group, int& page) const;
    bool GetSelectedFromEndCommon(bool& value) const;
    // The status-bar tip of the working mode and layout kind.
    wxString GetModeTip() const;

    // Commands by id (MontazCommands.cpp and its neighbours): true when the
    // imposition changed; pushUndo cleared when the change must not become
    // an undo step; undoText set when the step has a title of its own.
    bool ExecuteCommand(int id, bool value, wxString& undoText, bool& pushUndo);
    // True when the id is handled, with the state to show.
    bool GetCommandCheck(int id, bool& checked) const;
    bool GetCommandEnable(int id, bool& enabled) const;

    // A PDF or image file for the selected custom marks (MontazMarkPdf.cpp):
    // 1 when something changed, 0 otherwise. ChoosePdfForPage is true when
    // the page now describes a loaded file.
    int LoadMarkPdf(int id, const wxString& title, bool alwaysAsk, wxString& undoText);
    bool ChoosePdfForPage(CPdfPage* page, const wxString& title, bool alwaysAsk);
    // Whether a mark shows on the current sheet (clamped and stored back)
    // or on a given sheet, front or, when two-sided, back
    // (MontazMarkPalette.cpp).
    bool IsMarkOnCurrentSheet(const CustomMark& mark);
    bool IsMarkShownOnSheet(const CustomMark& mark, int sheet) const;
    // Fills the imposition's part of the custom-mark palette.
    void UpdateMarkPaletteState(MarkPaletteState& palette);

    // The selected positions (MontazPositionCommands.cpp): front, or back
    // when two-sided.
    unsigned CountSelectedPositions() const;
    bool GetSelectedPositionPage(int& group, int& page) const;
    bool SetSelectedPositionPage(int group, int page);
    bool SetSelectedShiftDirection(int direction);
    void GetSelectedShiftDirection(int& direction) const;
    // The creep shift of the positions that shift, on the current sheet:
    // the smallest when it is negative, else the largest (0 when none
    // shifts); differs tells whether their shifts are not all the same
    // (MontazShiftExtent.cpp).
    double GetShiftExtent(bool& differs) const;
    void CentrePagesOnPositions();
    void SetPositionsRotation(int turns);
    void SetBookletRotation();
    // edge: 0 top, 1 right, 2 bottom, 3 left; true when a locked gap
    // limited the bleed.
    bool ApplyPositionBleed(int position, int edge, double bleed);

    // Numeric fields by id (MontazParameters.cpp, MontazParameterValues.cpp).
    double GetCommonGap() const;
    double GetCommonColumnGap() const;
    bool SetParameterValue(int id, double& value, bool commonGap, const double& secondValue,
                           wxString& undoText);
    bool GetParameterValue(int id, double& value, bool& uniform, wxString* tip,
                           int sameId) const;
    bool GetChoiceValue(int code, int& value) const;

    // Integer values of the palettes and token insertion into the mark-text
    // editors (MontazMarkValueCommands.cpp); controls that send only their
    // id (MontazPanelCommands.cpp).
    bool DoMarkValueCommand(int id, int value);
    bool InsertMarkTextToken(int id, int token, const wxString& fieldName);
    bool ExecutePanelCommand(int id, wxString& undoText);
    // The align palette's operations 1 to 12 on the selection of the
    // current sheet side (side 2 the back) (MontazAlign.cpp).
    void AlignSelection(int operation, bool edgeChoice, double space, int count, bool toSheet,
                        int side);
    // Appends the selected positions not yet in order, along the axis.
    // The selected custom marks not yet in order, along the axis on the
    // current sheet side (MontazAlignMarks.cpp).
    void SortSelectedMarks(std::vector<int>& order, bool back, bool horizontal);
    void SortSelectedPositions(std::vector<int>& order, bool back, bool trim,
                               bool horizontal) const;
    // The first-page tool of the canvas and the cross-fold option
    // (MontazFirstPage.cpp). A code plus 64 is the corner in force; 0 none.
    int GetFirstPageCodeAt(const FPoint& point) const;
    bool IsCurrentFirstPage(int code) const;
    void SetFirstPageAt(const FPoint& point, bool cancel);
    bool SetCrossFold(bool on);

    // Preflight checks of the laid-out imposition (defined with the editing
    // library, src/editing). They only read the layout and add coded
    // messages to the list; cancel (may be null) is polled between and
    // inside the sheet loops and ends the check early.

    // Empty sheets and positions, lost and missing pages, gaps in the
    // layout's page numbering and booklet pairing. groups is not const: its
    // filters may be brought to this imposition's assign key.
    void CheckSheets(ErrorMessages& list, PageGroups& groups,
                     const std::atomic<bool>* cancel) const;
    // Booklet sheets whose from-end sides stayed empty; false when it
    // reported that, left it to the empty-sheet messages, or was cancelled.
    bool CheckBookletPageCount(ErrorMessages& list, const std::atomic<bool>* cancel) const;
    // Some position side carries the layout page number in the group;
    // higherExists tells whether a side of the group carries a higher one.
    bool HasLayoutPageNumber(int number, int group, bool& higherExists) const;
    // The same, counting only sides whose from-end flag equals fromEnd.
    bool HasLayoutPageNumberFromEnd(int number, int group, bool fromEnd,
                                    bool& higherExists) const;
    // Another position side carries the same layout page of the same group.
    bool HasEqualPosition(const Pozice& position, int index, bool back) const;
    // Pages against their positions: too big, too small, scaled, distorted.
    void CheckPageSizes(ErrorMessages& list, const PageGroups& groups,
                        const std::atomic<bool>* cancel) const;
    // Page groups and layout settings: page counts, repeated and scaled
    // pages, repeat, equal positions, the layout kind, identical backs, the
    // impositions of a job sharing pages, folding and duplicate pages.
    void CheckPagesAndLayout(ErrorMessages& list, PageGroups& groups,
                             const std::atomic<bool>* cancel) const;
    // The sheet against the area the layout needs, margins, bleeds, the
    // non-printable area, work-and-turn symmetry, the plate, thickness
    // correction, automatic positions with scaling and overlapping free
    // positions.
    void CheckSheetGeometry(ErrorMessages& list) const;
    // The custom marks: variable data, numbering, visibility, barcodes.
    // Not const: validating a barcode caches its symbol. Always false.
    bool CheckMarks(ErrorMessages& list, const std::atomic<bool>* cancel);

    // Export of one sheet side (defined with the editing library). Queues
    // the sheet page with its boxes, the colour readings of its PDF pages
    // and, by layers (1 and 3 everything, 2 without the custom marks in
    // front of the pages, 0 only those), the marks and the placed pages.
    // dc measures mark texts. False when the export was cancelled or the
    // sheet does not exist; then nothing of the side is queued.
    bool ExportSheetSide(wxDC* dc, int sheet, bool back, int layers, bool coloursFront,
                         bool coloursBack, const ExportSetting* setting);
    // One colour reading per distinct PDF page (file and page) that the
    // sheet's sides use, source pages and fixed mark pages alike.
    void QueueSheetPageColours(int sheet, bool front, bool back);

    // The occurrence search of the single selected custom mark (defined
    // with the editing library): every sheet, side and placement where the
    // mark shows is evaluated and handed to results, which keep the live
    // imposition searched. unit: the unit of the measured widths. False,
    // results untouched, without a single selected PDF, number, text or
    // barcode mark; true after a scan, complete or stopped by the thread.
    bool ScanMarkOccurrences(FindThr* thread, VyskytyCM* results, Montaz* liveImposition,
                             int unit);

    // The sheet view, hit-testing and the canvas tool states (defined with
    // the editing library, src/editing). Window values are pixels of the
    // canvas window; sheet values are in the imposition's unit.

    // Extents: the drawing extent is the imposition area united with the
    // sheet; the back side mirrors about the extent right.
    FRect GetDrawingExtent() const;
    double GetExtentRight() const;
    FPoint GetDrawingExtentSize() const;
    FRect GetImpositionAreaRect() const;
    FSides GetImpositionMargins() const;
    FRect GetPlateOrSheetRect(bool back) const;
    FRect GetPlateExtent() const;
    // -1 the sheet, -2 the front trim box, a position index its rectangle;
    // empty for any other index.
    FRect GetReferenceRect(int index) const;
    double GetRightOverflow() const;
    wxRect GetSheetScreenRect() const;
    wxRect GetImpositionAreaScreenRect() const;
    unsigned GetRowCount() const;
    unsigned GetColumnCount() const;
    // Ruler queries; kinds of the hit-tests: 1 row, 2 column, 3 row gap,
    // 4 column gap, 5 left, 6 right, 7 top, 8 bottom margin.
    bool GetColumnRulerRect(int column, wxRect& out, double& width) const;
    bool GetRowRulerRect(int row, wxRect& out, double& height) const;
    void GetColumnGapPixels(int index, int& pixels, double& value) const;
    void GetRowGapPixels(int index, int& pixels, double& value) const;
    bool GetColumnGapMarker(int& x, bool& locked, int index) const;
    bool GetRowGapMarker(int& y, bool& locked, int row) const;
    int GetBackRulerOrigin() const;
    void ToggleGapLock(int index, bool column);
    bool HitTestRulerX(int& x, int& kind, int& index, double& value) const;
    bool HitTestRulerY(int& y, int& kind, int& index, double& value) const;
    void DrawRulerGuideLines(wxDC& dc) const;
    bool ZoomToFit();
    void SetCentredView(bool on) { centreonfit = on; }
    // Spans of positions across columns (rows) for the mark texts.
    bool GetNextColumnSpan(double& left, double& right, std::vector<int>& used, double x,
                           bool all) const;
    bool GetNextRowSpan(double& top, double& bottom, std::vector<int>& used, double y,
                        bool all) const;
    int FindOverlappingColumn(std::vector<int>& used, double left, double width) const;
    int FindOverlappingRow(std::vector<int>& used, double top, double height) const;

    // The plate and the non-printable areas.
    FRect GetPlateRectSide(bool back) const;
    FRect GetPlateRect() const;
    bool IsPerfectorPlate() const;
    void DrawPlate(wxDC& dc, const MontazView& view, bool firstPass) const;
    void DrawNonPrintAreas(wxDC& dc, const MontazView& view) const;
    void DrawNonPrintBands(bool back, wxDC& dc, const MontazView& view, const FSides& margins,
                           const FRect& rect) const;
    // True when anything changed; automatic sheet size goes off either way.
    bool SetSheetSize(double width, double height, const FSides& margins, int rotation,
                      int originalRotation, bool nonPrint);

    // Drawing the current sheet on the canvas. Without an area the canvas
    // window of the imposition (or the device context's size) gives it.
    void DrawSheet(wxDC& dc);
    void DrawSheet(wxDC& dc, const SheetPaintArea& area);
    void DrawSheetBox(wxDC& dc, const MontazView& view, const FRect& rect, int entry,
                      bool outlineOnly) const;
    void DrawSideBox(bool back, wxDC& dc, const MontazView& view, const FRect& rect, int entry,
                     bool outlineOnly) const;
    void DrawPageBackgrounds(wxDC& dc, bool back) const;
    double GetPlacedExtent(int index, FRect& out) const;
    wxString GetTitleText() const;
    bool UsesSeveralFiles() const;
    wxString GetFileLetter(int index) const;
    double GetThicknessShift(int sheet, int position) const;
    bool ClearDropHighlights();
    // Pages and files dropped on positions (MontazDrop.cpp).
    // Automatic filling, or the automatic rows and columns that come with
    // it, is in force.
    bool UsesAutomaticPlacement() const;
    // Where files dropped on a position side go: the page list the side
    // shows and the page before which they are inserted (the page the
    // first sheet shows there, -1 for the end of the list); with replace
    // the page is -1. The Selected form takes the lowest such page over the
    // positions selected on that side, the given one among them.
    void GetDropInsertPoint(int& group, int& page, int index, bool back, bool replace) const;
    void GetDropInsertPointSelected(int& group, int& page, int index, bool back,
                                    bool replace) const;
    void DrawDimensionOverlay(wxDC& dc, const wxPoint& corner, const FRect& frontVisible,
                              const FRect& backVisible);

    // Positions under the mouse; side 0 front, 1 back.
    bool HitTestPosition(double x, double y, bool select, bool shift, bool ctrl, Pozice** out,
                         int side, int* index, bool bothSides);
    bool SelectInRect(const FRect& rect, bool shift, bool ctrl, int side, bool bothSides);
    bool HasSelectedPositions() const;
    bool IsTopPositionSelectedOrNone() const;
    bool IsBottomPositionSelectedOrNone() const;

    // Linked custom marks across the job.
    void GetSelectedMarkLinks(OwningArray<CustomLinked>& out);
    void UpdateLinkedMarks(const OwningArray<CustomLinked>& links);
    void UpdateLinkedMark(CustomMark* source, const std::vector<CustomMark*>& copies,
                          const std::vector<Montaz*>& impositions);
    void RefreshDragLinks();

    // Free layout, leaving canvas states, dragging and the align mode.
    void SetFreeLayout(bool on, bool recompute);
    bool CancelToolMode(int id);
    void RememberSelectedPositionOrigins();
    void MoveSelectedPositions(const FPoint& delta);
    // One step of a drag of the selected custom marks: the total movement
    // since the drag began; flags as the marks settings take them
    // (MontazMarkDrag.cpp).
    void DragSelectedMarks(double dx, double dy, int handle, int flags);
    // One step of a handle drag of the single selected custom mark, after
    // its BeginResize: mode 0 resizes it by the handle's displacement (a, b)
    // measured in the mark's own frame from the press, mode 1 turns it by a
    // radians (b is not used by the turn). handleCode: the grabbed handle as
    // the screen shows it; aspectKey: Shift held (MontazMarkDrag.cpp).
    void TransformSelectedMarks(int mode, double a, double b, const FPoint& anchor,
                                int handleCode, bool aspectKey, bool back);
    AlignMode GetAlignMode(AlignMode& out, bool anyPosition);
    bool HasMarksOnSide(bool back, bool anyPosition);

    // Plate, turn and cut-stack queries.
    wxString GetPlateName() const { return platename; }
    bool GetPlateIdentShiftInForce() const;
    bool IsTurnInForce() const;
    int GetCutStackSideFactor() const;
    int GetStacksAlongFill() const;
    int GetCutStackCount() const;

    DataProstredi* document;
    bool shiftposfreemode = true;
    AlignMode alignmode;
    // 0 not yet computed, 1 clip, 2 no clip.
    int32_t clipstate = 0;
    bool enablesheetalign = false;
    bool setbleedbox = true;
    int32_t lastpagegroup = -1;
    bool freemode = false;
    // 2 not yet computed, 0 customised, 1 default.
    int32_t orderstate = 2;
    Guidelines guidelines;
    bool layoutflags[7] = {false, false, false, false, false, false, false};
    bool repeatfrombegin = false;
    Pozice defaultposition;
    bool fillshort = false;
    FillWorkObject<SortedIntArray> fillnumbers;
    bool cutstackactive = false;
    bool foldedpart = false;
    int32_t cutstackcount = 2;
    bool recomputeguard = false;
    bool recomputerunning = false;
    // While the scale search lays this imposition out, automatic bleeds
    // ignore the job's limit on them.
    bool bleedlimitoff = false;
    bool autocutter = false;
    bool fillstate = false;
    wxString sheetname;
    wxString platename;
    bool plateidentshift = true;
    bool perfector = false;
    bool centreonfit = true;
    double platex = 0.0, platey = 0.0;
    double platewidth = 0.0, plateheight = 0.0;
    bool plateassheet = false;
    double platemarginleft = 0.0, platemarginright = 0.0, platemargintop = 0.0,
           platemarginbottom = 0.0;
    bool plate = false;
    bool foldedtogether = false;
    int32_t foldedtogethercount = 2;
    int32_t repeatmode = 0;
    bool croppages = true;
    // 0 off, 1 first page, 2 last page of the page group, 3 identbackno.
    int32_t identback = 0;
    int32_t identbackno = 0;
    int32_t sheetrotatenonprint = 2;
    int32_t sheetorigrot = 0;
    bool sheetnonprint = false;
    OwningArray<CustomLinked> linkedmarks;
    bool kindchanged = false;
    // 1 work-and-tumble, 2 work-and-turn, 4 none.
    int32_t workturn = 1;
    bool impocutstack = false;
    // Free layout: first and last position of the top row and of the bottom
    // row (top left, top right, bottom left, bottom right).
    int32_t cornerpositions[4] = {-1, -1, -1, -1};
    int32_t filldirection = 0;
    int32_t firstpage = 4;
    double lastcolumnwidth = 0.0;
    double lastrowheight = 0.0;
    Mezery rowgaptemplate;
    Mezery columngaptemplate;
    bool autosheetorientation = false;
    bool forcebleed = false;
    int32_t repeatremaining = 0;
    bool filltoggle = false;
    int32_t unit = 1;
    // With impotype 1: 0 booklet, 1 calendar.
    int32_t subtype = 0;
    bool autgaps = true;
    bool layouterror = false;
    // Set by the layout pass when a numbering or variable-data custom mark
    // did not run through its numbers or records.
    bool marksdataleft = false;
    bool marksoutsidemargins = false;
    int32_t orderindex;
    bool crossfold = false;
    CArchy sheets;
    int32_t currentposition = -1;
    bool currentpositionback = false;
    wxWindow* viewwindow;
    FRect arearect;
    FRect trimbox;
    MontazView view;
    int32_t impoid;
    int32_t sheetcount = 1;
    // 1-based.
    int32_t currentsheet = 1;
    bool layoutvalid = false;
    // A hot-folder imposition: the layout pass reports into the job report
    // and never puts up a message box, even when the document has a window.
    bool batch = false;
    // Which alignment the content was placed by; -1 after every
    // invalidation.
    int32_t alignindex = -1;
    // Distinct positions of the grid; -1 until counted.
    int32_t uniquepositions = -1;
    bool emptylayout = false;
    int32_t pagesum = -1;
    int32_t losspages = -1;
    int32_t autofillstate = -1;
    bool autofillresult = false;
    wxString imponame;
    PoziceArray positions;
    MezeryArray rowgaps;
    MezeryArray columngaps;
    Krizky marks;
    int32_t rowscount = 1;
    int32_t columnscount = 1;
    // Origin: the sheet's offset in layout coordinates; size: sheetwidth
    // and sheetheight.
    FRect sheetrect;
    double sheetmarginleft = 0.0, sheetmarginright = 0.0, sheetmargintop = 0.0,
           sheetmarginbottom = 0.0;
    double impomarginleft = 0.0, impomarginright = 0.0, impomargintop = 0.0, impomarginbottom = 0.0;
    double bleedleft = 0.0, bleedright = 0.0, bleedtop = 0.0, bleedbottom = 0.0;
    bool automargin = true;
    bool autobleed = true;
    bool nullmargin = false;
    int32_t autoassignmaxsheet = -1;
    bool lockmargins = false, lockbleeds = false, lockgaps = false, lockpositionbleeds = false;
    bool autoassignlimit = false;
    bool thicknesscontinue = true;
    bool fittowindow = true;
    bool autorowcols = false;
    bool autofillpos = true;
    bool autosizepos = true;
    bool autofurthersheets = true;
    bool onesided = false;
    bool bindfrontback = true;
    bool scale = false;
    double scaleval = 1.0;
    double effectivescale = 1.0;
    bool scalefit = false;
    bool scalefill = false;
    bool scalenpfill = false;
    bool autosheetsize = true;
    int32_t alignhoriz = 1, alignvert = 1;
    bool repeat = false;
    bool repeatfill = false;
    int32_t repeatcount = 1;
    bool autoshift = true;
    bool thicknesscorr = false;
    bool thicknesstogether = true;
    bool thicknessapart = false;
    double thicknesssheet = 0.0;
    double thicknessfirst = 0.0, thicknesslast = 0.0;
    bool thicknessscale = false;
    bool groupssheet = false;
    PromPosPar prompospar;
    double minthicknessshift = 0.0;
    int32_t groupssheetcount = 1;
    // 0 n-up, 1 booklet or calendar.
    int32_t impotype = 0;
    bool autorotatepositions = true;
    int32_t placedsheets = 0;
    bool fillflag = false;
    bool identbackavailable = false;
    FillWorkObject<ObsazenePozice> occupiedpositions;
    // The shapes of the pages while the automatic layout search runs.
    FillWorkObject<PageShapeTable> pageshapes;
    // 7 none.
    int32_t ordervariant = 7;
    std::vector<int32_t> ordervariants;
    bool variantflags[2] = {false, false};
    bool skipmarknumbering = false;
    // Some page shows on two position sides; set by CountUniquePositions and
    // never cleared by it.
    bool repeatedpages = false;
    // The selected position (and side) under a page being dragged: a drop
    // there may go to every selected position. -1 none.
    int32_t droponselection = -1;
    bool droponselectionback = false;

private:
    bool IsCrossfoldBooklet() const { return impotype == 1 && subtype == 0 && crossfold; }
    Pozice& FreshDefaultPosition();
    // The steps of ComputeBleeds (MontazBleeds.cpp).
    void BleedsFromPages(double scale);
    void FitGridBleeds();
    void TrimFreeNeighbours();
    void FitFreeImpositionBleeds();
    // The grid before an edit, to put back when the edit fails
    // (MontazGridSize.cpp).
    struct GridState;
    // DuplicateColumns with columns set, else DuplicateRows.
    bool DuplicateLines(bool columns);
};
