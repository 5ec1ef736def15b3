#pragma once

#include "Barva.h"
#include "CPdfPage.h"
#include "CustomMarks.h"
#include "FRect.h"
#include "ImportFile.h"
#include "LastFont.h"

#include <functional>
#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

class Barvy;
class DataFile;
class DataProstredi;
class Montaz;
class MarkSide;
class PdfSoubory;
class FFArrayStringInt;
class RadekArray;
class TextAttrArray;
class wxGraphicsContext;
class MontazView;
class wxDC;
class wxWindow;

// Keys of the per-kind settings of the printer's marks. The accessors that
// take them also accept the palette ids that edit the same setting.
enum MarkKindId
{
    MarkKindCommon = 22501,
    MarkKindTrim = 22502,
    MarkKindCentre = 22503,
    MarkKindBleed = 22504,
    MarkKindReg = 22505,
    MarkKindIn = 22506,
    // The centre lines' colour and white margin.
    MarkKindCentreLine = 22507,
    MarkKindCentreLineVert = 22508,
    MarkKindCentreLineHor = 22509,
    MarkKindInfo = 22510,
    MarkKindCutMark = 22511,
};

// Line width (line-width unit), length or size and distance from the trim
// box (length unit) of one mark kind.
class Param
{
public:
    Param() = default;
    Param(double width, double length, double dist) : width(width), length(length), dist(dist) {}
    Param(const Param&) = default;
    Param& operator=(const Param&) = default;
    virtual ~Param() = default;

    double width = 0.0;
    double length = 0.0;
    double dist = 0.0;
};

// What the crop marks around freely placed positions and the marks around
// positions are drawn with.
class TrimMarkCont
{
public:
    TrimMarkCont() = default;
    TrimMarkCont(const TrimMarkCont&) = default;
    TrimMarkCont& operator=(const TrimMarkCont&) = default;
    virtual ~TrimMarkCont() = default;

    int32_t requestor = 0;
    Montaz* montaz = nullptr;
    wxDC* dc = nullptr;
    MontazView* view = nullptr;
    bool back = false;
    double mirrorWidth = 0.0;
    Param* param = nullptr;
    bool pdf = false;
    Barva* colour = nullptr;
    bool whiteMargin = false;
    // 0.1 mm in the length unit: shorter marks are not drawn.
    double minLength = 0.0;
};

// Room the marks need around the imposed area, in the length unit, in the
// order left, right, top, bottom. Measuring only ever raises a side.
struct MarginRecord
{
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;

    // Takes each side of the other record that is larger.
    void Raise(const MarginRecord& other);
    void RaiseLeft(double value);
    void RaiseRight(double value);
    void RaiseTop(double value);
    void RaiseBottom(double value);
};

// The frame of a custom mark drawn on the canvas, kept for hit-testing.
struct SelectionFrame
{
    // Index of the custom mark.
    int mark = -1;
    // Placement: a position index, -1 the sheet, -2 the trim box.
    int placement = -1;
    bool back = false;
    // In window pixels.
    FRect rect;
    // The mark's rectangle at its anchor, and the rectangle drawn (after
    // the turns), in the document unit.
    FRect frame;
    FRect drawn;
    // The placement being edited.
    bool current = false;
    // While a stepping mark moves: its step plus its offsets.
    double offsetX = 0.0;
    double offsetY = 0.0;
    // Minus the sheet's top-left: where shown coordinates count from.
    double originX = 0.0;
    double originY = 0.0;
    bool stepping = false;
    // Exactly one mark is selected: its coordinates are shown.
    bool showCoordinates = false;
    // Quarter turns of the mark, or 128 for a free angle; the turn it
    // inherits from its position; its angle in degrees.
    int turn = 0;
    int inheritedTurn = 0;
    double angle = 0.0;
};

// The arguments of one PDF page drawn as a mark (src/marks/CustomMarkPdf.h).
struct PdfPageDraw;

