/*
 * Paints the sheet canvas with everything on it, from the background boxes to the overlays, in an
 * order where later steps cover earlier ones. The main routine resets the state of the paint,
 * splits the canvas into a front and a mirrored back half, and works out which part of each side
 * the update region exposes. Positions outside that part are skipped. The marks object is shared
 * by all steps: it takes its paint state from here, and its selection frames are drawn near the
 * end and then emptied. Small helpers decide which page a position shows, where it lands and how
 * far it is shifted for paper thickness.
 */
#include "CanvasLabels.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "DrawPrimitives.h"
#include "EditingServices.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "Nahledy.h"
#include "PageGroups.h"
#include "PagePlacement.h"
#include "SheetPaintArea.h"
#include "SourcePage.h"
#include "TextTable.h"
#include "ThumbnailPaint.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include "ThreadStock.h"

namespace
{
// Entry numbers passed to the box drawing calls below.
constexpr int SheetEntry = 0;
constexpr int AreaEntry = 1;
constexpr int WarningEntry = 2;
constexpr int SeparatorEntry = 3;
constexpr int SelectedEntry = 10;
constexpr int DropEntry = 12;
constexpr int CurrentEntry = 19;
constexpr int TrimBoxEntry = 29;

// Without a document or page groups an empty set is returned, so callers can use the reference
// without a null test. A real set still belongs to the document.
const PageGroups& GroupsOf(const Montaz& m)
{
    static const PageGroups none(nullptr, UnitMillimetre);
    const PageGroups* groups = m.document ? m.document->GetPageGroups() : nullptr;
    return groups ? *groups : none;
}

// The page the sheet places on a side, or null when there is none to show.
const SourcePage* PlacedPage(const Montaz& m, const PageGroups& groups, int sheet, int index,
                             bool back)
{
    const Pozice& p = m.GetPosition(static_cast<unsigned>(index));
    if (p.blank)
        return nullptr;
    const int group = p.GetPageGroup(back);
    const int reference = m.sheets.GetPage(sheet, index, back);
    // A negative group or page number means the side has nothing assigned.
    if (group < 0 || reference < 0)
        return nullptr;
    const SourcePage& page = groups.GetPage(group, reference);
    // The lookup returns a reference and cannot answer with null, so a page flagged as default
    // counts as no page.
    return page.isDefault ? nullptr : &page;
}

// Uses the same placement options and thickness shift as the drawing of the positions, so the
// rectangle matches what is painted. If one of the two changes, the other has to follow, or
// exposed pages could be skipped.
FRect PlacedPageRect(const Montaz& m, const Pozice& p, const SourcePage& page, int sheet,
                     int index, bool back)
{
    const PlacementOptions options = GetPlacementOptions(m);
    PagePlacement placement(p.GetRect());
    p.ComputePlacement(page, m.GetThicknessShift(sheet, index), m.thicknessscale,
                       options.scaleMode, options.bleedAware, options.scaleValue, back,
                       options.cropToBleed, placement);
    return placement.contentRect;
}

FRect BleedOuterRect(const Pozice& p)
{
    FRect r = p.GetBleedRectSigned();
    // The signed size can fall below zero when negative bleeds outweigh the position; it becomes
    // an empty size at the same corner.
    r.width = std::max(r.width, 0.0);
    r.height = std::max(r.height, 0.0);
    return r;
}

bool IsEmptyRect(const wxRect& r)
{
    return r.width <= 0 || r.height <= 0;
}

// The visible parts of the two sides, in each side's own sheet coordinates.
struct VisibleSides
{
    bool front = false;
    bool back = false;
    FRect frontRect;
    FRect backRect;
};

// Takes the corners in either order, which the mirrored back needs: (30, 10) and (10, 40) give x
// 10, y 10, width 20 and height 30.
FRect Spanning(const FPoint& a, const FPoint& b)
{
    return FRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                 std::fabs(b.y - a.y));
}

