/*
 * Draws PDF pages used as marks, either as placement commands for output or on screen as a queued
 * preview or a plain grey box. DrawCustomPdf and DrawPdfMark each fill a PdfPageDraw and hand it
 * to DrawPdfPage, which settles the turn, position and back-side mirroring and then picks one of
 * those routes. The screen routes convert sheet units to window pixels through the view, and
 * previews are first clipped to what the window shows. The drawpreview member chooses between
 * preview and box, and stays set between calls. PlaceRectInFrame and ClipRotatedPreview are pure
 * geometry and touch no shared state.
 */
#include "CustomMarkPdf.h"

#include "CPdfPage.h"
#include "CustomMark.h"
#include "ExportCommands.h"
#include "Krizky.h"
#include "MarkCommands.h"
#include "MarkPrimitives.h"
#include "Montaz.h"
#include "MontazView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/scrolwin.h>
#include <wx/window.h>
#include "ThreadStock.h"

namespace
{

// Marks a page turned by an arbitrary angle instead of quarter turns. It must be tested before any
// modulo arithmetic on a turn, which would fold it into an ordinary quarter turn.
constexpr int FreeAngle = CustomMark::RotationFree;
constexpr double Pi = 3.14159265358979323846;
// Beyond this many pixels (times three bytes) only the visible part of a
// page is rendered.
constexpr double LargePreview = 40000000.0;

// Turns about the origin, so callers subtract the pivot first or add it afterwards. Turning (10,
// 0) by 90 gives (0, -10), which is upwards on screen. Turning by the negated angle undoes it.
FPoint Turn(const FPoint& p, double degrees)
{
    const double a = degrees * Pi / 180.0;
    // Counter-clockwise on a window whose y grows downwards.
    return FPoint(p.x * std::cos(a) + p.y * std::sin(a), -p.x * std::sin(a) + p.y * std::cos(a));
}

// Reads points[0] before looping, so count must be at least 1.
FRect BoundsOf(const FPoint* points, int count)
{
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i)
    {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return FRect(minX, minY, maxX - minX, maxY - minY);
}

// A positive tolerance lets inner stick out by that much on each side, so rounding in turned
// corners does not make a fully visible page look clipped.
bool Contains(const FRect& outer, const FRect& inner, double tolerance)
{
    return inner.x >= outer.x - tolerance && inner.y >= outer.y - tolerance &&
           inner.x + inner.width <= outer.x + outer.width + tolerance &&
           inner.y + inner.height <= outer.y + outer.height + tolerance;
}

// The overlap of two rectangles; false when they do not overlap by more
// than the tolerance.
bool Overlap(const FRect& a, const FRect& b, double tolerance, FRect& out)
{
    const double x1 = std::max(a.x, b.x);
    const double y1 = std::max(a.y, b.y);
    const double x2 = std::min(a.x + a.width, b.x + b.width);
    const double y2 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that merely touch give a difference of 0 and count as apart. out is left
    // unwritten in that case, so callers may use it only after true.
    if (x2 - x1 <= tolerance || y2 - y1 <= tolerance)
        return false;
    out = FRect(x1, y1, x2 - x1, y2 - y1);
    return true;
}

// The window area the canvas shows, in the coordinates the view maps to,
// grown by a pixel on each side; false without a canvas window.
bool VisibleArea(wxWindow* window, FRect& out)
{
    if (window == nullptr)
        return false;
    int vx = 0;
    int vy = 0;
    // The unscrolled position of (0, 0) is the scroll offset. Any other kind of window keeps an
    // offset of 0.
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(window))
        scrolled->CalcUnscrolledPosition(0, 0, &vx, &vy);
    const wxSize client = window->GetClientSize();
    double w = client.x + 2.0;
    double h = client.y + 2.0;
    double x = vx - 1.0;
    double y = vy - 1.0;
    // A client size below -2 would still be negative after the two added pixels. The area
    // collapses to zero width at the middle instead: with vx 0 and client.x -10, x becomes -5 and
    // w 0.
    if (client.x < -2)
    {
        x = vx + client.x / 2.0;
        w = 0.0;
    }
    if (client.y < -2)
    {
        y = vy + client.y / 2.0;
        h = 0.0;
    }
    out = FRect(x, y, w, h);
    return true;
}