// The printer's-marks settings of an imposition: which marks are drawn on
// the press sheets, with their colours, white margins, show-on flags,
// sizes, distances and options, the custom marks, their variable-data file
// and the PDF pages used as mark content. Lengths are in the unit code
// `units` and line widths in `unitslinewidth`; a new record starts in
// millimetres and points and is converted to the document's units by its
// imposition.
//
// Most kinds have a use-common switch (`trimcommon`, ...): while it is on,
// the kind draws with the common colour, white margin, show-on flags and
// size triple. A kind's own show-on value 256..259 also defers to
// `commonshowon`, and a kind's own colour that is no colour draws in
// `commoncolor`.
class Krizky
{
public:
    // owner: the window that parents the marks' message boxes, or none.
    explicit Krizky(wxWindow* owner = nullptr);
    Krizky(const Krizky& other);
    Krizky& operator=(const Krizky& other);
    virtual ~Krizky() = default;

    // The colour of a kind that draws in the common colour: no colour, with
    // the screen colour a data file gives it back with.
    static Barva NoColour();

    // Equality of the stored settings (use-common switches, `triminside`,
    // `cutmarkonback`, `commonblack`, the variable-data file, the mark-set
    // name and the transient state do not count).
    bool IsEqual(const Krizky& other) const;
    // Equality of what would be drawn: effective values, kind by kind, the
    // details of a kind only when both have it on.
    bool IsEquivalent(const Krizky& other) const;
    // The marks are on and so is at least one kind.
    bool HasActiveMarks() const;
    bool IsCustomMarksOn() const { return markson && custmarkson; }
    // Some shown number or variable custom mark carries the booklet and
    // on-group flags that the layout pass sets.
    bool HasBookletPageMarks() const;
    wxString GetMarkSetName() const { return marksetname; }

    // Converts every length (line width) to the unit and stores the code.
    void SetUnits(int newUnit);
    void SetLineWidthUnits(int newUnit);

    // Whether the marks use no more than the quick (1) or standard (2)
    // interface mode offers; true for other modes.
    bool FitsInterfaceMode(int mode) const;
    // Switches off what the quick or standard mode does not offer.
    void ApplyWorkingMode(int mode);

    // Per-kind accessors (ids: MarkKindId or the palette ids of the same
    // setting).

    // The effective show-on flags.
    int GetShowOn(int id) const;
    // False while the marks are off; else the kind's switch (the three
    // centre-line ids answer centrelineon); true for ids that are no kind.
    bool IsMarkKindOn(int id) const;
    // Whether the kind is drawn on a sheet side (flags of
    // Montaz::GetSheetSideFlags); always when rulesOff.
    bool IsShownOnSide(int id, int sideFlags, bool hasGroups, bool rulesOff) const;
    // The effective colour.
    Barva* GetMarkColour(int id);
    const Barva* GetMarkColour(int id) const;
    // The effective white-margin switch.
    bool GetWhiteMargin(int id) const;
    // The effective triple of a palette id (3821, 6597 crop, 3822 bleed,
    // 3823 registration, 3825 centre, 3826 marks around positions, 6587 and
    // 6588 the vertical and horizontal centre line within area); other ids
    // leave out unchanged.
    Param& GetMarkParam(Param& out, int id, const FRect& area) const;

    // Queries of the marks settings (no side effects).

    // Some shown custom mark changes from sheet to sheet.
    bool HasPerSheetCustomMarks() const;
    // The area the custom marks placed on the current sheet cover
    // (Montaz::PlaceCustomMarks); empty when custom marks are off.
    FRect GetCustomMarksExtent() const;
    // Some shown mark on the sheet or the trim box changes from sheet to
    // sheet or is a number mark.
    bool HasPerSheetMarksOnSheet() const;
    // Some shown mark on positions that changes from sheet to sheet (or is a
    // number mark) is on this position.
    bool HasMarkOnPosition(int position) const;
    bool HasSpotColourMarks() const;
    // skipBackground: marks on the background layer do not count.
    bool HasVariableMarks(bool pdfOnly, bool onlyWhenShown, bool skipBackground = false) const;
    // Marks that need room around the imposed area are on.
    bool HasOuterMarks() const;
    // Clears the fill pass's front (bit 1) and back (bit 2) cache flags of
    // every custom mark; whether there was a mark.
    bool ClearMarkCacheFlags(int mask);
    // Spot colours of the marks take the job's colour of the same name with
    // their own tint.
    void MapMarkColours(const Barvy& jobColours, Montaz* montaz);