VisibleSides ComputeVisibleSides(const Montaz& m, const SheetPaintArea& area)
{
    VisibleSides out;
    // An empty update box leaves both sides unexposed, and no positions are drawn.
    if (IsEmptyRect(area.updateBox))
        return out;
    // The update box counts from the window corner; adding the scroll start turns it into canvas
    // coordinates, which the view converts.
    const wxRect box(area.updateBox.x + area.viewStart.x, area.updateBox.y + area.viewStart.y,
                     area.updateBox.width, area.updateBox.height);
    const double extentRight = m.GetExtentRight();
    FPoint topLeft;
    FPoint bottomRight;
    bool topLeftBack = false;
    bool bottomRightBack = false;
    m.view.ToSheetPoint(topLeft, box.GetTopLeft(), &topLeftBack, extentRight, m.onesided);
    m.view.ToSheetPoint(bottomRight, box.GetBottomRight(), &bottomRightBack, extentRight,
                        m.onesided);
    // The back lies to the right of the front, so a box whose top-left corner is on the back lies
    // wholly on the back.
    if (topLeftBack)
    {
        out.back = true;
        out.backRect = Spanning(topLeft, bottomRight);
    }
    else if (bottomRightBack)
    {
        // The box crosses the separator, so both sides are exposed up to their inner end. Custom
        // marks may stand beyond the drawing extent, and the limit then moves out to them.
        const double limit = std::max(extentRight, [&] {
            const FRect marks = m.GetKrizky().GetCustomMarksExtent();
            return marks.x + marks.width;
        }());
        // Half the gap and 4 pixels more, in sheet units: a gap of 20 at scale 2 gives (10 + 4) /
        // 2 = 7. A scale of zero would divide by zero and gives no reach.
        const double reach =
            m.view.scale > 0 ? (m.view.gap / 2 + 4) / m.view.scale : 0.0;
        out.front = out.back = true;
        const double top = std::min(topLeft.y, bottomRight.y);
        const double height = std::fabs(bottomRight.y - topLeft.y);
        out.frontRect = FRect(topLeft.x, top, std::max(0.0, limit + reach - topLeft.x), height);
        // On the mirrored back x grows towards the separator, so the right edge of the box is the
        // smallest x in view. With a limit of 100, a reach of 7 and that edge at 30, the width is
        // 77; an edge past the limit gives 0.
        out.backRect =
            FRect(bottomRight.x, top, std::max(0.0, limit + reach - bottomRight.x), height);
    }
    else
    {
        out.front = true;
        out.frontRect = Spanning(topLeft, bottomRight);
    }
    return out;
}

// Clips the device context to a rectangle while it lives (nothing with
// an empty one given as none).
class SideClip
{
public:
    SideClip(wxDC& dc, const wxRect& rect, bool active) : m_dc(dc), m_active(active)
    {
        if (m_active)
            m_dc.SetClippingRegion(rect);
    }
    ~SideClip()
    {
        // This removes the whole clip of the device context, not just the one set here, so clip
        // objects must not be nested.
        if (m_active)
            m_dc.DestroyClippingRegion();
    }
    SideClip(const SideClip&) = delete;
    SideClip& operator=(const SideClip&) = delete;

private:
    wxDC& m_dc;
    bool m_active;
};

// Clips the device context to one side after another, setting a clip only
// where it differs from the one in force; the clip goes with it. Setting and
// removing the same clip around each of hundreds of positions was a large
// part of a repaint, and draws nothing different: what a position draws
// inside a clip of its own gives the clip back as it found it.
class KeptSideClip
{
public:
    explicit KeptSideClip(wxDC& dc) : m_dc(dc) {}
    ~KeptSideClip() { Drop(); }
    KeptSideClip(const KeptSideClip&) = delete;
    KeptSideClip& operator=(const KeptSideClip&) = delete;

    void Use(const wxRect& rect)
    {
        if (m_set && rect == m_rect)
            return;
        // The old clip has to go first, because a new region is intersected with the one in force:
        // the front and back halves do not overlap, and nothing would be drawn.
        Drop();
        m_dc.SetClippingRegion(rect);
        m_rect = rect;
        m_set = true;
    }

    void Drop()
    {
        if (m_set)
            m_dc.DestroyClippingRegion();
        // Makes a second call harmless, so the destructor does not remove a clip that someone else
        // has set after an early drop.
        m_set = false;
    }

private:
    wxDC& m_dc;
    wxRect m_rect;
    bool m_set = false;
};

