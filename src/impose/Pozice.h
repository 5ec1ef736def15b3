#pragma once

#include "FPoint.h"
#include "FRect.h"
#include "FSides.h"
#include "LengthUnit.h"
#include "OwningArray.h"

#include <cstdint>

class Barvy;
class DataFile;
class MontazView;
class PageGroups;
struct PagePlacement;
class PCstrany;
class SourcePage;
class wxDC;
struct PositionDrawOptions;

// One cell of an imposition: the rectangle on the sheet (document unit,
// y down) that one source page occupies, its bleeds, the page's rotation
// and alignment inside it, the direction of its thickness shift and the
// page references of both sides. A plain record: assignment copies every
// field.
//
// Bleeds may be negative: a negative bleed moves the bleed edge inward.
// Bleed sets are passed as an FRect holding left, right, top and bottom in
// x, y, width and height. The bleeds in force are the current ones with
// posautobleed on and the ones set by hand with it off.
class Pozice
{
public:
    Pozice() { Init(); }

    // Every field to its starting value: front page 0 of group 0, no back
    // page, no rotation, centred, automatic bleed, not blank.
    void Init();

    // -1 when blank; else the page reference (or its group) of the side.
    int GetPage(bool back) const;
    int GetPageGroup(bool back) const;
    // Sets the side's page reference, not its group.
    void SetPage(int page, bool back);
    bool SetFromEnd(bool fromEnd, bool back);
    // Page reference, group, from-end flag and selection of one side.
    static void CopyPageSide(Pozice& destination, const Pozice& source, bool fromBack, bool toBack);
    // True when it changed.
    bool SetAutoBleed(bool on);

    // The four values as stored, not normalised.
    FRect GetRect() const;
    FPoint GetSize() const { return FPoint(poswidth, posheight); }
    double GetWidth() const { return poswidth; }
    double GetHeight() const { return posheight; }
    double GetLeft() const { return posleft; }
    double GetTop() const { return postop; }
    // The left and right edges moved outwards by the side's bleed, at least
    // minBleed, as the snapping of dragged objects needs them.
    double GetLeftEdgeWithBleed(const double& minBleed) const
    {
        return ::GetLeftEdgeWithBleed(BleedEdges(), minBleed);
    }
    double GetRightEdgeWithBleed(const double& minBleed) const
    {
        return ::GetRightEdgeWithBleed(BleedEdges(), minBleed);
    }
    // True when the value differs from the old one (exact comparison).
    bool SetLeft(double value);
    bool SetTop(double value);
    void Move(const FPoint& offset);
    // Never smaller than the inward (negative) bleeds of the axis, nor 0.
    void SetSize(const FPoint& size);
    void SetWidth(double value);
    void SetHeight(double value);
    // The size less the inward bleeds.
    FPoint GetInnerSize() const;

    FRect GetBleeds() const;
    FRect GetActiveBleeds() const;
    // side: 0 top, 1 right, 2 bottom, 3 left. Sets the current and the set
    // bleed and marks the set bleeds active; true when the value differs
    // from the old current bleed by at least the unit's tolerance. Another
    // side code only marks the set bleeds active.
    bool SetBleedSide(int side, double value, int unit);
    // Each current bleed grows to at least its minimum; with automatic
    // bleed the set bleeds follow.
    void GrowBleeds(double left, double right, double top, double bottom);

    // Grown by the positive parts of the current bleeds.
    FRect GetBleedRect() const;
    // Grown by the current bleeds, negative ones shrinking it.
    FRect GetBleedRectSigned() const;
    // Grown by the positive parts of the bleeds in force.
    FRect GetActiveBleedRect() const;
    // As the canvas shows it: automatic bleeds with posautobleed on, set
    // bleeds otherwise, positive parts only.
    FRect GetCanvasBleedRect() const;
    // Outer edges with the bleed in force, but at least minimum.
    double GetBleedEdgeLeft(double minimum) const;
    double GetBleedEdgeRight(double minimum) const;
    double GetBleedEdgeBottom(double minimum) const;
    void UpdateBleedRect();
    // Moves the position when it is selected on either side.
    void MoveSelected(const FPoint& offset);

    // Turns to the rotation (normalised into 0..3) in quarter turns without
    // swapping the size.
    void SetRotation(int rotation);
    // One quarter turn clockwise; alignment and shift direction turn with
    // the page, and with swapSize the size and both bleed sets too.
    void RotateQuarter(bool swapSize);
    void RotateQuarterBack(bool swapSize);
    // The rotation of the page on one side: the back may turn a further half.
    int GetSideRotation(bool back) const;
    void SetShift(int shift) { posshift = shift; }

    // Converts the rectangle, the current and the set bleeds, and sets the
    // pick tolerance for the new unit.
    void SetUnits(int fromUnit, int toUnit);

    // Whether the point lies in the rectangle grown by the positive parts of
    // the current bleeds, edges included; with select, changes the
    // selection as a click does (toggle for a click with the toggle key,
    // keep to add to the selection, bothSides to select front and back).
    bool HitTestPoint(const FPoint& point, bool select, bool keep, bool toggle, bool back,
                      bool bothSides, bool keepOtherSide);
    // Whether the rectangle overlaps (or touches) the grown rectangle; it
    // always changes the selection.
    bool HitTestRect(const FRect& rect, bool keep, bool toggle, bool back, bool bothSides,
                     bool keepOtherSide);