    // Every colour the marks can use, merged into the job's separations.
    void CollectColours(Barvy& list) const;
    // The colours used on one sheet side.
    void CollectSheetColours(Barvy& list, int sideFlags, int sheet, bool back, bool groups,
                             const Montaz* montaz, bool wait) const;
    // Whether some mark draws the colours used on a sheet side (a colour
    // strip, the information text's colour list), which include the
    // colours of the PDF pages placed there (KrizkyPdfRequests.cpp).
    bool UsesPdfColours() const;
    // Adds the (file, page) pairs that the variable PDF marks place on one
    // sheet side, each pair once; files that cannot be found or are no PDF
    // are left out.
    void CollectVariablePdfFiles(int sideFlags, int sheet, bool back, bool groups,
                                 const Montaz* montaz, FFArrayStringInt& pairs) const;
    // Calls use with the file (found, a PDF) and page of every placement of
    // a variable PDF mark shown on one sheet side, repeats included.
    void ForEachVariablePdfPage(int sideFlags, int sheet, bool back, bool groups, const Montaz* montaz,
                                const std::function<void(const wxString& path, int page)>& use) const;

    // The marks block of a job data file (KrizkyFile.cpp).

    // Writes the variable-data settings and then the marks block
    // (0x8000000C) under blockName; positionCount and legacyColours are for
    // the custom marks and the colours.
    void Save(DataFile& file, const wxString& blockName, int positionCount, bool legacyColours);
    // The block of an imposition in a job file: named "marks".
    void SaveToJob(DataFile& file, int positionCount);
    void Save(DataFile& file, int positionCount) { SaveToJob(file, positionCount); }
    // Reads the next marks block, its name into blockName; false when there
    // is none (nothing changes then but the variable-data settings) or when
    // its custom marks could not be read (damaged, or a missing font the
    // user would not replace). Values are read in the file's units (default
    // lengthUnit and lineUnit) and converted to those two. threadId is 0
    // when a main window exists, else the calling thread's id.
    bool Load(int32_t threadId, DataProstredi* data, bool flag, DataFile& file,
              wxString& blockName, bool loadRecords, int lengthUnit, int lineUnit, bool quiet,
              bool keepFont, bool* allMarksRead, int* counter);
    bool LoadFromJob(int32_t threadId, DataProstredi* data, DataFile& file, int lengthUnit,
                     int lineUnit, bool keepFont, bool* allMarksRead, int* counter);

    // Commands of the menus and palettes, their checked state and values
    // (defined with the marks library, src/marks/KrizkyCommands.cpp).

    // Applies a command id with its value; true when it did something.
    bool ExecuteCommand(int32_t threadId, int id, bool value, wxString& undoText,
                        DataProstredi* document, Montaz& imposition);
    // The checked state of a command id; false for ids that are not marks
    // commands.
    bool GetCommandCheck(int id, bool freeLayout) const;
    // Whether the id is a printer's-marks command that ExecuteCommand
    // handles.
    static bool IsMarksCommand(int id);
    double GetDoubleValue(int id, bool* valid, DataProstredi* document, int extra) const;
    bool SetDoubleValue(int32_t threadId, int id, double value, DataProstredi* document,
                        Montaz& imposition);
    bool GetIntValue(int id, int* out) const;
    bool SetIntValue(int32_t threadId, int id, int value, Montaz& imposition);
    bool GetTextValue(int id, wxString& out, const Montaz* imposition) const;
    bool SetTextValue(int32_t threadId, int id, const wxString& text, Montaz* imposition);
    // One of the colours of the custom-colour ids 6600, 6604, ..., 6632
    // (slot = id - 6600).
    bool SetMarkCustomColour(const Barva& colour, int slot);
    // Switches a mark kind by its menu or palette id; false when the id is
    // no kind switch.
    bool SetMarkKindOn(int id, bool on, bool freeLayout);
    // Clears `markson` when no kind is on.
    void ClearMarksIfNone();

    // Placing and drawing the printer's marks of a sheet side (defined with
    // the marks library, src/marks).