// What the marks drawing of a side reads besides its arguments: the corner
// it measures from, whether page previews are shown and the canvas.
void HandMarksPaintState(Montaz& m, const FPoint& origin, bool previews)
{
    // The marks object holds one set of these values for both sides, so they are handed over again
    // whenever the drawing changes side.
    Krizky& marks = m.GetKrizky();
    marks.draworiginx = origin.x;
    marks.draworiginy = origin.y;
    marks.drawpreview = previews;
    marks.drawwindow = m.viewwindow;
}

// The custom marks of one side and layer, clipped to what the paint shows
// of the side.
void DrawSideCustomMarks(Montaz& m, wxDC& dc, bool back, bool background, int sheet,
                         int32_t requestor, const VisibleSides& visible)
{
    // A side the update region does not expose hands over a null clip rectangle; the drawing is
    // called all the same. The background flag picks the layer: one call runs before the
    // positions, the other after them.
    const bool shown = back ? visible.back : visible.front;
    const FRect* clip = shown ? (back ? &visible.backRect : &visible.frontRect) : nullptr;
    m.marks.DrawCustomMarks(requestor, &dc, &m.view,
                            static_cast<int>(m.GetCustomMarkSheetMask(sheet, back)), back,
                            m.onesided, m.GetExtentRight(), true, false, sheet, &m, background,
                            clip, false);
}
} // namespace

// Gives the shift for one position on one sheet, or zero when the correction is off or no entry
// exists.
double Montaz::GetThicknessShift(int sheet, int position) const
{
    if (!thicknesscorr)
        return 0.0;
    const PoziceStrany* record = sheets.GetSheet(sheet);
    if (!record || position < 0 || static_cast<std::size_t>(position) >= record->entries.size())
        return 0.0;
    const double stored = record->entries[static_cast<std::size_t>(position)].shift;
    // The apart setting is tested first and wins over the other two. A stored shift of 0.3 with a
    // first value of 0.5 gives 0.8 here and 0.3 with the together or scale setting; with none of
    // the three it is 0.
    if (thicknessapart)
        return stored + thicknessfirst;
    if (thicknesstogether || thicknessscale)
        return stored;
    return 0.0;
}

// Fills out with the area the position covers on all its shown sides and returns the right edge of
// that area. The front pass runs in any case, so out is set even for a one-sided sheet.
double Montaz::GetPlacedExtent(int index, FRect& out) const
{
    const PageGroups& groups = GroupsOf(*this);
    const Pozice& p = GetPosition(static_cast<unsigned>(std::max(index, 0)));
    const int sheet = GetCurrentSheetClamped();
    bool first = true;
    for (const bool back : {false, true})
    {
        if (back && onesided)
            break;
        // A side with a page counts with the page's content, which may reach past the bleeds; a
        // side without one counts with its bleed rectangle.
        const SourcePage* page = PlacedPage(*this, groups, sheet, index, back);
        const FRect r = page ? PlacedPageRect(*this, p, *page, sheet, index, back)
                             : BleedOuterRect(p);
        if (first)
            out = r;
        else
            out.Union(r);
        first = false;
    }
    return out.x + out.width;
}

// Puts white paper under the placed pages of one side. Positions without a page to show are left
// as they are, and the caller sets the clip that keeps the white on its own half.
void Montaz::DrawPageBackgrounds(wxDC& dc, bool back) const
{
    const PageGroups& groups = GroupsOf(*this);
    const int sheet = GetCurrentSheetClamped();
    const double extentRight = GetExtentRight();
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = GetPosition(i);
        const SourcePage* page = PlacedPage(*this, groups, sheet, static_cast<int>(i), back);
        if (!page)
            continue;
        FRect r = PlacedPageRect(*this, p, *page, sheet, static_cast<int>(i), back);
        // Content beyond the bleeds gets no white background.
        r.ClipTo(p.bleedrect, unit);
        wxRect pixels;
        view.ToScreenRectEdges(pixels, r, back, onesided, extentRight);
        // The mirrored back yields the right end as x, so the width is taken off to reach the left
        // end.
        if (back && !onesided)
            pixels.x -= pixels.width;
        // Without a transparent pen the rectangle would also get an outline.
        dc.SetPen(ThreadStock::TransparentPen());
        dc.SetBrush(ThreadStock::WhiteBrush());
        dc.DrawRectangle(pixels);
    }
}