// Queues one page placement for output. Positions are sent relative to base.origin, and the
// content and trim boxes travel along so the command carries the page's own geometry.
void QueuePlaceMarkPage(const MarkCommandBase& base, const PdfPageDraw& draw, double x, double y,
                        double width, double height, int turn, double angle)
{
    // Checked before counting, so a cancelled request adds nothing to the placement count.
    if (IsRequestCancelled(base.requestor))
        return;
    CountExportPlacement(base.requestor);
    const CPdfPage& page = *draw.page;
    auto command = std::make_unique<CommandData>();
    command->path = page.GetFilePath();
    // The page number is reduced by one, turning a count from 1 into an index from 0.
    command->page = page.GetPageNumber() - 1;
    command->point = CommandPoint{x - base.origin.x, y - base.origin.y};
    command->rect2 = CommandRect{x - base.origin.x, draw.rect.y - base.origin.y, width, height};
    FRect content = page.GetRect();
    FRect box;
    FRect::FromFixedRect(box, page.trimBox, base.unit);
    // Mirrors the content box inside the trim box width for the back. With a box 200 wide and
    // content from 10 to 110, the new x is 200 - 110 = 90, so the margins of 10 and 90 swap sides.
    if (draw.back && draw.backMirror)
        content.x = box.width - (content.x + content.width);
    command->rect3 = CommandRect{content.x, content.y, content.width, content.height};
    command->rect4 = CommandRect{box.x, box.y, box.width, box.height};
    command->values[0] = page.scale;
    command->quarterTurns = turn;
    command->angle = angle;
    command->unit = base.unit;
    command->byteA = draw.back ? 1 : 0;
    command->flagA = draw.mirror;
    command->flagB = draw.backMirror;
    command->boolA = draw.variable;
    command->text3 = draw.layer;
    command->id = 1;
    QueueCommand(base.requestor, CmdPlacePage, std::move(command), false, false);
}

// Queues a preview of one page. The window rectangle is in the view's pixels, while visible and
// render are measured from that rectangle's top left corner.
void QueueMarkPreview(const MarkCommandBase& base, const PdfPageDraw& draw, double scale,
                      const FRect& window, const FRect& visible, const FRect& render, int turn,
                      double angle)
{
    auto command = std::make_unique<CommandData>();
    command->target = draw.dc;
    command->path = draw.page->GetFilePath();
    command->page = draw.page->GetPageNumber() - 1;
    command->values[0] = scale;
    command->rect1 = CommandRect{window.x, window.y, window.width, window.height};
    command->rect2 = CommandRect{visible.x, visible.y, visible.width, visible.height};
    command->rect3 = CommandRect{render.x, render.y, render.width, render.height};
    command->quarterTurns = turn;
    command->angle = angle;
    command->unit = base.unit;
    command->byteA = draw.back ? 1 : 0;
    command->flagB = draw.backMirror;
    command->intC = 1;
    QueueCommand(base.requestor, CmdRenderPreview, std::move(command), false, false);
}

// An empty path counts as a missing file.
bool PageFileExists(const CPdfPage& page)
{
    const wxString path = page.GetFilePath();
    return !path.empty() && wxFileName::FileExists(path);
}

} // namespace