    // Draws the marks of one side on the canvas (dc and view), queues them
    // as engine commands (pdf; dc only has to be non-null), or, with no dc
    // and applyRules off, only raises the three margin records to the room
    // the marks need around the trim box. bleeds: the imposition bleeds;
    // the back side mirrors as mirrorWidth - x.
    void DrawMarks(int32_t requestor, Montaz* imposition, wxDC* dc, const MontazView* view,
                   bool back, bool oneSided, const FRect& area, const MarginRecord& bleeds,
                   unsigned rows, unsigned columns, const wxString& baseText, int sheet,
                   bool applyRules, MarginRecord& trimMargins, MarginRecord& bleedMargins,
                   MarginRecord& outerMargins, double mirrorWidth, bool pdf,
                   const FRect& sheetRect, bool collectColours);
    // The canvas's and the export's entry: keeps the window, preview switch
    // and output origin for the drawing and draws with the show-on rules.
    // True when the information font had to be rebuilt.
    bool RenderMarks(int32_t requestor, Montaz* imposition, wxDC* dc, wxWindow* window,
                     const MontazView* view, bool back, bool oneSided, const FPoint& origin,
                     const FRect& area, const MarginRecord& bleeds, unsigned rows,
                     unsigned columns, const wxString& baseText, int sheet, double mirrorWidth,
                     bool preview, bool pdf, const FRect& sheetRect);
    // One of the groups along a sheet side: 0 grey bar, 1 colour bar, 2
    // strip, 3 information text.
    void DrawMarkGroup(MarkSide& side, int kind, const wxString& baseText, int sheet);
    // The side of a group: 0 left, 1 right, 2 top, 3 bottom.
    int GetGroupSide(int kind) const;
    // The patches a group draws and is measured with.
    int GetPatchCount(int kind, const FRect& area) const;
    double GetGroupLength(int kind, const FRect& area) const;
    void BuildInfoText(wxString& out, const wxString& baseText, int sheet, bool back,
                       bool oneSided, const Montaz* imposition) const;
    // The face without a leading "@"; the engine's default when none is set.
    void GetInfoFontName(wxString& out, int32_t requestor) const;
    void SetInfoFontName(const wxString& name);
    // Rebuilds the cached information font and stores back what it really
    // is; false, storing nothing, when the font cannot be made.
    bool BuildInfoFont(int32_t requestor);
    void DrawCutMark(const MarkSide& side);
    // A mark around the position index with its corner at the point,
    // masked where other positions lie under it.
    void DrawInMark(const FPoint& corner, int index, TrimMarkCont& cont);
    // A horizontal mark at y (a vertical one at x) starting at the
    // parameter's distance, of its length and line width; on the back side
    // the start moves by the length before mirroring.
    void DrawHorizontalMarkAt(const MarkSide& side, double y, const Param& param,
                              const Barva& colour, bool whiteMargin,
                              const FRect& clip = FRect()) const;
    void DrawVerticalMarkAt(const MarkSide& side, double x, const Param& param,
                            const Barva& colour, bool whiteMargin,
                            const FRect& clip = FRect()) const;
    // The same unless a coordinate within the tolerance was drawn before;
    // true, with the coordinate added to drawn, when it was drawn.
    bool DrawHorizontalMarkOnce(const MarkSide& side, double y, std::vector<double>& drawn,
                                double tolerance, const Param& param, const Barva& colour,
                                bool whiteMargin) const;
    bool DrawVerticalMarkOnce(const MarkSide& side, double x, std::vector<double>& drawn,
                              double tolerance, const Param& param, const Barva& colour,
                              bool whiteMargin) const;
    // A colour patch of a bar or strip, shown unmirrored beside the front on
    // the back side; a mirrored rectangle.
    void DrawPatch(const MarkSide& side, const FRect& rect, const Barva& outline,
                   const Barva& fill, double outlineWidth, bool withOutline) const;
    void DrawRectMark(const MarkSide& side, const FRect& rect, const Barva& outline,
                      const Barva& fill, double outlineWidth, bool withOutline) const;
    // One line of the information text at the point, turned by the rotation
    // code, its runs in their own colours; size in points for output, in
    // pixels on the canvas.
    void DrawInfoTextAt(const MarkSide& side, const wxFont& font, const wxString& text,
                        const Barva& colour, int code, const FPoint& point,
                        const wxString& face, double size, int style, int weight,
                        TextAttrArray& formats) const;