wxString Montaz::GetTitleText() const
{
    wxString title = document ? document->GetDocumentTitle(0) : wxString();
    // The layout's own name is added only when the job holds more than one layout and the name is
    // set, for example "Brochure - Cover".
    if (GetJobOrder(document).size() > 1 && !imponame.empty())
        title += wxS(" - ") + imponame;
    return title;
}

// More than one page group settles the question at once. Otherwise the single group, or the first
// group found on a position when there is none, is the yardstick, and one used side with a
// different group is enough for true.
bool Montaz::UsesSeveralFiles() const
{
    const PageGroups* groups = document ? document->GetPageGroups() : nullptr;
    if (groups && groups->GetGroupCount() > 1)
        return true;
    int group = -1;
    bool known = false;
    if (groups && groups->GetGroupCount() == 1)
    {
        group = groups->GetGroupId(0);
        known = true;
    }
    for (const Pozice& p : positions)
        for (const bool back : {false, true})
        {
            // The back of a one-sided sheet and sides without a page do not count as using a file.
            if ((back && onesided) || p.GetPage(back) < 0)
                continue;
            if (!known)
            {
                group = p.GetPageGroup(back);
                known = true;
            }
            else if (p.GetPageGroup(back) != group)
                return true;
        }
    return false;
}

wxString Montaz::GetFileLetter(int index) const
{
    // Letters run from A for index 0 to Z for 25. Other indices give an empty text, and so does a
    // layout that draws on a single file.
    if (!UsesSeveralFiles() || index < 0 || index > 25)
        return wxString();
    return wxString(wxUniChar('A' + index));
}

bool Montaz::ClearDropHighlights()
{
    bool any = false;
    for (Pozice& p : positions)
    {
        // The loop does not stop at the first hit, because every flag must be cleared; the result
        // only tells whether one had been set.
        any = any || p.droptarget;
        p.droptarget = false;
    }
    return any;
}

void Montaz::DrawSheet(wxDC& dc)
{
    SheetPaintArea area;
    const EditingServices& services = GetEditingServices();
    // Without a window, or when the service is not set or gives no area, the whole device context
    // counts as exposed.
    if (!(viewwindow && services.getPaintArea && services.getPaintArea(*this, area)))
    {
        const wxSize size = dc.GetSize();
        area.clientSize = size;
        area.virtualHeight = size.y;
        area.updateBox = wxRect(wxPoint(0, 0), size);
    }
    DrawSheet(dc, area);
}