// Moves r to where it lies once its frame has been turned by quarterTurns; odd turns swap width
// and height. For a 100 by 200 frame and a rect at (10, 20) sized 30 by 40, farX is 60 and farY
// 140, so one front turn gives (20, 60) sized 40 by 30. On the back, odd turns run the other way,
// and mirror additionally flips the result.
void PlaceRectInFrame(FRect& r, double frameWidth, double frameHeight, bool back, int quarterTurns,
                      bool mirror)
{
    const FRect o = r;
    // The distances from the far edges of the frame.
    const double farX = frameWidth - o.x - o.width;
    const double farY = frameHeight - o.y - o.height;
    const bool mirrored = back && mirror;
    // Adding 4 after the first modulo brings negative turns into 0 to 3, since C++ keeps the sign:
    // -1 becomes 3 and lands in the default case.
    switch (((quarterTurns % 4) + 4) % 4)
    {
    case 0:
        if (mirrored)
            r.x = farX;
        break;
    case 1:
        if (!back)
            r = FRect(o.y, farX, o.height, o.width);
        else
            r = FRect(farY, mirror ? farX : o.x, o.height, o.width);
        break;
    case 2:
        // A half turn flips both axes. Mirroring flips x a second time, which restores the
        // original x and leaves only y changed.
        r.x = mirrored ? o.x : farX;
        r.y = farY;
        break;
    default:
        if (!back)
            r = FRect(farY, o.x, o.height, o.width);
        else
            r = FRect(o.y, mirror ? o.x : farX, o.height, o.width);
        break;
    }
}

// Finds the part of a turned page that needs rendering, in the page's own unturned coordinates
// with its top left corner as origin. False means nothing is visible, and out is then not written.
bool ClipRotatedPreview(const FRect& page, double angle, const FRect& visible, FRect& out)
{
    // The visible area seen from the page's turned frame.
    const FPoint origin(page.x, page.y);
    const FPoint corners[4] = {
        Turn(FPoint(visible.x - origin.x, visible.y - origin.y), -angle),
        Turn(FPoint(visible.x + visible.width - origin.x, visible.y - origin.y), -angle),
        Turn(FPoint(visible.x - origin.x, visible.y + visible.height - origin.y), -angle),
        Turn(FPoint(visible.x + visible.width - origin.x, visible.y + visible.height - origin.y),
             -angle),
    };
    // The turned visible area is a slanted rectangle, so its bounding box is used. That may
    // include some hidden parts of the page but never cuts off a visible one.
    const FRect seen = BoundsOf(corners, 4);
    return Overlap(FRect(0, 0, page.width, page.height), seen, 1e-4, out);
}