    // Drawing the custom marks of a sheet side (defined with the marks
    // library, src/marks/CustomMarkDrawing.cpp, CustomMarkText.cpp and
    // CustomMarkPdf.cpp).

    // Walks the marks shown on a side of a sheet (from 1): draws them on
    // the canvas (paint), queues them as engine commands (paint and
    // output) or only stores their rectangles (no paint). Marks whose
    // background flag equals backgroundLayer are drawn, or every mark with
    // allLayers; clip, when given, is the visible part of the sheet.
    void DrawCustomMarks(int32_t requester, wxDC* dc, const MontazView* view, int sideFlags,
                         bool back, bool oneSided, double sheetWidth, bool paint, bool output,
                         int sheetNumber, Montaz* montaz, bool backgroundLayer, const FRect* clip,
                         bool allLayers);
    // A side mark other than a PDF page at its rectangle.
    void DrawSideMark(int32_t requester, Montaz* montaz, wxDC* dc, const MontazView* view,
                      CustomMark& mark, bool output, bool back, double sheetWidth,
                      const FRect& rect, bool facingFlip, int inheritedTurn, int positionTurn);
    // Expands and measures a text (or a barcode's data) mark at a
    // placement: lines and runs filled, the block's size and top-left in
    // rect, the placed rectangle stored, size possibly shrunk, the widest
    // line in device units in widthOut. Answers the expanded text.
    wxString LayoutTextMark(int32_t requester, wxGraphicsContext* context, wxDC* dc,
                            CustomMark& mark, const MontazView* view, Montaz* montaz, FRect& rect,
                            int placement, double& size, int sheetNumber, RadekArray& lines,
                            bool output, bool back, TextAttrArray& runs, double& widthOut,
                            const FRect& frame, int inheritedTurn);
    // Measures a text or number mark at one placement as the output lays
    // it out: the text evaluated for the sheet, placement and side (a
    // number mark: its number there), set in the mark's fonts at its size
    // on the measuring contexts, a shrinking text mark fitted to its width
    // limit. text receives the text; the answer is the width of its widest
    // line in points.
    double MeasureTextMark(int32_t requester, wxGraphicsContext* context, wxDC* dc,
                           CustomMark& mark, Montaz& montaz, int placement, int sheetNumber,
                           bool back, wxString& text);
    // Draws a measured text or number mark on the canvas, or queues it.
    void OutputTextMark(int32_t requester, Montaz* montaz, wxGraphicsContext* context, wxDC* dc,
                        CustomMark& mark, const MontazView* view, const FRect& rect, double size,
                        bool output, double sheetWidth, bool back, const wxString& text,
                        RadekArray& lines, TextAttrArray& runs, double width, double maxWidth,
                        bool facingFlip, int inheritedTurn, int positionTurn);
    // The custom PDF page of the printer's marks in the corner of frame.
    void DrawCustomPdf(int32_t requester, wxDC* dc, wxWindow* window, const MontazView* view,
                       bool back, bool oneSided, double sheetWidth, bool previews, bool output,
                       const FRect& frame);
    // A PDF custom mark: its own page, or the page variable data names.
    void DrawPdfMark(int32_t requester, wxDC* dc, wxWindow* window, const MontazView* view,
                     const wxString& path, int pageNumber, CustomMark& mark, const FRect& rect,
                     bool output, bool back, double sheetWidth, bool oneSided, const FRect& frame,
                     bool variable, bool facingFlip, int inheritedTurn, int positionTurn);
    // True when the page was drawn, queued or lies outside the visible
    // area; false when its file is missing.
    bool DrawPdfPage(const PdfPageDraw& draw);

    // Custom marks and their variable data.
    CustomMarks& GetCustomMarks() { return custommarks; }
    const CustomMarks& GetCustomMarks() const { return custommarks; }
    ImportFile& GetImportFile() { return datafile; }
    const ImportFile& GetImportFile() const { return datafile; }

    // The PDF pages of the marks (defined with the marks library,
    // src/marks/MarkPdfSources.cpp): the strip page, the custom page and
    // the fixed pages of custom marks.