void Montaz::DrawSheet(wxDC& dc, const SheetPaintArea& area)
{
    const bool twoSided = !onesided;
    const double extentRight = GetExtentRight();
    const int sheet = GetCurrentSheet();
    const PageGroups& groups = GroupsOf(*this);
    const bool previews = GetViewOption(*this, ViewOption::ShowPreviews) != 0;

    // 1. Per-paint state.
    marks.selectionframes.clear();
    // A partial paint redraws only some of the marks, so the reach collected for the rest has to
    // survive it.
    if (!area.partial)
        marks.selectionreach.clear();
    marks.GetCustomMarks().ResetDrawState();
    // A part drawn anew leaves the previews of the rest on the screen: it
    // does not end their paint.
    if (!area.partial)
        BeginThumbnailPaint(Nahledy::CanvasWindowId);
    ClearCanvasLabels();
    ShowsTwoSheetViews = twoSided;

    // 2. Background boxes.
    if (plate)
        DrawPlate(dc, view, true);
    // The last argument of this call is true for the outline pass, while the last one of DrawPlate
    // is true for the background pass. Both are drawn again in step 15, after the pages have
    // covered them.
    DrawSheetBox(dc, view, sheetrect, SheetEntry, false);
    DrawSheetBox(dc, view, arearect, AreaEntry, false);
    DrawSheetBox(dc, view, trimbox, TrimBoxEntry, false);

    // 3. Clip rectangles of the two halves of the canvas.
    wxRect extent;
    view.ToScreenRectEdges(extent, GetDrawingExtent(), false, onesided, extentRight);
    // The separator is 3 pixels wide around the middle of the gap. With the extent at 10, 400 wide
    // and a gap of 20, it starts at 418; the front ends at 417 and the back begins at 421.
    const int split = extent.x + extent.width + view.gap / 2 - 2;
    wxRect frontClip(area.viewStart, area.clientSize);
    wxRect backClip;
    if (twoSided)
    {
        // Scrolled past the separator, the front would get a negative width and is held at 0. With
        // the split at 418 and the view starting at 500, the back then takes the whole window from
        // 500 on.
        frontClip.width = std::max(0, split - area.viewStart.x);
        const int backStart = split + 3;
        const int backX = std::max(backStart, area.viewStart.x);
        backClip = wxRect(backX, area.viewStart.y,
                          std::max(0, area.viewStart.x + area.clientSize.x - backX),
                          area.clientSize.y);
    }

    // 5. and 6. Page backgrounds, the separator and the side labels.
    {
        SideClip clip(dc, frontClip, true);
        DrawPageBackgrounds(dc, false);
    }
    if (twoSided)
    {
        DrawUiBox(dc, wxRect(split, 0, 3, std::max(area.virtualHeight, area.clientSize.y)),
                  SeparatorEntry, false, false, false, false);
        // The plate can reach further than the drawing extent, so the labels are placed above both
        // together.
        FRect labelled = GetDrawingExtent();
        labelled.Union(GetPlateExtent());
        const int band = GetHiDpiScaled(15);
        for (const bool back : {false, true})
        {
            wxRect r;
            view.ToScreenRectEdges(r, labelled, back, onesided, extentRight);
            // Moves the top up by the height of the band, so the label sits directly on top of the
            // extent.
            r.y -= band;
            r.height = band;
            DrawFittedLabel(dc, GetText(back ? TXT_DRAW_REVERS : TXT_DRAW_AVERS), ThreadStock::White(), r, 0,
                            12, 92, back);
        }
        SideClip clip(dc, backClip, true);
        DrawPageBackgrounds(dc, true);
    }

    // 7. What the update region exposes of each side.
    const VisibleSides visible = ComputeVisibleSides(*this, area);

    // 8. to 10. Origins of the marks, the background custom marks and the
    // marks' own PDF page.
    const FPoint frontOrigin = GetSheetOrigin(false);
    const FPoint backOrigin = GetSheetOrigin(true);
    {
        SideClip clip(dc, frontClip, true);
        HandMarksPaintState(*this, frontOrigin, previews);
        DrawSideCustomMarks(*this, dc, false, true, sheet, area.threadId, visible);
    }
    if (twoSided)
    {
        SideClip clip(dc, backClip, true);
        HandMarksPaintState(*this, backOrigin, previews);
        DrawSideCustomMarks(*this, dc, true, true, sheet, area.threadId, visible);
    }
    {
        SideClip clip(dc, frontClip, true);
        HandMarksPaintState(*this, frontOrigin, previews);
        // The marks' PDF page comes after the background custom marks and before the positions, so
        // pages cover it where they overlap.
        marks.DrawCustomPdf(area.threadId, &dc, viewwindow, &view, false, onesided, extentRight,
                            previews, false, sheetrect);
    }
    if (twoSided)
    {
        SideClip clip(dc, backClip, true);
        HandMarksPaintState(*this, backOrigin, previews);
        marks.DrawCustomPdf(area.threadId, &dc, viewwindow, &view, true, onesided, extentRight,
                            previews, false, sheetrect);
    }

    // 11. Positions.
    PositionDrawOptions base;
    // These options are the same for all positions; the side, the shift and the drop state are
    // filled in for each drawing.
    base.frontOnly = onesided;
    base.sheetWidth = extentRight;
    base.freeLayout = freemode;
    base.showLetters = UsesSeveralFiles();
    base.showThumbnails = previews;
    base.bookletLayout = impotype == 1;
    base.placement = GetPlacementOptions(*this);
    base.visibleArea = wxRect(area.viewStart, area.clientSize);
    // Works on a copy of the shared options, so the values of one side or position do not carry
    // over to the next.
    const auto drawSide = [&](const Pozice& p, int index, bool back) {
        PositionDrawOptions options = base;
        options.back = back;
        options.dropOnSelection = droponselection >= 0 && droponselectionback == back;
        options.shift = GetThicknessShift(sheet, index);
        p.DrawOnSheet(dc, view, groups, sheets.GetEntry(sheet, index), options);
    };
    // Kept beyond this loop, because step 12 tests the same areas against the exposed parts again.
    std::vector<FRect> outer(GetPositionCount());
    KeptSideClip positionClip(dc);
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        Pozice& p = positions[i];
        // Written for each position before the test for exposure, so the flags are right even on
        // positions this paint skips.
        p.iscurrent = static_cast<int>(i) == currentposition;
        p.iscurrentback = currentpositionback;
        // Cropped pages end at the bleeds, so the bleed rectangle is enough. Uncropped content may
        // stick out, and testing the bleeds alone would leave those parts unpainted.
        if (croppages)
            outer[i] = BleedOuterRect(p);
        else
            GetPlacedExtent(static_cast<int>(i), outer[i]);
        if (visible.front && outer[i].Intersects(visible.frontRect, unit))
        {
            positionClip.Use(frontClip);
            drawSide(p, static_cast<int>(i), false);
        }
        if (twoSided && visible.back && outer[i].Intersects(visible.backRect, unit))
        {
            positionClip.Use(backClip);
            drawSide(p, static_cast<int>(i), true);
        }
    }

    // 12. Selection and drop boxes of a free layout.
    if (freemode)
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            const Pozice& p = positions[i];
            const bool isAnchor = static_cast<int>(i) == currentposition;
            for (const bool back : {false, true})
            {
                if (back && !twoSided)
                    break;
                const bool shown = back ? visible.back && outer[i].Intersects(visible.backRect, unit)
                                        : visible.front &&
                                              outer[i].Intersects(visible.frontRect, unit);
                if (!shown)
                    continue;
                // A one-sided sheet has no other half to protect, so its boxes are drawn without a
                // clip.
                if (twoSided)
                    positionClip.Use(back ? backClip : frontClip);
                else
                    positionClip.Drop();
                const bool selected = back ? p.selectedback : p.selectedfront;
                if (selected)
                    DrawSideBox(back, dc, view, p.GetRect(),
                                isAnchor && currentpositionback == back ? CurrentEntry
                                                                        : SelectedEntry,
                                false);
                // A drop on the selection marks all selected positions of that side, besides the
                // position that is a target itself.
                const bool onSelection =
                    selected && droponselection >= 0 && droponselectionback == back;
                if ((p.droptarget && p.droptargetback == back) || onSelection)
                    DrawSideBox(back, dc, view, p.GetRect(), DropEntry, true);
            }
        }
    // The clip has to go before the dragged outlines, which are drawn for both sides and would
    // otherwise be cut at the last side used.
    positionClip.Drop();

    // 13. The moving outlines of dragged positions.
    for (unsigned i = 0; i < GetPositionCount(); ++i)
        if (positions[i].dragged)
        {
            drawSide(positions[i], static_cast<int>(i), false);
            if (twoSided)
                drawSide(positions[i], static_cast<int>(i), true);
        }

    // 14. Printer's marks and the foreground custom marks.
    MarginRecord bleeds;
    bleeds.left = bleedleft;
    bleeds.right = bleedright;
    bleeds.top = bleedtop;
    bleeds.bottom = bleedbottom;
    const wxString title = GetTitleText();
    const int32_t requestor = area.threadId;
    // The result tells whether the marks need a new layout; it is kept until step 20, so the
    // request is made only once the paint is complete.
    bool marksNeedLayout = marks.RenderMarks(
        requestor, this, &dc, viewwindow, &view, false, onesided, frontOrigin, arearect, bleeds,
        GetRowCount(), GetColumnCount(), title, sheet, extentRight, previews, false, sheetrect);
    {
        SideClip clip(dc, frontClip, true);
        DrawSideCustomMarks(*this, dc, false, false, sheet, requestor, visible);
    }
    if (twoSided)
    {
        // The call stands left of the or, so the back marks are always drawn. With the operands
        // swapped, a stale front would skip the back.
        marksNeedLayout = marks.RenderMarks(requestor, this, &dc, viewwindow, &view, true,
                                            onesided, backOrigin, arearect, bleeds, GetRowCount(),
                                            GetColumnCount(), title, sheet, extentRight, previews,
                                            false, sheetrect) ||
                          marksNeedLayout;
        SideClip clip(dc, backClip, true);
        DrawSideCustomMarks(*this, dc, true, false, sheet, requestor, visible);
    }

    // 15. Foreground boxes, outline only.
    if (plate)
        DrawPlate(dc, view, false);
    DrawSheetBox(dc, view, sheetrect, SheetEntry, true);
    DrawSheetBox(dc, view, arearect, AreaEntry, true);
    DrawSheetBox(dc, view, trimbox, TrimBoxEntry, true);

    // 16. The imposition area passes the printable area of the sheet.
    const FSides margins = GetNonPrintMargins(true);
    // Keeps rounding from raising the warning. With a sheet edge at 700, a margin of 10 and an
    // allowance of 0.1, an area ending at 690.1 passes and one ending at 690.2 is marked; one edge
    // out of four is enough.
    const double allowance = PickToleranceForUnit(unit) + GetOverlapTolerance(unit);
    if (arearect.x + arearect.width > sheetrect.x + sheetrect.width - margins.right + allowance ||
        arearect.y + arearect.height >
            sheetrect.y + sheetrect.height - margins.bottom + allowance ||
        arearect.x < sheetrect.x + margins.left - allowance ||
        arearect.y < sheetrect.y + margins.top - allowance)
        DrawSheetBox(dc, view, sheetrect, WarningEntry, false);

    // 17. The plate does not hold the sheet.
    if (plate)
        for (const bool back : {false, true})
        {
            if (back && !twoSided)
                break;
            // Each side has its own plate rectangle, so the warning can appear on one half only.
            const FRect side = GetPlateRectSide(back);
            if (!side.Contains(sheetrect))
                DrawSideBox(back, dc, view, side, WarningEntry, false);
        }

    // 18. Guide lines to the rulers and the non-printable areas.
    if (document && document->GetController() &&
        GetViewOption(*this, ViewOption::Rulers) != 0 &&
        GetViewOption(*this, ViewOption::RulerLines) != 0)
        DrawRulerGuideLines(dc);
    DrawNonPrintAreas(dc, view);

    // 19. Overlays without a clip.
    dc.DestroyClippingRegion();
    // The labels were cleared at the start of the paint and come out here, above pages and marks.
    // The call gets both clip rectangles because no clip is in force now.
    DrawCanvasLabels(dc, frontClip, backClip);
    {
        // The dimension overlay writes its own numbers; the frames then
        // leave theirs out.
        const int coordinates = GetViewOption(*this, ViewOption::ShowCoords);
        // Bit 1 asks for the numbers and bit 2 for the drawn rectangle. A value of 3 with the
        // dimensions shown therefore keeps the rectangle and drops the numbers.
        const bool showCoordinates =
            (coordinates & 1) != 0 && GetViewOption(*this, ViewOption::Dimensions) == 0;
        const bool drawnRect = (coordinates & 2) != 0;
        for (const bool back : {false, true})
        {
            if (back && !twoSided)
                break;
            SideClip clip(dc, back ? backClip : frontClip, true);
            marks.DrawSelectionFrames(dc, view, back, extentRight, showCoordinates, drawnRect);
        }
    }
    // The frames belong to this paint alone and are emptied once both sides are drawn.
    marks.selectionframes.clear();
    if ((GetViewOption(*this, ViewOption::Guidelines) & 1) != 0)
    {
        const wxRect frontArea = frontClip;
        guidelines.Draw(dc, view, false, extentRight, frontOrigin, frontArea, backClip);
        if (twoSided)
        {
            // The guides mirror themselves: they take the back's own origin.
            const FRect backSheet = GetPlateOrSheetRect(true);
            guidelines.Draw(dc, view, true, extentRight, FPoint(backSheet.x, backSheet.y),
                            frontArea, backClip);
        }
    }
    // The scroll start is the corner the labels may not pass, so they stay in view when the
    // measured edge is scrolled away. A side that is not exposed gets an empty rectangle.
    if (GetViewOption(*this, ViewOption::Dimensions) != 0)
        DrawDimensionOverlay(dc, area.viewStart, visible.front ? visible.frontRect : FRect(),
                             visible.back ? visible.backRect : FRect());

    // 20. Marks that found their layout stale ask for a fresh one.
    if (!area.partial)
        EndThumbnailPaint(Nahledy::CanvasWindowId);
    // Runs after both sides are finished and the preview paint is closed. The service is preferred
    // where it is set, and the document refreshes its views itself otherwise.
    if (marksNeedLayout && document && document->GetController())
    {
        const EditingServices& services = GetEditingServices();
        if (services.refreshViews)
            services.refreshViews(document);
        else
            document->RefreshViews(true, false);
    }
}
