/*
 * Draws previews of source pages into a device context from pictures held by the thumbnail cache,
 * and asks for the renders the cache lacks. The page-record and the canvas entry points both fill
 * a PreviewDrawCall and pass it to DrawPdfPagePreview, which turns pixel boxes into page regions
 * in points, looks them up, draws a grey field or the pictures found, and queues the request that
 * came with the answer. Paint hooks frame this: the begin hook resets the canvas state, the end
 * hook marks the window as painted, and the next render queued for a marked window first cancels
 * its older requests.
 */
#include "PagePreview.h"

#include "CanvasLabels.h"
#include "CommandSink.h"
#include "ExportCommands.h"
#include "LengthUnit.h"
#include "Nahledy.h"
#include "PagePlacement.h"
#include "SourcePage.h"
#include "TextTable.h"
#include "ThumbnailPaint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include "ThreadStock.h"

namespace
{
// Process-wide and read on the GUI thread only, as the paints that use them.
std::vector<int32_t> paintedWindows;
// Set when a canvas preview fails, cleared when the next canvas paint begins or the previews are
// uninstalled.
bool canvasFailure = false;
// Only ever grows: neither a new paint nor UninstallPagePreviews resets it, so a caller has to
// compare two readings.
int64_t provisionalCount = 0;
// Canvas previews drawn without their final picture since the canvas paint
// began.
int missingCount = 0;
// Callbacks of the host. Each may be empty and is tested before it is called; uninstalling puts
// back an empty set.
PagePreviewServices installed;

// Millimetres of one unit, for the conversions to and from points; units
// outside 2 to 6 count as millimetres.
double MillimetresOfUnit(int unit)
{
    switch (unit)
    {
    case UnitCentimetre:
        return 10.0;
    case UnitInch:
    case UnitInchShort:
        return 25.4;
    case UnitPoint:
    case UnitPointB:
        return PointInMillimetres;
    default:
        return 1.0;
    }
}

// Goes through millimetres: 2 cm become 20 mm, then 20 / PointInMillimetres points. Plain points
// return early and so escape the rounding of a multiplication and a division.
double UnitToPoints(double value, int unit)
{
    if (unit == UnitPoint)
        return value;
    return value * MillimetresOfUnit(unit) / PointInMillimetres;
}

// Pixels per unit into pixels per point.
double ScaleToPoints(double scale, int unit)
{
    // A scale counts pixels per unit, so its factor is the inverse of the one for lengths: 20
    // pixels per cm are 2 per millimetre, hence 2 * PointInMillimetres per point. Unit 0 is passed
    // through like points.
    if (unit == 0 || unit == UnitPoint)
        return scale;
    return scale * PointInMillimetres / MillimetresOfUnit(unit);
}

// The page region a box of device pixels (from the page's top-left corner,
// along its own axes) shows, in points with y upwards.
CommandRect RegionOfBox(const FRect& box, double scaleX, double scaleY, const CommandRect& page,
                        int unit)
{
    // Single precision, as the regions are compared with the cache's.
    auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    // The box's y runs down and the page's y runs up, hence the minus. With page.y 800, box.y 100
    // and scaleY 2 the region's top edge lies at 750. Both scales must be non-zero.
    const double x = page.x + box.x / scaleX;
    const double y = page.y - box.y / scaleY;
    return CommandRect{f(UnitToPoints(x, unit)), f(UnitToPoints(y, unit)),
                       f(UnitToPoints(box.width / scaleX, unit)),
                       f(UnitToPoints(box.height / scaleY, unit))};
}

// Rounds the edges, not the size, so that two rectangles sharing an edge meet without a gap or an
// overlap. For x 10.4 and width 5.3 the edges are 10 and 16, giving width 6, where rounding the
// width alone would give 5. A negative size becomes 0.
wxRect PixelRect(const FRect& r)
{
    const int left = static_cast<int>(r.x + 0.5);
    const int top = static_cast<int>(r.y + 0.5);
    const int right = static_cast<int>(r.x + r.width + 0.5);
    const int bottom = static_cast<int>(r.y + r.height + 0.5);
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// One set per drawing thread: see ThreadStock.
const wxPen& OutlinePen()
{
    // Transparent, so the fields get no border line and cover just their own rectangle.
    thread_local const wxPen pen(ThreadStock::White(), 1, wxPENSTYLE_TRANSPARENT);
    return pen;
}

// Built on a thread's first call and kept until that thread ends; the reference must not be handed
// to another thread.
const wxBrush& FieldBrush()
{
    thread_local const wxBrush brush(ThreadStock::LightGrey(), wxBRUSHSTYLE_SOLID);
    return brush;
}

const wxBrush& HatchBrush()
{
    // The crossed lines go over the grey field as a second rectangle, which marks a page that
    // cannot be shown.
    thread_local const wxBrush brush(ThreadStock::Black(), wxBRUSHSTYLE_CROSSDIAG_HATCH);
    return brush;
}

// The rotation matrix of the rotated mode: about the centre by the angle,
// moved left by the destination's width when turning clockwise.
wxGraphicsMatrix RotationMatrix(wxGraphicsContext& gc, const wxPoint2DDouble& centre,
                                double angle, bool clockwise, double destinationWidth)
{
    // Each call adds a step that acts on a point before the steps already there. A point is
    // therefore first moved left (clockwise case), then taken relative to the centre, turned, and
    // moved back; reordering the calls changes the result. The angle comes in degrees and is
    // converted to radians.
    wxGraphicsMatrix m = gc.CreateMatrix();
    m.Translate(centre.m_x, centre.m_y);
    m.Rotate((clockwise ? angle : -angle) * M_PI / 180.0);
    m.Translate(-centre.m_x, -centre.m_y);
    if (clockwise)
        m.Translate(-destinationWidth, 0.0);
    return m;
}

// A grey field with a centred text in the rotated mode; the text shrinks to
// the field's width but never below 1 point.
void DrawRotatedField(wxDC& dc, const PreviewDrawCall& call, const wxString& text, bool hatched)
{
    // The result is null when no graphics context can be made for this kind of device context; the
    // field is then left out.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc)
        return;
    // Applies to all drawing that follows, so the coordinates below are those of the destination
    // before it is turned.
    gc->SetTransform(
        RotationMatrix(*gc, call.centre, call.angle, call.clockwise, call.destination.width));
    const wxRect field = PixelRect(call.destination);
    gc->SetPen(OutlinePen());
    gc->SetBrush(FieldBrush());
    gc->DrawRectangle(field.x, field.y, field.width, field.height);
    if (hatched)
    {
        gc->SetBrush(HatchBrush());
        gc->DrawRectangle(field.x, field.y, field.width, field.height);
    }
    // A font of its own made from the normal font's description: a copy
    // would share the normal font's reference count with other threads.
    wxFont font(wxNORMAL_FONT->GetNativeFontInfoDesc());
    font.SetPointSize(12);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    font.SetUnderlined(false);
    gc->SetFont(font, ThreadStock::Black());
    double width = 0.0;
    double height = 0.0;
    gc->GetTextExtent(text, &width, &height);
    // The new size is proportional, with a tenth left as margin: a text 200 wide in a field 100
    // wide gets 100 * 12 * 0.9 / 200 = 5.4, cut to 5 points. It is then measured again, because
    // the centring below needs the extent of the smaller font.
    if (width > call.destination.width && width > 0.0)
    {
        font.SetPointSize(
            std::max(1, static_cast<int>(call.destination.width * 12 * 0.9 / width)));
        gc->SetFont(font, ThreadStock::Black());
        gc->GetTextExtent(text, &width, &height);
    }
    // Even at 1 point the text may be wider than a thin field: it never
    // spills over the pages beside it.
    gc->Clip(field.x, field.y, field.width, field.height);
    gc->DrawText(text, call.destination.x + (call.destination.width - width) / 2,
                 call.destination.y + (call.destination.height - height) / 2);
}

void DrawPlainField(wxDC& dc, const PreviewDrawCall& call, const wxString& text, bool hatched)
{
    const wxRect field = PixelRect(call.destination);
    dc.SetPen(OutlinePen());
    dc.SetBrush(FieldBrush());
    dc.DrawRectangle(field);
    if (hatched)
    {
        dc.SetBrush(HatchBrush());
        dc.DrawRectangle(field);
    }
    wxRect label = field;
    DrawFittedLabel(dc, text, ThreadStock::Black(), label, 0, 12, 92, false);
}

// The key selects a translated text. The call's mode decides the way of drawing, so a field in the
// rotated mode lies exactly where the picture would.
void DrawField(wxDC& dc, const PreviewDrawCall& call, const char* key, bool hatched)
{
    const wxString text = GetTextForKey(wxString::FromUTF8(key));
    if (call.mode == PreviewRotatedMode)
        DrawRotatedField(dc, call, text, hatched);
    else
        DrawPlainField(dc, call, text, hatched);
}

void NoteUnavailable(const PreviewDrawCall& call)
{
    // A canvas failure is just remembered here and reported once by OnPreviewPaintEnd, however
    // many pages failed. Other windows are reported at once by their id.
    if (call.canvas)
    {
        canvasFailure = true;
        return;
    }
    if (installed.listUnavailableWindow)
        installed.listUnavailableWindow(call.windowId);
}

// Takes over the record the cache prepared and adds what only the drawing call knows: unit, boxes,
// page rotation, priority and whether the canvas asked.
void QueueRender(std::unique_ptr<CommandData> record, const PreviewDrawCall& call)
{
    record->unit = call.unit;
    record->rect3 = call.outerBox;
    record->rect4 = call.pageBox;
    record->rect2 = call.clip;
    record->intA = call.pageRotation;
    record->priority = call.priority;
    record->byteA = call.byteA;
    record->intC = call.intC;
    record->byteB = call.canvas ? 1 : 0;
    // With three renders queued in one paint, the first finds the mark, cancels the old requests
    // and removes the mark; the other two then simply join it. Cancelling must come before
    // QueueCommand below, or the new request would be dropped too.
    const auto painted = std::find(paintedWindows.begin(), paintedWindows.end(), call.windowId);
    if (painted != paintedWindows.end())
    {
        // The first render of a new paint replaces what the window asked
        // for before, so that scrolling leaves no backlog of old regions.
        if (CommandSink* queue = GetCommandQueue())
            queue->CancelPreviewRequestsOf(call.windowId);
        paintedWindows.erase(painted);
    }
    // The record is moved away here and must not be used afterwards.
    QueueCommand(call.requestor, CmdRenderPreview, std::move(record), false, false, wxString());
}

// Maps a rectangle of the turned and mirrored page on the device back to
// the unturned page's own pixels. width and height: the device size of the
// whole page.
FRect UnturnedBox(const wxRect& part, int width, int height, int turns, bool mirrored)
{
    // The values for no turn; the cases below replace what differs.
    double x = part.x;
    double y = part.y;
    double w = part.width;
    double h = part.height;
    double pageWidth = width;
    switch (turns)
    {
    // Example: a turned page 200 wide and 100 high on the device with the part (10, 20, 30, 40)
    // gives x 20, y 200 - 10 - 30 = 160, width 40 and height 30. The unturned page is 100 pixels
    // wide.
    case 1: // clockwise: device x runs up the page, device y along it
        x = part.y;
        y = width - part.x - part.width;
        w = part.height;
        h = part.width;
        pageWidth = height;
        break;
    case 2:
        x = width - part.x - part.width;
        y = height - part.y - part.height;
        break;
    case 3:
        x = height - part.y - part.height;
        y = part.x;
        w = part.height;
        h = part.width;
        pageWidth = height;
        break;
    default:
        break;
    }
    // The page is mirrored before it is turned, so going backwards the mirroring is undone last
    // and along the unturned width. In the example above x becomes 100 - 20 - 40 = 40.
    if (mirrored)
        x = pageWidth - x - w;
    return FRect(x, y, w, h);
}
} // namespace

// Finds where in the bitmap the wanted region r begins (dx, dy, in device pixels) and which part
// of the destination the bitmap can fill. The bitmap shows region c; for both regions y is the top
// edge and the height runs downwards.
PreviewBlitPlacement PlacePreviewBitmap(int unit, const wxSize& bitmapSize, double scaleX,
                                        double scaleY, int32_t quarterTurns,
                                        const FRect& destination, const CommandRect& r,
                                        const CommandRect& c, bool mirrored, double zoom)
{
    PreviewBlitPlacement out;
    // Both regions are in points, so the scales must be per point as well before they multiply any
    // distance.
    scaleX = ScaleToPoints(scaleX, unit);
    scaleY = ScaleToPoints(scaleY, unit);
    double dx = 0.0;
    double dy = 0.0;
    // The cache mirrors a page left to right before it turns it, so a
    // mirrored quarter turn one way lies as the unmirrored turn the other
    // way would, flipped.
    switch (quarterTurns)
    {
    // After a clockwise turn the page's bottom edge lies on the left, so dx is the distance
    // between the two bottom edges. With c from 700 down to 400 and r from 650 down to 450 it is
    // 50 points, or 100 pixels at scaleY 2. The top of the picture is the page's left edge, or its
    // right edge when mirrored.
    case 1:
        dx = -((c.y - c.height - r.y) + r.height) * scaleY;
        dy = mirrored ? ((c.x - r.x) + c.width - r.width) * scaleX : (r.x - c.x) * scaleX;
        break;
    // Upside down, the right and bottom edges come first, so the distances are taken from those;
    // mirroring brings the left edge back to the left.
    case 2:
        dx = mirrored ? r.x - c.x : (c.x - r.x) + c.width - r.width;
        dy = (r.y - c.y) + c.height - r.height;
        break;
    // Turned the other way, the page's top edge lies on the left and its right edge on top.
    case 3:
        dx = (c.y - r.y) * scaleY;
        dy = mirrored ? (r.x - c.x) * scaleX : ((c.x - r.x) + c.width - r.width) * scaleX;
        break;
    // Unturned, the distances run from the left and top edges: r.x 110 against c.x 100 at scaleX 2
    // gives dx 20.
    default:
        dx = mirrored ? (c.x + c.width) - (r.x + r.width) : r.x - c.x;
        dy = c.y - r.y;
        break;
    }
    const bool sideways = quarterTurns == 1 || quarterTurns == 3;
    // The quarter turns have applied their scales already, crosswise, since the page's y runs
    // along the device's x there. Here the axes agree.
    if (!sideways)
    {
        dx *= scaleX;
        dy *= scaleY;
    }

    FRect target = destination;
    // A negative offset means that the wanted region begins before the covered one. The target is
    // moved in by the missing pixels: dx -15 with x 40 and width 100 becomes x 55, width 85 and dx
    // 0. A width that drops below zero is caught by the limits below.
    if (dx < 0.0)
    {
        target.x -= dx;
        target.width += dx;
        dx = 0.0;
    }
    if (dy < 0.0)
    {
        target.y -= dy;
        target.height += dy;
        dy = 0.0;
    }
    // What is left of the bitmap after the offset: 200 pixels at zoom 1 with dx 150 leave at most
    // 50 to draw.
    target.width = std::max(0.0, std::min(target.width, bitmapSize.x * zoom - dx));
    target.height = std::max(0.0, std::min(target.height, bitmapSize.y * zoom - dy));
    // A second limit, the size of the covered region on the device; after a quarter turn its
    // height runs across.
    const double coveredWidth = sideways ? c.height * scaleY : c.width * scaleX;
    const double coveredHeight = sideways ? c.width * scaleX : c.height * scaleY;
    target.width = std::max(0.0, std::min(target.width, coveredWidth));
    target.height = std::max(0.0, std::min(target.height, coveredHeight));

    out.dx = dx;
    out.dy = dy;
    out.target = target;
    // Uses the same rounding as BlitPreviewImage, so a drawable placement has at least one whole
    // pixel each way there.
    out.drawable = c.width > 0.0 && c.height > 0.0 && std::floor(target.width + 0.5) >= 1.0 &&
                   std::floor(target.height + 0.5) >= 1.0;
    return out;
}

namespace
{
// The part of rect the context can show: its clipping box, or all of rect
// when the context reports neither a clipping region nor an extent.
wxRect ShownPart(wxDC& dc, const wxRect& rect)
{
    wxCoord x = 0;
    wxCoord y = 0;
    wxCoord w = 0;
    wxCoord h = 0;
    const bool clipped = dc.GetClippingBox(&x, &y, &w, &h);
    // With no clipping region a usable extent is still honoured. Either way the result may be
    // empty, which the caller has to check.
    if (!clipped && (w <= 0 || h <= 0))
        return rect;
    return rect.Intersect(wxRect(x, y, w, h));
}

// Copies the source rectangle of the picture onto the target rectangle,
// scaled when their sizes differ.
void DrawImagePart(wxDC& dc, const wxImage& picture, const wxRect& target, const wxRect& from)
{
    const wxBitmap bitmap(picture);
    wxMemoryDC source;
    // The bitmap is declared before the memory context and so outlives it, as a selected bitmap
    // must.
    source.SelectObjectAsSource(bitmap);
    // A picture with a mask keeps its masked pixels undrawn, leaving what is already on the
    // device.
    const bool useMask = bitmap.GetMask() != nullptr;
    if (target.GetSize() == from.GetSize())
        dc.Blit(target.x, target.y, target.width, target.height, &source, from.x, from.y, wxCOPY, useMask);
    else
        dc.StretchBlit(target.x, target.y, target.width, target.height, &source, from.x, from.y, from.width,
                       from.height, wxCOPY, useMask);
    source.SelectObject(wxNullBitmap);
}
} // namespace

// Draws one cached picture in one of three ways: through a rotation matrix in the rotated mode,
// pixel for pixel at zoom 1 or below, or stretched above that. Nothing is drawn for an invalid
// image or for a placement that comes to less than a pixel.
void BlitPreviewImage(wxDC& dc, int unit, const wxImage& image, double scaleX, double scaleY,
                      int32_t quarterTurnsOrMode, const FRect& destination,
                      const wxPoint2DDouble& centre, const CommandRect& region,
                      const CommandRect& covered, bool mirrored, double zoom, bool clockwise,
                      double angle)
{
    if (!image.IsOk())
        return;
    const PreviewBlitPlacement p =
        PlacePreviewBitmap(unit, image.GetSize(), scaleX, scaleY, quarterTurnsOrMode,
                           destination, region, covered, mirrored, zoom);
    if (!p.drawable)
        return;
    // floor(v + 0.5) also rounds negative positions to the nearest pixel: -1.6 gives -2, where a
    // plain cast of v would give -1.
    const int width = static_cast<int>(std::floor(p.target.width + 0.5));
    const int height = static_cast<int>(std::floor(p.target.height + 0.5));
    const int x = static_cast<int>(std::floor(p.target.x + 0.5));
    const int y = static_cast<int>(std::floor(p.target.y + 0.5));
    const int dx = static_cast<int>(std::floor(p.dx + 0.5));
    const int dy = static_cast<int>(std::floor(p.dy + 0.5));
    const wxRect whole(wxPoint(0, 0), image.GetSize());

    if (quarterTurnsOrMode == PreviewRotatedMode)
    {
        // The visible part at device size, drawn through the rotation matrix;
        // small parts are scaled whole first, large ones cut first so that
        // the scaled image stays small.
        wxImage part;
        // A part of 150 by 120 (18000 pixels) is scaled whole, one of 200 by 120 (24000) is cut
        // first. The product is taken as double so that it cannot overflow an int.
        if (zoom != 1.0 && static_cast<double>(width) * height <= 20000.0)
        {
            wxImage scaled = image.Scale(std::max(1, static_cast<int>(image.GetWidth() * zoom + 0.5)),
                                         std::max(1, static_cast<int>(image.GetHeight() * zoom + 0.5)),
                                         wxIMAGE_QUALITY_BILINEAR);
            // GetSubImage needs a rectangle inside the image, and rounding can push this one past
            // the edge, hence the intersection.
            part = scaled.GetSubImage(wxRect(dx, dy, width, height).Intersect(
                wxRect(0, 0, scaled.GetWidth(), scaled.GetHeight())));
        }
        else
        {
            // Device pixels go back to picture pixels by dividing by the zoom: at zoom 2, dx 30
            // and width 200 become 15 and 100. The minimum of 1 keeps a thin part from vanishing.
            const wxRect cut =
                wxRect(static_cast<int>(dx / zoom), static_cast<int>(dy / zoom),
                       std::max(1, static_cast<int>(width / zoom)),
                       std::max(1, static_cast<int>(height / zoom)))
                    .Intersect(whole);
            part = image.GetSubImage(cut);
            if (zoom != 1.0 && part.IsOk())
                part.Rescale(width, height, wxIMAGE_QUALITY_BILINEAR);
        }
        if (!part.IsOk())
            return;
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
        if (!gc)
            return;
        // The same matrix as for the grey field. The position below stays that of the unturned
        // destination.
        gc->SetTransform(RotationMatrix(*gc, centre, angle, clockwise, destination.width));
        gc->DrawBitmap(wxBitmap(part), x, y, part.GetWidth(), part.GetHeight());
        return;
    }

    if (zoom <= 1.0)
    {
        // Pixel for pixel: the shown part of the target takes the matching
        // part of the picture; what lies beyond the picture stays undrawn,
        // as a copy from outside a bitmap draws nothing.
        const wxRect shown = ShownPart(dc, wxRect(x, y, width, height));
        // With the target at x 100, dx 20 and the clip starting at 130, the source begins at 20 +
        // 130 - 100 = 50. The drawing below reverses the sum to get 130 again, even after the
        // intersection has cut the source.
        const wxRect source =
            wxRect(dx + shown.x - x, dy + shown.y - y, shown.width, shown.height).Intersect(whole);
        if (shown.IsEmpty() || source.IsEmpty())
            return;
        DrawImagePart(dc, image.GetSubImage(source),
                      wxRect(source.x - dx + x, source.y - dy + y, source.width, source.height),
                      wxRect(wxPoint(0, 0), source.GetSize()));
        return;
    }
    // Scaled up: the source rectangle the whole target maps from; taken out
    // alone when it lies inside the picture, so the mapping stays the same.
    const wxRect source(static_cast<int>(dx / zoom), static_cast<int>(dy / zoom), static_cast<int>(width / zoom),
                        static_cast<int>(height / zoom));
    // The divisions truncate, so a target narrower than the zoom has no source: 3 pixels at zoom 4
    // give 0, and nothing is drawn.
    if (source.IsEmpty())
        return;
    const wxRect target(x, y, width, height);
    // A source reaching past the picture is passed on uncut. Cutting it while keeping the target
    // would change the scale.
    if (whole.Contains(source))
        DrawImagePart(dc, image.GetSubImage(source), target, wxRect(wxPoint(0, 0), source.GetSize()));
    else
        DrawImagePart(dc, image, target, source);
}

// Answers false when the engine is shutting down, the call names no file or the cache reports a
// failure. A preview still pending counts as success, as does a box too small to show.
bool DrawPdfPagePreview(wxDC& dc, const PreviewDrawCall& call)
{
    if (IsEngineShuttingDown() || call.file.empty())
        return false;
    if (call.box1.width < 0.0001 || call.box1.height < 0.0001)
        return true;
    double scaleX = call.scaleX;
    double scaleY = call.scaleY;
    // The scales come along the device's axes but the boxes along the unturned page's, so a
    // quarter turn swaps them before any box is converted.
    if (call.quarterTurns == 1 || call.quarterTurns == 3)
        std::swap(scaleX, scaleY);

    const CommandRect region1 = RegionOfBox(call.box1, scaleX, scaleY, call.pageRect, call.unit);
    if (region1.width < 0.0001 || region1.height < 0.0001)
        return true;
    const CommandRect region2 = RegionOfBox(call.box2, scaleX, scaleY, call.pageRect, call.unit);

    ThumbnailQuery query;
    query.fileName = call.file;
    query.pageNumber = call.page;
    query.pageRotation = call.pageRotation;
    // The cache counts in pixels per millimetre.
    const double unitMillimetres = MillimetresOfUnit(call.unit);
    // Example: 20 pixels per cm at zoom 1.5 are 20 * 1.5 / 10 = 3 pixels per millimetre.
    query.scaleX = scaleX * call.zoom / unitMillimetres;
    query.scaleY = scaleY * call.zoom / unitMillimetres;
    query.visibleRect = region1;
    query.pageRect = region2;
    // In the rotated mode the cache delivers the page unturned, and the rotation matrix turns it
    // while drawing.
    query.rotation = call.mode == PreviewRotatedMode ? 0 : call.quarterTurns;
    query.viewerId = call.windowId;
    query.mirror = call.mirrored;
    ThumbnailAnswer answer;
    const int32_t status = GetThumbnailCache().Lookup(query, answer);
    if (status & PreviewProvisional)
        ++provisionalCount;
    // Counts a canvas page as missing even if a provisional or partial picture can be drawn for
    // it; a failed page is final and does not count.
    if (call.canvas && !(status & (PreviewReady | PreviewFailed)))
        ++missingCount;

    bool result = true;
    const bool hasPicture = (status & (PreviewReady | PreviewProvisional | PreviewPartial)) != 0;
    // The waiting text appears only when there is no picture of any kind to show, and not on the
    // canvas.
    if ((status & PreviewPending) && !hasPicture && !call.canvas)
        DrawField(dc, call, "DRAW/GENER", false);
    if (status & PreviewFailed)
    {
        NoteUnavailable(call);
        DrawField(dc, call, "DRAW/UNABLE", true);
        result = false;
    }
    const int32_t turns = call.mode == PreviewRotatedMode ? PreviewRotatedMode : call.quarterTurns;
    // The zoom is already part of the scales handed to the cache and to the blit, so the zoom
    // argument is 1.0 and the picture is copied without stretching.
    if ((status & (PreviewReady | PreviewProvisional)) && answer.primary.IsOk())
        BlitPreviewImage(dc, call.unit, answer.primary, scaleX * call.zoom,
                          scaleY * call.zoom, turns, call.destination, call.centre, region1,
                          answer.primaryRect, call.mirrored, 1.0, call.clockwise, call.angle);
    // Drawn after the primary picture and so on top of it where they overlap; it is placed against
    // the region of box2 instead of box1.
    if ((status & PreviewPartial) && answer.secondary.IsOk())
        BlitPreviewImage(dc, call.unit, answer.secondary, scaleX * call.zoom,
                          scaleY * call.zoom, turns, call.destination, call.centre, region2,
                          answer.secondaryRect, call.mirrored, 1.0, call.clockwise, call.angle);
    // Independent of what was drawn: a provisional picture may be on screen while the better one
    // is being asked for.
    if (answer.request)
        QueueRender(std::move(answer.request), call);
    return result;
}

bool DrawPageRecordPreview(uint8_t byteA, int32_t requestor, int unit, wxDC& dc,
                           const SourcePage& page, int32_t windowId, double zoom, double scaleX,
                           double scaleY, const FRect& box1, const FRect& box2, int32_t mode,
                           const FRect& destination, bool clockwise, double angle,
                           int32_t priority)
{
    // 16.16 fixed-point points, rounded through single precision as the
    // regions are.
    auto points = [](int32_t v) { return static_cast<double>(static_cast<float>(v / 65536.0)); };
    const ARect& trim = page.GetTrimBoxFixed();
    const ARect& bleed = page.GetBleedFixed();
    const FRect& crop = page.GetCropBox();
    const FRect rect = page.GetPageRect();

    PreviewDrawCall call;
    call.byteA = byteA;
    call.requestor = requestor;
    call.unit = unit;
    call.file = page.GetFileName();
    call.page = page.GetPageNumber();
    call.quarterTurns = page.GetRotation();
    call.pageRect = CommandRect{rect.x, rect.y, rect.width, rect.height};
    call.windowId = windowId;
    call.zoom = zoom;
    call.scaleX = scaleX;
    call.scaleY = scaleY;
    call.box1 = box1;
    call.box2 = box2;
    call.mode = mode;
    call.destination = destination;
    call.clockwise = clockwise;
    call.angle = angle;
    call.priority = priority;
    // The y axis points up, so the height is top minus bottom: 52428800 and 6553600 are 800 and
    // 100 points, giving 700.
    call.clip = CommandRect{points(trim.left), points(trim.top), points(trim.right - trim.left),
                            points(trim.top - trim.bottom)};
    // Grows the trim box by the bleed on each side. The top moves up, hence the plus: a box at (0,
    // 800) of 600 by 800 with 10 points all round becomes (-10, 810) of 620 by 820.
    call.outerBox = CommandRect{call.clip.x - points(bleed.left), call.clip.y + points(bleed.top),
                                call.clip.width + points(bleed.left) + points(bleed.right),
                                call.clip.height + points(bleed.top) + points(bleed.bottom)};
    call.pageBox = CommandRect{crop.x, crop.y, crop.width, crop.height};
    call.pageRotation = -1;
    return DrawPdfPagePreview(dc, call);
}

void DrawCanvasPagePreview(wxDC& dc, const PagePreviewRequest& request)
{
    if (!request.page || request.pageRect.IsEmpty())
        return;
    const SourcePage& page = *request.page;
    const FRect trim = page.GetPageRect();
    // Comparing with 0 instead of 1 also catches negative odd rotations, whose remainder is -1.
    const bool sideways = request.rotation % 2 != 0;
    const double pageWidth = sideways ? trim.height : trim.width;
    const double pageHeight = sideways ? trim.width : trim.height;
    if (pageWidth <= 0.0 || pageHeight <= 0.0)
        return;
    // An empty renderRect asks for the whole page; otherwise just its overlap with the page is
    // drawn.
    const wxRect part = request.renderRect.IsEmpty()
                            ? request.pageRect
                            : wxRect(request.renderRect).Intersect(request.pageRect);
    if (part.IsEmpty())
        return;

    PreviewDrawCall call;
    call.unit = request.unit;
    call.file = page.GetFileName();
    call.page = page.GetPageNumber();
    // Brings any rotation, negative ones included, into 0 to 3: -1 becomes 3 and 5 becomes 1.
    call.quarterTurns = ((request.rotation % 4) + 4) % 4;
    call.pageRect = CommandRect{trim.x, trim.y, trim.width, trim.height};
    call.windowId = Nahledy::CanvasWindowId;
    // Device pixels per unit along the device's axes, which is why the page's sides were swapped
    // above for sideways pages; DrawPdfPagePreview swaps the scales back.
    call.scaleX = request.pageRect.width / pageWidth;
    call.scaleY = request.pageRect.height / pageHeight;
    const wxRect local(part.x - request.pageRect.x, part.y - request.pageRect.y, part.width,
                       part.height);
    // The box has to be relative to the page's corner and in the unturned page's axes, as
    // RegionOfBox expects.
    call.box1 = UnturnedBox(local, request.pageRect.width, request.pageRect.height,
                            call.quarterTurns, request.mirror);
    call.box2 = call.box1;
    call.destination = FRect(part);
    call.mirrored = request.mirror;
    call.canvas = true;
    call.priority = 4;
    // The result is not needed: a failure has already been noted in canvasFailure.
    DrawPdfPagePreview(dc, call);
}

void OnPreviewPaintBegin(int32_t windowId)
{
    if (windowId == Nahledy::CanvasWindowId)
    {
        canvasFailure = false;
        missingCount = 0;
    }
    // Drops the window's earlier entry, so that it is listed again only if this paint meets a
    // failure.
    if (installed.forgetUnavailableWindow)
        installed.forgetUnavailableWindow(windowId);
}

void OnPreviewPaintEnd(int32_t windowId)
{
    // A window is kept once at most. The mark can outlast several paints, since only a queued
    // render removes it.
    if (std::find(paintedWindows.begin(), paintedWindows.end(), windowId) ==
        paintedWindows.end())
        paintedWindows.push_back(windowId);
    // The flag stays set until the next canvas paint begins, so the refresh also follows paints of
    // other windows in between.
    if (canvasFailure && installed.refreshLinkStatus)
        installed.refreshLinkStatus();
}

void InstallPagePreviews(PagePreviewServices services)
{
    // Stored before the hooks and the drawer are set, so that a paint they start finds the
    // callbacks in place.
    installed = std::move(services);
    ThumbnailPaintHooks hooks;
    hooks.begin = &OnPreviewPaintBegin;
    hooks.end = &OnPreviewPaintEnd;
    SetThumbnailPaintHooks(hooks);
    SetPagePreviewDrawer(&DrawCanvasPagePreview);
}

const PagePreviewServices& GetPagePreviewServices()
{
    return installed;
}

void UninstallPagePreviews()
{
    // Drawer and hooks are detached first, so that no paint arrives through them while the state
    // below is being cleared.
    SetPagePreviewDrawer(nullptr);
    SetThumbnailPaintHooks(ThumbnailPaintHooks());
    installed = PagePreviewServices();
    paintedWindows.clear();
    canvasFailure = false;
    missingCount = 0;
}

bool HasCanvasPreviewFailure()
{
    return canvasFailure;
}

bool IsPaintedPreviewWindow(int32_t windowId)
{
    // True from the end of a window's paint until the first render queued for it.
    return std::find(paintedWindows.begin(), paintedWindows.end(), windowId) !=
           paintedWindows.end();
}

int64_t GetProvisionalPreviewCount()
{
    return provisionalCount;
}

int GetMissingPreviewCount()
{
    return missingCount;
}