    // Lists each page's file in the table, reading it when new.
    void AddPdfFilesToTable(PdfSoubory& table, int32_t threadId, int unit);
    // Has the engine read every page's file again.
    void RefreshPdfPages(int32_t requestor, PdfSoubory& table, int unit);
    // Lists the paths of the pages (no reading).
    void AddPdfPathsToTable(PdfSoubory& table);
    // Has the engine check every page whose path is not known; false at the
    // first page that fails.
    bool CheckPdfPages(int32_t requestor, PdfSoubory& table, int unit,
                       const wxArrayString& knownPaths);
    // Makes sure every page's file can be found, asking the user for moved
    // ones; false when the user cancels or a page cannot be read.
    bool RelinkPdfFiles(int32_t requestor, wxWindow* parent, PdfSoubory& table);

    // The selection and the edit context of the custom marks (defined with
    // the marks library, src/marks/CustomMarkCommands.cpp).

    // The one selected mark; null with several or none.
    CustomMark* GetSelectedMark();
    const CustomMark* GetSelectedMark() const;
    int GetSelectedMarkIndex() const;
    // The kind all selected marks share; 0 when none or mixed.
    int GetSelectedMarksKind() const;
    int GetCustomMarkCount() const { return custommarks.GetCount(); }
    // Null outside 0 .. count - 1.
    CustomMark* GetCustomMark(int index) { return custommarks.GetMark(index); }
    int GetEditSheet() const { return editsheet; }
    void SelectMarkById(int markId, int placement, bool back);
    void SelectMarkForEditing(int index, bool frontOnly, int positionCount);
    CustomMark* AddNewCustomMark(int32_t threadId, int kind);
    CustomMark* AddCustomMark(const CustomMark& mark, bool atPlacement);
    bool DeleteSelectedMarks(bool* variablePdfRemoved);
    // The subkind the selected marks of the kind share; -1 otherwise.
    int GetSelectedSubkind(int kind) const;
    void ResetSelectedSubkinds(int kind);
    Barva GetSelectionFillColour() const;
    Barva GetSelectionOutlineColour() const;
    // eventId: the control an edit event comes from (6773 width, 6774
    // height), 0 for none.
    bool IsMarkSizeEditable(int id, int eventId) const;
    // Enabled state of the custom-mark ids; true for ids it does not know.
    bool GetCommandEnable(int id) const;

    // Values and edits of the selected custom marks
    // (src/marks/CustomMarkValues.cpp).

    bool SetSelectedMarkPdfPage(int id, int value, const wxString& text);
    bool SetTextValueLinked(int32_t threadId, int id, const wxString& text, Montaz& imposition);
    bool ExecuteCommandLinked(int32_t threadId, int id, bool value, wxString& undoText,
                              DataProstredi* document, Montaz& imposition);
    void DragSelectedMarks(double dx, double dy, int handle, int flags);
    void TransformSelectedMark(bool rotate, double value1, double value2, double value3,
                               double value4, int flags, Montaz& imposition, int value5,
                               int sheet, bool back);

    // Selecting custom marks on the canvas (src/marks/CustomMarkHitTest.cpp).
    // sideFlags, sheetNumber and groups: the show-on flags of the side, the
    // sheet number and the sheet-group switch; minSize and lengths in
    // document units.

    CustomMark* SelectMarkAt(int* handleOut, const FPoint& point, bool keep, bool toggle,
                             bool back, double minSize, double sheetWidth,
                             const MontazView& view, int sideFlags, int sheetNumber,
                             bool groups, Montaz& montaz, FPoint* handlePointOut);
    bool SelectMarksInRect(const FRect& rect, bool keep, bool toggle, bool back, double minSize,
                           const MontazView& view, int sideFlags, int sheetNumber, bool groups,
                           Montaz& montaz);
    // A handle code, 256 for the body, or 0.
    int HitTestHandles(const MontazView& view, int sideFlags, int sheetNumber, bool groups,
                       bool back, double sheetWidth, const FPoint& point, Montaz& montaz,
                       int* positionOut);
    bool IsUnselectedMarkAt(const MontazView& view, int sideFlags, int sheetNumber, bool groups,
                            bool back, const FPoint& point, Montaz& montaz);
    void GetMarkBoundsAtCurrentPosition(FRect& out, const CustomMark& mark, Montaz& montaz,
                                        int inheritedTurn, bool rectangleBounds) const;
    void DrawSelectionFrames(wxDC& dc, const MontazView& view, bool back, double sheetWidth,
                             bool showCoordinates, bool withDrawnRect);
    bool ClearMarkSelection();
    bool HasSelectedCustomMark() const
    {
        return markson && custmarkson && custommarks.HasSelection();
    }
    bool CanMoveSelectionUp() const;
    bool CanMoveSelectionDown() const;
    bool SetSelectedMarkSheetSized(bool on, Montaz& montaz);

