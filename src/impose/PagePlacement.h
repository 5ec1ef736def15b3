#pragma once

#include "FPoint.h"
#include "FRect.h"
#include "FSides.h"

#include <cstdint>

#include <wx/gdicmn.h>

class Montaz;
class SourcePage;
class wxDC;

// The value Pozice::ComputePlacement writes into the oversize flag when the
// page does not fit its position.
inline constexpr int32_t PageOversize = 15;

// Where a source page lands inside a position, in sheet coordinates (the
// document unit, y down).
struct PagePlacement
{
    PagePlacement() = default;
    // The placement starts from the rectangle it is computed for.
    explicit PagePlacement(const FRect& positionRect) : trimRect(positionRect) {}

    // Width and height of the page's trim box in the position's orientation.
    FPoint placedSize;
    // The page's factors along its own axes.
    double scaleX = 1.0;
    double scaleY = 1.0;
    // Where the trim box lies; on entry the rectangle to place the page in.
    FRect trimRect;
    // The trim rect grown by the page's content beyond its trim box.
    FRect contentRect;
    // The left-top corner of the trim rect; on the back side the right-top.
    FPoint origin;
    // That content beyond the trim box per side of the position.
    FSides margins;
    // PageOversize once the page was found not to fit; never cleared.
    int32_t oversize = 0;
};

// How an imposition places its pages.
struct PlacementOptions
{
    // 0 imposition factor off, 1 fit, 2 fill, 3 fixed factor, 4 fill
    // without keeping proportions.
    int scaleMode = 0;
    double scaleValue = 1.0;
    // Align with regard to the position's bleeds.
    bool bleedAware = false;
    // Pages are cut at their bleed box rather than their media box.
    bool cropToBleed = true;
    // The thickness shift stretches the page instead of moving it.
    bool shiftByScaling = false;
};

// The placement options of an imposition's settings.
PlacementOptions GetPlacementOptions(const Montaz& montaz);

// The thickness shift a position's page is placed with on a sheet (from 1):
// the shift kept with the sheet, plus the first sheet's shift when sheets
// are laid apart; 0 without thickness correction.
double GetPlacementShift(const Montaz& montaz, int sheet, int position);

// The quarter turn a page leaves the sheet with: the side's rotation plus
// the page's own, where on the back side the page's own quarter turns run
// the other way.
int GetOutputRotation(int sideRotation, int pageRotation, bool back);

// Queues the place-on-sheet engine command for a source page. The sheet
// positions (origin, clip) are in layout coordinates and go into the record
// relative to sheetOrigin; pageRectPosition (the trim rectangle's corner)
// and media are in the page's own space (y up). The record carries: path
// and page (0-based) of the page, point = origin, rect1 = the page point
// that lands there, values = scales, quarterTurns and angle, pageBox = the
// page's own rotation, rect2 and rect4 = the clip, rect3 = the media
// rectangle, flagA = cropToBleed. A stopped export's commands are dropped
// by the queue.
void QueuePlaceOnSheet(int32_t requestor, int unit, const FPoint& sheetOrigin,
                       const SourcePage& page, const FPoint& origin, const FPoint& pageRectPosition,
                       double scaleX, double scaleY, int rotation, const FRect& clip,
                       const FRect& media, bool cropToBleed);

// What the canvas asks of the thumbnail cache for one placed page: the
// preview of the page into pageRect (window pixels), turned by rotation,
// rendering only renderRect. The device context is clipped to the visible
// part of the window while the drawer runs.
struct PagePreviewRequest
{
    const SourcePage* page = nullptr;
    wxRect pageRect;
    wxRect renderRect;
    int rotation = 0;
    bool mirror = false;
    // LengthUnit of the page's own rectangles.
    int unit = 1;
};

// The thumbnail cache lives above the imposition model; it installs its
// drawer at start. Without one, positions show their pages as boxes.
using PagePreviewDrawer = void (*)(wxDC& dc, const PagePreviewRequest& request);
void SetPagePreviewDrawer(PagePreviewDrawer drawer);
PagePreviewDrawer GetPagePreviewDrawer();

// While set (the canvas is being rebuilt) positions draw nothing.
void SetPositionDrawingSuspended(bool suspended);
bool IsPositionDrawingSuspended();

// Pixels of the label strip at the top of each position's page, and of the
// margin kept around the visible part of a large preview.
inline constexpr int LabelStripPixels = 14;
inline constexpr int PreviewRenderMargin = 64;
// Previews whose pixel area times 3 is above this are rendered in part.
inline constexpr double LargePreviewBytes = 40000000.0;

// One side of one position as the canvas draws it.
struct PositionDrawOptions
{
    bool back = false;
    // A one-sided imposition: the back view does not exist.
    bool frontOnly = false;
    double sheetWidth = 0.0;
    bool freeLayout = false;
    // Page-group letters before the page labels.
    bool showLetters = false;
    bool showThumbnails = false;
    bool showShifts = false;
    // The page shown, an index into the side's page group; -1 none.
    int pageIndex = -1;
    // The page's number in its stream as the sheet gives it; -1 none.
    int pageNumber = -1;
    // A booklet or calendar: pages may be counted from the end.
    bool bookletLayout = false;
    double shift = 0.0;
    PlacementOptions placement;
    // The part of the canvas's virtual area shown in the window; empty:
    // all of it.
    wxRect visibleArea;
    // A page dragged over a selected position of this side goes to every
    // selected position: they all show as drop targets.
    bool dropOnSelection = false;
};