// Returns false when there is no page, or when the file is found missing on a route that checks
// it. The preview route queues without checking and returns true, also when the page is out of
// view, because DrawPdfMark takes false on screen as a sign that the page is unavailable.
bool Krizky::DrawPdfPage(const PdfPageDraw& draw)
{
    if (draw.page == nullptr)
        return false;
    int turn = draw.turn;
    bool mirror = draw.mirror;
    if (turn != FreeAngle)
    {
        // On the front, odd turns swap: 1 becomes 3 and 3 becomes 1. On the back the mirror flag
        // flips as well, so with mirror off turn 1 gains 2 twice and ends at 1 again, while with
        // mirror on it ends at 3. The flipped flag is also what later steps see.
        if (turn % 2 != 0)
        {
            turn += 2;
            if (draw.back)
                mirror = !mirror;
        }
        if (draw.back && mirror)
            turn += 2;
        turn = ((turn % 4) + 4) % 4;
    }

    const FRect& r = draw.rect;
    const FRect& f = draw.frame;
    double x = r.x;
    double y = r.y;
    // Corners 1 and 3 reflect x across the frame, and 2 and 3 reflect y, keeping the distance to
    // the edge. With a frame at 10, 100 wide, and a rect at 15, 20 wide, x becomes 20 + 100 - 15 -
    // 20 = 85, again 5 from the edge.
    if (draw.corner == 1 || draw.corner == 3)
        x = 2 * f.x + f.width - r.x - r.width;
    if (draw.corner == 2 || draw.corner == 3)
        y = 2 * f.y + f.height - r.y - r.height;
    const double width = std::max(0.0, r.width);
    const double height = std::max(0.0, r.height);

    MarkDrawContext context;
    context.requestor = draw.requester;
    context.imposition = draw.montaz;
    context.dc = draw.dc;
    context.view = draw.view;
    context.back = draw.back;
    context.mirrorWidth = draw.sheetWidth;
    context.pdf = draw.output;
    context.units = units;
    context.lineUnits = unitslinewidth;
    context.origin = FPoint(draworiginx, draworiginy);
    context.layer = draw.layer;

    if (draw.output)
    {
        if (!PageFileExists(*draw.page))
            return false;
        double angle = draw.angle;
        if (draw.back)
        {
            // The width is not subtracted, so the point sent is where the rect's left edge lands
            // after mirroring: on a sheet 700 wide, 100 becomes 600.
            x = draw.sheetWidth - x;
            if (mirror)
                angle += 180.0;
        }
        // A copy is needed because draw is const and mirror may have been flipped above.
        PdfPageDraw sent = draw;
        sent.mirror = mirror;
        QueuePlaceMarkPage(context.CommandBase(), sent, x, y, width, height, turn, angle);
        return true;
    }

    // Only output may run without a view or dc; it has already returned, so the view can be
    // dereferenced below.
    if (draw.view == nullptr || draw.dc == nullptr)
        return PageFileExists(*draw.page);
    const MontazView& view = *draw.view;
    const double s = view.scale;
    FRect window;
    // The back sheet is shown mirrored, to the right of the front and past the gap. With
    // sheetWidth 100, scale 2, gap 20 and x 10 this gives 400 + 20 - 20 = 400, before originX.
    window.x = (draw.back && !draw.oneSided ? 2 * draw.sheetWidth * s + view.gap - x * s : x * s) +
               view.originX;
    window.y = y * s + view.originY;
    window.width = width * s;
    window.height = height * s;
    // Mirroring turned the left edge into the right one, so the width is taken off to get the left
    // edge back. A free angle keeps the mirrored point, which serves as the pivot of its turn.
    if (draw.back && !draw.oneSided && turn != FreeAngle)
        window.x -= window.width;

    if (drawpreview)
    {
        FRect visible;
        const bool known = VisibleArea(draw.window, visible);
        if (!known)
            visible = window;
        // Very large pages get 20 extra pixels around the visible area. At 4000 by 4000 the
        // product is 48 million, which is over the limit.
        if (3.0 * window.width * window.height > LargePreview)
            visible =
                FRect(visible.x - 20, visible.y - 20, visible.width + 40, visible.height + 40);
        const double angle = draw.back && mirror ? 180.0 - draw.angle : -draw.angle;
        // Starts as the whole page and stays so when all turned corners lie inside the visible
        // area; otherwise it is narrowed to the part that can be seen.
        FRect render(0, 0, window.width, window.height);
        if (turn == FreeAngle && draw.angle != 0.0)
        {
            const FPoint corners[4] = {
                FPoint(window.x, window.y),
                FPoint(window.x, window.y) + Turn(FPoint(window.width, 0), draw.angle),
                FPoint(window.x, window.y) + Turn(FPoint(0, window.height), draw.angle),
                FPoint(window.x, window.y) + Turn(FPoint(window.width, window.height), draw.angle),
            };
            if (!Contains(visible, BoundsOf(corners, 4), 1e-4) &&
                !ClipRotatedPreview(window, -angle, visible, render))
                return true;
        }
        else
        {
            FRect shown;
            if (!Overlap(window, visible, 1e-4, shown))
                return true;
            render = FRect(shown.x - window.x, shown.y - window.y, shown.width, shown.height);
        }
        const FRect seen(visible.x - window.x, visible.y - window.y, visible.width, visible.height);
        QueueMarkPreview(context.CommandBase(), draw, s, window, seen, render, turn, draw.angle);
        return true;
    }

    if (turn == FreeAngle)
    {
        // Without previews a freely turned page becomes a grey box. Moving the origin before
        // rotating makes the box turn about its top left corner, and the angle is negated because
        // a positive Rotate goes clockwise on screen. For other kinds of dc no context is made and
        // nothing is drawn.
        std::unique_ptr<wxGraphicsContext> gc;
        if (auto* memory = dynamic_cast<wxMemoryDC*>(draw.dc))
            gc.reset(wxGraphicsContext::Create(*memory));
        else if (auto* windowDc = dynamic_cast<wxWindowDC*>(draw.dc))
            gc.reset(wxGraphicsContext::Create(*windowDc));
        if (gc)
        {
            gc->Translate(window.x, window.y);
            gc->Rotate(-draw.angle * Pi / 180.0);
            gc->SetPen(ThreadStock::TransparentPen());
            gc->SetBrush(wxBrush(wxColour(wxS("LIGHT GREY"))));
            gc->DrawRectangle(0, 0, std::floor(window.width + 0.5),
                              std::floor(window.height + 0.5));
        }
    }
    else
    {
        MarkDrawContext flat = context;
        // This box is in sheet units, not window pixels; the view and the back flag go along in
        // the context.
        const FRect box(x, y, width, height);
        DrawMarkRect(flat, box, Barva(ColourKindNone), Barva(0.0, 0.0, 0.0, 0.3), 0.0, false,
                     false);
    }
    return PageFileExists(*draw.page);
}