    // Fields, in the order of the record. Tags are those of the marks
    // block.

    wxString layer;               // 563: PDF layer of the marks, empty none
    int editmark = -1;            // custom mark last selected by id
    bool editcontextset = true;
    bool commonwhitemargin = true;     // 462
    bool trimwhitemargin = true;       // 463
    bool centrewhitemargin = false;    // 464
    bool bleedwhitemargin = true;      // 465
    bool regwhitemargin = true;        // 466
    bool inwhitemargin = true;         // 467
    bool centrelinewhitemargin = false; // 468
    Barva commoncolor;      // colour block 1, registration colour
    Barva trimcolor;        // 2, no colour
    Barva centrecolor;      // 3
    Barva bleedcolor;       // 4
    Barva regcolor;         // 5
    Barva incolor;          // 6
    Barva centrelinecolor;  // 7, 100 % black
    Barva infotextcolor;    // 8, no colour
    Barva cutmarkcolor;     // 9, 100 % black
    int commonshowon = 7;           // 469
    int trimshowon = 256;           // 470
    int centreshowon = 256;         // 471
    int bleedshowon = 256;          // 472
    int regshowon = 256;            // 473
    int inshowon = 256;             // 474
    int centrelinevertshowon = 7;   // 475
    int centrelinehorshowon = 7;    // 476
    int infoshowon = 256;           // 477
    wxString marksetname;
    ImportFile datafile;            // own block before the marks block
    int cutmarktype = 0;            // 352: 0 rectangle, 1 angle
    bool triminside = false;        // 349
    std::vector<SelectionFrame> selectionframes;
    // The virtual pixels each selection frame drawn by the last paint may
    // cover: the mark, its frame and handles and its coordinates. A paint
    // of the whole sheet starts the list anew; a paint of a part adds the
    // frames it drew. The canvas repaints a handle drag from them.
    std::vector<wxRect> selectionreach;
    int editsheet = -1;
    bool editback = false;
    CustomMarks custommarks;        // own block
    CPdfPage strippage;             // sub-block "strip"
    CPdfPage custompage;            // sub-block "custom"
    bool custmarkson = false;       // 323

    // Drawing state: copied with the record, never saved or compared.
    bool drawguard = false;
    LastFont lastfont;
    wxColour drawcolor;
    bool drawresult = false;
    wxFont infofontcache;
    double draworiginx = 0.0;
    double draworiginy = 0.0;
    bool drawpreview = false;
    wxWindow* drawwindow = nullptr;
    // Set when the information font could not be made while drawing; the
    // text is then left out and the settings stay as they are.
    bool infofontmissing = false;

    wxWindow* owner = nullptr;