    // Same layout: pages, groups, from-end flags, rectangle (within the
    // tolerance of CurrentLengthUnit), current bleeds exactly, rotation,
    // shift and alignment. Set and automatic bleeds, selection and display
    // flags do not count.
    bool IsSameAs(const Pozice& other) const;

    // Adds every colour of the page at that index of the side's page group
    // to the list, with priority and without force; nothing for a page the
    // groups do not have (MontazMarkValues.cpp).
    void CollectPageColours(Barvy& colours, const PageGroups& groups, int pageIndex,
                            bool back) const;

    // The content of the position's two blocks of a job data file; the
    // caller opens and closes the blocks (PoziceFile.cpp). The loaders
    // answer false for a shift code above 5 or an alignment code above 2.
    void SaveLayout(DataFile& file) const;
    void SaveParams(DataFile& file) const;
    bool LoadLayout(DataFile& file);
    bool LoadParams(DataFile& file);

    // Page placement inside the position (PozicePlacement.cpp; PagePlacement.h
    // holds the result and option records).

    // Where and how the page lands in the rectangle that result.trimRect
    // holds on entry (the position rectangle for every caller so far):
    // scaled by the mode, turned by the side's rotation, aligned, tested for
    // oversize and moved or stretched by the thickness shift. The oversize
    // flag of result is only ever set, never cleared.
    void ComputePlacement(const SourcePage& page, double shift, bool shiftByScaling, int scaleMode,
                          bool bleedAware, double scaleValue, bool back, bool cropToBleed,
                          PagePlacement& result) const;
    // Exports one side: queues the place-on-sheet command for the page at
    // pageIndex of the side's page group. False, with nothing queued, when
    // the side has no page there (blank position, no group, index out of
    // range). An inserted blank page is still queued; without a file the
    // engine places nothing for it.
    bool PlaceOnSheet(int32_t requestor, int unit, const FPoint& sheetOrigin,
                      const PageGroups& groups, int pageIndex, bool back, double shift,
                      bool shiftByScaling, int scaleMode, bool bleedAware, double scaleValue,
                      double mirrorExtent, bool cropToBleed) const;
    // How far the placed page's content reaches beyond the position
    // rectangle on each side (never below 0); all 0 for a missing page.
    FSides GetPageOverhang(bool back, const PageGroups& groups, int pageIndex, double shift,
                           int scaleMode, bool bleedAware, double scaleValue,
                           bool cropToBleed) const;
    // Draws one side of the position on the canvas.
    void Draw(wxDC& dc, const MontazView& view, const PageGroups& groups,
              const PositionDrawOptions& options) const;
    // Draw with the page and page number that the sheet entry gives for the
    // side; the shift stays the caller's (GetPlacementShift).
    void DrawOnSheet(wxDC& dc, const MontazView& view, const PageGroups& groups,
                     const PCstrany& entry, PositionDrawOptions options) const;
    // Cuts the label strip off the side of area that is at the top of the
    // page as the side shows it: thickness inward, plus a third of the
    // positive bleed of that side outward. Returns the strip; area keeps
    // the rest.
    FRect SplitLabelStrip(FRect& area, double thickness, bool back) const;
    // The side of the position (0 top, 1 right, 2 bottom, 3 left) at which
    // the top of the page of that side lies.
    int GetPageTopSide(bool back) const;

    double autobleedleft, autobleedright, autobleedtop, autobleedbottom;
    bool setbleedactive;
    bool blank;
    bool posrotback180;
    FRect bleedrect;
    bool posautobleed;
    bool iscurrent, iscurrentback;
    int32_t pospagefront;
    int32_t pospagefrontgrouppages;
    int32_t pospageback;
    int32_t pospagebackgrouppages;
    bool posfrontfromend;
    bool posbackfromend;
    double posleft, postop, poswidth, posheight;
    double posbleedleft, posbleedright, posbleedtop, posbleedbottom;
    double setbleedleft, setbleedright, setbleedtop, setbleedbottom;
    int32_t posrotation;
    int32_t posshift;
    int32_t posalignhoriz;
    int32_t posalignvert;
    bool selectedfront, selectedback;
    bool droptarget, droptargetback;
    // Canvas state of a mouse drag: the position is being moved, and where
    // its rectangle started.
    bool dragged = false;
    FPoint dragorigin;

private:
    PositionBleedEdges BleedEdges() const
    {
        return PositionBleedEdges{posleft, poswidth, posbleedleft, posbleedright};
    }
    // Applies a click's selection rules after a hit; clearOther is false
    // for the rectangle test, which never clears the other side.
    void SelectOnHit(bool keep, bool toggle, bool back, bool bothSides, bool keepOtherSide,
                     bool clearOther);
};

// The pick tolerance of the position hit tests: 0.7 point in the unit that
// Pozice::SetUnits converted to last (millimetres until then). Half of it is
// the tolerance of the page fit test.
double GetPickTolerance();
// 0.7 point expressed in a unit code.
double PickToleranceForUnit(int unit);

// The positions of an imposition. Every element is a copy; removing from an
// index at or past the end does nothing.
class PoziceArray : public OwningArray<Pozice>
{
public:
    // Appends copies of every position of the other array.
    void Append(const PoziceArray& other);
};