void Krizky::DrawCustomPdf(int32_t requester, wxDC* dc, wxWindow* window, const MontazView* view,
                           bool back, bool oneSided, double sheetWidth, bool previews, bool output,
                           const FRect& frame)
{
    // Stored before the early return, so the setting changes even when the page itself is switched
    // off. DrawPdfMark takes no such argument and draws by whatever value is held here.
    drawpreview = previews;
    if (!markson || !custpdfon)
        return;
    FRect rect = custompage.GetScaledRect();
    rect.x = frame.x + custpdfdistx;
    rect.y = frame.y + custpdfdisty;
    PdfPageDraw draw;
    draw.requester = requester;
    draw.dc = dc;
    draw.window = window;
    draw.view = view;
    draw.page = &custompage;
    draw.rect = rect;
    draw.corner = custpdfcorner;
    draw.output = output;
    draw.back = back;
    draw.sheetWidth = sheetWidth;
    draw.oneSided = oneSided;
    // Output goes through the free angle route, which skips the quarter turn adjustments in
    // DrawPdfPage.
    draw.turn = output ? FreeAngle : 0;
    draw.backMirror = custpdfmirror;
    draw.frame = frame;
    draw.layer = layer;
    DrawPdfPage(draw);
}

void Krizky::DrawPdfMark(int32_t requester, wxDC* dc, wxWindow* window, const MontazView* view,
                         const wxString& path, int pageNumber, CustomMark& mark, const FRect& rect,
                         bool output, bool back, double sheetWidth, bool oneSided,
                         const FRect& frame, bool variable, bool facingFlip, int inheritedTurn,
                         int positionTurn)
{
    // Declared outside the branch because draw.page may point to it until DrawPdfPage returns.
    // Variable marks change this copy, so the path, page number and size of one item never reach
    // the mark's own page.
    CPdfPage record;
    const CPdfPage* page = &mark.GetPdfPage();
    if (variable)
    {
        record = mark.GetPdfPage();
        record.SetFilePath(path);
        record.pageNumber = pageNumber;
        record.contentBox.width = rect.width;
        record.contentBox.height = rect.height;
        page = &record;
    }
    PdfPageDraw draw;
    draw.requester = requester;
    draw.dc = dc;
    draw.window = window;
    draw.view = view;
    draw.page = page;
    draw.rect = rect;
    draw.output = output;
    draw.back = back;
    draw.sheetWidth = sheetWidth;
    draw.oneSided = oneSided;
    draw.turn = output ? FreeAngle : mark.GetRotationStep(inheritedTurn, positionTurn, facingFlip);
    draw.backMirror = mark.mirrorOnBack;
    draw.mirror = mark.turnOnBack;
    draw.frame = frame;
    draw.variable = variable;
    draw.angle = mark.GetRotationAngle(inheritedTurn, positionTurn, facingFlip);
    draw.inheritedTurn = inheritedTurn;
    draw.positionTurn = positionTurn;
    // Marks without a layer name use their own name as the layer.
    draw.layer = mark.GetLayerName().empty() ? mark.GetName() : mark.GetLayerName();
    const bool drawn = DrawPdfPage(draw);
    // Only a failed screen draw clears the flag; a missing file during output leaves the mark as
    // it was, and nothing here sets the flag back to true.
    if (!output && !drawn)
        mark.pdfPage.available = false;
}