    int units = 1;                  // 4
    int unitslinewidth = 5;         // 5
    bool cutmarkcommon = true;      // 274
    bool custpdfcommon = true;      // 269
    double cutmarkwidth = 5.0;      // 277
    double cutmarkheight = 20.0;    // 278
    double cutmarkdistx = 8.0;      // 275
    double cutmarkdisty = 30.0;     // 276
    bool cutmarkblack = true;       // 279
    double custpdfdistx = 0.0;      // 270
    double custpdfdisty = 20.0;     // 271
    int cutmarkcorner = 0;          // 280: 0 left top, 1 right top, 2 left bottom, 3 right bottom
    int custpdfcorner = 2;          // 272
    bool cutmarkon = false;         // 273
    bool custpdfon = false;         // 268
    bool custpdfmirror = false;     // 281
    bool cutmarkonback = false;     // 282
    bool markson = false;           // 121: master switch
    bool commonblack = false;       // 126
    bool regon = false;             // 124
    bool trimon = false;            // 122
    bool bleedon = false;           // 123
    bool inon = false;              // 127
    bool centreon = false;          // 128
    bool colorbaron = false;        // 129
    bool graybaron = false;         // 130
    bool stripon = false;           // 131
    bool centrelineon = false;      // 132
    bool infoon = false;            // 125
    bool regcommon = true;          // 133
    bool trimcommon = true;         // 134
    bool bleedcommon = true;        // 135
    bool incommon = true;           // 136
    bool centrecommon = false;      // 137
    bool colorbarcommon = true;     // 138
    bool graybarcommon = true;      // 139
    bool stripcommon = true;        // 140
    bool centrelinecommon = false;  // 141
    bool infocommon = true;         // 142
    bool bleeddistlinked = false;
    double commonlength = 5.0;      // 143
    double commonwidth = 0.2;       // 144
    double commondist = 3.0;        // 145
    double regsize = 5.0;           // 146
    double regwidth = 0.2;          // 147
    double regdist = 3.0;           // 148
    double trimlength = 5.0;        // 149
    double trimwidth = 0.2;         // 150
    double trimdist = 3.0;          // 151
    double bleedlength = 5.0;       // 152
    double bleedwidth = 0.2;        // 153
    double bleeddist = 3.0;         // 154
    double bleeddistleft = 3.0;     // 155
    double bleeddisttop = 3.0;      // 156
    double bleeddistbottom = 3.0;   // 157
    double bleeddistright = 3.0;    // 158
    double insize = 5.0;            // 159
    double indist = 3.0;            // 534
    double inwidth = 0.2;           // 160
    double centrelength = 5.0;      // 161
    double centrewidth = 0.2;       // 162
    double centredist = 3.0;        // 163
    bool bleedbybleed = true;       // 164
    int regshape = 1;               // 165
    int inshape = 1;                // 166
    bool infoshowname = true;       // 194
    bool regsheetcentre = false;    // 167
    bool regpagecentre = false;     // 168
    bool regsheetedge = true;       // 169
    bool inpagecentre = false;      // 170
    bool inpageedge = true;         // 171
    int colorbarside = 0;           // 198: 0 left, 1 right, 2 top, 3 bottom
    int graybarside = 0;            // 199
    int stripside = 2;              // 200
    int infoside = 2;               // 201
    int stripkind = 1;              // 172: 1..5, 3 the strip page
    bool centrelinevert = true;     // 174
    bool centrelinevertfront = true; // 175: older form of bit 0 of centrelinevertshowon
    bool centrelinevertback = true; // 176: bit 1
    bool centrelinehor = true;      // 177
    bool centrelinehorfront = true; // 178
    bool centrelinehorback = true;  // 179
    double centrelinedist = 5.0;    // 180
    double centrelinewidth = 1.0;   // 181
    bool infoshowtext = true;       // 182
    wxString infotext;              // 183
    bool infoshownumber = true;     // 184
    bool infonumberfrom = false;    // 191
    int infofirstnumber = 1;        // 185
    bool infosidesequal = true;     // 186
    bool infoshowcolors = true;     // 187
    bool infocmyk = false;          // 188
    bool infoonlyspot = false;      // 370
    bool infoshowdate = true;       // 189
    wxString infofont;              // 190
    int infofontsize = 10;          // 195
    int infofontstyle = 90;         // 196
    int infofontweight = 90;        // 197
    bool centresheet = true;        // 192
    bool centrepage = false;        // 193
    bool centregaps = false;        // 254
};

// Spot colours keep their own tint and take the job colour of their name.
Barva MapToJobColour(const Barva& colour, const Barvy& jobColours);

// Finds a file named by variable data: an absolute path as it is, a bare
// name or relative path in the default folder and then in the folder of the
// data file. On success path becomes the full path.
bool LocateDataFile(wxString& path, const ImportFile& importSettings);

// Stepping marks of a copied imposition continue the count of their source.
void LinkSteppingMarks(CustomMarks& newMarks, const CustomMarks& sourceMarks,
                       int sourceImpositionId);
